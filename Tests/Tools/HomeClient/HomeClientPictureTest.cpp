// The demo home's pictures as a resident sees and handles them. One run drags the kitchen's
// picture and then taps the dining light where it went; another pinches the picture about the
// light to twice the fingers' distance; a third shows the hall with its camera; a fourth goes to
// the first floor's bath; a fifth opens the living room's weekly program. The oracles: the last
// frame's pixels, the simulator's record of frames and its camera's log lines.

#include "HomeClientRun.h"

#include <algorithm>
#include <functional>
#include <set>

namespace home_client_picture
{
using namespace homeclient;

constexpr int kScreenHeight = 480;
constexpr int kScreenWidth = 640;
// The plan is there by then.
constexpr int kStart = 360;
constexpr int kTail = 40;

const DemoArea& Kitchen() { return DemoAreas()[0]; }

const DemoPicture& KitchenPicture() { return DemoPictureNamed(Kitchen().image); }

bool Near(const std::array<int, 3>& a, const std::array<int, 3>& b, int tolerance)
{
    return std::abs(a[0] - b[0]) <= tolerance && std::abs(a[1] - b[1]) <= tolerance && std::abs(a[2] - b[2]) <= tolerance;
}

// The bounds of the pixels near a colour (or, with `unlike`, of those far from it) within a
// search box.
bool ColourBox(const Picture& p, const std::array<int, 3>& colour, Box within, Box& found, bool unlike = false)
{
    found = {p.width, p.height, -1, -1};
    for (int y = std::max(0, within.top); y < std::min(p.height, within.bottom); ++y)
        for (int x = std::max(0, within.left); x < std::min(p.width, within.right); ++x)
            if (Near(p.At(x, y), colour, 24) != unlike)
            {
                found.left = std::min(found.left, x);
                found.top = std::min(found.top, y);
                found.right = std::max(found.right, x + 1);
                found.bottom = std::max(found.bottom, y + 1);
            }
    return found.right > 0;
}

Box Shifted(Box b, int dx, int dy) { return {b.left + dx, b.top + dy, b.right + dx, b.bottom + dy}; }

Box Grown(Box b, int by) { return {b.left - by, b.top - by, b.right + by, b.bottom + by}; }

// The dining table in plan units (the light stands on its middle), and the kitchen's outer wall's
// top-left corner.
constexpr Box kTable = {200, 430, 500, 600};

Box TableOnScreen()
{
    const Spot a = PlanSpot(kTable.left, kTable.top, kScreenHeight), b = PlanSpot(kTable.right, kTable.bottom, kScreenHeight);
    return {a.x, a.y, b.x, b.y};
}

std::array<int, 3> TableColour() { return KitchenPicture().At((kTable.left + kTable.right) / 2 + 60, kTable.top + 20); }
std::array<int, 3> WallColour() { return KitchenPicture().At(kDemoWallSpotX, kDemoWallSpotY); }

std::string Ticks(int frames, const std::function<void(std::ostringstream&, int)>& touches)
{
    std::ostringstream out;
    for (int f = 0; f < frames; ++f)
    {
        out << "tick " << f / 60.0 << "\n";
        touches(out, f);
    }
    return out.str();
}

RunResults* RunWith(const std::string& input, int frames)
{
    RunOptions options;
    options.captureFramerate = kScriptedTapFramerate;
    options.input = input;
    options.frames = frames;
    options.planBy = kStart - 60;
    return RunHomeClient(options);
}

// The drag: from a free spot of the kitchen's floor, (30, 40) pixels in kDragSteps moves, 50
// pixels in all; then a tap on the dining light where the drag took it.
constexpr Spot kDragTravel = {30, 40};
constexpr int kDragSteps = 5;
constexpr int kTapAfterDrag = kStart + 40;

Spot DragFrom() { return PlanSpot(760, 330, kScreenHeight); }

Spot LightAfterDrag()
{
    const Spot c = ElementCentre(ElementNamed("Dining light"), kScreenHeight);
    return {c.x + kDragTravel.x, c.y + kDragTravel.y};
}

std::string DragScript()
{
    const Spot from = DragFrom(), light = LightAfterDrag();
    return Ticks(kTapAfterDrag + kTail, [&](std::ostringstream& out, int f) {
        const int step = f - kStart;
        if (step == 0)
            out << "touch 0 began " << from.x << " " << from.y << " 0\n";
        else if (step > 0 && step <= kDragSteps)
            out << "touch 0 moved " << from.x + kDragTravel.x * step / kDragSteps << " " << from.y + kDragTravel.y * step / kDragSteps
                << " 0\n";
        else if (step == kDragSteps + 1)
            out << "touch 0 ended " << from.x + kDragTravel.x << " " << from.y + kDragTravel.y << " 0\n";
        if (f == kTapAfterDrag)
            out << "touch 0 began " << light.x << " " << light.y << " 1\n";
        if (f == kTapAfterDrag + 1)
            out << "touch 0 ended " << light.x << " " << light.y << " 1\n";
    });
}

class HomeClientPanRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { run = RunWith(DragScript(), kTapAfterDrag + kTail); }
    static void TearDownTestSuite() { RemoveRun(run); }
    void SetUp() override
    {
        ASSERT_NE(nullptr, run);
        ASSERT_EQ(0, run->playerStatus) << run->playerOutput;
        ASSERT_TRUE(run->pictureRead);
    }
    static RunResults* run;
};
RunResults* HomeClientPanRun::run = nullptr;

