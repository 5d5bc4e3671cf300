/*
 * Shows an object's attributes as a read-only table and lets the caller add, replace and remove
 * whole records. The model works on its own copy: it is filled from a map by the constructor or
 * setAttributes(), and attributes() builds a new map to hand back. Nothing reaches the source map
 * by itself. Access levels and types are turned into text only when a cell is drawn.
 */
#include "ModelDictionaryAttributes.h"

#include "DictionaryAccessNames.h"
#include "DictionaryHelper.h"

#include <QCoreApplication>

namespace Dictionary {

namespace {
// Must equal the context in the QT_TRANSLATE_NOOP entries below, because a translation is looked
// up by context and source text together.
const char* const attributeTableContext = "Dictionary::ModelDictionaryAttributes";
const char* const attributeTableColumnTitles[] = {
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryAttributes", "№"),
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryAttributes", "Access right"),
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryAttributes", "Data type"),
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryAttributes", "Description"),
};
// Bounds the index into the titles, so it has to change together with that array and the cases in
// data().
constexpr int attributeTableColumns = 4;

// The shared access-right names, as this table translates them.
const char* const attributeTableAccessNames[] = {
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryAttributes", "No access"),
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryAttributes", "Read only"),
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryAttributes", "Write only"),
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryAttributes", "Read and write"),
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryAttributes", "Authenticated read"),
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryAttributes", "Authenticated write"),
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryAttributes", "Authenticated read and write"),
};
} // namespace

// The attributes are copied in ascending key order and the map is not kept. The helper is kept but
// not owned, so it must outlive the model; it may be null.
ModelDictionaryAttributes::ModelDictionaryAttributes(const QMap<quint16, Attribute>* attributes,
                                                     DictionaryHelper* helper, QObject* parent)
    : QAbstractTableModel(parent)
    , m_helper(helper)
{
    // The list is there for its translation entries, and this mention keeps the compiler from
    // warning that it is unused.
    Q_UNUSED(attributeTableAccessNames);
    if (attributes)
        m_attributes = attributes->values();
}

ModelDictionaryAttributes::~ModelDictionaryAttributes() = default;

int ModelDictionaryAttributes::rowCount(const QModelIndex&) const
{
    return m_attributes.size();
}

int ModelDictionaryAttributes::columnCount(const QModelIndex&) const
{
    return attributeTableColumns;
}

bool ModelDictionaryAttributes::isRow(const QModelIndex& index) const
{
    return index.isValid() && index.row() < m_attributes.size() && index.column() < attributeTableColumns;
}

QVariant ModelDictionaryAttributes::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !isRow(index))
        return QVariant();
    const Attribute& attribute = m_attributes.at(index.row());
    switch (index.column()) {
    case 0:
        return attribute.number;
    case 1: {
        const char* name = attributeAccessRightSource(attribute.access);
        // A level without a name is shown as its number.
        return name ? QCoreApplication::translate(attributeTableContext, name)
                    : QString::number(attribute.access);
    }
    case 2:
        // Without a helper the type appears as its plain number.
        return m_helper ? m_helper->typeName(attribute.type) : QString::number(attribute.type);
    case 3:
        return attribute.description;
    default:
        return QVariant();
    }
}

QVariant ModelDictionaryAttributes::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= attributeTableColumns)
        return QVariant();
    return QCoreApplication::translate(attributeTableContext, attributeTableColumnTitles[section]);
}

bool ModelDictionaryAttributes::removeRows(int row, int count, const QModelIndex&)
{
    // With 5 rows, row 4 and count 2 are refused because 4 is greater than 3; the subtraction also
    // cannot overflow for a positive count.
    if (row < 0 || count <= 0 || row > m_attributes.size() - count)
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_attributes.erase(m_attributes.begin() + row, m_attributes.begin() + row + count);
    endRemoveRows();
    return true;
}

// A null map empties the table.
bool ModelDictionaryAttributes::setAttributes(const QMap<quint16, Attribute>* attributes)
{
    beginResetModel();
    m_attributes = attributes ? attributes->values() : QList<Attribute>();
    endResetModel();
    return true;
}

const Attribute* ModelDictionaryAttributes::attribute(const QModelIndex& index) const
{
    return isRow(index) ? &m_attributes.at(index.row()) : nullptr;
}

// Replaces the whole record where it stands, without checking its number. The caller must keep the
// number distinct and in order, since addAttribute() relies on the order and attributes() would
// keep only the last of two equal numbers.
bool ModelDictionaryAttributes::setAttribute(const QModelIndex& index, const Attribute& attribute)
{
    if (!isRow(index))
        return false;
    m_attributes[index.row()] = attribute;
    // The whole row is reported, as any column may differ; the empty role list means that all
    // roles are affected.
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), attributeTableColumns - 1),
                     QVector<int>());
    return true;
}

bool ModelDictionaryAttributes::addAttribute(const Attribute& attribute)
{
    int row = m_attributes.size();
    // The duplicate test runs over all rows before the model announces an insertion, so a refusal
    // leaves the views untouched.
    for (int i = 0; i < m_attributes.size(); ++i) {
        if (m_attributes.at(i).number == attribute.number)
            return false;
    }
    // Finds the first larger number and inserts before it. Among 2, 3 and 7, number 5 goes to row
    // 2, while 9 finds none and keeps row 3, the end.
    for (int i = 0; i < m_attributes.size(); ++i) {
        if (m_attributes.at(i).number > attribute.number) {
            row = i;
            break;
        }
    }
    beginInsertRows(QModelIndex(), row, row);
    m_attributes.insert(row, attribute);
    endInsertRows();
    return true;
}

// Keys are taken from the records' own numbers, not from the keys of the map that was loaded.
QMap<quint16, Attribute> ModelDictionaryAttributes::attributes() const
{
    QMap<quint16, Attribute> result;
    for (const Attribute& attribute : m_attributes)
        result.insert(static_cast<quint16>(attribute.number), attribute);
    return result;
}

} // namespace Dictionary
