/*
 * Holds the day profiles of an activity calendar as an editable tree, with days on top and their
 * timed script actions beneath. Rows are loaded from the calendar by reload, from JSON by fromJson
 * or from another model by takeRows, and all of these replace m_days. Edits change m_days alone;
 * dayProfiles() and toJson() hand the result out. The internal id of an index is 0 for a day and
 * day row plus one for an action. The script list must be set before scripts are edited or a file
 * is read, because both accept listed scripts only. updateDays tells listeners that the set of
 * days may have changed.
 */
#include "ActivityCalendarDayProfileModel.h"

#include "DlmsAppCore.h"
#include "ModelWarning.h"
#include "TimeFormats.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QSet>

namespace {

constexpr int dayProfileColumns = 4;
// Day ids are single bytes, 0 to 255, shown as 1 to 256. The value bounds the number a user may
// enter and the count of days when the device is not a maker device.
constexpr int dayProfileAnyMeterDays = 256;
constexpr int dayProfileOneHour = 3600;
// Asked for in the script column, this role returns the whole script list instead of the script of
// the row.
constexpr int dayProfileItemsRole = Qt::UserRole + 1;

} // namespace

// The map holds source texts, since it is built during static initialization, before a translator
// can be installed. headerData translates them on each call.
const QMap<int, QString> ActivityCalendarDayProfileModel::HEADERS = {
    {0, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarDayProfileModel", "Day id"))},
    {1, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarDayProfileModel", "Switching time"))},
    {2, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarDayProfileModel", "Script"))},
    {3, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarDayProfileModel", "Tariff number"))},
};
// toJson writes these keys and fromJson looks them up, so changing one makes files saved earlier
// unreadable.
const QString ActivityCalendarDayProfileModel::DAY_PROFILE_KEY = QStringLiteral("day_profile");
const QString ActivityCalendarDayProfileModel::DAY_ID_KEY = QStringLiteral("day_id");
const QString ActivityCalendarDayProfileModel::DAY_SCHEDULE_KEY = QStringLiteral("day_schedule");
const QString ActivityCalendarDayProfileModel::START_TIME_KEY = QStringLiteral("start_time");
const QString ActivityCalendarDayProfileModel::SCRIPT_LOGICAL_NAME_KEY = QStringLiteral("script_logical_name");
const QString ActivityCalendarDayProfileModel::SCRIPT_SELECTOR_KEY = QStringLiteral("script_selector");

ActivityCalendarDayProfileModel::ActivityCalendarDayProfileModel(DlmsApp::Core* core, DlmsActivityCalendar* calendar,
                                                                 QObject* parent)
    : QAbstractItemModel(parent)
    , m_core(core)
    , m_calendar(calendar)
{
    if (calendar)
        connect(calendar, &DlmsActivityCalendar::updateDayProfileTable, this,
                &ActivityCalendarDayProfileModel::onCalendarUpdate);
}

void ActivityCalendarDayProfileModel::setActive(bool active)
{
    m_active = active;
    // From now on onCalendarUpdate ignores updates of the other calendar; until a choice is made
    // it loads whichever one arrives.
    m_activeChosen = true;
    reload(active);
}

void ActivityCalendarDayProfileModel::onCalendarUpdate(bool active)
{
    // A late answer for the other calendar must not replace the one shown
    // (and edited as this one) once a calendar is chosen.
    if (!m_activeChosen || active == m_active)
        reload(active);
}

// Replaces the rows with the calendar's table, so unsaved edits are lost. Without a calendar the
// tree ends up empty. The signal follows endResetModel so that listeners already see the new days.
void ActivityCalendarDayProfileModel::reload(bool active)
{
    beginResetModel();
    m_days.clear();
    if (m_calendar) {
        const DlmsActivityCalendar::DayProfileTable table = m_calendar->dayProfileTable(active);
        for (auto it = table.cbegin(); it != table.cend(); ++it)
            m_days.append(Day(it.key(), it.value()));
    }
    endResetModel();
    emit updateDays();
}

// Rows already present keep their scripts even if the new list lacks them. The list governs later
// edits, imports and the default of a new action.
void ActivityCalendarDayProfileModel::setScriptList(const QStringList& scripts)
{
    m_scripts = scripts;
}

void ActivityCalendarDayProfileModel::clear()
{
    beginResetModel();
    m_days.clear();
    endResetModel();
}

// The row number has no effect, because insertRows picks the place itself. What is added depends
// on the parent: a day for an invalid index, otherwise an action in the day the index belongs to.
bool ActivityCalendarDayProfileModel::appendAction(const QModelIndex& parent)
{
    return insertRows(rowCount(QModelIndex()), 1, parent);
}

QByteArray ActivityCalendarDayProfileModel::dayIds() const
{
    QByteArray ids;
    // One raw byte per day in row order, counted from 0. Ids from 128 up turn negative where char
    // is signed, so a reader should convert back to uchar.
    for (const Day& day : m_days)
        ids.append(char(day.first));
    return ids;
}

DlmsActivityCalendar::DayProfileTable ActivityCalendarDayProfileModel::dayProfiles() const
{
    DlmsActivityCalendar::DayProfileTable table;
    // The table is keyed by id, so two days with one id would collapse into one. setData,
    // insertDay and fromJson therefore refuse or avoid duplicates.
    for (const Day& day : m_days)
        table.insert(day.first, day.second);
    return table;
}

// A day without actions makes the whole model invalid, as does an action without a time or script.
// A model with no days passes, which is why toJson tests for that separately. Scripts are not
// compared with the list here.
bool ActivityCalendarDayProfileModel::isValid() const
{
    for (const Day& day : m_days) {
        if (day.second.isEmpty())
            return false;
        for (const DlmsActivityCalendar::DayProfile& action : day.second) {
            if (!action.startTime.isValid() || action.scriptLogicalName.isNull())
                return false;
        }
    }
    return true;
}

bool ActivityCalendarDayProfileModel::isMakerDevice() const
{
    return m_core && m_core->isMakerDevice();
}

bool ActivityCalendarDayProfileModel::isKnownScript(const DLMS::Obis& name) const
{
    // The comparison is by text, so the list must hold names in the notation that toString()
    // produces.
    return !name.isNull() && m_scripts.contains(name.toString());
}

bool ActivityCalendarDayProfileModel::isDayRow(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && index.internalId() == 0 && index.row() >= 0
        && index.row() < m_days.size();
}

bool ActivityCalendarDayProfileModel::isActionRow(const QModelIndex& index) const
{
    if (!index.isValid() || index.model() != this || index.internalId() == 0)
        return false;
    // Actions of the third day (row 2) carry id 3, and 3 - 1 gives the row back. The bound is
    // tested on the unsigned value before the cast to int, so a huge id cannot slip through as a
    // small number.
    const quintptr day = index.internalId() - 1;
    return day < quintptr(m_days.size()) && index.row() >= 0 && index.row() < m_days.at(int(day)).second.size();
}

QModelIndex ActivityCalendarDayProfileModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column < 0 || column >= dayProfileColumns)
        return QModelIndex();
    if (!parent.isValid())
        return row < m_days.size() ? createIndex(row, column, quintptr(0)) : QModelIndex();
    if (!isDayRow(parent) || row >= m_days.at(parent.row()).second.size())
        return QModelIndex();
    // Adding one keeps the actions of the first day apart from day rows, whose id is 0.
    return createIndex(row, column, quintptr(parent.row() + 1));
}

QModelIndex ActivityCalendarDayProfileModel::parent(const QModelIndex& index) const
{
    if (!index.isValid() || index.internalId() == 0)
        return QModelIndex();
    // Column 0 is where views expect the children of a row to hang.
    return createIndex(int(index.internalId() - 1), 0, quintptr(0));
}

int ActivityCalendarDayProfileModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return m_days.size();
    if (isDayRow(parent))
        return m_days.at(parent.row()).second.size();
    return 0;
}

int ActivityCalendarDayProfileModel::columnCount(const QModelIndex&) const
{
    return dayProfileColumns;
}

QVariant ActivityCalendarDayProfileModel::data(const QModelIndex& index, int role) const
{
    if (isDayRow(index)) {
        if (index.column() != 0)
            return QVariant();
        // The stored id counts from 0 and the user's number from 1: id 0 appears as "Day 1" and is
        // edited as 1. A day row fills the first column alone.
        const int number = int(m_days.at(index.row()).first) + 1;
        if (role == Qt::DisplayRole)
            return tr("Day %0").arg(number);
        if (role == Qt::EditRole)
            return number;
        return QVariant();
    }
    if (!isActionRow(index))
        return QVariant();
    const DlmsActivityCalendar::DayProfile& action =
        m_days.at(int(index.internalId() - 1)).second.at(index.row());
    // Display and edit roles give the same value for actions, and setData compares new input with
    // it to detect an unchanged value.
    const bool shown = role == Qt::DisplayRole || role == Qt::EditRole;
    switch (index.column()) {
    case 1:
        return shown ? QVariant(action.startTime) : QVariant();
    case 2:
        if (role == dayProfileItemsRole)
            return m_scripts;
        return shown ? QVariant(action.scriptLogicalName.toString()) : QVariant();
    case 3:
        return shown ? QVariant(int(action.scriptSelector)) : QVariant();
    default:
        return QVariant();
    }
}

bool ActivityCalendarDayProfileModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // An unchanged value returns false just like a refused one, so false does not by itself mean
    // bad input.
    if (role != Qt::EditRole || (!isDayRow(index) && !isActionRow(index)) || value == data(index, Qt::EditRole))
        return false;
    if (isDayRow(index)) {
        bool ok = false;
        const qlonglong number = value.toLongLong(&ok);
        // Day numbers are 1-256; anything else would have to be cut to a byte.
        if (!ok || number < 1 || number > dayProfileAnyMeterDays)
            return false;
        // Input 1 becomes id 0 and input 256 becomes id 255, so the range test above makes the
        // cast lossless.
        const uchar id = uchar(number - 1);
        // A number held by another day is refused, since the id is the key of the table that
        // dayProfiles() builds.
        for (const Day& day : qAsConst(m_days)) {
            if (day.first == id)
                return false;
        }
        m_days[index.row()].first = id;
        emit updateDays();
        emit dataChanged(index, index, {Qt::EditRole});
        return true;
    }
    const int dayRow = int(index.internalId() - 1);
    DlmsActivityCalendar::DayProfile& action = m_days[dayRow].second[index.row()];
    switch (index.column()) {
    case 1:
        return setActionTime(dayRow, index.row(), value);
    case 2: {
        // The text must name a script from the current list; with an empty list no script can be
        // entered.
        const DLMS::Obis name(value.toString());
        if (!isKnownScript(name))
            return false;
        action.scriptLogicalName = name;
        return true;
    }
    case 3: {
        bool ok = false;
        const qlonglong selector = value.toLongLong(&ok);
        // A tariff that does not fit the selector is refused, not cut.
        if (!ok || selector < 0 || selector > 0xFFFF)
            return false;
        action.scriptSelector = quint16(selector);
        return true;
    }
    default:
        return false;
    }
}

