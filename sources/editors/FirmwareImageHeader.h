#pragma once

#include <QByteArray>

#include <array>

// The header the maker puts into its firmware images, read into the 17-byte
// firmware record (type, size, checksum, further field, project version; the
// numbers little-endian) that image_transfer_initiate sends as identifier.
// Qt Core and the protocol library's byte readers only, so that it can be
// fuzzed on its own.
namespace FirmwareImageHeader {

using Record = std::array<quint8, 17>;

// Chosen by the meter's firmware, not by the file.
enum class Layout {
    BeforeV2, // header area 0x1000..0x1064, checksum over the whole file
    FromV2,   // header at 0, CRC-32 of the bytes from 0x28 stored at 4
};

// Throws DLMS::Error 273 when the image ends before a field of its layout
// (under 4196 bytes before 2.0.0, under 40 from it). A new-layout header
// whose stored CRC does not match gives the blank record (type 0xFF).
Record read(const QByteArray& image, Layout layout);

constexpr int fromV2MinimumSize = 0x28;
constexpr int beforeV2MinimumSize = 0x1064;

} // namespace FirmwareImageHeader
