/*
 * Gives allocators a common interface and a shared set of counters. A derived class supplies
 * allocation, release and the ownership test, and reports each block through the two Register
 * functions so that the size queries stay right. The counters are plain integers without a lock,
 * so an allocator used from several threads has to guard those calls itself.
 */
#pragma once
// The interface behind every memory label, with the byte accounting all allocators share.

#include <cstddef>
#include <cstdint>

class BaseAllocator
{
public:
    // Only the pointer to the name is kept, so the string must outlive the allocator. The
    // identifier comes from an atomic counter that starts at 16.
    explicit BaseAllocator(const char* name);
    virtual ~BaseAllocator() {}

    virtual void* Allocate(size_t size, int alignment) = 0;
    // The default moves nothing and returns null, leaving the old block allocated.
    virtual void* Reallocate(void* ptr, size_t size, int alignment) { return nullptr; }
    virtual void Deallocate(void* ptr) = 0;
    virtual bool Contains(const void* ptr) const = 0;
    // Contains, then Deallocate when it holds: the labelled free's step, which an allocator may
    // answer in one pass over its bookkeeping. False (and nothing freed) for a foreign block.
    virtual bool DeallocateIfOwned(void* ptr)
    {
        // The test must come first, because Deallocate may assume that the block is its own. An
        // override has to keep that rule.
        if (!Contains(ptr))
            return false;
        Deallocate(ptr);
        return true;
    }
    virtual bool IsAvailableOnThisThread() const { return true; }
    virtual bool CheckIntegrity() { return true; }
    virtual bool IsValid() const { return true; }

    virtual size_t GetAllocatedMemorySize() const { return m_TotalRequestedBytes; }
    // The base figures make this equal to the reserved size; they part only when a derived class
    // overrides a query or changes the counters itself.
    virtual size_t GetAllocatorSizeTotalUsed() const { return m_TotalRequestedBytes + m_BookKeepingMemoryUsage; }
    virtual size_t GetReservedMemorySize() const { return m_TotalReservedMemory; }
    virtual size_t GetPeakAllocatedMemorySize() const { return m_PeakRequestedBytes; }
    // The default leaves bucketCounts untouched, so the caller has to clear the array beforehand.
    virtual void GetFreeBlockHistogram(int* bucketCounts, int bucketCount) {}
    virtual void VisitAllocations(int* bucketCounts, int bucketCount) {}
    // 0 here means that the size is not known, not that the block is empty.
    virtual size_t GetPtrSize(const void* ptr) const { return 0; }
    virtual bool OwnsObjectMemory(const void* ptr) const { return false; }
    virtual const char* GetName() const { return m_Name; }
    virtual void ThreadInitialize(BaseAllocator* allocator) {}
    virtual void ThreadCleanup() {}
    virtual void FrameMaintenance(bool cleanup) {}

    int GetAllocatorIdentifier() const { return m_AllocatorIdentifier; }
    int GetNumberOfAllocations() const { return m_NumAllocations; }
    size_t GetBookKeepingMemorySize() const { return m_BookKeepingMemoryUsage; }

protected:
    // A request of 100 bytes with an overhead of 23 adds 100, 23 and 123 to the requested,
    // bookkeeping and reserved totals.
    void RegisterAllocationData(size_t requestedSize, size_t overhead)
    {
        m_TotalRequestedBytes += requestedSize;
        m_BookKeepingMemoryUsage += overhead;
        m_TotalReservedMemory += requestedSize + overhead;
        // Checked after the addition so that the new block counts; the peak is not lowered again
        // on release.
        if (m_TotalRequestedBytes > m_PeakRequestedBytes)
            m_PeakRequestedBytes = m_TotalRequestedBytes;
        ++m_NumAllocations;
    }
    // Pass the same two figures as at registration. The totals are unsigned, so subtracting too
    // much wraps to a huge value.
    void RegisterDeallocationData(size_t requestedSize, size_t overhead)
    {
        m_TotalRequestedBytes -= requestedSize;
        m_BookKeepingMemoryUsage -= overhead;
        m_TotalReservedMemory -= requestedSize + overhead;
        --m_NumAllocations;
    }

    const char* m_Name;
    int m_AllocatorIdentifier;
    size_t m_TotalRequestedBytes;
    size_t m_TotalReservedMemory;
    size_t m_BookKeepingMemoryUsage;
    size_t m_PeakRequestedBytes;
    // Counts blocks now live, not all those ever made.
    int m_NumAllocations;
};
