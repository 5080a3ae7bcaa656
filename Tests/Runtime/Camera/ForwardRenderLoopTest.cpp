// The forward loop on the recording device: which passes each object draws, in which order, what
// the batcher merges, and when shadow maps are rendered.
#include <gtest/gtest.h>

#include <algorithm>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Camera/CameraRenderLoop.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/ForwardRenderLoop.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/LightCulling.h"
#include "Runtime/Camera/Shadows.h"
#include "Runtime/Camera/Skybox.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/RenderBatcher.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Textures/RenderTexture.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"

namespace
{
// What reached the renderers: each direct draw and each merged run, as "name" or "name+name".
std::vector<std::string>& Draws()
{
    // One log for the whole process: both NamedRenderer::Render and the batch callback append to
    // it, in draw order. It outlives each test, so the fixture's constructor empties it, and tests
    // that render several cases clear it between them.
    static std::vector<std::string> draws;
    return draws;
}

// A renderer that draws nothing and logs that it was asked to. It has one material whatever index
// is asked for, so each object goes into the queue with a single subset.
class NamedRenderer : public BaseRenderer
{
public:
    NamedRenderer(std::string n, int32_t material) : BaseRenderer(kRendererMesh), name(std::move(n)), m_Material(material) {}
    // The subset and channels are ignored, so a base pass and an additive pass leave the same
    // entry. Tests tell passes apart by how many entries there are, not by their text.
    void Render(int, const VertexChannelBindings&) override { Draws().push_back(name + "/direct"); }
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    void SetReceiveShadowsFlag(bool receive) { m_ReceiveShadows = receive; }
    int GetMaterialCount() const override { return 1; }
    int32_t GetMaterial(int) const override { return m_Material; }
    std::string name;

private:
    // An instance ID, not a pointer; it stays the same for the renderer's life.
    int32_t m_Material;
};

const char* const kUnlit = "Shader \"Test/Unlit\" { SubShader { Pass { Color (1,1,1,1) } } }";
// The passes differ just in their LightMode tag, which is what the loop chooses passes by. The
// colour has no bearing on the tests, since nothing is read back.
const char* const kLit = "Shader \"Test/Lit\" { SubShader { Pass { Tags { \"LightMode\"=\"ForwardBase\" } Color (1,1,1,1) } "
                         "Pass { Tags { \"LightMode\"=\"ForwardAdd\" } Color (1,1,1,1) } } }";
// As kLit without the ForwardAdd pass, so there is no pass a further light could be drawn with.
const char* const kBaseOnly = "Shader \"Test/BaseOnly\" { SubShader { Pass { Tags { \"LightMode\"=\"ForwardBase\" } Color (1,1,1,1) } } }";

// Feeds the loop hand-made cull results and watches what comes out of the batcher's callbacks.
// Tests fill m_Results through Add and, where lights matter, the light lists, then call Render and
// compare Draws().
class ForwardRenderLoopTest : public ::testing::Test
{
protected:
    ForwardRenderLoopTest() : m_Scope(kScopeShaders)
    {
        Draws().clear();
        GetCameraListManager()->SetWindowRect(Rectf(0, 0, 64, 64));
        m_Camera = &MakeCamera("camera", false);
        m_Loop = CreateCameraRenderLoop(*m_Camera);
        // The callbacks are global state. The destructor puts back an empty set, so that no later
        // test calls into these lambdas.
        RenderBatcherCallbacks& callbacks = GetRenderBatcherCallbacks();
        // Reporting the mesh kind makes the objects candidates for merging. A test that wants one
        // entry per object replaces this callback.
        callbacks.getRendererKind = [](BaseRenderer*) { return int(kBatchRendererMesh); };
        // Takes the draws that were not merged, a run of one included, and ends in the
        // "name/direct" entry.
        callbacks.renderSubset = [](BaseRenderer* r, int subset, const VertexChannelBindings& c) { r->Render(subset, c); };
        // A merged run becomes one entry with the names in item order: items a and b give "a+b".
        // The cast holds because Add puts nothing but NamedRenderers into the results.
        callbacks.meshRenderBatchItems = [](const BatchItem* items, int count, const VertexChannelBindings&) {
            std::string run;
            for (int i = 0; i < count; ++i)
                run += (i ? "+" : "") + static_cast<NamedRenderer*>(items[i].renderer)->name;
            Draws().push_back(run);
        };
    }
    ~ForwardRenderLoopTest() override
    {
        // The loop goes before the renderers it was given. The camera scope is the first member
        // declared, so it is destroyed after this body and after the other members.
        DeleteCameraRenderLoop(m_Loop);
        GetRenderBatcherCallbacks() = RenderBatcherCallbacks{};
        for (NamedRenderer* r : m_Renderers)
            delete r;
        // Takes out the settings UseQuality may have installed, so the next test does not run with
        // this one's shadow and light limits.
        SetManagerAtIndex(kQualitySettings, nullptr);
    }

