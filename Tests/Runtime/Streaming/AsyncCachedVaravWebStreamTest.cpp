#include "Runtime/Streaming/AsyncCachedVaravWebStream.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Streaming/AssetBundle.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Tests/Runtime/Streaming/BundleTestSupport.h"
#include "Tests/Runtime/Streaming/CacheTestRoot.h"
#include "Tests/Runtime/Streaming/WebStreamTestSupport.h"

namespace
{
const char* const kAsyncCachedVaravWebStreamURL = "http://127.0.0.1:1/bundles/scene.bundle";

class AsyncCachedVaravWebStreamTest : public DownloadCacheTest
{
protected:
    // A member holding a bundle object (or only a plain asset) with one asset "door".
    std::vector<uint8_t> Member(const std::string& name, bool withBundle)
    {
        BundleTestAsset* door = m_Scope.New<BundleTestAsset>("door");
        door->m_Value = 9;
        std::vector<Object*> objects;
        if (withBundle)
        {
            AssetBundle* bundle = m_Scope.New<AssetBundle>(name.c_str());
            AddAsset(*bundle, "door", door);
            objects.push_back(bundle);
        }
        objects.push_back(door);
        std::vector<uint8_t> bytes = BuildMemberFile(name, objects);
        m_Scope.DeleteAllObjects();
        return bytes;
    }

    // Writes the entry as a finished cached download leaves it; answers its folder.
    std::string WriteEntry(const std::string& url, int version, const std::vector<FixtureMember>& members,
                           uint32_t* crc = nullptr)
    {
        const std::string path = Folder().EntryPath(CacheEntryName(url, version), true);
        std::vector<std::string> names;
        uint32_t running = CRC32Begin();
        for (const FixtureMember& m : members)
        {
            EXPECT_TRUE(WriteBytesToFile(m.bytes.data(), int64_t(m.bytes.size()), path + "/" + m.name));
            running = CRC32Update(running, m.bytes.data(), m.bytes.size());
            names.push_back(m.name);
        }
        WriteCacheInfoFileNow(path, names, CacheURLRecord(url));
        if (crc != nullptr)
            *crc = CRC32Finish(running);
        return path;
    }

    AsyncCachedVaravWebStream* Restore(const std::string& url, int version, uint32_t crc)
    {
        AsyncCachedVaravWebStream* load = StartCachedBundleLoad(url, version, crc);
        PreloadOperationQueue& queue = GetPreloadOperationQueue();
        EXPECT_TRUE(UpdateUntil([&] {
            queue.UpdatePreloading();
            return load->IsDone();
        }));
        return load;
    }

    int DoorValue(AssetBundle& bundle)
    {
        ClassIDTypeQuery query(BundleTestAsset::kClassID);
        Object* door = bundle.Load("door", query);
        return door != nullptr ? static_cast<BundleTestAsset*>(door)->m_Value : -1;
    }

    BundleTestScope m_Scope;
};
}

TEST_F(AsyncCachedVaravWebStreamTest, RestoresTheBundleOfAnEntryAndClosesItsFilesOnUnload)
{
    uint32_t crc = 0;
    const std::string entry = WriteEntry(kAsyncCachedVaravWebStreamURL, 3, {{"CAB-cached", Member("CAB-cached", true)}}, &crc);
    for (uint32_t expected : {0u, crc})
    {
        AsyncCachedVaravWebStream* load = Restore(kAsyncCachedVaravWebStreamURL, 3, expected);
        EXPECT_EQ("", load->GetError());
        AssetBundle* bundle = PPtr<AssetBundle>(load->GetBundleInstanceID()).Deref();
        ASSERT_NE(nullptr, bundle);
        EXPECT_STREQ("CAB-cached", bundle->GetName());
        ASSERT_NE(nullptr, bundle->GetCachedFiles());
        EXPECT_EQ(3, bundle->GetCachedFiles()->version);
        EXPECT_EQ(std::vector<std::string>{"CAB-cached"}, bundle->GetCachedFiles()->names);
        EXPECT_EQ(9, DoorValue(*bundle));
        load->Release();
        bundle->Unload(true);
        EXPECT_FALSE(GetPersistentManager().IsFileLoaded("CAB-cached"));
    }
    EXPECT_TRUE(IsDirectoryCreated(entry));
}

