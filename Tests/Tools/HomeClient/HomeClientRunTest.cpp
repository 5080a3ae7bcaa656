// The whole home client as `make run` runs it: the home-server simulator and the player as
// processes, headless on llvmpipe. The first profile is stored by the console client's save-only
// mode, the player runs the build's Data on a fresh application-data folder, and the cases read
// what the run left: the simulator's record of every frame, the client's files, the last frame's
// picture, and how both processes ended.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Tools/HomeServer/DemoInstallation.h"
#include "Tools/HomeServer/ServerLinkConstants.h"

namespace
{
namespace fs = std::filesystem;
using namespace varav::homeserver;

size_t CountFolderEntries(const std::string& folder)
{
    std::error_code error;
    size_t count = 0;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

// The sockets among a process's descriptors, and its thread count.
size_t CountSockets(pid_t pid)
{
    std::error_code error;
    size_t count = 0;
    for (auto it = fs::directory_iterator("/proc/" + std::to_string(pid) + "/fd", error);
         !error && it != fs::directory_iterator(); it.increment(error))
    {
        std::error_code linkError;
        if (fs::read_symlink(it->path(), linkError).string().rfind("socket:", 0) == 0)
            ++count;
    }
    return count;
}

int CountThreads(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("Threads:", 0) == 0)
            return std::atoi(line.c_str() + 8);
    return -1;
}

// One frame of the simulator's record, from its "frame <connection> <role> in|out kind=..." lines.
struct Recorded
{
    int connection = 0;
    char role = '?';
    bool incoming = false;
    unsigned kind = 0, type = 0, id = 0, value = 0;
};

bool ParseRecord(const std::string& line, Recorded& out)
{
    char role = 0;
    char direction[4] = {};
    size_t length = 0;
    if (std::sscanf(line.c_str(), "frame %d %c %3s kind=%u type=%u id=%u value=%u len=%zu", &out.connection, &role, direction,
                    &out.kind, &out.type, &out.id, &out.value, &length) != 8)
        return false;
    out.role = role;
    out.incoming = std::strcmp(direction, "in") == 0;
    return true;
}

// The simulator as a child process: its stdin held open until the run ends, its stdout read
// line by line on a thread of the test's.
class SimulatorProcess
{
public:
    bool Start(const std::string& program, const std::vector<std::string>& arguments)
    {
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
            return false;
        pid = fork();
        if (pid == 0)
        {
            dup2(in[0], 0);
            dup2(out[1], 1);
            std::vector<char*> argv;
            argv.push_back(const_cast<char*>(program.c_str()));
            for (const std::string& a : arguments)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            execv(program.c_str(), argv.data());
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        input = in[1];
        reader = std::thread([this, fd = out[0]] {
            std::string pending;
            char buffer[4096];
            for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
            {
                pending.append(buffer, size_t(n));
                for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1))
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    lines.push_back(pending.substr(0, nl));
                }
            }
            close(fd);
        });
        return pid > 0;
    }
    // The value after a line's prefix, once the simulator has printed it.
    std::string WaitFor(const std::string& prefix, double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::chrono::steady_clock::now() < end)
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                for (const std::string& line : lines)
                    if (line.rfind(prefix, 0) == 0)
                        return line.substr(prefix.size());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return std::string();
    }
    void Send(const std::string& line)
    {
        const std::string text = line + "\n";
        if (input >= 0)
            (void)!write(input, text.data(), text.size());
    }
    std::vector<std::string> Lines()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return lines;
    }
    // Closes its stdin, which ends it; -1 when it does not end within the time.
    int End(double seconds)
    {
        if (input >= 0)
            close(input);
        input = -1;
        int status = -1;
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (pid > 0 && std::chrono::steady_clock::now() < end)
        {
            if (waitpid(pid, &status, WNOHANG) == pid)
            {
                pid = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (pid > 0)
        {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            pid = -1;
            status = -1;
        }
        if (reader.joinable())
            reader.join();
        return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~SimulatorProcess() { End(1); }

    pid_t pid = -1;

private:
    int input = -1;
    std::thread reader;
    std::mutex mutex;
    std::vector<std::string> lines;
};

struct Picture
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::array<int, 3> At(int x, int y) const
    {
        const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return {rgb[at], rgb[at + 1], rgb[at + 2]};
    }
};

bool ReadPicture(const std::string& path, Picture& picture)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGB;
    picture.width = int(image.width);
    picture.height = int(image.height);
    picture.rgb.assign(PNG_IMAGE_SIZE(image), 0);
    const bool ok = png_image_finish_read(&image, nullptr, picture.rgb.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

// Where the floor plan puts an element: the area frame starts right of the level column (0.3 units)
// and below the tab bar (0.3 units); the content is (2 x aspect, 2) x 0.85 units for a plan wider
// than high, and plan units map onto it linearly. The view is 2 units high. Pixels from the top left.
struct Spot
{
    int x, y;
};

Spot ElementCentre(const DemoElement& e, int screenHeight)
{
    const double unit = screenHeight / 2.0;
    const double aspect = double(kDemoPlanWidth) / double(kDemoPlanHeight);
    const double contentWidth = 2.0 * aspect * 0.85, contentHeight = 2.0 * 0.85;
    return {int(unit * (0.3 + contentWidth * (e.x + e.width / 2.0) / kDemoPlanWidth)),
            int(unit * (0.3 + contentHeight * (e.y + e.height / 2.0) / kDemoPlanHeight))};
}

// The element's rectangle in pixels, by the same rules.
struct Box
{
    int left, top, right, bottom;
};

Box ElementBox(const DemoElement& e, int screenHeight)
{
    const double unit = screenHeight / 2.0;
    const double aspect = double(kDemoPlanWidth) / double(kDemoPlanHeight);
    const double contentWidth = 2.0 * aspect * 0.85, contentHeight = 2.0 * 0.85;
    return {int(unit * (0.3 + contentWidth * e.x / kDemoPlanWidth)), int(unit * (0.3 + contentHeight * e.y / kDemoPlanHeight)),
            int(unit * (0.3 + contentWidth * (e.x + e.width) / kDemoPlanWidth)),
            int(unit * (0.3 + contentHeight * (e.y + e.height) / kDemoPlanHeight))};
}

const DemoElement& ElementNamed(const std::string& name)
{
    static const std::vector<DemoElement> elements = DemoElements();
    for (const DemoElement& e : elements)
        if (e.name == name)
            return e;
    return elements.front();
}

constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kFrames = 420;
// The tap on the trigger, late enough for the plan to be there.
constexpr int kTapFrame = 300;

// One tick a frame; the trigger tapped at kTapFrame; the presence beacon seen every half second,
// from before the plan can be there to after the run has ended.
std::string InputScript()
{
    std::ostringstream out;
    for (int half = 1; half <= 240; ++half)
        out << "beacon " << half / 2.0 << " " << kDemoBeaconRegion << " " << kDemoBeaconUuid << " " << kDemoBeaconMajor << " "
            << kDemoBeaconMinor << " near -60 1.5\n";
    const Spot trigger = ElementCentre(ElementNamed("Trigger"), kScreenHeight);
    for (int frame = 0; frame < kFrames; ++frame)
    {
        out << "tick " << frame / 60.0 << "\n";
        if (frame == kTapFrame)
            out << "touch 0 began " << trigger.x << " " << trigger.y << " 1\n";
        if (frame == kTapFrame + 1)
            out << "touch 0 ended " << trigger.x << " " << trigger.y << " 1\n";
    }
    return out.str();
}

// Everything one run leaves, for the cases to read.
struct RunResults
{
    std::string root;
    int playerStatus = -1;
    std::string playerOutput;
    int simulatorStatus = -1;
    std::vector<std::string> simulatorLines;
    std::vector<Recorded> record;
    size_t socketsAfterPlayer = 0;
    int threadsBeforePlayer = -1;
    int threadsAfterPlayer = -1;
    size_t ownDescriptorsBefore = 0;
    size_t ownDescriptorsAfter = 0;
    Picture picture;
    bool pictureRead = false;
    std::string Documents() const { return root + "/app/Documents"; }
};

std::string Quote(const std::string& text) { return "'" + text + "'"; }

class HomeClientRun : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { run = RunClient("push 2 3005 3 1"); }

    // One whole run; `push` goes to the simulator once the state display's value has been answered.
    static RunResults* RunClient(const std::string& push)
    {
        RunResults* result = new RunResults();
        const char* buildText = std::getenv("VARAV_BUILD_DIR");
        if (buildText == nullptr)
            return result;
        const std::string build = buildText;
        char pattern[] = "/tmp/varav-home-client-XXXXXX";
        if (mkdtemp(pattern) == nullptr)
            return result;
        result->root = pattern;
        fs::create_directories(result->Documents());
        fs::create_directories(result->root + "/config");
        result->ownDescriptorsBefore = CountFolderEntries("/proc/self/fd");

        SimulatorProcess simulator;
        if (!simulator.Start(build + "/varav-home-server",
                             {"--port", "0", "--max-seconds", "120", "--exit-with-stdin", "--user", std::string(kDemoUser),
                              "--password", std::string(kDemoPassword), "--camera-port", "0"}))
            return result;
        const std::string port = simulator.WaitFor("listening 127.0.0.1:", 20);
        if (port.empty())
            return result;
        const std::string environment = "XDG_CONFIG_HOME=" + Quote(result->root + "/config") + " ";
        const std::string save = environment + "VARAV_CLIENT_PASSWORD=" + std::string(kDemoPassword) + " mono " +
                                 Quote(build + "/Data/Managed/varav-client-console.exe") + " --save-only --host 127.0.0.1:" + port +
                                 " --user " + std::string(kDemoUser) + " --data " + Quote(result->Documents()) + " --keys " +
                                 Quote(result->root + "/config/varav-keys") + " >/dev/null 2>&1";
        if (std::system(save.c_str()) != 0)
            return result;

        std::ofstream(result->root + "/input.txt") << InputScript();
        // Once the state display's value has been answered, the push goes out.
        std::atomic<bool> playing{true};
        std::thread pusher([&] {
            const std::string answered = "out kind=2 type=3 id=3005 ";
            while (playing)
            {
                for (const std::string& line : simulator.Lines())
                    if (line.rfind("frame ", 0) == 0 && line.find(answered) != std::string::npos)
                    {
                        simulator.Send(push);
                        return;
                    }
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            }
        });
        result->threadsBeforePlayer = CountThreads(simulator.pid);
        // Standard output only: with it a pipe, the shell mirrors every console line to standard error.
        const std::string command = "cd " + Quote(build) + " && " + environment + "./varav-player -appdataroot " +
                                    Quote(result->root + "/app") + " -frames " + std::to_string(kFrames) + " -screenshot " +
                                    Quote(result->root + "/last.png") + " -input " + Quote(result->root + "/input.txt") + " 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe != nullptr)
        {
            char buffer[1024];
            while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
                result->playerOutput += buffer;
            const int status = pclose(pipe);
            result->playerStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        }
        playing = false;
        pusher.join();
        // The player's connections are closed on the simulator's side within a few of its slices.
        for (int i = 0; i < 50 && CountSockets(simulator.pid) > 2; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        result->socketsAfterPlayer = CountSockets(simulator.pid);
        result->threadsAfterPlayer = CountThreads(simulator.pid);
        result->simulatorStatus = simulator.End(10);
        result->simulatorLines = simulator.Lines();
        for (const std::string& line : result->simulatorLines)
        {
            Recorded r;
            if (ParseRecord(line, r))
                result->record.push_back(r);
        }
        result->ownDescriptorsAfter = CountFolderEntries("/proc/self/fd");
        result->pictureRead = ReadPicture(result->root + "/last.png", result->picture);
        return result;
    }
    static void TearDownTestSuite()
    {
        if (run != nullptr && !run->root.empty())
            fs::remove_all(run->root);
        delete run;
        run = nullptr;
    }
    static size_t Count(const std::string& text, const std::string& part)
    {
        size_t count = 0;
        for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
            ++count;
        return count;
    }
    // The position of the first incoming frame with the id (and the type, when given) from `from` on.
    static size_t FindIncoming(unsigned id, int type, size_t from = 0)
    {
        for (size_t i = from; i < run->record.size(); ++i)
        {
            const Recorded& r = run->record[i];
            if (r.incoming && r.id == id && (type < 0 || int(r.type) == type))
                return i;
        }
        return std::string::npos;
    }

    static RunResults* run;
};
RunResults* HomeClientRun::run = nullptr;

TEST_F(HomeClientRun, TheClientLogsInWithTheStoredProfileAndDownloadsTheConfiguration)
{
    ASSERT_EQ(0, run->playerStatus) << run->playerOutput;
    // The hellos, the bind, the initial requests in their order, then the download.
    const std::array<std::array<int, 2>, 9> steps = {{{kUpstreamHello, kBytes},
                                                      {kDownstreamHello, kBytes},
                                                      {kBindDownstream, kUInt64},
                                                      {kConfigurationName, kByte},
                                                      {kConfigurationDigest, kByte},
                                                      {kMessage09, kByte},
                                                      {kMessage28, kByte},
                                                      {kKeepAlive, kByte},
                                                      {kConfigurationFile, kString}}};
    size_t at = 0;
    for (const auto& step : steps)
    {
        const size_t found = FindIncoming(unsigned(step[0]), step[1], at);
        ASSERT_NE(std::string::npos, found) << "no " << step[0] << " after frame " << at;
        at = found + 1;
    }
    // The hellos went to two connections, the bind on the upstream one.
    const Recorded& up = run->record[FindIncoming(kUpstreamHello, kBytes)];
    const Recorded& down = run->record[FindIncoming(kDownstreamHello, kBytes)];
    EXPECT_NE(up.connection, down.connection);
    EXPECT_EQ(up.connection, run->record[FindIncoming(kBindDownstream, kUInt64)].connection);
    // The simulator accepted the demo user: a rejected hello would have ended the session there.
    bool accepted = false;
    for (const std::string& line : run->simulatorLines)
        accepted = accepted || (line.find("hello ") == 0 && line.find("user=" + std::string(kDemoUser)) != std::string::npos &&
                                line.find("accepted") != std::string::npos);
    EXPECT_TRUE(accepted);
    EXPECT_EQ(1u, Count(run->playerOutput, "Home: configuration available")) << run->playerOutput;
    EXPECT_EQ(0u, Count(run->playerOutput, "NullReferenceException")) << run->playerOutput;
    // The engine finds the font's managed method, which it calls after rebuilding a font texture.
    EXPECT_EQ(0u, Count(run->playerOutput, "Unable to find method InvokeFontTextureRebuildCallback_Internal")) << run->playerOutput;
    // The home's failures name their operation; none is logged.
    for (size_t at = run->playerOutput.find("Home: "); at != std::string::npos; at = run->playerOutput.find("Home: ", at + 1))
        EXPECT_EQ(std::string::npos, run->playerOutput.substr(at, run->playerOutput.find('\n', at) - at).find(" failed"))
            << run->playerOutput.substr(at, 120);
}

// The database and the configuration lie in the persistent folder; the one profile is the one the
// console stored, its password not in clear.
TEST_F(HomeClientRun, TheClientHoldsItsDatabaseTheProfileAndTheConfiguration)
{
    const std::string database = run->Documents() + "/varav-local.db";
    ASSERT_TRUE(fs::exists(database));
    EXPECT_TRUE(fs::exists(run->Documents() + "/demo" + std::string(link::ConfigurationFileSuffix)));
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr));
    auto rows = [db](const char* sql) {
        std::vector<std::string> out;
        sqlite3_stmt* s = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK)
            while (sqlite3_step(s) == SQLITE_ROW)
                out.push_back(reinterpret_cast<const char*>(sqlite3_column_text(s, 0)));
        sqlite3_finalize(s);
        return out;
    };
    const std::vector<std::string> passwords = rows("SELECT password FROM server_profile");
    ASSERT_EQ(1u, passwords.size());
    EXPECT_EQ(std::string::npos, passwords[0].find(std::string(kDemoPassword)));
    EXPECT_EQ(1u, rows("SELECT digest FROM stored_file").size());
    sqlite3_close(db);
    // The panel's values are never logged.
    EXPECT_EQ(std::string::npos, run->playerOutput.find("127.0.0.1:")) << run->playerOutput;
}

