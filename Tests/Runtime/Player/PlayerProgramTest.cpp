// The player program as the shell runs it: a process on a data folder, a number of frames, exit.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "Platform/Shell/PlayerPrefs.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Modules/EngineModules.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Serialize/Primitives.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/LegacyEffects/LegacyEffectsClassRegistration.h"
#include "Runtime/Mono/ScriptingClassRegistration.h"
#include "Runtime/Navigation/NavigationClassRegistration.h"
#include "Runtime/Particles/ParticleClassRegistration.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/UnloadUnusedAssets.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextClassRegistration.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Core/Shared/ScopedEngineClassRecords.h"
#include "Tests/Runtime/Player/PngFiles.h"
#include "Tests/Runtime/Mono/Shell/XvfbServer.h"
#include "Tools/PlayerDataFolder/PlayerDataFolder.h"

namespace
{
struct RunResult
{
    int status;
    // Standard output (a pipe unless asked for a file) and standard error, each whole.
    std::string output;
    std::string errors;
    // From the line that reports the frames run to the end of the process; negative without it.
    double secondsAfterFrames;
};

std::string FileText(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

// Arguments are fixed by the tests; paths come from a temporary folder without spaces or quotes.
// The player's standard error goes to a file; so does its standard output when asked, and then
// the process is waited for without reading it. The environment assignments, if any, are added to
// the player's. With a signal, the signal is sent once a line
// starting with the trigger has come out.
RunResult RunPlayer(const std::string& arguments, bool outputToFile = false, int signal = 0,
                    const std::string& trigger = std::string(), const std::string& environment = std::string())
{
    const char* build = std::getenv("VARAV_BUILD_DIR");
    RunResult result{-1, std::string(), std::string(), -1.0};
    if (build == nullptr)
        return result;
    char folderTemplate[] = "/tmp/varav-player-run-XXXXXX";
    if (mkdtemp(folderTemplate) == nullptr)
        return result;
    const std::string folder = folderTemplate;
    const std::string outPath = folder + "/out", errPath = folder + "/err";
    // exec: the shell's process becomes the player, so a signal reaches it.
    std::string command = "exec " + (environment.empty() ? std::string() : "env " + environment + " ") + std::string(build) +
                          "/varav-player " + arguments + " 2>" + errPath;
    if (outputToFile)
        command += " >" + outPath;
    int fds[2];
    if (pipe(fds) != 0)
        return result;
    const pid_t pid = fork();
    if (pid == 0)
    {
        dup2(fds[1], 1);
        close(fds[0]);
        close(fds[1]);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    FILE* pipe = fdopen(fds[0], "r");
    char buffer[512];
    std::chrono::steady_clock::time_point ran;
    bool sawRan = false, signalled = false;
    while (std::fgets(buffer, sizeof(buffer), pipe) != nullptr)
    {
        result.output += buffer;
        const std::string line(buffer);
        if (!sawRan && line.rfind("Ran ", 0) == 0)
        {
            ran = std::chrono::steady_clock::now();
            sawRan = true;
        }
        if (signal != 0 && !signalled && line.rfind(trigger, 0) == 0)
        {
            kill(pid, signal);
            signalled = true;
        }
    }
    std::fclose(pipe);
    int status = 0;
    waitpid(pid, &status, 0);
    if (sawRan)
        result.secondsAfterFrames = std::chrono::duration<double>(std::chrono::steady_clock::now() - ran).count();
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (outputToFile)
        result.output = FileText(outPath);
    result.errors = FileText(errPath);
    std::filesystem::remove_all(folder);
    return result;
}

// The modules' own lists for the data a case writes: the player's and the scripting module's.
void InstallScriptingRecords()
{
    InstallPlayerClassRecords();
    InstallScriptingClassRecords();
}

// With what draws: the camera, the shaders and materials, and the meshes of the default resources.
void InstallRenderingRecords()
{
    InstallScriptingRecords();
    InstallCameraModuleClassRecords();
    InstallMeshClassRecords();
    InstallMeshRendererServices();
    InstallShaderClassRecords();
    InstallMaterialPropertyBlockReader();
}

// With the text classes as well, so that the built-in font is written too.
void InstallRenderingAndTextRecords()
{
    InstallRenderingRecords();
    InstallTextClassRecords();
}

// With the particle and effect modules too, for a level of particle systems and GUI elements.
void InstallEffectsRecords()
{
    InstallRenderingAndTextRecords();
    InstallLegacyEffectClassRecords();
    InstallParticleClassRecords();
}

std::string FileBytes(const std::string& path) { return FileText(path); }

class PlayerProgramTest : public ::testing::Test
{
protected:
    void WriteData(const PlayerDataFolderOptions& options = PlayerDataFolderOptions(), bool scripting = false,
                   bool rendering = false)
    {
        // The player program itself knows every module's classes; the writing here knows only
        // those of the case, and only for its own engine start.
        ScopedEngineClassRecords records;
        // A rendering folder holds the GUI's text material, which the player refuses without the
        // built-in font to draw it in: the text classes write the font.
        if (rendering && withEffects)
            InstallEffectsRecords();
        else if (rendering)
            InstallRenderingAndTextRecords();
        else if (scripting)
            InstallScriptingRecords();
        else
            InstallPlayerClassRecords();
        // The navigation module's classes in its slot, for this engine start only.
        if (withNavigation)
            SetBuiltinEngineModule(kNavigationEngineModule, EngineModule{&RegisterNavigationClasses, nullptr});
        Object::StaticInitialize();
        InitializeEngine();
        GetMessageRegistry().Initialize();
        const bool written = WritePlayerDataFolder(data.Path(), options);
        CleanupEngine();
        Object::StaticDestroy();
        if (withNavigation)
            SetBuiltinEngineModule(kNavigationEngineModule, EngineModule{nullptr, nullptr});
        if (rendering)
        {
            // The mesh module's services outlive the engine; the program's other cases stand in
            // renderers of their own.
            SetUnusedAssetFastPath(MeshRenderer::kClassID, nullptr);
            SetUnusedAssetFastPath(MeshFilter::kClassID, nullptr);
            ClearPrimitiveServices();
        }
        ASSERT_TRUE(written);
    }

    // A data folder whose "Demo" object runs the fixture script of that class.
    void WriteScriptedData(const char* scriptClass, bool rendering = false)
    {
        PlayerDataFolderOptions options;
        options.demoScriptClass = scriptClass;
        options.demoSceneScriptClass.clear();
        WriteData(options, true, rendering);
        const std::string build = std::getenv("VARAV_BUILD_DIR");
        const std::filesystem::path managed = data / "Managed";
        std::filesystem::create_directories(managed);
        std::filesystem::copy_file(build + "/Data/Managed/VaravEngine.dll", managed / "VaravEngine.dll");
        std::filesystem::copy_file(build + "/Tests/LastFrameManaged/Scripts.dll", managed / "Scripts.dll");
    }

    std::string Arguments(const std::string& more) const
    {
        return "-datafolder " + data.Path() + " -appdataroot " + appData.Path() + " " + more;
    }

    TemporaryFolder data;
    TemporaryFolder appData;
    bool withEffects = false;
    bool withNavigation = false;
};

size_t Count(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

// The shell's lines come in the lifecycle's order: launch, activation, frames, resign, terminate.
TEST_F(PlayerProgramTest, TheApplicationLaunchesActivatesRunsAndTerminates)
{
    WriteData();
    const RunResult run = RunPlayer(Arguments("-frames 2 -nopacing -batchmode"));
    ASSERT_EQ(run.status, 0) << run.output;
    const size_t launched = run.output.find("-> applicationDidFinishLaunching()\n");
    const size_t active = run.output.find("-> applicationDidBecomeActive()\n");
    const size_t ran = run.output.find("Ran 2 frames");
    const size_t resigned = run.output.find("-> applicationWillResignActive()\n");
    const size_t terminated = run.output.find("-> applicationWillTerminate()\n");
    EXPECT_LT(launched, active) << run.output;
    EXPECT_LT(active, ran) << run.output;
    EXPECT_LT(ran, resigned) << run.output;
    EXPECT_LT(resigned, terminated) << run.output;
    EXPECT_NE(terminated, std::string::npos) << run.output;
    // Where the program's constants were loaded is a debug line (VARAV_DEBUG_LOG), not normal output.
    EXPECT_EQ(run.errors.find("-> registered mono modules"), std::string::npos) << run.errors;
    EXPECT_EQ(run.output.find("-> registered mono modules"), std::string::npos) << run.output;
}

// With standard output a pipe, every console line also goes to the system log (syslog), never to
// standard error, which holds only failures; written to a file, it goes only there.
TEST_F(PlayerProgramTest, ConsoleLinesNeverReachStandardError)
{
    WriteData();
    const RunResult piped = RunPlayer(Arguments("-frames 2 -nopacing -batchmode"));
    ASSERT_EQ(piped.status, 0) << piped.output;
    EXPECT_EQ(Count(piped.output, "Ran 2 frames"), 1u) << piped.output;
    EXPECT_EQ(Count(piped.errors, "Ran 2 frames"), 0u) << piped.errors;
    EXPECT_EQ(Count(piped.errors, "applicationDidBecomeActive"), 0u) << piped.errors;

    const RunResult filed = RunPlayer(Arguments("-frames 2 -nopacing -batchmode"), true);
    ASSERT_EQ(filed.status, 0) << filed.output;
    EXPECT_EQ(Count(filed.output, "Ran 2 frames"), 1u) << filed.output;
    EXPECT_EQ(Count(filed.errors, "Ran 2 frames"), 0u) << filed.errors;

    // The developers' lines too: where the constants were loaded goes with the other debug lines.
    const RunResult debug = RunPlayer(Arguments("-frames 2 -nopacing -batchmode"), false, 0, std::string(), "VARAV_DEBUG_LOG=1");
    ASSERT_EQ(debug.status, 0) << debug.output;
    EXPECT_EQ(Count(debug.errors, "registered mono modules"), 0u) << debug.errors;
    EXPECT_EQ(Count(debug.output, "-> registered mono modules 0x"), 1u) << debug.output;
}

// The quit ends the process after the frame that asked, though the script takes the request back.
TEST_F(PlayerProgramTest, AScriptsQuitEndsTheProcessWithZeroAfterItsFrame)
{
    WriteScriptedData("QuitOnThirdUpdate");
    const RunResult run = RunPlayer(Arguments("-frames 50 -nopacing -batchmode"));
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("update 3\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("quit requested\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("update 4\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("Ran "), std::string::npos) << run.output;
}

// SIGINT and SIGTERM resign active (the scripts are told of the pause) and terminate, with the
// status a shell gives a process its signal ended: 128 and the signal's number.
TEST_F(PlayerProgramTest, ATerminationSignalPausesShutsDownAndExitsWithTheSignalsStatus)
{
    WriteScriptedData("PauseLogger");
    for (int signal : {SIGTERM, SIGINT})
    {
        const RunResult run = RunPlayer(Arguments("-frames 100000 -batchmode"), false, signal, "frames running");
        EXPECT_EQ(run.status, 128 + signal) << signal << run.output;
        const size_t resigned = run.output.find("-> applicationWillResignActive()\n");
        const size_t paused = run.output.find("OnApplicationPause True\n");
        const size_t terminated = run.output.find("-> applicationWillTerminate()\n");
        EXPECT_LT(resigned, paused) << run.output;
        EXPECT_LT(paused, terminated) << run.output;
        EXPECT_NE(terminated, std::string::npos) << run.output;
        EXPECT_EQ(Count(run.output, "OnApplicationPause True"), 1u) << run.output;
    }
}

TEST_F(PlayerProgramTest, RunsTheFramesAskedAndExitsWithZero)
{
    WriteData();
    // No X11 display: the main display stays offscreen.
    const RunResult run = RunPlayer("-datafolder " + data.Path() + " -appdataroot " + appData.Path() + " -frames 12 -nopacing -batchmode",
                                    false, 0, std::string(), "DISPLAY=");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Initialize engine version: 4.5.0f6 (fd4616464986)\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Ran 12 frames"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("-> main display: offscreen\n"), std::string::npos) << run.output;
    // Shutdown wrote the preferences under the application's folders.
    EXPECT_EQ(std::system(("test -f " + appData.Path() + "/Preferences/PlayerPrefs").c_str()), 0);
}

// On an X display the main display is a window of the X screen's size, not a default one.
TEST_F(PlayerProgramTest, OnADisplayTheWindowTakesTheScreensSize)
{
    WriteData();
    XvfbServer server("1024x768");
    ASSERT_TRUE(server.Started()) << "Xvfb did not start";
    const RunResult run = RunPlayer("-datafolder " + data.Path() + " -appdataroot " + appData.Path() + " -frames 3 -nopacing -batchmode");
    EXPECT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("-> main display: an X11 window of 1024 x 768\n"), std::string::npos) << run.output;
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

// A primitive cube made by script takes its mesh from the default resources and the default
// diffuse material, survives an unused-asset sweep right after, and shows in front of the camera:
// the middle of the screenshot is the cube, a corner the camera's background. Its box collider is
// there for a ray: the player's physics module registered.
TEST_F(PlayerProgramTest, APrimitiveCubeMadeByScriptIsDrawnAfterTheSweep)
{
    WriteScriptedData("PrimitiveCubeShot", true);
    const RunResult run = RunPlayer(Arguments("-frames 5 -nopacing -batchmode"));
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    // The rendering, avatar and animator classes the class table names are all in the engine
    // assembly the player starts with.
    for (const char* type : {"Camera", "RenderTexture", "Resolution", "BoneWeight", "HumanBone", "SkeletonBone",
                             "AnimatorStateInfo", "AnimatorTransitionInfo", "AnimationInfo"})
    {
        const std::string missing = std::string("Unable to find type [VaravEngine.dll]VaravEngine.") + type;
        EXPECT_EQ(run.output.find(missing), std::string::npos) << run.output;
        EXPECT_EQ(run.errors.find(missing), std::string::npos) << run.errors;
    }
    EXPECT_NE(run.output.find("ray hit the cube\n"), std::string::npos) << run.output << run.errors;
    const ReadImage image = ReadPng(appData / "Documents/cube.png");
    ASSERT_TRUE(image.ok) << run.output;
    const uint8_t* corner = image.At(2, 2);
    const uint8_t* middle = image.At(image.width / 2, image.height / 2);
    // The default background, (0.192, 0.302, 0.475).
    EXPECT_NEAR(49, corner[0], 2);
    EXPECT_NEAR(77, corner[1], 2);
    EXPECT_NEAR(121, corner[2], 2);
    const int difference = std::abs(middle[0] - corner[0]) + std::abs(middle[1] - corner[1]) + std::abs(middle[2] - corner[2]);
    EXPECT_GT(difference, 30) << int(middle[0]) << " " << int(middle[1]) << " " << int(middle[2]) << "\n" << run.output;
}

// A script names the data folder's specular shader for two cubes drawn through the deferred
// lighting path: the cube with the shader's own grey specular colour shows its highlight over the
// one whose specular colour is black.
TEST_F(PlayerProgramTest, TheDeferredSpecularShaderFoundByNameDrawsItsHighlight)
{
    WriteScriptedData("ShinyAndMatteCubes", true);
    const RunResult run = RunPlayer(Arguments("-frames 5 -nopacing -batchmode"));
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    ASSERT_NE(run.output.find("found the specular shader\n"), std::string::npos) << run.output << run.errors;
    const ReadImage image = ReadPng(appData / "Documents/specular.png");
    ASSERT_TRUE(image.ok) << run.output;
    const uint8_t* corner = image.At(2, 2);
    const uint8_t* matte = image.At(image.width * 237 / 640, image.height / 2);
    const uint8_t* shiny = image.At(image.width * 403 / 640, image.height / 2);
    EXPECT_GT(std::abs(matte[0] - corner[0]) + std::abs(matte[1] - corner[1]) + std::abs(matte[2] - corner[2]), 30)
        << "the cube is drawn: " << int(matte[0]) << " " << int(matte[1]) << " " << int(matte[2])
        << "\n" << run.output;
    EXPECT_GT(matte[0], 40) << "lit by the sun";
    EXPECT_LT(matte[0], 170) << "by its diffuse light alone";
    for (int c = 0; c < 3; ++c)
        EXPECT_GE(int(shiny[c]), std::min(255, int(matte[c]) + 80)) << "channel " << c << ": " << int(matte[c]) << " and " << int(shiny[c]);
}

// The player runs the mouse step: a tap over a cube reaches its script's OnMouseDown once, a tap
// over empty space reaches nothing, and the step finds every call it needs (the 2D fallback reads
// the hit's body).
TEST_F(PlayerProgramTest, ATapOverAPrimitiveCubeSendsOneMouseDown)
{
    WriteScriptedData("MouseTapCube", true);
    const std::string input = appData.Path() + "/taps.txt";
    std::ofstream(input) << "tick 0\nwait cube ready\ntick 0.1\ntouch 0 began 320 240 1\ntick 0.2\ntouch 0 ended 320 240 1\n"
                            "tick 0.3\ntouch 0 began 3 3 1\ntick 0.4\ntouch 0 ended 3 3 1\ntick 0.5\ntick 0.6\n";
    const RunResult run = RunPlayer(Arguments("-frames 12 -nopacing -batchmode -input " + input));
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    ASSERT_NE(run.output.find("cube ready 640x480"), std::string::npos) << run.output << run.errors;
    size_t downs = 0;
    for (size_t at = run.output.find("mouse down on the cube"); at != std::string::npos;
         at = run.output.find("mouse down on the cube", at + 1))
        ++downs;
    EXPECT_EQ(1u, downs) << run.output;
    EXPECT_EQ(run.output.find("MissingMethodException"), std::string::npos) << run.output;
    EXPECT_EQ(run.errors.find("MissingMethodException"), std::string::npos) << run.errors;
}

// The GUI toolkit's assets are found by their resource names, in the types the toolkit asks for.
TEST_F(PlayerProgramTest, EveryGuiAssetLoadsByItsResourceName)
{
    WriteScriptedData("GuiAssetsCheck", true);
    const RunResult run = RunPlayer(Arguments("-frames 2 -nopacing -batchmode"));
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    const char* const lines[] = {
        "GuiAsset gui3d/quad Material gui3d/quad shader Gui3d/Unlit",
        "GuiAsset gui3d/default Material gui3d/default shader Gui3d/Unlit",
        "GuiAsset gui3d/spare Material gui3d/spare shader Gui3d/Unlit",
        "GuiAsset gui3d/text Material gui3d/text shader Gui3d/Clipped Text",
        "GuiAsset gui3d/fonts/Arial.ttf Font Arial",
        "GuiAsset gui3d/fonts/Arial.ttf Material Arial.ttf shader GUI/Text Shader",
        "GuiAsset gui3d/colorwheel Texture2D ColorWheel 128x128",
        "GuiAsset gui3d/lighttheme Texture2D LightTheme 64x64",
        // Readable: near white at the centre, red at the right edge, transparent in the corner.
        "GuiAsset wheel centre True edge True corner True",
    };
    for (const char* line : lines)
        EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;
    for (const char* problem : {"missing", "not readable", "could not be loaded", "Exception"})
    {
        EXPECT_EQ(run.output.find(problem), std::string::npos) << problem << "\n" << run.output;
        EXPECT_EQ(run.errors.find(problem), std::string::npos) << problem << "\n" << run.errors;
    }
}

// Without a GL driver the main display gets no context, so no device: the start stops there.
TEST_F(PlayerProgramTest, NoGraphicsDeviceExitsWithOneAfterItsLine)
{
    WriteData();
    const RunResult run = RunPlayer(Arguments("-frames 2 -nopacing -batchmode"), false, 0, std::string(),
                                    "LIBGL_DRIVERS_PATH=" + data.Path() + "/no-drivers");
    EXPECT_EQ(run.status, 1) << run.output;
    const size_t failed = run.errors.find("   gfx device intialization failed\n");
    EXPECT_NE(failed, std::string::npos) << run.errors;
    EXPECT_EQ(failed + std::string("   gfx device intialization failed\n").size(), run.errors.size()) << "the line is the last";
    EXPECT_EQ(run.output.find("Ran "), std::string::npos) << run.output;
}

TEST_F(PlayerProgramTest, DataFolderWithoutMainDataExitsWithOne)
{
    const RunResult run = RunPlayer("-datafolder " + data.Path() + " -appdataroot " + appData.Path() + " -frames 3 -headless");
    EXPECT_EQ(run.status, 1);
    // Nothing of the engine starts: one line on stderr names the file.
    EXPECT_EQ(run.output, "\n-> main display: offscreen\n-> applicationDidFinishLaunching()\n");
    EXPECT_EQ(run.errors, "varav-player: " + data.Path() + "/mainData: No mainData file was found, quitting player!\n");
}
}

namespace
{
// The input file comes from outside: a refused file stops the player before the engine starts.
TEST_F(PlayerProgramTest, ARefusedInputFileExitsWithOneAndItsLine)
{
    WriteData();
    const std::string input = appData.Path() + "/input.txt";
    std::ofstream(input) << "tick 1\ntouch 0 began 5 5 1\ntick 0.5\n";
    const RunResult run = RunPlayer(Arguments("-frames 2 -nopacing -batchmode -input " + input));
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.errors.find("varav-player: -input " + input + ": line 3: the time stamp goes backwards\n"), std::string::npos)
        << run.errors;
    EXPECT_EQ(run.output.find("Ran "), std::string::npos) << run.output;

    std::ofstream(input) << "tick 0\ntouch 0 began 5 5 1\ntouch 0 ended 5 5 1\ntick 0.1\n";
    const RunResult played = RunPlayer(Arguments("-frames 2 -nopacing -batchmode -input " + input));
    EXPECT_EQ(played.status, 0) << played.output;
    EXPECT_NE(played.output.find("Ran 2 frames"), std::string::npos) << played.output;
}

// A script whose wait is never met did not do what it asked: the run says which text it waited
// for and ends with 1 (the whole-client runs meet theirs and end with 0).
TEST_F(PlayerProgramTest, AWaitThatIsNeverMetEndsTheRunWithItsLineAndOne)
{
    WriteData();
    const std::string input = appData.Path() + "/input.txt";
    std::ofstream(input) << "tick 0\nwait a line nobody logs\ntick 0.1\n";
    const RunResult run = RunPlayer(Arguments("-frames 3 -nopacing -batchmode -input " + input));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.errors.find("varav-player: -input " + input + ": the run ended waiting for \"a line nobody logs\"\n"), std::string::npos)
        << run.errors;
}

// The application's folders cannot go under a file: one line naming it, and 1, before the run.
TEST_F(PlayerProgramTest, AnAppDataRootThatIsAFileExitsWithOneAndItsLine)
{
    WriteData();
    const std::string file = appData.Path() + "/not-a-folder";
    std::ofstream(file) << "x";
    const RunResult run = RunPlayer(Arguments("-frames 2 -nopacing -batchmode -appdataroot " + file));
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.errors.find("varav-player: -appdataroot " + file + ": not a folder\n"), std::string::npos) << run.errors;
    EXPECT_EQ(run.output.find("Ran "), std::string::npos) << run.output;
}

// A folder that takes no writes and holds no Documents folder would run with nothing saved and
// nothing said: refused alike. (A read-only bind mount: file modes would not stop a test running
// as root.)
TEST_F(PlayerProgramTest, AReadOnlyAppDataRootWithoutDocumentsExitsWithOneAndItsLine)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "a read-only bind mount needs root";
    WriteData();
    const std::string root = appData.Path() + "/read-only";
    std::filesystem::create_directories(root);
    ASSERT_EQ(std::system(("mount --bind '" + root + "' '" + root + "' && mount -o remount,bind,ro '" + root + "'").c_str()), 0);
    const RunResult run = RunPlayer(Arguments("-frames 2 -nopacing -batchmode -appdataroot " + root));
    (void)!std::system(("umount '" + root + "'").c_str());
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.errors.find("varav-player: -appdataroot " + root + ": a folder that takes no writes, without a Documents folder\n"),
              std::string::npos)
        << run.errors;
}
}

