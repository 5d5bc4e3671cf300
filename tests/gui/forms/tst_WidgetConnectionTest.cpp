/*
 * Drives the WidgetConnection page through its real buttons, fields and message boxes against a
 * simulated meter, and checks what the engineer sees, what the meter's server receives and what
 * the settings keep. One MeterHarness, with its core, meter and server, lives for the whole run,
 * while init() builds a fresh page for every test row on that same core. A test fills in the page,
 * clicks Open, lets the event loop run until the core is ready or a box has been answered, and
 * then compares. AppSettings is shared by all tests too, so a test that alters histories has to
 * put them back, and cleanup() has to bring the link down before the next page takes the core.
 */
#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "DlmsCommand.h"
#include "DlmsCore.h"
#include "HdlcCore.h"
#include "MeterHarness.h"
#include "ModalAnswerer.h"
#include "OtherCopy.h"
#include "SimMeter.h"
#include "TestMain.h"
#include "TypedEntry.h"
#include "TypedPeer.h"
#include "WidgetConnection.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QSemaphore>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <algorithm>
#include <atomic>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using Answerer = TestSupport::ModalAnswerer;

namespace {

// Upper limit for waits that span a whole connection attempt. The QTRY macros poll and return as
// soon as the condition holds, so a passing test doesn't spend this time.
constexpr int ConnectTimeoutMs = 30000;

// Finds a widget anywhere below the page by its object name. A wrong name or type ends the whole
// program through qFatal, so callers may use the result without a null check.
template <typename T>
T* child(QWidget& page, const char* name)
{
    T* widget = page.findChild<T*>(QString::fromLatin1(name));
    if (!widget)
        qFatal("no child %s", name);
    return widget;
}

// Types as a keyboard would, one character at a time, so validators judge each keystroke.
void type(QLineEdit* line, const QString& text)
{
    // QLineEdit inserts the text carried by the event, so the key code can stay Key_unknown for
    // every character. setText() would be no substitute, because it bypasses the validator.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        // sendEvent delivers directly to the field before it returns, whether or not the field has
        // focus, so the next character meets the text this one left behind.
        QApplication::sendEvent(line, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(line, &release);
    }
}

} // namespace

// Holds the harness shared by the run and the page under test. The short accessors dereference the
// two pointers unchecked, so they may be used only between initTestCase() and the end of the run,
// and the page ones only while a page exists.
class WidgetConnectionTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeterHarness> m_harness;
    // Declared after the harness, so it is destroyed first: the page works on the core that the
    // harness owns.
    std::unique_ptr<WidgetConnection> m_page;

    MeterHarness& h() { return *m_harness; }
    WidgetConnection& page() { return *m_page; }
    QPushButton* button(const char* name) { return child<QPushButton>(page(), name); }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(page(), name); }
    QComboBox* combo(const char* name) { return child<QComboBox>(page(), name); }
    QLabel* label(const char* name) { return child<QLabel>(page(), name); }

    // Replaces the page with one built from the current settings. A test that wants to see stored
    // values on the page must therefore change the settings first and call this afterwards, as
    // addressHistories() does.
    void newPage()
    {
        // The old page goes before the new one is built. Assigning straight from make_unique would
        // leave two pages attached to the same core for a moment.
        m_page.reset();
        m_page = std::make_unique<WidgetConnection>(h().core);
        m_page->show();
    }

    // Index 0 is the public client, 1 the reader and 2 the configurator. Without a password
    // argument, clients 1 and 2 end up with an empty field, not with the stored password.
    void selectClient(int index, const QString& password = QString())
    {
        // The client comes before the password, because changing the client fills in that client's
        // newest stored password and would overwrite a text set earlier.
        combo("comboBoxSecurityLevel")->setCurrentIndex(index);
        if (index != 0)
            edit("lineEditPassword")->setText(password);
    }

    // Index 0 selects the physical kind of address. The kind is set first, since changing it
    // empties the address field.
    void setPhysicalAddress(const QString& address)
    {
        combo("comboBoxTypeAddress")->setCurrentIndex(0);
        edit("lineEditAddress")->setText(address);
    }

    // The link is down and the page shows Open again.
    bool waitIdle() { return connectionPageIdle(h(), page()); }

    // Brings the page back to idle from any state. A failed check in here returns from this helper
    // alone, and the calling test carries on.
    void closeIfOpen()
    {
        // Close is clicked only for an established association. After a failed or cancelled
        // attempt there is nothing to click, but the wait below still lets the link finish going
        // down.
        if (h().core->dlms()->status() == DLMS::Core::Associated) {
            QTRY_VERIFY(button("pushButtonClose")->isEnabled());
            button("pushButtonClose")->click();
        }
        QVERIFY(waitIdle());
    }

private slots:
    // Qt Test calls the slots in the order declared here. initTestCase() runs once, init() and
    // cleanup() surround every data row, and a slot ending in _data supplies the rows for the test
    // of the same name.
    void initTestCase();
    void init();
    void cleanup();
    void startState();
    void openWithEachClient_data();
    void openWithEachClient();
    void hdlcAddressRules_data();
    void hdlcAddressRules();
    void emptyAddressWarns_data();
    void emptyAddressWarns();
    void badTargetIsRefused_data();
    void badTargetIsRefused();
    void interfaceFailure();
    void hdlcFailure();
    void dlmsFailureClosesTheLinkFirst();
    void cancelWhileOpening();
    void leaveWhileOpening_data();
    void leaveWhileOpening();
    void closeEndsAnExchangeWithASilentMeter();
    void lostLinkIsReported();
    void connectInProgressCanBeAbandoned();
    void coresChangeOnlyInTheirThread();
    void addressHistories();
    void passwordHistories();
    void openKeepsWhatAnotherCopySaved();
    void editsWhileConnectingCountForTheNext_data();
    void editsWhileConnectingCountForTheNext();
    void validators_data();
    void validators();
    void physicalAddressQuery();
    void physicalAddressQueryFailure();
    void hostOfTypedAddress_data();
    void hostOfTypedAddress();
    void zeroPaddedAddressReachesTheHostItShows_data();
    void zeroPaddedAddressReachesTheHostItShows();
    void incompleteAddressIsNotQueried_data();
    void incompleteAddressIsNotQueried();
    void storedPortAfterDeferral_data();
    void storedPortAfterDeferral();
    void passwordWaitsForTheStore_data();
    void passwordWaitsForTheStore();
    void passwordTakesNoControlCharacter_data();
    void passwordTakesNoControlCharacter();
};

// Sets up what the whole run relies on: a working simulator, settings that point at it, a stored
// configurator password and a collection for each of the three clients. If a check fails here, Qt
// Test runs none of the tests.
void WidgetConnectionTest::initTestCase()
{
    m_harness = std::make_unique<MeterHarness>();
    QVERIFY(h().isValid());
    h().pointSettingsAtMeter();
    // This single entry is the password that a new page shows for the configurator, which
    // startState() checks. Tests that replace this history restore this value at their end.
    AppSettings::instance()->accessSettings()->passwordHistoryHL = QStringList{QString::fromLatin1(MeterHarness::configuratorSecret)};
    AppSettings::instance()->saveAccessSettings();
    // The tests may log in as any of the three clients, so each needs its collection. The
    // connection made after the loop turns a successful device information read into
    // setReady(true), the state that most tests wait for through isReady().
    for (quint8 client : {MeterHarness::PublicClient, MeterHarness::ReaderClient, MeterHarness::ConfiguratorClient})
        h().addMatchingCollection(client);
    // What the main window does once a matching collection is installed.
    QObject::connect(h().core, &DlmsApp::Core::getDeviceInformationSuccess, h().core,
                     [core = h().core] { core->setReady(true); });
}

// Undoes what an earlier test may have done to the shared meter, server log and settings. The page
// is built last, because it takes its start values from the settings.
void WidgetConnectionTest::init()
{
    h().pointSettingsAtMeter();
    SimMeter::Settings settings;
    // Default settings replace an address that hdlcAddressRules() or a physical address test gave
    // the meter. Without this the next Open would call an address that the meter doesn't answer.
    h().meter.setSettings(settings);
    h().meter.setSilent(false);
    // A fault that was queued but not used up would otherwise strike the first exchange of the
    // next test.
    h().meter.clearFaults();
    h().server.clearLog();
    newPage();
}

// Runs after failed tests as well, so a link left open by a check that returned early is closed
// here. Tests such as hdlcAddressRules() rely on it and end with the link still up.
void WidgetConnectionTest::cleanup()
{
    // The page can already be gone: storedPortAfterDeferral() destroys it itself.
    if (m_page)
        closeIfOpen();
    m_page.reset();
}

