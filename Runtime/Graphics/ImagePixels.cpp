/*
 * Reads and writes single pixels, rectangles and bilinear samples of textures, converting between
 * stored formats and colours. Uncompressed pixels go through one shared reader and one shared
 * writer, while DXT is decoded in whole 4x4 blocks before texels are picked out. Single-pixel
 * access clamps or repeats coordinates that fall outside; rectangle access rejects them with an
 * error. The bilinear sampler is built on both kinds of read. Functions that take a raw data
 * pointer expect rows without padding, whereas SetImagePixel follows the row pitch of its image.
 */
#include "Runtime/Graphics/ImagePixels.h"

#include "Runtime/Graphics/TextureDecompression.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Utilities/Word.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace
{
const char kUnsupportedWriteFormat[] = "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8";
const char kUnsupportedReadFormat[] =
    "Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT";

bool IsDXTFormat(TextureFormat format)
{
    return format == kTexFormatDXT1 || format == kTexFormatDXT3 || format == kTexFormatDXT5;
}

// Repeat gives the mathematical remainder, so -1 maps to size - 1. Computed in 64 bits because
// script coordinates may be any integer.
int ApplyCoordinateRule(int v, int size, bool clamp)
{
    // Coordinates already inside skip the 64-bit division below.
    if (v >= 0 && v < size)
        return v;
    if (clamp)
        return size < 1 || v < 0 ? 0 : std::min(v, size - 1);
    if (size <= 0)
        return 0;
    int64_t value = v;
    // For v = -5 and size 4, value / size is -1, so 2 * 4 is added, giving 3. For v = -4 the sum
    // is 4, which the final remainder brings back to 0.
    if (value < 0)
        value += (1 - value / size) * int64_t(size);
    return int(value % size);
}

// q + 0.5 truncated, q being c scaled to the field and clamped; NaN writes 0.
uint32_t QuantizeChannel(float c, uint32_t maximum)
{
    float q;
    // Written as a negated comparison because every comparison with NaN is false, which sends NaN
    // here together with the negative values.
    if (!(c >= 0.0f))
        q = 0.0f;
    else if (c > 1.0f)
        q = float(maximum);
    else
        q = c * float(maximum);
    // 0.5 scaled to 255 is 127.5 and becomes 128. The largest input gives maximum + 0.5, which
    // truncates to maximum, so a packed field cannot spill into its neighbour.
    return uint32_t(q + 0.5f);
}

// Must list the same formats as the switch in WritePixel, which silently writes nothing for
// others. BGRA32 and the 4444 formats can be read but not written.
bool IsWritableFormat(TextureFormat format)
{
    return format == kTexFormatAlpha8 || format == kTexFormatRGB24 || format == kTexFormatRGBA32 ||
           format == kTexFormatARGB32 || format == kTexFormatRGB565;
}

void WritePixel(uint8_t* p, TextureFormat format, const ColorRGBAf& c)
{
    // Channels that the format lacks are dropped: Alpha8 stores only alpha, and RGB24 and RGB565
    // lose it.
    switch (format)
    {
        case kTexFormatAlpha8: p[0] = uint8_t(QuantizeChannel(c.a, 255)); break;
        case kTexFormatRGB24:
            p[0] = uint8_t(QuantizeChannel(c.r, 255));
            p[1] = uint8_t(QuantizeChannel(c.g, 255));
            p[2] = uint8_t(QuantizeChannel(c.b, 255));
            break;
        case kTexFormatRGBA32:
            p[0] = uint8_t(QuantizeChannel(c.r, 255));
            p[1] = uint8_t(QuantizeChannel(c.g, 255));
            p[2] = uint8_t(QuantizeChannel(c.b, 255));
            p[3] = uint8_t(QuantizeChannel(c.a, 255));
            break;
        case kTexFormatARGB32:
            p[0] = uint8_t(QuantizeChannel(c.a, 255));
            p[1] = uint8_t(QuantizeChannel(c.r, 255));
            p[2] = uint8_t(QuantizeChannel(c.g, 255));
            p[3] = uint8_t(QuantizeChannel(c.b, 255));
            break;
        case kTexFormatRGB565:
        {
            // Red takes the top 5 bits, green 6 and blue 5, stored low byte first. Pure red is
            // 0xF800, written as the bytes 00 F8.
            const uint32_t v =
                QuantizeChannel(c.r, 31) << 11 | QuantizeChannel(c.g, 63) << 5 | QuantizeChannel(c.b, 31);
            p[0] = uint8_t(v);
            p[1] = uint8_t(v >> 8);
            break;
        }
        default: break;
    }
}

// False, reading nothing, for formats without a table row.
bool ReadUncompressedPixel(const uint8_t* p, TextureFormat format, bool with4444, ColorRGBA32& out)
{
    switch (format)
    {
        // Channels that are not stored read as 255, so Alpha8 gives white with its own alpha and
        // RGB24 is opaque.
        case kTexFormatAlpha8: out = ColorRGBA32(255, 255, 255, p[0]); return true;
        case kTexFormatRGB24: out = ColorRGBA32(p[0], p[1], p[2], 255); return true;
        case kTexFormatRGBA32: out = ColorRGBA32(p[0], p[1], p[2], p[3]); return true;
        case kTexFormatARGB32: out = ColorRGBA32(p[1], p[2], p[3], p[0]); return true;
        case kTexFormatBGRA32: out = ColorRGBA32(p[2], p[1], p[0], p[3]); return true;
        case kTexFormatRGB565:
        {
            const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
            const uint32_t r = v >> 11, g = v >> 5 & 63, b = v & 31;
            // The top bits are repeated in the low ones so that the full range is reached: a 5-bit
            // 31 gives 248 | 7 = 255, and 16 gives 128 | 4 = 132.
            out = ColorRGBA32(uint8_t(r << 3 | r >> 2), uint8_t(g << 2 | g >> 4), uint8_t(b << 3 | b >> 2), 255);
            return true;
        }
        default: break;
    }
    // Single-pixel reads pass true; rectangle reads pass false and so refuse the 4444 formats.
    if (!with4444)
        return false;
    // The nibble in the high half of a byte widens by shifting (15 gives 240), the one in the
    // low half by repetition (15 gives 255).
    const uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8;
    if (format == kTexFormatARGB4444)
    {
        // For v = 0xF8C4 this gives red 8 * 17 = 136, green 12 << 4 = 192, blue 4 * 17 = 68 and
        // alpha 15 << 4 = 240.
        out = ColorRGBA32(uint8_t((v >> 8 & 15) * 17), uint8_t((v >> 4 & 15) << 4), uint8_t((v & 15) * 17),
                          uint8_t((v >> 12) << 4));
        return true;
    }
    if (format == kTexFormatRGBA4444)
    {
        out = ColorRGBA32(uint8_t((v >> 12) << 4), uint8_t((v >> 8 & 15) * 17), uint8_t((v >> 4 & 15) << 4),
                          uint8_t((v & 15) * 17));
        return true;
    }
    return false;
}

// Must accept the same formats as ReadUncompressedPixel. Callers test here first and then ignore
// that function's result, so a format accepted only here would yield colours that were not read.
bool HasPixelTableRow(TextureFormat format, bool with4444)
{
    switch (format)
    {
        case kTexFormatAlpha8:
        case kTexFormatRGB24:
        case kTexFormatRGBA32:
        case kTexFormatARGB32:
        case kTexFormatBGRA32:
        case kTexFormatRGB565: return true;
        case kTexFormatARGB4444:
        case kTexFormatRGBA4444: return with4444;
        default: return false;
    }
}

int DXTBlockBytes(TextureFormat format)
{
    // Any format other than DXT1 gets 16, so callers check IsDXTFormat first.
    return format == kTexFormatDXT1 ? 8 : 16;
}

ColorRGBAf ToFloat(const ColorRGBA32& c)
{
    return ColorRGBAf(c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f);
}
} // namespace

