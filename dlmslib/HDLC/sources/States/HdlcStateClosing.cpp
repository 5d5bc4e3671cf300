/*
 * Closes the link by sending DISC and waiting for the answer. Each outcome stops the timer and
 * goes through finish, which installs StateNotOpen and reports the result of Core::Close; a UA or
 * a DM counts as success. An unreadable frame ends the wait with its parse error, while a valid
 * one for another address leaves the timer running.
 */
#include "HdlcStateClosing.h"

#include "HdlcCore.h"
#include "HdlcFrame.h"
#include "HdlcStateNotOpen.h"

#include <QDebug>
#include <QTimer>

namespace HDLC {

StateClosing::StateClosing(Core* core)
    : QObject(core), IState(core, QStringLiteral("StateClosing")), m_timer(new QTimer(this))
{
}

void StateClosing::setState()
{
    connect(m_timer, &QTimer::timeout, this, &StateClosing::timeout);
    const Frame disc(Frame::DISC, quint8(m_core->clientAddress()), m_core->serverUpperAddress(),
                     m_core->serverLowerAddress());
    m_timer->start(m_core->timeouts().responseTimeout);
    m_core->transmit(disc.serialize(false));
}

void StateClosing::timeout()
{
    if (!isCurrent()) {
        m_timer->stop();
        return;
    }
    // The timer is not single-shot, so returning here without stopping it grants the arriving
    // frame another full response timeout before the next check.
    if (m_core->frameStillArriving())
        return;
    m_timer->stop();
    qWarning() << "time is up";
    finish(DLMS::ResponseTimeout);
}

void StateClosing::receivingData(QSharedPointer<QByteArray> data)
{
    Frame frame;
    const DLMS::Error error = Frame::parse(frame, *data, true);
    if (error != DLMS::NoError) {
        m_timer->stop();
        qWarning() << "incorrect packet received";
        finish(error);
        return;
    }
    if (!m_core->isAddressedToUs(frame))
        return;
    m_timer->stop();
    switch (frame.type()) {
    case Frame::UA:
        finish(DLMS::NoError);
        return;
    case Frame::DM:
        qWarning() << "the connection has already been disconnected";
        finish(DLMS::NoError);
        return;
    default:
        qWarning() << "incorrect packet type received";
        finish(DLMS::IncorrectPacketType);
        return;
    }
}

void StateClosing::finish(DLMS::Error error)
{
    m_core->setState(QSharedPointer<StateNotOpen>::create(m_core), Core::Close, error);
}

} // namespace HDLC
