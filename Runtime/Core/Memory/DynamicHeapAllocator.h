/*
 * Serves a request by adding room for a header, rounding the sum and trying the pools of one of
 * two circular rings, chosen by the split size. A pool that succeeds moves to the front of its
 * ring, where the next request looks first. Frees and resizes go from the user pointer back to the
 * block start and find the pool by address range; a start outside the pools is looked up in the
 * list of large blocks. The rings, that list and the inherited totals change together under one
 * recursive lock.
 */
#pragma once
// Carves blocks out of large system pools, each run by a TLSF heap; requests of a quarter of the
// pool size or more (or that no pool can take) become separate system blocks beside the pools.
// Pools go back to the system as soon as their last block is freed.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/AllocationHeader.h"
#include "Runtime/Core/Memory/AllocatorLock.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryPoisoning.h"
#include "Runtime/Core/Memory/TLSF.h"

#include <algorithm>
#include <cstring>

template <class LLAlloc>
class DynamicHeapAllocator : public BaseAllocator
{
public:
    // A split size of 0 puts every request in the m_LargePools ring, because Allocate tests
    // whether the split size is greater than the request. No pool is made here; the first request
    // that needs one creates it.
    DynamicHeapAllocator(size_t poolSize, size_t splitSize, bool useLocking, const char* name)
        : BaseAllocator(name), m_SplitSize(splitSize), m_SmallPools(nullptr), m_LargePools(nullptr),
          m_UseLocking(useLocking), m_PoolSize(poolSize), m_LargeBlocks(nullptr)
    {
    }

    // Pool memory goes back; large blocks and pool records still live are left as they are.
    ~DynamicHeapAllocator() override
    {
        RecursiveAllocatorLock::AutoLock lock(m_Lock);
        for (PoolRecord* list : {m_SmallPools, m_LargePools})
        {
            if (list == nullptr)
                continue;
            PoolRecord* p = list;
            do
            {
                // The record is a separate block from the pool's memory, so p->next can still be
                // read after the Free.
                UnpoisonMemory(p->memory, p->size);
                LLAlloc::Free(p->memory);
                p = p->next;
            } while (p != list);
        }
    }

    void* Allocate(size_t size, int alignment) override
    {
        Lock();
        // The request includes header and padding. The choice of ring and the TLSF calls go by it,
        // while the pool size limits and the totals go by the caller's size.
        const size_t request = RoundRequest(AllocationHeader::RequestSize(size, alignment));
        PoolRecord*& list = m_SplitSize > request ? m_SmallPools : m_LargePools;

        void* start = nullptr;
        PoolRecord* pool = nullptr;
        // The front pool is tried whatever the size, so even a request above the quarter limit
        // lands there when it has room.
        if (list != nullptr)
        {
            start = Tlsf::Malloc(list->tlsf, request);
            if (start != nullptr)
                pool = list;
        }
        // With 1 MiB pools the limit is 262144 bytes: from that size on, a request the front pool
        // refused goes straight to a system block of its own.
        if (start == nullptr && size < m_PoolSize / 4)
        {
            if (list != nullptr)
            {
                // Walks backwards from the tail and ends with the front pool again. The end test
                // reads list->prev, which MoveToFront changes, so the loop must be left right
                // after the move.
                PoolRecord* p = list->prev;
                do
                {
                    start = Tlsf::Malloc(p->tlsf, request);
                    if (start != nullptr)
                    {
                        pool = p;
                        MoveToFront(list, p);
                        break;
                    }
                    p = p->prev;
                } while (p != list->prev);
            }
            if (start == nullptr)
            {
                pool = CreatePool(list, size);
                if (pool != nullptr)
                    start = Tlsf::Malloc(pool->tlsf, request);
                if (start == nullptr)
                    pool = nullptr;
            }
        }

        void* ptr;
        if (start != nullptr)
        {
            ++pool->allocationCount;
            pool->allocatedBytes += size;
            ptr = AllocationHeader::Write(start, size, alignment);
            PoisonTail(ptr, size, start, Tlsf::BlockSize(start));
        }
        else
        {
            // The record and the memory are two system blocks and either may fail. The failure
            // path frees the record in both cases, so LLAlloc::Free has to accept null.
            LargeBlock* record = static_cast<LargeBlock*>(LLAlloc::Malloc(sizeof(LargeBlock)));
            void* memory = record ? LLAlloc::Malloc(request) : nullptr;
            if (memory == nullptr)
            {
                LLAlloc::Free(record);
                ConsolePrintf("DynamicHeapAllocator out of memory - Could not get memory for large allocation");
                Unlock();
                return nullptr;
            }
            // Counts the caller's size, not the rounded request. Deallocate takes off
            // record->size, the same number, so the two cancel out.
            m_TotalReservedMemory += size;
            ptr = AllocationHeader::Write(memory, size, alignment);
            PoisonTail(ptr, size, memory, request);
            record->memory = memory;
            record->ptr = ptr;
            record->size = size;
            record->next = m_LargeBlocks;
            m_LargeBlocks = record;
        }
        Account(ptr);
        Unlock();
        return ptr;
    }

