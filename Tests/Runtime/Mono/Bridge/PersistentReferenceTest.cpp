/*
 * Checks that object references survive being stored as file-local pairs, that following a
 * reference loads its object once, and that a remap pass sees the stored IDs and changes them only
 * on request. A fake storage is installed as the persistent manager hooks; it converts IDs by
 * plain arithmetic and counts loads, so a registry hit can be told from a trip to storage. The
 * expected file bytes are built by hand and compared with what the manager reads and writes.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "Runtime/Core/BaseClasses/PPtr.h"
#include "Runtime/Core/BaseClasses/PersistentManagerHooks.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/TextAsset.h"
#include "Tests/Runtime/Mono/Bridge/BridgeTestSupport.h"

namespace
{
typedef std::vector<uint8_t> Bytes;

// One serialized file: local object p of file 0 has instance ID 1000 + 2p; the objects it can
// produce are text assets.
class OneFileStorage : public PersistentManagerHooks
{
public:
    Object* LoadObject(int32_t instanceID) override
    {
        // Counted before the range check, so even a request for an ID that cannot be served shows
        // up in the total.
        ++loads;
        if (instanceID < 1000)
            return nullptr;
        TextAsset* asset = static_cast<TextAsset*>(
            Object::CreateByClassID(TextAsset::kClassID, instanceID, kMemTextAsset, kCreateObjectDefault));
        asset->SetText("loaded");
        return asset;
    }
    Object* ReadObjectThreaded(int32_t instanceID) override { return nullptr; }
    void DetachObjectFromFile(int32_t, bool) override {}
    bool IsObjectAvailable(int32_t instanceID) override { return instanceID >= 1000; }
    void InstanceIDToFileIDInActiveStream(int32_t instanceID, FileIDAndPathID& out) override
    {
        // Instance ID 1010 gives (1010 - 1000) / 2 = 5 in file 0. IDs below 1000 give the pair (0,
        // 0), which stands for null.
        out = instanceID >= 1000 ? FileIDAndPathID{0, (instanceID - 1000) / 2} : FileIDAndPathID{0, 0};
    }
    void FileIDToInstanceIDInActiveStream(const FileIDAndPathID& in, int32_t& out) override
    {
        // The inverse: path 5 gives 1010. Path 0 is tested for separately, otherwise a null
        // reference would come back as 1000.
        out = in.fileID == 0 && in.pathID != 0 ? 1000 + 2 * in.pathID : 0;
    }
    int loads = 0;
};

// Lays out the script count, the pairs, the name count, then each name as length, characters and
// zero padding. For the two scripts and two names used below that is 4 + 16 + 4 + 20 + 16 = 60
// bytes.
Bytes ManagerBytes(std::initializer_list<std::pair<int32_t, int32_t>> scripts, std::initializer_list<std::string> names)
{
    Bytes out;
    auto put = [&](int32_t v) {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(&v);
        out.insert(out.end(), p, p + 4);
    };
    put(static_cast<int32_t>(scripts.size()));
    for (const auto& s : scripts)
    {
        put(s.first);
        put(s.second);
    }
    put(static_cast<int32_t>(names.size()));
    for (const std::string& n : names)
    {
        put(static_cast<int32_t>(n.size()));
        out.insert(out.end(), n.begin(), n.end());
        // Padding is measured on the whole buffer, which works because everything before the name
        // is a multiple of four long. "Scripts.dll" has 11 characters and gets one zero.
        while (out.size() % 4 != 0)
            out.push_back(0);
    }
    return out;
}
} // namespace

TEST(PersistentReference, FileLocalReferencesRoundTripThroughInstanceIDs)
{
    ObjectWorld world;
    OneFileStorage storage;
    SetPersistentManagerHooks(&storage);
    MonoManager* manager = NewMonoManager({});
    // An ID that is not in the stored bytes; it must be gone after the read.
    manager->GetScripts().insert(-40);

    const Bytes stored = ManagerBytes({{0, 5}, {0, 2}}, {"VaravEngine.dll", "Scripts.dll"});
    {
        MemoryCacheReader provider(stored);
        // With this flag the stored pairs are converted through the hooks: path 5 becomes 1010 and
        // path 2 becomes 1004.
        BinaryReadTransfer transfer(kTransferFileRelativeReferences);
        transfer.GetCachedReader().InitRead(provider, 0, stored.size());
        manager->SerializeRead(transfer);
        EXPECT_EQ(stored.size(), transfer.GetCachedReader().EndRead());
    }
    // Reading replaces the set; (0, 5) is local object 5 of the file being read.
    EXPECT_EQ(std::set<int32_t>({1004, 1010}), manager->GetScripts());
    EXPECT_EQ(std::vector<std::string>({"VaravEngine.dll", "Scripts.dll"}), manager->GetAssemblyNames());

    Bytes written;
    {
        MemoryCacheWriter sink(written);
        BinaryWriteTransfer transfer(kTransferFileRelativeReferences);
        transfer.GetCachedWriter().InitWrite(sink);
        manager->SerializeWrite(transfer);
        EXPECT_TRUE(transfer.GetCachedWriter().EndWrite());
    }
    // The set writes in order, so (0, 2) comes first.
    EXPECT_EQ(ManagerBytes({{0, 2}, {0, 5}}, {"VaravEngine.dll", "Scripts.dll"}), written);
    // The hooks hold the address of a local, so they are cleared while storage still exists.
    SetPersistentManagerHooks(nullptr);
}

TEST(PersistentReference, DereferenceLoadsOnDemandOnce)
{
    ObjectWorld world;
    DataFolder folder;
    LoadStandardAssemblies(folder);
    OneFileStorage storage;
    SetPersistentManagerHooks(&storage);

    EXPECT_EQ(nullptr, PPtr<Object>(0).Deref());
    EXPECT_EQ(0, storage.loads) << "a null reference never reaches the registry or the storage";

    PPtr<TextAsset> reference(1010);
    TextAsset* first = reference.Deref();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(1, storage.loads);
    EXPECT_EQ(first, reference.Deref());
    EXPECT_EQ(1, storage.loads) << "the second dereference finds it in the registry";

    // A run-time object that was destroyed is simply null; its negative ID never goes to storage.
    TextAsset* runtime =
        static_cast<TextAsset*>(Object::CreateByClassID(TextAsset::kClassID, 0, kMemTextAsset, kCreateObjectDefault));
    // Taken before the deletion, since the object cannot be asked for its ID afterwards.
    const int32_t runtimeID = runtime->GetInstanceID();
    ASSERT_LT(runtimeID, 0);
    DeleteObject(runtime);
    EXPECT_EQ(nullptr, PPtr<Object>(runtimeID).Deref());
    EXPECT_EQ(1, storage.loads);

    // The managed side reaches the same objects through their IDs.
    EXPECT_EQ(nullptr, GetManagedWrapperForInstanceID(0));
    // 1020 has not been touched yet, so asking for its wrapper has to load the asset first, which
    // makes the second load.
    ManagedObjectWrapper* loadedWrapper = GetManagedWrapperForInstanceID(1020);
    ASSERT_NE(nullptr, loadedWrapper);
    EXPECT_EQ(1020, GetInstanceIDOfManagedObject(loadedWrapper));
    EXPECT_EQ(2, storage.loads);
    SetPersistentManagerHooks(nullptr);
}

namespace
{
// Records the IDs in the order they are visited. Adding 100 keeps the new IDs clear of 2, 4 and 6,
// so a remapped ID cannot pass for an original one.
class ShiftIDs : public GenerateIDFunctor
{
public:
    int32_t GenerateInstanceID(int32_t instanceID, TransferMetaFlags) override
    {
        visited.push_back(instanceID);
        return instanceID + 100;
    }
    std::vector<int32_t> visited;
};
} // namespace

TEST(PersistentReference, RemapWalkVisitsEveryScriptAndWritesBackOnlyWhenAsked)
{
    ObjectWorld world;
    MonoManager* manager = NewMonoManager({"VaravEngine.dll"});
    for (bool writeBack : {false, true})
    {
        SCOPED_TRACE(writeBack);
        manager->GetScripts() = {2, 4, 6};
        ShiftIDs functor;
        ReferenceRemapTransfer transfer(0, writeBack);
        transfer.SetGenerateIDFunctor(&functor);
        manager->SerializeRemapPPtrs(transfer);
        // The scripts are held in a std::set, so the walk goes in ascending order. The visits are
        // the same in both rounds; only the stored result differs.
        EXPECT_EQ(std::vector<int32_t>({2, 4, 6}), functor.visited);
        EXPECT_EQ(writeBack ? std::set<int32_t>({102, 104, 106}) : std::set<int32_t>({2, 4, 6}), manager->GetScripts());
        EXPECT_EQ(std::vector<std::string>({"VaravEngine.dll"}), manager->GetAssemblyNames());
    }
}
