/*
 * Checks DateTimeModel, an editable table with one date-time per row and the columns day, month,
 * year and time. Unspecified fields are stored as 0xFF or 0xFFFF, shown as "*" and handed to
 * editors as 0. Rows are built with dateTimeRow, given to the model through setDateTimes() and
 * read back either as cell texts or through dateTimes(), which also reveals the fields that have
 * no column. Signals are counted throughout, because a refused or pointless edit must not announce
 * a change.
 */
#include "DateTimeModel.h"
#include "ModelTestSupport.h"
#include "TestMain.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// A zero day, month or year is not specified.
DLMS::DateTime dateTimeRow(int day, int month, int year, const DLMS::Time& time)
{
    // dateTimeRow(0, 3, 2024, ...) gives day 0xFF, month 3, year 2024. The day of the week is not
    // set here; tests that look at it assign it themselves.
    return DLMS::DateTime(DLMS::Date(year ? quint16(year) : quint16(0xFFFF), month ? quint8(month) : quint8(0xFF),
                                     day ? quint8(day) : quint8(0xFF)),
                          time);
}

QStringList dateTimeTexts(const DateTimeModel& model, int row)
{
    // The columns are counted by the model, so an added or lost column makes the comparison with
    // the expected list fail.
    QStringList texts;
    for (int column = 0; column < model.columnCount(); ++column)
        texts << model.data(model.index(row, column)).toString();
    return texts;
}

} // namespace

