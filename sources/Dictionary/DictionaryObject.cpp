/*
 * Builds dictionary objects, decodes their access codes and compares them by value. An object
 * comes either from ready field values or from an element of the meter's association list, which
 * fills in only identity and access. The access checks find an entry by its map key and leave the
 * meaning of the code to the three decoding functions. Equality covers every field of the structs,
 * so a new field has to be added to the operators too, or changes to it go unnoticed.
 */
#include "DictionaryObject.h"

namespace Dictionary {

// The codes are listed one by one because a higher code does not include a lower one: 2 is above 1
// yet gives no read access. Code 0 and codes above 6 are neither readable nor writable.
bool attributeReadable(quint8 access)
{
    // read-only, read-write, authenticated read, authenticated read-write
    return access == 1 || access == 3 || access == 4 || access == 6;
}

bool attributeWritable(quint8 access)
{
    // write-only, read-write, authenticated write, authenticated read-write
    return access == 2 || access == 3 || access == 5 || access == 6;
}

// Any code but 0 allows execution, including the authenticated mode.
bool methodExecutable(quint8 access)
{
    return access >= 1;
}

bool operator==(const Attribute& left, const Attribute& right)
{
    return left.number == right.number && left.access == right.access
        && left.accessSelectors == right.accessSelectors && left.type == right.type
        && left.description == right.description && left.enumeration == right.enumeration
        && left.bitMask == right.bitMask;
}

bool operator!=(const Attribute& left, const Attribute& right)
{
    return !(left == right);
}

bool operator==(const Method& left, const Method& right)
{
    return left.number == right.number && left.access == right.access
        && left.description == right.description;
}

bool operator!=(const Method& left, const Method& right)
{
    return !(left == right);
}

// Capture objects and the monitored fields are not parameters; they start empty or zero and are
// set afterwards.
Object::Object(const DLMS::Obis& logicalName, quint16 classId, int version,
               const QMap<quint16, Attribute>& attributes, const QMap<quint16, Method>& methods,
               const QString& name, const QString& description, int unit, int scalar)
    : logicalName(logicalName)
    , classId(classId)
    , version(version)
    , name(name)
    , description(description)
    , attributes(attributes)
    , methods(methods)
    , unit(unit)
    , scalar(scalar)
{
}

// Name, description, unit and scaler keep their defaults, and each attribute keeps type 255, since
// only access data is copied here.
Object::Object(const DlmsAssociationLNTypes::ObjectListElement& element)
    : logicalName(element.logicalName)
    , classId(element.classId)
    , version(element.version)
{
    for (const auto& item : element.attributeAccessItems) {
        Attribute attribute;
        attribute.number = item.attributeId;
        attribute.access = item.accessMode;
        attribute.accessSelectors = item.accessSelectors;
        // If the list repeats an id, the later item replaces the earlier one.
        attributes.insert(item.attributeId, attribute);
    }
    for (const auto& item : element.methodAccessItems) {
        Method method;
        method.number = item.methodId;
        method.access = item.accessMode;
        methods.insert(item.methodId, method);
    }
}

bool Object::hasAttributeAccess(quint8 attribute, quint8 level) const
{
    const auto it = attributes.constFind(attribute);
    // Levels above 3 are refused, as they hold bits with no meaning here.
    if (it == attributes.constEnd() || level > (ReadAccess | WriteAccess))
        return false;
    // Each requested bit must pass its own test. Code 4 with level 3 passes the read test but
    // fails the write test, so the answer is false; code 6 passes both. Level 0 skips both tests.
    if ((level & ReadAccess) && !attributeReadable(it->access))
        return false;
    if ((level & WriteAccess) && !attributeWritable(it->access))
        return false;
    return true;
}

bool Object::hasMethodAccess(quint8 method, quint8 level) const
{
    const auto it = methods.constFind(method);
    if (it == methods.constEnd())
        return false;
    return level == 0 || methodExecutable(it->access);
}

bool operator==(const Object& left, const Object& right)
{
    // Capture objects are compared in order, so the same ones in another sequence make the objects
    // unequal.
    return left.logicalName == right.logicalName && left.classId == right.classId
        && left.version == right.version && left.name == right.name
        && left.description == right.description && left.attributes == right.attributes
        && left.methods == right.methods && left.unit == right.unit
        && left.scalar == right.scalar && left.captureObjects == right.captureObjects
        && left.monitoredClassId == right.monitoredClassId
        && left.monitoredLogicalName == right.monitoredLogicalName
        && left.monitoredAttribute == right.monitoredAttribute;
}

bool operator!=(const Object& left, const Object& right)
{
    return !(left == right);
}

} // namespace Dictionary
