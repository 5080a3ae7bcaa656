#include "Runtime/Streaming/FileStream.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Streaming/UncompressedFileStream.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"
#include "Tests/Runtime/Streaming/WebFileFixture.h"

namespace
{
struct RawEntry
{
    std::string name;
    uint32_t offset;
    uint32_t size;
};

std::vector<uint8_t> MakeDirectory(const std::vector<RawEntry>& entries)
{
    std::vector<uint8_t> out;
    AppendBigEndian(out, uint32_t(entries.size()));
    for (const RawEntry& e : entries)
    {
        AppendText(out, e.name);
        AppendBigEndian(out, e.offset);
        AppendBigEndian(out, e.size);
    }
    return out;
}

// A stored stream holding `data`, padded to `total` bytes.
std::unique_ptr<UncompressedFileStream> StreamOf(std::vector<uint8_t> data, uint32_t total)
{
    data.resize(total, 0xEE);
    auto stream = std::make_unique<UncompressedFileStream>();
    stream->SetTotalSize(total);
    stream->ProcessData(data.data(), uint32_t(data.size()));
    return stream;
}

std::vector<std::string> Names(FileStream& stream)
{
    std::vector<std::string> names;
    for (const FileEntry& e : stream.GetEntries())
        names.push_back(e.name);
    return names;
}
}