// The picture's corner, the table on it and the dining light standing on the table all went as
// far as the finger: 50 pixels, (30, 40).
TEST_F(HomeClientPanRun, ThePictureAndItsElementsMoveAsFarAsTheFinger)
{
    const Picture& p = run->picture;
    const Spot corner = PlanSpot(kDemoWallInset, kDemoWallInset, kScreenHeight);
    const std::array<int, 3> wall = WallColour();
    // The outer wall's left edge on a row through its band, its top edge on a column through it.
    // The search starts in the picture's margin outside the wall, clear of what lies around it;
    // the column runs right of the level's name in that margin and left of the window.
    const int row = corner.y + kDragTravel.y + 8, column = corner.x + kDragTravel.x + 150;
    int left = -1, top = -1;
    for (int x = corner.x + kDragTravel.x - 10; x < p.width && left < 0; ++x)
        if (Near(p.At(x, row), wall, 24))
            left = x;
    for (int y = corner.y + kDragTravel.y - 10; y < p.height && top < 0; ++y)
        if (Near(p.At(column, y), wall, 24))
            top = y;
    EXPECT_NEAR(corner.x + kDragTravel.x, left, 2);
    EXPECT_NEAR(corner.y + kDragTravel.y, top, 2);

    const DemoElement& light = ElementNamed("Dining light");
    const Box rest = ElementBox(light, kScreenHeight);
    Box shown;
    // Tapped on, it shows its second state's colour.
    ASSERT_TRUE(ColourBox(p, Rgb(light.states[1]), Grown(Shifted(rest, kDragTravel.x, kDragTravel.y), 12), shown))
        << "the dining light is not where the drag took it";
    EXPECT_NEAR(rest.left + kDragTravel.x, shown.left, 2);
    EXPECT_NEAR(rest.top + kDragTravel.y, shown.top, 2);
    EXPECT_NEAR(rest.right + kDragTravel.x, shown.right, 2);
    EXPECT_NEAR(rest.bottom + kDragTravel.y, shown.bottom, 2);
    // Still on its table.
    const Box table = Shifted(TableOnScreen(), kDragTravel.x, kDragTravel.y);
    EXPECT_TRUE(Near(p.At(table.left + 4, (table.top + table.bottom) / 2), TableColour(), 24));
    EXPECT_TRUE(Near(p.At(table.right - 4, (table.top + table.bottom) / 2), TableColour(), 24));
}

// The drag sent nothing; the tap on the light where it went switched it on.
TEST_F(HomeClientPanRun, ATapOnTheLightAfterThePanSendsItsWrite)
{
    const unsigned id = ElementNamed("Dining light").id;
    std::vector<unsigned> values;
    for (const Recorded& r : run->record)
        if (r.incoming && r.kind == kCommand && r.id == id)
            values.push_back(r.value);
    ASSERT_EQ(1u, values.size()) << run->playerOutput;
    EXPECT_EQ(1u, values[0]);
}

// The pinch: two fingers 80 pixels apart about the dining light's centre, spread to 160.
constexpr int kPinchStart = 80;
constexpr int kPinchSteps = 10;

