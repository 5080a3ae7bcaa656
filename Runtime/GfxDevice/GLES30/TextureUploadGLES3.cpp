/*
 * Turns engine texture data into GL images for 2D, cube and 3D textures and for updates of a
 * rectangle in a 2D texture. The format's table row leads to one upload path, which runs for a
 * whole mip chain, for each cube face in turn, or for the single rectangle. Converted and decoded
 * pixels pass through a scratch buffer that lives for one upload call and is reused from level to
 * level. Full uploads end by setting the highest mip level and recording the bytes as the
 * texture's GPU memory; rectangle updates leave both alone.
 */
#include "Runtime/GfxDevice/GLES30/TextureUploadGLES3.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES30/GfxDeviceGLES30.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr int kFormatCount = 60;

// ASTC and the PVRTC images have no sRGB form here.
GLES3TextureFormatRow BuildRow(int code)
{
    // The fields are kind, internal format, sRGB internal format, transfer format, transfer type
    // and conversion target. Compressed rows leave the transfer pair 0, since
    // glCompressedTexImage2D takes none, and converted rows fill in the target alone. The targets,
    // 3 and 4, are themselves uncompressed rows, so one conversion is enough.
    switch (code)
    {
    case 1: return {1, GL_ALPHA, 0, GL_ALPHA, GL_UNSIGNED_BYTE, 0};
    case 2: return {1, GL_RGBA4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    case 3: return {1, GL_RGB8, GL_SRGB8, GL_RGB, GL_UNSIGNED_BYTE, 0};
    case 4: return {1, GL_RGBA8, GL_SRGB8_ALPHA8, GL_RGBA, GL_UNSIGNED_BYTE, 0};
    case 5: return {2, 0, 0, 0, 0, 4};
    case 6: return {1, GL_RGBA16F, 0, GL_RGBA, GL_HALF_FLOAT, 0};
    case 7: return {1, GL_RGB565, 0, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 0};
    case 8: return {2, 0, 0, 0, 0, 3};
    case 9: return {1, GL_LUMINANCE_ALPHA, 0, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 0};
    case 10: return {3, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0x8C4C, 0, 0, 0};
    case 11: return {3, GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0x8C4E, 0, 0, 0};
    case 12: return {3, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0x8C4F, 0, 0, 0};
    case 13: return {1, GL_RGBA4, 0, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, 0};
    // BGRA data: the capabilities may report it native (APPLE_texture_format_BGRA8888), but that
    // extension's internal-format rules differ between ES 3 drivers; swizzling it into RGBA is
    // right on all of them.
    case 14: return {2, 0, 0, 0, 0, 4};
    case 30: return {3, GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, 0, 0, 0, 0};
    case 31: return {3, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 0, 0, 0, 0};
    case 32: return {3, GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, 0, 0, 0, 0};
    case 33: return {3, GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, 0, 0, 0, 0};
    // ETC1 data is valid ETC2 RGB8 data.
    case 34: return {3, GL_COMPRESSED_RGB8_ETC2, 0, 0, 0, 0};
    case 35: return {3, GL_ATC_RGB_AMD, 0, 0, 0, 0};
    case 36: return {3, GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, 0, 0, 0, 0};
    case 37: return {2, 0, 0, 0, 0, 4};
    case 41: return {3, GL_COMPRESSED_R11_EAC, 0, 0, 0, 0};
    case 42: return {3, GL_COMPRESSED_SIGNED_R11_EAC, 0, 0, 0, 0};
    case 43: return {3, GL_COMPRESSED_RG11_EAC, 0, 0, 0, 0};
    case 44: return {3, GL_COMPRESSED_SIGNED_RG11_EAC, 0, 0, 0, 0};
    case 45: return {3, GL_COMPRESSED_RGB8_ETC2, 0, 0, 0, 0};
    case 46: return {3, GL_COMPRESSED_RGB8_PUNCHTHROUGH_ALPHA1_ETC2, 0, 0, 0, 0};
    case 47: return {3, GL_COMPRESSED_RGBA8_ETC2_EAC, 0, 0, 0, 0};
    default: break;
    }
    // Twelve codes share six block sizes: 50 and 56 both give index 2, the 6x6 blocks.
    // CompressedLevelSizeGLES3 repeats this modulo with its own size table, so the two must keep
    // the same order.
    if (code >= 48 && code <= 59)
    {
        static const GLenum kASTC[6] = {GL_COMPRESSED_RGBA_ASTC_4x4_KHR, GL_COMPRESSED_RGBA_ASTC_5x5_KHR,
                                        GL_COMPRESSED_RGBA_ASTC_6x6_KHR, GL_COMPRESSED_RGBA_ASTC_8x8_KHR,
                                        GL_COMPRESSED_RGBA_ASTC_10x10_KHR, GL_COMPRESSED_RGBA_ASTC_12x12_KHR};
        return {3, kASTC[(code - 48) % 6], 0, 0, 0, 0};
    }
    // Codes 0, 15 to 29 and 38 to 40 end up here; kind 0 makes the uploads stop without giving GL
    // an image.
    return {0, 0, 0, 0, 0, 0};
}

struct FormatTable
{
    GLES3TextureFormatRow rows[kFormatCount];
    FormatTable()
    {
        for (int i = 0; i < kFormatCount; ++i)
            rows[i] = BuildRow(i);
    }
};

const char* FamilyName(int code)
{
    if (code >= 10 && code <= 12)
        return "DXT";
    if (code >= 30 && code <= 33)
        return "PVRTC";
    if (code == 34)
        return "ETC1";
    if (code == 35 || code == 36)
        return "ATC";
    if (code >= 41 && code <= 44)
        return "EAC";
    if (code >= 45 && code <= 47)
        return "ETC2";
    return "UNKNOWN";
}

enum UploadPath
{
    kPathNone,
    kPathUncompressed,
    kPathConvert,
    kPathCompressed,
    kPathDecompress
};

// Maps the row's kind to a path and logs a warning on each call that has to convert or decode. The
// 2D and cube uploads call it once, so a mip chain logs one line, not one per level.
UploadPath ChoosePath(int format)
{
    const GLES3TextureFormatRow& row = GetGLES3TextureFormatRow(format);
    switch (row.kind)
    {
    case 1: return kPathUncompressed;
    case 2:
        ConsolePrintf("WARNING: no native support for texture format %d, converting to %d!\n", format, row.convertTo);
        return kPathConvert;
    case 3:
        // Only codes with a compressed row get here, so the index lies within 10 to 59 and
        // out-of-range codes never reach the capability array.
        if (g_GraphicsCaps.supportsTextureFormat[format])
            return kPathCompressed;
        ConsolePrintf("WARNING: %s compressed texture format not supported, decompressing!\n", FamilyName(format));
        return kPathDecompress;
    default: return kPathNone;
    }
}

int SourceLevelSize(int format, int width, int height)
{
    return GetGLES3TextureFormatRow(format).kind == 3 ? CompressedLevelSizeGLES3(format, width, height)
                                                      : CalculateImageSize(width, height, format);
}

unsigned int InternalFormat(const GLES3TextureFormatRow& row, int colorSpace)
{
    return (colorSpace == 1 || colorSpace == 2) && row.sRGBInternalFormat != 0 ? row.sRGBInternalFormat : row.internalFormat;
}

struct Scratch
{
    uint8_t* data = nullptr;
    size_t size = 0;
    ~Scratch()
    {
        if (data)
            VARAV_FREE(kMemTexture, data);
    }
    // Returns at least the given number of bytes. Growing frees the old block without copying it,
    // so earlier contents are lost and earlier pointers dangle; callers fetch the pointer again
    // for each level.
    uint8_t* Get(size_t bytes)
    {
        if (bytes > size)
        {
            if (data)
                VARAV_FREE(kMemTexture, data);
            data = static_cast<uint8_t*>(VARAV_MALLOC_ALIGNED(kMemTexture, bytes, 32));
            size = bytes;
        }
        return data;
    }
};

// Rounds up to whole 4x4 blocks: 5 gives (5 + 3) & ~3 = 8, while 0 is taken as 1 and gives 4.
int RoundUp4(int v)
{
    return (std::max(v, 1) + 3) & ~3;
}

// Decodes a level into the scratch (rows of the returned length, in pixels). The decoder handles
// only PVRTC and ETC2; for anything else, or a failure, the level becomes opaque mid grey, so no
// undefined texels reach the GPU.
int DecodeLevel(int format, int width, int height, const uint8_t* source, uint8_t* scratch, int level, bool wholeUpload)
{
    // The scratch must hold the rounded size at 4 bytes a pixel, not just the level's own: a 10x6
    // level needs 12 * 8 * 4 = 384 bytes.
    const int roundedWidth = RoundUp4(width), roundedHeight = RoundUp4(height);
    std::memset(scratch, 0, size_t(roundedWidth) * roundedHeight * 4);
    const bool pvrtc = format >= 30 && format <= 33;
    if (source && DecompressTextureData(format, width, height, source, roundedWidth, roundedHeight, scratch))
        // PVRTC writes rows of the level's width; ETC2 rows of the rounded width.
        return pvrtc ? width : roundedWidth;
    if (wholeUpload)
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Decompressing level %d failed!", level);
        ErrorString(message);
    }
    else
    {
        ErrorString("Decompressing texture data failed!");
    }
    for (int i = 0; i < width * height; ++i)
    {
        scratch[i * 4 + 0] = scratch[i * 4 + 1] = scratch[i * 4 + 2] = 128;
        scratch[i * 4 + 3] = 255;
    }
    return width;
}

