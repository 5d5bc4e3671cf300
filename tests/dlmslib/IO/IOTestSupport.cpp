/*
 * Plays the far side of a line for transport tests. A PtyPair joins two pseudo-terminals through a
 * socat process. MeterServer keeps the descriptors of incoming TCP connections until a test takes
 * them, while closedPort() and FullListener give ports where a connect is refused or left hanging.
 * A Peer runs a script in its own thread, and readFor() and writePieces() move bytes with bounded
 * waits and chosen pauses. SignalLog records what a transport emits, in order, and the two row
 * functions fill the tables of data-driven tests.
 */
#include "IOTestSupport.h"

#include "../HDLC/HdlcWire.h"

#include <QDeadlineTimer>
#include <QTcpSocket>
#include <QTest>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace IOTest {

PtyPair::PtyPair() = default;

PtyPair::~PtyPair()
{
    stop();
}

// On failure *error is written, so it must point to a string. A socat that started but did not get
// ready is left running until stop() or the destructor.
bool PtyPair::start(QString* error)
{
    if (!m_dir.isValid()) {
        *error = QStringLiteral("no temporary folder");
        return false;
    }
    m_socat.setProgram(QStringLiteral("socat"));
    // The doubled -d makes socat print notices, among them the line waited for below. Without raw
    // and echo=0 the terminals would alter some bytes and send others back.
    m_socat.setArguments({QStringLiteral("-d"), QStringLiteral("-d"),
                          QStringLiteral("pty,raw,echo=0,link=") + transportEnd(),
                          QStringLiteral("pty,raw,echo=0,link=") + meterEnd()});
    m_socat.start();
    if (!m_socat.waitForStarted(10000)) {
        *error = QStringLiteral("socat does not start: ") + m_socat.errorString();
        return false;
    }
    // socat reports this once both terminals exist.
    QByteArray log;
    QDeadlineTimer deadline(10000);
    // The log is gathered as a whole because the line can arrive split over two reads. If socat
    // exits early, the loop ends without using up the 10 s.
    while (!log.contains("starting data transfer loop")) {
        if (deadline.hasExpired() || m_socat.state() != QProcess::Running) {
            *error = QStringLiteral("socat did not get ready: ") + QString::fromLocal8Bit(log);
            return false;
        }
        m_socat.waitForReadyRead(100);
        log += m_socat.readAllStandardError();
    }
    return true;
}

void PtyPair::stop()
{
    if (m_socat.state() == QProcess::NotRunning)
        return;
    m_socat.terminate();
    if (!m_socat.waitForFinished(5000)) {
        m_socat.kill();
        m_socat.waitForFinished(5000);
    }
}

QString PtyPair::transportEnd() const
{
    return m_dir.filePath(QStringLiteral("transport"));
}

QString PtyPair::meterEnd() const
{
    return m_dir.filePath(QStringLiteral("meter"));
}

// The log keeps the shared pointers and not copies of the bytes, which lets blocksPaired() tell
// whether two signals carried the same object.
SignalLog::SignalLog(IO::IIO* io)
{
    connect(io, &IO::IIO::DataReceive, this, [this](QSharedPointer<QByteArray> data) {
        events.append({'D', data});
    });
    connect(io, &IO::IIO::readData, this, [this](QSharedPointer<QByteArray> data) {
        events.append({'R', data});
    });
    connect(io, &IO::IIO::DataTransmit, this, [this](QSharedPointer<QByteArray> data) {
        events.append({'T', data});
    });
}

QByteArrayList SignalLog::of(char kind) const
{
    QByteArrayList result;
    for (const Event& event : events) {
        if (event.kind == kind)
            result.append(event.data ? *event.data : QByteArray("<null>"));
    }
    return result;
}

// Holds when each D is followed by an R with the same data, ignoring T: D(a) T(x) R(a) passes,
// D(a) D(b) R(a) R(b) does not. An empty log passes too, so a test that expects data has to check
// for it separately.
bool SignalLog::blocksPaired() const
{
    QVector<Event> blocks;
    for (const Event& event : events) {
        if (event.kind != 'T')
            blocks.append(event);
    }
    if (blocks.size() % 2 != 0)
        return false;
    for (int i = 0; i < blocks.size(); i += 2) {
        // This compares pointers, so equal bytes in two separate arrays do not count as a pair.
        if (blocks[i].kind != 'D' || blocks[i + 1].kind != 'R' || !blocks[i].data
            || blocks[i].data != blocks[i + 1].data)
            return false;
    }
    return true;
}