std::string PinchScript()
{
    const Spot c = ElementCentre(ElementNamed("Dining light"), kScreenHeight);
    return Ticks(kStart + kPinchSteps + 2 + kTail, [&](std::ostringstream& out, int f) {
        const int step = f - kStart;
        const int half = kPinchStart / 2 + kPinchStart / 2 * std::clamp(step, 0, kPinchSteps) / kPinchSteps;
        const char* phase = step == 0 ? "began" : step <= kPinchSteps ? "moved" : step == kPinchSteps + 1 ? "ended" : nullptr;
        if (step < 0 || phase == nullptr)
            return;
        out << "touch 0 " << phase << " " << c.x - half << " " << c.y << " 0\n";
        out << "touch 1 " << phase << " " << c.x + half << " " << c.y << " 0\n";
    });
}

class HomeClientPinchRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { run = RunWith(PinchScript(), kStart + kPinchSteps + 2 + kTail); }
    static void TearDownTestSuite() { RemoveRun(run); }
    void SetUp() override
    {
        ASSERT_NE(nullptr, run);
        ASSERT_EQ(0, run->playerStatus) << run->playerOutput;
        ASSERT_TRUE(run->pictureRead);
    }
    static RunResults* run;
};
RunResults* HomeClientPinchRun::run = nullptr;

// Twice the fingers' distance, twice the size about the fingers' middle: the table and the light
// on it alike.
TEST_F(HomeClientPinchRun, ThePictureAndItsElementsScaleAboutThePinchCentre)
{
    const Picture& p = run->picture;
    const Spot c = ElementCentre(ElementNamed("Dining light"), kScreenHeight);
    auto scaled = [&c](Box b) { return Box{c.x + (b.left - c.x) * 2, c.y + (b.top - c.y) * 2, c.x + (b.right - c.x) * 2, c.y + (b.bottom - c.y) * 2}; };

    const DemoElement& light = ElementNamed("Dining light");
    const Box rest = ElementBox(light, kScreenHeight);
    const Box expected = scaled(rest);
    // The light's box with its edge: what is not the table around it.
    Box shown;
    ASSERT_TRUE(ColourBox(p, TableColour(), Grown(expected, 12), shown, true)) << "the dining light is not where the pinch took it";
    EXPECT_TRUE(Near(p.At((shown.left + shown.right) / 2, shown.top + 4), Rgb(light.states[0]), 24)) << "the light's colour";
    EXPECT_NEAR(2.0, double(shown.right - shown.left) / (rest.right - rest.left), 0.1);
    EXPECT_NEAR(2.0, double(shown.bottom - shown.top) / (rest.bottom - rest.top), 0.1);
    EXPECT_NEAR((expected.left + expected.right) / 2.0, (shown.left + shown.right) / 2.0, 2.0);
    EXPECT_NEAR((expected.top + expected.bottom) / 2.0, (shown.top + shown.bottom) / 2.0, 2.0);

    // The table's left and right edges, with its outline, on a row through it above the light and
    // clear of the chairs at its ends: what is not the floor around it.
    const Box table = TableOnScreen(), tableNow = scaled(table);
    const int row = (tableNow.top + expected.top) / 2;
    int left = -1, right = -1;
    const std::array<int, 3> floor = p.At(tableNow.left - 20, row);
    for (int x = std::max(0, tableNow.left - 20); x < std::min(p.width, tableNow.right + 20); ++x)
        if (!Near(p.At(x, row), floor, 24))
        {
            if (left < 0)
                left = x;
            right = x + 1;
        }
    ASSERT_GE(left, 0) << "no table on row " << row;
    EXPECT_NEAR(2.0, double(right - left) / (table.right - table.left), 0.1);
    EXPECT_NEAR(tableNow.left, left, 3);
    EXPECT_NEAR(tableNow.right, right, 3);
}

// The hall with its snapshot camera, shown for 12 s of the game's clock.
constexpr int kHallFrames = 12 * 60;

Spot HallTab()
{
    // The ground floor's three tabs, 0.35 units each, centred over the area right of the level column.
    const double column = 0.3 * kScreenHeight / 2, tab = 0.35 * kScreenHeight / 2;
    const double middle = (column + kScreenWidth) / 2;
    return {int(middle + tab), int(0.15 * kScreenHeight / 2)};
}

