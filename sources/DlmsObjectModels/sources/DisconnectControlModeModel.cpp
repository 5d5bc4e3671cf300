/*
 * Presents a fixed table of 4 rows and 7 columns in which only the last row depends on the current
 * mode. The upper three rows come from a constant text array, while the last is looked up by mode
 * and column through flag and turned into a word and a colour. setMode is the only input and
 * resets the model so that views fetch everything again. Cells offer no editing.
 */
#include "DisconnectControlModeModel.h"

#include <QBrush>
#include <QCoreApplication>

namespace {

// Three rows of disconnectModeTexts plus the row of flags. A further text row would also move the
// flag row, whose number 3 is written out in data.
const int disconnectModeRows = 4;
const int disconnectModeColumns = 7;

// Rows 0 to 2 by column; null where a group heading spans from the left.
const char* const disconnectModeTexts[3][disconnectModeColumns] = {
    {QT_TRANSLATE_NOOP("DisconnectControlModeModel", "Disabling the load"), nullptr, nullptr,
     QT_TRANSLATE_NOOP("DisconnectControlModeModel", "Load connection"), nullptr, nullptr, nullptr},
    {QT_TRANSLATE_NOOP("DisconnectControlModeModel", "Remote at the operator's command"),
     QT_TRANSLATE_NOOP("DisconnectControlModeModel", "Manual using the buttons on the device or terminal"),
     QT_TRANSLATE_NOOP("DisconnectControlModeModel", "Local on triggering of limiters"),
     QT_TRANSLATE_NOOP("DisconnectControlModeModel",
                       "Remote at the operator's command without confirmation by the button on the device"),
     QT_TRANSLATE_NOOP("DisconnectControlModeModel",
                       "Remote only with subsequent confirmation by a button on the device"),
     QT_TRANSLATE_NOOP("DisconnectControlModeModel",
                       "Manual using the buttons on the device or terminal (provided that switching is allowed)"),
     QT_TRANSLATE_NOOP("DisconnectControlModeModel",
                       "Local when the limiter parameters return to normal (provided that activation is allowed)")},
    {QT_TRANSLATE_NOOP("DisconnectControlModeModel", "b and c"), QT_TRANSLATE_NOOP("DisconnectControlModeModel", "f"),
     QT_TRANSLATE_NOOP("DisconnectControlModeModel", "g or m"), QT_TRANSLATE_NOOP("DisconnectControlModeModel", "a"),
     QT_TRANSLATE_NOOP("DisconnectControlModeModel", "d"), QT_TRANSLATE_NOOP("DisconnectControlModeModel", "e"),
     QT_TRANSLATE_NOOP("DisconnectControlModeModel", "h or k")},
};

} // namespace

// The flags stand in the column order of disconnectModeTexts: the first three belong to disabling
// the load, the last four to connecting it. Mode 1, for example, prohibits only columns 3 and 6.
// The keys are not contiguous, hence a map and not a list indexed by mode.
const QMap<int, QVector<int>> DisconnectControlModeModel::MODE_TRANSITIONS = {
    {0, {1, 1, 1, 1, 1, 1, 1}},
    {1, {0, 0, 0, 1, 0, 0, 1}},
    {2, {0, 0, 0, 0, 1, 0, 1}},
    {3, {0, 1, 0, 1, 0, 0, 1}},
    {4, {0, 1, 0, 0, 1, 0, 1}},
    {5, {0, 0, 0, 1, 0, 0, 0}},
    {6, {0, 1, 0, 1, 0, 0, 0}},
    {133, {0, 1, 0, 0, 1, 1, 0}},
};

const QMap<int, QString> DisconnectControlModeModel::FLAG_NAMES = {
    {0, QStringLiteral(QT_TRANSLATE_NOOP("DisconnectControlModeModel", "Allowed"))},
    {1, QStringLiteral(QT_TRANSLATE_NOOP("DisconnectControlModeModel", "Prohibited"))},
};

DisconnectControlModeModel::DisconnectControlModeModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int DisconnectControlModeModel::rowCount(const QModelIndex&) const
{
    return disconnectModeRows;
}

int DisconnectControlModeModel::columnCount(const QModelIndex&) const
{
    return disconnectModeColumns;
}

// An unknown mode yields an empty list, so every column gets 2, a value that is neither allowed
// nor prohibited and has no entry in FLAG_NAMES. The column must not be negative; data checks that
// before calling.
int DisconnectControlModeModel::flag(int column) const
{
    const QVector<int> flags = MODE_TRANSITIONS.value(m_mode);
    return column < flags.size() ? flags.at(column) : 2;
}

QVariant DisconnectControlModeModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= disconnectModeRows || index.column() < 0
        || index.column() >= disconnectModeColumns)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole: {
        // This row has to be handled before the array is read, because disconnectModeTexts has
        // only rows 0 to 2.
        if (index.row() == 3) {
            const QString name = FLAG_NAMES.value(flag(index.column()));
            return QCoreApplication::translate("DisconnectControlModeModel", name.toUtf8().constData());
        }
        const char* text = disconnectModeTexts[index.row()][index.column()];
        // A null text marks a cell covered by the heading to its left. The model reports no spans
        // itself, so a view has to set them up.
        if (!text)
            return QVariant();
        return QCoreApplication::translate("DisconnectControlModeModel", text);
    }
    case Qt::TextAlignmentRole:
        return int(Qt::AlignCenter);
    case Qt::ForegroundRole:
        // Green marks only operations that are allowed; prohibited ones and those of an unknown
        // mode keep the view's default colour.
        if (index.row() == 3 && flag(index.column()) == 0)
            return QBrush(Qt::darkGreen);
        return QVariant();
    default:
        return QVariant();
    }
}

// Takes any number without checking it against MODE_TRANSITIONS; an unknown one simply has no
// flags to show. The full reset makes views drop their selection and current cell, even if the
// mode is the same as before.
void DisconnectControlModeModel::setMode(int mode)
{
    beginResetModel();
    m_mode = mode;
    endResetModel();
}
