/*
 * Checks how a gradient stores, repairs, evaluates, serialises and packs its keys. Colour and
 * alpha keys share one array of eight RGBA slots, yet each kind has its own 16-bit times and its
 * own count, so many tests change one kind and then check that the other stayed put. Float keys go
 * in through the setters, which clamp, quantise and sort them; evaluation and
 * PackedGradient::Build then work on the integer form. The serialisation tests go through Write
 * and Read, which wrap the binary transfers around a byte vector that a test can inspect or patch
 * in between.
 */
#include "Runtime/Core/Math/Gradient.h"

#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
// NaN compares false with everything, so it shows whether a clamp sends it to a defined value; the
// tests below expect 0 both for a colour channel and for an evaluation time.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The cached writer must be opened on the sink before the gradient is transferred, and ended
// before the bytes are handed out.
std::vector<uint8_t> Write(Gradient& g)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    g.TransferWrite(transfer);
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

// Returns whether the transfer stayed inside the given bytes.
bool Read(Gradient& g, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    g.TransferRead(transfer);
    // The flag is taken while the reader is still open, before EndRead closes it.
    const bool inBounds = !transfer.GetCachedReader().IsOutOfBounds();
    transfer.GetCachedReader().EndRead();
    return inBounds;
}

TEST(Gradient, DefaultIsTwoWhiteOpaqueKeysAtBothEnds)
{
    Gradient g;
    EXPECT_EQ(2, g.m_NumColorKeys);
    EXPECT_EQ(2, g.m_NumAlphaKeys);
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
    {
        const ColorRGBA32 expected = i < 2 ? ColorRGBA32(255, 255, 255, 255) : ColorRGBA32(0, 0, 0, 0);
        EXPECT_EQ(expected, g.m_Keys[i]) << i;
        EXPECT_EQ(i == 1 ? 65535 : 0, g.m_ColorTimes[i]) << i;
        EXPECT_EQ(i == 1 ? 65535 : 0, g.m_AlphaTimes[i]) << i;
    }
}

TEST(Gradient, ColorKeysAreClampedRoundedAndStablySortedLeavingAlpha)
{
    Gradient g;
    // Gives each slot its own alpha, so the check for 10 + i further down would notice colour
    // sorting that carried alpha along with the colours.
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
        g.m_Keys[i].a = uint8_t(10 + i);
    // Times are clamped and scaled by 65535: -1 becomes 0, 0.25 becomes 16383.75 and rounds to
    // 16384, and 2 becomes 65535. The two keys at 0.25 must keep their input order, so (26, 51,
    // 77) stays ahead of pure green. In the colours 1.2 gives 255, -0.3 gives 0 and NaN gives 0.
    const Gradient::ColorKey keys[] = {
        {ColorRGBAf(1.2f, 0.5f, -0.3f, 0.0f), 0.75f}, {ColorRGBAf(0.1f, 0.2f, 0.3f, 0.0f), 0.25f},
        {ColorRGBAf(0.0f, 1.0f, 0.0f, 0.0f), 0.25f},  {ColorRGBAf(0.5f, 0.5f, 0.5f, 0.0f), -1.0f},
        {ColorRGBAf(0.5f, 0.5f, 0.5f, 0.0f), 2.0f},   {ColorRGBAf(kNaN, 0.5f, 0.5f, 0.0f), 0.5f},
    };
    g.SetColorKeys(keys, 6);

    struct Expected
    {
        uint8_t r, g, b;
        uint16_t time;
    } expected[] = {{128, 128, 128, 0},     {26, 51, 77, 16384},   {0, 255, 0, 16384},
                    {0, 128, 128, 32768},   {255, 128, 0, 49151},  {128, 128, 128, 65535}};
    EXPECT_EQ(6, g.m_NumColorKeys);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ(expected[i].r, g.m_Keys[i].r) << i;
        EXPECT_EQ(expected[i].g, g.m_Keys[i].g) << i;
        EXPECT_EQ(expected[i].b, g.m_Keys[i].b) << i;
        EXPECT_EQ(expected[i].time, g.m_ColorTimes[i]) << i;
        EXPECT_EQ(10 + i, g.m_Keys[i].a) << i;
    }
    // The alpha times still hold their defaults, since setting colour keys leaves them alone.
    EXPECT_EQ(0, g.m_AlphaTimes[0]);
    EXPECT_EQ(65535, g.m_AlphaTimes[1]);
}

