// The whole client on one processor, shown every kind of element the demo has at the plan check's
// bounds, each in an area of its own filled to what one area may hold (the console client writes
// the plan, weighing it with the check's own weights): at scale 4 tiled over the plan, and with
// every field at its bound at once (scale and factors 16, the most looks, the longest name and
// texts, a gauge's segments, a group's entries). One run goes through every case: a pushed cell
// command brings a case's area on screen (built again if it was given back), and the next is
// pushed once it has been drawn for a few seconds. Each case must be built, its later
// frames drawn within a frame's time, the whole run within its memory figure; the first case that
// is not fails, named by its kind and field.

#include "HomeClientPlanFiles.h"
#include "HomeClientRun.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace home_client_plan_sweep
{
using namespace homeclient;
using namespace home_client_plan_files;

// How long each case is drawn once built, and the later frames counted of it: the first few (its
// elements switched on, its values coming in) are not. The script plays its ticks in blocks that
// the next case's wait holds, however fast the frames go.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kShownSeconds = 6;
#else
constexpr double kShownSeconds = 4;
#endif
constexpr int kScriptFrames = 60, kSettlingFrames = 30, kLeastLaterFrames = 40;
// Ready in time: built within thirty seconds of the processor's time, its frames' own from the
// frame it is shown to the one it is built in (the heaviest areas to build at scale 1, 2,000
// switches or 1,818 push buttons, take 10-15 s, drawn as they grow; under the sanitizers up to 18,
// and 20 in a run whose every frame took 1.6 times its usual time). An area is built a part each
// frame, for as long as the frame's time allows: on a loaded machine the time other processes take
// makes its parts smaller and its frames more, which is the machine's, not the plan's, so frames
// are not counted. The sanitizers' runs hold no frame or memory figure, and this one only that
// each area is built: a second pass on a busy host took 38 s for the switches.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kBuiltWithinMs = 60000;
#else
constexpr double kBuiltWithinMs = 30000;
#endif
// A frame's time at 20 frames a second, and the run's memory, on this machine in the dev build:
// one run's peak is 284-307 MiB, whatever its number of areas (each area built in turn; those
// before give back what they built first), as one area at the bounds builds up to 109 MiB.
constexpr double kFrameMs = 50.0;
constexpr long kPeakKilobytes = 340 * 1024;

struct SweepCase
{
    int level = 0;
    std::string name;
};

// The cases the console client wrote, from its lines "case LEVEL NAME: COUNT elements, weight W";
// `more` is what follows the files on its command line.
std::vector<SweepCase> WriteSweep(const std::string& demo, const std::string& out, const std::string& more, std::string& said)
{
    const std::string in = TemporaryFile("varav-plan-sweep-in");
    std::ofstream(in) << demo;
    const std::string command = "mono " + Quote(Build() + "/Data/Managed/varav-client-console.exe") + " --sweep-plan " + Quote(in) + " " +
                                Quote(out) + more + " 2>&1";
    std::vector<SweepCase> cases;
    if (FILE* pipe = popen(command.c_str(), "r"))
    {
        char line[4096];
        while (std::fgets(line, sizeof line, pipe))
        {
            said += line;
            SweepCase c;
            int end = 0;
            if (std::sscanf(line, "case %d %n", &c.level, &end) == 1)
            {
                std::string rest = line + end;
                c.name = rest.substr(0, rest.find(':'));
                cases.push_back(c);
            }
        }
        pclose(pipe);
    }
    std::error_code gone;
    fs::remove(in, gone);
    return cases;
}

std::string Tick(int& frame)
{
    char text[32];
    std::snprintf(text, sizeof text, "tick %d.%02d\n", frame / 60, (frame % 60) * 100 / 60);
    ++frame;
    return text;
}

// The frames' CPU and off-processor times by frame number, from the player's stage times.
std::map<int, std::pair<double, double>> StageTimes(const std::string& path)
{
    std::map<int, std::pair<double, double>> frames;
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line))
    {
        std::istringstream fields(line);
        std::vector<double> values;
        for (double v; fields >> v;)
            values.push_back(v);
        if (values.size() >= 9)
            frames[int(values[0])] = {values[7], values[8]};
    }
    return frames;
}

// The test and what it starts on the last processor it may use; the set it had, to be given back.
cpu_set_t PinToOneProcessor()
{
    cpu_set_t before;
    CPU_ZERO(&before);
    sched_getaffinity(0, sizeof before, &before);
    int last = -1;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &before))
            last = cpu;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(last < 0 ? 0 : last, &one);
    sched_setaffinity(0, sizeof one, &one);
    return before;
}

