#pragma once
// Block provider over a serialized file that already lies in memory as a list of equal blocks
// (the last may be shorter). Owns nothing: the blocks must outlive the provider.

#include <cstddef>
#include <cstdint>
#include <string>

#include "Runtime/Core/Transfer/CacheReaderBase.h"

class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(uint8_t** blocks, size_t totalSize, int blockSize);

    // Same as CopyFromCacheBlocks: the bytes are already in memory.
    void DirectRead(void* destination, size_t position, size_t size) override;
    // A block index past the data yields an empty range.
    void LockCacheBlock(int block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(int block) override {}
    int GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return "none"; }
    size_t GetFileLength() const override { return m_TotalSize; }
    void* GetAddressOfMemory() override { return m_Blocks != nullptr ? m_Blocks[0] : nullptr; }

private:
    uint8_t** m_Blocks;
    size_t m_TotalSize;
    int m_BlockSize;
};