// The plan named after the login user is shown once, then every registered parameter is asked for
// once, in the order the plan registered them.
TEST_F(HomeClientRun, ThePlanOfTheUserIsReadyOnceAndAsksForEveryValueInOrder)
{
    EXPECT_EQ(1u, Count(run->playerOutput, "Home: plan ready")) << run->playerOutput;
    std::vector<unsigned> queried;
    for (const Recorded& r : run->record)
        if (r.incoming && r.kind == kQuery && r.type == kUInt32 && r.id >= 3000 && r.id < 4000)
        {
            EXPECT_EQ(r.id, r.value);
            queried.push_back(r.id);
        }
    // The ids in the order the plan builds its elements; the groups register two each.
    std::vector<unsigned> expected;
    for (const DemoElement& e : DemoElements())
    {
        if (e.kind == link::PlanKindText || e.kind == link::PlanKindLink)
            continue;
        if (e.kind == link::PlanKindGauge)
            expected.push_back(3001);
        else if (e.kind == link::PlanKindDimmer)
            expected.insert(expected.end(), {3020, 3021});
        else if (e.kind == link::PlanKindTwoCommands)
            expected.insert(expected.end(), {3010, 3022});
        else
            expected.push_back(e.id);
    }
    // An element whose widget the client does not have is left out, and only that one.
    std::vector<unsigned> present;
    for (unsigned id : expected)
        if (std::find(queried.begin(), queried.end(), id) != queried.end())
            present.push_back(id);
    EXPECT_EQ(present, queried);
    EXPECT_GE(queried.size(), expected.size() - 4);
}

