// Shadows on the real devices: a cube over a floor lit from above by a directional light, drawn
// through the camera's cull and the forward loop with the forward diffuse shader and its caster
// pass; the floor under the cube reads darker than the floor beside it exactly when the cube casts
// and the floor receives. Both devices receive the shadows in the base pass; a device that gathers
// them into a screen-space texture first is had by turning its capability on before the shaders
// compile. The deferred loop's collection is checked on its own. The program runs once on the
// OpenGL ES 2.0 device and, in a context of its own, on the OpenGL ES 3.0 device.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowCollection.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GLES/OffscreenSurfaceEGL.h"
#include "Runtime/GfxDevice/GLES/PlayerGraphicsGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/GfxDevice/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTexturePool.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"
#include "Tests/Runtime/GfxDevice/Shared/GLTestContext.h"

namespace
{
const int kShadowPixelsSize = 64;

std::string ShadowPixelsReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

Shader* LoadShader(const char* file)
{
    Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
    shader->SetText(ShadowPixelsReadFile(std::string(VARAV_BUILTIN_SHADER_FOLDER) + "/" + file));
    return shader;
}

// The device's screen-space collection switched on for the scope; programs compiled meanwhile
// read the collected texture in their screen-shadow variants.
class ScreenShadowCollectionOn
{
public:
    ScreenShadowCollectionOn() : m_Saved(g_GraphicsCaps.usesShadowCollectorPass) { g_GraphicsCaps.usesShadowCollectorPass = true; }
    ~ScreenShadowCollectionOn() { g_GraphicsCaps.usesShadowCollectorPass = m_Saved; }

private:
    bool m_Saved;
};

class ShadowPixels : public GLTestFixture
{
protected:
    void SetUp() override
    {
        GLTestFixture::SetUp();
        m_Scope = new CameraTestScope(kScopeShaders | kScopeMeshes | kScopeGLESDevice);
        ASSERT_TRUE(m_Scope->GLESDeviceReady());
        // Shadow maps are render textures: the camera must bind its own target back after them.
        GetCameraRenderTextureHooks() = DefaultCameraRenderTextureHooks();
        CreateRendererScene();
        CreateRenderTexturePool();
        InitShadowKeywords();
        m_Quality = ProduceObject<QualitySettings>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(m_Quality);
        m_Quality->ResetToDefaults();
        SetManagerAtIndex(kQualitySettings, m_Quality);
        m_SurfaceWidth = m_Scope->SurfaceWidth();
        m_SurfaceHeight = m_Scope->SurfaceHeight();
    }
    void TearDown() override
    {
        SetManagerAtIndex(kScriptMapper, nullptr);
        if (RenderTexturePool* pool = GetTemporaryRenderTexturePool())
            pool->ReleaseAll();
        DestroyRenderTexturePool();
        SetManagerAtIndex(kQualitySettings, nullptr);
        delete m_Scope;
        DestroyRendererScene();
        GLTestFixture::TearDown();
    }
    QualitySetting& Level() { return m_Quality->GetLevels()[m_Quality->GetCurrentIndex()]; }

    // The hidden shaders of the collection and the blur, found by name as the player finds them.
    void LoadHiddenShaders()
    {
        ScriptMapper* mapper = ProduceObject<ScriptMapper>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(mapper);
        SetManagerAtIndex(kScriptMapper, mapper);
        const struct
        {
            const char* file;
            const char* name;
        } shaders[] = {{"Internal-PrePassCollectShadows.shader", "Hidden/Internal-PrePassCollectShadows"},
                       {"Shadow-ScreenBlur.shader", "Hidden/Shadow-ScreenBlur"},
                       {"Shadow-ScreenBlurRotated.shader", "Hidden/Shadow-ScreenBlurRotated"}};
        for (const auto& entry : shaders)
        {
            Shader* shader = LoadShader(entry.file);
            EXPECT_TRUE(shader->IsSupported()) << entry.file;
            mapper->AddShader(shader, entry.name);
        }
    }

    MeshRenderer& AddBox(const char* name, Varav::Material& material, const Vector3f& position, const Vector3f& size)
    {
        Varav::GameObject* box = NewGameObjectWithComponents(name, "MeshFilter", "MeshRenderer", nullptr);
        Transform& transform = *box->GetTransformPtr();
        transform.SetLocalPosition(position);
        static_cast<MeshFilter*>(box->FindComponentExact(MeshFilter::kClassID))->SetMesh(NewBox(size));
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(box->FindComponentExact(MeshRenderer::kClassID));
        renderer.ResizeMaterialList(1);
        renderer.SetMaterial(material.GetInstanceID(), 0);
        return renderer;
    }

