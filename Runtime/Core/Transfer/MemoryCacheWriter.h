#pragma once
// Block sink that fills a byte array in memory, in blocks of 256 bytes. The array is not owned;
// it grows by doubling and is cut to the written size when writing ends.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Transfer/CacheWriterBase.h"

class MemoryCacheWriter : public CacheWriterBase
{
public:
    enum { kCacheSize = 256 };

    explicit MemoryCacheWriter(std::vector<uint8_t>& data) : m_Data(&data), m_LockCount(0) {}

    bool InitWrite(size_t size) override;
    bool CompleteWriting() override { return false; }
    void LockCacheBlock(int block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(int block) override { --m_LockCount; }
    int GetCacheSize() const override { return kCacheSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Data->size(); }

    int GetLockCount() const { return m_LockCount; }

private:
    std::vector<uint8_t>* m_Data;
    int m_LockCount;
};
