/*
 * Keeps a fixed table of native threads attached to the runtime, with a count of attaches in each
 * slot. Attach and detach both scan the table for the calling thread's id under one mutex, so a
 * thread can release only its own slot.
 */
#include "Runtime/Mono/ScriptingThreadAttachment.h"

#include <pthread.h>

#include <mutex>

namespace
{
struct AttachedThread
{
    uint64_t threadID;
    MonoThread* thread;
    int count;
};

// Constructed before main, so that any thread may attach from its first moment.
std::recursive_mutex gAttachMutex;
// Static storage starts zeroed, and thread id 0 marks a free slot.
AttachedThread gAttached[kMaxAttachedScriptingThreads];

uint64_t CurrentThreadID() { return static_cast<uint64_t>(pthread_self()); }
} // namespace

uint64_t AttachThreadToScripting(MonoDomain* domain)
{
    std::lock_guard<std::recursive_mutex> lock(gAttachMutex);
    const uint64_t self = CurrentThreadID();
    for (AttachedThread& slot : gAttached)
    {
        if (slot.threadID == self)
        {
            ++slot.count;
            return slot.threadID;
        }
        if (slot.threadID == 0)
        {
            slot.threadID = self;
            slot.thread = mono_thread_attach(domain);
            slot.count = 1;
            return slot.threadID;
        }
    }
    return 0;
}

bool DetachThreadFromScripting()
{
    std::lock_guard<std::recursive_mutex> lock(gAttachMutex);
    const uint64_t self = CurrentThreadID();
    for (AttachedThread& slot : gAttached)
    {
        if (slot.threadID != self)
            continue;
        // With a count of 2, the first detach leaves 1 and the thread stays attached to the
        // runtime.
        if (--slot.count == 0)
        {
            mono_thread_detach(slot.thread);
            slot = AttachedThread{0, nullptr, 0};
        }
        return true;
    }
    return false;
}
