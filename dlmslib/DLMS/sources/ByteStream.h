#pragma once

#include <QBitArray>
#include <QByteArray>

namespace DLMS {

// Writers append big-endian to out and return it for chaining.
QByteArray& writeU8(QByteArray& out, quint8 value);
QByteArray& writeU16(QByteArray& out, quint16 value);
QByteArray& writeU32(QByteArray& out, quint32 value);
QByteArray& writeU64(QByteArray& out, quint64 value);
QByteArray& writeBytes(QByteArray& out, const QByteArray& bytes);
// Bit 0 goes to the most significant bit of the first byte; no count is written.
QByteArray& writeBitString(QByteArray& out, const QBitArray& bits);

// Readers consume from cursor, which points into data; they throw
// DLMS::Error 273 (MemoryOutOfRange) when the data end early.
quint8 readU8(const char*& cursor, const QByteArray& data);
quint16 readU16(const char*& cursor, const QByteArray& data);
quint32 readU32(const char*& cursor, const QByteArray& data);
quint64 readU64(const char*& cursor, const QByteArray& data);
quint16 readU16LE(const char*& cursor, const QByteArray& data);
quint32 readU32LE(const char*& cursor, const QByteArray& data);
quint64 readU64LE(const char*& cursor, const QByteArray& data);
QByteArray readBytes(const char*& cursor, int count, const QByteArray& data);
QByteArray readBytesReversed(const char*& cursor, int count, const QByteArray& data);

// A-XDR length form: 1 byte below 128, 0x81 nn up to 255, 0x82 nnnn above.
QByteArray writeLength(quint16 length);
quint16 readLength(const char*& cursor, const QByteArray& data);

// CRC-16/MODBUS with its two bytes swapped (low-order CRC byte first on the wire).
quint16 crc16(const QByteArray& data);
// CRC-32/ISO-HDLC.
quint32 crc32(const char* data, int length);

[[noreturn]] void throwOutOfRange();

} // namespace DLMS
