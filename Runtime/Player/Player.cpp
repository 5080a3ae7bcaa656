/*
 * Takes the engine through start-up, the first level, pause, quit and shutdown, and keeps the
 * state these steps share in one record, gPlayer. Work of other subsystems goes through the
 * function pointers in gServices, which start null and are tested before they are called. The
 * start without graphics opens the main data file and preloads the global managers; the graphics
 * start then loads them, and the first level is read after that. Shutdown sends the quit messages
 * while the managers still exist, then ends the engine, the managed runtime and the persistent
 * manager. The allocators go last, in ShutdownPlayerStatics.
 */
#include "Runtime/Player/Player.h"

#include <cstdlib>

#include "Platform/Shell/ApplicationDelegate.h"
#include "Platform/Shell/PlayerPrefs.h"
#include "Runtime/Player/Input/MotionSensors.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageIdentifier.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"
#include "Runtime/Core/Startup/StartupCallbacks.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/GameObjectMessages.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/Player/Settings/BuildSettings.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Serialize/GlobalManagerLoading.h"
#include "Runtime/Serialize/PersistentManager.h"

std::string gMainDataFileName = "mainData";

namespace
{
struct PlayerState
{
    int pauseState = kPlayerRunning;
    HardwareStatsRequest* pendingStatistics = nullptr;
    PlayerLevelState level;
    bool staticsInitialised = false;
    // Managed code ran in this process: its runtime's finaliser thread lives on to the exit and gives
    // native memory back through the allocators, so they are kept from then on.
    bool managedRuntimeStarted = false;
    // Set by a shutdown that left the allocators open.
    bool allocatorsKept = false;
    int targetFrameRate = -1;
};

PlayerState gPlayer;
PlayerServices gServices = {};

// A level from a bundle is found as a memory file under this prefix plus its name: "Cave" is
// looked up as "BuildPlayer-Cave".
const char* const kBundleLevelPrefix = "BuildPlayer-";

// When the shell has already shut the statics down, staticsInitialised is false and this call does
// nothing.
void ShutdownPlayerStaticsAtExit()
{
    ShutdownPlayerStatics();
}

// The default resources are the data folder's own: the application's "Data" folder, or the folder
// given in its place, so that a data folder is always read with the resources it was written with.
void RegisterBuiltinResourcePaths(const std::string& dataFolder)
{
    PersistentManager& persistent = GetPersistentManager();
    persistent.RemapPath("library/varav default resources", JoinPath(dataFolder, "varav default resources"));
    // The key becomes "resources/varav_builtin_extra", while the target keeps its capital R and,
    // unlike the one above, is not joined to the data folder.
    persistent.RemapPath(ToLowerAsciiPath("Resources/varav_builtin_extra"), "Resources/varav_builtin_extra");
}

// The managers are looked up among the objects of an open file; the file opens on first use.
void OpenMainData()
{
    PersistentManager& persistent = GetPersistentManager();
    // Held across both calls, so that adding the path and opening its stream are one step for
    // other threads that take the lock.
    persistent.Lock();
    const int index = persistent.InsertPathName(gMainDataFileName, true);
    if (index != -1)
        persistent.GetStream(index);
    persistent.Unlock();
}

void SendQuitToAllGameObjects()
{
    if (gServices.sendMessageToAllGameObjects != nullptr)
    {
        gServices.sendMessageToAllGameObjects("OnApplicationQuit");
        return;
    }
    MessageData none;
    SendMessageToAllGameObjects(kOnApplicationQuit, none);
}

void SendPauseToAllGameObjects(bool paused)
{
    if (gServices.sendMessageToAllGameObjectsBool != nullptr)
    {
        gServices.sendMessageToAllGameObjectsBool("OnApplicationPause", paused);
        return;
    }
    // The flag travels as the integer 1 or 0, tagged as a bool parameter.
    MessageData data(kMessageParameterBool, paused ? 1 : 0);
    SendMessageToAllGameObjects(kOnApplicationPause, data);
}
}

PlayerServices& GetPlayerServices()
{
    return gServices;
}

PlayerLevelState& GetPlayerLevelState()
{
    return gPlayer.level;
}

