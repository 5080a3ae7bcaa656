#include "Runtime/Streaming/UncompressedFileStream.h"

#include <gtest/gtest.h>

#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"
#include "Tests/Runtime/Streaming/WebFileFixture.h"

TEST(UncompressedFileStreamTest, MembersAppearOnceTheirLastByteArrived)
{
    std::vector<uint8_t> first = PatternBytes(kWebFileMemoryBlockSize + 50, 1);
    std::vector<uint8_t> decoded = MakeDecodedData({{"CAB-first", first}, {"CAB-second", PatternBytes(300, 2)}});
    UncompressedFileStream stream;
    stream.SetTotalSize(uint32_t(decoded.size()));
    const uint32_t firstEnd = uint32_t(decoded.size()) - 300;
    struct Step
    {
        uint32_t upTo;
        size_t listed;
        bool parses;
    } steps[] = {
        {10, 0, false},      // directory not complete yet
        {firstEnd - 1, 0, true},
        {firstEnd, 1, true},
        {uint32_t(decoded.size()), 2, true},
    };
    uint32_t fed = 0;
    for (const Step& s : steps)
    {
        stream.ProcessData(decoded.data() + fed, s.upTo - fed);
        fed = s.upTo;
        EXPECT_EQ(s.parses, stream.ParseDirectoryFromBlocks(true)) << s.upTo;
        EXPECT_TRUE(stream.GetError().empty()) << s.upTo;
        EXPECT_EQ(s.listed, stream.GetEntries().size()) << s.upTo;
    }
    // The bytes are read back in place, across the block boundary.
    const FileEntry& entry = stream.GetEntries()[0];
    for (uint32_t i = 0; i < first.size(); i += 997)
    {
        uint32_t at = entry.start + i;
        ASSERT_EQ(first[i], entry.blocks[at / kWebFileMemoryBlockSize][at % kWebFileMemoryBlockSize]) << i;
    }
}

TEST(UncompressedFileStreamTest, NotQuietParseOfAnIncompleteDirectoryKeepsTheError)
{
    std::vector<uint8_t> decoded = MakeDecodedData({{"CAB-a", PatternBytes(20, 1)}});
    UncompressedFileStream stream;
    stream.SetTotalSize(uint32_t(decoded.size()));
    stream.ProcessData(decoded.data(), 6);
    EXPECT_FALSE(stream.ParseDirectoryFromBlocks(false));
    EXPECT_EQ(kCantReadDirectoryError, stream.GetError());
}

TEST(UncompressedFileStreamTest, MoreBytesThanTheTotalAreDropped)
{
    ScopedLogCapture log;
    std::vector<uint8_t> decoded = MakeDecodedData({{"CAB-a", PatternBytes(40, 1)}});
    UncompressedFileStream stream;
    stream.SetTotalSize(uint32_t(decoded.size()) - 10);
    stream.ProcessData(decoded.data(), 20);
    stream.ProcessData(decoded.data() + 20, uint32_t(decoded.size()) - 20);
    EXPECT_EQ(uint32_t(decoded.size()), stream.GetProcessedSize());
    char text[64];
    snprintf(text, sizeof(text), "Processing more than expected, %d < %d", int(decoded.size()), int(decoded.size()) - 10);
    EXPECT_EQ(1, log.Count(text));
    // Only 20 bytes were stored: the member is not listed although the count passed its end,
    // and its end lies past the total size anyway.
    stream.ParseDirectoryFromBlocks(true);
    EXPECT_TRUE(stream.GetEntries().empty());
}