// The last frame: the level column at the left edge, and at the centre of each element that shows
// its first state's colour, that colour; the trigger full again after its echo, and the state
// display in its second state after the push.
TEST_F(HomeClientRun, TheLastFrameShowsEachElementInItsColourWhereThePlanPutsIt)
{
    ASSERT_TRUE(run->pictureRead);
    const Picture& p = run->picture;
    ASSERT_EQ(kScreenWidth, p.width);
    ASSERT_EQ(kScreenHeight, p.height);
    const std::array<int, 3> first = p.At(0, 0);
    bool varied = false;
    for (int y = 0; y < p.height && !varied; y += 4)
        for (int x = 0; x < p.width && !varied; x += 4)
            varied = p.At(x, y) != first;
    EXPECT_TRUE(varied);
    for (const char* name : {"Switch", "Door code", "Selector", "Trigger", "Push button", "State label", "Scene", "Alarm",
                             "Two commands", "Link"})
    {
        const DemoElement& e = ElementNamed(name);
        const Spot at = ElementCentre(e, p.height);
        const std::array<int, 3> seen = p.At(at.x, at.y);
        EXPECT_NEAR(e.states[0].r, seen[0], 6) << name;
        EXPECT_NEAR(e.states[0].g, seen[1], 6) << name;
        EXPECT_NEAR(e.states[0].b, seen[2], 6) << name;
    }
    // The camera element shows the test camera's grey once its first picture is there.
    const Spot camera = ElementCentre(ElementNamed("Camera"), p.height);
    const std::array<int, 3> grey = p.At(camera.x, camera.y);
    for (int channel : grey)
        EXPECT_NEAR(kDemoSnapshotGrey, channel, 6);
    const DemoElement& state = ElementNamed("State display");
    const std::array<int, 3> pushed = p.At(ElementCentre(state, p.height).x, ElementCentre(state, p.height).y);
    EXPECT_NEAR(state.states[1].r, pushed[0], 6);
    EXPECT_NEAR(state.states[1].g, pushed[1], 6);
    EXPECT_NEAR(state.states[1].b, pushed[2], 6);
}

