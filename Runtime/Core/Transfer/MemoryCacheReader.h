/*
 * Presents a caller's vector as a block source; the vector must outlive the reader and keep its
 * storage while a block is locked.
 */
#pragma once
// Block provider over a byte array in memory, in blocks of 256 bytes. The array is not owned.

#include <cstdint>
#include <vector>

#include "Runtime/Core/Transfer/CacheReaderBase.h"

class MemoryCacheReader : public CacheReaderBase
{
public:
    enum { kCacheSize = 256 };

    explicit MemoryCacheReader(const std::vector<uint8_t>& data) : m_Data(&data), m_LockCount(0) {}

    void DirectRead(void* destination, size_t position, size_t size) override;
    void LockCacheBlock(int block, uint8_t** begin, uint8_t** end) override;
    // The block number is ignored: only the balance of locks and unlocks is tracked, and a lock
    // past the end counts too.
    void UnlockCacheBlock(int block) override { --m_LockCount; }
    int GetCacheSize() const override { return kCacheSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    size_t GetFileLength() const override { return m_Data->size(); }
    void* GetAddressOfMemory() override { return const_cast<uint8_t*>(m_Data->data()); }

    int GetLockCount() const { return m_LockCount; }

private:
    const std::vector<uint8_t>* m_Data;
    int m_LockCount;
};
