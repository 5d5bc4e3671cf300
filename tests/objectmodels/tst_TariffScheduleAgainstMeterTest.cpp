/*
 * Runs the tariff schedule and special days models against a simulated meter and checks both the
 * rows shown and the bytes stored. A test reads a table into a model, edits rows, starts the write
 * and then compares the server's value and its request log with what was expected. Replies come in
 * asynchronously, so each step waits on a condition before it looks at results. Further tests have
 * the meter refuse a write, stay silent or return malformed values, and check that the rows
 * survive. Every test gets its own connection and server from init().
 */
#include "ActivityCalendarModel.h"
#include "DictionaryHelper.h"
#include "MeterConnection.h"
#include "ModalAnswerer.h"
#include "ModelTestSupport.h"
#include "SimTariffObjects.h"
#include "HolidaysModel.h"
#include "TestMain.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const DLMS::Obis tariffCalendarName(QStringLiteral("0.0.13.0.0.255"));
const DLMS::Obis tariffHolidaysName(QStringLiteral("0.0.11.0.0.255"));

// The flag makes the value a structure; the same constructor without it, as used for the lists
// below, makes an array.
DLMS::Variant tariffStructure(const QVector<DLMS::Variant>& elements)
{
    return DLMS::Variant(elements, true);
}

DLMS::Variant tariffOctets(const char* hex)
{
    return DLMS::Variant(QByteArray::fromHex(hex));
}

// Where two values first differ, types included; empty when they are equal.
QString tariffDifference(const DLMS::Variant& expected, const DLMS::Variant& actual, const QString& path = "value")
{
    // Types go first, so the same number stored in another integer width counts as a difference.
    if (expected.type() != actual.type())
        return QStringLiteral("%1: type %2, expected %3").arg(path).arg(int(actual.type())).arg(int(expected.type()));
    // Equal sizes are settled before the loop, which makes at(i) valid on both sides.
    if (expected.elements().size() != actual.elements().size())
        return QStringLiteral("%1: %2 elements, expected %3")
            .arg(path)
            .arg(actual.elements().size())
            .arg(expected.elements().size());
    // Elements are searched before the whole is compared, so the message names the innermost
    // place, such as value[0][1][2] for the tariff of the first day's second action.
    for (int i = 0; i < expected.elements().size(); ++i) {
        const QString inner = tariffDifference(expected.at(i), actual.at(i), QStringLiteral("%1[%2]").arg(path).arg(i));
        if (!inner.isEmpty())
            return inner;
    }
    // Reached with equal types and equal elements, so what is caught here is mainly a differing
    // plain value.
    if (!(expected == actual))
        return QStringLiteral("%1: %2, expected %3").arg(path, actual.toString(), expected.toString());
    return QString();
}

// One day of the written table: each action as "hhmmss:tariff", the time
// in hex bytes.
DLMS::Variant tariffDay(quint8 id, const QStringList& actions)
{
    // For example, "041E00:1" becomes the time bytes 04 1E 00 00, which is 04:30, then the fixed
    // script name, then tariff 1. The tariff is a quint16 because the tests use 300, which one
    // byte cannot hold.
    QVector<DLMS::Variant> list;
    for (const QString& a : actions) {
        const QStringList parts = a.split(':');
        list << tariffStructure({tariffOctets((parts.at(0) + "00").toLatin1().constData()),
                                 tariffOctets("00000A0064FF"), DLMS::Variant(quint16(parts.at(1).toUInt()))});
    }
    return tariffStructure({DLMS::Variant(id), DLMS::Variant(list)});
}

