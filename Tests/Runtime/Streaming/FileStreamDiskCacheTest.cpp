#include "Runtime/Streaming/FileStreamDiskCache.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "Runtime/Core/Files/File.h"
#include "Runtime/Core/Utilities/PathNameUtility.h"
#include "Runtime/Streaming/VaravWebStream.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"
#include "Tests/Runtime/Streaming/CacheTestRoot.h"
#include "Tests/Runtime/Streaming/WebFileFixture.h"
#include "Tests/Runtime/Streaming/WebStreamTestSupport.h"

namespace
{
const char* const kURL = "http://127.0.0.1:1/bundles/scene.bundle?session=s3cr3t";

std::string ReadAll(const std::string& path)
{
    std::string text;
    ReadFileToString(text, path);
    return text;
}

size_t TempFolderCount()
{
    std::set<std::string> contents;
    GetFolderContentsAtPath(CachePath(kCacheTempFolderName, false), contents);
    return contents.size();
}

void FeedAll(VaravWebStream& stream, const std::vector<uint8_t>& file)
{
    stream.FeedData(file.data(), uint32_t(file.size()), kWebStreamFeedLast);
}
}

TEST_F(DownloadCacheTest, CachedDownloadsCommitTheirMembers)
{
    // The empty member starts exactly where the first decoded chunk ends.
    std::vector<uint8_t> head = MakeDecodedData({{"CAB-big", {}}, {"CAB-empty", {}}, {"CAB-tail", {}}});
    std::vector<FixtureMember> members = {
        {"CAB-big", PatternBytes(kLzmaOutputBufferSize - head.size(), 1)}, {"CAB-empty", {}}, {"CAB-tail", PatternBytes(70000, 2)}};
    std::vector<uint8_t> decoded = MakeDecodedData(members);
    for (bool compressed : {true, false})
    {
        SetUp();
        ScopedLogCapture log;
        FixtureHeader h;
        h.compressed = compressed;
        std::vector<uint8_t> file = MakeWebFile(h, decoded);
        {
            WebStreamHandle stream(kURL, 3, 0);
            FeedAll(*stream, file);
            ASSERT_TRUE(UpdateUntil([&] { return stream->IsDone(); })) << compressed;
            stream->Stop();
            ASSERT_FALSE(stream->IsFailed()) << stream->GetError();
            EXPECT_EQ(compressed ? kCompressedFileStreamDiskCache : kUncompressedFileStreamDiskCache, stream->GetFileStream()->GetType());
            EXPECT_EQ(1, stream->GetLevelsReady());
        }
        std::string entry = Folder().EntryPath(CacheEntryName(kURL, 3), false);
        EXPECT_EQ(JoinPath(CachePath(kCacheSharedFolderName, false), "a80073a848517a187690757d976ddee6c2fe8b4f"), entry);
        for (const FixtureMember& m : members)
        {
            ASSERT_TRUE(IsFileCreated(JoinPath(entry, m.name))) << m.name;
            EXPECT_EQ(std::string(m.bytes.begin(), m.bytes.end()), ReadAll(JoinPath(entry, m.name))) << m.name;
        }
        EXPECT_FALSE(IsFileCreated(JoinPath(entry, "__lock")));
        EXPECT_EQ(0u, TempFolderCount());
        EXPECT_TRUE(GetAssetCacheRegistry().IsVersionCached(kURL, 3));
        EXPECT_FALSE(GetAssetCacheRegistry().IsVersionCached(kURL, 4));
        // Same file name from another host: the entry is not taken for it.
        EXPECT_FALSE(GetAssetCacheRegistry().IsVersionCached("http://other.example/scene.bundle", 3));
        EXPECT_EQ(1u, Folder().GetEntryCount());
        EXPECT_GT(Folder().GetOccupied(), decoded.size() - head.size());
        EXPECT_TRUE(GetAssetCacheRegistry().MarkAsUsed(kURL, 3));
        EXPECT_FALSE(GetAssetCacheRegistry().MarkAsUsed("http://other.example/scene.bundle", 3));
    }
}

