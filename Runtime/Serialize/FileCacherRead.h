#pragma once
// Block provider over a file on disk that keeps at most a few fixed-size blocks in memory. A
// block needed when the cache is full replaces the least recently used block that nobody holds
// locked; while every block is locked the cache grows past its maximum and shrinks again as
// blocks are unlocked. Not locked itself: its serialized file is used under the persistent
// manager's lock.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Transfer/CacheReaderBase.h"

class FileCacherRead : public CacheReaderBase
{
public:
    FileCacherRead(const std::string& path, int cacheSize, unsigned maximumCachedBlocks);
    ~FileCacherRead() override;
    FileCacherRead(const FileCacherRead&) = delete;
    FileCacherRead& operator=(const FileCacherRead&) = delete;

    // Bytes past the end of the file read as zero.
    void DirectRead(void* destination, size_t position, size_t size) override;
    void LockCacheBlock(int block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(int block) override;
    int GetCacheSize() const override { return m_CacheSize; }
    std::string GetPathName() const override { return m_Path; }
    size_t GetFileLength() const override { return m_FileSize; }
    void* GetAddressOfMemory() override;

    size_t GetCachedBlockCount() const { return m_CachedBlocks.size(); }
    bool IsBlockCached(int block) const { return m_CachedBlocks.find(block) != m_CachedBlocks.end(); }

private:
    struct CacheBlock
    {
        uint8_t* data;
        int block;
        int lockCount;
        uint32_t lastUse;
    };

    size_t BlockBytes(int block) const;
    void FreeLeastRecentlyUsedBlock();

    std::map<int, CacheBlock> m_CachedBlocks;
    int m_CacheSize;
    unsigned m_MaximumCachedBlocks;
    size_t m_FileSize;
    uint32_t m_UseCounter;
    std::string m_Path;
    File m_File;
};

// Copies [position, position + size) of any provider through its blocks, one block locked at a time.
void CopyFromCacheBlocks(CacheReaderBase& provider, void* destination, size_t position, size_t size);