// "index|date hex|day id" to what the meter stores.
DLMS::Variant tariffHolidays(const QStringList& entries)
{
    // For example, "3|07EB0308FF|1" becomes a structure of index 3 as quint16, five date bytes and
    // day id 1 as quint8. The widths matter, since tariffDifference compares types too.
    QVector<DLMS::Variant> list;
    for (const QString& e : entries) {
        const QStringList f = e.split('|');
        list << tariffStructure({DLMS::Variant(quint16(f.at(0).toUInt())), tariffOctets(f.at(1).toLatin1().constData()),
                                 DLMS::Variant(quint8(f.at(2).toUInt()))});
    }
    return DLMS::Variant(list);
}

// Each row becomes one string such as "00:00|3|4|5|6": the start time, then the tariffs of day ids
// 1 to 4. Column 0 is left out.
QStringList tariffRows(const ActivityCalendarModel& model)
{
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 1; c < model.columnCount(); ++c) {
            const QVariant v = model.data(model.index(r, c));
            // Times are formatted explicitly, since QVariant's own text for a QTime also carries
            // the seconds.
            cells << (v.type() == QVariant::Time ? v.toTime().toString(QStringLiteral("hh:mm")) : v.toString());
        }
        rows << cells.join('|');
    }
    return rows;
}

} // namespace

// The tariff schedule and special days models end to end: the application
// core in its worker thread, the real proxies, the simulated meter over TCP.
class TariffScheduleAgainstMeterTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // The working directory is process-wide, so the old one is kept here and put back at the end.
    QString m_previous;
    std::unique_ptr<MeterConnection> m_connection;
    // The core is given the address of this member, so it has to stay in place until cleanup()
    // passes nullptr.
    Dictionary::DictionaryCollection m_collection;

    MeterConnection& c() { return *m_connection; }

    // Attributes 2 to 5, the active calendar, get access 1 for reading only; 6 to 10 get access 3
    // for reading and writing. The editable flag checked in bothCalendarsRead depends on this
    // split.
    Dictionary::Object calendarDescription()
    {
        Dictionary::Object o = ModelTest::object(20, tariffCalendarName.toString());
        for (quint16 a = 2; a <= 10; ++a) {
            Dictionary::Attribute attribute;
            attribute.number = a;
            attribute.access = a <= 5 ? 1 : 3;
            o.attributes.insert(a, attribute);
        }
        return o;
    }

    void install()
    {
        QMap<DLMS::Obis, Dictionary::Object> map;
        map.insert(tariffCalendarName, calendarDescription());
        map.insert(tariffHolidaysName, ModelTest::object(11, tariffHolidaysName.toString()));
        m_collection = Dictionary::DictionaryCollection(map, "Meter", "^LLC Velmar$", "^SIM$", "^1",
                                                        "dictionaries/meter.xml", 16);
        c().core->dictionaryHelper()->setCollection(&m_collection);
    }

    // Attribute numbers of the writes to one object, in the order they arrived, so a test can
    // check both what was written and in which sequence. In a request logged as silent, bytes 5 to
    // 10 are the name and byte 11 the attribute, hence the size check.
    QList<quint8> setsSent(const DLMS::Obis& name)
    {
        QList<quint8> attributes;
        for (const SimDlmsServer::Request& r : c().server.requests()) {
            if (r.service != SimDlmsServer::Service::Set)
                continue;
            if (r.logicalName == name) {
                attributes << r.index;
            } else if (r.note == "silent" && r.apdu.size() > 11 && DLMS::Obis(r.apdu.mid(5, 6)) == name) {
                // Left unanswered, the request is logged unparsed: C1 01 id, class, name, attribute.
                attributes << quint8(r.apdu.at(11));
            }
        }
        return attributes;
    }

    // A schedule read from the passive calendar, ready to be written back.
    void readPassive(ActivityCalendarModel& model)
    {
        QVERIFY(model.readCalendar(false));
        // Rows alone are not enough: the proxy must be ready as well, or a following write would
        // start while reads are still under way.
        QVERIFY(MeterConnection::waitFor([&] { return model.rowCount() == 2 && model.calendar().isReady(); }));
        // The log restarts here, so the tests that follow see only the requests of their own
        // write.
        c().server.clearLog();
    }

