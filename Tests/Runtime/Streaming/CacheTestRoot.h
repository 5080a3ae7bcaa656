#pragma once
// Download-cache tests run under an application-data root of their own: one fresh folder per
// process, with the cache emptied and "Shared" selected again before each test.

#include <gtest/gtest.h>

#include <cstdlib>

#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Streaming/AssetCacheRegistry.h"
#include "Runtime/Streaming/CacheInfoFile.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"

inline const std::string& CacheTestAppDataRoot()
{
    static TemporaryFolder folder;
    static bool set = [] { return setenv(kAppDataRootVariable, folder.Path().c_str(), 1) == 0; }();
    (void)set;
    return folder.Path();
}

class DownloadCacheTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_FALSE(CacheTestAppDataRoot().empty());
        AssetCacheRegistry& registry = GetAssetCacheRegistry();
        DeleteRecursive(CacheRootPath());
        registry.SetCurrentCache(kCacheSharedFolderName, 0x7FFFFFFFFFFFFFFFull);
        registry.GetCurrentCache().WaitForScan();
        registry.GetCurrentCache().SetExpirationDelay(kMaximumCacheExpirationDelay);
    }
    CacheFolder& Folder() { return GetAssetCacheRegistry().GetCurrentCache(); }
};
