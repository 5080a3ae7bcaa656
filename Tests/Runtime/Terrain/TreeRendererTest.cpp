// The tree renderer on the real GLES2 device with the data folder's tree shaders: which trees
// become meshes and which billboards at what fade, the properties of the mesh-tree renderers and
// the global light slots, the cached leaf meshes and the frame's billboard mesh, and a billboard
// read back from the frame.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/WindZone.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Mesh/MeshIntermediateRenderer.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Terrain/Rendering/TreeBinaryTree.h"
#include "Runtime/Terrain/Rendering/TreeImposter.h"
#include "Runtime/Terrain/Rendering/TreeRenderer.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/Terrain/TerrainRenderingScope.h"

namespace
{
const int kTreeSquashAmount = MakePropertyName("_SquashAmount").index;
const int kTreeColor = MakePropertyName("_Color").index;
const int kTreeBend = MakePropertyName("_TerrainEngineBendTree").index;
const int kTreeCutoff = MakePropertyName("_Cutoff").index;
const int kTreeScale = MakePropertyName("_Scale").index;
const int kTreeWind = MakePropertyName("_Wind").index;

// The camera stands at the terrain's middle, two units up, looking along +x; trees stand on the
// line z = 500 at their distance from it.
const float kTreeSide = 1000.0f;
const Vector3f kTreeCamera(0.0f, 2.0f, 500.0f);

class TreeRendererTest : public TerrainRenderingTest
{
protected:
    void SetUp() override
    {
        TerrainRenderingTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NO_FATAL_FAILURE(LoadTreeShaders(m_TreeShader));
        ASSERT_NE(LoadShader("TerrainBillboardTree.shader", m_ListBillboardShader), nullptr);
        m_Data = ProduceObject<TerrainData>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(m_Data);
        m_Data->SetName("Forest");
        m_Data->GetHeightmap().SetResolution(33);
        m_Data->GetHeightmap().SetSize(Vector3f(kTreeSide, 10.0f, kTreeSide));
        m_Camera = &MakeCamera("viewer", false);
        m_Camera->SetFar(1000.0f);
        m_Camera->SetClearFlags(kClearSolidColor);
        m_Camera->SetBackgroundColor(ColorRGBAf(0, 0, 1, 1));
        m_Camera->SetRenderingPath(kRenderPathForward);
        m_Camera->SetNormalizedViewportRect(
            Rectf(0, 0, 64.0f / float(m_Scope->SurfaceWidth()), 64.0f / float(m_Scope->SurfaceHeight())));
        Transform& transform = *m_Camera->GetGameObject().GetTransformPtr();
        transform.SetPosition(kTreeCamera);
        transform.SetLocalEulerAngles(Vector3f(0, 90, 0));
    }

    void TearDown() override
    {
        m_Renderer.reset();
        TerrainRenderingTest::TearDown();
    }

    // A prefab of a mesh with those bounds and sub-meshes, one tree material per colour.
    void AddPrototype(const std::vector<ColorRGBAf>& colors, int subMeshes = 1,
                      const AABB& bounds = AABB(Vector3f(0, 0.5f, 0), Vector3f(0.5f, 0.5f, 0.05f)), float bend = 1.0f)
    {
        Varav::GameObject* prefab = NewGameObjectWithComponents("Tree", "MeshFilter", "MeshRenderer", nullptr);
        Mesh* mesh = NewBox(Vector3f(0.1f, 1, 1));
        std::vector<int> indices;
        mesh->GetIndices(indices, 0);
        mesh->SetSubMeshCount(subMeshes);
        for (int s = 0; s < subMeshes; ++s)
            mesh->SetTriangles(indices.data(), int(indices.size()), s, kPrimitiveTriangles, 0);
        // The quad stands on the ground.
        mesh->SetBounds(bounds);
        static_cast<MeshFilter*>(prefab->FindComponentExact(MeshFilter::kClassID))->SetMesh(mesh);
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(prefab->FindComponentExact(MeshRenderer::kClassID));
        renderer.ResizeMaterialList(int(colors.size()));
        for (size_t i = 0; i < colors.size(); ++i)
        {
            Varav::Material* material = Varav::Material::CreateWithShader(m_TreeShader, 0);
            material->SetColor(MakePropertyName("_Color"), colors[i]);
            renderer.SetMaterial(material->GetInstanceID(), int(i));
        }
        TreePrototype prototype;
        prototype.prefab = PPtr<Varav::GameObject>(prefab);
        prototype.bendFactor = bend;
        m_Prototypes.push_back(prototype);
        m_Data->GetTreeDatabase().SetTreePrototypes(m_Prototypes);
    }

    // A tree straight ahead of the camera at that distance.
    void AddTreeAhead(float distance, int prototype = 0)
    {
        TreeInstance tree;
        tree.position = Vector3f((kTreeCamera.x + distance) / kTreeSide, 0.0f, kTreeCamera.z / kTreeSide);
        tree.index = prototype;
        m_Data->GetTreeDatabase().GetInstances().push_back(tree);
    }

