/*
 * Checks the activity calendar proxy in two ways. Without a meter, replies are fed straight to the
 * parser, and the tables, the signals and the re-encoded values are compared with literal COSEM
 * data. With the simulated meter, a passive calendar is written, activated and read back, and
 * refused or impossible writes must end properly. The attributes come in pairs, 2 to 5 for the
 * active calendar and 6 to 9 for the passive one: name, seasons, weeks, days; attribute 10 is the
 * activation time. The small builders at the top make both the input and the expected values.
 */
#include "DlmsActivityCalendar.h"
#include "MeterConnection.h"
#include "ProxyTestSupport.h"
#include "SimTariffObjects.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QtTest>

#include <functional>
#include <memory>

using namespace ProxyTest;

using DayEdit = std::function<void(DlmsActivityCalendar::DayProfileTable&)>;
// Lets a table row carry an edit function through addColumn and QFETCH. The macro has to stand at
// global scope, outside the namespace that follows.
Q_DECLARE_METATYPE(DayEdit)
using DLMS::Variant;

namespace CalendarTestData {

using Calendar = DlmsActivityCalendar;

const DLMS::Obis calendarName(QStringLiteral("0.0.13.0.0.255"));

// The flag makes a structure of the list; without it, as in ar(), the same elements form an array.
// The parser tells the two apart, and several refused rows differ from a good reply only in this.
Variant st(const QVector<Variant>& e) { return Variant(e, true); }
Variant ar(const QVector<Variant>& e) { return Variant(e); }
Variant hex(const char* bytes) { return Variant(QByteArray::fromHex(bytes)); }
Variant ln(const char* text) { return Variant(DLMS::Obis(QString::fromLatin1(text))); }

// Access as the simulated meter's calendar has it: active read-only, passive
// and activation time read-write.
Dictionary::Object description()
{
    // Access 1 is read-only and 3 is read and write. Attributes 2 to 5 therefore refuse writes,
    // which synchronousWritesEndOnRefusal() relies on, while 6 to 10 take them.
    return describe(20, calendarName,
                    {{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 3}, {7, 3}, {8, 3}, {9, 3}, {10, 3}}, {{1, 1}});
}

// The time is given as raw hexadecimal so that a row can hold forms a QTime can't, such as FF
// fields. The selector is a quint16, the type the encoder gives an action that was never read.
Variant action(const char* time, const char* script, quint16 selector)
{
    return st({hex(time), ln(script), Variant(selector)});
}

// One DayProfile is a single action; a day is a vector of them. The read member stays empty, so
// the action carries no form from a meter, just as one newly entered would.
Calendar::DayProfile dayAction(QTime start, const char* script, quint16 selector)
{
    Calendar::DayProfile action;
    action.startTime = start;
    action.scriptLogicalName = DLMS::Obis(QString::fromLatin1(script));
    action.scriptSelector = selector;
    return action;
}

// Monday to Friday share one day id, Saturday and Sunday the other. The ids refer to keys of the
// day table.
Calendar::WeekProfile week(const QString& name, quint8 workday, quint8 weekend)
{
    Calendar::WeekProfile w;
    w.weekProfileName = name;
    w.monday = w.tuesday = w.wednesday = w.thursday = w.friday = workday;
    w.saturday = w.sunday = weekend;
    return w;
}

// Every member as text, to see that a refused reply changes nothing.
QString snapshot(const Calendar& c)
{
    // The tables go through the encoders, so a change in a stored number type or time form shows
    // up as well as a change in a visible value.
    QString out;
    for (bool active : {true, false}) {
        out += c.calendarName(active) + QLatin1Char('|');
        out += Variant(Calendar::encodeSeasonProfile(c.seasonProfile(active))).toString() + QLatin1Char('|');
        out += Variant(Calendar::encodeWeekProfileTable(c.weekProfileTable(active))).toString() + QLatin1Char('|');
        out += Variant(Calendar::encodeDayProfileTable(c.dayProfileTable(active))).toString() + QLatin1Char('|');
    }
    return out + Variant(c.activationDate()).toOctetString().toHex();
}


// The activity calendar proxy: the encodings of its tables, the replies it
// takes and refuses, and a passive calendar written, activated and read back
// from the simulated meter.
class DlmsActivityCalendarTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<WorkingDirectory> m_directory;

