// The vertex-lit loop on the recording device: which passes an object draws, how many fixed-function
// lights it gets, and the order of its sorted passes.
#include <gtest/gtest.h>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/CameraRenderLoop.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/VertexRenderLoop.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderBatcher.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Pass.h"
#include "Runtime/Shaders/Shader.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"

namespace
{
// The tests fill CullResults by hand, run the vertex loop over it and compare the order of draws
// with an expected list. NamedRenderer and the batcher callbacks installed by the fixture append
// names to this one shared log: a direct draw adds "name/direct", a batch adds its members joined
// by "+". The log outlives each test, so the fixture's constructor empties it. Add must supply
// every visible object before Render is called, and light data goes into the same results.
std::vector<std::string>& Draws()
{
    static std::vector<std::string> draws;
    return draws;
}

// A renderer with one material and no geometry; its name is what identifies it in the log. The
// fixture deletes it, not the cull results that point to it.
class NamedRenderer : public BaseRenderer
{
public:
    NamedRenderer(std::string n, int32_t material) : BaseRenderer(kRendererMesh), name(std::move(n)), m_Material(material) {}
    void Render(int, const VertexChannelBindings&) override { Draws().push_back(name + "/direct"); }
    // Nothing to refresh: Add writes the matrix and the bounds straight into the visible node.
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 1; }
    int32_t GetMaterial(int) const override { return m_Material; }
    // Takes part in the sorting of passes; a test changes the public field after Add and before
    // Render.
    int GetStaticBatchKey() const override { return staticBatchKey; }
    std::string name;
    int staticBatchKey = 0;

private:
    int32_t m_Material;
};

// One pass for each lightmap state, so an object draws one of the two and the log shows a single
// entry for it.
const char* const kVertexLit = "Shader \"Test/VertexLit\" { SubShader { "
                               "Pass { Tags { \"LightMode\"=\"Vertex\" } Color (1,1,1,1) } "
                               "Pass { Tags { \"LightMode\"=\"VertexLM\" } Color (1,1,1,1) } } }";
// Has no pass for objects without a lightmap, so such an object must leave no trace in the log.
const char* const kLightmappedOnly = "Shader \"Test/LightmappedOnly\" { SubShader { "
                                     "Pass { Tags { \"LightMode\"=\"VertexLM\" } Color (1,1,1,1) } } }";

class VertexRenderLoopTest : public ::testing::Test
{
protected:
    VertexRenderLoopTest() : m_Scope(kScopeShaders)
    {
        Draws().clear();
        GetCameraListManager()->SetWindowRect(Rectf(0, 0, 64, 64));
        m_Camera = &MakeCamera("camera", false);
        m_Loop = CreateCameraRenderLoop(*m_Camera);
        // These callbacks are global, so the destructor has to put them back. Every renderer is
        // reported as a mesh, which lets neighbouring draws with equal state be merged; a test
        // that needs separate draws replaces getRendererKind.
        RenderBatcherCallbacks& callbacks = GetRenderBatcherCallbacks();
        callbacks.getRendererKind = [](BaseRenderer*) { return int(kBatchRendererMesh); };
        callbacks.renderSubset = [](BaseRenderer* r, int subset, const VertexChannelBindings& c) { r->Render(subset, c); };
        callbacks.meshRenderBatchItems = [](const BatchItem* items, int count, const VertexChannelBindings&) {
            std::string run;
            // The cast holds because Add is the only source of renderers and creates nothing but
            // NamedRenderer. Two items "a" and "b" are logged as one entry, "a+b".
            for (int i = 0; i < count; ++i)
                run += (i ? "+" : "") + static_cast<NamedRenderer*>(items[i].renderer)->name;
            Draws().push_back(run);
        };
    }
    // The loop is deleted while m_Scope is still alive, since members are destroyed only after
    // this body. Resetting the callbacks keeps the lambdas from serving later tests, and the
    // renderers created by Add are freed last.
    ~VertexRenderLoopTest() override
    {
        DeleteCameraRenderLoop(m_Loop);
        GetRenderBatcherCallbacks() = RenderBatcherCallbacks{};
        for (NamedRenderer* r : m_Renderers)
            delete r;
    }

