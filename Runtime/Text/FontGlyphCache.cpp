// The glyph cache of dynamic fonts: characters are rendered when a text first needs them and
// packed into the font's Alpha8 texture. The texture is cut into square blocks filled one at a
// time; inside a block, rectangles go to the lowest free corner point (by x + y), slid left and
// down as far as they still fit. A full texture is rebuilt keeping only the current text and this
// frame's glyphs, and grows one dimension at a time when even that does not fit.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/STLAllocator.h"
#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Text/TextFormatChange.h"
#include "Runtime/Text/TextLayoutCache.h"
#include "Runtime/Textures/Texture2D.h"

namespace
{
FontGlyphRenderHook gGlyphHook = nullptr;
FontTextureRebuildCallback gRebuildCallback = nullptr;
// Unset, the device in use chooses.
std::optional<bool> gForcedSubRectangleUploads;
int gRebuildDepth = 0;

const char* const kTooLargeError = "Failed to generate dynamic font texture, because all the needed characters do not fit onto a single "
                                   "texture. Try using less text or a smaller font size.";

int NextPowerOfTwo(int value)
{
    int power = 1;
    while (power < value && power < (1 << 30))
        power <<= 1;
    return power;
}

Texture2D* ResolveTexture2D(Texture* texture)
{
    return texture != nullptr && texture->IsDerivedFrom(Texture2D::kClassID) ? static_cast<Texture2D*>(texture) : nullptr;
}

// The bits of word w (columns 64w .. 64w + 63) that columns begin .. end - 1 cover.
uint64_t SpanMask(int w, int begin, int end)
{
    const int from = std::max(begin - 64 * w, 0), to = std::min(end - 64 * w, 64);
    const uint64_t below = to >= 64 ? ~uint64_t(0) : (uint64_t(1) << to) - 1;
    return below & ~((uint64_t(1) << from) - 1);
}

struct GlyphRequest
{
    int code, size, style;
};
} // namespace

void SetFontGlyphRenderHook(FontGlyphRenderHook hook)
{
    gGlyphHook = hook;
}

void SetFontTextureRebuildCallback(FontTextureRebuildCallback callback)
{
    gRebuildCallback = callback;
}

void SetFontSubRectangleUploads(bool enabled)
{
    gForcedSubRectangleUploads = enabled;
}

void FollowDeviceForFontSubRectangleUploads()
{
    gForcedSubRectangleUploads.reset();
}

bool GetFontSubRectangleUploads()
{
    return gForcedSubRectangleUploads.value_or(!g_GraphicsCaps.updatesFontTexturesOnCpu);
}

void Font::ResetPacking()
{
    m_BlockIndex = 0;
    m_PlacedRects.clear();
    m_FreePositions.clear();
    m_FreePositions.insert({0, 0});
    m_ResumePoint = m_FreePositions.begin();
    m_OccupancySide = 0;
}

void Font::SyncOccupancy()
{
    if (m_OccupancySide == m_BlockSize && !m_Occupancy.empty())
        return;
    m_OccupancySide = std::max(m_BlockSize, 0);
    const size_t words = size_t((m_OccupancySide + 63) / 64);
    m_Occupancy.assign(std::max<size_t>(words * size_t(m_OccupancySide), 1), 0);
    for (const PackRect& placed : m_PlacedRects)
        MarkOccupied(placed);
}

void Font::MarkOccupied(const PackRect& rect)
{
    const int side = m_OccupancySide;
    const int x0 = std::max(rect.x, 0), x1 = std::min(rect.x + rect.width, side);
    const int y0 = std::max(rect.y, 0), y1 = std::min(rect.y + rect.height, side);
    if (x0 >= x1 || y0 >= y1)
        return;
    const size_t words = size_t((side + 63) / 64);
    for (int w = x0 / 64; w <= (x1 - 1) / 64; ++w)
    {
        const uint64_t mask = SpanMask(w, x0, x1);
        for (int y = y0; y < y1; ++y)
            m_Occupancy[size_t(y) * words + size_t(w)] |= mask;
    }
}

