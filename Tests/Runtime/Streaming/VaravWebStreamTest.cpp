#include "Runtime/Streaming/VaravWebStream.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Runtime/Core/Hash/CRC32.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"
#include "Tests/Runtime/Streaming/WebFileFixture.h"
#include "Tests/Runtime/Streaming/WebStreamTestSupport.h"

namespace
{
std::vector<uint8_t> MemberBytes(const FileEntry& entry)
{
    std::vector<uint8_t> bytes;
    for (uint32_t at = entry.start; at < entry.end; ++at)
        bytes.push_back(entry.blocks[at / kWebFileMemoryBlockSize][at % kWebFileMemoryBlockSize]);
    return bytes;
}

uint32_t CRCOfMembers(const std::vector<FixtureMember>& members)
{
    uint32_t crc = CRC32Begin();
    for (const FixtureMember& m : members)
        crc = CRC32Update(crc, m.bytes.data(), m.bytes.size());
    return CRC32Finish(crc);
}
}

TEST(VaravWebStreamTest, WholeFilesDecodeIntoTheirMembers)
{
    std::vector<FixtureMember> members = {{"CAB-one", PatternBytes(150000, 1)}, {"CAB-two", PatternBytes(999, 2)}};
    std::vector<uint8_t> decoded = MakeDecodedData(members);
    for (bool compressed : {false, true})
    {
        for (size_t piece : {size_t(4096), size_t(1) << 30})
        {
            FixtureHeader h;
            h.compressed = compressed;
            std::vector<uint8_t> file = MakeWebFile(h, decoded);
            WebStreamHandle stream(std::string(), 0, CRCOfMembers(members));
            for (size_t at = 0; at < file.size(); at += piece)
            {
                size_t n = std::min(piece, file.size() - at);
                stream->FeedData(file.data() + at, uint32_t(n), at + n == file.size() ? kWebStreamFeedLast : kWebStreamFeedMore);
            }
            ASSERT_TRUE(UpdateUntil([&] { return stream->IsDone(); })) << compressed << " " << piece;
            stream->Stop();
            EXPECT_FALSE(stream->IsFailed()) << stream->GetError();
            EXPECT_TRUE(stream->IsFinished());
            EXPECT_FALSE(stream->IsListed());
            EXPECT_EQ(1.0f, stream->GetProgress());
            const std::shared_ptr<FileStream> files = stream->GetFileStream();
            ASSERT_NE(nullptr, files);
            ASSERT_EQ(2u, files->GetEntries().size());
            EXPECT_EQ(members[0].bytes, MemberBytes(files->GetEntries()[0]));
            EXPECT_EQ(members[1].bytes, MemberBytes(files->GetEntries()[1]));
            EXPECT_LE(stream->GetHeldBlocks(), 0);
        }
    }
    EXPECT_LE(GetWebStreamSpareBlockCount(), int(kWebStreamMaxSpareBlocks));
}

TEST(VaravWebStreamTest, PartialBlocksWaitForTheLastPiece)
{
    std::vector<uint8_t> file = MakeWebFile(FixtureHeader(), MakeDecodedData({{"CAB-a", PatternBytes(300000, 3)}}));
    WebStreamHandle stream;
    for (uint32_t i = 0; i + 1 < kWebStreamBlockSize; ++i)
        stream->FeedData(&file[i], 1, kWebStreamFeedMore);
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    EXPECT_FALSE(stream->IsHeaderParsed()) << "a block short of full was taken";
    stream->FeedData(&file[kWebStreamBlockSize - 1], 1, kWebStreamFeedMore);
    EXPECT_TRUE(UpdateUntil([&] { return stream->IsHeaderParsed(); }));
    stream->FeedData(&file[kWebStreamBlockSize], uint32_t(file.size() - kWebStreamBlockSize), kWebStreamFeedLast);
    EXPECT_TRUE(UpdateUntil([&] { return stream->IsDone(); }));
    EXPECT_FALSE(stream->IsFailed()) << stream->GetError();
}

