#pragma once
// An engine thread: runs an entry function on a new system thread with the engine's per-thread
// memory set up around it, and maps the engine's four priorities onto the system scheduler.

#include <pthread.h>
#include <sched.h>
#include <cstdint>
#include <ctime>

#include "Runtime/Core/Threads/KeptStackThread.h"
#include "Runtime/Core/Threads/Mutex.h"

enum ThreadPriority
{
    kLowPriority = 0,
    kBelowNormalPriority = 1,
    kNormalPriority = 2,
    kHighPriority = 4
};

// The scheduler calls behind thread priorities. Linux's SCHED_OTHER has min = max = 0, so the
// priority mapping is only observable through a substituted table.
struct SchedulerCalls
{
    int (*getSchedParam)(pthread_t, int* policy, sched_param* param);
    int (*setSchedParam)(pthread_t, int policy, const sched_param* param);
    int (*priorityMin)(int policy);
    int (*priorityMax)(int policy);
};
// Null restores the system calls. Returns the previous table.
const SchedulerCalls* SetSchedulerCalls(const SchedulerCalls* calls);

class Thread;

class PlatformThread
{
public:
    PlatformThread() : m_Thread(0), m_HasThread(false), m_DefaultPriority(0), m_Processor(-1) {}

    void Create(Thread* thread, uint32_t stackSize, int processor);
    // Called first on the new thread: returns once Create has stored the handle, the default
    // priority and the applied priority, so that the thread never sees them half-written.
    void WaitForStart();
    void UpdatePriority(const Thread* thread) const;
    void Join(const Thread* thread);

    bool HasThread() const { return m_HasThread; }
    pthread_t GetHandle() const { return m_Thread; }
    // A thread that will attach to the scripting runtime runs on a kept thread (KeptStackThread.h),
    // which parks when joined and takes the next start.
    void SetStartsOnKeptStack(bool kept) { m_StartsOnKeptStack = kept; }
    int GetDefaultPriority() const { return m_DefaultPriority; }
    int GetProcessor() const { return m_Processor; }

private:
    pthread_t m_Thread;
    bool m_HasThread;
    int m_DefaultPriority;
    int m_Processor;
    bool m_StartsOnKeptStack = false;
    KeptThread* m_KeptThread = nullptr;
    // Held by Create from before the system thread exists until its state is published.
    Mutex m_StartLock;
};

class Thread
{
public:
    typedef int (*EntryFunction)(void* userData);

    Thread();
    // Stops and joins a thread still running: the thread writes into this object when it ends.
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    void Run(EntryFunction entry, void* userData, uint32_t stackSize = 0, int processor = -1);
    void WaitForExit(bool signalQuit = true);
    void SetPriority(int priority);

    bool IsRunning() const { return __atomic_load_n(&m_Running, __ATOMIC_ACQUIRE); }
    bool IsQuitSignaled() const { return __atomic_load_n(&m_QuitRequested, __ATOMIC_ACQUIRE); }
    void SignalQuit() { __atomic_store_n(&m_QuitRequested, true, __ATOMIC_RELEASE); }
    int GetPriority() const { return m_Priority; }
    void SetName(const char* name) { m_Name = name; }
    const char* GetName() const { return m_Name; }
    const PlatformThread& GetPlatformThread() const { return m_PlatformThread; }
    // Before Run: the thread attaches to the scripting runtime, so it runs on a kept thread.
    void SetStartsOnKeptStack(bool kept) { m_PlatformThread.SetStartsOnKeptStack(kept); }
    void* GetUserData() const { return m_UserData; }

    static void Sleep(double seconds);
    // The interval Sleep waits for: whole seconds and microsecond-resolution nanoseconds.
    static timespec SleepInterval(double seconds);
    static pthread_t GetCurrentThreadID();
    static void SetCurrentThreadAsMain();
    static bool EqualsCurrentThreadID(pthread_t thread);

    static void* ThreadEntry(void* thread);

private:
    friend class PlatformThread;

    PlatformThread m_PlatformThread;
    void* m_UserData;
    EntryFunction m_EntryPoint;
    bool m_Running;
    bool m_QuitRequested;
    int m_Priority;
    const char* m_Name;
    int m_Result;
};
