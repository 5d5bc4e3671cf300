/*
 * Pins down how Variant, a value with a DLMS type tag, is built, assigned, read, indexed, printed,
 * converted and compared. Most tests come in pairs: a slot ending in _data fills a table, and Qt
 * Test runs the slot of the same base name once per row. Expected tags and error codes are mostly
 * written as plain numbers, so a renumbered enumerator fails here. The free helpers turn short
 * literals into octets and bits and turn a thrown error into a number that fits in a table column.
 */
#include "DlmsError.h"
#include "TestMain.h"
#include "Variant.h"
#include "VariantPrinting.h"

#include <QtTest>
#include <limits>

using DLMS::Variant;

namespace {

// Blanks in the text are skipped by fromHex, so literals can be split by field, as in date, time,
// deviation and status.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// Character i sets bit i, so the leftmost character is bit 0. Any character other than '1' leaves
// its bit clear.
QBitArray bits(const QByteArray& text)
{
    QBitArray result(text.size());
    for (int i = 0; i < text.size(); ++i)
        result.setBit(i, text.at(i) == '1');
    return result;
}

// All 64 bits set: a detour through a signed 64-bit integer turns it into -1, and a double can't
// hold it exactly.
const quint64 u64max = std::numeric_limits<quint64>::max();

// Gives 0 when the action throws nothing, so 0 in a row means that no error is expected. An
// exception of another type isn't caught here and reaches Qt Test.
int thrownCode(const std::function<void()>& action)
{
    try {
        action();
    } catch (DLMS::Error e) {
        return int(e);
    }
    return 0;
}

} // namespace

class VariantTest : public QObject
{
    Q_OBJECT
private slots:
    void constructors_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QVariant>("held");

        // 250 ms are 25 hundredths, octet 19 in the forms below. The day is a Tuesday, weekday
        // octet 02.
        const QDateTime morning(QDate(2024, 3, 5), QTime(8, 5, 7, 250), Qt::LocalTime);

