// The demo behaviours' data folder beside the build's Data: the demo behaviours, written by the
// data-folder tool and compiled from their C# source. One logs from Update once per frame; one
// builds a hierarchy from script, messages it and moves its innermost object from a coroutine; one
// logs where the scene's animated cube sits after each frame's animation update.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <sys/wait.h>

namespace
{
struct RunResult
{
    int status;
    std::string output;
};

// The data folder absolute, or relative to the build folder the player then runs in. The engine's
// log entries go to standard error alone: with errors asked for, it joins the output.
RunResult RunPlayer(int frames, bool relative = false, const std::string& moreSwitches = std::string(),
                    bool withErrors = false)
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    RunResult result{-1, std::string()};
    if (build == nullptr)
        return result;
    const std::string folder = relative ? std::string("DemoData") : std::string(build) + "/DemoData";
    // Standard output only: with it a pipe, the shell mirrors every console line to standard error.
    const std::string command = "cd " + std::string(build) + " && ./varav-player -datafolder " + folder + " -frames " +
                                std::to_string(frames) + " -nopacing " + moreSwitches + (withErrors ? " 2>&1" : " 2>/dev/null");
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
    // The terrain module is registered and culls for every camera, and a script builds a terrain
    // that the cameras draw with the built-in splat shaders and their dependencies: no line names
    // terrain (the build's own path and the terrain script's own line aside, which may).
    std::string lines = run.output;
    for (size_t at = lines.find("DemoTerrain "); at != std::string::npos; at = lines.find("DemoTerrain "))
        lines.erase(at, lines.find('\n', at) - at);
    const std::string build = std::getenv("VARAV_BUILD_DIR") != nullptr ? std::getenv("VARAV_BUILD_DIR") : "";
    for (size_t at = build.empty() ? std::string::npos : lines.find(build); at != std::string::npos; at = lines.find(build))
        lines.erase(at, build.size());
    EXPECT_EQ(lines.find("Terrain"), std::string::npos) << run.output;
    EXPECT_EQ(lines.find("terrain"), std::string::npos) << run.output;
}
// Sun at (10, 0, 0), Earth 3 along x under it, Moon 1 up under Earth; the Moon steps 0.5 along x
// each frame, so its world position adds all three offsets.
TEST(DemoBehaviourRun, TheSceneScriptMovesTheMoonOneStepAFrameThroughItsParents)
{
    const RunResult run = RunPlayer(6);
    ASSERT_EQ(run.status, 0) << run.output;
    const std::string message = "DemoScene message OnSceneBuilt received by Moon: Sun/Earth/Moon\n";
    EXPECT_EQ(Count(run.output, message), 1u) << run.output;

    // The first position is logged from Start, before the first frame's updates; yielding null
    // resumes in the next frame after Update, so each later one follows the next frame's Update.
    struct Case
    {
        const char* line;
        int updateBefore;
    };
    const std::vector<Case> cases = {
        {"DemoScene frame 0 Moon (13.00, 1.00, 0.00)\n", 0}, {"DemoScene frame 1 Moon (13.50, 1.00, 0.00)\n", 2},
        {"DemoScene frame 2 Moon (14.00, 1.00, 0.00)\n", 3}, {"DemoScene frame 3 Moon (14.50, 1.00, 0.00)\n", 4},
        {"DemoScene frame 4 Moon (15.00, 1.00, 0.00)\n", 5}, {"DemoScene frame 5 Moon (15.50, 1.00, 0.00)\n", 6},
    };
    EXPECT_EQ(Count(run.output, "DemoScene frame "), cases.size()) << run.output;
    size_t previous = run.output.find(message);
    ASSERT_NE(previous, std::string::npos) << run.output;
    for (const Case& c : cases)
    {
        const size_t at = run.output.find(c.line);
        ASSERT_NE(at, std::string::npos) << c.line << run.output;
        EXPECT_GT(at, previous) << c.line << run.output;
        previous = at;
        const size_t before = run.output.find("DemoLogger Update " + std::to_string(c.updateBefore) + "\n");
        const size_t after = run.output.find("DemoLogger Update " + std::to_string(c.updateBefore + 1) + "\n");
        if (c.updateBefore > 0)
        {
            EXPECT_LT(before, at) << c.line << run.output;
        }
        EXPECT_GT(after, at) << c.line << run.output;
    }
    EXPECT_LT(previous, run.output.find("Ran 6 frames")) << run.output;
}
// The engine and the one scripts assembly, which also holds the home client's scripts, are the
// files the player loads; the assembly list in mainData names them and the slot it never loads.
TEST(DemoBehaviourRun, TheDataFolderHoldsTheEngineAndScriptsAssembliesItsListNames)
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    const std::string data = std::string(build) + "/Data";
    for (const char* file : {"/Managed/VaravEngine.dll", "/Managed/Scripts.dll"})
        EXPECT_TRUE(std::ifstream(data + file).good()) << file;
    std::ifstream mainData(data + "/mainData", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(mainData)), std::istreambuf_iterator<char>());
    const size_t engine = bytes.find("VaravEngine.dll");
    const size_t reserved = bytes.find("Reserved.dll");
    const size_t scripts = bytes.find("Scripts.dll");
    ASSERT_NE(engine, std::string::npos);
    ASSERT_NE(reserved, std::string::npos);
    ASSERT_NE(scripts, std::string::npos);
    EXPECT_LT(engine, reserved);
    EXPECT_LT(reserved, scripts);
}

