#pragma once

#include <QtGlobal>

namespace DLMS {

// One AES-128 block (FIPS-197): 16 input bytes, 16 key bytes, 16 output bytes.
// No chaining and no padding. Each call keeps its working state on its own
// stack, so calls from different threads do not interfere.
void aesEncrypt(const quint8* input, const quint8* key, quint8* output);
void aesDecrypt(const quint8* input, const quint8* key, quint8* output);

} // namespace DLMS
