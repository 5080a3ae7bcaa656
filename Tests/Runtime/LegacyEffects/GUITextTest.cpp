// GUI texts on the recording device: the screen rect of each mode, what draws nothing, and the
// built-in font that stands in for a missing font or material.
#include <gtest/gtest.h>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/LegacyEffects/GUIText.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutCache.h"
#include "Tests/Runtime/LegacyEffects/LegacyEffectsTestScope.h"

namespace
{
// Every printable character advances 10 units; lines are 20 apart.
Font* NewBlockFont()
{
    Font* font = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    font->ResetToDefaults();
    font->m_FontSize = 16;
    font->m_LineSpacing = 20;
    font->m_Ascent = 14;
    for (int code = 32; code < 127; ++code)
    {
        // The rect gives the glyph's shape, 10 wide and hanging 20 down from its top, and the
        // width is the advance. Ten characters therefore measure 100 x 20.
        CharacterInfo info;
        info.index = code;
        info.vert = Rectf(0, 0, 10, -20);
        info.uv = Rectf(0, 0, 1, 1);
        info.width = 10.0f;
        font->m_CharacterRects.push_back(info);
    }
    // Rebuilds the lookup from the rects added above, so it has to come after the loop.
    font->ResetCharacterTable();
    return font;
}

Varav::Material* NewMaterial()
{
    Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    // An empty pass is enough, since the recording device only counts the draws.
    shader->SetText("Shader \"t\" { SubShader { Pass { } } }");
    return Varav::Material::CreateWithShader(shader, 0);
}

class GUITextTest : public testing::Test
{
protected:
    GUITextTest() : m_Scope(kScopeShaders | kScopeMeshes)
    {
        GetCameraListManager()->SetWindowRect(Rectf(0, 0, 640, 480));
        m_Font = NewBlockFont();
        m_Material = NewMaterial();
    }
    // The cache is global and outlives the fixture. Clearing it here, before m_Scope goes, keeps
    // layouts made with this test's font out of the next test.
    ~GUITextTest() override { ClearTextLayoutCache(); }

    GUIText& MakeText(const std::string& text, const Vector3f& position, bool withFont = true)
    {
        GUIText& element = MakeComponentObject<GUIText>("label", position);
        element.SetText(text);
        // Without a font the material stays unset too, which is how the tests reach the built-in
        // font.
        if (withFont)
        {
            element.SetFont(m_Font);
            element.SetMaterial(m_Material);
        }
        return element;
    }

