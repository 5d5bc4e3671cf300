/*
 * Runs one data-driven test over modem, IPv4, extended GSM and GPRS pages against a simulated
 * meter. A row plants a typed value in one attribute, lets the page read it, enters a new value in
 * one field and presses Write. It then compares the meter's request log and stored value with what
 * the row expects. Rows with a null expected value take a separate path, where the page must send
 * nothing and give its reason in a status line. The order matters: the value is planted before the
 * connection, and the log is cleared before each click so that a wait sees that click's traffic
 * alone.
 */
#include "DlmsExtendedGSMSettings.h"
#include "DlmsGPRSModemSetup.h"
#include "DlmsQuarnIPv4Setup.h"
#include "DlmsQuarnModemSetup.h"
#include "EditorExtendedGSMSettings.h"
#include "EditorGPRSModem.h"
#include "EditorQuarnIPv4Setup.h"
#include "EditorQuarnModemSetup.h"
#include "MakerModemTestSupport.h"
#include "SimModemObjects.h"
#include "SimPortObjects.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

using namespace MakerModemTest;

namespace {

const DLMS::Obis typesModem(QStringLiteral("0.0.128.10.0.255"));
const DLMS::Obis typesIpv4(QStringLiteral("0.0.128.10.1.255"));
const DLMS::Obis typesGsm(QStringLiteral("0.0.128.10.2.255"));
const DLMS::Obis typesGprs(QStringLiteral("0.0.25.4.0.255"));

// Chooses the simulated object, the page class and the button names of a row, so the switches in
// the test body need a case for each value added here.
enum class ModemEditor { Modem, IPv4, ExtendedGsm, Gprs };

} // namespace

// QtTest carries column values as QVariant, so the enum has to be a metatype before addColumn and
// QFETCH can use it.
Q_DECLARE_METATYPE(ModemEditor)

