/*
 * Works out sizes and classes of pixel formats from the format number alone, keeping no state
 * between calls. The class tests are range checks, so they depend on the order of the enum's
 * values. CalculateImageSize holds the size rule for each family; the mip chain functions add it
 * up level by level, and ComputeMipLevelCount supplies the length of a full chain.
 */
#include "Runtime/Graphics/TextureFormat.h"

#include <algorithm>

int TextureFormatBytesPerPixel(TextureFormat format)
{
    // Indexed by the format number, so entry 0 and the three DXT entries (10 to 12) hold 0 to keep
    // the later ones in place.
    static const int kBytes[] = {0, 1, 2, 3, 4, 4, 16, 2, 3, 2, 0, 0, 0, 2, 4};
    if (format < 0 || format >= int(sizeof(kBytes) / sizeof(kBytes[0])))
        return 0;
    return kBytes[format];
}

int TextureFormatRowBytes(int width, TextureFormat format)
{
    return width * TextureFormatBytesPerPixel(format);
}

bool IsValidTextureFormat(TextureFormat format)
{
    // The numbers between the ranges, 15 to 29 and 37, are refused, as is anything above 59.
    return (format >= kTexFormatAlpha8 && format <= kTexFormatBGRA32) ||
           (format >= kTexFormatPVRTC_2BPP_RGB && format <= kTexFormatATC_RGBA) ||
           (format >= kTexFormat38 && format <= kTexFormatASTC_12x12_ALT);
}

bool IsCompressedTextureFormat(TextureFormat format)
{
    return (format >= kTexFormatDXT1 && format <= kTexFormatDXT5) ||
           (format >= kTexFormatPVRTC_2BPP_RGB && format <= kTexFormatATC_RGBA) ||
           (format >= kTexFormat38 && format <= kTexFormatASTC_12x12_ALT);
}

bool IsBlittableTextureFormat(TextureFormat format)
{
    return (format >= kTexFormatAlpha8 && format <= kTexFormatBGR24) || format == kTexFormatRGBA4444 ||
           format == kTexFormatBGRA32;
}

namespace
{
bool IsFourByFourBlockFormat(TextureFormat format)
{
    return (format >= kTexFormatDXT1 && format <= kTexFormatDXT5) ||
           (format >= kTexFormatETC1_RGB && format <= kTexFormatATC_RGBA) ||
           (format >= kTexFormatEAC_R11 && format <= kTexFormatETC2_RGBA8);
}

int ASTCFootprint(TextureFormat format)
{
    static const int kFootprints[] = {4, 5, 6, 8, 10, 12};
    // Needs an ASTC format. The remainder folds the second range onto the first: 57 - 48 = 9, and
    // 9 % 6 = 3 gives a footprint of 8.
    return kFootprints[(format - kTexFormatASTC_4x4) % 6];
}
} // namespace

int GetTextureFormatSizeAlignment(TextureFormat format)
{
    return IsFourByFourBlockFormat(format) ? 4 : 1;
}

int GetTextureFormatBlockSize(TextureFormat format)
{
    if (format == kTexFormatPVRTC_2BPP_RGB || format == kTexFormatPVRTC_2BPP_RGBA)
        return 16;
    if (format == kTexFormatPVRTC_4BPP_RGB || format == kTexFormatPVRTC_4BPP_RGBA)
        return 8;
    return IsFourByFourBlockFormat(format) ? 4 : 1;
}

int CalculateImageSize(int width, int height, TextureFormat format)
{
    switch (format)
    {
        case kTexFormatDXT1:
        case kTexFormatATC_RGB:
            // Partial blocks count as whole ones: 5 x 5 texels take 2 x 2 blocks of 8 bytes, 32 in
            // all.
            return ((width + 3) / 4) * ((height + 3) / 4) * 8;
        case kTexFormatDXT3:
        case kTexFormatDXT5:
        case kTexFormatATC_RGBA:
            return ((width + 3) / 4) * ((height + 3) / 4) * 16;
        case kTexFormatPVRTC_4BPP_RGB:
        case kTexFormatPVRTC_4BPP_RGBA:
            // Small PVRTC images are sized as the minimum, 8 x 8 here and 16 x 8 at two bits per
            // pixel; both come to 32 bytes.
            return (std::max(width, 8) * 4 * std::max(height, 8) + 7) / 8;
        case kTexFormatPVRTC_2BPP_RGB:
        case kTexFormatPVRTC_2BPP_RGBA:
            return (std::max(width, 16) * 2 * std::max(height, 8) + 7) / 8;
        case kTexFormatETC1_RGB:
        case kTexFormatEAC_R11:
        case kTexFormatEAC_R11_SIGNED:
        case kTexFormatETC2_RGB8:
        case kTexFormatETC2_RGB8_A1:
            // Four bits per pixel, rounded up to a byte: 6 x 6 gives (144 + 7) / 8 = 18.
            return (std::max(width, 4) * 4 * std::max(height, 4) + 7) / 8;
        case kTexFormatEAC_RG11:
        case kTexFormatEAC_RG11_SIGNED:
        case kTexFormatETC2_RGBA8:
            return std::max(width, 4) * std::max(height, 4);
        case kTexFormat38:
        case kTexFormat39:
        case kTexFormat40:
            return 0;
        default:
            break;
    }
    if (format >= kTexFormatASTC_4x4 && format <= kTexFormatASTC_12x12_ALT)
    {
        const int b = ASTCFootprint(format);
        // An ASTC block takes 16 bytes whatever its footprint: 10 x 10 texels in 6 x 6 blocks need
        // 2 x 2 blocks, 64 bytes.
        return ((width + b - 1) / b) * ((height + b - 1) / b) * 16;
    }
    return TextureFormatRowBytes(width, format) * height;
}

int CalculateMipChainSize(int width, int height, TextureFormat format, int levelCount)
{
    // Without this test a zero side would be raised to 1 below and counted as real levels.
    if (width == 0 || height == 0 || levelCount <= 0)
        return 0;
    int size = 0;
    for (int i = 0; i < levelCount; ++i)
    {
        // Shifting a 32-bit int by 32 or more is undefined, hence the cap; levels past the end of
        // the chain count as 1 x 1.
        const int s = std::min(i, 31);
        size += CalculateImageSize(std::max(width >> s, 1), std::max(height >> s, 1), format);
    }
    return size;
}

int CalculateImageMipMapSize(int width, int height, TextureFormat format)
{
    return CalculateMipChainSize(width, height, format, ComputeMipLevelCount(width, height, 1));
}

namespace
{
int HighestBitIndex(uint32_t v)
{
    // __builtin_clz is undefined for 0. The -1 makes the level count 0 when all dimensions are 0.
    return v == 0 ? -1 : 31 - __builtin_clz(v);
}
} // namespace

int ComputeMipLevelCount(int width, int height, int depth)
{
    // The largest dimension decides: 256 x 64 x 1 has highest bit 8, so 9 levels, down to 1 x 1.
    const int highest = std::max({HighestBitIndex(uint32_t(width)), HighestBitIndex(uint32_t(height)),
                                  HighestBitIndex(uint32_t(depth))});
    return highest + 1;
}
