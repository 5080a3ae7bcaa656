// The GUI's own resources on the real OpenGL ES 2.0 device: the clip texture, the materials from
// the data folder's GUI shaders, the skin entries, and a quad drawn with the clip material that
// the clip texture cuts down to the visible rectangle.
#include "Runtime/IMGUI/GUIResources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"
#include "Runtime/Shaders/ShaderLangDeviceServices.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Shaders/TexEnv.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"
#include "Tools/PlayerDataFolder/BuiltinShaders.h"

namespace
{
// The fixture starts the object system, the builtin resource table and a one-texel white texture
// on top of the device, and takes them down in reverse dependency order. Cases that need shaders
// call ProvideShader before they first ask for a material, because the materials are made once and
// handed out again afterwards. The cached resources are forgotten at both ends of a case, since
// the objects behind them do not outlive it. The last case joins clip texture, clip material and
// clip matrix in one draw and reads the pixels back.
const char* const kGUIShaders[] = {"Internal-GUITextureClip.shader", "Internal-GUITextureClipText.shader",
                                   "Internal-GUITextureBlit.shader"};

// A file that cannot be opened gives an empty string and no error, which the check of the data
// folder relies on. Binary mode keeps the line ends as they are on disk.
std::string ReadShaderFile(const char* file)
{
    std::ifstream in(std::string(kBuiltinShaderFolder) + "/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class GUIResources : public GLES2DeviceFixture
{
protected:
    void SetUp() override
    {
        GLES2DeviceFixture::SetUp();
        if (HasFatalFailure())
            return;
        Object::StaticInitialize();
        // Classes are registered between StaticInitialize and InitializeClasses, so that they are
        // known when the class table is set up.
        RegisterShaderClasses();
        Texture2D::RegisterClass();
        Object::InitializeClasses();
        InitializeManagerClassIDs();
        Texture::ResetGlobalState();
        CreatePathNamePersistentManager();
        GetBuiltinResourceTable().Initialize();
        Object::CallClassPostInitCallbacks();
        // Drops anything cached by an earlier test, whose objects are gone by now.
        ForgetGUIResources();

        m_White = m_Device->AllocateTextureID();
        const uint8_t white[4] = {255, 255, 255, 255};
        m_Device->UploadTexture2D(m_White, kTexDim2D, white, 4, 1, 1, 4, 1, 0, 0, 0, 0);
        // Shaders that fall back on the builtin "white" texture sample this one, so they see
        // opaque white.
        SetBuiltinWhite(m_White, kTexDim2D);
    }
    void TearDown() override
    {
        // Goes before the objects are deleted, so that no cached reference to them is left behind.
        ForgetGUIResources();
        SetBuiltinWhite(0, 0);
        // SetUp may have stopped before the texture was made, or without a device at all.
        if (m_White != 0 && m_Device != nullptr)
            m_Device->DeleteTextureGL(m_White);
        // Materials go before the shaders and textures they refer to; the second call then deletes
        // whatever is left.
        DeleteAllObjectsByInstanceID(Varav::Material::kClassID);
        DeleteAllObjectsByInstanceID();
        Object::CallClassCleanupCallbacks();
        GetBuiltinResourceTable().Cleanup();
        DestroyPersistentManager();
        Texture::ResetGlobalState();
        Object::StaticDestroy();
        GLES2DeviceFixture::TearDown();
    }

    // Puts a GUI shader's object in memory as the default-resources file would.
    Shader* ProvideShader(const char* name)
    {
        // The object is created under the instance ID that the table holds for this name, which is
        // how a later lookup by name finds it.
        const BuiltinResourceTable::Entry* entry = GetBuiltinResourceTable().FindEntry(Shader::kClassID, name);
        // Not a fatal assertion, because those can only be used in functions returning void; hence
        // the null check and return that follow.
        EXPECT_NE(nullptr, entry) << name;
        if (entry == nullptr)
            return nullptr;
        Shader* shader =
            static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, entry->instanceID, kMemShader, kCreateObjectDefault));
        shader->SetText(ReadShaderFile(name));
        return shader;
    }

    static void SetBuiltinWhite(int textureID, int dimension)
    {
        // Goes through the whole table without stopping at a match, so each parameter named
        // "white" is set. Entries without a name are skipped.
        for (int i = 0; i < kShaderTexCount; ++i)
            if (const char* name = GetBuiltinTextureParamName(i); name != nullptr && std::strcmp(name, "white") == 0)
            {
                BuiltinTextureEntry& entry = GetShaderBuiltinParamValues().GetWritableTextureParam(i);
                entry.textureID = textureID;
                entry.textureDimension = dimension;
            }
    }

    int m_White = 0;
};

struct FillCall
{
    int x, y;
};

// The user pointer must be the vector of calls. The texel gets its column number, which fits a
// byte exactly for the 256 columns used here.
void RecordFill(uint8_t* texel, int x, int y, int, int, void* user)
{
    static_cast<std::vector<FillCall>*>(user)->push_back({x, y});
    texel[0] = uint8_t(x);
}
}  // namespace

