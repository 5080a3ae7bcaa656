// Values of the wrong shape, at the elements of the kitchen and the living room, in one paced run:
// as each area is shown the simulator pushes, for each element, a value one byte short of its
// kind's shape, one a byte long, one split over two frames, and one of the right length with a
// wrong field inside (a byte of 257, a program switched 2), each in a round of its own (a round is
// in once the client asks again for a value it refused); then the resident operates the
// elements, the weekly program's panel too. The oracles are the client's log (one line for each
// element, kind and reason, however often it comes), the simulator's record of what the client set
// (only what the resident's taps set, from the last good values, and the program the server gave,
// whole) and the player's stage times.

#include "HomeClientRun.h"

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace home_client_value_shapes
{
using namespace homeclient;

constexpr int kScreenHeight = 480;
constexpr int kScreenWidth = 640;
constexpr int kPlanBy = 240;
constexpr int kPlayerSeconds = 900;
const std::vector<std::string> kSimulatorArguments = {"--max-seconds", "1000"};

constexpr const char* kTaken = "";
constexpr const char* kType = "a value of type";
constexpr const char* kSized = "sized wrong";
constexpr const char* kWider = "wider than its type";
constexpr const char* kOutside = "outside";
constexpr const char* kNotFinite = "not a finite number";

std::string Hex(const std::vector<uint8_t>& bytes)
{
    static const char* digits = "0123456789abcdef";
    std::string text;
    for (uint8_t b : bytes)
    {
        text += digits[b >> 4];
        text += digits[b & 15];
    }
    return text;
}

std::vector<uint8_t> DoubleBytes(double v)
{
    std::vector<uint8_t> bytes(8);
    std::memcpy(bytes.data(), &v, 8);
    return bytes;
}

std::string PushHex(unsigned id, int type, const std::vector<uint8_t>& bytes)
{
    return "push-hex 2 " + std::to_string(id) + " " + std::to_string(type) + " " + Hex(bytes);
}

std::vector<uint8_t> Part(const std::vector<uint8_t>& bytes, size_t from, size_t count)
{
    return std::vector<uint8_t>(bytes.begin() + long(from), bytes.begin() + long(from + count));
}

// One pushed frame and what the element makes of it.
struct Push
{
    std::string command;
    const char* outcome;
};

// The shapes of a whole number (inline): payloads of three and five bytes, a value split over two
// payload frames, and a byte of 257 (read by its first byte it was a 1).
std::vector<Push> WholeShapes(unsigned id)
{
    return {{PushHex(id, 13, {1, 0, 0}), kType},
            {PushHex(id, 13, {1, 0, 0, 0, 0}), kType},
            {PushHex(id, 13, {1, 0}), kType},
            {PushHex(id, 13, {0, 0}), kType},
            {"push 2 " + std::to_string(id) + " 3 257", kWider}};
}

// A real number's: a double of 7 and of 9 bytes, one split in halves, one of 8 bytes not finite.
std::vector<Push> RealShapes(unsigned id, double good)
{
    const std::vector<uint8_t> d = DoubleBytes(good);
    std::vector<uint8_t> longer = d;
    longer.push_back(0);
    return {{PushHex(id, 11, Part(d, 0, 7)), kSized},
            {PushHex(id, 11, longer), kSized},
            {PushHex(id, 11, Part(d, 0, 4)), kSized},
            {PushHex(id, 11, Part(d, 4, 4)), kSized},
            {PushHex(id, 11, DoubleBytes(HUGE_VAL)), kNotFinite}};
}

// The weekly program's: 672 and 674 bytes, the switch and Monday 00 (the 5 bytes that were taken
// for a week), the program split in two, and a whole one switched 2.
std::vector<Push> ProgramShapes(unsigned id)
{
    const std::vector<uint8_t> week = DemoWeeklyProgram();
    std::vector<uint8_t> longer = week, switched = week;
    longer.push_back(0);
    switched[0] = 2;
    return {{PushHex(id, 13, Part(week, 0, week.size() - 1)), kSized},
            {PushHex(id, 13, longer), kSized},
            {PushHex(id, 13, Part(week, 0, 5)), kSized},
            {PushHex(id, 13, Part(week, 0, 337)), kSized},
            {PushHex(id, 13, Part(week, 337, week.size() - 337)), kSized},
            {PushHex(id, 13, switched), kOutside}};
}

// A text's: without its end byte, with a byte past it, split in two, and a byte that is no UTF-8:
// each is a text the display shows.
std::vector<Push> TextShapes(unsigned id)
{
    const std::string hello = "Hello";
    std::vector<uint8_t> bytes(hello.begin(), hello.end());
    std::vector<uint8_t> ended = bytes, past = bytes, broken = bytes;
    ended.push_back(0);
    past.push_back(0);
    past.push_back('!');
    broken.push_back(0xFF);
    broken.push_back(0);
    return {{PushHex(id, 12, bytes), kTaken},
            {PushHex(id, 12, past), kTaken},
            {PushHex(id, 12, Part(ended, 0, 3)), kTaken},
            {PushHex(id, 12, Part(ended, 3, 3)), kTaken},
            {PushHex(id, 12, broken), kTaken}};
}

struct Element
{
    const char* name;
    const char* kind; // as the log names it
    unsigned id;
    int area;
    std::vector<Push> pushes;
};

const std::vector<Element>& Elements()
{
    static const std::vector<Element> elements = {
        {"Dining light", "switch", 3013, 0, WholeShapes(3013)},
        {"Island light", "dimmer switch", kDemoDimmerSwitchId, 0, WholeShapes(kDemoDimmerSwitchId)},
        {"Island light", "dimmer level", kDemoDimmerGroupLevelId, 0, RealShapes(kDemoDimmerGroupLevelId, 0.5)},
        {"Counter light", "colour light", 3002, 0, WholeShapes(3002)},
        {"Coffee", "trigger", 3004, 0, WholeShapes(3004)},
        {"Temperature", "gauge", 3001, 0, RealShapes(3001, 21.0)},
        {"Window", "state display", 3005, 0, WholeShapes(3005)},
        {"Message", "text display", 3006, 0, TextShapes(3006)},
        {"Heating program", "weekly program", kDemoScheduleId, 1, ProgramShapes(kDemoScheduleId)},
        {"Thermostat", "set point", kDemoHeatingSetPointId, 1, RealShapes(kDemoHeatingSetPointId, 21.0)},
        {"Heating offset", "number", kDemoOffsetId, 1, RealShapes(kDemoOffsetId, 0.0)},
    };
    return elements;
}

// A colour takes no byte at all: its 257 is refused by its type, not its width.
const char* Outcome(const Element& e, const Push& p)
{
    if (std::strcmp(e.kind, "colour light") == 0 && p.outcome == kWider)
        return kType;
    return p.outcome;
}

const char* const kAreaAsked[] = {"out kind=2 type=12 id=3006 ", "out kind=2 type=10 id=3016 "};
constexpr int kAreas = 2;
constexpr const char* kRefusedLog = "floor plan: a value from the server is refused for ";

constexpr int kSpinnerPlusX = 219;
constexpr int kBesideX = 300, kBesideY = 460;
constexpr int kRow = int(0.3 * kScreenHeight / 2);
constexpr int kTab = int(0.35 * kScreenHeight / 2);
constexpr Spot TabCentre(int index, int count)
{
    return {kRow + (kScreenWidth - kRow - count * kTab) / 2 + index * kTab + kTab / 2, kRow / 2};
}

using Step = TapStep;

Spot Centre(const char* name) { return ElementCentre(ElementNamed(name), kScreenHeight); }

// The dining light and the coffee machine; the living room's tab; the program's panel opened and
// closed unchanged; both spinners' +.
std::vector<Step> Steps()
{
    const Spot thermostat = Centre("Thermostat"), offset = Centre("Heating offset");
    // An area is left only once every refusal its pushes make has its line: the n-th wait for
    // the words waits for their n-th line. (Its first line alone let the tab be tapped while the
    // pushes of a loaded machine were still coming, and those refusals went with the area.)
    const std::string refused = std::string(kRefusedLog).substr(0, std::strlen(kRefusedLog) - 1);
    std::vector<Step> steps;
    const auto waitForArea = [&](int area, int frame) {
        for (const Element& e : Elements())
            if (e.area == area)
            {
                std::set<std::string> reasons;
                for (const Push& p : e.pushes)
                    if (std::strlen(Outcome(e, p)) > 0)
                        reasons.insert(Outcome(e, p));
                for (size_t i = 0; i < reasons.size(); ++i)
                    steps.push_back({frame, {}, refused});
            }
    };
    waitForArea(0, 300);
    steps.insert(steps.end(), {
        {330, Centre("Dining light"), ""},
        {360, Centre("Coffee"), ""},
        {390, TabCentre(1, 3), ""},
    });
    waitForArea(1, 470);
    steps.insert(steps.end(), {
        {480, Centre("Heating program"), ""},
        {520, {kBesideX, kBesideY}, ""},
        {560, thermostat, ""},
        {590, {kSpinnerPlusX, thermostat.y}, ""},
        {620, {kBesideX, kBesideY}, ""},
        {650, offset, ""},
        {680, {kSpinnerPlusX, offset.y}, ""},
        {710, {kBesideX, kBesideY}, ""},
    });
    return steps;
}
constexpr int kFrames = 780;

std::string Script() { return TapScript(Steps(), kFrames); }

class HomeClientValueShapesRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RunOptions options;
        options.input = Script();
        options.frames = kFrames;
        options.planBy = kPlanBy;
        options.playerSeconds = kPlayerSeconds;
        options.simulatorArguments = kSimulatorArguments;
        options.captureFramerate = kScriptedTapFramerate;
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
                for (size_t c = 0; playing; ++c)
                {
                    std::vector<std::string> round;
                    std::vector<unsigned> refused;
                    for (const Element& e : Elements())
                        if (e.area == area && c < e.pushes.size())
                        {
                            round.push_back(e.pushes[c].command);
                            if (std::strlen(Outcome(e, e.pushes[c])) > 0)
                                refused.push_back(e.id);
                        }
                    if (round.empty())
                        break;
                    PushRound(simulator, round, refused, playing);
                }
            }
        };
        run = RunHomeClient(options);
    }
    static void TearDownTestSuite() { RemoveRun(run); }
    void SetUp() override
    {
        ASSERT_NE(nullptr, run);
        ASSERT_FALSE(run->port.empty()) << "the simulator did not start";
    }

    static RunResults* run;
};
RunResults* HomeClientValueShapesRun::run = nullptr;

