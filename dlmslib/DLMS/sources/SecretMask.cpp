#include "SecretMask.h"

#include "HdlcFrame.h"

#include <QVector>

#include <algorithm>
#include <climits>
#include <iterator>

namespace DLMS {

namespace {

constexpr quint8 AarqTag = 0x60;
constexpr quint8 CallingAuthenticationValueTag = 0xAC;
constexpr quint8 GetRequestTag = 0xC0;
constexpr quint8 SetRequestTag = 0xC1;
constexpr quint8 ActionRequestTag = 0xC3;
constexpr quint8 GetResponseTag = 0xC4;
// GET: normal, next; replies: normal, with-datablock.
constexpr quint8 GetNormal = 1;
constexpr quint8 GetNext = 2;
constexpr quint8 GetResponseNormal = 1;
constexpr quint8 GetResponseBlock = 2;

struct Secret {
    quint16 classId;
    quint8 index;
};
// Attributes whose value is a secret, masked alike in the SET that writes it
// and in the GET reply that reads it: the association's secret, the local
// port's passwords P1, P2 and W5, the SIM card's PIN code and the APN text
// (it holds the APN password), the PPP authentication, the SMTP login
// password, the NTP authentication keys and client key, and the maker's
// modem and IPv4 passwords and extended GSM settings' password.
constexpr Secret attributeSecrets[] = {{15, 7}, {19, 7},  {19, 8},  {19, 9},    {45, 3},  {45, 2},  {44, 5},
                                       {46, 4}, {100, 6}, {100, 7}, {8195, 21}, {8194, 6}, {5240, 3}};
// Methods whose parameter is a secret: the association's change of secret
// and the maker's image transfer key.
constexpr Secret actionSecrets[] = {{15, 2}, {18, 7}};

// Data objects whose value is a secret, known by logical name: the maker's
// older firmware keeps the association secrets in them.
struct NamedSecret {
    quint16 classId;
    quint8 name[6];
    quint8 index;
};
constexpr NamedSecret namedSecrets[] = {
    {1, {0, 0, 96, 1, 128, 255}, 2},
    {1, {0, 0, 96, 1, 129, 255}, 2},
};

template <size_t N>
bool listed(const Secret (&secrets)[N], quint16 classId, quint8 index)
{
    return std::any_of(std::begin(secrets), std::end(secrets),
                       [&](const Secret& s) { return s.classId == classId && s.index == index; });
}

// SET: normal, with-first-datablock, with-datablock.
constexpr quint8 SetNormal = 1;
constexpr quint8 SetFirstBlock = 2;
constexpr quint8 SetNextBlock = 3;
// ACTION: normal, with-first-pblock, with-pblock.
constexpr quint8 ActionNormal = 1;
constexpr quint8 ActionFirstBlock = 4;
constexpr quint8 ActionNextBlock = 6;
// Where the value of a request with its descriptor starts, and the raw data
// of a later block (tag, choice, invoke-id, last-block, block number).
constexpr int DescribedValue = 12;
constexpr int BlockData = 8;
// The data of a GET reply (tag, choice, invoke-id, result choice), and the
// raw data of one in blocks (tag, choice, invoke-id, last-block, block
// number, result choice).
constexpr int ReplyData = 4;
constexpr int ReplyBlockData = 9;
// More than any APDU the link negotiates; what lies beyond is not looked at,
// though an open secret still covers it.
constexpr int MaxKept = 0x10000 + 16;

struct Range {
    int from;
    int to; // INT_MAX: up to wherever the APDU ends
};

quint8 byteAt(const QByteArray& bytes, int i)
{
    return static_cast<quint8>(bytes.at(i));
}

// The LLC header before every APDU: E6 E6 00 from the client, E6 E7 00 from the meter.
constexpr int LlcHeaderBytes = 3;
bool isLlcByte(int index, quint8 byte)
{
    switch (index) {
    case 0:
        return byte == 0xE6;
    case 1:
        return (byte & 0xFE) == 0xE6;
    default:
        return byte == 0x00;
    }
}

using Asked = SecretMasker::Asked;
using Masked = SecretMasker::Masked;
// A count past which the masker no longer counts: it then stays until a new link.
constexpr quint8 Uncounted = 0xFF;

bool masksReplies(Masked masked, int invokeId)
{
    return masked.lastSecret || (masked.invokeIds >> invokeId) & 1;
}

void countUp(quint8& count)
{
    if (count != Uncounted)
        ++count;
}

void countDown(quint8& count)
{
    if (count != 0 && count != Uncounted)
        --count;
}

// A GET went with this invoke-id.
void requested(Asked& asked, int invokeId, bool secret)
{
    if (secret) {
        countUp(asked.secret[invokeId]);
        asked.masked.invokeIds |= quint16(1u << invokeId);
    } else if (asked.secret[invokeId] != 0) {
        countUp(asked.other[invokeId]);
    }
}

// The last reply of a GET came with this invoke-id: it ends another GET
// before the secret's, when there is one.
void answered(Asked& asked, int invokeId)
{
    if (asked.other[invokeId] != 0) {
        countDown(asked.other[invokeId]);
        return;
    }
    countDown(asked.secret[invokeId]);
    if (asked.secret[invokeId] == 0)
        asked.masked.invokeIds &= quint16(~(1u << invokeId));
}

// The secrets of an APDU seen so far, as ranges of its bytes; every index
// stays within what is there, whatever the bytes claim.
class ApduScan
{
public:
    // received: an APDU of the meter, whose GET reply is secret when masked says so.
    ApduScan(const QByteArray& apdu, quint8 secretBlocks, bool received, Masked masked)
        : m_apdu(apdu), m_secretBlocks(secretBlocks), m_received(received), m_masked(masked)
    {
    }

