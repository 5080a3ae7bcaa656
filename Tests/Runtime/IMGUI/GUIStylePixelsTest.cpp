// A style's drawing on the real OpenGL ES device, read back as pixels: the nine-slice background
// with textures whose regions each have a colour of their own.
#include "Runtime/IMGUI/GUIStyle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/IMGUI/GUIContent.h"
#include "Runtime/IMGUI/GUIResources.h"
#include "Runtime/IMGUI/GUIState.h"
#include "Runtime/IMGUI/GUIWindows.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/RefCountedNameString.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextLayoutCache.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Cubemap.h"
#include "Runtime/Textures/Texture2D.h"
#include "Runtime/Textures/Texture3D.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"
#include "Tests/Runtime/IMGUI/WindowScriptStandIn.h"
#include "Tools/PlayerDataFolder/BuiltinShaders.h"

namespace
{
struct Pixel
{
    uint8_t r, g, b;
    // Only colour is compared: At drops the fourth byte of each captured pixel, so a wrong alpha
    // in the frame goes unseen here.
    bool operator==(const Pixel& o) const { return r == o.r && g == o.g && b == o.b; }
};
// The channels are cast to int because a uint8_t streams as a character; a failed comparison then
// prints "255,0,0" instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Pixel& p) { return out << int(p.r) << "," << int(p.g) << "," << int(p.b); }

const ColorRGBA32 kRed(255, 0, 0, 255), kBlue(0, 0, 255, 255), kGreen(0, 255, 0, 255), kBlack(0, 0, 0, 255);

// SetUp builds the object system, the two GUI shaders, a screen of the device's size and a new GUI
// state on top of the base fixture's device, and leaves a Repaint event current over a black
// frame. A test then draws, calls Capture to copy the frame into m_Pixels, and asks At for single
// pixels. Derived fixtures extend SetUp and must call this one first, because fonts and textures
// are objects that need the classes registered here.
class GUIStylePixels : public GLES2DeviceFixture
{
protected:
    void SetUp() override
    {
        GLES2DeviceFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so it has to be asked for
        // here; otherwise the code below would go on without a working device.
        if (HasFatalFailure())
            return;
        // Order matters from here on: the object system starts before any class is registered, and
        // InitializeClasses runs only after all the registrations, so that it covers every class
        // in the list.
        Object::StaticInitialize();
        RegisterShaderClasses();
        Texture2D::RegisterClass();
        Cubemap::RegisterClass();
        Texture3D::RegisterClass();
        Mesh::RegisterClass();
        Font::RegisterClass();
        Object::InitializeClasses();
        CommonNameStrings::StaticInitialize();
        InitializeManagerClassIDs();
        Texture::ResetGlobalState();
        CreatePathNamePersistentManager();
        GetBuiltinResourceTable().Initialize();
        Object::CallClassPostInitCallbacks();
        Font::InitializeClass();
        ForgetGUIResources();
        // The shaders can be provided only now: ProvideShader looks each name up in the builtin
        // resource table and creates an object of the Shader class, so both must be initialized.
        ProvideShader("Internal-GUITextureClip.shader");
        ProvideShader("Internal-GUITextureClipText.shader");

        // Remembers whether the screen manager was made here, so that TearDown removes only its
        // own and leaves one that already existed in place with its old size.
        m_OwnScreen = GetScreenManagerPtr() == nullptr;
        if (m_OwnScreen)
            SetScreenManager(new ScreenManager());
        m_SavedWidth = GetScreenManager().GetWidth();
        m_SavedHeight = GetScreenManager().GetHeight();
        GetScreenManager().SetSize(float(m_Width), float(m_Height));

        // Any state left over from earlier is dropped first, so flags such as enabled and
        // hoverAllowed start from their defaults in each test.
        DestroyIMGUIState();
        CreateIMGUIState();
        m_Event.type = InputEvent::kRepaint;
        GUIState& s = GetIMGUIState();
        // The state is given the address of m_Event, not a value. A test can therefore switch the
        // pass by writing m_Event.type, as the window test does.
        s.SetCurrentEvent(&m_Event);
        GUIClip::BeginFrameFromEvent(s.clipState, m_Event);
        // The clip covers the whole device with no scrolling or offset, so GUI coordinates equal
        // the pixel coordinates that At takes. TearDown pops it.
        GUIClip::Push(s.clipState, m_Event, Rectf(0, 0, float(m_Width), float(m_Height)), Vector2f(), Vector2f(), false);

        GfxRasterState raster;
        // With culling off a quad is drawn whichever way its corners wind.
        raster.cullMode = kCullOff;
        m_Device->ApplyRasterState(m_Device->MakeRasterState(raster));
        // Black stands for "nothing drawn here" in the checks, which is why the test colours each
        // have at least one bright channel.
        const float black[4] = {0, 0, 0, 1};
        m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
    }
    void TearDown() override
    {
        // Without a device SetUp has returned before creating the GUI state, so there is nothing
        // here to take down; the base TearDown still runs.
        if (m_Device != nullptr)
        {
            GUIState& s = GetIMGUIState();
            // Undoes the Push of SetUp. It has to come before the balance check, and both before
            // the state that holds clipState is destroyed.
            GUIClip::Pop(s.clipState, m_Event);
            GUIClip::EndFrameAndCheckBalance(s.clipState, m_Event);
            DestroyIMGUIState();
            ClearTextLayoutCache();
            GUIStyle::SetDefaultFont(nullptr);
            if (GetScreenManagerPtr())
            {
                GetScreenManager().SetSize(float(m_SavedWidth), float(m_SavedHeight));
                if (m_OwnScreen)
                    SetScreenManager(nullptr);
            }
            ForgetGUIResources();
            ForgetBuiltinTextures();
            // Objects are deleted while their classes are still registered: materials in a pass of
            // their own, then everything else, including the textures and fonts a test made and
            // never freed. Only then do the class cleanup, the resource table, the persistent
            // manager and the object system itself go.
            DeleteAllObjectsByInstanceID(Varav::Material::kClassID);
            DeleteAllObjectsByInstanceID();
            Object::CallClassCleanupCallbacks();
            GetBuiltinResourceTable().Cleanup();
            DestroyPersistentManager();
            Font::CleanupClass();
            Texture::ResetGlobalState();
            CommonNameStrings::StaticDestroy();
            Object::StaticDestroy();
        }
        GLES2DeviceFixture::TearDown();
    }

