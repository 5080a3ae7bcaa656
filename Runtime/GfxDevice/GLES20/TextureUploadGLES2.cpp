/*
 * Turns engine texture data into GL texture levels. The upload functions ask
 * ChooseUploadFormatGLES2 how the data must travel: as it is, through ConvertLevel to another
 * uncompressed format, or through DecodeLevel to RGBA bytes; UploadLevel then makes the GL call
 * from the format's table row. An engine texture ID gets its GL name in the shared map on first
 * upload, and the texture is bound through the device before its levels are set. Scratch memory
 * lives for one upload call and is reused from level to level, so a converted or decoded pointer
 * holds only until the next conversion or decode.
 */
#include "Runtime/GfxDevice/GLES20/TextureUploadGLES2.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/TextureIDToNameMap.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureDecompression.h"
#include "Runtime/Graphics/TextureFormat.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
// One past the highest format code; the row table and the caps lookup are both checked against it
// before they are indexed.
constexpr int kFormatCount = 60;

// The columns are pixel format, sRGB format, component type and fallback code. A format below 1
// means GL cannot take the data and UploadLevel refuses it. A fallback of -1 leaves the choice to
// ChooseUploadFormatGLES2, which then takes 4. Compressed rows have type -1, as
// glCompressedTexImage2D takes no component type.
TextureFormatGLES2 BuildRow(int code)
{
    switch (code)
    {
    case 1: return {GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE, -1};
    case 2: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, -1};
    case 3: return {GL_RGB, GL_SRGB_EXT, GL_UNSIGNED_BYTE, -1};
    case 4: return {GL_RGBA, GL_SRGB_ALPHA_EXT, GL_UNSIGNED_BYTE, -1};
    case 5: return {-1, -1, -1, 4};
    case 6: return {GL_RGBA, GL_SRGB_ALPHA_EXT, GL_HALF_FLOAT_OES, 4};
    case 7: return {GL_RGB, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, -1};
    case 8: return {-1, -1, -1, 3};
    case 9: return {-1, -1, -1, 1};
    case 10: return {GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 0x8C4C, -1, -1};
    case 11: return {GL_COMPRESSED_RGBA_S3TC_DXT3_EXT, 0x8C4E, -1, -1};
    case 12: return {GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 0x8C4F, -1, -1};
    case 13: return {GL_RGBA, GL_RGBA, GL_UNSIGNED_SHORT_4_4_4_4, -1};
    case 14: return {GL_BGRA_EXT, GL_BGRA_EXT, GL_UNSIGNED_BYTE, -1};
    case 30: return {GL_COMPRESSED_RGB_PVRTC_2BPPV1_IMG, -1, -1, -1};
    case 31: return {GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, -1, -1, -1};
    case 32: return {GL_COMPRESSED_RGB_PVRTC_4BPPV1_IMG, -1, -1, -1};
    case 33: return {GL_COMPRESSED_RGBA_PVRTC_4BPPV1_IMG, -1, -1, -1};
    case 34: return {GL_ETC1_RGB8_OES, -1, -1, -1};
    case 35: return {GL_ATC_RGB_AMD, -1, -1, -1};
    case 36: return {GL_ATC_RGBA_INTERPOLATED_ALPHA_AMD, -1, -1, -1};
    default: return code >= 37 ? TextureFormatGLES2{0, 0, 0, -1} : TextureFormatGLES2{-1, -1, -1, -1};
    }
}

// Filled once, when GetTextureFormatGLES2 is first called; later lookups are a plain index.
struct FormatTable
{
    TextureFormatGLES2 rows[kFormatCount];
    FormatTable()
    {
        for (int i = 0; i < kFormatCount; ++i)
            rows[i] = BuildRow(i);
    }
};

bool IsCompressedGLES2(int f)
{
    // Code 37 lies between two compressed ranges but is left out, so it is converted and not
    // decoded.
    return (f >= 10 && f <= 12) || (f >= 30 && f <= 36) || (f >= 38 && f <= 59);
}

// Null for a format without a message of its own, such as 38 to 59; the callers then print
// nothing.
const char* DecompressWarning(int f)
{
    if (f >= 30 && f <= 33)
        return "WARNING: PVRTC texture format is not supported, decompressing texture\n";
    if (f >= 10 && f <= 12)
        return "WARNING: DXT texture format is not supported, decompressing texture\n";
    if (f == 34)
        return "WARNING: ETC texture format is not supported, decompressing texture\n";
    if (f == 35 || f == 36)
        return "WARNING: ATC texture format is not supported, decompressing texture\n";
    return nullptr;
}