// The camera's snapshot requests and whether any began before the one before was answered.
struct Snapshots
{
    size_t count = 0;
    bool overlapped = false;
    std::set<std::string> connections;
};

Snapshots CountSnapshots(const RunResults& run)
{
    Snapshots s;
    std::set<std::string> open;
    for (size_t i = 0; i < run.simulatorLines.size(); ++i)
    {
        const std::string& line = run.simulatorLines[i];
        if (line.rfind("camera ", 0) != 0)
            continue;
        std::istringstream words(line.substr(7));
        std::string event, number, method, target;
        words >> event >> number >> method >> target;
        if (event == "request" && target.rfind("/snapshot", 0) == 0)
        {
            ++s.count;
            s.overlapped = s.overlapped || !open.empty();
            open.insert(number);
            s.connections.insert(number);
        }
        else if (event == "closed" || event == "answered")
            open.erase(number);
    }
    return s;
}

class HomeClientHallCameraRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        const Spot tab = HallTab();
        run = RunWith(Ticks(kStart + kHallFrames, [&](std::ostringstream& out, int f) {
                          if (f == kStart)
                              out << "touch 0 began " << tab.x << " " << tab.y << " 1\n";
                          if (f == kStart + 1)
                              out << "touch 0 ended " << tab.x << " " << tab.y << " 1\n";
                      }),
                      kStart + kHallFrames);
    }
    static void TearDownTestSuite() { RemoveRun(run); }
    void SetUp() override
    {
        ASSERT_NE(nullptr, run);
        ASSERT_EQ(0, run->playerStatus) << run->playerOutput;
    }
    static RunResults* run;
};
RunResults* HomeClientHallCameraRun::run = nullptr;

// While the hall shows, 12 s of the game's clock, the camera is asked once a second at most, one
// request at a time, over the connection it keeps open.
TEST_F(HomeClientHallCameraRun, TheCameraIsAskedOnceASecondAtMostOneRequestAtATime)
{
    const Snapshots s = CountSnapshots(*run);
    EXPECT_GE(s.count, 2u) << "the camera was asked again";
    EXPECT_LE(s.count, 13u);
    EXPECT_FALSE(s.overlapped);
    EXPECT_LT(s.connections.size(), s.count) << "no connection was used again";
    std::printf("%zu snapshot requests over %zu connections in 12 s of the hall\n", s.count, s.connections.size());
    EXPECT_EQ(1u, CountOf(run->playerOutput, "Camera picture: first picture from")) << run->playerOutput;
}
} // namespace home_client_picture

namespace home_client_where
{
using namespace homeclient;
using home_client_picture::kScreenHeight;
using home_client_picture::kScreenWidth;
using home_client_picture::kStart;
using home_client_picture::kTail;

// The level column: rows of 0.3 units (two levels and the plan button), centred in its height; a
// level's tabs, 0.35 units each, centred in the bar right of the column.
constexpr int kRow = int(0.3 * kScreenHeight / 2);
constexpr int kColumnTop = int((2.0 - 0.9) / 2 * kScreenHeight / 2);
constexpr int kTab = int(0.35 * kScreenHeight / 2);
constexpr Spot LevelCentre(int level) { return {kRow / 2, kColumnTop + level * kRow + kRow / 2}; }
constexpr Spot TabCentre(int index, int count)
{
    return {kRow + (kScreenWidth - kRow - count * kTab) / 2 + index * kTab + kTab / 2, kRow / 2};
}

std::string Taps(const std::vector<std::pair<int, Spot>>& taps, int frames)
{
    std::ostringstream out;
    for (int f = 0; f < frames; ++f)
    {
        out << "tick " << f / 60.0 << "\n";
        for (const auto& [at, spot] : taps)
        {
            if (f == at)
                out << "touch 0 began " << spot.x << " " << spot.y << " 1\n";
            if (f == at + 1)
                out << "touch 0 ended " << spot.x << " " << spot.y << " 1\n";
        }
    }
    return out.str();
}

RunResults* RunTaps(const std::vector<std::pair<int, Spot>>& taps, int frames)
{
    RunOptions options;
    options.captureFramerate = kScriptedTapFramerate;
    options.input = Taps(taps, frames);
    options.frames = frames;
    options.planBy = kStart - 60;
    return RunHomeClient(options);
}

bool Orange(const std::array<int, 3>& c) { return c[0] - c[2] > 40; }

int Apart(const std::array<int, 3>& a, const std::array<int, 3>& b)
{
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]);
}