TEST_F(GUIResources, TheDataFolderShipsTheGUIShadersAtTheirTableIDs)
{
    for (const char* name : kGUIShaders)
    {
        const BuiltinResourceTable::Entry* entry = GetBuiltinResourceTable().FindEntry(Shader::kClassID, name);
        ASSERT_NE(nullptr, entry) << name;
        bool shipped = false;
        for (const BuiltinShaderFile& file : kBuiltinShaderFiles)
            if (file.resourceName != nullptr && std::strcmp(file.resourceName, name) == 0)
            {
                // The shipped file must carry the same local identifier as the table's entry, or
                // an object would be looked up under one ID and stored under another.
                shipped = true;
                EXPECT_EQ(entry->localIdentifier, file.localIdentifier) << name;
            }
        EXPECT_TRUE(shipped) << name;
        EXPECT_FALSE(ReadShaderFile(name).empty()) << name;
    }
}

TEST_F(GUIResources, ABuiltinTextureIsFilledRowByRowFromTheFirst)
{
    std::vector<FillCall> calls;
    const int32_t id = CreateBuiltinTexture(256, 2, kTexFormatAlpha8, &RecordFill, &calls, false);
    // One call for each texel, 256 * 2. Fatal, because the checks below index up to call 256.
    ASSERT_EQ(512u, calls.size());
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(0, calls[i].y) << i;
    EXPECT_EQ(255, calls[255].x);
    // Call 256 is the first of the second row, so x runs fastest.
    EXPECT_EQ(1, calls[256].y);
    Texture2D* texture = static_cast<Texture2D*>(DerefInstanceID(id));
    ASSERT_NE(nullptr, texture);
    EXPECT_EQ(13, texture->GetHideFlags());
    // With one byte for each texel the second row starts at byte 256, so this is its column 7.
    EXPECT_EQ(7, texture->GetRawImageData()[256 + 7]);
}

TEST_F(GUIResources, TheClipTextureIsOpaqueInsideAOneTexelTransparentBorder)
{
    Texture2D* texture = InitializeGUIClipTexture();
    ASSERT_NE(nullptr, texture);
    // A second call gives the same object and does not build another texture.
    EXPECT_EQ(texture, InitializeGUIClipTexture());
    EXPECT_EQ(16, texture->GetDataWidth());
    EXPECT_EQ(16, texture->GetDataHeight());
    EXPECT_EQ(kTexFormatAlpha8, texture->GetTextureFormat());
    EXPECT_FALSE(texture->HasMipMap());
    EXPECT_EQ(0, texture->GetSettings().m_FilterMode);
    EXPECT_EQ(1, texture->GetSettings().m_WrapMode);
    EXPECT_EQ(13, texture->GetHideFlags());
    const uint8_t* texels = texture->GetRawImageData();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            // The opaque part is texels 1 to 14, which is 0.0625 to 0.9375 in texture coordinates.
            // The clip matrix aims at exactly that span, so any point outside the visible
            // rectangle falls on the transparent border.
            const bool inside = x >= 1 && x <= 14 && y >= 1 && y <= 14;
            EXPECT_EQ(inside ? 255 : 0, texels[y * 16 + x]) << x << ", " << y;
        }
}

