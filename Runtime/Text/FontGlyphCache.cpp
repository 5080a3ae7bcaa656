// The glyph cache of dynamic fonts: characters are rendered when a text first needs them and
// packed into the font's Alpha8 texture. The texture is cut into square blocks filled one at a
// time; inside a block, rectangles go to the lowest free corner point (by x + y), slid left and
// down as far as they still fit. A full texture is rebuilt keeping only the current text and this
// frame's glyphs, and grows one dimension at a time when even that does not fit.

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BITMAP_H

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <utility>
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

constexpr int kNothingRefused = 1 << 30;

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
    m_EmptyRects.clear();
    m_FreeCorners.clear();
    m_FreeCorners.push_back({0, 0, kNothingRefused, kNothingRefused, kNothingRefused});
    m_ResumeIndex = 0;
    m_Unplaceable.clear();
    m_OccupancySide = 0;
}

void Font::SyncOccupancy()
{
    if (m_OccupancySide == m_BlockSize && !m_Occupancy.empty())
        return;
    m_OccupancySide = std::max(m_BlockSize, 0);
    // What was refused in a block of another size says nothing about this one.
    for (PackCorner& corner : m_FreeCorners)
        corner.narrowWidth = corner.tallWidth = corner.tallHeight = kNothingRefused;
    m_Unplaceable.clear();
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
    // The placed rectangles lie inside the block, so a covered pixel is a placed rectangle met;
    // the empty ones have no pixels and are tested apart.
    return FirstBlockedRow(x, y, width, height) < 0 && !CrossesEmptyRect(x, y, width, height);
}

int Font::FirstBlockedRow(int x, int y, int width, int height) const
{
    // Rows outward from the corner: a row blocked near it is found first. The caller keeps the
    // rectangle inside the block, whose placed rectangles all lie inside it too.
    const size_t words = size_t((m_OccupancySide + 63) / 64);
    const int first = x / 64, last = (x + width - 1) / 64;
    const uint64_t* row = &m_Occupancy[size_t(y) * words];
    if (first == last)
    {
        const uint64_t mask = SpanMask(first, x, x + width);
        for (int r = 0; r < height; ++r, row += words)
            if ((row[first] & mask) != 0)
                return r;
        return -1;
    }
    for (int r = 0; r < height; ++r, row += words)
        for (int w = first; w <= last; ++w)
            if ((row[w] & SpanMask(w, x, x + width)) != 0)
                return r;
    return -1;
}

bool Font::CornerRefuses(PackCorner& corner, int width, int height) const
{
    if (width >= corner.narrowWidth || (width >= corner.tallWidth && height >= corner.tallHeight))
        return true;
    const int x = corner.x, y = corner.y, side = m_BlockSize;
    if (x >= side || y >= side)
    {
        corner.narrowWidth = 1;
        return true;
    }
    if (x + width > side)
    {
        corner.narrowWidth = side - x + 1;
        return true;
    }
    if (y + height > side)
    {
        corner.tallWidth = 1;
        corner.tallHeight = side - y + 1;
        return true;
    }
    const int blocked = FirstBlockedRow(x, y, width, height);
    if (blocked < 0)
    {
        if (!CrossesEmptyRect(x, y, width, height))
            return false;
        // Anything larger at this corner crosses the same empty rectangle.
        if (int64_t(width) * height < int64_t(corner.tallWidth) * corner.tallHeight || corner.tallWidth == kNothingRefused)
        {
            corner.tallWidth = width;
            corner.tallHeight = height;
        }
        return true;
    }
    // The first covered column of the blocked row: nothing reaching it through that row fits.
    const size_t words = size_t((m_OccupancySide + 63) / 64);
    const uint64_t* row = &m_Occupancy[size_t(y + blocked) * words];
    int column = x;
    for (int w = x / 64;; ++w)
    {
        const uint64_t bits = row[w] & SpanMask(w, x, x + width);
        if (bits != 0)
        {
            column = 64 * w + __builtin_ctzll(bits);
            break;
        }
    }
    const int reach = column - x + 1;
    if (blocked == 0)
        corner.narrowWidth = std::min(corner.narrowWidth, reach);
    else if (int64_t(reach) * (blocked + 1) <= int64_t(corner.tallWidth) * corner.tallHeight || corner.tallWidth == kNothingRefused)
    {
        corner.tallWidth = reach;
        corner.tallHeight = blocked + 1;
    }
    return true;
}