namespace
{
// Component classes the engine holds abstract, or that a game object has from the start: adding
// one by its type or its name gives null by design.
const std::map<std::string, const char*> kNotAddable = {
    {"Behaviour", "the base of every enabled component; abstract"},
    {"Collider", "the base of the 3D colliders; abstract"},
    {"Collider2D", "the base of the 2D colliders; abstract"},
    {"Cloth", "the base of the interactive and skinned cloth; abstract"},
    {"GUIElement", "the base of GUI text and texture; abstract"},
    {"Joint", "the base of the 3D joints; abstract"},
    {"Joint2D", "the base of the 2D joints; abstract"},
    {"AnchoredJoint2D", "the base of the anchored 2D joints; abstract"},
    {"ParticleEmitter", "the base of the two legacy emitters; abstract"},
    {"Renderer", "the base of every renderer; abstract"},
    {"MonoBehaviour", "a script behaviour needs its script class"},
    {"Transform", "every game object has its one transform from the start"},
};

std::vector<std::string> LinesStartingWith(const std::string& text, const std::string& head)
{
    std::vector<std::string> lines;
    for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1))
        if (at == 0 || text[at - 1] == '\n')
            lines.push_back(text.substr(at + head.size(), text.find('\n', at) - at - head.size()));
    return lines;
}
} // namespace

