/*
 * Checks how a camera's render loop turns visible nodes into queue entries, when queue callbacks
 * run between them, and what renderers store for lightmaps, property hashes and one-frame use. A
 * node goes through PrepareFrame and then BuildQueues, which asks global hooks for each material's
 * queue and files an entry as opaque or transparent. The tests replace those hooks with simple
 * functions and put the saved ones back. Callbacks and keywords are shared state as well, so tests
 * that add or enable them undo it at the end.
 */
#include "Runtime/Camera/CameraRenderLoop.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/IntermediateRenderers.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"

namespace
{
// A renderer that is nothing but its list of material slots. Drawing and transform updates are
// empty, so the position comes only from the box a test puts in the node. GetMaterial does not
// check its index, so callers must stay below GetMaterialCount.
class SlotRenderer : public BaseRenderer
{
public:
    explicit SlotRenderer(std::vector<int32_t> slots) : BaseRenderer(1), materials(std::move(slots)) {}
    void Render(int, const VertexChannelBindings&) override {}
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return static_cast<int>(materials.size()); }
    int32_t GetMaterial(int index) const override { return materials[index]; }
    std::vector<int32_t> materials;
};

// Materials are named by their queue: material 2500 has queue 2500; 0 is an empty slot.
const int32_t kInternalMaterial = 9;
int QueueOf(int32_t material, const void** shader)
{
    *shader = nullptr;
    // Without the exception the internal material would land in queue 9; this way it sorts with
    // ordinary opaque objects at 2000.
    return material == kInternalMaterial ? 2000 : material;
}
int32_t InternalMaterial() { return kInternalMaterial; }

class RenderQueueTest : public testing::Test
{
protected:
    // The hooks are copied in the initialiser list, before the body overwrites two of them. The
    // copy has to come first, or the destructor would put the test's own functions back.
    RenderQueueTest() : m_SavedHooks(GetCameraRenderLoopHooks())
    {
        GetCameraRenderLoopHooks().getRenderQueue = &QueueOf;
        GetCameraRenderLoopHooks().getHiddenInternalMaterial = &InternalMaterial;
    }
    ~RenderQueueTest() override { GetCameraRenderLoopHooks() = m_SavedHooks; }

    void AddNode(CullResults& results, BaseRenderer& renderer, const Vector3f& centre, float invScale = 1.0f)
    {
        VisibleNode& node = results.nodes.push_back_uninitialized();
        // The new slot is raw memory, so the node is constructed in place before any field is set.
        // Fields that are not assigned below then hold their defaults. The node only points at the
        // renderer, which must outlive the results.
        new (&node) VisibleNode();
        node.renderer = &renderer;
        node.worldAABB = AABB(centre, Vector3f(1, 1, 1));
        node.invScale = invScale;
    }
    CameraRenderLoopHooks m_SavedHooks;
    CameraTestScope m_Scope;
};

