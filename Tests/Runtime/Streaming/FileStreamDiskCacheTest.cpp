/*
 * Runs whole web files through a download that writes into the disk cache and checks what is left
 * on disk afterwards. The bytes are fed by hand; the stream's worker decodes them into a folder
 * under "Temp", and a finished download becomes an entry under "Shared". Where the cache has no
 * room, the download goes on in memory. The tests wait with UpdateUntil, call Stop and then read
 * the results; folders under "Temp" are counted after the handle is gone, since it keeps its
 * folder until then. Most run once for compressed and once for stored files.
 */
#include "Runtime/Streaming/FileStreamDiskCache.h"

#include <gtest/gtest.h>

#include <atomic>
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
// The query is no part of an entry's name, so with version 3 this address gives the hash of
// "scene.bundle@3".
const char* const kFileStreamDiskCacheURL = "http://127.0.0.1:1/bundles/scene.bundle?session=s3cr3t";

// The result of the read is not checked, so a missing file can look like an empty one. Callers
// have to test that the file exists first.
std::string ReadAll(const std::string& path)
{
    std::string text;
    ReadFileToString(text, path);
    return text;
}

// Counts what lies directly under "Temp". A download that writes to the cache has one folder
// there, so 0 means that every such folder was removed or moved away.
size_t TempFolderCount()
{
    std::set<std::string> contents;
    GetFolderContentsAtPath(CachePath(kCacheTempFolderName, false), contents);
    return contents.size();
}

// The whole file goes in as one piece marked as the last, so the stream can finish without further
// input.
void FeedAll(VaravWebStream& stream, const std::vector<uint8_t>& file)
{
    stream.FeedData(file.data(), uint32_t(file.size()), kWebStreamFeedLast);
}

// Bytes of the files directly inside the folders under "Temp".
int64_t TempFolderBytes()
{
    int64_t bytes = 0;
    std::set<std::string> folders;
    GetFolderContentsAtPath(CachePath(kCacheTempFolderName, false), folders);
    for (const std::string& folder : folders)
    {
        std::set<std::string> files;
        GetFolderContentsAtPath(folder, files);
        for (const std::string& file : files)
            bytes += GetFileLength(file);
    }
    return bytes;
}

// Three entries of 100 bytes each, accounted in the folder.
std::vector<std::string> AddThreeEntries(CacheFolder& folder)
{
    std::vector<std::string> paths;
    for (const char* name : {"first", "second", "third"})
    {
        // The folder has to exist before the two writes below, so it is created here.
        std::string path = folder.EntryPath(name, true);
        std::string bytes(100, 'e');
        WriteBytesToFile(bytes.data(), int64_t(bytes.size()), JoinPath(path, "CAB-e"));
        WriteCacheInfoFile(path, {"CAB-e"}, GetUnixTime() - 100, std::string());
        // Each entry is accounted with its 100 member bytes and without its info file, so the
        // three add up to exactly 300. Tests that compare the occupied size rely on that.
        folder.AddEntry(path, 100);
        paths.push_back(path);
    }
    return paths;
}
}