// The cube's clip puts it at (2t, 1, 0) at clip time t; the captured frame rate moves the clock on
// by exactly 0.1 s a frame, so the state's time does too.
TEST(DemoBehaviourRun, TheAnimatedCubeSitsWhereItsClipPutsItInEachFrame)
{
    const RunResult run = RunPlayer(6, false, "-captureframerate 10");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Count(run.output, "DemoCube frame "), 6u) << run.output;
    EXPECT_EQ(run.output.find("DemoCube found no"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("could not be played"), std::string::npos) << run.output;
    double previousTime = -1.0;
    for (int frame = 1; frame <= 6; ++frame)
    {
        const std::string head = "DemoCube frame " + std::to_string(frame) + " time ";
        const size_t at = run.output.find(head);
        ASSERT_NE(at, std::string::npos) << frame << "\n" << run.output;
        double time = 0.0, x = 0.0, y = 0.0, z = 0.0;
        ASSERT_EQ(std::sscanf(run.output.c_str() + at + head.size(), "%lf at (%lf, %lf, %lf)", &time, &x, &y, &z), 4)
            << run.output.substr(at, 80);
        EXPECT_NEAR(x, 2.0 * time, 2e-4) << frame;
        EXPECT_NEAR(y, 1.0, 1e-4) << frame;
        EXPECT_NEAR(z, 0.0, 1e-4) << frame;
        if (frame > 1)
        {
            EXPECT_NEAR(time - previousTime, 0.1, 2e-4) << frame << " the state goes with the captured clock";
        }
        previousTime = time;
    }
    EXPECT_GT(previousTime, 0.4) << "the cube moved";
}

TEST(DemoBehaviourRun, ARelativeDataFolderIsFoundToo)
{
    const RunResult run = RunPlayer(2, true);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("DemoLogger Update 2\n"), std::string::npos) << run.output;
}
} // namespace

TEST(DemoBehaviourRun, MainDataHoldsThePhysicsSettingsAndThePlayerStartsTheKit)
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    ASSERT_NE(build, nullptr);
    std::ifstream file(std::string(build) + "/Data/mainData", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // The manager's stored form: gravity (0, -9.81, 0), no default material, then the kit-held
    // settings, solver iterations 6, raycasts hitting triggers, and 32 rows of the layer matrix.
    const float gravity[3] = {0.0f, -9.81f, 0.0f};
    std::string expected(reinterpret_cast<const char*>(gravity), sizeof gravity);
    expected += std::string(8, '\0');
    const size_t at = bytes.find(expected);
    ASSERT_NE(at, std::string::npos);
    const std::string rest = bytes.substr(at + expected.size() + 20);
    int32_t iterations = 0, rows = 0;
    std::memcpy(&iterations, rest.data(), 4);
    std::memcpy(&rows, rest.data() + 8, 4);
    EXPECT_EQ(6, iterations);
    EXPECT_EQ(1, rest[4]);
    EXPECT_EQ(32, rows);

    const RunResult run = RunPlayer(2);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Count(run.output, "Couldn't load physics"), 0u) << run.output;
    // The network manager and the master-server interface are in "mainData" too, and with no peer
    // started they stay silent.
    EXPECT_EQ(Count(run.output, "Loading manager failed, creating from code 149"), 0u) << run.output;
    EXPECT_EQ(Count(run.output, "Loading manager failed, creating from code 155"), 0u) << run.output;
    for (const char* line : {"Running as ", "Unhandled message", "Failed to initialize network", "NAT target", "master server"})
        EXPECT_EQ(Count(run.output, line), 0u) << line << "\n" << run.output;
}

// The demo scene's navigation: the floor mesh its settings name loads, and the agent standing on
// it is placed; a failure of either would log its line.
TEST(DemoBehaviourRun, TheSceneNavigationLoadsAndPlacesItsAgentWithoutALine)
{
    const RunResult run = RunPlayer(60, false, std::string(), true);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Ran 60 frames"), std::string::npos) << run.output;
    for (const char* line : {"Creating NavMesh failed", "Failed to create agent", "Index out of bounds",
                             "Loading manager failed, creating from code 126", "NavMesh"})
        EXPECT_EQ(run.output.find(line), std::string::npos) << line << "\n" << run.output;
}

// The demo's agent walks about 10 m over the scene's floor in 6 s of game time and its behaviour
// says once that it arrived. In the same run the terrain script's ramp, rising from 0 to 10 along
// x over 32 units, is hit in its middle at 5 by the one ray of the first frame, cast right after
// the terrain object was made in Start.
TEST(DemoBehaviourRun, TheDemoAgentArrivesAndTheTerrainRampIsHitOnce)
{
    const RunResult run = RunPlayer(120, false, "-captureframerate 20");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(Count(run.output, "DemoAgent arrived\n"), 1u) << run.output;
    EXPECT_EQ(Count(run.output, "DemoAgent found no"), 0u) << run.output;
    EXPECT_EQ(Count(run.output, "DemoTerrain "), 1u) << run.output;
    EXPECT_EQ(Count(run.output, "DemoTerrain hit 5.00\n"), 1u) << run.output;
    EXPECT_LT(run.output.find("DemoTerrain hit"), run.output.find("DemoLogger Update 2\n")) << run.output;
}
