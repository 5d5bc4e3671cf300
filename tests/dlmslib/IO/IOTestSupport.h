#pragma once

#include "IIO.h"

#include <QByteArrayList>
#include <QProcess>
#include <QSemaphore>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>
#include <QVector>
#include <functional>
#include <memory>

class QIODevice;
class QTcpSocket;

namespace IOTest {

// Two linked pseudo-terminals made by socat: the transport opens one end, the
// test plays the meter on the other.
class PtyPair
{
public:
    PtyPair();
    ~PtyPair();
    bool start(QString* error);
    // Ends socat: both lines go dead.
    void stop();
    QString transportEnd() const;
    QString meterEnd() const;

private:
    QTemporaryDir m_dir;
    QProcess m_socat;
};

// What a transport emitted, in order; connected directly.
class SignalLog : public QObject
{
public:
    struct Event
    {
        char kind; // 'D' DataReceive, 'R' readData, 'T' DataTransmit
        QSharedPointer<QByteArray> data;
    };

    explicit SignalLog(IO::IIO* io);

    QVector<Event> events;
    QByteArrayList of(char kind) const;
    // Every DataReceive was followed at once by readData with the same array.
    bool blocksPaired() const;
};

// Runs a script on a thread of its own, so the test thread may block in
// exchange() while the meter answers.
class Peer
{
public:
    // The script calls ready() once its device is open, and holdOpen() before
    // closing it.
    explicit Peer(std::function<void(Peer&)> script);
    ~Peer() { join(); }
    // Lets the script end and waits for it.
    void join();

    void ready() { m_ready.release(); }
    void holdOpen() { m_done.acquire(); }
    // False when the script did not get ready in time.
    bool waitReady() { return m_ready.tryAcquire(1, 10000); }

private:
    QSemaphore m_ready;
    QSemaphore m_done;
    bool m_joined = false;
    std::unique_ptr<QThread> m_thread;
};

// Collects size bytes from device, waiting at most msecs in all.
QByteArray readFor(QIODevice& device, int size, int msecs);
// Writes pieces with gapMs pauses in between, waiting for each to go out.
// In the test thread use pauseInLoop so the transport's event loop keeps running.
void writePieces(QIODevice& device, const QByteArrayList& pieces, int gapMs, bool pauseInLoop);

// Plays the meter's end of TCP connections; the accepted descriptor can be
// turned into a socket on any thread.
class MeterServer : public QTcpServer
{
public:
    ~MeterServer() override;
    bool listenLocal(quint16 port = 0);
    // Waits for the next connection; -1 when none came in msecs.
    qintptr takeDescriptor(int msecs = 5000);
    std::unique_ptr<QTcpSocket> takeSocket(int msecs = 5000);

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    QVector<qintptr> m_descriptors;
};

// A loopback port nobody listens on.
quint16 closedPort();

// A loopback listener whose accept queue is full: the system drops further
// connection requests, so they stay unanswered, as by a host that is down.
class FullListener
{
public:
    FullListener();
    ~FullListener();
    // 0 when the listener could not be made.
    quint16 port() const { return m_port; }

private:
    int m_listener = -1;
    QVector<int> m_fillers;
    quint16 m_port = 0;
};

// The rows of the synchronous exchange cases, the same for both transports:
// the meter's answer pieces, the gap between them, the time-out, the reply
// exchange returns and the blocks that arrive later through reception.
void addExchangeRows();

// The rows of block reception, the same for both transports: the meter's
// pieces, the gap between them, whether the link's frame test is set and the
// blocks delivered.
void addBlockRows();

} // namespace IOTest
