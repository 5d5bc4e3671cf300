#include "AppSettings.h"

#include "SecretStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QSettings>

#include <algorithm>
#include <climits>
#include <iterator>
#include <optional>

namespace {

const QString fileName = QStringLiteral("settings.ini");

const QString dlmsGroup = QStringLiteral("DlmsSettings");
const QString hdlcGroup = QStringLiteral("HdlcSettings");
const QString accessGroup = QStringLiteral("AccessSettings");
const QString serialPortGroup = QStringLiteral("SerialPortSettings");
const QString tcpGroup = QStringLiteral("TCPSettings");
const QString profileGenericGroup = QStringLiteral("ProfileGeneric");
const QString interfaceGroup = QStringLiteral("InterfaceSettings");
const QString mainWindowGroup = QStringLiteral("MainWindow");
const QString pathGroup = QStringLiteral("PathSettings");

// Groups of older files, converted on load and then removed.
const QString legacyConnectGroup = QStringLiteral("ConnectSettings");
const QString legacySerialPortGroup = QStringLiteral("serialPortSettings");

const QString lastInterfaceKey = QStringLiteral("lastInterface");
const QString passwordHistoryKeys[] = {
    QStringLiteral("passwordHistoryLL"),
    QStringLiteral("passwordHistoryHL"),
    QStringLiteral("passwordHistoryHLDev"),
};

// Long enough for a loaded machine, short enough that a silent service
// does not stall start-up for long. Tests shorten it.
constexpr int defaultSecretStoreTimeoutMs = 10000;
int secretStoreTimeoutMs = defaultSecretStoreTimeoutMs;

struct TextForm
{
    int number;
    const char* text;
};

// QSerialPort::StopBits and QSerialPort::Parity as the file keeps them.
const TextForm stopBitsForms[] = {{1, "1"}, {2, "2"}, {3, "1.5"}};
const TextForm parityForms[] = {{0, "none"}, {2, "even"}, {3, "odd"}, {4, "space"}, {5, "mark"}};

template <size_t N>
QString textOf(const TextForm (&forms)[N], int number)
{
    for (const TextForm& form : forms) {
        if (form.number == number)
            return QString::fromLatin1(form.text);
    }
    return QString();
}

template <size_t N>
std::optional<int> numberOf(const TextForm (&forms)[N], const QString& text)
{
    for (const TextForm& form : forms) {
        if (text == QLatin1String(form.text))
            return form.number;
    }
    return std::nullopt;
}

QString path(const QString& group, const QString& key)
{
    return group + QLatin1Char('/') + key;
}

QStringList* historyField(AccessSettings* access, int index)
{
    switch (index) {
    case 0:
        return &access->passwordHistoryLL;
    case 1:
        return &access->passwordHistoryHL;
    default:
        return &access->passwordHistoryHLDev;
    }
}

QByteArray encodeHistories(AccessSettings* access)
{
    QJsonObject object;
    for (int i = 0; i < 3; ++i)
        object.insert(passwordHistoryKeys[i], QJsonArray::fromStringList(*historyField(access, i)));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

bool decodeHistories(const QByteArray& data, AccessSettings* access)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return false;
    const QJsonObject object = document.object();
    for (int i = 0; i < 3; ++i) {
        QStringList list;
        for (const QJsonValue& value : object.value(passwordHistoryKeys[i]).toArray()) {
            if (value.isString())
                list.append(value.toString());
        }
        *historyField(access, i) = list;
    }
    return true;
}

// Reads typed values. A missing key gives nullopt, so callers can fall back
// to another group; a present but unusable value gives the default.
class Reader
{
public:
    explicit Reader(QSettings& settings) : m_settings(settings) {}

    std::optional<QVariant> raw(const QString& group, const QString& key) const
    {
        const QString name = path(group, key);
        if (!m_settings.contains(name))
            return std::nullopt;
        return m_settings.value(name);
    }

    std::optional<int> integer(const QString& group, const QString& key, int fallback,
                               int min = INT_MIN, int max = INT_MAX) const
    {
        const auto value = raw(group, key);
        if (!value)
            return std::nullopt;
        bool ok = false;
        const int number = value->toString().trimmed().toInt(&ok, 10);
        if (ok && number >= min && number <= max)
            return number;
        return unusable(group, key, fallback);
    }