void InitPlayerStatics()
{
    // A repeated call changes nothing. ShutdownPlayerStatics lowers the flag again, so the whole
    // sequence can run a second time in one process.
    if (gPlayer.staticsInitialised)
        return;
    gPlayer.staticsInitialised = true;
    Thread::SetCurrentThreadAsMain();
    // Allocators kept by an earlier shutdown are still open and in use, so they must not be
    // initialised again.
    if (!gPlayer.allocatorsKept)
        InitializeMemory();
    RunStartupCallbacks();
    // A second initialisation registers the handler again; at exit, the calls after the first find
    // the flag lowered and return.
    std::atexit(&ShutdownPlayerStaticsAtExit);
}

void ShutdownPlayerStatics()
{
    if (!gPlayer.staticsInitialised)
        return;
    gPlayer.staticsInitialised = false;
    // The callbacks come before ClearBaseDirectory and CleanupMemory, so they still have the base
    // directory, and what they free goes to open allocators.
    RunShutdownCallbacks();
    ClearBaseDirectory();
    GetMemoryManager().FrameMaintenance(true);
    // The runtime is ended, not torn down, so a finaliser can still free a coroutine record or a
    // style through the allocators after this; closing them under it read freed tables. The
    // process's exit gives their memory back.
    if (gPlayer.managedRuntimeStarted)
    {
        gPlayer.allocatorsKept = true;
        return;
    }
    CleanupMemory();
}

bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& /*applicationFolder*/)
{
    // Tested first, so that a missing data file ends the start before the managed runtime or the
    // persistent manager is created.
    if (!IsFileCreated(JoinPath(dataFolder, gMainDataFileName)))
    {
        ConsolePrintf("No mainData file was found, quitting player!\n");
        return false;
    }
    if (gServices.startManagedRuntime != nullptr)
    {
        // Raised before the call, so that a start that fails also makes ShutdownPlayerStatics keep
        // the allocators.
        gPlayer.managedRuntimeStarted = true;
        if (!gServices.startManagedRuntime())
            return false;
    }
    // The order matters: the built-in paths are remapped inside the persistent manager, so it must
    // exist first, and OpenMainData passes the file name without its folder, so the base directory
    // must be set by then.
    CreatePathNamePersistentManager();
    SetBaseDirectory(dataFolder);
    RegisterBuiltinResourcePaths(dataFolder);
    InitializeEngine();
    OpenMainData();

    const std::string error = PreloadGlobalManagers(gMainDataFileName);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineNoGraphics settings: %s\n", error.c_str());
        return false;
    }
    return true;
}

bool PlayerInitEngineGraphics()
{
    InitializeEngineGraphics();
    // A device that is turned down stops the start here, before the statistics request is made and
    // before the managers are loaded.
    if (gServices.initDefaultGfxDeviceState != nullptr)
    {
        const std::string error = gServices.initDefaultGfxDeviceState();
        if (!error.empty())
        {
            ConsolePrintf("PlayerInitEngineGraphics: GPU not supported; %s\n", error.c_str());
            return false;
        }
    }
    SendHardwareStats(&gPlayer.pendingStatistics);
    const std::string error = PlayerLoadGlobalManagers(gMainDataFileName);
    if (!error.empty())
    {
        ConsolePrintf("PlayerInitEngineGraphics: %s\n", error.c_str());
        return false;
    }
    if (gServices.setDefaultGUIFont != nullptr)
        gServices.setDefaultGUIFont();
    return true;
}

void LoadFirstLevel()
{
    // Level 0 is recorded before the load, so code that runs during the load already sees it as
    // the loaded level.
    ResetLevelState(0);
    {
        // No per-scene managers exist yet; their slots start empty.
        LoadedObjectAwakeQueue none(kMemSerialization);
        CollectSceneManagers(none);
    }
    if (gServices.loadMainDataLevel != nullptr)
        gServices.loadMainDataLevel(gMainDataFileName, "sharedassets0.assets");
    else
        LoadMainDataSynchronously(gMainDataFileName.c_str());
    // Comes after the load, so that the reset also covers the time the load took.
    if (TimeManager* time = GetTimeManagerPtr())
        time->ResetTime();
}