// Checks the page as init() leaves it, before anything is touched.
void WidgetConnectionTest::startState()
{
    // Whatever was used last, the configurator is chosen, with its newest password, masked.
    QCOMPARE(combo("comboBoxSecurityLevel")->currentIndex(), 2);
    // The three entries are the public client, the reader and the configurator, in the order that
    // selectClient() and the data tables use.
    QCOMPARE(combo("comboBoxSecurityLevel")->count(), 3);
    QCOMPARE(edit("lineEditPassword")->text(), QString::fromLatin1(MeterHarness::configuratorSecret));
    QCOMPARE(edit("lineEditPassword")->echoMode(), QLineEdit::Password);
    // Without a completer the field can't suggest stored passwords in plain text while someone
    // types.
    QVERIFY(!edit("lineEditPassword")->completer());
    // Index 1 is TCP and index 0 the serial line, hence the TCP frame is shown and the serial one
    // hidden.
    QCOMPARE(combo("comboBoxInterface")->currentIndex(), 1);
    QVERIFY(!child<QWidget>(page(), "frameTcp")->isHidden());
    QVERIFY(child<QWidget>(page(), "frameSerial")->isHidden());
    QCOMPARE(edit("lineEditIpAddress")->text(), QStringLiteral("127.0.0.1"));
    QCOMPARE(edit("lineEditIpPort")->text(), QString::number(h().meter.port()));
    QCOMPARE(edit("lineEditLogicalAddress")->text(), QStringLiteral("1"));
    QVERIFY(button("pushButtonCancel")->isHidden());
    QVERIFY(!button("pushButtonClose")->isEnabled());
    QVERIFY(label("labelCollection")->isHidden());
    for (const char* name : {"labelDeveloper", "labelProduct", "labelFirmware", "labelSerialNumber"})
        QCOMPARE(label(name)->text(), QStringLiteral("-"));
}

// client is the index in the combo box, address the client address that the server should see in
// the association. The public client has no password, so its row expects an empty one.
void WidgetConnectionTest::openWithEachClient_data()
{
    QTest::addColumn<int>("client");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("address");
    QTest::newRow("public") << 0 << QString() << int(MeterHarness::PublicClient);
    QTest::newRow("reader") << 1 << QString::fromLatin1(MeterHarness::readerPassword) << int(MeterHarness::ReaderClient);
    QTest::newRow("configurator") << 2 << QString::fromLatin1(MeterHarness::configuratorSecret)
                                  << int(MeterHarness::ConfiguratorClient);
}

// Follows one full connection per client: the buttons while opening, what reached the server, the
// labels and locked fields once connected, and the return to the start state after Close.
void WidgetConnectionTest::openWithEachClient()
{
    QFETCH(int, client);
    QFETCH(QString, password);
    QFETCH(int, address);

    selectClient(client, password);
    if (client == 0) {
        QVERIFY(edit("lineEditPassword")->text().isEmpty());
        QVERIFY(!edit("lineEditPassword")->isEnabled());
    }
    setPhysicalAddress(QStringLiteral("0011"));
    // No answer is registered, so any box that appears is unexpected. The check of seen() at the
    // end covers both the opening and the closing.
    Answerer answerer;
    button("pushButtonOpen")->click();
    // Opening: Cancel replaces Open until the meter is ready.
    QVERIFY(button("pushButtonOpen")->isHidden());
    // These checks follow the click without running the event loop, so the page has to swap its
    // buttons inside the click handler itself.
    QVERIFY(!button("pushButtonCancel")->isHidden());

    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), ConnectTimeoutMs);
    QCOMPARE(int(h().server.associatedClient()), address);
    const QList<SimDlmsServer::Request> requests = h().server.requests();
    QVERIFY(!requests.isEmpty());
    QCOMPARE(requests.first().service, SimDlmsServer::Service::Association);
    // The server's log numbers the kind of login as the combo box does, so the row's client index
    // can be compared directly.
    QCOMPARE(int(requests.first().index), client);
    // The configurator row is left out, so the password is compared for the first two rows alone.
    // For the public client both sides are empty.
    if (client != 2)
        QCOMPARE(requests.first().parameter.toOctetString(), password.toLatin1());

    // The page may fill its labels a little after the core reports ready, so the first one is
    // polled. The other three are compared at once and must therefore arrive together with it.
    QTRY_COMPARE(label("labelDeveloper")->text(), QStringLiteral("LLC Velmar"));
    QCOMPARE(label("labelProduct")->text(), QStringLiteral("Z43M.10-GK"));
    QCOMPARE(label("labelFirmware")->text(), QStringLiteral("2.2.0"));
    QCOMPARE(label("labelSerialNumber")->text(), QStringLiteral("00012345"));
    QTRY_VERIFY(!button("pushButtonOpen")->isHidden());
    QVERIFY(button("pushButtonCancel")->isHidden());
    QTRY_VERIFY(button("pushButtonClose")->isEnabled());
    // While the link is up, the fields that define it are locked, so that the page keeps showing
    // the parameters in use.
    QVERIFY(!combo("comboBoxInterface")->isEnabled());
    QVERIFY(!edit("lineEditPassword")->isEnabled());
    QVERIFY(!child<QWidget>(page(), "frameAddress")->isEnabled());

    button("pushButtonClose")->click();
    QVERIFY(waitIdle());
    QTRY_COMPARE(label("labelDeveloper")->text(), QStringLiteral("-"));
    QVERIFY(combo("comboBoxInterface")->isEnabled());
    // Close brings back the state that belongs to the client: the password field can be edited
    // again for the reader and the configurator but stays disabled for the public client.
    QCOMPARE(edit("lineEditPassword")->isEnabled(), client != 0);
    // The core has let go of its transport as well, so the next Open begins without a leftover
    // connection.
    QVERIFY(!h().core->io());
    QVERIFY(answerer.seen().isEmpty());
}

// The lower HDLC address comes from the address field, the upper one from the logical address. A
// physical address is read as hexadecimal: 00A1 gives 161. A serial number gives its last four
// decimal digits plus 16, so an ending of 0042 gives 58 and 9999 gives 10015.
void WidgetConnectionTest::hdlcAddressRules_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("logical");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::newRow("physical 00A1") << 0 << "00A1" << "1" << 161 << 1;
    // The logical address is hexadecimal too: 0010 gives 16, not 10.
    QTest::newRow("physical, logical 0010") << 0 << "0011" << "0010" << 17 << 16;
    QTest::newRow("serial ending 0000") << 1 << "123456789010000" << "1" << 16 << 1;
    QTest::newRow("serial ending 9999") << 1 << "123456789019999" << "1" << 10015 << 1;
    QTest::newRow("serial ending 0042") << 1 << "000000000000042" << "1" << 58 << 1;
}

// The simulated meter is set to the expected address pair first. If the page derives another pair,
// the meter stays silent and the wait for isReady() runs out.
void WidgetConnectionTest::hdlcAddressRules()
{
    QFETCH(int, kind);
    QFETCH(QString, address);
    QFETCH(QString, logical);
    QFETCH(int, lower);
    QFETCH(int, upper);

    SimMeter::Settings settings;
    settings.serverLower = quint16(lower);
    settings.serverUpper = quint16(upper);
    h().meter.setSettings(settings);

    selectClient(0);
    // The kind is chosen before the address is entered, because a change of kind empties the
    // address field.
    combo("comboBoxTypeAddress")->setCurrentIndex(kind);
    edit("lineEditAddress")->setText(address);
    edit("lineEditLogicalAddress")->setText(logical);
    button("pushButtonOpen")->click();
    // The meter answers only its own address.
    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), ConnectTimeoutMs);
    // Reading the addresses back from the link shows which value is wrong when a rule changes,
    // which a missing answer alone would not.
    QCOMPARE(int(h().core->hdlc()->serverLowerAddress()), lower);
    QCOMPARE(int(h().core->hdlc()->serverUpperAddress()), upper);
    QCOMPARE(int(h().core->hdlc()->clientAddress()), int(MeterHarness::PublicClient));
}

// Either missing part counts. A missing logical address gives the same text as a missing main
// address, and the wording depends on the kind of address chosen.
void WidgetConnectionTest::emptyAddressWarns_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("logical");
    QTest::addColumn<QString>("text");
    QTest::newRow("physical, no address") << 0 << "" << "1" << "Empty physical address!";
    QTest::newRow("physical, no logical") << 0 << "0011" << "" << "Empty physical address!";
    QTest::newRow("serial, no number") << 1 << "" << "1" << "Empty serial number!";
    QTest::newRow("serial, no logical") << 1 << "123456789012345" << "" << "Empty serial number!";
}

