/*
 * Pins the numeric contract of the texture format helpers: bytes per pixel, format classes, image
 * and mip chain sizes, and render texture format ranges. Many expectations use raw format numbers,
 * so renumbering a format breaks these tests even if every name still compiles. The tests share no
 * state and can run in any order.
 */
#include "Runtime/Graphics/RenderTextureFormat.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <gtest/gtest.h>

namespace
{
TEST(TextureFormat, BytesPerPixelAndRowBytes)
{
    struct Case
    {
        // Zero is the answer for block-compressed formats such as 10 and 12 as well as for numbers
        // outside the range, such as -1 and 1000.
        TextureFormat format;
        int bytes;
    } cases[] = {{0, 0},  {1, 1},  {2, 2},  {3, 3},  {4, 4},  {5, 4},  {6, 16}, {7, 2},   {8, 3},  {9, 2},
                 {10, 0}, {12, 0}, {13, 2}, {14, 4}, {15, 0}, {29, 0}, {30, 0}, {37, 0},  {45, 0}, {59, 0},
                 {60, 0}, {-1, 0}, {1000, 0}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.bytes, TextureFormatBytesPerPixel(c.format)) << c.format;
        // Rows are tightly packed: 7 pixels of a 3-byte format take 21 bytes, with no rounding up
        // to 4.
        EXPECT_EQ(c.bytes * 7, TextureFormatRowBytes(7, c.format)) << c.format;
    }
}

TEST(TextureFormat, Classes)
{
    // The loop starts below zero and runs past 59, so the gaps (15 to 29, and 37) and both outer
    // ends are checked too.
    for (int f = -2; f < 64; ++f)
    {
        const bool valid = (f >= 1 && f <= 14) || (f >= 30 && f <= 36) || (f >= 38 && f <= 59);
        const bool compressed = (f >= 10 && f <= 12) || (f >= 30 && f <= 36) || (f >= 38 && f <= 59);
        const bool blittable = (f >= 1 && f <= 8) || f == 13 || f == 14;
        const bool fourByFour = (f >= 10 && f <= 12) || (f >= 34 && f <= 36) || (f >= 41 && f <= 47);
        EXPECT_EQ(valid, IsValidTextureFormat(f)) << f;
        EXPECT_EQ(compressed, IsCompressedTextureFormat(f)) << f;
        EXPECT_EQ(blittable, IsBlittableTextureFormat(f)) << f;
        EXPECT_EQ(fourByFour ? 4 : 1, GetTextureFormatSizeAlignment(f)) << f;
        // Block size and alignment differ for formats 30 to 33: their blocks are 16 or 8, yet
        // their alignment is 1. Formats 48 to 59 are compressed but expect 1 for both.
        const int block = (f == 30 || f == 31) ? 16 : (f == 32 || f == 33) ? 8 : fourByFour ? 4 : 1;
        EXPECT_EQ(block, GetTextureFormatBlockSize(f)) << f;
    }
    EXPECT_FALSE(IsValidTextureFormat(37));
    EXPECT_TRUE(IsValidTextureFormat(38));
}

