#include "Runtime/Core/Utilities/UTF16String.h"

#include <gtest/gtest.h>

TEST(UTF16StringTest, ConvertsToUTF8)
{
    struct Case
    {
        std::vector<uint16_t> units;
        std::string utf8;
    } cases[] = {
        {{'a', 'b'}, "ab"},
        {{0x00E4}, "\xC3\xA4"},
        {{0x20AC}, "\xE2\x82\xAC"},
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {{}, ""},
        // Unpaired surrogates cannot be converted.
        {{'a', 0xD83D}, ""},
        {{0xDE00, 'a'}, ""},
    };
    for (const Case& c : cases)
    {
        UTF16String s(c.units.data(), c.units.size());
        EXPECT_EQ(c.utf8, CFStringToString(&s));
    }
    EXPECT_EQ("", CFStringToString(nullptr));
}

TEST(UTF16StringTest, RoundTripsThroughUTF8IncludingLongStrings)
{
    std::string text;
    for (int i = 0; i < 1500; ++i)
        text += "\xE2\x82\xAC";
    text += "\xF0\x9F\x98\x80 end";
    // Longer than the stack buffer: the conversion goes through a temporary heap buffer.
    UTF16String s = UTF16String::FromUTF8(text);
    EXPECT_EQ(1500u + 2 + 4, s.GetLength());
    EXPECT_EQ(text, CFStringToString(&s));
}

TEST(UTF16StringTest, RejectsInvalidUTF8)
{
    const char* invalid[] = {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xFF", "a\x80"};
    for (const char* text : invalid)
        EXPECT_EQ(0u, UTF16String::FromUTF8(text).GetLength()) << text;
}