// The level's bytes in the source format.
int SourceLevelSize(int format, int width, int height)
{
    // Codes above 36 have no block rule in CompressedLevelSizeGLES2. The result must match the
    // packing of the source exactly, because the upload loops add it to the data pointer to find
    // the next level.
    if (IsCompressedGLES2(format) && format <= 36)
        return CompressedLevelSizeGLES2(format, width, height);
    return CalculateImageSize(width, height, format);
}

// A scratch buffer per upload call, grown only when a level needs more.
struct Scratch
{
    uint8_t* data = nullptr;
    size_t size = 0;
    ~Scratch()
    {
        if (data)
            VARAV_FREE(kMemTexture, data);
    }
    // The contents are not kept when the buffer grows, and the pointer returned before is then
    // dead.
    uint8_t* Get(size_t bytes)
    {
        if (bytes > size)
        {
            if (data)
                VARAV_FREE(kMemTexture, data);
            data = static_cast<uint8_t*>(VARAV_MALLOC(kMemTexture, bytes));
            size = bytes;
        }
        return data;
    }
};

// Decodes one level into tightly packed RGBA rows of the level's width. A format the software
// decoder refuses becomes opaque mid grey, reported once per texture, rather than uninitialised
// memory reaching the GPU.
const uint8_t* DecodeLevel(Scratch& scratch, Scratch& rowScratch, int format, int width, int height, const uint8_t* source,
                           bool& reported)
{
    // The size is rounded up to whole 4 x 4 blocks: a 6 x 6 level gets room for 8 x 8, a 1 x 1
    // level for 4 x 4.
    const int decodeWidth = (std::max(width, 4) + 3) & ~3;
    const int decodeHeight = (std::max(height, 4) + 3) & ~3;
    // decoded and out are in use together during the repack below, hence two scratch objects; a
    // single one would hand out the same memory twice.
    uint8_t* decoded = rowScratch.Get(static_cast<size_t>(decodeWidth) * decodeHeight * 4);
    uint8_t* out = scratch.Get(static_cast<size_t>(std::max(width, 4)) * std::max(height, 4) * 4);
    const bool pvrtc = format >= 30 && format <= 33;
    // PVRTC rows are the level's width apart, ETC2 rows the rounded width: repack either way.
    const int decodedStride = (pvrtc ? width : decodeWidth) * 4;
    // A null source takes the grey path too, so a texture of a decoded format that comes without
    // data still gets defined texels.
    if (!source || !DecompressTextureData(format, width, height, source, pvrtc ? width : decodeWidth, pvrtc ? height : decodeHeight,
                                          decoded))
    {
        if (!reported)
        {
            char message[96];
            std::snprintf(message, sizeof(message), "Texture format %d cannot be decompressed here; uploading it grey", format);
            WarningString(message);
            reported = true;
        }
        for (int i = 0; i < width * height; ++i)
        {
            out[i * 4 + 0] = out[i * 4 + 1] = out[i * 4 + 2] = 128;
            out[i * 4 + 3] = 255;
        }
        return out;
    }
    // Drops the padding at the row ends: for a 6 x 6 level decoded at a width of 8, 24 bytes are
    // kept of each 32-byte row.
    for (int y = 0; y < height; ++y)
        std::memcpy(out + static_cast<size_t>(y) * width * 4, decoded + static_cast<size_t>(y) * decodedStride,
                    static_cast<size_t>(width) * 4);
    return out;
}

// The result lies in scratch and is overwritten by the next conversion. Both images use the row
// size of TextureFormatRowBytes, with no extra stride. The const_cast is there for the
// PixelImageRef constructor; src serves just as the source of the blit.
const uint8_t* ConvertLevel(Scratch& scratch, int sourceFormat, int targetFormat, int width, int height, const uint8_t* source)
{
    uint8_t* out = scratch.Get(static_cast<size_t>(CalculateImageSize(width, height, targetFormat)));
    PixelImageRef src(width, height, TextureFormatRowBytes(width, sourceFormat), sourceFormat, const_cast<uint8_t*>(source));
    PixelImageRef dst(width, height, TextureFormatRowBytes(width, targetFormat), targetFormat, out);
    dst.BlitFrom(src);
    return out;
}