TEST_F(RenderQueueTest, EntriesSplitAtQueue2500AndEmptySlotsTakeTheInternalMaterial)
{
    Camera& camera = MakeCamera("cam", false);
    CameraRenderLoop& loop = camera.GetRenderLoop();
    // Queue 2500 is the last opaque one and 2501 the first transparent one, so this renderer feeds
    // both lists.
    SlotRenderer renderer({2500, 0, 2501});
    SlotRenderer flat({2000});
    CullResults results;
    AddNode(results, renderer, Vector3f(0, 0, 5));
    // An infinite inverse scale stands for a scale of zero. Its material is opaque, so an entry
    // made by mistake would raise the opaque count to 3.
    AddNode(results, flat, Vector3f(0, 0, 5), std::numeric_limits<float>::infinity());
    loop.PrepareFrame(false, false);
    loop.BuildQueues(results);
    ASSERT_EQ(2u, loop.queues[kQueueIndexOpaque].size()) << "the zero-scale node adds nothing";
    ASSERT_EQ(1u, loop.queues[kQueueIndexTransparent].size());
    EXPECT_EQ(2500, loop.queues[0][0].material);
    // Entries still stand in slot order here: the internal material has queue 2000 but follows the
    // one with 2500, so sorting is a separate, later step.
    EXPECT_EQ(kInternalMaterial, loop.queues[0][1].material);
    // The entry keeps the number of the empty slot, although its material was replaced.
    EXPECT_EQ(1, loop.queues[0][1].sourceMaterialIndex);
    EXPECT_EQ(2501, loop.queues[1][0].queueIndex);
    EXPECT_EQ(2, loop.queues[1][0].subsetIndex);
    EXPECT_EQ(-1, loop.queues[1][0].subShaderIndex);
    // 255 is the stored form of having no lightmap, which the renderer itself reports as -1.
    EXPECT_EQ(255, loop.queues[1][0].lightmapIndex);
    // The camera looks down +z from the origin: the centre is 5 in front.
    EXPECT_FLOAT_EQ(5.0f, loop.queues[0][0].distanceAlongView);
    // The key is minus the squared distance, 5 * 5 = 25, so a nearer object has the larger key.
    EXPECT_FLOAT_EQ(-25.0f, loop.queues[0][0].distance) << "perspective sorts by squared distance";
}

// A subset without triangles (a text with no characters, an emptied mesh) draws nothing in any
// pass: it makes no entry, so its material's pass is never set up for it.
TEST(RenderQueueMeshes, SubsetsWithoutTrianglesMakeNoEntries)
{
    CameraTestScope scope(kScopeMeshes);
    // This test does not use the fixture, so it saves and restores the hooks itself. No slot is
    // left empty, so the internal material hook can stay as it is.
    CameraRenderLoopHooks saved = GetCameraRenderLoopHooks();
    GetCameraRenderLoopHooks().getRenderQueue = &QueueOf;
    Camera& camera = MakeCamera("cam", false);

    // Two submeshes: the box's triangles, then an empty one.
    Mesh* box = NewBox(Vector3f(1, 1, 1));
    // Only the number of indices matters here, not the shape. The modulo keeps them between 0 and
    // 23 while filling all 36.
    std::vector<uint32_t> triangles(36);
    for (int i = 0; i < 36; ++i)
        triangles[size_t(i)] = uint32_t(i % 24);
    box->SetSubMeshCount(2);
    ASSERT_TRUE(box->SetTriangles(triangles.data(), 36, 0, kPrimitiveTriangles, 0));
    ASSERT_TRUE(box->SetTriangles(triangles.data(), 0, 1, kPrimitiveTriangles, 0));
    Mesh* emptied = NewBox(Vector3f(1, 1, 1));
    // The mesh keeps its one submesh but now has no indices, unlike the first mesh, where a full
    // submesh stands beside an empty one.
    ASSERT_TRUE(emptied->SetTriangles(triangles.data(), 0, 0, kPrimitiveTriangles, 0));

    struct Case
    {
        const char* name;
        Mesh* mesh;
        std::vector<int32_t> materials;
        // Both materials of the first case have opaque queues, so an entry for the empty second
        // subset would show up in the list that is compared.
        std::vector<int> expectedSubsets;
    } cases[] = {
        {"the box's subset stays, the empty one goes", box, {2000, 2001}, {0}},
        {"an emptied mesh makes none", emptied, {2000}, {}},
        {"without a mesh none", nullptr, {2000}, {}},
    };
    for (const Case& c : cases)
    {
        Varav::GameObject* object = NewGameObjectWithComponents(c.name, "MeshFilter", "MeshRenderer", nullptr);
        if (c.mesh != nullptr)
            static_cast<MeshFilter*>(object->FindComponentExact(MeshFilter::kClassID))->SetMesh(c.mesh);
        MeshRenderer& renderer = *static_cast<MeshRenderer*>(object->FindComponentExact(MeshRenderer::kClassID));
        // The slots have to exist before a material can be set in them.
        renderer.ResizeMaterialList(int(c.materials.size()));
        for (size_t i = 0; i < c.materials.size(); ++i)
            renderer.SetMaterial(c.materials[i], int(i));
        CullResults results;
        VisibleNode& node = results.nodes.push_back_uninitialized();
        new (&node) VisibleNode();
        node.renderer = &renderer;
        node.worldAABB = AABB(Vector3f(0, 0, 5), Vector3f(1, 1, 1));
        node.invScale = 1.0f;
        CameraRenderLoop& loop = camera.GetRenderLoop();
        // The same loop serves each case, so these two calls must also drop the entries of the
        // case before; otherwise the subsets would pile up.
        loop.PrepareFrame(false, false);
        loop.BuildQueues(results);
        std::vector<int> subsets;
        for (const RenderQueueEntry& entry : loop.queues[kQueueIndexOpaque])
            subsets.push_back(entry.subsetIndex);
        EXPECT_EQ(c.expectedSubsets, subsets) << c.name;
        EXPECT_TRUE(loop.queues[kQueueIndexTransparent].empty()) << c.name;
    }
    GetCameraRenderLoopHooks() = saved;
}

