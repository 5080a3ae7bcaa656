// Areas built when first shown ask for their values, whatever the moment: the resident goes to the
// first floor two seconds after the plan is ready, when the rest of the plan is long built, and to
// its bath two seconds later. Twenty paced runs, one after another; the oracle is the simulator's record
// of the queries each run's client sent, and the bath's fan in the last frame's pixels.

#include "HomeClientRun.h"

#include <set>
#include <sstream>
#include <string>

namespace home_client_late_area
{
using namespace homeclient;

constexpr int kScreenHeight = 480;
constexpr int kScreenWidth = 640;
constexpr int kRuns = 20;
constexpr int kFloorTap = 120;
constexpr int kBathTap = 239;
// Time for the fan's answer to come and be drawn, also when the simulator and the player share
// two loaded processors with other runs.
constexpr int kFrames = kBathTap + 300;
constexpr unsigned kQueryKind = 0;

// The level column's rows and the tab bar's tabs, as the floor plan lays them out.
constexpr int kRow = int(0.3 * kScreenHeight / 2);
constexpr int kColumnTop = int((2.0 - 0.9) / 2 * kScreenHeight / 2);
constexpr int kTab = int(0.35 * kScreenHeight / 2);
constexpr Spot LevelCentre(int level) { return {kRow / 2, kColumnTop + level * kRow + kRow / 2}; }
constexpr Spot TabCentre(int index, int count)
{
    return {kRow + (kScreenWidth - kRow - count * kTab) / 2 + index * kTab + kTab / 2, kRow / 2};
}

std::string Script()
{
    std::ostringstream out;
    const Spot floor = LevelCentre(1), bath = TabCentre(1, 2);
    for (int f = 0; f < kFrames; ++f)
    {
        out << "tick " << f / 60.0 << "\n";
        for (const auto& [at, spot] : {std::pair{kFloorTap, floor}, std::pair{kBathTap, bath}})
        {
            if (f == at)
                out << "touch 0 began " << spot.x << " " << spot.y << " 1\n";
            if (f == at + 1)
                out << "touch 0 ended " << spot.x << " " << spot.y << " 1\n";
        }
    }
    return out.str();
}

// What one run found: the first floor's parameters asked for other than once, and the fan's look.
struct Outcome
{
    bool ran = false;
    std::string output;
    std::map<unsigned, size_t> asked;
    std::array<int, 3> fan{};
    // The session's and the label's changes, which tell a late answer from a session rebuilt.
    std::string sessionLines;
};

Outcome RunOnce()
{
    RunOptions options;
    options.captureFramerate = kScriptedTapFramerate;
    options.input = Script();
    options.frames = kFrames;
    options.planBy = 0;
    RunResults* run = RunHomeClient(options);
    Outcome outcome;
    if (run == nullptr)
        return outcome;
    outcome.ran = run->playerStatus == 0 && run->pictureRead;
    outcome.output = run->playerOutput;
    std::istringstream lines(run->playerOutput);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("Home: session state", 0) == 0 || line.rfind("Home: status label", 0) == 0)
            outcome.sessionLines += line + "\n";
    for (const DemoElement& e : DemoElements())
        if (e.area >= 3)
            outcome.asked[e.id] = 0;
    // Counted in the session that first asked: a session rebuilt on a loaded machine asks again,
    // as it should.
    std::map<unsigned, int> session;
    for (const Recorded& r : run->record)
        if (r.incoming && r.kind == kQueryKind && outcome.asked.count(r.id) != 0)
        {
            const int first = session.emplace(r.id, r.connection).first->second;
            if (r.connection == first)
                ++outcome.asked[r.id];
        }
    if (run->pictureRead)
        outcome.fan = run->picture.At(ElementColourSpot(ElementNamed("Fan"), kScreenHeight).x,
                                      ElementColourSpot(ElementNamed("Fan"), kScreenHeight).y);
    RemoveRun(run);
    return outcome;
}

TEST(HomeClientLateAreaRun, EveryAreaShownLateAsksOnceForEachOfItsEntries)
{
    std::vector<Outcome> outcomes(kRuns);
    // One run at a time: two side by side beside the other tests on two processors left the
    // simulator's answers so late that the last frame could still show the fan unknown.
    for (int i = 0; i < kRuns; ++i)
        outcomes[i] = RunOnce();
    // The fan's value in the simulator's table is 0: its first state's colour.
    const std::array<int, 3> off = Rgb(ElementNamed("Fan").states[0]);
    int fanAsked = 0;
    for (int i = 0; i < kRuns; ++i)
    {
        const Outcome& o = outcomes[i];
        ASSERT_TRUE(o.ran) << "run " << i << "\n" << o.output;
        bool once = true;
        for (const auto& [id, count] : o.asked)
        {
            EXPECT_EQ(1u, count) << "run " << i << ": parameter " << id;
            once = once && count == 1;
        }
        fanAsked += o.asked.at(ElementNamed("Fan").id) == 1;
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(off[c], o.fan[c], 24) << "run " << i << ": the fan shows its value, channel " << c << "\n" << o.sessionLines;
    }
    EXPECT_EQ(kRuns, fanAsked);
}
} // namespace home_client_late_area
