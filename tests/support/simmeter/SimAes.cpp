/*
 * Encrypts one 16-byte block with a 16-byte key. The key is first expanded into eleven 16-byte
 * round keys, then the block passes through ten rounds that alter one state array in place. The
 * key expansion and the byte substitution share one lookup table, computed on first use.
 */
#include "SimAes.h"

#include <array>

namespace SimAes {

namespace {

using Block = std::array<quint8, 16>;

// Doubles a value in GF(2^8): 0x57 gives 0xAE, while 0xAE overflows and is reduced to 0x5C ^ 0x1B
// = 0x47.
quint8 xtime(quint8 value)
{
    return quint8((value << 1) ^ ((value & 0x80) ? 0x1B : 0x00));
}

quint8 rotateLeft(quint8 value, int bits)
{
    return quint8((value << bits) | (value >> (8 - bits)));
}

// The S-box is derived (multiplicative inverse in GF(2^8), then the affine
// map) rather than typed in, so no table can carry a typo.
struct SBox
{
    std::array<quint8, 256> table{};

    SBox()
    {
        // 3 generates the multiplicative group: walk its powers to get logs.
        std::array<quint8, 256> power{};
        std::array<quint8, 256> log{};
        quint8 value = 1;
        // Stops at 255 powers because the next is 1 again and would overwrite log[1] = 0 with 255.
        for (int i = 0; i < 255; ++i) {
            power[i] = value;
            log[value] = quint8(i);
            value = quint8(value ^ xtime(value));
        }
        for (int b = 0; b < 256; ++b) {
            // Zero has no inverse and maps to itself. The modulo serves b = 1, whose log 0 would
            // otherwise index power[255], which is never filled.
            const quint8 inverse = b == 0 ? 0 : power[(255 - log[b]) % 255];
            table[b] = quint8(inverse ^ rotateLeft(inverse, 1) ^ rotateLeft(inverse, 2)
                              ^ rotateLeft(inverse, 3) ^ rotateLeft(inverse, 4) ^ 0x63);
        }
    }
};

const SBox& sbox()
{
    static const SBox box;
    return box;
}

void addRoundKey(Block& state, const quint8* roundKey)
{
    for (int i = 0; i < 16; ++i)
        state[i] ^= roundKey[i];
}

void subBytes(Block& state)
{
    for (quint8& byte : state)
        byte = sbox().table[byte];
}

// The state is column-major: byte i is row i % 4 of column i / 4.
void shiftRows(Block& state)
{
    // The copy keeps source bytes intact while they are overwritten; byte 1, for example, takes
    // old byte 5.
    const Block old = state;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
            state[column * 4 + row] = old[((column + row) % 4) * 4 + row];
}

void mixColumns(Block& state)
{
    for (int column = 0; column < 4; ++column) {
        quint8* c = &state[column * 4];
        const quint8 all = quint8(c[0] ^ c[1] ^ c[2] ^ c[3]);
        // The last line needs c[0] as it was before the first line changes it.
        const quint8 first = c[0];
        c[0] ^= quint8(all ^ xtime(quint8(c[0] ^ c[1])));
        c[1] ^= quint8(all ^ xtime(quint8(c[1] ^ c[2])));
        c[2] ^= quint8(all ^ xtime(quint8(c[2] ^ c[3])));
        c[3] ^= quint8(all ^ xtime(quint8(c[3] ^ first)));
    }
}

std::array<quint8, 176> expandKey(const QByteArray& key)
{
    std::array<quint8, 176> words{};
    for (int i = 0; i < 16; ++i)
        words[i] = quint8(key[i]);
    quint8 roundConstant = 1;
    for (int i = 16; i < 176; i += 4) {
        quint8 temp[4] = {words[i - 4], words[i - 3], words[i - 2], words[i - 1]};
        // True at the first word of each round key, so ten times; the constant doubles from 1 to
        // 0x80, then 0x1B and 0x36.
        if (i % 16 == 0) {
            const quint8 first = temp[0];
            temp[0] = quint8(sbox().table[temp[1]] ^ roundConstant);
            temp[1] = sbox().table[temp[2]];
            temp[2] = sbox().table[temp[3]];
            temp[3] = sbox().table[first];
            roundConstant = xtime(roundConstant);
        }
        for (int j = 0; j < 4; ++j)
            words[i + j] = quint8(words[i - 16 + j] ^ temp[j]);
    }
    return words;
}

} // namespace

QByteArray encrypt(const QByteArray& block, const QByteArray& key)
{
    if (block.size() < 16 || key.size() < 16)
        return QByteArray();
    const std::array<quint8, 176> roundKeys = expandKey(key);
    Block state{};
    for (int i = 0; i < 16; ++i)
        state[i] = quint8(block[i]);

    addRoundKey(state, &roundKeys[0]);
    for (int round = 1; round < 10; ++round) {
        subBytes(state);
        shiftRows(state);
        mixColumns(state);
        addRoundKey(state, &roundKeys[round * 16]);
    }
    // The final round has no mixColumns, so it stands outside the loop.
    subBytes(state);
    shiftRows(state);
    addRoundKey(state, &roundKeys[160]);

    return QByteArray(reinterpret_cast<const char*>(state.data()), 16);
}

} // namespace SimAes
