/*
 * Holds the active and the passive calendar of the meter as two Calendar records and turns their
 * attributes into tables and back. A read ends in onReadSuccess, which parses the reply into the
 * record chosen by attribute number, announces it by signal and then passes it to the base class.
 * Parsing keeps the raw elements beside the decoded fields, and the encoders use them so that an
 * unedited value goes back in the form the meter sent. The order and form of a written day table
 * therefore depend on what was read before for that same calendar; without a read, days go out in
 * ascending id order in their own or default form.
 */
#include "DlmsActivityCalendar.h"

#include "DlmsNumbers.h"
#include "DlmsProxyValues.h"

#include <QDebug>
#include <QHash>
#include <QSet>

#include <algorithm>

DlmsActivityCalendar::DlmsActivityCalendar(const DlmsObject& object)
    : IDlmsBaseObject(object)
{
}

// A QObject cannot be copied, so the base is built anew from the other's DlmsObject. Signal
// connections stay with the other object.
DlmsActivityCalendar::DlmsActivityCalendar(const DlmsActivityCalendar& other)
    : IDlmsBaseObject(*other.object())
    , m_active(other.m_active)
    , m_passive(other.m_passive)
    , m_activationDate(other.m_activationDate)
{
}

DlmsActivityCalendar& DlmsActivityCalendar::operator=(const DlmsActivityCalendar& other)
{
    if (this != &other) {
        *object() = *other.object();
        m_active = other.m_active;
        m_passive = other.m_passive;
        m_activationDate = other.m_activationDate;
    }
    return *this;
}

// This getter and the three after it return references into the held calendar, so the next
// accepted read or an assignment changes what the caller sees. Take a copy to keep a state.
const QString& DlmsActivityCalendar::calendarName(bool active) const { return calendar(active).name; }

const QVector<DlmsActivityCalendar::SeasonProfile>& DlmsActivityCalendar::seasonProfile(bool active) const
{
    return calendar(active).seasons;
}

const QVector<DlmsActivityCalendar::WeekProfile>& DlmsActivityCalendar::weekProfileTable(bool active) const
{
    return calendar(active).weeks;
}

const DlmsActivityCalendar::DayProfileTable& DlmsActivityCalendar::dayProfileTable(bool active) const
{
    return calendar(active).days;
}

// The passive calendar's attribute is the active one's plus 4, for example 3 and 7 for the season
// table. onReadSuccess relies on the same numbering to pick the record to fill.
bool DlmsActivityCalendar::readCalendarName(bool active) { return read(active ? 2 : 6); }
bool DlmsActivityCalendar::readSeasonProfile(bool active) { return read(active ? 3 : 7); }
bool DlmsActivityCalendar::readWeekProfileTable(bool active) { return read(active ? 4 : 8); }
bool DlmsActivityCalendar::readDayProfileTable(bool active) { return read(active ? 5 : 9); }
bool DlmsActivityCalendar::readActivationDate() { return read(10); }

bool DlmsActivityCalendar::writeCalendarName(const QString& name, bool active, bool sync)
{
    return writeEither(active ? 2 : 6, DLMS::Variant(DlmsProxyValues::nameBytes(name)), sync);
}

bool DlmsActivityCalendar::writeSeasonProfile(const QVector<SeasonProfile>& profile, bool active, bool sync)
{
    // A meter that sent every season start under the date-time tag gets a
    // new one under it too.
    const QVector<SeasonProfile>& read = calendar(active).seasons;
    // The test for empty is needed because all_of is true for an empty range: without it a table
    // never read would count as tagged. One untagged start among those read is enough to send the
    // profile with the flags it came with.
    const bool tagged = !read.isEmpty()
        && std::all_of(read.cbegin(), read.cend(), [](const SeasonProfile& s) { return s.seasonStart.tagged; });
    if (!tagged)
        return writeEither(active ? 3 : 7, encodeSeasonProfile(profile), sync);
    // The caller's profile is const, so the flag is set on a copy.
    QVector<SeasonProfile> inForm = profile;
    for (SeasonProfile& season : inForm)
        season.seasonStart.tagged = true;
    return writeEither(active ? 3 : 7, encodeSeasonProfile(inForm), sync);
}

