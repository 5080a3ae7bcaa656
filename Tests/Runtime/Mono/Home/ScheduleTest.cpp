// The weekly schedule widget against the simulator: its panel opened across the screen on
// today's day and closed by the shade's tap, the whole program sent on every close, programs and
// switch bytes received from the parameter table and by pushes, and the looks it takes.
#include <cstdio>
#include <cstring>

#include "Tests/Runtime/Mono/Home/PopupWorld.h"

namespace home_tests
{
namespace
{
using varav::homeserver::EncodeFrame;
using varav::homeserver::Frame;
using varav::homeserver::HomeServerOptions;
using varav::homeserver::kAnswer;
using varav::homeserver::kByte;
using varav::homeserver::MakeBytes;
using varav::homeserver::MakeInline;

constexpr size_t kProgram = 673;
constexpr size_t kElement55 = 1 + 55 * 4;  // Wednesday 07:00
constexpr const char* kWednesday = "2026-12-16";

// Looks 0-4 red, blue, green, yellow, cyan; the carrier grey with black text between captures.
#define FIVE_LOOKS {"0 1 0 0", "1 0 0 1", "2 0 1 0", "3 1 1 0", "4 0 1 1"}

std::vector<uint8_t> Program(uint8_t on, size_t setPoints, float (*value)(size_t))
{
    std::vector<uint8_t> bytes(1 + setPoints * 4);
    bytes[0] = on;
    for (size_t i = 0; i < setPoints; ++i)
    {
        const float v = value(i);
        std::memcpy(&bytes[1 + i * 4], &v, 4);
    }
    return bytes;
}

// Set points inside the panel's range, which clamps what it shows; 21.5 on Wednesday 07:00.
float Varied(size_t i) { return i == 55 ? 21.5f : 15.0f + float(i % 31) * 0.5f; }

std::string Row(float (*value)(size_t), size_t day)
{
    std::string row;
    for (size_t h = 0; h < 24; ++h)
    {
        std::ostringstream v;
        v << value(day * 24 + h);
        row += (h == 0 ? "" : " ") + v.str();
    }
    return row;
}

class Schedule : public PopupWorld
{
protected:
    void TearDown() override
    {
        Call("ScheduleCases", "Forget");
        PopupWorld::TearDown();
    }
    // The simulator with its own parameter table.
    void Connect(const HomeServerOptions& table)
    {
        HomeServerOptions options = table;
        options.port = 0;
        options.maxSeconds = 60;
        server = std::make_unique<varav::homeserver::HomeServer>(options);
        ASSERT_TRUE(server->Start());
        Call("SessionCases", "Create");
        Call("SessionCases", "Connect", std::to_string(server->Port()));
        ASSERT_TRUE(FramesUntil([&] { return Call("SessionCases", "Connected") == "True"; }));
    }
    void Connect() { PopupWorld::Connect(); }
    std::string S(const char* method) { return Call("ScheduleCases", method); }
    std::string S(const char* method, const std::string& argument) { return Call("ScheduleCases", method, argument); }
    void Open()
    {
        P("Tap");
        Frames(2);
    }
    void Close()
    {
        P("TapCorner");
        Frames(2);
    }
    // The payloads of the widget's commands once there are that many.
    std::vector<std::vector<uint8_t>> Programs(size_t count)
    {
        FramesUntil([&] { return Commands(kFirstId).size() >= count; }, 5.0);
        std::vector<std::vector<uint8_t>> programs;
        for (const Frame& f : Commands(kFirstId))
            programs.push_back(f.payload);
        return programs;
    }
    bool LooksLike(const char* look)
    {
        return FramesUntil([&] { return P("Look") == look; }, 5.0);
    }
    // The client's log until it holds an entry, taken.
    std::string TakeLog()
    {
        std::string logs;
        FramesUntil([&] { return !(logs += Call("HomeRig", "TakeLogs")).empty(); }, 5.0);
        return logs;
    }
};

TEST_F(Schedule, EveryCloseSendsTheWholeProgramChangedOrNot)
{
    Connect();
    Make("14 1", FIVE_LOOKS);
    // The server's week, off: from now on the panel's hours are the server's.
    server->Push(MakeBytes(kAnswer, kFirstId, Program(0, 168, [](size_t) { return 15.0f; })));
    ASSERT_TRUE(FramesUntil([&] { return S("Known") == "True"; }, 5.0));
    EXPECT_EQ("True", S("HoursTouchable"));
    S("Today", kWednesday);
    EXPECT_EQ("Lamp", S("Title"));
    EXPECT_EQ("False", S("State").substr(0, 5)) << "hidden until opened";
    Open();
    // Across the view of 2 x 2 less 0.1, centred, on Wednesday, over a drawn shade.
    EXPECT_EQ("True | 2 | (1.9,1.5,0) | (0,0,0) | (1,1,1) | True", S("State"));
    EXPECT_EQ("True True", P("ShadeShown"));
    Close();
    EXPECT_EQ("False", S("State").substr(0, 5));
    std::vector<std::vector<uint8_t>> sent = Programs(1);
    ASSERT_EQ(1u, sent.size());
    const std::vector<uint8_t> wire = EncodeFrame(Commands(kFirstId)[0]);
    ASSERT_EQ(9 + kProgram, wire.size());
    EXPECT_EQ((std::vector<uint8_t>{0xD1, 0x40, 0x23, 0x01, 0xA1, 0x02, 0x00, 0x00, 0x10}), std::vector<uint8_t>(wire.begin(), wire.begin() + 9));
    EXPECT_EQ(0, sent[0][0]) << "the program starts off";
    ASSERT_TRUE(Answered());
    EXPECT_EQ(kLook0, P("Look"));

    // Opened and closed without a change: the same program once more.
    Open();
    Close();
    sent = Programs(2);
    ASSERT_EQ(2u, sent.size());
    EXPECT_EQ(sent[0], sent[1]);
    ASSERT_TRUE(Answered());

    // The on button shows the on look at once and sends nothing until the close.
    Open();
    S("Tap", "on");
    Frames(2);
    EXPECT_EQ(kLook1, P("Look"));
    Quiet();
    EXPECT_EQ(2u, Commands(kFirstId).size());
    S("SetHour", "7 21.5");
    Close();
    sent = Programs(3);
    ASSERT_EQ(3u, sent.size());
    ASSERT_EQ(kProgram, sent[2].size());
    EXPECT_EQ(1, sent[2][0]);
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0x00, 0xAC, 0x41}), std::vector<uint8_t>(sent[2].begin() + kElement55, sent[2].begin() + kElement55 + 4));
    std::vector<uint8_t> rest = sent[2];
    rest[0] = 0;
    std::copy(sent[1].begin() + kElement55, sent[1].begin() + kElement55 + 4, rest.begin() + kElement55);
    EXPECT_EQ(sent[1], rest) << "nothing else changed";
    ASSERT_TRUE(Answered());
    EXPECT_EQ(kLook1, P("Look"));
}

