/*
 * Checks the plain records of the dictionary: which access an attribute or method grants, what a
 * record holds before anything is set, how one is built from an element of a meter's object list,
 * and that copies are values of their own. The access checks are table-driven: Qt Test runs the
 * function once for each row added by its namesake ending in _data. The tests share no state,
 * since each builds its records in memory.
 */
#include "DictionaryObject.h"
#include "DictionaryTestSupport.h"
#include "TestMain.h"

#include <QtTest>

using namespace DictionaryTest;

class DictionaryRecordsTest : public QObject
{
    Q_OBJECT
private slots:
    void attributeAccess_data()
    {
        // The modes are not a bit mask: 4 reads like 1, 5 writes like 2 and 6 does both like 3.
        // Testing single bits would go wrong here, as 5 has the lowest bit set and yet does not
        // read. 7 lies outside the known modes and grants nothing.
        QTest::addColumn<int>("access");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<bool>("writable");
        QTest::newRow("no access") << 0 << false << false;
        QTest::newRow("read only") << 1 << true << false;
        QTest::newRow("write only") << 2 << false << true;
        QTest::newRow("read and write") << 3 << true << true;
        QTest::newRow("authenticated read") << 4 << true << false;
        QTest::newRow("authenticated write") << 5 << false << true;
        QTest::newRow("authenticated read and write") << 6 << true << true;
        QTest::newRow("unknown mode") << 7 << false << false;
    }
    void attributeAccess()
    {
        QFETCH(int, access);
        QFETCH(bool, readable);
        QFETCH(bool, writable);
        Dictionary::Object description = object("1.0.1.8.0.255", 3);
        description.attributes.insert(2, attribute(2, quint8(access)));

        QCOMPARE(description.hasAttributeAccess(2, Dictionary::ReadAccess), readable);
        QCOMPARE(description.hasAttributeAccess(2, Dictionary::WriteAccess), writable);
        // The second argument is a set of wanted rights, not a mode: 3 asks for read and write
        // together, so mode 6 passes and mode 4 fails. 0 asks for nothing and holds in every row,
        // while 4 is no known right and is refused even where the mode itself is 4.
        QCOMPARE(description.hasAttributeAccess(2, 3), readable && writable);
        QVERIFY(description.hasAttributeAccess(2, 0));
        QVERIFY(!description.hasAttributeAccess(2, 4));
        QCOMPARE(Dictionary::attributeReadable(quint8(access)), readable);
        QCOMPARE(Dictionary::attributeWritable(quint8(access)), writable);

        // An attribute the record does not list fails every test.
        for (quint8 level = 0; level <= 3; ++level)
            QVERIFY(!description.hasAttributeAccess(3, level));
    }

    void methodAccess_data()
    {
        // Executing is the one right tested for a method, and modes 1 to 3 grant it alike, so a
        // comparison with 1 alone would lose the last two rows.
        QTest::addColumn<int>("access");
        QTest::addColumn<bool>("executable");
        QTest::newRow("no access") << 0 << false;
        QTest::newRow("access") << 1 << true;
        QTest::newRow("authenticated") << 2 << true;
        QTest::newRow("secret") << 3 << true;
    }
    void methodAccess()
    {
        QFETCH(int, access);
        QFETCH(bool, executable);
        Dictionary::Object description = object("0.0.40.0.0.255", 15);
        description.methods.insert(1, method(1, quint8(access)));

        QCOMPARE(description.hasMethodAccess(1, Dictionary::ExecuteAccess), executable);
        QVERIFY(description.hasMethodAccess(1, 0));
        // Method 2 is not in the record, so even the empty demand 0 fails. That tells a method
        // without rights from one that is not there.
        QVERIFY(!description.hasMethodAccess(2, 0));
        QVERIFY(!description.hasMethodAccess(2, Dictionary::ExecuteAccess));
    }

    void defaults()
    {
        const Dictionary::Object object;
        QVERIFY(object.logicalName.isNull());
        QCOMPARE(object.classId, quint16(0));
        QCOMPARE(object.version, 0);
        QVERIFY(object.attributes.isEmpty() && object.methods.isEmpty());
        QCOMPARE(object.unit, 0);
        QCOMPARE(object.scalar, 0);
        QVERIFY(object.captureObjects.isEmpty());
        QCOMPARE(object.monitoredClassId, quint16(0));
        QVERIFY(object.monitoredLogicalName.isNull());
        QCOMPARE(object.monitoredAttribute, quint16(0));

        const Dictionary::Attribute attribute;
        QCOMPARE(attribute.number, 0);
        // The type starts at 255 and not at 0. fromObjectListElement expects the same value,
        // because the items of an element bring no type.
        QCOMPARE(attribute.type, quint8(255));
        QCOMPARE(attribute.access, quint8(0));

        // The capture objects and the monitored fields are left out of this call and must come out
        // as empty as in a default record.
        const Dictionary::Object built(DLMS::Obis(QStringLiteral("1.0.1.8.0.255")), 3, 0, {}, {},
                                       QStringLiteral("Energy"), QString(), 30, -2);
        QCOMPARE(built.unit, 30);
        QCOMPARE(built.scalar, -2);
        QCOMPARE(built.name, QStringLiteral("Energy"));
        QVERIFY(built.captureObjects.isEmpty());
        QVERIFY(built.monitoredLogicalName.isNull());
    }

