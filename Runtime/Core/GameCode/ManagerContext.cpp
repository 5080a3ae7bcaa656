/*
 * Keeps one global table of manager pointers, with the class ID looked up for each slot, and fills
 * it from loaded objects. InitializeManagerClassIDs must run before AssignLoadedManagers or
 * CollectSceneManagers, because both match objects against those IDs. AssignLoadedManagers reports
 * missing or duplicate project-wide managers as text, while CollectSceneManagers creates what is
 * missing and keeps one of several duplicates. CollectLevelGameManagers and
 * DestroyLevelGameManagers then work from whatever the table holds.
 */
#include "Runtime/Core/GameCode/ManagerContext.h"

#include <algorithm>
#include <map>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"
#include "Runtime/Core/Utilities/Word.h"

static_assert(int(kManagerCount) == int(kManagerTableSlotCount), "the manager table has 22 slots");

// Entry i must name the class of slot i in ManagerTableSlot. A list that is too short still
// compiles and leaves null names at its end.
const char* const kManagerClassNames[kManagerCount] = {
    "PlayerSettings",  "InputManager",   "TagManager",          "AudioManager",  "ScriptMapper",   "MonoManager",
    "GraphicsSettings", "TimeManager",   "DelayedCallManager",  "PhysicsManager", "BuildSettings", "QualitySettings",
    "ResourceManager", "NetworkManager", "MasterServerInterface", "NavMeshLayers", "Physics2DSettings",
    "SceneSettings",   "RenderSettings", "HaloManager",         "LightmapSettings", "NavMeshSettings"};

namespace
{
enum
{
    kManagerContextGameManagerClassID = 9,
    kManagerContextLevelGameManagerClassID = 3
};

ManagerContext gManagerContext = {};
bool gIsInPlayMode = true;

Object* GetManagerTableSlot(int index)
{
    return GetManagerFromTable(index);
}
}

void InstallManagerTableAccessors()
{
    SetManagerTableAccessors(ManagerTableAccessors{&GetManagerTableSlot, &SetManagerAtIndex});
}

Object* GetManagerFromTable(int index)
{
    // A bad index gives null, the same answer as an empty slot, so callers cannot tell the two
    // apart.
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
    InstallManagerTableAccessors();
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
    // The awake call runs on an object that already has its defaults but not yet its class name.
    manager->ResetToDefaults();
    manager->AwakeAfterLoad(0);
    manager->SetName(Object::ClassIDToName(classID).c_str());
    return manager;
}

void AssignLoadedManagers(std::string& error)
{
    error.clear();
    std::vector<Object*> all;
    Object::FindAllDerivedObjectPointers(kManagerContextGameManagerClassID, &all, false);
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        // Cleared before the ID check, so a skipped slot ends up null instead of keeping an old
        // pointer.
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
        // Two matches leave the slot as empty as none. With two PhysicsManager objects, slot 9
        // stays null and the error gains " Too many instances of PhysicsManager"; slots 17 to 21
        // stay null without a message.
        if (count == 1)
            gManagerContext.m_Managers[slot] = found;
        else if (slot < kFirstLevelManager)
            error += (count == 0 ? " Missing " : " Too many instances of ") + Object::ClassIDToName(classID);
    }
}

void CollectSceneManagers(LoadedObjectAwakeQueue& queue)
{
    // This runs before the table is rebuilt, so code reached from the awake calls still finds the
    // previous slot contents.
    queue.AwakeBucketSortedByID(0, 3);
    queue.ClearBucket(0);

    std::vector<Object*> all;
    Object::FindAllDerivedObjectPointers(kManagerContextGameManagerClassID, &all, false);
    std::map<int, std::vector<Object*>> byClass;
    for (Object* object : all)
        byClass[object->GetClassID()].push_back(object);
    // Ordering by address makes the choice among duplicates independent of the order in which the
    // search returned them; the lowest address wins below.
    for (auto& group : byClass)
        std::sort(group.second.begin(), group.second.end(), std::less<Object*>());

    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        gManagerContext.m_Managers[slot] = nullptr;
        const int classID = gManagerContext.m_ManagerClassIDs[slot];
        if (classID == -1)
            continue;
        // Matches the exact class ID, whereas AssignLoadedManagers also accepts subclasses.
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
    // Appends without clearing the list, and selects by class rather than by slot number.
    for (int slot = 0; slot < kManagerCount; ++slot)
    {
        Object* manager = gManagerContext.m_Managers[slot];
        if (manager != nullptr && manager->IsDerivedFrom(kManagerContextLevelGameManagerClassID))
            instanceIDs.push_back(manager->GetInstanceID());
    }
}

void DestroyLevelGameManagers()
{
    // IDs are gathered first because deleting a manager can change the table, and each is looked
    // up again in case an earlier deletion already removed that object.
    std::vector<int32_t> ids;
    CollectLevelGameManagers(ids);
    for (int32_t id : ids)
        if (Object* manager = Object::FindLoadedObject(id))
            DeleteObject(manager);
}
