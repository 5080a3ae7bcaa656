/*
 * Starts, prioritises and joins threads, on either plain pthreads or reusable kept threads. Run
 * stores the entry point and sets the running flag, then Create starts the system thread, whose
 * ThreadEntry waits for Create to finish before it sets up memory, calls the entry function and
 * clears the flag. Join ends the cycle and drops the handle. Scheduler queries and changes go
 * through a replaceable call table.
 */
#include "Runtime/Core/Threads/Thread.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/KeptStackThread.h"
#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Runtime/Core/Utilities/Word.h"

#include <cerrno>
#include <cmath>

namespace
{
const SchedulerCalls kSystemSchedulerCalls = {pthread_getschedparam, pthread_setschedparam, sched_get_priority_min,
                                              sched_get_priority_max};
const SchedulerCalls* g_SchedulerCalls = &kSystemSchedulerCalls;
}

const SchedulerCalls* SetSchedulerCalls(const SchedulerCalls* calls)
{
    const SchedulerCalls* previous = g_SchedulerCalls;
    g_SchedulerCalls = calls ? calls : &kSystemSchedulerCalls;
    return previous;
}

void PlatformThread::Create(Thread* thread, uint32_t stackSize, int processor)
{
    // The new thread may look at its own handle at once (a self-join, say): it waits on this lock
    // until everything below is stored.
    Mutex::AutoLock start(m_StartLock);
    // Stays 0 when the scheduler query below fails; otherwise it becomes the priority the thread
    // started with.
    m_DefaultPriority = 0;
    m_Processor = processor;

    pthread_t handle;
    int result;
    if (m_StartsOnKeptStack)
    {
        m_KeptThread = StartOnKeptThread([thread] { Thread::ThreadEntry(thread); }, stackSize);
        result = m_KeptThread != nullptr ? 0 : -1;
        handle = GetKeptThreadHandle(m_KeptThread);
    }
    else if (stackSize != 0)
    {
        pthread_attr_t attr;
        pthread_attr_init(&attr);
        pthread_attr_setstacksize(&attr, stackSize);
        result = pthread_create(&handle, &attr, Thread::ThreadEntry, thread);
        pthread_attr_destroy(&attr);
    }
    else
        result = pthread_create(&handle, nullptr, Thread::ThreadEntry, thread);

    if (result != 0)
    {
        m_HasThread = false;
        // Run set the flag before calling here, so a failed start has to take it back.
        __atomic_store_n(&thread->m_Running, false, __ATOMIC_RELEASE);
        return;
    }
    m_Thread = handle;
    m_HasThread = true;

    int policy;
    sched_param param;
    if (g_SchedulerCalls->getSchedParam(m_Thread, &policy, &param) == 0)
        m_DefaultPriority = param.sched_priority;

    // Run does not reset m_Priority, so a level set during an earlier run is applied again to the
    // new system thread.
    if (thread->m_Priority != kNormalPriority)
        UpdatePriority(thread);
}

void PlatformThread::WaitForStart()
{
    // Create holds this lock until the handle and priority are stored, so acquiring it once is the
    // whole wait.
    Mutex::AutoLock start(m_StartLock);
}

void PlatformThread::UpdatePriority(const Thread* thread) const
{
    if (!m_HasThread)
        return;
    int policy;
    sched_param param;
    if (g_SchedulerCalls->getSchedParam(m_Thread, &policy, &param) != 0)
    {
        ErrorString("pthread_getschedparam(m_Thread, &policy, &param)");
        return;
    }
    const int minimum = g_SchedulerCalls->priorityMin(policy);
    const int maximum = g_SchedulerCalls->priorityMax(policy);

    int target;
    switch (thread->m_Priority)
    {
    case kHighPriority: target = maximum; break;
    case kNormalPriority: target = m_DefaultPriority; break;
    // Halfway between the policy's minimum and the starting priority: with minimum 1 and default
    // 51 this gives 1 + 50 / 2 = 26.
    case kBelowNormalPriority: target = minimum + (m_DefaultPriority - minimum) / 2; break;
    default: target = minimum; break;
    }
    // Under Linux's SCHED_OTHER the minimum and maximum are both 0, so every level gives the same
    // target and no set call is made.
    if (target == param.sched_priority)
        return;
    param.sched_priority = target;
    if (g_SchedulerCalls->setSchedParam(m_Thread, policy, &param) != 0)
        ErrorString("pthread_setschedparam(m_Thread, policy, &param)");
}

