// The player program as the shell runs it: a process on a data folder, a number of frames, exit.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>

#include "Platform/Shell/PlayerPrefs.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Mono/ScriptingClassRegistration.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tools/PlayerDataFolder/PlayerDataFolder.h"

namespace
{
struct RunResult
{
    int status;
    std::string output;
    // From the line that reports the frames run to the end of the process; negative without it.
    double secondsAfterFrames;
};

// Arguments are fixed by the tests; paths come from a temporary folder without spaces or quotes.
RunResult RunPlayer(const std::string& arguments)
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    RunResult result{-1, std::string(), -1.0};
    if (build == nullptr)
        return result;
    const std::string command = std::string(build) + "/varav-player " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return result;
    char buffer[512];
    std::chrono::steady_clock::time_point ran;
    bool sawRan = false;
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
    {
        result.output += buffer;
        if (!sawRan && std::string(buffer).rfind("Ran ", 0) == 0)
        {
            ran = std::chrono::steady_clock::now();
            sawRan = true;
        }
    }
    const int status = pclose(pipe);
    if (sawRan)
        result.secondsAfterFrames = std::chrono::duration<double>(std::chrono::steady_clock::now() - ran).count();
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

void RegisterClassesWithScripting()
{
    RegisterDefaultEngineClasses();
    RegisterScriptingClasses();
}

std::string FileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

class PlayerProgramTest : public ::testing::Test
{
protected:
    void WriteData(const PlayerDataFolderOptions& options = PlayerDataFolderOptions(), bool scripting = false)
    {
        if (scripting)
            SetRegisterEngineClassesHook(&RegisterClassesWithScripting);
        Object::StaticInitialize();
        InitializeEngine();
        GetMessageRegistry().Initialize();
        const bool written = WritePlayerDataFolder(data.Path(), options);
        CleanupEngine();
        Object::StaticDestroy();
        SetRegisterEngineClassesHook(nullptr);
        ASSERT_TRUE(written);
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

// What a script leaves in the last frame, preferences not yet saved and a screenshot not yet
// written, reaches the disk, and the process ends soon after the frames, without the runtime's
// cleanup and its timed-out wait for threads.
TEST_F(PlayerProgramTest, TheLastFrameIsKeptAndTheProcessEndsAtOnce)
{
    PlayerDataFolderOptions options;
    options.demoScriptClass = "LastFrameKeeper";
    options.demoSceneScriptClass.clear();
    WriteData(options, true);
    const std::string build = std::getenv("VARAV_BUILD_DIR");
    const std::filesystem::path managed = data / "Managed";
    std::filesystem::create_directories(managed);
    std::filesystem::copy_file(build + "/Data/Managed/VaravEngine.dll", managed / "VaravEngine.dll");
    std::filesystem::copy_file(build + "/Tests/LastFrameManaged/Scripts.dll", managed / "Scripts.dll");

    const RunResult run = RunPlayer("-datafolder " + data.Path() + " -appdataroot " + appData.Path() +
                                    " -frames 3 -nopacing -batchmode");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_NE(run.output.find("Ran 3 frames"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("timed out"), std::string::npos) << run.output;
    // The runtime's cleanup alone waited 2 s; the engine's shutdown takes a fraction of that, even
    // on a loaded machine under the sanitizers.
    EXPECT_GE(run.secondsAfterFrames, 0.0);
    EXPECT_LT(run.secondsAfterFrames, 2.0) << run.output;

    SetUserDefaultsPath(appData / "Preferences/PlayerPrefs");
    EXPECT_EQ(PlayerPrefs::GetInt("frame"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("last"), "frame 3");
    SetUserDefaultsPath(std::string());

    // A whole PNG: the signature first, the end chunk last.
    const std::string png = FileBytes(appData / "Documents/frame3.png");
    ASSERT_GT(png.size(), 20u);
    EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    EXPECT_EQ(png.substr(png.size() - 8, 4), "IEND");
}

TEST_F(PlayerProgramTest, DataFolderWithoutMainDataExitsWithOne)
{
    const RunResult run = RunPlayer("-datafolder " + data.Path() + " -appdataroot " + appData.Path() + " -frames 3");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, "No mainData file was found, quitting player!\n");
}
}
