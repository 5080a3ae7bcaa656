// The log of a whole run as `make run` gives it, read as a newcomer reads it: the plan is shown and
// the log holds no decoder's complaint about a picture of another kind, no toolkit note meant for
// the client's developers, no pointer and no word split over two lines; a connection that fails
// says why.

#include "Tests/Tools/HomeClient/HomeClientRun.h"

#include <algorithm>
#include <regex>
#include <string>
#include <vector>

namespace home_client_log
{
using namespace homeclient;

std::vector<std::string> LogLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

class HomeClientLog : public ::testing::Test
{
protected:
    static void TearDownTestSuite()
    {
        RemoveRun(shown);
        RemoveRun(refused);
    }
    static RunResults* shown;
    static RunResults* refused;
};
RunResults* HomeClientLog::shown = nullptr;
RunResults* HomeClientLog::refused = nullptr;

TEST_F(HomeClientLog, ARunThatShowsThePlanLogsNothingANewcomerCannotUse)
{
    RunOptions options;
    options.frames = 300;
    options.simulatorArguments = {"--slow-pushes", "3"};
    shown = RunHomeClient(options);
    const std::string& log = shown->playerOutput;
    ASSERT_EQ(0, shown->playerStatus) << log;
    ASSERT_EQ(1u, CountOf(log, "Home: plan ready")) << log;
    // The plan drew: the last frame is not one colour.
    ASSERT_TRUE(shown->pictureRead);
    const std::array<int, 3> corner = shown->picture.At(0, 0);
    bool varied = false;
    for (int y = 0; y < shown->picture.height && !varied; y += 7)
        for (int x = 0; x < shown->picture.width && !varied; x += 7)
            varied = shown->picture.At(x, y) != corner;
    EXPECT_TRUE(varied) << "the last frame is one colour";

    // Nothing failed, so stderr holds nothing: not the sound libraries' own lines for a machine
    // without sound, not the beacon plugin's notes. That machine's one line of ours is on stdout.
    EXPECT_EQ("", shown->playerErrors);
    EXPECT_EQ(std::string::npos, log.find("ALSA lib")) << log;
    EXPECT_EQ(std::string::npos, log.find("AL lib:")) << log;
    if (log.find("No audio device") != std::string::npos)
    {
        EXPECT_EQ(1u, CountOf(log, "No audio device: running silent\n")) << log;
    }
    for (const char* unwanted : {"Not a JPEG", "Choice: a button was added", "weekly schedule widget:", "registered mono modules"})
        EXPECT_EQ(std::string::npos, log.find(unwanted)) << unwanted << "\n" << log;
    // Each line tells a user something: no pointer, no trailer naming the managed wrapper's own
    // line nor its padding line, none of the chatter only the developers ask for (the driver's
    // extension list, the runtime's assemblies, the beacon plugin on a machine without beacons,
    // the label's own lines beside the home's); a few dozen lines in all.
    const std::regex pointer("0x[0-9a-fA-F]{8,}");
    const std::vector<std::string> lines = LogLines(log);
    for (const std::string& line : lines)
    {
        EXPECT_FALSE(std::regex_search(line, pointer)) << line;
        EXPECT_NE(" ", line) << "the padding line of a trailer in\n" << log;
        EXPECT_NE(0u, line.rfind("(Filename:", 0)) << line;
        for (const char* chatter : {"GL_EXT_", "Non platform assembly", "I am outside of any region", "Session: status label shows"})
            EXPECT_EQ(std::string::npos, line.find(chatter)) << line;
    }
    EXPECT_LE(lines.size(), 60u) << log;
    // The download's steps count up, each once.
    std::vector<std::string> steps;
    for (const std::string& line : lines)
        if (line.rfind("Home: configuration download ", 0) == 0)
        {
            EXPECT_TRUE(std::find(steps.begin(), steps.end(), line) == steps.end()) << line << " twice in\n" << log;
            steps.push_back(line);
        }
    ASSERT_FALSE(steps.empty()) << log;
    EXPECT_LE(steps.size(), 5u) << "a line a quarter of the way, not one a piece:\n" << log;
    EXPECT_EQ("Home: configuration download 0 %", steps.front());
    EXPECT_EQ("Home: configuration download 100 %", steps.back());
}

// With nothing listening at the profile's address the session's state line gives the reason.
TEST_F(HomeClientLog, AFailedConnectionNamesItsReason)
{
    RunOptions options;
    options.frames = 120;
    options.saveProfile = false;
    options.prepare = [](const std::string& root) {
        // Port 1 of the loopback address: nothing listens there, so the connection is refused.
        const std::string build = std::getenv("VARAV_BUILD_DIR");
        const std::string save = "XDG_CONFIG_HOME=" + Quote(root + "/config") + " VARAV_CLIENT_PASSWORD=" + std::string(kDemoPassword) +
                                 " mono " + Quote(build + "/Data/Managed/varav-client-console.exe") +
                                 " --save-only --host 127.0.0.1:1 --user " + std::string(kDemoUser) + " --data " +
                                 Quote(root + "/app/Documents") + " --keys " + Quote(root + "/config/varav-keys") + " >/dev/null 2>&1";
        ASSERT_EQ(0, std::system(save.c_str()));
    };
    refused = RunHomeClient(options);
    const std::string& log = refused->playerOutput;
    EXPECT_EQ(0, refused->playerStatus) << log;
    const size_t at = log.find("Home: session state ConnectFailed");
    ASSERT_NE(std::string::npos, at) << log;
    const std::string line = log.substr(at, log.find('\n', at) - at);
    EXPECT_EQ("Home: session state ConnectFailed: Connection refused", line);
}
} // namespace home_client_log
