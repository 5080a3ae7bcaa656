#include "Classes/EngineInterface.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "Classes/DataFolderCheck.h"
#include "Classes/MainDisplayContext.h"
#include "Classes/ScriptedInput.h"
#include "Classes/UI/VaravAppController.h"
#include "Classes/Varav/DisplayManager.h"
#include "Classes/Varav/WWWConnection.h"
#include "Platform/AudioKit/AudioKit.h"
#include "Platform/EAGL/EAGL.h"
#include "Platform/HostKit/Screen.h"
#include "Platform/Shell/DeviceInfo.h"
#include "Classes/Host/ScreenManagerLinux.h"
#include "Platform/Shell/SystemServices.h"
#include "Runtime/Streaming/AssetCacheRegistry.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Classes/SendMessageQueue.h"
#include "Classes/UI/Keyboard.h"
#include "Platform/Shell/ApplicationDelegate.h"
#include "Runtime/Player/Input/MotionSensors.h"
#include "Platform/Shell/PlayerPrefs.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraListManager.h"
#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/GfxDevice/GLES/PlayerGraphicsGLES.h"
#include "Runtime/GfxDevice/GLES20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/IMGUI/IMGUIManager.h"
#include "Runtime/Core/Startup/ApplicationFolders.h"
#include "Runtime/Mono/CompileAhead.h"
#include "Runtime/Mono/Liveness/UnusedAssetManagedTracing.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingInvocation.h"
#include "Runtime/Mono/ScriptingThreadAttachment.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Player/Player.h"
#include "Classes/Varav/FullScreenVideoPlayer.h"
#include "Classes/Varav/GameCenter.h"
#include "Classes/Varav/PlatformServices.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Preload/PreloadManager.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Runtime/Player/UnloadUnusedAssets.h"
#include "Runtime/Serialize/FileReadFailures.h"
#include "Runtime/Textures/TextureClassRegistration.h"

namespace
{
std::string gManagedFolder;
std::string gDataFolder;
bool gRuntimeStartTried = false;
bool gRuntimeStarted = false;

enum LatchedEvent
{
    kDisplaysUpdated,
    kBannerClicked,
    kBannerLoaded,
    kInterstitialLoaded,
    kLatchedEventCount
};
unsigned char gLatched[kLatchedEventCount] = {};

// The workers that open the display and the audio device ahead of their first use; a process
// that ends on purpose waits for them before the exit handlers of their libraries run.
void FinishStartWorkers()
{
    EAGLFinishDisplayAhead();
    AudioKit::FinishOutputDeviceAhead();
}

// Failures go to stderr, after whatever the start printed on stdout so far.
[[noreturn]] void StopStart(const std::string& line)
{
    FinishStartWorkers();
    std::fflush(stdout);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::exit(1);
}

[[noreturn]] void FailStart(const char* what)
{
    StopStart(std::string("   ") + what);
}

// A file of the data folder that stops the start: one line naming it.
[[noreturn]] void FailStartOnFile(const std::string& line)
{
    StopStart("varav-player: " + line);
}

// A start that read a damaged file of the data folder stops instead of running on broken data.
void FailStartOnDamagedFile()
{
    const std::string damaged = FirstFileReadFailureIn(gDataFolder);
    if (damaged.empty())
        return;
    // The reader's own words for the first object that did not read, naming it, as the one line.
    const std::string reason = FileReadFailureReason(damaged);
    std::string line = reason.empty() ? std::string("its objects do not read as stored") : reason;
    std::replace(line.begin(), line.end(), '\n', ' ');
    FailStartOnFile(damaged + ": damaged (" + line + ")");
}

// The assemblies the scripting manager names: the engine's and the scripts' must have loaded. A
// script assembly that is not there is skipped by the load, and the run would go on with every
// behaviour of it missing.
void FailStartOnMissingAssembly()
{
    MonoManager* manager = GetMonoManagerIfExists();
    if (manager == nullptr)
        return;
    const std::vector<std::string>& names = manager->GetAssemblyNames();
    for (size_t i = 0; i < names.size(); ++i)
    {
        if (names[i].empty() || i == MonoManager::kUnloadedEngineAssemblyIndex)
            continue;
        if (manager->GetAssemblyImage(static_cast<int>(i)) != nullptr)
            continue;
        const std::string path = JoinPath(gManagedFolder, names[i]);
        std::error_code error;
        const bool present = std::filesystem::exists(path, error);
        FailStartOnFile(path + (present ? ": cannot be loaded" : ": missing"));
    }
}

// The scripting manager in mainData loads the assemblies as soon as it is read, so the runtime
// starts inside the engine's start, once the data folder proved to hold a player's data.
bool StartManagedRuntime()
{
    gRuntimeStartTried = true;
    // Only an absolute folder: a relative one would put the record wherever the process runs.
    const std::string cache = GetTemporaryCachePath();
    if (!cache.empty() && cache[0] == '/')
        StartCompileRecord(JoinPath(cache, "VaravCompileRecord"));
    gRuntimeStarted = InitializeMonoRuntime({gManagedFolder}, gManagedFolder);
    // The audio device opens on a worker from here until the audio manager's start needs it. Not
    // sooner: the worker's libraries would load while the graphics driver's do (the shell opens
    // the display ahead at launch), and a library's load holds the dynamic loader's lock, which
    // the runtime's start needs for each thread it makes; by now the driver's load is over.
    AudioKit::OpenOutputDeviceAhead();
    return gRuntimeStarted;
}

void* CurrentManagedDomain() { return mono_domain_get(); }
void AttachLoadingThread(void* domain) { AttachThreadToScripting(static_cast<MonoDomain*>(domain)); }
void DetachLoadingThread() { DetachThreadFromScripting(); }

void InvokeEngineEvent(const char* className, const char* methodName)
{
    if (GetMonoManagerIfExists() == nullptr)
        return;
    MonoMethod* method = FindEngineMethod(className, methodName);
    if (method == nullptr)
        return;
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, nullptr, nullptr, &exception);
    if (exception != nullptr)
        LogManagedException(exception);
}

