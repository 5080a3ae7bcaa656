/*
 * Serves reads straight from caller-supplied blocks, handing out pointer ranges clipped to the
 * total size.
 */
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"

#include <algorithm>

#include "Runtime/Serialize/FileCacherRead.h"

MemoryCacherReadBlocks::MemoryCacherReadBlocks(uint8_t** blocks, size_t totalSize, int blockSize)
    : m_Blocks(blocks), m_TotalSize(totalSize), m_BlockSize(blockSize)
{
}

void MemoryCacherReadBlocks::DirectRead(void* destination, size_t position, size_t size)
{
    CopyFromCacheBlocks(*this, destination, position, size);
}

void MemoryCacherReadBlocks::LockCacheBlock(int block, uint8_t** begin, uint8_t** end)
{
    // With 10000 bytes in blocks of 4096, block 2 starts at 8192 and spans 1808 bytes; block 3
    // would start at 12288 and is empty.
    const size_t start = static_cast<size_t>(block) * static_cast<size_t>(m_BlockSize);
    if (block < 0 || m_Blocks == nullptr || start >= m_TotalSize)
    {
        *begin = nullptr;
        *end = nullptr;
        return;
    }
    *begin = m_Blocks[block];
    *end = *begin + std::min(static_cast<size_t>(m_BlockSize), m_TotalSize - start);
}