    TreeRenderer& MakeRenderer(int lightmapIndex = -1)
    {
        m_Renderer = std::make_unique<TreeRenderer>(m_Data->GetTreeDatabase(), Vector3f(0, 0, 0), lightmapIndex);
        return *m_Renderer;
    }

    void RenderFrame(float billboard, float trees, float fade, const std::vector<Light*>& lights = {})
    {
        m_Camera->GetIntermediateRenderers().Clear();
        GetGfxDevice().BeginFrame();
        m_Renderer->Render(*m_Camera, lights, billboard, trees, fade, 0, 0);
        GetGfxDevice().EndFrame();
    }

    bool IsMeshTree(int tree) const
    {
        const std::vector<uint32_t>& meshes = m_Renderer->GetMeshTrees();
        return std::find(meshes.begin(), meshes.end(), uint32_t(tree)) != meshes.end();
    }

    // How many trees the frame's billboard mesh holds.
    int SingleBillboards() const
    {
        Mesh* mesh = m_Renderer->GetBillboardMesh();
        return mesh != nullptr ? int(mesh->GetVertexCount() / 4) : 0;
    }

    float SquashAmount(int tree) const
    {
        const TreeRenderer::RendererRange range = m_Renderer->GetTreeRenderers(tree);
        const float* value = m_Renderer->GetRenderer(range.first)->GetProperties().GetFloat(kTreeSquashAmount);
        return value != nullptr ? *value : -1.0f;
    }

    // One frame of the only tree, a mesh tree, drawn by the camera as it draws any renderer of the
    // scene, with the renderer's own properties or those given; answers whether each pixel of the
    // 64 x 64 view (rows counting up from the bottom) is red.
    std::vector<bool> RenderRedMeshTree(const MaterialPropertyBlock* properties = nullptr)
    {
        TreeRenderer& renderer = MakeRenderer();
        GetCameraListManager()->SetCurrentCamera(m_Camera);
        m_Camera->GetIntermediateRenderers().Clear();
        GetGfxDevice().BeginFrame();
        renderer.Render(*m_Camera, {}, 50, 200, 5, 0, 0);
        const TreeRenderer::RendererRange range = renderer.GetTreeRenderers(0);
        EXPECT_TRUE(IsMeshTree(0));
        EXPECT_EQ(range.count, 1);
        std::vector<uint8_t> rgba(64 * 64 * 4);
        if (IsMeshTree(0) && range.count == 1)
        {
            TreeMeshIntermediateRenderer& mesh = *renderer.GetRenderer(range.first);
            DrawMeshIntermediate(mesh.GetTransformInfo().worldMatrix, mesh.GetMesh(), mesh.GetMaterial(0), 0, false, false,
                                 mesh.GetSubMeshIndex(), m_Camera, properties != nullptr ? properties : &mesh.GetProperties());
            m_Camera->StandaloneRender(kRenderFlagSetRenderTarget, nullptr, "");
            EXPECT_TRUE(GetGfxDevice().CaptureScreenshot(0, 0, 64, 64, rgba.data()));
        }
        GetGfxDevice().EndFrame();
        std::vector<bool> red(64 * 64);
        for (size_t i = 0; i < red.size(); ++i)
            red[i] = rgba[i * 4] > 200 && rgba[i * 4 + 1] < 50 && rgba[i * 4 + 2] < 50;
        return red;
    }

    bool m_ListBillboardShader = true;
    Shader* m_TreeShader = nullptr;
    TerrainData* m_Data = nullptr;
    Camera* m_Camera = nullptr;
    std::vector<TreePrototype> m_Prototypes;
    std::unique_ptr<TreeRenderer> m_Renderer;
};

class TreeRendererWithoutBillboardShaderTest : public TreeRendererTest
{
protected:
    TreeRendererWithoutBillboardShaderTest() { m_ListBillboardShader = false; }
};

// Fade f gives a squash amount of f + (1 - f) x 0.04.
float TreeFadeOf(float squash) { return (squash - 0.04f) / 0.96f; }
} // namespace

