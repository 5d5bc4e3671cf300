/*
 * Types text into the fields of three editor pages over a simulated meter and checks what the
 * Write button then sends. Each data row names the page, the field, whether the page is read
 * first, the text and the outcome. The test body sets up the meter, connects, opens the page,
 * types, clicks Write, and then compares the meter's log, its stored value and the page's status
 * line. The meter is a member rather than a local, so cleanup() can still ask it for unexpected
 * boxes when a failed check has left the body early.
 */
#include "AwesomeTab.h"
#include "DlmsExtendedGSMSettings.h"
#include "DlmsQuarnIPv4Setup.h"
#include "DlmsQuarnModemSetup.h"
#include "EditedFields.h"
#include "EditorExtendedGSMSettings.h"
#include "EditorQuarnIPv4Setup.h"
#include "EditorQuarnModemSetup.h"
#include "MakerModemTestSupport.h"
#include "SimDlmsServer.h"
#include "SimModemObjects.h"
#include "TestMain.h"
#include "TypedEntry.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace MakerModemTest;

namespace {

const DLMS::Obis textModemName(QStringLiteral("0.0.128.10.0.255"));
const DLMS::Obis textIpv4Name(QStringLiteral("0.0.128.10.1.255"));
const DLMS::Obis textGsmName(QStringLiteral("0.0.128.10.2.255"));

// The white list as the meter holds it: a utf8-string first, then a
// visible-string.
DLMS::Variant textWhiteList()
{
    // The order matters to the data rows: "cell 0" is the utf8-string that can carry the typed
    // letter, "cell 1" the visible-string that cannot.
    return DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant::utf8(QStringLiteral("+79001112233")),
                                                DLMS::Variant(QStringLiteral("+79004445566"))});
}

// The object is taken while the concrete editor type is still known, as the caller gets only the
// AwesomeTab base. The caller owns the returned page.
template <class Editor>
AwesomeTab* opened(EditorMeter& meter, const DLMS::Obis& name, IDlmsBaseObject** object)
{
    auto* editor = new Editor(meter.core(), name);
    *object = editor->object();
    return editor;
}

} // namespace

// Text typed with the keyboard in another layout ("ю" on the "." key)
// reaches no visible-string of the maker's modem editors: the Write holds
// the field back by its name and sends nothing of it, read or not.
class TextBeyondItsTypeTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;