// The resident goes to the first floor and its bath.
constexpr int kBathFrames = kStart + 80 + kTail;

class HomeClientWhereAmIRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { run = RunTaps({{kStart, LevelCentre(1)}, {kStart + 40, TabCentre(1, 2)}}, kBathFrames); }
    static void TearDownTestSuite() { RemoveRun(run); }
    void SetUp() override
    {
        ASSERT_NE(nullptr, run);
        ASSERT_EQ(0, run->playerStatus) << run->playerOutput;
        ASSERT_TRUE(run->pictureRead);
    }
    static RunResults* run;
};
RunResults* HomeClientWhereAmIRun::run = nullptr;

// The chosen level and tab are framed in the highlight's orange, the others in the column's and
// the bar's own colours; each tab's name stands inside it.
TEST_F(HomeClientWhereAmIRun, TheSelectedLevelAndTabAreMarked)
{
    const Picture& p = run->picture;
    // Just inside each row's and tab's top edge, in the rim its look leaves clear.
    auto rim = [&p](Spot centre, int half) { return p.At(centre.x, centre.y - half + 2); };
    const std::array<int, 3> first = rim(LevelCentre(1), kRow / 2), ground = rim(LevelCentre(0), kRow / 2);
    EXPECT_TRUE(Orange(first)) << first[0] << "," << first[1] << "," << first[2];
    EXPECT_FALSE(Orange(ground)) << ground[0] << "," << ground[1] << "," << ground[2];
    EXPECT_GT(Apart(first, ground), 60);
    const std::array<int, 3> bath = rim(TabCentre(1, 2), kRow / 2), bedroom = rim(TabCentre(0, 2), kRow / 2);
    EXPECT_TRUE(Orange(bath)) << bath[0] << "," << bath[1] << "," << bath[2];
    EXPECT_FALSE(Orange(bedroom)) << bedroom[0] << "," << bedroom[1] << "," << bedroom[2];
    EXPECT_GT(Apart(bath, bedroom), 60);

    // The bath's name: light ink on the tab's dark body, inside the tab.
    const Spot tab = TabCentre(1, 2);
    const std::array<int, 3> body = p.At(tab.x - kTab / 2 + 8, kRow - 10);
    int inside = 0;
    for (int x = tab.x - kTab / 2 + 6; x < tab.x + kTab / 2 - 6; ++x)
        for (int y = 8; y < kRow - 8; ++y)
        {
            const std::array<int, 3> c = p.At(x, y);
            inside += c[0] + c[1] + c[2] > body[0] + body[1] + body[2] + 120;
        }
    EXPECT_GT(inside, 20) << "no name in the tab";
}

// On the first floor, framed in the highlight, each level's name stands inside its own button,
// clear of the rims: no name runs across the gap into the button below.
TEST_F(HomeClientWhereAmIRun, EachLevelsNameStandsInsideItsButton)
{
    const Picture& p = run->picture;
    for (int level = 0; level < int(std::size(kDemoLevelNames)); ++level)
    {
        const int top = kColumnTop + level * kRow;
        const auto [first, last] = LightInkRows(p, 8, kRow - 14, top, top + kRow);
        ASSERT_GE(first, 0) << kDemoLevelNames[level] << " is not in its button";
        EXPECT_GE(first, top + 6) << kDemoLevelNames[level] << ": rows " << first << "-" << last;
        EXPECT_LE(last, top + kRow - 6) << kDemoLevelNames[level] << ": rows " << first << "-" << last;
    }
}

// The resident opens the island light's dimmer: the names of its two buttons read on the panel
// as well as the status label's reason does, at 4.5 to 1 at least.
class HomeClientDimmerPanelRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        run = RunTaps({{kStart, ElementCentre(ElementNamed("Island light"), kScreenHeight)}}, kStart + 40 + kTail);
    }
    static void TearDownTestSuite() { RemoveRun(run); }
    static RunResults* run;
};
RunResults* HomeClientDimmerPanelRun::run = nullptr;

