// The display widgets on their carrier buttons: the looks captured per key and applied per value,
// the text display's number format in a pinned culture, that none of them dims while waiting or
// answers a touch, and frames of every value type that they read without looking at the type.
#include <algorithm>
#include <sstream>
#include <string>

#include "Tests/Runtime/Mono/Home/HomeWorld.h"

namespace home_tests
{
namespace
{
class Display : public HomeWorld
{
protected:
    std::string W(const char* method) { return Call("WidgetCases", method); }
    std::string W(const char* method, const std::string& argument) { return Call("WidgetCases", method, argument); }
};

// The looks the cases capture: key 0 red with "off", key 1 blue with "on"; the carrier starts grey.
const char* const kStart = "(0.5,0.5,0.5,1) (0,0) | (0,0,0,1) | start | start";
const char* const kRed = "(1,0,0,1) (1,0) | (0,0,1,1)";
const char* const kBlue = "(0,0,1,1) (0,0) | (1,0,0,1)";

TEST_F(Display, StateLooksFollowTheValueWithTheirTextOnWidget07)
{
    W("Create", "07 -1");
    W("Capture", "0 1 0 0 off");
    W("Capture", "1 0 0 1 on");
    // Waiting for the first answer, a query's frame changes nothing.
    EXPECT_EQ(kStart, W("Feed", "0 3 1"));
    EXPECT_EQ(std::string(kBlue) + " | on | on", W("Feed", "2 3 1"));
    EXPECT_EQ(std::string(kRed) + " | off | off", W("Feed", "2 3 0"));
    // A value without a look keeps the last one, text included.
    EXPECT_EQ(std::string(kRed) + " | off | off", W("Feed", "2 3 9"));
}

TEST_F(Display, Widget05SwitchesLooksAndKeepsItsLookForAValueWithoutOne)
{
    W("Create", "05 -1");
    W("Capture", "0 1 0 0 off");
    W("Capture", "1 0 0 1 on");
    EXPECT_EQ(kStart, W("Feed", "0 3 1"));
    EXPECT_EQ(std::string(kBlue) + " | start | start", W("Feed", "2 3 1"));
    EXPECT_EQ(std::string(kBlue) + " | start | start", W("Feed", "2 3 4"));
    EXPECT_EQ(std::string(kRed) + " | start | start", W("Feed", "2 3 0"));
    // The enable notification applies the look again, as when its area is shown again.
    W("Neutral");
    EXPECT_EQ(std::string(kRed) + " | start | start", W("Reenable"));
}

TEST_F(Display, Widget06WritesNumbersWithUnitsInItsFormatAndOtherTextsInFull)
{
    W("Create", "06 -1");
    W("Capture", "0 1 0 0");
    world.Step(kFrame);
    // Prepared at its start: no background quad, the text at the upper left.
    EXPECT_EQ("True UpperLeft", W("Empty"));
    struct Case
    {
        const char* culture;
        const char* value;
        const char* shown;
    };
    const Case cases[] = {
        {"", "21.5 \xC2\xB0" "C", "21.5"},
        {"", "7 %", "7.0"},
        {"", "1e3 W", "1000.0"},
        {"", "open", "open"},
        {"", "half open", "half open"},
        {"", "(no value)", "-"},
        {"", "", ""},
        {"de-DE", "21,5 \xC2\xB0" "C", "21,5"},
        {"de-DE", "0,25 m", "0,3"},
        {"de-DE", "open", "open"},
    };
    for (const Case& c : cases)
    {
        Call("HomeRig", "Culture", c.culture);
        EXPECT_EQ(std::string(kRed) + " | " + c.shown + " | " + c.shown, W("Feed", std::string("2 12 ") + c.value))
            << c.culture << " " << c.value;
    }
}

// A text longer than its box holds is cut at its end, with an ellipsis, and drawn at a readable
// size: made smaller to fit, it was drawn 4 to 7 pixels high. A run of line breaks is one.
TEST_F(Display, Widget06CutsALongTextToWhatItsBoxShowsAtAReadableSize)
{
    W("Create", "06 -1");
    W("Capture", "0 1 0 0");
    world.Step(kFrame);
    W("FitAt", "own");
    const std::string sentence =
        "The heating will be serviced on Tuesday morning between eight and ten, so please leave the cellar door open for the engineer today.";
    struct Case
    {
        std::string value;
        int mostLines;
        const char* last; // the text's last character, or "" for any
    };
    const Case cases[] = {
        {"Good morning", 1, "g"},
        {sentence, 99, "\xE2\x80\xA6"},
        {std::string(159, 'W'), 99, ""},
        {"a" + std::string(159, '\n') + "b", 2, "b"},
        {"\n\n\ntop\r\n\r\nbottom\n\n", 2, "m"},
    };
    for (const Case& c : cases)
    {
        W("Feed", "2 12 " + c.value);
        const std::string fitted = W("Fitted");
        std::istringstream fields(fitted);
        double share = 0;
        int lines = 0;
        std::string bar, last;
        fields >> share >> bar >> lines >> bar;
        std::getline(fields >> std::ws, last);
        EXPECT_GE(share, 0.8 - 1e-6) << c.value.size() << ": " << fitted;
        EXPECT_LE(lines, c.mostLines) << c.value.size() << ": " << fitted;
        if (*c.last != '\0')
        {
            EXPECT_EQ(c.last, last) << c.value.size() << ": " << fitted;
        }
    }
}

// A text cut to its box is read whole: a tap on the display opens it across the view, over the
// shade, at the display's own height, broken into lines that keep inside the pop-up and the view;
// a tap beside it closes it. A text shown whole takes no touch.
TEST_F(Display, Widget06OpensACutTextWholeOnATap)
{
    W("Create", "06 -1");
    W("Capture", "0 1 0 0");
    world.Step(kFrame);
    W("FitAt", "own");
    const std::string sentence =
        "The heating will be serviced on Tuesday morning between eight and ten, so please leave the cellar door open for the engineer today.";
    std::string breaks;
    for (int i = 0; i < 50; ++i)
        breaks += "ab\n";
    struct Case
    {
        std::string value;
        bool cut;
        std::string letters; // the pop-up's text without its spacing, when cut
    };
    const auto bare = [](std::string text) {
        text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == ' ' || c == '/' || c == '\n'; }), text.end());
        return text;
    };
    const Case cases[] = {
        {"Good morning", false, ""},
        {"a" + std::string(159, '\n') + "b", false, ""},
        {std::string(159, 'W'), true, std::string(159, 'W')},
        {sentence, true, bare(sentence)},
        // Fifty lines do not fit the view: its breaks become spaces.
        {breaks, true, bare(breaks)},
    };
    for (const Case& c : cases)
    {
        const std::string label = std::to_string(c.value.size()) + " " + c.value.substr(0, 8);
        W("Feed", "2 12 " + c.value);
        EXPECT_EQ(c.cut ? "True" : "False", W("Cut")) << label;
        EXPECT_EQ(c.cut ? "True" : "False", W("Interactive")) << label;
        const std::string before = W("Whole");
        Tap(kScreen / 2.0f, kScreen / 2.0f);
        Frames(2);
        const std::string whole = W("Whole");
        if (!c.cut)
        {
            EXPECT_TRUE(whole == before && whole.rfind("True", 0) != 0) << label << ": " << whole;
            continue;
        }
        std::istringstream fields(whole);
        std::string shown, bar, inside;
        double share = 0;
        fields >> shown >> bar >> share >> bar >> inside >> bar;
        std::string text;
        std::getline(fields >> std::ws, text);
        EXPECT_EQ("True", shown) << label;
        EXPECT_EQ("True True", Call("PopupCases", "ShadeShown")) << label;
        EXPECT_NEAR(1.0, share, 1e-6) << label;
        EXPECT_EQ("True", inside) << label << ": " << whole;
        EXPECT_EQ(c.letters, bare(text)) << label;
        Tap(1.0f, 1.0f);
        Frames(2);
        EXPECT_EQ("False", W("Whole").substr(0, 5)) << label;
        EXPECT_EQ("hidden", Call("PopupCases", "ShadeShown")) << label;
    }
}

