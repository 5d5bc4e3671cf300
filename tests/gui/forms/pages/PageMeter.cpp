/*
 * Makes simulated meters with the default objects for page tests, and lists what a page has read
 * from them. pageMeter() does not connect, so a test can still add objects first;
 * connectedPageMeter() goes on to connect, and both give null on failure.
 */
#include "PageMeter.h"

#include "CollectionConverterXML.h"
#include "SimDefaultMeter.h"
#include "SimValueObjects.h"
#include "TestPaths.h"

#include <QFile>

std::unique_ptr<EditorMeter> pageMeter(const QString& manufacturer, const QString& firmware, const QString& model)
{
    auto meter = std::make_unique<EditorMeter>(manufacturer, firmware);
    if (!meter->isValid())
        return nullptr;
    SimDefaultMeter::addObjects(meter->server());
    // Set after the default objects, so that this model is the one that stays.
    SimObjects::setModel(meter->server(), model);
    return meter;
}

std::unique_ptr<EditorMeter> connectedPageMeter(const QString& manufacturer, const QString& firmware,
                                                const QString& model)
{
    auto meter = pageMeter(manufacturer, firmware, model);
    if (!meter || !meter->connect())
        return nullptr;
    return meter;
}

QStringList pageGets(EditorMeter& meter)
{
    QStringList gets;
    for (const SimDlmsServer::Request& r : meter.server().requests()) {
        if (r.service == SimDlmsServer::Service::Get)
            gets << QStringLiteral("%1/%2").arg(r.logicalName.toString()).arg(r.index);
    }
    return gets;
}

bool installFixtureCollection(EditorMeter& meter)
{
    QFile file(TestSupport::fixturePath(QStringLiteral("dictionary/simulated-meter.xml")));
    QList<Dictionary::DictionaryCollection> collections;
    if (!Dictionary::CollectionConverterXML(&file).importDictionary(collections) || collections.size() != 1)
        return false;
    // Readiness is taken away while the objects are swapped and given back after, so that the
    // collection is not in use half changed.
    meter.setReady(false);
    meter.collection().objects() = collections.first().objects();
    meter.setReady(true);
    return true;
}
