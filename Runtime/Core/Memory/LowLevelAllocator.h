#pragma once
// The system heap under the engine's allocators. Each block carries a 16-byte header holding the
// requested size, so a block can be resized without asking the system for its size.

#include <cstddef>

// The system calls behind LowLevelAllocator, replaceable so that exhausted memory and refused
// pools can be reproduced.
struct LowLevelAllocatorCalls
{
    void* (*malloc)(size_t);
    void* (*realloc)(void*, size_t);
    void (*free)(void*);
};
// Null restores the system heap. Returns the previous table.
const LowLevelAllocatorCalls* SetLowLevelAllocatorCalls(const LowLevelAllocatorCalls* calls);
const LowLevelAllocatorCalls& GetSystemAllocatorCalls();

class LowLevelAllocator
{
public:
    enum { kHeaderSize = 16 };

    static void* Malloc(size_t size);
    static void* Calloc(size_t count, size_t size);
    static void* Realloc(void* ptr, size_t size);
    static void Free(void* ptr);
    static size_t GetSize(const void* ptr) { return *reinterpret_cast<const size_t*>(static_cast<const char*>(ptr) - kHeaderSize); }
};