    // Each call makes a new shader and a new material, so two calls with the same text give two
    // materials with different instance IDs, which do not share a batch.
    Varav::Material* NewMaterial(const char* text)
    {
        Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, 0, kMemShader, kCreateObjectDefault));
        shader->SetText(text);
        return Varav::Material::CreateWithShader(shader, 0);
    }
    // Adds a visible object without any culling. The fixture owns the renderer until its
    // destructor; the node just points to it, so clearing the nodes between cases frees nothing.
    NamedRenderer& Add(const char* name, Varav::Material* material, const Vector3f& position, float lodFade = 0.0f)
    {
        NamedRenderer* renderer = new NamedRenderer(name, material->GetInstanceID());
        m_Renderers.push_back(renderer);
        VisibleNode& node = m_Results.nodes.push_back_uninitialized();
        // The slot comes as raw memory, so the node has to be constructed in place before its
        // fields are assigned.
        new (&node) VisibleNode();
        node.renderer = renderer;
        node.worldAABB = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
        node.localAABB = AABB(Vector3f(0, 0, 0), Vector3f(0.5f, 0.5f, 0.5f));
        node.worldMatrix.SetTranslate(position);
        node.lodFade = lodFade;
        return *renderer;
    }
    // Draws the results as they stand: no culling runs here, so the nodes and lights a test put in
    // are what the loop sees. The camera is set by hand because SetupShadowCullData has not been
    // called.
    void Render()
    {
        m_Results.shadowCullData.camera = m_Camera;
        m_Loop->Render(kRenderPathForward, m_Results, false);
    }
    void UseQuality(int shadows, int pixelLights)
    {
        QualitySettings* quality =
            static_cast<QualitySettings*>(Object::CreateByClassID(QualitySettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        quality->ResetToDefaults();
        // A reference into the settings object, so the writes below change the level that is
        // current.
        QualitySetting& level = quality->GetLevels()[size_t(quality->GetCurrentIndex())];
        level.shadows = shadows;
        level.shadowDistance = 50.0f;
        level.pixelLightCount = pixelLights;
        SetManagerAtIndex(kQualitySettings, quality);
    }

    CameraTestScope m_Scope;
    Camera* m_Camera = nullptr;
    CameraRenderLoop* m_Loop = nullptr;
    CullResults m_Results;
    std::vector<NamedRenderer*> m_Renderers;
};

TEST_F(ForwardRenderLoopTest, IdenticalUnlitObjectsShareABatchWhileTheirLODFadesStayClose)
{
    const struct
    {
        // The limit lies between the last two cases: fades 0.05 apart still merge, fades 0.1 apart
        // are drawn one by one.
        float fadeA, fadeB;
        std::vector<std::string> draws;
    } cases[] = {{0.5f, 0.5f, {"a+b"}}, {0.5f, 0.55f, {"a+b"}}, {0.5f, 0.6f, {"a/direct", "b/direct"}}};
    Varav::Material* unlit = NewMaterial(kUnlit);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.fadeA << " and " << c.fadeB);
        m_Results.nodes.clear();
        Draws().clear();
        Add("a", unlit, Vector3f(0, 0, 5), c.fadeA);
        Add("b", unlit, Vector3f(0, 0, 6), c.fadeB);
        Render();
        EXPECT_EQ(c.draws, Draws());
    }
}

TEST_F(ForwardRenderLoopTest, TransparentObjectsDrawFarToNearAndOpaqueOnesNearToFar)
{
    Varav::Material* unlit = NewMaterial(kUnlit);
    Varav::Material* glass = NewMaterial(kUnlit);
    // Both materials come from the same shader text, so the queue alone makes this one
    // transparent.
    glass->SetCustomRenderQueue(3000);
    // Added in mixed order, so the expected order cannot come from the order of insertion.
    Add("opaqueFar", unlit, Vector3f(0, 0, 9));
    Add("glassNear", glass, Vector3f(0, 0, 3));
    Add("opaqueNear", unlit, Vector3f(0, 0, 2));
    Add("glassFar", glass, Vector3f(0, 0, 8));
    // Dynamic batching would merge the runs; one object a run keeps the order visible.
    GetRenderBatcherCallbacks().getRendererKind = [](BaseRenderer*) { return int(kBatchRendererNone); };
    Render();
    EXPECT_EQ((std::vector<std::string>{"opaqueNear/direct", "opaqueFar/direct", "glassFar/direct", "glassNear/direct"}), Draws());
}