    // The camera above and behind the floor's centre looking down at it; the cube floats over the
    // floor's centre, the sun straight above.
    void BuildScene()
    {
        Camera& camera = MakeCamera("camera", false);
        camera.SetClearFlags(kClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.0f, 1.0f));
        camera.SetRenderingPath(kRenderPathForward);
        camera.SetFieldOfView(50.0f);
        camera.SetNormalizedViewportRect(Rectf(0, 0, float(kShadowPixelsSize) / float(m_SurfaceWidth), float(kShadowPixelsSize) / float(m_SurfaceHeight)));
        Transform& eye = *camera.GetGameObject().GetTransformPtr();
        eye.SetLocalPosition(Vector3f(0.0f, 6.0f, -6.0f));
        const float pitch = 0.7853982f;
        eye.SetLocalRotation(Quaternionf(std::sin(pitch * 0.5f), 0, 0, std::cos(pitch * 0.5f)));
        m_Camera = &camera;

        Shader* shader = LoadShader("Forward-Diffuse.shader");
        ASSERT_TRUE(shader->IsSupported());
        Varav::Material* material = Varav::Material::CreateWithShader(shader, 0);
        material->SetColor(MakePropertyName("_Color"), ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f));
        m_Floor = &AddBox("floor", *material, Vector3f(0, -0.05f, 0), Vector3f(8.0f, 0.1f, 8.0f));
        m_Caster = &AddBox("cube", *material, Vector3f(0, 1.5f, 0), Vector3f(1.5f, 1.5f, 1.5f));

        // Down and toward +x at 45 degrees: +z turned onto -y, then about z.
        const float down = 1.5707964f, slant = 0.7853982f;
        const Quaternionf qx(std::sin(down * 0.5f), 0, 0, std::cos(down * 0.5f)), qz(0, 0, std::sin(slant * 0.5f), std::cos(slant * 0.5f));
        m_Sun = &MakeLight("sun", kLightDirectionalType, Vector3f(0, 10, 0), qz * qx);
        m_Sun->SetColor(ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f));
        m_Sun->SetIntensity(0.5f);
    }

    // Red of the pixel where the world point lands.
    int RedAt(const std::vector<uint8_t>& bottomUp, const Vector3f& world)
    {
        Vector3f screen;
        const Matrix4x4f& worldToClip = m_Camera->GetWorldToClipMatrix();
        EXPECT_TRUE(worldToClip.PerspectiveMultiplyPoint3(world, screen));
        const int x = std::clamp(int((screen.x * 0.5f + 0.5f) * kShadowPixelsSize), 0, kShadowPixelsSize - 1);
        const int y = std::clamp(int((screen.y * 0.5f + 0.5f) * kShadowPixelsSize), 0, kShadowPixelsSize - 1);
        return bottomUp[(size_t(y) * kShadowPixelsSize + x) * 4];
    }

    std::vector<uint8_t> Render()
    {
        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();
        m_Camera->StandaloneRender(kRenderFlagSetRenderTarget, nullptr, std::string());
        std::vector<uint8_t> bottomUp(kShadowPixelsSize * kShadowPixelsSize * 4);
        EXPECT_TRUE(device.CaptureScreenshot(0, 0, kShadowPixelsSize, kShadowPixelsSize, bottomUp.data()));
        device.EndFrame();
        return bottomUp;
    }

    CameraTestScope* m_Scope = nullptr;
    QualitySettings* m_Quality = nullptr;
    Camera* m_Camera = nullptr;
    MeshRenderer* m_Floor = nullptr;
    MeshRenderer* m_Caster = nullptr;
    Light* m_Sun = nullptr;
    int m_SurfaceWidth = 0, m_SurfaceHeight = 0;
};

