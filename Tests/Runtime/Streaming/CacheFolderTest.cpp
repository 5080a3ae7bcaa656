#include "Runtime/Streaming/CacheFolder.h"

#include <gtest/gtest.h>

#include <set>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Streaming/CachedEntryCRC.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"
#include "Tests/Runtime/Streaming/CacheTestRoot.h"

namespace
{
// An entry folder with one member file of `size` bytes, last used at `time`.
std::string MakeEntry(CacheFolder& folder, const std::string& name, int32_t time, size_t size)
{
    std::string path = folder.EntryPath(name, true);
    std::string bytes(size, 'm');
    WriteBytesToFile(bytes.data(), int64_t(bytes.size()), JoinPath(path, "CAB-m"));
    WriteCacheInfoFile(path, {"CAB-m"}, time, std::string());
    return path;
}
}

TEST_F(DownloadCacheTest, ExpirationDelayIsCapped)
{
    ScopedLogCapture log;
    struct Case
    {
        int32_t requested;
        int32_t stored;
        int messages;
    } cases[] = {{20000000, 12960000, 1}, {12960000, 12960000, 0}, {60, 60, 0}};
    for (const Case& c : cases)
    {
        log.Clear();
        Folder().SetExpirationDelay(c.requested);
        EXPECT_EQ(c.stored, Folder().GetExpirationDelay()) << c.requested;
        EXPECT_EQ(c.messages, log.Count("Cache expiration may not be higher then 12960000")) << c.requested;
    }
}

TEST_F(DownloadCacheTest, ScanSizesEntriesAndDeletesExpiredOnes)
{
    const int32_t now = GetUnixTime();
    std::string fresh = MakeEntry(Folder(), "fresh@7", now - 10, 100);
    std::string expired = MakeEntry(Folder(), "expired", now - 2 * 86400, 50);
    std::string timeless = Folder().EntryPath("timeless", true);
    WriteBytesToFile("abc", 3, JoinPath(timeless, "CAB-t"));

    AssetCacheRegistry& registry = GetAssetCacheRegistry();
    registry.SetCurrentCache(kCacheSharedFolderName, 0x7FFFFFFFFFFFFFFFull);
    // Selecting the cache starts a scan at once; scan again once the shorter delay is in force.
    Folder().WaitForScan();
    Folder().SetExpirationDelay(86400);
    Folder().Init(kCacheSharedFolderName, true);
    Folder().WaitForScan();
    EXPECT_TRUE(registry.IsReady());
    EXPECT_FALSE(IsDirectoryCreated(expired));
    EXPECT_TRUE(IsDirectoryCreated(fresh));
    EXPECT_EQ(2u, Folder().GetEntryCount());
    EXPECT_EQ(uint64_t(100 + GetFileLength(JoinPath(fresh, "__info")) + 3), registry.GetSpaceOccupied());
    // The folder's own info file was written at the end of the scan.
    int32_t expiry = 0;
    EXPECT_TRUE(ReadCacheFolderInfo(CachePath(kCacheSharedFolderName, false), expiry));
}

TEST_F(DownloadCacheTest, MakeRoomEvictsTheLeastRecentlyUsedFirst)
{
    const int32_t now = GetUnixTime();
    std::string oldest = MakeEntry(Folder(), "oldest", now - 300, 10);
    std::string middle = MakeEntry(Folder(), "middle", now - 200, 10);
    std::string newest = MakeEntry(Folder(), "newest", now - 100, 10);
    std::string vanished = MakeEntry(Folder(), "vanished", now - 400, 10);
    for (const std::string& path : {oldest, middle, newest, vanished})
        Folder().AddEntry(path, 100);
    DeleteRecursive(vanished);

    Folder().SetMaximum(0x7FFFFFFFFFFFFFFFull);
    EXPECT_TRUE(Folder().MakeRoom(0xFFFFFFFFu));
    EXPECT_EQ(4u, Folder().GetEntryCount());

    Folder().SetMaximum(350);
    // A claim the whole folder cannot hold fails at once: nothing is evicted for it.
    for (uint32_t claim : {351u, 0xFFFFFFFFu})
    {
        EXPECT_FALSE(Folder().MakeRoom(claim)) << claim;
        EXPECT_EQ(4u, Folder().GetEntryCount()) << claim;
        EXPECT_EQ(400u, Folder().GetOccupied()) << claim;
        EXPECT_TRUE(IsDirectoryCreated(oldest)) << claim;
    }
    // Free is -50: the vanished entry and the oldest go, the rest stays.
    EXPECT_TRUE(Folder().MakeRoom(120));
    EXPECT_FALSE(IsDirectoryCreated(oldest));
    EXPECT_TRUE(IsDirectoryCreated(middle));
    EXPECT_EQ(2u, Folder().GetEntryCount());
    EXPECT_EQ(200u, Folder().GetOccupied());

    // A touched entry becomes the newest.
    Folder().TouchEntry(middle, now);
    Folder().SetMaximum(100);
    EXPECT_TRUE(Folder().MakeRoom(0));
    EXPECT_FALSE(IsDirectoryCreated(newest));
    EXPECT_TRUE(IsDirectoryCreated(middle));
    EXPECT_FALSE(Folder().MakeRoom(101));
}

