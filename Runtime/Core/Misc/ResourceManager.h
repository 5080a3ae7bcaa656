#pragma once
// The catalogue of the assets a project keeps in its resource folders (manager-table slot 12):
// resource path -> asset, and for each catalogued asset the assets it needs. Written by the build
// into the main data file, read once when the global managers load and never changed afterwards.
//
// Invariants: the container is ordered by byte-wise comparison of its keys, entries with equal
// keys keeping their file order; the dependency records are ordered by the asset's instance ID.
// The catalogue is a leaf of the unused-asset sweep: naming an asset here never keeps it alive.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Transfer/SerializeTraits.h"

struct ResourcePathEntry
{
    std::string first;
    PPtr<Object> second;

    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(first, "first");
        transfer.Transfer(second, "second");
    }
};

// An ordered multimap kept as a sorted array: lookups are binary searches and a walk in key order
// is a walk of the array. Stored as a map.
struct ResourcePathContainer : std::vector<ResourcePathEntry>
{
};

template <>
struct SerializeTraits<ResourcePathContainer>
{
    static constexpr bool kIsBasicType = false;
    static const char* GetTypeString() { return "map"; }
    template <class TransferFunction>
    static void Transfer(ResourcePathContainer& data, TransferFunction& transfer)
    {
        transfer.TransferSTLStyleArray(data);
    }
};

struct ResourceManager_Dependency
{
    PPtr<Object> m_Object;
    std::vector<PPtr<Object>> m_Dependencies;

    static const char* GetTypeString() { return "ResourceManager_Dependency"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Object, "m_Object");
        transfer.Transfer(m_Dependencies, "m_Dependencies");
    }
};

class ResourceManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(ResourceManager, GlobalGameManager, 147)
public:
    typedef ResourcePathContainer::const_iterator iterator;
    typedef std::pair<iterator, iterator> range;

    ResourceManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

    bool ShouldSkipReferenceTracing() const override { return true; }
    // Tells, one line each, of stored paths with capital letters (which no lookup finds) and of
    // paths whose asset is not in its file (which load nothing).
    void AwakeAfterLoad(int awakeMode) override;

    // The entries stored under the path with A-Z lowered. A key the build stored with capital
    // letters is never found.
    range FindByPath(const std::string& path) const;
    range GetContainerRange() const { return range(m_Container.begin(), m_Container.end()); }
    // The entries, in key order, whose key lies under the lower-cased path: equal to it or going on
    // with a '/' after it ("ui" takes "ui/button", not "uix/button"); ASCII case ignored.
    void FindAllUnderPath(const std::string& path, std::vector<const ResourcePathEntry*>& result) const;

    // Loads, depth first and each at most once, every asset the given asset needs directly or
    // indirectly; cycles end at an asset already visited.
    void PreloadDependencies(int32_t instanceID);

    // Used by tests and tools that build a catalogue in memory: adds a path entry after any with
    // the same key, and a dependency record kept in order.
    void AddResource(const std::string& path, int32_t instanceID);
    void AddDependencies(int32_t instanceID, const std::vector<int32_t>& dependencies);

    const std::vector<ResourceManager_Dependency>& GetDependentAssets() const { return m_DependentAssets; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    void Collect(int32_t instanceID, std::vector<int32_t>& visited);
    void SortAfterRead();

    ResourcePathContainer m_Container;
    std::vector<ResourceManager_Dependency> m_DependentAssets;
};

// Null before the global managers are loaded.
ResourceManager* GetResourceManagerPtr();
ResourceManager& GetResourceManager();
