#pragma once
// The evaluation core's allocation interface: everything that builds constant or run-time data
// asks one of these for memory instead of allocating on its own. Allocators are plain members or
// locals of their owners and are never deleted through the interface.

#include <cstdint>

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
} // namespace memory
} // namespace rezizuv