TEST(TextureFormat, ImageSizes)
{
    // Block formats round each side up: 5 x 5 DXT5 is 2 x 2 blocks of 16 bytes, 64 in all. ETC1 at
    // 6 x 6 is 36 texels * 4 bits / 8 = 18 bytes, where whole blocks would give 32.
    struct Case
    {
        int width, height;
        TextureFormat format;
        int size;
    } cases[] = {
        {1, 1, kTexFormatDXT1, 8},
        {5, 5, kTexFormatDXT5, 64},
        {8, 8, kTexFormatDXT3, 64},
        {4, 4, kTexFormatATC_RGB, 8},
        {5, 4, kTexFormatATC_RGBA, 32},
        // PVRTC counts bits over at least 8 x 8 (4 bpp) or 16 x 8 (2 bpp).
        {4, 4, kTexFormatPVRTC_4BPP_RGB, 32},
        {16, 16, kTexFormatPVRTC_4BPP_RGBA, 128},
        {8, 8, kTexFormatPVRTC_2BPP_RGBA, 32},
        {32, 16, kTexFormatPVRTC_2BPP_RGB, 128},
        // ETC and EAC count bits, not whole blocks, over at least 4 x 4.
        {1, 1, kTexFormatETC1_RGB, 8},
        {6, 6, kTexFormatETC1_RGB, 18},
        {6, 6, kTexFormatETC2_RGB8, 18},
        {8, 8, kTexFormatEAC_R11, 32},
        {6, 6, kTexFormatETC2_RGBA8, 36},
        {1, 1, kTexFormatEAC_RG11_SIGNED, 16},
        {13, 13, kTexFormatASTC_12x12_ALT, 64},
        {13, 13, kTexFormatASTC_12x12, 64},
        {4, 4, kTexFormatASTC_4x4, 16},
        {5, 5, kTexFormatASTC_4x4_ALT, 64},
        {10, 10, kTexFormatASTC_5x5, 64},
        {64, 64, kTexFormat39, 0},
        {1, 1, kTexFormat38, 0},
        {3, 5, kTexFormatRGB24, 45},
        {2, 2, kTexFormatARGBFloat128, 64},
        {4, 4, 37, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.size, CalculateImageSize(c.width, c.height, c.format))
            << c.width << "x" << c.height << " format " << c.format;
}

TEST(TextureFormat, MipChains)
{
    // Without a level count the chain runs down to 1 x 1: 64 + 16 + 4 = 84.
    EXPECT_EQ(84, CalculateImageMipMapSize(4, 4, kTexFormatRGBA32));
    EXPECT_EQ(84, CalculateMipChainSize(4, 4, kTexFormatRGBA32, 3));
    EXPECT_EQ(0, CalculateMipChainSize(0, 16, kTexFormatRGBA32, 5));
    EXPECT_EQ(0, CalculateMipChainSize(16, 16, kTexFormatRGBA32, 0));
    // Levels past 1 x 1 stay 1 x 1, even past a shift of 31.
    EXPECT_EQ(64 + 16 + 4 + 4 * 40, CalculateMipChainSize(4, 4, kTexFormatRGBA32, 43));
    // 8 x 8 DXT1: 32 + 8 + 8 + 8 (the 2 x 2 and 1 x 1 levels are whole blocks).
    EXPECT_EQ(56, CalculateImageMipMapSize(8, 8, kTexFormatDXT1));

    struct Case
    {
        // The count is the bit length of the largest side, depth included: 16 needs 5 bits, 3
        // needs 2. All zero gives 0, and -1 gives 32 because all its bits are set.
        int width, height, depth, levels;
    } cases[] = {{1, 1, 1, 1}, {1024, 1, 1, 11}, {256, 128, 1, 9}, {0, 0, 0, 0}, {3, 2, 1, 2}, {4, 4, 3, 3},
                 {1, 1, 16, 5}, {-1, 1, 1, 32}};
    for (const Case& c : cases)
        EXPECT_EQ(c.levels, ComputeMipLevelCount(c.width, c.height, c.depth))
            << c.width << "x" << c.height << "x" << c.depth;
}

TEST(TextureFormat, PaddingAndRenderTextureFormats)
{
    EXPECT_EQ(16, ImageAllocationPadding());
    // Runs from -1 up to and including the count, so one invalid value is tried at each end.
    for (int f = -1; f <= kRenderTextureFormatCount; ++f)
    {
        EXPECT_EQ(f == 1 || f == 3, IsDepthRenderTextureFormat(f)) << f;
        EXPECT_EQ(f >= 0 && f <= 20, IsValidRenderTextureFormat(f)) << f;
    }
    EXPECT_EQ(21, kRenderTextureFormatCount);
    EXPECT_EQ(1, kRenderTextureFormatDepth);
}
} // namespace
