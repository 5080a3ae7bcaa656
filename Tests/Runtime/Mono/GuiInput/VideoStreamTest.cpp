// The camera picture over whole frames against the test camera on a loopback port: snapshots
// through the shell's libcurl transport (its reports delivered by the host's run loop between
// frames), Motion-JPEG streams through the client's own sockets, and the picture drawn on the
// pbuffer.
#include <algorithm>
#include <initializer_list>
#include <mutex>
#include <thread>

#include "Tests/Runtime/Mono/GuiInput/GuiInputWorld.h"
#include "Tools/HomeServer/Camera/CameraHttpServer.h"

namespace
{
using guiinput::GuiInput;

// The line the widget logs when a play shows its first picture, once per address played.
std::string FirstPictureLines(std::initializer_list<std::string> addresses)
{
    std::string lines;
    for (const std::string& address : addresses)
        lines += "Camera picture: first picture from " + address + "\n";
    return lines;
}

class VideoStream : public GuiInput
{
protected:
    void SetUp() override
    {
        GuiInput::SetUp();
        varav::camera::CameraServerOptions options;
        options.maxSeconds = 120;
        options.log = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex);
            if (line.rfind("open ", 0) == 0)
                ++opened;
            else if (line.rfind("closed ", 0) == 0)
                ++closed;
        };
        camera = std::make_unique<varav::camera::CameraHttpServer>(options);
        std::string error;
        ASSERT_TRUE(camera->Start(&error)) << error;
    }
    void TearDown() override
    {
        GuiInput::TearDown();
        camera->Stop();
    }
    std::string Url(const std::string& target) const { return "http://127.0.0.1:" + std::to_string(camera->Port()) + target; }
    std::string Call(const char* method) { return Case("VideoStreamCases", method); }
    std::string Call(const char* method, const std::string& argument) { return Case("VideoStreamCases", method, argument); }
    bool FirstPicture(double seconds = 10.0)
    {
        std::string trace;
        const bool seen = FramesUntil([&] {
            trace += world.TakeTrace();
            return !trace.empty();
        }, seconds);
        last = trace;
        return seen;
    }
    int Open()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return opened - closed;
    }

    std::unique_ptr<varav::camera::CameraHttpServer> camera;
    std::mutex mutex;
    int opened = 0;
    int closed = 0;
    std::string last;
};

TEST_F(VideoStream, AnswersOnlyAsACameraPictureOverAPlainQuad)
{
    Call("Build", "2 1");
    EXPECT_EQ("videostream same True | picture panel", Call("Kinds"));
}

// The picture shrinks into the box keeping its aspect and is centred; it never grows.
TEST_F(VideoStream, ThePictureFitsTheBoxCentredAndNeverGrows)
{
    Call("Build", "2 1");
    EXPECT_EQ("mesh (0,0,0) at (1,-0.5,-0.01)", Call("Fit")) << "hidden until the first picture";
    EXPECT_EQ("mesh (1.333,1,0) at (0.333,0,-0.01)", Call("Texture", "640 480"));
    EXPECT_EQ("mesh (2,0.25,0) at (0,-0.375,-0.01)", Call("Texture", "800 100"));
    Call("Build", "2 1.5");
    EXPECT_EQ("mesh (1,1,0) at (0.5,-0.25,-0.01)", Call("Texture", "1 1"));
}

TEST_F(VideoStream, SnapshotsFollowOneAnotherAndAStopDropsTheRequestInFlight)
{
    Call("Build", "2 1");
    EXPECT_EQ("text 'Waiting for the camera' texture 0x0 mesh (0,0,0) at (1,-0.5,-0.01) request False stream False queued False",
              Call("State"));
    Call("Play", "snapshot " + Url("/snapshot?width=640&height=480"));
    ASSERT_TRUE(FirstPicture());
    EXPECT_EQ("first:1", last);
    // The next request waits for the snapshot interval.
    EXPECT_EQ("text '' texture 640x480 mesh (1.333,1,0) at (0.333,0,-0.01) request False stream False queued False", Call("State"));
    // More pictures raise nothing more.
    const uint64_t before = camera->RequestCount();
    ASSERT_TRUE(FramesUntil([&] { return camera->RequestCount() >= before + 2; }));
    EXPECT_EQ("", world.TakeTrace());

    // A stop in the middle of a slow answer disposes of the request; the next play starts afresh
    // and shows its first picture again.
    Call("Stop");
    ASSERT_TRUE(TurnUntil([] { return GetRunningWWWConnectionCount() == 0; }, 5.0));
    Call("Play", "snapshot " + Url("/snapshot?width=64&height=48&delay=5000"));
    Frames(3);
    ASSERT_EQ(1, GetRunningWWWConnectionCount());
    Call("Stop");
    EXPECT_EQ("False", Call("Request"));
    // Disposed of, not left to its finaliser: its connection ends long before the answer.
    EXPECT_TRUE(TurnUntil([] { return GetRunningWWWConnectionCount() == 0; }, 1.0));
    Call("Play", "snapshot " + Url("/snapshot?width=64&height=48"));
    ASSERT_TRUE(FirstPicture());
    EXPECT_EQ("first:1", last);
    EXPECT_EQ("text '' texture 64x48 mesh (1.333,1,0) at (0.333,0,-0.01) request False stream False queued False", Call("State"));
    EXPECT_EQ(FirstPictureLines({Url("/snapshot?width=640&height=480"), Url("/snapshot?width=64&height=48")}), world.Logs());
}

