/*
 * Draws 16 random bytes, stamps the version and variant bits into them, and formats them as text.
 */
#include "Platform/Shell/UniqueIdentifier.h"

#include <cstdio>
#include <cstring>
#include <random>
#include <sys/random.h>

void CreateUniqueIdentifier(uint8_t bytes[16])
{
    size_t filled = 0;
    while (filled < 16)
    {
        const ssize_t n = getrandom(bytes + filled, 16 - filled, 0);
        if (n <= 0)
            break;
        filled += static_cast<size_t>(n);
    }
    // Only the bytes still missing come from the fallback.
    if (filled < 16)
    {
        std::random_device device;
        for (; filled < 16; ++filled)
            bytes[filled] = static_cast<uint8_t>(device());
    }
    // The upper four bits become 4, so 0xAB turns into 0x4B; below, the top two bits become binary
    // 10.
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
}

std::string UniqueIdentifierToHex(const uint8_t bytes[16])
{
    char text[33];
    for (int i = 0; i < 4; ++i)
    {
        uint32_t word;
        std::memcpy(&word, bytes + i * 4, sizeof(word));
        // Each terminating zero is overwritten by the next word; the last one lands in text[32].
        std::snprintf(text + i * 8, 9, "%08x", word);
    }
    return std::string(text, 32);
}
