/*
 * Tests a recursive mutex with real threads: the locked query, the lock count and the scoped lock.
 * What others see is asked on a second thread, joined before its answer is read, because the
 * holder's own attempts succeed.
 */
#include "Runtime/Core/Threads/Mutex.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

TEST(MutexTest, IsLockedOnlyForOtherThreadsHolding)
{
    Mutex mutex;
    EXPECT_FALSE(mutex.IsLocked());
    mutex.Lock();
    // The holder's own try succeeds.
    EXPECT_FALSE(mutex.IsLocked());
    bool seenFromOther = false;
    std::thread other([&] { seenFromOther = mutex.IsLocked(); });
    other.join();
    EXPECT_TRUE(seenFromOther);
    mutex.Unlock();
    std::thread after([&] { seenFromOther = mutex.IsLocked(); });
    after.join();
    EXPECT_FALSE(seenFromOther);
}

TEST(MutexTest, RecursiveLockNeedsAsManyUnlocks)
{
    Mutex mutex;
    mutex.Lock();
    EXPECT_TRUE(mutex.TryLock());
    mutex.Lock();
    auto otherCanTake = [&] {
        bool taken = false;
        std::thread t([&] {
            taken = mutex.TryLock();
            if (taken)
                mutex.Unlock();
        });
        t.join();
        return taken;
    };
    // Three locks are held, counting the TryLock; two unlocks leave one, which still keeps the
    // other thread out.
    mutex.Unlock();
    mutex.Unlock();
    EXPECT_FALSE(otherCanTake());
    mutex.Unlock();
    EXPECT_TRUE(otherCanTake());
}

TEST(MutexTest, AutoLockExcludesOtherThreads)
{
    Mutex mutex;
    long counter = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 20000; ++i)
            {
                Mutex::AutoLock lock(mutex);
                // The nested lock would hang here if the mutex were not recursive.
                Mutex::AutoLock again(mutex);
                // Reading and writing in two steps would lose counts if threads overlapped, so 4
                // times 20000 must give exactly 80000.
                long v = counter;
                counter = v + 1;
            }
        });
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(80000, counter);
}