// Uploads levels 0..count-1 of the path to the target; returns the bytes given to GL.
int UploadLevels(UploadPath path, int format, int colorSpace, GLenum target, const uint8_t* data, int width, int height, int count,
                 Scratch& scratch)
{
    GLDispatch& gl = *g_GL;
    const GLES3TextureFormatRow& row = GetGLES3TextureFormatRow(format);
    int total = 0;
    // Level 0 comes first and is the largest, and the scratch is sized from it, so later levels
    // reuse the same block. glTexImage2D has read the client memory by the time it returns, which
    // is what lets the next level overwrite it.
    for (int i = 0; i < count; ++i)
    {
        // Halving stops at 1: a 16x4 texture is 2x1 at level 3, where 4 >> 3 would be 0.
        const int w = std::max(1, width >> i), h = std::max(1, height >> i);
        const int sourceBytes = SourceLevelSize(format, w, h);
        switch (path)
        {
        case kPathUncompressed:
            gl.TexImage2D(target, i, InternalFormat(row, colorSpace), w, h, 0, row.format, row.type, data);
            total += sourceBytes;
            break;
        case kPathCompressed:
            gl.CompressedTexImage2D(target, i, InternalFormat(row, colorSpace), w, h, 0, sourceBytes, data);
            total += sourceBytes;
            break;
        case kPathConvert:
        {
            const GLES3TextureFormatRow& to = GetGLES3TextureFormatRow(row.convertTo);
            uint8_t* out = scratch.Get(size_t(CalculateImageSize(width, height, row.convertTo)));
            PixelImageRef src(w, h, TextureFormatRowBytes(w, format), format, const_cast<uint8_t*>(data));
            PixelImageRef dst(w, h, TextureFormatRowBytes(w, row.convertTo), row.convertTo, out);
            dst.BlitFrom(src);
            gl.TexImage2D(target, i, InternalFormat(to, colorSpace), w, h, 0, to.format, to.type, out);
            total += CalculateImageSize(w, h, row.convertTo);
            break;
        }
        case kPathDecompress:
        {
            uint8_t* out = scratch.Get(size_t(RoundUp4(width)) * RoundUp4(height) * 4);
            const int rowLength = DecodeLevel(format, w, h, data, out, i, true);
            // Decoded ETC2 rows can be longer than the level: for a width of 10 they are 12
            // pixels, and GL must skip the last 2 of each. The setting outlives the call, so it
            // goes back to 0 below, or the next upload would be read with the wrong stride.
            gl.PixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
            const bool sRGB = colorSpace == 1 || colorSpace == 2;
            gl.TexImage2D(target, i, sRGB ? GL_SRGB8_ALPHA8 : GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, out);
            gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            total += RoundUp4(w) * RoundUp4(h) * 4;
            break;
        }
        default:
            break;
        }
        data += sourceBytes;
    }
    return total;
}