    // Declared after m_directory, so it is destroyed first if both are still set: the meter goes
    // before the directory it runs in.
    std::unique_ptr<MeterConnection> m_connection;

    // Created on first use, so tests that only feed replies start no meter. A failure ends the
    // program with qFatal, since QVERIFY contains a bare return and can't be used in a function
    // that returns a reference.
    MeterConnection& connection()
    {
        if (!m_connection) {
            m_connection.reset(new MeterConnection);
            SimObjects::addActivityCalendar(m_connection->server, calendarName);
            if (!m_connection->isValid() || !m_connection->identify())
                qFatal("no simulated meter");
        }
        return *m_connection;
    }

private slots:
    void initTestCase()
    {
        // The directory must be current before the first connection() call, because the core
        // writes its log relative to it.
        m_directory.reset(new WorkingDirectory);
        QVERIFY(m_directory->isValid());
    }
    void cleanupTestCase() { m_directory.reset(); }
    // Runs after each test function and each data row, so values written, refusals set or an
    // association closed in one test can't reach the next.
    void cleanup() { m_connection.reset(); }

    void encodings_data()
    {
        QTest::addColumn<Variant>("encoded");
        QTest::addColumn<Variant>("expected");

        Calendar::DayProfileTable days;
        // Day 3 is inserted before day 1 on purpose; the expected array has 1 first. The time
        // 12:30 becomes 0C1E0000: hour 0C, minute 1E, second 00, hundredths 00.
        days.insert(3, {dayAction(QTime(12, 30), "0.0.10.0.100.255", 2)});
        days.insert(1, {dayAction(QTime(0, 0), "0.0.10.0.100.255", 1)});
        QTest::newRow("a table not read: days in ascending id order, hundredths 0")
            << Calendar::encodeDayProfileTable(days)
            << ar({st({Variant(quint8(1)), ar({action("00000000", "0.0.10.0.100.255", 1)})}),
                   st({Variant(quint8(3)), ar({action("0C1E0000", "0.0.10.0.100.255", 2)})})});

        Calendar::DayProfileTable empty;
        empty.insert(7, {});
        QTest::newRow("day without actions") << Calendar::encodeDayProfileTable(empty)
                                             << ar({st({Variant(quint8(7)), ar({})})});

        // The name goes out as the bytes of its text, 57 6B for "Wk", followed by seven day ids
        // from Monday to Sunday: five times 1, then twice 2.
        QTest::newRow("week") << Calendar::encodeWeekProfileTable({week(QStringLiteral("Wk"), 1, 2)})
                              << ar({st({hex("576B"), Variant(quint8(1)), Variant(quint8(1)), Variant(quint8(1)),
                                         Variant(quint8(1)), Variant(quint8(1)), Variant(quint8(2)),
                                         Variant(quint8(2))})});

        Calendar::SeasonProfile season;
        season.seasonProfileName = QStringLiteral("Зима");
        // Year FFFF means any year. The expected bytes read FFFF 0C 01 FF for the date, 000000FF
        // for the time with its hundredths not specified, then 8000 for the deviation and FF for
        // the status, neither of which is set here.
        season.seasonStart.date = DLMS::Date(0xFFFF, 12, 1);
        season.seasonStart.time = DLMS::Time(0, 0, 0, 0xFF);
        season.weekName = QStringLiteral("Wk");
        QTest::newRow("season: UTF-8 name, start of any year as stored")
            << Calendar::encodeSeasonProfile({season})
            << ar({st({Variant(QStringLiteral("Зима").toUtf8()), hex("FFFF0C01FF000000FF8000FF"), hex("576B")})});
    }
    void encodings()
    {
        QFETCH(Variant, encoded);
        QFETCH(Variant, expected);
        QCOMPARE(encoded, expected);
    }

