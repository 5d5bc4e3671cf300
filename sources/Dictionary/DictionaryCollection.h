/*
 * Declares the value type that passes between the file converter, the list kept by
 * DictionaryControl and its callers. The descriptive fields choose a dictionary for a meter, the
 * path ties it to the file it is saved in, and the object map carries its content.
 */
#pragma once

#include "DictionaryObject.h"
#include "DlmsAssociationLNTypes.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>

namespace Dictionary {

// One dictionary: the objects of one kind of meter seen through one client, and
// the patterns that say which meters it fits. Copies share the id, which is the
// collection's identity; equality compares ids only.
class DictionaryCollection
{
public:
    DictionaryCollection();
    DictionaryCollection(const QMap<DLMS::Obis, Object>& objects, const QString& name,
                         const QString& developer, const QString& product,
                         const QString& version, const QString& path, quint8 access);
    DictionaryCollection(const QList<DlmsAssociationLNTypes::ObjectListElement>& objectList,
                         const QString& name, const QString& developer,
                         const QString& product, const QString& version,
                         const QString& path, quint8 access);
    // The copied id lets DictionaryControl::addCollection() recognise an edited copy and put it in
    // the place of the stored one instead of appending it.
    DictionaryCollection(const DictionaryCollection& other) = default;
    DictionaryCollection& operator=(const DictionaryCollection& other) = default;

    int id() const { return m_id; }
    bool isModified() const { return m_modified; }
    QString name() const { return m_name; }
    QString developer() const { return m_developer; }
    QString product() const { return m_product; }
    QString version() const { return m_version; }
    QString path() const { return m_path; }
    quint8 access() const { return m_access; }
    // Gives direct write access: the modified flag is not raised, and the caller must keep each
    // key equal to its object's logicalName, since lookups go by the key.
    QMap<DLMS::Obis, Object>& objects() { return m_objects; }
    const QMap<DLMS::Obis, Object>& objects() const { return m_objects; }

    void setName(const QString& name);
    void setDeveloper(const QString& developer);
    void setProduct(const QString& product);
    void setVersion(const QString& version);
    void setAccess(quint8 access);
    void setPath(const QString& path) { m_path = path; }
    // The counter behind takeId() is not moved, so keeping the id unique is up to the caller.
    void setId(int id) { m_id = id; }

    bool containsClass(quint16 classId) const;
    bool containsObject(const DLMS::Obis& logicalName) const;
    Object* object(const DLMS::Obis& logicalName);
    const Object* object(const DLMS::Obis& logicalName) const;
    void insertObject(const Object& object);
    QVector<Object> objectsOfClass(quint16 classId) const;
    QString objectName(const DLMS::Obis& logicalName) const;
    QString objectDescription(const DLMS::Obis& logicalName) const;

    // Two collections built separately from identical content are therefore unequal.
    bool operator==(const DictionaryCollection& other) const { return m_id == other.m_id; }
    bool operator!=(const DictionaryCollection& other) const { return m_id != other.m_id; }

private:
    static int takeId();

    int m_id;
    bool m_modified = false;
    QString m_name;
    // This, the product and the version are regular expressions in findCollection(), matched
    // anywhere in the meter's text: "10" fits "2.10", and an empty pattern fits everything.
    QString m_developer;
    QString m_product;
    QString m_version;
    // Empty while the collection belongs to no file: addCollection() then derives one from the
    // developer, and saveAll() passes it over.
    QString m_path;
    // Compared with the client address for exact equality, not as a pattern.
    quint8 m_access = 0;
    QMap<DLMS::Obis, Object> m_objects;
};

} // namespace Dictionary
