#include "Runtime/Core/Hash/CRC32.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
uint32_t Crc(const void* bytes, size_t length)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), bytes, length));
}
} // namespace

TEST(CRC32, KnownChecksOfZlibAndPNG)
{
    struct Case
    {
        std::string text;
        uint32_t crc;
    };
    const std::vector<Case> cases = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.crc, Crc(c.text.data(), c.text.size())) << c.text;
}

// Long runs are folded in eight bytes at a time: every length and start offset must give what a
// byte at a time gives, and a register carried across calls must split anywhere.
TEST(CRC32, AnyLengthOffsetAndSplitAnswersAsByteAtATime)
{
    std::vector<uint8_t> bytes(80);
    uint32_t seed = 5;
    for (uint8_t& b : bytes)
    {
        seed = seed * 1664525u + 1013904223u;
        b = uint8_t(seed >> 24);
    }
    for (size_t offset = 0; offset < 8; ++offset)
        for (size_t length = 0; offset + length <= bytes.size(); ++length)
        {
            uint32_t single = CRC32Begin();
            for (size_t i = 0; i < length; ++i)
                single = CRC32Update(single, &bytes[offset + i], 1);
            ASSERT_EQ(CRC32Finish(single), Crc(&bytes[offset], length)) << "offset " << offset << ", length " << length;
            const size_t split = length / 3;
            const uint32_t halves = CRC32Update(CRC32Update(CRC32Begin(), &bytes[offset], split), &bytes[offset + split], length - split);
            ASSERT_EQ(CRC32Finish(single), CRC32Finish(halves)) << "offset " << offset << ", length " << length;
        }
}
