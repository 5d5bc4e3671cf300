/*
 * Builds calendar objects for tests and reads back the warnings a test provoked. action(), week()
 * and season() fill plain structs. The reply functions encode tables of such structs and pass them
 * to ModelTest::reply(), so a proxy receives them as a finished attribute read. warnings() works
 * at the other end, turning the boxes an answerer saw into texts that a test can compare in one
 * step.
 */
#include "CalendarTestSupport.h"

#include "ApplicationInfo.h"
#include "ModelTestSupport.h"
#include "TestPaths.h"

#include <QFile>
#include <QJsonDocument>
#include <QMessageBox>

namespace CalendarTest {

Dictionary::Object calendarDescription()
{
    QMap<quint16, Dictionary::Attribute> attributes;
    for (quint16 number = 1; number <= 10; ++number) {
        Dictionary::Attribute attribute;
        attribute.number = number;
        // Access 1 is read-only and 3 read-write, so attribute 5 still gets 1 and attribute 6 is
        // the first to get 3.
        attribute.access = number >= 6 ? 3 : 1;
        attributes.insert(number, attribute);
    }
    Dictionary::Method activate;
    activate.number = 1;
    activate.access = 1;
    return Dictionary::Object(DLMS::Obis(QStringLiteral("0.0.13.0.0.255")), 20, 0, attributes, {{1, activate}},
                              QString(), QString(), 0, 0);
}

QJsonObject jsonFixture(const QString& name)
{
    QFile file(TestSupport::fixturePath(QStringLiteral("json/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    // A file that cannot be opened and one that does not parse both give an empty object, so
    // callers that expect a refusal must check for that first.
    return QJsonDocument::fromJson(file.readAll()).object();
}

const QStringList& scriptTables()
{
    // Static because a reference is returned. The first entry is also the script that action()
    // uses by default.
    static const QStringList tables{QStringLiteral("0.0.10.0.100.255"), QStringLiteral("0.0.10.0.1.255")};
    return tables;
}

void replyDays(DlmsActivityCalendar& calendar, bool active, const DlmsActivityCalendar::DayProfileTable& days)
{
    // The active and passive copies of a table lie four attributes apart: days 5 and 9, weeks 4
    // and 8, seasons 3 and 7.
    ModelTest::reply(&calendar, active ? 5 : 9, DlmsActivityCalendar::encodeDayProfileTable(days));
}

void replyWeeks(DlmsActivityCalendar& calendar, bool active, const QVector<DlmsActivityCalendar::WeekProfile>& weeks)
{
    ModelTest::reply(&calendar, active ? 4 : 8, DlmsActivityCalendar::encodeWeekProfileTable(weeks));
}

void replySeasons(DlmsActivityCalendar& calendar, bool active,
                  const QVector<DlmsActivityCalendar::SeasonProfile>& seasons)
{
    ModelTest::reply(&calendar, active ? 3 : 7, DlmsActivityCalendar::encodeSeasonProfile(seasons));
}

DlmsActivityCalendar::DayProfile action(const QTime& time, quint16 selector, const QString& script)
{
    DlmsActivityCalendar::DayProfile a;
    a.startTime = time;
    a.scriptLogicalName = DLMS::Obis(script);
    a.scriptSelector = selector;
    return a;
}

DlmsActivityCalendar::WeekProfile week(const QString& name, const QVector<quint8>& days)
{
    DlmsActivityCalendar::WeekProfile w;
    w.weekProfileName = name;
    // Maps list positions to fields, Monday first. A list shorter than seven leaves the remaining
    // days as constructed, and extra entries are ignored.
    quint8* fields[] = {&w.monday, &w.tuesday, &w.wednesday, &w.thursday, &w.friday, &w.saturday, &w.sunday};
    for (int i = 0; i < 7 && i < days.size(); ++i)
        *fields[i] = days.at(i);
    return w;
}

DlmsActivityCalendar::SeasonProfile season(const QString& name, const DLMS::DateTime& start, const QString& week)
{
    DlmsActivityCalendar::SeasonProfile s;
    s.seasonProfileName = name;
    s.seasonStart = start;
    s.weekName = week;
    return s;
}

QStringList warnings(const TestSupport::ModalAnswerer& answerer)
{
    QStringList texts;
    for (const TestSupport::ModalSeen& seen : answerer.seen()) {
        // A box of the wrong kind becomes a text of its own instead of being dropped, so the
        // caller's comparison fails and shows what appeared.
        if (seen.className != QLatin1String("QMessageBox") || seen.windowTitle != Utils::applicationTitle()
            || seen.icon != QMessageBox::Warning)
            texts << QStringLiteral("unexpected box: %1 %2 %3").arg(seen.className, seen.windowTitle).arg(seen.icon);
        else
            texts << seen.text;
    }
    return texts;
}

} // namespace CalendarTest
