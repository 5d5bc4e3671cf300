/*
 * Turns a tree of Variants into A-XDR bytes and back, each value led by its tag byte. The static
 * and member entry points end in two recursive workers, encodeInto and decodeValue, which call
 * themselves for the elements of arrays and structures. A failure is recorded through setLastError
 * together with the ok flag, and whatever was built by then is still returned, so a result counts
 * as complete only if ok stayed true. Decoding keeps its depth and its stop flag in the object,
 * shared by all nesting levels, so one converter must not run two decodes at once.
 */
#include "AXDRConverter.h"

#include "ByteStream.h"
#include "CosemDateTime.h"
#include "DlmsError.h"

#include <algorithm>
#include <cstring>

namespace DLMS {

namespace {

constexpr int MaxLength = 0xFFFF;

QString notSupported(const QString& type)
{
    return QStringLiteral("type \"%1\" not supported").arg(type);
}

} // namespace

AXDRConverter::~AXDRConverter() = default;

// The returned pointer is not null even after a failure; it then holds the bytes written up to
// that point, so test ok and not the pointer.
QSharedPointer<QByteArray> AXDRConverter::encode(const Variant& value, bool* ok,
                                                 AXDRConverter* converter)
{
    AXDRConverter temporary;
    AXDRConverter* used = converter ? converter : &temporary;
    return QSharedPointer<QByteArray>::create(used->encodeVariant(value, ok));
}

QSharedPointer<Variant> AXDRConverter::decode(const QByteArray& data, bool* ok,
                                              AXDRConverter* converter)
{
    const char* cursor = data.constData();
    // The cursor is local and dropped here, so bytes left over behind the value go unreported. A
    // caller that has to notice them uses the cursor form.
    return decode(cursor, data, ok, converter);
}

// The cursor must point into data's own buffer, because the bytes still available are reckoned
// from data's end. It moves on as values are read, so a row of values can be taken with one call
// after another.
QSharedPointer<Variant> AXDRConverter::decode(const char*& cursor, const QByteArray& data,
                                              bool* ok, AXDRConverter* converter)
{
    AXDRConverter temporary;
    AXDRConverter* used = converter ? converter : &temporary;
    return QSharedPointer<Variant>::create(used->decodeVariant(cursor, data, ok));
}

QSharedPointer<Variant> AXDRConverter::decode(const QByteArray& data, bool* ok)
{
    return decode(data, ok, this);
}

QByteArray AXDRConverter::encodeVariant(const Variant& value, bool* ok)
{
    QByteArray out;
    encodeInto(out, value, ok);
    return out;
}

// When this returns false nothing has been appended, and the caller must leave out the contents
// too: an array of 70000 elements ends up as its bare tag.
bool AXDRConverter::writeCount(QByteArray& out, int count, bool* ok)
{
    // The length form has 16 bits; a cut length would misframe everything after it.
    if (count > MaxLength) {
        setLastError(QStringLiteral("length %1 exceeds 65535").arg(count), ok);
        return false;
    }
    out.append(writeLength(static_cast<quint16>(count)));
    return true;
}

// Appends to the caller's buffer, so nested values need no buffers of their own. The tag goes out
// before it is known whether the value can be encoded.
void AXDRConverter::encodeInto(QByteArray& out, const Variant& value, bool* ok)
{
    const quint8 tag = value.type();
    writeU8(out, tag);
    switch (tag) {
    case NullData:
        break;
    case Array:
    case Structure: {
        const QVector<Variant>& elements = value.elements();
        if (!writeCount(out, elements.size(), ok))
            break;
        // A failed element leaves its tag byte and the next one follows.
        for (const Variant& element : elements)
            encodeInto(out, element, ok);
        break;
    }
    case Boolean: {
        // A meter's own byte for true goes back as it came.
        const QVariant held = value.value();
        // The decoder holds 0 and 1 as a bool and other bytes as an int, and the held type tells
        // them apart here: a byte read as 0xFF is written as 0xFF, a plain true as 1.
        writeU8(out, held.userType() == QMetaType::Int ? quint8(held.toInt()) : value.toBool() ? 1 : 0);
        break;
    }
    case BitString: {
        // The count written is in bits, not bytes; the decoder works out the byte count from it.
        const QBitArray bits = value.toBitArray();
        if (writeCount(out, bits.size(), ok))
            writeBitString(out, bits);
        break;
    }
    case DoubleLong:
    case DoubleLongUnsigned:
        // Signed and unsigned share this path because the cast keeps the two's-complement bits: -1
        // goes out as FF FF FF FF.
        writeU32(out, static_cast<quint32>(value.toInt()));
        break;
    case OctetString: {
        const QByteArray bytes = value.toByteArray();
        if (writeCount(out, bytes.size(), ok))
            writeBytes(out, bytes);
        break;
    }
    case Utf8String:
    case VisibleString: {
        const QByteArray bytes = value.toByteArray();
        if (writeCount(out, bytes.size(), ok))
            writeBytes(out, bytes);
        break;
    }
    // Fixed sizes, no length: the form held, as read or built.
    case DateTimeType:
    case DateType:
    case TimeType: {
        const QByteArray form = value.toByteArray();
        // With no length on the line, a form of the wrong size would shift everything behind it,
        // so it is refused. The sizes must match those in decodeValue.
        if (form.size() == (tag == DateTimeType ? 12 : tag == DateType ? 5 : 4))
            writeBytes(out, form);
        else
            setLastError(notSupported(QString::number(tag)), ok);
        break;
    }
    case Integer:
    case Unsigned:
    case Enum:
        writeU8(out, static_cast<quint8>(value.toInt()));
        break;
    case Long:
    case LongUnsigned:
        writeU16(out, static_cast<quint16>(value.toInt()));
        break;
    case Long64:
        writeU64(out, static_cast<quint64>(value.toInt64()));
        break;
    case Long64Unsigned:
        writeU64(out, value.toUInt64());
        break;
    // IEEE 754, big-endian, bit for bit as held.
    case Float32: {
        const float number = value.value().toFloat();
        quint32 bits = 0;
        // Copies the bit pattern; a cast would convert the number instead. 1.0 becomes 3F 80 00
        // 00.
        std::memcpy(&bits, &number, sizeof bits);
        writeU32(out, bits);
        break;
    }
    case Float64: {
        const double number = value.value().toDouble();
        quint64 bits = 0;
        std::memcpy(&bits, &number, sizeof bits);
        writeU64(out, bits);
        break;
    }
    default:
        setLastError(notSupported(QString::number(tag)), ok);
        break;
    }
}

Variant AXDRConverter::decodeVariant(const char*& cursor, const QByteArray& data, bool* ok)
{
    // Clears the stop flag left by an earlier failed decode, but just at the outermost level, so
    // that a decode still under way keeps its own.
    if (m_depth == 0)
        m_abandoned = false;
    return decodeValue(cursor, data, ok);
}

// Errors thrown by the read helpers are caught at the level where they occur, so this returns a
// default Variant for the failed value, and the containers around it still return the elements
// they gathered.
Variant AXDRConverter::decodeValue(const char*& cursor, const QByteArray& data, bool* ok)
{
    Variant result;
    try {
        const quint8 tag = readU8(cursor, data);
        switch (tag) {
        case NullData:
            break;
        case Array:
        case Structure: {
            const int count = readLength(cursor, data);
            // The outermost container sees depth 0, so 64 containers may nest and the 65th is
            // refused. Its contents stay unread, hence the stop flag.
            if (m_depth >= MaxNesting) {
                m_abandoned = true;
                setLastError(QStringLiteral("nesting deeper than %1 levels").arg(MaxNesting), ok);
                break;
            }
            QVector<Variant> elements;
            // Every element takes at least one byte, so a forged count cannot
            // reserve more than the data could hold.
            elements.reserve(std::min<qint64>(count, data.constData() + data.size() - cursor));
            ++m_depth;
            // The element that raised the stop flag is still appended, so a cut container can hold
            // fewer elements than its count: with 3 announced and the data ending inside the
            // second, it holds two.
            for (int i = 0; i < count && !m_abandoned; ++i)
                elements.append(decodeValue(cursor, data, ok));
            --m_depth;
            result = Variant(elements, tag == Structure);
            break;
        }
        case Boolean: {
            const quint8 byte = readU8(cursor, data);
            result = byte <= 1 ? Variant(byte != 0) : Variant::raw(Boolean, int(byte));
            break;
        }
        case BitString: {
            const int count = readLength(cursor, data);
            // Rounds up to whole bytes: 10 bits give (10 + 7) / 8 = 2 bytes.
            const QByteArray bytes = readBytes(cursor, (count + 7) / 8, data);
            QBitArray bits(count);
            for (int i = 0; i < count; ++i) {
                // Bit 0 is the top bit of the first byte; bit 9 is tested in byte 1 with mask
                // 0x40.
                if (static_cast<quint8>(bytes.at(i / 8)) & (0x80 >> (i % 8)))
                    bits.setBit(i);
            }
            result = Variant(bits);
            break;
        }
        case DoubleLong:
            // Here and in the cases below, the cast picks the Variant constructor and with it the
            // type held, which decides the tag on encoding again.
            result = Variant(static_cast<qint32>(readU32(cursor, data)));
            break;
        case DoubleLongUnsigned:
            result = Variant(static_cast<quint32>(readU32(cursor, data)));
            break;
        case OctetString: {
            const int count = readLength(cursor, data);
            result = Variant(readBytes(cursor, count, data));
            break;
        }
        // Whole, padding and bytes that are no text included: they go back as read.
        case VisibleString:
        case Utf8String: {
            const int count = readLength(cursor, data);
            result = Variant::raw(tag, readBytes(cursor, count, data));
            break;
        }
        case Integer:
            result = Variant(static_cast<qint8>(readU8(cursor, data)));
            break;
        case Long:
            result = Variant(static_cast<qint16>(readU16(cursor, data)));
            break;
        case Unsigned:
            result = Variant(static_cast<quint8>(readU8(cursor, data)));
            break;
        case LongUnsigned:
            result = Variant(static_cast<quint16>(readU16(cursor, data)));
            break;
        case Long64:
            result = Variant(static_cast<qint64>(readU64(cursor, data)));
            break;
        case Long64Unsigned:
            result = Variant(static_cast<quint64>(readU64(cursor, data)));
            break;
        case Enum:
            // The second argument sets an enum apart from an Unsigned, which is built from the
            // same quint8.
            result = Variant(static_cast<quint8>(readU8(cursor, data)), true);
            break;
        case Float32: {
            const quint32 bits = readU32(cursor, data);
            float number = 0;
            std::memcpy(&number, &bits, sizeof number);
            result = Variant(number);
            break;
        }
        case Float64: {
            const quint64 bits = readU64(cursor, data);
            double number = 0;
            std::memcpy(&number, &bits, sizeof number);
            result = Variant(number);
            break;
        }
        // Fixed sizes in A-XDR: no length byte follows the tag.
        case DateTimeType:
            result = Variant::raw(tag, readBytes(cursor, 12, data));
            break;
        case DateType:
            result = Variant::raw(tag, readBytes(cursor, 5, data));
            break;
        case TimeType:
            result = Variant::raw(tag, readBytes(cursor, 4, data));
            break;
        default: {
            const auto name = typeNames.constFind(tag);
            if (name != typeNames.constEnd())
                setLastError(notSupported(name.value()), ok);
            else
                setLastError(QStringLiteral("type \"%1\" unsupported data type").arg(tag), ok);
            break;
        }
        }
    } catch (Error code) {
        // Without the flag, a container whose data ran out would go on to fail once more for each
        // element still announced.
        if (code == MemoryOutOfRange)
            m_abandoned = true;
        setLastError(errorString(code), ok);
    }
    return result;
}

} // namespace DLMS