    // A day table read goes back as the meter sent it, whatever its forms;
    // an edit changes only what was edited, in the form of the table.
    void dayTablesGoBackAsRead_data()
    {
        QTest::addColumn<Variant>("read");
        QTest::addColumn<DayEdit>("edit");
        QTest::addColumn<Variant>("expected");

        const auto none = [](Calendar::DayProfileTable&) {};
        // A start time sent under the time tag instead of as an octet-string. Both forms are read,
        // so the encoder must remember which one came.
        const auto tagged = [](const char* time) { return Variant::raw(DLMS::TimeType, QByteArray::fromHex(time)); };
        const auto day = [](quint8 id, const QVector<Variant>& actions) { return st({Variant(id), ar(actions)}); };
        const char* const script = "0.0.10.0.100.255";
        // Three starts in one day with different unspecified parts: 0000FFFF lacks seconds and
        // hundredths, 0800FF32 lacks seconds but has 50 hundredths, and 17000000 is a full 23:00.
        // A QTime can't tell these apart, so the form has to be kept beside it.
        const Variant hundredths = ar({day(1, {action("0000FFFF", script, 1), action("0800FF32", script, 2),
                                               action("17000000", script, 1)})});
        QTest::newRow("hundredths FF, 50 and 0") << hundredths << DayEdit(none)
                                                 << hundredths;
        // Actions that come without the meter's form (a file, the tariff
        // rows) at the starts it holds go back as read.
        QTest::newRow("hundredths FF, 50 and 0, the actions from a file")
            << hundredths << DayEdit([](Calendar::DayProfileTable& t) {
                   // With the form gone, only the visible start links an action to the table the
                   // calendar holds.
                   for (Calendar::DayProfile& a : t[1])
                       a.read = Variant();
               })
            << hundredths;
        const Variant taggedTable = ar({day(1, {st({tagged("00000000"), ln(script), Variant(quint16(1))}),
                                                st({tagged("02300FFF"), ln(script), Variant(quint16(2))})})});
        QTest::newRow("tagged") << taggedTable << DayEdit(none) << taggedTable;
        // The days come as 2, 1, 3, and the last one has a signed id and an 8-bit selector. A
        // table sorted by id would give 1, 2, 3, so the order must come from what was read.
        const Variant outOfOrder = ar({day(2, {action("00000000", script, 3)}), day(1, {action("00000000", script, 1)}),
                                       st({Variant(qint8(3)), ar({st({hex("12300000"), ln(script), Variant(quint8(4))})})})});
        QTest::newRow("days out of order, odd number types")
            << outOfOrder << DayEdit(none) << outOfOrder;
        // Day 3 occurs at both ends with different schedules. The table has room for one entry per
        // id, yet both must be sent back, with day 1 between them.
        const Variant twice = ar({day(3, {action("00000000", script, 1)}), day(1, {action("00000000", script, 2)}),
                                  day(3, {action("0C000000", script, 4)})});
        QTest::newRow("a day twice") << twice << DayEdit(none) << twice;

        // Edited: a moved time keeps the tag and the unspecified hundredths
        // of the one it replaces; a changed selector its type; a new action
        // and a new day take the table's form and come last.
        const Variant formTable = ar({day(2, {st({tagged("000000FF"), ln(script), Variant(quint8(1))}),
                                              st({tagged("080000FF"), ln(script), Variant(quint8(2))})}),
                                      day(1, {st({tagged("000000FF"), ln(script), Variant(quint8(1))})})});
        // The 8:00 start moved to 9:00 turns 080000FF into 090000FF. The changed selector stays
        // 8-bit, while the added actions get 16-bit selectors although their neighbours are 8-bit.
        // Day 0 goes last in spite of its low id.
        QTest::newRow("edited time, selector, new action and day")
            << formTable << DayEdit([](Calendar::DayProfileTable& t) {
                   t[2][1].startTime = QTime(9, 0);
                   t[1][0].scriptSelector = 3;
                   t[1].append(dayAction(QTime(22, 0), "0.0.10.0.100.255", 4));
                   t.insert(0, {dayAction(QTime(0, 0), "0.0.10.0.100.255", 5)});
               })
            << ar({day(2, {st({tagged("000000FF"), ln(script), Variant(quint8(1))}),
                           st({tagged("090000FF"), ln(script), Variant(quint8(2))})}),
                   day(1, {st({tagged("000000FF"), ln(script), Variant(quint8(3))}),
                           st({tagged("160000FF"), ln(script), Variant(quint16(4))})}),
                   day(0, {st({tagged("000000FF"), ln(script), Variant(quint16(5))})})});
        // The edit reaches the later copy of day 3, the one the table shows, whose selector goes
        // from 4 to 6. The earlier copy is sent as read, and the removed day 1 disappears from
        // between them.
        QTest::newRow("a day twice, the shown one edited, one removed")
            << twice << DayEdit([](Calendar::DayProfileTable& t) {
                   t[3][0].scriptSelector = 6;
                   t.remove(1);
               })
            << ar({day(3, {action("00000000", script, 1)}), day(3, {action("0C000000", script, 6)})});
        QTest::newRow("seconds not specified: shown as the minute, moved in that form")
            << ar({day(1, {action("0C1EFFFF", script, 1)})})
            << DayEdit([](Calendar::DayProfileTable& t) {
                   // The comparison is inside the edit because this is where the parsed table can
                   // be seen. If it fails it leaves only the lambda, so the caller goes on, but
                   // the test is still marked as failed.
                   QCOMPARE(t[1][0].startTime, QTime(12, 30));
                   t[1][0].startTime = QTime(13, 0);
               })
            << ar({day(1, {action("0D00FFFF", script, 1)})});
    }
    void dayTablesGoBackAsRead()
    {
        QFETCH(Variant, read);
        QFETCH(DayEdit, edit);
        QFETCH(Variant, expected);

        // No core is given, so nothing can be sent; the proxy's content comes from reply() alone.
        Calendar calendar{DlmsObject(description(), nullptr)};
        reply(&calendar, 9, read);
        Calendar::DayProfileTable table = calendar.dayProfileTable(false);
        edit(table);
        // This form with the active flag is called on the calendar, so it can consult the passive
        // table it read. The static one used in encodings_data() sees only the table passed to it.
        QCOMPARE(calendar.encodeDayProfileTable(table, false), expected);
        // The copy the tariff page keeps sends the same.
        const Calendar copy(calendar);
        // The copy has had no reply of its own, so this holds only if copying brings along the
        // forms and order that were read.
        QCOMPARE(copy.encodeDayProfileTable(table, false), expected);
    }

