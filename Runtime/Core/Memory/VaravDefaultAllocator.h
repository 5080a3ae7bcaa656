#pragma once
// The general-purpose allocator: system-heap blocks with an alignment header, and an ownership
// bitmap so that Contains needs no search.

#include "Runtime/Core/Memory/AllocationHeader.h"
#include "Runtime/Core/Memory/AllocatorLock.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryPoisoning.h"
#include "Runtime/Core/Memory/OwnershipBitmap.h"

#include <algorithm>
#include <cstring>

template <class LLAlloc>
class VaravDefaultAllocator : public BaseAllocator
{
public:
    explicit VaravDefaultAllocator(const char* name) : BaseAllocator(name) {}
    // Live blocks are not released; only the bookkeeping goes.
    ~VaravDefaultAllocator() override { m_Bitmap.Release(); }

    void* Allocate(size_t size, int alignment) override
    {
        void* start = LLAlloc::Malloc(AllocationHeader::RequestSize(size, alignment));
        if (start == nullptr)
            return nullptr;
        void* ptr = AllocationHeader::Write(start, size, alignment);
        if (!Register(ptr, size))
        {
            LLAlloc::Free(start);
            return nullptr;
        }
        PoisonSlack(ptr, size, start);
        return ptr;
    }

    void* Reallocate(void* ptr, size_t size, int alignment) override
    {
        if (ptr == nullptr)
            return Allocate(size, alignment);
        const size_t oldSize = AllocationHeader::GetSize(ptr);
        const size_t oldPad = AllocationHeader::GetPad(ptr);
        void* oldStart = AllocationHeader::GetStart(ptr);
        Unregister(ptr, oldSize);
        UnpoisonMemory(oldStart, LowLevelAllocator::GetSize(oldStart));

        char* newStart = static_cast<char*>(LLAlloc::Realloc(oldStart, AllocationHeader::ReallocateRequestSize(size, alignment, oldPad, oldSize)));
        if (newStart == nullptr)
        {
            Register(ptr, oldSize);
            PoisonSlack(ptr, oldSize, oldStart);
            return nullptr;
        }
        const size_t newPad = AllocationHeader::PadFor(newStart, alignment);
        if (newPad != oldPad)
            std::memmove(newStart + newPad + AllocationHeader::kWordSize, newStart + oldPad + AllocationHeader::kWordSize,
                         std::min(oldSize, size));
        void* newPtr = AllocationHeader::Write(newStart, size, alignment);
        if (!Register(newPtr, size))
        {
            LLAlloc::Free(newStart);
            return nullptr;
        }
        PoisonSlack(newPtr, size, newStart);
        return newPtr;
    }

    void Deallocate(void* ptr) override
    {
        if (ptr == nullptr)
            return;
        Unregister(ptr, AllocationHeader::GetSize(ptr));
        void* start = AllocationHeader::GetStart(ptr);
        UnpoisonMemory(start, LowLevelAllocator::GetSize(start));
        LLAlloc::Free(start);
    }

    bool DeallocateIfOwned(void* ptr) override
    {
        {
            AllocatorLock::AutoLock lock(m_Lock);
            if (!m_Bitmap.Test(ptr))
                return false;
            UnregisterLocked(ptr, AllocationHeader::GetSize(ptr));
        }
        void* start = AllocationHeader::GetStart(ptr);
        UnpoisonMemory(start, LowLevelAllocator::GetSize(start));
        LLAlloc::Free(start);
        return true;
    }

    bool Contains(const void* ptr) const override
    {
        AllocatorLock::AutoLock lock(m_Lock);
        return m_Bitmap.Test(ptr);
    }

    size_t GetPtrSize(const void* ptr) const override { return AllocationHeader::GetSize(ptr); }
    bool OwnsObjectMemory(const void* ptr) const override { return ptr != nullptr; }

private:
    // The bytes behind the caller's block up to the end of the system block.
    static void PoisonSlack(const void* ptr, size_t size, const void* start)
    {
        PoisonMemoryBetween(static_cast<const char*>(ptr) + size,
                            static_cast<const char*>(start) + LowLevelAllocator::GetSize(start));
    }

    bool Register(const void* ptr, size_t size)
    {
        AllocatorLock::AutoLock lock(m_Lock);
        const long tables = m_Bitmap.Set(ptr);
        if (tables < 0)
            return false;
        m_BookKeepingMemoryUsage += size_t(tables);
        RegisterAllocationData(size, AllocationHeader::kBookkeepingPerBlock);
        return true;
    }

    void Unregister(const void* ptr, size_t size)
    {
        AllocatorLock::AutoLock lock(m_Lock);
        UnregisterLocked(ptr, size);
    }
    void UnregisterLocked(const void* ptr, size_t size)
    {
        m_BookKeepingMemoryUsage += size_t(m_Bitmap.Clear(ptr));
        RegisterDeallocationData(size, AllocationHeader::kBookkeepingPerBlock);
    }

    OwnershipBitmap m_Bitmap;
    mutable AllocatorLock m_Lock;
};