    QVector<Range> ranges;
    // What the data blocks after this APDU carry, once it is whole.
    quint8 nextSecretBlocks = 0;
    // What the reply to this request carries, once it is whole.
    enum class Reply { Plain, Secret, AsBefore };
    Reply reply = Reply::Plain;
    // A GET-Request-Normal, with its invoke-id.
    bool getNormal = false;
    int invokeId = 0;

    // The meter's APDU is the last reply of a GET: normal, the last block or
    // a refusal in a block. One that cannot be told ends nothing.
    bool endsGet(int& replyInvokeId) const
    {
        if (size() < 4 || at(0) != GetResponseTag)
            return false;
        replyInvokeId = at(2) & 0x0F;
        return at(1) == GetResponseNormal
            || (at(1) == GetResponseBlock && size() >= ReplyBlockData
                && (at(3) != 0 || at(ReplyBlockData - 1) != 0));
    }

    void run()
    {
        if (m_apdu.isEmpty())
            return;
        if (m_received) {
            if ((m_masked.lastSecret || m_masked.invokeIds != 0) && at(0) == GetResponseTag)
                getResponse();
            return;
        }
        switch (at(0)) {
        case AarqTag:
            aarq();
            break;
        case GetRequestTag:
            getRequest();
            break;
        case SetRequestTag:
            request(SetRequestTag, {SetNormal, SetFirstBlock}, SetFirstBlock, SetNextBlock, attributeSecrets);
            break;
        case ActionRequestTag:
            request(ActionRequestTag, {ActionNormal, ActionFirstBlock}, ActionFirstBlock, ActionNextBlock,
                    actionSecrets);
            break;
        default:
            break;
        }
    }

private:
    quint8 at(int i) const { return byteAt(m_apdu, i); }
    int size() const { return m_apdu.size(); }

    // The descriptor of a request (class id, logical name, index) names a
    // secret data object; the caller made sure it is there.
    bool namedSecret() const
    {
        const quint16 classId = static_cast<quint16>((at(3) << 8) | at(4));
        return std::any_of(std::begin(namedSecrets), std::end(namedSecrets), [&](const NamedSecret& secret) {
            if (secret.classId != classId || secret.index != at(11))
                return false;
            for (int i = 0; i < 6; ++i) {
                if (secret.name[i] != at(5 + i))
                    return false;
            }
            return true;
        });
    }

