#include "DictionaryEnumEditModel.h"

#include <cmath>

namespace Dictionary {

namespace {
const char* const enumTableColumnTitles[] = {
    QT_TRANSLATE_NOOP("Dictionary::DictionaryEnumEditModel", "Value"),
    QT_TRANSLATE_NOOP("Dictionary::DictionaryEnumEditModel", "Description"),
};
// 255, not 256: below it a free value is never above 254.
constexpr int enumTableCapacity = 255;
} // namespace

DictionaryEnumEditModel::DictionaryEnumEditModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

DictionaryEnumEditModel::~DictionaryEnumEditModel() = default;

int DictionaryEnumEditModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows.size();
}

int DictionaryEnumEditModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

bool DictionaryEnumEditModel::isCell(const QModelIndex& index) const
{
    return index.isValid() && index.row() < m_rows.size() && index.column() < 2;
}

QVariant DictionaryEnumEditModel::data(const QModelIndex& index, int role) const
{
    if ((role != Qt::DisplayRole && role != Qt::EditRole) || !isCell(index))
        return QVariant();
    const KeyTextRows::Row& row = m_rows.at(index.row());
    if (index.column() == 0)
        return static_cast<int>(row.first);
    return row.second;
}

bool DictionaryEnumEditModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !isCell(index))
        return false;
    if (value == data(index, Qt::EditRole))
        return false;
    KeyTextRows::Row& row = m_rows[index.row()];
    if (index.column() == 0) {
        bool ok = false;
        const double number = value.toDouble(&ok);
        // The value is one byte: never cut a wider number down to it.
        if (!ok || !(number >= 0.0 && number < 256.0))
            return false;
        const int key = static_cast<int>(std::trunc(number));
        if (KeyTextRows::hasKey(m_rows, key))
            return false;
        row.first = static_cast<quint8>(key);
    } else {
        const QString text = value.toString();
        if (KeyTextRows::hasText(m_rows, text))
            return false;
        row.second = text;
    }
    emit dataChanged(index, index, {Qt::EditRole});
    return true;
}

QVariant DictionaryEnumEditModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 1)
        return QVariant();
    return tr(enumTableColumnTitles[section]);
}

bool DictionaryEnumEditModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row != m_rows.size() || count <= 0
        || count > enumTableCapacity - m_rows.size())
        return false;
    beginInsertRows(QModelIndex(), row, row + count - 1);
    int key = 0;
    for (int i = 0; i < count; ++i) {
        key = KeyTextRows::freeKey(m_rows, key);
        m_rows.append({static_cast<quint8>(key), tr("Value %0").arg(key)});
    }
    endInsertRows();
    return true;
}

bool DictionaryEnumEditModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count <= 0 || row > m_rows.size() - count)
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}

Qt::ItemFlags DictionaryEnumEditModel::flags(const QModelIndex& index) const
{
    if (!isCell(index))
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

bool DictionaryEnumEditModel::setValues(const QMap<quint8, QString>& values)
{
    beginResetModel();
    m_rows.clear();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        m_rows.append({it.key(), it.value()});
    endResetModel();
    return true;
}

QMap<quint8, QString> DictionaryEnumEditModel::values() const
{
    QMap<quint8, QString> result;
    for (const KeyTextRows::Row& row : m_rows)
        result.insert(row.first, row.second);
    return result;
}

} // namespace Dictionary