// One level to GL on the target; false when the format has no GL format (reported).
bool UploadLevel(GLenum target, int level, int format, bool sRGB, int width, int height, const uint8_t* data)
{
    const TextureFormatGLES2& row = GetTextureFormatGLES2(format);
    const int glFormat = sRGB ? row.glSRGBFormat : row.glFormat;
    // Catches both kinds of empty row, -1 and 0, before the value reaches GL.
    if (glFormat < 1)
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Format not supported: %u!", static_cast<unsigned>(glFormat));
        ErrorString(message);
        return false;
    }
    GLDispatch& gl = *g_GL;
    // Compressed data needs its exact byte count, while plain data is described by format and
    // type. Format 14 is the one case whose internal format (RGBA) differs from its pixel format
    // (BGRA). For plain formats data may be null: GL then allocates the level with undefined
    // texels, which UploadConvertedLevel relies on.
    if (IsCompressedGLES2(format))
        gl.CompressedTexImage2D(target, level, glFormat, width, height, 0, CompressedLevelSizeGLES2(format, width, height), data);
    else
        gl.TexImage2D(target, level, format == 14 ? GL_RGBA : glFormat, width, height, 0, glFormat, row.glType, data);
    return true;
}
// Converted pixels go to GL a band of rows at a time, so the scratch of a 1024 x 768 picture is
// 256 KB instead of the 3 MB copy of the whole level, which used to stand beside the texture's
// own pixels and the driver's copy at once. GL receives the same texels either way.
constexpr size_t kConvertBandBytes = 256 * 1024;

bool UploadConvertedLevel(Scratch& scratch, GLenum target, int level, int sourceFormat, int format, bool sRGB, int width, int height,
                          const uint8_t* source)
{
    const size_t targetRowBytes = static_cast<size_t>(TextureFormatRowBytes(width, format));
    // A 1024-wide RGBA row takes 4096 bytes, so a band is 64 rows and a 768-row level goes up in
    // 12 bands. The outer max keeps a band at one row or more, or the loop below would not
    // advance; the inner one guards the division.
    const int bandRows = static_cast<int>(std::max<size_t>(1, kConvertBandBytes / std::max<size_t>(targetRowBytes, 1)));
    if (bandRows >= height)
        return UploadLevel(target, level, format, sRGB, width, height, ConvertLevel(scratch, sourceFormat, format, width, height, source));
    // Allocates the level without pixels first, since glTexSubImage2D can only write into storage
    // that exists. A format without a GL format is also refused here, so the row read below is
    // usable.
    if (!UploadLevel(target, level, format, sRGB, width, height, nullptr))
        return false;
    const TextureFormatGLES2& row = GetTextureFormatGLES2(format);
    const size_t sourceRowBytes = static_cast<size_t>(TextureFormatRowBytes(width, sourceFormat));
    GLDispatch& gl = *g_GL;
    for (int y = 0; y < height; y += bandRows)
    {
        // The last band holds what is left: 800 rows in bands of 64 end with one of 32. A fixed
        // count would read past the source.
        const int rows = std::min(bandRows, height - y);
        const uint8_t* band = ConvertLevel(scratch, sourceFormat, format, width, rows, source + y * sourceRowBytes);
        gl.TexSubImage2D(target, level, 0, y, width, rows, sRGB ? row.glSRGBFormat : row.glFormat, row.glType, band);
    }
    return true;
}
} // namespace

const TextureFormatGLES2& GetTextureFormatGLES2(int format)
{
    static const FormatTable s_Table;
    static const TextureFormatGLES2 s_Empty = {-1, -1, -1, -1};
    return format >= 0 && format < kFormatCount ? s_Table.rows[format] : s_Empty;
}

// Keeps the format when the table has a GL format for it and the GPU supports it. Otherwise the
// caller must change the data: it converts when outDecompress is false, for instance 8 to 3, and
// decodes when it is true, for instance 34 to 4 on a GPU without ETC1. Compressed rows carry no
// fallback, so decoding is paired with 4, the RGBA byte layout DecodeLevel writes.
int ChooseUploadFormatGLES2(int format, bool& outDecompress)
{
    outDecompress = false;
    const TextureFormatGLES2& row = GetTextureFormatGLES2(format);
    if (row.glFormat > 0 && format >= 0 && format < kFormatCount && g_GraphicsCaps.supportsTextureFormat[format])
        return format;
    outDecompress = IsCompressedGLES2(format);
    return row.fallback > 0 ? row.fallback : 4;
}

