/*
 * Drives the global camera list manager through whole frames and checks the order in which cameras
 * cull, render and run callbacks. Cameras append "name:Message" strings to the shared
 * CameraEvents() log; RenderFrame empties that log and runs the offscreen pass and then the
 * on-screen pass, and RenderedInOrder boils the log down to camera names. Scripts hooked into
 * those messages change the list in the middle of a walk, which shows what takes effect at once
 * and what waits for the next frame. Some tests read the manager's lists and its current camera
 * without rendering.
 */
#include "Runtime/Camera/CameraListManager.h"

#include <gtest/gtest.h>

#include "Runtime/Camera/CullResults.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"

namespace
{
class CameraListManagerTest : public testing::Test
{
protected:
    // Keeps the events that end in the 12 characters ":OnPreRender" and cuts that suffix off, so
    // "a:OnPreRender", 13 characters long, gives "a". A camera dropped after its OnPreCull has no
    // such event and so does not appear.
    std::vector<std::string> RenderedInOrder()
    {
        std::vector<std::string> names;
        for (const std::string& e : CameraEvents())
            if (e.size() > 12 && e.compare(e.size() - 12, 12, ":OnPreRender") == 0)
                names.push_back(e.substr(0, e.size() - 12));
        return names;
    }
    void RenderFrame()
    {
        // The log must hold this frame only; events left from an earlier frame would show up as
        // extra renders.
        CameraEvents().clear();
        GetCameraListManager()->RenderOffscreenCameras();
        GetCameraListManager()->RenderCameras();
    }
    CameraTestScope m_Scope;
};

typedef std::vector<std::string> Names;

TEST_F(CameraListManagerTest, CamerasRenderByDepthThenInEnableOrder)
{
    MakeCamera("a");
    MakeCamera("b");
    // c joins last but with its depth already at -1, because it is activated only after SetDepth.
    // It must still render first, while a and b share a depth and keep the order in which they
    // were enabled.
    Camera& c = MakeCamera("c", true, false);
    c.SetDepth(-1.0f);
    c.GetGameObject().Activate();
    RenderFrame();
    EXPECT_EQ((Names{"c", "a", "b"}), RenderedInOrder());
    // Each camera is culled, then rendered, before the next one starts.
    EXPECT_EQ((Names{"c:OnPreCull", "c:OnPreRender", "c:OnPostRender", "a:OnPreCull", "a:OnPreRender", "a:OnPostRender",
                     "b:OnPreCull", "b:OnPreRender", "b:OnPostRender"}),
              CameraEvents());
}

TEST_F(CameraListManagerTest, ChangesDuringTheWalkApplyFromTheNextFrame)
{
    Camera& a = MakeCamera("a");
    Camera& late = MakeCamera("late", true, false);
    // late becomes active while the manager is already walking its cameras for this frame, so it
    // must not render until the next walk.
    ScriptOf(a).onMessage = [&late](CameraScript&, const char* message) {
        if (std::string(message) == "OnPreRender")
            late.GetGameObject().Activate();
    };
    RenderFrame();
    EXPECT_EQ((Names{"a"}), RenderedInOrder());
    ScriptOf(a).onMessage = nullptr;
    RenderFrame();
    EXPECT_EQ((Names{"a", "late"}), RenderedInOrder());
}

TEST_F(CameraListManagerTest, ACameraThatDisablesItselfInPreCullIsSkipped)
{
    Camera& a = MakeCamera("a");
    MakeCamera("b");
    // OnPreCull is the last message a gets: once disabled there it is passed over before
    // OnPreRender, and by the end of the frame only b is left in the list.
    ScriptOf(a).onMessage = [&a](CameraScript&, const char* message) {
        if (std::string(message) == "OnPreCull")
            a.SetEnabled(false);
    };
    RenderFrame();
    EXPECT_EQ((Names{"b"}), RenderedInOrder());
    EXPECT_EQ(1u, GetCameraListManager()->GetCameras().size());
}

TEST_F(CameraListManagerTest, ACameraWithATargetTextureRendersBeforeTheOnScreenCameras)
{
    // Answers for the texture lookup, so no real texture is needed: id 77 resolves to a 32 by 32
    // target and any other id is refused.
    GetCameraRenderTextureHooks().resolve = [](int32_t id, int& w, int& h) {
        w = h = 32;
        return id == 77;
    };
    MakeCamera("screen");
    Camera& offscreen = MakeCamera("offscreen");
    // Depth 10 would place this camera after "screen" in a shared list, so rendering first can
    // only come from its target texture. Once the target is set back to 0, depth decides again and
    // it renders last.
    offscreen.SetDepth(10.0f);
    offscreen.SetTargetTexture(77);
    EXPECT_EQ(1u, GetCameraListManager()->GetOffscreenCameras().size());
    RenderFrame();
    EXPECT_EQ((Names{"offscreen", "screen"}), RenderedInOrder());
    offscreen.SetTargetTexture(0);
    RenderFrame();
    EXPECT_EQ((Names{"screen", "offscreen"}), RenderedInOrder());
}

TEST_F(CameraListManagerTest, RenderingFromItsOwnPostRenderWarnsAndDrawsNothingTwice)
{
    Camera& a = MakeCamera("a");
    ScriptOf(a).onMessage = [&a](CameraScript&, const char* message) {
        if (std::string(message) != "OnPostRender")
            return;
        CullResults results;
        // Marked valid by hand, as no Cull filled it, so that invalid results cannot be the reason
        // why nothing is drawn.
        results.isValid = true;
        a.Render(results, kRenderFlagSetRenderTarget);
    };
    TestLogCapture log;
    // Drops the calls recorded during setup. The single Clear counted below is then the frame's
    // own, and a second one would mean that the nested Render got through.
    m_Scope.Device().ClearCalls();
    RenderFrame();
    EXPECT_EQ((Names{"a"}), RenderedInOrder());
    EXPECT_EQ(1, m_Scope.Device().CountCalls("Clear"));
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camear.CopyFrom) if you "
              "wish to do this.",
              log.messages()[0]);
}