bool Font::CrossesEmptyRect(int x, int y, int width, int height) const
{
    for (const PackRect& placed : m_EmptyRects)
        if (x < placed.x + placed.width && y < placed.y + placed.height && placed.x < x + width && placed.y < y + height)
            return true;
    return false;
}

void Font::SlideLeftAndDown(int& x, int& y, int width, int height) const
{
    if (!m_EmptyRects.empty())
    {
        // The empty rectangles are not in the bitmap; a texel at a time, as the rule is told.
        while (x - 1 >= 1 && FitsAt(x - 1, y, width, height))
            --x;
        while (y - 1 >= 1 && FitsAt(x, y - 1, width, height))
            --y;
        return;
    }
    // The slides stop short of 0: a rectangle found away from an edge stays off it. Left first,
    // to just past the nearest covered column of the rows the rectangle spans, then down with
    // that column range to just above the nearest covered row.
    const size_t words = size_t((m_OccupancySide + 63) / 64);
    if (x >= 2)
    {
        int to = 1;
        for (int w = (x - 1) / 64; w >= 0; --w)
        {
            const uint64_t mask = SpanMask(w, 1, x);
            uint64_t bits = 0;
            const uint64_t* word = &m_Occupancy[size_t(y) * words + size_t(w)];
            for (int r = 0; r < height; ++r, word += words)
                bits |= *word & mask;
            if (bits != 0)
            {
                to = 64 * w + 63 - __builtin_clzll(bits) + 1;
                break;
            }
        }
        x = to;
    }
    if (y >= 2)
    {
        const int first = x / 64, last = (x + width - 1) / 64;
        int r = y - 1;
        for (; r >= 1; --r)
        {
            const uint64_t* row = &m_Occupancy[size_t(r) * words];
            bool covered = false;
            for (int w = first; w <= last && !covered; ++w)
                covered = (row[w] & SpanMask(w, x, x + width)) != 0;
            if (covered)
                break;
        }
        y = r + 1;
    }
}

size_t Font::CornerIndex(int x, int y) const
{
    // Placement order: by x + y, then by x, as one number; halved without branches, since where
    // a new corner falls is anyone's guess.
    const auto order = [](int cx, int cy) { return (int64_t(cx) + cy) << 32 | uint32_t(cx); };
    const int64_t key = order(x, y);
    const PackCorner* first = m_FreeCorners.data();
    size_t length = m_FreeCorners.size();
    while (length > 0)
    {
        const size_t half = length / 2;
        const bool below = order(first[half].x, first[half].y) < key;
        first = below ? first + half + 1 : first;
        length = below ? length - half - 1 : half;
    }
    return size_t(first - m_FreeCorners.data());
}

size_t Font::InsertCorner(int x, int y)
{
    const size_t index = CornerIndex(x, y);
    if (index < m_FreeCorners.size() && m_FreeCorners[index].x == x && m_FreeCorners[index].y == y)
        return index;
    // The next search still starts at the corner it would have started at.
    if (index <= m_ResumeIndex)
        ++m_ResumeIndex;
    m_FreeCorners.insert(m_FreeCorners.begin() + ptrdiff_t(index), PackCorner{x, y, kNothingRefused, kNothingRefused, kNothingRefused});
    return index;
}

// A rectangle without pixels fits where it crosses no placed rectangle's inside, which the bitmap
// cannot tell, so it searches by the rectangles.
bool Font::PlaceEmptyRectangle(int width, int height, int& x, int& y)
{
    for (;;)
    {
        const bool fromStart = m_ResumeIndex == 0;
        for (size_t i = m_ResumeIndex; i < m_FreeCorners.size(); ++i)
        {
            if (!FitsAt(m_FreeCorners[i].x, m_FreeCorners[i].y, width, height))
                continue;
            x = m_FreeCorners[i].x;
            y = m_FreeCorners[i].y;
            while (x - 1 >= 1 && FitsAt(x - 1, y, width, height))
                --x;
            while (y - 1 >= 1 && FitsAt(x, y - 1, width, height))
                --y;
            m_FreeCorners.erase(m_FreeCorners.begin() + ptrdiff_t(i));
            m_ResumeIndex = i;
            return true;
        }
        if (fromStart)
            return false;
        m_ResumeIndex = 0;
    }
}

