/*
 * Adapts labelled allocation to standard containers, with the label and alignment fixed in the
 * type, so the allocator holds no state and any instance can free what an equal-typed one
 * allocated.
 */
#pragma once
// Standard-container allocator that puts the container's memory under a label.

#include "Runtime/Core/Memory/MemoryManager.h"

#include <cstddef>
#include <string>

template <class T, MemoryLabel Label = kMemSTL, int Alignment = 16>
class stl_allocator
{
public:
    typedef T value_type;
    // Spelled out because the standard's automatic rebinding handles only templates whose
    // remaining parameters are types, and Label and Alignment are values.
    template <class U>
    struct rebind
    {
        typedef stl_allocator<U, Label, Alignment> other;
    };

    stl_allocator() noexcept {}
    template <class U>
    stl_allocator(const stl_allocator<U, Label, Alignment>&) noexcept {}

    T* allocate(size_t count)
    {
        // The stricter alignment wins: with Alignment 16, a type aligned to 32 gets 32 and a char
        // gets 16.
        return static_cast<T*>(LabelledAlloc(count * sizeof(T), Alignment > int(alignof(T)) ? Alignment : int(alignof(T)),
                                             Label, 0, "", __LINE__));
    }
    void deallocate(T* ptr, size_t) noexcept { LabelledFree(ptr, Label); }

    template <class U>
    bool operator==(const stl_allocator<U, Label, Alignment>&) const noexcept { return true; }
    template <class U>
    bool operator!=(const stl_allocator<U, Label, Alignment>&) const noexcept { return false; }
};

// Short-lived texts on the calling thread's temporary stack, and long-lived ones under String.
typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemTempAlloc, 16>> TempString;
typedef std::basic_string<char, std::char_traits<char>, stl_allocator<char, kMemString, 16>> EngineString;
