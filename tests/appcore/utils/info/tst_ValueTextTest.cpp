#include "TestMain.h"
#include "ValueText.h"

#include <QtTest>

#include <ctime>

class ValueTextTest : public QObject
{
    Q_OBJECT
private slots:
    // A workbook gets a date cell only for the program's text of a moment the
    // local clock shows; anything else stays text. The same with a snapshot of
    // the zone, as a workbook takes it, as without.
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
        QTest::newRow("first second skipped") << central << "31.03.2024 02:00:00" << QDateTime();
        QTest::newRow("last second before the skip")
            << central << "31.03.2024 01:59:59" << QDateTime(QDate(2024, 3, 31), QTime(1, 59, 59), Qt::LocalTime);
        QTest::newRow("first second after the skip")
            << central << "31.03.2024 03:00:00" << QDateTime(QDate(2024, 3, 31), QTime(3, 0), Qt::LocalTime);
        QTest::newRow("the skipped hour a day before")
            << central << "30.03.2024 02:30:00" << QDateTime(QDate(2024, 3, 30), QTime(2, 30), Qt::LocalTime);
        QTest::newRow("summer, far from a change")
            << central << "15.07.2024 12:00:00" << QDateTime(QDate(2024, 7, 15), QTime(12, 0), Qt::LocalTime);
        QTest::newRow("before the sampled years")
            << central << "01.06.1950 12:00:00" << QDateTime(QDate(1950, 6, 1), QTime(12, 0), Qt::LocalTime);
        QTest::newRow("after the sampled years")
            << central << "15.07.2100 12:00:00" << QDateTime(QDate(2100, 7, 15), QTime(12, 0), Qt::LocalTime);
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
        QVariant snapshotCell;
        {
            Utils::LocalZoneSnapshot snapshot;
            snapshotCell = Utils::dateTimeCell(text);
        }
        // The moment the local clock shows, compared while the zone holds.
        const QDateTime local(moment.date(), moment.time(), Qt::LocalTime);
        const bool sameMoment = !moment.isValid()
                             || (cell.toDateTime() == local && snapshotCell.toDateTime() == local);
        if (!zone.isEmpty()) {
            if (hadZone)
                qputenv("TZ", before);
            else
                qunsetenv("TZ");
            tzset();
        }
        QVERIFY(sameMoment);
        for (const QVariant& each : {cell, snapshotCell}) {
            if (moment.isValid()) {
                QCOMPARE(each.userType(), int(QMetaType::QDateTime));
                QCOMPARE(each.toDateTime().date(), moment.date());
                QCOMPARE(each.toDateTime().time(), moment.time());
            } else {
                QCOMPARE(each.userType(), int(QMetaType::QString));
                QCOMPARE(each.toString(), text);
            }
        }
    }
};

KALVIO_TEST(ValueTextTest)
#include "tst_ValueTextTest.moc"
