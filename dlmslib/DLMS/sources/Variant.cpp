/*
 * Holds one DLMS value as a tag plus either a QVariant or a vector of elements, and turns values
 * of one tag into another. The constructors derive the tag from the C++ type and store dates and
 * times as their encoded bytes, which the readers decode again on demand. convert() sets the
 * target tag on an empty candidate, then lets the source's tag pick a setValue overload; those
 * overloads take m_type as the target and replace only m_value. The tag must therefore be in place
 * before setValue runs, and a null value accepts none of them.
 */
#include "Variant.h"

#include "ByteStream.h"
#include "DlmsError.h"

namespace DLMS {

namespace {

const Obis nullObis;

bool isSignedTag(quint8 type)
{
    return type == DoubleLong || type == Integer || type == Long || type == Long64;
}

bool isUnsignedTag(quint8 type)
{
    // Enum counts as unsigned because its byte reads as 0 to 255; isNumber() has to take it out
    // again.
    return type == DoubleLongUnsigned || type == Unsigned || type == LongUnsigned
           || type == Long64Unsigned || type == Enum;
}

bool isIntegerTag(quint8 type)
{
    return isSignedTag(type) || isUnsignedTag(type);
}

// The first byte's most significant bit becomes bit 0.
QBitArray bytesToBits(const QByteArray& bytes)
{
    QBitArray bits(bytes.size() * 8);
    for (int i = 0; i < bits.size(); ++i) {
        // The mask runs from 0x80 down to 0x01 within a byte, so 0xA0 sets bits 0 and 2 and
        // toString() shows 10100000.
        if (quint8(bytes.at(i / 8)) & (0x80 >> (i % 8)))
            bits.setBit(i);
    }
    return bits;
}

QByteArray bitsToBytes(const QBitArray& bits)
{
    QByteArray bytes;
    return writeBitString(bytes, bits);
}

QByteArray dateForm(const QDate& date)
{
    QByteArray out;
    return writeDate(out, Date(date));
}

// Hundredths are left out: a time of day converts at whole seconds.
QByteArray timeForm(const QTime& time)
{
    Time t(time);
    t.hundredths = 0;
    QByteArray out;
    return writeTime(out, t);
}

QByteArray dateTimeForm(const QDateTime& dateTime, qint16 deviation, quint8 clockStatus)
{
    // Both fields are set after construction, so the caller's deviation and status replace
    // whatever the DateTime constructor put there.
    DateTime value(dateTime);
    value.deviation = deviation;
    value.clockStatus = clockStatus;
    QByteArray out;
    return writeDateTime(out, value);
}

// Local date-time of a 12-byte form; day of week, deviation and status are not used.
QDateTime fromDateTimeForm(const QByteArray& form, bool withHundredths)
{
    const char* cursor = form.constData();
    DateTime value = readDateTime(cursor, form);
    if (!withHundredths)
        value.time.hundredths = 0;
    return value.toQDateTime();
}

} // namespace

Variant::Variant() = default;

Variant::Variant(bool value) : m_type(Boolean), m_value(value) {}

Variant::Variant(float value) : m_type(Float32), m_value(value) {}

Variant::Variant(double value) : m_type(Float64), m_value(value) {}

// Narrow integers widen to int without loss and the tag alone remembers width and sign: a quint8
// of 200 is the int 200 under Unsigned, or under Enum with asEnum.
Variant::Variant(quint8 value, bool asEnum) : m_type(asEnum ? Enum : Unsigned), m_value(int(value)) {}

Variant::Variant(quint16 value) : m_type(LongUnsigned), m_value(int(value)) {}

Variant::Variant(quint32 value) : m_type(DoubleLongUnsigned), m_value(uint(value)) {}

Variant::Variant(quint64 value) : m_type(Long64Unsigned), m_value(qulonglong(value)) {}

Variant::Variant(qint8 value) : m_type(Integer), m_value(int(value)) {}

Variant::Variant(qint16 value) : m_type(Long), m_value(int(value)) {}

Variant::Variant(qint32 value) : m_type(DoubleLong), m_value(int(value)) {}

Variant::Variant(qint64 value) : m_type(Long64), m_value(qlonglong(value)) {}

// Kept as UTF-8 bytes, the form toString() decodes, so characters outside ASCII survive although
// the tag is VisibleString.
Variant::Variant(const QString& text) : m_type(VisibleString), m_value(text.toUtf8()) {}

Variant::Variant(const char* text) : Variant(QString::fromUtf8(text)) {}

Variant::Variant(const QByteArray& bytes) : m_type(OctetString), m_value(bytes) {}

Variant::Variant(const QBitArray& bits) : m_type(BitString), m_value(bits) {}

Variant::Variant(const QVector<Variant>& elements, bool asStructure)
    : m_type(asStructure ? Structure : Array), m_elements(elements)
{
}

// Copy the bytes: Obis::toByteArray refers to the logical name's own storage.
Variant::Variant(const Obis& obis)
    : m_type(OctetString), m_value(QByteArray(obis.toByteArray().constData(), 6))
{
}

Variant::Variant(const Date& date) : m_type(date.tagged ? DateType : OctetString)
{
    QByteArray out;
    m_value = writeDate(out, date);
}

Variant::Variant(const Time& time) : m_type(time.tagged ? TimeType : OctetString)
{
    QByteArray out;
    m_value = writeTime(out, time);
}

Variant::Variant(const DateTime& dateTime) : m_type(dateTime.tagged ? DateTimeType : OctetString)
{
    QByteArray out;
    m_value = writeDateTime(out, dateTime);
}

Variant::Variant(const QDateTime& dateTime, qint16 deviation, quint8 clockStatus, bool asOctetString)
    : m_type(asOctetString ? OctetString : DateTimeType),
      m_value(dateTimeForm(dateTime, deviation, clockStatus))
{
}

// Tags 25 to 27 hold their form too: it goes back to the meter as read.
Variant::Variant(const QDate& date, bool asOctetString)
    : m_type(asOctetString ? OctetString : DateType), m_value(dateForm(date))
{
}

Variant::Variant(const QTime& time, bool asOctetString)
    : m_type(asOctetString ? OctetString : TimeType), m_value(timeForm(time))
{
}

Variant::Variant(quint16 year, quint8 month, quint8 day, bool asOctetString)
    : m_type(asOctetString ? OctetString : DateType)
{
    QByteArray out;
    m_value = writeDate(out, Date(year, month, day));
}

Variant::Variant(quint16 year, quint8 month, quint8 day, quint8 hour, quint8 minute,
                 quint8 second, quint8 hundredths, qint16 deviation, quint8 clockStatus,
                 bool asOctetString)
    : m_type(asOctetString ? OctetString : DateTimeType)
{
    DateTime value(Date(year, month, day), Time(hour, minute, second, hundredths));
    value.deviation = deviation;
    value.clockStatus = clockStatus;
    QByteArray out;
    m_value = writeDateTime(out, value);
}

// Nothing checks the value against the tag: a Boolean may hold 0xFF, a DateType the wrong number
// of bytes. Readers deal with that later, toBool() by truth, isDate(), isTime() and isDateTime()
// by size.
Variant Variant::raw(quint8 type, const QVariant& value)
{
    Variant result;
    result.m_type = type;
    result.m_value = value;
    return result;
}

// An assignment leaves nothing of the old value, its elements included.
Variant& Variant::operator=(bool value) { return *this = Variant(value); }
Variant& Variant::operator=(quint8 value) { return *this = Variant(value); }
Variant& Variant::operator=(quint16 value) { return *this = Variant(value); }
Variant& Variant::operator=(quint32 value) { return *this = Variant(value); }
Variant& Variant::operator=(quint64 value) { return *this = Variant(value); }
Variant& Variant::operator=(qint8 value) { return *this = Variant(value); }
Variant& Variant::operator=(qint16 value) { return *this = Variant(value); }
Variant& Variant::operator=(qint32 value) { return *this = Variant(value); }
Variant& Variant::operator=(qint64 value) { return *this = Variant(value); }
Variant& Variant::operator=(const QByteArray& bytes) { return *this = Variant(bytes); }
Variant& Variant::operator=(const QDate& date) { return *this = Variant(date); }
Variant& Variant::operator=(const Obis& obis) { return *this = Variant(obis); }
// The temporary copies elements first, which may be this value's own vector.
Variant& Variant::operator=(const QVector<Variant>& elements) { return *this = Variant(elements); }

Variant& Variant::operator=(const QString& text) { return *this = Variant(text); }

// With the null tag back, setValue refuses every kind of input until an assignment brings a new
// tag.
void Variant::clear()
{
    m_elements = QVector<Variant>();
    m_value = QVariant();
    m_type = NullData;
}

bool Variant::isNull() const { return m_type == NullData; }
bool Variant::isArray() const { return m_type == Array; }

bool Variant::isStructure(int count) const
{
    // A negative count, the default, accepts a structure of any size; isStructure(0) accepts only
    // an empty one.
    return m_type == Structure && (count < 0 || m_elements.size() == count);
}

bool Variant::isBoolean() const { return m_type == Boolean; }
bool Variant::isBitString() const { return m_type == BitString; }
bool Variant::isOctetString() const { return m_type == OctetString; }
bool Variant::isVisibleString() const { return m_type == VisibleString; }
bool Variant::isEnum() const { return m_type == Enum; }

bool Variant::isNumber() const
{
    return (isIntegerTag(m_type) && m_type != Enum) || m_type == Float32 || m_type == Float64;
}

bool Variant::isObis() const
{
    // An octet-string does not say what it carries, so length decides here and in the three tests
    // below: 6 bytes for a logical name, 5 for a date, 4 for a time, 12 for a date-time. Unrelated
    // data of the same length passes too, so the caller must know what the attribute holds.
    return m_type == OctetString && m_value.toByteArray().size() == 6;
}

bool Variant::isDate() const
{
    return (m_type == OctetString || m_type == DateType) && m_value.toByteArray().size() == 5;
}

bool Variant::isTime() const
{
    return (m_type == OctetString || m_type == TimeType) && m_value.toByteArray().size() == 4;
}

bool Variant::isDateTime() const
{
    return (m_type == OctetString || m_type == DateTimeType) && m_value.toByteArray().size() == 12;
}

qint64 Variant::toInt() const
{
    // The unsigned reading keeps a double-long-unsigned of 4294967295 from coming out as -1. A
    // 64-bit value loses its upper half: 4294967301 reads as 5.
    if (isUnsignedTag(m_type))
        return qint64(m_value.toUInt());
    return qint64(m_value.toInt());
}

qint64 Variant::toInt64() const
{
    // The unsigned conversion comes first so that all 64 bits arrive; 18446744073709551615 then
    // wraps to -1, and toUInt64() returns it unchanged.
    if (isUnsignedTag(m_type))
        return qint64(m_value.toULongLong());
    return m_value.toLongLong();
}

quint64 Variant::toUInt64() const
{
    if (isUnsignedTag(m_type))
        return m_value.toULongLong();
    // A negative number is sign-extended before the cast: Integer -1 gives 64 set bits, not 255.
    return quint64(m_value.toLongLong());
}

// A boolean read as another byte than 0 or 1 holds that byte.
bool Variant::toBool() const
{
    // The tag test keeps a nonzero integer under another tag from reading as true.
    return m_type == Boolean && m_value.toBool();
}

QBitArray Variant::toBitArray() const { return m_value.toBitArray(); }
QByteArray Variant::toByteArray() const { return m_value.toByteArray(); }
QByteArray Variant::toOctetString() const { return m_value.toByteArray(); }

Obis Variant::toObis() const
{
    return isObis() ? Obis(m_value.toByteArray()) : nullObis;
}

QDateTime Variant::toDateTime() const
{
    if (!isDateTime())
        return QDateTime();
    return fromDateTimeForm(m_value.toByteArray(), true);
}

QDate Variant::toDate() const
{
    // The fallback is a valid QDate, as the one in toTime() is a valid QTime. A caller that must
    // tell it from a stored value has to ask isDate() or isTime() first; toDateTime() returns an
    // invalid moment instead.
    if (!isDate())
        return QDate(1994, 7, 24);
    return toCosemDate().toQDate();
}

QTime Variant::toTime() const
{
    if (!isTime())
        return QTime(23, 45, 0, 0);
    // Hundredths are dropped as in timeForm(), so a QTime goes in and comes out at whole seconds.
    // toCosemTime() keeps them.
    Time time = toCosemTime();
    time.hundredths = 0;
    return time.toQTime();
}

DateTime Variant::toCosemDateTime() const
{
    // The named copy keeps the bytes alive while the cursor points into them; a pointer into the
    // temporary from toByteArray() would dangle. The size is not checked in this or the next two
    // readers, so toString() asks isDateTime(), isDate() or isTime() before it calls them.
    const QByteArray bytes = m_value.toByteArray();
    const char* cursor = bytes.constData();
    DateTime value = readDateTime(cursor, bytes);
    // Carries the tag along, so a Variant built from the result gets DateTimeType again, or
    // OctetString if it was one.
    value.tagged = m_type == DateTimeType;
    return value;
}

Date Variant::toCosemDate() const
{
    const QByteArray bytes = m_value.toByteArray();
    const char* cursor = bytes.constData();
    Date value = readDate(cursor, bytes);
    value.tagged = m_type == DateType;
    return value;
}

Time Variant::toCosemTime() const
{
    const QByteArray bytes = m_value.toByteArray();
    const char* cursor = bytes.constData();
    Time value = readTime(cursor, bytes);
    value.tagged = m_type == TimeType;
    return value;
}

int Variant::count() const
{
    return (m_type == Array || m_type == Structure) ? m_elements.size() : 0;
}

Variant& Variant::at(int index)
{
    if (m_type != Array && m_type != Structure)
        throw InvalidType;
    // The cast folds both bounds into one test: -1 becomes 4294967295 and fails like an index past
    // the end.
    if (uint(index) >= uint(m_elements.size()))
        throw NotEnoughMemory;
    return m_elements[index];
}

const Variant& Variant::at(int index) const
{
    if (m_type != Array && m_type != Structure)
        throw InvalidType;
    if (uint(index) >= uint(m_elements.size()))
        throw NotEnoughMemory;
    return m_elements.at(index);
}

QString Variant::toString() const
{
    switch (m_type) {
    case NullData:
        return QStringLiteral("None");
    case Array:
    case Structure: {
        // Nested containers recurse and bring their own size line and braces. An array of the
        // enums 1 and 2 gives "size: 2", an opening brace, each number on a line after a tab, and
        // the closing brace.
        QString text = QStringLiteral("size: %1\n{").arg(m_elements.size());
        for (const Variant& element : m_elements)
            text += QLatin1String("\n\t") + element.toString();
        return text + QLatin1String("\n}");
    }
    case Utf8String:
    case VisibleString: {
        // The bytes are the value; the text is theirs, decoded whole:
        // QVariant's own conversion, and fromUtf8 of a whole QByteArray, stop
        // at the first zero byte.
        const QByteArray bytes = m_value.toByteArray();
        return QString::fromUtf8(bytes.constData(), bytes.size());
    }
    case Boolean:
        return toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case DoubleLong:
    case DoubleLongUnsigned:
    case Integer:
    case Long:
    case Unsigned:
    case LongUnsigned:
    case Long64:
    case Long64Unsigned:
    case Enum:
        return m_value.toString();
    case BitString: {
        const QBitArray bits = m_value.toBitArray();
        QString text(bits.size(), QLatin1Char('0'));
        for (int i = 0; i < bits.size(); ++i) {
            if (bits.testBit(i))
                text[i] = QLatin1Char('1');
        }
        return text;
    }
    case OctetString:
        // Bytes print as spaced upper-case hex, for example 01 00 5E FF, even when they happen to
        // be readable text.
        return QString::fromLatin1(m_value.toByteArray().toHex(' ').toUpper());
    // Field by field where a date-time, date or time read from a meter leaves
    // fields unspecified.
    case DateTimeType: {
        const QDateTime moment = toDateTime();
        // A form of the wrong size also ends here, as an empty text, because its moment is
        // invalid. Only a 12-byte form that makes no valid QDateTime goes on to the field by field
        // text.
        if (moment.isValid() || !isDateTime())
            return moment.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        return toCosemDateTime().toString();
    }
    case DateType:
        return isDate() ? toCosemDate().toString() : QString();
    case TimeType:
        return isTime() ? toCosemTime().toString() : QString();
    default:
        return QStringLiteral("Undefined");
    }
}

// A conversion that fails returns the source with its old tag and reports nothing else, so callers
// learn the outcome from type().
Variant Variant::convert(const Variant& source, quint8 type)
{
    Variant candidate;
    candidate.m_type = type;
    bool ok = true;

    // Strings and tagged moments hold bytes: between their own kinds and to
    // an octet-string those bytes go as they are, not through a text or a
    // QDateTime that cannot hold every form.
    const bool stringSource = source.m_type == VisibleString || source.m_type == Utf8String;
    const bool momentSource = source.m_type == DateTimeType || source.m_type == DateType || source.m_type == TimeType;
    if ((stringSource && (type == VisibleString || type == Utf8String || type == OctetString))
        || (momentSource && (type == source.m_type || type == OctetString))) {
        candidate.setValue(source.toByteArray(), &ok);
        return ok ? candidate : source;
    }

    switch (source.m_type) {
    case Boolean:
    case VisibleString:
    case Utf8String:
        // A boolean travels as the word "true" or "false". Into an octet-string it becomes those
        // letters, while an integer tag cannot parse them and the source comes back.
        candidate.setValue(source.toString(), &ok);
        break;
    case BitString:
        candidate.setValue(source.toBitArray(), &ok);
        break;
    case DoubleLong:
    case DoubleLongUnsigned:
    case Integer:
    case Long:
    case Unsigned:
    case LongUnsigned:
    case Long64:
    case Long64Unsigned:
    case Enum:
        candidate.setValue(source, &ok);
        break;
    case OctetString:
        candidate.setValue(source.toByteArray(), &ok);
        break;
    case DateTimeType:
        // Moments get here only for targets other than their own tag and octet-string, which took
        // the bytes above. If unspecified fields leave the QDateTime invalid, an integer target
        // refuses it and the source is returned.
        candidate.setValue(source.toDateTime(), &ok);
        break;
    case DateType:
        candidate.setValue(source.toDate(), &ok);
        break;
    case TimeType:
        candidate.setValue(source.toTime(), &ok);
        break;
    case DontCare:
        return source;
    default:
        // A null source ends here: the result has the target tag but an empty QVariant, which
        // toInt64() reads as 0.
        return candidate;
    }
    return ok ? candidate : source;
}

Variant Variant::utf8(const QString& text)
{
    return raw(Utf8String, text.toUtf8());
}

bool Variant::isUnsignedType(quint8 type)
{
    return isUnsignedTag(type);
}

// Size in bytes of an integer tag, enum included. The -1 for other tags, floats among them, lets a
// caller use it as a test as well.
int Variant::numericWidth(const Variant& value)
{
    switch (value.m_type) {
    case Integer:
    case Unsigned:
    case Enum:
        return 1;
    case Long:
    case LongUnsigned:
        return 2;
    case DoubleLong:
    case DoubleLongUnsigned:
        return 4;
    case Long64:
    case Long64Unsigned:
        return 8;
    default:
        return -1;
    }
}

namespace {

void report(bool* ok, bool value)
{
    if (ok)
        *ok = value;
}

// A date, time or date-time goes into a tag as its octet-string form, its
// count of seconds or its ISO text. An invalid one has no count of seconds:
// a made-up number would be stored silently.
bool setMoment(quint8 type, QVariant& value, const QByteArray& form, bool valid,
               qint64 seconds, const QString& text)
{
    // Any moment counts as true, even an invalid one. In the branches that return false the old
    // value stays untouched.
    if (type == Boolean) {
        value = true;
    } else if (type == BitString) {
        value = bytesToBits(form);
    } else if (isIntegerTag(type)) {
        if (!valid)
            return false;
        value = qlonglong(seconds);
    } else if (type == OctetString) {
        value = form;
    } else if (type == VisibleString) {
        value = text.toLatin1();
    } else if (type == DateTimeType || type == DateType || type == TimeType) {
        // The same moment in the tag: only a form of that tag's size fits.
        const int size = type == DateTimeType ? 12 : type == DateType ? 5 : 4;
        // A date is not padded to a date-time, nor a date-time cut to a date: 5 bytes for a
        // 12-byte tag are refused.
        if (form.size() != size)
            return false;
        value = form;
    } else {
        return false;
    }
    return true;
}

} // namespace

void Variant::setValue(const QString& text, bool* ok)
{
    bool parsed = true;
    if (m_type == Boolean) {
        // Only the exact word "true" is true; "TRUE" and "1" give false, and ok still reports
        // success.
        m_value = text == QLatin1String("true");
    } else if (m_type == BitString) {
        // The bits are those of the characters, not of digits written in the text: "1" is byte
        // 0x31 and gives 00110001.
        m_value = bytesToBits(text.toLatin1());
    } else if (isSignedTag(m_type)) {
        // Parsed into a local first, so a text such as "12a" or an empty one leaves the old value
        // in place. The unsigned branch likewise refuses "-5".
        const qlonglong number = text.toLongLong(&parsed);
        if (parsed)
            m_value = number;
    } else if (isUnsignedTag(m_type)) {
        const qulonglong number = text.toULongLong(&parsed);
        if (parsed)
            m_value = number;
    } else if (m_type == OctetString || m_type == VisibleString || m_type == Utf8String) {
        m_value = text.toUtf8();
    } else {
        parsed = false;
    }
    report(ok, parsed);
}

void Variant::setValue(const QByteArray& bytes, bool* ok)
{
    bool parsed = true;
    if (m_type == Boolean) {
        // The opposite default to the text overload: everything except the exact bytes "false" is
        // true, empty input included.
        m_value = bytes != "false";
    } else if (m_type == BitString) {
        m_value = bytesToBits(bytes);
    } else if (isSignedTag(m_type)) {
        // Empty bytes give an empty text, which does not parse.
        const qlonglong number = bytes.toHex().toLongLong(&parsed, 16);
        if (parsed)
            m_value = number;
    } else if (isUnsignedTag(m_type)) {
        // The octets are read as one number, first byte highest: 01 02 becomes hex 0102, which is
        // 258. Input beyond 64 bits does not parse and the old value stays; the signed branch
        // above already stops past 0x7FFFFFFFFFFFFFFF.
        const qulonglong number = bytes.toHex().toULongLong(&parsed, 16);
        if (parsed)
            m_value = number;
    } else if (m_type == OctetString) {
        m_value = bytes;
    } else if (m_type == VisibleString || m_type == Utf8String) {
        // Whole: the bytes read go back as they came.
        m_value = bytes;
    } else if (m_type == DateTimeType || m_type == DateType || m_type == TimeType) {
        // Only the form of the tag's own size is that tag's value.
        parsed = bytes.size() == (m_type == DateTimeType ? 12 : m_type == DateType ? 5 : 4);
        if (parsed)
            m_value = bytes;
    } else {
        parsed = false;
    }
    report(ok, parsed);
}

void Variant::setValue(const QBitArray& bits, bool* ok)
{
    // Going through bytes leaves the choice by target tag to the byte overload, which must
    // therefore keep handling each tag wanted for bit strings.
    setValue(bitsToBytes(bits), ok);
}

void Variant::setValue(const Variant& number, bool* ok)
{
    // Both readings hold the same 64 bits; which one is meant depends on the source tag.
    const bool unsignedSource = isUnsignedTag(number.m_type);
    // Integer -1 and Long64Unsigned 18446744073709551615 both give n = -1 with all 64 bits set, so
    // only unsignedSource tells them apart below.
    const qint64 n = number.toInt64();
    const quint64 bits = number.toUInt64();

    bool done = true;
    if (m_type == Boolean) {
        m_value = bits != 0;
    } else if (m_type == BitString) {
        QByteArray bytes;
        // The source tag sets the length of the bit string: 5 gives 8 bits as Unsigned, 00000101,
        // but 16 as LongUnsigned and 64 as Long64.
        switch (number.m_type) {
        case DoubleLong:
        case DoubleLongUnsigned:
            writeU32(bytes, quint32(bits));
            break;
        case Integer:
        case Unsigned:
        case Enum:
            writeU8(bytes, quint8(bits));
            break;
        case Long:
        case LongUnsigned:
            writeU16(bytes, quint16(bits));
            break;
        default:
            writeU64(bytes, bits);
            break;
        }
        m_value = bytesToBits(bytes);
    } else if (isIntegerTag(m_type)) {
        // A long64-unsigned beyond the signed range must not turn negative.
        if (unsignedSource && n < 0)
            m_value = qulonglong(bits);
        else
            m_value = qlonglong(n);
    } else if (m_type == OctetString) {
        // Bytes go out lowest first over the source tag's width: a LongUnsigned 258, hex 0102,
        // becomes 02 01, and a DoubleLong -1 becomes four FF bytes.
        const int width = numericWidth(number) > 0 ? numericWidth(number) : 8;
        QByteArray bytes;
        for (int i = 0; i < width; ++i)
            bytes.append(char(bits >> (8 * i)));
        m_value = bytes;
    } else if (m_type == VisibleString) {
        // Each source prints in its own reading, so Integer -1 is "-1" and the largest
        // Long64Unsigned keeps its twenty digits.
        m_value = (unsignedSource ? QString::number(bits) : QString::number(n)).toLatin1();
    } else {
        done = false;
    }
    report(ok, done);
}

void Variant::setValue(const QDateTime& dateTime, bool* ok)
{
    // Deviation and status match the defaults of the QDateTime constructor, so both ways store the
    // same 12 bytes. Form, seconds and text are computed even for an invalid moment; the validity
    // flag keeps the seconds from being used.
    report(ok, setMoment(m_type, m_value,
                         dateTimeForm(dateTime, DateTime::DeviationNotSpecified, 0xFF),
                         dateTime.isValid(), dateTime.toSecsSinceEpoch(),
                         dateTime.toString(Qt::ISODate)));
}

void Variant::setValue(const QDate& date, bool* ok)
{
    // An integer target gets the epoch seconds at which the day starts in the machine's local
    // zone, so the number depends on that zone: 2 January 1970 is 86400 in UTC.
    report(ok, setMoment(m_type, m_value, dateForm(date), date.isValid(),
                         date.startOfDay(Qt::LocalTime).toSecsSinceEpoch(),
                         date.toString(Qt::ISODate)));
}

void Variant::setValue(const QTime& time, bool* ok)
{
    // Counted from midnight, not from the epoch, with milliseconds cut off: 01:00:05.900 gives
    // 3605.
    report(ok, setMoment(m_type, m_value, timeForm(time), time.isValid(),
                         time.msecsSinceStartOfDay() / 1000, time.toString(Qt::ISODate)));
}

void Variant::setValue(bool value, bool* ok)
{
    bool done = true;
    const QString text = value ? QStringLiteral("true") : QStringLiteral("false");
    if (m_type == Boolean) {
        m_value = value;
    } else if (m_type == BitString) {
        // One single bit, where the number and byte overloads fill whole bytes.
        m_value = QBitArray(1, value);
    } else if (isIntegerTag(m_type)) {
        // Here a boolean does become 1 or 0, unlike in convert(), which passes it on as text.
        m_value = qlonglong(value ? 1 : 0);
    } else if (m_type == OctetString) {
        m_value = text.toLatin1();
    } else if (m_type == VisibleString) {
        m_value = text.toLatin1();
    } else {
        done = false;
    }
    report(ok, done);
}

void Variant::setValue(qint64 value, bool* ok)
{
    // Wrapped as Long64, so the number overload treats it as signed and eight bytes wide: an
    // octet-string target gets 8 bytes even for 1.
    setValue(Variant(value), ok);
}

bool Variant::operator==(const Variant& other) const
{
    // Booleans compare by truth because raw() may have stored 0xFF for one and 1 for the other.
    // Otherwise the tags must match as well, so Unsigned 5 differs from LongUnsigned 5, and
    // elements compare recursively through this operator.
    if (m_type == Boolean && other.m_type == Boolean)
        return toBool() == other.toBool() && m_elements == other.m_elements;
    return m_type == other.m_type && m_value == other.m_value && m_elements == other.m_elements;
}

} // namespace DLMS
