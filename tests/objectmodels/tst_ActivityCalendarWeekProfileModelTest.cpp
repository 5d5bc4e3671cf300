/*
 * Exercises the week table model, in which each row holds a name and seven day ids. Day ids are
 * stored from 0 but shown and typed from 1, so id 4 is "Day 5", and many checks turn on that
 * shift. A proxy's reply supplies the weeks and a byte array supplies the ids that may be used;
 * both are loaded before rows are checked. The tests then follow edits, additions, signals and
 * JSON, and compare the table with the loaded weeks after a refusal.
 */
#include "ActivityCalendarWeekProfileModel.h"
#include "CalendarTestSupport.h"
#include "ModalAnswerer.h"
#include "ModelTestSupport.h"
#include "TestMain.h"

#include <QBrush>
#include <QJsonArray>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

using WeekList = QVector<DlmsActivityCalendar::WeekProfile>;

// Returns the row as displayed. Its length follows columnCount(), so a comparison also checks the
// number of columns.
QStringList weekModelRow(const ActivityCalendarWeekProfileModel& model, int row)
{
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column)
        cells << model.data(model.index(row, column)).toString();
    return cells;
}

// The seven numbers are day ids from Monday to Sunday. In "Work", Saturday has id 1 and Sunday id
// 4, shown as "Day 2" and "Day 5".
WeekList weekModelTwoWeeks()
{
    return {CalendarTest::week(QStringLiteral("Work"), {0, 0, 0, 0, 0, 1, 4}),
            CalendarTest::week(QStringLiteral("Rest"), {4, 4, 4, 4, 4, 4, 4})};
}

} // namespace

// The week profile table of a calendar: names and the day of each weekday.
class ActivityCalendarWeekProfileModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ModelTest::DictionaryCore> m_dictionary;
    // Handed to the model as a raw pointer, so it must be destroyed after m_model.
    std::unique_ptr<DlmsActivityCalendar> m_calendar;
    std::unique_ptr<ActivityCalendarWeekProfileModel> m_model;

    ActivityCalendarWeekProfileModel& model() { return *m_model; }

    // Each byte of dayIds is one id on offer: 000104 offers "Day 1", "Day 2" and "Day 5". The
    // weeks go into the table that is not active, and showing it emits updateWeek a second time
    // after the reply, so spies for later changes are created after this call.
    void load(const WeekList& weeks, const QByteArray& dayIds = QByteArray::fromHex("000104"))
    {
        m_model->setDayIds(dayIds);
        CalendarTest::replyWeeks(*m_calendar, false, weeks);
        m_model->setActive(false);
    }