TEST_F(HomeClientValueShapesRun, EveryValueOfAnotherShapeIsRefusedWithOneLineForEachElementKindAndReason)
{
    EXPECT_EQ(0, run->playerStatus) << run->playerOutput.substr(run->playerOutput.size() > 3000 ? run->playerOutput.size() - 3000 : 0);
    for (const std::string& line : run->simulatorLines)
        EXPECT_EQ(std::string::npos, line.find("command-error")) << line;
    std::map<std::string, std::set<std::string>> expected;
    for (const Element& e : Elements())
        for (const Push& p : e.pushes)
            if (std::strlen(Outcome(e, p)) > 0)
                expected[std::string(e.name) + " (" + e.kind + "): "].insert(Outcome(e, p));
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
        for (const char* reason : {kType, kSized, kWider, kOutside, kNotFinite})
            if (rest.find(std::string(", ") + reason) != std::string::npos)
            {
                ++found[source][reason];
                matched = true;
            }
        EXPECT_TRUE(matched) << line;
    }
    size_t lines = 0;
    for (const auto& [source, reasons] : expected)
        for (const std::string& reason : reasons)
        {
            EXPECT_EQ(1, found[source][reason]) << source << reason;
            lines += size_t(found[source][reason]);
        }
    for (const auto& [source, reasons] : found)
        for (const auto& [reason, count] : reasons)
            EXPECT_TRUE(expected[source].count(reason) > 0) << source << reason << ": refused where the table takes the value";
    std::fprintf(stderr, "%zu refusal lines for %zu elements\n", lines, expected.size());
}