TEST_F(TreeRendererTest, DistancesChooseMeshTreesBillboardsAndTheFade)
{
    struct Case
    {
        const char* what;
        float billboard, trees, fade;
        bool renderTextures;
        // Per tree distance: 0 not drawn, 1 mesh tree, 2 billboard.
        std::vector<std::pair<float, int>> expected;
        float sqrBillboard, crossFade;
    } cases[] = {
        {"(50, 200, 5)", 50, 200, 5, true, {{40, 1}, {50, 1}, {53, 1}, {55, 1}, {56, 2}, {150, 2}, {199, 2}, {250, 0}}, 55 * 55, 5},
        {"(300, 200, 5)", 300, 200, 5, true, {{40, 1}, {150, 1}, {199, 1}, {250, 0}}, 200 * 200, 0},
        {"F = -3", 50, 200, -3, true, {{40, 1}, {50, 1}, {53, 2}, {150, 2}, {250, 0}}, 50 * 50, 0},
        {"without render textures", 50, 200, 5, false, {{40, 1}, {49, 1}, {50, 0}, {53, 0}, {150, 0}, {250, 0}}, 50 * 50, 0},
    };
    AddPrototype({ColorRGBAf(1, 0, 0, 1)});
    for (const Case& c : cases)
    {
        m_Data->GetTreeDatabase().GetInstances().clear();
        for (const auto& [distance, kind] : c.expected)
            AddTreeAhead(distance);
        RenderTexture::SetEnabled(c.renderTextures);
        MakeRenderer();
        RenderFrame(c.billboard, c.trees, c.fade);
        EXPECT_EQ(m_Renderer->GetSqrBillboardDistance(), c.sqrBillboard) << c.what;
        EXPECT_EQ(m_Renderer->GetCrossFadeLength(), c.crossFade) << c.what;
        int billboards = 0;
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            const int kind = c.expected[i].second;
            EXPECT_EQ(IsMeshTree(int(i)), kind == 1) << c.what << ": tree at " << c.expected[i].first;
            billboards += kind == 2;
        }
        EXPECT_EQ(SingleBillboards(), billboards) << c.what;
        // Fade 1 up to the billboard start, smoothly down to 0 at the switch distance; only trees at
        // fade 1 cast and receive shadows.
        for (size_t i = 0; i < c.expected.size(); ++i)
        {
            if (c.expected[i].second != 1)
                continue;
            const float distance = c.expected[i].first;
            float fade = 1.0f;
            if (c.crossFade > 0.0f)
            {
                const float u = std::clamp((55.0f - distance) / 5.0f, 0.0f, 1.0f);
                fade = 3 * u * u - 2 * u * u * u;
            }
            EXPECT_NEAR(TreeFadeOf(SquashAmount(int(i))), fade, 1e-5f) << c.what << ": tree at " << distance;
            const TreeMeshIntermediateRenderer& r = *m_Renderer->GetRenderer(m_Renderer->GetTreeRenderers(int(i)).first);
            EXPECT_EQ(r.GetCastShadows(), fade >= 1.0f) << c.what << ": tree at " << distance;
            EXPECT_EQ(r.GetReceiveShadows(), fade >= 1.0f) << c.what << ": tree at " << distance;
        }
    }
    RenderTexture::SetEnabled(true);
}

TEST_F(TreeRendererTest, ConstructionNeedsMaterialsAndFindsTheBillboardShader)
{
    // A prototype without materials: nothing to draw, ever.
    AddPrototype({});
    AddTreeAhead(10);
    EXPECT_EQ(MakeRenderer().GetDatabase(), nullptr);
    EXPECT_EQ(m_Renderer->GetRoot(), nullptr);
    RenderFrame(50, 200, 5);
    EXPECT_TRUE(m_Renderer->GetMeshTrees().empty());

    m_Prototypes.clear();
    AddPrototype({ColorRGBAf(1, 1, 1, 1)});
    ScopeLog().clear();
    TreeRenderer& renderer = MakeRenderer();
    ASSERT_NE(renderer.GetRoot(), nullptr);
    Varav::Material* billboard = renderer.GetBillboardMaterial();
    ASSERT_NE(billboard, nullptr);
    EXPECT_STREQ(billboard->GetShader()->GetName(), "Hidden/TerrainEngine/BillboardTree");
    EXPECT_EQ(billboard->GetHideFlags(), kTerrainOwnObjectHideFlags);
    EXPECT_EQ(billboard->GetTexture(MakePropertyName("_MainTex")), renderer.GetImposter()->GetTexture());
    EXPECT_TRUE(ScopeLog().empty());
}

TEST_F(TreeRendererWithoutBillboardShaderTest, DiffuseIsUsedWithTheError)
{
    AddPrototype({ColorRGBAf(1, 1, 1, 1)});
    TreeRenderer& renderer = MakeRenderer();
    EXPECT_STREQ(renderer.GetBillboardMaterial()->GetShader()->GetName(), "Diffuse");
    EXPECT_TRUE(ScopeLogged("Unable to find shaders used for the terrain engine. Please include Nature/Terrain/Diffuse "
                            "shader in Graphics settings."));
}

