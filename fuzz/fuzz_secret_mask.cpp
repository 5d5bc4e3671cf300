// The secret masker against an oracle that knows where every secret byte
// sits. The input drives a generator of link traffic built with the link's
// own frame code: associations with a password or a challenge, SET and ACTION
// of every secret the masker knows (whole or in data blocks), GET of them
// answered whole, in blocks or refused, plain services, event notifications,
// RR and RNR frames and link resets; with the segment size, frames sent again
// with the same N(S), flags shared between frames and the cutting of each
// direction's bytes into blocks all taken from the input.
// Property: every block comes back with its size, every secret byte masked,
// every other byte as it was, except where the masker cannot know better:
// - a value of a SET or ACTION of a secret and the data of a secret GET
//   reply are masked from the value on: its type and length bytes, and in
//   data blocks the block headers inside that part, may be masked too.
// Besides, the raw input is masked as one block each way: only its size counts.
// A stream ends after MaxFrames frames, wherever it is: an input that made
// thousands of frames in one-byte segments ran slowly and found nothing that
// a short one does not.
//
// Input: [segment][address][cut], then operations [op][style][parameters].
// segment: the information field size (0: 128); address bit 0: a four-byte
// server address; cut: the largest block the bytes of a direction are fed in
// (0: all at once). style bits 0-1: the client sends again its first, last or
// every segment; bits 2-3: the meter the same; bit 4: frames share flags;
// bit 5: an event notification before the reply's last segment; bit 6: the
// meter answers the first poll with RNR; bit 7: a secret GET answered whole
// is answered late, after DISC, after the next request (another invoke-id)
// or after the SNRM of a new link, as the next input byte says.

#include "FuzzSupport.h"
#include "HdlcFrame.h"
#include "SecretMask.h"

#include <QVector>

