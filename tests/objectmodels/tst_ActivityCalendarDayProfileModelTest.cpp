/*
 * Checks the tree model of day profiles against a calendar proxy fed with simulated replies. Each
 * test gets a new dictionary, proxy and model from init(). It then usually calls load(), which
 * sends a passive table and switches the model to it, changes the model through its public calls,
 * and compares the rows as text. Signal spies are created after load() where the counts should
 * cover only the change under test. Two rules run through the cases: a refused change leaves the
 * days as they were, and updateDays reports changes to the list of days, not to their actions.
 */
#include "ActivityCalendarDayProfileModel.h"
#include "CalendarTestSupport.h"
#include "ModalAnswerer.h"
#include "ModelTestSupport.h"
#include "TestMain.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

using DayTable = DlmsActivityCalendar::DayProfileTable;

// Days and their actions as "id: hh:mm:ss script selector, ..." lines.
QStringList dayModelRows(const ActivityCalendarDayProfileModel& model)
{
    QStringList rows;
    for (int day = 0; day < model.rowCount(); ++day) {
        const QModelIndex dayIndex = model.index(day, 0);
        QStringList actions;
        // Actions are children of the day's column 0 index. Their values start at column 1, as
        // column 0 of an action is empty.
        for (int a = 0; a < model.rowCount(dayIndex); ++a) {
            actions << QStringLiteral("%1 %2 %3")
                           .arg(model.data(model.index(a, 1, dayIndex)).toTime().toString(QStringLiteral("hh:mm:ss")),
                                model.data(model.index(a, 2, dayIndex)).toString(),
                                model.data(model.index(a, 3, dayIndex)).toString());
        }
        rows << QStringLiteral("%1: %2").arg(model.data(dayIndex).toString(), actions.join(QStringLiteral(", ")));
    }
    return rows;
}

DayTable dayModelThreeDays()
{
    // Inserted as 3, 0, 1, but after loading the rows run by id: Day 1, Day 2, Day 4. Row 2 is
    // therefore id 3, the day with three actions that the editing and removal tests use.
    DayTable days;
    days.insert(3, {CalendarTest::action(QTime(0, 0), 2), CalendarTest::action(QTime(7, 0), 1),
                    CalendarTest::action(QTime(23, 0), 2)});
    days.insert(0, {CalendarTest::action(QTime(0, 0), 1)});
    days.insert(1, {CalendarTest::action(QTime(6, 30), 4, QStringLiteral("0.0.10.0.1.255"))});
    return days;
}

} // namespace

// The day profile table of a calendar as a tree of days and actions.
class ActivityCalendarDayProfileModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ModelTest::DictionaryCore> m_dictionary;
    std::unique_ptr<DlmsActivityCalendar> m_calendar;
    std::unique_ptr<ActivityCalendarDayProfileModel> m_model;

    ActivityCalendarDayProfileModel& model() { return *m_model; }

    // The passive calendar, editable, holding the given days.
    void load(const DayTable& days)
    {
        // The reply goes first, so the passive set already holds the days when the model is
        // switched to it.
        CalendarTest::replyDays(*m_calendar, false, days);
        m_model->setActive(false);
    }