bool DlmsActivityCalendar::writeWeekProfileTable(const QVector<WeekProfile>& table, bool active, bool sync)
{
    return writeEither(active ? 4 : 8, encodeWeekProfileTable(table), sync);
}

bool DlmsActivityCalendar::writeDayProfileTable(const DayProfileTable& table, bool active, bool sync)
{
    return writeEither(active ? 5 : 9, encodeDayProfileTable(table, active), sync);
}

bool DlmsActivityCalendar::writeActivationDate(const QDateTime& time, bool sync)
{
    // The fields as given, no zone conversion; deviation and status not specified.
    DLMS::DateTime value(time);
    value.deviation = DLMS::DateTime::DeviationNotSpecified;
    value.clockStatus = 0xFF;
    return writeActivationDate(value, sync);
}

bool DlmsActivityCalendar::writeActivationDate(const DLMS::DateTime& time, bool sync)
{
    // The date last read goes along with the new one; before a first read that is a
    // default-constructed date.
    return writeEither(10, DlmsProxyValues::momentAsRead(time, m_activationDate), sync);
}

namespace {

// A number that says what was read goes back as the element read (a meter
// may send any number type); another in the type read, where it fits.
template <typename Number>
bool sameNumber(const DLMS::Variant& read, Number value)
{
    Number number = 0;
    return DlmsNumbers::toNumber(read, &number) && number == value;
}

DLMS::Variant numberAsRead(const DLMS::Variant& value, const DLMS::Variant& read)
{
    // The comparison uses the width of the value to send: 8 bits for a day id, 16 bits for a
    // script selector. Say the meter sent 3 as a 16-bit number: 3 returns that very element, while
    // 4 is converted to the 16-bit type.
    if (value.type() == DLMS::Unsigned ? sameNumber(read, quint8(value.toUInt64()))
                                       : sameNumber(read, quint16(value.toUInt64())))
        return read;
    // The converted value counts only if it really has the type read and is a number. With a null
    // element, or where conversion does not give that type, the value goes out in its own type.
    const DLMS::Variant same = DLMS::Variant::convert(value, read.type());
    return same.type() == read.type() && same.isNumber() ? same : value;
}

} // namespace

DLMS::Variant DlmsActivityCalendar::encodeSeasonProfile(const QVector<SeasonProfile>& profile)
{
    QVector<DLMS::Variant> seasons;
    for (const SeasonProfile& season : profile) {
        // The order name, start, week name is the one parseSeasonProfile expects. The flag true
        // makes the entry a structure; the list of entries around it is built without the flag and
        // is an array.
        seasons << DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(DlmsProxyValues::nameBytes(season.seasonProfileName)),
                                                        DLMS::Variant(season.seasonStart),
                                                        DLMS::Variant(DlmsProxyValues::nameBytes(season.weekName))},
                                 true);
    }
    return DLMS::Variant(seasons);
}

DLMS::Variant DlmsActivityCalendar::encodeWeekProfileTable(const QVector<WeekProfile>& table)
{
    QVector<DLMS::Variant> weeks;
    for (const WeekProfile& week : table) {
        // The name comes first and Monday to Sunday follow at indexes 1 to 7, the same places as
        // in week.read, which lets the loop below match the two by index.
        QVector<DLMS::Variant> entry{DLMS::Variant(DlmsProxyValues::nameBytes(week.weekProfileName)),
                                     DLMS::Variant(week.monday), DLMS::Variant(week.tuesday),
                                     DLMS::Variant(week.wednesday), DLMS::Variant(week.thursday),
                                     DLMS::Variant(week.friday), DLMS::Variant(week.saturday),
                                     DLMS::Variant(week.sunday)};
        if (week.read.isStructure(8)) {
            // Starts at 1 because element 0 is the name, which is not a number and is encoded
            // afresh from the text.
            for (int i = 1; i < entry.size(); ++i)
                entry[i] = numberAsRead(entry.at(i), week.read.at(i));
        }
        weeks << DLMS::Variant(entry, true);
    }
    return DLMS::Variant(weeks);
}

