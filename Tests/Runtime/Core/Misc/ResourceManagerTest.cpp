#include "Runtime/Core/Misc/ResourceManager.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/PersistentManagerHooks.h"
#include "Tests/Runtime/Core/BaseClasses/TestObjectClasses.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"
#include "Tests/Runtime/Player/ObjectBytes.h"

namespace
{
// Loads any asked-for ID as a fresh TestLamp and counts the loads per ID.
class CountingLoader : public PersistentManagerHooks
{
public:
    Object* LoadObject(int32_t instanceID) override
    {
        // Both the count and the order are kept: the count shows double loads, the order shows how
        // the dependencies were walked.
        ++loads[instanceID];
        order.push_back(instanceID);
        return Object::CreateByClassID(TestLamp::kClassID, instanceID, kMemBaseObject, kCreateObjectDefault);
    }
    Object* ReadObjectThreaded(int32_t) override { return nullptr; }
    void DetachObjectFromFile(int32_t, bool) override {}
    // One ID is reported as not available, which lets a test store an entry whose asset is
    // missing.
    bool IsObjectAvailable(int32_t instanceID) override { return instanceID != kNotInTheFile; }
    std::string PathNameOfObject(int32_t) override { return "mainData"; }
    static constexpr int32_t kNotInTheFile = 99;
    // Instance ID and path ID are the same number here, so converting there and back leaves an ID
    // unchanged.
    void InstanceIDToFileIDInActiveStream(int32_t instanceID, FileIDAndPathID& out) override { out = {0, instanceID}; }
    void FileIDToInstanceIDInActiveStream(const FileIDAndPathID& in, int32_t& out) override { out = in.pathID; }