TEST_F(DownloadCacheTest, InterruptedDownloadsLeaveNothingBehind)
{
    for (bool compressed : {true, false})
    {
        SetUp();
        FixtureHeader h;
        h.compressed = compressed;
        std::vector<uint8_t> file = MakeWebFile(h, MakeDecodedData({{"CAB-a", PatternBytes(900000, 3)}}));
        {
            WebStreamHandle stream(kURL, 1, 0);
            stream->FeedData(file.data(), uint32_t(file.size() / 2), kWebStreamFeedMore);
            ASSERT_TRUE(UpdateUntil([&] { return stream->GetFileStream() != nullptr; }));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_EQ(1u, TempFolderCount());
        }
        EXPECT_EQ(0u, TempFolderCount()) << compressed;
        EXPECT_FALSE(IsDirectoryCreated(Folder().EntryPath(CacheEntryName(kURL, 1), false))) << compressed;
        EXPECT_FALSE(GetAssetCacheRegistry().IsVersionCached(kURL, 1));
    }
}

TEST_F(DownloadCacheTest, WithoutRoomTheDownloadGoesOnInMemory)
{
    std::vector<FixtureMember> members = {{"CAB-a", PatternBytes(5000, 4)}};
    for (bool compressed : {true, false})
    {
        SetUp();
        Folder().SetMaximum(100);
        FixtureHeader h;
        h.compressed = compressed;
        std::vector<uint8_t> file = MakeWebFile(h, MakeDecodedData(members));
        WebStreamHandle stream(kURL, 1, 0);
        FeedAll(*stream, file);
        ASSERT_TRUE(UpdateUntil([&] { return stream->IsDone(); }));
        stream->Stop();
        EXPECT_FALSE(stream->IsFailed()) << stream->GetError();
        EXPECT_TRUE(stream->GetCacheURL().empty());
        EXPECT_EQ(compressed ? kCompressedFileStreamMemory : kUncompressedFileStreamMemory, stream->GetFileStream()->GetType());
        ASSERT_EQ(1u, stream->GetFileStream()->GetEntries().size());
        EXPECT_FALSE(GetAssetCacheRegistry().IsVersionCached(kURL, 1));
        stream.Reset();
        EXPECT_EQ(0u, TempFolderCount());
    }
}

TEST_F(DownloadCacheTest, StoredCacheStreamIgnoresBytesPastItsTotal)
{
    std::vector<uint8_t> decoded = MakeDecodedData({{"CAB-a", PatternBytes(1000, 5)}});
    {
        UncompressedFileStreamDiskCache stream(kURL, 2);
        stream.SetTotalSize(uint32_t(decoded.size()));
        stream.ProcessData(decoded.data(), uint32_t(decoded.size()));
        stream.ProcessData(decoded.data(), 10);
        EXPECT_EQ(uint32_t(decoded.size()) + 10, stream.GetProcessedSize());
        stream.ProcessData(decoded.data(), 10);
        EXPECT_EQ(uint32_t(decoded.size()) + 10, stream.GetProcessedSize());
    }
    // Through a download the surplus fails the length check and nothing is cached.
    std::vector<uint8_t> file = MakeWebFile(FixtureHeader(), decoded);
    file.insert(file.end(), 10, 0x55);
    WebStreamHandle stream(kURL, 2, 0);
    FeedAll(*stream, file);
    ASSERT_TRUE(UpdateUntil([&] { return stream->IsDone(); }));
    stream->Stop();
    EXPECT_EQ("Bad file length.", stream->GetError());
    stream.Reset();
    EXPECT_FALSE(GetAssetCacheRegistry().IsVersionCached(kURL, 2));
    EXPECT_EQ(0u, TempFolderCount());
}

TEST_F(DownloadCacheTest, ReplacingAnOldEntry)
{
    std::vector<uint8_t> first = MakeWebFile(FixtureHeader(), MakeDecodedData({{"CAB-old", PatternBytes(100, 6)}}));
    std::vector<uint8_t> second = MakeWebFile(FixtureHeader(), MakeDecodedData({{"CAB-new", PatternBytes(100, 7)}}));
    for (const std::vector<uint8_t>* file : {&first, &second})
    {
        WebStreamHandle stream(kURL, 5, 0);
        FeedAll(*stream, *file);
        ASSERT_TRUE(UpdateUntil([&] { return stream->IsDone(); }));
        stream->Stop();
        ASSERT_FALSE(stream->IsFailed()) << stream->GetError();
    }
    std::string entry = Folder().EntryPath(CacheEntryName(kURL, 5), false);
    EXPECT_FALSE(IsFileCreated(JoinPath(entry, "CAB-old")));
    EXPECT_TRUE(IsFileCreated(JoinPath(entry, "CAB-new")));
}
