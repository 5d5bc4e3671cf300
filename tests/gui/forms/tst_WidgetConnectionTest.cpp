#include "AppSettings.h"
#include "ApplicationInfo.h"
#include "DlmsCore.h"
#include "HdlcCore.h"
#include "MeterHarness.h"
#include "ModalAnswerer.h"
#include "TestMain.h"
#include "WidgetConnection.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QtTest>

using Answerer = TestSupport::ModalAnswerer;

namespace {

constexpr int ConnectTimeoutMs = 30000;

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
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(line, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(line, &release);
    }
}

} // namespace

class WidgetConnectionTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<MeterHarness> m_harness;
    std::unique_ptr<WidgetConnection> m_page;

    MeterHarness& h() { return *m_harness; }
    WidgetConnection& page() { return *m_page; }
    QPushButton* button(const char* name) { return child<QPushButton>(page(), name); }
    QLineEdit* edit(const char* name) { return child<QLineEdit>(page(), name); }
    QComboBox* combo(const char* name) { return child<QComboBox>(page(), name); }
    QLabel* label(const char* name) { return child<QLabel>(page(), name); }

    void newPage()
    {
        m_page.reset();
        m_page = std::make_unique<WidgetConnection>(h().core);
        m_page->show();
    }

    void selectClient(int index, const QString& password = QString())
    {
        combo("comboBoxSecurityLevel")->setCurrentIndex(index);
        if (index != 0)
            edit("lineEditPassword")->setText(password);
    }

    void setPhysicalAddress(const QString& address)
    {
        combo("comboBoxTypeAddress")->setCurrentIndex(0);
        edit("lineEditAddress")->setText(address);
    }

    // The link is down and the page shows Open again.
    bool waitIdle()
    {
        return QTest::qWaitFor(
            [this] {
                return !h().meter.isConnected() && !button("pushButtonOpen")->isHidden()
                    && button("pushButtonOpen")->isEnabled() && button("pushButtonCancel")->isHidden();
            },
            ConnectTimeoutMs);
    }

    void closeIfOpen()
    {
        if (h().core->dlms()->status() == DLMS::Core::Associated) {
            QTRY_VERIFY(button("pushButtonClose")->isEnabled());
            button("pushButtonClose")->click();
        }
        QVERIFY(waitIdle());
    }

private slots:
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
    void tcpWithoutPortDoesNothing();
    void interfaceFailure();
    void hdlcFailure();
    void dlmsFailureClosesTheLinkFirst();
    void cancelWhileOpening();
    void addressHistories();
    void passwordHistories();
    void validators_data();
    void validators();
    void physicalAddressQuery();
    void physicalAddressQueryFailure();
};

void WidgetConnectionTest::initTestCase()
{
    m_harness = std::make_unique<MeterHarness>();
    QVERIFY(h().isValid());
    h().pointSettingsAtMeter();
    AppSettings::instance()->accessSettings()->passwordHistoryHL = QStringList{QString::fromLatin1(MeterHarness::configuratorSecret)};
    AppSettings::instance()->saveAccessSettings();
    for (quint8 client : {MeterHarness::PublicClient, MeterHarness::ReaderClient, MeterHarness::ConfiguratorClient})
        h().addMatchingCollection(client);
    // What the main window does once a matching collection is installed.
    QObject::connect(h().core, &DlmsApp::Core::getDeviceInformationSuccess, h().core,
                     [core = h().core] { core->setReady(true); });
}

void WidgetConnectionTest::init()
{
    h().pointSettingsAtMeter();
    SimMeter::Settings settings;
    h().meter.setSettings(settings);
    h().meter.setSilent(false);
    h().meter.clearFaults();
    h().server.clearLog();
    newPage();
}

void WidgetConnectionTest::cleanup()
{
    if (m_page)
        closeIfOpen();
    m_page.reset();
}