// Checks what a change of address kind does to the page and then that Open stops at the warning,
// before any transport is created.
void WidgetConnectionTest::emptyAddressWarns()
{
    QFETCH(int, kind);
    QFETCH(QString, address);
    QFETCH(QString, logical);
    QFETCH(QString, text);

    combo("comboBoxTypeAddress")->setCurrentIndex(kind);
    // Changing the kind empties the field; only the physical kind can be read.
    QVERIFY(edit("lineEditAddress")->text().isEmpty());
    QCOMPARE(button("pushButtDetectAddress")->isHidden(), kind == 1);
    // The choice goes into the settings object as soon as the combo box changes, without waiting
    // for Open.
    QCOMPARE(AppSettings::instance()->interfaceSettings()->displaySerialNumberName, kind == 1);
    edit("lineEditAddress")->setText(address);
    edit("lineEditLogicalAddress")->setText(logical);

    Answerer answerer;
    answerer.expect(Answerer::clickOk());
    button("pushButtonOpen")->click();
    // The warning is shown from within the click and the answerer closes it, so the box is already
    // recorded when click() returns and no polling is needed.
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().text, text);
    QCOMPARE(answerer.seen().first().icon, int(QMessageBox::Warning));
    QCOMPARE(answerer.seen().first().windowTitle, Utils::applicationTitle());
    QVERIFY(!h().core->io());
    QVERIFY(!button("pushButtonOpen")->isHidden());
    edit("lineEditLogicalAddress")->setText(QStringLiteral("1"));
}

// Every row spoils one field and keeps the others valid, so the expected text points to exactly
// one check. The port 4059 is not contacted, since the refusal comes before any connection.
void WidgetConnectionTest::badTargetIsRefused_data()
{
    QTest::addColumn<QString>("ip");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("physical");
    QTest::addColumn<QString>("logical");
    QTest::addColumn<QString>("text");
    const QString port = QStringLiteral("4059");
    const QString missing = QStringLiteral("Enter the IP address and the IP port of the meter.");
    QTest::newRow("no port") << "10.1.2.3" << "" << "0011" << "1" << missing;
    QTest::newRow("no IP address") << "" << port << "0011" << "1" << missing;
    QTest::newRow("three parts") << "127.0.0" << port << "0011" << "1" << "Invalid IP address: 127.0.0";
    QTest::newRow("port 0") << "127.0.0.1" << "0" << "0011" << "1" << "Invalid IP port: 0";
    // 4000 is the first value above the limit. 3FFF is 16383, the largest number that fits the 14
    // address bits of a two-byte HDLC address.
    QTest::newRow("physical above 3FFF") << "127.0.0.1" << port << "4000" << "1"
                                         << "The physical address must be from 0000 to 3FFF.";
    QTest::newRow("logical above 3FFF") << "127.0.0.1" << port << "0011" << "FFFF"
                                        << "The logical address must be from 0000 to 3FFF.";
}

// Nothing is saved, nothing opened, and the engineer is told why.
void WidgetConnectionTest::badTargetIsRefused()
{
    QFETCH(QString, ip);
    QFETCH(QString, port);
    QFETCH(QString, physical);
    QFETCH(QString, logical);
    QFETCH(QString, text);
    setPhysicalAddress(physical);
    edit("lineEditLogicalAddress")->setText(logical);
    // setText() isn't held back by the field's validator, so incomplete values such as 127.0.0 can
    // be placed here directly.
    edit("lineEditIpAddress")->setText(ip);
    edit("lineEditIpPort")->setText(port);
    AppSettings* settings = AppSettings::instance();
    // These are copies taken before the click, so a later change of the histories in the settings
    // shows up as a difference.
    const QStringList addresses = settings->tcpSettings()->ipAddressesHistory;
    const QStringList ports = settings->tcpSettings()->ipPortsHistory;
    Answerer answerer;
    answerer.expect(Answerer::clickOk());
    button("pushButtonOpen")->click();
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().text, text);
    QCOMPARE(answerer.seen().first().icon, int(QMessageBox::Warning));
    // Something that must not happen can't be polled for. This pause gives a wrongly started
    // connection or save time to show before the checks.
    QTest::qWait(100);
    QCOMPARE(settings->tcpSettings()->ipAddressesHistory, addresses);
    QCOMPARE(settings->tcpSettings()->ipPortsHistory, ports);
    QVERIFY(button("pushButtonOpen")->isEnabled());
    QVERIFY(!button("pushButtonOpen")->isHidden());
    QVERIFY(!h().core->io());
    QVERIFY(!h().meter.isConnected());
    // The fields get working values again before cleanup() destroys the page.
    edit("lineEditLogicalAddress")->setText(QStringLiteral("1"));
    edit("lineEditIpAddress")->setText(QStringLiteral("127.0.0.1"));
    edit("lineEditIpPort")->setText(QString::number(h().meter.port()));
}

// The transport itself fails: a port that was free a moment ago has no listener, so the connect on
// the loopback address is refused.
void WidgetConnectionTest::interfaceFailure()
{
    // Listening without naming a port lets the system choose a free one. Closing the listener
    // afterwards leaves a port number on which nothing answers.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString port = QString::number(closed.serverPort());
    closed.close();

    setPhysicalAddress(QStringLiteral("0011"));
    edit("lineEditIpPort")->setText(port);
    Answerer answerer;
    answerer.expect(Answerer::clickOk());
    button("pushButtonOpen")->click();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 1, ConnectTimeoutMs);
    QCOMPARE(answerer.seen().first().icon, int(QMessageBox::Critical));
    QCOMPARE(answerer.seen().first().text,
             QStringLiteral("Failed to open selected interface.\r\nSelected interface does not respond or it is busy."));
    QVERIFY(button("pushButtonOpen")->isEnabled());
    QVERIFY(button("pushButtDetectAddress")->isEnabled());
    // After the failure the page is ready for another try and the core holds no half-open
    // transport.
    QVERIFY(!h().core->io());
    // Only a port a connection opened with goes to the history.
    QVERIFY(!AppSettings::instance()->tcpSettings()->ipPortsHistory.contains(port));
}

// One layer further than interfaceFailure(): the silent meter still accepts the TCP connection, so
// the transport opens and the HDLC link on top of it fails for lack of an answer.
void WidgetConnectionTest::hdlcFailure()
{
    h().meter.setSilent(true);
    setPhysicalAddress(QStringLiteral("0011"));
    Answerer answerer;
    answerer.expect(Answerer::clickOk());
    button("pushButtonOpen")->click();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 1, ConnectTimeoutMs);
    const QString text = answerer.seen().first().text;
    // Only the fixed start is compared. The reason that follows comes from the protocol layer and
    // isn't part of this check.
    QVERIFY2(text.startsWith(QStringLiteral("Failed to open HDLC connection.\r\nError: ")), qPrintable(text));
    QCOMPARE(answerer.seen().first().icon, int(QMessageBox::Critical));
    QTRY_VERIFY(!button("pushButtonOpen")->isHidden());
    QVERIFY(button("pushButtonOpen")->isEnabled());
    QVERIFY(button("pushButtDetectAddress")->isEnabled());
    QVERIFY(button("pushButtonCancel")->isHidden());
    QVERIFY(!h().core->io());
}

// The top layer fails: transport and HDLC link come up, then the meter refuses the wrong password.
// The link has to go down while the box is still open, so a box left unanswered doesn't keep the
// meter occupied.
void WidgetConnectionTest::dlmsFailureClosesTheLinkFirst()
{
    selectClient(1, QStringLiteral("wrong1"));
    setPhysicalAddress(QStringLiteral("0011"));
    Answerer answerer;
    bool closedWhileShown = false;
    // The box waits for the engineer; the link is closed without waiting for it.
    answerer.expect([this, &closedWhileShown](QWidget* box) {
        // This runs while the box is on screen. qWaitFor keeps events moving, so the page can
        // close the link meanwhile, and the box is answered only after that wait has ended.
        closedWhileShown = QTest::qWaitFor([this] { return !h().meter.isConnected(); }, ConnectTimeoutMs);
        Answerer::clickOk()(box);
    });
    button("pushButtonOpen")->click();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 1, ConnectTimeoutMs);
    // The box may count as seen while its handler is still waiting for the link to close.
    // closedWhileShown has its final value only once no answer is pending.
    QTRY_COMPARE(answerer.pending(), 0);
    const QString text = answerer.seen().first().text;
    QVERIFY2(text.startsWith(QStringLiteral("Failed to open DLMS connection.\r\nError: ")), qPrintable(text));
    QVERIFY(closedWhileShown);
    QVERIFY(waitIdle());
    QVERIFY(!h().core->isReady());
}

