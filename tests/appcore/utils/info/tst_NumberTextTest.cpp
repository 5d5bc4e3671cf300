/*
 * Checks the digits Utils::doubleToString gives for a double and the choice Utils::numberCell
 * makes between a numeric and a text workbook cell. Tests come in Qt Test pairs: a _data slot
 * fills a table, and the slot of the same name runs once for each row and fetches the columns by
 * name. The text overload and the whole-number overloads of numberCell have separate tables that
 * share the edges around 2^53, so a change to one path has to be weighed against both.
 */
#include "NumberText.h"
#include "TestMain.h"

#include <QtTest>

#include <cmath>
#include <limits>

class NumberTextTest : public QObject
{
    Q_OBJECT
private slots:
    void doubleToString_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zeros before the point stay") << 10.0 << "10";
        QTest::newRow("hundred") << 100.0 << "100";
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("negative") << -2.50 << "-2.5";
        QTest::newRow("fraction kept") << 10.5 << "10.5";
        // The eleventh decimal is rounded away, giving 0.1234567890, and the zero this leaves at
        // the end is dropped as well.
        QTest::newRow("rounded to ten decimals") << 0.12345678901 << "0.123456789";
        QTest::newRow("below the last decimal") << 1e-12 << "0";
        // Rounding to ten decimals leaves zero, and the sign has to go with the digits or the text
        // would be "-0".
        QTest::newRow("tiny negative is not minus zero") << -1e-12 << "0";
        QTest::newRow("minus zero") << -0.0 << "0";
        QTest::newRow("large") << 1e20 << "100000000000000000000";
        QTest::newRow("not a number") << std::nan("") << "nan";
    }
    void doubleToString()
    {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(Utils::doubleToString(value), text);
    }

    // A workbook gets the double only where the file keeps the very number
    // given; anywhere else the digits.
    void numberCell_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QVariant>("cell");
        QTest::newRow("scaled") << "1234.567" << QVariant(1234.567);
        QTest::newRow("negative") << "-2.5" << QVariant(-2.5);
        QTest::newRow("2^53") << "9007199254740992" << QVariant(9007199254740992.0);
        // 10^17 is above 2^53 but still exact in a double: it is 5^17 times 2^17, and 5^17 fits in
        // 53 bits.
        QTest::newRow("10^17, a double the file keeps") << "100000000000000000" << QVariant(1e17);
        QTest::newRow("an exponent") << "1.5e+20" << QVariant(1.5e20);
        // The nearest double is 2^53, so a numeric cell would end in 992 instead of 993.
        QTest::newRow("2^53 + 1") << "9007199254740993" << QVariant("9007199254740993");
        QTest::newRow("-(2^53 + 1)") << "-9007199254740993" << QVariant("-9007199254740993");
        QTest::newRow("decimals past what a double holds")
            << "1234567890123456.789" << QVariant("1234567890123456.789");
        QTest::newRow("17 digits, the last a decimal") << "123456789012345.67" << QVariant("123456789012345.67");
        // No double is -9007199254740.992, but these are the digits of the nearest one.
        QTest::newRow("16 digits, three of them decimals") << "-9007199254740.992" << QVariant(-9007199254740.992);
        // The shortest digits of that double, but another whole number than it.
        QTest::newRow("2^63 rounded to 16 digits") << "9223372036854776000" << QVariant("9223372036854776000");
        // Sixteen digits, 9.223372036854776e18, read back as this very double, so the number
        // survives the file.
        QTest::newRow("2^63") << "9223372036854775808" << QVariant(9223372036854775808.0);
        // A double, but of 17 digits: the file's 16 give its neighbour.
        QTest::newRow("2^54") << "18014398509481984" << QVariant("18014398509481984");
        QTest::newRow("beyond the ten decimals shown") << "0.000000000001" << QVariant("0.000000000001");
        QTest::newRow("no number") << "12 V" << QVariant("12 V");
        QTest::newRow("infinity") << "inf" << QVariant("inf");
        // Read as a value, not as a text: zeros and exponents as written.
        QTest::newRow("trailing zeros") << "12.50" << QVariant(12.5);
        QTest::newRow("a float's exponent") << "1e-07" << QVariant(1e-7);
        QTest::newRow("a large whole number with decimals") << "4294967.295" << QVariant(4294967.295);
        // The smallest step ten decimals can show is still a number; the row with 0.000000000001
        // is past that limit and stays text.
        QTest::newRow("ten decimals") << "0.0000000001" << QVariant(1e-10);
        QTest::newRow("a sign alone") << "-" << QVariant("-");
    }
    void numberCell()
    {
        QFETCH(QString, digits);
        QFETCH(QVariant, cell);
        const QVariant made = Utils::numberCell(digits);
        // The type is compared first because some Qt versions convert unlike variants when testing
        // equality, and a text could then match a number.
        QCOMPARE(made.userType(), cell.userType());
        QCOMPARE(made, cell);
    }

    void numberCellOfWholeNumbers_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("cell");
        const qulonglong two53 = qulonglong(1) << 53;
        QTest::newRow("2^53") << QVariant(two53) << QVariant(9007199254740992.0);
        // The cast to signed comes before the minus; negating the unsigned value would wrap to
        // 2^64 - 2^53.
        QTest::newRow("-2^53") << QVariant(-qlonglong(two53)) << QVariant(-9007199254740992.0);
        QTest::newRow("10^17") << QVariant(qulonglong(100000000000000000ULL)) << QVariant(1e17);
        QTest::newRow("2^53 + 1") << QVariant(two53 + 1) << QVariant("9007199254740993");
        QTest::newRow("-(2^53 + 1)") << QVariant(-qlonglong(two53) - 1) << QVariant("-9007199254740993");
        QTest::newRow("long64-unsigned maximum")
            << QVariant(std::numeric_limits<qulonglong>::max()) << QVariant("18446744073709551615");
        // The minimum is a power of two and therefore exact in a double, while the maximum, 2^63 -
        // 1, is not and stays text.
        QTest::newRow("long64 minimum, -2^63")
            << QVariant(std::numeric_limits<qlonglong>::min()) << QVariant(-9223372036854775808.0);
        QTest::newRow("long64 maximum") << QVariant(std::numeric_limits<qlonglong>::max())
                                        << QVariant("9223372036854775807");
    }
    void numberCellOfWholeNumbers()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, cell);
        // The variant hides the integer type, so the matching overload is picked by hand; sending
        // a negative value through the unsigned one would lose its sign.
        const QVariant made = value.userType() == QMetaType::LongLong ? Utils::numberCell(value.toLongLong())
                                                                      : Utils::numberCell(value.toULongLong());
        QCOMPARE(made.userType(), cell.userType());
        QCOMPARE(made, cell);
    }
};

KALVIO_TEST(NumberTextTest)
#include "tst_NumberTextTest.moc"
