// The slider from the factory over whole frames: touches through the shell's touch store set the
// value from the finger's place, rounded to the step; the contract's changes; the label that
// follows the fill; and an empty range or a zero width, whose share of the width counts as none.
#include "Tests/Runtime/Mono/GuiLists/GuiListWorld.h"

namespace guilists
{
namespace
{
// The slider spans x -0.5..0.5 (pixels 200..440) and y 0.25..0 (pixels 300..240).
class GuiSlider : public GuiListWorld
{
protected:
    void SetUp() override
    {
        GuiListWorld::SetUp();
        Run("SliderCases", "Make", "-0.5 0.25 1 0.25 15 30 0.5");
    }
    std::string State() { return Run("SliderCases", "State"); }
    static float At(float fraction) { return 200.0f + 240.0f * fraction; }
    static constexpr float kRow = 270.0f;
};

TEST_F(GuiSlider, IsBuiltInTheStyleWithItsBarBehindTheLabel)
{
    EXPECT_EQ("surface (1,1,1,0.8) layer 31 | bar (1,0.6,0,0.6) tint (1,0.6,0,0.6) enabled False at (0,0,-0.01) | "
              "label MiddleCenter marked False at z -0.02 box (1,0.25,0) | kind True True",
              Run("SliderCases", "Parts"));
    // The label keeps its text until the value is shown again through the formatter.
    EXPECT_EQ("value 15 bar (0,0.25,0) label ''", State());
    EXPECT_EQ("value 15 bar (0,0.25,0) label '15.0 C'", Run("SliderCases", "Change", "refresh"));
}

TEST_F(GuiSlider, ATouchSetsTheValueFromTheFingersPlaceAndTheBarSnapsToTheStep)
{
    struct Case
    {
        float fraction;
        const char* trace;
        const char* state;
    };
    // 43 % is 21.45, which rounds up from half a step.
    const Case cases[] = {
        {0.40f, "changed 21", "value 21 bar (0.4,0.25,0) label '21.0 C'"},
        {0.43f, "changed 21.5", "value 21.5 bar (0.433,0.25,0) label '21.5 C'"},
        {0.0f, "changed 15", "value 15 bar (0,0.25,0) label '15.0 C'"},
        {1.0f, "changed 30", "value 30 bar (1,0.25,0) label '30.0 C'"},
    };
    for (const Case& c : cases)
    {
        // The same place a second time reports again.
        for (int touch = 0; touch < 2; ++touch)
        {
            Tap(At(c.fraction), kRow);
            EXPECT_EQ(c.trace, world.TakeTrace()) << c.fraction << " touch " << touch;
            EXPECT_EQ(c.state, State()) << c.fraction;
        }
    }
}

// A step rounds the value as the numbers read: 20 % in steps of 0.01 is 0.2, not the 0.19999999
// that twenty binary steps of 0.01 add up to, and 0.35 lies half a step of 0.1 up.
TEST_F(GuiSlider, AStepRoundsTheValueAsItsDecimalsRead)
{
    Run("SliderCases", "Change", "minimum 0");
    Run("SliderCases", "Change", "maximum 1");
    struct Case
    {
        const char* step;
        const char* value;
        const char* exact;
    };
    const Case cases[] = {
        {"step 0.01", "value 0.2", "0.2"}, {"step 0.01", "value 0.57", "0.57"}, {"step 0.01", "value 0.574", "0.57"},
        {"step 0.1", "value 0.35", "0.4"}, {"step 0.2", "value 0.6", "0.6"},   {"step 0.25", "value 0.37", "0.25"},
    };
    for (const Case& c : cases)
    {
        Run("SliderCases", "Change", c.step);
        Run("SliderCases", "Change", c.value);
        EXPECT_EQ(c.exact, Run("SliderCases", "Exact")) << c.step << ", " << c.value;
    }
    // A touch at a fifth of the width, through the same rounding.
    Run("SliderCases", "Change", "step 0.01");
    Tap(At(0.2f), kRow);
    world.TakeTrace();
    EXPECT_EQ("0.2", Run("SliderCases", "Exact"));
}

TEST_F(GuiSlider, AFingerMovedBesideTheWidgetGivesTheRangesEnds)
{
    world.Finger(0, kTouchBegan, At(0.5f), kRow);
    world.Step();
    EXPECT_EQ("changed 22.5", world.TakeTrace());
    world.Finger(0, kTouchMoved, 100.0f, kRow);
    world.Step();
    EXPECT_EQ("changed 15", world.TakeTrace());
    EXPECT_EQ("value 15 bar (0,0.25,0) label '15.0 C'", State());
    world.Finger(0, kTouchMoved, 600.0f, 100.0f);
    world.Step();
    EXPECT_EQ("changed 30", world.TakeTrace());
    EXPECT_EQ("value 30 bar (1,0.25,0) label '30.0 C'", State());
    world.Finger(0, kTouchEnded, 600.0f, 100.0f);
    world.Step();
    EXPECT_EQ("", world.TakeTrace());
}

TEST_F(GuiSlider, TheContractsChangesKeepTheValueInTheRangeAndReportOnlyAChange)
{
    struct Case
    {
        const char* change;
        const char* trace;
        const char* state;
    };
    const Case cases[] = {
        {"value 40", "changed 30", "value 30 bar (1,0.25,0) label '30.0 C'"},
        {"value 30", "", "value 30 bar (1,0.25,0) label '30.0 C'"},
        {"value 21.45", "changed 21.5", "value 21.5 bar (0.433,0.25,0) label '21.5 C'"},
        {"refresh", "", "value 21.5 bar (0.433,0.25,0) label '21.5 C'"},
        // A new width keeps the value's share of it.
        {"width 2", "", "value 21.5 bar (0.867,0.25,0) label '21.5 C'"},
        {"width 1", "", "value 21.5 bar (0.433,0.25,0) label '21.5 C'"},
        // Moving an end over the value takes the value along without a report.
        {"maximum 20", "", "value 20 bar (1,0.25,0) label '20.0 C'"},
        {"minimum 18", "", "value 20 bar (1,0.25,0) label '20.0 C'"},
        {"value 17", "changed 18", "value 18 bar (0,0.25,0) label '18.0 C'"},
        // A minimum above the maximum leaves the value at the maximum.
        {"minimum 25", "", "value 20 bar (1,0.25,0) label '20.0 C'"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.state, Run("SliderCases", "Change", c.change)) << c.change;
        EXPECT_EQ(c.trace, world.TakeTrace()) << c.change;
    }
}

TEST_F(GuiSlider, AnEmptyRangeOrAZeroWidthFillsNothingInsteadOfANumberThatIsNone)
{
    struct Case
    {
        const char* change;
        const char* state;
    };
    const Case cases[] = {
        {"minimum 20", "value 20 bar (0,0.25,0) label '20.0 C'"},
        {"maximum 20", "value 20 bar (0,0.25,0) label '20.0 C'"},
        {"width 2", "value 20 bar (0,0.25,0) label '20.0 C'"},
        {"value 25", "value 20 bar (0,0.25,0) label '20.0 C'"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.state, Run("SliderCases", "Change", c.change)) << c.change;
    EXPECT_EQ("changed 20", world.TakeTrace());
    // A touch on an empty range: the value stays and the bar snaps to the empty share.
    EXPECT_EQ("value 20 bar (0,0.25,0) label '20.0 C'", Run("SliderCases", "Track", "320 270"));
    EXPECT_EQ("changed 20", world.TakeTrace());

    Run("SliderCases", "Change", "maximum 30");
    Run("SliderCases", "Change", "minimum 15");
    EXPECT_EQ("value 20 bar (0,0.25,0) label '20.0 C'", Run("SliderCases", "Change", "width 0"));
    // A finger right of a widget without width gives its minimum.
    EXPECT_EQ("value 15 bar (0,0.25,0) label '15.0 C'", Run("SliderCases", "Track", "400 270"));
    EXPECT_EQ("changed 15", world.TakeTrace());
}

TEST_F(GuiSlider, AFollowingLabelEndsWithTheFillOrStartsAtTheLeftEdge)
{
    const std::string shortFill = Run("SliderCases", "Follow", "15.5");
    EXPECT_EQ(0u, shortFill.find("label 0.00..")) << shortFill;
    EXPECT_NE(std::string::npos, shortFill.find(" fill 0.033")) << shortFill;
    const std::string longFill = Run("SliderCases", "Follow", "27");
    EXPECT_NE(std::string::npos, longFill.find("..0.80 fill 0.8")) << longFill;
    EXPECT_EQ(std::string::npos, longFill.find("label 0.00")) << longFill;
}
} // namespace
} // namespace guilists
