// The floor plan as a resident operates it, in one whole-client run against the simulator serving a
// variant of the demo installation: the bedroom's picture is a dark square on blue and the room has
// no elements, and the level and tab looks are half transparent, so the mark behind the selected row
// shows through them. The resident goes to the living room and taps its link, chooses the first
// floor, drags the bedroom's picture, pinches it wider, and goes to the bath and back. The oracles: the simulator's record of frames,
// the player's output and the last frame's pixels.

#include "HomeClientPlanFiles.h"
#include "HomeClientRun.h"

#include <algorithm>
#include <cmath>

namespace home_client_plan
{
using namespace homeclient;
using home_client_plan_files::PastClosing;

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr double kUnit = kScreenHeight / 2.0;
constexpr int kFrames = 680;
// Commands of the session itself (hellos, bind) carry ids from here on.
constexpr unsigned kFirstSessionId = 1000000;

// The bedroom picture: kPictureWidth x kPictureHeight pixels of blue with a dark square.
constexpr int kPictureWidth = 64, kPictureHeight = 32;
constexpr int kMarkLeft = 28, kMarkTop = 12, kMarkSize = 8;
constexpr std::array<int, 3> kPictureBlue = {150, 170, 230};
constexpr std::array<int, 3> kMarkColour = {20, 20, 20};

std::vector<uint8_t> EncodeRgba(int width, int height, const std::vector<uint8_t>& rgba)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr))
        return {};
    std::vector<uint8_t> bytes(size);
    if (!png_image_write_to_memory(&image, bytes.data(), &size, 0, rgba.data(), 0, nullptr))
        return {};
    bytes.resize(size);
    return bytes;
}

std::vector<uint8_t> BedroomPicture()
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < kPictureHeight; ++y)
        for (int x = 0; x < kPictureWidth; ++x)
        {
            const bool mark = x >= kMarkLeft && x < kMarkLeft + kMarkSize && y >= kMarkTop && y < kMarkTop + kMarkSize;
            const std::array<int, 3>& c = mark ? kMarkColour : kPictureBlue;
            rgba.insert(rgba.end(), {uint8_t(c[0]), uint8_t(c[1]), uint8_t(c[2]), 255});
        }
    return EncodeRgba(kPictureWidth, kPictureHeight, rgba);
}

// The demo's atlas with its second cell, the level and tab buttons' look, light grey at half alpha;
// the elements' cells stay as they are.
std::vector<uint8_t> TranslucentAtlas()
{
    std::vector<uint8_t> rgba;
    int width = 0, height = 0;
    for (const DemoImage& image : DemoImages())
        if (image.name == kDemoAtlasImage)
        {
            png_image png;
            std::memset(&png, 0, sizeof png);
            png.version = PNG_IMAGE_VERSION;
            if (!png_image_begin_read_from_memory(&png, image.data.data(), image.data.size()))
                return {};
            png.format = PNG_FORMAT_RGBA;
            width = int(png.width);
            height = int(png.height);
            rgba.assign(PNG_IMAGE_SIZE(png), 0);
            if (!png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr))
                return {};
        }
    if (width < 2 * kDemoAtlasSize || height < kDemoAtlasSize)
        return {};
    for (int y = 0; y < kDemoAtlasSize; ++y)
        for (int x = kDemoAtlasSize; x < 2 * kDemoAtlasSize; ++x)
        {
            uint8_t* pixel = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
            pixel[0] = pixel[1] = pixel[2] = 224;
            pixel[3] = 128;
        }
    return EncodeRgba(width, height, rgba);
}

const DemoArea& Bedroom()
{
    for (const DemoArea& area : DemoAreas())
        if (area.name == "Bedroom")
            return area;
    ADD_FAILURE() << "the demo home has no bedroom";
    return DemoAreas().front();
}

