#include "Runtime/Serialize/ManagerContext.h"

#include <algorithm>
#include <map>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"

static_assert(kManagerCount == kManagerTableSlotCount, "the manager table has 22 slots");

const char* const kManagerClassNames[kManagerCount] = {
    "PlayerSettings",  "InputManager",   "TagManager",          "AudioManager",  "ScriptMapper",   "MonoManager",
    "GraphicsSettings", "TimeManager",   "DelayedCallManager",  "PhysicsManager", "BuildSettings", "QualitySettings",
    "ResourceManager", "NetworkManager", "MasterServerInterface", "NavMeshLayers", "Physics2DSettings",
    "SceneSettings",   "RenderSettings", "HaloManager",         "LightmapSettings", "NavMeshSettings"};

namespace
{
enum
{
    kGameManagerClassID = 9,
    kGlobalGameManagerClassID = 6,
    kLevelGameManagerClassID = 3
};

ManagerContext gManagerContext = {};
bool gIsInPlayMode = true;

Object* GetSlot(int index)
{
    return GetManagerFromTable(index);
}

struct InstallAccessors
{
    InstallAccessors() { SetManagerTableAccessors(ManagerTableAccessors{&GetSlot, &SetManagerAtIndex}); }
} gInstallAccessors;

struct ClassAndInstanceID
{
    int32_t classID;
    int32_t instanceID;
    bool operator<(const ClassAndInstanceID& other) const { return classID < other.classID; }
};

std::vector<ClassAndInstanceID> CollectGlobalManagersOfFile(const std::string& path)
{
    std::vector<ClassAndInstanceID> managers;
    PersistentManager* pm = GetPersistentManagerPtr();
    if (pm == nullptr)
        return managers;
    pm->Lock();
    if (SerializedFile* file = pm->GetSerializedFile(path))
    {
        std::vector<int32_t> ids;
        file->GetAllObjectIDs(ids);
        for (int32_t id : ids)
        {
            const int classID = file->GetClassID(id);
            if (IsDerivedFromClassID(classID, kGlobalGameManagerClassID))
                managers.push_back(ClassAndInstanceID{classID, pm->InstanceIDForPathAndLocalID(path, id)});
        }
        std::stable_sort(managers.begin(), managers.end());
    }
    pm->Unlock();
    return managers;
}

Object* FindManager(const std::vector<ClassAndInstanceID>& managers, int classID)
{
    auto found = std::lower_bound(managers.begin(), managers.end(), ClassAndInstanceID{classID, 0});
    if (found == managers.end() || found->classID != classID)
        return nullptr;
    return DerefInstanceID(found->instanceID);
}
}

Object* GetManagerFromTable(int index)
{
    if (index < 0 || index >= kManagerCount)
        return nullptr;
    return gManagerContext.m_Managers[index];
}

void SetManagerAtIndex(int index, Object* manager)
{
    if (index >= 0 && index < kManagerCount)
        gManagerContext.m_Managers[index] = manager;
}

ManagerContext& GetManagerTable()
{
    return gManagerContext;
}

void InitializeManagerClassIDs()
{
    SetManagerTableAccessors(ManagerTableAccessors{&GetSlot, &SetManagerAtIndex});
    for (int i = 0; i < kManagerCount; ++i)
        gManagerContext.m_ManagerClassIDs[i] = -1;
    for (int i = 0; i < kManagerCount; ++i)
        gManagerContext.m_ManagerClassIDs[i] = Object::ClassNameToIDFromCString(kManagerClassNames[i]);
}

bool IsInPlayMode()
{
    return gIsInPlayMode;
}

void SetIsInPlayMode(bool playing)
{
    gIsInPlayMode = playing;
}

Object* CreateManagerFromCode(int classID)
{
    Object* manager = Object::CreateByClassID(classID, 0, kMemBaseObject, kCreateObjectDefault);
    if (manager == nullptr)
        return nullptr;
    manager->ResetToDefaults();
    manager->AwakeAfterLoad(0);
    manager->SetName(Object::ClassIDToName(classID).c_str());
    return manager;
}

