#pragma once

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

namespace DLMS {

// A meter's date and time are its own, in no zone of the desktop's: where a
// field shows or takes them as a QDateTime, it is of this spec, in which
// every date and time is one moment (local time skips some as summer time
// begins).
constexpr Qt::TimeSpec MeterTimeSpec = Qt::UTC;
// The date and time fields of `fields` (of any spec) as the meter's.
QDateTime meterMoment(const QDateTime& fields);
QDateTime meterMoment(const QDate& date, const QTime& time);
// The desktop's clock as it reads, as a meter's date and time.
QDateTime meterNow();

// COSEM date: every field may be "not specified" (0xFFFF year, 0xFF others).
struct Date
{
    Date();
    Date(quint16 year, quint8 month, quint8 day);
    Date(const QDate& date);
    Date& operator=(const QDate& date);

    bool isMonthValid() const;
    bool isDayValid() const;
    bool isValid() const;
    QDate toQDate() const;
    QString toString() const;
    // Once year, month or day were edited from `before`: a date that is one
    // calendar date takes its own day of the week; a pattern (any year, the
    // last days of a month) edited from a pattern keeps the weekday the meter
    // gave, one made from a calendar date has none; one not specified, or
    // given with a date that names no day (month 13, 30 February), has none.
    // A date not changed keeps its byte as it came.
    void followEdit(const Date& before);

    quint16 year;
    quint8 month;
    quint8 day;
    quint8 dayOfWeek;
    // Came under the meter's own date tag (26), and goes back under it; an
    // octet-string otherwise. Not part of the value: an edit keeps it.
    bool tagged = false;
};

struct Time
{
    Time();
    Time(quint8 hour, quint8 minute, quint8 second, quint8 hundredths);
    Time(const QTime& time);
    Time& operator=(const QTime& time);

    bool isHourValid() const;
    bool isMinuteValid() const;
    bool isSecondValid() const;
    bool isHundredthsValid() const;
    bool isValid() const;
    QTime toQTime() const;
    QString toString(bool withHundredths = false) const;

    quint8 hour;
    quint8 minute;
    quint8 second;
    quint8 hundredths;
    // As for Date, with the time tag (27).
    bool tagged = false;
};

struct DateTime
{
    static constexpr qint16 DeviationNotSpecified = qint16(-32768);

    DateTime();
    DateTime(const QDateTime& dateTime);
    DateTime(const Date& date, const Time& time);

    bool isDeviationValid() const;
    bool isValid() const;
    // Invalid when a field is not specified or special: no one moment.
    QDateTime toQDateTime() const;
    // The same fields as the meter's (MeterTimeSpec): a moment also in an
    // hour the desktop's local time skips.
    QDateTime toMeterMoment() const;
    // The field's date and time still are this value's (to the second): an
    // unedited field goes back as these bytes, which no QDateTime holds whole.
    bool isShownAs(const QDateTime& field) const;
    QString toString(bool withHundredths = false) const;

    Date date;
    Time time;
    qint16 deviation;
    quint8 clockStatus;
    // As for Date, with the date-time tag (25); the date's and the time's
    // own flags do not count here.
    bool tagged = false;
};

// Days of January..December, February with 28.
extern const quint8 monthLengths[12];

QByteArray& writeDate(QByteArray& out, const Date& date);
QByteArray& writeTime(QByteArray& out, const Time& time);
QByteArray& writeDateTime(QByteArray& out, const DateTime& dateTime);

// Throw DLMS::Error 273 when fewer than 5, 4 or 12 bytes remain.
Date readDate(const char*& cursor, const QByteArray& data);
Time readTime(const char*& cursor, const QByteArray& data);
DateTime readDateTime(const char*& cursor, const QByteArray& data);

} // namespace DLMS