TEST_F(DownloadCacheTest, CachedDownloadsCommitTheirMembers)
{
    // The empty member starts exactly where the first decoded chunk ends.
    std::vector<uint8_t> head = MakeDecodedData({{"CAB-big", {}}, {"CAB-empty", {}}, {"CAB-tail", {}}});
    // The length of the directory in front depends on the names and the number of members, not on
    // their bytes, so it can be measured with empty members. Taking it off the buffer size makes
    // CAB-big end, and CAB-empty start, exactly at the end of the first decoded chunk. An empty
    // member receives no bytes, so its file has to be made without any data arriving for it.
    std::vector<FixtureMember> members = {
        {"CAB-big", PatternBytes(kLzmaOutputBufferSize - head.size(), 1)}, {"CAB-empty", {}}, {"CAB-tail", PatternBytes(70000, 2)}};
    std::vector<uint8_t> decoded = MakeDecodedData(members);
    for (bool compressed : {true, false})
    {
        // Empties the cache again, so that the second pass cannot pass on the entry left by the
        // first.
        SetUp();
        ScopedLogCapture log;
        FixtureHeader h;
        h.compressed = compressed;
        std::vector<uint8_t> file = MakeWebFile(h, decoded);
        {
            // The inner block destroys the handle before the folders are looked at.
            WebStreamHandle stream(kFileStreamDiskCacheURL, 3, 0);
            FeedAll(*stream, file);
            ASSERT_TRUE(UpdateUntil([&] { return stream->IsDone(); })) << compressed;
            stream->Stop();
            ASSERT_FALSE(stream->IsFailed()) << stream->GetError();
            // The type shows that the data really went through the cache and not through the
            // memory fallback, which would also end without an error.
            EXPECT_EQ(compressed ? kCompressedFileStreamDiskCache : kUncompressedFileStreamDiskCache, stream->GetFileStream()->GetType());
            EXPECT_EQ(1, stream->GetLevelsReady());
        }
        std::string entry = Folder().EntryPath(CacheEntryName(kFileStreamDiskCacheURL, 3), false);
        // The same digest as in the naming test: neither the host nor the query in the address
        // changes the folder.
        EXPECT_EQ(JoinPath(CachePath(kCacheSharedFolderName, false), "a80073a848517a187690757d976ddee6c2fe8b4f"), entry);
        for (const FixtureMember& m : members)
        {
            // Tested before the content, because the empty member would compare equal even if its
            // file had never been made.
            ASSERT_TRUE(IsFileCreated(JoinPath(entry, m.name))) << m.name;
            EXPECT_EQ(std::string(m.bytes.begin(), m.bytes.end()), ReadAll(JoinPath(entry, m.name))) << m.name;
        }
        // The lock guards a folder while it is being written; a finished entry must not carry one.
        EXPECT_FALSE(IsFileCreated(JoinPath(entry, "__lock")));
        EXPECT_EQ(0u, TempFolderCount());
        EXPECT_TRUE(GetAssetCacheRegistry().IsVersionCached(kFileStreamDiskCacheURL, 3));
        EXPECT_FALSE(GetAssetCacheRegistry().IsVersionCached(kFileStreamDiskCacheURL, 4));
        // Same file name from another host: the entry is not taken for it.
        EXPECT_FALSE(GetAssetCacheRegistry().IsVersionCached("http://other.example/scene.bundle", 3));
        EXPECT_EQ(1u, Folder().GetEntryCount());
        // Without the directory, decoded.size() - head.size() is the sum of the member bytes. The
        // comparison is strict because the entry takes up more than its members.
        EXPECT_GT(Folder().GetOccupied(), decoded.size() - head.size());
        EXPECT_TRUE(GetAssetCacheRegistry().MarkAsUsed(kFileStreamDiskCacheURL, 3));
        // The names match, as both end in scene.bundle with version 3, but the address does not,
        // so the time of use must not be renewed for another host.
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
            WebStreamHandle stream(kFileStreamDiskCacheURL, 1, 0);
            // Half the file, marked as having more to come, so the stream stays unfinished with
            // its file stream open.
            stream->FeedData(file.data(), uint32_t(file.size() / 2), kWebStreamFeedMore);
            ASSERT_TRUE(UpdateUntil([&] { return stream->GetFileStream() != nullptr; }));
            // The file stream can exist before the worker has dealt with all it was given; the
            // pause lets it get further before the folder is counted.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_EQ(1u, TempFolderCount());
        }
        // Leaving the block above destroyed the handle in mid-download, and its folder must go
        // with it.
        EXPECT_EQ(0u, TempFolderCount()) << compressed;
        // An entry folder appears only when a download is complete, so not even an empty one may
        // be found.
        EXPECT_FALSE(IsDirectoryCreated(Folder().EntryPath(CacheEntryName(kFileStreamDiskCacheURL, 1), false))) << compressed;
        EXPECT_FALSE(GetAssetCacheRegistry().IsVersionCached(kFileStreamDiskCacheURL, 1));
    }
}