// Keeps the actions of a day in strictly ascending time without moving rows. Between 06:00 and
// 12:00 the middle action may become 07:00, but 06:00 is refused as a duplicate, and 12:30 because
// the next action would no longer be later.
bool ActivityCalendarDayProfileModel::setActionTime(int dayRow, int actionRow, const QVariant& value)
{
    const QTime time = value.toTime();
    if (!time.isValid())
        return false;
    QVector<DlmsActivityCalendar::DayProfile>& actions = m_days[dayRow].second;
    // The time is held against each other action of the day, not just the neighbours.
    for (int i = 0; i < actions.size(); ++i) {
        if (i == actionRow)
            continue;
        const QTime other = actions.at(i).startTime;
        if (other == time || (i < actionRow && !(other < time)) || (i > actionRow && !(time < other)))
            return false;
    }
    actions[actionRow].startTime = time;
    return true;
}

QVariant ActivityCalendarDayProfileModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !HEADERS.contains(section))
        return QVariant();
    return QCoreApplication::translate("ActivityCalendarDayProfileModel", HEADERS.value(section).toUtf8().constData());
}

// Row and count are ignored: one call adds one row at the end of its level. An action row as
// parent stands for its day, so the new action becomes a sibling.
bool ActivityCalendarDayProfileModel::insertRows(int, int, const QModelIndex& parent)
{
    if (!parent.isValid())
        return insertDay();
    if (isDayRow(parent))
        return insertAction(parent.row());
    if (isActionRow(parent))
        return insertAction(int(parent.internalId() - 1));
    return false;
}

