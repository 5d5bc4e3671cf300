#include "StrategyAction.h"

#include "AXDRConverter.h"
#include "ByteStream.h"

namespace DLMS {

Error StrategyAction::request(const Obis& logicalName, quint8 index, quint16 classId,
                              const Variant& parameter, quint8)
{
    QByteArray apdu = QByteArray::fromHex("C301C1");
    apdu.append(descriptor(classId, logicalName, index));
    if (parameter.isNull()) {
        writeU8(apdu, 0);
    } else {
        bool ok = true;
        const QSharedPointer<QByteArray> encoded = AXDRConverter::encode(parameter, &ok);
        if (!ok)
            return InvalidData;
        writeU8(apdu, 1);
        apdu.append(*encoded);
    }
    return send(apdu) ? NoError : HdlcSendFailed;
}

void StrategyAction::receivingData(QSharedPointer<QByteArray> apdu)
{
    Error error = MemoryOutOfRange;
    try {
        error = apdu ? parse(*apdu) : MemoryOutOfRange;
    } catch (Error thrown) {
        error = thrown;
    }
    finish(error);
}

Error StrategyAction::parse(const QByteArray& apdu)
{
    const char* cursor = apdu.constData();
    if (readU8(cursor, apdu) != 0xC7)
        return InvalidMethod;
    const quint8 type = readU8(cursor, apdu);
    if (type == 0 || type >= 7)
        return InvalidMethod;
    if (type != 1)
        return UnsupportedMethod;
    readU8(cursor, apdu); // invoke-id-and-priority
    m_resultCode = readU8(cursor, apdu);
    if (m_resultCode != 0)
        return NoError;
    if (readU8(cursor, apdu) != 1)
        return NoError;
    readU8(cursor, apdu); // data or data-access-result: the value follows either way
    bool ok = true;
    m_result = *AXDRConverter::decode(cursor, apdu, &ok);
    return ok ? NoError : InvalidData;
}

} // namespace DLMS
