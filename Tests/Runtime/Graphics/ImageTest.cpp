/*
 * Checks image views over borrowed memory, the buffers that own their storage, and the operations
 * that build mipmaps, pad edges and rearrange compressed blocks. The view tests pass in arrays and
 * compare pointers, sizes and bytes, while the buffer tests also watch whether resizing keeps or
 * replaces the storage. Several tests write or reserve 16 bytes beyond the last pixel, the spare
 * room that filtered reads rely on. Expected values are worked out by hand, so a change in
 * rounding or in sample position shows up here.
 */
#include "Runtime/Graphics/Image.h"

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
TEST(PixelImageRef, DataOnlyForBlittableFormatsAndPositiveSizes)
{
    uint8_t storage[64] = {};
    struct Case
    {
        int width, height;
        TextureFormat format;
        // Width, height and row bytes are reported as given even when the view refuses the data
        // pointer, so callers have to test the pointer and not the size.
        bool hasData;
    } cases[] = {{2, 2, kTexFormatRGBA32, true},        {2, 2, kTexFormatLuminanceAlpha16, false},
                 {4, 4, kTexFormatDXT1, false},         {0, 2, kTexFormatRGBA32, false},
                 {2, -1, kTexFormatRGB24, false},       {1, 1, kTexFormatRGBA4444, true},
                 {1, 1, kTexFormatARGBFloat128, true},  {1, 1, kTexFormatETC2_RGB8, false}};
    for (const Case& c : cases)
    {
        const PixelImageRef image(c.width, c.height, 8, c.format, storage);
        EXPECT_EQ(c.hasData, image.GetImageData() != nullptr) << c.format;
        EXPECT_EQ(c.width, image.GetWidth());
        EXPECT_EQ(8, image.GetRowBytes());
    }

    uint8_t source[16];
    std::memset(source, 7, sizeof(source));
    std::memset(storage, 1, sizeof(storage));
    // The first blit has a source without pixels and the second a destination without pixels. Both
    // must do nothing, so storage keeps its 1s and none of the 7s arrive.
    PixelImageRef(2, 2, 8, kTexFormatRGBA32, storage).BlitFrom(PixelImageRef(4, 4, 8, kTexFormatDXT1, source));
    PixelImageRef(2, 2, 4, kTexFormatLuminanceAlpha16, storage).BlitFrom(PixelImageRef(2, 2, 8, kTexFormatRGBA32, source));
    EXPECT_EQ(std::vector<uint8_t>(64, 1), std::vector<uint8_t>(storage, storage + 64));
}

TEST(PixelImageRef, SubImage)
{
    std::vector<uint8_t> pixels(10 * 10 * 3 + 16);
    const PixelImageRef image(10, 10, 30, kTexFormatRGB24, pixels.data());
    struct Case
    {
        int x, y, width, height;
        // A negative start is moved to 0 without shrinking the size, so {-3, 0, 4, 4} stays 4 x 4.
        // The size is then cut to what remains: 4 x 4 from (8, 8) in a 10 x 10 image leaves 2 x 2,
        // at byte 8 * 30 + 8 * 3 = 264.
        int expectedWidth, expectedHeight;
        ptrdiff_t offset;
    } cases[] = {
        {8, 8, 4, 4, 2, 2, 8 * 30 + 8 * 3},
        {-3, 0, 4, 4, 4, 4, 0},
        {2, 1, 3, 5, 3, 5, 30 + 6},
        {0, -20, 10, 10, 10, 10, 0},
    };
    for (const Case& c : cases)
    {
        const PixelImageRef sub = PixelImageRef::SubImage(image, c.x, c.y, c.width, c.height);
        EXPECT_EQ(c.expectedWidth, sub.GetWidth()) << c.x << "," << c.y;
        EXPECT_EQ(c.expectedHeight, sub.GetHeight()) << c.x << "," << c.y;
        // The view shares the parent's memory, so it has to step by the parent's row bytes and not
        // by its own width.
        EXPECT_EQ(30, sub.GetRowBytes());
        EXPECT_EQ(pixels.data() + c.offset, sub.GetImageData()) << c.x << "," << c.y;
    }
    // A start beyond the right edge gives an empty view without data instead of a pointer outside
    // the image.
    const PixelImageRef outside = PixelImageRef::SubImage(image, 12, 0, 4, 4);
    EXPECT_EQ(0, outside.GetWidth());
    EXPECT_EQ(nullptr, outside.GetImageData());

    // The format is carried over from a parent without data, while size and row bytes become 0.
    const PixelImageRef empty = PixelImageRef::SubImage(PixelImageRef(4, 4, 0, kTexFormatDXT5, nullptr), 0, 0, 2, 2);
    EXPECT_EQ(kTexFormatDXT5, empty.GetFormat());
    EXPECT_EQ(0, empty.GetWidth());
    EXPECT_EQ(0, empty.GetHeight());
    EXPECT_EQ(0, empty.GetRowBytes());
}