    // Day ids of any number type go back in that type, edited or not.
    void weekTableGoesBackInTheTypesRead()
    {
        Calendar calendar{DlmsObject(description(), nullptr)};
        // Each weekday has a different integer type. The name ends in a zero byte, so it is not
        // plain text, and it must still go back as the same two bytes.
        const Variant read = ar({st({hex("5700"), Variant(quint16(1)), Variant(quint64(2)), Variant(qint8(3)),
                                     Variant(quint8(4)), Variant(qint32(5)), Variant(qint16(6)), Variant(quint32(7))})});
        reply(&calendar, 8, read);
        QVector<Calendar::WeekProfile> weeks = calendar.weekProfileTable(false);
        // The encoder is static, so the types can come only from the week entries themselves. Code
        // that builds a fresh entry instead of editing the one read loses them.
        QCOMPARE(Calendar::encodeWeekProfileTable(weeks), read);
        // Monday was read as 16-bit and Sunday as 32-bit; the new ids 9 and 8 must go out in those
        // widths.
        weeks[0].monday = 9;
        weeks[0].sunday = 8;
        QCOMPARE(Calendar::encodeWeekProfileTable(weeks),
                 ar({st({hex("5700"), Variant(quint16(9)), Variant(quint64(2)), Variant(qint8(3)), Variant(quint8(4)),
                         Variant(qint32(5)), Variant(qint16(6)), Variant(quint32(8))})}));
    }