    std::optional<bool> boolean(const QString& group, const QString& key, bool fallback) const
    {
        const auto value = raw(group, key);
        if (!value)
            return std::nullopt;
        const QString text = value->toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("1"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("0"))
            return false;
        return unusable(group, key, fallback);
    }

    std::optional<QString> text(const QString& group, const QString& key) const
    {
        const auto value = raw(group, key);
        if (!value)
            return std::nullopt;
        return value->toString();
    }

    std::optional<QStringList> list(const QString& group, const QString& key) const
    {
        const auto value = raw(group, key);
        if (!value)
            return std::nullopt;
        return value->toStringList();
    }

    std::optional<QSize> size(const QString& group, const QString& key, QSize fallback) const
    {
        const auto value = raw(group, key);
        if (!value)
            return std::nullopt;
        if (value->userType() == QMetaType::QSize) {
            const QSize size = value->toSize();
            if (size.width() >= 0 && size.height() >= 0)
                return size;
        }
        return unusable(group, key, fallback);
    }

    template <size_t N>
    std::optional<int> textForm(const QString& group, const QString& key,
                                const TextForm (&forms)[N], int fallback) const
    {
        const auto value = text(group, key);
        if (!value)
            return std::nullopt;
        if (const auto number = numberOf(forms, *value))
            return number;
        return unusable(group, key, fallback);
    }

private:
    template <typename T>
    static T unusable(const QString& group, const QString& key, T fallback)
    {
        qWarning().noquote() << QCoreApplication::translate(
                                    "AppSettings",
                                    "The value of %1 in \"settings.ini\" is not usable; "
                                    "the default is used.")
                                    .arg(path(group, key));
        return fallback;
    }

    QSettings& m_settings;
};

QBasicMutex instanceMutex;
AppSettings* theInstance = nullptr;
bool postRoutineAdded = false;

} // namespace

AppSettings* AppSettings::instance()
{
    QMutexLocker lock(&instanceMutex);
    if (!theInstance) {
        theInstance = new AppSettings;
        if (!postRoutineAdded) {
            // Runs when the application object goes, while Qt is still whole.
            qAddPostRoutine(&AppSettings::destroyInstance);
            postRoutineAdded = true;
        }
    }
    return theInstance;
}

void AppSettings::destroyInstance()
{
    QMutexLocker lock(&instanceMutex);
    delete theInstance;
    theInstance = nullptr;
}

void AppSettings::reloadForTests()
{
    destroyInstance();
}

int AppSettings::passwordStoreTimeout()
{
    return secretStoreTimeoutMs;
}

void AppSettings::setPasswordStoreTimeoutForTests(int ms)
{
    secretStoreTimeoutMs = ms > 0 ? ms : defaultSecretStoreTimeoutMs;
}

int AppSettings::startModeFromArguments(const QStringList& arguments)
{
    if (arguments.contains(QStringLiteral("develop")))
        return Develop;
    if (arguments.contains(QStringLiteral("update")))
        return Update;
    return Normal;
}

AppSettings::AppSettings()
    : m_dlms(new DlmsSettings),
      m_hdlc(new HdlcSettings),
      m_access(new AccessSettings),
      m_serialPort(new SerialPortSettings),
      m_tcp(new TCPSettings),
      m_profileGeneric(new ProfileGenericSettings),
      m_interface(new InterfaceSettings),
      m_mainWindow(new MainWindowSettings),
      m_path(new PathSettings),
      m_settings(new QSettings(fileName, QSettings::IniFormat))
{
    // Histories follow the settings file, as they did while they lived in it.
    m_secretKey = QStringLiteral("passwordHistories:") + QFileInfo(QDir::current(), fileName).absoluteFilePath();
    m_secrets.reset(new SecretStore(passwordStoreService(), m_secretKey, secretStoreTimeoutMs));
    m_startMode = startModeFromArguments(QCoreApplication::arguments());

    loadDlmsSettings();
    loadHdlcSettings();
    loadAccessSettings();
    loadSerialPortSettings();
    loadTcpSettings();
    loadProfileGenericSettings();
    loadInterfaceSettings();
    loadMainWindowSettings();
    loadPathSettings();

    removeLegacyGroups();
    sync();
}

AppSettings::~AppSettings() = default;

int AppSettings::startMode() const
{
    return m_startMode;
}

DlmsSettings* AppSettings::dlmsSettings() { return m_dlms.get(); }
HdlcSettings* AppSettings::hdlcSettings() { return m_hdlc.get(); }
AccessSettings* AppSettings::accessSettings()
{
    ensurePasswordHistories();
    return m_access.get();
}

