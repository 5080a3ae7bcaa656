#pragma once
// The evaluation core's allocation interface: everything that builds constant or run-time data
// asks one of these for memory instead of allocating on its own. Allocators are plain members or
// locals of their owners and are never deleted through the interface.

#include <cstdint>
#include <new>

namespace rezizuv
{
namespace memory
{
class Allocator
{
public:
    // Null when the memory cannot be had; the alignment is a power of two.
    virtual void* Allocate(uint32_t size, uint32_t alignment) = 0;
    virtual void Deallocate(void* pointer) = 0;

protected:
    ~Allocator() = default;
};

// count default-constructed elements in one piece; null for 0, for a size that does not fit the
// allocator's 32-bit request, or when the allocator has no memory.
template <class T>
T* ConstructArray(Allocator& allocator, uint32_t count, uint32_t alignment)
{
    if (count == 0 || count > UINT32_MAX / sizeof(T))
        return nullptr;
    void* memory = allocator.Allocate(count * uint32_t(sizeof(T)), alignment);
    if (memory == nullptr)
        return nullptr;
    T* elements = static_cast<T*>(memory);
    for (uint32_t i = 0; i < count; ++i)
        new (elements + i) T();
    return elements;
}

// One default-constructed record, or null when the allocator has no memory.
template <class T>
T* Construct(Allocator& allocator, uint32_t alignment)
{
    void* memory = allocator.Allocate(uint32_t(sizeof(T)), alignment);
    return memory == nullptr ? nullptr : new (memory) T();
}
} // namespace memory
} // namespace rezizuv
