/*
 * Checks that a block-wise writer puts the same bytes into a growing vector however the writes are
 * cut, and that alignment pads with zeros. Each writer test goes through InitWrite, the writes and
 * EndWrite, and looks at the vector only after that. One test reads the result back through
 * CacheBlockReader, so the two sides are held to the same layout.
 */
#include "Runtime/Core/Transfer/CacheBlockWriter.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Core/Transfer/CacheBlockReader.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Runtime/Core/Transfer/MemoryCacheWriter.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"

TEST(CacheBlockWriter, ThreeHundredBytesSpanTwoBlocksAndEndAtExactSize)
{
    std::vector<uint8_t> out;
    MemoryCacheWriter sink(out);
    CacheBlockWriter writer;
    writer.InitWrite(sink);
    std::vector<uint8_t> source(300);
    for (size_t i = 0; i < source.size(); ++i)
        source[i] = static_cast<uint8_t>(i);
    writer.Write(source.data(), source.size());
    // 300 bytes fill block 0 with 256 and put 44 into block 1, which stays locked until EndWrite.
    EXPECT_EQ(1, writer.GetLockedBlock());
    EXPECT_EQ(300u, writer.GetPosition());
    EXPECT_TRUE(writer.EndWrite());
    EXPECT_EQ(source, out);
    // The vector ends without spare capacity, not rounded up to the 512 bytes of two blocks.
    EXPECT_EQ(300u, out.capacity());
    EXPECT_EQ(0, sink.GetLockCount());
}

TEST(CacheBlockWriter, ChunkedWritesReadBackUnchanged)
{
    // Chunk sizes chosen to end exactly on, just before and just after block ends, and to span blocks.
    const std::vector<std::vector<size_t>> patterns = {
        {256}, {255, 1}, {256, 1}, {1, 255, 256}, {4, 4, 4, 600, 3}, {1000}, {3, 253, 0, 513},
    };
    for (const std::vector<size_t>& chunks : patterns)
    {
        std::vector<uint8_t> expected;
        std::vector<uint8_t> out;
        MemoryCacheWriter sink(out);
        CacheBlockWriter writer;
        writer.InitWrite(sink);
        for (size_t chunk : chunks)
        {
            std::vector<uint8_t> piece(chunk);
            // The value depends on the total written so far as well as on the index, which helps
            // to show chunks that are swapped or misplaced.
            for (size_t i = 0; i < chunk; ++i)
                piece[i] = static_cast<uint8_t>(expected.size() + i * 31);
            // The pattern with a zero chunk skips the call, since data() of an empty vector may be
            // null.
            if (!piece.empty())
                writer.Write(piece.data(), piece.size());
            expected.insert(expected.end(), piece.begin(), piece.end());
        }
        ASSERT_TRUE(writer.EndWrite());
        EXPECT_EQ(expected, out);

        MemoryCacheReader provider(out);
        CacheBlockReader reader;
        reader.InitRead(provider, 0, out.size());
        std::vector<uint8_t> back(out.size());
        reader.Read(back.data(), back.size());
        EXPECT_EQ(expected, back);
        EXPECT_EQ(out.size(), reader.EndRead());
    }
}

TEST(CacheBlockWriter, AlignPadsWithZeros)
{
    const size_t cases[][2] = {{0, 0}, {1, 4}, {4, 4}, {7, 8}, {255, 256}};
    for (const auto& c : cases)
    {
        // clear() keeps the capacity, so the storage has held 0xFF before. The zeros found later
        // must come from the padding, not from fresh memory.
        std::vector<uint8_t> out(600, 0xFF);
        out.clear();
        MemoryCacheWriter sink(out);
        CacheBlockWriter writer;
        writer.InitWrite(sink);
        std::vector<uint8_t> ones(c[0], 1);
        if (!ones.empty())
            writer.Write(ones.data(), ones.size());
        writer.Align4();
        EXPECT_EQ(c[1], writer.GetPosition()) << "from " << c[0];
        writer.EndWrite();
        // Stops the test on a wrong size, because the loop below indexes up to c[1].
        ASSERT_EQ(c[1], out.size());
        for (size_t i = c[0]; i < c[1]; ++i)
            EXPECT_EQ(0, out[i]);
    }
}

TEST(MemoryCacheWriter, MemoryIsNotAddressableAndCompleteWritingAnswersFalse)
{
    std::vector<uint8_t> out;
    MemoryCacheWriter sink(out);
    TestLogCapture log;
    EXPECT_EQ(nullptr, sink.GetAddressOfMemory());
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("GetAddressOfMemory called on CacheWriterBase which does not support it", log.messages()[0]);
    // EndWrite answers true on this kind of sink in the tests above, so the two results are not
    // interchangeable.
    EXPECT_FALSE(sink.CompleteWriting());
}
