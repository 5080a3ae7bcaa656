#pragma once
// The single allocator behind the label TempAlloc: forwards each request to the calling thread's
// own stack allocator and lists the stacks of all live threads for the accounting.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryLabels.h"
#include "Runtime/Core/Threads/Mutex.h"

#include <atomic>
#include <pthread.h>

void LabelledFree(void* ptr, MemoryLabel label);

template <class Stack>
class TLSAllocator : public BaseAllocator
{
public:
    enum { kMaxThreads = 128 };

    explicit TLSAllocator(const char* name) : BaseAllocator(name)
    {
        if (s_InstanceCount.fetch_add(1) > 0)
            ErrorString("Only one instance of the TLS allocator is allowed because of TLS implementation");
        for (auto& slot : m_Threads)
            slot.store(nullptr, std::memory_order_relaxed);
        // Each instance keeps its own thread slot so a second instance cannot take over the
        // first one's stacks.
        pthread_key_create(&m_Key, nullptr);
    }

    ~TLSAllocator() override
    {
        pthread_key_delete(m_Key);
        s_InstanceCount.fetch_sub(1);
    }

    Stack* GetCurrentAllocator() const { return static_cast<Stack*>(pthread_getspecific(m_Key)); }

    void* Allocate(size_t size, int alignment) override
    {
        Stack* stack = GetCurrentAllocator();
        return stack ? stack->Allocate(size, alignment) : nullptr;
    }

    void* Reallocate(void* ptr, size_t size, int alignment) override
    {
        Stack* stack = GetCurrentAllocator();
        if (stack == nullptr || !(ptr == stack->GetTop() || stack->Holds(ptr)))
            return nullptr;
        return stack->Reallocate(ptr, size, alignment);
    }

    void Deallocate(void* ptr) override
    {
        if (Stack* stack = GetCurrentAllocator())
            stack->Deallocate(ptr);
    }

    // Frees the block when the calling thread's stack holds it.
    bool TryDeallocate(void* ptr)
    {
        Stack* stack = GetCurrentAllocator();
        if (stack == nullptr || !stack->Contains(ptr))
            return false;
        stack->Deallocate(ptr);
        return true;
    }

    bool Contains(const void* ptr) const override
    {
        Stack* stack = GetCurrentAllocator();
        return stack != nullptr && stack->Contains(ptr);
    }

    bool IsAvailableOnThisThread() const override { return GetCurrentAllocator() != nullptr; }
    bool CheckIntegrity() override { return true; }

    size_t GetAllocatedMemorySize() const override { return Sum(&Stack::GetAllocatedMemorySize); }
    size_t GetAllocatorSizeTotalUsed() const override { return Sum(&Stack::GetAllocatorSizeTotalUsed); }
    size_t GetReservedMemorySize() const override { return Sum(&Stack::GetReservedMemorySize); }
    size_t GetPtrSize(const void* ptr) const override
    {
        return reinterpret_cast<const size_t*>(static_cast<const char*>(ptr) - sizeof(typename Stack::Header))[0] >> 1;
    }
    bool OwnsObjectMemory(const void*) const override { return false; }

    // Binds the stack to the calling thread and lists it in the first free slot, claimed
    // atomically because threads start and end concurrently.
    void ThreadInitialize(BaseAllocator* allocator) override
    {
        Stack* stack = static_cast<Stack*>(allocator);
        pthread_setspecific(m_Key, stack);
        for (auto& slot : m_Threads)
        {
            Stack* expected = nullptr;
            if (slot.compare_exchange_strong(expected, stack))
                return;
        }
    }

    void ThreadCleanup() override
    {
        if (Stack* stack = DetachCurrentThread())
        {
            stack->~Stack();
            LabelledFree(stack, kMemManager);
        }
    }

    // Unbinds and unlists the calling thread's stack and hands it to the caller to destroy.
    Stack* DetachCurrentThread()
    {
        Stack* stack = GetCurrentAllocator();
        if (stack == nullptr)
            return nullptr;
        pthread_setspecific(m_Key, nullptr);
        // Under the table lock, so no accounting sum is still reading the stack once it is
        // handed back for destruction.
        Mutex::AutoLock lock(m_TableLock);
        for (auto& slot : m_Threads)
        {
            Stack* expected = stack;
            if (slot.compare_exchange_strong(expected, nullptr))
                break;
        }
        return stack;
    }

    void FrameMaintenance(bool) override {}

    int GetListedThreadCount() const
    {
        int count = 0;
        for (const auto& slot : m_Threads)
            count += slot.load(std::memory_order_acquire) != nullptr;
        return count;
    }

    static int GetInstanceCount() { return s_InstanceCount.load(); }

private:
    // Other threads' stacks change while this reads them, so the figures are approximate.
    size_t Sum(size_t (Stack::*figure)() const) const
    {
        Mutex::AutoLock lock(m_TableLock);
        size_t total = 0;
        for (const auto& slot : m_Threads)
            if (Stack* stack = slot.load(std::memory_order_acquire))
                total += (stack->*figure)();
        return total;
    }

    pthread_key_t m_Key;
    std::atomic<Stack*> m_Threads[kMaxThreads];
    mutable Mutex m_TableLock;
    static inline std::atomic<int> s_InstanceCount{0};
};
