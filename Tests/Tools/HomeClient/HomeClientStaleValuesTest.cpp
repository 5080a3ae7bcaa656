// The home client's values while its server is gone: the plan's elements drawn greyed, a tap that
// cannot be sent told so and undone, and the plain looks back once the server answers again. Two
// runs side by side, both stopping the simulator once the plan has its values and tapping the
// dining light's switch while it is gone: in one the server stays away to the last frame, in the
// other a new simulator on the same port takes the client back before it.

#include "HomeClientRun.h"

#include <cmath>

namespace home_client_stale_values
{
using namespace homeclient;

constexpr int kScreenHeight = 480;
// Late enough for the simulator to be gone at 60 frames a second or fewer.
constexpr int kTapFrame = 700;
constexpr int kDownFrames = 900;
// Time enough after the tap for the client to find the new server, ask again and draw the answers.
constexpr int kBackFrames = 1500;
const char* const kSwitch = "Dining light";
// The elements whose values the checks read: a switch, a colour light and a state display, each
// with the look its demo value selects.
struct Watched
{
    const char* name;
    size_t look;
};
const Watched kWatched[] = {{"Dining light", 0}, {"Counter light", 1}, {"Window", 0}};

int Distance(const std::array<int, 3>& a, const std::array<int, 3>& b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

int Saturation(const std::array<int, 3>& c) { return std::max({c[0], c[1], c[2]}) - std::min({c[0], c[1], c[2]}); }

// The element's look as the last frame shows it: the mean of a few pixels at its colour spot.
std::array<int, 3> SeenLook(const Picture& p, const DemoElement& e)
{
    const Spot at = ElementColourSpot(e, p.height);
    std::array<int, 3> sum{0, 0, 0};
    for (int dy = -1; dy <= 1; ++dy)
        for (int c = 0; c < 3; ++c)
            sum[c] += p.At(at.x, at.y + dy)[c];
    return {sum[0] / 3, sum[1] / 3, sum[2] / 3};
}

std::string Describe(const std::array<int, 3>& c)
{
    return std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]);
}

// The value answers the plan asked for have come: the state display's among them.
void WaitForValues(SimulatorProcess& simulator, const std::atomic<bool>& playing)
{
    while (playing)
    {
        for (const std::string& line : simulator.Lines())
            if (line.rfind("frame ", 0) == 0 && line.find("out kind=2 type=3 id=3005 ") != std::string::npos)
                return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
}

std::string ScriptWithTap()
{
    const Spot at = ElementCentre(ElementNamed(kSwitch), kScreenHeight);
    std::ostringstream input;
    for (int frame = 0; frame < kBackFrames; ++frame)
    {
        input << "tick " << frame / 60.0 << "\n";
        if (frame == kTapFrame)
            input << "touch 0 began " << at.x << " " << at.y << " 1\n";
        if (frame == kTapFrame + 1)
            input << "touch 0 ended " << at.x << " " << at.y << " 1\n";
    }
    return input.str();
}

std::vector<Recorded> Records(const std::vector<std::string>& lines)
{
    std::vector<Recorded> record;
    for (const std::string& line : lines)
    {
        Recorded r;
        if (ParseRecord(line, r))
            record.push_back(r);
    }
    return record;
}

size_t CountIncoming(const std::vector<Recorded>& record, unsigned id, unsigned kind)
{
    size_t count = 0;
    for (const Recorded& r : record)
        count += r.incoming && r.id == id && r.kind == kind ? 1 : 0;
    return count;
}

constexpr unsigned kQueryKind = 0, kCommandKind = 1;

// ---- the server stays away ------------------------------------------------------------------

class HomeClientStaleValuesDownRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RunOptions options;
        options.captureFramerate = kScriptedTapFramerate;
        options.frames = kDownFrames;
        options.input = ScriptWithTap();
        options.during = [](SimulatorProcess& simulator, const std::atomic<bool>& playing) {
            WaitForValues(simulator, playing);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            simulator.Send("stop");
        };
        run = RunHomeClient(options);
    }
    static void TearDownTestSuite() { RemoveRun(run); }
    static RunResults* run;
};
RunResults* HomeClientStaleValuesDownRun::run = nullptr;