TEST_F(DownloadCacheTest, WithoutRoomTheDownloadGoesOnInMemory)
{
    std::vector<FixtureMember> members = {{"CAB-a", PatternBytes(5000, 4)}};
    for (bool compressed : {true, false})
    {
        SetUp();
        // 100 bytes cannot hold the member of 5000, whatever is evicted.
        Folder().SetMaximum(100);
        FixtureHeader h;
        h.compressed = compressed;
        std::vector<uint8_t> file = MakeWebFile(h, MakeDecodedData(members));
        WebStreamHandle stream(kFileStreamDiskCacheURL, 1, 0);
        FeedAll(*stream, file);
        ASSERT_TRUE(UpdateUntil([&] { return stream->IsDone(); }));
        stream->Stop();
        EXPECT_FALSE(stream->IsFailed()) << stream->GetError();
        // The emptied address marks a download that has given up on the cache.
        EXPECT_TRUE(stream->GetCacheURL().empty());
        EXPECT_EQ(compressed ? kCompressedFileStreamMemory : kUncompressedFileStreamMemory, stream->GetFileStream()->GetType());
        // The member is complete although the stream was replaced on the way, so data that had
        // arrived before the change was not lost.
        ASSERT_EQ(1u, stream->GetFileStream()->GetEntries().size());
        EXPECT_FALSE(GetAssetCacheRegistry().IsVersionCached(kFileStreamDiskCacheURL, 1));
        // Lets go of the stream first, so that the count also covers a folder left by the
        // abandoned cache stream.
        stream.Reset();
        EXPECT_EQ(0u, TempFolderCount());
    }
}

TEST_F(DownloadCacheTest, StoredCacheStreamIgnoresBytesPastItsTotal)
{
    std::vector<uint8_t> decoded = MakeDecodedData({{"CAB-a", PatternBytes(1000, 5)}});
    {
        UncompressedFileStreamDiskCache stream(kFileStreamDiskCacheURL, 2);
        stream.SetTotalSize(uint32_t(decoded.size()));
        stream.ProcessData(decoded.data(), uint32_t(decoded.size()));
        stream.ProcessData(decoded.data(), 10);
        // The first surplus is still counted: with a total of T the count reaches T + 10. From
        // then on it lies past the total, and the next 10 bytes leave it at T + 10. Counting the
        // first surplus is what lets the owner see that the length is wrong.
        EXPECT_EQ(uint32_t(decoded.size()) + 10, stream.GetProcessedSize());
        stream.ProcessData(decoded.data(), 10);
        EXPECT_EQ(uint32_t(decoded.size()) + 10, stream.GetProcessedSize());
    }
    // Through a download the surplus fails the length check and nothing is cached.
    std::vector<uint8_t> file = MakeWebFile(FixtureHeader(), decoded);
    // The header still declares the shorter length, so these 10 bytes are surplus.
    file.insert(file.end(), 10, 0x55);
    WebStreamHandle stream(kFileStreamDiskCacheURL, 2, 0);
    FeedAll(*stream, file);
    ASSERT_TRUE(UpdateUntil([&] { return stream->IsDone(); }));
    stream->Stop();
    EXPECT_EQ("Bad file length.", stream->GetError());
    stream.Reset();
    EXPECT_FALSE(GetAssetCacheRegistry().IsVersionCached(kFileStreamDiskCacheURL, 2));
    EXPECT_EQ(0u, TempFolderCount());
}

TEST_F(DownloadCacheTest, ReplacingAnOldEntry)
{
    // The two files share address and version, and so the entry folder, but their members have
    // different names. If the second were merged into the first entry, CAB-old would still be
    // there.
    std::vector<uint8_t> first = MakeWebFile(FixtureHeader(), MakeDecodedData({{"CAB-old", PatternBytes(100, 6)}}));
    std::vector<uint8_t> second = MakeWebFile(FixtureHeader(), MakeDecodedData({{"CAB-new", PatternBytes(100, 7)}}));
    for (const std::vector<uint8_t>* file : {&first, &second})
    {
        WebStreamHandle stream(kFileStreamDiskCacheURL, 5, 0);
        FeedAll(*stream, *file);
        ASSERT_TRUE(UpdateUntil([&] { return stream->IsDone(); }));
        stream->Stop();
        ASSERT_FALSE(stream->IsFailed()) << stream->GetError();
    }
    std::string entry = Folder().EntryPath(CacheEntryName(kFileStreamDiskCacheURL, 5), false);
    EXPECT_FALSE(IsFileCreated(JoinPath(entry, "CAB-old")));
    EXPECT_TRUE(IsFileCreated(JoinPath(entry, "CAB-new")));
}

