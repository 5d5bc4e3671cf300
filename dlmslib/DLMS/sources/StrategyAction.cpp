#include "StrategyAction.h"

#include "ByteStream.h"

namespace DLMS {

Error StrategyAction::request(const Obis& logicalName, quint8 index, quint16 classId,
                              const Variant& parameter, quint8)
{
    QByteArray apdu = QByteArray::fromHex("C301C1");
    apdu.append(descriptor(classId, logicalName, index));
    writeU8(apdu, parameter.isNull() ? 0 : 1);
    if (!parameter.isNull() && !appendEncoded(apdu, parameter))
        return InvalidData;
    return send(apdu) ? NoError : HdlcSendFailed;
}

Error StrategyAction::parse(const QByteArray& apdu)
{
    const char* cursor = apdu.constData();
    const quint8 type = responseType(cursor, apdu, 0xC7);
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
    return decodeResult(cursor, apdu);
}

} // namespace DLMS
