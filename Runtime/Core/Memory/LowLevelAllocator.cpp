/*
 * Wraps a replaceable table of system calls and puts a header holding the size in front of each
 * block. Callers see the address behind the header, and Realloc and Free step back over it before
 * calling the system.
 */
#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace
{
void* SystemMalloc(size_t size) { return std::malloc(size); }
void* SystemRealloc(void* ptr, size_t size) { return std::realloc(ptr, size); }
void SystemFree(void* ptr) { std::free(ptr); }

const LowLevelAllocatorCalls kSystemCalls = {SystemMalloc, SystemRealloc, SystemFree};
// Blocks are released through whichever table is current at that time, so a new table must be able
// to free blocks still live from the old one. The pointer is kept, so the table must outlive its
// use.
std::atomic<const LowLevelAllocatorCalls*> g_Calls{&kSystemCalls};

inline const LowLevelAllocatorCalls& Calls() { return *g_Calls.load(std::memory_order_acquire); }
}

const LowLevelAllocatorCalls* SetLowLevelAllocatorCalls(const LowLevelAllocatorCalls* calls)
{
    return g_Calls.exchange(calls ? calls : &kSystemCalls);
}

const LowLevelAllocatorCalls& GetSystemAllocatorCalls()
{
    return kSystemCalls;
}

void* LowLevelAllocator::Malloc(size_t size)
{
    // Keeps the sum from wrapping round to a tiny block. A request of 100 bytes asks the system
    // for 116.
    if (size > SIZE_MAX - kHeaderSize)
        return nullptr;
    char* block = static_cast<char*>(Calls().malloc(size + kHeaderSize));
    if (block == nullptr)
        return nullptr;
    *reinterpret_cast<size_t*>(block) = size;
    return block + kHeaderSize;
}

void* LowLevelAllocator::Calloc(size_t count, size_t size)
{
    // Dividing avoids the overflow that the product itself could hide.
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    void* ptr = Malloc(count * size);
    if (ptr != nullptr)
        std::memset(ptr, 0, count * size);
    return ptr;
}

void* LowLevelAllocator::Realloc(void* ptr, size_t size)
{
    if (ptr == nullptr)
        return Malloc(size);
    if (size > SIZE_MAX - kHeaderSize)
        return nullptr;
    char* block = static_cast<char*>(Calls().realloc(static_cast<char*>(ptr) - kHeaderSize, size + kHeaderSize));
    // The old block and its recorded size stay valid when realloc fails.
    if (block == nullptr)
        return nullptr;
    *reinterpret_cast<size_t*>(block) = size;
    return block + kHeaderSize;
}

void LowLevelAllocator::Free(void* ptr)
{
    if (ptr == nullptr)
        return;
    Calls().free(static_cast<char*>(ptr) - kHeaderSize);
}