void ShutdownPlayer()
{
    // Written directly and not through SetPlayerPause, so no OnApplicationPause message goes out
    // on the way to the quit.
    gPlayer.pauseState = kPlayerPaused;
    NotifyApplicationQuit();
    if (gServices.destroyPreloadQueue != nullptr)
        gServices.destroyPreloadQueue();
    // Follows the quit messages, so that preferences changed by their handlers are written too.
    SynchronizeUserDefaults();
    // A screenshot still being written must reach the disk whole.
    WaitForScreenshotStore();
    ResetTouchSlots();
    // The sensor thread writes into the input store: it ends before the engine goes.
    ShutdownMotionSensors();
    CleanupEngine();
    if (gServices.cleanupManagedRuntime != nullptr)
        gServices.cleanupManagedRuntime();
    DestroyPersistentManager();
    HardwareStats::ReleasePendingRequest(&gPlayer.pendingStatistics);
}

// Without a persistent manager there are no memory files, and the answer is false.
bool IsLevelInMemoryFiles(const std::string& name)
{
    PersistentManager* persistent = GetPersistentManagerPtr();
    return persistent != nullptr && persistent->IsMemoryFile(kBundleLevelPrefix + name);
}

// Only index -1 makes the name count in the search; with another index it serves the error text
// alone. A bundle level comes back with resolvedIndex -1. A build level with index 3 gets
// "sharedassets3.assets" and resolvedIndex 3. On failure ok stays false and the paths stay empty.
ResolvedLevelPaths ResolveLevelPaths(const std::string& name, int index)
{
    ResolvedLevelPaths result{false, std::string(), std::string(), -1};
    if (index == -1)
    {
        if (IsLevelInMemoryFiles(name))
        {
            result.ok = true;
            result.levelPath = FormatString("BuildPlayer-%s", name.c_str());
            result.sharedAssetsPath = FormatString("BuildPlayer-%s.sharedAssets", name.c_str());
            // The lookup has this side effect for bundle levels only; ResetLevelState clears the
            // name again.
            gPlayer.level.m_PendingLevelName = name;
            return result;
        }
        const BuildSettings* build = GetBuildSettingsIfLoaded();
        index = build != nullptr ? build->GetLevelIndexByName(name) : -1;
    }

    const BuildSettings* build = GetBuildSettingsIfLoaded();
    const std::string fileName = build != nullptr ? build->GetLevelFileName(index) : std::string();
    // Being listed in the build settings is not enough: a level whose file is not on disk ends in
    // the error below.
    if (!fileName.empty() && IsFileCreated(MakeAbsolutePath(fileName)))
    {
        result.ok = true;
        result.levelPath = fileName;
        result.resolvedIndex = index;
        result.sharedAssetsPath = FormatString("sharedassets%d.assets", index);
        return result;
    }
    ErrorString(FormatString("Level '%s' (%d) couldn't be loaded because it has not been added to the build "
                             "settings.\nTo add a level to the build settings use the menu File->Build Settings...",
                             name.c_str(), index));
    return result;
}

void ResetLevelState(int index)
{
    // The swap with an empty temporary also gives the list's buffer back, which clear() would
    // keep.
    std::vector<int32_t>().swap(gPlayer.level.m_DontDestroyOnLoad);
    gPlayer.level.m_LoadedLevelIndex = index;
    gPlayer.level.m_LoadedFromBundle = false;
    gPlayer.level.m_LoadedLevelName.clear();
    gPlayer.level.m_PendingLevelName.clear();
}

void AddToDontDestroyOnLoadList(Object* object)
{
    // Null is listed as ID 0, and an object added twice is listed twice.
    gPlayer.level.m_DontDestroyOnLoad.push_back(object != nullptr ? object->GetInstanceID() : 0);
}

int GetLoadedLevelIndex()
{
    return gPlayer.level.m_LoadedLevelIndex;
}

// An index of 0 or more takes the name from the build settings. A negative index leaves the stored
// name of a bundle level, or an empty string when no bundle level is loaded.
std::string GetLoadedLevelName()
{
    const int index = gPlayer.level.m_LoadedLevelIndex;
    if (index >= 0)
    {
        const BuildSettings* build = GetBuildSettingsIfLoaded();
        return build != nullptr ? build->GetLevelName(index) : std::string();
    }
    return gPlayer.level.m_LoadedFromBundle ? gPlayer.level.m_LoadedLevelName : std::string();
}

