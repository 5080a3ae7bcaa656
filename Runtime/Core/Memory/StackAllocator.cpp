#include "Runtime/Core/Memory/StackAllocator.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <algorithm>
#include <cstring>

namespace
{
// Only the owning thread writes the sums; a plain load and store keeps the hot path free of
// locked instructions while readers on other threads still see whole values.
inline void OwnerAdd(std::atomic<size_t>& sum, size_t amount)
{
    sum.store(sum.load(std::memory_order_relaxed) + amount, std::memory_order_relaxed);
}

inline uintptr_t AlignUp(uintptr_t value, int alignment)
{
    return (value + uintptr_t(alignment) - 1) & ~(uintptr_t(alignment) - 1);
}
}

StackAllocator::StackAllocator(size_t blockSize, const char* name)
    : BaseAllocator(name), m_Block(static_cast<char*>(LowLevelAllocator::Malloc(blockSize))), m_BlockSize(blockSize),
      m_Top(nullptr), m_EntryBytes(0), m_EntryCount(0), m_PeakEntryBytes(0)
{
    if (m_Block == nullptr)
        m_BlockSize = 0;
    m_TotalReservedMemory = m_BlockSize;
}

StackAllocator::~StackAllocator()
{
    while (m_Top != nullptr)
        PopTop();
    LowLevelAllocator::Free(m_Block);
}

size_t StackAllocator::HeaderArea(int alignment)
{
    return AlignUp(sizeof(Header), alignment);
}

void* StackAllocator::Allocate(size_t size, int alignment)
{
    char* end = m_Top ? m_Top + (HeaderOf(m_Top)->sizeWord >> 1) : m_Block;
    char* start = reinterpret_cast<char*>(AlignUp(reinterpret_cast<uintptr_t>(end), alignment));
    const size_t h = HeaderArea(alignment);
    const size_t total = AlignUp(size + h, alignment);
    char* blockEnd = m_Block + m_BlockSize;

    // A stack that would be filled exactly spills too.
    if (start < m_Block || start >= blockEnd || total >= size_t(blockEnd - start))
    {
        start = static_cast<char*>(LabelledAlloc(total, alignment, kMemTempOverflow, 0, "", 61));
        if (start == nullptr)
            return nullptr;
    }
    char* ptr = start + h;
    Header* header = HeaderOf(ptr);
    header->sizeWord = size * 2;
    header->previous = m_Top;
    GrowEntryBytes(size);
    OwnerAdd(m_EntryCount, 1);
    header->start = start;
    m_Top = ptr;
    return ptr;
}

// A shrinking entry passes the difference as a wrapped amount; the peak only ever rises.
void StackAllocator::GrowEntryBytes(size_t amount)
{
    OwnerAdd(m_EntryBytes, amount);
    const size_t now = m_EntryBytes.load(std::memory_order_relaxed);
    if (now > m_PeakEntryBytes.load(std::memory_order_relaxed))
        m_PeakEntryBytes.store(now, std::memory_order_relaxed);
}

void StackAllocator::PopTop()
{
    Header* header = HeaderOf(m_Top);
    char* start = header->start;
    const bool inBlock = IsInBlock(m_Top);
    OwnerAdd(m_EntryBytes, 0 - size_t(header->sizeWord >> 1));
    OwnerAdd(m_EntryCount, 0 - size_t(1));
    m_Top = header->previous;
    if (!inBlock)
        LabelledFree(start, kMemTempOverflow);
}

void StackAllocator::Deallocate(void* ptr)
{
    if (ptr == nullptr)
        return;
    if (ptr != m_Top)
    {
        HeaderOf(ptr)->sizeWord |= 1;
        return;
    }
    PopTop();
    while (m_Top != nullptr && (HeaderOf(m_Top)->sizeWord & 1))
        PopTop();
}

bool StackAllocator::Holds(const void* ptr) const
{
    if (m_Top == nullptr)
        return false;
    if (IsInBlock(ptr))
        return true;
    for (char* entry = m_Top; entry != nullptr && !IsInBlock(entry); entry = HeaderOf(entry)->previous)
        if (entry == ptr)
            return true;
    return false;
}

bool StackAllocator::Contains(const void* ptr) const
{
    return (ptr != nullptr && ptr == m_Top) || Holds(ptr);
}

void* StackAllocator::Reallocate(void* ptr, size_t size, int alignment)
{
    if (ptr == nullptr)
        return Allocate(size, alignment);
    char* p = static_cast<char*>(ptr);
    Header* header = HeaderOf(p);
    const size_t oldSize = header->sizeWord >> 1;

    if ((oldSize >= size || p == m_Top) && IsInBlock(p) && reinterpret_cast<uintptr_t>(p) % uintptr_t(alignment) == 0)
    {
        bool fits = true;
        if (p == m_Top)
        {
            const uintptr_t alignedTopEnd = AlignUp(reinterpret_cast<uintptr_t>(p + oldSize), alignment);
            fits = size + alignedTopEnd < reinterpret_cast<uintptr_t>(m_Block) + m_BlockSize + oldSize;
        }
        if (fits)
        {
            GrowEntryBytes(size - oldSize);
            header->sizeWord = size * 2 + (header->sizeWord & 1);
            return ptr;
        }
    }

    if (!IsInBlock(p))
    {
        const size_t h = HeaderArea(alignment);
        const size_t oldH = size_t(p - header->start);
        // The caller's bytes must keep their place relative to the start for the system
        // reallocation to carry them; a different header area means a move by hand.
        if (oldH != h)
        {
            void* moved = Allocate(size, alignment);
            if (moved == nullptr)
                return nullptr;
            std::memcpy(moved, ptr, std::min(oldSize, size));
            Deallocate(ptr);
            return moved;
        }
        char* newStart = static_cast<char*>(
            LabelledRealloc(header->start, AlignUp(size + h, alignment), alignment, kMemTempOverflow, 0, "", 102));
        if (newStart == nullptr)
            return nullptr;
        char* newPtr = newStart + h;
        Header* newHeader = HeaderOf(newPtr);
        GrowEntryBytes(size - oldSize);
        newHeader->sizeWord = size * 2 + (newHeader->sizeWord & 1);
        newHeader->start = newStart;
        if (p == m_Top)
            m_Top = newPtr;
        else
        {
            bool relinked = false;
            for (char* entry = m_Top; entry != nullptr && !IsInBlock(entry); entry = HeaderOf(entry)->previous)
            {
                if (HeaderOf(entry)->previous == p)
                {
                    HeaderOf(entry)->previous = newPtr;
                    relinked = true;
                    break;
                }
            }
            if (!relinked)
                LogMessage("Allocation no found in temp allocation list", 0, "", __LINE__, kLogModeFatalError);
        }
        return newPtr;
    }

    void* moved = Allocate(size, alignment);
    if (moved == nullptr)
        return nullptr;
    std::memcpy(moved, ptr, std::min(oldSize, size));
    Deallocate(ptr);
    return moved;
}

// Kept as running sums rather than walked, so other threads may read them while this one works.
size_t StackAllocator::GetAllocatedMemorySize() const
{
    return m_EntryBytes.load(std::memory_order_relaxed);
}

size_t StackAllocator::GetAllocatorSizeTotalUsed() const
{
    return m_EntryBytes.load(std::memory_order_relaxed) + m_EntryCount.load(std::memory_order_relaxed) * sizeof(Header);
}