bool Font::RenderGlyph(int code, int size, int style, FontGlyphBitmap& glyph)
{
    if (size == 0)
        size = m_FontSize;
    if (gGlyphHook != nullptr)
        return gGlyphHook(*this, code, size, style, glyph);

    FT_Face face = FindFaceForCharacter(style, code);
    if (face == nullptr)
        if (Font* builtin = GetBuiltinFont(); builtin != nullptr && builtin != this)
            face = FindFaceForCharacterWithNames(*builtin, m_FontNames, style, code);
    if (face == nullptr)
        return false;

    // Bold and italic the face lacks are drawn by widening and shearing the outline.
    const int faceStyle = GetFontFaceStyle(face);
    FT_Matrix matrix;
    matrix.xx = (style & kFontStyleBold) && !(faceStyle & kFontStyleBold) ? 0x14000 : 0x10000;
    matrix.xy = (style & kFontStyleItalic) && !(faceStyle & kFontStyleItalic) ? 0x4000 : 0;
    matrix.yx = 0;
    matrix.yy = 0x10000;
    FT_Set_Transform(face, &matrix, nullptr);
    if (FT_Set_Char_Size(face, 0, FT_F26Dot6(size) * 64, 72, 72) != 0)
        return false;
    const FT_UInt glyphIndex = FT_Get_Char_Index(face, FT_ULong(code));
    if (glyphIndex == 0)
        return false;

    FT_Int32 loadFlags = FT_LOAD_NO_HINTING;
    FT_Render_Mode renderMode = FT_RENDER_MODE_NORMAL;
    switch (m_FontRenderingMode)
    {
    case 0:
    case 3:
        break;
    case 1:
        loadFlags = FT_LOAD_DEFAULT;
        break;
    case 2:
        loadFlags = FT_LOAD_TARGET_MONO;
        renderMode = FT_RENDER_MODE_MONO;
        break;
    default:
        ErrorString("Unknown font rendering mode.");
        break;
    }
    if (FT_Load_Glyph(face, glyphIndex, loadFlags) != 0)
        return false;
    FT_GlyphSlot slot = face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, renderMode) != 0)
        return false;

    const FT_Bitmap* bitmap = &slot->bitmap;
    if (bitmap->pixel_mode != FT_PIXEL_MODE_GRAY)
    {
        FT_Bitmap& converted = GetFontConversionBitmap();
        if (FT_Bitmap_Convert(GetFontLibrary(), bitmap, &converted, 4) != 0)
            return false;
        if (converted.num_grays != 256 && converted.num_grays > 1)
        {
            const int levels = converted.num_grays;
            for (unsigned row = 0; row < converted.rows; ++row)
            {
                uint8_t* line = converted.buffer + ptrdiff_t(row) * converted.pitch;
                for (unsigned column = 0; column < converted.width; ++column)
                    line[column] = uint8_t(line[column] * 255 / (levels - 1));
            }
        }
        bitmap = &converted;
    }
    glyph.width = int(bitmap->width);
    glyph.rows = int(bitmap->rows);
    glyph.pitch = bitmap->pitch;
    glyph.vert = Rectf(float(slot->bitmap_left), float(slot->bitmap_top) - m_Ascent, float(glyph.width), -float(glyph.rows));
    glyph.advance = float(int(float(slot->advance.x) / 64.0f + 0.5f));
    glyph.pixels = glyph.width * glyph.rows != 0 ? bitmap->buffer : nullptr;
    return true;
}

bool Font::FitsAt(int x, int y, int width, int height) const
{
    if (x < 0 || y < 0 || x + width > m_BlockSize || y + height > m_BlockSize)
        return false;
    if (m_PlacedRects.empty())
        return true;
    if (width <= 0 || height <= 0)
    {
        // No pixel to look up; the rectangle test's own answer for an empty rectangle.
        for (const PackRect& placed : m_PlacedRects)
            if (x < placed.x + placed.width && y < placed.y + placed.height && placed.x < x + width && placed.y < y + height)
                return false;
        return true;
    }
    // The placed rectangles lie inside the block, so a covered pixel is a placed rectangle met.
    const size_t words = size_t((m_OccupancySide + 63) / 64);
    for (int w = x / 64; w <= (x + width - 1) / 64; ++w)
    {
        const uint64_t mask = SpanMask(w, x, x + width);
        const uint64_t* word = &m_Occupancy[size_t(y) * words + size_t(w)];
        for (int row = 0; row < height; ++row, word += words)
            if ((*word & mask) != 0)
                return false;
    }
    return true;
}