    void ProvideShader(const char* name)
    {
        // ASSERT_NE needs a void function and leaves only this one, so a missing entry marks the
        // test as failed and SetUp sees no return value.
        const BuiltinResourceTable::Entry* entry = GetBuiltinResourceTable().FindEntry(Shader::kClassID, name);
        ASSERT_NE(nullptr, entry) << name;
        // The shader is created under the instance ID the table lists for that name, so whoever
        // resolves the builtin ID finds this object, compiled from the source text in the shader
        // folder.
        Shader* shader =
            static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, entry->instanceID, kMemShader, kCreateObjectDefault));
        std::ifstream in(std::string(kBuiltinShaderFolder) + "/" + name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        shader->SetText(text.str());
    }

    // A point-filtered texture whose texel (x, y from the top) has the colour of paint(x, y).
    template <class Paint>
    int32_t MakeTexture(int width, int height, Paint paint)
    {
        Texture2D* texture =
            static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        texture->InitTexture(width, height, kTexFormatRGBA32, 0);
        // paint counts y from the top while the array begins with the bottom row, hence the flip
        // below: in a texture 24 high, y = 0 lands in row 23 and y = 23 in row 0.
        std::vector<ColorRGBA32> texels(size_t(width) * size_t(height));
        // Rows go bottom first.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                texels[size_t(height - 1 - y) * size_t(width) + size_t(x)] = paint(x, y);
        texture->SetPixels32(0, texels.data(), int(texels.size()));
        // Point filtering keeps the border between two regions sharp. Blending would mix
        // neighbouring colours there and the exact comparisons would fail.
        texture->SetFilterMode(0);
        texture->SetWrapMode(1);
        texture->UpdateImageData();
        // Styles refer to a background by instance ID, so that is what callers get. The texture
        // itself stays alive until TearDown deletes all objects.
        return texture->GetInstanceID();
    }

