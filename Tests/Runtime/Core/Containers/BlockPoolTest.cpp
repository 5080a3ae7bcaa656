#include "Runtime/Core/Containers/BlockPool.h"

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <set>
#include <vector>

namespace
{
TEST(BlockPoolTest, BlocksPerBubbleFollowFromTheSizes)
{
    struct Case
    {
        int blockSize;
        int bubbleSize;
        int servedBlockSize;
        int blocksPerBubble;
    };
    const Case cases[] = {
        {12, 4096, 12, 341},
        {2, 4096, int(sizeof(void*)), 4096 / int(sizeof(void*))},
        {64, 1000, 64, 15},
        {4096, 4096, 4096, 1},
    };
    for (const Case& c : cases)
    {
        BlockPool pool(false, "test", c.blockSize, c.bubbleSize, kMemPoolAlloc);
        EXPECT_EQ(c.servedBlockSize, pool.GetBlockSize()) << c.blockSize;
        EXPECT_EQ(c.blocksPerBubble, pool.GetBlocksPerBubble()) << c.blockSize;
        EXPECT_EQ(0, pool.GetBubbleCount());
    }
}

TEST(BlockPoolTest, OneBubbleServesItsBlocksInRisingAddressesThenAnotherIsAdded)
{
    BlockPool pool(false, "test", 12, 4096, kMemPoolAlloc);
    std::vector<char*> blocks;
    for (int i = 0; i < 341; ++i)
        blocks.push_back(static_cast<char*>(pool.AllocateBlock()));
    EXPECT_EQ(1, pool.GetBubbleCount());
    for (int i = 1; i < 341; ++i)
        ASSERT_EQ(blocks[0] + 12 * i, blocks[i]) << i;
    // The whole bubble is writable block by block without overlap.
    for (int i = 0; i < 341; ++i)
        std::memset(blocks[i], i & 0xff, 12);
    for (int i = 0; i < 341; ++i)
        ASSERT_EQ(char(i & 0xff), blocks[i][11]) << i;

    char* next = static_cast<char*>(pool.AllocateBlock());
    ASSERT_NE(nullptr, next);
    EXPECT_EQ(2, pool.GetBubbleCount());
    EXPECT_TRUE(next < blocks[0] || next >= blocks[0] + 4096);
}

TEST(BlockPoolTest, TheLastFreedBlockIsReusedFirst)
{
    BlockPool pool(false, "test", 32, 1024, kMemPoolAlloc);
    void* a = pool.AllocateBlock();
    void* b = pool.AllocateBlock();
    pool.Deallocate(a);
    pool.Deallocate(b);
    pool.Deallocate(nullptr);
    EXPECT_EQ(b, pool.AllocateBlock());
    EXPECT_EQ(a, pool.AllocateBlock());
    EXPECT_EQ(1, pool.GetBubbleCount());
}

TEST(BlockPoolTest, FreedBlocksOfAFullBubbleAreServedBeforeANewBubble)
{
    BlockPool pool(false, "test", 16, 64, kMemPoolAlloc);
    std::set<void*> first;
    for (int i = 0; i < 4; ++i)
        first.insert(pool.AllocateBlock());
    for (void* block : first)
        pool.Deallocate(block);
    std::set<void*> again;
    for (int i = 0; i < 4; ++i)
        again.insert(pool.AllocateBlock());
    EXPECT_EQ(first, again);
    EXPECT_EQ(1, pool.GetBubbleCount());
}

TEST(BlockPoolTest, RequestsLargerThanABlockAreRefused)
{
    BlockPool pool(false, "test", 12, 4096, kMemPoolAlloc);
    ScopedLogCapture log;
    EXPECT_NE(nullptr, pool.Allocate(12));
    EXPECT_NE(nullptr, pool.Allocate(1));
    EXPECT_EQ(nullptr, pool.Allocate(13));
    ASSERT_EQ(1u, log.Entries().size());
    EXPECT_EQ("requested larger amount than block size! requested: 13, blocksize: 12", log.Entries()[0].message);
    EXPECT_EQ(LogType_Error, log.Entries()[0].type);
}

TEST(BlockPoolTest, ABubbleThatHoldsNoBlockIsReportedAsOutOfMemory)
{
    BlockPool pool(false, "test", 64, 32, kMemPoolAlloc);
    ScopedLogCapture log;
    EXPECT_EQ(nullptr, pool.AllocateBlock());
    EXPECT_EQ(std::vector<std::string>{"out of memory!"}, log.Messages());
    EXPECT_EQ(0, pool.GetBubbleCount());
}

TEST(BlockPoolTest, APoolThatMayNotGrowServesOnlyItsBubbles)
{
    BlockPool pool(false, "test", 16, 32, kMemPoolAlloc);
    EXPECT_NE(nullptr, pool.AllocateBlock());
    pool.SetMayGrow(false);
    EXPECT_NE(nullptr, pool.AllocateBlock());
    EXPECT_EQ(nullptr, pool.AllocateBlock());
    EXPECT_EQ(1, pool.GetBubbleCount());
}

TEST(BlockPoolTest, DeallocateAllReleasesEveryBubbleAndStartsOver)
{
    BlockPool pool(false, "test", 16, 64, kMemPoolAlloc);
    for (int i = 0; i < 9; ++i)
        ASSERT_NE(nullptr, pool.AllocateBlock());
    EXPECT_EQ(3, pool.GetBubbleCount());
    pool.DeallocateAll();
    EXPECT_EQ(0, pool.GetBubbleCount());
    EXPECT_NE(nullptr, pool.AllocateBlock());
    EXPECT_EQ(1, pool.GetBubbleCount());
}

// The registry frees its pools and their bubbles; under the leak checker a pool left behind
// fails the run.
TEST(BlockPoolTest, TheRegistryReleasesRegisteredPoolsAtShutdown)
{
    DestroyBlockPoolRegistry();
    CreateBlockPoolRegistry();
    for (int i = 0; i < 3; ++i)
    {
        BlockPool* pool = VARAV_NEW(BlockPool, kMemPoolAlloc)(false, "mempoolalloc", 24, 512, kMemPoolAlloc);
        ASSERT_NE(nullptr, pool->AllocateBlock());
        RegisterBlockPool(pool);
    }
    DestroyBlockPoolRegistry();
    DestroyBlockPoolRegistry();
}
}
