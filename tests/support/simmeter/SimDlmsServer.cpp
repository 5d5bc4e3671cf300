/*
 * Answers the DLMS requests of a simulated meter from a table of objects held in memory. handle()
 * checks and strips the LLC header, and handleApdu() then either replies with a queued fault or
 * lets dispatch() route the APDU to the association, get, set or action code, and logs the request
 * with its reply. An object must be added before its attributes and methods can be set, and a
 * client must associate before it can reach them. With a high-level client, the association stays
 * pending until method 1 of the association object has checked its answer. The table, the
 * association, transfers in blocks, scripted faults and the log share m_mutex. Functions that hold
 * it call others that lock it again, so it has to be recursive.
 */
#include "SimDlmsServer.h"

#include "AXDRConverter.h"
#include "ByteStream.h"
#include "DlmsError.h"
#include "SimAes.h"

#include <QDebug>
#include <QMutexLocker>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// APDU tags.
constexpr quint8 AarqTag = 0x60;
constexpr quint8 AareTag = 0x61;
constexpr quint8 RlrqTag = 0x62;
constexpr quint8 RlreTag = 0x63;
constexpr quint8 GetRequestTag = 0xC0;
constexpr quint8 SetRequestTag = 0xC1;
constexpr quint8 EventNotificationTag = 0xC2;
constexpr quint8 ActionRequestTag = 0xC3;
constexpr quint8 GetResponseTag = 0xC4;
constexpr quint8 SetResponseTag = 0xC5;
constexpr quint8 ActionResponseTag = 0xC7;
constexpr quint8 ExceptionResponseTag = 0xD8;

// Exception-response fields.
constexpr quint8 ServiceNotAllowed = 1;
constexpr quint8 ServiceUnknown = 2;
// From here on the values belong to the second field, the service error, while the two above are
// state errors. Both kinds are plain quint8, so swapped arguments to exceptionApdu() would compile
// unnoticed.
constexpr quint8 OperationNotPossible = 1;
constexpr quint8 ServiceNotSupported = 2;
constexpr quint8 OtherServiceError = 3;
constexpr quint8 PduTooLong = 4;

// acse-service-user diagnostics.
constexpr quint8 NoReasonGiven = 1;
// These diagnostics end up as the last byte of the A3 element that reject() in onAarq() builds.
constexpr quint8 ContextNotSupported = 2;
constexpr quint8 MechanismNotRecognised = 11;
constexpr quint8 MechanismRequired = 12;
constexpr quint8 AuthenticationFailure = 13;

// initiate service errors.
constexpr quint8 InitiateOther = 0;
// These go out as the last byte after 0E 01 06, inside the user information of a rejecting AARE.
constexpr quint8 DlmsVersionTooLow = 1;
constexpr quint8 IncompatibleConformance = 2;
constexpr quint8 PduSizeTooShort = 3;

// Conformance bit 11 as the integer holds it.
constexpr quint32 BlockTransferWithGet = 1u << 12;

// The length is given explicitly because the last byte is zero; without it the literal would be
// taken as a string of two bytes.
const QByteArray llcRequest("\xE6\xE6\x00", 3);
const QByteArray llcReply("\xE6\xE7\x00", 3);
// Both prefixes are six bytes of an object identifier, and the seventh byte, added or read
// separately, is the id of the context or mechanism.
const QByteArray contextPrefix = QByteArray::fromHex("608574050801");
const QByteArray mechanismPrefix = QByteArray::fromHex("608574050802");

// Carries no data, since the places that catch it need to know merely that parsing failed. They
// use catch (...) so that read errors from the DLMS helpers take the same path.
struct Malformed
{
};

// The cursor must point into the buffer of this very array, so the array must not be changed or
// reallocated while a cursor into it is in use.
int remaining(const char* cursor, const QByteArray& data)
{
    return int(data.constData() + data.size() - cursor);
}

// BER length: short form or 0x81/0x82 long forms.
int readBerLength(const char*& cursor, const QByteArray& data)
{
    const quint8 first = DLMS::readU8(cursor, data);
    if (first < 0x80)
        return first;
    if (first == 0x81)
        return DLMS::readU8(cursor, data);
    // For example 82 01 2C gives 300.
    if (first == 0x82)
        return DLMS::readU16(cursor, data);
    // The indefinite form 0x80 and lengths of three or more bytes are refused.
    throw Malformed();
}

// Writes the shortest form that readBerLength() accepts: 14 becomes 0E, 200 becomes 81 C8 and 300
// becomes 82 01 2C. The length has to fit in 16 bits.
QByteArray berLength(int length)
{
    QByteArray out;
    if (length < 0x80) {
        DLMS::writeU8(out, quint8(length));
    } else if (length < 0x100) {
        DLMS::writeU8(out, 0x81);
        DLMS::writeU8(out, quint8(length));
    } else {
        DLMS::writeU8(out, 0x82);
        DLMS::writeU16(out, quint16(length));
    }
    return out;
}

// Calls are nested to build nested elements, the innermost first. The 14 bytes of an initiate
// response become 04 0E and the data, and around those 16 bytes comes BE 10.
QByteArray element(quint8 tag, const QByteArray& content)
{
    QByteArray out;
    DLMS::writeU8(out, tag);
    return out + berLength(content.size()) + content;
}

QByteArray exceptionApdu(quint8 stateError, quint8 serviceError)
{
    QByteArray out;
    DLMS::writeU8(out, ExceptionResponseTag);
    DLMS::writeU8(out, stateError);
    return DLMS::writeU8(out, serviceError);
}

QByteArray encode(const DLMS::Variant& value, bool* ok)
{
    return *DLMS::AXDRConverter::encode(value, ok);
}

// Turns the converter's ok flag into an exception, so a bad value inside a request ends in the
// same handler as a request cut short. The cursor is left behind the value.
DLMS::Variant decodeOrThrow(const char*& cursor, const QByteArray& data)
{
    bool ok = true;
    const DLMS::Variant value = *DLMS::AXDRConverter::decode(cursor, data, &ok);
    if (!ok)
        throw Malformed();
    return value;
}

// Called once a request has been parsed, so that surplus bytes make it malformed instead of being
// ignored.
void expectEnd(const char* cursor, const QByteArray& data)
{
    if (remaining(cursor, data) != 0)
        throw Malformed();
}

// Obis::toByteArray refers to the name's own storage; values outlive it.
QByteArray bytesOf(const DLMS::Obis& name)
{
    const QByteArray raw = name.toByteArray();
    return QByteArray(raw.constData(), raw.size());
}

// Size of the length field in front of a data block: 127 needs one byte, 128 two and 256 three.
// nextBlock() relies on it to keep a block within the client's PDU size.
int lengthSize(int length)
{
    return length < 0x80 ? 1 : length < 0x100 ? 2 : 3;
}

// Builds the four-element structure of class, name, attribute index and data index. Clients name
// columns in the same form when they select by range, which lets sameColumn() compare the two.
DLMS::Variant captureDefinition(const DLMS::CaptureObject& column)
{
    return DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(column.classId),
                                                DLMS::Variant(bytesOf(column.logicalName)),
                                                DLMS::Variant(qint8(column.attributeIndex)),
                                                DLMS::Variant(quint16(0))},
                         true);
}

// The fourth element, the data index, is not compared. The attribute index is compared as quint8,
// so -1 and 255 count as the same index whatever signedness the client encoded.
bool sameColumn(const DLMS::Variant& a, const DLMS::Variant& b)
{
    if (!a.isStructure() || !b.isStructure() || a.count() < 3 || b.count() < 3)
        return false;
    return a.at(0).toInt64() == b.at(0).toInt64()
        && a.at(1).toByteArray() == b.at(1).toByteArray()
        && quint8(a.at(2).toInt64()) == quint8(b.at(2).toInt64());
}

// Date-times compare field by field; a field the bound leaves unspecified
// opens the range on that side, one a row leaves unspecified counts as 0.
quint64 dateTimeKey(const QByteArray& bytes, int bound)
{
    const auto field = [&](int offset, int size) -> quint64 {
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = value << 8 | quint8(bytes[offset + i]);
        const quint64 unspecified = size == 2 ? 0xFFFF : 0xFF;
        if (value != unspecified)
            return value;
        // An unspecified year in an upper bound stays 65535 and lies above real years; in a lower
        // bound or a row it becomes 0.
        return bound > 0 ? unspecified : 0;
    };
    quint64 key = field(0, 2);
    // Offset 4, the day of the week, is skipped, as are the deviation and status from offset 9 on,
    // so times compare as written, without conversion between zones. 5 March 2024 14:30 gives the
    // key 07E8 03 05 0E 1E 00 00, which fills the 64 bits exactly.
    for (int offset : {2, 3, 5, 6, 7, 8})
        key = key << 8 | field(offset, 1);
    return key;
}

// side: -1 when bound is the lower end of the range, 1 the upper.
int compareValues(const DLMS::Variant& row, const DLMS::Variant& bound, int side)
{
    if (row.isDateTime() && bound.isDateTime()) {
        // The row takes 0 rather than side, because the open-ended reading of unspecified fields
        // is meant for bounds.
        const quint64 a = dateTimeKey(row.toByteArray(), 0);
        const quint64 b = dateTimeKey(bound.toByteArray(), side);
        return a < b ? -1 : a > b ? 1 : 0;
    }
    if (row.isNumber() && bound.isNumber()) {
        // Comparing as double lets a bound of another integer type than the column match; integers
        // are exact up to 2^53.
        const double a = row.value().toDouble();
        const double b = bound.value().toDouble();
        return a < b ? -1 : a > b ? 1 : 0;
    }
    // Pairs that are neither two date-times nor two numbers are ordered by their raw bytes.
    const QByteArray a = row.toByteArray();
    const QByteArray b = bound.toByteArray();
    return a < b ? -1 : a > b ? 1 : 0;
}