private slots:
    void cleanup()
    {
        // A failing QCOMPARE returns at once, so the count is saved and the meter destroyed first;
        // otherwise the meter would outlive its data row. The page, a local of the test body, is
        // already gone by then.
        const int unexpected = m_meter ? m_meter->boxes.unexpected() : 0;
        m_meter.reset();
        QCOMPARE(unexpected, 0);
    }

    void typedTextTheTypeCannotCarryIsHeldBack_data()
    {
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("field"); // a line edit, or "cell N" of the white list
        QTest::addColumn<int>("attr");
        QTest::addColumn<QString>("named");
        QTest::addColumn<bool>("readFirst");
        QTest::addColumn<QString>("typed");
        // "held back", "sent" (the type carries it), or "refused" (the
        // field's validator refused the keys: nothing entered, nothing goes).
        QTest::addColumn<QString>("outcome");
        // validatedOnceRead marks the fields that refuse the keys after a read. Before a read the
        // same fields take them, and it is Write that holds the text back.
        struct Field {
            const char* editor;
            const char* field;
            int attr;
            const char* named;
            bool validatedOnceRead;
        };
        const QList<Field> fields{
            {"ipv4", "lineEditLogin", 5, "TCP login", false},
            {"ipv4", "lineEditPassword", 6, "TCP password", false},
            {"modem", "lineEditTemplId", 15, "Template ID", true},
            {"gsm", "lineEditAPNLogin", 2, "APN login", true},
            {"gsm", "lineEditAPNPassword", 3, "APN password", true}};
        // Neither text has an ASCII character: the first is one Cyrillic letter, the second a
        // Cyrillic letter and an accented Latin one.
        const QStringList typedTexts{QStringLiteral("\u044E"), QStringLiteral("\u0416\u00E9")};
        for (const Field& f : fields) {
            for (const bool readFirst : {false, true}) {
                for (const QString& typed : typedTexts) {
                    // Five fields, read or not, with two texts give 20 rows. The APN login, for
                    // example, expects "refused" when read and "held back" when not, while the TCP
                    // login expects "held back" both times.
                    QTest::addRow("%s %s, %s, %s", f.editor, f.field, readFirst ? "read" : "not read",
                                  typed.size() == 1 ? "1 key" : "2 keys")
                        << f.editor << f.field << f.attr << f.named << readFirst << typed
                        << (readFirst && f.validatedOnceRead ? "refused" : "held back");
                }
            }
        }
        // A list not read has no cells to type into.
        for (const QString& typed : typedTexts) {
            // Cells count from 0 but the message counts from 1, so "cell 1" is reported as number
            // 2.
            QTest::addRow("modem white list visible-string cell, read, %s", typed.size() == 1 ? "1 key" : "2 keys")
                << "modem" << "cell 1" << 20 << "SMS phone white list, number 2" << true << typed << "held back";
        }
        QTest::newRow("modem white list utf8-string cell, read") << "modem" << "cell 0" << 20 << QString() << true
                                                                 << QStringLiteral("\u044E") << "sent";
    }
    void typedTextTheTypeCannotCarryIsHeldBack()
    {
        QFETCH(QString, editor);
        QFETCH(QString, field);
        QFETCH(int, attr);
        QFETCH(QString, named);
        QFETCH(bool, readFirst);
        QFETCH(QString, typed);
        QFETCH(QString, outcome);

        m_meter = std::make_unique<EditorMeter>();
        EditorMeter& m = *m_meter;
        QVERIFY(m.isValid());
        const bool ipv4 = editor == QLatin1String("ipv4");
        const bool modem = editor == QLatin1String("modem");
        const DLMS::Obis name = ipv4 ? textIpv4Name : modem ? textModemName : textGsmName;
        if (ipv4) {
            SimObjects::addIPv4Setup(m.server(), name);
        } else if (modem) {
            SimObjects::addModemSetup(m.server(), name);
            // Replaces the list before the page connects and reads, so that the cells shown are
            // these two.
            m.server().setValue(name, 20, textWhiteList());
        } else {
            SimObjects::addExtendedGsmSettings(m.server(), name);
        }
        QVERIFY(m.connect());
        IDlmsBaseObject* object = nullptr;
        const std::unique_ptr<AwesomeTab> page(ipv4    ? opened<EditorQuarnIPv4Setup>(m, name, &object)
                                               : modem ? opened<EditorQuarnModemSetup>(m, name, &object)
                                                       : opened<EditorExtendedGSMSettings>(m, name, &object));
        const int gets = ipv4 ? 11 : modem ? 22 : 7;
        // Keyboard focus exists only in an active window, and the focus waits below would time out
        // without it.
        page->show();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        if (readFirst)
            QVERIFY(readAll(m, name, page.get(), object, gets));
        // Taken from the meter before any typing, to prove later that a held-back entry left the
        // value alone.
        const DLMS::Variant stored = m.server().value(name, quint8(attr));

        // Typed key by key after what the field shows.
        QWidget* typedInto = nullptr;
        QString shown;
        const bool cell = field.startsWith(QLatin1String("cell "));
        int row = -1;
        if (cell) {
            auto* list = MakerModemTest::field<QListWidget>(page.get(), "listWidgetSmsPhoneWhiteList");
            // Drops the five characters of "cell ", so "cell 1" gives row 1. The count is checked
            // next because item() returns null for a row that does not exist.
            row = field.mid(5).toInt();
            QVERIFY(list->count() > row);
            shown = list->item(row)->text();
            const QPoint at = list->visualItemRect(list->item(row)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
            // The double click opens an editor inside the viewport, which is found by its focus.
            // isAncestorOf() is false for the viewport itself, so the wait cannot end before that
            // editor has the focus.
            QVERIFY(editorWait([&] {
                QWidget* focus = QApplication::focusWidget();
                return focus && list->viewport()->isAncestorOf(focus);
            }));
            typedInto = QApplication::focusWidget();
        } else {
            auto* edit = page->findChild<QLineEdit*>(field);
            QVERIFY(edit);
            QCOMPARE(EditedFields::showsNotRead(edit), !readFirst);
            shown = edit->text();
            edit->setFocus(Qt::MouseFocusReason);
            QVERIFY(editorWait([edit] { return edit->hasFocus(); }));
            typedInto = edit;
        }
        // End drops any selection and moves the cursor behind the text; otherwise the keys could
        // replace what is shown instead of following it.
        QTest::keyClick(typedInto, Qt::Key_End);
        TypedEntry::typeKeys(typedInto, typed);
        // Text to be held back must still be visible in the field at this point; only a refused
        // entry leaves the field as it was.
        if (auto* line = qobject_cast<QLineEdit*>(typedInto))
            QCOMPARE(line->text(), outcome == QLatin1String("refused") ? shown : shown + typed);

        // Write clicked with the mouse: its press ends the entry.
        m.server().clearLog();
        // The log is cleared and the spy created only now, so that neither holds anything from the
        // connection, the read or the typing.
        QSignalSpy lines(page.get(), &AwesomeTab::statusMessage);
        auto* write = button(page.get(), "pushButtonWrite");
        // Losing the focus closes a cell's editor, which may then be deleted, so typedInto is
        // passed only for a line edit that belongs to the page.
        QVERIFY(cell ? TypedEntry::clickTakingFocus(write) : TypedEntry::clickTakingFocus(write, typedInto));
        QVERIFY(editorWait([&] { return !lines.isEmpty() && object->isReady(); }));
        const QString line = lines.last().first().toString();
        if (outcome == QLatin1String("sent")) {
            // The white list goes as one attribute, so a single changed cell sends every element:
            // the first becomes "+79001112233ю", still a utf8-string, and the second stays a
            // visible-string.
            QVector<DLMS::Variant> sent = textWhiteList().elements();
            sent[row] = DLMS::Variant::utf8(shown + typed);
            QCOMPARE(m.log(name), QStringList{setLine(quint8(attr), DLMS::Variant(sent))});
            QCOMPARE(EditorMeter::text(m.server().value(name, quint8(attr))), EditorMeter::text(DLMS::Variant(sent)));
            return;
        }
        // An empty log shows that no request at all went out for the object, not merely that the
        // meter kept its value.
        QCOMPARE(m.log(name), QStringList());
        QCOMPARE(m.server().value(name, quint8(attr)), stored);
        // After a refusal the field still shows what was read, so Write finds no change to report.
        // A held-back entry is a change, and its line must name the field, as in "TCP login: not
        // sent".
        if (outcome == QLatin1String("refused"))
            QVERIFY2(line.contains(QStringLiteral("no value was changed")), qPrintable(line));
        else
            QVERIFY2(line.contains(named + QStringLiteral(": not sent, as it must hold printable ASCII characters only.")),
                     qPrintable(line));
        QVERIFY2(!line.contains(QStringLiteral("written to the meter")), qPrintable(line));
    }
};

KALVIO_TEST(TextBeyondItsTypeTest)
#include "tst_TextBeyondItsTypeTest.moc"