namespace {

using DLMS::Variant;
using DayProfile = DlmsActivityCalendar::DayProfile;
// In the seconds and hundredths of a COSEM time this value means not specified; it lies outside
// both ranges, so it cannot be taken for a real time.
constexpr quint8 TimeNotSpecified = 0xFF;

// False for an action that did not come from the meter; out is then left untouched.
bool startRead(const DayProfile& action, DLMS::Time* out)
{
    if (!action.read.isStructure(3) || !action.read.at(0).isTime())
        return false;
    *out = action.read.at(0).toCosemTime();
    return true;
}

// The form of a table's start times: that of the first one the meter sent.
bool tableForm(const QVector<Variant>& daysRead, const DlmsActivityCalendar::DayProfileTable& table,
               DLMS::Time* out)
{
    // The raw days come first because they keep the meter's order. Indexing into them needs no
    // test here: they are stored only after the whole table has parsed, so each is a structure of
    // two with an array second.
    for (const Variant& day : daysRead) {
        for (const Variant& action : day.at(1).elements()) {
            if (action.isStructure(3) && action.at(0).isTime()) {
                *out = action.at(0).toCosemTime();
                return true;
            }
        }
    }
    // Reached when the raw days give no time, as in the static encoder, which has none. The form
    // then comes from the first action in the table that carries its element.
    for (const QVector<DayProfile>& actions : table) {
        for (const DayProfile& action : actions) {
            if (startRead(action, out))
                return true;
        }
    }
    return false;
}

// Picks the start to send: the element read if the shown time was not changed, otherwise a new
// time in the action's own form or, for a new action, in the table's. A read 06:00 with seconds
// and hundredths not specified shows as 06:00:00. Moved to 07:30:00 it goes out with both still
// not specified; moved to 07:30:15 it keeps the 15 seconds and only the hundredths stay not
// specified.
Variant startTimeValue(const DayProfile& action, const DLMS::Time* tableStart)
{
    DLMS::Time read;
    const bool wasRead = startRead(action, &read);
    // Two invalid times compare equal, so a start that cannot be shown, such as one with no hour,
    // also goes back as read while nobody sets a time.
    if (wasRead && DlmsActivityCalendar::shownStartTime(read) == action.startTime)
        return action.read.at(0);
    DLMS::Time start(action.startTime);
    const DLMS::Time* form = wasRead ? &read : tableStart;
    if (action.startTime.isValid()) {
        start.hundredths = 0;
        // Not specified is a form the meter chose, kept for a moved time.
        if (form && form->hundredths == TimeNotSpecified)
            start.hundredths = TimeNotSpecified;
        // Only a zero second may become not specified, since any other second was chosen on
        // purpose and would be lost.
        if (form && form->second == TimeNotSpecified && start.second == 0)
            start.second = TimeNotSpecified;
    }
    // The tag is copied for an invalid time too, so the meter finds the type it uses itself.
    if (form)
        start.tagged = form->tagged;
    return Variant(start);
}

Variant scriptValue(const DayProfile& action)
{
    DLMS::Obis read;
    // Compares the decoded name rather than the element, so an unchanged script keeps whatever
    // encoding the meter used for it.
    if (action.read.isStructure(3) && DlmsProxyValues::toObis(action.read.at(1), &read)
        && read == action.scriptLogicalName)
        return action.read.at(1);
    return Variant(action.scriptLogicalName);
}

Variant selectorValue(const DayProfile& action)
{
    const Variant fresh(action.scriptSelector);
    return action.read.isStructure(3) ? numberAsRead(fresh, action.read.at(2)) : fresh;
}

// The id arrives as a ready value, so a day that was read keeps the number type of its id.
Variant dayValue(const Variant& id, const QVector<DayProfile>& actions, const DLMS::Time* tableStart)
{
    QVector<Variant> values;
    for (const DayProfile& action : actions)
        values << Variant(QVector<Variant>{startTimeValue(action, tableStart), scriptValue(action), selectorValue(action)},
                          true);
    return Variant(QVector<Variant>{id, Variant(values)}, true);
}

} // namespace

