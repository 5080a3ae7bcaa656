#include "Runtime/Streaming/CompressedFileStream.h"

#include <gtest/gtest.h>

#include "Runtime/Streaming/CRC32.h"
#include "Tests/Runtime/Streaming/WebFileFixture.h"

namespace
{
void Feed(CompressedFileStream& stream, const std::vector<uint8_t>& section, size_t piece)
{
    for (size_t at = 0; at < section.size(); at += piece)
        stream.ProcessData(section.data() + at, uint32_t(std::min(piece, section.size() - at)));
}

std::vector<uint8_t> ReadMember(const FileEntry& entry)
{
    std::vector<uint8_t> bytes;
    for (uint32_t at = entry.start; at < entry.end; ++at)
        bytes.push_back(entry.blocks[at / kWebFileMemoryBlockSize][at % kWebFileMemoryBlockSize]);
    return bytes;
}
}

TEST(CompressedFileStreamTest, DecodesInAnyPieceSize)
{
    // Larger than one output buffer, so decoding runs several steps per piece.
    std::vector<uint8_t> big = PatternBytes(300000, 3);
    for (size_t i = 0; i < big.size(); i += 3)
        big[i] = 0; // compressible
    std::vector<uint8_t> small = PatternBytes(77, 4);
    std::vector<uint8_t> decoded = MakeDecodedData({{"CAB-big", big}, {"CAB-small", small}});
    std::vector<uint8_t> section = LzmaCompress(decoded);
    for (size_t piece : {size_t(13), size_t(1000), size_t(131072), section.size()})
    {
        CompressedFileStreamMemory stream;
        stream.SetExpectedCRC(CRC32Finish(CRC32Update(CRC32Update(CRC32Begin(), big.data(), big.size()), small.data(), small.size())));
        Feed(stream, section, piece);
        EXPECT_EQ(uint32_t(decoded.size()), stream.GetTotalSize()) << piece;
        EXPECT_EQ(uint32_t(decoded.size()), stream.GetProcessedSize()) << piece;
        stream.Complete();
        ASSERT_TRUE(stream.GetError().empty()) << piece << ": " << stream.GetError();
        ASSERT_EQ(2u, stream.GetEntries().size()) << piece;
        EXPECT_EQ(big, ReadMember(stream.GetEntries()[0])) << piece;
        EXPECT_EQ(small, ReadMember(stream.GetEntries()[1])) << piece;
        stream.Complete(); // completing twice is harmless
    }
}

TEST(CompressedFileStreamTest, OnlyTheLowWordOfTheSizeCounts)
{
    std::vector<uint8_t> decoded = MakeDecodedData({{"CAB-a", {1, 2, 3, 4, 5}}});
    std::vector<uint8_t> section = LzmaCompress(decoded);
    uint64_t size = (uint64_t(1) << 32) + decoded.size();
    for (int i = 0; i < 8; ++i)
        section[5 + i] = uint8_t(size >> (8 * i));
    CompressedFileStreamMemory stream;
    Feed(stream, section, section.size());
    EXPECT_EQ(uint32_t(decoded.size()), stream.GetTotalSize());
    EXPECT_EQ(uint32_t(decoded.size()), stream.GetProcessedSize());
    // Garbage after the end of the coded stream is ignored.
    const uint8_t trailing[] = {0xDE, 0xAD, 0xBE, 0xEF};
    stream.ProcessData(trailing, sizeof(trailing));
    EXPECT_TRUE(stream.GetError().empty()) << stream.GetError();
}

TEST(CompressedFileStreamTest, BrokenSections)
{
    std::vector<uint8_t> decoded = MakeDecodedData({{"CAB-a", PatternBytes(5000, 8)}});
    std::vector<uint8_t> good = LzmaCompress(decoded);
    struct Case
    {
        const char* what;
        std::vector<uint8_t> section;
        std::string error;
    } cases[] = {
        {"header cut", std::vector<uint8_t>(good.begin(), good.begin() + 12),
         "Invalid Varav Web File (LZMA header to short, got 12, needed 13)."},
        {"properties out of range", [&] { auto s = good; s[0] = 225; return s; }(),
         "Invalid Varav Web File (Couldn't Decode LZMA Header, Error 4, props: e1" +
             std::string([&] { char t[16]; snprintf(t, sizeof t, "%02x%02x%02x%02x", good[1], good[2], good[3], good[4]); return std::string(t); }())
             + ")"},
        {"coded bytes corrupt", [&] { auto s = good; s[13] = 0xFF; return s; }(), "Invalid Varav Web File (Decompression Failure)."},
    };
    for (const Case& c : cases)
    {
        CompressedFileStreamMemory stream;
        Feed(stream, c.section, c.section.size());
        EXPECT_EQ(c.error, stream.GetError()) << c.what;
        // Data after an error is ignored.
        uint32_t processed = stream.GetProcessedSize();
        Feed(stream, good, good.size());
        EXPECT_EQ(processed, stream.GetProcessedSize()) << c.what;
    }
}