void PlatformThread::Join(const Thread* thread)
{
    // Checked before any waiting, since a thread joining itself would wait for its own return. The
    // handle is kept, so another thread can still join.
    if (m_HasThread && pthread_equal(m_Thread, pthread_self()))
    {
        ErrorString(FormatString("***Thread '%s' tried to join itself!***", thread->m_Name ? thread->m_Name : ""));
        return;
    }
    if (!m_HasThread)
        return;
    if (m_KeptThread != nullptr)
    {
        JoinKeptThread(m_KeptThread);
        // Once parked, the kept thread may run somebody else's body, so this object must let go of
        // it.
        m_KeptThread = nullptr;
    }
    else if (const int result = pthread_join(m_Thread, nullptr); result != 0)
        ErrorString(FormatString("Error joining threads: %d", result));
    m_HasThread = false;
    m_Thread = 0;
}

Thread::Thread()
    : m_UserData(nullptr), m_EntryPoint(nullptr), m_Running(false), m_QuitRequested(false),
      m_Priority(kNormalPriority), m_Name(nullptr), m_Result(0)
{
}

Thread::~Thread()
{
    // Destruction from another thread asks for quit and blocks until the entry function returns;
    // on the thread itself the join is skipped.
    if (m_PlatformThread.HasThread() && !pthread_equal(m_PlatformThread.GetHandle(), pthread_self()))
        WaitForExit(true);
}

void Thread::Run(EntryFunction entry, void* userData, uint32_t stackSize, int processor)
{
    __atomic_store_n(&m_QuitRequested, false, __ATOMIC_RELEASE);
    m_EntryPoint = entry;
    m_UserData = userData;
    // Set before the thread exists: a short entry function could otherwise finish and clear the
    // flag before this store, leaving it true.
    __atomic_store_n(&m_Running, true, __ATOMIC_RELEASE);
    m_PlatformThread.Create(this, stackSize, processor);
}

void* Thread::ThreadEntry(void* argument)
{
    Thread* thread = static_cast<Thread*>(argument);
    thread->m_PlatformThread.WaitForStart();
    MemoryManager::ThreadInitialize(0);
    thread->m_Result = thread->m_EntryPoint(thread->m_UserData);
    // Cleared after the result is stored but before memory cleanup, so a false flag does not mean
    // the thread is done with its cleanup; joining waits for that too.
    __atomic_store_n(&thread->m_Running, false, __ATOMIC_SEQ_CST);
    MemoryManager::ThreadCleanup();
    return nullptr;
}

void Thread::WaitForExit(bool signalQuit)
{
    // Quitting is only a request; the join below lasts until the entry function returns by itself.
    if (IsRunning() && signalQuit)
        SignalQuit();
    m_PlatformThread.Join(this);
    __atomic_store_n(&m_Running, false, __ATOMIC_RELEASE);
}

void Thread::SetPriority(int priority)
{
    // Ignored unless the thread is running, so a level chosen before Run is not remembered.
    if (!IsRunning() || priority == m_Priority)
        return;
    m_Priority = priority;
    m_PlatformThread.UpdatePriority(this);
}

timespec Thread::SleepInterval(double seconds)
{
    timespec interval;
    double whole = std::floor(seconds);
    interval.tv_sec = time_t(whole);
    // The fraction is cut to whole microseconds: 1.25 seconds gives 1 second and 250000
    // microseconds, stored as 250000000 nanoseconds.
    interval.tv_nsec = long((long long)((seconds - whole) * 1000000.0) * 1000);
    return interval;
}

void Thread::Sleep(double seconds)
{
    timespec interval = SleepInterval(seconds);
    // An interrupted nanosleep writes the remaining time back into the interval, so the retry
    // sleeps only for what is left.
    while (nanosleep(&interval, &interval) != 0 && errno == EINTR)
    {
    }
}

pthread_t Thread::GetCurrentThreadID()
{
    return pthread_self();
}

void Thread::SetCurrentThreadAsMain()
{
    SetMainThreadID(pthread_self());
}

bool Thread::EqualsCurrentThreadID(pthread_t thread)
{
    return pthread_equal(thread, pthread_self()) != 0;
}
