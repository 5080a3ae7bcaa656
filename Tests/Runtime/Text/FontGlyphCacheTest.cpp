#include <string>
#include <utility>
#include <vector>

#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Tests/Runtime/Text/TextFixture.h"

// Glyph bitmaps come from the fixture's table: pixel (r, c) of a w x h glyph holds 1 + r * w + c.
using FontGlyphCacheTest = TextFixture;

namespace
{
const char* const kTooLarge = "Failed to generate dynamic font texture, because all the needed characters do not fit onto a single texture. "
                              "Try using less text or a smaller font size.";

bool Request(Font& font, const std::u16string& text, int size = 0, int style = 0)
{
    return font.CacheFontForText(reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), size, style, {});
}

const CharacterInfo* Find(const Font& font, int code, int size = 0)
{
    for (const CharacterInfo& info : font.m_CharacterRects)
        if (info.index == code && info.size == size)
            return &info;
    return nullptr;
}

int gRebuildCallbacks = 0;
void CountRebuild(Font&)
{
    ++gRebuildCallbacks;
}

Font* gNestedFont = nullptr;
std::u16string gNestedText;
void RequestAgainWhileRegenerating()
{
    if (gNestedFont == nullptr)
        return;
    Font* font = gNestedFont;
    gNestedFont = nullptr;
    Request(*font, gNestedText);
}

// Codes from 'A' on, count of them.
std::u16string Letters(int first, int count)
{
    std::u16string text;
    for (int i = 0; i < count; ++i)
        text.push_back(char16_t(first + i));
    return text;
}
} // namespace

TEST_F(FontGlyphCacheTest, AWideGlyphIsStoredTransposedAndDrawnUpright)
{
    SetFontSubRectangleUploads(false);
    Font* font = NewDynamicFont(16);
    font->m_CharacterSpacing = 0;
    Glyphs()['w'] = {10, 4, 11};
    ASSERT_TRUE(Request(*font, U("w")));
    const CharacterInfo* info = Find(*font, 'w');
    ASSERT_NE(nullptr, info);
    EXPECT_TRUE(info->flipped);
    EXPECT_FLOAT_EQ(4.0f, info->uv.width * 256);
    EXPECT_FLOAT_EQ(-10.0f, info->uv.height * 256);
    EXPECT_EQ(Rectf(0, -1, 10, -4), info->vert) << "the quad keeps the glyph's own shape";

    // Each corner of the laid-out quad samples the texel just inside it; it is the source's corner pixel.
    Texture2D* texture = static_cast<Texture2D*>(font->GetTexture());
    PixelImageRef image;
    ASSERT_TRUE(texture->GetImageView(image, 0, 0));
    const LaidOutText out = LayOut(*font, U("w"));
    const Vector2f centre = (out.vertices[0].uv + out.vertices[2].uv) * 0.5f;
    const uint8_t expected[4] = {1, 10, 40, 31}; // source TL, TR, BR, BL
    for (int k = 0; k < 4; ++k)
    {
        const Vector2f uv = out.vertices[k].uv;
        const int x = int(uv.x * 256) - (uv.x > centre.x ? 1 : 0);
        const int y = int(uv.y * 256) - (uv.y > centre.y ? 1 : 0);
        EXPECT_EQ(expected[k], image.GetRowPtr(y)[x]) << "corner " << k;
    }
}

TEST_F(FontGlyphCacheTest, PaddingAndSpacingWidenTheRectangle)
{
    Font* font = NewDynamicFont(16);
    font->m_CharacterPadding = 2;
    font->m_CharacterSpacing = 1;
    Glyphs()['g'] = {5, 7, 6};
    Glyphs()['h'] = {5, 7, 6};
    m_Device->subUploads.clear();
    ASSERT_TRUE(Request(*font, U("gh")));
    ASSERT_EQ(2u, m_Device->subUploads.size());
    const TextRecordingDevice::SubUpload& g = m_Device->subUploads[0];
    const TextRecordingDevice::SubUpload& h = m_Device->subUploads[1];
    EXPECT_EQ(2, g.x);
    EXPECT_EQ(2, g.y);
    EXPECT_EQ(5, g.width);
    EXPECT_EQ(7, g.height);
    EXPECT_EQ(1, g.data[0]);
    EXPECT_EQ(10 + 2, h.x) << "the second glyph follows a 10 wide rectangle";
    const CharacterInfo* info = Find(*font, 'g');
    ASSERT_NE(nullptr, info);
    EXPECT_FLOAT_EQ(9.0f, info->uv.width * 256);
    EXPECT_FLOAT_EQ(-11.0f, info->uv.height * 256);
    EXPECT_FLOAT_EQ(11.0f / 256, info->uv.y);
    EXPECT_EQ(Rectf(-2, 1, 9, -11), info->vert);
}

