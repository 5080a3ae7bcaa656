#pragma once
// A memory sink of serialized bytes in 256-byte blocks. Growing never moves a block, so the bytes
// already written survive, and the blocks are reused from one object to the next by a caller that
// writes several objects through one writer.

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Transfer/CacheWriterBase.h"

class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    enum { kBlockSize = 256 };

    explicit BlockMemoryCacheWriter(MemoryLabel label, uint32_t reservedBlocks = 0);
    ~BlockMemoryCacheWriter() override;

    bool InitWrite(size_t size) override;
    bool CompleteWriting() override { return false; }
    void LockCacheBlock(int block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(int) override { --m_LockCount; }
    int GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Length; }

    uint8_t** GetBlocks() { return m_Blocks.data(); }
    uint32_t GetBlockCount() const { return m_Blocks.size(); }
    int GetLockCount() const { return m_LockCount; }

private:
    void ResizeBlocks(uint32_t count);

    uint32_t m_Length;
    int m_LockCount;
    MemoryLabel m_Label;
    dynamic_array<uint8_t*> m_Blocks;
};
