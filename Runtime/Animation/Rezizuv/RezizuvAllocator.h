#pragma once
// Forwards every request to the engine's labelled memory and frees each piece on its own: for
// owners whose data comes and goes piece by piece.

#include "Runtime/Animation/Rezizuv/Allocator.h"
#include "Runtime/Core/Memory/MemoryLabels.h"

namespace rezizuv
{
namespace memory
{
class RezizuvAllocator : public Allocator
{
public:
    explicit RezizuvAllocator(MemoryLabel label) : m_Label(label) {}

    // Null when the engine is out of memory; the engine aligns to at least 16.
    void* Allocate(uint32_t size, uint32_t alignment) override;
    void Deallocate(void* pointer) override;

    MemoryLabel GetLabel() const { return m_Label; }

private:
    MemoryLabel m_Label;
};
} // namespace memory
} // namespace rezizuv
