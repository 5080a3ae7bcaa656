// GUI items over whole player-loop frames: the collider box hanging from the item's origin, the
// layer, size and screen-size notices, the visible-area clamp, touches reaching the item through
// the selection manager, the mover on the manual clock, and the surface drawn on the pbuffer.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Textures/BuiltinTextures.h"
#include "Tests/Runtime/Mono/Interaction/GuiWorld.h"
#include "Tests/Runtime/Mono/Interaction/InteractionWorld.h"
#include "Tests/Runtime/Mono/Shared/PbufferGfxDevice.h"

namespace
{
PbufferGfxDevice& GuiItemDevice() { return GuiTestDevice(32); }

// The surface's material compiles its shader on the device.
class GuiItem : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GuiItemDevice().MakeCurrent());
        world.Call("ItemCases", "UseSurfaceShader", BuiltinShaderText("Gui3d-Unlit.shader"));
    }
    void TearDown() override { EXPECT_EQ("", world.Logs()); }
    std::string Item(const char* method) { return world.Call("ItemCases", method); }
    std::string Item(const char* method, const std::string& argument) { return world.Call("ItemCases", method, argument); }
    InteractionWorld world;
};

TEST_F(GuiItem, InitBuildsTheItemAroundItsCollider)
{
    EXPECT_EQ("size (2,1,0.1) centre (1,-0.5,0.1) trigger True | surface (2,1,0.1) vertices 4 | owner True transform True | "
              "detector True forwards True handlers 1 | state True drag cancels click False | mover True 1 | "
              "flag False projection False gestures False",
              Item("Built"));
}

TEST_F(GuiItem, SizeChangesAreReportedAfterTheBoxFollowed)
{
    // The same size, and one within the engine's vector tolerance, change nothing and raise nothing.
    EXPECT_EQ("(2,1,0.1) (2,1,0.1) "
              "[True (3,2,0) from (2,1,0.1) now size (3,2,0) centre (1.5,-1,0) surface (3,2,0)] (3,2,0) "
              "[True (0.5,0.25,1) from (3,2,0) now size (0.5,0.25,1) centre (0.25,-0.125,1) surface (0.5,0.25,1)] (0.5,0.25,1)",
              Item("Resize", "2 1 0.1; 2.000001 1 0.1; 3 2 0; 0.5 0.25 1"));
}

TEST_F(GuiItem, LayerChangesAreReportedWithThePreviousLayer)
{
    EXPECT_EQ("0 [Item 31 from 0] 31 31 [Item 5 from 31] 5", Item("Relayer"));
}

TEST_F(GuiItem, ADisabledItemStillTellsItsBounds)
{
    EXPECT_EQ("on True (1,1,3.05)..(3,2,3.15) | off False collider False detector False read (1,1,3.05)..(3,2,3.15) still False "
              "direct (1,2,3)..(1,2,3) | on True | detector off False",
              Item("Enabling"));
}