TEST_F(Display, Widget06InAPresentationModeOnlyRebuildsItsText)
{
    W("Create", "06 1");
    W("Capture", "0 1 0 0");
    world.Step(kFrame);
    EXPECT_EQ("(0.5,0.5,0.5,1) (0,0) | (0,0,0,1) | 21.5 | 21.5", W("Feed", "2 12 21.5 \xC2\xB0" "C"));
    EXPECT_EQ("(0.5,0.5,0.5,1) (0,0) | (0,0,0,1) | open | open", W("Feed", "2 12 open"));
}

// None of the three dims while its binding waits, and none takes a touch: the carrier's middle is
// the screen's middle.
TEST_F(Display, NoneDimsWhileWaitingAndTouchesDoNothing)
{
    for (const char* kind : {"05", "06", "07"})
    {
        W("Create", std::string(kind) + " -1");
        W("Capture", "0 1 0 0 off");
        world.Step(kFrame);
        const std::string waiting = W("Look");
        EXPECT_EQ("True", W("Pending")) << kind;
        EXPECT_EQ(waiting, W("Reenable")) << kind;
        EXPECT_EQ("False", W("Interactive")) << kind;
        Tap(kScreen / 2.0f, kScreen / 2.0f);
        EXPECT_EQ("", world.TakeTrace()) << kind;
        EXPECT_EQ(waiting, W("Look")) << kind;
    }
}

