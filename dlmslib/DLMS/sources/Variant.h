#pragma once

#include "CosemDateTime.h"
#include "Obis.h"

#include <QBitArray>
#include <QByteArray>
#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVector>

namespace DLMS {

// Data tags of IEC 62056-6-2.
enum DataType : quint8 {
    NullData = 0,
    Array = 1,
    Structure = 2,
    Boolean = 3,
    BitString = 4,
    DoubleLong = 5,
    DoubleLongUnsigned = 6,
    FloatingPoint = 7,
    OctetString = 9,
    VisibleString = 10,
    Utf8String = 12,
    Bcd = 13,
    Integer = 15,
    Long = 16,
    Unsigned = 17,
    LongUnsigned = 18,
    CompactArray = 19,
    Long64 = 20,
    Long64Unsigned = 21,
    Enum = 22,
    Float32 = 23,
    Float64 = 24,
    DateTimeType = 25,
    DateType = 26,
    TimeType = 27,
    DontCare = 255,
};

// One DLMS data value: tag, scalar value, and the elements of an array or
// structure. Dates, times and logical names travel as octet-strings; a date,
// time or date-time a meter sent under its own tag (25 to 27) keeps the tag
// and holds the same byte form. Strings hold the bytes read, their text is
// derived from them.
class Variant
{
public:
    Variant();
    Variant(bool value);
    Variant(float value);
    Variant(double value);
    Variant(quint8 value, bool asEnum = false);
    Variant(quint16 value);
    Variant(quint32 value);
    Variant(quint64 value);
    Variant(qint8 value);
    Variant(qint16 value);
    Variant(qint32 value);
    Variant(qint64 value);
    Variant(const QString& text);
    // Without this a string literal would silently become a boolean.
    Variant(const char* text);
    Variant(const QByteArray& bytes);
    Variant(const QBitArray& bits);
    Variant(const QVector<Variant>& elements, bool asStructure = false);
    Variant(const Obis& obis);
    // An octet-string of the form, or the meter's own tag when the moment
    // came under it (its `tagged`).
    Variant(const Date& date);
    Variant(const Time& time);
    Variant(const DateTime& dateTime);
    Variant(const QDateTime& dateTime, qint16 deviation = DateTime::DeviationNotSpecified,
            quint8 clockStatus = 0xFF, bool asOctetString = true);
    Variant(const QDate& date, bool asOctetString = true);
    Variant(const QTime& time, bool asOctetString = true);
    Variant(quint16 year, quint8 month, quint8 day, bool asOctetString = true);
    Variant(quint16 year, quint8 month, quint8 day, quint8 hour, quint8 minute, quint8 second,
            quint8 hundredths, qint16 deviation, quint8 clockStatus, bool asOctetString = true);
    Variant(const Variant& other) = default;
    Variant(Variant&& other) noexcept = default;
    ~Variant() = default;

    Variant& operator=(const Variant& other) = default;
    Variant& operator=(Variant&& other) noexcept = default;
    Variant& operator=(bool value);
    Variant& operator=(quint8 value);
    Variant& operator=(quint16 value);
    Variant& operator=(quint32 value);
    Variant& operator=(quint64 value);
    Variant& operator=(qint8 value);
    Variant& operator=(qint16 value);
    Variant& operator=(qint32 value);
    Variant& operator=(qint64 value);
    Variant& operator=(const QString& text);
    Variant& operator=(const QByteArray& bytes);
    Variant& operator=(const QDate& date);
    Variant& operator=(const Obis& obis);
    Variant& operator=(const QVector<Variant>& elements);

    void clear();

    bool isNull() const;
    bool isArray() const;
    bool isStructure(int count = -1) const;
    bool isBoolean() const;
    bool isBitString() const;
    bool isOctetString() const;
    bool isVisibleString() const;
    bool isEnum() const;
    bool isNumber() const;
    bool isObis() const;
    bool isDate() const;
    bool isTime() const;
    bool isDateTime() const;

    quint8 type() const { return m_type; }
    QVariant value() const { return m_value; }
    // Cut to 32 bits for 64-bit tags (kept for its callers); see toInt64/toUInt64.
    qint64 toInt() const;
    // Full-width integer of any integer tag: long64-unsigned above the signed
    // range wraps, so use toUInt64 for it.
    qint64 toInt64() const;
    quint64 toUInt64() const;
    bool toBool() const;
    QBitArray toBitArray() const;
    QByteArray toByteArray() const;
    QByteArray toOctetString() const;
    Obis toObis() const;
    QDateTime toDateTime() const;
    QDate toDate() const;
    QTime toTime() const;
    DateTime toCosemDateTime() const;
    Date toCosemDate() const;
    Time toCosemTime() const;

    int count() const;
    // Throw DLMS::Error 275 on a non-container, 285 on a bad index.
    Variant& at(int index);
    const Variant& at(int index) const;
    QVector<Variant>& elements() { return m_elements; }
    const QVector<Variant>& elements() const { return m_elements; }

    QString toString() const;

    static Variant convert(const Variant& source, quint8 type);
    // A utf8-string (tag 12) of the text.
    static Variant utf8(const QString& text);
    // A value as the decoder reads it: the tag and what it holds, unchecked
    // (the bytes of a string or of a tagged date-time, a boolean's byte).
    static Variant raw(quint8 type, const QVariant& value);
    static int numericWidth(const Variant& value);
    // The unsigned integer types and enum: values read as an unsigned number.
    static bool isUnsignedType(quint8 type);

    void setValue(const QString& text, bool* ok = nullptr);
    void setValue(const QByteArray& bytes, bool* ok = nullptr);
    void setValue(const QBitArray& bits, bool* ok = nullptr);
    void setValue(const Variant& number, bool* ok = nullptr);
    void setValue(const QDateTime& dateTime, bool* ok = nullptr);
    void setValue(const QDate& date, bool* ok = nullptr);
    void setValue(const QTime& time, bool* ok = nullptr);
    void setValue(bool value, bool* ok = nullptr);
    void setValue(qint64 value, bool* ok = nullptr);

    bool operator==(const Variant& other) const;
    bool operator!=(const Variant& other) const { return !(*this == other); }

private:
    quint8 m_type = NullData;
    QVariant m_value;
    QVector<Variant> m_elements;
};

} // namespace DLMS

Q_DECLARE_METATYPE(DLMS::Variant)
