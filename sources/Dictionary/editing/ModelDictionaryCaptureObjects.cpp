/*
 * Presents a list of capture objects as a read-only table of class, object and attribute. The
 * model edits its own copy, loaded by the constructor or setCaptureObjects() and returned by
 * captureObjects(). The order of the entries is kept throughout: new ones go to the end and
 * nothing is sorted. Names come from the helper when there is one.
 */
#include "ModelDictionaryCaptureObjects.h"

#include "DictionaryHelper.h"

#include <QCoreApplication>
#include <algorithm>
#include <functional>

namespace Dictionary {

namespace {
// Has to match the context written in the title entries, or the titles stay untranslated.
const char* const captureObjectsContext = "Dictionary::ModelDictionaryCaptureObjects";
const char* const captureObjectsColumnTitles[] = {
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryCaptureObjects", "Class"),
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryCaptureObjects", "Object"),
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryCaptureObjects", "Attribute"),
};
constexpr int captureObjectsColumns = 3;
} // namespace

// Copies the entries, so the vector may go away afterwards. The helper is only referenced and must
// live as long as the model.
ModelDictionaryCaptureObjects::ModelDictionaryCaptureObjects(
    const QVector<DLMS::CaptureObject>* captureObjects, DictionaryHelper* helper, QObject* parent)
    : QAbstractTableModel(parent)
    , m_helper(helper)
{
    if (captureObjects)
        m_captureObjects = captureObjects->toList();
}

ModelDictionaryCaptureObjects::~ModelDictionaryCaptureObjects() = default;

int ModelDictionaryCaptureObjects::rowCount(const QModelIndex&) const
{
    return m_captureObjects.size();
}

int ModelDictionaryCaptureObjects::columnCount(const QModelIndex&) const
{
    return captureObjectsColumns;
}

// Guards each access by index, including one that has outlived a removal and now points past the
// last row.
bool ModelDictionaryCaptureObjects::isEntry(const QModelIndex& index) const
{
    return index.isValid() && index.row() < m_captureObjects.size()
           && index.column() < captureObjectsColumns;
}

QVariant ModelDictionaryCaptureObjects::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !isEntry(index))
        return QVariant();
    const DLMS::CaptureObject& entry = m_captureObjects.at(index.row());
    switch (index.column()) {
    case 0:
        // Without a helper this column and the next fall back to the raw class number and the
        // logical name as text.
        return m_helper ? m_helper->className(entry.classId) : QString::number(entry.classId);
    case 1:
        return m_helper ? m_helper->objectName(entry.logicalName) : entry.logicalName.toString();
    case 2:
        return static_cast<int>(entry.attributeIndex);
    default:
        return QVariant();
    }
}

QVariant ModelDictionaryCaptureObjects::headerData(int section, Qt::Orientation orientation,
                                                   int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= captureObjectsColumns)
        return QVariant();
    return QCoreApplication::translate(captureObjectsContext, captureObjectsColumnTitles[section]);
}

bool ModelDictionaryCaptureObjects::removeRows(int row, int count, const QModelIndex&)
{
    // Refuses a range that runs past the end as a whole instead of shortening it: with 3 rows, row
    // 2 and count 2 fail because 2 is greater than 1.
    if (row < 0 || count <= 0 || row > m_captureObjects.size() - count)
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_captureObjects.erase(m_captureObjects.begin() + row, m_captureObjects.begin() + row + count);
    endRemoveRows();
    return true;
}

// A null vector leaves the table empty, just as clear() does.
bool ModelDictionaryCaptureObjects::setCaptureObjects(const QVector<DLMS::CaptureObject>* captureObjects)
{
    beginResetModel();
    m_captureObjects = captureObjects ? captureObjects->toList() : QList<DLMS::CaptureObject>();
    endResetModel();
    return true;
}

void ModelDictionaryCaptureObjects::clear()
{
    beginResetModel();
    m_captureObjects.clear();
    endResetModel();
}

// The pointer leads into the model's own list, so use it before the rows change again.
const DLMS::CaptureObject* ModelDictionaryCaptureObjects::captureObject(const QModelIndex& index) const
{
    return isEntry(index) ? &m_captureObjects.at(index.row()) : nullptr;
}

bool ModelDictionaryCaptureObjects::setCaptureObject(const QModelIndex& index,
                                                     const DLMS::CaptureObject& captureObject)
{
    if (!isEntry(index))
        return false;
    // Unlike addCaptureObject(), this does not look for an equal entry elsewhere in the list.
    m_captureObjects[index.row()] = captureObject;
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), captureObjectsColumns - 1),
                     QVector<int>());
    return true;
}

bool ModelDictionaryCaptureObjects::addCaptureObject(const DLMS::CaptureObject& captureObject)
{
    // Equality is that of CaptureObject itself; an entry already present is refused and the list
    // stays as it was.
    if (m_captureObjects.contains(captureObject))
        return false;
    const int row = m_captureObjects.size();
    beginInsertRows(QModelIndex(), row, row);
    m_captureObjects.append(captureObject);
    endInsertRows();
    return true;
}

// Removes the rows of a selection, which need not be adjacent. Invalid indexes are skipped, and an
// empty list still resets the model and returns true.
bool ModelDictionaryCaptureObjects::removeRows(const QModelIndexList& indexes)
{
    QList<int> rows;
    // A selection can hold one index per cell, so a fully selected row arrives three times but
    // must be removed once.
    for (const QModelIndex& index : indexes) {
        if (index.isValid() && index.row() < m_captureObjects.size()
            && !rows.contains(index.row()))
            rows.append(index.row());
    }
    // Going from the highest row down keeps the remaining numbers valid. For rows 1 and 3 of five,
    // removing 1 first would shift the list, and removeAt(3) would then take the former row 4.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    // One reset covers scattered rows, at the price that views drop their selection and earlier
    // indexes become invalid.
    beginResetModel();
    for (int row : rows)
        m_captureObjects.removeAt(row);
    endResetModel();
    return true;
}

QVector<DLMS::CaptureObject> ModelDictionaryCaptureObjects::captureObjects() const
{
    return m_captureObjects.toVector();
}

} // namespace Dictionary
