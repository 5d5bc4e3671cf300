// The A-XDR decoder of data values, as a whole buffer and value after value
// the way a reply's list of results is read.

#include "AXDRConverter.h"
#include "ByteStream.h"
#include "FuzzSupport.h"

namespace {

// A reader of its own that only walks the encoding and writes it out again in
// its one standard form: a length in another form than the shortest (81 05,
// 82 0005, or a first byte 80 or 83-FF read as itself) becomes the shortest,
// and the unused bits of a bit-string's last byte become 0. Everything else
// is copied as it stands. Returns false where the walk cannot go on.
class Canonical
{
public:
    explicit Canonical(const QByteArray& data) : m_data(data) {}

    bool value(int depth = 0)
    {
        if (depth > DLMS::AXDRConverter::MaxNesting)
            return false;
        quint8 tag = 0;
        if (!byte(&tag))
            return false;
        m_out.append(char(tag));
        switch (tag) {
        case 0:
            return true;
        case 1:
        case 2: {
            int count = 0;
            if (!length(&count))
                return false;
            for (int i = 0; i < count; ++i) {
                if (!value(depth + 1))
                    return false;
            }
            return true;
        }
        case 4: {
            int bits = 0;
            if (!length(&bits))
                return false;
            const int size = (bits + 7) / 8;
            if (!copy(size))
                return false;
            if (bits % 8)
                m_out[m_out.size() - 1] = char(quint8(m_out.at(m_out.size() - 1)) & quint8(0xFF00 >> (bits % 8)));
            return true;
        }
        case 9:
        case 10:
        case 12: {
            int size = 0;
            return length(&size) && copy(size);
        }
        case 3:
        case 15:
        case 17:
        case 22:
            return copy(1);
        case 16:
        case 18:
            return copy(2);
        case 5:
        case 6:
        case 23:
        case 27:
            return copy(4);
        case 26:
            return copy(5);
        case 20:
        case 21:
        case 24:
            return copy(8);
        case 25:
            return copy(12);
        default:
            return false;
        }
    }

    int consumed() const { return m_at; }
    const QByteArray& out() const { return m_out; }

private:
    bool byte(quint8* out)
    {
        if (m_at >= m_data.size())
            return false;
        *out = quint8(m_data.at(m_at++));
        return true;
    }

    bool length(int* out)
    {
        quint8 first = 0;
        if (!byte(&first))
            return false;
        int value = first;
        if (first == 0x81 || first == 0x82) {
            value = 0;
            for (int i = 0; i < first - 0x80; ++i) {
                quint8 next = 0;
                if (!byte(&next))
                    return false;
                value = value << 8 | next;
            }
        }
        m_out.append(DLMS::writeLength(quint16(value)));
        *out = value;
        return true;
    }

    bool copy(int size)
    {
        if (size > m_data.size() - m_at)
            return false;
        m_out.append(m_data.constData() + m_at, size);
        m_at += size;
        return true;
    }

    const QByteArray& m_data;
    int m_at = 0;
    QByteArray m_out;
};

// A value the decoder accepted goes back as the bytes it came from: nothing
// read is lost or changed on the way (a value that is read, then written
// unedited, must leave the meter as it was).
void checkSameBytes(const QByteArray& input, const DLMS::Variant& value, int consumed)
{
    Canonical canonical(input);
    Fuzz::require(canonical.value(), "the accepted input walks as A-XDR");
    Fuzz::require(canonical.consumed() == consumed, "decoder and walk end at the same byte");
    bool encoded = true;
    const QByteArray again = *DLMS::AXDRConverter::encode(value, &encoded);
    Fuzz::require(encoded, "encoding of a decoded value");
    Fuzz::require(again == canonical.out(), "re-encoding gives the bytes read");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = Fuzz::rawBytes(data, size);

    {
        const char* cursor = bytes.constData();
        bool ok = true;
        DLMS::AXDRConverter converter;
        const QSharedPointer<DLMS::Variant> value = DLMS::AXDRConverter::decode(cursor, bytes, &ok, &converter);
        if (ok) {
            value->toString();
            checkSameBytes(bytes, *value, int(cursor - bytes.constData()));
        }
    }

    DLMS::AXDRConverter converter;
    const char* cursor = bytes.constData();
    const char* const end = bytes.constData() + bytes.size();
    while (cursor < end) {
        const char* before = cursor;
        bool readOk = true;
        DLMS::AXDRConverter::decode(cursor, bytes, &readOk, &converter);
        Fuzz::require(cursor >= before && cursor <= end, "cursor inside the data");
        if (!readOk || cursor == before)
            break;
    }
    return 0;
}
