// The selection manager over real rays on trigger boxes: which object holds the selection and
// what each receiver and the manager-wide listener are told, sample by sample, and which camera's
// ray decides.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Tests/Runtime/Mono/Interaction/InteractionWorld.h"

namespace
{
class Selection : public ::testing::Test
{
protected:
    Selection() { world.Call("Rig", "Build"); }
    void TearDown() override { EXPECT_EQ("", world.Logs()); }

    std::string Frame()
    {
        world.Step();
        return world.TakeTrace();
    }

    InteractionWorld world;
};

TEST_F(Selection, QueuedSamplesMakeATapInOneFrameWhileTheLiveTouchWaits)
{
    world.Call("Rig", "Item", "a 0 100 100 50 50 5 10");
    world.Call("Rig", "Item", "b 0 400 300 50 50 5 10");
    world.Finger(0, kTouchBegan, 400.0f, 300.0f);
    world.Call("Rig", "Queue", "1 2 100 100");
    world.Call("Rig", "Queue", "0 2 100 100");
    EXPECT_EQ("a:8 all:8:a a:4 all:4:a", Frame());
    EXPECT_EQ("selected none last a pressed False", world.Call("Rig", "State"));
    // The live finger over b comes next; a is told it lost the selection before b hears of it.
    EXPECT_EQ("a:128 all:128:b b:8 all:8:b", Frame());
    EXPECT_EQ("selected b last b pressed True", world.Call("Rig", "State"));
}

TEST_F(Selection, ATapQueuedWhileTheQueueDrainsWaitsForTheNextUpdate)
{
    // Each release queues the next tap at the same place; every update takes only what was queued
    // before it, so the frame ends and the taps come one a frame.
    world.Call("Rig", "Item", "field 0 100 100 50 50 5 10");
    world.Call("Rig", "Echo", "field 2");
    world.Call("Rig", "Queue", "1 2 100 100");
    world.Call("Rig", "Queue", "0 2 100 100");
    EXPECT_EQ("field:8 all:8:field field:4 all:4:field", Frame());
    EXPECT_EQ("2", world.Call("Rig", "Pending"));
    EXPECT_EQ("field:8 all:8:field field:4 all:4:field", Frame());
    EXPECT_EQ("field:8 all:8:field field:4 all:4:field", Frame());
    EXPECT_EQ("0", world.Call("Rig", "Pending"));
    EXPECT_EQ("", Frame());
}

TEST_F(Selection, OneUpdateTakesABoundedNumberOfQueuedSamples)
{
    world.Call("Rig", "Item", "a 0 100 100 50 50 5 10");
    world.Call("Rig", "QueueMany", "0 2 600 400 100");
    world.Step();
    EXPECT_EQ("36", world.Call("Rig", "Pending"));
    world.Step();
    EXPECT_EQ("0", world.Call("Rig", "Pending"));
    world.TakeTrace();
}

TEST_F(Selection, TheFirstEventIsAFingerDownEvenWhileMovingAndTheHoldFollowsTheFinger)
{
    world.Call("Rig", "Item", "a 0 300 240 100 100 5 10");
    world.Finger(0, kTouchBegan, 100.0f, 100.0f);
    EXPECT_EQ("", Frame());
    // Sliding onto the object selects it.
    world.Finger(0, kTouchMoved, 300.0f, 240.0f);
    EXPECT_EQ("a:8 all:8:a", Frame());
    world.Finger(0, kTouchMoved, 310.0f, 240.0f);
    EXPECT_EQ("a:40 all:40:a", Frame());
    EXPECT_EQ("a:72 all:72:a", Frame());
    // Off the object the selection stays and the target stays the last object hit.
    world.Finger(0, kTouchMoved, 100.0f, 100.0f);
    EXPECT_EQ("a:40 all:40:a", Frame());
    world.Finger(0, kTouchEnded, 100.0f, 100.0f);
    EXPECT_EQ("", Frame());
    EXPECT_EQ("a:4 all:4:a", Frame());
    EXPECT_EQ("", Frame());
    EXPECT_EQ("selected none last a pressed False", world.Call("Rig", "State"));
}

TEST_F(Selection, AnObjectWithoutAReceiverIsNeverSelected)
{
    world.Call("Rig", "Item", "plain 0 300 240 100 100 5 10 bare");
    world.Finger(0, kTouchBegan, 300.0f, 240.0f);
    EXPECT_EQ("", Frame());
    EXPECT_EQ("", Frame());
    EXPECT_EQ("selected none last none pressed False", world.Call("Rig", "State"));
}

TEST_F(Selection, AnObjectDestroyedDuringTheHoldGetsNoReleaseButTheListenerDoes)
{
    world.Call("Rig", "Item", "a 0 300 240 100 100 5 10");
    world.Finger(0, kTouchBegan, 300.0f, 240.0f);
    EXPECT_EQ("a:8 all:8:a", Frame());
    world.Call("Rig", "Destroy", "a");
    // Gone before the manager's next update; the hold goes on for the listener alone.
    EXPECT_EQ("all:72:none", Frame());
    world.Finger(0, kTouchEnded, 300.0f, 240.0f);
    EXPECT_EQ("", Frame());
    EXPECT_EQ("all:4:none", Frame());
    EXPECT_EQ("selected none last none pressed False", world.Call("Rig", "State"));
}

// Two view cameras, each in a world of its own far from the GUI camera's: "high" (depth 2, layer
// 8) shows "one" and "low" (depth 0, layer 9) shows "two", each filling its camera's whole view
// (a narrowed viewport widens what a pixel covers); the GUI camera (depth 1, layer 5) shows "gui"
// at the screen point (300, 240) when a case adds it.
struct RayCase
{
    const char* what;
    std::vector<std::pair<const char*, const char*>> setUp;
    float x, y;
    const char* selected;
};

TEST(SelectionRays, GoThroughTheRegisteredCamerasByDepthThenTheGuiCamera)
{
    const std::pair<const char*, const char*> low = {"View", "low 2000 0 9"};
    const std::pair<const char*, const char*> high = {"View", "high 1000 2 8"};
    const std::pair<const char*, const char*> gui = {"Item", "gui 0 300 240 100 100 5 10"};
    const RayCase cases[] = {
        {"registered after, tried first by depth", {low, high}, 300, 240, "one"},
        {"an inactive camera stays listed but is passed over", {low, high, {"Deactivate", "high"}}, 300, 240, "two"},
        {"a switched-off camera draws nothing and is passed over", {low, high, {"Disable", "high"}}, 300, 240, "two"},
        {"right edge outside", {low, high, {"Viewport", "high 0 0 0.5 1"}}, 320, 240, "two"},
        {"left of the right edge inside", {low, high, {"Viewport", "high 0 0 0.5 1"}}, 319, 240, "one"},
        {"top edge outside", {low, high, {"Viewport", "high 0 0.25 1 0.5"}}, 300, 360, "two"},
        {"bottom edge inside", {low, high, {"Viewport", "high 0 0.25 1 0.5"}}, 300, 120, "one"},
        {"another layer in front is not seen", {low, high, {"Item", "stray 1000 300 240 100 100 9 5"}}, 300, 240, "one"},
        {"a lower marked camera gives way to the GUI camera", {low, {"Mark", "low"}, gui}, 300, 240, "gui"},
        {"a higher marked camera keeps its hit", {high, {"Mark", "high"}, gui}, 300, 240, "one"},
        {"an unmarked lower camera keeps its hit", {low, gui}, 300, 240, "two"},
        {"no registered camera hits", {gui}, 300, 240, "gui"},
        {"nothing under the point", {gui}, 600, 400, "none"},
    };
    for (const RayCase& c : cases)
    {
        InteractionWorld world;
        world.Call("Rig", "Build");
        world.Call("Rig", "Item", "one 1000 320 240 900 900 8 10");
        world.Call("Rig", "Item", "two 2000 320 240 900 900 9 10");
        for (const auto& [method, argument] : c.setUp)
            world.Call("Rig", method, argument);
        world.Call("Rig", "Queue", "1 2 " + std::to_string(static_cast<int>(c.x)) + " " + std::to_string(static_cast<int>(c.y)));
        world.Step();
        world.TakeTrace();
        EXPECT_EQ(std::string("selected ") + c.selected + " last " + c.selected + " pressed " +
                      (std::string(c.selected) == "none" ? "False" : "True"),
                  world.Call("Rig", "State"))
            << c.what;
        EXPECT_EQ("", world.Logs()) << c.what;
    }
}
} // namespace