const PlayerSettings* Settings() { return GetPlayerSettingsIfLoaded(); }
}

void InitPlayerNoGraphics(const std::string& bundlePath)
{
    // A data folder given on the command line stands for the bundle's own. Paths below it are
    // joined onto it more than once on the way to the files, which only works for an absolute one.
    const std::string dataFolder = std::filesystem::absolute(
        HasCommandLineArgument("datafolder") ? GetCommandLineValue("datafolder") : JoinPath(bundlePath, "Data")).string();
    gManagedFolder = JoinPath(dataFolder, "Managed");
    gDataFolder = dataFolder;
    const std::string damaged = CheckPlayerDataFolder(dataFolder);
    if (!damaged.empty())
        FailStartOnFile(damaged);
    PlayerServices& services = GetPlayerServices();
    services.startManagedRuntime = &StartManagedRuntime;
    services.cleanupManagedRuntime = &CleanupMonoRuntime;
    // The first level is read through the loading queue, so its scene objects are not assets.
    PreloadQueueServices& preload = GetPreloadQueueServices();
    preload.getCurrentDomain = &CurrentManagedDomain;
    preload.attachThreadToDomain = &AttachLoadingThread;
    preload.detachCurrentThread = &DetachLoadingThread;
    preload.unloadUnusedAssets = [] { UnloadUnusedAssets(true); };
    InstallUnusedAssetManagedTracing();
    InstallPreloadQueueIntoPlayer();
    InstallShellFrameStages();
    InstallTexturesIntoPlayer();
    InstallKeyboardIntoPlayer();
    SetFullScreenMoviePlayer(&PlayMovieAutoDetect);
    if (HasCommandLineArgument("input"))
    {
        std::string error;
        if (!StartScriptedInput(GetCommandLineValue("input"), error))
        {
            FailStartOnFile("-input " + GetCommandLineValue("input") + ": " + error);
        }
        // A scripted run has no one at the screen: an address a script opens is recorded and
        // printed, never handed to the desktop's browser.
        SetOpenURLRecording(true);
    }
    // Cached downloads are marked not to be backed up.
    SetCacheBackupAttributeFunctions([](const std::string& path) { SetDoNotBackupAttribute(path); },
                                     [](const std::string& path) { ClearDoNotBackupAttribute(path); });

    // A damaged file of the data folder stops the start with one line naming it and the object
    // that did not read: the readers' own lines wait for it.
    HoldFileReadFailureLines(true);
    if (!PlayerInitEngineNoGraphics(dataFolder, bundlePath))
    {
        // A manager that did not read is a damaged file, and the line should say which.
        FailStartOnDamagedFile();
        FailStart(gRuntimeStartTried && !gRuntimeStarted ? "mono intialization failed" : "engine intialization failed");
    }
    FailStartOnDamagedFile();

    ScreenManager& screen = GetScreenManager();
    screen.InitAutorotationFromPlayerSettings();
    const int orientation = GetPlayerSettings().defaultScreenOrientation;
    if (orientation == 4)
        screen.SetRequestedOrientation(5);
    else
        screen.SetOrientationFromSetting(orientation);
}