TEST(VaravWebStreamTest, FeedingWaitsWhileNineBlocksAreHeld)
{
    std::vector<uint8_t> file = MakeWebFile(FixtureHeader(), MakeDecodedData({{"CAB-a", PatternBytes(3000000, 4)}}));
    WebStreamHandle stream;
    std::atomic<bool> feeding(true);
    std::atomic<int> most(0);
    std::thread watcher([&] {
        while (feeding)
        {
            most = std::max(most.load(), stream->GetHeldBlocks());
            std::this_thread::yield();
        }
    });
    stream->FeedData(file.data(), uint32_t(file.size()), kWebStreamFeedLast);
    feeding = false;
    watcher.join();
    EXPECT_LE(most.load(), int(kWebStreamMaxHeldBlocks));
    EXPECT_TRUE(UpdateUntil([&] { return stream->IsDone(); }));
    EXPECT_FALSE(stream->IsFailed()) << stream->GetError();
}

TEST(VaravWebStreamTest, ExpectedCRCHoldsDoneUntilTheWholeFileIsProcessed)
{
    // Level 0 is the first member; the stream needs only that level.
    std::vector<FixtureMember> members = {{"CAB-first", PatternBytes(200000, 5)}, {"CAB-rest", PatternBytes(600000, 6)}};
    std::vector<uint8_t> decoded = MakeDecodedData(members);
    const uint32_t firstEnd = uint32_t(decoded.size() - members[1].bytes.size());
    FixtureHeader h;
    h.levelsToDownload = 1;
    h.levels = {{firstEnd, firstEnd}, {uint32_t(decoded.size()), uint32_t(decoded.size())}};
    std::vector<uint8_t> file = MakeWebFile(h, decoded);
    const size_t headerSize = file.size() - decoded.size();
    // Whole blocks past level 0, so the worker takes them before the last piece.
    const size_t firstPart = (headerSize + firstEnd) / kWebStreamBlockSize * kWebStreamBlockSize + kWebStreamBlockSize;

    for (uint32_t crc : {0u, CRCOfMembers(members)})
    {
        WebStreamHandle stream(std::string(), 0, crc);
        stream->FeedData(file.data(), uint32_t(firstPart), kWebStreamFeedMore);
        ASSERT_TRUE(UpdateUntil([&] { return stream->AreAllLevelsReady(); })) << crc;
        EXPECT_EQ(1, stream->GetLevelsReady());
        EXPECT_EQ(crc == 0, stream->IsDone()) << crc;
        EXPECT_EQ(1.0f, stream->GetProgressForLevel(0));
        float second = stream->GetProgressForLevel(1);
        EXPECT_GT(second, 0.0f);
        EXPECT_LT(second, 1.0f);
        stream->FeedData(file.data() + firstPart, uint32_t(file.size() - firstPart), kWebStreamFeedLast);
        ASSERT_TRUE(UpdateUntil([&] { return stream->IsDone() && stream->GetLevelsReady() == 2; })) << crc;
        EXPECT_FALSE(stream->IsFailed()) << stream->GetError();
    }
}