TEST_F(TreeRendererTest, TreeRenderersPerSubMeshWithTheirBoundsTintAndLightmap)
{
    // Three sub-meshes and two materials: two renderers a tree.
    AddPrototype({ColorRGBAf(1, 1, 1, 1), ColorRGBAf(0.5f, 1, 1, 1)}, 3, AABB(Vector3f(0, 1, 0), Vector3f(0.5f, 1, 0.5f)));
    AddTreeAhead(10);
    AddTreeAhead(20);
    TreeInstance& tinted = m_Data->GetTreeDatabase().GetInstances()[1];
    tinted.color = ColorRGBA32(200, 100, 50, 255);
    tinted.lightmapColor = ColorRGBA32(255, 128, 255, 255);
    tinted.widthScale = 2.0f;
    tinted.heightScale = 3.0f;
    TreeRenderer& renderer = MakeRenderer(3);
    ASSERT_EQ(renderer.GetRendererCount(), 4);
    EXPECT_EQ(renderer.GetTreeRenderers(0).first, 0);
    EXPECT_EQ(renderer.GetTreeRenderers(0).count, 2);
    EXPECT_EQ(renderer.GetTreeRenderers(1).first, 2);
    EXPECT_EQ(renderer.GetRenderer(3)->GetSubMeshIndex(), 1);
    // Scaled about the mesh's bottom, placed at the tree's root.
    const AABB world = renderer.GetRenderer(2)->GetWorldAABB();
    EXPECT_FLOAT_EQ(world.m_Center.x, 20.0f);
    EXPECT_FLOAT_EQ(world.m_Center.y, 1.0f + 1.0f * 2.0f);
    EXPECT_FLOAT_EQ(world.m_Extent.x, 1.0f);
    EXPECT_FLOAT_EQ(world.m_Extent.y, 3.0f);

    RenderFrame(50, 200, 5);
    dynamic_array<SceneNode> nodes;
    dynamic_array<AABB> bounds;
    renderer.CollectTreeRenderers(nodes, bounds);
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(bounds.size(), 4u);
    const MaterialPropertyBlock& second = renderer.GetRenderer(3)->GetProperties();
    ColorRGBAf color;
    ASSERT_TRUE(second.GetColor(kTreeColor, color));
    EXPECT_FLOAT_EQ(color.r, 0.5f * 200.0f / 255.0f);
    EXPECT_FLOAT_EQ(color.g, 50.0f / 255.0f);
    EXPECT_FLOAT_EQ(color.b, 50.0f / 255.0f);
    EXPECT_FLOAT_EQ(color.a, 1.0f);
    EXPECT_FLOAT_EQ(*second.GetFloat(kTreeCutoff), 0.5f);
    const float* scale = second.GetVector(kTreeScale);
    EXPECT_EQ(std::vector<float>(scale, scale + 4), (std::vector<float>{2, 3, 2, 1}));
    // No wind zone: no wind and no bend.
    const float* wind = second.GetVector(kTreeWind);
    EXPECT_EQ(std::vector<float>(wind, wind + 4), (std::vector<float>{0, 0, 0, 0}));
    const float* bend = second.GetMatrix(kTreeBend);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(bend[i], Matrix4x4f::identity.m_Data[i]) << i;
    // The seven properties in their order.
    ASSERT_EQ(second.GetEntryCount(), 7);
    for (int i = 0; i < renderer.GetRendererCount(); ++i)
    {
        EXPECT_EQ(renderer.GetRenderer(i)->GetLightmapIndex(), 254) << i;
        EXPECT_EQ(nodes[size_t(i)].renderer, renderer.GetRenderer(i));
    }
    renderer.SetLightmapIndex(-1);
    RenderFrame(50, 200, 5);
    EXPECT_EQ(renderer.GetRenderer(0)->GetLightmapIndex(), -1);
}

TEST_F(TreeRendererTest, WindBendsMeshTreesDownWindByTheirBendFactor)
{
    WindZone::RegisterClass();
    Object::InitializeClasses();
    // A directional zone blowing along +z.
    Varav::GameObject* holder = Varav::GameObject::Allocate(0);
    Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(transform);
    holder->AddComponentInternal(transform);
    transform->ResetToDefaults();
    WindZone* zone = ProduceObject<WindZone>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(zone);
    zone->SetMode(WindZone::kDirectional);
    holder->AddComponentInternal(zone);
    holder->Activate();

    AddPrototype({ColorRGBAf(1, 1, 1, 1)}, 1, AABB(Vector3f(0, 0.5f, 0), Vector3f(0.5f, 0.5f, 0.5f)), 1.0f);
    AddPrototype({ColorRGBAf(1, 1, 1, 1)}, 1, AABB(Vector3f(0, 0.5f, 0), Vector3f(0.5f, 0.5f, 0.5f)), 0.0f);
    AddTreeAhead(10, 0);
    AddTreeAhead(20, 1);
    TreeRenderer& renderer = MakeRenderer();
    RenderFrame(50, 200, 5);
    auto properties = [&](int tree) -> const MaterialPropertyBlock& {
        return renderer.GetRenderer(renderer.GetTreeRenderers(tree).first)->GetProperties();
    };
    const float* wind = properties(0).GetVector(kTreeWind);
    ASSERT_NE(wind, nullptr);
    EXPECT_EQ(wind[0], 0.0f);
    EXPECT_GT(wind[2], 0.0f);
    const float strength = wind[2];

    // The bent tree's up axis leans towards +z by about 7 degrees per unit of wind; the shake adds
    // less than one more.
    Matrix4x4f bend;
    std::copy(properties(0).GetMatrix(kTreeBend), properties(0).GetMatrix(kTreeBend) + 16, bend.m_Data);
    const Vector3f up = bend.MultiplyVector3(Vector3f(0, 1, 0));
    // Sideways only the shake about z, half a degree per unit of wind at most.
    EXPECT_LT(std::fabs(up.x), std::sin(0.6f * strength * 3.1415927f / 180.0f));
    EXPECT_GT(up.z, 0.0f);
    const float lean = std::atan2(up.z, up.y) * 180.0f / 3.1415927f;
    EXPECT_NEAR(lean, 7.0f * strength, 0.75f * strength);

    // A bend factor of 0 keeps the tree upright in the same wind.
    const float* upright = properties(1).GetMatrix(kTreeBend);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(upright[i], Matrix4x4f::identity.m_Data[i], 1e-6f) << i;
}

