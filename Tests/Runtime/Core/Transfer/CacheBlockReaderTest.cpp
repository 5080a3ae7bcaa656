/*
 * Checks that a block-wise reader returns the bytes of the underlying stream wherever reads start
 * and end, and that it reports positions outside the stream or the range given to InitRead. Each
 * test builds a provider over a byte vector, calls InitRead, moves and reads, then calls EndRead,
 * which returns the final position and releases the lock. The vector must outlive the provider,
 * and the provider the reader. MemoryCacheReader serves 256-byte blocks straight from the vector,
 * while a local provider serves 64-byte copies. The last tests cover data fetched from a resource
 * image beside the stream.
 */
#include "Runtime/Core/Transfer/CacheBlockReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <numeric>
#include <vector>

#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"

namespace
{
// Gives byte i the value i * 7 + 3 modulo 256, so the bytes run 3, 10, 17 and wrap from 255 at
// index 36 to 6 at index 37. At the same offset, neighbouring 64-byte blocks differ by 192, so a
// word taken from the wrong one does not match.
std::vector<uint8_t> CountingBytes(size_t n)
{
    std::vector<uint8_t> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<uint8_t>(i * 7 + 3);
    return bytes;
}

// Hands out every block in a buffer of its own, as a file cache does, so that memory beyond a
// locked block is never the stream's next bytes.
class ScatteredBlockProvider : public CacheReaderBase
{
public:
    explicit ScatteredBlockProvider(const std::vector<uint8_t>& data) : m_Data(data) {}
    // Runs at the end of the test's scope and fails it if a block is still locked, so each reader
    // must have had EndRead called by then.
    ~ScatteredBlockProvider() override { EXPECT_TRUE(m_Locked.empty()); }

    // Copies without a bounds check: the caller must keep position + size within the data.
    void DirectRead(void* destination, size_t position, size_t size) override
    {
        std::memcpy(destination, m_Data.data() + position, size);
    }
    void LockCacheBlock(int block, uint8_t** begin, uint8_t** end) override
    {
        const size_t start = static_cast<size_t>(block) * kBlock;
        // The last block is short: of 400 bytes, block 6 starts at 384 and holds 16. The
        // comparison comes first because the subtraction is unsigned and would wrap. A block that
        // starts exactly at the end, such as block 4 of 256 bytes, gives an empty range.
        const size_t size = start < m_Data.size() ? std::min<size_t>(kBlock, m_Data.size() - start) : 0;
        // A map keeps its nodes in place, so locking another block does not move this buffer.
        // Unlocking erases the entry, after which begin and end dangle.
        std::vector<uint8_t>& copy = m_Locked[block];
        copy.assign(m_Data.begin() + static_cast<std::ptrdiff_t>(start),
                    m_Data.begin() + static_cast<std::ptrdiff_t>(start + size));
        // Asks for no spare capacity, so a read beyond the block's end leaves the allocation,
        // where a memory checker can see it.
        copy.shrink_to_fit();
        *begin = copy.data();
        *end = copy.data() + copy.size();
    }
    void UnlockCacheBlock(int block) override { m_Locked.erase(block); }
    int GetCacheSize() const override { return kBlock; }
    std::string GetPathName() const override { return "Scattered"; }
    size_t GetFileLength() const override { return m_Data.size(); }

private:
    enum { kBlock = 64 };
    // A reference, not a copy: the vector must outlive the provider and must not be resized while
    // it is in use.
    const std::vector<uint8_t>& m_Data;
    std::map<int, std::vector<uint8_t>> m_Locked;
};

// Builds the full text of the bounds error. The first number is the offending position, which is
// the end of the read for an upper limit and the start position for the lower one.
std::string OutOfBoundsMessage(size_t a, const char* relation, size_t b)
{
    return "The file 'MemoryStream' is corrupted! Remove it and launch varav again!\n[Position out of bounds! " +
           std::to_string(a) + " " + relation + " " + std::to_string(b) + "]";
}
}