// Until the server has given a whole program the panel's hours are its defaults, nobody's week: a
// close sends the switch alone, the resident's own choice, and never a table of hours nobody set.
TEST_F(Schedule, WhileNoWholeProgramHasComeACloseSendsTheSwitchAlone)
{
    Connect();
    Make("14 1", FIVE_LOOKS);
    S("Today", kWednesday);
    Open();
    EXPECT_EQ("False", S("HoursTouchable")) << "hours nobody gave";
    S("Tap", "on");
    Frames(2);
    S("SetHour", "3 21.5");
    Close();
    ASSERT_TRUE(FramesUntil([&] { return Commands(kFirstId).size() >= 1; }, 5.0));
    const Frame sent = Commands(kFirstId)[0];
    EXPECT_EQ(kByte, sent.type);
    EXPECT_EQ(1u, sent.value);
    EXPECT_TRUE(sent.payload.empty());
    ASSERT_TRUE(Answered());
    EXPECT_EQ(kLook1, P("Look"));
    // A short program pushed meanwhile is no week either: the next close sends the switch again.
    server->Push(MakeBytes(kAnswer, kFirstId, Program(1, 1, [](size_t) { return 20.0f; })));
    EXPECT_EQ("weekly program refused: 5 bytes, a program is its switch alone (1) or its switch and 168 hours (673)", TakeLog());
    EXPECT_EQ("False", S("Known"));
    Open();
    Close();
    ASSERT_TRUE(FramesUntil([&] { return Commands(kFirstId).size() >= 2; }, 5.0));
    EXPECT_EQ(kByte, Commands(kFirstId)[1].type);
    ASSERT_TRUE(Answered());
}

