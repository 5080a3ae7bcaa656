/*
 * Checks a strict UTF-8 to UTF-16 conversion through three entry points: a plain call, a detailed
 * call that returns a status, and one that fills an array. The first three tests are tables run
 * through Convert, which owns the output buffer and checks its bounds. An illegal sequence must
 * fail and leave no units, while text that ends inside a sequence succeeds with the units before
 * it. The detailed call reports that second case, and an output that is too small, by separate
 * status values.
 */
#include "Runtime/Core/Utilities/UTF8Conversion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
struct Converted
{
    bool ok;
    std::vector<uint16_t> units;
};

// Converts into an output of exactly as many units as bytes, with a guard unit behind it that
// the conversion must never touch.
Converted Convert(const std::string& bytes)
{
    // One unit per byte is enough: sequences of one to three bytes give one unit, and four bytes
    // give two.
    std::vector<uint16_t> buffer(bytes.size() + 1, 0xBEEF);
    // Starts far above any input length here, so a conversion that returns without setting the
    // count fails the bound check below.
    size_t count = 12345;
    const bool ok = ConvertUtf8ToUtf16(bytes.data(), bytes.size(), buffer.data(), &count);
    EXPECT_EQ(buffer[bytes.size()], 0xBEEF) << "wrote past the output";
    EXPECT_LE(count, bytes.size());
    buffer.resize(count);
    return Converted{ok, buffer};
}
} // namespace

TEST(UTF8ConversionTest, LegalSequencesGiveTheirUnits)
{
    struct Case
    {
        const char* what;
        // A std::string and not a char pointer, because the "embedded zero" row needs an explicit
        // length to carry its zero byte.
        std::string bytes;
        // For the emoji, F0 9F 98 80 is 0x1F600. Less 0x10000 that is 0xF600, whose upper ten bits
        // 0x3D give 0xD83D and lower ten bits 0x200 give 0xDE00.
        std::vector<uint16_t> units;
    } cases[] = {
        {"empty", "", {}},
        {"ascii", "Ab~\x7F", {'A', 'b', '~', 0x7F}},
        {"embedded zero", std::string("a\0b", 3), {'a', 0, 'b'}},
        {"two bytes", "\xC3\xA9", {0x00E9}},
        {"smallest two-byte", "\xC2\x80", {0x0080}},
        {"smallest three-byte", "\xE0\xA0\x80", {0x0800}},
        {"last before surrogates", "\xED\x9F\xBF", {0xD7FF}},
        {"first after surrogates", "\xEE\x80\x80", {0xE000}},
        {"largest single unit", "\xEF\xBF\xBF", {0xFFFF}},
        {"smallest pair", "\xF0\x90\x80\x80", {0xD800, 0xDC00}},
        {"emoji", "\xF0\x9F\x98\x80", {0xD83D, 0xDE00}},
        {"largest code point", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}},
        {"mixed", "x\xE2\x82\xAC\xF0\x9F\x98\x80y", {'x', 0x20AC, 0xD83D, 0xDE00, 'y'}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Converted r = Convert(c.bytes);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.units, c.units);
    }
}

TEST(UTF8ConversionTest, IllegalSequencesFailWithNoUnits)
{
    struct Case
    {
        const char* what;
        // The over-long and range rows sit just outside a limit: E0 9F BF would decode to 0x7FF,
        // which fits in two bytes, F0 8F BF BF to 0xFFFF, and F4 90 80 80 to 0x110000.
        std::string bytes;
    } cases[] = {
        {"over-long zero", "\xC0\x80"},
        {"over-long two-byte C1", "\xC1\xBF"},
        {"lone trailing byte", "\x80"},
        {"trailing byte after text", "abc\xBF"},
        {"encoded high surrogate", "\xED\xA0\x80"},
        {"encoded low surrogate", "\xED\xBF\xBF"},
        {"over-long three-byte", "\xE0\x9F\xBF"},
        {"over-long four-byte", "\xF0\x8F\xBF\xBF"},
        {"past 0x10FFFF", "\xF4\x90\x80\x80"},
        {"lead above F4", "\xF5\x80\x80\x80"},
        {"five-byte form", "\xF8\x88\x80\x80\x80"},
        {"six-byte form", "\xFC\x84\x80\x80\x80\x80"},
        {"second byte not trailing", "\xC3\x41"},
        // The special second-byte rules of ED and F4 still need a trailing byte.
        {"ED with ASCII second byte", "\xED\x41\x80"},
        {"F4 with ASCII second byte", "\xF4\x41\x80\x80"},
        {"third byte not trailing", "\xE2\x82\x41"},
        {"fourth byte not trailing", "\xF0\x9F\x98\xC0"},
        {"illegal after legal text", "ok\xC3\xA9\xC0\x80"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const Converted r = Convert(c.bytes);
        EXPECT_FALSE(r.ok);
        // Legal text in front is dropped too: the last row starts with "ok" and still has to give
        // nothing.
        EXPECT_TRUE(r.units.empty());
    }
}

TEST(UTF8ConversionTest, TextCutInsideItsLastSequenceKeepsWhatCameBefore)
{
    struct Case
    {
        std::string bytes;
        std::vector<uint16_t> units;
    } cases[] = {
        {"ab\xE2\x82", {'a', 'b'}},
        {"\xC3", {}},
        {"\xC3\xA9\xF0\x9F\x98", {0x00E9}},
        // The length of a sequence is known from its lead byte before it is checked.
        {"a\xFC\x84", {'a'}},
    };
    for (const Case& c : cases)
    {
        const Converted r = Convert(c.bytes);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.units, c.units);
        size_t count = 0;
        // Larger than the units could need, so the status can only come from the source running
        // out.
        std::vector<uint16_t> out(c.bytes.size() + 1);
        EXPECT_EQ(ConvertUtf8ToUtf16Detailed(c.bytes.data(), c.bytes.size(), out.data(), out.size(), &count),
                  kUtf8SourceExhausted);
    }
}

TEST(UTF8ConversionTest, PairThatDoesNotFitStopsBeforeIt)
{
    const std::string bytes = "a\xF0\x9F\x98\x80";
    // After 'a' one unit is left, but the emoji needs two. The second element keeps its marker
    // only if no half of the pair is written.
    uint16_t out[2] = {0, 0xBEEF};
    size_t count = 0;
    EXPECT_EQ(ConvertUtf8ToUtf16Detailed(bytes.data(), bytes.size(), out, 2, &count), kUtf8TargetExhausted);
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(out[0], 'a');
    EXPECT_EQ(out[1], 0xBEEF);
}

TEST(UTF8ConversionTest, ArrayTakesTheSizeOfTheUnits)
{
    dynamic_array<uint16_t> units;
    EXPECT_TRUE(Utf8StringToUtf16Array("h\xC3\xA9\xF0\x9F\x98\x80", units));
    ASSERT_EQ(units.size(), 4u);
    EXPECT_EQ(units[1], 0x00E9);
    EXPECT_EQ(units[3], 0xDE00);

    // The array still holds four units from the call above, so a failure has to empty it and not
    // merely leave it alone.
    EXPECT_FALSE(Utf8StringToUtf16Array("abc\xED\xA0\x80", units));
    EXPECT_EQ(units.size(), 0u);

    EXPECT_TRUE(Utf8StringToUtf16Array("", units));
    EXPECT_EQ(units.size(), 0u);
}
