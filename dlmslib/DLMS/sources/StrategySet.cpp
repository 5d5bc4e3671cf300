#include "StrategySet.h"

#include "AXDRConverter.h"
#include "ByteStream.h"
#include "states/DlmsIState.h"

#include <QDebug>
#include <algorithm>

namespace DLMS {

Error StrategySet::request(const Obis& logicalName, quint8 index, quint16 classId,
                           const Variant& parameter, quint8)
{
    bool ok = true;
    m_encoded = AXDRConverter::encode(parameter, &ok);
    if (!ok)
        return InvalidData;
    m_pduSize = m_owner ? m_owner->settingsInForce().maxPduSize : 0;
    QByteArray apdu;
    if (m_encoded->size() + 12 < m_pduSize) {
        apdu = QByteArray::fromHex("C101C1");
        apdu.append(descriptor(classId, logicalName, index));
        writeU8(apdu, 0);
        apdu.append(*m_encoded);
    } else {
        // No room for data in a block: the transfer could never end.
        if (m_pduSize <= FirstBlockOverhead) {
            qWarning() << "PDU size" << m_pduSize << "is too small for block transfer";
            return InvalidSize;
        }
        m_blockNumber = 0;
        m_sent = 0;
        apdu = QByteArray::fromHex("C102C1");
        apdu.append(descriptor(classId, logicalName, index));
        writeU8(apdu, 0);
        apdu.append(nextBlock());
    }
    return send(apdu) ? NoError : HdlcSendFailed;
}

bool StrategySet::allSent() const
{
    return m_encoded && m_sent >= m_encoded->size();
}

QByteArray StrategySet::nextBlock()
{
    const int room = m_blockNumber == 0 ? m_pduSize - FirstBlockOverhead
                                        : m_pduSize - NextBlockOverhead;
    const int size = std::min(room, m_encoded->size() - m_sent);
    const QByteArray chunk = m_encoded->mid(m_sent, size);
    m_sent += size;
    QByteArray block;
    writeU8(block, allSent() ? 1 : 0);
    writeU32(block, ++m_blockNumber);
    block.append(writeLength(quint16(chunk.size())));
    block.append(chunk);
    return block;
}

Error StrategySet::parse(const QByteArray& apdu)
{
    const char* cursor = apdu.constData();
    const quint8 type = responseType(cursor, apdu, 0xC5);
    readU8(cursor, apdu); // invoke-id-and-priority
    switch (type) {
    case 1:
        m_result = Variant();
        m_resultCode = readU8(cursor, apdu);
        return NoError;
    case 2: {
        // An acknowledgement of the last block leaves nothing to send.
        if (readU32(cursor, apdu) != m_blockNumber || allSent())
            return InvalidBlock;
        QByteArray next = QByteArray::fromHex("C103C1");
        next.append(nextBlock());
        return send(next) ? WaitingForNextBlock : HdlcSendFailed;
    }
    case 3: {
        m_resultCode = readU8(cursor, apdu);
        return readU32(cursor, apdu) == m_blockNumber ? NoError : InvalidBlock;
    }
    default:
        return InvalidMethod;
    }
}

} // namespace DLMS
