/*
 * Shows the season profiles of one calendar as an editable table and carries them to and from
 * JSON. Rows come from the calendar object through reload(), from a file through fromJson() or
 * from another model through takeRows(). Beside m_seasons runs m_origins, the rows as they came
 * in, with the same length and order; setData() needs it to judge an edited date. The week names
 * have to be set before toJson() or fromJson(), because a season counts as valid only if its week
 * is in that list. updateSeasons() tells listeners when rows are replaced, added or removed.
 */
#include "ActivityCalendarSeasonProfileModel.h"

#include "CosemTextParser.h"
#include "DlmsAppCore.h"
#include "EscapedText.h"
#include "ModelWarning.h"

#include <QBrush>
#include <QColor>
#include <QCoreApplication>
#include <QJsonArray>

#include <cmath>
#include <iterator>

namespace {

constexpr int seasonProfileColumns = 6;
// Under this role each cell gives the list of known week names.
constexpr int seasonProfileItemsRole = Qt::UserRole + 1;
constexpr int seasonProfileDefaultNames = 256;
constexpr quint8 seasonProfileNotSpecified = 0xFF;
constexpr quint16 seasonProfileYearNotSpecified = 0xFFFF;

QString seasonProfileByteText(quint8 value)
{
    return value == seasonProfileNotSpecified ? QStringLiteral("*") : QString::number(value);
}

// The edit value is a number, so "not specified" is given as 0 where the display text is "*".
int seasonProfileByteEdit(quint8 value)
{
    return value == seasonProfileNotSpecified ? 0 : int(value);
}

// The bytes of a start that its text does not hold, each written only where
// it differs from what a file without it reads as: a start comes back whole,
// and a file written before still reads as it did.
struct SeasonStartByte {
    // An entry holds the key in the file, the range accepted on loading, and the value that is
    // left out on saving and assumed when the key is absent.
    const char* key;
    int minimum;
    int maximum;
    int fallback;
};
// The position in this table is the number the two switches below go by: entry 2 is the deviation
// in both. A new or moved entry needs the same change in seasonStartByte() and
// setSeasonStartByte().
const SeasonStartByte seasonStartBytes[] = {
    {"season_start_day_of_week", 0, 0xFF, seasonProfileNotSpecified},
    {"season_start_hundredths", 0, 0xFF, 0},
    {"season_start_deviation", -32768, 32767, DLMS::DateTime::DeviationNotSpecified},
    {"season_start_clock_status", 0, 0xFF, seasonProfileNotSpecified},
};

int seasonStartByte(const DLMS::DateTime& start, int which)
{
    switch (which) {
    case 0: return start.date.dayOfWeek;
    case 1: return start.time.hundredths;
    case 2: return start.deviation;
    default: return start.clockStatus;
    }
}

// The casts cut whatever does not fit, so the caller checks the range first, as fromJson() does
// against the table above.
void setSeasonStartByte(DLMS::DateTime& start, int which, int value)
{
    switch (which) {
    case 0: start.date.dayOfWeek = quint8(value); break;
    case 1: start.time.hundredths = quint8(value); break;
    case 2: start.deviation = qint16(value); break;
    default: start.clockStatus = quint8(value); break;
    }
}

} // namespace

const QString ActivityCalendarSeasonProfileModel::SEASON_PROFILE_KEY = QStringLiteral("season_profile");
const QString ActivityCalendarSeasonProfileModel::SEASON_PROFILE_NAME_KEY = QStringLiteral("season_profile_name");
const QString ActivityCalendarSeasonProfileModel::SEASON_START_KEY = QStringLiteral("season_start");
const QString ActivityCalendarSeasonProfileModel::WEEK_NAME_KEY = QStringLiteral("week_name");
const QRegularExpression ActivityCalendarSeasonProfileModel::TIME_REGEXP(
    QStringLiteral("(^\\S{1,3})[:](\\S{1,3})[:](\\S+)"));
// Six groups: three parted by dots, a blank, then three parted by colons. The groups take any
// non-blank characters, so the pattern only splits the text; whether the parts make a date and
// time is left to the parser.
const QRegularExpression ActivityCalendarSeasonProfileModel::DATE_TIME_REGEXP(
    QStringLiteral("(^\\S{1,3})[.](\\S{1,3})[.](\\S{1,5})[[:blank:]](\\S{1,3})[:](\\S{1,3})[:](\\S+)"));
