#pragma once
// The engine as a running application: start-up in two phases (without and with graphics), the
// first level, pause and quit, shutdown, and the small process-wide player state that other parts
// read (loaded level, objects kept across level loads, target frame rate). The shell calls, in
// this order: InitPlayerStatics, PlayerInitEngineNoGraphics, PlayerInitEngineGraphics,
// LoadFirstLevel, frames (PlayerLoop), ShutdownPlayer, ShutdownPlayerStatics. Main thread.
//
// Subsystems that come later (the managed runtime, the preload queue, audio, the graphics device,
// message broadcast to game objects) are reached through PlayerServices; an entry not filled is
// skipped, and its success is assumed.

#include <cstdint>
#include <string>
#include <vector>

class Object;

struct PlayerLevelState
{
    int m_LoadedLevelIndex = -1;
    std::vector<int32_t> m_DontDestroyOnLoad;
    bool m_LoadedFromBundle = false;
    std::string m_LoadedLevelName;
    std::string m_PendingLevelName;
};

struct PlayerServices
{
    // Starts the managed runtime before the engine initialises; false stops the start-up.
    bool (*startManagedRuntime)();
    void (*cleanupManagedRuntime)();
    // An error text, empty when the device can draw.
    std::string (*initDefaultGfxDeviceState)();
    void (*setDefaultGUIFont)();
    // In place of the engine's message broadcast to every active game object, when set.
    void (*sendMessageToAllGameObjectsBool)(const char* message, bool argument);
    void (*sendMessageToAllGameObjects)(const char* message);
    void (*audioSetPause)(bool paused);
    void (*audioStopVideoTextures)();
    bool (*isPreloadQueueBusy)();
    void (*stopPreloadQueue)();
    void (*destroyPreloadQueue)();
    // Reads level 0 and its shared assets and completes the main-data load; the engine's own
    // synchronous load when not filled.
    void (*loadMainDataLevel)(const std::string& levelPath, const std::string& sharedAssetsPath);
};

PlayerServices& GetPlayerServices();

extern std::string gMainDataFileName;

void InitPlayerStatics();
void ShutdownPlayerStatics();
bool PlayerInitEngineNoGraphics(const std::string& dataFolder, const std::string& applicationFolder);
bool PlayerInitEngineGraphics();
void LoadFirstLevel();
void ShutdownPlayer();

struct ResolvedLevelPaths
{
    bool ok;
    std::string levelPath;
    std::string sharedAssetsPath;
    int resolvedIndex;
};
// A name with index -1 looks in the loaded asset bundles first, then in the build settings.
ResolvedLevelPaths ResolveLevelPaths(const std::string& name, int index);
bool IsLevelInMemoryFiles(const std::string& name);

PlayerLevelState& GetPlayerLevelState();
void ResetLevelState(int index);
void AddToDontDestroyOnLoadList(Object* object);
int GetLoadedLevelIndex();
std::string GetLoadedLevelName();
int GetLevelCount();
bool IsLoadingLevel();

enum PlayerPauseState
{
    kPlayerRunning = 0,
    kPlayerPaused = 2
};
void SetPlayerPause(int state);
int GetPlayerPauseState();
void NotifyApplicationQuit();
bool GetRunInBackground();
void SetRunInBackground(bool run);
void UpdatePointerInsideScreen();
int GetTargetFrameRate();
void SetTargetFrameRate(int rate);