    void Deallocate(void* ptr) override
    {
        if (ptr == nullptr)
            return;
        Lock();
        // Reads the size from the block's header, so it must run before the block is freed and the
        // header can be overwritten.
        Unaccount(ptr);
        void* start = AllocationHeader::GetStart(ptr);
        if (PoolRecord* pool = FindPool(start))
        {
            --pool->allocationCount;
            pool->allocatedBytes -= AllocationHeader::GetSize(ptr);
            UnpoisonMemory(start, Tlsf::BlockSize(start));
            Tlsf::Free(pool->tlsf, start);
            // This frees the pool record too, so pool must not be used afterwards.
            if (pool->allocationCount == 0)
                DestroyPool(pool);
        }
        else
        {
            // link points at the pointer leading to the current record, so the first record and a
            // later one are unlinked by the same single store. The match is on the raw start, not
            // on the user pointer.
            LargeBlock** link = &m_LargeBlocks;
            while (*link != nullptr && (*link)->memory != start)
                link = &(*link)->next;
            if (*link == nullptr)
            {
                // Put the accounting back: nothing was freed.
                AccountSize(AllocationHeader::GetSize(ptr));
                ErrorString("Could not find reallocpointer in LargeAllocationlist");
            }
            else
            {
                LargeBlock* record = *link;
                UnpoisonMemory(record->memory, LowLevelAllocator::GetSize(record->memory));
                LLAlloc::Free(record->memory);
                m_TotalReservedMemory -= record->size;
                *link = record->next;
                LLAlloc::Free(record);
            }
        }
        Unlock();
    }

    // Resizes inside the block's own pool if TLSF can; a large block, or one whose pool refuses,
    // is allocated anew, copied and freed. On failure the result is null and the old block keeps
    // its contents and its place in the totals.
    void* Reallocate(void* ptr, size_t size, int alignment) override
    {
        if (ptr == nullptr)
            return Allocate(size, alignment);
        Lock();
        const size_t oldSize = AllocationHeader::GetSize(ptr);
        const size_t oldPad = AllocationHeader::GetPad(ptr);
        char* start = static_cast<char*>(AllocationHeader::GetStart(ptr));
        Unaccount(ptr);
        if (PoolRecord* pool = FindPool(start))
        {
            UnpoisonMemory(start, Tlsf::BlockSize(start));
            char* newStart = static_cast<char*>(
                Tlsf::Realloc(pool->tlsf, start, RoundRequest(AllocationHeader::ReallocateRequestSize(size, alignment, oldPad, oldSize))));
            if (newStart != nullptr)
            {
                // A block that moved may need a different pad for the same alignment, while its
                // payload still sits behind the old pad. The shift uses memmove because the ranges
                // can overlap, and comes before Write, whose header could land on payload bytes
                // not yet moved.
                const size_t newPad = AllocationHeader::PadFor(newStart, alignment);
                if (newPad != oldPad)
                    std::memmove(newStart + newPad + AllocationHeader::kWordSize,
                                 newStart + oldPad + AllocationHeader::kWordSize, std::min(oldSize, size));
                pool->allocatedBytes += size;
                pool->allocatedBytes -= oldSize;
                void* newPtr = AllocationHeader::Write(newStart, size, alignment);
                PoisonTail(newPtr, size, newStart, Tlsf::BlockSize(newStart));
                Account(newPtr);
                Unlock();
                return newPtr;
            }
            // The block was not resized, so the tail marks removed above are put back.
            PoisonTail(ptr, oldSize, start, Tlsf::BlockSize(start));
        }
        // Restores what Unaccount took off. Without it, the Deallocate below would subtract the
        // old block a second time.
        AccountSize(oldSize);
        Unlock();

        void* moved = Allocate(size, alignment);
        if (moved == nullptr)
            return nullptr;
        std::memcpy(moved, ptr, std::min(oldSize, size));
        Deallocate(ptr);
        return moved;
    }

    // Pools match by address range, so interior and free addresses count as contained; a large
    // block matches only on the exact pointer handed out.
    bool Contains(const void* ptr) const override
    {
        RecursiveAllocatorLock::AutoLock lock(m_Lock);
        if (FindPool(ptr) != nullptr)
            return true;
        for (const LargeBlock* b = m_LargeBlocks; b != nullptr; b = b->next)
            if (b->ptr == ptr)
                return true;
        return false;
    }

