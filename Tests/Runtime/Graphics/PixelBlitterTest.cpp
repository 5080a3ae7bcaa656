/*
 * Checks the routines that copy, convert, scale, clear, flip and clip pixel surfaces described by
 * a size, a pitch and a channel layout. Expected bytes are mostly worked out by hand, while the
 * broader tests run two routines on the same data and compare them, which covers far more values
 * than a table could. Most tests go through BlitSurfaces, which picks a routine from the layouts,
 * sizes and mode. A few set up a PixelBlitter and run its row routine directly, to force a routine
 * or an exact sample position. TestSurface supplies the memory for nearly all of them.
 */
#include "Runtime/Graphics/PixelBlitter.h"

#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace
{
// Pixel storage with the spare bytes every filtered source must keep after its last row.
struct TestSurface
{
    // The surface's data pointer refers to this vector, so it must not be resized, and a copied
    // TestSurface would still point at the bytes of the first one.
    std::vector<uint8_t> bytes;
    BlitSurface surface;

    TestSurface(int width, int height, const PixelLayout& layout, uint8_t fill = 0)
    {
        surface.width = width;
        surface.height = height;
        // Rows are packed without padding. Tests that compare a run of bytes across rows depend on
        // this.
        surface.pitch = width * (layout.BitsPerPixel() / 8);
        surface.layout = layout;
        // The fill value also covers the 16 spare bytes, so a test can check there for writes past
        // the last row.
        bytes.assign(size_t(surface.pitch) * height + 16, fill);
        surface.data = bytes.data();
    }
    TestSurface(int width, int height, TextureFormat format, uint8_t fill = 0)
        : TestSurface(width, height, GetPixelLayoutForTextureFormat(format), fill)
    {
    }
    uint8_t* Pixel(int x, int y) { return bytes.data() + y * surface.pitch + x * (surface.layout.BitsPerPixel() / 8); }
    std::vector<uint8_t> PixelBytes(int x, int y)
    {
        const int n = surface.layout.BitsPerPixel() / 8;
        return std::vector<uint8_t>(Pixel(x, y), Pixel(x, y) + n);
    }
};

// One 8-bit channel that stands for grey. Colour written to it becomes luminance, and reading it
// spreads the value over red, green and blue. The flag matters because an 8-bit layout can also be
// alpha, which converts quite differently.
const PixelLayout kGrey8 =
    PixelLayout::FromMasks(8, 0, 0, 0xFF, 0, kPixelLayoutInteger | kPixelLayoutSingleChannel);

// The same masks as a dedicated layout but not built from masks, so the blitter does not
// recognise it and takes the general shift-rule routines.
PixelLayout Undedicated(PixelLayout layout)
{
    // Dropping just this flag keeps the depth and masks, so the pixels have the same bytes as in
    // the dedicated layout and can be compared directly.
    layout.flagsAndBits &= ~uint32_t(kPixelLayoutFromMasks);
    return layout;
}

TEST(PixelBlitter, LayoutsOfTextureFormats)
{
    struct Case
    {
        TextureFormat format;
        // The low bits of the flags hold the depth, for example 0x18 for 24 bits. Masks apply to
        // the pixel read as a little-endian value, so the red of RGBA32, its first byte, is 0xFF.
        // Formats the blitter can't handle, compressed ones included, give a layout of zeros.
        uint32_t flags, red, green, blue, alpha;
    } cases[] = {
        {kTexFormatAlpha8, 0x88000008, 0, 0, 0, 0xFF},
        {kTexFormatARGB4444, 0x90000010, 0x0F00, 0x00F0, 0x000F, 0xF000},
        {kTexFormatRGB24, 0x90000018, 0xFF, 0xFF00, 0xFF0000, 0},
        {kTexFormatRGBA32, 0x90000020, 0xFF, 0xFF00, 0xFF0000, 0xFF000000},
        {kTexFormatARGB32, 0x90000020, 0xFF00, 0xFF0000, 0xFF000000, 0xFF},
        {kTexFormatARGBFloat128, 0x30000080, 2, 4, 8, 1},
        {kTexFormatRGB565, 0x90000010, 0xF800, 0x07E0, 0x001F, 0},
        {kTexFormatBGR24, 0x90000018, 0xFF0000, 0xFF00, 0xFF, 0},
        {kTexFormatRGBA4444, 0x90000010, 0xF000, 0x0F00, 0x00F0, 0x000F},
        {kTexFormatBGRA32, 0x90000020, 0xFF0000, 0xFF00, 0xFF, 0xFF000000},
        {kTexFormatLuminanceAlpha16, 0, 0, 0, 0, 0},
        {kTexFormatDXT1, 0, 0, 0, 0, 0},
        {0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        const PixelLayout l = GetPixelLayoutForTextureFormat(c.format);
        EXPECT_EQ(c.flags, l.flagsAndBits) << c.format;
        EXPECT_EQ(c.red, l.redMask) << c.format;
        EXPECT_EQ(c.green, l.greenMask) << c.format;
        EXPECT_EQ(c.blue, l.blueMask) << c.format;
        EXPECT_EQ(c.alpha, l.alphaMask) << c.format;
    }
    // The depth 16 appears as 0x10, and FromMasks adds its own flag to the one passed in. That
    // extra flag is what Undedicated removes.
    EXPECT_EQ(0x90000010u, PixelLayout::FromMasks(16, 1, 2, 3, 4, kPixelLayoutInteger).flagsAndBits);
}

TEST(PixelBlitter, LuminanceTruncates)
{
    const LuminanceTable& t = GetLuminanceTable();
    EXPECT_EQ(29, t.entries[255][0]);
    EXPECT_EQ(149, t.entries[255][1]);
    EXPECT_EQ(76, t.entries[255][2]);
    EXPECT_EQ(0, t.entries[255][3]);
    // Each product is truncated before the three are added, so white gives 29 + 149 + 76 = 254 and
    // not 255. The grey expectations in the tests below depend on this.
    EXPECT_EQ(254, LuminanceOf(255, 255, 255));
    EXPECT_EQ(127, LuminanceOf(128, 128, 128));
    EXPECT_EQ(0, LuminanceOf(0, 0, 0));
}

TEST(PixelBlitter, ConcurrentFirstBlitsAgree)
{
    // The "threadsafe" style runs the body in a fresh process, where no blit has built the table
    // yet, so the threads below race to be its first users.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The body runs in a child process, so its exit code is what carries the result back.
    // std::_Exit ends the child at once, without static destructors.
    EXPECT_EXIT(
        {
            std::vector<std::thread> threads;
            std::vector<int> results(8, -1);
            for (int i = 0; i < 8; ++i)
                threads.emplace_back([&results, i] {
                    // Both surfaces belong to one thread, so the luminance table is what the
                    // threads share here.
                    TestSurface src(1, 1, kTexFormatRGB24, 255);
                    TestSurface dst(1, 1, kGrey8);
                    BlitSurfaces(dst.surface, src.surface, kBlitCopy);
                    // Each thread writes its own element, which needs no lock. The -1 set
                    // beforehand marks a thread that delivered nothing.
                    results[i] = dst.bytes[0];
                });
            for (std::thread& t : threads)
                t.join();
            bool allWhite = true;
            for (int r : results)
                allWhite = allWhite && r == 254;
            std::_Exit(allWhite ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// One pixel in and one pixel out, both as bytes in memory order, so 16-bit values appear low byte
// first.
struct ConversionCase
{
    const char* name;
    PixelLayout src;
    std::vector<uint8_t> srcBytes;
    PixelLayout dst;
    std::vector<uint8_t> expected;
};

TEST(PixelBlitter, Conversions)
{
    const PixelLayout rgba32 = GetPixelLayoutForTextureFormat(kTexFormatRGBA32);
    const PixelLayout bgra32 = GetPixelLayoutForTextureFormat(kTexFormatBGRA32);
    const PixelLayout argb4444 = GetPixelLayoutForTextureFormat(kTexFormatARGB4444);
    const PixelLayout rgb565 = GetPixelLayoutForTextureFormat(kTexFormatRGB565);
    const PixelLayout rgb24 = GetPixelLayoutForTextureFormat(kTexFormatRGB24);
    const PixelLayout alpha8 = GetPixelLayoutForTextureFormat(kTexFormatAlpha8);
    // Narrowing keeps the top bits: 0x87, 0x43, 0x21 become red 16, green 16, blue 4, which is
    // 0x8204 or {0x04, 0x82}. Widening shifts back and leaves zeros below, so full 565 white
    // reaches 248 and 252 and not 255. A source without alpha counts as opaque, and a source
    // without colour as black.
    const ConversionCase cases[] = {
        {"565 white to RGBA32 (general)", rgb565, {0xFF, 0xFF}, rgba32, {248, 252, 248, 255}},
        {"565 white to BGRA32 (dedicated)", rgb565, {0xFF, 0xFF}, bgra32, {248, 252, 248, 255}},
        {"RGB24 to ARGB4444", rgb24, {255, 128, 0}, argb4444, {0x80, 0xFF}},
        {"4444 white to BGRA32 repeats the alpha nibble", argb4444, {0xFF, 0xFF}, bgra32, {240, 240, 240, 255}},
        {"4444 white to RGBA32 follows the shift rule", argb4444, {0xFF, 0xFF}, rgba32, {240, 240, 240, 240}},
        {"RGBA32 to Alpha8 copies alpha", rgba32, {1, 2, 3, 77}, alpha8, {77}},
        {"RGB24 to Alpha8 is opaque", rgb24, {1, 2, 3}, alpha8, {255}},
        {"Alpha8 to RGBA32 has no colour", alpha8, {200}, rgba32, {0, 0, 0, 200}},
        {"RGB24 white to grey", rgb24, {255, 255, 255}, kGrey8, {254}},
        {"RGB24 grey 128 to grey", rgb24, {128, 128, 128}, kGrey8, {127}},
        // Only the channel's own bits are looked up: 0xF800 is 248 red, 0x07E0 is 252 green.
        {"565 red to grey", rgb565, {0x00, 0xF8}, kGrey8, {74}},
        {"565 green to grey", rgb565, {0xE0, 0x07}, kGrey8, {147}},
        {"grey to RGBA32 spreads the value", kGrey8, {90}, rgba32, {90, 90, 90, 255}},
        {"RGBA32 to 565 keeps top bits", rgba32, {0x87, 0x43, 0x21, 9}, rgb565, {0x04, 0x82}},
        {"565 to RGB24 puts zeros below", rgb565, {0x04, 0x82}, rgb24, {0x80, 0x40, 0x20}},
    };
    for (const ConversionCase& c : cases)
    {
        TestSurface src(1, 1, c.src);
        std::memcpy(src.bytes.data(), c.srcBytes.data(), c.srcBytes.size());
        // The 0xAA fill exposes a byte of the pixel that the routine fails to write.
        TestSurface dst(1, 1, c.dst, 0xAA);
        // The sizes are equal, so the bilinear mode converts pixel by pixel and no filtering can
        // disturb the values.
        BlitSurfaces(dst.surface, src.surface, kBlitBilinear);
        EXPECT_EQ(c.expected, dst.PixelBytes(0, 0)) << c.name;
    }
}

// Joins the bytes low byte first, so {0x04, 0x82} gives 0x8204. It serves pixels of 1 to 4 bytes,
// where masks and shifts can then be applied to one value.
uint32_t ReadValue(const uint8_t* p, int bytes)
{
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | p[i];
    return v;
}

TEST(PixelBlitter, DedicatedRoutinesMatchTheShiftRule)
{
    // These four layouts have routines of their own. Converting to the same layout without its
    // flag takes the general routine, which serves as the reference.
    const PixelLayout dedicated[] = {GetPixelLayoutForTextureFormat(kTexFormatRGB565),
                                     GetPixelLayoutForTextureFormat(kTexFormatBGR24),
                                     GetPixelLayoutForTextureFormat(kTexFormatARGB4444),
                                     GetPixelLayoutForTextureFormat(kTexFormatBGRA32)};
    // An odd width leaves one pixel over for routines that work in pairs, and starting at offset 1
    // makes the width even.
    const int count = 997;
    for (const PixelLayout& from : dedicated)
        for (const PixelLayout& to : dedicated)
        {
            // Equal layouts are copied as bytes, so there is no conversion to compare.
            if (PixelLayoutsEqual(from, to))
                continue;
            const int sb = from.BytesPerPixel();
            TestSurface src(count, 1, from);
            // Multiplying by a large odd constant scatters the bytes but gives the same data on
            // every run, so a failure can be repeated.
            for (size_t i = 0; i < size_t(count) * sb; ++i)
                src.bytes[i] = uint8_t(i * 2654435761u >> 13);
            // Odd offsets as well as aligned ones, for the routines that pair 16-bit pixels.
            for (int offset = 0; offset < 2; ++offset)
            {
                BlitSurface srcView = src.surface;
                srcView.width = count - offset;
                srcView.data = src.Pixel(offset, 0);
                TestSurface fast(count, 1, to);
                TestSurface general(count, 1, Undedicated(to));
                BlitSurface fastView = fast.surface;
                fastView.width = count - offset;
                BlitSurfaces(fastView, srcView, kBlitCopy);
                BlitSurfaces(general.surface, srcView, kBlitCopy);
                // ARGB4444 to BGRA32 is the one pair that differs from the shift rule: the
                // dedicated routine copies the alpha nibble into the low half as well. An alpha of
                // 0xA is 0xA0 by the shift rule and 0xAA here, and the reference is adjusted the
                // same way below.
                const bool repeatsAlpha = from.alphaMask == 0xF000 && to.alphaMask == 0xFF000000;
                for (int x = 0; x < count - offset; ++x)
                {
                    uint32_t expected = ReadValue(general.Pixel(x, 0), to.BytesPerPixel());
                    if (repeatsAlpha)
                        expected |= (expected >> 4 & 0x0F000000);
                    ASSERT_EQ(expected, ReadValue(fast.Pixel(x, 0), to.BytesPerPixel()))
                        << std::hex << from.redMask << " to " << to.redMask << " pixel " << std::dec << x;
                }
            }
        }
}

// Same-size conversions read both rows in step; the scaled conversions step through the source
// and are the reference: every pair of layouts must give the same pixels either way.
TEST(PixelBlitter, InStepConversionsMatchTheSteppedOnes)
{
    // None of these is handled by a dedicated routine: the formats that have one are passed
    // through Undedicated, so the general routines are compared with each other.
    const PixelLayout layouts[] = {GetPixelLayoutForTextureFormat(kTexFormatRGBA32),
                                   GetPixelLayoutForTextureFormat(kTexFormatARGB32),
                                   Undedicated(GetPixelLayoutForTextureFormat(kTexFormatBGRA32)),
                                   GetPixelLayoutForTextureFormat(kTexFormatRGB24),
                                   Undedicated(GetPixelLayoutForTextureFormat(kTexFormatBGR24)),
                                   Undedicated(GetPixelLayoutForTextureFormat(kTexFormatRGB565)),
                                   GetPixelLayoutForTextureFormat(kTexFormatRGBA4444),
                                   GetPixelLayoutForTextureFormat(kTexFormatAlpha8)};
    const int count = 997;
    for (const PixelLayout& from : layouts)
        for (const PixelLayout& to : layouts)
        {
            if (PixelLayoutsEqual(from, to))
                continue;
            TestSurface src(count, 1, from);
            for (size_t i = 0; i < src.bytes.size(); ++i)
                src.bytes[i] = uint8_t(i * 2654435761u >> 11);
            PixelBlitter inStep, stepped;
            // The last argument picks the kind of routine: 2 reads source and destination in step,
            // 3 walks the source by a step.
            SetupPixelBlitter(inStep, to, from, 2);
            SetupPixelBlitter(stepped, to, from, 3);
            ASSERT_NE(nullptr, inStep.routine);
            ASSERT_NE(nullptr, stepped.routine);
            // From an odd pixel too, so that neither row starts aligned.
            for (int offset = 0; offset < 2; ++offset)
            {
                TestSurface a(count, 1, to, 0x5A), b(count, 1, to, 0x5A);
                // The braces zero the remaining fields, so the walk starts exactly on the first
                // pixel.
                BlitRowJob job{};
                job.count = count - offset;
                job.src = job.srcNext = src.Pixel(offset, 0);
                // Positions have 16 fraction bits, so 65536 advances one whole pixel and the
                // stepped routine visits the same pixels as the other one.
                job.xStep = 65536;
                job.dst = a.Pixel(0, 0);
                inStep.routine(inStep, job);
                job.dst = b.Pixel(0, 0);
                stepped.routine(stepped, job);
                // Comparing the whole buffers also covers the spare bytes and, at offset 1, the
                // pixel after the row, so a write past the end by one routine shows up.
                ASSERT_EQ(b.bytes, a.bytes) << std::hex << from.redMask << "/" << from.alphaMask << " to "
                                            << to.redMask << "/" << to.alphaMask << std::dec << " from pixel " << offset;
            }
        }
}

TEST(PixelBlitter, ConversionInPlace)
{
    // A row converted onto itself, 4 bytes per pixel down to 3, as into a separate buffer.
    TestSurface row(64, 1, kTexFormatBGRA32);
    for (size_t i = 0; i < 64 * 4; ++i)
        row.bytes[i] = uint8_t(i * 7);
    TestSurface separate(64, 1, kTexFormatBGR24);
    // This has to come first, because the conversion in place destroys the source row.
    BlitSurfaces(separate.surface, row.surface, kBlitCopy);
    // Keeps the 3-byte layout and pitch but points at the 4-byte row. Going forward, pixel x is
    // written at byte 3x and read at 4x, so pixel 10 lands on bytes 30 to 32 while it is read from
    // byte 40. A routine must not write a pixel before it has read the source bytes it covers.
    BlitSurface inPlace = separate.surface;
    inPlace.data = row.bytes.data();
    BlitSurfaces(inPlace, row.surface, kBlitCopy);
    EXPECT_EQ(std::vector<uint8_t>(separate.bytes.begin(), separate.bytes.begin() + 64 * 3),
              std::vector<uint8_t>(row.bytes.begin(), row.bytes.begin() + 64 * 3));
}

TEST(PixelBlitter, NearestScaledConversionKeepsAlpha)
{
    TestSurface src(2, 2, kTexFormatBGRA32);
    for (int i = 0; i < 4; ++i)
    {
        uint8_t* p = src.Pixel(i % 2, i / 2);
        p[0] = 0x10;
        p[1] = 0x20;
        p[2] = 0x30;
        // The alphas are 0x40, 0x70, 0xA0 and 0xD0. Their top nibbles differ, so they stay
        // distinct in 4 bits.
        p[3] = uint8_t(0x40 + 0x30 * i);
    }
    TestSurface unscaled(2, 2, kTexFormatARGB4444);
    TestSurface scaled(4, 4, kTexFormatARGB4444);
    BlitSurfaces(unscaled.surface, src.surface, kBlitCopy);
    BlitSurfaces(scaled.surface, src.surface, kBlitNearest);
    // Doubling both sides turns each source pixel into a 2 x 2 group, so the scaled pixel (x, y)
    // must equal the unscaled one at (x / 2, y / 2).
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(unscaled.PixelBytes(x / 2, y / 2), scaled.PixelBytes(x, y)) << x << "," << y;
    // Alpha is the high nibble of the second byte in ARGB4444. These two checks pin the values
    // themselves, since the loop above would also pass if both blits lost alpha.
    EXPECT_EQ(0x40, unscaled.Pixel(0, 0)[1] & 0xF0);
    EXPECT_EQ(0xD0, unscaled.Pixel(1, 1)[1] & 0xF0);
}

// One row of red values, scaled and read back.
std::vector<int> ScaleRow(TextureFormat format, const std::vector<int>& reds, int width, int mode)
{
    const PixelLayout layout = GetPixelLayoutForTextureFormat(format);
    TestSurface src(int(reds.size()), 1, layout);
    // Red is byte 2 in BGRA32 and byte 0 in RGBA32 and RGB24, the formats used with this helper.
    // Formats that pack channels into shared bytes would not work here.
    const int redByte = format == kTexFormatBGRA32 ? 2 : 0;
    for (size_t i = 0; i < reds.size(); ++i)
        src.Pixel(int(i), 0)[redByte] = uint8_t(reds[i]);
    TestSurface dst(width, 1, layout);
    BlitSurfaces(dst.surface, src.surface, mode);
    std::vector<int> out;
    for (int x = 0; x < width; ++x)
        out.push_back(dst.Pixel(x, 0)[redByte]);
    return out;
}

TEST(PixelBlitter, ScalingSamplePositions)
{
    struct Case
    {
        const char* name;
        TextureFormat format;
        std::vector<int> reds;
        int width;
        int mode;
        // Filtered enlarging puts the first and last samples on the end pixels: 2 to 3 steps by
        // one half. Filtered halving samples between pixels, at 0.5 and 2.5, so 0, 100, 200, 40
        // gives 50 and 120. Nearest takes the pixel under the middle of each destination pixel: (x
        // + 0.5) * 4 / 2 is 1 and 3, which gives 100 and 40.
        std::vector<int> expected;
    } cases[] = {
        {"filtered 2 to 3 samples 0, 0.5, 1", kTexFormatRGBA32, {0, 200}, 3, kBlitBilinear, {0, 100, 200}},
        {"dedicated filtered 2 to 3", kTexFormatBGRA32, {0, 200}, 3, kBlitBilinear, {0, 100, 200}},
        {"filtered 4 to 2 samples 0.5 and 2.5", kTexFormatRGBA32, {0, 100, 200, 40}, 2, kBlitBilinear, {50, 120}},
        {"dedicated filtered 4 to 2", kTexFormatBGRA32, {0, 100, 200, 40}, 2, kBlitBilinear, {50, 120}},
        {"nearest 4 to 2 samples 1 and 3", kTexFormatRGBA32, {0, 100, 200, 40}, 2, kBlitNearest, {100, 40}},
        {"nearest 2 to 4", kTexFormatRGB24, {10, 20}, 4, kBlitNearest, {10, 10, 20, 20}},
        {"copy of a wider source keeps the left", kTexFormatRGB24, {10, 20, 30}, 2, kBlitCopy, {10, 20}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, ScaleRow(c.format, c.reds, c.width, c.mode)) << c.name;
}

TEST(PixelBlitter, BilinearBetweenDifferentLayoutsSamplesNearest)
{
    TestSurface src(4, 1, kTexFormatRGB24);
    const int reds[] = {0, 100, 200, 40};
    for (int x = 0; x < 4; ++x)
        src.Pixel(x, 0)[0] = uint8_t(reds[x]);
    TestSurface dst(2, 1, kTexFormatRGBA32);
    // Filtering needs equal layouts. With a conversion the mode falls back to nearest, so the reds
    // are 100 and 40, where filtering would give 50 and 120.
    BlitSurfaces(dst.surface, src.surface, kBlitBilinear);
    EXPECT_EQ((std::vector<uint8_t>{100, 0, 0, 255}), dst.PixelBytes(0, 0));
    EXPECT_EQ((std::vector<uint8_t>{40, 0, 0, 255}), dst.PixelBytes(1, 0));
}

TEST(PixelBlitter, VerticalFilterStaysOnTheLastRow)
{
    TestSurface src(1, 2, kTexFormatRGBA32);
    src.Pixel(0, 0)[0] = 0;
    src.Pixel(0, 1)[0] = 200;
    // Bytes past the source must not leak into the last row.
    std::memset(src.bytes.data() + 8, 0x77, 16);
    // Three rows from two sample at 0, 0.5 and 1. The last sample lies exactly on row 1, whose
    // next row would be the 0x77 bytes, so a blend with them would pull the result away from 200.
    TestSurface dst(1, 3, kTexFormatRGBA32);
    BlitSurfaces(dst.surface, src.surface, kBlitBilinear);
    EXPECT_EQ(0, dst.Pixel(0, 0)[0]);
    EXPECT_EQ(100, dst.Pixel(0, 1)[0]);
    EXPECT_EQ(200, dst.Pixel(0, 2)[0]);
}

TEST(PixelBlitter, DedicatedFiltersUseNarrowWeights)
{
    // A weight just under one half: 16-bit weights round it one way, the dedicated routines'
    // 5, 8 and 4 bits another.
    struct Case
    {
        TextureFormat format;
        std::vector<uint8_t> left, right;
        // The position between the left and right pixel, in 65536ths. Each routine keeps just the
        // top bits of it: 0x7FFF is 15 of 32 for RGB565, and 0x1FFF is 1 of 16 for ARGB4444. The
        // general routine uses the full value, so 255 * 0x1FF / 65536 gives 1 for RGBA32 where
        // BGRA32 gives 0.
        uint32_t fraction;
        std::vector<uint8_t> expected;
    } cases[] = {
        {kTexFormatRGB565, {0, 0}, {0, 0xF8}, 0x7FFF, {0, 0x70}},        // red 31 * 15 / 32 = 14
        {kTexFormatBGRA32, {0, 0, 0, 0}, {0, 0, 255, 0}, 0x01FF, {0, 0, 0, 0}},  // 255 * 1 / 256 = 0
        {kTexFormatBGR24, {0, 0, 0}, {0, 0, 255}, 0x80FF, {0, 0, 127}},          // 255 * 128 / 256
        {kTexFormatARGB4444, {0, 0}, {0, 0x0F}, 0x1FFF, {0, 0}},                // 15 * 1 / 16 = 0
        {kTexFormatARGB4444, {0, 0}, {0, 0xF0}, 0x8000, {0, 0x70}},             // alpha filtered too
        {kTexFormatRGBA32, {0, 0, 0, 0}, {255, 0, 0, 0}, 0x01FF, {1, 0, 0, 0}},  // general: 16-bit weight
    };
    for (const Case& c : cases)
    {
        const PixelLayout layout = GetPixelLayoutForTextureFormat(c.format);
        TestSurface src(2, 1, layout);
        std::memcpy(src.Pixel(0, 0), c.left.data(), c.left.size());
        std::memcpy(src.Pixel(1, 0), c.right.data(), c.right.size());
        TestSurface dst(1, 1, layout, 0xAA);
        PixelBlitter blitter;
        // The routine is run directly because BlitSurfaces works out positions from the sizes, and
        // this test needs exact fractions. Equal layouts with 5 select the filtering kind.
        SetupPixelBlitter(blitter, layout, layout, 5);
        ASSERT_NE(nullptr, blitter.routine);
        // The same row is passed as the current and the next one, so the horizontal weight alone
        // decides the result.
        BlitRowJob job{dst.bytes.data(), src.bytes.data(), src.bytes.data(), 1, c.fraction, 0, 0};
        blitter.routine(blitter, job);
        EXPECT_EQ(c.expected, dst.PixelBytes(0, 0)) << c.format;
    }
}

TEST(PixelBlitter, EqualSizesCopyOrConvert)
{
    TestSurface src(2, 1, kTexFormatRGB565);
    src.bytes[0] = 0x12;
    src.bytes[1] = 0x34;
    src.bytes[2] = 0x56;
    src.bytes[3] = 0x78;
    TestSurface copy(2, 1, kTexFormatRGB565);
    // Equal sizes and equal layouts end in a plain copy even in bilinear mode, so the four bytes
    // must arrive unchanged.
    BlitSurfaces(copy.surface, src.surface, kBlitBilinear);
    EXPECT_EQ(std::vector<uint8_t>(src.bytes.begin(), src.bytes.begin() + 4),
              std::vector<uint8_t>(copy.bytes.begin(), copy.bytes.begin() + 4));
    TestSurface converted(2, 1, kTexFormatBGRA32);
    BlitSurfaces(converted.surface, src.surface, kBlitBilinear);
    // 0x3412: red 6, green 32, blue 18.
    EXPECT_EQ((std::vector<uint8_t>{18 << 3, 32 << 2, 6 << 3, 255}), converted.PixelBytes(0, 0));
}

TEST(PixelBlitter, FloatLayoutsOnlyCopy)
{
    ScopedLogCapture log;
    TestSurface floats(2, 2, kTexFormatARGBFloat128);
    for (size_t i = 0; i < 64; ++i)
        floats.bytes[i] = uint8_t(i);
    TestSurface same(2, 2, kTexFormatARGBFloat128);
    // Size and layout match, so the blit is a byte copy that needs no arithmetic on floats. That
    // is why it stays silent.
    BlitSurfaces(same.surface, floats.surface, kBlitBilinear);
    EXPECT_EQ(std::vector<uint8_t>(floats.bytes.begin(), floats.bytes.begin() + 64),
              std::vector<uint8_t>(same.bytes.begin(), same.bytes.begin() + 64));
    EXPECT_TRUE(log.Messages().empty());

    TestSurface integer(2, 2, kTexFormatRGBA32, 0x5A);
    // A change of layout and a change of size are each refused with a message, and the destination
    // keeps its 0x5A.
    BlitSurfaces(integer.surface, floats.surface, kBlitCopy);
    TestSurface scaled(4, 4, kTexFormatARGBFloat128, 0x5A);
    BlitSurfaces(scaled.surface, floats.surface, kBlitNearest);
    EXPECT_EQ(2, log.Count("Float blitting is not supported in the standalone player"));
    EXPECT_EQ(std::vector<uint8_t>(16, 0x5A), std::vector<uint8_t>(integer.bytes.begin(), integer.bytes.begin() + 16));
    EXPECT_EQ(0x5A, scaled.bytes[0]);

    ClearSurface(floats.surface, 0xFFFFFFFF, 3);
    EXPECT_EQ(1, log.Count("Clearing float images not supported in player"));
    // Byte 0 was filled with 0, so it shows that the refused clear with white wrote nothing there.
    EXPECT_EQ(0, floats.bytes[0]);
}

TEST(PixelBlitter, NothingHappensWithoutDataOrSize)
{
    TestSurface src(2, 2, kTexFormatRGBA32, 1);
    TestSurface dst(2, 2, kTexFormatRGBA32, 9);
    BlitSurface noData = src.surface;
    noData.data = nullptr;
    // A source without data and a source of zero width must both return before writing, so the
    // destination keeps its 9s.
    BlitSurfaces(dst.surface, noData, kBlitCopy);
    BlitSurface empty = src.surface;
    empty.width = 0;
    BlitSurfaces(dst.surface, empty, kBlitBilinear);
    EXPECT_EQ(std::vector<uint8_t>(16, 9), std::vector<uint8_t>(dst.bytes.begin(), dst.bytes.begin() + 16));
}

TEST(PixelBlitter, ClearWritesTheChosenChannels)
{
    struct Case
    {
        const char* name;
        PixelLayout layout;
        // The colour is ordered alpha, red, green, blue from the top byte: 0x80102030 has alpha
        // 0x80 and red 0x10. In ARGB4444 the top nibbles 8, 1, 2, 3 make 0x8123, stored as {0x23,
        // 0x81}.
        uint32_t colour;
        // 1 selects colour, 2 alpha and 3 both. Channels left out keep the 0x11 fill, so the clear
        // has to merge with the pixel instead of overwriting it.
        int flags;
        std::vector<uint8_t> expected;
    } cases[] = {
        {"RGBA32 alpha only", GetPixelLayoutForTextureFormat(kTexFormatRGBA32), 0x80FFFFFF, 2, {0x11, 0x11, 0x11, 128}},
        {"RGBA32 colour only", GetPixelLayoutForTextureFormat(kTexFormatRGBA32), 0x80102030, 1, {0x10, 0x20, 0x30, 0x11}},
        {"RGB24 both", GetPixelLayoutForTextureFormat(kTexFormatRGB24), 0x80102030, 3, {0x10, 0x20, 0x30}},
        {"ARGB4444 both", GetPixelLayoutForTextureFormat(kTexFormatARGB4444), 0x80102030, 3, {0x23, 0x81}},
        {"Alpha8 colour changes nothing", GetPixelLayoutForTextureFormat(kTexFormatAlpha8), 0x80FFFFFF, 1, {0x11}},
        {"Alpha8 alpha", GetPixelLayoutForTextureFormat(kTexFormatAlpha8), 0x80FFFFFF, 2, {0x80}},
        {"grey of white", kGrey8, 0x00FFFFFF, 1, {254}},
    };
    for (const Case& c : cases)
    {
        TestSurface s(3, 2, c.layout, 0x11);
        ClearSurface(s.surface, c.colour, c.flags);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_EQ(c.expected, s.PixelBytes(x, y)) << c.name;
        // The first byte after the last row must still hold the fill, which catches a clear that
        // runs past the surface.
        EXPECT_EQ(0x11, s.bytes[size_t(s.surface.pitch) * 2]) << c.name;
    }
}

TEST(PixelBlitter, FlipReversesRows)
{
    // At three pixels wide the rows take 3, 6, 9, 12 and 48 bytes, so swaps done in larger units
    // have to deal with the leftovers.
    for (TextureFormat format : {kTexFormatAlpha8, kTexFormatRGB565, kTexFormatRGB24, kTexFormatRGBA32,
                                 kTexFormatARGBFloat128})
    {
        // A height of 1 has nothing to swap, and with a height of 3 the middle row must stay where
        // it is.
        for (int height : {1, 2, 3, 4})
        {
            TestSurface s(3, height, format);
            const size_t rowBytes = size_t(s.surface.pitch);
            // Fills each row with its own number starting at 1, so after the flip row r must hold
            // height - r throughout.
            for (size_t i = 0; i < rowBytes * height; ++i)
                s.bytes[i] = uint8_t(i / rowBytes + 1);
            FlipSurfaceVertically(s.surface);
            for (int r = 0; r < height; ++r)
                EXPECT_EQ(std::vector<uint8_t>(rowBytes, uint8_t(height - r)),
                          std::vector<uint8_t>(s.bytes.begin() + r * rowBytes, s.bytes.begin() + (r + 1) * rowBytes))
                    << "format " << format << " height " << height << " row " << r;
        }
    }
}

TEST(PixelBlitter, IntersectRects)
{
    struct Case
    {
        BlitRect a, b;
        // Rectangles that merely touch, such as one starting at x = 4 beside a width of 4, don't
        // overlap, and neither does one of zero width.
        bool overlap;
        BlitRect expected;
    } cases[] = {
        {{0, 0, 4, 4}, {-2, -2, 4, 4}, true, {0, 0, 2, 2}},
        {{0, 0, 4, 4}, {1, 1, 2, 2}, true, {1, 1, 2, 2}},
        {{0, 0, 4, 4}, {3, 3, 5, 5}, true, {3, 3, 1, 1}},
        {{0, 0, 4, 4}, {4, 0, 2, 2}, false, {}},
        {{0, 0, 4, 4}, {-2, 0, 2, 2}, false, {}},
        {{0, 0, 0, 4}, {0, 0, 4, 4}, false, {}},
    };
    for (const Case& c : cases)
    {
        // Starts with values no case expects, so a result that was not filled in fails. The
        // rectangle is checked only on overlap.
        BlitRect r{-9, -9, -9, -9};
        EXPECT_EQ(c.overlap, IntersectBlitRects(c.a, c.b, &r));
        if (c.overlap)
        {
            EXPECT_EQ(c.expected.x, r.x);
            EXPECT_EQ(c.expected.y, r.y);
            EXPECT_EQ(c.expected.width, r.width);
            EXPECT_EQ(c.expected.height, r.height);
        }
    }
}

TEST(PixelBlitter, ClippedBlitPlacesTheVisiblePart)
{
    TestSurface src(4, 4, kTexFormatRGB24);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            src.Pixel(x, y)[0] = uint8_t(10 * y + x);
    TestSurface dst(4, 4, kTexFormatRGBA32, 0xEE);
    // The source's corner is placed at (-2, -2), so its lower right quarter is what remains
    // visible. Destination (0, 0) takes source (2, 2), whose red is 22. The layouts differ, so
    // clipping is checked together with a conversion that adds alpha 255.
    BlitSurfaceClipped(dst.surface, -2, -2, src.surface);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
        {
            if (x < 2 && y < 2)
                EXPECT_EQ((std::vector<uint8_t>{uint8_t(10 * (y + 2) + x + 2), 0, 0, 255}), dst.PixelBytes(x, y));
            else
                EXPECT_EQ(std::vector<uint8_t>(4, 0xEE), dst.PixelBytes(x, y)) << x << "," << y;
        }

    TestSurface far(4, 4, kTexFormatRGBA32, 0xEE);
    // x = 4 is the first column past the right edge, so nothing is visible and not a byte may
    // change.
    BlitSurfaceClipped(far.surface, 4, 0, src.surface);
    EXPECT_EQ(std::vector<uint8_t>(64, 0xEE), std::vector<uint8_t>(far.bytes.begin(), far.bytes.begin() + 64));
}
} // namespace