GfxDevice* CreateGLESGfxDevice()
{
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    if (main == nullptr)
        return nullptr;
    if (main->view == nullptr)
        main->createView(true, false);
    main->createContext(nullptr);
    EAGLContext* context = main->surface.context;
    if (context == nullptr || !EAGLContext::SetCurrentContext(context))
        return nullptr;
    int width = 0, height = 0;
    GetTargetRenderingSize(&width, &height);
    SetNativeScreenSize(width, height);
    GfxDeviceCreationHooks& hooks = GetGfxDeviceCreationHooks();
    if (hooks.setCameraWindowRect != nullptr)
        hooks.setCameraWindowRect(width, height);
    return CreateGfxDeviceForApiLevel(context->API());
}

GfxDevice* CreateGfxDeviceForApiLevel(int apiLevel)
{
    // The one switch between the devices: an API 3 context gets the OpenGL ES 3.0 device once its
    // creation is installed, and until then the OpenGL ES 2.0 device, which runs on it unchanged.
    GfxDeviceCreationHooks& hooks = GetGfxDeviceCreationHooks();
    if (apiLevel == 3 && hooks.createGfxDeviceGLES30 != nullptr)
        return hooks.createGfxDeviceGLES30();
    if (apiLevel == 2 || apiLevel == 3)
        return CreateGfxDeviceGLES20();
    return nullptr;
}

void InitPlayerGraphics()
{
    InstallGLESGraphicsIntoPlayer();
    SetScreenManagerLinuxServices(ScreenManagerLinuxServices{
        [] { return g_GraphicsCaps.npotRenderTextureSupport > 0; },
        [](int x, int y, int width, int height) {
            if (CameraListManager* cameras = GetCameraListManager())
                cameras->SetWindowRect(Rectf(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)));
        }});
    SetMainScreenScaleQuery([] { return GetMainScreen()->scale; });
    GetGfxDeviceCreationHooks().createGLESGfxDevice = &CreateGLESGfxDevice;
    // Before the device: its surface size becomes the camera list's window rect.
    InstallCameraPlayerLoopStages();
    if (!InitializeGfxDevice())
        FailStart("gfx device intialization failed");
    if (VaravAppController* controller = GetAppController())
        controller->callbackGfxInited();
    if (!PlayerInitEngineGraphics())
        FailStart("gfx intialization failed");
    InitializeTexturesForGraphics();
    // The on-screen cameras render once per tile of a super-sized capture.
    InstallCameraScreenshotServices();
    GetBuiltinResourceTable().Initialize();
    InitTouchSlots();
    StartMotionSensors();
}

void StartCompilesAheadFromShell()
{
    if (MonoManager* manager = GetMonoManagerIfExists())
        StartCompileAhead(manager->GetEngineImage());
}

