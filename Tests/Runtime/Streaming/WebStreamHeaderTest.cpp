#include "Runtime/Streaming/WebStreamHeader.h"

#include <gtest/gtest.h>

#include "Tests/Runtime/Streaming/WebFileFixture.h"

namespace
{
int Parse(WebStreamHeader& header, const std::vector<uint8_t>& bytes, size_t length)
{
    return ParseWebStreamHeader(header, bytes.data(), bytes.data() + length);
}

void PutBigEndian(std::vector<uint8_t>& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = uint8_t(value >> (24 - 8 * i));
}

// Offset right after the engine version text of a fixture header.
size_t FieldsStart(const FixtureHeader& h)
{
    return 9 + 4 + h.playerVersion.size() + 1 + h.engineVersion.size() + 1;
}
}

TEST(WebStreamHeaderTest, ParsesEveryField)
{
    FixtureHeader h;
    h.compressed = false;
    h.levelsToDownload = 1;
    h.levels = {{100, 200}, {300, 400}};
    std::vector<uint8_t> decoded(400, 7);
    std::vector<uint8_t> file = MakeWebFile(h, decoded);
    WebStreamHeader header;
    ASSERT_EQ(kWebStreamHeaderParsed, Parse(header, file, file.size()));
    EXPECT_TRUE(header.parsed);
    EXPECT_FALSE(header.compressed);
    EXPECT_EQ(3u, header.formatVersion);
    EXPECT_EQ("3.x.x", header.playerVersion);
    EXPECT_EQ("4.5.0f6", header.engineVersion);
    EXPECT_EQ(1u, header.firstStreamingCounter);
    EXPECT_EQ(1u, header.levelsToDownload);
    ASSERT_EQ(2u, header.levels.size());
    EXPECT_EQ(300u, header.levels[1].compressedEnd);
    EXPECT_EQ(400u, header.levels[1].uncompressedEnd);
    EXPECT_EQ(FieldsStart(h) + 16 + 16 + 8, header.headerSize);
    EXPECT_EQ(header.headerSize + 400, header.completeFileSize);
}

TEST(WebStreamHeaderTest, EveryCutOfTheHeaderIsIncomplete)
{
    for (bool compressed : {false, true})
    {
        FixtureHeader h;
        h.compressed = compressed;
        std::vector<uint8_t> file = MakeWebFile(h, MakeDecodedData({{"CAB-a", {1, 2, 3}}}));
        WebStreamHeader probe;
        ASSERT_EQ(kWebStreamHeaderParsed, Parse(probe, file, file.size()));
        for (size_t cut = 0; cut < probe.headerSize; ++cut)
        {
            WebStreamHeader header;
            EXPECT_EQ(kWebStreamHeaderIncomplete, Parse(header, file, cut)) << "cut at " << cut;
            EXPECT_FALSE(header.parsed);
        }
        WebStreamHeader exact;
        EXPECT_EQ(kWebStreamHeaderParsed, Parse(exact, file, probe.headerSize));
    }
}

TEST(WebStreamHeaderTest, InvalidHeaders)
{
    struct Case
    {
        const char* what;
        void (*corrupt)(std::vector<uint8_t>&, size_t fields);
    } cases[] = {
        {"unknown signature", [](std::vector<uint8_t>& f, size_t) { f[5] = 'X'; }},
        {"lower-case signature", [](std::vector<uint8_t>& f, size_t) { f[0] = 'v'; }},
        {"levels to download above the level count", [](std::vector<uint8_t>& f, size_t p) { PutBigEndian(f, p + 8, 2); }},
        {"header size smaller than its own fields", [](std::vector<uint8_t>& f, size_t p) { PutBigEndian(f, p + 4, uint32_t(p + 10)); }},
        {"level count past the header", [](std::vector<uint8_t>& f, size_t p) { PutBigEndian(f, p + 12, 0x20000000u); }},
        {"stored file of format version 1", [](std::vector<uint8_t>& f, size_t) { PutBigEndian(f, 9, 1); }},
        {"complete size below the header size", [](std::vector<uint8_t>& f, size_t p) { PutBigEndian(f, p + 24, 3); }},
    };
    FixtureHeader h;
    std::vector<uint8_t> good = MakeWebFile(h, std::vector<uint8_t>(64, 1));
    for (const Case& c : cases)
    {
        std::vector<uint8_t> file = good;
        c.corrupt(file, FieldsStart(h));
        WebStreamHeader header;
        EXPECT_EQ(kWebStreamHeaderInvalid, Parse(header, file, file.size())) << c.what;
        EXPECT_FALSE(header.parsed) << c.what;
    }
}

TEST(WebStreamHeaderTest, FormatVersionDecidesTheTrailingWords)
{
    struct Case
    {
        uint32_t version;
        bool compressed;
        size_t trailing;
        bool hasCompleteSize;
    } cases[] = {
        {1, true, 0, false},
        {2, false, 4, true},
        {3, false, 8, true},
    };
    for (const Case& c : cases)
    {
        FixtureHeader h;
        h.formatVersion = c.version;
        h.compressed = c.compressed;
        std::vector<uint8_t> file = MakeWebFile(h, std::vector<uint8_t>(32, 9));
        WebStreamHeader header;
        ASSERT_EQ(kWebStreamHeaderParsed, Parse(header, file, file.size())) << c.version;
        EXPECT_EQ(FieldsStart(h) + 16 + 8 + c.trailing, header.headerSize) << c.version;
        EXPECT_EQ(c.hasCompleteSize, header.completeFileSize != 0) << c.version;
    }
}

TEST(WebStreamHeaderTest, ReadersLeaveTheCursorOnFailure)
{
    const uint8_t bytes[] = {'a', 'b', 0, 1, 2, 3};
    const uint8_t* cursor = bytes;
    std::string text;
    EXPECT_FALSE(ReadWebHeaderString(cursor, bytes + 2, text));
    EXPECT_EQ(bytes, cursor);
    EXPECT_TRUE(ReadWebHeaderString(cursor, bytes + 6, text));
    EXPECT_EQ("ab", text);
    EXPECT_EQ(bytes + 3, cursor);
    uint32_t value = 0;
    EXPECT_FALSE(ReadBigEndianUInt32(cursor, bytes + 6, value));
    EXPECT_EQ(bytes + 3, cursor);
}