private slots:
    void init()
    {
        m_dictionary.reset(new ModelTest::DictionaryCore({CalendarTest::calendarDescription()}));
        QVERIFY(m_dictionary->isValid());
        m_calendar.reset(
            new DlmsActivityCalendar(DlmsObject(CalendarTest::calendarDescription(), m_dictionary->core)));
        // The active table is filled before the model exists, so that a test can see what the
        // constructor picks up without any signal.
        CalendarTest::replyWeeks(*m_calendar, true, {CalendarTest::week(QStringLiteral("Active"), {2, 2, 2, 2, 2, 2, 2})});
        m_model.reset(new ActivityCalendarWeekProfileModel(m_dictionary->core, m_calendar.get()));
    }
    void cleanup()
    {
        // The model goes first because it points to the calendar, and the dictionary last because
        // the calendar was built with its core.
        m_model.reset();
        m_calendar.reset();
        m_dictionary.reset();
    }

    void shownWithDayNumbers()
    {
        // Made with what the active table held then.
        QCOMPARE(model().weekNames(), QStringList{"Active"});
        QSignalSpy updates(m_model.get(), &ActivityCalendarWeekProfileModel::updateWeek);
        load(weekModelTwoWeeks());
        QCOMPARE(updates.size(), 2); // the proxy's new table, then the choice of calendar
        QCOMPARE(weekModelRow(model(), 0), QStringList({"Work", "Day 1", "Day 1", "Day 1", "Day 1", "Day 1", "Day 2", "Day 5"}));
        // The value for editing is the same text as shown, not the stored id 1.
        QCOMPARE(model().data(model().index(0, 6), Qt::EditRole), QVariant("Day 2"));
        // The role after Qt::UserRole lists the days on offer as texts, in the order of the ids
        // given.
        QCOMPARE(model().data(model().index(1, 3), Qt::UserRole + 1).toStringList(),
                 QStringList({"Day 1", "Day 2", "Day 5"}));
        QVERIFY(!model().data(model().index(0, 1), Qt::ForegroundRole).isValid());
        QVERIFY(model().isValid());
        QCOMPARE(model().weeks(), weekModelTwoWeeks());
        QCOMPARE(model().flags(model().index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsEditable);

        // Day 5 no longer offered: red, and the table is not valid.
        model().setDayIds(QByteArray::fromHex("0001"));
        QCOMPARE(model().data(model().index(1, 1), Qt::ForegroundRole).value<QBrush>(), QBrush(QColor("red")));
        QVERIFY(!model().data(model().index(0, 1), Qt::ForegroundRole).isValid());
        QVERIFY(!model().isValid());
        // One day that is not on offer is enough to keep the whole table from being exported.
        QCOMPARE(model().toJson(), QJsonObject());
        // Changing the days on offer does not announce new weeks.
        QCOMPARE(updates.size(), 2);

        // Returns to the table filled in init(). The reply for the other table left it alone, and
        // its cells are not editable.
        model().setActive(true);
        QCOMPARE(model().weekNames(), QStringList{"Active"});
        QCOMPARE(model().flags(model().index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }

    void weeksAdded()
    {
        // A new week needs an id to fill its seven days, so with none on offer appendWeek()
        // returns false.
        load({}, QByteArray());
        QVERIFY(!model().appendWeek()); // no day to use
        load({}, QByteArray::fromHex("0402"));
        QSignalSpy updates(m_model.get(), &ActivityCalendarWeekProfileModel::updateWeek);
        QVERIFY(model().appendWeek());
        // Adds a single week at the end, whatever the row and count, as the two names below show.
        QVERIFY(model().insertRows(0, 3));
        QCOMPARE(model().weekNames(), QStringList({"default 1", "default 2"}));
        // A new week takes the first id on offer, 4 from 0402, and not the lowest.
        QCOMPARE(model().weeks().at(0), CalendarTest::week("default 1", {4, 4, 4, 4, 4, 4, 4}));
        QCOMPARE(updates.size(), 2);
        QVERIFY(model().removeRows(0, 1));
        QVERIFY(model().appendWeek());
        // The freed name "default 1" is used again, and the new week goes to the end rather than
        // into the old place.
        QCOMPARE(model().weekNames(), QStringList({"default 2", "default 1"}));
        QCOMPARE(updates.size(), 4);
    }

    void edits_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("shown");
        // Renaming a week emits updateWeek, while changing one of its days does not, hence a
        // separate count for each row.
        QTest::addColumn<int>("weekUpdates");

        // Blanks at the ends are dropped and each run inside becomes a single blank.
        QTest::newRow("name with blanks") << 0 << QVariant("  Long   week ") << true << "Long week" << 1;
        QTest::newRow("name of the other week") << 0 << QVariant("Rest") << false << "Work" << 0;
        QTest::newRow("blank name") << 0 << QVariant("   ") << false << "Work" << 0;
        QTest::newRow("day 5") << 1 << QVariant("Day 5") << true << "Day 5" << 0;
        // The number is enough without the word: "2" is stored as id 1.
        QTest::newRow("day number alone") << 1 << QVariant("2") << true << "Day 2" << 0;
        QTest::newRow("day not offered") << 1 << QVariant("Day 3") << false << "Day 1" << 0;
        QTest::newRow("no digits") << 1 << QVariant("Day") << false << "Day 1" << 0;
        // "Day 257" would be id 256, which cut to one byte is 0, the offered "Day 1". It has to be
        // refused before narrowing.
        QTest::newRow("day 257 is not day 1") << 7 << QVariant("Day 257") << false << "Day 5" << 0;
        // "Day 0" would be id -1, since shown days start at 1.
        QTest::newRow("day 0") << 7 << QVariant("Day 0") << false << "Day 5" << 0;
    }
    void edits()
    {
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        QFETCH(QString, shown);
        QFETCH(int, weekUpdates);
        load(weekModelTwoWeeks());
        QSignalSpy updates(m_model.get(), &ActivityCalendarWeekProfileModel::updateWeek);
        QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
        QCOMPARE(model().setData(model().index(0, column), value), accepted);
        QCOMPARE(model().data(model().index(0, column)).toString(), shown);
        QCOMPARE(updates.size(), weekUpdates);
        // A refused value must not emit dataChanged, or views would redraw for nothing.
        QCOMPARE(changed.size(), accepted ? 1 : 0);
        QCOMPARE(model().weeks().at(1), weekModelTwoWeeks().at(1));
    }

    void sameValueRefusedAndRemovalsChecked()
    {
        load(weekModelTwoWeeks());
        QVERIFY(!model().setData(model().index(0, 0), "Work"));
        // Monday is already "Day 1". Setting an equal value counts as refused, as with the name
        // above.
        QVERIFY(!model().setData(model().index(0, 1), "Day 1"));
        QVERIFY(!model().setData(model().index(0, 1), "Day 2", Qt::DisplayRole));
        // Only rows 0 and 1 exist, so this index is invalid.
        QVERIFY(!model().setData(model().index(2, 1), "Day 2"));
        // The range runs one row past the end and is refused whole, without removing row 1.
        QVERIFY(!model().removeRows(1, 2));
        QVERIFY(!model().removeRows(-1, 1));
        QVERIFY(!model().removeRows(0, 0));
        QCOMPARE(model().weeks(), weekModelTwoWeeks());
        model().clear();
        QCOMPARE(model().rowCount(), 0);
        // A table without weeks is valid, though a file without weeks is refused on import.
        QVERIFY(model().isValid());
    }

    void importedAndExported()
    {
        // The ids 0, 1 and 4 used in the file have to be on offer, but their order does not
        // matter.
        load({}, QByteArray::fromHex("000401"));
        TestSupport::ModalAnswerer boxes;
        QSignalSpy updates(m_model.get(), &ActivityCalendarWeekProfileModel::updateWeek);
        QVERIFY(model().fromJson(CalendarTest::jsonFixture("activity-calendar.json")));
        QCOMPARE(boxes.seen().size(), 0);
        // Both weeks arrive with one signal.
        QCOMPARE(updates.size(), 1);
        QCOMPARE(model().weeks(), weekModelTwoWeeks());

        const QJsonObject exported = model().toJson();
        // The file holds the stored ids, not the shown numbers: Saturday is 1 here and "Day 2" in
        // the table.
        QCOMPARE(exported.value("week_profile").toArray().at(0).toObject(),
                 QJsonObject({{"week_profile_name", "Work"}, {"monday", 0}, {"tuesday", 0}, {"wednesday", 0},
                              {"thursday", 0}, {"friday", 0}, {"saturday", 1}, {"sunday", 4}}));
        // Emptied so that the second import has to bring the weeks back by itself.
        model().clear();
        QVERIFY(model().fromJson(exported));
        QCOMPARE(model().weeks(), weekModelTwoWeeks());
    }

    void refusedFilesLeaveTheWeeks_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("warning");

        const QString incorrect = QStringLiteral("Incorrect data!");
        // Only the missing or empty list has this message; faults within a week give the common
        // one.
        QTest::newRow("no weeks") << "week-profile-empty.json" << "Expected array of data!";
        QTest::newRow("no name") << "week-profile-no-name.json" << incorrect;
        // Day id 0 is offered: a missing Friday must not pass for it.
        QTest::newRow("Friday missing") << "week-profile-missing-day.json" << incorrect;
        // Cut to a whole number, 0.5 would become 0, an id on offer.
        QTest::newRow("Friday 0.5") << "week-profile-fraction-day.json" << incorrect;
        QTest::newRow("Friday as text") << "week-profile-day-text.json" << incorrect;
        // 256 cut to one byte would also become the offered id 0.
        QTest::newRow("Friday 256") << "week-profile-day-256.json" << incorrect;
        // Cut to one byte, -1 would become 255.
        QTest::newRow("Friday -1") << "week-profile-day-negative.json" << incorrect;
        QTest::newRow("Friday not offered") << "week-profile-unknown-day.json" << incorrect;
    }
    void refusedFilesLeaveTheWeeks()
    {
        QFETCH(QString, file);
        QFETCH(QString, warning);
        // A week that differs from those used elsewhere, so that a partial import would show. Its
        // id 1 is among the default ids.
        load({CalendarTest::week("Kept", {1, 1, 1, 1, 1, 1, 1})});
        const QJsonObject json = CalendarTest::jsonFixture(file);
        // Makes sure that the refusal comes from the content of the file and not from a fixture
        // that could not be read.
        QVERIFY(!json.isEmpty());
        TestSupport::ModalAnswerer boxes;
        // Queued beforehand, because the warning opens while fromJson() is running.
        boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QSignalSpy updates(m_model.get(), &ActivityCalendarWeekProfileModel::updateWeek);
        QVERIFY(!model().fromJson(json));
        QCOMPARE(CalendarTest::warnings(boxes), QStringList{warning});
        QCOMPARE(model().weeks(), QVector<DlmsActivityCalendar::WeekProfile>{CalendarTest::week("Kept", {1, 1, 1, 1, 1, 1, 1})});
        QCOMPARE(updates.size(), 0);
    }

    void headers()
    {
        QStringList english;
        for (int section = 0; section < model().columnCount(); ++section)
            english << model().headerData(section, Qt::Horizontal).toString();
        QCOMPARE(english, QStringList({"Week name", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday",
                                       "Saturday", "Sunday"}));
        // The columns are 0 to 7, the name and seven days, so 8 is the first section without a
        // header.
        QVERIFY(!model().headerData(8, Qt::Horizontal).isValid());

        // The translation is loaded after the model was made, so the headers must be looked up
        // anew on each call.
        ModelTest::RussianTranslation ru;
        QVERIFY(ru.isLoaded());
        QStringList russian;
        for (int section = 0; section < model().columnCount(); ++section)
            russian << model().headerData(section, Qt::Horizontal).toString();
        QCOMPARE(russian, QStringList({"Название недели", "Понедельник", "Вторник", "Среда", "Четверг", "Пятница",
                                       "Суббота", "Воскресенье"}));
    }
};

// The moc result is included after the class because Q_OBJECT stands in a source file.
KALVIO_TEST(ActivityCalendarWeekProfileModelTest)
#include "tst_ActivityCalendarWeekProfileModelTest.moc"