// Columns count from 0 and are copied in the order given. A row too short for a column yields no
// cell for it, so the result can be narrower than the list.
DLMS::Variant project(const DLMS::Variant& row, const QVector<int>& columns)
{
    QVector<DLMS::Variant> cells;
    for (int column : columns)
        if (column < row.elements().size())
            cells << row.elements().at(column);
    return DLMS::Variant(cells, true);
}

// The part of a profile buffer that an access selector names; returns a
// data-access-result, 0 when out holds the selection.
quint8 selectRows(const DLMS::Variant& buffer, const DLMS::Variant& captures, quint8 selector,
                  const DLMS::Variant& parameters, DLMS::Variant* out)
{
    if (!buffer.isArray())
        return DLMS::OtherReason;
    const QVector<DLMS::Variant>& rows = buffer.elements();
    // The width comes from the capture objects, or from the first row when the profile has none,
    // so selection by entry works even without attribute 3.
    int columnCount = captures.isArray() ? captures.count() : 0;
    if (columnCount == 0 && !rows.isEmpty())
        columnCount = rows.first().count();
    QVector<DLMS::Variant> selected;

    // Selection by entry: first and last row, then first and last column, counted from 1, where 0
    // as the last means up to the end. With 48 rows, {47, 0, 1, 1} gives the first column of rows
    // 47 and 48.
    if (selector == 2) {
        if (!parameters.isStructure(4))
            return DLMS::TypeUnmatched;
        for (const DLMS::Variant& element : parameters.elements())
            if (!element.isNumber())
                return DLMS::TypeUnmatched;
        const qint64 count = rows.size();
        // A start of 0 is taken as 1. A start beyond the last row leaves the loop below without a
        // pass, and the answer is an empty array with result 0, not an error.
        qint64 from = std::max<qint64>(parameters.at(0).toInt64(), 1);
        qint64 to = parameters.at(1).toInt64();
        if (to == 0 || to > count)
            to = count;
        const qint64 fromColumn = std::max<qint64>(parameters.at(2).toInt64(), 1);
        qint64 toColumn = parameters.at(3).toInt64();
        if (toColumn == 0 || toColumn > columnCount)
            toColumn = columnCount;
        QVector<int> columns;
        for (qint64 c = fromColumn; c <= toColumn; ++c)
            columns << int(c - 1);
        for (qint64 r = from; r <= to; ++r)
            selected << project(rows.at(int(r - 1)), columns);
    } else if (selector == 1) {
        // Selection by range: the restricting column, the lower and upper bound, and an array of
        // the columns wanted.
        if (!parameters.isStructure(4) || !parameters.at(0).isStructure(4)
            || !parameters.at(3).isArray())
            return DLMS::TypeUnmatched;
        // Gives the 0-based position of the first capture object that matches, or -1. If attribute
        // 3 is not an array, no column is found and the selection is refused.
        const auto columnOf = [&](const DLMS::Variant& definition) {
            for (int i = 0; captures.isArray() && i < captures.count(); ++i)
                if (sameColumn(captures.at(i), definition))
                    return i;
            return -1;
        };
        const int restricting = columnOf(parameters.at(0));
        if (restricting < 0)
            return DLMS::OtherReason;
        QVector<int> columns;
        for (const DLMS::Variant& definition : parameters.at(3).elements()) {
            const int column = columnOf(definition);
            if (column < 0)
                return DLMS::OtherReason;
            columns << column;
        }
        // An empty list of columns asks for whole rows.
        if (columns.isEmpty())
            for (int c = 0; c < columnCount; ++c)
                columns << c;
        for (const DLMS::Variant& row : rows) {
            // A row without the restricting cell cannot be placed in the range and is left out.
            if (restricting >= row.elements().size())
                continue;
            const DLMS::Variant& cell = row.elements().at(restricting);
            // Both ends belong to the range. The sides -1 and 1 make unspecified date fields open
            // the range downwards and upwards.
            if (compareValues(cell, parameters.at(1), -1) >= 0
                && compareValues(cell, parameters.at(2), 1) <= 0)
                selected << project(row, columns);
        }
    } else {
        return DLMS::OtherReason;
    }
    *out = DLMS::Variant(selected);
    return 0;
}

// Read together with writable(): 1 and 4 allow reading, 2 and 5 writing, 3 and 6 both, and other
// codes such as 0 neither.
bool readable(quint8 access)
{
    return access == 1 || access == 3 || access == 4 || access == 6;
}

bool writable(quint8 access)
{
    return access == 2 || access == 3 || access == 5 || access == 6;
}

// Longer input is cut as well, since the last argument allows truncation. Challenges pass through
// here too, so of a 64-byte challenge the first 16 bytes enter the encryption.
QByteArray key16(const QByteArray& secret)
{
    // A short secret is padded with zeros.
    return secret.leftJustified(16, '\0', true);
}

} // namespace

// onAction() compares against this name to send method 1 to highLevelCheck(), and objectList()
// takes the association's version from the object stored under it.
const DLMS::Obis SimDlmsServer::associationName(QStringLiteral("0.0.40.0.0.255"));
const DLMS::Obis SimDlmsServer::manufacturerName(QStringLiteral("0.0.96.1.3.255"));
const DLMS::Obis SimDlmsServer::modelName(QStringLiteral("0.0.96.1.1.255"));
const DLMS::Obis SimDlmsServer::firmwareName(QStringLiteral("0.0.180.182.0.255"));
const DLMS::Obis SimDlmsServer::serialNumberName(QStringLiteral("0.0.96.1.0.255"));

SimDlmsServer::SimDlmsServer(QObject* parent)
    : QObject(parent)
{
    // Needed for the type to travel as a signal argument through queued connections.
    qRegisterMetaType<SimDlmsServer::Delivery>();
    // Client 16 is known from the start; an AARQ from another address is rejected until
    // setClient() adds it.
    m_clients.insert(16, Client());
    addAssociationObject();
    addData(manufacturerName, DLMS::Variant(QStringLiteral("LLC Velmar")));
    addData(modelName, DLMS::Variant(QStringLiteral("Z43M.10-GK")));
    addData(firmwareName, DLMS::Variant(QStringLiteral("2.2.0")));
    addData(serialNumberName, DLMS::Variant(QStringLiteral("00012345")));
}

SimDlmsServer::~SimDlmsServer() = default;

void SimDlmsServer::addAssociationObject()
{
    // Attributes that depend on the association or the object table get readers, so they are
    // computed at the moment of reading. The object list therefore includes objects added after
    // this call.
    addObject(15, associationName, 1);
    setReader(associationName, 2, [this] { return objectList(); });
    setReader(associationName, 3, [this] { return associatedPartners(); });
    setAttribute(associationName, 4, DLMS::Variant(QByteArray::fromHex("60857405080101")));
    setReader(associationName, 5, [this] { return contextInfo(); });
    setReader(associationName, 6, [this] { return mechanismName(); });
    // A client that reads this over the wire sees 2, because lookUp() refuses reads in the other
    // states; value() can return the other two.
    setReader(associationName, 8, [this] {
        return DLMS::Variant(quint8(m_state == AssociationState::Associated ? 2
                                    : m_state == AssociationState::Pending  ? 1
                                                                            : 0),
                             true);
    });
    // Handled by the server itself; the entry makes it show in the object list.
    setMethod(associationName, 1);
}

// The receive limit in dispatch() follows a change at once, whereas the conformance already
// negotiated stays until the next AARQ.
void SimDlmsServer::setSettings(const Settings& settings)
{
    QMutexLocker lock(&m_mutex);
    m_settings = settings;
}

SimDlmsServer::Settings SimDlmsServer::settings() const
{
    QMutexLocker lock(&m_mutex);
    return m_settings;
}

// Replaces an existing entry. A running association is not ended, but highLevelCheck() looks the
// secret up when the client answers, so a change between the AARQ and that answer counts.
void SimDlmsServer::setClient(quint8 address, Mechanism mechanism, const QByteArray& secret)
{
    QMutexLocker lock(&m_mutex);
    m_clients.insert(address, Client{mechanism, secret});
}

// An association that this client already has goes on; its next AARQ is rejected.
void SimDlmsServer::removeClient(quint8 address)
{
    QMutexLocker lock(&m_mutex);
    m_clients.remove(address);
}

// The pointer leads into m_objects, so it must not be kept across adding or removing objects, and
// the caller has to hold the mutex.
SimDlmsServer::Object* SimDlmsServer::find(const DLMS::Obis& name)
{
    for (Object& object : m_objects)
        if (object.name == name)
            return &object;
    return nullptr;
}

const SimDlmsServer::Object* SimDlmsServer::find(const DLMS::Obis& name) const
{
    for (const Object& object : m_objects)
        if (object.name == name)
            return &object;
    return nullptr;
}

