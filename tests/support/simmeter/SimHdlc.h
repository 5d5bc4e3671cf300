#pragma once

// The simulated meter's own HDLC codec (frame format type 3). It is written
// apart from the library's client code on purpose: a mistake shared by both
// sides of a test could not show.

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace SimHdlc {

// Control field values with N(S), N(R) and P/F cleared.
enum : quint8 {
    I = 0x00,
    RR = 0x01,
    RNR = 0x05,
    REJ = 0x09,
    UI = 0x03,
    DM = 0x0F,
    DISC = 0x43,
    UA = 0x63,
    SNRM = 0x83,
    FRMR = 0x87,
};
constexpr quint8 PollFinal = 0x10;

// CRC-16/X.25, as HCS and FCS carry it (low byte first on the wire).
quint16 crc16x25(const char* data, int size);
// CRC-16/MODBUS, which ends the TCP identification reply.
quint16 crc16modbus(const char* data, int size);

// Server address field of 1 (upper only), 2 or 4 bytes.
QByteArray serverAddress(quint16 upper, quint16 lower, int size);
QByteArray clientAddress(quint8 client);

// A decoded address field: lower is absent in the 1-byte form.
struct Address {
    quint16 upper = 0;
    std::optional<quint16> lower;
};
// Fields of 1, 2 or 4 bytes; other sizes have no meaning.
std::optional<Address> decodeAddress(const QByteArray& field);

struct Frame {
    QByteArray destination; // address fields as on the wire
    QByteArray source;
    quint8 control = 0;
    bool segmented = false; // the S bit: more segments follow
    QByteArray information;

    QByteArray encode() const;

    bool isI() const { return (control & 0x01) == 0; }
    bool isS() const { return (control & 0x03) == 0x01; }
    // Control without sequence numbers and P/F: I, RR, RNR, ..., SNRM.
    quint8 type() const;
    bool poll() const { return control & PollFinal; }
    quint8 ns() const { return (control >> 1) & 7; }
    quint8 nr() const { return (control >> 5) & 7; }
};

quint8 iControl(quint8 ns, quint8 nr, bool pollFinal = true);
quint8 sControl(quint8 type, quint8 nr, bool pollFinal = true);

enum class ScanResult { Frame, Incomplete, Invalid };
// Looks for one frame whose opening flag is data[offset]. On Frame, length is
// the byte count from the opening to the closing flag, both included.
ScanResult scan(const QByteArray& data, int offset, Frame& frame, int& length);
// Exactly one well-formed frame (flags included), nothing after it.
std::optional<Frame> decode(const QByteArray& bytes);

// Link parameters as the ISO/IEC 13239 negotiation field carries them, seen
// from the station that sends the field.
struct Parameters {
    quint16 maxInfoTransmit = 128;
    quint16 maxInfoReceive = 128;
    quint32 windowTransmit = 1;
    quint32 windowReceive = 1;
};
QByteArray encodeParameters(const Parameters& parameters);
// Fills only the parameters present; false on a malformed field.
bool decodeParameters(const QByteArray& field, Parameters& parameters);

} // namespace SimHdlc
