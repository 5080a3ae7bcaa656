/*
 * Checks how fonts are found by name, how their faces are chosen and how real glyphs are cached
 * and laid out. The fixture gives each test a fresh temporary folder as the OS font folder, and
 * tests fill it with links or empty files before the first lookup. Lookup tests go from a family
 * name and style to a file, then to a face whose own family name tells which file answered. The
 * embedded-data tests bypass the folder: they put file bytes into the font and call
 * LoadFontDataFace before asking for faces or glyphs.
 */
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Fonts/OSFonts.h"
#include "Runtime/Text/FontFaces.h"
#include "Tests/Runtime/Text/TextFixture.h"

// Faces through FreeType over the distribution's DejaVu files, linked into a folder of their own
// under the device's file names. FreeType's bitmaps differ from the device's: the cases look at
// which face answers, at packing and at metrics, never at coverage bytes.
namespace
{
// Names are appended directly, so the trailing slash is required.
const std::string kDejaVu = "/usr/share/fonts/truetype/dejavu/";

class FontFacesTest : public TextFixture
{
protected:
    void SetUp() override
    {
        TextFixture::SetUp();
        // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer
        // to a literal.
        char pattern[] = "/tmp/varav-fonts-XXXXXX";
        ASSERT_NE(nullptr, mkdtemp(pattern));
        m_Folder = pattern;
        SetOSFontFolders({m_Folder});
        ForgetOSFontMap();
    }
    void TearDown() override
    {
        // Removes the links themselves, never the fonts they point at. rmdir succeeds only on an
        // empty folder, so whatever a test creates there must be recorded in m_Made.
        for (const std::string& name : m_Made)
            unlink((m_Folder + "/" + name).c_str());
        rmdir(m_Folder.c_str());
        ForgetOSFontMap();
        TextFixture::TearDown();
    }
    void Link(const std::string& target, const std::string& name)
    {
        // symlink succeeds even when the target does not exist, so an absent DejaVu file shows up
        // later, as a failed lookup or a null face.
        ASSERT_EQ(0, symlink((kDejaVu + target).c_str(), (m_Folder + "/" + name).c_str()));
        m_Made.push_back(name);
    }
    void Empty(const std::string& name)
    {
        // The temporary stream creates a zero-byte file and closes it at the end of the statement.
        std::ofstream((m_Folder + "/" + name).c_str());
        m_Made.push_back(name);
    }
    // A file that cannot be opened gives an empty vector, not an error.
    static std::vector<char> ReadFile(const std::string& path)
    {
        std::ifstream in(path.c_str(), std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    std::string m_Folder;
    std::vector<std::string> m_Made;
};

// A null face gives an empty string, so a missing face fails the comparison instead of crashing
// the test.
std::string Family(FT_Face face)
{
    return face != nullptr && face->family_name != nullptr ? face->family_name : "";
}
} // namespace

// Names and contents disagree on purpose. Arial.ttf holds DejaVu Sans and Georgia.ttf holds
// nothing, yet both are found under their file names, while "DejaVu Sans" is not found at all.
TEST_F(FontFacesTest, KnownFileNamesMapWithoutOpeningAndOthersAreRead)
{
    Link("DejaVuSans.ttf", "Arial.ttf");
    Empty("Georgia.ttf");
    Link("DejaVuSerif-Bold.ttf", "DejaVuSerif-Bold.TTF");
    Empty("Broken.ttf");
    Link("DejaVuSans.ttf", "notes.txt");
    struct Case
    {
        const char* family;
        int style;
        const char* file;
    };
    const std::vector<Case> cases = {
        {"Arial", 0, "Arial.ttf"},
        {"Georgia", 0, "Georgia.ttf"},
        {"DejaVu Serif", kFontStyleBold, "DejaVuSerif-Bold.TTF"},
        {"DejaVu Sans", 0, nullptr},
        {"Broken", 0, nullptr},
    };
    for (const Case& c : cases)
    {
        std::string path;
        // Starts at -1 so that the 0 expected below must have been written by the lookup.
        int index = -1;
        EXPECT_EQ(c.file != nullptr, LookUpOSFont(Font::FaceKey(c.family, c.style), path, index)) << c.family;
        if (c.file != nullptr)
        {
            EXPECT_EQ(m_Folder + "/" + c.file, path);
            EXPECT_EQ(0, index);
        }
    }
    // The two are DejaVuSerif-Bold.TTF and Broken.ttf; opening notes.txt as well would make three.
    EXPECT_EQ(2, GetOSFontMapFaceOpenCount()) << "only the two unknown font files were opened";

    // A known file that does not open is remembered as none.
    Font* font = NewDynamicFont(16);
    EXPECT_EQ(nullptr, font->GetFaceForKey(Font::FaceKey("Georgia", 0)));
    EXPECT_EQ(1u, font->GetFaceTable().count(Font::FaceKey("Georgia", 0)));
    // The key says Arial, but the family name comes from the linked file.
    EXPECT_EQ("DejaVu Sans", Family(font->GetFaceForKey(Font::FaceKey("Arial", 0))));
}

TEST_F(FontFacesTest, NameSearchSplitsBoldAndItalicAndFallsBack)
{
    Link("DejaVuSans-Bold.ttf", "DejaVuSans-Bold.ttf");
    // A serif face under Arial's name tells the fallback apart from a match on the sans file.
    Link("DejaVuSerif.ttf", "Arial.ttf");
    struct Case
    {
        std::vector<std::string> names;
        int style;
        const char* family;
        int faceStyle;
    };
    const std::vector<Case> cases = {
        {{"DejaVu Sans Bold"}, 0, "DejaVu Sans", kFontStyleBold},
        {{"Nothing Here", "DejaVu Sans Bold"}, 0, "DejaVu Sans", kFontStyleBold},
        {{"Nothing Here"}, 0, "DejaVu Serif", 0},
        {{"Nothing Here"}, kFontStyleBold, "DejaVu Serif", 0},
    };
    for (const Case& c : cases)
    {
        // A new font per case keeps faces found for one case from answering the next.
        Font* font = NewDynamicFont(16);
        font->SetFontNames(c.names);
        FT_Face face = font->FindFaceForCharacter(c.style, 'A');
        EXPECT_EQ(c.family, Family(face)) << c.names.back();
        if (face != nullptr)
        {
            EXPECT_EQ(c.faceStyle, GetFontFaceStyle(face));
        }
    }
}

// One bold face fills two entries of the face table, so style 0 and bold both reach it.
TEST_F(FontFacesTest, ABoldOnlyEmbeddedFaceServesPlainRequests)
{
    Font* font = NewDynamicFont(16);
    font->m_FontData = ReadFile(kDejaVu + "DejaVuSans-Bold.ttf");
    ASSERT_FALSE(font->m_FontData.empty());
    font->LoadFontDataFace();
    EXPECT_EQ("DejaVu Sans", font->GetFontNames().front());
    EXPECT_EQ(2u, font->GetFaceTable().size());
    for (int style : {0, int(kFontStyleBold)})
        EXPECT_EQ("DejaVu Sans", Family(font->FindFaceForCharacter(style, 'A'))) << style;

    Font* broken = NewDynamicFont(16);
    broken->m_FontData = {'n', 'o', 't'};
    broken->LoadFontDataFace();
    EXPECT_EQ(1, CountLogged("Failed to load font from memory"));
}

TEST_F(FontFacesTest, RenderedGlyphsFlowAndPack)
{
    Font* font = NewDynamicFont(20, true);
    font->m_FontData = ReadFile(kDejaVu + "DejaVuSans.ttf");
    font->LoadFontDataFace();
    const std::u16string text = U("Hello World");
    ASSERT_TRUE(font->CacheFontForText(reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), 0, 0, {}));
    // "Hello World" has 11 characters, but l occurs three times and o twice, which leaves 8.
    EXPECT_EQ(8u, font->m_CharacterRects.size()) << "each distinct character once, the space included";
    for (const CharacterInfo& info : font->m_CharacterRects)
    {
        EXPECT_GT(info.width, 0.0f) << info.index;
        if (info.index != ' ')
        {
            EXPECT_GT(info.vert.width, 0.0f) << info.index;
            // Glyph rectangles start at the top edge and extend downwards, hence the negative
            // height. The space is skipped because it has a width but no ink.
            EXPECT_LT(info.vert.height, 0.0f) << info.index;
        }
    }
    // Synthesised bold widens the glyph and is stored apart.
    Rectf plainVert, boldVert, uv;
    bool flipped;
    // A length of 1 caches only the bold H; the plain H is already there from the whole text.
    ASSERT_TRUE(font->CacheFontForText(reinterpret_cast<const uint16_t*>(text.data()), 1, 0, kFontStyleBold, {}));
    font->GetCharacterInfoForSize('H', 0, 0, plainVert, uv, flipped);
    font->GetCharacterInfoForSize('H', 0, kFontStyleBold, boldVert, uv, flipped);
    EXPECT_GT(boldVert.width, plainVert.width);

