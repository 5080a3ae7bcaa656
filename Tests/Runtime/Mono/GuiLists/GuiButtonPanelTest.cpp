// The weekly schedule editor from the factory: its parts after it is built, the layout's
// geometry with a pinned title height, the day shown and marked, multi-day editing with fingers
// drawn across the hour sliders, the active and inactive schedule, and copying tables between
// panels through the shared message overlay, all tapped through the shell's touch store.
#include <array>
#include <cstdio>
#include <map>

#include "Tests/Runtime/Mono/GuiLists/GuiListWorld.h"

namespace guilists
{
namespace
{
// Drives one schedule panel from outside: commands and questions go by name to ButtonPanelCases,
// answers come back as text, and taps go through the touch store at the places that class reports.
// Expectations therefore pin the exact wording and order of those answers.
class GuiButtonPanel : public GuiListWorld
{
protected:
    // The base's world must exist before the panel can be made in it; two frames then run, so each
    // case starts on a panel that has already been through whole frames.
    void SetUp() override
    {
        GuiListWorld::SetUp();
        Panel("Make");
        world.Step();
        world.Step();
    }
    std::string Panel(const char* method) { return Run("ButtonPanelCases", method); }
    std::string Panel(const char* method, const std::string& argument) { return Run("ButtonPanelCases", method, argument); }
    // A tap on a part of the panel, found by its name.
    void TapOn(const std::string& part)
    {
        float x = 0.0f;
        float y = 0.0f;
        // The helper returns void because gtest's ASSERT macros need that. A failed assertion
        // leaves only this helper: the tap is skipped, but the calling case goes on.
        ASSERT_EQ(2, std::sscanf(Panel("Where", part).c_str(), "%f %f", &x, &y)) << part;
        Tap(x, y);
    }
    // Sends one phase of finger 0 and runs a frame, so that began, moved and ended each fall in a
    // frame of their own. The place is the "x y" text that AlongHour answers.
    void Finger(int phase, const std::string& at)
    {
        float x = 0.0f;
        float y = 0.0f;
        ASSERT_EQ(2, std::sscanf(at.c_str(), "%f %f", &x, &y)) << at;
        world.Finger(0, phase, x, y);
        world.Step();
    }
};

TEST_F(GuiButtonPanel, StartsInactiveWithAnEmptyTableAndTwentyFourNamedHourSliders)
{
    EXPECT_EQ("inactive True multi False zeros True same True | 00 01 02 03 04 05 06 07 08 09 10 11 12 13 14 15 16 17 18 19 20 21 "
              "22 23 | ranges 0..100 by 0.5 at 1 True | tip False day 0 marked 0 | kind True True title True",
              Panel("Built"));
    EXPECT_EQ("True", Panel("Relayer", "12"));
}

TEST_F(GuiButtonPanel, LaysItsPartsOutOnThePanelsGrid)
{
    std::map<std::string, std::array<float, 4>> parts;
    std::istringstream lines(Panel("Pinned", "0.06"));
    std::string name;
    std::array<float, 4> v{};
    // Each line is a part's name and its x, y, width and height; the loop ends at the first read
    // that fails.
    while (lines >> name >> v[0] >> v[1] >> v[2] >> v[3])
        parts[name] = v;
    struct Expected
    {
        std::string name;
        float x, y, w, h;
    };
    // Heights are negative downwards, so the pinned title height of 0.06 puts the tools' tops at
    // -0.06.
    std::vector<Expected> expected = {
        {"deactivate", 0.01f, -0.06f, 0.225f, 0.225f}, {"activate", 0.245f, -0.06f, 0.225f, 0.225f},
        {"copy", 1.28f, -0.06f, 0.225f, 0.225f},       {"paste", 1.52f, -0.06f, 0.225f, 0.225f},
        {"multi", 1.76f, -0.06f, 0.225f, 0.225f},
    };
    // The pitch is the button's width plus a gap of 0.01. Day 6 starts at about 1.712 and ends at
    // 1.985, level with the right edge of the multi button (1.76 + 0.225).
    for (int d = 0; d < 7; ++d)
        expected.push_back({"day" + std::to_string(d), 0.015f + 0.282857f * d, -1.04f, 0.272857f, 0.15f});
    for (int h = 0; h < 24; ++h)
    {
        // The pitch across the panel is the slider's second size plus 0.01 (0.0725 + 0.01), and
        // its first size, 0.615, is its length. Hour 23 starts at 0.015 + 23 * 0.0825 = 1.9125 and
        // also ends at 1.985.
        expected.push_back({"range" + std::to_string(h), 0.015f + 0.0825f * h, -0.955f, 0.615f, 0.0725f});
        expected.push_back({"label" + std::to_string(h), 0.015f + 0.0825f * h + 0.02f, -0.975f, 0.0f, 0.0f});
    }
    for (const Expected& e : expected)
    {
        // Checked before the lookup, because operator[] would add a missing part with four zeros
        // and hide that it was never reported.
        ASSERT_EQ(1u, parts.count(e.name)) << e.name;
        const std::array<float, 4>& p = parts[e.name];
        EXPECT_NEAR(e.x, p[0], 1e-5) << e.name;
        EXPECT_NEAR(e.y, p[1], 1e-5) << e.name;
        EXPECT_NEAR(e.w, p[2], 1e-5) << e.name;
        EXPECT_NEAR(e.h, p[3], 1e-5) << e.name;
    }
    EXPECT_NEAR(1.9125f, parts["range23"][0], 1e-5);
    EXPECT_EQ("size events 0 same True", Panel("Relayout"));
}

TEST_F(GuiButtonPanel, AnUntitledPanelStartsItsToolsAtTheTopAndLengthensTheSliders)
{
    std::istringstream lines(Panel("Pinned", "0"));
    std::string name;
    std::array<float, 4> v{};
    std::map<std::string, std::array<float, 4>> parts;
    while (lines >> name >> v[0] >> v[1] >> v[2] >> v[3])
        parts[name] = v;
    EXPECT_NEAR(0.0f, parts["activate"][1], 1e-6);
    // The height the title gives up goes to the sliders: 0.615 + 0.06 = 0.675.
    EXPECT_NEAR(0.675f, parts["range0"][2], 1e-5);
}

TEST_F(GuiButtonPanel, TheValueTextsShareOneSizeThatFitsTheWidestValue)
{
    struct Case
    {
        const char* formatter;
        bool shrunk;
    };
    const Case cases[] = {{"none", false}, {"short", false}, {"wide", true}};
    for (const Case& c : cases)
    {
        Panel("Make");
        const std::string heights = Panel("TextFit", c.formatter);
        // Two layouts one after the other give the same size.
        const std::string::size_type then = heights.find(" then ");
        // Must hold before the text is cut: the separator is six characters long, so the second
        // layout's heights start at then + 6.
        ASSERT_NE(std::string::npos, then) << heights;
        EXPECT_EQ(heights.substr(0, then), heights.substr(then + 6)) << c.formatter;
        EXPECT_EQ(std::string::npos, heights.find("unlike")) << c.formatter << ": " << heights;
        const float height = std::stof(heights.substr(0, then));
        if (c.shrunk)
            EXPECT_LT(height, 0.0375f) << c.formatter;
        else
            EXPECT_FLOAT_EQ(0.0375f, height) << c.formatter;
    }
}

// The 24 values of a day's row after Fill with 0.5, which gives each table entry its index times
// 0.5. Day d therefore starts at 12 * d, and %g writes 12 and 12.5 without trailing zeros.
std::string Hours(float from)
{
    std::string text;
    for (int h = 0; h < 24; ++h)
    {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%g", from + 0.5f * h);
        text += (h == 0 ? "" : " ") + std::string(buffer);
    }
    return text;
}

TEST_F(GuiButtonPanel, SelectingADayShowsItsRowAndMarksItAlone)
{
    Panel("Fill", "0.5");
    // The letters stand for the seven day buttons, Monday first, and the marked number is a bit
    // mask with bit d for day d: day 1 gives 2, day 3 gives 8.
    EXPECT_EQ(Hours(12.0f) + " | days nHnnnnn current 1 marked 2", Panel("Day", "1"));
    // The hours of day 3 are the table's values 72 to 95.
    EXPECT_EQ(Hours(36.0f) + " | days nnnHnnn current 3 marked 8", Panel("Day", "3"));
    // The button of day 9 is Sunday's; only the current day moves.
    EXPECT_EQ("Sunday | days nnnHnnn current 6 marked 8", Panel("DayButtonOf", "9"));
    // Day 200 is clamped to the last day, 6, whose row starts at 144 * 0.5 = 72 and whose bit is
    // 64.
    EXPECT_EQ(Hours(72.0f) + " | days nnnHnnH current 6 marked 64", Panel("Day", "200"));
    // A day tap selects it too.
    TapOn("4");
    EXPECT_EQ(Hours(48.0f) + " | days nnnHHnn current 4 marked 16", Panel("Shown"));
}

TEST_F(GuiButtonPanel, TodayIsCountedFromMonday)
{
    struct Case
    {
        const char* date;
        const char* day;
    };
    // Sunday is the telling date: it must come out as 6, where a week counted from Sunday would
    // give 0.
    const Case cases[] = {{"2026-12-16", "Wednesday 2"}, {"2026-12-20", "Sunday 6"}, {"2026-12-14", "Monday 0"}};
    for (const Case& c : cases)
        EXPECT_EQ(c.day, Panel("Today", c.date)) << c.date;
}

TEST_F(GuiButtonPanel, AValueOutsideTheSlidersRangeIsShownAndStoredClamped)
{
    Panel("Configure", "15 30 0.5");
    Panel("Day", "0");
    // The table still holds zeros. Showing day 0 raises them to the minimum of 15 and stores that,
    // while day 1, never shown, keeps its zeros.
    EXPECT_EQ("15 15 15", Panel("Row", "0 0 2"));
    EXPECT_EQ("0 0 0", Panel("Row", "1 0 2"));
}

TEST_F(GuiButtonPanel, LeavingMultiDaySelectionWritesTheShownHoursIntoTheMarkedDays)
{
    Panel("Fill", "0.5");
    Panel("Day", "2");
    EXPECT_EQ("days nnHnnnn current 2 marked 4", Panel("Multi", "on"));
    TapOn("0");
    // The marks add up: 1 for day 0, 4 for day 2 and 16 for day 4 make 21.
    TapOn("4");
    // The taps mark days without loading them: the sliders still show day 2.
    EXPECT_EQ(Hours(24.0f) + " | days HnHnHnn current 4 marked 21", Panel("Shown"));
    // Leaving copies the shown hours to all three marked days, then reduces the marks to the
    // current day alone.
    EXPECT_EQ("days nnnnHnn current 4 marked 16", Panel("Multi", "off"));
    for (const char* day : {"0", "2", "4"})
        EXPECT_EQ("24 24.5 25", Panel("Row", std::string(day) + " 0 2")) << day;
    EXPECT_EQ("12 12.5 13", Panel("Row", "1 0 2"));
    EXPECT_EQ(Hours(24.0f) + " | days nnnnHnn current 4 marked 16", Panel("Shown"));
}

TEST_F(GuiButtonPanel, ADayMarkedOffIsEditedButNotWrittenOnLeaving)
{
    Panel("Fill", "0.5");
    Panel("Day", "2");
    Panel("Multi", "on");
    TapOn("4");
    TapOn("4");
    // The two fours differ: the current day is index 4, while the mark 4 is the bit of day 2. The
    // second tap took day 4's mark away but left it current.
    EXPECT_EQ("days nnHnnnn current 4 marked 4", Panel("Shown").substr(Panel("Shown").find("days")));
    // The edit goes to day 4's row, the day being edited.
    Panel("SetHour", "0 7");
    EXPECT_EQ("7 48.5 49", Panel("Row", "4 0 2"));
    Panel("Multi", "off");
    EXPECT_EQ("7 48.5 49", Panel("Row", "4 0 2"));
    // Day 2 is still marked, so leaving writes the shown hours into it: its own 24.5 and 25, with
    // the 7 just set in hour 0. Day 4 has the 7 only from the edit itself.
    EXPECT_EQ("7 24.5 25", Panel("Row", "2 0 2"));

    // With every day marked off nothing is written.
    Panel("Fill", "0.5");
    Panel("Day", "2");
    Panel("Multi", "on");
    TapOn("2");
    TapOn("0");
    TapOn("0");
    EXPECT_EQ("days Hnnnnnn current 0 marked 1", Panel("Multi", "off"));
    // Day 0 would have taken day 2's hours.
    EXPECT_EQ("0 0.5 1", Panel("Row", "0 0 2"));
    EXPECT_EQ("24 24.5 25", Panel("Row", "2 0 2"));
    EXPECT_EQ(Hours(0.0f) + " | days Hnnnnnn current 0 marked 1", Panel("Shown"));
}

TEST_F(GuiButtonPanel, InMultiDaySelectionAFingerSetsEveryHourSliderItPassesAndShowsTheTip)
{
    Panel("Multi", "on");
    // The second number is the share of the slider's length: half of the range 0..100 is 50.
    Finger(kTouchBegan, Panel("AlongHour", "5 0.5"));
    EXPECT_EQ("True", Panel("TipShown"));
    Finger(kTouchMoved, Panel("AlongHour", "6 0.5"));
    Finger(kTouchMoved, Panel("AlongHour", "7 0.5"));
    EXPECT_EQ("True", Panel("TipShown"));
    Finger(kTouchEnded, Panel("AlongHour", "7 0.5"));
    world.Step();
    EXPECT_EQ("False", Panel("TipShown"));
    // Hours 4 and 8 keep their first value.
    EXPECT_EQ(0u, Panel("Shown").find("1 1 1 1 1 50 50 50 1 1 ")) << Panel("Shown");
    // The finger's values reach the current day's row at once, without leaving multi-day
    // selection. The untouched hours read 0 here but 1 on the sliders, because the new panel's
    // sliders start at 1 over a table of zeros.
    EXPECT_EQ("0 50 50 50 0", Panel("Row", "0 4 8"));
}

TEST_F(GuiButtonPanel, TheActivateAndDeactivateTapsReportTheModeAndSetInactiveDoesNot)
{
    // The mode is a sum: 1 for inactive and 4 for multi-day selection, so 0 is active and 5 is
    // both. The first two tool letters are activate and deactivate, the last is multi.
    EXPECT_EQ("tools -H--- bars inactive mode 1", Panel("Inactive", "on"));
    EXPECT_EQ("", world.TakeTrace());
    TapOn("activate");
    EXPECT_EQ("mode 0", world.TakeTrace());
    EXPECT_EQ("tools H---- bars highlight mode 0", Panel("Tools"));
    TapOn("deactivate");
    EXPECT_EQ("mode 1", world.TakeTrace());
    Panel("Multi", "on");
    TapOn("activate");
    EXPECT_EQ("mode 4", world.TakeTrace());
    EXPECT_EQ("tools H---H bars highlight mode 4", Panel("Tools"));
    EXPECT_EQ("tools -H--H bars inactive mode 5", Panel("Inactive", "on"));
    EXPECT_EQ("", world.TakeTrace());
}

TEST_F(GuiButtonPanel, ATableIsCopiedFromTheClipboardPanelAsItIsWhenThePasteIsConfirmed)
{
    Panel("MakeSecond", "Living <b>room</b>");
    // An empty clipboard: no prompt, and the paste button stays marked.
    TapOn("paste");
    EXPECT_EQ("no prompt", Panel("Prompt"));
    EXPECT_EQ("tools --H-- bars highlight mode 1", Panel("Tools"));

    Panel("Use", "b");
    Panel("Fill", "0.5");
    TapOn("copy");
    // The button number is a mask over three choices split by slashes: 1 for Yes and 4 for No make
    // 5, and the empty middle one is left out. The overlay parts count the same places from 0.
    EXPECT_EQ("'Copy this schedule, so that another one can take it?' buttons 5 Yes//No", Panel("Prompt"));
    TapOn("overlay0");
    EXPECT_EQ("no prompt", Panel("Prompt"));
    EXPECT_EQ("b", Panel("Clipboard"));

    Panel("Use", "a");
    TapOn("paste");
    // The server's name cannot open a tag in the rich-text message.
    EXPECT_EQ("'Take the schedule of Living <{zwsp}b>room<{zwsp}/b> into this one?' buttons 5 Yes//No", Panel("Prompt"));
    // The source changes before the answer: the paste takes it as it is then.
    Panel("Use", "b");
    Panel("Fill", "2");
    Panel("Use", "a");
    TapOn("overlay0");
    EXPECT_EQ("no prompt", Panel("Prompt"));
    EXPECT_EQ("0 2 4", Panel("Row", "0 0 2"));
    // The table's last entry, index 6 * 24 + 23 = 167, times 2.
    EXPECT_EQ("334", Panel("Row", "6 23 23"));
    // The current day shows the pasted row.
    EXPECT_EQ(0u, Panel("Shown").find("0 2 4 6 8 10 ")) << Panel("Shown");
}

TEST_F(GuiButtonPanel, ClearingTheClipboardOrDestroyingItsPanelLeavesNothingToPaste)
{
    Panel("MakeSecond", "Kitchen");
    Panel("Use", "b");
    TapOn("copy");
    TapOn("overlay0");
    EXPECT_EQ("b", Panel("Clipboard"));
    // The third choice of another panel's copy prompt clears it.
    Panel("Use", "a");
    TapOn("copy");
    TapOn("overlay2");
    EXPECT_EQ("empty", Panel("Clipboard"));
    TapOn("paste");
    EXPECT_EQ("no prompt", Panel("Prompt"));

    Panel("Use", "b");
    TapOn("copy");
    TapOn("overlay0");
    Panel("Destroy", "b");
    world.Step();
    Panel("Use", "a");
    TapOn("paste");
    EXPECT_EQ("no prompt", Panel("Prompt"));
    EXPECT_EQ("empty", Panel("Clipboard"));
}

TEST_F(GuiButtonPanel, AShortTableIsRefusedAndTheScheduleKept)
{
    Panel("Fill", "1");
    // A table needs 7 * 24 = 168 values; the refused one must not replace even its first hours.
    EXPECT_EQ("0 1 2", Panel("Short", "100"));
    // TearDown compares this with the whole log, so the message must appear exactly once and
    // nothing else may be logged.
    expectedLogs = "A weekly schedule takes 168 values, not 100; the schedule is kept\n";
}
} // namespace
} // namespace guilists
