/*
 * Checks the functions that read and write colours in raw image memory, one texel, one blended
 * sample or one rectangle at a time, against byte-exact results. Most tests walk a table of cases
 * through one function, so a new format or edge case is a new row. Refusals are observed through a
 * ScopedLogCapture that must exist before the call whose messages it counts. Output buffers start
 * with marker values such as 0xEE or 9, which lets a test tell an untouched element from one that
 * was written.
 */
#include "Runtime/Graphics/ImagePixels.h"

#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
// SetPixelsChecksInOrder compares this with the whole logged message, so the wording has to change
// together with the runtime's. The write list is shorter than the read list: BGRA32 and DXT can be
// read but not written.
const char kWriteFormats[] = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";
const char kReadFormats[] = "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";

// Fixes the order as r, g, b, a, whatever the memory order of the texel was, so the expected
// columns below read alike for every format.
std::vector<uint8_t> Bytes(const ColorRGBA32& c)
{
    return {c.r, c.g, c.b, c.a};
}

TEST(ImagePixels, ReadsEveryFormat)
{
    struct Case
    {
        TextureFormat format;
        // Bytes in memory order. The 16-bit formats are little-endian, so {0x00, 0xF8} is the
        // value 0xF800, which is red 31 in RGB565.
        std::vector<uint8_t> texel;
        // RGB565 channels expand so that full scale reaches 255. In the 4444 formats the result
        // depends on the nibble's place: those at bits 8 and 0 are multiplied by 17 (2 gives 34),
        // those at bits 12 and 4 by 16 (1 gives 16). That is why 0xFFFF yields a mix of 255 and
        // 240, and why the mix differs between ARGB4444 and RGBA4444.
        std::vector<uint8_t> expected;
    } cases[] = {
        {kTexFormatAlpha8, {77}, {255, 255, 255, 77}},
        {kTexFormatRGB24, {1, 2, 3}, {1, 2, 3, 255}},
        {kTexFormatRGBA32, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {kTexFormatARGB32, {1, 2, 3, 4}, {2, 3, 4, 1}},
        {kTexFormatBGRA32, {1, 2, 3, 4}, {3, 2, 1, 4}},
        {kTexFormatRGB565, {0x00, 0xF8}, {255, 0, 0, 255}},
        {kTexFormatRGB565, {0xFF, 0xFF}, {255, 255, 255, 255}},
        {kTexFormatRGB565, {0xE0, 0x07}, {0, 255, 0, 255}},
        // 0x0842: red 1 -> 8, green 2 -> 8, blue 2 -> 16.
        {kTexFormatRGB565, {0x42, 0x08}, {8, 8, 16, 255}},
        {kTexFormatARGB4444, {0xFF, 0xFF}, {255, 240, 255, 240}},
        {kTexFormatRGBA4444, {0xFF, 0xFF}, {240, 255, 240, 255}},
        // 0x1234 as ARGB: a 1, r 2, g 3, b 4; as RGBA: r 1, g 2, b 3, a 4.
        {kTexFormatARGB4444, {0x34, 0x12}, {34, 48, 68, 16}},
        {kTexFormatRGBA4444, {0x34, 0x12}, {16, 34, 48, 68}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, Bytes(GetPixelFromImage(c.texel.data(), 1, 1, c.format, false, 0, 0))) << c.format;
}

TEST(ImagePixels, CoordinateRule)
{
    // One row of four Alpha8 texels and three rows, alpha = 10 * y + x.
    std::vector<uint8_t> image(4 * 3);
    // The values 0 to 23 are all distinct: the tens give the row and the units the column, so a
    // failure shows which texel was read instead.
    for (int i = 0; i < 12; ++i)
        image[i] = uint8_t(10 * (i / 4) + i % 4);
    struct Case
    {
        // Repeat needs a remainder that is not negative: -5 in a width of 4 is column 3, where the
        // C++ % operator gives -1. The extreme case 2147483647, 7 wraps to column 3 and row 1,
        // hence 13. The smallest int is written as a subtraction because the literal 2147483648
        // does not fit an int.
        int x, y;
        bool clamp;
        int expected;
    } cases[] = {
        {-1, 0, false, 3},  {-1, 0, true, 0},  {4, 0, false, 0},   {4, 0, true, 3},  {-5, 0, false, 3},
        {-8, 0, false, 0},  {9, 1, false, 11}, {9, 1, true, 13},   {0, -1, false, 20}, {0, 5, true, 20},
        {2, 2, false, 22},  {-2147483647 - 1, 0, false, 0}, {2147483647, 7, false, 13},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, GetPixelFromImage(image.data(), 4, 3, kTexFormatAlpha8, c.clamp, c.x, c.y).a)
            << c.x << "," << c.y << (c.clamp ? " clamp" : " repeat");
}

TEST(ImagePixels, UnsupportedReadsReturnWhite)
{
    ScopedLogCapture log;
    // Zero bytes, so the white expected below can't have come from the image data.
    const uint8_t texel[16] = {};
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), GetPixelFromImage(texel, 1, 1, kTexFormatETC2_RGB8, false, 0, 0));
    EXPECT_EQ(ColorRGBA32(255, 255, 255, 255), GetPixelFromImage(texel, 1, 1, kTexFormatLuminanceAlpha16, false, 0, 0));
    EXPECT_EQ(2, log.Count(kReadFormats));

    // Bilinear reads fewer formats than single texels: RGB565 is refused.
    log.Clear();
    const uint8_t black565[8] = {};
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), GetPixelBilinearFromImage(black565, 2, 2, kTexFormatRGB565, false, 0.5f, 0.5f));
    EXPECT_EQ(1, log.Count(kReadFormats));
    // The same bytes read as opaque black through the single-texel function, which shows that the
    // white above came from the refusal and not from the data.
    EXPECT_EQ(ColorRGBA32(0, 0, 0, 255), GetPixelFromImage(black565, 2, 2, kTexFormatRGB565, false, 1, 1));
}