void LoadFirstLevelFromShell()
{
    // The scripting manager has loaded its assemblies with the global managers by now.
    FailStartOnMissingAssembly();
    FailStartOnDamagedFile();
    LoadFirstLevel();
    FailStartOnDamagedFile();
    HoldFileReadFailureLines(false);
    // A scripted run that asks for it sees the same game time at the same frame on any machine, so
    // its taps meet the animations where a run on another machine met them. Set after the level's
    // load, which resets the clock.
    if (HasCommandLineArgument("captureframerate"))
        if (TimeManager* time = GetTimeManagerPtr())
            time->SetCaptureFramerate(static_cast<int>(StringToInt(GetCommandLineValue("captureframerate"))));
}

void ProcessPlatformInput()
{
    if (GetPlayerPauseState() != kPlayerRunning)
        return;
    DeliverPlatformInput();
}

void SetPlayerPausedFromShell(bool paused)
{
    SetPlayerPause(paused ? kPlayerPaused : kPlayerRunning);
    SynchronizeUserDefaults();
}

void ShutdownPlayerFromShell()
{
    // A termination during the launch can come before any context waited for the display, or any
    // output took the audio device.
    FinishStartWorkers();
    ShutdownPlayer();
    ClearCameraPlayerLoopStages();
    // A transfer the worker lets go of frees its buffers through the engine's allocators.
    StopWWWConnectionWorker();
    ShutdownPlayerStatics();
}

void FinishGfxDeviceRendering()
{
    if (IsGfxDevicePresent())
        GetGfxDevice().FinishRendering();
}

int GetDisplayLinkFrameRate()
{
    // The link's own rule at its start: no target (0 or less) runs at 30, and it cannot go above 60.
    const int rate = GetTargetFrameRate();
    return rate <= 0 ? 30 : rate > 60 ? 60 : rate;
}

bool IsGLESApiSupported(int apiLevel)
{
    if (apiLevel == 2)
        return true;
    if (apiLevel != 3)
        return false;
    const int target = Settings() != nullptr ? Settings()->targetGlesGraphics : 1;
    return target > 1 || target == -1;
}

bool UseDisplayBuffer32Bit() { return Settings() != nullptr && Settings()->use32BitDisplayBuffer; }
bool UseDepthBuffer24Bit() { return Settings() != nullptr && Settings()->use24BitDepthBuffer; }

int GetAntiAliasingSamples(int defaultSamples)
{
    const QualitySettings* quality = GetQualitySettingsIfLoaded();
    const int samples = quality != nullptr ? quality->GetCurrent().antiAliasing : defaultSamples;
    return samples < 0 ? 0 : samples > 4 ? 4 : samples;
}

bool UseOSAutorotation() { return Settings() != nullptr && Settings()->useOSAutorotation; }
int GetTargetResolutionSetting() { return Settings() != nullptr ? Settings()->targetResolution : 0; }
int GetShowActivityIndicatorOnLoading() { return Settings() != nullptr ? Settings()->iosShowActivityIndicatorOnLoading : -1; }
int GetAccelerometerFrequency() { return Settings() != nullptr ? Settings()->accelerometerFrequency : 0; }

void GetScreenSizeForShell(int* width, int* height)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    *width = screen != nullptr ? screen->GetWidth() : 0;
    *height = screen != nullptr ? screen->GetHeight() : 0;
}

bool IsAutorotationAllowed(int orientationBit)
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr && (screen->GetAllowedAutorotation() & orientationBit) != 0;
}

int GetRequestedOrientationForShell()
{
    const ScreenManager* screen = GetScreenManagerPtr();
    return screen != nullptr ? screen->GetRequestedOrientation() : 0;
}

void SetCurrentOrientationFromShell(int orientation)
{
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->SetScreenOrientation(orientation);
}

void RequestMainDisplayResolution(unsigned width, unsigned height)
{
    ConsolePrintf("Requesting Resolution: %ux%u\n", width, height);
    if (ScreenManager* screen = GetScreenManagerPtr())
        screen->RequestResolution(static_cast<int>(width), static_cast<int>(height), 1, -1);
}