// Only what the resident taps is sent, from the values the server gave before the pushes: the
// light and the coffee machine on, the thermostat from 21, the offset from 0, and the program the
// server gave, whole, when its panel closes (no week made of a part of one).
TEST_F(HomeClientValueShapesRun, OnlyWhatTheResidentTapsIsSentAndTheProgramWhole)
{
    const std::map<unsigned, std::vector<uint32_t>> wanted = {
        {3013, {1}}, {3004, {1}}, {kDemoHeatingSetPointId, {Bits(21.5f)}}, {kDemoOffsetId, {Bits(0.1f)}}};
    constexpr unsigned kFirstLinkId = 1000000;
    std::map<unsigned, std::vector<uint32_t>> sent;
    for (const Recorded& r : run->record)
        if (r.incoming && r.kind == 1 && r.id < kFirstLinkId && r.id != kDemoPositionId && r.id != kDemoScheduleId)
            sent[r.id].push_back(r.value);
    EXPECT_EQ(wanted, sent);
    // The program's command: the demo's week as the server gave it, all 168 hours of it.
    const std::string program = "kind=1 type=13 id=" + std::to_string(kDemoScheduleId) + " ";
    std::vector<std::string> programs;
    for (const std::string& line : run->simulatorLines)
        if (line.rfind("frame ", 0) == 0 && line.find(" in " + program) != std::string::npos)
            programs.push_back(line);
    ASSERT_EQ(1u, programs.size());
    EXPECT_NE(std::string::npos, programs[0].find("len=" + std::to_string(9 + DemoWeeklyProgram().size()))) << programs[0];
}
} // namespace home_client_value_shapes
