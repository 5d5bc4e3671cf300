#include "HolidaysModel.h"

#include "ModelWarning.h"

#include <QDate>
#include <QJsonArray>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

constexpr int holidayColumnTotal = 5;
constexpr quint8 holidayNotSpecified = 0xFF;
constexpr quint16 holidayYearNotSpecified = 0xFFFF;
constexpr quint8 holidayLastDay = 0xFE;
constexpr quint8 holidaySecondLastDay = 0xFD;

// The last and the second-to-last day of a month are days a holiday may
// fall on, though no one calendar date.
bool holidayDayValid(const DLMS::Date& date)
{
    return date.isDayValid() || date.day == holidayLastDay || date.day == holidaySecondLastDay;
}

bool holidayDateValid(const DLMS::Date& date)
{
    return date.isMonthValid() && holidayDayValid(date);
}

const char* const holidayArrayKey = "specialDaysTable";

bool holidayIndexBefore(const DlmsSpecialDaysTable::SpecialDay& l, const DlmsSpecialDaysTable::SpecialDay& r)
{
    return l.index < r.index;
}

// The rows of `entries` in the order of their indexes, equal ones as they
// stand: the entries and the dates they came with move together.
QVector<int> holidayOrder(const QVector<DlmsSpecialDaysTable::SpecialDay>& entries)
{
    QVector<int> order(entries.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&entries](int l, int r) { return holidayIndexBefore(entries.at(l), entries.at(r)); });
    return order;
}

QVector<DlmsSpecialDaysTable::SpecialDay> inOrder(const QVector<DlmsSpecialDaysTable::SpecialDay>& rows,
                                                  const QVector<int>& order)
{
    QVector<DlmsSpecialDaysTable::SpecialDay> ordered;
    ordered.reserve(order.size());
    for (const int from : order)
        ordered << rows.at(from);
    return ordered;
}

constexpr qint64 holidayFieldOutOfRange = -1;
constexpr qint64 holidayFieldNoWholeNumber = -2;

// A whole number in [0, maximum]; holidayFieldOutOfRange for one outside it,
// holidayFieldNoWholeNumber for a value of another kind ("2026", 2026.5,
// null): read as the default it would write something the file does not
// hold. Only an absent key gives the default.
qint64 holidayJsonField(const QJsonObject& element, const char* key, qint64 fallback, qint64 maximum)
{
    const QJsonValue value = element.value(QLatin1String(key));
    if (value.isUndefined())
        return fallback;
    if (!value.isDouble())
        return holidayFieldNoWholeNumber;
    const double number = value.toDouble();
    if (std::floor(number) != number)
        return holidayFieldNoWholeNumber;
    if (number < 0 || number > double(maximum))
        return holidayFieldOutOfRange;
    return qint64(number);
}

// A cell value as a number within [0, maximum]: -1 outside it. A value that
// is no number counts as 0, as the editors have always taken it.
qint64 holidayCellNumber(const QVariant& value, qint64 maximum)
{
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    if (!ok) {
        const double real = value.toDouble(&ok);
        if (!ok)
            return 0;
        if (real < 0 || real > double(maximum))
            return -1;
        return qint64(real);
    }
    if (number < 0 || number > maximum)
        return -1;
    return number;
}

// The digits of a day name as one number minus 1; -2 when there are none.
qint64 holidayDayNumber(const QVariant& name)
{
    QString digits;
    for (const QChar c : name.toString()) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    if (digits.isEmpty())
        return -2;
    // Long digit runs are far beyond any day id.
    if (digits.size() > 9)
        return 0x7FFFFFFF;
    return digits.toLongLong() - 1;
}

} // namespace

