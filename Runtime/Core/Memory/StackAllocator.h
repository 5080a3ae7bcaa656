#pragma once
// A thread's short-lived memory: a fixed block used as a stack of entries. Entries freed out of
// order stay, marked, until everything above them is gone; entries that do not fit spill to the
// heap under the label TempOverflow. Used only by its own thread, so nothing here locks.

#include "Runtime/Core/Memory/BaseAllocator.h"

#include <atomic>

class StackAllocator : public BaseAllocator
{
public:
    // In front of each entry's bytes. The header area is sizeof(Header) rounded up to the
    // alignment (32 bytes at alignment 16 on x86_64).
    struct Header
    {
        size_t sizeWord; // size x 2, plus 1 once freed but not yet popped
        char* previous;  // the top before this entry
        char* start;     // where the entry's memory begins
    };

    StackAllocator(size_t blockSize, const char* name);
    ~StackAllocator() override;

    void* Allocate(size_t size, int alignment) override;
    void* Reallocate(void* ptr, size_t size, int alignment) override;
    void Deallocate(void* ptr) override;
    bool Contains(const void* ptr) const override;
    size_t GetAllocatedMemorySize() const override;
    // The most the entries' sizes ever added up to at once.
    size_t GetPeakAllocatedMemorySize() const override { return m_PeakEntryBytes.load(std::memory_order_relaxed); }
    size_t GetAllocatorSizeTotalUsed() const override;
    size_t GetReservedMemorySize() const override { return m_BlockSize; }
    size_t GetPtrSize(const void* ptr) const override { return HeaderOf(ptr)->sizeWord >> 1; }

    // The walk of Contains without the top shortcut.
    bool Holds(const void* ptr) const;
    bool IsInBlock(const void* ptr) const
    {
        return static_cast<const char*>(ptr) >= m_Block && static_cast<const char*>(ptr) < m_Block + m_BlockSize;
    }
    void* GetTop() const { return m_Top; }
    bool IsValid() const override { return m_Block != nullptr; }

    static size_t HeaderArea(int alignment);

private:
    static Header* HeaderOf(const void* ptr)
    {
        return reinterpret_cast<Header*>(const_cast<char*>(static_cast<const char*>(ptr)) - sizeof(Header));
    }
    void PopTop();
    void GrowEntryBytes(size_t amount);

    char* m_Block;
    size_t m_BlockSize;
    char* m_Top;
    // Sizes of all entries on the stack, freed-but-not-popped ones included.
    std::atomic<size_t> m_EntryBytes;
    std::atomic<size_t> m_EntryCount;
    std::atomic<size_t> m_PeakEntryBytes;
};
