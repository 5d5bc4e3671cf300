#include "SecretMask.h"

#include <algorithm>

namespace DLMS {

namespace {

constexpr quint8 Flag = 0x7E;
constexpr quint8 AarqTag = 0x60;
constexpr quint8 CallingAuthenticationValueTag = 0xAC;
constexpr quint8 SetRequestTag = 0xC1;
constexpr quint8 ActionRequestTag = 0xC3;
constexpr quint16 AssociationLnClass = 15;
constexpr quint8 SecretAttribute = 7;
constexpr quint8 ChangeSecretMethod = 2;

// Every position handed around is an index into the copy being masked; no
// read goes past the given end, whatever the bytes claim.
class Masker
{
public:
    explicit Masker(QByteArray& bytes) : m_bytes(bytes) {}

    void frames()
    {
        const int size = m_bytes.size();
        int pos = 0;
        while (pos + 2 < size) {
            if (at(pos) != Flag || (at(pos + 1) & 0xF0) != 0xA0) {
                ++pos;
                continue;
            }
            const int length = ((at(pos + 1) & 0x07) << 8) | at(pos + 2);
            // Format, two one-byte addresses, control and FCS at least.
            if (length < 6) {
                ++pos;
                continue;
            }
            const int closing = pos + 1 + length;
            frame(pos + 1, std::min(closing, size), closing < size);
            // The closing flag may open the next frame.
            pos = closing;
        }
    }

private:
    quint8 at(int i) const { return static_cast<quint8>(m_bytes.at(i)); }

    void fill(int from, int to)
    {
        for (int i = std::max(from, 0); i < std::min(to, m_bytes.size()); ++i)
            m_bytes[i] = MaskByte;
    }

    // An address field ends with the byte whose lowest bit is set, after four bytes at most.
    bool skipAddress(int& p, int end) const
    {
        for (int i = 0; i < 4 && p < end; ++i) {
            if (at(p++) & 0x01)
                return true;
        }
        return false;
    }

    void frame(int start, int end, bool complete)
    {
        int p = start + 2;
        if (!skipAddress(p, end) || !skipAddress(p, end) || p >= end)
            return;
        const quint8 control = at(p++);
        const bool iFrame = (control & 0x01) == 0;
        const bool uiFrame = (control & 0xEF) == 0x03;
        if (!iFrame && !uiFrame)
            return;
        p += 2; // header check sequence
        const int infoEnd = complete ? end - 2 : end;
        // Later segments carry no LLC header and so never match here.
        if (infoEnd - p < 4 || at(p) != 0xE6 || (at(p + 1) & 0xFE) != 0xE6 || at(p + 2) != 0x00)
            return;
        apdu(p + 3, infoEnd);
    }

    void apdu(int p, int end)
    {
        switch (at(p)) {
        case AarqTag:
            aarq(p, end);
            break;
        case SetRequestTag:
            // normal (1) and with-first-datablock (2): the value follows the descriptor
            if (isDescriptorOf(p, end, {1, 2}, SecretAttribute))
                fill(p + 12, end);
            break;
        case ActionRequestTag:
            // normal (1) and with-first-pblock (4): the parameter follows the descriptor
            if (isDescriptorOf(p, end, {1, 4}, ChangeSecretMethod))
                fill(p + 12, end);
            break;
        default:
            break;
        }
    }

    // Tag, choice, invoke-id, class id (2), logical name (6), attribute or method.
    bool isDescriptorOf(int p, int end, std::initializer_list<quint8> choices, quint8 index) const
    {
        if (end - p < 12)
            return false;
        const quint8 choice = at(p + 1);
        const quint16 classId = static_cast<quint16>((at(p + 3) << 8) | at(p + 4));
        return std::find(choices.begin(), choices.end(), choice) != choices.end()
            && classId == AssociationLnClass && at(p + 11) == index;
    }

    // BER definite length of one, two or three bytes.
    bool berLength(int& p, int end, int& length) const
    {
        if (p >= end)
            return false;
        const quint8 first = at(p++);
        if (first < 0x80) {
            length = first;
            return true;
        }
        const int count = first & 0x7F;
        if (count < 1 || count > 2 || end - p < count)
            return false;
        length = 0;
        for (int i = 0; i < count; ++i)
            length = (length << 8) | at(p++);
        return true;
    }

    void aarq(int p, int end)
    {
        int q = p + 1;
        int length = 0;
        if (!berLength(q, end, length))
            return;
        const int aarqEnd = std::min(q + length, end);
        while (q < aarqEnd) {
            const quint8 tag = at(q++);
            int elementLength = 0;
            if (!berLength(q, aarqEnd, elementLength)) {
                if (tag == CallingAuthenticationValueTag)
                    fill(q, aarqEnd);
                return;
            }
            const int elementEnd = std::min(q + elementLength, aarqEnd);
            if (tag == CallingAuthenticationValueTag) {
                // A choice ([0] character string, [1] bit string, ...) around the value.
                int v = q + 1;
                int valueLength = 0;
                if (q < elementEnd && berLength(v, elementEnd, valueLength))
                    fill(v, std::min(v + valueLength, elementEnd));
                else
                    fill(q, elementEnd);
            }
            q = elementEnd;
        }
    }

    QByteArray& m_bytes;
};

} // namespace

QByteArray maskSecrets(const QByteArray& frames)
{
    QByteArray copy = frames;
    Masker(copy).frames();
    return copy;
}

} // namespace DLMS
