/*
 * Writes one attribute. request() encodes the value once and sends it whole if it fits the PDU
 * size, otherwise it sends the first block; parse() then sends one more block per acknowledgement
 * until the value has gone. m_encoded, m_sent and m_blockNumber hold the progress between calls,
 * and nextBlock() advances the last two.
 */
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
    // With no owner the size is 0, so the value takes the block branch and ends there with
    // InvalidSize.
    m_pduSize = m_owner ? m_owner->settingsInForce().maxPduSize : 0;
    QByteArray apdu;
    // The comparison is strict: at a PDU size of 128, 115 encoded bytes go whole and 116 go in
    // blocks.
    if (m_encoded->size() + 12 < m_pduSize) {
        apdu = startRequest(0xC1, 1);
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
        apdu = startRequest(0xC1, 2);
        apdu.append(descriptor(classId, logicalName, index));
        writeU8(apdu, 0);
        apdu.append(nextBlock());
    }
    return send(apdu) ? NoError : HdlcSendFailed;
}

int StrategySet::blockCount() const
{
    const int size = m_encoded ? m_encoded->size() : 0;
    const int first = m_pduSize - FirstBlockOverhead;
    const int next = m_pduSize - NextBlockOverhead;
    // Also keeps the division below from a divisor of zero or less.
    if (size <= first || next <= 0)
        return 1;
    // Rounds up. With room for 100 bytes in the first block and 110 in the next ones, 250 bytes
    // give 1 + (150 + 109) / 110 = 3 blocks.
    return 1 + (size - first + next - 1) / next;
}

bool StrategySet::allSent() const
{
    // m_sent counts bytes put into blocks, not bytes acknowledged, so this turns true as soon as
    // the last block is built.
    return m_encoded && m_sent >= m_encoded->size();
}

QByteArray StrategySet::nextBlock()
{
    // m_blockNumber is still the previous block's number here; 0 means the first block is being
    // built.
    const int room = m_blockNumber == 0 ? m_pduSize - FirstBlockOverhead
                                        : m_pduSize - NextBlockOverhead;
    const int size = std::min(room, m_encoded->size() - m_sent);
    const QByteArray chunk = m_encoded->mid(m_sent, size);
    m_sent += size;
    QByteArray block;
    // m_sent must be advanced before this, since the last-block flag comes from allSent().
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
    // Blocks went out and some are still to go: the meter cannot have taken
    // the value yet, whatever it answers.
    const bool blocksRemain = m_blockNumber > 0 && !allSent();
    switch (type) {
    case 1:
        m_result = Variant();
        m_resultCode = readU8(cursor, apdu);
        if (blocksRemain) {
            qWarning() << "SET ended by the meter after block" << m_blockNumber << "of"
                       << blockCount() << "with result" << int(m_resultCode);
            return InvalidBlock;
        }
        return NoError;
    // A repeated acknowledgement fails here: once block 2 is out, a second one for block 1 no
    // longer matches.
    case 2: {
        // An acknowledgement of the last block leaves nothing to send.
        if (readU32(cursor, apdu) != m_blockNumber || allSent())
            return InvalidBlock;
        QByteArray next = continueRequest(0xC1, 3);
        next.append(nextBlock());
        return send(next) ? WaitingForNextBlock : HdlcSendFailed;
    }
    case 3: {
        // The result comes before the block number in this reply, so the two reads cannot be
        // swapped.
        m_resultCode = readU8(cursor, apdu);
        if (readU32(cursor, apdu) != m_blockNumber)
            return InvalidBlock;
        if (blocksRemain) {
            qWarning() << "SET ended by the meter after block" << m_blockNumber << "of"
                       << blockCount() << "with result" << int(m_resultCode);
            return InvalidBlock;
        }
        return NoError;
    }
    default:
        return InvalidMethod;
    }
}

} // namespace DLMS
