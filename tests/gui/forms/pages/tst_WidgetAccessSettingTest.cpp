/*
 * Runs the access settings page against a simulated DLMS meter and checks what the page shows,
 * what it sends and what it refuses. A case builds a fresh EditorMeter, adds associations holding
 * known secrets, logs in as one client and only then creates the page, because rows, rights and
 * names have to be in place by that time. rows() turns the page's group boxes into field and
 * button handles, and the cases drive those and compare the result with the server's request log
 * and stored values. The meter in m_meter is shared by the helpers and dropped after each case.
 */
#include "DlmsAppCore.h"
#include "EditedFields.h"
#include "PageTestSupport.h"
#include "SimServiceObjects.h"
#include "TestMain.h"
#include "TypedEntry.h"
#include "WidgetAccessSetting.h"
#include "WidgetSerialMonitor.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QValidator>
#include <QtTest>

#include <memory>

using Answer = TestSupport::ModalAnswerer;

namespace {

// The secrets start() logs in with: this one for client 32, the next for client 48.
const QByteArray readerSecret("1111");
const QByteArray configuratorSecret("48484848");
// A secret another program wrote: text, but not ASCII.
const QByteArray latinSecret("caf\xe9", 4);

// Plain pointers into one group box of the page; the page owns the widgets, so a row must not be
// used after its page is gone.
struct SecretRow {
    QGroupBox* box = nullptr;
    QLineEdit* edit = nullptr;
    QPushButton* write = nullptr;
    QPushButton* read = nullptr;
};

// Rows come back in the order the boxes were added to the page, and the cases rely on it: with
// associations shown, index 1 is the one of client 32.
QList<SecretRow> rows(const WidgetAccessSetting& page)
{
    QList<SecretRow> result;
    // Direct children only, so a box nested inside a row would not be counted as a row itself.
    for (QGroupBox* box : page.findChildren<QGroupBox*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (box->objectName() == QLatin1String("groupBox"))
            continue;
        SecretRow row{box, box->findChild<QLineEdit*>(), nullptr, nullptr};
        // The conditional picks the member to assign to: the button labelled "Write" goes to
        // write, and one with another label goes to read.
        for (QPushButton* button : box->findChildren<QPushButton*>())
            (button->text() == QLatin1String("Write") ? row.write : row.read) = button;
        result << row;
    }
    return result;
}

// True only for text the validator finds complete; an intermediate result counts as refused, and a
// field with no validator takes everything. The text is passed by value because validate() wants a
// modifiable string.
bool accepts(QLineEdit* edit, QString text)
{
    int position = 0;
    return !edit->validator() || edit->validator()->validate(text, position) == QValidator::Acceptable;
}

} // namespace

// The access settings page against the simulated meter's associations.
class WidgetAccessSettingTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;
    // Valid only once a case has created the meter; before that, and after cleanup(), the pointer
    // is null.
    EditorMeter& m() { return *m_meter; }

    // Sets up the usual meter and logs in. An empty password means the client's own secret: client
    // 32 gets the reader's, and the others get the configurator's. Returns false if the meter is
    // not valid or the login fails, so callers wrap it in QVERIFY.
    bool start(quint8 client, const QString& firmware = QStringLiteral("2.2.0"), const QByteArray& password = QByteArray())
    {
        m_meter = std::make_unique<EditorMeter>(QString::fromLatin1(EditorMeter::maker), firmware);
        if (!m().isValid())
            return false;
        SimObjects::addAssociations(m().server(), readerSecret, configuratorSecret);
        asClient(client, !password.isEmpty() ? password : client == 32 ? readerSecret : configuratorSecret);
        return m().connect();
    }
    // Low-level security for all but the public client.
    void asClient(quint8 client, const QByteArray& password)
    {
        // Starts from the public client's settings and changes just the three that differ. Nothing
        // is sent here; the new settings count from the next time the connection is opened.
        DLMS::AssociationSettings settings = DLMS::publicClientSettings;
        settings.clientAddress = client;
        settings.mechanism = client == 16 ? 0 : 1;
        settings.password = QString::fromLatin1(password);
        m().connection().setClient(settings);
    }
    // Written with a row's own button; the page is idle again after.
    bool writeSecret(WidgetAccessSetting& page, const SecretRow& row, const QString& text, int requests)
    {
        row.edit->setText(text);
        return PageTest::clickAndWait(m(), &page, row.write, requests);
    }

