/*
 * Drives the global renderer scene through adding, culling, removing and occlusion set-up, and
 * checks handles, nodes and messages after each step. An enabled renderer waits in a list until
 * the pending pass gives it a node; its handle is the index of that node. NotifyVisible and
 * AdvanceVisibilityFlags then decide when visibility messages are sent. A removal either closes
 * the gap with the last node or waits for ApplyPendingRemovals. Once occlusion data is installed,
 * the nodes split into a static range at the front, whose order the data fixes, and a dynamic
 * range behind it.
 */
#include "Runtime/Camera/RendererScene.h"

#include <gtest/gtest.h>

#include "Runtime/Camera/SceneSettings.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Tests/Runtime/Camera/Scene/SceneTestScope.h"
#include "Tests/Runtime/Camera/Scene/TestOcclusionKit.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"

namespace
{
// Comparisons wrap Events{...} in extra parentheses, because the preprocessor would otherwise
// split the macro arguments at the commas inside the braces.
typedef std::vector<std::string> Events;

// A visible-list pair as one cull hands it to the scene.
struct Seen
{
    // The index lists in output point into these two vectors, so output is usable just as long as
    // this object lives and the vectors are not resized.
    std::vector<int32_t> statics, dynamics;
    CullingOutput output;
    Seen(std::vector<int32_t> s, std::vector<int32_t> d) : statics(std::move(s)), dynamics(std::move(d))
    {
        // The pointers are taken in the body, after both vectors have been moved into the members.
        // Taking them from the parameters would tie the lists to objects that end with the
        // constructor.
        output.visible[kStaticRenderers] = IndexList{statics.data(), int(statics.size()), int(statics.size())};
        output.visible[kDynamicRenderers] = IndexList{dynamics.data(), int(dynamics.size()), int(dynamics.size())};
    }
};

class RendererSceneTest : public testing::Test
{
protected:
    RendererScene& Scene() { return *GetRendererScene(); }
    // The temporary Seen lives until the end of the full expression, so its index lists stay valid
    // during the call. With no static objects installed, a dynamic index equals the renderer's
    // handle.
    void See(std::vector<int32_t> dynamics) { Scene().NotifyVisible(Seen({}, std::move(dynamics)).output); }
    SceneTestScope m_Scope;
};

TEST_F(RendererSceneTest, AnEnabledRendererHasANodeOnlyAfterThePendingPass)
{
    TestRenderer& a = MakeRenderer("a", Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(kInvalidSceneHandle, a.GetSceneHandle());
    // Waiting in the list and owning a node exclude each other: before the pass the renderer is
    // listed with an invalid handle, afterwards it has handle 0 and is off the list.
    EXPECT_TRUE(a.IsInRendererList());
    EXPECT_EQ(0, Scene().GetNodeCount());
    UpdatePending();
    ASSERT_EQ(0, a.GetSceneHandle());
    EXPECT_FALSE(a.IsInRendererList());
    EXPECT_EQ(Vector3f(1.0f, 2.0f, 3.0f), Scene().GetBounds(0).m_Center);

    // Disabling a renderer whose visible request is off does nothing; enabling queues it again.
    a.SetVisible(false);
    // Leaving the scene takes effect at once, while coming back needs another pending pass.
    EXPECT_EQ(0, Scene().GetNodeCount());
    a.SetEnabled(false);
    a.SetVisible(true);
    // Both the enabled state and the visible request must be on before the renderer is queued, so
    // the request alone changes nothing here.
    EXPECT_FALSE(a.IsInRendererList());
    a.SetEnabled(true);
    EXPECT_TRUE(a.IsInRendererList());
    EXPECT_EQ(kInvalidSceneHandle, a.GetSceneHandle());
    UpdatePending();
    EXPECT_EQ(0, a.GetSceneHandle());
}

TEST_F(RendererSceneTest, RemovingAnInvalidHandleLogsAndReturnsNull)
{
    MakeRenderer("a");
    UpdatePending();
    // With one node, 0 is the one valid handle. These values try below the range, the first index
    // past it, and one far past it.
    for (SceneHandle handle : {-1, 1, 7})
    {
        TestLogCapture log;
        EXPECT_EQ(nullptr, Scene().RemoveRenderer(handle)) << handle;
        EXPECT_EQ(std::vector<std::string>{"Invalid SceneHandle"}, log.messages()) << handle;
        EXPECT_EQ(1, Scene().GetNodeCount());
    }
}

TEST_F(RendererSceneTest, RemovingAMiddleNodeMovesTheLastIntoItsPlace)
{
    // The pending pass takes the latest first: a gets 0, b 1, c 2.
    TestRenderer& c = MakeRenderer("c", Vector3f(5.0f, 0.0f, 0.0f));
    TestRenderer& b = MakeRenderer("b");
    TestRenderer& a = MakeRenderer("a");
    UpdatePending();
    ASSERT_EQ(2, c.GetSceneHandle());
    // c seen last frame only (byte 2), with stale bounds queued at its old index.
    See({2});
    // Turns the mark set by See from this frame into last frame, without a message yet.
    Scene().AdvanceVisibilityFlags();
    ASSERT_EQ(kVisibleLastFrame, Scene().GetVisibility(2));
    // The dirty list stores node indices, not renderers, so this entry goes out of date as soon as
    // c moves to another index.
    c.SetTransformInfoDirty();
    ASSERT_EQ(std::vector<int32_t>{2}, std::vector<int32_t>(Scene().GetDirtyList().begin(), Scene().GetDirtyList().end()));

    // b holds index 1, so c moves from 2 to 1 with its bounds and visibility, while a keeps 0.
    b.SetEnabled(false);
    EXPECT_EQ(kInvalidSceneHandle, b.GetSceneHandle());
    EXPECT_EQ(2, Scene().GetNodeCount());
    EXPECT_EQ(0, a.GetSceneHandle());
    EXPECT_EQ(1, c.GetSceneHandle());
    EXPECT_EQ(&c, static_cast<Renderer*>(Scene().GetNode(1).renderer));
    EXPECT_EQ(Vector3f(5.0f, 0.0f, 0.0f), Scene().GetBounds(1).m_Center);
    // Kept as the scene always did it: byte 2 arrives as 1.
    EXPECT_EQ(kVisibleThisFrame, Scene().GetVisibility(1));
    // Index 2 stays queued although just two nodes are left. Index 1 is added behind it, since c's
    // bounds are still out of date and would otherwise not be updated at the new place.
    EXPECT_EQ((std::vector<int32_t>{2, 1}), std::vector<int32_t>(Scene().GetDirtyList().begin(), Scene().GetDirtyList().end()));

    // The stale entry is skipped; the moved node's bounds are recomputed once.
    c.GetGameObject().GetTransformPtr()->SetPosition(Vector3f(0.0f, 7.0f, 0.0f));
    Scene().UpdateDirtyRenderers();
    EXPECT_EQ(Vector3f(0.0f, 7.0f, 0.0f), Scene().GetBounds(1).m_Center);
    EXPECT_TRUE(Scene().GetDirtyList().empty());

    // The last node only shrinks the arrays.
    c.SetEnabled(false);
    EXPECT_EQ(1, Scene().GetNodeCount());
    EXPECT_EQ(0, a.GetSceneHandle());
}

TEST_F(RendererSceneTest, BecameVisibleOncePerFrameAndBecameInvisibleTheFrameAfterTheNextOne)
{
    TestRenderer& a = MakeRenderer("a");
    UpdatePending();
    SceneEvents().clear();
    // Frame f: two cameras see a.
    Scene().AdvanceVisibilityFlags();
    See({0});
    See({0});
    // The second camera adds nothing, because the node is already marked for this frame. The event
    // comes before the message here, but after it when the renderer becomes invisible.
    EXPECT_EQ((Events{"a:event 0", "a:OnBecameVisible"}), SceneEvents());
    EXPECT_TRUE(a.IsVisible());
    // Frame f+1: nobody sees it; frame f+2 starts with the message.
    SceneEvents().clear();
    Scene().AdvanceVisibilityFlags();
    EXPECT_TRUE(SceneEvents().empty());
    // The first advance moved the mark to last frame. This one finds it not renewed and sends the
    // message.
    Scene().AdvanceVisibilityFlags();
    EXPECT_EQ((Events{"a:OnBecameInvisible", "a:event 1"}), SceneEvents());
    EXPECT_FALSE(a.IsVisible());
    // Seen in consecutive frames: no message in between.
    SceneEvents().clear();
    See({0});
    Scene().AdvanceVisibilityFlags();
    See({0});
    // One pair for two sightings: the advance between them left the node marked as seen last
    // frame, so the second See renews the mark silently.
    EXPECT_EQ((Events{"a:event 0", "a:OnBecameVisible"}), SceneEvents());
}

TEST_F(RendererSceneTest, RenderersChangingTheSceneInsideBecameVisibleWaitForTheScene)
{
    TestRenderer& a = MakeRenderer("a");
    UpdatePending();
    // Made after the pending pass, so it is still waiting in the list when the callback below runs
    // another pass.
    TestRenderer& late = MakeRenderer("late");
    ScriptOf(a).onMessage = [&](RendererScript&, const std::string& message) {
        // Disabling a inside this callback makes it invisible and sends a further message to the
        // same script. The filter keeps that one from running the body again.
        if (message != "OnBecameVisible")
            return;
        UpdatePending();
        a.SetEnabled(false);
    };
    See({0});
    // The addition is refused: late stays without a node.
    EXPECT_EQ(kInvalidSceneHandle, late.GetSceneHandle());
    // The removal waits, with the node flagged.
    EXPECT_EQ(kInvalidSceneHandle, a.GetSceneHandle());
    ASSERT_EQ(1, Scene().GetNodeCount());
    EXPECT_TRUE(Scene().GetNode(0).pendingRemoval);
    Scene().ApplyPendingRemovals();
    EXPECT_EQ(0, Scene().GetNodeCount());
    EXPECT_TRUE(Scene().GetPendingRemovals().empty());
}

TEST_F(RendererSceneTest, ADisabledVisibleRendererHearsThatItBecameInvisible)
{
    TestRenderer& a = MakeRenderer("a");
    UpdatePending();
    See({0});
    SceneEvents().clear();
    a.SetEnabled(false);
    // A visible renderer gets event 1 twice when disabled: once right after OnBecameInvisible and
    // once more at the end.
    EXPECT_EQ((Events{"a:OnBecameInvisible", "a:event 1", "a:event 1"}), SceneEvents());
}

// Removing while an earlier removal waits used to move the waiting node and hand its renderer
// (already at -1) a handle; the waiting entry then named the wrong node, or none.
TEST_F(RendererSceneTest, RemovalsWaitBehindAWaitingRemovalAndApplyOnceFromTheTop)
{
    TestRenderer& c = MakeRenderer("c");
    TestRenderer& b = MakeRenderer("b");
    TestRenderer& a = MakeRenderer("a");
    UpdatePending();
    ASSERT_EQ(2, c.GetSceneHandle());
    // Handles are a 0, b 1, c 2. Blocking changes makes the removal of c wait with its node still
    // at index 2.
    Scene().SetPreventAddRemove(true);
    c.SetEnabled(false);
    Scene().SetPreventAddRemove(false);
    a.SetEnabled(false);
    // Changes are allowed again when a is disabled, yet its node stays too. Filling index 0 with
    // the last node would move c, whose waiting entry names index 2.
    EXPECT_EQ(3, Scene().GetNodeCount());
    EXPECT_EQ(kInvalidSceneHandle, c.GetSceneHandle());
    EXPECT_EQ(kInvalidSceneHandle, a.GetSceneHandle());
    // Entries can repeat; they are applied once.
    Scene().SetPreventAddRemove(true);
    // Names index 2 a second time, next to the entry left by disabling c.
    Scene().RemoveRenderer(2);
    Scene().SetPreventAddRemove(false);

    TestLogCapture log;
    // From the top, index 2 goes first and just shrinks the array; then index 0 goes and b moves
    // there from 1. Starting with 0 would put c in its place. Applying 2 twice would use an
    // invalid handle, hence the check for an empty log.
    Scene().ApplyPendingRemovals();
    EXPECT_TRUE(log.messages().empty());
    ASSERT_EQ(1, Scene().GetNodeCount());
    EXPECT_EQ(&b, static_cast<Renderer*>(Scene().GetNode(0).renderer));
    EXPECT_EQ(0, b.GetSceneHandle());
    EXPECT_EQ(kInvalidSceneHandle, a.GetSceneHandle());
    EXPECT_EQ(kInvalidSceneHandle, c.GetSceneHandle());
}

// Portal object for the hooks set in SetUp: it records the gate it is given and reports whether it
// is open. Transfer is empty, so it stores no fields.
class TestOcclusionPortal : public Object
{
    DECLARE_OBJECT_CLASS(TestOcclusionPortal, Object, 41)
public:
    TestOcclusionPortal(MemoryLabel label, ObjectCreationMode mode) : Object(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction&)
    {
    }
    // -1 means no gate was assigned, which keeps that state apart from gate 0.
    int gate = -1;
    bool open = false;
};
}

IMPLEMENT_OBJECT_CLASS(TestOcclusionPortal)
IMPLEMENT_OBJECT_SERIALIZE(TestOcclusionPortal)

namespace
{
class OcclusionInstallTest : public RendererSceneTest
{
protected:
    void SetUp() override
    {
        // Registration comes before InitializeClasses, and both come before a test produces a
        // portal.
        TestOcclusionPortal::RegisterClass();
        Object::InitializeClasses();
        // These hooks are global, and they cast to TestOcclusionPortal unchecked, so the portal
        // array may name just objects of that class. TearDown sets them back to null.
        GetOcclusionPortalHooks() = OcclusionPortalHooks{
            [](Object& portal, int gate) { static_cast<TestOcclusionPortal&>(portal).gate = gate; },
            [](Object& portal) { return static_cast<TestOcclusionPortal&>(portal).open; }};
        m_Settings = ProduceObject<SceneSettings>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(m_Settings);
        m_Scope.SetSceneSettings(m_Settings);
    }
    void TearDown() override
    {
        // The scope lets go of the settings before they are deleted, so it is not left naming a
        // dead object.
        m_Scope.SetSceneSettings(nullptr);
        DeleteObject(m_Settings);
        GetOcclusionPortalHooks() = OcclusionPortalHooks{nullptr, nullptr};
    }
    // Entry i of each list is the user id of object or gate i. Fill the PVS arrays before calling
    // this, because the rebuild resolves the ids through them.
    void Install(const std::vector<uint32_t>& objects, const std::vector<uint32_t>& gates)
    {
        const std::vector<uint8_t> blob = TestOcclusionKit::MakeBlob(objects, gates);
        m_Settings->SetOcclusionBlob(blob.data(), blob.size());
        m_Settings->AwakeAfterLoad(0);
        Scene().RebuildOcclusionIfNeeded();
    }
    TestOcclusionKit m_Kit;
    SceneSettings* m_Settings = nullptr;
};

TEST_F(OcclusionInstallTest, ObjectsMoveToTheFrontInTheDataOrderWithPlaceholdersForAbsentRenderers)
{
    TestRenderer& a = MakeRenderer("a");
    TestRenderer& b = MakeRenderer("b");
    TestRenderer& d = MakeRenderer("d");
    UpdatePending();
    ASSERT_EQ(2, a.GetSceneHandle());
    ASSERT_EQ(0, d.GetSceneHandle());
    // User ids index this array: 0 is b, 1 is a, and 2 is an instance ID with no object behind it.
    // The list {1, 0, 2} below therefore puts a at node 0, b at node 1 and a placeholder at node
    // 2.
    m_Settings->GetPVSObjectsArray() = {PPtr<Renderer>(&b), PPtr<Renderer>(&a), PPtr<Renderer>(999999)};
    // Object 0 is a, 1 is b, 2 has no loaded renderer; the fourth object's user id is outside the array.
    Install({1, 0, 2}, {});
    ASSERT_EQ(3, Scene().GetStaticObjectCount());
    ASSERT_EQ(4, Scene().GetNodeCount());
    EXPECT_EQ(0, a.GetSceneHandle());
    EXPECT_EQ(1, b.GetSceneHandle());
    EXPECT_EQ(nullptr, Scene().GetNode(2).renderer);
    // d is not in the data, so it moves from index 0 to the first place behind the three static
    // nodes.
    EXPECT_EQ(3, d.GetSceneHandle());
    EXPECT_EQ(1, Scene().GetDynamicObjectCount());
    EXPECT_EQ(1, m_Kit.queriesBuilt);

    // A static node leaves a placeholder; the static range never shrinks.
    b.SetEnabled(false);
    // Closing the gap with the last node would put d at index 1, which the occlusion data knows as
    // b.
    EXPECT_EQ(4, Scene().GetNodeCount());
    EXPECT_EQ(nullptr, Scene().GetNode(1).renderer);
    EXPECT_EQ(3, d.GetSceneHandle());

    // Clean-up drops every placeholder and keeps the handles right.
    Scene().InvalidateOcclusion();
    EXPECT_EQ(1, m_Kit.queriesDestroyed);
    EXPECT_EQ(0, Scene().GetStaticObjectCount());
    // Nodes 1 and 2 are placeholders and go, so d moves from 3 to 1. The assertion also guards the
    // loop below, which reads nodes 0 and 1.
    ASSERT_EQ(2, Scene().GetNodeCount());
    EXPECT_EQ(0, a.GetSceneHandle());
    EXPECT_EQ(1, d.GetSceneHandle());
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(-1, Scene().GetNode(i).occlusionIndex);
}

TEST_F(OcclusionInstallTest, ObjectsOutsideTheRendererListGetNoNode)
{
    TestRenderer& a = MakeRenderer("a");
    UpdatePending();
    m_Settings->GetPVSObjectsArray() = {PPtr<Renderer>(&a)};
    // User id 5 lies beyond the one-entry array, so that object gets no node at all. An id inside
    // the array whose renderer is absent gets a placeholder instead.
    Install({0, 5}, {});
    EXPECT_EQ(1, Scene().GetNodeCount());
    EXPECT_EQ(0, a.GetSceneHandle());
}

TEST_F(OcclusionInstallTest, PortalGatesFollowTheirPortalsAndRefuseGatesBeyondTheData)
{
    TestLogCapture log;
    // Nothing installed: nothing to set, nothing logged.
    Scene().SetPortalOpen(0, true);
    EXPECT_TRUE(log.messages().empty());

    TestRenderer& a = MakeRenderer("a");
    UpdatePending();
    TestOcclusionPortal* open = ProduceObject<TestOcclusionPortal>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(open);
    open->open = true;
    TestOcclusionPortal* shut = ProduceObject<TestOcclusionPortal>(kMemBaseObject, kCreateObjectDefault);
    Object::AssignNewInstanceID(shut);
    m_Settings->GetPVSObjectsArray() = {PPtr<Renderer>(&a)};
    // Gate user ids count on from the renderer list: 1 is the first portal; 3 is outside the list.
    m_Settings->GetPVSPortalsArray() = {OcclusionPortalRef{open->GetInstanceID()}, OcclusionPortalRef{shut->GetInstanceID()}};
    // With one renderer listed, id 2 is portal 1 (shut), id 1 is portal 0 (open), and id 3 would
    // be portal 2, which does not exist. Gate 0 thus goes to shut and gate 1 to open; gate 2 stays
    // closed.
    Install({0}, {2, 1, 3});
    EXPECT_EQ(1, open->gate);
    EXPECT_EQ(0, shut->gate);
    EXPECT_FALSE(m_Kit.GateBit(0));
    EXPECT_TRUE(m_Kit.GateBit(1));
    EXPECT_FALSE(m_Kit.GateBit(2));

    // Gate 0 belongs to shut, whose own open field is still false. The call changes the gate bit
    // directly and does not ask the portal.
    Scene().SetPortalOpen(0, true);
    EXPECT_TRUE(m_Kit.GateBit(0));
    Scene().SetPortalOpen(1, false);
    EXPECT_FALSE(m_Kit.GateBit(1));
    // The data has gates 0 to 2, so 3 is the first index past them. The log has been captured
    // since the start of the test, so this must be its one message.
    Scene().SetPortalOpen(3, true);
    EXPECT_EQ(std::vector<std::string>{"Invalid portal index"}, log.messages());
    DeleteObject(open);
    DeleteObject(shut);
}
}
