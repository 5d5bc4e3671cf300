/*
 * Imports the XML collection and compares it with a server filled by SimDefaultMeter. The names
 * are compared first, then the access rights, going from the server's object list to the
 * collection, and last the class, value type, scaler and unit, going from the collection to the
 * server. The later steps look objects up by name and would get default values for one that is
 * missing, so the comparison of the names has to come first.
 */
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
        // An element of the object list holds the class id at 0, the version at 1, the logical
        // name at 2 and the access rights at 3.
        for (const DLMS::Variant& element : list.elements())
            served.insert(element.elements().at(2).toObis(), quint16(element.elements().at(0).toInt()));

        // QMap gives its keys in sorted order, so the two lists can be compared directly, whatever
        // order the file and the server use.
        QCOMPARE(described.keys(), served.keys());
        // Every attribute and method the meter serves (but the logical name),
        // with the access it grants: a page gates its buttons on them.
        QStringList missing;
        // Modes 4, 5 and 6 are the authenticated forms of 1, 2 and 3. Only the direction is
        // compared, so a served 4 agrees with a described 1.
        const auto readable = [](quint8 access) { return access == 1 || access == 3 || access == 4 || access == 6; };
        const auto writable = [](quint8 access) { return access == 2 || access == 3 || access == 5 || access == 6; };
        for (const DLMS::Variant& element : list.elements()) {
            const DLMS::Obis name = element.elements().at(2).toObis();
            const Dictionary::Object object = described.value(name);
            const DLMS::Variant rights = element.elements().at(3);
            for (const DLMS::Variant& attribute : rights.elements().at(0).elements()) {
                const quint8 index = quint8(attribute.elements().at(0).toInt());
                const quint8 access = quint8(attribute.elements().at(1).toInt());
                const auto it = object.attributes.constFind(index);
                // An attribute that is not described counts as having no access, so it is reported
                // if the server lets it be read or written.
                const quint8 listed = it == object.attributes.cend() ? 0 : it->access;
                if (index > 1 && (readable(access) != readable(listed) || writable(access) != writable(listed)))
                    missing << QStringLiteral("%1 attribute %2: access %3, described %4")
                                   .arg(name.toString()).arg(index).arg(access).arg(listed);
            }
            for (const DLMS::Variant& method : rights.elements().at(1).elements()) {
                const quint8 index = quint8(method.elements().at(0).toInt());
                // Checked one way only: a method that is described but not served is not reported.
                if (!object.hasMethodAccess(index, 1))
                    missing << QStringLiteral("%1 method %2").arg(name.toString()).arg(index);
            }
        }
        // Differences are gathered and printed together, so one run shows them all.
        for (const QString& line : qAsConst(missing))
            qWarning("%s", qPrintable(line));
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
        for (auto it = described.cbegin(); it != described.cend(); ++it) {
            const DLMS::Obis& name = it.key();
            const Dictionary::Object& object = it.value();
            QVERIFY2(object.classId == served.value(name), qPrintable(name.toString()));
            // Class 1 is Data and class 3 Register; the checks below are made for these alone.
            if (object.classId != 1 && object.classId != 3)
                continue;
            // The type of the value, where the collection gives one.
            const auto value = object.attributes.constFind(2);
            // 255 marks a type that is not given.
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