TEST(PixelImageRef, ClearBlitAtAndFlip)
{
    ImageBuffer rgba(2, 2, kTexFormatRGBA32);
    ImageBuffer bgra(2, 2, kTexFormatBGRA32);
    rgba.Clear(ColorRGBA32(1, 2, 3, 4));
    bgra.Clear(ColorRGBA32(1, 2, 3, 4));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), std::vector<uint8_t>(rgba.GetImageData(), rgba.GetImageData() + 4));
    // Clear takes a colour and not raw bytes, so the same call stores blue first in BGRA32.
    EXPECT_EQ((std::vector<uint8_t>{3, 2, 1, 4}), std::vector<uint8_t>(bgra.GetImageData(), bgra.GetImageData() + 4));
    // The flag 2 selects alpha alone, so the 9s are ignored and the earlier 1, 2, 3 stay.
    rgba.Clear(ColorRGBA32(9, 9, 9, 200), 2);
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 200}), std::vector<uint8_t>(rgba.GetImageData(), rgba.GetImageData() + 4));

    ImageBuffer canvas(3, 3, kTexFormatRGB24);
    canvas.Clear(ColorRGBA32(0, 0, 0, 0));
    ImageBuffer dot(2, 2, kTexFormatRGBA32);
    dot.Clear(ColorRGBA32(50, 60, 70, 255));
    // The dot covers columns 2 to 3 and rows -1 to 0, so one of its four pixels falls inside the
    // canvas, at (2, 0).
    canvas.BlitAt(2, -1, dot);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(x == 2 && y == 0 ? 50 : 0, canvas.GetRowPtr(y)[x * 3]) << x << "," << y;

    // Marks the first and last rows so the flip can be followed. With three rows the middle one
    // stays, and the dot's pixel moves from row 0 to row 2, where x = 2 starts at byte 6.
    canvas.GetRowPtr(0)[0] = 11;
    canvas.GetRowPtr(2)[0] = 33;
    canvas.FlipVertically();
    EXPECT_EQ(33, canvas.GetRowPtr(0)[0]);
    EXPECT_EQ(11, canvas.GetRowPtr(2)[0]);
    EXPECT_EQ(50, canvas.GetRowPtr(2)[6]);
}

TEST(ImageBuffer, SetDimensionsKeepsOrReplacesStorage)
{
    // Pixel storage is counted by this allocator, so its total shows whether a resize took or gave
    // back memory.
    const BaseAllocator& memory = *MemoryManager::Get().GetFallbackAllocator();
    ImageBuffer buffer(64, 64, kTexFormatRGBA32);
    ASSERT_NE(nullptr, buffer.GetImageData());
    uint8_t* const original = buffer.GetImageData();
    const size_t before = memory.GetAllocatedMemorySize();
    // With false as the last argument a smaller image reuses the larger block: same pointer, same
    // total, and new row bytes.
    buffer.SetDimensions(32, 32, kTexFormatRGBA32, false);
    EXPECT_EQ(original, buffer.GetImageData());
    EXPECT_EQ(before, memory.GetAllocatedMemorySize());
    EXPECT_EQ(32 * 4, buffer.GetRowBytes());

    ImageBuffer exact(64, 64, kTexFormatRGBA32);
    const size_t beforeExact = memory.GetAllocatedMemorySize();
    // With true the storage is fitted to the new size, so at least 16384 - 4096 = 12288 bytes must
    // come back.
    exact.SetDimensions(32, 32, kTexFormatRGBA32, true);
    EXPECT_NE(nullptr, exact.GetImageData());
    EXPECT_GE(beforeExact - memory.GetAllocatedMemorySize(), size_t(64 * 64 * 4 - 32 * 32 * 4));

    // Growing always replaces the storage.
    buffer.SetDimensions(128, 64, kTexFormatRGBA32, false);
    EXPECT_NE(nullptr, buffer.GetImageData());
    // The write reaches 16 bytes past the pixels, because the storage has to include that spare
    // room.
    std::memset(buffer.GetImageData(), 1, 128 * 64 * 4 + 16);
}