    void acceptedReplies()
    {
        Calendar calendar{DlmsObject(description(), nullptr)};
        // Attached before the first reply, because the lists at the end check the whole sequence.
        SignalLog log(&calendar);

        // A name with a zero byte is no text: shown in hexadecimal, whole.
        reply(&calendar, 6, hex("41420043"));
        QCOMPARE(calendar.calendarName(false), QStringLiteral("0x41420043"));
        reply(&calendar, 6, hex("414243"));
        QCOMPARE(calendar.calendarName(false), QStringLiteral("ABC"));

        // Day 3 twice: the last schedule shows; 12:30:00.99 shows as 12:30:00; hour FF is no time.
        reply(&calendar, 5,
              ar({st({Variant(quint8(3)), ar({action("00000000", "0.0.10.0.100.255", 1)})}),
                  st({Variant(quint8(1)), ar({action("FF000000", "0.0.10.0.100.255", 1)})}),
                  st({Variant(qint8(3)), ar({action("0C1E0063", "0.0.10.0.100.255", 4)})})}));
        const Calendar::DayProfileTable days = calendar.dayProfileTable(true);
        QCOMPARE(days.keys(), QList<uchar>({1, 3}));
        // The expected action has no form from a meter while the parsed one has 99 hundredths, yet
        // they must compare equal: equality is about what is shown.
        QCOMPARE(days.value(3), QVector<Calendar::DayProfile>({dayAction(QTime(12, 30), "0.0.10.0.100.255", 4)}));
        QVERIFY(!days.value(1).at(0).startTime.isValid());
        // The path is second day (id 3), its schedule, first action, start time. Hex 63 is the 99
        // hundredths that the QTime shown above leaves out.
        QCOMPARE(Calendar::encodeDayProfileTable(days).at(1).at(1).at(0).at(0), hex("0C1E0063"));

        reply(&calendar, 8, ar({st({hex("5700"), Variant(quint16(1)), Variant(quint64(2)), Variant(qint8(3)),
                                    Variant(quint8(4)), Variant(qint32(5)), Variant(qint16(6)), Variant(quint32(7))})}));
        QCOMPARE(calendar.weekProfileTable(false).size(), 1);
        // Sent as a 32-bit number; any of these integer types will do as long as the value fits
        // the one-byte id.
        QCOMPARE(calendar.weekProfileTable(false).at(0).sunday, quint8(7));

        reply(&calendar, 7, ar({st({hex("53"), hex("FFFF0301FF000000FF8000FF"), hex("57")})}));
        QCOMPARE(calendar.seasonProfile(false).size(), 1);
        // An empty array is a valid table and replaces the season just read, rather than being
        // refused or ignored.
        reply(&calendar, 7, ar({}));
        QVERIFY(calendar.seasonProfile(false).isEmpty());

        // 07EB is 2027; the FF weekday and the 8000 deviation are not-specified fields and don't
        // stop the date from being accepted.
        reply(&calendar, 10, hex("07EB0101FF000000FF8000FF"));
        QCOMPARE(calendar.activationDate().date.year, quint16(2027));
        // The logical name is accepted but has no update signal, so the log ends with eight
        // outcomes and seven updates.
        reply(&calendar, 1, ln("0.0.13.0.0.255"));

        QCOMPARE(log.outcomes(), QStringList({"readSuccess(6)", "readSuccess(6)", "readSuccess(5)", "readSuccess(8)",
                                              "readSuccess(7)", "readSuccess(7)", "readSuccess(10)", "readSuccess(1)"}));
        QCOMPARE(log.updates(), QStringList({"updateCalendarName", "updateCalendarName", "updateDayProfileTable",
                                             "updateWeekProfileTable",
                                             "updateSeasonProfile", "updateSeasonProfile", "updateActivationDate"}));
    }