// The list of date-times with wildcards of the schedule and push editors.
class DateTimeModelTest : public QObject
{
    Q_OBJECT

private slots:
    void shownWithWildcards()
    {
        DateTimeModel model;
        DLMS::DateTime value = dateTimeRow(0, 3, 2024, DLMS::Time(12, 30, 0, 0));
        // Has no column of its own and must not leak into the four texts.
        value.date.dayOfWeek = 5;
        QVERIFY(model.setDateTimes({value}));
        QCOMPARE(dateTimeTexts(model, 0), QStringList({"*", "3", "2024", "12:30:00"}));
        // An editor gets the number 0 where the cell shows "*". Writing 0 back means "not
        // specified" again, so the value survives the round trip.
        QCOMPARE(model.data(model.index(0, 0), Qt::EditRole), QVariant(0));
        QCOMPARE(model.data(model.index(0, 2), Qt::EditRole), QVariant(2024));
        QCOMPARE(model.data(model.index(0, 3), Qt::EditRole), QVariant("12:30:00"));
        QVERIFY(!model.data(model.index(0, 0), Qt::ToolTipRole).isValid());
        QVERIFY(!model.data(model.index(1, 0)).isValid());
        QCOMPARE(model.flags(model.index(0, 3)), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
        QCOMPARE(model.flags(QModelIndex()), Qt::NoItemFlags);
    }

    // Each row: the cell edited from the row 0xFF.3.2024 12:30:00.
    void edits_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("shown"); // the cell's text afterwards
        // The row's day of the week afterwards: 3 as it came (also where a
        // pattern stays one), or the edited calendar date's own.
        QTest::addColumn<int>("dayOfWeek");

        // 31 March 2024 is a Sunday. With the day given the date is complete, so the day of the
        // week is worked out as 7, counted from Monday = 1.
        QTest::newRow("day 31 of March") << 3 << 2024 << 0 << QVariant(31) << true << "31" << 7;
        QTest::newRow("day 32") << 3 << 2024 << 0 << QVariant(32) << false << "*" << 3;
        QTest::newRow("day 0 is not specified") << 3 << 2024 << 0 << QVariant(0) << false << "*" << 3; // already so
        // A new day is checked against the month and year already in the row: 2023 has no 29
        // February, 2024 does, and there it is a Thursday, 4.
        QTest::newRow("day 29 of February 2023") << 2 << 2023 << 0 << QVariant(29) << false << "*" << 3;
        QTest::newRow("day 29 of February 2024") << 2 << 2024 << 0 << QVariant(29) << true << "29" << 4;
        // 257 - 256 = 1 would be a valid day, just as 268 - 256 = 12 would be a valid month, so
        // the range is checked before the value is cut to 8 bits.
        QTest::newRow("day 257 is not day 1") << 3 << 2024 << 0 << QVariant(257) << false << "*" << 3;
        QTest::newRow("month 13") << 3 << 2024 << 1 << QVariant(13) << false << "3" << 3;
        // Accepted, unlike day 0 above, because this field held 3 and really changes. The day is
        // still a wildcard, so the day of the week is left alone.
        QTest::newRow("month 0") << 3 << 2024 << 1 << QVariant(0) << true << "*" << 3;
        QTest::newRow("month 268 is not 12") << 3 << 2024 << 1 << QVariant(268) << false << "3" << 3;
        // Any year of 0 or less means not specified.
        QTest::newRow("year -1") << 3 << 2024 << 2 << QVariant(-1) << true << "*" << 3;
        QTest::newRow("year 65536 is not 0") << 3 << 2024 << 2 << QVariant(65536) << false << "2024" << 3;
        // 65535 is the stored code for "not specified", but as a typed number it is refused.
        QTest::newRow("year 65535 is no wildcard") << 3 << 2024 << 2 << QVariant(65535) << false << "2024" << 3;
        QTest::newRow("year as a word") << 3 << 2024 << 2 << QVariant("next") << false << "2024" << 3;
        QTest::newRow("time *:15:00") << 3 << 2024 << 3 << QVariant("*:15:00") << true << "*:15:00" << 3;
        QTest::newRow("time *:30:*") << 3 << 2024 << 3 << QVariant("*:30:*") << true << "*:30:*" << 3;
        QTest::newRow("time 24:00:00") << 3 << 2024 << 3 << QVariant("24:00:00") << false << "12:30:00" << 3;
        // A fourth group is refused rather than read as hundredths.
        QTest::newRow("time 12:30:45:99") << 3 << 2024 << 3 << QVariant("12:30:45:99") << false << "12:30:00" << 3;
        QTest::newRow("time noon") << 3 << 2024 << 3 << QVariant("noon") << false << "12:30:00" << 3;
        QTest::newRow("time 12:31") << 3 << 2024 << 3 << QVariant("12:31") << false << "12:30:00" << 3;
        QTest::newRow("time 256:00:00 is not 00")
            << 3 << 2024 << 3 << QVariant("256:00:00") << false << "12:30:00" << 3;
        QTest::newRow("empty time") << 3 << 2024 << 3 << QVariant("") << true << "*:*:*" << 3;
    }
    void edits()
    {
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        QFETCH(QString, shown);
        QFETCH(int, dayOfWeek);

        DateTimeModel model;
        DLMS::DateTime before = dateTimeRow(0, month, year, DLMS::Time(12, 30, 0, 0));
        // Wrong on purpose for both completed dates, which fall on 7 and 4, so it shows whether
        // the day of the week was worked out again.
        before.date.dayOfWeek = 3;
        // Neither the deviation nor the clock status has a column. Given values here, they show
        // whether an edit rebuilds the whole date-time and loses them.
        before.deviation = -180;
        before.clockStatus = 0x80;
        model.setDateTimes({before});
        // Created after setDateTimes(), so only the edit is counted.
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        QCOMPARE(model.setData(model.index(0, column), value), accepted);
        QCOMPARE(model.data(model.index(0, column)).toString(), shown);
        QCOMPARE(changed.size(), accepted ? 1 : 0);
        const DLMS::DateTime after = model.dateTimes().at(0);
        // Only the edited field changes, and the day of the week with the
        // date; what is not shown stays as it came.
        QCOMPARE(after.date.dayOfWeek, quint8(dayOfWeek));
        QCOMPARE(after.deviation, qint16(-180));
        QCOMPARE(after.clockStatus, quint8(0x80));
        // An edit of the date must keep the time to the hundredth. An accepted time edit sets the
        // hundredths to 0, as the text has none.
        if (column != 3)
            QCOMPARE(after.time.toString(true), before.time.toString(true));
        else if (accepted)
            QCOMPARE(after.time.hundredths, quint8(0));
        if (column != 2)
            QCOMPARE(after.date.year, before.date.year);
        if (accepted) {
            // One cell is announced even when the day of the week changes with it, since no column
            // shows that.
            QCOMPARE(changed.at(0).at(0).toModelIndex(), model.index(0, column));
            QCOMPARE(changed.at(0).at(2).value<QVector<int>>(), QVector<int>{Qt::EditRole});
        }
    }