Peer::Peer(std::function<void(Peer&)> script)
    : m_thread(QThread::create([this, script] { script(*this); }))
{
    // Started in the body, when all members are constructed, because the script gets *this and may
    // use them at once.
    m_thread->start();
}

void Peer::join()
{
    if (m_joined)
        return;
    m_joined = true;
    // Released before the wait: a script blocked on m_done could otherwise never return, and the
    // wait has no time-out.
    m_done.release();
    m_thread->wait();
}

// Returns at most size bytes and leaves the rest in the device; on time-out it returns what has
// come so far. Reading comes before the deadline check, so bytes already buffered are returned
// even with msecs 0.
QByteArray readFor(QIODevice& device, int size, int msecs)
{
    QByteArray bytes;
    QDeadlineTimer deadline(msecs);
    while (bytes.size() < size) {
        bytes += device.read(size - bytes.size());
        if (bytes.size() >= size || deadline.hasExpired())
            break;
        device.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
    }
    return bytes;
}

void writePieces(QIODevice& device, const QByteArrayList& pieces, int gapMs, bool pauseInLoop)
{
    for (int i = 0; i < pieces.size(); ++i) {
        if (i > 0) {
            // qWait keeps this thread's event loop running, so objects living here go on working
            // during the gap; msleep halts the whole thread.
            if (pauseInLoop)
                QTest::qWait(gapMs);
            else
                QThread::msleep(gapMs);
        }
        device.write(pieces[i]);
        // Pushes the piece out before the next gap; left in the device's buffer, it could go out
        // joined to the following one.
        device.waitForBytesWritten(5000);
    }
}

MeterServer::~MeterServer()
{
    for (qintptr descriptor : qAsConst(m_descriptors))
        ::close(int(descriptor));
}

bool MeterServer::listenLocal(quint16 port)
{
    return listen(QHostAddress::LocalHost, port);
}

// Hands out the oldest connection first, or -1 on time-out. The caller then owns the descriptor,
// as the destructor closes just those still in the list.
qintptr MeterServer::takeDescriptor(int msecs)
{
    if (m_descriptors.isEmpty())
        waitForNewConnection(msecs);
    return m_descriptors.isEmpty() ? -1 : m_descriptors.takeFirst();
}

std::unique_ptr<QTcpSocket> MeterServer::takeSocket(int msecs)
{
    const qintptr descriptor = takeDescriptor(msecs);
    if (descriptor < 0)
        return nullptr;
    auto socket = std::make_unique<QTcpSocket>();
    socket->setSocketDescriptor(descriptor);
    return socket;
}

// Keeps the bare descriptor, so the socket can be made later in whichever thread calls
// takeSocket(). The server's own nextPendingConnection() therefore has nothing to give.
void MeterServer::incomingConnection(qintptr descriptor)
{
    m_descriptors.append(descriptor);
}

// The system picks a free port, and the server closes on return, so a connect is refused as long
// as nothing else takes that port.
quint16 closedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Nothing is ever accepted here, so once the queue is full a further connect stays pending. m_port
// is set last, after the steps before it have succeeded.
FullListener::FullListener()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length) != 0
        || ::listen(m_listener, 0) != 0
        || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        return;

    // The first filler takes the only place in the queue; the second makes sure
    // of it where the system allows one more.
    for (int i = 0; i < 2; ++i) {
        const int filler = ::socket(AF_INET, SOCK_STREAM, 0);
        if (filler < 0)
            return;
        // Stored before connecting, so the destructor closes it on every way out.
        m_fillers.append(filler);
        ::fcntl(filler, F_SETFL, O_NONBLOCK);
        ::connect(filler, reinterpret_cast<sockaddr*>(&address), length);
        pollfd wait {filler, POLLOUT, 0};
        // Just the first filler is waited for, as it must hold its place before the second tries;
        // the second may never get through.
        if (i == 0 && ::poll(&wait, 1, 5000) != 1)
            return;
    }
    m_port = ntohs(address.sin_port);
}