TEST_F(GuiItem, KeepingOnScreenPullsTheBoxIntoTheVisibleArea)
{
    world.SetScreenSize(480, 480);
    EXPECT_EQ("(-0.5,-0.5,-10)..(0.5,0.5,-10)", Item("BuildRig"));
    struct Case
    {
        const char* item;  // w h x y
        const char* kept;  // position, box x and y
    };
    const Case cases[] = {
        {"0.2 0.2 0.1 0.1", "(0.1,0.1,5) x 0.1..0.3 y -0.1..0.1"},
        {"0.4 0.2 -2 2", "(-0.5,0.5,5) x -0.5..-0.1 y 0.3..0.5"},
        {"0.4 0.2 0.3 0", "(0.1,0,5) x 0.1..0.5 y -0.2..0"},
        {"0.2 0.4 0 -3", "(0,-0.1,5) x 0..0.2 y -0.5..-0.1"},
        // Wider and taller than the area: the right and the bottom edge win.
        {"2 1.5 0 0", "(-1.5,1,5) x -1.5..0.5 y -0.5..1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.kept, Item("Keep", c.item)) << c.item;
    // Anchored to the screen's top-left corner and to its bottom edge, centred.
    EXPECT_EQ("(-0.5,0.5,5)", Item("Anchor", "5 0.2 0.2 0.1 0.1"));
    EXPECT_EQ("(-0.1,-0.3,5)", Item("Anchor", "10 0.2 0.2 0.1 0.1"));
}

TEST_F(GuiItem, ScreenResizesReachEachSubscriptionUntilRelease)
{
    EXPECT_EQ("subscriptions 3", Item("WatchScreen"));
    // The system glue's first frame reports the screen it finds.
    world.Step();
    EXPECT_EQ("twice 640x480 twice 640x480 once 640x480", world.TakeTrace());
    world.Step();
    EXPECT_EQ("", world.TakeTrace());
    world.SetScreenSize(800, 600);
    world.Step();
    EXPECT_EQ("twice 800x600 twice 800x600 once 800x600", world.TakeTrace());
    // Release takes out one subscription each: the item set twice stays subscribed once, but its
    // delegate is gone, so nothing reaches it.
    EXPECT_EQ("subscriptions 1 delegates True True", Item("ReleaseWatchers"));
    world.SetScreenSize(640, 480);
    world.Step();
    EXPECT_EQ("", world.TakeTrace());
}

TEST_F(GuiItem, ProjectionAndRecognitionSwitchOnAndOffAnyNumberOfTimes)
{
    EXPECT_EQ("projection True same True locks FalseFalseTrue 111/000 | off True False 000/000 | again new True True 111/000 || "
              "gestures True same True 111/111 | off False 111/000 dropped keeps its handler 1 | again new True 111/111",
              Item("Switching"));
}

TEST_F(GuiItem, ATouchDragsTheItemInItsPlaneAndEndsInASwipe)
{
    Item("TouchItem");
    world.Finger(0, kTouchBegan, 320.0f, 240.0f);
    world.Step();
    EXPECT_EQ("pressed all:8:Dragged at (-20,20,10)", Item("Where"));
    world.Finger(0, kTouchMoved, 330.0f, 245.0f);
    world.Step();
    EXPECT_EQ("all:40:Dragged at (-20,20,10)", Item("Where"));
    // The drag begins 25 pixels out; from there the item follows the finger, its depth held.
    world.Finger(0, kTouchMoved, 370.0f, 280.0f);
    world.Step();
    EXPECT_EQ("drag all:40:Dragged at (-20,20,10)", Item("Where"));
    world.Finger(0, kTouchMoved, 420.0f, 300.0f);
    world.Step();
    EXPECT_EQ("all:40:Dragged at (30,40,10)", Item("Where"));
    world.Finger(0, kTouchEnded, 420.0f, 300.0f);
    world.Step();
    world.Step();
    // The item came along, so the release is over it and still a click.
    EXPECT_EQ("released gesture Right True clicked all:4:Dragged at (30,40,10)", Item("Where"));

    // Switched off, a drag leaves the item where it is and no gesture is told.
    Item("ProjectionOff");
    world.Finger(0, kTouchBegan, 350.0f, 250.0f);
    world.Step();
    world.Finger(0, kTouchMoved, 420.0f, 300.0f);
    world.Step();
    world.Finger(0, kTouchEnded, 420.0f, 300.0f);
    world.Step();
    world.Step();
    EXPECT_EQ("pressed all:8:Dragged drag all:40:Dragged released clicked all:4:Dragged at (30,40,10)", Item("Where"));
}

class MoveAnimator : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ("", world.Logs()); }
    std::string Move(const char* method) { return world.Call("AnimatorCases", method); }
    std::string Start(const char* spec)
    {
        world.Step(1.0 / 60.0);
        return world.Call("AnimatorCases", "StartMove", spec);
    }
    // Frames of 1/60 s, one trace entry each (empty when the frame told nothing).
    std::vector<std::string> Frames(int count)
    {
        std::vector<std::string> traces;
        for (int i = 0; i < count; ++i)
        {
            world.Step(1.0 / 60.0);
            traces.push_back(Move("Take"));
        }
        return traces;
    }
    InteractionWorld world;
};

TEST_F(MoveAnimator, EasesOutExponentially)
{
    EXPECT_EQ("0 0.9990234375 3.9375", Move("Ease"));
}

TEST_F(MoveAnimator, StartTakesTheFirstStepAndTheEndComesAFrameAfterTheLast)
{
    // 1 - 2^(-1/6) of the way at once.
    EXPECT_EQ("step 1.09101 started 1.09101 progress 0.01667", Start("1"));
    const std::vector<std::string> frames = Frames(62);
    EXPECT_EQ("step 2.063", frames[0]);
    // A tenth of the time covers half the way, half the time all but 1/32 of it.
    EXPECT_EQ("step 5", frames[4]);
    EXPECT_EQ("step 9.6875", frames[28]);
    // At the full time the ease still leaves 2^-10 of the way; the step that uses up the time
    // lands on 10 itself rather than a hundredth short of it.
    EXPECT_EQ("step 9.99023", frames[58]);
    EXPECT_EQ("step 10", frames[59]);
    EXPECT_EQ("finished 10", frames[60]);
    EXPECT_EQ("", frames[61]);
}

TEST_F(MoveAnimator, AMoveStartedWhenTheLastEndsRunsToItsOwnEnd)
{
    Start("1");
    Move("ChainBack");
    const std::vector<std::string> frames = Frames(123);
    // The way back takes its first step inside the first move's end, and its own 61 steps after.
    EXPECT_EQ("finished 10 step 8.90899 started 8.90899", frames[60]);
    EXPECT_EQ("step 7.93701", frames[61]);
    EXPECT_EQ("step 0", frames[120]);
    EXPECT_EQ("finished 0", frames[121]);
    EXPECT_EQ("", frames[122]);
}

TEST_F(MoveAnimator, AHeldMoveStartsAndEndsWithoutMoving)
{
    EXPECT_EQ("started 0 progress 0", Start("1 hold"));
    const std::vector<std::string> frames = Frames(2);
    EXPECT_EQ("finished 0", frames[0]);
    EXPECT_EQ("", frames[1]);
}