int CompressedLevelSizeGLES2(int format, int width, int height)
{
    // Partial blocks count as whole ones: a 5 x 5 level of format 10 has 2 x 2 blocks, so 32
    // bytes, and a 1 x 1 level still takes 8.
    const int blocks = ((width + 3) / 4) * ((height + 3) / 4);
    switch (format)
    {
    case 10:
    case 35:
    case 34: return 8 * blocks;
    case 11:
    case 12:
    case 36: return 16 * blocks;
    // PVRTC has a minimum size instead: 16 x 8 texels at 2 bits, 8 x 8 at 4 bits. Both come to 32
    // bytes, so the small levels at the end of a chain stay at 32.
    case 30:
    case 31: return (std::max(width, 16) * 2 * std::max(height, 8) + 7) / 8;
    case 32:
    case 33: return (std::max(width, 8) * 4 * std::max(height, 8) + 7) / 8;
    default: return CalculateImageSize(width, height, format);
    }
}

// Walks the source chain from the largest level down, leaves out levels for quality and size, and
// numbers the rest from GL level 0. With null data nothing is sent, except that a format to be
// decoded gets grey levels.
void UploadTexture2DGLES2(GfxDeviceGLES20& device, int textureID, int dimension, const uint8_t* data, int, int width, int height,
                          int format, int mipCount, uint32_t, int skipMipLevels, int, int colorSpace)
{
    if (dimension != kTexDim2D)
    {
        char message[64];
        std::snprintf(message, sizeof(message), "Incorrect texture dimension! (dimension = %d)", dimension);
        ErrorString(message);
        return;
    }
    const GraphicsCaps& caps = g_GraphicsCaps;
    GLDispatch& gl = *g_GL;
    bool decompress = false;
    const int uploadFormat = ChooseUploadFormatGLES2(format, decompress);
    const bool convert = !decompress && uploadFormat != format;
    if (decompress)
        if (const char* warning = DecompressWarning(format))
            ConsolePrintf("%s", warning);
    TextureIDToNameMap& map = GetTextureIDToNameMap();
    // The name is generated and mapped ahead of the bind, because the bind is given just the
    // engine ID.
    if (map.FindValue(textureID) == 0)
    {
        GLuint name = 0;
        gl.GenTextures(1, &name);
        map.Insert(textureID, static_cast<int32_t>(name));
    }
    device.BindTextureForChange(textureID, kTexDim2D);
    // Rows are packed without padding. GL's default alignment of 4 would step 16 bytes for a
    // 5-texel RGB row that has 15.
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (mipCount <= 0)
        return;
    const int last = mipCount - 1;
    // Clamped so that the last level still goes up: with 5 levels and a skip of 9, base is 4. A
    // negative skip counts as 0.
    const int base = std::min(last, std::max(skipMipLevels, 0));
    const bool sRGB = colorSpace == 1 || colorSpace == 2;

    Scratch scratch, decodeScratch;
    bool reported = false;
    int tooLarge = 0;
    int uploaded = 0;
    const uint8_t* level = data;
    int w = width, h = height;
    for (int i = 0; i <= last; ++i)
    {
        const int levelSize = SourceLevelSize(format, w, h);
        if (i >= base)
        {
            // Sizes do not grow along the chain, so too-large levels come first and their count
            // can serve as a shift: with a 4096 top level and a limit of 2048, source level 1
            // becomes GL level 0.
            if (w > caps.maxTextureSize || h > caps.maxTextureSize)
                ++tooLarge;
            else
            {
                const uint8_t* pixels = level;
                if (decompress)
                    pixels = DecodeLevel(scratch, decodeScratch, format, w, h, level, reported);
                if (convert && level)
                {
                    // A refused format ends the whole upload, as the remaining levels would use
                    // the same one.
                    if (!UploadConvertedLevel(scratch, GL_TEXTURE_2D, i - base - tooLarge, format, uploadFormat, sRGB, w, h, level))
                        return;
                }
                else if (pixels && !UploadLevel(GL_TEXTURE_2D, i - base - tooLarge, uploadFormat, sRGB, w, h, pixels))
                    return;
                ++uploaded;
            }
        }
        if (caps.flushesAfterTextureUpload)
            gl.Flush();
        // Levels left out are stepped over as well, since their bytes are still in the source.
        if (level)
            level += levelSize;
        // Each side stops at 1 on its own: 8 x 2 is followed by 4 x 1, 2 x 1 and 1 x 1.
        w = std::max(w / 2, 1);
        h = std::max(h / 2, 1);
    }
    // Skipped and too-large levels shift the chain down: the last level GL holds is the count of
    // uploaded levels less one, or sampling sees an incomplete texture.
    if (caps.supportsMaxMipLevel && uploaded > 0)
        gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL_APPLE, uploaded - 1);
}

