// The GUI's level bar and label on the build's Scripts.dll: segment layouts, a level that
// repaints only what changed, font sizes that follow the screen, placeholders, masks, anchoring and
// clipping. Materials are made from the built-in shaders' text; the font is a dynamic DejaVu font
// on the real device its glyph texture goes to.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Platform/Fonts/OSFonts.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Mono/Interaction/GuiWorld.h"
#include "Tests/Runtime/Mono/Interaction/InteractionWorld.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"

namespace
{
const char* const kDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

PbufferGfxDevice& GuiRenderersDevice() { return GuiTestDevice(32); }

class GuiRenderers : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GuiRenderersDevice().MakeCurrent());
        SetOSFontFolders({kDejaVuFolder});
        ForgetOSFontMap();
        Font* font = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        font->ResetToDefaults();
        font->m_ConvertCase = Font::kDynamicFont;
        font->m_FontSize = 32;
        font->m_LineSpacing = 40.0f;
        font->m_Ascent = 32.0f;
        font->SetTexture(static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
        font->SetFontNames({"DejaVu Sans"});
        const std::string surface = BuiltinShaderText("Gui3d-Unlit.shader");
        const std::string text = BuiltinShaderText("Gui3d-ClippedText.shader");
        ASSERT_FALSE(surface.empty());
        ASSERT_FALSE(text.empty());
        void* args[] = {NewManagedStringFromStdString(surface), NewManagedStringFromStdString(text),
                        ToMonoObject(GetOrCreateManagedWrapper(font))};
        CallStatic(world.Script("RendererCases"), "UseMaterials", args, 3);
    }
    void TearDown() override
    {
        EXPECT_EQ("", world.Logs());
        ForgetOSFontMap();
    }

    InteractionWorld world;
};

struct Step
{
    const char* step;
    const char* alphas;
};

void RunSteps(InteractionWorld& world, const std::vector<Step>& steps)
{
    for (const Step& s : steps)
        EXPECT_EQ(s.alphas, world.Call("RendererCases", "Step", s.step)) << s.step;
}

TEST_F(GuiRenderers, ALevelRepaintsOnlyTheSegmentsBetweenTheOldAndTheNewLevel)
{
    // Marked segments (5) show what a step repainted: a repainted one loses its mark.
    EXPECT_EQ("....................", world.Call("RendererCases", "Bar", "20"));
    RunSteps(world,
             {
                 {"level 0.5", "LLLLLLLLLL.........."},
                 {"mark 3", "LLL5LLLLLL.........."},
                 {"mark 15", "LLL5LLLLLL.....5...."},
                 {"level 0.52", "LLL5LLLLLL.....5...."}, // 10.4 truncates to 10: nothing to do
                 {"level 0.7", "LLL5LLLLLLLLLL.5...."},
                 {"level 1.5", "LLL5LLLLLLLLLLLLLLLL"},  // clamped to 1
                 {"alphas 0.2 1", "LLL5LLLLLLLLLLLLLLLL"}, // the stored alphas: nothing repainted
                 {"level NaN", "...................."},  // an empty range's 0 / 0 lights nothing
                 {"mark 4", "....5..............."},
                 {"level -3", "....5..............."},
                 {"alphas 0.3 1", "33333333333333333333"},
             });
}

TEST_F(GuiRenderers, AnEmptiedBarKeepsItsLevelAndABarRebuiltShorterStaysInItsSegments)
{
    world.Call("RendererCases", "Bar", "20");
    RunSteps(world,
             {
                 {"level 1", "LLLLLLLLLLLLLLLLLLLL"},
                 {"empty true", ""},
                 {"level 0.25", ""},
                 {"empty false", ""}, // stays empty until the next build
                 {"build 20", "LLLLLLLLLLLLLLLLLLLL"},
                 {"level 0", ".....LLLLLLLLLLLLLLL"}, // the level 5 set while empty
                 {"level 1", "LLLLLLLLLLLLLLLLLLLL"},
                 {"build 4", "LLLL"},
                 {"level 0", "...."}, // the old level of 20 reaches no further than 4
             });
    EXPECT_EQ("16", world.Call("RendererCases", "VertexCount"));
}

// The gradient leaves every segment unlit; the level shown before is lit again by the next
// SetLevel, the same level too, on a bar of the same or of another length.
TEST_F(GuiRenderers, AGradientPaintedAgainIsLitAgainByTheNextLevel)
{
    world.Call("RendererCases", "Bar", "20");
    RunSteps(world,
             {
                 {"level 0.5", "LLLLLLLLLL.........."},
                 {"gradient", "...................."},
                 {"level 0.5", "LLLLLLLLLL.........."},
                 {"build 10", "LLLLLLLLLL"}, // the builder's new segments, opaque white
                 {"gradient", ".........."},
                 {"level 0.5", "LLLLL....."},
                 {"level 0.2", "LL........"},
             });
}

