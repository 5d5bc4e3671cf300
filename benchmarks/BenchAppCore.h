#pragma once

// The application core in its worker thread, as the program starts it,
// connected to a simulated meter on a local port and identified, with the
// meter's object list installed as the collection: what the benchmarks of
// windows and dialogs start from.

#include "AssociationSettings.h"
#include "BenchMeasures.h"
#include "CoreThread.h"
#include "DictionaryCollection.h"
#include "DictionaryControl.h"
#include "DictionaryHelper.h"
#include "DlmsAppCore.h"
#include "DlmsAssociationLN.h"
#include "DlmsCore.h"
#include "HdlcCore.h"
#include "IOTcpIpFactory.h"

#include <QThread>

#include <atomic>

namespace Bench {

class ConnectedCore
{
public:
    ConnectedCore()
        : m_core(new DlmsApp::Core(&m_control))
        , m_worker(CoreThread::start(m_core))
    {
        // Counted in the core's thread: a queued count would add a message
        // per frame to the window's thread that the program does not have.
        QObject::connect(m_core, &DlmsApp::Core::dataTransmit, m_core, [this] { ++framesSent; }, Qt::DirectConnection);
        QObject::connect(m_core, &DlmsApp::Core::dataRecieved, m_core, [this] { ++framesReceived; },
                         Qt::DirectConnection);
    }
    ~ConnectedCore()
    {
        m_core->dictionaryHelper()->setCollection(nullptr);
        CoreThread::stop(m_worker, m_core);
    }
    ConnectedCore(const ConnectedCore&) = delete;
    ConnectedCore& operator=(const ConnectedCore&) = delete;

    DlmsApp::Core* core() const { return m_core; }

    // Null on success, else what failed.
    const char* connect(int port)
    {
        bool identified = false;
        QObject::connect(m_core, &DlmsApp::Core::getDeviceInformationSuccess, qApp, [&] { identified = true; });
        IO::IOSettings ioSettings;
        ioSettings.host = QStringLiteral("127.0.0.1");
        ioSettings.port = port;
        const QSharedPointer<IO::IIO> io = IO::IOTcpIpFactory().create(ioSettings);
        if (!io || !io->isOpen())
            return "no connection";
        m_core->setIO(io);
        bool linkOpen = false;
        QObject::connect(m_core->hdlc().data(), &HDLC::Core::onOpenConnection, qApp,
                         [&](DLMS::Error error) { linkOpen = error == DLMS::NoError; });
        if (m_core->hdlc()->open(HDLC::Parameters(), 17, 1, DLMS::publicClientSettings.clientAddress) != DLMS::NoError
            || !waitFor([&] { return linkOpen; }, 30000))
            return "the link does not open";
        DLMS::AssociationSettings association = DLMS::publicClientSettings;
        association.keepAliveEnabled = false;
        if (m_core->dlms()->open(association) != DLMS::NoError || !waitFor([&] { return identified; }, 30000))
            return "the meter is not identified";

        // The collection the program would install: the meter's object list.
        {
            DlmsAssociationLN list(DlmsObject(Dictionary::Object(DlmsAssociationLN::currentAssociation), m_core));
            if (!list.readObjectList() || !waitFor([&] { return list.isReady(); }, 30000))
                return "no object list";
            for (const DlmsAssociationLN::ObjectListElement& element : list.objectList())
                m_collection.insertObject(Dictionary::Object(element));
        }
        m_core->dictionaryHelper()->setCollection(&m_collection);
        m_core->setReady(true);
        QCoreApplication::processEvents();
        return nullptr;
    }

    void disconnect()
    {
        m_core->hdlc()->close();
        waitFor([&] { return !m_core->hdlc()->isConnected(); }, 10000);
    }

    std::atomic<int> framesSent{0};
    std::atomic<int> framesReceived{0};

private:
    Dictionary::DictionaryControl m_control;
    Dictionary::DictionaryCollection m_collection;
    DlmsApp::Core* m_core;
    QThread* m_worker;
};

} // namespace Bench
