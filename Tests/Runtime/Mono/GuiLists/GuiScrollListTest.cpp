// The scroll list from the factory over whole frames: selection by index, by object and by a tap
// on a row, drags through the shell's touch store with the elastic ends, the pull back and the
// inertia on the manual clock, the rows shown by the axes that scroll, the clip camera that
// follows the list on the screen, the private layers, the fit to a view camera, and the rows
// drawn only inside the list.
#include <array>

#include "Tests/Runtime/Mono/GuiLists/GuiListWorld.h"

namespace guilists
{
namespace
{
// The list's view is 1 x 1 with its top-left corner at (-0.5, 0.5): pixels 200..440 and 360..120.
class GuiScrollList : public GuiListWorld
{
protected:
    std::string Make(const std::string& spec)
    {
        std::string made = Run("ScrollListCases", "Make", spec);
        // The clip camera takes the list's place in the first frame; touches are picked through it.
        world.Step(kFrame);
        world.Step(kFrame);
        return made;
    }
    std::string List(const char* method) { return Run("ScrollListCases", method); }
    std::string List(const char* method, const std::string& argument) { return Run("ScrollListCases", method, argument); }
    void Finger(int phase, float x, float y)
    {
        world.Finger(0, phase, x, y);
        world.Step(kFrame);
    }
    // A sixteenth of a second: the pull backs end on whole frames.
    static constexpr double kFrame = 0.0625;
};

const char* const kThreeRows = "y 0 0,0,1,0.3 0,-0.3,1,0.3 0,-0.6,1,0.3";
const char* const kFiveRows = "y 0 0,0,1,0.3 0,-0.3,1,0.3 0,-0.6,1,0.3 0,-0.9,1,0.3 0,-1.2,1,0.3";

TEST_F(GuiScrollList, SelectionIsClampedToTheRowsAndReportedEachTime)
{
    EXPECT_EQ("extent (1,-0.9,-0.1) offset (0,0.05,0) layer 30", Make(kThreeRows));
    struct Case
    {
        const char* method;
        const char* argument;
        const char* state;
        const char* trace;
    };
    const Case cases[] = {
        {"Select", "7", "index 2 row row2 previous -1 none | highlight under row2 at (0,0,0.05) size (1,0.3,0)",
         "selected row2 previous none"},
        {"Select", "2", "index 2 row row2 previous 2 row2 | highlight under row2 at (0,0,0.05) size (1,0.3,0)",
         "selected row2 previous row2"},
        {"Select", "-5", "index -1 row none previous 2 row2 | highlight off", "selected none previous row2"},
        {"SelectObject", "row0", "index 0 row row0 previous -1 none | highlight under row0 at (0,0,0.05) size (1,0.3,0)",
         "selected row0 previous none"},
        // An object that is no row clears the selection.
        {"SelectObject", "none", "index -1 row none previous 0 row0 | highlight off", "selected none previous row0"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.state, List(c.method, c.argument)) << c.method << " " << c.argument;
        EXPECT_EQ(c.trace, world.TakeTrace()) << c.method << " " << c.argument;
    }
}

TEST_F(GuiScrollList, ATapOnARowSelectsItAndADragFromARowScrollsWithoutSelecting)
{
    Make(kThreeRows);
    // Row 1 spans y 0.2..-0.1: pixel row 252.
    Tap(320.0f, 252.0f);
    EXPECT_EQ("selected row1 previous none", world.TakeTrace());
    // From row 2 (pixel row 180), 80 pixels up.
    Finger(kTouchBegan, 320.0f, 180.0f);
    Finger(kTouchMoved, 320.0f, 220.0f);
    Finger(kTouchMoved, 320.0f, 260.0f);
    const std::string dragged = List("Content");
    Finger(kTouchEnded, 320.0f, 260.0f);
    world.Step(kFrame);
    EXPECT_EQ("", world.TakeTrace());
    EXPECT_NE("(0,0,0)", dragged);
    EXPECT_EQ(0u, List("Select", "1").find("index 1 row row1 previous 1 row1")) << "the tap's row stays selected";
}

TEST_F(GuiScrollList, RowsSmallerThanTheViewAreCentredByThePullBackAfterARelease)
{
    EXPECT_EQ("extent (0.4,-0.4,-0.1) offset (0.3,0.3,0) layer 30", Make("xy 0 0,0,0.4,0.2 0,-0.2,0.4,0.2"));
    // Row 0's middle is (-0.3, 0.4): pixel (248, 336). The drag's first 30 pixels only start it.
    Finger(kTouchBegan, 248.0f, 336.0f);
    Finger(kTouchMoved, 278.0f, 336.0f);
    Finger(kTouchMoved, 338.0f, 306.0f);
    // The finger took the rows (0.25, -0.125); the ends keep a quarter of the way beyond (0.3, -0.3).
    EXPECT_EQ("(0.288,-0.256,0)", List("Content"));
    Finger(kTouchEnded, 338.0f, 306.0f);
    std::vector<std::string> positions;
    for (int frame = 0; frame < 5; ++frame)
    {
        positions.push_back(List("Content"));
        world.Step(kFrame);
    }
    positions.push_back(List("Content"));
    // Back at (offset.x, -offset.y) in 0.25 s, and there it stays.
    EXPECT_NE("(0.3,-0.3,0)", positions[0]);
    EXPECT_EQ("(0.3,-0.3,0)", positions[4]);
    EXPECT_EQ("(0.3,-0.3,0)", positions[5]);
    EXPECT_NE(positions[2], positions[4]);
}

TEST_F(GuiScrollList, ADragPastAnEndMovesAQuarterOfTheWayBeyondItAndIsPulledBack)
{
    EXPECT_EQ("extent (1,-1.5,-0.1) offset (0,0,0) layer 30", Make(kFiveRows));
    Finger(kTouchBegan, 320.0f, 300.0f);
    Finger(kTouchMoved, 320.0f, 270.0f);
    EXPECT_EQ("(0,0,0)", List("Content"));
    struct Case
    {
        float y;
        const char* content;
    };
    // The finger pulls the rows down past their top by 0.25, 0.5 and 0.75.
    const Case cases[] = {{210.0f, "(0,-0.063,0)"}, {150.0f, "(0,-0.125,0)"}, {90.0f, "(0,-0.188,0)"}};
    for (const Case& c : cases)
    {
        Finger(kTouchMoved, 320.0f, c.y);
        EXPECT_EQ(c.content, List("Content")) << c.y;
    }
    Finger(kTouchEnded, 320.0f, 90.0f);
    for (int frame = 0; frame < 4; ++frame)
        world.Step(kFrame);
    EXPECT_EQ("(0,0,0)", List("Content"));
}

TEST_F(GuiScrollList, InertiaThatRunsIntoAnEndStopsAndReturnsToTheEndWithinASecond)
{
    Make(kFiveRows);
    Finger(kTouchBegan, 320.0f, 240.0f);
    Finger(kTouchMoved, 320.0f, 270.0f);
    // The last drag step, 0.4 upwards, carries on: its end is at 0.5.
    Finger(kTouchMoved, 320.0f, 366.0f);
    EXPECT_EQ("(0,0.4,0)", List("Content"));
    Finger(kTouchEnded, 320.0f, 366.0f);
    // The first frame of inertia carries the rows past the end; from there the pull back takes 1 s.
    world.Step(kFrame);
    const std::string past = List("Content");
    EXPECT_LT(0.5, std::stof(past.substr(3))) << past;
    int frames = 0;
    while (List("ExactY") != "0.5" && frames < 40)
    {
        world.Step(kFrame);
        ++frames;
    }
    EXPECT_EQ(16, frames) << "1 s of frames";
    for (int frame = 0; frame < 4; ++frame)
        world.Step(kFrame);
    EXPECT_EQ("(0,0.5,0)", List("Content"));
}

// Ten rows 0.3 wide every 0.35 along x; row 1 hangs far below the view.
const char* const kWideRows = " 0 0,0,0.3,0.3 0.35,-2,0.3,0.3 0.7,0,0.3,0.3 1.05,0,0.3,0.3 1.4,0,0.3,0.3 1.75,0,0.3,0.3 "
                              "2.1,0,0.3,0.3 2.45,0,0.3,0.3 2.8,0,0.3,0.3 3.15,0,0.3,0.3";

TEST_F(GuiScrollList, RowsAreShownByTheAxesThatScrollWithARowOfMarginAroundTheView)
{
    struct Case
    {
        const char* scroll;
        const char* shown;
    };
    const Case cases[] = {{"x", "1111000000"}, {"y", "1011111111"}, {"xy", "1011000000"}};
    for (const Case& c : cases)
    {
        Make(std::string(c.scroll) + kWideRows);
        EXPECT_EQ(std::string("(0,0,0) ") + c.shown, List("Refresh")) << c.scroll;
    }
}

TEST_F(GuiScrollList, WithOnlyXScrollingADragShowsAndHidesRowsByTheirXAlone)
{
    Make(std::string("x") + kWideRows);
    List("Refresh");
    // From row 2 at pixel (430, 330), leftwards.
    Finger(kTouchBegan, 430.0f, 330.0f);
    Finger(kTouchMoved, 400.0f, 330.0f);
    Finger(kTouchMoved, 280.0f, 330.0f);
    EXPECT_EQ("(-0.5,0,0) 1111110000", List("Content") + " " + List("Shown"));
    Finger(kTouchMoved, 52.0f, 330.0f);
    EXPECT_EQ("(-1.45,0,0) 0001111100", List("Content") + " " + List("Shown"));
    Finger(kTouchEnded, 52.0f, 330.0f);
    EXPECT_EQ("", world.TakeTrace());
}

TEST_F(GuiScrollList, TheClipCameraCoversTheListsPlaceOnTheScreenFromTheFrameAfterItMoved)
{
    Make("y 0 0,0,1,0.3");
    EXPECT_EQ("rect 0.313,0.25,0.375,0.5 size 0.5 at (0,0,-1)", List("Clip"));
    struct Case
    {
        const char* place;
        const char* clip;
    };
    const Case cases[] = {
        // Cut at the left edge.
        {"-1.5 0.5", "rect 0,0.25,0.313,0.5 size 0.5 at (-0.917,0,-1)"},
        // Cut at the right and top edges.
        {"0.8 1.2", "rect 0.8,0.6,0.2,0.4 size 0.4 at (1.067,0.6,-1)"},
        // Wholly beside the screen: nothing, and the camera stays where it was.
        {"3 3", "rect 0,0,0,0 size 0 at (1.067,0.6,-1)"},
        {"-0.5 0.5", "rect 0.313,0.25,0.375,0.5 size 0.5 at (0,0,-1)"},
    };
    std::string before = List("Clip");
    for (const Case& c : cases)
    {
        List("MoveList", c.place);
        world.Step(kFrame);
        EXPECT_EQ(before, List("Clip")) << c.place;
        world.Step(kFrame);
        EXPECT_EQ(c.clip, List("Clip")) << c.place;
        before = c.clip;
    }
}

// The clip camera lives beside the list, under the GUI root: a hidden list's camera draws nothing,
// and a list shown again has its camera on its new place at once, not a frame later.
TEST_F(GuiScrollList, AHiddenListsClipCameraDrawsNothingAndIsOnTheListsPlaceAsSoonAsItShows)
{
    Make("y 0 0,0,1,0.3");
    EXPECT_EQ("False rect 0.313,0.25,0.375,0.5 size 0.5 at (0,0,-1)", List("Show", "false"));
    List("MoveList", "-1.5 0.5");
    world.Step(kFrame);
    EXPECT_EQ("True rect 0,0.25,0.313,0.5 size 0.5 at (-0.917,0,-1)", List("Show", "true"));
    world.Step(kFrame);
    EXPECT_EQ("rect 0,0.25,0.313,0.5 size 0.5 at (-0.917,0,-1)", List("Clip"));
}

TEST_F(GuiScrollList, ListsWithALayerOfTheirOwnTake30To11ThenShareTheGuiLayer)
{
    EXPECT_EQ("31 30 29 28 27 26 25 24 23 22 21 20 19 18 17 16 15 14 13 12 11 31 | shared True | detached True again False",
              List("Layers"));
}

TEST_F(GuiScrollList, AViewCameraAnchorsTheListAndFitsItsView)
{
    struct Case
    {
        const char* fit;
        const char* result;
    };
    // The GUI camera shows x -4/3..4/3 and y -1..1.
    const Case cases[] = {
        {"5 fit", "view (1,2,0) at (-1.333,1,0) taken True False"},
        {"4 fit", "view (2.667,2,0) at (-1.333,1,0) taken True False"},
        {"4 keep", "view (1,1,0) at (-0.5,0.5,0) taken True False"},
        {"7 fit", "view (1,1,0) at (-0.5,1,0) taken True False"},
    };
    for (const Case& c : cases)
    {
        Make(kThreeRows);
        EXPECT_EQ(c.result, List("Fit", c.fit)) << c.fit;
    }
    expectedLogs = "A scroll list fits its view to the camera only when anchored at the centre (4) or the top left (5), not at 7\n";
    EXPECT_EQ("(1,1,1,1)", List("Colour", "1,1,1"));
}

class GuiScrollListPixels : public GuiScrollList
{
protected:
    void SetUp() override
    {
        GuiScrollList::SetUp();
        world.SetScreenSize(32, 32);
    }
};

// On the 32 x 32 screen the GUI camera shows x and y -1..1; the list covers pixels 8..24.
TEST_F(GuiScrollListPixels, ARowScrolledPastTheListsEdgeIsDrawnOnlyInsideTheList)
{
    Make("y 1 0,0,1,0.5 0,-0.5,1,0.5 0,-1,1,0.5");
    List("Paint", "1,0,0");
    // The rows move up by 0.25: row 0 spans y 0.75..0.25, its upper quarter above the list.
    List("MoveContent", "0 0.25");
    world.Step(kFrame);
    world.Step(kFrame);
    for (int y : {22, 10})
    {
        const std::array<int, 4> inside = Device().Pixel(16, y);
        EXPECT_NEAR(255, inside[0], 2) << y;
        EXPECT_NEAR(0, inside[1], 2) << y;
    }
    for (int y : {26, 6})
    {
        const std::array<int, 4> outside = Device().Pixel(16, y);
        EXPECT_NEAR(128, outside[0], 2) << y;
        EXPECT_NEAR(128, outside[1], 2) << y;
    }
}
} // namespace
} // namespace guilists
