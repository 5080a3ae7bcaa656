#include "Runtime/Serialize/BlockMemoryCacheWriter.h"

BlockMemoryCacheWriter::BlockMemoryCacheWriter(MemoryLabel label, uint32_t reservedBlocks)
    : m_Length(0), m_LockCount(0), m_Label(label), m_Blocks(kMemFile)
{
    m_Blocks.reserve(reservedBlocks);
}

BlockMemoryCacheWriter::~BlockMemoryCacheWriter()
{
    ResizeBlocks(0);
    m_Blocks.release();
}

void BlockMemoryCacheWriter::ResizeBlocks(uint32_t count)
{
    while (m_Blocks.size() > count)
    {
        VARAV_FREE(m_Label, m_Blocks.back());
        m_Blocks.pop_back();
    }
    if (m_Blocks.capacity() < count)
        m_Blocks.reserve(m_Blocks.capacity() * 2 > count ? m_Blocks.capacity() * 2 : count);
    while (m_Blocks.size() < count)
        m_Blocks.push_back(static_cast<uint8_t*>(VARAV_MALLOC_ALIGNED(m_Label, kBlockSize, 16)));
}

bool BlockMemoryCacheWriter::InitWrite(size_t size)
{
    m_Length = uint32_t(size);
    ResizeBlocks(uint32_t(size / kBlockSize + 1));
    return true;
}

void BlockMemoryCacheWriter::LockCacheBlock(int block, uint8_t** begin, uint8_t** end)
{
    if (m_Blocks.size() < uint32_t(block) + 1)
        ResizeBlocks(uint32_t(block) + 1);
    *begin = m_Blocks[uint32_t(block)];
    *end = *begin + kBlockSize;
    ++m_LockCount;
}
