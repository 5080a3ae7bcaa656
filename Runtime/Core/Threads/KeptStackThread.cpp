#include "Runtime/Core/Threads/KeptStackThread.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdint>
#include <mutex>
#include <utility>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Utilities/Word.h"

namespace
{
// Address space only: nothing is committed until a thread touches its stack. At the default
// size this is room for about 5000 threads over the process's life.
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

size_t PageSize()
{
    static const size_t page = size_t(sysconf(_SC_PAGESIZE));
    return page;
}

// A stack of `size` bytes above a guard page, from the range; false when there is no room.
bool TakeStack(size_t size, KeptStack& stack)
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
        return false;
    uint8_t* base = gRange + gRangeUsed + page;
    if (mprotect(base, size, PROT_READ | PROT_WRITE) != 0)
        return false;
    gRangeUsed += size + page;
    stack.base = base;
    stack.size = size;
    return true;
}

void NoteFallback()
{
    const int count = gFallbacks.fetch_add(1) + 1;
    if (count == 1)
        ErrorString("Thread stacks: the engine's kept stack range is used up, could not be reserved or its stack "
                    "did not start a thread; threads that attach to the scripting runtime now start on ordinary "
                    "stacks (1 so far)");
}

struct Body
{
    std::function<void()> run;
};

void* RunBody(void* argument)
{
    Body* body = static_cast<Body*>(argument);
    body->run();
    delete body;
    return nullptr;
}
} // namespace

int CreateThreadOnKeptStack(pthread_t* thread, size_t stackSize, void* (*entry)(void*), void* argument, KeptStack& stack)
{
    stack = KeptStack{};
    const size_t size = stackSize != 0 ? std::max<size_t>(stackSize, size_t(PTHREAD_STACK_MIN)) : kKeptStackDefaultSize;
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    int result = -1;
    if (TakeStack(size + kThreadRecordRoom, stack))
    {
        pthread_attr_setstack(&attributes, stack.base, stack.size);
        result = pthread_create(thread, &attributes, entry, argument);
        if (result != 0)
            ReleaseKeptStackPages(stack);
        pthread_attr_destroy(&attributes);
        pthread_attr_init(&attributes);
    }
    if (result != 0)
    {
        NoteFallback();
        pthread_attr_setstacksize(&attributes, size);
        result = pthread_create(thread, &attributes, entry, argument);
    }
    pthread_attr_destroy(&attributes);
    return result;
}

void ReleaseKeptStackPages(KeptStack& stack)
{
    if (stack.base != nullptr)
        madvise(stack.base, stack.size, MADV_DONTNEED);
    stack = KeptStack{};
}

int GetKeptStackFallbackCount() { return gFallbacks.load(); }

KeptStackThread::KeptStackThread(std::function<void()> body, size_t stackSize)
{
    Body* owned = new Body{std::move(body)};
    const int result = CreateThreadOnKeptStack(&m_Thread, stackSize, &RunBody, owned, m_Stack);
    if (result != 0)
    {
        delete owned;
        ErrorString(FormatString("A kit's thread could not start: %d", result));
        ReleaseKeptStackPages(m_Stack);
        return;
    }
    m_Started = true;
}

KeptStackThread::~KeptStackThread()
{
    if (m_Started)
        join();
}

KeptStackThread::KeptStackThread(KeptStackThread&& other) noexcept
    : m_Thread(other.m_Thread), m_Started(other.m_Started), m_Stack(other.m_Stack)
{
    other.m_Started = false;
    other.m_Stack = KeptStack{};
}

KeptStackThread& KeptStackThread::operator=(KeptStackThread&& other) noexcept
{
    if (this != &other)
    {
        if (m_Started)
            join();
        m_Thread = other.m_Thread;
        m_Started = other.m_Started;
        m_Stack = other.m_Stack;
        other.m_Started = false;
        other.m_Stack = KeptStack{};
    }
    return *this;
}

void KeptStackThread::join()
{
    if (!m_Started)
        return;
    pthread_join(m_Thread, nullptr);
    m_Started = false;
    ReleaseKeptStackPages(m_Stack);
}