// The setters come through here with create set, so setting an unknown index adds the attribute.
// An unknown object gives a warning and null, which the setters skip, so addObject() has to come
// first.
SimDlmsServer::Attribute* SimDlmsServer::attribute(const DLMS::Obis& name, quint8 index, bool create)
{
    Object* object = find(name);
    if (!object) {
        qWarning() << "simulated meter: no object" << name.toString();
        return nullptr;
    }
    auto it = object->attributes.find(index);
    if (it == object->attributes.end()) {
        if (!create)
            return nullptr;
        it = object->attributes.insert(index, Attribute());
        // The buffer of a profile accepts selection by range and by entry from the moment it is
        // created; setSelectors() can change that afterwards.
        if (object->classId == 7 && index == 2)
            it->selectors = {1, 2};
    }
    return &*it;
}

void SimDlmsServer::addObject(quint16 classId, const DLMS::Obis& name, quint8 version)
{
    QMutexLocker lock(&m_mutex);
    Object object;
    object.classId = classId;
    object.name = name;
    object.version = version;
    Attribute logicalName;
    logicalName.value = DLMS::Variant(bytesOf(name));
    object.attributes.insert(1, logicalName);
    // An object of the same name is replaced whole. It keeps its place in the list but loses its
    // attributes, methods and scripted faults.
    if (Object* existing = find(name))
        *existing = object;
    else
        m_objects << object;
}

void SimDlmsServer::removeObject(const DLMS::Obis& name)
{
    QMutexLocker lock(&m_mutex);
    m_objects.erase(std::remove_if(m_objects.begin(), m_objects.end(),
                                   [&](const Object& object) { return object.name == name; }),
                    m_objects.end());
}

bool SimDlmsServer::hasObject(const DLMS::Obis& name) const
{
    QMutexLocker lock(&m_mutex);
    return find(name) != nullptr;
}

QList<DLMS::Obis> SimDlmsServer::objectNames() const
{
    QMutexLocker lock(&m_mutex);
    QList<DLMS::Obis> names;
    for (const Object& object : m_objects)
        names << object.name;
    return names;
}

// The lock is held across both calls so that a request from another thread cannot find the object
// without its value.
void SimDlmsServer::addData(const DLMS::Obis& name, const DLMS::Variant& value, quint8 access)
{
    QMutexLocker lock(&m_mutex);
    addObject(1, name);
    setAttribute(name, 2, value, access);
}

// Fills the attributes of a class 7 object. Rows become structures in attribute 2, and their cells
// must be in the order of the columns, because selectRows() finds a cell by the position of its
// capture object.
void SimDlmsServer::addProfile(const DLMS::Obis& name, const QVector<DLMS::CaptureObject>& columns,
                               const QVector<QVector<DLMS::Variant>>& rows, quint32 capturePeriod)
{
    QMutexLocker lock(&m_mutex);
    addObject(7, name, 1);
    QVector<DLMS::Variant> buffer;
    for (const QVector<DLMS::Variant>& row : rows)
        buffer << DLMS::Variant(row, true);
    QVector<DLMS::Variant> captures;
    for (const DLMS::CaptureObject& column : columns)
        captures << captureDefinition(column);
    setAttribute(name, 2, DLMS::Variant(buffer));
    setAttribute(name, 3, DLMS::Variant(captures));
    setAttribute(name, 4, DLMS::Variant(capturePeriod));
    setAttribute(name, 5, DLMS::Variant(quint8(1), true)); // fifo
    // The sort object keeps the shape of a capture definition but has class 0 and attribute 0, as
    // the fifo method above needs no column to sort by.
    setAttribute(name, 6, captureDefinition(DLMS::CaptureObject{0, DLMS::Obis(QByteArray(6, '\0')), 0}));
    // The entries in use are counted on reading, so they stay right when a test replaces the
    // buffer. The call to value() locks the mutex again, which the request being answered already
    // holds.
    setReader(name, 7, [this, name] { return DLMS::Variant(quint32(value(name, 2).count())); });
    setAttribute(name, 8, DLMS::Variant(quint32(std::max(rows.size(), 1))));
    // Without a handler these two answer with their stored result and leave the buffer as it is.
    setMethod(name, 1); // reset
    setMethod(name, 2); // capture
}

// Replaces value and access and drops the reader, which would otherwise hide the new value.
// Selectors, type rules and scripted faults of the attribute stay.
void SimDlmsServer::setAttribute(const DLMS::Obis& name, quint8 index, const DLMS::Variant& value,
                                 quint8 access)
{
    QMutexLocker lock(&m_mutex);
    if (Attribute* a = attribute(name, index, true)) {
        a->value = value;
        a->access = access;
        a->reader = Reader();
    }
}

// Unlike setAttribute() this leaves the access rights alone.
void SimDlmsServer::setValue(const DLMS::Obis& name, quint8 index, const DLMS::Variant& value)
{
    QMutexLocker lock(&m_mutex);
    if (Attribute* a = attribute(name, index, true)) {
        a->value = value;
        a->reader = Reader();
    }
}

void SimDlmsServer::setAccess(const DLMS::Obis& name, quint8 index, quint8 access)
{
    QMutexLocker lock(&m_mutex);
    if (Attribute* a = attribute(name, index, true))
        a->access = access;
}

void SimDlmsServer::setStrictType(const DLMS::Obis& name, quint8 index, bool strict)
{
    QMutexLocker lock(&m_mutex);
    if (Attribute* a = attribute(name, index, true))
        a->strictType = strict;
}

void SimDlmsServer::setLenientType(const DLMS::Obis& name, quint8 index, bool lenient)
{
    QMutexLocker lock(&m_mutex);
    if (Attribute* a = attribute(name, index, true))
        a->lenientType = lenient;
}

void SimDlmsServer::setSelectors(const DLMS::Obis& name, quint8 index, const QList<quint8>& selectors)
{
    QMutexLocker lock(&m_mutex);
    if (Attribute* a = attribute(name, index, true))
        a->selectors = selectors;
}

// The stored value remains underneath, but reads take the reader's result until setValue() or
// setAttribute() removes the reader.
void SimDlmsServer::setReader(const DLMS::Obis& name, quint8 index, const Reader& reader)
{
    QMutexLocker lock(&m_mutex);
    if (Attribute* a = attribute(name, index, true))
        a->reader = reader;
}

// Bypasses access rights, refusals and the association state. An unknown object or attribute gives
// a null value.
DLMS::Variant SimDlmsServer::value(const DLMS::Obis& name, quint8 index) const
{
    QMutexLocker lock(&m_mutex);
    const Object* object = find(name);
    if (!object || !object->attributes.contains(index))
        return DLMS::Variant();
    // A copy is taken because the reader may change the table while it runs.
    const Attribute a = object->attributes.value(index);
    return a.reader ? a.reader() : a.value;
}

// Leaves out attribute 1, the logical name, along with attributes computed by a reader and those
// holding a null value.
QList<quint8> SimDlmsServer::storedAttributes(const DLMS::Obis& name) const
{
    QMutexLocker lock(&m_mutex);
    QList<quint8> indexes;
    if (const Object* object = find(name)) {
        for (auto it = object->attributes.cbegin(); it != object->attributes.cend(); ++it) {
            if (it.key() > 1 && !it->reader && !it->value.isNull())
                indexes << it.key();
        }
    }
    return indexes;
}

quint16 SimDlmsServer::classOf(const DLMS::Obis& name) const
{
    QMutexLocker lock(&m_mutex);
    const Object* object = find(name);
    return object ? object->classId : 0;
}

// Turns an object into one of another class with fewer attributes: with attributes set to 2,
// indexes 1 and 2 keep their values and higher ones go. Methods are removed and the version
// becomes 0.
void SimDlmsServer::describeAs(const DLMS::Obis& name, quint16 classId, quint8 attributes)
{
    QMutexLocker lock(&m_mutex);
    Object* object = find(name);
    if (!object)
        return;
    object->classId = classId;
    object->version = 0;
    object->methods.clear();
    for (auto it = object->attributes.begin(); it != object->attributes.end();) {
        if (it.key() > attributes)
            it = object->attributes.erase(it);
        else
            ++it;
    }
}

// Gives the method a fixed result and return data and removes a handler set earlier. To use a
// handler, call setMethodHandler() after this.
void SimDlmsServer::setMethod(const DLMS::Obis& name, quint8 index, quint8 result,
                              const std::optional<DLMS::Variant>& returnData, quint8 access)
{
    QMutexLocker lock(&m_mutex);
    Object* object = find(name);
    if (!object) {
        qWarning() << "simulated meter: no object" << name.toString();
        return;
    }
    Method& method = object->methods[index];
    method.access = access;
    method.result = result;
    method.returnData = returnData;
    method.handler = MethodHandler();
}

void SimDlmsServer::setMethodHandler(const DLMS::Obis& name, quint8 index, const MethodHandler& handler)
{
    QMutexLocker lock(&m_mutex);
    Object* object = find(name);
    if (!object) {
        qWarning() << "simulated meter: no object" << name.toString();
        return;
    }
    // Creates the method if the index is new; access and result of an existing one are kept.
    object->methods[index].handler = handler;
}

// Runs a method as if someone else had called it: association and access rights are not checked,
// nothing is logged, and data returned by the handler is dropped.
quint8 SimDlmsServer::actAsAnotherClient(const DLMS::Obis& name, quint8 index, const DLMS::Variant& argument)
{
    QMutexLocker lock(&m_mutex);
    Object* object = find(name);
    if (!object || !object->methods.contains(index))
        return DLMS::ObjectUndefined;
    const Method method = object->methods.value(index);
    if (!method.handler)
        return method.result;
    std::optional<DLMS::Variant> returnData;
    return method.handler(argument, &returnData);
}

