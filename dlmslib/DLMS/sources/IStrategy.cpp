#include "IStrategy.h"

#include "AXDRConverter.h"
#include "ByteStream.h"
#include "states/DlmsIState.h"

namespace DLMS {

IStrategy::IStrategy(IState* owner) : QObject(nullptr), m_owner(owner)
{
    qRegisterMetaType<DLMS::Error>("DLMS::Error");
}

IStrategy::~IStrategy() = default;

void IStrategy::receivingData(QSharedPointer<QByteArray> apdu)
{
    Error error = MemoryOutOfRange;
    try {
        error = apdu ? parse(*apdu) : MemoryOutOfRange;
    } catch (Error thrown) {
        error = thrown;
    }
    finish(error);
}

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

quint8 IStrategy::responseType(const char*& cursor, const QByteArray& apdu, quint8 tag)
{
    return readU8(cursor, apdu) == tag ? readU8(cursor, apdu) : 0;
}

bool IStrategy::appendEncoded(QByteArray& apdu, const Variant& value)
{
    bool ok = true;
    const QSharedPointer<QByteArray> encoded = AXDRConverter::encode(value, &ok);
    if (ok)
        apdu.append(*encoded);
    return ok;
}

Error IStrategy::decodeResult(const char*& cursor, const QByteArray& data)
{
    bool ok = true;
    m_result = *AXDRConverter::decode(cursor, data, &ok);
    return ok ? NoError : InvalidData;
}

void IStrategy::finish(Error error)
{
    m_error = error;
    // Last step: the receiver may delete this strategy.
    if (error != WaitingForNextBlock)
        emit complete(error);
}

} // namespace DLMS
