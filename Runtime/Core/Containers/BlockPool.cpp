/*
 * Carves bubbles into blocks and threads the free ones into a last-in, first-out list whose head
 * is m_FreeList. Allocate pops the head and adds a bubble only when the list is empty; Deallocate
 * pushes the block back. The registry half keeps pools in one array, made on first need and torn
 * down with its pools by the shutdown callback.
 */
#include "Runtime/Core/Containers/BlockPool.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Startup/StartupCallbacks.h"
#include "Runtime/Core/Utilities/Word.h"

#include <cstring>

namespace
{
// Blocks sit at multiples of the block size, which need not be a multiple of the pointer's
// alignment, so links are copied rather than dereferenced.
inline void* NextFreeBlock(void* block)
{
    void* next;
    std::memcpy(&next, block, sizeof(next));
    return next;
}

inline void SetNextFreeBlock(void* block, void* next)
{
    std::memcpy(block, &next, sizeof(next));
}

LabelledGrowableArray<BlockPool*>* s_Registry = nullptr;
}

// Takes no memory yet; the first Allocate does. With 24-byte blocks, a 100-byte bubble holds 4 and
// leaves 4 bytes unused.
BlockPool::BlockPool(bool, const char*, int blockSize, int bubbleSize, MemoryLabel label)
    : m_BlockSize(blockSize < kMinBlockSize ? kMinBlockSize : blockSize)
    , m_BubbleSize(bubbleSize)
    , m_BlocksPerBubble(bubbleSize > 0 ? bubbleSize / m_BlockSize : 0)
    , m_Bubbles(label)
    , m_FreeList(nullptr)
    , m_MayGrow(true)
    , m_Label(label)
{
}

BlockPool::~BlockPool()
{
    DeallocateAll();
}

void* BlockPool::Allocate(int size)
{
    if (size > m_BlockSize)
    {
        ErrorString(FormatString("requested larger amount than block size! requested: %d, blocksize: %d", size, m_BlockSize));
        return nullptr;
    }
    if (m_FreeList == nullptr)
    {
        // The list stays empty if growth is off, which logs nothing, or if no bubble could be had,
        // which logs an error.
        AllocNewBubble();
        if (m_FreeList == nullptr)
            return nullptr;
    }
    void* block = m_FreeList;
    m_FreeList = NextFreeBlock(block);
    return block;
}

void BlockPool::AllocNewBubble()
{
    if (!m_MayGrow)
        return;
    // A bubble smaller than one block would hold nothing; asking for it would only waste memory.
    char* bubble = nullptr;
    if (m_BlocksPerBubble > 0)
        bubble = static_cast<char*>(LabelledAlloc(size_t(m_BubbleSize), 16, m_Label, 0, "", 102));
    if (bubble != nullptr)
    {
        m_Bubbles.PushBack(bubble);
        // Links the blocks in address order and the last one to the old head, so free blocks
        // survive a direct call made while some remain: 0, 1, 2, 3, then the earlier list.
        for (int i = 0; i < m_BlocksPerBubble - 1; ++i)
            SetNextFreeBlock(bubble + size_t(i) * m_BlockSize, bubble + size_t(i + 1) * m_BlockSize);
        SetNextFreeBlock(bubble + size_t(m_BlocksPerBubble - 1) * m_BlockSize, m_FreeList);
        m_FreeList = bubble;
    }
    if (m_FreeList == nullptr)
        ErrorString("out of memory!");
}

void BlockPool::Deallocate(void* block)
{
    if (block == nullptr)
        return;
    // Overwrites the start of the block at once, so its contents are gone after this call. The
    // block must come from this pool and not already be free, or the list would loop or lead
    // outside the bubbles.
    SetNextFreeBlock(block, m_FreeList);
    m_FreeList = block;
}

void BlockPool::DeallocateAll()
{
    for (void* bubble : m_Bubbles)
        LabelledFree(bubble, m_Label);
    m_Bubbles.Release();
    // The free list pointed into the freed bubbles. With it cleared, the pool can be used again
    // and starts with a new bubble.
    m_FreeList = nullptr;
}

void CreateBlockPoolRegistry()
{
    if (s_Registry == nullptr)
        s_Registry = VARAV_NEW(LabelledGrowableArray<BlockPool*>, kMemPoolAlloc)(kMemPoolAlloc);
}

void DestroyBlockPoolRegistry()
{
    if (s_Registry == nullptr)
        return;
    for (BlockPool* pool : *s_Registry)
    {
        pool->DeallocateAll();
        VaravDeleteInternal(pool, kMemPoolAlloc);
    }
    VARAV_DELETE(s_Registry, kMemPoolAlloc);
}

void RegisterBlockPool(BlockPool* pool)
{
    // A pool made during static initialisation may come before the start-up callbacks run.
    CreateBlockPoolRegistry();
    s_Registry->PushBack(pool);
}

void RegisterBlockPoolStartup()
{
    RegisterStartupCallbacks(CreateBlockPoolRegistry, DestroyBlockPoolRegistry, 0);
}