const QMap<int, QString> ActivityCalendarSeasonProfileModel::HEADERS = {
    {0, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarSeasonProfileModel", "Season name"))},
    {1, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarSeasonProfileModel", "Year"))},
    {2, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarSeasonProfileModel", "Month"))},
    {3, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarSeasonProfileModel", "Day"))},
    {4, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarSeasonProfileModel", "Time"))},
    {5, QStringLiteral(QT_TRANSLATE_NOOP("ActivityCalendarSeasonProfileModel", "Week name"))},
};

// Without a calendar nothing is connected, and reload() gives an empty table.
ActivityCalendarSeasonProfileModel::ActivityCalendarSeasonProfileModel(DlmsApp::Core* core,
                                                                       DlmsActivityCalendar* calendar,
                                                                       QObject* parent)
    : QAbstractTableModel(parent)
    , m_core(core)
    , m_calendar(calendar)
{
    if (calendar)
        connect(calendar, &DlmsActivityCalendar::updateSeasonProfile, this,
                &ActivityCalendarSeasonProfileModel::onCalendarUpdate);
}

// The choice is stored before the reload, and from then on onCalendarUpdate() lets through only
// answers for this calendar.
void ActivityCalendarSeasonProfileModel::setActive(bool active)
{
    m_active = active;
    m_activeChosen = true;
    reload(active);
}

void ActivityCalendarSeasonProfileModel::onCalendarUpdate(bool active)
{
    // A late answer for the other calendar must not replace the one shown
    // (and edited as this one) once a calendar is chosen.
    if (!m_activeChosen || active == m_active)
        reload(active);
}

// Replaces the rows with what the calendar object holds now, dropping edits. It does not touch
// m_active, so before a calendar is chosen the rows may come from either one.
void ActivityCalendarSeasonProfileModel::reload(bool active)
{
    beginResetModel();
    m_seasons = m_calendar ? m_calendar->seasonProfile(active) : QVector<DlmsActivityCalendar::SeasonProfile>();
    // Shared until an edit of the rows: a read costs no copy.
    m_origins = m_seasons;
    endResetModel();
    emit updateSeasons();
}

// A full reset, because the list bears on every row: it decides which week names are red and what
// the items role returns. The seasons themselves stay unchanged.
void ActivityCalendarSeasonProfileModel::setWeekNames(const QStringList& names)
{
    beginResetModel();
    m_weekNames = names;
    endResetModel();
}

void ActivityCalendarSeasonProfileModel::clear()
{
    beginResetModel();
    m_seasons.clear();
    m_origins.clear();
    endResetModel();
    emit updateSeasons();
}

bool ActivityCalendarSeasonProfileModel::appendSeason()
{
    return insertRows(rowCount(), 1, QModelIndex());
}

// With an empty list of week names no season passes. The separate test for an empty week name
// holds even if the list has an empty entry.
bool ActivityCalendarSeasonProfileModel::isValid(const DlmsActivityCalendar::SeasonProfile& season) const
{
    return !season.seasonProfileName.isEmpty() && season.seasonStart.isValid() && !season.weekName.isEmpty()
        && m_weekNames.contains(season.weekName);
}

// True for a table without rows; toJson() therefore tests for that case itself.
bool ActivityCalendarSeasonProfileModel::isValid() const
{
    for (const DlmsActivityCalendar::SeasonProfile& season : m_seasons) {
        if (!isValid(season))
            return false;
    }
    return true;
}

bool ActivityCalendarSeasonProfileModel::hasName(const QString& name) const
{
    for (const DlmsActivityCalendar::SeasonProfile& season : m_seasons) {
        if (season.seasonProfileName == name)
            return true;
    }
    return false;
}

// Besides the bounds, checks that the index belongs to this model, so that an index of another
// model does not pick a row here.
bool ActivityCalendarSeasonProfileModel::isCell(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && index.row() >= 0 && index.row() < m_seasons.size()
        && index.column() >= 0 && index.column() < seasonProfileColumns;
}

int ActivityCalendarSeasonProfileModel::rowCount(const QModelIndex&) const
{
    return m_seasons.size();
}

int ActivityCalendarSeasonProfileModel::columnCount(const QModelIndex&) const
{
    return seasonProfileColumns;
}

QVariant ActivityCalendarSeasonProfileModel::data(const QModelIndex& index, int role) const
{
    if (!isCell(index))
        return QVariant();
    if (role == seasonProfileItemsRole)
        return m_weekNames;
    const DlmsActivityCalendar::SeasonProfile& season = m_seasons.at(index.row());
    if (role == Qt::ForegroundRole) {
        // A week name missing from the list is kept and shown in red, so that the row can be put
        // right; isValid() fails until then.
        if (index.column() == 5 && (season.weekName.isEmpty() || !m_weekNames.contains(season.weekName)))
            return QBrush(QColor(QStringLiteral("red")));
        return QVariant();
    }
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const bool display = role == Qt::DisplayRole;
    const DLMS::Date& date = season.seasonStart.date;
    switch (index.column()) {
    case 0:
        return season.seasonProfileName;
    case 1:
        // The edit role gives 0 for a year not specified, the display role "*". Month and day do
        // the same through the two helpers.
        if (display)
            return date.year == seasonProfileYearNotSpecified ? QStringLiteral("*") : QString::number(date.year);
        return date.year == seasonProfileYearNotSpecified ? 0 : int(date.year);
    case 2:
        return display ? QVariant(seasonProfileByteText(date.month)) : QVariant(seasonProfileByteEdit(date.month));
    case 3:
        return display ? QVariant(seasonProfileByteText(date.day)) : QVariant(seasonProfileByteEdit(date.day));
    case 4:
        return season.seasonStart.time.toString(false);
    default:
        return season.weekName;
    }
}

// Works on a copy of the row, and date refers into that copy, so an entry that fails to parse or
// is out of range leaves the row as it was. A value equal to the present one returns false without
// a signal.
bool ActivityCalendarSeasonProfileModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!isCell(index) || role != Qt::EditRole || value == data(index, Qt::EditRole))
        return false;
    DlmsActivityCalendar::SeasonProfile changed = m_seasons.at(index.row());
    DLMS::Date& date = changed.seasonStart.date;
    switch (index.column()) {
    case 0: {
        // Blanks are trimmed and runs of them made one before the comparison, so "  Winter   1 "
        // becomes "Winter 1". A name already in the table is refused, the row's own included.
        const QString name = value.toString().simplified();
        if (name.isEmpty() || hasName(name))
            return false;
        changed.seasonProfileName = name;
        break;
    }
    case 1:
        if (!CosemText::parseYear(value, date.year))
            return false;
        break;
    case 2:
        if (!CosemText::parseMonth(value, date.month) || !date.isMonthValid())
            return false;
        break;
    case 3:
        if (!CosemText::parseDay(value, date.day) || !date.isDayValid())
            return false;
        break;
    case 4: {
        const QString text = value.toString();
        // An emptied cell sets a default-constructed time, the same as a new season gets.
        if (text.isEmpty())
            changed.seasonStart.time = DLMS::Time();
        else if (!CosemText::parseTime(text, TIME_REGEXP, changed.seasonStart.time))
            return false;
        break;
    }
    // The name is not looked up here: one that is not in the list is stored, and then shown in
    // red.
    default: {
        const QString name = value.toString();
        if (name.isEmpty())
            return false;
        changed.weekName = name;
        break;
    }
    }
    // The rule holds against the start the row came with, however many
    // edits led here: one put back goes as it came.
    date.followEdit(m_origins.at(index.row()).seasonStart.date);
    m_seasons[index.row()] = changed;
    emit dataChanged(index, index, {Qt::EditRole});
    return true;
}

QVariant ActivityCalendarSeasonProfileModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || !HEADERS.contains(section))
        return QVariant();
    return QCoreApplication::translate("ActivityCalendarSeasonProfileModel",
                                       HEADERS.value(section).toUtf8().constData());
}

// Appends a single season whatever row and count say. The limit of maxSeasons() holds only if
// there is a core and it reports isMakerDevice().
bool ActivityCalendarSeasonProfileModel::insertRows(int, int, const QModelIndex& parent)
{
    if (parent.isValid())
        return false;
    if (m_core && m_core->isMakerDevice() && m_seasons.size() >= maxSeasons())
        return false;
    int number = 1;
    // Takes the lowest free number: with "default 1" and "default 3" in the table the new season
    // is "default 2". Once the names up to 256 are taken, the insertion is refused.
    while (number <= seasonProfileDefaultNames && hasName(QStringLiteral("default %0").arg(number)))
        ++number;
    if (number > seasonProfileDefaultNames)
        return false;
    DlmsActivityCalendar::SeasonProfile season;
    season.seasonProfileName = QStringLiteral("default %0").arg(number);
    season.seasonStart = DLMS::DateTime(DLMS::Date(seasonProfileYearNotSpecified, 1, 1), DLMS::Time());
    // value(0) gives an empty name if no weeks are known, so the new season is then invalid until
    // it gets a week.
    season.weekName = m_weekNames.value(0);
    beginInsertRows(QModelIndex(), m_seasons.size(), m_seasons.size());
    m_seasons.append(season);
    // A new row is its own origin. Leaving this out would shift the rows of m_origins against
    // those of m_seasons, and setData() would reach past its end.
    m_origins.append(season);
    endInsertRows();
    emit updateSeasons();
    return true;
}

bool ActivityCalendarSeasonProfileModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > m_seasons.size())
        return false;
    beginRemoveRows(parent, row, row + count - 1);
    m_seasons.remove(row, count);
    // Both lists lose the same rows, so that row i still finds its own origin.
    m_origins.remove(row, count);
    endRemoveRows();
    emit updateSeasons();
    return true;
}

