/*
 * Exercises the lookup, naming, text conversion and scaling done by DictionaryHelper against a
 * small made-up meter. Before every test function and every data row, init() rebuilds that meter
 * in m_installed and points a new helper at it, so a test may change objects without affecting the
 * next one. The helper works on the installed collection through a pointer, which lets tests alter
 * an object directly and then check what the helper answers. Functions ending in _data supply rows
 * of input and expected output to the function of the same name. The display setting lives in a
 * shared singleton and is therefore reset along with the meter.
 */
#include "AppSettings.h"
#include "DictionaryClasses.h"
#include "DictionaryDlmsTypes.h"
#include "DictionaryHelper.h"
#include "DictionaryTestSupport.h"
#include "DictionaryUnit.h"
#include "TestMain.h"

#include <QtTest>
#include <memory>

using namespace DictionaryTest;

namespace {

DLMS::Obis obis(const char* text)
{
    return DLMS::Obis(QString::fromLatin1(text));
}

// Describes a register's value as a profile would capture it: class 3, attribute 2. The scaling
// tests pass this form because applyScalar() finds the scaler through the logical name inside it.
DLMS::CaptureObject column(const char* logicalName)
{
    return {3, obis(logicalName), 2};
}

// A small meter: two energy registers, a power register, a clock, a profile
// and a data object of class 0.
Dictionary::DictionaryCollection meter()
{
    Dictionary::DictionaryCollection collection;
    Dictionary::Object energy = object("1.0.1.8.0.255", 3, QStringLiteral("Energy"));
    energy.unit = 30;
    energy.scalar = -2;
    energy.attributes.insert(2, attribute(2, 1, 6, QStringLiteral("Value")));
    // Typed but nameless, so attributeText() has to fall back to "3", while castValue() can still
    // convert bytes through type 18.
    energy.attributes.insert(3, attribute(3, 1, 18));
    energy.methods.insert(1, method(1, 1, QStringLiteral("Reset")));
    energy.methods.insert(2, method(2, 1));
    collection.insertObject(energy);

    Dictionary::Object tariff = object("1.0.1.8.1.255", 3, QStringLiteral("Energy T1"));
    // A scaler of 0 means a factor of 1. Attribute 2 has neither type nor name here, so the
    // register rows for this object also show that scaling needs no declared type.
    tariff.scalar = 0;
    tariff.attributes.insert(2, attribute(2, 1));
    collection.insertObject(tariff);

    // Inserted after both energy registers, yet lookups return it ahead of them; the expected
    // lists thus prove that results follow key order and not insertion order.
    Dictionary::Object power = object("1.0.1.7.0.255", 3, QStringLiteral("Power"));
    power.unit = 27;
    power.scalar = -3;
    power.attributes.insert(2, attribute(2, 1, 20));
    collection.insertObject(power);

    // Has a description but no name, the reverse of the registers, so the name and description
    // fallbacks can be tested separately. Attribute 2 is left without a type on purpose: its 12
    // bytes must still be shown as a time.
    Dictionary::Object clock = object("0.0.1.0.0.255", 8);
    clock.description = QStringLiteral("Meter clock");
    clock.attributes.insert(2, attribute(2, 3));
    clock.attributes.insert(3, attribute(3, 3, 9));
    collection.insertObject(clock);

    collection.insertObject(object("1.0.99.1.0.255", 7, QStringLiteral("Load profile")));

    Dictionary::Object nullName = object("0.0.0.0.0.0", 0);
    // A non-zero scaler makes a wrong lookup visible: if the null logical name were scaled, 7
    // would become 7000 instead of staying 7.
    nullName.scalar = 3;
    collection.insertObject(nullName);
    return collection;
}

// Keeps the order of the input, so comparing the result with an expected list checks the sequence
// as well as the content, and a failure shows readable names.
QStringList logicalNames(const QVector<Dictionary::Object>& objects)
{
    QStringList result;
    for (const auto& object : objects)
        result.append(object.logicalName.toString());
    return result;
}

} // namespace

