#pragma once

#include <QByteArray>

// AES-128 encryption of one block, for the meter's side of the high-level
// security check. Kept apart from the client's cipher on purpose: a fault in
// one cannot hide behind the same fault in the other.
namespace SimAes {

// Both arguments must hold at least 16 bytes; only the first 16 are used.
// Returns the 16-byte cipher block, or an empty array for short input.
QByteArray encrypt(const QByteArray& block, const QByteArray& key);

} // namespace SimAes
