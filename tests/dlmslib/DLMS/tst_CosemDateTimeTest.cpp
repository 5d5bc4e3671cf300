/*
 * Checks the COSEM date and time types: which field values are valid, how they print, how they
 * convert to and from Qt types, and their byte layout. Date and Time hold a number per field,
 * where 0xFF (0xFFFF for the year) means not specified; DateTime joins them with a deviation and a
 * clock status. Being valid and naming one moment are different things: a date without a year may
 * be valid and printable, yet gives no QDate. followEdit settles the day of the week after an
 * edit, by comparing the new date with the one read.
 */
#include "ByteStream.h"
#include "CosemDateTime.h"
#include "DlmsError.h"
#include "TestMain.h"

#include <QtTest>

using DLMS::Date;
using DLMS::DateTime;
using DLMS::Time;

class CosemDateTimeTest : public QObject
{
    Q_OBJECT
private slots:
    // What an edit makes of the day of the week: one calendar date takes its
    // own; a pattern edited into another keeps the meter's rule ("the last
    // Sunday"); a calendar date made a pattern has none; none stays none; a
    // broken date's (month 13, 30 February) is no rule and goes.
    void followEdit_data()
    {
        // Hex text: 07EA0C1003 is year 0x07EA (2026), month 12, day 16, weekday 3. Weekdays run
        // from 1, Monday, to 7, Sunday; day FE is the last of the month and FD the second last.
        QTest::addColumn<QByteArray>("before"); // year, month, day, weekday
        QTest::addColumn<QByteArray>("after");  // year, month, day
        QTest::addColumn<int>("dayOfWeek");
        // 16 December 2026 is a Wednesday, 17 a Thursday; 1 April 2027 a Thursday.
        QTest::newRow("calendar date: its own") << QByteArray("07EA0C1003") << QByteArray("07EA0C11") << 4;
        // The 16th is a Wednesday, 3, but 5 was read and 5 stays: without a change to the date,
        // the meter's value is not corrected.
        QTest::newRow("not changed: as read") << QByteArray("07EA0C1005") << QByteArray("07EA0C10") << 5;
        QTest::newRow("pattern not changed: as read") << QByteArray("FFFF0AFE07") << QByteArray("FFFF0AFE") << 7;
        QTest::newRow("last Sunday, another month") << QByteArray("FFFF0AFE07") << QByteArray("FFFF03FE") << 7;
        QTest::newRow("second last day, another month") << QByteArray("FFFF0AFD07") << QByteArray("FFFF03FD") << 7;
        QTest::newRow("Sunday from the 25th to the 26th") << QByteArray("FFFF031907") << QByteArray("FFFF031A") << 7;
        // The year is now given, but day FE still names no fixed date, so this remains a pattern
        // and keeps its Sunday.
        QTest::newRow("last Sunday given a year") << QByteArray("FFFF03FE07") << QByteArray("07EB03FE") << 7;
        QTest::newRow("every month's Sunday from the 1st") << QByteArray("FFFFFF0107") << QByteArray("FFFFFF02") << 7;
        // 1 April 2027 is one calendar date, so its own weekday, 4, replaces the Sunday of the
        // pattern.
        QTest::newRow("pattern given a year: its own") << QByteArray("FFFF040107") << QByteArray("07EB0401") << 4;
        // The 3 only described 16 December 2026. Carried over, it would turn "each 16 December"
        // into "a 16 December that is a Wednesday".
        QTest::newRow("calendar date made any year") << QByteArray("07EA0C1003") << QByteArray("FFFF0C10") << 0xFF;
        QTest::newRow("calendar date made the last day") << QByteArray("07EA0C1003") << QByteArray("07EA0CFE") << 0xFF;
        // The new date is a full one, a Wednesday, yet none is filled in: a weekday that was not
        // specified is left so.
        QTest::newRow("none stays none") << QByteArray("FFFF0AFEFF") << QByteArray("07EA0C10") << 0xFF;
        // A broken date names no day: its weekday is no rule to keep.
        QTest::newRow("month 13 made 1 May") << QByteArray("FFFF0D0105") << QByteArray("FFFF0501") << 0xFF;
        QTest::newRow("30 February made the 1st") << QByteArray("FFFF021E05") << QByteArray("FFFF0201") << 0xFF;
        QTest::newRow("31 April 2026 made the last day") << QByteArray("07EA041F05") << QByteArray("07EA04FE") << 0xFF;
        QTest::newRow("day 0 made the 1st") << QByteArray("FFFF050005") << QByteArray("FFFF0501") << 0xFF;
        // 0 and 8 lie outside 1 to 7, so they are no rule to carry over, even though the rest of
        // the pattern is sound.
        QTest::newRow("weekday 0 in a pattern") << QByteArray("FFFF0AFE00") << QByteArray("FFFF03FE") << 0xFF;
        QTest::newRow("weekday 8 in a pattern") << QByteArray("FFFF0AFE08") << QByteArray("FFFF03FE") << 0xFF;
        QTest::newRow("broken, not changed: as read") << QByteArray("FFFF0D0105") << QByteArray("FFFF0D01") << 5;
    }
    void followEdit()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(int, dayOfWeek);
        const auto dateOf = [](const QByteArray& hex) {
            const QByteArray b = QByteArray::fromHex(hex);
            // The bytes are cast to quint8 because plain char may be signed: EA would become
            // negative, and the OR would then set the high bits of the year.
            DLMS::Date date(quint16((quint8(b[0]) << 8) | quint8(b[1])), quint8(b[2]), quint8(b[3]));
            // The edited dates have four bytes; for them the weekday stays as the constructor set
            // it until the test overwrites it.
            if (b.size() > 4)
                date.dayOfWeek = quint8(b[4]);
            return date;
        };
        const DLMS::Date read = dateOf(before);
        DLMS::Date edited = dateOf(after);
        // 0x55 is expected by no row, so a path in followEdit that leaves the field alone is found
        // out.
        edited.dayOfWeek = 0x55; // whatever the field held
        edited.followEdit(read);
        QCOMPARE(int(edited.dayOfWeek), dayOfWeek);
    }

    void dateValidity_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<bool>("valid");
        QTest::newRow("29 Feb leap year") << 2024 << 2 << 29 << true;
        QTest::newRow("29 Feb common year") << 2023 << 2 << 29 << false;
        // With no year given, February counts 28 days, so the 29th is refused although it exists
        // in leap years.
        QTest::newRow("29 Feb no year") << 0xFFFF << 2 << 29 << false;
        QTest::newRow("28 Feb no year") << 0xFFFF << 2 << 28 << true;
        QTest::newRow("31 Apr no year") << 0xFFFF << 4 << 31 << false;
        // With no month given either, the limit is 31, the longest month; 32 fails in the next
        // row.
        QTest::newRow("31 nothing else given") << 0xFFFF << 0xFF << 31 << true;
        QTest::newRow("32 nothing else given") << 0xFFFF << 0xFF << 32 << false;
        QTest::newRow("31 with year, no month") << 2024 << 0xFF << 31 << true;
        QTest::newRow("day 0 full date") << 2024 << 3 << 0 << false;
        QTest::newRow("day 0 no year") << 0xFFFF << 3 << 0 << false;
        QTest::newRow("day 0 nothing given") << 0xFFFF << 0xFF << 0 << false;
        QTest::newRow("day not specified") << 2023 << 2 << 0xFF << true;
        // isValid() refuses the special days FE and FD, although followEdit treats them as
        // patterns. A date that is not valid may therefore still carry a meaning from the meter.
        QTest::newRow("day FE no year") << 0xFFFF << 1 << 0xFE << false;
        QTest::newRow("day FD no month") << 0xFFFF << 0xFF << 0xFD << false;
        QTest::newRow("month 0") << 2024 << 0 << 1 << false;
        QTest::newRow("month 13") << 2024 << 13 << 1 << false;
        QTest::newRow("month FD") << 2024 << 0xFD << 1 << false;
        QTest::newRow("month FE") << 2024 << 0xFE << 1 << false;
        QTest::newRow("year 0") << 0 << 6 << 15 << false;
        QTest::newRow("nothing specified") << 0xFFFF << 0xFF << 0xFF << true;
    }
    void dateValidity()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(bool, valid);
        const Date date{quint16(year), quint8(month), quint8(day)};
        QCOMPARE(date.isValid(), valid);
        // Midnight is valid and the deviation is left at its default, so the result of the whole
        // depends on the date alone.
        QCOMPARE(DateTime(date, Time(0, 0, 0, 0)).isValid(), valid);
    }

    void monthTable()
    {
        // February stands at 28 in the table. The extra day of a leap year has to be added by the
        // code that uses it, as 29 February 2024 is valid.
        const quint8 expected[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        for (int i = 0; i < 12; ++i)
            QCOMPARE(DLMS::monthLengths[i], expected[i]);
    }

    void timeValidity_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("minute");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("hundredths");
        QTest::addColumn<bool>("valid");
        // The largest value of each field; the next four rows each take one field one step over
        // its limit.
        QTest::newRow("last moment") << 23 << 59 << 59 << 99 << true;
        QTest::newRow("hour 24") << 24 << 0 << 0 << 0 << false;
        QTest::newRow("minute 60") << 0 << 60 << 0 << 0 << false;
        QTest::newRow("second 60") << 0 << 0 << 60 << 0 << false;
        QTest::newRow("hundredths 100") << 0 << 0 << 0 << 100 << false;
        // Fields may be left open independently: a minute without an hour or second is valid.
        QTest::newRow("wildcards") << 0xFF << 30 << 0xFF << 0xFF << true;
        // Only 0xFF stands for not specified; FE is an ordinary number here, far above 23.
        QTest::newRow("hour FE") << 0xFE << 0 << 0 << 0 << false;
    }
    void timeValidity()
    {
        QFETCH(int, hour);
        QFETCH(int, minute);
        QFETCH(int, second);
        QFETCH(int, hundredths);
        QFETCH(bool, valid);
        const Time time{quint8(hour), quint8(minute), quint8(second), quint8(hundredths)};
        QCOMPARE(time.isValid(), valid);
        // A default Date has no field specified and is valid, so only the time can decide.
        QCOMPARE(DateTime(Date(), time).isValid(), valid);
    }

    void deviationValidity_data()
    {
        QTest::addColumn<int>("deviation");
        QTest::addColumn<bool>("valid");
        // The limits are inclusive: 720 minutes, or twelve hours, either way. -32768 is far
        // outside them but is let through as the mark for not specified.
        QTest::newRow("-720") << -720 << true;
        QTest::newRow("0") << 0 << true;
        QTest::newRow("720") << 720 << true;
        QTest::newRow("not specified") << -32768 << true;
        QTest::newRow("721") << 721 << false;
        QTest::newRow("-721") << -721 << false;
    }
    void deviationValidity()
    {
        QFETCH(int, deviation);
        QFETCH(bool, valid);
        DateTime dateTime;
        dateTime.deviation = qint16(deviation);
        QCOMPARE(dateTime.isDeviationValid(), valid);
        QCOMPARE(dateTime.isValid(), valid);
    }

    void defaults()
    {
        const DateTime dateTime;
        QCOMPARE(int(dateTime.date.year), 0xFFFF);
        QCOMPARE(int(dateTime.date.dayOfWeek), 0xFF);
        QCOMPARE(int(dateTime.time.hundredths), 0xFF);
        QCOMPARE(int(dateTime.deviation), -32768);
        QCOMPARE(int(dateTime.clockStatus), 0xFF);
        // A default DateTime prints as stars and has no Qt counterpart, but deviationValidity
        // shows that it is valid.
        QCOMPARE(dateTime.toString(), QString("*.*.* *:*:*"));
        QCOMPARE(dateTime.toString(true), QString("*.*.* *:*:*:*"));
        QVERIFY(!dateTime.toQDateTime().isValid());
        // Three plain numbers leave the weekday unspecified, though 5 March 2024 was a Tuesday;
        // the constructor taking a QDate does fill it in.
        QCOMPARE(int(Date(2024, 3, 5).dayOfWeek), 0xFF);
    }

    void text_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("text");
        QTest::newRow("full") << 2024 << 3 << 5 << "05.03.2024";
        QTest::newRow("no year") << 0xFFFF << 12 << 25 << "25.12.*";
        QTest::newRow("nothing") << 0xFFFF << 0xFF << 0xFF << "*.*.*";
        // Day and month are padded to two digits, the year is not: 7 prints as "7".
        QTest::newRow("short year") << 7 << 1 << 1 << "01.01.7";
    }
    void text()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QString, text);
        QCOMPARE(Date(quint16(year), quint8(month), quint8(day)).toString(), text);
    }

    void timeText()
    {
        const Time time(8, 5, 0, 50);
        QCOMPARE(time.toString(), QString("08:05:00"));
        // Hundredths appear only on request, and after a colon, not a decimal point.
        QCOMPARE(time.toString(true), QString("08:05:00:50"));
        // A field not specified prints as a single star, without padding.
        QCOMPARE(Time(0xFF, 30, 0xFF, 0xFF).toString(), QString("*:30:*"));
        const DateTime dateTime(Date(2024, 3, 5), time);
        QCOMPARE(dateTime.toString(true), QString("05.03.2024 08:05:00:50"));
    }

    void qtConversions()
    {
        // 789 ms are cut, not rounded, to 78 hundredths, so the way back gives 780 ms.
        const Time time(QTime(12, 34, 56, 789));
        QCOMPARE(int(time.hundredths), 78);
        QCOMPARE(time.toQTime(), QTime(12, 34, 56, 780));
        // Missing hundredths count as 0, whereas a missing hour or second makes the QTime invalid.
        QCOMPARE(Time(1, 2, 3, 0xFF).toQTime(), QTime(1, 2, 3, 0));
        QVERIFY(!Time(0xFF, 2, 3, 0).toQTime().isValid());
        QVERIFY(!Time(1, 2, 0xFF, 0).toQTime().isValid());

        const Date date(QDate(2024, 3, 5));
        QCOMPARE(int(date.year), 2024);
        QCOMPARE(int(date.month), 3);
        QCOMPARE(int(date.day), 5);
        QCOMPARE(int(date.dayOfWeek), 2);
        QCOMPARE(date.toQDate(), QDate(2024, 3, 5));

        // The braces matter: with round brackets this line would declare a function.
        const Date invalid{QDate()};
        // A null QDate gives zeros, not the marks for not specified, so the result is no wildcard;
        // dateValidity refuses a year, month or day of 0.
        QCOMPARE(int(invalid.year), 0);
        QCOMPARE(int(invalid.month), 0);
        QCOMPARE(int(invalid.day), 0);
        QCOMPARE(int(invalid.dayOfWeek), 0);

        // Any field not specified or special: no one calendar date.
        for (const Date& wildcard : {Date(2024, 0xFF, 5), Date(2024, 3, 0xFF), Date(0xFFFF, 3, 5), Date(2024, 0xFD, 5),
                                     Date(2024, 0xFE, 5), Date(2024, 3, 0xFD), Date(2024, 3, 0xFE)})
            QVERIFY2(!wildcard.toQDate().isValid(), qPrintable(wildcard.toString()));
        DateTime yearly(Date(0xFFFF, 1, 1), Time(0, 0, 0, 0));
        QVERIFY(!yearly.toQDateTime().isValid());
        // The date is complete, but a missing hour is enough to leave no QDateTime.
        QVERIFY(!DateTime(Date(2024, 3, 5), Time(0xFF, 0, 0, 0)).toQDateTime().isValid());

        // The source is in UTC on purpose, to show what becomes of the time zone; its 129 ms are
        // cut to 12 hundredths.
        const QDateTime source(QDate(2024, 3, 5), QTime(8, 5, 0, 129), Qt::UTC);
        const DateTime fromQt(source);
        QCOMPARE(int(fromQt.time.hundredths), 12);
        QCOMPARE(int(fromQt.date.dayOfWeek), 2);
        // The offset from UTC is not taken over, so the result does not tell which zone its clock
        // time belongs to.
        QCOMPARE(int(fromQt.deviation), -32768);
        QCOMPARE(int(fromQt.clockStatus), 0xFF);
        const QDateTime back = fromQt.toQDateTime();
        // The same clock time comes back as local time: 08:05 UTC returns as 08:05 local, another
        // moment wherever local time differs from UTC.
        QCOMPARE(back.timeSpec(), Qt::LocalTime);
        QCOMPARE(back.date(), QDate(2024, 3, 5));
        QCOMPARE(back.time(), QTime(8, 5, 0, 120));
    }

    void byteForms()
    {
        // Building the date from a QDate fills in the weekday, which is the 02 in the bytes below.
        DateTime dateTime(Date(QDate(2024, 3, 5)), Time(8, 5, 0, 0));
        dateTime.deviation = -60;
        dateTime.clockStatus = 0;
        QByteArray out = QByteArray::fromHex("AA");
        DLMS::writeDateTime(out, dateTime);
        // After the AA come twelve bytes: year 07E8, month, day, weekday, four for the time, the
        // deviation of -60 as FFC4 and the clock status.
        QCOMPARE(out.toHex(' ').toUpper(), QByteArray("AA 07 E8 03 05 02 08 05 00 00 FF C4 00"));

        // The cursor is taken after the writing, since appending may move the buffer, and it skips
        // the AA that was there before.
        const char* cursor = out.constData() + 1;
        const DateTime read = DLMS::readDateTime(cursor, out);
        QCOMPARE(cursor, out.constData() + out.size());
        QCOMPARE(int(read.date.year), 2024);
        QCOMPARE(int(read.date.month), 3);
        QCOMPARE(int(read.date.day), 5);
        QCOMPARE(int(read.date.dayOfWeek), 2);
        QCOMPARE(int(read.time.hour), 8);
        QCOMPARE(int(read.time.minute), 5);
        QCOMPARE(int(read.time.second), 0);
        QCOMPARE(int(read.time.hundredths), 0);
        // FFC4 must be read back as a signed number; unsigned it would be 65476.
        QCOMPARE(int(read.deviation), -60);
        QCOMPARE(int(read.clockStatus), 0);

        QByteArray parts;
        // writeDate returns its array, so the time lands behind the five date bytes: two for the
        // year, then month, day and weekday.
        DLMS::writeTime(DLMS::writeDate(parts, Date()), Time(1, 2, 3, 4));
        QCOMPARE(parts.toHex().toUpper(), QByteArray("FFFFFFFFFF01020304"));
        cursor = parts.constData();
        // This read leaves the cursor on byte 5, where the time read by the next line begins, so
        // the two lines cannot be swapped.
        QCOMPARE(DLMS::readDate(cursor, parts).toString(), QString("*.*.*"));
        QCOMPARE(DLMS::readTime(cursor, parts).toString(true), QString("01:02:03:04"));
    }

    void readersStopAtEnd_data()
    {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("available");
        // form: 0 date (5), 1 time (4), 2 date-time (12)
        QTest::newRow("date-time 11 bytes") << 2 << 11;
        QTest::newRow("date-time empty") << 2 << 0;
        QTest::newRow("date 4 bytes") << 0 << 4;
        QTest::newRow("time 3 bytes") << 1 << 3;
    }
    void readersStopAtEnd()
    {
        QFETCH(int, form);
        QFETCH(int, available);
        // Each byte is 01, an ordinary value for any field, so that the missing bytes are what the
        // readers fail on.
        const QByteArray data(available, '\x01');
        const char* cursor = data.constData();
        int code = -1;
        try {
            switch (form) {
            case 0: DLMS::readDate(cursor, data); break;
            case 1: DLMS::readTime(cursor, data); break;
            default: DLMS::readDateTime(cursor, data); break;
            }
        } catch (DLMS::Error e) {
            code = int(e);
        }
        QCOMPARE(code, int(DLMS::MemoryOutOfRange));
        // Where the cursor stops after a failure is left open here; the rule is that it may not
        // pass the end.
        QVERIFY(cursor <= data.constData() + data.size());
    }
};

KALVIO_TEST(CosemDateTimeTest)
#include "tst_CosemDateTimeTest.moc"
