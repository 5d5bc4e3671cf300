/*
 * Exercises the schedule table model through the ways data enters and leaves it: replies from the
 * calendar proxy, cell edits, row operations, JSON files and the write to the calendar. The
 * helpers build the proxy's object and its day tables, and flatten the model into text rows, so
 * that a test can compare the whole table at once. init() makes a model without rows, and a test
 * fills it as it needs. Tests that expect a message box create a ModalAnswerer before the call and
 * read the texts from it afterwards. Several refusal tests also check that the earlier rows stay.
 */
#include "ActivityCalendarModel.h"
#include "ApplicationInfo.h"
#include "ModalAnswerer.h"
#include "ModelTestSupport.h"
#include "HolidaysModel.h"
#include "TestMain.h"
#include "TestPaths.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QtTest>

#include <memory>

namespace {

using ScheduleTable = ActivityCalendarModel::DayProfileTable;

// Attributes 2 to 5 get access 1 and 6 to 10 get access 3; then the entry for attribute 5, on
// which the editable flag of the cells depends, is replaced by the argument. With 1 a time cell
// cannot be edited, with 3 it can.
Dictionary::Object scheduleCalendarObject(quint8 dayTableAccess)
{
    Dictionary::Object o = ModelTest::object(20, "0.0.13.0.0.255");
    for (quint16 a = 2; a <= 10; ++a) {
        Dictionary::Attribute attribute;
        attribute.number = a;
        attribute.access = a <= 5 ? 1 : 3;
        o.attributes.insert(a, attribute);
    }
    o.attributes[5].access = dayTableAccess;
    return o;
}

DlmsActivityCalendar::DayProfile scheduleAction(int hour, int minute, quint16 tariff)
{
    return {QTime(hour, minute), ActivityCalendarModel::TARIFF_SCRIPT_TABLE, tariff, {}};
}

QJsonObject scheduleFixture(const QString& name)
{
    QFile file(TestSupport::fixturePath(QStringLiteral("json/") + name));
    // A file that cannot be opened or does not hold a JSON object comes back as an empty object,
    // so callers have to rule that out before they test a refusal.
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Every cell as shown, row by row: "time|t1|t2|t3|t4".
QStringList scheduleCells(const ActivityCalendarModel& model)
{
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        // Column 0 is only the row number and is left out. Times are printed to the second, so
        // milliseconds do not show; an empty cell appears as the model's own "-".
        for (int c = 1; c < model.columnCount(); ++c) {
            const QVariant v = model.data(model.index(r, c));
            cells << (v.type() == QVariant::Time ? v.toTime().toString(QStringLiteral("hh:mm:ss")) : v.toString());
        }
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

} // namespace

class ActivityCalendarModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DlmsActivityCalendar> m_proxy;
    std::unique_ptr<ActivityCalendarModel> m_model;

    ActivityCalendarModel& model() { return *m_model; }

private slots:
    void initTestCase()
    {
        // layoutChanged carries these two types. QSignalSpy stores signal arguments in QVariants
        // by their metatype, so the types have to be registered before the first spy on that
        // signal.
        qRegisterMetaType<QList<QPersistentModelIndex>>();
        qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    }
    void init()
    {
        // Access 1 only takes the editable flag from the cells. setData() and loadJson() still
        // work on such a model, which is why the edit and file tests can use it.
        m_proxy.reset(new DlmsActivityCalendar(DlmsObject(scheduleCalendarObject(1), nullptr)));
        m_model.reset(new ActivityCalendarModel(*m_proxy));
    }
    void cleanup()
    {
        m_model.reset();
        m_proxy.reset();
    }

    void standardScheduleGivesThreeRows()
    {
        model().setDayProfiles(ActivityCalendarModel::STANDARD_DAY_PROFILES);
        // The four day types switch at the same three times, hence one row per time with equal
        // tariffs across. The number column counts from 1, so row 2 shows 3.
        QCOMPARE(scheduleCells(model()), (QStringList{"00:00:00|2|2|2|2", "07:00:00|1|1|1|1", "23:00:00|2|2|2|2"}));
        QCOMPARE(model().data(model().index(2, 0)), QVariant(3));
        for (const auto& actions : ActivityCalendarModel::STANDARD_DAY_PROFILES)
            QCOMPARE(actions.first().scriptLogicalName.toString(), QStringLiteral("0.0.10.0.100.255"));
        QCOMPARE(ActivityCalendarModel::DEFAULT_SEASON_PROFILE.weekName,
                 ActivityCalendarModel::DEFAULT_WEEK_PROFILE.weekProfileName);
    }

    void dayTablesIntoRows_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("rows");
        // Id n has tariff 10 + n at 00:00 and n + 1 at 07:00, so ids 1 to 4 give 11 to 14 and 2 to
        // 5. Ids 0, 5 and 6 have no column and are dropped.
        QTest::newRow("ids 0 to 6: only 1 to 4 shown") << "wide"
                                                        << QStringList{"00:00:00|11|12|13|14", "07:00:00|2|3|4|5"};
        // A row exists for each time used by at least one day type. Only day type 1 switches at
        // 00:00, so the other three show "-" there.
        QTest::newRow("some day types switch") << "partial" << QStringList{"00:00:00|2|-|-|-", "07:00:00|1|1|1|1"};
        QTest::newRow("a selector above 255 as it came") << "selector 300"
                                                         << QStringList{"07:00:00|300|300|300|300"};
        QTest::newRow("empty table") << "empty" << QStringList();
    }
    void dayTablesIntoRows()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, rows);
        ScheduleTable days;
        if (table == "wide") {
            for (uchar id = 0; id <= 6; ++id)
                days.insert(id, {scheduleAction(7, 0, quint16(id + 1)), scheduleAction(0, 0, quint16(10 + id))});
        } else if (table == "partial") {
            days.insert(1, {scheduleAction(0, 0, 2), scheduleAction(7, 0, 1)});
            for (uchar id = 2; id <= 4; ++id)
                days.insert(id, {scheduleAction(7, 0, 1)});
        } else if (table == "selector 300") {
            for (uchar id = 1; id <= 4; ++id)
                days.insert(id, {scheduleAction(7, 0, 300)});
        }
        // The model holds three rows before the reply, so the reset and the new rows prove a
        // replacement; the empty table must clear them, too.
        model().setDayProfiles(ActivityCalendarModel::STANDARD_DAY_PROFILES);
        QSignalSpy reset(&model(), &QAbstractItemModel::modelReset);
        // As the meter's reply reaches the model: through its own proxy.
        ModelTest::reply(&model().calendar(), 9, DlmsActivityCalendar::encodeDayProfileTable(days));
        QCOMPARE(reset.size(), 1);
        QCOMPARE(scheduleCells(model()), rows);
    }

    // What a broken meter sends: refused by the proxy (rows stay), or an
    // action whose hour is not specified (a row without a time, never sent).
    void brokenDayTableReplies()
    {
        model().setDayProfiles(ActivityCalendarModel::STANDARD_DAY_PROFILES);
        const QStringList standard = scheduleCells(model());
        ModelTest::reply(&model().calendar(), 9, DLMS::Variant(quint8(3)));
        QCOMPARE(scheduleCells(model()), standard);
        // The time goes in as raw octets rather than as a QTime, which cannot express an hour of
        // FF. The trailing true is passed for an action and for a day, but not for the lists that
        // contain them.
        const auto openAction = [](const char* time, quint16 tariff) {
            return DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(QByteArray::fromHex(time)),
                                                        DLMS::Variant(ActivityCalendarModel::TARIFF_SCRIPT_TABLE),
                                                        DLMS::Variant(tariff)},
                                 true);
        };
        QVector<DLMS::Variant> days;
        for (quint8 id = 1; id <= 4; ++id)
            days << DLMS::Variant(QVector<DLMS::Variant>{DLMS::Variant(id),
                                                         DLMS::Variant(QVector<DLMS::Variant>{
                                                             openAction("FF000000", 1), openAction("07000000", 2)})},
                                  true);
        ModelTest::reply(&model().calendar(), 9, DLMS::Variant(days));
        // After a reply the row without a time stands first; after an edit through setData() such
        // rows go last, as timelessRowsSortAfterTimedOnes() shows.
        QCOMPARE(scheduleCells(model()), (QStringList{"-|1|1|1|1", "07:00:00|2|2|2|2"}));
        ModalAnswerer boxes;
        model().toCalendar(false);
        QCOMPARE(boxes.texts(), QStringList{"Every row of the schedule needs a time!"});
    }

    void timeEdits_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QStringList>("rows");
        // Rows before the edit: 0 is 07:00, 1 is 23:00 and 2 is the added row without a time. A
        // refused value must leave exactly this.
        const QStringList unchanged{"07:00:00|1|1|1|1", "23:00:00|2|2|2|2", "-|-|-|-|-"};
        QTest::newRow("another row's time") << 0 << QVariant(QTime(23, 0)) << false << unchanged;
        // Setting the time a row already has counts as no change: setData() returns false and no
        // dataChanged is sent.
        QTest::newRow("its own time") << 0 << QVariant(QTime(7, 0)) << false << unchanged;
        QTest::newRow("text that is no time") << 0 << QVariant(QStringLiteral("noon")) << false << unchanged;
        QTest::newRow("earlier: re-sorted") << 1 << QVariant(QTime(5, 0)) << true
                                            << QStringList{"05:00:00|2|2|2|2", "07:00:00|1|1|1|1", "-|-|-|-|-"};
        QTest::newRow("timeless row gets a time") << 2 << QVariant(QTime(6, 0)) << true
                                                  << QStringList{"06:00:00|-|-|-|-", "07:00:00|1|1|1|1",
                                                                 "23:00:00|2|2|2|2"};
        // Row 2 already has no time, and clearing row 0 would make a second such row. insertRows()
        // is not bound by this: it can add several at once.
        QTest::newRow("no time while another row has none") << 0 << QVariant() << false << unchanged;
    }
    void timeEdits()
    {
        QFETCH(int, row);
        QFETCH(QVariant, value);
        QFETCH(bool, taken);
        QFETCH(QStringList, rows);
        ScheduleTable table;
        for (uchar id = 1; id <= 4; ++id)
            table.insert(id, {scheduleAction(7, 0, 1), scheduleAction(23, 0, 2)});
        model().setDayProfiles(table);
        QVERIFY(model().insertRows(0, 1));
        QSignalSpy layout(&model(), &QAbstractItemModel::layoutChanged);
        QSignalSpy changed(&model(), &QAbstractItemModel::dataChanged);
        QCOMPARE(model().setData(model().index(row, 1), value), taken);
        QCOMPARE(scheduleCells(model()), rows);
        QCOMPARE(changed.size(), taken ? 1 : 0);
    }

    void timelessRowsSortAfterTimedOnes()
    {
        QVERIFY(model().insertRows(0, 3));
        QVERIFY(model().setData(model().index(0, 2), 5));
        // Row 2 moves to the top with its time. The two rows without one keep their order behind
        // it, the one with tariff 5 first.
        QVERIFY(model().setData(model().index(2, 1), QTime(9, 0)));
        QCOMPARE(scheduleCells(model()), (QStringList{"09:00:00|-|-|-|-", "-|5|-|-|-", "-|-|-|-|-"}));
        // A view's persistent index follows the row it pointed at.
        QPersistentModelIndex tariff(model().index(1, 2));
        QSignalSpy layout(&model(), &QAbstractItemModel::layoutChanged);
        // 08:00 is earlier than the 09:00 in row 0, so the row with tariff 5 moves from 1 to 0.
        // The move must be announced as one layout change, or a view would keep stale positions.
        QVERIFY(model().setData(model().index(1, 1), QTime(8, 0)));
        QCOMPARE(layout.size(), 1);
        QCOMPARE(tariff.row(), 0);
        QCOMPARE(tariff.data().toInt(), 5);
    }

    void tariffEdits_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("shown");
        QTest::newRow("a tariff") << QVariant(8) << true << "8";
        QTest::newRow("invalid value empties") << QVariant() << true << "-";
        // Selectors are 16 bits wide. 65536 would wrap to 0 and -1 to 65535 if they were converted
        // unchecked, so both are refused and the 3 set beforehand stays. The limit of 8 belongs to
        // the delegate's spin box and to files, not to setData().
        QTest::newRow("largest selector") << QVariant(65535) << true << "65535";
        QTest::newRow("beyond 16 bits") << QVariant(65536) << false << "3";
        QTest::newRow("negative") << QVariant(-1) << false << "3";
        QTest::newRow("not a number") << QVariant(QStringLiteral("x")) << false << "3";
    }
    void tariffEdits()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, taken);
        QFETCH(QString, shown);
        QVERIFY(model().insertRows(0, 1));
        QVERIFY(model().setData(model().index(0, 4), 3));
        QCOMPARE(model().setData(model().index(0, 4), value), taken);
        QCOMPARE(model().data(model().index(0, 4)).toString(), shown);
    }

    void rowOperations()
    {
        model().setDayProfiles(ActivityCalendarModel::STANDARD_DAY_PROFILES);
        QSignalSpy inserted(&model(), &QAbstractItemModel::rowsInserted);
        // Position 5 is past the end of the three rows. New rows are appended whatever position is
        // given here, so they become 3 and 4; other tests pass 0 and also find the new row at the
        // end.
        QVERIFY(model().insertRows(5, 2));
        QCOMPARE(inserted.first().at(1).toInt(), 3);
        QCOMPARE(inserted.first().at(2).toInt(), 4);
        QCOMPARE(model().data(model().index(4, 0)), QVariant(5));
        QCOMPARE(scheduleCells(model()).last(), QStringLiteral("-|-|-|-|-"));
        QVERIFY(!model().isValid());

        // Five rows exist, so removing two from row 4 would reach row 5. The whole call is refused
        // rather than shortened, and a count of 0 is refused, too.
        QVERIFY(!model().removeRows(4, 2));
        QVERIFY(!model().removeRows(-1, 1));
        QVERIFY(!model().insertRows(0, 0));
        QCOMPARE(model().rowCount(), 5);
        QVERIFY(model().removeRows(1, 3));
        QCOMPARE(scheduleCells(model()), (QStringList{"00:00:00|2|2|2|2", "-|-|-|-|-"}));
        QVERIFY(!model().data(model().index(2, 1)).isValid());
        QVERIFY(!model().data(model().index(0, 1), Qt::ToolTipRole).isValid());
        QVERIFY(!model().setData(model().index(0, 1), QTime(1, 0), Qt::DisplayRole));
    }

    void headersInTheInterfaceLanguage()
    {
        ModelTest::RussianTranslation russian;
        QVERIFY(russian.isLoaded());
        QStringList titles;
        // Sections 0 to 5 are the row number, the time and the day types working day, holiday,
        // Saturday and Sunday. Section 6 lies past the last column and gets a numbered fallback
        // title.
        for (int s = 0; s < 7; ++s)
            titles << model().headerData(s, Qt::Horizontal).toString();
        QCOMPARE(titles, (QStringList{QString(QChar(0x2116)), QString::fromUtf8("Время"), QString::fromUtf8("Рабочий"),
                                      QString::fromUtf8("Праздничный"), QString::fromUtf8("Суббота"),
                                      QString::fromUtf8("Воскресенье"), QString::fromUtf8("Столбец 6")}));
        QVERIFY(!model().headerData(1, Qt::Vertical).isValid());
    }

    void editableWhileTheDayTableIsWritable()
    {
        model().setDayProfiles(ActivityCalendarModel::STANDARD_DAY_PROFILES);
        QVERIFY(!(model().flags(model().index(0, 1)) & Qt::ItemIsEditable));
        DlmsActivityCalendar writable(DlmsObject(scheduleCalendarObject(3), nullptr));
        ActivityCalendarModel other(writable);
        // The assignment takes over the calendar with its access rights but keeps the rows: other
        // has none, and the three standard rows are still there afterwards.
        model() = other;
        QVERIFY(model().flags(model().index(0, 1)) & Qt::ItemIsEditable);
        QCOMPARE(model().flags(QModelIndex()), Qt::ItemIsEnabled);
        QCOMPARE(model().rowCount(), 3);
    }

    void writeRefusedBeforeAnythingIsSent_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("warning");
        QTest::newRow("no rows") << QStringList() << "The schedule has no rows!";
        QTest::newRow("a tariff missing") << QStringList{"07:00|1|1|1|1", "08:00|1||1|1"}
                                          << "All tariff fields must be filled in!";
        QTest::newRow("a row without time") << QStringList{"07:00|1|1|1|1", "|2|2|2|2"}
                                            << "Every row of the schedule needs a time!";
    }
    void writeRefusedBeforeAnythingIsSent()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, warning);
        DlmsActivityCalendar writable(DlmsObject(scheduleCalendarObject(3), nullptr));
        ActivityCalendarModel schedule(writable);
        for (const QString& text : rows) {
            const QStringList cells = text.split(QLatin1Char('|'));
            QVERIFY(schedule.insertRows(0, 1));
            // The new row is the last one. Setting its time sorts the table at once, so the data
            // rows must be listed in ascending time: a 06:00 after 07:00 would move to row 0, and
            // the tariffs below would land in the wrong row.
            const int row = schedule.rowCount() - 1;
            if (!cells.first().isEmpty())
                QVERIFY(schedule.setData(schedule.index(row, 1), QTime::fromString(cells.first(), "hh:mm")));
            for (int c = 1; c < cells.size(); ++c) {
                if (!cells.at(c).isEmpty())
                    QVERIFY(schedule.setData(schedule.index(row, c + 1), cells.at(c).toInt()));
            }
        }
        ModalAnswerer boxes;
        schedule.toCalendar(false);
        QCOMPARE(boxes.texts(), QStringList{warning});
        QCOMPARE(boxes.boxes().first().icon, QMessageBox::Warning);
        QCOMPARE(boxes.boxes().first().title, Utils::applicationTitle());
        QVERIFY(!schedule.isWriting());
        QVERIFY(schedule.calendar().isReady());
    }

    void files_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QStringList>("rows");
        QTest::newRow("valid, sorted by time") << "tariff-schedule.json" << QString()
                                               << QStringList{"00:00:00|2|3|2|4", "07:00:00|1|3|8|4",
                                                              "23:00:00|2|2|2|2"};
        QTest::newRow("holiday table") << "holiday-table.json" << "Invalid file type!" << QStringList();
        // The version is compared as text: "1.00" equals 1.0 as a number but is refused, and so is
        // a version stored as a JSON number.
        QTest::newRow("version 1.00") << "tariff-schedule-version-1.00.json" << "Incorrect file version!"
                                      << QStringList();
        QTest::newRow("version as number") << "tariff-schedule-version-number.json" << "Incorrect file version!"
                                           << QStringList();
        QTest::newRow("empty array") << "tariff-schedule-empty.json" << "Data array awaited!" << QStringList();
        QTest::newRow("not an array") << "tariff-schedule-not-array.json" << "Data array awaited!" << QStringList();
        // Files are stricter than setData(): an 8 loads, as in the valid file above, while 9 and 0
        // are refused. A file is rejected as a whole, and no rows are taken from it.
        QTest::newRow("tariff 9") << "tariff-schedule-tariff-9.json" << "Incorrect data!" << QStringList();
        QTest::newRow("tariff 0") << "tariff-schedule-tariff-0.json" << "Incorrect data!" << QStringList();
        QTest::newRow("tariff as text") << "tariff-schedule-tariff-text.json" << "Incorrect data!" << QStringList();
        QTest::newRow("tariff missing") << "tariff-schedule-tariff-missing.json" << "Incorrect data!"
                                        << QStringList();
        QTest::newRow("tariff with fraction") << "tariff-schedule-tariff-fraction.json" << "Incorrect data!"
                                              << QStringList();
        QTest::newRow("time repeated") << "tariff-schedule-repeated-time.json" << "Incorrect data!"
                                       << QStringList();
    }
    void files()
    {
        QFETCH(QString, file);
        QFETCH(QString, warning);
        QFETCH(QStringList, rows);
        const QJsonObject object = scheduleFixture(file);
        // A missing fixture gives an empty object; it must fail here rather than be taken for a
        // file with wrong content.
        QVERIFY(!object.isEmpty());
        model().setDayProfiles(ActivityCalendarModel::STANDARD_DAY_PROFILES);
        const QStringList before = scheduleCells(model());
        QSignalSpy reset(&model(), &QAbstractItemModel::modelReset);
        ModalAnswerer boxes;
        QCOMPARE(model().loadJson(object), warning.isEmpty());
        if (warning.isEmpty()) {
            QCOMPARE(boxes.texts(), QStringList());
            QCOMPARE(scheduleCells(model()), rows);
        } else {
            QCOMPARE(boxes.texts(), QStringList{warning});
            QCOMPARE(scheduleCells(model()), before);
            // A refused file must not reset the model at all: a reset would make a view drop its
            // selection, although the rows look the same afterwards.
            QCOMPARE(reset.size(), 0);
        }
    }

    void timesInFiles_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("shown");
        QTest::newRow("hh:mm") << "07:00" << "07:00:00";
        QTest::newRow("with milliseconds") << "07:00:30.500" << "07:00:30";
        // A time text that does not parse is no error: the load succeeds and the row has no time.
        QTest::newRow("one-digit hour") << "7:00" << "-";
        QTest::newRow("empty") << "" << "-";
    }
    void timesInFiles()
    {
        QFETCH(QString, time);
        QFETCH(QString, shown);
        QJsonObject element{{"time", time}, {"dayType1", 1}, {"dayType2", 2}, {"dayType3", 3}, {"dayType4", 4}};
        const QJsonObject file{{"type", "Activity calendar"}, {"version", "1.0"}, {"shedule", QJsonArray{element}}};
        QVERIFY(model().loadJson(file));
        QCOMPARE(scheduleCells(model()), QStringList{shown + "|1|2|3|4"});
    }

    // A time that is no text is refused by its key, the rows staying; only an
    // absent one makes a row without a time.
    void timeOfAnotherKind_data()
    {
        QTest::addColumn<QJsonValue>("time");
        QTest::addColumn<QString>("warning");
        QTest::newRow("number") << QJsonValue(7) << "Row 2: \"time\" is not a text.";
        QTest::newRow("null") << QJsonValue() << "Row 2: \"time\" is not a text.";
        QTest::newRow("object") << QJsonValue(QJsonObject{{"hour", 7}}) << "Row 2: \"time\" is not a text.";
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QString();
    }
    void timeOfAnotherKind()
    {
        QFETCH(QJsonValue, time);
        QFETCH(QString, warning);
        QJsonObject second{{"dayType1", 1}, {"dayType2", 2}, {"dayType3", 3}, {"dayType4", 4}};
        if (!time.isUndefined())
            second.insert("time", time);
        // A valid first element, so that the number in "Row 2" shows which element was refused,
        // counting from 1.
        const QJsonObject first{
            {"time", "00:00:00"}, {"dayType1", 1}, {"dayType2", 1}, {"dayType3", 1}, {"dayType4", 1}};
        const QJsonObject file{
            {"type", "Activity calendar"}, {"version", "1.0"}, {"shedule", QJsonArray{first, second}}};
        model().setDayProfiles(ActivityCalendarModel::STANDARD_DAY_PROFILES);
        const QStringList before = scheduleCells(model());
        ModalAnswerer boxes;
        QCOMPARE(model().loadJson(file), warning.isEmpty());
        if (warning.isEmpty()) {
            QCOMPARE(boxes.texts(), QStringList());
            QCOMPARE(scheduleCells(model()), (QStringList{"00:00:00|1|1|1|1", "-|1|2|3|4"}));
        } else {
            QCOMPARE(boxes.texts(), QStringList{warning});
            QCOMPARE(scheduleCells(model()), before);
        }
    }

    void savedFileLoadsBackTheSameRows()
    {
        QVERIFY(model().loadJson(scheduleFixture("tariff-schedule.json")));
        // The added row becomes row 3 after the three from the file. It gets its tariffs but no
        // time: saveJson() accepts that, while toCalendar() would refuse it.
        QVERIFY(model().insertRows(0, 1));
        for (int c = 2; c <= 5; ++c)
            QVERIFY(model().setData(model().index(3, c), c));
        const QStringList before = scheduleCells(model());
        const QJsonObject saved = model().saveJson();
        QCOMPARE(saved.value("type").toString(), QStringLiteral("Activity calendar"));
        QCOMPARE(saved.value("version").toString(), QStringLiteral("1.0"));
        QCOMPARE(saved.value("shedule").toArray().at(1).toObject().value("time").toString(),
                 QStringLiteral("07:00:00.000"));
        // Both an empty text and an absent key load as a row without a time, so this row survives
        // the round trip.
        QCOMPARE(saved.value("shedule").toArray().at(3).toObject().value("time").toString(), QString());

        ActivityCalendarModel other(*m_proxy);
        QVERIFY(other.loadJson(QJsonDocument::fromJson(QJsonDocument(saved).toJson()).object()));
        QCOMPARE(scheduleCells(other), before);

        // Nor does the holiday table take this file.
        SpecialDaysModel holidays(nullptr);
        ModalAnswerer boxes;
        QVERIFY(!holidays.loadJson(saved));
        QCOMPARE(boxes.texts(), QStringList{"Incorrect file type!"});
    }

    void incompleteScheduleIsNotSaved()
    {
        model().setDayProfiles(ActivityCalendarModel::STANDARD_DAY_PROFILES);
        // One emptied cell is enough to refuse the save. The caller gets an empty object, so it
        // has to check for that before writing a file.
        QVERIFY(model().setData(model().index(1, 3), QVariant()));
        ModalAnswerer boxes;
        QVERIFY(model().saveJson().isEmpty());
        QCOMPARE(boxes.texts(), QStringList{"All tariff fields must be filled in!"});
    }
};

KALVIO_TEST(ActivityCalendarModelTest)
#include "tst_ActivityCalendarModelTest.moc"
