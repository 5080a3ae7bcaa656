// A GUI texture and a GUI text drawn by a camera's GUI layer over its cleared frame, and a lens
// flare and a halo drawn with the shipped shaders, on the real OpenGL ES device, read back.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/GfxDevice/GLES/OffscreenSurfaceEGL.h"
#include "Runtime/GfxDevice/GLES/PlayerGraphicsGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/LegacyEffects/Flare.h"
#include "Runtime/LegacyEffects/GUILayer.h"
#include "Runtime/LegacyEffects/GUIText.h"
#include "Runtime/LegacyEffects/GUITexture.h"
#include "Runtime/LegacyEffects/Halo.h"
#include "Runtime/LegacyEffects/LensFlare.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Player/Player.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/Shared/GLTestContext.h"
#include "Tests/Runtime/LegacyEffects/LegacyEffectsTestScope.h"

namespace
{
// Side of the square that is drawn and read back, in pixels. The cameras' viewports are sized to
// it, so a position in the picture is also a window pixel.
const int kSize = 64;

std::string ReadShaderFile(const char* name)
{
    // A file that can't be opened raises no error here and yields no text. The tests check
    // IsSupported on each shader made from it, which is where such a failure should show.
    std::ifstream in(std::string(VARAV_BUILTIN_SHADER_FOLDER) + "/" + name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Texture2D* NewSolidTexture(const ColorRGBA32& color)
{
    Texture2D* texture = static_cast<Texture2D*>(Object::CreateByClassID(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    texture->ResetToDefaults();
    EXPECT_TRUE(texture->InitTexture(4, 4, kTexFormatRGBA32, 0));
    // One value for each of the 4 x 4 pixels. With a single colour, filtering and texture
    // coordinates have no influence on what is read back.
    std::vector<ColorRGBA32> pixels(16, color);
    texture->SetPixels32(0, pixels.data(), 16);
    texture->Apply(false, false);
    return texture;
}

// Runs the effects on a real OpenGL ES device and reads the picture back, for checks that recorded
// calls can't give.
class GUIPixels : public GLTestFixture
{
protected:
    void SetUp() override
    {
        // The scope is created here and not as a plain member because its device comes after the
        // base fixture's setup. TearDown goes the other way round and deletes the scope first.
        GLTestFixture::SetUp();
        m_Scope = new LegacyEffectsTestScope(kScopeShaders | kScopeMeshes | kScopeGLESDevice);
        ASSERT_TRUE(m_Scope->Camera().GLESDeviceReady());
        m_SurfaceWidth = m_Scope->Camera().SurfaceWidth();
        m_SurfaceHeight = m_Scope->Camera().SurfaceHeight();
    }
    void TearDown() override
    {
        delete m_Scope;
        GLTestFixture::TearDown();
    }

    // The bottom-left square of the surface, bottom row first.
    std::vector<uint8_t> Render(Camera& camera)
    {
        GfxDevice& device = GetGfxDevice();
        // The capture has to come between the camera's render and EndFrame, while the finished
        // picture still belongs to the open frame.
        device.BeginFrame();
        camera.StandaloneRender(kRenderFlagSetRenderTarget, nullptr, std::string());
        std::vector<uint8_t> pixels(kSize * kSize * 4);
        EXPECT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, pixels.data()));
        device.EndFrame();
        return pixels;
    }
    static ColorRGBA32 At(const std::vector<uint8_t>& pixels, int x, int y)
    {
        // Rows are kSize pixels of four bytes, bottom row first: pixel (8, 8) starts at (8 * 64 +
        // 8) * 4 = 2080. The alpha read back is replaced by 255, so comparisons look at the colour
        // only.
        const uint8_t* p = &pixels[size_t(y * kSize + x) * 4];
        return ColorRGBA32(p[0], p[1], p[2], 255);
    }

    LegacyEffectsTestScope* m_Scope = nullptr;
    int m_SurfaceWidth = 0, m_SurfaceHeight = 0;
};

TEST_F(GUIPixels, AGUITextureAndAGUITextShowOverTheClearedFrame)
{
    // The built-in GUI texture shader as the data folder ships it.
    const BuiltinResourceTable::Entry* entry = GetBuiltinResourceTable().FindEntry(Shader::kClassID, "Internal-GUITexture.shader");
    ASSERT_NE(nullptr, entry);
    // Created under the instance ID from the built-in table, so that a lookup of the built-in
    // shader by that ID arrives at this object.
    Shader* guiShader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, entry->instanceID, kMemShader, kCreateObjectDefault));
    guiShader->SetText(ReadShaderFile("Internal-GUITexture.shader"));
    ASSERT_TRUE(guiShader->IsSupported());

    Camera& camera = MakeCamera("camera", false, false);
    AddComponentTo<GUILayer>(camera.GetGameObject());
    camera.SetClearFlags(kClearSolidColor);
    camera.SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
    // Dividing by the surface size makes the viewport 64 x 64 pixels at the lower left, however
    // large the surface is.
    camera.SetNormalizedViewportRect(Rectf(0, 0, float(kSize) / float(m_SurfaceWidth), float(kSize) / float(m_SurfaceHeight)));
    camera.GetGameObject().Activate();

    // A red square of 16 pixels from (8, 8), by its inset alone.
    MakeComponentObject<GUITexture>("picture", Vector3f(0, 0, 0), 0, true, [](GUITexture& picture) {
        // With no scale in x and y the transform adds nothing to the size, and the position (0, 0)
        // adds no offset. The inset alone gives the pixels from 8 to 23 on both axes.
        picture.GetGameObject().GetTransformPtr()->SetLocalScale(Vector3f(0, 0, 1));
        picture.SetPixelInset(Rectf(8, 8, 16, 16));
        picture.SetColor(ColorRGBAf(1, 1, 1, 1));
        picture.SetTexture(NewSolidTexture(ColorRGBA32(255, 0, 0, 255)));
    });

    // Two green cells of 10 x 20 pixels, the block's upper left corner at (32, 48).
    Font* font = static_cast<Font*>(Object::CreateByClassID(Font::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    font->ResetToDefaults();
    font->m_FontSize = 16;
    font->m_LineSpacing = 20;
    font->m_Ascent = 14;
    // The printable ASCII characters, 32 to 126, all share one cell. The negative height makes a
    // cell hang down from its top, and the uv rect covers the whole texture, so each character is
    // a solid block.
    for (int code = 32; code < 127; ++code)
    {
        CharacterInfo info;
        info.index = code;
        info.vert = Rectf(0, 0, 10, -20);
        info.uv = Rectf(0, 0, 1, 1);
        info.width = 10.0f;
        font->m_CharacterRects.push_back(info);
    }
    // Has to follow the loop: the character table is rebuilt from the rects just added.
    font->ResetCharacterTable();
    Shader* textShader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    textShader->SetText(ReadShaderFile("Font.shader"));
    ASSERT_TRUE(textShader->IsSupported());
    Varav::Material* textMaterial = Varav::Material::CreateWithShader(textShader, 0);
    // A white texture tinted by the material's green colour gives pure green, which neither the
    // picture nor the background contains.
    textMaterial->SetTexture(MakePropertyName("_MainTex"), NewSolidTexture(ColorRGBA32(255, 255, 255, 255)));
    textMaterial->SetColor(MakePropertyName("_Color"), ColorRGBAf(0, 1, 0, 1));
    // In the 64-pixel viewport (0.5, 0.75) is the pixel (32, 48). Two characters of 10 x 20 hang
    // from there and fill x from 32 to 51 and y from 28 to 47.
    MakeComponentObject<GUIText>("label", Vector3f(0.5f, 0.75f, 1), 0, true, [&](GUIText& label) {
        label.SetText("##");
        label.SetFont(font);
        label.SetMaterial(textMaterial);
    });

    const std::vector<uint8_t> pixels = Render(camera);
    const ColorRGBA32 red(255, 0, 0, 255), blue(0, 0, 255, 255), green(0, 255, 0, 255);
    // The first and last pixel of the square's diagonal are red, and the neighbours at 7 and 24
    // are still background. A shift or a wrong size by one pixel would show.
    EXPECT_EQ(red, At(pixels, 8, 8));
    EXPECT_EQ(red, At(pixels, 23, 23));
    EXPECT_EQ(blue, At(pixels, 7, 16));
    EXPECT_EQ(blue, At(pixels, 24, 16));
    EXPECT_EQ(blue, At(pixels, 16, 24));
    EXPECT_EQ(blue, At(pixels, 60, 4));
    // The text lies within its block and fills most of it.
    int inside = 0, outside = 0;
    // Scans the whole picture, so that green anywhere outside the block is caught too.
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x)
        {
            if (At(pixels, x, y) != green)
                continue;
            const bool inBlock = x >= 32 && x < 52 && y >= 28 && y < 48;
            (inBlock ? inside : outside) += 1;
        }
    EXPECT_EQ(0, outside);
    // The block has 20 * 20 = 400 pixels. Asking for more than 300 leaves some room at its edges.
    EXPECT_GT(inside, 300);
}

// The flare and halo passes, each shader found by its name as the data folder ships it.
class EffectPixels : public GUIPixels
{
protected:
    void SetUp() override
    {
        GUIPixels::SetUp();
        m_Mapper = ProduceObject<ScriptMapper>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(m_Mapper);
        SetManagerAtIndex(kScriptMapper, m_Mapper);
        // The effects look their shaders up through the script mapper, so both are registered
        // under the name their own source declares.
        for (const char* file : {"Internal-Flare.shader", "Internal-Halo.shader"})
        {
            Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
            shader->SetText(ReadShaderFile(file));
            ASSERT_TRUE(shader->IsSupported()) << file;
            m_Mapper->AddShader(shader, shader->GetDeclaredName());
        }
    }
    void TearDown() override
    {
        // The slots are emptied before the base deletes the scope. Only the halo test fills the
        // halo slot, but clearing it here also covers that test ending early on a failed
        // assertion.
        SetManagerAtIndex(kScriptMapper, nullptr);
        SetManagerAtIndex(kHaloManager, nullptr);
        GUIPixels::TearDown();
    }
    // On a black background any brightness comes from the effect. The camera is returned inactive
    // so that the caller can add components before activating it.
    Camera& MakeBlackCamera()
    {
        Camera& camera = MakeCamera("camera", false, false);
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0, 0, 0, 1));
        camera.SetNormalizedViewportRect(Rectf(0, 0, float(kSize) / float(m_SurfaceWidth), float(kSize) / float(m_SurfaceHeight)));
        return camera;
    }
    // Runs from 0 for black to 765 for white.
    static int Brightness(const ColorRGBA32& c) { return int(c.r) + c.g + c.b; }