TEST(ImageBuffer, SetDimensionsHoldsPixelsExactlyWhenTheFormatCan)
{
    // A buffer in a format without pixels has no storage although its measure is large.
    ImageBuffer buffer(8, 8, kTexFormatLuminanceAlpha16);
    EXPECT_EQ(nullptr, buffer.GetImageData());
    // The new image needs fewer bytes than 8 x 8 in the old format would measure. A check that
    // compared measures alone would keep the missing storage, so whether storage exists has to
    // count too.
    buffer.SetDimensions(2, 2, kTexFormatRGBA32, false);
    ASSERT_NE(nullptr, buffer.GetImageData());
    std::memset(buffer.GetImageData(), 1, 2 * 2 * 4 + 16);

    // And a format without pixels keeps no storage, although the old storage would be large enough.
    buffer.SetDimensions(2, 2, kTexFormatDXT1, false);
    EXPECT_EQ(nullptr, buffer.GetImageData());
    // A format that can hold pixels still gets no storage when the size is zero.
    buffer.SetDimensions(0, 0, kTexFormatRGBA32, false);
    EXPECT_EQ(nullptr, buffer.GetImageData());
}

TEST(ImageBuffer, ReformatFromItself)
{
    ImageBuffer buffer(2, 1, kTexFormatRGBA32);
    buffer.Clear(ColorRGBA32(0, 0, 0, 255));
    buffer.GetImageData()[4] = 200;
    // Source and destination are the same object, so the old pixels must outlive the change of
    // size. The four samples lie at 0, 21845, 43690 and 65535 of 65536, and 200 * 21845 / 65536 =
    // 66.7 truncates to 66.
    buffer.ReformatImage(buffer, 4, 1, kTexFormatRGBA32, kBlitBilinear);
    ASSERT_EQ(4, buffer.GetWidth());
    EXPECT_EQ(16, buffer.GetRowBytes());
    // The step (1 << 16) / 3 truncates, so the last sample falls just short of pixel 1.
    const int expected[] = {0, 66, 133, 199};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(expected[x], buffer.GetImageData()[x * 4]) << x;

    uint8_t* const data = buffer.GetImageData();
    // Asking for the present size and format leaves the storage in place.
    buffer.Reformat(4, 1, kTexFormatRGBA32, kBlitBilinear);
    EXPECT_EQ(data, buffer.GetImageData());
    buffer.Reformat(4, 1, kTexFormatRGB24, kBlitCopy);
    EXPECT_EQ(kTexFormatRGB24, buffer.GetFormat());
    EXPECT_EQ(12, buffer.GetRowBytes());
    // Byte 6 is the red of pixel 2 at 3 bytes per pixel, the 133 from the scaling above.
    EXPECT_EQ(133, buffer.GetImageData()[6]);
}

TEST(ImageOperations, CreateMipMaps)
{
    std::vector<uint8_t> row((4 + 2 + 1) * 4 + 16, 0);
    const int reds[] = {0, 100, 200, 40};
    for (int x = 0; x < 4; ++x)
    {
        row[x * 4] = uint8_t(reds[x]);
        row[x * 4 + 3] = 255;
    }
    // The levels follow each other without gaps: 4 texels, then 2 from byte 16, then 1 from byte
    // 24. The means are (0 + 100) / 2 = 50, (200 + 40) / 2 = 120 and (50 + 120) / 2 = 85. The
    // height stays 1 throughout.
    CreateMipMaps(row.data(), 4, 1, 1, kTexFormatRGBA32);
    EXPECT_EQ(50, row[16]);
    EXPECT_EQ(120, row[20]);
    EXPECT_EQ(85, row[24]);
    EXPECT_EQ(255, row[27]);

    // A 4 x 4 x 3 volume: level 1 is 2 x 2 x 1, the mean of slices 0 and 1; slice 2 is unused.
    const int slice = 4 * 4 * 4;
    std::vector<uint8_t> volume(3 * slice + 2 * 2 * 4 + 4 + 16, 0);
    const uint8_t values[] = {10, 31, 200};
    for (int s = 0; s < 3; ++s)
        std::memset(volume.data() + s * slice, values[s], slice);
    // (10 + 31) / 2 = 20.5 truncates to 20. Had slice 2 with its 200 taken part, the mean would be
    // far higher. The last level averages four 20s.
    CreateMipMaps(volume.data(), 4, 4, 3, kTexFormatRGBA32);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(20, volume[3 * slice + i]) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(20, volume[3 * slice + 16 + i]);
}

