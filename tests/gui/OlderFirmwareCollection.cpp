/*
 * Builds a dictionary collection for the simulated meter from two sources: the XML fixture comes
 * first, and the server's object list fills in what it lacks. The caller's collection is written
 * only once the import has succeeded.
 */
#include "OlderFirmwareCollection.h"

#include "CollectionConverterXML.h"
#include "DlmsAssociationLN.h"
#include "SimDefaultMeter.h"
#include "SimDlmsServer.h"
#include "TestPaths.h"

#include <QFile>

bool olderFirmwareCollection(const SimDlmsServer& server, const QVector<DLMS::CaptureObject>& columns,
                             Dictionary::DictionaryCollection* collection)
{
    QFile file(TestSupport::fixturePath(QStringLiteral("dictionary/simulated-meter.xml")));
    QList<Dictionary::DictionaryCollection> loaded;
    // A file with no collection or with several also gives false, and leaves *collection
    // untouched.
    if (!Dictionary::CollectionConverterXML(&file).importDictionary(loaded) || loaded.size() != 1)
        return false;
    *collection = loaded.first();
    collection->setPath(QString());
    // Anchored and with escaped dots: 1.17.0 matches, 1.17.01 does not.
    collection->setVersion(QStringLiteral("^1\\.17\\.0$"));
    QList<DlmsAssociationLN::ObjectListElement> elements;
    DlmsAssociationLN::parseObjectList(server.objectList(), elements);
    for (const DlmsAssociationLN::ObjectListElement& element : qAsConst(elements)) {
        // The fixture names the profile only: its rights come from the meter.
        const Dictionary::Object object(element);
        // Objects the fixture already describes keep its description; the profile alone is
        // inserted regardless.
        if (!collection->objects().contains(object.logicalName)
            || object.logicalName == SimDefaultMeter::instantaneousProfile)
            collection->insertObject(object);
    }
    // Set after the loop, as inserting the meter's profile would otherwise replace these columns.
    collection->objects()[SimDefaultMeter::instantaneousProfile].captureObjects = columns;
    return true;
}
