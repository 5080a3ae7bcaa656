#pragma once
// An arena over a chain of large blocks under the memory label Animation: hundreds of small
// requests of a clip's or an avatar's constant data cost a few engine allocations, and all of it
// goes back at once with Reset. Pointers stay valid until the next Reset. One owner, one thread.

#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "Runtime/Animation/Rezizuv/Allocator.h"

namespace rezizuv
{
struct ValueConstant;

namespace memory
{
class ChainedAllocator : public Allocator
{
public:
    explicit ChainedAllocator(uint32_t blockSize);
    ~ChainedAllocator();
    ChainedAllocator(const ChainedAllocator&) = delete;
    ChainedAllocator& operator=(const ChainedAllocator&) = delete;

    // From the current block while the request fits with the worst alignment slack, else from a
    // new block of at least the block size.
    void* Allocate(uint32_t size, uint32_t alignment) override;
    // Memory goes back only through Reset.
    void Deallocate(void*) override {}

    // Adds one block that holds at least n bytes, so that data of a known size lands in one block;
    // 0 adds nothing.
    void Reserve(uint32_t n);
    // Frees every block; the allocator can be used again and keeps its block size.
    void Reset();

    // n fresh value records, 16-aligned (ConstructArray).
    ValueConstant* ConstructArray16(uint32_t n);

    uint32_t GetBlockSize() const { return m_BlockSize; }
    bool IsEmpty() const { return m_FirstBlock == nullptr; }
    // The capacity of every block, first to last; for owners that report their memory.
    std::vector<size_t> GetBlockCapacities() const;

    // Each block starts with this header; pointer-wide words on this build.
    struct Block
    {
        Block* next;
        uint8_t* data;
        size_t capacity;
    };

private:
    // Linked after the current block, or first in an empty chain; null when memory ran out.
    Block* AddBlock(size_t capacity);

    Block* m_FirstBlock;
    Block* m_CurrentBlock;
    uint8_t* m_Cursor;
    uint32_t m_BlockSize;
};
} // namespace memory
} // namespace rezizuv
