// Touch camera manipulation fed by the selection events of a view's surface: one finger orbits
// the view camera around its pivot past the drag threshold (or reports one swipe when no time
// passed), two fingers lock into pan or zoom.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "Tests/Runtime/Mono/Interaction/InteractionWorld.h"

namespace
{
// The view camera starts 5 units from its pivot: a distance factor of Lerp(0.2, 1, 4 / 9).
const float kFactorAt5 = 0.2f + 0.8f * 4.0f / 9.0f;

class CameraOrbit : public ::testing::Test
{
protected:
    void Build(const char* place) { world.Call("OrbitCases", "Build", place); }
    void TearDown() override { EXPECT_EQ("", world.Logs()); }

    std::string Frame()
    {
        world.Step();
        std::string trace = world.TakeTrace();
        // The listener's entries are the selection cases' business.
        std::string text;
        size_t start = 0;
        while (start < trace.size())
        {
            size_t end = trace.find(' ', start);
            if (end == std::string::npos)
                end = trace.size();
            const std::string entry = trace.substr(start, end - start);
            if (entry.rfind("all:", 0) != 0 && entry.rfind("surface:", 0) != 0)
                text += (text.empty() ? "" : " ") + entry;
            start = end + 1;
        }
        return text;
    }

    std::string Camera() { return world.Call("OrbitCases", "Camera"); }