// The demo plan with the bedroom's elements left out, so that the only dark pixels on its floor are
// the mark's. The demo shows every area's picture; the variant relies on that.
std::string PlanVariant()
{
    std::string plan = DemoPlanJson(1);
    const std::string name = "{\"" + std::string(link::PlanKeyName) + "\":\"" + Bedroom().name + "\"";
    const size_t start = plan.find(name);
    if (start == std::string::npos)
        return std::string();
    const size_t end = PastClosing(plan, start);
    if (end == std::string::npos)
        return std::string();
    std::string bedroom = plan.substr(start, end - start);
    if (bedroom.find("\"" + std::string(link::PlanKeyAreaPictureBackground) + "\":true") == std::string::npos)
        return std::string();
    const std::string elements = "\"" + std::string(link::PlanKeyElements) + "\":";
    const size_t list = bedroom.find(elements);
    if (list == std::string::npos)
        return std::string();
    const size_t listStart = list + elements.size();
    const size_t listEnd = PastClosing(bedroom, listStart);
    if (listEnd == std::string::npos)
        return std::string();
    bedroom.replace(listStart, listEnd - listStart, "[]");
    plan.replace(start, end - start, bedroom);
    // The tabs take the level buttons' light tint, so the orange highlight shows through their
    // half-transparent look as it does through the level buttons'.
    auto colour = [](int r, int g, int b) {
        return "{\"" + std::string(link::PlanKeyRed) + "\":" + std::to_string(r) + ",\"" + std::string(link::PlanKeyGreen) +
               "\":" + std::to_string(g) + ",\"" + std::string(link::PlanKeyBlue) + "\":" + std::to_string(b) + "}";
    };
    const std::string tab = colour(190, 205, 240), light = colour(235, 240, 250);
    for (size_t at = plan.find(tab); at != std::string::npos; at = plan.find(tab, at + light.size()))
        plan.replace(at, tab.size(), light);
    return plan;
}

std::vector<DemoImage> ImagesVariant()
{
    std::vector<DemoImage> images = DemoImages();
    for (DemoImage& image : images)
    {
        if (image.name == Bedroom().image)
            image.data = BedroomPicture();
        if (image.name == kDemoAtlasImage)
            image.data = TranslucentAtlas();
    }
    return images;
}

// The level column: three rows of 0.3 units (two levels and the plan button), centred in its height.
constexpr int kRow = int(0.3 * kUnit);
constexpr int kColumnTop = int((2.0 - 0.9) / 2 * kUnit);
constexpr Spot kFirstFloor = {kRow / 2, kColumnTop + kRow + kRow / 2};
// A level's tabs along the bar right of the column: names narrower than the bar is high give each
// tab the bar's height and 0.05 units, and the tabs are centred in the bar.
constexpr int kTab = int(0.35 * kUnit);
constexpr Spot TabCentre(int index, int count)
{
    return {kRow + (kScreenWidth - kRow - count * kTab) / 2 + index * kTab + kTab / 2, kRow / 2};
}
// The ground floor's kitchen, living room and hall; the first floor's bedroom and bath.
constexpr Spot kLivingRoomTab = TabCentre(1, 3);
constexpr Spot kBedroomTab = TabCentre(0, 2);
constexpr Spot kBathTab = TabCentre(1, 2);
// The living room slides in before its link is tapped.
constexpr int kLivingRoomFrame = 300;
constexpr int kLinkFrame = 340;
constexpr int kLevelFrame = 360;
constexpr int kBathFrame = 500;
constexpr int kBackFrame = 580;

// Where the bedroom's picture stands before it is touched: the area's frame starts right of the level
// column and below the tab bar, 0.3 units each; the picture fills the frame's width keeping its
// aspect and stands in the middle of its height.
struct Rect
{
    double left, top, width, height;
};