// Removes the old record before adding the new one, so uploading a texture again replaces its byte
// count instead of adding to it.
void Track(int textureID, int bytes)
{
    UntrackGfxAllocation(uintptr_t(textureID));
    TrackGfxAllocation(uintptr_t(textureID), bytes, nullptr, __FILE__, __LINE__);
}

// Common start of the uploads: the name must exist before it can be bound, and the GL calls that
// follow act on the bound texture. Alignment 1 is needed because rows are tightly packed: three
// RGB8 pixels take 9 bytes, while GL's default of 4 would look for the next row at byte 12.
void Prepare(GfxDeviceGLES30& device, int textureID, int dimension)
{
    EnsureTextureNameGLES3(textureID);
    device.BindTextureForChange(textureID, dimension);
    g_GL->PixelStorei(GL_UNPACK_ALIGNMENT, 1);
}
} // namespace

const GLES3TextureFormatRow& GetGLES3TextureFormatRow(int format)
{
    static const FormatTable s_Table;
    static const GLES3TextureFormatRow s_Empty = {0, 0, 0, 0, 0, 0};
    return format >= 0 && format < kFormatCount ? s_Table.rows[format] : s_Empty;
}

// Partial blocks count as whole ones. Format 34 at 10x6 covers 3 * 2 blocks of 8 bytes, 48 in all;
// format 47 would take 96.
int CompressedLevelSizeGLES3(int format, int width, int height)
{
    const int blocks4 = ((width + 3) / 4) * ((height + 3) / 4);
    switch (format)
    {
    case 10:
    case 34:
    case 35:
    case 41:
    case 42:
    case 45:
    case 46: return 8 * blocks4;
    case 11:
    case 12:
    case 36:
    case 43:
    case 44:
    case 47: return 16 * blocks4;
    // PVRTC has a least size per level: at 2 bits a pixel an 8x8 level counts as 16x8, at 4 bits a
    // 4x4 level counts as 8x8, and both come to 32 bytes.
    case 30:
    case 31: return (std::max(width, 16) * std::max(height, 8) * 2 + 7) / 8;
    case 32:
    case 33: return (std::max(width, 8) * std::max(height, 8) * 4 + 7) / 8;
    default: break;
    }
    if (format >= 48 && format <= 59)
    {
        static const int kBlock[6] = {4, 5, 6, 8, 10, 12};
        const int b = kBlock[(format - 48) % 6];
        return 16 * ((width + b - 1) / b) * ((height + b - 1) / b);
    }
    return CalculateImageSize(width, height, format);
}