TEST_F(DownloadCacheTest, ClaimedSizesBeyondWhatIsAllowedEvictNothingAndCacheNothing)
{
    const uint32_t kMiB = 1 << 20;
    std::vector<uint8_t> decoded = MakeDecodedData({{"CAB-a", PatternBytes(3000, 11)}});
    FixtureHeader stored;
    FixtureHeader compressed;
    compressed.compressed = true;
    // A stored file whose complete size claims 0xFFFFFFFF.
    const uint32_t storedHeader = uint32_t(MakeWebFile(stored, decoded).size() - decoded.size());
    // The complete size is the header plus the data, held in 32 bits. Taking the header off first
    // makes the sum exactly 0xFFFFFFFF; a larger claim would wrap round to a small number.
    const uint32_t storedClaim = 0xFFFFFFFFu - storedHeader;
    FixtureHeader storedWideTable = stored;
    // A declared total may not exceed the level table, so the row with the raised limit needs a
    // table this wide to get as far as the cache.
    storedWideTable.levels = {{1, 0xFFFFFFFFu}};
    auto limitText = [](uint32_t claim) {
        return "Invalid Varav Web File (declares " + std::to_string(claim) + " decoded bytes, above the limit of 1073741824).";
    };
    // The third row logs nothing: running out of cache room is no error in the file, and the
    // length check sets its message without a log entry.
    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
        uint32_t limit;
        std::string error;
        std::vector<std::string> logged;
    } cases[] = {
        {"stored, 4 GiB claimed", MakeWebFileDeclaring(stored, decoded, storedClaim), kDefaultWebFileDecodedSizeLimit,
         limitText(storedClaim), {limitText(storedClaim)}},
        {"compressed, 4 GiB claimed", MakeWebFileDeclaring(compressed, decoded, 0xFFFFFFFFu), kDefaultWebFileDecodedSizeLimit,
         limitText(0xFFFFFFFFu), {limitText(0xFFFFFFFFu)}},
        // Within a raised limit the cache refuses the claim without evicting; the download goes
        // on in memory and fails the length check.
        {"stored, 4 GiB claimed, no limit", MakeWebFileDeclaring(storedWideTable, decoded, storedClaim), 0xFFFFFFFFu,
         "Bad file length.", {}},
    };
    for (const Case& c : cases)
    {
        SetUp();
        // 1 MiB is far below each claim, so even an empty folder could not hold one and evicting
        // would be pointless.
        Folder().SetMaximum(kMiB);
        const std::vector<std::string> entries = AddThreeEntries(Folder());
        const uint64_t occupied = Folder().GetOccupied();
        DecodedSizeLimit limit(c.limit);
        ScopedLogCapture log;
        {
            WebStreamHandle stream(kFileStreamDiskCacheURL, 7, 0);
            FeedAll(*stream, c.file);
            ASSERT_TRUE(UpdateUntil([&] { return stream->IsDone(); })) << c.what;
            stream->Stop();
            EXPECT_EQ(c.error, stream->GetError()) << c.what;
            // Checked while the stream still exists: a folder may be there, but no byte has been
            // written into it.
            EXPECT_EQ(0, TempFolderBytes()) << c.what;
        }
        EXPECT_EQ(c.logged, log.Messages()) << c.what;
        EXPECT_EQ(3u, Folder().GetEntryCount()) << c.what;
        // An unchanged figure shows that no space stays reserved for the refused claim.
        EXPECT_EQ(occupied, Folder().GetOccupied()) << c.what;
        for (const std::string& entry : entries)
            EXPECT_TRUE(IsFileCreated(JoinPath(entry, "CAB-e"))) << c.what << " " << entry;
        EXPECT_FALSE(GetAssetCacheRegistry().IsVersionCached(kFileStreamDiskCacheURL, 7)) << c.what;
        EXPECT_EQ(0u, TempFolderCount()) << c.what;
    }
}

