/*
 * Drives a front end that forwards calls to the StackAllocator bound to the calling thread.
 * ThreadInitialize binds a stack and lists it in a shared table while there is room; ThreadCleanup
 * unbinds and destroys it. Lookups and frees concern the caller's own stack, while the memory
 * totals add up the listed ones. Several tests hold their workers at known points with atomics so
 * that counts are read while the stacks are still bound.
 */
#include "Runtime/Core/Memory/TLSAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/StackAllocator.h"
#include "Tests/Runtime/Core/Logging/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace
{
typedef TLSAllocator<StackAllocator> TempAllocator;

// Stacks handed to ThreadInitialize are destroyed by ThreadCleanup through LabelledFree under
// Manager, so they come from the manager too.
StackAllocator* NewStack(size_t size)
{
    return VARAV_NEW(StackAllocator, kMemManager)(size, "stack");
}

struct TempAllocatorFixture : ::testing::Test
{
    TempAllocatorFixture()
    {
        // The capture is in place before the instance is made, because a further instance prints
        // the message the next test looks for.
        ConsoleCapture quiet;
        temp.reset(new TempAllocator("temp"));
    }
    std::unique_ptr<TempAllocator> temp;
};
}

TEST_F(TempAllocatorFixture, SecondInstanceIsReportedAndStillWorks)
{
    // The process's manager holds the first instance.
    ConsoleCapture console;
    TempAllocator another("another");
    EXPECT_TRUE(console.Contains("Only one instance of the TLS allocator is allowed because of TLS implementation"));
    // The fixture's temp and another already make 2; the manager's instance comes on top, so this
    // is a lower bound.
    EXPECT_GE(TempAllocator::GetInstanceCount(), 2);
}

TEST_F(TempAllocatorFixture, ThreadWithoutStackGetsNull)
{
    std::thread worker([this] {
        EXPECT_FALSE(temp->IsAvailableOnThisThread());
        EXPECT_EQ(nullptr, temp->Allocate(64, 16));
        // The local never came from an allocator, so with no stack bound both calls must give up
        // without using a header in front of it.
        int local;
        EXPECT_EQ(nullptr, temp->Reallocate(&local, 64, 16));
        EXPECT_FALSE(temp->TryDeallocate(&local));
    });
    worker.join();
}

TEST_F(TempAllocatorFixture, ForwardsToTheCallingThreadsStack)
{
    std::thread worker([this] {
        temp->ThreadInitialize(NewStack(4096));
        EXPECT_TRUE(temp->IsAvailableOnThisThread());
        void* p = temp->Allocate(100, 16);
        ASSERT_NE(nullptr, p);
        EXPECT_TRUE(temp->GetCurrentAllocator()->IsInBlock(p));
        EXPECT_TRUE(temp->Contains(p));
        EXPECT_EQ(100u, temp->GetPtrSize(p));
        // Only the caller's bytes count here; the entry's header is left out.
        EXPECT_EQ(100u, temp->GetAllocatedMemorySize());
        EXPECT_EQ(4096u, temp->GetReservedMemorySize());
        void* q = temp->Reallocate(p, 200, 16);
        // p is the top entry of this thread's stack, so it grows in place.
        EXPECT_EQ(p, q);
        EXPECT_TRUE(temp->TryDeallocate(q));
        EXPECT_EQ(0u, temp->GetAllocatedMemorySize());
        temp->ThreadCleanup();
        EXPECT_FALSE(temp->IsAvailableOnThisThread());
        EXPECT_EQ(0, temp->GetListedThreadCount());
    });
    worker.join();
}

