#include "IDlmsBaseObject.h"

#include "DlmsAppCore.h"
#include "DlmsNumbers.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>

#include <limits>
#include <utility>

namespace {

// Every proxy alive: a grant through one reaches the others of its object.
QVector<IDlmsBaseObject*>& liveProxies()
{
    static QVector<IDlmsBaseObject*> proxies;
    return proxies;
}

} // namespace

// The member is a value inside the proxy; it never gets a parent, which would
// delete it a second time.
IDlmsBaseObject::IDlmsBaseObject(DlmsApp::Core* core, QObject* parent)
    : QObject(parent)
    , m_object(core)
{
    liveProxies().append(this);
    connectObjectSignals();
}

IDlmsBaseObject::IDlmsBaseObject(const DlmsObject& object, QObject* parent)
    : QObject(parent)
    , m_object(object)
{
    liveProxies().append(this);
    connectObjectSignals();
}

IDlmsBaseObject::IDlmsBaseObject(const IDlmsBaseObject& other, QObject* parent)
    : QObject(parent)
    , m_object(other.m_object)
{
    liveProxies().append(this);
    connectObjectSignals();
    // The other's types, of the core both follow, and what of its readings
    // another window made stale.
    m_typesRead = other.m_typesRead;
    m_stale = other.m_stale;
}

IDlmsBaseObject& IDlmsBaseObject::operator=(const IDlmsBaseObject& other)
{
    if (this != &other) {
        // The member keeps its connections; another core is followed through
        // its coreChanged.
        m_object = other.m_object;
        m_typesRead = other.m_typesRead;
        m_stale = other.m_stale;
    }
    return *this;
}

IDlmsBaseObject::~IDlmsBaseObject()
{
    liveProxies().removeOne(this);
    // The meter may still grant what this proxy sent: the other windows on
    // the object must hear of it all the same.
    for (const QSharedPointer<DlmsCommand>& command : m_object.submitted())
        followGrant(command, m_object.core());
}

void IDlmsBaseObject::followGrant(const QSharedPointer<DlmsCommand>& command, DlmsApp::Core* core)
{
    // The application object lives in the thread of the windows.
    QObject* context = QCoreApplication::instance();
    if (!command || !core || !context
        || (command->type() != DlmsCommand::Set && command->type() != DlmsCommand::Action))
        return;
    const QPointer<DlmsApp::Core> owner(core);
    DlmsObject::followEnd(command, context, [command, owner](DlmsObject::End end, DLMS::Error) {
        if (end != DlmsObject::End::Success || command->resultCode() != 0 || !owner)
            return;
        if (command->type() == DlmsCommand::Set)
            announce(owner, command->classId(), command->obis(), nullptr, {quint16(command->index())});
        else
            announceMethod(owner, command->classId(), command->obis(), command->index());
    });
}

void IDlmsBaseObject::setObject(const DlmsObject& object)
{
    m_object = object;
}

void IDlmsBaseObject::connectObjectSignals()
{
    disconnect(&m_object, nullptr, this, nullptr);
    connect(&m_object, &DlmsObject::attributeReadSuccess, this, &IDlmsBaseObject::dispatchReadSuccess);
    connect(&m_object, &DlmsObject::attributeReadFail, this, &IDlmsBaseObject::onReadFail);
    connect(&m_object, &DlmsObject::attributeReadException, this, &IDlmsBaseObject::onReadException);
    // The other proxies of the object hear of a grant before this one's page.
    connect(&m_object, &DlmsObject::attributeWriteSuccess, this, &IDlmsBaseObject::onWriteGranted);
    connect(&m_object, &DlmsObject::attributeWriteSuccess, this, &IDlmsBaseObject::onWriteSuccess);
    connect(&m_object, &DlmsObject::attributeWriteFail, this, &IDlmsBaseObject::onWriteFail);
    connect(&m_object, &DlmsObject::attributeWriteException, this, &IDlmsBaseObject::onWriteException);
    connect(&m_object, &DlmsObject::methodExecuteSuccess, this, &IDlmsBaseObject::onExecuteGranted);
    connect(&m_object, &DlmsObject::methodExecuteSuccess, this, &IDlmsBaseObject::onExecuteSuccess);
    connect(&m_object, &DlmsObject::methodExecuteFail, this, &IDlmsBaseObject::onExecuteFail);
    connect(&m_object, &DlmsObject::methodExecuteException, this, &IDlmsBaseObject::onExecuteException);
    connect(&m_object, &DlmsObject::attributeWriteCancel, this, &IDlmsBaseObject::writeCancel);
    connect(&m_object, &DlmsObject::methodExecuteCancel, this, &IDlmsBaseObject::executeCancel);
    connect(&m_object, &DlmsObject::readinessChange, this, &IDlmsBaseObject::readinessChange);
    // A derived class's assignment reaches the member only.
    connect(&m_object, &DlmsObject::coreChanged, this, &IDlmsBaseObject::followCore);
    followCore();
}