const QString SpecialDaysModel::FILE_VERSION = QStringLiteral("1.0");
const QString SpecialDaysModel::FILE_TYPE = QStringLiteral("Holiday table");
const QMap<uchar, QString> SpecialDaysModel::HEADERS = {
    {0, QString::fromUtf8("\u2116")},
    {1, QStringLiteral(QT_TRANSLATE_NOOP("SpecialDaysModel", "Day id"))},
    {2, QStringLiteral(QT_TRANSLATE_NOOP("SpecialDaysModel", "Day"))},
    {3, QStringLiteral(QT_TRANSLATE_NOOP("SpecialDaysModel", "Month"))},
    {4, QStringLiteral(QT_TRANSLATE_NOOP("SpecialDaysModel", "Year"))},
};

SpecialDaysModel::SpecialDaysModel(DlmsSpecialDaysTable* table, QObject* parent)
    : QAbstractTableModel(parent)
{
    bind(table);
}

void SpecialDaysModel::bind(DlmsSpecialDaysTable* table)
{
    if (m_table == table)
        return;
    if (m_updateConnection)
        disconnect(m_updateConnection);
    m_table = table;
    if (table)
        m_updateConnection = connect(table, &DlmsSpecialDaysTable::updateEntries, this, &SpecialDaysModel::onReadEntries);
}

SpecialDaysModel& SpecialDaysModel::operator=(const SpecialDaysModel& other)
{
    if (this != &other && m_table) {
        // Followed from now on: entries shown answer the table they came from.
        bind(other.m_table);
        m_dayIdSelectable = other.m_dayIdSelectable;
    }
    return *this;
}

void SpecialDaysModel::setDayIds(const QVector<uchar>& dayIds)
{
    // Only the choices of the day id column change: the rows shown, or a
    // table shown not read, stay as they are.
    m_dayIds = dayIds;
    if (!m_entries.isEmpty())
        emit dataChanged(index(0, 1), index(m_entries.size() - 1, 1), {Qt::UserRole + 1});
}

void SpecialDaysModel::setDayIdSelectable(bool selectable)
{
    m_dayIdSelectable = selectable;
}

void SpecialDaysModel::setEntries(const QVector<SpecialDay>& entries)
{
    QVector<SpecialDay> sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(), holidayIndexBefore);
    beginResetModel();
    m_entries = sorted;
    // Shared until an edit of the rows: a read costs no copy.
    m_origins = sorted;
    endResetModel();
}

void SpecialDaysModel::onReadEntries()
{
    if (m_table)
        setEntries(m_table->entries());
}

bool SpecialDaysModel::readTable()
{
    return m_table && m_table->readEntries();
}

QString SpecialDaysModel::checkEntries() const
{
    for (int row = 0; row < m_entries.size(); ++row) {
        const SpecialDay& entry = m_entries.at(row);
        if (entry.date.month == holidayNotSpecified || entry.date.day == holidayNotSpecified)
            return tr("Row %0: all fields must be completed!").arg(row + 1);
        if (!holidayDateValid(entry.date))
            return tr("Row %0: incorrect data entered!").arg(row + 1);
    }
    return QString();
}

bool SpecialDaysModel::validate()
{
    const QString refusal = checkEntries();
    if (refusal.isEmpty())
        return true;
    showModelWarning(refusal);
    return false;
}

void SpecialDaysModel::validateRows()
{
    if (!m_table)
        return;
    if (!validate())
        return;
    m_table->writeEntries(m_entries);
}

QJsonObject SpecialDaysModel::saveJson()
{
    QJsonObject object;
    object.insert(QStringLiteral("type"), FILE_TYPE);
    object.insert(QStringLiteral("version"), FILE_VERSION);
    if (!validate())
        return QJsonObject();
    QJsonArray array;
    for (const SpecialDay& entry : qAsConst(m_entries)) {
        QJsonObject element;
        element.insert(QStringLiteral("index"), int(entry.index));
        element.insert(QStringLiteral("id"), int(entry.dayId));
        element.insert(QStringLiteral("day"), int(entry.date.day));
        element.insert(QStringLiteral("month"), int(entry.date.month));
        element.insert(QStringLiteral("year"), int(entry.date.year));
        // Written only where the meter gave one: files without it read as before.
        if (entry.date.dayOfWeek != holidayNotSpecified)
            element.insert(QStringLiteral("dayOfWeek"), int(entry.date.dayOfWeek));
        array.append(element);
    }
    object.insert(QLatin1String(holidayArrayKey), array);
    return object;
}