    void getRequest()
    {
        if (size() < 2)
            return;
        if (at(1) == GetNext) {
            // The next block of the reply already asked for, with the same invoke-id.
            reply = Reply::AsBefore;
            return;
        }
        if (at(1) != GetNormal || size() < 3)
            return;
        getNormal = true;
        invokeId = at(2) & 0x0F;
        if (size() >= DescribedValue) {
            const quint16 classId = static_cast<quint16>((at(3) << 8) | at(4));
            if (listed(attributeSecrets, classId, at(11)) || namedSecret())
                reply = Reply::Secret;
        }
    }

    // Only the data: a refusal (data-access-result) stays readable.
    void getResponse()
    {
        if (size() < 4 || !masksReplies(m_masked, at(2) & 0x0F))
            return;
        if (at(1) == GetResponseNormal && at(3) == 0)
            ranges.append({ReplyData, INT_MAX});
        else if (at(1) == GetResponseBlock && size() > ReplyBlockData - 1 && at(ReplyBlockData - 1) == 0)
            ranges.append({ReplyBlockData, INT_MAX});
    }

    template <size_t N>
    void request(quint8 tag, std::initializer_list<quint8> described, quint8 firstBlock, quint8 nextBlock,
                 const Secret (&secrets)[N])
    {
        if (size() < 2)
            return;
        const quint8 choice = at(1);
        if (choice == nextBlock && m_secretBlocks == tag) {
            ranges.append({BlockData, INT_MAX});
            // Until the last block.
            nextSecretBlocks = size() > 3 && at(3) != 0 ? 0 : tag;
            return;
        }
        if (size() < DescribedValue)
            return;
        const quint16 classId = static_cast<quint16>((at(3) << 8) | at(4));
        if (std::find(described.begin(), described.end(), choice) == described.end()
            || !(listed(secrets, classId, at(11)) || (tag == SetRequestTag && namedSecret())))
            return;
        ranges.append({DescribedValue, INT_MAX});
        if (choice == firstBlock)
            nextSecretBlocks = tag;
    }

    enum class Length { Read, Cut, Bad };

    // BER definite length of one, two or three bytes. Cut: the bytes that
    // would tell have not arrived yet.
    Length berLength(int& p, int end, int& length) const
    {
        if (p >= end)
            return p >= size() ? Length::Cut : Length::Bad;
        const quint8 first = at(p++);
        if (first < 0x80) {
            length = first;
            return Length::Read;
        }
        const int count = first & 0x7F;
        if (count < 1 || count > 2)
            return Length::Bad;
        if (end - p < count)
            return end >= size() ? Length::Cut : Length::Bad;
        length = 0;
        for (int i = 0; i < count; ++i)
            length = (length << 8) | at(p++);
        return Length::Read;
    }

    // Lengths are followed as given. What is cut short by the end of what has
    // arrived is looked at again with the next segment; a value whose length
    // cannot be read is masked whole.
    void aarq()
    {
        int q = 1;
        int length = 0;
        if (berLength(q, size(), length) != Length::Read)
            return;
        const int aarqEnd = q + length;
        while (q < std::min(aarqEnd, size())) {
            const quint8 tag = at(q++);
            int elementLength = 0;
            const Length read = berLength(q, std::min(aarqEnd, size()), elementLength);
            if (read != Length::Read) {
                if (tag == CallingAuthenticationValueTag && read == Length::Bad)
                    ranges.append({q, aarqEnd});
                return;
            }
            const int elementEnd = std::min(q + elementLength, aarqEnd);
            if (tag == CallingAuthenticationValueTag) {
                // A choice ([0] character string, [1] bit string, ...) around the value.
                int v = q + 1;
                int valueLength = 0;
                const Length inner = q < size() ? berLength(v, std::min(elementEnd, size()), valueLength)
                                                : Length::Cut;
                if (inner == Length::Read)
                    ranges.append({v, std::min(v + valueLength, elementEnd)});
                else if (inner == Length::Bad)
                    ranges.append({q, elementEnd});
            }
            q = elementEnd;
        }
    }