    // Advance 10 (space 5), lines 20 apart, made the default font of every style.
    Font* UseStaticFont()
    {
        Font* font = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        font->ResetToDefaults();
        font->m_FontSize = 16;
        font->m_LineSpacing = 20;
        font->m_Ascent = 14;
        // Covers printable ASCII, 32 to 126; other characters, the line feed among them, have no
        // glyph in this font.
        for (int code = 32; code < 127; ++code)
        {
            CharacterInfo info;
            info.index = code;
            // The quad begins 1 to the right of the pen and is 8 wide, so in an advance of 10 a
            // gap of one pixel is left on either side. The negative height makes it run from -2 to
            // -12.
            info.vert = Rectf(1, -2, 8, -10);
            // With an empty uv rect all four corners sample the same point, so a glyph comes out
            // as a flat rectangle and not as a letter shape.
            info.uv = Rectf(0, 0, 0, 0);
            info.width = code == ' ' ? 5.0f : 10.0f;
            font->m_CharacterRects.push_back(info);
        }
        font->ResetCharacterTable();
        GUIStyle::SetDefaultFont(font);
        return font;
    }
    // One colour throughout means that stretching cannot change it, so a style using this needs no
    // border.
    int32_t Solid(ColorRGBA32 colour)
    {
        return MakeTexture(4, 4, [colour](int, int) { return colour; });
    }

    // Each call overwrites the last frame, so At answers for the most recent capture. A failed
    // capture ends this function but not the calling test.
    void Capture()
    {
        m_Pixels.resize(size_t(m_Width) * size_t(m_Height) * 4);
        ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, m_Width, m_Height, m_Pixels.data()));
    }
    // x, y from the top left.
    Pixel At(int x, int y) const
    {
        // The capture stores its bottom row first, so y = 0 reads row m_Height - 1. Nothing checks
        // the index: Capture must have run, and x and y must lie within the device's size.
        const uint8_t* p = &m_Pixels[(size_t(m_Height - 1 - y) * size_t(m_Width) + size_t(x)) * 4];
        return Pixel{p[0], p[1], p[2]};
    }

    // The GUI state points at this member from SetUp until TearDown destroys the state.
    InputEvent m_Event;
    bool m_OwnScreen = false;
    int m_SavedWidth = 0, m_SavedHeight = 0;
    std::vector<uint8_t> m_Pixels;
};

