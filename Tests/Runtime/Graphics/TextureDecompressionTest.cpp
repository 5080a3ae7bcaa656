#include "Runtime/Graphics/TextureDecompression.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

// The expected texels below were worked out by hand from the ETC2 and EAC block layouts and the
// PVRTC decoding rules, never taken from an encoder's output; the comments give the steps. Texels
// are addressed (x, y) with x the column.
namespace
{
typedef std::array<int, 4> Texel;

// A 64-bit block stored most significant byte first.
std::vector<uint8_t> Block(uint32_t high, uint32_t low)
{
    std::vector<uint8_t> b(8);
    for (int i = 0; i < 4; ++i)
    {
        b[i] = uint8_t(high >> (24 - 8 * i));
        b[4 + i] = uint8_t(low >> (24 - 8 * i));
    }
    return b;
}

// An EAC block from its base, multiplier, table and the 3-bit index of every texel (x, y).
std::vector<uint8_t> EACBlock(int base, int multiplier, int table, const int indices[4][4])
{
    uint64_t word = uint64_t(base) << 56 | uint64_t(multiplier) << 52 | uint64_t(table) << 48;
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 4; ++y)
            word |= uint64_t(indices[y][x]) << (45 - 3 * (x * 4 + y));
    std::vector<uint8_t> b(8);
    for (int i = 0; i < 8; ++i)
        b[i] = uint8_t(word >> (56 - 8 * i));
    return b;
}

Texel At(const std::vector<uint8_t>& rgba, int width, int x, int y)
{
    const uint8_t* p = rgba.data() + (y * width + x) * 4;
    return Texel{p[0], p[1], p[2], p[3]};
}

std::vector<uint8_t> Decode(TextureFormat format, const std::vector<uint8_t>& blocks, int width, int height)
{
    std::vector<uint8_t> out(size_t(width) * height * 4, 0xEE);
    EXPECT_TRUE(DecompressTextureData(format, width, height, blocks.data(), width, height, out.data()));
    return out;
}

struct TexelCase
{
    int x, y;
    Texel expected;
};

void ExpectTexels(const std::vector<uint8_t>& rgba, int width, const std::vector<TexelCase>& cases, const char* name)
{
    for (const TexelCase& c : cases)
        EXPECT_EQ(c.expected, At(rgba, width, c.x, c.y)) << name << " texel " << c.x << "," << c.y;
}

// Pixel index bits: texel (x, y) owns bit x * 4 + y (low bit) and bit 16 + x * 4 + y (high bit).
// Index 0 +small, 1 +large, 2 -small, 3 -large step.

// Individual mode, side by side: colours 0xAA3300 and 0x55CCFF, tables 0 (2, 8) and 7 (47, 183).
// (0,1) index 1, (1,0) index 2, (1,1) index 3, (2,0) index 3, (3,3) index 1, the rest index 0.
const uint32_t kIndividualHigh = 0xA53C0F1C, kIndividualLow = 0x01308122;
// Differential mode, stacked: R 10 dR -2, G 20 dG +3, B 31 dB 0, so the colours are 5-bit
// (10, 20, 31) and (8, 23, 31), widened to (82, 165, 255) and (66, 189, 255); tables 1 (5, 17)
// and 2 (9, 29). (1,0) index 1, (3,0) index 3, (0,3) index 2, the rest index 0.
const uint32_t kDifferentialHigh = 0x56A3F82B, kDifferentialLow = 0x10081010;
// T mode: R 31 + dR 1 overflows. Colour 1 (13, 2, 4) -> (221, 34, 68); colour 2 (8, 8, 8) -> 136;
// distance index 5 (32). (1,0) index 1, (2,0) index 2, (3,0) index 3.
const uint32_t kTHigh = 0xF924888B, kPaintLow = 0x11001010;
// H mode: G 30 + dG 3 overflows, R 6 + 1 does not. Colour 1 (6, 3, 6) -> (102, 51, 102) is at
// least colour 2 (2, 10, 12) -> (34, 170, 204), so the index is da 1, db 0, order 1: 5 (32).
const uint32_t kHHigh = 0x31F31566;
// The same colour 1 with colour 2 (15, 15, 15): the order bit is 0 and the distance 23.
const uint32_t kHSmallerFirstHigh = 0x31F37FFE;
// Planar: B 29 + dB 3 overflows. O = (0, 0, 14 -> 56), H = (63 -> 255, 0, 0), V = (0, 127 -> 255,
// 63 -> 255); each channel is (x (H - O) + y (V - O) + 4 O + 2) >> 2.
const uint32_t kPlanarHigh = 0x0000EB7F, kPlanarLow = 0x00001FFF;

