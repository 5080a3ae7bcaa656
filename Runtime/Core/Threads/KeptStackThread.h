#pragma once
// Threads that attach to the scripting runtime run on kept threads: system threads the engine
// starts on demand and never ends. When a body given to one has returned and its owner has joined
// it, the thread parks, and the next body started anywhere runs on it.
//
// The installed runtime's collector keys its per-thread records by the system's thread handle,
// which is the address of the thread's record at the top of its stack. A runtime thread that ended
// leaves its record behind, and a thread started later on that stack has the ended thread's handle:
// it allocates through the stale record and faults. So each kept thread starts on a stack carved
// from one address range the engine reserves for the process's life, which no other thread ever
// had and no later thread is given; and since a kept thread never ends, its stack is never given
// to a second thread either. The range is spent once per thread that was needed at the same
// time, never once per start: the engine's attaching threads (the loading thread, each mixer's
// output thread, the game-service completion workers) are a small set reused for the process's
// whole life.

#include <pthread.h>

#include <cstddef>
#include <functional>

// The stack a kept thread has at least.
constexpr size_t kKeptStackDefaultSize = 2u << 20;

struct KeptThread;

// Runs `body` on a kept thread with a stack of at least `stackSize` bytes (0: the default): a
// parked one when there is one, else a new one. The thread is the caller's until
// JoinKeptThread. Null, logged, when no thread could be started.
KeptThread* StartOnKeptThread(std::function<void()> body, size_t stackSize = 0);
// Waits until the body has returned and its captures are destroyed; the thread then parks with
// the scheduling it started with.
void JoinKeptThread(KeptThread* thread);
pthread_t GetKeptThreadHandle(const KeptThread* thread);

// How many kept threads the process has started (running or parked), and how many of those
// started on an ordinary stack because the kept range was used up or could not be reserved.
int GetKeptThreadCount();
int GetKeptStackFallbackCount();

// std::thread's shape over a kept thread, for the kits' threads that may attach to the runtime.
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

    bool joinable() const { return m_Thread != nullptr; }
    void join();
    pthread_t native_handle() const;

private:
    KeptThread* m_Thread = nullptr;
};