class DictionaryHelperTest : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<TemporaryWorkingDir> m_dir;
    Dictionary::DictionaryClasses m_classes;
    Dictionary::DictionaryDlmsTypes m_types;
    Dictionary::DictionaryUnit m_units;
    Dictionary::DictionaryCollection m_installed;
    // Declared last so that it is destroyed first, before the tables and the collection whose
    // addresses it was given.
    std::unique_ptr<Dictionary::DictionaryHelper> m_helper;

    // Changes the application-wide settings object, so the value outlives the test that set it
    // until init() turns it off again.
    void setDisplayObis(bool on) { AppSettings::instance()->interfaceSettings()->displayObis = on; }

private slots:
    void initTestCase()
    {
        m_dir.reset(new TemporaryWorkingDir);
        QVERIFY(m_dir->isValid());
        // Runs once the temporary directory is in place; cleanupTestCase() keeps the mirror order,
        // reloading the settings before it gives the directory up.
        AppSettings::reloadForTests();
    }
    void cleanupTestCase()
    {
        AppSettings::reloadForTests();
        m_dir.reset();
    }
    // QtTest calls this before each data row too, not just once per test function. Rows that
    // overwrite a unit or add an object therefore start from the same six objects.
    void init()
    {
        setDisplayObis(false);
        m_installed = meter();
        m_helper.reset(new Dictionary::DictionaryHelper(&m_units, &m_types, &m_classes));
        m_helper->setCollection(&m_installed);
    }

    // With no collection set, lookups give null or empty results, texts fall back to the logical
    // name or the bare number, and values pass through unscaled.
    void withoutCollection()
    {
        Dictionary::DictionaryHelper helper(&m_units, &m_types, &m_classes);
        // Switched on to show that the suffix is left out when there is no collection. With a
        // collection, objectName() adds it even for an absent object.
        setDisplayObis(true);
        QVERIFY(!helper.findObject(obis("1.0.1.8.0.255")));
        QVERIFY(!helper.findObject({-1}, 0));
        QVERIFY(helper.findObjects({}, 0).isEmpty());
        QVERIFY(!helper.firstObjectOfClass(0));
        QVERIFY(helper.objectsOfClass(3).isEmpty());
        QCOMPARE(helper.objectName(obis("1.0.1.8.0.255")), QStringLiteral("1.0.1.8.0.255"));
        QCOMPARE(helper.objectDescription(obis("0.0.1.0.0.255")), QStringLiteral("0.0.1.0.0.255"));
        QCOMPARE(helper.attributeText(obis("1.0.1.8.0.255"), 2), QStringLiteral("2"));
        QCOMPARE(helper.methodText(obis("1.0.1.8.0.255"), 1), QStringLiteral("1"));
        // Must precede the call that logs the warning. It is also a check: QtTest fails the test
        // if the announced message never arrives.
        QTest::ignoreMessage(QtWarningMsg, "dictionary not selected castValue");
        QCOMPARE(helper.castValue(obis("1.0.1.8.0.255"), 2, DLMS::Variant(quint32(12345))),
                 QStringLiteral("12345"));
        QCOMPARE(helper.applyScalar(column("1.0.1.8.0.255"), quint64(12345)), 12345.0);
        // Nothing to compare afterwards; the point is that the call returns normally with no
        // collection to update.
        helper.updateObject(object("1.0.1.8.0.255", 3));
    }

    void withoutTables()
    {
        // Only the collection is given, through the fourth constructor argument. Class and type
        // texts then fall back to a generic label with the number, whereas the unit calls warn and
        // return an empty string.
        const Dictionary::DictionaryHelper helper(nullptr, nullptr, nullptr, &m_installed);
        QCOMPARE(helper.className(7), QStringLiteral("class 7"));
        QCOMPARE(helper.classDescription(7), QStringLiteral("class 7"));
        QCOMPARE(helper.typeName(18), QStringLiteral("data type 18"));
        QCOMPARE(helper.typeDescription(18), QStringLiteral("data type 18"));
        QTest::ignoreMessage(QtWarningMsg, "dictionary not selected translateUnit");
        QVERIFY(helper.translateUnit(27).isEmpty());
        QTest::ignoreMessage(QtWarningMsg, "dictionary not selected descriptionUnit");
        QVERIFY(helper.descriptionUnit(27).isEmpty());

        QCOMPARE(m_helper->className(7), QStringLiteral("ProfileGeneric"));
        // A table that lacks the class gives "Class 99" with a capital, distinct from the
        // lower-case "class 7" used when there is no table at all.
        QCOMPARE(m_helper->className(99), QStringLiteral("Class 99"));
        QCOMPARE(m_helper->classDescription(8),
                 QStringLiteral("Clock. Tariffing and recording of events"));
        QCOMPARE(m_helper->typeName(18), QStringLiteral("UINT16"));
        QCOMPARE(m_helper->typeDescription(18), QStringLiteral("Uint16"));
        // The two unit calls differ in kind: this one yields an identifier, descriptionUnit() the
        // printable symbol.
        QCOMPARE(m_helper->translateUnit(70), QStringLiteral("K_WATT"));
        QCOMPARE(m_helper->descriptionUnit(70), QStringLiteral("kW"));
    }

    void patterns_data()
    {
        QTest::addColumn<QVector<qint16>>("pattern");
        QTest::addColumn<int>("classId");
        QTest::addColumn<QStringList>("found");
        // Key order: group F first, then E, D, C, B, A.
        QTest::newRow("registers of any C and D")
            << QVector<qint16>({1, 0, -1, -1, 0, 255}) << 3
            << QStringList({"1.0.1.7.0.255", "1.0.1.8.0.255"});
        // Only A to D are fixed, so E may be 0 or 1 and both energy registers match. Class 0 in a
        // pattern search means no class filter.
        QTest::newRow("short pattern leaves the rest free")
            << QVector<qint16>({1, 0, 1, 8}) << 0
            << QStringList({"1.0.1.8.0.255", "1.0.1.8.1.255"});
        // Shows the full key order. F = 0 puts the null name first; among names with F = 255 and E
        // = 0, D runs 0, 1, 7, 8; E = 1 puts the tariff register last although it was inserted
        // second.
        QTest::newRow("empty pattern, any class")
            << QVector<qint16>() << 0
            << QStringList({"0.0.0.0.0.0", "0.0.1.0.0.255", "1.0.99.1.0.255", "1.0.1.7.0.255",
                            "1.0.1.8.0.255", "1.0.1.8.1.255"});
        QTest::newRow("entries after the sixth are ignored")
            << QVector<qint16>({0, 0, 1, 0, 0, 255, 7}) << 8 << QStringList({"0.0.1.0.0.255"});
        QTest::newRow("class filters") << QVector<qint16>({1}) << 7
                                       << QStringList({"1.0.99.1.0.255"});
        QTest::newRow("nothing") << QVector<qint16>({2}) << 0 << QStringList();
    }
    void patterns()
    {
        QFETCH(QVector<qint16>, pattern);
        QFETCH(int, classId);
        QFETCH(QStringList, found);
        QCOMPARE(logicalNames(m_helper->findObjects(pattern, quint16(classId))), found);
        const Dictionary::Object* first = m_helper->findObject(pattern, quint16(classId));
        // The single lookup must agree with the head of the list. When nothing matches, both sides
        // become a default QString, because value(0) on an empty list returns one instead of
        // asserting.
        QCOMPARE(first ? first->logicalName.toString() : QString(), found.value(0));
    }

    void lookups()
    {
        const Dictionary::Object* clock = m_helper->findObject({0, 0, 1, 0, 0, 255}, 8);
        QVERIFY(clock);
        // Compares addresses, not contents: the pattern search and the exact search must return
        // the same stored object.
        QCOMPARE(m_helper->findObject(obis("0.0.1.0.0.255")), clock);
        QCOMPARE(logicalNames(m_helper->findObjects(obis("1.0.1.8.1.255"))),
                 QStringList({"1.0.1.8.1.255"}));
        QVERIFY(m_helper->findObjects(obis("1.0.1.8.2.255")).isEmpty());

        // Here class 0 is taken literally, unlike in the pattern searches. The one-element list
        // from objectsOfClass(0) below proves it, since a wildcard would return all six objects.
        const Dictionary::Object* first = m_helper->firstObjectOfClass(0);
        QVERIFY(first);
        QCOMPARE(first->logicalName.toString(), QStringLiteral("0.0.0.0.0.0"));
        QCOMPARE(m_helper->firstObjectOfClass(3)->logicalName.toString(),
                 QStringLiteral("1.0.1.7.0.255"));
        QVERIFY(!m_helper->firstObjectOfClass(71));
        QCOMPARE(logicalNames(m_helper->objectsOfClass(0)), QStringList({"0.0.0.0.0.0"}));

        // The pointer writes into the installed collection.
        m_helper->findObject(obis("1.0.99.1.0.255"))->captureObjects = {column("1.0.1.8.0.255")};
        QCOMPARE(m_installed.object(obis("1.0.99.1.0.255"))->captureObjects.size(), 1);
    }

    // The expected name is built as name, then a comma and the unit symbol, then the logical name
    // in brackets if the setting is on. The unit part appears only for registers whose unit has a
    // symbol to show, so units 31 and 1 leave plain "Power", and the profile ignores its unit 27.
    void objectNames_data()
    {
        QTest::addColumn<QString>("logicalName");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("displayObis");
        QTest::addColumn<QString>("name");
        QTest::newRow("register with unit") << "1.0.1.7.0.255" << 27 << false << "Power, W";
        QTest::newRow("register with unit and logical name")
            << "1.0.1.7.0.255" << 27 << true << "Power, W (1.0.1.7.0.255)";
        QTest::newRow("register without unit") << "1.0.1.7.0.255" << 0 << false << "Power";
        QTest::newRow("unit without symbol") << "1.0.1.7.0.255" << 31 << false << "Power";
        QTest::newRow("year") << "1.0.1.7.0.255" << 1 << false << "Power";
        QTest::newRow("unit of a register with no name")
            << "1.0.1.8.1.255" << 73 << false << QString::fromUtf8("Energy T1, kVar·h");
        QTest::newRow("not a register") << "1.0.99.1.0.255" << 27 << false << "Load profile";
        // The logical name appears twice: once standing in for the missing name, once as the
        // suffix.
        QTest::newRow("no name") << "0.0.1.0.0.255" << 0 << true << "0.0.1.0.0.255 (0.0.1.0.0.255)";
        QTest::newRow("absent") << "0.0.96.1.0.255" << 0 << false << "0.0.96.1.0.255";
        QTest::newRow("absent, with logical name")
            << "0.0.96.1.0.255" << 0 << true << "0.0.96.1.0.255 (0.0.96.1.0.255)";
    }
    void objectNames()
    {
        QFETCH(QString, logicalName);
        QFETCH(int, unit);
        QFETCH(bool, displayObis);
        QFETCH(QString, name);
        // The unit is written straight into the installed object, which the helper reads on the
        // next call. Rows for absent objects skip this step, so their unit has no effect.
        if (Dictionary::Object* object = m_installed.object(DLMS::Obis(logicalName)))
            object->unit = unit;
        setDisplayObis(displayObis);
        QCOMPARE(m_helper->objectName(DLMS::Obis(logicalName)), name);
    }

    void objectDescriptions()
    {
        QCOMPARE(m_helper->objectDescription(obis("0.0.1.0.0.255")), QStringLiteral("Meter clock"));
        // Stays on for the remaining checks, which is what gives the missing suffix below its
        // meaning. objectName() behaves differently and repeats the logical name in that case.
        setDisplayObis(true);
        QCOMPARE(m_helper->objectDescription(obis("0.0.1.0.0.255")),
                 QStringLiteral("Meter clock (0.0.1.0.0.255)"));
        // No description, or no object: the bare logical name, no suffix.
        QCOMPARE(m_helper->objectDescription(obis("1.0.1.8.0.255")),
                 QStringLiteral("1.0.1.8.0.255"));
        QCOMPARE(m_helper->objectDescription(obis("0.0.96.1.0.255")),
                 QStringLiteral("0.0.96.1.0.255"));
    }

    void attributeAndMethodTexts()
    {
        QCOMPARE(m_helper->attributeText(obis("1.0.1.8.0.255"), 2), QStringLiteral("Value"));
        QCOMPARE(m_helper->attributeText(obis("1.0.1.8.0.255"), 3), QStringLiteral("3"));
        // Covers an index the object does not list, while the check above covers one that is
        // listed without a name; both give the number. The method checks below follow the same
        // pattern with 2 and 3.
        QCOMPARE(m_helper->attributeText(obis("1.0.1.8.0.255"), 200), QStringLiteral("200"));
        QCOMPARE(m_helper->attributeText(obis("0.0.96.1.0.255"), 2), QStringLiteral("2"));
        QCOMPARE(m_helper->methodText(obis("1.0.1.8.0.255"), 1), QStringLiteral("Reset"));
        QCOMPARE(m_helper->methodText(obis("1.0.1.8.0.255"), 2), QStringLiteral("2"));
        QCOMPARE(m_helper->methodText(obis("1.0.1.8.0.255"), 3), QStringLiteral("3"));
    }

    // Rows fall into three groups: register values, which are scaled; other attributes, which are
    // converted to their declared type if they have one; and date or time values, which are
    // recognised by the value's own tag, the declared type, or being the clock's attribute 2.
    void castValues_data()
    {
        QTest::addColumn<QString>("logicalName");
        QTest::addColumn<int>("attribute");
        QTest::addColumn<DLMS::Variant>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("register value, scaler -2")
            << "1.0.1.8.0.255" << 2 << DLMS::Variant(quint32(12345)) << "123.45";
        QTest::newRow("register value, scaler 0")
            << "1.0.1.8.1.255" << 2 << DLMS::Variant(quint32(12345)) << "12345";
        QTest::newRow("negative register value")
            << "1.0.1.8.0.255" << 2 << DLMS::Variant(qint16(-5)) << "-0.05";
        // Scaler -3 turns 5,000,000,000 into 5,000,000. The raw value exceeds 4,294,967,295, so
        // narrowing it to 32 bits on the way would give another number.
        QTest::newRow("long64 beyond 32 bits")
            << "1.0.1.7.0.255" << 2 << DLMS::Variant(qint64(5000000000LL)) << "5000000";
        QTest::newRow("negative long64 beyond 32 bits")
            << "1.0.1.7.0.255" << 2 << DLMS::Variant(qint64(-5000000000LL)) << "-5000000";
        // Larger than 9,223,372,036,854,775,807, so passing through a signed 64-bit integer would
        // turn it negative.
        QTest::newRow("long64-unsigned above the signed range")
            << "1.0.1.7.0.255" << 2 << DLMS::Variant(quint64(18000000000000000000ULL))
            << "18000000000000000";
        QTest::newRow("register float32 value, scaled")
            << "1.0.1.8.0.255" << 2 << DLMS::Variant(1234.5f) << "12.345";
        // Twenty significant digits are more than a double can hold, so the expected text is
        // reachable only if the decimal point is placed without going through floating point.
        QTest::newRow("register long64-unsigned maximum, every digit")
            << "1.0.1.8.0.255" << 2 << DLMS::Variant(quint64(18446744073709551615ULL))
            << "184467440737095516.15";
        // Written as a subtraction because 9223372036854775808 does not fit a signed 64-bit
        // literal, and the minus sign is applied only after the literal is read.
        QTest::newRow("register long64 minimum, every digit")
            << "1.0.1.8.1.255" << 2 << DLMS::Variant(qint64(-9223372036854775807LL - 1))
            << "-9223372036854775808";
        // Attribute 3 is declared as UINT16, yet the fraction must survive instead of becoming 0.
        // The text must also be the short form, not the widened double 0.10000000149.
        QTest::newRow("float32 of a typed attribute shows its number")
            << "1.0.1.8.0.255" << 3 << DLMS::Variant(0.1f) << "0.1";
        QTest::newRow("float64 without a type")
            << "0.0.1.0.0.255" << 2 << DLMS::Variant(2.75) << "2.75";
        QTest::newRow("float32 register value, scaler 0")
            << "1.0.1.8.1.255" << 2 << DLMS::Variant(230.5f) << "230.5";
        QTest::newRow("float64 register value, scaler -2")
            << "1.0.1.8.0.255" << 2 << DLMS::Variant(-1234.5) << "-12.345";
        QTest::newRow("float32 of an attribute without a type")
            << "0.0.1.0.0.255" << 2 << DLMS::Variant(0.25f) << "0.25";
        // The bytes 01 00 are read high byte first as UINT16: 1 × 256 + 0 = 256.
        QTest::newRow("other attribute converts to its type")
            << "1.0.1.8.0.255" << 3 << DLMS::Variant(QByteArray::fromHex("0100")) << "256";
        // Same bytes, but no declared type to convert to. The expectation is taken from the
        // value's own toString(), so this row does not pin down a byte format.
        QTest::newRow("type not given")
            << "0.0.1.0.0.255" << 2 << DLMS::Variant(QByteArray::fromHex("0100"))
            << DLMS::Variant(QByteArray::fromHex("0100")).toString();
        QTest::newRow("attribute not listed")
            << "0.0.1.0.0.255" << 4 << DLMS::Variant(quint32(12345)) << "12345";
        // Moments as the program writes them, "*" for a field not specified.
        const QByteArray moment = QByteArray::fromHex("07EA0B0201" "0A0F0000" "800000");
        // FFFF leaves the year open, 0B and 02 are November 2, 0A is hour 10, and the FF bytes
        // leave minutes and seconds open. Hence "02.11.* 10:*:*": each open field is starred
        // without hiding the known ones.
        const QByteArray unset = QByteArray::fromHex("FFFF0B02FF" "0AFFFFFF" "800000");
        QTest::newRow("clock's time, 12 bytes") << "0.0.1.0.0.255" << 2 << DLMS::Variant(moment)
                                                << "02.11.2026 10:15:00";
        QTest::newRow("clock's time, fields not specified") << "0.0.1.0.0.255" << 2 << DLMS::Variant(unset)
                                                            << "02.11.* 10:*:*";
        // This object is not part of meter(); castValues() adds it. Only its declared type tells
        // the helper to read the bytes as a moment.
        QTest::newRow("typed as date-time, 12 bytes") << "0.0.96.2.1.255" << 2 << DLMS::Variant(moment)
                                                      << "02.11.2026 10:15:00";
        QTest::newRow("typed as date-time, fields not specified") << "0.0.96.2.1.255" << 2 << DLMS::Variant(unset)
                                                                  << "02.11.* 10:*:*";
        // The value carries its own date-time tag, so it is formatted although no object or
        // attribute describes it. The date and time rows below rely on the same rule.
        QTest::newRow("tagged date-time of an unknown object")
            << "0.0.96.1.0.255" << 2
            << DLMS::Variant(QDateTime(QDate(2026, 11, 2), QTime(10, 15)), DLMS::DateTime::DeviationNotSpecified,
                             0xFF, false)
            << "02.11.2026 10:15:00";
        QTest::newRow("tagged date-time held as a moment")
            << "0.0.1.0.0.255" << 2 << DLMS::Variant::convert(DLMS::Variant(moment), DLMS::DateTimeType)
            << "02.11.2026 10:15:00";
        QTest::newRow("tagged date") << "0.0.96.1.0.255" << 2 << DLMS::Variant(QDate(2026, 11, 2), false)
                                     << "02.11.2026";
        QTest::newRow("tagged time") << "0.0.96.1.0.255" << 2 << DLMS::Variant(QTime(10, 15), false) << "10:15:00";
        // The clock's special treatment covers attribute 2 alone. Attribute 3 is declared with
        // type 9, so the very bytes shown as a time above remain hexadecimal.
        QTest::newRow("12 bytes of another attribute stay bytes")
            << "0.0.1.0.0.255" << 3 << DLMS::Variant(moment) << "07 EA 0B 02 01 0A 0F 00 00 80 00 00";
        QTest::newRow("object not listed")
            << "0.0.96.1.0.255" << 2 << DLMS::Variant(quint32(12345)) << "12345";
    }
    void castValues()
    {
        // Added for each row, since init() has just replaced the collection. Attribute 2 belongs
        // to a class 1 object, so neither register scaling nor the clock rule applies to it.
        Dictionary::Object changed = object("0.0.96.2.1.255", 1, QStringLiteral("Last change"));
        changed.attributes.insert(2, attribute(2, 1, DLMS::DateTimeType));
        m_installed.insertObject(changed);
        QFETCH(QString, logicalName);
        QFETCH(int, attribute);
        QFETCH(DLMS::Variant, value);
        QFETCH(QString, text);
        QCOMPARE(m_helper->castValue(DLMS::Obis(logicalName), quint8(attribute), value), text);
    }

    // Each row holds two independent checks: raw to scaled for applyScalar(), and value to
    // unscaled for removeScalar(). They are not always inverses, because the second returns a
    // 32-bit integer.
    void scalers_data()
    {
        QTest::addColumn<QString>("logicalName");
        QTest::addColumn<quint64>("raw");
        QTest::addColumn<double>("scaled");
        QTest::addColumn<double>("value");
        QTest::addColumn<quint32>("unscaled");
        QTest::newRow("scaler -2") << "1.0.1.8.0.255" << quint64(12345) << 123.45 << 123.45
                                   << quint32(12345);
        // Dropping the fraction of 1234.9 gives 1234; rounding would give 1235.
        QTest::newRow("scaler 0 truncates") << "1.0.1.8.1.255" << quint64(12345) << 12345.0
                                            << 1234.9 << quint32(1234);
        QTest::newRow("null logical name, though such an object exists")
            << "0.0.0.0.0.0" << quint64(7) << 7.0 << 7.9 << quint32(7);
        QTest::newRow("object not listed")
            << "0.0.96.1.0.255" << quint64(7) << 7.0 << 7.0 << quint32(7);
        // Scaling gives 10^19 × 10^-3 = 10^16. Going back restores 10^19, which does not fit 32
        // bits, so only the low part is returned.
        QTest::newRow("beyond 32 bits") << "1.0.1.7.0.255" << quint64(10000000000000000000ULL)
                                        << 1e16 << 1e16 << quint32(2313682944U); // 10^19 mod 2^32
        // -0.01 divided by 10^-2 is -1, whose low 32 bits are all ones.
        QTest::newRow("negative keeps the low 32 bits")
            << "1.0.1.8.0.255" << quint64(1) << 0.01 << -0.01 << quint32(0xFFFFFFFF);
    }
    void scalers()
    {
        QFETCH(QString, logicalName);
        QFETCH(quint64, raw);
        QFETCH(double, scaled);
        QFETCH(double, value);
        QFETCH(quint32, unscaled);
        const DLMS::CaptureObject captured = {3, DLMS::Obis(logicalName), 2};
        // QCOMPARE allows a small relative difference between doubles, so results such as 123.45
        // need not match bit for bit.
        QCOMPARE(m_helper->applyScalar(captured, raw), scaled);
        QCOMPARE(m_helper->removeScalar(captured, value), unscaled);
    }

    // Feeds typed values to applyScalar() to check that sign, width and fraction survive until the
    // scaler -3 is applied: -1500 becomes -1.5, and 230.5 becomes 0.2305.
    void scalerOfSignedAndWideValues()
    {
        const DLMS::CaptureObject power = column("1.0.1.7.0.255");
        QCOMPARE(m_helper->applyScalar(power, DLMS::Variant(qint64(-5000000000LL))), -5000000.0);
        QCOMPARE(m_helper->applyScalar(power, DLMS::Variant(quint64(18000000000000000000ULL))),
                 18000000000000000.0);
        QCOMPARE(m_helper->applyScalar(power, DLMS::Variant(qint16(-1500))), -1.5);
        QCOMPARE(m_helper->applyScalar(power, DLMS::Variant(230.5f)), 0.2305);
        QCOMPARE(m_helper->applyScalar(power, DLMS::Variant(-2500.25)), -2.50025);
        // Above 2,147,483,647, so a signed 32-bit reading would make the result negative.
        QCOMPARE(m_helper->applyScalar(power, quint32(4000000000U)), 4000000.0);
    }

    void updateObject()
    {
        // A copy, so the edits below leave the installed clock untouched until updateObject() is
        // called.
        Dictionary::Object changed = *m_installed.object(obis("0.0.1.0.0.255"));
        changed.name = QStringLiteral("Clock");
        changed.version = 2;
        changed.attributes.remove(3);
        changed.captureObjects = {column("1.0.1.8.0.255")};
        changed.monitoredLogicalName = obis("1.0.1.7.0.255");
        m_helper->updateObject(changed);
        QVERIFY(*m_installed.object(obis("0.0.1.0.0.255")) == changed);
        // Replacing an object through the helper must not leave the collection marked as modified.
        QVERIFY(!m_installed.isModified());

        const int count = m_installed.objects().size();
        // An update only replaces an object with the same logical name. An unknown name is dropped
        // silently: the count stays at six and the object cannot be found afterwards.
        m_helper->updateObject(object("0.0.96.1.0.255", 1, QStringLiteral("Serial")));
        QCOMPARE(m_installed.objects().size(), count);
        QVERIFY(!m_installed.containsObject(obis("0.0.96.1.0.255")));
    }
};

// The class uses Q_OBJECT inside a .cpp file, so the generated .moc has to be included here, after
// the class definition it refers to.
KALVIO_TEST(DictionaryHelperTest)
#include "tst_DictionaryHelperTest.moc"
