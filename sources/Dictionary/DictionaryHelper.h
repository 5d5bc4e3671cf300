#pragma once

#include "DictionaryCollection.h"
#include "Variant.h"

#include <QString>
#include <QVector>
#include <functional>
#include <initializer_list>

namespace Dictionary {

class DictionaryClasses;
class DictionaryControl;
class DictionaryDlmsTypes;
class DictionaryUnit;

// Answers the rest of the program from the built-in tables and the collection
// installed for the connected meter. Owns nothing.
class DictionaryHelper
{
public:
    DictionaryHelper(DictionaryUnit* units, DictionaryDlmsTypes* types,
                     DictionaryClasses* classes, DictionaryCollection* collection = nullptr);

    void setCollection(DictionaryCollection* collection) { m_collection = collection; }
    DictionaryCollection* collection() const { return m_collection; }
    DictionaryUnit* unitDictionary() const { return m_units; }
    DictionaryDlmsTypes* typeDictionary() const { return m_types; }
    DictionaryClasses* classDictionary() const { return m_classes; }

    // Pointers point into the installed collection and go stale when its
    // objects are replaced.
    Object* findObject(const DLMS::Obis& logicalName) const;
    // A negative pattern entry matches any group; class id 0 accepts every class.
    Object* findObject(std::initializer_list<short> pattern, quint16 classId) const;
    Object* findObject(const QVector<qint16>& pattern, quint16 classId) const;
    QVector<Object> findObjects(std::initializer_list<short> pattern, quint16 classId) const;
    QVector<Object> findObjects(const QVector<qint16>& pattern, quint16 classId) const;
    QVector<Object> findObjects(const DLMS::Obis& logicalName) const;
    Object* firstObjectOfClass(const quint16& classId) const;
    QVector<Object> objectsOfClass(const quint16& classId) const;
    void updateObject(const Object& object);
    // Applies the change to the object in the installed collection and in
    // that collection as the control holds it now, and saves its file: what
    // was edited and saved there since the meter was identified stays, and a
    // collection or object deleted since does not come back. False only when
    // the file could not be written.
    bool changeStoredObject(DictionaryControl* control, const DLMS::Obis& logicalName,
                            const std::function<void(Object&)>& change);

    QString className(quint16 classId) const;
    QString classDescription(quint16 classId) const;
    QString typeName(quint8 type) const;
    QString typeDescription(quint8 type) const;
    QString translateUnit(int unit) const;
    QString descriptionUnit(int unit) const;

    QString objectName(const DLMS::Obis& logicalName) const;
    QString objectDescription(const DLMS::Obis& logicalName) const;
    QString attributeText(const DLMS::Obis& logicalName, quint8 attribute) const;
    QString methodText(const DLMS::Obis& logicalName, quint8 method) const;

    // A 64-bit integer keeps every digit and a float shows its number (scaled
    // for a register's value), whatever the dictionary's type says.
    QString castValue(const DLMS::Obis& logicalName, quint8 attribute,
                      const DLMS::Variant& value) const;
    // The same for an object already looked up (null: not in the collection),
    // for callers that convert many values of one column.
    static QString castValue(const Object* object, quint8 attribute, const DLMS::Variant& value);
    double applyScalar(const DLMS::CaptureObject& captureObject, quint64 raw) const;
    // Signed and 64-bit counters keep their full value.
    double applyScalar(const DLMS::CaptureObject& captureObject, const DLMS::Variant& raw) const;
    quint32 removeScalar(const DLMS::CaptureObject& captureObject, double value) const;

private:
    Object* findFirst(const qint16* pattern, int count, quint16 classId) const;
    QVector<Object> findAll(const qint16* pattern, int count, quint16 classId) const;
    int scalerOf(const DLMS::CaptureObject& captureObject) const;

    DictionaryUnit* m_units;
    DictionaryDlmsTypes* m_types;
    DictionaryClasses* m_classes;
    DictionaryCollection* m_collection;
};

} // namespace Dictionary
