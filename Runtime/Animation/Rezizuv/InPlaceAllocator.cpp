#include "Runtime/Animation/Rezizuv/InPlaceAllocator.h"

#include <cstddef>

namespace rezizuv
{
namespace memory
{
void* InPlaceAllocator::Allocate(uint32_t size, uint32_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    // Measured as distances from the buffer's start, so no pointer is formed past its end.
    const uintptr_t cursor = reinterpret_cast<uintptr_t>(m_Cursor);
    const uintptr_t aligned = (cursor + alignment - 1) & ~uintptr_t(alignment - 1);
    const uintptr_t begin = reinterpret_cast<uintptr_t>(m_Begin);
    if (aligned < cursor || aligned - begin > m_Size || size > m_Size - (aligned - begin))
        return nullptr;
    uint8_t* result = m_Begin + (aligned - begin);
    m_Cursor = result + size;
    return result;
}
} // namespace memory
} // namespace rezizuv