    std::map<int32_t, int> loads;
    std::vector<int32_t> order;
};

class ResourceManagerTest : public testing::Test
{
protected:
    ResourceManagerTest()
    {
        // The class must be registered and the classes initialised before CreateByClassID can make
        // the manager.
        ResourceManager::RegisterClass();
        Object::InitializeClasses();
        manager = static_cast<ResourceManager*>(
            Object::CreateByClassID(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetPersistentManagerHooks(&loader);
    }

    // Gives each entry as key and instance ID, such as "ui/button=4", so that entries with equal
    // keys can still be told apart.
    std::vector<std::string> KeysOf(ResourceManager::range r)
    {
        std::vector<std::string> keys;
        for (auto it = r.first; it != r.second; ++it)
            keys.push_back(it->first + "=" + std::to_string(it->second.GetInstanceID()));
        return keys;
    }

    // Declared first, so it is constructed before the other members and destroyed after them.
    ObjectRegistryScope scope;
    CountingLoader loader;
    ResourceManager* manager = nullptr;
};

// The stored form: the container as (string, reference) pairs, then the dependency records.
Bytes StoredCatalogue(const std::vector<std::pair<std::string, int32_t>>& entries,
                      const std::vector<std::pair<int32_t, std::vector<int32_t>>>& records)
{
    // Each list starts with its count, and a reference takes two integers, the ID and a zero. A
    // record is a reference, a count and then that many references, so {40, {2}} becomes 40, 0, 1,
    // 2, 0.
    ByteBuilder b;
    b.Int(static_cast<int32_t>(entries.size()));
    for (const auto& e : entries)
        b.String(e.first).Int(e.second).Int(0);
    b.Int(static_cast<int32_t>(records.size()));
    for (const auto& r : records)
    {
        b.Int(r.first).Int(0).Int(static_cast<int32_t>(r.second.size()));
        for (int32_t id : r.second)
            b.Int(id).Int(0);
    }
    return b.Get();
}
}

TEST_F(ResourceManagerTest, ReadOrdersKeysBytewiseKeepsDuplicatesInFileOrderAndSortsRecords)
{
    const Bytes bytes = StoredCatalogue({{"uix/button", 2}, {"ui/button", 4}, {"Ui/Caps", 6}, {"ui/button", 8},
                                         {"ui", 10}, {"ui/button2", 12}},
                                        {{40, {2}}, {10, {4}}, {20, {}}});
    // Equal sizes show that the read used up every byte and stopped exactly at the end.
    EXPECT_EQ(bytes.size(), ReadObjectBytes(*manager, bytes));

    // Bytewise order puts the capital "U" before "u", a shorter key before a longer one that
    // begins with it, and "ui/" before "uix" because the slash is a lower byte than "x". The two
    // "ui/button" entries keep 4 before 8, as in the stored list.
    EXPECT_EQ((std::vector<std::string>{"Ui/Caps=6", "ui=10", "ui/button=4", "ui/button=8", "ui/button2=12",
                                        "uix/button=2"}),
              KeysOf(manager->GetContainerRange()));
    std::vector<int32_t> recordIDs;
    for (const auto& record : manager->GetDependentAssets())
        recordIDs.push_back(record.m_Object.GetInstanceID());
    // Stored as 40, 10, 20; the records come out ordered by ID.
    EXPECT_EQ((std::vector<int32_t>{10, 20, 40}), recordIDs);

    // Written back in memory order, and read again to the same catalogue.
    const Bytes again = WriteObjectBytes(*manager);
    ResourceManager* copy = static_cast<ResourceManager*>(
        Object::CreateByClassID(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    ReadObjectBytes(*copy, again);
    EXPECT_EQ(KeysOf(manager->GetContainerRange()), KeysOf(copy->GetContainerRange()));
}

// Damage a lookup would meet only as nothing found: the catalogue says so once, with its file.
TEST_F(ResourceManagerTest, PathsNoLookupFindsOrWhoseAssetIsMissingAreToldOfOnLoad)
{
    // In the second case both "ui/Caps" and "UI/X" count, and "UI/X" is named first because the
    // message follows key order, not stored order. In the third case an ID of 0 and an ID the
    // loader calls unavailable both count as missing.
    const struct
    {
        const char* what;
        std::vector<std::pair<std::string, int32_t>> entries;
        std::vector<std::string> lines;
    } cases[] = {
        {"whole", {{"ui/button", 4}, {"ui/caps", 6}}, {}},
        {"capital letters",
         {{"ui/button", 4}, {"ui/Caps", 6}, {"UI/X", 8}},
         {"The resource catalogue in 'mainData' holds 2 path(s) with capital letters, which no lookup finds ('UI/X' "
          "first)."}},
        {"no asset",
         {{"ui/button", 0}, {"ui/caps", CountingLoader::kNotInTheFile}},
         {"The resource catalogue in 'mainData' holds 2 path(s) whose asset is not in its file ('ui/button' first); "
          "loading them finds nothing."}},
    };
    for (const auto& c : cases)
    {
        ResourceManager* catalogue = static_cast<ResourceManager*>(
            Object::CreateByClassID(ResourceManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        ReadObjectBytes(*catalogue, StoredCatalogue(c.entries, {}));
        // Starts after the read, so only what AwakeAfterLoad logs is compared; a catalogue without
        // such entries must log nothing.
        ScopedLogCapture log;
        catalogue->AwakeAfterLoad(1);
        std::vector<std::string> lines;
        for (const ScopedLogCapture::Entry& entry : log.Entries())
            lines.push_back(entry.message);
        EXPECT_EQ(c.lines, lines) << c.what;
        // Told of, the entries stay as stored.
        EXPECT_EQ(c.entries.size(), size_t(catalogue->GetContainerRange().second - catalogue->GetContainerRange().first));
    }
}

TEST_F(ResourceManagerTest, FindByPathLowersTheAskedPathButNotTheStoredKeys)
{
    // Only the asked path is lowered. "UI/Button" therefore finds both "ui/button" entries, while
    // "Ui/Caps" is looked up as "ui/caps" and misses the stored key with its capitals. The whole
    // key has to match, so "ui/butto" finds nothing.
    ReadObjectBytes(*manager, StoredCatalogue({{"ui/button", 4}, {"Ui/Caps", 6}, {"ui/button", 8}}, {}));
    const struct
    {
        const char* path;
        std::vector<std::string> expected;
    } cases[] = {
        {"ui/button", {"ui/button=4", "ui/button=8"}},
        {"UI/Button", {"ui/button=4", "ui/button=8"}},
        {"Ui/Caps", {}},
        {"ui/caps", {}},
        {"ui/butto", {}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.expected, KeysOf(manager->FindByPath(c.path))) << c.path;
}

TEST_F(ResourceManagerTest, AllUnderPathStopsAtComponentBoundaries)
{
    // Added out of order on purpose: the expected lists below are in key order.
    for (const char* key : {"uix/button", "ui/button", "ui/panel/back", "ui", "u", "other/ui/x"})
        manager->AddResource(key, 2);
    // A path covers its own key and the keys that continue with a slash, so "ui" takes in
    // "ui/button" but not "uix/button". With the slash already given, "UI/" leaves out the key
    // "ui" itself. The asked path is lowered here too.
    const struct
    {
        const char* path;
        std::vector<std::string> expected;
    } cases[] = {
        {"ui", {"ui", "ui/button", "ui/panel/back"}},
        {"UI/", {"ui/button", "ui/panel/back"}},
        {"ui/panel", {"ui/panel/back"}},
        {"uix", {"uix/button"}},
        {"", {"other/ui/x", "u", "ui", "ui/button", "ui/panel/back", "uix/button"}},
    };
    for (const auto& c : cases)
    {
        std::vector<const ResourcePathEntry*> found;
        manager->FindAllUnderPath(c.path, found);
        std::vector<std::string> keys;
        for (const ResourcePathEntry* entry : found)
            keys.push_back(entry->first);
        EXPECT_EQ(c.expected, keys) << c.path;
    }
}

TEST_F(ResourceManagerTest, DependenciesLoadDepthFirstOnceEachAndCyclesEnd)
{
    // A(10) -> B(20) -> A; A -> C(30) -> D(40); C and D both need E(50); E has no record.
    manager->AddDependencies(10, {20, 30});
    manager->AddDependencies(20, {10});
    manager->AddDependencies(30, {40, 50});
    manager->AddDependencies(40, {50});

    manager->PreloadDependencies(10);

    // The start object is not loaded first: 20 is, then 10 because the record of 20 names it. The
    // record of 10 is already being walked, so the cycle ends there. Next come 30, its dependency
    // 40 and, through 40, 50; when 30 asks for 50 again it is already loaded.
    EXPECT_EQ((std::vector<int32_t>{20, 10, 30, 40, 50}), loader.order);
    for (const auto& [id, count] : loader.loads)
        EXPECT_EQ(1, count) << id;

    // Already loaded: nothing is read again.
    loader.order.clear();
    // Starting from 20 reaches the same five objects through 10, all of them in memory by now.
    manager->PreloadDependencies(20);
    EXPECT_TRUE(loader.order.empty());
}

TEST_F(ResourceManagerTest, AnAssetWithoutARecordLoadsNothing)
{
    manager->AddDependencies(10, {20});
    // A record exists for 10 only. Neither 11 nor the null ID 0 has one, so the walk ends before
    // the loader is asked, and the asset itself is not loaded either.
    manager->PreloadDependencies(11);
    manager->PreloadDependencies(0);
    EXPECT_TRUE(loader.order.empty());
}

TEST_F(ResourceManagerTest, IsALeafOfTheUnusedAssetSweep)
{
    EXPECT_TRUE(manager->ShouldSkipReferenceTracing());
    EXPECT_EQ(147, manager->GetDynamicClassID());
    EXPECT_EQ("ResourceManager", Object::ClassIDToName(147));
}
