/*
 * Drives an EditorQuarnIPv4Setup widget through Read and Write and compares what it shows and
 * sends with what a simulated meter holds and logs. A test calls start() first, which puts the
 * IPv4 object on the server and may change its values, then builds the editor on the meter's core
 * and reads, edits and writes through wrappers around the shared ObjectMeter. Requests are checked
 * as log lines such as "GET 2", and some SETs also by the value the server then holds. cleanup()
 * finishes the meter after each test, so a test has to start its own.
 */
#include "AppSettings.h"
#include "DlmsQuarnIPv4Setup.h"
#include "EditorQuarnIPv4Setup.h"
#include "MakerModemTestSupport.h"
#include "SimModemObjects.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QtTest>

#include <memory>

using namespace MakerModemTest;

namespace {

const DLMS::Obis ipv4Name(QStringLiteral("0.0.128.10.1.255"));
// One GET for each of the attributes 2 to 12, which makes 11. An attribute added to the editor's
// Read has to be counted here too.
constexpr int ipv4Gets = 11;

} // namespace

// The IPv4 setup editor end to end against the simulated meter.
class EditorQuarnIPv4SetupTest : public QObject
{
    Q_OBJECT

    ObjectMeter m_meter{ipv4Name, ipv4Gets};
    // State of the simulated object, set by the callback in start(). It is null until start() has
    // run, so a test may look at it only afterwards.
    QSharedPointer<SimObjects::ModemState> m_state;

    EditorMeter& m() { return m_meter.m(); }
    SimDlmsServer& server() { return m_meter.server(); }
    // Hands ObjectMeter two steps: one that adds the object and keeps its state, and the caller's
    // prepare, in which a test changes values while no editor exists yet.
    bool start(const ObjectMeter::Prepare& prepare = {})
    {
        return m_meter.start([this](SimDlmsServer& s) { m_state = SimObjects::addIPv4Setup(s, ipv4Name); }, prepare);
    }
    bool read(EditorQuarnIPv4Setup& e, int gets = -1) { return m_meter.read(e, gets); }
    QStringList write(EditorQuarnIPv4Setup& e, int expected) { return m_meter.write(e, expected); }

private slots:
    // Qt Test calls this after each test function and each data row, also when a check has failed.
    // The editors are locals of the tests and are gone by then.
    void cleanup() { QCOMPARE(m_meter.finish(), 0); }

    // A null name takes the first IPv4 setup; Read fills every field, a
    // Write right after it sends nothing, not even the routes.
    void readFillsEveryFieldAndWriteSendsNothing()
    {
        QVERIFY(start());
        EditorQuarnIPv4Setup editor(m().core(), DLMS::Obis());
        QVERIFY(read(editor));
        // Attribute 1, the logical name, is not requested. The log is asked for under ipv4Name
        // although the editor got a null name, so a full list also proves that the editor found
        // this object.
        QCOMPARE(m().log(ipv4Name, true), QStringList({"GET 2", "GET 3", "GET 4", "GET 5", "GET 6", "GET 7", "GET 8",
                                                        "GET 9", "GET 10", "GET 11", "GET 12"}));
        QWidget* e = &editor;
        QCOMPARE(field<QComboBox>(e, "comboBoxMode")->currentText(), QStringLiteral("Server"));
        QCOMPARE(field<QLineEdit>(e, "lineEditIP")->text(), QStringLiteral("185.12.34.56"));
        QCOMPARE(field<QSpinBox>(e, "spinBoxPort")->value(), 4059);
        QCOMPARE(field<QLineEdit>(e, "lineEditLogin")->text(), QStringLiteral("meter-00012345"));
        QCOMPARE(field<QLineEdit>(e, "lineEditPassword")->text(), QString::fromLatin1(SimObjects::ipv4TcpPassword));
        QCOMPARE(field<QLineEdit>(e, "lineEditPassword")->echoMode(), QLineEdit::Password);
        QVERIFY(!field<QCheckBox>(e, "checkBoxMessageEnable")->isChecked());
        QCOMPARE(field<QSpinBox>(e, "spinBoxMessageTimeOut")->value(), 5);
        QCOMPARE(field<QSpinBox>(e, "spinBoxPingRequestTimeout")->value(), 10);
        QCOMPARE(field<QLineEdit>(e, "lineEditIMEI")->text(), QStringLiteral("860123456789012"));
        QCOMPARE(routeTicks(e), (QList<bool>{false, true, false}));
        QCOMPARE(connectionTitles(e), QStringList({"Multiconnection 1", "Multiconnection 2"}));
        QCOMPARE(connectionAddress(e, 1)->text(), QStringLiteral("10.0.0.2"));

        QCOMPARE(write(editor, 0), QStringList());
    }

