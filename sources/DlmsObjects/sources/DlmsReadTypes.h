#pragma once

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
    }
    DLMS::Variant as(quint16 attr, const DLMS::Variant& value) const
    {
        const auto it = m_types.constFind(attr);
        if (it == m_types.constEnd() || *it == value.type() || value.isArray() || value.isStructure())
            return value;
        return DLMS::Variant::convert(value, *it);
    }

private:
    QHash<quint16, quint8> m_types;
};