    const QByteArray& m_apdu;
    quint8 m_secretBlocks;
    bool m_received;
    Masked m_masked;
};

constexpr quint8 ControlSnrm = 0x83;
constexpr quint8 ControlUa = 0x63;
constexpr quint8 PollFinalBit = 0x10;

// Walks the frames of one block; source is read, copy is masked.
class FrameWalk
{
public:
    // asked and linkStarting are shared by both directions: requests add to
    // what is asked, replies read it and take from it.
    FrameWalk(const QByteArray& source, QByteArray& copy, bool received, Asked& asked, bool& linkStarting)
        : m_source(source), m_copy(copy), m_received(received), m_asked(asked), m_linkStarting(linkStarting)
    {
    }

    quint8 at(int i) const { return byteAt(m_source, i); }

    // An address field ends with the byte whose lowest bit is set, after four bytes at most.
    bool skipAddress(int& p, int end) const
    {
        for (int i = 0; i < 4 && p < end; ++i) {
            if (at(p++) & 0x01)
                return true;
        }
        return false;
    }

    // The frame from its format field up to end (its closing flag, when
    // complete); one not yet complete changes nothing of what was asked.
    void frame(int start, int end, bool complete, SecretMasker::Track& track)
    {
        if (end - start < 2)
            return;
        const bool segmented = at(start) & 0x08;
        const int declared = ((at(start) & 0x07) << 8) | at(start + 1);
        int p = start + 2;
        if (!skipAddress(p, end) || !skipAddress(p, end) || p >= end)
            return;
        const quint8 control = at(p++);
        const bool iFrame = (control & 0x01) == 0;
        const bool uiFrame = (control & 0xEF) == 0x03;
        if (!iFrame && !uiFrame) {
            // SNRM, DISC, UA, DM, FRMR: the APDU this side was sending ends.
            // What was asked stays until the meter's UA to an SNRM: a late
            // reply may come after a DISC, or before the UA of the new link.
            if ((control & 0x03) == 0x03 && complete) {
                track = SecretMasker::Track{};
                const auto kind = static_cast<quint8>(control & ~PollFinalBit);
                if (!m_received) {
                    m_linkStarting = kind == ControlSnrm;
                } else if (kind == ControlUa && m_linkStarting) {
                    m_asked = Asked{};
                    m_linkStarting = false;
                }
            }
            return;
        }
        p += 2; // header check sequence
        // Up to the frame check sequence, even when the block ends before it.
        const int infoEnd = std::min(end, start + declared - 2);
        if (uiFrame) {
            // An event notification between two segments is no part of their
            // APDU; a reply in one is no answer the client takes.
            information(p, infoEnd, complete, segmented, track.unnumbered, m_asked.masked, !m_received);
            return;
        }
        // A frame sent again (the same N(S) as the last one, even after its
        // APDU ended) takes the place of the first one: the same request or
        // answer, counted once, and masked at least as it was.
        const int sendSequence = (control >> 1) & 0x07;
        if (sendSequence == track.lastSendSequence) {
            track.apdu = track.before;
            const Masked now = m_asked.masked;
            const Masked either{now.lastSecret || track.maskedBefore.lastSecret,
                                quint16(now.invokeIds | track.maskedBefore.invokeIds)};
            information(p, infoEnd, complete, segmented, track.apdu, either, false);
            return;
        }
        track.before = track.apdu;
        track.maskedBefore = m_asked.masked;
        track.lastSendSequence = sendSequence;
        information(p, infoEnd, complete, segmented, track.apdu, m_asked.masked, true);
    }

private:
    // The information field from p to end, masked by what is asked; counts:
    // an APDU that ends here adds to what is asked, or takes from it.
    void information(int p, int end, bool complete, bool segmented, SecretMasker::Apdu& apdu, Masked masked,
                     bool counts)
    {
        if (end <= p)
            return;
        if (!apdu.following) {
            apdu.header = 0;
            apdu.bytes.clear();
            apdu.length = 0;
        }
        // The LLC header; segments of one or two bytes spread it over frames.
        for (; apdu.header < LlcHeaderBytes && p < end; ++p, ++apdu.header) {
            if (!isLlcByte(apdu.header, at(p))) {
                apdu = SecretMasker::Apdu{false, 0, {}, 0, apdu.secretBlocks};
                return;
            }
        }
        apdu.following = segmented;
        if (apdu.header < LlcHeaderBytes) {
            if (!segmented)
                apdu.header = 0;
            return;
        }
        const int base = apdu.length;
        const int count = end - p;
        // Only an AARQ is read past its descriptor: the other APDUs keep no
        // more, so that a long reply cut into many blocks is not copied again
        // with each block.
        const bool aarq = apdu.bytes.isEmpty() ? count > 0 && at(p) == AarqTag : byteAt(apdu.bytes, 0) == AarqTag;
        const int kept = aarq ? MaxKept : DescribedValue;
        if (apdu.bytes.size() < kept)
            apdu.bytes.append(m_source.constData() + p, std::min(count, kept - apdu.bytes.size()));
        apdu.length += count;

        ApduScan scan(apdu.bytes, apdu.secretBlocks, m_received, masked);
        scan.run();
        for (const Range& range : scan.ranges) {
            const int from = std::max(range.from, base);
            const int to = std::min<qint64>(range.to, qint64(base) + count);
            for (int i = from; i < to; ++i)
                m_copy[p + i - base] = MaskByte;
        }
        if (complete && !segmented) {
            apdu.secretBlocks = scan.nextSecretBlocks;
            if (counts)
                record(scan);
            apdu.header = 0;
            apdu.bytes.clear();
            apdu.length = 0;
        }
    }

