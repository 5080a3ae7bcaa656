/*
 * Grows the array a whole block at a time, then trims it to the written length.
 */
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"

#include <algorithm>

void MemoryCacheWriter::LockCacheBlock(int block, uint8_t** begin, uint8_t** end)
{
    const size_t start = static_cast<size_t>(block) * kCacheSize;
    const size_t wanted = start + kCacheSize;
    if (m_Data->size() < wanted)
    {
        // Block 2 at capacity 512 wants 768 and reserves 1024. Reallocation invalidates pointers
        // from earlier locks.
        if (wanted > m_Data->capacity())
            m_Data->reserve(std::max(m_Data->capacity() * 2, wanted));
        m_Data->resize(wanted);
    }
    *begin = m_Data->data() + start;
    *end = *begin + kCacheSize;
    ++m_LockCount;
}

bool MemoryCacheWriter::InitWrite(size_t size)
{
    m_Data->resize(size);
    m_Data->shrink_to_fit();
    return true;
}
