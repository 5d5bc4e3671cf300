#pragma once

#include <QByteArray>

// Frames as bytes on the line, built here bit by bit and independently of
// HDLC::Frame, so the tests do not check the code with itself.
namespace HdlcWire {

// CRC-16/X.25, bitwise.
quint16 crc(const QByteArray& data);

// Client 16 and server 1/17 unless told otherwise.
struct Address
{
    QByteArray client = QByteArray::fromHex("21");
    QByteArray server = QByteArray::fromHex("0223");
};

QByteArray frame(const QByteArray& destination, const QByteArray& source, quint8 control,
                 const QByteArray& info = {}, bool more = false);
// Sent by the meter: the client address is the destination.
QByteArray fromMeter(quint8 control, const QByteArray& info = {}, bool more = false,
                     const Address& address = {});
QByteArray fromClient(quint8 control, const QByteArray& info = {}, bool more = false,
                      const Address& address = {});

inline quint8 iControl(int ns, int nr, bool pf = true)
{
    return quint8((ns & 7) << 1 | (nr & 7) << 5 | (pf ? 0x10 : 0));
}
inline quint8 rrControl(int nr) { return quint8(0x11 | (nr & 7) << 5); }
inline quint8 rnrControl(int nr) { return quint8(0x15 | (nr & 7) << 5); }

// UA parameter field with the given transmit/receive lengths as the meter sees them.
QByteArray uaParameters(quint16 meterTransmit, quint16 meterReceive);

QByteArray pattern(int size, int seed = 0);

} // namespace HdlcWire