// A cancelled attempt ends without an error box, although the meter hasn't answered anything.
void WidgetConnectionTest::cancelWhileOpening()
{
    h().meter.setSilent(true);
    setPhysicalAddress(QStringLiteral("0011"));
    Answerer answerer;
    button("pushButtonOpen")->click();
    QVERIFY(!button("pushButtonCancel")->isHidden());
    // Cancel is visible straight after the click, but it may become enabled a little later, so
    // this is polled.
    QTRY_VERIFY(button("pushButtonCancel")->isEnabled());
    button("pushButtonCancel")->click();
    QVERIFY(waitIdle());
    QVERIFY(!h().core->io());
    // No failure box after a cancel.
    QTest::qWait(200);
    // The pause before this check leaves time for a late failure report from the abandoned
    // attempt.
    QVERIFY(answerer.seen().isEmpty());
}

// Both buttons must work during an attempt, even Close, which is disabled on an idle page.
void WidgetConnectionTest::leaveWhileOpening_data()
{
    QTest::addColumn<QString>("which");
    QTest::newRow("Cancel") << "pushButtonCancel";
    QTest::newRow("Close") << "pushButtonClose";
}

// A silent meter and long time-outs: either button ends the attempt at once.
void WidgetConnectionTest::leaveWhileOpening()
{
    QFETCH(QString, which);
    // With this time-out and three repeats, an attempt that ran its course would last far beyond
    // the two seconds allowed below. Passing therefore proves that the button cut the wait short.
    AppSettings::instance()->tcpSettings()->readTimeOut = 10000;
    AppSettings::instance()->hdlcSettings()->repeatCount = 3;
    h().meter.setSilent(true);
    setPhysicalAddress(QStringLiteral("0011"));
    Answerer answerer;
    button("pushButtonOpen")->click();
    // The transport is open and the link waits for the meter's answer.
    QTRY_VERIFY(!h().core->io().isNull());
    // Once the transport exists, this gives the link time to send its first frame and start
    // waiting, which is the state that leaving has to interrupt.
    QTest::qWait(200);
    QPushButton* leave = page().findChild<QPushButton*>(which);
    QVERIFY(!leave->isHidden());
    QVERIFY(leave->isEnabled());
    QElapsedTimer clock;
    clock.start();
    leave->click();
    // Leaving is complete when the transport is gone and Open is both visible and enabled. The
    // button alone would not prove that the core has finished.
    QVERIFY(QTest::qWaitFor([this] { return !h().core->io() && !button("pushButtonOpen")->isHidden()
                                            && button("pushButtonOpen")->isEnabled(); }, 2000));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    // The transport being gone isn't enough: the link layer must also know that it is down, or the
    // next attempt would start from a stale state.
    QVERIFY(!h().core->hdlc()->isConnected());
    QTest::qWait(200);
    QVERIFY(answerer.seen().isEmpty());
    h().meter.setSilent(false);
}

// An exchange waits on a meter that went silent: Close ends it at once, and
// every command in the queue ends (the running one failed, the others cancelled).
void WidgetConnectionTest::closeEndsAnExchangeWithASilentMeter()
{
    // Long time-outs again, so that Close can only meet the two-second limit by interrupting the
    // exchange.
    AppSettings::instance()->tcpSettings()->readTimeOut = 10000;
    AppSettings::instance()->hdlcSettings()->repeatCount = 3;
    selectClient(0);
    setPhysicalAddress(QStringLiteral("0011"));
    button("pushButtonOpen")->click();
    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), ConnectTimeoutMs);
    // The meter goes silent only after the connection is ready, so the association succeeds and
    // just the reads below get stuck.
    h().meter.setSilent(true);
    QList<QSharedPointer<DlmsCommand>> commands;
    QList<int> ends;
    // Three commands give one that is running and two that wait behind it, which are the two cases
    // told apart at the end.
    for (int i = 0; i < 3; ++i) {
        auto command = QSharedPointer<DlmsCommand>::create(quint8(DlmsCommand::Get),
                                                           DLMS::Obis(QStringLiteral("0.0.1.0.0.255")), quint8(2),
                                                           quint16(8));
        // i is captured by value, because the signal arrives after the loop has moved on. With
        // this as the context object, a signal from another thread is queued to the test's thread,
        // so ends is changed in one thread only.
        connect(command.data(), &DlmsCommand::executeComplete, this, [&ends, i] { ends << i; });
        commands << command;
        QVERIFY(h().core->dlms()->execute(command));
    }
    // The first read is under way, the meter does not answer.
    QTest::qWait(300);
    QVERIFY(button("pushButtonClose")->isEnabled());
    QElapsedTimer clock;
    clock.start();
    button("pushButtonClose")->click();
    QVERIFY(QTest::qWaitFor([this] { return !h().core->io() && button("pushButtonOpen")->isEnabled(); }, 2000));
    QVERIFY2(clock.elapsed() < 2000, qPrintable(QString::number(clock.elapsed())));
    // Each command has to report its end exactly once. Fewer than three would mean that a caller
    // waits forever for a command lost with the link.
    QTRY_COMPARE(ends.size(), 3);
    // The first command was already waiting for the meter, so it failed. The other two had not
    // been started, so they are cancelled, and a caller can tell the two outcomes apart.
    QCOMPARE(commands.at(0)->status(), quint8(DlmsCommand::Fail));
    QCOMPARE(commands.at(1)->status(), quint8(DlmsCommand::Cancelled));
    QCOMPARE(commands.at(2)->status(), quint8(DlmsCommand::Cancelled));
    h().meter.setSilent(false);
}

// The meter drops the connection: the page says so, in the status text and the history.
void WidgetConnectionTest::lostLinkIsReported()
{
    selectClient(0);
    setPhysicalAddress(QStringLiteral("0011"));
    // The spy is attached before the click, because the connecting text is the first one sent and
    // would otherwise be missed.
    QSignalSpy status(&page(), &WidgetConnection::statusText);
    button("pushButtonOpen")->click();
    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), ConnectTimeoutMs);
    QVERIFY(status.count() >= 1);
    QCOMPARE(status.first().first().toString(), QStringLiteral("Connecting\u2026"));
    // From here the spy holds only what the loss of the link causes.
    status.clear();
    // This is also a check: Qt Test fails the test if the announced warning isn't logged.
    QTest::ignoreMessage(QtWarningMsg, "The connection to the meter was lost.");
    // A disconnect frame of the meter's own takes the link down.
    auto command = QSharedPointer<DlmsCommand>::create(quint8(DlmsCommand::Get),
                                                       DLMS::Obis(QStringLiteral("0.0.1.0.0.255")), quint8(2), quint16(8));
    // The fault has to be queued before the command is sent, so that it meets the exchange which
    // the command starts.
    h().meter.addFault(SimMeter::Fault::Close);
    QVERIFY(h().core->dlms()->execute(command));
    QVERIFY(waitIdle());
    QTRY_VERIFY(!status.isEmpty());
    QCOMPARE(status.last().first().toString(), QStringLiteral("The connection to the meter was lost."));
    // The command caught by the loss must reach a final status and not stay pending.
    QTRY_VERIFY(command->status() != DlmsCommand::Pending);
}

// Cancels while the TCP connect itself is still unanswered, earlier than in cancelWhileOpening(),
// where the transport can already be open.
void WidgetConnectionTest::connectInProgressCanBeAbandoned()
{
    // A listener whose queue is full takes no more connections: a connect
    // to it waits until its time-out.
    const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
    QVERIFY(listener >= 0);
    // The braces zero the structure, so the port is 0 and bind() lets the system choose one.
    // getsockname() then reads back which port it was.
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QVERIFY(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0);
    // A backlog of 0 asks for the shortest possible queue, and nothing here calls accept(), so the
    // queue doesn't empty again.
    QVERIFY(::listen(listener, 0) == 0);
    socklen_t length = sizeof address;
    QVERIFY(::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0);
    const quint16 port = ntohs(address.sin_port);
    QList<QTcpSocket*> fillers;
    for (int i = 0; i < 3; ++i) {
        auto* filler = new QTcpSocket(this);
        filler->connectToHost(QHostAddress::LocalHost, port);
        // The result is ignored on purpose: some of the fillers get a place in the queue and
        // others may hang, and both help to fill it.
        filler->waitForConnected(300);
        fillers << filler;
    }
    {
        // Tries whether the queue is really full. If this socket still connects, the situation
        // can't be produced on this system and the test is skipped.
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, port);
        if (probe.waitForConnected(500)) {
            // QSKIP leaves the function, so the sockets and the listener must be released before
            // it.
            qDeleteAll(fillers);
            ::close(listener);
            QSKIP("this system accepts every connection at once");
        }
    }

    setPhysicalAddress(QStringLiteral("0011"));
    edit("lineEditIpPort")->setText(QString::number(port));
    QSignalSpy status(&page(), &WidgetConnection::statusText);
    Answerer answerer;
    button("pushButtonOpen")->click();
    // Checked without running the event loop: the page announces the attempt from within the
    // click.
    QCOMPARE(status.count(), 1);
    QCOMPARE(status.first().first().toString(), QStringLiteral("Connecting\u2026"));
    QVERIFY(!button("pushButtonCancel")->isHidden());
    QVERIFY(button("pushButtonCancel")->isEnabled());
    QTest::qWait(300);
    button("pushButtonCancel")->click();
    // The page is free again as soon as Cancel returns, even though the connect underneath may
    // still be waiting for its time-out.
    QVERIFY(!button("pushButtonOpen")->isHidden());
    QVERIFY(button("pushButtonOpen")->isEnabled());
    QVERIFY(button("pushButtonCancel")->isHidden());
    // The empty text takes the connecting message off the status display.
    QCOMPARE(status.last().first().toString(), QString());
    // The abandoned connect ends later without a word.
    QTest::qWait(1500);
    // By now a late result of the old connect could have arrived. It must neither open a box nor
    // put a transport into the core.
    QVERIFY(answerer.seen().isEmpty());
    QVERIFY(!h().core->io());
    qDeleteAll(fillers);
    ::close(listener);
    edit("lineEditIpPort")->setText(QString::number(h().meter.port()));
}

