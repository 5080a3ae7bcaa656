// A large first area while it builds: the demo with every element several times over, built a
// little each frame. Each run ends some frames into the build; its last frame shows nothing of the
// plan, only what stood before it (the connection panel) and the status label counting the build
// up, over a clean background. With 20 copies the kitchen has 460 elements: those after the 200th
// stood in front of the cover, grey squares and pieces of names under the connection panel.

#include "HomeClientRun.h"

#include <array>
#include <cstdlib>
#include <sstream>
#include <string>

namespace home_client_building_plan
{
using namespace homeclient;

struct BuildingCase
{
    const char* what;
    int copies;
    // The frames after the configuration is there at which the picture is taken. The build takes
    // one millisecond a frame and at least one element: in a build with the sanitizers or without
    // optimisation an element takes about that, so the first area is still far from built.
    int framesIntoBuild;
};

constexpr BuildingCase kCases[] = {
    {"115 elements in the kitchen", 5, 12},
    {"460 elements in the kitchen, the picture past the 200th", 20, 230},
};

RunResults* RunBuilding(const BuildingCase& c)
{
    RunOptions options;
    options.captureFramerate = kScriptedTapFramerate;
    std::ostringstream script;
    script << "tick 0\nwait Home: configuration available\n";
    for (int f = 1; f <= c.framesIntoBuild; ++f)
        script << "tick " << f / 60.0 << "\n";
    script << "quit\n";
    options.input = script.str();
    options.frames = kPlanWaitFrames;
    options.simulatorArguments = {"--element-copies", std::to_string(c.copies)};
    options.playerEnvironment = {"VARAV_PLAN_BUILD_MS=1"};
    return RunHomeClient(options);
}

bool Near(const std::array<int, 3>& a, const std::array<int, 3>& b, int tolerance)
{
    return std::abs(a[0] - b[0]) <= tolerance && std::abs(a[1] - b[1]) <= tolerance && std::abs(a[2] - b[2]) <= tolerance;
}

TEST(HomeClientBuildingPlanRun, NothingOfThePlanShowsUntilItsFirstAreaStands)
{
    for (const BuildingCase& c : kCases)
    {
        SCOPED_TRACE(c.what);
        RunResults* run = RunBuilding(c);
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
        // The status label in its corner counts the build up; left of it, below the connection
        // panel's buttons, the clean background: the elements veiled grey until their values come
        // and their names showed there.
        // Green, or paler for the moment a value's arrival lights it (218, 255, ... on a loaded
        // machine), where a plan's grey over it would be as red as green.
        const std::array<int, 3> corner = p.At(p.width - 3, p.height - 3);
        EXPECT_GT(corner[1], corner[0] + 20) << "the label is not in its corner";
        const std::array<int, 3> ground = p.At(4, p.height - 4);
        int unlike = 0;
        Spot firstUnlike = {-1, -1};
        for (int y = p.height * 3 / 4 - 10; y < p.height - 3; ++y)
            for (int x = 4; x < p.width * 3 / 4; ++x)
                if (!Near(p.At(x, y), ground, 2) && unlike++ == 0)
                    firstUnlike = {x, y};
        EXPECT_EQ(0, unlike) << "the background below the panel is not plain, first at " << firstUnlike.x << "," << firstUnlike.y;
        RemoveRun(run);
    }
}
} // namespace home_client_building_plan
