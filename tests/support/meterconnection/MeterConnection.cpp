/*
 * Runs the application core in a worker thread against a simulated meter and turns its
 * asynchronous signals into calls that wait and return true or false. The signals land in counters
 * and lists in this object's thread, and open(), identify() and close() watch those or local flags
 * through waitFor(). Since the records are filled by queued calls, they change only while that
 * thread processes events. open() builds up transport, link and association in this order, each
 * step only after the one before succeeded.
 */
#include "MeterConnection.h"

#include "AssociationSettings.h"
#include "DlmsCore.h"
#include "HdlcCore.h"
#include "IOTcpIpFactory.h"
#include "SimDlmsLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>

MeterConnection::MeterConnection()
{
    if (!meter.listen())
        return;
    attachDlmsServer(&meter, &server);
    core = new DlmsApp::Core(&control);
    // With this object as the context, the lambdas run in its thread even when the core emits from
    // the worker, so the records need no lock.
    connect(core, &DlmsApp::Core::getDeviceInformationSuccess, this, [this] { ++successes; });
    connect(core, &DlmsApp::Core::getDeviceInformationFail, this, [this](DLMS::Error e) { failures << e; });
    connect(core, &DlmsApp::Core::updateReady, this, [this](bool ready) { readyChanges << ready; });
    connect(core, &DlmsApp::Core::statusChanged, this,
            [this](DlmsApp::Core::Status status, QSharedPointer<DlmsCommand>) { statuses << status; });
    connect(core, &DlmsApp::Core::dataTransmit, this, [this](QSharedPointer<QByteArray> d) {
        bytesTransmitted += d->size();
        ++framesTransmitted;
    });
    connect(core, &DlmsApp::Core::dataRecieved, this, [this](QSharedPointer<QByteArray> d) {
        bytesReceived += d->size();
        ++framesReceived;
    });
    connect(core, &DlmsApp::Core::eventNotification, this,
            [this](QSharedPointer<DLMS::Event> event) { events << event; });

    // As start-up does: the core and both protocol cores in the worker thread.
    core->moveToThread(&m_worker);
    core->hdlc()->moveToThread(&m_worker);
    m_worker.start();
    m_valid = true;
}

MeterConnection::~MeterConnection()
{
    if (!core)
        return;
    if (core->hdlc()->isConnected())
        close();
    core->setIO(QSharedPointer<IO::IIO>());
    m_io.reset();
    QThread* home = thread();
    // An object can be moved only from the thread it lives in, so the worker itself hands both
    // back. The blocking call makes sure that this is done before the worker's event loop is told
    // to quit; the core is then deleted in its own thread again.
    QMetaObject::invokeMethod(core, [this, home] {
        core->hdlc()->moveToThread(home);
        core->moveToThread(home);
    }, Qt::BlockingQueuedConnection);
    m_worker.quit();
    m_worker.wait();
    delete core;
}

bool MeterConnection::waitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > ms)
            return false;
        // A plain sleep would stall the wait: the queued signals that make the conditions true are
        // delivered while qWait runs the event loop.
        QTest::qWait(10);
    }
    return true;
}

bool MeterConnection::open()
{
    IO::IOSettings settings;
    settings.host = QStringLiteral("127.0.0.1");
    settings.port = meter.port();
    // A transport the meter dropped is let go by the core and by the
    // registry, which would hand it out again, before a new one is made.
    if (m_io && !m_io->isOpen()) {
        const QWeakPointer<IO::IIO> dropped = m_io;
        core->setIO(QSharedPointer<IO::IIO>());
        m_io.reset();
        if (!waitFor([&dropped] { return dropped.isNull(); }, 5000))
            return false;
    }
    if (!m_io) {
        m_io = IO::IOTcpIpFactory().create(settings);
        if (!m_io || !m_io->isOpen())
            return false;
        core->setIO(m_io);
    }
    bool linkOpen = false;
    const auto opened = connect(core->hdlc().data(), &HDLC::Core::onOpenConnection, this,
                                [&linkOpen](DLMS::Error error) { linkOpen = error == DLMS::NoError; });
    const bool started = core->hdlc()->open(linkParameters, 17, 1, associationSettings.clientAddress) == DLMS::NoError
                      && waitFor([&] { return linkOpen; });
    // The lambda writes to a local variable by reference, so it must be disconnected on every way
    // out; that is why the result is stored first and tested afterwards.
    disconnect(opened);
    if (!started)
        return false;
    // Reported, not polled: the identification that follows may already be
    // over, its link closed, by the time a poll would look. A refusal ends
    // the wait at once.
    bool answered = false;
    bool associated = false;
    const auto association = connect(core->dlms().data(), &DLMS::Core::onOpenConnection, this,
                                      [&answered, &associated](DLMS::Error error) {
                                          answered = true;
                                          associated = error == DLMS::NoError;
                                      });
    const bool ok = core->dlms()->open(associationSettings) == DLMS::NoError
                 && waitFor([&answered] { return answered; });
    disconnect(association);
    return ok && associated;
}

bool MeterConnection::identify()
{
    // Counted before open(), because the identification may end while open() is still waiting.
    // With 2 successes and 1 failure so far, the wait ends at 4 in total; a failed identification
    // therefore gives true as well.
    const int endedBefore = successes + failures.size();
    return open() && waitFor([&] { return successes + failures.size() > endedBefore; });
}

bool MeterConnection::close()
{
    const int before = statuses.count(DlmsApp::Core::ReadyForConnect);
    // A link in the middle of an exchange refuses to close: it is asked again
    // when that exchange has ended, rather than waited for until the time-out.
    int exchanges = 0;
    int refusedAt = -1;
    HDLC::Core* hdlc = core->hdlc().data();
    const auto exchanged = connect(hdlc, &HDLC::Core::onDataExchange, this, [&exchanges] { ++exchanges; });
    const auto refused = connect(hdlc, &HDLC::Core::onCloseConnection, this, [&](DLMS::Error error) {
        if (error != DLMS::NoError)
            refusedAt = exchanges;
    });
    hdlc->close();
    const bool closed = waitFor([&] {
        // If the link refuses after 4 exchanges, refusedAt is 4 and the fifth exchange triggers
        // the next request. Setting it back to -1 keeps that to one request per refusal.
        if (refusedAt >= 0 && exchanges > refusedAt) {
            refusedAt = -1;
            hdlc->close();
        }
        return statuses.count(DlmsApp::Core::ReadyForConnect) > before;
    });
    disconnect(exchanged);
    disconnect(refused);
    return closed && waitFor([this] { return !meter.isConnected(); });
}

void MeterConnection::clearRecords()
{
    // Not to be called while identify() or close() waits: both compare against counts taken at
    // their start.
    failures.clear();
    successes = 0;
    readyChanges.clear();
    statuses.clear();
    bytesTransmitted = bytesReceived = 0;
    framesTransmitted = framesReceived = 0;
    events.clear();
}
