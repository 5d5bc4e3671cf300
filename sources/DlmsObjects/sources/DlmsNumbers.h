#pragma once

#include "Variant.h"

#include <QPair>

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