TEST(TextureDecompression, ETC2ColourModes)
{
    ExpectTexels(Decode(kTexFormatETC2_RGB8, Block(kIndividualHigh, kIndividualLow), 4, 4), 4,
                 {{0, 0, {172, 53, 2, 255}},
                  {0, 1, {178, 59, 8, 255}},
                  {1, 0, {168, 49, 0, 255}},
                  {1, 1, {162, 43, 0, 255}},
                  {0, 2, {172, 53, 2, 255}},
                  {2, 0, {0, 21, 72, 255}},
                  {2, 1, {132, 251, 255, 255}},
                  {3, 3, {255, 255, 255, 255}}},
                 "individual");
    ExpectTexels(Decode(kTexFormatETC2_RGB8, Block(kDifferentialHigh, kDifferentialLow), 4, 4), 4,
                 {{0, 0, {87, 170, 255, 255}},
                  {1, 0, {99, 182, 255, 255}},
                  {3, 0, {65, 148, 238, 255}},
                  {1, 1, {87, 170, 255, 255}},
                  {0, 2, {75, 198, 255, 255}},
                  {0, 3, {57, 180, 246, 255}}},
                 "differential");
    ExpectTexels(Decode(kTexFormatETC2_RGB8, Block(kTHigh, kPaintLow), 4, 4), 4,
                 {{0, 0, {221, 34, 68, 255}},
                  {1, 0, {168, 168, 168, 255}},
                  {2, 0, {136, 136, 136, 255}},
                  {3, 0, {104, 104, 104, 255}},
                  {3, 3, {221, 34, 68, 255}}},
                 "T");
    ExpectTexels(Decode(kTexFormatETC2_RGB8, Block(kHHigh, kPaintLow), 4, 4), 4,
                 {{0, 0, {134, 83, 134, 255}},
                  {1, 0, {70, 19, 70, 255}},
                  {2, 0, {66, 202, 236, 255}},
                  {3, 0, {2, 138, 172, 255}},
                  {2, 2, {134, 83, 134, 255}}},
                 "H");
    ExpectTexels(Decode(kTexFormatETC2_RGB8, Block(kHSmallerFirstHigh, 0), 4, 4), 4, {{1, 2, {125, 74, 125, 255}}},
                 "H, order bit 0");
    ExpectTexels(Decode(kTexFormatETC2_RGB8, Block(kPlanarHigh, kPlanarLow), 4, 4), 4,
                 {{0, 0, {0, 0, 56, 255}},
                  {1, 0, {64, 0, 42, 255}},
                  {3, 0, {191, 0, 14, 255}},
                  {1, 1, {64, 64, 92, 255}},
                  {2, 1, {128, 64, 78, 255}},
                  {0, 3, {0, 191, 205, 255}},
                  {3, 3, {191, 191, 163, 255}}},
                 "planar");
}

