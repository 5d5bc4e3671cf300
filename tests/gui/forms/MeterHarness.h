#pragma once

#include "DictionaryControl.h"
#include "DlmsAppCore.h"
#include "SimDlmsServer.h"
#include "SimMeter.h"

#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <utility>

class AwesomeTab;
class MainWindow;

// What the program builds at start-up, for the window tests: a temporary
// working directory with "settings.ini" made to point at a simulated meter
// over TCP, the dictionary control, and the application core in a worker
// thread of its own. The meter lives in the test's thread and answers while
// the test waits.
class MeterHarness
{
public:
    // Clients of the meter, as the simmeter program serves them.
    static constexpr quint8 PublicClient = 16;
    static constexpr quint8 ReaderClient = 32;
    static constexpr quint8 ConfiguratorClient = 48;
    static const QByteArray readerPassword;
    static const QByteArray configuratorSecret;

    // Call from initTestCase: the process-wide log file opens in the first
    // working directory it is used in.
    explicit MeterHarness(const QString& settingsIni = QString());
    ~MeterHarness();

    // A harness whose meter has every object of the default meter, the
    // connection page pointed at it and its collection installed; null if
    // any of it fails.
    static std::unique_ptr<MeterHarness> withSimulatedMeter();

    bool isValid() const { return m_valid; }
    QString path(const QString& relative = QString()) const;

    // A collection in "dictionaries" that matches the simulated meter for
    // this client, so that an identified meter becomes ready.
    void addMatchingCollection(quint8 client);

    // Installs and loads the collection the README has a newcomer copy into
    // "dictionaries": every page of the simulated meter shows.
    bool installSimulatedMeterCollection();
    // Makes the meter the maker's of firmware 1.17.0, with a collection of
    // its own (the fixture's patterns name 2.x) that gives the instantaneous
    // profile its columns, so the diagrams show; it stays so after.
    bool useOlderFirmware();

    // Writes the TCP history so the connection page starts with the meter's
    // host and port filled in; call before the page is built.
    void pointSettingsAtMeter();

    QByteArray logFile() const;

    // Through the window's connection page, as the engineer does: the
    // client's place in the security list, its password, the meter's
    // physical address, "Open".
    void open(MainWindow& window, int client = 0, const QByteArray& password = QByteArray());
    // "Close" while associated; true once the link is down.
    bool close(MainWindow& window);

    SimMeter meter;
    SimDlmsServer server;
    Dictionary::DictionaryControl* control = nullptr;
    DlmsApp::Core* core = nullptr;

    // The clock page and the first other page with a "Read": two pages
    // whose work can be told apart. Null where the window has none.
    static std::pair<AwesomeTab*, AwesomeTab*> clockAndAnotherPage(const MainWindow& window);

    // Asks the core's thread to stop and waits; no frame goes out after it.
    void stopCoreThread();

private:
    QTemporaryDir m_dir;
    QString m_previousDir;
    QThread m_thread;
    bool m_valid = false;
    bool m_olderInstalled = false;
};
