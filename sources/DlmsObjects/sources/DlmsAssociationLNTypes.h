#pragma once

#include "Obis.h"

#include <QVector>

// Records of an association LN object list (attribute 2). They live apart from
// the proxy so that the dictionary, a lower layer, can build its object
// descriptions from them; the proxy class DlmsAssociationLN derives from this
// struct, so the records are also reachable as DlmsAssociationLN::ObjectListElement.
struct DlmsAssociationLNTypes
{
    struct AttributeAccessItem
    {
        quint8 attributeId = 0;
        // Attribute access mode as the meter reports it, 0..6.
        quint8 accessMode = 0;
        // Empty when the meter sent null-data.
        QVector<quint8> accessSelectors;
    };

    struct MethodAccessItem
    {
        quint8 methodId = 0;
        quint8 accessMode = 0;
    };

    struct ObjectListElement
    {
        quint16 classId = 0;
        quint8 version = 0;
        DLMS::Obis logicalName;
        QVector<AttributeAccessItem> attributeAccessItems;
        QVector<MethodAccessItem> methodAccessItems;
    };
};