private slots:
    // Qt Test calls this after each case and each data row. The page is a local of the case, so it
    // is destroyed before the meter it works on.
    void cleanup() { m_meter.reset(); }

    // The configurator changes the reader's password; the reader then gets
    // in with the new one only. No secret reaches the daily log (first of
    // the cases: the log opens in the working directory of its first line).
    void readerSecretChanged()
    {
        QVERIFY(start(48));
        WidgetSerialMonitor monitor(m().core());
        WidgetAccessSetting page(m().core());
        const SecretRow reader = rows(page).at(1);
        QVERIFY(PageTest::clickAndWait(m(), &page, reader.read, 1));
        // text() gives the real characters even while the field masks them, so the value can be
        // compared before the box is ticked.
        QCOMPARE(reader.edit->text(), QString::fromLatin1(readerSecret));
        QCOMPARE(reader.edit->echoMode(), QLineEdit::Password);
        reader.box->findChild<QCheckBox*>()->setChecked(true);
        QCOMPARE(reader.edit->echoMode(), QLineEdit::Normal);

        QVERIFY(writeSecret(page, reader, QStringLiteral("654321"), 2));
        // 09 marks an octet string, 06 is its length, and 36 35 34 33 32 31 are the ASCII codes of
        // "654321".
        QCOMPARE(m().log(SimObjects::associationOf(32)), QStringList{"ACTION 2 09 06 36 35 34 33 32 31"});
        QCOMPARE(reader.edit->text(), QStringLiteral("654321"));
        QVERIFY(!page.isBusy());

        // The password is checked at login, so the connection is closed and opened again for each
        // attempt: the old secret has to fail and the new one has to succeed.
        QVERIFY(m().connection().close());
        asClient(32, readerSecret);
        QVERIFY(!m().connection().open());
        QVERIFY(m().connection().close());
        asClient(32, "654321");
        QVERIFY(m().connection().open());

        const QDir logs(QDir::current().filePath(QStringLiteral("logs")));
        QByteArray log;
        for (const QString& name : logs.entryList(QDir::Files)) {
            QFile file(logs.filePath(name));
            QVERIFY(file.open(QIODevice::ReadOnly));
            log += file.readAll();
        }
        // Without this the search below would also pass on an empty log, which holds no secrets
        // because it holds nothing.
        QVERIFY(log.contains("TX:"));
        // Each secret is looked for as text and as spaced upper-case hex, the form a traced frame
        // would show: "1111" is also searched for as "31 31 31 31".
        for (const QByteArray& secret : {readerSecret, configuratorSecret, QByteArray("654321")}) {
            QVERIFY2(!log.contains(secret), secret.constData());
            QVERIFY2(!log.contains(secret.toHex(' ').toUpper()), secret.constData());
        }
    }

    // An association's "Read" follows the right of its secret, attribute 7,
    // and says why when it is off.
    void secretReadFollowsItsRight_data()
    {
        QTest::addColumn<quint8>("access");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("no access") << quint8(0) << false;
        QTest::newRow("read") << quint8(1) << true;
    }
    void secretReadFollowsItsRight()
    {
        QFETCH(quint8, access);
        QFETCH(bool, enabled);
        QVERIFY(start(48));
        // The rights are changed while the meter is marked not ready, and before the page is
        // built, so that the page starts from the changed ones.
        m().setReady(false);
        Dictionary::Object& association = m().collection().objects()[SimObjects::associationOf(32)];
        // Attribute 2 is readable in both data rows, which leaves the right of attribute 7 as the
        // only difference between them.
        association.attributes[2].access = 1;
        association.attributes[7].access = access;
        m().setReady(true);
        WidgetAccessSetting page(m().core());
        const SecretRow reader = rows(page).at(1);
        QCOMPARE(reader.box->title(), association.name);
        QCOMPARE(reader.read->isEnabled(), enabled);
        // The tool tip carries the reason, so it must be empty exactly when the button is enabled.
        QCOMPARE(reader.read->toolTip().isEmpty(), enabled);
    }

    // The two lists run in parallel, one entry per expected row. True in sixDigits means the row
    // refuses a seventh digit; the first row takes seven for the configurator but not for the
    // reader.
    void rowsPerClient_data()
    {
        QTest::addColumn<quint8>("client");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QList<bool>>("sixDigits");
        QTest::newRow("public") << quint8(16) << QStringList() << QList<bool>();
        QTest::newRow("reader") << quint8(32) << QStringList{"0.0.40.0.0.255", "0.0.40.0.2.255", "0.0.40.0.3.255"}
                                << QList<bool>{true, true, false};
        QTest::newRow("configurator") << quint8(48)
                                      << QStringList{"0.0.40.0.0.255", "0.0.40.0.2.255", "0.0.40.0.3.255"}
                                      << QList<bool>{false, true, false};
    }
    void rowsPerClient()
    {
        QFETCH(quint8, client);
        QFETCH(QStringList, names);
        QFETCH(QList<bool>, sixDigits);
        QVERIFY(start(client));
        for (const QString& name : names)
            m().setObjectName(DLMS::Obis(name), name);
        WidgetAccessSetting page(m().core());
        // The public client gets no rows, and the tab is then hidden altogether.
        QCOMPARE(page.isTabHidden(), names.isEmpty());
        const QList<SecretRow> shown = rows(page);
        QCOMPARE(shown.size(), names.size());
        for (int i = 0; i < shown.size(); ++i) {
            QCOMPARE(shown.at(i).box->title(), names.at(i));
            // Six digits fit everywhere, seven only where sixDigits is false, and seventeen
            // nowhere, so the longer rows have their limit somewhere from 7 to 16.
            QVERIFY(accepts(shown.at(i).edit, QStringLiteral("123456")));
            QCOMPARE(accepts(shown.at(i).edit, QStringLiteral("1234567")), !sixDigits.at(i));
            QVERIFY(!accepts(shown.at(i).edit, QStringLiteral("12345678901234567")));
            QVERIFY(!accepts(shown.at(i).edit, QStringLiteral("12a4")));
            // Masked, and not written before it was read.
            QCOMPARE(shown.at(i).edit->echoMode(), QLineEdit::Password);
            QVERIFY(!shown.at(i).write->isEnabled());
        }
    }

    void refusedSecret_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << QString() << "The secret is empty.";
        QTest::newRow("seven digits") << "1234567" << "The secret must consist of 1 to 6 digits.";
        QTest::newRow("letters") << "12ab" << "The secret must consist of 1 to 6 digits.";
    }
    void refusedSecret()
    {
        QFETCH(QString, text);
        QFETCH(QString, reason);
        QVERIFY(start(48));
        WidgetAccessSetting page(m().core());
        const SecretRow reader = rows(page).at(1);
        // Write is disabled until the row has been read, so the read has to come first; its
        // request is then cleared from the log.
        QVERIFY(PageTest::clickAndWait(m(), &page, reader.read, 1));
        m().server().clearLog();
        // The answer is arranged before the click because the box is modal: click() does not
        // return until it has been closed.
        m().boxes.expect(Answer::clickOk());
        // setText() does not hold text to the validator, so an unfit secret gets into the field
        // and the check made on Write is what is tested.
        reader.edit->setText(text);
        reader.write->click();
        QCOMPARE(m().boxes.seen().size(), 1);
        QCOMPARE(m().boxes.seen().first().text, QStringLiteral("The secret was not written. ") + reason);
        // Lets the event loop run for a moment, so that a request queued by mistake would show up
        // in the log.
        QTest::qWait(50);
        QVERIFY(m().server().requests().isEmpty());
    }

    // On another maker's meter the field takes any character. A secret
    // typed with one the program's login cannot send is refused in the
    // page's box before anything goes, and the meter keeps its secret; one
    // left as read goes back as its read bytes, whatever they are.
    void secretTheLoginCannotSendIsRefused_data()
    {
        QTest::addColumn<QString>("typed"); // empty: left as read
        QTest::addColumn<QByteArray>("sent"); // empty: refused
        QTest::newRow("Cyrillic") << QStringLiteral("пароль") << QByteArray();
        // This letter exists in Latin-1 but not in ASCII, so the row shows that the limit is
        // ASCII. The last row sends the same letter, because there it was read and not typed.
        QTest::newRow("Latin-1 letter") << QStringLiteral("passé") << QByteArray();
        QTest::newRow("ASCII") << QStringLiteral("Pass-word_1") << QByteArray("Pass-word_1");
        QTest::newRow("left as read") << QString() << latinSecret;
    }
    void secretTheLoginCannotSendIsRefused()
    {
        QFETCH(QString, typed);
        QFETCH(QByteArray, sent);
        // start() always uses the one maker, so this case builds its meter by hand; with another
        // maker the field has no validator.
        m_meter = std::make_unique<EditorMeter>(QStringLiteral("Other Meters Ltd"), QStringLiteral("2.2.0"));
        QVERIFY(m().isValid());
        // Gives the case a view of the secrets the meter holds, keyed by client address, so it can
        // check them without going through the page.
        const auto stored = SimObjects::addAssociations(m().server(), latinSecret, configuratorSecret);
        asClient(48, configuratorSecret);
        QVERIFY(m().connect());
        const DLMS::Obis reader = SimObjects::associationOf(32);
        WidgetAccessSetting page(m().core());
        page.show();
        const SecretRow row = rows(page).at(1);
        QVERIFY(!row.edit->validator());
        QVERIFY(PageTest::clickAndWait(m(), &page, row.read, 1));
        QCOMPARE(row.edit->text(), QString::fromLatin1(latinSecret));
        if (!typed.isEmpty()) {
            // The text is entered with real key events, which emit textEdited where setText() does
            // not. Keys need a shown, active window and a focused field, and activation may take a
            // while, hence the wait.
            page.activateWindow();
            row.edit->setFocus(Qt::MouseFocusReason);
            QTRY_VERIFY(row.edit->hasFocus());
            row.edit->selectAll();
            QTest::keyClick(row.edit, Qt::Key_Delete);
            TypedEntry::typeKeys(row.edit, typed);
            QCOMPARE(row.edit->text(), typed);
        }
        m().server().clearLog();

        if (sent.isEmpty())
            m().boxes.expect(Answer::clickOk());
        QTest::mouseClick(row.write, Qt::LeftButton);
        if (sent.isEmpty()) {
            QTRY_COMPARE(m().boxes.seen().size(), 1);
            QCOMPARE(m().boxes.seen().first().text,
                     QStringLiteral("The secret was not written. The secret may hold ASCII characters only: the "
                                    "login cannot send any other."));
            // A read after it comes first: the Write queued nothing before it.
            QVERIFY(PageTest::clickAndWait(m(), &page, row.read, 1));
            // With true the log lists reads as well; without it only the ACTION or SET shows,
            // although a write also causes a read.
            QCOMPARE(m().log(reader, true), QStringList{"GET 7"});
            QCOMPARE(stored->secrets.value(32), latinSecret);
        } else {
            // Sent, then read back.
            QVERIFY(editorWait([&] { return m().server().requests().size() >= 2 && !page.isBusy(); }));
            QCOMPARE(m().log(reader),
                     QStringList{QStringLiteral("ACTION 2 ") + EditorMeter::text(DLMS::Variant(sent))});
            QCOMPARE(stored->secrets.value(32), sent);
            QVERIFY(m().boxes.seen().isEmpty());
        }
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // A re-read the meter refuses leaves the row not read, not showing the
    // secret read before; its Write then sends nothing and says why, until
    // a secret is entered, which is sent as entered.
    void refusedReReadShowsNotRead_data()
    {
        QTest::addColumn<QString>("firmware");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint8>("attr");
        QTest::addColumn<QString>("written");
        // An association's secret is read from attribute 7 and written with method 2, while a data
        // object uses attribute 2 both ways. The bytes sent are the same.
        QTest::newRow("association") << "2.2.0" << 1 << SimObjects::associationOf(32).toString() << quint8(7)
                                     << "ACTION 2 09 06 36 35 34 33 32 31";
        QTest::newRow("data object of older firmware")
            << "1.16.5" << 0 << SimObjects::firstSecretDataName.toString() << quint8(2)
            << "SET 2 09 06 36 35 34 33 32 31";
    }
    void refusedReReadShowsNotRead()
    {
        QFETCH(QString, firmware);
        QFETCH(int, row);
        QFETCH(QString, name);
        QFETCH(quint8, attr);
        QFETCH(QString, written);
        const DLMS::Obis object(name);
        m_meter = std::make_unique<EditorMeter>(QString::fromLatin1(EditorMeter::maker), firmware);
        QVERIFY(m().isValid());
        // Both kinds of object are added whatever the firmware, so it is the firmware version that
        // decides which of them the page shows.
        SimObjects::addAssociations(m().server(), readerSecret, configuratorSecret);
        SimObjects::addSecretData(m().server(), DLMS::Variant(QByteArray("111111")),
                                  DLMS::Variant(QStringLiteral("222222")));
        asClient(48, configuratorSecret);
        QVERIFY(m().connect());
        m().setObjectName(object, QStringLiteral("Secret under test"));
        WidgetAccessSetting page(m().core());
        const SecretRow shown = rows(page).at(row);
        QVERIFY(EditedFields::showsNotRead(shown.edit));
        QVERIFY(PageTest::clickAndWait(m(), &page, shown.read, 1));
        QVERIFY(!shown.edit->text().isEmpty());

        // Set up after the first read has succeeded, so the field holds a secret that the refused
        // read must clear.
        m().server().refuseRead(object, attr, 3, 1);
        m().boxes.expect(Answer::clickOk());
        shown.read->click();
        QTRY_COMPARE(m().boxes.seen().size(), 1);
        QTRY_VERIFY(page.isEnabled());
        QVERIFY(EditedFields::showsNotRead(shown.edit));
        QVERIFY(shown.edit->text().isEmpty());

        m().server().clearLog();
        // Created after the refused read, so it catches only the status lines that follow the
        // click on Write.
        QSignalSpy lines(&page, &AwesomeTab::statusMessage);
        shown.write->click();
        QTRY_VERIFY(!lines.isEmpty());
        const QString line = lines.last().first().toString();
        QVERIFY2(line.contains(QStringLiteral("Secret under test: not read")), qPrintable(line));
        // The count is still the one box from the refused read: this time the reason is given in
        // the status line alone.
        QCOMPARE(m().boxes.seen().size(), 1);
        QTest::qWait(50);
        QVERIFY(m().server().requests().isEmpty());

        // Entering a secret is enough to make the row writable again, with no successful read in
        // between.
        QVERIFY(writeSecret(page, shown, QStringLiteral("654321"), 2));
        QCOMPARE(m().log(object), QStringList{written});
    }

    // Firmware 1.16.5 keeps the secrets in two data objects: shown as their
    // characters, an unedited one written back as it was read.
    void dataRowsOfOlderFirmware()
    {
        // The length is given because the constructor would otherwise stop at the first zero byte
        // and drop the padding.
        const QByteArray padded("123456\0\0", 8);
        m_meter = std::make_unique<EditorMeter>(QString::fromLatin1(EditorMeter::maker), QStringLiteral("1.16.5"));
        QVERIFY(m().isValid());
        SimObjects::addAssociations(m().server(), readerSecret, configuratorSecret);
        // The two objects hold different types on purpose, an octet string and a text string, and
        // a write has to keep each one's type.
        SimObjects::addSecretData(m().server(), DLMS::Variant(padded), DLMS::Variant(QStringLiteral("222222")));
        asClient(48, configuratorSecret);
        QVERIFY(m().connect());
        WidgetAccessSetting page(m().core());
        const QList<SecretRow> shown = rows(page);
        QCOMPARE(shown.size(), 2);
        for (const SecretRow& row : shown) {
            // Unlike the reader's association row, these rows take a seventh digit.
            QVERIFY(accepts(row.edit, QStringLiteral("1234567")));
            QVERIFY(PageTest::clickAndWait(m(), &page, row.read, 1));
        }
        // The two padding zeros are not shown, so the field alone does not tell what the meter
        // holds.
        QCOMPARE(shown.at(0).edit->text(), QStringLiteral("123456"));
        QCOMPARE(shown.at(1).edit->text(), QStringLiteral("222222"));

        m().server().clearLog();
        // Written without touching the field: all 8 bytes must go back, not the 6 characters on
        // display.
        QVERIFY(PageTest::clickAndWait(m(), &page, shown.at(0).write, 2));
        QCOMPARE(m().server().value(SimObjects::firstSecretDataName, 2), DLMS::Variant(padded));
        QVERIFY(writeSecret(page, shown.at(1), QStringLiteral("333333"), 2));
        QCOMPARE(m().server().value(SimObjects::secondSecretDataName, 2), DLMS::Variant(QStringLiteral("333333")));
        // 08 is the length: six digits, 31 to 36, and the two zeros. A single entry also shows
        // that writing the second row left the first object alone.
        QCOMPARE(m().log(SimObjects::firstSecretDataName), QStringList{"SET 2 09 08 31 32 33 34 35 36 00 00"});
    }
};

// The class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included at the end.
KALVIO_TEST(WidgetAccessSettingTest)
#include "tst_WidgetAccessSettingTest.moc"
