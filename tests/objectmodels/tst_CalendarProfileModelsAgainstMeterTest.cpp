/*
 * Runs the day, week and season profile models of an activity calendar against a simulated meter
 * over a real connection. Each test starts with a fresh meter, core, dictionary and calendar
 * proxy. Reads are started on the proxy, its answers fill the models, and day ids and week names
 * flow from one model to the next through signals. The tests wait for the proxy to be ready again
 * before they compare models with the meter's attributes, with earlier rows or with editing
 * limits.
 */
#include "ActivityCalendarDayProfileModel.h"
#include "ActivityCalendarSeasonProfileModel.h"
#include "ActivityCalendarWeekProfileModel.h"
#include "CalendarTestSupport.h"
#include "CollectionConverterXML.h"
#include "DictionaryHelper.h"
#include "MeterConnection.h"
#include "SimTariffObjects.h"
#include "TestMain.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

const DLMS::Obis meterCalendar(QStringLiteral("0.0.13.0.0.255"));

// The three profile models of one calendar, tied together as the calendar
// editor ties them: day ids to the weeks, week names to the seasons.
struct CalendarProfileModels
{
    // The dictionary must already be set on the core, because the script list is collected here
    // once and is not refreshed later.
    CalendarProfileModels(DlmsApp::Core* core, DlmsActivityCalendar* calendar)
        : days(core, calendar)
        , weeks(core, calendar)
        , seasons(core, calendar)
    {
        // The receiving model is the context object, so the connection ends with it. The lambda
        // captures this, which ties the connection to the object's address; it must stay where it
        // was built.
        QObject::connect(&days, &ActivityCalendarDayProfileModel::updateDays, &weeks,
                         [this] { weeks.setDayIds(days.dayIds()); });
        QObject::connect(&weeks, &ActivityCalendarWeekProfileModel::updateWeek, &seasons,
                         [this] { seasons.setWeekNames(weeks.weekNames()); });
        QStringList scripts;
        // Class 9 is the script table; the logical names of all such objects become the scripts a
        // day's action can pick.
        for (const Dictionary::Object& table : core->dictionaryHelper()->objectsOfClass(9))
            scripts << table.logicalName.toString();
        days.setScriptList(scripts);
    }
    // The three models are switched together, as a mix of active and passive tables would pair
    // weeks with day ids from the other calendar.
    void setActive(bool active)
    {
        days.setActive(active);
        weeks.setActive(active);
        seasons.setActive(active);
    }

    ActivityCalendarDayProfileModel days;
    ActivityCalendarWeekProfileModel weeks;
    ActivityCalendarSeasonProfileModel seasons;
};

// Collects the text of one row across all columns, so that a whole row can be compared in one
// check.
QStringList againstMeterRow(const QAbstractItemModel& model, int row, const QModelIndex& parent = QModelIndex())
{
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column)
        cells << model.data(model.index(row, column, parent)).toString();
    return cells;
}

} // namespace

// The calendar profile models over the real proxy and core, against the
// simulated meter's calendar over TCP, with the meter's dictionary.
class CalendarProfileModelsAgainstMeterTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Working directory before the tests, restored at the end.
    QString m_previous;
    // Owns the simulated server and the core. The calendar is built on that core, so it has to be
    // released first.
    std::unique_ptr<MeterConnection> m_connection;
    std::unique_ptr<DlmsActivityCalendar> m_calendar;
    // The core's dictionary helper is given a pointer to the first entry, so the list must not
    // change while the helper holds it.
    QList<Dictionary::DictionaryCollection> m_collections; // the meter's, from the fixture

    MeterConnection& c() { return *m_connection; }