void IDlmsBaseObject::followCore()
{
    DlmsApp::Core* core = m_object.core();
    if (core == m_followed.data() && (!core || m_readyConnection))
        return;
    disconnect(m_readyConnection);
    disconnect(m_identifiedConnection);
    m_readyConnection = QMetaObject::Connection();
    m_identifiedConnection = QMetaObject::Connection();
    // What was read came from the meter of the core before.
    m_typesRead.clear();
    m_stale.clear();
    m_followed = core;
    if (!core)
        return;
    m_readyConnection = connect(core, &DlmsApp::Core::updateReady, this, &IDlmsBaseObject::onCoreReady);
    m_identifiedConnection =
        connect(core, &DlmsApp::Core::getDeviceInformationSuccess, this, &IDlmsBaseObject::forgetTypesRead);
}

void IDlmsBaseObject::onCoreReady(bool ready)
{
    if (!ready) {
        m_typesRead.clear();
        m_stale.clear();
    }
}

void IDlmsBaseObject::forgetTypesRead()
{
    m_typesRead.clear();
    m_stale.clear();
}

void IDlmsBaseObject::onWriteGranted(ushort attr)
{
    announceChanged({attr});
}

void IDlmsBaseObject::onExecuteGranted(ushort method)
{
    announceChanged(changedByMethod(method));
}

void IDlmsBaseObject::announceChanged(const QVector<quint16>& attrs) const
{
    if (!attrs.isEmpty())
        announce(m_object.core(), m_object.classId(), m_object.logicalName(), this, attrs);
}

void IDlmsBaseObject::announceMethod(const DlmsApp::Core* core, quint16 classId, const DLMS::Obis& name,
                                     quint16 method)
{
    // No sender to ask: each proxy knows what its class's method changes.
    announce(core, classId, name, nullptr, {}, &method);
}

void IDlmsBaseObject::announce(const DlmsApp::Core* core, quint16 classId, const DLMS::Obis& name,
                               const IDlmsBaseObject* except, const QVector<quint16>& attrs, const quint16* method)
{
    if (!core)
        return;
    // Chosen before any of them hears: a page that hears may make or drop
    // proxies, the sender among them.
    QVector<QPointer<IDlmsBaseObject>> others;
    for (IDlmsBaseObject* other : qAsConst(liveProxies())) {
        if (other != except && other->m_object.core() == core && other->m_object.classId() == classId
            && other->m_object.logicalName() == name)
            others << other;
    }
    for (const QPointer<IDlmsBaseObject>& other : qAsConst(others)) {
        if (!other)
            continue;
        const QVector<quint16> changed = method ? other->changedByMethod(*method) : attrs;
        for (quint16 attr : changed) {
            if (!other)
                break;
            other->markStale(attr);
        }
    }
}

void IDlmsBaseObject::markStale(quint16 attr)
{
    // What cannot be read was never shown: a command written to it goes
    // each time it is given.
    if (!isReadable(attr))
        return;
    m_stale.insert(attr);
    emit changedElsewhere(attr);
}

bool IDlmsBaseObject::holdsBack(quint16 attr)
{
    if (!isStale(attr))
        return false;
    emit writeHeldBack(attr);
    return true;
}

