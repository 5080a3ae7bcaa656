// A large first area while it builds: the demo with every element five times over (115 in the
// kitchen), built a little each frame. The run ends a few frames into the build; its last frame
// shows nothing of the plan, only what stood before it (the connection panel) and the status
// label counting the build up, over a clean background.

#include "HomeClientRun.h"

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>

namespace home_client_building_plan
{
using namespace homeclient;

// The frames after the configuration is there at which the picture is taken: the build, one
// millisecond of it a frame, has far to go by then.
constexpr int kFramesIntoBuild = 12;

class HomeClientBuildingPlanRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RunOptions options;
        options.captureFramerate = kScriptedTapFramerate;
        std::ostringstream script;
        script << "tick 0\nwait Home: configuration available\n";
        for (int f = 1; f <= kFramesIntoBuild; ++f)
            script << "tick " << f / 60.0 << "\n";
        script << "quit\n";
        options.input = script.str();
        options.frames = kPlanWaitFrames;
        options.simulatorArguments = {"--element-copies", "5"};
        options.playerEnvironment = {"VARAV_PLAN_BUILD_MS=1"};
        run = RunHomeClient(options);
    }
    static void TearDownTestSuite() { RemoveRun(run); }
    static RunResults* run;
};
RunResults* HomeClientBuildingPlanRun::run = nullptr;

bool Near(const std::array<int, 3>& a, const std::array<int, 3>& b, int tolerance)
{
    return std::abs(a[0] - b[0]) <= tolerance && std::abs(a[1] - b[1]) <= tolerance && std::abs(a[2] - b[2]) <= tolerance;
}

TEST_F(HomeClientBuildingPlanRun, NothingOfThePlanShowsUntilItsFirstAreaStands)
{
    ASSERT_NE(nullptr, run);
    ASSERT_EQ(0, run->playerStatus) << run->playerOutput;
    ASSERT_TRUE(run->pictureRead);
    ASSERT_EQ(std::string::npos, run->playerOutput.find(kPlanReadyLog)) << "the plan was ready before the picture";
    const Picture& p = run->picture;
    // The kitchen's floor, its walls and the level column's and tabs' dark blue: through the
    // see-through panel and beside it the half-built plan showed in all three.
    const DemoArea& kitchen = DemoAreas()[0];
    const std::array<int, 3> planColours[] = {Rgb(kitchen.floor), Rgb(kitchen.wall), {54, 67, 104}};
    int plan = 0;
    Spot first = {-1, -1};
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            for (const std::array<int, 3>& colour : planColours)
                if (Near(p.At(x, y), colour, 6))
                {
                    if (plan++ == 0)
                        first = {x, y};
                    break;
                }
    EXPECT_LT(plan, 50) << "the plan shows, first at " << first.x << "," << first.y;
    // The status label in its corner counts the build up; left of it, the clean background.
    const std::array<int, 3> corner = p.At(p.width - 3, p.height - 3);
    EXPECT_GT(corner[1], corner[0] + 60) << "the label is not in its corner";
    const std::array<int, 3> ground = p.At(4, p.height - 4);
    int unlike = 0;
    for (int x = 4; x < p.width * 3 / 4; ++x)
        unlike += !Near(p.At(x, p.height - 4), ground, 2);
    EXPECT_EQ(0, unlike) << "the background left of the label is not plain";
}
} // namespace home_client_building_plan
