// The stepper over whole frames: its buttons tapped and held through the shell's touch store, its
// repeat on the manual clock, its label formatted under a pinned culture.
#include "Tests/Runtime/Mono/GuiInput/GuiInputWorld.h"

namespace
{
using guiinput::GuiInput;

class Stepper : public GuiInput
{
protected:
    std::string Call(const char* method) { return Case("StepperCases", method); }
    std::string Call(const char* method, const std::string& argument) { return Case("StepperCases", method, argument); }
    void Build(const char* spec)
    {
        Call("Build", spec);
        Frame();
    }
    // A finger held on a pixel for that many frames of 0.05 s, then lifted.
    void Hold(float x, int frames)
    {
        world.Finger(0, kTouchBegan, x, 240.0f);
        Frame(0.05);
        for (int i = 1; i < frames; ++i)
        {
            world.Finger(0, kTouchStationary, x, 240.0f);
            Frame(0.05);
        }
        world.Finger(0, kTouchEnded, x, 240.0f);
        // The release reaches the selection a frame after the touch ends.
        Frame(0.05);
        Frame(0.05);
    }
};

TEST_F(Stepper, AnswersOnlyAsAStepperOverASliderAndTwoButtons)
{
    Build("0 30 0.5 21");
    EXPECT_EQ("stepper same True | range slider | buttons button button", Call("Kinds"));
}

TEST_F(Stepper, TheLabelShowsTheStepsDecimalsInTheInvariantCulture)
{
    Build("0 30 0.5 21");
    struct Case
    {
        const char* spec;  // step unit value [culture]
        const char* label;
    };
    const Case cases[] = {
        {"0.25 - 21", "2 '21.00'"},
        {"0.5 - 21", "1 '21.0'"},
        {"1 - 21", "0 '21'"},
        {"0.5 \u00B0C 21.5", "1 '21.5 \u00B0C'"},
        // A decimal comma neither miscounts the step nor rounds the half away.
        {"0.5 \u00B0C 21.5 de-DE", "1 '21.5 \u00B0C'"},
        {"0.25 % 7.25 fr-FR", "2 '7.25 %'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.label, Call("Label", c.spec)) << c.spec;
}

TEST_F(Stepper, TheBoxIsShared20_60_20AndOnlyABoxChangeLaysItOutAgain)
{
    Build("0 30 0.5 21 10");
    EXPECT_EQ("x 0 width 2 | x 2 width 6 | x 8 width 2 | decimals 1", Call("Layout"));
    // A new step and a new screen: the parts stay, and so do the decimals.
    Call("SetStep", "0.25");
    world.SetScreenSize(800, 600);
    Frame();
    EXPECT_EQ("x 0 width 2 | x 2 width 6 | x 8 width 2 | decimals 1", Call("Layout"));
    EXPECT_EQ("x 0 width 1 | x 1 width 3 | x 4 width 1 | decimals 2", Call("Resize", "5"));
}

TEST_F(Stepper, ATapStepsOnceAndTheSliderKeepsTheValueInItsRange)
{
    Build("0 11 0.5 10");
    Tap(512.0f, 240.0f);
    EXPECT_EQ("10.5", Call("Value"));
    Tap(512.0f, 240.0f);
    Tap(512.0f, 240.0f);
    EXPECT_EQ("11", Call("Value")) << "at the maximum";
    Tap(128.0f, 240.0f);
    EXPECT_EQ("10.5", Call("Value"));
}

// Step 0.5 from 10: a hold repeats the step every 0.05 s once it lasted a second; the release
// over the button adds its one tap step.
TEST_F(Stepper, AHeldButtonRepeatsAfterASecondUntilItIsReleased)
{
    Build("0 20 0.5 10");
    Hold(512.0f, 18);
    EXPECT_EQ("10.5", Call("Value")) << "released within the second: only the tap's step";
    EXPECT_EQ("(1,1,1,0.8) (1,1,1,0.8)", Call("Colours"));
    Build("0 20 0.5 10");
    world.Finger(0, kTouchBegan, 512.0f, 240.0f);
    Frame(0.05);
    EXPECT_EQ("(1,1,1,0.8) (1,0.6,0,0.6)", Call("Colours")) << "lit while pressed";
    for (int i = 1; i < 20; ++i)
    {
        world.Finger(0, kTouchStationary, 512.0f, 240.0f);
        Frame(0.05);
    }
    const double atOneSecond = std::stod(Call("Value"));
    EXPECT_LE(10.0, atOneSecond);
    EXPECT_GE(10.5, atOneSecond);
    for (int i = 0; i < 10; ++i)
    {
        world.Finger(0, kTouchStationary, 512.0f, 240.0f);
        Frame(0.05);
    }
    EXPECT_NEAR(atOneSecond + 5.0, std::stod(Call("Value")), 0.51) << "ten more steps in half a second";
    for (int i = 0; i < 40; ++i)
    {
        world.Finger(0, kTouchStationary, 512.0f, 240.0f);
        Frame(0.05);
    }
    EXPECT_EQ("20", Call("Value")) << "held at the maximum";
    world.Finger(0, kTouchEnded, 512.0f, 240.0f);
    Frame(0.05);
    Frames(10, 0.05);
    EXPECT_EQ("20", Call("Value"));
    EXPECT_EQ("(1,1,1,0.8) (1,1,1,0.8)", Call("Colours"));
}

// Up pressed while down is held runs both repeats; the end of either press stops both.
TEST_F(Stepper, ReleasingEitherButtonStopsEveryRepeat)
{
    Build("0 100 1 50");
    Call("Press", "down begin");
    Frames(10, 0.05);
    Call("Press", "up begin");
    Frames(14, 0.05);
    // Down has repeated since 1 s; up not yet.
    EXPECT_GT(50.0, std::stod(Call("Value")));
    // From 1.5 s on both repeat: the value holds within a step.
    Frames(8, 0.05);
    const double both = std::stod(Call("Value"));
    Frames(20, 0.05);
    EXPECT_NEAR(both, std::stod(Call("Value")), 1.01);
    const std::string stopped = Call("Press", "up end");
    Frames(20, 0.05);
    EXPECT_EQ(stopped, Call("Value")) << "the down repeat stopped with the up release";
}
// The repeat waits a second of the clock, then steps whenever 0.05 s have passed since its last
// step, in the first frame that ends that wait: never twice in one frame.
TEST_F(Stepper, TheRepeatStartsAfterASecondAndStepsAtMostOncePerFrame)
{
    struct Case
    {
        double frame;      // seconds a frame
        int held;          // frames before the release, 0 for none
        int first;         // the frame of the first step, 0 for none
        int every;         // frames between steps
    };
    const Case cases[] = {
        {0.03, 0, 34, 2},
        {0.3, 0, 4, 1},
        {0.03, 33, 0, 0},
    };
    for (const Case& c : cases)
    {
        Build("0 1000 1 50");
        Call("Press", "up begin");
        for (int frame = 1; frame <= 60; ++frame)
        {
            if (frame == c.held)
                Call("Press", "up end");
            Frame(c.frame);
            int steps = 0;
            if (c.first != 0 && frame >= c.first)
                steps = 1 + (frame - c.first) / c.every;
            ASSERT_EQ(std::to_string(50 + steps), Call("Value")) << c.frame << " s frames, frame " << frame;
        }
    }
}
} // namespace
