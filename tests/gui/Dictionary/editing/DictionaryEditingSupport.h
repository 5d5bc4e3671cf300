/*
 * Declares builders of dictionary records whose trailing arguments have defaults, so that a test
 * spells out just the values it depends on; capture has no defaults and needs all three.
 */
#pragma once

#include "DictionaryObject.h"

#include <QString>

// Small records for the dictionary editing tests.
namespace DictionaryEditingTest {

Dictionary::Object object(const QString& logicalName, quint16 classId, const QString& name = QString());
Dictionary::Attribute attribute(int number, quint8 access = 1, quint8 type = 255,
                                const QString& description = QString());
Dictionary::Method method(quint8 number, quint8 access = 1, const QString& description = QString());
DLMS::CaptureObject capture(quint16 classId, const QString& logicalName, quint16 attributeIndex);

} // namespace DictionaryEditingTest
