// The system glue's screen watch and the per-frame touch sample, from the shell's touch store and
// from the mouse, over whole player-loop frames.
#include <gtest/gtest.h>

#include "Tests/Runtime/Mono/Interaction/InteractionWorld.h"

namespace
{
class TouchSample : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ("", world.Logs()); }
    InteractionWorld world;
};

TEST_F(TouchSample, TheFirstFrameAndEachSizeChangeRaiseTheScreenNoticeOnce)
{
    world.SetScreenSize(640, 480);
    world.Call("SampleCases", "StartScreenWatch");
    world.Step();
    // The stored sizes start at 0, so the first frame is a change.
    EXPECT_EQ("1 640x480 aspect 1.333", world.Call("SampleCases", "ScreenWatch"));
    world.Step();
    EXPECT_EQ("1 640x480 aspect 1.333", world.Call("SampleCases", "ScreenWatch"));
    world.SetScreenSize(640, 320);
    world.Step();
    EXPECT_EQ("2 640x320 aspect 2", world.Call("SampleCases", "ScreenWatch"));
    world.SetScreenSize(320, 640);
    world.Step();
    EXPECT_EQ("3 320x640 aspect 0.5", world.Call("SampleCases", "ScreenWatch"));
}

TEST_F(TouchSample, AwakeReadiesTheSampleAndChoosesTouch)
{
    EXPECT_EQ("count -1 phase 4 | count 0 phase 2 ids 10 touch True instance True layout False",
              world.Call("SampleCases", "BeforeAndAfterAwake"));
}

TEST_F(TouchSample, ElevenTouchesCountAsTen)
{
    world.Call("SampleCases", "StartTouches");
    for (int finger = 0; finger < 11; ++finger)
        world.Finger(finger, kTouchBegan, 10.0f * finger, 20.0f, 1);
    world.Step();
    EXPECT_EQ("count 10 phase 0 taps 1 at (0,20) delta (0,0) dt 0 velocity (0,0)", world.Call("SampleCases", "Sample"));
    EXPECT_EQ("ids 0,1,2,3,4,5,6,7,8,9 previous 0,0,0,0,0,0,0,0,0,0", world.Call("SampleCases", "Fingers"));
}

// A world of its own for each move, so not the fixture's.
TEST(TouchVelocity, IsTheMoveOverTheTouchsOwnTimeAndZeroWithoutTime)
{
    struct Case
    {
        double moveTime;
        const char* sample;
    };
    const Case cases[] = {
        {0.0, "count 1 phase 1 taps 2 at (110,80) delta (10,-20) dt 0 velocity (0,0)"},
        {0.04, "count 1 phase 1 taps 2 at (110,80) delta (10,-20) dt 0.04 velocity (250,-500)"},
    };
    for (const Case& c : cases)
    {
        InteractionWorld fresh;
        fresh.Call("SampleCases", "StartTouches");
        fresh.Finger(0, kTouchBegan, 100.0f, 100.0f, 2, 1.0);
        fresh.Step();
        fresh.Finger(0, kTouchMoved, 110.0f, 80.0f, 2, 1.0 + c.moveTime);
        fresh.Step();
        EXPECT_EQ(c.sample, fresh.Call("SampleCases", "Sample")) << c.moveTime;
    }
}

TEST_F(TouchSample, LiftingEveryFingerKeepsTheLastTouchAndMovesTheIdsAside)
{
    world.Call("SampleCases", "StartTouches");
    world.Finger(0, kTouchBegan, 100.0f, 100.0f, 3, 1.0);
    world.Finger(1, kTouchBegan, 200.0f, 100.0f, 1, 1.0);
    world.Step();
    world.Finger(0, kTouchMoved, 120.0f, 90.0f, 3, 1.02);
    world.Step();
    world.Finger(0, kTouchEnded, 120.0f, 90.0f, 3, 1.04);
    world.Finger(1, kTouchEnded, 200.0f, 100.0f, 1, 1.04);
    world.Step();
    EXPECT_EQ("count 2 phase 3 taps 3 at (120,90) delta (0,0) dt 0.02 velocity (0,0)", world.Call("SampleCases", "Sample"));
    EXPECT_EQ("ids 0,1,0,0,0,0,0,0,0,0 previous 0,0,0,0,0,0,0,0,0,0", world.Call("SampleCases", "Fingers"));
    world.Step();
    EXPECT_EQ("count 0 phase 3 taps 3 at (120,90) delta (0,0) dt 0.02 velocity (0,0)", world.Call("SampleCases", "Sample"));
    EXPECT_EQ("ids 0,0,0,0,0,0,0,0,0,0 previous 0,1,0,0,0,0,0,0,0,0", world.Call("SampleCases", "Fingers"));
}