TEST_F(HomeClientDimmerPanelRun, TheButtonsNamesReadOnThePanel)
{
    ASSERT_NE(nullptr, run);
    ASSERT_EQ(0, run->playerStatus) << run->playerOutput;
    ASSERT_TRUE(run->pictureRead);
    // The off button's middle, then the on button's, 120 pixels right; each name in the 16 rows
    // below its button's lower edge at row 240.
    struct Name
    {
        const char* text;
        int centre;
    };
    for (const Name& n : {Name{"Off", 260}, Name{"On", 380}})
    {
        const Box below = {n.centre - 28, 240, n.centre + 28, 256};
        EXPECT_GE(InkContrast(run->picture, below), 4.5) << n.text;
    }
}

// The resident opens the evening scene's list in the living room: its three entries share one
// picture, and each shows its state's name below it, so that they can be told apart.
class HomeClientSceneListRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        run = RunTaps({{kStart, TabCentre(1, 3)}, {kStart + 60, ElementCentre(ElementNamed("Evening"), kScreenHeight)}},
                      kStart + 100 + kTail);
    }
    static void TearDownTestSuite() { RemoveRun(run); }
    static RunResults* run;
};
RunResults* HomeClientSceneListRun::run = nullptr;

TEST_F(HomeClientSceneListRun, EachEntryShowsItsNameAndTheyDiffer)
{
    ASSERT_NE(nullptr, run);
    ASSERT_EQ(0, run->playerStatus) << run->playerOutput;
    ASSERT_TRUE(run->pictureRead);
    const Picture& p = run->picture;
    // The list opens with its current entry at the carrier: entries 51 pixels apart, each name in
    // the rows below its picture.
    const Spot carrier = ElementCentre(ElementNamed("Evening"), kScreenHeight);
    std::vector<Box> names;
    for (int i = 0; i < 3; ++i)
    {
        const int centre = carrier.x + (i - 1) * 51;
        names.push_back({centre - 24, carrier.y + 19, centre + 24, carrier.y + 33});
        EXPECT_GE(InkContrast(p, names.back()), 4.5) << "entry " << i << " has no name";
    }
    // Names of other lengths and letters: the boxes differ in many pixels, pairwise.
    for (size_t a = 0; a < names.size(); ++a)
        for (size_t b = a + 1; b < names.size(); ++b)
        {
            int differ = 0;
            for (int y = 0; y < names[a].bottom - names[a].top; ++y)
                for (int x = 0; x < names[a].right - names[a].left; ++x)
                    differ += Apart(p.At(names[a].left + x, names[a].top + y), p.At(names[b].left + x, names[b].top + y)) > 150;
            EXPECT_GT(differ, 20) << "entries " << a << " and " << b << " look alike";
        }
}

// Each entry shows its state's pictogram so that it is seen on the state's colour, by 3 to 1 at
// least: the night's dark blue showed its strokes dark on it. The chosen entry is under the
// toolkit's highlight, in no state's colour, and is left out.
TEST_F(HomeClientSceneListRun, EachEntrysPictogramStandsOutOnItsColour)
{
    ASSERT_NE(nullptr, run);
    ASSERT_TRUE(run->pictureRead);
    const DemoElement& evening = ElementNamed("Evening");
    const Spot carrier = ElementCentre(evening, kScreenHeight);
    int checked = 0;
    for (int i = 0; i < 3; ++i)
    {
        // Inside the entry's picture, from a corner of its margin, which shows the state's colour.
        const int centre = carrier.x + (i - 1) * 51;
        const Box picture = {centre - 16, carrier.y - 22, centre + 16, carrier.y + 12};
        const std::array<int, 3> ground = run->picture.At(picture.left, picture.top);
        bool stateColour = false;
        for (const DemoColour& c : evening.states)
            stateColour |= Apart(ground, Rgb(c)) < 12;
        if (!stateColour)
            continue;
        EXPECT_GE(InkContrast(run->picture, picture), 3.0) << "entry " << i << " on " << ground[0] << "," << ground[1] << "," << ground[2];
        ++checked;
    }
    EXPECT_GE(checked, 2) << "fewer than two entries show their state's colour";
}