Rect PictureAtRest()
{
    const double frameWidth = 2.0 * kDemoPlanWidth / kDemoPlanHeight * 0.85 * kUnit, frameHeight = 2.0 * 0.85 * kUnit;
    const double height = frameWidth * kPictureHeight / kPictureWidth;
    return {0.3 * kUnit, 0.3 * kUnit + (frameHeight - height) / 2, frameWidth, height};
}

// The drag: pressed at kDragFrom, then kDragSteps moves of kDragStep pixels each. The manipulation
// takes hold at the first move that has gone 25 pixels or more from the press (in x or y), and the
// point pressed follows the finger from there: the picture travels as far as the finger did.
constexpr Spot kDragFrom = {200, 330};
constexpr Spot kDragStep = {10, -4};
constexpr int kDragSteps = 10;
constexpr int kDragFrame = 420;
constexpr int kPinchFrame = 460;

Spot FingerTravel() { return {kDragSteps * kDragStep.x, kDragSteps * kDragStep.y}; }

// The mark's centre after the drag, in screen pixels from the top left.
std::array<double, 2> MarkCentreAfterDrag()
{
    const Rect rest = PictureAtRest();
    const double scale = rest.width / kPictureWidth;
    const Spot travel = FingerTravel();
    return {rest.left + (kMarkLeft + kMarkSize / 2.0) * scale + travel.x, rest.top + (kMarkTop + kMarkSize / 2.0) * scale + travel.y};
}

// The pinch: two fingers about the mark's centre after the drag, kPinchStart pixels apart
// horizontally, each moving kPinchStep outwards per frame. It takes hold when their distance has
// changed by 25 pixels; the picture scales by the distance over the distance at the press.
constexpr int kPinchStart = 80;
constexpr int kPinchStep = 6;
constexpr int kPinchSteps = 22;

double PinchFactor() { return double(kPinchStart + 2 * kPinchSteps * kPinchStep) / double(kPinchStart); }

std::string InputScript()
{
    const Spot link = ElementCentre(ElementNamed("Help"), kScreenHeight);
    const std::array<double, 2> mark = MarkCentreAfterDrag();
    const int cx = int(std::lround(mark[0])), cy = int(std::lround(mark[1]));
    std::ostringstream out;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        out << "tick " << frame / 60.0 << "\n";
        for (const auto& [at, spot] : {std::pair<int, Spot>{kLivingRoomFrame, kLivingRoomTab}, std::pair<int, Spot>{kLinkFrame, link},
                                      std::pair<int, Spot>{kLevelFrame, kFirstFloor}, std::pair<int, Spot>{kBathFrame, kBathTab},
                                      std::pair<int, Spot>{kBackFrame, kBedroomTab}})
        {
            if (frame == at)
                out << "touch 0 began " << spot.x << " " << spot.y << " 1\n";
            if (frame == at + 1)
                out << "touch 0 ended " << spot.x << " " << spot.y << " 1\n";
        }
        const int drag = frame - kDragFrame;
        if (drag == 0)
            out << "touch 0 began " << kDragFrom.x << " " << kDragFrom.y << " 0\n";
        else if (drag > 0 && drag <= kDragSteps)
            out << "touch 0 moved " << kDragFrom.x + drag * kDragStep.x << " " << kDragFrom.y + drag * kDragStep.y << " 0\n";
        else if (drag == kDragSteps + 1)
            out << "touch 0 ended " << kDragFrom.x + kDragSteps * kDragStep.x << " " << kDragFrom.y + kDragSteps * kDragStep.y
                << " 0\n";
        const int pinch = frame - kPinchFrame;
        const int half = kPinchStart / 2 + std::clamp(pinch - 1, 0, kPinchSteps) * kPinchStep;
        if (pinch == 0)
        {
            out << "touch 0 began " << cx - half << " " << cy << " 0\n";
            out << "touch 1 began " << cx + half << " " << cy << " 0\n";
        }
        else if (pinch > 0 && pinch <= kPinchSteps + 1)
        {
            out << "touch 0 moved " << cx - half << " " << cy << " 0\n";
            out << "touch 1 moved " << cx + half << " " << cy << " 0\n";
        }
        else if (pinch == kPinchSteps + 2)
        {
            out << "touch 0 ended " << cx - half << " " << cy << " 0\n";
            out << "touch 1 ended " << cx + half << " " << cy << " 0\n";
        }
    }
    return out.str();
}