// The mouse counts its own taps: a release adds one and starts the click timer at the press's
// length; half a second after that the count falls back to a single tap.
TEST_F(TouchSample, TheMouseCountsTapsWithinHalfASecondOfTheRelease)
{
    enum Button
    {
        kKeep,
        kPress,
        kRelease
    };
    struct Frame
    {
        Button button;
        double seconds;
        const char* press;
    };
    const Frame frames[] = {
        {kPress, 0.05, "count 1 phase 0 taps 0"},   // the first press after start-up
        {kKeep, 0.1, "count 1 phase 2 taps 0"},     // held still
        {kRelease, 0.1, "count 0 phase 3 taps 1"},  // a 0.2 s press
        {kKeep, 0.4, "count 0 phase 2 taps 1"},     // 0.6 s since the press began
        {kPress, 0.05, "count 1 phase 0 taps 1"},   // past the interval: a single tap
        {kKeep, 0.2, "count 1 phase 2 taps 1"},
        {kRelease, 0.05, "count 0 phase 3 taps 2"}, // a 0.25 s press
        {kKeep, 0.2, "count 0 phase 2 taps 2"},
        {kPress, 0.02, "count 1 phase 0 taps 2"},   // 0.45 s with the press: a double tap
        {kRelease, 0.02, "count 0 phase 3 taps 3"},
        {kKeep, 0.6, "count 0 phase 2 taps 3"},
        {kPress, 0.02, "count 1 phase 0 taps 1"},
        {kKeep, 0.3, "count 1 phase 2 taps 1"},
        {kRelease, 0.02, "count 0 phase 3 taps 2"}, // a 0.32 s press
        {kKeep, 0.25, "count 0 phase 2 taps 2"},
        {kPress, 0.02, "count 1 phase 0 taps 1"},   // 0.25 s after the release, but 0.57 s with the press
    };
    world.Call("SampleCases", "StartMouse");
    world.Mouse(50.0f, 60.0f);
    world.Step();
    int index = 0;
    for (const Frame& frame : frames)
    {
        if (frame.button != kKeep)
            world.MouseButton(0, frame.button == kPress);
        world.Step(frame.seconds);
        EXPECT_EQ(frame.press, world.Call("SampleCases", "MouseState")) << "frame " << index;
        ++index;
    }
}

TEST_F(TouchSample, TheMousePhaseFollowsThePointerWhetherHeldOrNot)
{
    world.Call("SampleCases", "StartMouse");
    world.Mouse(50.0f, 60.0f);
    world.Step();
    world.Step(0.1);
    EXPECT_EQ("count 0 phase 2 taps 0 at (50,60) delta (0,0) dt 0.1 velocity (0,0)", world.Call("SampleCases", "Sample"));
    world.Mouse(54.0f, 57.0f);
    world.Step(0.1);
    EXPECT_EQ("count 0 phase 1 taps 0 at (54,57) delta (4,-3) dt 0.1 velocity (40,-30)", world.Call("SampleCases", "Sample"));
    world.MouseButton(0, true);
    world.Step(0.1);
    world.Mouse(64.0f, 57.0f);
    world.Step(0.05);
    EXPECT_EQ("count 1 phase 1 taps 0 at (64,57) delta (10,0) dt 0.05 velocity (200,0)", world.Call("SampleCases", "Sample"));
}

TEST_F(TouchSample, TheWheelIsTheAxisTimesTheScreenWidth)
{
    world.Call("SampleCases", "StartMouse");
    world.Wheel(2.0f);
    world.Step();
    const std::string wheel = world.Call("SampleCases", "Wheel");
    const float axis = std::stof(wheel.substr(wheel.find("axis ") + 5));
    EXPECT_NE(0.0f, axis);
    EXPECT_FLOAT_EQ(axis * 640.0f, std::stof(wheel)) << wheel;
}
} // namespace