private slots:
    void initTestCase()
    {
        m_previous = QDir::currentPath();
        m_dir.reset(new QTemporaryDir);
        QVERIFY(QDir::setCurrent(m_dir->path()));
        QVERIFY(QDir().mkpath(QStringLiteral("dictionaries")));
    }
    void cleanupTestCase()
    {
        // Leave the temporary directory before it is deleted; some platforms refuse to remove the
        // current directory of a running process.
        QDir::setCurrent(m_previous);
        m_dir.reset();
    }
    void init()
    {
        m_connection.reset(new MeterConnection);
        QVERIFY(c().isValid());
        // Only the calendar is common to all tests. Those that need a special days table add it to
        // the server themselves, in the form they want.
        SimObjects::addActivityCalendar(c().server, tariffCalendarName);
        SimObjects::setTariffDayTables(c().server, tariffCalendarName);
        QVERIFY(c().identify());
        install();
    }
    void cleanup()
    {
        // The collection is detached while the core still exists, so the core is not left holding
        // the address during its shutdown.
        if (c().core)
            c().core->dictionaryHelper()->setCollection(nullptr);
        m_connection.reset();
    }

    // The argument of readCalendar picks the calendar: true for the active one, false for the
    // passive one.
    void bothCalendarsRead()
    {
        DlmsActivityCalendar proxy(DlmsObject(calendarDescription(), c().core));
        ActivityCalendarModel model(proxy);
        QVERIFY(model.readCalendar(true));
        QVERIFY(MeterConnection::waitFor([&] { return model.rowCount() == 3 && model.calendar().isReady(); }));
        // Day ids 0, 5 and 6 are beyond the schedule.
        QCOMPARE(tariffRows(model), (QStringList{"00:00|2|3|4|5", "07:00|11|12|13|14", "23:00|2|3|4|5"}));
        // The simulated active day table is read-only, the passive one not.
        QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsEditable));
        // The same model is switched over. Its three rows are replaced by two and the editable
        // flag follows the other table's access.
        QVERIFY(model.readCalendar(false));
        QVERIFY(MeterConnection::waitFor([&] { return model.rowCount() == 2 && model.calendar().isReady(); }));
        QCOMPARE(tariffRows(model), (QStringList{"00:00|3|4|5|6", "08:00|300|300|300|300"}));
        QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    }

    void scheduleWrittenToThePassiveCalendar()
    {
        DlmsActivityCalendar proxy(DlmsObject(calendarDescription(), c().core));
        ActivityCalendarModel model(proxy);
        readPassive(model);
        // Column 2 is day id 1, so this changes only that day's midnight tariff from 3 to 7.
        QVERIFY(model.setData(model.index(0, 2), 7));
        QVERIFY(model.insertRows(0, 1));
        // The new row is addressed as the last one, row 2. With 04:30 as its time it sorts ahead
        // of 08:00, which is why the tariffs below go into row 1.
        QVERIFY(model.setData(model.index(2, 1), QTime(4, 30)));
        for (int column = 2; column <= 5; ++column)
            QVERIFY(model.setData(model.index(1, column), column - 1));
        const QStringList rows = tariffRows(model);
        QCOMPARE(rows, (QStringList{"00:00|7|4|5|6", "04:30|1|2|3|4", "08:00|300|300|300|300"}));

        // Attributes 7, 8 and 9 are the passive season, week and day tables. The first two are
        // saved straight from the server to show later that the write left them alone.
        const DLMS::Variant weekBefore = c().server.value(tariffCalendarName, 8);
        const DLMS::Variant seasonBefore = c().server.value(tariffCalendarName, 7);
        ModalAnswerer boxes;
        model.toCalendar(false);
        // The request being logged does not mean its answer has been handled, so the end of the
        // writing state is awaited too.
        QVERIFY(MeterConnection::waitFor([&] { return setsSent(tariffCalendarName).size() == 1 && !model.isWriting(); }));
        QVERIFY(model.calendar().isReady());
        QCOMPARE(boxes.texts(), QStringList());
        // Only the day table: the week and season nobody saw stay.
        QCOMPARE(setsSent(tariffCalendarName), (QList<quint8>{9}));
        for (const SimDlmsServer::Request& r : c().server.requests())
            QCOMPARE(int(r.result), 0);

        // The day table from the rows; the tariff of 300 in full.
        QVector<DLMS::Variant> days;
        // The rows turned on their side: one line per day id, one number per start time. Day 1
        // reads 7, 1, 300 down column 2 of the schedule.
        const int tariffs[4][3] = {{7, 1, 300}, {4, 2, 300}, {5, 3, 300}, {6, 4, 300}};
        for (quint8 id = 1; id <= 4; ++id) {
            const int* t = tariffs[id - 1];
            days << tariffDay(id, {QStringLiteral("000000:%1").arg(t[0]), QStringLiteral("041E00:%1").arg(t[1]),
                                   QStringLiteral("080000:%1").arg(t[2])});
        }
        const QString dayDiff = tariffDifference(DLMS::Variant(days), c().server.value(tariffCalendarName, 9));
        QVERIFY2(dayDiff.isEmpty(), qPrintable(dayDiff));

        // The week and season tables stay as the meter held them.
        QCOMPARE(c().server.value(tariffCalendarName, 8), weekBefore);
        QCOMPARE(c().server.value(tariffCalendarName, 7), seasonBefore);
        // The active calendar is untouched.
        QCOMPARE(tariffRows(model), rows);
    }

    // Start times the meter sent under the time tag go back under it.
    void taggedStartTimesKeepTheirTag()
    {
        DLMS::Variant days = c().server.value(tariffCalendarName, 9);
        // Both loops go by reference and change the copy in place. Each start time keeps its
        // octets and only its tag becomes TimeType.
        for (DLMS::Variant& day : days.elements()) {
            for (DLMS::Variant& action : day.at(1).elements())
                action.at(0) = DLMS::Variant::raw(DLMS::TimeType, action.at(0).toOctetString());
        }
        c().server.setValue(tariffCalendarName, 9, days);
        DlmsActivityCalendar proxy(DlmsObject(calendarDescription(), c().core));
        ActivityCalendarModel model(proxy);
        readPassive(model);
        ModalAnswerer boxes;
        model.toCalendar(false);
        QVERIFY(MeterConnection::waitFor([&] { return setsSent(tariffCalendarName).size() == 1 && !model.isWriting(); }));
        // Nothing was edited, so reading and writing back must reproduce the stored table exactly.
        QCOMPARE(c().server.value(tariffCalendarName, 9), days);
    }

    void refusedDayTableStopsTheWrite()
    {
        DlmsActivityCalendar proxy(DlmsObject(calendarDescription(), c().core));
        ActivityCalendarModel model(proxy);
        readPassive(model);
        const DLMS::Variant weekBefore = c().server.value(tariffCalendarName, 8);
        // Only the first write to attribute 9 is turned down; the second one further below goes
        // through.
        c().server.refuseWrite(tariffCalendarName, 9, 3, 1);
        // A spy records from its construction on, so it has to exist before the write starts.
        QSignalSpy refused(&model.calendar(), &IDlmsBaseObject::writeFail);
        model.toCalendar(false);
        QVERIFY(MeterConnection::waitFor([&] { return refused.size() == 1 && model.calendar().isReady(); }));
        // Time for any follow-up request to arrive; without the pause the check below could pass
        // simply by being too early.
        QTest::qWait(200);
        QCOMPARE(setsSent(tariffCalendarName), QList<quint8>{9});
        QVERIFY(!model.isWriting());
        QCOMPARE(c().server.value(tariffCalendarName, 8), weekBefore);
        // A refusal does not cost the user the schedule: the rows remain and can be sent again.
        QCOMPARE(tariffRows(model), (QStringList{"00:00|3|4|5|6", "08:00|300|300|300|300"}));

        // The next write is taken.
        model.toCalendar(false);
        // The log was not cleared in between, so the second attempt brings the count to two.
        QVERIFY(MeterConnection::waitFor([&] { return setsSent(tariffCalendarName).size() == 2 && !model.isWriting(); }));
        QCOMPARE(setsSent(tariffCalendarName), (QList<quint8>{9, 9}));
        QCOMPARE(c().server.value(tariffCalendarName, 8), weekBefore);
    }

    // No answer at all is reported through writeException, unlike a refusal, which arrives as
    // writeFail. The model has to leave its writing state either way.
    void silenceMidSequenceSendsNothingFurther()
    {
        DlmsActivityCalendar proxy(DlmsObject(calendarDescription(), c().core));
        ActivityCalendarModel model(proxy);
        readPassive(model);
        // The day table gets no answer.
        c().server.queueSilence();
        QSignalSpy failed(&model.calendar(), &IDlmsBaseObject::writeException);
        model.toCalendar(false);
        // The failure is reported only once the wait for an answer has run out, hence the much
        // longer limit.
        QVERIFY(MeterConnection::waitFor([&] { return failed.size() == 1 && model.calendar().isReady(); }, 60000));
        // The signal's first argument is the attribute that failed, here the day table.
        QCOMPARE(failed.first().at(0).toInt(), 9);
        QTest::qWait(200);
        QCOMPARE(setsSent(tariffCalendarName), (QList<quint8>{9}));
        QVERIFY(!model.isWriting());
        QCOMPARE(tariffRows(model), (QStringList{"00:00|3|4|5|6", "08:00|300|300|300|300"}));
    }

    // A meter that answers with values of the wrong form: the proxies refuse
    // them and the rows stay as they were.
    void brokenRepliesKeepTheRows()
    {
        DlmsActivityCalendar proxy(DlmsObject(calendarDescription(), c().core));
        ActivityCalendarModel schedule(proxy);
        readPassive(schedule);
        const QStringList rows = tariffRows(schedule);
        // A day made of its id alone, with the list of actions left out.
        c().server.setValue(tariffCalendarName, 9,
                            DLMS::Variant(QVector<DLMS::Variant>{tariffStructure({DLMS::Variant(quint8(1))})}));
        QSignalSpy scheduleRefused(&schedule.calendar(), &IDlmsBaseObject::parseError);
        QVERIFY(schedule.readCalendar(false));
        // The rows are not supposed to change, so they cannot show that the reply has come; the
        // parse error is the sign to wait for.
        QVERIFY(MeterConnection::waitFor([&] { return schedule.calendar().isReady() && !scheduleRefused.isEmpty(); }));
        QCOMPARE(tariffRows(schedule), rows);

        SimObjects::addSpecialDaysTable(c().server, tariffHolidaysName);
        DlmsSpecialDaysTable table(DlmsObject(ModelTest::object(11, tariffHolidaysName.toString()), c().core));
        SpecialDaysModel holidays(&table);
        QVERIFY(holidays.readTable());
        QVERIFY(MeterConnection::waitFor([&] { return holidays.rowCount() == 3 && table.isReady(); }));
        // A date of four bytes.
        c().server.setValue(tariffHolidaysName, 2,
                            tariffHolidays({"1|FFFF0101FF|2", "2|FFFF0509|2"}));
        // The first entry is well formed with its five date bytes, yet it must not be taken over
        // alone: the table is accepted or refused as a whole.
        QSignalSpy holidaysRefused(&table, &IDlmsBaseObject::parseError);
        QVERIFY(holidays.readTable());
        QVERIFY(MeterConnection::waitFor([&] { return table.isReady() && !holidaysRefused.isEmpty(); }));
        QCOMPARE(holidays.rowCount(), 3);
        QCOMPARE(holidays.data(holidays.index(2, 4)).toString(), QStringLiteral("2026"));
    }

    // The stored column is the whole table after the write. Counting from 1, the meter leaves
    // index 0 free and the added day takes it, going to the front; counting from 0, the added day
    // gets index 3 at the end.
    void specialDaysReadAndWrittenBack_data()
    {
        QTest::addColumn<bool>("fromZero");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("indexes from 1") << false
                                        << QStringList{"0|FFFF0C19FF|0", "1|FFFF0101FF|3", "2|FFFF0509FF|2",
                                                       "3|07EB0308FF|1"};
        QTest::newRow("indexes from 0") << true
                                        << QStringList{"0|FFFF0101FF|3", "1|FFFF0509FF|2", "2|07EB0308FF|1",
                                                       "3|FFFF0C19FF|0"};
    }
    void specialDaysReadAndWrittenBack()
    {
        QFETCH(bool, fromZero);
        QFETCH(QStringList, stored);
        if (fromZero)
            SimObjects::addSpecialDaysTableFromZero(c().server, tariffHolidaysName);
        else
            SimObjects::addSpecialDaysTable(c().server, tariffHolidaysName);
        DlmsSpecialDaysTable table(DlmsObject(ModelTest::object(11, tariffHolidaysName.toString()), c().core));
        SpecialDaysModel model(&table);
        QVERIFY(model.readTable());
        QVERIFY(MeterConnection::waitFor([&] { return model.rowCount() == 3 && table.isReady(); }));
        // The numbers shown run from 1 in both cases, whatever index the meter's table starts
        // with.
        QStringList numbers;
        for (int r = 0; r < 3; ++r)
            numbers << model.data(model.index(r, 0)).toString();
        QCOMPARE(numbers, (QStringList{"1", "2", "3"}));
        QCOMPARE(model.data(model.index(2, 4)).toString(), QStringLiteral("2026"));

        QVERIFY(model.insertRows(-1, 1));
        // Where the added row lands, and where the rows read earlier begin. With indexes from 1
        // the new row is row 0 and the old ones move to 1 to 3; with indexes from 0 they stay at 0
        // to 2 and the new one is row 3.
        const int added = fromZero ? 3 : 0;
        const int first = fromZero ? 0 : 1;
        // Columns 2 and 3 are day and month: 25 and 12 are stored as 19 and 0C. The year is not
        // set and is stored as FFFF, meaning every year.
        QVERIFY(model.setData(model.index(added, 2), 25));
        QVERIFY(model.setData(model.index(added, 3), 12));
        // The title counts from 1 and the stored id from 0, so "Day 4" is written as 3.
        QVERIFY(model.setData(model.index(first, 1), QStringLiteral("Day 4")));
        // The last of the rows read, whose year goes from 2026 to 2027, stored as 07EB.
        QVERIFY(model.setData(model.index(first + 2, 4), 2027));
        // Cleared so that the first request in the log is the write whose result is checked below.
        c().server.clearLog();
        ModalAnswerer boxes;
        // This call also sends the table when the rows pass, as the wait for one Set request
        // shows.
        model.validateRows();
        QVERIFY(MeterConnection::waitFor([&] { return c().server.count(SimDlmsServer::Service::Set) == 1 && table.isReady(); }));
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(c().server.requests().first().result, quint8(0));
        // Compares the complete table, so indexes, order and untouched entries are checked along
        // with the edits.
        const QString diff = tariffDifference(tariffHolidays(stored), c().server.value(tariffHolidaysName, 2));
        QVERIFY2(diff.isEmpty(), qPrintable(diff));
    }
};

KALVIO_TEST(TariffScheduleAgainstMeterTest)
#include "tst_TariffScheduleAgainstMeterTest.moc"
