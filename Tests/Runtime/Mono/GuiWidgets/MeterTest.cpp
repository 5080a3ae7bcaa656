// The meter: the value's share of the range lit on its bar, range changes shown only at the next
// new value or layout, equal bounds, the item that draws no quad of its own, and the sweep its
// component offers.
#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "Tests/Runtime/Mono/GuiWidgets/WidgetWorld.h"

namespace
{
using Meter = GuiWidgets;

TEST_F(Meter, ANewMeterShowsNothingOverTheUnitRangeWithItsBarInFrontOfTheCaption)
{
    // The caption is laid out in the unit box, middle left as every label starts.
    EXPECT_EQ("range 0..1 value 0 lit 0 | surface empty True vertices 0 | bar under meter True at (0,0,-0.02) colour (1,1,1,0.8) "
              "segments 20 | caption under meter True at (0,-0.5,-0.01) | layer 31 | kinds True True",
              Run("MeterCases", "Make"));
}

TEST_F(Meter, TheBarLightsTheValuesShareOfTheRange)
{
    struct Case
    {
        const char* script;
        const char* lit;
    };
    const Case cases[] = {
        {"min 10 | max 30 | value 25", "0 0 15"},
        {"value 0.5 | value 0.5", "10 10"},
        // The new maximum shows at the next layout, or at the next new value, not before.
        {"value 0.5 | max 2 | value 0.5 | arrange", "10 10 10 5"},
        {"value 0.5 | max 2 | value 0.7", "10 10 7"},
        {"value -3 | value 7 | value 1 | value 0", "0 20 20 0"},
        {"value 0.5 | size 3 0.5", "10 10"},
        // Equal bounds: above them all lit, below none, and on them (0 / 0) none either.
        {"min 1 | max 1 | value 2 | value 1 | value 0.5 | value 3 | arrange | min 3 | max 3 | arrange", "0 0 20 0 0 20 20 20 20 0"},
    };
    for (const Case& c : cases)
    {
        Run("MeterCases", "Make");
        EXPECT_EQ(c.lit, Run("MeterCases", "Run", c.script)) << c.script;
    }
}

TEST_F(Meter, TheItemsQuadStaysEmptyAtAnySizeWhileTheBarAndCaptionFollowIt)
{
    Run("MeterCases", "Make");
    EXPECT_EQ("0 quad 0 bar (2,0.3,0) spans (0,-0.3,0)..(2,0,0) caption box (2,0.3,0) 0 quad 0 0 quad 0 layers 12 12",
              Run("MeterCases", "Run", "size 2 0.3 | quad | bar | size 0.5 4 | quad | size 0 0 | quad | layer 12"));
}
// The sweep adds each frame's time to the value from 0, shows the full bar from 1 on and starts
// again at 0 once the value passed 1.1; it never ends by itself.
TEST_F(Meter, ThePhaseSweepRisesFrom0To1Point1AndStartsAgain)
{
    Run("MeterCases", "Make");
    EXPECT_EQ("0 0", Run("MeterCases", "Sweep"));
    std::vector<float> values;
    std::vector<int> lit;
    for (int i = 0; i < 130; ++i)
    {
        world.Step(0.02);
        float value = 0.0f;
        int segments = 0;
        ASSERT_EQ(2, std::sscanf(Run("MeterCases", "Shown").c_str(), "%f %d", &value, &segments));
        values.push_back(value);
        lit.push_back(segments);
    }
    std::vector<size_t> restarts;
    for (size_t i = 1; i < values.size(); ++i)
    {
        if (values[i] < values[i - 1])
        {
            restarts.push_back(i);
            EXPECT_EQ(0.0f, values[i]);
            EXPECT_GE(values[i - 1], 1.08f - 1e-3f);
            EXPECT_LE(values[i - 1], 1.1f + 1e-3f);
            continue;
        }
        EXPECT_NEAR(0.02f, values[i] - values[i - 1], 1e-3f) << i;
        if (values[i] > 1.01f)
        {
            EXPECT_EQ(20, lit[i]) << values[i];
        }
    }
    ASSERT_EQ(2u, restarts.size());
    // 0 to 1.1 in steps of 0.02, whether the sum of the steps lands just below 1.1 or just above.
    const size_t period = restarts[1] - restarts[0];
    EXPECT_TRUE(period == 55u || period == 56u) << period;
    EXPECT_EQ("", world.Logs());
}
} // namespace