DLMS::Variant DlmsActivityCalendar::encodeDayProfileTable(const DayProfileTable& table)
{
    // With no raw days the first two loops of encodeDays do nothing, and the days follow in the
    // key order of the map.
    return encodeDays(table, {});
}

DLMS::Variant DlmsActivityCalendar::encodeDayProfileTable(const DayProfileTable& table, bool active) const
{
    // An action that came without the meter's form (from a file, a tariff
    // row) where the meter holds one at that day and start is that one: an
    // unedited round trip sends the bytes read.
    const DayProfileTable& read = calendar(active).days;
    // The first action held at that day and start wins; a null value means there is none, and the
    // action is then encoded as new. A day not held gives an empty list.
    const auto readAt = [&read](uchar day, const QTime& start) {
        for (const DayProfile& held : read.value(day)) {
            if (held.startTime == start)
                return held.read;
        }
        return DLMS::Variant();
    };
    DayProfileTable withRead = table;
    for (auto day = withRead.begin(); day != withRead.end(); ++day) {
        for (DayProfile& action : day.value()) {
            // Only the form is borrowed. If the script or selector differs from the element found
            // here, scriptValue and selectorValue still send the new one.
            if (action.read.isNull())
                action.read = readAt(day.key(), action.startTime);
        }
    }
    return encodeDays(withRead, calendar(active).daysRead);
}

// Merges the edited table into the meter's order. If the meter sent days 3, 1, 3 and the table
// holds 1, 2 and 3, the result is 3 as read, 1, 3 from the table, then 2. A day removed from the
// table drops out, with both its entries if it was sent twice.
DLMS::Variant DlmsActivityCalendar::encodeDays(const DayProfileTable& table, const QVector<DLMS::Variant>& daysRead)
{
    DLMS::Time form;
    // A null pointer means that no form is known. The pointer refers to the local above, so it
    // must not outlive this call.
    const DLMS::Time* tableStart = tableForm(daysRead, table, &form) ? &form : nullptr;
    QHash<uchar, int> lastRead;
    for (int i = 0; i < daysRead.size(); ++i) {
        quint8 id = 0;
        // Inserting an id again overwrites its index, which leaves the position of the last entry
        // with that id.
        if (DlmsNumbers::toNumber(daysRead.at(i).at(0), &id))
            lastRead.insert(id, i);
    }
    QVector<Variant> days;
    QSet<uchar> sent;
    for (int i = 0; i < daysRead.size(); ++i) {
        quint8 id = 0;
        if (!DlmsNumbers::toNumber(daysRead.at(i).at(0), &id) || !table.contains(id))
            continue;
        // The tables show a day id sent twice by its last schedule: the
        // earlier one was never shown, so never edited.
        if (lastRead.value(id) != i) {
            days << daysRead.at(i);
            continue;
        }
        days << dayValue(daysRead.at(i).at(0), table.value(id), tableStart);
        sent.insert(id);
    }
    // What remains are the days the meter did not send; the map yields them in ascending order.
    for (auto day = table.cbegin(); day != table.cend(); ++day) {
        if (!sent.contains(day.key()))
            days << dayValue(Variant(quint8(day.key())), day.value(), tableStart);
    }
    return Variant(days);
}

QTime DlmsActivityCalendar::shownStartTime(const DLMS::Time& time)
{
    // Seconds of 60 and above are refused except the not specified value. So 23:59 with seconds
    // not specified gives 23:59:00, while hour 24 gives an invalid time.
    if (time.hour >= 24 || time.minute >= 60 || !(time.second < 60 || time.second == TimeNotSpecified))
        return QTime();
    return QTime(time.hour, time.minute, time.second == TimeNotSpecified ? 0 : time.second);
}

bool DlmsActivityCalendar::isCalendarReadable(bool active) const
{
    // Covers the day, week and season tables; the calendar name, attribute 2 or 6, does not count
    // here.
    for (quint16 attr : active ? QVector<quint16>{5, 4, 3} : QVector<quint16>{9, 8, 7}) {
        if (!isReadable(attr))
            return false;
    }
    return true;
}