bool Font::PlaceRectangle(int width, int height, int& outX, int& outY)
{
    for (;;)
    {
        SyncOccupancy();
        const bool fromStart = m_ResumePoint == m_FreePositions.begin();
        for (auto candidate = m_ResumePoint; candidate != m_FreePositions.end(); ++candidate)
        {
            if (!FitsAt(candidate->x, candidate->y, width, height))
                continue;
            int x = candidate->x, y = candidate->y;
            // The slides stop short of 0: a rectangle found away from an edge stays off it.
            while (x - 1 >= 1 && FitsAt(x - 1, y, width, height))
                --x;
            while (y - 1 >= 1 && FitsAt(x, y - 1, width, height))
                --y;
            m_PlacedRects.push_back({x, y, width, height});
            MarkOccupied(m_PlacedRects.back());
            m_ResumePoint = m_FreePositions.erase(candidate);
            m_FreePositions.insert({x + width, y});
            m_FreePositions.insert({x, y + height});
            const int texWidth = std::max(m_TexWidth, 1);
            outX = (m_BlockSize * m_BlockIndex) % texWidth + x;
            outY = m_BlockSize * (m_BlockSize * m_BlockIndex / texWidth) + y;
            return true;
        }
        if (!fromStart)
        {
            m_ResumePoint = m_FreePositions.begin();
            continue;
        }
        const int blocks = (m_TexWidth / m_BlockSize) * (m_TexHeight / m_BlockSize);
        if (m_BlockIndex + 1 >= blocks)
            return false;
        const int next = m_BlockIndex + 1;
        ResetPacking();
        m_BlockIndex = next;
    }
}

void Font::UploadGlyph(Texture2D& texture, const uint8_t* pixels, int x, int y, int width, int height)
{
    if (width <= 0 || height <= 0)
        return;
    if (GetFontSubRectangleUploads())
    {
        const int colorSpace = GetActiveColorSpace() == kLinearColorSpace ? texture.GetStoredColorSpace() : 0;
        GetGfxDevice().UploadTextureSubData2D(texture.GetTextureID(), pixels, width * height, 0, x, y, width, height, kTexFormatAlpha8,
                                              colorSpace);
        return;
    }
    PixelImageRef image;
    if (!texture.GetImageView(image, 0, 0))
        return;
    PixelImageRef source(width, height, width, kTexFormatAlpha8, const_cast<uint8_t*>(pixels));
    image.BlitAt(x, y, source);
}

bool Font::AddCharacterToTexture(int code, int size, int style)
{
    Texture2D* texture = ResolveTexture2D(GetTexture());
    if (texture == nullptr)
        return false;
    FontGlyphBitmap glyph;
    if (!RenderGlyph(code, size, style | int(m_DefaultStyle), glyph) || (glyph.pixels == nullptr && glyph.width * glyph.rows != 0))
        glyph = FontGlyphBitmap();

    int width = glyph.width, rows = glyph.rows;
    const bool flipped = rows < width;
    std::vector<uint8_t, stl_allocator<uint8_t, kMemFont, 16>> stored(size_t(width) * size_t(rows));
    if (glyph.pixels != nullptr)
    {
        if (flipped)
        {
            // Across the anti-diagonal: stored row r, column c is source row rows-1-c, column width-1-r.
            for (int r = 0; r < width; ++r)
                for (int c = 0; c < rows; ++c)
                    stored[size_t(r) * rows + c] = glyph.pixels[ptrdiff_t(rows - 1 - c) * glyph.pitch + (width - 1 - r)];
        }
        else
            for (int r = 0; r < rows; ++r)
                std::memcpy(&stored[size_t(r) * width], glyph.pixels + ptrdiff_t(r) * glyph.pitch, size_t(width));
    }
    if (flipped)
        std::swap(width, rows);

    const int p = m_CharacterPadding, s = m_CharacterSpacing;
    const Rectf vert(glyph.vert.x - float(p), glyph.vert.y + float(p), glyph.vert.width + float(2 * p), glyph.vert.height - float(2 * p));
    int X = 0, Y = 0;
    if (!PlaceRectangle(width + s + 2 * p, rows + s + 2 * p, X, Y))
        return false;
    UploadGlyph(*texture, stored.data(), X + p, Y + p, width, rows);

    CharacterInfo info;
    info.index = code - m_AsciiStartOffset;
    info.uv = Rectf(float(X) / float(m_TexWidth), float(Y + rows + 2 * p) / float(m_TexHeight), float(width + 2 * p) / float(m_TexWidth),
                    -float(rows + 2 * p) / float(m_TexHeight));
    info.vert = vert;
    info.width = glyph.advance;
    info.size = size == m_FontSize ? 0 : size;
    info.style = style;
    info.lastUsedFrame = GetGlobalFrameCounter();
    info.flipped = flipped;
    m_CharacterRects.push_back(info);
    InsertCharacter(info);
    return true;
}