TEST_F(GUIResources, TheClipMaterialIsMadeOnceAndBindsTheClipTextureOnce)
{
    ASSERT_NE(nullptr, GlobalPropertySheet);
    // The shaders must be in memory before the first material is asked for, because each material
    // is made once with what is found then.
    for (const char* name : kGUIShaders)
        ProvideShader(name);
    Varav::Material* clip = GetGUIClipMaterial();
    ASSERT_NE(nullptr, clip);
    EXPECT_EQ(13, clip->GetHideFlags());
    EXPECT_EQ(GetBuiltinResourceTable().GetResource(Shader::kClassID, "Internal-GUITextureClip.shader"), clip->GetShader());

    const FastPropertyName name = MakePropertyName("_GUIClipTexture");
    // The clip texture is bound in the global sheet and not in the material, under the name the
    // property sheet is searched for here.
    ShaderLang::TexEnv* env = GlobalPropertySheet->FindTexEnv(name);
    ASSERT_NE(nullptr, env);
    EXPECT_EQ(InitializeGUIClipTexture()->GetTextureID(), env->GetTextureID());
    EXPECT_EQ(MakePropertyName("_GUIClipTextureMatrix").index, env->GetMatrixProperty());
    EXPECT_EQ(3, env->GetTexGenMode());
    // Kept so that a repeated binding shows up as a larger count after the second call.
    const size_t bound = GlobalPropertySheet->GetTexEnvs().size();

    EXPECT_EQ(clip, GetGUIClipMaterial());
    EXPECT_EQ(env, GlobalPropertySheet->FindTexEnv(name));
    EXPECT_EQ(bound, GlobalPropertySheet->GetTexEnvs().size());

    Varav::Material* blit = GetGUIBlitMaterial();
    Varav::Material* text = GetGUITextMaterial();
    ASSERT_NE(nullptr, blit);
    ASSERT_NE(nullptr, text);
    EXPECT_NE(clip, blit);
    EXPECT_NE(clip, text);
    EXPECT_EQ(13, blit->GetHideFlags());
    EXPECT_EQ(13, text->GetHideFlags());
    EXPECT_EQ(blit, GetGUIBlitMaterial());
    EXPECT_EQ(text, GetGUITextMaterial());
    EXPECT_EQ(blit, DerefMaterialByID(blit->GetInstanceID()));
    // An ID of 0 and an ID of an object of another class both give null, so callers can tell a
    // wrong kind of object from a right one.
    EXPECT_EQ(nullptr, DerefMaterialByID(0));
    EXPECT_EQ(nullptr, DerefMaterialByID(InitializeGUIClipTexture()->GetInstanceID()));
    EXPECT_EQ(InitializeGUIClipTexture(), DerefTextureByID(InitializeGUIClipTexture()->GetInstanceID()));
    EXPECT_EQ(nullptr, DerefTextureByID(blit->GetInstanceID()));
}

TEST_F(GUIResources, AMissingShaderGivesAMaterialWithoutOne)
{
    // No shader was provided in this case, so the lookup finds none; the material is made all the
    // same, and it is the shader that callers find null.
    Varav::Material* blit = GetGUIBlitMaterial();
    ASSERT_NE(nullptr, blit);
    EXPECT_EQ(nullptr, blit->GetShader());
}

TEST_F(GUIResources, WithoutTheSkinAssetEverySkinEntryIsNull)
{
    // The list includes -1, so an index below the range must also answer null and an instance ID
    // of 0.
    for (int index : {0, 1, 2, 3, -1})
    {
        EXPECT_EQ(nullptr, GetBuiltinGUISkin(index)) << index;
        EXPECT_EQ(0, GetBuiltinGUISkinInstanceID(index)) << index;
    }
    EXPECT_EQ(nullptr, GetDefaultGUISkin());
}

