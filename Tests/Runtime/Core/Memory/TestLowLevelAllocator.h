#pragma once
// A system heap for allocator tests that can refuse requests: every request of at least
// `refuseFrom` bytes fails, and it counts what it hands out.

#include "Runtime/Core/Memory/LowLevelAllocator.h"

#include <atomic>
#include <cstddef>

struct TestLowLevelAllocator
{
    static inline std::atomic<size_t> refuseFrom{~size_t(0)};
    static inline std::atomic<int> liveBlocks{0};
    static inline std::atomic<int> refusals{0};

    static void* Malloc(size_t size)
    {
        if (size >= refuseFrom)
        {
            ++refusals;
            return nullptr;
        }
        void* p = LowLevelAllocator::Malloc(size);
        if (p)
            ++liveBlocks;
        return p;
    }
    static void* Calloc(size_t count, size_t size)
    {
        void* p = LowLevelAllocator::Calloc(count, size);
        if (p)
            ++liveBlocks;
        return p;
    }
    static void* Realloc(void* ptr, size_t size)
    {
        if (size >= refuseFrom)
        {
            ++refusals;
            return nullptr;
        }
        if (ptr == nullptr)
            return Malloc(size);
        return LowLevelAllocator::Realloc(ptr, size);
    }
    static void Free(void* ptr)
    {
        if (ptr)
            --liveBlocks;
        LowLevelAllocator::Free(ptr);
    }

    // Restores an unlimited heap when a test ends.
    struct Scope
    {
        explicit Scope(size_t limit = ~size_t(0))
        {
            refuseFrom = limit;
            refusals = 0;
        }
        ~Scope() { refuseFrom = ~size_t(0); }
    };
};