// The link is handed its transport and told to open in its own thread: while
// that thread is held, nothing of the link changes.
void WidgetConnectionTest::coresChangeOnlyInTheirThread()
{
    // The check works by blocking the link's thread: whatever still changes in the link meanwhile
    // was written from a foreign thread.
    selectClient(0);
    setPhysicalAddress(QStringLiteral("0021"));
    const quint16 lowerBefore = h().core->hdlc()->serverLowerAddress();
    QSemaphore held;
    QSemaphore release;
    // The queued call runs in the thread that the link belongs to. It reports through held that it
    // has started and then blocks on release, so later calls to that thread have to wait.
    QMetaObject::invokeMethod(h().core->hdlc().data(), [&held, &release] {
        held.release();
        release.acquire();
    }, Qt::QueuedConnection);
    // Returns only once the link's thread is really parked. Without it, the work that Open queues
    // could run before the thread is held.
    held.acquire();
    button("pushButtonOpen")->click();
    // The core gets its transport although the link's thread stands still, so opening the
    // transport doesn't depend on that thread.
    QVERIFY(QTest::qWaitFor([this] { return !h().core->io().isNull(); }, ConnectTimeoutMs));
    QTest::qWait(100);
    // The core already has a transport but the link has not received it, and the address is
    // unchanged. A direct write from the page's side would show here.
    QVERIFY(h().core->hdlc()->io().isNull());
    QCOMPARE(h().core->hdlc()->serverLowerAddress(), lowerBefore);
    release.release();
    // 0021 is no address of this meter: the open runs, and fails, in the core thread.
    Answerer answerer;
    answerer.expect(Answerer::clickOk());
    // Once released, the thread carries out the queued work: 0021 is hexadecimal, so the link's
    // lower address becomes 33.
    QTRY_COMPARE(h().core->hdlc()->serverLowerAddress(), quint16(0x21));
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 1, ConnectTimeoutMs);
    QVERIFY(waitIdle());
}

// Follows the TCP histories through a failed and a successful connection, starting from a full
// list of 20 addresses.
void WidgetConnectionTest::addressHistories()
{
    TCPSettings* tcp = AppSettings::instance()->tcpSettings();
    QStringList full;
    for (int i = 0; i < 20; ++i)
        full.append(QStringLiteral("10.0.0.%1").arg(i));
    tcp->ipAddressesHistory = full;
    newPage();
    QCOMPARE(edit("lineEditIpAddress")->text(), QStringLiteral("10.0.0.0"));

    // An attempt that fails leaves the histories alone.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString port = QString::number(closed.serverPort());
    closed.close();
    setPhysicalAddress(QStringLiteral("0011"));
    selectClient(0);
    edit("lineEditIpAddress")->setText(QStringLiteral("127.0.0.1"));
    edit("lineEditIpPort")->setText(port);
    Answerer answerer;
    answerer.expect(Answerer::clickOk());
    button("pushButtonOpen")->click();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 1, ConnectTimeoutMs);
    // The whole list is compared, so a mere change in its order would be noticed as well.
    QCOMPARE(tcp->ipAddressesHistory, full);
    QVERIFY(!tcp->ipPortsHistory.contains(port));

    // A new entry goes to the front of a full history once its connection
    // opened, the oldest one drops out.
    edit("lineEditIpPort")->setText(QString::number(h().meter.port()));
    button("pushButtonOpen")->click();
    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), ConnectTimeoutMs);
    QCOMPARE(tcp->ipAddressesHistory.size(), 20);
    QCOMPARE(tcp->ipAddressesHistory.first(), QStringLiteral("127.0.0.1"));
    QCOMPARE(tcp->ipAddressesHistory.last(), QStringLiteral("10.0.0.18"));
    QCOMPARE(tcp->ipPortsHistory.first(), QString::number(h().meter.port()));
    closeIfOpen();

    // The stored history is what the next start offers.
    QSettings ini(h().path(QStringLiteral("settings.ini")), QSettings::IniFormat);
    // Keys read from the file carry their group as a prefix, so the test looks for the name inside
    // the joined list and doesn't depend on the group.
    QVERIFY(ini.allKeys().join(QLatin1Char(' ')).contains(QStringLiteral("ipAddressesHistory")));

    // The list of made-up addresses would outlast this test in memory and on disk, so both are set
    // back to the meter.
    tcp->ipAddressesHistory = QStringList{QStringLiteral("127.0.0.1")};
    tcp->ipPortsHistory = QStringList{QString::number(h().meter.port())};
    AppSettings::instance()->saveTcpSettings();
}

// Goes through one password history step by step: fill in, refuse, accept, and then a login that
// stores nothing.
void WidgetConnectionTest::passwordHistories()
{
    AccessSettings* access = AppSettings::instance()->accessSettings();
    access->passwordHistoryLL = QStringList{QStringLiteral("older")};
    access->lastInterface = 1;

    // Choosing a client fills in its newest password.
    selectClient(1, QString());
    QCOMPARE(edit("lineEditPassword")->text(), QString());
    // Choosing the entry that is already current sends no change signal. The detour over index 2
    // makes the return to index 1 a real change, which fills in the stored password.
    combo("comboBoxSecurityLevel")->setCurrentIndex(2);
    combo("comboBoxSecurityLevel")->setCurrentIndex(1);
    QCOMPARE(edit("lineEditPassword")->text(), QStringLiteral("older"));

    // A password the meter refuses never becomes the newest, and the box says why.
    setPhysicalAddress(QStringLiteral("0011"));
    edit("lineEditPassword")->setText(QStringLiteral("wrong1"));
    {
        // A scope of its own ends this answerer before the successful connection below, which
        // expects no box.
        Answerer answerer;
        answerer.expect(Answerer::clickOk());
        button("pushButtonOpen")->click();
        QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 1, ConnectTimeoutMs);
        QCOMPARE(answerer.seen().first().text,
                 QStringLiteral("Failed to open DLMS connection.\r\nError: authentication failed (authentication failure)"));
        QVERIFY(waitIdle());
        // The refused password didn't get into the history at all, not even behind the older
        // entry.
        QCOMPARE(access->passwordHistoryLL, QStringList{QStringLiteral("older")});
    }

    edit("lineEditPassword")->setText(QString::fromLatin1(MeterHarness::readerPassword));
    button("pushButtonOpen")->click();
    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), ConnectTimeoutMs);
    // The accepted password goes to the front and the earlier one stays behind it.
    QCOMPARE(access->passwordHistoryLL, (QStringList{QString::fromLatin1(MeterHarness::readerPassword), "older"}));
    closeIfOpen();

    // Nothing at all is stored for the public client: no password, no interface.
    const AccessSettings before = *access;
    combo("comboBoxInterface")->setCurrentIndex(0);
    combo("comboBoxInterface")->setCurrentIndex(1);
    // The page is set to TCP, index 1, while the setting is forced to 0 by hand. If Open stored
    // the interface for the public client, the value would turn into 1 and the check below would
    // fail.
    access->lastInterface = 0;
    selectClient(0);
    button("pushButtonOpen")->click();
    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), ConnectTimeoutMs);
    QCOMPARE(access->lastInterface, quint8(0));
    QCOMPARE(access->passwordHistoryLL, before.passwordHistoryLL);
    QCOMPARE(access->passwordHistoryHL, before.passwordHistoryHL);
    QCOMPARE(access->passwordHistoryHLDev, before.passwordHistoryHLDev);
    access->lastInterface = 1;
}

