/*
 * Serves blocks as pointers straight into the array, without copying, so they hold only while the
 * vector is not resized.
 */
#include "Runtime/Core/Transfer/MemoryCacheReader.h"

#include <algorithm>
#include <cstring>

void MemoryCacheReader::DirectRead(void* destination, size_t position, size_t size)
{
    // No bounds check: position + size must not exceed GetFileLength().
    std::memcpy(destination, m_Data->data() + position, size);
}

void MemoryCacheReader::LockCacheBlock(int block, uint8_t** begin, uint8_t** end)
{
    const size_t start = static_cast<size_t>(block) * kCacheSize;
    const size_t size = m_Data->size();
    if (start < size)
    {
        *begin = const_cast<uint8_t*>(m_Data->data()) + start;
        *end = *begin + std::min<size_t>(size - start, kCacheSize);
    }
    else
    {
        *begin = nullptr;
        *end = nullptr;
    }
    ++m_LockCount;
}
