/*
 * Drives four DLMS editor widgets, and two more for one check, through their real buttons against
 * a simulated meter running in the test process. A test sets values, access rights or refusals on
 * the simulated server, connects, builds an editor and presses Read or Write. It then compares two
 * sides: what the widgets show, and what the server logged or now stores. The fixture's meter is
 * made anew before each test and dropped after it, so settings do not carry over. Server settings
 * come before the read they are meant to affect, and the log is cleared before a step whose
 * requests are counted.
 */
#include "DlmsAppCore.h"
#include "DlmsGPRSModemSetup.h"
#include "DlmsGSMDiagnostic.h"
#include "DlmsHDLCSetup.h"
#include "DlmsLocalPortSetup.h"
#include "EditedFields.h"
#include "EditorGPRSModem.h"
#include "VisibleTexts.h"
#include "EditorGSMDiagnostic.h"
#include "EditorHDLCSetup.h"
#include "EditorLocalPortSetup.h"
#include "EditedFields.h"
#include "EditorMeter.h"
#include "EditorQuarnIPv4Setup.h"
#include "EditorQuarnModemSetup.h"
#include "RoundTripMeter.h"
#include "SimDefaultMeter.h"
#include "SimPortObjects.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTranslator>
#include <QtTest>

#include <memory>

namespace {

// The objects init() puts on the simulated meter. The same names key the server's log, its values
// and its access rights, so a test that uses one for an editor must use the same one for its
// checks.
const DLMS::Obis hdlcName(QStringLiteral("0.0.22.0.0.255"));
const DLMS::Obis localPortName(QStringLiteral("0.0.20.0.0.255"));
const DLMS::Obis gsmName(QStringLiteral("0.0.25.6.0.255"));
const DLMS::Obis gprsName(QStringLiteral("0.0.25.4.0.255"));

// Finds a descendant by object name and type; a name that exists with another type gives null too.
// Most callers use the result at once without a check, so the warning is what tells a renamed
// widget from any other crash.
template <class T>
T* child(QWidget& editor, const char* name)
{
    T* found = editor.findChild<T*>(QString::fromLatin1(name));
    if (!found)
        qWarning("no child %s", name);
    return found;
}

// The second argument makes the variant an enum and not a plain unsigned number. It shows in the
// log: a written speed goes out with tag 16 (hex), the DLMS tag for enum, as in "SET 2 16 09".
DLMS::Variant enumValue(quint8 value)
{
    return DLMS::Variant(value, true);
}

// Builds the four-element cell info for attribute 6 of the GSM diagnostic. The elements carry no
// names, so their order is the contract: cell, location, signal quality, bit error rate.
DLMS::Variant cellInfo(quint16 cell, quint16 location, quint8 quality, quint8 ber)
{
    return DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(cell), DLMS::Variant(location), DLMS::Variant(quality),
                                                DLMS::Variant(ber)},
                         true);
}

} // namespace

// The HDLC setup, local port setup, GSM diagnostic and GPRS modem editors end
// to end against the simulated meter.
class CommunicationSetupEditorsTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<EditorMeter> m_meter;
    // Valid between init() and cleanup() only, as it dereferences the pointer those two set and
    // reset.
    EditorMeter& m() { return *m_meter; }

    // Read pressed, and every GET of it answered.
    bool read(AwesomeTab& editor, IDlmsBaseObject* object, const DLMS::Obis& name, int gets, const char* button)
    {
        // Cleared before the click, so the GETs counted below belong to this read alone. A caller
        // that wants to look at earlier requests must do so before calling read().
        m().server().clearLog();
        child<QPushButton>(editor, button)->click();
        // Two waits, as the answers arrive before the page is usable again: first the expected
        // number of GETs with the object idle, then the editor enabled. A refused GET counts too,
        // since the log holds requests. log(name, true) lists the GETs; log(name) leaves them out,
        // which lets tests count writes straight after a read.
        return editorWait([&] { return m().log(name, true).size() >= gets && object->isReady(); })
            && editorWait([&] { return editor.isEnabled(); }, 2000);
    }

