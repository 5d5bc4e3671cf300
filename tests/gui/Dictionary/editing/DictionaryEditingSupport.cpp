/*
 * Builds dictionary records for the editing tests from a few values each. Every helper starts from
 * a default-constructed record and sets just the fields passed to it; a test sets anything else,
 * such as a register's unit, on the record returned. Logical names come as dotted text and are
 * converted through DLMS::Obis.
 */
#include "DictionaryEditingSupport.h"

namespace DictionaryEditingTest {

Dictionary::Object object(const QString& logicalName, quint16 classId, const QString& name)
{
    Dictionary::Object result;
    result.logicalName = DLMS::Obis(logicalName);
    result.classId = classId;
    result.name = name;
    return result;
}

Dictionary::Attribute attribute(int number, quint8 access, quint8 type, const QString& description)
{
    Dictionary::Attribute result;
    result.number = number;
    result.access = access;
    result.type = type;
    result.description = description;
    return result;
}

Dictionary::Method method(quint8 number, quint8 access, const QString& description)
{
    Dictionary::Method result;
    result.number = number;
    result.access = access;
    result.description = description;
    return result;
}

DLMS::CaptureObject capture(quint16 classId, const QString& logicalName, quint16 attributeIndex)
{
    DLMS::CaptureObject result;
    result.classId = classId;
    result.logicalName = DLMS::Obis(logicalName);
    result.attributeIndex = attributeIndex;
    return result;
}

} // namespace DictionaryEditingTest
