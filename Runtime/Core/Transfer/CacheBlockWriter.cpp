/*
 * Writes a byte stream into a sink through one locked block at a time. InitWrite starts at block
 * 0, writes that cross a block's end move on through LoadBlockAt, and EndWrite unlocks the last
 * block and passes the total length to the sink, whose result it returns.
 */
#include "Runtime/Core/Transfer/CacheBlockWriter.h"

#include <algorithm>

CacheBlockWriter::CacheBlockWriter()
    : m_Current(nullptr), m_BlockBegin(nullptr), m_BlockEnd(nullptr), m_Block(-1), m_Sink(nullptr), m_CacheSize(0)
{
}

CacheBlockWriter::~CacheBlockWriter()
{
    if (m_Sink != nullptr && m_Block != -1)
        m_Sink->UnlockCacheBlock(m_Block);
}

void CacheBlockWriter::InitWrite(CacheWriterBase& sink)
{
    // Unlocks through the former sink before m_Sink is replaced.
    if (m_Sink != nullptr && m_Block != -1)
        m_Sink->UnlockCacheBlock(m_Block);
    m_Sink = &sink;
    m_CacheSize = static_cast<size_t>(sink.GetCacheSize());
    m_Block = 0;
    sink.LockCacheBlock(0, &m_BlockBegin, &m_BlockEnd);
    m_Current = m_BlockBegin;
}

void CacheBlockWriter::LoadBlockAt(size_t position)
{
    const int block = static_cast<int>(position / m_CacheSize);
    if (block != m_Block)
    {
        if (m_Block != -1)
            m_Sink->UnlockCacheBlock(m_Block);
        m_Block = block;
        m_Sink->LockCacheBlock(block, &m_BlockBegin, &m_BlockEnd);
    }
    m_Current = m_BlockBegin + (position - static_cast<size_t>(block) * m_CacheSize);
}

// Takes at most one block, since the remainder must fit in the single block loaded next. With a
// cache size of 256, 10 bytes at position 250 put 6 in block 0 and 4 in block 1.
void CacheBlockWriter::WriteAcrossBlocks(const void* source, size_t n)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    const size_t position = GetPosition();
    const size_t first = std::min(n, static_cast<size_t>(m_BlockEnd - m_Current));
    std::memcpy(m_Current, in, first);
    m_Current += first;
    if (first < n)
    {
        LoadBlockAt(position + first);
        std::memcpy(m_Current, in + first, n - first);
        m_Current += n - first;
    }
    // The cursor never rests at a block's end, so the next write always has room to start.
    if (m_Current == m_BlockEnd)
        LoadBlockAt(position + n);
}

void CacheBlockWriter::WriteSlow(const void* source, size_t n)
{
    const uint8_t* in = static_cast<const uint8_t*>(source);
    while (n != 0)
    {
        // Cuts the data to the largest piece WriteAcrossBlocks accepts.
        const size_t piece = std::min(n, m_CacheSize);
        WriteAcrossBlocks(in, piece);
        in += piece;
        n -= piece;
    }
}

void CacheBlockWriter::Align4()
{
    while ((static_cast<size_t>(m_Current - m_BlockBegin) & 3) != 0)
        WriteChar(0);
}

bool CacheBlockWriter::EndWrite()
{
    // Must be read before m_Block and the pointers are reset, as it is computed from them.
    const size_t position = GetPosition();
    if (m_Block != -1)
        m_Sink->UnlockCacheBlock(m_Block);
    m_Block = -1;
    m_BlockBegin = m_BlockEnd = m_Current = nullptr;
    return m_Sink->InitWrite(position);
}