TEST(TextureDecompression, ETC2PunchThroughAlpha)
{
    // With the opaque bit set, the colour modes decode as in RGB8 (never as the individual mode).
    ExpectTexels(Decode(kTexFormatETC2_RGB8_A1, Block(kDifferentialHigh, kDifferentialLow), 4, 4), 4,
                 {{0, 0, {87, 170, 255, 255}}, {0, 3, {57, 180, 246, 255}}}, "opaque differential");
    // Opaque bit clear: index 2 is transparent black, index 0 the base colour itself, 1 and 3
    // keep the large steps.
    ExpectTexels(Decode(kTexFormatETC2_RGB8_A1, Block(kDifferentialHigh & ~2u, kDifferentialLow), 4, 4), 4,
                 {{0, 0, {82, 165, 255, 255}},
                  {1, 0, {99, 182, 255, 255}},
                  {3, 0, {65, 148, 238, 255}},
                  {0, 2, {66, 189, 255, 255}},
                  {0, 3, {0, 0, 0, 0}}},
                 "transparent differential");
    // Bit 33 clear with the individual layout still decodes as differential: R 20, G 7, B 1
    // (dR -3, dG -4, dB -1 stay in range), index 0 the base colour.
    ExpectTexels(Decode(kTexFormatETC2_RGB8_A1, Block(kIndividualHigh, 0), 4, 4), 4,
                 {{0, 0, {165, 57, 8, 255}}}, "no individual mode");
    ExpectTexels(Decode(kTexFormatETC2_RGB8_A1, Block(kTHigh & ~2u, kPaintLow), 4, 4), 4,
                 {{0, 0, {221, 34, 68, 255}}, {1, 0, {168, 168, 168, 255}}, {2, 0, {0, 0, 0, 0}},
                  {3, 0, {104, 104, 104, 255}}},
                 "transparent T");
    ExpectTexels(Decode(kTexFormatETC2_RGB8_A1, Block(kHHigh & ~2u, kPaintLow), 4, 4), 4,
                 {{1, 0, {70, 19, 70, 255}}, {2, 0, {0, 0, 0, 0}}}, "transparent H");
    // Planar blocks are always opaque.
    ExpectTexels(Decode(kTexFormatETC2_RGB8_A1, Block(kPlanarHigh & ~2u, kPlanarLow), 4, 4), 4,
                 {{3, 3, {191, 191, 163, 255}}}, "planar");
}

TEST(TextureDecompression, EACAlpha)
{
    // Table 13 (-1 -2 -3 -10 0 1 2 9), base 100, multiplier 3.
    const int first[4][4] = {{3, 4, 4, 4}, {7, 4, 4, 4}, {4, 4, 4, 4}, {4, 4, 4, 0}};
    // Table 0 (-3 -6 -9 -15 2 5 8 14), base 10, multiplier 15: clamped at 0; base 250 at 255.
    const int second[4][4] = {{7, 3, 4, 4}, {4, 4, 4, 4}, {4, 4, 4, 4}, {4, 4, 4, 4}};
    std::vector<uint8_t> blocks;
    for (const std::vector<uint8_t>& b : {EACBlock(100, 3, 13, first), Block(kDifferentialHigh, kDifferentialLow),
                                          EACBlock(10, 15, 0, second), Block(kTHigh, kPaintLow),
                                          EACBlock(250, 15, 0, second), Block(kTHigh, kPaintLow)})
        blocks.insert(blocks.end(), b.begin(), b.end());
    const std::vector<uint8_t> out = Decode(kTexFormatETC2_RGBA8, blocks, 12, 4);
    ExpectTexels(out, 12,
                 {{0, 0, {87, 170, 255, 70}},
                  {0, 1, {87, 170, 255, 127}},
                  {1, 0, {99, 182, 255, 100}},
                  {3, 3, {75, 198, 255, 97}},
                  {4, 0, {221, 34, 68, 220}},
                  {5, 0, {168, 168, 168, 0}},
                  {6, 0, {136, 136, 136, 40}},
                  {8, 0, {221, 34, 68, 255}},
                  {10, 2, {221, 34, 68, 255}}},
                 "RGBA8");
}

