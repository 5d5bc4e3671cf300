#pragma once

#include "Variant.h"

#include <cmath>
#include <limits>
#include <type_traits>

// Conversions of reply values into proxy members. A number that does not fit
// the member is refused, never cut; one of the member's width and the other
// signedness is taken bit for bit (a time zone sent as long-unsigned 65416
// is -120).
namespace DlmsNumbers {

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

// An enum is one byte: it always fits.
inline bool toEnum(const DLMS::Variant& value, quint8* out)
{
    if (!value.isEnum())
        return false;
    *out = quint8(value.toUInt64());
    return true;
}

} // namespace DlmsNumbers