    // A refused reply: its warning, parseError alone, every member as it was.
    void refusedRepliesChangeNothing_data()
    {
        QTest::addColumn<int>("attr");
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("warning");

        // Put ahead of a bad day in some rows. A parser that stored days as it went would already
        // have changed the table when it met the bad one.
        const Variant goodDay = st({Variant(quint8(1)), ar({action("00000000", "0.0.10.0.100.255", 1)})});
        QTest::newRow("name not an octet-string") << 2 << Variant(QStringLiteral("AB")) << "expected octet string type";
        QTest::newRow("seasons not an array") << 3 << st({}) << "expected array type";
        QTest::newRow("season of 2") << 3 << ar({st({hex("53"), hex("57")})}) << "structure of 3 elements expected";
        QTest::newRow("season start of 11 bytes") << 7 << ar({st({hex("53"), hex("FFFF0301FF000000FF8000"), hex("57")})})
                                                  << "expected dateTime type";
        QTest::newRow("week name not an octet-string")
            << 4 << ar({st({Variant(quint8(1)), Variant(quint8(1)), Variant(quint8(1)), Variant(quint8(1)),
                            Variant(quint8(1)), Variant(quint8(1)), Variant(quint8(1)), Variant(quint8(1))})})
            << "expected octet string type";
        // 258 is 0x102, which cut to one byte would pass as day 2. The parser has to check the
        // range before narrowing.
        QTest::newRow("week day id 258")
            << 8 << ar({st({hex("57"), Variant(quint8(1)), Variant(quint16(258)), Variant(quint8(1)), Variant(quint8(1)),
                            Variant(quint8(1)), Variant(quint8(1)), Variant(quint8(1))})})
            << "expected unsigned type";
        // The value 1 would fit; it is the enum type that makes it unacceptable as a day id.
        QTest::newRow("week day id as enum")
            << 8 << ar({st({hex("57"), Variant(quint8(1)), Variant(quint8(1), true), Variant(quint8(1)),
                            Variant(quint8(1)), Variant(quint8(1)), Variant(quint8(1)), Variant(quint8(1))})})
            << "expected unsigned type";
        QTest::newRow("day id 258") << 9 << ar({goodDay, st({Variant(quint16(258)), ar({})})}) << "expected unsigned type";
        QTest::newRow("day of 3") << 9 << ar({st({Variant(quint8(1)), ar({}), ar({})})})
                                  << "structure of 2 elements expected";
        QTest::newRow("schedule not an array") << 5 << ar({st({Variant(quint8(1)), st({})})}) << "expected array type";
        QTest::newRow("action of 2") << 5 << ar({st({Variant(quint8(1)), ar({st({hex("00000000"), ln("0.0.10.0.100.255")})})})})
                                     << "structure of 3 elements expected";
        QTest::newRow("start time of 3 bytes") << 5 << ar({st({Variant(quint8(1)), ar({action("000000", "0.0.10.0.100.255", 1)})})})
                                               << "expected time type";
        // Two good days come first and the fault lies deep in the third: an OBIS code has six
        // bytes and this one has five.
        QTest::newRow("third day's script name of 5 bytes")
            << 5 << ar({goodDay, goodDay, st({Variant(quint8(2)), ar({st({hex("00000000"), hex("00000A0064"), Variant(quint16(1))})})})})
            << "expected obis type";
        QTest::newRow("selector as enum")
            << 9 << ar({st({Variant(quint8(1)), ar({st({hex("00000000"), ln("0.0.10.0.100.255"), Variant(quint8(1), true)})})})})
            << "expected long unsigned type";
        // Over the 16-bit limit of 65535; cut to 16 bits it would look like a valid selector,
        // 4464.
        QTest::newRow("selector 70000")
            << 9 << ar({st({Variant(quint8(1)), ar({st({hex("00000000"), ln("0.0.10.0.100.255"), Variant(quint32(70000))})})})})
            << "expected long unsigned type";
        QTest::newRow("activation time of 11 bytes") << 10 << hex("07EB0101FF000000FF8000") << "expected dateTime type";
        // Five bytes make a COSEM date, but this attribute needs the full twelve-byte date-time.
        QTest::newRow("activation time as date") << 10 << hex("07EB0101FF") << "expected dateTime type";
    }
    void refusedRepliesChangeNothing()
    {
        QFETCH(int, attr);
        QFETCH(Variant, value);
        QFETCH(QString, warning);

        Calendar calendar{DlmsObject(description(), nullptr)};
        const Variant day = ar({st({Variant(quint8(1)), ar({action("00000000", "0.0.10.0.100.255", 1)})})});
        // Both calendars and the activation time are filled first, so that a reply that wrongly
        // cleared a member would be seen. On an empty calendar that would go unnoticed.
        for (int a : {5, 9})
            reply(&calendar, ushort(a), day);
        for (int a : {2, 6})
            reply(&calendar, ushort(a), hex("4E"));
        for (int a : {3, 7})
            reply(&calendar, ushort(a), ar({st({hex("53"), hex("FFFF0301FF000000FF8000FF"), hex("57")})}));
        for (int a : {4, 8})
            reply(&calendar, ushort(a), Calendar::encodeWeekProfileTable({week(QStringLiteral("W"), 1, 1)}));
        reply(&calendar, 10, hex("07EB0101FF000000FF8000FF"));
        const QString before = snapshot(calendar);

        // Attached after the filling replies, so their readSuccess and update signals stay out of
        // the exact comparison below.
        SignalLog log(&calendar);
        // Must be set before the reply, and the test fails if the warning doesn't come. The quotes
        // belong to the text, as QDebug prints a QString in quotes.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(QStringLiteral("\"%1\"").arg(warning)));
        reply(&calendar, ushort(attr), value);
        // Compares all entries, not just the outcomes, so an update or readiness signal beside
        // parseError would fail too.
        QCOMPARE(log.entries, QStringList({QStringLiteral("parseError(%1)").arg(attr)}));
        QCOMPARE(snapshot(calendar), before);
    }

