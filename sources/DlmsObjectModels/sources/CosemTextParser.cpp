/*
 * Turns typed or stored text and edited cell values into COSEM date and time fields, refusing bad
 * input instead of adjusting it. For text, the caller's pattern first splits the whole string into
 * groups, parseField then checks each group, and the assembled time or date-time must pass its own
 * isValid. Cell values skip the pattern and go through wholeNumber and a range check. Output
 * arguments are written only on success, so a caller keeps its old value after a refusal.
 */
#include "CosemTextParser.h"

#include <QVariant>

namespace CosemText {

namespace {

constexpr int NotSpecified = 0xFF;
constexpr int YearNotSpecified = 0xFFFF;

// The match must cover the text from its first to its last character.
bool wholeMatch(const QString& text, const QRegularExpression& pattern, QRegularExpressionMatch& match)
{
    match = pattern.match(text);
    return match.hasMatch() && match.capturedStart(0) == 0 && match.capturedEnd(0) == text.size();
}

// Reads three consecutive groups starting at first, so the same code serves a lone time (from 1)
// and a date-time (from 4). A group the pattern did not capture comes back empty and is refused by
// parseField. For "*:30:*" the result is hour 0xFF, minute 30, second 0xFF.
bool timeGroups(const QRegularExpressionMatch& match, int first, DLMS::Time& time)
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    if (!parseField(match.captured(first), 0, 23, NotSpecified, hour)
        || !parseField(match.captured(first + 1), 0, 59, NotSpecified, minute)
        || !parseField(match.captured(first + 2), 0, 59, NotSpecified, second))
        return false;
    time = DLMS::Time(quint8(hour), quint8(minute), quint8(second), 0);
    return true;
}

// Whole numbers only: 2.5 or "abc" is no day.
bool wholeNumber(const QVariant& value, qlonglong& number)
{
    bool ok = false;
    const double asDouble = value.toDouble(&ok);
    if (!ok)
        return false;
    number = value.toLongLong(&ok);
    // A fraction can be lost in the conversion to an integer; comparing back with the double
    // exposes that, so 2.5 is refused while 2.0 passes as 2.
    return ok && double(number) == asDouble;
}

} // namespace

bool parseField(const QString& text, int min, int max, int notSpecified, int& value)
{
    // The wildcard is taken before the range check, since notSpecified normally lies outside min
    // to max.
    if (text == QLatin1String("*")) {
        value = notSpecified;
        return true;
    }
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        // Signs and spaces fail here too, so "-5" and "+5" are refused whatever the range.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    // Leading zeros aside, more than 9 digits is beyond every field (and an int).
    int first = 0;
    // Stops before the last character so that "000" still leaves "0" to convert.
    while (first < text.size() - 1 && text.at(first) == QLatin1Char('0'))
        ++first;
    // Nine digits give at most 999999999, which fits a 32-bit int, so toInt below cannot overflow.
    if (text.size() - first > 9)
        return false;
    const int number = text.midRef(first).toInt();
    if (number < min || number > max)
        return false;
    value = number;
    return true;
}

bool parseTime(const QString& text, const QRegularExpression& pattern, DLMS::Time& time)
{
    QRegularExpressionMatch match;
    DLMS::Time parsed;
    if (!wholeMatch(text, pattern, match) || !timeGroups(match, 1, parsed) || !parsed.isValid())
        return false;
    time = parsed;
    return true;
}

bool parseDateTime(const QString& text, const QRegularExpression& pattern, DLMS::DateTime& dateTime)
{
    QRegularExpressionMatch match;
    if (!wholeMatch(text, pattern, match))
        return false;
    int day = 0;
    int month = 0;
    int year = 0;
    // 0xFFFF is the year's "not specified": as a number it would pass for "*".
    if (!parseField(match.captured(1), 1, 31, NotSpecified, day)
        || !parseField(match.captured(2), 1, 12, NotSpecified, month)
        || !parseField(match.captured(3), 0, YearNotSpecified - 1, YearNotSpecified, year))
        return false;
    DLMS::Time time;
    if (!timeGroups(match, 4, time))
        return false;
    // The text has the day first, but the Date constructor takes year, month, day.
    const DLMS::DateTime parsed(DLMS::Date(quint16(year), quint8(month), quint8(day)), time);
    if (!parsed.isValid())
        return false;
    dateTime = parsed;
    return true;
}

bool parseDay(const QVariant& value, quint8& day)
{
    qlonglong number = 0;
    if (!wholeNumber(value, number) || number > 31)
        return false;
    // Zero and negative numbers become 0xFF. The upper limit of 31 also keeps 0xFD to 0xFF from
    // being entered as plain numbers.
    day = number < 1 ? quint8(NotSpecified) : quint8(number);
    return true;
}

bool parseMonth(const QVariant& value, quint8& month)
{
    qlonglong number = 0;
    if (!wholeNumber(value, number) || number > 12)
        return false;
    month = number < 1 ? quint8(NotSpecified) : quint8(number);
    return true;
}

bool parseYear(const QVariant& value, quint16& year)
{
    qlonglong number = 0;
    // 65535 itself is refused, because stored it could not be told from "not specified"; 65534 is
    // the largest year taken.
    if (!wholeNumber(value, number) || number >= YearNotSpecified)
        return false;
    year = number < 1 ? quint16(YearNotSpecified) : quint16(number);
    return true;
}

} // namespace CosemText
