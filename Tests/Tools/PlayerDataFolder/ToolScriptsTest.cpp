// The scripts the README tells users to run, driven as a user does: the whole client stopped by a
// signal to its script alone, with the real player and simulator under it; and the README's own
// check, which fails for a path or name the README gives and the tree no longer has.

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
#include <utility>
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
// What the check's run says for a tree: its status and its lines.
struct ReadmeCheckRun
{
    int status = -1;
    std::string output;
};

ReadmeCheckRun RunReadmeCheck(const std::string& source, const fs::path& tree)
{
    ReadmeCheckRun run;
    const std::string command = "python3 '" + source + "/Tools/check-readme-names.py' '" + tree.string() + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return run;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        run.output += buffer;
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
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
    const ReadmeCheckRun whole = RunReadmeCheck(source, tree);
    EXPECT_EQ(whole.status, 0) << whole.output;
    struct Case
    {
        const char* what;
        // Renamed in the copy, with ".gone" added; or, for a name, the README's word given with
        // "GONE" after it, which no source file has (this one only holds the two apart).
        std::string file;
        std::string readmeWord;
        std::string line;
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
        const ReadmeCheckRun run = RunReadmeCheck(source, tree);
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_NE(run.output.find(line + ", which the tree does not have"), std::string::npos) << run.output;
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