// Inside the real player every component class of the engine assembly is added by its type and
// every engine class by its name: a class whose module registers it only in a test fixture, or
// not at all, comes back null and fails here.
TEST_F(PlayerProgramTest, EveryEngineComponentClassIsAddedByTypeAndByName)
{
    WriteScriptedData("EngineClassCatalogue");
    const RunResult run = RunPlayer(Arguments("-frames 3 -nopacing -batchmode"));
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    ASSERT_NE(run.output.find("EngineClass done"), std::string::npos) << run.output << run.errors;
    std::set<std::string> added;
    for (const char* kind : {"type ", "name "})
        for (const std::string& line : LinesStartingWith(run.output, std::string("EngineClass ") + kind))
        {
            const size_t space = line.rfind(' ');
            const std::string name = line.substr(0, space), result = line.substr(space + 1);
            if (result == "added")
                added.insert(name);
            else
                EXPECT_TRUE(kNotAddable.count(name) != 0) << kind << name << " came back " << result;
        }
    // The classes of the particle and effect modules, among them those scripts reach only by name.
    for (const char* name : {"ParticleSystem", "ParticleSystemRenderer", "ParticleAnimator", "ParticleRenderer", "EllipsoidParticleEmitter",
                             "MeshParticleEmitter", "WorldParticleCollider", "Halo", "GUIText", "GUITexture", "GUILayer", "LensFlare",
                             "Projector", "OcclusionArea", "OcclusionPortal"})
        EXPECT_TRUE(added.count(name) != 0) << name;
    EXPECT_GT(added.size(), 50u);
}

