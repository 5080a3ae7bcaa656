#include "Runtime/Streaming/AssetCacheRegistry.h"

#include <set>

#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Streaming/CacheInfoFile.h"

AssetCacheRegistry::AssetCacheRegistry() : m_Current(std::make_unique<CacheFolder>()), m_Enabled(false)
{
}

AssetCacheRegistry::~AssetCacheRegistry()
{
}

void AssetCacheRegistry::Initialize()
{
    SetCurrentCache(kCacheSharedFolderName, 0x7FFFFFFFFFFFFFFFull);
    CleanCacheTempFolders();
    m_Enabled = true;
}

void AssetCacheRegistry::SetCurrentCache(const std::string& name, uint64_t maximumBytes)
{
    m_Current.reset();
    m_Current = std::make_unique<CacheFolder>();
    m_Current->SetMaximum(maximumBytes);
    m_Current->Init(name, true);
}

std::string AssetCacheRegistry::FindCachedEntry(const std::string& url, int version)
{
    std::string path = m_Current->EntryPath(CacheEntryName(url, version), false);
    CacheInfo info;
    if (path.empty() || !ReadCacheInfoFile(path, info, true))
        return std::string();
    // Entries are named by the file name alone; a bundle of the same name from another URL is
    // another bundle.
    if (info.urlRecord != CacheURLRecord(url))
        return std::string();
    return path;
}

bool AssetCacheRegistry::IsVersionCached(const std::string& url, int version)
{
    return !FindCachedEntry(url, version).empty();
}

bool AssetCacheRegistry::MarkAsUsed(const std::string& url, int version)
{
    std::string path = FindCachedEntry(url, version);
    if (path.empty())
        return false;
    CacheInfo info;
    ReadCacheInfoFile(path, info, true);
    int32_t now = GetUnixTime();
    WriteCacheInfoFile(path, info.names, now, info.urlRecord);
    m_Current->TouchEntry(path, now);
    return true;
}

namespace
{
CacheBackupAttributeFunction gSetDoNotBackup = nullptr;
CacheBackupAttributeFunction gClearDoNotBackup = nullptr;

void ApplyToEntryFiles(AssetCacheRegistry& registry, const std::string& url, int version,
                       CacheBackupAttributeFunction function)
{
    const std::string path = registry.FindCachedEntry(url, version);
    CacheInfo info;
    if (path.empty() || function == nullptr || !ReadCacheInfoFile(path, info, true))
        return;
    for (const std::string& name : info.names)
        function(path + "/" + name);
}
}

void SetCacheBackupAttributeFunctions(CacheBackupAttributeFunction setDoNotBackup,
                                      CacheBackupAttributeFunction clearDoNotBackup)
{
    gSetDoNotBackup = setDoNotBackup;
    gClearDoNotBackup = clearDoNotBackup;
}

void MarkCacheFileNoBackup(const std::string& path)
{
    if (gSetDoNotBackup != nullptr)
        gSetDoNotBackup(path);
}

void AssetCacheRegistry::SetNoBackupFlag(const std::string& url, int version)
{
    ApplyToEntryFiles(*this, url, version, gSetDoNotBackup);
}

void AssetCacheRegistry::ResetNoBackupFlag(const std::string& url, int version)
{
    ApplyToEntryFiles(*this, url, version, gClearDoNotBackup);
}

const std::vector<std::unique_ptr<CacheFolder>>& AssetCacheRegistry::GetCacheIndex()
{
    if (m_IndexStale)
        BuildCacheIndex();
    return m_CacheIndex;
}

void AssetCacheRegistry::BuildCacheIndex()
{
    m_CacheIndex.clear();
    m_IndexStale = false;
    std::set<std::string> contents;
    std::string root = CacheRootPath();
    if (root.empty() || !GetFolderContentsAtPath(root, contents))
        return;
    const int32_t now = GetUnixTime();
    for (const std::string& path : contents)
    {
        std::string name = GetFileName(path);
        if (name == kCacheTempFolderName || !IsDirectoryCreated(path))
            continue;
        auto folder = std::make_unique<CacheFolder>();
        folder->Init(name, true);
        if (folder->GetExpiryTime() < now)
        {
            folder.reset();
            DeleteRecursive(path);
            continue;
        }
        m_CacheIndex.push_back(std::move(folder));
    }
}

AssetCacheRegistry& GetAssetCacheRegistry()
{
    static AssetCacheRegistry* registry = [] {
        AssetCacheRegistry* made = new AssetCacheRegistry();
        made->Initialize();
        return made;
    }();
    return *registry;
}
