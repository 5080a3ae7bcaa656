#pragma once
// The guard of an allocator's bookkeeping: held for a few dozen instructions (a bitmap bit and
// a handful of counters) and never taken again by its holder, so an uncontended take is one
// exchange and a release one store, inline, where a recursive system mutex costs two calls and
// an owner check each way. A waiter spins briefly, then yields its processor so that a holder
// descheduled on a loaded machine can finish.

#include <atomic>

#include <sched.h>

class AllocatorLock
{
public:
    AllocatorLock() = default;
    AllocatorLock(const AllocatorLock&) = delete;
    AllocatorLock& operator=(const AllocatorLock&) = delete;

    void Lock()
    {
        if (!m_Held.exchange(true, std::memory_order_acquire))
            return;
        LockContended();
    }
    void Unlock() { m_Held.store(false, std::memory_order_release); }

    class AutoLock
    {
    public:
        explicit AutoLock(AllocatorLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
        ~AutoLock() { m_Lock.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        AllocatorLock& m_Lock;
    };

private:
    void LockContended()
    {
        for (unsigned spins = 0;;)
        {
            while (m_Held.load(std::memory_order_relaxed))
            {
                if (++spins < 64)
                    __builtin_ia32_pause();
                else
                    sched_yield();
            }
            if (!m_Held.exchange(true, std::memory_order_acquire))
                return;
        }
    }

    std::atomic<bool> m_Held{false};
};

// The same for an allocator whose holder may come back in (a pool created inside an
// allocation takes the guard again, a report printed under it may allocate): the owner's
// second take only counts. Other threads read the owner without ordering; they can only see
// no owner or another thread, never themselves.
class RecursiveAllocatorLock
{
public:
    RecursiveAllocatorLock() = default;
    RecursiveAllocatorLock(const RecursiveAllocatorLock&) = delete;
    RecursiveAllocatorLock& operator=(const RecursiveAllocatorLock&) = delete;

    void Lock()
    {
        const void* self = Self();
        if (m_Owner.load(std::memory_order_relaxed) == self)
        {
            ++m_Depth;
            return;
        }
        m_Lock.Lock();
        m_Owner.store(self, std::memory_order_relaxed);
        m_Depth = 1;
    }
    void Unlock()
    {
        if (--m_Depth != 0)
            return;
        m_Owner.store(nullptr, std::memory_order_relaxed);
        m_Lock.Unlock();
    }

    class AutoLock
    {
    public:
        explicit AutoLock(RecursiveAllocatorLock& lock) : m_Lock(lock) { m_Lock.Lock(); }
        ~AutoLock() { m_Lock.Unlock(); }
        AutoLock(const AutoLock&) = delete;
        AutoLock& operator=(const AutoLock&) = delete;

    private:
        RecursiveAllocatorLock& m_Lock;
    };

private:
    static const void* Self()
    {
        static thread_local char tag;
        return &tag;
    }

    AllocatorLock m_Lock;
    std::atomic<const void*> m_Owner{nullptr};
    unsigned m_Depth = 0;
};