QVector<quint16> IDlmsBaseObject::changedByMethod(quint16 method) const
{
    switch (m_object.classId()) {
    case 3: // register: reset
        return {2};
    case 4: // extended register: reset
        return {2, 5};
    case 6: // register activation: add_register, add_mask, delete_mask
        return method == 1 ? QVector<quint16>{2} : QVector<quint16>{3};
    case 7: // profile generic: reset, capture; the count on this proxy's numbering
        return {2, m_object.profileEntriesInUseAttribute()};
    case 8: // clock: every method moves the time
        return {2, 4};
    case 9: // script table: the scripts run change other objects
        return {};
    case 18: // image transfer: initiate, block transfer, verify, activate
        if (method == 2)
            return {3, 4};
        if (method == 1)
            return {3, 4, 6, 7};
        if (method == 3 || method == 4)
            return {6, 7};
        break;
    case 20: // activity calendar: the passive one becomes the active one
        return {2, 3, 4, 5};
    case 8192: // the maker's calibration: the VPP factors measured anew
        return {5};
    default:
        break;
    }
    // Not known: whatever the object has but its name.
    QVector<quint16> attrs;
    const auto& listed = m_object.description().attributes;
    for (auto it = listed.cbegin(); it != listed.cend(); ++it) {
        if (it.key() != 1)
            attrs << it.key();
    }
    return attrs;
}

namespace {

bool isText(quint8 type)
{
    return type == DLMS::VisibleString || type == DLMS::Utf8String;
}

// A date, time or date-time goes as an octet-string or under its own tag,
// as the meter sent it; the length tells one form from another.
int momentLength(quint8 type)
{
    switch (type) {
    case DLMS::DateTimeType:
        return 12;
    case DLMS::DateType:
        return 5;
    case DLMS::TimeType:
        return 4;
    default:
        return 0;
    }
}

DLMS::Variant retyped(const DLMS::Variant& read, const DLMS::Variant& value);

// What a value holds, whatever its types: a value that goes back as one read
// has the same key as that one. Keys may also meet by chance: a key only
// finds the entries worth trying.
void appendKey(QByteArray& key, const DLMS::Variant& value)
{
    const quint8 type = value.type();
    const auto appendNumber = [&key](quint64 number) { key.append(reinterpret_cast<const char*>(&number), 8); };
    if (type == DLMS::Array || type == DLMS::Structure) {
        key += char(type);
        appendNumber(quint64(value.count()));
        for (const DLMS::Variant& element : value.elements())
            appendKey(key, element);
    } else if (DlmsNumbers::isWholeNumber(type)) {
        key += 'n';
        appendNumber(DLMS::Variant::isUnsignedType(type) ? value.toUInt64() : quint64(value.toInt64()));
    } else if (isText(type) || type == DLMS::OctetString || momentLength(type) > 0) {
        const QByteArray bytes = value.toByteArray();
        key += 'b';
        appendNumber(quint64(bytes.size()));
        key += bytes;
    } else if (type == DLMS::Boolean) {
        key += value.toBool() ? "B1" : "B0";
    } else {
        key += char(type);
        const QByteArray text = value.toString().toUtf8();
        appendNumber(quint64(text.size()));
        key += text;
    }
}

QByteArray valueKey(const DLMS::Variant& value)
{
    QByteArray key;
    key.reserve(64);
    appendKey(key, value);
    return key;
}

// A list's entries: one kept goes back as it was read, wherever it now
// stands after others were added or removed; a new one takes the types of
// the entry read at its place, or of the last one.
DLMS::Variant listRetyped(const DLMS::Variant& read, const DLMS::Variant& value)
{
    DLMS::Variant same = value;
    QHash<QByteArray, QVector<int>> readByKey; // built at the first entry found nowhere near
    // Where the last entry kept stood in the list read, against its place now.
    int shift = 0;
    const auto keptAt = [&](int i, int j) {
        DLMS::Variant kept = retyped(read.at(j), value.at(i));
        if (!(kept == read.at(j)))
            return false;
        same.at(i) = std::move(kept);
        shift = j - i;
        return true;
    };
    for (int i = 0; i < same.count(); ++i) {
        const int at = qMin(i, read.count() - 1);
        DLMS::Variant beside = retyped(read.at(at), value.at(i));
        if (beside == read.at(at)) {
            same.at(i) = std::move(beside);
            shift = at - i;
            continue;
        }
        const int shifted = i + shift;
        if (shifted != at && shifted >= 0 && shifted < read.count() && keptAt(i, shifted))
            continue;
        if (readByKey.isEmpty()) {
            readByKey.reserve(read.count());
            for (int j = 0; j < read.count(); ++j)
                readByKey[valueKey(read.at(j))].append(j);
        }
        bool kept = false;
        for (int j : readByKey.value(valueKey(value.at(i)))) {
            if ((kept = keptAt(i, j)))
                break;
        }
        if (!kept)
            same.at(i) = std::move(beside);
    }
    return same;
}

// The value in the types of `read`: a structure element by element where
// both have as many, a list entry by entry; what does not fit stays as it is.
DLMS::Variant retyped(const DLMS::Variant& read, const DLMS::Variant& value)
{
    const quint8 type = value.type();
    if (type == DLMS::Array) {
        // A list read empty tells no types: the class's stay.
        if (read.type() != type || read.count() == 0)
            return value;
        return listRetyped(read, value);
    }
    if (type == DLMS::Structure) {
        if (read.type() != type || read.count() != value.count())
            return value;
        DLMS::Variant same = value;
        for (int i = 0; i < same.count(); ++i)
            same.at(i) = retyped(read.at(i), value.at(i));
        return same;
    }
    if (read.type() == type)
        return value;
    if (isText(read.type()) && isText(type))
        return DLMS::Variant::raw(read.type(), value.toByteArray());
    const bool readMoment = momentLength(read.type()) > 0;
    if ((readMoment && type == DLMS::OctetString
         && value.toByteArray().size() == momentLength(read.type()))
        || (read.type() == DLMS::OctetString && momentLength(type) > 0))
        return DLMS::Variant::raw(read.type(), value.toByteArray());
    if (!DlmsNumbers::isWholeNumber(read.type()) || !DlmsNumbers::isWholeNumber(type))
        return value;
    const DLMS::Variant same = DlmsNumbers::inType(value, read.type());
    return same.isNull() ? value : same;
}

} // namespace

