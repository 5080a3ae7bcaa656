// The GUI's text meshes with a dynamic DejaVu font laid out through FreeType, on the real device
// the font's glyph texture is uploaded to.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Platform/Fonts/OSFonts.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/FontFaces.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Mono/Interaction/GuiWorld.h"
#include "Tests/Runtime/Mono/Interaction/InteractionWorld.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"

namespace
{
const char* const kGuiTextDejaVuFolder = "/usr/share/fonts/truetype/dejavu/";

PbufferGfxDevice& GuiTextDevice() { return GuiTestDevice(32); }

class GuiText : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GuiTextDevice().MakeCurrent());
        SetOSFontFolders({kGuiTextDejaVuFolder});
        ForgetOSFontMap();
    }
    void TearDown() override
    {
        EXPECT_EQ(expectedLogs, world.Logs());
        ForgetOSFontMap();
    }

    // A dynamic font over DejaVu Sans, handed to the GUI factory as the GUI's font.
    void UseDejaVu(int fontSize)
    {
        Font* font = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        font->ResetToDefaults();
        font->m_ConvertCase = Font::kDynamicFont;
        font->m_FontSize = fontSize;
        font->m_LineSpacing = float(fontSize) * 1.25f;
        font->m_Ascent = float(fontSize);
        font->SetTexture(static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault)));
        font->SetFontNames({"DejaVu Sans"});
        void* args[] = {ToMonoObject(GetOrCreateManagedWrapper(font))};
        CallStatic(world.Script("TextCases"), "UseFont", args, 1);
    }

    InteractionWorld world;
    std::string expectedLogs;
};

TEST_F(GuiText, TextMeshesTakeTheGuiStyle)
{
    UseDejaVu(32);
    EXPECT_EQ("Label font True rich False alignment Left anchor MiddleLeft shadows False False enabled True",
              world.Call("TextCases", "Style"));
}

TEST_F(GuiText, BoundsStartAtTheObjectAndCentreOnItsMiddle)
{
    UseDejaVu(32);
    // Anchored at its middle left, a text grows to the right of its object and stays centred on
    // it vertically, however long it is.
    EXPECT_EQ("x 0..0.82 y -0.2..0.2", world.Call("TextCases", "Bounds", "Hello"));
    EXPECT_EQ("x 0..1.9 y -0.2..0.2", world.Call("TextCases", "Bounds", "Hello, world"));
}

// Widths come from the characters measured one at a time through the mesh and cached.
TEST_F(GuiText, TheMeasurerCachesWidthsAndPutsTheMeshTextBack)
{
    UseDejaVu(32);
    EXPECT_EQ("cache [ a] text keep", world.Call("MeasureCases", "Construct"));
    EXPECT_EQ("a a True empty 0 text keep positive True | ab True b cached True width True height True text keep",
              world.Call("MeasureCases", "Widths"));
    // The space's width is logged once, at construction.
    const std::string logs = world.Logs();
    EXPECT_EQ(0u, logs.find("Text mesh space width: ")) << logs;
    EXPECT_EQ(1, std::count(logs.begin(), logs.end(), '\n')) << logs;
    expectedLogs = logs;
}
} // namespace