// A value the engineer edits in a modem editor goes back in the type the
// meter sent it in, not in the one the editor would build; the simulated
// meter refuses a SET of another type, as the meter does.
class ModemEditorTypesTest : public QObject
{
    Q_OBJECT

private slots:
    void editedValueKeepsTheTypeRead_data()
    {
        QTest::addColumn<ModemEditor>("editor");
        QTest::addColumn<int>("attr");
        QTest::addColumn<DLMS::Variant>("stored");
        QTest::addColumn<QString>("field");
        // A QVariant, so that one column can hold numbers for the spin and combo boxes and text
        // for the PIN line.
        QTest::addColumn<QVariant>("input");
        // A null Variant here means that nothing may be sent; the test body branches on it, and
        // the reason column is then compared too.
        QTest::addColumn<DLMS::Variant>("written");
        // Where nothing goes: the end of the line that says why.
        QTest::addColumn<QString>("reason");
        // The width is what counts here: 4000 would fit 16 bits as well, but the port was read as
        // a quint32 and has to return as one.
        QTest::newRow("modem port, double-long-unsigned")
            << ModemEditor::Modem << 4 << DLMS::Variant(quint32(4059)) << "spinBoxPort" << QVariant(4000)
            << DLMS::Variant(quint32(4000)) << QString();
        QTest::newRow("modem ping time-out, long-unsigned")
            << ModemEditor::Modem << 8 << DLMS::Variant(quint16(10)) << "spinBoxPingMessageTimeout" << QVariant(30)
            << DLMS::Variant(quint16(30)) << QString();
        QTest::newRow("IPv4 ping time-out, long-unsigned")
            << ModemEditor::IPv4 << 10 << DLMS::Variant(quint16(10)) << "spinBoxPingRequestTimeout" << QVariant(30)
            << DLMS::Variant(quint16(30)) << QString();
        QTest::newRow("extended GSM switch time-out, double-long-unsigned")
            << ModemEditor::ExtendedGsm << 6 << DLMS::Variant(quint32(300)) << "spinBoxSwitchTimeout" << QVariant(120)
            << DLMS::Variant(quint32(120)) << QString();
        QTest::newRow("extended GSM preferred SIM, long-unsigned")
            << ModemEditor::ExtendedGsm << 5 << DLMS::Variant(quint16(1)) << "spinBoxPrefferedSIM" << QVariant(2)
            << DLMS::Variant(quint16(2)) << QString();
        // An enum of the class that this meter sends as an unsigned.
        QTest::newRow("modem mode, unsigned")
            << ModemEditor::Modem << 2 << DLMS::Variant(quint8(0)) << "comboBoxMode" << QVariant(1)
            << DLMS::Variant(quint8(1)) << QString();
        QTest::newRow("extended GSM network type, unsigned")
            << ModemEditor::ExtendedGsm << 4 << DLMS::Variant(quint8(0)) << "comboBoxPrefferedNetworkType"
            << QVariant(1) << DLMS::Variant(quint8(1)) << QString();
        QTest::newRow("GPRS PIN code, double-long-unsigned")
            << ModemEditor::Gprs << 3 << DLMS::Variant(quint32(1234)) << "pinCodeLine" << QVariant("42")
            << DLMS::Variant(quint32(42)) << QString();
        // A number the type read cannot hold is not cut to it: nothing goes,
        // and the line says why by name, not that the connection failed.
        QTest::newRow("modem port, unsigned, 300")
            << ModemEditor::Modem << 4 << DLMS::Variant(quint8(80)) << "spinBoxPort" << QVariant(300) << DLMS::Variant()
            << QStringLiteral("TCP port of the server: not sent, as it must hold a number from 0 to 255.");
        // Counterpart of the row with 300: the type is again a quint8, but 200 lies within 0 to
        // 255, so the value is written instead of held back.
        QTest::newRow("modem port, unsigned, 200")
            << ModemEditor::Modem << 4 << DLMS::Variant(quint8(80)) << "spinBoxPort" << QVariant(200)
            << DLMS::Variant(quint8(200)) << QString();
        QTest::newRow("GPRS PIN code, unsigned, 300")
            << ModemEditor::Gprs << 3 << DLMS::Variant(quint8(12)) << "pinCodeLine" << QVariant("300") << DLMS::Variant()
            << QStringLiteral("PinCode: not sent, as it must hold a number from 0 to 255.");
        // The sign matters as well as the width: 200 would fit an unsigned byte, but the value
        // read is a qint8, which ends at 127, so the entry is held back.
        QTest::newRow("IPv4 ping time-out, integer, 200")
            << ModemEditor::IPv4 << 10 << DLMS::Variant(qint8(10)) << "spinBoxPingRequestTimeout" << QVariant(200)
            << DLMS::Variant() << QStringLiteral("Ping request timeout, minutes: not sent, as it must hold a number from -128 to 127.");
        QTest::newRow("extended GSM break time-out, integer, 200")
            << ModemEditor::ExtendedGsm << 8 << DLMS::Variant(qint8(60)) << "spinBoxBreakTimeout" << QVariant(200)
            << DLMS::Variant() << QStringLiteral("Connection break timeout: not sent, as it must hold a number from -128 to 127.");
    }
    void editedValueKeepsTheTypeRead()
    {
        QFETCH(ModemEditor, editor);
        QFETCH(int, attr);
        QFETCH(DLMS::Variant, stored);
        QFETCH(QString, field);
        QFETCH(QVariant, input);
        QFETCH(DLMS::Variant, written);
        QFETCH(QString, reason);
        EditorMeter m;
        QVERIFY(m.isValid());
        const DLMS::Obis name = editor == ModemEditor::Modem ? typesModem
                                : editor == ModemEditor::IPv4 ? typesIpv4
                                : editor == ModemEditor::ExtendedGsm ? typesGsm
                                                                     : typesGprs;
        switch (editor) {
        case ModemEditor::Modem:
            SimObjects::addModemSetup(m.server(), name);
            break;
        case ModemEditor::IPv4:
            SimObjects::addIPv4Setup(m.server(), name);
            break;
        case ModemEditor::ExtendedGsm:
            SimObjects::addExtendedGsmSettings(m.server(), name);
            break;
        case ModemEditor::Gprs:
            SimObjects::addGprsModemSetup(m.server(), name);
            // The GPRS branch asks for the type check on attribute 3, the PIN code, itself; the
            // rows of this editor depend on it to have a SET of another type refused.
            m.server().setStrictType(name, 3);
            break;
        }
        // Replaces the value the helper above gave the attribute, so it has to follow the switch.
        // It also comes before the connection and the read, because the page must meet the row's
        // type the first time it reads.
        m.server().setValue(name, quint8(attr), stored);
        QVERIFY(m.connect());

        // Declared after the meter, so it is destroyed first: the page works on the meter's core
        // and must not outlive it.
        std::unique_ptr<AwesomeTab> page;
        IDlmsBaseObject* object = nullptr;
        const char* read = "pushButtonRead";
        const char* write = "pushButtonWrite";
        // Each case keeps the concrete pointer just long enough to call object() on it, then hands
        // ownership to the page pointer, which knows the editor as an AwesomeTab.
        switch (editor) {
        case ModemEditor::Modem: {
            auto* e = new EditorQuarnModemSetup(m.core(), name);
            object = e->object();
            page.reset(e);
            break;
        }
        case ModemEditor::IPv4: {
            auto* e = new EditorQuarnIPv4Setup(m.core(), name);
            object = e->object();
            page.reset(e);
            break;
        }
        case ModemEditor::ExtendedGsm: {
            auto* e = new EditorExtendedGSMSettings(m.core(), name);
            object = e->object();
            page.reset(e);
            break;
        }
        case ModemEditor::Gprs: {
            auto* e = new EditorGPRSModem(m.core(), name);
            object = e->object();
            page.reset(e);
            // The GPRS page names its buttons differently from the defaults set above; a wrong
            // name would leave the click without a button.
            read = "readButton";
            write = "writeButton";
            break;
        }
        }
        // Drops the traffic of the connection, so the GET awaited below can only come from the
        // Read button.
        m.server().clearLog();
        button(page.get(), read)->click();
        // Waiting for the GET first proves that the read has begun; the idle check after it could
        // otherwise pass before the click had any effect. For attribute 10 the awaited entry is
        // "GET 10".
        QVERIFY(editorWait([&] { return m.log(name, true).contains(QStringLiteral("GET %1").arg(attr)); }));
        QVERIFY(settled(page.get(), object));
        // The entry is made after the read has settled, since the page needs the meter's value to
        // know the type to keep, and a late answer could overwrite the input.
        enter(page->findChild<QWidget*>(field), input);
        // Cleared again so that the log compared below starts at the Write click.
        m.server().clearLog();
        // Rows whose number does not fit the type read, such as 300 for a quint8, end in this
        // branch and return from it.
        if (written.isNull()) {
            // Held back before anything is queued; the meter keeps its value.
            QSignalSpy lines(page.get(), &AwesomeTab::statusMessage);
            button(page.get(), write)->click();
            // The spy is set up before the click, so a line emitted during the click itself is
            // counted too.
            QTRY_COMPARE(lines.count(), 1);
            const QString line = lines.first().first().toString();
            // Just the end is compared; on a mismatch the whole line is printed.
            QVERIFY2(line.endsWith(reason), qPrintable(line));
            QVERIFY(settled(page.get(), object));
            QVERIFY(m.boxes.seen().isEmpty());
            QCOMPARE(m.log(name), QStringList());
            QCOMPARE(EditorMeter::text(m.server().value(name, quint8(attr))), EditorMeter::text(stored));
            return;
        }
        button(page.get(), write)->click();
        // The page may still look idle right after the click, so a logged request is awaited
        // before the page is asked whether it has settled.
        QVERIFY(editorWait([&] { return !m.log(name).isEmpty(); }));
        QVERIFY(settled(page.get(), object));
        // The whole list is compared, so a second SET, or one for another attribute, fails the row
        // as surely as a wrong value does.
        QCOMPARE(m.log(name), QStringList{setLine(quint8(attr), written)});
        QCOMPARE(EditorMeter::text(m.server().value(name, quint8(attr))), EditorMeter::text(written));
        QCOMPARE(m.boxes.unexpected(), 0);
    }
};

KALVIO_TEST(ModemEditorTypesTest)
#include "tst_ModemEditorTypesTest.moc"
