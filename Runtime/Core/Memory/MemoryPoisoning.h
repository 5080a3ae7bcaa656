#pragma once
// Marks bytes the caller must not touch (free space inside pools, the slack behind a block) for
// the address sanitizer, which cannot see inside memory the engine carves up itself. Nothing in
// other builds.

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
inline void PoisonMemory(const void* begin, size_t size)
{
    if (size != 0)
        __asan_poison_memory_region(begin, size);
}
inline void UnpoisonMemory(const void* begin, size_t size)
{
    if (size != 0)
        __asan_unpoison_memory_region(begin, size);
}
#else
inline void PoisonMemory(const void*, size_t) {}
inline void UnpoisonMemory(const void*, size_t) {}
#endif

// Poisons [from, to) when it is not empty.
inline void PoisonMemoryBetween(const void* from, const void* to)
{
    const char* a = static_cast<const char*>(from);
    const char* b = static_cast<const char*>(to);
    if (b > a)
        PoisonMemory(a, size_t(b - a));
}