TEST_F(GUIStylePixels, ANineSliceBackgroundKeepsItsCornersUnscaled)
{
    // The rect below ends at x 210 and y 110, and the checks read the first pixels beyond it, so a
    // smaller device could not show them.
    ASSERT_GE(m_Width, 220);
    ASSERT_GE(m_Height, 120);
    // 24 x 24: 8-pixel red corners, blue edges, a green centre.
    const int32_t background = MakeTexture(24, 24, [](int x, int y) {
        // Texel (3, 3) is on an edge in both directions and is red, (12, 3) in one only and is
        // blue, (12, 12) in neither and is green.
        const bool edgeX = x < 8 || x >= 16, edgeY = y < 8 || y >= 16;
        return edgeX && edgeY ? kRed : edgeX || edgeY ? kBlue : kGreen;
    });
    GUIStyle style;
    style.m_States[kGUIStyleNormal].m_Background = background;
    // The border equals the 8-texel regions of the texture, so each of the nine slices holds
    // exactly one colour.
    style.m_Border = {8, 8, 8, 8};
    style.Draw(Rectf(10, 10, 200, 100), GUIContent(), false, false, false, false);
    Capture();

    const Pixel red{255, 0, 0}, blue{0, 0, 255}, green{0, 255, 0}, black{0, 0, 0};
    for (int corner = 0; corner < 4; ++corner)
    {
        // The rect spans 10 to 210 across and 10 to 110 down, so the right corners start at 210 -
        // 8 = 202 and the lower ones at 110 - 8 = 102.
        const int x0 = corner % 2 == 0 ? 10 : 202, y0 = corner < 2 ? 10 : 102;
        for (int d = 0; d < 8; ++d)
        {
            // Both diagonals of each 8 x 8 corner are read, which reaches all four of its extreme
            // pixels without visiting all 64.
            EXPECT_EQ(red, At(x0 + d, y0 + d)) << "corner " << corner << " +" << d;
            EXPECT_EQ(red, At(x0 + 7 - d, y0 + d)) << "corner " << corner << " +" << d;
        }
    }
    // Just past each corner the edges begin.
    EXPECT_EQ(blue, At(18, 10));
    // Column 201 is the last before the right corner and row 109 the last inside the rect. Were
    // the texture simply stretched, its 8-texel corner would be about 66 pixels wide and these
    // points would be red.
    EXPECT_EQ(blue, At(201, 109));
    EXPECT_EQ(blue, At(10, 18));
    EXPECT_EQ(blue, At(209, 101));
    EXPECT_EQ(green, At(110, 60));
    // The first pixel diagonally inside the top left corner is already centre, so the edges are 8
    // thick in both directions.
    EXPECT_EQ(green, At(18, 18));
    // The rect is half-open: 9 and 210 are the nearest columns outside it, and 110 the nearest row
    // below.
    EXPECT_EQ(black, At(9, 60));
    EXPECT_EQ(black, At(210, 60));
    EXPECT_EQ(black, At(110, 110));
    EXPECT_TRUE(GLTestContext::Errors().empty());
}

// Two overlapping windows drawn by the window passes with solid styles: the front one's colour in
// the overlap, and the other's once it is brought to the front.
TEST_F(GUIStylePixels, TheFrontWindowCoversTheOverlapUntilTheOtherComesToTheFront)
{
    WindowScriptStandIn script;
    WindowFunctionStandIn function;
    GUIStyle red, blue;
    red.m_States[kGUIStyleNormal].m_Background = Solid(kRed);
    blue.m_States[kGUIStyleNormal].m_Background = Solid(kBlue);
    GUIState& s = GetIMGUIState();
    const float black[4] = {0, 0, 0, 1};
    // One frame is two passes over the same windows. The Layout pass declares them and may reorder
    // them; the Repaint pass draws what was declared, without another DoWindow. The clear in
    // between removes the previous frame, so each capture shows only its own order.
    auto frame = [&](bool blueToFront) {
        m_Event.type = InputEvent::kLayout;
        BeginWindows(s, false, true);
        // This window covers x 10 to 70 and y 10 to 50, the next one x 40 to 100 and y 20 to 60.
        // They overlap in x 40 to 70, y 20 to 50, and (55, 35) is the middle of that.
        DoWindow(s, 1, Rectf(10, 10, 60, 40), &function, GUIContent(), &red, nullptr, false, false);
        DoWindow(s, 2, Rectf(40, 20, 60, 40), &function, GUIContent(), &blue, nullptr, false, false);
        if (blueToFront)
            BringWindowToFront(s, 2);
        EndWindows(s, true);
        m_Event.type = InputEvent::kRepaint;
        m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
        EndWindows(s, true);
        Capture();
    };
    const Pixel redPixel{255, 0, 0}, bluePixel{0, 0, 255};

    frame(false);
    // With no reordering the window declared first is the one in front.
    EXPECT_EQ(redPixel, At(55, 35));
    EXPECT_EQ(redPixel, At(20, 15));
    EXPECT_EQ(bluePixel, At(90, 55));
    EXPECT_EQ((Pixel{0, 0, 0}), At(5, 5));

    frame(true);
    // Only the overlap changes hands. The two points below, each inside a single window, keep
    // their colours from the first frame.
    EXPECT_EQ(bluePixel, At(55, 35));
    EXPECT_EQ(redPixel, At(20, 15));
    EXPECT_EQ(bluePixel, At(90, 55));
    EXPECT_EQ(0, script.LiveHandles());
    EXPECT_TRUE(GLTestContext::Errors().empty());
}

