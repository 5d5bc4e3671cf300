/*
 * Shows the object list of an association as a two-level tree, classes above and their objects
 * below, and the access rights of attributes and methods as two flat tables. The tree regroups its
 * data whenever the association object reports a new list, and element() leads from a tree index
 * to the object behind it. The two tables know nothing of the tree: setAttributes() and
 * setMethods() each copy a list into the table. All three are read-only, and their headers and
 * code names go through the shared helpers below, with the class name as translation context.
 */
#include "AssociationLNModels.h"

#include "DictionaryClasses.h"

#include <QCoreApplication>

namespace {

// The context has to equal the one in the QT_TRANSLATE_NOOP of the text; if no translation is
// found, Qt returns the text itself.
QString translatedIn(const char* context, const QString& text)
{
    return QCoreApplication::translate(context, text.toUtf8().constData());
}

// A code without a name shows as its number.
QString associationCodeName(const char* context, const QMap<uchar, QString>& names, uchar code)
{
    const auto it = names.constFind(code);
    if (it == names.constEnd())
        return QString::number(code);
    return translatedIn(context, *it);
}

QVariant associationHeader(const char* context, const QMap<int, QString>& headers, int section,
                           Qt::Orientation orientation, int role)
{
    // Vertical headers, other roles and sections without an entry get an empty QVariant.
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !headers.contains(section))
        return QVariant();
    return translatedIn(context, headers.value(section));
}

} // namespace

// Keyed by column, in the source language; headerData() translates on request. columnCount() and
// index() use a fixed 2, so a new column has to be added there and in data() too.
const QMap<int, QString> AssociationLNObjectsModel::HEADERS = {
    {0, QStringLiteral(QT_TRANSLATE_NOOP("AssociationLNObjectsModel", "Name"))},
    {1, QStringLiteral(QT_TRANSLATE_NOOP("AssociationLNObjectsModel", "Version"))},
};

const QMap<int, QString> AssociationLNAttribute::HEADERS = {
    {0, QStringLiteral(QT_TRANSLATE_NOOP("AssociationLNAttribute", "Number"))},
    {1, QStringLiteral(QT_TRANSLATE_NOOP("AssociationLNAttribute", "Access right"))},
    {2, QStringLiteral(QT_TRANSLATE_NOOP("AssociationLNAttribute", "Selective access types"))},
};

// Access modes of attributes. Methods have their own table, because the same number means
// something else there: 1 is "Read only" here and "Have access" for a method.
const QMap<uchar, QString> AssociationLNAttribute::ACCESS_RIGHT_NAMES = {
    {0, QStringLiteral(QT_TRANSLATE_NOOP("AssociationLNAttribute", "No access"))},
    {1, QStringLiteral(QT_TRANSLATE_NOOP("AssociationLNAttribute", "Read only"))},
    {2, QStringLiteral(QT_TRANSLATE_NOOP("AssociationLNAttribute", "Write only"))},
    {3, QStringLiteral(QT_TRANSLATE_NOOP("AssociationLNAttribute", "Read and write"))},
    {4, QStringLiteral(QT_TRANSLATE_NOOP("AssociationLNAttribute", "Authenticated read"))},
    {5, QStringLiteral(QT_TRANSLATE_NOOP("AssociationLNAttribute", "Authenticated write"))},
    {6, QStringLiteral(QT_TRANSLATE_NOOP("AssociationLNAttribute", "Authenticated read and write"))},
};

// Has no entry for 0 or for numbers above 2; such selectors appear as plain numbers.
const QMap<uchar, QString> AssociationLNAttribute::SELECTIVE_ACCESS_NAMES = {
    {1, QStringLiteral(QT_TRANSLATE_NOOP("AssociationLNAttribute", "range"))},
    {2, QStringLiteral(QT_TRANSLATE_NOOP("AssociationLNAttribute", "entry"))},
};

const QMap<int, QString> AssociationLNMethod::HEADERS = {
    {0, QStringLiteral(QT_TRANSLATE_NOOP("AssociationLNMethod", "Number"))},
    {1, QStringLiteral(QT_TRANSLATE_NOOP("AssociationLNMethod", "Access right"))},
};