quint8 AppSettings::lastInterface() const { return m_access->lastInterface; }
bool AppSettings::passwordHistoriesRead() const { return m_historiesRead; }
SerialPortSettings* AppSettings::serialPortSettings() { return m_serialPort.get(); }
TCPSettings* AppSettings::tcpSettings() { return m_tcp.get(); }
ProfileGenericSettings* AppSettings::profileGenericSettings() { return m_profileGeneric.get(); }
InterfaceSettings* AppSettings::interfaceSettings() { return m_interface.get(); }
MainWindowSettings* AppSettings::mainWindowSettings() { return m_mainWindow.get(); }
PathSettings* AppSettings::pathSettings() { return m_path.get(); }

DlmsSettings AppSettings::defaultDlmsSettings()
{
    DlmsSettings s;
    s.maximumApduSize = 1024;
    s.keepAliveEnabled = true;
    s.keepAliveTimeout = 30000;
    return s;
}

HdlcSettings AppSettings::defaultHdlcSettings()
{
    HdlcSettings s;
    s.payloadSizeTx = 128;
    s.payloadSizeRx = 128;
    s.windowsSizeTx = 1;
    s.windowsSizeRx = 1;
    s.readNotReadyTimeout = 10;
    s.repeatCount = 3;
    return s;
}

AccessSettings AppSettings::defaultAccessSettings()
{
    return AccessSettings();
}

SerialPortSettings AppSettings::defaultSerialPortSettings()
{
    SerialPortSettings s;
    s.readTimeOut = 3000;
    s.stopBits = 1;
    s.parity = 0;
    s.baudRate = 9600;
    s.dataBits = 8;
    return s;
}

TCPSettings AppSettings::defaultTcpSettings()
{
    TCPSettings s;
    s.readTimeOut = 10000;
    s.useProxy = true;
    return s;
}

ProfileGenericSettings AppSettings::defaultProfileGenericSettings()
{
    ProfileGenericSettings s;
    s.captureObjectRead = false;
    s.depthRead = true;
    s.countRead = true;
    s.blockRead = true;
    s.blockSize = 5;
    return s;
}

InterfaceSettings AppSettings::defaultInterfaceSettings()
{
    InterfaceSettings s;
    s.theme = QStringLiteral(":skins/dark");
    s.language = QStringLiteral("system");
    s.displayObis = false;
    s.displaySerialNumberName = false;
    s.limitBlocks = 500000;
    return s;
}

MainWindowSettings AppSettings::defaultMainWindowSettings()
{
    MainWindowSettings s;
    s.x = 289;
    s.y = 128;
    s.width = 1498;
    s.height = 770;
    s.fullscreen = true;
    s.splitter1 = QSize(548, 177);
    s.splitter2 = QSize(250, 1244);
    s.splitter3 = QSize(980, 240);
    return s;
}

PathSettings AppSettings::defaultPathSettings()
{
    return PathSettings();
}

// Loading

void AppSettings::loadDlmsSettings()
{
    const Reader r(*m_settings);
    const DlmsSettings d = defaultDlmsSettings();
    const QString& g = dlmsGroup;
    // The association carries the size in 16 bits.
    m_dlms->maximumApduSize = r.integer(g, QStringLiteral("maximumApduSize"), d.maximumApduSize, 1, 0xFFFF)
                                  .value_or(d.maximumApduSize);
    m_dlms->keepAliveEnabled = r.boolean(g, QStringLiteral("keepAliveEnabled"), d.keepAliveEnabled)
                                   .value_or(d.keepAliveEnabled);
    m_dlms->keepAliveTimeout = r.integer(g, QStringLiteral("keepAliveTimeout"), d.keepAliveTimeout, 1)
                                   .value_or(d.keepAliveTimeout);
}

