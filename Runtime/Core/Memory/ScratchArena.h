#pragma once
// A bump allocator in blocks: allocations are never freed one by one, only all together. Each
// block is at least the arena's block size; a request that does not fit the last block opens a new
// block of max(block size, request) bytes. Nothing is constructed or destroyed here: objects placed
// in the arena are destroyed by their owner before it resets.

#include <cstddef>
#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/Memory/MemoryLabels.h"

class ScratchArena
{
public:
    static constexpr size_t kMinimumBlockSize = 1024;

    explicit ScratchArena(size_t blockSize = kMinimumBlockSize, MemoryLabel label = kMemTempAlloc);
    ~ScratchArena();
    ScratchArena(const ScratchArena&) = delete;
    ScratchArena& operator=(const ScratchArena&) = delete;

    // n bytes at a multiple of the alignment (a power of two); never null.
    void* Allocate(size_t size, size_t alignment);
    // Frees every block but the first, which stays for reuse, empty.
    void Reset();
    // Frees every block.
    void Release();

    size_t GetBlockCount() const { return m_Blocks.size(); }
    size_t GetBlockSize() const { return m_BlockSize; }
    // Bytes handed out since the last reset, alignment padding included.
    size_t GetUsedBytes() const;

private:
    struct Block
    {
        unsigned char* start;
        size_t used;
        size_t size;
    };

    size_t m_BlockSize;
    MemoryLabel m_Label;
    dynamic_array<Block> m_Blocks;
};