TEST_F(ShadowPixels, TheFloorUnderTheCubeIsDarkerExactlyWhenTheCubeCastsAndTheFloorReceives)
{
    const struct
    {
        const char* name;
        int shadowType, projection;
        bool casts, receives;
        float strength;
        bool darker;
    } cases[] = {
        {"hard, close fit", 1, 0, true, true, 1.0f, true},
        {"hard, stable fit", 1, 1, true, true, 1.0f, true},
        {"soft", 2, 0, true, true, 1.0f, true},
        {"half strength", 1, 0, true, true, 0.5f, true},
        {"light without shadows", 0, 0, true, true, 1.0f, false},
        {"cube not casting", 1, 0, false, true, 1.0f, false},
        {"floor not receiving", 1, 0, true, false, 1.0f, false},
    };
    BuildScene();
    if (HasFatalFailure())
        return;
    Level().shadows = 2;
    Level().shadowDistance = 40.0f;
    Level().shadowResolution = 3;
    // On the floor's top beside the cube's shadow, and in it.
    const Vector3f beside(-2.5f, 0.0f, 0.0f), under(1.8f, 0.0f, 0.0f);
    int fullShadow = -1;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Level().shadowProjection = c.projection;
        m_Sun->SetShadows(c.shadowType);
        m_Sun->SetShadowStrength(c.strength);
        m_Caster->SetCastShadows(c.casts);
        m_Floor->SetReceiveShadows(c.receives);
        const std::vector<uint8_t> pixels = Render();
        const int lit = RedAt(pixels, beside), shaded = RedAt(pixels, under);
        EXPECT_GT(lit, 60) << "the floor is lit";
        if (c.darker)
            EXPECT_LT(shaded, lit - 40) << lit << " beside, " << shaded << " under the cube";
        else
            EXPECT_NEAR(shaded, lit, 3) << "no shadow";
        if (c.strength == 1.0f && c.darker && c.shadowType == 1 && c.projection == 0)
            fullShadow = shaded;
        if (c.strength == 0.5f)
        {
            EXPECT_GT(shaded, fullShadow + 10) << "a weaker shadow is lighter";
        }
    }
    // Every map went back to the pool.
    EXPECT_EQ(0u, GetTemporaryRenderTexturePool()->GetTakenCount());
}

TEST_F(ShadowPixels, OnADeviceThatCollectsShadowsOnScreenTheBaseReadsTheCollectedTexture)
{
    const struct
    {
        const char* name;
        int shadowType;
        bool casts, receives, darker;
    } cases[] = {
        {"cube not casting", 1, false, true, false},
        {"hard", 1, true, true, true},
        {"soft, blurred where the device allows it", 2, true, true, true},
        {"floor not receiving", 1, true, false, false},
    };
    const ScreenShadowCollectionOn collection;
    LoadHiddenShaders();
    BuildScene();
    if (HasFatalFailure())
        return;
    Level().shadows = 2;
    Level().shadowDistance = 40.0f;
    Level().shadowResolution = 3;
    // A collecting device filters its maps, and a filtered lookup reaches texels whose depth the
    // slanted light moves further than the default bias covers.
    m_Sun->SetShadowBias(0.2f);
    const Vector3f beside(-2.5f, 0.0f, 0.0f), under(1.8f, 0.0f, 0.0f);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Sun->SetShadows(c.shadowType);
        m_Caster->SetCastShadows(c.casts);
        m_Floor->SetReceiveShadows(c.receives);
        const std::vector<uint8_t> pixels = Render();
        const int lit = RedAt(pixels, beside), shaded = RedAt(pixels, under);
        EXPECT_GT(lit, 60) << "the floor is lit";
        if (c.darker)
            EXPECT_LT(shaded, lit - 40) << lit << " beside, " << shaded << " under the cube";
        else
            EXPECT_NEAR(shaded, lit, 3) << "no shadow";
        // The map, the collected texture and any blurred copy all went back.
        EXPECT_EQ(0u, GetTemporaryRenderTexturePool()->GetTakenCount());
    }
}