TEST(VaravWebStreamTest, FailedDownloads)
{
    std::vector<FixtureMember> members = {{"CAB-a", PatternBytes(5000, 7)}};
    std::vector<uint8_t> stored = MakeWebFile(FixtureHeader(), MakeDecodedData(members));
    FixtureHeader packed;
    packed.compressed = true;
    std::vector<uint8_t> compressed = MakeWebFile(packed, MakeDecodedData(members));
    std::vector<uint8_t> overlapping;
    {
        std::vector<uint8_t> directory;
        AppendBigEndian(directory, 2);
        AppendText(directory, "CAB-a");
        AppendBigEndian(directory, 40);
        AppendBigEndian(directory, 20);
        AppendText(directory, "CAB-b");
        AppendBigEndian(directory, 50);
        AppendBigEndian(directory, 20);
        directory.resize(100, 1);
        overlapping = MakeWebFile(FixtureHeader(), directory);
    }
    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
        uint32_t crc;
        std::string error;
    } cases[] = {
        {"not a web file", std::vector<uint8_t>(300, 'x'), 0, "Invalid Varav Web File (Can't parse header)."},
        {"nothing arrived", {}, 0, "Invalid Varav Web File (Can't parse header)."},
        {"stored data cut", std::vector<uint8_t>(stored.begin(), stored.end() - 10), 0, "Bad file length."},
        {"compressed data cut", std::vector<uint8_t>(compressed.begin(), compressed.end() - 10), 0, "Bad file length."},
        {"wrong CRC", stored, CRCOfMembers(members) + 1, ""},
        {"overlapping members", overlapping, 0, kCantReadDirectoryError},
    };
    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        WebStreamHandle stream(std::string(), 0, c.crc);
        stream->FeedData(c.file.data(), uint32_t(c.file.size()), kWebStreamFeedLast);
        ASSERT_TRUE(UpdateUntil([&] { return stream->IsDone(); })) << c.what;
        stream->Stop();
        EXPECT_TRUE(stream->IsFailed()) << c.what;
        if (!c.error.empty())
        {
            EXPECT_EQ(c.error, stream->GetError()) << c.what;
        }
        else
        {
            EXPECT_EQ(0u, stream->GetError().find("CRC Mismatch.")) << c.what << ": " << stream->GetError();
        }
    }
}

TEST(VaravWebStreamTest, NoLevelsToDownloadMakesEveryProgressQueryAnError)
{
    ScopedLogCapture log;
    FixtureHeader h;
    h.levelsToDownload = 0;
    std::vector<uint8_t> file = MakeWebFile(h, MakeDecodedData({{"CAB-a", PatternBytes(100, 8)}}));
    WebStreamHandle stream;
    EXPECT_EQ(0.0f, stream->GetProgress()); // before the header: no query at all
    stream->FeedData(file.data(), uint32_t(file.size()), kWebStreamFeedLast);
    ASSERT_TRUE(UpdateUntil([&] { return stream->IsHeaderParsed(); }));
    EXPECT_EQ(0.0f, stream->GetProgress());
    EXPECT_EQ(0.0f, stream->GetProgressForLevel(1));
    EXPECT_EQ(2, log.Count("GetProgressForLevel level index is out of range"));
}

// The frame's update and the progress queries run while the worker parses the header: they must
// see either no header or the whole of it, never a level table being filled in.
TEST(VaravWebStreamTest, QueriesDuringHeaderParsingSeeNoHeaderOrTheWholeOne)
{
    std::vector<uint8_t> decoded = MakeDecodedData({{"CAB-a", PatternBytes(2000, 9)}});
    FixtureHeader h;
    const uint32_t section = uint32_t(decoded.size());
    h.levels = {{section / 4, section / 4}, {section / 2, section / 2}, {section, section}};
    h.levelsToDownload = 3;
    std::vector<uint8_t> file = MakeWebFile(h, decoded);
    for (int round = 0; round < 40; ++round)
    {
        ScopedLogCapture log;
        WebStreamHandle stream;
        stream->FeedData(file.data(), uint32_t(file.size()), kWebStreamFeedLast);
        int earlyQueries = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!stream->IsDone() && std::chrono::steady_clock::now() < until)
        {
            const bool parsed = stream->IsHeaderParsed();
            UpdateWebStreams();
            const float progress = stream->GetProgressForLevel(2);
            EXPECT_TRUE(progress >= 0.0f && progress <= 1.0f) << progress;
            if (!parsed)
                ++earlyQueries;
        }
        ASSERT_TRUE(stream->IsDone()) << round;
        stream->Stop();
        EXPECT_FALSE(stream->IsFailed()) << stream->GetError();
        EXPECT_EQ(3u, stream->GetHeader().levels.size());
        EXPECT_EQ(3, stream->GetLevelsReady());
        EXPECT_EQ(1.0f, stream->GetProgress());
        // A query before the header is a query past a table that is not there yet.
        EXPECT_GE(earlyQueries, log.Count("GetProgressForLevel level index is out of range")) << round;
    }
}