void SetImagePixel(const PixelImageRef& image, int x, int y, bool clamp, const ColorRGBAf& colour)
{
    const TextureFormat format = image.GetFormat();
    // The format is tested before the data, so an unsupported format logs an error even for an
    // image without pixels.
    if (!IsWritableFormat(format))
    {
        ErrorString(kUnsupportedWriteFormat);
        return;
    }
    if (image.GetImageData() == nullptr)
        return;
    x = ApplyCoordinateRule(x, image.GetWidth(), clamp);
    y = ApplyCoordinateRule(y, image.GetHeight(), clamp);
    // Both coordinates now lie inside the image. GetRowPtr applies the row pitch, so images with
    // padded rows or sub-images work too.
    WritePixel(image.GetRowPtr(y) + ptrdiff_t(x) * TextureFormatBytesPerPixel(format), format, colour);
}

ColorRGBA32 GetPixelFromImage(const uint8_t* data, int width, int height, TextureFormat format, bool clamp, int x,
                              int y)
{
    const ColorRGBA32 white(255, 255, 255, 255);
    const bool dxt = IsDXTFormat(format);
    ColorRGBA32 result;
    if (!dxt && !HasPixelTableRow(format, true))
    {
        ErrorString(kUnsupportedReadFormat);
        return white;
    }
    // Missing data or an empty size gives white without logging an error.
    if (data == nullptr || width < 1 || height < 1)
        return white;
    x = ApplyCoordinateRule(x, width, clamp);
    y = ApplyCoordinateRule(y, height, clamp);
    if (!dxt)
    {
        ReadUncompressedPixel(data + (ptrdiff_t(y) * width + x) * TextureFormatBytesPerPixel(format), format, true,
                              result);
        return result;
    }
    // No DXT decoder runs on this platform: the decode leaves the buffer as it was, so it starts
    // zeroed and the read returns defined texels rather than stale stack memory.
    uint8_t texels[16 * 4];
    std::memset(texels, 0, sizeof(texels));
    // A texture narrower than one block still stores one block per row: width 2 gives 2 / 4 = 0,
    // raised to 1.
    const int blocksPerRow = std::max(width / 4, 1);
    // In a DXT1 texture 16 wide, pixel (5, 6) lies in block 1 * 4 + 1 = 5, at byte 40. Inside the
    // block it is texel 2 * 4 + 1 = 9, at byte 36 of the decoded buffer.
    const uint8_t* block = data + (ptrdiff_t(y / 4) * blocksPerRow + x / 4) * DXTBlockBytes(format);
    DecompressTextureData(format, 4, 4, block, 4, 4, texels);
    const uint8_t* t = texels + ((y % 4) * 4 + x % 4) * 4;
    return ColorRGBA32(t[0], t[1], t[2], t[3]);
}

