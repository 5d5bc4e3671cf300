// The HDLC frame parser, on the bytes as received and on the same bytes with
// both check sequences made to match, so that mutations get past the checks.

#include "FuzzSupport.h"
#include "HdlcFrame.h"

namespace {

quint16 crc(const QByteArray& data, int from, int length)
{
    return qChecksum(data.constData() + from, uint(length), Qt::ChecksumIso3309);
}

void putChecksum(QByteArray& data, int at, quint16 value)
{
    data[at] = char(value & 0xFF);
    data[at + 1] = char(value >> 8);
}

// Where the parser expects them: HCS behind the two address fields and the
// control byte, FCS at the end of the length the format field gives.
QByteArray withChecksums(QByteArray data)
{
    int at = 3;
    for (int field = 0; field < 2; ++field) {
        while (at < data.size() && !(quint8(data.at(at)) & 1))
            ++at;
        ++at;
    }
    const int hcsAt = at + 1;
    if (hcsAt + 1 >= data.size())
        return data;
    putChecksum(data, hcsAt, crc(data, 1, hcsAt - 1));
    const int length = ((quint8(data.at(1)) << 8) | quint8(data.at(2))) & HDLC::Frame::MaxFrameLength;
    if (length > hcsAt + 1 && length + 1 < data.size())
        putChecksum(data, length - 1, crc(data, 1, length - 2));
    return data;
}

void check(const QByteArray& data, bool fromServer)
{
    HDLC::Frame frame;
    if (HDLC::Frame::parse(frame, data, fromServer) != DLMS::NoError)
        return;
    frame.serverLowerAddress();
    frame.serverUpperAddress();

    // What was read must come back from its own serialization.
    HDLC::Frame again;
    const QSharedPointer<QByteArray> wire = frame.serialize(fromServer);
    Fuzz::require(HDLC::Frame::parse(again, *wire, fromServer) == DLMS::NoError, "reparse");
    Fuzz::require(again.type() == frame.type() && again.info() == frame.info()
                      && again.clientAddressField() == frame.clientAddressField()
                      && again.serverAddressField() == frame.serverAddressField()
                      && again.pollFinal() == frame.pollFinal()
                      && again.isLastSegment() == frame.isLastSegment()
                      && again.ns.value() == frame.ns.value() && again.nr.value() == frame.nr.value(),
                  "round trip");

    HDLC::Parameters parameters;
    parameters.maxInfoLengthTransmit = 16;
    HDLC::Frame whole;
    for (const HDLC::Frame& segment : HDLC::Frame::split(frame, parameters))
        Fuzz::require(whole.merge(segment), "merge of own segments");
    Fuzz::require(whole.info() == frame.info(), "split and merge");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray received = Fuzz::rawBytes(data, size);
    const QByteArray repaired = withChecksums(QByteArray(received.constData(), received.size()));
    for (bool fromServer : {true, false}) {
        check(received, fromServer);
        check(repaired, fromServer);
    }
    return 0;
}
