// The widgets' coroutines: the objects their owners start by name, which cannot be reset and stay
// finished; the button's timer on frames of the manual clock; and the camera fit's glide and
// settle on the engine's scheduler over whole player-loop frames.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Core/TagManager/TagManager.h"
#include "Tests/Runtime/Mono/Interaction/InteractionWorld.h"

namespace
{
TEST(WidgetCoroutines, NoneCanBeResetAndADisposedOneIsFinished)
{
    InteractionWorld world;
    EXPECT_EQ("CaretBlink NotSupportedException False | RepeatStep NotSupportedException False | PhaseSweep NotSupportedException False | "
              "AnimationTimer NotSupportedException False | ReturnToSaved NotSupportedException False | "
              "AutoRotate NotSupportedException False | Inertia NotSupportedException False | MoveStep NotSupportedException False",
              world.Call("CoroutineCases", "Objects"));
    EXPECT_EQ("", world.Logs());
}

// The style's transition time is 1 s: at 0.25 s a frame the elapsed time passes it in the fifth
// step; one more yield follows, then the timer has finished for good.
TEST(WidgetCoroutines, TheButtonsTimerYieldsOnceMoreAfterItsDurationThenEnds)
{
    InteractionWorld world;
    world.Step(0.25);
    world.Call("CoroutineCases", "StartTimer");
    std::vector<std::string> steps;
    for (int i = 0; i < 8; ++i)
    {
        steps.push_back(world.Call("CoroutineCases", "StepTimer"));
        world.Step(0.25);
    }
    const std::vector<std::string> expected = {"True", "True", "True", "True", "True", "True", "False", "False"};
    EXPECT_EQ(expected, steps);
    EXPECT_EQ("", world.Logs());
}

class CameraFitMotion : public ::testing::Test
{
protected:
    void SetUp() override { world.Call("CameraFitCases", "Build"); }
    void TearDown() override { EXPECT_EQ("", world.Logs()); }
    float Read(const char* method) { return std::strtof(world.Call("CameraFitCases", method).c_str(), nullptr); }
    float Z()
    {
        const std::string view = world.Call("CameraFitCases", "View");
        return std::strtof(view.c_str() + view.find(",0,") + 3, nullptr);
    }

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

// (30, 40) is held to length 20, (12, 16): each frame turns 6 degrees about the up axis and 8
// about the camera's right axis, at once when it starts and every frame after, until a touch.
TEST_F(CameraFitMotion, AGlideOf30By40TurnsBy6And8DegreesAFrameUntilTheNextTouch)
{
    world.Call("CameraFitCases", "Glide", "30 40");
    float yaw = Read("Yaw");
    float pitch = Read("Pitch");
    EXPECT_NEAR(6.0f, std::fabs(yaw), 1e-2f);
    EXPECT_NEAR(8.0f, std::fabs(pitch), 1e-2f);
    for (int i = 0; i < 4; ++i)
    {
        world.Step();
        const float nextYaw = Read("Yaw");
        const float nextPitch = Read("Pitch");
        EXPECT_NEAR(6.0f, std::fabs(nextYaw - yaw), 1e-2f) << i;
        EXPECT_NEAR(8.0f, std::fabs(nextPitch - pitch), 1e-2f) << i;
        yaw = nextYaw;
        pitch = nextPitch;
    }
    world.Finger(0, kTouchBegan, 320.0f, 240.0f);
    world.Step();
    const std::string stopped = world.Call("CameraFitCases", "View");
    for (int i = 0; i < 5; ++i)
        world.Step();
    EXPECT_EQ(stopped, world.Call("CameraFitCases", "View"));
    world.Finger(0, kTouchEnded, 320.0f, 240.0f);
    world.Step();
}

// From z 200 back to the saved z 100 at 0.25 s a frame: the fractions are 0, 0.25, 0.5 and 0.75,
// each of the way that is left; after a second the settle has ended short of the saved pose.
TEST_F(CameraFitMotion, TheSettleEndsAfterASecondWithItsLastFractionBelow1)
{
    world.Step(0.25);
    world.Call("CameraFitCases", "SettleFrom", "200");
    EXPECT_FLOAT_EQ(200.0f, Z());
    std::vector<float> z;
    for (int i = 0; i < 6; ++i)
    {
        world.Step(0.25);
        z.push_back(Z());
    }
    const std::vector<float> expected = {175.0f, 137.5f, 109.375f, 109.375f, 109.375f, 109.375f};
    ASSERT_EQ(expected.size(), z.size());
    for (size_t i = 0; i < z.size(); ++i)
        EXPECT_NEAR(expected[i], z[i], 1e-3f) << i;
}
} // namespace
