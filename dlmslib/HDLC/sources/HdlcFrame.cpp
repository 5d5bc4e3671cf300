/*
 * Builds, checks and finds HDLC frames in byte arrays. On the way out, split cuts the information
 * into I-frames that fit the length field, and serialize adds format, addresses, control,
 * checksums and flags. On the way in, cut measures what stands at an offset by its flag and length
 * without checking any checksum; parse checks both checksums before it fills in the frame. The
 * control byte is taken apart by kindOf and typeOf and put together again by control.
 */
#include "HdlcFrame.h"

#include "ByteStream.h"
#include "SecretMask.h"

namespace HDLC {

namespace {

quint16 checksum(const char* data, int length)
{
    return qChecksum(data, uint(length), Qt::ChecksumIso3309);
}

// The sum covers all that out holds so far and is added low byte first, the order in which parse
// and headerLength read it.
void appendChecksum(QByteArray& out)
{
    const quint16 crc = checksum(out.constData(), out.size());
    out.append(char(crc & 0xFF));
    out.append(char(crc >> 8));
}

// Bytes up to the first one with the end bit, or to the end of the block.
DLMS::Error readAddress(const char*& cursor, const QByteArray& data, QByteArray& field)
{
    field.clear();
    while (cursor < data.constData() + data.size()) {
        const quint8 byte = DLMS::readU8(cursor, data);
        field.append(char(byte));
        if (byte & 1)
            return DLMS::NoError;
        // The end bit is tested first, so a fourth byte that carries it still completes the
        // address.
        if (field.size() == 4)
            return DLMS::InvalidAddressField;
    }
    return DLMS::NoError;
}

// The length of the header at the front of data when its check sequence
// holds, else 0.
int headerLength(const QByteArray& data)
{
    if (data.size() < 3 || quint8(data.at(0)) != Frame::Flag || !Frame::isFormatByte(quint8(data.at(1))))
        return 0;
    const char* cursor = data.constData() + 3;
    QByteArray address;
    for (int field = 0; field < 2; ++field) {
        // readAddress also reports NoError when the data runs out, so an empty field or a last
        // byte without the end bit has to be caught here.
        if (readAddress(cursor, data, address) != DLMS::NoError || address.isEmpty()
            || !(address.back() & 1))
            return 0;
    }
    // Control and HCS follow the addresses.
    const int length = int(cursor - data.constData()) + 3;
    if (length > data.size())
        return 0;
    // The sum leaves out the opening flag and the HCS itself: with a one-byte client and a
    // two-byte server address, length is 9 and 6 bytes are summed.
    const quint16 hcs = quint16(quint8(data.at(length - 2)) | (quint8(data.at(length - 1)) << 8));
    return hcs == checksum(data.constData() + 1, length - 3) ? length : 0;
}

} // namespace

// The low four bits may vary: 0x08 is the segmentation bit and the other three are the top of the
// length, so 0xA0 and 0xAF both pass.
bool Frame::isFormatByte(quint8 byte)
{
    // Format type 3 is the only one on this link.
    return (byte & 0xF0) == 0xA0;
}

QByteArray Frame::outline(const QByteArray& data)
{
    return DLMS::outlineOf(data, headerLength(data));
}

Frame::Frame(quint8 type) : m_type(type) {}

Frame::Frame(quint8 type, quint8 client, quint16 serverUpper, quint16 serverLower)
    : m_type(type)
{
    setAddress(client, serverUpper, serverLower);
}

Frame::Frame(quint8 type, quint8 client, quint16 serverUpper, quint16 serverLower,
             const QByteArray& info)
    : Frame(type, client, serverUpper, serverLower)
{
    m_info.append(info);
}

// Returns false for an address out of range and leaves both fields as they were, which means empty
// in a newly constructed frame.
bool Frame::setAddress(quint8 client, quint16 serverUpper, quint16 serverLower)
{
    if (client > MaxClientAddress || serverUpper > MaxServerAddress
        || serverLower > MaxServerAddress)
        return false;
    m_client = QByteArray(1, char((client << 1) | 1));
    m_server.clear();
    // Both halves take the same width, and only the last byte has the end bit. Upper 1 and lower
    // 17 give 02 23; upper 1 and lower 200 need the long form, 00 02 02 91.
    if (serverUpper < 128 && serverLower < 128) {
        m_server.append(char(serverUpper << 1));
        m_server.append(char((serverLower << 1) | 1));
    } else {
        m_server.append(char((serverUpper >> 7) << 1));
        m_server.append(char((serverUpper & 0x7F) << 1));
        m_server.append(char((serverLower >> 7) << 1));
        m_server.append(char(((serverLower & 0x7F) << 1) | 1));
    }
    return true;
}

bool Frame::setPollFinal(bool pollFinal)
{
    m_pollFinal = pollFinal;
    return true;
}

quint16 Frame::serverLowerAddress() const
{
    const auto byte = [this](int i) { return quint16(quint8(m_server.at(i))); };
    switch (m_server.size()) {
    case 4:
        // Shifting by 6 joins the 7-bit groups and undoes the shift past the end bit in one go: 02
        // 91 gives 128 + 72 = 200.
        return quint16((byte(2) << 6) | (byte(3) >> 1));
    case 2:
        return quint16(byte(1) >> 1);
    default:
        return 0;
    }
}

quint16 Frame::serverUpperAddress() const
{
    const auto byte = [this](int i) { return quint16(quint8(m_server.at(i))); };
    switch (m_server.size()) {
    case 4:
        return quint16((byte(0) << 6) | (byte(1) >> 1));
    case 2:
    case 1:
        return quint16(byte(0) >> 1);
    default:
        return 0;
    }
}

quint8 Frame::clientAddress() const
{
    return m_client.isEmpty() ? 0 : quint8(m_client.at(0));
}

quint8 Frame::control() const
{
    quint8 control = m_type;
    switch (kindOf(m_type)) {
    case KindI:
        // N(S) fills bits 1 to 3 and N(R) bits 5 to 7: with both at 1 and P/F set, an I-frame gets
        // 0x32.
        control |= quint8((ns.value() << 1) | (nr.value() << 5));
        break;
    case KindS:
        control |= quint8(nr.value() << 5);
        break;
    default:
        break;
    }
    if (m_pollFinal)
        control |= 0x10;
    else
        control &= quint8(~0x10);
    return control;
}

// Once this frame has a type, next must match it in type and addresses; otherwise nothing is
// changed. The information is appended, while the counters and the last-segment mark are those of
// the newest frame.
bool Frame::merge(const Frame& next)
{
    if (m_type != NoType) {
        if (next.m_type != m_type || next.m_server != m_server
            || next.clientAddress() != clientAddress())
            return false;
    }
    m_client = next.m_client;
    m_server = next.m_server;
    ns = next.ns;
    nr = next.nr;
    m_lastSegment = next.m_lastSegment;
    m_info.append(next.m_info);
    return true;
}

QSharedPointer<QByteArray> Frame::serialize(bool fromServer) const
{
    // Counts format, control and HCS (5 bytes) and the FCS when there is information, but not the
    // flags: addresses of 1 and 2 bytes alone give 8, sent as 10 bytes.
    int length = m_info.size() + m_client.size() + m_server.size() + 5;
    if (!m_info.isEmpty())
        length += 2;
    quint16 format = 0xA000 | quint16(length & MaxFrameLength);
    if (!m_lastSegment)
        format |= 0x0800;

    QByteArray out;
    DLMS::writeU16(out, format);
    // The destination address comes first, then the source.
    DLMS::writeBytes(out, fromServer ? m_client : m_server);
    DLMS::writeBytes(out, fromServer ? m_server : m_client);
    DLMS::writeU8(out, control());
    appendChecksum(out);
    if (!m_info.isEmpty()) {
        DLMS::writeBytes(out, m_info);
        appendChecksum(out);
    }
    // The flags go on last because appendChecksum sums from the start of out, and neither checksum
    // may include them.
    out.prepend(char(Flag));
    out.append(char(Flag));
    return QSharedPointer<QByteArray>::create(out);
}

DLMS::Error Frame::parse(Frame& frame, const QByteArray& data, bool fromServer)
{
    // Cleared before any check, so that a reused frame does not keep its old type and information
    // when parsing fails early.
    frame.m_info.clear();
    frame.m_type = NoType;
    if (data.size() <= 8)
        return DLMS::IncorrectPacketSize;
    if (quint8(data.at(0)) != Flag)
        return DLMS::FirstByteNotFlag;

    try {
        const char* cursor = data.constData() + 1;
        const quint16 format = DLMS::readU16(cursor, data);
        QByteArray first;
        QByteArray second;
        DLMS::Error error = readAddress(cursor, data, first);
        if (error == DLMS::NoError)
            error = readAddress(cursor, data, second);
        if (error != DLMS::NoError)
            return error;
        const quint8 control = DLMS::readU8(cursor, data);
        const quint16 hcs = DLMS::readU16LE(cursor, data);
        // Format, control and HCS make up the 5; the opening flag is not counted, so the
        // information starts at header + 1.
        const int header = 5 + first.size() + second.size();
        if (hcs != checksum(data.constData() + 1, header - 2))
            return DLMS::InvalidHeaderChecksum;

        const int length = format & MaxFrameLength;
        // The closing flag sits at index length + 1, so a length of 8 needs at least 10 bytes of
        // data.
        if (length + 1 >= data.size() || length < header)
            return DLMS::IncorrectPacketLength;
        // Without information, length equals header and these are the HCS bytes again, so the same
        // sum is simply checked twice.
        const quint16 fcs = quint16(quint8(data.at(length - 1)) | (quint8(data.at(length)) << 8));
        if (fcs != checksum(data.constData() + 1, length - 2))
            return DLMS::InvalidFrameChecksum;

        frame.m_pollFinal = (control & 0x10) != 0;
        frame.m_client = fromServer ? first : second;
        frame.m_server = fromServer ? second : first;
        frame.m_lastSegment = (format & 0x0800) == 0;
        frame.m_type = typeOf(control);
        const int infoLength = length - header - 2;
        if (infoLength > 0)
            frame.m_info = data.mid(header + 1, infoLength);

        frame.ns = 0;
        frame.nr = 0;
        if (!isKnownType(frame.m_type))
            return DLMS::IncorrectFrameType;
        const quint8 kind = kindOf(control);
        // The Counter assignment drops the higher bits: 0x32 >> 1 is 0x19, stored as 1.
        if (kind == KindI)
            frame.ns = quint8(control >> 1);
        if (kind == KindI || kind == KindS)
            frame.nr = quint8(control >> 5);
    } catch (DLMS::Error error) {
        return error;
    }
    return DLMS::NoError;
}

Frame::Cut Frame::cut(const QByteArray& data, int offset)
{
    const int size = data.size() - offset;
    const auto byte = [&data, offset](int i) { return quint8(data.at(offset + i)); };
    // Junk runs to the next flag, where a frame may begin.
    const auto junk = [&] {
        // The search starts one byte on, so junk has a length of at least 1 and the next cut moves
        // forward even when this byte is a flag.
        const int next = data.indexOf(char(Flag), offset + 1);
        return Cut{Cut::Junk, next < 0 ? size : next - offset};
    };
    if (size <= 0)
        return {Cut::Partial, 0};
    if (byte(0) != Flag)
        return junk();
    if (size == 1)
        return {Cut::Partial, 0};
    // Of two flags in a row only the first is spare; the second may open a frame.
    if (byte(1) == Flag)
        return {Cut::Fill, 1};
    if (!isFormatByte(byte(1)))
        return junk();
    if (size < 3)
        return {Cut::Partial, 0};
    const int length = ((byte(1) << 8) | byte(2)) & MaxFrameLength;
    // Format, two one-byte addresses, control and HCS at the least.
    if (length < 7)
        return junk();
    if (size < length + 2)
        return {Cut::Partial, 0};
    // ISO/IEC 13239: frames sent back to back may share the flag between them.
    const int closing = length + 1;
    // A closing flag at the very end counts as shared too: kept for the next cut, it reads as
    // Partial until more bytes come.
    const bool shared = byte(closing) == Flag
        && (closing + 1 == size || isFormatByte(byte(closing + 1)));
    return {Cut::Whole, length + 2, shared};
}

// Each spare flag moves the offset on by one, so two of them before a 10-byte frame give 12.
int Frame::wholeFrameLength(const QByteArray& data)
{
    int offset = 0;
    for (;;) {
        const Cut front = cut(data, offset);
        switch (front.kind) {
        case Cut::Fill:
            offset += front.length;
            continue;
        case Cut::Whole:
            return offset + front.length;
        case Cut::Partial:
            return 0;
        case Cut::Junk:
            return -1;
        }
    }
}

int Frame::maxInfoLength(int clientBytes, int serverBytes)
{
    // Format, control and both check sequences come on top of the addresses.
    return MaxFrameLength - 7 - clientBytes - serverBytes;
}

QList<Frame> Frame::split(const Frame& frame, const Parameters& parameters)
{
    QList<Frame> segments;
    const QByteArray& apdu = frame.m_info;
    // The field limit guards the 11-bit length: addresses of 1 and 2 bytes leave 2037 bytes,
    // however large the parameter is.
    const int step = qMin(int(parameters.maxInfoLengthTransmit),
                          maxInfoLength(frame.m_client.size(), frame.m_server.size()));
    if (step <= 0)
        return segments;
    Counter counter = frame.ns;
    int offset = 0;
    // The body runs at least once, so empty information still gives one segment. With a step of
    // 128, 300 bytes become 128, 128 and 44, numbered onwards from frame.ns.
    do {
        Frame segment = frame;
        segment.m_info = apdu.mid(offset, step);
        segment.m_pollFinal = true;
        offset += step;
        segment.ns = counter++;
        segment.m_lastSegment = offset >= apdu.size();
        segments.append(segment);
    } while (offset < apdu.size());
    return segments;
}

quint8 Frame::kindOf(quint8 control)
{
    if ((control & 0x01) == 0)
        return KindI;
    if ((control & 0x03) == 0x01)
        return KindS;
    return KindU;
}

// Clears what varies between frames of one type: 0x73 becomes UA (0x63). Bit 0x10 is never left
// set, so no received byte can turn into NoType.
quint8 Frame::typeOf(quint8 control)
{
    switch (kindOf(control)) {
    case KindI:
        return I;
    case KindS:
        return control & 0x0F;
    default:
        return control & 0xEF;
    }
}

bool Frame::isKnownType(quint8 type)
{
    switch (type) {
    case I: case RR: case RNR: case REJ: case SREJ: case UI: case SIM: case DM:
    case UP: case SABM: case DISC: case SARME: case UA: case SABME: case SNRM:
    case FRMR: case RSET: case XID: case SNRME: case TEST:
        return true;
    default:
        return false;
    }
}

} // namespace HDLC