bool GetPixelsFromImage(const uint8_t* data, int width, int height, TextureFormat format, int x, int y, int w, int h,
                        ColorRGBAf* output)
{
    // Each failure returns before the first write to output. On success output receives w * h
    // colours, row by row starting at row y, so it must have room for them.
    if (w < 1 || h < 1)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // Every failing test replaces the message of the one before, so the last one is reported.
    std::string message;
    if (x < 0)
        message = FormatString("Texture rectangle is out of bounds (%d < 0)", x);
    if (y < 0)
        message = FormatString("Texture rectangle is out of bounds (%d < 0)", y);
    // Added in 64 bits, since x + w can exceed the range of int.
    if (int64_t(x) + w > width)
        message = FormatString("Texture rectangle is out of bounds (%d + %d > %d)", x, w, width);
    if (int64_t(y) + h > height)
        message = FormatString("Texture rectangle is out of bounds (%d + %d > %d)", y, h, height);
    if (!message.empty())
    {
        ErrorString(message);
        return false;
    }

    ColorRGBA32 texel;
    // The test is made once for the whole rectangle, so the result of each read needs no check.
    if (HasPixelTableRow(format, false))
    {
        const int bytes = TextureFormatBytesPerPixel(format);
        for (int j = 0; j < h; ++j)
        {
            const uint8_t* p = data + (ptrdiff_t(y + j) * width + x) * bytes;
            for (int i = 0; i < w; ++i, p += bytes)
            {
                ReadUncompressedPixel(p, format, false, texel);
                *output++ = ToFloat(texel);
            }
        }
        return true;
    }
    if (!IsDXTFormat(format))
    {
        ErrorString(kUnsupportedReadFormat);
        return false;
    }

    // Whole blocks, decoded one block row per call.
    const int x0 = x & ~3;
    // The rectangle is widened to block borders. With x = 3 and w = 2, x0 is 0 and the extended
    // width is (8 & ~3) - 0 = 8, so two blocks are decoded for two columns.
    const int y0 = y & ~3;
    const int extendedWidth = ((x + w + 3) & ~3) - x0;
    const int extendedHeight = ((y + h + 3) & ~3) - y0;
    const size_t bufferBytes = size_t(extendedWidth) * size_t(extendedHeight) * 4 + 15;
    uint8_t stackBuffer[2000];
    uint8_t* heapBuffer = nullptr;
    uint8_t* buffer = stackBuffer;
    // Small rectangles avoid the allocation: 16x28 texels need 1807 bytes and stay on the stack,
    // while 16x32 need 2063 and go to the heap.
    if (bufferBytes >= sizeof(stackBuffer))
    {
        heapBuffer = static_cast<uint8_t*>(
            LabelledAlloc(bufferBytes, 16, kMemTempAlloc, kAllocateOptionNone, __FILE__, __LINE__));
        buffer = heapBuffer;
    }
    // The decoder refuses DXT and leaves the buffer as it was, so it must not hold stale memory.
    std::memset(buffer, 0, bufferBytes);
    const int blocksPerRow = std::max(width / 4, 1);
    const int blockBytes = DXTBlockBytes(format);
    for (int row = 0; row < extendedHeight / 4; ++row)
    {
        const uint8_t* blocks = data + (ptrdiff_t(y0 / 4 + row) * blocksPerRow + x0 / 4) * blockBytes;
        // One call per block row, because consecutive rows of the wanted blocks lie blocksPerRow
        // apart in the source. Each call is given its own strip of 4 texel rows in the buffer.
        DecompressTextureData(format, extendedWidth, 4, blocks, extendedWidth, 4,
                              buffer + size_t(row) * 4 * size_t(extendedWidth) * 4);
    }
    for (int j = 0; j < h; ++j)
    {
        // y - y0 and x - x0 skip the decoded texels that come before the requested rectangle.
        const uint8_t* p = buffer + (size_t(y - y0 + j) * size_t(extendedWidth) + size_t(x - x0)) * 4;
        for (int i = 0; i < w; ++i, p += 4)
            *output++ = ToFloat(ColorRGBA32(p[0], p[1], p[2], p[3]));
    }
    // heapBuffer is null when the stack buffer was used.
    LabelledFree(heapBuffer, kMemTempAlloc);
    return true;
}