bool SpecialDaysModel::loadJson(const QJsonObject& object)
{
    if (object.value(QStringLiteral("type")).toString() != FILE_TYPE) {
        showModelWarning(tr("Incorrect file type!"));
        return false;
    }
    if (object.value(QStringLiteral("version")).toString() != FILE_VERSION) {
        showModelWarning(tr("Incorrect version of the file!"));
        return false;
    }
    const QJsonValue arrayValue = object.value(QLatin1String(holidayArrayKey));
    if (!arrayValue.isArray() || arrayValue.toArray().isEmpty()) {
        showModelWarning(tr("An array of data is expected!"));
        return false;
    }
    const QJsonArray array = arrayValue.toArray();
    if (array.size() > SpecialDaysModel::MAXIMUM_ENTRIES) {
        showModelWarning(tr("The file holds %0 entries; the table holds at most %1.")
                             .arg(array.size())
                             .arg(SpecialDaysModel::MAXIMUM_ENTRIES));
        return false;
    }
    QVector<SpecialDay> entries;
    QSet<quint16> indexes;
    for (const QJsonValue& value : array) {
        // An entry that is no object holds none of its keys.
        if (!value.isObject()) {
            showModelWarning(tr("Incorrect data!"));
            return false;
        }
        const QJsonObject element = value.toObject();
        struct Field {
            const char* key;
            qint64 fallback;
            qint64 maximum;
            qint64 value;
        };
        Field fields[] = {{"index", 0, 0xFFFF, 0},
                          {"id", 0, 0xFF, 0},
                          {"day", holidayNotSpecified, 0xFF, 0},
                          {"month", holidayNotSpecified, 0xFF, 0},
                          {"year", holidayYearNotSpecified, 0xFFFF, 0},
                          {"dayOfWeek", holidayNotSpecified, 0xFF, 0}};
        bool outOfRange = false;
        for (Field& field : fields) {
            field.value = holidayJsonField(element, field.key, field.fallback, field.maximum);
            if (field.value == holidayFieldNoWholeNumber) {
                showModelWarning(tr("Entry %0: \"%1\" is not a whole number.")
                                     .arg(entries.size() + 1)
                                     .arg(QLatin1String(field.key)));
                return false;
            }
            outOfRange = outOfRange || field.value == holidayFieldOutOfRange;
        }
        const qint64 index = fields[0].value;
        const qint64 id = fields[1].value;
        const qint64 day = fields[2].value;
        const qint64 month = fields[3].value;
        const qint64 year = fields[4].value;
        // Nothing is cut to fit: such a file was not written by this program.
        if (outOfRange || year == 0 || indexes.contains(quint16(index))) {
            showModelWarning(tr("Incorrect data!"));
            return false;
        }
        indexes.insert(quint16(index));
        SpecialDay entry;
        entry.index = quint16(index);
        entry.dayId = quint8(id);
        entry.date = DLMS::Date(quint16(year), quint8(month), quint8(day));
        entry.date.dayOfWeek = quint8(fields[5].value);
        // Not specified is allowed here; a date that cannot be is not.
        if (!holidayDateValid(entry.date)) {
            const QString date = QStringLiteral("%1.%2.%3").arg(day).arg(month).arg(
                year == holidayYearNotSpecified ? QStringLiteral("*") : QString::number(year));
            const QString text = entry.date.isMonthValid() ? tr("Entry %0: the day of %1 does not exist.")
                                                           : tr("Entry %0: the month of %1 does not exist.");
            showModelWarning(text.arg(entries.size() + 1).arg(date));
            return false;
        }
        entries << entry;
    }
    std::stable_sort(entries.begin(), entries.end(), holidayIndexBefore);
    beginResetModel();
    m_entries = entries;
    m_origins = entries;
    endResetModel();
    return true;
}