    InteractionWorld world;
};

TEST(CameraOrbitThreshold, TwentyFourPixelsNeverOrbitAndTheCrossingFrameTurnsByItsWholeMove)
{
    struct Case
    {
        float x, y;       // where the crossing frame ends, from (324, 224)
        float ax, ay;     // the expected orbit angles
    };
    const Case cases[] = {
        {330.0f, 224.0f, 6.0f / 640.0f * 200.0f * kFactorAt5, 0.0f},
        {324.0f, 230.0f, 0.0f, 6.0f / 480.0f * 200.0f * -kFactorAt5},
    };
    for (const Case& c : cases)
    {
        InteractionWorld world;
        world.Call("OrbitCases", "Build", "0 0 -5");
        world.Finger(0, kTouchBegan, 300.0f, 200.0f, 2);
        world.Step();
        EXPECT_NE(std::string::npos, world.TakeTrace().find("began tap 2"));
        world.Finger(0, kTouchMoved, 324.0f, 224.0f, 2);
        world.Step();
        EXPECT_EQ("at (0,0,-5) forward (0,0,1) pivot (0,0,0) angles (0,0) distance 0", world.Call("OrbitCases", "Camera"));
        world.Finger(0, kTouchMoved, c.x, c.y, 2);
        world.Step();
        const std::string camera = world.Call("OrbitCases", "Camera");
        float px, py, pz, fx, fy, fz, ax, ay, distance;
        ASSERT_EQ(9, std::sscanf(camera.c_str(), "at (%f,%f,%f) forward (%f,%f,%f) pivot (0,0,0) angles (%f,%f) distance %f", &px,
                                 &py, &pz, &fx, &fy, &fz, &ax, &ay, &distance))
            << camera;
        EXPECT_NEAR(c.ax, ax, 1e-3f) << camera;
        EXPECT_NEAR(c.ay, ay, 1e-3f) << camera;
        EXPECT_NEAR(5.0f, distance, 1e-3f);
        // Turned about the pivot: still 5 units away, still facing it.
        EXPECT_NEAR(5.0f, std::sqrt(px * px + py * py + pz * pz), 1e-3f) << camera;
        EXPECT_NEAR(-px / 5.0f, fx, 1e-3f) << camera;
        EXPECT_NEAR(-py / 5.0f, fy, 1e-3f) << camera;
        EXPECT_NEAR(-pz / 5.0f, fz, 1e-3f) << camera;
        const float radians = (c.ax != 0.0f ? c.ax : c.ay) * 3.14159265f / 180.0f;
        EXPECT_NEAR(5.0f * std::sin(std::fabs(radians)), std::fabs(c.ax != 0.0f ? px : py), 1e-3f) << camera;
        EXPECT_EQ("", world.Logs());
    }
}

TEST_F(CameraOrbit, WithTheClockStoppedTheCrossingIsOneSwipe)
{
    Build("0 0 -5");
    world.Call("OrbitCases", "StopClock");
    world.Finger(0, kTouchBegan, 300.0f, 240.0f);
    EXPECT_EQ("began tap 1", Frame());
    world.Finger(0, kTouchMoved, 340.0f, 250.0f);
    EXPECT_EQ("swipe Right (0.97,0.243)", Frame());
    world.Finger(0, kTouchMoved, 300.0f, 300.0f);
    EXPECT_EQ("", Frame());
    EXPECT_EQ("at (0,0,-5) forward (0,0,1) pivot (0,0,0) angles (0,0) distance 0", Camera());
}

TEST_F(CameraOrbit, RestoreTargetGoesBackToTheCapturedPoseAndPivot)
{
    Build("0 0 -5");
    world.Call("OrbitCases", "Capture");
    world.Finger(0, kTouchBegan, 200.0f, 240.0f);
    world.Finger(1, kTouchBegan, 400.0f, 240.0f);
    Frame();
    for (float x : {230.0f, 260.0f})
    {
        world.Finger(0, kTouchMoved, x, 240.0f);
        world.Finger(1, kTouchMoved, x + 200.0f, 240.0f);
        Frame();
    }
    EXPECT_NE("(0,0,0)", Camera().substr(Camera().find("pivot ") + 6, 7));
    world.Call("OrbitCases", "Restore");
    EXPECT_EQ("at (0,0,-5) forward (0,0,1) pivot (0,0,0) angles (0,0) distance 5", Camera());
}

TEST_F(CameraOrbit, DirectionsFavourTheEarlierOnTies)
{
    Build("0 0 -5");
    EXPECT_EQ("Up Down Right Left Up Down Up None", world.Call("OrbitCases", "Directions"));
}

// Two fingers that move together pan: the camera along its own axes (here its right axis is the
// world's -z), the pivot along the world's.
TEST_F(CameraOrbit, TwoFingersMovingTogetherPan)
{
    Build("-5 0 0");
    world.Finger(0, kTouchBegan, 200.0f, 240.0f);
    world.Finger(1, kTouchBegan, 400.0f, 240.0f);
    Frame();
    world.Finger(0, kTouchMoved, 230.0f, 240.0f);
    world.Finger(1, kTouchMoved, 430.0f, 240.0f);
    Frame();
    EXPECT_EQ("at (-5,0,0) forward (1,0,0) pivot (0,0,0) angles (0,0) distance 5", Camera());
    world.Finger(0, kTouchMoved, 240.0f, 240.0f);
    world.Finger(1, kTouchMoved, 440.0f, 240.0f);
    Frame();
    // 10 pixels of the centre are 10 / 640 x 10 x the distance factor world units.
    EXPECT_EQ("at (-5,0,0.087) forward (1,0,0) pivot (-0.087,0,0) angles (0,0) distance 5", Camera());
}

TEST(CameraZoom, TwoFingersSpreadingZoomAndZoomWinsWhenBothPass)
{
    struct Case
    {
        float decide0, decide1;  // where the fingers go in the deciding frame, from 300 and 340
        float step;              // how much further each moves apart after it
        const char* camera;
    };
    // Each step of 10 pixels a finger widens the distance by 20: the camera comes 20 x 5 x 0.005 closer.
    const Case cases[] = {
        {285.0f, 355.0f, 10.0f, "at (0,0,-4.5) forward (0,0,1) pivot (0,0,0) angles (0,0) distance 4.5"},
        // The centre moved 30 as well.
        {315.0f, 385.0f, 10.0f, "at (0,0,-4.5) forward (0,0,1) pivot (0,0,0) angles (0,0) distance 4.5"},
    };
    for (const Case& c : cases)
    {
        InteractionWorld world;
        world.Call("OrbitCases", "Build", "0 0 -5");
        world.Finger(0, kTouchBegan, 300.0f, 240.0f);
        world.Finger(1, kTouchBegan, 340.0f, 240.0f);
        world.Step();
        world.Finger(0, kTouchMoved, c.decide0, 240.0f);
        world.Finger(1, kTouchMoved, c.decide1, 240.0f);
        world.Step();
        EXPECT_EQ("at (0,0,-5) forward (0,0,1) pivot (0,0,0) angles (0,0) distance 5", world.Call("OrbitCases", "Camera"));
        world.Finger(0, kTouchMoved, c.decide0 - c.step, 240.0f);
        world.Finger(1, kTouchMoved, c.decide1 + c.step, 240.0f);
        world.Step();
        EXPECT_EQ(c.camera, world.Call("OrbitCases", "Camera")) << c.decide0;
        EXPECT_EQ("", world.Logs());
    }
}

TEST(CameraZoom, StopsAtTheNearestAndTheFarthestDistance)
{
    struct Case
    {
        float from0, from1, to0, to1;
        const char* camera;
    };
    const Case cases[] = {
        // 560 pixels apart would carry the camera 14 units, through the pivot.
        {300.0f, 340.0f, 40.0f, 600.0f, "at (0,0,-1) forward (0,0,1) pivot (0,0,0) angles (0,0) distance 1"},
        {40.0f, 600.0f, 300.0f, 340.0f, "at (0,0,-10) forward (0,0,1) pivot (0,0,0) angles (0,0) distance 10"},
    };
    for (const Case& c : cases)
    {
        InteractionWorld world;
        world.Call("OrbitCases", "Build", "0 0 -5");
        world.Finger(0, kTouchBegan, c.from0, 240.0f);
        world.Finger(1, kTouchBegan, c.from1, 240.0f);
        world.Step();
        // Decide on zoom with a 30 pixel change of the finger distance, the centre kept.
        const float spread = c.from1 - c.from0 > c.to1 - c.to0 ? -15.0f : 15.0f;
        world.Finger(0, kTouchMoved, c.from0 - spread, 240.0f);
        world.Finger(1, kTouchMoved, c.from1 + spread, 240.0f);
        world.Step();
        world.Finger(0, kTouchMoved, c.to0, 240.0f);
        world.Finger(1, kTouchMoved, c.to1, 240.0f);
        world.Step();
        EXPECT_EQ(c.camera, world.Call("OrbitCases", "Camera")) << c.camera;
        EXPECT_EQ("", world.Logs());
    }
}
} // namespace
