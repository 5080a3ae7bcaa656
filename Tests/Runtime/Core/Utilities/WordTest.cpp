/*
 * Pins the exact results of small string helpers: version packing, formatting, comparison, number
 * parsing, hex digits, lower-casing, joining and splitting. Most tests are tables whose rows sit
 * on the edges of a rule, and they print the input text when a row fails. The tests share no state
 * and can run in any order.
 */
#include "Runtime/Core/Utilities/Word.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

TEST(ParseVersionStringTest, PacksIntoComparableNibbles)
{
    struct Case
    {
        const char* text;
        // Decimal digits are kept as hex digits: two for the major version, one each for minor,
        // patch and release letter, three for the number. "4.5.0b12" becomes 04, 5, 0, 6, 012.
        // Without a letter the letter digit is 8 and the number 0, and "f1234" keeps only 123.
        uint32_t packed;
    } cases[] = {
        {"4.5.0f6", 0x04508006},  {"4.5.0b12", 0x04506012}, {"10.2.1a3", 0x10214003}, {"4.5", 0x04508000},
        {"", 0},                  {"4.5.0d1", 0x04502001},  {"4.5.0r2", 0x04508002},  {"4.5.0F2", 0x04508002},
        {"4.5.0x9", 0x04500009},  {"4.5.1p123", 0x04510123}, {"4", 0x04008000},        {"4.", 0x04008000},
        {"4.5.", 0x04508000},     {"3.5.7B2", 0x03576002},   {"4.5.0f1234", 0x04508123},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.packed, ParseVersionString(c.text)) << c.text;
    // The letter digit stands above the number, so 0x04506012 sorts below 0x04508001 although 12
    // is more than 1.
    EXPECT_LT(ParseVersionString("4.5.0b12"), ParseVersionString("4.5.0f1"));
    EXPECT_LT(ParseVersionString("4.3.9f9"), ParseVersionString("4.5.0a1"));
}

TEST(FormatStringTest, FormatsAndCutsAt10239Characters)
{
    EXPECT_EQ("a 12 b", FormatString("a %d %s", 12, "b"));
    const std::string longText(20000, 'q');
    struct Case
    {
        size_t length;
        size_t expected;
    } cases[] = {{20000, 10239}, {10239, 10239}, {10240, 10239}, {10238, 10238}, {0, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, FormatString("%s", longText.substr(0, c.length).c_str()).size()) << c.length;
    // The sizes above say nothing about content; this shows that the kept characters are the
    // text's own.
    EXPECT_EQ(std::string(10239, 'q'), FormatString("%s", longText.c_str()));
}

TEST(StringCompareTest, FoldsOnlyAsciiLetters)
{
    struct Case
    {
        const char* a;
        const char* b;
        // "[" sorts before "a" only if letters fold to lower case, as 'A' lies below '['. 0xC4 and
        // 0xE4 differ by 0x20 like an ASCII case pair but must not match, and 0xE4 sorts below "a"
        // because bytes compare as signed.
        int icmpSign;
        int cmpSign;
    } cases[] = {
        {"ABC", "abd", -1, -1}, {"cvs", "CVS", 0, 1},  {"abc", "abc", 0, 0},    {"abc", "ab", 1, 1},
        {"", "", 0, 0},         {"[", "a", -1, -1},    {"\xC4", "\xE4", -1, -1}, {"\xE4", "a", -1, -1},
    };
    // Just the sign of a comparison is fixed, not its size.
    auto sign = [](int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.icmpSign, sign(StrICmp(c.a, c.b))) << c.a << " " << c.b;
        EXPECT_EQ(c.cmpSign, sign(StrCmp(c.a, c.b))) << c.a << " " << c.b;
    }
    EXPECT_TRUE(StrNCmpPrefix("Assets/x", "Assets"));
    EXPECT_FALSE(StrNCmpPrefix("Asset", "Assets"));
    EXPECT_FALSE(StrNCmpPrefix("assets/x", "Assets"));
    EXPECT_TRUE(StrNCmpPrefix("x", ""));
}

TEST(StringToFloatTest, SignDigitsAndFractionWithoutExponent)
{
    struct Case
    {
        const char* text;
        float value;
        // Counts the characters consumed, not the digits: "-" gives 0 but uses its sign, "7." uses
        // the point, and "1e5" stops before the 'e'.
        int used;
    } cases[] = {
        {"-12.5x", -12.5f, 5}, {"+.5", 0.5f, 3}, {"3", 3.0f, 1},     {"1e5", 1.0f, 1},
        {"", 0.0f, 0},         {"-", 0.0f, 1},   {"0.125", 0.125f, 5}, {"7.", 7.0f, 2},
    };
    for (const Case& c : cases)
    {
        // Starts at -1 so that the empty text has to write its 0.
        int used = -1;
        EXPECT_FLOAT_EQ(c.value, StringToFloat(c.text, &used)) << c.text;
        EXPECT_EQ(c.used, used) << c.text;
    }
    EXPECT_FLOAT_EQ(2.5f, StringToFloat("2.5", nullptr));
}

TEST(HexStringTest, RoundTripsLowerCaseDigits)
{
    const unsigned char bytes[] = {0x0A, 0xFF, 0x00, 0x7C};
    EXPECT_EQ("0aff", BytesToHexString(bytes, 2));
    EXPECT_EQ("0aff007c", BytesToHexString(bytes, 4));
    EXPECT_EQ("", BytesToHexString(bytes, 0));
    unsigned char decoded[4] = {};
    // The count is in bytes, so 4 reads eight digits.
    HexStringToBytes("0aff007c", 4, decoded);
    EXPECT_EQ(0, std::memcmp(bytes, decoded, 4));
}

TEST(WordConversionTest, IntegersLowerAndConcatenation)
{
    EXPECT_EQ("-42", IntToString(-42));
    EXPECT_EQ("2147483647", IntToString(2147483647));
    EXPECT_EQ(123, StringToInt("123abc"));
    EXPECT_EQ(-7, StringToInt(std::string("  -7")));
    EXPECT_EQ("mixed\xC4z", ToLower(std::string("MiXeD\xC4Z")));
    EXPECT_EQ("abcd", ConcatCStrings("ab", "cd"));
    EXPECT_EQ("abcd", ConcatStringAndCString(std::string("a"), "bcd"));
}

TEST(SplitStringTest, DropsEmptyPieces)
{
    struct Case
    {
        std::string text;
        std::vector<std::string> pieces;
    } cases[] = {
        {",a,,b,", {"a", "b"}}, {"a", {"a"}}, {"", {}}, {",,,", {}}, {"ab,cd", {"ab", "cd"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pieces, SplitString(c.text, ',')) << c.text;
}
