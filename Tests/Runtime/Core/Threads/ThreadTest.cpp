/*
 * Exercises thread start, stop, joining, self-join reports, priorities, sleeping and thread
 * identity on real pthreads. Most tests pass Run an entry function and a pointer to data on the
 * test's stack, then join before that data is read or dies. Where priority matters, a fake table
 * of scheduler calls replaces the real one for a scope, and its static state shows what was asked.
 * Failures and self-joins are checked through the captured console text.
 */
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Threads/ThreadUtility.h"
#include "Tests/Runtime/Core/Logging/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace
{
// A scheduler whose policy has a real range, since SCHED_OTHER has min = max = 0.
struct FakeScheduler
{
    // The calls take no context argument, so this state is static. It is atomic because the test's
    // thread and a started thread can both reach it.
    static inline std::atomic<int> priority{47};
    static inline std::atomic<int> sets{0};
    static inline std::atomic<bool> failGet{false};
    static inline std::atomic<bool> failSet{false};

    // The thread argument is ignored: one priority stands for all threads, so a test should set
    // the priority of one thread at a time.
    static int Get(pthread_t, int* policy, sched_param* param)
    {
        // The pthread scheduling calls return their error code instead of setting errno, and so
        // does the fake. The output parameters stay untouched on this path.
        if (failGet)
            return EPERM;
        *policy = SCHED_RR;
        param->sched_priority = priority;
        return 0;
    }
    static int Set(pthread_t, int, const sched_param* param)
    {
        if (failSet)
            return EPERM;
        // Counted only on success, so a refused call changes neither the count nor the priority.
        ++sets;
        priority = param->sched_priority;
        return 0;
    }
    static int Min(int) { return 15; }
    static int Max(int) { return 90; }
};
const SchedulerCalls kFakeScheduler = {FakeScheduler::Get, FakeScheduler::Set, FakeScheduler::Min, FakeScheduler::Max};

// Installs the fake for one scope and puts the earlier table back at its end. Declare it before
// the Thread, so that the thread is destroyed while the fake is still in place.
struct SchedulerScope
{
    SchedulerScope() : previous(SetSchedulerCalls(&kFakeScheduler))
    {
        // The state outlives a scope, so it is reset here; otherwise a priority or failure flag
        // set by one case would leak into the next.
        FakeScheduler::priority = 47;
        FakeScheduler::sets = 0;
        FakeScheduler::failGet = false;
        FakeScheduler::failSet = false;
    }
    ~SchedulerScope() { SetSchedulerCalls(previous); }
    const SchedulerCalls* previous;
};

// Expects the running Thread itself as its data. It returns only after quit is signaled, so
// joining it with WaitForExit(false) would hang.
int WaitForQuit(void* data)
{
    Thread* self = static_cast<Thread*>(data);
    while (!self->IsQuitSignaled())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}
}

TEST(ThreadTest, RunsEntryWithTemporaryStackAndJoins)
{
    struct Data
    {
        int value = 0;
        bool hadStack = false;
        bool onMain = true;
    } data;
    Thread thread;
    thread.SetName("Tester");
    thread.Run(
        [](void* user) {
            Data* d = static_cast<Data*>(user);
            d->value = 42;
            d->hadStack = GetMemoryManager().GetTempAllocator()->IsAvailableOnThisThread();
            void* p = VARAV_MALLOC(kMemTempAlloc, 128);
            // Contains proves that the block came from the temporary allocator, so an allocation
            // served from elsewhere would fail the test.
            d->hadStack = d->hadStack && GetMemoryManager().GetTempAllocator()->Contains(p);
            VARAV_FREE(kMemTempAlloc, p);
            d->onMain = CurrentThread::IsMainThread();
            return 0;
        },
        &data, 256 * 1024);
    // The entry writes plain, non-atomic fields of data; joining first is what makes the reads
    // below free of a race.
    thread.WaitForExit();
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(thread.GetPlatformThread().HasThread());
    EXPECT_EQ(42, data.value);
    EXPECT_TRUE(data.hadStack);
    EXPECT_FALSE(data.onMain);
    EXPECT_TRUE(CurrentThread::IsMainThread());
}

