/*
 * Exercises the season table model from a calendar proxy's reply through to cells, edits, signals
 * and JSON. The model reads the proxy and takes its list of permitted week names separately, so a
 * test loads both before it looks at rows. Expected values come from one fixed pair of seasons,
 * and refused edits or imports are checked by comparing the table with that pair again. Signal
 * counts matter as much as values: loading, adding, removing, clearing and importing announce new
 * seasons, while a cell edit reports only changed data. Imports that fail raise a message box,
 * which has to be given its answer beforehand.
 */
#include "ActivityCalendarSeasonProfileModel.h"
#include "CalendarTestSupport.h"
#include "CosemDateTime.h"
#include "ModalAnswerer.h"
#include "ModelTestSupport.h"
#include "TestMain.h"

#include <QBrush>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

using SeasonList = QVector<DlmsActivityCalendar::SeasonProfile>;

// Sets only date and time. Deviation and clock status stay as the DateTime constructor leaves
// them, and edits() relies on that being "not specified" and 0xFF.
DLMS::DateTime seasonModelStart(quint16 year, quint8 month, quint8 day, const DLMS::Time& time)
{
    return DLMS::DateTime(DLMS::Date(year, month, day), time);
}

// Collects the display text column by column up to columnCount(), so comparing the result with a
// fixed list also fails when the model gains or loses a column.
QStringList seasonModelRow(const ActivityCalendarSeasonProfileModel& model, int row)
{
    QStringList cells;
    for (int column = 0; column < model.columnCount(); ++column)
        cells << model.data(model.index(row, column)).toString();
    return cells;
}

// Winter from 1 October of any year, summer from 1 April 2027 06:00.
SeasonList seasonModelTwoSeasons()
{
    // Year 0xFFFF is the wildcard and is shown as "*". Hundredths are 0 here, not the wildcard
    // 0xFF, which decides whether the exported text alone can hold the start.
    return {CalendarTest::season(QStringLiteral("Winter"), seasonModelStart(0xFFFF, 10, 1, DLMS::Time(0, 0, 0, 0)),
                                 QStringLiteral("Work")),
            CalendarTest::season(QStringLiteral("Summer"), seasonModelStart(2027, 4, 1, DLMS::Time(6, 0, 0, 0)),
                                 QStringLiteral("Rest"))};
}

} // namespace

// The season profile of a calendar: names, starts with wildcards, weeks.
class ActivityCalendarSeasonProfileModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<ModelTest::DictionaryCore> m_dictionary;
    // The model receives a raw pointer to this object, so it has to outlive m_model. The
    // declaration order gives the same result if the members are destroyed without cleanup().
    std::unique_ptr<DlmsActivityCalendar> m_calendar;
    std::unique_ptr<ActivityCalendarSeasonProfileModel> m_model;

    ActivityCalendarSeasonProfileModel& model() { return *m_model; }

    // Puts the seasons into the table that is not active and shows it. The proxy's reply and
    // setActive(false) emit updateSeasons once each, so a spy meant to count only later changes
    // has to be created after this call.
    void load(const SeasonList& seasons, const QStringList& weeks = {"Work", "Rest"})
    {
        m_model->setWeekNames(weeks);
        CalendarTest::replySeasons(*m_calendar, false, seasons);
        m_model->setActive(false);
    }