private slots:
    // Qt Test runs this before each test function and again for each data row, so edits in one row
    // cannot reach the next.
    void init()
    {
        m_dictionary.reset(new ModelTest::DictionaryCore({CalendarTest::calendarDescription()}));
        QVERIFY(m_dictionary->isValid());
        m_calendar.reset(
            new DlmsActivityCalendar(DlmsObject(CalendarTest::calendarDescription(), m_dictionary->core)));
        m_model.reset(new ActivityCalendarDayProfileModel(m_dictionary->core, m_calendar.get()));
        m_model->setScriptList(CalendarTest::scriptTables());
    }
    void cleanup()
    {
        // Reverse order of creation: the model was given raw pointers to the calendar and the
        // core, and the calendar's object one to the core.
        m_model.reset();
        m_calendar.reset();
        m_dictionary.reset();
    }

    void loadedInIdOrderFromTheCalendarNamed()
    {
        QSignalSpy days(m_model.get(), &ActivityCalendarDayProfileModel::updateDays);
        DayTable active;
        active.insert(6, {CalendarTest::action(QTime(1, 0), 9)});
        CalendarTest::replyDays(*m_calendar, true, active);
        QCOMPARE(days.size(), 1); // the proxy's signal reloads the set it names
        // A day is shown by its number, which is the id plus one: id 6 reads "Day 7".
        QCOMPARE(dayModelRows(model()), QStringList{"Day 7: 01:00:00 0.0.10.0.100.255 9"});

        load(dayModelThreeDays());
        QCOMPARE(dayModelRows(model()),
                 QStringList({"Day 1: 00:00:00 0.0.10.0.100.255 1", "Day 2: 06:30:00 0.0.10.0.1.255 4",
                              "Day 4: 00:00:00 0.0.10.0.100.255 2, 07:00:00 0.0.10.0.100.255 1, 23:00:00 "
                              "0.0.10.0.100.255 2"}));
        // The edit role gives the bare day number, 1 for id 0, while dayIds() gives the raw ids,
        // one byte per row.
        QCOMPARE(model().data(model().index(0, 0), Qt::EditRole), QVariant(1));
        QCOMPARE(model().dayIds(), QByteArray::fromHex("000103"));
        QCOMPARE(model().dayProfiles(), dayModelThreeDays());
        const QModelIndex day = model().index(2, 0);
        // This role on the script cell returns the scripts on offer, the list passed to
        // setScriptList().
        QCOMPARE(model().data(model().index(0, 2, day), Qt::UserRole + 1).toStringList(), CalendarTest::scriptTables());
        QCOMPARE(model().parent(model().index(1, 3, day)), day);
        QVERIFY(!model().parent(day).isValid());
        // Cells without a meaning exist but hold no data: column 0 of an action and the later
        // columns of a day. Row 3 does not exist at either level, as there are three days and
        // three actions in this one.
        QVERIFY(!model().data(model().index(0, 0, day)).isValid());
        QVERIFY(!model().data(model().index(0, 1)).isValid());
        QVERIFY(!model().index(3, 0).isValid());
        QVERIFY(!model().index(3, 0, day).isValid());

        // The passive set edits; the active one only shows.
        QCOMPARE(model().flags(day), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
        QCOMPARE(model().flags(model().index(0, 1)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        QCOMPARE(model().flags(model().index(0, 0, day)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        QCOMPARE(model().flags(model().index(0, 2, day)), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);
        // The same cell loses only its editable flag when the active set is shown.
        model().setActive(true);
        QCOMPARE(model().flags(model().index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }

    void daysAdded()
    {
        // Ids 0, 1 and 3 leave a gap at 2 for the next day to fill.
        DayTable days;
        for (uchar id : {0, 1, 3})
            days.insert(id, {CalendarTest::action(QTime(0, 0), 1)});
        load(days);
        QSignalSpy updates(m_model.get(), &ActivityCalendarDayProfileModel::updateDays);
        // An invalid index stands for the root, so this adds a day, not an action. It takes the
        // gap, id 2, but goes to the end, so row order no longer follows id order.
        QVERIFY(model().appendAction(QModelIndex()));
        QCOMPARE(model().dayIds(), QByteArray::fromHex("00010302")); // first free id, last row
        QCOMPARE(updates.size(), 1);
        QVERIFY(model().insertRows(0, 5)); // row and count do not matter
        QCOMPARE(model().dayIds(), QByteArray::fromHex("0001030204"));

        // Ids 0 to 254 taken: nothing added, nothing announced.
        DayTable full;
        // These 255 days leave only id 255 unused, and a new day does not take it. Ids for added
        // days stop at 254, although an edit may still set day number 256, which is id 255.
        for (int id = 0; id <= 254; ++id)
            full.insert(uchar(id), {CalendarTest::action(QTime(0, 0), 1)});
        load(full);
        updates.clear();
        // Catches a refusal that comes too late: the check for a free id has to precede the start
        // of the insertion.
        QSignalSpy inserted(m_model.get(), &QAbstractItemModel::rowsAboutToBeInserted);
        QVERIFY(!model().appendAction(QModelIndex()));
        QCOMPARE(model().rowCount(), 255);
        QCOMPARE(updates.size(), 0);
        QCOMPARE(inserted.size(), 0);
    }

    void actionsAdded()
    {
        // A new action starts one hour after the last one, or at 00:00 in an empty day. 22:59:59
        // gives 23:59:59, the last second that fits, while 23:00 would give 24:00 and is refused.
        // The script is the first on offer and the selector is 1.
        DayTable days;
        days.insert(0, {});
        days.insert(1, {CalendarTest::action(QTime(22, 59, 59), 3)});
        days.insert(2, {CalendarTest::action(QTime(23, 0), 3)});
        load(days);
        QSignalSpy updates(m_model.get(), &ActivityCalendarDayProfileModel::updateDays);
        const QModelIndex empty = model().index(0, 0);
        QVERIFY(model().appendAction(empty));
        QVERIFY(model().appendAction(model().index(0, 2, empty))); // an action stands for its day
        QCOMPARE(dayModelRows(model()).first(),
                 QStringLiteral("Day 1: 00:00:00 0.0.10.0.100.255 1, 01:00:00 0.0.10.0.100.255 1"));
        QVERIFY(model().appendAction(model().index(1, 0)));
        QCOMPARE(model().data(model().index(1, 1, model().index(1, 0))).toTime(), QTime(23, 59, 59));
        QVERIFY(!model().appendAction(model().index(2, 0))); // would pass midnight
        QCOMPARE(model().rowCount(model().index(2, 0)), 1);
        // Three actions were added, but the list of days is the same, so updateDays stays silent.
        QCOMPARE(updates.size(), 0);

        // Without script tables the action names none, and the table is not valid.
        model().setScriptList({});
        // Emptying the list does not invalidate actions that already name a script. Only the
        // action appended next, which has none, makes the table invalid and its export empty.
        QVERIFY(model().isValid());
        QVERIFY(model().appendAction(model().index(0, 0)));
        QVERIFY(!model().isValid());
        QCOMPARE(model().toJson(), QJsonObject());
    }

    // Each row edits one cell of the days of dayModelThreeDays(); the row and column
    // are of the day (action -1) or of its action.
    void edits_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("row"); // the day's row afterwards

        const QString day4 = QStringLiteral(
            "Day 4: 00:00:00 0.0.10.0.100.255 2, 07:00:00 0.0.10.0.100.255 1, 23:00:00 0.0.10.0.100.255 2");
        // The id is the number minus one and must fit a byte, so numbers 1 to 256 are possible.
        // For 300 the id would be 299, which cut to a byte is 43, a free id, so the range has to
        // be checked before the conversion. Number 2 is refused because id 1 is in use.
        QTest::newRow("day number 9") << 2 << -1 << 0 << QVariant(9) << true << QString(day4).replace("Day 4", "Day 9");
        QTest::newRow("day number 256 is id 255") << 2 << -1 << 0 << QVariant(256) << true
                                                  << QString(day4).replace("Day 4", "Day 256");
        QTest::newRow("day number 0") << 2 << -1 << 0 << QVariant(0) << false << day4;
        QTest::newRow("day number 300") << 2 << -1 << 0 << QVariant(300) << false << day4;
        QTest::newRow("day number 257") << 2 << -1 << 0 << QVariant(257) << false << day4;
        QTest::newRow("day number of another day") << 2 << -1 << 0 << QVariant(2) << false << day4;
        QTest::newRow("day number as text") << 2 << -1 << 0 << QVariant("many") << false << day4;
        // An action's time must stay strictly between its neighbours. The 07:00 action may move to
        // 08:15, but not to 23:00, which the next action holds, nor beyond it. This keeps the
        // actions sorted without moving rows.
        QTest::newRow("time between its neighbours") << 2 << 1 << 1 << QVariant(QTime(8, 15)) << true
                                                     << QString(day4).replace("07:00:00", "08:15:00");
        QTest::newRow("time of another action") << 2 << 1 << 1 << QVariant(QTime(23, 0)) << false << day4;
        QTest::newRow("time after the next action") << 2 << 1 << 1 << QVariant(QTime(23, 30)) << false << day4;
        QTest::newRow("time before the previous action") << 2 << 2 << 1 << QVariant(QTime(6, 0)) << false << day4;
        QTest::newRow("no time") << 2 << 1 << 1 << QVariant(QTime()) << false << day4;
        // Only scripts from the offered list are accepted. The time in the search text limits the
        // replacement to the first action, since all three name the same script.
        QTest::newRow("known script") << 2 << 0 << 2 << QVariant("0.0.10.0.1.255") << true
                                      << QString(day4).replace("00:00:00 0.0.10.0.100.255", "00:00:00 0.0.10.0.1.255");
        QTest::newRow("script not offered") << 2 << 0 << 2 << QVariant("0.0.10.0.2.255") << false << day4;
        QTest::newRow("no script") << 2 << 0 << 2 << QVariant("0.0.0.0.0.0") << false << day4;
        // The search text runs on into the second action because the third also ends in tariff 2
        // and must stay unchanged.
        QTest::newRow("tariff 8") << 2 << 0 << 3 << QVariant(8) << true
                                  << QString(day4).replace("0.0.10.0.100.255 2, 07", "0.0.10.0.100.255 8, 07");
        // The selector is a 16-bit number: cut to size, 65536 would become 0 and -1 would become
        // 65535. Both must be refused, not wrapped.
        QTest::newRow("tariff 65536 is not 0") << 2 << 0 << 3 << QVariant(65536) << false << day4;
        QTest::newRow("tariff -1") << 2 << 0 << 3 << QVariant(-1) << false << day4;
        QTest::newRow("action column 0") << 2 << 0 << 0 << QVariant(5) << false << day4;
    }
    void edits()
    {
        QFETCH(int, day);
        QFETCH(int, action);
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        QFETCH(QString, row);

        load(dayModelThreeDays());
        QSignalSpy updates(m_model.get(), &ActivityCalendarDayProfileModel::updateDays);
        QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
        const QModelIndex dayIndex = model().index(day, 0);
        // With action -1 the day itself is edited and the column is not used.
        const QModelIndex cell = action < 0 ? dayIndex : model().index(action, column, dayIndex);
        QCOMPARE(model().setData(cell, value), accepted);
        // Checked for refused edits too, where the expected row is the untouched day.
        QCOMPARE(dayModelRows(model()).at(day), row);
        // Only a new day id is announced.
        const int announced = accepted && action < 0 ? 1 : 0;
        // Both signals go together: one each for a new day number, none for a refused edit or for
        // an accepted action edit such as tariff 8.
        QCOMPARE(updates.size(), announced);
        QCOMPARE(changed.size(), announced);
    }

    void sameValueAndOtherRolesRefused()
    {
        load(dayModelThreeDays());
        // Setting the value a cell already has counts as no change and returns false, for the day
        // number here and the tariff below. The display role is refused even for number 5, which
        // is free.
        QVERIFY(!model().setData(model().index(0, 0), 1));
        QVERIFY(!model().setData(model().index(0, 0), 5, Qt::DisplayRole));
        QVERIFY(!model().setData(model().index(0, 3, model().index(0, 0)), 1));
        QCOMPARE(model().dayProfiles(), dayModelThreeDays());
    }

    void rowsRemoved()
    {
        load(dayModelThreeDays());
        QSignalSpy updates(m_model.get(), &ActivityCalendarDayProfileModel::updateDays);
        const QModelIndex day4 = model().index(2, 0);
        // A range that does not fit is refused whole, not trimmed: rows 2 and 3 are asked for, but
        // the day has only rows 0 to 2.
        QVERIFY(!model().removeRows(2, 2, day4)); // past the day's actions
        QVERIFY(!model().removeRows(-1, 1, day4));
        QVERIFY(!model().removeRows(0, 0, day4));
        QVERIFY(!model().removeRows(2, 2)); // past the days
        QCOMPARE(model().dayProfiles(), dayModelThreeDays());
        QCOMPARE(updates.size(), 0);

        // Removes the 07:00 and 23:00 actions. The index day4 stays usable, as only its children
        // go.
        QVERIFY(model().removeRows(1, 2, day4));
        QCOMPARE(model().rowCount(day4), 1);
        QCOMPARE(updates.size(), 0);
        // Two days leave in one call and updateDays comes once, not once per row.
        QVERIFY(model().removeRows(0, 2));
        QCOMPARE(model().dayIds(), QByteArray::fromHex("03"));
        QCOMPARE(updates.size(), 1);

        // clear() does not emit updateDays, so the count stays at 1. An empty table is valid but
        // still exports an empty object, so an empty export alone does not mean invalid data.
        model().clear();
        QCOMPARE(model().rowCount(), 0);
        QCOMPARE(updates.size(), 1);
        QVERIFY(model().isValid());
        QCOMPARE(model().toJson(), QJsonObject());
    }

    void validityAndExport()
    {
        DayTable days = dayModelThreeDays();
        // One day without actions makes the whole table invalid, and nothing is exported, not even
        // the three good days.
        days.insert(5, {});
        load(days);
        QVERIFY(!model().isValid()); // a day without actions
        QCOMPARE(model().toJson(), QJsonObject());

        load(dayModelThreeDays());
        const QJsonArray written = model().toJson().value("day_profile").toArray();
        QCOMPARE(written.size(), 3);
        QCOMPARE(written.at(0).toObject().value("day_id"), QJsonValue(0)); // the id, not the day number
        // Row 1 is the day with id 1. Time and script are written as text, the selector as a
        // number.
        QCOMPARE(written.at(1).toObject().value("day_schedule").toArray().at(0).toObject(),
                 QJsonObject({{"start_time", "06:30:00"},
                              {"script_logical_name", "0.0.10.0.1.255"},
                              {"script_selector", 4}}));
    }

    void importedFromTheCalendarFile()
    {
        TestSupport::ModalAnswerer boxes;
        QSignalSpy updates(m_model.get(), &ActivityCalendarDayProfileModel::updateDays);
        // There is no load() before this, so the rows come from the JSON alone. The file holds
        // selectors 0 and 65535, both ends of the 16-bit range, and both are accepted.
        QVERIFY(model().fromJson(CalendarTest::jsonFixture("activity-calendar.json")));
        QCOMPARE(boxes.seen().size(), 0);
        QCOMPARE(updates.size(), 1);
        // File order is kept.
        QCOMPARE(dayModelRows(model()),
                 QStringList({"Day 1: 00:00:00 0.0.10.0.100.255 2, 07:00:00 0.0.10.0.100.255 1, 23:00:00 "
                              "0.0.10.0.100.255 2",
                              "Day 5: 00:00:00 0.0.10.0.1.255 65535",
                              "Day 2: 00:00:00 0.0.10.0.100.255 3, 12:30:15 0.0.10.0.100.255 0"}));

        // Export, then import: the same rows.
        const DayTable before = model().dayProfiles();
        // The table is filled by id, so comparing it says little about row order. The id list
        // covers that: here it is 0, 4, 1.
        const QByteArray ids = model().dayIds();
        const QJsonObject exported = model().toJson();
        model().clear();
        QVERIFY(model().fromJson(exported));
        QCOMPARE(model().dayProfiles(), before);
        QCOMPARE(model().dayIds(), ids);
    }

    void refusedFilesLeaveTheDays_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("warning");

        // The refusal texts tell the cases apart: a missing list of days or actions, an id that is
        // not a whole number within a byte, and bad content such as a wrong time, script, selector
        // or repeated id.
        const QString noArray = QStringLiteral("Expected array of data!");
        const QString noId = QStringLiteral("Expected numeric identifier of the day!");
        const QString incorrect = QStringLiteral("Incorrect data!");
        QTest::newRow("no days") << "day-profile-empty.json" << noArray;
        QTest::newRow("id as text") << "day-profile-id-text.json" << noId;
        QTest::newRow("fractional id") << "day-profile-id-fraction.json" << noId;
        QTest::newRow("id 256") << "day-profile-id-256.json" << noId;
        QTest::newRow("day without actions") << "day-profile-no-schedule.json" << noArray;
        QTest::newRow("time 25:00:00") << "day-profile-bad-time.json" << incorrect;
        QTest::newRow("script not offered") << "day-profile-unknown-script.json" << incorrect;
        QTest::newRow("selector 65536") << "day-profile-selector-65536.json" << incorrect;
        QTest::newRow("repeated id") << "day-profile-repeated-id.json" << incorrect;
    }
    void refusedFilesLeaveTheDays()
    {
        QFETCH(QString, file);
        QFETCH(QString, warning);
        load(dayModelThreeDays());
        const QJsonObject json = CalendarTest::jsonFixture(file);
        // jsonFixture() returns an empty object for a file it cannot open or parse. Without this
        // check a missing fixture could pass for a refused one.
        QVERIFY(!json.isEmpty());
        TestSupport::ModalAnswerer boxes;
        // The answer has to be arranged before fromJson(), which opens the box during the call. An
        // empty warning would stand for a file that is accepted.
        if (!warning.isEmpty())
            boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QSignalSpy updates(m_model.get(), &ActivityCalendarDayProfileModel::updateDays);
        QSignalSpy resets(m_model.get(), &QAbstractItemModel::modelAboutToBeReset);
        QCOMPARE(model().fromJson(json), warning.isEmpty());
        QCOMPARE(CalendarTest::warnings(boxes), warning.isEmpty() ? QStringList() : QStringList{warning});
        if (warning.isEmpty())
            return;
        // The old days must survive, and no reset may even have begun, so the whole file has to be
        // checked before the model is touched.
        QCOMPARE(model().dayProfiles(), dayModelThreeDays());
        QCOMPARE(updates.size(), 0);
        QCOMPARE(resets.size(), 0);
    }

    void headers()
    {
        QCOMPARE(model().columnCount(), 4);
        // The English texts are read before the translator is installed below, so this order
        // matters.
        QStringList english;
        for (int section = 0; section < 4; ++section)
            english << model().headerData(section, Qt::Horizontal).toString();
        QCOMPARE(english, QStringList({"Day id", "Switching time", "Script", "Tariff number"}));
        QVERIFY(!model().headerData(4, Qt::Horizontal).isValid());
        QVERIFY(!model().headerData(0, Qt::Vertical).isValid());

        // Lives to the end of the function, then uninstalls itself, so later tests see English
        // again. The model existed before it, which shows that texts are translated when asked for
        // and not stored at construction.
        ModelTest::RussianTranslation ru;
        QVERIFY(ru.isLoaded());
        load(dayModelThreeDays());
        QCOMPARE(model().data(model().index(0, 0)).toString(), QStringLiteral("День 1"));
        QCOMPARE(model().headerData(1, Qt::Horizontal).toString(), QStringLiteral("Время переключения"));
    }
};

// The test class is declared in a source file, so the moc output has to be included after it.
KALVIO_TEST(ActivityCalendarDayProfileModelTest)
#include "tst_ActivityCalendarDayProfileModelTest.moc"