TEST_F(GUIStylePixels, TheDrawnStateFollowsHoverAllowedAndTheDisabledFlag)
{
    GUIStyle style;
    // Each state gets its own colour, so the pixel tells directly which one was chosen.
    style.m_States[kGUIStyleNormal].m_Background = Solid(kRed);
    style.m_States[kGUIStyleHover].m_Background = Solid(kBlue);
    style.m_States[kGUIStyleOnNormal].m_Background = Solid(kGreen);
    GUIState& s = GetIMGUIState();
    style.Draw(Rectf(0, 0, 20, 20), GUIContent(), true, false, false, false);
    // Same flags as the draw before, but with hover disallowed the style falls back to its normal
    // state and draws red.
    s.eternal->hoverAllowed = 0;
    style.Draw(Rectf(30, 0, 20, 20), GUIContent(), true, false, false, false);
    s.eternal->hoverAllowed = 1;
    // Toggled on while disabled: on-normal at half alpha, whatever the pointer does.
    s.enabled = 0;
    style.Draw(Rectf(60, 0, 20, 20), GUIContent(), true, true, true, true);
    s.enabled = 1;
    Capture();
    EXPECT_EQ((Pixel{0, 0, 255}), At(10, 10));
    EXPECT_EQ((Pixel{255, 0, 0}), At(40, 10));
    // Green at half alpha over black gives 255 * 0.5 = 127.5; the tolerance of 2 leaves room for
    // rounding. Red or blue here would mean the hover or normal state was taken.
    const Pixel half = At(70, 10);
    EXPECT_EQ(0, half.r);
    EXPECT_NEAR(128, int(half.g), 2);
    EXPECT_EQ(0, half.b);
}

// The cursor and selections, drawn over a text of invisible glyphs in the static font.
class GUIStyleSelectionPixels : public GUIStylePixels
{
protected:
    void SetUp() override
    {
        GUIStylePixels::SetUp();
        // As in the base fixture, a fatal failure has to be asked for, or the font would be
        // created without an object system.
        if (HasFatalFailure())
            return;
        UseStaticFont();
        CreateBuiltinTextures();
        // Zero alpha hides the glyphs, so every lit pixel comes from the cursor or a selection.
        m_Style.m_States[kGUIStyleNormal].m_TextColor = ColorRGBAf(0, 0, 0, 0);
    }
    // Equal first and last ask for a cursor, drawn red; different ones for a selection, drawn
    // blue. Both are character indexes into the text, with a line feed counting as one.
    void DrawText(const char* text, const Rectf& rect, int first, int last)
    {
        GUIContent content;
        content.text = UTF16String::FromUTF8(text);
        m_Style.DrawWithTextSelection(rect, content, false, false, false, true, false, first, last, ColorRGBAf(1, 0, 0, 1),
                                      ColorRGBAf(0, 0, 1, 1));
    }
    GUIStyle m_Style;
};

TEST_F(GUIStyleSelectionPixels, ACursorAtTheEndOfATextReachingTheRightEdgeLiesOnePixelInside)
{
    // Five advances of 10 fill the 50-wide rect exactly.
    DrawText("abcde", Rectf(10, 10, 50, 20), 5, 5);
    Capture();
    // The text ends at 10 + 5 * 10 = 60, the first column outside the rect, so the cursor is moved
    // back to 59. The dark columns on both sides show it is one pixel wide.
    EXPECT_EQ((Pixel{255, 0, 0}), At(59, 15));
    EXPECT_EQ((Pixel{0, 0, 0}), At(60, 15));
    EXPECT_EQ((Pixel{0, 0, 0}), At(58, 15));
}