TEST(CacheBlockReader, ReadEndingAtBlockEndStaysInBlockAndOneMoreByteLocksTheNext)
{
    std::vector<uint8_t> bytes = CountingBytes(600);
    MemoryCacheReader provider(bytes);
    CacheBlockReader reader;
    reader.InitRead(provider, 0, bytes.size());

    // 252 + 4 is exactly 256, the end of block 0. The reader must not lock block 1 until a byte of
    // it is wanted.
    reader.Skip(252);
    uint8_t word[4];
    reader.Read(word, 4);
    EXPECT_EQ(0, reader.GetLockedBlock());
    EXPECT_EQ(0, std::memcmp(word, &bytes[252], 4));

    uint8_t one = 0;
    reader.Read(&one, 1);
    EXPECT_EQ(1, reader.GetLockedBlock());
    EXPECT_EQ(bytes[256], one);
    EXPECT_EQ(257u, reader.EndRead());
    EXPECT_EQ(0, provider.GetLockCount());
}

TEST(CacheBlockReader, ReadsMatchTheStreamForEveryStartAndLength)
{
    struct Case
    {
        size_t start;
        size_t length;
    };
    // The pairs end on a block end (3 + 253 = 256), one byte past it (3 + 254 = 257), straddle it
    // (250 to 262), cover whole blocks (256 to 768) and run to the end of the stream (100 + 900 =
    // 1000).
    const Case cases[] = {
        {0, 1}, {0, 256}, {0, 257}, {3, 253}, {3, 254}, {250, 12}, {10, 700}, {256, 512}, {100, 900}, {1, 999},
    };
    std::vector<uint8_t> bytes = CountingBytes(1000);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "start " << c.start << " length " << c.length);
        MemoryCacheReader provider(bytes);
        CacheBlockReader reader;
        reader.InitRead(provider, 0, bytes.size());
        reader.Skip(c.start);
        std::vector<uint8_t> out(c.length, 0xEE);
        reader.Read(out.data(), out.size());
        EXPECT_EQ(0, std::memcmp(out.data(), &bytes[c.start], c.length));
        EXPECT_FALSE(reader.IsOutOfBounds());
        EXPECT_EQ(c.start + c.length, reader.EndRead());
        EXPECT_EQ(0, provider.GetLockCount());
    }
}

TEST(CacheBlockReader, ReadsAfterALargeDirectReadComeFromTheRightBlock)
{
    // Each case: bytes to skip, the large read, then a run of small reads.
    const struct
    {
        size_t skip;
        // With 64-byte blocks, 0 + 128 ends on a block end, 60 + 68 takes a 4-byte head and one
        // whole block, and 3 + 200 stops at 203, inside block 3. The small reads that follow must
        // go on from that point.
        size_t large;
    } cases[] = {{0, 128}, {0, 192}, {64, 128}, {3, 200}, {60, 68}, {0, 64}};
    std::vector<uint8_t> bytes = CountingBytes(400);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "skip " << c.skip << " large " << c.large);
        ScatteredBlockProvider provider(bytes);
        CacheBlockReader reader;
        reader.InitRead(provider, 0, bytes.size());
        reader.Skip(c.skip);
        std::vector<uint8_t> large(c.large);
        reader.Read(large.data(), large.size());
        EXPECT_EQ(0, std::memcmp(large.data(), &bytes[c.skip], c.large));
        size_t position = c.skip + c.large;
        // Twenty words are 80 bytes, more than one block, so each run also crosses into a
        // following block.
        for (int i = 0; i < 20 && position + 4 <= bytes.size(); ++i, position += 4)
        {
            uint32_t word = 0;
            reader.ReadWord(word);
            uint32_t expected;
            // Copied with memcpy because the position may be unaligned, as at 203.
            std::memcpy(&expected, &bytes[position], 4);
            ASSERT_EQ(expected, word) << "at " << position;
        }
        EXPECT_EQ(position, reader.EndRead());
    }

    // A large read that ends the stream leaves nothing to read after it.
    std::vector<uint8_t> exact = CountingBytes(256);
    ScatteredBlockProvider provider(exact);
    CacheBlockReader reader;
    reader.InitRead(provider, 0, exact.size());
    std::vector<uint8_t> all(256);
    reader.Read(all.data(), all.size());
    EXPECT_EQ(exact, all);
    // Capturing starts only after the full read, so the messages counted below come from the one
    // extra word.
    TestLogCapture log;
    uint32_t word = 0xFFFFFFFF;
    reader.ReadWord(word);
    EXPECT_EQ(0u, word);
    // The stream and the range both end at 256, so reaching 260 crosses two limits and logs a
    // message for each.
    EXPECT_EQ(2u, log.size());
    reader.EndRead();
}