TEST_F(TreeRendererTest, TheFirstFourLightsFillTheSlots)
{
    AddPrototype({ColorRGBAf(1, 1, 1, 1)});
    AddTreeAhead(10);
    MakeRenderer();
    std::vector<Light*> lights;
    for (int i = 0; i < 6; ++i)
    {
        Light& light = MakeLight(("light " + std::to_string(i)).c_str(), kLightDirectionalType, Vector3f(0, 0, 0),
                                 EulerToQuaternion(Vector3f(0.1f * float(i + 1), 0.0f, 0.0f)));
        light.SetColor(ColorRGBAf(0.5f, 0.25f, 1.0f, 1.0f));
        light.SetIntensity(float(i + 1));
        lights.push_back(&light);
    }
    auto slot = [](const char* name, int i) {
        int source = 0;
        const Vector4f* value = GlobalPropertySheet->GetVectorValue(MakePropertyName((name + std::to_string(i)).c_str()), &source);
        return value != nullptr ? *value : Vector4f(-9, -9, -9, -9);
    };
    RenderFrame(50, 200, 5, lights);
    for (int i = 0; i < 4; ++i)
    {
        const Vector3f down = RotateVectorByQuat(EulerToQuaternion(Vector3f(0.1f * float(i + 1), 0, 0)), Vector3f(0, 0, 1));
        const Vector4f direction = slot("_TerrainTreeLightDirections", i);
        EXPECT_NEAR(direction.x, -down.x, 1e-5f) << i;
        EXPECT_NEAR(direction.y, -down.y, 1e-5f) << i;
        EXPECT_NEAR(direction.z, -down.z, 1e-5f) << i;
        EXPECT_EQ(direction.w, 0.0f) << i;
        const Vector4f color = slot("_TerrainTreeLightColors", i);
        EXPECT_FLOAT_EQ(color.x, 0.5f * float(i + 1)) << i;
        EXPECT_FLOAT_EQ(color.y, 0.25f * float(i + 1)) << i;
        EXPECT_FLOAT_EQ(color.w, float(i + 1)) << i;
    }

    // Two lights: the colours of slots 2 and 3 go dark, their directions stay.
    const Vector4f third = slot("_TerrainTreeLightDirections", 2);
    RenderFrame(50, 200, 5, {lights[4], lights[5]});
    EXPECT_FLOAT_EQ(slot("_TerrainTreeLightColors", 0).x, 0.5f * 5.0f);
    for (int i : {2, 3})
    {
        const Vector4f color = slot("_TerrainTreeLightColors", i);
        EXPECT_EQ(color.x, 0.0f);
        EXPECT_EQ(color.y, 0.0f);
        EXPECT_EQ(color.z, 0.0f);
        EXPECT_EQ(color.w, 0.0f);
    }
    EXPECT_EQ(slot("_TerrainTreeLightDirections", 2).y, third.y);
}

TEST_F(TreeRendererTest, TheBillboardOfATreeAndTheFramesLimit)
{
    // h 4, v 4, w 1.9 x 1.5 = 2.85.
    AddPrototype({ColorRGBAf(1, 1, 1, 1)}, 1, AABB(Vector3f(0.5f, 2, 0), Vector3f(1, 2, 0.5f)));
    AddTreeAhead(100);
    TreeInstance& tree = m_Data->GetTreeDatabase().GetInstances()[0];
    tree.widthScale = 2.0f;
    tree.heightScale = 1.0f;
    tree.color = ColorRGBA32(255, 128, 0, 255);
    tree.lightmapColor = ColorRGBA32(255, 255, 255, 128);
    TreeRenderer& renderer = MakeRenderer();
    const Rectf rect = renderer.GetImposter()->GetUVRects()[0];
    Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    renderer.GenerateBillboardMesh(*mesh, {0}, true);
    ASSERT_EQ(mesh->GetVertexCount(), 4u);
    const VertexData& data = mesh->GetVertexData();
    const Vector2f uv0[4] = {{rect.x, -4}, {rect.x + rect.width, -4}, {rect.x, 4}, {rect.x + rect.width, 4}};
    const Vector2f uv1[4] = {{-2.85f, 0}, {2.85f, 0}, {-2.85f, 4}, {2.85f, 4}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(data.GetVertexBegin()[size_t(i)], Vector3f(100, 0, 500)) << i;
        EXPECT_EQ(data.GetUVBegin(0)[size_t(i)], uv0[i]) << i;
        EXPECT_FLOAT_EQ(data.GetUVBegin(1)[size_t(i)].x, uv1[i].x) << i;
        EXPECT_FLOAT_EQ(data.GetUVBegin(1)[size_t(i)].y, uv1[i].y) << i;
        const ColorRGBA32 c = data.GetColorBegin()[size_t(i)];
        EXPECT_EQ(std::vector<int>({c.r, c.g, c.b, c.a}), std::vector<int>({255, 128, 0, 128})) << i;
    }
    EXPECT_EQ(mesh->GetBounds().m_Center, Vector3f(100, 2, 500));
    EXPECT_FLOAT_EQ(mesh->GetBounds().m_Extent.x, 2.85f);
    EXPECT_FLOAT_EQ(mesh->GetBounds().m_Extent.y, 2.0f);
    std::vector<int> triangles;
    mesh->GetTriangles(triangles);
    EXPECT_EQ(triangles, (std::vector<int>{0, 1, 2, 2, 1, 3}));
    DeleteObject(mesh);
}

