/*
 * Runs DynamicHeapAllocator on top of TestLowLevelAllocator, which can be told to refuse memory,
 * and judges it by the heap's own counters. Small requests share pools, while requests of a
 * quarter of the pool size or more get a block of their own; both go back to the system when
 * nothing lives in them. Blocks are filled with known bytes so that a bad move or an overlap shows
 * up. Each test builds its own heap, so the counters start from zero.
 */
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Tests/Runtime/Core/Logging/ConsoleCapture.h"
#include "Tests/Runtime/Core/Memory/TestLowLevelAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace
{
typedef DynamicHeapAllocator<TestLowLevelAllocator> TestHeap;
// 1048576 bytes, which puts the large-block limit at 262144.
const size_t kPool = 1024 * 1024;
}

TEST(DynamicHeapAllocatorTest, SmallBlocksShareOnePoolThatGoesBackWhenEmpty)
{
    TestHeap heap(kPool, 0, true, "heap");
    std::vector<void*> blocks;
    for (int i = 0; i < 1000; ++i)
    {
        void* p = heap.Allocate(16, 16);
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(p) % 16);
        EXPECT_EQ(16u, heap.GetPtrSize(p));
        EXPECT_TRUE(heap.Contains(p));
        blocks.push_back(p);
    }
    // 1000 blocks of 16 bytes are 16000 bytes, far below one pool even with book-keeping added.
    // The reserved size counts whole pools, the allocated size only the requested bytes.
    EXPECT_EQ(1, heap.GetPoolCount());
    EXPECT_EQ(kPool, heap.GetReservedMemorySize());
    EXPECT_EQ(16000u, heap.GetAllocatedMemorySize());
    EXPECT_EQ(1000, heap.GetNumberOfAllocations());
    for (void* p : blocks)
        heap.Deallocate(p);
    // Freeing the last block gives the pool back and takes the book-keeping to 0. The peak is a
    // high-water mark, so it stays at 16000.
    EXPECT_EQ(0, heap.GetPoolCount());
    EXPECT_EQ(0u, heap.GetReservedMemorySize());
    EXPECT_EQ(0u, heap.GetAllocatedMemorySize());
    EXPECT_EQ(0u, heap.GetBookKeepingMemorySize());
    EXPECT_EQ(16000u, heap.GetPeakAllocatedMemorySize());
}

// The limit is inclusive: 262144 bytes make a large block, 262143 still go into a pool.
TEST(DynamicHeapAllocatorTest, QuarterOfPoolOrMoreBecomesLargeBlock)
{
    struct Case
    {
        size_t size;
        bool large;
    } cases[] = {{300000, true}, {kPool / 4, true}, {kPool / 4 - 1, false}, {200000, false}, {3 * kPool, true}};
    for (const Case& c : cases)
    {
        TestHeap heap(kPool, 0, true, "heap");
        char* p = static_cast<char*>(heap.Allocate(c.size, 16));
        ASSERT_NE(nullptr, p);
        EXPECT_EQ(c.large ? 1 : 0, heap.GetLargeBlockCount()) << c.size;
        EXPECT_EQ(c.large ? 0 : 1, heap.GetPoolCount()) << c.size;
        EXPECT_TRUE(heap.Contains(p));
        // A pool claims addresses inside it, a large block only its start, so Contains cannot be
        // used to look up an inner pointer of a large block.
        EXPECT_EQ(!c.large, heap.Contains(p + 16)) << c.size;
        // A large block reserves exactly the requested size, while a single small one costs a
        // whole pool.
        EXPECT_EQ(c.large ? c.size : kPool, heap.GetReservedMemorySize());
        std::memset(p, 1, c.size);
        heap.Deallocate(p);
        EXPECT_EQ(0u, heap.GetReservedMemorySize());
        EXPECT_FALSE(heap.Contains(p));
    }
}

