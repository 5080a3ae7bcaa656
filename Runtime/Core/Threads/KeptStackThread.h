#pragma once
// Threads that attach to the scripting runtime start on stacks the engine carves from one address
// range it reserves for the process's life and never hands back. The installed runtime's collector
// keys its per-thread records by the system's thread handle, which is the address of the thread's
// record at the top of its stack; a thread started on a stack that an ended thread used has that
// ended thread's handle, and the collector then allocates through the ended thread's stale record
// and faults. A stack from this range was used by no thread before: after a join its pages go back
// to the system, but its addresses stay reserved, so no later thread of any kind gets its handle.

#include <pthread.h>

#include <cstddef>
#include <functional>

struct KeptStack
{
    void* base = nullptr;
    size_t size = 0;
};

// The stack size a thread gets when its creator names none.
constexpr size_t kKeptStackDefaultSize = 2u << 20;

// Starts `entry(argument)` on a fresh stack of at least `stackSize` bytes (0: the default) from
// the kept range. Returns pthread_create's result; when the range is used up (or cannot be
// reserved, or a thread does not start on its stack) the thread starts on an ordinary stack, and
// that is logged once with a count.
int CreateThreadOnKeptStack(pthread_t* thread, size_t stackSize, void* (*entry)(void*), void* argument, KeptStack& stack);

// After the thread on it was joined: its pages go back to the system, its addresses stay taken.
void ReleaseKeptStackPages(KeptStack& stack);

// How many threads started on an ordinary stack because the kept range was used up.
int GetKeptStackFallbackCount();

// std::thread's shape over a kept stack, for the kits' threads that may attach to the runtime.
class KeptStackThread
{
public:
    KeptStackThread() = default;
    explicit KeptStackThread(std::function<void()> body, size_t stackSize = 0);
    ~KeptStackThread();
    KeptStackThread(KeptStackThread&& other) noexcept;
    KeptStackThread& operator=(KeptStackThread&& other) noexcept;
    KeptStackThread(const KeptStackThread&) = delete;
    KeptStackThread& operator=(const KeptStackThread&) = delete;

    bool joinable() const { return m_Started; }
    void join();
    pthread_t native_handle() const { return m_Thread; }

private:
    pthread_t m_Thread{};
    bool m_Started = false;
    KeptStack m_Stack;
};
