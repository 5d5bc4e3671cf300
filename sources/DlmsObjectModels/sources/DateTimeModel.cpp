/*
 * Holds a list of COSEM date-times and lets a view edit them in four columns. setDateTimes or
 * insertRows fills two parallel lists: the current rows and the rows as they first came. setData
 * changes a copy of the row, checks it through the CosemText parsers, adjusts it against the
 * original date and only then stores it. Both lists must keep the same length and order, since a
 * row number addresses both.
 */
#include "DateTimeModel.h"

#include "CosemTextParser.h"

#include <QCoreApplication>

namespace {

constexpr int dateTimeColumns = 4;
constexpr quint8 dateTimeNotSpecified = 0xFF;
constexpr quint16 dateTimeYearNotSpecified = 0xFFFF;

QVariant dateTimeByteText(quint8 value)
{
    return value == dateTimeNotSpecified ? QStringLiteral("*") : QString::number(value);
}

} // namespace

// Holds the untranslated source texts; headerData translates them on each call, so the static map
// does not depend on a translator being installed when it is built.
const QMap<int, QString> DateTimeModel::HEADERS = {
    {0, QStringLiteral(QT_TRANSLATE_NOOP("DateTimeModel", "Day"))},
    {1, QStringLiteral(QT_TRANSLATE_NOOP("DateTimeModel", "Month"))},
    {2, QStringLiteral(QT_TRANSLATE_NOOP("DateTimeModel", "Year"))},
    {3, QStringLiteral(QT_TRANSLATE_NOOP("DateTimeModel", "Time"))},
};

// Checks only the rough shape of three parts split by colons. The ranges are left to
// CosemText::parseTime: "99:00:00" fits this pattern but is refused because 99 is above 23.
const QRegularExpression DateTimeModel::TIME_REGEXP(QStringLiteral("(^\\S{1,3})[:](\\S{1,3})[:](\\S+)"));

DateTimeModel::DateTimeModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

int DateTimeModel::rowCount(const QModelIndex&) const
{
    return m_dateTimes.size();
}

int DateTimeModel::columnCount(const QModelIndex&) const
{
    return dateTimeColumns;
}

// Guards every access to m_dateTimes by row. Comparing the model also rejects an index from a
// proxy or another model, whose row would mean something else here.
bool DateTimeModel::isCell(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && index.row() >= 0 && index.row() < m_dateTimes.size()
        && index.column() >= 0 && index.column() < dateTimeColumns;
}

QVariant DateTimeModel::data(const QModelIndex& index, int role) const
{
    if (!isCell(index) || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    const DLMS::DateTime& value = m_dateTimes.at(index.row());
    // The two roles differ for a field that is not specified: the display shows "*", while an
    // editor gets 0. The CosemText parsers turn that 0 back into 0xFF or 0xFFFF, so the wildcard
    // survives a round trip.
    const bool display = role == Qt::DisplayRole;
    switch (index.column()) {
    case 0:
        return display ? dateTimeByteText(value.date.day)
                       : QVariant(value.date.day == dateTimeNotSpecified ? 0 : int(value.date.day));
    case 1:
        return display ? dateTimeByteText(value.date.month)
                       : QVariant(value.date.month == dateTimeNotSpecified ? 0 : int(value.date.month));
    case 2:
        if (display)
            return value.date.year == dateTimeYearNotSpecified ? QStringLiteral("*") : QString::number(value.date.year);
        return value.date.year == dateTimeYearNotSpecified ? 0 : int(value.date.year);
    // The time has one text for both roles, and setData reads the edited text back with
    // TIME_REGEXP.
    default:
        return value.time.toString(false);
    }
}

QVariant DateTimeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return section + 1;
    if (HEADERS.contains(section))
        return QCoreApplication::translate("DateTimeModel", HEADERS.value(section).toUtf8().constData());
    return tr("Column %1").arg(section);
}

Qt::ItemFlags DateTimeModel::flags(const QModelIndex& index) const
{
    if (!isCell(index))
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;
}

bool DateTimeModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // An unchanged value returns false without a signal, so closing an editor untouched does not
    // count as an edit.
    if (!isCell(index) || role != Qt::EditRole || value == data(index, Qt::EditRole))
        return false;
    // Edits go to a copy, so each early return below leaves the stored row as it was.
    DLMS::DateTime changed = m_dateTimes.at(index.row());
    switch (index.column()) {
    case 0:
        if (!CosemText::parseDay(value, changed.date.day) || !changed.date.isDayValid())
            return false;
        break;
    case 1:
        if (!CosemText::parseMonth(value, changed.date.month) || !changed.date.isMonthValid())
            return false;
        break;
    case 2:
        if (!CosemText::parseYear(value, changed.date.year))
            return false;
        break;
    default: {
        const QString text = value.toString();
        // Clearing the cell means any time: hour, minute and second become 0xFF, with hundredths
        // 0. Any other text must parse completely, or the edit is refused.
        if (text.isEmpty()) {
            changed.time = DLMS::Time(dateTimeNotSpecified, dateTimeNotSpecified, dateTimeNotSpecified, 0);
        } else if (!CosemText::parseTime(text, TIME_REGEXP, changed.time)) {
            return false;
        }
        break;
    }
    }
    // The rule holds against the date the row came with, however many
    // edits led here: one put back goes as it came.
    changed.date.followEdit(m_origins.at(index.row()).date);
    m_dateTimes[index.row()] = changed;
    emit dataChanged(index, index, {Qt::EditRole});
    return true;
}

bool DateTimeModel::insertRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || row > m_dateTimes.size() || count < 1)
        return false;
    beginInsertRows(parent, row, row + count - 1);
    // Inserting at the same position each time is harmless because all new rows are equal default
    // values. Each also gets an origin, which setData reads by the same row number.
    for (int i = 0; i < count; ++i) {
        m_dateTimes.insert(row, DLMS::DateTime());
        m_origins.insert(row, DLMS::DateTime());
    }
    endInsertRows();
    return true;
}

bool DateTimeModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || row >= m_dateTimes.size() || count < 1)
        return false;
    // Clamps the range to the list: with 5 rows, row 3 and count 10 give last = 4, so rows 3 and 4
    // go. The signal and both erase calls must use this same limit.
    const int last = qMin(row + count, m_dateTimes.size()) - 1;
    beginRemoveRows(parent, row, last);
    m_dateTimes.erase(m_dateTimes.begin() + row, m_dateTimes.begin() + last + 1);
    m_origins.erase(m_origins.begin() + row, m_origins.begin() + last + 1);
    endRemoveRows();
    return true;
}

// Replaces rows and origins together, so edits made earlier no longer influence the day of the
// week. It always returns true.
bool DateTimeModel::setDateTimes(const QList<DLMS::DateTime>& dateTimes)
{
    beginResetModel();
    m_dateTimes = dateTimes;
    // Shared until an edit of the rows: a read costs no copy.
    m_origins = dateTimes;
    endResetModel();
    return true;
}
