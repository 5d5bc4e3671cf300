/*
 * Builds complete frames between two 7E flags, each with a header checksum, and with a second
 * checksum over the whole when there is information. fromMeter and fromClient only swap the
 * address order around frame.
 */
#include "HdlcWire.h"

namespace HdlcWire {

quint16 crc(const QByteArray& data)
{
    quint16 value = 0xFFFF;
    for (const char c : data) {
        value ^= quint8(c);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? quint16((value >> 1) ^ 0x8408) : quint16(value >> 1);
    }
    return quint16(~value);
}

namespace {
// Low byte first. It covers what out holds so far, so the second call in frame takes in the header
// checksum as well, and the flags must be added afterwards.
void appendCrc(QByteArray& out)
{
    const quint16 value = crc(out);
    out.append(char(value & 0xFF));
    out.append(char(value >> 8));
}
} // namespace

QByteArray frame(const QByteArray& destination, const QByteArray& source, quint8 control,
                 const QByteArray& info, bool more)
{
    // Counts everything between the flags: with a one-byte client, a two-byte server and no
    // information 2 + 3 + 1 + 2 = 8. Information adds its size and a second checksum of 2.
    int length = 2 + destination.size() + source.size() + 1 + 2;
    if (!info.isEmpty())
        length += info.size() + 2;
    QByteArray body;
    // The length has eleven bits, three of them here, so a frame longer than 2047 would lose its
    // top bits.
    body.append(char(0xA0 | (more ? 0x08 : 0) | ((length >> 8) & 0x07)));
    body.append(char(length & 0xFF));
    body.append(destination);
    body.append(source);
    body.append(char(control));
    appendCrc(body);
    if (!info.isEmpty()) {
        body.append(info);
        appendCrc(body);
    }
    return QByteArray(1, char(0x7E)) + body + QByteArray(1, char(0x7E));
}

QByteArray fromMeter(quint8 control, const QByteArray& info, bool more, const Address& address)
{
    return frame(address.client, address.server, control, info, more);
}

QByteArray fromClient(quint8 control, const QByteArray& info, bool more, const Address& address)
{
    return frame(address.server, address.client, control, info, more);
}

QByteArray uaParameters(quint16 meterTransmit, quint16 meterReceive)
{
    QByteArray params;
    params.append("\x05\x02", 2);
    params.append(char(meterTransmit >> 8)).append(char(meterTransmit & 0xFF));
    params.append("\x06\x02", 2);
    params.append(char(meterReceive >> 8)).append(char(meterReceive & 0xFF));
    return QByteArray::fromHex("8180") + char(params.size()) + params;
}

QByteArray pattern(int size, int seed)
{
    QByteArray out(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        out[i] = char((i * 7 + seed) & 0xFF);
    return out;
}

} // namespace HdlcWire