// Darker than halfway from the picture's blue to the mark's: the filtered edge's middle is the mark's edge.
bool IsMark(const std::array<int, 3>& c)
{
    for (int channel = 0; channel < 3; ++channel)
        if (c[channel] >= (kPictureBlue[channel] + kMarkColour[channel]) / 2)
            return false;
    return true;
}

// Leaning towards the highlight's orange: far more red than blue (the page and the looks are blue or grey).
bool IsMarked(const std::array<int, 3>& c)
{
    return c[0] - c[2] > 30;
}

class HomeClientPlan : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/varav-plan-config-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return;
        folder = pattern;
        const std::string plan = PlanVariant();
        const std::vector<DemoImage> images = ImagesVariant();
        for (const DemoImage& image : images)
            if (image.data.empty())
                return;
        std::string error;
        if (plan.empty() || !WriteConfigurationDatabase(folder + "/plan.db", plan, images, &error))
            return;
        RunOptions options;
        options.captureFramerate = kScriptedTapFramerate;
        options.input = InputScript();
        options.frames = kFrames;
        options.planBy = kLivingRoomFrame - 60;
        options.simulatorArguments = {"--config-file", folder + "/plan.db"};
        run = RunHomeClient(options);
    }
    static void TearDownTestSuite()
    {
        RemoveRun(run);
        if (!folder.empty())
            fs::remove_all(folder);
    }
    void SetUp() override
    {
        ASSERT_NE(nullptr, run) << "the variant installation could not be written";
        ASSERT_EQ(0, run->playerStatus) << run->playerOutput;
        ASSERT_TRUE(run->pictureRead);
    }

    // The mark's box in the last frame: the bounds of its dark pixels.
    static bool MarkBox(Box& box)
    {
        const Picture& p = run->picture;
        box = {p.width, p.height, -1, -1};
        // The status label's "connected" in the bottom-right corner is dark ink too, and so is the
        // settings button's blue around its cog in the level column.
        for (int y = 0; y < p.height; ++y)
            for (int x = kRow; x < p.width; ++x)
                if (IsMark(p.At(x, y)) && (x < p.width - 100 || y < p.height - 24))
                {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box.right > 0;
    }

    static RunResults* run;
    static std::string folder;
};
RunResults* HomeClientPlan::run = nullptr;
std::string HomeClientPlan::folder;

// The link tap hands its address to the system at once: no dialog waits for an answer (the taps
// after it work), and the client sends nothing for it. Beside the session's own, the only commands
// of the run are the cell reports of the four tab and level taps, and the scene's reply to the 0 it
// was answered: a served file brings no parameter table, so every value answers 0, which the scene,
// counting from 1, mends by sending its first. The last two tab taps land on the bar over the
// picture the pinch spread under it.
TEST_F(HomeClientPlan, TheLinkOpensItsAddressAndSendsNothing)
{
    ASSERT_EQ(1, ElementNamed("Help").area) << "the link is in the living room";
    EXPECT_EQ(1u, CountOf(run->playerOutput, "URL recorded, not opened: https://example.org/\n")) << run->playerOutput;
    EXPECT_EQ(0u, CountOf(run->playerOutput, "Open https://example.org/")) << run->playerOutput;
    const unsigned scene = ElementNamed("Evening").id;
    bool sceneAnsweredZero = false;
    size_t cellReports = 0;
    for (const Recorded& r : run->record)
    {
        if (!r.incoming && r.kind == kAnswer && r.id == scene)
            sceneAnsweredZero = sceneAnsweredZero || r.value == 0;
        if (!r.incoming || r.kind != kCommand || r.id >= kFirstSessionId)
            continue;
        if (r.id == scene && sceneAnsweredZero && r.value == 1)
            continue;
        EXPECT_EQ(kDemoPositionId, r.id) << "a command of " << r.id << " value " << r.value;
        cellReports += r.id == kDemoPositionId;
    }
    EXPECT_EQ(4u, cellReports) << "the tab and level taps around the link reached the plan";
}

