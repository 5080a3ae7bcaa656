#pragma once
// A reference-counted object that several threads may hold: the count starts at 1 for its
// creator, changes atomically, and the last release destroys the object and frees it under the
// label it was allocated with. Everything but the count belongs to one thread.

#include "Runtime/Core/Memory/MemoryManager.h"

#include <atomic>

class ThreadSharedObject
{
public:
    explicit ThreadSharedObject(MemoryLabel label) : m_RefCount(1), m_Label(label) {}
    virtual ~ThreadSharedObject() {}
    ThreadSharedObject(const ThreadSharedObject&) = delete;
    ThreadSharedObject& operator=(const ThreadSharedObject&) = delete;

    void AddRef() { m_RefCount.fetch_add(1, std::memory_order_relaxed); }
    // The object must have been made with VARAV_NEW under the label given to the constructor.
    void Release()
    {
        if (m_RefCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        {
            const MemoryLabel label = m_Label;
            ThreadSharedObject* self = this;
            self->~ThreadSharedObject();
            LabelledFree(self, label);
        }
    }
    int GetRefCount() const { return m_RefCount.load(std::memory_order_relaxed); }

private:
    std::atomic<int> m_RefCount;
    MemoryLabel m_Label;
};