TEST_F(AsyncCachedVaravWebStreamTest, AWrongCRCDeletesTheEntry)
{
    uint32_t crc = 0;
    const std::string entry = WriteEntry(kAsyncCachedVaravWebStreamURL, 3, {{"CAB-cached", Member("CAB-cached", true)}}, &crc);
    AsyncCachedVaravWebStream* load = Restore(kAsyncCachedVaravWebStreamURL, 3, crc ^ 1u);
    char expected[160];
    snprintf(expected, sizeof(expected),
             "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load cached AssetBundle", crc ^ 1u,
             crc);
    EXPECT_EQ(expected, load->GetError());
    EXPECT_FALSE(load->HasFatalError());
    EXPECT_EQ(0, load->GetBundleInstanceID());
    EXPECT_FALSE(IsDirectoryCreated(entry));
    EXPECT_FALSE(GetPersistentManager().IsFileLoaded("CAB-cached"));
    load->Release();
}

TEST_F(AsyncCachedVaravWebStreamTest, EntriesThatCannotBeReadLeaveTheirReason)
{
    WriteEntry("http://127.0.0.1:2/other/scene.bundle", 3, {{"CAB-other", Member("CAB-other", true)}});
    struct Case
    {
        const char* url;
        int version;
    } cases[] = {
        {kAsyncCachedVaravWebStreamURL, 4},
        // Same file name and version on another host: another bundle.
        {kAsyncCachedVaravWebStreamURL, 3},
    };
    for (const Case& c : cases)
    {
        AsyncCachedVaravWebStream* load = Restore(c.url, c.version, 0);
        EXPECT_EQ("Could not read __info file.", load->GetError()) << c.version;
        EXPECT_FALSE(load->HasFatalError());
        EXPECT_EQ(0, load->GetBundleInstanceID());
        load->Release();
    }
    EXPECT_FALSE(GetPersistentManager().IsFileLoaded("CAB-other"));
}

TEST_F(AsyncCachedVaravWebStreamTest, AMemberAlreadyOpenIsFatalAndClosesWhatWasOpened)
{
    const std::vector<uint8_t> shared = Member("CAB-shared", false);
    WriteEntry(kAsyncCachedVaravWebStreamURL, 3, {{"CAB-first", Member("CAB-first", true)}, {"CAB-shared", shared}});
    ASSERT_TRUE(WriteBytesToFile(shared.data(), int64_t(shared.size()), m_Scope.PathOf("CAB-shared")));
    ASSERT_TRUE(GetPersistentManager().LoadFileFromDisk("CAB-shared", m_Scope.PathOf("CAB-shared")));

    AsyncCachedVaravWebStream* load = Restore(kAsyncCachedVaravWebStreamURL, 3, 0);
    EXPECT_EQ("Cannot load cached AssetBundle. A file of the same name is already loaded from another AssetBundle.",
              load->GetError());
    EXPECT_TRUE(load->HasFatalError());
    EXPECT_EQ(0, load->GetBundleInstanceID());
    EXPECT_FALSE(GetPersistentManager().IsFileLoaded("CAB-first"));
    load->Release();
}

TEST_F(AsyncCachedVaravWebStreamTest, AnEntryWithoutBundleObjectGetsAFreshOneAtIntegration)
{
    WriteEntry(kAsyncCachedVaravWebStreamURL, 0, {{"CAB-plain", Member("CAB-plain", false)}});
    AsyncCachedVaravWebStream* load = Restore(kAsyncCachedVaravWebStreamURL, 0, 0);
    AssetBundle* bundle = PPtr<AssetBundle>(load->GetBundleInstanceID()).Deref();
    ASSERT_NE(nullptr, bundle);
    EXPECT_LT(bundle->GetInstanceID(), 0);
    EXPECT_EQ(1u, bundle->m_RuntimeCompatibility);
    EXPECT_EQ(4, bundle->GetHideFlags());
    load->Release();
    bundle->Unload(false);
    EXPECT_FALSE(GetPersistentManager().IsFileLoaded("CAB-plain"));
}
