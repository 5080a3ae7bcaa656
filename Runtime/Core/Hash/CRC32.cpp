#include "Runtime/Core/Hash/CRC32.h"

#include <cstring>

namespace
{
uint32_t ReverseBits(uint32_t value, int bitCount)
{
    uint32_t reversed = 0;
    for (int i = 0; i < bitCount; ++i)
    {
        reversed = (reversed << 1) | (value & 1u);
        value >>= 1;
    }
    return reversed;
}

struct CRC32Table
{
    // entries[0] is the byte table; entries[k][i] is the register after byte i and k zero bytes,
    // which lets eight bytes be folded in at once with the same result as one at a time.
    uint32_t entries[8][256];
    // Built from the normal polynomial with reversed indices and results: the same table as the
    // reflected polynomial, derived the way the check is defined.
    CRC32Table()
    {
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t value = ReverseBits(i, 8) << 24;
            for (int round = 0; round < 8; ++round)
                value = (value & 0x80000000u) ? (value << 1) ^ 0x04C11DB7u : (value << 1);
            entries[0][i] = ReverseBits(value, 32);
        }
        for (int k = 1; k < 8; ++k)
            for (uint32_t i = 0; i < 256; ++i)
                entries[k][i] = entries[0][entries[k - 1][i] & 0xFFu] ^ (entries[k - 1][i] >> 8);
    }
};

// Made on first use: a name may be hashed while other files' statics are still being made.
const CRC32Table& GetCRC32Table()
{
    static const CRC32Table table;
    return table;
}
}

uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t length)
{
    const uint32_t(&t)[8][256] = GetCRC32Table().entries;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (; length >= 8; length -= 8, p += 8)
    {
        // Little-endian words read bytewise, so no alignment or byte order is assumed.
        const uint32_t low = crc ^ (uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
        const uint32_t high = uint32_t(p[4]) | uint32_t(p[5]) << 8 | uint32_t(p[6]) << 16 | uint32_t(p[7]) << 24;
        crc = t[7][low & 0xFFu] ^ t[6][(low >> 8) & 0xFFu] ^ t[5][(low >> 16) & 0xFFu] ^ t[4][low >> 24] ^ t[3][high & 0xFFu] ^
              t[2][(high >> 8) & 0xFFu] ^ t[1][(high >> 16) & 0xFFu] ^ t[0][high >> 24];
    }
    for (size_t i = 0; i < length; ++i)
        crc = t[0][(crc ^ p[i]) & 0xFFu] ^ (crc >> 8);
    return crc;
}

uint32_t AppendPathHash(uint32_t parentRegister, const char* name)
{
    uint32_t crc = parentRegister;
    if (crc != CRC32Begin())
        crc = CRC32Update(crc, "/", 1);
    return CRC32Update(crc, name, std::strlen(name));
}

uint32_t AppendAttributeHash(uint32_t parentRegister, const char* name, bool topLevel)
{
    uint32_t crc = topLevel ? CRC32Begin() : CRC32Update(parentRegister, ".", 1);
    return CRC32Update(crc, name, std::strlen(name));
}