TEST(ImagePixels, DXTReadsGiveDefinedTexels)
{
    // No DXT decoder runs here; the reads must not return stale memory.
    ScopedLogCapture log;
    // An 8 x 8 image is 2 x 2 blocks of 16 bytes for DXT3 and DXT5. DXT1 blocks take 8 bytes, so
    // it uses just the first half.
    const std::vector<uint8_t> blocks(4 * 16, 0xFF);
    for (TextureFormat format : std::vector<TextureFormat>{kTexFormatDXT1, kTexFormatDXT3, kTexFormatDXT5})
    {
        EXPECT_EQ(ColorRGBA32(0, 0, 0, 0), GetPixelFromImage(blocks.data(), 8, 8, format, false, 5, 6)) << format;
        std::vector<ColorRGBAf> out(6 * 5, ColorRGBAf(9, 9, 9, 9));
        // The rectangle covers x 1 to 6 and y 2 to 6, so it starts off the 4 x 4 block grid and
        // touches all four blocks. The 9s written beforehand must all be replaced by zeros.
        ASSERT_TRUE(GetPixelsFromImage(blocks.data(), 8, 8, format, 1, 2, 6, 5, out.data()));
        for (const ColorRGBAf& c : out)
            EXPECT_EQ(ColorRGBAf(0, 0, 0, 0), c);
        // 0.3 * 8 is 2.4, which blends texels 2 and 3 inside the first block. 0.99 * 8 is 7.92,
        // where clamp has no texel 8 and must use texel 7 twice.
        EXPECT_EQ(ColorRGBAf(0, 0, 0, 0), GetPixelBilinearFromImage(blocks.data(), 8, 8, format, false, 0.3f, 0.3f));
        EXPECT_EQ(ColorRGBAf(0, 0, 0, 0), GetPixelBilinearFromImage(blocks.data(), 8, 8, format, true, 0.99f, 0.99f));
    }
    // A large rectangle decodes into a heap buffer.
    const std::vector<uint8_t> big(64 / 4 * 64 / 4 * 16, 0xFF);
    std::vector<ColorRGBAf> out(64 * 64, ColorRGBAf(9, 9, 9, 9));
    ASSERT_TRUE(GetPixelsFromImage(big.data(), 64, 64, kTexFormatDXT5, 0, 0, 64, 64, out.data()));
    EXPECT_EQ(ColorRGBAf(0, 0, 0, 0), out[64 * 64 - 1]);
    // DXT is on the list of readable formats, so none of these reads may log the format message.
    EXPECT_TRUE(log.Messages().empty());
}