// Another copy of the program, open for another meter, saved its serial line
// and its proxy switch: this copy's Open saves its own groups and keeps them.
void WidgetConnectionTest::openKeepsWhatAnotherCopySaved()
{
    // These entries go into the same settings file that this program uses, as if a second copy had
    // saved them after this one had read the file.
    const QStringList theirs = {QStringLiteral("SerialPortSettings/baudRate=115200"),
                                QStringLiteral("SerialPortSettings/parity=2"),
                                QStringLiteral("TCPSettings/useProxy=false")};
    QVERIFY(TestSupport::OtherCopy::run(h().path(), theirs));

    setPhysicalAddress(QStringLiteral("0011"));
    selectClient(0);
    button("pushButtonOpen")->click();
    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), ConnectTimeoutMs);
    closeIfOpen();

    // A copy under a new name, so that no cached QSettings answers.
    const QString copy = h().path(QStringLiteral("readback-open.ini"));
    // QFile::copy() doesn't overwrite an existing file, so a copy left from an earlier run has to
    // go first.
    QFile::remove(copy);
    QVERIFY(QFile::copy(h().path(QStringLiteral("settings.ini")), copy));
    {
        const QSettings file(copy, QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("SerialPortSettings/baudRate")).toString(), QStringLiteral("115200"));
        // The parity was given as 2 and is stored by its name, so the file is compared with the
        // word.
        QCOMPARE(file.value(QStringLiteral("SerialPortSettings/parity")).toString(), QStringLiteral("even"));
        // The proxy switch is in the same group as the port history that this copy saves. Its
        // survival shows that unchanged keys are left alone even within a group that is written.
        QCOMPARE(file.value(QStringLiteral("TCPSettings/useProxy")).toString(), QStringLiteral("false"));
        // This copy's own save is there too.
        QCOMPARE(file.value(QStringLiteral("TCPSettings/ipPortsHistory")).toString(), QString::number(h().meter.port()));
    }
    QFile::remove(copy);
    // This copy goes on with its own line settings.
    QCOMPARE(AppSettings::instance()->serialPortSettings()->baudRate, 9600);

    // The file as the other tests expect it.
    QVERIFY(TestSupport::OtherCopy::run(h().path(), {QStringLiteral("SerialPortSettings/baudRate=9600"),
                                                     QStringLiteral("SerialPortSettings/parity=0"),
                                                     QStringLiteral("TCPSettings/useProxy=true")}));
}

// atOpen is in the password field when Open is pressed, whileConnecting replaces it straight
// afterwards. A non-empty logicalAddress means that the client is changed as well. accepted
// depends on atOpen alone.
void WidgetConnectionTest::editsWhileConnectingCountForTheNext_data()
{
    QTest::addColumn<QString>("atOpen");
    QTest::addColumn<QString>("whileConnecting");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("logicalAddress");
    const QString right = QString::fromLatin1(MeterHarness::readerPassword);
    QTest::newRow("typo corrected") << QStringLiteral("typo") << right << false << QString();
    QTest::newRow("right password spoilt") << right << QStringLiteral("typo") << true << QString();
    // The password is the same before and after, so this row fails only if the changed client or
    // logical address leaks into the running attempt.
    QTest::newRow("client and logical address changed") << right << right << true << QStringLiteral("0002");
}

// The attempt takes its fields when Open is pressed: the association sends
// that password and that client, and the history keeps only what the meter
// accepted, whatever the fields hold by then.
void WidgetConnectionTest::editsWhileConnectingCountForTheNext()
{
    QFETCH(QString, atOpen);
    QFETCH(QString, whileConnecting);
    QFETCH(bool, accepted);
    QFETCH(QString, logicalAddress);
    AccessSettings* access = AppSettings::instance()->accessSettings();
    // Both histories start with a known entry, so a password saved under the wrong client shows up
    // in the comparison at the end.
    access->passwordHistoryLL = QStringList{QStringLiteral("older")};
    access->passwordHistoryHL = QStringList{QStringLiteral("older")};
    access->lastInterface = 1;

    selectClient(1, atOpen);
    setPhysicalAddress(QStringLiteral("0011"));
    h().server.clearLog();
    Answerer answerer;
    if (!accepted)
        answerer.expect(Answerer::clickOk());
    button("pushButtonOpen")->click();
    // Before the transport is open, the engineer edits the page.
    if (!logicalAddress.isEmpty()) {
        // Switching to the configurator also fills in its stored password, which is why the
        // password is edited after this block and not before it.
        combo("comboBoxSecurityLevel")->setCurrentIndex(2);
        edit("lineEditLogicalAddress")->setText(logicalAddress);
    }
    edit("lineEditPassword")->setText(whileConnecting);

    if (accepted) {
        QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), ConnectTimeoutMs);
        QCOMPARE(int(h().server.associatedClient()), int(MeterHarness::ReaderClient));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 1, ConnectTimeoutMs);
        QVERIFY(waitIdle());
    }
    const QList<SimDlmsServer::Request> requests = h().server.requests();
    QVERIFY(!requests.isEmpty());
    QCOMPARE(requests.first().service, SimDlmsServer::Service::Association);
    // 1 is the reader, chosen at the time of Open. In the row that changes the client the combo
    // box shows 2 by now.
    QCOMPARE(int(requests.first().index), 1);
    QCOMPARE(requests.first().parameter.toOctetString(), atOpen.toLatin1());
    // For the accepted rows the reader's history becomes the password used at Open followed by
    // older. For the refused row it stays as it was.
    const QStringList reader = accepted ? QStringList{atOpen, QStringLiteral("older")} : QStringList{QStringLiteral("older")};
    QCOMPARE(access->passwordHistoryLL, reader);
    // The configurator's history must not change, even in the row where the configurator is
    // selected when the meter accepts the login.
    QCOMPARE(access->passwordHistoryHL, QStringList{QStringLiteral("older")});
    closeIfOpen();
    access->passwordHistoryHL = QStringList{QString::fromLatin1(MeterHarness::configuratorSecret)};
}

// The rows stand in pairs around a limit where there is one: 16 and 17 characters, 255 and 256,
// 65535 and 65536, four and five hexadecimal digits.
void WidgetConnectionTest::validators_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typeable");
    QTest::newRow("password of 16") << "lineEditPassword" << "abcdefghijklmnop" << true;
    QTest::newRow("password of 17") << "lineEditPassword" << "abcdefghijklmnopq" << false;
    QTest::newRow("password with a blank") << "lineEditPassword" << "abc def" << false;
    QTest::newRow("password with Cyrillic") << "lineEditPassword" << "пароль" << false;
    // The letter Ё in both cases is accepted, although the word in the row above is refused.
    QTest::newRow("password with Ё") << "lineEditPassword" << "Ёё12" << true;
    QTest::newRow("IP address") << "lineEditIpAddress" << "192.168.0.255" << true;
    QTest::newRow("IP part above 255") << "lineEditIpAddress" << "192.168.0.256" << false;
    QTest::newRow("port 65535") << "lineEditIpPort" << "65535" << true;
    QTest::newRow("port 65536") << "lineEditIpPort" << "65536" << false;
    QTest::newRow("logical address") << "lineEditLogicalAddress" << "00aF" << true;
    QTest::newRow("logical, five digits") << "lineEditLogicalAddress" << "00AF1" << false;
    QTest::newRow("logical, not hex") << "lineEditLogicalAddress" << "00G1" << false;
}

void WidgetConnectionTest::validators()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(bool, typeable);

    QLineEdit* line = page().findChild<QLineEdit*>(field);
    QVERIFY(line);
    // A disabled widget ignores key events, so the field is enabled first, whatever the selected
    // client has made of it.
    line->setEnabled(true);
    // The page may have filled the field from the settings, and typing would add to that text.
    line->clear();
    type(line, text);
    QCOMPARE(line->text() == text, typeable);
}

// Reads the address from the meter and puts it into the field as four upper-case hexadecimal
// digits: 0x12AB becomes 12AB.
void WidgetConnectionTest::physicalAddressQuery()
{
    SimMeter::Settings settings;
    settings.physicalAddress = 0x12AB;
    h().meter.setSettings(settings);
    setPhysicalAddress(QStringLiteral("9999"));
    Answerer answerer;
    button("pushButtDetectAddress")->click();
    // The page is disabled from within the click and enabled again at the end, so isEnabled()
    // serves as the sign that the query is over.
    QVERIFY(!page().isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(page().isEnabled(), ConnectTimeoutMs);
    // What the engineer typed is replaced.
    QCOMPARE(edit("lineEditAddress")->text(), QStringLiteral("12AB"));
    QVERIFY(answerer.seen().isEmpty());
}

void WidgetConnectionTest::physicalAddressQueryFailure()
{
    // An answer with a wrong checksum isn't used, so the query ends as if no answer had come. That
    // is why the box reports a response time-out.
    h().meter.addFault(SimMeter::Fault::CorruptFcs);
    setPhysicalAddress(QStringLiteral("0011"));
    Answerer answerer;
    answerer.expect(Answerer::clickOk());
    button("pushButtDetectAddress")->click();
    QTRY_VERIFY_WITH_TIMEOUT(page().isEnabled(), ConnectTimeoutMs);
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().text,
             QStringLiteral("Failed to read physical address.\r\nSelected interface does not respond or it is busy.\r\n"
                            "Error: ")
                 + DLMS::errorString(DLMS::ResponseTimeout));
    // The field is emptied after a failure. If 0011 stayed there, it could be taken for the
    // address that the meter had just reported.
    QVERIFY(edit("lineEditAddress")->text().isEmpty());
}