void AppSettings::loadHdlcSettings()
{
    const Reader r(*m_settings);
    const HdlcSettings d = defaultHdlcSettings();
    const QString& g = hdlcGroup;
    m_hdlc->payloadSizeTx = r.integer(g, QStringLiteral("payloadSizeTx"), d.payloadSizeTx, 1, 0xFFFF)
                                .value_or(d.payloadSizeTx);
    m_hdlc->payloadSizeRx = r.integer(g, QStringLiteral("payloadSizeRx"), d.payloadSizeRx, 1, 0xFFFF)
                                .value_or(d.payloadSizeRx);
    // HDLC windows hold 1 to 7 frames.
    m_hdlc->windowsSizeTx = r.integer(g, QStringLiteral("windowsSizeTx"), d.windowsSizeTx, 1, 7)
                                .value_or(d.windowsSizeTx);
    m_hdlc->windowsSizeRx = r.integer(g, QStringLiteral("windowsSizeRx"), d.windowsSizeRx, 1, 7)
                                .value_or(d.windowsSizeRx);
    m_hdlc->readNotReadyTimeout = r.integer(g, QStringLiteral("readNotReadyTimeout"), d.readNotReadyTimeout, 1)
                                      .value_or(d.readNotReadyTimeout);
    // The link counts its repeats in 16 bits.
    m_hdlc->repeatCount = r.integer(g, QStringLiteral("repeatCount"), d.repeatCount, 0, 0xFFFF)
                              .value_or(d.repeatCount);
}

void AppSettings::loadAccessSettings()
{
    const Reader r(*m_settings);
    const bool legacy = m_settings->childGroups().contains(legacyConnectGroup);
    const int fallback = defaultAccessSettings().lastInterface;
    // Two interfaces: serial port and TCP.
    int lastInterface = r.integer(accessGroup, lastInterfaceKey, fallback, 0, 1).value_or(fallback);
    if (legacy)
        lastInterface = r.integer(legacyConnectGroup, lastInterfaceKey, fallback, 0, 1).value_or(lastInterface);
    m_access->lastInterface = static_cast<quint8>(lastInterface);

    loadPasswordHistories(legacy);
    if (legacy)
        m_settings->setValue(path(accessGroup, lastInterfaceKey), int(m_access->lastInterface));
}

void AppSettings::loadPasswordHistories(bool legacyGroup)
{
    const Reader r(*m_settings);
    bool fromFile[3] = {};
    for (int i = 0; i < 3; ++i) {
        std::optional<QStringList> list;
        if (legacyGroup)
            list = r.list(legacyConnectGroup, passwordHistoryKeys[i]);
        if (!list)
            list = r.list(accessGroup, passwordHistoryKeys[i]);
        if (list) {
            *historyField(m_access.get(), i) = *list;
            fromFile[i] = true;
        }
    }

    // Nothing to move: the store is asked when the histories are first used.
    if (!(fromFile[0] || fromFile[1] || fromFile[2]))
        return;
    readPasswordHistories(fromFile);
    if (storePasswordHistories()) {
        for (const QString& key : passwordHistoryKeys)
            m_settings->remove(path(accessGroup, key));
    } else {
        // Without a store they stay where they are rather than being lost.
        m_historiesLeftInFile = true;
    }
}

void AppSettings::ensurePasswordHistories()
{
    if (m_historiesRead)
        return;
    const bool fromFile[3] = {};
    readPasswordHistories(fromFile);
}

void AppSettings::readPasswordHistories(const bool fromFile[3])
{
    m_historiesRead = true;
    QByteArray data;
    QString error;
    switch (m_secrets->read(&data, &error)) {
    case SecretStore::Outcome::Done: {
        AccessSettings stored;
        if (!decodeHistories(data, &stored)) {
            qWarning().noquote() << QCoreApplication::translate(
                "AppSettings", "The stored password histories are unreadable and start empty.");
        }
        for (int i = 0; i < 3; ++i) {
            // Keys still in the file were written after the store was last used.
            if (!fromFile[i])
                *historyField(m_access.get(), i) = *historyField(&stored, i);
        }
        break;
    }
    case SecretStore::Outcome::NotFound:
        break;
    case SecretStore::Outcome::NoAnswer:
        markPasswordStoreUnavailable(error);
        break;
    }
}