// Beside the plan: the level column's panel colour, white at a tenth, over the page at the left edge
// (above and below the level buttons), and the session's label at the bottom-right corner in the
// online colour, green at half alpha, though perhaps part-way through the fade-in that a received
// frame starts. Nothing of the plan lies over either.
TEST_F(HomeClientRun, TheLevelColumnAndTheOnlineLabelShowBesideThePlan)
{
    ASSERT_TRUE(run->pictureRead);
    const Picture& p = run->picture;
    // The kitchen's colour, which the GUI's shared background takes while the kitchen shows.
    const std::array<int, 3> page = {250, 240, 220};
    for (int y : {4, p.height - 4})
    {
        const std::array<int, 3> seen = p.At(2, y);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(page[c] + 0.1 * (255 - page[c]), seen[c], 1.5) << "channel " << c << " at y " << y;
        EXPECT_GT(seen[2], page[2]) << "the panel lightens the page";
    }
    const std::array<int, 3> label = p.At(p.width - 8, p.height - 8);
    // How far the label has come from the page towards green (0, 255, 0), by the red and the blue.
    const double red = double(page[0] - label[0]) / page[0], blue = double(page[2] - label[2]) / page[2];
    EXPECT_GT(red, 0.015) << label[0] << " " << label[1] << " " << label[2];
    EXPECT_LE(red, 0.51);
    EXPECT_NEAR(red, blue, 0.03);
    EXPECT_GE(label[1], page[1] - 2);
}