// Frames of every value type, an empty text and an over-long one: no widget raises, the text
// display shows the text in full, and the state displays keep their look when no look is
// captured for what they read.
TEST_F(Display, FramesOfEveryTypeAreReadWithoutFailing)
{
    struct Case
    {
        const char* frame;
        const char* text;
    };
    const Case cases[] = {
        {"2 0", "-"},
        {"2 1 1", "True"},
        {"2 2 x", "x"},
        {"2 3 7", "7"},
        {"2 4 -5", "-5"},
        {"2 5 65535", "65535"},
        {"2 6 -123456", "-123456"},
        {"2 7 4000000000", "4000000000"},
        {"2 8 5", "5"},
        {"2 9 5", "5"},
        {"2 10 21.5", "21.5"},
        {"2 10 nan", "NaN"},
        {"2 11 2.25", "2.25"},
        {"2 12 ", ""},
        {"2 13 1,2", "0102"},
        {"2 14", "-"},
    };
    for (const char* kind : {"05", "06", "07"})
    {
        W("Create", std::string(kind) + " -1");
        W("Capture", "200 1 0 0 never");
        world.Step(kFrame);
        const std::string before = W("Look");
        for (const Case& c : cases)
        {
            const std::string look = W("Feed", c.frame);
            EXPECT_EQ(std::string::npos, look.find("raised")) << kind << " " << c.frame << ": " << look;
            if (std::string(kind) == "06")
                EXPECT_NE(std::string::npos, look.find(std::string(" | ") + c.text + " | " + c.text)) << c.frame << ": " << look;
            else
                EXPECT_EQ(before, look) << kind << " " << c.frame;
        }
        const std::string look = W("Feed", "2 12 long:100000");
        EXPECT_EQ(std::string::npos, look.find("raised")) << kind << ": " << look.substr(0, 200);
        if (std::string(kind) == "06")
            EXPECT_EQ("100000", W("TextLength"));
        else
            EXPECT_EQ(before, look) << kind;
    }
}
} // namespace
} // namespace home_tests

