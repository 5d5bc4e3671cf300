/*
 * Turns the day profile table of a calendar into rows of one switching time and four tariffs, and
 * back. A reply from the calendar object passes onUpdateDayProfileTable(), which drops it if it is
 * for the other calendar, and setDayProfiles() then merges the actions of day ids 1 to 4 by time.
 * Edits, inserted rows and loaded files change the same m_rows, kept in time order with untimed
 * rows last. toCalendar() checks the rows and rebuilds the table from them, and m_writing stays
 * set until onWriteEnded() hears of the result.
 */
#include "ActivityCalendarModel.h"

#include "ModelWarning.h"

#include <QJsonArray>
#include <QSet>

#include <algorithm>

namespace {

const quint8 tariffScriptBytes[6] = {0x00, 0x00, 0x0A, 0x00, 0x64, 0xFF};

// Row positions.
constexpr int tariffTimeColumn = 1;
// Day id d has its tariff in column tariffFirstColumn + d - 1: day 1 in column 2, day 3 in column
// 4, day 4 in column 5. The headers follow the same order.
constexpr int tariffFirstColumn = 2;
constexpr int tariffColumnTotal = 6;
constexpr uchar tariffFirstDayType = 1;
constexpr uchar tariffLastDayType = 4;

// Part of the file format: loadJson() looks for exactly this spelling, so another one would turn
// away files already saved.
const char* const tariffScheduleKey = "shedule";
const char* const tariffTimeKey = "time";

QString tariffDayTypeKey(uchar dayId)
{
    return QStringLiteral("dayType%1").arg(dayId);
}

QVector<QVariant> emptyScheduleRow()
{
    return QVector<QVariant>(tariffColumnTotal);
}

// Timed rows by time; rows without a time after them, in their order.
bool scheduleRowBefore(const QVector<QVariant>& left, const QVector<QVariant>& right)
{
    const QTime l = left.at(tariffTimeColumn).toTime();
    const QTime r = right.at(tariffTimeColumn).toTime();
    // If either time is missing, only "timed before untimed" counts as before. Two untimed rows
    // are equal both ways, which the stable sorts need to leave them in their order.
    if (!l.isValid() || !r.isValid())
        return l.isValid() && !r.isValid();
    return l < r;
}

} // namespace

const DLMS::Obis ActivityCalendarModel::TARIFF_SCRIPT_TABLE(tariffScriptBytes, 6);

// Day id 2 is used on no weekday here; its column is headed "Holiday".
const DlmsActivityCalendar::WeekProfile ActivityCalendarModel::DEFAULT_WEEK_PROFILE = [] {
    DlmsActivityCalendar::WeekProfile week;
    week.weekProfileName = QStringLiteral("default");
    week.monday = week.tuesday = week.wednesday = week.thursday = week.friday = 1;
    week.saturday = 3;
    week.sunday = 4;
    return week;
}();

// Built from DEFAULT_WEEK_PROFILE, so it has to be defined below it: statics of one source file
// are initialised in the order of their definitions. STANDARD_DAY_PROFILES depends on
// TARIFF_SCRIPT_TABLE in the same way.
const DlmsActivityCalendar::SeasonProfile ActivityCalendarModel::DEFAULT_SEASON_PROFILE = [] {
    DlmsActivityCalendar::SeasonProfile season;
    season.seasonProfileName = QStringLiteral("default");
    season.seasonStart = DLMS::DateTime(DLMS::Date(0xFFFF, 1, 1), DLMS::Time(0, 0, 0, 0));
    season.seasonStart.deviation = DLMS::DateTime::DeviationNotSpecified;
    season.seasonStart.clockStatus = 0xFF;
    season.weekName = ActivityCalendarModel::DEFAULT_WEEK_PROFILE.weekProfileName;
    return season;
}();

const QString ActivityCalendarModel::FILE_VERSION = QStringLiteral("1.0");
const QString ActivityCalendarModel::FILE_TYPE = QStringLiteral("Activity calendar");