TEST_F(FontGlyphCacheTest, RectanglesGoToTheLowestFreeCornerAcrossTheBlock)
{
    // Size 16: a block of 128. Tall 40 x 50 glyphs, the second and fifth across column 64; the sixth
    // would pass the block's bottom at (0, 100) and its right edge at (120, 0).
    Font* font = NewDynamicFont(16);
    font->m_CharacterPadding = 0;
    font->m_CharacterSpacing = 0;
    for (int code = 'a'; code <= 'f'; ++code)
        Glyphs()[code] = {40, 50, 41};
    m_Device->subUploads.clear();
    ASSERT_TRUE(Request(*font, U("abcdef")));
    std::vector<std::pair<int, int>> corners;
    for (const TextRecordingDevice::SubUpload& upload : m_Device->subUploads)
        corners.push_back({upload.x, upload.y});
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {40, 0}, {0, 50}, {80, 0}, {40, 50}, {80, 50}};
    EXPECT_EQ(expected, corners);
}

TEST_F(FontGlyphCacheTest, PlacedGlyphsNeverOverlapWhateverTheirSizes)
{
    Font* font = NewDynamicFont(16);
    font->m_CharacterPadding = 1;
    font->m_CharacterSpacing = 1;
    uint32_t seed = 11;
    for (int code = 'A'; code < 'A' + 60; ++code)
    {
        seed = seed * 1664525u + 1013904223u;
        // From a pixel to past a 64-column word, turned when wide.
        Glyphs()[code] = {1 + int((seed >> 8) % 70), 1 + int((seed >> 16) % 40), 10};
    }
    m_Device->subUploads.clear();
    ASSERT_TRUE(Request(*font, Letters('A', 60)));
    ASSERT_EQ(60u, font->m_CharacterRects.size());
    // Each glyph's rectangle with its padding, in texels of the texture.
    std::vector<Rectf> rects;
    for (const CharacterInfo& info : font->m_CharacterRects)
    {
        const float w = float(font->GetTextureWidth()), h = float(font->GetTextureHeight());
        rects.push_back(Rectf(info.uv.x * w, (info.uv.y + info.uv.height) * h, info.uv.width * w, -info.uv.height * h));
    }
    for (size_t i = 0; i < rects.size(); ++i)
    {
        EXPECT_GE(rects[i].x, 0.0f) << i;
        EXPECT_GE(rects[i].y, 0.0f) << i;
        EXPECT_LE(rects[i].x + rects[i].width, float(font->GetTextureWidth())) << i;
        EXPECT_LE(rects[i].y + rects[i].height, float(font->GetTextureHeight())) << i;
        for (size_t j = 0; j < i; ++j)
        {
            const Rectf& a = rects[i];
            const Rectf& b = rects[j];
            const bool apart = a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
            EXPECT_TRUE(apart) << "glyphs " << j << " and " << i;
        }
    }
}

TEST_F(FontGlyphCacheTest, SizesAreStoredApartAndTheNominalSizeAsZero)
{
    Font* font = NewDynamicFont(12);
    Glyphs()['s'] = {3, 3, 4};
    ASSERT_TRUE(Request(*font, U("s"), 12));
    ASSERT_TRUE(Request(*font, U("s"), 13));
    ASSERT_TRUE(Request(*font, U("s"), 13));
    EXPECT_EQ(2u, font->m_CharacterRects.size());
    EXPECT_NE(nullptr, Find(*font, 's', 0));
    EXPECT_NE(nullptr, Find(*font, 's', 13));
    EXPECT_TRUE(font->HasCharacterForSize('s', 13, 0));
    EXPECT_FALSE(font->HasCharacterForSize('s', 14, 0));
}