    LegacyEffectsTestScope m_Scope;
    Font* m_Font;
    Varav::Material* m_Material;
};

// The anchor names the part of the block that sits at the position, here the pixel (320, 240) of
// the 640 x 480 window. Lower right starts 100 to the left at x = 220, upper left hangs 20 down to
// y = 220, and middle centre goes back by half of each, to (270, 230). The rect passed in has no
// effect.
TEST_F(GUITextTest, TheScreenRectPlacesTheBlockByItsAnchor)
{
    // Ten characters: a block of 100 x 20.
    const std::string text = "0123456789";
    struct Case
    {
        int anchor;
        Rectf expected;
    } cases[] = {
        {8, Rectf(220, 240, 100, 20)}, // lower right
        {0, Rectf(320, 220, 100, 20)}, // upper left
        {4, Rectf(270, 230, 100, 20)}, // middle center
    };
    for (const Case& c : cases)
    {
        GUIText& label = MakeText(text, Vector3f(0.5f, 0.5f, 0));
        label.SetAnchor(c.anchor);
        EXPECT_EQ(c.expected, label.GetScreenRect(Rectf(0, 0, 1, 1))) << c.anchor;
        // The alignment moves the drawn text only.
        label.SetAlignment(1);
        EXPECT_EQ(c.expected, label.GetScreenRect(Rectf(0, 0, 1, 1))) << c.anchor;
    }
}

TEST_F(GUITextTest, APixelOffsetMovesThePixelCorrectRect)
{
    GUIText& label = MakeText("0123456789", Vector3f(0.5f, 0.5f, 0));
    // The upper left corner moves to (330.4, 234.4) and the block's lower edge to 214.4. The
    // result lies on whole pixels, at 330 and 214.
    label.SetPixelOffset(Vector2f(10.4f, -5.6f));
    EXPECT_EQ(Rectf(330, 214, 100, 20), label.GetScreenRect(Rectf()));
}

TEST_F(GUITextTest, TheViewportModeScalesWithTheFontPixelScaleAndTheTransform)
{
    // Turns the 0.1 into 0.005 of the viewport per glyph unit, so 100 x 20 units become 320 x 48
    // pixels. The upper left corner is at (160, 360), which puts the lower edge at 312.
    m_Font->m_PixelScale = 0.1f;
    GUIText& label = MakeText("0123456789", Vector3f(0.25f, 0.75f, 0));
    label.SetPixelCorrect(false);
    const Rectf r = label.GetScreenRect(Rectf());
    // 0.005 of the viewport per glyph unit.
    EXPECT_FLOAT_EQ(0.25f * 640, r.x);
    EXPECT_FLOAT_EQ(100 * 0.005f * 640, r.width);
    EXPECT_FLOAT_EQ(20 * 0.005f * 480, r.height);
    EXPECT_FLOAT_EQ(0.75f * 480 - r.height, r.y);
}

TEST_F(GUITextTest, TextWithoutAGraphicCharacterDrawsNothingButKeepsItsRect)
{
    // Blanks, control characters and characters outside the font's range of 32 to 126. None has
    // anything to draw, yet each text still takes up height.
    for (const char* text : {"   ", "\t\n", "\xC3\xA9\xC3\xA9"})
    {
        GUIText& label = MakeText(text, Vector3f(0.5f, 0.5f, 0));
        const int before = m_Scope.Device().dynamicVBO.drawCount;
        label.RenderGUIElement(Rectf(0, 0, 640, 480));
        EXPECT_EQ(before, m_Scope.Device().dynamicVBO.drawCount) << text;
        EXPECT_GT(label.GetScreenRect(Rectf()).height, 0.0f) << text;
    }
    GUIText& drawn = MakeText("a", Vector3f(0.5f, 0.5f, 0));
    drawn.RenderGUIElement(Rectf(0, 0, 640, 480));
    // The count covers the whole test, so 1 also confirms that the three texts before drew
    // nothing.
    EXPECT_EQ(1, m_Scope.Device().dynamicVBO.drawCount);
    EXPECT_EQ(Rectf(0, 0, 0, 0), MakeText("", Vector3f(0.5f, 0.5f, 0)).GetScreenRect(Rectf()));
}

TEST_F(GUITextTest, WithoutFontOrMaterialTheBuiltInFontAndItsMaterialServe)
{
    m_Font->SetMaterial(m_Material);
    SetBuiltinFontForTests(m_Font);
    GUIText& label = MakeText("a", Vector3f(0.5f, 0.5f, 0), false);
    EXPECT_EQ(m_Material, label.GetMaterial());
    EXPECT_EQ(m_Font, label.GetFont());
    // The built-in font is global. It is taken back here so that no later test meets a font from
    // this scope.
    SetBuiltinFontForTests(nullptr);
}

TEST_F(GUITextTest, AMissingBuiltInFontIsReportedOnceAndLeavesNothingToDraw)
{
    SetBuiltinFontForTests(nullptr);
    GUIText& label = MakeText("a", Vector3f(0.5f, 0.5f, 0), false);
    // The material, the rect and the draw all go without a font in turn. The message may still
    // appear only once, which the count at the end checks.
    EXPECT_EQ(nullptr, label.GetMaterial());
    EXPECT_EQ(Rectf(0, 0, 0, 0), label.GetScreenRect(Rectf()));
    label.RenderGUIElement(Rectf(0, 0, 640, 480));
    EXPECT_EQ(0, m_Scope.Device().dynamicVBO.drawCount);
    int reports = 0;
    for (const std::string& line : ScopeLog())
        reports += line == "Couldn't load default font!";
    EXPECT_EQ(1, reports);
}

TEST_F(GUITextTest, ABuiltInFontWithoutMaterialIsReported)
{
    // This font has not been given a material of its own, since the fixture keeps m_Material
    // apart. The font is found but the material is not, which has its own message.
    SetBuiltinFontForTests(m_Font);
    GUIText& label = MakeText("a", Vector3f(0.5f, 0.5f, 0), false);
    EXPECT_EQ(nullptr, label.GetMaterial());
    EXPECT_TRUE(ScopeLogged("Couldn't load default font material!"));
    SetBuiltinFontForTests(nullptr);
}
} // namespace
