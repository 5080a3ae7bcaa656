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
    uint32_t entries[256];
    // Built from the normal polynomial with reversed indices and results: the same table as the
    // reflected polynomial, derived the way the check is defined.
    CRC32Table()
    {
        for (uint32_t i = 0; i < 256; ++i)
        {
            uint32_t value = ReverseBits(i, 8) << 24;
            for (int round = 0; round < 8; ++round)
                value = (value & 0x80000000u) ? (value << 1) ^ 0x04C11DB7u : (value << 1);
            entries[i] = ReverseBits(value, 32);
        }
    }
};

const CRC32Table& GetCRC32Table()
{
    static const CRC32Table table;
    return table;
}
}

uint32_t CRC32Update(uint32_t crc, const void* bytes, size_t length)
{
    const uint32_t* table = GetCRC32Table().entries;
    const uint8_t* p = static_cast<const uint8_t*>(bytes);
    for (size_t i = 0; i < length; ++i)
        crc = table[(crc ^ p[i]) & 0xFFu] ^ (crc >> 8);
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
