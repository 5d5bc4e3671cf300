/*
 * Keeps the program's settings in memory as one record per group, loads them from an ini file and
 * writes changes back. A list of SettingsField objects ties each record to its keys; loadGroup and
 * saveGroup walk such lists, so both directions share the same names and checks. m_known remembers
 * what this copy last read or wrote, m_writing what a sync has yet to confirm, and a save compares
 * against m_known to leave other copies' changes alone. Password histories live in SecretStore and
 * are read on first use. The constructor converts older groups first and removes them afterwards.
 */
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
#include <functional>
#include <iterator>
#include <optional>

namespace {

// Relative, so the current directory decides which file is used and, through the constructor,
// which credential entry belongs to it.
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
// Differs from serialPortGroup only in the case of its first letter.
const QString legacySerialPortGroup = QStringLiteral("serialPortSettings");

const QString lastInterfaceKey = QStringLiteral("lastInterface");
// The order matches the indexes of historyField. The same names serve as ini keys and as members
// of the stored JSON object, so renaming one loses the saved list.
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
// Number 1 has no entry, as QSerialPort defines no such parity.
const TextForm parityForms[] = {{0, "none"}, {2, "even"}, {3, "odd"}, {4, "space"}, {5, "mark"}};

// A number outside the table gives a null string, which numberOf will not accept when the file is
// read again.
template <size_t N>
QString textOf(const TextForm (&forms)[N], int number)
{
    for (const TextForm& form : forms) {
        if (form.number == number)
            return QString::fromLatin1(form.text);
    }
    return QString();
}

// The match is exact: "1.5" gives 3 for the stop bits, while "Even" or " even" gives nullopt for
// the parity.
template <size_t N>
std::optional<int> numberOf(const TextForm (&forms)[N], const QString& text)
{
    for (const TextForm& form : forms) {
        if (text == QLatin1String(form.text))
            return form.number;
    }
    return std::nullopt;
}

// The joined name also keys m_known and m_writing, so it has to be built the same way everywhere.
QString path(const QString& group, const QString& key)
{
    return group + QLatin1Char('/') + key;
}

// Maps 0, 1 and 2 to the lists in the order of passwordHistoryKeys; other indexes fall through to
// the last list. The pointer leads into the caller's record and lives no longer than that.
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

// Packs the three lists into one JSON object, because they share a single store entry. The record
// is not changed; the pointer is non-const only because historyField needs it so.
QByteArray encodeHistories(AccessSettings* access)
{
    QJsonObject object;
    for (int i = 0; i < 3; ++i)
        object.insert(passwordHistoryKeys[i], QJsonArray::fromStringList(*historyField(access, i)));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Fails only when the data is not a JSON object, and then leaves the record untouched. A missing
// member becomes an empty list and items that are not strings are dropped:
// {"passwordHistoryLL":["a",1]} gives "a" for the first list and empties the other two.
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

void warnUnusable(const QString& name)
{
    qWarning().noquote() << QCoreApplication::translate("AppSettings",
                                                        "The value of %1 in \"settings.ini\" is not usable; "
                                                        "the default is used.")
                                .arg(name);
}

} // namespace

// One key of a group: the record's field as the file keeps it, a stored value
// read back (nullopt when it is not usable), and the field set from that.
struct SettingsField
{
    // Without the group; path() joins the two.
    QString key;
    // Returns the form the file keeps, for example "even" rather than 2, so that it can be
    // compared with m_known.
    std::function<QVariant()> value;
    // Changes nothing in the record, which lets saveGroup test what the file holds without loading
    // it.
    std::function<std::optional<QVariant>(const QVariant&)> parse;
    // Expects a value that parse has accepted.
    std::function<void(const QVariant&)> assign;
};

namespace {

// Goes through text and base 10, so " 12 " gives 12 while "0x10", "12.5" and an empty value are
// refused. The range should fit the Number type, because assign casts without a further check. The
// field pointer is captured raw, here and in the builders below, so the record must outlive the
// SettingsField.
template <typename Number>
SettingsField integerField(const QString& key, Number* field, int min = INT_MIN, int max = INT_MAX)
{
    return {key, [field] { return QVariant(int(*field)); },
            [min, max](const QVariant& stored) -> std::optional<QVariant> {
                bool ok = false;
                const int number = stored.toString().trimmed().toInt(&ok, 10);
                if (ok && number >= min && number <= max)
                    return QVariant(number);
                return std::nullopt;
            },
            [field](const QVariant& value) { *field = static_cast<Number>(value.toInt()); }};
}

// Stricter than QVariant::toBool, which takes nearly any non-empty text as true. Here "TRUE" and
// "1" give true, "False" and "0" give false, and "yes" is refused.
SettingsField booleanField(const QString& key, bool* field)
{
    return {key, [field] { return QVariant(*field); },
            [](const QVariant& stored) -> std::optional<QVariant> {
                const QString text = stored.toString().trimmed().toLower();
                if (text == QLatin1String("true") || text == QLatin1String("1"))
                    return QVariant(true);
                if (text == QLatin1String("false") || text == QLatin1String("0"))
                    return QVariant(false);
                return std::nullopt;
            },
            [field](const QVariant& value) { *field = value.toBool(); }};
}

// Accepts whatever is stored, so it never leads to a warning.
SettingsField textField(const QString& key, QString* field)
{
    return {key, [field] { return QVariant(*field); },
            [](const QVariant& stored) -> std::optional<QVariant> { return QVariant(stored.toString()); },
            [field](const QVariant& value) { *field = value.toString(); }};
}

// QSettings can hand back a list of one item as a plain string; toStringList turns that into a
// list with one entry again.
SettingsField listField(const QString& key, QStringList* field)
{
    return {key, [field] { return QVariant(*field); },
            [](const QVariant& stored) -> std::optional<QVariant> { return QVariant(stored.toStringList()); },
            [field](const QVariant& value) { *field = value.toStringList(); }};
}

// QSettings restores a QSize with its own type, so plain text in the file is refused instead of
// being converted to an invalid size. Zero is allowed for a side, negative sides are not.
SettingsField sizeField(const QString& key, QSize* field)
{
    return {key, [field] { return QVariant(*field); },
            [](const QVariant& stored) -> std::optional<QVariant> {
                if (stored.userType() != QMetaType::QSize)
                    return std::nullopt;
                const QSize size = stored.toSize();
                if (size.width() < 0 || size.height() < 0)
                    return std::nullopt;
                return QVariant(size);
            },
            [field](const QVariant& value) { *field = value.toSize(); }};
}

// The lambdas keep a reference to the table, which therefore has to be a static one like those
// above. The stored text is checked in parse and translated in assign: "1.5" sets a stop bits
// field to 3. Text not in the table leaves the field alone.
template <size_t N>
SettingsField textFormField(const QString& key, int* field, const TextForm (&forms)[N])
{
    return {key, [field, &forms] { return QVariant(textOf(forms, *field)); },
            [&forms](const QVariant& stored) -> std::optional<QVariant> {
                if (!numberOf(forms, stored.toString()))
                    return std::nullopt;
                return QVariant(stored.toString());
            },
            [field, &forms](const QVariant& value) { *field = numberOf(forms, value.toString()).value_or(*field); }};
}

// Two interfaces: serial port and TCP.
SettingsField interfaceField(AccessSettings* s)
{
    return integerField(lastInterfaceKey, &s->lastInterface, 0, 1);
}

// The overloads let a record's type choose its list. The fields point into *s, so the lists are
// built afresh for each load or save and not kept. Ranges apply to reading only: a record value
// outside them is saved as it is and refused at the next load.
std::vector<SettingsField> fieldsOf(DlmsSettings* s)
{
    return {
        // The association carries the size in 16 bits.
        integerField(QStringLiteral("maximumApduSize"), &s->maximumApduSize, 1, 0xFFFF),
        booleanField(QStringLiteral("keepAliveEnabled"), &s->keepAliveEnabled),
        integerField(QStringLiteral("keepAliveTimeout"), &s->keepAliveTimeout, 1),
    };
}

std::vector<SettingsField> fieldsOf(HdlcSettings* s)
{
    return {
        integerField(QStringLiteral("payloadSizeTx"), &s->payloadSizeTx, 1, 0xFFFF),
        integerField(QStringLiteral("payloadSizeRx"), &s->payloadSizeRx, 1, 0xFFFF),
        // HDLC windows hold 1 to 7 frames.
        integerField(QStringLiteral("windowsSizeTx"), &s->windowsSizeTx, 1, 7),
        integerField(QStringLiteral("windowsSizeRx"), &s->windowsSizeRx, 1, 7),
        integerField(QStringLiteral("readNotReadyTimeout"), &s->readNotReadyTimeout, 1),
        // The link counts its repeats in 16 bits.
        integerField(QStringLiteral("repeatCount"), &s->repeatCount, 0, 0xFFFF),
    };
}

// The password histories are the credential store's.
std::vector<SettingsField> fieldsOf(AccessSettings* s)
{
    return {interfaceField(s)};
}

// The two table-backed fields hold QSerialPort numbers in the record but words or digits in the
// file, so parity 2 is saved as "even".
std::vector<SettingsField> fieldsOf(SerialPortSettings* s)
{
    return {
        textField(QStringLiteral("COMPort"), &s->COMPort),
        integerField(QStringLiteral("readTimeOut"), &s->readTimeOut, 1),
        textFormField(QStringLiteral("stopBits"), &s->stopBits, stopBitsForms),
        textFormField(QStringLiteral("parity"), &s->parity, parityForms),
        integerField(QStringLiteral("baudRate"), &s->baudRate, 1),
        integerField(QStringLiteral("dataBits"), &s->dataBits, 5, 8),
    };
}

std::vector<SettingsField> fieldsOf(TCPSettings* s)
{
    return {
        listField(QStringLiteral("ipAddressesHistory"), &s->ipAddressesHistory),
        listField(QStringLiteral("ipPortsHistory"), &s->ipPortsHistory),
        integerField(QStringLiteral("readTimeOut"), &s->readTimeOut, 1),
        booleanField(QStringLiteral("useProxy"), &s->useProxy),
    };
}

std::vector<SettingsField> fieldsOf(ProfileGenericSettings* s)
{
    return {
        booleanField(QStringLiteral("captureObjectRead"), &s->captureObjectRead),
        booleanField(QStringLiteral("depthRead"), &s->depthRead),
        booleanField(QStringLiteral("countRead"), &s->countRead),
        booleanField(QStringLiteral("blockRead"), &s->blockRead),
        integerField(QStringLiteral("blockSize"), &s->blockSize, 1),
    };
}

std::vector<SettingsField> fieldsOf(InterfaceSettings* s)
{
    return {
        textField(QStringLiteral("theme"), &s->theme),
        textField(QStringLiteral("language"), &s->language),
        booleanField(QStringLiteral("displayObis"), &s->displayObis),
        booleanField(QStringLiteral("displaySerialNumberName"), &s->displaySerialNumberName),
        // 0 means no limit.
        integerField(QStringLiteral("limitBlocks"), &s->limitBlocks, 0),
    };
}

std::vector<SettingsField> fieldsOf(MainWindowSettings* s)
{
    return {
        // Positions may be negative on a multi-screen desktop.
        integerField(QStringLiteral("x"), &s->x),
        integerField(QStringLiteral("y"), &s->y),
        integerField(QStringLiteral("width"), &s->width, 1),
        integerField(QStringLiteral("height"), &s->height, 1),
        booleanField(QStringLiteral("fullscreen"), &s->fullscreen),
        sizeField(QStringLiteral("splitter1"), &s->splitter1),
        sizeField(QStringLiteral("splitter2"), &s->splitter2),
        sizeField(QStringLiteral("splitter3"), &s->splitter3),
    };
}

std::vector<SettingsField> fieldsOf(PathSettings* s)
{
    return {textField(QStringLiteral("lastEmbeddedSoftware"), &s->lastEmbeddedSoftware)};
}

// Sets the field from the group's key; false when the file lacks it. A value
// that is not usable leaves the field as it was, with a warning.
bool readField(const QSettings& settings, const QString& group, const SettingsField& field)
{
    const QString name = path(group, field.key);
    if (!settings.contains(name))
        return false;
    if (const auto value = field.parse(settings.value(name)))
        field.assign(*value);
    else
        warnUnusable(name);
    // Also true for a refused value: the result tells that the key exists, not that it was taken.
    return true;
}

// Guards the two variables below. It has a constant initializer, so it does not depend on the
// order in which static objects are constructed.
QBasicMutex instanceMutex;
AppSettings* theInstance = nullptr;
// Stays true after destroyInstance, so that an instance built later does not register the routine
// a second time.
bool postRoutineAdded = false;

} // namespace

// The lock is held while the constructor runs, so nothing called from there may call instance()
// again: the mutex is not recursive and the thread would block itself. Only creation and
// destruction are guarded, not later access to the records.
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

// Record changes that no save method has taken are dropped. Pointers obtained earlier from the
// instance or its getters are dangling afterwards.
void AppSettings::destroyInstance()
{
    QMutexLocker lock(&instanceMutex);
    delete theInstance;
    theInstance = nullptr;
}

// Only drops the instance; the next call of instance() builds a new one and reads the file again.
void AppSettings::reloadForTests()
{
    destroyInstance();
}

int AppSettings::passwordStoreTimeout()
{
    return secretStoreTimeoutMs;
}

// Zero or a negative number restores the default. The constructor passes the value on to
// SecretStore, so set it before the instance is created.
void AppSettings::setPasswordStoreTimeoutForTests(int ms)
{
    secretStoreTimeoutMs = ms > 0 ? ms : defaultSecretStoreTimeoutMs;
}

// An argument has to match in full and in case. With both words present, "develop" wins because it
// is tested first.
int AppSettings::startModeFromArguments(const QStringList& arguments)
{
    if (arguments.contains(QStringLiteral("develop")))
        return Develop;
    if (arguments.contains(QStringLiteral("update")))
        return Update;
    return Normal;
}

AppSettings::AppSettings()
    : m_dlms(new DlmsSettings(defaultDlmsSettings())),
      m_hdlc(new HdlcSettings(defaultHdlcSettings())),
      m_access(new AccessSettings(defaultAccessSettings())),
      m_serialPort(new SerialPortSettings(defaultSerialPortSettings())),
      m_tcp(new TCPSettings(defaultTcpSettings())),
      m_profileGeneric(new ProfileGenericSettings(defaultProfileGenericSettings())),
      m_interface(new InterfaceSettings(defaultInterfaceSettings())),
      m_mainWindow(new MainWindowSettings(defaultMainWindowSettings())),
      m_path(new PathSettings(defaultPathSettings())),
      m_settings(new QSettings(fileName, QSettings::IniFormat))
{
    // Histories follow the settings file, as they did while they lived in it.
    m_secretKey = QStringLiteral("passwordHistories:") + QFileInfo(QDir::current(), fileName).absoluteFilePath();
    // Must come after m_secretKey is set and before loadAccessSettings, which may already move
    // histories into the store. With /home/a as the current directory the key is
    // "passwordHistories:/home/a/settings.ini".
    m_secrets.reset(new SecretStore(passwordStoreService(), m_secretKey, secretStoreTimeoutMs));
    m_startMode = startModeFromArguments(QCoreApplication::arguments());

    // The records already hold the defaults, so a key that is missing or refused leaves a usable
    // value behind.
    loadGroup(dlmsGroup, fieldsOf(m_dlms.get()));
    loadGroup(hdlcGroup, fieldsOf(m_hdlc.get()));
    loadAccessSettings();
    loadSerialPortSettings();
    loadGroup(tcpGroup, fieldsOf(m_tcp.get()));
    loadGroup(profileGenericGroup, fieldsOf(m_profileGeneric.get()));
    loadGroup(interfaceGroup, fieldsOf(m_interface.get()));
    loadGroup(mainWindowGroup, fieldsOf(m_mainWindow.get()));
    loadGroup(pathGroup, fieldsOf(m_path.get()));

    // Has to follow the loads: the serial port settings still take a port name from the old
    // connection group.
    removeLegacyGroups();
    // Writes the removals out and confirms what the conversion queued in m_writing.
    sync();
}

AppSettings::~AppSettings() = default;

int AppSettings::startMode() const
{
    return m_startMode;
}

DlmsSettings* AppSettings::dlmsSettings() { return m_dlms.get(); }
HdlcSettings* AppSettings::hdlcSettings() { return m_hdlc.get(); }
// The first call may wait for the credential store; later calls return at once.
AccessSettings* AppSettings::accessSettings()
{
    ensurePasswordHistories();
    return m_access.get();
}

// Reads the record directly, so asking for the interface does not touch the credential store.
quint8 AppSettings::lastInterface() const { return m_access->lastInterface; }
// Tells that a read was attempted, not that it succeeded.
bool AppSettings::passwordHistoriesRead() const { return m_historiesRead; }
SerialPortSettings* AppSettings::serialPortSettings() { return m_serialPort.get(); }
TCPSettings* AppSettings::tcpSettings() { return m_tcp.get(); }
ProfileGenericSettings* AppSettings::profileGenericSettings() { return m_profileGeneric.get(); }
InterfaceSettings* AppSettings::interfaceSettings() { return m_interface.get(); }
MainWindowSettings* AppSettings::mainWindowSettings() { return m_mainWindow.get(); }
PathSettings* AppSettings::pathSettings() { return m_path.get(); }

// Defaults have to lie within the ranges given in fieldsOf, as 1024 does within 1 to 65535;
// otherwise a saved default would be refused at the next start.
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

// Stop bits 1 and parity 0 are table numbers, saved as "1" and "none".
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

void AppSettings::loadGroup(const QString& group, const std::vector<SettingsField>& fields)
{
    // The result of readField is not needed, since a missing and a refused key both leave the
    // default, which then goes into m_known. With windowsSizeTx=9 in the file the field stays 1,
    // and the group's next save replaces the 9 because parse refuses it there too.
    for (const SettingsField& field : fields) {
        readField(*m_settings, group, field);
        // What this copy read; a save writes the key once the record moves from it.
        m_known.insert(path(group, field.key), field.value());
    }
}

void AppSettings::loadAccessSettings()
{
    loadGroup(accessGroup, fieldsOf(m_access.get()));
    // Looked up once, before anything is converted, and used for both the interface and the
    // histories.
    const bool legacy = m_settings->childGroups().contains(legacyConnectGroup);
    if (legacy) {
        AccessSettings older = defaultAccessSettings();
        if (readField(*m_settings, legacyConnectGroup, interfaceField(&older)))
            m_access->lastInterface = older.lastInterface;
    }

    loadPasswordHistories(legacy);
    // The old group is about to be removed, so its interface has to reach the current group now.
    // The following successful sync enters it in m_known.
    if (legacy)
        write(path(accessGroup, lastInterfaceKey), int(m_access->lastInterface));
}

// Moves histories found in the ini file into the credential store. Each key is looked for in the
// older group first, and a list found there keeps the one in the current group from being read.
void AppSettings::loadPasswordHistories(bool legacyGroup)
{
    bool fromFile[3] = {};
    for (int i = 0; i < 3; ++i) {
        const SettingsField field = listField(passwordHistoryKeys[i], historyField(m_access.get(), i));
        fromFile[i] = (legacyGroup && readField(*m_settings, legacyConnectGroup, field))
                      || readField(*m_settings, accessGroup, field);
    }

    // Nothing to move: the store is asked when the histories are first used.
    if (!(fromFile[0] || fromFile[1] || fromFile[2]))
        return;
    // The store is read before it is written, so that lists absent from the file are filled in and
    // m_storedHistories shows what really differs.
    readPasswordHistories(fromFile);
    // The keys leave the file only once the store holds the lists. Those in the older group go
    // later, in removeLegacyGroups.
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
    // One attempt per instance: the flag is set even when the store does not answer, so a silent
    // service is not waited for on each access.
    if (m_historiesRead)
        return;
    const bool fromFile[3] = {};
    readPasswordHistories(fromFile);
}

// Fills m_storedHistories with what the store holds and takes over the lists not marked in
// fromFile. With only the first marked, that list stays as the file had it and counts as changed
// in storePasswordHistories, while the other two come from the store.
void AppSettings::readPasswordHistories(const bool fromFile[3])
{
    m_historiesRead = true;
    QByteArray data;
    QString error;
    switch (m_secrets->read(&data, &error)) {
    case SecretStore::Outcome::Done: {
        AccessSettings stored;
        // A failed decode leaves the local record's lists empty, and the loop below carries those
        // on.
        if (!decodeHistories(data, &stored)) {
            qWarning().noquote() << QCoreApplication::translate(
                "AppSettings", "The stored password histories are unreadable and start empty.");
            // Replaced at the next save, changed or not.
            m_storedUnreadable = true;
        }
        for (int i = 0; i < 3; ++i) {
            *historyField(&m_storedHistories, i) = *historyField(&stored, i);
            // Keys still in the file were written after the store was last used.
            if (!fromFile[i])
                *historyField(m_access.get(), i) = *historyField(&stored, i);
        }
        break;
    }
    // A missing entry is no failure: the store remains in use and the first changed list creates
    // the entry.
    case SecretStore::Outcome::NotFound:
        break;
    case SecretStore::Outcome::NoAnswer:
        markPasswordStoreUnavailable(error);
        break;
    }
}

void AppSettings::loadSerialPortSettings()
{
    loadGroup(serialPortGroup, fieldsOf(m_serialPort.get()));
    if (!m_settings->childGroups().contains(legacySerialPortGroup))
        return;
    // Older files kept only the time-out here and the port name with the
    // connection; their line parameters are not taken over.
    SerialPortSettings older = defaultSerialPortSettings();
    // An unusable old time-out still counts as present, so the default held in the temporary
    // record is taken.
    if (readField(*m_settings, legacySerialPortGroup, integerField(QStringLiteral("readTimeOut"), &older.readTimeOut, 1)))
        m_serialPort->readTimeOut = older.readTimeOut;
    if (readField(*m_settings, legacyConnectGroup, textField(QStringLiteral("connectCOMPort"), &older.COMPort)))
        m_serialPort->COMPort = older.COMPort;
    // loadGroup has put the earlier values into m_known, so those taken over count as changes and
    // are written before the old group goes.
    saveSerialPortSettings();
}

void AppSettings::removeLegacyGroups()
{
    // When the histories could not be moved, the older group is reduced to their keys. The next
    // start then finds the group and tries again, but no longer finds an interface in it, so the
    // one saved since is kept.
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
    // The exact spelling is checked first because QSettings compares ini keys without regard to
    // case on Windows, where removing an absent old group would take the current one with it.
    if (m_settings->childGroups().contains(legacySerialPortGroup))
        m_settings->remove(legacySerialPortGroup);
}

// Saving

void AppSettings::saveGroup(const QString& group, const std::vector<SettingsField>& fields)
{
    // Comes first because it may replace m_settings, and the sync and writes below have to reach
    // the new object.
    prepareWrite();
    // Another copy of the program may have saved since: what it wrote stays,
    // unless this copy changed the same key, and then the later save wins.
    m_settings->sync();
    // Say the baud rate was 9600 when read and another copy has saved 19200 since. If the record
    // still says 9600 nothing is written and 19200 stays in the file; if it says 4800, then 4800
    // is written. The record itself does not take over the other copy's value.
    for (const SettingsField& field : fields) {
        const QString name = path(group, field.key);
        const QVariant value = field.value();
        // A key the file lacks, or holds unusable, gets the value in use here.
        if (m_known.value(name) != value || !m_settings->contains(name)
            || !field.parse(m_settings->value(name)))
            write(name, value);
    }
    sync();
}

// The value waits in m_writing and enters m_known only after a successful sync, so a failed write
// is not mistaken for a saved one.
void AppSettings::write(const QString& name, const QVariant& value)
{
    m_settings->setValue(name, value);
    m_writing.insert(name, value);
}

void AppSettings::saveDlmsSettings()
{
    saveGroup(dlmsGroup, fieldsOf(m_dlms.get()));
}

void AppSettings::saveHdlcSettings()
{
    saveGroup(hdlcGroup, fieldsOf(m_hdlc.get()));
}

void AppSettings::saveAccessSettings()
{
    // Never store lists that were not read: they would replace the stored ones.
    ensurePasswordHistories();
    saveGroup(accessGroup, fieldsOf(m_access.get()));
    // The result is not needed: a failing store has already been reported, and the lists remain in
    // memory.
    storePasswordHistories();
}

void AppSettings::saveSerialPortSettings()
{
    saveGroup(serialPortGroup, fieldsOf(m_serialPort.get()));
}

void AppSettings::saveTcpSettings()
{
    saveGroup(tcpGroup, fieldsOf(m_tcp.get()));
}

void AppSettings::saveProfileGenericSettings()
{
    saveGroup(profileGenericGroup, fieldsOf(m_profileGeneric.get()));
}

void AppSettings::saveInterfaceSettings()
{
    saveGroup(interfaceGroup, fieldsOf(m_interface.get()));
}

void AppSettings::saveMainWindowSettings()
{
    saveGroup(mainWindowGroup, fieldsOf(m_mainWindow.get()));
}

void AppSettings::savePathSettings()
{
    saveGroup(pathGroup, fieldsOf(m_path.get()));
}

// Password histories

bool AppSettings::passwordStoreAvailable()
{
    // The flag means something only after the store has been asked, so the read comes first.
    ensurePasswordHistories();
    return m_secretsAvailable;
}

// Together with the key this names the store entry. A change to either leaves existing histories
// behind under the old name.
QString AppSettings::passwordStoreService()
{
    return QStringLiteral("Kalvio");
}

QString AppSettings::passwordStoreKey() const
{
    return m_secretKey;
}

// Returns true when the store holds this copy's changes, including when there are none to store.
// The caller that moves histories out of the file relies on this before it deletes them.
bool AppSettings::storePasswordHistories()
{
    // Once the store has failed it is not tried again by this instance.
    if (!m_secretsAvailable)
        return false;
    bool changed[3];
    for (int i = 0; i < 3; ++i)
        changed[i] = m_storedUnreadable || *historyField(m_access.get(), i) != *historyField(&m_storedHistories, i);
    // Spares a store access when a save concerns only the interface.
    if (!(changed[0] || changed[1] || changed[2]))
        return true;

    // The three share one entry, and another copy of the program may have
    // stored it since: a history this copy did not change keeps what is there.
    AccessSettings entry = *m_access;
    // Read, merge, write: if this copy changed only the first list to "a" and another has stored
    // "b" in the second, the entry written holds both.
    QByteArray data;
    QString error;
    switch (m_secrets->read(&data, &error)) {
    case SecretStore::Outcome::Done: {
        AccessSettings stored;
        // Leaves the switch with the entry as this copy has it, so all three of its lists replace
        // the unreadable data.
        if (!decodeHistories(data, &stored))
            break;
        for (int i = 0; i < 3; ++i) {
            if (!changed[i])
                *historyField(&entry, i) = *historyField(&stored, i);
        }
        break;
    }
    case SecretStore::Outcome::NotFound:
        break;
    case SecretStore::Outcome::NoAnswer:
        markPasswordStoreUnavailable(error);
        return false;
    }
    if (m_secrets->write(encodeHistories(&entry), &error) != SecretStore::Outcome::Done) {
        markPasswordStoreUnavailable(error);
        return false;
    }
    // Takes this copy's lists, not the merged entry. Otherwise a list merged from another copy
    // would differ from the record, count as changed at the next save and be overwritten with the
    // older one.
    m_storedHistories = *m_access;
    m_storedUnreadable = false;
    return true;
}

// The early return makes this warn once per instance, however many calls fail.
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

// Counts syncs that ended in an access error, not keys.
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
    // Writes pending changes and also picks up what other processes have saved.
    m_settings->sync();
    const QSettings::Status status = m_settings->status();
    if (status == QSettings::NoError) {
        // The file now holds these values, so they become the base for the next comparison.
        for (auto it = m_writing.cbegin(); it != m_writing.cend(); ++it)
            m_known.insert(it.key(), it.value());
        m_writing.clear();
        return;
    }
    // What was not written still differs from what this copy read, so the
    // group's next save writes it.
    m_writing.clear();
    // Set for format errors as well, so the next save starts with a fresh QSettings in either
    // case.
    m_settingsStale = true;
    // A format error means the file could not be parsed, so it is not counted as a failed write.
    if (status != QSettings::AccessError)
        return;
    ++m_writeFailures;
    // Each failure is counted, but the warning appears only once so that repeated saves do not
    // flood the log.
    if (!m_writeWarned) {
        m_writeWarned = true;
        qWarning().noquote() << QCoreApplication::translate("AppSettings",
                                                            "\"settings.ini\" cannot be written.");
    }
}