TEST_F(GUIStyleSelectionPixels, ASelectionOverThreeLinesDrawsThreeRectsAndOneEndingAtALineStartTwo)
{
    const Pixel blue{0, 0, 255}, black{0, 0, 0};
    // Lines at y 10, 30 and 50; the selection runs from after the first "a" to after the first "c".
    DrawText("aa\nbb\ncc", Rectf(10, 10, 100, 60), 1, 7);
    // The same ending at the start of the last line.
    DrawText("aa\nbb\ncc", Rectf(130, 10, 100, 60), 1, 6);
    Capture();
    for (int left : {10, 130})
    {
        // The first line's selection starts after one advance, at left + 10, so +5 stays dark and
        // +15 is lit. Lines that the selection continues past are filled to the rect's right edge,
        // not just to the end of their text.
        EXPECT_EQ(black, At(left + 5, 15)) << left;
        EXPECT_EQ(blue, At(left + 15, 15)) << left;
        EXPECT_EQ(blue, At(left + 95, 15)) << left;
        EXPECT_EQ(blue, At(left + 5, 35)) << left;
        EXPECT_EQ(blue, At(left + 95, 45)) << left;
    }
    // Index 7 is one character into the last line, so its rect covers only x 10 to 20. Index 6 is
    // that line's start, which leaves nothing to draw at 135.
    EXPECT_EQ(blue, At(15, 55));
    EXPECT_EQ(black, At(35, 55));
    EXPECT_EQ(black, At(135, 55));
}

TEST_F(GUIStyleSelectionPixels, ACompositionIsUnderlinedNearTheLineBottomAndThenTakenAsTheCursor)
{
    // The underline takes the text colour, so unlike in the other cursor tests the text has to be
    // visible here.
    m_Style.m_States[kGUIStyleNormal].m_TextColor = ColorRGBAf(1, 0, 0, 1);
    GUIContent content;
    content.text = UTF16String::FromUTF8("abcde");
    // Line height 20: one pixel thick, 20 * 0.95 - 1 below the line's top; from x 20 to 40.
    m_Style.DrawWithTextSelection(Rectf(10, 10, 100, 20), content, false, false, false, true, true, 1, 3, ColorRGBAf(0, 0, 1, 1),
                                  ColorRGBAf(0, 1, 0, 1));
    Capture();
    const Pixel red{255, 0, 0}, blue{0, 0, 255}, black{0, 0, 0};
    // Indexes 1 and 3 lie at 10 + 10 = 20 and 10 + 30 = 40, and the line at 10 + 18 = 28.
    EXPECT_EQ(red, At(20, 28));
    EXPECT_EQ(red, At(30, 28));
    EXPECT_EQ(red, At(39, 28));
    // Its last column lies under the cursor.
    EXPECT_EQ(blue, At(40, 28));
    EXPECT_EQ(black, At(41, 28));
    EXPECT_EQ(black, At(19, 28));
    EXPECT_EQ(black, At(30, 29));
    // No selection colour anywhere: the cursor stands at the composition's end.
    EXPECT_EQ(blue, At(40, 12));
    // This point lies between the two indexes, where a selection from 1 to 3 would have been
    // painted green.
    EXPECT_NE((Pixel{0, 255, 0}), At(25, 12));
}

// Glyphs of the static font draw as solid quads, so where text lands can be counted.
TEST_F(GUIStyleSelectionPixels, TextWiderThanItsRectSpillsWithOverflowAndStopsAtTheContentRectWithClip)
{
    m_Style.m_States[kGUIStyleNormal].m_TextColor = ColorRGBAf(1, 1, 1, 1);
    GUIContent content;
    content.text = UTF16String::FromUTF8("aaaaaaaaaa");
    // Copied after the colour is set, so the two styles differ in clipping alone.
    GUIStyle clipped = m_Style;
    clipped.m_TextClipping = kTextClippingClip;
    clipped.Draw(Rectf(10, 10, 40, 20), content, false, false, false, false);
    m_Style.Draw(Rectf(10, 50, 40, 20), content, false, false, false, false);
    Capture();
    // Counts lit pixels in a half-open box, so neighbouring boxes share no column or row.
    auto lit = [this](int x0, int x1, int y0, int y1) {
        int count = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                count += At(x, y).r > 0 ? 1 : 0;
        return count;
    };
    EXPECT_GT(lit(10, 50, 0, 40), 0);
    // Ten advances of 10 make 100 pixels in a 40-wide rect. The clipped text must stop at 50,
    // while the other runs on to 110 and no further.
    EXPECT_EQ(0, lit(50, 150, 0, 40));
    EXPECT_GT(lit(10, 50, 40, 80), 0);
    EXPECT_GT(lit(50, 110, 40, 80), 0);
    EXPECT_EQ(0, lit(110, 200, 0, 80));
}

