#pragma once
// The engine-wide set-up and tear-down that player start-up and shutdown run, and the completion
// of the first (main-data) level load. The engine start registers every class through
// RegisterEngineClasses (Runtime/Core/Registration): the records the program's modules installed
// for the fixed class list, then the engine-module table's modules. Main thread.

#include <string>

class LoadedObjectAwakeQueue;
class Object;

// What a host program adds at each engine start, before the engine's own classes register: a
// test's own classes, stand-ins under class IDs that no module of the program registers, and the
// records of the modules a test host stands up without their whole Initialize function. Module
// classes are never registered here by hand: they reach the registry only through their module's
// own lists, in every program. Null for none.
typedef void (*HostClassRegistration)();
void SetHostClassRegistration(HostClassRegistration function);

void InitializeEngine();
void InitializeEngineGraphics();
void CleanupEngine();
// Deletes every object: scene objects first, then assets, then the managers from the last slot
// down, the player settings last.
void DestroyAllObjects();

// Reads every object of the file on this thread and completes it as the main data.
void LoadMainDataSynchronously(const char* levelPath);
void CompleteMainDataLoad(LoadedObjectAwakeQueue& queue);

// The main-thread completions of level loads, run once the loading thread has read the level's
// objects into the queue. A single load replaces the scene (objects kept by DontDestroyOnLoad and
// the keep mark survive) and tells every game object the level index; an additive load merges
// the level into the current scene and tells nobody.
void FinishLevelLoad(int levelIndex, const std::string& levelPath, LoadedObjectAwakeQueue& queue);
void CompleteAdditiveLevelLoad(const std::string& levelPath, LoadedObjectAwakeQueue& queue);
// Destroys every scene object without the keep mark that is not an asset, and the per-scene managers.
void UnloadPreviousScene();
void PostLevelLoadCleanup();

// The parts of a level load's completion that belong to subsystems which may be absent. An entry
// not filled is skipped.
struct LevelLoadServices
{
    void (*hideOnScreenKeyboard)();
    void (*pauseVideoTextures)();
    // A full collection of the managed heap.
    void (*collectManagedGarbage)();
    // Engine callback groups 0 (after a single-level load) and 2 (after the previous scene went).
    void (*afterLevelLoaded)();
    void (*afterSceneUnloaded)();
    // Appends the loaded lightmap settings to the current ones (additive loads); null skips the merge.
    void (*mergeLightmapSettings)(Object& loaded, LoadedObjectAwakeQueue& queue);
    // Destroys every temporary render texture, taken or free (single level loads and shutdown).
    void (*releaseAllRenderTextures)();
    // The graphics device: wait for the GPU before the engine's objects go (CleanupEngine), and
    // forget the cached GL state after a level load, whose uploads changed it behind the cache.
    void (*finishGfxRendering)();
    void (*invalidateGfxState)();
    // Drops every cached text layout (after a level load and at shut-down).
    void (*clearTextLayoutCache)();
};
LevelLoadServices& GetLevelLoadServices();
