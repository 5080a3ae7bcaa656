#pragma once
// The kit's own allocations, all through the memory callbacks installed with Memory_Initialize,
// each with the type bits of what it holds. Private to the kit.

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

#include "Platform/AudioKit/AudioKit.h"

namespace AudioKit
{
void* KitAllocate(size_t size, unsigned type);
void KitFree(void* block, unsigned type);
// Counts the systems alive, so that the callbacks cannot change under their blocks.
void KitSystemMade();
void KitSystemReleased();

template <class T, class... Args>
T* KitNew(unsigned type, Args&&... args)
{
    void* block = KitAllocate(sizeof(T), type);
    return block != nullptr ? new (block) T(std::forward<Args>(args)...) : nullptr;
}

template <class T>
void KitDelete(T* object, unsigned type)
{
    if (object == nullptr)
        return;
    object->~T();
    KitFree(object, type);
}

template <class T, unsigned Type>
struct KitAllocator
{
    typedef T value_type;
    KitAllocator() = default;
    template <class U>
    KitAllocator(const KitAllocator<U, Type>&) {}
    template <class U>
    struct rebind
    {
        typedef KitAllocator<U, Type> other;
    };
    T* allocate(size_t count)
    {
        void* block = KitAllocate(count * sizeof(T), Type);
        if (block == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(block);
    }
    void deallocate(T* block, size_t) { KitFree(block, Type); }
    template <class U>
    bool operator==(const KitAllocator<U, Type>&) const { return true; }
    template <class U>
    bool operator!=(const KitAllocator<U, Type>&) const { return false; }
};

template <class T, unsigned Type = kMemoryNormal>
using KitVector = std::vector<T, KitAllocator<T, Type>>;
}