TEST(Gradient, AlphaKeysAreSortedWithoutTouchingColour)
{
    Gradient g;
    // An alpha key lists alpha first, then time. Sorted by time the input order becomes second,
    // third, first: 1.5 at 0.1 turns into 255 at 6554, because 6553.5 rounds up.
    const Gradient::AlphaKey keys[] = {{0.5f, 0.9f}, {1.5f, 0.1f}, {-1.0f, 0.5f}};
    g.SetAlphaKeys(keys, 3);
    const uint8_t alphas[] = {255, 0, 128};
    const uint16_t times[] = {6554, 32768, 58982};
    EXPECT_EQ(3, g.m_NumAlphaKeys);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(alphas[i], g.m_Keys[i].a) << i;
        EXPECT_EQ(times[i], g.m_AlphaTimes[i]) << i;
    }
    EXPECT_EQ(255, g.m_Keys[0].r);
    EXPECT_EQ(255, g.m_Keys[1].b);
    EXPECT_EQ(2, g.m_NumColorKeys);
}

TEST(Gradient, TooFewOrTooManyKeysGiveAValidSet)
{
    Gradient g;
    // A single key is spread over both ends: its own time of 0.4 is dropped and the same colour
    // sits at 0 and 65535, so evaluation gives one constant colour. Alpha stays 255 from the
    // default keys.
    const Gradient::ColorKey one = {ColorRGBAf(1.0f, 0.0f, 0.0f, 0.0f), 0.4f};
    g.SetColorKeys(&one, 1);
    EXPECT_EQ(2, g.m_NumColorKeys);
    EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), g.m_Keys[1]);
    EXPECT_EQ(0, g.m_ColorTimes[0]);
    EXPECT_EQ(65535, g.m_ColorTimes[1]);
    for (float t : {0.0f, 0.3f, 1.0f})
        EXPECT_EQ(ColorRGBA32(255, 0, 0, 255), EvaluateColor32(g, t)) << t;

    // No keys at all: slot 0 keeps what it had.
    g.SetColorKeys(nullptr, 0);
    // The red left by the previous call is still what slot 1 holds, and the count is 2 rather than
    // 0.
    EXPECT_EQ(2, g.m_NumColorKeys);
    EXPECT_EQ(255, g.m_Keys[1].r);
    EXPECT_EQ(0, g.m_Keys[1].g);

    Gradient::ColorKey twelve[12];
    for (int i = 0; i < 12; ++i)
        twelve[i] = {ColorRGBAf(i / 11.0f, 0.0f, 0.0f, 0.0f), i / 11.0f};
    // Of twelve keys the first eight in input order are kept, so the last slot holds 7/11 of full
    // red, which is 162.
    g.SetColorKeys(twelve, 12);
    EXPECT_EQ(8, g.m_NumColorKeys);
    EXPECT_EQ(uint8_t(7 / 11.0f * 255.0f + 0.5f), g.m_Keys[7].r);

    Gradient::AlphaKey alphas[10];
    // Times descend here, which shows that the list is cut to eight before it is sorted. The
    // smallest time left is that of input 7, 1 - 7/9; sorting first would have put input 9, with
    // time 0, in slot 0.
    for (int i = 0; i < 10; ++i)
        alphas[i] = {1.0f, 1.0f - i / 9.0f};
    g.SetAlphaKeys(alphas, 10);
    EXPECT_EQ(8, g.m_NumAlphaKeys);
    EXPECT_EQ(uint16_t((1.0f - 7 / 9.0f) * 65535.0f + 0.5f), g.m_AlphaTimes[0]);
}