    Varav::Material* NewMaterial(const char* text)
    {
        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetText(text);
        return Varav::Material::CreateWithShader(shader, 0);
    }
    // Makes a visible object with one-unit cube bounds centred on the position. The returned
    // reference is to the heap-allocated renderer, so it stays valid when further nodes make the
    // node array grow.
    NamedRenderer& Add(const char* name, Varav::Material* material, const Vector3f& position)
    {
        NamedRenderer* renderer = new NamedRenderer(name, material->GetInstanceID());
        m_Renderers.push_back(renderer);
        VisibleNode& node = m_Results.nodes.push_back_uninitialized();
        // The array hands out raw storage, so the node must be constructed before its fields are
        // assigned.
        new (&node) VisibleNode();
        node.renderer = renderer;
        node.worldAABB = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
        node.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        node.worldMatrix.SetTranslate(position);
        return *renderer;
    }
    void Render() { m_Loop->Render(kRenderPathVertex, m_Results, false); }

    CameraTestScope m_Scope;
    Camera* m_Camera = nullptr;
    CameraRenderLoop* m_Loop = nullptr;
    CullResults m_Results;
    std::vector<NamedRenderer*> m_Renderers;
};

TEST(VertexPassChoice, EachPassTypeDrawsOnlyForItsLightmapStateAndUnitPath)
{
    using namespace ShaderLang;
    const struct
    {
        int type;
        // A lightmapped object takes VertexLMRGBM when three texture units are available and
        // VertexLM when they are not, never both. Vertex passes need an object without a lightmap,
        // Always passes ignore both flags, and the forward and prepass types are refused.
        bool lightmapped, threeUnits, drawn;
    } cases[] = {
        {kLightModeAlways, false, false, true},        {kLightModeAlways, true, true, true},
        {kLightModeVertex, false, false, true},        {kLightModeVertex, true, false, false},
        {kLightModeVertexLM, true, false, true},       {kLightModeVertexLM, true, true, false},
        {kLightModeVertexLM, false, false, false},     {kLightModeVertexLMRGBM, true, true, true},
        {kLightModeVertexLMRGBM, true, false, false},  {kLightModeForwardBase, false, false, false},
        {kLightModePrepassBase, false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " lightmapped " << c.lightmapped << " three units " << c.threeUnits);
        EXPECT_EQ(c.drawn, ShouldRenderVertexPass(0, 0, c.type, c.lightmapped, c.threeUnits));
    }
    // The first two arguments are option masks, available and then required: bit 1 required
    // against 0 available refuses even an Always pass, while 1 against 1 lets it through.
    EXPECT_FALSE(ShouldRenderVertexPass(0, 1, kLightModeAlways, false, false)) << "a required option that is not available";
    EXPECT_TRUE(ShouldRenderVertexPass(1, 1, kLightModeAlways, false, false));
}

TEST_F(VertexRenderLoopTest, ALightmapIndexPastTheLightmapListDrawsTheUnlightmappedPass)
{
    // Index 5 lies beyond the lightmap list, so the object counts as not lightmapped instead of
    // being dropped or reading past the list.
    Add("both", NewMaterial(kVertexLit), Vector3f(0, 0, 5)).SetLightmapIndex(5);
    Add("lightmappedOnly", NewMaterial(kLightmappedOnly), Vector3f(0, 0, 6)).SetLightmapIndex(5);
    Render();
    // One pass of "both" (its vertex pass; the lightmapped pass would make two), none of the other.
    EXPECT_EQ((std::vector<std::string>{"both/direct"}), Draws());
}