const QMap<uchar, QString> AssociationLNMethod::ACCESS_RIGHT_NAMES = {
    {0, QStringLiteral(QT_TRANSLATE_NOOP("AssociationLNMethod", "No access"))},
    {1, QStringLiteral(QT_TRANSLATE_NOOP("AssociationLNMethod", "Have access"))},
    {2, QStringLiteral(QT_TRANSLATE_NOOP("AssociationLNMethod", "Authenticated access"))},
    {3, QStringLiteral(QT_TRANSLATE_NOOP("AssociationLNMethod", "Secret access"))},
};

AssociationLNObjectsModel::AssociationLNObjectsModel(DlmsAssociationLN* object, QObject* parent)
    : QAbstractItemModel(parent)
    , m_object(object)
{
    // Nothing is read here, so the tree stays empty until the first updateObjectList signal, even
    // if the object already holds a list.
    if (object)
        connect(object, &DlmsAssociationLN::updateObjectList, this, &AssociationLNObjectsModel::rebuild);
}

void AssociationLNObjectsModel::rebuild()
{
    // Without an object the present rows are left as they are; clear() is the way to empty them.
    if (!m_object)
        return;
    beginResetModel();
    m_classes.clear();
    for (const DlmsAssociationLN::ObjectListElement& element : m_object->objectList())
        m_classes[element.classId].append(element);
    endResetModel();
}

void AssociationLNObjectsModel::clear()
{
    beginResetModel();
    m_classes.clear();
    endResetModel();
}

// Finds the objects of a class by its position in m_classes, or null if there is no such row. The
// pointer leads into m_classes and must not be kept across rebuild() or clear().
const QVector<DlmsAssociationLN::ObjectListElement>* AssociationLNObjectsModel::classObjects(int classRow) const
{
    if (classRow < 0 || classRow >= m_classes.size())
        return nullptr;
    return &(m_classes.constBegin() + classRow).value();
}

QModelIndex AssociationLNObjectsModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= 2)
        return QModelIndex();
    if (parent.isValid()) {
        // A non-zero id marks an object row, and objects have no children, so the tree ends at the
        // second level.
        if (parent.internalId() != 0)
            return QModelIndex();
        const auto* objects = classObjects(parent.row());
        if (!objects || row >= objects->size())
            return QModelIndex();
        // The internal id of an object is its class row plus one, with 0 kept for the class rows
        // themselves. The fourth object under class row 2 has row 3 and id 3; without the plus
        // one, objects of class row 0 would look like classes.
        return createIndex(row, column, quintptr(parent.row() + 1));
    }
    if (row >= m_classes.size())
        return QModelIndex();
    return createIndex(row, column, quintptr(0));
}

QModelIndex AssociationLNObjectsModel::parent(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() == 0)
        return QModelIndex();
    // Undoes the step of index(): id 3 leads back to class row 2. The parent is given in column 0,
    // where Qt models by convention attach children.
    return createIndex(int(index.internalId() - 1), 0, quintptr(0));
}

int AssociationLNObjectsModel::rowCount(const QModelIndex& parent) const
{
    // The invalid index is the root and counts classes; a class row counts its objects, and an
    // object row has none.
    if (!parent.isValid())
        return m_classes.size();
    if (parent.internalId() != 0)
        return 0;
    const auto* objects = classObjects(parent.row());
    return objects ? objects->size() : 0;
}

int AssociationLNObjectsModel::columnCount(const QModelIndex&) const
{
    return 2;
}

// Returns null for class rows, for indexes of other models and for rows that no longer exist. The
// pointer is into m_classes, so it is valid only until the next rebuild() or clear().
const DlmsAssociationLN::ObjectListElement* AssociationLNObjectsModel::element(const QModelIndex& index) const
{
    // The model is compared because the internal id has this meaning only for indexes made here.
    if (!index.isValid() || index.model() != this || index.internalId() == 0)
        return nullptr;
    const auto* objects = classObjects(int(index.internalId() - 1));
    if (!objects || index.row() >= objects->size())
        return nullptr;
    return &objects->at(index.row());
}