void IDlmsBaseObject::noteTypeRead(quint16 attr, const DLMS::Variant& value)
{
    // A long list (a profile's buffer) is not written back: not kept.
    if (value.type() == DLMS::Array && value.count() > 256)
        m_typesRead.remove(attr);
    else
        m_typesRead.insert(attr, value);
}

DLMS::Variant IDlmsBaseObject::inTypeRead(quint16 attr, const DLMS::Variant& value) const
{
    const auto read = m_typesRead.constFind(attr);
    return read == m_typesRead.cend() ? value : retyped(*read, value);
}

DLMS::Variant IDlmsBaseObject::asEntryOf(quint16 attr, const DLMS::Variant& entry) const
{
    const DLMS::Variant read = m_typesRead.value(attr);
    if (read.type() != DLMS::Array || read.count() == 0)
        return entry;
    return listRetyped(read, DLMS::Variant(QVector<DLMS::Variant>{entry})).at(0);
}

void IDlmsBaseObject::dispatchReadSuccess(ushort attr, const DLMS::Variant& data)
{
    // Element access throws on a reply of the wrong shape; a parser that
    // missed a test still refuses the reply instead of leaving the slot.
    noteTypeRead(attr, data);
    m_stale.remove(attr);
    try {
        onReadSuccess(attr, data);
    } catch (const DLMS::Error&) {
        emit parseError(attr);
    }
}

DLMS::Variant IDlmsBaseObject::readString(quint16 attr) const
{
    const DLMS::Variant read = m_typesRead.value(attr);
    return isText(read.type()) ? read : DLMS::Variant();
}

void IDlmsBaseObject::refuse(ushort attr, const QString& warning)
{
    if (!warning.isEmpty())
        qWarning() << warning;
    emit parseError(attr);
}