    void fromObjectListElement()
    {
        DlmsAssociationLNTypes::ObjectListElement element;
        element.classId = 7;
        element.version = 1;
        element.logicalName = DLMS::Obis(QStringLiteral("1.0.99.1.0.255"));
        // Four items with three different ids, hence the three keys expected below. Attribute 2
        // alone brings access selectors, so the checks also show that they do not spill over to
        // attribute 1.
        element.attributeAccessItems = {{1, 1, {}}, {2, 1, {1, 2}}, {3, 3, {}}, {3, 2, {}}};
        element.methodAccessItems = {{1, 2}, {2, 0}};

        const Dictionary::Object object(element);
        QCOMPARE(object.logicalName.toString(), QStringLiteral("1.0.99.1.0.255"));
        QCOMPARE(object.classId, quint16(7));
        QCOMPARE(object.version, 1);
        QCOMPARE(object.attributes.keys(), QList<quint16>({1, 2, 3}));
        for (const Dictionary::Attribute& attribute : object.attributes) {
            QCOMPARE(attribute.type, quint8(255));
            QVERIFY(attribute.description.isEmpty());
            QVERIFY(attribute.enumeration.isEmpty() && attribute.bitMask.isEmpty());
        }
        QCOMPARE(object.attributes[2].accessSelectors, QVector<quint8>({1, 2}));
        QVERIFY(object.attributes[1].accessSelectors.isEmpty());
        // A repeated attribute id: the later item wins.
        QCOMPARE(object.attributes[3].access, quint8(2));
        QCOMPARE(object.attributes[3].number, 3);
        QCOMPARE(object.methods.keys(), QList<quint16>({1, 2}));
        QCOMPARE(object.methods[1].access, quint8(2));
        QCOMPARE(object.methods[2].number, quint8(2));
        QVERIFY(object.name.isEmpty() && object.description.isEmpty());
        QVERIFY(object.captureObjects.isEmpty());
        QVERIFY(object.monitoredLogicalName.isNull());
    }

    void copiesAreIndependentValues()
    {
        // The fields that defaults() looks at, and the texts, are set away from their defaults, so
        // that a copy that lost one would not pass for the source by chance.
        Dictionary::Object source = object("0.0.17.0.0.255", 71, QStringLiteral("Limiter"));
        source.version = 2;
        source.description = QStringLiteral("Power limit");
        Dictionary::Attribute threshold = attribute(3, 3, 6, QStringLiteral("Threshold"));
        threshold.accessSelectors = {1};
        threshold.enumeration.insert(1, QStringLiteral("on"));
        threshold.bitMask.insert(0, QStringLiteral("bit"));
        source.attributes.insert(3, threshold);
        source.methods.insert(1, method(1, 1, QStringLiteral("Reset")));
        source.unit = 27;
        source.scalar = -1;
        source.captureObjects = {{3, DLMS::Obis(QStringLiteral("1.0.1.7.0.255")), 2}};
        source.monitoredClassId = 3;
        source.monitoredLogicalName = DLMS::Obis(QStringLiteral("1.0.1.7.0.255"));
        source.monitoredAttribute = 2;

        Dictionary::Object copy(source);
        QVERIFY(copy == source);
        Dictionary::Object assigned;
        assigned = source;
        QVERIFY(assigned == source);

        // The change goes two containers deep, into the enumeration of an attribute inside the
        // attribute list. Qt containers share their data until one side writes, so the source must
        // still count 1 entry while the copy has 2.
        copy.attributes[3].enumeration.insert(2, QStringLiteral("off"));
        copy.captureObjects.clear();
        copy.monitoredAttribute = 3;
        QVERIFY(copy != source);
        QCOMPARE(source.attributes[3].enumeration.size(), 1);
        QCOMPARE(source.captureObjects.size(), 1);
        QCOMPARE(source.monitoredAttribute, quint16(2));
    }
};

// The .moc include below is needed because Q_OBJECT stands in a source file: without it the
// meta-object, through which Qt Test finds the slots, would not be defined.
KALVIO_TEST(DictionaryRecordsTest)
#include "tst_DictionaryRecordsTest.moc"