TEST(Gradient, EvaluatesBetweenKeysInIntegerSteps)
{
    Gradient g;
    const Gradient::ColorKey colours[] = {{ColorRGBAf(0, 0, 0, 0), 0.0f}, {ColorRGBAf(1, 0.5f, 0, 0), 0.5f},
                                          {ColorRGBAf(0, 0, 1, 0), 1.0f}};
    const Gradient::AlphaKey alphas[] = {{0.0f, 0.25f}, {1.0f, 0.75f}};
    g.SetKeys(colours, 3, alphas, 2);
    // The values fit a blend weight in 256ths with fractions dropped. At 0.25 the colour weight is
    // 128/256, so red is 127.5, cut to 127. At 0.75 it is 127/256, so blue is 126.5, cut to 126.
    // Alpha has its own span from 0.25 to 0.75 and holds its end values outside it, hence 0 at
    // 0.25 and 255 at 0.75. NaN evaluates like 0, and times outside 0..1 like the nearer end.
    struct Case
    {
        float t;
        ColorRGBA32 expected;
    } cases[] = {
        {0.0f, ColorRGBA32(0, 0, 0, 0)},
        {kNaN, ColorRGBA32(0, 0, 0, 0)},
        {-3.0f, ColorRGBA32(0, 0, 0, 0)},
        {0.5f, ColorRGBA32(255, 128, 0, 127)},
        {0.25f, ColorRGBA32(127, 64, 0, 0)},
        // The upper colour span is 32767 long, so the weight falls one step short of half.
        {0.75f, ColorRGBA32(128, 64, 126, 255)},
        {1.0f, ColorRGBA32(0, 0, 255, 255)},
        {7.0f, ColorRGBA32(0, 0, 255, 255)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected.AsUInt32(), EvaluateColor32(g, c.t).AsUInt32()) << c.t;
}

TEST(Gradient, SerializedFormIsSixtyEightBytesInFieldOrder)
{
    Gradient g;
    g.m_Keys[2] = ColorRGBA32(1, 2, 3, 4);
    g.m_ColorTimes[2] = 0x1234;
    g.m_AlphaTimes[7] = 0xABCD;
    const std::vector<uint8_t> bytes = Write(g);
    // Eight 4-byte colours fill bytes 0 to 31, eight colour times start at 32, eight alpha times
    // at 48, and the two counts sit at 64 and 65. Two bytes of padding bring the total to 68.
    // Times are stored low byte first, so 0x1234 in slot 2 appears as 0x34, 0x12 at offset 36.
    ASSERT_EQ(68u, bytes.size());
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), std::vector<uint8_t>(bytes.begin() + 8, bytes.begin() + 12));
    EXPECT_EQ(0x34, bytes[32 + 4]);
    EXPECT_EQ(0x12, bytes[32 + 5]);
    EXPECT_EQ(0xCD, bytes[48 + 14]);
    EXPECT_EQ(0xAB, bytes[48 + 15]);
    EXPECT_EQ(2, bytes[64]);
    EXPECT_EQ(2, bytes[65]);
    EXPECT_EQ(0, bytes[66]);

    Gradient back;
    back.SetDefaultKeys();
    ASSERT_TRUE(Read(back, bytes));
    for (int i = 0; i < Gradient::kMaxKeys; ++i)
    {
        EXPECT_EQ(g.m_Keys[i], back.m_Keys[i]) << i;
        EXPECT_EQ(g.m_ColorTimes[i], back.m_ColorTimes[i]) << i;
        EXPECT_EQ(g.m_AlphaTimes[i], back.m_AlphaTimes[i]) << i;
    }
}

TEST(Gradient, ReadRepairsStoredKeyCounts)
{
    // Stored counts below 2 are raised to 2 and counts above 8 are lowered to 8, for colour and
    // alpha independently.
    struct Case
    {
        uint8_t colorCount, alphaCount;
        uint8_t expectColor, expectAlpha;
    } cases[] = {{2, 0, 2, 2}, {0, 3, 2, 3}, {1, 1, 2, 2}, {9, 200, 8, 8}, {255, 8, 8, 8}};
    for (const Case& c : cases)
    {
        Gradient g;
        for (int i = 0; i < Gradient::kMaxKeys; ++i)
        {
            g.m_Keys[i] = ColorRGBA32(uint8_t(i * 10), uint8_t(i * 20), uint8_t(i * 30), uint8_t(100 + i));
            g.m_ColorTimes[i] = g.m_AlphaTimes[i] = uint16_t(i * 9000);
        }
        std::vector<uint8_t> bytes = Write(g);
        // The counts are patched in the stream at their fixed offsets, so it is the read that
        // meets the bad values.
        bytes[64] = c.colorCount;
        bytes[65] = c.alphaCount;
        Gradient back;
        ASSERT_TRUE(Read(back, bytes));
        EXPECT_EQ(c.expectColor, back.m_NumColorKeys) << int(c.colorCount);
        EXPECT_EQ(c.expectAlpha, back.m_NumAlphaKeys) << int(c.alphaCount);
        if (c.alphaCount < 2)
        {
            // Slot 0's alpha of 100 has replaced the 101 written to slot 1, and the two times were
            // moved to the ends.
            EXPECT_EQ(100, back.m_Keys[1].a);
            EXPECT_EQ(0, back.m_AlphaTimes[0]);
            EXPECT_EQ(65535, back.m_AlphaTimes[1]);
        }
        if (c.colorCount < 2)
        {
            // Slot 1 takes the black of slot 0 but keeps its own alpha, which is 100 or 101
            // depending on whether the alpha count was repaired too.
            EXPECT_EQ(ColorRGBA32(0, 0, 0, back.m_Keys[1].a), back.m_Keys[1]);
            EXPECT_EQ(65535, back.m_ColorTimes[1]);
        }
        // Evaluation stays within the eight slots whatever was stored.
        EXPECT_EQ(back.m_Keys[back.m_NumColorKeys - 1].r, EvaluateColor32(back, 1.0f).r);
    }
}

