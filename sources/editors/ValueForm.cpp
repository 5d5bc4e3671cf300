/*
 * Takes meter values apart into bits and packs them again in the tag they came with. bitsOf() lays
 * out the bits, a page changes some, and withBits() rebuilds the value, looking at the one read
 * for its tag. numberBit() and setNumberBit() count from the opposite end of the same array.
 */
#include "ValueForm.h"

#include "DlmsNumbers.h"

#include <limits>

namespace ValueForm {

bool isInteger(quint8 type) { return DlmsNumbers::isWholeNumber(type); }

QPair<qint64, quint64> integerRange(quint8 type) { return DlmsNumbers::integerRange(type); }

bool integerOfType(quint8 type, const DLMS::Variant& number, DLMS::Variant* out)
{
    const DLMS::Variant typed = DlmsNumbers::inType(number, type);
    if (typed.isNull())
        return false;
    *out = typed;
    return true;
}

bool bitsOf(const DLMS::Variant& value, QBitArray* bits)
{
    if (value.type() == DLMS::BitString) {
        *bits = value.toBitArray();
        return true;
    }
    QByteArray bytes;
    if (value.type() == DLMS::OctetString) {
        bytes = value.toOctetString();
    } else if (isInteger(value.type())) {
        const int width = value.type() == DLMS::Enum ? 1 : DLMS::Variant::numericWidth(value);
        const quint64 n = value.toUInt64();
        // The highest byte goes first: 0x1234 in two bytes gives 0x12, then 0x34.
        for (int i = width - 1; i >= 0; --i)
            bytes.append(char(quint8(n >> (8 * i))));
    } else {
        return false;
    }
    QBitArray result(bytes.size() * 8);
    // Index 0 of each byte is its top bit, so 0x12 sets indexes 3 and 6.
    for (int i = 0; i < result.size(); ++i)
        result.setBit(i, quint8(bytes.at(i / 8)) & (0x80 >> (i % 8)));
    *bits = result;
    return true;
}

DLMS::Variant withBits(const DLMS::Variant& read, const QBitArray& bits)
{
    if (read.type() == DLMS::BitString)
        return DLMS::Variant(bits);
    // Rounded up to whole bytes: 12 bits take two, and the last four bits stay 0.
    QByteArray bytes((bits.size() + 7) / 8, '\0');
    for (int i = 0; i < bits.size(); ++i) {
        if (bits.testBit(i))
            bytes[i / 8] = char(quint8(bytes.at(i / 8)) | (0x80 >> (i % 8)));
    }
    if (read.type() == DLMS::OctetString)
        return DLMS::Variant(bytes);
    // The first byte ends up highest, the reverse of the loop in bitsOf().
    quint64 n = 0;
    for (char byte : qAsConst(bytes))
        n = (n << 8) | quint8(byte);
    switch (read.type()) {
    // The signed tags pass through the unsigned type of their own width, so that the top bit
    // becomes the sign: 0xFF is 255 as quint8 and -1 as qint8.
    case DLMS::Integer: return DLMS::Variant(qint8(quint8(n)));
    case DLMS::Long: return DLMS::Variant(qint16(quint16(n)));
    case DLMS::DoubleLong: return DLMS::Variant(qint32(quint32(n)));
    case DLMS::Long64: return DLMS::Variant(qint64(n));
    case DLMS::Unsigned: return DLMS::Variant(quint8(n));
    case DLMS::Enum: return DLMS::Variant(quint8(n), true);
    case DLMS::LongUnsigned: return DLMS::Variant(quint16(n));
    case DLMS::DoubleLongUnsigned: return DLMS::Variant(quint32(n));
    case DLMS::Long64Unsigned: return DLMS::Variant(quint64(n));
    // bitsOf() gives no bits for these types, so the value goes back as read.
    default: return read;
    }
}

bool numberBit(const QBitArray& bits, int bit)
{
    // In a 16-bit value, bit 0 is index 15 and bit 15 is index 0.
    return bit >= 0 && bit < bits.size() && bits.testBit(bits.size() - 1 - bit);
}

void setNumberBit(QBitArray& bits, int bit, bool on)
{
    if (bit >= 0 && bit < bits.size())
        bits.setBit(bits.size() - 1 - bit, on);
}

} // namespace ValueForm