// Each part of a typed address is the decimal number it shows; the socket
// would take a leading 0 for octal or the text for a host name.
void WidgetConnectionTest::hostOfTypedAddress_data()
{
    // typed is what stands in the field and host is what goes to the socket. Leading zeros are
    // dropped from a complete address, so 001 becomes 1 and 010 becomes 10, not 8.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("host");
    QTest::newRow("plain") << "192.168.0.255" << "192.168.0.255";
    QTest::newRow("zero-padded") << "192.168.001.010" << "192.168.1.10";
    QTest::newRow("leading part padded") << "010.000.0.1" << "10.0.0.1";
    QTest::newRow("not octal") << "127.0.0.09" << "127.0.0.9";
    QTest::newRow("all zeros") << "000.000.000.000" << "0.0.0.0";
    QTest::newRow("padded top") << "255.255.255.255" << "255.255.255.255";
    QTest::newRow("loopback padded") << "127.000.000.001" << "127.0.0.1";
    // From here on the text isn't four parts of one to three digits with values up to 255. Such a
    // text comes back unchanged and is not repaired.
    QTest::newRow("three parts") << "192.168.1" << "192.168.1";
    QTest::newRow("empty part") << "192..1.1" << "192..1.1";
    QTest::newRow("a sign") << "+1.2.3.4" << "+1.2.3.4";
    QTest::newRow("above 255") << "1.2.3.256" << "1.2.3.256";
    // The last part has the value 1, yet its four digits put it outside the accepted form, so it
    // isn't shortened.
    QTest::newRow("four digits") << "1.2.3.0001" << "1.2.3.0001";
}

void WidgetConnectionTest::hostOfTypedAddress()
{
    QFETCH(QString, typed);
    QFETCH(QString, host);
    // hostOf() is static and depends on its argument alone, so the page built by init() plays no
    // part here.
    QCOMPARE(WidgetConnection::hostOf(typed), host);
}

void WidgetConnectionTest::zeroPaddedAddressReachesTheHostItShows_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("meterAt");
    QTest::addColumn<QString>("octalAt"); // where an octal reading goes; empty: a host name lookup
    QTest::newRow("127.000.000.010") << "127.000.000.010" << "127.0.0.10" << "127.0.0.8";
    // 001 is 1 in either reading, so both columns name the same address.
    QTest::newRow("127.000.000.001") << "127.000.000.001" << "127.0.0.1" << "127.0.0.1";
    QTest::newRow("127.0.0.09") << "127.0.0.09" << "127.0.0.9" << QString();
}

