#pragma once
// The engine-wide set-up and tear-down that player start-up and shutdown run, and the completion
// of the first (main-data) level load. Classes register through RegisterEngineClassesHook: the
// core scene classes and the player's managers by default; a build with more modules installs
// the full registration list instead. Main thread.

class LoadedObjectAwakeQueue;

typedef void (*RegisterEngineClassesFunction)();
void SetRegisterEngineClassesHook(RegisterEngineClassesFunction function);
// The scene classes (game object, transform, behaviour bases, managers) and the player's classes.
void RegisterDefaultEngineClasses();

void InitializeEngine();
void InitializeEngineGraphics();
void CleanupEngine();
// Deletes every object: scene objects first, then assets, then the managers from the last slot
// down, the player settings last.
void DestroyAllObjects();

// Reads every object of the file on this thread and completes it as the main data.
void LoadMainDataSynchronously(const char* levelPath);
void CompleteMainDataLoad(LoadedObjectAwakeQueue& queue);