// A positive count of times is used up read by read, a negative one holds until clearFaults(), and
// 0 switches the refusal off. The other scripted read and write faults of an attribute count the
// same way.
void SimDlmsServer::refuseRead(const DLMS::Obis& name, quint8 index, quint8 result, int times)
{
    QMutexLocker lock(&m_mutex);
    if (Attribute* a = attribute(name, index, true)) {
        a->readRefusal = result;
        a->readRefusals = times;
    }
}

// onGet() tests this before read(), so it comes ahead of a scripted refusal and of the checks of
// class and access.
void SimDlmsServer::answerReadsWithException(const DLMS::Obis& name, quint8 index, quint8 stateError,
                                             quint8 serviceError, int times)
{
    QMutexLocker lock(&m_mutex);
    if (Attribute* a = attribute(name, index, true)) {
        a->exceptionState = stateError;
        a->exceptionService = serviceError;
        a->readExceptions = times;
    }
}

void SimDlmsServer::shortenReads(const DLMS::Obis& name, quint8 index, int rows, int times)
{
    QMutexLocker lock(&m_mutex);
    if (Attribute* a = attribute(name, index, true)) {
        a->shortRows = std::max(rows, 0);
        a->shortReads = times;
    }
}

// Affects selection by entry, where read() moves the last row asked for further on; other reads
// neither change nor use up the count.
void SimDlmsServer::lengthenReads(const DLMS::Obis& name, quint8 index, int rows, int times)
{
    QMutexLocker lock(&m_mutex);
    if (Attribute* a = attribute(name, index, true)) {
        a->longRows = std::max(rows, 0);
        a->longReads = times;
    }
}

void SimDlmsServer::refuseWrite(const DLMS::Obis& name, quint8 index, quint8 result, int times)
{
    refuseWriteAfter(name, index, 0, result, times);
}

// With accepted 2 and times 1, the first two writes pass on to the normal checks, the third is
// refused and the fourth passes again. A write let through counts even if those checks then turn
// it down.
void SimDlmsServer::refuseWriteAfter(const DLMS::Obis& name, quint8 index, int accepted, quint8 result, int times)
{
    QMutexLocker lock(&m_mutex);
    if (Attribute* a = attribute(name, index, true)) {
        a->writeRefusal = result;
        a->writeRefusals = times;
        a->writesBeforeRefusal = accepted;
    }
}

// Entries count from 1 and 0 switches this off. Whole reads of the buffer then give that row one
// cell more than it has.
void SimDlmsServer::misshapeEntry(const DLMS::Obis& name, int entry)
{
    QMutexLocker lock(&m_mutex);
    if (Attribute* a = attribute(name, 2, true))
        a->misshapenEntry = entry;
}

// Queued replies are used in order, one per request, and the request that meets one is logged but
// not carried out. The queue is shared with raw replies, silence and notifications in I-frames.
void SimDlmsServer::queueException(quint8 stateError, quint8 serviceError)
{
    QMutexLocker lock(&m_mutex);
    m_faults << Fault{FaultKind::Exception, exceptionApdu(stateError, serviceError)};
}

// The bytes exclude the LLC header, which handle() puts in front. Empty bytes mean no answer at
// all.
void SimDlmsServer::queueRawReply(const QByteArray& apdu)
{
    QMutexLocker lock(&m_mutex);
    m_faults << Fault{FaultKind::Raw, apdu};
}

void SimDlmsServer::queueSilence()
{
    QMutexLocker lock(&m_mutex);
    m_faults << Fault{FaultKind::Silence, QByteArray()};
}

// Waits for a request for a further block while a long get is running; it does not touch the first
// block.
void SimDlmsServer::failNextBlock(quint8 result)
{
    QMutexLocker lock(&m_mutex);
    m_blockFault = result;
}

void SimDlmsServer::misnumberNextSetAck()
{
    QMutexLocker lock(&m_mutex);
    m_setAckFault = true;
}

void SimDlmsServer::corruptNextHlsReply()
{
    QMutexLocker lock(&m_mutex);
    m_hlsFault = true;
}

void SimDlmsServer::clearFaults()
{
    QMutexLocker lock(&m_mutex);
    m_faults.clear();
    m_blockFault.reset();
    m_setAckFault = false;
    m_hlsFault = false;
    m_otherInvokeId = false;
    m_endlessBlocks = false;
    m_emptyBlocks = 0;
    m_endSetEarly = false;
    m_omitResult = false;
    m_omitDiagnostic = false;
    m_reflectChallenge = false;
    m_trailing.clear();
    // Zero counts are enough to disarm these faults, so the stored result codes may stay. Values,
    // access rights and methods are not reset.
    for (Object& object : m_objects)
        for (Attribute& a : object.attributes)
            a.readRefusals = a.readExceptions = a.writeRefusals = a.writesBeforeRefusal = a.shortReads =
                a.longReads = a.misshapenEntry = 0;
}

// Lays out the tag, an optional time, class, name, attribute index and value. Without a time a
// single 00 takes its place; with one come 01, its length and its bytes.
QByteArray SimDlmsServer::eventNotificationApdu(quint16 classId, const DLMS::Obis& name, quint8 index,
                                                const DLMS::Variant& value, const QByteArray& time)
{
    QByteArray out;
    DLMS::writeU8(out, EventNotificationTag);
    if (time.isEmpty()) {
        DLMS::writeU8(out, 0x00);
    } else {
        DLMS::writeU8(out, 0x01);
        DLMS::writeU8(out, quint8(time.size()));
        DLMS::writeBytes(out, time);
    }
    DLMS::writeU16(out, classId);
    DLMS::writeBytes(out, name.toByteArray());
    DLMS::writeU8(out, index);
    bool ok = true;
    return out + encode(value, &ok);
}

void SimDlmsServer::notify(quint16 classId, const DLMS::Obis& name, quint8 index,
                           const DLMS::Variant& value, Delivery delivery, const QByteArray& time)
{
    const QByteArray apdu = eventNotificationApdu(classId, name, index, value, time);
    // In an I-frame the notification can travel only as a reply, so it is queued and the next
    // request receives it instead of its own answer.
    if (delivery == Delivery::IFrame) {
        QMutexLocker lock(&m_mutex);
        m_faults << Fault{FaultKind::Notification, apdu};
        return;
    }
    // This path takes no lock, so a directly connected slot runs without the mutex being held
    // here. The header is added now because the bytes do not pass through handle().
    emit notification(llcReply + apdu, delivery);
}

QList<SimDlmsServer::Request> SimDlmsServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_log;
}

int SimDlmsServer::count(Service service) const
{
    QMutexLocker lock(&m_mutex);
    return int(std::count_if(m_log.cbegin(), m_log.cend(),
                             [&](const Request& request) { return request.service == service; }));
}

void SimDlmsServer::clearLog()
{
    QMutexLocker lock(&m_mutex);
    m_log.clear();
}

SimDlmsServer::AssociationState SimDlmsServer::associationState() const
{
    QMutexLocker lock(&m_mutex);
    return m_state;
}

bool SimDlmsServer::isAssociated() const
{
    QMutexLocker lock(&m_mutex);
    return m_state == AssociationState::Associated;
}

quint8 SimDlmsServer::associatedClient() const
{
    QMutexLocker lock(&m_mutex);
    return m_state == AssociationState::None ? 0 : m_client;
}

quint16 SimDlmsServer::clientMaxReceivePduSize() const
{
    QMutexLocker lock(&m_mutex);
    return m_clientMaxPdu;
}

quint32 SimDlmsServer::negotiatedConformance() const
{
    QMutexLocker lock(&m_mutex);
    return m_conformance;
}

QByteArray SimDlmsServer::clientChallenge() const
{
    QMutexLocker lock(&m_mutex);
    return m_clientChallenge;
}

QByteArray SimDlmsServer::serverChallenge() const
{
    QMutexLocker lock(&m_mutex);
    return m_serverChallenge;
}

// Also drops half-finished block transfers, so that blocks of an old association cannot continue
// in a new one. The client's PDU size, conformance and challenges remain readable until the next
// accepted AARQ.
void SimDlmsServer::release()
{
    QMutexLocker lock(&m_mutex);
    m_state = AssociationState::None;
    m_longGet = LongGet();
    m_longSet = LongSet();
}

std::optional<QByteArray> SimDlmsServer::handle(const QByteArray& information, quint8 client)
{
    // A wrong header is logged and left unanswered, and it does not use up a queued fault.
    if (!information.startsWith(llcRequest)) {
        QMutexLocker lock(&m_mutex);
        Request request;
        request.client = client;
        request.apdu = information;
        request.note = QStringLiteral("bad LLC");
        m_log << request;
        return std::nullopt;
    }
    const QByteArray reply = handleApdu(information.mid(3), client);
    // An empty reply stands for silence, whether it was queued as such or as an empty raw reply.
    if (reply.isEmpty())
        return std::nullopt;
    return llcReply + reply;
}

