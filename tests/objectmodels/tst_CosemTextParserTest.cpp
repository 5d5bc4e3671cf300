/*
 * Drives the CosemText functions that read typed texts and table cells into DLMS times, date-times
 * and single day, month and year fields. Each test is a pair: the _data slot fills a table of
 * inputs and expected results, and Qt Test runs the matching slot once per row. The output
 * variable is given a marker value first, because the return value alone would not show that a
 * refused input left it untouched.
 */
#include "CosemTextParser.h"
#include "TestMain.h"

#include <QtTest>

namespace {

// The pattern only splits the text. \S also matches colons, letters and non-ASCII digits and the
// end is not anchored, so "12:30:45:99" matches with "45:99" as its third group, and "12:30:00 x"
// matches up to the blank. Refusing those is left to the parser.
const QRegularExpression parserTimePattern(QStringLiteral("(^\\S{1,3})[:](\\S{1,3})[:](\\S+)"));
// The year group takes up to five characters, so 65535 and 65536 both get through the pattern and
// have to be refused by value.
const QRegularExpression parserDateTimePattern(
    QStringLiteral("(^\\S{1,3})[.](\\S{1,3})[.](\\S{1,5})[[:blank:]](\\S{1,3})[:](\\S{1,3})[:](\\S+)"));

QString parserTimeText(const DLMS::Time& t)
{
    // With hundredths, so that the marker 01:02:03:04 can be told from an accepted time, whose
    // hundredths become 00.
    return t.toString(true);
}

} // namespace

// The strict reading of typed and stored date and time texts that every
// calendar table shares.
class CosemTextParserTest : public QObject
{
    Q_OBJECT

private slots:
    void times_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("time"); // with hundredths

