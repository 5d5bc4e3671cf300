/*
 * Turns settings records into flat maps and back, using one list of key and field pairs per record
 * type. The fields() overloads hold those lists and hand each pair to a visitor: Collect copies
 * fields out into a map, Assign writes one field in. records() does the same a level up, pairing
 * the records of an AppSettings with their save functions. Reading, assigning and saving all run
 * through these two layers, so a key is spelled in one place. A new field needs a line in its
 * fields() overload, and a new record also needs entries in records(), of() and defaults().
 */
#include "RecordFields.h"

#include <QSize>
#include <QStringList>

namespace RecordFields {

namespace {

// Calls visit("Group/key", field) for every field of a record.
template <typename Visit>
void fields(DlmsSettings& s, Visit&& visit)
{
    // The text before the slash must be the same for all fields of a record, because save() looks
    // at just one key to tell which group the record belongs to.
    visit("DlmsSettings/maximumApduSize", s.maximumApduSize);
    visit("DlmsSettings/keepAliveEnabled", s.keepAliveEnabled);
    visit("DlmsSettings/keepAliveTimeout", s.keepAliveTimeout);
}

template <typename Visit>
void fields(HdlcSettings& s, Visit&& visit)
{
    visit("HdlcSettings/payloadSizeTx", s.payloadSizeTx);
    visit("HdlcSettings/payloadSizeRx", s.payloadSizeRx);
    visit("HdlcSettings/windowsSizeTx", s.windowsSizeTx);
    visit("HdlcSettings/windowsSizeRx", s.windowsSizeRx);
    visit("HdlcSettings/readNotReadyTimeout", s.readNotReadyTimeout);
    visit("HdlcSettings/repeatCount", s.repeatCount);
}

template <typename Visit>
void fields(AccessSettings& s, Visit&& visit)
{
    visit("AccessSettings/lastInterface", s.lastInterface);
    visit("AccessSettings/passwordHistoryLL", s.passwordHistoryLL);
    visit("AccessSettings/passwordHistoryHL", s.passwordHistoryHL);
    visit("AccessSettings/passwordHistoryHLDev", s.passwordHistoryHLDev);
}

template <typename Visit>
void fields(SerialPortSettings& s, Visit&& visit)
{
    visit("SerialPortSettings/COMPort", s.COMPort);
    visit("SerialPortSettings/readTimeOut", s.readTimeOut);
    visit("SerialPortSettings/stopBits", s.stopBits);
    visit("SerialPortSettings/parity", s.parity);
    visit("SerialPortSettings/baudRate", s.baudRate);
    visit("SerialPortSettings/dataBits", s.dataBits);
}

template <typename Visit>
void fields(TCPSettings& s, Visit&& visit)
{
    visit("TCPSettings/ipAddressesHistory", s.ipAddressesHistory);
    visit("TCPSettings/ipPortsHistory", s.ipPortsHistory);
    // SerialPortSettings has a readTimeOut too; the group prefix keeps the two apart once the maps
    // are merged.
    visit("TCPSettings/readTimeOut", s.readTimeOut);
    visit("TCPSettings/useProxy", s.useProxy);
}

template <typename Visit>
void fields(ProfileGenericSettings& s, Visit&& visit)
{
    // The group is ProfileGeneric, without the Settings ending of the type, and save() has to be
    // given this spelling.
    visit("ProfileGeneric/captureObjectRead", s.captureObjectRead);
    visit("ProfileGeneric/depthRead", s.depthRead);
    visit("ProfileGeneric/countRead", s.countRead);
    visit("ProfileGeneric/blockRead", s.blockRead);
    visit("ProfileGeneric/blockSize", s.blockSize);
}

template <typename Visit>
void fields(InterfaceSettings& s, Visit&& visit)
{
    visit("InterfaceSettings/theme", s.theme);
    visit("InterfaceSettings/language", s.language);
    visit("InterfaceSettings/displayObis", s.displayObis);
    visit("InterfaceSettings/displaySerialNumberName", s.displaySerialNumberName);
    visit("InterfaceSettings/limitBlocks", s.limitBlocks);
}

template <typename Visit>
void fields(MainWindowSettings& s, Visit&& visit)
{
    // As with ProfileGeneric, the group text is shorter than the type name: save() finds
    // MainWindow but not MainWindowSettings.
    visit("MainWindow/x", s.x);
    visit("MainWindow/y", s.y);
    visit("MainWindow/width", s.width);
    visit("MainWindow/height", s.height);
    visit("MainWindow/fullscreen", s.fullscreen);
    visit("MainWindow/splitter1", s.splitter1);
    visit("MainWindow/splitter2", s.splitter2);
    visit("MainWindow/splitter3", s.splitter3);
}

template <typename Visit>
void fields(PathSettings& s, Visit&& visit)
{
    visit("PathSettings/lastEmbeddedSoftware", s.lastEmbeddedSoftware);
}

// Every record of the store, with the function that saves its group.
template <typename Visit>
void records(AppSettings* settings, Visit&& visit)
{
    // Each record is passed by reference, so a visitor can change it in place. The second argument
    // is a member function pointer, to be called on the same settings object; visitors that don't
    // save ignore it.
    visit(*settings->dlmsSettings(), &AppSettings::saveDlmsSettings);
    visit(*settings->hdlcSettings(), &AppSettings::saveHdlcSettings);
    visit(*settings->accessSettings(), &AppSettings::saveAccessSettings);
    visit(*settings->serialPortSettings(), &AppSettings::saveSerialPortSettings);
    visit(*settings->tcpSettings(), &AppSettings::saveTcpSettings);
    visit(*settings->profileGenericSettings(), &AppSettings::saveProfileGenericSettings);
    visit(*settings->interfaceSettings(), &AppSettings::saveInterfaceSettings);
    visit(*settings->mainWindowSettings(), &AppSettings::saveMainWindowSettings);
    visit(*settings->pathSettings(), &AppSettings::savePathSettings);
}

// Visitor that reads: it holds a reference to the caller's map, which must outlive it.
struct Collect
{
    QVariantMap& map;
    template <typename T>
    void operator()(const char* key, const T& field) const
    {
        map.insert(QString::fromLatin1(key), QVariant::fromValue(field));
    }
    // Chosen over the template for quint8 fields. Storing them as int makes int the type that
    // typed() later converts a text to.
    void operator()(const char* key, quint8 field) const { map.insert(QString::fromLatin1(key), int(field)); }
};

// Visitor that writes: it is offered every field and changes the one whose full key matches. The
// comparison is case-sensitive, and found is left untouched when nothing matches.
struct Assign
{
    const QString& key;
    const QVariant& value;
    bool& found;
    template <typename T>
    void operator()(const char* name, T& field) const
    {
        if (key == QLatin1String(name)) {
            // A value that can't be converted to T gives a default-constructed T, and found still
            // becomes true; typed() filters out such texts beforehand.
            field = value.value<T>();
            found = true;
        }
    }
    void operator()(const char* name, quint8& field) const
    {
        if (key == QLatin1String(name)) {
            // Goes through int to mirror Collect. The cast keeps the low eight bits, so 300 would
            // be stored as 44.
            field = static_cast<quint8>(value.toInt());
            found = true;
        }
    }
};

// Takes the record by value because fields() wants a non-const reference while the of() overloads
// receive const ones; the visitor works on the copy.
template <typename Record>
QVariantMap collect(Record record)
{
    QVariantMap map;
    fields(record, Collect{map});
    return map;
}

void merge(QVariantMap& into, const QVariantMap& from)
{
    for (auto it = from.begin(); it != from.end(); ++it)
        into.insert(it.key(), it.value());
}

} // namespace

QVariantMap of(const DlmsSettings& s) { return collect(s); }
QVariantMap of(const HdlcSettings& s) { return collect(s); }
QVariantMap of(const AccessSettings& s) { return collect(s); }
QVariantMap of(const SerialPortSettings& s) { return collect(s); }
QVariantMap of(const TCPSettings& s) { return collect(s); }
QVariantMap of(const ProfileGenericSettings& s) { return collect(s); }
QVariantMap of(const InterfaceSettings& s) { return collect(s); }
QVariantMap of(const MainWindowSettings& s) { return collect(s); }
QVariantMap of(const PathSettings& s) { return collect(s); }

QVariantMap of(AppSettings* settings)
{
    QVariantMap all;
    // The type of record selects the matching of() overload above, so each record type needs one.
    records(settings, [&all](auto& record, auto) { merge(all, of(record)); });
    return all;
}

// Yields the same keys as of(AppSettings*), since both end in fields(), but needs no settings
// object.
QVariantMap defaults()
{
    QVariantMap all;
    merge(all, of(AppSettings::defaultDlmsSettings()));
    merge(all, of(AppSettings::defaultHdlcSettings()));
    merge(all, of(AppSettings::defaultAccessSettings()));
    merge(all, of(AppSettings::defaultSerialPortSettings()));
    merge(all, of(AppSettings::defaultTcpSettings()));
    merge(all, of(AppSettings::defaultProfileGenericSettings()));
    merge(all, of(AppSettings::defaultInterfaceSettings()));
    merge(all, of(AppSettings::defaultMainWindowSettings()));
    merge(all, of(AppSettings::defaultPathSettings()));
    return all;
}

QVariant typed(const QString& key, const QString& text)
{
    // The default value serves only as a model of the field's type. An unknown key gives an
    // invalid model and ends here.
    const QVariant model = defaults().value(key);
    if (!model.isValid())
        return QVariant();
    // Lists are split by hand: "a|b" gives two items, and an empty text gives one empty item
    // rather than an empty list.
    if (model.userType() == QMetaType::QStringList)
        return text.split(QLatin1Char('|'));
    QVariant value(text);
    // For an int model "12" becomes 12, while "abc" fails to convert and yields an invalid value.
    if (!value.convert(model.userType()))
        return QVariant();
    return value;
}

bool assign(AppSettings* settings, const QString& key, const QVariant& value)
{
    bool found = false;
    // Visits all fields of all records without stopping early; keys are unique, so at most one
    // field is written. Nothing is saved here, that takes a call to save().
    records(settings, [&](auto& record, auto) { fields(record, Assign{key, value, found}); });
    return found;
}

bool save(AppSettings* settings, const QString& group)
{
    bool found = false;
    records(settings, [&](auto& record, auto saveGroup) {
        // firstKey() needs a non-empty map, so every record must list at least one field. The
        // added slash demands the whole group name: "Path" doesn't match
        // "PathSettings/lastEmbeddedSoftware". Since records() can't be stopped, found keeps later
        // records from being saved.
        if (!found && collect(record).firstKey().startsWith(group + QLatin1Char('/'))) {
            (settings->*saveGroup)();
            found = true;
        }
    });
    return found;
}

} // namespace RecordFields
