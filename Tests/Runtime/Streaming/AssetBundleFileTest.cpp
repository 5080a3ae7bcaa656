#include "Runtime/Streaming/AssetBundleFile.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Files/File.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Streaming/WebFileFixture.h"

namespace
{
struct BundleLayout
{
    std::string signature = "VaravRaw";
    uint32_t levelCount = 1;
    std::vector<FixtureMember> members = {{"CAB-first", PatternBytes(64, 1)}, {"CAB-second", PatternBytes(32, 2)}};
};

// Offsets of the fields that the cases below corrupt.
enum
{
    kHeaderSizeAt = 31,
    kLevelCountAt = 39
};

std::vector<uint8_t> MakeBundle(const BundleLayout& layout, uint32_t& headerSize, size_t& listSizeAt)
{
    std::vector<uint8_t> out;
    AppendText(out, layout.signature);
    AppendBigEndian(out, 3);
    AppendText(out, "3.x.x");
    AppendText(out, "4.5.0f6");
    AppendBigEndian(out, 1);
    AppendBigEndian(out, 0); // header size, below
    AppendBigEndian(out, 1);
    AppendBigEndian(out, layout.levelCount);
    for (uint32_t i = 0; i < layout.levelCount; ++i)
    {
        AppendBigEndian(out, 0);
        AppendBigEndian(out, 0);
    }
    AppendBigEndian(out, 0); // complete size, not read
    listSizeAt = out.size();
    AppendBigEndian(out, 0); // list size, below
    headerSize = uint32_t(out.size());
    std::vector<uint8_t> list;
    AppendBigEndian(list, uint32_t(layout.members.size()));
    uint32_t listSize = 4;
    for (const FixtureMember& m : layout.members)
        listSize += uint32_t(m.name.size()) + 9;
    uint32_t offset = listSize;
    for (const FixtureMember& m : layout.members)
    {
        AppendText(list, m.name);
        AppendBigEndian(list, offset);
        AppendBigEndian(list, uint32_t(m.bytes.size()));
        offset += uint32_t(m.bytes.size());
    }
    for (int i = 0; i < 4; ++i)
    {
        out[kHeaderSizeAt + i] = uint8_t(headerSize >> (24 - 8 * i));
        out[listSizeAt + i] = uint8_t(listSize >> (24 - 8 * i));
    }
    out.insert(out.end(), list.begin(), list.end());
    for (const FixtureMember& m : layout.members)
        out.insert(out.end(), m.bytes.begin(), m.bytes.end());
    return out;
}

void Put(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (24 - 8 * i));
}
}

TEST(AssetBundleFileTest, ReadsMembersWithOffsetsFromTheFileStart)
{
    TemporaryFolder folder;
    BundleLayout layout;
    uint32_t headerSize;
    size_t listSizeAt;
    std::vector<uint8_t> bytes = MakeBundle(layout, headerSize, listSizeAt);
    ASSERT_TRUE(WriteBytesToFile(bytes.data(), int64_t(bytes.size()), folder / "scene.bundle"));
    std::vector<AssetBundleMember> members;
    ASSERT_TRUE(ReadAssetBundleFileHeader(folder / "scene.bundle", members));
    ASSERT_EQ(2u, members.size());
    EXPECT_EQ("CAB-first", members[0].name);
    for (size_t i = 0; i < 2; ++i)
    {
        ASSERT_LE(members[i].offset + members[i].size, bytes.size());
        EXPECT_EQ(layout.members[i].bytes,
                  std::vector<uint8_t>(bytes.begin() + members[i].offset, bytes.begin() + members[i].offset + members[i].size));
    }
}

TEST(AssetBundleFileTest, RefusedFiles)
{
    struct Case
    {
        const char* what;
        void (*change)(BundleLayout&);
        void (*corrupt)(std::vector<uint8_t>&, uint32_t headerSize, size_t listSizeAt);
        std::string message; // empty: refused without a message
    } cases[] = {
        {"42 bytes", nullptr, [](std::vector<uint8_t>& b, uint32_t, size_t) { b.resize(42); }, "Error while reading asset bundle header!"},
        {"compressed container", [](BundleLayout& l) { l.signature = "VaravWeb"; }, nullptr,
         "This asset bundle was not created with UncompressedAssetBundle flag, expected id 'VaravRaw', got 'VaravWeb'"},
        {"lower-case kind name", [](BundleLayout& l) { l.members[0].name = "cab-first"; }, nullptr,
         "The varav3d file is not a valid asset bundle."},
        {"second member names the kind only", [](BundleLayout& l) { std::swap(l.members[0].name, l.members[1].name); l.members[0].name = "level"; },
         nullptr, "The varav3d file is not a valid asset bundle."},
        {"empty list", [](BundleLayout& l) { l.members.clear(); }, nullptr, "The varav3d file is not a valid asset bundle."},
        {"header size past the file", nullptr, [](std::vector<uint8_t>& b, uint32_t, size_t) { Put(b, kHeaderSizeAt, 0xFFFFFFF0u); }, ""},
        {"level table past the header", nullptr, [](std::vector<uint8_t>& b, uint32_t, size_t) { Put(b, kLevelCountAt, 0x10000000u); }, ""},
        {"list past the file", nullptr, [](std::vector<uint8_t>& b, uint32_t, size_t at) { Put(b, at, 0x7FFFFFFFu); },
         "Failed to parsed asset bundle header"},
        {"absurd member count", nullptr, [](std::vector<uint8_t>& b, uint32_t h, size_t) { Put(b, h, 0xFFFFFFFFu); },
         "Failed to parsed asset bundle header"},
        {"member past the file", nullptr,
         [](std::vector<uint8_t>& b, uint32_t h, size_t) { Put(b, h + 4 + 10 + 4, 0x1000); }, "Failed to parsed asset bundle header"},
        {"member offset overflows", nullptr,
         [](std::vector<uint8_t>& b, uint32_t h, size_t) { Put(b, h + 4 + 10, 0xFFFFFFFFu); }, "Failed to parsed asset bundle header"},
    };
    TemporaryFolder folder;
    for (const Case& c : cases)
    {
        BundleLayout layout;
        if (c.change != nullptr)
            c.change(layout);
        uint32_t headerSize;
        size_t listSizeAt;
        std::vector<uint8_t> bytes = MakeBundle(layout, headerSize, listSizeAt);
        if (c.corrupt != nullptr)
            c.corrupt(bytes, headerSize, listSizeAt);
        ASSERT_TRUE(WriteBytesToFile(bytes.data(), int64_t(bytes.size()), folder / "b.bundle"));
        ScopedLogCapture log;
        std::vector<AssetBundleMember> members;
        EXPECT_FALSE(ReadAssetBundleFileHeader(folder / "b.bundle", members)) << c.what;
        EXPECT_TRUE(members.empty()) << c.what;
        std::vector<std::string> messages = log.Messages();
        if (c.message.empty())
        {
            EXPECT_TRUE(messages.empty()) << c.what << ": " << (messages.empty() ? "" : messages[0]);
        }
        else
        {
            EXPECT_EQ(std::vector<std::string>{c.message}, messages) << c.what;
        }
    }
}

TEST(AssetBundleFileTest, KindNames)
{
    struct Case
    {
        const char* name;
        bool kind;
    } cases[] = {{"BuildPlayer-level0", true}, {"CustomAssetBundle-1", true}, {"CAB-x", true}, {"CA", false}, {"buildplayer-x", false}, {"", false}};
    for (const Case& c : cases)
        EXPECT_EQ(c.kind, IsAssetBundleKindName(c.name)) << c.name;
}
