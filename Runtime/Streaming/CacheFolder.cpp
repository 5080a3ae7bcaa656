#include "Runtime/Streaming/CacheFolder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Streaming/AssetCacheRegistry.h"
#include "Runtime/Streaming/CacheInfoFile.h"

CacheFolder::CacheFolder()
    : m_ExpiryTime(0x7FFFFFFF), m_Occupied(0), m_Maximum(0), m_ExpirationDelay(kMaximumCacheExpirationDelay),
      m_ScanStarted(false), m_Ready(false)
{
}

CacheFolder::~CacheFolder()
{
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Ready = true;
    }
    StopScan();
    m_Entries.clear();
}

void CacheFolder::StopScan()
{
    if (m_ScanStarted)
    {
        m_ScanThread.WaitForExit(true);
        m_ScanStarted = false;
    }
}

void CacheFolder::WaitForScan()
{
    if (m_ScanStarted)
    {
        m_ScanThread.WaitForExit(false);
        m_ScanStarted = false;
    }
}

void CacheFolder::Init(const std::string& name, bool startScan)
{
    m_Name = name;
    m_ExpiryTime = GetUnixTime() + m_ExpirationDelay;
    int32_t expiry;
    if (ReadCacheFolderInfo(CachePath(m_Name, false), expiry))
        m_ExpiryTime = expiry;
    if (startScan)
    {
        StopScan();
        {
            Mutex::AutoLock lock(m_Mutex);
            m_Ready = false;
            m_Occupied = 0;
            m_Entries.clear();
        }
        m_ScanThread.SetName("VaravCacheScan");
        m_ScanThread.Run(&CacheFolder::ScanEntry, this);
        m_ScanStarted = true;
    }
    else
    {
        Mutex::AutoLock lock(m_Mutex);
        m_Ready = true;
    }
}

int CacheFolder::ScanEntry(void* folder)
{
    static_cast<CacheFolder*>(folder)->Scan();
    return 0;
}

void CacheFolder::Scan()
{
    std::set<std::string> contents;
    GetFolderContentsAtPath(CachePath(m_Name, false), contents);
    for (const std::string& item : contents)
    {
        if (IsReady() || m_ScanThread.IsQuitSignaled())
            break;
        if (IsDirectoryCreated(item))
            AddEntry(item, CacheFolderSize(item));
    }
    Mutex::AutoLock lock(m_Mutex);
    WriteFolderInfoLocked();
    m_Ready = true;
}

std::string CacheFolder::EntryPath(const std::string& entryName, bool create) const
{
    return CachePath(entryName.empty() ? m_Name : JoinPath(m_Name, entryName), create);
}

void CacheFolder::AddEntry(const std::string& entryPath, int32_t size)
{
    CacheInfo info;
    int32_t time = ReadCacheInfoFile(entryPath, info, false) ? info.time : 0;
    if (time >= 1 && int64_t(time) < int64_t(GetUnixTime()) - m_ExpirationDelay)
    {
        DeleteRecursive(entryPath);
        return;
    }
    std::string name = GetFileName(entryPath);
    int32_t version = 0;
    size_t at = name.rfind('@');
    if (at != std::string::npos)
        version = int32_t(atoi(name.c_str() + at + 1));
    Mutex::AutoLock lock(m_Mutex);
    m_Occupied += uint64_t(uint32_t(size));
    m_Entries.insert(m_Entries.upper_bound(time), {time, {entryPath, size, version, time}});
}

void CacheFolder::TouchEntry(const std::string& entryPath, int32_t time)
{
    Mutex::AutoLock lock(m_Mutex);
    for (auto it = m_Entries.begin(); it != m_Entries.end(); ++it)
    {
        if (it->second.path == entryPath)
        {
            CacheEntryRecord record = it->second;
            record.time = time;
            m_Entries.erase(it);
            m_Entries.insert(m_Entries.upper_bound(time), {time, record});
            return;
        }
    }
}

