/*
 * Checks a six-byte OBIS code type: conversion from and to text and raw bytes, ordering, hashing,
 * wildcard matching, and equality of capture objects that hold such a code. Parsing and matching
 * are table-driven: Qt Test runs the slot once for each row its _data slot adds, and QFETCH looks
 * values up by column name, so names and types must agree in both. The other slots build their own
 * values, and no state passes between slots.
 */
#include "Obis.h"
#include "TestMain.h"

#include <QHash>
#include <QMap>
#include <QtTest>

using DLMS::Obis;

class ObisTest : public QObject
{
    Q_OBJECT
private slots:
    void parse_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("plain") << "0.0.96.1.1.255" << QByteArray::fromHex("0000600101FF");
        QTest::newRow("blanks") << " 0 . 0 . 96 . 1 . 1 . 255 " << QByteArray::fromHex("0000600101FF");
        QTest::newRow("empty part is 0") << "1..1.8.0.255" << QByteArray::fromHex("0100010800FF");
        // Out-of-range numbers are taken modulo 256, not rejected: 256 gives 00 here, and -1 in
        // the next row gives FF.
        QTest::newRow("256 wraps") << "1.0.1.8.0.256" << QByteArray::fromHex("010001080000");
        QTest::newRow("-1 wraps") << "1.0.1.8.0.-1" << QByteArray::fromHex("0100010800FF");
        QTest::newRow("letters are 0") << "x.0.1.8.0.255" << QByteArray::fromHex("0000010800FF");
        // A wrong number of groups voids the whole text: the five readable groups are not kept,
        // and all six bytes are 0.
        QTest::newRow("five groups") << "1.0.1.8.0" << QByteArray(6, '\0');
        QTest::newRow("seven groups") << "1.0.1.8.0.255.7" << QByteArray(6, '\0');
        QTest::newRow("empty text") << "" << QByteArray(6, '\0');
    }
    void parse()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        const Obis obis(text);
        QCOMPARE(QByteArray(obis.toByteArray()), bytes);
        // Null means six zero bytes and nothing else, so a text with too few groups looks the same
        // as 0.0.0.0.0.0.
        QCOMPARE(obis.isNull(), bytes == QByteArray(6, '\0'));
    }

    void textAndAccessors()
    {
        const Obis obis(QByteArray::fromHex("0000600101FF"));
        QCOMPARE(obis.toString(), QString("0.0.96.1.1.255"));
        QCOMPARE(Obis(obis.toString()), obis);
        QCOMPARE(int(obis.a()), 0);
        QCOMPARE(int(obis.c()), 96);
        QCOMPARE(int(obis.f()), 255);
        // F is the highest of the six bytes and A the lowest: FF 01 01 60 00 00 is F=255, E=1,
        // D=1, C=96, B=0, A=0.
        QCOMPARE(obis.toUInt64(), Q_UINT64_C(0xFF0101600000));
        QCOMPARE(Obis().toString(), QString("0.0.0.0.0.0"));
    }

    void construction()
    {
        const quint8 raw[] = {1, 0, 1, 8, 0, 255, 9};
        // The seventh byte, 9, must have no effect.
        QCOMPARE(Obis(raw, 7), Obis(QString("1.0.1.8.0.255")));
        QCOMPARE(Obis(reinterpret_cast<const char*>(raw), 6), Obis(QString("1.0.1.8.0.255")));
        // Shorter input leaves the rest at 0.
        QCOMPARE(Obis(QByteArray::fromHex("0102")).toString(), QString("1.2.0.0.0.0"));
        QVERIFY(Obis(QByteArray()).isNull());

        Obis obis(QString("1.0.1.8.0.255"));
        obis.setBytes(QByteArray::fromHex("0708"));
        QCOMPARE(obis.toString(), QString("7.8.1.8.0.255"));
        obis.setBytes(QByteArray::fromHex("0A0B0C0D0E0F1011"));
        QCOMPARE(obis.toString(), QString("10.11.12.13.14.15"));
    }

    void byteArrayRefersToOwnBytes()
    {
        Obis obis(QString("1.2.3.4.5.6"));
        const QByteArray view = obis.toByteArray();
        QCOMPARE(view.constData(), obis.toByteArray().constData());
        // The view was taken before this change and still shows it: its first byte goes from 1 to
        // 9. A caller who wants a snapshot has to copy the bytes.
        obis.setBytes(QByteArray::fromHex("09"));
        QCOMPARE(int(quint8(view.at(0))), 9);
    }

    void comparison()
    {
        const Obis a(QString("0.0.1.0.0.255"));
        const Obis b(QString("0.0.1.0.0.254"));
        QVERIFY(a == Obis(QString("0.0.1.0.0.255")));
        QVERIFY(a != b);
        QVERIFY(!(a != a));
        QVERIFY(!a.isNull());
        QVERIFY(Obis(QString("0.0.0.0.0.0")).isNull());

        // Group F decides first.
        const Obis low(QString("2.0.0.0.0.1"));
        // A and F pull in opposite directions, so an order that began with A would fail here.
        const Obis high(QString("1.0.0.0.0.2"));
        QVERIFY(low < high);
        QVERIFY(high > low);
        // QMap needs a strict order: it takes two keys as equal when neither is less than the
        // other.
        QVERIFY(!(low < low) && !(low > low));

        QMap<Obis, int> map;
        map.insert(high, 1);
        map.insert(low, 2);
        // The largest A but the smallest F, so it must come first: F runs 0, 1, 2 through the map.
        map.insert(Obis(QString("3.0.0.0.0.0")), 3);
        QCOMPARE(map.firstKey().toString(), QString("3.0.0.0.0.0"));
        QCOMPARE(map.lastKey(), high);
    }

    void hashKeys()
    {
        QHash<Obis, int> hash;
        hash.insert(Obis(QString("1.0.1.8.0.255")), 1);
        hash.insert(Obis(QString("1.0.2.8.0.255")), 2);
        // Equal to the first key, so its value 3 replaces 1 and the size stays 2.
        hash.insert(Obis(QString("1.0.1.8.0.255")), 3);
        QCOMPARE(hash.size(), 2);
        QCOMPARE(hash.value(Obis(QByteArray::fromHex("0100010800FF"))), 3);
    }

    void match_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVector<qint16>>("pattern");
        QTest::addColumn<bool>("matches");
        // -1 stands for any value. Entries are wider than a byte so that -1 stays distinct from
        // 255, which must match exactly.
        const QVector<qint16> clockLike{0, 0, 21, 0, -1, 255};
        QTest::newRow("wildcard E") << "0.0.21.0.7.255" << clockLike << true;
        QTest::newRow("wrong F") << "0.0.21.0.7.254" << clockLike << false;
        QTest::newRow("wrong A") << "1.0.21.0.7.255" << clockLike << false;
        QTest::newRow("empty pattern") << "9.9.9.9.9.9" << QVector<qint16>{} << true;
        QTest::newRow("short pattern frees the rest") << "1.0.99.1.0.255" << QVector<qint16>{1, 0, 99} << true;
        QTest::newRow("short pattern still tests its entries") << "1.0.98.1.0.255" << QVector<qint16>{1, 0, 99} << false;
        QTest::newRow("entries after sixth ignored") << "1.2.3.4.5.6" << QVector<qint16>{1, 2, 3, 4, 5, 6, 77} << true;
        // F is 0 on purpose: 256 cut down to a byte would be 0 and match wrongly.
        QTest::newRow("entry above a byte never matches") << "1.2.3.4.5.0" << QVector<qint16>{1, 2, 3, 4, 5, 256} << false;
    }
    void match()
    {
        QFETCH(QString, name);
        QFETCH(QVector<qint16>, pattern);
        QFETCH(bool, matches);
        QCOMPARE(Obis::match(Obis(name), pattern.constData(), pattern.size()), matches);
    }

    void matchInitializerList()
    {
        QVERIFY(Obis::match(Obis(QString("0.0.21.0.3.255")), {0, 0, 21, 0, -1, 255}));
        QVERIFY(!Obis::match(Obis(QString("0.0.22.0.3.255")), {0, 0, 21}));
    }

    void captureObjectEquality()
    {
        const DLMS::CaptureObject energy{3, Obis(QString("1.0.1.8.0.255")), 2};
        DLMS::CaptureObject other = energy;
        QVERIFY(energy == other);
        other.attributeIndex = 3;
        QVERIFY(energy != other);
        // Copying energy back before each change leaves just one field different, so every field
        // is shown to count by itself.
        other = energy;
        other.classId = 4;
        QVERIFY(energy != other);
        other = energy;
        other.logicalName = Obis(QString("1.0.2.8.0.255"));
        QVERIFY(energy != other);
    }
};

KALVIO_TEST(ObisTest)
#include "tst_ObisTest.moc"