// Holds the mutex for the whole request, so readers and method handlers run under it, and the log
// receives the request together with the reply as sent.
QByteArray SimDlmsServer::handleApdu(const QByteArray& apdu, quint8 client)
{
    QMutexLocker lock(&m_mutex);
    Request request;
    request.client = client;
    request.apdu = apdu;
    if (!apdu.isEmpty()) {
        switch (quint8(apdu[0])) {
        case AarqTag: request.service = Service::Association; break;
        case RlrqTag: request.service = Service::Release; break;
        case GetRequestTag:
            // The second byte is the request type: a get of type 2 asks for the next block, and
            // below a set of type 3 carries a later block. The first block of a long set, type 2,
            // counts as Set.
            request.service = apdu.size() > 1 && apdu[1] == 2 ? Service::GetNext : Service::Get;
            break;
        case SetRequestTag:
            request.service = apdu.size() > 1 && apdu[1] == 3 ? Service::SetBlock : Service::Set;
            break;
        case ActionRequestTag: request.service = Service::Action; break;
        default: break;
        }
    }

    // Queued faults come before any parsing, so such a request changes no state, and its entry in
    // the log has no name, index or parameter.
    if (!m_faults.isEmpty()) {
        const Fault fault = m_faults.takeFirst();
        static const QMap<FaultKind, QString> notes = {
            {FaultKind::Exception, QStringLiteral("exception")},
            {FaultKind::Raw, QStringLiteral("raw")},
            {FaultKind::Silence, QStringLiteral("silent")},
            {FaultKind::Notification, QStringLiteral("notification")},
        };
        request.note = notes.value(fault.kind);
        request.reply = fault.bytes;
    } else {
        try {
            request.reply = dispatch(apdu, request);
        } catch (...) {
            // A reader ran past the end (DLMS::Error) or a field was wrong.
            request.note = QStringLiteral("malformed");
            request.reply = exceptionApdu(ServiceUnknown, OtherServiceError);
        }
        // Queued replies bypass this step, so they do not use up the faults armed for real
        // answers.
        applyAnswerFaults(request);
    }
    m_log << request;
    return request.reply;
}

QByteArray SimDlmsServer::dispatch(const QByteArray& apdu, Request& request)
{
    if (apdu.isEmpty())
        throw Malformed();
    const quint8 tag = quint8(apdu[0]);
    if (tag == AarqTag)
        return onAarq(apdu, request);
    if (tag == RlrqTag)
        return onRelease(request);
    if (tag != GetRequestTag && tag != SetRequestTag && tag != ActionRequestTag) {
        request.note = QStringLiteral("unsupported");
        return exceptionApdu(ServiceUnknown, ServiceNotSupported);
    }
    // A pending association passes here because the client still has to call the method that
    // completes it; lookUp() and onAction() refuse other accesses in that state.
    if (m_state == AssociationState::None || request.client != m_client) {
        request.note = QStringLiteral("not associated");
        return exceptionApdu(ServiceNotAllowed, OperationNotPossible);
    }
    // Measured without the LLC header. Association and release requests have been handled above
    // and are not limited.
    if (apdu.size() > m_settings.maxReceivePduSize) {
        request.note = QStringLiteral("too long");
        return exceptionApdu(ServiceNotAllowed, PduTooLong);
    }
    if (tag == GetRequestTag)
        return onGet(apdu, request);
    if (tag == SetRequestTag)
        return onSet(apdu, request);
    return onAction(apdu, request);
}

QByteArray SimDlmsServer::onAarq(const QByteArray& apdu, Request& request)
{
    // A new request ends whatever association there was.
    m_state = AssociationState::None;
    m_longGet = LongGet();
    m_longSet = LongSet();

    quint8 context = 0;
    std::optional<quint8> mechanism;
    bool authenticationRequested = false;
    QByteArray authenticationValue;
    std::optional<QByteArray> userInformation;
    bool malformed = false;
    // Parsing merely collects the elements. The verdict comes later, so the log can show mechanism
    // and authentication value even for a rejected request.
    try {
        const char* cursor = apdu.constData();
        DLMS::readU8(cursor, apdu);
        // The length must match the rest exactly, so both a truncated request and one with surplus
        // bytes are malformed.
        if (readBerLength(cursor, apdu) != remaining(cursor, apdu))
            throw Malformed();
        while (remaining(cursor, apdu) > 0) {
            const quint8 tag = DLMS::readU8(cursor, apdu);
            const int length = readBerLength(cursor, apdu);
            const QByteArray content = DLMS::readBytes(cursor, length, apdu);
            switch (tag) {
            case 0xA1: // application-context-name
                if (content.size() == 9 && content.startsWith(QByteArray::fromHex("0607"))
                    && content.mid(2, 6) == contextPrefix)
                    context = quint8(content[8]);
                break;
            case 0x8A: // sender-acse-requirements
                // The content is a bit string: the first byte counts the unused bits and the top
                // bit of the second asks for authentication, as in 07 80.
                authenticationRequested = content.size() >= 2 && (quint8(content[1]) & 0x80);
                break;
            case 0x8B: // mechanism-name
                // A name of another form becomes 0xFF, so the request is later rejected for its
                // mechanism and not as malformed.
                mechanism = content.size() == 7 && content.startsWith(mechanismPrefix)
                                ? quint8(content[6])
                                : quint8(0xFF);
                break;
            case 0xAC: // calling-authentication-value
                // The value is wrapped once more, as 80, a one-byte length and the bytes.
                if (content.size() < 2 || quint8(content[0]) != 0x80
                    || quint8(content[1]) != content.size() - 2)
                    throw Malformed();
                authenticationValue = content.mid(2);
                break;
            case 0xBE: // user-information
                userInformation = content;
                break;
            default: // titles, qualifiers, invocation ids, implementation data
                break;
            }
        }
    } catch (...) {
        malformed = true;
    }

    request.index = mechanism.value_or(0);
    request.parameter = DLMS::Variant(authenticationValue);

    // Builds an AARE with result 1 and the diagnostic, and optionally user information. The state
    // was set to None on entry, so returning this leaves no association.
    const auto reject = [&](quint8 diagnostic, const QByteArray& user = QByteArray()) {
        request.result = 1;
        QByteArray body = element(0xA1, QByteArray::fromHex("060760857405080101"));
        body += QByteArray::fromHex("A203020101");
        body += QByteArray::fromHex("A305A1030201") + QByteArray(1, char(diagnostic));
        if (!user.isEmpty())
            body += element(0xBE, element(0x04, user));
        return element(AareTag, body);
    };

    if (malformed) {
        request.note = QStringLiteral("malformed");
        return reject(NoReasonGiven);
    }
    // The context stays 0 when its element is missing or has another form, so both cases are
    // refused here as well.
    if (context != 1)
        return reject(ContextNotSupported);
    if (!m_clients.contains(request.client))
        return reject(NoReasonGiven);
    const Client client = m_clients.value(request.client);
    // A missing mechanism, a wrong one and a wrong password give different diagnostics, in that
    // order. The low-level password must match in full, without padding, and a high-level
    // challenge must have 8 to 64 bytes.
    if (client.mechanism != Lowest) {
        if (!mechanism || !authenticationRequested)
            return reject(MechanismRequired);
        if (*mechanism != client.mechanism)
            return reject(MechanismNotRecognised);
        if (client.mechanism == LowLevel && authenticationValue != client.secret)
            return reject(AuthenticationFailure);
        if (client.mechanism == HighLevel
            && (authenticationValue.size() < 8 || authenticationValue.size() > 64))
            return reject(AuthenticationFailure);
    } else if (mechanism && *mechanism != Lowest) {
        return reject(MechanismNotRecognised);
    }
    if (!userInformation)
        return reject(NoReasonGiven);

    // The xDLMS InitiateRequest inside the user-information octet string.
    const auto initiateError = [&](quint8 error) {
        // Wraps an error of the initiate service in a rejecting AARE, so that the client learns
        // more than the general diagnostic.
        QByteArray user = QByteArray::fromHex("0E0106");
        return reject(NoReasonGiven, DLMS::writeU8(user, error));
    };
    quint8 version = 0;
    quint32 proposed = 0;
    quint16 clientMaxPdu = 0;
    try {
        const QByteArray& user = *userInformation;
        const char* cursor = user.constData();
        if (DLMS::readU8(cursor, user) != 0x04)
            throw Malformed();
        // The cursor is advanced by the length read inside the argument list, so readBytes()
        // starts at the first byte of the content.
        const QByteArray initiate = DLMS::readBytes(cursor, readBerLength(cursor, user), user);
        cursor = initiate.constData();
        if (DLMS::readU8(cursor, initiate) != 0x01)
            throw Malformed();
        if (DLMS::readU8(cursor, initiate)) // dedicated-key
            DLMS::readBytes(cursor, DLMS::readLength(cursor, initiate), initiate);
        if (DLMS::readU8(cursor, initiate)) // response-allowed
            DLMS::readU8(cursor, initiate);
        if (DLMS::readU8(cursor, initiate)) // proposed-quality-of-service
            DLMS::readU8(cursor, initiate);
        version = DLMS::readU8(cursor, initiate);
        if (DLMS::readU16(cursor, initiate) != 0x5F1F || DLMS::readU8(cursor, initiate) != 4)
            throw Malformed();
        // The first of the four bytes is the bit string's count of unused bits; the mask leaves
        // the 24 conformance bits.
        proposed = DLMS::readU32(cursor, initiate) & 0xFFFFFF;
        clientMaxPdu = DLMS::readU16(cursor, initiate);
        expectEnd(cursor, initiate);
    } catch (...) {
        return initiateError(InitiateOther);
    }
    if (version < 6)
        return initiateError(DlmsVersionTooLow);
    // What both sides offer is agreed; the result decides in onGet() whether a long value may go
    // out in blocks.
    const quint32 conformance = proposed & m_settings.conformance;
    if (conformance == 0)
        return initiateError(IncompatibleConformance);
    // nextBlock() spends 9 bytes on its header and at least one on the length, so a limit of 12
    // still leaves two bytes of data per block.
    if (clientMaxPdu < 12)
        return initiateError(PduSizeTooShort);

    // The request is accepted from here on, so the association's fields change together and a
    // rejected request leaves the previous ones in place.
    m_client = request.client;
    m_mechanism = client.mechanism;
    m_clientMaxPdu = clientMaxPdu;
    m_conformance = conformance;
    m_clientChallenge = client.mechanism == HighLevel ? authenticationValue : QByteArray();
    m_serverChallenge.clear();
    if (client.mechanism == HighLevel) {
        // A reflected challenge overrides the configured one, and 16 random bytes are drawn if the
        // outcome is empty. Reflection stays armed until a high-level association uses it.
        m_serverChallenge = m_settings.serverChallenge;
        if (m_reflectChallenge) {
            m_reflectChallenge = false;
            m_serverChallenge = authenticationValue;
        }
        if (m_serverChallenge.isEmpty()) {
            m_serverChallenge.resize(16);
            for (char& byte : m_serverChallenge)
                byte = char(QRandomGenerator::global()->bounded(256));
        }
    }
    // A pending association becomes usable once highLevelCheck() has accepted the client's answer.
    m_state = client.mechanism == HighLevel ? AssociationState::Pending : AssociationState::Associated;

    QByteArray body = element(0xA1, QByteArray::fromHex("060760857405080101"));
    body += QByteArray::fromHex("A203020100");
    body += QByteArray::fromHex("A305A103020100");
    if (client.mechanism != Lowest) {
        body += QByteArray::fromHex("88020780");
        body += element(0x89, mechanismPrefix + QByteArray(1, char(client.mechanism)));
    }
    if (client.mechanism == HighLevel)
        body += element(0xAA, element(0x80, m_serverChallenge));
    QByteArray initiate;
    DLMS::writeU8(initiate, 0x08);
    DLMS::writeU8(initiate, 0x00); // no negotiated quality of service
    DLMS::writeU8(initiate, m_settings.dlmsVersion);
    DLMS::writeU16(initiate, 0x5F1F);
    DLMS::writeU8(initiate, 0x04);
    // Conformance has at most 24 bits, so the first byte written is 0, which the bit string needs
    // as its count of unused bits.
    DLMS::writeU32(initiate, conformance);
    DLMS::writeU16(initiate, m_settings.maxReceivePduSize);
    DLMS::writeU16(initiate, 0x0007); // VAA name of logical-name referencing
    body += element(0xBE, element(0x04, initiate));
    return element(AareTag, body);
}

