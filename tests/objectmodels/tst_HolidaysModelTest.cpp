/*
 * Checks the special days model on its own, without a meter. Entries come in by three ways: a
 * reply fed to the table proxy, setEntries, and JSON objects. The tests compare the cells as text,
 * the raw indexes, the signals emitted and the message boxes raised. They cover how indexes are
 * given out and renumbered, which edits and files are taken, and what becomes of the rows when the
 * proxy is destroyed or exchanged.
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
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QtTest>

#include <memory>

namespace {

using HolidayEntries = QVector<DlmsSpecialDaysTable::SpecialDay>;

// The default id 1 appears as "Day 2" in the expected cells, since the model shows an id plus one.
DlmsSpecialDaysTable::SpecialDay holiday(quint16 index, quint16 year, quint8 month, quint8 day, quint8 id = 1)
{
    DlmsSpecialDaysTable::SpecialDay entry;
    entry.index = index;
    entry.date = DLMS::Date(year, month, day);
    entry.dayId = id;
    return entry;
}

// Day i % 28 + 1 stays in 1..28, so every date is a real day of January however large the index:
// index 254 gives day 3.
HolidayEntries holidaysWithIndexes(const QVector<quint16>& indexes)
{
    HolidayEntries entries;
    for (quint16 i : indexes)
        entries << holiday(i, 2026, 1, quint8(i % 28 + 1));
    return entries;
}

// An unreadable or malformed file gives an empty object rather than an error, so a caller that
// expects a refusal has to rule out the empty object first, as files() does.
QJsonObject holidayFixture(const QString& name)
{
    QFile file(TestSupport::fixturePath(QStringLiteral("json/") + name));
    if (!file.open(QIODevice::ReadOnly))
        return QJsonObject();
    return QJsonDocument::fromJson(file.readAll()).object();
}

// Every row as shown: "number|day id|day|month|year".
QStringList holidayCells(const SpecialDaysModel& model)
{
    QStringList rows;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells << model.data(model.index(r, c)).toString();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// Gives the raw indexes in row order, unsorted, which the number column cannot show because it may
// be shifted by one.
QVector<int> holidayIndexes(const SpecialDaysModel& model)
{
    QVector<int> indexes;
    for (const auto& entry : model.entries())
        indexes << entry.index;
    return indexes;
}

} // namespace

class HolidaysModelTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<DlmsSpecialDaysTable> m_table;
    // Holds a raw pointer to the table, hence the order here and in cleanup: the model goes first.
    std::unique_ptr<SpecialDaysModel> m_model;

    SpecialDaysModel& model() { return *m_model; }

private slots:
    void initTestCase()
    {
        // QSignalSpy can record layoutChanged only when the types of its arguments are known to
        // the meta-object system.
        qRegisterMetaType<QList<QPersistentModelIndex>>();
        qRegisterMetaType<QAbstractItemModel::LayoutChangeHint>();
    }
    void init()
    {
        m_table.reset(new DlmsSpecialDaysTable(DlmsObject(ModelTest::object(11, "0.0.11.0.0.255"), nullptr)));
        m_model.reset(new SpecialDaysModel(m_table.get()));
    }
    void cleanup()
    {
        m_model.reset();
        m_table.reset();
    }

    // The reply carries indexes 5, 1, 3 and the rows come out as 1, 3, 5. A year of 0xFFFF is
    // shown as "*", and a month or day of 0xFF as "-".
    void rowsFollowTheTableSortedByIndex()
    {
        const HolidayEntries read{holiday(5, 0xFFFF, 5, 9), holiday(1, 2024, 2, 29, 4), holiday(3, 0xFFFF, 0xFF, 0xFF)};
        ModelTest::reply(m_table.get(), 2, DlmsSpecialDaysTable::encodeEntries(read));
        QCOMPARE(holidayCells(model()), (QStringList{"1|Day 5|29|2|2024", "3|Day 2|-|-|*", "5|Day 2|9|5|*"}));
        // The edit role gives the number itself, which is what an editor needs, and not its text.
        QCOMPARE(model().data(model().index(0, 2), Qt::EditRole), QVariant(29));
        QVERIFY(!model().data(model().index(0, 2), Qt::ToolTipRole).isValid());
        QVERIFY(!model().data(model().index(3, 0)).isValid());
    }

    // Tables may count their entries from 0 or from 1, and both are shown from 1. The shift
    // depends on the indexes and not on the row: entries 1, 3 and 5 keep those numbers in
    // rowsFollowTheTableSortedByIndex.
    void numbersShowFromOne_data()
    {
        QTest::addColumn<QVector<quint16>>("indexes");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("from 0") << QVector<quint16>{0, 1, 2} << QStringList{"1", "2", "3"};
        QTest::newRow("from 1") << QVector<quint16>{1, 2, 3} << QStringList{"1", "2", "3"};
    }
    void numbersShowFromOne()
    {
        QFETCH(QVector<quint16>, indexes);
        QFETCH(QStringList, shown);
        model().setEntries(holidaysWithIndexes(indexes));
        QStringList numbers;
        for (int r = 0; r < model().rowCount(); ++r)
            numbers << model().data(model().index(r, 0)).toString();
        QCOMPARE(numbers, shown);
    }

    // With 0, 1 and 3 taken, the new entry gets index 2 and is inserted at row 2, between its
    // neighbours, although the caller passed row -1. It is shown as 3 because this table counts
    // from 0.
    void insertTakesTheSmallestFreeIndex()
    {
        model().setEntries(holidaysWithIndexes({3, 0, 1}));
        QSignalSpy inserted(&model(), &QAbstractItemModel::rowsInserted);
        QVERIFY(model().insertRows(-1, 1));
        QCOMPARE(holidayIndexes(model()), (QVector<int>{0, 1, 2, 3}));
        // Argument 1 of rowsInserted is the first new row; a view would place the row wrongly if
        // it differed from the entry's real position.
        QCOMPARE(inserted.first().at(1).toInt(), 2);
        QCOMPARE(holidayCells(model()).at(2), QStringLiteral("3|Day 1|-|-|*"));

        // Indexes 0 to 254 make 255 entries, and that is the limit: a further row is refused
        // although the index type could hold 255.
        QVector<quint16> full;
        for (quint16 i = 0; i < 255; ++i)
            full << i;
        model().setEntries(holidaysWithIndexes(full));
        QVERIFY(!model().insertRows(-1, 1));
        QCOMPARE(model().rowCount(), 255);
    }

    // A new entry takes the first id in the order offered, not the smallest, so {4, 1} gives 4.
    // With nothing offered it takes 0. When the ids are not selectable the offer is ignored and
    // the entry gets id 2, shown as "Day 3".
    void newEntriesDayId_data()
    {
        QTest::addColumn<QVector<uchar>>("offered");
        QTest::addColumn<bool>("selectable");
        QTest::addColumn<QString>("shown");
        QTest::newRow("first offered") << QVector<uchar>{4, 1} << true << "Day 5";
        QTest::newRow("none offered") << QVector<uchar>() << true << "Day 1";
        QTest::newRow("not selectable") << QVector<uchar>{4, 1} << false << "Day 3";
    }
    void newEntriesDayId()
    {
        QFETCH(QVector<uchar>, offered);
        QFETCH(bool, selectable);
        QFETCH(QString, shown);
        model().setDayIds(offered);
        model().setDayIdSelectable(selectable);
        QVERIFY(model().insertRows(-1, 1));
        QCOMPARE(model().data(model().index(0, 1)).toString(), shown);
    }

    void dayIdChoices()
    {
        model().setEntries(holidaysWithIndexes({1}));
        model().setDayIds({1, 2, 3, 4});
        // This role hands out the texts to choose from, and just for the day id column; the day
        // column has none.
        QCOMPARE(model().data(model().index(0, 1), Qt::UserRole + 1).toStringList(),
                 (QStringList{"Day 2", "Day 3", "Day 4", "Day 5"}));
        QVERIFY(!model().data(model().index(0, 2), Qt::UserRole + 1).isValid());
    }

    // A range that runs past the end is refused as a whole: rows 2 and 3 are asked for and row 2
    // exists, yet it stays. After a removal the gap is closed, so of 0, 1, 2 without the middle
    // one the last becomes 1.
    void removeRenumbers()
    {
        model().setEntries(holidaysWithIndexes({0, 1, 2}));
        QVERIFY(!model().removeRows(2, 2));
        QVERIFY(!model().removeRows(-1, 1));
        QCOMPARE(model().rowCount(), 3);
        QVERIFY(model().removeRows(1, 1));
        QCOMPARE(holidayIndexes(model()), (QVector<int>{0, 1}));
        QCOMPARE(model().data(model().index(1, 0)).toString(), QStringLiteral("2"));
    }

    void cellEdits_data()
    {
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("taken");
        QTest::addColumn<QString>("shown"); // the row after the edit
        // The row: index 1, 31 January 2024, day id 0.
        QTest::newRow("February clears day 31") << 3 << QVariant(2) << true << "1|Day 1|-|2|2024";
        QTest::newRow("day 29 in 2024") << 2 << QVariant(30) << true << "1|Day 1|30|1|2024";
        QTest::newRow("year 0: every year") << 4 << QVariant(0) << true << "1|Day 1|31|1|*";
        QTest::newRow("a past year stays") << 4 << QVariant(1999) << true << "1|Day 1|31|1|1999";
        QTest::newRow("day name") << 1 << QVariant(QStringLiteral("Day 3")) << true << "1|Day 3|31|1|2024";
        // A text without a single digit is taken and gives id 255, unlike "Day 0" below, which is
        // refused.
        QTest::newRow("name without digits") << 1 << QVariant(QStringLiteral("Holiday")) << true
                                             << "1|Day 256|31|1|2024";
        QTest::newRow("Day 256: id 255") << 1 << QVariant(QStringLiteral("Day 256")) << true << "1|Day 256|31|1|2024";
        // The id is the number less one, so 257 would need id 256, one more than a byte holds;
        // "Day 256" above is the last that fits.
        QTest::newRow("Day 257: beyond a byte") << 1 << QVariant(QStringLiteral("Day 257")) << false
                                                << "1|Day 1|31|1|2024";
        QTest::newRow("Day 0: negative id") << 1 << QVariant(QStringLiteral("Day 0")) << false << "1|Day 1|31|1|2024";
        // Cut down to a byte, 256 would turn into 0 and be stored as something nobody entered, so
        // the value must be refused before it is narrowed.
        QTest::newRow("day 256") << 2 << QVariant(256) << false << "1|Day 1|31|1|2024";
        QTest::newRow("day -1") << 2 << QVariant(-1) << false << "1|Day 1|31|1|2024";
        QTest::newRow("month 300") << 3 << QVariant(300) << false << "1|Day 1|31|1|2024";
        // The same for the 16 bits of the year: 65536 would wrap to 0, which means "every year"
        // when entered.
        QTest::newRow("year 65536") << 4 << QVariant(65536) << false << "1|Day 1|31|1|2024";
        QTest::newRow("year -1") << 4 << QVariant(-1) << false << "1|Day 1|31|1|2024";
        QTest::newRow("the number column") << 0 << QVariant(7) << false << "1|Day 1|31|1|2024";
        QTest::newRow("past the columns") << 5 << QVariant(7) << false << "1|Day 1|31|1|2024";
    }
    // A taken edit emits dataChanged once and a refused one emits nothing and leaves the row as it
    // was. The spy is created after setEntries, so it counts just the edit.
    void cellEdits()
    {
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(bool, taken);
        QFETCH(QString, shown);
        model().setEntries({holiday(1, 2024, 1, 31, 0)});
        QSignalSpy changed(&model(), &QAbstractItemModel::dataChanged);
        QCOMPARE(model().setData(model().index(0, column), value), taken);
        QCOMPARE(holidayCells(model()), QStringList{shown});
        QCOMPARE(changed.size(), taken ? 1 : 0);
        // The same value under the display role is refused even where the edit role took it.
        QVERIFY(!model().setData(model().index(0, column), value, Qt::DisplayRole));
    }

    // Both edits report success, yet the day stays only where the year is known to have a 29
    // February. In 2024 it does; with the year left open it cannot be told, so the day becomes
    // "-".
    void february29NeedsALeapYear()
    {
        model().setEntries({holiday(1, 0xFFFF, 2, 1), holiday(2, 2024, 2, 1)});
        QVERIFY(model().setData(model().index(0, 2), 29));
        QVERIFY(model().setData(model().index(1, 2), 29));
        QCOMPARE(model().data(model().index(0, 2)).toString(), QStringLiteral("-"));
        QCOMPARE(model().data(model().index(1, 2)).toString(), QStringLiteral("29"));
    }

    // An entry with a broken date is set back and numbered by its row, but
    // never to an index another entry holds.
    void brokenDateIsRenumberedWithoutCollision()
    {
        // Months 13, 14 and 15 make all three dates broken. Mending row 2 replaces index 9 by 2
        // and resets day and year, leaving just the month entered.
        model().setEntries({holiday(0, 2026, 13, 1), holiday(1, 2026, 14, 1), holiday(9, 2026, 15, 1)});
        QVERIFY(model().setData(model().index(2, 3), 4));
        // Row 1 already has index 1. Its own index does not count as a collision, so it keeps it.
        QVERIFY(model().setData(model().index(1, 3), 4));
        QCOMPARE(holidayIndexes(model()), (QVector<int>{0, 1, 2}));
        QCOMPARE(holidayCells(model()).at(2), QStringLiteral("3|Day 2|-|4|*"));

        model().setEntries({holiday(0, 2026, 1, 1), holiday(2, 2026, 1, 2), holiday(7, 2026, 13, 1)});
        // Row 2 would become index 2, which the second entry holds: it keeps 7.
        QVERIFY(model().setData(model().index(2, 3), 4));
        QCOMPARE(holidayIndexes(model()), (QVector<int>{0, 2, 7}));
        // Keeping the old index does not stop the repair: the new month is stored all the same.
        QCOMPARE(model().entries().at(2).date.month, quint8(4));
    }

    void sortPutsIndexesInOrder()
    {
        model().setEntries({holiday(3, 2026, 1, 1), holiday(8, 2026, 13, 1)});
        // The broken entry in row 1 becomes index 1; it stays in its row.
        QVERIFY(model().setData(model().index(1, 3), 3));
        QCOMPARE(holidayIndexes(model()), (QVector<int>{3, 1}));
        // A persistent index stands for an entry, not a place. It points at the entry with index
        // 1, so it has to move from row 1 to row 0 when the rows change places.
        QPersistentModelIndex moved(model().index(1, 2));
        QSignalSpy layout(&model(), &QAbstractItemModel::layoutChanged);
        // Column and order have no effect here: the call asks for months descending and gets
        // indexes ascending.
        model().sort(3, Qt::DescendingOrder);
        QCOMPARE(holidayIndexes(model()), (QVector<int>{1, 3}));
        QCOMPARE(layout.size(), 1);
        QCOMPARE(moved.row(), 0);
    }

    void validation_data()
    {
        // Entries as "year.month.day", indexes from 0.
        QTest::addColumn<QStringList>("dates");
        QTest::addColumn<QString>("warning");
        // The year 65535 is 0xFFFF, "every year", and counts as filled in. A day of 255, the 0xFF
        // of "not specified", does not, as the case below the next one shows.
        QTest::newRow("complete") << QStringList{"65535.1.1", "2026.3.8"} << QString();
        // An empty table is valid, and its saved object is not empty, since it is more than a list
        // of rows.
        QTest::newRow("no rows") << QStringList() << QString();
        QTest::newRow("second without day") << QStringList{"65535.1.1", "2026.3.255"}
                                            << "Row 2: all fields must be completed!";
        // A value out of range gets another text than one not specified, and the row in the text
        // counts from 1.
        QTest::newRow("month 13") << QStringList{"2026.13.1"} << "Row 1: incorrect data entered!";
        QTest::newRow("day 40") << QStringList{"65535.1.1", "2026.1.40"} << "Row 2: incorrect data entered!";
    }
    void validation()
    {
        QFETCH(QStringList, dates);
        QFETCH(QString, warning);
        HolidayEntries entries;
        for (const QString& date : dates) {
            const QStringList f = date.split('.');
            // The size before the append serves as the index, so the entries are numbered 0, 1 and
            // so on.
            entries << holiday(quint16(entries.size()), quint16(f.at(0).toUInt()), quint8(f.at(1).toUInt()),
                               quint8(f.at(2).toUInt()));
        }
        model().setEntries(entries);
        // Has to exist before validate runs, because a modal box would otherwise wait for a user.
        ModalAnswerer boxes;
        QCOMPARE(model().validate(), warning.isEmpty());
        const QJsonObject saved = model().saveJson();
        QCOMPARE(saved.isEmpty(), !warning.isEmpty());
        if (warning.isEmpty()) {
            QCOMPARE(boxes.texts(), QStringList());
        } else {
            // The warning is there twice because saveJson validates again before it writes, after
            // validate has already shown its own box.
            QCOMPARE(boxes.texts(), (QStringList{warning, warning}));
            QCOMPARE(boxes.boxes().first().title, Utils::applicationTitle());
            QCOMPARE(boxes.boxes().first().icon, QMessageBox::Warning);
        }
    }

    void files_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("warning");
        QTest::newRow("valid") << "holiday-table.json" << QString();
        // A day left out of a file is no reason to refuse it. Such a table loads and is held back
        // later, when it is saved.
        QTest::newRow("missing day") << "holiday-table-missing-day.json" << QString();
        QTest::newRow("tariff schedule") << "tariff-schedule.json" << "Incorrect file type!";
        QTest::newRow("version 1.1") << "holiday-table-version-1.1.json" << "Incorrect version of the file!";
        QTest::newRow("empty array") << "holiday-table-empty.json" << "An array of data is expected!";
        QTest::newRow("no array") << "holiday-table-missing-array.json" << "An array of data is expected!";
        QTest::newRow("year 0") << "holiday-table-year-0.json" << "Incorrect data!";
        QTest::newRow("repeated index") << "holiday-table-repeated-index.json" << "Incorrect data!";
        QTest::newRow("day 256") << "holiday-table-day-256.json" << "Incorrect data!";
        QTest::newRow("id 300") << "holiday-table-id-300.json" << "Incorrect data!";
        QTest::newRow("index 65536") << "holiday-table-index-65536.json" << "Incorrect data!";
        QTest::newRow("year 65536") << "holiday-table-year-65536.json" << "Incorrect data!";
        QTest::newRow("month -1") << "holiday-table-month-negative.json" << "Incorrect data!";
    }
    void files()
    {
        QFETCH(QString, file);
        QFETCH(QString, warning);
        const QJsonObject object = holidayFixture(file);
        // A fixture that could not be read would be refused too, and a refusal case could then
        // pass for the wrong reason.
        QVERIFY(!object.isEmpty());
        // Gives the model a row to lose: a refused file must leave it, and an accepted one must
        // replace it.
        model().setEntries({holiday(7, 2026, 5, 1)});
        const QStringList before = holidayCells(model());
        ModalAnswerer boxes;
        QCOMPARE(model().loadJson(object), warning.isEmpty());
        if (!warning.isEmpty()) {
            QCOMPARE(boxes.texts(), QStringList{warning});
            QCOMPARE(holidayCells(model()), before);
        } else {
            QCOMPARE(boxes.texts(), QStringList());
            QVERIFY(holidayCells(model()) != before);
        }
    }

    // A number of another kind is no default: the file is refused by the key,
    // and the rows shown stay. An absent key keeps its default.
    void numbersOfAnotherKind_data()
    {
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("warning");
        // The part shared by the cases has no year, so a case can append one of the wrong kind;
        // "year absent" uses it as it is.
        const QString base = QStringLiteral(R"("index": 2, "id": 1, "day": 9, "month": 5)");
        QTest::newRow("year as text") << base + R"(, "year": "2026")" << "Entry 2: \"year\" is not a whole number.";
        QTest::newRow("year with a fraction") << base + R"(, "year": 2026.5)"
                                              << "Entry 2: \"year\" is not a whole number.";
        QTest::newRow("year null") << base + R"(, "year": null)" << "Entry 2: \"year\" is not a whole number.";
        QTest::newRow("day id as text") << R"("index": 2, "id": "1", "day": 9, "month": 5, "year": 2026)"
                                        << "Entry 2: \"id\" is not a whole number.";
        // JSON true must not be read as 1, nor the list [5] further down as 5.
        QTest::newRow("index as true") << R"("index": true, "id": 1, "day": 9, "month": 5)"
                                       << "Entry 2: \"index\" is not a whole number.";
        QTest::newRow("month as a list") << R"("index": 2, "id": 1, "day": 9, "month": [5])"
                                         << "Entry 2: \"month\" is not a whole number.";
        QTest::newRow("day of week as text") << base + R"(, "dayOfWeek": "3")"
                                             << "Entry 2: \"dayOfWeek\" is not a whole number.";
        QTest::newRow("year absent") << base << QString();
    }
    void numbersOfAnotherKind()
    {
        QFETCH(QString, second);
        QFETCH(QString, warning);
        // The first entry is valid in every case, so the "Entry 2" of the warnings shows that
        // entries are counted from 1 and that the fault is found in the second.
        const QString text = QStringLiteral(R"({"type": "Holiday table", "version": "1.0", "specialDaysTable": [)"
                                            R"({"index": 1, "id": 0, "day": 1, "month": 1, "year": 2026}, {%1}]})")
                                 .arg(second);
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(text.toUtf8(), &error).object();
        // A slip in the raw text above would give an empty object, which loadJson would refuse for
        // another reason.
        QCOMPARE(error.error, QJsonParseError::NoError);
        model().setEntries({holiday(7, 2026, 5, 1)});
        const QStringList before = holidayCells(model());
        ModalAnswerer boxes;
        QCOMPARE(model().loadJson(object), warning.isEmpty());
        if (warning.isEmpty()) {
            QCOMPARE(boxes.texts(), QStringList());
            // The absent year becomes "every year", shown as "*".
            QCOMPARE(holidayCells(model()), (QStringList{"1|Day 1|1|1|2026", "2|Day 2|9|5|*"}));
        } else {
            QCOMPARE(boxes.texts(), QStringList{warning});
            QCOMPARE(holidayCells(model()), before);
        }
    }

    // A day of the week the meter gave comes back through a file; one not
    // specified writes no key, as files have always been.
    void dayOfWeekComesBack()
    {
        HolidayEntries entries{holiday(1, 2026, 3, 8), holiday(2, 0xFFFF, 5, 9)};
        // 7 is Sunday in DLMS dates, which 8 March 2026 is.
        entries[0].date.dayOfWeek = 7;
        model().setEntries(entries);
        const QJsonArray saved = model().saveJson().value("specialDaysTable").toArray();
        QCOMPARE(saved.at(0).toObject().value("dayOfWeek"), QJsonValue(7));
        QVERIFY(!saved.at(1).toObject().contains("dayOfWeek"));
        // A model without a table proxy can still load rows from a file.
        SpecialDaysModel other(nullptr);
        QVERIFY(other.loadJson(model().saveJson()));
        QCOMPARE(other.entries().at(0).date.dayOfWeek, quint8(7));
        QCOMPARE(other.entries().at(1).date.dayOfWeek, quint8(0xFF));
    }

    void loadedFileSortedAndSavedBack()
    {
        QVERIFY(model().loadJson(holidayFixture("holiday-table.json")));
        // Loading sorts by index, as a reply from the proxy does.
        QCOMPARE(holidayIndexes(model()), (QVector<int>{1, 3, 5}));
        QCOMPARE(holidayCells(model()), (QStringList{"1|Day 2|1|1|*", "3|Day 5|8|3|2026", "5|Day 3|9|5|*"}));
        for (const auto& entry : model().entries())
            QCOMPARE(entry.date.dayOfWeek, quint8(0xFF));
        const QJsonObject saved = model().saveJson();
        // "Every year" is written as 65535 and not as the 0 used for entering it; the whole object
        // is compared, so a further key such as dayOfWeek would fail here.
        QCOMPARE(saved.value("specialDaysTable").toArray().at(0).toObject(),
                 (QJsonObject{{"index", 1}, {"id", 1}, {"day", 1}, {"month", 1}, {"year", 65535}}));
        SpecialDaysModel other(nullptr);
        // Goes through the JSON text instead of the object in memory, so that the values are also
        // proved to survive being written out and parsed.
        QVERIFY(other.loadJson(QJsonDocument::fromJson(QJsonDocument(saved).toJson()).object()));
        QCOMPARE(holidayCells(other), holidayCells(model()));

        // A file with a missing day loads, and is then not saved.
        QVERIFY(model().loadJson(holidayFixture("holiday-table-missing-day.json")));
        ModalAnswerer boxes;
        QVERIFY(model().saveJson().isEmpty());
        // saveJson validates once, so one box is expected here, against two in validation().
        QCOMPARE(boxes.texts().size(), 1);
        QVERIFY(boxes.texts().first().endsWith(QStringLiteral("all fields must be completed!")));
    }

    void withoutTheProxy()
    {
        model().setEntries(holidaysWithIndexes({1, 2}));
        QVERIFY(model().flags(model().index(0, 2)) & Qt::ItemIsEditable);
        // The number column is neither editable nor selectable, just enabled, since the model
        // gives out the indexes itself.
        QCOMPARE(model().flags(model().index(0, 0)), Qt::ItemIsEnabled);
        // The proxy is destroyed while the model lives on. The model must notice, since table()
        // would otherwise return a dangling pointer, and from here on it is read-only but keeps
        // its rows.
        m_table.reset();
        QVERIFY(!model().table());
        QVERIFY(!(model().flags(model().index(0, 2)) & Qt::ItemIsEditable));
        QVERIFY(!model().readTable());
        ModalAnswerer boxes;
        model().validateRows();
        QCOMPARE(boxes.texts(), QStringList());
        QCOMPARE(model().rowCount(), 2);
        // With no proxy, assignment changes nothing.
        DlmsSpecialDaysTable other(DlmsObject(ModelTest::object(11, "0.0.11.0.1.255"), nullptr));
        SpecialDaysModel bound(&other);
        // Assigning a bound model does not bind this one: once its own proxy is gone it stays
        // without a table.
        model() = bound;
        QVERIFY(!model().table());
    }

    void assignmentFollowsTheOtherProxy()
    {
        model().setDayIdSelectable(false);
        DlmsSpecialDaysTable other(DlmsObject(ModelTest::object(11, "0.0.11.0.1.255"), nullptr));
        SpecialDaysModel bound(&other);
        // Assignment takes over the proxy of the other model and also its day id setting: the row
        // added next gets id 0, not the 2 that setDayIdSelectable(false) would give.
        model() = bound;
        QCOMPARE(model().table(), &other);
        QVERIFY(model().insertRows(-1, 1));
        QCOMPARE(model().entries().first().dayId, quint8(0));
        // Replies of the proxy bound before no longer reach the rows.
        ModelTest::reply(m_table.get(), 2, DlmsSpecialDaysTable::encodeEntries(holidaysWithIndexes({4, 5})));
        QCOMPARE(model().rowCount(), 1);
        // The new proxy's reply replaces the row added by hand; the same entries from the old
        // proxy above left it alone.
        ModelTest::reply(&other, 2, DlmsSpecialDaysTable::encodeEntries(holidaysWithIndexes({4, 5})));
        QCOMPARE(holidayIndexes(model()), (QVector<int>{4, 5}));
    }

    // Section 5 is one past the last column and falls back to "Column 5". The English texts are
    // read before the translation is loaded, and the same model then answers in Russian, so the
    // headers are translated at the time of the call and not stored.
    void headers()
    {
        QStringList english;
        for (int s = 0; s < 6; ++s)
            english << model().headerData(s, Qt::Horizontal).toString();
        QCOMPARE(english, (QStringList{QString(QChar(0x2116)), "Day id", "Day", "Month", "Year", "Column 5"}));
        ModelTest::RussianTranslation russian;
        QVERIFY(russian.isLoaded());
        QStringList translated;
        for (int s = 0; s < 5; ++s)
            translated << model().headerData(s, Qt::Horizontal).toString();
        QCOMPARE(translated, (QStringList{QString(QChar(0x2116)), QString::fromUtf8("ID дня"), QString::fromUtf8("День"),
                                          QString::fromUtf8("Месяц"), QString::fromUtf8("Год")}));
        QVERIFY(!model().headerData(0, Qt::Vertical).isValid());
    }
};

KALVIO_TEST(HolidaysModelTest)
#include "tst_HolidaysModelTest.moc"
