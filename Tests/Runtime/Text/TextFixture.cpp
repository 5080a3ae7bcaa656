/*
 * Gives each test a fresh set of engine state and takes it away afterwards. SetUp installs a
 * recording device, default graphics limits, a table-driven glyph renderer and a log collector,
 * and TearDown undoes this in an order that keeps the device alive until the objects are gone. The
 * glyph table and the message list are function-level statics, because the hooks are plain
 * functions that cannot reach the fixture; SetUp empties both. Helpers create tracked fonts and
 * textures and run a single text layout.
 */
#include "Tests/Runtime/Text/TextFixture.h"

#include <algorithm>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/RefCountedNameString.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Textures/Texture.h"
#include "Platform/Fonts/OSFonts.h"

namespace
{
std::vector<std::string>& Messages()
{
    static std::vector<std::string> messages;
    return messages;
}

// A null message is stored as an empty string, since building a std::string from null is
// undefined.
void Collect(const char* message, const char*, LogType)
{
    Messages().push_back(message != nullptr ? message : "");
}

GraphicsCaps gSavedCaps;
}

std::map<int, TestGlyph>& TextFixture_Glyphs();

namespace
{

// Stands in for the font renderer and gives the same bitmap for any size and style. A code outside
// the table returns false. The pixels live in one static buffer that the next call overwrites, so
// the caller must use or copy them before then.
bool TableGlyph(Font& font, int code, int size, int style, FontGlyphBitmap& glyph)
{
    static std::vector<uint8_t> pixels;
    auto found = TextFixture_Glyphs().find(code);
    (void)font;
    (void)size;
    (void)style;
    if (found == TextFixture_Glyphs().end())
        return false;
    const TestGlyph& g = found->second;
    pixels.resize(size_t(g.width) * g.rows);
    for (int r = 0; r < g.rows; ++r)
        for (int c = 0; c < g.width; ++c)
            pixels[size_t(r) * g.width + c] = uint8_t(1 + r * g.width + c);
    // A glyph with a zero side has no pixels and passes null, but still returns true with its
    // advance.
    glyph.pixels = pixels.empty() ? nullptr : pixels.data();
    glyph.width = g.width;
    glyph.rows = g.rows;
    glyph.pitch = g.width;
    glyph.vert = Rectf(0, -1, float(g.width), -float(g.rows));
    glyph.advance = g.advance;
    return true;
}
} // namespace

std::map<int, TestGlyph>& TextFixture_Glyphs()
{
    static std::map<int, TestGlyph> glyphs;
    return glyphs;
}

std::map<int, TestGlyph>& TextFixture::Glyphs()
{
    return TextFixture_Glyphs();
}

// The old limits and device are saved before they are replaced. The classes are registered before
// InitializeClasses, and the log collector comes last, so messages from the start-up itself are
// not counted.
void TextFixture::SetUp()
{
    gSavedCaps = g_GraphicsCaps;
    g_GraphicsCaps = GraphicsCaps();
    g_GraphicsCaps.maxTextureSize = 4096;
    m_PreviousDevice = GetGfxDeviceUnchecked();
    m_Device = new TextRecordingDevice();
    SetGfxDevice(m_Device);
    Object::StaticInitialize();
    Texture2D::RegisterClass();
    Mesh::RegisterClass();
    Font::RegisterClass();
    Object::InitializeClasses();
    CommonNameStrings::StaticInitialize();
    Texture::ResetGlobalState();
    Font::InitializeClass();
    SetGlobalFrameCounterForTests(0);
    Glyphs().clear();
    SetFontGlyphRenderHook(&TableGlyph);
    SetFontSubRectangleUploads(true);
    Messages().clear();
    SetLogMessageCallback(&Collect);
}

