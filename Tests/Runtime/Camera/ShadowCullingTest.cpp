// Shadow caster culling and the shadow map's bookkeeping on the recording device: the caster volume
// of each light type, the caster rules, the draw key, the cube faces, and when RenderShadowMap
// takes a map from the pool and gives it back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/ShadowCulling.h"
#include "Runtime/Camera/ShadowMaps.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderBatcher.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Runtime/Textures/RenderTexturePool.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"

namespace
{
class CasterRenderer : public BaseRenderer
{
public:
    explicit CasterRenderer(int32_t material) : BaseRenderer(kRendererMesh), m_Material(material) { m_CastShadows = 1; }
    void Render(int, const VertexChannelBindings&) override { ++draws; }
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    int32_t GetMaterial(int) const override { return m_Material; }
    void SetCasts(bool casts) { m_CastShadows = casts; }
    int draws = 0;

private:
    int32_t m_Material;
};

// Hands out surfaces, so that render textures can be created, and remembers the bound ones.
class SurfaceDevice : public RecordingGfxDevice
{
public:
    RenderSurfaceHandle MakeRenderColorSurface(int, int, int, int, int, int, int, uint32_t) override { return Make(); }
    RenderSurfaceHandle MakeRenderDepthSurface(int, int, int, int, int, int, uint32_t) override { return Make(); }
    void SetRenderTargets(int count, RenderSurfaceHandle* colors, RenderSurfaceHandle depth, int level, int face) override
    {
        m_Color = colors[0];
        m_Depth = depth;
        RecordingGfxDevice::SetRenderTargets(count, colors, depth, level, face);
    }
    RenderSurfaceHandle GetActiveRenderColorSurface(int) override { return m_Color; }
    RenderSurfaceHandle GetActiveRenderDepthSurface() override { return m_Depth; }

private:
    RenderSurfaceHandle Make()
    {
        m_Surfaces.push_back(std::make_unique<char>());
        return RenderSurfaceHandle(reinterpret_cast<RenderSurfaceBase*>(m_Surfaces.back().get()));
    }
    std::vector<std::unique_ptr<char>> m_Surfaces;
    RenderSurfaceHandle m_Color, m_Depth;
};

// Outlives the scope, whose clean-up still releases surfaces, and leaves no device behind.
struct InstalledDevice
{
    InstalledDevice()
    {
        static int combiners;
        device.textureCombinersResult = &combiners;
        SetGfxDevice(&device);
    }
    ~InstalledDevice() { SetGfxDevice(nullptr); }
    SurfaceDevice device;
};

const char* const kCaster = "Shader \"Test/Caster\" { SubShader { Pass { Tags { \"LightMode\"=\"ForwardBase\" } Color (1,1,1,1) } "
                            "Pass { Tags { \"LightMode\"=\"ShadowCaster\" } Color (1,1,1,1) } } }";
const char* const kNoCaster = "Shader \"Test/NoCaster\" { SubShader { Pass { Tags { \"LightMode\"=\"ForwardBase\" } Color (1,1,1,1) } } }";

class ShadowCullingTest : public ::testing::Test
{
protected:
    ShadowCullingTest() : m_Scope(kScopeShaders | kScopeNoDevice), m_SavedCaps(g_GraphicsCaps)
    {
        GetCameraListManager()->SetWindowRect(Rectf(0, 0, 64, 64));
        // At the origin looking along +z, 60 degrees, near 0.3, far 20; shadows up to 15.
        m_Camera = &MakeCamera("camera", false);
        m_Camera->SetFar(20.0f);
        m_Quality = static_cast<QualitySettings*>(Object::CreateByClassID(QualitySettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        m_Quality->ResetToDefaults();
        Level().shadows = 1;
        Level().shadowDistance = 15.0f;
        Level().shadowProjection = 0;
        SetManagerAtIndex(kQualitySettings, m_Quality);
        GraphicsCaps& caps = g_GraphicsCaps;
        caps.shaderLevel = 30;
        caps.supportsRenderTextures = caps.supportsRenderToCubemap = true;
        caps.supportsRenderTextureFormat[kRTFormatDepth] = caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
        caps.npotRenderTextureSupport = 2;
        caps.maxRenderTargetSize = caps.maxCubeMapSize = caps.maxTextureSize = 4096;
        caps.videoMemoryMB = 256.0f;
        CreateRenderTexturePool();
        RenderBatcherCallbacks& callbacks = GetRenderBatcherCallbacks();
        callbacks.getRendererKind = [](BaseRenderer*) { return int(kBatchRendererNone); };
        callbacks.renderSubset = [](BaseRenderer* r, int subset, const VertexChannelBindings& c) { r->Render(subset, c); };
    }
    ~ShadowCullingTest() override
    {
        GetTemporaryRenderTexturePool()->ReleaseAll();
        DestroyRenderTexturePool();
        GetRenderBatcherCallbacks() = RenderBatcherCallbacks{};
        for (CasterRenderer* r : m_Renderers)
            delete r;
        SetManagerAtIndex(kQualitySettings, nullptr);
        g_GraphicsCaps = m_SavedCaps;
    }
    QualitySetting& Level() { return m_Quality->GetLevels()[size_t(m_Quality->GetCurrentIndex())]; }

    Varav::Material* NewMaterial(const char* text)
    {
        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetText(text);
        return Varav::Material::CreateWithShader(shader, 0);
    }
    // A renderer in the camera's one-frame source, with a unit box at the position.
    CasterRenderer& AddCaster(Varav::Material* material, const Vector3f& position, uint32_t layer = 0)
    {
        CasterRenderer* renderer = new CasterRenderer(material->GetInstanceID());
        m_Renderers.push_back(renderer);
        SceneNode node;
        node.renderer = renderer;
        node.layer = layer;
        m_Nodes.push_back(node);
        m_Bounds.push_back(AABB(position, Vector3f(0.5f, 0.5f, 0.5f)));
        TransformInfo& info = renderer->GetWritableTransformInfo();
        info.worldMatrix.SetTranslate(position);
        info.worldAABB = m_Bounds.back();
        info.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        return *renderer;
    }
    ShadowCullData& SetupCull()
    {
        m_Camera->CalculateCullingParameters(m_Results.sceneCullParameters);
        RendererCullData& source = m_Results.sceneCullParameters.renderers[kCameraIntermediate];
        source.nodes = m_Nodes.data();
        source.bounds = m_Bounds.data();
        source.rendererCount = int(m_Nodes.size());
        SetupShadowCullData(*m_Camera, m_Camera->GetPosition(), m_Results, m_Results.shadowCullData);
        return m_Results.shadowCullData;
    }
    static ActiveLight Active(Light& light)
    {
        ActiveLight a{};
        a.light = &light;
        a.lightType = light.GetType();
        a.screenRect = Rectf(0, 0, 1, 1);
        a.visible = true;
        return a;
    }

    InstalledDevice m_Device;
    CameraTestScope m_Scope;
    GraphicsCaps m_SavedCaps;
    Camera* m_Camera = nullptr;
    QualitySettings* m_Quality = nullptr;
    CullResults m_Results;
    std::vector<CasterRenderer*> m_Renderers;
    std::vector<SceneNode> m_Nodes;
    std::vector<AABB> m_Bounds;
};

bool Inside(const Plane* planes, int count, const Vector3f& p)
{
    for (int i = 0; i < count; ++i)
        if (planes[i].GetDistanceToPoint(p) < -1e-3f)
            return false;
    return true;
}
} // namespace

TEST_F(ShadowCullingTest, TheCasterVolumeHoldsTheShadowedViewAndWhatLiesTowardTheLight)
{
    const ShadowCullData& data = SetupCull();
    const Quaternionf down(std::sin(0.75f), 0, 0, std::cos(0.75f));
    const Quaternionf back(0, 1, 0, 0);
    const Quaternionf sideways(0, std::sin(0.6f), 0, std::cos(0.6f));
    const struct
    {
        const char* name;
        int type;
        Vector3f position;
        Quaternionf rotation;
        // Whether what lies beyond the shadow distance along the view is left out.
        bool farClosed;
    } cases[] = {
        {"sun along the view", kLightDirectionalType, Vector3f(0, 0, 0), Quaternionf::identity(), true},
        {"sun against the view", kLightDirectionalType, Vector3f(0, 0, 0), back, false},
        {"sun from above", kLightDirectionalType, Vector3f(0, 0, 0), down, true},
        {"sun from the side", kLightDirectionalType, Vector3f(0, 0, 0), sideways, true},
        {"lamp behind the camera", kLightPoint, Vector3f(0, 2, -5), Quaternionf::identity(), true},
        {"lamp inside the view", kLightPoint, Vector3f(0, 0, 6), Quaternionf::identity(), true},
        {"spot far to the side", kLightSpot, Vector3f(30, 0, 5), Quaternionf::identity(), true},
    };
    // Points within the view up to the shadow distance.
    const Vector3f inView[] = {Vector3f(0, 0, 1), Vector3f(0, 0, 14.5f), Vector3f(7.5f, 7.5f, 14), Vector3f(-7.5f, -7.5f, 14),
                               Vector3f(0.1f, -0.1f, 0.4f)};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Light& light = MakeLight(c.name, c.type, c.position, c.rotation);
        Plane planes[kMaxShadowCasterPlanes];
        const int count = CalculateLightShadowCasterPlanes(data, light, planes);
        EXPECT_LE(count, int(kMaxShadowCasterPlanes));
        EXPECT_GE(count, 1);
        for (const Vector3f& p : inView)
        {
            EXPECT_TRUE(Inside(planes, count, p)) << p.x << " " << p.y << " " << p.z;
            if (c.type == kLightDirectionalType)
            {
                // Up the beam toward the sun, a caster still throws its shadow onto p.
                EXPECT_TRUE(Inside(planes, count, p - light.GetWorldForward() * 40.0f)) << "toward the light";
            }
            else
                EXPECT_TRUE(Inside(planes, count, c.position + (p - c.position) * 0.5f)) << "between the lamp and the view";
        }
        if (c.type == kLightDirectionalType)
        {
            // Down the beam beyond the view nothing casts into it.
            EXPECT_FALSE(Inside(planes, count, Vector3f(0, 0, 8) + light.GetWorldForward() * 60.0f)) << "away from the light";
        }
        EXPECT_EQ(!c.farClosed, Inside(planes, count, Vector3f(0, 0, 19))) << "beyond the shadow distance, along the view";
    }
}

TEST_F(ShadowCullingTest, CasterCandidatesFollowTheRendererTheLightmapAndTheLayers)
{
    Varav::Material* material = NewMaterial(kCaster);
    CasterRenderer& plain = AddCaster(material, Vector3f(0, 0, 5));
    CasterRenderer& quiet = AddCaster(material, Vector3f(0, 0, 5));
    quiet.SetCasts(false);
    CasterRenderer& baked = AddCaster(material, Vector3f(0, 0, 5));
    baked.SetLightmapIndex(3);
    AddCaster(material, Vector3f(0, 0, 5), 4);
    AddCaster(material, Vector3f(0, 0, 12), 6);
    float distances[32] = {};
    distances[6] = 8.0f;
    m_Camera->SetLayerCullDistances(distances);
    const ShadowCullData& data = SetupCull();
    const struct
    {
        const char* name;
        bool excludeLightmapped, spherical;
        uint32_t mask;
        bool expected[5];
    } cases[] = {
        {"everything", false, false, ~0u, {true, false, true, true, false}},
        {"lightmapped left out", true, false, ~0u, {true, false, false, true, false}},
        {"layer 4 masked", false, false, ~(1u << 4), {true, false, true, false, false}},
        {"spherical layer distance", false, true, ~0u, {true, false, true, true, false}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ShadowCullData copy = data;
        copy.layerCullSpherical = c.spherical;
        const ShadowCasterFilter filter = {&copy, c.excludeLightmapped, c.mask};
        for (size_t i = 0; i < m_Nodes.size(); ++i)
            EXPECT_EQ(c.expected[i], IsShadowCasterCandidate(filter, m_Nodes[i], m_Bounds[i])) << i;
    }
    // Within the layer's distance the far caster counts again.
    m_Bounds[4] = AABB(Vector3f(0, 0, 7), Vector3f(0.5f, 0.5f, 0.5f));
    const ShadowCasterFilter filter = {&data, false, ~0u};
    EXPECT_TRUE(IsShadowCasterCandidate(filter, m_Nodes[4], m_Bounds[4]));
    (void)plain;
}

TEST_F(ShadowCullingTest, TheDrawKeyOrdersMaterialMeshTransformAndDepth)
{
    Matrix4x4f worldToClip = m_Camera->GetWorldToClipMatrix();
    const uint64_t key = ShadowCasterDrawKey(0xABCD1234u, 0x12345, 7, Vector3f(0, 0, 5), worldToClip);
    EXPECT_EQ(0xABCD1234u, uint32_t(key >> 32));
    EXPECT_EQ(0x2345u, uint32_t(key >> 16) & 0xFFFF) << "the mesh's low 16 bits";
    EXPECT_EQ(3u, uint32_t(key >> 14) & 3) << "the transform type's low two bits";
    const struct
    {
        const char* name;
        Vector3f center;
        uint32_t low, high;
    } depths[] = {
        {"at the near plane", Vector3f(0, 0, 0.3f), 0, 0},
        {"behind the camera", Vector3f(0, 0, -5), 16383, 16383},
        {"beyond the far plane", Vector3f(0, 0, 40), 16383, 16383},
        {"in between", Vector3f(0, 0, 5), 1, 16382},
    };
    for (const auto& d : depths)
    {
        SCOPED_TRACE(d.name);
        const uint32_t depth = uint32_t(ShadowCasterDrawKey(0, 0, 0, d.center, worldToClip)) & 16383;
        EXPECT_GE(depth, d.low);
        EXPECT_LE(depth, d.high);
    }
}

TEST_F(ShadowCullingTest, EachCubeFaceLooksDownItsOwnAxis)
{
    const Vector3f light(1, 2, 3);
    const Vector3f axes[6] = {Vector3f(1, 0, 0), Vector3f(-1, 0, 0), Vector3f(0, 1, 0), Vector3f(0, -1, 0), Vector3f(0, 0, 1), Vector3f(0, 0, -1)};
    for (int face = 0; face < 6; ++face)
    {
        SCOPED_TRACE(face);
        const Vector3f seen = CubeFaceViewMatrix(face, light).MultiplyPoint3(light + axes[face] * 2.0f);
        EXPECT_NEAR(0.0f, seen.x, 1e-5f);
        EXPECT_NEAR(0.0f, seen.y, 1e-5f);
        EXPECT_NEAR(-2.0f, seen.z, 1e-5f) << "in front of the face's view";
    }
}

TEST_F(ShadowCullingTest, AMapIsTakenOnlyForReceiversAndCastersItCanDraw)
{
    Varav::Material* caster = NewMaterial(kCaster);
    Varav::Material* plain = NewMaterial(kNoCaster);
    RenderTexturePool& pool = *GetTemporaryRenderTexturePool();
    const struct
    {
        const char* name;
        int lightType;
        bool receivers, cubeTargets;
        Varav::Material* material;
        bool expected;
    } cases[] = {
        {"sun over a caster", kLightDirectionalType, true, true, caster, true},
        {"spot over a caster", kLightSpot, true, true, caster, true},
        {"lamp over a caster", kLightPoint, true, true, caster, true},
        {"no receivers", kLightDirectionalType, false, true, caster, false},
        {"no shadow-caster pass", kLightDirectionalType, true, true, plain, false},
        {"lamp without cube targets", kLightPoint, true, false, caster, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        m_Nodes.clear();
        m_Bounds.clear();
        CasterRenderer& renderer = AddCaster(c.material, Vector3f(0, 0, 5));
        g_GraphicsCaps.supportsRenderToCubemap = c.cubeTargets;
        ShadowCullData& data = SetupCull();
        // The lamp and the spot just behind the caster, lighting it and the view.
        Light& light = MakeLight(c.name, c.lightType, Vector3f(0, 0, 2));
        light.SetRange(10.0f);
        light.SetShadows(1);
        const ActiveLight active = Active(light);
        MinMaxAABB receivers;
        if (c.receivers)
            receivers = MinMaxAABB(Vector3f(-1, -1, 6), Vector3f(1, 1, 8));
        Matrix4x4f worldToShadow[4];
        const size_t freeBefore = pool.GetFreeCount();
        RenderTexture* map = RenderShadowMap(data, active, receivers, false, worldToShadow);
        EXPECT_EQ(c.expected, map != nullptr);
        EXPECT_EQ(c.expected ? 1u : 0u, pool.GetTakenCount()) << "a refused map goes back to the pool";
        if (map != nullptr)
        {
            EXPECT_GT(renderer.draws, 0) << "the caster was drawn";
            EXPECT_EQ(c.lightType == kLightPoint ? int(kTexDimensionCube) : int(kTexDimension2D), map->GetDimension());
            RenderTexture::SetActive(nullptr);
            pool.ReleaseTemporary(map);
        }
        else if (!c.receivers || !c.cubeTargets)
        {
            EXPECT_EQ(freeBefore, pool.GetFreeCount()) << "no texture was taken at all";
        }
    }
}