QString SpecialDaysModel::dayName(uchar dayId) const
{
    return tr("Day %0").arg(int(dayId) + 1);
}

int SpecialDaysModel::rowCount(const QModelIndex&) const
{
    return m_entries.size();
}

int SpecialDaysModel::columnCount(const QModelIndex&) const
{
    return holidayColumnTotal;
}

QVariant SpecialDaysModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_entries.size() || index.column() >= holidayColumnTotal)
        return QVariant();
    if (role == Qt::UserRole + 1) {
        if (index.column() != 1)
            return QVariant();
        QStringList names;
        for (uchar id : m_dayIds)
            names << dayName(id);
        return names;
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const SpecialDay& entry = m_entries.at(index.row());
    switch (index.column()) {
    case 0: {
        const bool fromZero = std::any_of(m_entries.cbegin(), m_entries.cend(),
                                          [](const SpecialDay& e) { return e.index == 0; });
        return int(entry.index) + (fromZero ? 1 : 0);
    }
    case 1: return dayName(entry.dayId);
    case 2:
        if (entry.date.day == 0 || entry.date.day == holidayNotSpecified)
            return QStringLiteral("-");
        if (entry.date.day == holidayLastDay)
            return tr("Last day of month");
        if (entry.date.day == holidaySecondLastDay)
            return tr("Second-to-last day of month");
        return int(entry.date.day);
    case 3:
        if (entry.date.month == 0 || entry.date.month == holidayNotSpecified)
            return QStringLiteral("-");
        return int(entry.date.month);
    case 4:
        if (entry.date.year == 0 || entry.date.year == holidayYearNotSpecified)
            return QStringLiteral("*");
        return int(entry.date.year);
    default: break;
    }
    return QVariant();
}

QVariant SpecialDaysModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section >= 0 && HEADERS.contains(uchar(section)))
        return tr(HEADERS.value(uchar(section)).toUtf8().constData());
    return tr("Column %0").arg(section);
}

bool SpecialDaysModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_entries.size())
        return false;
    const int column = index.column();
    if (column < 1 || column >= holidayColumnTotal)
        return false;

    // Checked before anything changes: a value outside its field is refused,
    // never cut to fit.
    qint64 number = 0;
    if (column == 1) {
        number = holidayDayNumber(value);
        if (number == -2)
            number = 0xFF;
        if (number < 0 || number > 0xFF)
            return false;
    } else {
        number = holidayCellNumber(value, column == 4 ? 0xFFFF : 0xFF);
        if (number < 0)
            return false;
    }

    SpecialDay entry = m_entries.at(index.row());
    // The rule holds against the date the row came with, however many edits
    // led here: one put back goes as it came.
    DLMS::Date before = m_origins.at(index.row()).date;
    bool indexChanged = false;
    // Only an edit of the date starts a broken one afresh: the day id's
    // leaves the date as it came.
    if (column >= 2 && !holidayDateValid(entry.date)) {
        // Fields start afresh; the form the meter sent the date in stays.
        const bool tagged = entry.date.tagged;
        entry.date = DLMS::Date();
        entry.date.tagged = tagged;
        // The date started afresh is the row's own from now on: a broken
        // one's day of the week is none to follow, at this edit or a later.
        if (!holidayDateValid(before)) {
            m_origins[index.row()].date = entry.date;
            before = entry.date;
        }
        const quint16 rowIndex = quint16(index.row());
        const bool taken = std::any_of(m_entries.cbegin(), m_entries.cend(), [&](const SpecialDay& e) {
            return &e != &m_entries.at(index.row()) && e.index == rowIndex;
        });
        if (!taken && entry.index != rowIndex) {
            entry.index = rowIndex;
            indexChanged = true;
        }
    }
    switch (column) {
    case 1: entry.dayId = quint8(number); break;
    case 2:
        entry.date.day = quint8(number);
        if (!holidayDayValid(entry.date))
            entry.date.day = holidayNotSpecified;
        break;
    case 3:
        entry.date.month = quint8(number);
        if (!holidayDayValid(entry.date))
            entry.date.day = holidayNotSpecified;
        break;
    case 4: entry.date.year = number == 0 ? holidayYearNotSpecified : quint16(number); break;
    default: break;
    }
    // A day of the week the meter (or a file) gave follows the date it was
    // given with: a meter that checks it would never apply a date with
    // another one.
    entry.date.followEdit(before);
    m_entries[index.row()] = entry;
    if (indexChanged) {
        // Shown numbers of every row may follow an index 0 coming or going.
        emit dataChanged(this->index(0, 0), this->index(m_entries.size() - 1, holidayColumnTotal - 1),
                         {Qt::DisplayRole, Qt::EditRole});
    } else {
        emit dataChanged(this->index(index.row(), 1), this->index(index.row(), holidayColumnTotal - 1),
                         {Qt::DisplayRole, Qt::EditRole});
    }
    return true;
}