TEST_F(RenderQueueTest, TheSortModeChoosesViewDepthOrSquaredDistance)
{
    struct Case
    {
        int mode;
        bool ortho;
        float distance;
    };
    // Mode 0 follows the projection: squared distance for perspective, view depth for
    // orthographic. Mode 1 uses squared distance even when orthographic, and mode 2 uses depth
    // even in perspective. For a centre 5 ahead that gives -25 or -5.
    const Case cases[] = {{0, false, -25.0f}, {0, true, -5.0f}, {1, true, -25.0f}, {2, false, -5.0f}};
    Camera& camera = MakeCamera("cam", false);
    SlotRenderer renderer({2000});
    for (const Case& c : cases)
    {
        camera.SetTransparencySortMode(c.mode);
        camera.SetOrthographic(c.ortho);
        CullResults results;
        AddNode(results, renderer, Vector3f(0, 0, 5));
        CameraRenderLoop& loop = camera.GetRenderLoop();
        loop.PrepareFrame(false, false);
        loop.BuildQueues(results);
        ASSERT_EQ(1u, loop.queues[0].size());
        EXPECT_FLOAT_EQ(c.distance, loop.queues[0][0].distance) << c.mode << " " << c.ortho;
    }
}

TEST_F(RenderQueueTest, CallbacksRunOnceInThePassThatHoldsTheirQueue)
{
    struct Probe : Renderable
    {
        explicit Probe(const char* n) : name(n) {}
        void Render(CullResults&) override { CameraEvents().push_back(name); }
        const char* name;
    } projector("projector 2501"), halo("halo 3000"), early("opaque 2000");
    CameraListManager& list = *GetCameraListManager();
    list.AddRenderQueueCallback(&projector, 2501);
    list.AddRenderQueueCallback(&halo, 3000);
    list.AddRenderQueueCallback(&early, 2000);
    CullResults results;
    CameraEvents().clear();
    {
        // The upper bound is not part of the range, so a callback at 2501 belongs to the
        // transparent pass and not to this one. Advance runs the callbacks whose queue is below
        // the given one: 1000 runs nothing, and 2450 runs the one at 2000.
        RenderQueueCallbackWalker opaque(0, 2501, false, results);
        opaque.Advance(1000);
        CameraEvents().push_back("draw 1000");
        opaque.Advance(2450);
        CameraEvents().push_back("draw 2450");
        opaque.Finish();
    }
    {
        RenderQueueCallbackWalker transparent(2501, 5000, false, results);
        // The projector has this same queue and is not below it, so it runs only on the advance to
        // 2600.
        transparent.Advance(2501);
        CameraEvents().push_back("draw 2501");
        transparent.Advance(2600);
        CameraEvents().push_back("draw 2600");
        transparent.Advance(3001);
        CameraEvents().push_back("draw 3001");
        // Both callbacks have run by now, so finishing must not run them again.
        transparent.Finish();
    }
    // The transparent pass starts at queue 2501, so the projector waits for the first object above
    // it, and the halo for the first object above 3000.
    EXPECT_EQ((std::vector<std::string>{"draw 1000", "opaque 2000", "draw 2450", "draw 2501", "projector 2501", "draw 2600",
                                        "halo 3000", "draw 3001"}),
              CameraEvents());

    CameraEvents().clear();
    // The third argument turns the callbacks off. The range and the advance would otherwise cover
    // all three.
    RenderQueueCallbackWalker skipped(0, 5000, true, results);
    skipped.Advance(4000);
    skipped.Finish();
    EXPECT_TRUE(CameraEvents().empty());
    // The list holds the addresses of objects on this stack frame, so they must be taken out
    // before the function returns.
    list.RemoveRenderQueueCallback(&projector);
    list.RemoveRenderQueueCallback(&halo);
    list.RemoveRenderQueueCallback(&early);
}