QVariant AssociationLNObjectsModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return QVariant();
    if (index.internalId() == 0) {
        // A class row has text only in the first column; its version cell stays empty.
        if (index.column() != 0 || index.row() >= m_classes.size())
            return QVariant();
        // The row is the position in m_classes, as in classObjects(), so names and children belong
        // to the same class.
        const quint16 classId = (m_classes.constBegin() + index.row()).key();
        // The built-in class table; it names unknown ids "Class %0" itself.
        static const Dictionary::DictionaryClasses classes;
        return classes.itemName(classId);
    }
    const DlmsAssociationLN::ObjectListElement* object = element(index);
    if (!object)
        return QVariant();
    if (index.column() == 0)
        return object->logicalName.toString();
    return int(object->version);
}

QVariant AssociationLNObjectsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return associationHeader("AssociationLNObjectsModel", HEADERS, section, orientation, role);
}

AssociationLNAttribute::AssociationLNAttribute(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void AssociationLNAttribute::setAttributes(const QVector<DlmsAssociationLN::AttributeAccessItem>* attributes)
{
    beginResetModel();
    // Emptied first, so a null pointer, such as element() gives for a class row, leads to an empty
    // table and not to the rows of the previous object. The list is copied, so a later rebuild()
    // of the tree does not affect this table.
    m_items.clear();
    if (attributes)
        m_items = *attributes;
    endResetModel();
}

int AssociationLNAttribute::rowCount(const QModelIndex& parent) const
{
    // A table has no children: any valid parent gives zero rows, and columnCount() follows the
    // same rule.
    return parent.isValid() ? 0 : m_items.size();
}

int AssociationLNAttribute::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant AssociationLNAttribute::data(const QModelIndex& index, int role) const
{
    // Valid indexes are checked against the current size too, as the list may have become shorter
    // since they were made.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_items.size())
        return QVariant();
    const DlmsAssociationLN::AttributeAccessItem& item = m_items.at(index.row());
    switch (index.column()) {
    case 0:
        return int(item.attributeId);
    case 1:
        return associationCodeName("AssociationLNAttribute", ACCESS_RIGHT_NAMES, item.accessMode);
    case 2: {
        QStringList names;
        // Selectors are joined in the order they are stored: 1, 2 and 5 give "range, entry, 5", as
        // 5 has no name. An attribute without selectors gives an empty text.
        for (quint8 selector : item.accessSelectors)
            names << associationCodeName("AssociationLNAttribute", SELECTIVE_ACCESS_NAMES, selector);
        return names.join(QStringLiteral(", "));
    }
    default:
        return QVariant();
    }
}

QVariant AssociationLNAttribute::headerData(int section, Qt::Orientation orientation, int role) const
{
    return associationHeader("AssociationLNAttribute", HEADERS, section, orientation, role);
}

AssociationLNMethod::AssociationLNMethod(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// Works like setAttributes(): the list is copied, and null empties the table.
void AssociationLNMethod::setMethods(const QVector<DlmsAssociationLN::MethodAccessItem>* methods)
{
    beginResetModel();
    m_items.clear();
    if (methods)
        m_items = *methods;
    endResetModel();
}

int AssociationLNMethod::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_items.size();
}

int AssociationLNMethod::columnCount(const QModelIndex& parent) const
{
    // Methods have no selective access, so there are only the number and the access right.
    return parent.isValid() ? 0 : 2;
}

QVariant AssociationLNMethod::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_items.size())
        return QVariant();
    const DlmsAssociationLN::MethodAccessItem& item = m_items.at(index.row());
    switch (index.column()) {
    case 0:
        return int(item.methodId);
    case 1:
        // Uses the method table of names: mode 3 is "Secret access" here, while for an attribute
        // it is "Read and write".
        return associationCodeName("AssociationLNMethod", ACCESS_RIGHT_NAMES, item.accessMode);
    default:
        return QVariant();
    }
}

QVariant AssociationLNMethod::headerData(int section, Qt::Orientation orientation, int role) const
{
    return associationHeader("AssociationLNMethod", HEADERS, section, orientation, role);
}