// Shown translated, in the interface language.
const QMap<uchar, QString> ActivityCalendarModel::HEADERS = {
    {0, QString::fromUtf8("\u2116")},
    {1, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarModel", "Time"))},
    {2, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarModel", "Working day"))},
    {3, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarModel", "Holiday"))},
    {4, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarModel", "Saturday"))},
    {5, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarModel", "Sunday"))},
};

// The same three actions for each of the day ids 1 to 4: tariff 2 from 00:00, tariff 1 from 07:00
// and tariff 2 again from 23:00.
const ActivityCalendarModel::DayProfileTable ActivityCalendarModel::STANDARD_DAY_PROFILES = [] {
    const QVector<DlmsActivityCalendar::DayProfile> actions{
        {QTime(0, 0), ActivityCalendarModel::TARIFF_SCRIPT_TABLE, 2, {}},
        {QTime(7, 0), ActivityCalendarModel::TARIFF_SCRIPT_TABLE, 1, {}},
        {QTime(23, 0), ActivityCalendarModel::TARIFF_SCRIPT_TABLE, 2, {}},
    };
    DayProfileTable table;
    for (uchar day = tariffFirstDayType; day <= tariffLastDayType; ++day)
        table.insert(day, actions);
    return table;
}();

// The model listens to its own member object, not to the argument. operator= assigns into that
// same member, so these connections are made once. Success, failure and exception all lead to
// onWriteEnded(), as each of them ends a write.
ActivityCalendarModel::ActivityCalendarModel(const DlmsActivityCalendar& calendar, QObject* parent)
    : QAbstractTableModel(parent)
    , m_calendar(calendar)
{
    connect(&m_calendar, &DlmsActivityCalendar::updateDayProfileTable, this,
            &ActivityCalendarModel::onUpdateDayProfileTable, Qt::DirectConnection);
    connect(&m_calendar, &IDlmsBaseObject::writeSuccess, this, &ActivityCalendarModel::onWriteEnded);
    connect(&m_calendar, &IDlmsBaseObject::writeFail, this, [this](ushort attr, uchar) { onWriteEnded(attr); });
    connect(&m_calendar, &IDlmsBaseObject::writeException, this,
            [this](ushort attr, DLMS::Error) { onWriteEnded(attr); });
}

ActivityCalendarModel& ActivityCalendarModel::operator=(const ActivityCalendarModel& other)
{
    if (this != &other) {
        m_calendar = other.m_calendar;
        // A write under way belonged to the object bound before.
        m_writing = false;
    }
    return *this;
}

bool ActivityCalendarModel::readCalendar(bool active)
{
    // Set before the requests go out, so that a reply is already measured against the calendar
    // being read.
    m_active = active;
    m_calendar.readDayProfileTable(active);
    m_calendar.readWeekProfileTable(active);
    return m_calendar.readSeasonProfile(active);
}

// Goes from the general to the particular and stops at the first fault, so one call shows at most
// one warning. The test for no rows has to come first, because isValid() is true for an empty
// schedule.
bool ActivityCalendarModel::checkRows() const
{
    if (m_rows.isEmpty()) {
        showModelWarning(tr("The schedule has no rows!"));
        return false;
    }
    if (!isValid()) {
        showModelWarning(tr("All tariff fields must be filled in!"));
        return false;
    }
    for (const QVector<QVariant>& row : qAsConst(m_rows)) {
        if (!row.at(tariffTimeColumn).toTime().isValid()) {
            showModelWarning(tr("Every row of the schedule needs a time!"));
            return false;
        }
    }
    return true;
}

bool ActivityCalendarModel::toCalendar(bool active)
{
    // A write still waiting for the meter finishes first; one whose reply can
    // no longer come (the proxy has nothing outstanding) is forgotten.
    if (m_writing && !m_calendar.isReady())
        return false;
    m_writing = false;
    if (!checkRows())
        return false;

    // The proxy sends an action the meter holds for that day at that time in
    // the form it came in; a new time takes the form of the table's times.
    const DayProfileTable& read = m_calendar.dayProfileTable(active);
    // The rows stand for day ids 1 to 4 only: the meter's other day
    // profiles go back as read, in its order.
    DayProfileTable table;
    // setDayProfiles() leaves these days out of the rows, so this is the only place where they get
    // into the new table. Without it a write would drop, say, day id 7 from the meter.
    for (auto day = read.cbegin(); day != read.cend(); ++day) {
        if (day.key() < tariffFirstDayType || day.key() > tariffLastDayType)
            table.insert(day.key(), day.value());
    }
    // checkRows() has passed, so each row has a time and four tariffs. The rows are in time order,
    // so the actions of each day are appended in ascending time. The row 07:00 with 1, 2, 3, 4
    // adds one 07:00 action to each of the days 1 to 4, with selectors 1, 2, 3 and 4.
    for (const QVector<QVariant>& row : qAsConst(m_rows)) {
        for (uchar day = tariffFirstDayType; day <= tariffLastDayType; ++day) {
            const quint16 tariff = quint16(row.at(tariffFirstColumn + day - 1).toInt());
            const QTime start = row.at(tariffTimeColumn).toTime();
            table[day].append({start, TARIFF_SCRIPT_TABLE, tariff, {}});
        }
    }
    // Kept apart from m_active, which may move to the other calendar while the write runs;
    // onWriteEnded() needs to know which table was sent.
    m_writeActive = active;
    m_writing = m_calendar.writeDayProfileTable(table, active, false);
    return m_writing;
}

// Attribute 5 is the active day profile table and 9 the passive one. The end of a write to another
// attribute leaves m_writing as it is.
void ActivityCalendarModel::onWriteEnded(ushort attr)
{
    // Only the day table is written: the week and season tables, which the
    // page neither shows nor edits, stay as the meter holds them.
    if (m_writing && attr == (m_writeActive ? 5 : 9))
        m_writing = false;
}

// A reply that passes replaces the rows as a whole, edits not yet written included.
void ActivityCalendarModel::onUpdateDayProfileTable(bool active)
{
    if (m_active && active != *m_active)
        return;
    setDayProfiles(m_calendar.dayProfileTable(active));
}

// Makes one row per distinct start time over the days 1 to 4. If day 1 switches to tariff 1 at
// 07:00 and day 3 to tariff 2, the 07:00 row holds 1, empty, 2, empty. The empty cells show "-"
// and keep isValid() false until they are filled in. If one day has two actions at the same time,
// the later one in its list wins.
void ActivityCalendarModel::setDayProfiles(const DayProfileTable& dayProfiles)
{
    QMap<QTime, QVector<QVariant>> byTime;
    for (auto day = dayProfiles.constBegin(); day != dayProfiles.constEnd(); ++day) {
        if (day.key() < tariffFirstDayType || day.key() > tariffLastDayType)
            continue;
        for (const DlmsActivityCalendar::DayProfile& action : day.value()) {
            auto row = byTime.find(action.startTime);
            if (row == byTime.end()) {
                row = byTime.insert(action.startTime, emptyScheduleRow());
                (*row)[0] = 0;
                (*row)[tariffTimeColumn] = action.startTime;
            }
            (*row)[tariffFirstColumn + day.key() - 1] = int(action.scriptSelector);
        }
    }
    beginResetModel();
    // The map gives its values by ascending key, so the rows need no further sort.
    m_rows = byTime.values().toVector();
    endResetModel();
}

// Looks at the tariffs only: a row without a time passes, and so does an empty schedule.
// checkRows() adds those two tests before a write.
bool ActivityCalendarModel::isValid() const
{
    for (const QVector<QVariant>& row : m_rows) {
        for (int column = tariffFirstColumn; column < tariffColumnTotal; ++column) {
            if (row.at(column).isNull())
                return false;
        }
    }
    return true;
}

QJsonObject ActivityCalendarModel::saveJson()
{
    QJsonObject object;
    object.insert(QStringLiteral("type"), FILE_TYPE);
    object.insert(QStringLiteral("version"), FILE_VERSION);
    if (!isValid()) {
        showModelWarning(tr("All tariff fields must be filled in!"));
        return QJsonObject();
    }
    QJsonArray schedule;
    for (const QVector<QVariant>& row : qAsConst(m_rows)) {
        QJsonObject element;
        const QVariant time = row.at(tariffTimeColumn);
        // A row without a time is saved with an empty text, which loadJson() takes back as a row
        // without a time.
        element.insert(QLatin1String(tariffTimeKey), time.isNull() ? QString() : time.toString());
        for (uchar day = tariffFirstDayType; day <= tariffLastDayType; ++day)
            element.insert(tariffDayTypeKey(day), row.at(tariffFirstColumn + day - 1).toInt());
        schedule.append(element);
    }
    object.insert(QLatin1String(tariffScheduleKey), schedule);
    return object;
}

// The rows are gathered in a local list and put in place only after the last one has passed, so a
// refused file leaves the schedule as it was.
bool ActivityCalendarModel::loadJson(const QJsonObject& object)
{
    if (object.value(QStringLiteral("type")).toString() != FILE_TYPE) {
        showModelWarning(tr("Invalid file type!"));
        return false;
    }
    if (object.value(QStringLiteral("version")).toString() != FILE_VERSION) {
        showModelWarning(tr("Incorrect file version!"));
        return false;
    }
    const QJsonValue scheduleValue = object.value(QLatin1String(tariffScheduleKey));
    if (!scheduleValue.isArray() || scheduleValue.toArray().isEmpty()) {
        showModelWarning(tr("Data array awaited!"));
        return false;
    }
    QVector<QVector<QVariant>> rows;
    QSet<int> times;
    for (const QJsonValue& value : scheduleValue.toArray()) {
        const QJsonObject element = value.toObject();
        QVector<QVariant> row = emptyScheduleRow();
        // A time of another kind is no row without a time: only an absent
        // one or a text is.
        const QJsonValue timeValue = element.value(QLatin1String(tariffTimeKey));
        if (!timeValue.isUndefined() && !timeValue.isString()) {
            showModelWarning(
                tr("Row %0: \"%1\" is not a text.").arg(rows.size() + 1).arg(QLatin1String(tariffTimeKey)));
            return false;
        }
        // A text that does not parse gives an untimed row. It loads, but checkRows() stops it from
        // being written until a time is set.
        const QTime time = QTime::fromString(timeValue.toString(), Qt::TextDate);
        if (time.isValid()) {
            // A time may occur once in a file, since a row stands for its time on all four days.
            // Times are compared as milliseconds since midnight, 07:00 being 25200000.
            if (times.contains(time.msecsSinceStartOfDay())) {
                showModelWarning(tr("Incorrect data!"));
                return false;
            }
            times.insert(time.msecsSinceStartOfDay());
            row[tariffTimeColumn] = time;
        }
        for (uchar day = tariffFirstDayType; day <= tariffLastDayType; ++day) {
            // The default of -1 makes a missing key, a text or a fraction fail the range test
            // below, just as a 0 does.
            const int tariff = element.value(tariffDayTypeKey(day)).toInt(-1);
            if (tariff < 1 || tariff > 8) {
                showModelWarning(tr("Incorrect data!"));
                return false;
            }
            row[tariffFirstColumn + day - 1] = tariff;
        }
        rows << row;
    }
    std::stable_sort(rows.begin(), rows.end(), scheduleRowBefore);
    beginResetModel();
    m_rows = rows;
    endResetModel();
    return true;
}

int ActivityCalendarModel::rowCount(const QModelIndex&) const
{
    return m_rows.size();
}

int ActivityCalendarModel::columnCount(const QModelIndex&) const
{
    return tariffColumnTotal;
}

QVariant ActivityCalendarModel::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= tariffColumnTotal)
        return QVariant();
    // Counted from the position and not stored, so the numbers stay 1, 2, 3 after a sort or a
    // removal.
    if (index.column() == 0)
        return index.row() + 1;
    const QVariant value = m_rows.at(index.row()).at(index.column());
    if (value.isNull())
        return QStringLiteral("-");
    return value;
}

QVariant ActivityCalendarModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // HEADERS holds the source texts; translating on each call lets a header follow a change of
    // language.
    if (section >= 0 && HEADERS.contains(uchar(section)))
        return tr(HEADERS.value(uchar(section)).toUtf8().constData());
    return tr("Column %1").arg(section);
}

bool ActivityCalendarModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= m_rows.size() || index.column() >= tariffColumnTotal)
        return false;
    const int column = index.column();
    if (column == 0)
        return true;
    QVector<QVariant>& row = m_rows[index.row()];
    if (column == tariffTimeColumn) {
        const QTime time = value.toTime();
        // A text that is no time is not taken for "no time".
        if (!value.isNull() && !time.isValid())
            return false;
        // Two rows cannot be given the same time. The edited row is compared as well, so entering
        // its present time again returns false and signals nothing.
        for (const QVector<QVariant>& other : qAsConst(m_rows)) {
            if (other.at(tariffTimeColumn).toTime() == time)
                return false;
        }
        row[tariffTimeColumn] = time.isValid() ? QVariant(time) : QVariant();
        // Has to come before sortRows(): after the sort this index may point at another row, and
        // the reference into m_rows no longer holds.
        emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
        sortRows();
        return true;
    }
    // A tariff is a script selector: 16 bits, never cut.
    if (value.isNull()) {
        row[column] = QVariant();
    } else {
        bool ok = false;
        // Read as 64 bits so that the range test sees the whole number: 70000 is refused here,
        // where a cut to 16 bits would store 4464.
        const qlonglong tariff = value.toLongLong(&ok);
        if (!ok || tariff < 0 || tariff > 0xFFFF)
            return false;
        row[column] = int(tariff);
    }
    emit dataChanged(index, index, {Qt::DisplayRole, Qt::EditRole});
    return true;
}