FullListener::~FullListener()
{
    for (int filler : qAsConst(m_fillers))
        ::close(filler);
    if (m_listener >= 0)
        ::close(m_listener);
}

void addExchangeRows()
{
    QTest::addColumn<QByteArrayList>("answer");
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<int>("timeout");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArrayList>("laterBlocks");
    QTest::newRow("no answer") << QByteArrayList {} << 0 << 300 << QByteArray()
                               << QByteArrayList {};
    QTest::newRow("one piece") << QByteArrayList {"reply"} << 0 << 5000
                               << QByteArray("reply") << QByteArrayList {};
    QTest::newRow("pieces close together") << QByteArrayList {"re", "pl", "y"} << 10 << 5000
                                           << QByteArray("reply") << QByteArrayList {};
    // The 500 ms gap is meant to outlast the silence that ends a block: "first" is the reply, and
    // "second" comes up afterwards as a block of its own.
    QTest::newRow("second piece too late") << QByteArrayList {"first", "second"} << 500 << 5000
                                           << QByteArray("first")
                                           << QByteArrayList {"second"};
}

// Each row gives the writes, the pause between them and the blocks expected. Unframed bytes are
// divided by silence alone, so 10 ms joins and 400 ms splits; with the frame test set, a complete
// frame is a block without waiting for silence.
void addBlockRows()
{
    QTest::addColumn<QByteArrayList>("pieces");
    QTest::addColumn<int>("gapMs");
    QTest::addColumn<bool>("framed"); // the link's frame test is set
    QTest::addColumn<QByteArrayList>("blocks");
    const QByteArray head("\x7E\xA0\x07\x03\x21");
    QTest::newRow("one write") << QByteArrayList {head} << 0 << false << QByteArrayList {head};
    QTest::newRow("short pauses join") << QByteArrayList {"ab", "cd", "ef"} << 10 << false
                                       << QByteArrayList {"abcdef"};
    QTest::newRow("long pause splits") << QByteArrayList {"ab", "cd"} << 400 << false
                                       << QByteArrayList {"ab", "cd"};

    const QByteArray first = HdlcWire::fromMeter(0x10, "first");
    const QByteArray second = HdlcWire::fromMeter(0x31);
    QTest::newRow("framed: two frames in one write, a block each")
        << QByteArrayList {first + second} << 0 << true << QByteArrayList {first, second};
    // The same 80 ms pause must not divide a frame that has begun; left(6) and mid(6) together
    // give all its bytes once.
    QTest::newRow("framed: a frame in two writes 80 ms apart, one block")
        << QByteArrayList {first.left(6), first.mid(6)} << 80 << true << QByteArrayList {first};
    QTest::newRow("framed: a frame, then bytes of none, ended by the silence")
        << QByteArrayList {first + "rest"} << 0 << true << QByteArrayList {first, "rest"};
    // The closing flag of one frame opens the next: each goes up at once,
    // the later ones without a flag of their own.
    const QByteArray third = HdlcWire::fromMeter(0x12, "third");
    // mid(1) drops the opening flag. The last frame keeps its own, so two flags meet there: one
    // closes third, the other opens first.
    QTest::newRow("framed: frames sharing flags, then one with its own flags")
        << QByteArrayList {first + second.mid(1) + third.mid(1) + first} << 0 << true
        << QByteArrayList {first, second.mid(1), third.mid(1), first};
    // The flag that opens second was already delivered as the end of first, 300 ms earlier, so it
    // has to be remembered across the silence.
    QTest::newRow("framed: a shared flag ends a write, the next frame comes later")
        << QByteArrayList {first, second.mid(1) + third} << 300 << true
        << QByteArrayList {first, second.mid(1), third};
    QTest::newRow("framed: bytes of no frame still join and split by pauses")
        << QByteArrayList {"ab", "cd", "ef"} << 400 << true << QByteArrayList {"ab", "cd", "ef"};
}

} // namespace IOTest
