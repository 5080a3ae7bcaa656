/*
 * Checks the Font class apart from glyph packing: character lookup, advances and line spacing,
 * refused overrides, font names, conversion on load and the stored form. Most tests take a font
 * from the fixture, change its public fields and compare the answers. Where records are replaced
 * by hand, ResetCharacterTable or AwakeAfterLoad runs before any lookup. Storage is tested by
 * writing a font to bytes in memory and reading them into another font that was set up differently
 * beforehand.
 */
#include <vector>

#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/BinaryWriteTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Tests/Runtime/Text/TextFixture.h"

namespace
{
const char* const kOverrideError = "Font size and style overrides are only supported for dynamic fonts.";

// The quad and the uv size are the same for each record, so uvX and the width are what tell a test
// which record answered.
CharacterInfo Record(int index, float width, float uvX, int size = 0, int style = 0)
{
    CharacterInfo info;
    info.index = index;
    info.width = width;
    info.uv = Rectf(uvX, 0.5f, 0.25f, -0.25f);
    info.vert = Rectf(1, -1, 6, -8);
    info.size = size;
    info.style = style;
    return info;
}

// Runs the object's Transfer between InitWrite and EndWrite, and closes the writer before the
// bytes are handed back.
template <class T>
std::vector<uint8_t> Write(T& object)
{
    std::vector<uint8_t> bytes;
    MemoryCacheWriter sink(bytes);
    BinaryWriteTransfer transfer(0);
    transfer.GetCachedWriter().InitWrite(sink);
    object.Transfer(transfer);
    transfer.GetCachedWriter().EndWrite();
    return bytes;
}

// The counterpart of Write: the same Transfer, given the whole byte range from 0 to its size.
// Fields already set on the object show whether reading replaces them.
template <class T>
void Read(T& object, const std::vector<uint8_t>& bytes)
{
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    object.Transfer(transfer);
    transfer.GetCachedReader().EndRead();
}
} // namespace

using FontTest = TextFixture;

