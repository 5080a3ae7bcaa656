// The whole client against a camera that misbehaves and then recovers: the demo's camera element
// shows the test camera's stream, whose first connection sends a 2 MiB part (over the client's
// 1 MiB receive buffer) and whose second goes silent in the middle of a frame. The widget must drop
// both, reconnect on its restart timer each time, and show the frames of the third connection.

#include "HomeClientRun.h"

namespace home_client_camera_recovery
{
using namespace homeclient;

constexpr int kScreenHeight = 480;
// The stall is the camera's last fault: the script holds at a frame of its own until the client
// has given the stalled connection up, however long login, download, plan, the oversize part and
// the read timeout took on the machine, and then runs on while the restart timer (about a second)
// opens the good stream and its pictures come.
constexpr const char* kStalledLog = "the camera sent nothing for the read timeout";
constexpr int kHoldFrame = 300;
constexpr int kFramesAfterStall = 600;
constexpr int kFrames = kHoldFrame + kFramesAfterStall;

std::string InputScript()
{
    std::ostringstream out;
    for (int frame = 0; frame < kFrames; ++frame)
    {
        out << "tick " << frame / 60.0 << "\n";
        if (frame == kHoldFrame)
            out << "wait " << kStalledLog << "\n";
    }
    out << "quit\n";
    return out.str();
}

// The camera's own event lines, in order ("stream <n> fault=<name>", "sent <n> ...").
std::vector<std::string> CameraLines(const RunResults& run)
{
    std::vector<std::string> lines;
    for (const std::string& line : run.simulatorLines)
        if (line.rfind("camera ", 0) == 0)
            lines.push_back(line.substr(7));
    return lines;
}

size_t IndexOf(const std::vector<std::string>& lines, const std::string& line)
{
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == line)
            return i;
    return std::string::npos;
}

class HomeClientCameraRecovery : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        RunOptions options;
        options.input = InputScript();
        // Only a camera that never stalls lets the run go on this long.
        options.frames = kFrames + kPlanWaitFrames;
        // After the two bad connections, the demo's own stream: a frame every 100 ms for good.
        options.simulatorArguments = {"--camera-stream", "faults=oversize,stall-mid-frame&frames=100000&interval=100"};
        // The camera stands at the hall's entrance: a cell command brings the hall on screen.
        options.push = "push 3 " + std::to_string(kDemoPositionId) + " 12 {\"" + std::string(link::PlanKeyX) + "\":3,\"" +
                       std::string(link::PlanKeyY) + "\":1}";
        const auto start = std::chrono::steady_clock::now();
        run = RunHomeClient(options);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    static void TearDownTestSuite() { RemoveRun(run); }
    static RunResults* run;
    static double seconds;
};

RunResults* HomeClientCameraRecovery::run = nullptr;
double HomeClientCameraRecovery::seconds = 0;

TEST_F(HomeClientCameraRecovery, TheWidgetDropsTheOversizePartAndTheStallAndShowsTheNextGoodStream)
{
    ASSERT_NE(nullptr, run);
    ASSERT_FALSE(run->port.empty()) << "the simulator did not start";
    EXPECT_EQ(0, run->playerStatus) << run->playerOutput;
    std::printf("run of %d frames: %.1f s\n", kFrames, seconds);

    // The camera saw the three connections in turn: each bad one ended by the client, so the next
    // could follow; the stalled one was left by the client while the camera still held it.
    const std::vector<std::string> camera = CameraLines(*run);
    std::string all;
    for (const std::string& line : camera)
        all += line + "\n";
    const size_t oversize = IndexOf(camera, "stream 1 fault=oversize");
    const size_t stall = IndexOf(camera, "stream 2 fault=stall-mid-frame");
    const size_t good = IndexOf(camera, "stream 3 fault=none");
    ASSERT_NE(std::string::npos, oversize) << all;
    ASSERT_NE(std::string::npos, stall) << all;
    ASSERT_NE(std::string::npos, good) << all;
    // Each connection logs from a thread of its own, so a loaded machine can put "closed 1" after
    // connection 2's first lines; a leaked connection would only close when the player exits.
    EXPECT_LT(IndexOf(camera, "closed 1"), good) << all;
    const size_t stalled = IndexOf(camera, "sent 2 frames=0 stalled");
    EXPECT_NE(std::string::npos, stalled) << all;
    EXPECT_LT(stalled, good) << all;
    EXPECT_EQ(std::string::npos, IndexOf(camera, "stream 4 fault=none")) << "the good stream was kept\n" << all;

    // One log line for each, and nothing reported as broken for good.
    EXPECT_EQ(1u, CountOf(run->playerOutput, "does not fit the 1 MiB receive buffer")) << run->playerOutput;
    EXPECT_EQ(1u, CountOf(run->playerOutput, "the camera sent nothing for the read timeout")) << run->playerOutput;
    EXPECT_EQ(0u, CountOf(run->playerOutput, "ArgumentOutOfRangeException")) << run->playerOutput;

    // The last frame shows a picture of the good stream in the camera element: the test frames are
    // grey ramps across their width, where the element without a picture is one flat colour.
    ASSERT_TRUE(run->pictureRead);
    const Picture& p = run->picture;
    const Box box = ElementBox(ElementNamed("Entrance"), kScreenHeight);
    const int y = (box.top + box.bottom) / 2;
    const int inset = (box.right - box.left) / 6;
    int darkest = 255, lightest = 0;
    for (int x = box.left + inset; x < box.right - inset; ++x)
    {
        const std::array<int, 3> seen = p.At(x, y);
        EXPECT_NEAR(seen[0], seen[1], 8) << x;
        EXPECT_NEAR(seen[0], seen[2], 8) << x;
        darkest = std::min(darkest, seen[0]);
        lightest = std::max(lightest, seen[0]);
    }
    EXPECT_GT(lightest - darkest, 20) << "no stream picture in the camera element";
}

} // namespace home_client_camera_recovery
