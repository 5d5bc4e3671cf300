/*
 * Puts the default simulated meter behind a connection, ready for editors to work on, and turns
 * the server's request log into text a test can compare. The constructor only fills the server and
 * loads the collection. ready() has to succeed before an editor is made, as it identifies the
 * meter, hands the collection to the core and empties the log that requestsOf() reads.
 */
#include "ScheduleEditorMeter.h"

#include "AXDRConverter.h"
#include "CollectionConverterXML.h"
#include "DictionaryHelper.h"
#include "SimDefaultMeter.h"
#include "TestPaths.h"

#include <QDir>
#include <QFile>

ScheduleEditorMeter::ScheduleEditorMeter(const QString& maker, const QString& firmware)
    : m_previousDir(QDir::currentPath())
{
    // Relative paths resolve in the temporary directory from here until the destructor restores
    // the old one.
    QDir::setCurrent(dir.path());
    SimDefaultMeter::addObjects(c.server);
    c.server.setValue(SimDlmsServer::manufacturerName, 2, DLMS::Variant(maker));
    c.server.setValue(SimDlmsServer::firmwareName, 2, DLMS::Variant(firmware));

    QFile file(TestSupport::fixturePath(QStringLiteral("dictionary/simulated-meter.xml")));
    QList<Dictionary::DictionaryCollection> collections;
    if (CollectionConverterXML(&file).importDictionary(collections) && !collections.isEmpty())
        collection = collections.first();
}

ScheduleEditorMeter::~ScheduleEditorMeter()
{
    // The helper holds a bare pointer to the collection member, which is destroyed before c, so
    // the pointer is taken back while both still exist.
    if (c.core) {
        c.core->setReady(false);
        c.core->dictionaryHelper()->setCollection(nullptr);
    }
    QDir::setCurrent(m_previousDir);
}

bool ScheduleEditorMeter::ready()
{
    // The checks run left to right: without a loaded collection the meter is not even asked to
    // identify itself.
    if (!c.isValid() || collection.objects().isEmpty() || !c.identify() || c.successes == 0)
        return false;
    c.core->dictionaryHelper()->setCollection(&collection);
    c.core->setReady(true);
    // Drops the requests of the identification, so that requestsOf() starts with the editor's own.
    c.server.clearLog();
    return true;
}

namespace {
QString scheduleEditorHex(const DLMS::Variant& value)
{
    const QSharedPointer<QByteArray> bytes = DLMS::AXDRConverter::encode(value);
    return bytes ? QString::fromLatin1(bytes->toHex()) : QString();
}
} // namespace

// A written long-unsigned 5 gives "SET 2 120005": the type tag 12, then two bytes of value.
// Requests of other services are left out.
QStringList ScheduleEditorMeter::requestsOf(const DLMS::Obis& name) const
{
    QStringList lines;
    for (const SimDlmsServer::Request& r : c.server.requests()) {
        if (r.logicalName != name)
            continue;
        switch (r.service) {
        case SimDlmsServer::Service::Get:
            lines << QStringLiteral("GET %0").arg(r.index);
            break;
        case SimDlmsServer::Service::Set:
            lines << QStringLiteral("SET %0 %1").arg(r.index).arg(scheduleEditorHex(r.parameter));
            break;
        case SimDlmsServer::Service::Action:
            lines << QStringLiteral("ACTION %0 %1").arg(r.index).arg(scheduleEditorHex(r.parameter));
            break;
        default:
            break;
        }
    }
    return lines;
}
