#include "HdlcStateOpen.h"

#include "HdlcCore.h"
#include "HdlcStateClosing.h"
#include "HdlcStateExchange.h"

#include <QDebug>

namespace HDLC {

void StateOpen::receivingData(QSharedPointer<QByteArray> data)
{
    qWarning() << "unexpected data was received:" << data->toHex().toUpper();
}

DLMS::Error StateOpen::close()
{
    m_core->setState(QSharedPointer<StateClosing>::create(m_core), Core::None, DLMS::NoError);
    return DLMS::NoError;
}

DLMS::Error StateOpen::send(QSharedPointer<QByteArray> apdu)
{
    m_core->setSendData(*apdu);
    m_core->setState(QSharedPointer<StateExchange>::create(m_core), Core::None, DLMS::NoError);
    return DLMS::NoError;
}

} // namespace HDLC
