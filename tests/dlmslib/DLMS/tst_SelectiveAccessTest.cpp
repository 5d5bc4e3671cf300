/*
 * Encodes selective access descriptors to A-XDR and compares the octets as spaced upper-case hex
 * text. Both helpers end in that same text form, so a mismatch can be read octet by octet in the
 * test log. The data slots supply rows to the slots of the same base name, while the last test
 * inspects the descriptor's elements directly, without encoding it.
 */
#include "AXDRConverter.h"
#include "SelectiveAccess.h"
#include "TestMain.h"

#include <QtTest>

namespace {

QByteArray encoded(const DLMS::Variant& value)
{
    bool ok = true;
    const QByteArray bytes = *DLMS::AXDRConverter::encode(value, &ok);
    // The failure text can't equal a hex row, so a failed encode shows up as a mismatch.
    return ok ? bytes.toHex(' ').toUpper() : QByteArray("encoding failed");
}

QByteArray spaced(const char* hex)
{
    // fromHex skips the blanks, so the literals may be grouped by field.
    return QByteArray::fromHex(hex).toHex(' ').toUpper();
}

} // namespace

class SelectiveAccessTest : public QObject
{
    Q_OBJECT
private slots:
    void entryDescriptor_data()
    {
        QTest::addColumn<quint32>("fromEntry");
        QTest::addColumn<quint32>("toEntry");
        QTest::addColumn<quint16>("fromValue");
        QTest::addColumn<quint16>("toValue");
        QTest::addColumn<QByteArray>("bytes");

        QTest::newRow("first ten rows, all columns")
            << 1u << 10u << quint16(1) << quint16(0)
            << spaced("0204 06 00000001 06 0000000A 12 0001 12 0000");
        QTest::newRow("full widths")
            << 0x80000000u << 0xFFFFFFFFu << quint16(0x8000) << quint16(0xFFFF)
            << spaced("0204 06 80000000 06 FFFFFFFF 12 8000 12 FFFF");
    }
    void entryDescriptor()
    {
        QFETCH(quint32, fromEntry);
        QFETCH(quint32, toEntry);
        QFETCH(quint16, fromValue);
        QFETCH(quint16, toValue);
        QFETCH(QByteArray, bytes);

        QCOMPARE(encoded(DLMS::entryDescriptor(fromEntry, toEntry, fromValue, toValue)), bytes);
    }

    void rangeDescriptor_data()
    {
        QTest::addColumn<quint16>("attributeIndex");
        QTest::addColumn<QByteArray>("attributeBytes");

        QTest::newRow("clock time") << quint16(2) << spaced("0F 02");
        // Tag 0F is a signed 8-bit integer: 200 is 0xC8, which reads back as -56.
        QTest::newRow("index above 127 turns negative") << quint16(200) << spaced("0F C8");
        QTest::newRow("only the low byte") << quint16(0x0181) << spaced("0F 81");
    }
    void rangeDescriptor()
    {
        QFETCH(quint16, attributeIndex);
        QFETCH(QByteArray, attributeBytes);

        DLMS::CaptureObject clock;
        clock.classId = 8;
        clock.logicalName = DLMS::Obis(QByteArray::fromHex("0000010000FF"));
        clock.attributeIndex = attributeIndex;
        // 1 January 2024, 00:00:00, with weekday, hundredths, deviation and status unspecified;
        // the upper bound is one day later.
        const DLMS::Variant from(QByteArray::fromHex("07E80101FF000000FF8000FF"));
        const DLMS::Variant to(QByteArray::fromHex("07E80102FF000000FF8000FF"));

        // A structure of four: the capture object, itself a structure of four, then both bounds
        // and an empty array (01 00).
        const QByteArray expected = spaced("0204 0204 12 0008 09 06 0000010000FF") + ' '
            + attributeBytes + ' ' + spaced("12 0000")
            + ' ' + spaced("09 0C 07E80101FF000000FF8000FF")
            + ' ' + spaced("09 0C 07E80102FF000000FF8000FF") + ' ' + spaced("01 00");
        QCOMPARE(encoded(DLMS::rangeDescriptor(from, to, clock)), expected);
    }

    void boundsAreCopiedAsGiven()
    {
        DLMS::CaptureObject counter;
        counter.classId = 3;
        counter.logicalName = DLMS::Obis(QByteArray::fromHex("0100010800FF"));
        counter.attributeIndex = 2;
        // The bounds differ in type and sign, so converting either one would show.
        const DLMS::Variant range =
            DLMS::rangeDescriptor(DLMS::Variant(quint32(5)), DLMS::Variant(qint64(-1)), counter);
        QVERIFY(range.isStructure(4));
        QVERIFY(range.at(1) == DLMS::Variant(quint32(5)));
        QVERIFY(range.at(2) == DLMS::Variant(qint64(-1)));
        QVERIFY(range.at(3).isArray());
        QCOMPARE(range.at(3).count(), 0);
    }
};

KALVIO_TEST(SelectiveAccessTest)
#include "tst_SelectiveAccessTest.moc"