TEST(TextureDecompression, ETC2WritesOnlyTheDestination)
{
    // A 6 x 6 image has 2 x 2 blocks; only its 36 texels are written, rows 6 texels apart.
    std::vector<uint8_t> blocks;
    for (int i = 0; i < 4; ++i)
    {
        const std::vector<uint8_t> b = Block(i == 3 ? kTHigh : kDifferentialHigh, kDifferentialLow);
        blocks.insert(blocks.end(), b.begin(), b.end());
    }
    std::vector<uint8_t> out(6 * 6 * 4 + 64, 0xEE);
    ASSERT_TRUE(DecompressTextureData(kTexFormatETC2_RGB8, 6, 6, blocks.data(), 6, 6, out.data()));
    for (int i = 0; i < 36; ++i)
        EXPECT_EQ(255, out[i * 4 + 3]) << i;
    EXPECT_EQ(std::vector<uint8_t>(64, 0xEE), std::vector<uint8_t>(out.begin() + 144, out.end()));
    EXPECT_EQ((Texel{87, 170, 255, 255}), At(out, 6, 4, 0));
    EXPECT_EQ((Texel{221, 34, 68, 255}), At(out, 6, 5, 5));
}

TEST(TextureDecompression, OtherFormatsAreRefused)
{
    const std::vector<uint8_t> blocks(64, 0x5A);
    for (TextureFormat format : std::vector<TextureFormat>{kTexFormatETC1_RGB, kTexFormatATC_RGB, kTexFormatATC_RGBA, kTexFormatDXT1,
                                 kTexFormatDXT3, kTexFormatDXT5, kTexFormatEAC_R11, kTexFormatEAC_RG11_SIGNED,
                                 kTexFormatASTC_4x4, kTexFormatRGBA32, kTexFormat38, 0})
    {
        std::vector<uint8_t> out(64, 0xEE);
        EXPECT_FALSE(DecompressTextureData(format, 4, 4, blocks.data(), 4, 4, out.data())) << format;
        EXPECT_FALSE(DecompressTextureDataForward(format, 4, 4, 2, blocks.data(), 4, 4, out.data())) << format;
        EXPECT_EQ(std::vector<uint8_t>(64, 0xEE), out) << format;
    }
}

TEST(TextureDecompression, PVRTCTwiddle)
{
    struct Case
    {
        uint32_t wide, high, x, y, index;
    } cases[] = {{2, 2, 0, 0, 0}, {2, 2, 0, 1, 1}, {2, 2, 1, 0, 2}, {2, 2, 1, 1, 3}, {4, 4, 2, 1, 9},
                 {4, 2, 3, 1, 7}, {2, 4, 1, 3, 7}, {8, 2, 5, 0, 10}};
    for (const Case& c : cases)
        EXPECT_EQ(c.index, PVRTCTwiddleIndex(c.wide, c.high, c.x, c.y)) << c.x << "," << c.y;
}

// One PVRTC block: the modulation word, then the colour word (colour B in the high half, colour
// A in bits 1-15, the modulation mode in bit 0), both little-endian.
void AppendPVRTCBlock(std::vector<uint8_t>& out, uint32_t modulation, uint32_t colours)
{
    for (uint32_t word : {modulation, colours})
        for (int i = 0; i < 4; ++i)
            out.push_back(uint8_t(word >> (8 * i)));
}

const uint32_t kBlackToWhite = 0xFFFF8000;  // A opaque black, B opaque white
const uint32_t kBlackToBlack = 0x80008000;

