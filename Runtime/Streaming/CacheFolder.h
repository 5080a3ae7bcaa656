#pragma once
// One folder of the download cache: its entries by last use, the space they take, the expiry of
// unused entries and a background scan that sizes the entries already on disk.

#include <atomic>
#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Core/Threads/Thread.h"

struct CacheEntryRecord
{
    std::string path;
    int32_t size;
    int32_t version;
    int32_t time;
};

class CacheFolder
{
public:
    CacheFolder();
    // Stops the scan and waits for it.
    ~CacheFolder();
    CacheFolder(const CacheFolder&) = delete;
    CacheFolder& operator=(const CacheFolder&) = delete;

    // With startScan the entries are sized on a thread of their own; without, the folder is ready.
    void Init(const std::string& name, bool startScan);
    // Blocks until the scan has finished (tests and shutdown).
    void WaitForScan();

    std::string EntryPath(const std::string& entryName, bool create) const;
    void AddEntry(const std::string& entryPath, int32_t size);
    void TouchEntry(const std::string& entryPath, int32_t time);
    // Evicts the least recently used entries that no other process holds until the bytes fit.
    bool MakeRoom(uint32_t bytes);
    // Whether MakeRoom(bytes) could succeed now, evicting nothing.
    bool CouldMakeRoom(uint32_t bytes);
    void SetExpirationDelay(int32_t seconds);
    int32_t GetExpirationDelay() const { return m_ExpirationDelay; }
    // When refresh is set, the expiry becomes now plus the delay. Nothing when the folder is absent.
    void WriteFolderInfo(bool refresh);
    bool CleanCache();

    const std::string& GetName() const { return m_Name; }
    int32_t GetExpiryTime() const { return m_ExpiryTime; }
    uint64_t GetOccupied();
    uint64_t GetMaximum() const { return m_Maximum; }
    void SetMaximum(uint64_t bytes) { m_Maximum = bytes; }
    int64_t GetSpaceFree();
    bool IsReady();
    size_t GetEntryCount();

private:
    static int ScanEntry(void* folder);
    void Scan();
    void StopScan();
    void WriteFolderInfoLocked();

    std::string m_Name;
    int32_t m_ExpiryTime;
    uint64_t m_Occupied;
    uint64_t m_Maximum;
    // Read by the scan thread while scripts may set it.
    std::atomic<int32_t> m_ExpirationDelay;
    Thread m_ScanThread;
    bool m_ScanStarted;
    Mutex m_Mutex;
    bool m_Ready;
    std::multimap<int32_t, CacheEntryRecord> m_Entries;
};

// Deletes the named cache folder unless another process holds a file in it.
bool CleanNamedCacheFolder(const std::string& name);
// The cache folder's own "__info": expiry, 1, the oldest entry's time.
bool ReadCacheFolderInfo(const std::string& folderPath, int32_t& expiryTime);
