// The player program as the shell runs it: a process on a data folder, a number of frames, exit.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>

#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tools/PlayerDataFolder/PlayerDataFolder.h"

namespace
{
struct RunResult
{
    int status;
    std::string output;
};

// Arguments are fixed by the tests; paths come from a temporary folder without spaces or quotes.
RunResult RunPlayer(const std::string& arguments)
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    RunResult result{-1, std::string()};
    if (build == nullptr)
        return result;
    const std::string command = std::string(build) + "/varav-player " + arguments + " 2>&1";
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

class PlayerProgramTest : public ::testing::Test
{
protected:
    void WriteData()
    {
        Object::StaticInitialize();
        InitializeEngine();
        GetMessageRegistry().Initialize();
        ASSERT_TRUE(WritePlayerDataFolder(data.Path(), PlayerDataFolderOptions()));
        CleanupEngine();
        Object::StaticDestroy();
    }

    TemporaryFolder data;
    TemporaryFolder appData;
};

TEST_F(PlayerProgramTest, RunsTheFramesAskedAndExitsWithZero)
{
    WriteData();
    const RunResult run =
        RunPlayer("-datafolder " + data.Path() + " -appdataroot " + appData.Path() + " -frames 12 -nopacing -batchmode");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Initialize engine version: 4.5.0f6 (fd4616464986)\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Ran 12 frames"), std::string::npos) << run.output;
    // Shutdown wrote the preferences under the application's folders.
    EXPECT_EQ(std::system(("test -f " + appData.Path() + "/Preferences/PlayerPrefs").c_str()), 0);
}

TEST_F(PlayerProgramTest, DataFolderWithoutMainDataExitsWithOne)
{
    const RunResult run = RunPlayer("-datafolder " + data.Path() + " -appdataroot " + appData.Path() + " -frames 3");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "No mainData file was found, quitting player!\n");
}
}
