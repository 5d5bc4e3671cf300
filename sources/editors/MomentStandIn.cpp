#include "MomentStandIn.h"

#include <QDateTimeEdit>

namespace MomentStandIn {

// Every part either in its range or one of the codes for "not specified"
// (and, for month and day, the daylight saving ones), and one such code at
// least: a moment the placeholder stands for.
bool hasWildcards(const DLMS::DateTime& read)
{
    const auto special = [](quint8 value) { return value == 0xFD || value == 0xFE || value == 0xFF; };
    const auto part = [](quint8 value, int low, int high) { return value == 0xFF || (value >= low && value <= high); };
    const DLMS::Date& date = read.date;
    const DLMS::Time& time = read.time;
    const bool formed = (special(date.month) || (date.month >= 1 && date.month <= 12))
        && (special(date.day) || (date.day >= 1 && date.day <= 31)) && part(date.dayOfWeek, 1, 7)
        && part(time.hour, 0, 23) && part(time.minute, 0, 59) && part(time.second, 0, 59)
        && part(time.hundredths, 0, 99);
    const bool wild = date.year == 0xFFFF || special(date.month) || special(date.day) || time.hour == 0xFF
        || time.minute == 0xFF || time.second == 0xFF;
    return formed && wild;
}

// What the placeholder of such a moment shows once a key is typed at it:
// the parts the meter specified, the others each a value of its range (any
// year the current one, the last days of a month the days they are there).
QDateTime standInFor(const DLMS::DateTime& read)
{
    const auto within = [](quint8 value, int low, int high, int fallback) {
        return value >= low && value <= high ? int(value) : fallback;
    };
    const int month = within(read.date.month, 1, 12, 1);
    int year = read.date.year == 0xFFFF ? QDate::currentDate().year() : int(read.date.year);
    const auto dayIn = [&](int y) {
        const int length = QDate(y, month, 1).daysInMonth();
        if (read.date.day == 0xFE)
            return length;
        if (read.date.day == 0xFD)
            return length - 1;
        return within(read.date.day, 1, length, 1);
    };
    // 29 February of any year: a year that has it.
    for (int tried = 0; read.date.year == 0xFFFF && tried < 8 && read.date.day >= 1 && read.date.day <= 31
         && dayIn(year) != read.date.day;
         ++tried)
        ++year;
    const DLMS::Time& time = read.time;
    return DLMS::meterMoment(QDate(year, month, dayIn(year)), QTime(within(time.hour, 0, 23, 0),
                                                                  within(time.minute, 0, 59, 0),
                                                                  within(time.second, 0, 59, 0)));
}

// The moment read with the parts typed over, or changed from the stand-in,
// taken from the edit; every other part, and those the edit does not show,
// as the meter holds them. The day of the week follows the date.
DLMS::DateTime typedOverMoment(const DLMS::DateTime& read, const QDateTime& shown, const QDateTime& standIn,
                               int sections)
{
    DLMS::DateTime value = read;
    const auto take = [&](QDateTimeEdit::Section section, int now, int before) {
        return (sections & section) || now != before;
    };
    const QDate date = shown.date();
    const QDate was = standIn.date();
    if (take(QDateTimeEdit::YearSection, date.year(), was.year()))
        value.date.year = quint16(date.year());
    if (take(QDateTimeEdit::MonthSection, date.month(), was.month()))
        value.date.month = quint8(date.month());
    // The last days of a month stand in as the days they are there: a month
    // typed over moves them and may clamp the day shown, which is no day
    // typed. Such a day changes only where its own section was edited.
    const bool lastDays = read.date.day == 0xFE || read.date.day == 0xFD;
    if (lastDays ? bool(sections & QDateTimeEdit::DaySection)
                 : take(QDateTimeEdit::DaySection, date.day(), was.day()))
        value.date.day = quint8(date.day());
    const QTime time = shown.time();
    const QTime wasTime = standIn.time();
    if (take(QDateTimeEdit::HourSection, time.hour(), wasTime.hour()))
        value.time.hour = quint8(time.hour());
    if (take(QDateTimeEdit::MinuteSection, time.minute(), wasTime.minute()))
        value.time.minute = quint8(time.minute());
    if (take(QDateTimeEdit::SecondSection, time.second(), wasTime.second()))
        value.time.second = quint8(time.second());
    value.date.followEdit(read.date);
    return value;
}

} // namespace MomentStandIn