namespace {

using Direction = DLMS::SecretMasker::Direction;

enum Class : quint8 { Keep, Secret, May };
using Classes = QVector<quint8>;

struct Attribute {
    quint16 classId;
    quint8 index;
};
// The oracle's own list of what is secret.
const QVector<Attribute> setSecrets = {{15, 7},  {19, 7},  {19, 8},    {19, 9},   {45, 3},  {45, 2}, {44, 5},
                                       {46, 4},  {100, 6}, {100, 7}, {8195, 21}, {8194, 6}, {5240, 3}};
const QVector<Attribute> getSecrets = setSecrets;
const QVector<Attribute> actionSecrets = {{15, 2}, {18, 7}};
const QVector<Attribute> plainAttributes = {{1, 2}, {3, 2}, {45, 4}, {19, 6}, {15, 3}, {8195, 20}};
const QVector<Attribute> plainMethods = {{15, 1}, {18, 1}, {70, 1}};

constexpr char InvokeId = char(0xC1);
constexpr char OtherInvokeId = char(0xC2);
constexpr int MaxFrames = 400;
const QByteArray obis = QByteArray::fromHex("0000190400FF");

class Input
{
public:
    Input(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
    bool atEnd() const { return m_at >= m_size; }
    quint8 byte() { return m_at < m_size ? m_data[m_at++] : 0; }
    // Bytes of the input while it lasts, then a pattern.
    QByteArray bytes(int count)
    {
        QByteArray out;
        for (int i = 0; i < count; ++i)
            out.append(m_at < m_size ? char(m_data[m_at++]) : char('a' + i % 26));
        return out;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_at = 0;
};

QByteArray berLength(int length)
{
    if (length < 0x80)
        return QByteArray(1, char(length));
    if (length < 0x100)
        return QByteArray::fromHex("81") + char(length);
    return QByteArray::fromHex("82") + char(length >> 8) + char(length & 0xFF);
}

QByteArray u32(quint32 value)
{
    return QByteArray(1, char(value >> 24)) + char(value >> 16) + char(value >> 8) + char(value);
}

// An APDU and what each of its bytes is.
struct Apdu {
    QByteArray bytes;
    Classes classes;
    void add(const QByteArray& more, quint8 what)
    {
        bytes += more;
        classes += Classes(more.size(), what);
    }
    void add(const Apdu& more)
    {
        bytes += more.bytes;
        classes += more.classes;
    }
    Apdu mid(int from, int count) const { return {bytes.mid(from, count), classes.mid(from, count)}; }
    // From `from` on, what is Keep may be masked.
    void mayMaskFrom(int from)
    {
        for (int i = from; i < classes.size(); ++i) {
            if (classes[i] == Keep)
                classes[i] = May;
        }
    }
};

// An octet string; its data secret or not.
Apdu octetString(const QByteArray& data, bool secret)
{
    Apdu value;
    value.add(QByteArray(1, '\x09') + berLength(data.size()), Keep);
    value.add(data, secret ? Secret : Keep);
    return value;
}

QByteArray descriptor(const Attribute& attribute)
{
    return QByteArray(1, char(attribute.classId >> 8)) + char(attribute.classId & 0xFF) + obis
        + char(attribute.index);
}

class Generator
{
public:
    explicit Generator(Input& input) : m_in(input)
    {
        const quint8 segment = m_in.byte();
        m_segment = segment == 0 ? 128 : segment;
        m_serverLower = (m_in.byte() & 1) ? 300 : 17;
        m_cut = m_in.byte();
        m_cutState = m_cut;
    }

    void run()
    {
        // Bounded, so that a run stays short.
        for (int op = 0; op < 24 && !m_in.atEnd() && !spent(); ++op) {
            const quint8 kind = m_in.byte();
            m_style = m_in.byte();
            operation(kind % 12);
        }
        flush();
    }

private:
    void operation(int kind)
    {
        switch (kind) {
        case 0:
            association();
            break;
        case 1:
        case 2: {
            const Attribute secret = setSecrets[m_in.byte() % setSecrets.size()];
            const QByteArray data = value();
            if (kind == 1)
                exchange(withValue(0xC1, secret, data, true), reply("C501C100"));
            else
                inBlocks(0xC1, descriptor(secret) + '\0', 0x02, 0x03, data);
            break;
        }
        case 3:
        case 4: {
            const Attribute secret = actionSecrets[m_in.byte() % actionSecrets.size()];
            const QByteArray data = value();
            if (kind == 3)
                exchange(withValue(0xC3, secret, data, true), reply("C701C10000"));
            else
                inBlocks(0xC3, descriptor(secret), 0x04, 0x06, data);
            break;
        }
        case 5:
        case 6:
        case 7: {
            const Attribute secret = getSecrets[m_in.byte() % getSecrets.size()];
            if (kind == 7) {
                exchange(get(secret), reply("C401C1010D"));
                break;
            }
            const QByteArray data = value();
            if (kind == 5) {
                Apdu answer = reply("C401C100");
                answer.add(octetString(data, true));
                answer.mayMaskFrom(4);
                if (m_style & 0x80)
                    late(get(secret), answer);
                else
                    exchange(get(secret), answer);
            } else {
                replyInBlocks(secret, data);
            }
            break;
        }
        case 8: {
            const Attribute plain = plainAttributes[m_in.byte() % plainAttributes.size()];
            Apdu answer = reply("C401C100");
            answer.add(octetString(value(), false));
            exchange(get(plain), answer);
            break;
        }
        case 9: {
            const quint8 which = m_in.byte();
            const QByteArray data = value();
            if (which & 0x80)
                exchange(withValue(0xC3, plainMethods[which % plainMethods.size()], data, false), reply("C701C10000"));
            else
                exchange(withValue(0xC1, plainAttributes[which % plainAttributes.size()], data, false), reply("C501C100"));
            break;
        }
        case 10:
            event();
            break;
        default:
            linkReset();
            break;
        }
    }

    QByteArray value() { return m_in.bytes(1 + m_in.byte() % 160); }

    static Apdu reply(const char* hex)
    {
        Apdu apdu;
        apdu.add(QByteArray::fromHex(hex), Keep);
        return apdu;
    }

    Apdu get(const Attribute& attribute, char invokeId = InvokeId) const
    {
        Apdu apdu;
        apdu.add(QByteArray::fromHex("C001") + invokeId + descriptor(attribute) + '\0', Keep);
        return apdu;
    }

    // The answer to a request comes after the client gave it up.
    void late(const Apdu& request, const Apdu& answer)
    {
        const int meterRepeats = (m_style >> 2) & 3;
        segments(Direction::Sent, request, m_style & 3);
        switch (m_in.byte() % 3) {
        case 0:
            put(Direction::Sent, HDLC::Frame(HDLC::Frame::DISC, Client, 1, m_serverLower), {});
            segments(Direction::Received, answer, meterRepeats);
            put(Direction::Received, HDLC::Frame(HDLC::Frame::UA, Client, 1, m_serverLower), {});
            m_sendSequence[0] = m_sendSequence[1] = 0;
            break;
        case 1: {
            // A plain read with an id no secret request waits on: its answer stays readable.
            const Attribute plain = plainAttributes[m_in.byte() % plainAttributes.size()];
            Apdu next = reply("C401C200");
            next.add(octetString(value(), false));
            segments(Direction::Sent, get(plain, OtherInvokeId), m_style & 3);
            segments(Direction::Received, answer, meterRepeats);
            segments(Direction::Received, next, meterRepeats);
            break;
        }
        default:
            put(Direction::Sent, HDLC::Frame(HDLC::Frame::SNRM, Client, 1, m_serverLower), {});
            segments(Direction::Received, answer, meterRepeats);
            put(Direction::Received, HDLC::Frame(HDLC::Frame::UA, Client, 1, m_serverLower), {});
            m_sendSequence[0] = m_sendSequence[1] = 0;
            break;
        }
    }

    // A SET (no access selection) or an ACTION (a parameter follows) of a
    // value; one of a secret is masked from the byte behind the descriptor on.
    static Apdu withValue(quint8 tag, const Attribute& target, const QByteArray& data, bool secret)
    {
        Apdu apdu;
        apdu.add(QByteArray(1, char(tag)) + '\x01' + InvokeId + descriptor(target) + (tag == 0xC1 ? '\0' : '\x01'),
                 Keep);
        apdu.add(octetString(data, secret));
        if (secret)
            apdu.mayMaskFrom(12);
        return apdu;
    }

    // A SET or ACTION whose value goes in data blocks of a size from the input.
    void inBlocks(quint8 tag, const QByteArray& head, quint8 first, quint8 next, const QByteArray& data)
    {
        const Apdu encoded = octetString(data, true);
        const int size = 1 + m_in.byte() % 64;
        quint32 number = 1;
        for (int at = 0; at < encoded.bytes.size() && !spent(); at += size, ++number) {
            const bool last = at + size >= encoded.bytes.size();
            const Apdu raw = encoded.mid(at, size);
            Apdu request;
            request.add(QByteArray(1, char(tag)) + char(at == 0 ? first : next) + InvokeId
                            + (at == 0 ? head : QByteArray()),
                        Keep);
            request.add(QByteArray(1, char(last)) + u32(number) + berLength(raw.bytes.size()), Keep);
            request.add(raw);
            // The first block from its descriptor on, a later one from the raw data's length on.
            request.mayMaskFrom(at == 0 ? 12 : 8);
            const QByteArray answer = tag == 0xC1 ? (last ? QByteArray::fromHex("C503C100") + u32(number)
                                                          : QByteArray::fromHex("C502C1") + u32(number))
                                                  : (last ? QByteArray::fromHex("C701C10000")
                                                          : QByteArray::fromHex("C705C1") + u32(number));
            Apdu response;
            response.add(answer, Keep);
            exchange(request, response);
        }
    }

    void replyInBlocks(const Attribute& secret, const QByteArray& data)
    {
        const Apdu encoded = octetString(data, true);
        const int size = 1 + m_in.byte() % 64;
        quint32 number = 1;
        for (int at = 0; at < encoded.bytes.size() && !spent(); at += size, ++number) {
            const bool last = at + size >= encoded.bytes.size();
            const Apdu raw = encoded.mid(at, size);
            Apdu answer = reply("C402C1");
            answer.add(QByteArray(1, char(last)) + u32(number) + '\0' + berLength(raw.bytes.size()), Keep);
            answer.add(raw);
            answer.mayMaskFrom(9);
            Apdu request = get(secret);
            if (at > 0) {
                request = Apdu{};
                request.add(QByteArray::fromHex("C002") + InvokeId + u32(number - 1), Keep);
            }
            exchange(request, answer);
        }
    }

    void association()
    {
        const bool high = m_in.byte() & 1;
        const QByteArray secret = m_in.bytes(1 + m_in.byte());
        Apdu body;
        body.add(QByteArray::fromHex("A109060760857405080101" "8A020780" "8B07608574050802") + char(high ? 2 : 1),
                 Keep);
        const QByteArray inner = QByteArray(1, '\x80') + berLength(secret.size());
        body.add(QByteArray(1, '\xAC') + berLength(inner.size() + secret.size()) + inner, Keep);
        body.add(secret, Secret);
        body.add(QByteArray::fromHex("BE10040E01000000065F1F0400001E1D0400"), Keep);
        Apdu aarq;
        aarq.add(QByteArray(1, '\x60') + berLength(body.bytes.size()), Keep);
        aarq.add(body);
        exchange(aarq, reply("6129A109060760857405080101A203020100A305A103020100BE10040E0800065F1F040000101D04000007"));
    }

    void event()
    {
        Apdu notification;
        notification.add(QByteArray::fromHex("C200") + descriptor({1, 2}), Keep);
        notification.add(octetString(value(), false));
        unnumbered(notification);
    }

    void unnumbered(const Apdu& apdu)
    {
        Apdu information;
        information.add(QByteArray::fromHex("E6E700"), Keep);
        information.add(apdu);
        HDLC::Frame frame(HDLC::Frame::UI, Client, 1, m_serverLower, information.bytes);
        frame.setPollFinal(false);
        put(Direction::Received, frame, information.classes);
    }

    void linkReset()
    {
        const bool disconnect = m_style & 1;
        put(Direction::Sent, HDLC::Frame(disconnect ? HDLC::Frame::DISC : HDLC::Frame::SNRM, Client, 1, m_serverLower),
            {});
        put(Direction::Received, HDLC::Frame(HDLC::Frame::UA, Client, 1, m_serverLower), {});
        m_sendSequence[0] = m_sendSequence[1] = 0;
    }

    // A request and its reply, each in segments; RR frames acknowledge and poll.
    void exchange(const Apdu& request, const Apdu& answer)
    {
        segments(Direction::Sent, request, m_style & 3);
        segments(Direction::Received, answer, (m_style >> 2) & 3);
    }

    void segments(Direction direction, const Apdu& apdu, int repeat)
    {
        const bool sent = direction == Direction::Sent;
        const int index = sent ? 0 : 1;
        Apdu information;
        information.add(QByteArray::fromHex(sent ? "E6E600" : "E6E700"), Keep);
        information.add(apdu);
        HDLC::Frame whole(HDLC::Frame::I, Client, 1, m_serverLower, information.bytes);
        whole.ns = m_sendSequence[index];
        whole.nr = m_sendSequence[1 - index];
        HDLC::Parameters parameters;
        parameters.maxInfoLengthTransmit = quint16(m_segment);
        const QList<HDLC::Frame> frames = HDLC::Frame::split(whole, parameters);
        const Direction other = sent ? Direction::Received : Direction::Sent;
        int at = 0;
        for (int i = 0; i < frames.size() && !spent(); ++i) {
            const HDLC::Frame& frame = frames[i];
            const Classes classes = information.classes.mid(at, frame.info().size());
            at += frame.info().size();
            const bool last = i + 1 == frames.size();
            if (!sent && i > 0) {
                // The client polls for the next segment.
                put(other, receiveReady(HDLC::Frame::RR, frame.ns.value()), {});
            }
            if (!sent && last && (m_style & 0x20))
                event();
            if (!sent && i == 0 && (m_style & 0x40)) {
                put(Direction::Received, receiveReady(HDLC::Frame::RNR, m_sendSequence[0]), {});
                put(Direction::Sent, receiveReady(HDLC::Frame::RR, frame.ns.value()), {});
            }
            put(direction, frame, classes);
            const bool again = repeat == 3 || (repeat == 1 && i == 0) || (repeat == 2 && last);
            if (again) {
                // Asked for again, or sent again after a time-out.
                if (!sent)
                    put(other, receiveReady(HDLC::Frame::RR, frame.ns.value()), {});
                put(direction, frame, classes);
            }
            if (sent && !last)
                put(other, receiveReady(HDLC::Frame::RR, quint8(frame.ns.value() + 1)), {});
        }
        m_sendSequence[index] = quint8((frames.last().ns.value() + 1) & 7);
    }

    HDLC::Frame receiveReady(quint8 type, quint8 nr) const
    {
        HDLC::Frame frame(type, Client, 1, m_serverLower);
        frame.nr = nr;
        return frame;
    }

    // The frame's bytes on the line of its direction; information: what the
    // bytes of its information field are.
    bool spent() const { return m_frames >= MaxFrames; }

    void put(Direction direction, const HDLC::Frame& frame, const Classes& information)
    {
        if (spent())
            return;
        ++m_frames;
        const int index = direction == Direction::Sent ? 0 : 1;
        if (m_current != index)
            flush();
        m_current = index;
        QByteArray bytes = *frame.serialize(index == 1);
        Classes classes(bytes.size(), Keep);
        if (!information.isEmpty()) {
            const int infoAt = bytes.size() - 3 - information.size();
            for (int i = 0; i < information.size(); ++i)
                classes[infoAt + i] = information[i];
        }
        // The closing flag of this direction's last frame opens this one.
        if ((m_style & 0x10) && m_started[index]) {
            bytes.remove(0, 1);
            classes.remove(0);
        }
        m_started[index] = true;
        m_line += bytes;
        m_classes += classes;
    }

    // What one direction has put on the line goes to the masker in blocks.
    void flush()
    {
        if (m_current < 0 || m_line.isEmpty())
            return;
        const Direction direction = m_current == 0 ? Direction::Sent : Direction::Received;
        int at = 0;
        while (at < m_line.size()) {
            int size = m_line.size() - at;
            if (m_cut != 0) {
                m_cutState = quint8(m_cutState * 109 + 89);
                size = qMin(size, 1 + m_cutState % m_cut);
            }
            const QByteArray block = m_line.mid(at, size);
            const QByteArray masked = m_masker.mask(block, direction);
            Fuzz::require(masked.size() == block.size(), "a block keeps its size");
            const quint8* classes = m_classes.constData() + at;
            const char* out = masked.constData();
            const char* in = block.constData();
            for (int i = 0; i < size; ++i) {
                const quint8 what = classes[i];
                const bool starred = out[i] == DLMS::MaskByte;
                const bool kept = out[i] == in[i];
                if (what == Secret)
                    Fuzz::require(starred, "a secret byte is masked");
                else if (what == Keep)
                    Fuzz::require(kept, "a byte that is no secret is kept");
                else
                    Fuzz::require(kept || starred, "a byte is kept or masked");
            }
            at += size;
        }
        m_line.clear();
        m_classes.clear();
    }

    static constexpr quint8 Client = 16;
    Input& m_in;
    DLMS::SecretMasker m_masker;
    int m_segment = 128;
    quint16 m_serverLower = 17;
    quint8 m_cut = 0;
    quint8 m_cutState = 0;
    quint8 m_style = 0;
    quint8 m_sendSequence[2] = {0, 0};
    bool m_started[2] = {false, false};
    int m_current = -1;
    int m_frames = 0;
    QByteArray m_line;
    Classes m_classes;
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Input input(data, size);
    Generator(input).run();

    const QByteArray raw = Fuzz::rawBytes(data, size);
    DLMS::SecretMasker masker;
    Fuzz::require(masker.mask(raw, Direction::Sent).size() == raw.size(), "raw block keeps its size");
    Fuzz::require(masker.mask(raw, Direction::Received).size() == raw.size(), "raw block keeps its size");
    return 0;
}
