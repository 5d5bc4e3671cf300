#pragma once

#include "DlmsNumbers.h"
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
        if (DlmsNumbers::isWholeNumber(value.type()) && DlmsNumbers::isWholeNumber(*it))
            return DlmsNumbers::inType(value, *it);
        return DLMS::Variant::convert(value, *it);
    }

    // The type read, or `otherwise` before a read.
    quint8 typeOf(quint16 attr, quint8 otherwise) const { return m_types.value(attr, otherwise); }

private:
    QHash<quint16, quint8> m_types;
    QHash<quint16, DLMS::Variant> m_flags;
};
