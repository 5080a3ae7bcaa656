/*
 * Serves requests by advancing an offset through the last block and opens another block when the
 * request does not fit. Earlier blocks are not searched again, so their unused tails stay idle
 * until Reset or Release. Both calls invalidate the pointers handed out before them.
 */
#include "Runtime/Core/Memory/ScratchArena.h"

#include <algorithm>
#include <cstdint>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
// Blocks start at this alignment, so any alignment up to it holds from the block's start.
const int kBlockAlignment = 16;

size_t RoundUp(size_t value, size_t alignment) { return (value + alignment - 1) & ~(alignment - 1); }
} // namespace

ScratchArena::ScratchArena(size_t blockSize, MemoryLabel label)
    : m_BlockSize(std::max(blockSize, kMinimumBlockSize)), m_Label(label), m_Blocks(label)
{
}

ScratchArena::~ScratchArena() { Release(); }

void* ScratchArena::Allocate(size_t size, size_t alignment)
{
    if (alignment == 0)
        alignment = 1;
    if (!m_Blocks.empty())
    {
        Block& last = m_Blocks.back();
        const uintptr_t base = reinterpret_cast<uintptr_t>(last.start);
        // The address is rounded, not the offset, since a block start is only guaranteed 16-byte
        // alignment. With base 0x1010, used 4 and alignment 32, the offset is 16, giving 0x1020.
        const size_t offset = RoundUp(base + last.used, alignment) - base;
        if (offset + size <= last.size)
        {
            last.used = offset + size;
            return last.start + offset;
        }
    }
    // Room for the request at any alignment above the block's own.
    const size_t slack = alignment > size_t(kBlockAlignment) ? alignment : 0;
    // With a block size of 1024, a request for 2000 bytes at alignment 64 opens a block of 2064
    // bytes.
    const size_t blockSize = std::max(m_BlockSize, size + slack);
    Block block{static_cast<unsigned char*>(VARAV_MALLOC_ALIGNED(m_Label, blockSize, kBlockAlignment)), 0, blockSize};
    m_Blocks.push_back(block);
    Block& last = m_Blocks.back();
    const uintptr_t base = reinterpret_cast<uintptr_t>(last.start);
    const size_t offset = RoundUp(base, alignment) - base;
    last.used = offset + size;
    return last.start + offset;
}

void ScratchArena::Reset()
{
    if (m_Blocks.empty())
        return;
    // Starts at 1 to keep the first block; the list is then cut to match, so no freed start
    // remains in it.
    for (size_t i = 1; i < m_Blocks.size(); ++i)
        VARAV_FREE(m_Label, m_Blocks[i].start);
    m_Blocks.resize_uninitialized(1);
    m_Blocks[0].used = 0;
}

void ScratchArena::Release()
{
    for (Block& block : m_Blocks)
        VARAV_FREE(m_Label, block.start);
    m_Blocks.clear();
}

size_t ScratchArena::GetUsedBytes() const
{
    size_t used = 0;
    for (const Block& block : m_Blocks)
        used += block.used;
    return used;
}
