#pragma once

#include "Variant.h"

#include <QBitArray>
#include <QPair>

// What a page writes goes back in the form the meter sent: its type, its
// size and its byte order, with the bits the page does not show as read.
namespace ValueForm {

// An integer or enum tag (no float).
bool isInteger(quint8 type);

// The whole range of an integer tag: minimum signed, maximum unsigned.
QPair<qint64, quint64> integerRange(quint8 type);

// The number as a value of the integer tag `type`; false (out untouched)
// when the tag is no integer or the number does not fit it. `number` is any
// integer value: its own tag says whether it is signed.
bool integerOfType(quint8 type, const DLMS::Variant& number, DLMS::Variant* out);

// The bits of an integer, enum, bit-string or octet-string value in the
// order they travel: index 0 is the most significant bit of the first byte,
// an integer's bytes are big-endian. False (bits untouched) for any other type.
bool bitsOf(const DLMS::Variant& value, QBitArray* bits);

// `read` with its bits replaced by `bits` (as many as bitsOf gave): the type,
// size and byte order stay those read.
DLMS::Variant withBits(const DLMS::Variant& read, const QBitArray& bits);

// Bit `bit` counted as in a number: 0 is the last bit that travels. A bit
// beyond the value's size reads as 0 and is not set.
bool numberBit(const QBitArray& bits, int bit);
void setNumberBit(QBitArray& bits, int bit, bool on);

} // namespace ValueForm