TEST_F(HomeClientStaleValuesDownRun, TheValuesAreGreyedAndTheTapIsUndone)
{
    EXPECT_EQ(0, run->playerStatus);
    ASSERT_NE(std::string::npos, run->playerOutput.find("Home: plan ready"));
    EXPECT_NE(std::string::npos, run->playerOutput.find("Home: status label: out of date: ")) << run->playerOutput;
    EXPECT_NE(std::string::npos, run->playerOutput.find("not sent: not connected")) << run->playerOutput;
    const DemoElement& lamp = ElementNamed(kSwitch);
    ASSERT_EQ(std::string(link::PlanKindSwitch), lamp.kind);
    EXPECT_EQ(0u, CountIncoming(run->record, lamp.id, kCommandKind)) << "the tap sent nothing";

    ASSERT_TRUE(run->pictureRead);
    for (const Watched& w : kWatched)
    {
        const DemoElement& e = ElementNamed(w.name);
        ASSERT_EQ(0, e.area) << w.name;
        const std::array<int, 3> seen = SeenLook(run->picture, e), plain = Rgb(e.states[w.look]);
        const std::array<int, 3> greyed = StaleColour(plain);
        SCOPED_TRACE(std::string(w.name) + ": seen " + Describe(seen) + ", plain " + Describe(plain));
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(greyed[c], seen[c], 10) << "channel " << c;
        EXPECT_GT(Distance(seen, plain), 60) << "not in its plain colour";
        EXPECT_LT(Saturation(seen), Saturation(plain) / 2) << "greyed";
    }
    // The switch shows the value it had, greyed, not the one tapped.
    const std::array<int, 3> seen = SeenLook(run->picture, lamp);
    EXPECT_LT(Distance(seen, StaleColour(Rgb(lamp.states[0]))), Distance(seen, StaleColour(Rgb(lamp.states[1]))));
}

// ---- the server comes back -------------------------------------------------------------------

// A new simulator on the first one's port, started once the tap was answered "not sent"; its lines
// are kept for the case.
std::string backRoot;
std::vector<std::string> backLines;
bool backStarted = false;

bool PlayerSaid(const std::string& text)
{
    std::ifstream log(backRoot + "/player.log", std::ios::binary);
    const std::string output((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    return output.find(text) != std::string::npos;
}

class HomeClientStaleValuesBackRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RunOptions options;
        options.captureFramerate = kScriptedTapFramerate;
        options.frames = kBackFrames;
        options.input = ScriptWithTap();
        options.prepare = [](const std::string& root) { backRoot = root; };
        options.during = [](SimulatorProcess& simulator, const std::atomic<bool>& playing) {
            const std::string port = simulator.WaitFor("listening 127.0.0.1:", 20);
            WaitForValues(simulator, playing);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
            simulator.Send("stop");
            while (playing && !PlayerSaid("not sent: not connected"))
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!playing)
                return;
            SimulatorProcess back;
            backStarted = back.Start(Build() + "/varav-home-server",
                                     {"--port", port, "--max-seconds", kSimulatorSeconds, "--exit-with-stdin", "--user", std::string(kDemoUser),
                                      "--password", std::string(kDemoPassword), "--camera-port", "0"}) &&
                          !back.WaitFor("listening 127.0.0.1:", 20).empty();
            while (playing)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            back.End(10);
            backLines = back.Lines();
        };
        run = RunHomeClient(options);
    }
    static void TearDownTestSuite() { RemoveRun(run); }
    static RunResults* run;
};
RunResults* HomeClientStaleValuesBackRun::run = nullptr;

TEST_F(HomeClientStaleValuesBackRun, TheTapIsNeverSentAndTheValuesAreDrawnPlainAgain)
{
    EXPECT_EQ(0, run->playerStatus);
    ASSERT_TRUE(backStarted) << run->playerOutput;
    const DemoElement& lamp = ElementNamed(kSwitch);
    const std::vector<Recorded> back = Records(backLines);
    // The client came back and asked for the switch's value again, and what it was refused while
    // the server was gone did not follow later.
    EXPECT_GE(CountIncoming(back, lamp.id, kQueryKind), 1u) << "values asked again";
    EXPECT_EQ(0u, CountIncoming(back, lamp.id, kCommandKind));
    EXPECT_EQ(0u, CountIncoming(run->record, lamp.id, kCommandKind));

    ASSERT_TRUE(run->pictureRead);
    for (const Watched& w : kWatched)
    {
        const DemoElement& e = ElementNamed(w.name);
        const std::array<int, 3> seen = SeenLook(run->picture, e), plain = Rgb(e.states[w.look]);
        SCOPED_TRACE(std::string(w.name) + ": seen " + Describe(seen));
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(plain[c], seen[c], 6) << "channel " << c;
    }
}
} // namespace home_client_stale_values