    bool CheckIntegrity() override
    {
        RecursiveAllocatorLock::AutoLock lock(m_Lock);
        ForEachPool([](PoolRecord* p) { Tlsf::Check(p->tlsf); });
        return true;
    }

    void GetFreeBlockHistogram(int* bucketCounts, int bucketCount) override
    {
        RecursiveAllocatorLock::AutoLock lock(m_Lock);
        // Cleared here, whereas VisitAllocations adds to what the buckets already hold. Both walk
        // the pools only, so large blocks are not counted.
        std::fill(bucketCounts, bucketCounts + bucketCount, 0);
        Histogram h{bucketCounts, bucketCount, false};
        ForEachPool([&h](PoolRecord* p) { Tlsf::WalkPool(p->tlsf, &Histogram::Visit, &h); });
    }

    void VisitAllocations(int* bucketCounts, int bucketCount) override
    {
        RecursiveAllocatorLock::AutoLock lock(m_Lock);
        Histogram h{bucketCounts, bucketCount, true};
        ForEachPool([&h](PoolRecord* p) { Tlsf::WalkPool(p->tlsf, &Histogram::Visit, &h); });
    }

    size_t GetPtrSize(const void* ptr) const override { return AllocationHeader::GetSize(ptr); }
    bool OwnsObjectMemory(const void* ptr) const override { return ptr != nullptr; }

    size_t GetPoolSize() const { return m_PoolSize; }
    int GetPoolCount() const
    {
        RecursiveAllocatorLock::AutoLock lock(m_Lock);
        int count = 0;
        const_cast<DynamicHeapAllocator*>(this)->ForEachPool([&count](PoolRecord*) { ++count; });
        return count;
    }
    int GetLargeBlockCount() const
    {
        RecursiveAllocatorLock::AutoLock lock(m_Lock);
        int count = 0;
        for (const LargeBlock* b = m_LargeBlocks; b != nullptr; b = b->next)
            ++count;
        return count;
    }

private:
    // Node of a circular ring: a lone pool points at itself both ways, so walks test for the head
    // and not for null.
    struct PoolRecord
    {
        PoolRecord* prev;
        PoolRecord* next;
        Tlsf::Handle tlsf;
        char* memory;
        size_t size;
        // Live blocks in this pool; Deallocate destroys the pool when it reaches 0.
        int allocationCount;
        size_t allocatedBytes;
    };
    // memory is the address the system gave, by which Deallocate finds the record; ptr is the
    // caller's address, which Contains compares; size is what the caller asked for.
    struct LargeBlock
    {
        LargeBlock* next;
        void* memory;
        void* ptr;
        size_t size;
    };
    struct Histogram
    {
        int* buckets;
        int count;
        bool used;
        static void Visit(void*, size_t size, bool used, void* user)
        {
            Histogram* h = static_cast<Histogram*>(user);
            if (used != h->used || size == 0)
                return;
            // The bucket is the position of the top bit: 100 bytes falls in bucket 6, which covers
            // 64 to 127. Sizes beyond the last bucket are counted in it, so at least one bucket is
            // needed. Size 0 is turned away above because __builtin_clzll is undefined for it.
            int bucket = 63 - __builtin_clzll((unsigned long long)size);
            h->buckets[std::min(bucket, h->count - 1)] += 1;
        }
    };

    void Lock() const
    {
        if (m_UseLocking)
            m_Lock.Lock();
    }
    void Unlock() const
    {
        if (m_UseLocking)
            m_Lock.Unlock();
    }

    // Marks the bytes between the end of the payload and the end of the block, which the caller
    // did not ask for.
    static void PoisonTail(const void* ptr, size_t size, const void* start, size_t blockBytes)
    {
        PoisonMemoryBetween(static_cast<const char*>(ptr) + size, static_cast<const char*>(start) + blockBytes);
    }

    // Rounded to the TLSF second-level step so the request maps onto whole lists.
    static size_t RoundRequest(size_t request)
    {
        if (request < 33)
            return request;
        // The step is 1/32 of the highest power of two in the request. For 1000 that power is 512,
        // so the step is 16 and the result 1008. Below 32 the shift count would be negative, which
        // the test above prevents.
        const size_t step = size_t(1) << ((63 - __builtin_clzll((unsigned long long)request)) - 5);
        return (request + step - 1) & ~(step - 1);
    }

