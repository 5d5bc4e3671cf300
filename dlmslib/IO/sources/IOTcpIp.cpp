/*
 * Carries bytes to and from a meter over one TCP socket. Normally readyRead feeds m_buffer, which
 * gives up whole frames at once and leaves the remainder to the silence and hold timers; finished
 * blocks leave through deliver(). exchange() detaches that path while it waits for a synchronous
 * reply. open(), close() and onDisconnected() share m_closing, which keeps an ending of our own
 * from being reported as a lost connection.
 */
#include "IOTcpIp.h"

#include "ByteStream.h"

#include <QDebug>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QTcpSocket>
#include <QTimer>

namespace IO {

namespace {
constexpr int BlockSilenceMs = ReceiveBuffer::BlockSilenceMs;
constexpr int WriteTimeoutMs = 30000;

const QByteArray& identificationProbe()
{
    static const QByteArray probe("\x01" "ID-PROBE", 9);
    return probe;
}

QByteArray identificationReply()
{
    static const QByteArray header("\x01" "ID-REPL", 8);
    static const QByteArray field = QByteArray("KalvioTool").leftJustified(15, '\0');
    QByteArray reply;
    DLMS::writeBytes(reply, header);
    DLMS::writeU8(reply, quint8(field.size()));
    DLMS::writeBytes(reply, field);
    // The CRC covers the 24 bytes written so far (8 of header, 1 of length, 15 of field), which
    // makes a reply of 26 bytes.
    DLMS::writeU16(reply, DLMS::crc16(reply));
    return reply;
}

// The texts are only marked for translation here; logState() passes them to tr(), so the context
// named in the macros must match the class.
const char* stateName(QAbstractSocket::SocketState state)
{
    switch (state) {
    case QAbstractSocket::UnconnectedState:
        return QT_TRANSLATE_NOOP("IO::IOTcpIp", "The socket is not connected");
    case QAbstractSocket::HostLookupState:
        return QT_TRANSLATE_NOOP("IO::IOTcpIp", "The socket is performing a host name lookup");
    case QAbstractSocket::ConnectingState:
        return QT_TRANSLATE_NOOP("IO::IOTcpIp", "The socket has started establishing a connection");
    case QAbstractSocket::ConnectedState:
        return QT_TRANSLATE_NOOP("IO::IOTcpIp", "A connection is established");
    case QAbstractSocket::BoundState:
        return QT_TRANSLATE_NOOP("IO::IOTcpIp", "The socket is bound to an address and port");
    case QAbstractSocket::ClosingState:
        return QT_TRANSLATE_NOOP("IO::IOTcpIp", "The socket is about to close");
    default:
        return QT_TRANSLATE_NOOP("IO::IOTcpIp", "Unknown status");
    }
}
} // namespace

IOTcpIp::IOTcpIp(QObject* parent)
    : IIO(parent)
    , m_silenceTimer(new QTimer(this))
    , m_holdTimer(new QTimer(this))
    , m_socket(new QTcpSocket(this))
{
    // Only the hold timer is single-shot; the silence timer repeats until it is stopped.
    m_holdTimer->setSingleShot(true);
    connect(m_silenceTimer, &QTimer::timeout, this, &IOTcpIp::onReceiveTimeout);
    connect(m_holdTimer, &QTimer::timeout, this, &IOTcpIp::onHoldTimeout);
    connect(m_socket, &QTcpSocket::readyRead, this, &IOTcpIp::onReadyRead);
    connect(m_socket, &QTcpSocket::disconnected, this, &IOTcpIp::onDisconnected);
}

bool IOTcpIp::open()
{
    qWarning() << "cannot TCP connection";
    return false;
}

bool IOTcpIp::open(const QString& host, int port, bool useProxy)
{
    // An existing connection is kept and reported as success before the new host and port are even
    // stored.
    if (isOpen())
        return true;
    // Stored before the checks, so that name() is right in the warnings below.
    m_host = host;
    m_port = port;
    // The socket would silently take the port modulo 65536.
    if (port <= 0 || port > 0xFFFF) {
        qWarning() << "cannot TCP connection" << name() << "(port out of range)";
        return false;
    }
    // An attempt or connection left half finished is dropped first, with m_closing set so that a
    // disconnected signal from abort() is ignored.
    if (m_socket->state() != QAbstractSocket::UnconnectedState) {
        m_closing = true;
        m_socket->abort();
    }
    m_closing = false;
    if (!useProxy)
        m_socket->setProxy(QNetworkProxy(QNetworkProxy::NoProxy));

    // The nested loop ends on a connection, an error or the time limit, whichever comes first.
    // Other events of this thread are still handled during the wait.
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    const auto onConnected = connect(m_socket, &QTcpSocket::connected, &loop, &QEventLoop::quit);
    const auto onError = connect(m_socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);

    m_socket->connectToHost(host, quint16(port), QIODevice::ReadWrite,
                            QAbstractSocket::AnyIPProtocol);
    // UniqueConnection keeps a repeated open() from logging each state change twice.
    connect(m_socket, &QTcpSocket::stateChanged, this, &IOTcpIp::logState, Qt::UniqueConnection);

    // The outcome may already be known before the wait begins.
    const auto pending = [this] {
        const auto state = m_socket->state();
        return state != QAbstractSocket::ConnectedState && state != QAbstractSocket::UnconnectedState;
    };
    if (pending()) {
        limit.start(connectTimeout());
        loop.exec();
    }
    disconnect(onConnected);
    disconnect(onError);

    // A host that never answers must not leave us to the system's own time-out.
    if (pending()) {
        // A timer still running means that an error ended the loop, so the socket's own text
        // explains it; otherwise the limit ran out.
        if (limit.isActive())
            qWarning() << "cannot TCP connection" << name() << m_socket->errorString();
        else
            qWarning() << "cannot TCP connection" << name() << "(no answer within"
                       << connectTimeout() << "ms)";
        m_closing = true;
        m_socket->abort();
        m_closing = false;
    }
    return isOpen();
}

void IOTcpIp::close()
{
    if (m_socket->isOpen()) {
        m_closing = true;
        m_socket->close();
        m_closing = false;
    }
}

bool IOTcpIp::isOpen() const
{
    // The device can already be open while the connection is still being set up, so the state is
    // tested as well.
    return m_socket->isOpen() && m_socket->state() == QAbstractSocket::ConnectedState;
}

QString IOTcpIp::name() const
{
    return QStringLiteral("%0:%1").arg(m_host).arg(m_port);
}

QString IOTcpIp::host() const
{
    return m_host;
}

int IOTcpIp::port() const
{
    return m_port;
}

void IOTcpIp::setConnectTimeout(int msecs)
{
    m_connectTimeout = msecs;
}

int IOTcpIp::connectTimeout() const
{
    return m_connectTimeout > 0 ? m_connectTimeout : DefaultConnectTimeoutMs;
}

bool IOTcpIp::writeAll(const QByteArray& data)
{
    // Checked first: the socket would refuse the bytes anyway, with a warning.
    if (data.isEmpty() || !isOpen())
        return false;
    return m_socket->write(data) == data.size() && m_socket->waitForBytesWritten(WriteTimeoutMs);
}

void IOTcpIp::write(QSharedPointer<QByteArray> data)
{
    // The monitor shows only bytes that really went out.
    if (data && writeAll(*data))
        emit DataTransmit(data);
}

QByteArray IOTcpIp::exchange(const QByteArray& request, int timeout)
{
    if (!m_socket->isOpen())
        return QByteArray();
    QByteArray reply = exchangeOnce(request, timeout);
    // Only a reply that consists of the probe and nothing else is repeated; a second probe is
    // returned to the caller as it is.
    if (reply == identificationProbe())
        reply = exchangeOnce(request, timeout);
    return reply;
}

QByteArray IOTcpIp::exchangeOnce(const QByteArray& request, int timeout)
{
    QByteArray reply;
    // waitForReadyRead() emits readyRead itself; block reception must not take the reply.
    disconnect(m_socket, &QTcpSocket::readyRead, this, &IOTcpIp::onReadyRead);
    if (writeAll(request)) {
        emit DataTransmit(QSharedPointer<QByteArray>::create(request));
        // Bytes already waiting count as the start of the reply. A negative timeout is raised to
        // 0, because waitForReadyRead() takes -1 as no limit.
        if (m_socket->bytesAvailable() > 0 || m_socket->waitForReadyRead(qMax(timeout, 0))) {
            // Bounded: a peer may stream without ever pausing.
            do
                reply += m_socket->read(ReceiveBuffer::MaxBlockBytes - reply.size());
            // Each read asks only for the room left, so the reply cannot outgrow MaxBlockBytes; a
            // pause of BlockSilenceMs ends it sooner.
            while (reply.size() < ReceiveBuffer::MaxBlockBytes
                   && m_socket->waitForReadyRead(BlockSilenceMs));
        }
    }
    // Reached after a failed write too; without it block reception would stay cut off after the
    // exchange.
    connect(m_socket, &QTcpSocket::readyRead, this, &IOTcpIp::onReadyRead);
    // Bytes that came in after the last wait have no readyRead of their own left.
    if (m_socket->bytesAvailable() > 0)
        onReadyRead();

    if (!reply.isEmpty())
        emit DataReceive(QSharedPointer<QByteArray>::create(reply));
    return reply;
}

void IOTcpIp::onReadyRead()
{
    // One copy of the test serves both calls below, so a setFrameTest() in between cannot make
    // them judge by different rules.
    const FrameTest test = frameTest();
    deliverAll(m_buffer.append(m_socket->readAll(), test));
    waitForRest(test);
}

void IOTcpIp::waitForRest(const FrameTest& test)
{
    m_buffer.waitForRest(test, m_silenceTimer, m_holdTimer, holdMs());
}

void IOTcpIp::onReceiveTimeout()
{
    m_silenceTimer->stop();
    const FrameTest test = frameTest();
    // Bytes may have reached the socket since the last readyRead, so they join the buffer before
    // the block is judged finished.
    if (m_socket->isOpen())
        deliverAll(m_buffer.append(m_socket->readAll(), test));
    // Silence does not end an incomplete frame, which goes back to waiting under the hold timer.
    // An empty buffer comes here too and just has its timers stopped.
    if (m_buffer.rest(test) != ReceiveBuffer::Rest::Silence) {
        waitForRest(test);
        return;
    }
    const QByteArray bytes = m_buffer.takeAll();
    // The comparison is with the whole block, so a probe joined to other bytes goes up as data.
    // The answer bypasses write(), hence neither probe nor answer is signalled to the monitor.
    if (bytes == identificationProbe()) {
        if (isOpen())
            m_socket->write(identificationReply());
        return;
    }
    deliver(bytes);
}

void IOTcpIp::onHoldTimeout()
{
    // What came of the frame goes up as it is; the link reports it.
    m_silenceTimer->stop();
    if (!m_buffer.isEmpty())
        deliver(m_buffer.takeAll());
}

void IOTcpIp::onDisconnected()
{
    if (m_closing)
        return;
    // Both timers stop first, so no later timeout acts on a line that has ended.
    m_silenceTimer->stop();
    m_holdTimer->stop();
    // The remains of an unfinished block go up before connectionLost() is emitted.
    if (!m_buffer.isEmpty())
        deliver(m_buffer.takeAll());
    qWarning() << "the TCP connection was closed by the other side" << name();
    emit connectionLost();
}

void IOTcpIp::deliverAll(const QList<QByteArray>& blocks)
{
    for (const QByteArray& block : blocks)
        deliver(block);
}

void IOTcpIp::deliver(const QByteArray& bytes)
{
    // Both signals carry the same array object, so a receiver that altered it would alter it for
    // the others.
    const QSharedPointer<QByteArray> block = QSharedPointer<QByteArray>::create(bytes);
    emit DataReceive(block);
    emit readData(block);
}

void IOTcpIp::logState(QAbstractSocket::SocketState state)
{
    qInfo() << tr("State TCP: %0").arg(tr(stateName(state)));
}

} // namespace IO