// Binding comes before the early return, so even an unusable format or an empty mip chain leaves
// the texture named and bound, but without a new image or memory record.
void UploadTexture2DGLES3(GfxDeviceGLES30& device, int textureID, int dimension, const uint8_t* data, int width, int height, int format,
                          int mipCount, int skipMipLevels, int colorSpace)
{
    const UploadPath path = ChoosePath(format);
    Prepare(device, textureID, dimension);
    if (mipCount <= 0 || path == kPathNone)
        return;
    // At least one level stays: skipping them all would leave no image and a negative maximum level.
    const int skip = std::min(std::max(skipMipLevels, 0), mipCount - 1);
    // Steps over the bytes of the top levels, so the first kept level becomes GL level 0 at its
    // own size. With 3 levels and 5 to skip, skip is 2, count is 1 and the smallest level alone is
    // uploaded.
    for (int i = 0; i < skip; ++i)
    {
        data += SourceLevelSize(format, width, height);
        width = std::max(1, width / 2);
        height = std::max(1, height / 2);
    }
    const int count = mipCount - skip;
    Scratch scratch;
    const int bytes = UploadLevels(path, format, colorSpace, GL_TEXTURE_2D, data, width, height, count, scratch);
    // A chain that stops before 1x1 is incomplete for mipmapped sampling unless the maximum level
    // tells GL where it ends.
    g_GL->TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, count - 1);
    Track(textureID, bytes);
}

void UploadTextureCubeGLES3(GfxDeviceGLES30& device, int textureID, const uint8_t* data, int faceDataSize, int size, int format,
                            int mipCount, int colorSpace)
{
    const UploadPath path = ChoosePath(format);
    Prepare(device, textureID, kTexDimCUBE);
    if (mipCount <= 0 || path == kPathNone)
        return;
    Scratch scratch;
    int bytes = 0;
    // The data holds the faces one after another, each with its whole mip chain and faceDataSize
    // bytes from the next. GL's face targets are consecutive values starting at positive X.
    for (int face = 0; face < 6; ++face)
    {
        bytes += UploadLevels(path, format, colorSpace, GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, data, size, size, mipCount, scratch);
        data += faceDataSize;
    }
    g_GL->TexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
    // All six faces occupy GPU memory.
    Track(textureID, bytes);
}