TEST(CacheBlockReader, ReadPastUpperLimitLogsOnceAndYieldsZeros)
{
    std::vector<uint8_t> bytes = CountingBytes(300);
    MemoryCacheReader provider(bytes);
    CacheBlockReader reader;
    TestLogCapture log;
    // The range ends at 100 although the stream has 300 bytes, so only the range limit can be
    // crossed here.
    reader.InitRead(provider, 0, 100);
    reader.Skip(96);

    uint8_t out[10];
    // Filled with a non-zero value so that the zeros checked below must have been written by the
    // read.
    std::memset(out, 0xAB, sizeof(out));
    reader.Read(out, sizeof(out));
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(OutOfBoundsMessage(106, ">", 100), log.messages()[0]);
    // All ten bytes are zero, including the four from 96 to 99 that lay inside the range: a
    // refused read delivers no partial data.
    for (uint8_t b : out)
        EXPECT_EQ(0, b);

    // Every later refill is refused without a further message.
    uint8_t more[300];
    std::memset(more, 0xAB, sizeof(more));
    reader.Read(more, sizeof(more));
    for (uint8_t b : more)
        EXPECT_EQ(0, b);
    EXPECT_EQ(1u, log.size());
    EXPECT_TRUE(reader.IsOutOfBounds());
    reader.EndRead();
    EXPECT_EQ(0, provider.GetLockCount());
}

TEST(CacheBlockReader, BoundsViolationsNameTheLimitThatWasCrossed)
{
    struct Case
    {
        size_t streamLength;
        size_t rangeStart;
        size_t rangeSize;
        size_t position;
        size_t readSize;
        // The messages in the order they are logged: the stream's limit first, then the range's.
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        // Past the stream itself, inside the range.
        {300, 0, 400, 296, 8, {OutOfBoundsMessage(304, ">", 300)}},
        // Past both: one call logs both messages.
        {300, 0, 302, 298, 8, {OutOfBoundsMessage(306, ">", 300), OutOfBoundsMessage(306, ">", 302)}},
        // Below the range's start.
        {600, 300, 100, 260, 4, {OutOfBoundsMessage(260, "<", 300)}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "position " << c.position);
        std::vector<uint8_t> bytes = CountingBytes(c.streamLength);
        MemoryCacheReader provider(bytes);
        CacheBlockReader reader;
        reader.InitRead(provider, c.rangeStart, c.rangeSize);
        TestLogCapture log;
        reader.LoadBlockAt(c.position);
        // A start below the range is already reported by LoadBlockAt, so no read follows. The
        // other cases position silently and fail only when the read's end passes a limit, as 296 +
        // 8 = 304 does.
        if (log.size() == 0)
        {
            uint8_t out[16];
            reader.Read(out, c.readSize);
        }
        EXPECT_EQ(c.expected, log.messages());
        EXPECT_TRUE(reader.IsOutOfBounds());
        reader.EndRead();
    }
}

TEST(CacheBlockReader, AlignMovesToTheNextMultipleOfFour)
{
    // Pairs of start and aligned position. An aligned start does not move, and 257 checks the step
    // inside the second block.
    const size_t cases[][2] = {{0, 0}, {1, 4}, {4, 4}, {7, 8}, {257, 260}};
    std::vector<uint8_t> bytes = CountingBytes(600);
    for (const auto& c : cases)
    {
        MemoryCacheReader provider(bytes);
        CacheBlockReader reader;
        reader.InitRead(provider, 0, bytes.size());
        reader.Skip(c[0]);
        reader.Align4();
        EXPECT_EQ(c[1], reader.GetPosition()) << "from " << c[0];
        reader.EndRead();
    }
}