// A level the data-folder tool wrote with a particle system, a legacy emitter and a GUI text loads
// in the player; after 30 frames the picture has particle quads where each emitter is and the
// text's pixels at the top, and the log has no refused component.
TEST_F(PlayerProgramTest, ALevelWithParticlesLegacyParticlesAndAGUITextLoadsAndDraws)
{
    withEffects = true;
    PlayerDataFolderOptions options;
    options.demoScriptClass.clear();
    options.effects = true;
    WriteData(options, true, true);
    const std::string build = std::getenv("VARAV_BUILD_DIR");
    const std::filesystem::path managed = data / "Managed";
    std::filesystem::create_directories(managed);
    std::filesystem::copy_file(build + "/Data/Managed/VaravEngine.dll", managed / "VaravEngine.dll");
    std::filesystem::copy_file(build + "/Tests/LastFrameManaged/Scripts.dll", managed / "Scripts.dll");
    const std::string shot = appData.Path() + "/effects.png";
    const RunResult run = RunPlayer(Arguments("-frames 30 -nopacing -batchmode -captureframerate 30 -screenshot " + shot));
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    for (const char* refusal : {"is not derived from Component", "doesn't exist!"})
    {
        EXPECT_EQ(run.output.find(refusal), std::string::npos) << run.output;
        EXPECT_EQ(run.errors.find(refusal), std::string::npos) << run.errors;
    }
    const ReadImage image = ReadPng(shot);
    ASSERT_TRUE(image.ok) << run.output << run.errors;
    const uint8_t* background = image.At(2, image.height - 3);
    // Pixels that differ from the background in a box given as fractions of the picture.
    auto drawn = [&](float left, float top, float right, float bottom) {
        int count = 0;
        for (int y = int(top * image.height); y < int(bottom * image.height); ++y)
            for (int x = int(left * image.width); x < int(right * image.width); ++x)
            {
                const uint8_t* p = image.At(x, y);
                count += std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) + std::abs(p[2] - background[2]) > 30;
            }
        return count;
    };
    // The particle system sits left of the middle, the legacy emitter right of it, both at the
    // height of the middle; the text hangs from the top edge.
    EXPECT_GT(drawn(0.2f, 0.3f, 0.5f, 0.7f), 20) << "particle system";
    EXPECT_GT(drawn(0.5f, 0.3f, 0.8f, 0.7f), 20) << "legacy emitter";
    EXPECT_GT(drawn(0.35f, 0.0f, 0.65f, 0.2f), 20) << "text";
    EXPECT_LT(drawn(0.0f, 0.75f, 0.15f, 1.0f), 5) << "the bottom-left corner is background";
}

