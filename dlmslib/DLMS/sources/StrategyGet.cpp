/*
 * Reads one attribute: request() sends the GET and parse() handles each reply. A value that comes
 * whole is decoded at once. One split in blocks is gathered in m_blocks over several parse()
 * calls, each asking for the next block and returning WaitingForNextBlock until the last one
 * arrives. The size ceiling is an atomic shared by all GETs, while the block state belongs to one
 * object.
 */
#include "StrategyGet.h"

#include "ByteStream.h"

#include <QDebug>

namespace DLMS {

std::atomic<int> StrategyGet::s_maxJoinedSize{StrategyGet::DefaultMaxJoinedSize};

void StrategyGet::setMaxJoinedSize(int bytes)
{
    // Negative values restore the default too, so the ceiling is always positive.
    s_maxJoinedSize = bytes > 0 ? bytes : DefaultMaxJoinedSize;
}

Error StrategyGet::request(const Obis& logicalName, quint8 index, quint16 classId,
                           const Variant& parameter, quint8 selector)
{
    QByteArray apdu = startRequest(0xC0, 1);
    apdu.append(descriptor(classId, logicalName, index));
    // Without a selector the parameter is not sent, whatever it holds.
    if (selector == 0) {
        writeU8(apdu, 0);
    } else {
        writeU8(apdu, 1);
        writeU8(apdu, selector);
        if (!parameter.isNull() && !appendEncoded(apdu, parameter))
            return InvalidData;
    }
    return send(apdu) ? NoError : HdlcSendFailed;
}

Error StrategyGet::parse(const QByteArray& apdu)
{
    const char* cursor = apdu.constData();
    const quint8 type = responseType(cursor, apdu, 0xC4);
    readU8(cursor, apdu); // invoke-id-and-priority
    switch (type) {
    case 1: {
        const quint8 choice = readU8(cursor, apdu);
        if (choice == 0) {
            // Data announced with no byte after it gives a null value instead of going to the
            // decoder.
            if (cursor == apdu.constData() + apdu.size()) {
                m_result = Variant();
                return NoError;
            }
            return decodeResult(cursor, apdu);
        }
        // Choice 1 is followed by the meter's result; any other nonzero choice is itself kept as
        // the result code.
        m_resultCode = choice == 1 ? readU8(cursor, apdu) : choice;
        return NoError;
    }
    case 2:
        return parseBlock(cursor, apdu);
    case 3:
        return UnsupportedMethod;
    default:
        return InvalidMethod;
    }
}

Error StrategyGet::parseBlock(const char*& cursor, const QByteArray& apdu)
{
    const bool last = readU8(cursor, apdu) != 0;
    const quint32 number = readU32(cursor, apdu);
    const quint8 choice = readU8(cursor, apdu);
    // Tested before the block number, so a refusal is accepted whatever number it carries.
    if (choice == 1) {
        // The meter's refusal is its answer, as in a normal response: no
        // failure of the exchange. What came before it is dropped.
        m_resultCode = readU8(cursor, apdu);
        m_blocks.clear();
        return NoError;
    }
    if (choice != 0) {
        m_resultCode = choice;
        return InvalidBlock;
    }
    // A skipped or repeated block would silently corrupt the joined value.
    if (number != m_blockNumber + 1)
        return InvalidBlock;
    const quint16 length = readLength(cursor, apdu);
    const QByteArray data = readBytes(cursor, length, apdu);
    // A meter that never sends its last block must not fill the memory.
    if (m_blocks.size() + qint64(data.size()) > s_maxJoinedSize.load()) {
        qWarning() << "GET with blocks stopped: the data exceed" << s_maxJoinedSize << "bytes at block"
                   << number;
        return NotEnoughMemory;
    }
    // Any data, or the last block, sets the run back to 0. The 16th empty block in a row is still
    // acknowledged; the 17th ends the GET.
    m_emptyBlocks = data.isEmpty() && !last ? m_emptyBlocks + 1 : 0;
    if (m_emptyBlocks > MaxEmptyBlocks) {
        qWarning() << "GET with blocks stopped:" << m_emptyBlocks << "blocks in a row brought no data";
        return InvalidBlock;
    }
    m_blocks.append(data);
    m_blockNumber = number;
    if (!last) {
        // Sending back the number of the block just stored acknowledges it and asks for the
        // following one.
        QByteArray next = continueRequest(0xC0, 2);
        writeU32(next, number);
        return send(next) ? WaitingForNextBlock : HdlcSendFailed;
    }
    // Decoding waits for the last block because a block may end in the middle of a value.
    const char* blockCursor = m_blocks.constData();
    return decodeResult(blockCursor, m_blocks);
}

} // namespace DLMS
