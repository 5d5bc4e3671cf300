/*
 * Feeds a Qt table with one row per week profile, name first and then seven weekday cells, and
 * moves those rows between the meter's calendar object, the user's edits and JSON. Rows arrive in
 * m_weeks through reload(), fromJson() or takeRows(), which each replace the whole table and then
 * emit updateWeek(). The day ids given to setDayIds() decide which days an edit or a file may name
 * and which are drawn in red, so they have to be set before insertRows() or fromJson() can
 * succeed. Ids are zero-based inside and in JSON, while cells show them counted from one.
 */
#include "ActivityCalendarWeekProfileModel.h"

#include "DlmsAppCore.h"
#include "EscapedText.h"
#include "ModelWarning.h"

#include <QBrush>
#include <QCoreApplication>
#include <QJsonArray>

namespace {

// One name column and seven weekday columns.
constexpr int weekProfileColumns = 8;
// Role under which data() hands out the texts of the days that may be chosen for a cell.
constexpr int weekProfileItemsRole = Qt::UserRole + 1;
// Highest number insertRows() tries in "default N"; if all of them are taken, no week is added.
constexpr int weekProfileDefaultNames = 255;

// Monday..Sunday of a week, in column order 1..7.
quint8& weekProfileDay(DlmsActivityCalendar::WeekProfile& week, int day)
{
    // The order must match the columns and the dayKeys arrays of toJson() and fromJson(). The day
    // runs from 0 to 6 and is not checked, so callers with a column pass column - 1.
    quint8* days[] = {&week.monday, &week.tuesday, &week.wednesday, &week.thursday,
                      &week.friday, &week.saturday, &week.sunday};
    return *days[day];
}

quint8 weekProfileDay(const DlmsActivityCalendar::WeekProfile& week, int day)
{
    // The cast only lets the const version share the table above; the day is read and returned by
    // value, so the week is not changed.
    return weekProfileDay(const_cast<DlmsActivityCalendar::WeekProfile&>(week), day);
}

// "Day 3" -> id 2: the digits of the text are the day number. A text
// without digits, or a number that is no day number, is no day.
bool weekProfileDayId(const QString& text, uchar& id)
{
    QString digits;
    for (const QChar c : text) {
        // Only ASCII digits count and everything else is skipped, so the word before the number
        // may be in another language.
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    }
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok);
    // No digits, or too many for a qlonglong, leave ok false. The top is 256 and not 255 because
    // the text is one higher than the id: "Day 256" gives id 255, the largest a uchar holds. On
    // failure id is left untouched.
    if (!ok || number < 1 || number > 256)
        return false;
    id = uchar(number - 1);
    return true;
}

} // namespace

