/*
 * Builds collections and answers queries on their objects. Each ordinary constructor draws a fresh
 * id from one counter, while the objects sit in a map keyed by logical name, which makes lookups
 * by name direct and lookups by class a scan. The setters defined here also raise the modified
 * flag; changes to the objects do not.
 */
#include "DictionaryCollection.h"

namespace Dictionary {

// Counts 0, 1, 2 and so on within one run of the program, so an id means nothing to the next run.
int DictionaryCollection::takeId()
{
    static int next = 0;
    return next++;
}

DictionaryCollection::DictionaryCollection()
    : m_id(takeId())
{
}

DictionaryCollection::DictionaryCollection(const QMap<DLMS::Obis, Object>& objects,
                                           const QString& name, const QString& developer,
                                           const QString& product, const QString& version,
                                           const QString& path, quint8 access)
    : m_id(takeId())
    , m_name(name)
    , m_developer(developer)
    , m_product(product)
    , m_version(version)
    , m_path(path)
    , m_access(access)
    , m_objects(objects)
{
}

// Elements that repeat a logical name collapse into one object, the last in the list, so the map
// can be smaller than the list.
DictionaryCollection::DictionaryCollection(
    const QList<DlmsAssociationLNTypes::ObjectListElement>& objectList, const QString& name,
    const QString& developer, const QString& product, const QString& version,
    const QString& path, quint8 access)
    : m_id(takeId())
    , m_name(name)
    , m_developer(developer)
    , m_product(product)
    , m_version(version)
    , m_path(path)
    , m_access(access)
{
    for (const auto& element : objectList)
        m_objects.insert(element.logicalName, Object(element));
}

// The flag goes up even when the new value equals the old one, and nothing in this class lowers it
// again.
void DictionaryCollection::setName(const QString& name)
{
    m_name = name;
    m_modified = true;
}

void DictionaryCollection::setDeveloper(const QString& developer)
{
    m_developer = developer;
    m_modified = true;
}

void DictionaryCollection::setProduct(const QString& product)
{
    m_product = product;
    m_modified = true;
}

void DictionaryCollection::setVersion(const QString& version)
{
    m_version = version;
    m_modified = true;
}

void DictionaryCollection::setAccess(quint8 access)
{
    m_access = access;
    m_modified = true;
}

bool DictionaryCollection::containsClass(quint16 classId) const
{
    for (const auto& object : m_objects) {
        if (object.classId == classId)
            return true;
    }
    return false;
}

bool DictionaryCollection::containsObject(const DLMS::Obis& logicalName) const
{
    return m_objects.contains(logicalName);
}

// Null when there is no such object. The non-const find() detaches a map still shared with a copy
// of the collection, so edits through the pointer stay in this one. The pointer leads into
// m_objects and must not outlive the entry.
Object* DictionaryCollection::object(const DLMS::Obis& logicalName)
{
    const auto it = m_objects.find(logicalName);
    return it == m_objects.end() ? nullptr : &it.value();
}

const Object* DictionaryCollection::object(const DLMS::Obis& logicalName) const
{
    const auto it = m_objects.constFind(logicalName);
    return it == m_objects.constEnd() ? nullptr : &it.value();
}

// Replaces an object already stored under the same logical name.
void DictionaryCollection::insertObject(const Object& object)
{
    m_objects.insert(object.logicalName, object);
}

// Returns copies in logical name order; editing them leaves the collection as it was.
QVector<Object> DictionaryCollection::objectsOfClass(quint16 classId) const
{
    QVector<Object> result;
    for (const auto& object : m_objects) {
        if (object.classId == classId)
            result.append(object);
    }
    return result;
}

// Falls back to the code's own text both when the object is missing and when it has no name,
// whereas objectDescription() gives an empty string.
QString DictionaryCollection::objectName(const DLMS::Obis& logicalName) const
{
    const Object* found = object(logicalName);
    if (found && !found->name.isEmpty())
        return found->name;
    return logicalName.toString();
}

QString DictionaryCollection::objectDescription(const DLMS::Obis& logicalName) const
{
    const Object* found = object(logicalName);
    return found ? found->description : QString();
}

} // namespace Dictionary
