/*
 * Passes each request and each release to the engine's memory macros under the label set at
 * construction.
 */
#include "Runtime/Animation/Rezizuv/RezizuvAllocator.h"

#include "Runtime/Core/Memory/MemoryManager.h"

namespace rezizuv
{
namespace memory
{
void* RezizuvAllocator::Allocate(uint32_t size, uint32_t alignment)
{
    // A requested alignment of 0 goes on as 1.
    return VARAV_MALLOC_ALIGNED_NULL(m_Label, size, int(alignment == 0 ? 1 : alignment));
}

void RezizuvAllocator::Deallocate(void* pointer) { VARAV_FREE(m_Label, pointer); }
} // namespace memory
} // namespace rezizuv
