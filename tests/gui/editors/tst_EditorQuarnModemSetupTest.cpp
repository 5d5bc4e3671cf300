/*
 * Exercises an EditorQuarnModemSetup widget against a simulated meter: what Read shows, which SETs
 * and ACTIONs go out, and what stays unsent after refusals, broken answers or a change of
 * connection. A test prepares the server's values and access rights through start(), builds the
 * editor on the same core, and then works its fields by object name. Every check on traffic goes
 * through the server's log, and many tests also compare the value left on the server. ObjectMeter,
 * held as a member, carries the session, so start() comes before any editor and cleanup() ends the
 * session. The route tests set the application's start mode between these two steps, because it
 * decides how the route boxes behave.
 */
#include "AppSettings.h"
#include "DlmsQuarnModemSetup.h"
#include "EditedFields.h"
#include "EditorQuarnModemSetup.h"
#include "MakerModemTestSupport.h"
#include "SimModemObjects.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QLineEdit>
#include <QValidator>
#include <QtTest>

#include <memory>

using namespace MakerModemTest;

namespace {

const DLMS::Obis modemName(QStringLiteral("0.0.128.10.0.255"));
// Attributes 2 to 22 and 24 are read, 23 is not: 21 + 1 = 22 requests. newActivationStartsEmpty()
// waits for this many GETs and partialAccess() counts down from it, so it has to follow the
// editor's Read.
constexpr int modemGets = 22;

} // namespace

// The modem setup editor end to end against the simulated meter.
class EditorQuarnModemSetupTest : public QObject
{
    Q_OBJECT

    ObjectMeter m_meter{modemName, modemGets};
    // Filled by the callback in start() and null before it. methodsReachTheMeter() reads its
    // counters to see that a method has run on the server.
    QSharedPointer<SimObjects::ModemState> m_state;

    EditorMeter& m() { return m_meter.m(); }
    SimDlmsServer& server() { return m_meter.server(); }
    // The first step adds the modem object with its usual values and keeps its state; prepare is
    // the test's own step for other values or access rights.
    bool start(const ObjectMeter::Prepare& prepare = {})
    {
        return m_meter.start([this](SimDlmsServer& s) { m_state = SimObjects::addModemSetup(s, modemName); }, prepare);
    }
    // gets is passed on only where a test expects another number of requests than modemGets, as
    // partialAccess() does with an attribute that cannot be read.
    bool read(EditorQuarnModemSetup& e, int gets = -1) { return m_meter.read(e, gets); }
    QStringList write(EditorQuarnModemSetup& e, int expected) { return m_meter.write(e, expected); }

private slots:
    // Runs after each test function and each data row, when the test's local editor has already
    // been destroyed.
    void cleanup() { QCOMPARE(m_meter.finish(), 0); }

