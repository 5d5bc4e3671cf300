/*
 * Turns integers, byte runs, bit strings and lengths into bytes and back, and computes two
 * checksums. Wider integers are built from narrower ones, so reads end up in readU8 or readBytes,
 * which hold the bounds checks and report failure through throwOutOfRange. The cursor belongs to
 * the caller and must point into the same array passed as data; that array must not change its
 * buffer while the cursor is in use. A multi-byte integer read that fails halfway leaves the
 * cursor past the bytes already consumed.
 */
#include "ByteStream.h"

#include "DlmsError.h"

#include <algorithm>

namespace DLMS {

namespace {

const char* endOf(const QByteArray& data)
{
    return data.constData() + data.size();
}

} // namespace

void throwOutOfRange()
{
    throw MemoryOutOfRange;
}

QByteArray& writeU8(QByteArray& out, quint8 value)
{
    out.append(char(value));
    return out;
}

QByteArray& writeU16(QByteArray& out, quint16 value)
{
    out.append(char(value >> 8));
    out.append(char(value & 0xFF));
    return out;
}

QByteArray& writeU32(QByteArray& out, quint32 value)
{
    writeU16(out, quint16(value >> 16));
    return writeU16(out, quint16(value & 0xFFFF));
}

QByteArray& writeU64(QByteArray& out, quint64 value)
{
    writeU32(out, quint32(value >> 32));
    return writeU32(out, quint32(value & 0xFFFFFFFFu));
}

QByteArray& writeBytes(QByteArray& out, const QByteArray& bytes)
{
    out.append(bytes);
    return out;
}

QByteArray& writeBitString(QByteArray& out, const QBitArray& bits)
{
    const int count = bits.size();
    // Rounded up to whole bytes, with unused low bits left zero: 10 bits take 2 bytes, and bit 9
    // sets 0x40 in the second.
    QByteArray packed((count + 7) / 8, '\0');
    for (int i = 0; i < count; ++i) {
        if (bits.testBit(i))
            packed[i / 8] = char(quint8(packed[i / 8]) | (0x80 >> (i % 8)));
    }
    out.append(packed);
    return out;
}

quint8 readU8(const char*& cursor, const QByteArray& data)
{
    if (cursor >= endOf(data))
        throwOutOfRange();
    return quint8(*cursor++);
}

quint16 readU16(const char*& cursor, const QByteArray& data)
{
    // The first half is read in its own statement because C++ does not fix the order in which the
    // operands of | are evaluated; two reads in one expression could swap the halves.
    const quint16 high = readU8(cursor, data);
    return quint16((high << 8) | readU8(cursor, data));
}

quint32 readU32(const char*& cursor, const QByteArray& data)
{
    const quint32 high = readU16(cursor, data);
    return (high << 16) | readU16(cursor, data);
}

quint64 readU64(const char*& cursor, const QByteArray& data)
{
    const quint64 high = readU32(cursor, data);
    return (high << 32) | readU32(cursor, data);
}

quint16 readU16LE(const char*& cursor, const QByteArray& data)
{
    const quint16 low = readU8(cursor, data);
    return quint16(low | (readU8(cursor, data) << 8));
}

quint32 readU32LE(const char*& cursor, const QByteArray& data)
{
    const quint32 low = readU16LE(cursor, data);
    // Widened before the shift, since a quint16 would be promoted to a signed int and a high half
    // of 0x8000 or more would reach its sign bit. Bytes 78 56 34 12 give 0x5678 and 0x1234, hence
    // 0x12345678.
    return low | (quint32(readU16LE(cursor, data)) << 16);
}

quint64 readU64LE(const char*& cursor, const QByteArray& data)
{
    const quint64 low = readU32LE(cursor, data);
    return low | (quint64(readU32LE(cursor, data)) << 32);
}

QByteArray readBytes(const char*& cursor, int count, const QByteArray& data)
{
    if (count == 0)
        return QByteArray();
    // Compared as a remaining size so that a huge count cannot wrap the pointer,
    // and a negative one never reads before the cursor.
    const char* begin = data.constData();
    const char* end = endOf(data);
    if (count < 0 || cursor < begin || cursor > end || count > end - cursor)
        throwOutOfRange();
    // The bytes are copied, so the result stays usable after data is gone.
    QByteArray bytes = data.mid(int(cursor - begin), count);
    cursor += count;
    return bytes;
}

QByteArray readBytesReversed(const char*& cursor, int count, const QByteArray& data)
{
    QByteArray bytes = readBytes(cursor, count, data);
    std::reverse(bytes.begin(), bytes.end());
    return bytes;
}

QByteArray writeLength(quint16 length)
{
    QByteArray out;
    // Picks the shortest form: 100 becomes 64, 200 becomes 81 C8, and 300 becomes 82 01 2C.
    if (length < 0x80) {
        writeU8(out, quint8(length));
    } else if (length <= 0xFF) {
        writeU8(out, 0x81);
        writeU8(out, quint8(length));
    } else {
        writeU8(out, 0x82);
        writeU16(out, length);
    }
    return out;
}

quint16 readLength(const char*& cursor, const QByteArray& data)
{
    const quint8 first = readU8(cursor, data);
    if (first == 0x81)
        return readU8(cursor, data);
    if (first == 0x82)
        return readU16(cursor, data);
    return first;
}

quint16 crc16(const QByteArray& data)
{
    quint16 crc = 0xFFFF;
    for (char byte : data) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    // Swapped so that writeU16 puts the low-order byte first, as the wire expects.
    return quint16((crc << 8) | (crc >> 8));
}

quint32 crc32(const char* data, int length)
{
    // The table is rebuilt on the stack for each call, which leaves no shared state between
    // threads but makes many short calls relatively costly.
    quint32 table[256];
    for (quint32 i = 0; i < 256; ++i) {
        quint32 value = i;
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? (value >> 1) ^ 0xEDB88320u : value >> 1;
        table[i] = value;
    }
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 0; i < length; ++i)
        crc = table[(crc ^ quint8(data[i])) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

} // namespace DLMS