TEST_F(CameraListManagerTest, RenderObjectCallbacksRunAfterEachCameraUntilRemoved)
{
    MakeCamera("a");
    MakeCamera("b");
    struct Script
    {
        RenderObjectCallbackNode node;
        int calls = 0;
        bool removeSelf = false;
    } first, second;
    // The callback gets back the behaviour pointer stored in the node, so that pointer must lead
    // to the Script that the cast expects. Removing the node here unlinks it while the manager is
    // still walking the list.
    auto call = [](void* behaviour) {
        Script& s = *static_cast<Script*>(behaviour);
        ++s.calls;
        CameraEvents().push_back("script:OnRenderObject");
        if (s.removeSelf)
            s.node.RemoveFromList();
    };
    first.node.behaviour = &first;
    first.node.call = call;
    second.node.behaviour = &second;
    second.node.call = call;
    second.removeSelf = true;
    GetCameraListManager()->AddRenderObjectCallback(first.node);
    GetCameraListManager()->AddRenderObjectCallback(second.node);
    RenderFrame();
    EXPECT_EQ(2, first.calls);
    EXPECT_EQ(1, second.calls) << "a behaviour that removed itself is not called again";
    EXPECT_EQ((Names{"a:OnPreCull", "a:OnPreRender", "a:OnPostRender", "script:OnRenderObject", "script:OnRenderObject",
                     "b:OnPreCull", "b:OnPreRender", "b:OnPostRender", "script:OnRenderObject"}),
              CameraEvents());
    // first is still linked and lives on this stack frame, so it has to leave the list before the
    // test returns; second has already unlinked itself.
    first.node.RemoveFromList();
}

TEST_F(CameraListManagerTest, RemovingTheCurrentCameraMakesTheFirstOnScreenCameraCurrent)
{
    Camera& a = MakeCamera("a");
    Camera& b = MakeCamera("b");
    CameraListManager& list = *GetCameraListManager();
    // b is made current though a comes first in the list, so disabling b has to hand the role to
    // a. With a gone as well there is no camera to fall back on, and the current one becomes null.
    list.SetCurrentCamera(&b);
    b.SetEnabled(false);
    EXPECT_EQ(&a, list.GetCurrentCamera());
    a.SetEnabled(false);
    EXPECT_EQ(nullptr, list.GetCurrentCamera());
}

TEST_F(CameraListManagerTest, RenderQueueCallbacksKeepInsertionOrderWithinAKey)
{
    struct Probe : Renderable
    {
        void Render(CullResults&) override {}
    } a, b, c;
    CameraListManager& list = *GetCameraListManager();
    list.AddRenderQueueCallback(&a, 3000);
    list.AddRenderQueueCallback(&b, 2501);
    list.AddRenderQueueCallback(&c, 3000);
    // a is registered under two keys. Ascending keys give 2000 a, 2501 b, 3000 a, 3000 c, and
    // removing a drops both of its entries, which leaves b and c.
    list.AddRenderQueueCallback(&a, 2000);
    std::vector<Renderable*> order;
    for (const auto& entry : list.GetRenderQueueCallbacks())
        order.push_back(entry.second);
    EXPECT_EQ((std::vector<Renderable*>{&a, &b, &a, &c}), order);
    list.RemoveRenderQueueCallback(&a);
    EXPECT_EQ(2u, list.GetRenderQueueCallbacks().size());
}

TEST_F(CameraListManagerTest, ThePlayerLoopStagesRenderTheCameras)
{
    MakeCamera("a");
    InstallCameraPlayerLoopStages();
    CameraEvents().clear();
    PlayerRenderFrame();
    EXPECT_EQ((Names{"a"}), RenderedInOrder());
    // Clearing resets the global stage pointers, so that later tests do not render cameras through
    // them.
    ClearCameraPlayerLoopStages();
    EXPECT_EQ(nullptr, GetPlayerLoopStages().renderCameras);
}
}