const QString ActivityCalendarWeekProfileModel::WEEK_PROFILE_KEY = QStringLiteral("week_profile");
const QString ActivityCalendarWeekProfileModel::WEEK_PROFILE_NAME_KEY = QStringLiteral("week_profile_name");
const QString ActivityCalendarWeekProfileModel::MONDAY_KEY = QStringLiteral("monday");
const QString ActivityCalendarWeekProfileModel::TUESDAY_KEY = QStringLiteral("tuesday");
const QString ActivityCalendarWeekProfileModel::WEDNESDAY_KEY = QStringLiteral("wednesday");
const QString ActivityCalendarWeekProfileModel::THURSDAY_KEY = QStringLiteral("thursday");
const QString ActivityCalendarWeekProfileModel::FRIDAY_KEY = QStringLiteral("friday");
const QString ActivityCalendarWeekProfileModel::SATURDAY_KEY = QStringLiteral("saturday");
const QString ActivityCalendarWeekProfileModel::SUNDAY_KEY = QStringLiteral("sunday");
const QColor ActivityCalendarWeekProfileModel::INVALID_DAY_COLOR(QStringLiteral("red"));
// Keyed by column. The texts stay in the source language here; QT_TRANSLATE_NOOP only marks them
// for the translation tools, and headerData() translates them when asked.
const QMap<int, QString> ActivityCalendarWeekProfileModel::HEADERS = {
    {0, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarWeekProfileModel", "Week name"))},
    {1, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarWeekProfileModel", "Monday"))},
    {2, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarWeekProfileModel", "Tuesday"))},
    {3, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarWeekProfileModel", "Wednesday"))},
    {4, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarWeekProfileModel", "Thursday"))},
    {5, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarWeekProfileModel", "Friday"))},
    {6, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarWeekProfileModel", "Saturday"))},
    {7, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarWeekProfileModel", "Sunday"))},
};

ActivityCalendarWeekProfileModel::ActivityCalendarWeekProfileModel(DlmsApp::Core* core,
                                                                   DlmsActivityCalendar* calendar, QObject* parent)
    : QAbstractTableModel(parent)
    , m_core(core)
    , m_calendar(calendar)
{
    if (calendar) {
        // Starts with the active calendar's table. Until setActive() is called, an update of
        // either calendar is taken over by onCalendarUpdate().
        m_weeks = calendar->weekProfileTable(true);
        connect(calendar, &DlmsActivityCalendar::updateWeekProfileTable, this,
                &ActivityCalendarWeekProfileModel::onCalendarUpdate);
    }
}

void ActivityCalendarWeekProfileModel::setActive(bool active)
{
    // Both members are set before the reload, because the reset makes views ask for flags() again,
    // and that depends on m_active.
    m_active = active;
    m_activeChosen = true;
    reload(active);
}

void ActivityCalendarWeekProfileModel::onCalendarUpdate(bool active)
{
    // A late answer for the other calendar must not replace the one shown
    // (and edited as this one) once a calendar is chosen.
    if (!m_activeChosen || active == m_active)
        reload(active);
}

void ActivityCalendarWeekProfileModel::reload(bool active)
{
    beginResetModel();
    // Replaces every row, so edits not yet taken from the model are lost. If the calendar object
    // is gone, the QPointer is null and the table becomes empty. m_active is not touched: the
    // argument only selects which table is read.
    m_weeks = m_calendar ? m_calendar->weekProfileTable(active) : QVector<DlmsActivityCalendar::WeekProfile>();
    endResetModel();
    // Sent after the reset has ended, so a listener that calls weekNames() or weeks() gets the new
    // rows.
    emit updateWeek();
}

void ActivityCalendarWeekProfileModel::setDayIds(const QByteArray& ids)
{
    // The rows stay as they are, but their colours and the choices offered depend on the ids, so a
    // full reset makes views fetch all cells again.
    beginResetModel();
    m_dayIds = ids;
    endResetModel();
}

void ActivityCalendarWeekProfileModel::clear()
{
    beginResetModel();
    // Only the rows go; the day ids and the chosen calendar are kept.
    m_weeks.clear();
    endResetModel();
}

bool ActivityCalendarWeekProfileModel::appendWeek()
{
    // Goes through insertRows(), so the same limits and default values apply; false means nothing
    // was added.
    return insertRows(rowCount(), 1, QModelIndex());
}

QStringList ActivityCalendarWeekProfileModel::weekNames() const
{
    QStringList names;
    for (const DlmsActivityCalendar::WeekProfile& week : m_weeks)
        names.append(week.weekProfileName);
    return names;
}

bool ActivityCalendarWeekProfileModel::isKnownDay(uchar id) const
{
    // QByteArray stores char, so the id is converted the same way before the search. Ids above 127
    // then still match where char is signed.
    return m_dayIds.contains(char(id));
}

bool ActivityCalendarWeekProfileModel::isValid() const
{
    // An empty table passes, which is why toJson() tests for it separately. Otherwise each week
    // needs a name and seven known days.
    for (const DlmsActivityCalendar::WeekProfile& week : m_weeks) {
        if (week.weekProfileName.isEmpty())
            return false;
        for (int day = 0; day < 7; ++day) {
            if (!isKnownDay(weekProfileDay(week, day)))
                return false;
        }
    }
    return true;
}

QString ActivityCalendarWeekProfileModel::dayText(uchar id) const
{
    // The counterpart of weekProfileDayId(): id 2 becomes "Day 3", and setData() turns that text
    // back into id 2.
    return tr("Day %0").arg(int(id) + 1);
}

QStringList ActivityCalendarWeekProfileModel::dayTexts() const
{
    QStringList texts;
    for (const char id : m_dayIds)
        texts.append(dayText(uchar(id)));
    return texts;
}

bool ActivityCalendarWeekProfileModel::isCell(const QModelIndex& index) const
{
    // Refuses indexes of other models and rows that no longer exist, so the callers can use row
    // and column without further checks.
    return index.isValid() && index.model() == this && index.row() >= 0 && index.row() < m_weeks.size()
        && index.column() >= 0 && index.column() < weekProfileColumns;
}

int ActivityCalendarWeekProfileModel::rowCount(const QModelIndex&) const
{
    return m_weeks.size();
}

int ActivityCalendarWeekProfileModel::columnCount(const QModelIndex&) const
{
    return weekProfileColumns;
}

QVariant ActivityCalendarWeekProfileModel::data(const QModelIndex& index, int role) const
{
    if (!isCell(index))
        return QVariant();
    if (role == weekProfileItemsRole)
        return dayTexts();
    const DlmsActivityCalendar::WeekProfile& week = m_weeks.at(index.row());
    if (index.column() == 0) {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return week.weekProfileName;
        return QVariant();
    }
    // Column 1 is Monday, which is day 0.
    const uchar id = weekProfileDay(week, index.column() - 1);
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return dayText(id);
    // An unknown day keeps its text and is only coloured, so the user can see what the calendar
    // held and replace it.
    if (role == Qt::ForegroundRole && !isKnownDay(id))
        return QBrush(INVALID_DAY_COLOR);
    return QVariant();
}

bool ActivityCalendarWeekProfileModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // An unchanged value counts as no edit: it returns false and sends no signal.
    if (!isCell(index) || role != Qt::EditRole || value == data(index, Qt::EditRole))
        return false;
    DlmsActivityCalendar::WeekProfile& week = m_weeks[index.row()];
    if (index.column() == 0) {
        // Spaces are trimmed and collapsed before the comparison. The row's own name is among
        // those compared, so " Winter " typed over "Winter" is refused as well and the cell stays
        // the same.
        const QString name = value.toString().simplified();
        if (name.isEmpty() || weekNames().contains(name))
            return false;
        week.weekProfileName = name;
        emit updateWeek();
        emit dataChanged(index, index, {Qt::EditRole});
        return true;
    }
    uchar id = 0;
    // The text must both parse and name a day of the day table: "Day 3" is accepted only if id 2
    // is in m_dayIds.
    if (!weekProfileDayId(value.toString(), id) || !isKnownDay(id))
        return false;
    weekProfileDay(week, index.column() - 1) = id;
    emit dataChanged(index, index, {Qt::EditRole});
    return true;
}

QVariant ActivityCalendarWeekProfileModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !HEADERS.contains(section))
        return QVariant();
    // The context must be the one used in HEADERS, or no translation is found and the source text
    // is shown.
    return QCoreApplication::translate("ActivityCalendarWeekProfileModel", HEADERS.value(section).toUtf8().constData());
}

bool ActivityCalendarWeekProfileModel::insertRows(int, int, const QModelIndex& parent)
{
    // Without day ids there is nothing valid to put in the seven weekdays of a new week.
    if (parent.isValid() || m_dayIds.isEmpty())
        return false;
    // The limit of maxWeeks() holds only for a maker device: with 12 weeks present, the next one
    // is refused.
    if (m_core && m_core->isMakerDevice() && m_weeks.size() >= maxWeeks())
        return false;
    const QStringList names = weekNames();
    int number = 1;
    // Takes the lowest free number, so gaps are filled: with "default 1" and "default 3" present,
    // the new week is "default 2".
    while (number <= weekProfileDefaultNames && names.contains(QStringLiteral("default %0").arg(number)))
        ++number;
    if (number > weekProfileDefaultNames)
        return false;
    DlmsActivityCalendar::WeekProfile week;
    week.weekProfileName = QStringLiteral("default %0").arg(number);
    // The first known day fills the whole week, so the new row passes isValid() at once.
    for (int day = 0; day < 7; ++day)
        weekProfileDay(week, day) = quint8(m_dayIds.at(0));
    // First and last are both the old size: one row, at the end.
    beginInsertRows(QModelIndex(), m_weeks.size(), m_weeks.size());
    m_weeks.append(week);
    endInsertRows();
    emit updateWeek();
    return true;
}

bool ActivityCalendarWeekProfileModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_weeks.size())
        return false;
    // Qt expects the last row inclusively: row 2 with count 3 announces rows 2 to 4.
    beginRemoveRows(parent, row, row + count - 1);
    m_weeks.remove(row, count);
    endRemoveRows();
    emit updateWeek();
    return true;
}

Qt::ItemFlags ActivityCalendarWeekProfileModel::flags(const QModelIndex& index) const
{
    if (!isCell(index))
        return Qt::NoItemFlags;
    // The active calendar can be looked at and selected, but its cells offer no editor.
    if (m_active)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

QJsonObject ActivityCalendarWeekProfileModel::toJson() const
{
    // An empty object means there is nothing to save or some week is invalid; a partial table is
    // not written.
    if (m_weeks.isEmpty() || !isValid())
        return QJsonObject();
    const QString dayKeys[] = {MONDAY_KEY, TUESDAY_KEY, WEDNESDAY_KEY, THURSDAY_KEY,
                               FRIDAY_KEY, SATURDAY_KEY, SUNDAY_KEY};
    QJsonArray weeks;
    for (const DlmsActivityCalendar::WeekProfile& week : m_weeks) {
        QJsonObject object{{WEEK_PROFILE_NAME_KEY, week.weekProfileName}};
        // The stored id is written, not the shown number: "Day 3" is saved as 2.
        for (int day = 0; day < 7; ++day)
            object.insert(dayKeys[day], int(weekProfileDay(week, day)));
        weeks.append(object);
    }
    return QJsonObject{{WEEK_PROFILE_KEY, weeks}};
}

bool ActivityCalendarWeekProfileModel::fromJson(const QJsonObject& file)
{
    const QJsonValue list = file.value(WEEK_PROFILE_KEY);
    if (!list.isArray() || list.toArray().isEmpty()) {
        showModelWarning(tr("Expected array of data!"));
        return false;
    }
    const QString dayKeys[] = {MONDAY_KEY, TUESDAY_KEY, WEDNESDAY_KEY, THURSDAY_KEY,
                               FRIDAY_KEY, SATURDAY_KEY, SUNDAY_KEY};
    // Weeks are collected aside, so a bad entry anywhere in the file leaves the present table
    // untouched.
    QVector<DlmsActivityCalendar::WeekProfile> weeks;
    for (const QJsonValue& element : list.toArray()) {
        // An element that is not an object gives an empty one here, and then fails for its missing
        // name.
        const QJsonObject object = element.toObject();
        DlmsActivityCalendar::WeekProfile week;
        week.weekProfileName = object.value(WEEK_PROFILE_NAME_KEY).toString();
        // A name with a control or invisible format character would go
        // unseen: its cell shows none.
        bool valid = !week.weekProfileName.isEmpty() && !Utils::hasInvisibleCharacter(week.weekProfileName);
        for (int day = 0; valid && day < 7; ++day) {
            // A missing or fractional weekday is an error, not day id 0.
            const QJsonValue value = object.value(dayKeys[day]);
            // toInt(-1) gives -1 for a fraction such as 2.5. The upper bound has to be tested
            // before the conversion to uchar, where 300 would wrap to 44 and might pass as a known
            // day.
            const int id = value.toInt(-1);
            valid = value.isDouble() && id >= 0 && id <= 255 && isKnownDay(uchar(id));
            if (valid)
                weekProfileDay(week, day) = quint8(id);
        }
        if (!valid) {
            showModelWarning(tr("Incorrect data!"));
            return false;
        }
        weeks.append(week);
    }
    beginResetModel();
    m_weeks = weeks;
    endResetModel();
    emit updateWeek();
    return true;
}

void ActivityCalendarWeekProfileModel::takeRows(const ActivityCalendarWeekProfileModel& other)
{
    beginResetModel();
    // Only the rows are taken. The day ids stay those of this model, so a day known to the other
    // may show in red here.
    m_weeks = other.m_weeks;
    endResetModel();
    emit updateWeek();
}