// With 1048576 refused, the next try is 524288, which serves 200000 bytes. With 524288 refused as
// well, 100000 bytes get a pool of 262144, but 200000 bytes become a large block although they
// would fit in a pool of that size.
TEST(DynamicHeapAllocatorTest, RefusedPoolIsRetriedAtHalfSize)
{
    struct Case
    {
        size_t refuseFrom;
        size_t request;
        size_t expectedPool; // 0: served as a large block
    } cases[] = {
        {kPool, 200000, kPool / 2},
        {kPool / 2, 200000, 0},
        {kPool / 2, 100000, kPool / 4},
        {~size_t(0), 200000, kPool},
    };
    for (const Case& c : cases)
    {
        TestHeap heap(kPool, 0, true, "heap");
        TestLowLevelAllocator::Scope refuse(c.refuseFrom);
        void* p = heap.Allocate(c.request, 16);
        ASSERT_NE(nullptr, p) << c.refuseFrom;
        if (c.expectedPool != 0)
        {
            EXPECT_EQ(1, heap.GetPoolCount());
            EXPECT_EQ(c.expectedPool, heap.GetReservedMemorySize());
        }
        else
        {
            EXPECT_EQ(0, heap.GetPoolCount());
            EXPECT_EQ(1, heap.GetLargeBlockCount());
        }
        heap.Deallocate(p);
        EXPECT_EQ(0u, heap.GetReservedMemorySize());
    }
}

TEST(DynamicHeapAllocatorTest, ExhaustedSystemHeapGivesNullAndConsoleText)
{
    TestHeap heap(kPool, 0, true, "heap");
    ConsoleCapture console;
    // Refusing from 1 byte up fails everything. The 64-byte request finds no pool and ends in the
    // large-block path too, so both calls print the same line, and neither may touch the counters.
    TestLowLevelAllocator::Scope refuse(1);
    EXPECT_EQ(nullptr, heap.Allocate(64, 16));
    EXPECT_EQ(nullptr, heap.Allocate(kPool, 16));
    EXPECT_EQ(2, console.Count("DynamicHeapAllocator out of memory - Could not get memory for large allocation"));
    EXPECT_EQ(0u, heap.GetAllocatedMemorySize());
    EXPECT_EQ(0, heap.GetNumberOfAllocations());
}

TEST(DynamicHeapAllocatorTest, UnknownPointerIsReportedAndNothingFreed)
{
    TestHeap heap(kPool, 0, true, "heap");
    // 300000 bytes is over the limit, so the list of large blocks is not empty when the foreign
    // pointer is looked up.
    void* kept = heap.Allocate(300000, 16);
    const size_t reserved = heap.GetReservedMemorySize();
    const size_t allocated = heap.GetAllocatedMemorySize();
    alignas(16) size_t foreign[8] = {};
    ConsoleCapture console;
    // Pointing into the middle of the array leaves readable words in front of the pointer, should
    // the heap look for a header there.
    heap.Deallocate(&foreign[4]);
    EXPECT_TRUE(console.Contains("Could not find reallocpointer in LargeAllocationlist"));
    EXPECT_EQ(reserved, heap.GetReservedMemorySize());
    EXPECT_EQ(allocated, heap.GetAllocatedMemorySize());
    EXPECT_EQ(1, heap.GetNumberOfAllocations());
    EXPECT_TRUE(heap.Contains(kept));
    heap.Deallocate(kept);
}

