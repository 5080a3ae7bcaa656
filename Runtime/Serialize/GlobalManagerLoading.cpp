/*
 * Fills the manager table from the global managers stored in one serialized file.
 * CollectGlobalManagersOfFile lists them as class and instance IDs sorted by class, FindManager
 * searches that list and resolves the ID to an object, and the two loaders write the results into
 * table slots. Preloading covers five slots and stops at the first that fails, while the full load
 * covers the slots below kFirstLevelManager and creates missing managers from code.
 */
#include "Runtime/Serialize/GlobalManagerLoading.h"

#include <algorithm>
#include <vector>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Serialize/SerializedFile.h"

namespace GlobalManagerLoadingDetail
{
enum
{
    kGlobalGameManagerClassID = 6
};

struct ClassAndInstanceID
{
    int32_t classID;
    int32_t instanceID;
    // Ordering by class alone lets FindManager search with a dummy instance ID of 0.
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
        // FindManager's binary search needs this order. Being stable, the sort leaves the manager
        // that the file listed first in front when a class occurs twice, and that one is found.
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

using namespace GlobalManagerLoadingDetail;

std::string PreloadGlobalManagers(const std::string& path)
{
    static const int kPreloadOrder[] = {kPlayerSettings, kInputManager, kBuildSettings, kGraphicsSettings, kQualitySettings};
    const std::vector<ClassAndInstanceID> managers = CollectGlobalManagersOfFile(path);
    ManagerContext& table = GetManagerTable();
    for (int position = 0; position < 5; ++position)
    {
        const int slot = kPreloadOrder[position];
        const int classID = table.m_ManagerClassIDs[slot];
        Object* manager = classID == -1 ? nullptr : FindManager(managers, classID);
        // The slot is written before the check, so after an error it holds whatever was found, the
        // slots before it stay filled and the later ones are untouched.
        table.m_Managers[slot] = manager;
        if (manager == nullptr || !manager->IsDerivedFrom(classID))
            return FormatString("Could..... not preload global game manager #%i   i=%i", slot, position);
    }
    return std::string();
}

std::string PlayerLoadGlobalManagers(const std::string& path)
{
    const std::vector<ClassAndInstanceID> managers = CollectGlobalManagersOfFile(path);
    ManagerContext& table = GetManagerTable();
    for (int slot = 0; slot < kFirstLevelManager; ++slot)
    {
        const int classID = table.m_ManagerClassIDs[slot];
        if (classID == -1)
        {
            table.m_Managers[slot] = nullptr;
            continue;
        }
        Object* manager = FindManager(managers, classID);
        if (manager == nullptr)
        {
            // When the file or the persistent manager is not available, the list is empty and all
            // slots with a class ID are filled this way.
            manager = CreateManagerFromCode(classID);
            ConsolePrintf("Loading manager failed, creating from code %d\n", classID);
        }
        table.m_Managers[slot] = manager;
    }
    std::string error;
    // Runs once the loop has settled every slot it covers. An error here returns before
    // SkipLowInstanceIDs is reached.
    AssignLoadedManagers(error);
    if (!error.empty())
        return FormatString("PlayerLoadGlobalManagers: %s\n", error.c_str());
    if (PersistentManager* pm = GetPersistentManagerPtr())
        pm->SkipLowInstanceIDs();
    return std::string();
}