// Replaces a rectangle of a level that already has storage, so the format must lead to the same
// path as when that storage was made. For ETC2 data handed over compressed, GL wants the rectangle
// to start on a 4x4 block boundary and to end on one or at the level's edge.
void UploadTextureSubData2DGLES3(GfxDeviceGLES30& device, int textureID, const uint8_t* data, int mipLevel, int x, int y, int width,
                                 int height, int format)
{
    const UploadPath path = ChoosePath(format);
    Prepare(device, textureID, kTexDim2D);
    GLDispatch& gl = *g_GL;
    const GLES3TextureFormatRow& row = GetGLES3TextureFormatRow(format);
    Scratch scratch;
    switch (path)
    {
    case kPathCompressed:
        gl.CompressedTexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, row.internalFormat,
                                   CompressedLevelSizeGLES3(format, width, height), data);
        break;
    case kPathDecompress:
    {
        uint8_t* out = scratch.Get(size_t(RoundUp4(width)) * RoundUp4(height) * 4);
        const int rowLength = DecodeLevel(format, width, height, data, out, mipLevel, false);
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, rowLength);
        gl.TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
        gl.PixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        break;
    }
    case kPathConvert:
    {
        const GLES3TextureFormatRow& to = GetGLES3TextureFormatRow(row.convertTo);
        uint8_t* out = scratch.Get(size_t(CalculateImageSize(width, height, row.convertTo)));
        PixelImageRef src(width, height, TextureFormatRowBytes(width, format), format, const_cast<uint8_t*>(data));
        PixelImageRef dst(width, height, TextureFormatRowBytes(width, row.convertTo), row.convertTo, out);
        dst.BlitFrom(src);
        gl.TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, to.format, to.type, out);
        break;
    }
    case kPathUncompressed:
        gl.TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, row.format, row.type, data);
        break;
    default:
        break;
    }
}

// A level is its depth slices one after another, and each slice is converted as a separate 2D
// image. Depth halves along with width and height: 8x8x4 is followed by 4x4x2, 2x2x1 and 1x1x1.
void UploadTexture3DGLES3(GfxDeviceGLES30& device, int textureID, const uint8_t* data, int width, int height, int depth, int format,
                          int mipCount)
{
    Prepare(device, textureID, kTexDim3D);
    const GLES3TextureFormatRow& row = GetGLES3TextureFormatRow(format);
    if (row.kind == 3)
    {
        ErrorString("Compressed 3D textures are not supported!");
        return;
    }
    if (row.kind == 0 || mipCount <= 0)
        return;
    const bool convert = row.kind == 2;
    if (convert)
        ConsolePrintf("WARNING: no native support for texture format %d, converting to %d!\n", format, row.convertTo);
    const GLES3TextureFormatRow& to = convert ? GetGLES3TextureFormatRow(row.convertTo) : row;
    Scratch scratch;
    int bytes = 0;
    for (int i = 0; i < mipCount; ++i)
    {
        const int w = std::max(1, width >> i), h = std::max(1, height >> i), d = std::max(1, depth >> i);
        const int sliceBytes = TextureFormatRowBytes(w, format) * h;
        const uint8_t* pixels = data;
        if (convert)
        {
            const int targetSlice = TextureFormatRowBytes(w, row.convertTo) * h;
            uint8_t* out = scratch.Get(size_t(TextureFormatRowBytes(width, row.convertTo)) * height * depth);
            for (int z = 0; z < d; ++z)
            {
                PixelImageRef src(w, h, TextureFormatRowBytes(w, format), format, const_cast<uint8_t*>(data + size_t(z) * sliceBytes));
                PixelImageRef dst(w, h, TextureFormatRowBytes(w, row.convertTo), row.convertTo, out + size_t(z) * targetSlice);
                dst.BlitFrom(src);
            }
            pixels = out;
            bytes += targetSlice * d;
        }
        else
        {
            bytes += sliceBytes * d;
        }
        g_GLES->texImage3D(GL_TEXTURE_3D, i, to.internalFormat, w, h, d, 0, to.format, to.type, pixels);
        // Moves by source bytes, not by the converted bytes counted above, since data points into
        // the engine's own format.
        data += size_t(sliceBytes) * d;
    }
    g_GL->TexParameteri(GL_TEXTURE_3D, GL_TEXTURE_MAX_LEVEL, mipCount - 1);
    Track(textureID, bytes);
}