    // Read asks for every attribute and fills every field; a Write right
    // after it sends nothing.
    void readFillsEveryFieldAndWriteSendsNothing()
    {
        QVERIFY(start());
        EditorQuarnModemSetup editor(m().core(), modemName);
        QCOMPARE(editor.windowTitle(), QStringLiteral("Quarn modem setup - 0.0.128.10.0.255"));
        QVERIFY(read(editor));
        // The order is part of the check: the routes (10) and the further connections (7) are
        // asked for last, after attribute 24.
        QCOMPARE(m().log(modemName, true),
                 QStringList({"GET 2",  "GET 3",  "GET 4",  "GET 5",  "GET 6",  "GET 8",  "GET 9",  "GET 11",
                              "GET 12", "GET 13", "GET 14", "GET 15", "GET 16", "GET 17", "GET 18", "GET 19",
                              "GET 20", "GET 21", "GET 22", "GET 24", "GET 10", "GET 7"}));
        QWidget* e = &editor;
        QCOMPARE(field<QComboBox>(e, "comboBoxMode")->currentText(), QStringLiteral("Server"));
        QCOMPARE(field<QLineEdit>(e, "lineEditIP")->text(), QStringLiteral("185.12.34.56"));
        QCOMPARE(field<QSpinBox>(e, "spinBoxPort")->value(), 4059);
        QVERIFY(field<QCheckBox>(e, "checkBoxMessageEnable")->isChecked());
        QCOMPARE(field<QSpinBox>(e, "spinBoxMessageTimeOut")->value(), 5);
        QCOMPARE(field<QSpinBox>(e, "spinBoxPingMessageTimeout")->value(), 10);
        QCOMPARE(field<QLineEdit>(e, "lineEditIMEI")->text(), QStringLiteral("860123456789012"));
        QCOMPARE(field<QLineEdit>(e, "lineEditRSSI")->text(), QStringLiteral("21"));
        // The level is -113 dBm plus 2 dBm for each step, so 21 gives -113 + 42 = -71.
        QCOMPARE(field<QLabel>(e, "labelRSSICalculated")->text(), QStringLiteral("(-71 dBm)"));
        QCOMPARE(field<QComboBox>(e, "comboBoxStatus")->currentText(), QStringLiteral("Successful network registration"));
        QCOMPARE(field<QLineEdit>(e, "lineEditActualIP")->text(), QStringLiteral("10.64.0.23"));
        QCOMPARE(field<QSpinBox>(e, "spinBoxActualPort")->value(), 4059);
        QCOMPARE(field<QLineEdit>(e, "lineEditTemplId")->text(), QStringLiteral("T-01"));
        QCOMPARE(field<QComboBox>(e, "comboBoxActualNetworkType")->currentText(), QStringLiteral("3G"));
        QCOMPARE(field<QLineEdit>(e, "lineEditICCID")->text(), QStringLiteral("89701012345678901234"));
        QVERIFY(field<QCheckBox>(e, "checkBoxSmsHandlingEnable")->isChecked());
        QVERIFY(field<QCheckBox>(e, "checkBoxSmsUseWhiteList")->isChecked());
        QCOMPARE(field<QListWidget>(e, "listWidgetSmsPhoneWhiteList")->count(), 2);
        QCOMPARE(field<QLineEdit>(e, "lineEditSmsPassword")->text(), QString::fromLatin1(SimObjects::modemSmsPassword));
        QCOMPARE(field<QSpinBox>(e, "spinBoxModemResetPeriod")->value(), 1440);
        QCOMPARE(field<QLineEdit>(e, "lineEditModemVersionSoftware")->text(), QStringLiteral("M66FAR02A12"));
        // 0x30 outside the develop mode: the last route set stays ticked.
        QCOMPARE(routeTicks(e), (QList<bool>{false, true, false}));
        QCOMPARE(connectionTitles(e), QStringList({"Multiconnection 1", "Multiconnection 2"}));
        // connectionAddress() and connectionPort() count from zero, while the titles count from
        // one.
        QCOMPARE(connectionAddress(e, 0)->text(), QStringLiteral("185.12.34.57"));
        QCOMPARE(connectionPort(e, 1)->value(), 5000);

        QCOMPARE(write(editor, 0), QStringList());
    }

