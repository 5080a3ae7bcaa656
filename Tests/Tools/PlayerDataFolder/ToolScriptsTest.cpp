// The scripts the README tells users to run, driven as a user does: the whole client stopped by a
// signal to its script alone, with the real player and simulator under it; and the README's own
// check, which fails for a path or name the README gives and the tree no longer has.

#include <gtest/gtest.h>

#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <netinet/in.h>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

#include "Tests/Runtime/Player/PlayerRuns.h"

namespace fs = std::filesystem;

namespace
{
std::string ToolScriptsFileText(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// The processes whose parent is `parent`, with their names, read from /proc.
std::vector<std::pair<pid_t, std::string>> ChildrenOf(pid_t parent)
{
    std::vector<std::pair<pid_t, std::string>> found;
    for (const auto& entry : fs::directory_iterator("/proc"))
    {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // "pid (comm) state ppid ...": the name may hold spaces, the last ')' ends it. A process
        // that ends between the listing and the read fails the read (the stream throws for it).
        std::string stat;
        try
        {
            stat = ToolScriptsFileText(entry.path() / "stat");
        }
        catch (const std::ios_base::failure&)
        {
            continue;
        }
        const size_t close = stat.rfind(')');
        if (close == std::string::npos)
            continue;
        const size_t open = stat.find('(');
        int ppid = 0;
        char state = 0;
        if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
            found.emplace_back(pid_t(std::stol(name)), stat.substr(open + 1, close - open - 1));
    }
    return found;
}

bool Running(pid_t pid)
{
    return kill(pid, 0) == 0 || errno != ESRCH;
}

// The script's status, or -1 when it did not end within the time.
int WaitFor(pid_t pid, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end)
    {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return -1;
}

// run-client.sh started as a user starts it, on a build folder and a $TMPDIR whose paths hold a
// space, with the environment given (a value of nullptr unsets it) and its output in `log`.
pid_t StartClientScript(const fs::path& folder, const std::vector<std::pair<const char*, const char*>>& environment,
                        const std::vector<std::string>& options, const fs::path& log)
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    const char* source = std::getenv("VARAV_SOURCE_DIR");
    const fs::path spaced = folder / "a build";
    if (!fs::exists(spaced))
        fs::create_directory_symlink(fs::absolute(build), spaced);
    fs::create_directories(folder / "tmp dir");
    const pid_t script = fork();
    if (script == 0)
    {
        // As from a terminal: started from a background job (a CI runner, `nohup`, `cmd &` in a
        // script) the test would hand on an ignored SIGINT or SIGHUP, which bash can't trap.
        for (const int signal : {SIGINT, SIGHUP, SIGTERM})
            std::signal(signal, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        setenv("TMPDIR", (folder / "tmp dir").c_str(), 1);
        unsetenv("VARAV_SCREENSHOT");
        unsetenv("VARAV_CACHES");
        setenv("VARAV_PLAYER_ARGS", "-headless", 1);
        for (const auto& [name, value] : environment)
            value == nullptr ? unsetenv(name) : setenv(name, value, 1);
        const std::string tool = std::string(source) + "/Tools/run-client.sh";
        std::vector<const char*> argv = {"bash", tool.c_str(), spaced.c_str()};
        for (const std::string& option : options)
            argv.push_back(option.c_str());
        argv.push_back(nullptr);
        freopen(log.c_str(), "w", stdout);
        dup2(fileno(stdout), 2);
        execv("/bin/bash", const_cast<char* const*>(argv.data()));
        _exit(127);
    }
    return script;
}

// SIGINT, SIGTERM or SIGHUP to run-client.sh alone, once the plan is shown, and SIGTERM while the
// run starts up: the player shuts down as it does for its own signal, the simulator stops, both
// before the script ends with 130, 143 or 129 (a closed terminal as SIGTERM), and nothing of the
// run is left in $TMPDIR (the simulator's demo folder neither). This process takes the script's
// orphans, so one left running shows.
TEST(ToolScripts, ASignalToTheClientScriptEndsThePlayerAndTheSimulatorFirst)
{
    ASSERT_NE(std::getenv("VARAV_BUILD_DIR"), nullptr);
    ASSERT_NE(std::getenv("VARAV_SOURCE_DIR"), nullptr);
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    struct Case
    {
        int signal;
        int status;
        // Milliseconds after the start, or 0 for once the plan is shown.
        int after;
    };
    const Case cases[] = {
        {SIGTERM, 143, 0}, {SIGINT, 130, 0}, {SIGHUP, 129, 0}, {SIGTERM, 143, 150}, {SIGTERM, 143, 400}, {SIGHUP, 129, 250},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "signal " << c.signal << " after " << c.after << " ms");
        char folderTemplate[] = "/tmp/varav-run-client-XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        const fs::path folder = folderTemplate;
        const fs::path log = folder / "run.log";
        const pid_t script = StartClientScript(folder, {{"VARAV_FRAMES", "1000000"}}, {}, log);
        ASSERT_GE(script, 0);
        if (c.after > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(c.after));
        else
        {
            // The plan shown: the player is well into its frames, its signal handling long in place.
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(240);
            while (ToolScriptsFileText(log).find("Home: plan ready") == std::string::npos && std::chrono::steady_clock::now() < end &&
                   waitpid(script, nullptr, WNOHANG) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        std::vector<pid_t> started;
        bool player = false, simulator = false;
        for (const auto& [pid, name] : ChildrenOf(script))
        {
            started.push_back(pid);
            player = player || name == "varav-player";
            simulator = simulator || name.rfind("varav-home-serv", 0) == 0;
        }
        if (c.after == 0)
        {
            EXPECT_TRUE(player && simulator) << ToolScriptsFileText(log);
        }
        kill(script, c.signal);
        const int status = WaitFor(script, std::chrono::seconds(120));
        EXPECT_EQ(status, c.status) << ToolScriptsFileText(log);
        for (const pid_t pid : started)
        {
            EXPECT_FALSE(Running(pid)) << pid << " outlived the script";
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
        if (status < 0)
        {
            kill(script, SIGKILL);
            waitpid(script, nullptr, 0);
        }
        // An orphan of the script's own children (the simulator's, the console client's) shows here.
        for (pid_t orphan; (orphan = waitpid(-1, nullptr, WNOHANG)) > 0;)
            ADD_FAILURE() << orphan << " was left to this process";
        const std::string output = ToolScriptsFileText(log);
        if (c.after == 0)
        {
            EXPECT_NE(output.find("-> applicationWillTerminate()"), std::string::npos) << output;
        }
        EXPECT_TRUE(fs::is_empty(folder / "tmp dir")) << "the run's folder is removed";
        std::error_code error;
        fs::remove_all(folder, error);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// Every process below `root`, children first found first.
std::vector<pid_t> DescendantsOf(pid_t root)
{
    std::vector<pid_t> found;
    std::vector<pid_t> parents = {root};
    while (!parents.empty())
    {
        const pid_t parent = parents.back();
        parents.pop_back();
        for (const auto& [pid, name] : ChildrenOf(parent))
        {
            found.push_back(pid);
            parents.push_back(pid);
        }
    }
    return found;
}

// `make run` as a terminal or a CI runner starts it, on the test's build through a folder of its
// own (build/<preset> a link to the build, Tools the tree's), with the build step taken as done.
pid_t StartMakeRun(const fs::path& folder, const fs::path& log)
{
    const std::string source = std::getenv("VARAV_SOURCE_DIR");
    fs::create_directories(folder / "build");
    fs::create_directories(folder / "tmp dir");
    if (!fs::exists(folder / "build/test"))
        fs::create_directory_symlink(fs::absolute(std::getenv("VARAV_BUILD_DIR")), folder / "build/test");
    if (!fs::exists(folder / "Tools"))
        fs::create_directory_symlink(fs::path(source) / "Tools", folder / "Tools");
    const pid_t make = fork();
    if (make == 0)
    {
        for (const int signal : {SIGINT, SIGHUP, SIGTERM})
            std::signal(signal, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        setenv("TMPDIR", (folder / "tmp dir").c_str(), 1);
        unsetenv("VARAV_SCREENSHOT");
        unsetenv("VARAV_CACHES");
        // A make above this test (make test) hands its job server down; this run is a make of its own.
        unsetenv("MAKEFLAGS");
        unsetenv("MAKELEVEL");
        unsetenv("MFLAGS");
        setenv("VARAV_PLAYER_ARGS", "-headless", 1);
        const std::string makefile = source + "/Makefile";
        freopen(log.c_str(), "w", stdout);
        dup2(fileno(stdout), 2);
        execlp("make", "make", "--no-print-directory", "-f", makefile.c_str(), "-C", folder.c_str(), "-o", "run-targets", "run",
               "PRESET=test", "FRAMES=1000000", static_cast<char*>(nullptr));
        _exit(127);
    }
    return make;
}

// SIGTERM to `make run`'s make alone (a CI runner stopping the job, a terminal's `kill %1`), once
// the plan is shown and while the run starts up: it ends the run as SIGINT and SIGHUP do. make
// passes SIGTERM on to the script only, which ends the player and the simulator; make ends with
// the signal after them, and nothing of the run stays running or in $TMPDIR.
TEST(ToolScripts, ASignalToMakeRunEndsTheWholeRun)
{
    ASSERT_NE(std::getenv("VARAV_BUILD_DIR"), nullptr);
    ASSERT_NE(std::getenv("VARAV_SOURCE_DIR"), nullptr);
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    // Milliseconds after the start, or 0 for once the plan is shown.
    for (const int after : {0, 400})
    {
        SCOPED_TRACE(testing::Message() << "SIGTERM after " << after << " ms");
        char folderTemplate[] = "/tmp/varav-make-run-XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        const fs::path folder = folderTemplate;
        const fs::path log = folder / "run.log";
        const pid_t make = StartMakeRun(folder, log);
        ASSERT_GE(make, 0);
        if (after > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(after));
        else
        {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(240);
            while (ToolScriptsFileText(log).find("Home: plan ready") == std::string::npos && std::chrono::steady_clock::now() < end &&
                   waitpid(make, nullptr, WNOHANG) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        const std::vector<pid_t> started = DescendantsOf(make);
        if (after == 0)
        {
            EXPECT_GE(started.size(), 3u) << "the script, the player and the simulator: " << ToolScriptsFileText(log);
        }
        kill(make, SIGTERM);
        const int status = WaitFor(make, std::chrono::seconds(120));
        EXPECT_EQ(status, 143) << ToolScriptsFileText(log);
        if (status < 0)
        {
            kill(make, SIGKILL);
            waitpid(make, nullptr, 0);
        }
        for (const pid_t pid : started)
        {
            EXPECT_FALSE(Running(pid)) << pid << " outlived make";
            kill(pid, SIGKILL);
        }
        for (pid_t orphan; (orphan = waitpid(-1, nullptr, WNOHANG)) > 0;)
            ADD_FAILURE() << orphan << " was left to this process";
        const std::string output = ToolScriptsFileText(log);
        if (after == 0)
        {
            EXPECT_NE(output.find("-> applicationWillTerminate()"), std::string::npos) << output;
        }
        EXPECT_TRUE(fs::is_empty(folder / "tmp dir")) << "the run's folder is removed";
        std::error_code error;
        fs::remove_all(folder, error);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}

// What the script announces is what runs, and its status says whether the home came up: the
// simulator's credentials become the stored profile's; a fault that keeps the home down, or a
// picture not written, is status 1 and no "last frame in"; an option the run cannot honour, a
// simulator option the simulator refuses or a missing build is one line and status 2 before
// anything starts. Nothing is left in $TMPDIR after any of them.
TEST(ToolScripts, TheClientScriptRunsWhatItAnnouncesAndItsStatusSaysWhetherTheHomeCameUp)
{
    ASSERT_NE(std::getenv("VARAV_BUILD_DIR"), nullptr);
    ASSERT_NE(std::getenv("VARAV_SOURCE_DIR"), nullptr);
    char folderTemplate[] = "/tmp/varav-run-client-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const fs::path folder = folderTemplate;
    // The run ends as soon as the plan is shown; a run that never shows it ends after its frames.
    std::ofstream(folder / "until-the-plan.txt") << "tick 0\nwait Home: plan ready\nquit\n";
    const std::string untilThePlan = "-headless -input " + (folder / "until-the-plan.txt").string();
    fs::create_directories(folder / "a folder");
    std::ofstream(folder / "a file");
    fs::create_directories(folder / "tmp dir");
    const fs::path shot = folder / "tmp dir" / ".." / "my shot.png";
    const fs::path folderShot = folder / "a folder";
    const std::string aFile = (folder / "a file").string();
    const std::string belowAFile = aFile + "/caches";
    struct Case
    {
        const char* what;
        std::vector<std::pair<const char*, const char*>> environment;
        std::vector<std::string> options;
        int status;
        // Lines the output must hold, and one it must not.
        std::vector<std::string> lines;
        std::string never;
    };
    const std::string frames = "1000000";
    const Case cases[] = {
        {"credentials of the user's own, a picture with a space in its name",
         {{"VARAV_FRAMES", frames.c_str()}, {"VARAV_PLAYER_ARGS", untilThePlan.c_str()}, {"VARAV_SCREENSHOT", shot.c_str()}},
         {"--user", "anna", "--password", "secret"},
         0,
         {"its credentials: user anna, password secret\n", "saved profile 127.0.0.1:", " for anna\n", "Home: plan ready",
          "last frame in " + fs::weakly_canonical(shot).string() + "\n"},
         "user demo"},
        {"every login refused", {{"VARAV_FRAMES", "240"}}, {"--fault", "refuse", "--fault-count", "0"}, 1,
         {"run-client.sh: the home did not come up (the player ended without \"Home: plan ready\")\n"}, "Home: plan ready\n"},
        {"a picture that cannot be written",
         {{"VARAV_FRAMES", frames.c_str()}, {"VARAV_PLAYER_ARGS", untilThePlan.c_str()}, {"VARAV_SCREENSHOT", folderShot.c_str()}},
         {},
         1,
         {"varav-player: -screenshot " + folderShot.string()},
         "last frame in"},
        {"the player's root", {{"VARAV_PLAYER_ARGS", "-headless -appdataroot X"}}, {}, 2,
         {"run-client.sh: VARAV_PLAYER_ARGS: -appdataroot is the run's own"}, "simulator on"},
        {"the player's picture", {{"VARAV_PLAYER_ARGS", "-screenshot x.png"}}, {}, 2,
         {"run-client.sh: VARAV_PLAYER_ARGS: -screenshot: name the picture with VARAV_SCREENSHOT"}, "simulator on"},
        {"a cache folder that is a file", {{"VARAV_CACHES", aFile.c_str()}}, {}, 2,
         {"run-client.sh: VARAV_CACHES=" + (folder / "a file").string() + ": a file, not a folder\n"}, "simulator on"},
        {"a cache folder below a file", {{"VARAV_CACHES", belowAFile.c_str()}}, {}, 2,
         {"run-client.sh: VARAV_CACHES=" + belowAFile + ": cannot be made (" + aFile + " is a file)\n"}, "simulator on"},
        {"a TMPDIR that is not there", {{"TMPDIR", "/nonexistent/tmp"}}, {}, 2, {"run-client.sh: TMPDIR=/nonexistent/tmp: no such folder\n"},
         "simulator on"},
        {"a TMPDIR that is a file", {{"TMPDIR", aFile.c_str()}}, {}, 2, {"run-client.sh: TMPDIR=" + aFile + ": a file, not a folder\n"},
         "simulator on"},
        {"a frame count that is none", {{"VARAV_FRAMES", "many"}}, {}, 2, {"run-client.sh: VARAV_FRAMES=many: not a frame count\n"},
         "simulator on"},
        {"a wrapper that is no command", {{"VARAV_PLAYER_WRAPPER", "nosuchcommand -x"}}, {}, 2,
         {"run-client.sh: VARAV_PLAYER_WRAPPER=nosuchcommand -x: nosuchcommand is no command here\n"}, "simulator on"},
        {"a wrapper that fails before the player starts", {{"VARAV_PLAYER_WRAPPER", "false"}, {"VARAV_FRAMES", "60"}}, {}, 1,
         {"run-client.sh: VARAV_PLAYER_WRAPPER=false ended with status 1 before the player wrote a line\n"}, "Home: plan ready"},
        // The player's to refuse as it stands, never expanded to the names of the files about.
        {"a file pattern among the player's switches", {{"VARAV_PLAYER_ARGS", "-headless *"}}, {"--slow-pushes", "3"}, 2,
         {"varav-player: unexpected argument *\n"}, "Home: plan ready"},
        {"a simulator option the simulator does not know", {}, {"--bogus"}, 2,
         {"varav-home-server: unknown option --bogus", "run-client.sh: the simulator refused its options (see above)\n"},
         "saved profile"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const fs::path log = folder / "run.log";
        const pid_t script = StartClientScript(folder, c.environment, c.options, log);
        ASSERT_GE(script, 0);
        const int status = WaitFor(script, std::chrono::seconds(240));
        const std::string output = ToolScriptsFileText(log);
        EXPECT_EQ(status, c.status) << output;
        if (status < 0)
        {
            kill(script, SIGKILL);
            waitpid(script, nullptr, 0);
        }
        for (const std::string& line : c.lines)
            EXPECT_NE(output.find(line), std::string::npos) << line << "\n" << output;
        EXPECT_EQ(output.find(c.never), std::string::npos) << c.never << "\n" << output;
        // The script's own refusals are one line; the simulator's has its usage after it.
        if (c.status == 2 && c.options.empty())
        {
            EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << "one line: " << output;
        }
        EXPECT_TRUE(fs::is_empty(folder / "tmp dir")) << "the run's folder is removed";
    }
    EXPECT_TRUE(fs::is_regular_file(shot));
    // A build folder that is not there: refused before anything is made.
    const std::string missing = "bash '" + std::string(std::getenv("VARAV_SOURCE_DIR")) + "/Tools/run-client.sh' '" +
                                (folder / "no build").string() + "' 2>&1";
    FILE* pipe = popen(("TMPDIR='" + (folder / "tmp dir").string() + "' " + missing).c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char buffer[512] = {};
    const std::string line = std::fgets(buffer, sizeof(buffer), pipe) != nullptr ? buffer : "";
    const int status = pclose(pipe);
    EXPECT_EQ(WEXITSTATUS(status), 2) << line;
    EXPECT_EQ(line, "run-client.sh: " + (folder / "no build").string() + ": no such folder\n");
    EXPECT_TRUE(fs::is_empty(folder / "tmp dir"));
    std::error_code error;
    fs::remove_all(folder, error);
}
// The command's status, its output (stderr with stdout) and how long it took.
struct ToolScriptsCommandRun
{
    int status = -1;
    std::string output;
    double seconds = 0;
};

ToolScriptsCommandRun RunCommand(const std::string& command)
{
    ToolScriptsCommandRun run;
    const auto start = std::chrono::steady_clock::now();
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        run.output += buffer;
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return run;
}

size_t ToolScriptsLinesStarting(const std::string& text, const std::string& start)
{
    size_t count = 0;
    for (size_t at = 0; at < text.size(); at = text.find('\n', at) == std::string::npos ? text.size() : text.find('\n', at) + 1)
        count += text.compare(at, start.size(), start) == 0;
    return count;
}

// The README's quick check of a server, the console client after the profile was stored and the
// password unset: it logs in with the stored password and prints no frame bytes unless asked; a
// folder with no profile for the user, or a password the server does not accept, is said at once,
// not after the whole --seconds, and a check with a mistyped password leaves the stored one alone.
TEST(ToolScripts, TheConsoleQuickCheckUsesTheStoredProfileAndSaysAMissingPasswordAtOnce)
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    char folderTemplate[] = "/tmp/varav-quick-check-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const fs::path folder = folderTemplate;
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const std::string server = std::string(build) + "/varav-home-server";
    const pid_t simulator = fork();
    ASSERT_GE(simulator, 0);
    if (simulator == 0)
    {
        dup2(out[1], 1);
        close(out[0]);
        execl(server.c_str(), server.c_str(), "--port", "0", "--quiet", "--max-seconds", "300", "--user", "anna", "--password", "pw",
              static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    FILE* listening = fdopen(out[0], "r");
    char line[128] = {};
    ASSERT_NE(std::fgets(line, sizeof(line), listening), nullptr);
    const std::string first = line;
    ASSERT_EQ(first.rfind("listening 127.0.0.1:", 0), 0u) << first;
    const std::string host = first.substr(std::string("listening ").size(), first.size() - std::string("listening ").size() - 1);
    const std::string console = "XDG_CONFIG_HOME='" + folder.string() + "' mono " + build + "/Data/Managed/varav-client-console.exe --host " +
                                host + " --user anna --keys '" + (folder / "keys").string() + "' --seconds 60 --data ";
    const std::string data = (folder / "data").string();
    struct Case
    {
        const char* what;
        std::string command;
        int status;
        std::string line;
        // Frame dumps wanted, and the most seconds the run may take.
        bool frames;
        double seconds;
    };
    const Case cases[] = {
        {"no profile stored yet", "env -u VARAV_CLIENT_PASSWORD " + console + data, 2,
         "varav-client-console: VARAV_CLIENT_PASSWORD is not set and " + data + " holds no profile of user anna at " + host, false, 10},
        {"the profile stored", "VARAV_CLIENT_PASSWORD=pw " + console + data + " --save-only", 0, "saved profile " + host + " for anna\n",
         false, 30},
        {"a password the server does not accept", "VARAV_CLIENT_PASSWORD=mistyped " + console + data, 1,
         "varav-client-console: the server did not accept user anna with VARAV_CLIENT_PASSWORD\n", false, 15},
        {"the README's check, the password unset", "env -u VARAV_CLIENT_PASSWORD " + console + data, 0, "configuration available ",
         false, 30},
        {"another user of the same folder", "env -u VARAV_CLIENT_PASSWORD " + console + data + " --user bob", 2,
         "varav-client-console: VARAV_CLIENT_PASSWORD is not set and " + data + " holds no profile of user bob at " + host, false, 10},
        {"the frames asked for", "env -u VARAV_CLIENT_PASSWORD " + console + data + " --debug", 0, "configuration available ", true, 30},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const bool stored = fs::exists(data);
        const ToolScriptsCommandRun run = RunCommand(c.command);
        if (!stored && c.status == 2)
        {
            EXPECT_FALSE(fs::exists(data)) << "nothing made";
        }
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
        EXPECT_EQ(ToolScriptsLinesStarting(run.output, "frame ") > 0, c.frames) << run.output;
        // A download in a few lines (its start, each quarter of the way), not one a piece.
        EXPECT_LE(ToolScriptsLinesStarting(run.output, "download running "), 5u) << run.output;
        // Limits far above a loaded machine's start of the runtime, well below the 60 s a retry would wait.
        EXPECT_LT(run.seconds, c.seconds) << run.output;
    }
    kill(simulator, SIGTERM);
    waitpid(simulator, nullptr, 0);
    std::fclose(listening);
    std::error_code error;
    fs::remove_all(folder, error);
}

// `make tour` as a terminal or a CI runner starts it, on the test's build (the build step taken as
// done), its server on `port`.
pid_t StartMakeTour(const fs::path& folder, const fs::path& log, int port)
{
    const std::string source = std::getenv("VARAV_SOURCE_DIR");
    fs::create_directories(folder / "build");
    fs::create_directories(folder / "tmp dir");
    if (!fs::exists(folder / "build/test"))
        fs::create_directory_symlink(fs::absolute(std::getenv("VARAV_BUILD_DIR")), folder / "build/test");
    if (!fs::exists(folder / "Tools"))
        fs::create_directory_symlink(fs::path(source) / "Tools", folder / "Tools");
    const pid_t make = fork();
    if (make == 0)
    {
        for (const int signal : {SIGINT, SIGHUP, SIGTERM})
            std::signal(signal, SIG_DFL);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        setenv("TMPDIR", (folder / "tmp dir").c_str(), 1);
        setenv("VARAV_TOUR_PORT", std::to_string(port).c_str(), 1);
        unsetenv("VARAV_TOUR_FAR_PEER");
        unsetenv("VARAV_SCREENSHOT");
        unsetenv("DISPLAY");
        unsetenv("MAKEFLAGS");
        unsetenv("MAKELEVEL");
        unsetenv("MFLAGS");
        const std::string makefile = source + "/Makefile";
        freopen(log.c_str(), "w", stdout);
        dup2(fileno(stdout), 2);
        execlp("make", "make", "--no-print-directory", "-f", makefile.c_str(), "-C", folder.c_str(), "-o", "tour-targets", "tour",
               "PRESET=test", "FRAMES=1000000", static_cast<char*>(nullptr));
        _exit(127);
    }
    return make;
}

// SIGTERM to `make tour`'s make alone, once the tour's server listens and while the player starts
// up: the player ends with it (the tour's port free again), make ends with the signal, and the next
// tour's server starts on the same port. A tour whose server cannot start (its port held) is a
// failed `make tour`, with a line saying why.
TEST(ToolScripts, ASignalToMakeTourEndsThePlayerAndAServerThatCannotStartFailsIt)
{
    ASSERT_NE(std::getenv("VARAV_BUILD_DIR"), nullptr);
    ASSERT_NE(std::getenv("VARAV_SOURCE_DIR"), nullptr);
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    const int port = player_runs::FreeLoopbackPort();
    ASSERT_NE(port, 0);
    const std::string listens = "Tour: the tour's server listens on port " + std::to_string(port);
    // Milliseconds after the start, or 0 for once the server listens.
    for (const int after : {0, 300})
    {
        SCOPED_TRACE(testing::Message() << "SIGTERM after " << after << " ms");
        char folderTemplate[] = "/tmp/varav-make-tour-XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        const fs::path folder = folderTemplate;
        const fs::path log = folder / "tour.log";
        const pid_t make = StartMakeTour(folder, log, port);
        ASSERT_GE(make, 0);
        if (after > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(after));
        else
        {
            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(240);
            while (ToolScriptsFileText(log).find(listens) == std::string::npos && std::chrono::steady_clock::now() < end &&
                   waitpid(make, nullptr, WNOHANG) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            ASSERT_NE(ToolScriptsFileText(log).find(listens), std::string::npos) << ToolScriptsFileText(log);
        }
        const std::vector<pid_t> started = DescendantsOf(make);
        if (after == 0)
        {
            EXPECT_GE(started.size(), 2u) << "the script and the player: " << ToolScriptsFileText(log);
        }
        kill(make, SIGTERM);
        const int status = WaitFor(make, std::chrono::seconds(120));
        EXPECT_EQ(status, 143) << ToolScriptsFileText(log);
        if (status < 0)
        {
            kill(make, SIGKILL);
            waitpid(make, nullptr, 0);
        }
        for (const pid_t pid : started)
        {
            EXPECT_FALSE(Running(pid)) << pid << " outlived make";
            kill(pid, SIGKILL);
        }
        for (pid_t orphan; (orphan = waitpid(-1, nullptr, WNOHANG)) > 0;)
            ADD_FAILURE() << orphan << " was left to this process";
        EXPECT_TRUE(fs::is_empty(folder / "tmp dir")) << "the run's folder is removed";
        std::error_code error;
        fs::remove_all(folder, error);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
    // The port held by another program: the tour runs without its server, and make fails.
    const int holder = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(holder, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(uint16_t(port));
    ASSERT_EQ(bind(holder, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    char folderTemplate[] = "/tmp/varav-make-tour-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const fs::path folder = folderTemplate;
    const std::string source = std::getenv("VARAV_SOURCE_DIR");
    fs::create_directories(folder / "build");
    fs::create_directory_symlink(fs::absolute(std::getenv("VARAV_BUILD_DIR")), folder / "build/test");
    fs::create_directory_symlink(fs::path(source) / "Tools", folder / "Tools");
    const ToolScriptsCommandRun busy = RunCommand("env -u MAKEFLAGS -u MAKELEVEL -u MFLAGS -u DISPLAY -u VARAV_TOUR_FAR_PEER VARAV_TOUR_PORT=" +
                                                  std::to_string(port) + " make --no-print-directory -f '" + source + "/Makefile' -C '" +
                                                  folder.string() + "' -o tour-targets tour PRESET=test FRAMES=30 2>&1");
    close(holder);
    EXPECT_NE(busy.status, 0) << busy.output;
    EXPECT_NE(busy.output.find("Tour: no server on port " + std::to_string(port)), std::string::npos) << busy.output;
    EXPECT_NE(busy.output.find("run-tour.sh: the tour's server did not start (the player's lines above say why)\n"), std::string::npos) << busy.output;
    std::error_code error;
    fs::remove_all(folder, error);
}

// The optimised build's warning check over a small build of its own: a warning GCC gives only
// when it optimises (an index past an array's end found by value ranges, a value used before it is
// set on some path) fails the check, naming the file; a clean file passes; an unoptimised build is
// refused, as it would pass over what the check is for. The build's precompiled header is left as
// it is: the check reads its own copy.
TEST(ToolScripts, TheOptimisedWarningCheckFailsOnAWarningOnlyTheOptimiserGives)
{
    const char* source = std::getenv("VARAV_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    char folderTemplate[] = "/tmp/varav-optimised-check-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const fs::path folder = folderTemplate;
    std::ofstream(folder / "CMakeCache.txt");
    std::ofstream(folder / "pch.hxx") << "#include <vector>\n";
    std::ofstream(folder / "pch.hxx.cxx");
    std::ofstream(folder / "clean.cpp") << "int Sum(const std::vector<int>& v)\n{\n    int s = 0;\n    for (int x : v)\n        s += x;\n    return s;\n}\n";
    std::ofstream(folder / "bounds.cpp") << "int slots[4];\nint Past(int at)\n{\n    if (at >= 4)\n        return slots[at];\n    return 0;\n}\n";
    std::ofstream(folder / "unset.cpp") << "int Last(int count)\n{\n    int value;\n    for (int i = 0; i < count; ++i)\n        value = i;\n    return value;\n}\n";
    const std::string dir = folder.string();
    // One compile database entry: the file with the flags, its object beside it.
    auto entry = [&](const std::string& file, const std::string& flags) {
        return "{\"directory\": \"" + dir + "\", \"file\": \"" + dir + "/" + file + "\", \"command\": \"c++ " + flags +
               " -Wall -Wextra -include " + dir + "/pch.hxx -o " + dir + "/" + file + ".o -c " + dir + "/" + file + "\"}";
    };
    const std::string header = "{\"directory\": \"" + dir + "\", \"file\": \"" + dir + "/pch.hxx.cxx\", \"command\": \"c++ -O2 -Wall -x c++-header -include " +
                               dir + "/pch.hxx -o " + dir + "/pch.hxx.gch -c " + dir + "/pch.hxx.cxx\"}";
    // A second optimised build (the bench preset's) that compiles the first's file and one of its
    // own: the probe, a benchmark with a store past its array's end that only -O3 sees.
    fs::create_directories(folder / "bench/Bench");
    std::ofstream(folder / "bench/CMakeCache.txt");
    std::ofstream(folder / "bench/Bench/probe.cpp") << "int slots[4];\nvoid Fill()\n{\n    for (int i = 0; i <= 4; ++i)\n        slots[i] = i;\n}\n";
    struct Case
    {
        const char* what;
        std::vector<std::string> entries;
        int status;
        std::string line;
        // The second build's entries; none for a check of the first alone.
        std::vector<std::string> bench = {};
    };
    const Case cases[] = {
        {"a clean file", {header, entry("clean.cpp", "-O2")}, 0, "check-optimised-warnings: 1 files compile without a warning"},
        {"an index past the end", {header, entry("clean.cpp", "-O2"), entry("bounds.cpp", "-O2")}, 1, "\n  bounds.cpp\n"},
        {"a value maybe unset", {header, entry("unset.cpp", "-O3")}, 1, "[-Wmaybe-uninitialized]"},
        {"an unoptimised build", {header, entry("bounds.cpp", "-O0")}, 2, "check-optimised-warnings.py: " + dir + ": not an optimised build"},
        // The file both builds compile at -O2 is checked once; the probe only the bench build has fails it.
        {"a file only the bench build compiles", {header, entry("clean.cpp", "-O2")}, 1,
         "check-optimised-warnings: 1 of 2 files give a warning (or an error) in the optimised build:\n  bench/Bench/probe.cpp\n",
         {header, entry("clean.cpp", "-O2"), entry("bench/Bench/probe.cpp", "-O3")}},
        {"the bench build clean", {header, entry("clean.cpp", "-O2")}, 0, "check-optimised-warnings: 1 files compile without a warning",
         {entry("clean.cpp", "-O2")}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        auto database = [](const std::vector<std::string>& entries) {
            std::string text = "[";
            for (const std::string& e : entries)
                text += (text.size() > 1 ? ",\n" : "") + e;
            return text + "]\n";
        };
        std::ofstream(folder / "compile_commands.json") << database(c.entries);
        std::ofstream(folder / "bench/compile_commands.json") << database(c.bench);
        const std::string builds = "'" + dir + "'" + (c.bench.empty() ? "" : " '" + dir + "/bench'");
        const ToolScriptsCommandRun run = RunCommand("cd '" + dir + "' && python3 '" + source + "/Tools/check-optimised-warnings.py' " + builds + " 2");
        EXPECT_EQ(run.status, c.status) << run.output;
        EXPECT_NE(run.output.find(c.line), std::string::npos) << run.output;
        for (const char* object : {"clean.cpp.o", "bounds.cpp.o", "unset.cpp.o", "pch.hxx.gch", "bench/Bench/probe.cpp.o"})
            EXPECT_FALSE(fs::exists(folder / object)) << object << ": nothing of the build is written";
    }
    std::error_code error;
    fs::remove_all(folder, error);
}

// What the check's run says for a tree: its status and its lines.
ToolScriptsCommandRun RunReadmeCheck(const std::string& source, const fs::path& tree)
{
    return RunCommand("python3 '" + source + "/Tools/check-readme-names.py' '" + tree.string() + "'");
}

// A copy of the tree made of links to its files (no build folder): renaming one of them is what a
// change of the tree that forgets the README does.
TEST(ToolScripts, TheReadmeCheckFailsForEveryKindOfPathOrNameTheTreeLost)
{
    const char* source = std::getenv("VARAV_SOURCE_DIR");
    ASSERT_NE(source, nullptr);
    char folderTemplate[] = "/tmp/varav-readme-check-XXXXXX";
    ASSERT_NE(mkdtemp(folderTemplate), nullptr);
    const fs::path tree = folderTemplate;
    for (const auto& entry : fs::directory_iterator(source))
    {
        const std::string name = entry.path().filename().string();
        if (name == "build" || name == ".git")
            continue;
        ASSERT_EQ(std::system(("cp -rs '" + entry.path().string() + "' '" + tree.string() + "/'").c_str()), 0) << name;
    }
    const ToolScriptsCommandRun whole = RunReadmeCheck(source, tree);
    EXPECT_EQ(whole.status, 0) << whole.output;
    struct Case
    {
        const char* what;
        // Renamed in the copy, with ".gone" added; or, for a name, the README's word given with
        // "GONE" after it, which no source file has (this one only holds the two apart).
        std::string file;
        std::string readmeWord;
        std::string line;
        // The README whose line names it.
        std::string readme = "README.md";
    };
    const Case cases[] = {
        {"a header in a sentence's backquotes", "Classes/Host/ScriptedInputFile.h", "",
         "gives a path `Classes/Host/ScriptedInputFile.h`"},
        {"a script in a code block", "Tools/run-shuffled.py", "", "gives a path `Tools/run-shuffled.py`"},
        {"a picture", "docs/tour.png", "", "gives a link to `docs/tour.png`"},
        {"a linked module README", "Runtime/Core/README.md", "", "gives a link to `Runtime/Core/README.md`"},
        {"a folder", "Tools/HomeServer", "", "gives a path `Tools/HomeServer`"},
        {"a path in what the system does not do", "Runtime/Core/Threads/KeptStackThread.h", "",
         "gives a name `Runtime/Core/Threads/KeptStackThread.h`"},
        {"an environment variable", "", "VARAV_PLAN_BUILD_MS", "gives a variable `VARAV_PLAN_BUILD_MS"},
        {"a switch", "", "-appdataroot", "gives a switch `-appdataroot"},
        {"a switch in a code block", "", "--repeat", "gives a switch `--repeat"},
        {"a make variable", "", "make run FRAMES", "gives a make variable `FRAMES"},
        {"a make target", "", "make fuzz", "gives a make target `fuzz"},
        {"a bare file name", "cmake/Layers.txt", "", "gives a file `Layers.txt`"},
        {"another bare file name", "CMakePresets.json", "", "gives a file `CMakePresets.json`"},
        {"a path a module's README gives from its own folder", "Runtime/IMGUI/Scripting/GUIWindowsScripting.h", "",
         "gives a path `Scripting/GUIWindowsScripting.h`", "Runtime/IMGUI/README.md"},
        {"a path in the benchmarks' README", "Bench/frame-cost.sh", "", "gives a path `Bench/frame-cost.sh`", "Bench/README.md"},
        // The map of the tree is read as the READMEs are.
        {"a path in the architecture's map", "Runtime/Mono/CompileAhead.h", "", "gives a path `Runtime/Mono/CompileAhead.h`",
         "docs/ARCHITECTURE.md"},
        // A row of the table of make's variables names one the Makefile reads.
        {"a make variable in the table of variables", "", "| `SCREENSHOT", "gives a make variable `SCREENSHOT"},
    };
    const std::string readme = ToolScriptsFileText(tree / "README.md");
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::string line = c.line + (c.file.empty() ? "GONE`" : "");
        if (!c.file.empty())
            fs::rename(tree / c.file, tree / (c.file + ".gone"));
        else
        {
            std::string changed = readme;
            const std::string renamed = c.readmeWord + "GONE";
            for (size_t at = changed.find(c.readmeWord); at != std::string::npos; at = changed.find(c.readmeWord, at + renamed.size()))
                changed.replace(at, c.readmeWord.size(), renamed);
            fs::remove(tree / "README.md");
            std::ofstream(tree / "README.md", std::ios::binary) << changed;
        }
        const ToolScriptsCommandRun run = RunReadmeCheck(source, tree);
        EXPECT_EQ(run.status, 1) << run.output;
        const size_t at = run.output.find(line + ", which the tree does not have");
        EXPECT_NE(at, std::string::npos) << run.output;
        if (at != std::string::npos)
        {
            const size_t lineStart = run.output.rfind('\n', at) == std::string::npos ? 0 : run.output.rfind('\n', at) + 1;
            const std::string lead = "check-readme-names: " + c.readme + " line ";
            EXPECT_EQ(run.output.compare(lineStart, lead.size(), lead), 0) << run.output;
        }
        if (!c.file.empty())
            fs::rename(tree / (c.file + ".gone"), tree / c.file);
        else
        {
            fs::remove(tree / "README.md");
            std::ofstream(tree / "README.md", std::ios::binary) << readme;
        }
    }
    EXPECT_EQ(RunReadmeCheck(source, tree).status, 0) << "the copy as it was passes again";
    std::error_code error;
    fs::remove_all(tree, error);
}
} // namespace
