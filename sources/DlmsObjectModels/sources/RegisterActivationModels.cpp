/*
 * Two read-only tables copy the lists held by a DlmsRegisterActivation object: one shows its
 * register assignments, the other its masks. Each model connects to the object's update signal
 * when built and replaces its rows inside a model reset when that signal comes, so a new model
 * stays empty until then. Two shared helpers fix the column count, the accepted role and the
 * header translation for both. Removing mask rows queues deletes on the object, drops the rows at
 * once, and has the list read again when the object next reports that it is ready.
 */
#include "RegisterActivationModels.h"

#include "DictionaryHelper.h"
#include "DlmsAppCore.h"

#include <QCoreApplication>

namespace {

// Both data() methods send column 2 to their default branch, so a larger count needs new cases
// there and new entries in both HEADERS maps.
const int activationColumns = 3;

// The maps hold source texts and are translated at each call, so a changed language shows at the
// next query. The context must equal the one in the map's QT_TRANSLATE_NOOP marks, or the lookup
// finds nothing and the source text is shown.
QVariant activationHeader(const char* context, const QMap<int, QString>& headers, int section,
                          Qt::Orientation orientation, int role)
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= activationColumns)
        return QVariant();
    return QCoreApplication::translate(context, headers.value(section).toUtf8().constData());
}

// Once this holds, the caller may use the row with at() unchecked. An index made by another model,
// such as a proxy model over this one, is refused even when its numbers fit.
bool activationCell(const QModelIndex& index, const QAbstractItemModel* model, int rows, int role)
{
    return role == Qt::DisplayRole && index.isValid() && index.model() == model && index.row() >= 0
        && index.row() < rows && index.column() >= 0 && index.column() < activationColumns;
}

} // namespace

const QMap<int, QString> RegisterActivationAssignmentModel::HEADERS = {
    {0, QStringLiteral("\u2116")},
    {1, QStringLiteral(QT_TRANSLATE_NOOP("RegisterActivationAssignmentModel", "Class"))},
    {2, QStringLiteral(QT_TRANSLATE_NOOP("RegisterActivationAssignmentModel", "Obis"))},
};

const QMap<int, QString> RegisterActivationMaskModel::HEADERS = {
    {0, QStringLiteral("\u2116")},
    {1, QStringLiteral(QT_TRANSLATE_NOOP("RegisterActivationMaskModel", "Mask name"))},
    {2, QStringLiteral(QT_TRANSLATE_NOOP("RegisterActivationMaskModel", "List of indexes"))},
};

RegisterActivationAssignmentModel::RegisterActivationAssignmentModel(DlmsRegisterActivation* object,
                                                                     DlmsApp::Core* core, QObject* parent)
    : QAbstractTableModel(parent)
    , m_core(core)
    , m_object(object)
{
    // With a null object nothing is connected and the table stays empty.
    if (object)
        connect(object, &DlmsRegisterActivation::updateRegisterAssignment, this,
                &RegisterActivationAssignmentModel::onUpdateRegisterAssignment);
}

void RegisterActivationAssignmentModel::onUpdateRegisterAssignment()
{
    // The guarded pointer turns null when the object is destroyed; the rows copied last then stay
    // on show.
    if (!m_object)
        return;
    beginResetModel();
    m_rows = m_object->registerAssignment().toList();
    endResetModel();
}

int RegisterActivationAssignmentModel::rowCount(const QModelIndex&) const
{
    return m_rows.size();
}

int RegisterActivationAssignmentModel::columnCount(const QModelIndex&) const
{
    return activationColumns;
}

QVariant RegisterActivationAssignmentModel::data(const QModelIndex& index, int role) const
{
    if (!activationCell(index, this, m_rows.size(), role))
        return QVariant();
    const DlmsRegisterActivation::ObjectDefinition& row = m_rows.at(index.row());
    switch (index.column()) {
    // Numbers start at 1 and follow the position in the list; they are not stored with the row.
    case 0:
        return index.row() + 1;
    case 1:
        // Without a core or a dictionary the number stands in for the name: class id 3 gives
        // "class 3".
        if (m_core && m_core->dictionaryHelper())
            return m_core->dictionaryHelper()->className(row.classId);
        return QStringLiteral("class %0").arg(row.classId);
    default:
        return row.logicalName.toString();
    }
}

QVariant RegisterActivationAssignmentModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return activationHeader("RegisterActivationAssignmentModel", HEADERS, section, orientation, role);
}

Qt::ItemFlags RegisterActivationAssignmentModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

RegisterActivationMaskModel::RegisterActivationMaskModel(DlmsRegisterActivation* object, QObject* parent)
    : QAbstractTableModel(parent)
    , m_object(object)
{
    if (!object)
        return;
    connect(object, &DlmsRegisterActivation::updateMaskList, this, &RegisterActivationMaskModel::onUpdateMaskList);
    connect(object, &IDlmsBaseObject::readinessChange, this, &RegisterActivationMaskModel::onReadinessChange);
}

void RegisterActivationMaskModel::onUpdateMaskList()
{
    if (!m_object)
        return;
    // The new list may differ anywhere from the old, so the whole table is reset; views lose their
    // selection by it.
    beginResetModel();
    m_rows = m_object->maskList().toList();
    endResetModel();
}

void RegisterActivationMaskModel::onReadinessChange(bool ready)
{
    // Ready again: every delete has ended, however it ended.
    if (!ready || !m_deletesSent || !m_object)
        return;
    // The flag keeps readiness after ordinary reads from starting another read. It is cleared
    // before the call because the read's own readiness signals could otherwise lead back here
    // again and again.
    m_deletesSent = false;
    m_object->readMaskList();
}

int RegisterActivationMaskModel::rowCount(const QModelIndex&) const
{
    return m_rows.size();
}

int RegisterActivationMaskModel::columnCount(const QModelIndex&) const
{
    return activationColumns;
}

QVariant RegisterActivationMaskModel::data(const QModelIndex& index, int role) const
{
    if (!activationCell(index, this, m_rows.size(), role))
        return QVariant();
    const DlmsRegisterActivation::Mask& row = m_rows.at(index.row());
    switch (index.column()) {
    case 0:
        return index.row() + 1;
    case 1:
        return row.maskName;
    default: {
        QStringList positions;
        // Positions 1 and 4 give "1, 4"; a mask without positions gives an empty text.
        for (quint32 position : row.indexList)
            positions << QString::number(position);
        return positions.join(QStringLiteral(", "));
    }
    }
}

QVariant RegisterActivationMaskModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return activationHeader("RegisterActivationMaskModel", HEADERS, section, orientation, role);
}

Qt::ItemFlags RegisterActivationMaskModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

bool RegisterActivationMaskModel::removeRows(int row, int count, const QModelIndex&)
{
    // Subtracting keeps row + count from overflowing. With 5 rows and a count of 2, row 3 passes
    // and row 4 is refused.
    if (count < 1 || row < 0 || row > m_rows.size() - count)
        return false;
    // Sent first, in row order: only the rows whose delete was queued go.
    QVector<bool> queued(count, false);
    for (int i = 0; i < count; ++i) {
        if (m_object && m_object->deleteMask(m_rows.at(row + i).maskName)) {
            queued[i] = true;
            m_deletesSent = true;
        }
    }
    // Going from the bottom up keeps the lower indexes valid. For row 2, count 3, with the middle
    // delete refused, rows 4 and 2 go; from the top, removing 2 first would make index 4 mean the
    // former row 5. Each row gets its own begin and end because the queued rows need not be
    // adjacent.
    for (int i = count - 1; i >= 0; --i) {
        if (!queued.at(i))
            continue;
        beginRemoveRows(QModelIndex(), row + i, row + i);
        m_rows.removeAt(row + i);
        endRemoveRows();
    }
    // True means that the range was valid: if no delete was queued, the table is unchanged.
    return true;
}