int GetLevelCount()
{
    const BuildSettings* build = GetBuildSettingsIfLoaded();
    return build != nullptr ? build->GetLevelCount() : 0;
}

bool IsLoadingLevel()
{
    return gServices.isPreloadQueueBusy != nullptr && gServices.isPreloadQueueBusy();
}

void SetPlayerPause(int state)
{
    // A repeated state sends no second message, and before the build settings are loaded a request
    // is dropped, not kept for later.
    if (state == gPlayer.pauseState || GetBuildSettingsIfLoaded() == nullptr)
        return;
    if (gServices.audioSetPause != nullptr)
        gServices.audioSetPause(state != kPlayerRunning);
    // Done on pause and on resume, so that the time spent paused does not show up as one long
    // frame.
    if (TimeManager* time = GetTimeManagerPtr())
        time->UseNominalNextDelta();
    if (state == kPlayerPaused)
    {
        if (ScreenManager* screen = GetScreenManagerPtr())
        {
            // Needs no counterpart on resume, because UpdatePointerInsideScreen works this out
            // again in each frame.
            screen->SetCursorInside(false);
            screen->SetCursorLockAllowed(false);
        }
        gPlayer.pauseState = kPlayerPaused;
    }
    else if (state == kPlayerRunning)
        gPlayer.pauseState = kPlayerRunning;
    // A paused player may be killed without a quit; a resumed one may have been changed outside.
    SynchronizeUserDefaults();
    // Sent last, so that a handler reading GetPlayerPauseState already gets the new state.
    SendPauseToAllGameObjects(state == kPlayerPaused);
}

int GetPlayerPauseState()
{
    return gPlayer.pauseState;
}

void NotifyApplicationQuit()
{
    // Without loaded player settings, as after a start that failed early, the quit steps are
    // skipped altogether.
    if (GetPlayerSettingsIfLoaded() == nullptr)
        return;
    if (InputManager* input = GetInputManagerPtr())
        input->QuitApplication();
    // Handlers may cancel the request; the quit goes on regardless.
    SendQuitToAllGameObjects();
    if (gServices.audioStopVideoTextures != nullptr)
        gServices.audioStopVideoTextures();
    // Follows the quit message, so OnApplicationQuit handlers run before the network is shut down.
    // An empty manager slot is skipped.
    for (int slot : {kNetworkManager, kMasterServerInterface})
        if (GameManager* manager = static_cast<GameManager*>(GetManagerFromTable(slot)))
            manager->NetworkShutdownOnQuit();
    if (ScreenManager* screen = GetScreenManagerPtr())
    {
        screen->SetShowCursor(true);
        screen->SetCursorInside(false);
        screen->SetLockCursor(false);
        screen->SetCursorLockAllowed(false);
    }
    // The queue is only stopped here; ShutdownPlayer destroys it afterwards.
    if (gServices.stopPreloadQueue != nullptr)
        gServices.stopPreloadQueue();
}

bool GetRunInBackground()
{
    const PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    return settings != nullptr && settings->runInBackground;
}

// Turning the setting on also resumes a paused player, while turning it off leaves a running one
// running. Before the player settings are loaded the call is ignored.
void SetRunInBackground(bool run)
{
    PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    if (settings == nullptr || settings->runInBackground == run)
        return;
    settings->runInBackground = run;
    if (run)
        SetPlayerPause(kPlayerRunning);
}

void UpdatePointerInsideScreen()
{
    ScreenManager* screen = GetScreenManagerPtr();
    const InputManager* input = GetInputManagerPtr();
    if (screen == nullptr || input == nullptr)
        return;
    const Vector2f& position = input->GetMousePosition();
    // Both edges count as inside: on a screen 640 wide, x = 0 and x = 640 pass and x = 640.5 does
    // not.
    const bool inside = position.x >= 0.0f && position.x <= static_cast<float>(screen->GetWidth()) &&
                        position.y >= 0.0f && position.y <= static_cast<float>(screen->GetHeight());
    screen->SetCursorInside(inside);
}

int GetTargetFrameRate()
{
    return gPlayer.targetFrameRate;
}

void SetTargetFrameRate(int rate)
{
    // Stored before the delegate is told, so that reading the rate back during the notification
    // gives the new value.
    gPlayer.targetFrameRate = rate;
    NotifyAppDelegateFramerateChange(rate);
}
