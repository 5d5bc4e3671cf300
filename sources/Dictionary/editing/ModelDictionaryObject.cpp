/*
 * Shows the objects of a collection as a two-level tree, with interface classes on top and their
 * objects beneath. The constructor copies the records out of the helper's collection into
 * m_classes, and the editing methods work on those copies. An index carries its level in its
 * internal id: 0 for a class row, class row plus one for an object row. Methods that take an index
 * rely on that coding, mostly through classRowOf. collection() finally gathers the edited records
 * into a new collection.
 */
#include "ModelDictionaryObject.h"

#include "DictionaryCollection.h"
#include "DictionaryHelper.h"

#include <QCoreApplication>
#include <QMap>

namespace Dictionary {

namespace {
const char* const objectTreeContext = "Dictionary::ModelDictionaryObject";
const char* const objectTreeColumnTitles[] = {
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryObject", "Name"),
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryObject", "Description"),
};
constexpr int objectTreeColumns = 2;
} // namespace

ModelDictionaryObject::ModelDictionaryObject(DictionaryHelper* helper, QObject* parent)
    : QAbstractItemModel(parent)
    , m_helper(helper)
{
    // Without a helper, a collection or objects the tree simply starts empty, and classes can
    // still be added.
    const DictionaryCollection* source = helper ? helper->collection() : nullptr;
    if (!source || source->objects().isEmpty())
        return;
    // Filed in front of the objects of the same class: rows come in descending
    // logical-name order within a class.
    QMap<quint16, QList<Object>> byClass;
    for (const Object& object : source->objects())
        byClass[object.classId].prepend(object);
    // The map iterates in key order, so the class rows start out in ascending class id. Classes
    // added later go to the end instead.
    for (auto it = byClass.cbegin(); it != byClass.cend(); ++it)
        m_classes.append(ClassItem{it.key(), it.value()});
}

ModelDictionaryObject::~ModelDictionaryObject() = default;

int ModelDictionaryObject::classRowOf(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this)
        return -1;
    const quintptr id = index.internalId();
    // An object under the third class row (row 2) carries id 3, which gives back 3 - 1 = 2. A
    // class row carries 0 and is located by its own row number.
    const int classRow = id == 0 ? index.row() : static_cast<int>(id - 1);
    if (classRow < 0 || classRow >= m_classes.size())
        return -1;
    // For an object row the class alone is not enough: its row must also lie within that class, so
    // callers may use it on the object list unchecked.
    if (id != 0 && index.row() >= m_classes.at(classRow).objects.size())
        return -1;
    return classRow;
}

bool ModelDictionaryObject::isObjectRow(const QModelIndex& index) const
{
    return classRowOf(index) >= 0 && index.internalId() != 0;
}

QModelIndex ModelDictionaryObject::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= objectTreeColumns)
        return QModelIndex();
    if (!parent.isValid()) {
        if (row >= m_classes.size())
            return QModelIndex();
        return createIndex(row, column, quintptr(0));
    }
    // Object rows have no children.
    if (parent.internalId() != 0 || classRowOf(parent) < 0)
        return QModelIndex();
    // The parent is known to be a class row here, so its row number is the position in m_classes.
    if (row >= m_classes.at(parent.row()).objects.size())
        return QModelIndex();
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex ModelDictionaryObject::parent(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() == 0)
        return QModelIndex();
    // The id is tested against 0 above, so the subtraction cannot wrap.
    const int classRow = static_cast<int>(index.internalId() - 1);
    if (classRow >= m_classes.size())
        return QModelIndex();
    // The parent is given in column 0, the column under which Qt views look for children.
    return createIndex(classRow, 0, quintptr(0));
}

int ModelDictionaryObject::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_classes.size();
    if (parent.internalId() != 0 || classRowOf(parent) < 0)
        return 0;
    return m_classes.at(parent.row()).objects.size();
}

int ModelDictionaryObject::columnCount(const QModelIndex&) const
{
    return objectTreeColumns;
}

QVariant ModelDictionaryObject::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || index.column() < 0 || index.column() >= objectTreeColumns)
        return QVariant();
    const int classRow = classRowOf(index);
    if (classRow < 0)
        return QVariant();
    const ClassItem& item = m_classes.at(classRow);
    if (index.internalId() == 0) {
        // Class names and descriptions come from the helper on each call, so without one the class
        // rows stay blank while object rows still show their own data.
        if (!m_helper)
            return QVariant();
        return index.column() == 0 ? m_helper->className(item.classId)
                                   : m_helper->classDescription(item.classId);
    }
    const Object& object = item.objects.at(index.row());
    return index.column() == 0 ? object.logicalName.toString() : object.name;
}

