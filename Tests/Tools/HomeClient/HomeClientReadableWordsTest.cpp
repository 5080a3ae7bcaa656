// Every word the plan shows, read from the pictures as a resident reads them: each text stands out
// against what lies under it by 4.5 to 1 at least, keeps to its element's box, and the status
// label says what went wrong in a resident's words. One run rests on the kitchen (its message the
// first value, "Good morning"; the settings' pictogram; the level column beside the page), one
// goes to the hall, one opens the hall's door code; two start from what an earlier session left, a
// damaged configuration and a server that is gone.

#include "HomeClientRun.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace home_client_words
{
using namespace homeclient;

constexpr int kScreenHeight = 480;
constexpr int kScreenWidth = 640;
// The plan is there by then.
constexpr int kStart = 360;
constexpr int kTail = 40;
// The level column's rows and the tabs, as in the other suites: rows of 0.3 units, tabs of 0.35
// centred in the bar right of the column.
constexpr int kRow = int(0.3 * kScreenHeight / 2);
constexpr int kTab = int(0.35 * kScreenHeight / 2);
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

Box Clipped(Box b) { return {std::max(b.left, 0), std::max(b.top, 0), std::min(b.right, kScreenWidth), std::min(b.bottom, kScreenHeight)}; }

// A text's contrast with what it stands on: the ground is the colour most pixels of the box have
// (the backing, or the picture where there is none), the ink the pixel standing out most against it.
double TextContrast(const Picture& p, Box box)
{
    box = Clipped(box);
    std::map<std::array<int, 3>, int> counts;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            ++counts[p.At(x, y)];
    if (counts.empty())
        return 1.0;
    std::array<int, 3> ground = counts.begin()->first;
    int most = 0;
    for (const auto& [colour, count] : counts)
        if (count > most)
        {
            most = count;
            ground = colour;
        }
    double contrast = 1.0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            contrast = std::max(contrast, Contrast(p.At(x, y), ground));
    return contrast;
}

std::string Shown(const std::array<int, 3>& c)
{
    return std::to_string(c[0]) + "," + std::to_string(c[1]) + "," + std::to_string(c[2]);
}

class HomeClientReadableWordsRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        kitchen = RunTaps({}, kStart + kTail);
        living = RunTaps({{kStart, TabCentre(1, 3)}}, kStart + kTail);
        hall = RunTaps({{kStart, TabCentre(2, 3)}}, kStart + kTail);
        const Spot code = ElementCentre(ElementNamed("Door code"), kScreenHeight);
        doorCode = RunTaps({{kStart, TabCentre(2, 3)}, {kStart + 60, code}}, kStart + 60 + 60);
    }
    static void TearDownTestSuite()
    {
        RemoveRun(kitchen);
        RemoveRun(living);
        RemoveRun(hall);
        RemoveRun(doorCode);
    }
    static void Check(const RunResults* run)
    {
        ASSERT_NE(nullptr, run);
        ASSERT_EQ(0, run->playerStatus) << run->playerOutput;
        ASSERT_TRUE(run->pictureRead);
    }
    static RunResults* kitchen;
    static RunResults* living;
    static RunResults* hall;
    static RunResults* doorCode;
};
RunResults* HomeClientReadableWordsRun::kitchen = nullptr;
RunResults* HomeClientReadableWordsRun::living = nullptr;
RunResults* HomeClientReadableWordsRun::hall = nullptr;
RunResults* HomeClientReadableWordsRun::doorCode = nullptr;

// The kitchen's label, its position element and its message ("Good morning", the value the server
// gives first) each read on their box; before, "You are here" and "Pantry" stood on the floor at
// 2.8 to 1 and the message ran across the wall.
TEST_F(HomeClientReadableWordsRun, TheKitchensTextsReadInsideTheirBoxes)
{
    Check(kitchen);
    const Picture& p = kitchen->picture;
    // Each text's first line, from its box's top left.
    for (const char* name : {"Message", "Pantry", "You are here"})
    {
        Box line = ElementBox(ElementNamed(name), kScreenHeight);
        line.bottom = line.top + kTabNameRows + 6;
        const double contrast = TextContrast(p, line);
        std::printf("%s at %.2f:1\n", name, contrast);
        EXPECT_GE(contrast, 4.5) << name;
    }

    // Right of the message's box, up to the wall, on its rows: the floor, no word and no backing.
    const DemoElement& message = ElementNamed("Message");
    const Box box = ElementBox(message, kScreenHeight);
    const std::array<int, 3> floor = Rgb(DemoAreas()[0].floor);
    const int wall = PlanSpot(kDemoPlanWidth - kDemoWallInset - kDemoWallThickness, 0, kScreenHeight).x;
    ASSERT_LT(box.right + 2, wall);
    int outside = 0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.right + 2; x < wall - 1; ++x)
        {
            const std::array<int, 3> c = p.At(x, y);
            outside += std::abs(c[0] - floor[0]) + std::abs(c[1] - floor[1]) + std::abs(c[2] - floor[2]) > 40;
        }
    EXPECT_EQ(0, outside) << "the message runs out of its box";
    EXPECT_EQ(std::string::npos, kitchen->playerOutput.find("Step ")) << "the message was not the first value";
}

