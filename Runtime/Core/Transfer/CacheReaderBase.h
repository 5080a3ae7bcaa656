#pragma once
// A source of serialized bytes that hands out fixed-size blocks on request.

#include <cstddef>
#include <cstdint>
#include <string>

class CacheReaderBase
{
public:
    virtual ~CacheReaderBase() {}
    // Copies bytes straight from the stream, bypassing the blocks.
    virtual void DirectRead(void* destination, size_t position, size_t size) = 0;
    // end - begin is the block size, or less for the last block.
    virtual void LockCacheBlock(int block, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(int block) = 0;
    // A multiple of 4.
    virtual int GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    // Providers that are not one contiguous buffer log an error and answer null.
    virtual void* GetAddressOfMemory();
};
