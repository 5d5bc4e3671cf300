#pragma once

#include "CosemDateTime.h"
#include "Obis.h"
#include "Variant.h"

#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>

// Typed views of reply values shared by the proxies. Each returns false for
// a value of another type or length, and then leaves its output alone.
namespace DlmsProxyValues {

// A date-time: an octet-string of 12 bytes, or tag 25 in that form.
inline bool toDateTime(const DLMS::Variant& value, DLMS::DateTime* out)
{
    if (!value.isDateTime())
        return false;
    const QByteArray bytes = value.value().toByteArray();
    if (bytes.size() != 12)
        return false;
    const char* cursor = bytes.constData();
    *out = DLMS::readDateTime(cursor, bytes);
    out->tagged = value.type() == DLMS::DateTimeType;
    return true;
}

// A time of at least 4 bytes and a date of at least 5: a longer one is read
// from its first bytes. A meter's own tags 27 and 26 hold the same forms.
inline bool toTime(const DLMS::Variant& value, DLMS::Time* out)
{
    const QByteArray bytes = value.value().toByteArray();
    if (!(value.isOctetString() || value.type() == DLMS::TimeType) || bytes.size() < 4)
        return false;
    const char* cursor = bytes.constData();
    *out = DLMS::readTime(cursor, bytes);
    out->tagged = value.type() == DLMS::TimeType;
    return true;
}

inline bool toDate(const DLMS::Variant& value, DLMS::Date* out)
{
    const QByteArray bytes = value.value().toByteArray();
    if (!(value.isOctetString() || value.type() == DLMS::DateType) || bytes.size() < 5)
        return false;
    const char* cursor = bytes.constData();
    *out = DLMS::readDate(cursor, bytes);
    out->tagged = value.type() == DLMS::DateType;
    return true;
}

// A date, time or date-time written in place of the one read there goes
// back in the form read (the meter's own tag or an octet-string), which a
// meter that checks types asks for; with nothing read, an octet-string.
template <typename Moment>
DLMS::Variant momentAsRead(Moment value, const Moment& read)
{
    value.tagged = read.tagged;
    return DLMS::Variant(value);
}

// A check box's state as it goes back: the value read while it says the
// same, since a meter's true may be any byte but 0; else a boolean.
inline DLMS::Variant flagAsRead(bool value, const DLMS::Variant& read)
{
    return read.isBoolean() && read.toBool() == value ? read : DLMS::Variant(value);
}

// The same for a flag kept as a byte of a record: 0 is off, any other on.
inline quint8 flagAsRead(bool value, quint8 read)
{
    return (read != 0) == value ? read : quint8(value ? 1 : 0);
}

// A logical name is exactly six bytes; anything else is not one (never the
// null name).
inline bool toObis(const DLMS::Variant& value, DLMS::Obis* out)
{
    if (!value.isObis())
        return false;
    *out = value.toObis();
    return true;
}

// A name as the pages show it.
inline QString nameOf(const DLMS::Variant& value)
{
    // Printable UTF-8 shows as text; any other bytes as "0x" and hexadecimal,
    // so that every name reads back to its own bytes (nameBytes).
    const QByteArray bytes = value.toOctetString();
    const QString text = QString::fromUtf8(bytes);
    const bool printable = text.toUtf8() == bytes && !text.startsWith(QLatin1String("0x"))
        && std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.isPrint(); });
    if (printable)
        return text;
    return QStringLiteral("0x") + QString::fromLatin1(bytes.toHex().toUpper());
}

// The bytes of a name as nameOf shows it.
inline QByteArray nameBytes(const QString& name)
{
    static const QRegularExpression hexForm(QStringLiteral("^0x(?:[0-9A-Fa-f]{2})*$"));
    if (hexForm.match(name).hasMatch())
        return QByteArray::fromHex(name.mid(2).toLatin1());
    return name.toUtf8();
}

// "a.b.c.d.e.f" with six decimal numbers 0-255 (blanks ignored).
inline bool parseObis(const QString& text, DLMS::Obis* out)
{
    QString compact = text;
    compact.remove(QLatin1Char(' '));
    const QStringList parts = compact.split(QLatin1Char('.'));
    if (parts.size() != 6)
        return false;
    QByteArray bytes;
    for (const QString& part : parts) {
        bool ok = false;
        const uint n = part.toUInt(&ok, 10);
        if (!ok || part.isEmpty() || n > 255 || !part.at(0).isDigit())
            return false;
        bytes.append(char(n));
    }
    *out = DLMS::Obis(bytes);
    return true;
}

inline bool sameDateTime(const DLMS::DateTime& l, const DLMS::DateTime& r)
{
    return l.date.year == r.date.year && l.date.month == r.date.month && l.date.day == r.date.day
        && l.date.dayOfWeek == r.date.dayOfWeek && l.time.hour == r.time.hour && l.time.minute == r.time.minute
        && l.time.second == r.time.second && l.time.hundredths == r.time.hundredths && l.deviation == r.deviation
        && l.clockStatus == r.clockStatus;
}

} // namespace DlmsProxyValues