bool SetPixelsToImage(uint8_t* data, int width, int height, TextureFormat format, int x, int y, int w, int h,
                      int arrayLength, const ColorRGBAf* colours)
{
    // Tested first, so a compressed format is reported even when the sizes are wrong too. Other
    // unwritable formats are reported only after the size and bounds tests.
    if (IsCompressedTextureFormat(format))
    {
        ErrorString(kUnsupportedWriteFormat);
        return false;
    }
    if (w < 1 || h < 1)
    {
        ErrorString("Width and height must be positive");
        return false;
    }
    // The product is taken in 64 bits: 65536 * 65536 would overflow an int and could let a short
    // array through.
    if (int64_t(arrayLength) < int64_t(w) * h)
    {
        ErrorString("Array size must be at least width*height");
        return false;
    }
    if (x < 0 || y < 0 || int64_t(x) + w > width || int64_t(y) + h > height)
    {
        ErrorString("Texture rectangle is out of bounds");
        return false;
    }
    if (!IsWritableFormat(format))
    {
        ErrorString(kUnsupportedWriteFormat);
        return false;
    }
    const int bytes = TextureFormatBytesPerPixel(format);
    // All tests come before this loop, so a refused call leaves the image unchanged. Colours
    // beyond w * h are ignored.
    for (int j = 0; j < h; ++j)
    {
        uint8_t* p = data + (ptrdiff_t(y + j) * width + x) * bytes;
        for (int i = 0; i < w; ++i, p += bytes)
            WritePixel(p, format, *colours++);
    }
    return true;
}

