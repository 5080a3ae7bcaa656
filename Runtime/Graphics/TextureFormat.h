#pragma once
// Pixel formats of every buffer the engine keeps: their numbering, sizes and classes. The numbers
// are stored in data files and seen by scripts, so they never change. Every function here is
// pure and may be called from any thread.

#include <cstdint>

typedef int32_t TextureFormat;

enum
{
    kTexFormatAlpha8 = 1,
    kTexFormatARGB4444 = 2,
    kTexFormatRGB24 = 3,
    kTexFormatRGBA32 = 4,
    kTexFormatARGB32 = 5,
    kTexFormatARGBFloat128 = 6,
    kTexFormatRGB565 = 7,
    kTexFormatBGR24 = 8,
    kTexFormatLuminanceAlpha16 = 9,
    kTexFormatDXT1 = 10,
    kTexFormatDXT3 = 11,
    kTexFormatDXT5 = 12,
    kTexFormatRGBA4444 = 13,
    kTexFormatBGRA32 = 14,

    kTexFormatPVRTC_2BPP_RGB = 30,
    kTexFormatPVRTC_2BPP_RGBA = 31,
    kTexFormatPVRTC_4BPP_RGB = 32,
    kTexFormatPVRTC_4BPP_RGBA = 33,
    kTexFormatETC1_RGB = 34,
    kTexFormatATC_RGB = 35,
    kTexFormatATC_RGBA = 36,
    // Valid values that carry no pixel data on this platform.
    kTexFormat38 = 38,
    kTexFormat39 = 39,
    kTexFormat40 = 40,
    kTexFormatEAC_R11 = 41,
    kTexFormatEAC_R11_SIGNED = 42,
    kTexFormatEAC_RG11 = 43,
    kTexFormatEAC_RG11_SIGNED = 44,
    kTexFormatETC2_RGB8 = 45,
    kTexFormatETC2_RGB8_A1 = 46,
    kTexFormatETC2_RGBA8 = 47,
    kTexFormatASTC_4x4 = 48,
    kTexFormatASTC_5x5 = 49,
    kTexFormatASTC_6x6 = 50,
    kTexFormatASTC_8x8 = 51,
    kTexFormatASTC_10x10 = 52,
    kTexFormatASTC_12x12 = 53,
    // A second ASTC range with the same footprints, treated exactly like the first.
    kTexFormatASTC_4x4_ALT = 54,
    kTexFormatASTC_5x5_ALT = 55,
    kTexFormatASTC_6x6_ALT = 56,
    kTexFormatASTC_8x8_ALT = 57,
    kTexFormatASTC_10x10_ALT = 58,
    kTexFormatASTC_12x12_ALT = 59
};

// 0 for compressed, unlisted and out-of-range values.
int TextureFormatBytesPerPixel(TextureFormat format);
int TextureFormatRowBytes(int width, TextureFormat format);
bool IsValidTextureFormat(TextureFormat format);
bool IsCompressedTextureFormat(TextureFormat format);
// The formats the pixel blitter has a layout for, the only pixel data image references accept.
bool IsBlittableTextureFormat(TextureFormat format);
// Texture data sizes in these formats are raised to a multiple of this value.
int GetTextureFormatSizeAlignment(TextureFormat format);
// The square granularity that software decompression needs of its destination.
int GetTextureFormatBlockSize(TextureFormat format);

// Byte size of one image. ETC and EAC sizes are counted in bits over an image of at least
// 4 x 4, not in whole blocks.
int CalculateImageSize(int width, int height, TextureFormat format);
int CalculateMipChainSize(int width, int height, TextureFormat format, int levelCount);
int CalculateImageMipMapSize(int width, int height, TextureFormat format);
int ComputeMipLevelCount(int width, int height, int depth);

// Every image buffer allocates this many bytes past its last row, so that row routines may read
// one pixel beyond the end of a row.
inline int ImageAllocationPadding()
{
    return 16;
}