// The gauge's bar covers its element and nothing below it: a bar built at the size the gauge had
// before the element was placed reached far down the page.
TEST_F(HomeClientRun, TheGaugeKeepsToItsElement)
{
    ASSERT_TRUE(run->pictureRead);
    const Picture& p = run->picture;
    const Box gauge = ElementBox(ElementNamed("Gauge"), p.height);
    const std::array<int, 3> page = p.At(gauge.left - 6, gauge.bottom + 20);
    for (int y = gauge.bottom + 8; y < gauge.bottom + 32; y += 4)
        for (int x = gauge.left + 2; x < gauge.right - 2; ++x)
        {
            const std::array<int, 3> seen = p.At(x, y);
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(page[c], seen[c], 3) << x << "," << y;
        }
}

// Text elements draw their names in their colour: pixels inside the element's box lean towards it. A
// player whose font cannot rasterise glyphs draws every GUI text empty, and the box stays the page's colour.
TEST_F(HomeClientRun, TextElementsDrawTheirNamesInTheirColour)
{
    ASSERT_TRUE(run->pictureRead);
    const Picture& p = run->picture;
    for (const char* name : {"Label", "Presence", "Position"})
    {
        const DemoElement& e = ElementNamed(name);
        const auto [left, top, right, bottom] = ElementBox(e, p.height);
        const std::array<int, 3> page = p.At(std::max(left, 0), std::max(top, 0));
        int close = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, p.height); ++y)
            for (int x = std::max(left, 0); x < std::min(right, p.width); ++x)
            {
                // Drawn text is blended into the page; a pixel that moved from the page towards
                // the element's colour is part of it.
                const std::array<int, 3> seen = p.At(x, y);
                int towards = 0, away = 0;
                for (int c = 0; c < 3; ++c)
                {
                    const int target = c == 0 ? e.states[0].r : (c == 1 ? e.states[0].g : e.states[0].b);
                    const int moved = seen[c] - page[c];
                    if (moved != 0)
                        ((moved > 0) == (target > page[c]) ? towards : away) += std::abs(moved);
                }
                if (towards > 40 && away < towards / 2)
                    ++close;
            }
        EXPECT_GE(close, 5) << name;
    }
}

