/*
 * Runs dynamic fonts through glyph caching and checks where each bitmap lands, what is uploaded,
 * and when the texture is rebuilt or grown. A test fills the fixture's glyph table first, then
 * asks the font to cache a text, then reads the character records, the recorded uploads or the
 * texture. Packing is also compared, glyph by glyph, with a slow model of the same placement rule.
 * Rebuild tests step the frame counter by hand, because glyphs asked for in the current frame are
 * the ones a rebuild keeps. Callbacks and hooks are plain functions, so they pass results to the
 * tests through file-level variables.
 */
#include <cstdint>
#include <set>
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

// Size 0 stands for the font's nominal size. The result is the font's own answer, false when the
// glyphs cannot all be fitted into the texture.
bool Request(Font& font, const std::u16string& text, int size = 0, int style = 0)
{
    return font.CacheFontForText(reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), size, style, {});
}

// Scans the records in order and does not look at the style. The pointer aims into
// m_CharacterRects, so a later request that adds records or rebuilds the texture can leave it
// dangling.
const CharacterInfo* Find(const Font& font, int code, int size = 0)
{
    for (const CharacterInfo& info : font.m_CharacterRects)
        if (info.index == code && info.size == size)
            return &info;
    return nullptr;
}

// Keeps its value from one test to the next, so a test that reads it sets it to 0 first.
int gRebuildCallbacks = 0;
void CountRebuild(Font&)
{
    ++gRebuildCallbacks;
}

Font* gNestedFont = nullptr;
std::u16string gNestedText;
// Runs as the regeneration hook, in the middle of an outer request, and issues one more request
// from there.
void RequestAgainWhileRegenerating()
{
    if (gNestedFont == nullptr)
        return;
    Font* font = gNestedFont;
    // Cleared before the request, because that request may regenerate again and come back here;
    // the null check above then ends the recursion. The test also reads the null as proof that the
    // hook ran.
    gNestedFont = nullptr;
    Request(*font, gNestedText);
}

// The placement rule spelled out plainly, to hold the font's packer to: every placed rectangle
// tested for overlap, the free corners in an ordered set, the slides a pixel at a time.
class PlainPacker
{
public:
    PlainPacker(int blockSize, int texWidth, int texHeight) : m_Side(blockSize), m_TexWidth(texWidth), m_TexHeight(texHeight) { Reset(); }

    // Searches the corners from m_Resume on, then once more from the first corner, then in the
    // next fresh block. It returns false when the last block has no room, leaving that block as it
    // is, so a smaller rectangle may still be placed later. A rectangle larger than a block uses
    // up the remaining blocks before it is refused.
    bool Place(int width, int height, int& outX, int& outY)
    {
        for (;;)
        {
            // When the pass already begins at the first corner it covers them all, and a second
            // pass would find nothing new.
            const bool fromStart = m_Resume == m_Corners.begin();
            for (auto corner = m_Resume; corner != m_Corners.end(); ++corner)
            {
                int x = corner->first, y = corner->second;
                if (!Fits(x, y, width, height))
                    continue;
                // Slides left first and then up, and the order affects the final spot. Both slides
                // stop at 1: a rectangle sits in column or row 0 only if its corner was already
                // there.
                while (x - 1 >= 1 && Fits(x - 1, y, width, height))
                    --x;
                while (y - 1 >= 1 && Fits(x, y - 1, width, height))
                    --y;
                m_Placed.push_back({x, y, width, height});
                // erase returns the corner after the used one, and the next search goes on from
                // there. After the first rectangle this is the end of the set, so the second
                // search finds nothing, wraps round and starts at the lowest corner. Inserting
                // into a set leaves the iterator valid.
                m_Resume = m_Corners.erase(corner);
                m_Corners.insert({x + width, y});
                m_Corners.insert({x, y + height});
                // Blocks are numbered row by row. With side 128 and width 256, block 3 starts at x
                // = 384 % 256 = 128 and y = 128 * (384 / 256) = 128.
                outX = (m_Side * m_Block) % m_TexWidth + x;
                outY = m_Side * (m_Side * m_Block / m_TexWidth) + y;
                return true;
            }
            if (!fromStart)
            {
                m_Resume = m_Corners.begin();
                continue;
            }
            // A 256 x 256 texture with blocks of 128 has 2 * 2 = 4 blocks, so block 3 is the last.
            if (m_Block + 1 >= (m_TexWidth / m_Side) * (m_TexHeight / m_Side))
                return false;
            ++m_Block;
            // Dropping the corners means that space left in earlier blocks is not used again.
            Reset();
        }
    }

private:
    struct Rect
    {
        int x, y, width, height;
    };
    // Orders by x + y, with the smaller x first on a tie, so (0, 50) comes before (50, 0). Equal
    // sum and equal x mean the same point, so a corner added twice is kept once.
    struct ByCornerSum
    {
        bool operator()(const std::pair<int, int>& a, const std::pair<int, int>& b) const
        {
            return a.first + a.second != b.first + b.second ? a.first + a.second < b.first + b.second : a.first < b.first;
        }
    };

