#pragma once
// The table of the engine's managers: 22 fixed slots, 0-16 for the project-wide managers stored
// in "mainData" and 17-21 for the per-level managers stored with each level, with the class ID
// found for each slot at engine initialisation (-1 when the class is not part of this build,
// which makes every loader skip the slot). Main thread.

#include <cstdint>
#include <string>
#include <vector>

class LoadedObjectAwakeQueue;
class Object;

enum ManagerTableSlot
{
    kPlayerSettings = 0,
    kInputManager,
    kTagManager,
    kAudioManager,
    kScriptMapper,
    kMonoManager,
    kGraphicsSettings,
    kTimeManager,
    kDelayedCallManager,
    kPhysicsManager,
    kBuildSettings,
    kQualitySettings,
    kResourceManager,
    kNetworkManager,
    kMasterServerInterface,
    kNavMeshLayers,
    kPhysics2DSettings,
    kFirstLevelManager,
    kSceneSettings = kFirstLevelManager,
    kRenderSettings,
    kHaloManager,
    kLightmapSettings,
    kNavMeshSettings,
    kManagerCount
};

struct ManagerContext
{
    Object* m_Managers[kManagerCount];
    int m_ManagerClassIDs[kManagerCount];
};

extern const char* const kManagerClassNames[kManagerCount];

Object* GetManagerFromTable(int index);
void SetManagerAtIndex(int index, Object* manager);
ManagerContext& GetManagerTable();

// Makes this table the one the manager bases clear their slots in (GameManager.h); the core
// module's start and InitializeManagerClassIDs both do it, a test may install a table of its own.
void InstallManagerTableAccessors();
void InitializeManagerClassIDs();
bool IsInPlayMode();
// The player always plays; a host or test that runs the world outside play mode says so here.
void SetIsInPlayMode(bool playing);

// The managers stored in a data file are read into the table by the loaders above the core; these
// fill it from the objects already loaded.
void AssignLoadedManagers(std::string& error);
void CollectSceneManagers(LoadedObjectAwakeQueue& queue);
void DestroyLevelGameManagers();
void CollectLevelGameManagers(std::vector<int32_t>& instanceIDs);

// Makes a manager that the data lacks: new instance ID, defaults, awake mode 0, class name.
Object* CreateManagerFromCode(int classID);