// The face the data folder links as the built-in font: measured only by how its glyphs relate.
class GUIStyleTextPixels : public GUIStylePixels
{
protected:
    void SetUp() override
    {
        GUIStylePixels::SetUp();
        if (HasFatalFailure())
            return;
        SetBaseDirectory(VARAV_DATA_DIR);
        // Points the logical resource path at the file in the data folder. This has to precede
        // GetResource, which loads the font through that path.
        GetPersistentManager().RemapPath("library/varav default resources", std::string(VARAV_DATA_DIR) + "/varav default resources");
        Object* font = GetBuiltinResourceTable().GetResource(Font::kClassID, "Arial.ttf");
        ASSERT_NE(nullptr, font);
        m_Font = static_cast<Font*>(font);
        GUIStyle::SetDefaultFont(m_Font);
        m_Style.m_States[kGUIStyleNormal].m_TextColor = ColorRGBAf(1, 1, 1, 1);
    }
    void TearDown() override
    {
        // Cached layouts belong to the font that the base TearDown is about to delete, so they are
        // dropped first.
        ClearTextLayoutCache();
        // Gives up the upload method the test forced, so that later tests follow the device again.
        FollowDeviceForFontSubRectangleUploads();
        GUIStylePixels::TearDown();
        ClearBaseDirectory();
    }
    // The box of the lit pixels within the band of rows.
    Rectf LitBox(int y0, int y1)
    {
        // The box starts inside out, so the first lit pixel sets all four sides, and a maxX still
        // at -1 means that none was found. Callers then get an empty rect.
        int minX = m_Width, maxX = -1, minY = m_Height, maxY = -1;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < m_Width; ++x)
                if (At(x, y).r > 64)
                {
                    minX = std::min(minX, x);
                    maxX = std::max(maxX, x);
                    minY = std::min(minY, y);
                    maxY = std::max(maxY, y);
                }
        // Both ends are inclusive, hence the + 1: lit columns 10 to 19 give a width of 10.
        return maxX < 0 ? Rectf() : Rectf(float(minX), float(minY), float(maxX - minX + 1), float(maxY - minY + 1));
    }
    GUIStyle m_Style;
    Font* m_Font = nullptr;
};

// Both ways of putting glyphs into the atlas: straight into the GL texture, where a draw has left
// another texture unit active, and into the image uploaded whole.
TEST_F(GUIStyleTextPixels, LongerTextDrawsWiderOnOneLineAndABiggerSizeTaller)
{
    for (const bool subRectangles : {true, false})
    {
        SCOPED_TRACE(subRectangles ? "glyphs as sub-rectangles" : "glyphs in the image uploaded whole");
        SetFontSubRectangleUploads(subRectangles);
        ClearTextLayoutCache();
        // The atlas is emptied for each round; otherwise the second one would find its glyphs
        // already there and never use its own way of uploading them.
        ASSERT_TRUE(m_Font->RebuildDynamicTexture()) << "an empty atlas for each way";
        GUIContent shortText, longText;
        shortText.text = UTF16String::FromUTF8("Hx");
        longText.text = UTF16String::FromUTF8("HxHxHx");
        const float black[4] = {0, 0, 0, 1};
        m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
        m_Style.Draw(Rectf(10, 10, 200, 30), shortText, false, false, false, false);
        m_Style.Draw(Rectf(10, 50, 200, 30), longText, false, false, false, false);
        GUIStyle big = m_Style;
        big.m_FontSize = 26;
        big.Draw(Rectf(10, 90, 200, 40), shortText, false, false, false, false);
        Capture();
        // The bands split the frame between the three rects, which span rows 10 to 40, 50 to 80
        // and 90 to 130.
        const Rectf a = LitBox(0, 45), b = LitBox(45, 85), c = LitBox(85, 140);
        ASSERT_GT(a.width, 0.0f);
        // The long text is the short one three times. The box leaves out the blank space at its
        // ends, so the check asks only for more than double, which does not depend on the face's
        // exact metrics.
        EXPECT_GT(b.width, 2.0f * a.width);
        EXPECT_EQ(a.height, b.height) << "one line each";
        EXPECT_GT(c.height, a.height);
        EXPECT_GT(c.width, a.width);
        EXPECT_GE(a.x, 10.0f);
    }
}

