/*
 * Checks the text shown for a signal code, from the lowest code to values past the end of the
 * scale.
 */
#include "SignalQuality.h"
#include "TestMain.h"

#include <QtTest>

// The +CSQ scale: the ends are open ranges and 99 names no level, so no
// value ever reads "0 dBm".
class SignalQualityTest : public QObject
{
    Q_OBJECT

private slots:
    void text_data()
    {
        QTest::addColumn<int>("csq");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0 << QStringLiteral("(-113 dBm or less)");
        QTest::newRow("1") << 1 << QStringLiteral("(-111 dBm)");
        QTest::newRow("2") << 2 << QStringLiteral("(-109 dBm)");
        // Between the ends each code adds 2 dBm to -113: 17 gives -113 + 2 * 17 = -79.
        QTest::newRow("17") << 17 << QStringLiteral("(-79 dBm)");
        QTest::newRow("30") << 30 << QStringLiteral("(-53 dBm)");
        QTest::newRow("31") << 31 << QStringLiteral("(-51 dBm or more)");
        // 32 is the first value past the scale and 255 the largest a quint8 holds; both have to
        // read like 99.
        QTest::newRow("32") << 32 << QStringLiteral("(not known)");
        QTest::newRow("99") << 99 << QStringLiteral("(not known)");
        QTest::newRow("255") << 255 << QStringLiteral("(not known)");
    }
    void text()
    {
        QFETCH(int, csq);
        QFETCH(QString, text);
        QCOMPARE(SignalQuality::text(quint8(csq)), text);
        QVERIFY(!SignalQuality::text(quint8(csq)).contains(QStringLiteral("(0 dBm)")));
    }
};

KALVIO_TEST(SignalQualityTest)
#include "tst_SignalQualityTest.moc"