TEST(TextureDecompression, PVRTC4SmallImageReadsTwoByTwoBlocks)
{
    // A 4 x 4 image still decodes a 2 x 2 grid (32 bytes, exactly the size of the input).
    struct Case
    {
        const char* name;
        uint32_t modulation, colours;
        Texel expected;
    } cases[] = {
        {"all colour B", 0xFFFFFFFF, kBlackToWhite, {255, 255, 255, 255}},
        {"all colour A", 0x00000000, kBlackToWhite, {0, 0, 0, 255}},
        // Value 1 weighs B by 3/8: (0 * 8 + 3 * 255) >> 3.
        {"three eighths", 0x55555555, kBlackToWhite, {95, 95, 95, 255}},
        // Mode 1, value 2: half way, with punch-through alpha.
        {"punch-through", 0xAAAAAAAA, kBlackToWhite | 1, {127, 127, 127, 0}},
        // B translucent: alpha 7 -> 14 -> 238, red 15 -> 31 -> 255, blue 8 -> 17 -> 140.
        {"translucent B", 0xFFFFFFFF, 0x7F088000, {255, 0, 140, 238}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> blocks;
        for (int i = 0; i < 4; ++i)
            AppendPVRTCBlock(blocks, c.modulation, c.colours);
        std::vector<uint8_t> out(4 * 4 * 4 + 16, 0xEE);
        ASSERT_TRUE(DecompressTextureData(kTexFormatPVRTC_4BPP_RGBA, 4, 4, blocks.data(), 4, 4, out.data()));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(c.expected, At(out, 4, x, y)) << c.name << " " << x << "," << y;
        EXPECT_EQ(std::vector<uint8_t>(16, 0xEE), std::vector<uint8_t>(out.begin() + 64, out.end())) << c.name;
    }
}

TEST(TextureDecompression, PVRTC4InterpolatesBetweenTwiddledBlocks)
{
    // 8 x 8, blocks centred on texels 2 and 6. Only block (1, 0), stored third in Morton order,
    // has a white colour B; all texels take B.
    std::vector<uint8_t> blocks;
    for (int i = 0; i < 4; ++i)
        AppendPVRTCBlock(blocks, 0xFFFFFFFF, i == 2 ? kBlackToWhite : kBlackToBlack);
    std::vector<uint8_t> out(8 * 8 * 4, 0xEE);
    ASSERT_TRUE(DecompressTextureData(kTexFormatPVRTC_4BPP_RGB, 8, 8, blocks.data(), 8, 8, out.data()));
    // Half way between a white and a black block centre: 5-bit 31 * 2 of 4, scaled by 4, is 248;
    // >> 1 is 124, widened 124 + (124 >> 5) = 127. The left edge wraps to the right block.
    ExpectTexels(out, 8,
                 {{6, 2, {255, 255, 255, 255}},
                  {2, 2, {0, 0, 0, 255}},
                  {4, 2, {127, 127, 127, 255}},
                  {0, 2, {127, 127, 127, 255}},
                  {2, 6, {0, 0, 0, 255}},
                  {6, 6, {0, 0, 0, 255}},
                  {6, 4, {127, 127, 127, 255}}},
                 "8 x 8");
}

TEST(TextureDecompression, PVRTC2Modulation)
{
    struct Case
    {
        const char* name;
        uint32_t modulation, colours;
        std::vector<TexelCase> texels;
    } cases[] = {
        {"direct, all set", 0xFFFFFFFF, kBlackToWhite, {{0, 0, {255, 255, 255, 255}}, {13, 7, {255, 255, 255, 255}}}},
        {"direct, all clear", 0, kBlackToWhite, {{5, 3, {0, 0, 0, 255}}}},
        // Interpolated: the stored values of the checkerboard are 0 at (0, 0) and 1 (3/8)
        // elsewhere; (1, 0) averages its four neighbours (3 + 3 + 0 + 3 + 2) / 4 = 2.
        {"interpolated",
         0x55555554,
         kBlackToWhite | 1,
         {{0, 0, {0, 0, 0, 255}}, {2, 0, {95, 95, 95, 255}}, {1, 0, {63, 63, 63, 255}}}},
        // Stored rows 0 and 2 are 3, rows 1 and 3 are 0. Bit 0 selects a single-axis mode and the
        // centre texel's low bit (bit 20) the axis; bit 21 then stands in for it.
        {"vertical only",
         0x00FF00FF,
         kBlackToWhite | 1,
         {{1, 0, {0, 0, 0, 255}}, {0, 1, {255, 255, 255, 255}}, {4, 2, {255, 255, 255, 255}}}},
        {"horizontal only",
         0x00EF00FF,
         kBlackToWhite | 1,
         {{1, 0, {255, 255, 255, 255}}, {0, 1, {0, 0, 0, 255}}, {4, 2, {255, 255, 255, 255}}}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint8_t> blocks;
        for (int i = 0; i < 4; ++i)
            AppendPVRTCBlock(blocks, c.modulation, c.colours);
        ExpectTexels(Decode(kTexFormatPVRTC_2BPP_RGBA, blocks, 16, 8), 16, c.texels, c.name);
    }
}
} // namespace