void AppSettings::loadSerialPortSettings()
{
    const Reader r(*m_settings);
    const SerialPortSettings d = defaultSerialPortSettings();
    const QString& g = serialPortGroup;
    m_serialPort->COMPort = r.text(g, QStringLiteral("COMPort")).value_or(d.COMPort);
    m_serialPort->readTimeOut = r.integer(g, QStringLiteral("readTimeOut"), d.readTimeOut, 1)
                                    .value_or(d.readTimeOut);
    m_serialPort->stopBits = r.textForm(g, QStringLiteral("stopBits"), stopBitsForms, d.stopBits)
                                 .value_or(d.stopBits);
    m_serialPort->parity = r.textForm(g, QStringLiteral("parity"), parityForms, d.parity)
                               .value_or(d.parity);
    m_serialPort->baudRate = r.integer(g, QStringLiteral("baudRate"), d.baudRate, 1)
                                 .value_or(d.baudRate);
    m_serialPort->dataBits = r.integer(g, QStringLiteral("dataBits"), d.dataBits, 5, 8)
                                 .value_or(d.dataBits);

    if (!m_settings->childGroups().contains(legacySerialPortGroup))
        return;
    // Older files kept only the time-out here and the port name with the
    // connection; their line parameters are not taken over.
    if (const auto timeout = r.integer(legacySerialPortGroup, QStringLiteral("readTimeOut"), d.readTimeOut, 1))
        m_serialPort->readTimeOut = *timeout;
    if (const auto port = r.text(legacyConnectGroup, QStringLiteral("connectCOMPort")))
        m_serialPort->COMPort = *port;
    saveSerialPortSettings();
}

void AppSettings::loadTcpSettings()
{
    const Reader r(*m_settings);
    const TCPSettings d = defaultTcpSettings();
    const QString& g = tcpGroup;
    m_tcp->ipAddressesHistory = r.list(g, QStringLiteral("ipAddressesHistory")).value_or(d.ipAddressesHistory);
    m_tcp->ipPortsHistory = r.list(g, QStringLiteral("ipPortsHistory")).value_or(d.ipPortsHistory);
    m_tcp->readTimeOut = r.integer(g, QStringLiteral("readTimeOut"), d.readTimeOut, 1).value_or(d.readTimeOut);
    m_tcp->useProxy = r.boolean(g, QStringLiteral("useProxy"), d.useProxy).value_or(d.useProxy);
}

void AppSettings::loadProfileGenericSettings()
{
    const Reader r(*m_settings);
    const ProfileGenericSettings d = defaultProfileGenericSettings();
    const QString& g = profileGenericGroup;
    m_profileGeneric->captureObjectRead = r.boolean(g, QStringLiteral("captureObjectRead"), d.captureObjectRead)
                                              .value_or(d.captureObjectRead);
    m_profileGeneric->depthRead = r.boolean(g, QStringLiteral("depthRead"), d.depthRead).value_or(d.depthRead);
    m_profileGeneric->countRead = r.boolean(g, QStringLiteral("countRead"), d.countRead).value_or(d.countRead);
    m_profileGeneric->blockRead = r.boolean(g, QStringLiteral("blockRead"), d.blockRead).value_or(d.blockRead);
    m_profileGeneric->blockSize = r.integer(g, QStringLiteral("blockSize"), d.blockSize, 1).value_or(d.blockSize);
}

void AppSettings::loadInterfaceSettings()
{
    const Reader r(*m_settings);
    const InterfaceSettings d = defaultInterfaceSettings();
    const QString& g = interfaceGroup;
    m_interface->theme = r.text(g, QStringLiteral("theme")).value_or(d.theme);
    m_interface->language = r.text(g, QStringLiteral("language")).value_or(d.language);
    m_interface->displayObis = r.boolean(g, QStringLiteral("displayObis"), d.displayObis).value_or(d.displayObis);
    m_interface->displaySerialNumberName =
        r.boolean(g, QStringLiteral("displaySerialNumberName"), d.displaySerialNumberName)
            .value_or(d.displaySerialNumberName);
    // 0 means no limit.
    m_interface->limitBlocks = r.integer(g, QStringLiteral("limitBlocks"), d.limitBlocks, 0).value_or(d.limitBlocks);
}

void AppSettings::loadMainWindowSettings()
{
    const Reader r(*m_settings);
    const MainWindowSettings d = defaultMainWindowSettings();
    const QString& g = mainWindowGroup;
    // Positions may be negative on a multi-screen desktop.
    m_mainWindow->x = r.integer(g, QStringLiteral("x"), d.x).value_or(d.x);
    m_mainWindow->y = r.integer(g, QStringLiteral("y"), d.y).value_or(d.y);
    m_mainWindow->width = r.integer(g, QStringLiteral("width"), d.width, 1).value_or(d.width);
    m_mainWindow->height = r.integer(g, QStringLiteral("height"), d.height, 1).value_or(d.height);
    m_mainWindow->fullscreen = r.boolean(g, QStringLiteral("fullscreen"), d.fullscreen).value_or(d.fullscreen);
    m_mainWindow->splitter1 = r.size(g, QStringLiteral("splitter1"), d.splitter1).value_or(d.splitter1);
    m_mainWindow->splitter2 = r.size(g, QStringLiteral("splitter2"), d.splitter2).value_or(d.splitter2);
    m_mainWindow->splitter3 = r.size(g, QStringLiteral("splitter3"), d.splitter3).value_or(d.splitter3);
}

