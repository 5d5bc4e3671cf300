/*
 * Presents the methods of one object as a flat three-column table and edits them as copies held in
 * m_methods. The rows come from a map keyed by method number, so they start in ascending order,
 * and addMethod places a new one where its number belongs. Later changes run between begin and end
 * calls or are followed by dataChanged, which keeps attached views in step. methods() packs the
 * rows back into a map for the caller.
 */
#include "ModelDictionaryMethods.h"

#include "DictionaryAccessNames.h"

#include <QCoreApplication>

namespace Dictionary {

namespace {
// translate() finds a text only under the context it was extracted with, so this string must equal
// the one in the QT_TRANSLATE_NOOP entries below.
const char* const methodTableContext = "Dictionary::ModelDictionaryMethods";
const char* const methodTableColumnTitles[] = {
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryMethods", "№"),
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryMethods", "Access right"),
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryMethods", "Description"),
};
constexpr int methodTableColumns = 3;

// The shared access-right names, as this table translates them.
const char* const methodTableAccessNames[] = {
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryMethods", "No access"),
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryMethods", "Have access"),
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryMethods", "Authenticated access"),
    QT_TRANSLATE_NOOP("Dictionary::ModelDictionaryMethods", "Secret access"),
};
} // namespace

ModelDictionaryMethods::ModelDictionaryMethods(const QMap<quint16, Method>* methods, QObject* parent)
    : QAbstractTableModel(parent)
{
    // The array is not read at run time. It lists the names so that Qt's extraction tool files
    // them under this context, where data() looks them up.
    Q_UNUSED(methodTableAccessNames);
    if (methods)
        m_methods = methods->values();
}

ModelDictionaryMethods::~ModelDictionaryMethods() = default;

int ModelDictionaryMethods::rowCount(const QModelIndex&) const
{
    return m_methods.size();
}

int ModelDictionaryMethods::columnCount(const QModelIndex&) const
{
    return methodTableColumns;
}

bool ModelDictionaryMethods::isRow(const QModelIndex& index) const
{
    // isValid() already rules out negative rows and columns, which leaves the upper bounds to
    // test.
    return index.isValid() && index.row() < m_methods.size() && index.column() < methodTableColumns;
}

QVariant ModelDictionaryMethods::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !isRow(index))
        return QVariant();
    const Method& method = m_methods.at(index.row());
    switch (index.column()) {
    case 0:
        return static_cast<int>(method.number);
    case 1: {
        // An access right without a name gives null here and is shown as its plain number.
        const char* name = methodAccessRightSource(method.access);
        return name ? QCoreApplication::translate(methodTableContext, name)
                    : QString::number(method.access);
    }
    case 2:
        return method.description;
    default:
        return QVariant();
    }
}

QVariant ModelDictionaryMethods::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0
        || section >= methodTableColumns)
        return QVariant();
    return QCoreApplication::translate(methodTableContext, methodTableColumnTitles[section]);
}

bool ModelDictionaryMethods::removeRows(int row, int count, const QModelIndex&)
{
    // Subtracting count avoids an overflow of row + count. With 5 rows, row 3 and count 2 pass (3
    // > 3 is false), while row 3 and count 3 are refused (3 > 2).
    if (row < 0 || count <= 0 || row > m_methods.size() - count)
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_methods.erase(m_methods.begin() + row, m_methods.begin() + row + count);
    endRemoveRows();
    return true;
}

bool ModelDictionaryMethods::setMethods(const QMap<quint16, Method>* methods)
{
    beginResetModel();
    m_methods = methods ? methods->values() : QList<Method>();
    endResetModel();
    return true;
}

const Method* ModelDictionaryMethods::method(const QModelIndex& index) const
{
    return isRow(index) ? &m_methods.at(index.row()) : nullptr;
}

bool ModelDictionaryMethods::setMethod(const QModelIndex& index, const Method& method)
{
    if (!isRow(index))
        return false;
    m_methods[index.row()] = method;
    emit dataChanged(this->index(index.row(), 0), this->index(index.row(), methodTableColumns - 1),
                     QVector<int>());
    return true;
}

bool ModelDictionaryMethods::addMethod(const Method& method)
{
    int row = m_methods.size();
    for (int i = 0; i < m_methods.size(); ++i) {
        if (m_methods.at(i).number == method.number)
            return false;
    }
    // The new row goes before the first higher number. Adding 5 to 1, 3, 7 stops at row 2; adding
    // 9 finds no higher number and keeps row 3, the end.
    for (int i = 0; i < m_methods.size(); ++i) {
        if (m_methods.at(i).number > method.number) {
            row = i;
            break;
        }
    }
    beginInsertRows(QModelIndex(), row, row);
    m_methods.insert(row, method);
    endInsertRows();
    return true;
}

QMap<quint16, Method> ModelDictionaryMethods::methods() const
{
    QMap<quint16, Method> result;
    for (const Method& method : m_methods)
        result.insert(method.number, method);
    return result;
}

} // namespace Dictionary
