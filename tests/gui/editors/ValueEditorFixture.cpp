/*
 * Runs a connection to the simulated meter inside a temporary working directory and lets tests
 * describe the objects the editors will see. The constructor prepares directory and connection,
 * connect() then identifies the meter and installs a collection built from the descriptions, and
 * requests() filters what the server logged. Tests check isValid() first, since the other calls go
 * through the connection.
 */
#include "ValueEditorFixture.h"

#include "DictionaryControl.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsCore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QTest>
#include <QThread>

ValueEditorFixture::ValueEditorFixture()
    : m_previous(QDir::currentPath())
{
    // The order matters: mkpath() is relative, so it needs the working directory changed first. On
    // failure the connection stays null and the fixture invalid.
    if (!m_dir.isValid() || !QDir::setCurrent(m_dir.path()) || !QDir().mkpath(QStringLiteral("dictionaries")))
        return;
    connection.reset(new MeterConnection);
    m_valid = connection->isValid();
}

ValueEditorFixture::~ValueEditorFixture()
{
    // The collection lives in the connection's control, so the helper lets go of it before the
    // connection is destroyed.
    if (connection && connection->core)
        connection->core->dictionaryHelper()->setCollection(nullptr);
    // The connection ends while the temporary directory is still current, and the old directory is
    // restored before m_dir is removed.
    connection.reset();
    QDir::setCurrent(m_previous);
}

bool ValueEditorFixture::connect(const QVector<Dictionary::Object>& objects)
{
    if (!m_valid || !connection->identify() || !connection->failures.isEmpty())
        return false;
    // Keyed by logical name: of two descriptions with the same name the later one stays.
    QMap<DLMS::Obis, Dictionary::Object> map;
    for (const Dictionary::Object& o : objects)
        map.insert(o.logicalName, o);
    Dictionary::DictionaryCollection built(map, QStringLiteral("Editors"), QStringLiteral("^LLC Velmar$"),
                                           QStringLiteral("."), QStringLiteral("."),
                                           QStringLiteral("dictionaries/editors.xml"), 16);
    if (!connection->control.addCollection(built))
        return false;
    // Points at the entry in the control's own list, not at the local built, which ends with this
    // call. Whatever changes that list may leave the pointer stale.
    collection = &connection->control.collections().last();
    core()->dictionaryHelper()->setCollection(collection);
    setReady(true);
    return true;
}

void ValueEditorFixture::setReady(bool ready)
{
    core()->setReady(ready);
    // Delivers the queued readiness signal to the editors before the caller goes on.
    QCoreApplication::processEvents();
}

bool ValueEditorFixture::closeLinkUnheard()
{
    connection->meter.closeConnection();
    QElapsedTimer waited;
    waited.start();
    // Sleeps instead of pumping events, because a pumped event would tell the pages of the loss.
    // It gives up after 15 seconds.
    while (core()->dlms()->status() == DLMS::Core::Associated && waited.elapsed() < 15000)
        QThread::msleep(5);
    return core()->dlms()->status() != DLMS::Core::Associated;
}

QList<SimDlmsServer::Request> ValueEditorFixture::requests(const DLMS::Obis& name, SimDlmsServer::Service service) const
{
    QList<SimDlmsServer::Request> found;
    for (const SimDlmsServer::Request& r : connection->server.requests()) {
        if (r.logicalName == name && r.service == service)
            found << r;
    }
    return found;
}

QList<SimDlmsServer::Request> ValueEditorFixture::requests(const DLMS::Obis& name) const
{
    QList<SimDlmsServer::Request> found;
    for (const SimDlmsServer::Request& r : connection->server.requests()) {
        if (r.logicalName == name)
            found << r;
    }
    return found;
}

namespace ValueEditorTest {

Dictionary::Attribute attribute(int number, quint8 access, quint8 type)
{
    Dictionary::Attribute a;
    a.number = number;
    a.access = access;
    a.type = type;
    return a;
}

Dictionary::Object object(quint16 classId, const DLMS::Obis& name, const QMap<quint16, Dictionary::Attribute>& attributes,
                          int scaler, const QMap<quint16, Dictionary::Method>& methods)
{
    QMap<quint16, Dictionary::Attribute> all = attributes;
    // Attribute 1, the logical name, is put in for each object as a readable octet string,
    // replacing any entry the caller gave for it.
    all.insert(1, attribute(1, 1, DLMS::OctetString));
    return Dictionary::Object(name, classId, 0, all, methods, name.toString(), QStringLiteral("Object %1").arg(name.toString()),
                              0, scaler);
}

Dictionary::Method method(quint8 number, quint8 access)
{
    Dictionary::Method m;
    m.number = number;
    m.access = access;
    return m;
}

bool waitUntil(const std::function<bool()>& condition, int ms)
{
    return MeterConnection::waitFor(condition, ms);
}

} // namespace ValueEditorTest