    // One changed field sends one SET of its attribute, as shown; an
    // address is read as four decimal numbers.
    void oneChangedFieldSendsOneSet_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<int>("attr");
        QTest::addColumn<DLMS::Variant>("sent");
        QTest::newRow("mode") << "comboBoxMode" << QVariant(2) << 2 << DLMS::Variant(quint8(2), true);
        // The zeros in front do not make the numbers octal: 010 is ten, and the address becomes
        // 0x0A000001, not 0x08000001.
        QTest::newRow("address with leading zeros") << "lineEditIP" << QVariant("010.000.0.1") << 3
                                                    << DLMS::Variant(quint32(0x0A000001));
        QTest::newRow("port") << "spinBoxPort" << QVariant(4000) << 4 << DLMS::Variant(quint16(4000));
        QTest::newRow("welcome message") << "checkBoxMessageEnable" << QVariant(false) << 5 << DLMS::Variant(false);
        QTest::newRow("ping time-out") << "spinBoxPingMessageTimeout" << QVariant(30) << 8 << DLMS::Variant(quint8(30));
        QTest::newRow("template") << "lineEditTemplId" << QVariant("T-02") << 15 << DLMS::Variant(QStringLiteral("T-02"));
        // Six digits make a complete password here; incompleteFieldStopsTheWrite() shows that five
        // stop the Write.
        QTest::newRow("SMS password") << "lineEditSmsPassword" << QVariant("123456") << 21
                                      << DLMS::Variant(QStringLiteral("123456"));
        QTest::newRow("reset period") << "spinBoxModemResetPeriod" << QVariant(60) << 22 << DLMS::Variant(quint16(60));
    }
    void oneChangedFieldSendsOneSet()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, input);
        QFETCH(int, attr);
        QFETCH(DLMS::Variant, sent);
        QVERIFY(start());
        EditorQuarnModemSetup editor(m().core(), modemName);
        QVERIFY(read(editor));
        QWidget* target = editor.findChild<QWidget*>(name);
        QVERIFY(target);
        enter(target, input);
        QCOMPARE(write(editor, 1), QStringList{setLine(quint8(attr), sent)});
        // Checks the value on the server as well as the log line, so a SET that was sent but not
        // stored would be noticed.
        QCOMPARE(server().value(modemName, quint8(attr)), sent);
    }

    // A text of the meter's is shown only as the text its bytes are: others
    // show not read, their bytes named, and go back only when typed over,
    // as typed and in the type read. An empty text read is read.
    void templateBytesShownOnlyAsTheirText_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("shown");
        QTest::newRow("ASCII") << int(DLMS::VisibleString) << QByteArray("T-01") << true;
        // D0 A2 is one Cyrillic letter in UTF-8, followed by "-01", so these bytes are valid text.
        QTest::newRow("UTF-8 Cyrillic") << int(DLMS::Utf8String) << QByteArray::fromHex("D0A22D3031") << true;
        // The same letter as the single byte D2. In UTF-8 that byte opens a two-byte character,
        // but 2D cannot continue it, so the bytes are no valid text.
        QTest::newRow("code page 1251") << int(DLMS::Utf8String) << QByteArray::fromHex("D22D3031") << false;
        // "T-" and then D0, the first half of a two-byte character whose second half is missing.
        QTest::newRow("a character cut") << int(DLMS::Utf8String) << QByteArray::fromHex("542DD0") << false;
        QTest::newRow("empty") << int(DLMS::VisibleString) << QByteArray() << true;
        // The length 3 is given because a QByteArray built from the bare literal would stop at the
        // first zero byte and hold only "T".
        QTest::newRow("zero bytes") << int(DLMS::VisibleString) << QByteArray("T\0\0", 3) << false;
    }
    void templateBytesShownOnlyAsTheirText()
    {
        QFETCH(int, type);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, shown);
        // raw() takes the type tag and the bytes as they are, so that bytes which are no valid
        // text can be put on the meter too.
        const DLMS::Variant held = DLMS::Variant::raw(quint8(type), bytes);
        QVERIFY(start([&](SimDlmsServer& s) { s.setValue(modemName, 15, held); }));
        EditorQuarnModemSetup editor(m().core(), modemName);
        auto* line = field<QLineEdit>(&editor, "lineEditTemplId");
        QVERIFY(read(editor));
        // Three signs have to agree for bytes that cannot be shown: the field counts as not read,
        // it is marked as holding something unshown, and a placeholder stands in it. For the empty
        // text none of them may appear, although the field looks blank as well.
        QCOMPARE(EditedFields::showsNotRead(line), !shown);
        QCOMPARE(EditedFields::holdsUnshown(line), !shown);
        QCOMPARE(line->placeholderText().isEmpty(), shown);
        // Shown text has to turn back into exactly the bytes read. For other bytes the tool tip
        // names them in upper-case hex with spaces, for example "D2 2D 30 31".
        if (shown)
            QCOMPARE(line->text().toUtf8(), bytes);
        else
            QVERIFY2(line->toolTip().contains(QString::fromLatin1(bytes.toHex(' ').toUpper())),
                     qPrintable(line->toolTip()));
        // What may be typed is what the type read can hold.
        QString cyrillic = QString::fromUtf8("\xD0\xA9");
        // validate() takes the text and the cursor position by reference, so both need to be
        // variables. A field without a validator counts as accepting the letter, which is right
        // for the UTF-8 type; only a visible-string has to refuse it.
        int at = 0;
        QCOMPARE(line->validator() && line->validator()->validate(cyrillic, at) == QValidator::Invalid,
                 type == DLMS::VisibleString);
        // Showing a field as not read must not change the meter: without an edit nothing is sent
        // and the bytes stay as they were.
        QCOMPARE(write(editor, 0), QStringList());
        QCOMPARE(server().value(modemName, 15), held);

        // Real key presses are used, so the entry passes the validator and counts as typed by a
        // user. End puts the cursor behind any text shown.
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClicks(line, QStringLiteral("x"));
        // "T-01" becomes "T-01x", while a field that shows not read is empty and ends up as just
        // "x": the hidden bytes are replaced, not extended.
        const QString typed = shown ? QString::fromUtf8(bytes) + QLatin1Char('x') : QStringLiteral("x");
        QCOMPARE(line->text(), typed);
        QCOMPARE(write(editor, 1).size(), 1);
        // The type tag has to be the one read, visible-string or UTF-8, whichever the row began
        // with.
        QCOMPARE(server().value(modemName, 15), DLMS::Variant::raw(quint8(type), typed.toUtf8()));
    }

    // The further connections: one changed port sends all three entries in
    // one SET; a list of another length rebuilds the boxes; reading three,
    // two, three with a lost link between leaves only the last boxes.
    void furtherConnections()
    {
        const DLMS::Variant three = connections({{0x0A000001, 1001}, {0x0A000002, 1002}, {0x0A000003, 1003}});
        QVERIFY(start([&](SimDlmsServer& s) { s.setValue(modemName, 7, three); }));
        EditorQuarnModemSetup editor(m().core(), modemName);
        // Counted before the first Read, while there are no connection boxes, as the base for the
        // check for leftovers further down.
        const int validators = validatorCount(&editor);
        QVERIFY(read(editor));
        QCOMPARE(connectionTitles(&editor), QStringList({"Multiconnection 1", "Multiconnection 2", "Multiconnection 3"}));
        connectionPort(&editor, 1)->setValue(2002);
        const DLMS::Variant sent = connections({{0x0A000001, 1001}, {0x0A000002, 2002}, {0x0A000003, 1003}});
        QCOMPARE(write(editor, 1), QStringList{setLine(7, sent)});
        QCOMPARE(server().value(modemName, 7), sent);

        server().setValue(modemName, 7, connections({{0x01020304, 1}, {0x05060708, 2}}));
        QVERIFY(read(editor));
        QCOMPARE(connectionTitles(&editor), QStringList({"Multiconnection 1", "Multiconnection 2"}));
        QCOMPARE(connectionAddress(&editor, 1)->text(), QStringLiteral("5.6.7.8"));
        // A new activation between the lists, so that the boxes go through clearing as well as
        // through rebuilding.
        m().setReady(false);
        m().setReady(true);
        QTRY_VERIFY(editor.isEnabled());
        server().setValue(modemName, 7, three);
        QVERIFY(read(editor));
        QCOMPARE(connectionBoxes(&editor).size(), 3);
        // Each box brings one validator. Three, two and three boxes were built in turn, so
        // validators that outlived their boxes would show here as more than 3 above the base.
        QCOMPARE(validatorCount(&editor), validators + 3);
        // The same length refreshes the boxes in place.
        const QList<QGroupBox*> before = connectionBoxes(&editor);
        // The lists hold pointers, so equality means the same box objects are still there, not
        // only the same number of them.
        QVERIFY(read(editor));
        QCOMPARE(connectionBoxes(&editor), before);
    }

    // Outside the develop mode one route shows; a Write sends the routes only
    // when a box was changed, with the bits no box shows kept as read.
    void routes_data() { routeRows(); }
    // The value is set as a quint16 before the editor exists. In either mode the boxes may show
    // less than the meter holds, and that alone must not count as a change.
    void routes()
    {
        QFETCH(int, mode);
        QFETCH(int, value);
        QFETCH(QList<bool>, shown);
        QVERIFY(start([&](SimDlmsServer& s) { s.setValue(modemName, 10, DLMS::Variant(quint16(value))); }));
        // The store is read anew with the meter's working directory.
        AppSettings::instance()->setStartModeForTests(mode);
        EditorQuarnModemSetup editor(m().core(), modemName);
        QVERIFY(read(editor));
        QCOMPARE(routeTicks(&editor), shown);
        QCOMPARE(write(editor, 0), QStringList());
    }
    void routeChangeKeepsTheBitsNotShown_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("sent");
        // All set routes show in this mode, so unticking the box of 0x04 only takes that bit away:
        // 0x35 - 0x04 = 0x31.
        QTest::newRow("develop, RS-485-RF off") << 2 << "checkBoxRS_RF" << 0x31;
        // Only one route can be ticked in this mode, so the new one replaces all shown bits: 0x35
        // without 0x34 leaves 0x01, and 0x20 added to it gives 0x21.
        QTest::newRow("normal, GSM-RF on") << 0 << "checkBoxGSM_RF" << 0x21;
    }
    void routeChangeKeepsTheBitsNotShown()
    {
        QFETCH(int, mode);
        QFETCH(QString, box);
        QFETCH(int, sent);
        QVERIFY(start([&](SimDlmsServer& s) { s.setValue(modemName, 10, DLMS::Variant(quint16(0x35))); }));
        // The store is read anew with the meter's working directory.
        AppSettings::instance()->setStartModeForTests(mode);
        EditorQuarnModemSetup editor(m().core(), modemName);
        QVERIFY(read(editor));
        editor.findChild<QCheckBox*>(box)->click();
        QCOMPARE(write(editor, 1), QStringList{setLine(10, DLMS::Variant(quint16(sent)))});
    }

    // The signal level in dBm for 0 to 31; 99, or any value above 31, is
    // not known.
    void signalLevel()
    {
        QVERIFY(start([](SimDlmsServer& s) { s.setValue(modemName, 11, DLMS::Variant(quint8(99))); }));
        EditorQuarnModemSetup editor(m().core(), modemName);
        auto* label = field<QLabel>(&editor, "labelRSSICalculated");
        // Before a Read the label must show not read, which is something else than the text for an
        // unknown level checked below.
        QVERIFY(showsNotRead(label));
        QVERIFY(read(editor));
        QCOMPARE(label->text(), QStringLiteral("Not known or not detectable"));
        // Both ends of the range and the first value beyond it: 0 gives -113, 1 gives -111, 31
        // gives -113 + 62 = -51, and 32 has no level.
        const QList<QPair<QString, QString>> typed{
            {"0", "(-113 dBm)"}, {"1", "(-111 dBm)"}, {"31", "(-51 dBm)"}, {"32", "Not known or not detectable"}};
        for (const auto& t : typed) {
            // The label has to follow the line edit at once, without a Read or Write in between.
            field<QLineEdit>(&editor, "lineEditRSSI")->setText(t.first);
            QCOMPARE(label->text(), t.second);
        }
    }

    // The white list is edited in place and sent whole; the numbers not
    // edited go back as read, in their type and with their bytes.
    void whiteListEditedInPlace_data()
    {
        QTest::addColumn<DLMS::Variant>("first");
        QTest::newRow("visible-string") << DLMS::Variant(QStringLiteral("+79001112233"));
        QTest::newRow("utf8-string") << DLMS::Variant::utf8(QStringLiteral("+79001112233"));
        // The number has 12 characters, so 4 zero bytes follow it. They must not show in the list,
        // yet must go back to the meter.
        QTest::newRow("zero-padded to 16 bytes") << SimObjects::paddedText("+79001112233", 16);
    }
    void whiteListEditedInPlace()
    {
        QFETCH(DLMS::Variant, first);
        // Only the padded row depends on the codec keeping zero bytes; the other rows run in any
        // case.
        if (QString::fromLatin1(QTest::currentDataTag()).startsWith(QLatin1String("zero-padded"))
            && !SimObjects::codecKeepsTextBytes())
            QSKIP("the codec cuts a visible-string at its first zero byte");
        // Only the first number varies by row and the second one is edited. So the first shows
        // that a neighbour of the edited item keeps its type and bytes.
        const QVector<DLMS::Variant> numbers{first, DLMS::Variant(QStringLiteral("+79004445566")),
                                             DLMS::Variant(QStringLiteral("+79007778899"))};
        QVERIFY(start([&](SimDlmsServer& s) { s.setValue(modemName, 20, DLMS::Variant(numbers)); }));
        EditorQuarnModemSetup editor(m().core(), modemName);
        QVERIFY(read(editor));
        auto* list = field<QListWidget>(&editor, "listWidgetSmsPhoneWhiteList");
        QCOMPARE(list->count(), 3);
        QCOMPARE(list->item(0)->text(), QStringLiteral("+79001112233"));
        QVERIFY(list->item(1)->flags() & Qt::ItemIsEditable);
        list->item(1)->setText(QStringLiteral("+79000000000"));
        // The expected list is a copy of the one read with a single entry exchanged. A list
        // rebuilt from the texts shown would lose the UTF-8 type or the padding of the first
        // entry.
        QVector<DLMS::Variant> sent = numbers;
        sent[1] = DLMS::Variant(QStringLiteral("+79000000000"));
        QCOMPARE(write(editor, 1), QStringList{setLine(20, DLMS::Variant(sent))});
        QCOMPARE(EditorMeter::text(server().value(modemName, 20)), EditorMeter::text(DLMS::Variant(sent)));
    }

    // Update IMEI and Reset modem run the methods; a refusal is reported.
    void methodsReachTheMeter()
    {
        QVERIFY(start());
        EditorQuarnModemSetup editor(m().core(), modemName);
        button(&editor, "pushButtonUpdateIMEI")->click();
        QVERIFY(editorWait([&] { return m_state->imeiUpdates == 1; }));
        // The counter rises on the server, perhaps before the editor has the answer, so the editor
        // is left to settle before the next button is pressed.
        QVERIFY(settled(&editor, editor.object()));
        button(&editor, "pushButtonResetModem")->click();
        QVERIFY(editorWait([&] { return m_state->resets == 1; }));
        QVERIFY(settled(&editor, editor.object()));
        // No GET or SET was needed: the buttons work on an editor that has read nothing.
        QCOMPARE(m().log(modemName), QStringList({"ACTION 1 00", "ACTION 2 00"}));

        // From here on the server answers method 2 with the result 3 instead of running it
        // successfully.
        server().setMethod(modemName, 2, 3);
        // The answer is prepared before the click, because a modal box would otherwise stay open
        // and hold up the test.
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        button(&editor, "pushButtonResetModem")->click();
        QVERIFY(editorWait([&] { return m().boxes.pending() == 0; }));
        // Either wording is accepted, so the test does not depend on which of the two the report
        // uses for this result.
        QVERIFY(m().boxes.seen().last().text.contains(QStringLiteral("Reading and writing denied")) ||
                m().boxes.seen().last().text.contains(QStringLiteral("Execute error")));
    }

    // The SMS password is masked; "Show" reveals it until the next activation.
    void passwordMasked()
    {
        QVERIFY(start());
        EditorQuarnModemSetup editor(m().core(), modemName);
        QVERIFY(read(editor));
        auto* password = field<QLineEdit>(&editor, "lineEditSmsPassword");
        QCOMPARE(password->echoMode(), QLineEdit::Password);
        auto* show = field<QCheckBox>(&editor, "lineEditSmsPasswordShow");
        // Both states are checked, since the masking after the new activation means something only
        // if the password was visible before.
        show->click();
        QCOMPARE(password->echoMode(), QLineEdit::Normal);
        m().setReady(false);
        m().setReady(true);
        QTRY_VERIFY(editor.isEnabled());
        // The check box has to go back together with the echo mode, or it would claim that a
        // masked password is shown.
        QVERIFY(!show->isChecked());
        QCOMPARE(password->echoMode(), QLineEdit::Password);
    }

    // A field that would be written without a complete value stops the
    // Write before anything is queued, with a warning naming the field.
    void incompleteFieldStopsTheWrite_data()
    {
        // text is what is typed into the field, and named is how the warning has to call it.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("short address") << "lineEditIP" << "1.2.3" << "TCP server IP address";
        QTest::newRow("empty address") << "lineEditActualIP" << "" << "Actual IP";
        QTest::newRow("five-digit password") << "lineEditSmsPassword" << "12345" << "SMS password";
        QTest::newRow("empty signal quality") << "lineEditRSSI" << "" << "Signal quality";
        // connection1 is the second box, counted from zero, and its title is Multiconnection 2.
        // "10.0.0" has only three of the four numbers.
        QTest::newRow("connection address") << "connection1" << "10.0.0" << "Multiconnection 2: IP address";
    }
    void incompleteFieldStopsTheWrite()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, named);
        // The rows for signal quality and actual IP need fields that Write would send, so their
        // attributes are made writable here.
        QVERIFY(start([](SimDlmsServer& s) {
            s.setAccess(modemName, 11, SimDlmsServer::ReadWrite);
            s.setAccess(modemName, 13, SimDlmsServer::ReadWrite);
        }));
        EditorQuarnModemSetup editor(m().core(), modemName);
        QVERIFY(read(editor));
        QCOMPARE(m_meter.writeStops(editor, name, text, named), QString());
        // The port still has its starting value after the stopped Write.
        QCOMPARE(server().value(modemName, 4), DLMS::Variant(quint16(4059)));
    }

    // A combo box without a current item is never written: a value beyond
    // its table, or nothing read yet.
    void comboWithoutItemNotWritten()
    {
        // 5, 9 and 7 are beyond the tables of their combo boxes. Attributes 12 and 16 are made
        // writable as well, since for a read-only attribute an unsent value would prove nothing.
        QVERIFY(start([](SimDlmsServer& s) {
            s.setValue(modemName, 2, DLMS::Variant(quint8(5), true));
            s.setValue(modemName, 12, DLMS::Variant(quint8(9)));
            s.setValue(modemName, 16, DLMS::Variant(quint8(7), true));
            for (quint8 attr : {12, 16})
                s.setAccess(modemName, attr, SimDlmsServer::ReadWrite);
        }));
        EditorQuarnModemSetup editor(m().core(), modemName);
        // Before a Read nothing holds a value of this meter: nothing goes.
        QCOMPARE(write(editor, 0), QStringList());
        QVERIFY(read(editor));
        for (const char* name : {"comboBoxMode", "comboBoxStatus", "comboBoxActualNetworkType"})
            QCOMPARE(field<QComboBox>(&editor, name)->currentIndex(), -1);
        QCOMPARE(write(editor, 0), QStringList());
    }

    // A Write with nothing to send says why: nothing read yet, or nothing changed.
    void writeWithNothingToSendSaysWhy_data() { nothingToSendRows(); }
    void writeWithNothingToSendSaysWhy()
    {
        QFETCH(bool, readFirst);
        QFETCH(QString, said);
        QVERIFY(start());
        EditorQuarnModemSetup editor(m().core(), modemName);
        // The helper returns the text of a problem, and an empty text means that Write gave the
        // reason in said.
        const QString problem = m_meter.nothingToSendSaysWhy(editor, readFirst, said);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // Going inactive keeps what was read, read-only; the next activation
    // clears every field before anything is read, and answers that arrive
    // while the editor is inactive change nothing. A lost link keeps the
    // fields too.
    void newActivationStartsEmpty()
    {
        QVERIFY(start());
        EditorQuarnModemSetup editor(m().core(), modemName);
        QVERIFY(read(editor));
        // First stage: the editor goes inactive after a full Read, and both the address and the
        // two connection boxes have to stay.
        m().setReady(false);
        QTRY_VERIFY(!editor.isEnabled());
        QCOMPARE(field<QLineEdit>(&editor, "lineEditIP")->text(), QStringLiteral("185.12.34.56"));
        QCOMPARE(connectionBoxes(&editor).size(), 2);

        m().setReady(true);
        QTRY_VERIFY(editor.isEnabled());
        for (const char* name : {"lineEditIP", "lineEditIMEI", "lineEditRSSI", "lineEditSmsPassword", "lineEditICCID"})
            QCOMPARE(field<QLineEdit>(&editor, name)->text(), QString());
        // These widgets cannot be compared with an empty text; showsNotRead() tells a missing
        // value from a real 0 or an unticked box.
        for (const char* name : {"spinBoxPort", "spinBoxMessageTimeOut", "spinBoxPingMessageTimeout",
                                 "spinBoxActualPort", "spinBoxModemResetPeriod", "checkBoxMessageEnable",
                                 "checkBoxSmsHandlingEnable", "checkBoxSmsUseWhiteList"})
            QVERIFY2(showsNotRead(field<QWidget>(&editor, name)), name);
        QCOMPARE(field<QComboBox>(&editor, "comboBoxMode")->currentIndex(), -1);
        QCOMPARE(field<QListWidget>(&editor, "listWidgetSmsPhoneWhiteList")->count(), 0);
        QVERIFY(routesNotRead(&editor));
        QVERIFY(!field<QGroupBox>(&editor, "groupBoxRoute")->isEnabled());
        QVERIFY(showsNotRead(field<QLabel>(&editor, "labelRSSICalculated")));
        QCOMPARE(connectionBoxes(&editor).size(), 0);
        QCOMPARE(write(editor, 0), QStringList());

        // Second stage: answers that come too late. The log is cleared because the 22 GETs of the
        // first Read would otherwise satisfy the wait below at once.
        m().server().clearLog();
        button(&editor, "pushButtonRead")->click();
        // Readiness is taken away straight after the click, while the answers to this Read are
        // still to come.
        m().setReady(false);
        QVERIFY(editorWait([&] { return m().log(modemName, true).size() >= modemGets; }));
        // The log shows that the requests reached the server, not that the answers came back. The
        // pause gives them time to arrive, so that empty fields afterwards prove they were
        // ignored.
        QTest::qWait(200);
        QVERIFY(!editor.isEnabled());
        QCOMPARE(field<QLineEdit>(&editor, "lineEditIP")->text(), QString());
        QCOMPARE(connectionBoxes(&editor).size(), 0);

        m().setReady(true);
        QTRY_VERIFY(editor.isEnabled());
        // Last stage: the editor has to read normally again after the ignored answers, and a real
        // disconnect must keep the fields just as lost readiness does.
        QVERIFY(read(editor));
        QVERIFY(m().disconnect());
        QTRY_VERIFY(!editor.isEnabled());
        QCOMPARE(field<QLineEdit>(&editor, "lineEditIP")->text(), QStringLiteral("185.12.34.56"));
    }

    // Fields follow the access rights: the list of further connections
    // readable only gives read-only boxes that Write never sends.
    void partialAccess()
    {
        QVERIFY(start([](SimDlmsServer& s) {
            s.setAccess(modemName, 3, SimDlmsServer::ReadOnly);
            s.setAccess(modemName, 7, SimDlmsServer::ReadOnly);
            s.setAccess(modemName, 21, SimDlmsServer::NoAccess);
        }));
        EditorQuarnModemSetup editor(m().core(), modemName);
        // The rights already show in the fields before any Read: no write access makes the address
        // read-only, and no access at all disables the password field.
        QVERIFY(field<QLineEdit>(&editor, "lineEditIP")->isReadOnly());
        QVERIFY(!field<QLineEdit>(&editor, "lineEditSmsPassword")->isEnabled());
        // Attribute 21 cannot be read, so one request less is expected: 22 - 1 = 21.
        QVERIFY(read(editor, modemGets - 1));
        // The connection boxes exist only after the Read, so their rights can be checked no
        // earlier than here.
        QVERIFY(connectionAddress(&editor, 0)->isReadOnly());
        QVERIFY(connectionPort(&editor, 0)->isReadOnly());
        QCOMPARE(write(editor, 0), QStringList());
    }

    // Answers of the wrong type, a list of broken entries among them, show
    // nothing and give Write nothing to send.
    void brokenAnswersShowNothing()
    {
        QVERIFY(start([](SimDlmsServer& s) {
            // The text "4059" would make a valid port if converted, but the type is wrong, so the
            // field has to stay not read.
            s.setValue(modemName, 4, DLMS::Variant(QStringLiteral("4059")));
            // The outer value is a list, but its only entry is a number where an address and a
            // port are expected, so no box may be built.
            s.setValue(modemName, 7, DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(quint8(1))}, true));
            s.setValue(modemName, 10, DLMS::Variant(QStringLiteral("routes")));
            s.setValue(modemName, 20, DLMS::Variant(quint32(7)));
        }));
        EditorQuarnModemSetup editor(m().core(), modemName);
        QVERIFY(read(editor));
        QVERIFY(showsNotRead(field<QSpinBox>(&editor, "spinBoxPort")));
        QCOMPARE(connectionBoxes(&editor).size(), 0);
        QVERIFY(!field<QGroupBox>(&editor, "groupBoxRoute")->isEnabled());
        QVERIFY(routesNotRead(&editor));
        QCOMPARE(field<QListWidget>(&editor, "listWidgetSmsPhoneWhiteList")->count(), 0);
        // One broken answer does not spoil the rest: the address, answered correctly, is shown.
        QCOMPARE(field<QLineEdit>(&editor, "lineEditIP")->text(), QStringLiteral("185.12.34.56"));
        QCOMPARE(write(editor, 0), QStringList());
    }

    // A re-read the meter refuses leaves no field showing the value before,
    // and Write sends none of them; a value entered again is sent.
    void refusedReReadShowsNotRead()
    {
        QVERIFY(start());
        EditorQuarnModemSetup editor(m().core(), modemName);
        // 24 is the highest attribute number this editor reads. labelRSSICalculated has no
        // attribute of its own; it is computed from lineEditRSSI and has to lose its value along
        // with it.
        const QString problems = m_meter.refusedReReadShowsNotRead(
            editor, 24,
            {"comboBoxMode", "lineEditIP", "spinBoxPort", "checkBoxMessageEnable", "spinBoxMessageTimeOut",
             "spinBoxPingMessageTimeout", "lineEditIMEI", "lineEditRSSI", "comboBoxStatus", "lineEditActualIP",
             "spinBoxActualPort", "lineEditTemplId", "comboBoxActualNetworkType", "lineEditICCID",
             "checkBoxSmsHandlingEnable", "checkBoxSmsUseWhiteList", "listWidgetSmsPhoneWhiteList",
             "lineEditSmsPassword", "spinBoxModemResetPeriod", "lineEditModemVersionSoftware", "labelRSSICalculated"});
        QVERIFY2(problems.isEmpty(), qPrintable(problems));

        // 4000 differs from the 4059 read at first. Just this one SET may go out, although the
        // other fields held values before the refusal.
        field<QSpinBox>(&editor, "spinBoxPort")->setValue(4000);
        QCOMPARE(write(editor, 1), QStringList{setLine(4, DLMS::Variant(quint16(4000)))});
    }

    // A flag not read (a refused re-read, a new connection): the first click
    // on it is the engineer's entry, and Write sends it.
    void firstClickOnFlagNotReadIsWritten_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("attr");
        QTest::addColumn<bool>("newConnection");
        // Three flags in two situations give six rows. addRow() formats the row name, so a failure
        // tells both the flag and the situation.
        for (const bool newConnection : {false, true}) {
            const char* when = newConnection ? "new connection" : "refused re-read";
            QTest::addRow("welcome message, %s", when) << "checkBoxMessageEnable" << 5 << newConnection;
            QTest::addRow("SMS handling, %s", when) << "checkBoxSmsHandlingEnable" << 18 << newConnection;
            QTest::addRow("SMS white list, %s", when) << "checkBoxSmsUseWhiteList" << 19 << newConnection;
        }
    }
    void firstClickOnFlagNotReadIsWritten()
    {
        QFETCH(QString, name);
        QFETCH(int, attr);
        QFETCH(bool, newConnection);
        QVERIFY(start());
        EditorQuarnModemSetup editor(m().core(), modemName);
        // Kept in a variable so that the pointer from constData() stays valid for the whole call.
        const QByteArray flag = name.toLatin1();
        // The meter's welcome message, SMS handling and white list flags all start as on. Sending
        // true therefore shows that the click counts from not read to ticked, and does not toggle
        // the old value to off.
        QCOMPARE(m_meter.clickFlagNotReadAndWrite(editor, flag.constData(), quint8(attr), newConnection),
                 QStringList{setLine(quint8(attr), DLMS::Variant(true))});
    }

    // The meter's refusal of a SET reaches the engineer in one warning.
    void refusedWriteReported()
    {
        QVERIFY(start());
        EditorQuarnModemSetup editor(m().core(), modemName);
        QVERIFY(read(editor));
        // Attribute 4 is the port. The server refuses its SET with the result 3, while the request
        // itself still appears in the log.
        server().refuseWrite(modemName, 4, 3);
        field<QSpinBox>(&editor, "spinBoxPort")->setValue(4000);
        // Has to be prepared before the Write, which brings up the warning box.
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QCOMPARE(write(editor, 1).size(), 1);
        QVERIFY(editorWait([&] { return m().boxes.pending() == 0; }));
        QVERIFY(m().boxes.seen().first().text.contains(QStringLiteral("Writing error")));
        // The refused entry stays in the field instead of falling back to the 4059 that was read.
        QCOMPARE(field<QSpinBox>(&editor, "spinBoxPort")->value(), 4000);
    }
};

KALVIO_TEST(EditorQuarnModemSetupTest)
#include "tst_EditorQuarnModemSetupTest.moc"