// The hours of a week nobody gave read as no value, not as the range's lowest set point; a whole
// program that comes while the panel is open is read at once, and is what the next close sends.
TEST_F(Schedule, HoursReadAsNoValueUntilAWholeProgramComes)
{
    Connect();
    Make("14 1", FIVE_LOOKS);
    S("Today", kWednesday);
    Open();
    const std::string unknown = "- - - - - - - - - - - - - - - - - - - - - - - -";
    EXPECT_EQ(unknown, S("Texts"));
    // A switch alone and a part of a week leave the hours unknown.
    server->Push(MakeInline(kAnswer, kFirstId, kByte, 1));
    ASSERT_TRUE(LooksLike(kLook1));
    server->Push(MakeBytes(kAnswer, kFirstId, Program(1, 1, [](size_t) { return 20.0f; })));
    TakeLog();
    EXPECT_EQ(unknown, S("Texts"));
    EXPECT_EQ("False", S("HoursTouchable"));

    const std::vector<uint8_t> program = Program(1, 168, Varied);
    server->Push(MakeBytes(kAnswer, kFirstId, program));
    ASSERT_TRUE(FramesUntil([&] { return S("Known") == "True"; }, 5.0));
    std::string wednesday;
    for (size_t h = 0; h < 24; ++h)
    {
        char v[16];
        std::snprintf(v, sizeof v, "%.1f", double(Varied(2 * 24 + h)));
        wednesday += (h == 0 ? "" : " ") + std::string(v);
    }
    EXPECT_EQ(wednesday, S("Texts")) << "read while the panel is open";
    EXPECT_EQ("21.5", S("Hour", "7"));
    EXPECT_EQ("True", S("HoursTouchable"));
    Close();
    const std::vector<std::vector<uint8_t>> sent = Programs(1);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(program, sent[0]);
}

TEST_F(Schedule, TheTablesProgramIsShownOnTodaysSlidersAndSentBackUnchanged)
{
    const std::vector<uint8_t> program = Program(1, 168, Varied);
    HomeServerOptions table;
    table.parameters = {MakeBytes(kAnswer, kFirstId, program)};
    Connect(table);
    Make("14 1", FIVE_LOOKS);
    S("Query");
    ASSERT_TRUE(Answered());
    EXPECT_EQ(kLook1, P("Look"));
    S("Today", kWednesday);
    Open();
    EXPECT_EQ("21.5", S("Hour", "7")) << "the 8th hour slider";
    EXPECT_EQ(Row(Varied, 2), S("Row", "2"));
    Close();
    const std::vector<std::vector<uint8_t>> sent = Programs(1);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ(program, sent[0]);
}

TEST_F(Schedule, TheTablesSwitchByteShowsTheOnLookAndKeepsTheSetPoints)
{
    HomeServerOptions table;
    table.parameters = {MakeInline(kAnswer, kFirstId, kByte, 1)};
    Connect(table);
    Make("14 1", FIVE_LOOKS);
    const std::string before = S("Row", "3");
    S("Query");
    ASSERT_TRUE(Answered());
    EXPECT_EQ(kLook1, P("Look"));
    EXPECT_EQ("False", S("Off"));
    EXPECT_EQ(before, S("Row", "3"));
}

