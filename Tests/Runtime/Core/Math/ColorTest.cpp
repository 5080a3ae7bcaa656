/*
 * Pins the byte order of the packed 32-bit colour and the float-to-byte conversion, then runs
 * bytes out to floats and back.
 */
#include "Runtime/Core/Math/Color.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(ColorRGBA32, IsFourBytesWithRedLowest)
{
    ColorRGBA32 c(0x11, 0x22, 0x33, 0x44);
    uint32_t word;
    std::memcpy(&word, &c, sizeof(word));
    EXPECT_EQ(0x44332211u, word);
    EXPECT_EQ(0x44332211u, c.AsUInt32());
}

TEST(ColorRGBA32, ConvertsFromFloatsClampedAndRounded)
{
    // Input is clamped to 0..1, scaled by 255 and rounded to nearest: 0.5 gives 127.5 and so 128,
    // while 0.499 of one step gives 0.
    struct Case
    {
        float in;
        uint8_t out;
    } cases[] = {{0.0f, 0}, {1.0f, 255}, {0.5f, 128}, {-0.5f, 0}, {2.0f, 255}, {1.0f / 255.0f, 1}, {0.499f / 255.0f, 0}};
    for (const Case& c : cases)
    {
        ColorRGBA32 b(ColorRGBAf(c.in, c.in, c.in, c.in));
        EXPECT_EQ(c.out, b.r) << c.in;
        EXPECT_EQ(c.out, b.a) << c.in;
    }
    // Every byte survives the round trip through floats.
    for (int v = 0; v < 256; ++v)
    {
        ColorRGBA32 b(uint8_t(v), uint8_t(255 - v), uint8_t(v / 2), uint8_t(v));
        EXPECT_EQ(b, ColorRGBA32(ColorRGBAf(b)));
    }
}
}  // namespace
