#include "HdlcCore.h"

#include "HdlcFrame.h"
#include "States/HdlcStateNotOpen.h"

#include <QDebug>
#include <QMetaObject>

namespace HDLC {

Core::Core(QSharedPointer<IO::IIO> io, const Timeouts& timeouts, QObject* parent)
    : QObject(parent), m_timeouts(timeouts)
{
    qRegisterMetaType<QSharedPointer<QByteArray>>("QSharedPointer<QByteArray>");
    qRegisterMetaType<DLMS::Error>("DLMS::Error");
    // Connected like setIO does: a core that never hears its transport is of no use.
    setIO(io);
    m_state = QSharedPointer<StateNotOpen>::create(this);
    m_state->setState();
}

Core::~Core() = default;

void Core::setIO(QSharedPointer<IO::IIO> io)
{
    // A transport set before is let go, so no block arrives twice.
    if (m_ioConnection)
        disconnect(m_ioConnection);
    if (m_lossConnection)
        disconnect(m_lossConnection);
    m_ioConnection = {};
    m_lossConnection = {};
    if (m_io && m_io != io)
        m_io->setFrameTest(nullptr, 0);
    m_io = io;
    if (m_io) {
        m_ioConnection = connect(m_io.data(), &IO::IIO::readData, this, &Core::onReadData,
                                 Qt::QueuedConnection);
        m_lossConnection = connect(m_io.data(), &IO::IIO::connectionLost, this,
                                   &Core::onConnectionLost, Qt::QueuedConnection);
        m_io->setFrameTest(Frame::wholeFrameLength, 0);
    }
}

void Core::setTimeouts(const Timeouts& timeouts)
{
    m_timeouts = timeouts;
}

void Core::setMaxApduSize(int bytes)
{
    m_maxReplySize = qMax(bytes, 0) + LlcHeaderSize;
}

DLMS::Error Core::open(const Parameters& requested, quint16 serverLower, quint16 serverUpper,
                       quint16 client)
{
    // Frames could not carry such addresses.
    if (client > Frame::MaxClientAddress || serverLower > Frame::MaxServerAddress
        || serverUpper > Frame::MaxServerAddress)
        return DLMS::InvalidParameter;
    const quint16 previousClient = m_client;
    const quint16 previousLower = m_serverLower;
    const quint16 previousUpper = m_serverUpper;
    m_client = client;
    m_serverLower = serverLower;
    m_serverUpper = serverUpper;
    m_requestedParameters = requested;
    if (!m_state)
        return DLMS::StateNotSelected;
    QMetaObject::invokeMethod(this, [this, previousClient, previousLower, previousUpper] {
        const QSharedPointer<IState> state = m_state;
        const DLMS::Error error = state->open();
        if (error != DLMS::NoError) {
            // A link already up or on its way keeps talking to its own meter.
            m_client = previousClient;
            m_serverLower = previousLower;
            m_serverUpper = previousUpper;
            emit onOpenConnection(error);
        }
    }, Qt::QueuedConnection);
    return DLMS::NoError;
}

DLMS::Error Core::close()
{
    if (!m_state)
        return DLMS::StateNotSelected;
    QMetaObject::invokeMethod(this, [this] {
        const QSharedPointer<IState> state = m_state;
        const DLMS::Error error = state->close();
        if (error != DLMS::NoError)
            emit onCloseConnection(error);
    }, Qt::QueuedConnection);
    return DLMS::NoError;
}

DLMS::Error Core::cancel()
{
    if (!m_state)
        return DLMS::StateNotSelected;
    QMetaObject::invokeMethod(this, [this] {
        const QSharedPointer<IState> state = m_state;
        state->cancel();
    }, Qt::QueuedConnection);
    return DLMS::NoError;
}

DLMS::Error Core::reset()
{
    QMetaObject::invokeMethod(this, [this] {
        setState(QSharedPointer<StateNotOpen>::create(this), Close, DLMS::NoError);
    }, Qt::QueuedConnection);
    return DLMS::NoError;
}

DLMS::Error Core::send(QSharedPointer<QByteArray> apdu)
{
    if (!apdu)
        return DLMS::InvalidParameter;
    m_sendData = *apdu;
    const QSharedPointer<IState> state = m_state;
    return state->send(apdu);
}

void Core::setState(QSharedPointer<IState> state, Operation report, DLMS::Error result)
{
    if (m_state) {
        if (m_retired.isEmpty())
            QMetaObject::invokeMethod(this, &Core::releaseRetired, Qt::QueuedConnection);
        m_retired.append(m_state);
    }
    m_state = state;
    // Bytes of a link that ended must not join the frames of the next one.
    if (m_state->name() == QLatin1String("StateNotOpen")
        || m_state->name() == QLatin1String("StateOpening"))
        clearReceived();
    m_state->setState();
    // An entry action that already moved on has made its own report.
    if (m_state != state)
        return;
    m_lastError = result;
    switch (report) {
    case Open:
        if (result == DLMS::NoError) {
            m_connected = true;
            emit connected();
        }
        emit onOpenConnection(result);
        break;
    case Close:
        m_connected = false;
        emit disconnected();
        emit onCloseConnection(result);
        break;
    case Exchange:
        if (result == DLMS::NoError)
            emit readyRead(QSharedPointer<QByteArray>::create(m_receivedData));
        emit onDataExchange(result);
        break;
    case None:
        break;
    }
}

void Core::releaseRetired()
{
    m_retired.clear();
}

void Core::transmit(QSharedPointer<QByteArray> bytes)
{
    // A new request: its answer has waits of its own. Only the states send,
    // and each bounds how often it does, so no input renews the waits.
    m_frameWaits = 0;
    if (m_io)
        m_io->write(bytes);
}

void Core::notifyEvent(QSharedPointer<QByteArray> info)
{
    emit eventNotification(info);
}

void Core::onReadData(QSharedPointer<QByteArray> block)
{
    if (!block || block->isEmpty())
        return;
    m_received += *block;
    takeFrames();
    if (isFrameBegun())
        m_frameGrew = true;
}

void Core::takeFrames()
{
    // A block may hold several frames, or a piece of one; each frame goes to
    // the state that is current when its turn comes. A frame begun waits for
    // its rest without a clock of its own: the state's response time-out
    // bounds the wait (frameStillArriving), so a pause inside a frame either
    // ends before the state asks again or not at all. What is cut off here
    // leaves the count of waits alone: a line that brings a piece to set
    // aside and the start of another frame at every time-out would
    // otherwise keep the state from ever asking again.
    while (!m_received.isEmpty()) {
        const Frame::Cut cut = Frame::cut(m_received);
        if (cut.kind == Frame::Cut::Partial)
            return;
        const QByteArray piece = m_received.left(cut.length);
        m_received.remove(0, cut.next());
        if (cut.kind == Frame::Cut::Whole)
            dispatch(piece);
        else if (cut.kind == Frame::Cut::Junk)
            // Line noise, or the rest of a frame given up on: not a frame,
            // so nothing the state could answer (ISO/IEC 13239 ignores it).
            qWarning() << piece.size() << "bytes that begin no frame were dropped";
    }
}

bool Core::isFrameBegun() const
{
    // takeFrames leaves only the start of a frame here. A lone flag begins
    // nothing yet: it may open the next frame.
    return m_received.count(char(Frame::Flag)) != m_received.size();
}

void Core::clearReceived()
{
    m_received.clear();
    m_frameGrew = false;
    m_frameWaits = 0;
}

bool Core::frameStillArriving()
{
    if (!isFrameBegun())
        return false;
    if (m_frameGrew && m_frameWaits < MaxFrameWaits) {
        m_frameGrew = false;
        ++m_frameWaits;
        return true;
    }
    qWarning().noquote() << "the rest of a frame never came:" << Frame::outline(m_received);
    clearReceived();
    return false;
}

void Core::dispatch(const QByteArray& frame)
{
    const QSharedPointer<IState> state = m_state;
    state->receivingData(QSharedPointer<QByteArray>::create(frame));
}

void Core::onConnectionLost()
{
    clearReceived();
    const QSharedPointer<IState> state = m_state;
    const QString name = state->name();
    if (name == QLatin1String("StateNotOpen"))
        return;
    qWarning() << "the line to the meter is lost";
    // Nothing can reach the meter any more: the link ends now, not after its
    // time-outs.
    if (name == QLatin1String("StateOpening")) {
        setState(QSharedPointer<StateNotOpen>::create(this), Open, DLMS::HdlcNotOpen);
        return;
    }
    // As after any failed exchange: its report, then the link's.
    if (name == QLatin1String("StateExchange")) {
        m_lastError = DLMS::HdlcNotOpen;
        emit onDataExchange(DLMS::HdlcNotOpen);
    }
    setState(QSharedPointer<StateNotOpen>::create(this), Close, DLMS::HdlcNotOpen);
}

bool Core::isAddressedToUs(const Frame& frame) const
{
    if (frame.serverLowerAddress() != m_serverLower
        || frame.serverUpperAddress() != m_serverUpper) {
        qWarning() << "incorrect server address";
        return false;
    }
    if (frame.clientAddress() != quint8((m_client << 1) | 1)) {
        qWarning() << "incorrect client address";
        return false;
    }
    return true;
}

} // namespace HDLC
