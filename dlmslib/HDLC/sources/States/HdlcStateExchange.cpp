#include "HdlcStateExchange.h"

#include "HdlcCore.h"
#include "HdlcStateClosing.h"
#include "HdlcStateOpen.h"

#include <QDebug>
#include <QTimer>

namespace HDLC {

StateExchange::StateExchange(Core* core)
    : QObject(core),
      IState(core, QStringLiteral("StateExchange")),
      m_readNotReadyTimer(new QTimer(this)),
      m_responseTimer(new QTimer(this))
{
    connect(m_responseTimer, &QTimer::timeout, this, &StateExchange::handleTimeout);
    connect(m_readNotReadyTimer, &QTimer::timeout, this, &StateExchange::readNotReadyElapsed);
}

void StateExchange::setState()
{
    const Frame apdu(Frame::I, quint8(m_core->clientAddress()), m_core->serverUpperAddress(),
                     m_core->serverLowerAddress(), m_core->sendData());
    m_segments = Frame::split(apdu, m_core->parameters());
    m_responseTimer->setInterval(m_core->timeouts().responseTimeout);
    m_readNotReadyTimer->setInterval(m_core->timeouts().readNotReadyTimeout);
    transiveFrame(0);
}

void StateExchange::transiveFrame(int index)
{
    m_nextSegment = index;
    if (index >= m_segments.size()) {
        qCritical() << "nothing to transmit";
        fail(DLMS::IncorrectReceiveCounter);
        return;
    }
    Frame& segment = m_segments[index];
    segment.ns = m_core->vs();
    segment.nr = m_core->vr();
    transmit(segment.serialize(false));
    m_nextSegment = index + 1;
    ++m_core->vs();
    m_allSent = m_nextSegment == m_segments.size();
    m_responseTimer->start();
}

void StateExchange::receivingData(QSharedPointer<QByteArray> data)
{
    Frame frame;
    const DLMS::Error error = Frame::parse(frame, *data, true);
    // An unasked notification (F clear) leaves the meter the turn: the answer
    // is still due, under the same timer and retries, so a meter that only
    // sends these still times out.
    if (error == DLMS::NoError && frame.type() == Frame::UI && !frame.pollFinal()) {
        if (m_core->isAddressedToUs(frame)) {
            qInfo().noquote() << "Event notification" << Frame::outline(*data);
            m_core->notifyEvent(QSharedPointer<QByteArray>::create(frame.info()));
        }
        return;
    }
    if (error != DLMS::NoError) {
        m_timeoutRetries = 0;
        m_responseTimer->stop();
        qWarning() << "invalid frame, error:" << int(error);
        ReadyReadCurrentFrame();
        return;
    }
    // Frames for someone else say nothing about our meter: its time-out
    // count goes on.
    if (!m_core->isAddressedToUs(frame))
        return;
    m_timeoutRetries = 0;
    m_responseTimer->stop();

    switch (frame.type()) {
    case Frame::I:
        handleFrameI(frame);
        return;
    case Frame::RR:
    case Frame::REJ:
        handleFrameRR(frame);
        return;
    case Frame::RNR:
        handleFrameRNR(frame);
        return;
    case Frame::UI:
        // In place of the answer, which stays due: poll for it (counted, so
        // a meter that answers only with these ends the exchange).
        qInfo().noquote() << "Event notification" << Frame::outline(*data);
        m_core->notifyEvent(QSharedPointer<QByteArray>::create(frame.info()));
        ReadyReadCurrentFrame();
        return;
    case Frame::SREJ:
        qCritical() << "SREJ frame is not supported";
        fail(DLMS::UnknownFrameType);
        return;
    case Frame::UA:
        m_core->setReceivedData(frame.info());
        complete();
        return;
    default:
        qCritical() << "invalid frame";
        fail(DLMS::UnknownFrameType);
        return;
    }
}

DLMS::Error StateExchange::cancel()
{
    m_responseTimer->stop();
    m_readNotReadyTimer->stop();
    m_core->setState(QSharedPointer<StateOpen>::create(m_core), Core::Exchange,
                     DLMS::HdlcSendFailed);
    return DLMS::NoError;
}

void StateExchange::handleFrameRR(const Frame& frame)
{
    Counter& vs = m_core->vs();
    if (frame.nr == vs - 1) {
        // The meter did not take the last segment. Sending it again is no
        // progress: a meter that never takes it uses up the retries.
        if (!countRetry())
            return;
        --vs;
        transiveFrame(m_nextSegment - 1);
    } else if (frame.nr == vs) {
        m_pollRetries = 0;
        transiveFrame(m_nextSegment);
    } else {
        qCritical() << "incorrect N(r) counter in RR frame" << frame.nr.value() << vs.value();
        fail(DLMS::IncorrectReceiveCounter);
    }
}

void StateExchange::handleFrameRNR(const Frame& frame)
{
    // Not progress: the poll after the wait counts as a retry, so a meter
    // that is never ready ends the exchange.
    if (m_readNotReadyTimer->isActive())
        return;
    if (frame.nr != m_core->vs()) {
        qWarning() << "incorrect N(r) counter in RNR frame";
        fail(DLMS::IncorrectReceiveCounter);
        return;
    }
    m_readNotReadyTimer->start();
}

void StateExchange::readNotReadyElapsed()
{
    m_readNotReadyTimer->stop();
    if (isCurrent())
        ReadyReadCurrentFrame();
}

void StateExchange::handleFrameI(const Frame& frame)
{
    if (!m_allSent) {
        qCritical() << "received an information frame during data transfer";
        fail(DLMS::IncorrectPacketType);
        return;
    }
    if (!frame.pollFinal()) {
        qCritical() << "receive final bit not true";
        fail(DLMS::InvalidPollFinalBit);
        return;
    }
    if (frame.ns != m_core->vr()) {
        qWarning() << "receive incorrect frame counter";
        ReadyReadCurrentFrame();
        return;
    }
    if (m_reply.size() + frame.info().size() > m_core->maxReplySize()) {
        qWarning() << "the answer grows past" << m_core->maxReplySize()
                   << "bytes, more than the meter may send";
        fail(DLMS::IncorrectPacketSize);
        return;
    }
    m_reply.append(frame.info());
    ++m_core->vr();
    if (!frame.isLastSegment()) {
        // Asking for the next segment is progress, not a retry, when the
        // segment brought data: a run of empty ones ends the exchange.
        m_emptySegments = frame.info().isEmpty() ? m_emptySegments + 1 : 0;
        if (m_emptySegments > MaxEmptySegments) {
            qWarning() << m_emptySegments << "answer segments in a row brought no data";
            fail(DLMS::RetryNumberExceeded);
            return;
        }
        m_pollRetries = 0;
        poll(m_core->vr(), false);
        return;
    }
    m_core->setReceivedData(m_reply);
    complete();
}

void StateExchange::ReadyReadCurrentFrame()
{
    poll(m_core->vr(), true);
}

void StateExchange::ReadyReadPreviousFrame()
{
    poll(m_core->vr() - 1, true);
}

bool StateExchange::countRetry()
{
    if (m_core->timeouts().repeatCount <= m_pollRetries) {
        qWarning() << "exceeded the maximum number of retries";
        fail(DLMS::RetryNumberExceeded);
        return false;
    }
    ++m_pollRetries;
    return true;
}

void StateExchange::poll(Counter nr, bool retry)
{
    if (retry && !countRetry())
        return;
    Frame rr(Frame::RR, quint8(m_core->clientAddress()), m_core->serverUpperAddress(),
             m_core->serverLowerAddress());
    rr.nr = nr;
    transmit(rr.serialize(false));
    m_responseTimer->start();
}

void StateExchange::handleTimeout()
{
    if (!isCurrent()) {
        m_responseTimer->stop();
        return;
    }
    // An answer still arriving is waited for: asking again would only make
    // the meter start it anew, as slowly.
    if (m_core->frameStillArriving())
        return;
    if (m_core->timeouts().repeatCount < m_timeoutRetries) {
        qWarning() << "device does not respond";
        fail(DLMS::ResponseTimeout);
        return;
    }
    transmit(m_lastSent);
    ++m_timeoutRetries;
}

void StateExchange::transmit(QSharedPointer<QByteArray> bytes)
{
    m_lastSent = bytes;
    m_core->transmit(bytes);
}

void StateExchange::fail(DLMS::Error error)
{
    m_responseTimer->stop();
    m_readNotReadyTimer->stop();
    m_core->setState(QSharedPointer<StateClosing>::create(m_core), Core::Exchange, error);
}

void StateExchange::complete()
{
    m_responseTimer->stop();
    m_readNotReadyTimer->stop();
    m_core->setState(QSharedPointer<StateOpen>::create(m_core), Core::Exchange, DLMS::NoError);
}

} // namespace HDLC
