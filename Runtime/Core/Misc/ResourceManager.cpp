/*
 * Answers lookups of resource paths and loads what an asset depends on, from two sorted arrays.
 * Transfer reads both arrays and sorts them, and AwakeAfterLoad reports entries that cannot be
 * found or loaded. FindByPath and Collect rely on that order for their binary searches, and the
 * two Add methods keep it by inserting at the right place. Lookups lower their argument but not
 * the stored keys.
 */
#include "Runtime/Core/Misc/ResourceManager.h"

#include <algorithm>
#include <string>

#include "Runtime/Core/BaseClasses/PersistentManagerHooks.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Core/Utilities/Word.h"

namespace
{
// lower_bound passes the element first and upper_bound the key first, hence two functions. Both
// compare bytes, so 'Z' (90) sorts before 'a' (97).
bool KeyLess(const ResourcePathEntry& entry, const std::string& key)
{
    return entry.first < key;
}

bool KeyGreater(const std::string& key, const ResourcePathEntry& entry)
{
    return key < entry.first;
}

bool EntryLess(const ResourcePathEntry& a, const ResourcePathEntry& b)
{
    return a.first < b.first;
}

bool DependencyLess(const ResourceManager_Dependency& a, const ResourceManager_Dependency& b)
{
    return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
}
}

template <class TransferFunction>
void ResourceManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_Container, "m_Container");
    transfer.Transfer(m_DependentAssets, "m_DependentAssets");
    // Writing leaves the arrays as they are; only freshly read data may be out of order.
    if constexpr (TransferFunction::IsReading())
        SortAfterRead();
}

IMPLEMENT_OBJECT_CLASS(ResourceManager)
IMPLEMENT_OBJECT_SERIALIZE(ResourceManager)

void ResourceManager::SortAfterRead()
{
    // Stable, so that entries sharing a path stay in file order.
    std::stable_sort(m_Container.begin(), m_Container.end(), EntryLess);
    // Of several records for one asset the first in the file stays first, and that is the one
    // Collect uses.
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(), DependencyLess);
}

void ResourceManager::AwakeAfterLoad(int awakeMode)
{
    Super::AwakeAfterLoad(awakeMode);
    PersistentManagerHooks* files = GetPersistentManagerHooks();
    const std::string path = files != nullptr ? files->PathNameOfObject(GetInstanceID()) : std::string();
    const std::string inFile = path.empty() ? std::string() : " in '" + path + "'";
    const ResourcePathEntry* firstCapital = nullptr;
    const ResourcePathEntry* firstMissing = nullptr;
    int capitals = 0, missing = 0;
    for (const ResourcePathEntry& entry : m_Container)
    {
        if (ToLower(entry.first) != entry.first)
        {
            ++capitals;
            firstCapital = firstCapital != nullptr ? firstCapital : &entry;
        }
        const int32_t id = entry.second.GetInstanceID();
        // Missing means a null ID, or an object neither loaded nor stored in a file; without the
        // hooks only loaded objects count as present.
        if (id == 0 || (Object::FindLoadedObject(id) == nullptr && (files == nullptr || !files->IsObjectStored(id))))
        {
            ++missing;
            firstMissing = firstMissing != nullptr ? firstMissing : &entry;
        }
    }
    if (capitals != 0)
        WarningStringObject(FormatString("The resource catalogue%s holds %d path(s) with capital letters, which no lookup "
                                         "finds ('%s' first).",
                                         inFile.c_str(), capitals, firstCapital->first.c_str()),
                            GetInstanceID());
    if (missing != 0)
        WarningStringObject(FormatString("The resource catalogue%s holds %d path(s) whose asset is not in its file ('%s' "
                                         "first); loading them finds nothing.",
                                         inFile.c_str(), missing, firstMissing->first.c_str()),
                            GetInstanceID());
}

ResourceManager::range ResourceManager::FindByPath(const std::string& path) const
{
    const std::string key = ToLower(path);
    iterator first = std::lower_bound(m_Container.begin(), m_Container.end(), key, KeyLess);
    // Starts at first because equal keys begin there. With keys a, b, b, c, looking up 'B' gives
    // positions 1 up to but not including 3; an unknown path gives an empty range.
    iterator last = std::upper_bound(first, m_Container.end(), key, KeyGreater);
    return range(first, last);
}

void ResourceManager::FindAllUnderPath(const std::string& path, std::vector<const ResourcePathEntry*>& result) const
{
    const std::string prefix = ToLower(path);
    // A full walk, because the matches need not be neighbours: '-' (45) sorts before '/' (47), so
    // 'ui-old' stands between 'ui' and 'ui/button'. The pointers collected hold until the
    // container changes.
    for (const ResourcePathEntry& entry : m_Container)
        if (PathStartsWith(entry.first, prefix))
            result.push_back(&entry);
}

void ResourceManager::AddResource(const std::string& path, int32_t instanceID)
{
    ResourcePathEntry entry;
    entry.first = path;
    entry.second = PPtr<Object>(instanceID);
    auto position = std::upper_bound(m_Container.begin(), m_Container.end(), path, KeyGreater);
    m_Container.insert(position, std::move(entry));
}

void ResourceManager::AddDependencies(int32_t instanceID, const std::vector<int32_t>& dependencies)
{
    ResourceManager_Dependency record;
    record.m_Object = PPtr<Object>(instanceID);
    for (int32_t id : dependencies)
        record.m_Dependencies.push_back(PPtr<Object>(id));
    // A second record for the same asset goes after the first and is not merged with it.
    auto position = std::upper_bound(m_DependentAssets.begin(), m_DependentAssets.end(), record, DependencyLess);
    m_DependentAssets.insert(position, std::move(record));
}

void ResourceManager::PreloadDependencies(int32_t instanceID)
{
    std::vector<int32_t> visited;
    Collect(instanceID, visited);
}

void ResourceManager::Collect(int32_t instanceID, std::vector<int32_t>& visited)
{
    auto seen = std::lower_bound(visited.begin(), visited.end(), instanceID);
    if (seen != visited.end() && *seen == instanceID)
        return;

    auto record = std::lower_bound(
        m_DependentAssets.begin(), m_DependentAssets.end(), instanceID,
        [](const ResourceManager_Dependency& d, int32_t id) { return d.m_Object.GetInstanceID() < id; });
    if (record == m_DependentAssets.end() || record->m_Object.GetInstanceID() != instanceID)
        return;
    // Marked before the recursion, which is what ends a cycle: with 10 needing 20 and 20 needing
    // 10, the second visit to 10 returns at the top. Inserting at seen keeps visited sorted for
    // the binary search.
    visited.insert(seen, instanceID);

    // By index: the records do not move while loading, but a reference into them must not be held
    // across a load that could, in principle, reach this manager again.
    const size_t recordIndex = static_cast<size_t>(record - m_DependentAssets.begin());
    const size_t count = record->m_Dependencies.size();
    for (size_t i = 0; i < count; ++i)
    {
        const PPtr<Object> dependency = m_DependentAssets[recordIndex].m_Dependencies[i];
        // Called for its load alone; the result is not used.
        dependency.Deref();
        Collect(dependency.GetInstanceID(), visited);
    }
}

ResourceManager* GetResourceManagerPtr()
{
    return static_cast<ResourceManager*>(GetManagerFromTable(kResourceManager));
}

ResourceManager& GetResourceManager()
{
    // For callers that run once the global managers are loaded; earlier ones test the pointer
    // form.
    return *GetResourceManagerPtr();
}