    // A row names a widget, the input for it, the attribute expected in the SET and the value with
    // its type. The input has to differ from what the simulated meter gives at first, such as 10
    // for the ping time-out, or Write would have nothing to send.
    void oneChangedFieldSendsOneSet_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("input");
        QTest::addColumn<int>("attr");
        QTest::addColumn<DLMS::Variant>("sent");
        QTest::newRow("mode") << "comboBoxMode" << QVariant(0) << 2 << DLMS::Variant(quint8(0), true);
        QTest::newRow("address with leading zeros") << "lineEditIP" << QVariant("010.000.0.1") << 3
                                                    << DLMS::Variant(quint32(0x0A000001));
        QTest::newRow("login") << "lineEditLogin" << QVariant("meter-2") << 5 << DLMS::Variant(QStringLiteral("meter-2"));
        QTest::newRow("password") << "lineEditPassword" << QVariant("new-pass") << 6
                                  << DLMS::Variant(QStringLiteral("new-pass"));
        QTest::newRow("welcome message") << "checkBoxMessageEnable" << QVariant(true) << 7 << DLMS::Variant(true);
        QTest::newRow("ping time-out") << "spinBoxPingRequestTimeout" << QVariant(30) << 10 << DLMS::Variant(quint8(30));
        QTest::newRow("IMEI") << "lineEditIMEI" << QVariant("8601234567890123") << 11
                              << DLMS::Variant(QStringLiteral("8601234567890123"));
    }
    void oneChangedFieldSendsOneSet()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, input);
        QFETCH(int, attr);
        QFETCH(DLMS::Variant, sent);
        QVERIFY(start());
        EditorQuarnIPv4Setup editor(m().core(), ipv4Name);
        QVERIFY(read(editor));
        // Looked up as a plain QWidget because the rows mix combo box, line edits, check box and
        // spin box; enter() takes the input as a QVariant.
        QWidget* target = editor.findChild<QWidget*>(name);
        QVERIFY(target);
        enter(target, input);
        QCOMPARE(write(editor, 1), QStringList{setLine(quint8(attr), sent)});
        // The log line above shows what was sent; this shows that the meter now holds it.
        QCOMPARE(server().value(ipv4Name, quint8(attr)), sent);
    }

    // The further connections are one attribute, so a changed port sends the whole list again with
    // the other entries as read. The later reads of two entries and of none show that the number
    // of boxes follows the list and that an empty list leaves no box behind.
    void furtherConnections()
    {
        const DLMS::Variant three = connections({{0x0A000001, 1001}, {0x0A000002, 1002}, {0x0A000003, 1003}});
        QVERIFY(start([&](SimDlmsServer& s) { s.setValue(ipv4Name, 9, three); }));
        EditorQuarnIPv4Setup editor(m().core(), ipv4Name);
        QVERIFY(read(editor));
        connectionPort(&editor, 1)->setValue(2002);
        const DLMS::Variant sent = connections({{0x0A000001, 1001}, {0x0A000002, 2002}, {0x0A000003, 1003}});
        QCOMPARE(write(editor, 1), QStringList{setLine(9, sent)});
        server().setValue(ipv4Name, 9, connections({{0x01020304, 1}, {0x05060708, 2}}));
        QVERIFY(read(editor));
        QCOMPARE(connectionTitles(&editor), QStringList({"Multiconnection 1", "Multiconnection 2"}));
        server().setValue(ipv4Name, 9, connections({}));
        QVERIFY(read(editor));
        QCOMPARE(connectionBoxes(&editor).size(), 0);
    }

    void routes_data() { routeRows(); }
    // Write has to send nothing even where the ticks shown stand for fewer bits than the meter
    // holds, since only Read has filled the boxes.
    void routes()
    {
        QFETCH(int, mode);
        QFETCH(int, value);
        QFETCH(QList<bool>, shown);
        QVERIFY(start([&](SimDlmsServer& s) { s.setValue(ipv4Name, 12, DLMS::Variant(quint16(value))); }));
        // The store is read anew with the meter's working directory.
        AppSettings::instance()->setStartModeForTests(mode);
        EditorQuarnIPv4Setup editor(m().core(), ipv4Name);
        QVERIFY(read(editor));
        QCOMPARE(routeTicks(&editor), shown);
        QCOMPARE(write(editor, 0), QStringList());
    }

    // Develop mode, 0x35 read: one box changed writes the shown bits, 0x01 kept.
    void routeChangeKeepsTheBitsNotShown()
    {
        QVERIFY(start([](SimDlmsServer& s) { s.setValue(ipv4Name, 12, DLMS::Variant(quint16(0x35))); }));
        // The store is read anew with the meter's working directory.
        AppSettings::instance()->setStartModeForTests(2);
        EditorQuarnIPv4Setup editor(m().core(), ipv4Name);
        QVERIFY(read(editor));
        field<QCheckBox>(&editor, "checkBoxGSM_RF")->click();
        // 0x35 is 0x20 + 0x10 + 0x04 + 0x01. The click unticks the box of 0x20, which leaves 0x15.
        QCOMPARE(write(editor, 1), QStringList{setLine(12, DLMS::Variant(quint16(0x15)))});
    }

    void updateImeiReachesTheMeter()
    {
        QVERIFY(start());
        EditorQuarnIPv4Setup editor(m().core(), ipv4Name);
        button(&editor, "pushButtonUpdateIMEI")->click();
        // The counter shows that the method ran on the server, which may be before the editor has
        // its answer. settled() therefore waits for the editor before the log is compared.
        QVERIFY(editorWait([&] { return m_state->imeiUpdates == 1; }));
        QVERIFY(settled(&editor, editor.object()));
        QCOMPARE(m().log(ipv4Name), QStringList{"ACTION 1 00"});
    }

    void incompleteFieldStopsTheWrite_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("named");
        QTest::newRow("short address") << "lineEditIP" << "1.2.3" << "IP address";
        QTest::newRow("empty address") << "lineEditIP" << "" << "IP address";
        QTest::newRow("short IMEI") << "lineEditIMEI" << "860123456789012" << "IMEI";
        // The name connection0 counts from zero while the box titles count from one, so the
        // warning has to say Multiconnection 1.
        QTest::newRow("connection address") << "connection0" << "" << "Multiconnection 1: IP address";
    }
    void incompleteFieldStopsTheWrite()
    {
        QFETCH(QString, name);
        QFETCH(QString, text);
        QFETCH(QString, named);
        // The meter's usual IMEI is the very 15-digit text that the short IMEI row enters, so that
        // row would change nothing. Starting from 16 digits makes the entry a change.
        QVERIFY(start([](SimDlmsServer& s) { s.setValue(ipv4Name, 11, DLMS::Variant(QStringLiteral("8601234567890123"))); }));
        EditorQuarnIPv4Setup editor(m().core(), ipv4Name);
        QVERIFY(read(editor));
        QCOMPARE(m_meter.writeStops(editor, name, text, named), QString());
    }

    // A mode beyond the table shows no item and is not written; before a
    // Read nothing is written at all.
    void modeBeyondTheTable()
    {
        QVERIFY(start([](SimDlmsServer& s) { s.setValue(ipv4Name, 2, DLMS::Variant(quint8(5), true)); }));
        EditorQuarnIPv4Setup editor(m().core(), ipv4Name);
        QCOMPARE(write(editor, 0), QStringList());
        QVERIFY(read(editor));
        QCOMPARE(field<QComboBox>(&editor, "comboBoxMode")->currentIndex(), -1);
        // Index -1 must not be turned into a number for attribute 2, or a Write without any edit
        // would replace the meter's 5.
        QCOMPARE(write(editor, 0), QStringList());
    }

    // A Write with nothing to send says why: nothing read yet, or nothing changed.
    void writeWithNothingToSendSaysWhy_data() { nothingToSendRows(); }
    void writeWithNothingToSendSaysWhy()
    {
        QFETCH(bool, readFirst);
        QFETCH(QString, said);
        QVERIFY(start());
        EditorQuarnIPv4Setup editor(m().core(), ipv4Name);
        // The helper returns a description of what went wrong, empty when all is as expected, and
        // QVERIFY2 prints it.
        const QString problem = m_meter.nothingToSendSaysWhy(editor, readFirst, said);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }

    // A lost link keeps the fields read-only; the next activation clears
    // them, the routes and the boxes, and conceals the password.
    void newActivationStartsEmpty()
    {
        QVERIFY(start());
        EditorQuarnIPv4Setup editor(m().core(), ipv4Name);
        QVERIFY(read(editor));
        // The password is revealed first, so that the later check for QLineEdit::Password proves a
        // change back and not just the starting state.
        field<QCheckBox>(&editor, "lineEditPasswordShow")->click();
        m().setReady(false);
        QTRY_VERIFY(!editor.isEnabled());
        // The disabled editor still shows the 10 it read; clearing waits for the next activation.
        QCOMPARE(field<QSpinBox>(&editor, "spinBoxPingRequestTimeout")->value(), 10);
        m().setReady(true);
        QTRY_VERIFY(editor.isEnabled());
        QCOMPARE(field<QComboBox>(&editor, "comboBoxMode")->currentIndex(), -1);
        // Spin boxes and check boxes have no empty text to compare, so showsNotRead() has to tell
        // a field without a value from one that holds 0 or off.
        for (const char* name : {"spinBoxPort", "spinBoxMessageTimeOut", "spinBoxPingRequestTimeout",
                                 "checkBoxMessageEnable"})
            QVERIFY2(showsNotRead(field<QWidget>(&editor, name)), name);
        for (const char* name : {"lineEditIP", "lineEditLogin", "lineEditPassword", "lineEditIMEI"})
            QCOMPARE(field<QLineEdit>(&editor, name)->text(), QString());
        QCOMPARE(field<QLineEdit>(&editor, "lineEditPassword")->echoMode(), QLineEdit::Password);
        QVERIFY(routesNotRead(&editor));
        QCOMPARE(connectionBoxes(&editor).size(), 0);
        QCOMPARE(write(editor, 0), QStringList());
    }

    // A flag not read (a refused re-read, a new connection): the first click
    // on it is the engineer's entry, and Write sends it.
    void firstClickOnFlagNotReadIsWritten_data()
    {
        QTest::addColumn<bool>("newConnection");
        QTest::newRow("refused re-read") << false;
        QTest::newRow("new connection") << true;
    }
    void firstClickOnFlagNotReadIsWritten()
    {
        QFETCH(bool, newConnection);
        QVERIFY(start());
        EditorQuarnIPv4Setup editor(m().core(), ipv4Name);
        QCOMPARE(m_meter.clickFlagNotReadAndWrite(editor, "checkBoxMessageEnable", 7, newConnection),
                 QStringList{setLine(7, DLMS::Variant(true))});
    }

    // A re-read the meter refuses leaves no field showing the value before,
    // and Write sends none of them; a value entered again is sent.
    void refusedReReadShowsNotRead()
    {
        QVERIFY(start());
        EditorQuarnIPv4Setup editor(m().core(), ipv4Name);
        // 12 is the number of the last attribute this editor reads.
        const QString problems = m_meter.refusedReReadShowsNotRead(
            editor, 12,
            {"comboBoxMode", "lineEditIP", "spinBoxPort", "lineEditLogin", "lineEditPassword",
             "checkBoxMessageEnable", "spinBoxMessageTimeOut", "spinBoxPingRequestTimeout", "lineEditIMEI"});
        QVERIFY2(problems.isEmpty(), qPrintable(problems));

        // Only this entry may go out, although the nine fields listed above were all filled once.
        field<QSpinBox>(&editor, "spinBoxPingRequestTimeout")->setValue(30);
        QCOMPARE(write(editor, 1), QStringList{setLine(10, DLMS::Variant(quint8(30)))});
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated .moc file has to be
// included below it.
KALVIO_TEST(EditorQuarnIPv4SetupTest)
#include "tst_EditorQuarnIPv4SetupTest.moc"