TEST_F(MoveAnimator, AZeroDurationJumpsToTheEndAndFinishesNextFrame)
{
    EXPECT_EQ("step 10 started 10 progress Infinity", Start("0"));
    const std::vector<std::string> frames = Frames(2);
    EXPECT_EQ("finished 10", frames[0]);
    EXPECT_EQ("", frames[1]);
}

TEST_F(MoveAnimator, StopDropsTheMoveSilently)
{
    Start("1");
    const std::vector<std::string> moving = Frames(2);
    EXPECT_EQ("step 2.063", moving[0]);
    EXPECT_EQ("step 2.92893", moving[1]);
    EXPECT_EQ("2.92893", Move("StopMove"));
    for (const std::string& frame : Frames(3))
        EXPECT_EQ("", frame);
}

class GuiSurface : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GuiItemDevice().MakeCurrent());
        InstallCameraPlayerLoopStages();
        // The white that an empty texture slot of the surface shader samples, as the player makes it.
        CreateBuiltinTextures();
        world.SetScreenSize(32, 32);
        world.Call("ItemCases", "UseSurfaceShader", BuiltinShaderText("Gui3d-Unlit.shader"));
    }
    void TearDown() override
    {
        ClearCameraPlayerLoopStages();
        ForgetBuiltinTextures();
        EXPECT_EQ("", world.Logs());
    }
    std::array<int, 4> Pixel(int x, int y) { return GuiItemDevice().Pixel(x, y); }
    InteractionWorld world;
};

const std::array<int, 4> kRed = {255, 0, 0, 255};
const std::array<int, 4> kBlue = {0, 0, 255, 255};

// The camera shows world x 0..1 and y -0.75..0.25 on the 32 pixels: the surface covers rows 8 to
// 23, and its top-left corner is pixel (0, 23).
TEST_F(GuiSurface, RoundedCornersLeaveTheBackgroundInTheCorner)
{
    EXPECT_EQ("24", world.Call("SurfaceCases", "Build", "6"));
    world.Step();
    EXPECT_EQ(kRed, Pixel(16, 16));
    EXPECT_EQ(kRed, Pixel(16, 23));
    EXPECT_EQ(kBlue, Pixel(16, 25));
    EXPECT_EQ(kBlue, Pixel(0, 23));
    EXPECT_EQ(kBlue, Pixel(31, 8));
    EXPECT_EQ(kRed, Pixel(2, 21));

    EXPECT_EQ("0", world.Call("SurfaceCases", "Empty", "true"));
    world.Step();
    EXPECT_EQ(kBlue, Pixel(16, 16));
    EXPECT_EQ("24", world.Call("SurfaceCases", "Empty", "false"));
    world.Step();
    EXPECT_EQ(kRed, Pixel(16, 16));
    EXPECT_EQ(kBlue, Pixel(0, 23));
}

struct PairStep
{
    const char* step;
    const char* drawn;
    std::array<int, 4> a;
    std::array<int, 4> b;
};

// Surfaces that look alike draw with one material, made for the first of them and destroyed when
// the last leaves it; one whose renderer was asked for a material of its own (a tween) writes that
// copy from then on. A look destroyed while a surface still draws it would leave that surface
// without a material; one kept after its last surface left would stay until the process ends.
TEST_F(GuiSurface, SurfacesThatLookAlikeDrawWithOneMaterialUntilTheLastLeavesIt)
{
    const std::array<int, 4> green = {0, 255, 0, 255};
    EXPECT_EQ("one True True", world.Call("SurfaceCases", "Pair"));
    const PairStep steps[] = {
        {"a 0,1,0", "two True True kept", green, kRed},
        {"a 1,0,0", "one True True gone", kRed, kRed},
        {"b 0,1,0", "two True True kept", kRed, green},
        {"b 1,0,0", "one True True gone", kRed, kRed},
        {"copy b", "two True True kept", kRed, kRed},
        {"b 0,0,1", "two True True kept", kRed, kBlue},
        {"a 0,0,1", "two True True gone", kBlue, kBlue},
        {"share a", "two True True gone", kBlue, kBlue},
    };
    for (const PairStep& s : steps)
    {
        world.Call("SurfaceCases", "Step", s.step);
        world.Step();
        EXPECT_EQ(s.drawn, world.Call("SurfaceCases", "Drawn")) << s.step;
        EXPECT_EQ(s.a, Pixel(8, 16)) << s.step;
        EXPECT_EQ(s.b, Pixel(24, 16)) << s.step;
    }
}

TEST_F(GuiSurface, WithoutCornerSegmentsTheSurfaceIsAPlainQuad)
{
    EXPECT_EQ("4", world.Call("SurfaceCases", "Build", "0"));
    world.Step();
    EXPECT_EQ(kRed, Pixel(16, 16));
    EXPECT_EQ(kRed, Pixel(0, 23));
    EXPECT_EQ(kRed, Pixel(31, 8));
    EXPECT_EQ(kBlue, Pixel(16, 25));
}
} // namespace