// A spot light's map and a point light's cube map darken the floor in the additive pass: the light
// stands up and to the left, so the cube's shadow falls right of it, where the sun's did. Each
// light is drawn without and then with shadows; only the floor in the shadow changes.
TEST_F(ShadowPixels, SpotAndPointLightsShadowTheFloorInTheAdditivePass)
{
    BuildScene();
    if (HasFatalFailure())
        return;
    Level().shadows = 2;
    Level().shadowDistance = 40.0f;
    Level().shadowResolution = 3;
    Level().pixelLightCount = 4;
    // The sun off: the floor takes only the local light beyond the ambient.
    m_Sun->SetIntensity(0.0f);
    m_Sun->SetShadows(0);
    const float slant = 0.7853982f;
    // +z turned onto -y, then toward +x at 45 degrees.
    const Quaternionf qx(std::sin(1.5707964f * 0.5f), 0, 0, std::cos(1.5707964f * 0.5f)), qz(0, 0, std::sin(slant * 0.5f), std::cos(slant * 0.5f));
    const Vector3f beside(-2.5f, 0.0f, 0.0f), under(1.8f, 0.0f, 0.0f);
    for (int type : {int(kLightSpot), int(kLightPoint)})
    {
        SCOPED_TRACE(type == kLightSpot ? "spot" : "point");
        Light& lamp = MakeLight("lamp", type, Vector3f(-3.5f, 5.0f, 0.0f), qz * qx);
        lamp.SetColor(ColorRGBAf(1, 1, 1, 1));
        lamp.SetIntensity(2.0f);
        lamp.SetRange(30.0f);
        lamp.SetSpotAngle(120.0f);
        lamp.SetRenderMode(kLightRenderImportant);
        lamp.SetShadows(0);
        const std::vector<uint8_t> plain = Render();
        lamp.SetShadows(1);
        const std::vector<uint8_t> shadowed = Render();
        EXPECT_GT(RedAt(plain, under), 80) << "the floor is lit";
        EXPECT_LT(RedAt(shadowed, under), RedAt(plain, under) - 40) << "the cube's shadow";
        EXPECT_NEAR(RedAt(shadowed, beside), RedAt(plain, beside), 3) << "no shadow beside it";
        EXPECT_EQ(0u, GetTemporaryRenderTexturePool()->GetTakenCount());
        lamp.GetGameObject().SetActive(false);
    }
}

// The deferred loop with a shadowed main light: the floor, drawn by the deferred diffuse shader,
// takes its shadows in the light pass from the texture gathered from the depth texture; the cube
// casts from its forward shader. Without shadows on the light the floor under it is as lit as
// beside it.
TEST_F(ShadowPixels, TheDeferredPathShadowsTheFloorFromTheCollectedTexture)
{
    ASSERT_TRUE(g_GraphicsCaps.supportsDeferredLighting);
    LoadHiddenShaders();
    ScriptMapper* mapper = GetScriptMapper();
    for (const char* file : {"Internal-PrePassLighting.shader", "Camera-DepthTexture.shader", "Internal-BlitCopy.shader"})
    {
        Shader* shader = LoadShader(file);
        ASSERT_TRUE(shader->IsSupported()) << file;
        mapper->AddShader(shader, shader->GetName());
    }
    BuildScene();
    if (HasFatalFailure())
        return;
    m_Camera->SetRenderingPath(kRenderPathPrePass);
    ASSERT_EQ(kRenderPathPrePass, m_Camera->CalculateRenderingPath());
    Shader* deferred = LoadShader("Deferred-Diffuse.shader");
    ASSERT_TRUE(deferred->IsSupported());
    Varav::Material* floorMaterial = Varav::Material::CreateWithShader(deferred, 0);
    floorMaterial->SetColor(MakePropertyName("_Color"), ColorRGBAf(0.8f, 0.8f, 0.8f, 1.0f));
    m_Floor->SetMaterial(floorMaterial->GetInstanceID(), 0);
    Level().shadows = 2;
    Level().shadowDistance = 40.0f;
    Level().shadowResolution = 3;
    Level().shadowProjection = 0;
    const Vector3f beside(-2.5f, 0.0f, 0.0f), under(1.8f, 0.0f, 0.0f);
    for (const int shadowType : {1, 0})
    {
        SCOPED_TRACE(shadowType);
        m_Sun->SetShadows(shadowType);
        const std::vector<uint8_t> pixels = Render();
        const int lit = RedAt(pixels, beside), shaded = RedAt(pixels, under);
        EXPECT_GT(lit, 60) << "the floor is lit";
        if (shadowType != 0)
            EXPECT_LT(shaded, lit - 40) << lit << " beside, " << shaded << " under the cube";
        else
            EXPECT_NEAR(shaded, lit, 3) << "no shadow";
        EXPECT_EQ(0u, GetTemporaryRenderTexturePool()->GetTakenCount()) << "the map and the collected texture went back";
    }
}

