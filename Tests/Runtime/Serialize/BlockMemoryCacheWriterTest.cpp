/*
 * Checks that BlockMemoryCacheWriter stores data in separate 256-byte blocks, handed out through
 * lock and unlock pairs, and so has no single address to offer.
 */
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"

#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(BlockMemoryCacheWriterTest, BlocksGrowWithoutMovingAndShrinkToTheWrittenLength)
{
    BlockMemoryCacheWriter writer(kMemTempAlloc, 4);
    EXPECT_EQ(writer.GetCacheSize(), 256);
    EXPECT_EQ(writer.GetPathName(), "MemoryStream");
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    writer.LockCacheBlock(0, &begin, &end);
    ASSERT_EQ(end - begin, 256);
    std::memset(begin, 0x5A, 256);
    uint8_t* const first = begin;
    writer.UnlockCacheBlock(0);

    // Index 9 needs ten entries. Growing the list must leave existing blocks where they are,
    // because callers may keep pointers such as first.
    writer.LockCacheBlock(9, &begin, &end);  // beyond the reserved list
    writer.UnlockCacheBlock(9);
    EXPECT_EQ(writer.GetBlockCount(), 10u);
    EXPECT_EQ(writer.GetBlocks()[0], first);
    EXPECT_EQ(first[255], 0x5A);
    EXPECT_EQ(writer.GetLockCount(), 0);

    // 600 bytes round up to three blocks (768 bytes), so the later ones are dropped while the
    // length stays exactly 600.
    ASSERT_TRUE(writer.InitWrite(600));
    EXPECT_EQ(writer.GetFileLength(), 600u);
    EXPECT_EQ(writer.GetBlockCount(), 3u);
    EXPECT_EQ(writer.GetBlocks()[0], first);
    EXPECT_FALSE(writer.CompleteWriting());
}

TEST(BlockMemoryCacheWriterTest, HasNoContiguousMemoryToOffer)
{
    ScopedLogCapture log;
    BlockMemoryCacheWriter writer(kMemTempAlloc);
    EXPECT_EQ(writer.GetAddressOfMemory(), nullptr);
    EXPECT_EQ(log.Count("GetAddressOfMemory called on CacheWriterBase which does not support it"), 1);
}
}
