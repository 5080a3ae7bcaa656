#pragma once
// A destination of serialized bytes written block by block.

#include <cstddef>
#include <cstdint>
#include <string>

class CacheWriterBase
{
public:
    virtual ~CacheWriterBase() {}
    // Called once when writing ends: the sink fixes its length to the final size.
    virtual bool InitWrite(size_t size) = 0;
    virtual bool CompleteWriting() { return false; }
    // Makes the block writable, growing the sink as needed.
    virtual void LockCacheBlock(int block, uint8_t** begin, uint8_t** end) = 0;
    virtual void UnlockCacheBlock(int block) = 0;
    virtual int GetCacheSize() const = 0;
    virtual std::string GetPathName() const = 0;
    virtual size_t GetFileLength() const = 0;
    // Sinks that are not one contiguous buffer log an error and answer null.
    virtual void* GetAddressOfMemory();
};