TEST_F(Schedule, ASwitchByteChangesOnlyTheSwitchAndAShortProgramChangesNothing)
{
    Connect();
    Make("14 1", FIVE_LOOKS);
    server->Push(MakeBytes(kAnswer, kFirstId, Program(1, 168, Varied)));
    ASSERT_TRUE(LooksLike(kLook1));
    server->Push(MakeInline(kAnswer, kFirstId, kByte, 0));
    ASSERT_TRUE(LooksLike(kLook0));
    EXPECT_EQ("True", S("Off"));
    EXPECT_EQ(Row(Varied, 2), S("Row", "2"));
    // Values of other types take nothing.
    for (const char* other : {"7 1", "10 21.5", "12 1"})
        EXPECT_EQ(kLook0, P("Answer", other)) << other;
    EXPECT_EQ(Row(Varied, 2), S("Row", "2"));
    server->Push(MakeInline(kAnswer, kFirstId, kByte, 1));
    ASSERT_TRUE(LooksLike(kLook1));

    // Monday alone, switched off, is a part of a program: it changes neither the switch nor a day
    // (it once set Monday and made every other hour of the week 0).
    server->Push(MakeBytes(kAnswer, kFirstId, Program(0, 24, [](size_t) { return 20.0f; })));
    EXPECT_EQ("weekly program refused: 97 bytes, a program is its switch alone (1) or its switch and 168 hours (673)", TakeLog());
    EXPECT_EQ(kLook1, P("Look"));
    EXPECT_EQ(Row(Varied, 0), S("Row", "0"));
    EXPECT_EQ(Row(Varied, 2), S("Row", "2"));
    // The switch alone, as one byte of payload, is a program's other whole shape.
    server->Push(MakeBytes(kAnswer, kFirstId, {0}));
    ASSERT_TRUE(LooksLike(kLook0));
    EXPECT_EQ(Row(Varied, 2), S("Row", "2"));
}

TEST_F(Schedule, AProgramTooLongOrWithoutItsSwitchIsLoggedAndChangesNothing)
{
    Connect();
    Make("14 1", FIVE_LOOKS);
    server->Push(MakeBytes(kAnswer, kFirstId, Program(0, 168, Varied)));
    ASSERT_TRUE(LooksLike(kLook0));
    struct Case
    {
        std::vector<uint8_t> payload;
        const char* log;
    };
    std::vector<uint8_t> tooLong = Program(1, 168, [](size_t) { return 25.0f; });
    tooLong.push_back(0);
    const std::vector<uint8_t> week = Program(1, 168, [](size_t) { return 25.0f; });
    const Case cases[] = {
        {tooLong, "weekly program refused: 674 bytes, at most 673"},
        {{}, "weekly program without its switch byte refused"},
        {std::vector<uint8_t>(week.begin(), week.end() - 1), "weekly program refused: 672 bytes, a program is its switch alone (1) or its switch and 168 hours (673)"},
        {std::vector<uint8_t>(week.begin(), week.begin() + 5), "weekly program refused: 5 bytes, a program is its switch alone (1) or its switch and 168 hours (673)"},
        {std::vector<uint8_t>(week.begin() + 1, week.end()), "weekly program refused: 672 bytes, a program is its switch alone (1) or its switch and 168 hours (673)"},
    };
    for (const Case& c : cases)
    {
        server->Push(MakeBytes(kAnswer, kFirstId, c.payload));
        EXPECT_EQ(c.log, TakeLog()) << c.payload.size();
        EXPECT_EQ(kLook0, P("Look")) << c.payload.size();
        EXPECT_EQ("True", S("Off")) << c.payload.size();
        EXPECT_EQ(Row(Varied, 2), S("Row", "2")) << c.payload.size();
    }
}

TEST_F(Schedule, OnlyModes0_1And3OpenThePanel)
{
    const std::pair<const char*, const char*> cases[] = {{"-1", "False"}, {"0", "True"}, {"1", "True"}, {"2", "False"}, {"3", "True"}};
    for (const auto& [mode, opens] : cases)
    {
        Make(std::string("14 ") + mode, {});
        Open();
        EXPECT_EQ(opens, S("State").substr(0, std::strlen(opens))) << mode;
        EXPECT_EQ(std::string(opens) == "True" ? "True True" : "hidden", P("ShadeShown")) << mode;
        Close();
        EXPECT_EQ("False", S("State").substr(0, 5)) << mode;
    }
}

TEST_F(Schedule, LooksZeroToFourStyleTheOffOnCopyPasteAndMultiDayButtons)
{
    Make("14 1", FIVE_LOOKS);
    const char* const styled = "(1,0,0,1) (1,0) | (0,0,1,1) (0,0) | (0,1,0,1) (0,1) | (1,1,0,1) (1,1) | (0,1,1,1) (0,1)";
    EXPECT_EQ(styled, S("Buttons"));
    P("Capture", "5 0.5 0.5 0.5");
    EXPECT_EQ(styled, S("Buttons")) << "look 5 styles no button";
}
} // namespace
} // namespace home_tests