    void sameValueOrOtherRoleChangesNothing()
    {
        DateTimeModel model;
        model.setDateTimes({dateTimeRow(5, 3, 2024, DLMS::Time(12, 30, 0, 0))});
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        // setData() returns false for a value the cell already has, so false does not always mean
        // that the input was invalid.
        QVERIFY(!model.setData(model.index(0, 0), 5));
        QVERIFY(!model.setData(model.index(0, 3), "12:30:00"));
        QVERIFY(!model.setData(model.index(0, 0), 6, Qt::DisplayRole));
        // Row 1 is one past the end of this list of one.
        QVERIFY(!model.setData(model.index(1, 0), 6));
        QVERIFY(!model.setData(QModelIndex(), 6));
        QCOMPARE(changed.size(), 0);
    }

    void rowsInsertedBeforeAndRemovedWithinTheList()
    {
        DateTimeModel model;
        const DLMS::DateTime old = dateTimeRow(1, 2, 2025, DLMS::Time(1, 2, 3, 0));
        model.setDateTimes({old});
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        // The new rows go in front of row 0, which pushes the existing one down to row 2
        // unchanged.
        QVERIFY(model.insertRows(0, 2));
        QCOMPARE(model.rowCount(), 3);
        QCOMPARE(dateTimeTexts(model, 0), QStringList({"*", "*", "*", "*:*:*"}));
        QCOMPARE(dateTimeTexts(model, 1), QStringList({"*", "*", "*", "*:*:*"}));
        QCOMPARE(dateTimeTexts(model, 2), QStringList({"1", "2", "2025", "01:02:03"}));
        QCOMPARE(model.dateTimes().at(0).deviation, DLMS::DateTime::DeviationNotSpecified);
        QCOMPARE(inserted.size(), 1);
        // The arguments of rowsInserted are parent, first and last, so two rows at 0 are reported
        // as 0 to 1.
        QCOMPARE(inserted.at(0).at(1).toInt(), 0);
        QCOMPARE(inserted.at(0).at(2).toInt(), 1);

        // Inserting at a row equal to rowCount() is allowed and appends; removing there, as tried
        // below, is not.
        QVERIFY(model.insertRows(3, 1)); // at the end
        QCOMPARE(model.rowCount(), 4);

        // Outside the list: refused, nothing changes.
        QVERIFY(!model.insertRows(5, 1));
        QVERIFY(!model.insertRows(-1, 1));
        QVERIFY(!model.insertRows(0, 0));
        QVERIFY(!model.removeRows(4, 1));
        QVERIFY(!model.removeRows(-1, 1));
        QVERIFY(!model.removeRows(0, 0));
        QCOMPARE(model.rowCount(), 4);

        // Up to the end of the list.
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        // Ten rows are asked for but only rows 2 and 3 follow, so the count is cut to the end of
        // the list.
        QVERIFY(model.removeRows(2, 10));
        QCOMPARE(model.rowCount(), 2);
        // The signal must name the rows really removed, 2 to 3, not 2 to 11 as asked, or attached
        // views would lose step with the list.
        QCOMPARE(removed.at(0).at(1).toInt(), 2);
        QCOMPARE(removed.at(0).at(2).toInt(), 3);
    }

    void headers()
    {
        DateTimeModel model;
        QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Day"));
        QCOMPARE(model.headerData(3, Qt::Horizontal).toString(), QStringLiteral("Time"));
        QCOMPARE(model.headerData(5, Qt::Horizontal).toString(), QStringLiteral("Column 5"));
        // Rows are numbered from 1, while the fallback column title above uses the section number
        // as it is.
        QCOMPARE(model.headerData(0, Qt::Vertical), QVariant(1));
        QVERIFY(!model.headerData(0, Qt::Horizontal, Qt::EditRole).isValid());

        // The model already exists and has given its English titles. The same object must now
        // answer in Russian, so the titles have to be translated on each call and not stored.
        ModelTest::RussianTranslation ru;
        QVERIFY(ru.isLoaded());
        const QStringList russian{QStringLiteral("День"), QStringLiteral("Месяц"), QStringLiteral("Год"),
                                  QStringLiteral("Время")};
        for (int section = 0; section < 4; ++section)
            QCOMPARE(model.headerData(section, Qt::Horizontal).toString(), russian.at(section));
    }
};

KALVIO_TEST(DateTimeModelTest)
#include "tst_DateTimeModelTest.moc"