    void record(const ApduScan& scan)
    {
        if (m_received) {
            int invokeId = 0;
            if (scan.endsGet(invokeId))
                answered(m_asked, invokeId);
            return;
        }
        if (scan.reply != ApduScan::Reply::AsBefore)
            m_asked.masked.lastSecret = scan.reply == ApduScan::Reply::Secret;
        if (scan.getNormal)
            requested(m_asked, scan.invokeId, scan.reply == ApduScan::Reply::Secret);
    }

    const QByteArray& m_source;
    QByteArray& m_copy;
    bool m_received;
    Asked& m_asked;
    bool& m_linkStarting;
};

} // namespace

QByteArray SecretMasker::mask(const QByteArray& block, Direction direction)
{
    const bool received = direction == Direction::Received;
    Line& line = received ? m_received : m_sent;
    // Most blocks start with a frame: no copy then.
    const QByteArray source = line.pending.isEmpty() ? block : line.pending + block;
    const int offset = line.pending.size();
    line.pending.clear();
    QByteArray copy = source;
    FrameWalk walk(source, copy, received, m_asked, m_linkStarting);
    // Frames are cut as the link cuts them.
    for (int pos = 0; pos < source.size();) {
        const HDLC::Frame::Cut cut = HDLC::Frame::cut(source, pos);
        if (cut.kind != HDLC::Frame::Cut::Partial) {
            if (cut.kind == HDLC::Frame::Cut::Whole)
                walk.frame(pos + 1, pos + cut.length - 1, true, line.track);
            pos += cut.next();
            continue;
        }
        // Cut by the end of the block: looked at as far as it goes, followed
        // for real once the rest has come.
        Track trial = line.track;
        walk.frame(pos + 1, source.size(), false, trial);
        line.pending = source.mid(pos);
        break;
    }
    return copy.mid(offset);
}

void SecretMasker::reset()
{
    m_sent = Line{};
    m_received = Line{};
    m_asked = Asked{};
    m_linkStarting = false;
}

QByteArray maskSecrets(const QByteArray& frames)
{
    return SecretMasker().mask(frames);
}

QByteArray outlineOf(const QByteArray& bytes, int headerLength)
{
    QByteArray text = bytes.left(qMax(headerLength, 0)).toHex().toUpper();
    if (!text.isEmpty())
        text += bytes.size() > headerLength ? "... " : " ";
    return text + "(" + QByteArray::number(bytes.size()) + " bytes)";
}

} // namespace DLMS