TEST(ImagePixels, Bilinear)
{
    // Two RGBA32 texels in a row: red 0 and 200.
    const uint8_t row[8] = {0, 10, 0, 255, 200, 10, 0, 255};
    // A coordinate of 0 is exactly texel 0, with no half-texel shift: position = u * width.
    const ColorRGBAf start = GetPixelBilinearFromImage(row, 2, 1, kTexFormatRGBA32, false, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(0.0f, start.r);
    // Green is 10 in both texels, so it stays 10 whatever the horizontal weight. The last check in
    // this test relies on that to accept either texel.
    EXPECT_FLOAT_EQ(10.0f / 255.0f, start.g);
    // u = 0.25 is x = 0.5: the mean of the two texels (repeat wraps the row below onto itself).
    const ColorRGBAf middle = GetPixelBilinearFromImage(row, 2, 1, kTexFormatRGBA32, false, 0.25f, 0.0f);
    EXPECT_FLOAT_EQ(100.0f / 255.0f, middle.r);
    // x = 1.5 with repeat blends texel 1 with texel 0; with clamp texel 1 with itself.
    EXPECT_FLOAT_EQ(100.0f / 255.0f, GetPixelBilinearFromImage(row, 2, 1, kTexFormatRGBA32, false, 0.75f, 0.0f).r);
    EXPECT_FLOAT_EQ(200.0f / 255.0f, GetPixelBilinearFromImage(row, 2, 1, kTexFormatRGBA32, true, 0.75f, 0.0f).r);
    // x = -0.5 floors to -1: repeat reads texel 1 then texel 0.
    EXPECT_FLOAT_EQ(100.0f / 255.0f, GetPixelBilinearFromImage(row, 2, 1, kTexFormatRGBA32, false, -0.25f, 0.0f).r);
    // Coordinates far outside the range of int still read a texel.
    EXPECT_FLOAT_EQ(10.0f / 255.0f, GetPixelBilinearFromImage(row, 2, 1, kTexFormatRGBA32, true, 1.0e30f, -1.0e30f).g);
}

TEST(ImagePixels, SetImagePixel)
{
    ScopedLogCapture log;
    struct Case
    {
        TextureFormat format;
        ColorRGBAf colour;
        // Channels are limited to 0..1, scaled and rounded to nearest: 0.5 * 255 = 127.5 is stored
        // as 128 and 0.25 * 255 = 63.75 as 64. NaN is stored as 0.
        std::vector<uint8_t> expected;
    } cases[] = {
        {kTexFormatRGB24, {1.2f, -0.1f, 0.5f, 1.0f}, {255, 0, 128}},
        {kTexFormatRGBA32, {0.0f, 1.0f, 0.25f, 0.5f}, {0, 255, 64, 128}},
        {kTexFormatARGB32, {0.0f, 1.0f, 0.25f, 0.5f}, {128, 0, 255, 64}},
        {kTexFormatAlpha8, {1.0f, 1.0f, 1.0f, 0.2f}, {51}},
        // 0.5 gives 16 of 31 and 32 of 63: 16 << 11 | 32 << 5 | 31.
        {kTexFormatRGB565, {0.5f, 0.5f, 1.0f, 0.0f}, {0x1F, 0x84}},
        {kTexFormatRGBA32, {NAN, 2.0f, -3.0f, 1.0f}, {0, 255, 0, 255}},
    };
    for (const Case& c : cases)
    {
        const int bytes = TextureFormatBytesPerPixel(c.format);
        // Row bytes wider than the pixels: the write uses the image's own row bytes.
        std::vector<uint8_t> storage(2 * 16, 0xEE);
        // With 16 row bytes the second row starts at byte 16 for each format, although two pixels
        // take at most 8 bytes.
        const PixelImageRef image(2, 2, 16, c.format, storage.data());
        // With repeat, (-1, 3) in a 2 x 2 image wraps to (1, 1), so the texel is expected at 16 +
        // bytes.
        SetImagePixel(image, -1, 3, false, c.colour);
        EXPECT_EQ(c.expected, std::vector<uint8_t>(storage.begin() + 16 + bytes, storage.begin() + 16 + 2 * bytes))
            << c.format;
        EXPECT_EQ(0xEE, storage[0]);
    }
    EXPECT_TRUE(log.Messages().empty());

    std::vector<uint8_t> storage(16, 0xEE);
    SetImagePixel(PixelImageRef(2, 2, 8, kTexFormatBGRA32, storage.data()), 0, 0, true, ColorRGBAf(0, 0, 0, 0));
    EXPECT_EQ(1, log.Count(kWriteFormats));
    // A refused write leaves the whole image as it was.
    EXPECT_EQ(std::vector<uint8_t>(16, 0xEE), storage);
}

TEST(ImagePixels, GetPixelsChecksInOrder)
{
    std::vector<uint8_t> image(4 * 4 * 3, 7);
    struct Case
    {
        int x, y, w, h;
        // One message is expected per call even when several limits are broken. Size comes first.
        // After that the end in y is reported in preference to the end in x, and either end in
        // preference to a negative start: {-1, 3, 6, 2} breaks three limits and reports 3 + 2 > 4.
        const char* message;
    } cases[] = {
        {0, 0, 0, 1, "Width and height must be positive"},
        {-5, -5, 0, 0, "Width and height must be positive"},
        {-1, 0, 2, 1, "Texture rectangle is out of bounds (-1 < 0)"},
        {0, -2, 1, 1, "Texture rectangle is out of bounds (-2 < 0)"},
        {-1, 0, 6, 1, "Texture rectangle is out of bounds (-1 + 6 > 4)"},
        {-1, 3, 6, 2, "Texture rectangle is out of bounds (3 + 2 > 4)"},
        {2, 0, 3, 1, "Texture rectangle is out of bounds (2 + 3 > 4)"},
    };
    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        std::vector<ColorRGBAf> out(64);
        EXPECT_FALSE(GetPixelsFromImage(image.data(), 4, 4, kTexFormatRGB24, c.x, c.y, c.w, c.h, out.data()));
        EXPECT_EQ(std::vector<std::string>{c.message}, log.Messages()) << c.x << "," << c.y;
    }
    ScopedLogCapture log;
    std::vector<ColorRGBAf> out(4);
    // ARGB4444 can be read texel by texel, as ReadsEveryFormat shows, but is refused for
    // rectangles.
    EXPECT_FALSE(GetPixelsFromImage(image.data(), 4, 4, kTexFormatARGB4444, 0, 0, 2, 2, out.data()));
    EXPECT_FALSE(GetPixelsFromImage(image.data(), 4, 4, kTexFormatETC2_RGB8, 0, 0, 2, 2, out.data()));
    EXPECT_EQ(2, log.Count(kReadFormats));
}

