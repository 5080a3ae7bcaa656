// A 3D view's camera fit over whole player-loop frames on the manual clock, its surface touched
// through the shell's touch store and picked by the selection manager: the intro turn, a glide
// after an orbit, the settle on a double tap, every motion stopped by a new touch, and the layer
// its surface moves to.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/TagManager/TagManager.h"
#include "Tests/Runtime/Mono/Interaction/InteractionWorld.h"

namespace
{
class GuiCameraFit : public ::testing::Test
{
protected:
    void SetUp() override { Cases("Build"); }
    void TearDown() override { EXPECT_EQ("", world.Logs()); }
    std::string Cases(const char* method) { return world.Call("CameraFitCases", method); }
    float Yaw() { return std::strtof(Cases("Yaw").c_str(), nullptr); }
    // The view camera's turn in each of the next frames, in degrees.
    std::vector<float> Turns(int frames)
    {
        std::vector<float> turns;
        float last = Yaw();
        for (int i = 0; i < frames; i++)
        {
            world.Step();
            const float yaw = Yaw();
            turns.push_back(std::fabs(yaw - last));
            last = yaw;
        }
        return turns;
    }
    void Frames(int count)
    {
        for (int i = 0; i < count; i++)
            world.Step();
    }

    // The tags outlive the world, so that its main camera can be found by its tag until the end.
    struct Tags
    {
        Tags()
        {
            TagManager::StaticInitialize();
            TagManager::ResetToBuiltinNames();
        }
        ~Tags() { TagManager::StaticDestroy(); }
    } tags;
    InteractionWorld world;
};

// The intro turns about the pivot, speeding up to half a degree a frame; a touch stops it, and
// a release without an orbit turns again, up to a degree a frame, five seconds later.
TEST_F(GuiCameraFit, TheIntroTurnStopsOnATouchAndATapRestartsItLater)
{
    const std::vector<float> intro = Turns(80);
    EXPECT_LT(intro[1], 0.05f);
    for (float turn : intro)
        EXPECT_LE(turn, 0.5f + 1e-3f);
    EXPECT_NEAR(0.5f, intro.back(), 1e-2f);

    world.Finger(0, kTouchBegan, 320.0f, 240.0f);
    world.Step();
    for (float turn : Turns(10))
        EXPECT_EQ(0.0f, turn);
    world.Finger(0, kTouchEnded, 320.0f, 240.0f);
    for (float turn : Turns(245))
        EXPECT_EQ(0.0f, turn);
    const std::vector<float> later = Turns(105);
    EXPECT_GT(later[20], 0.0f);
    for (float turn : later)
        EXPECT_LE(turn, 1.0f + 1e-3f);
    EXPECT_NEAR(1.0f, later.back(), 1e-2f);
}

// The release after an orbit keeps turning by half the last orbit step each frame, at most 10
// degrees; at the pivot the distance factor is its least, 0.2.
TEST_F(GuiCameraFit, AReleaseAfterAnOrbitGlidesByHalfTheLastStepClampedAndANewTouchStopsIt)
{
    struct Case
    {
        float move;   // pixels to the right from x 100 in the frame that crosses the drag threshold
        float glide;  // degrees a frame
    };
    const Case cases[] = {
        {30.0f, 30.0f / 640.0f * 200.0f * 0.2f * 0.5f},
        {120.0f, 120.0f / 640.0f * 200.0f * 0.2f * 0.5f},
        // 22.5 degrees, held to 20.
        {360.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        Cases("Face");
        world.Finger(0, kTouchBegan, 100.0f, 240.0f);
        world.Step();
        world.Finger(0, kTouchMoved, 100.0f + c.move, 240.0f);
        world.Step();
        world.Finger(0, kTouchEnded, 100.0f + c.move, 240.0f);
        world.Step();
        for (float turn : Turns(5))
            EXPECT_NEAR(c.glide, turn, 1e-3f) << c.move;
        world.Finger(0, kTouchBegan, 320.0f, 240.0f);
        world.Step();
        for (float turn : Turns(5))
            EXPECT_EQ(0.0f, turn) << c.move;
        world.Finger(0, kTouchEnded, 320.0f, 240.0f);
        world.Step();
    }
}

// A second tap takes the camera back to the pose it had when it was captured, within a second.
TEST_F(GuiCameraFit, ADoubleTapSettlesOnTheSavedPoseAndASingleTapDoesNot)
{
    Frames(40);
    world.Finger(0, kTouchBegan, 320.0f, 240.0f, 1);
    world.Step();
    world.Finger(0, kTouchEnded, 320.0f, 240.0f, 1);
    world.Step();
    const std::string turned = Cases("View");
    EXPECT_EQ(std::string::npos, turned.find("yaw 0 ")) << turned;
    Frames(5);
    EXPECT_EQ(turned, Cases("View"));
    world.Finger(0, kTouchBegan, 320.0f, 240.0f, 2);
    Frames(10);
    const std::string halfway = Cases("View");
    EXPECT_NE(turned, halfway);
    Frames(50);
    EXPECT_EQ("at (0,0,100) forward (0,0,1) yaw 0 pivot (0,0,100)", Cases("View")) << halfway;
    world.Finger(0, kTouchEnded, 320.0f, 240.0f, 2);
    world.Step();
}

TEST_F(GuiCameraFit, ItsSurfaceMovedToALayerIsDrawnByTheViewAlone)
{
    EXPECT_EQ("layer 12 mask 4096 main FFFFEFFF", Cases("Relayer"));
}
} // namespace