TEST(FileStreamTest, AcceptableMemberNames)
{
    struct Case
    {
        std::string name;
        bool acceptable;
    } cases[] = {
        {"CAB-0123abcd", true},
        {"BuildPlayer-level1", true},
        {"shared.assets", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a..b", false},
        {"/etc/passwd", false},
        {"sub/file", false},
        {"sub\\file", false},
        {std::string("a\0b", 3), false},
        {"__info", false},
        {"__lock", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.acceptable, IsAcceptableMemberFileName(c.name)) << "'" << c.name << "'";
}

TEST(FileStreamTest, DirectoryListsMembersInOrder)
{
    std::vector<uint8_t> decoded = MakeDecodedData({{"CAB-a", PatternBytes(10, 1)}, {"CAB-b", {}}, {"CAB-c", PatternBytes(5, 2)}});
    auto stream = StreamOf(decoded, uint32_t(decoded.size()));
    ASSERT_TRUE(stream->ParseDirectory(decoded.data(), uint32_t(decoded.size())));
    ASSERT_EQ((std::vector<std::string>{"CAB-a", "CAB-b", "CAB-c"}), Names(*stream));
    const FileEntry& c = stream->GetEntries()[2];
    EXPECT_EQ(uint32_t(decoded.size()) - 5, c.start);
    EXPECT_EQ(uint32_t(decoded.size()), c.end);
    EXPECT_EQ(stream->GetBlocks(), c.blocks);
}

TEST(FileStreamTest, IncompleteDirectoriesKeepTheEntriesReadBefore)
{
    std::vector<uint8_t> full = MakeDirectory({{"one", 100, 4}, {"two", 104, 4}});
    struct Case
    {
        const char* what;
        uint32_t length;
        size_t entries;
    } cases[] = {
        {"no count", 3, 0},
        {"name without terminator", 4 + 2, 0},
        {"first size cut", 4 + 4 + 6, 0},
        {"second name cut", 4 + 12 + 2, 1},
        {"second size cut", uint32_t(full.size() - 1), 1},
    };
    for (const Case& c : cases)
    {
        auto stream = StreamOf(full, 200);
        EXPECT_FALSE(stream->ParseDirectory(full.data(), c.length)) << c.what;
        EXPECT_EQ(kCantReadDirectoryError, stream->GetError()) << c.what;
        EXPECT_EQ(c.entries, stream->GetEntries().size()) << c.what;
        EXPECT_FALSE(stream->IsDirectoryRefused()) << c.what;
    }
    std::vector<uint8_t> empty = MakeDirectory({});
    auto stream = StreamOf(empty, 200);
    EXPECT_TRUE(stream->ParseDirectory(empty.data(), uint32_t(empty.size())));
    EXPECT_TRUE(stream->GetEntries().empty());
    EXPECT_TRUE(stream->GetError().empty());
}

TEST(FileStreamTest, HostileDirectoriesAreRefusedForGood)
{
    struct Case
    {
        const char* what;
        std::vector<RawEntry> entries;
    } cases[] = {
        {"offset plus size overflows", {{"a", 0xFFFFFFF0u, 0x20}}},
        {"member ends past the data", {{"a", 100, 101}}},
        {"members overlap", {{"a", 50, 20}, {"b", 60, 10}}},
        {"member inside another", {{"a", 40, 50}, {"b", 50, 5}}},
        {"path in a name", {{"../escape", 50, 1}}},
        {"reserved name", {{"__info", 50, 1}}},
    };
    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        std::vector<uint8_t> directory = MakeDirectory(c.entries);
        auto stream = StreamOf(directory, 200);
        EXPECT_FALSE(stream->ParseDirectory(directory.data(), uint32_t(directory.size()))) << c.what;
        EXPECT_TRUE(stream->IsDirectoryRefused()) << c.what;
        EXPECT_TRUE(stream->GetEntries().empty()) << c.what;
        EXPECT_EQ(kCantReadDirectoryError, stream->GetError()) << c.what;
        EXPECT_EQ(1u, log.Entries().size()) << c.what;
        // A later parse, quiet or not, never brings the refused entries back.
        EXPECT_FALSE(stream->ParseDirectoryFromBlocks(true)) << c.what;
        EXPECT_EQ(kCantReadDirectoryError, stream->GetError()) << c.what;
        EXPECT_TRUE(stream->GetEntries().empty()) << c.what;
    }
}

TEST(FileStreamTest, TouchingAndEmptyMembersAreNoOverlap)
{
    std::vector<uint8_t> directory = MakeDirectory({{"a", 50, 10}, {"b", 60, 0}, {"c", 60, 10}, {"d", 55, 0}});
    auto stream = StreamOf(directory, 200);
    EXPECT_TRUE(stream->ParseDirectory(directory.data(), uint32_t(directory.size())));
    EXPECT_EQ(4u, stream->GetEntries().size());
}

TEST(FileStreamTest, CRCCoversMemberBytesOnly)
{
    // Members a: [d, d+10) and b: [d+20, d+30) around a 10-byte gap.
    std::vector<uint8_t> head = MakeDirectory({{"a", 0, 10}, {"b", 0, 10}});
    uint32_t d = uint32_t(head.size());
    std::vector<uint8_t> directory = MakeDirectory({{"a", d, 10}, {"b", d + 20, 10}});
    std::vector<uint8_t> data = directory;
    std::vector<uint8_t> members = PatternBytes(30, 5);
    data.insert(data.end(), members.begin(), members.end());
    uint32_t expected = CRC32Begin();
    expected = CRC32Update(expected, members.data(), 10);
    expected = CRC32Finish(CRC32Update(expected, members.data() + 20, 10));

    for (uint8_t gapByte : {0x00, 0x5A, 0xFF})
    {
        std::vector<uint8_t> variant = data;
        std::fill(variant.begin() + d + 10, variant.begin() + d + 20, gapByte);
        auto stream = StreamOf(variant, uint32_t(variant.size()));
        stream->SetExpectedCRC(expected);
        stream->Complete();
        EXPECT_TRUE(stream->GetError().empty()) << stream->GetError();
        EXPECT_EQ(2u, stream->GetEntries().size());
    }

    auto wrong = StreamOf(data, uint32_t(data.size()));
    wrong->SetExpectedCRC(expected ^ 1u);
    wrong->Complete();
    char text[160];
    snprintf(text, sizeof(text), "CRC Mismatch. Provided %x, calculated %x from downloaded data. Will not load AssetBundle",
             expected ^ 1u, expected);
    EXPECT_EQ(text, wrong->GetError());
}

TEST(FileStreamTest, CRCRunsAcrossBlockBoundaries)
{
    std::vector<uint8_t> member = PatternBytes(kWebFileMemoryBlockSize * 2 + 17, 9);
    std::vector<uint8_t> decoded = MakeDecodedData({{"CAB-big", member}});
    auto stream = StreamOf(decoded, uint32_t(decoded.size()));
    stream->SetExpectedCRC(CRC32Finish(CRC32Update(CRC32Begin(), member.data(), member.size())));
    stream->Complete();
    EXPECT_TRUE(stream->GetError().empty()) << stream->GetError();
}
