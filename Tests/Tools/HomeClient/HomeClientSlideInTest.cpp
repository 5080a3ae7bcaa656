// Taps while the first area slides in after the plan is ready: a tap on an element where it is
// drawn acts, however fast the page still moves. For each of a few frames of the slide one paced
// run stops at the frame before, the picture the finger comes down on, which shows how far the
// page still has to go (the kitchen's outer wall against where it comes to rest); a second run
// taps the dining light's switch there at that frame. The element moves on under the still finger
// before the lift (some 30 pixels a frame early in the slide). The oracle is the simulator's
// record of the commands the client sent.

#include "HomeClientRun.h"

namespace home_client_slide_in
{
using namespace homeclient;

constexpr int kScreenHeight = 480;
// Frames after the plan is ready, within the slide (about half a second at 60 a second), from the
// first whose picture shows the light on the screen (the one before shows it right of the screen).
constexpr int kSlideFrames[] = {2, 3, 5, 9, 12, 20, 26};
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

TEST(HomeClientSlideInRun, ATapOnAnElementWhereItIsDrawnActsWhileTheAreaSlidesIn)
{
    const DemoElement& light = ElementNamed("Dining light");
    const Spot rest = ElementCentre(light, kScreenHeight);
    for (int frame : kSlideFrames)
    {
        // The last frame drawn before the tap's: the picture the finger comes down on.
        RunResults* shown = RunScript(Script(frame - 1, -1, rest), frame - 1);
        ASSERT_NE(nullptr, shown);
        ASSERT_TRUE(shown->pictureRead) << shown->playerOutput;
        const int offset = PageOffset(shown->picture);
        RemoveRun(shown);
        ASSERT_GE(offset, 0) << "frame " << frame << ": the kitchen's wall is not on the screen";
        const Spot at = {rest.x + offset, rest.y};
        ASSERT_LT(at.x, 640) << "frame " << frame << ": the light is not on the screen yet";
        RunResults* run = RunScript(Script(frame + kTail, frame, at), frame + kTail);
        ASSERT_NE(nullptr, run);
        EXPECT_EQ(0, run->playerStatus) << run->playerOutput;
        size_t commands = 0;
        for (const Recorded& r : run->record)
            commands += r.incoming && r.id == light.id && r.kind != 0 ? 1 : 0;
        EXPECT_EQ(1u, commands) << "frame " << frame << ": the page " << offset << " pixels from its place, the tap at " << at.x << ","
                                << at.y;
        RemoveRun(run);
    }
}
} // namespace home_client_slide_in
