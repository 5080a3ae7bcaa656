// Swipe recognition and drag projection fed by touches through the shell's touch store, sampled
// once per frame by the root's touch sampler.
#include <gtest/gtest.h>

#include "Tests/Runtime/Mono/Interaction/InteractionWorld.h"

namespace
{
class DragAndSwipe : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ("", world.Logs()); }
    std::string Stroke(const char* method) { return world.Call("StrokeCases", method); }

    // A press at the start, moves through the points, and the release at the last one.
    std::string Swipe(float x0, float y0, float x1, float y1)
    {
        world.Finger(0, kTouchBegan, x0, y0);
        world.Step();
        Stroke("Begin");
        world.Finger(0, kTouchMoved, (x0 + x1) * 0.5f, (y0 + y1) * 0.5f);
        world.Step();
        Stroke("Move");
        world.Finger(0, kTouchMoved, x1, y1);
        world.Step();
        Stroke("Move");
        world.Finger(0, kTouchEnded, x1, y1);
        world.Step();
        return Stroke("End");
    }
    InteractionWorld world;
};

TEST_F(DragAndSwipe, StrokesFallIntoQuarterSectorsAroundTheAxes)
{
    Stroke("StartSwipes");
    struct Case
    {
        float dx, dy;
        const char* reported;
    };
    // 30 degrees above +x stays right, 60 degrees becomes up; screen y grows upward.
    const Case cases[] = {
        {173.2f, 100.0f, "Right overall (0.722,0.417,0)"},
        {100.0f, 173.2f, "Up overall (0.417,0.722,0)"},
        {-150.0f, 20.0f, "Left overall (-0.625,0.083,0)"},
        {10.0f, -150.0f, "Down overall (0.042,-0.625,0)"},
        // A zero stroke normalises to zero; its angle, the float pi, lies below the sector boundary.
        {0.0f, 0.0f, "Down overall (0,0,0)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.reported, Swipe(300.0f, 200.0f, 300.0f + c.dx, 200.0f + c.dy)) << c.dx << "," << c.dy;
}

TEST_F(DragAndSwipe, APressThatNeverMovesKeepsItsSampleForTheNextStroke)
{
    Stroke("StartSwipes");
    world.Finger(0, kTouchBegan, 100.0f, 100.0f);
    world.Step();
    Stroke("Begin");
    world.Finger(0, kTouchEnded, 100.0f, 100.0f);
    world.Step();
    EXPECT_EQ("nothing", Stroke("End"));
    // The next stroke is measured from the old sample at (100, 100), not from its own start.
    EXPECT_EQ("Right overall (1.25,-0.083,0)", Swipe(400.0f, 100.0f, 400.0f, 80.0f));
}

TEST_F(DragAndSwipe, AConstrainedDragKeepsTheItemsWorldDepthAtAnAngle)
{
    EXPECT_EQ("(361.36,345.708,12.536)", world.Call("StrokeCases", "StartDrag", "z"));
    world.Finger(0, kTouchBegan, 300.0f, 200.0f);
    world.Step();
    EXPECT_EQ("previous is the grab True delta True", Stroke("BeginDrag"));
    world.Finger(0, kTouchMoved, 340.0f, 230.0f);
    world.Step();
    EXPECT_EQ("z kept True forward kept False delta (0.858,0.824,0) on screen 393.639,367.374",
              Stroke("MoveDrag"));
    world.Finger(0, kTouchMoved, 250.0f, 120.0f);
    world.Step();
    EXPECT_EQ("z kept True forward kept False delta (-1.574,-2.901,0) on screen 333.145,290.505",
              Stroke("MoveDrag"));
}

TEST_F(DragAndSwipe, AnUnconstrainedDragKeepsTheGrabbedPointUnderTheFinger)
{
    EXPECT_EQ("(361.36,345.708,12.536)", world.Call("StrokeCases", "StartDrag", ""));
    world.Finger(0, kTouchBegan, 300.0f, 200.0f);
    world.Step();
    EXPECT_EQ("previous is the grab True delta True", Stroke("BeginDrag"));
    world.Finger(0, kTouchMoved, 340.0f, 230.0f);
    world.Step();
    // The grabbed point's screen offset from the finger, (61.36, 145.708), is kept.
    EXPECT_EQ("z kept False forward kept False delta (0.858,0.824,0.926) on screen 401.361,375.708",
              Stroke("MoveDrag"));
}

TEST_F(DragAndSwipe, APlaneDragHoldsTheItemOnItsOwnForwardPlane)
{
    EXPECT_EQ("(361.36,345.708,12.536)", world.Call("StrokeCases", "StartDrag", "pz"));
    world.Finger(0, kTouchBegan, 300.0f, 200.0f);
    world.Step();
    EXPECT_EQ("previous is the grab True delta True", Stroke("BeginDrag"));
    world.Finger(0, kTouchMoved, 340.0f, 230.0f);
    world.Step();
EXPECT_EQ("z kept False forward kept True delta (0.162,1.015,0.098) on screen 372.265,379.476",
              Stroke("MoveDrag"));
}
} // namespace