// The game skin's backgrounds as the build's data folder holds them: real textures that draw as
// nine-slice frames, a dark edge around a lighter inside and the corner texels left out.
class GameSkinTexturePixels : public GUIStylePixels
{
protected:
    void SetUp() override
    {
        GUIStylePixels::SetUp();
        if (HasFatalFailure())
            return;
        SetBaseDirectory(VARAV_DATA_DIR);
        GetPersistentManager().RemapPath("library/varav default resources", std::string(VARAV_DATA_DIR) + "/varav default resources");
    }
    void TearDown() override
    {
        GUIStylePixels::TearDown();
        // The base directory is cleared last, after the base fixture has released everything
        // loaded from it.
        ClearBaseDirectory();
    }
    int32_t SkinTexture(const char* name)
    {
        // ASSERT cannot be used in a function returning a value, so a missing texture is recorded
        // here and reported as 0, which the caller's own ASSERT_NE then stops at.
        Object* texture = GetBuiltinResourceTable().GetResource(Texture2D::kClassID, name);
        EXPECT_NE(nullptr, texture) << name;
        return texture != nullptr ? texture->GetInstanceID() : 0;
    }
    GUIStyle Framed(int32_t background)
    {
        GUIStyle style;
        style.m_States[kGUIStyleNormal].m_Background = background;
        // Two borders of 6 use up all 12 texels of the button image, so the corners hold the whole
        // picture and the stretched middle adds no texels of its own.
        style.m_Border = RectOffset{6, 6, 6, 6};
        return style;
    }
};

TEST_F(GameSkinTexturePixels, TheButtonBackgroundsDrawAsFramesInsideTheirRects)
{
    const int32_t normal = SkinTexture("GameSkin/button.png");
    const int32_t active = SkinTexture("GameSkin/button active.png");
    ASSERT_NE(0, normal);
    ASSERT_NE(0, active);
    const Texture2D& image = *static_cast<Texture2D*>(Object::FindLoadedObject(normal));
    EXPECT_EQ(12, image.GetDataWidth());
    EXPECT_EQ(12, image.GetDataHeight());
    Framed(normal).Draw(Rectf(20, 20, 100, 40), GUIContent(), false, false, false, false);
    Framed(active).Draw(Rectf(20, 80, 100, 40), GUIContent(), false, false, false, false);
    Capture();
    const Pixel inside = At(70, 40);
    EXPECT_GT(inside.r, 40) << "the button's grey fills its inside";
    // The range is loose on purpose of the check: the inside must be a dark grey, with red equal
    // to green, rather than one exact value.
    EXPECT_LT(inside.r, 90);
    EXPECT_EQ(inside.r, inside.g);
    // The margin of 20 demands a visible step between edge and inside, not a difference that
    // rounding could produce.
    EXPECT_LT(At(20, 40).r + 20, inside.r) << "a darker edge";
    EXPECT_EQ(0, At(20, 20).r) << "the corner texel is left out";
    EXPECT_EQ(0, At(19, 40).r) << "nothing outside the rect";
    EXPECT_EQ(0, At(121, 40).r);
    EXPECT_EQ(0, At(70, 61).r);
    EXPECT_LT(At(70, 100).r + 10, inside.r) << "the pressed button is darker";
    // The pressed button must be darker and still clearly drawn, since an untouched black pixel
    // would also pass the check above.
    EXPECT_GT(At(70, 100).r, 10);
}
} // namespace