TEST_F(FontTest, CharacterLookupsFollowCaseFoldingAndTheTwoTables)
{
    struct Case
    {
        const char* name;
        int convertCase;
        int asciiStart;
        std::vector<CharacterInfo> records;
        int code, size, style;
        bool has;
        float uvX;
        float advance;
    };
    // In the offset case 'A' is 65 and 65 - 32 = 33 is the index looked up. A width of 0 makes the
    // font deny having the character, though its rectangles are still returned.
    const std::vector<Case> cases = {
        {"fold up: 'a' answers with 'A'", 1, 0, {Record('A', 7, 0.5f)}, 'a', 0, 0, true, 0.5f, 7},
        {"fold down: 'A' answers with 'a'", 2, 0, {Record('a', 7, 0.25f)}, 'A', 0, 0, true, 0.25f, 7},
        {"no folding for other values", 0, 0, {Record('A', 7, 0.5f)}, 'a', 0, 0, false, 0, 0},
        {"start offset is subtracted", 0, 32, {Record('A' - 32, 9, 0.75f)}, 'A', 0, 0, true, 0.75f, 9},
        {"width 0 is absent yet keeps its rectangles", 0, 0, {Record('x', 0, 0.125f)}, 'x', 0, 0, false, 0.125f, 0},
        {"above 255 from the sorted list", 0, 0, {Record(0x263A, 11, 0.375f)}, 0x263A, 0, 0, true, 0.375f, 11},
        {"sorted duplicates: the first wins", 0, 0, {Record(300, 4, 0.25f), Record(300, 5, 0.5f)}, 300, 0, 0, true, 0.25f, 4},
        {"missing character", 0, 0, {}, 'q', 0, 0, false, 0, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Font* font = NewStaticFont();
        font->m_CharacterRects = c.records;
        font->m_ConvertCase = c.convertCase;
        font->m_AsciiStartOffset = c.asciiStart;
        // The records were replaced directly, so the lookup tables have to be rebuilt before the
        // questions below.
        font->ResetCharacterTable();
        EXPECT_EQ(c.has, font->HasCharacterForSize(c.code, c.size, c.style));
        Rectf vert, uv;
        // Starts as true so that the check proves the call sets it to false, even for a missing
        // character.
        bool flipped = true;
        font->GetCharacterInfoForSize(c.code, c.size, c.style, vert, uv, flipped);
        EXPECT_FLOAT_EQ(c.uvX, uv.x);
        EXPECT_FALSE(flipped);
        EXPECT_FLOAT_EQ(c.advance, font->GetCharacterAdvance(c.code, 0, 0));
    }
}

TEST_F(FontTest, AdvanceIsScaledByTheKerningMultiplier)
{
    Font* font = NewStaticFont();
    font->m_Kerning = 1.5f;
    // The plain advance of 10 times 1.5.
    EXPECT_FLOAT_EQ(15.0f, font->GetCharacterAdvance('b', 0, 0));
}

TEST_F(FontTest, LineSpacingScalesWithTheRequestedSize)
{
    struct Case
    {
        int fontSize;
        float lineSpacing;
        int size;
        float expected;
    };
    // The spacing is multiplied by size / font size: 14 * 24 / 12 = 28 and 20 * 8 / 16 = 10. If
    // either size is 0 it stays unchanged.
    for (const Case& c : std::vector<Case>{{12, 14, 24, 28}, {0, 14, 24, 14}, {12, 14, 0, 14}, {16, 20, 8, 10}})
    {
        Font* font = NewStaticFont();
        font->m_FontSize = c.fontSize;
        font->m_LineSpacing = c.lineSpacing;
        EXPECT_FLOAT_EQ(c.expected, font->GetLineSpacingForSize(c.size)) << c.fontSize << " " << c.size;
    }
}

TEST_F(FontTest, StaticFontsRefuseSizeAndStyleOverridesAndAnswerPlain)
{
    struct Case
    {
        int size, style, errors;
    };
    // The font's own size 16 and size 0 are both accepted without an error; any other size, or a
    // style other than 0, is an error.
    for (const Case& c : std::vector<Case>{{16, 0, 0}, {0, 0, 0}, {17, 0, 1}, {0, 1, 1}, {16, 2, 1}})
    {
        Font* font = NewStaticFont();
        ClearLog();
        EXPECT_TRUE(font->HasCharacterForSize('m', c.size, c.style));
        EXPECT_FLOAT_EQ(10.0f, font->GetCharacterAdvance('m', c.size, c.style));
        // HasCharacterForSize and GetCharacterAdvance each log the error once, hence twice the
        // count. Both still answer as if no override had been given.
        EXPECT_EQ(2 * c.errors, CountLogged(kOverrideError)) << c.size << " " << c.style;
    }
}

TEST_F(FontTest, ResetCharacterTableGivesUnindexedRecordsTheirPosition)
{
    Font* font = NewStaticFont();
    // An index of -1 marks a record without a code. The third record takes its position, 2, as its
    // index, and a lookup of 2 then gives its advance of 5.
    font->m_CharacterRects = {Record(-1, 3, 0), Record(-1, 4, 0), Record(-1, 5, 0.5f)};
    font->ResetCharacterTable();
    EXPECT_EQ(2, font->m_CharacterRects[2].index);
    EXPECT_FLOAT_EQ(5.0f, font->GetCharacterAdvance(2, 0, 0));
    EXPECT_FLOAT_EQ(3.0f, font->GetCharacterAdvance(0, 0, 0));
}

TEST_F(FontTest, FontNamesCanOnlyBeSetOnDynamicFonts)
{
    Font* font = NewStaticFont();
    font->SetFontNames({"Arial"});
    EXPECT_EQ(1, CountLogged("Font.names can only be set for dynamic fonts."));
    EXPECT_TRUE(font->GetFontNames().empty());

    Font* dynamic = NewDynamicFont(16);
    Glyphs()['a'] = {3, 4, 5};
    const std::u16string a = U("a");
    // Caches one glyph so that a rebuild can be seen: the record stays if nothing happens and
    // disappears if the texture is rebuilt.
    dynamic->CacheFontForText(reinterpret_cast<const uint16_t*>(a.data()), 1, 0, 0, {});
    ASSERT_EQ(1u, dynamic->m_CharacterRects.size());
    dynamic->SetFontNames({"Test Sans"});
    EXPECT_EQ(1u, dynamic->m_CharacterRects.size()) << "the same list changes nothing";
    dynamic->SetFontNames({"Other Sans"});
    EXPECT_TRUE(dynamic->m_CharacterRects.empty()) << "a new list rebuilds the texture";
}

TEST_F(FontTest, AwakeConvertsTheOldLayoutAndNamesDynamicFonts)
{
    Font* font = NewStaticFont();
    Texture2D* texture = NewTexture();
    ASSERT_TRUE(texture->InitTexture(64, 32, kTexFormatAlpha8, 0, 1, 0));
    font->SetTexture(texture);
    // A negative scale marks the old layout. Loading turns -8 into 1 / 8 = 0.125 and multiplies
    // line spacing and advance by 8: 2 becomes 16 and 1 becomes 8.
    font->m_PixelScale = -8;
    font->m_LineSpacing = 2;
    font->m_CharacterRects = {Record('A', 1, 0)};
    font->AwakeAfterLoad(1);
    EXPECT_FLOAT_EQ(0.125f, font->m_PixelScale);
    EXPECT_FLOAT_EQ(16.0f, font->m_LineSpacing);
    EXPECT_FLOAT_EQ(8.0f, font->GetCharacterAdvance('A', 0, 0));
    Rectf vert, uv;
    bool flipped;
    font->GetCharacterInfoForSize('A', 0, 0, vert, uv, flipped);
    // The quad set by Record, (1, -1, 6, -8), is replaced rather than scaled.
    EXPECT_EQ(Rectf(0, 0, 8, -8), vert);

    Font* dynamic = NewDynamicFont(16);
    // With no names left, loading logs an error and falls back to a default name, so the list does
    // not stay empty.
    dynamic->SetFontNames({});
    dynamic->AwakeAfterLoad(1);
    EXPECT_EQ(1, CountLogged("Font does not contain font names!"));
    EXPECT_EQ(std::vector<std::string>{"Arial"}, dynamic->GetFontNames());
}

TEST_F(FontTest, StoredFormKeepsStaticGlyphsAndDropsDynamicOnes)
{
    Font* font = NewStaticFont();
    font->m_KerningValues[{'A', 'V'}] = -2;
    // Differs from the fixture's 16, so a 13 in the copy must come from the stored bytes. The
    // copy's records are cleared below for the same reason.
    font->m_FontSize = 13;
    std::vector<uint8_t> bytes = Write(*font);
    Font* copy = NewStaticFont();
    copy->m_CharacterRects.clear();
    Read(*copy, bytes);
    EXPECT_EQ(font->m_CharacterRects.size(), copy->m_CharacterRects.size());
    EXPECT_EQ(13, copy->m_FontSize);
    float kerning = 0;
    ASSERT_TRUE(copy->GetKerning('A', 'V', kerning));
    EXPECT_FLOAT_EQ(-2.0f, kerning);

    Font* dynamic = NewDynamicFont(16);
    Glyphs()['a'] = {3, 4, 5};
    const std::u16string a = U("a");
    dynamic->CacheFontForText(reinterpret_cast<const uint16_t*>(a.data()), 1, 0, 0, {});
    // Makes sure there was a glyph to leave out; otherwise the empty list at the end would prove
    // nothing.
    ASSERT_FALSE(dynamic->m_CharacterRects.empty());
    bytes = Write(*dynamic);
    Font* loaded = NewDynamicFont(16);
    // A leftover record, to show that reading empties the list and does not merely add nothing to
    // it.
    loaded->m_CharacterRects = {Record('z', 1, 0)};
    Read(*loaded, bytes);
    EXPECT_TRUE(loaded->m_CharacterRects.empty());
    EXPECT_EQ(Font::kDynamicFont, loaded->m_ConvertCase);
}
