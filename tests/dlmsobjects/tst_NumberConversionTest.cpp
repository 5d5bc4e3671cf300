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
        QTest::newRow("long-unsigned 65416") << DLMS::Variant(quint16(65416)) << "-120" << "refused" << "65416";
        QTest::newRow("long -120") << DLMS::Variant(qint16(-120)) << "-120" << "refused" << "refused";
        QTest::newRow("integer -1") << DLMS::Variant(qint8(-1)) << "-1" << "255" << "refused";
        QTest::newRow("unsigned 200") << DLMS::Variant(quint8(200)) << "200" << "200" << "200";
        QTest::newRow("double-long 70000") << DLMS::Variant(qint32(70000)) << "refused" << "refused" << "70000";
        QTest::newRow("double-long -1") << DLMS::Variant(qint32(-1)) << "-1" << "refused" << "4294967295";
        QTest::newRow("long64-unsigned max")
            << DLMS::Variant(quint64(0xFFFFFFFFFFFFFFFFull)) << "refused" << "refused" << "refused";
        QTest::newRow("long64 5") << DLMS::Variant(qint64(5)) << "5" << "5" << "5";
        QTest::newRow("float64 3") << DLMS::Variant(3.0) << "3" << "3" << "3";
        QTest::newRow("float64 2.5") << DLMS::Variant(2.5) << "refused" << "refused" << "refused";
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
};

KALVIO_TEST(NumberConversionTest)
#include "tst_NumberConversionTest.moc"