// A claim the folder can hold, but only after evicting: old entries go as the bytes arrive, so a
// download that ends early (or never sends what it claimed) costs the cache nothing.
TEST_F(DownloadCacheTest, AClaimAboveTheFreeSpaceEvictsOnlyForBytesThatArrive)
{
    // Large enough that half of the compressed file decodes to data too.
    const std::vector<uint8_t> decoded = MakeDecodedData({{"CAB-a", PatternBytes(900000, 12)}});
    for (bool compressed : {true, false})
    {
        SCOPED_TRACE(compressed ? "compressed" : "stored");
        SetUp();
        // 300 bytes held and the claim 150 bytes under the maximum: it fits the folder, not its free space.
        Folder().SetMaximum(decoded.size() + 150);
        // With D for the decoded size, the maximum is D + 150. After these 300 bytes, D - 150 are
        // free, which is 150 too few for the claim.
        const std::vector<std::string> entries = AddThreeEntries(Folder());
        // Guards the set-up: if the claim fitted the free space, the test would pass without any
        // question of evicting.
        ASSERT_GT(int64_t(decoded.size()), Folder().GetSpaceFree());
        FixtureHeader h;
        h.compressed = compressed;
        const std::vector<uint8_t> file = MakeWebFile(h, decoded);
        {
            WebStreamHandle stream(kFileStreamDiskCacheURL, 3, 0);
            stream->FeedData(file.data(), uint32_t(file.size() / 2), kWebStreamFeedMore);
            // Waits until data has reached the disk, so that the entries are checked during real
            // writing. Half of the stored file is about 450000 bytes, which the free space still
            // holds.
            ASSERT_TRUE(UpdateUntil([&] { return TempFolderBytes() > 100000; }));
            // Gives an eviction that comes too early the time to show.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_EQ(3u, Folder().GetEntryCount());
            for (const std::string& entry : entries)
                EXPECT_TRUE(IsFileCreated(JoinPath(entry, "CAB-e"))) << entry;
        }
        EXPECT_EQ(3u, Folder().GetEntryCount());
        // Exactly 300 again, so what the broken-off download had claimed or written is no longer
        // accounted.
        EXPECT_EQ(300u, Folder().GetOccupied());
        EXPECT_EQ(0u, TempFolderCount());

        // The whole download evicts the least recently used entries it needs the room of, and no more.
        WebStreamHandle stream(kFileStreamDiskCacheURL, 3, 0);
        FeedAll(*stream, file);
        ASSERT_TRUE(UpdateUntil([&] { return stream->IsDone(); }));
        stream->Stop();
        EXPECT_FALSE(stream->IsFailed()) << stream->GetError();
        EXPECT_EQ(compressed ? kCompressedFileStreamDiskCache : kUncompressedFileStreamDiskCache, stream->GetFileStream()->GetType());
        EXPECT_TRUE(GetAssetCacheRegistry().IsVersionCached(kFileStreamDiskCacheURL, 3));
        // Removing one entry of 100 bytes leaves D - 50 free, still too little; removing two
        // leaves D + 50. So the first entry has to go and the third can stay.
        EXPECT_FALSE(IsDirectoryCreated(entries[0]));
        EXPECT_TRUE(IsFileCreated(JoinPath(entries[2], "CAB-e")));
    }
}

