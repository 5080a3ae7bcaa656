// The camera widget against the simulator's test camera on a loopback port: its value handed to
// the camera view over the carrier, the view started only while the carrier is on screen, the
// placeholder's feedback and fade, and the pictures of both modes drawn on the pbuffer (snapshots
// through the shell's libcurl transport, whose reports the host's run loop delivers between
// frames; streams through the client's own sockets).
#include <algorithm>
#include <mutex>

#include "Classes/Varav/WWWConnection.h"
#include "Classes/Varav/iPhoneWWW.h"
#include "Platform/HostKit/RunLoop.h"
#include "Tests/Runtime/Mono/Home/PopupWorld.h"
#include "Tools/HomeServer/Camera/CameraHttpServer.h"
#include "Tools/HomeServer/DemoInstallation.h"

namespace home_tests
{
namespace
{
class Camera : public PopupWorld
{
protected:
    void SetUp() override
    {
        HostRunLoop::Reset();
        InstallWWWTransport();
        PopupWorld::SetUp();
        camera = StartCamera({});
    }
    void TearDown() override
    {
        // A case's stream ends with it: its widget outlives it until a later case makes another,
        // and meanwhile the stream, its camera gone, would give up and log into whichever case
        // runs then.
        N("StopView");
        PopupWorld::TearDown();
        // The requests the cases left are cancelled; their connections end on the run loop.
        Turn([] { return GetRunningWWWConnectionCount() == 0; }, 10.0);
        HostRunLoop::Reset();
        for (auto& c : {camera.get(), guarded.get()})
            if (c != nullptr)
                c->Stop();
    }
    std::unique_ptr<varav::camera::CameraHttpServer> StartCamera(varav::camera::CameraServerOptions options)
    {
        options.maxSeconds = 120;
        options.log = [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex);
            cameraLog += line + "\n";
        };
        auto server = std::make_unique<varav::camera::CameraHttpServer>(options);
        std::string error;
        EXPECT_TRUE(server->Start(&error)) << error;
        return server;
    }
    // The session on a simulator whose table names the test camera.
    void ConnectWithCamera()
    {
        varav::homeserver::HomeServerOptions options;
        options.port = 0;
        options.maxSeconds = 60;
        options.cameraPort = camera->Port();
        server = std::make_unique<varav::homeserver::HomeServer>(options);
        ASSERT_TRUE(server->Start());
        Call("SessionCases", "Create");
        Call("SessionCases", "Connect", std::to_string(server->Port()));
        ASSERT_TRUE(FramesUntil([&] { return Call("SessionCases", "Connected") == "True"; }));
    }
    std::string Origin(const varav::camera::CameraHttpServer& c, const std::string& user = "") const
    {
        return "http://" + user + "127.0.0.1:" + std::to_string(c.Port());
    }
    std::string N(const char* method) { return Call("NumberCases", method); }
    std::string N(const char* method, const std::string& argument) { return Call("NumberCases", method, argument); }
    std::string Value(const std::string& xml) { return P("Answer", "12 " + xml); }
    // Frames with the run loop's reports first, as the shell's main loop delivers them.
    void Turns(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            HostRunLoop::RunOneTurn(0.0);
            world.Step(kFrame);
        }
    }
    bool TurnsUntil(const std::function<bool()>& condition, double seconds = 10.0)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            HostRunLoop::RunOneTurn(0.005);
            world.Step(kFrame);
        }
        return true;
    }
    static bool Turn(const std::function<bool()>& condition, double seconds)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            HostRunLoop::RunOneTurn(0.01);
        }
        return true;
    }
    // The view's state without its colour and size: "url | mode | request | stream | text | hidden".
    std::string Playing()
    {
        const std::string state = N("ViewState");
        std::vector<std::string> parts;
        size_t from = 0;
        for (size_t at; (at = state.find(" | ", from)) != std::string::npos; from = at + 3)
            parts.push_back(state.substr(from, at - from));
        parts.push_back(state.substr(from));
        return parts[0] + " | " + parts[1] + " | " + parts[2] + " | " + parts[3] + " | " + parts[4] + " | " + parts[6];
    }
    bool FirstPicture()
    {
        return TurnsUntil([&] { return N("ViewState").find(" |  | ") != std::string::npos && N("ViewState").find("| True |") != std::string::npos; });
    }
    // The placeholder's alpha.
    std::string Alpha()
    {
        const std::string state = N("ViewState");
        const size_t close = state.find(") | ");
        const size_t comma = state.rfind(',', close);
        return state.substr(comma + 1, close - comma - 1);
    }
    std::string CameraLog()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return cameraLog;
    }

    std::unique_ptr<varav::camera::CameraHttpServer> camera;
    std::unique_ptr<varav::camera::CameraHttpServer> guarded;
    std::mutex mutex;
    std::string cameraLog;
};

