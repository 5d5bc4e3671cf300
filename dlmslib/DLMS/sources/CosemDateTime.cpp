/*
 * Converts dates and times between their meter byte form, Qt types and display text. Fields are
 * kept as raw numbers in which all bits set means not specified, so patterns and out-of-range
 * values survive reading and writing unchanged. Validity is a separate question, asked through the
 * isValid family, and conversion to Qt types yields an invalid value when the fields name no
 * single moment. Conversions to QDateTime go through toMeterMoment, which labels the fields with
 * MeterTimeSpec instead of shifting them between time zones.
 */
#include "CosemDateTime.h"

#include "ByteStream.h"

namespace DLMS {

namespace {

constexpr quint16 YearNotSpecified = 0xFFFF;
constexpr quint8 NotSpecified = 0xFF;

// Two digits at least, "*" when not specified. Appended in place: a long
// profile shows one text per entry.
void appendField(QString& out, quint8 value)
{
    if (value == NotSpecified) {
        out += QLatin1Char('*');
        return;
    }
    // Only values from 100 up get a third digit: 7 gives "07" and 254 gives "254".
    if (value >= 100)
        out += QLatin1Char(char('0' + value / 100));
    out += QLatin1Char(char('0' + value / 10 % 10));
    out += QLatin1Char(char('0' + value % 10));
}

void appendDate(QString& out, const Date& date)
{
    appendField(out, date.day);
    out += QLatin1Char('.');
    appendField(out, date.month);
    out += QLatin1Char('.');
    if (date.year == YearNotSpecified)
        out += QLatin1Char('*');
    else
        out += QLatin1String(QByteArray::number(date.year));
}

void appendTime(QString& out, const Time& time, bool withHundredths)
{
    appendField(out, time.hour);
    out += QLatin1Char(':');
    appendField(out, time.minute);
    out += QLatin1Char(':');
    appendField(out, time.second);
    if (withHundredths) {
        out += QLatin1Char(':');
        appendField(out, time.hundredths);
    }
}

bool below(quint8 value, quint8 limit)
{
    // The wildcard 0xFF passes whatever the limit; 0xFE is compared like an ordinary number and
    // fails.
    return value == NotSpecified || value < limit;
}

// A month or a day of the month no calendar has (month 13, day 0), or a day
// its month never has (30 February, 31 April): the date names no day.
bool namesNoDay(const Date& date)
{
    const auto special = [](quint8 value) { return value == NotSpecified || value == 0xFE || value == 0xFD; };
    const bool calendarMonth = date.month >= 1 && date.month <= 12;
    if (!calendarMonth && !special(date.month))
        return true;
    // Tested before the range check, which would otherwise reject 0xFE and 0xFD as days above 31.
    if (special(date.day))
        return false;
    if (date.day < 1 || date.day > 31)
        return true;
    // The day is held against a month's length only when the month is a real one; with a special
    // month, 31 is accepted.
    return calendarMonth && !date.isDayValid();
}

} // namespace

const quint8 monthLengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

QDateTime meterMoment(const QDateTime& fields)
{
    return meterMoment(fields.date(), fields.time());
}

QDateTime meterMoment(const QDate& date, const QTime& time)
{
    // The readings are taken as they stand: 14:30 stays 14:30, with no conversion from the time
    // spec the source had.
    return QDateTime(date, time, MeterTimeSpec);
}

QDateTime meterNow()
{
    return meterMoment(QDateTime::currentDateTime());
}

Date::Date()
    : year(YearNotSpecified), month(NotSpecified), day(NotSpecified), dayOfWeek(NotSpecified)
{
}

Date::Date(quint16 year, quint8 month, quint8 day)
    : year(year), month(month), day(day), dayOfWeek(NotSpecified)
{
}

Date::Date(const QDate& date)
{
    *this = date;
}

Date& Date::operator=(const QDate& date)
{
    // An invalid QDate becomes zeros, not wildcards, so isValid is false afterwards. Time's
    // assignment differs: an invalid QTime becomes all wildcards, which count as valid.
    if (!date.isValid()) {
        year = 0;
        month = 0;
        day = 0;
        dayOfWeek = 0;
        return *this;
    }
    year = quint16(date.year());
    month = quint8(date.month());
    day = quint8(date.day());
    // Qt counts weekdays from 1 for Monday to 7 for Sunday.
    dayOfWeek = quint8(date.dayOfWeek());
    return *this;
}

bool Date::isMonthValid() const
{
    return month == NotSpecified || (month >= 1 && month <= 12);
}

bool Date::isDayValid() const
{
    if (day == NotSpecified)
        return true;
    if (month >= 1 && month <= 12) {
        // With a year given, leap years count: 29 February passes for 2024 and fails for 2023.
        if (year != YearNotSpecified)
            return QDate::isValid(year, month, day);
        // Without a year February is held to 28 days: the day must fit every year.
        return day >= 1 && day <= monthLengths[month - 1];
    }
    // Reached when the month is a wildcard or out of range, so only the widest day range can be
    // checked.
    return day >= 1 && day <= 31;
}

bool Date::isValid() const
{
    // The weekday is not examined, so a date whose weekday disagrees with its day still counts as
    // valid.
    return isMonthValid() && isDayValid();
}

QDate Date::toQDate() const
{
    // Any year, a daylight-saving month, the last days of a month: no one
    // calendar date, whatever Qt would make of the numbers.
    if (year == YearNotSpecified || month < 1 || month > 12 || day < 1 || day > 31)
        return QDate();
    // Day 30 of February gets this far, and QDate itself turns it into an invalid date.
    return QDate(year, month, day);
}

// Call this after year, month and day have been edited, with the date as it was before. It settles
// the weekday by comparing the two.
void Date::followEdit(const Date& before)
{
    // An untouched date gets its old weekday back exactly, even one that contradicts the day, so
    // opening and closing an editor alters no byte.
    if (year == before.year && month == before.month && day == before.day) {
        dayOfWeek = before.dayOfWeek;
        return;
    }
    // A broken date's weekday, or a byte that is no weekday, belongs to no
    // day: nothing entered follows it.
    if (before.dayOfWeek < 1 || before.dayOfWeek > 7 || namesNoDay(before)) {
        // This comes before the calendar case on purpose: a weekday that was a wildcard stays one
        // even when the new date is a full calendar date.
        dayOfWeek = NotSpecified;
        return;
    }
    const QDate calendarDate = toQDate();
    if (calendarDate.isValid()) {
        // Changing 15 May 2024, a Wednesday, to 16 May gives 4, Thursday.
        dayOfWeek = quint8(calendarDate.dayOfWeek());
        return;
    }
    // In a pattern the weekday is part of the rule ("the last Sunday of
    // October"): a pattern edited into another keeps it. A calendar date's
    // weekday only named that one day.
    dayOfWeek = before.toQDate().isValid() ? NotSpecified : before.dayOfWeek;
}

QString Date::toString() const
{
    QString text;
    text.reserve(11);
    appendDate(text, *this);
    return text;
}

Time::Time()
    : hour(NotSpecified), minute(NotSpecified), second(NotSpecified), hundredths(NotSpecified)
{
}

Time::Time(quint8 hour, quint8 minute, quint8 second, quint8 hundredths)
    : hour(hour), minute(minute), second(second), hundredths(hundredths)
{
}

Time::Time(const QTime& time)
{
    *this = time;
}

Time& Time::operator=(const QTime& time)
{
    if (!time.isValid()) {
        // Assigning a fresh Time replaces the whole object, tagged included, so the flag is saved
        // and put back. The normal path below leaves it alone.
        const bool wasTagged = tagged;
        *this = Time();
        tagged = wasTagged;
        return *this;
    }
    hour = quint8(time.hour());
    minute = quint8(time.minute());
    second = quint8(time.second());
    // Milliseconds are cut, not rounded: 987 ms becomes 98 hundredths.
    hundredths = quint8(time.msec() / 10);
    return *this;
}

bool Time::isHourValid() const
{
    return below(hour, 24);
}

bool Time::isMinuteValid() const
{
    return below(minute, 60);
}

bool Time::isSecondValid() const
{
    return below(second, 60);
}

bool Time::isHundredthsValid() const
{
    return below(hundredths, 100);
}

bool Time::isValid() const
{
    return isHourValid() && isMinuteValid() && isSecondValid() && isHundredthsValid();
}

QTime Time::toQTime() const
{
    // Hour, minute and second must all be given, while missing hundredths count as 0. Out-of-range
    // numbers, such as hour 24, make the QTime below invalid.
    if (hour == NotSpecified || minute == NotSpecified || second == NotSpecified)
        return QTime();
    const int msec = hundredths == NotSpecified ? 0 : hundredths * 10;
    return QTime(hour, minute, second, msec);
}

QString Time::toString(bool withHundredths) const
{
    QString text;
    text.reserve(15);
    appendTime(text, *this, withHundredths);
    return text;
}

DateTime::DateTime()
    : deviation(DeviationNotSpecified), clockStatus(NotSpecified)
{
}

DateTime::DateTime(const QDateTime& dateTime)
    : date(dateTime.date()), time(dateTime.time()), deviation(DeviationNotSpecified),
      clockStatus(NotSpecified)
{
}

DateTime::DateTime(const Date& date, const Time& time)
    : date(date), time(time), deviation(DeviationNotSpecified), clockStatus(NotSpecified)
{
}

bool DateTime::isDeviationValid() const
{
    return deviation == DeviationNotSpecified || (deviation >= -720 && deviation <= 720);
}

bool DateTime::isValid() const
{
    return date.isValid() && time.isValid() && isDeviationValid();
}

QDateTime DateTime::toQDateTime() const
{
    const QDateTime moment = toMeterMoment();
    if (!moment.isValid())
        return QDateTime();
    // The same readings are relabelled as local time, so the displayed clock does not move.
    return QDateTime(moment.date(), moment.time(), Qt::LocalTime);
}

QDateTime DateTime::toMeterMoment() const
{
    // Deviation and clock status are ignored here; a single wildcard in the date, hour, minute or
    // second makes the result invalid.
    const QDate day = date.toQDate();
    const QTime moment = time.toQTime();
    if (!day.isValid() || !moment.isValid())
        return QDateTime();
    return meterMoment(day, moment);
}

bool DateTime::isShownAs(const QDateTime& field) const
{
    const QDateTime shown = toMeterMoment();
    const QDateTime fields = meterMoment(field);
    // Compared in whole seconds, so a stored 10:20:30 with 50 hundredths matches a field that
    // shows 10:20:30. If either side is invalid the answer is false.
    return shown.isValid() && fields.isValid() && shown.toSecsSinceEpoch() == fields.toSecsSinceEpoch();
}

QString DateTime::toString(bool withHundredths) const
{
    QString text;
    text.reserve(27);
    appendDate(text, date);
    text += QLatin1Char(' ');
    appendTime(text, time, withHundredths);
    return text;
}

QByteArray& writeDate(QByteArray& out, const Date& date)
{
    writeU16(out, date.year);
    writeU8(out, date.month);
    writeU8(out, date.day);
    return writeU8(out, date.dayOfWeek);
}

QByteArray& writeTime(QByteArray& out, const Time& time)
{
    writeU8(out, time.hour);
    writeU8(out, time.minute);
    writeU8(out, time.second);
    return writeU8(out, time.hundredths);
}

QByteArray& writeDateTime(QByteArray& out, const DateTime& dateTime)
{
    // Writes 12 bytes: 5 of date, 4 of time, 2 of deviation and 1 of clock status, with no tag or
    // length in front. readDateTime depends on this same order.
    writeDate(out, dateTime.date);
    writeTime(out, dateTime.time);
    // A negative deviation goes out in two's complement: -60 is written as FF C4, and the qint16
    // cast in readDateTime restores it.
    writeU16(out, quint16(dateTime.deviation));
    return writeU8(out, dateTime.clockStatus);
}

Date readDate(const char*& cursor, const QByteArray& data)
{
    // Values are stored unchecked, so callers that need a real date must ask isValid. If the data
    // end early, the read throws and no date is returned.
    Date date;
    date.year = readU16(cursor, data);
    date.month = readU8(cursor, data);
    date.day = readU8(cursor, data);
    date.dayOfWeek = readU8(cursor, data);
    return date;
}

Time readTime(const char*& cursor, const QByteArray& data)
{
    Time time;
    time.hour = readU8(cursor, data);
    time.minute = readU8(cursor, data);
    time.second = readU8(cursor, data);
    time.hundredths = readU8(cursor, data);
    return time;
}

DateTime readDateTime(const char*& cursor, const QByteArray& data)
{
    DateTime dateTime;
    dateTime.date = readDate(cursor, data);
    dateTime.time = readTime(cursor, data);
    dateTime.deviation = qint16(readU16(cursor, data));
    dateTime.clockStatus = readU8(cursor, data);
    return dateTime;
}

} // namespace DLMS
