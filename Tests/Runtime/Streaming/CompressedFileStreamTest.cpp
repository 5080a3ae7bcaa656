/*
 * Feeds data sections to the file streams and checks what they decode, what they refuse and how
 * much memory they hold meanwhile. A compressed section starts with a 13-byte LZMA header, which
 * gives the declared size; a stored stream is told its size through SetTotalSize. Data goes in
 * through ProcessData, Complete follows, and only then are the entries read. Errors stay with the
 * stream, so each case gets a new one. The tests of limits also compare the log, which must hold
 * the error exactly once.
 */
#include "Runtime/Streaming/CompressedFileStream.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Streaming/UncompressedFileStream.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"
#include "Tests/Runtime/Streaming/WebFileFixture.h"
#include "Tests/Runtime/Streaming/WebStreamTestSupport.h"

namespace
{
// Cuts the section into pieces, the last one shorter if need be: 1000 bytes in pieces of 13 give
// 76 full pieces and one of 12. The piece size must not be 0, or the loop would not advance. An
// empty section makes no call.
void Feed(CompressedFileStream& stream, const std::vector<uint8_t>& section, size_t piece)
{
    for (size_t at = 0; at < section.size(); at += piece)
        stream.ProcessData(section.data() + at, uint32_t(std::min(piece, section.size() - at)));
}

// The start and end of an entry are offsets into the whole decoded data, with end exclusive. The
// data lies in blocks of equal size, so an offset splits into a block index and a place in that
// block, and a member may cross from one block to the next.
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
    // The first piece must hold the whole LZMA header, so 13 is the smallest size that works; with
    // it the first call brings no coded data at all. The last size passes everything in one call.
    for (size_t piece : {size_t(13), size_t(1000), size_t(131072), section.size()})
    {
        CompressedFileStreamMemory stream;
        // The checksum runs over the bytes of the members in their order and leaves out the
        // directory in front of them. Taking it over all of the decoded data would not match.
        stream.SetExpectedCRC(CRC32Finish(CRC32Update(CRC32Update(CRC32Begin(), big.data(), big.size()), small.data(), small.size())));
        Feed(stream, section, piece);
        EXPECT_EQ(uint32_t(decoded.size()), stream.GetTotalSize()) << piece;
        EXPECT_EQ(uint32_t(decoded.size()), stream.GetProcessedSize()) << piece;
        // The entries are asked for after Complete, and a wrong checksum would have to show in the
        // error by then.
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
    // The LZMA header keeps the size as eight little-endian bytes from offset 5. Adding 2 to the
    // power of 32 changes only the fifth of them, section[9], to 1, so the low four bytes still
    // give the true size.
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
    // 12 bytes are one short of the header. A properties byte is valid up to 224 (9 * 5 * 5
    // combinations, counted from 0), so 225, printed as e1, is the first bad value; the other four
    // bytes in that message come from the encoder and are printed from the good section. Byte 13
    // is the first coded byte, which is 0 in a valid LZMA stream, so 0xFF breaks decoding at the
    // start.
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
        // The error is there without a call to Complete, so a short header is reported by the very
        // call that brought it.
        EXPECT_EQ(c.error, stream.GetError()) << c.what;
        // Data after an error is ignored.
        uint32_t processed = stream.GetProcessedSize();
        // A whole valid section follows, so a stream that started afresh after its error would
        // show a higher count.
        Feed(stream, good, good.size());
        EXPECT_EQ(processed, stream.GetProcessedSize()) << c.what;
    }
}

namespace
{
// Feeds in pieces and answers the most memory the stream held between pieces, above what was
// allocated before it was made.
size_t FeedMeasuringHeldMemory(FileStream& stream, const std::vector<uint8_t>& section, size_t piece)
{
    // Taken on entry, when the stream and the section already exist, so the result is what feeding
    // adds.
    const size_t before = MemoryManager::Get().GetTotalAllocatedMemory();
    size_t most = 0;
    for (size_t at = 0; at < section.size(); at += piece)
    {
        stream.ProcessData(section.data() + at, uint32_t(std::min(piece, section.size() - at)));
        // Read between calls, so memory that is taken and given back within one ProcessData call
        // does not count.
        const size_t now = MemoryManager::Get().GetTotalAllocatedMemory();
        // The sizes are unsigned: with 1000 bytes before and 900 now, the bare difference would
        // wrap to a huge number, so it counts as 0.
        most = std::max(most, now > before ? now - before : 0);
    }
    return most;
}

// The data section of a web file: its last sectionSize bytes.
std::vector<uint8_t> SectionOf(const std::vector<uint8_t>& file, size_t sectionSize)
{
    // Cut from the end because the length of the file header in front varies. The section size
    // must not exceed the file's.
    return std::vector<uint8_t>(file.end() - sectionSize, file.end());
}
}