TEST_F(DownloadCacheTest, CleanCacheRemovesTheFolder)
{
    std::string entry = MakeEntry(Folder(), "e", GetUnixTime(), 10);
    Folder().AddEntry(entry, 10);
    EXPECT_TRUE(Folder().CleanCache());
    EXPECT_FALSE(IsDirectoryCreated(CachePath(kCacheSharedFolderName, false)));
    EXPECT_EQ(0u, Folder().GetOccupied());
    EXPECT_EQ(0u, Folder().GetEntryCount());
}

TEST_F(DownloadCacheTest, CachedEntryCRCChecksTheMembersInOrder)
{
    std::string entry = Folder().EntryPath("crc", true);
    std::string a(70000, 'a'), b = "tail";
    WriteBytesToFile(a.data(), int64_t(a.size()), JoinPath(entry, "CAB-a"));
    WriteBytesToFile(b.data(), int64_t(b.size()), JoinPath(entry, "CAB-b"));
    uint32_t crc = CRC32Finish(CRC32Update(CRC32Update(CRC32Begin(), a.data(), a.size()), b.data(), b.size()));
    std::vector<std::string> names = {"CAB-a", "CAB-missing", "CAB-b"};
    EXPECT_EQ(crc, ComputeCachedEntryCRC(entry, names));

    std::string error;
    EXPECT_TRUE(VerifyCachedEntryCRC(entry, names, 0, error));
    EXPECT_TRUE(VerifyCachedEntryCRC(entry, names, crc, error));
    EXPECT_TRUE(error.empty());
    EXPECT_FALSE(VerifyCachedEntryCRC(entry, names, crc + 1, error));
    char text[160];
    snprintf(text, sizeof(text), "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load cached AssetBundle",
             crc + 1, crc);
    EXPECT_EQ(text, error);
    EXPECT_FALSE(IsDirectoryCreated(entry));
}

TEST_F(DownloadCacheTest, CacheIndexListsLiveFoldersAndDropsExpiredOnes)
{
    AssetCacheRegistry& registry = GetAssetCacheRegistry();
    registry.DiscardCacheIndex();
    const int32_t now = GetUnixTime();
    struct Case
    {
        const char* name;
        long long expiry; // 0: no folder info
        bool listed;
    } cases[] = {
        {"Alive", now + 1000, true},
        {"NoInfo", 0, true},
        {"Expired", now - 1000, false},
    };
    for (const Case& c : cases)
    {
        std::string path = CachePath(c.name, true);
        if (c.expiry != 0)
        {
            std::string text = std::to_string(c.expiry) + "\n1\n0\n";
            WriteBytesToFile(text.data(), int64_t(text.size()), JoinPath(path, "__info"));
        }
    }
    GetCacheTempFolderPath();
    std::set<std::string> listed;
    for (const auto& folder : registry.GetCacheIndex())
    {
        folder->WaitForScan();
        listed.insert(folder->GetName());
    }
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.listed, listed.count(c.name) == 1) << c.name;
        EXPECT_EQ(c.listed, IsDirectoryCreated(CachePath(c.name, false))) << c.name;
    }
    EXPECT_EQ(0u, listed.count("Temp"));
    // Cleaning a folder makes the next use rebuild the list.
    EXPECT_TRUE(CleanNamedCacheFolder("Alive"));
    bool alive = false;
    for (const auto& folder : registry.GetCacheIndex())
    {
        folder->WaitForScan();
        alive = alive || folder->GetName() == "Alive";
    }
    EXPECT_FALSE(alive);
}