// The deferred loop's collection from the camera's depth texture: every pixel lies at one depth
// along its ray, and a shadow map whose depth grows with the world's x shadows exactly the pixels
// right of the view's centre line; the map goes back to the pool.
TEST_F(ShadowPixels, TheCollectionFromTheDepthTextureRebuildsEachPixelsPosition)
{
    LoadHiddenShaders();
    Camera& camera = MakeCamera("camera", false);
    camera.SetNear(1.0f);
    camera.SetFar(10.0f);
    camera.SetNormalizedViewportRect(Rectf(0, 0, float(kShadowPixelsSize) / float(m_SurfaceWidth), float(kShadowPixelsSize) / float(m_SurfaceHeight)));
    Light& sun = MakeLight("sun", kLightDirectionalType);
    sun.SetShadows(1);
    CameraListManager& list = *GetCameraListManager();
    list.SetCurrentCamera(&camera);
    list.SetCurrentCameraPixelRect(RectInt(0, 0, kShadowPixelsSize, kShadowPixelsSize));
    GfxDevice& device = GetGfxDevice();
    device.BeginFrame();
    camera.SetupRender(0);
    RenderTexturePool& pool = *GetTemporaryRenderTexturePool();

    // Window depth 0.5 with near 1 and far 10 lies 1 / 0.55 away along the view.
    RenderTexture* depth = pool.GetTemporary(kShadowPixelsSize, kShadowPixelsSize, kDepthFormat24, kRTFormatDepth, 0, 1, 1);
    ASSERT_NE(nullptr, depth);
    depth->SetFilterMode(0);
    ASSERT_TRUE(depth->IsCreated() || depth->Create());
    ASSERT_TRUE(RenderTexture::SetActive(depth));
    const float black[4] = {0, 0, 0, 0};
    device.Clear(kGfxClearAll, black, 0.5f, 0);
    GlobalPropertySheet->SetTexture(MakePropertyName("_CameraDepthTexture"), depth);

    const int format = ChooseShadowMapFormat(kLightDirectionalType);
    ASSERT_GE(format, 0);
    RenderTexture* map = pool.GetTemporary(kShadowPixelsSize, kShadowPixelsSize, kDepthFormat16, RenderTextureFormat(format), 0, 1, 1);
    ASSERT_NE(nullptr, map);
    ASSERT_TRUE(map->IsCreated() || map->Create());
    ASSERT_TRUE(RenderTexture::SetActive(map));
    device.Clear(kGfxClearAll, black, 0.5f, 0);

    // The map's depth 0.5 meets the receivers' 0.5 + 0.1 x at x = 0.
    Matrix4x4f worldToShadow[4];
    for (Matrix4x4f& m : worldToShadow)
        m.SetZero();
    worldToShadow[0].Get(0, 3) = 0.5f;
    worldToShadow[0].Get(1, 3) = 0.5f;
    worldToShadow[0].Get(2, 0) = 0.1f;
    worldToShadow[0].Get(2, 3) = 0.5f;
    worldToShadow[0].Get(3, 3) = 1.0f;
    BuiltinShaderParamValues& values = device.GetBuiltinParamValues();
    values.SetMatrixParam(kShaderMatWorld2Shadow, worldToShadow[0]);
    values.SetVectorParam(kShaderVecLightShadowData, Vector4f(0, 0, 0, 0));
    ShadowCullData cullData;

    RenderTexture* collected = CollectScreenSpaceShadows(camera, sun, map, cullData, worldToShadow);
    ASSERT_NE(nullptr, collected);
    EXPECT_EQ(kShadowPixelsSize, collected->GetWidth());
    std::vector<uint8_t> rgba(kShadowPixelsSize * kShadowPixelsSize * 4);
    EXPECT_TRUE(device.CaptureScreenshot(0, 0, kShadowPixelsSize, kShadowPixelsSize, rgba.data()));
    const auto red = [&](int x, int y) { return int(rgba[(size_t(y) * kShadowPixelsSize + x) * 4]); };
    for (int y : {4, kShadowPixelsSize / 2, kShadowPixelsSize - 5})
    {
        EXPECT_GT(red(4, y), 250) << "lit left of the centre line, row " << y;
        EXPECT_GT(red(kShadowPixelsSize / 2 - 4, y), 250) << "row " << y;
        EXPECT_LT(red(kShadowPixelsSize / 2 + 4, y), 5) << "shadowed right of it, row " << y;
        EXPECT_LT(red(kShadowPixelsSize - 5, y), 5) << "row " << y;
    }
    EXPECT_EQ(2u, pool.GetTakenCount()) << "the map went back; the depth and the collected texture are out";
    pool.ReleaseTemporary(collected);
    pool.ReleaseTemporary(depth);
    RenderTexture::SetActive(nullptr);
    SetNoShadowKeywords();
    device.EndFrame();
    list.SetCurrentCamera(nullptr);
}
} // namespace
