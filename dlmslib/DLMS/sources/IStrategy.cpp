#include "IStrategy.h"

#include "ByteStream.h"
#include "states/DlmsIState.h"

namespace DLMS {

IStrategy::IStrategy(IState* owner) : QObject(nullptr), m_owner(owner)
{
    qRegisterMetaType<DLMS::Error>("DLMS::Error");
}

IStrategy::~IStrategy() = default;

bool IStrategy::send(const QByteArray& apdu)
{
    return m_owner && m_owner->transfer(QSharedPointer<QByteArray>::create(apdu));
}

QByteArray IStrategy::descriptor(quint16 classId, const Obis& logicalName, quint8 index)
{
    QByteArray out;
    writeU16(out, classId);
    // toByteArray refers to the name's own bytes; copy them before it goes.
    writeBytes(out, QByteArray(logicalName.toByteArray().constData(), 6));
    writeU8(out, index);
    return out;
}

void IStrategy::finish(Error error)
{
    m_error = error;
    // Last step: the receiver may delete this strategy.
    if (error != WaitingForNextBlock)
        emit complete(error);
}

} // namespace DLMS
