/*
 * Checks how files and memory are served in fixed-size blocks, and how resource images beside a
 * level file are opened. A reader locks a block, gets a begin and end pointer, and unlocks it
 * again; copies over several blocks are built on that pair of calls. The file cache may hold more
 * blocks than its limit while they are locked, and falls back to the limit as they are unlocked.
 * Test files are filled with a computed pattern, so the expected bytes are known without reading
 * the file back.
 */
#include "Runtime/Serialize/FileCacherRead.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"
#include "Runtime/Serialize/ResourceImageFile.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"

namespace
{
// Since 31 is odd, the values run through all 256 bytes before they repeat: 7, 38, 69 and so on. A
// read shifted by fewer than 256 bytes therefore cannot match.
std::vector<uint8_t> PatternBytes(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>((i * 31 + 7) & 0xFF);
    return bytes;
}

class FileCacherReadTest : public testing::Test
{
protected:
    // Keeps the written bytes in m_Bytes as the expected content. The path is the same on each
    // call, so a second call replaces the file. The check is an EXPECT because an ASSERT cannot be
    // used in a function that returns a value.
    std::string WriteFile(size_t size)
    {
        m_Bytes = PatternBytes(size);
        const std::string path = m_Folder / "blocks.bin";
        EXPECT_TRUE(WriteBytesToFile(m_Bytes.data(), static_cast<int64_t>(m_Bytes.size()), path));
        return path;
    }
    TemporaryFolder m_Folder;
    std::vector<uint8_t> m_Bytes;
};

// Each block is unlocked before the next is locked, so the limit of 2 can be kept: locking block 2
// pushes out block 0.
TEST_F(FileCacherReadTest, LockingThreeBlocksInTurnKeepsTwoAndEvictsTheOldest)
{
    FileCacherRead cache(WriteFile(3 * 7168), 7168, 2);
    for (int block = 0; block < 3; ++block)
    {
        uint8_t* begin = nullptr;
        uint8_t* end = nullptr;
        cache.LockCacheBlock(block, &begin, &end);
        ASSERT_EQ(7168, end - begin);
        // The pointers are compared while the lock is held; after the unlock the block may be
        // evicted.
        EXPECT_EQ(0, std::memcmp(begin, m_Bytes.data() + block * 7168, 7168));
        cache.UnlockCacheBlock(block);
    }
    EXPECT_EQ(2u, cache.GetCachedBlockCount());
    EXPECT_FALSE(cache.IsBlockCached(0));
    EXPECT_TRUE(cache.IsBlockCached(1));
    EXPECT_TRUE(cache.IsBlockCached(2));
}

TEST_F(FileCacherReadTest, LockedBlocksAreNeverEvictedAndTheLeastRecentUnlockedOneGoesFirst)
{
    FileCacherRead cache(WriteFile(4 * 7168), 7168, 2);
    uint8_t* begin;
    uint8_t* end;
    cache.LockCacheBlock(0, &begin, &end);
    cache.LockCacheBlock(1, &begin, &end);
    cache.LockCacheBlock(2, &begin, &end);
    // All three are locked, so the cache goes over its limit of 2 rather than drop one in use.
    EXPECT_EQ(3u, cache.GetCachedBlockCount());
    // Block 0 was used before block 1, but block 1 is unlocked first: only unlocked blocks go.
    cache.UnlockCacheBlock(1);
    // The surplus block goes at the unlock itself, without waiting for another lock.
    EXPECT_EQ(2u, cache.GetCachedBlockCount());
    EXPECT_FALSE(cache.IsBlockCached(1));
    EXPECT_TRUE(cache.IsBlockCached(0));
    cache.UnlockCacheBlock(0);
    cache.UnlockCacheBlock(2);
    // Re-locking block 2 makes block 0 the least recently used.
    cache.LockCacheBlock(2, &begin, &end);
    cache.UnlockCacheBlock(2);
    cache.LockCacheBlock(3, &begin, &end);
    cache.UnlockCacheBlock(3);
    EXPECT_FALSE(cache.IsBlockCached(0));
    EXPECT_TRUE(cache.IsBlockCached(2));
    EXPECT_TRUE(cache.IsBlockCached(3));
}

TEST_F(FileCacherReadTest, LastBlockIsTheFilesRemainder)
{
    // Block 0 takes 7168 of the 10000 bytes, which leaves 2832 for block 1.
    FileCacherRead cache(WriteFile(10000), 7168, 2);
    EXPECT_EQ(10000u, cache.GetFileLength());
    uint8_t* begin;
    uint8_t* end;
    cache.LockCacheBlock(1, &begin, &end);
    EXPECT_EQ(2832, end - begin);
    EXPECT_EQ(0, std::memcmp(begin, m_Bytes.data() + 7168, 2832));
    cache.UnlockCacheBlock(1);
    // A block wholly past the end is empty.
    cache.LockCacheBlock(5, &begin, &end);
    // Block 5 would start at 35840. The lock still succeeds with an empty range, and is paired
    // with an unlock like any other.
    EXPECT_EQ(begin, end);
    cache.UnlockCacheBlock(5);
}

// Records the pieces copied out of each block.
class RecordingProvider : public CacheReaderBase
{
public:
    explicit RecordingProvider(const std::vector<uint8_t>& data) : m_Data(data) {}
    // Does nothing, so bytes can reach the destination only through locked blocks.
    void DirectRead(void*, size_t, size_t) override {}
    // Hands out pointers straight into the data. The block must start within it, as blocks 0 to 2
    // do for 3 * 7168 bytes, because the remaining size is an unsigned difference.
    void LockCacheBlock(int block, uint8_t** begin, uint8_t** end) override
    {
        locked.push_back(block);
        const size_t start = static_cast<size_t>(block) * 7168;
        *begin = const_cast<uint8_t*>(m_Data.data()) + start;
        *end = *begin + std::min<size_t>(7168, m_Data.size() - start);
    }
    void UnlockCacheBlock(int block) override { unlocked.push_back(block); }
    int GetCacheSize() const override { return 7168; }
    std::string GetPathName() const override { return "recording"; }
    size_t GetFileLength() const override { return m_Data.size(); }
    std::vector<int> locked;
    std::vector<int> unlocked;

private:
    // A reference, not a copy: the vector has to outlive the provider.
    const std::vector<uint8_t>& m_Data;
};

TEST_F(FileCacherReadTest, CopyAcrossABlockBoundarySplitsEightAndTwelve)
{
    const std::vector<uint8_t> data = PatternBytes(3 * 7168);
    RecordingProvider provider(data);
    uint8_t copied[20];
    // Offset 7160 is 8 bytes short of the boundary at 7168, so 8 of the 20 bytes come from block 0
    // and the other 12 from the start of block 1. Each block is locked and unlocked once, in
    // order.
    CopyFromCacheBlocks(provider, copied, 7160, 20);
    EXPECT_EQ((std::vector<int>{0, 1}), provider.locked);
    EXPECT_EQ((std::vector<int>{0, 1}), provider.unlocked);
    EXPECT_EQ(0, std::memcmp(copied, data.data() + 7160, 8));
    EXPECT_EQ(0, std::memcmp(copied + 8, data.data() + 7168, 12));

    // The same copy through the real file cache gives the same bytes.
    FileCacherRead cache(WriteFile(3 * 7168), 7168, 2);
    uint8_t fromFile[20];
    CopyFromCacheBlocks(cache, fromFile, 7160, 20);
    EXPECT_EQ(0, std::memcmp(fromFile, copied, 20));
}

TEST_F(FileCacherReadTest, DirectReadPastTheEndLogsAndZeroFills)
{
    FileCacherRead cache(WriteFile(100), 7168, 2);
    TestLogCapture log;
    // The fill of 0xEE makes the zeros visible: of the 16 bytes asked for at 90 only 10 exist, and
    // the last 6 must be overwritten with 0.
    std::vector<uint8_t> out(16, 0xEE);
    cache.DirectRead(out.data(), 90, 16);
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("m_FileSize - position < size", log.messages()[0]);
    EXPECT_EQ(0, std::memcmp(out.data(), m_Bytes.data() + 90, 10));
    EXPECT_EQ(std::vector<uint8_t>(6, 0), std::vector<uint8_t>(out.begin() + 10, out.end()));
}

TEST_F(FileCacherReadTest, MissingFileIsEmptyAndLogged)
{
    // The capture starts before the cache is made, because the constructor is what logs.
    TestLogCapture log;
    FileCacherRead cache(m_Folder / "absent", 7168, 2);
    EXPECT_EQ(0u, cache.GetFileLength());
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("Could not open file " + (m_Folder / "absent") + " for read", log.messages()[0]);
    EXPECT_EQ(nullptr, cache.GetAddressOfMemory());
}

TEST(MemoryCacherReadBlocksTest, BlocksAndTheShortLastBlock)
{
    std::vector<std::vector<uint8_t>> storage(3, std::vector<uint8_t>(102400));
    for (size_t b = 0; b < 3; ++b)
        storage[b][0] = static_cast<uint8_t>(b + 1);
    uint8_t* blocks[3] = {storage[0].data(), storage[1].data(), storage[2].data()};
    // 250000 bytes are two full blocks of 102400 and one of 45200. Block 3 starts past the end and
    // has no pointer in the array, yet gives an empty range.
    MemoryCacherReadBlocks provider(blocks, 250000, 102400);
    struct Case
    {
        int block;
        ptrdiff_t size;
    };
    for (const Case& c : {Case{0, 102400}, Case{1, 102400}, Case{2, 45200}, Case{3, 0}})
    {
        uint8_t* begin = nullptr;
        uint8_t* end = nullptr;
        provider.LockCacheBlock(c.block, &begin, &end);
        EXPECT_EQ(c.size, end - begin) << c.block;
        if (c.size > 0)
        {
            EXPECT_EQ(c.block + 1, begin[0]);
        }
    }
    EXPECT_EQ("none", provider.GetPathName());
    EXPECT_EQ(250000u, provider.GetFileLength());
    EXPECT_EQ(blocks[0], provider.GetAddressOfMemory());

    // A direct read crosses blocks like a copy.
    storage[0][102399] = 0xAB;
    uint8_t two[2];
    // Offset 102399 is the last byte of block 0, so the second byte is the first of block 1, set
    // to 2 above. The 0xAB was stored after the provider was made, which shows that it reads the
    // caller's memory.
    provider.DirectRead(two, 102399, 2);
    EXPECT_EQ(0xAB, two[0]);
    EXPECT_EQ(2, two[1]);
}

TEST(ResourceImageFileTest, WholeImagesAreReadAndStreamedOnesKeepOnlyTheirPath)
{
    TemporaryFolder folder;
    const std::string base = folder / "level0";
    const std::vector<uint8_t> gpu = PatternBytes(300);
    ASSERT_TRUE(WriteBytesToFile(gpu.data(), 300, base + ".resG"));
    ASSERT_TRUE(WriteBytesToFile(gpu.data(), 10, base + ".resS"));

    ResourceImageFiles images = OpenResourceImagesBeside(base);
    ASSERT_NE(nullptr, images.files[kResourceImageGPU]);
    EXPECT_EQ(nullptr, images.files[kResourceImage]);
    ASSERT_NE(nullptr, images.files[kStreamingResourceImage]);
    EXPECT_EQ(300u, images.files[kResourceImageGPU]->GetImage().GetSize());
    EXPECT_EQ(0, std::memcmp(gpu.data(), images.files[kResourceImageGPU]->GetImage().GetData(), 300));
    EXPECT_EQ(nullptr, images.files[kStreamingResourceImage]->GetData());
    EXPECT_EQ(base + ".resS", images.files[kStreamingResourceImage]->GetPath());

    const ResourceImageGroup group = images.MakeGroup();
    // The group points at the images held here and copies nothing, so it must not be used after
    // Release.
    EXPECT_EQ(&images.files[kResourceImageGPU]->GetImage(), group.images[kResourceImageGPU]);
    EXPECT_EQ(nullptr, group.images[kResourceImage]);
    images.Release();
    EXPECT_EQ(nullptr, images.files[kResourceImageGPU]);
}
}
