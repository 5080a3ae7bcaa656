#include "Runtime/Core/Hash/MurmurHash.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
// The published verification of the reference test suite: keys 0, 01, 012, ... of lengths 0 to
// 255 hashed with seed 256 - length; the hashes laid end to end are hashed again with seed 0, and
// the first four bytes of that, little-endian, are the verification value. Every tail length and
// every body length up to 255 bytes takes part.
template <class Hash, class Result>
uint32_t Verification(Hash hash)
{
    unsigned char key[256];
    std::vector<unsigned char> hashes(sizeof(Result) * 256);
    for (int i = 0; i < 256; ++i)
    {
        key[i] = static_cast<unsigned char>(i);
        Result h = hash(key, i, 256 - i);
        std::memcpy(&hashes[i * sizeof(Result)], &h, sizeof(Result));
    }
    Result final = hash(hashes.data(), int(hashes.size()), 0);
    unsigned char bytes[sizeof(Result)];
    std::memcpy(bytes, &final, sizeof(Result));
    return uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 | uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24;
}

TEST(MurmurHashTest, MatchesThePublishedVerificationValues)
{
    EXPECT_EQ(0x7FBD4396u, (Verification<uint32_t (*)(const void*, int, uint32_t), uint32_t>(MurmurHash2A)));
    EXPECT_EQ(0x1F0D3804u, (Verification<uint64_t (*)(const void*, int, uint64_t), uint64_t>(MurmurHash64A)));
}

// Every tail length from 0 to 8 with the renderers' seed, on a key with bytes above 0x7f (the
// reference reads bytes unsigned). The values were taken from code that reproduces the published
// verification values above; they pin each length on its own so a fault shows which one broke.
TEST(MurmurHashTest, ShortKeysOfEveryTailLength)
{
    struct Case
    {
        int length;
        uint32_t hash2A;
        uint64_t hash64A;
    };
    const Case cases[] = {
        {0, 0xe37c4f59u, 0x8397626cd6895052ull}, {1, 0xa9935208u, 0x7f791fbc443b289full},
        {2, 0x94c97f19u, 0xe48146344cc04359ull}, {3, 0x106fd2dfu, 0x8123f721ea2b35eaull},
        {4, 0x7518a523u, 0x1913c2b08b78418eull}, {5, 0x5236e870u, 0xe86989dcfc70f1f4ull},
        {6, 0x4dfb5323u, 0xd4e6ffc4ed0bb5ccull}, {7, 0xe6650218u, 0xbda1b91df7a7e0edull},
        {8, 0x915e1a30u, 0xdb45d1c7edd85471ull},
    };
    const char key[] = "Varav!\x80\xff";
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.hash2A, MurmurHash2A(key, c.length, 0x9747b28c)) << c.length;
        EXPECT_EQ(c.hash64A, MurmurHash64A(key, c.length, 0x9747b28c)) << c.length;
    }
}

TEST(MurmurHashTest, EmptyKeyWithSeedZeroHashesToZero)
{
    EXPECT_EQ(0u, MurmurHash2A("", 0, 0));
    EXPECT_EQ(0u, MurmurHash64A("", 0, 0));
}

// Every byte of every length from 0 to 8 reaches the result, so no tail case is dropped, and the
// length itself is mixed in (a key and the same key with a zero byte appended differ).
TEST(MurmurHashTest, EveryByteOfShortKeysReachesTheHash)
{
    const unsigned char zeros[9] = {};
    for (int length = 0; length <= 8; ++length)
    {
        EXPECT_NE(MurmurHash2A(zeros, length, 0x9747b28c), MurmurHash2A(zeros, length + 1, 0x9747b28c)) << length;
        EXPECT_NE(MurmurHash64A(zeros, length, 0x9747b28c), MurmurHash64A(zeros, length + 1, 0x9747b28c)) << length;
        for (int i = 0; i < length; ++i)
        {
            unsigned char key[8] = {};
            key[i] = 0x80;
            EXPECT_NE(MurmurHash2A(zeros, length, 1), MurmurHash2A(key, length, 1)) << length << " " << i;
            EXPECT_NE(MurmurHash64A(zeros, length, 1), MurmurHash64A(key, length, 1)) << length << " " << i;
        }
    }
}

TEST(MurmurHashTest, ResultDoesNotDependOnAlignment)
{
    alignas(16) unsigned char buffer[32];
    for (int i = 0; i < 32; ++i)
        buffer[i] = static_cast<unsigned char>(i * 37 + 1);
    for (int offset = 1; offset < 8; ++offset)
    {
        unsigned char copy[24];
        std::memcpy(copy, buffer + offset, sizeof(copy));
        EXPECT_EQ(MurmurHash2A(copy, 21, 7), MurmurHash2A(buffer + offset, 21, 7));
        EXPECT_EQ(MurmurHash64A(copy, 21, 7), MurmurHash64A(buffer + offset, 21, 7));
    }
}
}
