#pragma once
// The process-wide download cache: the cache folder in use and whether caching is enabled.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Streaming/CacheFolder.h"

class AssetCacheRegistry
{
public:
    AssetCacheRegistry();
    ~AssetCacheRegistry();

    // Selects "Shared" with no space limit, clears abandoned temporary folders and enables caching.
    void Initialize();
    // Replaces the current folder record (the previous one's scan is stopped).
    void SetCurrentCache(const std::string& name, uint64_t maximumBytes);
    CacheFolder& GetCurrentCache() { return *m_Current; }

    void SetEnabled(bool enabled) { m_Enabled = enabled; }
    bool IsEnabled() const { return m_Enabled; }
    uint64_t GetSpaceOccupied() { return m_Current->GetOccupied(); }
    int64_t GetSpaceFree() { return m_Current->GetSpaceFree(); }
    uint64_t GetMaximumAvailableDiskSpace() { return m_Current->GetMaximum(); }
    void SetMaximumAvailableDiskSpace(uint64_t bytes) { m_Current->SetMaximum(bytes); }
    int32_t GetExpirationDelay() { return m_Current->GetExpirationDelay(); }
    bool IsReady() { return m_Current->IsReady(); }

    // The entry's path when its "__info" reads back with its names and was written for this very
    // URL; empty otherwise.
    std::string FindCachedEntry(const std::string& url, int version);
    bool IsVersionCached(const std::string& url, int version);
    bool MarkAsUsed(const std::string& url, int version);
    // Marks or unmarks each member file of a readable entry for the platform's backups.
    void SetNoBackupFlag(const std::string& url, int version);
    void ResetNoBackupFlag(const std::string& url, int version);

    // One record per cache folder under the root (except "Temp"), each scanned; folders past their
    // expiry are deleted. Built on first use and kept until a cache folder is cleaned.
    const std::vector<std::unique_ptr<CacheFolder>>& GetCacheIndex();
    // The next GetCacheIndex builds the list again.
    void DiscardCacheIndex() { m_IndexStale = true; }

private:
    void BuildCacheIndex();

    std::unique_ptr<CacheFolder> m_Current;
    bool m_Enabled;
    std::vector<std::unique_ptr<CacheFolder>> m_CacheIndex;
    bool m_IndexStale = true;
};

AssetCacheRegistry& GetAssetCacheRegistry();

// The platform's do-not-back-up file attribute; without it installed the flags change nothing.
typedef void (*CacheBackupAttributeFunction)(const std::string& path);
void SetCacheBackupAttributeFunctions(CacheBackupAttributeFunction setDoNotBackup,
                                      CacheBackupAttributeFunction clearDoNotBackup);
// Marks one file written into the cache; nothing while no function is installed.
void MarkCacheFileNoBackup(const std::string& path);
