/*
 * Holds one process-wide main thread handle behind an atomic flag: the handle is written before
 * the flag's release store, so IsMainThread, on acquiring a set flag, also sees that handle.
 */
#include "Runtime/Core/Threads/ThreadUtility.h"

#include <atomic>

namespace
{
std::atomic<bool> g_MainThreadKnown{false};
pthread_t g_MainThread;

struct RecordMainAtStartup
{
    RecordMainAtStartup()
    {
        // Keeps a main thread already recorded by an earlier initialiser.
        if (!g_MainThreadKnown.load())
            SetMainThreadID(pthread_self());
    }
} g_RecordMainAtStartup;
}

pthread_t CurrentThread::GetID()
{
    return pthread_self();
}

bool CurrentThread::IsMainThread()
{
    return g_MainThreadKnown.load(std::memory_order_acquire) && pthread_equal(g_MainThread, pthread_self());
}

void SetMainThreadID(pthread_t thread)
{
    g_MainThread = thread;
    g_MainThreadKnown.store(true, std::memory_order_release);
}

pthread_t GetMainThreadID()
{
    return g_MainThread;
}