TEST_F(GuiRenderers, RelayoutPlacesEachLayoutsSegments)
{
    // Segment 1 of 4 on a bar 10 x 2: its four vertices, then their uv (x / W, y / H).
    struct Case
    {
        const char* layout;
        const char* segment;
    };
    const Case cases[] = {
        // gap 1.25, step 2.8125, width 1.5625
        {"1 0", "(2.8125,0,0) (4.375,0,0) (2.8125,-2,0) (4.375,-2,0) uv (0.28125,0) (0.4375,0) (0.28125,-1) (0.4375,-1)"},
        {"4 1", "(2.8125,0,0) (4.375,0,0) (2.8125,-2,0) (4.375,-2,0) uv (0.28125,0) (0.4375,0) (0.28125,-1) (0.4375,-1)"},
        // From the bottom: gap 0.25, step 0.5625, height 0.3125.
        {"1 1", "(0,-1.4375,0) (0,-1.125,0) (10,-1.4375,0) (10,-1.125,0) uv (0,-0.71875) (0,-0.5625) (1,-0.71875) (1,-0.5625)"},
        // Rising: gap 0.625, bar 1 is 2 x 7 / 16 high.
        {"2 0",
         "(2.65625,-1.125,0) (4.6875,-1.125,0) (2.65625,-2,0) (4.6875,-2,0) uv (0.265625,-0.5625) (0.46875,-0.5625) (0.265625,-1) "
         "(0.46875,-1)"},
        // Falling: bar 1 is 2 x 3 / 4 high.
        {"3 0", "(2.8125,-0.5,0) (4.375,-0.5,0) (2.8125,-2,0) (4.375,-2,0) uv (0.28125,-0.25) (0.4375,-0.25) (0.28125,-1) (0.4375,-1)"},
        // Laid out at 20 x 4 after the build at 10 x 2: a known layout follows the new size, an
        // unknown layout or direction keeps what the build made.
        {"1 0 20 4", "(5.625,0,0) (8.75,0,0) (5.625,-4,0) (8.75,-4,0) uv (0.28125,0) (0.4375,0) (0.28125,-1) (0.4375,-1)"},
        {"5 0 20 4", "(2.8125,0,0) (4.375,0,0) (2.8125,-2,0) (4.375,-2,0) uv (0.28125,0) (0.4375,0) (0.28125,-1) (0.4375,-1)"},
        {"1 2 20 4", "(2.8125,0,0) (4.375,0,0) (2.8125,-2,0) (4.375,-2,0) uv (0.28125,0) (0.4375,0) (0.28125,-1) (0.4375,-1)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.segment, world.Call("RendererCases", "Segment", c.layout)) << c.layout;
}

TEST_F(GuiRenderers, TheGradientRunsFromGreenToRedAtTheUnlitAlpha)
{
    EXPECT_EQ("(0,1,0,0.2) (1,0,0,0.2)", world.Call("RendererCases", "Gradient", "20"));
    // A single segment takes the first colour rather than the colour at 1 / 0 x 0.
    EXPECT_EQ("(0,1,0,0.2) (0,1,0,0.2)", world.Call("RendererCases", "Gradient", "1"));
}

TEST_F(GuiRenderers, TheDrawnBarShowsItsLitSegmentsOpaqueAndTheOthersFaint)
{
    // Green and red over the black background: alpha 1 where lit, 0.2 (51 of 255) where not.
    world.SetScreenSize(GuiRenderersDevice().Width(), GuiRenderersDevice().Height());
    Texture2D* white = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    white->ResetToDefaults();
    ASSERT_TRUE(white->InitTexture(4, 4, kTexFormatRGBA32, 0));
    std::vector<ColorRGBA32> pixels(16, ColorRGBA32(255, 255, 255, 255));
    white->SetPixels32(0, pixels.data(), 16);
    white->Apply(false, false);
    void* args[] = {ToMonoObject(GetOrCreateManagedWrapper(white))};
    MonoObject* alphas = CallStatic(world.Script("RendererCases"), "FilmedBar", args, 1);
    EXPECT_EQ("..", ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(alphas)));
    struct Case
    {
        const char* level;
        std::array<int, 3> left, gap, right;
    };
    const Case cases[] = {
        {"level 0.5", {0, 255, 0}, {0, 0, 0}, {51, 0, 0}},
        {"level 1", {0, 255, 0}, {0, 0, 0}, {255, 0, 0}},
        {"level 0", {0, 51, 0}, {0, 0, 0}, {51, 0, 0}},
    };
    const auto rgb = [](int x, int y) {
        const std::array<int, 4> p = GuiRenderersDevice().Pixel(x, y);
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    for (const Case& c : cases)
    {
        world.Call("RendererCases", "Step", c.level);
        world.Step();
        world.Call("RendererCases", "Step", "film");
        EXPECT_EQ(c.left, rgb(6, 16)) << c.level;
        EXPECT_EQ(c.gap, rgb(16, 16)) << c.level;
        EXPECT_EQ(c.right, rgb(26, 16)) << c.level;
    }
}

TEST_F(GuiRenderers, TheFontSizeFollowsTheScreenHeightAndTheGlyphsKeepTheirHeight)
{
    struct Case
    {
        int height;
        int fontSize;
        float characterSize;
    };
    const Case cases[] = {
        {768, 19, 0.05f * 10.0f / 19.0f},
        {20000, 300, 0.01f}, // font size 500 capped; its character size 0.001 raised to the floor
        {800, 20, 0.025f},
        // Under 40 pixels the font size is 0; the glyphs are sized as for font size 1, not infinite.
        {39, 0, 0.5f},
        {0, 0, 0.5f},
    };
    world.Call("RendererCases", "Label");
    for (const Case& c : cases)
    {
        world.SetScreenSize(640, c.height);
        const std::string applied = world.Call("RendererCases", "Apply");
        const size_t space = applied.find(' ');
        ASSERT_NE(std::string::npos, space) << applied;
        EXPECT_EQ(c.fontSize, std::stoi(applied.substr(0, space))) << c.height;
        EXPECT_FLOAT_EQ(c.characterSize, std::stof(applied.substr(space + 1))) << c.height;
    }
}

TEST_F(GuiRenderers, SettersOnlyStoreExceptTheAnchor)
{
    EXPECT_EQ("'' (1,1,1,1) Normal at (0,0,0) size 0 anchor MiddleLeft then anchor UpperRight",
              world.Call("RendererCases", "StoredOnly"));
}

TEST_F(GuiRenderers, AnEmptyValueShowsThePlaceholderAndAMaskedValueItsMaskCharacters)
{
    struct Case
    {
        const char* value;
        const char* shown;
    };
    const Case cases[] = {
        {"Alice plain", "'Alice' (0,0,0,1) Normal at (0,0,0)"},
        {"12345 masked", "'\u25CF\u25CF\u25CF\u25CF\u25CF' (0,0,0,1) Normal at (0,0,0)"},
        {" plain", "'Password' (0.588235,0.588235,0.588235,1) Italic at (0,0,0)"},
        {" masked", "'Password' (0.588235,0.588235,0.588235,1) Italic at (0,0,0)"},
    };
    world.SetScreenSize(640, 768);
    for (const Case& c : cases)
        EXPECT_EQ(c.shown, world.Call("RendererCases", "Content", c.value)) << c.value;
}

TEST_F(GuiRenderers, TheTextIsAnchoredInItsBoxAndClippedToIt)
{
    // Box 2 x 0.4, offset (0.1, -0.05, -0.01): the clip values are the box's edges in the text's
    // own space (left, right, top), and a bottom at -0.4 whatever the anchor, so that a text
    // placed below its box still shows.
    struct Case
    {
        const char* anchor;
        const char* placed;
    };
    const Case cases[] = {
        {"0", "(0.1,-0.05,0.3) z -0.01 clip -0.1 1.9 0.05 -0.4"},
        {"1", "(1.1,-0.05,0.3) z -0.01 clip -1.1 0.9 0.05 -0.4"},
        {"2", "(2.1,-0.05,0.3) z -0.01 clip -2.1 -0.1 0.05 -0.4"},
        {"3", "(0.1,-0.25,0.3) z -0.01 clip -0.1 1.9 0.25 -0.4"},
        {"4", "(1.1,-0.25,0.3) z -0.01 clip -1.1 0.9 0.25 -0.4"},
        {"5", "(2.1,-0.25,0.3) z -0.01 clip -2.1 -0.1 0.25 -0.4"},
        {"6", "(0.1,-0.45,0.3) z -0.01 clip -0.1 1.9 0.45 -0.4"},
        {"7", "(1.1,-0.45,0.3) z -0.01 clip -1.1 0.9 0.45 -0.4"},
        {"8", "(2.1,-0.45,0.3) z -0.01 clip -2.1 -0.1 0.45 -0.4"},
        {"3 unclipped", "(0.1,-0.25,0.3) z -0.01 clip min max max min"},
    };
    world.SetScreenSize(640, 768);
    for (const Case& c : cases)
        EXPECT_EQ(c.placed, world.Call("RendererCases", "Anchored", c.anchor)) << c.anchor;
}

TEST_F(GuiRenderers, MeasuringLeavesTheShownTextAsItWas)
{
    world.SetScreenSize(640, 768);
    EXPECT_EQ("hello True longer True separator True text 'Kept' bounds kept True", world.Call("RendererCases", "Measure"));
}
} // namespace