TEST_F(RenderQueueTest, TheLODFadeKeywordIsOffOnlyAtTheFadeMarker)
{
    const int keyword = GetShaderKeywordIndex("ENABLE_LOD_FADE");
    // 0.999 is the marker for no fade. The real ends of the range, 0 and 1, still switch the
    // keyword on.
    const float fades[] = {0.999f, 0.0f, 1.0f, 0.5f};
    for (float fade : fades)
    {
        SetupObjectLODFade(m_Scope.Device(), fade, 2.0f);
        EXPECT_EQ(fade != 0.999f, GlobalShaderKeywords.IsEnabled(keyword)) << fade;
        // The fade and the second value go into z and w of the vector in every case, including the
        // one where the keyword is off.
        EXPECT_EQ(Vector4f(0, 0, fade, 2.0f), m_Scope.Device().GetBuiltinParamValues().GetInstanceVectorParam(0));
    }
    // The last fade in the list leaves the keyword on, and it is global.
    GlobalShaderKeywords.Disable(keyword);
}

TEST_F(RenderQueueTest, ACameraRenderClearsAndRunsItsCallbacksWithoutTheRenderLoops)
{
    struct Probe : Renderable
    {
        int calls = 0;
        void Render(CullResults&) override { ++calls; }
    } probe;
    GetCameraListManager()->AddRenderQueueCallback(&probe, 3000);
    MakeCamera("cam");
    GetCameraListManager()->RenderCameras();
    GetCameraListManager()->RenderCameras();
    // The scene has no object whose queue could trigger the callback, yet it runs once for each
    // render. It also stays registered from one frame to the next.
    EXPECT_EQ(2, probe.calls);
    EXPECT_EQ(2, m_Scope.Device().CountCalls("Clear"));
    GetCameraListManager()->RemoveRenderQueueCallback(&probe);
}

TEST(BaseRendererTest, LightmapIndexKeepsOneByteAndRefusesTheRest)
{
    SlotRenderer renderer({});
    TestLogCapture log;
    struct Case
    {
        int index;
        int read;
        bool error;
    };
    // The index is kept in one byte and 255 means none, so -1 and 255 both read back as -1 without
    // an error. 256 and -2 do not fit: they log an error and also leave the renderer with none.
    const Case cases[] = {{-1, -1, false}, {0, 0, false}, {255, -1, false}, {254, 254, false}, {256, -1, true}, {-2, -1, true}};
    for (const Case& c : cases)
    {
        log.clear();
        renderer.SetLightmapIndex(c.index);
        EXPECT_EQ(c.read, renderer.GetLightmapIndex()) << c.index;
        EXPECT_EQ(c.error ? 1u : 0u, log.size()) << c.index;
        if (c.error)
        {
            EXPECT_EQ("Lightmap index must be less than 256", log.messages()[0]);
        }
    }
    renderer.SetLightmapIndex(254);
    // 254 is kept as an index but does not count as a real lightmap, so the two questions have
    // different answers for it.
    EXPECT_FALSE(renderer.HasLightmap());
    EXPECT_TRUE(renderer.HasLightmapIndex());
}