std::string PreloadGlobalManagers(const std::string& path)
{
    static const int kPreloadOrder[] = {kPlayerSettings, kInputManager, kBuildSettings, kGraphicsSettings, kQualitySettings};
    const std::vector<ClassAndInstanceID> managers = CollectGlobalManagersOfFile(path);
    for (int position = 0; position < 5; ++position)
    {
        const int slot = kPreloadOrder[position];
        const int classID = gManagerContext.m_ManagerClassIDs[slot];
        Object* manager = classID == -1 ? nullptr : FindManager(managers, classID);
        gManagerContext.m_Managers[slot] = manager;
        if (manager == nullptr || !manager->IsDerivedFrom(classID))
            return FormatString("Could..... not preload global game manager #%i   i=%i", slot, position);
    }
    return std::string();
}

std::string PlayerLoadGlobalManagers(const std::string& path)
{
    const std::vector<ClassAndInstanceID> managers = CollectGlobalManagersOfFile(path);
    for (int slot = 0; slot < kFirstLevelManager; ++slot)
    {
        const int classID = gManagerContext.m_ManagerClassIDs[slot];
        if (classID == -1)
        {
            gManagerContext.m_Managers[slot] = nullptr;
            continue;
        }
        Object* manager = FindManager(managers, classID);
        if (manager == nullptr)
        {
            manager = CreateManagerFromCode(classID);
            ConsolePrintf("Loading manager failed, creating from code %d\n", classID);
        }
        gManagerContext.m_Managers[slot] = manager;
    }
    std::string error;
    AssignLoadedManagers(error);
    if (!error.empty())
        return FormatString("PlayerLoadGlobalManagers: %s\n", error.c_str());
    if (PersistentManager* pm = GetPersistentManagerPtr())
        pm->SkipLowInstanceIDs();
    return std::string();
}

void AssignLoadedManagers(std::string& error)
{
    error.clear();
    std::vector<Object*> all;
    Object::FindAllDerivedObjectPointers(kGameManagerClassID, &all, false);
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        gManagerContext.m_Managers[slot] = nullptr;
        const int classID = gManagerContext.m_ManagerClassIDs[slot];
        if (classID == -1)
            continue;
        Object* found = nullptr;
        int count = 0;
        for (Object* object : all)
            if (object->IsDerivedFrom(classID))
            {
                if (count == 0)
                    found = object;
                ++count;
            }
        if (count == 1)
            gManagerContext.m_Managers[slot] = found;
        else if (slot < kFirstLevelManager)
            error += (count == 0 ? " Missing " : " Too many instances of ") + Object::ClassIDToName(classID);
    }
}

void CollectSceneManagers(LoadedObjectAwakeQueue& queue)
{
    queue.AwakeBucketSortedByID(0, 3);
    queue.ClearBucket(0);

    std::vector<Object*> all;
    Object::FindAllDerivedObjectPointers(kGameManagerClassID, &all, false);
    std::map<int, std::vector<Object*>> byClass;
    for (Object* object : all)
        byClass[object->GetClassID()].push_back(object);
    for (auto& group : byClass)
        std::sort(group.second.begin(), group.second.end(), std::less<Object*>());

    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        gManagerContext.m_Managers[slot] = nullptr;
        const int classID = gManagerContext.m_ManagerClassIDs[slot];
        if (classID == -1)
            continue;
        auto group = byClass.find(classID);
        if (group == byClass.end() || group->second.empty())
        {
            gManagerContext.m_Managers[slot] = CreateManagerFromCode(classID);
            continue;
        }
        if (group->second.size() > 1)
            LogMessage("Multiple managers are loaded of type: " + Object::ClassIDToName(classID), 0, "", 277,
                       kLogModeError);
        gManagerContext.m_Managers[slot] = group->second.front();
    }
}

void CollectLevelGameManagers(std::vector<int32_t>& instanceIDs)
{
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        Object* manager = gManagerContext.m_Managers[slot];
        if (manager != nullptr && manager->IsDerivedFrom(kLevelGameManagerClassID))
            instanceIDs.push_back(manager->GetInstanceID());
    }
}

void DestroyLevelGameManagers()
{
    std::vector<int32_t> ids;
    CollectLevelGameManagers(ids);
    for (int32_t id : ids)
        if (Object* manager = Object::FindLoadedObject(id))
            DeleteObject(manager);
}