TEST_F(VertexRenderLoopTest, TenLightsOnAFourLightDeviceGiveFourFixedFunctionLights)
{
    // The capabilities are global. The checks below are all EXPECTs, which do not leave the
    // function on failure, so the restore at the end is still reached.
    GraphicsCaps saved = g_GraphicsCaps;
    g_GraphicsCaps.maxLights = 4;
    Add("lit", NewMaterial(kVertexLit), Vector3f(0, 0, 5));
    // Offsets bracket each object's slice of the light index list: with 0 here and 10 after the
    // loop, object 0 owns entries 0 to 9. An object therefore needs both its start and its end
    // offset.
    m_Results.perObjectLightOffsets.push_back(0);
    for (int i = 0; i < 10; ++i)
    {
        Light& light = MakeLight("lamp", kLightPoint, Vector3f(float(i), 0, 4));
        ActiveLight& a = m_Results.activeLights.lights.push_back_uninitialized();
        // The slot comes uninitialized, so it is given default values before the fields that
        // matter here are set.
        a = ActiveLight{};
        a.light = &light, a.lightType = kLightPoint, a.cullingMask = ~0u, a.visible = true, a.visibilityFade = 1.0f;
        a.screenRect = Rectf(0, 0, 1, 1);
        m_Results.perObjectLightIndices.push_back(i);
    }
    m_Results.activeLights.numPointLights = 10;
    m_Results.perObjectLightOffsets.push_back(10);
    // Drops calls recorded during setup, so the SetLight count comes from this one render: ten
    // candidate lights cut to the device's four.
    m_Scope.Device().ClearCalls();
    Render();
    EXPECT_EQ((std::vector<std::string>{"lit/direct"}), Draws());
    EXPECT_EQ(4, m_Scope.Device().CountCalls("SetLight"));
    g_GraphicsCaps = saved;
}

TEST_F(VertexRenderLoopTest, OfTwoStaticBatchesWithEqualEarlierKeysTheSmallerKeyDrawsFirstInBothQueues)
{
    Varav::Material* opaque = NewMaterial(kVertexLit);
    Varav::Material* glass = NewMaterial(kVertexLit);
    glass->SetCustomRenderQueue(3000);
    // Each object its own run: the order of the runs is the order of the passes.
    GetRenderBatcherCallbacks().getRendererKind = [](BaseRenderer*) { return int(kBatchRendererNone); };
    // The larger key is added first in each queue, so drawing in the order of submission would
    // fail. Positions match, which leaves the batch key to decide between the two.
    Add("opaque9", opaque, Vector3f(0, 0, 5)).staticBatchKey = 9;
    Add("opaque3", opaque, Vector3f(0, 0, 5)).staticBatchKey = 3;
    Add("glass9", glass, Vector3f(0, 0, 5)).staticBatchKey = 9;
    Add("glass3", glass, Vector3f(0, 0, 5)).staticBatchKey = 3;
    Render();
    EXPECT_EQ((std::vector<std::string>{"opaque3/direct", "opaque9/direct", "glass3/direct", "glass9/direct"}), Draws());
}

TEST_F(VertexRenderLoopTest, TransparentPassesDrawFarToNearAndOpaqueOnesNearToFarAfterTheOtherKeys)
{
    Varav::Material* opaque = NewMaterial(kVertexLit);
    Varav::Material* glass = NewMaterial(kVertexLit);
    glass->SetCustomRenderQueue(3000);
    GetRenderBatcherCallbacks().getRendererKind = [](BaseRenderer*) { return int(kBatchRendererNone); };
    // The objects are added in mixed order. Opaque ones must come out at z 2 then 9, and those in
    // queue 3000 at 8 then 3, after all the opaque ones.
    Add("opaqueFar", opaque, Vector3f(0, 0, 9));
    Add("glassNear", glass, Vector3f(0, 0, 3));
    Add("opaqueNear", opaque, Vector3f(0, 0, 2));
    Add("glassFar", glass, Vector3f(0, 0, 8));
    Render();
    EXPECT_EQ((std::vector<std::string>{"opaqueNear/direct", "opaqueFar/direct", "glassFar/direct", "glassNear/direct"}), Draws());
}

TEST_F(VertexRenderLoopTest, EqualStatesOfSinglePassObjectsShareABatch)
{
    Varav::Material* material = NewMaterial(kVertexLit);
    // Both share one material and so one state; the different depths order them within the run but
    // must not split it. A run of one, as in the earlier tests, is logged as a direct draw
    // instead.
    Add("a", material, Vector3f(0, 0, 5));
    Add("b", material, Vector3f(0, 0, 6));
    Render();
    EXPECT_EQ((std::vector<std::string>{"a+b"}), Draws());
}
}