private slots:
    void initTestCase()
    {
        m_previous = QDir::currentPath();
        m_dir.reset(new QTemporaryDir);
        // The tests run inside a temporary directory, so files written by relative path do not
        // land in the source or build tree.
        QVERIFY(QDir::setCurrent(m_dir->path()));
    }
    void cleanupTestCase()
    {
        // Leave the temporary directory before deleting it: some platforms refuse to remove the
        // current directory.
        QDir::setCurrent(m_previous);
        m_dir.reset();
    }
    void init()
    {
        m_connection.reset(new MeterConnection);
        QVERIFY(c().isValid());
        SimObjects::addActivityCalendar(c().server, meterCalendar);
        SimObjects::addScriptTable(c().server, DLMS::Obis(QStringLiteral("0.0.10.0.100.255")));
        SimObjects::addScriptTable(c().server, DLMS::Obis(QStringLiteral("0.0.10.0.1.255")));
        QVERIFY(c().identify());
        QFile file(TestSupport::fixturePath(QStringLiteral("dictionary/simulated-meter.xml")));
        // Emptied first, so the size check below counts this import alone and no entry of an
        // earlier test remains.
        m_collections.clear();
        QVERIFY(Dictionary::CollectionConverterXML(&file).importDictionary(m_collections));
        QCOMPARE(m_collections.size(), 1);
        c().core->dictionaryHelper()->setCollection(&m_collections.first());
        // The maker's editing limits depend on this state, as the limits test shows by switching
        // it off.
        c().core->setReady(true);
        const Dictionary::Object* description = c().core->dictionaryHelper()->findObject(meterCalendar);
        QVERIFY(description);
        m_calendar.reset(new DlmsActivityCalendar(DlmsObject(*description, c().core)));
    }
    void cleanup()
    {
        // Teardown runs against the order of setup: the proxy goes before the core it uses, and
        // the helper lets go of the collection before the connection ends. The null checks cover
        // an init that stopped early at a failed check.
        m_calendar.reset();
        if (m_connection && c().core)
            c().core->dictionaryHelper()->setCollection(nullptr);
        m_connection.reset();
    }

    void bothCalendarsRead_data()
    {
        QTest::addColumn<bool>("active");
        QTest::newRow("active") << true;
        QTest::newRow("passive") << false;
    }
    void bothCalendarsRead()
    {
        QFETCH(bool, active);
        CalendarProfileModels models(c().core, m_calendar.get());
        models.setActive(active);
        // A true result means that the read was started; the values arrive later, while the wait
        // below runs.
        QVERIFY(m_calendar->readDayProfileTable(active));
        QVERIFY(m_calendar->readWeekProfileTable(active));
        QVERIFY(m_calendar->readSeasonProfile(active));
        // Seasons are asked for last, so rows in that model together with a ready proxy mean that
        // all three reads are done.
        QVERIFY(MeterConnection::waitFor([&] { return models.seasons.rowCount() > 0 && m_calendar->isReady(); }));

        // What the models hold is, element by element and type by type, what
        // the meter holds.
        QCOMPARE(DlmsActivityCalendar::encodeDayProfileTable(models.days.dayProfiles()),
                 c().server.value(meterCalendar, active ? 5 : 9));
        QCOMPARE(DlmsActivityCalendar::encodeWeekProfileTable(models.weeks.weeks()),
                 c().server.value(meterCalendar, active ? 4 : 8));
        QCOMPARE(DlmsActivityCalendar::encodeSeasonProfile(models.seasons.seasons()),
                 c().server.value(meterCalendar, active ? 3 : 7));

        // Ids count from 0 but are shown from 1, so id 6 in row 6 reads as Day 7.
        QCOMPARE(models.days.dayIds(), QByteArray::fromHex("00010203040506"));
        const QModelIndex day7 = models.days.index(6, 0);
        QCOMPARE(models.days.data(day7).toString(), QStringLiteral("Day 7"));
        // The children of a day are its actions, with the start time in column 1 and the script's
        // logical name in column 2.
        QCOMPARE(models.days.rowCount(day7), 3);
        QCOMPARE(models.days.data(models.days.index(2, 1, day7)).toTime(), QTime(23, 0));
        QCOMPARE(models.days.data(models.days.index(0, 2, day7)).toString(), QStringLiteral("0.0.10.0.100.255"));
        QVERIFY(models.days.isValid());
        QVERIFY(models.weeks.isValid());
        QVERIFY(models.seasons.isValid());
        if (active) {
            QCOMPARE(againstMeterRow(models.weeks, 1),
                     QStringList({"Rest", "Day 1", "Day 3", "Day 6", "Day 7", "Day 3", "Day 6", "Day 7"}));
            QCOMPARE(againstMeterRow(models.seasons, 2), QStringList({"New year", "*", "12", "*", "*:*:*", "Rest"}));
            // The active calendar can be looked at but not edited; the passive one adds the
            // editable flag.
            QCOMPARE(models.days.flags(day7), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        } else {
            QCOMPARE(againstMeterRow(models.seasons, 1), QStringList({"Holidays", "*", "*", "*", "*:*:*", "Weekend"}));
            QCOMPARE(models.days.flags(day7), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
        }

        // Carried to a file and back, the rows stay the same.
        QJsonObject file = models.days.toJson();
        file.insert(ActivityCalendarWeekProfileModel::WEEK_PROFILE_KEY,
                    models.weeks.toJson().value(ActivityCalendarWeekProfileModel::WEEK_PROFILE_KEY));
        file.insert(ActivityCalendarSeasonProfileModel::SEASON_PROFILE_KEY,
                    models.seasons.toJson().value(ActivityCalendarSeasonProfileModel::SEASON_PROFILE_KEY));
        const auto days = models.days.dayProfiles();
        const auto weeks = models.weeks.weeks();
        const auto seasons = models.seasons.seasons();
        // Emptied after the copies above are taken, so equal rows afterwards can come just from
        // the file.
        models.days.clear();
        models.weeks.clear();
        models.seasons.clear();
        // Loaded in the order in which the signals pass data on: days, then weeks, then seasons.
        QVERIFY(models.days.fromJson(file));
        QVERIFY(models.weeks.fromJson(file));
        QVERIFY(models.seasons.fromJson(file));
        QCOMPARE(models.days.dayProfiles(), days);
        QCOMPARE(models.weeks.weeks(), weeks);
        // The file carries no hundredths.
        for (int i = 0; i < seasons.size(); ++i) {
            // Compared as text without the hundredths, and the week name separately, because whole
            // seasons could differ in that lost part.
            QCOMPARE(models.seasons.seasons().at(i).seasonStart.toString(false), seasons.at(i).seasonStart.toString(false));
            QCOMPARE(models.seasons.seasons().at(i).weekName, seasons.at(i).weekName);
        }
    }

    // Answers for the other calendar (read before the engineer switched),
    // and answers the proxy refuses, leave the rows shown as they are.
    void onlyWholeAnswersForTheCalendarShown()
    {
        CalendarProfileModels models(c().core, m_calendar.get());
        models.setActive(false);
        QVERIFY(m_calendar->readDayProfileTable(false));
        QVERIFY(m_calendar->readWeekProfileTable(false));
        QVERIFY(m_calendar->readSeasonProfile(false));
        // The passive calendar has two seasons and the active one three, so the counts tell which
        // answer has arrived.
        QVERIFY(MeterConnection::waitFor([&] { return models.seasons.rowCount() == 2 && m_calendar->isReady(); }));
        const auto days = models.days.dayProfiles();
        const auto weeks = models.weeks.weeks();
        const auto seasons = models.seasons.seasons();

        QVERIFY(m_calendar->readDayProfileTable(true));
        QVERIFY(m_calendar->readWeekProfileTable(true));
        QVERIFY(m_calendar->readSeasonProfile(true));
        // Waits until the proxy itself holds the active calendar's seasons. Without this the
        // models could look unchanged simply because no answer had come yet.
        QVERIFY(MeterConnection::waitFor([&] { return m_calendar->seasonProfile(true).size() == 3; }));
        QVERIFY(MeterConnection::waitFor([&] { return m_calendar->isReady(); }));
        QCOMPARE(models.days.dayProfiles(), days);
        QCOMPARE(models.weeks.weeks(), weeks);
        QCOMPARE(models.seasons.seasons(), seasons);

        // A broken table from the meter: the proxy keeps the last one, the
        // model its rows.
        DLMS::Variant broken = c().server.value(meterCalendar, 9);
        // Goes to the fourth day, its action list, the first action and that action's script name,
        // and puts five bytes where a logical name needs six.
        broken.elements()[3].elements()[1].elements()[0].elements()[1] = DLMS::Variant(QByteArray(5, '\0'));
        c().server.setValue(meterCalendar, 9, broken);
        // Must come before the read. The test also fails if this warning is not printed, which
        // proves that the broken value reached the decoder.
        QTest::ignoreMessage(QtWarningMsg, "\"expected obis type\"");
        // The request itself succeeds; the refusal comes when the answer is decoded.
        QVERIFY(m_calendar->readDayProfileTable(false));
        QVERIFY(MeterConnection::waitFor([&] { return m_calendar->isReady(); }));
        QCOMPARE(models.days.dayProfiles(), days);
        QVERIFY(models.days.isValid());
    }

    // The maker's meters take 24 days of 16 actions, 12 weeks and 12
    // seasons by editing; files and the meter are not held to that.
    void makerLimits()
    {
        QVERIFY(c().core->isMakerDevice());
        CalendarProfileModels models(c().core, m_calendar.get());
        models.setActive(false);
        QVERIFY(m_calendar->readDayProfileTable(false));
        QVERIFY(MeterConnection::waitFor([&] { return models.days.rowCount() == 7 && m_calendar->isReady(); }));

        // An invalid parent adds a day, a day's index adds an action to that day. Seven days were
        // read, so seventeen more fit before the twenty-fifth is refused.
        while (models.days.rowCount() < 24)
            QVERIFY(models.days.appendAction(QModelIndex()));
        QVERIFY(!models.days.appendAction(QModelIndex()));
        const QModelIndex last = models.days.index(23, 0);
        // The day just appended starts without actions, so exactly sixteen fit.
        for (int i = 0; i < 16; ++i)
            QVERIFY(models.days.appendAction(last));
        QVERIFY(!models.days.appendAction(last));
        QCOMPARE(models.days.rowCount(last), 16);

        // Weeks and seasons were not read in this test, so both count from zero.
        for (int i = 0; i < 12; ++i)
            QVERIFY(models.weeks.appendWeek());
        QVERIFY(!models.weeks.appendWeek());
        for (int i = 0; i < 12; ++i)
            QVERIFY(models.seasons.appendSeason());
        QVERIFY(!models.seasons.appendSeason());

        // A thirteenth entry is added to the exported array and loaded back, which gets past the
        // limit that editing has just hit.
        QJsonArray weeks = models.weeks.toJson().value(ActivityCalendarWeekProfileModel::WEEK_PROFILE_KEY).toArray();
        QJsonObject extra = weeks.at(0).toObject();
        extra.insert(ActivityCalendarWeekProfileModel::WEEK_PROFILE_NAME_KEY, QStringLiteral("extra"));
        weeks.append(extra);
        QVERIFY(models.weeks.fromJson({{ActivityCalendarWeekProfileModel::WEEK_PROFILE_KEY, weeks}}));
        QCOMPARE(models.weeks.rowCount(), 13);
        QJsonArray seasons =
            models.seasons.toJson().value(ActivityCalendarSeasonProfileModel::SEASON_PROFILE_KEY).toArray();
        seasons.append(seasons.at(0));
        QVERIFY(models.seasons.fromJson({{ActivityCalendarSeasonProfileModel::SEASON_PROFILE_KEY, seasons}}));
        QCOMPARE(models.seasons.rowCount(), 13);

        // Not ready, the meter is nobody's own: no limit.
        c().core->setReady(false);
        QVERIFY(models.days.appendAction(QModelIndex()));
        // The index of row 23 still points at the same day, since the new day was added after it.
        // This is that day's seventeenth action.
        QVERIFY(models.days.appendAction(last));
        QVERIFY(models.weeks.appendWeek());
        QVERIFY(models.seasons.appendSeason());
    }
};

KALVIO_TEST(CalendarProfileModelsAgainstMeterTest)
#include "tst_CalendarProfileModelsAgainstMeterTest.moc"
