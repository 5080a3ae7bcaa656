// Every program of the system answers --help with its usage on stdout and status 0, and a flag it
// does not know with "unknown option", the flag and the usage on stderr and status 2, before it
// starts anything.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
struct RunResult
{
    int status;
    std::string output;
};

// The command's stdout, or its stderr when `errors` is set; the other stream is dropped.
RunResult RunProgram(const std::string& command, bool errors)
{
    const std::string full = command + (errors ? " 2>&1 >/dev/null" : " 2>/dev/null");
    RunResult result{-1, std::string()};
    FILE* pipe = popen(full.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        result.output += buffer;
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

size_t CountLines(const std::string& text, const std::string& start)
{
    size_t count = 0;
    for (size_t at = 0; at < text.size();)
    {
        const size_t end = text.find('\n', at);
        if (text.compare(at, start.size(), start) == 0)
            ++count;
        at = end == std::string::npos ? text.size() : end + 1;
    }
    return count;
}

TEST(ProgramUsage, HelpPrintsTheUsageAndAnUnknownFlagIsRefused)
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const std::string dir = build;
    struct Case
    {
        const char* name;
        std::string command;
        // Flags the usage must list, each at the start of a line of its own.
        std::vector<std::string> flags;
    };
    const Case cases[] = {
        {"varav-player", dir + "/varav-player",
         {"-datafolder", "-appdataroot", "-frames", "-screenshot", "-nopacing", "-batchmode", "-headless", "-stagetimes", "-automated", "-help"}},
        {"varav-home-server", dir + "/varav-home-server",
         {"--help", "--port", "--max-seconds", "--user", "--password", "--fault ", "--fault-count", "--mute",
          "--pieces", "--config-file", "--download-fault ", "--camera-port", "--slow-pushes", "--fast-pushes",
          "--element-copies", "--quiet", "--exit-with-stdin"}},
        {"varav-camera-server", dir + "/varav-camera-server",
         {"--help", "--port", "--max-seconds", "--max-requests", "--fault", "--user", "--password",
          "--exit-with-stdin", "--decode", "--write-frame"}},
        {"varav-make-player-data", dir + "/Tools/PlayerDataFolder/varav-make-player-data", {"<data folder>", "--demo", "--help"}},
        {"varav-client-console", "mono " + dir + "/Data/Managed/varav-client-console.exe",
         {"--host", "--data", "--keys", "--user", "--seconds", "--save-only", "--help"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const RunResult help = RunProgram(c.command + " --help", false);
        EXPECT_EQ(help.status, 0) << help.output;
        EXPECT_EQ(help.output.rfind(std::string("usage: ") + c.name, 0), 0u) << help.output;
        for (const std::string& flag : c.flags)
            EXPECT_EQ(CountLines(help.output, "  " + flag), 1u) << flag << "\n" << help.output;

        const RunResult bogus = RunProgram(c.command + " --bogus", true);
        EXPECT_EQ(bogus.status, 2) << bogus.output;
        EXPECT_NE(bogus.output.find("unknown option --bogus"), std::string::npos) << bogus.output;
        EXPECT_NE(bogus.output.find(std::string("usage: ") + c.name), std::string::npos) << bogus.output;
    }
}
} // namespace
