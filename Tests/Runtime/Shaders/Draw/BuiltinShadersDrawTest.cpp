// Every shader the data folder ships, built on a real device of Mesa's surfaceless EGL: it
// compiles (supported, no creation warning) and one full-screen quad drawn through a material's
// SetPass reads back as the colour its program makes of the inputs set here.

#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"
#include "Tools/PlayerDataFolder/BuiltinShaders.h"

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"
#include "Runtime/Shaders/ShaderLangDeviceServices.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>

namespace
{
std::string ReadShaderFile(const char* file)
{
    std::ifstream in(std::string(kBuiltinShaderFolder) + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The inputs: a 1x1 texture for every texture property, a vertex colour, and property values.
const uint8_t kTexel[4] = {64, 128, 192, 255};
const float kVertexColor[4] = {0.5f, 1.0f, 0.25f, 1.0f};

struct DrawCase
{
    const char* file;
    // Properties of the material before the draw.
    std::function<void(Varav::Material&, GfxDevice&)> setUp;
    // The colour expected, 0-255.
    int expected[3];
};

const DrawCase kCases[] = {
    {"Internal-ErrorShader.shader", nullptr, {255, 0, 255}},
    {"Internal-BlitCopy.shader", nullptr, {64, 128, 192}},
    {"Internal-GUITexture.shader", nullptr, {32, 128, 48}},
    // With no clip texture bound the clip samples the test texture, whose alpha is one.
    {"Internal-GUITextureClip.shader", nullptr, {32, 128, 48}},
    // The vertex colour with the texture's alpha.
    {"Internal-GUITextureClipText.shader", nullptr, {128, 255, 64}},
    {"Internal-GUITextureBlit.shader", nullptr, {32, 128, 48}},
    {"Font.shader", [](Varav::Material& m, GfxDevice&) { m.SetColor(MakePropertyName("_Color"), ColorRGBAf(0.2f, 0.6f, 1.0f, 1.0f)); }, {51, 153, 255}},
    {"Sprites-Default.shader", [](Varav::Material& m, GfxDevice&) { m.SetColor(MakePropertyName("_Color"), ColorRGBAf(1.0f, 0.5f, 1.0f, 1.0f)); },
     {32, 64, 48}},
    {"Gui3d-Unlit.shader",
     [](Varav::Material& m, GfxDevice&) {
         m.SetColor(MakePropertyName("_Color"), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
         m.SetColor(MakePropertyName("_TintColor"), ColorRGBAf(1.0f, 0.0f, 0.0f, 0.5f));
     },
     // Vertex colour x texture (32, 128, 48), half-way to red.
     {144, 64, 24}},
    // The same colours, drawn opaque.
    {"Gui3d-Opaque.shader",
     [](Varav::Material& m, GfxDevice&) {
         m.SetColor(MakePropertyName("_Color"), ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
         m.SetColor(MakePropertyName("_TintColor"), ColorRGBAf(1.0f, 0.0f, 0.0f, 0.5f));
     },
     {144, 64, 24}},
    // The colour multiplies before the tint mixes in: (32, 64, 48) a quarter of the way to blue.
    {"Gui3d-Unlit.shader",
     [](Varav::Material& m, GfxDevice&) {
         m.SetColor(MakePropertyName("_Color"), ColorRGBAf(1.0f, 0.5f, 1.0f, 1.0f));
         m.SetColor(MakePropertyName("_TintColor"), ColorRGBAf(0.0f, 0.0f, 1.0f, 0.25f));
     },
     {24, 48, 100}},
    {"Gui3d-Opaque.shader",
     [](Varav::Material& m, GfxDevice&) {
         m.SetColor(MakePropertyName("_Color"), ColorRGBAf(1.0f, 0.5f, 1.0f, 1.0f));
         m.SetColor(MakePropertyName("_TintColor"), ColorRGBAf(0.0f, 0.0f, 1.0f, 0.25f));
     },
     {24, 48, 100}},
    // Lit with no lights: the scene ambient times the ambient colour, doubled by the combiner, so
    // an ambient of one half leaves the texture times the colour.
    {"Diffuse.shader",
     [](Varav::Material& m, GfxDevice& device) {
         const float ambient[4] = {0.5f, 0.5f, 0.5f, 1.0f};
         device.SetAmbient(ambient);
         m.SetColor(MakePropertyName("_Color"), ColorRGBAf(0.4f, 0.8f, 0.2f, 1.0f));
     },
     {26, 102, 38}},
    {"Gui3d-ClippedText.shader",
     [](Varav::Material& m, GfxDevice&) {
         m.SetColor(MakePropertyName("_Color"), ColorRGBAf(1.0f, 0.5f, 1.0f, 1.0f));
         m.SetFloat(MakePropertyName("_ClipLeft"), -0.5f);
     },
     {128, 128, 64}},
};

class BuiltinShadersDraw : public GLES2DeviceFixture
{
protected:
    void SetUp() override
    {
        GLES2DeviceFixture::SetUp();
        if (HasFatalFailure())
            return;
        Object::StaticInitialize();
        RegisterShaderClasses();
        Object::InitializeClasses();
        InitializeManagerClassIDs();
        CreatePathNamePersistentManager();
        GetBuiltinResourceTable().Initialize();
        Object::CallClassPostInitCallbacks();
        const BuiltinResourceTable::Entry* entry = GetBuiltinResourceTable().FindEntry(Shader::kClassID, "Internal-ErrorShader.shader");
        Shader* error = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, entry->instanceID, kMemShader, kCreateObjectDefault));
        error->SetText(ReadShaderFile("Internal-ErrorShader.shader"));
        ASSERT_EQ(error, Shader::GetErrorShader());

        m_Texture = m_Device->AllocateTextureID();
        m_Device->UploadTexture2D(m_Texture, kTexDim2D, kTexel, 4, 1, 1, 4, 1, 0, 0, 0, 0);
        SetDefaultTextureIDForDimension(kTexDim2D, m_Texture);
        // The shaders' texture properties default to "white": the device's built-in texture of
        // that name is the test texture here, since this world makes no built-in textures.
        SetBuiltinWhite(m_Texture, kTexDim2D);
    }
    static void SetBuiltinWhite(int textureID, int dimension)
    {
        for (int i = 0; i < kShaderTexCount; ++i)
            if (const char* name = GetBuiltinTextureParamName(i); name != nullptr && std::strcmp(name, "white") == 0)
            {
                BuiltinTextureEntry& entry = GetShaderBuiltinParamValues().GetWritableTextureParam(i);
                entry.textureID = textureID;
                entry.textureDimension = dimension;
            }
    }
    void TearDown() override
    {
        SetDefaultTextureIDForDimension(kTexDim2D, 0);
        SetBuiltinWhite(0, 0);
        if (m_Texture != 0 && m_Device != nullptr)
            m_Device->DeleteTextureGL(m_Texture);
        // Materials go before the shaders whose sheets they hold.
        DeleteAllObjectsByInstanceID(Varav::Material::kClassID);
        DeleteAllObjectsByInstanceID();
        Object::CallClassCleanupCallbacks();
        GetBuiltinResourceTable().Cleanup();
        DestroyPersistentManager();
        Object::StaticDestroy();
        GLES2DeviceFixture::TearDown();
    }

    void DrawFullScreen()
    {
        m_Device->ImmBegin(kPrimitiveQuads);
        m_Device->ImmColor(kVertexColor[0], kVertexColor[1], kVertexColor[2], kVertexColor[3]);
        m_Device->ImmTexCoordAll(0, 0, 0);
        m_Device->ImmVertex(-1, -1, 0);
        m_Device->ImmTexCoordAll(0, 1, 0);
        m_Device->ImmVertex(-1, 1, 0);
        m_Device->ImmTexCoordAll(1, 1, 0);
        m_Device->ImmVertex(1, 1, 0);
        m_Device->ImmTexCoordAll(1, 0, 0);
        m_Device->ImmVertex(1, -1, 0);
        m_Device->ImmEnd();
    }

    int m_Texture = 0;
};

TEST_F(BuiltinShadersDraw, EachCompilesAndDrawsItsColour)
{
    // Each program runs twice: on the OpenGL ES 2.0 device and, in an ES 3.0 context, on that device.
    ASSERT_EQ(GLTestContext::RequestedApiLevel() == 3 ? kGfxRendererOpenGLES30 : kGfxRendererOpenGLES20Mobile, m_Device->GetRenderer());
    for (const DrawCase& c : kCases)
    {
        SCOPED_TRACE(c.file);
        s_Console.clear();
        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetText(ReadShaderFile(c.file));
        const bool isErrorShader = std::strcmp(c.file, "Internal-ErrorShader.shader") == 0;
        EXPECT_TRUE(isErrorShader || shader->IsSupported());
        EXPECT_FALSE(LoggedContaining("Creation of shader"));
        EXPECT_FALSE(LoggedContaining("exceeds the number of texture image units"));
        EXPECT_FALSE(LoggedContaining("GLSL error"));
        Varav::Material* material = Varav::Material::CreateWithShader(shader, 0);
        if (c.setUp)
            c.setUp(*material, *m_Device);

        const float black[4] = {0, 0, 0, 1};
        m_Device->Clear(7, black, 1.0f, 0);
        ASSERT_NE(nullptr, material->SetPass(0));
        DrawFullScreen();
        const std::array<int, 4> pixel = DisplayPixel(m_Width / 2, m_Height / 2);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(c.expected[i], pixel[i], 2) << "channel " << i;
    }
}

// The toolkit's opaque surfaces go before every see-through one: the opaque queue draws first and
// their depth hides what lies behind them from the surfaces drawn after.
TEST_F(BuiltinShadersDraw, TheToolkitsOpaqueSurfacesDrawInTheOpaqueQueueAndItsOthersAfterIt)
{
    const struct
    {
        const char* file;
        int queue;
    } cases[] = {{"Gui3d-Opaque.shader", 2000}, {"Gui3d-Unlit.shader", 3000}, {"Gui3d-ClippedText.shader", 3000}};
    for (const auto& c : cases)
    {
        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetText(ReadShaderFile(c.file));
        EXPECT_EQ(c.queue, Varav::Material::CreateWithShader(shader, 0)->GetRenderQueue()) << c.file;
    }
}

TEST_F(BuiltinShadersDraw, ClippedTextDropsWhatLiesOutsideItsRectangle)
{
    Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    shader->SetText(ReadShaderFile("Gui3d-ClippedText.shader"));
    Varav::Material* material = Varav::Material::CreateWithShader(shader, 0);
    material->SetFloat(MakePropertyName("_ClipLeft"), 0.0f);
    const float black[4] = {0, 0, 0, 1};
    m_Device->Clear(7, black, 1.0f, 0);
    ASSERT_NE(nullptr, material->SetPass(0));
    DrawFullScreen();
    EXPECT_EQ(0, DisplayPixel(m_Width / 4, m_Height / 2)[1]) << "left of the clip rectangle";
    EXPECT_NE(0, DisplayPixel(m_Width * 3 / 4, m_Height / 2)[1]);
}
}