// The bath's picture names its level: the ink of "FIRST FLOOR" above the room, below the tab bar,
// as wide as those words (the ground floor's name is a letter wider).
TEST_F(HomeClientWhereAmIRun, TheBathShowsItsOwnLevelsName)
{
    ASSERT_EQ("FIRST FLOOR", DemoLevelTitle(1));
    const Picture& p = run->picture;
    const DemoArea& bath = DemoAreas()[4];
    ASSERT_EQ(1, bath.level);
    const std::array<int, 3> wall = Rgb(bath.wall);
    const Spot top = PlanSpot(kDemoWallInset, kDemoLevelTitleTop, kScreenHeight);
    const Spot bottom = PlanSpot(kDemoWallInset, kDemoLevelTitleTop + 8 * kDemoLevelTitleScale, kScreenHeight);
    EXPECT_GE(top.y, kRow) << "the title runs under the tab bar";
    int left = p.width, right = -1;
    for (int y = top.y; y <= bottom.y; ++y)
        for (int x = kRow; x < p.width; ++x)
            if (Apart(p.At(x, y), wall) < 90)
            {
                left = std::min(left, x);
                right = std::max(right, x + 1);
            }
    ASSERT_GE(right, 0) << "no title over the room";
    // Block letters 6 units apart times the scale, the last one without its gap.
    const int width = int(std::string_view("FIRST FLOOR").size()) * 6 * kDemoLevelTitleScale - kDemoLevelTitleScale;
    const Spot end = PlanSpot(kDemoWallInset + width, 0, kScreenHeight);
    EXPECT_NEAR(top.x, left, 3);
    EXPECT_NEAR(end.x, right, 3);
}

// The resident opens the living room's weekly program.
constexpr int kWeeklyFrames = kStart + 100 + kTail;

class HomeClientWeeklyPanelRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        run = RunTaps({{kStart, TabCentre(1, 3)}, {kStart + 50, ElementCentre(ElementNamed("Heating program"), kScreenHeight)}},
                      kWeeklyFrames);
    }
    static void TearDownTestSuite() { RemoveRun(run); }
    void SetUp() override
    {
        ASSERT_NE(nullptr, run);
        ASSERT_EQ(0, run->playerStatus) << run->playerOutput;
        ASSERT_TRUE(run->pictureRead);
    }
    static RunResults* run;
};
RunResults* HomeClientWeeklyPanelRun::run = nullptr;

// The panel fills the screen's width and 1.5 of its 2 units of height, in the middle, over a
// shade: the names of the level column under it do not show through; above and below it the plan
// is dimmed.
TEST_F(HomeClientWeeklyPanelRun, ThePanelCoversWhatLiesUnderIt)
{
    const Picture& p = run->picture;
    // "Ground floor" stands inside its row, across the column.
    const int nameTop = kColumnTop + 6, nameBottom = kColumnTop + kRow - 6;
    ASSERT_GT(nameTop, int(0.25 * kScreenHeight / 2)) << "the name is under the panel";
    // The column's buttons are dark, their names light: through a see-through panel either would
    // show. Under this one, inside its rounded edge, everything is the panel's light grey and white.
    int through = 0;
    for (int y = nameTop; y < nameBottom; ++y)
        for (int x = 16; x < kRow - 6; ++x)
        {
            const std::array<int, 3> c = p.At(x, y);
            through += c[0] + c[1] + c[2] < 3 * 150;
        }
    EXPECT_EQ(0, through) << "the level column shows through the panel";
    // Above the panel the tab bar is under the shade: darker than a tab bar in the open.
    const std::array<int, 3> barGap = p.At(kRow + 4, 4);
    EXPECT_LT(barGap[0] + barGap[1] + barGap[2], 3 * 100) << barGap[0] << "," << barGap[1] << "," << barGap[2];
}
} // namespace home_client_where

namespace home_client_where
{
// The status label in its corner lies under the pop-up's shade with the plan, dimmed: above it,
// its "connected" stayed bright over every pop-up.
TEST_F(HomeClientWeeklyPanelRun, TheStatusLabelIsUnderTheShade)
{
    const std::array<int, 3> corner = run->picture.At(run->picture.width - 3, run->picture.height - 3);
    std::printf("the label's corner under the weekly panel: %d,%d,%d\n", corner[0], corner[1], corner[2]);
    // Above the shade its green was 118 to 142; under it, 30.
    EXPECT_LT(corner[1], 70) << corner[0] << "," << corner[1] << "," << corner[2];
}
} // namespace home_client_where
