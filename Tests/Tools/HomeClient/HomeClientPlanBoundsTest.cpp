// The whole home client against plans of more elements in one area than its bound: a served one is
// refused before it replaces the plan installed before, with its reason on the status label and
// the installed file unchanged to the byte; one installed before the bound came is set aside at the
// start (as the stored plan is opened while the server answers), and downloaded again is refused; one at the bound opens. The bound is
// lowered through its setting so that the runs stay short; the demo's elements, each twice on its
// first area, make the plan.

#include "HomeClientPlanFiles.h"
#include "HomeClientRun.h"

namespace home_client_plan_bounds
{
using namespace homeclient;
using home_client_plan_files::Digest;

constexpr int kFrames = 420;
// Only a "never hangs" bound, several times a sound run under the sanitizers on a loaded machine.
constexpr int kPlayerSeconds = 450;
constexpr int kCopies = 2;
const std::string kElementsSetting = "VARAV_PLAN_MAX_AREA_ELEMENTS=";

// The elements of the demo plan's first area with each element there `copies` times.
int FirstAreaElements(int copies)
{
    SetDemoElementCopies(copies);
    int count = 0;
    for (const DemoElement& e : DemoPlanElements())
        count += e.area == 0 ? 1 : 0;
    SetDemoElementCopies(1);
    return count;
}

std::string PlanWithCopies(int copies)
{
    SetDemoElementCopies(copies);
    const std::string plan = DemoPlanJson(1);
    SetDemoElementCopies(1);
    return plan;
}

// One run: the demo with its copies served, what was installed before, and the bound of elements in one area.
struct BoundsCase
{
    bool installedOver;     // the served plan was installed before, else the demo's own was
    int boundBelowCopies;   // the bound: the copies' first area less this many elements
};

struct BoundsRun
{
    RunResults* run = nullptr;
    std::string served, stageTimes, installedBefore;
};

BoundsRun Start(const BoundsCase& c)
{
    BoundsRun bounds;
    char pattern[] = "/tmp/varav-plan-bounds-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0)
        close(fd);
    bounds.served = pattern;
    std::string error;
    if (!WriteConfigurationDatabase(bounds.served, PlanWithCopies(kCopies), DemoImages(), &error))
        return bounds;
    bounds.stageTimes = bounds.served + ".frames";
    RunOptions options;
    options.input = Ticks(kFrames);
    options.frames = kFrames;
    options.playerSeconds = kPlayerSeconds;
    options.everyLine = true;
    // A plan refused with nothing installed before is never ready: the run takes its frames only.
    options.planBy = c.installedOver ? -1 : 60;
    options.simulatorArguments = {"--config-file", bounds.served};
    options.playerArguments = {"-stagetimes", bounds.stageTimes};
    options.playerEnvironment = {kElementsSetting + std::to_string(FirstAreaElements(kCopies) - c.boundBelowCopies)};
    std::string* before = &bounds.installedBefore;
    const bool overInstalled = c.installedOver;
    const std::string served = bounds.served;
    options.prepare = [before, overInstalled, served](const std::string& root) {
        if (!InstallEarlier(root, false))
            return;
        std::error_code error;
        // Installed before the bound came, its record naming the digest the server announces.
        if (overInstalled &&
            (!fs::copy_file(served, Installed(root), fs::copy_options::overwrite_existing, error) ||
             !RunSql(Documents(root) + "/varav-local.db", "UPDATE stored_file SET digest = '" + Digest(served) + "' WHERE name = 'demo'")))
            return;
        *before = Digest(Installed(root));
    };
    bounds.run = RunHomeClient(options);
    return bounds;
}

void End(BoundsRun& bounds)
{
    RemoveRun(bounds.run);
    std::error_code error;
    fs::remove(bounds.served, error);
    fs::remove(bounds.stageTimes, error);
}

// The longest frame in seconds, from the player's stage times (CPU time and time off the processor).
double LongestFrame(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    double longest = 0;
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::vector<double> values;
        for (double v; fields >> v;)
            values.push_back(v);
        if (values.size() >= 9)
            longest = std::max(longest, (values[7] + values[8]) / 1000.0);
    }
    return longest;
}

const std::string kRefused = "configuration refused: ";

std::string OverBound(int bound)
{
    return "an area holds " + std::to_string(FirstAreaElements(kCopies)) + " elements, more than " + std::to_string(bound);
}