    void calendarAccessTakesTheThreeTables()
    {
        // The active name has access 0 and the active calendar still counts as readable: the name
        // plays no part, only seasons, weeks and days do. On the passive side one read-only table
        // is enough to make the calendar not writable.
        Calendar calendar{DlmsObject(
            describe(20, calendarName, {{2, 0}, {3, 1}, {4, 1}, {5, 1}, {6, 3}, {7, 3}, {8, 1}, {9, 3}}), nullptr)};
        QVERIFY(calendar.isCalendarReadable(true));
        QVERIFY(!calendar.isCalendarWritable(true));
        QVERIFY(calendar.isCalendarReadable(false));
        QVERIFY(!calendar.isCalendarWritable(false)); // attribute 8 read-only
    }

    // The editor's way: name, day, week and season tables written one after
    // the other, synchronously; then activated and read back as the active one.
    void passiveCalendarWrittenActivatedAndReadBack()
    {
        MeterConnection& c = connection();
        Calendar calendar{DlmsObject(description(), c.core)};

        Calendar::DayProfileTable days;
        // The 6:30:15 start checks that seconds survive the round trip. Days are added as 4, then
        // 2, and compared as a table, so the order of insertion doesn't matter.
        days.insert(4, {dayAction(QTime(0, 0), "0.0.10.0.100.255", 1), dayAction(QTime(6, 30, 15), "0.0.10.0.100.255", 2)});
        days.insert(2, {dayAction(QTime(0, 0), "0.0.10.0.100.255", 3)});
        // The tables refer to each other: weeks use day ids 4 and 2, and the seasons below name
        // these weeks. The Cyrillic name has to come back from its UTF-8 bytes unchanged.
        const QVector<Calendar::WeekProfile> weeks{week(QStringLiteral("Рабочая"), 4, 2), week(QStringLiteral("Flat"), 2, 2)};
        Calendar::SeasonProfile winter;
        winter.seasonProfileName = QStringLiteral("Winter");
        winter.seasonStart.date = DLMS::Date(0xFFFF, 10, 1);
        winter.seasonStart.time = DLMS::Time(0, 0, 0, 0);
        winter.weekName = weeks.at(0).weekProfileName;
        // Starts as a copy of winter and keeps its start time; name, date and week must each be
        // replaced. Winter stays first in the list though October follows April, and the read must
        // return that order.
        Calendar::SeasonProfile summer = winter;
        summer.seasonProfileName = QStringLiteral("Summer");
        summer.seasonStart.date = DLMS::Date(0xFFFF, 4, 1);
        summer.weekName = weeks.at(1).weekProfileName;

        // The last argument makes the write synchronous: the result is already the meter's answer,
        // so the next table can follow without waitFor().
        QVERIFY(calendar.writeCalendarName(QStringLiteral("Tariffs 2027"), false, true));
        QVERIFY(calendar.writeDayProfileTable(days, false, true));
        QVERIFY(calendar.writeWeekProfileTable(weeks, false, true));
        QVERIFY(calendar.writeSeasonProfile({winter, summer}, false, true));
        QVERIFY(calendar.isReady());

        // Created after the writes, so it counts one execution and four reads for each of two
        // calendars, nine outcomes in all.
        SignalLog log(&calendar);
        QVERIFY(calendar.activatePassiveCalendar());
        // Activation is asynchronous, so it must finish before the reads are asked for; otherwise
        // the active tables might still be the old ones.
        QVERIFY(waitFor([&] { return calendar.isReady(); }));
        for (bool active : {true, false}) {
            QVERIFY(calendar.readCalendarName(active));
            QVERIFY(calendar.readDayProfileTable(active));
            QVERIFY(calendar.readWeekProfileTable(active));
            QVERIFY(calendar.readSeasonProfile(active));
        }
        QVERIFY(waitFor([&] { return calendar.isReady(); }));
        QCOMPARE(log.count("executeSuccess(1)"), 1);
        QCOMPARE(log.outcomes().size(), 9);
        // Activation copies: the active calendar has the new tables and the passive one must still
        // hold them as well.
        for (bool active : {true, false}) {
            QCOMPARE(calendar.calendarName(active), QStringLiteral("Tariffs 2027"));
            QCOMPARE(calendar.dayProfileTable(active), days);
            QCOMPARE(calendar.weekProfileTable(active), weeks);
            QCOMPARE(calendar.seasonProfile(active), QVector<Calendar::SeasonProfile>({winter, summer}));
        }
        // What the meter holds is what was sent.
        QCOMPARE(c.server.value(calendarName, 5), Calendar::encodeDayProfileTable(days));
    }