bool DlmsActivityCalendar::isCalendarWritable(bool active) const
{
    for (quint16 attr : active ? QVector<quint16>{5, 4, 3} : QVector<quint16>{9, 8, 7}) {
        if (!isWritable(attr))
            return false;
    }
    return true;
}

// The two calendars held here are not swapped by this call; they change only when their attributes
// are read again.
bool DlmsActivityCalendar::activatePassiveCalendar() { return execute(1); }

QString DlmsActivityCalendar::structureExpected(int count) const
{
    return tr("structure of %0 elements expected").arg(count);
}

QString DlmsActivityCalendar::parseSeasonProfile(const DLMS::Variant& data, QVector<SeasonProfile>& out) const
{
    if (!data.isArray())
        return tr("expected array type");
    // Filled locally and handed over at the end, so a fault in a late entry leaves the table read
    // earlier as it was. The week and day parsers work the same way.
    QVector<SeasonProfile> seasons;
    for (const DLMS::Variant& element : data.elements()) {
        if (!element.isStructure(3))
            return structureExpected(3);
        SeasonProfile season;
        if (!element.at(0).isOctetString() || !element.at(2).isOctetString())
            return tr("expected octet string type");
        if (!DlmsProxyValues::toDateTime(element.at(1), &season.seasonStart))
            return tr("expected dateTime type");
        season.seasonProfileName = DlmsProxyValues::nameOf(element.at(0));
        season.weekName = DlmsProxyValues::nameOf(element.at(2));
        seasons << season;
    }
    out = seasons;
    return QString();
}

QString DlmsActivityCalendar::parseWeekProfile(const DLMS::Variant& data, QVector<WeekProfile>& out) const
{
    if (!data.isArray())
        return tr("expected array type");
    QVector<WeekProfile> weeks;
    for (const DLMS::Variant& element : data.elements()) {
        if (!element.isStructure(8))
            return structureExpected(8);
        if (!element.at(0).isOctetString())
            return tr("expected octet string type");
        quint8 days[7];
        for (int i = 0; i < 7; ++i) {
            // Accepts any number type that fits a byte; the type itself survives in week.read,
            // where the encoder looks it up.
            if (!DlmsNumbers::toNumber(element.at(i + 1), &days[i]))
                return tr("expected unsigned type");
        }
        WeekProfile week;
        week.read = element;
        week.weekProfileName = DlmsProxyValues::nameOf(element.at(0));
        week.monday = days[0];
        week.tuesday = days[1];
        week.wednesday = days[2];
        week.thursday = days[3];
        week.friday = days[4];
        week.saturday = days[5];
        week.sunday = days[6];
        weeks << week;
    }
    out = weeks;
    return QString();
}

// The three overloads call each other from table to action list to single action, and the first
// warning comes back up unchanged and rejects the whole table.
QString DlmsActivityCalendar::parseDayProfile(const DLMS::Variant& data, DayProfileTable& out) const
{
    if (!data.isArray())
        return tr("expected array type");
    DayProfileTable days;
    for (const DLMS::Variant& element : data.elements()) {
        if (!element.isStructure(2))
            return structureExpected(2);
        quint8 dayId = 0;
        if (!DlmsNumbers::toNumber(element.at(0), &dayId))
            return tr("expected unsigned type");
        QVector<DayProfile> actions;
        const QString warning = parseDayProfile(element.at(1), actions);
        if (!warning.isEmpty())
            return warning;
        // A day id sent twice keeps its last schedule.
        days.insert(dayId, actions);
    }
    out = days;
    return QString();
}

QString DlmsActivityCalendar::parseDayProfile(const DLMS::Variant& data, QVector<DayProfile>& out) const
{
    if (!data.isArray())
        return tr("expected array type");
    QVector<DayProfile> actions;
    for (const DLMS::Variant& element : data.elements()) {
        DayProfile action;
        const QString warning = parseDayProfile(element, action);
        if (!warning.isEmpty())
            return warning;
        actions << action;
    }
    out = actions;
    return QString();
}