        QTest::newRow("plain") << "12:30:00" << true << "12:30:00:00";
        QTest::newRow("wildcards") << "*:30:*" << true << "*:30:*:00";
        QTest::newRow("single digits") << "7:5:9" << true << "07:05:09:00";
        QTest::newRow("last second of the day") << "23:59:59" << true << "23:59:59:00";
        // The number counts, not its length: the long run of zeros still reads 59, while
        // 1000000000 is out of range.
        QTest::newRow("leading zeros") << "12:00:0000000000059" << true << "12:00:59:00";
        QTest::newRow("ten digits") << "00:00:1000000000" << false << "";
        QTest::newRow("hour 24") << "24:00:00" << false << "";
        QTest::newRow("minute 60") << "12:60:00" << false << "";
        QTest::newRow("two groups") << "12:30" << false << "";
        QTest::newRow("four groups") << "12:30:45:99" << false << "";
        QTest::newRow("a word") << "noon" << false << "";
        // The range must be checked before narrowing to 8 bits: 256 would become 0 and 300 would
        // become 300 - 256 = 44, both of them valid.
        QTest::newRow("hour 256 is not 0") << "256:00:00" << false << "";
        QTest::newRow("second 300 is not 44") << "00:00:300" << false << "";
        // QString's own number conversions accept a leading sign, so digits have to be checked
        // separately.
        QTest::newRow("sign") << "+1:00:00" << false << "";
        QTest::newRow("negative") << "-1:00:00" << false << "";
        QTest::newRow("trailing text") << "12:30:00 x" << false << "";
        QTest::newRow("leading blank") << " 12:30:00" << false << "";
        QTest::newRow("double star") << "**:00:00" << false << "";
        QTest::newRow("non-ASCII digits") << QString::fromUtf8("١٢:00:00") << false << "";
        QTest::newRow("empty") << "" << false << "";
    }
    void times()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QString, time);
        // Four different non-zero fields, so that a parser writing even one of them before
        // refusing the text is caught below.
        DLMS::Time parsed(1, 2, 3, 4);
        QCOMPARE(CosemText::parseTime(text, parserTimePattern, parsed), accepted);
        QCOMPARE(parserTimeText(parsed), accepted ? time : QStringLiteral("01:02:03:04"));
    }

    void dateTimes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("dateTime");

        QTest::newRow("every year, 1 January") << "01.01.* 00:00:00" << true << "01.01.* 00:00:00";
        QTest::newRow("given year") << "01.04.2021 00:00:00" << true << "01.04.2021 00:00:00";
        QTest::newRow("all wildcards") << "*.*.* *:*:*" << true << "*.*.* *:*:*";
        QTest::newRow("29 February of a leap year") << "29.02.2024 12:00:00" << true << "29.02.2024 12:00:00";
        // A wildcard year does not count as a leap year, so the 29th needs a year that has one, as
        // in the row above.
        QTest::newRow("29 February of any year") << "29.02.* 12:00:00" << false << "";
        // The length of the month is checked even when the year is a wildcard.
        QTest::newRow("31 February") << "31.02.* 00:00:00" << false << "";
        QTest::newRow("month 13") << "01.13.* 00:00:00" << false << "";
        QTest::newRow("day 256 is not 0") << "256.01.* 00:00:00" << false << "";
        // 65535 is 0xFFFF, the stored code of a year not specified. Only "*" may produce it here,
        // not the typed number.
        QTest::newRow("year 65535 is not a wildcard") << "01.01.65535 00:00:00" << false << "";
        QTest::newRow("year 65536") << "01.01.65536 00:00:00" << false << "";
        QTest::newRow("time of two groups") << "01.01.* 00:00" << false << "";
        QTest::newRow("text after the seconds") << "01.01.* 00:00:00 extra" << false << "";
        QTest::newRow("no time") << "01.01.*" << false << "";
        QTest::newRow("a word") << "spring" << false << "";
    }
    void dateTimes()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QString, dateTime);
        DLMS::DateTime parsed;
        // A marker: an accepted text must replace it with 0xFF, a refused one must leave it.
        parsed.clockStatus = 7;
        QCOMPARE(CosemText::parseDateTime(text, parserDateTimePattern, parsed), accepted);
        if (!accepted) {
            QCOMPARE(parsed.clockStatus, quint8(7));
            return;
        }
        QCOMPARE(parsed.toString(false), dateTime);
        // toString(false) leaves the hundredths out, so they are checked on their own.
        QCOMPARE(parsed.time.hundredths, quint8(0));
        // Not specified even for a full date such as 01.04.2021: the parser does not work out the
        // day of the week.
        QCOMPARE(parsed.date.dayOfWeek, quint8(0xFF));
        QCOMPARE(parsed.deviation, DLMS::DateTime::DeviationNotSpecified);
        QCOMPARE(parsed.clockStatus, quint8(0xFF));
    }

    // Day, month and year cells: 0 or less means not specified; anything
    // beyond the field is refused rather than cut to the field's width.
    void numericCells_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("day");   // -1: refused
        QTest::addColumn<int>("month"); // -1: refused
        QTest::addColumn<int>("year");  // -1: refused

        QTest::newRow("0") << QVariant(0) << 0xFF << 0xFF << 0xFFFF;
        QTest::newRow("-1") << QVariant(-1) << 0xFF << 0xFF << 0xFFFF;
        QTest::newRow("12") << QVariant(12) << 12 << 12 << 12;
        // One number, three limits: 31 is a day, is past the last month, and is taken as the year
        // 31 without adding a century.
        QTest::newRow("31") << QVariant(31) << 31 << -1 << 31;
        QTest::newRow("256") << QVariant(256) << -1 << -1 << 256;
        QTest::newRow("2024 as text") << QVariant(QStringLiteral("2024")) << -1 << -1 << 2024;
        QTest::newRow("65535") << QVariant(65535) << -1 << -1 << -1;
        QTest::newRow("65536") << QVariant(65536) << -1 << -1 << -1;
        // Cut to 32 bits this would be 1, which is valid in all three fields.
        QTest::newRow("2^32 + 1") << QVariant(qlonglong(4294967297LL)) << -1 << -1 << -1;
        // Rounding or cutting would give 3 or 2, so a fraction has to be noticed before the
        // conversion to an integer.
        QTest::newRow("fraction") << QVariant(2.5) << -1 << -1 << -1;
        QTest::newRow("word") << QVariant(QStringLiteral("May")) << -1 << -1 << -1;
        // QVariant().toInt() gives 0, which would pass for "not specified"; a missing value is
        // refused instead.
        QTest::newRow("no value") << QVariant() << -1 << -1 << -1;
    }
    void numericCells()
    {
        QFETCH(QVariant, value);
        QFETCH(int, day);
        QFETCH(int, month);
        QFETCH(int, year);
        // No accepted row expects 1, so a parser that returns true without writing its result
        // fails too.
        quint8 d = 1;
        quint8 m = 1;
        quint16 y = 1;
        QCOMPARE(CosemText::parseDay(value, d), day >= 0);
        QCOMPARE(int(d), day >= 0 ? day : 1);
        QCOMPARE(CosemText::parseMonth(value, m), month >= 0);
        QCOMPARE(int(m), month >= 0 ? month : 1);
        QCOMPARE(CosemText::parseYear(value, y), year >= 0);
        QCOMPARE(int(y), year >= 0 ? year : 1);
    }
};

KALVIO_TEST(CosemTextParserTest)
#include "tst_CosemTextParserTest.moc"