TEST_F(GUIResources, TheClipMaterialDrawsOnlyInsideTheVisibleRectangle)
{
    // The quad is 64 by 64 pixels, so a smaller surface would cut part of it away.
    ASSERT_GE(m_Width, 64);
    ASSERT_GE(m_Height, 64);
    for (const char* name : kGUIShaders)
        ProvideShader(name);
    Varav::Material* clip = GetGUIClipMaterial();
    ASSERT_NE(nullptr, clip);

    // GUI pixels onto the surface with y up, so rows read back in GUI order.
    Matrix4x4f projection;
    projection.SetOrtho(0, float(m_Width), 0, float(m_Height), -1, 1);
    m_Device->LoadProjectionMatrix(projection.GetPtr());
    m_Device->SetViewMatrix(Matrix4x4f::identity.GetPtr());
    m_Device->SetWorldMatrix(Matrix4x4f::identity.GetPtr());
    // The clip stack's matrix for the visible rectangle (16, 16, 32, 32).
    Matrix4x4f clipMatrix;
    clipMatrix.SetIdentity();
    // Scale 0.875 / 32 = 0.02734375 and offset 0.0625 - 0.4375 = -0.375. The edge x = 16 maps to
    // 0.0625 and x = 48 to 0.9375. The pixel centre at 15.5 gives about 0.049, still in the
    // transparent border texel, while 16.5 gives about 0.076, in the first opaque one.
    clipMatrix.Get(0, 0) = clipMatrix.Get(1, 1) = 0.875f / 32.0f;
    clipMatrix.Get(0, 3) = clipMatrix.Get(1, 3) = 0.0625f - 0.875f / 32.0f * 16.0f;
    clipMatrix.Get(2, 2) = 0.0f;
    clipMatrix.Get(2, 3) = 1.0f;
    m_Device->GetBuiltinParamValues().SetMatrixParam(kShaderMatGUIClipTextureMatrix, clipMatrix);

    const float black[4] = {0, 0, 0, 1};
    // Black everywhere, so that pixels the clip material leaves transparent, and those beyond the
    // quad, read back as black.
    m_Device->Clear(kGfxClearAll, black, 1.0f, 0);
    // Sets up the shader for the draw, so the matrices and the clip matrix must already be in
    // place.
    ASSERT_NE(nullptr, clip->SetPass(0));
    m_Device->ImmBegin(kPrimitiveQuads);
    m_Device->ImmColor(1, 1, 1, 1);
    // Each texture coordinate is set before the vertex it belongs to, since ImmVertex takes the
    // values current at that moment.
    m_Device->ImmTexCoordAll(0, 0, 0);
    m_Device->ImmVertex(0, 0, 0);
    m_Device->ImmTexCoordAll(0, 1, 0);
    m_Device->ImmVertex(0, 64, 0);
    m_Device->ImmTexCoordAll(1, 1, 0);
    m_Device->ImmVertex(64, 64, 0);
    m_Device->ImmTexCoordAll(1, 0, 0);
    m_Device->ImmVertex(64, 0, 0);
    m_Device->ImmEnd();

    std::vector<uint8_t> pixels(size_t(m_Width) * size_t(m_Height) * 4);
    ASSERT_TRUE(m_Device->CaptureScreenshot(0, 0, m_Width, m_Height, pixels.data()));
    int wrongInside = 0, wrongOutside = 0;
    for (int y = 0; y < m_Height; ++y)
        for (int x = 0; x < m_Width; ++x)
        {
            // No row is turned round here: the projection has y up and the capture starts at the
            // bottom, so row y of the buffer is y of the quad.
            const uint8_t* p = &pixels[(size_t(y) * m_Width + x) * 4];
            const bool inside = x >= 16 && x < 48 && y >= 16 && y < 48;
            // Small margins allow for rounding in the blend. A half-transparent pixel is neither
            // white nor clear, so it counts as wrong on either side of the edge.
            const bool white = p[0] > 250 && p[1] > 250 && p[2] > 250;
            const bool clear = p[0] < 5 && p[1] < 5 && p[2] < 5;
            if (inside && !white)
                ++wrongInside;
            if (!inside && !clear)
                ++wrongOutside;
        }
    EXPECT_EQ(0, wrongInside);
    EXPECT_EQ(0, wrongOutside);
}