// Until a calendar is set or read, the active one decides whether cells can be edited.
Qt::ItemFlags ActivityCalendarModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsEnabled;
    Qt::ItemFlags result = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // The rows go to the day table of the calendar they stand for.
    if (m_calendar.isWritable(m_active.value_or(true) ? 5 : 9))
        result |= Qt::ItemIsEditable;
    return result;
}

// Untimed rows sort last, so adding them at the end keeps the order. With three rows and a count
// of 2, the new ones are rows 3 and 4.
bool ActivityCalendarModel::insertRows(int, int count, const QModelIndex&)
{
    // New rows always go at the end.
    if (count < 1)
        return false;
    beginInsertRows(QModelIndex(), m_rows.size(), m_rows.size() + count - 1);
    for (int i = 0; i < count; ++i)
        m_rows << emptyScheduleRow();
    endInsertRows();
    return true;
}

bool ActivityCalendarModel::removeRows(int row, int count, const QModelIndex&)
{
    if (row < 0 || count < 1 || row + count > m_rows.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_rows.remove(row, count);
    endRemoveRows();
    return true;
}

// Sorts row numbers first and moves the rows afterwards, so that the way from old to new position
// is known. Times 07:00, 23:00, 00:00 give the order 2, 0, 1, and newRowOf becomes 1, 2, 0: the
// old row 0 is now row 1.
void ActivityCalendarModel::sortRows()
{
    QVector<int> order(m_rows.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [this](int l, int r) { return scheduleRowBefore(m_rows.at(l), m_rows.at(r)); });
    bool moved = false;
    for (int i = 0; i < order.size(); ++i)
        moved = moved || order.at(i) != i;
    // Rows already in order cause no layout change in the views.
    if (!moved)
        return;
    emit layoutAboutToBeChanged();
    QVector<int> newRowOf(order.size());
    QVector<QVector<QVariant>> sorted;
    sorted.reserve(order.size());
    for (int i = 0; i < order.size(); ++i) {
        newRowOf[order.at(i)] = i;
        sorted << m_rows.at(order.at(i));
    }
    m_rows = sorted;
    // Taken after layoutAboutToBeChanged(), since a view may create persistent indexes in answer
    // to that signal. Mapping them through newRowOf keeps selection and current cell on the row
    // they were on.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& old : before)
        after << index(newRowOf.value(old.row(), old.row()), old.column());
    changePersistentIndexList(before, after);
    emit layoutChanged();
}

