#include "ValueForm.h"

#include <limits>

namespace ValueForm {

bool isInteger(quint8 type)
{
    switch (type) {
    case DLMS::Integer:
    case DLMS::Long:
    case DLMS::DoubleLong:
    case DLMS::Long64:
    case DLMS::Unsigned:
    case DLMS::LongUnsigned:
    case DLMS::DoubleLongUnsigned:
    case DLMS::Long64Unsigned:
    case DLMS::Enum:
        return true;
    default:
        return false;
    }
}

QPair<qint64, quint64> integerRange(quint8 type)
{
    switch (type) {
    case DLMS::Integer: return {-128, 127};
    case DLMS::Long: return {-32768, 32767};
    case DLMS::DoubleLong:
        return {std::numeric_limits<qint32>::min(), quint64(std::numeric_limits<qint32>::max())};
    case DLMS::Long64:
        return {std::numeric_limits<qint64>::min(), quint64(std::numeric_limits<qint64>::max())};
    case DLMS::Unsigned:
    case DLMS::Enum: return {0, 255};
    case DLMS::LongUnsigned: return {0, 65535};
    case DLMS::DoubleLongUnsigned: return {0, std::numeric_limits<quint32>::max()};
    case DLMS::Long64Unsigned: return {0, std::numeric_limits<quint64>::max()};
    default: return {0, 0};
    }
}

bool integerOfType(quint8 type, const DLMS::Variant& number, DLMS::Variant* out)
{
    if (!isInteger(type) || !isInteger(number.type()))
        return false;
    const QPair<qint64, quint64> range = integerRange(type);
    const bool negative = !DLMS::Variant::isUnsignedType(number.type()) && number.toInt64() < 0;
    if (negative ? number.toInt64() < range.first : number.toUInt64() > range.second)
        return false;
    const qint64 n = number.toInt64();
    switch (type) {
    case DLMS::Integer: *out = DLMS::Variant(qint8(n)); break;
    case DLMS::Long: *out = DLMS::Variant(qint16(n)); break;
    case DLMS::DoubleLong: *out = DLMS::Variant(qint32(n)); break;
    case DLMS::Long64: *out = DLMS::Variant(qint64(n)); break;
    case DLMS::Unsigned: *out = DLMS::Variant(quint8(n)); break;
    case DLMS::Enum: *out = DLMS::Variant(quint8(n), true); break;
    case DLMS::LongUnsigned: *out = DLMS::Variant(quint16(n)); break;
    case DLMS::DoubleLongUnsigned: *out = DLMS::Variant(quint32(n)); break;
    case DLMS::Long64Unsigned: *out = DLMS::Variant(number.toUInt64()); break;
    }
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
        for (int i = width - 1; i >= 0; --i)
            bytes.append(char(quint8(n >> (8 * i))));
    } else {
        return false;
    }
    QBitArray result(bytes.size() * 8);
    for (int i = 0; i < result.size(); ++i)
        result.setBit(i, quint8(bytes.at(i / 8)) & (0x80 >> (i % 8)));
    *bits = result;
    return true;
}

DLMS::Variant withBits(const DLMS::Variant& read, const QBitArray& bits)
{
    if (read.type() == DLMS::BitString)
        return DLMS::Variant(bits);
    QByteArray bytes((bits.size() + 7) / 8, '\0');
    for (int i = 0; i < bits.size(); ++i) {
        if (bits.testBit(i))
            bytes[i / 8] = char(quint8(bytes.at(i / 8)) | (0x80 >> (i % 8)));
    }
    if (read.type() == DLMS::OctetString)
        return DLMS::Variant(bytes);
    quint64 n = 0;
    for (char byte : qAsConst(bytes))
        n = (n << 8) | quint8(byte);
    switch (read.type()) {
    case DLMS::Integer: return DLMS::Variant(qint8(quint8(n)));
    case DLMS::Long: return DLMS::Variant(qint16(quint16(n)));
    case DLMS::DoubleLong: return DLMS::Variant(qint32(quint32(n)));
    case DLMS::Long64: return DLMS::Variant(qint64(n));
    case DLMS::Unsigned: return DLMS::Variant(quint8(n));
    case DLMS::Enum: return DLMS::Variant(quint8(n), true);
    case DLMS::LongUnsigned: return DLMS::Variant(quint16(n));
    case DLMS::DoubleLongUnsigned: return DLMS::Variant(quint32(n));
    case DLMS::Long64Unsigned: return DLMS::Variant(quint64(n));
    default: return read;
    }
}

bool numberBit(const QBitArray& bits, int bit)
{
    return bit >= 0 && bit < bits.size() && bits.testBit(bits.size() - 1 - bit);
}

void setNumberBit(QBitArray& bits, int bit, bool on)
{
    if (bit >= 0 && bit < bits.size())
        bits.setBit(bits.size() - 1 - bit, on);
}

} // namespace ValueForm
