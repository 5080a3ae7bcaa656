/*
 * Hands out memory by moving a cursor through a linked chain of blocks. Allocate and Reserve both
 * grow the chain through AddBlock, which makes the new block the current one; whatever space the
 * previous block had left is not used again. Nothing is allocated until the first request, and
 * Reset walks the chain from its head to free it.
 */
#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"

#include "Runtime/Animation/Rezizuv/ValueConstant.h"
#include "Runtime/Core/Memory/MemoryManager.h"

namespace rezizuv
{
namespace memory
{
namespace
{
// Blocks are 16-byte aligned and their data starts at the first 16-byte boundary after the header.
const size_t kBlockAlignment = 16;

// The alignment must be a power of two, because the mask clears the low bits: 0x1009 with
// alignment 16 becomes 0x1010, and an aligned pointer stays put.
uint8_t* AlignUp(uint8_t* pointer, size_t alignment)
{
    const uintptr_t value = reinterpret_cast<uintptr_t>(pointer);
    return reinterpret_cast<uint8_t*>((value + alignment - 1) & ~uintptr_t(alignment - 1));
}
} // namespace

ChainedAllocator::ChainedAllocator(uint32_t blockSize)
    : m_FirstBlock(nullptr), m_CurrentBlock(nullptr), m_Cursor(nullptr), m_BlockSize(blockSize)
{
}

ChainedAllocator::~ChainedAllocator() { Reset(); }

std::vector<size_t> ChainedAllocator::GetBlockCapacities() const
{
    std::vector<size_t> capacities;
    for (const Block* block = m_FirstBlock; block != nullptr; block = block->next)
        capacities.push_back(block->capacity);
    return capacities;
}

ChainedAllocator::Block* ChainedAllocator::AddBlock(size_t capacity)
{
    // The header and up to 15 bytes of alignment slack come on top of the capacity.
    void* memory = VARAV_MALLOC_ALIGNED_NULL(kMemAnimation, capacity + sizeof(Block) + kBlockAlignment - 1, int(kBlockAlignment));
    if (memory == nullptr)
        return nullptr;
    Block* block = static_cast<Block*>(memory);
    block->next = nullptr;
    block->data = AlignUp(static_cast<uint8_t*>(memory) + sizeof(Block), kBlockAlignment);
    block->capacity = capacity;
    // The tail is linked before m_CurrentBlock moves on; otherwise the new block would be
    // unreachable for Reset.
    if (m_CurrentBlock != nullptr)
        m_CurrentBlock->next = block;
    else
        m_FirstBlock = block;
    m_CurrentBlock = block;
    m_Cursor = block->data;
    return block;
}

void* ChainedAllocator::Allocate(uint32_t size, uint32_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    if (m_FirstBlock == nullptr && AddBlock(m_BlockSize) == nullptr)
        return nullptr;
    // The test reserves the worst slack, not the slack the cursor needs.
    const size_t needed = size_t(size) + alignment - 1;
    const uint8_t* end = m_CurrentBlock->data + m_CurrentBlock->capacity;
    if (size_t(end - m_Cursor) < needed)
    {
        // Block data is only 16-byte aligned: a stricter alignment needs room to move up.
        const size_t slack = alignment > kBlockAlignment ? alignment - kBlockAlignment : 0;
        // At alignment 64 a 16-byte aligned start may have to move up 48 bytes, so a request of
        // 100 bytes needs a capacity of 148 or the block size, whichever is larger.
        const size_t capacity = size_t(size) + slack > m_BlockSize ? size_t(size) + slack : size_t(m_BlockSize);
        Block* const previous = m_CurrentBlock;
        uint8_t* const previousCursor = m_Cursor;
        if (AddBlock(capacity) == nullptr)
        {
            m_CurrentBlock = previous;
            m_Cursor = previousCursor;
            return nullptr;
        }
    }
    uint8_t* result = AlignUp(m_Cursor, alignment);
    m_Cursor = result + size;
    return result;
}

void ChainedAllocator::Reserve(uint32_t n)
{
    if (n == 0)
        return;
    // The first block of an empty chain gets exactly n bytes, even when n is below the block size;
    // later ones get at least the block size.
    const size_t capacity = m_FirstBlock == nullptr ? size_t(n) : (n > m_BlockSize ? size_t(n) : size_t(m_BlockSize));
    AddBlock(capacity);
}

void ChainedAllocator::Reset()
{
    Block* block = m_FirstBlock;
    while (block != nullptr)
    {
        // The header lies inside the memory being freed, so the link is read first.
        Block* next = block->next;
        VARAV_FREE(kMemAnimation, block);
        block = next;
    }
    m_FirstBlock = nullptr;
    m_CurrentBlock = nullptr;
    m_Cursor = nullptr;
}

ValueConstant* ChainedAllocator::ConstructArray16(uint32_t n) { return ConstructArray<ValueConstant>(*this, n, 16); }
} // namespace memory
} // namespace rezizuv