// One whole-client run through the cases the console client writes with `more` on its command
// line, at least `least` of them.
void SweepRun(const std::string& more, size_t least)
{
    const std::string served = TemporaryFile("varav-plan-sweep");
    std::string said;
    const std::vector<SweepCase> cases = WriteSweep(DemoPlanJson(1), served + ".json", more, said);
    ASSERT_GE(cases.size(), least) << said;
    // What each case holds, for the figures beside its frames below.
    std::fputs(said.c_str(), stdout);
    std::fflush(stdout);
    std::string plan;
    {
        std::ifstream in(served + ".json");
        plan.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::error_code gone;
    fs::remove(served + ".json", gone);
    std::string error;
    ASSERT_TRUE(WriteConfigurationDatabase(served, plan, DemoImages(), &error)) << error;

    // Each case's cell is pushed once the one before has been shown long enough; the script
    // holds at each until it is shown.
    int frame = 0;
    std::string script;
    script += Tick(frame);
    script += "wait Home: plan ready\n";
    script += Tick(frame);
    script += "wait floor plan: every level built\n";
    for (const SweepCase& c : cases)
    {
        script += Tick(frame);
        script += "wait floor plan: cell " + std::to_string(c.level) + ",1 shown\n";
        for (int i = 0; i < kScriptFrames; ++i)
            script += Tick(frame);
    }
    // The last case's later frames end as the first case is shown again: a fixed count of ticks
    // would end them early whenever its build takes more frames than they are.
    script += Tick(frame);
    script += "wait floor plan: cell " + std::to_string(cases.front().level) + ",1 shown\n";
    for (int i = 0; i < kScriptFrames; ++i)
        script += Tick(frame);
    script += "quit\n";

    RunOptions options;
    options.input = script;
    options.frames = 1000000;
    options.playerSeconds = 1500;
    options.everyLine = true;
    options.measurePeak = true;
    options.simulatorArguments = {"--config-file", served};
    const std::string times = TemporaryFile("varav-plan-sweep-times");
    options.playerArguments = {"-stagetimes", times};
    // The player's log, read as it is written: each case is shown, built if it was given back,
    // and then drawn for a while before the next is pushed.
    auto root = std::make_shared<std::string>();
    options.prepare = [root](const std::string& folder) { *root = folder; };
    options.during = [cases, root](SimulatorProcess& simulator, const std::atomic<bool>& playing) {
        const auto logged = [&](const std::string& text) {
            std::ifstream in(*root + "/player.log");
            const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            return log.find(text) != std::string::npos;
        };
        const auto until = [&](const std::string& text) {
            while (playing && !logged(text))
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        };
        // The frame a line of the log names, -1 before it is there.
        const auto frameOf = [&](const std::string& text) {
            std::ifstream in(*root + "/player.log");
            const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const size_t at = log.find(text);
            return at == std::string::npos ? -1 : std::atoi(log.c_str() + at + text.size());
        };
        until("floor plan: every level built");
        // A loaded processor draws fewer frames in the seconds a case is shown: the frame rate of
        // the cases so far (each one's frame and the moment it was seen) stretches the wait so that
        // each case still has its later frames.
        int lastFrame = -1;
        std::chrono::steady_clock::time_point lastSeen;
        double framesPerSecond = 0;
        for (const SweepCase& c : cases)
        {
            simulator.Send("push 3 " + std::to_string(kDemoPositionId) + " 12 {\"x\":1,\"y\":" + std::to_string(c.level) + "}");
            const std::string shown = "floor plan: cell " + std::to_string(c.level) + ",1 shown at frame ";
            until(shown);
            const int frame = frameOf(shown);
            const auto seen = std::chrono::steady_clock::now();
            if (lastFrame >= 0 && frame > lastFrame)
                framesPerSecond = (frame - lastFrame) / std::chrono::duration<double>(seen - lastSeen).count();
            lastFrame = frame;
            lastSeen = seen;
            const std::string built = "floor plan: area built \"" + c.name + "\" at frame ";
            until(built);
            // Its own build's frames go as fast as the frames it is drawn in later, or faster: an
            // area of 2,000 elements at scale 1 draws frames slower than the case before it did.
            const int builtFrame = frameOf(built);
            const double building = std::chrono::duration<double>(std::chrono::steady_clock::now() - seen).count();
            double rate = framesPerSecond;
            if (builtFrame > frame && building > 0)
                rate = rate > 0 ? std::min(rate, (builtFrame - frame) / building) : (builtFrame - frame) / building;
            double wait = kShownSeconds;
            if (rate > 0)
                wait = std::max(wait, 1.5 * (kSettlingFrames + kLeastLaterFrames + 20) / rate);
            std::this_thread::sleep_for(std::chrono::duration<double>(std::min(wait, 30.0)));
        }
        if (playing && !cases.empty())
            simulator.Send("push 3 " + std::to_string(kDemoPositionId) + " 12 {\"x\":1,\"y\":" + std::to_string(cases.front().level) + "}");
    };
    const cpu_set_t before = PinToOneProcessor();
    const auto start = std::chrono::steady_clock::now();
    RunResults* run = RunHomeClient(options);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    sched_setaffinity(0, sizeof before, &before);
    ASSERT_NE(nullptr, run);
    struct Removed
    {
        RunResults* run;
        ~Removed() { RemoveRun(run); }
    } removed{run};
    const std::string& out = run->playerOutput;
    EXPECT_EQ(std::string::npos, out.find(kRefused)) << out;
    const std::map<int, std::pair<double, double>> frames = StageTimes(times);
    std::printf("the sweep: %zu cases in %.0f s, peak %ld KiB\n", cases.size(), seconds, run->playerPeakKilobytes);
    for (const SweepCase& c : cases)
    {
        const std::string shown = "floor plan: cell " + std::to_string(c.level) + ",1 shown at frame ";
        const size_t at = out.find(shown);
        ASSERT_NE(std::string::npos, at) << c.name << ": never shown\n" << out.substr(out.size() > 20000 ? out.size() - 20000 : 0);
        const int from = std::atoi(out.c_str() + at + shown.size());
        // Built again when it was given back: its later frames start after its build, and end
        // as the next case is shown.
        int end = frames.empty() ? 0 : frames.rbegin()->first;
        const size_t next = out.find("floor plan: cell ", at + shown.size());
        if (next != std::string::npos && out.find(" shown at frame ", next) != std::string::npos)
        {
            const size_t f = out.find(" shown at frame ", next);
            end = std::atoi(out.c_str() + f + 16) - 1;
        }
        // The first case is shown again at the end and may be built again then: only its builds
        // before its frames end count.
        int start = from;
        const std::string built = "floor plan: area built \"" + c.name + "\" at frame ";
        for (size_t b = out.find(built); b != std::string::npos; b = out.find(built, b + 1))
        {
            const int builtAt = std::atoi(out.c_str() + b + built.size());
            if (builtAt <= end)
                start = std::max(start, builtAt);
        }
        double building = 0;
        for (int f = from; f < start; ++f)
        {
            const auto it = frames.find(f);
            if (it != frames.end())
                building += it->second.first;
        }
        ASSERT_LT(building, kBuiltWithinMs) << c.name << ": built only at frame " << start << ", shown at " << from << ", in " << building
                                            << " ms of the processor's time";
        ASSERT_GE(end - start - kSettlingFrames, kLeastLaterFrames) << c.name << ": built only at frame " << start << ", shown at " << from;
        std::vector<double> cpu;
        double longest = 0;
        for (int f = start + kSettlingFrames; f <= end; ++f)
        {
            const auto it = frames.find(f);
            if (it == frames.end())
                continue;
            cpu.push_back(it->second.first);
            longest = std::max(longest, it->second.first + it->second.second);
        }
        ASSERT_FALSE(cpu.empty()) << c.name << ": no later frames recorded";
        std::sort(cpu.begin(), cpu.end());
        const double p50 = cpu[cpu.size() / 2], p95 = cpu[std::min(cpu.size() - 1, cpu.size() * 95 / 100)];
        std::printf("%-48s shown at frame %6d, built %4d frames after (%5.1f s of the processor), later frames' CPU p50 %5.1f ms p95 %5.1f "
                    "ms, longest with time off the processor %6.1f ms\n",
                    c.name.c_str(), from, start - from, building / 1000, p50, p95, longest);
#if !defined(__SANITIZE_ADDRESS__)
        // The processor's own time: what another process took of it is the machine's, not the plan's.
        ASSERT_LT(p95, kFrameMs) << c.name << ": its later frames take longer than a frame's time";
#endif
    }
#if !defined(__SANITIZE_ADDRESS__)
    if (run->playerPeakKilobytes > 0)
    {
        EXPECT_LT(run->playerPeakKilobytes, kPeakKilobytes);
    }
#endif
    fs::remove(times, gone);
    fs::remove(served, gone);
}

TEST(HomeClientPlanSweep, EveryKindAtEveryBoundIsBuiltAndDrawnInTimeOnOneProcessor)
{
    SweepRun("", 40);
}

// Each kind's area filled at scale 1 (up to 2,000 elements of it): the plan's values hold a third
// of the kinds' such areas beside the demo, so each third is a run of its own.
constexpr int kScaleOneParts = 3;

TEST(HomeClientPlanSweep, EveryKindFilledAtScaleOneIsBuiltAndDrawnInTimeOnOneProcessor)
{
    for (int part = 1; part <= kScaleOneParts; ++part)
    {
        SCOPED_TRACE("the kinds' part " + std::to_string(part) + " of " + std::to_string(kScaleOneParts));
        SweepRun(" scale-1 " + std::to_string(part) + " " + std::to_string(kScaleOneParts), 5);
        if (HasFatalFailure())
            return;
    }
}
} // namespace home_client_plan_sweep