TEST_F(TreeRendererTest, MoreSingleBillboardsThanSixteenBitIndicesReachDrawTheNearestOnce)
{
    // Trees so wide that every leaf box reaches the camera: all of them are single billboards.
    AddPrototype({ColorRGBAf(1, 1, 1, 1)}, 1, AABB(Vector3f(0, 1, 0), Vector3f(120, 1, 120)));
    for (int i = 0; i < TreeRenderer::kMaxSingleBillboards + 1; ++i)
        AddTreeAhead(60.0f + float(i % 100));
    MakeRenderer();
    ScopeLog().clear();
    RenderFrame(50, 200, 5);
    ASSERT_EQ(SingleBillboards(), TreeRenderer::kMaxSingleBillboards);
    RenderFrame(50, 200, 5);
    EXPECT_EQ(SingleBillboards(), TreeRenderer::kMaxSingleBillboards);
    int at159 = 0;
    for (const TreeInstance& t : m_Data->GetTreeDatabase().GetInstances())
        at159 += TreeBinaryTree::TreeRoot(t, Vector3f(0, 0, 0), Vector3f(1000, 10, 1000)).x == 159.0f;
    EXPECT_EQ(at159, 163);
    ASSERT_EQ(ScopeLog().size(), 1u);
    EXPECT_NE(ScopeLog()[0].find("only the nearest 16384 are drawn"), std::string::npos) << ScopeLog()[0];
    // One of the 163 farthest trees was left out.
    const VertexData& data = m_Renderer->GetBillboardMesh()->GetVertexData();
    int farthest = 0;
    for (int i = 0; i < 4 * TreeRenderer::kMaxSingleBillboards; ++i)
        farthest += data.GetVertexBegin()[size_t(i)].x == 159.0f;
    EXPECT_EQ(farthest, 4 * 162);
}

