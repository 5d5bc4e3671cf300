/*
 * Builds the application core against a simulated meter and drives it through the main window. The
 * constructor prepares directory, settings, server, dictionary and thread in that order, and marks
 * the harness valid only at the end, so a test has to look at isValid() before it uses the core. A
 * test then adds objects and a collection, points the settings at the meter, builds a window and
 * calls open() and close() on it. The current directory and the AppSettings instance belong to the
 * whole process, so harnesses in one process share them.
 */
#include "MeterHarness.h"
#include "AwesomeTab.h"

#include "AppSettings.h"
#include "DictionaryCollection.h"
#include "DlmsCore.h"
#include "DlmsProfileGeneric.h"
#include "HdlcCore.h"
#include "MainWindow.h"
#include "OlderFirmwareCollection.h"
#include "SimDefaultMeter.h"
#include "SimDlmsLink.h"
#include "SimTariffObjects.h"
#include "TestPaths.h"
#include "WidgetConnection.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

const QByteArray MeterHarness::readerPassword("123456");
const QByteArray MeterHarness::configuratorSecret("1234567890123456");

MeterHarness::MeterHarness(const QString& settingsIni)
{
    if (!m_dir.isValid())
        return;
    m_previousDir = QDir::currentPath();
    // Comes before the file is written, because "settings.ini" is a relative name and must land in
    // the temporary directory.
    if (!QDir::setCurrent(m_dir.path()))
        return;
    if (!settingsIni.isEmpty()) {
        QFile file(QStringLiteral("settings.ini"));
        if (!file.open(QIODevice::WriteOnly) || file.write(settingsIni.toUtf8()) < 0)
            return;
    }
    // Follows the write, so that the text given to the constructor is what gets loaded.
    AppSettings::reloadForTests();

    server.setClient(ReaderClient, SimDlmsServer::LowLevel, readerPassword);
    server.setClient(ConfiguratorClient, SimDlmsServer::HighLevel, configuratorSecret);
    attachDlmsServer(&meter, &server);
    if (!meter.listen())
        return;

    control = new Dictionary::DictionaryControl;
    control->loadCollections();
    core = new DlmsApp::Core(control);
    // Done before the thread starts and from the thread that created the objects, since
    // moveToThread() can only push an object away from the thread it lives in.
    core->moveToThread(&m_thread);
    core->hdlc()->moveToThread(&m_thread);
    m_thread.start();
    m_valid = true;
}

MeterHarness::~MeterHarness()
{
    stopCoreThread();
    // The core and the control stay, as in the program: nothing of them may
    // run after the thread has stopped, and the control would rewrite files.
    QDir::setCurrent(m_previousDir);
}

// quit() only asks the event loop to end; wait() is what makes sure it has. A second call, such as
// the destructor's after a test has stopped the thread itself, returns at once.
void MeterHarness::stopCoreThread()
{
    if (!m_thread.isRunning())
        return;
    m_thread.quit();
    m_thread.wait();
}

QString MeterHarness::path(const QString& relative) const
{
    return relative.isEmpty() ? m_dir.path() : m_dir.filePath(relative);
}

void MeterHarness::addMatchingCollection(quint8 client)
{
    Dictionary::DictionaryCollection collection;
    collection.setName(QStringLiteral("Simulated meter %1").arg(client));
    collection.setDeveloper(QStringLiteral("^LLC Velmar$"));
    collection.setProduct(QStringLiteral("^Z43M\\.10\\-GK$"));
    // The patterns are anchored at both ends and their dots escaped, so 2.2.0 matches and 2.2.01
    // does not.
    collection.setVersion(QStringLiteral("^2\\.2\\.0$"));
    collection.setAccess(client);
    control->addCollection(collection);
}

// Each history is replaced by a single entry. The port is the one the meter holds now, so this has
// to run again whenever the meter starts to listen anew, as PeerListeners does.
void MeterHarness::pointSettingsAtMeter()
{
    AppSettings* settings = AppSettings::instance();
    settings->tcpSettings()->ipAddressesHistory = QStringList{QStringLiteral("127.0.0.1")};
    settings->tcpSettings()->ipPortsHistory = QStringList{QString::number(meter.port())};
    settings->tcpSettings()->readTimeOut = 1500;
    settings->saveTcpSettings();
    settings->accessSettings()->lastInterface = 1;
    settings->saveAccessSettings();
    settings->hdlcSettings()->repeatCount = 1;
    settings->hdlcSettings()->readNotReadyTimeout = 1500;
    settings->saveHdlcSettings();
}