bool IDlmsBaseObject::isReadable(quint16 attr) const
{
    return attr <= 0xFF && m_object.hasAttributeAccess(quint8(attr), Dictionary::ReadAccess);
}

bool IDlmsBaseObject::isWritable(quint16 attr) const
{
    return attr <= 0xFF && m_object.hasAttributeAccess(quint8(attr), Dictionary::WriteAccess);
}

bool IDlmsBaseObject::isExecutable(quint16 method) const
{
    return method <= 0xFF && m_object.hasMethodAccess(quint8(method), Dictionary::ExecuteAccess);
}

bool IDlmsBaseObject::isReady() const
{
    return m_object.isReady();
}

bool IDlmsBaseObject::read(quint16 attr, const DLMS::Variant& accessParameters, quint8 selector)
{
    if (!isReadable(attr) || !m_object.isAccessSelectorSupported(quint8(attr), selector))
        return false;
    if (!m_object.read(quint8(attr), accessParameters, selector))
        return false;
    return m_object.commit();
}

bool IDlmsBaseObject::write(quint16 attr, const DLMS::Variant& value)
{
    if (attr > 0xFF || (isWritable(attr) && holdsBack(attr)) || !m_object.write(quint8(attr), inTypeRead(attr, value)))
        return false;
    return m_object.commit();
}

bool IDlmsBaseObject::writeAtSend(quint16 attr, const std::function<DLMS::Variant()>& value)
{
    if (attr > 0xFF || (isWritable(attr) && holdsBack(attr)))
        return false;
    const auto typeRead = m_typesRead.constFind(attr);
    const std::function<DLMS::Variant()> asRead = typeRead == m_typesRead.cend()
        ? value
        : std::function<DLMS::Variant()>([value, read = *typeRead] { return retyped(read, value()); });
    return m_object.write(quint8(attr), asRead(), asRead) && m_object.commit();
}

bool IDlmsBaseObject::execute(quint16 method, const DLMS::Variant& parameter)
{
    if (!isExecutable(method) || !m_object.execute(quint8(method), parameter))
        return false;
    return m_object.commit();
}

bool IDlmsBaseObject::execute(quint16 method, const DLMS::Variant& parameter, bool async)
{
    if (async)
        return execute(method, parameter);
    bool ok = true;
    executeSync(method, parameter, &ok);
    return ok;
}

bool IDlmsBaseObject::readEither(quint16 attr, bool sync, const std::function<bool(const DLMS::Variant&)>& store)
{
    if (!sync)
        return read(attr);
    bool ok = true;
    const QSharedPointer<DLMS::Variant> value = readSync(attr, &ok);
    if (!ok)
        return false; // reported already; the member stays
    if (!store(*value)) {
        emit parseError(attr);
        return false;
    }
    return true;
}

bool IDlmsBaseObject::writeEither(quint16 attr, const DLMS::Variant& value, bool sync)
{
    if (!sync)
        return write(attr, value);
    bool ok = true;
    writeSync(attr, value, &ok);
    return ok;
}

QSharedPointer<DLMS::Variant> IDlmsBaseObject::readSync(quint16 attr, bool* ok)
{
    return runSync(Kind::Read, attr, DLMS::Variant(), 0, ok);
}

QSharedPointer<DLMS::Variant> IDlmsBaseObject::readSync(quint16 attr, const DLMS::Variant& accessParameters,
                                                        quint8 selector, bool* ok)
{
    return runSync(Kind::Read, attr, accessParameters, selector, ok);
}

QSharedPointer<DLMS::Variant> IDlmsBaseObject::writeSync(quint16 attr, const DLMS::Variant& value, bool* ok)
{
    return runSync(Kind::Write, attr, value, 0, ok);
}

QSharedPointer<DLMS::Variant> IDlmsBaseObject::executeSync(quint16 method, const DLMS::Variant& parameter,
                                                           bool* ok)
{
    return runSync(Kind::Execute, method, parameter, 0, ok);
}