TEST_F(TempAllocatorFixture, OtherThreadsBlocksAreNotItsOwn)
{
    void* fromWorker = nullptr;
    // The worker sets 1 once its block exists, and the main thread sets 2 after its checks. The
    // sequentially consistent store and load also make the plain pointer fromWorker visible to the
    // main thread.
    std::atomic<int> phase{0};
    std::thread worker([&] {
        temp->ThreadInitialize(NewStack(4096));
        fromWorker = temp->Allocate(10, 16);
        phase = 1;
        while (phase != 2)
            std::this_thread::yield();
        temp->Deallocate(fromWorker);
        temp->ThreadCleanup();
    });
    while (phase != 1)
        std::this_thread::yield();
    temp->ThreadInitialize(NewStack(4096));
    EXPECT_FALSE(temp->Contains(fromWorker));
    EXPECT_FALSE(temp->TryDeallocate(fromWorker));
    EXPECT_EQ(2, temp->GetListedThreadCount());
    // Both stacks are listed, giving 2 x 4096, even though the calling thread cannot find the
    // worker's block.
    EXPECT_EQ(8192u, temp->GetReservedMemorySize());
    phase = 2;
    worker.join();
    temp->ThreadCleanup();
    EXPECT_EQ(0, temp->GetListedThreadCount());
}

TEST_F(TempAllocatorFixture, ConcurrentStartsClaimDistinctSlots)
{
    // This must not exceed kMaxThreads, or the listed count would fall short of it.
    const int kThreads = 48;
    std::atomic<int> ready{0};
    std::atomic<bool> release{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
    {
        threads.emplace_back([&] {
            temp->ThreadInitialize(NewStack(1024));
            ++ready;
            while (!release)
                std::this_thread::yield();
            temp->ThreadCleanup();
        });
    }
    // No worker cleans up before release is set, so all 48 slots are held at once. Two threads
    // sharing a slot would lower the count.
    while (ready != kThreads)
        std::this_thread::yield();
    EXPECT_EQ(kThreads, temp->GetListedThreadCount());
    EXPECT_EQ(size_t(kThreads) * 1024, temp->GetReservedMemorySize());
    release = true;
    for (auto& t : threads)
        t.join();
    EXPECT_EQ(0, temp->GetListedThreadCount());
}

TEST_F(TempAllocatorFixture, FullTableStillBindsTheThread)
{
    // Two threads more than the table holds: they are missing from the listed count but still have
    // a usable stack, so bound reaches the full number.
    const int kThreads = TempAllocator::kMaxThreads + 2;
    std::atomic<int> ready{0};
    std::atomic<int> bound{0};
    std::atomic<bool> release{false};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
    {
        threads.emplace_back([&] {
            temp->ThreadInitialize(NewStack(256));
            if (temp->IsAvailableOnThisThread() && temp->Allocate(8, 16) != nullptr)
                ++bound;
            ++ready;
            while (!release)
                std::this_thread::yield();
            temp->ThreadCleanup();
        });
    }
    while (ready != kThreads)
        std::this_thread::yield();
    EXPECT_EQ(int(TempAllocator::kMaxThreads), temp->GetListedThreadCount());
    EXPECT_EQ(kThreads, bound.load());
    release = true;
    for (auto& t : threads)
        t.join();
    // The two unlisted threads ran ThreadCleanup as well, which must not push the count below 0.
    EXPECT_EQ(0, temp->GetListedThreadCount());
}

TEST_F(TempAllocatorFixture, AccountingWhileThreadsComeAndGo)
{
    std::atomic<bool> done{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 40; ++i)
            {
                temp->ThreadInitialize(NewStack(2048));
                // The entry is left live on purpose for ThreadCleanup to drop together with the
                // stack.
                temp->Allocate(64, 16);
                temp->ThreadCleanup();
            }
        });
    std::thread reader([&] {
        size_t seen = 0;
        while (!done)
            seen = std::max(seen, temp->GetReservedMemorySize() + temp->GetAllocatedMemorySize());
        // Six threads with one stack apiece limit the sum to 6 x (2048 + 64) = 12672, whatever
        // moment the reader catches.
        EXPECT_LE(seen, size_t(6 * 2048 + 6 * 64));
    });
    for (auto& t : threads)
        t.join();
    // Set only after the workers are joined, so the reader keeps sampling through all the binding
    // and cleanup.
    done = true;
    reader.join();
    EXPECT_EQ(0u, temp->GetReservedMemorySize());
}
