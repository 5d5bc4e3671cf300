#pragma once

#include "Variant.h"

#include <QPair>
#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

// Conversions of reply values into proxy members. A number that does not fit
// the member is refused, never cut; one of the member's width and the other
// signedness is taken bit for bit (a time zone sent as long-unsigned 65416
// is -120).
namespace DlmsNumbers {

// An integer or enum tag (no float).
inline bool isWholeNumber(quint8 type)
{
    switch (type) {
    case DLMS::Integer:
    case DLMS::Long:
    case DLMS::DoubleLong:
    case DLMS::Long64:
    case DLMS::Unsigned:
    case DLMS::LongUnsigned:
    case DLMS::DoubleLongUnsigned:
    case DLMS::Long64Unsigned:
    case DLMS::Enum:
        return true;
    default:
        return false;
    }
}

// The whole range of an integer tag: minimum signed, maximum unsigned.
inline QPair<qint64, quint64> integerRange(quint8 type)
{
    switch (type) {
    case DLMS::Integer: return {-128, 127};
    case DLMS::Long: return {-32768, 32767};
    case DLMS::DoubleLong:
        return {std::numeric_limits<qint32>::min(), quint64(std::numeric_limits<qint32>::max())};
    case DLMS::Long64:
        return {std::numeric_limits<qint64>::min(), quint64(std::numeric_limits<qint64>::max())};
    case DLMS::Unsigned:
    case DLMS::Enum: return {0, 255};
    case DLMS::LongUnsigned: return {0, 65535};
    case DLMS::DoubleLongUnsigned: return {0, std::numeric_limits<quint32>::max()};
    case DLMS::Long64Unsigned: return {0, std::numeric_limits<quint64>::max()};
    default: return {0, 0};
    }
}

// The number as a value of the integer tag `type`; null when either is no
// integer or the type cannot hold the number: a number is never cut.
inline DLMS::Variant inType(const DLMS::Variant& number, quint8 type)
{
    if (!isWholeNumber(type) || !isWholeNumber(number.type()))
        return DLMS::Variant();
    const QPair<qint64, quint64> range = integerRange(type);
    const bool negative = !DLMS::Variant::isUnsignedType(number.type()) && number.toInt64() < 0;
    if (negative ? number.toInt64() < range.first : number.toUInt64() > range.second)
        return DLMS::Variant();
    const qint64 n = number.toInt64();
    switch (type) {
    case DLMS::Integer: return DLMS::Variant(qint8(n));
    case DLMS::Long: return DLMS::Variant(qint16(n));
    case DLMS::DoubleLong: return DLMS::Variant(qint32(n));
    case DLMS::Long64: return DLMS::Variant(qint64(n));
    case DLMS::Unsigned: return DLMS::Variant(quint8(n));
    case DLMS::Enum: return DLMS::Variant(quint8(n), true);
    case DLMS::LongUnsigned: return DLMS::Variant(quint16(n));
    case DLMS::DoubleLongUnsigned: return DLMS::Variant(quint32(n));
    default: return DLMS::Variant(number.toUInt64());
    }
}

// An entry of the engineer's on its way to the meter: the number shown is the
// meter's number times ten to the scaler. It goes in the type read exactly,
// or not at all, and says why: never cut, wrapped, rounded to a step or
// swapped for another value.
struct Entry {
    enum Fault {
        None,
        OutOfRange,   // the type read cannot hold it
        BetweenSteps, // the meter holds steps of ten to the scaler
        NotANumber,
    };
    DLMS::Variant value; // null unless fault is None
    Fault fault = NotANumber;
    bool ok() const { return fault == None; }
};

namespace detail {

// Sign, and the digits before and after the point; false for any other text.
inline bool splitDecimal(const QString& text, bool* negative, QString* whole, QString* fraction)
{
    QString t = text.trimmed();
    *negative = t.startsWith(QLatin1Char('-'));
    if (*negative || t.startsWith(QLatin1Char('+')))
        t.remove(0, 1);
    const int point = t.indexOf(QLatin1Char('.'));
    *whole = point < 0 ? t : t.left(point);
    *fraction = point < 0 ? QString() : t.mid(point + 1);
    if (whole->isEmpty() && fraction->isEmpty())
        return false;
    for (const QString* part : {static_cast<const QString*>(whole), static_cast<const QString*>(fraction)}) {
        for (const QChar c : *part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
    }
    return true;
}

// The decimal text moved by ten to the power, digit by digit: no binary
// product adds or loses a digit.
inline QString shiftDecimal(const QString& text, int power)
{
    bool negative = false;
    QString whole, fraction;
    if (!splitDecimal(text, &negative, &whole, &fraction))
        return QString();
    if (power > 0) {
        fraction = fraction.leftJustified(power, QLatin1Char('0'));
        whole += fraction.left(power);
        fraction.remove(0, power);
    } else if (power < 0) {
        whole = whole.rightJustified(-power, QLatin1Char('0'));
        fraction.prepend(whole.right(-power));
        whole.chop(-power);
    }
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    while (fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    const bool zero = whole == QLatin1String("0") && fraction.isEmpty();
    return (negative && !zero ? QStringLiteral("-") : QString()) + whole
         + (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
}

} // namespace detail

// The entry (decimal text in the C locale, as QString::number writes it)
// shown under `scaler`, as a value of `type`: an integer tag, or a float,
// which holds it as near as it can.
inline Entry fromShown(const QString& shown, int scaler, quint8 type)
{
    Entry entry;
    const QString raw = detail::shiftDecimal(shown, -scaler);
    if (raw.isNull())
        return entry;
    if (type == DLMS::Float32 || type == DLMS::Float64) {
        bool converted = false;
        const double d = raw.toDouble(&converted);
        if (!converted)
            return entry;
        // A float32 takes what rounds to its largest value: that value's own
        // shortest digits (3.4028235e38) lie a little beyond it.
        const double floatTop = double(std::numeric_limits<float>::max());
        const double floatEnd = std::ldexp(1.0, 128) - std::ldexp(1.0, 103);
        if (!std::isfinite(d) || (type == DLMS::Float32 && std::abs(d) >= floatEnd)) {
            entry.fault = Entry::OutOfRange;
            return entry;
        }
        entry.value = type == DLMS::Float32 ? DLMS::Variant(float(std::max(-floatTop, std::min(d, floatTop))))
                                            : DLMS::Variant(d);
        entry.fault = Entry::None;
        return entry;
    }
    if (!isWholeNumber(type))
        return entry;
    if (raw.contains(QLatin1Char('.'))) {
        entry.fault = Entry::BetweenSteps;
        return entry;
    }
    const bool negative = raw.startsWith(QLatin1Char('-'));
    bool converted = false;
    const quint64 magnitude = raw.mid(negative ? 1 : 0).toULongLong(&converted);
    entry.fault = Entry::OutOfRange;
    if (!converted) // more digits than 64 bits hold
        return entry;
    DLMS::Variant number;
    if (!negative)
        number = DLMS::Variant(magnitude);
    else if (magnitude <= quint64(std::numeric_limits<qint64>::max()) + 1)
        number = DLMS::Variant(qint64(0 - magnitude));
    else
        return entry;
    entry.value = inType(number, type);
    if (!entry.value.isNull())
        entry.fault = Entry::None;
    return entry;
}

// A whole number entered in a box without a scale.
inline Entry fromShown(qint64 shown, quint8 type) { return fromShown(QString::number(shown), 0, type); }
inline Entry fromShownUnsigned(quint64 shown, quint8 type) { return fromShown(QString::number(shown), 0, type); }

// The number of the meter's as shown under `scaler`, exact, in the C locale.
inline QString shownText(const DLMS::Variant& number, int scaler)
{
    const QString raw = DLMS::Variant::isUnsignedType(number.type()) ? QString::number(number.toUInt64())
                                                                     : QString::number(number.toInt64());
    return detail::shiftDecimal(raw, scaler);
}

// The lowest and highest number of an integer tag in the units shown, exact,
// for a reason given to the engineer.
inline QPair<QString, QString> shownRange(quint8 type, int scaler)
{
    const QPair<qint64, quint64> range = integerRange(type);
    return {detail::shiftDecimal(QString::number(range.first), scaler),
            detail::shiftDecimal(QString::number(range.second), scaler)};
}

// The ends a box of `decimals` places takes for the integer tag under
// `scaler`: the nearest doubles inside the type, so that the box at either
// end is a number the type holds.
inline QPair<double, double> shownBounds(quint8 type, int scaler, int decimals)
{
    const QPair<QString, QString> range = shownRange(type, scaler);
    const auto inside = [&](double end, double towards) {
        for (int i = 0; i < 64 && !fromShown(QString::number(end, 'f', decimals), scaler, type).ok(); ++i)
            end = std::nextafter(end, towards);
        return end;
    };
    return {inside(range.first.toDouble(), 0.0), inside(range.second.toDouble(), 0.0)};
}

template <typename T>
bool toNumber(const DLMS::Variant& value, T* out)
{
    static_assert(std::is_integral<T>::value, "integer members only");
    if (!value.isNumber())
        return false;
    const quint8 type = value.type();
    if (type == DLMS::Float32 || type == DLMS::Float64) {
        bool converted = false;
        const double d = value.value().toDouble(&converted);
        if (!converted || !std::isfinite(d) || std::trunc(d) != d
            || d < double(std::numeric_limits<T>::min()) || d > double(std::numeric_limits<T>::max()))
            return false;
        *out = T(d);
        return true;
    }
    const bool isUnsigned = type == DLMS::Unsigned || type == DLMS::LongUnsigned
                         || type == DLMS::DoubleLongUnsigned || type == DLMS::Long64Unsigned;
    const int width = DLMS::Variant::numericWidth(value);
    if (width == int(sizeof(T))) {
        *out = T(value.toUInt64()); // the same width in either signedness: the bits
        return true;
    }
    if (isUnsigned) {
        const quint64 n = value.toUInt64();
        if (n > quint64(std::numeric_limits<T>::max()))
            return false;
        *out = T(n);
        return true;
    }
    const qint64 n = value.toInt64();
    if (std::is_unsigned<T>::value) {
        if (n < 0 || quint64(n) > quint64(std::numeric_limits<T>::max()))
            return false;
    } else if (n < qint64(std::numeric_limits<T>::min()) || n > qint64(std::numeric_limits<T>::max())) {
        return false;
    }
    *out = T(n);
    return true;
}

// The members toNumber() reads from a value of the type: the type's own
// range within the member's, and all of it for the member's width in either
// signedness or a float. Empty (first above second) for another type.
template <typename T>
QPair<qint64, qint64> heldRange(quint8 type)
{
    static_assert(std::is_integral<T>::value && sizeof(T) < 8, "integer members below 64 bits");
    const qint64 low = qint64(std::numeric_limits<T>::min());
    const qint64 high = qint64(std::numeric_limits<T>::max());
    if (type == DLMS::Float32 || type == DLMS::Float64)
        return {low, high};
    int width = 0;
    switch (type) {
    case DLMS::Integer:
    case DLMS::Unsigned:
        width = 1;
        break;
    case DLMS::Long:
    case DLMS::LongUnsigned:
        width = 2;
        break;
    case DLMS::DoubleLong:
    case DLMS::DoubleLongUnsigned:
        width = 4;
        break;
    case DLMS::Long64:
    case DLMS::Long64Unsigned:
        width = 8;
        break;
    default:
        return {1, 0};
    }
    if (width == int(sizeof(T)))
        return {low, high};
    const int bits = 8 * width;
    if (DLMS::Variant::isUnsignedType(type)) {
        const qint64 top = bits >= 63 ? std::numeric_limits<qint64>::max() : (qint64(1) << bits) - 1;
        return {std::max<qint64>(low, 0), std::min(high, top)};
    }
    const qint64 top = bits >= 64 ? std::numeric_limits<qint64>::max() : (qint64(1) << (bits - 1)) - 1;
    return {std::max(low, -top - 1), std::min(high, top)};
}

// The member in the type, so that toNumber() reads it back as it is: of the
// member's width in the other signedness, its bits. Null when the type
// cannot hold it: a number is never cut.
template <typename T>
DLMS::Variant fromNumber(T value, quint8 type)
{
    const QPair<qint64, qint64> range = heldRange<T>(type);
    if (qint64(value) < range.first || qint64(value) > range.second)
        return DLMS::Variant();
    if (type == DLMS::Float32)
        return DLMS::Variant(float(value));
    if (type == DLMS::Float64)
        return DLMS::Variant(double(value));
    // Within the range, the low bytes are the number in the type.
    const quint64 bits = quint64(qint64(value));
    switch (type) {
    case DLMS::Integer:
        return DLMS::Variant(qint8(bits));
    case DLMS::Unsigned:
        return DLMS::Variant(quint8(bits));
    case DLMS::Long:
        return DLMS::Variant(qint16(bits));
    case DLMS::LongUnsigned:
        return DLMS::Variant(quint16(bits));
    case DLMS::DoubleLong:
        return DLMS::Variant(qint32(bits));
    case DLMS::DoubleLongUnsigned:
        return DLMS::Variant(quint32(bits));
    case DLMS::Long64:
        return DLMS::Variant(qint64(bits));
    case DLMS::Long64Unsigned:
        return DLMS::Variant(quint64(bits));
    default:
        return DLMS::Variant();
    }
}

// An enum is one byte: it always fits.
inline bool toEnum(const DLMS::Variant& value, quint8* out)
{
    if (!value.isEnum())
        return false;
    *out = quint8(value.toUInt64());
    return true;
}

} // namespace DlmsNumbers