// A camera is asked at most once an interval: the next request waits until the interval has
// passed since the last one began (here the wall's clock is the world's manual clock, so both
// clocks the view reads move with the frames). The interval is a setting; a negative one counts
// as none.
TEST_F(VideoStream, TheNextSnapshotWaitsForTheInterval)
{
    Call("Build", "2 1");
    EXPECT_EQ("1", Call("Interval")) << "the default";
    EXPECT_EQ("0", Call("Interval", "-2"));
    EXPECT_EQ("0.4", Call("Interval", "0.4"));
    EXPECT_EQ("1", Call("Interval", "1"));
    Call("Play", "snapshot " + Url("/snapshot?width=64&height=48"));
    ASSERT_TRUE(FirstPicture());
    const uint64_t first = camera->RequestCount();
    // The picture came within a few frames of 0.02 s after the request; 0.75 s later it is not yet time.
    for (int i = 0; i < 3; ++i)
    {
        Frame(0.25);
        EXPECT_EQ("False", Call("Request")) << i;
    }
    Frame(0.25);
    EXPECT_EQ("True", Call("Request"));
    ASSERT_TRUE(FramesUntil([&] { return camera->RequestCount() > first; }));
    EXPECT_EQ(first + 1, camera->RequestCount());
}

// Every camera shown shares one allowance of snapshot requests a second: thirty that ask as often
// as they may start twenty while the wall's clock stands (1,650 cameras once asked 10,046 times),
// and twenty more once it has moved past the second.
TEST_F(VideoStream, AllCamerasShareOneAllowanceOfSnapshotsASecond)
{
    Call("Build", "2 1");
    const uint64_t before = camera->RequestCount();
    Call("Many", "30 " + Url("/snapshot?width=8&height=8"));
    // Turns without the clock moving: the answers come, and no camera may ask again.
    ASSERT_TRUE(TurnUntil([&] {
        Frame(0.0);
        return camera->RequestCount() >= before + 20 && GetRunningWWWConnectionCount() == 0;
    }, 10.0));
    for (int i = 0; i < 20; ++i)
        Frame(0.0);
    EXPECT_EQ(before + 20, camera->RequestCount());
    Frame(1.1);
    ASSERT_TRUE(TurnUntil([&] {
        Frame(0.0);
        return camera->RequestCount() >= before + 40 && GetRunningWWWConnectionCount() == 0;
    }, 10.0));
    for (int i = 0; i < 20; ++i)
        Frame(0.0);
    EXPECT_EQ(before + 40, camera->RequestCount());
}

// A failed snapshot keeps the last picture and raises nothing; the next request waits 0.5 s, then
// 1 s after a second failure in a row.
TEST_F(VideoStream, AFailedSnapshotKeepsThePictureAndTheNextRequestWaits)
{
    Call("Build", "2 1");
    Call("Play", "snapshot " + Url("/snapshot?width=640&height=480"));
    ASSERT_TRUE(FirstPicture());
    Call("Play", "snapshot " + Url("/snapshot?status=404&width=8&height=8"));
    ASSERT_TRUE(FramesUntil([&] { return Call("Request") == "False"; }));
    const uint64_t failed = camera->RequestCount();
    EXPECT_EQ("text '' texture 640x480 mesh (1.333,1,0) at (0.333,0,-0.01) request False stream False queued False", Call("State"));
    // Frames of 1/8 s: the request goes out again in the fourth, after 0.5 s.
    for (int i = 0; i < 3; ++i)
    {
        Frame(0.125);
        EXPECT_EQ("False", Call("Request")) << i;
    }
    Frame(0.125);
    EXPECT_EQ("True", Call("Request"));
    ASSERT_TRUE(FramesUntil([&] { return Call("Request") == "False"; }));
    EXPECT_EQ(failed + 1, camera->RequestCount());
    for (int i = 0; i < 7; ++i)
    {
        Frame(0.125);
        EXPECT_EQ("False", Call("Request")) << i;
    }
    Frame(0.125);
    EXPECT_EQ("True", Call("Request")) << "after 1 s";
    EXPECT_EQ("", world.TakeTrace()) << "no first picture from a failure";
    // One line for the failures in a row, after the first picture's.
    const std::string first = FirstPictureLines({Url("/snapshot?width=640&height=480")});
    const std::string all = world.Logs();
    ASSERT_EQ(0u, all.rfind(first, 0)) << all;
    const std::string logs = all.substr(first.size());
    EXPECT_EQ(1, std::count(logs.begin(), logs.end(), '\n')) << logs;
    EXPECT_NE(std::string::npos, logs.find("404")) << logs;
}