QString DlmsActivityCalendar::parseDayProfile(const DLMS::Variant& data, DayProfile& out) const
{
    if (!data.isStructure(3))
        return structureExpected(3);
    if (!data.at(0).isTime())
        return tr("expected time type");
    DLMS::Obis script;
    if (!DlmsProxyValues::toObis(data.at(1), &script))
        return tr("expected obis type");
    quint16 selector = 0;
    if (!DlmsNumbers::toNumber(data.at(2), &selector))
        return tr("expected long unsigned type");
    // A start that cannot be shown gives an invalid time but does not reject the action; its
    // original stays in out.read. The output is written only after all three elements have passed.
    out.startTime = shownStartTime(data.at(0).toCosemTime());
    out.scriptLogicalName = script;
    out.scriptSelector = selector;
    out.read = data;
    return QString();
}

// Each case stores the value, then emits its signal, and the base class gets the value last. A
// refused reply returns early and never reaches the base class.
void DlmsActivityCalendar::onReadSuccess(ushort attr, DLMS::Variant data)
{
    const bool active = attr >= 2 && attr <= 5;
    switch (attr) {
    case 2:
    case 6:
        if (!data.isOctetString()) {
            refuse(attr, tr("expected octet string type"));
            return;
        }
        calendar(active).name = DlmsProxyValues::nameOf(data);
        emit updateCalendarName(active);
        break;
    case 3:
    case 7: {
        const QString warning = parseSeasonProfile(data, calendar(active).seasons);
        if (!warning.isEmpty()) {
            refuse(attr, warning);
            return;
        }
        emit updateSeasonProfile(active);
        break;
    }
    case 4:
    case 8: {
        const QString warning = parseWeekProfile(data, calendar(active).weeks);
        if (!warning.isEmpty()) {
            refuse(attr, warning);
            return;
        }
        emit updateWeekProfileTable(active);
        break;
    }
    case 5:
    case 9: {
        const QString warning = parseDayProfile(data, calendar(active).days);
        if (!warning.isEmpty()) {
            refuse(attr, warning);
            return;
        }
        // Set only after the parse has succeeded, so days and daysRead come from the same reply.
        // encodeDays depends on that when it matches them by id.
        calendar(active).daysRead = data.elements();
        emit updateDayProfileTable(active);
        break;
    }
    case 10:
        if (!DlmsProxyValues::toDateTime(data, &m_activationDate)) {
            refuse(attr, tr("expected dateTime type"));
            return;
        }
        emit updateActivationDate();
        break;
    // Other attributes have no field here and go straight to the base class.
    default:
        break;
    }
    IDlmsBaseObject::onReadSuccess(attr, data);
}

bool operator==(const DlmsActivityCalendar::SeasonProfile& left, const DlmsActivityCalendar::SeasonProfile& right)
{
    return left.seasonProfileName == right.seasonProfileName && left.weekName == right.weekName
        && DlmsProxyValues::sameDateTime(left.seasonStart, right.seasonStart);
}

// The raw element is left out on purpose of the comparison: weeks with the same ids are equal even
// if one was read and the other typed in.
bool operator==(const DlmsActivityCalendar::WeekProfile& left, const DlmsActivityCalendar::WeekProfile& right)
{
    return left.weekProfileName == right.weekProfileName && left.monday == right.monday
        && left.tuesday == right.tuesday && left.wednesday == right.wednesday && left.thursday == right.thursday
        && left.friday == right.friday && left.saturday == right.saturday && left.sunday == right.sunday;
}

// As for weeks, the raw element does not count. Starts that differ only in hundredths, or in zero
// against unspecified seconds, are equal because startTime does not hold that difference.
bool operator==(const DlmsActivityCalendar::DayProfile& left, const DlmsActivityCalendar::DayProfile& right)
{
    return left.startTime == right.startTime && left.scriptLogicalName == right.scriptLogicalName
        && left.scriptSelector == right.scriptSelector;
}
