// Values a faulty installation sends, at every element of the demo, in one paced run: as each area
// is shown the simulator pushes, for each of its elements, a single NaN, +infinity and -infinity, a
// double of 1e308, a value past the element's range, a text for a number, a number for a text and
// a text of 10,000 characters, each in a round of its own (a round is in once the client asks again
// for a value it refused); then the resident operates the elements. The table below says what
// each element makes of each value (taken, cut or refused, and why); the oracles are the client's
// log (one line for each element, kind and reason, however often it comes), the simulator's record
// of what the client set (only what the resident's taps set, from the last good values) and the
// player's stage times (no frame's scripts over 50 ms).

#include "HomeClientRun.h"

#include <cstring>
#include <map>
#include <set>

namespace home_client_server_values
{
using namespace homeclient;

constexpr int kScreenHeight = 480;
constexpr int kScreenWidth = 640;
constexpr int kPlanBy = 240;
constexpr int kPlayerSeconds = 900;
const std::vector<std::string> kSimulatorArguments = {"--max-seconds", "1000"};

// The values pushed, in this order, at every element.
enum Case
{
    NaN,
    PlusInfinity,
    MinusInfinity,
    HugeDouble,
    PastRange,
    TextForNumber,
    NumberForText,
    LongText,
    kCases
};
constexpr const char* kCaseNames[kCases] = {"NaN", "+infinity", "-infinity", "1e308", "past the range", "a text", "a number", "10,000 characters"};
constexpr size_t kLongText = 10000;

// What an element makes of a value: taken as it is (or cut, for a long text), or refused for a
// reason whose words the log line carries.
constexpr const char* kTaken = "";
constexpr const char* kType = "a value of type";
constexpr const char* kNotFinite = "not a finite number";
constexpr const char* kOutside = "outside";
constexpr const char* kNoNumber = "no number";
constexpr const char* kLonger = "longer than";

struct Element
{
    const char* name;
    const char* kind; // as the log names it
    unsigned id;
    int area;
    // The command that pushes a value past the element's range; empty where every value of its
    // type is one the element shows (a colour, a text).
    std::string pastRange;
    const char* outcome[kCases];
};

std::string Id(unsigned id) { return std::to_string(id); }
std::string Whole(unsigned id, unsigned v) { return "push 2 " + Id(id) + " 3 " + std::to_string(v); }
std::string Real(unsigned id, const char* v) { return "push-real 2 " + Id(id) + " 10 " + v; }

// States past the element's looks (a switch of two, a scene of three counted from 1) are refused; a
// trigger and the television's commands show their one look whatever comes back.
const std::vector<Element>& Elements()
{
    static const std::vector<Element> elements = {
        {"Dining light", "switch", 3013, 0, Whole(3013, 9), {kType, kType, kType, kType, kOutside, kType, kOutside, kType}},
        {"Island light", "dimmer switch", kDemoDimmerSwitchId, 0, Whole(kDemoDimmerSwitchId, 2), {kType, kType, kType, kType, kOutside, kType, kOutside, kType}},
        {"Island light", "dimmer level", kDemoDimmerGroupLevelId, 0, Real(kDemoDimmerGroupLevelId, "1.5"),
         {kNotFinite, kNotFinite, kNotFinite, kOutside, kOutside, kType, kType, kType}},
        {"Counter light", "colour light", 3002, 0, "", {kType, kType, kType, kType, kTaken, kType, kTaken, kType}},
        {"Coffee", "trigger", 3004, 0, Whole(3004, 9), {kType, kType, kType, kType, kTaken, kType, kOutside, kType}},
        {"Temperature", "gauge", 3001, 0, "push 2 3001 12 99.0 \xC2\xB0" "C", {kNotFinite, kNotFinite, kNotFinite, kOutside, kOutside, kNoNumber, kOutside, kLonger}},
        {"Window", "state display", 3005, 0, Whole(3005, 9), {kType, kType, kType, kType, kOutside, kType, kOutside, kType}},
        {"Message", "text display", 3006, 0, "", {kType, kType, kType, kType, kTaken, kTaken, kType, kTaken}},
        {"Television", "two commands", 3010, 1, Whole(3010, 9), {kType, kType, kType, kType, kTaken, kType, kOutside, kType}},
        {"Television", "two commands", 3022, 1, Whole(3022, 9), {kType, kType, kType, kType, kTaken, kType, kOutside, kType}},
        {"Evening", "scene", 3011, 1, Whole(3011, 4), {kType, kType, kType, kType, kOutside, kType, kOutside, kType}},
        {"Heating program", "weekly program", kDemoScheduleId, 1, Whole(kDemoScheduleId, 9), {kType, kType, kType, kType, kOutside, kType, kType, kType}},
        {"Thermostat", "set point", kDemoHeatingSetPointId, 1, Real(kDemoHeatingSetPointId, "41"),
         {kNotFinite, kNotFinite, kNotFinite, kOutside, kOutside, kType, kType, kType}},
        {"Heating offset", "number", kDemoOffsetId, 1, Real(kDemoOffsetId, "1001"), {kNotFinite, kNotFinite, kNotFinite, kOutside, kOutside, kType, kType, kType}},
        {"Door code", "code switch", 3008, 2, Whole(3008, 9), {kType, kType, kType, kType, kOutside, kType, kOutside, kType}},
        {"Front door", "state label", 3007, 2, Whole(3007, 9), {kType, kType, kType, kType, kOutside, kType, kOutside, kType}},
        {"Entrance", "camera", kDemoCameraSnapshotId, 2, "", {kType, kType, kType, kType, kTaken, kTaken, kType, kLonger}},
        {"Alarm", "alarm", 3017, 2, Whole(3017, 9), {kType, kType, kType, kType, kOutside, kType, kOutside, kType}},
        {"Reading light", "level slider", kDemoDimmerLevelId, 3, Real(kDemoDimmerLevelId, "1.5"), {kNotFinite, kNotFinite, kNotFinite, kOutside, kOutside, kType, kType, kType}},
        {"Blinds", "selector", 3003, 3, Whole(3003, 9), {kType, kType, kType, kType, kOutside, kType, kOutside, kType}},
        {"Fan", "push button", 3009, 4, Whole(3009, 9), {kType, kType, kType, kType, kOutside, kType, kOutside, kType}},
    };
    return elements;
}

std::vector<std::string> Pushes(const Element& e)
{
    const std::string id = Id(e.id);
    std::vector<std::string> lines = {Real(e.id, "nan"), Real(e.id, "inf"), Real(e.id, "-inf"), "push-real 2 " + id + " 11 1e308", e.pastRange,
                                      "push 2 " + id + " 12 yes", "push 2 " + id + " 7 12345", "push 2 " + id + " 12 " + std::string(kLongText, 'x')};
    return lines;
}

// The answer to the client's query that says an area's values are asked (the area is built): its
// elements then stand to take what is pushed.
const char* const kAreaAsked[] = {"out kind=2 type=12 id=3006 ", "out kind=2 type=10 id=3016 ", "out kind=2 type=3 id=3017 ",
                                  "out kind=2 type=3 id=3003 ", "out kind=2 type=3 id=3009 "};
// The last element of each area in the table, whose first refusal says its area's pushes are in.
const char* const kAreaLast[] = {"Message (text display)", "Heating offset (number)", "Alarm (alarm)", "Blinds (selector)", "Fan (push button)"};
constexpr int kAreas = 5;

constexpr const char* kRefusedLog = "floor plan: a value from the server is refused for ";

// Places on the screen (see the pop-ups' suite): the spinners' +, a spot below every pop-up on its
// shade, the tabs and level rows.
constexpr int kSpinnerPlusX = 219;
constexpr int kBesideX = 300, kBesideY = 460;
constexpr int kRow = int(0.3 * kScreenHeight / 2);
constexpr int kColumnTop = int((2.0 - 0.9) / 2 * kScreenHeight / 2);
constexpr int kTab = int(0.35 * kScreenHeight / 2);
constexpr Spot LevelCentre(int level) { return {kRow / 2, kColumnTop + level * kRow + kRow / 2}; }
constexpr Spot TabCentre(int index, int count)
{
    return {kRow + (kScreenWidth - kRow - count * kTab) / 2 + index * kTab + kTab / 2, kRow / 2};
}

using Step = TapStep;

Spot Centre(const char* name) { return ElementCentre(ElementNamed(name), kScreenHeight); }

// After each area's pushes are in, the resident operates its elements: the dining light's switch
// and the coffee machine; both spinners' +; the alarm; the fan. The slides between areas take a
// second and more.
std::vector<Step> Steps()
{
    const Spot thermostat = Centre("Thermostat"), offset = Centre("Heating offset");
    return {
        {300, {}, std::string(kRefusedLog) + kAreaLast[0]},
        {330, Centre("Dining light"), ""},
        {360, Centre("Coffee"), ""},
        {390, TabCentre(1, 3), ""},
        {470, {}, std::string(kRefusedLog) + kAreaLast[1]},
        {480, thermostat, ""},
        {510, {kSpinnerPlusX, thermostat.y}, ""},
        {540, {kBesideX, kBesideY}, ""},
        {570, offset, ""},
        {600, {kSpinnerPlusX, offset.y}, ""},
        {630, {kBesideX, kBesideY}, ""},
        {660, TabCentre(2, 3), ""},
        {740, {}, std::string(kRefusedLog) + kAreaLast[2]},
        {750, Centre("Alarm"), ""},
        {780, LevelCentre(1), ""},
        {860, {}, std::string(kRefusedLog) + kAreaLast[3]},
        {870, TabCentre(1, 2), ""},
        {950, {}, std::string(kRefusedLog) + kAreaLast[4]},
        {960, Centre("Fan"), ""},
    };
}
constexpr int kFrames = 1020;

std::string Script() { return TapScript(Steps(), kFrames); }

// The frames in which an area is first shown, and built: the tap's and the few after it. Their
// cost is the plan's (some 60 ms under the sanitizers for the living room), not a value's.
bool BuildsAnArea(size_t frame)
{
    for (const Step& s : Steps())
        if (s.wait.empty() && (s.at.y == kRow / 2 || s.at.x == kRow / 2) && frame >= size_t(s.frame) && frame <= size_t(s.frame) + 3)
            return true;
    return false;
}

// The longest scripts stage of a frame in milliseconds, from the frame after `from` on, but for
// the frames that build an area.
double LongestScripts(const std::string& path, size_t from, size_t* at)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    double longest = 0;
    for (size_t frame = 0; std::getline(in, line); ++frame)
    {
        std::istringstream fields(line);
        std::vector<double> values;
        for (double v; fields >> v;)
            values.push_back(v);
        if (frame >= from && !BuildsAnArea(frame) && values.size() > 2 && values[2] > longest)
        {
            longest = values[2];
            *at = frame;
        }
    }
    return longest;
}

class HomeClientServerValuesRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/varav-server-values-XXXXXX";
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
        options.measurePeak = true;
        options.during = [](SimulatorProcess& simulator, const std::atomic<bool>& playing) {
            for (int area = 0; area < kAreas && playing; ++area)
            {
                bool asked = false;
                while (!asked && playing)
                {
                    for (const std::string& line : simulator.Lines())
                        if (line.rfind("frame ", 0) == 0 && line.find(kAreaAsked[area]) != std::string::npos)
                            asked = true;
                    if (!asked)
                        std::this_thread::sleep_for(std::chrono::milliseconds(50));
                }
                // One value of each element a round: of the values waiting together for one
                // element the client shows only the newest.
                for (int c = 0; c < kCases && playing; ++c)
                {
                    std::vector<std::string> round;
                    std::vector<unsigned> refused;
                    for (const Element& e : Elements())
                        if (e.area == area)
                        {
                            round.push_back(Pushes(e)[size_t(c)]);
                            if (std::strlen(e.outcome[c]) > 0 && !round.back().empty())
                                refused.push_back(e.id);
                        }
                    PushRound(simulator, round, refused, playing);
                }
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
};
RunResults* HomeClientServerValuesRun::run = nullptr;
std::string HomeClientServerValuesRun::stageTimes;

TEST_F(HomeClientServerValuesRun, EveryValueAnElementCannotShowIsRefusedWithOneLineForEachElementKindAndReason)
{
    EXPECT_EQ(0, run->playerStatus) << run->playerOutput.substr(run->playerOutput.size() > 3000 ? run->playerOutput.size() - 3000 : 0);
    // The lines the table asks for, each once: an element refusing values for one reason again
    // and again within the minute says so once.
    std::map<std::string, std::set<std::string>> expected;
    for (const Element& e : Elements())
        for (int c = 0; c < kCases; ++c)
            if (std::strlen(e.outcome[c]) > 0)
                expected[std::string(e.name) + " (" + e.kind + "): "].insert(e.outcome[c]);
    std::map<std::string, std::map<std::string, int>> found;
    std::istringstream output(run->playerOutput);
    for (std::string line; std::getline(output, line);)
    {
        const size_t at = line.find(kRefusedLog);
        if (at == std::string::npos)
            continue;
        const std::string rest = line.substr(at + std::strlen(kRefusedLog));
        const size_t named = rest.find("): ");
        ASSERT_NE(std::string::npos, named) << line;
        const std::string source = rest.substr(0, named + 3);
        bool matched = false;
        for (const char* reason : {kType, kNotFinite, kOutside, kNoNumber, kLonger})
            if (rest.find(std::string(", ") + reason) != std::string::npos)
            {
                ++found[source][reason];
                matched = true;
            }
        EXPECT_TRUE(matched) << line;
        // A line shows a long value's start and its length, never the whole of it.
        EXPECT_LT(line.size(), 400u) << line.substr(0, 400);
    }
    for (const auto& [source, reasons] : expected)
        for (const std::string& reason : reasons)
            EXPECT_EQ(1, found[source][reason]) << source << reason;
    for (const auto& [source, reasons] : found)
        for (const auto& [reason, count] : reasons)
            EXPECT_TRUE(expected[source].count(reason) > 0) << source << reason << ": refused where the table takes the value";
}

TEST_F(HomeClientServerValuesRun, OnlyWhatTheResidentTapsIsSentAndFromTheLastGoodValues)
{
    // Each tap's value from the element's value before the pushes: the light and the alarm were
    // off, the thermostat at 21 and the offset at 0; the fan is pressed and let go.
    const std::map<unsigned, std::vector<uint32_t>> wanted = {
        {3013, {1}}, {3004, {1}}, {kDemoHeatingSetPointId, {Bits(21.5f)}}, {kDemoOffsetId, {Bits(0.1f)}}, {3017, {1}}, {3009, {1, 0}}};
    // The session's own frames and the cell the resident shows go out as ever.
    constexpr unsigned kFirstLinkId = 1000000;
    std::map<unsigned, std::vector<uint32_t>> sent;
    for (const Recorded& r : run->record)
        if (r.incoming && r.kind == 1 && r.id < kFirstLinkId && r.id != kDemoPositionId)
            sent[r.id].push_back(r.value);
    EXPECT_EQ(wanted, sent);
}

// A refused value leaves its element as it was and the client asks the server once more for what
// it holds; never again for that element until one of its values is taken, so a server answering
// each question with what the element cannot show is not asked in a loop.
TEST_F(HomeClientServerValuesRun, ARefusedValueIsAskedForAgainOnceNotInALoop)
{
    std::map<unsigned, int> queries;
    for (const Recorded& r : run->record)
        if (r.incoming && r.kind == 0)
            ++queries[r.id];
    for (const Element& e : Elements())
    {
        int refused = 0;
        for (int c = 0; c < kCases; ++c)
            refused += std::strlen(e.outcome[c]) > 0 ? 1 : 0;
        if (refused == 0)
            continue;
        // The area's own question when it was built, then at most one for each value refused.
        EXPECT_GE(queries[e.id], 2) << e.name << ": its refused value was not asked for again";
        EXPECT_LE(queries[e.id], 2 + refused) << e.name << ": asked again past its refusals";
        std::fprintf(stderr, "%s: %d questions, %d values refused\n", e.name, queries[e.id], refused);
    }
}

// The sanitizers make the scripts' calls into the engine four to six times dearer: the tap's
// frame that builds the living room takes 9-18 ms of scripts in `dev`, 40-75 under them. There a
// frame is only to stay far from a value's loop; a frame's time is the dev build's to show.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kScriptsMs = 200.0;
#else
constexpr double kScriptsMs = 50.0;
#endif

TEST_F(HomeClientServerValuesRun, NoValueMakesAFrameOfScriptsOver50Milliseconds)
{
    // From the frame the plan was ready at on: the pushes come after it.
    std::ifstream in(stageTimes);
    ASSERT_TRUE(in.good());
    size_t at = 0;
    const double longest = LongestScripts(stageTimes, kPlanBy + 1, &at);
    EXPECT_LT(longest, kScriptsMs) << "frame " << at;
    std::fprintf(stderr, "longest scripts stage after the plan: %.1f ms at frame %zu; peak %ld kB\n", longest, at, run->playerPeakKilobytes);
}
} // namespace home_client_server_values