// Answers even when there is no association to end.
QByteArray SimDlmsServer::onRelease(Request& request)
{
    request.service = Service::Release;
    release();
    QByteArray out;
    DLMS::writeU8(out, RlreTag);
    return out + QByteArray::fromHex("03800100");
}

QByteArray SimDlmsServer::onGet(const QByteArray& apdu, Request& request)
{
    const char* cursor = apdu.constData() + 1;
    const quint8 type = DLMS::readU8(cursor, apdu);
    const quint8 invoke = DLMS::readU8(cursor, apdu);
    QByteArray out;
    DLMS::writeU8(out, GetResponseTag);

    // The client names the block it received last, so the number has to equal that of the block
    // just sent.
    if (type == 2) {
        request.blockNumber = DLMS::readU32(cursor, apdu);
        expectEnd(cursor, apdu);
        // Ends the transfer and answers in block form, marked as the last block and carrying a
        // result instead of data. The client has to start again with a normal get.
        const auto refuse = [&](quint32 block, quint8 result) {
            m_longGet = LongGet();
            request.result = result;
            DLMS::writeU8(out, 2);
            DLMS::writeU8(out, invoke);
            DLMS::writeU8(out, 1);
            DLMS::writeU32(out, block);
            DLMS::writeU8(out, 1);
            return DLMS::writeU8(out, result);
        };
        if (!m_longGet.active)
            return refuse(request.blockNumber, DLMS::NoLongGetInProgress);
        // A scripted failure is tested before the block number and reported under the number the
        // next block would have had.
        if (m_blockFault) {
            const quint8 result = *m_blockFault;
            m_blockFault.reset();
            return refuse(m_longGet.block + 1, result);
        }
        if (request.blockNumber != m_longGet.block)
            return refuse(request.blockNumber, DLMS::DataBlockNumberInvalid);
        return nextBlock(invoke);
    }
    if (type != 1) {
        request.note = QStringLiteral("unsupported");
        return exceptionApdu(ServiceNotAllowed, ServiceNotSupported);
    }

    request.classId = DLMS::readU16(cursor, apdu);
    request.logicalName = DLMS::Obis(DLMS::readBytes(cursor, 6, apdu));
    request.index = DLMS::readU8(cursor, apdu);
    if (DLMS::readU8(cursor, apdu)) {
        request.selector = DLMS::readU8(cursor, apdu);
        request.parameter = decodeOrThrow(cursor, apdu);
    }
    expectEnd(cursor, apdu);
    // A new get abandons a transfer still in progress; a later request for its next block is then
    // refused.
    m_longGet = LongGet();

    if (Object* object = find(request.logicalName)) {
        const auto it = object->attributes.find(request.index);
        if (it != object->attributes.end() && it->readExceptions != 0) {
            if (it->readExceptions > 0)
                --it->readExceptions;
            request.note = QStringLiteral("exception");
            return exceptionApdu(it->exceptionState, it->exceptionService);
        }
    }

    DLMS::Variant value;
    quint8 result = read(request, &value);
    QByteArray data;
    if (result == 0) {
        bool ok = true;
        data = encode(value, &ok);
        if (!ok)
            result = DLMS::OtherReason;
    }
    // A normal response has four bytes before the data: tag, type, invoke id and choice. A client
    // limit of 128 thus allows 124 bytes of data in one reply.
    const bool fits = 4 + data.size() <= m_clientMaxPdu;
    // A value that is too long fails with a result if the client did not negotiate block transfer.
    if (result == 0 && !fits && !(m_conformance & BlockTransferWithGet))
        result = DLMS::OtherReason;
    request.result = result;
    if (result != 0) {
        DLMS::writeU8(out, 1);
        DLMS::writeU8(out, invoke);
        DLMS::writeU8(out, 1);
        return DLMS::writeU8(out, result);
    }
    if (fits) {
        DLMS::writeU8(out, 1);
        DLMS::writeU8(out, invoke);
        DLMS::writeU8(out, 0);
        return out + data;
    }
    // The blocks are cut from this encoded copy, so changes to the attribute during the transfer
    // do not mix into it.
    m_longGet.active = true;
    m_longGet.data = data;
    return nextBlock(invoke);
}

QByteArray SimDlmsServer::nextBlock(quint8 invoke)
{
    // Header: tag, type, invoke, last-block, block number, choice, length.
    const int room = m_clientMaxPdu - 9;
    // The length field grows with the data, so the size shrinks until both fit. For a limit of
    // 200, room is 191: 190 bytes would need 192 with their length, 189 need exactly 191.
    int size = room - 1;
    while (size > 0 && size + lengthSize(size) > room)
        --size;
    // With endless blocks the data starts over once it has been sent.
    if (m_endlessBlocks && m_longGet.offset >= m_longGet.data.size())
        m_longGet.offset = 0;
    size = std::min(size, m_longGet.data.size() - m_longGet.offset);
    // A negative count sends empty blocks until it is changed. The offset does not move for them,
    // so the data resumes where it stopped.
    if (m_emptyBlocks != 0) {
        if (m_emptyBlocks > 0)
            --m_emptyBlocks;
        size = 0;
    }
    // An empty block is not marked as the last, since the data after it is still to come.
    const bool last = !m_endlessBlocks && size > 0 && m_longGet.offset + size >= m_longGet.data.size();
    ++m_longGet.block;

    QByteArray out;
    DLMS::writeU8(out, GetResponseTag);
    DLMS::writeU8(out, 2);
    DLMS::writeU8(out, invoke);
    DLMS::writeU8(out, last ? 1 : 0);
    DLMS::writeU32(out, m_longGet.block);
    DLMS::writeU8(out, 0);
    out += DLMS::writeLength(quint16(size));
    out += m_longGet.data.mid(m_longGet.offset, size);
    m_longGet.offset += size;
    // Forgets the transfer once the last block is built, so asking for a further one reports that
    // no long get is in progress.
    if (last)
        m_longGet = LongGet();
    return out;
}

// Shared by read() and write(). The order of the tests decides which error a client sees: state,
// object, class, then attribute. The pointer returned leads into the table and holds until the
// table changes.
quint8 SimDlmsServer::lookUp(const Request& request, Attribute** attribute)
{
    if (m_state != AssociationState::Associated)
        return DLMS::ReadWriteDenied;
    Object* object = find(request.logicalName);
    if (!object)
        return DLMS::ObjectUndefined;
    if (object->classId != request.classId)
        return DLMS::ObjectClassInconsistent;
    auto it = object->attributes.find(request.index);
    if (it == object->attributes.end())
        return DLMS::ObjectUndefined;
    *attribute = &it.value();
    return 0;
}