// The tap reaches the simulator as one command of the trigger, value 1.
TEST_F(HomeClientRun, ATapOnTheTriggerReachesTheSimulatorOnce)
{
    const DemoElement& trigger = ElementNamed("Trigger");
    size_t commands = 0;
    for (const Recorded& r : run->record)
    {
        if (!r.incoming || r.kind != kCommand || r.id != trigger.id)
            continue;
        ++commands;
        EXPECT_EQ(unsigned(kByte), r.type);
        EXPECT_EQ(1u, r.value);
    }
    EXPECT_EQ(1u, commands);
}

// The sightings of the scripted input reach the presence element, which tells the simulator the
// beacon is there: commands of its id, each with value 1.
TEST_F(HomeClientRun, ASightingOfThePresenceBeaconReachesTheSimulatorAsPresent)
{
    size_t commands = 0;
    for (const Recorded& r : run->record)
    {
        if (!r.incoming || r.kind != kCommand || r.id != kDemoPresenceId)
            continue;
        ++commands;
        EXPECT_EQ(unsigned(kByte), r.type);
        EXPECT_EQ(1u, r.value);
    }
    EXPECT_GE(commands, 1u) << run->playerOutput;
}

// The player ends with 0 and leaves the simulator only its listening sockets and the threads it
// had; the simulator ends by itself once its stdin closes, and the test holds no descriptor more.
TEST_F(HomeClientRun, BothProcessesEndCleanly)
{
    EXPECT_EQ(0, run->playerStatus);
    EXPECT_EQ(0, run->simulatorStatus);
    // The home server's and the camera's listening sockets.
    EXPECT_EQ(2u, run->socketsAfterPlayer);
    EXPECT_EQ(run->threadsBeforePlayer, run->threadsAfterPlayer);
    EXPECT_EQ(run->ownDescriptorsBefore, run->ownDescriptorsAfter);
}
// A cell command pushed for the position element brings its area on screen: the living room's
// picture colour at the middle of the area.
class HomeClientCellRun : public HomeClientRun
{
protected:
    static void SetUpTestSuite()
    {
        std::string command = "push 3 " + std::to_string(kDemoPositionId) + " 12 {\"" + std::string(link::PlanKeyX) + "\":2,\"" +
                              std::string(link::PlanKeyY) + "\":1}";
        run = RunClient(command);
    }
};

TEST_F(HomeClientCellRun, APushedCellCommandBringsTheNamedAreaOnScreen)
{
    ASSERT_EQ(0, run->playerStatus);
    ASSERT_TRUE(run->pictureRead);
    // Off every element's place: across the middle, between the third and the fourth row.
    const std::array<int, 3> seen = run->picture.At(run->picture.width / 2, run->picture.height * 3 / 4);
    EXPECT_NEAR(220, seen[0], 4);
    EXPECT_NEAR(235, seen[1], 4);
    EXPECT_NEAR(250, seen[2], 4);
}
} // namespace