TEST_F(ForwardRenderLoopTest, TransparentObjectsOfOneMaterialGoTogetherOnlyWhereNothingBetweenCoversThemOnScreen)
{
    // Far to near, materials a and b alternating; the camera at the origin looks down +z.
    const struct
    {
        const char* what;
        // What counts is x / z, the place on the screen. In the first case that is -0.38, -0.14,
        // 0.15 and 0.5, well apart, so a2 may be drawn ahead of b1. In the third case 4/20, 2/10
        // and 1/5 are all 0.2, so the three cover one another and keep their order.
        std::vector<Vector3f> positions;
        std::vector<std::string> draws;
    } cases[] = {
        {"side by side on the screen",
         {Vector3f(-4.5f, 0, 12), Vector3f(-1.5f, 0, 11), Vector3f(1.5f, 0, 10), Vector3f(4.5f, 0, 9)},
         {"a1+a2", "b1+b2"}},
        {"one behind the other",
         {Vector3f(0, 0, 12), Vector3f(0, 0, 11), Vector3f(0, 0, 10), Vector3f(0, 0, 9)},
         {"a1/direct", "b1/direct", "a2/direct", "b2/direct"}},
        // Apart in the world, but b1 hides part of a1 and a2 of b1 on the screen.
        {"apart in the world, on one line of sight", {Vector3f(4, 0, 20), Vector3f(2, 0, 10), Vector3f(1, 0, 5)}, {"a1/direct", "b1/direct", "a2/direct"}},
        // b2 passes a2, which it does not cover; a2 cannot pass b1.
        {"the later pass moves, the covered one stays",
         {Vector3f(0, 0, 12), Vector3f(0, 0, 11), Vector3f(0, 0, 10), Vector3f(-4.5f, 0, 9)},
         {"a1/direct", "b1+b2", "a2/direct"}},
    };
    Varav::Material* glassA = NewMaterial(kUnlit);
    Varav::Material* glassB = NewMaterial(kUnlit);
    glassA->SetCustomRenderQueue(3000);
    glassB->SetCustomRenderQueue(3000);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        m_Results.nodes.clear();
        Draws().clear();
        for (size_t i = 0; i < c.positions.size(); ++i)
        {
            // Even indices use material a and odd ones b: 0, 1, 2, 3 become a1, b1, a2, b2.
            const std::string name = std::string(i % 2 == 0 ? "a" : "b") + std::to_string(i / 2 + 1);
            Add(name.c_str(), i % 2 == 0 ? glassA : glassB, c.positions[i]);
        }
        Render();
        EXPECT_EQ(c.draws, Draws());
    }
}

TEST_F(ForwardRenderLoopTest, SortKeysComeBeforeDistanceForOpaqueAndAfterItForTransparent)
{
    // Two materials, sorted by instance ID; the nearer object uses the later one.
    RenderQueueEntry entries[2] = {};
    for (RenderQueueEntry& e : entries)
        e.queueIndex = 2000;
    // The larger distance value is the nearer object: -1 is in front of -100.
    entries[0].material = 5, entries[0].distance = -1.0f;
    entries[1].material = 9, entries[1].distance = -100.0f;
    const ForwardPassItem near = {0, kForwardPassFirst}, far = {1, kForwardPassFirst};
    EXPECT_TRUE(ForwardOpaqueLess{entries}(near, far)) << "material first";
    // With the materials swapped the far object has the lower ID and goes first, although the near
    // one would win by distance.
    entries[0].material = 9, entries[1].material = 5;
    EXPECT_TRUE(ForwardOpaqueLess{entries}(far, near)) << "material first";
    EXPECT_TRUE(ForwardTransparentLess{entries}(far, near)) << "distance first";
    entries[1].material = 9;
    EXPECT_TRUE(ForwardOpaqueLess{entries}(near, far)) << "equal keys: near first";
    // The near object again, but as a later pass: it has to wait for the far object's first pass.
    const ForwardPassItem second = {0, 1u};
    EXPECT_TRUE(ForwardOpaqueLess{entries}(far, second)) << "first passes before later passes";
    // A lower layer goes first, so the near object now precedes the far one, against the far to
    // near order.
    entries[0].sortingLayer = -1;
    EXPECT_TRUE(ForwardTransparentLess{entries}(near, far)) << "the sorting layer before everything";
}