TEST_F(TreeRendererTest, FarLeavesKeepTheirMeshUntilAWalkLeavesThemOut)
{
    AddPrototype({ColorRGBAf(1, 1, 1, 1)});
    // 600 trees 150..180 units ahead split into two leaves, both beyond the billboard distance.
    for (int i = 0; i < 600; ++i)
        AddTreeAhead(150.0f + 30.0f * float(i) / 600.0f);
    TreeRenderer& renderer = MakeRenderer();
    RenderFrame(50, 500, 5);
    ASSERT_EQ(renderer.GetLeavesInUse().size(), 2u);
    EXPECT_TRUE(renderer.GetMeshTrees().empty());
    EXPECT_EQ(SingleBillboards(), 0);
    // Each leaf mesh is queued for this camera with the billboard material and the five billboard
    // properties.
    IntermediateRenderers& queued = m_Camera->GetIntermediateRenderers();
    ASSERT_EQ(queued.GetRendererCount(), 2);
    const MeshIntermediateRenderer& draw = *static_cast<MeshIntermediateRenderer*>(queued.GetSceneNodes()[0].renderer);
    EXPECT_EQ(draw.GetMaterial(0), renderer.GetBillboardMaterial()->GetInstanceID());
    EXPECT_TRUE(draw.GetCastShadows());
    const MaterialPropertyBlock& billboard = draw.GetProperties();
    EXPECT_EQ(billboard.GetEntryCount(), 5);
    const float* distances = billboard.GetVector(MakePropertyName("_TreeBillboardDistances").index);
    ASSERT_NE(distances, nullptr);
    EXPECT_EQ(distances[0], 500.0f * 500.0f);
    const float* position = billboard.GetVector(MakePropertyName("_TreeBillboardCameraPos").index);
    ASSERT_NE(position, nullptr);
    EXPECT_EQ(Vector3f(position[0], position[1], position[2]), kTreeCamera);
    EXPECT_NEAR(position[3], 0.0f, 1e-6f) << "1 - cos(pitch) of a level camera";
    const float* right = billboard.GetVector(MakePropertyName("_TreeBillboardCameraRight").index);
    ASSERT_NE(right, nullptr);
    // Looking along +x, the camera's right is -z.
    EXPECT_NEAR(right[2], -1.0f, 1e-5f);
    const float* up = billboard.GetVector(MakePropertyName("_TreeBillboardCameraUp").index);
    ASSERT_NE(up, nullptr);
    EXPECT_NEAR(up[1], 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(up[3], 0.1f) << "the flattening factor";

    TreeBinaryTree* leaf = renderer.GetLeavesInUse()[0];
    Mesh* mesh = leaf->mesh.Deref();
    ASSERT_NE(mesh, nullptr);
    EXPECT_STREQ(mesh->GetName(), "tree billboard");
    EXPECT_EQ(mesh->GetHideFlags(), 4);
    EXPECT_EQ(leaf->sortCode, 3);
    EXPECT_EQ(mesh->GetVertexCount(), leaf->indices.size() * 4);
    // Sector 3 draws the largest x first.
    std::vector<int> triangles;
    mesh->GetTriangles(triangles);
    const std::vector<uint32_t> order =
        TreeRenderer::LeafDrawOrder(3, m_Data->GetTreeDatabase().GetInstances(), leaf->indices);
    ASSERT_EQ(triangles.size(), leaf->indices.size() * 6);
    EXPECT_EQ(uint32_t(triangles[0]), 4 * order[0]);
    EXPECT_GT(m_Data->GetTreeDatabase().GetInstances()[leaf->indices[order[0]]].position.x,
              m_Data->GetTreeDatabase().GetInstances()[leaf->indices[order.back()]].position.x);

    // Marked triangles show whether a walk rewrote them.
    const uint16_t marker[6] = {0, 1, 2, 2, 1, 3};
    mesh->SetTriangles(marker, 6, 0, kPrimitiveTriangles, 17);
    Transform& camera = *m_Camera->GetGameObject().GetTransformPtr();
    camera.SetPosition(kTreeCamera + Vector3f(10, 0, 0));
    RenderFrame(50, 500, 5);
    EXPECT_EQ(leaf->mesh.Deref(), mesh) << "the mesh is kept";
    mesh->GetTriangles(triangles);
    EXPECT_EQ(triangles.size(), 6u) << "moving within the sector rewrites nothing";
    // Past the leaves' z range: sector 0.
    camera.SetPosition(kTreeCamera + Vector3f(0, 0, 30));
    RenderFrame(50, 500, 5);
    EXPECT_EQ(leaf->sortCode, 0);
    mesh->GetTriangles(triangles);
    EXPECT_EQ(triangles.size(), leaf->indices.size() * 6) << "crossing into the next sector rewrites them";

    // Turned away, the leaves are not drawn whole: their meshes go after this walk.
    camera.SetPosition(kTreeCamera);
    camera.SetLocalEulerAngles(Vector3f(0, -90, 0));
    RenderFrame(50, 500, 5);
    EXPECT_TRUE(renderer.GetLeavesInUse().empty());
    EXPECT_EQ(leaf->meshState, 0);
    EXPECT_EQ(leaf->mesh.Deref(), nullptr);
}

TEST_F(TreeRendererTest, InjectingIntoAFullLeafBuildsTheTreeAgain)
{
    AddPrototype({ColorRGBAf(1, 1, 1, 1)});
    for (int i = 0; i < 1000; ++i)
        AddTreeAhead(100);
    TreeRenderer& renderer = MakeRenderer();
    RenderFrame(50, 500, 5);
    const TreeBinaryTree* before = renderer.GetRoot();
    ASSERT_TRUE(before->IsLeaf());
    AddTreeAhead(100);
    renderer.InjectTree();
    EXPECT_EQ(renderer.GetRendererCount(), 1001);
    EXPECT_TRUE(renderer.GetLeavesInUse().empty()) << "no leaf of the old tree is kept";
    ASSERT_NE(renderer.GetRoot(), nullptr);
    EXPECT_EQ(renderer.GetRoot()->indices.size(), 1001u);
    RenderFrame(50, 500, 5);

    m_Data->GetTreeDatabase().GetInstances().resize(10);
    renderer.ReloadTrees();
    EXPECT_EQ(renderer.GetRendererCount(), 10);
    EXPECT_EQ(renderer.GetRoot()->indices.size(), 10u);
}

TEST_F(TreeRendererTest, ARedTreeFarAwayDrawsAsItsBillboard)
{
    // A red quad facing the camera, standing round its root.
    AddPrototype({ColorRGBAf(1, 0, 0, 1)}, 1, AABB(Vector3f(0, 0, 0), Vector3f(0.05f, 0.5f, 0.5f)));
    AddTreeAhead(100);
    m_Data->GetTreeDatabase().GetInstances()[0].widthScale = 20.0f;
    m_Data->GetTreeDatabase().GetInstances()[0].heightScale = 40.0f;
    TreeRenderer& renderer = MakeRenderer();
    GetCameraListManager()->SetCurrentCamera(m_Camera);
    m_Camera->GetIntermediateRenderers().Clear();
    GetGfxDevice().BeginFrame();
    renderer.Render(*m_Camera, {}, 50, 200, 5, 0, 0);
    // A leaf of its own, wholly beyond the billboard distance: the leaf's mesh.
    ASSERT_EQ(renderer.GetLeavesInUse().size(), 1u);
    ASSERT_EQ(m_Camera->GetIntermediateRenderers().GetRendererCount(), 1);
    m_Camera->StandaloneRender(kRenderFlagSetRenderTarget, nullptr, "");
    std::vector<uint8_t> rgba(64 * 64 * 4);
    ASSERT_TRUE(GetGfxDevice().CaptureScreenshot(0, 0, 64, 64, rgba.data()));
    GetGfxDevice().EndFrame();
    auto pixel = [&](int x, int y) {
        const uint8_t* p = &rgba[size_t((y * 64 + x) * 4)];
        return std::array<int, 3>{p[0], p[1], p[2]};
    };
    auto near = [&](int x, int y, const std::array<int, 3>& expected) {
        const std::array<int, 3> p = pixel(x, y);
        for (int c = 0; c < 3; ++c)
            if (std::abs(p[size_t(c)] - expected[size_t(c)]) > 8)
            {
                ADD_FAILURE() << x << ", " << y << ": " << p[0] << " " << p[1] << " " << p[2];
                return;
            }
    };
    // The billboard stands in the middle of the view, the clear colour to either side.
    for (int y : {26, 32, 38})
        near(32, y, {255, 0, 0});
    for (int x : {2, 61})
        near(x, 32, {0, 0, 255});
}

TEST_F(TreeRendererTest, MeshTreesDrawAtTheirWidthAndHeightScale)
{
    // A red quad facing the camera, standing round its root, near enough to be drawn as its mesh.
    AddPrototype({ColorRGBAf(1, 0, 0, 1)}, 1, AABB(Vector3f(0, 0, 0), Vector3f(0.05f, 0.5f, 0.5f)));
    AddTreeAhead(5);
    // Row 32 is the camera's height, two units above the root, and a unit is about eleven rows or
    // columns at this distance.
    struct Case
    {
        float width, height;
        bool coversAbove, coversSides;
    };
    const Case cases[] = {{1, 1, false, false}, {1, 2, true, false}, {2, 1, false, true}, {2, 2, true, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "width " << c.width << ", height " << c.height);
        TreeInstance& tree = m_Data->GetTreeDatabase().GetInstances()[0];
        tree.widthScale = c.width;
        tree.heightScale = c.height;
        const std::vector<bool> red = RenderRedMeshTree();
        auto isRed = [&](int x, int y) { return bool(red[size_t(y * 64 + x)]); };
        // The root's height is covered at every scale.
        EXPECT_TRUE(isRed(32, 10));
        // Three quarters of a unit above the root: only a tree taller than one unit reaches it.
        EXPECT_EQ(isRed(32, 18), c.coversAbove);
        // Three quarters of a unit to either side of the trunk: only a tree wider than one unit.
        EXPECT_EQ(isRed(24, 10), c.coversSides);
        EXPECT_EQ(isRed(40, 10), c.coversSides);
        // Far above every tree the clear colour stays.
        EXPECT_FALSE(isRed(32, 40));
    }
}

TEST_F(TreeRendererTest, TheBendTurnsTheScaledTreeAboutItsRoot)
{
    AddPrototype({ColorRGBAf(1, 0, 0, 1)}, 1, AABB(Vector3f(0, 0, 0), Vector3f(0.05f, 0.5f, 0.5f)));
    AddTreeAhead(5);
    m_Data->GetTreeDatabase().GetInstances()[0].heightScale = 2.0f;
    // A quarter turn about the line of sight: the tree, two units tall and one wide once scaled,
    // lies on its side two wide and one tall. Bent before it was scaled it would stand as before.
    MaterialPropertyBlock bent;
    Matrix4x4f quarter;
    QuaternionToMatrix(Quaternionf(std::sin(0.25f * 3.1415927f), 0, 0, std::cos(0.25f * 3.1415927f)), quarter);
    bent.AddMatrix(kTreeBend, quarter);
    bent.AddColor(kTreeColor, ColorRGBAf(1, 0, 0, 1));
    const float scale[4] = {1, 2, 1, 1};
    bent.AddVector(kTreeScale, scale);
    const std::vector<bool> red = RenderRedMeshTree(&bent);
    auto isRed = [&](int x, int y) { return bool(red[size_t(y * 64 + x)]); };
    EXPECT_TRUE(isRed(32, 10));
    EXPECT_FALSE(isRed(32, 18));
    EXPECT_TRUE(isRed(24, 10));
    EXPECT_TRUE(isRed(40, 10));
}
