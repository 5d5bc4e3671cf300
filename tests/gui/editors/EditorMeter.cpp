/*
 * Runs editor tests against a simulated meter reached through the real core. The constructor gives
 * the server its manufacturer and firmware; connect() identifies it, builds m_collection from its
 * object list, lends that to the core's dictionary helper by pointer and declares the core ready.
 * Waits for the core go through editorWait(), which keeps events running meanwhile. settle() and
 * log() then let a test compare what the server received since its log was last cleared.
 */
#include "EditorMeter.h"

#include "AXDRConverter.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsAssociationLN.h"
#include "DlmsData.h"
#include "EditedFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

bool editorWait(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        // The condition is tested before the clock, so one that already holds returns true without
        // running any events.
        if (clock.elapsed() > ms)
            return false;
        QTest::qWait(5);
    }
    return true;
}

QStringList statusLines(const QSignalSpy& spy)
{
    QStringList lines;
    for (const QList<QVariant>& line : spy)
        lines << line.first().toString();
    return lines;
}

bool showsNotRead(const QWidget* field)
{
    if (const auto* edit = qobject_cast<const QLineEdit*>(field))
        return edit->text().isEmpty();
    if (const auto* spin = qobject_cast<const QSpinBox*>(field))
        return spin->text().trimmed().isEmpty();
    // A partly checked box alone is not enough: the tool tip must say so too.
    if (const auto* flag = qobject_cast<const QCheckBox*>(field))
        return flag->checkState() == Qt::PartiallyChecked && flag->toolTip() == QLatin1String("Not read");
    if (const auto* combo = qobject_cast<const QComboBox*>(field))
        return combo->currentIndex() == -1;
    if (const auto* list = qobject_cast<const QListWidget*>(field))
        return list->count() == 0;
    if (qobject_cast<const QLabel*>(field))
        return EditedFields::showsNotRead(field);
    // Null and other kinds of widget count as showing a value.
    return false;
}

EditorMeter::EditorMeter(const QString& manufacturer, const QString& firmware)
    : m_connection(std::make_unique<MeterConnection>())
{
    server().setValue(SimDlmsServer::manufacturerName, 2, DLMS::Variant(manufacturer));
    server().setValue(SimDlmsServer::firmwareName, 2, DLMS::Variant(firmware));
}

EditorMeter::~EditorMeter()
{
    // Members die in reverse order, m_collection before m_connection. Without these two steps the
    // core would outlive the collection it points to.
    if (core())
        core()->dictionaryHelper()->setCollection(nullptr);
    m_connection.reset();
}

bool EditorMeter::isValid() const
{
    return m_directory.isValid() && m_connection->isValid();
}

bool EditorMeter::connect()
{
    if (!m_connection->identify() || m_connection->successes == 0)
        return false;
    DlmsAssociationLN association(
        DlmsObject(Dictionary::Object(DlmsAssociationLN::currentAssociation), core()));
    if (!association.readObjectList() || !editorWait([&] { return association.isReady(); }))
        return false;
    // A reconnect comes through here again, so objects of the previous list must not stay. Names
    // and texts set by a test go with them and have to be set anew.
    m_collection.objects().clear();
    for (const DlmsAssociationLN::ObjectListElement& element : association.objectList())
        m_collection.insertObject(Dictionary::Object(element));
    if (m_collection.objects().isEmpty())
        return false;
    // Runs before the collection is installed and the core is ready, so pages told of readiness
    // find it complete.
    if (m_describe)
        m_describe(m_collection);
    core()->dictionaryHelper()->setCollection(&m_collection);
    setReady(true);
    // Drops the identification and object list requests, so a test's log starts with its own.
    server().clearLog();
    return true;
}

void EditorMeter::setReady(bool ready)
{
    core()->setReady(ready);
    // The pages hear it queued, as from the core's thread.
    QCoreApplication::processEvents();
}

bool EditorMeter::disconnect()
{
    meter().closeConnection();
    return editorWait([this] { return !core()->isReady(); });
}

bool EditorMeter::reconnect()
{
    return m_connection->close() && editorWait([this] { return !core()->isReady(); }) && connect();
}

bool EditorMeter::reconnectSameObjects()
{
    // The counter is not reset between connections, so only a change from this value proves that
    // the new identification succeeded.
    const int before = m_connection->successes;
    if (!m_connection->close() || !editorWait([this] { return !core()->isReady(); }) || !m_connection->identify()
        || m_connection->successes == before)
        return false;
    setReady(true);
    server().clearLog();
    return true;
}

void EditorMeter::setObjectName(const DLMS::Obis& name, const QString& objectName)
{
    m_collection.objects()[name].name = objectName;
}

void EditorMeter::setAttributeText(const DLMS::Obis& name, quint8 attr, const QString& text)
{
    m_collection.objects()[name].attributes[attr].description = text;
}

void EditorMeter::setMethodText(const DLMS::Obis& name, quint8 method, const QString& text)
{
    m_collection.objects()[name].methods[method].description = text;
}

QString EditorMeter::text(const DLMS::Variant& value)
{
    // Bytes 09 01 FF come out as "09 01 FF"; a value that cannot be encoded gives "?".
    const QSharedPointer<QByteArray> bytes = DLMS::AXDRConverter::encode(value);
    return bytes ? QString::fromLatin1(bytes->toHex(' ')).toUpper() : QStringLiteral("?");
}

bool EditorMeter::settle()
{
    // The core ends its requests in the order they were queued.
    DlmsData probe(DlmsObject(m_collection.objects().value(SimDlmsServer::firmwareName), core()));
    // Set up before the read is sent, so its answer cannot be missed. Only success is awaited: a
    // failed read ends in false after the time-out.
    QSignalSpy answered(&probe, &IDlmsBaseObject::readSuccess);
    return probe.readValue() && editorWait([&answered] { return !answered.isEmpty(); });
}

QStringList EditorMeter::log(const DLMS::Obis& name, bool gets) const
{
    QStringList result;
    for (const SimDlmsServer::Request& r : m_connection->server.requests()) {
        if (r.logicalName != name)
            continue;
        // Other services leave no line, and GETs only on request, so a test of writes need not
        // list the reads around them.
        switch (r.service) {
        case SimDlmsServer::Service::Get:
            if (gets)
                result << QStringLiteral("GET %1").arg(r.index);
            break;
        case SimDlmsServer::Service::Set:
            result << QStringLiteral("SET %1 %2").arg(r.index).arg(text(r.parameter));
            break;
        case SimDlmsServer::Service::Action:
            result << QStringLiteral("ACTION %1 %2").arg(r.index).arg(text(r.parameter));
            break;
        default:
            break;
        }
    }
    return result;
}