Qt::ItemFlags SpecialDaysModel::flags(const QModelIndex& index) const
{
    if (!index.isValid() || index.column() == 0)
        return Qt::ItemIsEnabled;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_table && m_table->isWritable(2))
        result |= Qt::ItemIsEditable;
    return result;
}

bool SpecialDaysModel::insertRows(int, int, const QModelIndex&)
{
    if (m_entries.size() >= SpecialDaysModel::MAXIMUM_ENTRIES)
        return false;
    QSet<quint16> used;
    for (const SpecialDay& entry : qAsConst(m_entries))
        used.insert(entry.index);
    quint16 free = 0;
    while (used.contains(free))
        ++free;

    SpecialDay entry;
    entry.index = free;
    entry.date = DLMS::Date();
    if (m_dayIdSelectable)
        entry.dayId = m_dayIds.isEmpty() ? 0 : m_dayIds.first();
    else
        entry.dayId = 2;

    QVector<SpecialDay> unsorted = m_entries;
    unsorted << entry;
    QVector<SpecialDay> origins = m_origins;
    origins << entry;
    const QVector<int> order = holidayOrder(unsorted);
    const QVector<SpecialDay> entries = inOrder(unsorted, order);
    const int row = int(std::find_if(entries.cbegin(), entries.cend(),
                                     [free](const SpecialDay& e) { return e.index == free; }) -
                        entries.cbegin());
    beginInsertRows(QModelIndex(), row, row);
    m_entries = entries;
    m_origins = inOrder(origins, order);
    endInsertRows();
    return true;
}

bool SpecialDaysModel::removeRows(int row, int count, const QModelIndex&)
{
    if (row < 0 || count < 1 || row + count > m_entries.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_entries.remove(row, count);
    m_origins.remove(row, count);
    for (int i = 0; i < m_entries.size(); ++i)
        m_entries[i].index = quint16(i);
    endRemoveRows();
    if (!m_entries.isEmpty())
        emit dataChanged(index(0, 0), index(m_entries.size() - 1, 0), {Qt::DisplayRole, Qt::EditRole});
    return true;
}

void SpecialDaysModel::sort(int, Qt::SortOrder)
{
    const QVector<int> order = holidayOrder(m_entries);
    emit layoutAboutToBeChanged();
    QVector<int> newRowOf(order.size());
    for (int i = 0; i < order.size(); ++i)
        newRowOf[order.at(i)] = i;
    m_entries = inOrder(m_entries, order);
    m_origins = inOrder(m_origins, order);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& old : before)
        after << index(newRowOf.value(old.row(), old.row()), old.column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

