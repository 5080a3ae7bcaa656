// The harness of the whole-client runs: the home-server simulator and the player as processes,
// headless on llvmpipe, and what a run leaves for the cases to read (the simulator's record of every
// frame, the client's files, the last frame's picture, how both processes ended). Each suite of the
// folder makes its own runs with its own input script and simulator switches.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <png.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Tools/HomeServer/DemoInstallation.h"
#include "Tools/HomeServer/ServerLinkConstants.h"
#include <functional>

namespace homeclient
{
namespace fs = std::filesystem;
using namespace varav::homeserver;

inline size_t CountFolderEntries(const std::string& folder)
{
    std::error_code error;
    size_t count = 0;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); it.increment(error))
        ++count;
    return count;
}

// The paths of a folder's entries whose names start with `prefix`.
inline std::vector<std::string> FilesStartingWith(const std::string& folder, const std::string& prefix)
{
    std::vector<std::string> found;
    std::error_code error;
    for (auto it = fs::directory_iterator(folder, error); !error && it != fs::directory_iterator(); it.increment(error))
        if (it->path().filename().string().rfind(prefix, 0) == 0)
            found.push_back(it->path().string());
    return found;
}

// The sockets among a process's descriptors, and its thread count.
inline size_t CountSockets(pid_t pid)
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

inline int CountThreads(pid_t pid)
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

