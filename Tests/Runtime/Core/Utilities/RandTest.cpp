/*
 * Fixes the generator's exact output, bit for bit, so that a given seed keeps producing the same
 * sequence of integers and floats.
 */
#include "Runtime/Core/Utilities/Rand.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
uint32_t Bits(float f)
{
    uint32_t b;
    std::memcpy(&b, &f, sizeof(b));
    return b;
}
} // namespace

TEST(RandTest, SeedZeroGivesTheKnownStateAndDraws)
{
    Rand r(0);
    EXPECT_EQ(r.x, 0u);
    EXPECT_EQ(r.y, 1u);
    // Each state word is the previous one times 1812433253 plus 1, modulo 2^32, starting from the
    // seed in x.
    EXPECT_EQ(r.z, 1812433254u);
    EXPECT_EQ(r.w, 1900727103u);
    EXPECT_EQ(r.GetSeed(), 0u);

    const uint32_t draws[] = {0x714AC516u, 0x714AC336u, 0x215638C0u, 0x06621CE6u};
    for (uint32_t expected : draws)
        EXPECT_EQ(r.Get(), expected);
    // The state words move along by one per draw.
    EXPECT_EQ(r.x, 0x714AC516u);
    // GetSeed returns the current x, so after four draws it gives the first draw and not the
    // original seed.
    EXPECT_EQ(r.GetSeed(), 0x714AC516u);
}

TEST(RandTest, SeedingWrapsModulo2To32)
{
    Rand r(0xFFFFFFFFu);
    EXPECT_EQ(r.y, 0xFFFFFFFFu * 1812433253u + 1u);
    Rand again(5);
    again.Get();
    again.SetSeed(0xFFFFFFFFu);
    EXPECT_EQ(again.Get(), r.Get());
}

TEST(RandTest, FloatsUseTheLow23BitsAndReachOne)
{
    EXPECT_EQ(Rand::ToFloat(0), 0.0f);
    // The low 23 bits are divided by 0x7FFFFF, so 1.0 itself can occur.
    EXPECT_EQ(Rand::ToFloat(0x7FFFFFu), 1.0f);
    EXPECT_EQ(Rand::ToFloat(0xFF800000u), 0.0f);
    EXPECT_EQ(Rand::ToFloat(0x800000u | 1u), Rand::ToFloat(1u));
    Rand r(0);
    EXPECT_EQ(Bits(r.GetFloat()), 0x3F158A2Du);
    Rand one(1);
    EXPECT_EQ(Bits(one.GetFloat()), 0x3F7FEB56u);
}