TEST_F(DownloadCacheTest, ACachedDownloadDecodingPastItsDeclaredSizeWritesNoMoreAndCachesNothing)
{
    const uint32_t kMiB = 1 << 20;
    // One member filling the declared megabyte, followed by 63 MiB of zeros the header does not declare.
    std::vector<uint8_t> decoded = MakeDecodedData({{"CAB-z", std::vector<uint8_t>(kMiB - 18, 0)}});
    // The size is taken before the zeros are added: the directory's 18 bytes and the member make
    // exactly 1 MiB.
    const uint32_t declared = uint32_t(decoded.size());
    decoded.resize(64 * kMiB, 0);
    FixtureHeader h;
    h.compressed = true;
    // The table ends at the declared size, so it gives no reason of its own to refuse the file.
    h.levels = {{1, declared}};
    std::vector<uint8_t> file = MakeWebFileDeclaring(h, decoded, declared);
    // Guards the set-up: the file has to be tiny compared with the 64 MiB it decodes to.
    ASSERT_LT(file.size(), 64u * 1024);

    const std::vector<std::string> entries = AddThreeEntries(Folder());
    // Decoding stops at 1 MiB, below the floor of 8 MiB from which the ratio of coded to decoded
    // bytes counts, so this is the message to expect.
    const std::string refused =
        "Invalid Varav Web File (the data decodes to more than its declared " + std::to_string(declared) + " bytes).";
    ScopedLogCapture log;
    {
        WebStreamHandle stream(kFileStreamDiskCacheURL, 8, 0);
        FeedAll(*stream, file);
        ASSERT_TRUE(UpdateUntil([&] { return stream->IsDone(); }));
        stream->Stop();
        EXPECT_TRUE(stream->IsFailed());
        EXPECT_EQ(refused, stream->GetError());
        // The type is still that of the cache: bad data ends the download and does not send it on
        // in memory, as a lack of room would.
        EXPECT_EQ(kCompressedFileStreamDiskCache, stream->GetFileStream()->GetType());
        // Written so far: the declared member, nothing past it.
        EXPECT_LE(TempFolderBytes(), int64_t(declared));
    }
    EXPECT_EQ(std::vector<std::string>{refused}, log.Messages());
    EXPECT_FALSE(GetAssetCacheRegistry().IsVersionCached(kFileStreamDiskCacheURL, 8));
    EXPECT_EQ(0u, TempFolderCount());
    // The failed download must not cost the cache an entry it already had.
    EXPECT_EQ(3u, Folder().GetEntryCount());
    for (const std::string& entry : entries)
        EXPECT_TRUE(IsFileCreated(JoinPath(entry, "CAB-e"))) << entry;
}

// A caller holding the file stream while the worker gives up on the cache and goes on in memory
// keeps using the stream it got: the replaced one lives until the caller lets it go.
TEST_F(DownloadCacheTest, AFileStreamHeldByACallerOutlivesItsReplacement)
{
    std::vector<FixtureMember> members = {{"CAB-a", PatternBytes(5000, 4)}};
    for (bool compressed : {true, false})
    {
        FixtureHeader h;
        h.compressed = compressed;
        std::vector<uint8_t> file = MakeWebFile(h, MakeDecodedData(members));
        // Whether the caller catches the cache stream before it is replaced is a matter of timing,
        // so one round could miss it; 20 make a hit likely.
        for (int round = 0; round < 20; ++round)
        {
            SetUp();
            // Too small for the member, which forces the change from the cache stream to the one
            // in memory.
            Folder().SetMaximum(100);
            WebStreamHandle stream(kFileStreamDiskCacheURL, 1, 0);
            std::atomic<bool> stop{false};
            // The thread uses the handle and the flag by reference, so it has to be joined before
            // either goes out of scope.
            std::thread caller([&] {
                while (!stop)
                {
                    // Holding this copy for the whole pass is the point of the test: it must keep
                    // the stream alive on its own. It is null until the worker has read enough to
                    // make one.
                    const auto files = stream->GetFileStream();
                    if (files == nullptr)
                        continue;
                    const int kind = files->GetType();
                    if (kind == kCompressedFileStreamDiskCache || kind == kUncompressedFileStreamDiskCache)
                    {
                        // Still ours while the worker replaces it.
                        std::this_thread::sleep_for(std::chrono::milliseconds(2));
                        // Reads from the stream after the pause, when the worker has probably
                        // replaced it. Were it destroyed by then, this would touch freed memory.
                        EXPECT_EQ(kind, files->GetType());
                    }
                }
            });
            FeedAll(*stream, file);
            const bool done = UpdateUntil([&] { return stream->IsDone(); });
            // The thread is stopped and joined before the result is asserted. A failing ASSERT
            // returns from the function, and destroying a thread that is still joinable ends the
            // whole process.
            stop = true;
            caller.join();
            ASSERT_TRUE(done) << compressed << " " << round;
            stream->Stop();
            EXPECT_FALSE(stream->IsFailed()) << stream->GetError();
            EXPECT_EQ(compressed ? kCompressedFileStreamMemory : kUncompressedFileStreamMemory, stream->GetFileStream()->GetType());
            // With the caller joined, its copy is gone too, so nothing can keep the folder of the
            // replaced stream when the count is taken.
            stream.Reset();
            EXPECT_EQ(0u, TempFolderCount());
        }
    }
}