void AppSettings::loadPathSettings()
{
    const Reader r(*m_settings);
    m_path->lastEmbeddedSoftware =
        r.text(pathGroup, QStringLiteral("lastEmbeddedSoftware")).value_or(defaultPathSettings().lastEmbeddedSoftware);
}

void AppSettings::removeLegacyGroups()
{
    if (m_historiesLeftInFile && m_settings->childGroups().contains(legacyConnectGroup)) {
        m_settings->beginGroup(legacyConnectGroup);
        const QStringList keys = m_settings->allKeys();
        for (const QString& key : keys) {
            if (!std::count(std::begin(passwordHistoryKeys), std::end(passwordHistoryKeys), key))
                m_settings->remove(key);
        }
        m_settings->endGroup();
    } else {
        m_settings->remove(legacyConnectGroup);
    }
    if (m_settings->childGroups().contains(legacySerialPortGroup))
        m_settings->remove(legacySerialPortGroup);
}

// Saving

void AppSettings::saveDlmsSettings()
{
    prepareWrite();
    m_settings->beginGroup(dlmsGroup);
    m_settings->setValue(QStringLiteral("maximumApduSize"), m_dlms->maximumApduSize);
    m_settings->setValue(QStringLiteral("keepAliveEnabled"), m_dlms->keepAliveEnabled);
    m_settings->setValue(QStringLiteral("keepAliveTimeout"), m_dlms->keepAliveTimeout);
    m_settings->endGroup();
    sync();
}

void AppSettings::saveHdlcSettings()
{
    prepareWrite();
    m_settings->beginGroup(hdlcGroup);
    m_settings->setValue(QStringLiteral("payloadSizeTx"), m_hdlc->payloadSizeTx);
    m_settings->setValue(QStringLiteral("payloadSizeRx"), m_hdlc->payloadSizeRx);
    m_settings->setValue(QStringLiteral("windowsSizeTx"), m_hdlc->windowsSizeTx);
    m_settings->setValue(QStringLiteral("windowsSizeRx"), m_hdlc->windowsSizeRx);
    m_settings->setValue(QStringLiteral("readNotReadyTimeout"), m_hdlc->readNotReadyTimeout);
    m_settings->setValue(QStringLiteral("repeatCount"), m_hdlc->repeatCount);
    m_settings->endGroup();
    sync();
}

void AppSettings::saveAccessSettings()
{
    // Never store lists that were not read: they would replace the stored ones.
    ensurePasswordHistories();
    prepareWrite();
    m_settings->setValue(path(accessGroup, lastInterfaceKey), int(m_access->lastInterface));
    sync();
    storePasswordHistories();
}

void AppSettings::saveSerialPortSettings()
{
    prepareWrite();
    m_settings->beginGroup(serialPortGroup);
    m_settings->setValue(QStringLiteral("COMPort"), m_serialPort->COMPort);
    m_settings->setValue(QStringLiteral("readTimeOut"), m_serialPort->readTimeOut);
    m_settings->setValue(QStringLiteral("stopBits"), textOf(stopBitsForms, m_serialPort->stopBits));
    m_settings->setValue(QStringLiteral("parity"), textOf(parityForms, m_serialPort->parity));
    m_settings->setValue(QStringLiteral("baudRate"), m_serialPort->baudRate);
    m_settings->setValue(QStringLiteral("dataBits"), m_serialPort->dataBits);
    m_settings->endGroup();
    sync();
}

void AppSettings::saveTcpSettings()
{
    prepareWrite();
    m_settings->beginGroup(tcpGroup);
    m_settings->setValue(QStringLiteral("ipAddressesHistory"), m_tcp->ipAddressesHistory);
    m_settings->setValue(QStringLiteral("ipPortsHistory"), m_tcp->ipPortsHistory);
    m_settings->setValue(QStringLiteral("readTimeOut"), m_tcp->readTimeOut);
    m_settings->setValue(QStringLiteral("useProxy"), m_tcp->useProxy);
    m_settings->endGroup();
    sync();
}

