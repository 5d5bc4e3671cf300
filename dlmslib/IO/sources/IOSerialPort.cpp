#include "IOSerialPort.h"

#include <QDebug>
#include <QSerialPort>
#include <QTimer>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif

namespace IO {

namespace {
constexpr int BlockSilenceMs = ReceiveBuffer::BlockSilenceMs;
constexpr int PollIntervalMs = 50;
constexpr int WriteTimeoutMs = 30000;
} // namespace

IOSerialPort::IOSerialPort(QObject* parent)
    : IIO(parent)
    , m_port(new QSerialPort(this))
    , m_silenceTimer(new QTimer(this))
    , m_pollTimer(new QTimer(this))
    , m_holdTimer(new QTimer(this))
{
    m_holdTimer->setSingleShot(true);
    connect(m_pollTimer, &QTimer::timeout, this, &IOSerialPort::onReadyRead);
    connect(m_silenceTimer, &QTimer::timeout, this, &IOSerialPort::onReceiveTimeout);
    connect(m_holdTimer, &QTimer::timeout, this, &IOSerialPort::onHoldTimeout);
    // A device that goes away (a USB adapter pulled out) or a line hung up
    // under the program (the far end of a pseudo-terminal closed) ends the line.
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        const bool ended = error == QSerialPort::ResourceError || (error == QSerialPort::ReadError && hungUp());
        if (!ended || !m_port->isOpen())
            return;
        qWarning() << "the serial port went away" << name();
        close();
        emit connectionLost();
    });
}

bool IOSerialPort::hungUp() const
{
#ifdef Q_OS_UNIX
    // A read that finds the end of the line reports only ReadError, again at
    // every notification; the descriptor tells a hang-up from a passing fault.
    pollfd line{int(m_port->handle()), POLLIN, 0};
    return ::poll(&line, 1, 0) > 0 && (line.revents & (POLLHUP | POLLERR | POLLNVAL));
#else
    return false;
#endif
}

bool IOSerialPort::open()
{
    return false;
}

bool IOSerialPort::open(const QString& portName)
{
    if (m_port->isOpen())
        return false;
    m_port->setPortName(portName);
    if (!m_port->open(QIODevice::ReadWrite))
        return false;
    m_pollTimer->start(PollIntervalMs);
    return true;
}

void IOSerialPort::close()
{
    m_port->close();
    m_pollTimer->stop();
}

bool IOSerialPort::isOpen() const
{
    return m_port->isOpen();
}

QString IOSerialPort::name() const
{
    return m_port->portName();
}

bool IOSerialPort::writeAll(const QByteArray& data)
{
    return !data.isEmpty() && m_port->write(data) == data.size()
        && m_port->waitForBytesWritten(WriteTimeoutMs);
}

void IOSerialPort::write(QSharedPointer<QByteArray> data)
{
    if (!data || !m_port->isOpen())
        return;
    // The monitor shows only bytes that really went out.
    if (writeAll(*data))
        emit DataTransmit(data);
}

QByteArray IOSerialPort::exchange(const QByteArray& request, int timeout)
{
    QByteArray reply;
    if (!m_port->isOpen() || !writeAll(request))
        return reply;
    // Block reception stays out of the way by itself: the poll runs on this
    // thread's event loop, which the waits below do not run.
    if (m_port->bytesAvailable() > 0 || m_port->waitForReadyRead(qMax(timeout, 0))) {
        // Bounded: a peer may stream without ever pausing.
        do
            reply += m_port->read(ReceiveBuffer::MaxBlockBytes - reply.size());
        while (reply.size() < ReceiveBuffer::MaxBlockBytes
               && m_port->waitForReadyRead(BlockSilenceMs));
    }
    return reply;
}

void IOSerialPort::onReadyRead()
{
    const QByteArray bytes = m_port->readAll();
    if (bytes.isEmpty())
        return;
    const FrameTest test = frameTest();
    for (const QByteArray& block : m_buffer.append(bytes, test))
        deliver(block);
    waitForRest(test);
}

void IOSerialPort::waitForRest(const FrameTest& test)
{
    m_buffer.waitForRest(test, m_silenceTimer, m_holdTimer, holdMs());
}

void IOSerialPort::onReceiveTimeout()
{
    if (m_port->bytesAvailable() > 0) {
        onReadyRead();
        return;
    }
    m_silenceTimer->stop();
    if (!m_buffer.isEmpty())
        deliver(m_buffer.takeAll());
}

void IOSerialPort::onHoldTimeout()
{
    // What came of the frame goes up as it is; the link reports it.
    if (!m_buffer.isEmpty())
        deliver(m_buffer.takeAll());
}

void IOSerialPort::deliver(const QByteArray& bytes)
{
    const QSharedPointer<QByteArray> block = QSharedPointer<QByteArray>::create(bytes);
    emit DataReceive(block);
    emit readData(block);
}

bool IOSerialPort::setBaudRate(int baudRate)
{
    return baudRate > 0 && m_port->setBaudRate(baudRate, QSerialPort::AllDirections);
}

bool IOSerialPort::setDataBits(int dataBits)
{
    if (dataBits < QSerialPort::Data5 || dataBits > QSerialPort::Data8)
        return false;
    return m_port->setDataBits(static_cast<QSerialPort::DataBits>(dataBits));
}

bool IOSerialPort::setParity(int parity)
{
    switch (parity) {
    case QSerialPort::NoParity:
    case QSerialPort::EvenParity:
    case QSerialPort::OddParity:
    case QSerialPort::SpaceParity:
    case QSerialPort::MarkParity:
        return m_port->setParity(static_cast<QSerialPort::Parity>(parity));
    default:
        return false;
    }
}

bool IOSerialPort::setStopBits(int stopBits)
{
    switch (stopBits) {
    case QSerialPort::OneStop:
    case QSerialPort::OneAndHalfStop:
    case QSerialPort::TwoStop:
        return m_port->setStopBits(static_cast<QSerialPort::StopBits>(stopBits));
    default:
        return false;
    }
}

int IOSerialPort::baudRate() const
{
    return m_port->baudRate();
}

int IOSerialPort::dataBits() const
{
    return m_port->dataBits();
}

int IOSerialPort::parity() const
{
    return m_port->parity();
}

int IOSerialPort::stopBits() const
{
    return m_port->stopBits();
}

} // namespace IO
