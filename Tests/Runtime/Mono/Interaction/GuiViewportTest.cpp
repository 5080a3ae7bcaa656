// The viewport component over whole player-loop frames: its fit to the screen part of a GUI
// area at the GUI camera's scale, its layer, rectangle, depth and activity, and its off-centre
// perspective frustum.
#include <gtest/gtest.h>

#include <string>

#include "Tests/Runtime/Mono/Interaction/InteractionWorld.h"

namespace
{
class GuiViewport : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ("", world.Logs()); }
    std::string Cases(const char* method) { return world.Call("ViewportCases", method); }
    std::string Cases(const char* method, const std::string& argument) { return world.Call("ViewportCases", method, argument); }

    InteractionWorld world;
};

// The GUI camera shows x -4/3..4/3 and y -1..1 on the 640 x 480 screen; the corners are given as
// its viewport points.
TEST_F(GuiViewport, FitToAreaTakesTheScreenPartOfTheAreaAtTheGuiScale)
{
    struct Case
    {
        const char* corners;  // lower-left x y, upper-right x y, depth
        const char* fitted;
    };
    const Case cases[] = {
        {"0.25 -0.5 0.75 0.5 5", "rect (0.25,0,0.5,0.5) at (0,-0.5,5) size 0.5 height 0.5"},
        {"0.1 0.2 0.6 0.7 0", "rect (0.1,0.2,0.5,0.5) at (-0.4,-0.1,0) size 0.5 height 0.5"},
        {"0.5 0.5 1.5 1.5 2", "rect (0.5,0.5,0.5,0.5) at (0.667,0.5,2) size 0.5 height 0.5"},
        // Wider than the screen: the whole width.
        {"-0.5 0.25 1.5 0.75 1", "rect (0,0.25,1,0.5) at (0,0,1) size 0.5 height 0.5"},
        // Over every side: nothing drawn.
        {"-0.5 -0.5 1.5 1.5 3", "rect (0,0,0,0) at (0,0,0) size 0 height 0"},
        // Beside the screen: nothing drawn either.
        {"1.2 0.2 1.5 0.6 3", "rect (0,0,0,0) at (0,0,0) size 0 height 0"},
        {"0.2 -0.9 0.6 -0.1 3", "rect (0,0,0,0) at (0,0,0) size 0 height 0"},
    };
    Cases("BuildViewport");
    for (const Case& c : cases)
        EXPECT_EQ(c.fitted, Cases("Fit", c.corners)) << c.corners;
    world.Step();
    EXPECT_EQ("layer 0 mask FFFFFFFF | layer 12 mask 4096 | rect (0.1,0.2,0.3,0.4) height 0 depth 3 | active False True",
              Cases("Operations"));
}

TEST_F(GuiViewport, TheProjectionOffsetShiftsTheFrustumSideways)
{
    struct Case
    {
        const char* offset;
        const char* matrix;
    };
    // 90 degrees, aspect 1, from 1 to 100: the frustum spans -1..1 at the near plane.
    const Case cases[] = {
        {"0 0", "1,0,0,0 / 0,1,0,0 / 0,0,-1.02,-2.02 / 0,0,-1,0"},
        {"0.5 0.25", "1,0,-0.5,0 / 0,1,-0.25,0 / 0,0,-1.02,-2.02 / 0,0,-1,0"},
        {"-1 0", "1,0,1,0 / 0,1,0,0 / 0,0,-1.02,-2.02 / 0,0,-1,0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.matrix, Cases("Offset", c.offset)) << c.offset;
    EXPECT_EQ("0.8,0,0.2,0 / 0,1,0.5,0 / 0,0,-1.5,-5 / 0,0,-1,0", Cases("OffCenter", "-2 3 -1 3 2 10"));
}
} // namespace