        QTest::newRow("default") << Variant() << 0 << QVariant();
        QTest::newRow("bool") << Variant(true) << 3 << QVariant(true);
        QTest::newRow("float") << Variant(1.5f) << 23 << QVariant(1.5f);
        QTest::newRow("double") << Variant(2.5) << 24 << QVariant(2.5);
        QTest::newRow("quint8") << Variant(quint8(5)) << 17 << QVariant(5);
        // The second argument is what separates an enum (22) from an unsigned (17); the number
        // held is the same.
        QTest::newRow("quint8 enum") << Variant(quint8(5), true) << 22 << QVariant(5);
        QTest::newRow("quint16") << Variant(quint16(0xFFFF)) << 18 << QVariant(0xFFFF);
        QTest::newRow("quint32") << Variant(quint32(0xFFFFFFFF)) << 6 << QVariant(0xFFFFFFFFu);
        QTest::newRow("quint64") << Variant(u64max) << 21 << QVariant(qulonglong(u64max));
        QTest::newRow("qint8") << Variant(qint8(-1)) << 15 << QVariant(-1);
        QTest::newRow("qint16") << Variant(qint16(-300)) << 16 << QVariant(-300);
        QTest::newRow("qint32") << Variant(qint32(-70000)) << 5 << QVariant(-70000);
        QTest::newRow("qint64") << Variant(qint64(-5000000000LL)) << 20
                                << QVariant(qlonglong(-5000000000LL));
        QTest::newRow("QString keeps UTF-8")
            << Variant(QString::fromUtf8("Zähler")) << 10 << QVariant(QByteArray("Z\xC3\xA4hler"));
        // A string literal is a pointer, and C++ prefers the built-in conversion from pointer to
        // bool over one that builds a QString. Without an overload for const char*, this would
        // become a boolean true.
        QTest::newRow("literal is no boolean") << Variant("abc") << 10 << QVariant(QByteArray("abc"));
        QTest::newRow("bytes") << Variant(hex("0A0B")) << 9 << QVariant(hex("0A0B"));
        QTest::newRow("bits") << Variant(bits("101")) << 4 << QVariant(bits("101"));
        QTest::newRow("obis") << Variant(DLMS::Obis(QStringLiteral("0.0.96.1.0.255"))) << 9
                              << QVariant(hex("00006001 00FF"));
        // The three-field date has no weekday, so its fifth octet is FF, unlike the forms made
        // from QDate and QDateTime, which carry 02.
        QTest::newRow("cosem date") << Variant(DLMS::Date(2024, 3, 5)) << 9
                                    << QVariant(hex("07E80305FF"));
        QTest::newRow("cosem time") << Variant(DLMS::Time(8, 5, 0, 50)) << 9
                                    << QVariant(hex("08050032"));
        // With no deviation or status given, the form ends in 8000 and FF, both meaning not
        // specified.
        QTest::newRow("cosem date-time") << Variant(DLMS::DateTime(morning)) << 9
                                         << QVariant(hex("07E8030502 08050719 8000 FF"));
        // The deviation is a signed 16-bit number, high octet first: -60 is FFC4. The clock status
        // 0 follows as the last octet.
        QTest::newRow("QDateTime octets")
            << Variant(morning, qint16(-60), quint8(0)) << 9
            << QVariant(hex("07E8030502 08050719 FFC4 00"));
        // The final false selects tag 25 in place of the octet-string tag 9; the twelve octets are
        // built the same way for both.
        QTest::newRow("QDateTime tag 25 keeps the form")
            << Variant(morning, DLMS::DateTime::DeviationNotSpecified, 0xFF, false) << 25
            << QVariant(hex("07E8030502 08050719 8000 FF"));
        QTest::newRow("QDate octets") << Variant(QDate(2024, 3, 5)) << 9 << QVariant(hex("07E8030502"));
        // 70000 is 0x11170, of which the year field keeps 0x1170. The weekday is still that of the
        // full year, so it is taken from Qt and not from the shortened one.
        QTest::newRow("QDate year low 16 bits")
            << Variant(QDate(70000, 1, 1)) << 9
            << QVariant(QByteArray(hex("1170 0101")) + char(QDate(70000, 1, 1).dayOfWeek()));
        // Tags 25 to 27 hold their form, as one read from a meter does.
        QTest::newRow("QDate tag 26") << Variant(QDate(2024, 3, 5), false) << 26
                                      << QVariant(hex("07E8030502"));
        // Unlike the QDateTime rows, a QTime loses its 250 ms: the fourth octet is 00 and not 19.
        QTest::newRow("QTime octets drop hundredths")
            << Variant(QTime(8, 5, 7, 250)) << 9 << QVariant(hex("08050700"));
        QTest::newRow("QTime tag 27") << Variant(QTime(8, 5, 7), false) << 27
                                      << QVariant(hex("08050700"));
        QTest::newRow("fields date") << Variant(quint16(2024), quint8(3), quint8(5)) << 9
                                     << QVariant(hex("07E80305FF"));
        QTest::newRow("fields date tag 26")
            << Variant(quint16(2024), quint8(3), quint8(5), false) << 26 << QVariant(hex("07E80305FF"));
        // The nine numbers are year, month, day, hour, minute, second, hundredths, deviation and
        // status. No weekday is passed, so that octet is FF even though the date is complete.
        QTest::newRow("fields date-time")
            << Variant(2024, 3, 5, 8, 5, 7, 25, -60, 0) << 9
            << QVariant(hex("07E80305FF 08050719 FFC4 00"));
        QTest::newRow("fields date-time tag 25")
            << Variant(2024, 3, 5, 8, 5, 7, 25, -60, 0, false) << 25
            << QVariant(hex("07E80305FF 08050719 FFC4 00"));
    }
    // QVariant compares integers of different types by number, so the held column fixes the value
    // and not the C++ type it is stored in. The tag is therefore checked separately.
    void constructors()
    {
        QFETCH(Variant, value);
        QFETCH(int, tag);
        QFETCH(QVariant, held);
        QCOMPARE(int(value.type()), tag);
        QCOMPARE(value.value(), held);
        QVERIFY(value.elements().isEmpty());
    }

    // The same vector gives an array (1) or, with the flag, a structure (2). Containers have no
    // plain value, and count() is 0 for anything that isn't a container, even for an octet-string
    // of two octets.
    void containers()
    {
        const QVector<Variant> three{Variant(quint8(1)), Variant(true), Variant("x")};
        const Variant array(three);
        const Variant structure(three, true);
        QCOMPARE(int(array.type()), 1);
        QCOMPARE(int(structure.type()), 2);
        QVERIFY(!array.value().isValid());
        QCOMPARE(array.count(), 3);
        QCOMPARE(structure.elements(), three);
        QCOMPARE(Variant().count(), 0);
        QCOMPARE(Variant(hex("0102")).count(), 0);
    }

    // Every row starts from a filled structure, so a stale element or value shows.
    void assignment_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<int>("tag");
        QTest::addColumn<QVariant>("held");

        const Variant start(QVector<Variant>{Variant(true), Variant(hex("01"))}, true);
        // The generic parameter keeps the argument's exact type, so each row reaches the
        // assignment operator for that type. Working on a copy leaves the start value filled for
        // the next row.
        auto assigned = [&start](auto value) {
            Variant v = start;
            v = value;
            return v;
        };
        QTest::newRow("bool") << assigned(false) << 3 << QVariant(false);
        // Assignment has no room for the enum flag, so a quint8 always becomes tag 17 this way. An
        // enum needs the two-argument constructor.
        QTest::newRow("quint8 is no enum") << assigned(quint8(7)) << 17 << QVariant(7);
        QTest::newRow("quint16") << assigned(quint16(500)) << 18 << QVariant(500);
        QTest::newRow("quint32") << assigned(quint32(70000)) << 6 << QVariant(70000);
        QTest::newRow("quint64") << assigned(u64max) << 21 << QVariant(qulonglong(u64max));
        QTest::newRow("qint8") << assigned(qint8(-2)) << 15 << QVariant(-2);
        QTest::newRow("qint16") << assigned(qint16(-2)) << 16 << QVariant(-2);
        QTest::newRow("qint32") << assigned(qint32(-2)) << 5 << QVariant(-2);
        QTest::newRow("qint64") << assigned(qint64(-2)) << 20 << QVariant(qlonglong(-2));
        QTest::newRow("QString, its UTF-8 bytes") << assigned(QString::fromUtf8("\xC3\xA9")) << 10
                                                  << QVariant(hex("C3A9"));
        QTest::newRow("bytes") << assigned(hex("FF")) << 9 << QVariant(hex("FF"));
        QTest::newRow("QDate") << assigned(QDate(2024, 3, 5)) << 9 << QVariant(hex("07E8030502"));
        QTest::newRow("obis") << assigned(DLMS::Obis(QStringLiteral("1.0.1.8.0.255"))) << 9
                              << QVariant(hex("0100010800FF"));
    }
    // Both count() and elements() must be empty: the start value had two elements, and assigning a
    // scalar has to drop them along with the old tag.
    void assignment()
    {
        QFETCH(Variant, value);
        QFETCH(int, tag);
        QFETCH(QVariant, held);
        QCOMPARE(int(value.type()), tag);
        QCOMPARE(value.value(), held);
        QCOMPARE(value.count(), 0);
        QVERIFY(value.elements().isEmpty());
    }

    // Assigning a vector yields an array, even when the vector came from a structure, because the
    // assignment carries no structure flag. The right-hand side refers to data inside the target,
    // so an operator that clears first must already have secured the elements.
    void assignElements()
    {
        Variant value(QVector<Variant>{Variant(true), Variant(quint8(3))}, true);
        value = value.elements(); // its own elements: must survive the clear
        QCOMPARE(int(value.type()), 1);
        QCOMPARE(value.count(), 2);
        QCOMPARE(value.at(1), Variant(quint8(3)));

        // Clearing resets the tag to 0 as well as the content, so the result is a null value and
        // not an empty array.
        value.clear();
        QCOMPARE(int(value.type()), 0);
        QVERIFY(!value.value().isValid());
        QCOMPARE(value.count(), 0);
    }

    // A Variant must keep its own six octets. The name is overwritten after both values were made,
    // once by constructor and once by assignment, so a shared buffer in either path would show up
    // as 0.0.0.0.0.0.
    void ownsLogicalNameBytes()
    {
        DLMS::Obis name(QStringLiteral("1.0.1.8.0.255"));
        Variant constructed(name);
        Variant assigned;
        assigned = name;
        name.setBytes(QByteArray(6, '\0'));
        QCOMPARE(constructed.toObis().toString(), QStringLiteral("1.0.1.8.0.255"));
        QCOMPARE(assigned.toObis().toString(), QStringLiteral("1.0.1.8.0.255"));
    }

    // at() and elements() both hand out references into the container. Writing through them on the
    // copy must leave the original with its single element, value 1.
    void copiesAreIndependent()
    {
        Variant original(QVector<Variant>{Variant(quint8(1))});
        Variant copy = original;
        copy.at(0) = Variant(quint8(2));
        copy.elements().append(Variant(true));
        QCOMPARE(original.count(), 1);
        QCOMPARE(original.at(0), Variant(quint8(1)));
        QCOMPARE(copy.at(0), Variant(quint8(2)));
    }

    // The holds column lists the type tests that must be true for the row; the check compares
    // complete lists, so a test that is true but not listed fails too.
    void typeTests_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QStringList>("holds");

        QTest::newRow("null") << Variant() << QStringList{"null"};
        QTest::newRow("array") << Variant(QVector<Variant>{}) << QStringList{"array"};
        QTest::newRow("structure") << Variant(QVector<Variant>{}, true) << QStringList{"structure"};
        QTest::newRow("boolean") << Variant(false) << QStringList{"boolean"};
        QTest::newRow("bit-string") << Variant(bits("1")) << QStringList{"bitString"};
        // An enum is stored like an unsigned but is kept out of isNumber(), so code that accepts
        // numbers has to ask for isEnum() as well.
        QTest::newRow("enum is no number") << Variant(quint8(5), true) << QStringList{"enum"};
        QTest::newRow("unsigned") << Variant(quint8(5)) << QStringList{"number"};
        QTest::newRow("long64-unsigned") << Variant(quint64(5)) << QStringList{"number"};
        QTest::newRow("float32") << Variant(1.5f) << QStringList{"number"};
        QTest::newRow("float64") << Variant(1.5) << QStringList{"number"};
        QTest::newRow("visible") << Variant("abc") << QStringList{"visibleString"};
        // For octet-strings the length decides which further test holds: 4 octets a time, 5 a
        // date, 6 a logical name, 12 a date-time. Three octets match none of them.
        QTest::newRow("3 bytes") << Variant(hex("010203")) << QStringList{"octetString"};
        QTest::newRow("4 bytes") << Variant(hex("01020304")) << QStringList{"octetString", "time"};
        QTest::newRow("5 bytes") << Variant(hex("0102030405")) << QStringList{"octetString", "date"};
        QTest::newRow("6 bytes") << Variant(hex("010203040506")) << QStringList{"octetString", "obis"};
        QTest::newRow("12 bytes") << Variant(QByteArray(12, '\1'))
                                  << QStringList{"octetString", "dateTime"};
        // Tags 25 to 27 answer to their own test but not to isOctetString(), although they hold
        // octets too. The current time is fine here because the row depends on the tag alone.
        QTest::newRow("tag 25") << Variant(QDateTime::currentDateTime(), 0, 0, false)
                                << QStringList{"dateTime"};
        QTest::newRow("tag 26 is a date") << Variant(QDate(2024, 3, 5), false) << QStringList{"date"};
        QTest::newRow("tag 27 is a time") << Variant(QTime(8, 0), false) << QStringList{"time"};
    }
    void typeTests()
    {
        QFETCH(Variant, value);
        QFETCH(QStringList, holds);
        const QMap<QString, bool> results{
            {"null", value.isNull()},
            {"array", value.isArray()},
            {"structure", value.isStructure()},
            {"boolean", value.isBoolean()},
            {"bitString", value.isBitString()},
            {"octetString", value.isOctetString()},
            {"visibleString", value.isVisibleString()},
            {"enum", value.isEnum()},
            {"number", value.isNumber()},
            {"obis", value.isObis()},
            {"date", value.isDate()},
            {"time", value.isTime()},
            {"dateTime", value.isDateTime()},
        };
        QStringList held;
        for (auto it = results.cbegin(); it != results.cend(); ++it) {
            if (it.value())
                held << it.key();
        }
        // QMap iterates in ascending key order, so the collected names come out sorted. The
        // expected list needs the same order before the comparison.
        holds.sort();
        QCOMPARE(held, holds);
    }

    // The count must match exactly, and 0 is a real count, not a wildcard. An array with two
    // elements is still no structure of two.
    void structureCount()
    {
        const Variant pair(QVector<Variant>{Variant(true), Variant(false)}, true);
        QVERIFY(pair.isStructure(2));
        QVERIFY(!pair.isStructure(3));
        QVERIFY(!pair.isStructure(0));
        QVERIFY(!Variant(QVector<Variant>{Variant(true), Variant(false)}).isStructure(2));
    }

    // The toInt column is 64 bits wide because the result may exceed a signed 32-bit integer, as
    // 0xFFFFFFFF does below.
    void integers_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<qint64>("toInt");
        QTest::addColumn<qint64>("toInt64");
        QTest::addColumn<quint64>("toUInt64");

        QTest::newRow("enum") << Variant(quint8(5), true) << qint64(5) << qint64(5) << quint64(5);
        QTest::newRow("unsigned 200") << Variant(quint8(200)) << qint64(200) << qint64(200)
                                      << quint64(200);
        // Sign extension applies to signed types: -1 in eight bits becomes all 64 bits set when
        // read as unsigned.
        QTest::newRow("integer -1") << Variant(qint8(-1)) << qint64(-1) << qint64(-1) << u64max;
        QTest::newRow("double-long-unsigned max zero-extends")
            << Variant(quint32(0xFFFFFFFF)) << qint64(0xFFFFFFFF) << qint64(0xFFFFFFFF)
            << quint64(0xFFFFFFFF);
        // toInt keeps the low 32 bits and reads them with the sign of the source type. -5000000000
        // plus twice 2^32 is 3589934592, which as a signed 32-bit number is -705032704.
        QTest::newRow("long64 cut by toInt")
            << Variant(qint64(-5000000000LL)) << qint64(-705032704)
            << qint64(-5000000000LL) << quint64(-5000000000LL);
        // Here the source is unsigned, so the same cut to 32 bits gives 4294967295 and not -1.
        // toInt64 keeps all the bits and reads them as signed, hence -1.
        QTest::newRow("long64-unsigned max")
            << Variant(u64max) << qint64(0xFFFFFFFF) << qint64(-1) << u64max;
        QTest::newRow("boolean") << Variant(true) << qint64(1) << qint64(1) << quint64(1);
    }
    void integers()
    {
        QFETCH(Variant, value);
        QFETCH(qint64, toInt);
        QFETCH(qint64, toInt64);
        QFETCH(quint64, toUInt64);
        QCOMPARE(value.toInt(), toInt);
        QCOMPARE(value.toInt64(), toInt64);
        QCOMPARE(value.toUInt64(), toUInt64);
    }

    // These getters don't convert: toBool() is false for the number 1 and for the text "true". A
    // caller that wants those read as booleans has to go through convert() first.
    void plainGetters()
    {
        QVERIFY(Variant(true).toBool());
        QVERIFY(!Variant(quint8(1)).toBool());
        QVERIFY(!Variant("true").toBool());
        QCOMPARE(Variant(bits("0110")).toBitArray(), bits("0110"));
        QCOMPARE(Variant(hex("0102")).toByteArray(), hex("0102"));
        QCOMPARE(Variant(hex("0102")).toOctetString(), hex("0102"));
        QCOMPARE(Variant(hex("0000600100FF")).toObis().toString(), QStringLiteral("0.0.96.1.0.255"));
        // Seven octets are too many for a logical name, so the result is null and not the first
        // six.
        QVERIFY(Variant(hex("00006001 00FF 01")).toObis().isNull());
        // Six bytes long, but a visible-string: the tag counts as well as the length.
        QVERIFY(Variant("abcdef").toObis().isNull());
    }

    void dateGetters()
    {
        QCOMPARE(Variant(hex("07E8030502")).toDate(), QDate(2024, 3, 5));
        // A number yields this valid date and not an invalid QDate, so isValid() can't tell a
        // caller that there was no date to read. Test the value with isDate() first.
        QCOMPARE(Variant(qint32(5)).toDate(), QDate(1994, 7, 24));
        QCOMPARE(Variant(QDate(2024, 3, 5), false).toDate(), QDate(2024, 3, 5));

        // The fourth octet, 0x32 or 50 hundredths, is dropped on the way to QTime.
        QCOMPARE(Variant(hex("08050732")).toTime(), QTime(8, 5, 7));
        // Five octets are a date, not a time, and the answer is again a valid value, 23:45. Only
        // toDateTime() reports a wrong length through an invalid result, as the check on the same
        // octets below shows.
        QCOMPARE(Variant(hex("07E8030502")).toTime(), QTime(23, 45, 0, 0));
        QCOMPARE(Variant(QTime(8, 5, 7), false).toTime(), QTime(8, 5, 7));

        QVERIFY(!Variant(hex("07E8030502")).toDateTime().isValid());
        const QDateTime morning(QDate(2024, 3, 5), QTime(8, 5, 7, 250), Qt::LocalTime);
        QCOMPARE(Variant(morning).toDateTime(), morning);
        // Deviation 0 here and -60 below both give back the clock fields as local time, so the
        // deviation isn't applied as a shift.
        QCOMPARE(Variant(morning, 0, 0, false).toDateTime(), morning);
        // Hundredths of 0xFF mean not specified and become 0 ms; the date-time stays valid.
        QCOMPARE(Variant(2024, 3, 5, 8, 5, 7, 0xFF, -60, 0).toDateTime(),
                 QDateTime(QDate(2024, 3, 5), QTime(8, 5, 7), Qt::LocalTime));
    }

    void cosemGetters()
    {
        // The order is five octets of date, four of time, two of deviation and one of status: 0x32
        // is 50 hundredths and FFC4 is -60.
        const DLMS::DateTime dt = Variant(hex("07E8030502 08050032 FFC4 00")).toCosemDateTime();
        QCOMPARE(int(dt.date.year), 2024);
        QCOMPARE(int(dt.time.hundredths), 50);
        QCOMPARE(int(dt.deviation), -60);
        QCOMPARE(int(dt.clockStatus), 0);

        const DLMS::Date date = Variant(hex("07E8030502 AA")).toCosemDate(); // tail ignored
        QCOMPARE(int(date.day), 5);
        QCOMPARE(int(date.dayOfWeek), 2);
        QCOMPARE(int(Variant(hex("08050732")).toCosemTime().second), 7);

        // Extra octets are tolerated but missing ones are not: 3 of 5, 3 of 4 and 11 of 12 octets
        // each throw 273, in contrast to toDate() and toTime(), which return a value.
        QCOMPARE(thrownCode([] { Variant(hex("07E803")).toCosemDate(); }), 273);
        QCOMPARE(thrownCode([] { Variant(hex("080507")).toCosemTime(); }), 273);
        QCOMPARE(thrownCode([] { Variant(QByteArray(11, '\0')).toCosemDateTime(); }), 273);
    }

    // Two errors are kept apart: 285 when a container has no such index, 275 when the value is no
    // container at all. An error of 0 stands for success.
    void elementAccess_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("error");

        const Variant array(QVector<Variant>{Variant(quint8(1)), Variant(quint8(2)), Variant(quint8(3))});
        QTest::newRow("last") << array << 2 << 0;
        QTest::newRow("past the end") << array << 3 << 285;
        QTest::newRow("negative") << array << -1 << 285;
        // Still a container, so index 0 is out of range (285) and not a wrong type (275).
        QTest::newRow("empty structure") << Variant(QVector<Variant>{}, true) << 0 << 285;
        QTest::newRow("boolean") << Variant(true) << 0 << 275;
        QTest::newRow("octet-string") << Variant(hex("0102")) << 0 << 275;
    }
    void elementAccess()
    {
        QFETCH(Variant, value);
        QFETCH(int, index);
        QFETCH(int, error);
        // The const reference selects the const overload of at(), so both overloads are held to
        // the same error codes.
        const Variant& constant = value;
        QCOMPARE(thrownCode([&] { value.at(index); }), error);
        QCOMPARE(thrownCode([&] { constant.at(index); }), error);
        if (error == 0) {
            QCOMPARE(constant.at(index), Variant(quint8(3)));
            // The non-const at() must return a reference into the container; a returned copy would
            // leave the old 3 in place.
            value.at(index) = Variant(true);
            QCOMPARE(value.elements().at(index), Variant(true));
        }
    }

    void display_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<QString>("text");

        // The constructor and the assignment operator are separate paths to a visible-string, so
        // both are printed.
        Variant assignedText;
        assignedText = QString::fromUtf8("Zähler");

        QTest::newRow("null") << Variant() << "None";
        QTest::newRow("true") << Variant(true) << "true";
        QTest::newRow("false") << Variant(false) << "false";
        QTest::newRow("float32") << Variant(1.5f) << "Undefined";
        QTest::newRow("float64") << Variant(1.5) << "Undefined";
        QTest::newRow("enum") << Variant(quint8(5), true) << "5";
        QTest::newRow("integer") << Variant(qint8(-1)) << "-1";
        QTest::newRow("double-long-unsigned") << Variant(quint32(0xFFFFFFFF)) << "4294967295";
        QTest::newRow("long64") << Variant(qint64(-5000000000LL)) << "-5000000000";
        QTest::newRow("long64-unsigned max") << Variant(u64max) << "18446744073709551615";
        QTest::newRow("visible constructed") << Variant(QString::fromUtf8("Zähler"))
                                             << QString::fromUtf8("Zähler");
        QTest::newRow("visible assigned") << assignedText << QString::fromUtf8("Zähler");
        // The explicit length of 5 carries the zero byte into the string; without it the literal
        // would end after "ab". The row then shows that printing doesn't stop there either.
        const QString zeroInside = QString::fromUtf8("ab\0cd", 5);
        QTest::newRow("visible with a zero byte, whole") << Variant(zeroInside) << zeroInside;
        QTest::newRow("bit-string bit 0 first") << Variant(bits("1101")) << "1101";
        QTest::newRow("logical name") << Variant(hex("0000600100FF")) << "00 00 60 01 00 FF";
        QTest::newRow("empty octet-string") << Variant(QByteArray()) << "";
        // Hundredths, deviation and status are held but not printed.
        QTest::newRow("date-time fields")
            << Variant(2024, 3, 5, 8, 5, 7, 25, -60, 0, false) << "05.03.2024 08:05:07";
        QTest::newRow("date-time from its form")
            << Variant(QDateTime(QDate(2024, 3, 5), QTime(8, 5, 7)), 0, 0, false)
            << "05.03.2024 08:05:07";
        // Field by field, as a meter's own date or time may leave some unspecified.
        QTest::newRow("date tag 26") << Variant(QDate(2024, 3, 5), false) << "05.03.2024";
        QTest::newRow("time tag 27") << Variant(QTime(8, 5), false) << "08:05:00";
        // Fields of FF, or FFFF for the year, print as an asterisk one by one: month 0C and day 01
        // give 01.12.*, and hour 0A with nothing after it gives 10:*:*. convert() is used here
        // because a QDateTime can't hold such gaps.
        QTest::newRow("date-time tag 25, fields not specified")
            << Variant::convert(Variant(hex("FFFF0C01FF 0AFFFFFF 8000 FF")), 25) << "01.12.* 10:*:*";
        // A day of FE is a special value but not the unspecified one, so it prints as its number,
        // 254.
        QTest::newRow("date tag 26, fields not specified")
            << Variant::convert(Variant(hex("FFFF0CFEFF")), 26) << "254.12.*";
        // A size line, then one element per line behind a tab, between braces. The last brace has
        // no line break after it.
        QTest::newRow("structure")
            << Variant(QVector<Variant>{Variant(quint8(5)), Variant(hex("0A"))}, true)
            << "size: 2\n{\n\t5\n\t0A\n}";
        QTest::newRow("empty array") << Variant(QVector<Variant>{}) << "size: 0\n{\n}";
        // The inner text is inserted as it stands, so the tab reaches its first line alone and the
        // inner braces sit at the margin.
        QTest::newRow("nested, not indented")
            << Variant(QVector<Variant>{Variant(QVector<Variant>{Variant(true)}, true)})
            << "size: 1\n{\n\tsize: 1\n{\n\ttrue\n}\n}";
    }
    void display()
    {
        QFETCH(Variant, value);
        QFETCH(QString, text);
        QCOMPARE(value.toString(), text);
    }

    // Two outcomes of a failed conversion have to be told apart. Where the content doesn't fit, or
    // for pairs such as boolean to integer, the source comes back unchanged with its old tag;
    // those rows expect the source itself. Sources without a rule are covered by
    // convertWithoutRule. A caller should therefore check the tag of the result.
    void convert_data()
    {
        QTest::addColumn<Variant>("source");
        QTest::addColumn<int>("target");
        QTest::addColumn<Variant>("expected");

        // From a text.
        const Variant twelve("12");
        QTest::newRow("text to long-unsigned") << twelve << 18 << Variant(quint16(12));
        QTest::newRow("text to long64") << Variant("-5") << 20 << Variant(qint64(-5));
        QTest::newRow("negative text to unsigned") << Variant("-5") << 18 << Variant("-5");
        QTest::newRow("non-number text") << Variant("abc") << 18 << Variant("abc");
        QTest::newRow("text to long64-unsigned max")
            << Variant("18446744073709551615") << 21 << Variant(u64max);
        QTest::newRow("text true") << Variant("true") << 3 << Variant(true);
        // The comparison respects case. "True" is not rejected but becomes a boolean false, so the
        // result has the wanted tag and gives no hint of a misspelling.
        QTest::newRow("text True") << Variant("True") << 3 << Variant(false);
        // 'A' is 0x41, written with its highest bit first: 01000001.
        QTest::newRow("text to bits") << Variant("A") << 4 << Variant(bits("01000001"));
        QTest::newRow("text to octets") << Variant(QString::fromUtf8("ä")) << 9 << Variant(hex("C3A4"));
        QTest::newRow("text to date-time") << twelve << 25 << twelve;
        QTest::newRow("boolean to integer") << Variant(true) << 5 << Variant(true);
        QTest::newRow("boolean to text") << Variant(true) << 10 << Variant("true");
        QTest::newRow("boolean false") << Variant(false) << 3 << Variant(false);

        // From bytes.
        QTest::newRow("octets to long-unsigned") << Variant(hex("0100")) << 18 << Variant(quint16(256));
        // An empty octet-string isn't read as 0; it comes back as it was.
        QTest::newRow("no octets to long-unsigned") << Variant(QByteArray()) << 18 << Variant(QByteArray());
        // Octets are read as an unsigned number, high octet first. 2^64 - 1 doesn't fit a signed
        // 64-bit integer, so it isn't turned into -1 but left alone.
        QTest::newRow("octets above signed range")
            << Variant(hex("FFFFFFFFFFFFFFFF")) << 20 << Variant(hex("FFFFFFFFFFFFFFFF"));
        // Nine octets are accepted because the leading zero adds nothing: the limit is on the
        // number, not on the length. With 01 in front, as in the next row, the number needs 65
        // bits and the source is returned.
        QTest::newRow("octets to long64-unsigned max")
            << Variant(hex("00FFFFFFFFFFFFFFFF")) << 21 << Variant(u64max);
        QTest::newRow("octets beyond 64 bits")
            << Variant(hex("01FFFFFFFFFFFFFFFF")) << 21 << Variant(hex("01FFFFFFFFFFFFFFFF"));
        QTest::newRow("octets false") << Variant(QByteArray("false")) << 3 << Variant(false);
        // The octet 00 isn't treated as the number 0 here; a numeric source of 0 gives false, as a
        // row further down shows.
        QTest::newRow("octets zero is true") << Variant(hex("00")) << 3 << Variant(true);
        QTest::newRow("octets to bits") << Variant(hex("A0")) << 4 << Variant(bits("10100000"));
        QTest::newRow("octets to text whole")
            << Variant(QByteArray("ab\0cd", 5)) << 10 << Variant(QString::fromLatin1("ab\0cd", 5));
        // FF can't occur in UTF-8, so decoding and encoding again would replace it. The expected
        // value comes from raw(), since a QString couldn't supply these bytes.
        QTest::newRow("octets that are no UTF-8 to text, as they are")
            << Variant(hex("41FF")) << 10 << Variant::raw(10, hex("41FF"));
        QTest::newRow("text that is no UTF-8 to octets, as it is")
            << Variant::raw(10, hex("41FF00")) << 9 << Variant(hex("41FF00"));
        // D0 opens a two-byte sequence that 00 doesn't continue. The bytes still pass unchanged,
        // and the tag moves from 12 to 10.
        QTest::newRow("utf8-string to text, as it is")
            << Variant::raw(12, hex("D000")) << 10 << Variant::raw(10, hex("D000"));
        QTest::newRow("octets to float64") << Variant(hex("01")) << 24 << Variant(hex("01"));
        // Even bit-string to bit-string goes through whole bytes: ten bits gain six zero bits at
        // the end. Converting to the same tag is thus not always a plain copy.
        QTest::newRow("bit-string padded to bytes")
            << Variant(bits("1011000011")) << 4 << Variant(bits("1011000011000000"));
        // Bit 0 is the most significant one, so a first and a last bit set give 0x8001.
        QTest::newRow("bit-string to long-unsigned")
            << Variant(bits("1000000000000001")) << 18 << Variant(quint16(0x8001));

        // From a number.
        const Variant x1234(quint16(0x1234));
        // Numbers are written low octet first but octets are read high octet first, so this pair
        // is no round trip: 0x1234 becomes 34 12, which would read back as 0x3412.
        QTest::newRow("long-unsigned to octets low first") << x1234 << 9 << Variant(hex("3412"));
        // Bits, unlike octets, come high first, so a number survives the way to a bit-string and
        // back.
        QTest::newRow("long-unsigned to bits high first")
            << x1234 << 4 << Variant(bits("0001001000110100"));
        QTest::newRow("long-unsigned to text") << x1234 << 10 << Variant("4660");
        QTest::newRow("long-unsigned to double-long") << x1234 << 5 << Variant(qint32(0x1234));
        QTest::newRow("zero to boolean") << Variant(quint16(0)) << 3 << Variant(false);
        QTest::newRow("enum to boolean") << Variant(quint8(2), true) << 3 << Variant(true);
        QTest::newRow("enum to octets") << Variant(quint8(2), true) << 9 << Variant(hex("02"));
        // The length follows the source type: an 8-bit integer gives 8 bits, and the 16-bit -2
        // below gives the two octets FE FF.
        QTest::newRow("integer -1 to bits") << Variant(qint8(-1)) << 4 << Variant(bits("11111111"));
        QTest::newRow("long -2 to octets") << Variant(qint16(-2)) << 9 << Variant(hex("FEFF"));
        QTest::newRow("double-long-unsigned to text")
            << Variant(quint32(0xFFFFFFFF)) << 10 << Variant("4294967295");
        QTest::newRow("number to date-time") << x1234 << 25 << x1234;

        // 64-bit numbers keep all their bits.
        const Variant big(qint64(-5000000000LL));
        // The number is 0xFFFFFFFED5FA0E00 in two's complement, written from its lowest octet up.
        QTest::newRow("long64 to octets") << big << 9 << Variant(hex("000EFAD5FEFFFFFF"));
        QTest::newRow("long64 to text") << big << 10 << Variant("-5000000000");
        QTest::newRow("long64 to long64") << big << 20 << big;
        // The low 32 bits of this number are all zero, so a test through a 32-bit integer would
        // wrongly give false.
        QTest::newRow("long64 high bits to boolean")
            << Variant(qint64(0x100000000LL)) << 3 << Variant(true);
        QTest::newRow("long64-unsigned max to text")
            << Variant(u64max) << 10 << Variant("18446744073709551615");
        QTest::newRow("long64-unsigned max to itself") << Variant(u64max) << 21 << Variant(u64max);
        QTest::newRow("long64-unsigned max to octets")
            << Variant(u64max) << 9 << Variant(hex("FFFFFFFFFFFFFFFF"));
        QTest::newRow("long64-unsigned to bits")
            << Variant(quint64(0x8000000000000001ULL)) << 4
            << Variant(bits(QByteArray("1" + QByteArray(62, '0') + "1")));

        // From a date-time, a date or a time.
        const Variant dateTime(2024, 3, 5, 8, 5, 7, 25, -60, 0, false);
        const QDateTime local(QDate(2024, 3, 5), QTime(8, 5, 7, 250), Qt::LocalTime);
        QTest::newRow("date-time to octets, its form")
            << dateTime << 9 << Variant(hex("07E80305FF 08050719 FFC4 00"));
        // The unspecified fields and the special day FE have no place in a QDateTime, so the
        // octets must be handed over directly and not rebuilt.
        QTest::newRow("date-time to itself, its form")
            << Variant::convert(Variant(hex("FFFF0CFEFF 08FFFFFF 8000 FF")), 25) << 25
            << Variant::raw(25, hex("FFFF0CFEFF 08FFFFFF 8000 FF"));
        // The expected text and seconds are computed from the same local time, so these rows hold
        // in any time zone. The deviation of -60 plays no part in them.
        QTest::newRow("date-time to text") << dateTime << 10 << Variant(local.toString(Qt::ISODate));
        QTest::newRow("date-time to long64")
            << dateTime << 20 << Variant(qint64(local.toSecsSinceEpoch()));
        QTest::newRow("date-time to boolean") << dateTime << 3 << Variant(true);
        QTest::newRow("12 octets to date-time, the form kept")
            << Variant(hex("07E8030502 08050719 FFC4 00")) << 25
            << Variant::raw(25, hex("07E8030502 08050719 FFC4 00"));
        // A date-time needs its twelve octets and a date its five. Too short a form is returned as
        // the octet-string it was, not padded.
        QTest::newRow("5 octets to date-time") << Variant(hex("07E8030502")) << 25 << Variant(hex("07E8030502"));
        QTest::newRow("5 octets to date") << Variant(hex("07E8030502")) << 26 << Variant::raw(26, hex("07E8030502"));

        const Variant date(QDate(2024, 3, 5), false);
        QTest::newRow("date to octets") << date << 9 << Variant(hex("07E8030502"));
        QTest::newRow("date to text") << date << 10 << Variant("2024-03-05");
        // A date counts as the start of its day in local time, hence the computed expectation.
        QTest::newRow("date to double-long-unsigned")
            << date << 6 << Variant(quint32(QDate(2024, 3, 5).startOfDay().toSecsSinceEpoch()));

        const Variant time(QTime(8, 5, 7), false);
        // 8 * 3600 + 5 * 60 + 7 = 29107, counted from midnight and free of any time zone.
        QTest::newRow("time to seconds of the day") << time << 18 << Variant(quint16(29107));
        QTest::newRow("time to octets") << time << 9 << Variant(hex("08050700"));
        QTest::newRow("time to text") << time << 10 << Variant("08:05:07");
        // The bits are those of the octets 08 05 07 00 and not of the number of seconds.
        QTest::newRow("time to bits")
            << time << 4 << Variant(bits("00001000000001010000011100000000"));
        QTest::newRow("time to structure") << time << 2 << time;

        // Tag 255 has no constructor; a source without a rule yields an empty value of it.
        const Variant dontCare = Variant::convert(Variant(), 255);
        QCOMPARE(int(dontCare.type()), 255);
        QTest::newRow("don't-care to integer") << dontCare << 18 << dontCare;
        QTest::newRow("don't-care to octets") << dontCare << 9 << dontCare;
    }
    // Equality includes the tag, so a row that expects its source back also fails if the content
    // is kept under a new tag.
    void convert()
    {
        QFETCH(Variant, source);
        QFETCH(int, target);
        QFETCH(Variant, expected);
        QCOMPARE(Variant::convert(source, quint8(target)), expected);
    }

    // These sources lose their content: the result has the target tag but neither value nor
    // elements. The tag alone doesn't prove success here, so a caller has to look at the value
    // too.
    void convertWithoutRule_data()
    {
        QTest::addColumn<Variant>("source");
        QTest::addColumn<int>("target");

        const Variant array(QVector<Variant>{Variant(true)});
        QTest::newRow("array to long-unsigned") << array << 18;
        // Converting an array to its own tag is no exception and drops the elements, so check the
        // type before converting and not after.
        QTest::newRow("array to array") << array << 1;
        QTest::newRow("structure to text") << Variant(QVector<Variant>{Variant(true)}, true) << 10;
        QTest::newRow("float64 to double-long") << Variant(2.0) << 5;
        QTest::newRow("float32 to text") << Variant(2.0f) << 10;
        QTest::newRow("null to boolean") << Variant() << 3;
    }
    void convertWithoutRule()
    {
        QFETCH(Variant, source);
        QFETCH(int, target);
        const Variant result = Variant::convert(source, quint8(target));
        QCOMPARE(int(result.type()), target);
        QVERIFY(!result.value().isValid());
        QVERIFY(result.elements().isEmpty());
    }

    // The text step must parse the digits as an unsigned 64-bit number: 18446744073709551615 is
    // beyond the signed range and would be rounded in a double.
    void wideRoundTrip()
    {
        const Variant text = Variant::convert(Variant(u64max), DLMS::VisibleString);
        const Variant back = Variant::convert(text, DLMS::Long64Unsigned);
        QCOMPARE(back.toUInt64(), u64max);
        QCOMPARE(back.toString(), QStringLiteral("18446744073709551615"));
    }

    // setValue() keeps the tag and fits the new content to it. The fromTrue column is what value()
    // must hold after true was set.
    void setValue_data()
    {
        QTest::addColumn<Variant>("start");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QVariant>("fromTrue");

        QTest::newRow("boolean") << Variant(false) << true << QVariant(true);
        // The old length isn't kept: two bits are replaced by a single one.
        QTest::newRow("bit-string") << Variant(bits("00")) << true << QVariant(QBitArray(1, true));
        QTest::newRow("unsigned") << Variant(quint8(9)) << true << QVariant(1);
        // Octet-strings and visible-strings take the word "true" as bytes, not the octet 01.
        QTest::newRow("octet-string") << Variant(hex("01")) << true << QVariant(QByteArray("true"));
        QTest::newRow("visible-string") << Variant("x") << true << QVariant(QByteArray("true"));
        QTest::newRow("date-time fails")
            << Variant(QDateTime(QDate(2024, 3, 5), QTime(8, 0)), 0, 0, false) << false << QVariant();
        QTest::newRow("float32 fails") << Variant(1.5f) << false << QVariant();
    }
    void setValue()
    {
        QFETCH(Variant, start);
        QFETCH(bool, ok);
        QFETCH(QVariant, fromTrue);

        Variant value = start;
        // Starts as the opposite of the expected result, so a setValue() that never writes the
        // flag fails in both kinds of row.
        bool reported = !ok;
        value.setValue(true, &reported);
        QCOMPARE(reported, ok);
        QCOMPARE(value.type(), start.type());
        // After a failure the old value must still be there, so a caller may carry on with it.
        QCOMPARE(value.value(), ok ? fromTrue : start.value());

        value.setValue(true); // no flag to report through
    }

    void setValueFromQint64()
    {
        Variant value(quint16(0));
        bool ok = false;
        // 0x123456789 needs 33 bits, more than the 16 of the long-unsigned it is put into.
        value.setValue(qint64(0x123456789LL), &ok);
        QVERIFY(ok);
        QCOMPARE(int(value.type()), 18);
        QCOMPARE(value.toInt64(), qint64(0x123456789LL)); // no width check

        // The braces matter: with round brackets this line would declare a function.
        Variant octets(QByteArray{});
        // All eight octets of the qint64 are written, lowest first, whatever length the string had
        // before.
        octets.setValue(qint64(1), &ok);
        QCOMPARE(octets.toByteArray(), hex("0100000000000000"));
    }

    // The width is in octets and defined for integers and enums. Others give -1, including
    // float32, for which isNumber() is true, so the result must be checked before it is used as a
    // length.
    void numericWidth_data()
    {
        QTest::addColumn<Variant>("value");
        QTest::addColumn<int>("width");
        QTest::newRow("integer") << Variant(qint8(1)) << 1;
        QTest::newRow("unsigned") << Variant(quint8(1)) << 1;
        QTest::newRow("enum") << Variant(quint8(1), true) << 1;
        QTest::newRow("long") << Variant(qint16(1)) << 2;
        QTest::newRow("long-unsigned") << Variant(quint16(1)) << 2;
        QTest::newRow("double-long") << Variant(qint32(1)) << 4;
        QTest::newRow("double-long-unsigned") << Variant(quint32(1)) << 4;
        QTest::newRow("long64") << Variant(qint64(1)) << 8;
        QTest::newRow("long64-unsigned") << Variant(quint64(1)) << 8;
        QTest::newRow("float32") << Variant(1.0f) << -1;
        QTest::newRow("boolean") << Variant(true) << -1;
        QTest::newRow("octet-string") << Variant(hex("01")) << -1;
    }
    void numericWidth()
    {
        QFETCH(Variant, value);
        QFETCH(int, width);
        QCOMPARE(Variant::numericWidth(value), width);
    }

    // Two values are equal when tag and content both match: unsigned 5 differs from enum 5, and an
    // array differs from a structure with the same elements. How a value was made, by constructor
    // or by assignment, makes no difference.
    void equality()
    {
        QVERIFY(Variant(quint8(5)) != Variant(quint8(5), true));
        QVERIFY(Variant(quint8(5)) == Variant(quint8(5)));
        Variant assigned;
        assigned = QStringLiteral("abc");
        QCOMPARE(assigned, Variant("abc"));
        QVERIFY(Variant(QVector<Variant>{Variant(true)}) != Variant(QVector<Variant>{Variant(false)}));
        QVERIFY(Variant(QVector<Variant>{Variant(true)}) != Variant(QVector<Variant>{Variant(true)}, true));
    }
};

// The class is declared in a source file, so the moc output for its Q_OBJECT has to be included
// here, after the class definition it refers to.
KALVIO_TEST(VariantTest)
#include "tst_VariantTest.moc"