    void activationTimeWrittenAsGivenWithoutZone()
    {
        MeterConnection& c = connection();
        Calendar calendar{DlmsObject(description(), c.core)};
        // Without the third argument the call returns before the meter has answered, hence the
        // wait before looking at the server.
        QVERIFY(calendar.writeActivationDate(QDateTime(QDate(2027, 3, 1), QTime(0, 0), Qt::UTC), false));
        QVERIFY(waitFor([&] { return calendar.isReady(); }));
        // 07EB0301 is 1 March 2027 and the next 01 is Monday, worked out from the date. The
        // deviation is 8000, not specified, although the QDateTime was in UTC: the clock reading
        // is sent and the zone dropped.
        QCOMPARE(c.server.value(calendarName, 10).toOctetString().toHex(), QByteArray("07eb030101000000008000ff"));
        QVERIFY(calendar.readActivationDate());
        QVERIFY(waitFor([&] { return calendar.isReady(); }));
        QCOMPARE(calendar.activationDate().date.month, quint8(3));

        // A COSEM date-time goes out unchanged, not-specified fields included.
        QVERIFY(calendar.writeActivationDate(DLMS::DateTime(), false));
        QVERIFY(waitFor([&] { return calendar.isReady(); }));
        QCOMPARE(c.server.value(calendarName, 10).toOctetString().toHex(), QByteArray("ffffffffffffffffff8000ff"));
    }

    // The base's synchronous rules: no access, nothing sent; the meter's
    // refusal is false; a closed association ends at once.
    void synchronousWritesEndOnRefusal()
    {
        MeterConnection& c = connection();
        Calendar calendar{DlmsObject(description(), c.core)};
        SignalLog log(&calendar);
        // Clears the requests made while connecting, so the count of Set requests below belongs to
        // this write alone.
        c.server.clearLog();
        QVERIFY(!calendar.writeCalendarName(QStringLiteral("X"), true, true)); // active: read-only
        QCOMPARE(c.server.count(SimDlmsServer::Service::Set), 0);

        // The access check lets this write through, so the refusal comes from the meter. It is
        // reported as writeFail with code 3, and the earlier blocked write has left no outcome in
        // the log.
        c.server.refuseWrite(calendarName, 9, DLMS::ReadWriteDenied, 1);
        QVERIFY(!calendar.writeDayProfileTable({}, false, true));
        QCOMPARE(log.outcomes(), QStringList({"writeFail(9,3)"}));

        QVERIFY(c.close());
        QElapsedTimer clock;
        clock.start();
        // The one-second limit shows that the call notices the closed association instead of
        // waiting for an answer. The proxy must be ready afterwards, or later requests would find
        // it still busy.
        QVERIFY(!calendar.writeSeasonProfile({}, false, true));
        QVERIFY(clock.elapsed() < 1000);
        QVERIFY(calendar.isReady());
    }
};

KALVIO_TEST(DlmsActivityCalendarTest)
} // namespace CalendarTestData

#include "tst_DlmsActivityCalendarTest.moc"
