/*
 * Hashes a byte block to 32 or 64 bits by folding whole words into a running state, then the
 * leftover bytes, then scrambling the result. The 32-bit form mixes the length in after the data,
 * while the 64-bit form puts it into the starting state. Neither keeps anything between calls.
 */
#include "Runtime/Core/Hash/MurmurHash.h"

#include <cstring>

namespace
{
const uint32_t kMurmur2Multiplier = 0x5bd1e995u;
const int kMurmur2Shift = 24;
const uint64_t kMurmur64Multiplier = 0xc6a4a7935bd1e995ull;
const int kMurmur64Shift = 47;

inline void Mix2A(uint32_t& h, uint32_t k)
{
    k *= kMurmur2Multiplier;
    k ^= k >> kMurmur2Shift;
    k *= kMurmur2Multiplier;
    h *= kMurmur2Multiplier;
    h ^= k;
}
}

uint32_t MurmurHash2A(const void* data, int length, uint32_t seed)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    const uint32_t total = static_cast<uint32_t>(length);
    uint32_t h = seed;
    while (length >= 4)
    {
        uint32_t k;
        std::memcpy(&k, bytes, 4);
        Mix2A(h, k);
        bytes += 4;
        length -= 4;
    }
    // Leftover bytes form a little-endian number, so "ab" leaves 0x6261. It is mixed in even when
    // zero, as the reference hash does for lengths divisible by four.
    uint32_t tail = 0;
    switch (length)
    {
    case 3: tail ^= uint32_t(bytes[2]) << 16; [[fallthrough]];
    case 2: tail ^= uint32_t(bytes[1]) << 8; [[fallthrough]];
    case 1: tail ^= uint32_t(bytes[0]);
    }
    Mix2A(h, tail);
    Mix2A(h, total);
    h ^= h >> 13;
    h *= kMurmur2Multiplier;
    h ^= h >> 15;
    return h;
}

uint64_t MurmurHash64A(const void* data, int length, uint64_t seed)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    uint64_t h = seed ^ (uint64_t(int64_t(length)) * kMurmur64Multiplier);
    const unsigned char* end = bytes + (length / 8) * 8;
    while (bytes != end)
    {
        uint64_t k;
        std::memcpy(&k, bytes, 8);
        bytes += 8;
        k *= kMurmur64Multiplier;
        k ^= k >> kMurmur64Shift;
        k *= kMurmur64Multiplier;
        h ^= k;
        h *= kMurmur64Multiplier;
    }
    // With length 13, one word was read above and five bytes remain. The multiply sits in case 1,
    // so a length divisible by eight skips it.
    switch (length & 7)
    {
    case 7: h ^= uint64_t(bytes[6]) << 48; [[fallthrough]];
    case 6: h ^= uint64_t(bytes[5]) << 40; [[fallthrough]];
    case 5: h ^= uint64_t(bytes[4]) << 32; [[fallthrough]];
    case 4: h ^= uint64_t(bytes[3]) << 24; [[fallthrough]];
    case 3: h ^= uint64_t(bytes[2]) << 16; [[fallthrough]];
    case 2: h ^= uint64_t(bytes[1]) << 8; [[fallthrough]];
    case 1:
        h ^= uint64_t(bytes[0]);
        h *= kMurmur64Multiplier;
    }
    h ^= h >> kMurmur64Shift;
    h *= kMurmur64Multiplier;
    h ^= h >> kMurmur64Shift;
    return h;
}