bool Font::PlaceRectangle(int width, int height, int& outX, int& outY)
{
    for (;;)
    {
        SyncOccupancy();
        int x = 0, y = 0;
        bool found = false;
        if (width <= 0 || height <= 0)
            found = PlaceEmptyRectangle(width, height, x, y);
        else if (std::none_of(m_Unplaceable.begin(), m_Unplaceable.end(),
                              [&](const PackSize& no) { return width >= no.width && height >= no.height; }))
        {
            // From the resume point to the end, then from the start up to the resume point: the
            // corners after it were just refused and nothing has changed since.
            const size_t resume = m_ResumeIndex, count = m_FreeCorners.size();
            for (size_t k = 0; k < count && !found; ++k)
            {
                const size_t i = resume + k < count ? resume + k : resume + k - count;
                PackCorner& corner = m_FreeCorners[i];
                // What the corner refused before, read here without the call.
                if (width >= corner.narrowWidth || (width >= corner.tallWidth && height >= corner.tallHeight) ||
                    CornerRefuses(corner, width, height))
                    continue;
                x = corner.x;
                y = corner.y;
                SlideLeftAndDown(x, y, width, height);
                m_FreeCorners.erase(m_FreeCorners.begin() + ptrdiff_t(i));
                m_ResumeIndex = i;
                found = true;
            }
            if (!found)
            {
                m_ResumeIndex = 0;
                m_Unplaceable.push_back({width, height});
            }
        }
        else
            m_ResumeIndex = 0;

        if (found)
        {
            m_PlacedRects.push_back({x, y, width, height});
            MarkOccupied(m_PlacedRects.back());
            // Without pixels it still blocks a rectangle it would cross.
            if (width <= 0 || height <= 0)
                m_EmptyRects.push_back(m_PlacedRects.back());
            size_t right = InsertCorner(x + width, y);
            const size_t before = m_FreeCorners.size();
            const size_t up = InsertCorner(x, y + height);
            if (m_FreeCorners.size() != before && up <= right)
                ++right;
            // A size refused everywhere stays refused unless one of the new corners takes it.
            if (!m_Unplaceable.empty())
            {
                PackCorner& rightCorner = m_FreeCorners[right];
                PackCorner& upCorner = m_FreeCorners[up];
                m_Unplaceable.erase(std::remove_if(m_Unplaceable.begin(), m_Unplaceable.end(),
                                                   [&](const PackSize& no) {
                                                       return !CornerRefuses(rightCorner, no.width, no.height) ||
                                                              !CornerRefuses(upCorner, no.width, no.height);
                                                   }),
                                    m_Unplaceable.end());
            }
            const int texWidth = std::max(m_TexWidth, 1);
            outX = (m_BlockSize * m_BlockIndex) % texWidth + x;
            outY = m_BlockSize * (m_BlockSize * m_BlockIndex / texWidth) + y;
            return true;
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
    const int p = m_CharacterPadding, s = m_CharacterSpacing;
    const Rectf vert(glyph.vert.x - float(p), glyph.vert.y + float(p), glyph.vert.width + float(2 * p), glyph.vert.height - float(2 * p));
    int X = 0, Y = 0;
    if (!PlaceRectangle((flipped ? rows : width) + s + 2 * p, (flipped ? width : rows) + s + 2 * p, X, Y))
        return false;

    // Rows already tightly packed upright go to the texture as rendered; others are turned or
    // repacked into the font's scratch rows, which keep their storage from glyph to glyph.
    const uint8_t* stored = glyph.pixels;
    if (glyph.pixels != nullptr && (flipped || glyph.pitch != width))
    {
        m_GlyphScratch.resize(size_t(width) * size_t(rows));
        uint8_t* out = m_GlyphScratch.data();
        if (flipped)
        {
            // Across the anti-diagonal: stored row r, column c is source row rows-1-c, column width-1-r.
            for (int r = 0; r < width; ++r)
                for (int c = 0; c < rows; ++c)
                    out[size_t(r) * rows + c] = glyph.pixels[ptrdiff_t(rows - 1 - c) * glyph.pitch + (width - 1 - r)];
        }
        else
            for (int r = 0; r < rows; ++r)
                std::memcpy(&out[size_t(r) * width], glyph.pixels + ptrdiff_t(r) * glyph.pitch, size_t(width));
        stored = out;
    }
    if (flipped)
        std::swap(width, rows);
    UploadGlyph(*texture, stored, X + p, Y + p, width, rows);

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
