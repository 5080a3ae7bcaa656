// Screen anchoring on the Linux screen manager's size, the GUI camera, the root objects and the
// shared beacon object, over whole player-loop frames.
#include <memory>

#include <gtest/gtest.h>

#include "Runtime/Core/TagManager/TagManager.h"
#include "Tests/Runtime/Mono/Interaction/InteractionWorld.h"

namespace
{
// The main camera is found by its tag, so the built-in tags are there for the whole case.
class ScreenProjection : public ::testing::Test
{
protected:
    ScreenProjection()
        : m_World(std::make_unique<InteractionWorld>()), world(*m_World)
    {
        TagManager::StaticInitialize();
        TagManager::ResetToBuiltinNames();
    }
    ~ScreenProjection() override
    {
        m_World.reset();
        TagManager::StaticDestroy();
    }
    void SetUp() override
    {
        world.SetScreenSize(1000, 800);
        world.Step();
    }
    void TearDown() override { EXPECT_EQ("", world.Logs()); }
    std::string Scene(const char* method) { return world.Call("SceneObjectCases", method); }

private:
    std::unique_ptr<InteractionWorld> m_World;

protected:
    InteractionWorld& world;
};

TEST_F(ScreenProjection, AnchorsMoveTheBoundsOntoTheirEdgesKeepingDepth)
{
    EXPECT_EQ("Top(300,790,5) Left(40,200,5) Bottom(300,30,5) Right(940,200,5) Center(490,410,5) TopLeft(40,790,5) "
              "TopRight(940,790,5) TopCenter(490,790,5) BottomLeft(40,30,5) BottomRight(940,30,5) BottomCenter(490,30,5) "
              "11(300,200,5)", Scene("Anchors"));
    EXPECT_EQ("(930,770,5) (30,10,5)", Scene("AnchorFromOffScreen"));
}

TEST_F(ScreenProjection, EdgePointsPutThePositionItselfOnTheEdges)
{
    EXPECT_EQ("(0,800,5) (500,400,5) (1000,200,5) clamped (40,790,5)", Scene("EdgePoints"));
}

TEST_F(ScreenProjection, TheGuiCameraTakesItsLayerFromTheMainCamera)
{
    EXPECT_EQ("GuiCamera at (0,0,-10) ortho True size 1 clear 3 background 0001 rect 0,0,1,1 depth 1 occlusion False "
              "layer 8 mask 256 | main mask 32511 | rig on the camera True", world.Call("SceneObjectCases", "GuiCamera", "8"));
}

TEST_F(ScreenProjection, WithoutALayerTheGuiCameraLeavesEveryMaskAlone)
{
    EXPECT_EQ("GuiCamera at (0,0,-10) ortho True size 1 clear 3 background 0001 rect 0,0,1,1 depth 1 occlusion False "
              "layer 0 mask -1 | main mask 32767 | rig on the camera True", world.Call("SceneObjectCases", "GuiCamera", "-1"));
}

TEST_F(ScreenProjection, WithoutAMainCameraOnlyTheGuiMaskIsSet)
{
    EXPECT_EQ("GuiCamera at (0,0,-10) ortho True size 1 clear 3 background 0001 rect 0,0,1,1 depth 1 occlusion False "
              "layer 9 mask 512", Scene("GuiCameraWithoutMain"));
}

TEST_F(ScreenProjection, TheCameraAtTheOriginIsTheGuiCameraWithAViewport)
{
    EXPECT_EQ("GuiCameraAtOrigin at (0,0,0) ortho True size 1 clear 3 background 0001 rect 0,0,1,1 depth 2 occlusion False "
              "layer 10 mask 1024 | main mask -1025",
              Scene("GuiCameraAtOrigin"));
}

TEST_F(ScreenProjection, TheGuiRootCarriesTheGlueSetsTheFrameRateAndHasTheGuiBuiltUnderIt)
{
    EXPECT_EQ("session HomeRoot | home AppRoot | gui GuiRoot frame rate 60 sampler True built under it True system instance True", Scene("Roots"));
}

TEST_F(ScreenProjection, QuadObjectsHaveATriggerOverTheirAreaOnlyWhenAsked)
{
    EXPECT_EQ("GuiQuadObject layer 0 collider False vertices 4 shadows FalseFalse enabled True | layer 12 trigger True size (3,2,0) "
              "centre (1.5,-1,0)",
              Scene("QuadObjects"));
}

TEST_F(ScreenProjection, TheBeaconObjectIsCreatedOnceUnderItsName)
{
    EXPECT_EQ("same True name IBeaconReceiver receivers 1 uuid uuid-1 region region-1", Scene("Singleton"));
    // The receiver is shut down once; the second call finds nothing. Until the frame carries the
    // destruction out, the object is still there.
    EXPECT_EQ("stopped 1 kept True present True", Scene("DestroySingleton"));
    // The destruction is carried out later in the frame.
    world.Step();
    EXPECT_EQ("object gone True | new IBeaconReceiver uuid-3", Scene("AfterDestroy"));
}
} // namespace