bool CacheFolder::MakeRoom(uint32_t bytes)
{
    Mutex::AutoLock lock(m_Mutex);
    // A claim the whole folder cannot hold would only empty it before failing.
    if (uint64_t(bytes) > m_Maximum)
        return false;
    int64_t free = int64_t(m_Maximum - m_Occupied);
    if (free >= int64_t(bytes))
        return true;
    for (auto it = m_Entries.begin(); it != m_Entries.end() && free < int64_t(bytes);)
    {
        const std::string& path = it->second.path;
        bool gone = !IsDirectoryCreated(path);
        if (!gone && !IsDirectoryTreeLocked(path))
            gone = DeleteRecursive(path) == 0;
        if (gone)
        {
            m_Occupied -= uint64_t(uint32_t(it->second.size));
            it = m_Entries.erase(it);
        }
        else
            ++it;
        free = int64_t(m_Maximum - m_Occupied);
    }
    return free >= int64_t(bytes);
}

bool CacheFolder::CouldMakeRoom(uint32_t bytes)
{
    Mutex::AutoLock lock(m_Mutex);
    if (uint64_t(bytes) > m_Maximum)
        return false;
    int64_t free = int64_t(m_Maximum - m_Occupied);
    for (auto it = m_Entries.begin(); it != m_Entries.end() && free < int64_t(bytes); ++it)
    {
        const std::string& path = it->second.path;
        if (!IsDirectoryCreated(path) || !IsDirectoryTreeLocked(path))
            free += int64_t(uint32_t(it->second.size));
    }
    return free >= int64_t(bytes);
}

void CacheFolder::SetExpirationDelay(int32_t seconds)
{
    m_ExpirationDelay = seconds;
    if (seconds > kMaximumCacheExpirationDelay)
    {
        char text[80];
        snprintf(text, sizeof(text), "Cache expiration may not be higher then %d", int(kMaximumCacheExpirationDelay));
        ErrorString(text);
        m_ExpirationDelay = kMaximumCacheExpirationDelay;
    }
    WriteFolderInfo(true);
}

void CacheFolder::WriteFolderInfo(bool refresh)
{
    Mutex::AutoLock lock(m_Mutex);
    if (!IsDirectoryCreated(CachePath(m_Name, false)))
        return;
    if (refresh)
        m_ExpiryTime = GetUnixTime() + m_ExpirationDelay;
    WriteFolderInfoLocked();
}

void CacheFolder::WriteFolderInfoLocked()
{
    std::string folder = CachePath(m_Name, false);
    if (folder.empty() || !IsDirectoryCreated(folder))
        return;
    unsigned long long oldest = m_Entries.empty() ? 0 : (unsigned long long)(uint32_t(m_Entries.begin()->first));
    char text[96];
    snprintf(text, sizeof(text), "%llu\n%d\n%llu\n", (unsigned long long)(int64_t(m_ExpiryTime)), 1, oldest);
    WriteBytesToFile(text, int64_t(strlen(text)), JoinPath(folder, kCacheInfoFileName));
}

bool CacheFolder::CleanCache()
{
    if (!IsReady())
        StopScan();
    Mutex::AutoLock lock(m_Mutex);
    if (!CleanNamedCacheFolder(m_Name))
        return false;
    m_Occupied = 0;
    m_Entries.clear();
    return true;
}

uint64_t CacheFolder::GetOccupied()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Occupied;
}

int64_t CacheFolder::GetSpaceFree()
{
    Mutex::AutoLock lock(m_Mutex);
    return int64_t(m_Maximum - m_Occupied);
}

bool CacheFolder::IsReady()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Ready;
}

size_t CacheFolder::GetEntryCount()
{
    Mutex::AutoLock lock(m_Mutex);
    return m_Entries.size();
}

bool CleanNamedCacheFolder(const std::string& name)
{
    std::string path = CachePath(name, false);
    if (path.empty() || IsDirectoryTreeLocked(path))
        return false;
    GetAssetCacheRegistry().DiscardCacheIndex();
    return DeleteRecursive(path) == 0 || !IsDirectoryCreated(path);
}

bool ReadCacheFolderInfo(const std::string& folderPath, int32_t& expiryTime)
{
    std::string text;
    if (folderPath.empty() || !ReadFileToString(text, JoinPath(folderPath, kCacheInfoFileName)))
        return false;
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start)
            lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (lines.empty())
        return false;
    if (lines.size() >= 2 && (atoll(lines[1].c_str()) <= 0 || lines.size() < 3))
        return false;
    expiryTime = int32_t(strtoull(lines[0].c_str(), nullptr, 10));
    return true;
}