// How far right of the kitchen's the page of the area stands: the first of three pixels in a row in
// the colour of the area's outer wall, on a row below the doors and windows of the left walls, against the
// column where the kitchen's wall stands; -1 when there is none near it.
int PageShift(const Picture& p, const DemoArea& area)
{
    const std::array<int, 3> wall = Rgb(area.wall);
    const Spot rest = PlanSpot(kDemoWallInset, 700, p.height);
    auto isWall = [&](int x) {
        const std::array<int, 3> c = p.At(x, rest.y);
        return std::abs(c[0] - wall[0]) + std::abs(c[1] - wall[1]) + std::abs(c[2] - wall[2]) < 30;
    };
    for (int x = rest.x - 4; x < rest.x + 40 && x + 2 < p.width; ++x)
        if (isWall(x) && isWall(x + 1) && isWall(x + 2))
            return x - rest.x;
    return -1;
}

// Every pictogram of the ground floor's rooms stands out on its state's colour by 3 to 1 at least,
// the bar for what is seen rather than read: its strokes drawn dark on a light colour and light on
// a dark one. The living room's help link, black, showed as a black square (1.00 to 1), the
// kitchen's dining light dark red strokes on red (3.12 to 1). The kinds drawn in words, a picture
// or a meter are left to the other cases.
TEST_F(HomeClientReadableWordsRun, EveryPictogramStandsOutOnItsStatesColour)
{
    const RunResults* runs[] = {kitchen, living, hall};
    for (const RunResults* run : runs)
        Check(run);
    const std::string_view notPictograms[] = {link::PlanKindText, link::PlanKindTextDisplay, link::PlanKindCamera, link::PlanKindGauge};
    int checked = 0;
    for (const DemoElement& e : DemoElements())
    {
        if (e.area > 2 || std::find(std::begin(notPictograms), std::end(notPictograms), e.kind) != std::end(notPictograms))
            continue;
        const Picture& p = runs[e.area]->picture;
        // Inside the cell, off its edge, which the floor's pixels blend into; a room whose picture
        // is narrower than the kitchen's stands a little further right.
        const int shift = PageShift(p, DemoAreas()[size_t(e.area)]);
        ASSERT_GE(shift, 0) << DemoAreas()[size_t(e.area)].name << ": its outer wall is not where the page stands";
        Box box = ElementBox(e, kScreenHeight);
        box = {box.left + shift + 2, box.top + 2, box.right + shift - 2, box.bottom - 2};
        const double contrast = TextContrast(p, box);
        const std::array<int, 3> ground = p.At(box.left + 1, (box.top + box.bottom) / 2);
        std::printf("%s at %.2f:1 on %s\n", e.name.c_str(), contrast, Shown(ground).c_str());
        EXPECT_GE(contrast, 3.0) << e.name << " on " << Shown(ground);
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

// The ground floor's tab names, each as sharp as the others: "Kitchen", between two pixels,
// read at 3.58 to 1 beside 6.10 for the others.
TEST_F(HomeClientReadableWordsRun, EveryTabNameReads)
{
    Check(kitchen);
    const Picture& p = kitchen->picture;
    double least = 21.0, most = 1.0;
    for (int i = 0; i < 3; ++i)
    {
        const Spot tab = TabCentre(i, 3);
        const double contrast = TextContrast(p, {tab.x - kTab / 2 + 8, 10, tab.x + kTab / 2 - 8, kRow - 10});
        std::printf("tab %s at %.2f:1\n", DemoAreas()[size_t(i)].name.c_str(), contrast);
        EXPECT_GE(contrast, 4.5) << DemoAreas()[size_t(i)].name;
        least = std::min(least, contrast);
        most = std::max(most, contrast);
    }
    EXPECT_GT(least, most * 0.8) << "one name is fainter than the others";
}

// The connection settings' button, the level column's last row, shows its pictogram: a light cog
// on the column's blue. With an empty caption on a plain look it was read as a floor without a name.
TEST_F(HomeClientReadableWordsRun, TheSettingsButtonShowsItsPictogram)
{
    Check(kitchen);
    const Picture& p = kitchen->picture;
    const int columnTop = int((2.0 - 0.9) / 2 * kScreenHeight / 2), top = columnTop + 2 * kRow;
    int light = 0;
    for (int y = top + 6; y < top + kRow - 6; ++y)
        for (int x = 6; x < kRow - 6; ++x)
        {
            const std::array<int, 3> c = p.At(x, y);
            light += c[0] > 200 && c[1] > 200 && c[2] > 200;
        }
    EXPECT_GT(light, 200) << "no pictogram on the settings button";
}

bool Near(const std::array<int, 3>& a, const std::array<int, 3>& b, int tolerance)
{
    return std::abs(a[0] - b[0]) <= tolerance && std::abs(a[1] - b[1]) <= tolerance && std::abs(a[2] - b[2]) <= tolerance;
}

// Above and below its buttons the level column shows its own see-through white over the margin of
// the plan's picture, alike from the screen's edge to the page, and the kitchen's page starts
// where the column ends. The plan's picture lay stretched over the whole screen, askew of the
// page, and the wall and floor of its first room showed through the column at x 60-71, rows
// 100-399, as a strip of another picture (the wall at 124,115,106 beside the column's 238,238,231).
TEST_F(HomeClientReadableWordsRun, TheLevelColumnShowsNoStripOfAnotherPicture)
{
    Check(kitchen);
    const Picture& p = kitchen->picture;
    const DemoPicture& plan = DemoPictureNamed(std::string(kDemoPlanImage));
    const DemoPicture& page = DemoPictureNamed(DemoAreas()[0].image);
    ASSERT_GT(plan.width, 0);
    ASSERT_GT(page.width, 0);
    // The column's white, a tenth, over the plan picture's margin.
    const std::array<int, 3> margin = plan.At(0, 0);
    std::array<int, 3> column{};
    for (size_t i = 0; i < 3; ++i)
        column[i] = int(std::lround(margin[i] * 0.9 + 255 * 0.1));
    const int buttonsTop = int((2.0 - 0.9) / 2 * kScreenHeight / 2), buttonsBottom = buttonsTop + 3 * kRow;
    int unlike = 0;
    Spot first = {-1, -1};
    for (int y = 0; y < kScreenHeight; ++y)
    {
        if (y >= buttonsTop && y < buttonsBottom)
            continue;
        for (int x = 0; x < kRow; ++x)
            if (!Near(p.At(x, y), column, 2) && unlike++ == 0)
                first = {x, y};
    }
    EXPECT_EQ(0, unlike) << "the column shows " << unlike << " other pixels, first at " << first.x << "," << first.y << ": "
                         << (unlike > 0 ? Shown(p.At(first.x, first.y)) : "") << " for " << Shown(column);
    // The page's left margin, from the column's edge on, on every row below the tab bar.
    const std::array<int, 3> pageMargin = page.At(0, page.height / 2);
    int offPage = 0;
    for (int y = kRow; y < kScreenHeight; ++y)
        offPage += !Near(p.At(kRow, y), pageMargin, 2);
    EXPECT_EQ(0, offPage) << "the page does not start where the column ends";
}

// The front door's state, white, hangs below the door over the hall's floor and its mat: 1.1 to 1
// before. The phone's presence text stands on the floor too.
TEST_F(HomeClientReadableWordsRun, TheHallsTextsRead)
{
    Check(hall);
    const Picture& p = hall->picture;
    const Box door = ElementBox(ElementNamed("Front door"), kScreenHeight);
    // Each half on its own: the word stands half on the floor, half on the mat.
    const int middle = (door.left + door.right) / 2;
    const double closed = std::min(TextContrast(p, {door.left - 6, door.bottom + 1, middle, door.bottom + 17}),
                                   TextContrast(p, {middle, door.bottom + 1, door.right + 6, door.bottom + 17}));
    std::printf("Closed at %.2f:1\n", closed);
    EXPECT_GE(closed, 4.5) << "\"Closed\"";
    Box phone = ElementBox(ElementNamed("Phone at home"), kScreenHeight);
    phone.bottom = phone.top + kTabNameRows + 6;
    const double presence = TextContrast(p, phone);
    std::printf("Phone at home at %.2f:1\n", presence);
    EXPECT_GE(presence, 4.5) << "\"Phone at home\"";
}

// The door code's field: "Code" at its left, read at 1.5 to 1 in grey on the orange field before.
TEST_F(HomeClientReadableWordsRun, TheCodeFieldsWordReads)
{
    Check(doorCode);
    const Picture& p = doorCode->picture;
    // The field: the orange rectangle in the screen's upper half, whatever the keyboard lifted it to.
    Box field = {kScreenWidth, kScreenHeight, -1, -1};
    for (int y = 0; y < kScreenHeight / 2; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
        {
            const std::array<int, 3> c = p.At(x, y);
            if (c[0] > 120 && c[0] - c[2] > 100 && c[1] > 60 && c[1] < c[0] - 30)
            {
                field.left = std::min(field.left, x);
                field.top = std::min(field.top, y);
                field.right = std::max(field.right, x + 1);
                field.bottom = std::max(field.bottom, y + 1);
            }
        }
    ASSERT_GT(field.right - field.left, 100) << "no code field";
    const int middle = (field.top + field.bottom) / 2;
    const Box word = {field.left, middle - 8, field.left + 40, middle + 8};
    std::printf("Code at %.2f:1\n", TextContrast(p, word));
    EXPECT_GE(TextContrast(p, word), 4.5) << "field " << field.left << "," << field.top << " - " << field.right << "," << field.bottom
                                          << ", ground at " << Shown(p.At(word.left + 2, middle));
}

// ---- the status label's words ---------------------------------------------------------------

// Every text the status label showed, its lines joined again, with how many lines each took.
std::vector<std::pair<std::string, int>> ShownLabels(const RunResults& run)
{
    const std::string marker = "Session: status label shows ";
    std::vector<std::pair<std::string, int>> shown;
    std::istringstream output(run.playerOutput);
    for (std::string line; std::getline(output, line);)
    {
        const size_t at = line.find(marker);
        if (at == std::string::npos)
            continue;
        const int lines = std::atoi(line.c_str() + at + marker.size());
        std::string text = line.substr(line.find(": ", at + marker.size()) + 2);
        for (size_t cut; (cut = text.find(" | ")) != std::string::npos;)
            text.replace(cut, 3, " ");
        shown.push_back({text, lines});
    }
    return shown;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Stores a profile for a server that is not there (port 1), selected, as the resident's first session did.
void SaveGoneProfile(const std::string& root)
{
    const std::string save = "XDG_CONFIG_HOME=" + Quote(root + "/config") + " VARAV_CLIENT_PASSWORD=demo mono " +
                             Quote(Build() + "/Data/Managed/varav-client-console.exe") +
                             " --save-only --host 127.0.0.1:1 --user demo --data " + Quote(Documents(root)) + " --keys " +
                             Quote(root + "/config/varav-keys") + " >/dev/null 2>&1";
    (void)!std::system(save.c_str());
}

// What an earlier session left, and what the label must say about it, whole and in plain words.
TEST(HomeClientResidentWordsRun, TheLabelSaysWhatAnEarlierSessionLeftInPlainWords)
{
    struct Case
    {
        const char* what;
        std::function<void(const std::string&)> prepare;
        bool saveProfile;
        const char* said;
        const char* technical; // what the label showed before, and never shows now
    };
    const Case cases[] = {
        {"a damaged installed configuration",
         [](const std::string& root) {
             if (!InstallEarlier(root, false))
                 return;
             std::vector<uint8_t> bytes = ReadFile(Installed(root));
             bytes.resize(std::min<size_t>(bytes.size(), 30000));
             std::ofstream(Installed(root), std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(bytes.data()),
                                                                                      std::streamsize(bytes.size()));
         },
         true, "The stored plan was damaged and is downloaded again", "set aside"},
        {"a server that is gone",
         [](const std::string& root) {
             if (InstallEarlier(root, false))
                 SaveGoneProfile(root);
         },
         false, "out of date: the server can't be reached", "Connection refused"},
    };
    for (const Case& c : cases)
    {
        RunOptions options;
        options.input = Ticks(300);
        options.frames = 300;
        options.everyLine = true;
        options.saveProfile = c.saveProfile;
        options.prepare = c.prepare;
        RunResults* run = RunHomeClient(options);
        ASSERT_NE(nullptr, run);
        EXPECT_EQ(0, run->playerStatus) << c.what << "\n" << run->playerOutput;
        bool said = false;
        std::string all;
        for (const auto& [text, lines] : ShownLabels(*run))
        {
            all += text + " (" + std::to_string(lines) + " lines)\n";
            said = said || text == c.said;
            EXPECT_EQ(std::string::npos, text.find(c.technical)) << c.what << ": " << text;
            EXPECT_EQ(std::string::npos, text.find("...")) << c.what << ": cut, " << text;
        }
        EXPECT_TRUE(said) << c.what << ", the label showed:\n" << all;
        RemoveRun(run);
    }
}
} // namespace home_client_words

namespace home_client_words
{
// The server sends the kitchen's message a sentence longer than its box: cut there, it is read
// whole by a tap on it, in a pop-up across the view, over the shade.
const char* const kLongMessage =
    "The heating will be serviced on Tuesday morning between eight and ten, so please leave the cellar door open for the engineer today.";

RunResults* RunLongMessage(bool tapped)
{
    const DemoElement& message = ElementNamed("Message");
    RunOptions options;
    options.captureFramerate = kScriptedTapFramerate;
    std::vector<std::pair<int, Spot>> taps;
    if (tapped)
        taps.push_back({kStart, ElementCentre(message, kScreenHeight)});
    options.input = Taps(taps, kStart + kTail);
    options.frames = kStart + kTail;
    options.planBy = kStart - 60;
    options.pushAfter = "out kind=2 type=12 id=" + std::to_string(message.id) + " ";
    options.push = "push 2 " + std::to_string(message.id) + " 12 " + kLongMessage;
    return RunHomeClient(options);
}

// The pop-up's rows: over the level column at the view's left, mostly light, as the pop-up's
// ground is, where the same rows of the picture without it are not (the column's buttons are dark,
// and under the shade all is dimmed); and the ink (the text's colour, dark) inside the pop-up's
// width on them.
struct PopupRows
{
    int count = 0, top = -1, bottom = -1;
    int inkLeft = kScreenWidth, inkRight = -1, inkRows = 0;
};

PopupRows FindPopupRows(const Picture& p, const Picture& without)
{
    auto light = [](const std::array<int, 3>& c) { return c[0] + c[1] + c[2] >= 3 * 180; };
    auto dark = [](const std::array<int, 3>& c) { return c[0] + c[1] + c[2] < 3 * 100; };
    auto mostlyLight = [&](const Picture& picture, int y) {
        int count = 0;
        for (int x = 16; x < 68; ++x)
            count += light(picture.At(x, y));
        return count * 10 >= (68 - 16) * 6;
    };
    PopupRows rows;
    for (int y = kRow; y < p.height - kRow; ++y)
    {
        if (!mostlyLight(p, y) || mostlyLight(without, y))
            continue;
        ++rows.count;
        rows.top = rows.top < 0 ? y : rows.top;
        rows.bottom = y;
        bool inked = false;
        // Inside the pop-up: the view less 0.05 units (12 pixels) each side.
        for (int x = 14; x < p.width - 14; ++x)
            if (dark(p.At(x, y)))
            {
                rows.inkLeft = std::min(rows.inkLeft, x);
                rows.inkRight = std::max(rows.inkRight, x);
                inked = true;
            }
        rows.inkRows += inked;
    }
    return rows;
}

class HomeClientWholeMessageRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        shown = RunLongMessage(false);
        opened = RunLongMessage(true);
    }
    static void TearDownTestSuite()
    {
        RemoveRun(shown);
        RemoveRun(opened);
    }
    static RunResults* shown;
    static RunResults* opened;
};
RunResults* HomeClientWholeMessageRun::shown = nullptr;
RunResults* HomeClientWholeMessageRun::opened = nullptr;

// Without the tap, the message keeps to its box; with it, the sentence stands in two lines across
// the view, in a band over the level column, over a shade that dims the tab bar.
TEST_F(HomeClientWholeMessageRun, ATapOnTheCutMessageShowsItWhole)
{
    for (RunResults* run : {shown, opened})
    {
        ASSERT_NE(nullptr, run);
        ASSERT_EQ(0, run->playerStatus) << run->playerOutput;
        ASSERT_TRUE(run->pictureRead);
    }
    const PopupRows after = FindPopupRows(opened->picture, shown->picture);
    std::printf("pop-up rows %d to %d (%d), ink %d to %d in %d of them\n", after.top, after.bottom, after.count, after.inkLeft,
                after.inkRight, after.inkRows);
    // One band as tall as the sentence's two lines, the lines across it from near its left to near
    // its right.
    EXPECT_LE(after.bottom - after.top, 3 * (kTabNameRows + 6));
    EXPECT_GE(after.count, 2 * kTabNameRows);
    EXPECT_GE(after.inkRows, 2 * 7) << "no two lines of the whole sentence";
    EXPECT_LT(after.inkLeft, kScreenWidth / 10);
    EXPECT_GT(after.inkRight, kScreenWidth * 9 / 10);
    const std::array<int, 3> bar = opened->picture.At(kRow + 4, 4), open = shown->picture.At(kRow + 4, 4);
    EXPECT_LT(bar[0] + bar[1] + bar[2], open[0] + open[1] + open[2]) << "the tab bar is not under the shade";
}
} // namespace home_client_words