// The active calendar can only be looked at; cells can be edited for the passive one.
Qt::ItemFlags ActivityCalendarSeasonProfileModel::flags(const QModelIndex& index) const
{
    if (!isCell(index))
        return Qt::NoItemFlags;
    if (m_active)
        return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable;
}

// Gives an empty object if there are no seasons or if one of them is invalid, so a file holds the
// whole table or nothing.
QJsonObject ActivityCalendarSeasonProfileModel::toJson() const
{
    if (m_seasons.isEmpty() || !isValid())
        return QJsonObject();
    QJsonArray seasons;
    for (const DlmsActivityCalendar::SeasonProfile& season : m_seasons) {
        QJsonObject object{
            {SEASON_PROFILE_NAME_KEY, season.seasonProfileName},
            {SEASON_START_KEY, season.seasonStart.toString(false)},
            {WEEK_NAME_KEY, season.weekName},
        };
        for (int which = 0; which < int(std::size(seasonStartBytes)); ++which) {
            const int value = seasonStartByte(season.seasonStart, which);
            // Hundredths of 0 are left out, hundredths of 50 are written. A start with the usual
            // values therefore has just its text.
            if (value != seasonStartBytes[which].fallback)
                object.insert(QLatin1String(seasonStartBytes[which].key), value);
        }
        seasons.append(object);
    }
    return QJsonObject{{SEASON_PROFILE_KEY, seasons}};
}

