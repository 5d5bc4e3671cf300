#pragma once

#include "DlmsProxyValues.h"
#include "Variant.h"

#include <QHash>

// The type of each scalar attribute as the meter sent it: a value the
// engineer edits goes back in that type, not in the one the proxy would
// build. Lists and structures keep their own form.
class DlmsReadTypes
{
public:
    void remember(quint16 attr, const DLMS::Variant& value)
    {
        if (!value.isArray() && !value.isStructure() && !value.isNull())
            m_types.insert(attr, value.type());
        if (value.isBoolean())
            m_flags.insert(attr, value);
        else
            m_flags.remove(attr);
    }
    // A boolean that says what was read goes back in the byte read.
    DLMS::Variant as(quint16 attr, const DLMS::Variant& value) const
    {
        const auto flag = m_flags.constFind(attr);
        if (value.isBoolean() && flag != m_flags.constEnd())
            return DlmsProxyValues::flagAsRead(value.toBool(), *flag);
        const auto it = m_types.constFind(attr);
        if (it == m_types.constEnd() || *it == value.type() || value.isArray() || value.isStructure())
            return value;
        // A number the type read cannot hold is never cut: null, and nothing goes.
        if (isInteger(value.type()) && isInteger(*it) && !fits(value, *it))
            return DLMS::Variant();
        return DLMS::Variant::convert(value, *it);
    }

    // The type read, or `otherwise` before a read.
    quint8 typeOf(quint16 attr, quint8 otherwise) const { return m_types.value(attr, otherwise); }

private:
    // Bytes of an integer type; 0 for any other.
    static int widthOf(quint8 type)
    {
        switch (type) {
        case DLMS::Integer:
        case DLMS::Unsigned:
            return 1;
        case DLMS::Long:
        case DLMS::LongUnsigned:
            return 2;
        case DLMS::DoubleLong:
        case DLMS::DoubleLongUnsigned:
            return 4;
        case DLMS::Long64:
        case DLMS::Long64Unsigned:
            return 8;
        default:
            return 0;
        }
    }
    static bool isInteger(quint8 type) { return widthOf(type) > 0; }
    // A member of the type's width in the other signedness is its bits, as
    // it was read; across widths the number itself must fit.
    static bool fits(const DLMS::Variant& value, quint8 type)
    {
        const int width = widthOf(type);
        if (widthOf(value.type()) == width)
            return true;
        const bool unsignedType = DLMS::Variant::isUnsignedType(type);
        const int bits = 8 * width;
        if (DLMS::Variant::isUnsignedType(value.type())) {
            if (width == 8)
                return true;
            const quint64 top = unsignedType ? (quint64(1) << bits) - 1 : (quint64(1) << (bits - 1)) - 1;
            return value.toUInt64() <= top;
        }
        const qint64 n = value.toInt64();
        if (unsignedType)
            return n >= 0 && (width == 8 || quint64(n) <= (quint64(1) << bits) - 1);
        if (width == 8)
            return true;
        const qint64 top = (qint64(1) << (bits - 1)) - 1;
        return n >= -top - 1 && n <= top;
    }

    QHash<quint16, quint8> m_types;
    QHash<quint16, DLMS::Variant> m_flags;
};