quint8 SimDlmsServer::read(Request& request, DLMS::Variant* value)
{
    Attribute* attribute = nullptr;
    if (const quint8 refused = lookUp(request, &attribute))
        return refused;
    // A scripted refusal comes before the checks of access and selector, so it is the answer even
    // for an attribute that could not be read anyway.
    if (attribute->readRefusals != 0) {
        if (attribute->readRefusals > 0)
            --attribute->readRefusals;
        return attribute->readRefusal;
    }
    if (!readable(attribute->access))
        return DLMS::ReadWriteDenied;
    if (request.selector != 0 && !attribute->selectors.contains(request.selector))
        return DLMS::OtherReason;

    // Taken before the reader runs, which may script the next read.
    int shortRows = -1;
    if (attribute->shortReads != 0) {
        if (attribute->shortReads > 0)
            --attribute->shortReads;
        shortRows = attribute->shortRows;
    }
    int longRows = 0;
    if (attribute->longReads != 0 && request.selector == 2) {
        if (attribute->longReads > 0)
            --attribute->longReads;
        longRows = attribute->longRows;
    }
    const auto shorten = [shortRows](DLMS::Variant* answer) {
        if (shortRows >= 0 && answer->isArray() && answer->count() > shortRows)
            *answer = DLMS::Variant(answer->elements().mid(0, shortRows));
    };

    // A reader may change the table, so nothing found above is used after it.
    const int misshapen = attribute->misshapenEntry;
    const Reader reader = attribute->reader;
    *value = reader ? reader() : attribute->value;
    if (request.selector == 0) {
        shorten(value);
        // The array has been shortened by now, so an entry that was cut off is not misshapen.
        if (misshapen > 0 && value->isArray() && misshapen <= value->count()) {
            QVector<DLMS::Variant> rows = value->elements();
            QVector<DLMS::Variant> cells = rows.at(misshapen - 1).elements();
            cells << DLMS::Variant(quint8(0));
            rows[misshapen - 1] = DLMS::Variant(cells, true);
            *value = DLMS::Variant(rows);
        }
        return 0;
    }
    DLMS::Variant parameter = request.parameter;
    // A last row of 0 already means up to the end and is left alone. With 2 extra rows, a request
    // for entries 1 to 10 is answered with 1 to 12, as far as the buffer has them.
    if (request.selector == 2 && longRows > 0 && parameter.count() == 4 && parameter.at(1).toInt64() > 0)
        parameter.at(1) = DLMS::Variant(quint32(parameter.at(1).toInt64() + longRows));
    const DLMS::Variant captures = this->value(request.logicalName, 3);
    DLMS::Variant selection;
    const quint8 result = selectRows(*value, captures, request.selector, parameter, &selection);
    *value = selection;
    shorten(value);
    return result;
}

// Type 1 carries a whole value, type 2 the first block of a long one and type 3 the later blocks.
// Blocks are gathered in m_longSet, and write() runs when the last has arrived.
QByteArray SimDlmsServer::onSet(const QByteArray& apdu, Request& request)
{
    const char* cursor = apdu.constData() + 1;
    const quint8 type = DLMS::readU8(cursor, apdu);
    const quint8 invoke = DLMS::readU8(cursor, apdu);
    QByteArray out;
    DLMS::writeU8(out, SetResponseTag);

    if (type < 1 || type > 3) {
        request.note = QStringLiteral("unsupported");
        return exceptionApdu(ServiceNotAllowed, ServiceNotSupported);
    }
    if (type != 3) {
        request.classId = DLMS::readU16(cursor, apdu);
        request.logicalName = DLMS::Obis(DLMS::readBytes(cursor, 6, apdu));
        request.index = DLMS::readU8(cursor, apdu);
        if (DLMS::readU8(cursor, apdu)) {
            request.selector = DLMS::readU8(cursor, apdu);
            // The selector's parameters are decoded to move the cursor past them; the result is
            // not used, and write() replaces the whole attribute.
            decodeOrThrow(cursor, apdu);
        }
    }
    if (type == 1) {
        bool ok = true;
        request.parameter = *DLMS::AXDRConverter::decode(cursor, apdu, &ok);
        // An undecodable value gets a type error in a normal response and not the exception that
        // other malformed requests receive.
        request.result = ok ? write(request, request.parameter) : quint8(DLMS::TypeUnmatched);
        if (ok)
            expectEnd(cursor, apdu);
        DLMS::writeU8(out, 1);
        DLMS::writeU8(out, invoke);
        return DLMS::writeU8(out, request.result);
    }

    const bool lastBlock = DLMS::readU8(cursor, apdu) != 0;
    request.blockNumber = DLMS::readU32(cursor, apdu);
    const QByteArray chunk = DLMS::readBytes(cursor, DLMS::readLength(cursor, apdu), apdu);
    expectEnd(cursor, apdu);

    // Closes a long set with a type 3 response holding the result and the number of the block that
    // ended it.
    const auto finish = [&](quint8 result) {
        request.result = result;
        DLMS::writeU8(out, 3);
        DLMS::writeU8(out, invoke);
        DLMS::writeU8(out, result);
        return DLMS::writeU32(out, request.blockNumber);
    };
    if (type == 2) {
        m_longSet = LongSet();
        if (request.blockNumber != 1)
            return finish(DLMS::DataBlockNumberInvalid);
        m_longSet.active = true;
        m_longSet.classId = request.classId;
        m_longSet.name = request.logicalName;
        m_longSet.index = request.index;
    } else {
        if (!m_longSet.active)
            return finish(DLMS::NoLongSetInProgress);
        // Later blocks do not repeat the attribute they belong to, so it is restored from the
        // first for the log and for write().
        request.classId = m_longSet.classId;
        request.logicalName = m_longSet.name;
        request.index = m_longSet.index;
        // Blocks must follow each other without gaps or repeats; otherwise the data gathered so
        // far is discarded.
        if (request.blockNumber != m_longSet.block + 1) {
            m_longSet = LongSet();
            return finish(DLMS::DataBlockNumberInvalid);
        }
    }
    // A block may end in the middle of an element, so the bytes are joined first and decoded after
    // the last one.
    m_longSet.data += chunk;
    m_longSet.block = request.blockNumber;

    // Reports success before the client has sent its last block and discards the data, so the
    // attribute keeps its old value.
    if (!lastBlock && m_endSetEarly) {
        m_endSetEarly = false;
        m_longSet = LongSet();
        request.note = QStringLiteral("ended early");
        return finish(0);
    }
    if (!lastBlock) {
        quint32 acknowledged = request.blockNumber;
        if (m_setAckFault) {
            m_setAckFault = false;
            // The wrong number is the previous block's, while the server still expects the next
            // block in sequence.
            --acknowledged;
        }
        DLMS::writeU8(out, 2);
        DLMS::writeU8(out, invoke);
        return DLMS::writeU32(out, acknowledged);
    }
    // Copied first because the next line resets the transfer. Bytes left over after the value are
    // a type error here.
    const QByteArray data = m_longSet.data;
    m_longSet = LongSet();
    bool ok = true;
    const char* valueCursor = data.constData();
    request.parameter = *DLMS::AXDRConverter::decode(valueCursor, data, &ok);
    if (!ok || remaining(valueCursor, data) != 0)
        return finish(DLMS::TypeUnmatched);
    return finish(write(request, request.parameter));
}

// Compares the whole tree of types, not the values. Arrays must have equal numbers of elements, so
// under the strict rule a write cannot lengthen or shorten one.
bool SimDlmsServer::sameElementTypes(const DLMS::Variant& stored, const DLMS::Variant& value)
{
    if (stored.type() != value.type() || stored.count() != value.count())
        return false;
    for (int i = 0; i < stored.count(); ++i) {
        if (!sameElementTypes(stored.elements().at(i), value.elements().at(i)))
            return false;
    }
    return true;
}

quint8 SimDlmsServer::write(Request& request, const DLMS::Variant& value)
{
    Attribute* attribute = nullptr;
    if (const quint8 refused = lookUp(request, &attribute))
        return refused;
    // While accepted writes remain, the refusal is held back and the write goes on to the checks
    // below.
    if (attribute->writeRefusals != 0 && attribute->writesBeforeRefusal > 0) {
        --attribute->writesBeforeRefusal;
    } else if (attribute->writeRefusals != 0) {
        if (attribute->writeRefusals > 0)
            --attribute->writeRefusals;
        return attribute->writeRefusal;
    }
    if (!writable(attribute->access))
        return DLMS::ReadWriteDenied;
    // The outer type must match the stored value, unless the attribute is lenient, is computed by
    // a reader or holds null.
    if (!attribute->reader && !attribute->lenientType && !attribute->value.isNull()
        && attribute->value.type() != value.type())
        return DLMS::TypeUnmatched;
    if (attribute->strictType && !sameElementTypes(attribute->value, value))
        return DLMS::TypeUnmatched;
    // An attribute with a reader stores the value too, but reads go on returning the reader's
    // result.
    attribute->value = value;
    return 0;
}