QVariant ModelDictionaryObject::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= objectTreeColumns)
        return QVariant();
    return QCoreApplication::translate(objectTreeContext, objectTreeColumnTitles[section]);
}

bool ModelDictionaryObject::removeRows(int row, int count, const QModelIndex& parent)
{
    if (row < 0 || count <= 0)
        return false;
    if (!parent.isValid()) {
        // The same bound as below for objects: with 4 classes, row 2 and count 2 pass, row 3 and
        // count 2 are refused because 3 > 4 - 2. Removing a class takes its objects with it.
        if (row > m_classes.size() - count)
            return false;
        beginRemoveRows(QModelIndex(), row, row + count - 1);
        m_classes.erase(m_classes.begin() + row, m_classes.begin() + row + count);
        endRemoveRows();
        return true;
    }
    if (parent.internalId() != 0 || classRowOf(parent) < 0)
        return false;
    QList<Object>& objects = m_classes[parent.row()].objects;
    if (row > objects.size() - count)
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    objects.erase(objects.begin() + row, objects.begin() + row + count);
    endRemoveRows();
    return true;
}

// Accepts a class row or an object row and returns the class entry for both. The pointer leads
// into m_classes, so it must not be kept across an insertion or removal of classes.
ModelDictionaryObject::ClassItem* ModelDictionaryObject::isObject(const QModelIndex& index)
{
    const int classRow = classRowOf(index);
    return classRow < 0 ? nullptr : &m_classes[classRow];
}

// Writing through the returned pointer sends no signal to the views; updateObject is the way that
// emits dataChanged.
Object* ModelDictionaryObject::object(const QModelIndex& index)
{
    if (!isObjectRow(index))
        return nullptr;
    return &m_classes[static_cast<int>(index.internalId() - 1)].objects[index.row()];
}

bool ModelDictionaryObject::addClass(quint16 classId)
{
    // Each class id may stand in the tree once, because updateObject searches just the first class
    // with a matching id.
    for (const ClassItem& item : qAsConst(m_classes)) {
        if (item.classId == classId)
            return false;
    }
    const int row = m_classes.size();
    beginInsertRows(QModelIndex(), row, row);
    m_classes.append(ClassItem{classId, {}});
    endInsertRows();
    return true;
}

bool ModelDictionaryObject::addObject(const QModelIndex& index, const Object& object)
{
    const int classRow = classRowOf(index);
    if (classRow < 0)
        return false;
    ClassItem& item = m_classes[classRow];
    Object copy = object;
    // The class id follows the place in the tree, whatever the caller's record says, so grouping
    // and record agree.
    copy.classId = item.classId;
    const int row = item.objects.size();
    // The index passed in may name an object row, so the parent for the insertion is built afresh
    // from the class row.
    beginInsertRows(createIndex(classRow, 0, quintptr(0)), row, row);
    item.objects.append(copy);
    endInsertRows();
    return true;
}

bool ModelDictionaryObject::updateObject(const Object& object)
{
    for (int classRow = 0; classRow < m_classes.size(); ++classRow) {
        ClassItem& item = m_classes[classRow];
        if (item.classId != object.classId)
            continue;
        for (int row = 0; row < item.objects.size(); ++row) {
            // Class id and logical name together identify the record, so this method replaces the
            // other fields and cannot rename an object or move it to another class.
            if (item.objects.at(row).logicalName == object.logicalName) {
                item.objects[row] = object;
                emit dataChanged(createIndex(row, 0, quintptr(classRow + 1)),
                                 createIndex(row, objectTreeColumns - 1, quintptr(classRow + 1)),
                                 QVector<int>());
                return true;
            }
        }
        // addClass refuses a repeated id, so no later class needs searching.
        return false;
    }
    return false;
}

QSharedPointer<DictionaryCollection> ModelDictionaryObject::collection() const
{
    QSharedPointer<DictionaryCollection> result(new DictionaryCollection);
    // Classes without objects leave no trace in the result, since objects alone are inserted.
    for (const ClassItem& item : m_classes) {
        for (const Object& object : item.objects)
            result->insertObject(object);
    }
    return result;
}

} // namespace Dictionary