// Gathers the seasons in a local list and replaces the rows only at the end, so that a refused
// file changes nothing.
bool ActivityCalendarSeasonProfileModel::fromJson(const QJsonObject& file)
{
    const QJsonValue list = file.value(SEASON_PROFILE_KEY);
    if (!list.isArray() || list.toArray().isEmpty()) {
        showModelWarning(tr("Expected array of data!"));
        return false;
    }
    QVector<DlmsActivityCalendar::SeasonProfile> seasons;
    for (const QJsonValue& element : list.toArray()) {
        const QJsonObject object = element.toObject();
        DlmsActivityCalendar::SeasonProfile season;
        season.seasonProfileName = object.value(SEASON_PROFILE_NAME_KEY).toString();
        season.weekName = object.value(WEEK_NAME_KEY).toString();
        const bool started =
            CosemText::parseDateTime(object.value(SEASON_START_KEY).toString(), DATE_TIME_REGEXP, season.seasonStart);
        bool inRange = true;
        // Runs after the text has been parsed, so a byte given by its own key overrides what the
        // parser set. It is skipped if the text did not parse.
        for (int which = 0; started && which < int(std::size(seasonStartBytes)); ++which) {
            const SeasonStartByte& field = seasonStartBytes[which];
            const QJsonValue value = object.value(QLatin1String(field.key));
            if (value.isUndefined())
                continue;
            // A number of another kind is no default: the start would go
            // back with a byte the file does not hold.
            const double number = value.toDouble();
            if (!value.isDouble() || std::floor(number) != number) {
                showModelWarning(tr("Season %0: \"%1\" is not a whole number.")
                                     .arg(seasons.size() + 1)
                                     .arg(QLatin1String(field.key)));
                return false;
            }
            // Once false it stays false for this season, so a value out of range is not cast and
            // no later byte is set. A clock status of 300 ends in the "Incorrect data!" warning
            // below.
            inRange = inRange && number >= field.minimum && number <= field.maximum;
            if (inRange)
                setSeasonStartByte(season.seasonStart, which, int(number));
        }
        // A name with a control or invisible format character would go
        // unseen: its cell shows none.
        if (season.seasonProfileName.isEmpty() || Utils::hasInvisibleCharacter(season.seasonProfileName) || !started
            || !inRange || !isValid(season)) {
            showModelWarning(tr("Incorrect data!"));
            return false;
        }
        seasons.append(season);
    }
    beginResetModel();
    m_seasons = seasons;
    // The loaded starts become the origins, so later edits are measured against the file and not
    // against the rows shown before.
    m_origins = seasons;
    endResetModel();
    emit updateSeasons();
    return true;
}

// Origins come along with the rows, so a row edited in the other model is still measured against
// the start it came in with. The week names are not taken: validity and the red colour follow this
// model's own list.
void ActivityCalendarSeasonProfileModel::takeRows(const ActivityCalendarSeasonProfileModel& other)
{
    beginResetModel();
    m_seasons = other.m_seasons;
    m_origins = other.m_origins;
    endResetModel();
    emit updateSeasons();
}
