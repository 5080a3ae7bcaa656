// The build's data folder as `make run` starts the player on it: the demo behaviour, written by the
// data-folder tool and compiled from its C# source, logs from Update once per frame.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

namespace
{
struct RunResult
{
    int status;
    std::string output;
};

// The data folder absolute, or relative to the build folder the player then runs in.
RunResult RunPlayer(int frames, bool relative = false)
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    RunResult result{-1, std::string()};
    if (build == nullptr)
        return result;
    const std::string folder = relative ? std::string("Data") : std::string(build) + "/Data";
    const std::string command = "cd " + std::string(build) + " && ./varav-player -datafolder " + folder + " -frames " +
                                std::to_string(frames) + " -nopacing 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[512];
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
        result.output += buffer;
    const int status = pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

TEST(DemoBehaviourRun, TheDemoScriptStartsOnceAndLogsFromUpdateEveryFrame)
{
    const RunResult run = RunPlayer(6);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Count(run.output, "DemoLogger started\n"), 1u) << run.output;
    EXPECT_EQ(Count(run.output, "DemoLogger Update "), 6u) << run.output;
    size_t previous = run.output.find("DemoLogger started\n");
    ASSERT_NE(previous, std::string::npos);
    for (int frame = 1; frame <= 6; ++frame)
    {
        const size_t at = run.output.find("DemoLogger Update " + std::to_string(frame) + "\n");
        ASSERT_NE(at, std::string::npos) << frame << "\n" << run.output;
        EXPECT_GT(at, previous) << frame;
        previous = at;
    }
    EXPECT_LT(previous, run.output.find("Ran 6 frames")) << run.output;
    EXPECT_EQ(run.output.find("The referenced script on this Behaviour is missing!"), std::string::npos) << run.output;
}
TEST(DemoBehaviourRun, ARelativeDataFolderIsFoundToo)
{
    const RunResult run = RunPlayer(2, true);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("DemoLogger Update 2\n"), std::string::npos) << run.output;
}
} // namespace
