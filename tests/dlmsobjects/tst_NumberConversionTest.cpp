/*
 * Checks the number conversions of DlmsNumbers in both directions, without a meter or any state
 * between tests. toNumber() takes a reply into an integer member. fromShown() turns the text a
 * user sees, with its scaler and DLMS type, into the value to send or a fault. shownBounds() gives
 * the ends of a box's range, and these are fed back through fromShown() to show that the two
 * agree.
 */
#include "DlmsNumbers.h"
#include "TestMain.h"

#include <QtTest>

// Reply numbers into members: refused when they do not fit, never cut; the
// member's width in the other signedness is taken bit for bit.
class NumberConversionTest : public QObject
{
    Q_OBJECT

    template <typename T>
    static QString convert(const DLMS::Variant& value)
    {
        // The result is printed only if toNumber() accepts the value, so the 99 would show up if
        // it reported success without writing.
        T out = T(99);
        return DlmsNumbers::toNumber(value, &out) ? QString::number(out) : QStringLiteral("refused");
    }

private slots:
    void numbers_data()
    {
        QTest::addColumn<DLMS::Variant>("value");
        QTest::addColumn<QString>("asInt16");
        QTest::addColumn<QString>("asUInt8");
        QTest::addColumn<QString>("asUInt32");
        // 65416 has the width of qint16, so its bits are kept: 65416 - 65536 = -120. It does not
        // fit 8 bits, and in 32 it stays as it is.
        QTest::newRow("long-unsigned 65416") << DLMS::Variant(quint16(65416)) << "-120" << "refused" << "65416";
        // Bits are kept only at equal width. A 16-bit -120 is refused by quint32, while the 8-bit
        // -1 below becomes 255 in quint8 and the 32-bit -1 becomes 4294967295 in quint32.
        QTest::newRow("long -120") << DLMS::Variant(qint16(-120)) << "-120" << "refused" << "refused";
        QTest::newRow("integer -1") << DLMS::Variant(qint8(-1)) << "-1" << "255" << "refused";
        QTest::newRow("unsigned 200") << DLMS::Variant(quint8(200)) << "200" << "200" << "200";
        QTest::newRow("double-long 70000") << DLMS::Variant(qint32(70000)) << "refused" << "refused" << "70000";
        QTest::newRow("double-long -1") << DLMS::Variant(qint32(-1)) << "-1" << "refused" << "4294967295";
        QTest::newRow("long64-unsigned max")
            << DLMS::Variant(quint64(0xFFFFFFFFFFFFFFFFull)) << "refused" << "refused" << "refused";
        QTest::newRow("long64 5") << DLMS::Variant(qint64(5)) << "5" << "5" << "5";
        QTest::newRow("float64 3") << DLMS::Variant(3.0) << "3" << "3" << "3";
        // A floating value is taken only when it is whole; 2.5 is refused, not rounded.
        QTest::newRow("float64 2.5") << DLMS::Variant(2.5) << "refused" << "refused" << "refused";
        // The number 1 would fit everywhere; the type is what rules it out, as with the boolean
        // and the octet string below.
        QTest::newRow("enum") << DLMS::Variant(quint8(1), true) << "refused" << "refused" << "refused";
        QTest::newRow("boolean") << DLMS::Variant(true) << "refused" << "refused" << "refused";
        QTest::newRow("null-data") << DLMS::Variant() << "refused" << "refused" << "refused";
        QTest::newRow("octet-string") << DLMS::Variant(QByteArray("\x01", 1)) << "refused" << "refused"
                                      << "refused";
    }
    void numbers()
    {
        QFETCH(DLMS::Variant, value);
        QFETCH(QString, asInt16);
        QFETCH(QString, asUInt8);
        QFETCH(QString, asUInt32);
        QCOMPARE(convert<qint16>(value), asInt16);
        QCOMPARE(convert<quint8>(value), asUInt8);
        QCOMPARE(convert<quint32>(value), asUInt32);
    }