TEST(ImageOperations, PadImageEdges)
{
    ImageBuffer image(4, 4, kTexFormatRGBA32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            std::memset(image.GetRowPtr(y) + x * 4, 10 * y + x, 4);
    // The arguments give the part that holds real content, 3 columns and 2 rows. Column 3 repeats
    // column 2 and rows 2 and 3 repeat row 1, so the far corner takes the value 12 of pixel (2,
    // 1).
    PadImageEdges(image, 3, 2);
    const int expected[4][4] = {{0, 1, 2, 2}, {10, 11, 12, 12}, {10, 11, 12, 12}, {10, 11, 12, 12}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            for (int b = 0; b < 4; ++b)
                EXPECT_EQ(expected[y][x], image.GetRowPtr(y)[x * 4 + b]) << x << "," << y;
}

TEST(ImageOperations, CopyCompressedBlocks)
{
    std::vector<uint8_t> block = {1, 2, 3, 4, 5, 6, 7, 8};
    std::vector<uint8_t> dst(32, 0xEE);
    // An 8 x 8 DXT1 image has four 8-byte blocks and the source fills the first. The last argument
    // says whether the uncovered blocks are zeroed or, as in the second call, left alone.
    CopyCompressedBlocks(kTexFormatDXT1, block.data(), 4, 4, dst.data(), 8, 8, true);
    EXPECT_EQ(block, std::vector<uint8_t>(dst.begin(), dst.begin() + 8));
    EXPECT_EQ(std::vector<uint8_t>(24, 0), std::vector<uint8_t>(dst.begin() + 8, dst.end()));

    std::vector<uint8_t> kept(32, 0xEE);
    CopyCompressedBlocks(kTexFormatDXT1, block.data(), 4, 4, kept.data(), 8, 8, false);
    EXPECT_EQ(std::vector<uint8_t>(24, 0xEE), std::vector<uint8_t>(kept.begin() + 8, kept.end()));

    // 16-byte blocks: two source rows of one block into rows of two.
    std::vector<uint8_t> source(32);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = uint8_t(i + 1);
    std::vector<uint8_t> wide(64, 0xEE);
    // The source is one block wide and two high, so its second block has to land at byte 32, the
    // start of the destination's second block row, and not at byte 16.
    CopyCompressedBlocks(kTexFormatETC2_RGBA8, source.data(), 4, 8, wide.data(), 8, 8, true);
    EXPECT_EQ(std::vector<uint8_t>(source.begin(), source.begin() + 16), std::vector<uint8_t>(wide.begin(), wide.begin() + 16));
    EXPECT_EQ(std::vector<uint8_t>(16, 0), std::vector<uint8_t>(wide.begin() + 16, wide.begin() + 32));
    EXPECT_EQ(std::vector<uint8_t>(source.begin() + 16, source.end()), std::vector<uint8_t>(wide.begin() + 32, wide.begin() + 48));

    // A source larger than the destination is cut to it (the vectors are exactly sized, so
    // anything written past them would be caught).
    std::vector<uint8_t> big(4 * 8, 0x33);
    std::vector<uint8_t> small(8, 0);
    CopyCompressedBlocks(kTexFormatDXT1, big.data(), 8, 8, small.data(), 4, 4, true);
    EXPECT_EQ(std::vector<uint8_t>(8, 0x33), small);
}

TEST(ImageOperations, ExpandDXT1BlocksToDXT5)
{
    std::vector<uint8_t> src(16);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = uint8_t(i);
    std::vector<uint8_t> dst(3 * 16 * 2, 0);
    // Two source blocks go into a destination three blocks wide. The third block and the whole
    // second block row must stay untouched, which the check from byte 32 on covers.
    ExpandDXT1BlocksToDXT5(src.data(), 8, 4, dst.data(), 12);
    for (int k = 0; k < 2; ++k)
    {
        // A DXT5 block is 8 bytes of alpha followed by 8 bytes of colour. Eight 0xFF bytes make it
        // opaque: both end points are 255 and index 7 decodes to 255 as well. The DXT1 bytes
        // follow unchanged.
        EXPECT_EQ(std::vector<uint8_t>(8, 0xFF), std::vector<uint8_t>(dst.begin() + k * 16, dst.begin() + k * 16 + 8));
        EXPECT_EQ(std::vector<uint8_t>(src.begin() + k * 8, src.begin() + k * 8 + 8),
                  std::vector<uint8_t>(dst.begin() + k * 16 + 8, dst.begin() + k * 16 + 16));
    }
    EXPECT_EQ(std::vector<uint8_t>(16 * 4, 0), std::vector<uint8_t>(dst.begin() + 32, dst.end()));
}
} // namespace