void AppSettings::saveProfileGenericSettings()
{
    prepareWrite();
    m_settings->beginGroup(profileGenericGroup);
    m_settings->setValue(QStringLiteral("captureObjectRead"), m_profileGeneric->captureObjectRead);
    m_settings->setValue(QStringLiteral("depthRead"), m_profileGeneric->depthRead);
    m_settings->setValue(QStringLiteral("countRead"), m_profileGeneric->countRead);
    m_settings->setValue(QStringLiteral("blockRead"), m_profileGeneric->blockRead);
    m_settings->setValue(QStringLiteral("blockSize"), m_profileGeneric->blockSize);
    m_settings->endGroup();
    sync();
}

void AppSettings::saveInterfaceSettings()
{
    prepareWrite();
    m_settings->beginGroup(interfaceGroup);
    m_settings->setValue(QStringLiteral("theme"), m_interface->theme);
    m_settings->setValue(QStringLiteral("language"), m_interface->language);
    m_settings->setValue(QStringLiteral("displayObis"), m_interface->displayObis);
    m_settings->setValue(QStringLiteral("displaySerialNumberName"), m_interface->displaySerialNumberName);
    m_settings->setValue(QStringLiteral("limitBlocks"), m_interface->limitBlocks);
    m_settings->endGroup();
    sync();
}

void AppSettings::saveMainWindowSettings()
{
    prepareWrite();
    m_settings->beginGroup(mainWindowGroup);
    m_settings->setValue(QStringLiteral("x"), m_mainWindow->x);
    m_settings->setValue(QStringLiteral("y"), m_mainWindow->y);
    m_settings->setValue(QStringLiteral("width"), m_mainWindow->width);
    m_settings->setValue(QStringLiteral("height"), m_mainWindow->height);
    m_settings->setValue(QStringLiteral("fullscreen"), m_mainWindow->fullscreen);
    m_settings->setValue(QStringLiteral("splitter1"), m_mainWindow->splitter1);
    m_settings->setValue(QStringLiteral("splitter2"), m_mainWindow->splitter2);
    m_settings->setValue(QStringLiteral("splitter3"), m_mainWindow->splitter3);
    m_settings->endGroup();
    sync();
}

void AppSettings::savePathSettings()
{
    prepareWrite();
    m_settings->setValue(path(pathGroup, QStringLiteral("lastEmbeddedSoftware")), m_path->lastEmbeddedSoftware);
    sync();
}

// Password histories

bool AppSettings::passwordStoreAvailable()
{
    ensurePasswordHistories();
    return m_secretsAvailable;
}

QString AppSettings::passwordStoreService()
{
    return QStringLiteral("Kalvio");
}

QString AppSettings::passwordStoreKey() const
{
    return m_secretKey;
}

bool AppSettings::storePasswordHistories()
{
    if (!m_secretsAvailable)
        return false;
    QString error;
    if (m_secrets->write(encodeHistories(m_access.get()), &error) == SecretStore::Outcome::Done)
        return true;
    markPasswordStoreUnavailable(error);
    return false;
}

void AppSettings::markPasswordStoreUnavailable(const QString& reason)
{
    if (!m_secretsAvailable)
        return;
    m_secretsAvailable = false;
    qWarning().noquote() << QCoreApplication::translate(
                                "AppSettings",
                                "The credential store is not available (%1); password histories "
                                "are kept for this session only.")
                                .arg(reason);
}

int AppSettings::writeFailures() const
{
    return m_writeFailures;
}

void AppSettings::prepareWrite()
{
    if (!m_settingsStale)
        return;
    // QSettings keeps its first error for good, including one from reading;
    // a fresh one tells whether this write succeeds. The records hold every
    // value, so nothing is lost.
    m_settings.reset(new QSettings(fileName, QSettings::IniFormat));
    m_settingsStale = false;
}

void AppSettings::sync()
{
    m_settings->sync();
    const QSettings::Status status = m_settings->status();
    if (status == QSettings::NoError)
        return;
    m_settingsStale = true;
    if (status != QSettings::AccessError)
        return;
    ++m_writeFailures;
    if (!m_writeWarned) {
        m_writeWarned = true;
        qWarning().noquote() << QCoreApplication::translate("AppSettings",
                                                            "\"settings.ini\" cannot be written.");
    }
}