bool Font::RebuildDynamicTexture()
{
    if (!IsDynamic())
        return true;
    m_CharacterRects.clear();
    ResetCharacterTable();
    const int limit = std::min(g_GraphicsCaps.maxTextureSize, 4096);
    if (m_TexWidth > limit || m_TexHeight > limit)
    {
        ErrorString(kTooLargeError);
        m_TexWidth = m_TexHeight = limit;
        return false;
    }
    Texture2D* texture = ResolveTexture2D(GetTexture());
    if (texture == nullptr)
        return false;
    const bool subRectangles = GetFontSubRectangleUploads();
    if (subRectangles)
        texture->SetIsUnreloadable(true);
    else
        texture->SetIsReadable(true);
    if (texture->GetDataWidth() != m_TexWidth || texture->GetDataHeight() != m_TexHeight || !texture->IsUploaded())
    {
        if (!texture->InitTexture(m_TexWidth, m_TexHeight, kTexFormatAlpha8, 0, 1, 0))
            return false;
        texture->UpdateImageDataDontTouchMipmaps();
    }
    {
        std::vector<uint8_t, stl_allocator<uint8_t, kMemTempAlloc, 16>> zeros(size_t(m_TexWidth) * size_t(m_TexHeight), 0);
        UploadGlyph(*texture, zeros.data(), 0, 0, m_TexWidth, m_TexHeight);
        if (!subRectangles)
            texture->UpdateImageDataDontTouchMipmaps();
    }
    ResetPacking();
    m_BlockSize = std::min(m_TexWidth, std::max(m_BlockSize, NextPowerOfTwo(m_FontSize * 8)));
    return true;
}

void Font::GrowTexture(int largestSize)
{
    if (m_TexWidth < m_TexHeight)
        m_TexWidth *= 2;
    else
        m_TexHeight *= 2;
    m_BlockSize = std::min(m_TexWidth, std::max(m_BlockSize, NextPowerOfTwo(largestSize * 4)));
}

bool Font::CacheFontForText(const uint16_t* text, int length, int size, int style, const std::vector<TextFormatChange>& formats)
{
    if (!IsDynamic())
        return true;
    if (ResolveTexture2D(GetTexture()) == nullptr && !RebuildDynamicTexture())
        return false;

    // The text's characters with the size and style the format stack gives each.
    std::vector<GlyphRequest, stl_allocator<GlyphRequest, kMemTempAlloc, 16>> requests;
    requests.reserve(size_t(std::max(length, 0)));
    {
        std::vector<TextFormatState> stack(1);
        stack[0].style = style;
        stack[0].size = size;
        size_t next = 0;
        for (int i = 0; i < length; ++i)
        {
            while (next < formats.size() && formats[next].position <= i)
            {
                i = std::max(i, formats[next].position + formats[next].length);
                ApplyTextFormatChange(stack, formats[next]);
                ++next;
            }
            if (i >= length)
                break;
            const TextFormatState& top = stack.back();
            requests.push_back({int(text[i]), top.size != 0 ? top.size : m_FontSize, top.style});
        }
    }

    bool rebuilt = false, added = false, firstFailure = true;
    int largest = 0;
    for (;;)
    {
        bool failed = false;
        for (const GlyphRequest& request : requests)
        {
            largest = std::max(largest, request.size);
            if (request.code < 32 || HasCharacterForSize(request.code, request.size, request.style))
                continue;
            if (AddCharacterToTexture(request.code, request.size, request.style))
                added = m_TextureChanged = true;
            else
            {
                failed = true;
                break;
            }
        }
        if (!failed)
            break;
        if (firstFailure)
        {
            firstFailure = false;
            const uint32_t frame = GetGlobalFrameCounter();
            for (const CharacterInfo& info : m_CharacterRects)
                if (info.lastUsedFrame == frame)
                    requests.push_back({info.index + m_AsciiStartOffset, info.size != 0 ? info.size : m_FontSize, info.style});
        }
        else
            GrowTexture(largest);
        rebuilt = true;
        if (!RebuildDynamicTexture())
            return false;
    }

    if (added && !GetFontSubRectangleUploads())
        if (Texture2D* texture = ResolveTexture2D(GetTexture()))
            texture->UpdateImageDataDontTouchMipmaps();

    if (rebuilt)
    {
        // Regenerating text meshes asks for characters again; only the outermost request tells scripts.
        ++gRebuildDepth;
        ClearTextLayoutCache();
        RunRegenerateAllTextMeshesHook();
        --gRebuildDepth;
        if (gRebuildDepth == 0 && gRebuildCallback != nullptr)
            gRebuildCallback(*this);
    }
    return true;
}
