/*
 * Holds key and text pairs in a vector and offers them as an editable table of two columns.
 * Derived classes decide which input is a key, how many rows fit and what new rows say. Data
 * enters through setValues(), is changed by the view through setData() and the row methods, and
 * leaves through values().
 */
#include "DictionaryKeyTextModel.h"

namespace Dictionary {

KeyTextEditModel::KeyTextEditModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int KeyTextEditModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int KeyTextEditModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

bool KeyTextEditModel::isCell(const QModelIndex& index) const
{
    return index.isValid() && index.row() < m_rows.size() && index.column() < 2;
}

bool KeyTextEditModel::hasKey(int key) const
{
    for (const Row& row : m_rows) {
        if (row.first == key)
            return true;
    }
    return false;
}

bool KeyTextEditModel::hasText(const QString& text) const
{
    for (const Row& row : m_rows) {
        if (row.second == text)
            return true;
    }
    return false;
}

QVariant KeyTextEditModel::data(const QModelIndex& index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !isCell(index))
        return QVariant();
    const Row& row = m_rows.at(index.row());
    if (index.column() == 0)
        return static_cast<int>(row.first);
    return row.second;
}

bool KeyTextEditModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !isCell(index))
        return false;
    if (value == data(index, Qt::EditRole))
        return false;
    Row& row = m_rows[index.row()];
    if (index.column() == 0) {
        const int key = keyOf(value);
        // The upper bound protects the cast below, which would turn 256 into 0.
        if (key < 0 || key > 255 || hasKey(key))
            return false;
        // The row keeps its place after its key changes; nothing is sorted again here.
        row.first = static_cast<quint8>(key);
    } else {
        const QString text = value.toString();
        if (hasText(text))
            return false;
        row.second = text;
    }
    emit dataChanged(index, index, {Qt::EditRole});
    return true;
}

QVariant KeyTextEditModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1)
        return QVariant();
    return columnTitle(section);
}

bool KeyTextEditModel::insertRows(int row, int count, const QModelIndex& parent)
{
    // The capacity may already be exceeded by loaded values: 20 rows with a capacity of 16 leave
    // -4, so even one row is refused.
    if (parent.isValid() || row != m_rows.size() || count <= 0 || count > capacity() - m_rows.size())
        return false;
    beginInsertRows(QModelIndex(), row, row + count - 1);
    // The search goes on from the last key given out. With keys 0, 1 and 3 present, two new rows
    // get 2 and 4.
    int key = 0;
    for (int i = 0; i < count; ++i) {
        while (hasKey(key))
            ++key;
        m_rows.append({static_cast<quint8>(key), newRowText(key)});
    }
    endInsertRows();
    return true;
}

bool KeyTextEditModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // Comparing with size minus count avoids the overflow that row + count could cause.
    if (parent.isValid() || row < 0 || count <= 0 || row > m_rows.size() - count)
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}

Qt::ItemFlags KeyTextEditModel::flags(const QModelIndex& index) const
{
    if (!isCell(index))
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

// Loaded rows come in ascending key order and bypass keyOf(), capacity() and the test for equal
// texts.
bool KeyTextEditModel::setValues(const QMap<quint8, QString>& values)
{
    beginResetModel();
    m_rows.clear();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_rows.append({it.key(), it.value()});
    endResetModel();
    return true;
}

// The map sorts by key, so the row order on screen is not carried over.
QMap<quint8, QString> KeyTextEditModel::values() const
{
    QMap<quint8, QString> result;
    for (const Row& row : m_rows)
        result.insert(row.first, row.second);
    return result;
}

} // namespace Dictionary