TEST(CompressedFileStreamTest, HostileSizesAreRefusedOrStoppedWithinWhatWasDeclared)
{
    const uint32_t MiB = 1 << 20;
    FixtureHeader compressed;
    compressed.compressed = true;
    std::vector<uint8_t> zeros(64 * MiB, 0);
    std::vector<uint8_t> decoded = MakeDecodedData({{"CAB-a", PatternBytes(5000, 9)}});
    // Only the lengths are needed here, to cut the section out of a finished file. They hold for
    // the altered files too, because a declared size or dictionary replaces header fields of fixed
    // width.
    const size_t zerosSection = LzmaCompress(zeros).size();
    const size_t smallSection = LzmaCompress(decoded).size();
    struct Case
    {
        const char* what;
        std::vector<uint8_t> section;
        uint32_t limit;
        std::string error;
        bool logged;
        uint32_t processed;
        size_t heldAtMost;
    } cases[] = {
        // 4 GiB of dictionary and of data asked for by a file of a few dozen bytes.
        {"dictionary and total of 4 GiB", SectionOf(MakeWebFileDeclaring(compressed, {}, 0xFFFFFFFFu, 0xFFFFFFFFu), LzmaCompress({}).size()),
         kDefaultWebFileDecodedSizeLimit, "Invalid Varav Web File (declares 4294967295 decoded bytes, above the limit of 1073741824).",
         true, 0, 64 * 1024},
        {"total above a lowered limit", SectionOf(MakeWebFileDeclaring(compressed, decoded, 8 * MiB), smallSection), 4 * MiB,
         "Invalid Varav Web File (declares 8388608 decoded bytes, above the limit of 4194304).", true, 0, 64 * 1024},
        // 64 MiB of zeros in a few kilobytes, declared as 1 MiB: the declared bytes are kept.
        {"data past the declared total", SectionOf(MakeWebFileDeclaring(compressed, zeros, MiB), zerosSection),
         kDefaultWebFileDecodedSizeLimit, "Invalid Varav Web File (the data decodes to more than its declared 1048576 bytes).",
         true, MiB, 2 * MiB},
        // A 4 GiB dictionary for a 512 MiB total within the limit is held at 64 MiB. The data
        // ends early, which the owner's length check reports.
        {"dictionary of 4 GiB", SectionOf(MakeWebFileDeclaring(compressed, decoded, 512 * MiB, 0xFFFFFFFFu), smallSection),
         kDefaultWebFileDecodedSizeLimit, "", false, uint32_t(decoded.size()), 64 * MiB + MiB},
    };
    for (const Case& c : cases)
    {
        // Set before the stream is made and scoped to one pass, so that each row runs under its
        // own limit.
        DecodedSizeLimit limit(c.limit);
        ScopedLogCapture log;
        CompressedFileStreamMemory stream;
        const size_t held = FeedMeasuringHeldMemory(stream, c.section, 4096);
        EXPECT_LE(held, c.heldAtMost) << c.what;
        EXPECT_EQ(c.processed, stream.GetProcessedSize()) << c.what;
        EXPECT_EQ(c.error, stream.GetError()) << c.what;
        // Comparing the whole list catches a message logged twice as well as a missing one.
        EXPECT_EQ(c.logged ? std::vector<std::string>{c.error} : std::vector<std::string>{}, log.Messages()) << c.what;
        // Nothing more is taken after the failure.
        stream.ProcessData(c.section.data() + 13, uint32_t(c.section.size() - 13));
        // The coded bytes were sent again without their header. The last row has no error, and its
        // count must not grow either.
        EXPECT_EQ(c.processed, stream.GetProcessedSize()) << c.what;
        stream.Complete();
        // Entries come only from a stream without an error. The 512 MiB row yields its one member
        // although far less arrived than was declared.
        EXPECT_EQ(c.error.empty() ? 1u : 0u, stream.GetEntries().size()) << c.what;
    }
}

TEST(CompressedFileStreamTest, TheLevelTableBoundsTheDeclaredTotalOfBothKinds)
{
    std::vector<uint8_t> decoded = MakeDecodedData({{"CAB-a", PatternBytes(5000, 10)}});
    // The second number of the last level, 1000, is the bound; the member alone has 5000 bytes, so
    // the declared total lies above it.
    const std::string refused = "Invalid Varav Web File (declares " + std::to_string(decoded.size()) +
                                " decoded bytes, more than its level table's 1000).";
    for (bool compressed : {true, false})
    {
        ScopedLogCapture log;
        std::unique_ptr<FileStream> stream;
        std::vector<uint8_t> section = compressed ? LzmaCompress(decoded) : decoded;
        if (compressed)
            stream = std::make_unique<CompressedFileStreamMemory>();
        else
        {
            auto stored = std::make_unique<UncompressedFileStream>();
            // Stored data carries no size of its own, so the total is set before the first byte.
            // The compressed stream reads it from the LZMA header.
            stored->SetTotalSize(uint32_t(decoded.size()));
            stream = std::move(stored);
        }
        stream->SetLevelTable({{100, 400}, {200, 1000}});
        stream->ProcessData(section.data(), uint32_t(section.size()));
        EXPECT_EQ(0u, stream->GetProcessedSize()) << compressed;
        EXPECT_EQ(refused, stream->GetError()) << compressed;
        EXPECT_EQ(std::vector<std::string>{refused}, log.Messages()) << compressed;

        // A table reaching the total, or none at all, lets the file through.
        for (std::vector<WebStreamLevel> levels : {std::vector<WebStreamLevel>{{1, uint32_t(decoded.size())}}, std::vector<WebStreamLevel>{}})
        {
            // A new stream is needed because the refused one ignores further data.
            std::unique_ptr<FileStream> fresh;
            if (compressed)
                fresh = std::make_unique<CompressedFileStreamMemory>();
            else
            {
                auto stored = std::make_unique<UncompressedFileStream>();
                stored->SetTotalSize(uint32_t(decoded.size()));
                fresh = std::move(stored);
            }
            fresh->SetLevelTable(levels);
            fresh->ProcessData(section.data(), uint32_t(section.size()));
            EXPECT_EQ(uint32_t(decoded.size()), fresh->GetProcessedSize()) << compressed << levels.size();
            EXPECT_TRUE(fresh->GetError().empty()) << fresh->GetError();
        }
    }
}