QByteArray SimDlmsServer::onAction(const QByteArray& apdu, Request& request)
{
    const char* cursor = apdu.constData() + 1;
    const quint8 type = DLMS::readU8(cursor, apdu);
    const quint8 invoke = DLMS::readU8(cursor, apdu);
    if (type != 1) {
        request.note = QStringLiteral("unsupported");
        return exceptionApdu(ServiceNotAllowed, ServiceNotSupported);
    }
    request.classId = DLMS::readU16(cursor, apdu);
    request.logicalName = DLMS::Obis(DLMS::readBytes(cursor, 6, apdu));
    request.index = DLMS::readU8(cursor, apdu);
    if (DLMS::readU8(cursor, apdu))
        request.parameter = decodeOrThrow(cursor, apdu);
    expectEnd(cursor, apdu);

    std::optional<DLMS::Variant> returnData;
    quint8 result = 0;
    // Comes before the test of the state, since this is the call that turns a pending association
    // into a usable one.
    if (request.logicalName == associationName && request.classId == 15 && request.index == 1) {
        result = highLevelCheck(request.parameter, &returnData);
    } else if (m_state != AssociationState::Associated) {
        result = DLMS::ReadWriteDenied;
    } else if (Object* object = find(request.logicalName); !object) {
        result = DLMS::ObjectUndefined;
    } else if (object->classId != request.classId) {
        result = DLMS::ObjectClassInconsistent;
    } else if (!object->methods.contains(request.index)) {
        result = DLMS::ObjectUndefined;
    } else {
        // Works on a copy because a handler may change the object table while it runs.
        const Method method = object->methods.value(request.index);
        if (method.access == NoMethodAccess) {
            result = DLMS::ReadWriteDenied;
        } else if (method.handler) {
            result = method.handler(request.parameter, &returnData);
        } else {
            result = method.result;
            returnData = method.returnData;
        }
    }
    request.result = result;

    QByteArray out;
    DLMS::writeU8(out, ActionResponseTag);
    DLMS::writeU8(out, 1);
    DLMS::writeU8(out, invoke);
    DLMS::writeU8(out, result);
    // Return data goes out with a successful result. Data that cannot be encoded is left out, and
    // the reply ends with 0 for none.
    if (result == 0 && returnData) {
        bool ok = true;
        const QByteArray data = encode(*returnData, &ok);
        if (ok) {
            DLMS::writeU8(out, 1);
            DLMS::writeU8(out, 0); // data, not a data-access-result
            return out + data;
        }
    }
    return DLMS::writeU8(out, 0);
}

// Second half of high-level authentication. The client proves its secret by encrypting the
// server's challenge, and the server then returns the client's challenge encrypted with the same
// key.
quint8 SimDlmsServer::highLevelCheck(const DLMS::Variant& argument, std::optional<DLMS::Variant>* returnData)
{
    if (m_state != AssociationState::Pending)
        return DLMS::ReadWriteDenied;
    const QByteArray key = key16(m_clients.value(m_client).secret);
    const QByteArray expected = SimAes::encrypt(key16(m_serverChallenge), key);
    const QByteArray answer = argument.isOctetString() ? argument.toByteArray() : QByteArray();
    // Bytes after the first 16 are ignored. A wrong answer ends the pending association, so the
    // client has to begin again with an AARQ.
    if (answer.size() < 16 || answer.left(16) != expected) {
        m_state = AssociationState::None;
        return DLMS::OtherReason;
    }
    m_state = AssociationState::Associated;
    QByteArray reply = SimAes::encrypt(key16(m_clientChallenge), key);
    if (m_hlsFault) {
        m_hlsFault = false;
        // Inverts the first byte so that the client's own check fails; on the server's side the
        // association is already established.
        reply[0] = char(reply[0] ^ 0xFF);
    }
    *returnData = DLMS::Variant(reply);
    return 0;
}

// Changes how objectList() encodes the rights to methods; other handling does not depend on the
// version.
void SimDlmsServer::setAssociationVersion(quint8 version)
{
    QMutexLocker lock(&m_mutex);
    if (Object* association = find(associationName))
        association->version = version;
}

DLMS::Variant SimDlmsServer::objectList() const
{
    QVector<DLMS::Variant> list;
    const Object* association = find(associationName);
    // From version 1 on the right to a method is an enum, before that a boolean. A table without
    // the association object counts as the newer form.
    const bool enumAccess = !association || association->version >= 1;
    for (const Object& object : m_objects) {
        QVector<DLMS::Variant> attributes;
        for (auto it = object.attributes.cbegin(); it != object.attributes.cend(); ++it) {
            // Stays null when the attribute has no selectors, which is how the list says that
            // selective access is not available.
            DLMS::Variant selectors;
            if (!it->selectors.isEmpty()) {
                QVector<DLMS::Variant> items;
                for (quint8 selector : it->selectors)
                    items << DLMS::Variant(qint8(selector));
                selectors = DLMS::Variant(items);
            }
            attributes << DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(qint8(it.key())),
                                                               DLMS::Variant(it->access, true),
                                                               selectors},
                                        true);
        }
        QVector<DLMS::Variant> methods;
        for (auto it = object.methods.cbegin(); it != object.methods.cend(); ++it) {
            const DLMS::Variant access = enumAccess ? DLMS::Variant(it->access, true)
                                                    : DLMS::Variant(it->access != NoMethodAccess);
            methods << DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(qint8(it.key())), access}, true);
        }
        const DLMS::Variant rights(QVector<DLMS::Variant>{DLMS::Variant(attributes), DLMS::Variant(methods)},
                                   true);
        list << DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(object.classId),
                                                     DLMS::Variant(object.version),
                                                     DLMS::Variant(bytesOf(object.name)), rights},
                              true);
    }
    return DLMS::Variant(list);
}

DLMS::Variant SimDlmsServer::associatedPartners() const
{
    const qint8 client = m_state == AssociationState::None ? 0 : qint8(m_client);
    return DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(client),
                                                DLMS::Variant(m_settings.serverAddress)},
                         true);
}

DLMS::Variant SimDlmsServer::contextInfo() const
{
    QBitArray bits(24);
    // Bit 0 of the string is bit 23 of the integer. Block transfer with get, bit 12 of the
    // integer, thus appears as bit 11 of the string.
    for (int i = 0; i < 24; ++i)
        bits.setBit(i, m_conformance & (1u << (23 - i)));
    return DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(bits),
                                                DLMS::Variant(m_settings.maxReceivePduSize),
                                                DLMS::Variant(m_clientMaxPdu),
                                                DLMS::Variant(m_settings.dlmsVersion),
                                                DLMS::Variant(qint8(0)),
                                                DLMS::Variant(QByteArray())},
                         true);
}

DLMS::Variant SimDlmsServer::mechanismName() const
{
    return DLMS::Variant(mechanismPrefix + QByteArray(1, char(m_mechanism)));
}

// Faults of the answers themselves ------------------------------------------

void SimDlmsServer::answerWithOtherInvokeId()
{
    QMutexLocker lock(&m_mutex);
    m_otherInvokeId = true;
}

// Stays in force until it is switched off here or by clearFaults(), unlike the faults around it
// that are spent on one answer.
void SimDlmsServer::setEndlessBlocks(bool endless)
{
    QMutexLocker lock(&m_mutex);
    m_endlessBlocks = endless;
}

void SimDlmsServer::sendEmptyBlocks(int count)
{
    QMutexLocker lock(&m_mutex);
    m_emptyBlocks = count;
}

void SimDlmsServer::endSetEarly()
{
    QMutexLocker lock(&m_mutex);
    m_endSetEarly = true;
}

void SimDlmsServer::omitAareElements(bool result, bool diagnostic)
{
    QMutexLocker lock(&m_mutex);
    m_omitResult = result;
    m_omitDiagnostic = diagnostic;
}

void SimDlmsServer::reflectChallenge()
{
    QMutexLocker lock(&m_mutex);
    m_reflectChallenge = true;
}

// Waits for the next get response that carries a whole value; block responses and errors leave it
// armed.
void SimDlmsServer::appendToNextValue(const QByteArray& bytes)
{
    QMutexLocker lock(&m_mutex);
    m_trailing = bytes;
}

// Alters a finished reply just before it is logged and sent. Left-out elements return early, so
// the other faults stay armed for later answers.
void SimDlmsServer::applyAnswerFaults(Request& request)
{
    QByteArray& reply = request.reply;
    if (reply.isEmpty())
        return;
    const quint8 tag = quint8(reply[0]);
    if (tag == AareTag && (m_omitResult || m_omitDiagnostic)) {
        // Elements after the tag and its one-byte length, each tag and length.
        QByteArray body;
        // Starting at 2 requires a one-byte length. With a 64-byte challenge the accepting AARE
        // has a body of 122 bytes, still below the 128 at which the length takes a second byte.
        for (int at = 2; at + 1 < reply.size();) {
            const quint8 elementTag = quint8(reply[at]);
            const int size = 2 + quint8(reply[at + 1]);
            if (!(elementTag == 0xA2 && m_omitResult) && !(elementTag == 0xA3 && m_omitDiagnostic))
                body += reply.mid(at, size);
            at += size;
        }
        reply = element(AareTag, body);
        m_omitResult = m_omitDiagnostic = false;
        request.note = QStringLiteral("elements left out");
        return;
    }
    const bool service = tag == GetResponseTag || tag == SetResponseTag || tag == ActionResponseTag;
    if (service && reply.size() >= 3 && m_otherInvokeId) {
        m_otherInvokeId = false;
        const quint8 invoke = quint8(reply[2]);
        // The lower four bits hold the id and wrap around, so C1 becomes C2 and CF becomes C0; the
        // upper four are kept.
        reply[2] = char((invoke & 0xF0) | ((invoke + 1) & 0x0F));
        request.note = QStringLiteral("other invoke id");
    }
    // Byte 1 is the response type and byte 3 the choice, so this matches a normal response with
    // data.
    if (tag == GetResponseTag && reply.size() > 4 && reply.at(1) == 1 && reply.at(3) == 0 && !m_trailing.isEmpty()) {
        reply += m_trailing;
        m_trailing.clear();
        request.note = QStringLiteral("trailing bytes");
    }
}
