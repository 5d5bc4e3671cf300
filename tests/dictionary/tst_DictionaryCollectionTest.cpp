/*
 * Checks the value behaviour of Dictionary::DictionaryCollection: identity by id, the modified
 * flag, lookups by logical name and class, and building from an object list. The slots build their
 * collections in memory and touch no files, so they can run in any order. The ids are the one
 * thing they share: collections built one after another get successive ids, so the checks compare
 * ids with each other and not with fixed numbers.
 */
#include "DictionaryCollection.h"
#include "DictionaryTestSupport.h"
#include "TestMain.h"

#include <QtTest>

using namespace DictionaryTest;

namespace {
using Objects = QMap<DLMS::Obis, Dictionary::Object>;
}

// Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it
// supplies the rows for the slot of the same name without the ending.
class DictionaryCollectionTest : public QObject
{
    Q_OBJECT
private slots:
    void identity()
    {
        // The default, the object map and the object list constructors must draw from one counter:
        // if first gets id 7, second gets 8 and third 9. Building another collection between these
        // lines would break the two comparisons below.
        Dictionary::DictionaryCollection first;
        const Dictionary::DictionaryCollection second(Objects(), QStringLiteral("n"), QString(),
                                                      QString(), QString(), QString(), 1);
        const Dictionary::DictionaryCollection third(
            QList<DlmsAssociationLNTypes::ObjectListElement>(), QString(), QString(), QString(),
            QString(), QString(), 0);
        QCOMPARE(second.id(), first.id() + 1);
        QCOMPARE(third.id(), second.id() + 1);

        // A copy keeps the id, and a new name and an extra object do not make it unequal to its
        // source.
        Dictionary::DictionaryCollection copy = first;
        copy.setName(QStringLiteral("changed"));
        copy.insertObject(object("0.0.1.0.0.255", 8));
        QVERIFY(copy == first);
        QCOMPARE(copy.id(), first.id());

        // Equal fields do not make two separately built collections one.
        const Dictionary::DictionaryCollection twin(Objects(), QStringLiteral("n"), QString(),
                                                    QString(), QString(), QString(), 1);
        QVERIFY(twin != second);

        // Identity can be moved by setId(): with first's id this copy equals first, although its
        // fields came from third, and no longer equals third.
        Dictionary::DictionaryCollection other = third;
        other.setId(first.id());
        QVERIFY(other == first);
        QVERIFY(other != third);
    }