// A level the data-folder tool wrote with its navigation (the layer table, the level's settings
// naming a floor mesh, and an agent standing on the floor) loads in the player: the frames run and
// nothing is refused, nor reports a failed mesh or an agent left off it.
TEST_F(PlayerProgramTest, ALevelWithANavMeshAndAnAgentLoadsAndRuns)
{
    withNavigation = true;
    PlayerDataFolderOptions options;
    options.demoScriptClass.clear();
    WriteData(options, true);
    const std::string build = std::getenv("VARAV_BUILD_DIR");
    const std::filesystem::path managed = data / "Managed";
    std::filesystem::create_directories(managed);
    std::filesystem::copy_file(build + "/Data/Managed/VaravEngine.dll", managed / "VaravEngine.dll");
    std::filesystem::copy_file(build + "/Tests/LastFrameManaged/Scripts.dll", managed / "Scripts.dll");
    const RunResult run = RunPlayer(Arguments("-frames 30 -nopacing -batchmode"));
    ASSERT_EQ(run.status, 0) << run.output << run.errors;
    EXPECT_NE(run.output.find("Ran 30 frames"), std::string::npos) << run.output;
    for (const char* line : {"is not derived from Component", "doesn't exist!", "Creating NavMesh failed",
                             "Failed to create agent", "Loading manager failed, creating from code 126"})
    {
        EXPECT_EQ(run.output.find(line), std::string::npos) << line << "\n" << run.output;
        EXPECT_EQ(run.errors.find(line), std::string::npos) << line << "\n" << run.errors;
    }
}