namespace
{
// Script coordinates may be anything; kept well inside the range of int (NaN reads texel 0).
float LimitCoordinate(float v)
{
    // NaN has to be caught before the clamp, which would pass it through, and converting NaN to
    // int is undefined. The limit of 1e9 also leaves room for the x0 + 1 and y0 + 1 computed
    // later.
    if (std::isnan(v))
        return 0.0f;
    return std::clamp(v, -1.0e9f, 1.0e9f);
}

// floor, by truncation after moving negative values down.
int FloorToInt(float v)
{
    return v < 0.0f ? int(v + -0.99999994f) : int(v);
}

// Narrower than what GetPixelFromImage accepts: RGB565 and the 4444 formats can be read singly but
// not sampled.
bool IsBilinearFormat(TextureFormat format)
{
    return format == kTexFormatAlpha8 || format == kTexFormatRGB24 || format == kTexFormatRGBA32 ||
           format == kTexFormatARGB32 || format == kTexFormatBGRA32 || IsDXTFormat(format);
}
} // namespace

ColorRGBAf GetPixelBilinearFromImage(const uint8_t* data, int width, int height, TextureFormat format, bool clamp,
                                     float u, float v)
{
    const ColorRGBAf white(1.0f, 1.0f, 1.0f, 1.0f);
    if (!IsBilinearFormat(format))
    {
        ErrorString(kUnsupportedReadFormat);
        return white;
    }
    if (data == nullptr || width < 1 || height < 1)
        return white;

    // No half-texel offset is applied: u = 0.5 on a width of 4 gives x = 2, which is exactly texel
    // 2.
    const float x = LimitCoordinate(u * float(width));
    const float y = LimitCoordinate(v * float(height));
    const int x0 = FloorToInt(x);
    const int y0 = FloorToInt(y);
    // The fraction is the weight of the right-hand or next-row neighbour: x = -0.25 gives x0 = -1
    // and fx = 0.75.
    const float fx = x - float(x0);
    const float fy = y - float(y0);

    ColorRGBAf c[4];
    // True when all four neighbours exist without clamping or repeating. A DXT sample can then be
    // read as one 2x2 rectangle instead of decoding a block for each texel.
    const bool inside = x0 >= 0 && y0 >= 0 && x0 + 1 < width && y0 + 1 < height;
    if (IsDXTFormat(format) && inside)
    {
        // The rectangle is filled in the order of xs and ys below, so the blend can treat both
        // paths alike. Format and bounds have already been checked, so the result is not tested.
        GetPixelsFromImage(data, width, height, format, x0, y0, 2, 2, c);
    }
    else
    {
        // At the right edge of a texture 4 wide, x0 = 3 pairs with texel 0 when repeating and with
        // texel 3 again when clamping.
        const int xs[4] = {x0, x0 + 1, x0, x0 + 1};
        const int ys[4] = {y0, y0, y0 + 1, y0 + 1};
        for (int k = 0; k < 4; ++k)
            c[k] = ToFloat(GetPixelFromImage(data, width, height, format, clamp, xs[k], ys[k]));
    }
    ColorRGBAf result;
    // Blends along x within each row, then between the rows. With fx = 0.25 and fy = 0.5 the four
    // weights are 0.375, 0.125, 0.375 and 0.125.
    for (int k = 0; k < 4; ++k)
        result[k] = (1.0f - fy) * ((1.0f - fx) * c[0][k] + fx * c[1][k]) + fy * ((1.0f - fx) * c[2][k] + fx * c[3][k]);
    return result;
}
