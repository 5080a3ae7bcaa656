/*
 * Tests a semaphore, and a lock that uses the same system calls, by swapping those calls for
 * counting, interrupted or failing ones. CallsScope installs a table of function pointers and puts
 * the previous one back when it ends. It is declared before the semaphore or lock it serves, so
 * that destruction, which runs in reverse order, still goes through the replaced calls. Failures
 * are checked through the captured console text.
 */
#include "Runtime/Core/Threads/Semaphore.h"
#include "Tests/Runtime/Core/Logging/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <thread>
#include <vector>

namespace
{
// Atomic because the contended test's threads can be inside the counting calls at the same time.
std::atomic<int> g_Waits{0};
std::atomic<int> g_Posts{0};
std::atomic<int> g_Interruptions{0};

int CountingWait(sem_t* s)
{
    ++g_Waits;
    return sem_wait(s);
}
int CountingPost(sem_t* s)
{
    ++g_Posts;
    return sem_post(s);
}
// Interrupted a few times before the real wait.
int InterruptedWait(sem_t* s)
{
    // fetch_sub returns the value before the subtraction. Starting from 3, three calls fail, and
    // the fourth sees 0, really waits and leaves -1, which is why the test expects a value below
    // zero.
    if (g_Interruptions.fetch_sub(1) > 0)
    {
        errno = EINTR;
        return -1;
    }
    return sem_wait(s);
}
int FailingInit(sem_t*, int, unsigned)
{
    // On Linux this is 28, the number in the expected log text; EINVAL below is 22.
    errno = ENOSPC;
    return -1;
}
int FailingCall(sem_t*)
{
    errno = EINVAL;
    return -1;
}
// Goes with FailingInit: sem_destroy must not be given a semaphore that was never initialised.
int NoDestroy(sem_t*) { return 0; }

const SemaphoreCalls kCounting = {sem_init, sem_destroy, CountingWait, CountingPost};
const SemaphoreCalls kInterrupted = {sem_init, sem_destroy, InterruptedWait, sem_post};

struct CallsScope
{
    explicit CallsScope(const SemaphoreCalls* calls) : previous(SetSemaphoreCalls(calls)) {}
    ~CallsScope() { SetSemaphoreCalls(previous); }
    // Only the pointer is kept, so a table must outlive the scope that installs it.
    const SemaphoreCalls* previous;
};
}

TEST(SemaphoreLockTest, UncontendedLockNeverEntersTheKernel)
{
    CallsScope calls(&kCounting);
    g_Waits = 0;
    g_Posts = 0;
    SemaphoreLock lock;
    // One thread alone finds the lock free each time, so neither a wait nor a post is needed.
    for (int i = 0; i < 100; ++i)
    {
        lock.Lock();
        lock.Unlock();
    }
    EXPECT_EQ(0, g_Waits.load());
    EXPECT_EQ(0, g_Posts.load());
}

TEST(SemaphoreLockTest, ContendedThreadsNeverHoldItTogether)
{
    CallsScope calls(&kCounting);
    SemaphoreLock lock;
    std::atomic<int> inside{0};
    std::atomic<int> overlaps{0};
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 5000; ++i)
            {
                SemaphoreLock::AutoLock guard(lock);
                // The returned value is the number of threads inside before this one, so anything
                // but 0 is an overlap. The plain counter is a second check, since lost increments
                // would leave it below 4 times 5000.
                if (inside.fetch_add(1) != 0)
                    ++overlaps;
                ++counter;
                inside.fetch_sub(1);
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(0, overlaps.load());
    EXPECT_EQ(20000, counter);
}

TEST(SemaphoreTest, InterruptedWaitIsResumed)
{
    CallsScope calls(&kInterrupted);
    g_Interruptions = 3;
    ConsoleCapture console;
    Semaphore semaphore;
    // Posted beforehand, so the wait returns once the interruptions are used up instead of
    // blocking the test.
    semaphore.Signal();
    semaphore.WaitForSignal();
    EXPECT_EQ("", console.Text());
    EXPECT_LT(g_Interruptions.load(), 0);
}

TEST(SemaphoreTest, FailuresAreLoggedWithTheirVerbAndLine)
{
    enum Use
    {
        kCreateOnly,
        kSignal,
        kWait
    };
    struct Case
    {
        SemaphoreCalls calls;
        Use use;
        const char* expected;
        // How often "Failed to" must appear in the log. The last case expects two, one for the
        // failed creation and one for the wait.
        int failures;
    } cases[] = {
        {{FailingInit, NoDestroy, sem_wait, sem_post}, kCreateOnly, "Failed to open a semaphore (errno:28)\n\n \n(Filename:  Line: 36)", 1},
        {{sem_init, FailingCall, sem_wait, sem_post}, kCreateOnly, "Failed to close a semaphore (errno:22)\n\n \n(Filename:  Line: 46)", 1},
        {{sem_init, sem_destroy, FailingCall, sem_post}, kWait, "Failed to wait on a semaphore (errno:22)\n\n \n(Filename:  Line: 56)", 1},
        {{sem_init, sem_destroy, sem_wait, FailingCall}, kSignal, "Failed to post to a semaphore (errno:22)\n\n \n(Filename:  Line: 66)", 1},
        // A semaphore that could not be created fails every use instead of touching it.
        {{FailingInit, NoDestroy, sem_wait, sem_post}, kWait, "Failed to wait on a semaphore (errno:22)", 2},
    };
    for (const Case& c : cases)
    {
        ConsoleCapture console;
        {
            // The inner block destroys the semaphore before the log is read, so a failure to close
            // it is captured too.
            CallsScope calls(&c.calls);
            Semaphore semaphore;
            if (c.use == kSignal)
                semaphore.Signal();
            else if (c.use == kWait)
                semaphore.WaitForSignal();
        }
        EXPECT_TRUE(console.Contains(c.expected)) << c.expected << "\n--- got:\n" << console.Text();
        EXPECT_EQ(c.failures, console.Count("Failed to")) << console.Text();
    }
}

TEST(SemaphoreTest, TryWaitTakesEveryPendingCountWithoutBlocking)
{
    ConsoleCapture console;
    Semaphore semaphore;
    // With nothing posted, the try returns false at once where a wait would block.
    EXPECT_FALSE(semaphore.TryWaitForSignal());
    for (int i = 0; i < 3; ++i)
        semaphore.Signal();
    int taken = 0;
    while (semaphore.TryWaitForSignal())
        ++taken;
    EXPECT_EQ(3, taken);
    // Drained: the next post wakes one wait, not four.
    semaphore.Signal();
    semaphore.WaitForSignal();
    EXPECT_FALSE(semaphore.TryWaitForSignal());
    EXPECT_EQ("", console.Text());
}

TEST(SemaphoreTest, AFailedTryWaitIsLoggedAndTakesNothing)
{
    // The fifth entry is the try-wait call, which the other tables leave out.
    const SemaphoreCalls failing = {sem_init, sem_destroy, sem_wait, sem_post, FailingCall};
    ConsoleCapture console;
    {
        CallsScope calls(&failing);
        Semaphore semaphore;
        // A count is pending, so a false result can come only from the failing call, not from an
        // empty semaphore.
        semaphore.Signal();
        EXPECT_FALSE(semaphore.TryWaitForSignal());
    }
    EXPECT_TRUE(console.Contains("Failed to wait on a semaphore (errno:22)\n\n \n(Filename:  Line: 76)")) << console.Text();
}
