#include "Runtime/Core/Threads/KeptStackThread.h"

#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"

struct KeptThread
{
    pthread_t handle{};
    // What the stack holds for bodies, beside the thread's own record.
    size_t stackSize = 0;
    std::mutex lock;
    std::condition_variable changed;
    std::function<void()> body;
    enum State
    {
        kParked,
        kRunning,
        kReturned
    } state = kParked;
    // The scheduling the thread started with, given back before the thread parks.
    int policy = SCHED_OTHER;
    sched_param scheduling{};
    bool knowsScheduling = false;
};

namespace
{
// Address space only: nothing is committed until a thread touches its stack. At the default size
// this is room for about 5000 kept threads at the same time.
constexpr size_t kKeptRangeSize = size_t(16) << 30;
// On a stack the caller gives, the C library puts the thread's static TLS and its own record at
// the top of it, so the thread has less than it asked for; with a sanitizer runtime the static TLS
// alone is near a megabyte, and a smaller stack fails to start at all. Room for them is added, as
// address space that costs nothing until touched.
constexpr size_t kThreadRecordRoom = size_t(1) << 20;

std::mutex gRangeLock;
uint8_t* gRange = nullptr;
bool gRangeTried = false;
size_t gRangeUsed = 0;
std::atomic<int> gFallbacks{0};
std::atomic<int> gThreadCount{0};

// The parked threads. Never destroyed: a body may still start or end while the process exits.
struct Parked
{
    std::mutex lock;
    std::vector<KeptThread*> threads;
};
Parked& GetParked()
{
    static Parked* parked = new Parked;
    return *parked;
}

size_t PageSize()
{
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return page;
}

// A stack of at least `size` bytes (rounded up to whole pages) above a guard page, from the range;
// null when there is no room. The addresses are never handed out again.
void* TakeStack(size_t& size)
{
    const size_t page = PageSize();
    size = (size + page - 1) / page * page;
    std::lock_guard<std::mutex> lock(gRangeLock);
    if (!gRangeTried)
    {
        gRangeTried = true;
        void* range = mmap(nullptr, kKeptRangeSize, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        gRange = range == MAP_FAILED ? nullptr : static_cast<uint8_t*>(range);
    }
    if (gRange == nullptr || kKeptRangeSize - gRangeUsed < size + page)
        return nullptr;
    uint8_t* base = gRange + gRangeUsed + page;
    if (mprotect(base, size, PROT_READ | PROT_WRITE) != 0)
        return nullptr;
    gRangeUsed += size + page;
    return base;
}

void NoteFallback()
{
    const int count = gFallbacks.fetch_add(1) + 1;
    if (count == 1)
        ErrorString("Thread stacks: the engine's kept stack range is used up, could not be reserved or its stack "
                    "did not start a thread; threads that attach to the scripting runtime now start on ordinary "
                    "stacks (1 so far)");
}

void* RunKeptThread(void* argument)
{
    KeptThread* self = static_cast<KeptThread*>(argument);
    std::unique_lock<std::mutex> lock(self->lock);
    self->knowsScheduling = pthread_getschedparam(pthread_self(), &self->policy, &self->scheduling) == 0;
    for (;;)
    {
        self->changed.wait(lock, [self] { return self->state == KeptThread::kRunning; });
        std::function<void()> body = std::move(self->body);
        self->body = nullptr;
        lock.unlock();
        body();
        // What the body holds is let go here, before its owner's join returns, as with a thread
        // that ends.
        body = nullptr;
        lock.lock();
        self->state = KeptThread::kReturned;
        self->changed.notify_all();
    }
}

// A new thread, detached (it never ends) and parked; null when it could not start.
KeptThread* StartThread(size_t stackSize)
{
    KeptThread* thread = new KeptThread;
    thread->stackSize = stackSize;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    int result = -1;
    size_t keptSize = stackSize + kThreadRecordRoom;
    if (void* stack = TakeStack(keptSize))
    {
        // A stack that did not start a thread stays unused: its addresses are not handed out again.
        pthread_attr_setstack(&attributes, stack, keptSize);
        result = pthread_create(&thread->handle, &attributes, &RunKeptThread, thread);
        pthread_attr_destroy(&attributes);
        pthread_attr_init(&attributes);
        pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
    }
    if (result != 0)
    {
        NoteFallback();
        pthread_attr_setstacksize(&attributes, stackSize);
        result = pthread_create(&thread->handle, &attributes, &RunKeptThread, thread);
    }
    pthread_attr_destroy(&attributes);
    if (result != 0)
    {
        ErrorString(FormatString("A kept thread could not start: %d", result));
        delete thread;
        return nullptr;
    }
    gThreadCount.fetch_add(1);
    return thread;
}
} // namespace

KeptThread* StartOnKeptThread(std::function<void()> body, size_t stackSize)
{
    const size_t size = std::max({stackSize, size_t(PTHREAD_STACK_MIN), kKeptStackDefaultSize});
    KeptThread* thread = nullptr;
    {
        Parked& parked = GetParked();
        std::lock_guard<std::mutex> lock(parked.lock);
        // The most recently parked first: its stack pages are the likeliest still in memory.
        for (auto it = parked.threads.rbegin(); it != parked.threads.rend(); ++it)
        {
            if ((*it)->stackSize >= size)
            {
                thread = *it;
                parked.threads.erase(std::next(it).base());
                break;
            }
        }
    }
    if (thread == nullptr)
        thread = StartThread(size);
    if (thread == nullptr)
        return nullptr;
    {
        std::lock_guard<std::mutex> lock(thread->lock);
        thread->body = std::move(body);
        thread->state = KeptThread::kRunning;
    }
    thread->changed.notify_all();
    return thread;
}

void JoinKeptThread(KeptThread* thread)
{
    if (thread == nullptr)
        return;
    {
        std::unique_lock<std::mutex> lock(thread->lock);
        thread->changed.wait(lock, [thread] { return thread->state == KeptThread::kReturned; });
        thread->state = KeptThread::kParked;
    }
    // A priority one body set is not the next body's.
    int policy;
    sched_param scheduling;
    if (thread->knowsScheduling && pthread_getschedparam(thread->handle, &policy, &scheduling) == 0 &&
        (policy != thread->policy || scheduling.sched_priority != thread->scheduling.sched_priority))
        pthread_setschedparam(thread->handle, thread->policy, &thread->scheduling);
    Parked& parked = GetParked();
    std::lock_guard<std::mutex> lock(parked.lock);
    parked.threads.push_back(thread);
}

pthread_t GetKeptThreadHandle(const KeptThread* thread) { return thread != nullptr ? thread->handle : pthread_t{}; }

int GetKeptThreadCount() { return gThreadCount.load(); }

int GetKeptStackFallbackCount() { return gFallbacks.load(); }

KeptStackThread::KeptStackThread(std::function<void()> body, size_t stackSize)
    : m_Thread(StartOnKeptThread(std::move(body), stackSize))
{
}

KeptStackThread::~KeptStackThread() { join(); }

KeptStackThread::KeptStackThread(KeptStackThread&& other) noexcept : m_Thread(other.m_Thread) { other.m_Thread = nullptr; }

KeptStackThread& KeptStackThread::operator=(KeptStackThread&& other) noexcept
{
    if (this != &other)
    {
        join();
        m_Thread = other.m_Thread;
        other.m_Thread = nullptr;
    }
    return *this;
}

void KeptStackThread::join()
{
    if (m_Thread == nullptr)
        return;
    if (pthread_equal(m_Thread->handle, pthread_self()))
    {
        // The body would wait for itself to return.
        ErrorString("A kept thread tried to join itself");
        return;
    }
    JoinKeptThread(m_Thread);
    m_Thread = nullptr;
}

pthread_t KeptStackThread::native_handle() const { return GetKeptThreadHandle(m_Thread); }