TEST(DynamicHeapAllocatorTest, ReallocateInPoolGrowsInPlaceAndKeepsBytes)
{
    TestHeap heap(kPool, 0, true, "heap");
    unsigned char* p = static_cast<unsigned char*>(heap.Allocate(100, 16));
    for (int i = 0; i < 100; ++i)
        p[i] = (unsigned char)i;
    unsigned char* q = static_cast<unsigned char*>(heap.Reallocate(p, 5000, 16));
    // Nothing lies behind the block yet, so it can grow from 100 to 5000 bytes without moving. The
    // allocated size must then be 5000, not 5100.
    EXPECT_EQ(p, q);
    EXPECT_EQ(5000u, heap.GetPtrSize(q));
    EXPECT_EQ(5000u, heap.GetAllocatedMemorySize());
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(i, q[i]);

    // A neighbour blocks growth: the block moves and keeps its bytes.
    void* neighbour = heap.Allocate(64, 16);
    unsigned char* r = static_cast<unsigned char*>(heap.Reallocate(q, 20000, 16));
    ASSERT_NE(nullptr, r);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(i, r[i]);
    // 20000 for the moved block plus 64 for the neighbour; the old 5000 bytes must no longer
    // count.
    EXPECT_EQ(20064u, heap.GetAllocatedMemorySize());
    EXPECT_EQ(2, heap.GetNumberOfAllocations());

    // Pool to large block and back.
    unsigned char* big = static_cast<unsigned char*>(heap.Reallocate(r, 2 * kPool, 16));
    EXPECT_EQ(1, heap.GetLargeBlockCount());
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(i, big[i]);
    // Shrinking to 50 bytes brings the data back into a pool, and only the first 50 bytes survive.
    unsigned char* small = static_cast<unsigned char*>(heap.Reallocate(big, 50, 16));
    EXPECT_EQ(0, heap.GetLargeBlockCount());
    for (int i = 0; i < 50; ++i)
        ASSERT_EQ(i, small[i]);
    heap.Deallocate(small);
    heap.Deallocate(neighbour);
    EXPECT_EQ(0u, heap.GetReservedMemorySize());
}

TEST(DynamicHeapAllocatorTest, HistogramsCountFreeAndUsedBlocks)
{
    TestHeap heap(kPool, 0, true, "heap");
    std::vector<void*> blocks;
    // Sizes double from 16 to 2048. Blocks 2 and 5, of 64 and 512 bytes, are freed below while
    // their neighbours stay in use, so the two holes cannot merge with other free memory.
    for (int i = 0; i < 8; ++i)
        blocks.push_back(heap.Allocate(16 << i, 16));
    heap.Deallocate(blocks[2]);
    heap.Deallocate(blocks[5]);

    // Left uninitialised on purpose of the check: the call has to set the buckets itself, unlike
    // VisitAllocations, which adds to what is there.
    int freeBuckets[8];
    heap.GetFreeBlockHistogram(freeBuckets, 8);
    int freeCount = 0;
    for (int b = 0; b < 7; ++b)
        freeCount += freeBuckets[b];
    // The freed 512-byte block and the pool's untouched rest are 256 bytes or more; the freed
    // 64-byte block is not.
    EXPECT_EQ(2, freeBuckets[7]);
    EXPECT_EQ(1, freeCount);

    int usedBuckets[8] = {100, 0, 0, 0, 0, 0, 0, 0};
    heap.VisitAllocations(usedBuckets, 8);
    int used = 0;
    for (int b = 0; b < 8; ++b)
        used += usedBuckets[b];
    // The 100 put in beforehand must survive, plus 8 blocks less the 2 freed.
    EXPECT_EQ(100 + 6, used);
    EXPECT_TRUE(heap.CheckIntegrity());
    for (size_t i = 0; i < blocks.size(); ++i)
        if (i != 2 && i != 5)
            heap.Deallocate(blocks[i]);
}