TEST(Gradient, TypeTreeNamesEveryFieldWithItsType)
{
    Gradient g;
    TypeTree root;
    TypeTreeTransfer transfer(0, root, &g, sizeof(g));
    transfer.Transfer(g, "m_Gradient");
    const TypeTree& node = root;
    EXPECT_EQ("GradientNEW", node.m_Type);
    // Eight keys, eight colour times, eight alpha times and two counts make 26 children, in the
    // same order as the serialised bytes. Index 8 is therefore ctime0 and index 16 is atime0.
    ASSERT_EQ(26u, node.m_Children.size());
    const TypeTree& key0 = *node.m_Children[0];
    EXPECT_EQ("key0", key0.m_Name);
    EXPECT_EQ("ColorRGBA", key0.m_Type);
    EXPECT_EQ(2, key0.m_Version);
    EXPECT_EQ(1, key0.m_MetaFlag & 1);
    // A colour is described as one packed 4-byte integer, not as four separate channels.
    ASSERT_EQ(1u, key0.m_Children.size());
    EXPECT_EQ("rgba", key0.m_Children[0]->m_Name);
    EXPECT_EQ("unsigned int", key0.m_Children[0]->m_Type);
    EXPECT_EQ(4, key0.m_Children[0]->m_ByteSize);
    struct Case
    {
        size_t index;
        const char* name;
        const char* type;
        int size;
    } cases[] = {{7, "key7", "ColorRGBA", 4},         {8, "ctime0", "UInt16", 2},
                 {15, "ctime7", "UInt16", 2},         {16, "atime0", "UInt16", 2},
                 {24, "m_NumColorKeys", "UInt8", 1},  {25, "m_NumAlphaKeys", "UInt8", 1}};
    for (const Case& c : cases)
    {
        const TypeTree& child = *node.m_Children[c.index];
        EXPECT_EQ(c.name, child.m_Name);
        EXPECT_EQ(c.type, child.m_Type) << c.name;
        EXPECT_EQ(c.size, child.m_ByteSize) << c.name;
        EXPECT_EQ(1, child.m_MetaFlag & 1) << c.name;
    }
}

TEST(PackedGradient, MergesKeyTimesAndPrecomputesReciprocals)
{
    Gradient g;
    // 32768 / 65535 is chosen so that the middle key quantises to exactly 32768.
    const Gradient::AlphaKey alphas[] = {{1.0f, 0.0f}, {0.0f, 32768.0f / 65535.0f}, {1.0f, 1.0f}};
    g.SetAlphaKeys(alphas, 3);
    PackedGradient p;
    PackedGradient::Build(g, p);
    ASSERT_EQ(3u, p.keyCount);
    EXPECT_EQ(0u, p.times[0]);
    EXPECT_EQ(32768u, p.times[1]);
    EXPECT_EQ(65535u, p.times[2]);
    // Entry i serves the span that ends at key i and holds 2^24 divided by the span length,
    // rounded down, plus 1. Spans of 32768 and 32767 both divide to 512, so both entries are 513.
    EXPECT_EQ(513u, p.reciprocals[1]);
    EXPECT_EQ(513u, p.reciprocals[2]);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255).AsUInt32(), p.values[0]);
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 0).AsUInt32(), p.values[1]);

    // Interleaved, repeated times come out unique and ascending.
    const Gradient::ColorKey colours[] = {{ColorRGBAf(0, 0, 0, 0), 0.0f}, {ColorRGBAf(1, 1, 1, 0), 0.75f},
                                          {ColorRGBAf(1, 1, 1, 0), 0.75f}, {ColorRGBAf(0, 0, 0, 0), 1.0f}};
    // Colour times 0, 0.75, 0.75, 1 and alpha times 0, 0.25, 0.75, 1 merge into four distinct
    // times. Build reuses p, so the previous three-key contents must be replaced.
    const Gradient::AlphaKey more[] = {{1.0f, 0.75f}, {1.0f, 0.25f}, {1.0f, 1.0f}, {1.0f, 0.0f}};
    g.SetKeys(colours, 4, more, 4);
    PackedGradient::Build(g, p);
    const uint32_t expected[] = {0, 16384, 49151, 65535};
    ASSERT_EQ(4u, p.keyCount);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(expected[i], p.times[i]) << i;
    EXPECT_EQ((1u << 24) / 16384 + 1, p.reciprocals[1]);
}
}  // namespace