private slots:
    // A choice no item has shows not read and names the value held, never
    // an empty box that looks like one not read.
    void choiceNoItemHasNamesItsValue_data()
    {
        // "editor" picks both the object and the page class in the test body; "field" is the
        // object name of the combo box to look at.
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("field");
        QTest::newRow("HDLC speed") << "hdlc" << "comboBox";
        QTest::newRow("local port response time") << "local port" << "comboBoxResponseTime";
        QTest::newRow("modem mode") << "modem" << "comboBoxMode";
        QTest::newRow("IPv4 mode") << "ipv4" << "comboBoxMode";
    }
    void choiceNoItemHasNamesItsValue()
    {
        QFETCH(QString, editor);
        QFETCH(QString, field);
        using namespace SimDefaultMeter;
        // This test talks to its own meter with the default object set, since the modem and IPv4
        // objects are not among those init() adds to the fixture's meter.
        RoundTripMeter rt(QStringLiteral("2.0.0"), QString());
        SimDefaultMeter::addObjects(rt.server());
        // The last branch takes whatever is not matched above it, here "ipv4". A new row needs its
        // own branch both here and where the page is built.
        const DLMS::Obis name = editor == "hdlc" ? hdlcSetup
            : editor == "local port"             ? localPortSetup
            : editor == "modem"                  ? modemSetup
                                                 : ipv4Setup;
        // The local port's response time is attribute 5; the other three choices are attribute 2
        // of their objects.
        const quint8 attr = editor == "local port" ? 5 : 2;
        // 200 lies beyond the entries of all four lists, and its digits are easy to look for in
        // the tool tip.
        rt.server().setValue(name, attr, enumValue(200));
        QVERIFY(rt.connect());
        std::unique_ptr<AwesomeTab> page;
        if (editor == "hdlc")
            page.reset(new EditorHDLCSetup(rt.core(), name));
        else if (editor == "local port")
            page.reset(new EditorLocalPortSetup(rt.core(), name));
        else if (editor == "modem")
            page.reset(new EditorQuarnModemSetup(rt.core(), name));
        else
            page.reset(new EditorQuarnIPv4Setup(rt.core(), name));
        page->show();
        // The page must come to rest after being shown before Read is pressed, or the press could
        // meet a page still busy with its own start.
        QVERIFY(rt.settle(*page));
        QVERIFY(rt.press(*page, QStringLiteral("pushButtonRead")));
        auto* combo = child<QComboBox>(*page, qPrintable(field));
        QCOMPARE(combo->currentIndex(), -1);
        // An index of -1 alone would look the same as a field not read. The field must also be
        // marked as holding a value it cannot show, and the tool tip must name that value.
        QVERIFY(EditedFields::holdsUnshown(combo));
        QVERIFY2(combo->toolTip().contains(QLatin1String("200")), qPrintable(combo->toolTip()));
    }

    // Qt Test runs this before each test function and each data row, so every row starts from a
    // fresh meter. The objects are added but no connection is made: tests change values and access
    // rights first and then connect themselves.
    void init()
    {
        m_meter.reset(new EditorMeter);
        QVERIFY(m().isValid());
        SimObjects::addHdlcSetup(m().server(), hdlcName);
        SimObjects::addLocalPortSetup(m().server(), localPortName);
        SimObjects::addGsmDiagnostic(m().server(), gsmName);
        SimObjects::addGprsModemSetup(m().server(), gprsName);
    }
    // Runs after the test function has returned, so the editors, which are locals there, are
    // already gone when the meter and the core they point to are destroyed.
    void cleanup() { m_meter.reset(); }

    // Follows one editor through its states: nothing read, read, speed written, a speed outside
    // the list, and a new connection. Each stage starts from what the one before left on the
    // meter.
    void hdlcReadsAndWritesTheSpeedOnly()
    {
        QVERIFY(m().connect());
        EditorHDLCSetup editor(m().core(), hdlcName);
        QVERIFY(editor.windowTitle().startsWith(QStringLiteral("HDLC Setup - ")));
        auto* speed = child<QComboBox>(editor, "comboBox");
        auto* write = child<QPushButton>(editor, "pushButtonWrite");
        // Nothing read, nothing chosen: no speed to send, not even the first entry.
        QCOMPARE(speed->currentIndex(), -1);
        // Checks every spin box in the editor, so one added later is covered without a change
        // here. A spin box always holds some number, which is why "not read" needs a check of its
        // own instead of a comparison with 0.
        for (const QSpinBox* box : editor.findChildren<QSpinBox*>())
            QVERIFY2(showsNotRead(box), qPrintable(box->objectName()));
        QVERIFY(!write->isEnabled());

        // Eight GETs: attributes 2 to 9, one request each.
        QVERIFY(read(editor, editor.object(), hdlcName, 8, "pushButtonRead"));
        // The order is part of the check: the speed, then 7, 8 and 9, then 3 to 6. A change in the
        // order the editor asks in fails here even if the values shown are the same.
        QCOMPARE(m().log(hdlcName, true),
                 (QStringList{"GET 2", "GET 7", "GET 8", "GET 9", "GET 3", "GET 4", "GET 5", "GET 6"}));
        QCOMPARE(speed->currentText(), QStringLiteral("9 600 baud"));
        QCOMPARE(child<QSpinBox>(editor, "spinBoxInterOctetTimeout")->value(), 25);
        QCOMPARE(child<QSpinBox>(editor, "spinBoxInactivityTimeout")->value(), 120);
        QCOMPARE(child<QSpinBox>(editor, "spinBoxTransmitMaxLengthInfo")->value(), 128);
        QCOMPARE(child<QSpinBox>(editor, "spinBoxReceiveWindowSize")->value(), 1);
        QCOMPARE(child<QLineEdit>(editor, "lineEditDeviceAddress")->text(), QStringLiteral("17"));
        // Write becomes available once a speed has been read, even though it has not been changed
        // yet.
        QVERIFY(write->isEnabled());

        m().server().clearLog();
        // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the
        // user. The test emits it by hand so the editor takes the change as an edit.
        speed->setCurrentIndex(9);
        emit speed->activated(9);
        write->click();
        QVERIFY(editorWait([&] { return !m().log(hdlcName).isEmpty() && editor.object()->isReady(); }));
        // Attribute 2, enum tag 16 (hex), value 09: the index in the list is the value sent. The
        // log holds this one entry, so Write sends none of the other fields and is not followed by
        // a re-read.
        QCOMPARE(m().log(hdlcName, true), QStringList{"SET 2 16 09"});

        // A speed beyond the list shows no entry and leaves nothing to write.
        m().server().setValue(hdlcName, 2, enumValue(12));
        m().server().setValue(hdlcName, 9, DLMS::Variant(quint16(65535)));
        QVERIFY(read(editor, editor.object(), hdlcName, 8, "pushButtonRead"));
        QCOMPARE(speed->currentIndex(), -1);
        QCOMPARE(child<QLineEdit>(editor, "lineEditDeviceAddress")->text(), QStringLiteral("65535"));
        QVERIFY(!write->isEnabled());
        m().server().clearLog();
        // click() does nothing on a disabled button, so this also guards against a write started
        // by any other route.
        write->click();
        // There is no event to wait for when nothing should happen, so the test gives a stray
        // request 100 ms to reach the log before checking that it is empty.
        QTest::qWait(100);
        QVERIFY(m().log(hdlcName).isEmpty());

        // A new connection shows nothing of the last one and writes nothing.
        QVERIFY(read(editor, editor.object(), hdlcName, 8, "pushButtonRead"));
        // Leaves a chosen but unwritten speed in the editor, so the reconnect has an edit to drop
        // and not just a value read.
        speed->setCurrentIndex(3);
        emit speed->activated(3);
        QVERIFY(m().reconnect());
        QVERIFY(editorWait([&] { return editor.isEnabled(); }));
        QCOMPARE(speed->currentIndex(), -1);
        QVERIFY(!write->isEnabled());
        for (const QSpinBox* box : editor.findChildren<QSpinBox*>())
            QVERIFY2(showsNotRead(box), qPrintable(box->objectName()));
        QVERIFY(child<QLineEdit>(editor, "lineEditDeviceAddress")->text().isEmpty());
    }

    // Access the collection gives: the speed read-only hides Write, an
    // unreadable address is not asked for and keeps its text.
    void hdlcPartialAccess()
    {
        // Set before connecting, so the rights are already in place when the client learns what
        // the meter allows and the editor is built from that.
        m().server().setAccess(hdlcName, 2, SimDlmsServer::ReadOnly);
        m().server().setAccess(hdlcName, 9, SimDlmsServer::NoAccess);
        QVERIFY(m().connect());
        QTranslator russian;
        QVERIFY(russian.load(QStringLiteral(":translator/QtLanguage_ru")));
        // The translator is installed only while the editor is constructed. The entry checked
        // after its removal is still Russian, which shows that the list texts are made in the
        // constructor.
        QCoreApplication::installTranslator(&russian);
        EditorHDLCSetup editor(m().core(), hdlcName);
        QCoreApplication::removeTranslator(&russian);
        QCOMPARE(child<QComboBox>(editor, "comboBox")->itemText(9), QStringLiteral("115 200 бод"));
        QVERIFY(!child<QComboBox>(editor, "comboBox")->isEnabled());
        QVERIFY(child<QPushButton>(editor, "pushButtonWrite")->isHidden());
        // Seven GETs and not eight, as attribute 9 is left out. Waiting for eight here would run
        // into the timeout.
        QVERIFY(read(editor, editor.object(), hdlcName, 7, "pushButtonRead"));
        QVERIFY(!m().log(hdlcName, true).contains(QStringLiteral("GET 9")));
        // A read-only speed is still read and shown: index 5 is the meter's 9 600 baud, though the
        // box is disabled.
        QCOMPARE(child<QComboBox>(editor, "comboBox")->currentIndex(), 5);
        QVERIFY(child<QLineEdit>(editor, "lineEditDeviceAddress")->text().isEmpty());
    }

    // Each row puts one value into one attribute and names the box that shows it. Rows with empty
    // texts are values past the end of the list, such as 3 for the mode or 10 for the baud rate.
    void localPortValueNames_data()
    {
        QTest::addColumn<quint8>("attribute");
        QTest::addColumn<quint8>("value");
        QTest::addColumn<QString>("combo");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("russian");
        QTest::newRow("mode 1") << quint8(2) << quint8(1) << "comboBoxDefaultMode"
                                << "DLMS/COSEM Architecture and Protocols, the \"Green Book\""
                                << "Архитектура и протоколы DLMS/COSEM, «Зелёная книга»";
        QTest::newRow("mode 0") << quint8(2) << quint8(0) << "comboBoxDefaultMode"
                                << QString::fromUtf8("Electricity metering – Data exchange for meter reading,tariff "
                                                     "and load control")
                                << "Учёт электроэнергии – обмен данными для считывания, тарификации и управления нагрузкой";
        QTest::newRow("mode beyond") << quint8(2) << quint8(3) << "comboBoxDefaultMode" << "" << "";
        // Both baud lists count the same way: value 5 is 9 600 baud and value 6 is 19 200 baud.
        QTest::newRow("default baud") << quint8(3) << quint8(6) << "comboBoxDefaultBaud" << "19 200 baud"
                                      << "19 200 бод";
        QTest::newRow("proposed baud") << quint8(4) << quint8(5) << "comboBoxBaudRate" << "9 600 baud" << "9 600 бод";
        QTest::newRow("baud beyond") << quint8(4) << quint8(10) << "comboBoxBaudRate" << "" << "";
        QTest::newRow("response 200") << quint8(5) << quint8(1) << "comboBoxResponseTime" << "200 ms" << "200 мс";
        QTest::newRow("response beyond") << quint8(5) << quint8(2) << "comboBoxResponseTime" << "" << "";
    }

    // Each list's index is the value, in either language; beyond a list
    // nothing is current.
    void localPortValueNames()
    {
        QFETCH(quint8, attribute);
        QFETCH(quint8, value);
        QFETCH(QString, combo);
        QFETCH(QString, english);
        QFETCH(QString, russian);
        m().server().setValue(localPortName, attribute, enumValue(value));
        QVERIFY(m().connect());
        // Runs the row twice on one connection, with a new editor each time, because the texts
        // depend on the translator installed when the editor is made.
        for (const bool translated : {false, true}) {
            // Declared inside the loop, before the editor, so it outlives the editor. If a check
            // fails and returns early, its destructor takes it out of the application, and later
            // tests do not run in Russian.
            QTranslator translator;
            if (translated) {
                QVERIFY(translator.load(QStringLiteral(":translator/QtLanguage_ru")));
                QCoreApplication::installTranslator(&translator);
            }
            EditorLocalPortSetup editor(m().core(), localPortName);
            QVERIFY(read(editor, editor.object(), localPortName, 8, "pushButtonRead"));
            auto* box = child<QComboBox>(editor, combo.toLatin1().constData());
            QCOMPARE(box->currentText(), translated ? russian : english);
            // An empty expected text marks a row beyond the list, where the index must be -1.
            // Otherwise the index equals the raw value, so an entry inserted or moved in a list
            // breaks this even if its text is right.
            QCOMPARE(box->currentIndex(), english.isEmpty() ? -1 : int(value));
            // The boxes only display: they stay disabled after a successful read too.
            QVERIFY(!box->isEnabled());
            // Also reached in the untranslated pass, where nothing was installed; Qt then just
            // returns false.
            QCoreApplication::removeTranslator(&translator);
        }
    }

    // The port's passwords are masked, shown only while "Show" is checked,
    // and masked again, with every field emptied, at the next connection.
    void localPortPasswordsMaskedAndClearedOnReconnect()
    {
        QVERIFY(m().connect());
        EditorLocalPortSetup editor(m().core(), localPortName);
        QVERIFY(read(editor, editor.object(), localPortName, 8, "pushButtonRead"));
        auto* p1 = child<QLineEdit>(editor, "lineEditPass1");
        QCOMPARE(p1->text(), QString::fromLatin1(SimObjects::localPortP1));
        QCOMPARE(child<QLineEdit>(editor, "lineEditDeviceAddr")->text(), QStringLiteral("12345678"));
        // All three passwords must be masked, while the device address beside them stays readable.
        for (const char* name : {"lineEditPass1", "lineEditPass2", "lineEditPassW5"})
            QCOMPARE(child<QLineEdit>(editor, name)->echoMode(), QLineEdit::Password);
        QCOMPARE(child<QLineEdit>(editor, "lineEditDeviceAddr")->echoMode(), QLineEdit::Normal);
        auto* show = child<QCheckBox>(editor, "lineEditPass1Show");
        // Left checked on purpose, so that the reconnect below has a shown password to mask again.
        show->setChecked(true);
        QCOMPARE(p1->echoMode(), QLineEdit::Normal);

        // A lost link leaves what was read, read-only; a new one clears it.
        QVERIFY(m().disconnect());
        // Disconnect and connect are separate steps here, not one reconnect(), so the state in
        // between can be checked: the page is disabled but its text is still there.
        QVERIFY(editorWait([&] { return !editor.isEnabled(); }));
        QCOMPARE(p1->text(), QString::fromLatin1(SimObjects::localPortP1));
        QVERIFY(m().connect());
        QVERIFY(editorWait([&] { return editor.isEnabled(); }));
        QVERIFY(p1->text().isEmpty());
        QVERIFY(child<QLineEdit>(editor, "lineEditDeviceAddr")->text().isEmpty());
        QCOMPARE(child<QComboBox>(editor, "comboBoxDefaultMode")->currentIndex(), -1);
        // The box and the echo mode are checked separately, as an unticked box beside a password
        // in plain text would be the worst mismatch.
        QVERIFY(!show->isChecked());
        QCOMPARE(p1->echoMode(), QLineEdit::Password);
    }

    // The rows sit on the edges. Quality 0 and 31 are the ends of the known range (2*0 - 113 =
    // -113, 2*31 - 113 = -51) and 32 is the first value past it. An error rate of 7 is the last
    // shown as a number; 8, 99 and 255 give the text for unknown.
    void gsmSignalAndErrorTexts_data()
    {
        QTest::addColumn<quint8>("quality");
        QTest::addColumn<quint8>("ber");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("berText");
        const QString unknown = QStringLiteral("Not known or not detectable");
        QTest::newRow("0") << quint8(0) << quint8(7) << "(-113 dBm)" << "7";
        QTest::newRow("1") << quint8(1) << quint8(0) << "(-111 dBm)" << "0";
        QTest::newRow("31") << quint8(31) << quint8(8) << "(-51 dBm)" << unknown;
        QTest::newRow("32") << quint8(32) << quint8(99) << unknown << unknown;
        QTest::newRow("99") << quint8(99) << quint8(255) << unknown << unknown;
    }

    // The level is 2n - 113 dBm for 0 to 31; any other signal quality is not
    // known, never a level.
    void gsmSignalAndErrorTexts()
    {
        QFETCH(quint8, quality);
        QFETCH(quint8, ber);
        QFETCH(QString, level);
        QFETCH(QString, berText);
        // Cell 0 and location 65535 are edge values too: 0 must show as "0" and not as an empty
        // field, and 65535 shows as lower-case hex, "ffff".
        m().server().setValue(gsmName, 6, cellInfo(0, 65535, quality, ber));
        QVERIFY(m().connect());
        EditorGSMDiagnostic editor(m().core(), gsmName);
        QVERIFY(showsNotRead(child<QLabel>(editor, "labelSignalQualityCalculated")));
        // Six GETs: attributes 2 to 6 and 8.
        QVERIFY(read(editor, editor.object(), gsmName, 6, "pushButtonRead"));
        QCOMPARE(child<QLabel>(editor, "labelSignalQualityCalculated")->text(), level);
        QCOMPARE(child<QLineEdit>(editor, "lineEditBer")->text(), berText);
        QCOMPARE(child<QLineEdit>(editor, "lineEditCellID")->text(), QStringLiteral("0"));
        QCOMPARE(child<QLineEdit>(editor, "lineEditLocationID")->text(), QStringLiteral("ffff"));
    }

    // A capture time of fields not specified shows not read and names what
    // the meter sent.
    void captureTimeNotSpecifiedNamesItsValue()
    {
        // A COSEM date-time is 12 bytes, and FF marks a field as not specified. With every byte FF
        // there is no date to format, though the meter did answer.
        m().server().setValue(gsmName, 8, DLMS::Variant(QByteArray(12, char(0xFF))));
        QVERIFY(m().connect());
        EditorGSMDiagnostic editor(m().core(), DLMS::Obis());
        QVERIFY(read(editor, editor.object(), gsmName, 6, "pushButtonRead"));
        auto* time = child<QLineEdit>(editor, "lineEditCaptureTime");
        // Both must hold: the field looks not read, and it is marked as having received a value.
        // The second is what sets it apart from a field whose read was refused.
        QVERIFY(EditedFields::showsNotRead(time));
        QVERIFY(EditedFields::holdsUnshown(time));
    }

    // Checks the texts of a full read, then those of other status values, then that a new
    // connection empties them all.
    void gsmStatusesCellAndCaptureTime()
    {
        QVERIFY(m().connect());
        EditorGSMDiagnostic editor(m().core(), DLMS::Obis()); // the first class-47 object
        QVERIFY(read(editor, editor.object(), gsmName, 6, "pushButtonRead"));
        // Attribute 7 is not asked for, hence six requests and the jump from 6 to 8.
        QCOMPARE(m().log(gsmName, true), (QStringList{"GET 2", "GET 3", "GET 4", "GET 5", "GET 6", "GET 8"}));
        QCOMPARE(child<QLineEdit>(editor, "lineEditOperatorName")->text(), SimObjects::gsmOperator);
        QCOMPARE(child<QLineEdit>(editor, "lineEditStatus")->text(), QStringLiteral("Registered, home network"));
        QCOMPARE(child<QLineEdit>(editor, "lineEditCSAttachment")->text(), QStringLiteral("Inactive"));
        // A status with no name of its own falls back to "Status" and its number, so an unknown
        // value stays visible.
        QCOMPARE(child<QLineEdit>(editor, "lineEditPSStatus")->text(), QStringLiteral("Status 5"));
        QCOMPARE(child<QLineEdit>(editor, "lineEditCellID")->text(), QStringLiteral("1234"));
        QCOMPARE(child<QLineEdit>(editor, "lineEditLocationID")->text(), QStringLiteral("5678"));
        QCOMPARE(child<QLineEdit>(editor, "lineEditSignalQuality")->text(), QStringLiteral("23"));
        // Signal quality 23 gives 2*23 - 113 = -67.
        QCOMPARE(child<QLabel>(editor, "labelSignalQualityCalculated")->text(), QStringLiteral("(-67 dBm)"));
        QCOMPARE(child<QLineEdit>(editor, "lineEditCaptureTime")->text(), QStringLiteral("2026.12.13 11:45:00"));
        // Read-only attributes: enabled for copying, not editable.
        QVERIFY(child<QLineEdit>(editor, "lineEditCaptureTime")->isEnabled());
        QVERIFY(child<QLineEdit>(editor, "lineEditCaptureTime")->isReadOnly());

        // Moves each status to the other kind of text: 7 and 3 have no name for attributes 3 and
        // 4, while 2 for attribute 5 does, "EDGE". The number alone does not decide the text; each
        // attribute has its own list.
        m().server().setValue(gsmName, 3, enumValue(7));
        m().server().setValue(gsmName, 4, enumValue(3));
        m().server().setValue(gsmName, 5, enumValue(2));
        QVERIFY(read(editor, editor.object(), gsmName, 6, "pushButtonRead"));
        QCOMPARE(child<QLineEdit>(editor, "lineEditStatus")->text(), QStringLiteral("Status 7"));
        QCOMPARE(child<QLineEdit>(editor, "lineEditCSAttachment")->text(), QStringLiteral("Status 3"));
        QCOMPARE(child<QLineEdit>(editor, "lineEditPSStatus")->text(), QStringLiteral("EDGE"));

        QVERIFY(m().reconnect());
        QVERIFY(editorWait([&] { return editor.isEnabled(); }));
        // Covers every line edit of the page, so a field added later must be emptied on a new
        // connection as well.
        for (QLineEdit* edit : editor.findChildren<QLineEdit*>())
            QVERIFY2(edit->text().isEmpty(), qPrintable(edit->objectName()));
        QVERIFY(showsNotRead(child<QLabel>(editor, "labelSignalQualityCalculated")));
    }

    // The seven-element cell info of version 1 is read whole; an unreadable
    // attribute is not asked for.
    void gsmWrongShapeAndPartialAccess()
    {
        // Adds the object under the name init() has already used, this time as version 1, before
        // the connection is made.
        SimObjects::addGsmDiagnostic(m().server(), gsmName, 1);
        m().server().setAccess(gsmName, 5, SimDlmsServer::NoAccess);
        QVERIFY(m().connect());
        EditorGSMDiagnostic editor(m().core(), gsmName);
        // Checked before any read: the field of an unreadable attribute is disabled as soon as the
        // editor is built.
        QVERIFY(!child<QLineEdit>(editor, "lineEditPSStatus")->isEnabled());
        QVERIFY(read(editor, editor.object(), gsmName, 5, "pushButtonRead"));
        QCOMPARE(m().log(gsmName, true), (QStringList{"GET 2", "GET 3", "GET 4", "GET 6", "GET 8"}));
        // The first and the third cell info fields must be filled, so the longer structure is not
        // turned down for its length.
        QVERIFY(!child<QLineEdit>(editor, "lineEditCellID")->text().isEmpty());
        QVERIFY(!child<QLineEdit>(editor, "lineEditSignalQuality")->text().isEmpty());
        QCOMPARE(child<QLineEdit>(editor, "lineEditOperatorName")->text(), SimObjects::gsmOperator);
    }

    // A PIN code is sent as a 16-bit number, so 65535 is the last one accepted and 65536 the first
    // refused. Leading zeros pass up to four digits ("0042"), but a five-digit entry may not start
    // with zero, so "00000" is refused though its value is 0.
    void gprsPinPattern_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("state");
        for (const char* ok : {"0", "0000", "0042", "9999", "10000", "65535"})
            QTest::newRow(ok) << QString::fromLatin1(ok) << int(QValidator::Acceptable);
        for (const char* bad : {"65536", "99999", "00000", "123456", "a", "-1"})
            QTest::newRow(bad) << QString::fromLatin1(bad) << int(QValidator::Invalid);
        // Intermediate and not Invalid: the field can be emptied while typing, but an empty entry
        // is not a finished one.
        QTest::newRow("empty") << QString() << int(QValidator::Intermediate);
    }

    // Asks the field's validator directly. This needs no meter, so the editor is built without a
    // core and not connected.
    void gprsPinPattern()
    {
        QFETCH(QString, input);
        QFETCH(int, state);
        EditorGPRSModem editor(nullptr, gprsName);
        const QValidator* validator = child<QLineEdit>(editor, "pinCodeLine")->validator();
        QVERIFY(validator);
        // validate() takes the cursor position by reference, so it needs a variable; its value is
        // not used afterwards.
        int position = 0;
        QCOMPARE(int(validator->validate(input, position)), state);
    }

    // Write sends only what differs from what was read; the APN goes out as
    // UTF-8 and reads back the same; an empty PIN code is refused, never 0.
    void gprsWritesOnlyChangesAndRefusesAnEmptyPin()
    {
        // The stages share one editor and build on each other: nothing read, nothing changed, a
        // new APN, an empty PIN code, a valid PIN code.
        QVERIFY(m().connect());
        EditorGPRSModem editor(m().core(), gprsName);
        auto* apn = child<QLineEdit>(editor, "APNLine");
        auto* pin = child<QLineEdit>(editor, "pinCodeLine");
        auto* write = child<QPushButton>(editor, "writeButton");
        QCOMPARE(pin->echoMode(), QLineEdit::Password);

        // Before any read an empty form has nothing to send.
        write->click();
        QTest::qWait(100);
        QVERIFY(m().log(gprsName).isEmpty());

        // Two GETs: the access point (attribute 2) and the PIN code (attribute 3).
        QVERIFY(read(editor, editor.object(), gprsName, 2, "readButton"));
        QCOMPARE(apn->text(), QString::fromLatin1(SimObjects::gprsApn));
        QCOMPARE(pin->text(), QString::number(SimObjects::gprsPinCode));
        m().server().clearLog();
        // Both fields now hold what was read, so Write finds no difference and must send nothing.
        write->click();
        QTest::qWait(100);
        QVERIFY(m().log(gprsName).isEmpty());

        const QString utf8Apn = QStringLiteral("интернет.пример");
        apn->setText(utf8Apn);
        write->click();
        // Exactly one entry: the changed APN goes out without the unchanged PIN code.
        QVERIFY(editorWait([&] { return m().log(gprsName).size() == 1 && editor.object()->isReady(); }));
        QCOMPARE(m().server().value(gprsName, 2), DLMS::Variant(utf8Apn.toUtf8()));
        // Emptied first, so that the text compared below can only come from the meter's answer and
        // not from what was typed above.
        apn->clear();
        QVERIFY(read(editor, editor.object(), gprsName, 2, "readButton"));
        QCOMPARE(apn->text(), utf8Apn);

        m().server().clearLog();
        pin->clear();
        // The answer is queued before the click, because the message box is modal and would
        // otherwise wait with nobody to close it.
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        write->click();
        QVERIFY(editorWait([&] { return m().boxes.pending() == 0; }));
        // The message opens with the name of the field, so the user can tell which entry was
        // refused.
        QVERIFY(m().boxes.seen().last().text.startsWith(QStringLiteral("PinCode:")));
        QTest::qWait(100);
        QVERIFY(m().log(gprsName).isEmpty());

        pin->setText(QStringLiteral("0042"));
        write->click();
        QVERIFY(editorWait([&] { return m().log(gprsName).size() == 1 && editor.object()->isReady(); }));
        // The four digits are sent as one number: "0042" is 42, or 00 2A in hex, after attribute 3
        // and tag 12 (hex) for a 16-bit unsigned. The leading zeros are not kept.
        QCOMPARE(m().log(gprsName), QStringList{"SET 3 12 00 2A"});
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // The password part of the access point is masked, with a "Show" box
    // that every activation unticks; unedited, the bytes read go back.
    void gprsAccessPointPasswordMasked()
    {
        const QByteArray secret("S3cr3t-7731");
        // The length 5 is given because the literal contains NUL bytes: the closing quote and four
        // NULs. Without it the text would end at the first NUL and the stored value would have no
        // padding to preserve.
        const QByteArray stored = QByteArray("\"apn\",\"user\",\"") + secret + QByteArray("\"\0\0\0\0", 5);
        m().server().setValue(gprsName, 2, DLMS::Variant(stored));
        QVERIFY(m().connect());
        EditorGPRSModem editor(m().core(), gprsName);
        // The page is shown because the next checks look through the texts that are visible on it.
        editor.show();
        QVERIFY(read(editor, editor.object(), gprsName, 2, "readButton"));
        // Searches every visible text and not just the password field, so a copy of the password
        // in the APN field or elsewhere on the page is caught too.
        QVERIFY2(textsHolding(visibleTexts(&editor), secret).isEmpty(),
                 qPrintable(textsHolding(visibleTexts(&editor), secret).join(QLatin1Char('|'))));
        // The access point is split for display: the quoted password and the comma before it are
        // taken out of the APN field.
        QCOMPARE(child<QLineEdit>(editor, "APNLine")->text(), QStringLiteral("\"apn\",\"user\""));
        auto* show = child<QCheckBox>(editor, "apnPasswordLineShow");
        QVERIFY(show);
        show->setChecked(true);
        // Ticking the box reveals the password in one place only.
        QCOMPARE(textsHolding(visibleTexts(&editor), secret).size(), 1);

        // Unedited, nothing changes on the meter; an edited password
        // replaces only its part.
        m().server().clearLog();
        child<QPushButton>(editor, "writeButton")->click();
        QTest::qWait(100);
        QCOMPARE(m().server().value(gprsName, 2), DLMS::Variant(stored));
        child<QLineEdit>(editor, "apnPasswordLine")->setText(QStringLiteral("new"));
        child<QPushButton>(editor, "writeButton")->click();
        QVERIFY(editorWait([&] { return m().log(gprsName).size() == 1 && editor.object()->isReady(); }));
        // The 22 bytes are 18 characters of text and the four NULs, which survive an edit of the
        // password. The length is spelled out because of those NULs.
        QCOMPARE(m().server().value(gprsName, 2),
                 DLMS::Variant(QByteArray("\"apn\",\"user\",\"new\"\0\0\0\0", 22)));

        QVERIFY(m().reconnect());
        QVERIFY(editorWait([&] { return editor.isEnabled(); }));
        QVERIFY(!show->isChecked());
        QCOMPARE(child<QLineEdit>(editor, "apnPasswordLine")->echoMode(), QLineEdit::Password);
    }

    // A password whose bytes are no text shows not read without naming
    // them; unedited, an edit of the APN keeps them, and one typed goes as typed.
    void gprsPasswordOfOtherBytes()
    {
        // The three bytes in the password are not valid UTF-8: D9 opens a two-byte sequence, and
        // E8 cannot continue it.
        const QByteArray stored("\"apn\",\"user\",\"\xD9\xE8\xF2\"");
        m().server().setValue(gprsName, 2, DLMS::Variant(stored));
        QVERIFY(m().connect());
        EditorGPRSModem editor(m().core(), gprsName);
        editor.show();
        QVERIFY(read(editor, editor.object(), gprsName, 2, "readButton"));
        auto* password = child<QLineEdit>(editor, "apnPasswordLine");
        QVERIFY(EditedFields::holdsUnshown(password));
        QVERIFY(EditedFields::showsNotRead(password));
        // The tool tip may give the length of the password but none of its bytes; both halves are
        // checked, here and on the next line.
        QVERIFY2(password->toolTip().contains(QLatin1String("3 bytes")), qPrintable(password->toolTip()));
        QVERIFY2(!password->toolTip().contains(QLatin1String("D9")), qPrintable(password->toolTip()));

        auto* apn = child<QLineEdit>(editor, "APNLine");
        // Only the APN field is edited. The password shows nothing at this point, so its three
        // bytes must come from what was read and not from the empty field.
        apn->setText(QStringLiteral("\"apn2\",\"user\""));
        child<QPushButton>(editor, "writeButton")->click();
        // read() left two GETs in the log, but log(name) without the second argument leaves them
        // out, so one entry means one write.
        QVERIFY(editorWait([&] { return m().log(gprsName).size() == 1 && editor.object()->isReady(); }));
        QCOMPARE(m().server().value(gprsName, 2), DLMS::Variant(QByteArray("\"apn2\",\"user\",\"\xD9\xE8\xF2\"")));

        // Reads again so that the password field once more stands for the three bytes before a
        // character is typed into it.
        QVERIFY(read(editor, editor.object(), gprsName, 2, "readButton"));
        m().server().clearLog();
        // Sent as a key press and not with setText(), so the field goes through the same steps as
        // when a user types. The one character replaces all three bytes and is not added to them.
        QTest::keyClicks(password, QStringLiteral("x"));
        child<QPushButton>(editor, "writeButton")->click();
        QVERIFY(editorWait([&] { return m().log(gprsName).size() == 1 && editor.object()->isReady(); }));
        QCOMPARE(m().server().value(gprsName, 2), DLMS::Variant(QByteArray("\"apn2\",\"user\",\"x\"")));
    }

    // With the access point not read (a refused re-read, a new connection),
    // an APN typed alone is not sent: its password would be lost. The status
    // line names what was held back; a password typed too lets it go.
    void gprsAccessPointNotReadKeepsThePassword_data()
    {
        // Two ways to end up with an access point that is not read: the meter refuses to give it
        // again, or the connection it was read on is gone.
        QTest::addColumn<bool>("reconnect");
        QTest::newRow("refused re-read") << false;
        QTest::newRow("new connection") << true;
    }
    void gprsAccessPointNotReadKeepsThePassword()
    {
        QFETCH(bool, reconnect);
        const QByteArray stored("\"apn\",\"user\",\"S3cr3t\"");
        m().server().setValue(gprsName, 2, DLMS::Variant(stored));
        QVERIFY(m().connect());
        EditorGPRSModem editor(m().core(), gprsName);
        // Created before the first read; the messages of earlier steps are cleared just before
        // Write, so the one examined belongs to that click.
        QSignalSpy status(&editor, &AwesomeTab::statusMessage);
        QVERIFY(read(editor, editor.object(), gprsName, 2, "readButton"));
        if (reconnect) {
            QVERIFY(m().reconnect());
            QVERIFY(editorWait([&] { return editor.isEnabled(); }));
        } else {
            // Both the refusal and the answer to its warning are set up before the read that needs
            // them.
            m().server().refuseRead(gprsName, 2, 3);
            m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
            QVERIFY(read(editor, editor.object(), gprsName, 2, "readButton"));
            QVERIFY(editorWait([&] { return m().boxes.pending() == 0; }));
        }
        auto* password = child<QLineEdit>(editor, "apnPasswordLine");
        QVERIFY(showsNotRead(password));
        // The field must stay on the page though it holds nothing, as typing the password there is
        // the way to get the APN sent. isVisibleTo() works here although the editor itself has not
        // been shown.
        QVERIFY(password->isVisibleTo(&editor));

        child<QLineEdit>(editor, "APNLine")->setText(QStringLiteral("\"apn2\",\"user\""));
        m().server().clearLog();
        status.clear();
        child<QPushButton>(editor, "writeButton")->click();
        // Waits for the status message, as no request is expected. Once it has arrived, the empty
        // log means the write was held back and is not merely late.
        QVERIFY(editorWait([&] { return !status.isEmpty(); }));
        QCOMPARE(m().log(gprsName), QStringList());
        // The value on the meter is compared as well as the log: the old APN and its password are
        // untouched.
        QCOMPARE(m().server().value(gprsName, 2), DLMS::Variant(stored));
        QVERIFY2(status.last().at(0).toString().contains(
                     QStringLiteral("not sent, as \"APN password\" holds no value read, imported or entered.")),
                 qPrintable(status.last().at(0).toString()));

        // With the password typed in, both parts are known and the access point is put together
        // from the two fields.
        password->setText(QStringLiteral("S3cr3t"));
        child<QPushButton>(editor, "writeButton")->click();
        QVERIFY(editorWait([&] { return m().log(gprsName).size() == 1 && editor.object()->isReady(); }));
        QCOMPARE(m().server().value(gprsName, 2), DLMS::Variant(QByteArray("\"apn2\",\"user\",\"S3cr3t\"")));
        QCOMPARE(m().boxes.unexpected(), 0);
    }

    // Attribute 2 read-only: Write sends the PIN code alone. A new
    // connection empties both fields and masks the PIN code again.
    void gprsPartialAccessAndReconnect()
    {
        m().server().setAccess(gprsName, 2, SimDlmsServer::ReadOnly);
        QVERIFY(m().connect());
        EditorGPRSModem editor(m().core(), gprsName);
        QVERIFY(read(editor, editor.object(), gprsName, 2, "readButton"));
        // setText() changes a field even when the user could not, so there is a difference in the
        // APN that Write must leave out because of the access rights.
        child<QLineEdit>(editor, "APNLine")->setText(QStringLiteral("other"));
        child<QLineEdit>(editor, "pinCodeLine")->setText(QStringLiteral("1"));
        child<QCheckBox>(editor, "pinCodeLineShow")->setChecked(true);
        m().server().clearLog();
        child<QPushButton>(editor, "writeButton")->click();
        QVERIFY(editorWait([&] { return m().log(gprsName).size() == 1 && editor.object()->isReady(); }));
        // PIN code 1 as a 16-bit number, 00 01; there is no entry for attribute 2.
        QCOMPARE(m().log(gprsName), QStringList{"SET 3 12 00 01"});

        // Repeated because each pass reads the fields full again before the next reconnect, so
        // clearing is tested on a page that has been through it before.
        for (int cycle = 0; cycle < 3; ++cycle) {
            QVERIFY(m().reconnect());
            QVERIFY(editorWait([&] { return editor.isEnabled(); }));
            QVERIFY(child<QLineEdit>(editor, "APNLine")->text().isEmpty());
            QVERIFY(child<QLineEdit>(editor, "pinCodeLine")->text().isEmpty());
            QVERIFY(!child<QCheckBox>(editor, "pinCodeLineShow")->isChecked());
            QVERIFY(read(editor, editor.object(), gprsName, 2, "readButton"));
            // The PIN code written above is still on the meter, so it returns after each read; the
            // emptied field was a matter of the editor alone.
            QCOMPARE(child<QLineEdit>(editor, "pinCodeLine")->text(), QStringLiteral("1"));
        }
    }

    // The meter's refusal reaches the base's one warning; a reply of the
    // wrong type, like a refusal, leaves the field showing no value, and a
    // speed not read is not written.
    void refusalsWarnAndWrongTypesShowNothing()
    {
        QVERIFY(m().connect());
        EditorHDLCSetup editor(m().core(), hdlcName);
        // A good read first, so the fields hold values that the second read has to take away.
        QVERIFY(read(editor, editor.object(), hdlcName, 8, "pushButtonRead"));
        // Three failures at once: bytes where attribute 9 should be a number, text where the speed
        // should be an enum, and a refusal for attribute 7.
        m().server().setValue(hdlcName, 9, DLMS::Variant(QByteArray("17")));
        m().server().setValue(hdlcName, 2, DLMS::Variant(QStringLiteral("fast")));
        m().server().refuseRead(hdlcName, 7, 3);
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(read(editor, editor.object(), hdlcName, 8, "pushButtonRead"));
        QVERIFY(editorWait([&] { return m().boxes.pending() == 0; }));
        // One box for the one refusal; the two replies of the wrong type raise none.
        QCOMPARE(m().boxes.seen().size(), 1);
        for (const char* name : {"lineEditDeviceAddress", "comboBox", "spinBoxInterOctetTimeout"})
            QVERIFY2(showsNotRead(child<QWidget>(editor, name)), name);
        // A field whose answer was good is still filled in, so a failure in one attribute does not
        // empty the rest.
        QCOMPARE(child<QSpinBox>(editor, "spinBoxInactivityTimeout")->value(), 120);
        QVERIFY(!child<QPushButton>(editor, "pushButtonWrite")->isEnabled());
    }

    // A re-read the meter refuses leaves no field showing the value before,
    // and Write sends nothing of it.
    void refusedReReadShowsNotRead_data()
    {
        // "editor" picks the branch in the test body, and "fields" lists the widgets that must
        // show not read afterwards, including ones derived from another value such as the
        // calculated signal level.
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("HDLC setup") << "hdlc"
                                    << QStringList{"comboBox",
                                                   "spinBoxTransmitWindowSize",
                                                   "spinBoxReceiveWindowSize",
                                                   "spinBoxTransmitMaxLengthInfo",
                                                   "spinBoxReceiveMaxLengthInfo",
                                                   "spinBoxInterOctetTimeout",
                                                   "spinBoxInactivityTimeout",
                                                   "lineEditDeviceAddress"};
        QTest::newRow("local port setup") << "localPort"
                                          << QStringList{"comboBoxDefaultMode", "comboBoxDefaultBaud",
                                                         "comboBoxBaudRate",    "comboBoxResponseTime",
                                                         "lineEditDeviceAddr",  "lineEditPass1",
                                                         "lineEditPass2",       "lineEditPassW5"};
        QTest::newRow("GPRS modem setup") << "gprs" << QStringList{"APNLine", "apnPasswordLine", "pinCodeLine"};
        QTest::newRow("GSM diagnostic") << "gsm"
                                        << QStringList{"lineEditOperatorName", "lineEditStatus",
                                                       "lineEditCSAttachment", "lineEditPSStatus",
                                                       "lineEditCellID",       "lineEditLocationID",
                                                       "lineEditSignalQuality", "lineEditBer",
                                                       "lineEditCaptureTime",  "labelSignalQualityCalculated"};
    }
    void refusedReReadShowsNotRead()
    {
        QFETCH(QString, editor);
        QFETCH(QStringList, fields);
        QVERIFY(m().connect());
        std::unique_ptr<AwesomeTab> page;
        IDlmsBaseObject* object = nullptr;
        DLMS::Obis name;
        // The defaults fit the HDLC and local port editors, which ask for eight attributes. The
        // other branches set their own count: too high a number would time out, too low a one
        // would stop waiting early.
        int gets = 8;
        const char* readButton = "pushButtonRead";
        // Stays null for the local port and GSM editors, for which the write check at the end is
        // skipped.
        const char* writeButton = nullptr;
        if (editor == QLatin1String("hdlc")) {
            // The concrete pointer is kept just long enough to call object(); the page pointer
            // owns the editor from the next line on.
            auto* hdlc = new EditorHDLCSetup(m().core(), hdlcName);
            page.reset(hdlc);
            object = hdlc->object();
            name = hdlcName;
            writeButton = "pushButtonWrite";
        } else if (editor == QLatin1String("localPort")) {
            auto* port = new EditorLocalPortSetup(m().core(), localPortName);
            page.reset(port);
            object = port->object();
            name = localPortName;
        } else if (editor == QLatin1String("gsm")) {
            auto* gsm = new EditorGSMDiagnostic(m().core(), gsmName);
            page.reset(gsm);
            object = gsm->object();
            name = gsmName;
            gets = 6;
        } else {
            auto* gprs = new EditorGPRSModem(m().core(), gprsName);
            page.reset(gprs);
            object = gprs->object();
            name = gprsName;
            gets = 2;
            readButton = "readButton";
            writeButton = "writeButton";
        }
        // This read must succeed, so that there are old values for the refused one to leave
        // behind.
        QVERIFY(read(*page, object, name, gets, readButton));
        // Covers the attributes of all four editors in one loop; for an object with fewer, the
        // extra refusals are simply not met.
        for (quint8 attr = 2; attr <= 9; ++attr)
            m().server().refuseRead(name, attr, 3);
        // A single answer is queued although up to eight attributes are refused, as the warning
        // comes once for the whole read.
        m().boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(read(*page, object, name, gets, readButton));
        QVERIFY(editorWait([&] { return m().boxes.pending() == 0; }));
        for (const QString& field : fields)
            QVERIFY2(showsNotRead(page->findChild<QWidget*>(field)), qPrintable(field));
        if (writeButton) {
            // Clears the requests of the refused read, then gives a write of the old values 100 ms
            // to show up in the log.
            m().server().clearLog();
            child<QPushButton>(*page, writeButton)->click();
            QTest::qWait(100);
            QCOMPARE(m().log(name), QStringList());
        }
    }
};

// The .moc include that follows is needed because the class with Q_OBJECT is defined in this
// source file and not in a header.
KALVIO_TEST(CommunicationSetupEditorsTest)
#include "tst_CommunicationSetupEditorsTest.moc"
