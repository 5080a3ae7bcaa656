#pragma once
// Hands out pieces of one buffer that the caller owns, front to back, and fails once the buffer
// is full. Nothing goes back piece by piece: the caller reuses or frees the buffer as a whole.

#include "Runtime/Animation/Rezizuv/Allocator.h"

namespace rezizuv
{
namespace memory
{
class InPlaceAllocator : public Allocator
{
public:
    InPlaceAllocator(void* buffer, uint32_t size)
        : m_Cursor(static_cast<uint8_t*>(buffer)), m_Begin(static_cast<uint8_t*>(buffer)), m_Size(size)
    {
    }

    // Null when the aligned piece would end past the buffer; the cursor then stays, so a smaller
    // request that fits is still served.
    void* Allocate(uint32_t size, uint32_t alignment) override;
    void Deallocate(void*) override {}

    uint32_t GetUsedSize() const { return uint32_t(m_Cursor - m_Begin); }

private:
    uint8_t* m_Cursor;
    uint8_t* m_Begin;
    uint32_t m_Size;
};
} // namespace memory
} // namespace rezizuv