TEST_F(Camera, StartsTheViewOnlyOnScreenAndKeepsWhatAValueLacks)
{
    Make("18 -1", {"0 1 0 0"});
    const std::string stream = Origin(*camera) + "/cam?frames=1000&interval=50";
    const std::string streamXml = Origin(*camera) + "/cam?frames=1000&amp;interval=50";
    // Off screen the value is only stored and handed to the view.
    N("MoveCarrier", "5 5");
    Turns(2);
    ASSERT_EQ("False", N("CarrierVisible"));
    Value("<url>" + streamXml + "</url><mode>mjpeg</mode>");
    EXPECT_EQ(stream + " | mjpeg | False | none | " + "Waiting for the camera | False", Playing());
    EXPECT_EQ(stream + " | mjpeg", N("Stored"));
    Turns(5);
    EXPECT_EQ(0u, camera->RequestCount());

    // Coming on screen starts the view with what the value left, without another value.
    N("MoveCarrier", "-0.2 0.1");
    Turns(2);
    ASSERT_EQ("True", N("CarrierVisible"));
    ASSERT_TRUE(FirstPicture()) << N("ViewState");
    EXPECT_EQ(1u, camera->RequestCount());

    // On screen a value with the mode alone starts the view afresh with the address kept.
    Value("<mode>mjpeg</mode>");
    EXPECT_EQ(stream + " | mjpeg", N("Stored"));
    EXPECT_TRUE(TurnsUntil([&] { return camera->RequestCount() == 2u; })) << camera->RequestCount();

    // An empty address element keeps the address; each value starts the view afresh.
    for (const char* empty : {"<url></url>", "<url/>", "<url><mode>x</mode></url>"})
    {
        Value(std::string(empty) + "<mode>snapshot</mode>");
        EXPECT_EQ(stream + " | snapshot", N("Stored")) << empty;
        Value("<mode>mjpeg</mode>");
    }
    EXPECT_EQ("", Call("HomeRig", "TakeLogs"));

    // Text that is no XML once wrapped is logged and changes nothing.
    for (const char* broken : {"<url>http://other/</url><mode>snapshot", "plain text & more", "</camera><url>x</url><camera>"})
    {
        Value(broken);
        EXPECT_EQ(stream + " | mjpeg", N("Stored")) << broken;
        const std::string logs = Call("HomeRig", "TakeLogs");
        EXPECT_NE(std::string::npos, logs.find("device widget 18")) << broken << ": " << logs;
    }

    // Only an http or https address with a host reaches the view; the log masks user information.
    for (const char* refused : {"file:///etc/passwd", "ftp://cam.local/a", "http://anna:s3cret@/cam", "cam.local/a", "http:///cam"})
    {
        Value(std::string("<url>") + refused + "</url>");
        EXPECT_EQ(stream + " | mjpeg", N("Stored")) << refused;
        EXPECT_EQ(stream, N("ViewState").substr(0, stream.size())) << refused;
        const std::string logs = Call("HomeRig", "TakeLogs");
        EXPECT_NE(std::string::npos, logs.find("refused camera address")) << refused << ": " << logs;
        EXPECT_EQ(std::string::npos, logs.find("s3cret")) << logs;
    }
    Value("<url>https://cam.local/still.jpg</url>");
    EXPECT_EQ("https://cam.local/still.jpg | mjpeg", N("Stored"));
    // The view itself takes no https stream, and says so.
    EXPECT_NE(std::string::npos, world.Logs().find("refused stream address")) << world.Logs();
}

// A value that comes while the widget is switched off is played once, by the view as it comes
// back: the widget's own start when the carrier shows would drop that first connection.
TEST_F(Camera, AValueTakenWhileSwitchedOffIsPlayedOnceWhenTheWidgetComesBack)
{
    Make("18 -1", {"0 1 0 0"});
    const std::string stream = Origin(*camera) + "/cam?frames=1000&interval=50";
    N("MoveCarrier", "-0.2 0.1");
    N("SetWidgetActive", "False");
    Turns(2);
    Value("<url>" + Origin(*camera) + "/cam?frames=1000&amp;interval=50</url><mode>mjpeg</mode>");
    EXPECT_EQ(stream + " | mjpeg", N("Stored"));
    Turns(5);
    EXPECT_EQ(0u, camera->RequestCount());

    N("SetWidgetActive", "True");
    ASSERT_TRUE(FirstPicture()) << N("ViewState");
    Turns(10);
    EXPECT_EQ(1u, camera->RequestCount());
}

