// The whole home client on a plan whose areas each build nearly as much as one area may: six of
// 107 weekly programs on the first level. The resident taps the next five tabs, one after another,
// and back to the first: the areas left give back what they built, so the client's peak stays near
// that of a run that never leaves the first area (each area kept built took about 91 MB more), and
// the first area, given back and built again, shows as it did before.

#include "HomeClientPlanFiles.h"
#include "HomeClientRun.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace home_client_area_release
{
using namespace homeclient;
using home_client_plan_files::PastClosing;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kAreas = 6;
constexpr int kPrograms = 107;
// Each tab once its area has had time to build under the sanitizers too, then back to the first.
constexpr int kFirstTap = 60;
constexpr int kTapEvery = 420;
constexpr int kFrames = kFirstTap + (kAreas + 1) * kTapEvery;
// The run that never leaves the first area has its peak and its picture once that area stands: it
// has as long after the download to build it as the tapped run gives its first area again, and more.
constexpr int kStillFrames = kFirstTap + 3 * kTapEvery;
constexpr int kPlayerSeconds = 800;

// The tab bar's tabs, as the floor plan lays them out when they all fit.
constexpr int kRow = int(0.3 * kScreenHeight / 2);
constexpr int kTab = int(0.35 * kScreenHeight / 2);
constexpr Spot TabCentre(int index, int count)
{
    return {kRow + (kScreenWidth - kRow - count * kTab) / 2 + index * kTab + kTab / 2, kRow / 2};
}

// The demo plan with its first level's three areas replaced by six copies of the kitchen, each
// holding weekly programs of the demo's heating program, with one look, tiled over the room.
std::string HeavyAreas()
{
    std::string plan = DemoPlanJson(1);
    const size_t kitchen = plan.rfind('{', plan.find("\"name\":\"Kitchen\""));
    const size_t list = plan.rfind('[', kitchen);
    const size_t listEnd = PastClosing(plan, list);
    const std::string area = plan.substr(kitchen, PastClosing(plan, kitchen) - kitchen);
    const size_t elements = area.find("\"elements\":[") + std::string("\"elements\":").size();
    std::string areas;
    for (int a = 0; a < kAreas; ++a)
    {
        std::string programs;
        for (int i = 0; i < kPrograms; ++i)
            programs += std::string(i ? "," : "") + "{\"name\":\"P" + std::to_string(i) + "\",\"definition\":\"3014\",\"scale\":1,\"factor x\":1,\"factor y\":1,\"position\":{\"x\":" +
                        std::to_string(60 + (i % 12) * 75) + ",\"y\":" + std::to_string(60 + (i / 12) * 70) +
                        "},\"states\":[{\"image\":\"style\",\"position\":{\"x\":0,\"y\":0},\"size\":{\"width\":40,\"height\":40}," +
                        "\"use colour\":true,\"colour\":{\"red\":110,\"green\":40,\"blue\":110},\"scale\":1}]}";
        std::string copy = area.substr(0, elements) + "[" + programs + "]" + area.substr(PastClosing(area, elements));
        const size_t name = copy.find("\"name\":\"Kitchen\"");
        copy.replace(name, std::string("\"name\":\"Kitchen\"").size(), "\"name\":\"Room " + std::to_string(a + 1) + "\"");
        areas += (a ? "," : "") + copy;
    }
    return plan.substr(0, list) + "[" + areas + "]" + plan.substr(listEnd);
}

int Frames(bool taps)
{
    return taps ? kFrames : kStillFrames;
}

std::string Script(bool taps)
{
    std::ostringstream out;
    for (int f = 0; f < Frames(taps); ++f)
    {
        out << "tick " << f / 60.0 << "\n";
        const int since = f - kFirstTap;
        if (!taps || since < 0 || since % kTapEvery > 1 || since / kTapEvery >= kAreas)
            continue;
        // Tabs 2 to 6, then the first again.
        const int tab = since / kTapEvery < kAreas - 1 ? since / kTapEvery + 1 : 0;
        const Spot spot = TabCentre(tab, kAreas);
        out << "touch 0 " << (since % kTapEvery == 0 ? "began " : "ended ") << spot.x << " " << spot.y << " 1\n";
    }
    return out.str();
}

RunResults* RunPlan(const std::string& served, bool taps)
{
    RunOptions options;
    options.captureFramerate = kScriptedTapFramerate;
    options.input = Script(taps);
    options.frames = Frames(taps);
    options.planBy = 0;
    options.playerSeconds = kPlayerSeconds;
    options.measurePeak = true;
    options.simulatorArguments = {"--config-file", served};
    return RunHomeClient(options);
}

TEST(HomeClientAreaRelease, TappingThroughAreasNearTheBoundKeepsThePeakAndShowsAnAreaBuiltAgainAsBefore)
{
    char pattern[] = "/tmp/varav-area-release-XXXXXX";
    const int fd = mkstemp(pattern);
    if (fd >= 0)
        close(fd);
    const std::string served = pattern;
    std::string error;
    ASSERT_TRUE(WriteConfigurationDatabase(served, HeavyAreas(), DemoImages(), &error)) << error;
    RunResults* still = RunPlan(served, false);
    RunResults* tapped = RunPlan(served, true);
    ASSERT_NE(nullptr, still);
    ASSERT_NE(nullptr, tapped);
    EXPECT_EQ(0, still->playerStatus) << still->playerOutput;
    EXPECT_EQ(0, tapped->playerStatus) << tapped->playerOutput;
    // Under every bound: served and installed, not refused.
    EXPECT_EQ(std::string::npos, tapped->playerOutput.find("configuration refused")) << tapped->playerOutput;
    EXPECT_NE(std::string::npos, tapped->playerOutput.find(kPlanReadyLog)) << tapped->playerOutput;
    ASSERT_TRUE(still->pictureRead && tapped->pictureRead);
    ASSERT_EQ(still->picture.width, tapped->picture.width);
    // The first area again, as it showed when never left: its programs where they were.
    long differing = 0, programs = 0;
    for (int y = kRow; y < still->picture.height; ++y)
        for (int x = kRow; x < still->picture.width; ++x)
        {
            const std::array<int, 3> a = still->picture.At(x, y), b = tapped->picture.At(x, y);
            differing += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 48 ? 1 : 0;
            // In their own colour, or in the unknown look: the simulator knows no value for a plan
            // it is given as a file and answers each query with a number, which no program takes.
            const bool own = std::abs(a[0] - 110) < 40 && std::abs(a[1] - 40) < 40 && std::abs(a[2] - 110) < 40;
            const bool unknown = std::abs(a[0] - 159) < 12 && std::abs(a[1] - 159) < 12 && std::abs(a[2] - 159) < 12;
            programs += own || unknown ? 1 : 0;
        }
    const long page = long(still->picture.width - kRow) * (still->picture.height - kRow);
    std::printf("program pixels %ld, differing %ld of %ld\n", programs, differing, page);
    EXPECT_GT(programs, page / 50) << "the first area's programs show";
    EXPECT_LT(differing, page / 100) << "the first area built again looks as it did";
    // Kept built, the five areas more took about 460 MB; given back, the peak stays within one area of the still run's.
    if (still->playerPeakKilobytes > 0 && tapped->playerPeakKilobytes > 0)
    {
        std::printf("peak never leaving the first area %ld KiB, tapping through %ld KiB\n", still->playerPeakKilobytes,
                    tapped->playerPeakKilobytes);
#if defined(__SANITIZE_ADDRESS__)
        EXPECT_LT(tapped->playerPeakKilobytes, still->playerPeakKilobytes + 300 * 1024);
#else
        EXPECT_LT(tapped->playerPeakKilobytes, still->playerPeakKilobytes + 60 * 1024);
        EXPECT_LT(tapped->playerPeakKilobytes, 300 * 1024);
#endif
    }
    RemoveRun(still);
    RemoveRun(tapped);
    std::error_code removed;
    fs::remove(served, removed);
}
} // namespace home_client_area_release