bool ActivityCalendarDayProfileModel::insertDay()
{
    // A maker device has its own limit from maxDays(); other devices get the general one.
    const int limit = isMakerDevice() ? maxDays() : dayProfileAnyMeterDays;
    if (m_days.size() >= limit)
        return false;
    QSet<int> used;
    for (const Day& day : qAsConst(m_days))
        used.insert(day.first);
    int id = 0;
    // Takes the lowest free id from 0 to 254. With 0, 1 and 3 in use the loop stops at 2, shown as
    // day 3, yet the row is still added at the end.
    while (id <= 254 && used.contains(id))
        ++id;
    if (id > 254)
        return false;
    beginInsertRows(QModelIndex(), m_days.size(), m_days.size());
    // The new day has no actions, so isValid() is false until one is added.
    m_days.append(Day(uchar(id), {}));
    endInsertRows();
    emit updateDays();
    return true;
}

bool ActivityCalendarDayProfileModel::insertAction(int dayRow)
{
    QVector<DlmsActivityCalendar::DayProfile>& actions = m_days[dayRow].second;
    // The limit on actions per day applies to maker devices alone.
    if (isMakerDevice() && actions.size() >= maxActions())
        return false;
    // The first action of a day starts at midnight, and each further one an hour after the latest.
    QTime start(0, 0, 0);
    if (!actions.isEmpty()) {
        QTime latest = actions.first().startTime;
        // reload and fromJson do not check the order of times, so the latest is searched for
        // instead of taken from the last row.
        for (const DlmsActivityCalendar::DayProfile& action : qAsConst(actions)) {
            if (latest < action.startTime)
                latest = action.startTime;
        }
        // addSecs wraps around at midnight: 22:30 gives 23:30, but 23:30 gives 00:30, which is
        // less than the latest time and ends in a refusal.
        start = latest.addSecs(dayProfileOneHour);
        // Past midnight the new action would come before the others.
        if (!start.isValid() || start < latest)
            return false;
    }
    DlmsActivityCalendar::DayProfile action;
    action.startTime = start;
    // The first listed script with selector 1 is a starting value for the user to change.
    action.scriptLogicalName = m_scripts.isEmpty() ? DLMS::Obis() : DLMS::Obis(m_scripts.first());
    action.scriptSelector = 1;
    const QModelIndex parent = index(dayRow, 0, QModelIndex());
    beginInsertRows(parent, actions.size(), actions.size());
    actions.append(action);
    endInsertRows();
    return true;
}

bool ActivityCalendarDayProfileModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (row < 0 || count < 1)
        return false;
    if (parent.isValid()) {
        if (!isDayRow(parent))
            return false;
        // Removing the last action is allowed and leaves an empty day, which isValid() then
        // rejects. The set of days stays the same, so updateDays is not emitted here.
        QVector<DlmsActivityCalendar::DayProfile>& actions = m_days[parent.row()].second;
        if (row + count > actions.size())
            return false;
        beginRemoveRows(parent, row, row + count - 1);
        actions.remove(row, count);
        endRemoveRows();
        return true;
    }
    if (row + count > m_days.size())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_days.remove(row, count);
    endRemoveRows();
    emit updateDays();
    return true;
}

Qt::ItemFlags ActivityCalendarDayProfileModel::flags(const QModelIndex& index) const
{
    if (!isDayRow(index) && !isActionRow(index))
        return Qt::NoItemFlags;
    const Qt::ItemFlags shown = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    // While the active calendar is shown its rows can be selected but not edited.
    if (m_active)
        return shown;
    // Days are edited through their number in column 0, actions through time, script and tariff in
    // columns 1 to 3.
    const bool editable = isDayRow(index) ? index.column() == 0 : index.column() >= 1;
    return editable ? shown | Qt::ItemIsEditable : shown;
}

