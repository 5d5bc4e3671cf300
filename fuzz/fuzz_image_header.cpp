// The header reader of the maker's firmware image files, in both layouts:
// it throws exactly for an image too short for its layout, and otherwise
// gives the fields found at their offsets (or the blank record for a
// checksum that does not match).

#include "FirmwareImageHeader.h"
#include "DlmsError.h"
#include "FuzzSupport.h"

namespace {

quint32 le32(const QByteArray& bytes, int at)
{
    return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 | quint32(quint8(bytes[at + 2])) << 16
         | quint32(quint8(bytes[at + 3])) << 24;
}

// Bitwise, as a second opinion on the library's table-driven CRC-32.
quint32 crc32(const QByteArray& bytes, int from)
{
    quint32 crc = 0xFFFFFFFF;
    for (int i = from; i < bytes.size(); ++i) {
        crc ^= quint8(bytes[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return from >= bytes.size() ? 0 : ~crc;
}

FirmwareImageHeader::Record record(quint8 type, quint32 size, quint32 checksum, quint32 further, quint32 version)
{
    FirmwareImageHeader::Record r{};
    r[0] = type;
    int at = 1;
    for (quint32 field : {size, checksum, further, version}) {
        for (int shift = 0; shift < 32; shift += 8)
            r[size_t(at++)] = quint8(field >> shift);
    }
    return r;
}

void check(const QByteArray& image, FirmwareImageHeader::Layout layout)
{
    const bool fromV2 = layout == FirmwareImageHeader::Layout::FromV2;
    const int minimum = fromV2 ? FirmwareImageHeader::fromV2MinimumSize : FirmwareImageHeader::beforeV2MinimumSize;
    FirmwareImageHeader::Record got;
    try {
        got = FirmwareImageHeader::read(image, layout);
    } catch (const DLMS::Error& error) {
        Fuzz::require(error == DLMS::MemoryOutOfRange, "only the out-of-range error is thrown");
        Fuzz::require(image.size() < minimum, "an image long enough for its layout is read");
        return;
    }
    Fuzz::require(image.size() >= minimum, "an image too short for its layout is refused");
    FirmwareImageHeader::Record expected;
    if (fromV2) {
        const quint32 crc = crc32(image, 0x28);
        expected = crc != le32(image, 0x04) ? record(0xFF, 0, 0, 0, 0)
                                            : record(quint8(image[0x20]), le32(image, 0x00), crc, le32(image, 0x1C),
                                                     le32(image, 0x18));
    } else {
        expected = record(quint8(image[0x1059]), le32(image, 0x1000), crc32(image, 0), le32(image, 0x1054),
                          le32(image, 0x1050));
    }
    Fuzz::require(got == expected, "the record holds the fields at their offsets");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Fuzz::quietQt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray image = Fuzz::rawBytes(data, size);
    check(image, FirmwareImageHeader::Layout::FromV2);
    check(image, FirmwareImageHeader::Layout::BeforeV2);
    return 0;
}
