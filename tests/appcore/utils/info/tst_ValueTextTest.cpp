#include "TestMain.h"
#include "ValueText.h"

#include <QtTest>

#include <ctime>

class ValueTextTest : public QObject
{
    Q_OBJECT
private slots:
    // A workbook gets a date cell only for the program's text of a moment the
    // local clock shows; anything else stays text.
    void dateTimeCell_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("moment");
        const QByteArray central = "CET-1CEST,M3.5.0,M10.5.0/3";
        QTest::newRow("moment") << QByteArray() << "05.03.2024 08:05:09"
                                << QDateTime(QDate(2024, 3, 5), QTime(8, 5, 9), Qt::LocalTime);
        QTest::newRow("hour given twice in autumn")
            << central << "27.10.2024 02:30:00" << QDateTime(QDate(2024, 10, 27), QTime(2, 30), Qt::LocalTime);
        QTest::newRow("hour skipped in spring") << central << "31.03.2024 02:30:00" << QDateTime();
        QTest::newRow("any minute") << QByteArray() << "05.03.2024 08:*:09" << QDateTime();
        QTest::newRow("any second, same length") << QByteArray() << "05.03.2024 8:05:*9" << QDateTime();
        QTest::newRow("no such day") << QByteArray() << "30.02.2024 08:05:09" << QDateTime();
        QTest::newRow("hour 24 on a real day") << QByteArray() << "05.03.2024 24:00:00" << QDateTime();
        QTest::newRow("second 60") << QByteArray() << "05.03.2024 08:05:60" << QDateTime();
        QTest::newRow("year 0") << QByteArray() << "05.03.0000 08:05:09" << QDateTime();
        QTest::newRow("other separators") << QByteArray() << "05-03-2024 08:05:09" << QDateTime();
        QTest::newRow("with hundredths") << QByteArray() << "05.03.2024 08:05:09:50" << QDateTime();
        QTest::newRow("empty") << QByteArray() << QString() << QDateTime();
    }
    void dateTimeCell()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QString, text);
        QFETCH(QDateTime, moment);
        const QByteArray before = qgetenv("TZ");
        const bool hadZone = qEnvironmentVariableIsSet("TZ");
        if (!zone.isEmpty()) {
            qputenv("TZ", zone);
            tzset();
        }
        const QVariant cell = Utils::dateTimeCell(text);
        if (!zone.isEmpty()) {
            if (hadZone)
                qputenv("TZ", before);
            else
                qunsetenv("TZ");
            tzset();
        }
        if (moment.isValid()) {
            QCOMPARE(cell.userType(), int(QMetaType::QDateTime));
            QCOMPARE(cell.toDateTime().date(), moment.date());
            QCOMPARE(cell.toDateTime().time(), moment.time());
        } else {
            QCOMPARE(cell.userType(), int(QMetaType::QString));
            QCOMPARE(cell.toString(), text);
        }
    }
};

KALVIO_TEST(ValueTextTest)
#include "tst_ValueTextTest.moc"