TEST(ImagePixels, GetPixelsConverts)
{
    // 3 x 2 BGRA32, texel (x, y) blue = 10 y + x.
    std::vector<uint8_t> image(3 * 2 * 4, 0);
    for (int i = 0; i < 6; ++i)
    {
        image[i * 4] = uint8_t(10 * (i / 3) + i % 3);
        image[i * 4 + 3] = 255;
    }
    std::vector<ColorRGBAf> out(4);
    // The output is packed to the rectangle's width of 2, not the image's 3: texels 1 and 2 of row
    // 0, then 1 and 2 of row 1, which gives 1, 2, 11, 12.
    ASSERT_TRUE(GetPixelsFromImage(image.data(), 3, 2, kTexFormatBGRA32, 1, 0, 2, 2, out.data()));
    const int blues[] = {1, 2, 11, 12};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_FLOAT_EQ(blues[i] / 255.0f, out[i].b) << i;
        EXPECT_FLOAT_EQ(1.0f, out[i].a);
    }
    const uint8_t white565[2] = {0xFF, 0xFF};
    ColorRGBAf one;
    // RGB565 is accepted here although the bilinear read refuses it, and full channels must come
    // out as exactly 1.
    ASSERT_TRUE(GetPixelsFromImage(white565, 1, 1, kTexFormatRGB565, 0, 0, 1, 1, &one));
    EXPECT_EQ(ColorRGBAf(1, 1, 1, 1), one);
}