TEST_F(FontGlyphCacheTest, AFullTextureRebuildsKeepingThisFrameAndThenGrows)
{
    // Size 16: blocks of 128 texels hold four 60 x 60 glyphs (61 with spacing); 256 x 256 holds 16.
    Font* font = NewDynamicFont(16);
    for (int code = 'A'; code < 'A' + 40; ++code)
        Glyphs()[code] = {60, 60, 61};
    SetFontTextureRebuildCallback(&CountRebuild);
    gRebuildCallbacks = 0;
    ASSERT_TRUE(Request(*font, Letters('A', 10)));
    EXPECT_EQ(0, gRebuildCallbacks);

    SetGlobalFrameCounterForTests(1);
    ASSERT_TRUE(Request(*font, Letters('K', 10)));
    EXPECT_EQ(1, gRebuildCallbacks);
    EXPECT_EQ(256, font->GetTextureWidth());
    EXPECT_EQ(256, font->GetTextureHeight());
    EXPECT_EQ(10u, font->m_CharacterRects.size()) << "only this frame's glyphs are kept";
    EXPECT_EQ(nullptr, Find(*font, 'A'));
    EXPECT_NE(nullptr, Find(*font, 'T'));

    SetGlobalFrameCounterForTests(2);
    ASSERT_TRUE(Request(*font, Letters('A', 20)));
    EXPECT_EQ(2, gRebuildCallbacks);
    EXPECT_EQ(256, font->GetTextureWidth());
    EXPECT_EQ(512, font->GetTextureHeight());
    EXPECT_EQ(20u, font->m_CharacterRects.size());
    Texture2D* texture = static_cast<Texture2D*>(font->GetTexture());
    EXPECT_EQ(512, texture->GetDataHeight());
}

TEST_F(FontGlyphCacheTest, TextureBeyondTheDeviceLimitFailsOncePerRequest)
{
    g_GraphicsCaps.maxTextureSize = 256;
    Font* font = NewDynamicFont(16);
    for (int code = 'A'; code < 'A' + 20; ++code)
        Glyphs()[code] = {60, 60, 61};
    ClearLog();
    EXPECT_FALSE(Request(*font, Letters('A', 20)));
    EXPECT_EQ(1, CountLogged(kTooLarge));
    EXPECT_EQ(256, font->GetTextureHeight());
    EXPECT_FALSE(Request(*font, Letters('A', 20)));
    EXPECT_EQ(2, CountLogged(kTooLarge));
    EXPECT_EQ(256, font->GetTextureHeight()) << "it stops growing";
}

TEST_F(FontGlyphCacheTest, NestedRequestsMakeOneRebuildCallback)
{
    Font* font = NewDynamicFont(16);
    for (int code = 'A'; code < 'A' + 40; ++code)
        Glyphs()[code] = {60, 60, 61};
    SetFontTextureRebuildCallback(&CountRebuild);
    SetRegenerateAllTextMeshesHook(&RequestAgainWhileRegenerating);
    gRebuildCallbacks = 0;
    ASSERT_TRUE(Request(*font, Letters('A', 16)));
    // The outer request overflows; regenerating the text meshes asks for more than fits again.
    SetGlobalFrameCounterForTests(1);
    gNestedFont = font;
    gNestedText = Letters('Q', 20);
    ASSERT_TRUE(Request(*font, Letters('Q', 4)));
    EXPECT_EQ(nullptr, gNestedFont) << "the nested request ran";
    EXPECT_EQ(512, font->GetTextureHeight()) << "the nested request rebuilt the texture too";
    EXPECT_EQ(1, gRebuildCallbacks);
}

TEST_F(FontGlyphCacheTest, MissingGlyphsAreEmptyAndControlCharactersNeedNothing)
{
    Font* font = NewDynamicFont(16);
    Glyphs()['a'] = {3, 4, 5};
    m_Device->subUploads.clear();
    ASSERT_TRUE(Request(*font, U("a\nz")));
    EXPECT_EQ(1u, m_Device->subUploads.size());
    const CharacterInfo* missing = Find(*font, 'z');
    ASSERT_NE(nullptr, missing);
    EXPECT_FLOAT_EQ(0.0f, missing->width);
    EXPECT_EQ(Rectf(), missing->vert);
    EXPECT_EQ(nullptr, Find(*font, '\n'));
    // The layout of a dynamic font draws from the cache.
    const LaidOutText out = LayOut(*font, U("aa"));
    EXPECT_FLOAT_EQ(10.0f, out.cursors[2].x);
    EXPECT_EQ(2u, font->m_CharacterRects.size());
}

TEST_F(FontGlyphCacheTest, StaticFontsNeedNoCaching)
{
    Font* font = NewStaticFont();
    m_Device->ClearCalls();
    EXPECT_TRUE(Request(*font, U("abc"), 40, 1));
    EXPECT_TRUE(font->RebuildDynamicTexture());
    EXPECT_EQ(0, m_Device->CountCalls("UploadTexture2D"));
}
