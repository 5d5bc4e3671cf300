/*
 * Serves an established link while no exchange is running: close() and send() hand over to the
 * next state, and an incoming block is accepted only as an event notification.
 */
#include "HdlcStateOpen.h"

#include "HdlcCore.h"
#include "HdlcFrame.h"
#include "HdlcStateClosing.h"
#include "HdlcStateExchange.h"

#include <QDebug>

namespace HDLC {

void StateOpen::receivingData(QSharedPointer<QByteArray> data)
{
    // A meter may report an event unasked while the link is idle.
    Frame frame;
    if (Frame::parse(frame, *data, true) == DLMS::NoError && frame.type() == Frame::UI
        && m_core->isAddressedToUs(frame)) {
        qInfo().noquote() << "Event notification" << Frame::outline(*data);
        m_core->notifyEvent(QSharedPointer<QByteArray>::create(frame.info()));
        return;
    }
    qWarning().noquote() << "unexpected data was received:" << Frame::outline(*data);
}

DLMS::Error StateOpen::close()
{
    m_core->setState(QSharedPointer<StateClosing>::create(m_core), Core::None, DLMS::NoError);
    return DLMS::NoError;
}

DLMS::Error StateOpen::send(QSharedPointer<QByteArray> apdu)
{
    // The APDU goes into the core first, because StateExchange is created with nothing but the
    // core.
    m_core->setSendData(*apdu);
    m_core->setState(QSharedPointer<StateExchange>::create(m_core), Core::None, DLMS::NoError);
    return DLMS::NoError;
}

} // namespace HDLC