TEST_F(ForwardRenderLoopTest, AnObjectWithThreePixelLightsDrawsItsBaseInTheBatchAndOneAdditivePassPerLight)
{
    Varav::Material* lit = NewMaterial(kLit);
    Add("lit", lit, Vector3f(0, 0, 5));
    for (int i = 0; i < 3; ++i)
    {
        Light& light = MakeLight("lamp", kLightPoint, Vector3f(float(i), 0, 4));
        light.SetRenderMode(kLightRenderImportant);
        ActiveLight& a = m_Results.activeLights.lights.push_back_uninitialized();
        // The slot is uninitialised, so it is reset as a whole before single fields are set.
        a = ActiveLight{};
        a.light = &light;
        a.lightType = kLightPoint;
        a.lightRenderMode = kLightRenderImportant;
        a.cullingMask = ~0u;
        a.visible = true;
        a.visibilityFade = 1.0f;
        a.screenRect = Rectf(0, 0, 1, 1);
        m_Results.perObjectLightIndices.push_back(i);
    }
    m_Results.activeLights.numPointLights = 3;
    // The offsets hold one more entry than there are nodes: node i owns the light indices from
    // offsets[i] up to offsets[i + 1]. Here 0 and 3 give the one node the indices 0, 1 and 2.
    m_Results.perObjectLightOffsets.push_back(0);
    m_Results.perObjectLightOffsets.push_back(3);
    Render();
    // The base pass is a run of one (drawn by the batcher), then each light draws directly.
    EXPECT_EQ((std::vector<std::string>{"lit/direct", "lit/direct", "lit/direct", "lit/direct"}), Draws());
    EXPECT_LE(3, m_Scope.Device().CountCalls("SetScissorRect")) << "a scissor for each local light";
}

TEST_F(ForwardRenderLoopTest, AShaderWithOnlyABasePassDrawsOnePassAndTakesNoAdditiveLights)
{
    Varav::Material* base = NewMaterial(kBaseOnly);
    Add("base", base, Vector3f(0, 0, 5));
    Light& light = MakeLight("lamp", kLightPoint, Vector3f(0, 0, 4));
    light.SetRenderMode(kLightRenderImportant);
    ActiveLight& a = m_Results.activeLights.lights.push_back_uninitialized();
    a = ActiveLight{};
    a.light = &light, a.lightType = kLightPoint, a.lightRenderMode = kLightRenderImportant, a.cullingMask = ~0u, a.visibilityFade = 1.0f;
    m_Results.activeLights.numPointLights = 1;
    m_Results.perObjectLightIndices.push_back(0);
    // Offsets 0 and 1 assign light 0 to the single node.
    m_Results.perObjectLightOffsets.push_back(0);
    m_Results.perObjectLightOffsets.push_back(1);
    Render();
    EXPECT_EQ((std::vector<std::string>{"base/direct"}), Draws());
}

TEST_F(ForwardRenderLoopTest, ShadowMapsAreRenderedOnlyWithShadowsOnInTheQualityLevel)
{
    // The capabilities are global, so they are copied here and put back at the end. The checks
    // between are EXPECTs, which carry on after a failure, so the restore is reached.
    GraphicsCaps saved = g_GraphicsCaps;
    g_GraphicsCaps.shaderLevel = 30;
    g_GraphicsCaps.supportsRenderTextures = g_GraphicsCaps.supportsRenderToCubemap = true;
    g_GraphicsCaps.supportsRenderTextureFormat[1] = true;
    g_GraphicsCaps.npotRenderTextureSupport = 2;
    Varav::Material* lit = NewMaterial(kLit);
    Add("lit", lit, Vector3f(0, 0, 5)).SetReceiveShadowsFlag(true);
    Light& sun = MakeLight("sun", kLightDirectionalType);
    sun.SetShadows(1);
    for (int shadows : {0, 1})
    {
        SCOPED_TRACE(shadows);
        UseQuality(shadows, 4);
        // Empties the list, so the second round does not start with the sun from the first.
        m_Results.activeLights.Clear();
        // The order matters: the shadow data and the light culling both build on the culling
        // parameters, the light culling also reads the shadow data, and the lights are matched to
        // nodes once the active list is filled.
        m_Camera->CalculateCullingParameters(m_Results.sceneCullParameters);
        SetupShadowCullData(*m_Camera, m_Camera->GetPosition(), m_Results, m_Results.shadowCullData);
        CullLights(m_Results.sceneCullParameters, m_Results.shadowCullData, m_Results.activeLights);
        FindLightsForVisibleNodes(m_Results);
        // Shadow work ends by binding the camera's target again, which sets its viewport; the loop
        // alone sets none.
        const int viewportsBefore = m_Scope.Device().CountCalls("SetViewport");
        m_Loop->Render(kRenderPathForward, m_Results, false);
        // Calls pile up over both rounds, so the count is compared with the one taken just before.
        // The equality checks both ways: no new viewport with shadows off, at least one with them
        // on.
        EXPECT_EQ(shadows != 0, m_Scope.Device().CountCalls("SetViewport") > viewportsBefore);
    }
    g_GraphicsCaps = saved;
}

