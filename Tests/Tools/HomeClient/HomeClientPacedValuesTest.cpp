// A server that sends fast, in one paced run: once the kitchen is shown the simulator pushes 1,000
// values a second for 40 s at the temperature gauge, kept to its clock; the resident taps the
// dining light meanwhile; then a marker comes that the client refuses (a window state past its
// looks), whose refusal line says when the client took it. The oracles: the marker's line within
// 100 ms of its sending, the tap's command and answer in the simulator's record and the light on in
// the last frame, no backlog said, no queue overflow and no rebuilt session, and the player's stage
// times (no frame's scripts over 50 ms).

#include "HomeClientRun.h"

#include <cstring>

namespace home_client_paced_values
{
using namespace homeclient;

constexpr int kScreenHeight = 480;
constexpr int kPlanBy = 240;
constexpr int kPlayerSeconds = 600;
constexpr int kRate = 1000;
constexpr int kSeconds = 40;
constexpr unsigned kGauge = 3001;
constexpr unsigned kLight = 3013;
const std::vector<std::string> kSimulatorArguments = {"--max-seconds", "700"};
// The kitchen's values are asked: its elements stand to take what is pushed.
constexpr const char* kAreaAsked = "out kind=2 type=12 id=3006 ";
constexpr const char* kMarker = "push 2 3005 3 9";
constexpr const char* kMarkerLine = "floor plan: a value from the server is refused for Window (state display)";
constexpr int kTapFrame = kPlanBy + 600;
constexpr int kMarkerFrame = kPlanBy + 60 * 60;
constexpr int kFrames = kMarkerFrame + 30;

// The tap on the light amid the values; the run ends a few frames after the client took the marker.
std::string Script()
{
    return TapScript({{kTapFrame, ElementCentre(ElementNamed("Dining light"), kScreenHeight), ""}, {kMarkerFrame, {}, kMarkerLine}}, kFrames);
}

class HomeClientPacedValuesRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/varav-paced-values-XXXXXX";
        const int fd = mkstemp(pattern);
        if (fd >= 0)
            close(fd);
        stageTimes = pattern;
        RunOptions options;
        options.input = Script();
        options.frames = kFrames;
        options.planBy = kPlanBy;
        options.playerSeconds = kPlayerSeconds;
        options.simulatorArguments = kSimulatorArguments;
        options.captureFramerate = kScriptedTapFramerate;
        options.playerArguments = {"-stagetimes", stageTimes};
        options.duringRun = [](SimulatorProcess& simulator, const std::atomic<bool>& playing, const std::string& root) {
            auto seen = [&](const char* part) {
                for (const std::string& line : simulator.Lines())
                    if (line.find(part) != std::string::npos)
                        return true;
                return false;
            };
            while (playing && !seen(kAreaAsked))
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            simulator.Send("pace " + std::to_string(kRate) + " " + std::to_string(kSeconds) + " " + std::to_string(kGauge));
            while (playing && !seen("paced "))
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (!playing)
                return;
            // The player's warnings reach its log as they are written (its error stream is not
            // held back): the marker's line tells when the client took it.
            const std::string log = root + "/player.log";
            const auto sent = std::chrono::steady_clock::now();
            simulator.Send(kMarker);
            while (playing)
            {
                std::ifstream in(log, std::ios::binary);
                const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                if (text.find(kMarkerLine) != std::string::npos)
                {
                    markerMilliseconds = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - sent).count();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        };
        run = RunHomeClient(options);
    }
    static void TearDownTestSuite()
    {
        RemoveRun(run);
        std::error_code error;
        if (std::getenv("VARAV_KEEP_RUNS") == nullptr)
            fs::remove(stageTimes, error);
    }
    void SetUp() override
    {
        ASSERT_NE(nullptr, run);
        ASSERT_FALSE(run->port.empty()) << "the simulator did not start";
    }

    static RunResults* run;
    static std::string stageTimes;
    static double markerMilliseconds;
};
RunResults* HomeClientPacedValuesRun::run = nullptr;
std::string HomeClientPacedValuesRun::stageTimes;
double HomeClientPacedValuesRun::markerMilliseconds = -1;

TEST_F(HomeClientPacedValuesRun, AMarkerBehindFortySecondsOfValuesIsTakenWithin100Milliseconds)
{
    EXPECT_EQ(0, run->playerStatus) << run->playerOutput.substr(run->playerOutput.size() > 3000 ? run->playerOutput.size() - 3000 : 0);
    size_t paced = 0;
    for (const std::string& line : run->simulatorLines)
        if (line.rfind("paced ", 0) == 0)
            paced = std::strtoul(line.c_str() + 6, nullptr, 10);
    EXPECT_EQ(size_t(kRate) * kSeconds, paced);
    ASSERT_GE(markerMilliseconds, 0) << "the marker was never taken";
    EXPECT_LT(markerMilliseconds, 100.0);
    std::fprintf(stderr, "the marker was taken %.1f ms after it was sent\n", markerMilliseconds);
}

TEST_F(HomeClientPacedValuesRun, TheClientKeepsUpSaysNoBacklogAndKeepsItsSession)
{
    EXPECT_EQ(0u, CountOf(run->playerOutput, "the server sends faster than the client takes in"));
    EXPECT_EQ(0u, CountOf(run->playerOutput, "the server sends more than the application takes"));
    // One session from the start to the end: its hellos once each.
    size_t hellos = 0;
    for (const Recorded& r : run->record)
        if (r.incoming && r.id == 1000002)
            ++hellos;
    EXPECT_EQ(1u, hellos);
}

TEST_F(HomeClientPacedValuesRun, TheTapIsSentOnceAndItsAnswerShownAmidTheValues)
{
    std::vector<uint32_t> sent;
    for (const Recorded& r : run->record)
        if (r.incoming && r.kind == 1 && r.id == kLight)
            sent.push_back(r.value);
    EXPECT_EQ(std::vector<uint32_t>{1}, sent);
    ASSERT_TRUE(run->pictureRead);
    const DemoElement& light = ElementNamed("Dining light");
    const Spot at = ElementColourSpot(light, run->picture.height);
    const std::array<int, 3> seen = run->picture.At(at.x, at.y), on = Rgb(light.states[1]);
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(on[c], seen[c], 6) << "channel " << c;
}

TEST_F(HomeClientPacedValuesRun, NoFrameOfScriptsIsOver50Milliseconds)
{
    std::ifstream in(stageTimes);
    ASSERT_TRUE(in.good());
    std::string line;
    std::getline(in, line);
    double longest = 0;
    size_t at = 0, frames = 0;
    for (size_t frame = 0; std::getline(in, line); ++frame)
    {
        std::istringstream fields(line);
        std::vector<double> values;
        for (double v; fields >> v;)
            values.push_back(v);
        // From the frames after the plan was ready on: the kitchen's build is the plan's cost.
        if (frame > size_t(kPlanBy) + 5 && values.size() > 2 && values[2] > longest)
        {
            longest = values[2];
            at = frame;
        }
        frames = frame;
    }
    EXPECT_LT(longest, 50.0) << "frame " << at;
    std::fprintf(stderr, "longest scripts stage after the plan: %.1f ms at frame %zu of %zu\n", longest, at, frames);
}
} // namespace home_client_paced_values
