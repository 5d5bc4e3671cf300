#pragma once

#include "DlmsAssociationLNTypes.h"
#include "Obis.h"

#include <QMap>
#include <QString>
#include <QVector>

namespace Dictionary {

// Access modes as the meter reports them in its association object list. These
// are codes, not an ordered scale: every reader of access rights decodes them here.
bool attributeReadable(quint8 access);
bool attributeWritable(quint8 access);
bool methodExecutable(quint8 access);

// Levels asked of Object::hasAttributeAccess; 3 asks for both.
enum AccessLevel : quint8 {
    ReadAccess = 1,
    WriteAccess = 2,
    ExecuteAccess = 1,
};

struct Attribute
{
    int number = 0;
    quint8 access = 0;
    QVector<quint8> accessSelectors;
    // DLMS data tag of the value; 255 = not given.
    quint8 type = 255;
    QString description;
    QMap<quint8, QString> enumeration;
    QMap<quint8, QString> bitMask;
};

struct Method
{
    quint8 number = 0;
    quint8 access = 0;
    QString description;
};

bool operator==(const Attribute& left, const Attribute& right);
bool operator!=(const Attribute& left, const Attribute& right);
bool operator==(const Method& left, const Method& right);
bool operator!=(const Method& left, const Method& right);

// What a dictionary collection knows of one COSEM object.
struct Object
{
    Object() = default;
    Object(const DLMS::Obis& logicalName, quint16 classId, int version,
           const QMap<quint16, Attribute>& attributes, const QMap<quint16, Method>& methods,
           const QString& name = QString(), const QString& description = QString(),
           int unit = 0, int scalar = 0);
    explicit Object(const DlmsAssociationLNTypes::ObjectListElement& element);

    // Level 0 asks only whether the attribute is listed; 1 read, 2 write, 3 both.
    bool hasAttributeAccess(quint8 attribute, quint8 level) const;
    // Level 0 asks only whether the method is listed; any other level, execution.
    bool hasMethodAccess(quint8 method, quint8 level) const;

    DLMS::Obis logicalName;
    quint16 classId = 0;
    int version = 0;
    QString name;
    QString description;
    QMap<quint16, Attribute> attributes;
    QMap<quint16, Method> methods;
    int unit = 0;
    int scalar = 0;
    QVector<DLMS::CaptureObject> captureObjects;
    quint16 monitoredClassId = 0;
    DLMS::Obis monitoredLogicalName;
    quint16 monitoredAttribute = 0;
};

bool operator==(const Object& left, const Object& right);
bool operator!=(const Object& left, const Object& right);

} // namespace Dictionary