// In linear colour the passes and the skybox after them write sRGB into the screen and into an
// sRGB target, never into a target of linear data.
TEST_F(ForwardRenderLoopTest, LinearColourIsWrittenAsSRGBOnlyIntoTheScreenOrAnSRGBTarget)
{
    GraphicsCaps saved = g_GraphicsCaps;
    g_GraphicsCaps.supportsRenderTextures = true;
    g_GraphicsCaps.npotRenderTextureSupport = 2;
    Add("unlit", NewMaterial(kUnlit), Vector3f(0, 0, 5));
    // A one-pass sky is drawn in immediate mode, which nothing else here uses.
    Skybox* skybox = ProduceObject<Skybox>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(skybox);
    m_Camera->GetGameObject().AddComponentInternal(skybox);
    skybox->SetMaterial(NewMaterial(kUnlit));
    RenderTexture* target = static_cast<RenderTexture*>(Object::CreateByClassID(RenderTexture::kClassID, 0, kMemTexture, kCreateObjectDefault));
    target->SetWidth(64);
    target->SetHeight(64);
    const struct
    {
        const char* name;
        int colourSpace;
        // The expected value is true when the space is linear and the output is either the screen
        // or an sRGB target.
        bool toTarget, sRGBTarget, expected;
    } cases[] = {
        {"linear, screen", int(kLinearColorSpace), false, false, true},
        {"linear, sRGB target", int(kLinearColorSpace), true, true, true},
        {"linear, linear-data target", int(kLinearColorSpace), true, false, false},
        {"gamma, screen", int(kGammaColorSpace), false, false, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Static, so that the lambda below can read it without a capture. It is assigned on its
        // own line because a static initialiser would run just once and keep the first case's
        // value.
        static int colourSpace;
        colourSpace = c.colourSpace;
        SetActiveColorSpaceReader([] { return colourSpace; });
        target->SetSRGBReadWrite(c.sRGBTarget);
        m_Camera->SetTargetTexture(c.toTarget ? target->GetInstanceID() : 0);
        // Makes the chosen target current before the logs are cleared, so that what is recorded
        // afterwards comes from the loop.
        m_Camera->SetupRender(0);
        ASSERT_EQ(c.toTarget ? target->GetInstanceID() : 0, m_Camera->GetCurrentTargetTexture());
        // Both logs are cleared together, because the check at the skybox pairs the nth
        // "SetSRGBWrite" call with the nth recorded value.
        m_Scope.Device().sRGBWrites.clear();
        m_Scope.Device().ClearCalls();
        Render();
        // Taken out before the assertions that follow, so a failure there does not leave the
        // reader installed.
        SetActiveColorSpaceReader(nullptr);
        const std::vector<bool>& writes = m_Scope.Device().sRGBWrites;
        // The opaque loop's own setting comes first; the skybox after it has its own.
        ASSERT_FALSE(writes.empty());
        EXPECT_EQ(c.expected, writes.front());
        const std::vector<std::string>& calls = m_Scope.Device().calls;
        const auto sky = std::find(calls.begin(), calls.end(), "ImmEnd");
        ASSERT_NE(calls.end(), sky);
        // Counts the settings made before the sky was drawn; the last of them is the one in force.
        // With two such calls ahead of "ImmEnd", the value looked at is writes[1].
        const auto settings = std::count(calls.begin(), sky, "SetSRGBWrite");
        // Without this, a count of zero would make the index below wrap round to a huge number.
        ASSERT_GT(settings, 0);
        EXPECT_EQ(c.expected, writes[size_t(settings - 1)]) << "at the skybox";
    }
    m_Camera->SetTargetTexture(0);
    g_GraphicsCaps = saved;
}
}