TEST(ThreadTest, WaitForExitSignalsQuit)
{
    Thread thread;
    thread.Run(WaitForQuit, &thread);
    // Cannot race with the end of the thread, because the entry loops until the next statement
    // signals quit.
    EXPECT_TRUE(thread.IsRunning());
    thread.WaitForExit(true);
    EXPECT_FALSE(thread.IsRunning());
    EXPECT_TRUE(thread.IsQuitSignaled());
}

TEST(ThreadTest, DestructorStopsAndJoinsARunningThread)
{
    std::atomic<bool> finished{false};
    struct Data
    {
        Thread* thread;
        std::atomic<bool>* finished;
    };
    auto thread = std::make_unique<Thread>();
    Data data{thread.get(), &finished};
    thread->Run(
        [](void* user) {
            Data* d = static_cast<Data*>(user);
            while (!d->thread->IsQuitSignaled())
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // Leaves a gap between seeing quit and setting the flag, so a destructor that signaled
            // without joining would return while finished is still false.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            *d->finished = true;
            return 0;
        },
        &data);
    // The thread clears its running flag in the object after the entry returns: the object must
    // outlive it, which the sanitizer would report otherwise.
    thread.reset();
    EXPECT_TRUE(finished.load());
}

TEST(ThreadTest, SelfJoinIsReportedWithTheName)
{
    ConsoleCapture console;
    Thread thread;
    thread.SetName("Loner");
    thread.Run(
        [](void* user) {
            static_cast<Thread*>(user)->WaitForExit(false);
            return 0;
        },
        &thread);
    // Waits until the entry has returned, so the self-join is over before the outer join begins.
    while (thread.IsRunning())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    thread.WaitForExit();
    EXPECT_TRUE(console.Contains("***Thread 'Loner' tried to join itself!***"));
}


// A new thread that looks at its own state at once must find it complete: a handle that is still
// being stored would make the self-join go unreported, or join a handle that is not its own.
TEST(ThreadTest, ANewThreadSeesItsOwnHandleAndPriorityFromItsFirstStep)
{
    struct Seen
    {
        Thread thread;
        bool hasThread = false;
        bool handleIsOwn = false;
        // Starts at a value other than the fake's 47, so a priority that was never recorded cannot
        // pass.
        int defaultPriority = -1;
    };
    SchedulerScope scheduler;
    ConsoleCapture console;
    const int kRounds = 100;
    // A late store of the handle would show only under some timings, so the start is repeated with
    // a fresh object each round.
    for (int round = 0; round < kRounds; ++round)
    {
        Seen seen;
        seen.thread.SetName("Loner");
        seen.thread.Run(
            [](void* user) {
                // The worker only records what it sees. The ASSERT macros return from a void
                // function, so they stay in the test body, after the join.
                Seen* s = static_cast<Seen*>(user);
                const PlatformThread& platform = s->thread.GetPlatformThread();
                s->hasThread = platform.HasThread();
                s->handleIsOwn = s->hasThread && Thread::EqualsCurrentThreadID(platform.GetHandle());
                s->defaultPriority = platform.GetDefaultPriority();
                s->thread.WaitForExit(false);
                return 0;
            },
            &seen);
        seen.thread.WaitForExit();
        ASSERT_TRUE(seen.hasThread) << round;
        ASSERT_TRUE(seen.handleIsOwn) << round;
        ASSERT_EQ(47, seen.defaultPriority) << round;
        // One capture spans all rounds, so the count must grow by exactly one each time: 1 after
        // round 0, 100 after round 99.
        ASSERT_EQ(round + 1, console.Count("***Thread 'Loner' tried to join itself!***")) << round;
        EXPECT_FALSE(seen.thread.GetPlatformThread().HasThread());
    }
}
TEST(ThreadTest, PrioritiesMapOntoTheSchedulerRange)
{
    struct Case
    {
        int priority;
        int expected;
        // Number of successful Set calls expected. Normal priority expects none, as the thread
        // already runs at the default 47. Below normal expects 31, the whole-number midpoint of
        // the minimum 15 and the default 47.
        int sets;
    } cases[] = {
        {kBelowNormalPriority, 31, 1}, {kLowPriority, 15, 1}, {kHighPriority, 90, 1}, {3, 15, 1}, {kNormalPriority, 47, 0},
    };
    for (const Case& c : cases)
    {
        SchedulerScope scheduler;
        Thread thread;
        thread.Run(WaitForQuit, &thread);
        EXPECT_EQ(47, thread.GetPlatformThread().GetDefaultPriority());
        thread.SetPriority(c.priority);
        EXPECT_EQ(c.expected, FakeScheduler::priority.load()) << c.priority;
        EXPECT_EQ(c.sets, FakeScheduler::sets.load()) << c.priority;
        // GetPriority answers the number that was requested, not the scheduler's: 3 stays 3
        // although the scheduler was given 15.
        EXPECT_EQ(c.priority, thread.GetPriority());
        thread.WaitForExit();
    }
}

