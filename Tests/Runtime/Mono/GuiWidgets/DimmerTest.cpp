// The dimmer: its off and on buttons, the tint of the current state, and the level slider, with
// clicks and slides through the GUI camera.
#include <gtest/gtest.h>

#include "Tests/Runtime/Mono/GuiWidgets/WidgetWorld.h"

namespace
{
using Dimmer = GuiWidgets;

const char* const kNone = "(0,0,0,0)";
const char* const kLit = "(1,0.6,0,0.6)";

TEST_F(Dimmer, ItsButtonsAndSliderShareTheDimmerWithFixedHeights)
{
    // Two units by one: the buttons are 0.4 high, not four tenths of the height.
    EXPECT_EQ("off (0.8,0.4,0) at (0.1,-0.1,-0.01) | on (0.8,0.4,0) at (1.1,-0.1,-0.01) | slider (1.8,0.2,0) at (0.1,-0.7,-0.01)",
              Run("DimmerCases", "Make", "2 1 -1 0.5"));
    EXPECT_EQ("state 0 tints (0,0,0,0) (0,0,0,0) | caption 'Dimmer' UpperCenter offset (0,-0.01,0) marked False | surface (1,1,1,0.8) "
              "radius 0.02 | on label LowerCenter marked False radius 0.02 | slider 0..1 step 0.01 value 0 label '0 %' | kinds True True",
              Run("DimmerCases", "Made"));
    EXPECT_EQ("12 12 12 12 labels 12", Run("DimmerCases", "Relayer", "12"));
}

TEST_F(Dimmer, SetStateShowsTheStateWithoutReportingIt)
{
    Run("DimmerCases", "Make", "2 1 -1 0.5");
    struct Case
    {
        const char* state;
        std::string result;
    };
    const Case cases[] = {
        {"1", std::string("state 1 tints ") + kNone + " " + kLit + " []"},
        // Neither off nor on: stored, and the tints stay as they were.
        {"2", std::string("state 2 tints ") + kNone + " " + kLit + " []"},
        {"0", std::string("state 0 tints ") + kLit + " " + kNone + " []"},
        {"255", std::string("state 255 tints ") + kLit + " " + kNone + " []"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.result, Run("DimmerCases", "Set", c.state)) << c.state;
}

// The dimmer spans x -1..1 and y 0.5..-0.5: the off button x -0.9..-0.1, the on button x
// 0.1..0.9, both y 0.4..0; the slider x -0.9..0.9, y -0.2..-0.4.
TEST_F(Dimmer, AClickOnAButtonReportsItsStateOnceAndMovesTheHighlightToIt)
{
    Run("DimmerCases", "Make", "2 1 -1 0.5");
    Tap(0.5f, 0.2f);
    EXPECT_EQ("state 1", world.TakeTrace());
    EXPECT_EQ(std::string("tints ") + kNone + " " + kLit, Run("DimmerCases", "State"));
    Tap(-0.5f, 0.2f);
    EXPECT_EQ("state 0", world.TakeTrace());
    EXPECT_EQ(std::string("tints ") + kLit + " " + kNone, Run("DimmerCases", "State"));
    // Released away from the button: no click, no new state.
    Press(0.5f, 0.2f, 0.5f, -0.3f);
    EXPECT_EQ("", world.TakeTrace());
    EXPECT_EQ(std::string("tints ") + kLit + " " + kNone, Run("DimmerCases", "State"));
}

TEST_F(Dimmer, SlidingReportsEachLevelAndLiftingTheFingerTheLastOne)
{
    Run("DimmerCases", "Make", "2 1 -1 0.5");
    // 30 % of the slider's width, then the middle.
    Down(-0.36f, -0.3f);
    EXPECT_EQ("changing 0.3", world.TakeTrace());
    Move(0.0f, -0.3f);
    EXPECT_EQ("changing 0.5", world.TakeTrace());
    EXPECT_EQ("0.5 '50 %'", Run("DimmerCases", "Level"));
    Up(0.0f, -0.3f);
    EXPECT_EQ("released 0.5", world.TakeTrace());
    // The finger leaving the slider elsewhere reports the value it left.
    Press(0.72f, -0.3f, 0.72f, 0.3f);
    EXPECT_EQ("changing 0.9 released 0.9", world.TakeTrace());
    EXPECT_EQ("0.9 '90 %'", Run("DimmerCases", "Level"));
}
} // namespace