void TextFixture::TearDown()
{
    ClearTextLayoutCache();
    SetBuiltinFontForTests(nullptr);
    SetFontGlyphRenderHook(nullptr);
    SetFontTextureRebuildCallback(nullptr);
    SetRegenerateAllTextMeshesHook(nullptr);
    SetRichTextFormatParser(nullptr);
    FollowDeviceForFontSubRectangleUploads();
    SetOSFontFolders({});
    // Deletes in reverse order of creation, so a dynamic font's texture goes before the font.
    // Testing i before the decrement ends the loop at 0 without unsigned wrap-around and skips an
    // empty list.
    for (size_t i = m_Objects.size(); i-- > 0;)
        DeleteObject(m_Objects[i]);
    m_Objects.clear();
    Font::CleanupClass();
    SetLogMessageCallback(nullptr);
    Texture::ResetGlobalState();
    CommonNameStrings::StaticDestroy();
    Object::StaticDestroy();
    // The objects were deleted while the recording device was still installed. The previous device
    // is put back before this one is freed, so the global pointer does not dangle.
    SetGfxDevice(m_PreviousDevice);
    delete m_Device;
    g_GraphicsCaps = gSavedCaps;
    SetGlobalFrameCounterForTests(0);
}

Font* TextFixture::NewStaticFont()
{
    Font* font = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Track(font);
    font->ResetToDefaults();
    font->m_FontSize = 16;
    font->m_LineSpacing = 20;
    font->m_Ascent = 14;
    for (int code = 32; code < 127; ++code)
    {
        CharacterInfo info;
        info.index = code;
        info.vert = Rectf(1, -2, 8, -10);
        // Each character gets its own column of the uv range, such as 65 / 128 for 'A', so a uv
        // identifies its character.
        info.uv = Rectf(float(code) / 128.0f, 0, 1.0f / 128.0f, 1.0f / 128.0f);
        info.width = code == ' ' ? 5.0f : 10.0f;
        font->m_CharacterRects.push_back(info);
    }
    // Makes the records just added visible to lookups by code.
    font->ResetCharacterTable();
    return font;
}

Texture2D* TextFixture::NewTexture()
{
    Texture2D* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Track(texture);
    return texture;
}

Font* TextFixture::NewDynamicFont(int fontSize, bool freeType)
{
    // Removes the hook globally, so it affects every font in the test until the next SetUp
    // installs it again.
    if (freeType)
        SetFontGlyphRenderHook(nullptr);
    Font* font = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    Track(font);
    font->ResetToDefaults();
    // Must come before SetFontNames, which refuses names on a font that is not dynamic.
    font->m_ConvertCase = Font::kDynamicFont;
    font->m_FontSize = fontSize;
    font->m_LineSpacing = float(fontSize) * 1.25f;
    font->m_Ascent = float(fontSize);
    font->SetTexture(NewTexture());
    font->SetFontNames({"Test Sans"});
    return font;
}

// Counts messages equal to the whole text; a message that merely contains it does not count.
int TextFixture::CountLogged(const std::string& text) const
{
    return int(std::count(Messages().begin(), Messages().end(), text));
}

void TextFixture::ClearLog()
{
    Messages().clear();
}

// Replaces whatever font the given settings name. The formatter writes its vertices straight into
// the result, and Begin has to run before Layout. The other results are copied even if the layout
// did not complete, so a caller should check completed.
LaidOutText LayOut(Font& font, const std::u16string& text, const TextFormatterSettings& given)
{
    LaidOutText out;
    TextFormatterSettings settings = given;
    settings.font = &font;
    TextFormatter formatter(reinterpret_cast<const uint16_t*>(text.data()), int(text.size()), settings, out.vertices);
    formatter.Begin();
    out.completed = formatter.Layout();
    for (int m = 0; m < formatter.GetMaterialCount(); ++m)
        out.indices.push_back(formatter.GetIndices(m));
    out.cursors = formatter.GetCursorPositions();
    out.lineStarts = formatter.GetLineStarts();
    out.lineHeights = formatter.GetLineHeights();
    out.extents = formatter.GetExtents();
    return out;
}