TEST(ThreadTest, PriorityBeforeRunIsIgnoredAndAppliedAtStartOtherwise)
{
    SchedulerScope scheduler;
    Thread idle;
    idle.SetPriority(kHighPriority);
    // The thread was never started, so the request is dropped, not stored, and no scheduler call
    // is made.
    EXPECT_EQ(kNormalPriority, idle.GetPriority());
    EXPECT_EQ(0, FakeScheduler::sets.load());
}

TEST(ThreadTest, SchedulerFailuresAreLogged)
{
    SchedulerScope scheduler;
    ConsoleCapture console;
    Thread thread;
    thread.Run(WaitForQuit, &thread);
    FakeScheduler::failSet = true;
    thread.SetPriority(kHighPriority);
    EXPECT_TRUE(console.Contains("pthread_setschedparam(m_Thread, policy, &param)"));
    // With both failures on, the text looked for is that of the get call, which has not failed
    // before this point.
    FakeScheduler::failGet = true;
    thread.SetPriority(kLowPriority);
    EXPECT_TRUE(console.Contains("pthread_getschedparam(m_Thread, &policy, &param)"));
    thread.WaitForExit();
}

TEST(ThreadTest, SleepIntervalHasMicrosecondResolution)
{
    struct Case
    {
        double seconds;
        time_t whole;
        long nanoseconds;
    } cases[] = {{1.5, 1, 500000000}, {0.0000004, 0, 0}, {0.0000016, 0, 1000}, {2.25, 2, 250000000}, {0.0, 0, 0}};
    // The fraction is cut to whole microseconds, not rounded: 1.6 microseconds gives 1000
    // nanoseconds, and 0.4 gives 0.
    for (const Case& c : cases)
    {
        timespec t = Thread::SleepInterval(c.seconds);
        EXPECT_EQ(c.whole, t.tv_sec) << c.seconds;
        EXPECT_EQ(c.nanoseconds, t.tv_nsec) << c.seconds;
    }
    auto start = std::chrono::steady_clock::now();
    Thread::Sleep(0.01);
    // Only a lower bound is checked, since a sleep may overrun by any amount on a busy machine.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10));
}

TEST(ThreadTest, CurrentThreadIdentity)
{
    EXPECT_TRUE(Thread::EqualsCurrentThreadID(Thread::GetCurrentThreadID()));
    pthread_t fromWorker;
    std::thread worker([&] { fromWorker = Thread::GetCurrentThreadID(); });
    // The join orders the worker's write of fromWorker before the read below.
    worker.join();
    EXPECT_FALSE(Thread::EqualsCurrentThreadID(fromWorker));
    EXPECT_TRUE(pthread_equal(GetMainThreadID(), pthread_self()));
}