    bool Fits(int x, int y, int width, int height) const
    {
        if (x < 0 || y < 0 || x + width > m_Side || y + height > m_Side)
            return false;
        // Edges that merely touch do not overlap. A rectangle of zero width still collides when it
        // lies strictly inside another: against columns 10 to 30, column 15 collides and column 10
        // does not.
        for (const Rect& r : m_Placed)
            if (x < r.x + r.width && y < r.y + r.height && r.x < x + width && r.y < y + height)
                return false;
        return true;
    }
    void Reset()
    {
        m_Placed.clear();
        m_Corners = {{0, 0}};
        // Must follow the assignment to m_Corners, which invalidates the old iterator.
        m_Resume = m_Corners.begin();
    }

    int m_Side, m_TexWidth, m_TexHeight, m_Block = 0;
    std::vector<Rect> m_Placed;
    std::set<std::pair<int, int>, ByCornerSum> m_Corners;
    std::set<std::pair<int, int>, ByCornerSum>::iterator m_Resume;
};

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
    // SetUp switched these uploads on. This test reads its pixels from the texture's own image
    // instead of from recorded uploads.
    SetFontSubRectangleUploads(false);
    Font* font = NewDynamicFont(16);
    font->m_CharacterSpacing = 0;
    Glyphs()['w'] = {10, 4, 11};
    ASSERT_TRUE(Request(*font, U("w")));
    const CharacterInfo* info = Find(*font, 'w');
    ASSERT_NE(nullptr, info);
    EXPECT_TRUE(info->flipped);
    EXPECT_FLOAT_EQ(4.0f, info->uv.width * 256);
    // Negative because uv.y is the glyph's bottom row in the texture and the height leads back to
    // its top row.
    EXPECT_FLOAT_EQ(-10.0f, info->uv.height * 256);
    EXPECT_EQ(Rectf(0, -1, 10, -4), info->vert) << "the quad keeps the glyph's own shape";

    // Each corner of the laid-out quad samples the texel just inside it; it is the source's corner pixel.
    Texture2D* texture = static_cast<Texture2D*>(font->GetTexture());
    PixelImageRef image;
    ASSERT_TRUE(texture->GetImageView(image, 0, 0));
    const LaidOutText out = LayOut(*font, U("w"));
    const Vector2f centre = (out.vertices[0].uv + out.vertices[2].uv) * 0.5f;
    // From 1 + r * 10 + c: the top right is 1 + 9 = 10, the bottom right 1 + 30 + 9 = 40, the
    // bottom left 1 + 30 = 31.
    const uint8_t expected[4] = {1, 10, 40, 31}; // source TL, TR, BR, BL
    for (int k = 0; k < 4; ++k)
    {
        const Vector2f uv = out.vertices[k].uv;
        // A right or bottom corner lies on the edge just past the last texel, so it steps back by
        // one. A quad over columns 0 to 4 samples columns 0 and 3.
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
    // Drops anything recorded so far, so that entries 0 and 1 are the two glyphs.
    m_Device->subUploads.clear();
    ASSERT_TRUE(Request(*font, U("gh")));
    ASSERT_EQ(2u, m_Device->subUploads.size());
    const TextRecordingDevice::SubUpload& g = m_Device->subUploads[0];
    const TextRecordingDevice::SubUpload& h = m_Device->subUploads[1];
    // The upload holds the bare 5 x 7 bitmap, moved in by the padding of 2. The rectangle reserved
    // for it is 5 + 2 * 2 + 1 = 10 wide and 7 + 4 + 1 = 12 high.
    EXPECT_EQ(2, g.x);
    EXPECT_EQ(2, g.y);
    EXPECT_EQ(5, g.width);
    EXPECT_EQ(7, g.height);
    EXPECT_EQ(1, g.data[0]);
    EXPECT_EQ(10 + 2, h.x) << "the second glyph follows a 10 wide rectangle";
    const CharacterInfo* info = Find(*font, 'g');
    ASSERT_NE(nullptr, info);
    // The sampled area includes the padding but not the spacing: 5 + 4 = 9 wide and 7 + 4 = 11
    // high.
    EXPECT_FLOAT_EQ(9.0f, info->uv.width * 256);
    EXPECT_FLOAT_EQ(-11.0f, info->uv.height * 256);
    EXPECT_FLOAT_EQ(11.0f / 256, info->uv.y);
    // The table's quad (0, -1, 5, -7) grown by 2 on each side, so the padding is drawn without
    // shifting the glyph.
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
    // After the fifth glyph the free corners in order are (0, 100), (120, 0), (80, 50) and (40,
    // 100). The first two are refused by the block's edges, so the sixth glyph takes (80, 50).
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
        // Unsigned arithmetic wraps, so the fixed seed gives the same sizes on every run. The
        // sizes are taken from the higher bits, since the lowest bits of such a generator repeat
        // quickly.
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
        // Turns the negative uv height into a positive one: a bottom at 11 with height -11 becomes
        // y = 0, height 11. The texture's size is read after the request, which may have grown it.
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

// Feeds the same random sizes to the font and to PlainPacker and demands the same answer and the
// same position for each glyph.
TEST_F(FontGlyphCacheTest, GlyphsLandWhereThePlainRuleSendsThem)
{
    // Each case fills its texture past full. Font size 24 packs one 256 block, 16 four blocks of
    // 128 and 8 sixteen of 64, so rectangles meet the block's right and top edges and the words of
    // the covered-pixel rows; zero-sized sides (spacing and padding 0) take the path without pixels.
    struct Case
    {
        int fontSize, padding, spacing, glyphs, minSide, maxWidth, maxRows;
        uint32_t seed;
    };
    const Case cases[] = {
        {24, 0, 1, 420, 3, 18, 24, 2024},
        {24, 1, 1, 300, 1, 70, 40, 7},
        {24, 0, 0, 900, 0, 20, 20, 5},
        {16, 1, 1, 300, 1, 66, 50, 11},
        {16, 0, 0, 300, 0, 64, 64, 13},
        {8, 0, 1, 400, 1, 31, 20, 17},
        {8, 2, 0, 200, 1, 60, 12, 19},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "font size " << c.fontSize << ", seed " << c.seed);
        Font* font = NewDynamicFont(c.fontSize);
        font->m_CharacterPadding = c.padding;
        font->m_CharacterSpacing = c.spacing;
        // AddCharacterToTexture is called directly below, so the texture is set up here first. The
        // model then takes its block and texture size from the result.
        ASSERT_TRUE(font->RebuildDynamicTexture());
        PlainPacker plain(font->GetBlockSize(), font->GetTextureWidth(), font->GetTextureHeight());
        uint32_t seed = c.seed;
        int placed = 0;
        for (int i = 0; i < c.glyphs; ++i)
        {
            seed = seed * 1664525u + 1013904223u;
            // The + 1 makes the upper bound inclusive: from 0 to 20 there are 21 widths.
            const int width = c.minSide + int((seed >> 8) % uint32_t(c.maxWidth - c.minSide + 1));
            const int rows = c.minSide + int((seed >> 16) % uint32_t(c.maxRows - c.minSide + 1));
            const int code = 0x100 + i;
            Glyphs()[code] = {width, rows, float(width)};
            // Only glyphs wider than they are high are turned; a square one stays upright. With
            // spacing 1 and padding 1, a 10 x 4 glyph needs 4 + 3 = 7 by 10 + 3 = 13.
            const bool turned = rows < width;
            const int extra = c.spacing + 2 * c.padding;
            int x = 0, y = 0;
            const bool expected = plain.Place((turned ? rows : width) + extra, (turned ? width : rows) + extra, x, y);
            // Refusals must agree too. An assertion is used because after one difference the two
            // packers hold different corners, and later comparisons would mean nothing.
            ASSERT_EQ(expected, font->AddCharacterToTexture(code, 0, 0)) << "glyph " << i << ", " << width << " x " << rows;
            // The loop carries on after a refusal, since a smaller glyph may still find room in
            // the last block.
            if (!expected)
                continue;
            ++placed;
            const CharacterInfo& info = font->m_CharacterRects.back();
            const float w = float(font->GetTextureWidth()), h = float(font->GetTextureHeight());
            EXPECT_EQ(x, int(info.uv.x * w)) << "glyph " << i;
            EXPECT_EQ(y, int((info.uv.y + info.uv.height) * h)) << "glyph " << i;
        }
        // At least one glyph must have been refused, or the case would not have reached a full
        // texture.
        EXPECT_LT(placed, c.glyphs) << "the texture filled up";
    }
}