    ScriptMapper* m_Mapper = nullptr;
};

TEST_F(EffectPixels, ALensFlareShowsAroundTheViewCentre)
{
    Camera& camera = MakeBlackCamera();
    AddComponentTo<FlareLayer>(camera.GetGameObject());
    camera.GetGameObject().Activate();
    Flare* flare = static_cast<Flare*>(Object::CreateByClassID(Flare::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    flare->ResetToDefaults();
    flare->SetTexture(NewSolidTexture(ColorRGBA32(255, 255, 255, 255)));
    // Ten units across at ten units away: about half the picture.
    flare->GetElements()[0].m_Size = 50;
    MakeComponentObject<LensFlare>("flare", Vector3f(0, 0, 10), 0, true, [&](LensFlare& lens) { lens.SetFlare(flare); });
    const std::vector<uint8_t> pixels = Render(camera);
    // More than 600 of 765 at the centre means nearly white. The two opposite corners have to stay
    // fully black, which shows that the flare does not simply cover the picture.
    EXPECT_GT(Brightness(At(pixels, kSize / 2, kSize / 2)), 600);
    EXPECT_EQ(0, Brightness(At(pixels, 1, 1)));
    EXPECT_EQ(0, Brightness(At(pixels, kSize - 2, kSize - 2)));
}

TEST_F(EffectPixels, AHaloGlowsAtItsPositionAtQueue3000)
{
    HaloManager* manager = ProduceObject<HaloManager>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(manager);
    // The manager is woken before it goes into its slot, so the camera finds it ready to use.
    manager->AwakeAfterLoad(0);
    SetManagerAtIndex(kHaloManager, manager);
    Camera& camera = MakeBlackCamera();
    // Unlike the flare test, no component is added to the camera: the halo reaches the picture
    // through the manager alone.
    camera.GetGameObject().Activate();
    // The handle names an entry without a place or colour until UpdateHalo fills it, so both calls
    // come before the render.
    const int handle = manager->AddHalo();
    manager->UpdateHalo(handle, Vector3f(0, 0, 10), ColorRGBA32(255, 255, 255, 255), 2, 1);
    const std::vector<uint8_t> pixels = Render(camera);
    // The glow has to be clear at the centre, where the halo stands straight ahead, and gone at a
    // corner and near the top edge.
    EXPECT_GT(Brightness(At(pixels, kSize / 2, kSize / 2)), 300);
    EXPECT_EQ(0, Brightness(At(pixels, 1, 1)));
    EXPECT_EQ(0, Brightness(At(pixels, kSize / 2, kSize - 2)));
}
} // namespace
