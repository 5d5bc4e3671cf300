#pragma once

#include <QHash>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtGlobal>

#include <memory>
#include <vector>

class QSettings;
class SecretStore;
struct SettingsField;

// One record per group of "settings.ini", named after the group.

struct DlmsSettings
{
    int maximumApduSize = 0;
    bool keepAliveEnabled = false;
    int keepAliveTimeout = 0; // ms
};

struct HdlcSettings
{
    int payloadSizeTx = 0;
    int payloadSizeRx = 0;
    int windowsSizeTx = 0;
    int windowsSizeRx = 0;
    int readNotReadyTimeout = 0; // ms
    int repeatCount = 0;
};

// The password histories are kept in the platform's credential store, never
// in the INI file.
struct AccessSettings
{
    quint8 lastInterface = 0; // 0 serial port, 1 TCP
    QStringList passwordHistoryLL;
    QStringList passwordHistoryHL;
    QStringList passwordHistoryHLDev;
};

struct SerialPortSettings
{
    QString COMPort;
    int readTimeOut = 0; // ms
    int stopBits = 0;    // QSerialPort::StopBits
    int parity = 0;      // QSerialPort::Parity
    int baudRate = 0;
    int dataBits = 0;
};

struct TCPSettings
{
    QStringList ipAddressesHistory;
    QStringList ipPortsHistory;
    int readTimeOut = 0; // ms
    bool useProxy = false;
};

struct ProfileGenericSettings
{
    bool captureObjectRead = false;
    bool depthRead = false;
    bool countRead = false;
    bool blockRead = false;
    int blockSize = 0;
};

struct InterfaceSettings
{
    QString theme;
    QString language;
    bool displayObis = false;
    bool displaySerialNumberName = false;
    int limitBlocks = 0;
};

struct MainWindowSettings
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    bool fullscreen = false;
    QSize splitter1;
    QSize splitter2;
    QSize splitter3;
};

struct PathSettings
{
    QString lastEmbeddedSoftware;
};

// The process-wide settings store over "settings.ini" in the working directory.
// The file is read on first use; afterwards the records are what this copy of
// the program uses: change a record in place, then save its group. A save
// writes the group's keys this copy changed, and those the file lacks or holds
// unusable; what another copy saved meanwhile stays (of one key, the later
// save wins), and this copy's records keep their values. Each password history
// is stored the same way. GUI thread only.
class AppSettings
{
public:
    enum StartMode { Normal = 0, Update = 1, Develop = 2 };

    // Needs the application object: the start mode comes from its arguments.
    static AppSettings* instance();
    static int startModeFromArguments(const QStringList& arguments);

    // Tests only: drops the store, so the next instance() reads "settings.ini"
    // of the then current working directory.
    static void reloadForTests();
    // How long the credential store may take to answer (ms); tests only set a
    // shorter wait for the stores made after it, 0 restores the program's.
    static int passwordStoreTimeout();
    static void setPasswordStoreTimeoutForTests(int ms);

    int startMode() const;
    // Tests only: the start mode as if the command line had asked for it.
    void setStartModeForTests(int mode) { m_startMode = mode; }

    DlmsSettings* dlmsSettings();
    HdlcSettings* hdlcSettings();
    // Reads the password histories from the credential store on first use:
    // the store is not asked at start-up unless histories move into it.
    AccessSettings* accessSettings();
    // The stored interface, without asking the credential store.
    quint8 lastInterface() const;
    bool passwordHistoriesRead() const;
    SerialPortSettings* serialPortSettings();
    TCPSettings* tcpSettings();
    ProfileGenericSettings* profileGenericSettings();
    InterfaceSettings* interfaceSettings();
    MainWindowSettings* mainWindowSettings();
    PathSettings* pathSettings();

    static DlmsSettings defaultDlmsSettings();
    static HdlcSettings defaultHdlcSettings();
    static AccessSettings defaultAccessSettings();
    static SerialPortSettings defaultSerialPortSettings();
    static TCPSettings defaultTcpSettings();
    static ProfileGenericSettings defaultProfileGenericSettings();
    static InterfaceSettings defaultInterfaceSettings();
    static MainWindowSettings defaultMainWindowSettings();
    static PathSettings defaultPathSettings();

    void saveDlmsSettings();
    void saveHdlcSettings();
    void saveAccessSettings();
    void saveSerialPortSettings();
    void saveTcpSettings();
    void saveProfileGenericSettings();
    void saveInterfaceSettings();
    void saveMainWindowSettings();
    void savePathSettings();

    // How many group writes have failed to reach "settings.ini" so far;
    // compare before and after a write to know whether it was saved.
    int writeFailures() const;

    // False once the credential store has failed to answer; the password
    // histories then live for this session only.
    bool passwordStoreAvailable();
    static QString passwordStoreService();
    // The entry is tied to this settings file.
    QString passwordStoreKey() const;

private:
    AppSettings();
    ~AppSettings();
    AppSettings(const AppSettings&) = delete;
    AppSettings& operator=(const AppSettings&) = delete;

    static void destroyInstance();

    void loadGroup(const QString& group, const std::vector<SettingsField>& fields);
    void loadAccessSettings();
    void loadSerialPortSettings();
    void saveGroup(const QString& group, const std::vector<SettingsField>& fields);
    void write(const QString& name, const QVariant& value);

    void loadPasswordHistories(bool legacyGroup);
    void readPasswordHistories(const bool fromFile[3]);
    void ensurePasswordHistories();
    bool storePasswordHistories();
    void markPasswordStoreUnavailable(const QString& reason);
    void removeLegacyGroups();
    void prepareWrite();
    void sync();

    int m_startMode = Normal;
    std::unique_ptr<DlmsSettings> m_dlms;
    std::unique_ptr<HdlcSettings> m_hdlc;
    std::unique_ptr<AccessSettings> m_access;
    std::unique_ptr<SerialPortSettings> m_serialPort;
    std::unique_ptr<TCPSettings> m_tcp;
    std::unique_ptr<ProfileGenericSettings> m_profileGeneric;
    std::unique_ptr<InterfaceSettings> m_interface;
    std::unique_ptr<MainWindowSettings> m_mainWindow;
    std::unique_ptr<PathSettings> m_path;
    std::unique_ptr<QSettings> m_settings;
    // "Group/key" -> the value this copy last read from the file or wrote to
    // it; what is being written, until the write is known to have succeeded.
    QHash<QString, QVariant> m_known;
    QHash<QString, QVariant> m_writing;

    QString m_secretKey;
    std::unique_ptr<SecretStore> m_secrets;
    bool m_secretsAvailable = true;
    bool m_historiesRead = false;
    // The histories as last read from the credential store or stored there.
    AccessSettings m_storedHistories;
    bool m_storedUnreadable = false;
    // Histories still in the file because the credential store did not take them.
    bool m_historiesLeftInFile = false;
    bool m_writeWarned = false;
    int m_writeFailures = 0;
    bool m_settingsStale = false;
};