void ReleaseCamerasRenderingInto(void* colorSurface, void* depthSurface)
{
    std::vector<int32_t> ids;
    Object::FindAllDerivedObjects(Camera::kClassID, &ids, false);
    for (int32_t id : ids)
    {
        Camera* camera = PPtr<Camera>(id).Deref();
        if (camera == nullptr)
            continue;
        bool uses = camera->GetTargetDepthBuffer().object == depthSurface;
        for (int i = 0; !uses && i < camera->GetTargetColorBufferCount(); ++i)
            uses = camera->GetTargetColorBuffer(i).object == colorSurface;
        if (uses)
            camera->SetTargetTexture(0);
    }
}

void UpdateDisplayListInEngine()
{
    gLatched[kDisplaysUpdated] = 1;
    if (GetMonoManagerIfExists() == nullptr)
        return;
    MonoMethod* method = FindEngineMethod("Display", "RecreateDisplayList");
    if (method == nullptr)
        return;
    // The screens the display manager has a connection for, in the host's order.
    std::vector<HostScreen*> known;
    for (HostScreen* screen : GetScreens())
        if (IsDisplayAvailable(screen))
            known.push_back(screen);
    MonoArray* screens = mono_array_new(mono_domain_get(), mono_get_intptr_class(), known.size());
    for (size_t i = 0; i < known.size(); ++i)
        mono_array_set(screens, void*, i, known[i]);
    void* arguments[] = {screens};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, nullptr, arguments, &exception);
    if (exception != nullptr)
        LogManagedException(exception);
}

void LatchBannerWasClicked() { gLatched[kBannerClicked] = 1; }
void LatchBannerWasLoaded() { gLatched[kBannerLoaded] = 1; }
void LatchInterstitialWasLoaded() { gLatched[kInterstitialLoaded] = 1; }

void DeliverLatchedDisplayAndAdEvents()
{
    static const struct
    {
        const char* className;
        const char* methodName;
    } kEvents[kLatchedEventCount] = {
        {"Display", "FireDisplaysUpdated"},
        {"ADBannerView", "FireBannerWasClicked"},
        {"ADBannerView", "FireBannerWasLoaded"},
        {"ADInterstitialAd", "FireInterstitialWasLoaded"},
    };
    for (int i = 0; i < kLatchedEventCount; ++i)
    {
        if (gLatched[i] == 0)
            continue;
        gLatched[i] = 0;
        InvokeEngineEvent(kEvents[i].className, kEvents[i].methodName);
    }
}

void InstallShellFrameStages()
{
    PlayerLoopStages& stages = GetPlayerLoopStages();
    stages.deliverLatchedDisplayAndAdEvents = &DeliverLatchedDisplayAndAdEvents;
    stages.deliverGameCenterResults = &DeliverGameCenterResults;
    // The GUI reads the frame's queued events after input and they go late in the frame.
    stages.imguiProcessInputEvents = [] {
        if (IMGUIManager* manager = GetIMGUIManager())
            manager->ProcessInputEvents();
    };
    stages.imguiEventUsed = [] {
        IMGUIManager* manager = GetIMGUIManager();
        return manager != nullptr && manager->GetMouseUsed() ? 1 : 0;
    };
    stages.imguiSendRepaintEvent = [] {
        IMGUIManager* manager = GetIMGUIManager();
        if (manager == nullptr)
            return;
        // The stereo camera path repaints once per eye itself.
        if (IsGfxDevicePresent())
        {
            const int stereo = GetGfxDevice().GetStereoEnabled();
            if (stereo == 1 || stereo == 2 || stereo == 4 || stereo == 8)
                return;
        }
        manager->SendRepaintEvent();
    };
    stages.clearInputEventQueue = [] { GetInputEventQueue().Clear(); };
    // Before each dispatched event the managed master event becomes current, so that scripts read
    // the event through VaravEngine.Event. Looked up per call: a missing method must not log an
    // error for every event.
    IMGUIManager::SetMakeMasterEventCurrent([] {
        if (MonoMethod* method = FindEngineMethod("Event", "Internal_MakeMasterEventCurrent"))
        {
            MonoObject* ignored = nullptr;
            InvokeManagedMethod(method, nullptr, &ignored);
        }
    });
    InstallSendMessageQueueStage();
}
