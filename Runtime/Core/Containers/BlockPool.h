#pragma once
// Blocks of one fixed size handed out from large chunks ("bubbles") allocated under a memory
// label. Free blocks form an intrusive list through their first word, so allocation and release
// are one pointer exchange and the label's allocator is asked only once per bubble. Blocks go back
// to the pool, never to their bubble: memory returns to the allocator only through DeallocateAll.
// A pool takes no lock; it belongs to one thread at a time.

#include "Runtime/Core/Containers/LabelledGrowableArray.h"
#include "Runtime/Core/Memory/MemoryLabels.h"

class BlockPool
{
public:
    // A free block holds the link to the next one, so no block is smaller than a pointer.
    enum { kMinBlockSize = int(sizeof(void*)) };

    // The flag and the name only document the caller.
    BlockPool(bool flag, const char* name, int blockSize, int bubbleSize, MemoryLabel label);
    ~BlockPool();
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;

    // Null for a size above the block size (logged) or when no bubble can be added.
    void* Allocate(int size);
    void* AllocateBlock() { return Allocate(m_BlockSize); }
    // The block is handed out again by the next allocation.
    void Deallocate(void* block);
    // Frees every bubble; blocks handed out before are invalid afterwards.
    void DeallocateAll();
    void AllocNewBubble();

    // A pool that may not grow serves only the bubbles it has.
    void SetMayGrow(bool mayGrow) { m_MayGrow = mayGrow; }

    int GetBlockSize() const { return m_BlockSize; }
    int GetBubbleSize() const { return m_BubbleSize; }
    int GetBlocksPerBubble() const { return m_BlocksPerBubble; }
    int GetBubbleCount() const { return int(m_Bubbles.Size()); }

private:
    int m_BlockSize;
    int m_BubbleSize;
    int m_BlocksPerBubble;
    LabelledGrowableArray<void*> m_Bubbles;
    void* m_FreeList;
    bool m_MayGrow;
    MemoryLabel m_Label;
};

// Pools of the containers live in a process-wide registry that frees them at shutdown. A
// registered pool must come from LabelledNew under the label PoolAlloc, since the registry frees
// it under that label.
void RegisterBlockPool(BlockPool* pool);

// The start-up (order 0) and shutdown callbacks that own the registry.
void CreateBlockPoolRegistry();
void DestroyBlockPoolRegistry();

// The pools' registry is made and freed with the engine's start-up callbacks (Runtime/Core/Startup).
void RegisterBlockPoolStartup();