namespace home_tests
{
namespace
{
class Gauge : public HomeWorld
{
protected:
    std::string W(const char* method) { return Call("WidgetCases", method); }
    std::string W(const char* method, const std::string& argument) { return Call("WidgetCases", method, argument); }
};

TEST_F(Gauge, ShowsTheNumberBeforeTheUnitInTheCurrentCulture)
{
    W("Create", "01 -1");
    // Over the carrier, whose own background it hides; neither takes touches.
    EXPECT_EQ("True (0,0,0) False True", W("GaugeParent"));
    struct Case
    {
        const char* culture;
        const char* value;
        const char* gauge;
    };
    const Case cases[] = {
        {"", "21.5 \xC2\xB0" "C", "21.5"},
        {"", "abc", "0"},
        {"", "7", "7"},
        {"", "0.25", "0.25"},
        {"", "open valve", "0"},
        {"", "", "0"},
        {"de-DE", "21,5 \xC2\xB0" "C", "21.5"},
        {"de-DE", "7", "7"},
    };
    for (const Case& c : cases)
    {
        Call("HomeRig", "Culture", c.culture);
        W("Feed", std::string("2 12 ") + c.value);
        EXPECT_EQ(c.gauge, W("Gauge")) << c.culture << " " << c.value;
    }
}

TEST_F(Gauge, AppliesLookZeroAfterTheFirstAnswerOnlyOutsideTheModesZeroToTwo)
{
    for (const char* mode : {"-1", "3"})
    {
        W("Create", std::string("01 ") + mode);
        W("Capture", "0 1 0 0");
        EXPECT_EQ(kStart, W("Feed", "0 12 5")) << mode;
        EXPECT_EQ(kStart, W("Feed", "1 12 5")) << mode;
        EXPECT_EQ(std::string(kRed) + " | start | start", W("Feed", "2 12 5")) << mode;
    }
    W("Create", "01 1");
    W("Capture", "0 1 0 0");
    EXPECT_EQ(kStart, W("Feed", "2 12 5"));
    EXPECT_EQ(kStart, W("Feed", "3 12 6"));
    EXPECT_EQ(kStart, W("Reenable"));
    EXPECT_EQ("6", W("Gauge"));
}

TEST_F(Gauge, FollowsTheCarriersSize)
{
    W("Create", "01 -1");
    EXPECT_EQ("(0.7,0.3,0)", W("Resize", "0.7 0.3"));
    EXPECT_EQ("(0.2,0.5,0)", W("Resize", "0.2 0.5"));
}

// The plan sets the bar up before it places the carrier; every layout's bar, the builder's row of
// layout 0 too, then covers the carrier's new size and nothing beyond it. Each build of the bar
// shows the meter's gradient with the value's share lit: 10 segments in place of the meter's 20
// are made white by the builder, and one of the same count keeps the colours it had.
TEST_F(Gauge, ItsBarIsMadeAgainAtEachNewSizeOfTheCarrier)
{
    const std::string shown = "LLLLL..... (0,1,0,1) (1,0,0,1) green to red";
    for (const char* layout : {"0 0", "1 0", "1 1", "3 0"})
    {
        W("Create", "01 -1");
        W("Feed", "2 12 0.5");
        W("Segments", std::string("10 ") + layout);
        EXPECT_EQ(shown, W("BarColours")) << layout;
        W("Resize", "0.7 0.3");
        EXPECT_EQ("0.7 x 0.3 in 10", W("BarSpan")) << layout;
        EXPECT_EQ(shown, W("BarColours")) << layout;
        W("Resize", "0.2 0.5");
        EXPECT_EQ("0.2 x 0.5 in 10", W("BarSpan")) << layout;
        EXPECT_EQ(shown, W("BarColours")) << layout;
        // A new value after the rebuilds lights its own share.
        W("Feed", "2 12 0.8");
        EXPECT_EQ("LLLLLLLL.. (0,1,0,1) (1,0,0,1) green to red", W("BarColours")) << layout;
    }
}

// On the screen, over the white background: the carrier at (-0.2, 0.1) made 1 x 0.5 is pixels
// 80-180 across and 60-110 up; of the 10 segments (0.055 wide, 0.05 apart) the first spans
// pixels 80-85, the last 174-180. The rebuilt bar is drawn in the gradient, not white: the first
// segment green, the last red, the gap between them the background; lit segments strong, unlit
// ones faint.
TEST_F(Gauge, TheRebuiltBarIsDrawnGreenToRedWithTheValuesShareStrong)
{
    W("Create", "01 -1");
    W("Feed", "2 12 1");
    W("Segments", "10 1 0");
    W("Resize", "1 0.5");
    Frames(2);
    const int y = 85;
    const std::array<int, 4> first = Device().Pixel(82, y);
    const std::array<int, 4> gap = Device().Pixel(87, y);
    std::array<int, 4> last = Device().Pixel(177, y);
    EXPECT_GT(first[1], 240);
    EXPECT_LT(first[0], 100);
    EXPECT_LT(first[2], 100);
    EXPECT_GT(last[0], 240);
    EXPECT_LT(last[1], 100);
    EXPECT_LT(last[2], 100);
    EXPECT_EQ((std::array<int, 3>{255, 255, 255}), (std::array<int, 3>{gap[0], gap[1], gap[2]}));
    // Half the value: the last segment is unlit, a faint red over the white.
    W("Feed", "2 12 0.5");
    Frames(1);
    last = Device().Pixel(177, y);
    EXPECT_GT(last[0], 240);
    EXPECT_GT(last[1], 150);
    EXPECT_LT(last[1], 240);
    EXPECT_EQ(first, Device().Pixel(82, y));
}

// Frames of every value type, an empty and an over-long text: the gauge shows the number the
// value's text begins with, else 0, and nothing raises.
TEST_F(Gauge, FramesOfEveryTypeShowTheirNumberOrZero)
{
    W("Create", "01 -1");
    struct Case
    {
        const char* frame;
        const char* gauge;
    };
    const Case cases[] = {
        {"2 0", "0"},          {"2 1 1", "0"},       {"2 2 x", "0"},          {"2 3 7", "7"},
        {"2 4 -5", "-5"},      {"2 5 65535", "65535"}, {"2 6 -12", "-12"},     {"2 8 5", "5"},
        {"2 9 5", "5"},        {"2 10 21.5", "21.5"}, {"2 10 nan", "0"},       {"2 11 2.25", "2.25"},
        {"2 12 ", "0"},        {"2 13 1,2", "102"},   {"2 14", "0"},           {"2 12 long:100000", "0"},
    };
    for (const Case& c : cases)
    {
        W("Feed", "2 3 9");
        const std::string look = W("Feed", c.frame);
        EXPECT_EQ(std::string::npos, look.find("raised")) << c.frame << ": " << look.substr(0, 200);
        EXPECT_EQ(c.gauge, W("Gauge")) << c.frame;
    }
}
} // namespace
} // namespace home_tests