TEST(ImagePixels, SetPixelsChecksInOrder)
{
    std::vector<uint8_t> image(4 * 4 * 4, 0xEE);
    const std::vector<ColorRGBAf> colours(16, ColorRGBAf(1, 0, 0, 1));
    struct Case
    {
        TextureFormat format;
        // The length is the number of colours offered, which must cover w * h. The DXT5 row is bad
        // in every respect and still reports the format, so that check precedes the ones on size,
        // length and rectangle.
        int x, y, w, h, length;
        const char* message;
    } cases[] = {
        {kTexFormatDXT5, -1, 0, 0, 0, 0, kWriteFormats},
        {kTexFormatRGBA32, -1, 0, 0, 2, 0, "Width and height must be positive"},
        // A short array is refused before the rectangle is checked.
        {kTexFormatRGBA32, -1, 0, 2, 2, 3, "Array size must be at least width*height"},
        {kTexFormatRGBA32, -1, 0, 2, 2, 4, "Texture rectangle is out of bounds"},
        {kTexFormatRGBA32, 3, 3, 2, 1, 4, "Texture rectangle is out of bounds"},
        {kTexFormatBGRA32, 0, 0, 2, 2, 4, kWriteFormats},
        {kTexFormatARGB4444, 0, 0, 2, 2, 4, kWriteFormats},
    };
    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        EXPECT_FALSE(SetPixelsToImage(image.data(), 4, 4, c.format, c.x, c.y, c.w, c.h, c.length, colours.data()));
        EXPECT_EQ(std::vector<std::string>{c.message}, log.Messages()) << c.format << " " << c.x;
    }
    // None of the refused calls may have changed a byte, even though the colours passed were
    // valid.
    EXPECT_EQ(std::vector<uint8_t>(64, 0xEE), image);

    std::vector<ColorRGBAf> ramp;
    for (int i = 0; i < 4; ++i)
        ramp.push_back(ColorRGBAf(i / 3.0f, 0.5f, 1.0f, 0.0f));
    // Colours fill the rectangle row by row: the first lands on texel (1, 2) and the fourth on (2,
    // 3). ARGB32 stores alpha first, so the fourth colour (1, 0.5, 1, 0) becomes 0, 255, 128, 255.
    ASSERT_TRUE(SetPixelsToImage(image.data(), 4, 4, kTexFormatARGB32, 1, 2, 2, 2, 4, ramp.data()));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 128, 255}),
              std::vector<uint8_t>(image.begin() + (2 * 4 + 1) * 4, image.begin() + (2 * 4 + 2) * 4));
    EXPECT_EQ((std::vector<uint8_t>{0, 255, 128, 255}),
              std::vector<uint8_t>(image.begin() + (3 * 4 + 2) * 4, image.begin() + (3 * 4 + 3) * 4));
    // Texels 0 and 3 of row 2 lie just left and right of the rectangle and must keep their marker.
    EXPECT_EQ(0xEE, image[(2 * 4) * 4]);
    EXPECT_EQ(0xEE, image[(2 * 4 + 3) * 4]);
}
} // namespace
