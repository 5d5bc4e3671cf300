/*
 * Builds and parses HDLC frames as plain byte arrays, with no state kept between calls. Encoding
 * lays down the format field, addresses, control byte and header checksum, then the information
 * with a second checksum; scanning walks the same layout and checks each part before it trusts the
 * next. Decoding a single frame is a scan that must use up the whole input. The link parameters
 * travel as a separate tagged group with its own encoder and decoder. Bad input is reported
 * through return values.
 */
#include "SimHdlc.h"

namespace SimHdlc {

namespace {

constexpr char Flag = 0x7E;

// Works bit by bit from the lowest bit, so the polynomial is given in reversed bit order. Any
// final inversion is left to the caller.
quint16 reflectedCrc(const char* data, int size, quint16 polynomial, quint16 init)
{
    quint16 crc = init;
    for (int i = 0; i < size; ++i) {
        crc ^= static_cast<quint8>(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? static_cast<quint16>((crc >> 1) ^ polynomial) : static_cast<quint16>(crc >> 1);
    }
    return crc;
}

// Checksums go out low byte first, whereas the format field and parameter values go high byte
// first.
void appendLowFirst(QByteArray& out, quint16 value)
{
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>(value >> 8));
}

quint16 readLowFirst(const QByteArray& data, int offset)
{
    return static_cast<quint16>(static_cast<quint8>(data[offset]) | (static_cast<quint8>(data[offset + 1]) << 8));
}

// Address field starting at offset: bytes up to the one with bit 0 set.
int addressLength(const QByteArray& data, int offset, int end)
{
    // Stops after four bytes or at end, which is exclusive; -1 means no closing byte was found.
    // The bytes 02 23 give 2, since 23 is the first odd one.
    for (int i = offset; i < end && i < offset + 4; ++i) {
        if (data[i] & 0x01)
            return i - offset + 1;
    }
    return -1;
}

// Writes id, size, then the value high byte first: id 5, value 512, size 2 gives 05 02 02 00. Bits
// that don't fit in size bytes are dropped.
void appendValue(QByteArray& out, quint8 id, quint32 value, int size)
{
    out.append(static_cast<char>(id));
    out.append(static_cast<char>(size));
    for (int i = size - 1; i >= 0; --i)
        out.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

} // namespace

quint16 crc16x25(const char* data, int size)
{
    // The inversion widens to int, so the cast brings it back to 16 bits.
    return static_cast<quint16>(~reflectedCrc(data, size, 0x8408, 0xFFFF));
}

quint16 crc16modbus(const char* data, int size)
{
    return reflectedCrc(data, size, 0xA001, 0xFFFF);
}

// Each byte carries seven address bits above bit 0, which is set only in the last byte. Upper 1
// and lower 17 give 02 23 in two bytes and 00 02 00 23 in four. One byte has no room for the lower
// address; sizes other than 1 and 2 produce four bytes.
QByteArray serverAddress(quint16 upper, quint16 lower, int size)
{
    QByteArray out;
    switch (size) {
    case 1:
        out.append(static_cast<char>(((upper & 0x7F) << 1) | 1));
        break;
    case 2:
        out.append(static_cast<char>((upper & 0x7F) << 1));
        out.append(static_cast<char>(((lower & 0x7F) << 1) | 1));
        break;
    default:
        out.append(static_cast<char>(((upper >> 7) & 0x7F) << 1));
        out.append(static_cast<char>((upper & 0x7F) << 1));
        out.append(static_cast<char>(((lower >> 7) & 0x7F) << 1));
        out.append(static_cast<char>(((lower & 0x7F) << 1) | 1));
        break;
    }
    return out;
}

QByteArray clientAddress(quint8 client)
{
    return QByteArray(1, static_cast<char>(((client & 0x7F) << 1) | 1));
}

std::optional<Address> decodeAddress(const QByteArray& field)
{
    // The shift drops the end-marking bit and leaves seven address bits.
    auto byte = [&](int i) { return static_cast<quint16>(static_cast<quint8>(field[i]) >> 1); };
    Address a;
    switch (field.size()) {
    case 1:
        a.upper = byte(0);
        return a;
    case 2:
        a.upper = byte(0);
        a.lower = byte(1);
        return a;
    case 4:
        // Upper address 200 arrives as 02 90: 1 and 72 after the shift, and 1 * 128 + 72 is 200
        // again.
        a.upper = static_cast<quint16>((byte(0) << 7) | byte(1));
        a.lower = static_cast<quint16>((byte(2) << 7) | byte(3));
        return a;
    default:
        return std::nullopt;
    }
}

quint8 Frame::type() const
{
    if (isI())
        return I;
    // Drops the receive number and poll bit of an S frame; the last return clears only bit 0x10,
    // so 0x93 becomes 0x83.
    if (isS())
        return control & 0x0F;
    return control & 0xEF;
}

quint8 iControl(quint8 ns, quint8 nr, bool pollFinal)
{
    // Both sequence numbers wrap at 8. With ns 2, nr 3 and no poll bit the result is 0x60 | 0x04 =
    // 0x64.
    return static_cast<quint8>(((nr & 7) << 5) | (pollFinal ? PollFinal : 0) | ((ns & 7) << 1));
}

quint8 sControl(quint8 type, quint8 nr, bool pollFinal)
{
    return static_cast<quint8>(((nr & 7) << 5) | (pollFinal ? PollFinal : 0) | (type & 0x0F));
}

QByteArray Frame::encode() const
{
    // Counts everything between the flags: the 5 is format (2), control (1) and header checksum
    // (2). One-byte addresses give 7 without information and 19 with 10 bytes of it.
    const int length = 5 + destination.size() + source.size() + (information.isEmpty() ? 0 : information.size() + 2);
    // The length has 11 bits, so a frame must not exceed 2047 bytes between its flags.
    const quint16 format = static_cast<quint16>(0xA000 | (segmented ? 0x0800 : 0) | (length & 0x7FF));
    QByteArray body;
    body.append(static_cast<char>(format >> 8));
    body.append(static_cast<char>(format & 0xFF));
    body.append(destination);
    body.append(source);
    body.append(static_cast<char>(control));
    appendLowFirst(body, crc16x25(body.constData(), body.size()));
    if (!information.isEmpty()) {
        body.append(information);
        // Runs over the whole body so far, header checksum included; scan has to cover the same
        // range.
        appendLowFirst(body, crc16x25(body.constData(), body.size()));
    }
    return Flag + body + Flag;
}

// The caller must place offset on an opening flag, which is not checked here. Incomplete means
// more bytes may finish the frame; frame and length are written only on success.
ScanResult scan(const QByteArray& data, int offset, Frame& frame, int& length)
{
    if (data.size() - offset < 3)
        return ScanResult::Incomplete;
    const quint16 format = static_cast<quint16>((static_cast<quint8>(data[offset + 1]) << 8) | static_cast<quint8>(data[offset + 2]));
    if ((format & 0xF000) != 0xA000)
        return ScanResult::Invalid;
    const int frameLength = format & 0x7FF;
    // format + two 1-byte addresses + control + HCS
    if (frameLength < 7)
        return ScanResult::Invalid;
    // The 2 stands for the flags. Past this point every index up to the closing flag is within the
    // data.
    if (data.size() - offset < frameLength + 2)
        return ScanResult::Incomplete;
    const int end = offset + 1 + frameLength; // the closing flag
    // The closing flag is found by the length, so a 7E inside the frame needs no escaping.
    if (data[end] != Flag)
        return ScanResult::Invalid;

    const int destinationAt = offset + 3;
    const int destinationSize = addressLength(data, destinationAt, end);
    if (destinationSize < 0)
        return ScanResult::Invalid;
    const int sourceAt = destinationAt + destinationSize;
    const int sourceSize = addressLength(data, sourceAt, end);
    if (sourceSize < 0)
        return ScanResult::Invalid;
    const int controlAt = sourceAt + sourceSize;
    const int hcsAt = controlAt + 1;
    if (hcsAt + 2 > end)
        return ScanResult::Invalid;
    if (readLowFirst(data, hcsAt) != crc16x25(data.constData() + offset + 1, hcsAt - offset - 1))
        return ScanResult::Invalid;
    const int infoAt = hcsAt + 2;
    const int infoSize = end - infoAt - 2;
    // When the header checksum ends at the closing flag there is no information and no second
    // checksum. Otherwise at least one byte must precede the second checksum.
    if (infoAt != end) {
        if (infoSize < 1)
            return ScanResult::Invalid;
        if (readLowFirst(data, end - 2) != crc16x25(data.constData() + offset + 1, end - 2 - offset - 1))
            return ScanResult::Invalid;
    }

    frame.destination = data.mid(destinationAt, destinationSize);
    frame.source = data.mid(sourceAt, sourceSize);
    frame.control = static_cast<quint8>(data[controlAt]);
    frame.segmented = format & 0x0800;
    frame.information = infoAt == end ? QByteArray() : data.mid(infoAt, infoSize);
    length = frameLength + 2;
    return ScanResult::Frame;
}

std::optional<Frame> decode(const QByteArray& bytes)
{
    Frame frame;
    int length = 0;
    // Checks the opening flag that scan takes for granted, and refuses bytes left over after the
    // frame.
    if (bytes.isEmpty() || bytes[0] != Flag || scan(bytes, 0, frame, length) != ScanResult::Frame
        || length != bytes.size())
        return std::nullopt;
    return frame;
}

QByteArray encodeParameters(const Parameters& p)
{
    QByteArray values;
    // Sizes up to 255 take one byte, larger ones two: 128 is sent as 05 01 80.
    appendValue(values, 0x05, p.maxInfoTransmit, p.maxInfoTransmit > 0xFF ? 2 : 1);
    appendValue(values, 0x06, p.maxInfoReceive, p.maxInfoReceive > 0xFF ? 2 : 1);
    appendValue(values, 0x07, p.windowTransmit, 4);
    appendValue(values, 0x08, p.windowReceive, 4);
    QByteArray out;
    out.append(static_cast<char>(0x81));
    out.append(static_cast<char>(0x80));
    out.append(static_cast<char>(values.size()));
    return out + values;
}

// Parameters absent from the field keep the values p came with, so the caller fills in defaults
// first. On false, p may already hold values read before the error.
bool decodeParameters(const QByteArray& field, Parameters& p)
{
    if (field.size() < 3 || static_cast<quint8>(field[0]) != 0x81 || static_cast<quint8>(field[1]) != 0x80
        || static_cast<quint8>(field[2]) != field.size() - 3)
        return false;
    int i = 3;
    while (i < field.size()) {
        if (i + 2 > field.size())
            return false;
        const quint8 id = static_cast<quint8>(field[i]);
        const int size = static_cast<quint8>(field[i + 1]);
        i += 2;
        // Four bytes fill the 32-bit value. A size of 0 is accepted and reads as 0.
        if (size > 4 || i + size > field.size())
            return false;
        quint32 value = 0;
        for (int k = 0; k < size; ++k)
            value = (value << 8) | static_cast<quint8>(field[i + k]);
        i += size;
        switch (id) {
        case 0x05:
            p.maxInfoTransmit = static_cast<quint16>(value);
            break;
        case 0x06:
            p.maxInfoReceive = static_cast<quint16>(value);
            break;
        case 0x07:
            p.windowTransmit = value;
            break;
        case 0x08:
            p.windowReceive = value;
            break;
        default:
            break; // other parameters are allowed and not ours to judge
        }
    }
    return true;
}

} // namespace SimHdlc
