#pragma once

#include "DlmsActivityCalendar.h"
#include "ModalAnswerer.h"

#include <QJsonObject>
#include <QStringList>

namespace CalendarTest {

// The activity calendar 0.0.13.0.0.255: attributes 2-5 read-only, 6-10
// read-write.
Dictionary::Object calendarDescription();

// A file of tests/fixtures/json, parsed; an empty object when it does not parse.
QJsonObject jsonFixture(const QString& name);

// The script tables the calendars name.
const QStringList& scriptTables();

// Feeds a table to the proxy as the meter's reply for the attribute.
void replyDays(DlmsActivityCalendar& calendar, bool active, const DlmsActivityCalendar::DayProfileTable& days);
void replyWeeks(DlmsActivityCalendar& calendar, bool active, const QVector<DlmsActivityCalendar::WeekProfile>& weeks);
void replySeasons(DlmsActivityCalendar& calendar, bool active,
                  const QVector<DlmsActivityCalendar::SeasonProfile>& seasons);

DlmsActivityCalendar::DayProfile action(const QTime& time, quint16 selector,
                                        const QString& script = QStringLiteral("0.0.10.0.100.255"));
DlmsActivityCalendar::WeekProfile week(const QString& name, const QVector<quint8>& days);
DlmsActivityCalendar::SeasonProfile season(const QString& name, const DLMS::DateTime& start, const QString& week);

// The texts of the warning boxes answered, each checked to be a warning
// without parent, titled with the application's title.
QStringList warnings(const TestSupport::ModalAnswerer& answerer);

} // namespace CalendarTest