TEST(HomeClientPlanBounds, AServedPlanOverTheBoundIsRefusedOnTheLabelAndTheInstalledFileStaysAsItWas)
{
    const BoundsCase c{false, 1};
    BoundsRun bounds = Start(c);
    ASSERT_NE(nullptr, bounds.run);
    ASSERT_FALSE(bounds.installedBefore.empty()) << "the earlier installation was made";
    EXPECT_EQ(0, bounds.run->playerStatus) << bounds.run->playerOutput;
    const std::string reason = kRefused + OverBound(FirstAreaElements(kCopies) - 1);
    EXPECT_NE(std::string::npos, bounds.run->playerOutput.find(reason)) << bounds.run->playerOutput;
    // The plan shown is the one installed before, and the label says why it is not the server's.
    EXPECT_EQ("out of date: " + reason, LastStatusLabel(*bounds.run)) << bounds.run->playerOutput;
    EXPECT_EQ(bounds.installedBefore, Digest(Installed(bounds.run->root))) << "the installed configuration is byte for byte the one before";
    EXPECT_NE(std::string::npos, bounds.run->playerOutput.find(kPlanReadyLog)) << bounds.run->playerOutput;
    EXPECT_TRUE(FilesStartingWith(bounds.run->Documents(), "demo.config.db.broken-").empty());
    End(bounds);
}

TEST(HomeClientPlanBounds, AnInstalledPlanOverTheBoundIsSetAsideAtTheStartAndRefusedWhenServedAgain)
{
    const BoundsCase c{true, 1};
    BoundsRun bounds = Start(c);
    ASSERT_NE(nullptr, bounds.run);
    ASSERT_FALSE(bounds.installedBefore.empty()) << "the earlier installation was made";
    EXPECT_EQ(0, bounds.run->playerStatus) << bounds.run->playerOutput;
    const std::string reason = OverBound(FirstAreaElements(kCopies) - 1);
    const std::vector<std::string> aside = FilesStartingWith(bounds.run->Documents(), "demo.config.db.broken-");
    ASSERT_EQ(1u, aside.size()) << bounds.run->playerOutput;
    EXPECT_EQ(bounds.installedBefore, Digest(aside[0])) << "kept as it was";
    EXPECT_NE(std::string::npos,
              bounds.run->playerOutput.find("the stored plan was refused (" + reason + ") and is set aside as demo.config.db.broken-"))
        << bounds.run->playerOutput;
    EXPECT_NE(std::string::npos, bounds.run->playerOutput.find(kRefused + reason)) << bounds.run->playerOutput;
    EXPECT_FALSE(fs::exists(Installed(bounds.run->root))) << "nothing over the bound is installed";
    EXPECT_EQ(std::string::npos, bounds.run->playerOutput.find(kPlanReadyLog)) << bounds.run->playerOutput;
    End(bounds);
}

TEST(HomeClientPlanBounds, APlanAtTheBoundOpensWithItsFirstAreaShown)
{
    const BoundsCase c{false, 0};
    BoundsRun bounds = Start(c);
    ASSERT_NE(nullptr, bounds.run);
    EXPECT_EQ(0, bounds.run->playerStatus) << bounds.run->playerOutput;
    EXPECT_EQ(std::string::npos, bounds.run->playerOutput.find(kRefused)) << bounds.run->playerOutput;
    EXPECT_EQ(Digest(bounds.served), Digest(Installed(bounds.run->root))) << "the served plan is installed";
    EXPECT_NE(std::string::npos, bounds.run->playerOutput.find(kPlanReadyLog)) << bounds.run->playerOutput;
    // The kitchen is the area shown: its wall colour where its picture has its wall.
    ASSERT_TRUE(bounds.run->pictureRead);
    const Picture& p = bounds.run->picture;
    const Spot wall = PlanSpot(kDemoWallSpotX, kDemoWallSpotY, p.height);
    const std::array<int, 3> seen = p.At(wall.x, wall.y), expected = Rgb(DemoAreas()[0].wall);
    for (int channel = 0; channel < 3; ++channel)
        EXPECT_NEAR(expected[channel], seen[channel], 6) << "the kitchen's wall, channel " << channel;
    const double longest = LongestFrame(bounds.stageTimes);
    EXPECT_GT(longest, 0.0) << "the stage times were written";
    // Loose: the speed itself is the benchmark's (Bench/README.md).
    EXPECT_LT(longest, 20.0);
    End(bounds);
}
} // namespace home_client_plan_bounds