TEST(CacheBlockReader, OverrunInsideTheLastBlockShowsOnlyAtEndRead)
{
    std::vector<uint8_t> bytes = CountingBytes(600);
    MemoryCacheReader provider(bytes);
    CacheBlockReader reader;
    reader.InitRead(provider, 0, 300);
    TestLogCapture log;
    // Block 1 is locked anew and not clipped to the range, so the read stays on the fast path.
    reader.Skip(296);
    EXPECT_EQ(1, reader.GetLockedBlock());
    uint8_t out[8];
    reader.Read(out, 8);
    EXPECT_EQ(0u, log.size());
    // The bytes are the stream's real ones, even those from 300 to 303 beyond the range. A caller
    // learns of such an overrun only by calling EndRead.
    EXPECT_EQ(0, std::memcmp(out, &bytes[296], 8));
    EXPECT_EQ(304u, reader.EndRead());
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ(OutOfBoundsMessage(304, ">", 300), log.messages()[0]);
}

TEST(MemoryCacheReader, LastBlockIsShortAndMemoryIsAddressable)
{
    std::vector<uint8_t> bytes = CountingBytes(300);
    MemoryCacheReader provider(bytes);
    uint8_t* begin = nullptr;
    uint8_t* end = nullptr;
    provider.LockCacheBlock(1, &begin, &end);
    // 300 bytes leave 300 - 256 = 44 for block 1.
    EXPECT_EQ(44, end - begin);
    // The block points into the vector itself and is no copy, so the vector must stay alive and
    // unmoved while a block is locked.
    EXPECT_EQ(bytes.data() + 256, begin);
    provider.UnlockCacheBlock(1);
    provider.LockCacheBlock(0, &begin, &end);
    EXPECT_EQ(256, end - begin);
    provider.UnlockCacheBlock(0);
    EXPECT_EQ(0, provider.GetLockCount());
    EXPECT_EQ(bytes.data(), provider.GetAddressOfMemory());
    EXPECT_EQ(300u, provider.GetFileLength());
}

TEST(CacheBlockReader, ResourceImageDataComesFromTheActiveImageOnce)
{
    std::vector<uint8_t> bytes = CountingBytes(16);
    std::vector<uint8_t> imageBytes = CountingBytes(64);
    ResourceImage image(imageBytes.data(), imageBytes.size());
    ResourceImageGroup group;
    // Only this kind gets an image, so that activating the GPU kind below has nothing to serve.
    group.images[kResourceImage] = &image;

    MemoryCacheReader provider(bytes);
    CacheBlockReader reader;
    reader.InitRead(provider, 0, bytes.size());
    reader.SetResourceImageInfo(group);
    TestLogCapture log;

    reader.SetActiveResourceImage(kResourceImage);
    EXPECT_EQ(imageBytes.data() + 8, reader.GetResourceImageData(8, 16));
    EXPECT_EQ(0u, log.size());

    // Each case: which image to activate (or none), offset, size.
    struct Case
    {
        int kind;
        size_t offset;
        size_t size;
    };
    // The first case activates nothing, and the successful call above has used up the active
    // image. Then come a kind with no image here, a span of 60 + 8 = 68 past the 64 bytes, and an
    // offset of 65, refused even for zero bytes.
    const Case refused[] = {{-1, 0, 4}, {kResourceImageGPU, 0, 4}, {kResourceImage, 60, 8}, {kResourceImage, 65, 0}};
    for (const Case& c : refused)
    {
        log.clear();
        if (c.kind >= 0)
            reader.SetActiveResourceImage(static_cast<ResourceImageKind>(c.kind));
        EXPECT_EQ(nullptr, reader.GetResourceImageData(c.offset, c.size));
        ASSERT_EQ(1u, log.size());
        EXPECT_EQ("Resource image for 'MemoryStream' couldn't be loaded!", log.messages()[0]);
    }
    reader.EndRead();
}