void WidgetConnectionTest::startState()
{
    // Whatever was used last, the configurator is chosen, with its newest password, masked.
    QCOMPARE(combo("comboBoxSecurityLevel")->currentIndex(), 2);
    QCOMPARE(combo("comboBoxSecurityLevel")->count(), 3);
    QCOMPARE(edit("lineEditPassword")->text(), QString::fromLatin1(MeterHarness::configuratorSecret));
    QCOMPARE(edit("lineEditPassword")->echoMode(), QLineEdit::Password);
    QVERIFY(!edit("lineEditPassword")->completer());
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
    Answerer answerer;
    button("pushButtonOpen")->click();
    // Opening: Cancel replaces Open until the meter is ready.
    QVERIFY(button("pushButtonOpen")->isHidden());
    QVERIFY(!button("pushButtonCancel")->isHidden());

    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), ConnectTimeoutMs);
    QCOMPARE(int(h().server.associatedClient()), address);
    const QList<SimDlmsServer::Request> requests = h().server.requests();
    QVERIFY(!requests.isEmpty());
    QCOMPARE(requests.first().service, SimDlmsServer::Service::Association);
    QCOMPARE(int(requests.first().index), client);
    if (client != 2)
        QCOMPARE(requests.first().parameter.toOctetString(), password.toLatin1());

    QTRY_COMPARE(label("labelDeveloper")->text(), QStringLiteral("LLC Velmar"));
    QCOMPARE(label("labelProduct")->text(), QStringLiteral("SIM-3PH"));
    QCOMPARE(label("labelFirmware")->text(), QStringLiteral("2.2.0"));
    QCOMPARE(label("labelSerialNumber")->text(), QStringLiteral("00012345"));
    QTRY_VERIFY(!button("pushButtonOpen")->isHidden());
    QVERIFY(button("pushButtonCancel")->isHidden());
    QTRY_VERIFY(button("pushButtonClose")->isEnabled());
    QVERIFY(!combo("comboBoxInterface")->isEnabled());
    QVERIFY(!edit("lineEditPassword")->isEnabled());
    QVERIFY(!child<QWidget>(page(), "frameAddress")->isEnabled());

    button("pushButtonClose")->click();
    QVERIFY(waitIdle());
    QTRY_COMPARE(label("labelDeveloper")->text(), QStringLiteral("-"));
    QVERIFY(combo("comboBoxInterface")->isEnabled());
    QCOMPARE(edit("lineEditPassword")->isEnabled(), client != 0);
    QVERIFY(!h().core->io());
    QVERIFY(answerer.seen().isEmpty());
}

void WidgetConnectionTest::hdlcAddressRules_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("logical");
    QTest::addColumn<int>("lower");
    QTest::addColumn<int>("upper");
    QTest::newRow("physical 00A1") << 0 << "00A1" << "1" << 161 << 1;
    QTest::newRow("physical, logical 0010") << 0 << "0011" << "0010" << 17 << 16;
    QTest::newRow("serial ending 0000") << 1 << "123456789010000" << "1" << 16 << 1;
    QTest::newRow("serial ending 9999") << 1 << "123456789019999" << "1" << 10015 << 1;
    QTest::newRow("serial ending 0042") << 1 << "000000000000042" << "1" << 58 << 1;
}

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
    combo("comboBoxTypeAddress")->setCurrentIndex(kind);
    edit("lineEditAddress")->setText(address);
    edit("lineEditLogicalAddress")->setText(logical);
    button("pushButtonOpen")->click();
    QCOMPARE(int(h().core->hdlc()->serverLowerAddress()), lower);
    QCOMPARE(int(h().core->hdlc()->serverUpperAddress()), upper);
    QCOMPARE(int(h().core->hdlc()->clientAddress()), int(MeterHarness::PublicClient));
    // The meter answers only its own address.
    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), ConnectTimeoutMs);
}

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
    QCOMPARE(AppSettings::instance()->interfaceSettings()->displaySerialNumberName, kind == 1);
    edit("lineEditAddress")->setText(address);
    edit("lineEditLogicalAddress")->setText(logical);

    Answerer answerer;
    answerer.expect(Answerer::clickOk());
    button("pushButtonOpen")->click();
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().text, text);
    QCOMPARE(answerer.seen().first().icon, int(QMessageBox::Warning));
    QCOMPARE(answerer.seen().first().windowTitle, Utils::applicationTitle());
    QVERIFY(!h().core->io());
    QVERIFY(!button("pushButtonOpen")->isHidden());
    edit("lineEditLogicalAddress")->setText(QStringLiteral("1"));
}

void WidgetConnectionTest::tcpWithoutPortDoesNothing()
{
    setPhysicalAddress(QStringLiteral("0011"));
    edit("lineEditIpPort")->clear();
    edit("lineEditIpAddress")->setText(QStringLiteral("10.1.2.3"));
    AppSettings* settings = AppSettings::instance();
    const QStringList history = settings->tcpSettings()->ipAddressesHistory;
    Answerer answerer;
    button("pushButtonOpen")->click();
    QTest::qWait(100);
    QVERIFY(answerer.seen().isEmpty());
    QCOMPARE(settings->tcpSettings()->ipAddressesHistory, history);
    QVERIFY(button("pushButtonOpen")->isEnabled());
    QVERIFY(!h().meter.isConnected());
}

