#include "Runtime/Streaming/AssetCacheRegistry.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Files/File.h"
#include "Tests/Runtime/Streaming/CacheTestRoot.h"

namespace
{
std::vector<std::string> gMarked;
std::vector<std::string> gCleared;

const char* const kURL = "http://127.0.0.1:1/bundles/scene.bundle";

std::string WriteEntry(CacheFolder& folder, const std::string& url, int version, const std::vector<std::string>& names)
{
    const std::string path = folder.EntryPath(CacheEntryName(url, version), true);
    for (const std::string& name : names)
        WriteBytesToFile("x", 1, path + "/" + name);
    WriteCacheInfoFileNow(path, names, CacheURLRecord(url));
    return path;
}
}

TEST_F(DownloadCacheTest, NoBackupFlagsReachEveryMemberFileOfTheEntry)
{
    SetCacheBackupAttributeFunctions([](const std::string& path) { gMarked.push_back(path); },
                                     [](const std::string& path) { gCleared.push_back(path); });
    gMarked.clear();
    gCleared.clear();
    const std::string entry = WriteEntry(Folder(), kURL, 2, {"CAB-a", "CAB-b"});
    AssetCacheRegistry& registry = GetAssetCacheRegistry();

    registry.SetNoBackupFlag(kURL, 2);
    EXPECT_EQ((std::vector<std::string>{entry + "/CAB-a", entry + "/CAB-b"}), gMarked);
    registry.ResetNoBackupFlag(kURL, 2);
    EXPECT_EQ(gMarked, gCleared);

    // No entry for that version, or one written for another host: nothing is touched.
    registry.SetNoBackupFlag(kURL, 3);
    registry.SetNoBackupFlag("http://127.0.0.1:2/elsewhere/scene.bundle", 2);
    EXPECT_EQ(2u, gMarked.size());
    SetCacheBackupAttributeFunctions(nullptr, nullptr);
    registry.SetNoBackupFlag(kURL, 2);
    EXPECT_EQ(2u, gMarked.size());
}
