/*
 * Runs an ACTION as one request and one reply. request() encodes the call and sends it; parse()
 * reads the reply, in which the method's result and the returned data have separate statuses.
 */
#include "StrategyAction.h"

#include "ByteStream.h"

namespace DLMS {

Error StrategyAction::request(const Obis& logicalName, quint8 index, quint16 classId,
                              const Variant& parameter, quint8)
{
    QByteArray apdu = startRequest(0xC3, 1);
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
    // Types 2 to 6 are reported as unsupported, not as malformed.
    if (type == 0 || type >= 7)
        return InvalidMethod;
    if (type != 1)
        return UnsupportedMethod;
    readU8(cursor, apdu); // invoke-id-and-priority
    m_resultCode = readU8(cursor, apdu);
    // A refusal by the meter still completes the exchange: NoError is returned and m_resultCode
    // carries the reason.
    if (m_resultCode != 0)
        return NoError;
    if (readU8(cursor, apdu) != 1)
        return NoError;
    // Get-data-result: the data, or the meter's data-access-result for them.
    switch (readU8(cursor, apdu)) {
    case 0:
        return decodeResult(cursor, apdu);
    case 1: {
        const quint8 result = readU8(cursor, apdu);
        if (result == 0)
            return NoError;
        // Replaces the method's own 0, so that failed data does not look like success.
        m_resultCode = result;
        return Error(result);
    }
    default:
        return InvalidMethod;
    }
}

} // namespace DLMS