inline bool ParseRecord(const std::string& line, Recorded& out)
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
    // `copyPath`, when given, gets every line as it comes, so a run stopped by its time limit
    // still leaves the simulator's record beside the player's log.
    bool Start(const std::string& program, const std::vector<std::string>& arguments, const std::string& copyPath = "")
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
        reader = std::thread([this, fd = out[0], copyPath] {
            std::ofstream copy;
            if (!copyPath.empty())
                copy.open(copyPath, std::ios::binary);
            std::string pending;
            char buffer[4096];
            for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;)
            {
                pending.append(buffer, size_t(n));
                for (size_t nl; (nl = pending.find('\n')) != std::string::npos; pending.erase(0, nl + 1))
                {
                    std::lock_guard<std::mutex> lock(mutex);
                    lines.push_back(pending.substr(0, nl));
                    if (copy.is_open())
                        copy << lines.back() << std::endl;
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

// How many questions for the id the client has asked the simulator so far.
inline size_t CountQuestions(SimulatorProcess& simulator, unsigned id)
{
    const std::string asked = " in kind=0 ", named = " id=" + std::to_string(id) + " ";
    size_t count = 0;
    for (const std::string& line : simulator.Lines())
        if (line.rfind("frame ", 0) == 0 && line.find(asked) != std::string::npos && line.find(named) != std::string::npos)
            ++count;
    return count;
}

// Sends one round of pushes and waits for the client to have taken it: a value the client refuses
// is asked for again, so a question for a refused id after the round says its value is in. Of the
// values waiting together for one element the client shows only the newest, and the answer to a
// question is one: were the next round pushed before every question of this one, an answer could
// come after the next round's value and stand for it unchecked. So the round waits for each
// refused id's question (the simulator answers it before it reads the next round). The client asks
// once until an answer is taken, and an answer that waited with a newer value is never taken: an
// id that does not ask within `late` seconds of the round's last question has no answer coming.
// Without a refusal in the round, or once `seconds` pass, it goes on.
inline void PushRound(SimulatorProcess& simulator, const std::vector<std::string>& pushes, const std::vector<unsigned>& refused,
                      const std::atomic<bool>& playing, double seconds = 20, double late = 5)
{
    std::vector<size_t> before;
    for (unsigned id : refused)
        before.push_back(CountQuestions(simulator, id));
    for (const std::string& push : pushes)
        if (!push.empty())
            simulator.Send(push);
    using Clock = std::chrono::steady_clock;
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    std::vector<bool> asked(refused.size(), false);
    size_t askedCount = 0;
    Clock::time_point lastAsked;
    while (askedCount < refused.size() && playing && Clock::now() < end)
    {
        for (size_t i = 0; i < refused.size(); ++i)
            if (!asked[i] && CountQuestions(simulator, refused[i]) > before[i])
            {
                asked[i] = true;
                ++askedCount;
                lastAsked = Clock::now();
            }
        if (askedCount > 0 && askedCount < refused.size() && Clock::now() - lastAsked > std::chrono::duration<double>(late))
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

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

inline bool ReadPicture(const std::string& path, Picture& picture)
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

// Where the floor plan puts a plan position: the area frame starts right of the level column (0.3
// units) and below the tab bar (0.3 units); the content is (2 x aspect, 2) x 0.85 units for a plan
// wider than high, and plan units map onto it linearly. The view is 2 units high. Pixels from the
// top left.
struct Spot
{
    int x, y;
};

// A tap at a spot (its touch begun in one frame and ended in the next), or a wait for a text of
// the log, at a frame of a scripted run.
struct TapStep
{
    int frame;
    Spot at;
    std::string wait;
};

// The scripted input of a run of `frames` frames at 60 a second with these taps and waits.
inline std::string TapScript(const std::vector<TapStep>& steps, int frames)
{
    std::map<int, std::vector<std::string>> lines;
    for (const TapStep& s : steps)
    {
        if (!s.wait.empty())
        {
            lines[s.frame].push_back("wait " + s.wait);
            continue;
        }
        lines[s.frame].push_back("touch 0 began " + std::to_string(s.at.x) + " " + std::to_string(s.at.y) + " 1");
        lines[s.frame + 1].push_back("touch 0 ended " + std::to_string(s.at.x) + " " + std::to_string(s.at.y) + " 1");
    }
    std::ostringstream out;
    for (int frame = 0; frame < frames; ++frame)
    {
        out << "tick " << frame / 60.0 << "\n";
        for (const std::string& line : lines[frame])
            out << line << "\n";
    }
    return out.str();
}

// A float value's bits, as the server link carries it.
inline uint32_t Bits(float value)
{
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

inline Spot PlanSpot(double x, double y, int screenHeight)
{
    const double unit = screenHeight / 2.0;
    const double aspect = double(kDemoPlanWidth) / double(kDemoPlanHeight);
    const double contentWidth = 2.0 * aspect * 0.85, contentHeight = 2.0 * 0.85;
    return {int(unit * (0.3 + contentWidth * x / kDemoPlanWidth)), int(unit * (0.3 + contentHeight * y / kDemoPlanHeight))};
}

inline Spot ElementCentre(const DemoElement& e, int screenHeight)
{
    return PlanSpot(e.x + e.width / 2.0, e.y + e.height / 2.0, screenHeight);
}

// A point of the element's look off its pictogram, in the margin of its atlas cell, where the look
// shows the state's colour.
inline Spot ElementColourSpot(const DemoElement& e, int screenHeight)
{
    return PlanSpot(e.x + kDemoIconMargin * 0.6, e.y + e.height / 2.0, screenHeight);
}

// The element's rectangle in pixels, by the same rules.
struct Box
{
    int left, top, right, bottom;
};

inline Box ElementBox(const DemoElement& e, int screenHeight)
{
    const Spot topLeft = PlanSpot(e.x, e.y, screenHeight);
    const Spot bottomRight = PlanSpot(e.x + e.width, e.y + e.height, screenHeight);
    return {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

// One of the demo installation's pictures, decoded, and its colour at a pixel.
struct DemoPicture
{
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    std::array<int, 3> At(int x, int y) const
    {
        const size_t at = (size_t(y) * size_t(width) + size_t(x)) * 3;
        return {rgb[at], rgb[at + 1], rgb[at + 2]};
    }
};

inline const DemoPicture& DemoPictureNamed(const std::string& name)
{
    // A map keeps every picture where it is while others are added.
    static std::map<std::string, DemoPicture> decoded;
    auto known = decoded.find(name);
    if (known != decoded.end())
        return known->second;
    DemoPicture picture;
    for (const DemoImage& image : DemoImages())
        if (image.name == name)
        {
            png_image png;
            std::memset(&png, 0, sizeof png);
            png.version = PNG_IMAGE_VERSION;
            if (png_image_begin_read_from_memory(&png, image.data.data(), image.data.size()))
            {
                png.format = PNG_FORMAT_RGB;
                picture.width = int(png.width);
                picture.height = int(png.height);
                picture.rgb.assign(PNG_IMAGE_SIZE(png), 0);
                png_image_finish_read(&png, nullptr, picture.rgb.data(), 0, nullptr);
                png_image_free(&png);
            }
        }
    return decoded.emplace(name, std::move(picture)).first->second;
}

inline std::array<int, 3> Rgb(DemoColour c) { return {c.r, c.g, c.b}; }

// While its values may be out of date, the client mixes every look three quarters of the way to
// mid grey: the colour in which a look of colour `c` is seen then.
inline std::array<int, 3> StaleColour(const std::array<int, 3>& c)
{
    std::array<int, 3> greyed{};
    for (int i = 0; i < 3; ++i)
        greyed[i] = int(std::lround(c[i] * 0.25 + 127.5 * 0.75));
    return greyed;
}

// A name the demo does not have is a failure of the case that asks, not a quiet stand-in.
inline const DemoElement& ElementNamed(const std::string& name)
{
    static const std::vector<DemoElement> elements = DemoElements();
    for (const DemoElement& e : elements)
        if (e.name == name)
            return e;
    ADD_FAILURE() << "the demo installation has no element named " << name;
    return elements.front();
}

// How many pixel rows a tab name such as "Living room" spans from its tallest letter to its
// descender in a frame 480 rows high (at the toolkit's default text size, which the status label
// has too): the size every text the resident must read has at least.
constexpr int kTabNameRows = 12;

// The contrast of two colours as the web's accessibility rules measure it, from 1 to 21.
inline double Contrast(const std::array<int, 3>& a, const std::array<int, 3>& b)
{
    auto luminance = [](const std::array<int, 3>& c) {
        double sum = 0.0;
        const double weights[3] = {0.2126, 0.7152, 0.0722};
        for (int i = 0; i < 3; ++i)
        {
            const double v = c[i] / 255.0;
            sum += weights[i] * (v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
        }
        return sum;
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The first and last pixel rows from `top` to `bottom` that hold light ink (a name in the level
// column's light letters) between the columns `left` and `right`; a row light nearly all across
// is a button's rim, not ink. {-1, -1} when no row holds ink.
inline std::pair<int, int> LightInkRows(const Picture& p, int left, int right, int top, int bottom)
{
    int first = -1, last = -1;
    for (int y = top; y < bottom; ++y)
    {
        int light = 0;
        for (int x = left; x < right; ++x)
            light += p.At(x, y)[0] > 150 && p.At(x, y)[2] > 150;
        if (light > 0 && light < (right - left) * 9 / 10)
        {
            first = first < 0 ? y : first;
            last = y;
        }
    }
    return {first, last};
}

// The contrast of a text in a box with its ground: the box's top left pixel is the ground, the
// ink the pixel standing out most against it (the core of a glyph's stroke).
inline double InkContrast(const Picture& p, const Box& box)
{
    const std::array<int, 3> ground = p.At(box.left, box.top);
    double most = 1.0;
    for (int y = box.top; y < box.bottom; ++y)
        for (int x = box.left; x < box.right; ++x)
            most = std::max(most, Contrast(p.At(x, y), ground));
    return most;
}

// The game-time step of the runs whose scripts tap: a frame of the fastest machine.
constexpr int kScriptedTapFramerate = 60;

// How long a simulator may live. A run ends it by closing its input, so this only bounds one that
// is left behind; it has to outlast the slowest run (a run waiting for its plan or a picture may go
// on for minutes under the sanitizers on a loaded machine), or the server and its cameras stop
// while the player still draws, and the last frame shows the plan out of date.
constexpr const char* kSimulatorSeconds = "600";

// Everything one run leaves, for the cases to read.
struct RunResults
{
    std::string root;
    int playerStatus = -1;
    std::string playerOutput; // stdout and stderr, in the order written
    std::string playerErrors; // stderr alone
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
    std::string port;
    long playerPeakKilobytes = 0; // 0 when not measured
    std::string Documents() const { return root + "/app/Documents"; }
};

inline std::string Quote(const std::string& text) { return "'" + text + "'"; }

// What a run is made of. The defaults are those of `make run` with the demo installation.
struct RunOptions
{
    std::string input;                           // the scripted input file's text
    int frames = 420;
    std::vector<std::string> simulatorArguments; // beyond port, user, password and camera port
    std::string push;                            // sent to the simulator once `pushAfter` is in its record
    std::string pushAfter = "out kind=2 type=3 id=3005 ";
    // Runs before the player starts, with the run's root (e.g. to prepare its Documents folder).
    std::function<void(const std::string& root)> prepare;
    // Runs on a thread of the test's while the player runs, with the simulator (e.g. to stop it).
    std::function<void(SimulatorProcess&, const std::atomic<bool>& playing)> during;
    // The same, with the run's root too (e.g. to read the player's log as it is written).
    std::function<void(SimulatorProcess&, const std::atomic<bool>& playing, const std::string& root)> duringRun;
    bool saveProfile = true;
    // Every line the client logs, repeats too (with its developers' lines): for a run that reads
    // what the status label showed last from the log.
    bool everyLine = false;
    // When above 0, the player is killed after that many seconds (a frame that never ends).
    int playerSeconds = 0;
    // More of the player's switches, each a word of its own (e.g. {"-stagetimes", path}).
    std::vector<std::string> playerArguments;
    // The player's peak resident memory goes to RunResults::playerPeakKilobytes (through
    // /usr/bin/time, when the machine has it).
    bool measurePeak = false;
    // Above 0, the game's clock moves 1/n s a frame however long the frame took, so a tap scripted
    // at a frame meets the client's animations where it met them on any other machine, the
    // fastest included (kScriptedTapFramerate, for runs with taps). 0 leaves the clock to the wall,
    // as the client's own timers for the server and the cameras expect of a run without taps.
    int captureFramerate = 0;
    // When 0 or more, the script's tick of that frame waits until the client has logged that the
    // plan is ready, so a slow start moves every later step alike; the script's last tick then
    // ends the run, and `frames` only bounds a run whose plan never comes (kPlanWaitFrames more).
    int planBy = -1;
    // Environment variables for the player alone, each "NAME=value" (e.g. one of the client's settings).
    std::vector<std::string> playerEnvironment;
};

// What the client logs once the floor plan is shown.
constexpr const char* kPlanReadyLog = "Home: plan ready";
// How much longer than its script a run waiting for its plan may go on.
constexpr int kPlanWaitFrames = 3600;

// The script with a wait for a log text in the tick of the frame and an end after its last tick.
inline std::string HoldFor(const std::string& script, int frame, const std::string& text)
{
    std::istringstream in(script);
    std::ostringstream out;
    int ticks = 0;
    for (std::string line; std::getline(in, line);)
    {
        out << line << "\n";
        if (line.rfind("tick ", 0) == 0 && ticks++ == frame)
            out << "wait " << text << "\n";
    }
    out << "quit\n";
    return out.str();
}

inline std::string HoldForPlan(const std::string& script, int frame) { return HoldFor(script, frame, kPlanReadyLog); }

inline RunResults* RunHomeClient(const RunOptions& options)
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
    std::vector<std::string> arguments = {"--port", "0", "--max-seconds", kSimulatorSeconds, "--exit-with-stdin", "--user", std::string(kDemoUser),
                                          "--password", std::string(kDemoPassword), "--camera-port", "0"};
    arguments.insert(arguments.end(), options.simulatorArguments.begin(), options.simulatorArguments.end());
    if (!simulator.Start(build + "/varav-home-server", arguments, result->root + "/simulator.log"))
        return result;
    const std::string port = simulator.WaitFor("listening 127.0.0.1:", 20);
    if (port.empty())
        return result;
    result->port = port;
    const std::string environment = "XDG_CONFIG_HOME=" + Quote(result->root + "/config") + " ";
    if (options.saveProfile)
    {
        const std::string save = environment + "VARAV_CLIENT_PASSWORD=" + std::string(kDemoPassword) + " mono " +
                                 Quote(build + "/Data/Managed/varav-client-console.exe") + " --save-only --host 127.0.0.1:" + port +
                                 " --user " + std::string(kDemoUser) + " --data " + Quote(result->Documents()) + " --keys " +
                                 Quote(result->root + "/config/varav-keys") + " >/dev/null 2>&1";
        if (std::system(save.c_str()) != 0)
            return result;
    }
    if (options.prepare)
        options.prepare(result->root);

    std::ofstream(result->root + "/input.txt") << (options.planBy >= 0 ? HoldForPlan(options.input, options.planBy) : options.input);
    const int frames = options.planBy >= 0 ? options.frames + kPlanWaitFrames : options.frames;
    std::atomic<bool> playing{true};
    std::thread pusher([&] {
        if (options.push.empty())
            return;
        while (playing)
        {
            for (const std::string& line : simulator.Lines())
                if (line.rfind("frame ", 0) == 0 && line.find(options.pushAfter) != std::string::npos)
                {
                    simulator.Send(options.push);
                    return;
                }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    std::thread during([&] {
        if (options.during)
            options.during(simulator, playing);
        if (options.duringRun)
            options.duringRun(simulator, playing, result->root);
    });
    result->threadsBeforePlayer = CountThreads(simulator.pid);
    // Both streams into one file, in the order written: errors and warnings go to stderr, the rest
    // to stdout. With standard output a file the shell copies no console line to stderr. Stderr
    // also goes to a file of its own, through tee, which appends to the same log.
    const std::string logPath = result->root + "/player.log";
    const std::string errorsPath = result->root + "/player-errors.log";
    const std::string statusPath = result->root + "/player-status.txt";
    const std::string limit = options.playerSeconds > 0 ? "timeout -s KILL " + std::to_string(options.playerSeconds) + " " : "";
    std::string extra;
    for (const std::string& argument : options.playerArguments)
        extra += " " + Quote(argument);
    const std::string peakPath = result->root + "/player.peak";
    const bool timed = options.measurePeak && access("/usr/bin/time", X_OK) == 0;
    const std::string timer = timed ? "/usr/bin/time -f %M -o " + Quote(peakPath) + " " : std::string();
    std::string settings;
    for (const std::string& variable : options.playerEnvironment)
        settings += variable.substr(0, variable.find('=') + 1) + Quote(variable.substr(variable.find('=') + 1)) + " ";
    const std::string player = environment + settings + (options.everyLine ? "VARAV_DEBUG_LOG=1 " : "") + limit + timer + "./varav-player" + extra +
                               " -appdataroot " + Quote(result->root + "/app") + " -frames " + std::to_string(frames) +
                               (options.captureFramerate > 0 ? " -captureframerate " + std::to_string(options.captureFramerate) : std::string()) +
                               " -screenshot " + Quote(result->root + "/last.png") + " -input " + Quote(result->root + "/input.txt");
    const std::string command = "cd " + Quote(build) + " && : >" + Quote(logPath) + " && { { " + player + " 2>&1 1>&3 3>&-; echo $? >" +
                                Quote(statusPath) + "; } | tee -a " + Quote(logPath) + " >" + Quote(errorsPath) + "; } 3>>" + Quote(logPath);
    std::system(command.c_str());
    {
        std::ifstream statusFile(statusPath);
        result->playerStatus = -1;
        statusFile >> result->playerStatus;
    }
    if (timed)
    {
        std::ifstream peak(peakPath);
        std::string line;
        // The time program's last line is the figure; one before it may say the player's status.
        while (std::getline(peak, line))
            if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
                result->playerPeakKilobytes = std::atol(line.c_str());
    }
    {
        std::ifstream log(logPath, std::ios::binary);
        result->playerOutput.assign(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
        std::ifstream errors(errorsPath, std::ios::binary);
        result->playerErrors.assign(std::istreambuf_iterator<char>(errors), std::istreambuf_iterator<char>());
    }
    playing = false;
    pusher.join();
    during.join();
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

// Ends a suite's run: its folder and what it left go, unless VARAV_KEEP_RUNS is set (to look at
// a failed run's frames and logs afterwards; the folder is named on stderr).
inline void RemoveRun(RunResults*& run)
{
    if (run != nullptr && !run->root.empty())
    {
        if (std::getenv("VARAV_KEEP_RUNS") != nullptr)
            std::fprintf(stderr, "kept the run in %s\n", run->root.c_str());
        else
            fs::remove_all(run->root);
    }
    delete run;
    run = nullptr;
}

inline size_t CountOf(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The last text the status label showed (from the client's "Session: status label shows" lines),
// its wrapped lines joined again, and how many lines it took. The run needs `everyLine`: the log
// otherwise holds a repeated text once a minute only.
inline std::string LastStatusLabel(const RunResults& run, int& lines)
{
    const std::string marker = "Session: status label shows ";
    std::string shown;
    lines = 0;
    std::istringstream output(run.playerOutput);
    for (std::string line; std::getline(output, line);)
    {
        const size_t at = line.find(marker);
        if (at == std::string::npos)
            continue;
        lines = std::atoi(line.c_str() + at + marker.size());
        shown = line.substr(line.find(": ", at + marker.size()) + 2);
    }
    std::string joined;
    for (size_t at = 0; at < shown.size();)
    {
        const size_t cut = shown.find(" | ", at);
        joined += shown.substr(at, cut == std::string::npos ? std::string::npos : cut - at);
        if (cut == std::string::npos)
            break;
        joined += " ";
        at = cut + 3;
    }
    return joined;
}

inline std::string LastStatusLabel(const RunResults& run)
{
    int lines = 0;
    return LastStatusLabel(run, lines);
}

// The position of the first incoming frame with the id (and the type, when given) from `from` on.
inline size_t FindIncomingIn(const RunResults& run, unsigned id, int type, size_t from = 0)
{
    for (size_t i = from; i < run.record.size(); ++i)
    {
        const Recorded& r = run.record[i];
        if (r.incoming && r.id == id && (type < 0 || int(r.type) == type))
            return i;
    }
    return std::string::npos;
}

// The build folder the suites' programs and the data folder are in, as the test's environment gives it.
inline std::string Build() { return std::getenv("VARAV_BUILD_DIR") != nullptr ? std::getenv("VARAV_BUILD_DIR") : ""; }
inline std::string Documents(const std::string& root) { return root + "/app/Documents"; }
inline std::string Installed(const std::string& root) { return Documents(root) + "/demo.config.db"; }

// An input of frame ticks alone, 60 a second.
inline std::string Ticks(int frames)
{
    std::ostringstream out;
    for (int frame = 0; frame < frames; ++frame)
        out << "tick " << frame / 60.0 << "\n";
    return out.str();
}

// Runs SQL statements on a database file; false when one fails.
inline bool RunSql(const std::string& path, const std::string& statements)
{
    sqlite3* db = nullptr;
    bool ok = sqlite3_open(path.c_str(), &db) == SQLITE_OK && sqlite3_exec(db, statements.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_close(db);
    return ok;
}

// What an earlier session left: the demo configuration downloaded by the console client from a
// simulator of its own, which is gone again. The console client stores a profile for that simulator
// too; with `keepProfile` false it is dropped again, and the profile stored before is the selected one.
inline bool InstallEarlier(const std::string& root, bool keepProfile, const std::vector<std::string>& simulatorArguments = {})
{
    SimulatorProcess earlier;
    std::vector<std::string> arguments = {"--port", "0", "--max-seconds", "60", "--exit-with-stdin", "--quiet"};
    arguments.insert(arguments.end(), simulatorArguments.begin(), simulatorArguments.end());
    if (!earlier.Start(Build() + "/varav-home-server", arguments))
        return false;
    const std::string port = earlier.WaitFor("listening 127.0.0.1:", 20);
    if (port.empty())
        return false;
    // A connection stores no profile of its own, so the profile is saved first, as a resident would.
    const std::string console = "XDG_CONFIG_HOME=" + Quote(root + "/config") + " VARAV_CLIENT_PASSWORD=demo mono " +
                                Quote(Build() + "/Data/Managed/varav-client-console.exe") + " --host 127.0.0.1:" + port +
                                " --user demo --data " + Quote(Documents(root)) + " --keys " + Quote(root + "/config/varav-keys");
    const std::string command = console + " --save-only >/dev/null 2>&1 && " + console + " >/dev/null 2>&1";
    const bool installed = std::system(command.c_str()) == 0;
    earlier.End(10);
    if (!installed || keepProfile)
        return installed;
    return RunSql(Documents(root) + "/varav-local.db",
                  "DELETE FROM server_profile WHERE rowid = (SELECT max(rowid) FROM server_profile);"
                  "UPDATE server_profile SET selected = 1 WHERE rowid = (SELECT max(rowid) FROM server_profile)");
}
} // namespace homeclient