TEST_F(Camera, ProgressShowsAPercentageAndTheFirstPictureFadesThePlaceholderOut)
{
    Make("18 -1", {"0 1 0 0"});
    // The placeholder: look 0's placement, no texture, the editing colour, the text colour; the
    // carrier draws nothing of its own and takes no touches.
    N("PlaceholderTexture");
    EXPECT_EQ("(0,0) | True | False | True", N("Placeholder"));
    P("Reenable");
    EXPECT_EQ("(1,0) | False | True | True", N("Placeholder"));
    EXPECT_EQ("True False", N("CarrierDrawn"));
    N("PlaceholderAlpha", "0.5");
    const std::string at37 = N("Progress", "0.37");
    EXPECT_NE(std::string::npos, at37.find(" | 37 % | ")) << at37;
    EXPECT_NE(std::string::npos, at37.find(",0.685) | False")) << at37;
    // The first picture: no text, the placeholder hidden, and its fade begun at once.
    const std::string at100 = N("Progress", "1");
    EXPECT_NE(std::string::npos, at100.find(" |  | ")) << at100;
    EXPECT_NE(std::string::npos, at100.find(" | True | ")) << at100;
    EXPECT_EQ(1, Coroutines());
    // Each frame moves the colour by the time since the start towards transparent black, so the
    // fade slows down; on the frame at which a second has passed it is there and ends.
    const float before = std::stof(Alpha());
    Frames(3);
    const float later = std::stof(Alpha());
    EXPECT_LT(later, before);
    EXPECT_GT(later, 0.5f);
    Frames(50);
    EXPECT_EQ(1, Coroutines());
    Frames(10);
    EXPECT_NE(std::string::npos, N("ViewState").find("| (0,0,0,0) | True |")) << N("ViewState");
    EXPECT_EQ(0, Coroutines());
}

// The GUI camera shows x and y -1..1 on the 200 pixels; the carrier covers the middle 100 x 100.
TEST_F(Camera, ShowsTheTestCamerasPicturesOfBothModesOverTheCarrier)
{
    ConnectWithCamera();
    struct Case
    {
        uint32_t id;
        const char* mode;
    };
    for (const Case& c : {Case{varav::homeserver::kDemoCameraStreamId, "mjpeg"}, Case{varav::homeserver::kDemoCameraSnapshotId, "snapshot"}})
    {
        SCOPED_TRACE(c.mode);
        Make("18 -1", {"0 1 0 0"});
        N("MoveCarrier", "-0.5 0.5");
        EXPECT_EQ("(1,1,0)", N("ResizeCarrier", "1 1"));
        P("Reenable");
        Turns(2);
        N("Query", std::to_string(c.id));
        ASSERT_TRUE(FirstPicture()) << N("ViewState");
        EXPECT_NE(std::string::npos, N("ViewState").find(std::string(" | ") + c.mode + " | ")) << N("ViewState");
        // Stopped, the stream keeps its picture while the placeholder fades and the pixels are
        // compared with it.
        N("StopView");
        Turns(65);
        EXPECT_NE(std::string::npos, N("ViewState").find("|  | (0,0,0,0) | True | (1,1,0)")) << N("ViewState");
        EXPECT_EQ("50 50 100 100", N("PictureRect"));
        // At the middle of texels across the picture, the screen shows the texel's grey, within
        // what the filtering between the 8 x 8 texels' steep steps leaves at a pixel's place.
        for (int i : {1, 4, 6})
        {
            const float u = (i + 0.5f) / 8.0f;
            const float v = (7 - i + 0.5f) / 8.0f;
            const std::string texel = N("PictureTexel", std::to_string(u) + " " + std::to_string(v));
            std::istringstream in(texel);
            int r = 0, g = 0, b = 0;
            std::string size;
            in >> r >> g >> b >> size;
            EXPECT_EQ("8x8", size);
            EXPECT_TRUE(r == g && g == b) << texel;
            if (c.id == varav::homeserver::kDemoCameraSnapshotId)
            {
                EXPECT_NEAR(varav::homeserver::kDemoSnapshotGrey, r, 2) << texel;
            }
            const std::array<int, 4> pixel = Device().Pixel(50 + int(u * 100), 50 + int(v * 100));
            EXPECT_NEAR(r, pixel[0], 6) << i << " " << texel;
            EXPECT_NEAR(r, pixel[1], 6) << i << " " << texel;
            EXPECT_NEAR(r, pixel[2], 6) << i << " " << texel;
        }
        // Resized, the carrier takes the view along.
        EXPECT_EQ("(0.5,0.25,0)", N("ResizeCarrier", "0.5 0.25"));
    }
}

// User information in the address leaves only as the request's authorisation: the camera sees it
// in the Basic header, never in the request line, and no log carries it.
TEST_F(Camera, UserInformationReachesTheCameraOnlyAsItsAuthorisation)
{
    varav::camera::CameraServerOptions options;
    options.user = "anna";
    options.password = "s3cret";
    guarded = StartCamera(options);
    const std::pair<const char*, const char*> cases[] = {{"/cam?frames=1000&amp;interval=50", "mjpeg"},
                                                         {"/snapshot?width=8&amp;height=8", "snapshot"}};
    for (const auto& [target, mode] : cases)
    {
        SCOPED_TRACE(mode);
        Make("18 -1", {"0 1 0 0"});
        Turns(2);
        Value("<url>" + Origin(*guarded, "anna:s3cret@") + target + "</url><mode>" + mode + "</mode>");
        ASSERT_TRUE(FirstPicture()) << N("ViewState") << CameraLog();
    }
    const std::string log = CameraLog();
    EXPECT_NE(std::string::npos, log.find("auth=ok")) << log;
    EXPECT_EQ(std::string::npos, log.find("auth=bad")) << log;
    EXPECT_EQ(std::string::npos, log.find("s3cret")) << log;
    EXPECT_EQ(std::string::npos, log.find("anna")) << log;
}
} // namespace
} // namespace home_tests
