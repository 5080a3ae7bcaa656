#include "Runtime/Core/Threads/KeptStackThread.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Tests/Runtime/Core/Logging/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace
{
size_t StackSizeOfThisThread()
{
    pthread_attr_t attributes;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attributes) == 0)
    {
        pthread_attr_getstacksize(&attributes, &size);
        pthread_attr_destroy(&attributes);
    }
    return size;
}
} // namespace

// However often bodies start and are joined one after another, they run on one system thread,
// which is never replaced: its stack never goes to another thread.
TEST(KeptStackThreadTest, BodiesOneAfterAnotherRunOnOneThread)
{
    pthread_t first{};
    {
        KeptStackThread warm([&] { first = pthread_self(); });
    }
    const int threads = GetKeptThreadCount();
    int ran = 0;
    for (int i = 0; i < 1000; ++i)
    {
        pthread_t seen{};
        KeptStackThread thread([&] {
            seen = pthread_self();
            ++ran;
        });
        EXPECT_TRUE(thread.joinable());
        thread.join();
        EXPECT_FALSE(thread.joinable());
        ASSERT_TRUE(pthread_equal(first, seen)) << i;
    }
    EXPECT_EQ(1000, ran);
    EXPECT_EQ(threads, GetKeptThreadCount());
}

// Bodies that run at the same time each have a thread of their own; once joined, their threads
// take the next bodies and no more start.
TEST(KeptStackThreadTest, BodiesAtTheSameTimeHaveThreadsOfTheirOwn)
{
    constexpr int kAtOnce = 4;
    int afterFirstRound = 0;
    for (int round = 0; round < 3; ++round)
    {
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        std::atomic<int> started{0};
        std::vector<pthread_t> seen(kAtOnce);
        std::vector<KeptStackThread> threads;
        for (int i = 0; i < kAtOnce; ++i)
            threads.emplace_back([&, i] {
                seen[size_t(i)] = pthread_self();
                started.fetch_add(1);
                released.wait();
            });
        while (started.load() < kAtOnce)
            sched_yield();
        for (int i = 0; i < kAtOnce; ++i)
            for (int j = i + 1; j < kAtOnce; ++j)
                EXPECT_FALSE(pthread_equal(seen[size_t(i)], seen[size_t(j)])) << i << " " << j;
        // The threads of the first round took the later rounds' bodies.
        if (round == 0)
            afterFirstRound = GetKeptThreadCount();
        else
            EXPECT_EQ(afterFirstRound, GetKeptThreadCount()) << round;
        release.set_value();
        threads.clear();
    }
}

// A join returns once the body's captures are gone, as with a thread that ends; a thread moved
// from is no longer joinable and the one it moved into joins the body.
TEST(KeptStackThreadTest, JoinWaitsForTheBodyAndItsCaptures)
{
    auto held = std::make_shared<int>(7);
    std::weak_ptr<int> watch = held;
    std::atomic<bool> ran{false};
    KeptStackThread thread([held = std::move(held), &ran] { ran = *held == 7; });
    KeptStackThread moved = std::move(thread);
    EXPECT_FALSE(thread.joinable());
    ASSERT_TRUE(moved.joinable());
    moved.join();
    EXPECT_TRUE(ran.load());
    EXPECT_TRUE(watch.expired());
    // Assigning over a running thread waits for its body; the new body starts before that wait,
    // so only the old body's end is ordered, not the two bodies.
    std::atomic<bool> firstDone{false}, secondRan{false};
    KeptStackThread assigned;
    assigned = KeptStackThread([&firstDone] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        firstDone = true;
    });
    assigned = KeptStackThread([&secondRan] { secondRan = true; });
    EXPECT_TRUE(firstDone.load());
    assigned.join();
    EXPECT_TRUE(secondRan.load());
}

// A body gets at least the stack it asked for, also on a parked thread that an earlier, smaller
// body used; a body that names none gets the default.
TEST(KeptStackThreadTest, BodiesGetTheStackTheyAskFor)
{
    const size_t sizes[] = {0, 64u << 10, kKeptStackDefaultSize, 6u << 20, 0, 16u << 20, kKeptStackDefaultSize};
    for (size_t asked : sizes)
    {
        SCOPED_TRACE(asked);
        size_t had = 0;
        KeptStackThread thread([&] { had = StackSizeOfThisThread(); }, asked);
        thread.join();
        EXPECT_GE(had, asked == 0 ? kKeptStackDefaultSize : asked);
    }
}

// A scheduling one body set is not the next body's.
TEST(KeptStackThreadTest, ABodysSchedulingIsNotTheNextOnes)
{
    int policyBefore = -1, policySet = -1, policyAfter = -1;
    {
        KeptStackThread thread([&] {
            sched_param param{};
            pthread_getschedparam(pthread_self(), &policyBefore, &param);
            param.sched_priority = 0;
            // The batch policy needs no privilege.
            pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
            pthread_getschedparam(pthread_self(), &policySet, &param);
        });
    }
    {
        KeptStackThread thread([&] {
            sched_param param{};
            pthread_getschedparam(pthread_self(), &policyAfter, &param);
        });
    }
    EXPECT_EQ(SCHED_BATCH, policySet);
    EXPECT_EQ(policyBefore, policyAfter);
}

TEST(KeptStackThreadTest, ABodyJoiningItsOwnThreadIsRefused)
{
    ConsoleCapture console;
    std::promise<KeptStackThread*> handed;
    std::shared_future<KeptStackThread*> own = handed.get_future().share();
    bool stillJoinable = false;
    KeptStackThread thread([&] {
        KeptStackThread* mine = own.get();
        mine->join();
        stillJoinable = mine->joinable();
    });
    handed.set_value(&thread);
    thread.join();
    EXPECT_TRUE(stillJoinable);
    EXPECT_NE(std::string::npos, console.Text().find("A kept thread tried to join itself"));
}

// The engine's threads that attach run on kept threads too: a thread run again after it ended is
// the same system thread, with the engine's per-thread set-up around each run.
TEST(KeptStackThreadTest, AnEngineThreadRunAgainIsTheSameSystemThread)
{
    struct Data
    {
        pthread_t seen{};
        int runs = 0;
    } data;
    Thread thread;
    thread.SetStartsOnKeptStack(true);
    pthread_t first{};
    for (int i = 0; i < 20; ++i)
    {
        thread.Run(
            [](void* user) {
                Data* d = static_cast<Data*>(user);
                d->seen = pthread_self();
                ++d->runs;
                return 0;
            },
            &data, 512 * 1024);
        ASSERT_TRUE(thread.GetPlatformThread().HasThread());
        const pthread_t handle = thread.GetPlatformThread().GetHandle();
        thread.WaitForExit(false);
        EXPECT_FALSE(thread.IsRunning());
        EXPECT_TRUE(pthread_equal(handle, data.seen));
        if (i == 0)
            first = data.seen;
        EXPECT_TRUE(pthread_equal(first, data.seen)) << i;
    }
    EXPECT_EQ(20, data.runs);
}
