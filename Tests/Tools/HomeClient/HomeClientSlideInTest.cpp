// Taps while the first area slides in after the plan is ready: a tap on an element where it is
// drawn acts, however fast the page still moves. For each of the slide's first ten frames one paced
// run stops at the frame before the tap's, the picture the finger comes down on, which shows how
// far the page still has to go (the kitchen's outer wall against where it comes to rest); a second
// run taps the dining light's switch there at that frame. The element moves on under the still
// finger before the lift (some 30 pixels a frame early in the slide). The oracle is the simulator's
// record of the commands the client sent. The runs go two at a time.

#include "HomeClientRun.h"

#include <thread>
#include <vector>

namespace home_client_slide_in
{
using namespace homeclient;

constexpr int kScreenHeight = 480;
// Frames after the plan is ready, every one of the slide's first ten in which the light is on the
// screen (about half a second at 60 a second): the frame before the first, the one the plan is
// ready in, shows it right of the screen. The run's last frame is the one after its last tick's,
// so a run of the ticks before the tap's ends on the picture of the frame before the tap.
constexpr int kSlideFrames[] = {2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
constexpr int kTail = 60;

std::string Script(int frames, int tapFrame, Spot at)
{
    std::ostringstream out;
    for (int f = 0; f < frames; ++f)
    {
        out << "tick " << f / 60.0 << "\n";
        if (tapFrame >= 0 && f == tapFrame)
            out << "touch 0 began " << at.x << " " << at.y << " 1\n";
        if (tapFrame >= 0 && f == tapFrame + 1)
            out << "touch 0 ended " << at.x << " " << at.y << " 1\n";
    }
    return out.str();
}

RunResults* RunScript(const std::string& script, int frames)
{
    RunOptions options;
    options.captureFramerate = kScriptedTapFramerate;
    options.input = script;
    options.frames = frames;
    options.planBy = 0;
    return RunHomeClient(options);
}

// How far right of its place the kitchen's page is drawn: the first column, right of the level
// column, of three pixels in a row in the colour of the picture's outer wall, on the row through
// the middle of the plan, against the column where the wall stands at rest.
int PageOffset(const Picture& p)
{
    const DemoArea& kitchen = DemoAreas()[0];
    const std::array<int, 3> wall = Rgb(kitchen.wall);
    const Spot rest = PlanSpot(kDemoWallInset, 560, p.height);
    auto isWall = [&](int x) {
        const std::array<int, 3> c = p.At(x, rest.y);
        return std::abs(c[0] - wall[0]) + std::abs(c[1] - wall[1]) + std::abs(c[2] - wall[2]) < 30;
    };
    for (int x = rest.x - 8; x + 2 < p.width; ++x)
        if (isWall(x) && isWall(x + 1) && isWall(x + 2))
            return x - rest.x;
    return -1;
}

struct SlideTap
{
    int frame;
    int offset = -1; // how far right of its place the page was drawn in the frame before the tap
    Spot at{};
    size_t commands = 0;
    bool onScreen = false;
    std::string output;
};

// The picture of the frame before the tap, then the tap where it shows the light.
void TapDuringSlide(SlideTap& tap, const Spot& rest)
{
    RunResults* shown = RunScript(Script(tap.frame - 1, -1, rest), tap.frame - 1);
    if (shown == nullptr || !shown->pictureRead)
    {
        RemoveRun(shown);
        return;
    }
    tap.offset = PageOffset(shown->picture);
    RemoveRun(shown);
    tap.at = {rest.x + tap.offset, rest.y};
    tap.onScreen = tap.offset >= 0 && tap.at.x < 640;
    if (!tap.onScreen)
        return;
    RunResults* run = RunScript(Script(tap.frame + kTail, tap.frame, tap.at), tap.frame + kTail);
    if (run == nullptr)
        return;
    const DemoElement& light = ElementNamed("Dining light");
    for (const Recorded& r : run->record)
        tap.commands += r.incoming && r.id == light.id && r.kind != 0 ? 1 : 0;
    if (run->playerStatus != 0)
        tap.output = run->playerOutput;
    RemoveRun(run);
}

TEST(HomeClientSlideInRun, ATapOnAnElementWhereTheFrameBeforeDrewItActsWhileTheAreaSlidesIn)
{
    const Spot rest = ElementCentre(ElementNamed("Dining light"), kScreenHeight);
    std::vector<SlideTap> taps;
    for (int frame : kSlideFrames)
    {
        SlideTap tap;
        tap.frame = frame;
        taps.push_back(tap);
    }
    for (size_t i = 0; i < taps.size(); i += 2)
    {
        std::thread second;
        if (i + 1 < taps.size())
            second = std::thread([&, i] { TapDuringSlide(taps[i + 1], rest); });
        TapDuringSlide(taps[i], rest);
        if (second.joinable())
            second.join();
    }
    size_t tapped = 0;
    for (const SlideTap& tap : taps)
    {
        if (!tap.onScreen)
            continue;
        ++tapped;
        EXPECT_TRUE(tap.output.empty()) << tap.output;
        EXPECT_EQ(1u, tap.commands) << "frame " << tap.frame << ": the page " << tap.offset << " pixels from its place, the tap at " << tap.at.x
                                    << "," << tap.at.y;
    }
    EXPECT_EQ(taps.size(), tapped) << "the light is on the screen in the frame before every tap";
}
} // namespace home_client_slide_in