void WidgetConnectionTest::interfaceFailure()
{
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString port = QString::number(closed.serverPort());
    closed.close();

    setPhysicalAddress(QStringLiteral("0011"));
    edit("lineEditIpPort")->setText(port);
    Answerer answerer;
    answerer.expect(Answerer::clickOk());
    button("pushButtonOpen")->click();
    QCOMPARE(answerer.seen().size(), 1);
    QCOMPARE(answerer.seen().first().icon, int(QMessageBox::Critical));
    QCOMPARE(answerer.seen().first().text,
             QStringLiteral("Failed to open selected interface.\r\nSelected interface does not respond or it is busy."));
    QVERIFY(button("pushButtonOpen")->isEnabled());
    QVERIFY(button("pushButtDetectAddress")->isEnabled());
    QVERIFY(!h().core->io());
    // The histories were saved before the attempt.
    QCOMPARE(AppSettings::instance()->tcpSettings()->ipPortsHistory.first(), port);
}

void WidgetConnectionTest::hdlcFailure()
{
    h().meter.setSilent(true);
    setPhysicalAddress(QStringLiteral("0011"));
    Answerer answerer;
    answerer.expect(Answerer::clickOk());
    button("pushButtonOpen")->click();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 1, ConnectTimeoutMs);
    const QString text = answerer.seen().first().text;
    QVERIFY2(text.startsWith(QStringLiteral("Failed to open HDLC connection.\r\nError: ")), qPrintable(text));
    QCOMPARE(answerer.seen().first().icon, int(QMessageBox::Critical));
    QTRY_VERIFY(!button("pushButtonOpen")->isHidden());
    QVERIFY(button("pushButtonOpen")->isEnabled());
    QVERIFY(button("pushButtDetectAddress")->isEnabled());
    QVERIFY(button("pushButtonCancel")->isHidden());
    QVERIFY(!h().core->io());
}

void WidgetConnectionTest::dlmsFailureClosesTheLinkFirst()
{
    selectClient(1, QStringLiteral("wrong1"));
    setPhysicalAddress(QStringLiteral("0011"));
    Answerer answerer;
    bool closedWhileShown = false;
    // The box waits for the engineer; the link is closed without waiting for it.
    answerer.expect([this, &closedWhileShown](QWidget* box) {
        closedWhileShown = QTest::qWaitFor([this] { return !h().meter.isConnected(); }, ConnectTimeoutMs);
        Answerer::clickOk()(box);
    });
    button("pushButtonOpen")->click();
    QTRY_COMPARE_WITH_TIMEOUT(answerer.seen().size(), 1, ConnectTimeoutMs);
    QTRY_COMPARE(answerer.pending(), 0);
    const QString text = answerer.seen().first().text;
    QVERIFY2(text.startsWith(QStringLiteral("Failed to open DLMS connection.\r\nError: ")), qPrintable(text));
    QVERIFY(closedWhileShown);
    QVERIFY(waitIdle());
    QVERIFY(!h().core->isReady());
}

void WidgetConnectionTest::cancelWhileOpening()
{
    h().meter.setSilent(true);
    setPhysicalAddress(QStringLiteral("0011"));
    Answerer answerer;
    button("pushButtonOpen")->click();
    QVERIFY(!button("pushButtonCancel")->isHidden());
    QTRY_VERIFY(button("pushButtonCancel")->isEnabled());
    button("pushButtonCancel")->click();
    QVERIFY(waitIdle());
    QVERIFY(!h().core->io());
    // No failure box after a cancel.
    QTest::qWait(200);
    QVERIFY(answerer.seen().isEmpty());
}