private slots:
    // Qt Test runs this before each test function and before each data row, so no row sees the
    // edits of another.
    void init()
    {
        m_dictionary.reset(new ModelTest::DictionaryCore({CalendarTest::calendarDescription()}));
        // A failure here keeps the test function from running, so the calendar is not built on a
        // dictionary that did not load.
        QVERIFY(m_dictionary->isValid());
        m_calendar.reset(
            new DlmsActivityCalendar(DlmsObject(CalendarTest::calendarDescription(), m_dictionary->core)));
        m_model.reset(new ActivityCalendarSeasonProfileModel(m_dictionary->core, m_calendar.get()));
    }
    void cleanup()
    {
        // Tears down in the reverse order of init(): the model points to the calendar, and the
        // calendar was built with the dictionary's core.
        m_model.reset();
        m_calendar.reset();
        m_dictionary.reset();
    }

    void shownWithWildcards()
    {
        // Created before load() so that both of its signals are counted.
        QSignalSpy updates(m_model.get(), &ActivityCalendarSeasonProfileModel::updateSeasons);
        load(seasonModelTwoSeasons());
        QCOMPARE(updates.size(), 2); // the proxy's new table, then the choice of calendar
        QCOMPARE(seasonModelRow(model(), 0), QStringList({"Winter", "*", "10", "1", "00:00:00", "Work"}));
        QCOMPARE(seasonModelRow(model(), 1), QStringList({"Summer", "2027", "4", "1", "06:00:00", "Rest"}));
        // For editing, the wildcard year is the number 0, although 0xFFFF is stored and "*" is
        // displayed.
        QCOMPARE(model().data(model().index(0, 1), Qt::EditRole), QVariant(0));
        // The role after Qt::UserRole yields the week names on offer. It is asked for on the Day
        // column to show that the list does not depend on the week column.
        QCOMPARE(model().data(model().index(0, 3), Qt::UserRole + 1).toStringList(), QStringList({"Work", "Rest"}));
        QVERIFY(!model().data(model().index(0, 5), Qt::ForegroundRole).isValid());
        QVERIFY(model().isValid());
        QCOMPARE(model().seasons(), seasonModelTwoSeasons());

        // The week "Rest" gone: its season is red and the table is not valid.
        model().setWeekNames({"Work"});
        QCOMPARE(model().data(model().index(1, 5), Qt::ForegroundRole).value<QBrush>(), QBrush(QColor("red")));
        QVERIFY(!model().isValid());
        // An invalid table exports an empty object rather than its valid rows alone.
        QCOMPARE(model().toJson(), QJsonObject());
        // New week names change colours and validity but not the seasons, so the count is still
        // the 2 from loading.
        QCOMPARE(updates.size(), 2);

        // No reply has arrived for the active table yet, so switching to it shows no rows. The
        // reply that follows fills the model without another setActive() call.
        model().setActive(true);
        QCOMPARE(model().rowCount(), 0);
        CalendarTest::replySeasons(*m_calendar, true, seasonModelTwoSeasons());
        QCOMPARE(model().rowCount(), 2);
        // The active table can be looked at but not edited: the editable flag is absent.
        QCOMPARE(model().flags(model().index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }

    void seasonsAdded()
    {
        // With no weeks offered, a new season cannot be given a week. It is added all the same,
        // with an empty week name that is marked red.
        load({}, {});
        QSignalSpy updates(m_model.get(), &ActivityCalendarSeasonProfileModel::updateSeasons);
        QVERIFY(model().appendSeason());
        QCOMPARE(seasonModelRow(model(), 0), QStringList({"default 1", "*", "1", "1", "*:*:*", ""}));
        QCOMPARE(model().data(model().index(0, 5), Qt::ForegroundRole).value<QBrush>(), QBrush(QColor("red")));
        // The display text does not show these bytes. A new season leaves them unspecified, and
        // its hundredths are 0xFF like the rest of its time.
        const DLMS::DateTime start = model().seasons().at(0).seasonStart;
        QCOMPARE(start.date.dayOfWeek, quint8(0xFF));
        QCOMPARE(start.deviation, DLMS::DateTime::DeviationNotSpecified);
        QCOMPARE(start.clockStatus, quint8(0xFF));
        QCOMPARE(start.time.hundredths, quint8(0xFF));
        model().setWeekNames({"Work", "Rest"});
        // Row and count are not followed literally: one season is added at the end, whatever the
        // arguments. The checks below depend on it, since "default 2" is at index 1 and, after one
        // removal, the next season added lands at index 1 again.
        QVERIFY(model().insertRows(0, 4));
        QCOMPARE(model().seasons().at(1).seasonProfileName, QStringLiteral("default 2"));
        QCOMPARE(model().seasons().at(1).weekName, QStringLiteral("Work"));
        // Removing "default 1" frees that name, and the next season takes the lowest free number
        // instead of counting on to 3.
        QVERIFY(model().removeRows(0, 1));
        QVERIFY(model().appendSeason());
        QCOMPARE(model().seasons().at(1).seasonProfileName, QStringLiteral("default 1"));
        // One signal each for the two appends, the insertion and the removal. Setting the week
        // names adds none.
        QCOMPARE(updates.size(), 4);
        model().clear();
        QCOMPARE(model().rowCount(), 0);
        QCOMPARE(updates.size(), 5);
    }

    // Each row edits the winter season (1 October of any year, 00:00:00).
    void edits_data()
    {
        // Columns are numbered as in the table: 0 name, 1 year, 2 month, 3 day, 4 time, 5 week.
        // For a refused value, "shown" is the old text.
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("shown");

        // Blanks at both ends go and a run of blanks inside becomes one.
        QTest::newRow("name with blanks") << 0 << QVariant(" Cold  season ") << true << "Cold season";
        // Names have to be unique within the table, so the name of row 1 is refused for row 0.
        QTest::newRow("name of the other season") << 0 << QVariant("Summer") << false << "Winter";
        QTest::newRow("blank name") << 0 << QVariant("  ") << false << "Winter";
        QTest::newRow("year 2030") << 1 << QVariant(2030) << true << "2030";
        // 65536 cut to 16 bits would be 0, which the editor takes as the wildcard, so the range
        // has to be checked before narrowing.
        QTest::newRow("year 65536 is not 0") << 1 << QVariant(65536) << false << "*";
        QTest::newRow("year as a word") << 1 << QVariant("soon") << false << "*";
        // 0 is how an edit asks for the wildcard, here and for the day below.
        QTest::newRow("month 0") << 2 << QVariant(0) << true << "*";
        QTest::newRow("month 2") << 2 << QVariant(2) << true << "2";
        QTest::newRow("month 13") << 2 << QVariant(13) << false << "10";
        // 258 cut to one byte would be 2, a valid month.
        QTest::newRow("month 258 is not 2") << 2 << QVariant(258) << false << "10";
        // Accepted because the month is October, which has 31 days.
        QTest::newRow("day 31") << 3 << QVariant(31) << true << "31";
        QTest::newRow("day 32") << 3 << QVariant(32) << false << "1";
        QTest::newRow("day 0") << 3 << QVariant(0) << true << "*";
        QTest::newRow("day 257 is not 1") << 3 << QVariant(257) << false << "1";
        QTest::newRow("time 12:30:00") << 4 << QVariant("12:30:00") << true << "12:30:00";
        QTest::newRow("time *:00:*") << 4 << QVariant("*:00:*") << true << "*:00:*";
        QTest::newRow("time 24:00:00") << 4 << QVariant("24:00:00") << false << "00:00:00";
        // Not the 00:00:00 a loose reading would make of it.
        QTest::newRow("time 12:30") << 4 << QVariant("12:30") << false << "00:00:00";
        QTest::newRow("time 7:15:00 later") << 4 << QVariant("7:15:00 pm") << false << "00:00:00";
        // 256 cut to one byte would be 0 and turn this into 01:00:00.
        QTest::newRow("time 1:256:0") << 4 << QVariant("1:256:0") << false << "00:00:00";
        // An empty text means a wildcard in hour, minute and second, not a missing value.
        QTest::newRow("empty time") << 4 << QVariant("") << true << "*:*:*";
        // A cell accepts a week that is not on offer. Such a name is caught later by isValid(),
        // while an empty one is refused at once.
        QTest::newRow("week not offered") << 5 << QVariant("Holiday") << true << "Holiday";
        QTest::newRow("no week") << 5 << QVariant("") << false << "Work";
    }
    void edits()
    {
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        QFETCH(QString, shown);
        load(seasonModelTwoSeasons());
        QSignalSpy updates(m_model.get(), &ActivityCalendarSeasonProfileModel::updateSeasons);
        QSignalSpy changed(m_model.get(), &QAbstractItemModel::dataChanged);
        QCOMPARE(model().setData(model().index(0, column), value), accepted);
        QCOMPARE(model().data(model().index(0, column)).toString(), shown);
        QCOMPARE(changed.size(), accepted ? 1 : 0);
        // Unlike adding or removing, an edit is announced by dataChanged alone, even when the
        // season's name changes.
        QCOMPARE(updates.size(), 0);
        QCOMPARE(model().seasons().at(1), seasonModelTwoSeasons().at(1));
        // Replacing the date or the time must not disturb the bytes that have no column of their
        // own.
        const DLMS::DateTime start = model().seasons().at(0).seasonStart;
        QCOMPARE(start.deviation, DLMS::DateTime::DeviationNotSpecified);
        QCOMPARE(start.clockStatus, quint8(0xFF));
    }

    void dayCheckedAgainstMonthAndYear()
    {
        // The first start lies in February 2023, which has 28 days, so the 29th is refused until
        // the year becomes 2024. The 31st is refused in a leap year too. The second start, 31
        // January of any year, is there for changing the month under a day that February lacks.
        load({CalendarTest::season("Leap", seasonModelStart(2023, 2, 1, DLMS::Time(0, 0, 0, 0)), "Work"),
              CalendarTest::season("Late", seasonModelStart(0xFFFF, 1, 31, DLMS::Time(0, 0, 0, 0)), "Work")});
        QVERIFY(!model().setData(model().index(0, 3), 29));
        QVERIFY(model().setData(model().index(0, 1), 2024));
        QVERIFY(model().setData(model().index(0, 3), 29));
        QVERIFY(!model().setData(model().index(0, 3), 31));
        // The month alone may change; the day then makes the season invalid.
        QVERIFY(model().setData(model().index(1, 2), 2));
        QVERIFY(!model().isValid());
        QCOMPARE(model().toJson(), QJsonObject());
    }

    void sameValueRefusedAndRemovalsChecked()
    {
        load(seasonModelTwoSeasons());
        // Setting what is already there returns false, so a view is not told of a change that did
        // not happen. The number 10 below is likewise the month the season already has.
        QVERIFY(!model().setData(model().index(0, 0), "Winter"));
        QVERIFY(!model().setData(model().index(0, 2), 10));
        QVERIFY(!model().setData(model().index(0, 2), 3, Qt::DisplayRole));
        // Row 2 does not exist, so index() gives an invalid index and setData has to refuse it.
        QVERIFY(!model().setData(model().index(2, 2), 3));
        // Rows 1 and 2 are asked for but only row 1 exists. The call is refused as a whole and row
        // 1 stays.
        QVERIFY(!model().removeRows(1, 2));
        QVERIFY(!model().removeRows(-1, 1));
        QVERIFY(!model().removeRows(0, 0));
        QCOMPARE(model().seasons(), seasonModelTwoSeasons());
    }

    void importedAndExported()
    {
        // The table is empty, but "Work" and "Rest" are still offered. The import needs them,
        // because a season with an unknown week is refused.
        load({});
        // Watches for message boxes. None is expected here, and an import that succeeds must show
        // none.
        TestSupport::ModalAnswerer boxes;
        QSignalSpy updates(m_model.get(), &ActivityCalendarSeasonProfileModel::updateSeasons);
        QVERIFY(model().fromJson(CalendarTest::jsonFixture("activity-calendar.json")));
        QCOMPARE(boxes.seen().size(), 0);
        // The three seasons are announced together, not one by one.
        QCOMPARE(updates.size(), 1);
        SeasonList expected = seasonModelTwoSeasons();
        // The file's third season has wildcards throughout its date and time, but hundredths of 0:
        // a start given only as text does not get 0xFF there.
        expected << CalendarTest::season("Open", DLMS::DateTime(DLMS::Date(), DLMS::Time(0xFF, 0xFF, 0xFF, 0)), "Work");
        QCOMPARE(model().seasons(), expected);
        QCOMPARE(seasonModelRow(model(), 2), QStringList({"Open", "*", "*", "*", "*:*:*", "Work"}));

        const QJsonObject exported = model().toJson();
        // The whole object is compared, so an extra key would fail too. The start is text in the
        // order day, month, year, with "*" for the wildcard year.
        QCOMPARE(exported.value("season_profile").toArray().at(0).toObject(),
                 QJsonObject({{"season_profile_name", "Winter"},
                              {"season_start", "01.10.* 00:00:00"},
                              {"week_name", "Work"}}));
        // Cleared first, so the comparison cannot succeed on seasons left over from the first
        // import.
        model().clear();
        QVERIFY(model().fromJson(exported));
        QCOMPARE(model().seasons(), expected);
    }

    // Every byte of a start comes back through a file, also those its text
    // does not show; a start the text holds whole writes nothing more.
    void startsComeBackWhole()
    {
        SeasonList seasons = seasonModelTwoSeasons();
        DLMS::DateTime& open = seasons[0].seasonStart;
        // The text shows hours, minutes and seconds only, and reading it alone gives hundredths of
        // 0, so 0xFF needs a key of its own.
        open.time.hundredths = 0xFF;
        DLMS::DateTime& given = seasons[1].seasonStart;
        // 4 is Thursday, counting from Monday as 1, and 1 April 2027 is a Thursday, so the weekday
        // agrees with the date.
        given.date.dayOfWeek = 4;
        given.time.hundredths = 50;
        // A negative deviation, in minutes, checks that the sign survives the file.
        given.deviation = -180;
        given.clockStatus = 0x80;
        // A third season whose start the text holds completely. It has its own name because
        // "Winter" is already in the list.
        SeasonList plain = seasonModelTwoSeasons();
        plain[0].seasonProfileName = QStringLiteral("Plain");
        seasons << plain[0];
        load(seasons);
        const QJsonObject exported = model().toJson();
        // keys() returns the names sorted, hence the order of this list. No season_start_ key may
        // be among them.
        QCOMPARE(exported.value("season_profile").toArray().at(2).toObject().keys(),
                 QStringList({"season_profile_name", "season_start", "week_name"}));
        model().clear();
        // Goes through the JSON text as a saved file would, not just through the object in memory.
        QVERIFY(model().fromJson(QJsonDocument::fromJson(QJsonDocument(exported).toJson()).object()));
        QCOMPARE(model().rowCount(), 3);
        for (int row = 0; row < 3; ++row) {
            QByteArray read;
            QByteArray back;
            // Compares the encoded bytes, so every field that is written counts, and a failure
            // prints both starts in hex.
            QCOMPARE(DLMS::writeDateTime(back, model().seasons().at(row).seasonStart).toHex(),
                     DLMS::writeDateTime(read, seasons.at(row).seasonStart).toHex());
        }
    }

    // A byte of another kind is refused by its key, one beyond its field or
    // the date-time as "Incorrect data!"; the seasons stay.
    void refusedStartBytes_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("warning");
        QTest::newRow("hundredths as text") << "season_start_hundredths" << QJsonValue("255")
                                            << "Season 1: \"season_start_hundredths\" is not a whole number.";
        QTest::newRow("deviation with a fraction") << "season_start_deviation" << QJsonValue(60.5)
                                                   << "Season 1: \"season_start_deviation\" is not a whole number.";
        // A key that is present with null is refused, although the key may be left out altogether.
        QTest::newRow("status null") << "season_start_clock_status" << QJsonValue()
                                     << "Season 1: \"season_start_clock_status\" is not a whole number.";
        // 256 is a whole number, so it passes the check of its kind and fails on the range of a
        // byte.
        QTest::newRow("day of week 256") << "season_start_day_of_week" << QJsonValue(256) << "Incorrect data!";
        // Hundredths run from 0 to 99, with 0xFF for "not specified".
        QTest::newRow("hundredths 100") << "season_start_hundredths" << QJsonValue(100) << "Incorrect data!";
        // The deviation is limited to 720 minutes, twelve hours, either way.
        QTest::newRow("deviation 721") << "season_start_deviation" << QJsonValue(721) << "Incorrect data!";
    }
    void refusedStartBytes()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, value);
        QFETCH(QString, warning);
        load(seasonModelTwoSeasons());
        // This season would be accepted without the inserted key, so a refusal can only come from
        // that key.
        QJsonObject season{{"season_profile_name", "Any"}, {"season_start", "01.01.* 00:00:00"}, {"week_name", "Work"}};
        season.insert(key, value);
        TestSupport::ModalAnswerer boxes;
        // The answer has to be queued before fromJson(), because the warning appears during that
        // call.
        boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QVERIFY(!model().fromJson(QJsonObject{{"season_profile", QJsonArray{season}}}));
        QCOMPARE(CalendarTest::warnings(boxes), QStringList{warning});
        QCOMPARE(model().seasons(), seasonModelTwoSeasons());
    }

    void refusedFilesLeaveTheSeasons_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("warning");

        const QString incorrect = QStringLiteral("Incorrect data!");
        // An absent or empty season list has a message of its own. The other files fail on the
        // content of a season.
        QTest::newRow("no seasons") << "season-profile-empty.json" << "Expected array of data!";
        QTest::newRow("no name") << "season-profile-no-name.json" << incorrect;
        QTest::newRow("31 February") << "season-profile-31-february.json" << incorrect;
        QTest::newRow("month 13") << "season-profile-month-13.json" << incorrect;
        QTest::newRow("time of two groups") << "season-profile-short-time.json" << incorrect;
        QTest::newRow("day 256") << "season-profile-day-256.json" << incorrect;
        QTest::newRow("year 65536") << "season-profile-year-65536.json" << incorrect;
        QTest::newRow("text after the time") << "season-profile-trailing-text.json" << incorrect;
        // An import is stricter than a cell edit, which accepts "Holiday".
        QTest::newRow("week not offered") << "season-profile-unknown-week.json" << incorrect;
    }
    void refusedFilesLeaveTheSeasons()
    {
        QFETCH(QString, file);
        QFETCH(QString, warning);
        load(seasonModelTwoSeasons());
        const QJsonObject json = CalendarTest::jsonFixture(file);
        // A fixture that could not be read would give an empty object and be refused for the wrong
        // reason.
        QVERIFY(!json.isEmpty());
        TestSupport::ModalAnswerer boxes;
        boxes.expect(TestSupport::ModalAnswerer::clickOk());
        QSignalSpy updates(m_model.get(), &ActivityCalendarSeasonProfileModel::updateSeasons);
        QVERIFY(!model().fromJson(json));
        QCOMPARE(CalendarTest::warnings(boxes), QStringList{warning});
        QCOMPARE(model().seasons(), seasonModelTwoSeasons());
        // A refused file must not announce seasons, since none were replaced.
        QCOMPARE(updates.size(), 0);
    }

    void headers()
    {
        QStringList english;
        for (int section = 0; section < model().columnCount(); ++section)
            english << model().headerData(section, Qt::Horizontal).toString();
        QCOMPARE(english, QStringList({"Season name", "Year", "Month", "Day", "Time", "Week name"}));
        // Section 6 is one past the last column.
        QVERIFY(!model().headerData(6, Qt::Horizontal).isValid());

        // Loaded only after the English headers are read. The model already exists by then, so its
        // headers have to be translated on each call and not stored when it is built.
        ModelTest::RussianTranslation ru;
        QVERIFY(ru.isLoaded());
        QStringList russian;
        for (int section = 0; section < model().columnCount(); ++section)
            russian << model().headerData(section, Qt::Horizontal).toString();
        QCOMPARE(russian, QStringList({"Название сезона", "Год", "Месяц", "День", "Время", "Название недели"}));
    }
};

// Q_OBJECT is used in a source file, so the moc result for this class has to be included after it,
// at the end of the same file.
KALVIO_TEST(ActivityCalendarSeasonProfileModelTest)
#include "tst_ActivityCalendarSeasonProfileModelTest.moc"