QSharedPointer<DLMS::Variant> IDlmsBaseObject::runSync(Kind kind, quint16 index, const DLMS::Variant& parameter,
                                                       quint8 selector, bool* ok)
{
    const auto result = QSharedPointer<DLMS::Variant>::create();
    const auto fail = [ok, &result] {
        if (ok)
            *ok = false;
        return result;
    };
    bool allowed = false;
    switch (kind) {
    case Kind::Read:
        allowed = isReadable(index) && m_object.isAccessSelectorSupported(quint8(index), selector);
        break;
    case Kind::Write:
        allowed = isWritable(index);
        break;
    case Kind::Execute:
        allowed = isExecutable(index);
        break;
    }
    if (!allowed || (kind == Kind::Write && holdsBack(index)))
        return fail();

    // The meter's refusal or the failed exchange is reported when the
    // command ends, before the object is ready again.
    QPointer<IDlmsBaseObject> self(this);
    const DlmsObject::Report report = [self, kind, index](const DlmsCommand& command, DLMS::Error error) {
        if (!self)
            return;
        // Said at its end, while this proxy surely lives: its window may go
        // in that very turn, before the wait returns.
        if (kind != Kind::Read && command.status() == DlmsCommand::Success && command.resultCode() == 0)
            self->announceChanged(kind == Kind::Write ? QVector<quint16>{index} : self->changedByMethod(index));
        // A window that heard may have dropped this proxy.
        if (self)
            self->reportSync(int(kind), index, command, error);
    };
    DLMS::Error error = DLMS::NoError;
    QSharedPointer<DlmsCommand> command;
    switch (kind) {
    case Kind::Read:
        command = m_object.readSync(quint8(index), parameter, selector, &error, report);
        break;
    case Kind::Write:
        command = m_object.writeSync(quint8(index), inTypeRead(index, parameter), &error, report);
        break;
    case Kind::Execute:
        command = m_object.executeSync(quint8(index), parameter, &error, report);
        break;
    }
    if (self && command->status() == DlmsCommand::Success && command->resultCode() == 0) {
        *result = command->result();
        if (kind == Kind::Read) {
            noteTypeRead(index, *result);
            m_stale.remove(index);
        }
        return result;
    }
    return fail();
}

void IDlmsBaseObject::reportSync(int kind, quint16 index, const DlmsCommand& command, DLMS::Error error)
{
    if (command.status() == DlmsCommand::Fail) {
        switch (Kind(kind)) {
        case Kind::Read:
            emit readException(index, error);
            break;
        case Kind::Write:
            emit writeException(index, error);
            break;
        case Kind::Execute:
            emit executeException(index, error);
            break;
        }
    } else if (command.status() == DlmsCommand::Success && command.resultCode() != 0) {
        const uchar code = command.resultCode();
        switch (Kind(kind)) {
        case Kind::Read:
            emit readFail(index, code);
            break;
        case Kind::Write:
            emit writeFail(index, code);
            break;
        case Kind::Execute:
            emit executeFail(index, code);
            break;
        }
    }
}

void IDlmsBaseObject::onReadSuccess(ushort attr, DLMS::Variant)
{
    emit readSuccess(attr);
}

void IDlmsBaseObject::onReadFail(ushort attr, uchar err)
{
    emit readFail(attr, err);
}

void IDlmsBaseObject::onReadException(ushort attr, DLMS::Error err)
{
    emit readException(attr, err);
}

void IDlmsBaseObject::onWriteSuccess(ushort attr)
{
    emit writeSuccess(attr);
}

void IDlmsBaseObject::onWriteFail(ushort attr, uchar err)
{
    emit writeFail(attr, err);
}

void IDlmsBaseObject::onWriteException(ushort attr, DLMS::Error err)
{
    emit writeException(attr, err);
}

void IDlmsBaseObject::onExecuteSuccess(ushort method)
{
    emit executeSuccess(method);
}

void IDlmsBaseObject::onExecuteFail(ushort method, uchar err)
{
    emit executeFail(method, err);
}

void IDlmsBaseObject::onExecuteException(ushort method, DLMS::Error err)
{
    emit executeException(method, err);
}