    // The rows separate the setters that raise the flag from changes that leave it down. Editing
    // the objects is among the latter, so code that does so cannot learn of it from isModified().
    void modifiedFlag_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("modified");
        QTest::newRow("name") << "name" << true;
        QTest::newRow("developer") << "developer" << true;
        QTest::newRow("product") << "product" << true;
        QTest::newRow("version") << "version" << true;
        QTest::newRow("access") << "access" << true;
        QTest::newRow("path") << "path" << false;
        QTest::newRow("id") << "id" << false;
        QTest::newRow("insert object") << "insert" << false;
        QTest::newRow("objects map") << "objects" << false;
    }
    void modifiedFlag()
    {
        QFETCH(QString, change);
        QFETCH(bool, modified);
        // The texts and the access value differ from what the branches set below, so a setter that
        // skipped equal values would still have to raise the flag here. Filling the fields through
        // the constructor must not raise it.
        Dictionary::DictionaryCollection collection(Objects(), QStringLiteral("n"),
                                                    QStringLiteral("d"), QStringLiteral("p"),
                                                    QStringLiteral("v"),
                                                    QStringLiteral("dictionaries/d.xml"), 16);
        QVERIFY(!collection.isModified());
        // A change without a branch of its own ends in the last else, which clears the map through
        // the reference that objects() returns. The row "objects map" relies on that.
        if (change == "name")
            collection.setName(QStringLiteral("x"));
        else if (change == "developer")
            collection.setDeveloper(QStringLiteral("x"));
        else if (change == "product")
            collection.setProduct(QStringLiteral("x"));
        else if (change == "version")
            collection.setVersion(QStringLiteral("x"));
        else if (change == "access")
            collection.setAccess(32);
        else if (change == "path")
            collection.setPath(QStringLiteral("x"));
        else if (change == "id")
            collection.setId(-5);
        else if (change == "insert")
            collection.insertObject(object("0.0.1.0.0.255", 8));
        else
            collection.objects().clear();
        QCOMPARE(collection.isModified(), modified);
        // Copies carry the flag.
        const Dictionary::DictionaryCollection copy(collection);
        QCOMPARE(copy.isModified(), modified);
    }

    void objectQueries()
    {
        Dictionary::DictionaryCollection collection;
        collection.insertObject(object("1.0.1.8.0.255", 3, QStringLiteral("Energy")));
        collection.insertObject(object("0.0.96.1.0.255", 1));
        Dictionary::Object described = object("1.0.1.8.1.255", 3);
        described.description = QStringLiteral("Tariff 1");
        collection.insertObject(described);

        // Differs from a stored logical name in group E alone (1 instead of 0), so a lookup that
        // compared fewer groups would wrongly find it.
        const DLMS::Obis absent(QStringLiteral("0.0.96.1.1.255"));
        QCOMPARE(collection.objectName(DLMS::Obis(QStringLiteral("1.0.1.8.0.255"))),
                 QStringLiteral("Energy"));
        // The name falls back to the logical name as text, both for an object stored without a
        // name and for one not stored at all. The description has no such fallback and stays
        // empty.
        QCOMPARE(collection.objectName(DLMS::Obis(QStringLiteral("0.0.96.1.0.255"))),
                 QStringLiteral("0.0.96.1.0.255"));
        QCOMPARE(collection.objectName(absent), QStringLiteral("0.0.96.1.1.255"));
        QCOMPARE(collection.objectDescription(DLMS::Obis(QStringLiteral("1.0.1.8.1.255"))),
                 QStringLiteral("Tariff 1"));
        QVERIFY(collection.objectDescription(absent).isEmpty());
        QVERIFY(!collection.containsObject(absent));
        QVERIFY(collection.object(absent) == nullptr);

        QVERIFY(collection.containsClass(3));
        QVERIFY(!collection.containsClass(7));
        // Map order: group F first, then E and so on.
        const QVector<Dictionary::Object> registers = collection.objectsOfClass(3);
        QCOMPARE(registers.size(), 2);
        QCOMPARE(registers[0].logicalName.toString(), QStringLiteral("1.0.1.8.0.255"));
        QCOMPARE(registers[1].logicalName.toString(), QStringLiteral("1.0.1.8.1.255"));
        QVERIFY(collection.objectsOfClass(7).isEmpty());

        // The logical name is the key, so this insertion replaces the first object, class and name
        // included, and the count stays at 3.
        collection.insertObject(object("1.0.1.8.0.255", 4, QStringLiteral("Replaced")));
        QCOMPARE(collection.objects().size(), 3);
        QCOMPARE(collection.objectName(DLMS::Obis(QStringLiteral("1.0.1.8.0.255"))),
                 QStringLiteral("Replaced"));
    }

    void changeThroughPointer()
    {
        Dictionary::DictionaryCollection collection;
        collection.insertObject(object("0.0.1.0.0.255", 8, QStringLiteral("Clock")));
        // Copied before object() hands out a pointer. The write through that pointer must reach
        // the collection but not this copy, so the two may not share the stored object by then.
        const Dictionary::DictionaryCollection earlier = collection;

        Dictionary::Object* stored = collection.object(DLMS::Obis(QStringLiteral("0.0.1.0.0.255")));
        QVERIFY(stored);
        stored->name = QStringLiteral("Meter clock");
        QCOMPARE(collection.objectName(DLMS::Obis(QStringLiteral("0.0.1.0.0.255"))),
                 QStringLiteral("Meter clock"));
        QCOMPARE(earlier.objectName(DLMS::Obis(QStringLiteral("0.0.1.0.0.255"))),
                 QStringLiteral("Clock"));
    }

    void fromObjectList()
    {
        DlmsAssociationLNTypes::ObjectListElement clock;
        clock.classId = 8;
        clock.logicalName = DLMS::Obis(QStringLiteral("0.0.1.0.0.255"));
        clock.attributeAccessItems = {{2, 3, {}}};
        // Shares the logical name with clock but has version 1, and access 1 instead of 3 for
        // attribute 2, so the checks can tell which element was stored.
        DlmsAssociationLNTypes::ObjectListElement again = clock;
        again.version = 1;
        again.attributeAccessItems = {{2, 1, {}}};
        DlmsAssociationLNTypes::ObjectListElement data;
        data.classId = 1;
        data.logicalName = DLMS::Obis(QStringLiteral("0.0.96.1.0.255"));

        // Three elements give two objects, as clock and again fall on one key. The later element
        // wins: version 1 and access 1 are expected.
        const Dictionary::DictionaryCollection collection(
            {clock, data, again}, QStringLiteral("Meter"), QStringLiteral("Velmar"),
            QStringLiteral("Z4"), QStringLiteral("1.0"), QString(), 48);
        QVERIFY(!collection.isModified());
        QCOMPARE(collection.access(), quint8(48));
        QCOMPARE(collection.developer(), QStringLiteral("Velmar"));
        QCOMPARE(collection.objects().size(), 2);
        const Dictionary::Object* stored =
            collection.object(DLMS::Obis(QStringLiteral("0.0.1.0.0.255")));
        QVERIFY(stored);
        QCOMPARE(stored->version, 1);
        QCOMPARE(stored->attributes.value(2).access, quint8(1));
    }
};

// A Q_OBJECT class defined in a source file needs its .moc included after the class, or the
// meta-object code has no definition to work on.
KALVIO_TEST(DictionaryCollectionTest)
#include "tst_DictionaryCollectionTest.moc"
