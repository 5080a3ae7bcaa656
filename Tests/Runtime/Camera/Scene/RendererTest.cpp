/*
 * Checks a renderer's own state first: sorting key, subset indices, materials, lightmap values and
 * stored form. It then follows renderers through whole frames, with player loop stages, cameras
 * and the occlusion kit. The camera fixture's Frame advances visibility, finishes pending scene
 * updates and renders, in that order. The scene, the material hooks, the loop stages and the event
 * list are global, so tests clear the events before the step they check and reset the hooks and
 * stages they install.
 */
#include "Runtime/Camera/Renderer.h"

#include <gtest/gtest.h>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Camera/SceneSettings.h"
#include "Tests/Runtime/Camera/Scene/TestOcclusionKit.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Tests/Runtime/Camera/Scene/SceneTestScope.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Tests/Runtime/Mesh/TransferBytes.h"

namespace
{
typedef std::vector<std::string> Events;

class RendererTest : public testing::Test
{
protected:
    SceneTestScope m_Scope;
};

TEST_F(RendererTest, TheSortingKeyHoldsTheOrderAboveTheLayerIndex)
{
    TestRenderer& r = MakeRenderer("r");
    struct Case
    {
        int16_t order, layer;
        // The order fills the upper 16 bits and the layer index the lower 16: order 3 with layer 1
        // gives 0x00030001. Order -1 becomes 0xFFFF, which makes the key negative as a signed
        // number, so it sorts below order 0.
        uint32_t key;
    } cases[] = {{0, 0, 0u}, {-1, 2, 0xFFFF0002u}, {3, 1, 0x00030001u}, {-32768, 0, 0x80000000u}};
    for (const Case& c : cases)
    {
        r.SetSortingLayerIndexForTest(c.layer);
        // Set after the layer, so the expected key also shows that changing the order leaves the
        // lower half alone.
        r.SetSortingOrder(c.order);
        EXPECT_EQ(c.key, static_cast<uint32_t>(r.GetSortingKey())) << c.order << " " << c.layer;
    }
}

TEST_F(RendererTest, SubsetIndicesArePaddedWithTheirOwnIndexAndClearedToNothing)
{
    TestRenderer& r = MakeRenderer("r");
    r.ResizeMaterialList(2);
    EXPECT_TRUE(r.GetSubsetIndices().empty());
    r.CheckConsistency();
    EXPECT_TRUE(r.GetSubsetIndices().empty()) << "an empty list stays empty";
    // Writing entry 1 of an empty list creates entries for both materials. Entry 0, which was not
    // set, gets its own index.
    r.SetSubsetIndex(1, 7);
    EXPECT_EQ((Renderer::IndexArray{0, 7}), r.GetSubsetIndices());
    // Loaded data with fewer entries than materials is padded at the consistency check.
    std::vector<uint8_t> bytes = WriteBytes(r);
    // The bytes were written while r had two entries, so this does not affect what loaded reads.
    r.ResizeMaterialList(4);
    TestRenderer& loaded = MakeRenderer("loaded");
    ReadBytes(loaded, bytes);
    loaded.ResizeMaterialList(4);
    // The two loaded entries are kept, and the two missing ones take their own indices 2 and 3.
    EXPECT_EQ((Renderer::IndexArray{0, 7, 2, 3}), loaded.GetSubsetIndices());
    EXPECT_EQ(7, loaded.GetSubsetIndex(1));
    // An index outside the list is ignored.
    loaded.SetSubsetIndex(9, 1);
    EXPECT_EQ((Renderer::IndexArray{0, 7, 2, 3}), loaded.GetSubsetIndices());
    loaded.ClearSubsetIndices();
    // Checks the capacity rather than the size, since clearing must also release the memory.
    EXPECT_EQ(0u, loaded.GetSubsetIndices().capacity());
    // With no list, a subset index is the index asked for, which is why 2 comes back as 2.
    EXPECT_EQ(2, loaded.GetSubsetIndex(2));
}

TEST_F(RendererTest, AStaticBatchWithoutItsRootIsPlacedByTheIdentityRoot)
{
    // Placed away from the origin so that an identity matrix below cannot come from the renderer's
    // own transform.
    TestRenderer& r = MakeRenderer("r", Vector3f(3.0f, 0.0f, 0.0f));
    r.ResizeMaterialList(1);
    EXPECT_EQ(r.GetGameObject().GetTransformPtr(), &r.GetRootTransform());
    // Even index 0 counts: having a subset list at all makes the renderer part of a static batch,
    // and without a root set it falls back to the identity root.
    r.SetSubsetIndex(0, 0);
    ASSERT_NE(nullptr, Renderer::GetIdentityRoot());
    EXPECT_EQ(Renderer::GetIdentityRoot(), &r.GetRootTransform());
    EXPECT_EQ(13, Renderer::GetIdentityRoot()->GetGameObject().GetHideFlags());
    Matrix4x4f m;
    r.GetLocalToWorldMatrix(m);
    EXPECT_TRUE(CompareApproximately(Matrix4x4f::identity, m, 1e-6f));
    // With a root, that root places it.
    Transform* root = r.GetGameObject().GetTransformPtr();
    // The root is stored by instance ID. Using the renderer's own transform is enough here,
    // because it differs from the identity root.
    r.SetStaticBatchRoot(root->GetInstanceID());
    EXPECT_EQ(root, &r.GetRootTransform());
}

TEST_F(RendererTest, MaterialInstancesReplaceTheSharedEntry)
{
    TestRenderer& r = MakeRenderer("r");
    static int copies;
    copies = 0;
    // Gives copies IDs that can be told apart from their source: material 0, meaning none, becomes
    // -1000, and any other becomes one less, so 50 becomes 49.
    GetRendererMaterialHooks().getInstantiated = [](int32_t material, Renderer&, bool) {
        ++copies;
        return material == 0 ? -1000 : material - 1;
    };
    // An empty list gets one entry holding the copy of the default material.
    EXPECT_EQ(-1000, r.GetMaterialInstance(0));
    EXPECT_EQ(1, r.GetMaterialCount());
    EXPECT_EQ(-1000, r.GetMaterial(0));
    r.ResizeMaterialList(3);
    r.SetMaterial(50, 2);
    // The copy is written back to entry 2, so the plain read below also gives 49 and the list
    // keeps its three entries.
    EXPECT_EQ(49, r.GetMaterialInstance(2));
    EXPECT_EQ(3, r.GetMaterialCount());
    EXPECT_EQ(49, r.GetMaterial(2));
    // The hook is global and would otherwise still answer in later tests.
    GetRendererMaterialHooks().getInstantiated = nullptr;
}

TEST_F(RendererTest, TheStoredFormRoundTrips)
{
    TestRenderer& r = MakeRenderer("r");
    r.SetCastShadows(false);
    r.SetLightmapIndex(4);
    r.SetLightmapTilingOffset(Vector4f(0.5f, 0.25f, 0.1f, 0.2f));
    r.ResizeMaterialList(2);
    r.SetMaterial(11, 0);
    r.SetMaterial(12, 1);
    r.SetUseLightProbes(true);
    r.SetSortingOrder(-3);
    TestRenderer& copy = MakeRenderer("copy");
    ReadBytes(copy, WriteBytes(r));
    // Reading fills the stored fields; the checks below come after this call, as they would for a
    // loaded object.
    copy.AwakeAfterLoad(0);
    EXPECT_FALSE(copy.GetCastShadows());
    EXPECT_TRUE(copy.GetReceiveShadows());
    EXPECT_EQ(4, copy.GetLightmapIndex());
    EXPECT_EQ(0.25f, copy.GetLightmapTilingOffset().y);
    EXPECT_EQ(2, copy.GetMaterialCount());
    EXPECT_EQ(12, copy.GetMaterial(1));
    EXPECT_TRUE(copy.GetUseLightProbes());
    EXPECT_EQ(-3, copy.GetSortingOrder());
    // The key is not among the stored fields, so it must be rebuilt from the order: -3 is 0xFFFD
    // in the upper half, with layer index 0 below it.
    EXPECT_EQ(static_cast<int32_t>(0xFFFD0000u), copy.GetSortingKey());
}

TEST_F(RendererTest, TheTypeTreeListsTheFieldsInTheirStoredOrder)
{
    TestRenderer& r = MakeRenderer("r");
    TypeTree tree;
    TypeTree::CopyFrom(r, tree, 0);
    struct Field
    {
        const char* name;
        const char* type;
        uint32_t flags;
    };
    // Compared by position, so adding, moving or renaming a stored field means changing this table
    // at the same place.
    const Field expected[] = {{"m_GameObject", "PPtr<GameObject>", 0},   {"m_Enabled", "bool", 1},
                              {"m_CastShadows", "bool", 0},              {"m_ReceiveShadows", "bool", 0},
                              {"m_LightmapIndex", "UInt8", 0x800001},    {"m_LightmapTilingOffset", "Vector4f", 0xA00001},
                              {"m_Materials", "vector", 0},              {"m_SubsetIndices", "vector", 1},
                              {"m_StaticBatchRoot", "PPtr<Transform>", 1}, {"m_UseLightProbes", "bool", 0},
                              {"m_LightProbeAnchor", "PPtr<Transform>", 0}, {"m_SortingLayerID", "unsigned int", 1},
                              {"m_SortingOrder", "SInt16", 1}};
    // The loop below indexes expected with the tree's child count, so unequal sizes must stop the
    // test here.
    ASSERT_EQ(sizeof(expected) / sizeof(expected[0]), tree.m_Children.size());
    for (size_t i = 0; i < tree.m_Children.size(); ++i)
    {
        const TypeTree& node = *tree.m_Children[i];
        EXPECT_EQ(expected[i].name, std::string(node.m_Name.c_str())) << i;
        EXPECT_EQ(expected[i].type, std::string(node.m_Type.c_str())) << expected[i].name;
        // Alignment bits are the transfer's own.
        if (i != 0)
        {
            EXPECT_EQ(expected[i].flags, node.m_MetaFlag & ~0x4000u) << expected[i].name;
        }
    }
}

TEST_F(RendererTest, DirtyTransformsQueueTheNodeOnceAndLayerChangesReachIt)
{
    TestRenderer& r = MakeRenderer("r");
    UpdatePending();
    RendererScene& scene = *GetRendererScene();
    r.GetGameObject().GetTransformPtr()->SetPosition(Vector3f(0.0f, 0.0f, 4.0f));
    r.SetLocalBoundsDirty();
    // Two changes, one entry: dirtyBounds on the node marks it as already queued. The update
    // empties the list again.
    EXPECT_EQ(1u, scene.GetDirtyList().size());
    EXPECT_TRUE(scene.GetNode(0).dirtyBounds);
    scene.UpdateDirtyRenderers();
    EXPECT_EQ(Vector3f(0.0f, 0.0f, 4.0f), scene.GetBounds(0).m_Center);
    r.GetGameObject().SetLayer(9);
    EXPECT_EQ(9u, scene.GetNode(0).layer);
    // The will-render flag follows the game object's messages.
    ScriptOf(r).wantsWillRender = true;
    // Setting wantsWillRender is not enough by itself. The game object has to collect its
    // supported messages again before the node is changed.
    r.GetGameObject().UpdateSupportedMessages();
    EXPECT_TRUE(scene.GetNode(0).needsCullCallback);
}

TEST_F(RendererTest, ADeactivatedGameObjectTakesItsRendererOutOfTheScene)
{
    TestRenderer& r = MakeRenderer("r");
    UpdatePending();
    r.GetGameObject().Deactivate(0);
    EXPECT_EQ(kInvalidSceneHandle, r.GetSceneHandle());
    EXPECT_EQ(0, GetRendererScene()->GetNodeCount());
    // A deactivated renderer must not wait in the list either, or the next pending pass would give
    // it a node.
    EXPECT_FALSE(r.IsInRendererList());
    r.GetGameObject().Activate();
    // Activation just queues the renderer; its handle comes with the next pending pass.
    EXPECT_TRUE(r.IsInRendererList());
}

TEST_F(RendererTest, LightmapValuesAndProbePositions)
{
    TestRenderer& r = MakeRenderer("r");
    TestLogCapture log;
    r.SetLightmapIndex(300);
    // The index is stored in 8 bits, so 300 would wrap to 300 - 256 = 44, a valid-looking
    // lightmap. It is refused and reads as no lightmap instead.
    EXPECT_EQ(-1, r.GetLightmapIndex());
    EXPECT_EQ(std::vector<std::string>{"Lightmap index must be less than 256"}, log.messages());
    const Vector3f fallback(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(fallback, r.GetLightProbeInterpolationPosition(fallback));
    TestRenderer& anchor = MakeRenderer("anchor", Vector3f(0.0f, 5.0f, 0.0f));
    r.SetLightProbeAnchor(anchor.GetGameObject().GetTransformPtr()->GetInstanceID());
    // Once an anchor is set, its position replaces the fallback passed in.
    EXPECT_EQ(Vector3f(0.0f, 5.0f, 0.0f), r.GetLightProbeInterpolationPosition(fallback));
    EXPECT_EQ(-1, r.GetLastLightProbeTetIndex());
}

// Counts Destroy calls and does not delete itself, so the test can keep its instances on the
// stack. The counter is held by reference and must outlive them.
class OneFrameRenderer : public IntermediateRenderer
{
public:
    explicit OneFrameRenderer(int& destroyed) : m_Destroyed(destroyed) {}
    void Render(int, const VertexChannelBindings&) override {}
    void Destroy() override { ++m_Destroyed; }

private:
    int& m_Destroyed;
};

TEST_F(RendererTest, ThePlayerLoopStagesKeepTheSceneFrameByFrame)
{
    InstallCameraPlayerLoopStages();
    PlayerLoopStages& stages = GetPlayerLoopStages();
    ASSERT_NE(nullptr, stages.advanceVisibilityFlags);
    ASSERT_NE(nullptr, stages.clearIntermediateRenderers);
    RendererScene& scene = *GetRendererScene();
    TestRenderer& a = MakeRenderer("a");
    // This stage includes the pending pass, so a has its node without a call to UpdatePending.
    stages.finishSceneUpdatesBeforeRender();
    ASSERT_EQ(0, a.GetSceneHandle());
    int32_t seen = 0;
    CullingOutput output;
    // The list points at the local seen, whose value 0 is a's handle.
    output.visible[kDynamicRenderers] = IndexList{&seen, 1, 1};
    scene.NotifyVisible(output);
    SceneEvents().clear();
    stages.advanceVisibilityFlags();
    // The first advance makes the mark one frame old; the second finds it not renewed and sends
    // the messages.
    stages.advanceVisibilityFlags();
    EXPECT_EQ((Events{"a:OnBecameInvisible", "a:event 1"}), SceneEvents());

    int destroyed = 0;
    OneFrameRenderer one(destroyed), two(destroyed);
    one.Initialize(Matrix4x4f::identity, AABB(), 0, 0, true, true);
    two.Initialize(Matrix4x4f::identity, AABB(), 0, 0, true, true);
    scene.GetIntermediateRenderers().Add(&one, 0);
    scene.GetIntermediateRenderers().Add(&two, 0);
    // Must run before one and two go out of scope, since the scene holds their addresses until the
    // list is cleared.
    stages.clearIntermediateRenderers();
    EXPECT_EQ(2, destroyed);
    EXPECT_EQ(0, scene.GetIntermediateRenderers().GetRendererCount());
    // The stages are global, so they are taken out again for the tests that follow.
    ClearCameraPlayerLoopStages();
}

// A camera at the origin looking along +z.
class RendererCameraTest : public RendererTest
{
protected:
    Camera& MakeCamera()
    {
        Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
        gameObject->SetName("camera");
        Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(transform);
        gameObject->AddComponentInternal(transform);
        transform->ResetToDefaults();
        Camera* camera = ProduceObject<Camera>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(camera);
        camera->ResetToDefaults();
        gameObject->AddComponentInternal(camera);
        // Activation comes last, when the transform and the camera are both attached.
        gameObject->Activate();
        return *camera;
    }
    void Frame()
    {
        // Advancing first ages the marks of the previous frame before this frame's culling renews
        // them. Pending updates follow, so that new renderers have nodes by the time the cameras
        // cull.
        GetRendererScene()->AdvanceVisibilityFlags();
        FinishSceneUpdatesBeforeRender();
        GetCameraListManager()->RenderCameras();
    }
};

TEST_F(RendererCameraTest, CamerasCullTheSceneAndRenderersMayLeaveFromOnWillRenderObject)
{
    MakeCamera();
    TestRenderer& seen = MakeRenderer("seen", Vector3f(0.0f, 0.0f, 10.0f));
    TestRenderer& behind = MakeRenderer("behind", Vector3f(0.0f, 0.0f, -10.0f));
    ScriptOf(seen).wantsWillRender = true;
    seen.GetGameObject().UpdateSupportedMessages();
    // The renderer leaves while the cameras are still working through the scene. Just this message
    // triggers it, because disabling sends further messages to the same script.
    ScriptOf(seen).onMessage = [&seen](RendererScript&, const std::string& message) {
        if (message == "OnWillRenderObject")
            seen.SetEnabled(false);
    };
    Frame();
    EXPECT_EQ((Events{"seen:event 0", "seen:OnBecameVisible", "seen:OnWillRenderObject", "seen:OnBecameInvisible", "seen:event 1",
                      "seen:event 1"}),
              SceneEvents());
    EXPECT_FALSE(behind.IsVisible());
    // The removal waited for the cameras to finish.
    EXPECT_EQ(1, GetRendererScene()->GetNodeCount());
    EXPECT_EQ(0, behind.GetSceneHandle());
}
}

namespace
{
TEST_F(RendererCameraTest, CamerasAskTheOcclusionKitOnceItsDataIsInstalled)
{
    TestOcclusionKit kit;
    MakeCamera();
    // Stands in front of the camera, so nothing but the occlusion answer can hide it. The other
    // renderer is not in the PVS array and becomes a dynamic node.
    TestRenderer& hidden = MakeRenderer("hidden", Vector3f(0.0f, 0.0f, 10.0f));
    TestRenderer& dynamic = MakeRenderer("dynamic", Vector3f(1.0f, 0.0f, 10.0f));
    UpdatePending();
    SceneSettings* settings = ProduceObject<SceneSettings>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(settings);
    settings->GetPVSObjectsArray() = {PPtr<Renderer>(&hidden)};
    const std::vector<uint8_t> blob = TestOcclusionKit::MakeBlob({0}, {});
    settings->SetOcclusionBlob(blob.data(), blob.size());
    m_Scope.SetSceneSettings(settings);
    settings->AwakeAfterLoad(0);
    // The kit sees no static object and every box.
    kit.visibleObjects = {};
    Frame();
    EXPECT_EQ(0, hidden.GetSceneHandle());
    // Nothing here asks for a rebuild; the updates inside Frame install the data before the
    // cameras cull.
    EXPECT_EQ(1, kit.queriesBuilt);
    EXPECT_NE(0, kit.lastFlags & OcclusionKit::kQueryFlagCameraCull);
    EXPECT_FALSE(hidden.IsVisible());
    EXPECT_TRUE(dynamic.IsVisible());
    // A failing kit leaves the frame to the planes.
    kit.status = OcclusionKit::kQueryFailed;
    Frame();
    EXPECT_TRUE(hidden.IsVisible());
    // Detached before deletion, so the scope is not left naming a deleted object.
    m_Scope.SetSceneSettings(nullptr);
    DeleteObject(settings);
}

TEST_F(RendererTest, APropertyBlockIsCopiedAndHashed)
{
    TestRenderer& r = MakeRenderer("r");
    // 0 stands for having no property block.
    EXPECT_EQ(0u, r.GetCustomPropertiesHash());
    MaterialPropertyBlock block;
    block.AddFloat(1, 1.0f);
    block.AddFloat(2, 2.0f);
    block.AddFloat(3, 3.0f);
    r.SetPropertyBlock(block);
    const uint32_t hash = r.GetCustomPropertiesHash();
    EXPECT_NE(0u, hash);
    block.Clear();
    // Changes the source after it was set. The renderer must still give 1 and not 9 for property
    // 1, with an unchanged hash, so it cannot be sharing the caller's block.
    block.AddFloat(1, 9.0f);
    MaterialPropertyBlock copy;
    r.GetPropertyBlock(copy);
    // Stops the test on a wrong count, because the pointers returned by GetFloat are dereferenced
    // next.
    ASSERT_EQ(3, copy.GetValueCount());
    EXPECT_EQ(1.0f, *copy.GetFloat(1));
    EXPECT_EQ(3.0f, *copy.GetFloat(3));
    EXPECT_EQ(hash, r.GetCustomPropertiesHash());
    r.ClearPropertyBlock();
    EXPECT_EQ(0u, r.GetCustomPropertiesHash());
    // copy still holds three values from the earlier read, so a renderer without a block has to
    // empty the target rather than leave it alone.
    r.GetPropertyBlock(copy);
    EXPECT_TRUE(copy.IsEmpty());
}
}
