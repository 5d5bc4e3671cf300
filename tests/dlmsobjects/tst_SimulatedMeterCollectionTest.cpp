#include "CollectionConverterXML.h"
#include "DictionaryCollection.h"
#include "SimDefaultMeter.h"
#include "SimDlmsServer.h"
#include "TestMain.h"
#include "TestPaths.h"

#include <QFile>
#include <QtTest>

// The hand-written collection of the simulated meter describes exactly the
// objects the default meter serves, with their classes, value types, scalers
// and units: the two cannot drift apart.
class SimulatedMeterCollectionTest : public QObject
{
    Q_OBJECT
private slots:
    void collectionMatchesDefaultMeter()
    {
        QFile file(TestSupport::fixturePath(QStringLiteral("dictionary/simulated-meter.xml")));
        QList<Dictionary::DictionaryCollection> collections;
        QVERIFY(Dictionary::CollectionConverterXML(&file).importDictionary(collections));
        QCOMPARE(collections.size(), 1);
        const QMap<DLMS::Obis, Dictionary::Object>& described = collections.first().objects();

        SimDlmsServer server;
        SimDefaultMeter::addObjects(server);
        QMap<DLMS::Obis, quint16> served;
        const DLMS::Variant list = server.objectList();
        for (const DLMS::Variant& element : list.elements())
            served.insert(element.elements().at(2).toObis(), quint16(element.elements().at(0).toInt()));

        QCOMPARE(described.keys(), served.keys());
        for (auto it = described.cbegin(); it != described.cend(); ++it) {
            const DLMS::Obis& name = it.key();
            const Dictionary::Object& object = it.value();
            QVERIFY2(object.classId == served.value(name), qPrintable(name.toString()));
            if (object.classId != 1 && object.classId != 3)
                continue;
            // The type of the value, where the collection gives one.
            const auto value = object.attributes.constFind(2);
            if (value != object.attributes.cend() && value->type != 255)
                QVERIFY2(value->type == server.value(name, 2).type(), qPrintable(name.toString()));
            if (object.classId == 3) {
                const DLMS::Variant scalerUnit = server.value(name, 3);
                QCOMPARE(scalerUnit.elements().size(), 2);
                QVERIFY2(object.scalar == scalerUnit.elements().at(0).toInt(), qPrintable(name.toString()));
                QVERIFY2(object.unit == scalerUnit.elements().at(1).toInt(), qPrintable(name.toString()));
            }
        }
    }
};

KALVIO_TEST(SimulatedMeterCollectionTest)
#include "tst_SimulatedMeterCollectionTest.moc"