QJsonObject ActivityCalendarDayProfileModel::toJson() const
{
    // An empty object stands for nothing to save, either because there are no days or because
    // isValid() failed. Callers should test for it before writing a file.
    if (m_days.isEmpty() || !isValid())
        return QJsonObject();
    QJsonArray days;
    for (const Day& day : m_days) {
        QJsonArray schedule;
        for (const DlmsActivityCalendar::DayProfile& action : day.second) {
            schedule.append(QJsonObject{
                {START_TIME_KEY, action.startTime.toString(TIME_FORMAT)},
                {SCRIPT_LOGICAL_NAME_KEY, action.scriptLogicalName.toString()},
                {SCRIPT_SELECTOR_KEY, int(action.scriptSelector)},
            });
        }
        // The id is written as stored, so the day shown as "Day 1" has day_id 0 in the file.
        days.append(QJsonObject{{DAY_ID_KEY, int(day.first)}, {DAY_SCHEDULE_KEY, schedule}});
    }
    return QJsonObject{{DAY_PROFILE_KEY, days}};
}

// Reads into a local list and replaces the rows only after the whole file has passed. On the first
// error it shows a warning and returns false, with the current days untouched.
bool ActivityCalendarDayProfileModel::fromJson(const QJsonObject& file)
{
    const QJsonValue dayList = file.value(DAY_PROFILE_KEY);
    if (!dayList.isArray() || dayList.toArray().isEmpty()) {
        showModelWarning(tr("Expected array of data!"));
        return false;
    }
    QVector<Day> days;
    QSet<int> ids;
    for (const QJsonValue& element : dayList.toArray()) {
        const QJsonObject dayObject = element.toObject();
        const QJsonValue idValue = dayObject.value(DAY_ID_KEY);
        // toInt falls back to -1 for a value that is not a whole number, so 2.5 is refused by the
        // range test along with text or a missing key.
        const int id = idValue.toInt(-1);
        if (!idValue.isDouble() || id < 0 || id > 255) {
            showModelWarning(tr("Expected numeric identifier of the day!"));
            return false;
        }
        const QJsonValue scheduleValue = dayObject.value(DAY_SCHEDULE_KEY);
        // Each day needs at least one action, the same rule isValid() applies to edited rows.
        if (!scheduleValue.isArray() || scheduleValue.toArray().isEmpty()) {
            showModelWarning(tr("Expected array of data!"));
            return false;
        }
        // Two days of one id would leave only one of them in the table written.
        if (ids.contains(id)) {
            showModelWarning(tr("Incorrect data!"));
            return false;
        }
        ids.insert(id);
        Day day(uchar(id), {});
        for (const QJsonValue& actionValue : scheduleValue.toArray()) {
            const QJsonObject actionObject = actionValue.toObject();
            DlmsActivityCalendar::DayProfile action;
            // Times are parsed in Qt's text form, while toJson writes them with TIME_FORMAT. That
            // format must stay one this parser accepts, or saved files cannot be loaded again.
            action.startTime = QTime::fromString(actionObject.value(START_TIME_KEY).toString(), Qt::TextDate);
            action.scriptLogicalName = DLMS::Obis(actionObject.value(SCRIPT_LOGICAL_NAME_KEY).toString());
            const int selector = actionObject.value(SCRIPT_SELECTOR_KEY).toInt(-1);
            // A script outside the current list rejects the whole file, so setScriptList has to be
            // called first; with an empty list no file can pass. The selector must fit 16 bits, 0
            // to 65535, and the fallback -1 catches a missing one.
            if (!action.startTime.isValid() || !isKnownScript(action.scriptLogicalName) || selector < 0
                || selector > 0xFFFF) {
                showModelWarning(tr("Incorrect data!"));
                return false;
            }
            action.scriptSelector = quint16(selector);
            day.second.append(action);
        }
        days.append(day);
    }
    beginResetModel();
    m_days = days;
    endResetModel();
    emit updateDays();
    return true;
}

// Takes over the days and actions alone. The calendar, the active state and the script list of
// this model stay its own, and later edits in either model do not reach the other.
void ActivityCalendarDayProfileModel::takeRows(const ActivityCalendarDayProfileModel& other)
{
    beginResetModel();
    m_days = other.m_days;
    endResetModel();
    emit updateDays();
}