void UploadTextureSubData2DGLES2(GfxDeviceGLES20& device, int textureID, const uint8_t* data, int, int mipLevel, int x, int y, int width,
                                 int height, int format, int colorSpace)
{
    // A sub-upload writes into storage that already exists, so an ID without a GL texture is
    // ignored.
    if (GetTextureIDToNameMap().FindValue(textureID) == 0)
        return;
    bool decompress = false;
    const int uploadFormat = ChooseUploadFormatGLES2(format, decompress);
    GLDispatch& gl = *g_GL;
    device.BindTextureForChange(textureID, kTexDim2D);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    Scratch scratch;
    const uint8_t* pixels = data;
    // The rectangle is converted in one piece, not in bands, so the scratch is as large as the
    // converted rectangle.
    if (uploadFormat != format && !decompress && data)
        pixels = ConvertLevel(scratch, format, uploadFormat, width, height, data);
    const TextureFormatGLES2& row = GetTextureFormatGLES2(uploadFormat);
    const bool sRGB = colorSpace == 1 || colorSpace == 2;
    gl.TexSubImage2D(GL_TEXTURE_2D, mipLevel, x, y, width, height, sRGB ? row.glSRGBFormat : row.glFormat, row.glType, pixels);
    if (g_GraphicsCaps.flushesAfterTextureUpload)
        gl.Flush();
}

// The faces lie faceDataSize bytes apart, each with its own packed mip chain. Unlike the 2D
// upload, no level is left out for quality or size, so source and GL level numbers agree, and a
// conversion takes a whole level at once.
void UploadTextureCubeGLES2(GfxDeviceGLES20& device, int textureID, const uint8_t* data, int, int faceDataSize, int size, int format,
                            int mipCount, uint32_t, int colorSpace)
{
    GLDispatch& gl = *g_GL;
    bool decompress = false;
    const int uploadFormat = ChooseUploadFormatGLES2(format, decompress);
    const bool convert = !decompress && uploadFormat != format;
    if (decompress)
        if (const char* warning = DecompressWarning(format))
            ConsolePrintf("%s", warning);
    TextureIDToNameMap& map = GetTextureIDToNameMap();
    if (map.FindValue(textureID) == 0)
    {
        GLuint name = 0;
        gl.GenTextures(1, &name);
        map.Insert(textureID, static_cast<int32_t>(name));
    }
    device.BindTextureForChange(textureID, kTexDimCUBE);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 1);
    const bool sRGB = colorSpace == 1 || colorSpace == 2;
    Scratch scratch, decodeScratch;
    // Shared by the six faces, so a format that cannot be decoded is reported once for the
    // texture.
    bool reported = false;
    for (int face = 0; face < 6; ++face)
    {
        const uint8_t* level = data ? data + static_cast<size_t>(face) * faceDataSize : nullptr;
        int s = size;
        for (int i = 0; i < mipCount; ++i)
        {
            const uint8_t* pixels = level;
            if (decompress)
                pixels = DecodeLevel(scratch, decodeScratch, format, s, s, level, reported);
            else if (convert && level)
                pixels = ConvertLevel(scratch, format, uploadFormat, s, s, level);
            // GL numbers the face targets consecutively from positive X, so the source must hold
            // the faces as +X, -X, +Y, -Y, +Z, -Z.
            if (pixels && !UploadLevel(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face, i, uploadFormat, sRGB, s, s, pixels))
                return;
            if (g_GraphicsCaps.flushesAfterTextureUpload)
                gl.Flush();
            if (level)
                level += SourceLevelSize(format, s, s);
            s = std::max(s / 2, 1);
        }
    }
}
