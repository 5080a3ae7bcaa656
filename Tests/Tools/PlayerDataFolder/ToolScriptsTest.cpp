// The scripts the README tells users to run, driven as a user does: the whole client stopped by a
// signal to its script alone, with the real player and simulator under it.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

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
        // "pid (comm) state ppid ...": the name may hold spaces, the last ')' ends it.
        const std::string stat = ToolScriptsFileText(entry.path() / "stat");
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

// SIGINT or SIGTERM to run-client.sh alone, once the plan is shown: the player shuts down as it
// does for its own signal, the simulator stops, both before the script ends with 130 or 143, and
// the run's folder is gone. This process takes the script's orphans, so one left running shows.
TEST(ToolScripts, ASignalToTheClientScriptEndsThePlayerAndTheSimulatorFirst)
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    const char* source = std::getenv("VARAV_SOURCE_DIR");
    ASSERT_NE(build, nullptr);
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    for (const int signal : {SIGTERM, SIGINT})
    {
        SCOPED_TRACE(signal);
        char folderTemplate[] = "/tmp/varav-run-client-XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        const fs::path folder = folderTemplate;
        fs::create_directories(folder / "tmp");
        const fs::path log = folder / "run.log";
        const pid_t script = fork();
        ASSERT_GE(script, 0);
        if (script == 0)
        {
            setenv("TMPDIR", (folder / "tmp").c_str(), 1);
            setenv("VARAV_FRAMES", "1000000", 1);
            setenv("VARAV_PLAYER_ARGS", "-headless", 1);
            unsetenv("VARAV_SCREENSHOT");
            const std::string tool = std::string(source) + "/Tools/run-client.sh";
            freopen(log.c_str(), "w", stdout);
            dup2(fileno(stdout), 2);
            execl("/bin/bash", "bash", tool.c_str(), build, static_cast<char*>(nullptr));
            _exit(127);
        }
        // The plan shown: the player is well into its frames, its signal handling long in place.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(240);
        while (ToolScriptsFileText(log).find("Home: plan ready") == std::string::npos && std::chrono::steady_clock::now() < end &&
               waitpid(script, nullptr, WNOHANG) == 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        std::vector<pid_t> started;
        bool player = false, simulator = false;
        for (const auto& [pid, name] : ChildrenOf(script))
        {
            started.push_back(pid);
            player = player || name == "varav-player";
            simulator = simulator || name.rfind("varav-home-serv", 0) == 0;
        }
        EXPECT_TRUE(player && simulator) << ToolScriptsFileText(log);
        kill(script, signal);
        const int status = WaitFor(script, std::chrono::seconds(120));
        EXPECT_EQ(status, 128 + signal) << ToolScriptsFileText(log);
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
        const std::string output = ToolScriptsFileText(log);
        EXPECT_NE(output.find("-> applicationWillTerminate()"), std::string::npos) << output;
        EXPECT_TRUE(fs::is_empty(folder / "tmp")) << "the run's folder is removed";
        std::error_code error;
        fs::remove_all(folder, error);
    }
    prctl(PR_SET_CHILD_SUBREAPER, 0);
}
} // namespace