// Half of the steps allocate, a fifth reallocate and the rest free. Each live block is filled with
// its own tag, so a write into a neighbour shows up when that block is next picked. The seed is
// fixed.
TEST(DynamicHeapAllocatorTest, RandomWorkloadKeepsEveryBlockIntact)
{
    TestHeap heap(64 * 1024, 0, true, "heap");
    std::mt19937 random(1234);
    struct Live
    {
        unsigned char* p;
        size_t size;
        unsigned char tag;
    };
    std::vector<Live> live;
    for (int step = 0; step < 20000; ++step)
    {
        const int action = int(random() % 10);
        if (action < 5 || live.empty())
        {
            // The pool is 64 KB, so the limit is 16384 and sizes up to 20000 reach both pools and
            // large blocks.
            size_t size = 1 + random() % ((random() % 8) == 0 ? 20000 : 300);
            int alignment = 16 << (random() % 3);
            unsigned char* p = static_cast<unsigned char*>(heap.Allocate(size, alignment));
            ASSERT_NE(nullptr, p);
            ASSERT_EQ(0u, reinterpret_cast<uintptr_t>(p) % alignment);
            unsigned char tag = (unsigned char)random();
            std::memset(p, tag, size);
            live.push_back(Live{p, size, tag});
        }
        else
        {
            size_t index = random() % live.size();
            Live& l = live[index];
            for (size_t i = 0; i < l.size; ++i)
                ASSERT_EQ(l.tag, l.p[i]) << step;
            if (action < 7)
            {
                size_t size = 1 + random() % 4000;
                unsigned char* q = static_cast<unsigned char*>(heap.Reallocate(l.p, size, 16));
                ASSERT_NE(nullptr, q);
                // Only the smaller of the old and new sizes is kept by a reallocation. The block
                // is then refilled, because a grown tail does not hold the tag yet.
                for (size_t i = 0; i < std::min(size, l.size); ++i)
                    ASSERT_EQ(l.tag, q[i]) << step;
                std::memset(q, l.tag, size);
                l.p = q;
                l.size = size;
            }
            else
            {
                heap.Deallocate(l.p);
                // Order does not matter, so the last entry fills the gap. The reference l must not
                // be used after this.
                live[index] = live.back();
                live.pop_back();
            }
        }
    }
    size_t expected = 0;
    for (const Live& l : live)
        expected += l.size;
    EXPECT_EQ(expected, heap.GetAllocatedMemorySize());
    for (const Live& l : live)
        heap.Deallocate(l.p);
    EXPECT_EQ(0u, heap.GetReservedMemorySize());
    EXPECT_EQ(0, heap.GetNumberOfAllocations());
}

TEST(DynamicHeapAllocatorTest, ConcurrentThreadsWithLocking)
{
    TestHeap heap(256 * 1024, 0, true, "heap");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&heap, t] {
            std::vector<unsigned char*> mine;
            for (int i = 0; i < 3000; ++i)
            {
                // Sizes run from 16 to 2015, so these requests stay in pools. Each thread holds
                // about 3 MB before it frees, which takes many pools of 256 KB.
                size_t size = 16 + (i * 37 + t * 11) % 2000;
                unsigned char* p = static_cast<unsigned char*>(heap.Allocate(size, 16));
                p[0] = (unsigned char)t;
                p[size - 1] = (unsigned char)t;
                mine.push_back(p);
                if (i % 3 == 0)
                {
                    // i / 2 is never past the entry just added. The lookup runs while other
                    // threads add and drop pools.
                    unsigned char* q = mine[size_t(i) / 2];
                    EXPECT_EQ(t, q[0]);
                    EXPECT_TRUE(heap.Contains(q));
                }
            }
            for (unsigned char* p : mine)
                heap.Deallocate(p);
        });
    }
    for (auto& th : threads)
        th.join();
    // The counters are read only after the joins, when no thread can change them.
    EXPECT_EQ(0u, heap.GetReservedMemorySize());
    EXPECT_EQ(0, heap.GetNumberOfAllocations());
}

// With a split size of 512, requests of 100 and 5000 bytes get a pool each although one could hold
// both. Each pool is given back as soon as its own last block goes.
TEST(DynamicHeapAllocatorTest, SplitSizeSendsSmallRequestsToTheirOwnPools)
{
    TestHeap heap(kPool, 512, true, "heap");
    void* small = heap.Allocate(100, 16);
    void* large = heap.Allocate(5000, 16);
    EXPECT_EQ(2, heap.GetPoolCount());
    EXPECT_EQ(2 * kPool, heap.GetReservedMemorySize());
    heap.Deallocate(small);
    EXPECT_EQ(1, heap.GetPoolCount());
    heap.Deallocate(large);
    EXPECT_EQ(0, heap.GetPoolCount());
}