    // An entry goes in the type read exactly, or names why it cannot.
    void entries_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("scaler");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("sent"); // the number sent, or the fault
        // Held as int because the column is declared int and QtTest checks that each value has its
        // column's type.
        const int lu = DLMS::LongUnsigned;
        QTest::newRow("70000 as long-unsigned") << "70000" << 0 << lu << "range";
        QTest::newRow("65535 as long-unsigned") << "65535" << 0 << lu << "65535";
        QTest::newRow("-5 as long-unsigned") << "-5" << 0 << lu << "range";
        QTest::newRow("0 as long-unsigned") << "0" << 0 << lu << "0";
        QTest::newRow("300 as unsigned") << "300" << 0 << int(DLMS::Unsigned) << "range";
        QTest::newRow("40000 as long") << "40000" << 0 << int(DLMS::Long) << "range";
        QTest::newRow("-32768 as long") << "-32768" << 0 << int(DLMS::Long) << "-32768";
        QTest::newRow("-1 as integer") << "-1" << 0 << int(DLMS::Integer) << "-1";
        // The number sent is the shown one divided by ten to the power of the scaler. 70005 in
        // tens would be 7000.5, which falls between two steps, while 70010 gives 7001.
        QTest::newRow("70005 in tens") << "70005" << 1 << int(DLMS::DoubleLongUnsigned) << "step";
        QTest::newRow("70010 in tens") << "70010" << 1 << int(DLMS::DoubleLongUnsigned) << "7001";
        QTest::newRow("hundredths") << "-12.34" << -2 << int(DLMS::DoubleLong) << "-1234";
        QTest::newRow("a thousandth under hundredths") << "1.005" << -2 << int(DLMS::DoubleLong) << "step";
        // The 19 digits are more than a double can hold, so this row and its neighbours, one step
        // apart at the limit, pass only if the text is converted exactly.
        QTest::newRow("long64 top in hundredths")
            << "92233720368547758.07" << -2 << int(DLMS::Long64) << "9223372036854775807";
        QTest::newRow("long64 above top") << "92233720368547758.08" << -2 << int(DLMS::Long64) << "range";
        // The negative end reaches one step further than the positive one, so the digits refused
        // above are accepted with a minus sign.
        QTest::newRow("long64 bottom") << "-92233720368547758.08" << -2 << int(DLMS::Long64)
                                       << "-9223372036854775808";
        QTest::newRow("long64-unsigned top") << "184467440737095516.15" << -2 << int(DLMS::Long64Unsigned)
                                             << "18446744073709551615";
        QTest::newRow("long64-unsigned above top")
            << "184467440737095516.16" << -2 << int(DLMS::Long64Unsigned) << "range";
        // The largest 64-bit number, 18446744073709551615, has twenty digits as well, so counting
        // digits cannot decide this.
        QTest::newRow("twenty digits") << "99999999999999999999" << 0 << int(DLMS::Long64Unsigned) << "range";
        QTest::newRow("not a number") << "12a" << 0 << lu << "nan";
        QTest::newRow("empty") << "" << 0 << lu << "nan";
        QTest::newRow("enum 256") << "256" << 0 << int(DLMS::Enum) << "range";
    }
    void entries()
    {
        QFETCH(QString, shown);
        QFETCH(int, scaler);
        QFETCH(int, type);
        QFETCH(QString, sent);
        const DlmsNumbers::Entry entry = DlmsNumbers::fromShown(shown, scaler, quint8(type));
        // Number and fault share one string, so a row fails on the wrong fault just as on the
        // wrong number.
        QString got;
        switch (entry.fault) {
        case DlmsNumbers::Entry::None:
            QCOMPARE(int(entry.value.type()), type);
            // The upper half of the unsigned 64-bit range does not fit a signed number, so the
            // type decides which way the value is read.
            got = DLMS::Variant::isUnsignedType(entry.value.type()) ? QString::number(entry.value.toUInt64())
                                                                    : QString::number(entry.value.toInt64());
            break;
        case DlmsNumbers::Entry::OutOfRange: got = QStringLiteral("range"); break;
        case DlmsNumbers::Entry::BetweenSteps: got = QStringLiteral("step"); break;
        case DlmsNumbers::Entry::NotANumber: got = QStringLiteral("nan"); break;
        }
        QCOMPARE(got, sent);
    }

    // A box at either end of its range holds a number of the type.
    void boundsInsideType_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("scaler");
        // The 64-bit types matter most here. At scaler 0 the top of long64, 9223372036854775807,
        // has no exact double; the nearest is 9223372036854775808, already out of range. The bound
        // therefore has to lie a little inside.
        for (const int type : {int(DLMS::Long64), int(DLMS::Long64Unsigned), int(DLMS::DoubleLong)}) {
            for (const int scaler : {-3, -2, 0, 2})
                QTest::addRow("type %d scaler %d", type, scaler) << type << scaler;
        }
    }
    void boundsInsideType()
    {
        QFETCH(int, type);
        QFETCH(int, scaler);
        // A scaler of -2 needs two decimals, while zero and positive scalers need none.
        const int decimals = qMax(0, -scaler);
        const QPair<double, double> bounds = DlmsNumbers::shownBounds(quint8(type), scaler, decimals);
        for (const double end : {bounds.first, bounds.second}) {
            // Printed with the same decimals the box would show, so the end is neither out of
            // range nor between steps.
            const DlmsNumbers::Entry entry =
                DlmsNumbers::fromShown(QString::number(end, 'f', decimals), scaler, quint8(type));
            QVERIFY2(entry.ok(), qPrintable(QString::number(end, 'f', decimals)));
        }
        // Keeps the range from collapsing to a single value, which the loop alone would accept.
        QVERIFY(bounds.first < bounds.second);
    }
};

KALVIO_TEST(NumberConversionTest)
#include "tst_NumberConversionTest.moc"