TEST_F(VideoStream, OnlyHttpAddressesWithAHostAreFetchedAndLoggedWithoutUserInformation)
{
    struct Case
    {
        const char* spec;  // url allowHttps
        const char* answer;
    };
    const Case cases[] = {
        {"http://cam.local/snapshot 1", "True http://cam.local/snapshot"},
        {"HTTPS://cam.local:8443/a?b=c 1", "True HTTPS://cam.local:8443/a?b=c"},
        {"https://cam.local/a 0", "False https://cam.local/a"},
        {"http://user:secret@cam.local:81/a 0", "True http://***@cam.local:81/a"},
        {"http://user:secret@/a 1", "False http://***@/a"},
        {"http:///etc/passwd 1", "False http:///etc/passwd"},
        {"file:///etc/passwd 1", "False file:///etc/passwd"},
        {"ftp://cam.local/a 1", "False ftp://cam.local/a"},
        {"cam.local/a 1", "False cam.local/a"},
        {"http://cam.local/a\nb 1", "False http://cam.local/a\nb"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.answer, Call("Accepts", c.spec)) << c.spec;

    Call("Build", "2 1");
    Call("Play", "snapshot file:///etc/passwd");
    Call("Play", "stream https://user:secret@cam.local/video");
    Frames(3);
    EXPECT_EQ("text 'Waiting for the camera' texture 0x0 mesh (0,0,0) at (1,-0.5,-0.01) request False stream False queued False",
              Call("State"));
    const std::string logs = world.Logs();
    EXPECT_NE(std::string::npos, logs.find("file:///etc/passwd")) << logs;
    EXPECT_NE(std::string::npos, logs.find("https://***@cam.local/video")) << logs;
    EXPECT_EQ(std::string::npos, logs.find("secret")) << logs;
}

TEST_F(VideoStream, AnUnknownModePlaysNothing)
{
    Call("Build", "2 1");
    Call("Play", "movie " + Url("/snapshot?width=8&height=8"));
    Frames(10);
    EXPECT_EQ("text 'Waiting for the camera' texture 0x0 mesh (0,0,0) at (1,-0.5,-0.01) request False stream False queued False",
              Call("State"));
    EXPECT_EQ("", world.TakeTrace());
    EXPECT_EQ(0u, camera->RequestCount());
}

// Five frames sent at once fill the client's queue of three before a frame runs: the next
// update shows one of them and drops the rest.
TEST_F(VideoStream, AStreamShowsAtMostOneFrameAnUpdateAndDropsTheRest)
{
    Call("Build", "2 1");
    Call("Play", "stream " + Url("/cam?frames=5&interval=0&size=2000&end=hold"));
    ASSERT_TRUE(TurnUntil([&] { return Call("Dropped") == "2"; }, 10.0)) << Call("Dropped");
    EXPECT_NE(std::string::npos, Call("State").find("queued True"));
    Frame();
    EXPECT_EQ("first:1", world.TakeTrace());
    EXPECT_EQ("text '' texture 8x8 mesh (1,1,0) at (0.5,0,-0.01) request False stream True queued False", Call("State"));
    Frames(3);
    EXPECT_EQ("", world.TakeTrace());
}

// The component plays while enabled: a disable stops the stream, an enable plays it again and the
// next picture is a first one; its destruction leaves no connection open on the camera.
TEST_F(VideoStream, TheComponentPlaysWhileEnabledAndClosesTheStreamWhenDestroyed)
{
    Call("Build", "2 1");
    Call("Play", "stream " + Url("/cam?frames=1000&interval=20"));
    ASSERT_TRUE(FirstPicture());
    EXPECT_EQ("first:1", last);
    Call("Enable", "off");
    ASSERT_TRUE(TurnUntil([&] { return Open() == 0; }, 10.0)) << "the stream stopped";
    Frames(5);
    EXPECT_EQ("", world.TakeTrace());
    Call("Enable", "on");
    ASSERT_TRUE(FirstPicture());
    EXPECT_EQ("first:1", last);
    EXPECT_EQ(1, Open());
    Call("Destroy");
    Frame();
    EXPECT_TRUE(TurnUntil([&] { return Open() == 0; }, 10.0));
    const std::string stream = Url("/cam?frames=1000&interval=20");
    EXPECT_EQ(FirstPictureLines({stream, stream}), world.Logs());
}

class VideoStreamPixels : public VideoStream
{
protected:
    void SetUp() override
    {
        VideoStream::SetUp();
        world.SetScreenSize(32, 32);
    }
};

// The GUI camera shows x and y -1..1 on the 32 pixels; the picture's box covers all of it.
TEST_F(VideoStreamPixels, ARenderedFrameShowsTheSnapshotsGreyAtTheBoxCentre)
{
    Call("Build", "2 2 -1 1");
    Call("Play", "snapshot " + Url("/snapshot?width=64&height=64&grey=200"));
    ASSERT_TRUE(FirstPicture());
    Frames(2);
    const std::array<int, 4> centre = guiinput::Device().Pixel(16, 16);
    EXPECT_NEAR(200, centre[0], 3);
    EXPECT_NEAR(200, centre[1], 3);
    EXPECT_NEAR(200, centre[2], 3);
}
} // namespace