    void Account(const void* ptr) { AccountSize(AllocationHeader::GetSize(ptr)); }
    // Takes a plain size so that a failed free or resize can restore the totals with the number it
    // already has.
    void AccountSize(size_t size)
    {
        m_TotalRequestedBytes += size;
        m_BookKeepingMemoryUsage += AllocationHeader::kBookkeepingPerBlock;
        m_PeakRequestedBytes = std::max(m_PeakRequestedBytes, m_TotalRequestedBytes);
        ++m_NumAllocations;
    }
    void Unaccount(const void* ptr)
    {
        m_TotalRequestedBytes -= AllocationHeader::GetSize(ptr);
        m_BookKeepingMemoryUsage -= AllocationHeader::kBookkeepingPerBlock;
        --m_NumAllocations;
    }

    PoolRecord* FindPool(const void* ptr) const
    {
        const char* p = static_cast<const char*>(ptr);
        for (PoolRecord* list : {m_SmallPools, m_LargePools})
        {
            if (list == nullptr)
                continue;
            PoolRecord* r = list;
            do
            {
                if (p >= r->memory && p < r->memory + r->size)
                    return r;
                r = r->next;
            } while (r != list);
        }
        return nullptr;
    }

    // The next link is read before f runs, but f must not unlink pools: the walk ends on meeting
    // the head it started from.
    template <class F>
    void ForEachPool(F f)
    {
        for (PoolRecord* list : {m_SmallPools, m_LargePools})
        {
            if (list == nullptr)
                continue;
            PoolRecord* r = list;
            do
            {
                PoolRecord* next = r->next;
                f(r);
                r = next;
            } while (r != list);
        }
    }

    void InsertFront(PoolRecord*& list, PoolRecord* p)
    {
        RecursiveAllocatorLock::AutoLock lock(m_Lock);
        if (list == nullptr)
            p->prev = p->next = p;
        else
        {
            p->next = list;
            p->prev = list->prev;
            // The old tail is reached through list->prev, so this store must come before
            // list->prev is overwritten.
            list->prev->next = p;
            list->prev = p;
        }
        list = p;
    }

    void Unlink(PoolRecord*& list, PoolRecord* p)
    {
        RecursiveAllocatorLock::AutoLock lock(m_Lock);
        // A pool whose next is itself is alone, and removing it empties the ring. The links inside
        // p stay as they were until InsertFront sets them again.
        if (p->next == p)
            list = nullptr;
        else
        {
            p->prev->next = p->next;
            p->next->prev = p->prev;
            if (list == p)
                list = p->next;
        }
    }

    void MoveToFront(PoolRecord*& list, PoolRecord* p)
    {
        if (list == p)
            return;
        Unlink(list, p);
        InsertFront(list, p);
    }

    PoolRecord* CreatePool(PoolRecord*& list, size_t size)
    {
        size_t bytes = m_PoolSize;
        char* memory = nullptr;
        // Halves the size after each refusal while the pool would still be more than twice the
        // request. With 1 MiB pools and a size of 100000 it tries 1048576, 524288 and 262144
        // bytes, then stops because 131072 is not above 200000.
        while (bytes > 2 * size)
        {
            memory = static_cast<char*>(LLAlloc::Malloc(bytes));
            if (memory != nullptr)
                break;
            bytes /= 2;
        }
        if (memory == nullptr)
            return nullptr;
        Tlsf::Handle tlsf = Tlsf::CreateWithPool(memory, bytes);
        PoolRecord* record = tlsf ? static_cast<PoolRecord*>(LLAlloc::Malloc(sizeof(PoolRecord))) : nullptr;
        if (record == nullptr)
        {
            LLAlloc::Free(memory);
            return nullptr;
        }
        m_TotalReservedMemory += bytes;
        record->tlsf = tlsf;
        record->memory = memory;
        record->size = bytes;
        record->allocationCount = 0;
        record->allocatedBytes = 0;
        InsertFront(list, record);
        return record;
    }

    void DestroyPool(PoolRecord* pool)
    {
        // The record does not say which ring holds it, and Unlink must update the right head. The
        // m_SmallPools ring is searched, and a pool not found there belongs to m_LargePools.
        PoolRecord* list = m_SmallPools;
        bool small = false;
        if (list != nullptr)
        {
            PoolRecord* r = list;
            do
            {
                if (r == pool)
                    small = true;
                r = r->next;
            } while (!small && r != list);
        }
        Unlink(small ? m_SmallPools : m_LargePools, pool);
        UnpoisonMemory(pool->memory, pool->size);
        LLAlloc::Free(pool->memory);
        m_TotalReservedMemory -= pool->size;
        LLAlloc::Free(pool);
    }

    size_t m_SplitSize;
    PoolRecord* m_SmallPools;
    PoolRecord* m_LargePools;
    // Recursive because InsertFront and Unlink take it again while Allocate or Deallocate may hold
    // it; mutable because const queries lock too.
    mutable RecursiveAllocatorLock m_Lock;
    bool m_UseLocking;
    size_t m_PoolSize;
    LargeBlock* m_LargeBlocks;
};