// The chosen level and the first tab of its areas are marked: their rows lean to the highlight's
// orange through their half-transparent looks; the other level and the other tab do not. Both tabs
// show, though the pinch spread the picture under the tab bar.
TEST_F(HomeClientPlan, TheSelectedLevelAndTabAreMarked)
{
    const Picture& p = run->picture;
    auto marked = [&p](int left, int top, int right, int bottom) {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += IsMarked(p.At(x, y));
        return count;
    };
    // The lower part of each row, clear of the name that hangs into its top from the row above.
    const int groundTop = kColumnTop, firstTop = kColumnTop + kRow;
    const int rowArea = (kRow - 8) * (kRow / 3);
    EXPECT_GT(marked(4, firstTop + kRow / 2, kRow - 4, firstTop + kRow / 2 + kRow / 3), rowArea * 9 / 10) << "the first floor";
    EXPECT_EQ(0, marked(4, groundTop + kRow / 2, kRow - 4, groundTop + kRow / 2 + kRow / 3)) << "the ground floor";

    // The tabs along the bar: runs of even colour, other than the bar's own at its first pixel.
    const int barY = kRow / 4;
    auto apart = [](const std::array<int, 3>& a, const std::array<int, 3>& b) {
        return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 12;
    };
    const std::array<int, 3> bar = p.At(kRow + 1, barY);
    std::vector<std::pair<int, int>> tabs;
    for (int x = kRow, from = kRow; x <= p.width; ++x)
        if (x == p.width || apart(p.At(x, barY), p.At(x - 1, barY)))
        {
            if (x - from >= 8 && apart(p.At(from, barY), bar))
                tabs.push_back({from, x});
            from = x;
        }
    ASSERT_EQ(2u, tabs.size()) << "the bedroom's and the bath's tabs";
    EXPECT_GT(marked(tabs[0].first + 2, barY, tabs[0].second - 2, barY + 4), (tabs[0].second - tabs[0].first - 4) * 4 * 9 / 10);
    EXPECT_EQ(0, marked(tabs[1].first + 2, barY, tabs[1].second - 2, barY + 4));
}

// The drag moved the picture as far as the finger went, and the pinch
// about the mark's new centre scaled it there: the mark stands where the drag left it, as much
// larger as the fingers went apart.
TEST_F(HomeClientPlan, DragMovesThePictureWithTheFingerAndAPinchZoomsIt)
{
    Box mark;
    ASSERT_TRUE(MarkBox(mark)) << "the bedroom's picture is not on screen";
    const std::array<double, 2> expected = MarkCentreAfterDrag();
    EXPECT_NEAR(expected[0], (mark.left + mark.right) / 2.0, 2.0);
    EXPECT_NEAR(expected[1], (mark.top + mark.bottom) / 2.0, 2.0);
    const double atRest = PictureAtRest().width / kPictureWidth * kMarkSize;
    EXPECT_NEAR(atRest * PinchFactor(), mark.right - mark.left, 3.0);
    EXPECT_NEAR(atRest * PinchFactor(), mark.bottom - mark.top, 3.0);
    // Around the mark, clear of its filtered edge, the picture's blue.
    const std::array<int, 3> around = run->picture.At(mark.left - 30, (mark.top + mark.bottom) / 2);
    EXPECT_GT(around[2] - around[0], 60) << around[0] << " " << around[1] << " " << around[2];
}
} // namespace home_client_plan
