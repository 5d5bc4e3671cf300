/*
 * Tests three conversions: a text to a workbook's date cell, a register value with its scaler to
 * decimal digits, and a string's bytes to the text of a field. The date test converts each text
 * twice, first plainly and then while a LocalZoneSnapshot is alive, and expects the same cell both
 * times. A row may name a time zone, which is put in force before the conversions and dropped once
 * the moments have been compared. The other two tests call a single function per row and compare
 * its result with the table.
 */
#include "DesktopZone.h"
#include "TestMain.h"
#include "ValueText.h"
#include "Variant.h"

#include <QByteArray>
#include <QString>
#include <QtTest>

#include <optional>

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
        // An invalid moment marks a text that must come back as a text cell.
        QTest::addColumn<QDateTime>("moment");
        // A POSIX zone rule: one hour ahead of UTC, with summer time from the last Sunday of March
        // at 02:00 to the last Sunday of October at 03:00. In 2024 those days are 31 March and 27
        // October.
        const QByteArray central = "CET-1CEST,M3.5.0,M10.5.0/3";
        QTest::newRow("moment") << QByteArray() << "05.03.2024 08:05:09"
                                << QDateTime(QDate(2024, 3, 5), QTime(8, 5, 9), Qt::LocalTime);
        // The clock goes from 03:00 back to 02:00, so 02:30 is shown twice. It is ambiguous but
        // still shown, hence a date cell.
        QTest::newRow("hour given twice in autumn")
            << central << "27.10.2024 02:30:00" << QDateTime(QDate(2024, 10, 27), QTime(2, 30), Qt::LocalTime);
        // The clock jumps from 02:00 to 03:00, so no time from 02:00:00 to 02:59:59 is ever shown
        // that day. The rows that follow test both edges of this gap.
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
        // Years far from the present, 1950 here and 2100 below, must give the same moment with the
        // snapshot as without it.
        QTest::newRow("before the sampled years")
            << central << "01.06.1950 12:00:00" << QDateTime(QDate(1950, 6, 1), QTime(12, 0), Qt::LocalTime);
        QTest::newRow("after the sampled years")
            << central << "15.07.2100 12:00:00" << QDateTime(QDate(2100, 7, 15), QTime(12, 0), Qt::LocalTime);
        QTest::newRow("any minute") << QByteArray() << "05.03.2024 08:*:09" << QDateTime();
        QTest::newRow("any second, same length") << QByteArray() << "05.03.2024 8:05:*9" << QDateTime();
        QTest::newRow("no such day") << QByteArray() << "30.02.2024 08:05:09" << QDateTime();
        QTest::newRow("hour 24 on a real day") << QByteArray() << "05.03.2024 24:00:00" << QDateTime();
        QTest::newRow("second 60") << QByteArray() << "05.03.2024 08:05:60" << QDateTime();
        // QDate's calendar has no year 0, so this is no date although the text has the right
        // shape.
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
        std::optional<TestSupport::DesktopZone> desktop;
        // Rows without a zone run in whatever zone the machine has. The optional allows that, and
        // also lets the zone end before the slot does.
        if (!zone.isEmpty())
            desktop.emplace(zone);
        const QVariant cell = Utils::dateTimeCell(text);
        QVariant snapshotCell;
        {
            // The first cell was made before this object existed, and the block ends its life
            // while the row's zone still holds.
            Utils::LocalZoneSnapshot snapshot;
            snapshotCell = Utils::dateTimeCell(text);
        }
        // The moment the local clock shows, compared while the zone holds.
        const QDateTime local(moment.date(), moment.time(), Qt::LocalTime);
        // A local time becomes an instant through the zone in force, so equality is worked out now
        // and only its result is kept. Rows without a moment have nothing to compare and pass
        // here.
        const bool sameMoment = !moment.isValid()
                             || (cell.toDateTime() == local && snapshotCell.toDateTime() == local);
        // The checks below therefore run outside the row's zone. They compare the calendar date
        // and the clock time separately, not instants.
        desktop.reset();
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

    // A register value as the meter holds it: exact decimal digits for any
    // integer and scaler, a float's own shortest digits, and anything that is
    // no number as its own text, unscaled.
    void scaledNumberText_data()
    {
        QTest::addColumn<DLMS::Variant>("value");
        // The scaler is a power of ten: 12345 with -2 gives 123.45.
        QTest::addColumn<int>("scaler");
        QTest::addColumn<QString>("text");
        QTest::newRow("uint32, -2") << DLMS::Variant(quint32(12345)) << -2 << "123.45";
        // A single digit needs zeros put in front of it, after the point and behind the sign: 5
        // becomes 0.05, then -0.05.
        QTest::newRow("int16 negative, -2") << DLMS::Variant(qint16(-5)) << -2 << "-0.05";
        QTest::newRow("int8 zero, -3") << DLMS::Variant(qint8(0)) << -3 << "0";
        QTest::newRow("uint16, +3") << DLMS::Variant(quint16(65535)) << 3 << "65535000";
        QTest::newRow("uint8, 0") << DLMS::Variant(quint8(200)) << 0 << "200";
        QTest::newRow("trailing zeros dropped") << DLMS::Variant(qint32(1200)) << -3 << "1.2";
        // Eleven decimals are one more than Utils::doubleToString keeps, so going through it would
        // lose the digit.
        QTest::newRow("5 x 10^-11") << DLMS::Variant(quint32(5)) << -11 << "0.00000000005";
        // Twenty digits are more than a double holds. The point is set eleven places from the
        // right, leaving nine digits before it.
        QTest::newRow("uint64 maximum x 10^-11")
            << DLMS::Variant(quint64(18446744073709551615ULL)) << -11 << "184467440.73709551615";
        QTest::newRow("uint32 maximum x 10^21")
            << DLMS::Variant(quint32(4294967295U)) << 21 << "4294967295000000000000000000000";
        // The minimum is written as a subtraction because 9223372036854775808 does not fit a
        // signed 64-bit literal. Its 19 digits fill the end of 128 decimals, which leaves 109
        // zeros before them.
        QTest::newRow("int64 minimum x 10^-128")
            << DLMS::Variant(qint64(-9223372036854775807LL - 1)) << -128
            << "-0." + QString(128 - 19, QLatin1Char('0')) + "9223372036854775808";
        QTest::newRow("int8 x 10^127") << DLMS::Variant(qint8(-1)) << 127 << "-1" + QString(127, QLatin1Char('0'));
        QTest::newRow("float32 1e-12") << DLMS::Variant(1e-12f) << 0 << "0.000000000001";
        // Widened to a double this float is about 0.10000000149, so the digits have to be taken
        // from the float itself.
        QTest::newRow("float32 0.1, its own digits") << DLMS::Variant(0.1f) << 0 << "0.1";
        QTest::newRow("float32 1234.5, -2") << DLMS::Variant(1234.5f) << -2 << "12.345";
        QTest::newRow("float32 16777216, +3") << DLMS::Variant(16777216.0f) << 3 << "16777216000";
        QTest::newRow("float64 0.1, -20") << DLMS::Variant(0.1) << -20 << "0.000000000000000000001";
        QTest::newRow("float64 negative, +2") << DLMS::Variant(-2.75) << 2 << "-275";
        QTest::newRow("float64 negative zero") << DLMS::Variant(-0.0) << 0 << "0";
        // Bytes that are no number come out as hex pairs, and the scaler of -2 leaves them alone.
        QTest::newRow("octet-string") << DLMS::Variant(QByteArray::fromHex("0102")) << -2 << "01 02";
        QTest::newRow("visible-string ABC") << DLMS::Variant("ABC") << 0 << "ABC";
        QTest::newRow("visible-string of digits, unscaled")
            << DLMS::Variant("1234") << -2 << "1234";
        // As a plain uint8 the same 7 would be scaled to 0.7; an enum's number is a code, not a
        // quantity.
        QTest::newRow("enum, unscaled") << DLMS::Variant(quint8(7), true) << -1 << "7";
        QTest::newRow("boolean") << DLMS::Variant(true) << 0 << "true";
        // Only scalers in the int8 range, -128 to 127, are applied. Carrying this one out would
        // mean writing a billion zeros.
        QTest::newRow("scaler beyond int8 scales nothing") << DLMS::Variant(quint32(12)) << 1000000000 << "12";
    }
    void scaledNumberText()
    {
        QFETCH(DLMS::Variant, value);
        QFETCH(int, scaler);
        QFETCH(QString, text);
        QCOMPARE(Utils::scaledNumberText(value, scaler), text);
    }

    // A string's bytes are a field's text only where the field shows every
    // character and gives the same bytes back: a control character of any
    // kind, C1 and the line separators included, or an invisible format
    // character makes the field not read.
    void fieldText_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("shown");
        const int visible = DLMS::VisibleString;
        const int utf8 = DLMS::Utf8String;
        QTest::newRow("printable ASCII") << QByteArray("apn-1 ~") << visible << true;
        QTest::newRow("Cyrillic in utf8") << QByteArray("\xD0\x96") << utf8 << true;
        // The same two bytes as in the row above: the string's type decides, not the bytes alone.
        QTest::newRow("Cyrillic in a visible-string") << QByteArray("\xD0\x96") << visible << false;
        QTest::newRow("line feed") << QByteArray("a\nb") << utf8 << false;
        // The explicit length keeps the bytes after the NUL; without it QByteArray would stop
        // there and the row would test only "a".
        QTest::newRow("NUL") << QByteArray("a\0b", 3) << utf8 << false;
        QTest::newRow("DEL") << QByteArray("a\x7F") << utf8 << false;
        QTest::newRow("C1 next line") << QByteArray("a\xC2\x85") << utf8 << false;
        QTest::newRow("line separator") << QByteArray("a\xE2\x80\xA8") << utf8 << false;
        QTest::newRow("zero-width space") << QByteArray("internet\xE2\x80\x8B.example") << utf8 << false;
        QTest::newRow("byte order mark") << QByteArray("apn\xEF\xBB\xBF") << utf8 << false;
        QTest::newRow("soft hyphen") << QByteArray("inter\xC2\xADnet") << utf8 << false;
        // The literal is split because a hex escape takes in every hex digit that follows, and "b"
        // is one.
        QTest::newRow("right-to-left override") << QByteArray("a\xE2\x80\xAE" "b") << utf8 << false;
        // The zero-width joiner E2 80 8D is let through here, although other invisible characters
        // such as the zero-width space are refused.
        QTest::newRow("emoji joined") << QByteArray("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x92\xBB") << utf8 << true;
        // D0 opens a two-byte character whose second byte is not there, so decoding could not give
        // the same bytes back.
        QTest::newRow("cut character") << QByteArray("a\xD0") << utf8 << false;
    }
    void fieldText()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, type);
        QFETCH(bool, shown);
        QString text;
        QCOMPARE(Utils::fieldText(bytes, quint8(type), &text), shown);
        // The text is looked at only when the bytes are accepted; what it holds after a refusal is
        // not laid down here.
        if (shown)
            QCOMPARE(text.toUtf8(), bytes);
    }
};

KALVIO_TEST(ValueTextTest)
#include "tst_ValueTextTest.moc"