QByteArray MeterHarness::logFile() const
{
    const QDir logs(path(QStringLiteral("logs")));
    const QStringList names = logs.entryList(QDir::Files);
    // With several files there is no telling which one is meant, so the result is empty, just as
    // for no file or one that cannot be opened.
    if (names.size() != 1)
        return {};
    QFile file(logs.filePath(names.first()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The client argument is an index into the security list, not one of the client constants such as
// 16.
void MeterHarness::open(MainWindow& window, int client, const QByteArray& password)
{
    // The serial monitor has an address field of its own.
    auto* page = window.findChild<WidgetConnection*>();
    page->findChild<QComboBox*>(QStringLiteral("comboBoxSecurityLevel"))->setCurrentIndex(client);
    page->findChild<QLineEdit*>(QStringLiteral("lineEditPassword"))->setText(QString::fromLatin1(password));
    page->findChild<QLineEdit*>(QStringLiteral("lineEditAddress"))->setText(QStringLiteral("0011"));
    page->findChild<QPushButton*>(QStringLiteral("pushButtonOpen"))->click();
}

// The button is pressed only while associated; otherwise this just waits, so a link that is
// already down gives true. Both the meter's side and the core's io() must be gone, since the two
// ends may notice the end at different moments.
bool MeterHarness::close(MainWindow& window)
{
    auto* button = window.findChild<QPushButton*>(QStringLiteral("pushButtonClose"));
    if (core->dlms()->status() == DLMS::Core::Associated) {
        if (!QTest::qWaitFor([button] { return button->isEnabled(); }))
            return false;
        button->click();
    }
    return QTest::qWaitFor([this] { return !meter.isConnected() && !core->io(); }, 30000);
}

std::pair<AwesomeTab*, AwesomeTab*> MeterHarness::clockAndAnotherPage(const MainWindow& window)
{
    AwesomeTab* clock = nullptr;
    AwesomeTab* other = nullptr;
    for (AwesomeTab* page : window.pages()) {
        if (page->title() == QLatin1String("Clock"))
            clock = page;
        else if (!other && page->findChild<QPushButton*>(QStringLiteral("pushButtonRead")))
            other = page;
    }
    return {clock, other};
}

std::unique_ptr<MeterHarness> MeterHarness::withSimulatedMeter()
{
    auto harness = std::make_unique<MeterHarness>();
    if (!harness->isValid())
        return nullptr;
    SimDefaultMeter::addObjects(harness->server);
    harness->pointSettingsAtMeter();
    // The move is spelled out because a conditional expression does not move a local by itself,
    // and a unique_ptr cannot be copied.
    return harness->installSimulatedMeterCollection() ? std::move(harness) : nullptr;
}

// QFile::copy() does not replace an existing file, so a second call in the same directory returns
// false without loading anything.
bool MeterHarness::installSimulatedMeterCollection()
{
    if (!QDir(path()).mkpath(QStringLiteral("dictionaries"))
        || !QFile::copy(TestSupport::fixturePath(QStringLiteral("dictionary/simulated-meter.xml")),
                        path(QStringLiteral("dictionaries/simulated-meter.xml"))))
        return false;
    control->loadCollections();
    return true;
}

// The version and day tables are set on each call, the collection is added only once, so repeated
// calls make no duplicates. The columns come from the profile's value on the server, so the
// default objects must be there first.
bool MeterHarness::useOlderFirmware()
{
    server.setValue(SimDlmsServer::firmwareName, 2, DLMS::Variant(QStringLiteral("1.17.0")));
    SimObjects::setTariffDayTables(server, SimDefaultMeter::activityCalendar);
    if (m_olderInstalled)
        return true;
    QVector<DLMS::CaptureObject> columns;
    DlmsProfileGeneric::parseCaptureObjects(server.value(SimDefaultMeter::instantaneousProfile, 3), columns);
    Dictionary::DictionaryCollection collection;
    if (!olderFirmwareCollection(server, columns, &collection))
        return false;
    collection.setName(QStringLiteral("Older firmware"));
    control->addCollection(collection);
    m_olderInstalled = true;
    return true;
}