TEST(CompressedFileStreamTest, AStoredFileClaimingMoreThanTheLimitIsRefusedAtItsFirstData)
{
    ScopedLogCapture log;
    UncompressedFileStream stream;
    // 0xFFFFFFF0 is 4294967280, about four times the default limit of 1073741824.
    stream.SetTotalSize(0xFFFFFFF0u);
    const size_t before = MemoryManager::Get().GetTotalAllocatedMemory();
    const uint8_t bytes[16] = {};
    stream.ProcessData(bytes, sizeof(bytes));
    // The second call checks that the refusal is not logged again.
    stream.ProcessData(bytes, sizeof(bytes));
    // The slack of 1024 bytes leaves room for the messages but not for a buffer sized by the
    // claim.
    EXPECT_LE(MemoryManager::Get().GetTotalAllocatedMemory(), before + 1024);
    EXPECT_EQ(0u, stream.GetProcessedSize());
    const std::string refused = "Invalid Varav Web File (declares 4294967280 decoded bytes, above the limit of 1073741824).";
    EXPECT_EQ(refused, stream.GetError());
    EXPECT_EQ(std::vector<std::string>{refused}, log.Messages());
}

TEST(CompressedFileStreamTest, DataDecodingToMoreThanAThousandTimesItsSizeIsRefusedAboveTheFloor)
{
    const uint32_t MiB = 1 << 20;
    FixtureHeader compressed;
    compressed.compressed = true;
    struct Case
    {
        const char* what;
        std::vector<uint8_t> decoded;
        bool refused;
    };
    // 64 MiB at about 7000:1 is some 9600 coded bytes, so 1000 times that is reached near 9.6
    // million decoded bytes, above the floor of 8 MiB. The second row decodes to exactly the
    // floor, where the ratio is not yet applied.
    const Case cases[] = {
        // About 7000:1, as a file of 151 KB that declares 1 GB: stopped near 1000 times what came in.
        {"64 MiB of zeros", std::vector<uint8_t>(64 * MiB, 0), true},
        // At the floor any ratio passes.
        {"8 MiB of zeros", std::vector<uint8_t>(kWebFileDecodeRatioFloor, 0), false},
        // Ordinary data is nowhere near the ratio.
        {"16 MiB of pattern", PatternBytes(16 * MiB, 11), false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const std::vector<uint8_t> coded = LzmaCompress(c.decoded);
        // The true size is declared and lies within the default limit, so the ratio is the only
        // reason left to refuse the data.
        const std::vector<uint8_t> section = SectionOf(MakeWebFileDeclaring(compressed, c.decoded, uint32_t(c.decoded.size())), coded.size());
        ScopedLogCapture log;
        CompressedFileStreamMemory stream;
        const size_t held = FeedMeasuringHeldMemory(stream, section, 4096);
        if (!c.refused)
        {
            EXPECT_EQ("", stream.GetError());
            EXPECT_EQ(uint32_t(c.decoded.size()), stream.GetProcessedSize());
            continue;
        }
        const std::string error = stream.GetError();
        EXPECT_EQ(0u, error.find("Invalid Varav Web File (")) << error;
        // The number of coded bytes in the message depends on the encoder, so only the text around
        // it is compared.
        EXPECT_NE(std::string::npos, error.find(" coded bytes decode to more than 1000 times as many).")) << error;
        EXPECT_EQ(std::vector<std::string>{error}, log.Messages());
        // Stopped within a piece of decoder output past 1000 times the coded bytes.
        EXPECT_LE(stream.GetProcessedSize(), 1000u * section.size() + kLzmaOutputBufferSize);
        // The extra 2 MiB cover what the stream holds besides the decoded bytes themselves.
        EXPECT_LE(held, 1000u * section.size() + 2 * MiB);
        std::printf("%s: %zu coded bytes, refused at %u decoded: %s\n", c.what, section.size(), stream.GetProcessedSize(), error.c_str());
    }
}
