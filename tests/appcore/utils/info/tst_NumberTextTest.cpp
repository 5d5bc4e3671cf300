#include "NumberText.h"
#include "TestMain.h"

#include <QtTest>

#include <cmath>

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
        QTest::newRow("rounded to ten decimals") << 0.12345678901 << "0.123456789";
        QTest::newRow("below the last decimal") << 1e-12 << "0";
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
};

KALVIO_TEST(NumberTextTest)
#include "tst_NumberTextTest.moc"