void WidgetConnectionTest::addressHistories()
{
    TCPSettings* tcp = AppSettings::instance()->tcpSettings();
    QStringList full;
    for (int i = 0; i < 20; ++i)
        full.append(QStringLiteral("10.0.0.%1").arg(i));
    tcp->ipAddressesHistory = full;
    newPage();
    QCOMPARE(edit("lineEditIpAddress")->text(), QStringLiteral("10.0.0.0"));

    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const QString port = QString::number(closed.serverPort());
    closed.close();
    setPhysicalAddress(QStringLiteral("0011"));
    edit("lineEditIpPort")->setText(port);

    Answerer answerer;
    // A new entry goes to the front of a full history, the oldest one drops out.
    edit("lineEditIpAddress")->setText(QStringLiteral("192.168.1.1"));
    answerer.expect(Answerer::clickOk());
    button("pushButtonOpen")->click();
    QCOMPARE(tcp->ipAddressesHistory.size(), 20);
    QCOMPARE(tcp->ipAddressesHistory.first(), QStringLiteral("192.168.1.1"));
    QCOMPARE(tcp->ipAddressesHistory.last(), QStringLiteral("10.0.0.18"));

    // An existing entry moves to the front; the history is cut before duplicates go.
    edit("lineEditIpAddress")->setText(QStringLiteral("10.0.0.5"));
    answerer.expect(Answerer::clickOk());
    button("pushButtonOpen")->click();
    QCOMPARE(tcp->ipAddressesHistory.size(), 19);
    QCOMPARE(tcp->ipAddressesHistory.mid(0, 3),
             (QStringList{"10.0.0.5", "192.168.1.1", "10.0.0.0"}));
    QCOMPARE(tcp->ipAddressesHistory.count(QStringLiteral("10.0.0.5")), 1);
    QCOMPARE(tcp->ipPortsHistory.first(), port);
    QCOMPARE(answerer.seen().size(), 2);

    // The stored history is what the next start offers.
    QSettings ini(h().path(QStringLiteral("settings.ini")), QSettings::IniFormat);
    QVERIFY(ini.allKeys().join(QLatin1Char(' ')).contains(QStringLiteral("ipAddressesHistory")));

    tcp->ipAddressesHistory = QStringList{QStringLiteral("127.0.0.1")};
    tcp->ipPortsHistory = QStringList{QString::number(h().meter.port())};
    AppSettings::instance()->saveTcpSettings();
}

void WidgetConnectionTest::passwordHistories()
{
    AccessSettings* access = AppSettings::instance()->accessSettings();
    access->passwordHistoryLL = QStringList{QStringLiteral("older")};
    access->lastInterface = 1;

    // Choosing a client fills in its newest password.
    selectClient(1, QString());
    QCOMPARE(edit("lineEditPassword")->text(), QString());
    combo("comboBoxSecurityLevel")->setCurrentIndex(2);
    combo("comboBoxSecurityLevel")->setCurrentIndex(1);
    QCOMPARE(edit("lineEditPassword")->text(), QStringLiteral("older"));

    edit("lineEditPassword")->setText(QString::fromLatin1(MeterHarness::readerPassword));
    setPhysicalAddress(QStringLiteral("0011"));
    button("pushButtonOpen")->click();
    QTRY_VERIFY_WITH_TIMEOUT(h().core->isReady(), ConnectTimeoutMs);
    QCOMPARE(access->passwordHistoryLL, (QStringList{QString::fromLatin1(MeterHarness::readerPassword), "older"}));
    closeIfOpen();

    // Nothing at all is stored for the public client: no password, no interface.
    const AccessSettings before = *access;
    combo("comboBoxInterface")->setCurrentIndex(0);
    combo("comboBoxInterface")->setCurrentIndex(1);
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

void WidgetConnectionTest::validators_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("typeable");
    QTest::newRow("password of 16") << "lineEditPassword" << "abcdefghijklmnop" << true;
    QTest::newRow("password of 17") << "lineEditPassword" << "abcdefghijklmnopq" << false;
    QTest::newRow("password with a blank") << "lineEditPassword" << "abc def" << false;
    QTest::newRow("password with Cyrillic") << "lineEditPassword" << "пароль" << false;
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
    line->setEnabled(true);
    line->clear();
    type(line, text);
    QCOMPARE(line->text() == text, typeable);
}

void WidgetConnectionTest::physicalAddressQuery()
{
    SimMeter::Settings settings;
    settings.physicalAddress = 0x12AB;
    h().meter.setSettings(settings);
    setPhysicalAddress(QStringLiteral("9999"));
    Answerer answerer;
    button("pushButtDetectAddress")->click();
    QVERIFY(!page().isEnabled());
    QTRY_VERIFY_WITH_TIMEOUT(page().isEnabled(), ConnectTimeoutMs);
    // What the engineer typed is replaced.
    QCOMPARE(edit("lineEditAddress")->text(), QStringLiteral("12AB"));
    QVERIFY(answerer.seen().isEmpty());
}

void WidgetConnectionTest::physicalAddressQueryFailure()
{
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
    QVERIFY(edit("lineEditAddress")->text().isEmpty());
}

KALVIO_TEST(WidgetConnectionTest)
#include "tst_WidgetConnectionTest.moc"