    TextFormatterSettings settings;
    settings.wrapWidth = 70;
    const LaidOutText out = LayOut(*font, text, settings);
    // The space is character 5, so the second line starts at 6, with the W.
    EXPECT_EQ((std::vector<int>{0, 6}), out.lineStarts) << "Hello and World on lines of their own";
    EXPECT_LE(out.extents.width, 70.0f);
}

TEST_F(FontFacesTest, UnknownRenderingModeIsReportedAndRendersUnhinted)
{
    Font* font = NewDynamicFont(16, true);
    font->m_FontData = ReadFile(kDejaVu + "DejaVuSans.ttf");
    font->LoadFontDataFace();
    font->m_FontRenderingMode = 7;
    FontGlyphBitmap glyph;
    EXPECT_TRUE(font->RenderGlyph('A', 16, 0, glyph));
    EXPECT_EQ(1, CountLogged("Unknown font rendering mode."));
    font->m_FontRenderingMode = 2;
    EXPECT_TRUE(font->RenderGlyph('A', 16, 0, glyph));
    ASSERT_NE(nullptr, glyph.pixels);
    for (int r = 0; r < glyph.rows; ++r)
        for (int c = 0; c < glyph.width; ++c)
        {
            // Rows are pitch bytes apart, which may differ from width, so only the first width
            // bytes of each are checked.
            const uint8_t value = glyph.pixels[ptrdiff_t(r) * glyph.pitch + c];
            ASSERT_TRUE(value == 0 || value == 255) << "monochrome becomes 0 and 255";
        }
}
