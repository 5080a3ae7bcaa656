// Shadows on the real devices: a cube over a floor lit from above by a directional light, drawn
// through the camera's cull and the forward loop with the forward diffuse shader and its caster
// pass; the floor under the cube reads darker than the floor beside it exactly when the cube casts
// and the floor receives. The program runs once on the OpenGL ES 2.0 device and, in a context of
// its own, on the OpenGL ES 3.0 device.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GLES/OffscreenSurfaceEGL.h"
#include "Runtime/GfxDevice/GLES/PlayerGraphicsGLES.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Serialize/ManagerContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTexturePool.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"
#include "Tests/Runtime/GfxDevice/Shared/GLTestContext.h"

namespace
{
const int kSize = 64;

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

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
        if (RenderTexturePool* pool = GetTemporaryRenderTexturePool())
            pool->ReleaseAll();
        DestroyRenderTexturePool();
        SetManagerAtIndex(kQualitySettings, nullptr);
        delete m_Scope;
        DestroyRendererScene();
        GLTestFixture::TearDown();
    }
    QualitySetting& Level() { return m_Quality->GetLevels()[m_Quality->GetCurrentIndex()]; }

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
        camera.SetNormalizedViewportRect(Rectf(0, 0, float(kSize) / float(m_SurfaceWidth), float(kSize) / float(m_SurfaceHeight)));
        Transform& eye = *camera.GetGameObject().GetTransformPtr();
        eye.SetLocalPosition(Vector3f(0.0f, 6.0f, -6.0f));
        const float pitch = 0.7853982f;
        eye.SetLocalRotation(Quaternionf(std::sin(pitch * 0.5f), 0, 0, std::cos(pitch * 0.5f)));
        m_Camera = &camera;

        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetText(ReadFile(std::string(VARAV_BUILTIN_SHADER_FOLDER) + "/Forward-Diffuse.shader"));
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
        const int x = std::clamp(int((screen.x * 0.5f + 0.5f) * kSize), 0, kSize - 1);
        const int y = std::clamp(int((screen.y * 0.5f + 0.5f) * kSize), 0, kSize - 1);
        return bottomUp[(size_t(y) * kSize + x) * 4];
    }

    std::vector<uint8_t> Render()
    {
        GfxDevice& device = GetGfxDevice();
        device.BeginFrame();
        m_Camera->StandaloneRender(kRenderFlagSetRenderTarget, nullptr, std::string());
        std::vector<uint8_t> bottomUp(kSize * kSize * 4);
        EXPECT_TRUE(device.CaptureScreenshot(0, 0, kSize, kSize, bottomUp.data()));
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
            EXPECT_GT(shaded, fullShadow + 10) << "a weaker shadow is lighter";
    }
    // Every map went back to the pool.
    EXPECT_EQ(0u, GetTemporaryRenderTexturePool()->GetTakenCount());
}
} // namespace