// The address typed key by key: the physical address query and the link both
// reach the listener on the address shown, and the history keeps the text.
void WidgetConnectionTest::zeroPaddedAddressReachesTheHostItShows()
{
    QFETCH(QString, typed);
    QFETCH(QString, meterAt);
    QFETCH(QString, octalAt);
    // meterAt leads to the simulated meter and octalAt is watched as a decoy. Both have to be
    // listening before the page connects.
    PeerListeners listeners(h(), meterAt, octalAt);
    QVERIFY(listeners.isValid());
    SimMeter::Settings settings;
    settings.physicalAddress = 0x0011;
    h().meter.setSettings(settings);
    h().meter.clearLog();

    QVERIFY(typePeer(page(), QStringLiteral("lineEditIpAddress"), typed, h().meter.port()));
    // A value different from the meter's 0011, so that the later comparison proves that the query
    // has replaced it.
    setPhysicalAddress(QStringLiteral("3FFF"));
    selectClient(0);

    Answerer answerer;
    QTest::mouseClick(button("pushButtDetectAddress"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(page().isEnabled(), ConnectTimeoutMs);
    QVERIFY(answerer.seen().isEmpty());
    QCOMPARE(edit("lineEditAddress")->text(), QStringLiteral("0011"));
    QVERIFY(!h().meter.log().isEmpty());
    QCOMPARE(h().meter.log().first().note, QStringLiteral("physical address"));

    // The log is cleared between the two steps, so the frames counted below come from Open and not
    // from the address query.
    h().meter.clearLog();
    QTest::mouseClick(button("pushButtonOpen"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), ConnectTimeoutMs);
    QVERIFY(!h().meter.framesReceived().isEmpty());
    // Covers the query and the connection together: neither may have gone to the address of the
    // octal reading.
    QCOMPARE(listeners.decoyReached(), 0);
    QVERIFY(answerer.seen().isEmpty());
    // The history keeps the text as typed, zeros included. Only the socket gets the shortened
    // form.
    QCOMPARE(AppSettings::instance()->tcpSettings()->ipAddressesHistory.first(), typed);
    closeIfOpen();
}

void WidgetConnectionTest::incompleteAddressIsNotQueried_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("meterAt"); // where the socket would take the text, when that is here
    QTest::addColumn<QString>("warning");
    const QString invalid = QStringLiteral("Invalid IP address: %0");
    QTest::newRow("127.0.10") << "127.0.10" << "127.0.0.10" << invalid.arg("127.0.10");
    QTest::newRow("127.0.010") << "127.0.010" << "127.0.0.8" << invalid.arg("127.0.010");
    QTest::newRow("127.1") << "127.1" << "127.0.0.1" << invalid.arg("127.1");
    QTest::newRow("127.0.0.") << "127.0.0." << "127.0.0.1" << invalid.arg("127.0.0.");
    // The socket would take this text for a host outside this machine, so meterAt is merely a
    // valid address for the second half of the test.
    QTest::newRow("192.168.010") << "192.168.010" << "127.0.0.1" << invalid.arg("192.168.010");
    QTest::newRow("nothing typed") << "" << "127.0.0.1"
                                   << "Enter the IP address and the IP port of the meter.";
}

// An address still being typed is refused by Read as by Open: the socket
// would fill in the missing parts and ask another host, whose answer would
// go into the physical address field for the next Open.
void WidgetConnectionTest::incompleteAddressIsNotQueried()
{
    QFETCH(QString, typed);
    QFETCH(QString, meterAt);
    QFETCH(QString, warning);
    // The meter listens exactly where the socket would end up with the incomplete text, so a query
    // that slipped through would be answered and noticed.
    PeerListeners listeners(h(), meterAt, QString());
    QVERIFY(listeners.isValid());
    SimMeter::Settings settings;
    settings.physicalAddress = 0x0011;
    h().meter.setSettings(settings);
    h().meter.clearLog();
    // The direct connection runs the counter in whichever thread emits the signal, so it has to be
    // atomic.
    std::atomic<int> connections{0};
    // Context object for the connection. It is declared after the counter and therefore destroyed
    // before it, which cuts the connection while the counter still exists. The meter lives on
    // after this test.
    QObject counting;
    connect(&h().meter, &SimMeter::clientConnected, &counting, [&connections] { ++connections; },
            Qt::DirectConnection);

    QVERIFY(typePeer(page(), QStringLiteral("lineEditIpAddress"), typed, h().meter.port()));
    setPhysicalAddress(QStringLiteral("3FFF"));
    {
        Answerer answerer;
        answerer.expect(Answerer::clickOk());
        QTest::mouseClick(button("pushButtDetectAddress"), Qt::LeftButton);
        // A query, had one started, has ended: the page is disabled for the whole of it.
        QTRY_VERIFY_WITH_TIMEOUT(page().isEnabled(), ConnectTimeoutMs);
        // The field keeps its text, since a refused query must not look like a failed one, which
        // empties the field.
        QCOMPARE(edit("lineEditAddress")->text(), QStringLiteral("3FFF"));
        QCOMPARE(answerer.seen().size(), 1);
        QCOMPARE(answerer.seen().first().text, warning);
        QCOMPARE(answerer.seen().first().icon, int(QMessageBox::Warning));
        QCOMPARE(answerer.seen().first().windowTitle, Utils::applicationTitle());
    }

    // The whole address then reads the meter, and it is the only query it saw.
    QVERIFY(typePeer(page(), QStringLiteral("lineEditIpAddress"), meterAt, h().meter.port()));
    Answerer answerer;
    QTest::mouseClick(button("pushButtDetectAddress"), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(page().isEnabled(), ConnectTimeoutMs);
    QVERIFY(answerer.seen().isEmpty());
    QCOMPARE(edit("lineEditAddress")->text(), QStringLiteral("0011"));
    // The count began before the refused attempt, so one connection in total means that only the
    // complete address reached the meter.
    QCOMPARE(connections.load(), 1);
    const QList<SimMeter::LogEntry> log = h().meter.log();
    // Counts received entries only, so that an answer of the meter logged with the same note
    // wouldn't count as a query.
    const auto isQuery = [](const SimMeter::LogEntry& entry) {
        return entry.direction == SimMeter::Direction::Received && entry.note == QStringLiteral("physical address");
    };
    QCOMPARE(int(std::count_if(log.cbegin(), log.cend(), isQuery)), 1);
}

void WidgetConnectionTest::passwordTakesNoControlCharacter_data()
{
    QTest::addColumn<QString>("entered");
    QTest::addColumn<int>("way");
    // The field's own check refuses blanks (line breaks, a tab) too; NUL,
    // ESC and the format characters only the rule over it.
    const auto texts = TypedEntry::controlTexts() + TypedEntry::formatTexts();
    // Every text is combined with every way of entering it, so a new text or way in TypedEntry
    // gets its rows here without further changes.
    for (const auto& text : texts) {
        for (const auto& way : TypedEntry::ways())
            QTest::addRow("%s %s", text.first, way.first) << text.second << int(way.second);
    }
}

// A text that no key types, pasted after the typed password, or dropped or
// committed by an input method into the password the page filled in (no key
// reached the field before), is not taken: the login sends the password the
// field holds, and the meter takes it.
void WidgetConnectionTest::passwordTakesNoControlCharacter()
{
    QFETCH(QString, entered);
    // The way travels through the table as an int, which Qt Test can store without a registered
    // type, and is turned back into the enum here.
    QFETCH(int, way);
    const QString password = QString::fromLatin1(MeterHarness::readerPassword);
    // Pasting is tried after real key presses. For the other ways the password is put in by
    // setText(), so the field has seen no key when the text arrives.
    const bool typed = TypedEntry::Way(way) == TypedEntry::Way::Paste;
    selectClient(1, typed ? QString() : password);
    setPhysicalAddress(QStringLiteral("0011"));
    QLineEdit* line = edit("lineEditPassword");
    line->setFocus(Qt::MouseFocusReason);
    if (typed)
        type(line, password);
    // Confirms the starting point, so that a failure after enter() can be blamed on the entered
    // text.
    QCOMPARE(line->text(), password);
    TypedEntry::enter(line, entered, TypedEntry::Way(way));
    // The text is refused as a whole: no part of it is added and nothing of the existing password
    // is lost.
    QCOMPARE(line->text(), password);

    Answerer answerer;
    QTest::mouseClick(button("pushButtonOpen"), Qt::LeftButton);
    // Waiting for either outcome lets a refused login end the wait at once. Which of the two it
    // was is decided by the isReady() check at the end.
    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady() || !answerer.seen().isEmpty(), ConnectTimeoutMs);
    const QList<SimDlmsServer::Request> requests = h().server.requests();
    QVERIFY(!requests.isEmpty());
    QCOMPARE(requests.first().service, SimDlmsServer::Service::Association);
    QCOMPARE(requests.first().parameter.toOctetString(), password.toLatin1());
    QVERIFY(h().core->isReady());
}

// The include after this line brings in the meta-object code, without which Qt Test couldn't find
// the slots. It needs the class declaration above it, while the member functions themselves may
// still be defined further down.
KALVIO_TEST(WidgetConnectionTest)
#include "tst_WidgetConnectionTest.moc"

// The port list is taken once it is seen or used; the stored port shows and
// is kept as when the list was taken while the page was built.
void WidgetConnectionTest::storedPortAfterDeferral_data()
{
    // startInterface is the stored interface, 0 for serial and 1 for TCP. chooseSerial switches to
    // serial on the finished page. With 1 and false the port list isn't shown at all, and only the
    // value kept by Open is checked.
    QTest::addColumn<bool>("present");
    QTest::addColumn<int>("startInterface");
    QTest::addColumn<bool>("chooseSerial");
    QTest::newRow("present, serial at start") << true << 0 << false;
    QTest::newRow("present, serial chosen later") << true << 1 << true;
    QTest::newRow("present, serial never shown") << true << 1 << false;
    QTest::newRow("absent, serial at start") << false << 0 << false;
    QTest::newRow("absent, serial chosen later") << false << 1 << true;
}

void WidgetConnectionTest::storedPortAfterDeferral()
{
    QFETCH(bool, present);
    QFETCH(int, startInterface);
    QFETCH(bool, chooseSerial);
    // The test takes its own list of the machine's ports for comparison, since their number and
    // names differ between computers.
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    if (present && ports.isEmpty())
        QSKIP("this machine offers no serial port");
    // The last port is used because a combo box tends to show its first entry. Where there are
    // several ports, a page that ignored the stored one would be caught.
    const QString stored = present ? ports.last().portName() : QStringLiteral("kalvio-absent-port");
    AppSettings* settings = AppSettings::instance();
    settings->serialPortSettings()->COMPort = stored;
    settings->saveSerialPortSettings();
    settings->accessSettings()->lastInterface = quint8(startInterface);
    settings->saveAccessSettings();
    // Stored port and interface must be in the settings before this, as a new page starts from
    // them. The page that init() built is replaced.
    newPage();

    if (chooseSerial)
        combo("comboBoxInterface")->setCurrentIndex(0);
    if (startInterface == 0 || chooseSerial) {
        // A stored port that the machine doesn't have is not added to the list: nothing is
        // selected, and the count still equals the number of real ports.
        QCOMPARE(combo("comboBoxSerial")->currentText(), present ? stored : QString());
        QCOMPARE(combo("comboBoxSerial")->count(), ports.size());
    }

    // Open over TCP keeps a present port stored, as it did.
    combo("comboBoxInterface")->setCurrentIndex(1);
    setPhysicalAddress(QStringLiteral("0011"));
    selectClient(0);
    button("pushButtonOpen")->click();
    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), ConnectTimeoutMs);
    // Open saves the serial settings even for a TCP connection. A present port keeps its name and
    // an absent one is stored as empty.
    QCOMPARE(settings->serialPortSettings()->COMPort, present ? stored : QString());
    closeIfOpen();
    // The page goes before the port setting is cleared, so it can't take part in the clean-up. The
    // check for a page in cleanup() allows for this.
    m_page.reset();
    settings->serialPortSettings()->COMPort.clear();
    settings->saveSerialPortSettings();
    h().pointSettingsAtMeter();
}

// The credential store is read once the window shows, not while the page is
// built; what the engineer typed meanwhile stays.
void WidgetConnectionTest::passwordWaitsForTheStore_data()
{
    QTest::addColumn<QString>("typed");
    QTest::newRow("nothing typed") << QString();
    QTest::newRow("typed before the read") << QStringLiteral("typed1");
}

void WidgetConnectionTest::passwordWaitsForTheStore()
{
    QFETCH(QString, typed);
    // The page belongs to the settings as they were before the reload, so it is removed first.
    m_page.reset();
    // No store here: the histories of this session are gone with the reload.
    AppSettings::reloadForTests();
    // The reload loses the meter's address and port, so they are set again. The second reload then
    // returns the password histories to the unread state that the check below expects.
    h().pointSettingsAtMeter();
    AppSettings::reloadForTests();
    // Built but not yet shown, unlike in newPage(), because this test is about the time between
    // the two.
    m_page = std::make_unique<WidgetConnection>(h().core);
    QVERIFY(!AppSettings::instance()->passwordHistoriesRead());
    QCOMPARE(edit("lineEditPassword")->text(), QString());
    if (!typed.isEmpty())
        type(edit("lineEditPassword"), typed);
    // Takes the place of what the credential store would deliver. It has to be set before show(),
    // which starts the filling of the field.
    AppSettings::instance()->accessSettings()->passwordHistoryHL = QStringList{QStringLiteral("stored1")};
    m_page->show();
    // The stored password fills an untouched field only. A text typed before the window appeared
    // wins over it.
    QTRY_COMPARE(edit("lineEditPassword")->text(), typed.isEmpty() ? QStringLiteral("stored1") : typed);
    QTest::qWait(50);
    // Checked a second time after a short pause, since a late read could still overwrite a field
    // that was right at first.
    QCOMPARE(edit("lineEditPassword")->text(), typed.isEmpty() ? QStringLiteral("stored1") : typed);

    // Puts back the password that initTestCase() stored, so that pages built later find the
    // configurator's secret again.
    AppSettings::instance()->accessSettings()->passwordHistoryHL =
        QStringList{QString::fromLatin1(MeterHarness::configuratorSecret)};
    AppSettings::instance()->saveAccessSettings();
}
