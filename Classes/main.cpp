// The player's program entry on Linux: the engine runs headless on its data folder for a number
// of frames, paced like the display link, then shuts down.
//
//   varav-player [-datafolder <folder>] [-frames <n>] [-nopacing] [-batchmode]
//
// Without -datafolder the player reads the "Data" folder beside the executable; without -frames
// it runs 60 frames. A quit request from a script ends the run after its frame, with status 0.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "Classes/SendMessageQueue.h"
#include "Platform/Shell/ApplicationDelegate.h"
#include "Platform/Shell/BlankScreenCapture.h"
#include "Platform/Shell/DisplayLink.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/BuiltinResourceTable.h"
#include "Runtime/Core/Startup/ApplicationFolders.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GLES/PlayerGraphicsGLES.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mono/Liveness/UnusedAssetManagedTracing.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingClassRegistration.h"
#include "Runtime/Mono/ScriptingThreadAttachment.h"
#include "Runtime/Physics/PhysicsClassRegistration.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Player.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Preload/PreloadManager.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Player/UnloadUnusedAssets.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Streaming/AssetBundle.h"

// The rendering module owns the graphics settings; until it is part of this build the shell
// registers an empty manager under its name and class ID, so that the data's slot 6 loads.
class GraphicsSettings : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(GraphicsSettings, GlobalGameManager, 30)
public:
    GraphicsSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

IMPLEMENT_OBJECT_CLASS(GraphicsSettings)
IMPLEMENT_OBJECT_SERIALIZE(GraphicsSettings)

namespace
{
const int kDefaultFrameCount = 60;

void RegisterEngineClassesStub()
{
    RegisterDefaultEngineClasses();
    RegisterClassCallbacks(GraphicsSettings::kClassID, &GraphicsSettings::RegisterClass, nullptr, nullptr, nullptr);
    RegisterScriptingClasses();
    RegisterPhysicsClasses();
    AssetBundle::RegisterCallbacks();
}

std::string gManagedFolder;

// The scripting manager in mainData loads the engine and script assemblies from Managed/ of the
// data folder as soon as it is read, so the runtime must be up before the engine initialises.
bool StartManagedRuntime()
{
    return InitializeMonoRuntime({gManagedFolder}, gManagedFolder);
}

// The loading thread reads script behaviours, which build their script instances as they are read.
void* CurrentManagedDomain() { return mono_domain_get(); }
void AttachLoadingThread(void* domain) { AttachThreadToScripting(static_cast<MonoDomain*>(domain)); }
void DetachLoadingThread() { DetachThreadFromScripting(); }

int FrameCountFromCommandLine()
{
    if (!HasCommandLineArgument("frames"))
        return kDefaultFrameCount;
    const long frames = StringToInt(GetCommandLineValue("frames"));
    return frames > 0 ? static_cast<int>(frames) : 0;
}

// Everything it allocates is released before the statics shut down.
int RunPlayer()
{
    // Paths below the data folder are joined onto it more than once on the way to the files, which
    // only comes out right for an absolute folder.
    const std::string dataFolder = std::filesystem::absolute(
        HasCommandLineArgument("datafolder") ? GetCommandLineValue("datafolder") : GetAppDataFolder()).string();
    gManagedFolder = JoinPath(dataFolder, "Managed");
    GetPlayerServices().startManagedRuntime = &StartManagedRuntime;
    GetPlayerServices().cleanupManagedRuntime = &CleanupMonoRuntime;
    // The first level is read through the loading queue, so its scene objects are not assets.
    PreloadQueueServices& preload = GetPreloadQueueServices();
    preload.getCurrentDomain = &CurrentManagedDomain;
    preload.attachThreadToDomain = &AttachLoadingThread;
    preload.detachCurrentThread = &DetachLoadingThread;
    preload.unloadUnusedAssets = [] { UnloadUnusedAssets(true); };
    InstallUnusedAssetManagedTracing();
    InstallPreloadQueueIntoPlayer();
    // Before the runtime starts, whose log hand-over chains onto the same stage.
    InstallSendMessageQueueStage();
    if (!PlayerInitEngineNoGraphics(dataFolder, GetBundlePath()))
        return 1;
    ScreenManager& screen = GetScreenManager();
    screen.InitAutorotationFromPlayerSettings();
    screen.SetOrientationFromSetting(GetPlayerSettings().defaultScreenOrientation);
    // The device draws offscreen into a surface of our own; without one the player still runs
    // its frames, and screenshots come out black.
    InstallGLESGraphicsIntoPlayer();
    const bool hasDevice = InitializeGfxDevice();
    if (!hasDevice)
    {
        ErrorString("gfx device intialization failed");
        GetPlayerServices().initDefaultGfxDeviceState = nullptr;
    }
    if (!PlayerInitEngineGraphics())
        return 1;
    if (hasDevice)
        InstallDeviceScreenCapture();
    else
        InstallBlankScreenCapture();
    GetBuiltinResourceTable().Initialize();
    LoadFirstLevel();
    NotifyAppDelegateFramerateChange(GetTargetFrameRate());

    const int frames = FrameCountFromCommandLine();
    const bool pacing = !HasCommandLineArgument("nopacing");
    int ran = 0;
    auto next = std::chrono::steady_clock::now();
    while (ran < frames)
    {
        PlayerLoopTick();
        ++ran;
        if (pacing)
        {
            next += std::chrono::microseconds(1000000 / GetAppDelegateFrameRate());
            std::this_thread::sleep_until(next);
        }
    }

    const TimeManager& time = GetTimeManager();
    ConsolePrintf("Ran %d frames, %.3f s of game time\n", ran, time.GetCurTime());
    ShutdownPlayer();
    return 0;
}
}

int main(int argc, char** argv)
{
    InitPlayerStatics();
    SetCommandLine(argc, argv);
    SetRegisterEngineClassesHook(&RegisterEngineClassesStub);
    const int status = RunPlayer();
    ShutdownPlayerStatics();
    return status;
}