TEST(BaseRendererTest, EqualPropertyValuesHashEqually)
{
    SlotRenderer a({}), b({});
    a.UpdateCustomPropertiesHash();
    // Without a property block the hash is 0, which is why the blocks below are also checked to
    // give something other than 0.
    EXPECT_EQ(0u, a.GetCustomPropertiesHash());
    const float values[] = {1, 0.5f, 0.25f, 1};
    const float others[] = {1, 0.5f, 0.25f, 0};
    // The first two are separate blocks with equal values, and the third differs only in its last
    // float. The hash is brought up to date by its own call, which has to follow each change of
    // block.
    RendererPropertyBlock first{values, 4}, second{values, 4}, third{others, 4};
    a.SetCustomProperties(&first);
    b.SetCustomProperties(&second);
    a.UpdateCustomPropertiesHash();
    b.UpdateCustomPropertiesHash();
    EXPECT_NE(0u, a.GetCustomPropertiesHash());
    EXPECT_EQ(a.GetCustomPropertiesHash(), b.GetCustomPropertiesHash());
    b.SetCustomProperties(&third);
    b.UpdateCustomPropertiesHash();
    EXPECT_NE(a.GetCustomPropertiesHash(), b.GetCustomPropertiesHash());
}

// Counts its own destruction in a variable that belongs to the test. It holds a reference, so that
// variable must outlive every renderer made with it.
class CountingIntermediate : public IntermediateRenderer
{
public:
    explicit CountingIntermediate(int& destroyed) : m_Destroyed(destroyed) {}
    void Render(int, const VertexChannelBindings&) override {}
    void Destroy() override
    {
        // The count is raised before the delete, because the member may not be touched once the
        // object is gone.
        ++m_Destroyed;
        delete this;
    }

private:
    int& m_Destroyed;
};

TEST_F(RenderQueueTest, OneFrameRenderersClampTheirLayerAndLeaveWithTheCameraRender)
{
    int destroyed = 0;
    Camera& camera = MakeCamera("cam", false);
    Matrix4x4f matrix;
    matrix.SetTranslate(Vector3f(0, 0, 10));
    // Layer 40 is outside 0 to 31 and becomes 0, while 3 is kept. The camera is given the
    // renderer's own, already corrected layer.
    for (int layer : {40, 3})
    {
        // There is no delete in this test: once added, the renderer is destroyed through Destroy
        // when the camera has rendered.
        CountingIntermediate* renderer = new CountingIntermediate(destroyed);
        renderer->Initialize(matrix, AABB(Vector3f(0, 0, 0), Vector3f(1, 1, 1)), 2000, layer, true, true);
        camera.GetIntermediateRenderers().Add(renderer, renderer->GetLayer());
    }
    EXPECT_EQ(0, camera.GetIntermediateRenderers().GetSceneNodes()[0].layer);
    EXPECT_EQ(3u, camera.GetIntermediateRenderers().GetSceneNodes()[1].layer);
    // The box was given around the local origin, and the matrix moved it to z = 10, so the stored
    // bounds are in world space.
    EXPECT_EQ(Vector3f(0, 0, 10), camera.GetIntermediateRenderers().GetBoundsArray()[0].m_Center);
    CullResults results;
    camera.Cull(results);
    EXPECT_EQ(2u, results.nodes.size()) << "both are in front of the camera";
    // The culling results point at both renderers, and this call destroys them, so the nodes must
    // not be used afterwards.
    camera.Render(results, kRenderFlagSetRenderTarget);
    EXPECT_EQ(2, destroyed);
    EXPECT_EQ(0, camera.GetIntermediateRenderers().GetRendererCount());
}
}
