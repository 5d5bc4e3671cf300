/*
 * Condenses a firmware image into a small record: a type byte and four 32-bit numbers. read()
 * takes the fields from offsets that depend on the layout, by way of u32At() and u8At(), and
 * make() packs them.
 */
#include "FirmwareImageHeader.h"

#include "ByteStream.h"

namespace FirmwareImageHeader {

namespace {

// The cursor is placed only inside the image (or at its end), never past it.
const char* cursorAt(const QByteArray& image, int offset)
{
    if (offset > image.size())
        DLMS::throwOutOfRange();
    return image.constData() + offset;
}

quint32 u32At(const QByteArray& image, int offset)
{
    const char* cursor = cursorAt(image, offset);
    return DLMS::readU32LE(cursor, image);
}

quint8 u8At(const QByteArray& image, int offset)
{
    const char* cursor = cursorAt(image, offset);
    return DLMS::readU8(cursor, image);
}

// Each number is stored lowest byte first: size 0x01020304 fills record[1] to record[4] with 04 03
// 02 01, and the project version ends at record[16].
Record make(quint8 type, quint32 size, quint32 checksum, quint32 further, quint32 projectVersion)
{
    Record record{};
    record[0] = type;
    int at = 1;
    for (quint32 field : {size, checksum, further, projectVersion}) {
        for (int shift = 0; shift < 32; shift += 8)
            record[size_t(at++)] = quint8(field >> shift);
    }
    return record;
}

} // namespace

Record read(const QByteArray& image, Layout layout)
{
    if (layout == Layout::FromV2) {
        const quint32 size = u32At(image, 0x00);
        if (image.size() < fromV2MinimumSize)
            DLMS::throwOutOfRange();
        const quint32 crc = DLMS::crc32(image.constData() + fromV2MinimumSize, image.size() - fromV2MinimumSize);
        // The stored checksum covers the bytes after the header. A mismatch gives type 0xFF with
        // zero fields, not an exception.
        if (crc != u32At(image, 0x04))
            return make(0xFF, 0, 0, 0, 0);
        const quint32 projectVersion = u32At(image, 0x18);
        const quint32 further = u32At(image, 0x1C);
        const quint8 type = quint8(u32At(image, 0x20) & 0xFF);
        return make(type, size, crc, further, projectVersion);
    }
    const quint32 projectVersion = u32At(image, 0x1050);
    const quint32 further = u32At(image, 0x1054);
    const quint8 type = u8At(image, 0x1059);
    if (image.size() < beforeV2MinimumSize)
        DLMS::throwOutOfRange();
    const quint32 size = u32At(image, 0x1000);
    // Here the checksum is computed over the whole image and compared with nothing.
    return make(type, size, DLMS::crc32(image.constData(), image.size()), further, projectVersion);
}

} // namespace FirmwareImageHeader
