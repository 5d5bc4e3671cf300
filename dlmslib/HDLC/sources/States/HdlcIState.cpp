/*
 * Gives a link state its default behaviour: entering it does nothing, received bytes are logged in
 * outline and dropped, and each operation returns MethodNotSupportedByState. A concrete state
 * overrides just what it supports.
 */
#include "HdlcIState.h"

#include "HdlcCore.h"
#include "HdlcFrame.h"

#include <QDebug>

namespace HDLC {

void IState::setState() {}

void IState::receivingData(QSharedPointer<QByteArray> data)
{
    qInfo().noquote() << "skip frame:" << Frame::outline(*data);
}

DLMS::Error IState::open()
{
    qWarning() << "this state not support open";
    return DLMS::MethodNotSupportedByState;
}

DLMS::Error IState::close()
{
    qWarning() << "this state not support close";
    return DLMS::MethodNotSupportedByState;
}

DLMS::Error IState::cancel()
{
    qWarning() << "this state not support cancel";
    return DLMS::MethodNotSupportedByState;
}

DLMS::Error IState::send(QSharedPointer<QByteArray>)
{
    qWarning() << "this state not support send";
    return DLMS::MethodNotSupportedByState;
}

bool IState::isCurrent() const
{
    // Compares object addresses, so a newer state of the same class does not count.
    return m_core->state().data() == this;
}

} // namespace HDLC