// Size 12 is this font's own size and is stored as 0, while 13 is stored as 13. The repeated
// request for 13 finds its record, so two records remain.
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

    // Without this step the first ten glyphs would still belong to the current frame and would
    // have to be kept.
    SetGlobalFrameCounterForTests(1);
    // Ten cached glyphs and ten new ones pass the 16 that fit. The rebuild drops the first ten,
    // and the rest fit without growing.
    ASSERT_TRUE(Request(*font, Letters('K', 10)));
    EXPECT_EQ(1, gRebuildCallbacks);
    EXPECT_EQ(256, font->GetTextureWidth());
    EXPECT_EQ(256, font->GetTextureHeight());
    EXPECT_EQ(10u, font->m_CharacterRects.size()) << "only this frame's glyphs are kept";
    EXPECT_EQ(nullptr, Find(*font, 'A'));
    EXPECT_NE(nullptr, Find(*font, 'T'));

    SetGlobalFrameCounterForTests(2);
    // All 20 belong to this frame, so dropping old glyphs is not enough and the height doubles. It
    // is still a single callback.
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
    // The 20 glyphs below need more than the 16 places of a 256 x 256 texture, and this limit
    // forbids growing. TearDown puts the real limits back.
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
    // Armed only after the texture has been filled, so that the hook acts during the next request
    // and not before.
    gNestedFont = font;
    gNestedText = Letters('Q', 20);
    // These four glyphs alone would fit into 256 x 256. A height of 512 therefore shows that the
    // nested request for 20 grew the texture.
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
    // 'z' is not in the table, so the render hook refuses it. The request still succeeds and
    // stores an empty record, while the newline gets none.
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
    // Still the records of 'a' and 'z': the layout found 'a' in the cache and added nothing.
    EXPECT_EQ(2u, font->m_CharacterRects.size());
}

TEST_F(FontGlyphCacheTest, StaticFontsNeedNoCaching)
{
    Font* font = NewStaticFont();
    m_Device->ClearCalls();
    // The size and style differ from the font's own, yet the request succeeds without a texture
    // upload.
    EXPECT_TRUE(Request(*font, U("abc"), 40, 1));
    EXPECT_TRUE(font->RebuildDynamicTexture());
    EXPECT_EQ(0, m_Device->CountCalls("UploadTexture2D"));
}