// An array kept in the image: its count and offset come from the stream, its bytes from the
// active image, which is used up either way. Arrays of fixed-size elements are checked for
// count x size bytes, records of varied lengths for the bytes up to the image's end.
TEST(CacheBlockReader, ResourceImageArraysReadTheirCountAndOffsetAndStayInsideTheImage)
{
    std::vector<uint8_t> imageBytes = CountingBytes(64);
    ResourceImage image(imageBytes.data(), imageBytes.size());
    ResourceImageGroup group;
    group.images[kResourceImage] = &image;
    const char* const kOutside = "Resource image for 'MemoryStream' couldn't be loaded!";
    const char* const kNegative = "Resource image array for 'MemoryStream' has a negative count or offset; it is dropped.";

    // elementSize 0 reads records to the image's end.
    struct Case
    {
        const char* what;
        bool active;
        size_t elementSize;
        int32_t count;
        int32_t offset;
        int expectedOffset; // -1: refused
        const char* message;
    };
    // An end equal to the image's size is accepted, so offset 64 with no elements passes, while 56
    // + 3 * 4 = 68 is refused. The huge count times 16 would wrap to -16 in signed 32-bit
    // arithmetic, so the check needs a wider product. For records, only the offset is held against
    // the end: five records at offset 60 pass with 4 bytes left.
    const Case cases[] = {
        {"two words", true, 4, 2, 8, 8, nullptr},
        {"an empty array at the image's end", true, 4, 0, 64, 64, nullptr},
        {"one word past the end", true, 4, 3, 56, -1, kOutside},
        {"a count too large for any image", true, 16, 0x7fffffff, 0, -1, kOutside},
        {"a negative count", true, 4, -1, 8, -1, kNegative},
        {"a negative offset", true, 4, 1, -4, -1, kNegative},
        {"no active image", false, 4, 1, 0, -1, kOutside},
        {"records up to the end", true, 0, 5, 60, 60, nullptr},
        {"records at the image's end", true, 0, 1, 64, 64, nullptr},
        {"records past the end", true, 0, 1, 65, -1, kOutside},
        {"records with a negative count", true, 0, -3, 0, -1, kNegative},
        {"records without an active image", false, 0, 1, 0, -1, kOutside},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The stream holds just the two numbers, count first and then offset, 4 bytes each.
        std::vector<uint8_t> bytes(8);
        std::memcpy(bytes.data(), &c.count, 4);
        std::memcpy(bytes.data() + 4, &c.offset, 4);
        MemoryCacheReader provider(bytes);
        CacheBlockReader reader;
        reader.InitRead(provider, 0, bytes.size());
        reader.SetResourceImageInfo(group);
        if (c.active)
            reader.SetActiveResourceImage(kResourceImage);
        TestLogCapture log;
        // Starts at a value no case uses, so the zero expected after a refusal must have been
        // written by the call.
        uint32_t count = 99;
        const uint8_t* data = c.elementSize == 0 ? reader.ReadResourceImageArrayToEnd(count)
                                                 : reader.ReadResourceImageArray(c.elementSize, count);
        if (c.expectedOffset < 0)
        {
            EXPECT_EQ(nullptr, data);
            EXPECT_EQ(0u, count);
            ASSERT_EQ(1u, log.size());
            EXPECT_EQ(c.message, log.messages()[0]);
        }
        else
        {
            EXPECT_EQ(imageBytes.data() + c.expectedOffset, data);
            EXPECT_EQ(uint32_t(c.count), count);
            EXPECT_EQ(0u, log.size());
        }
        // The image has to be activated again before each array, whether the last one was served
        // or refused.
        EXPECT_EQ(nullptr, reader.GetActiveResourceImage());
        // Both numbers are consumed even on a refusal, so whatever follows in a stream is still
        // read from the right position.
        EXPECT_EQ(8u, reader.EndRead());
    }
}
