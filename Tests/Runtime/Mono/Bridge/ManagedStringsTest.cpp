/*
 * Checks the conversions between managed strings and engine text in both directions, with inputs
 * chosen on either side of each limit. Going to UTF-8, a flag left by the last conversion tells
 * whether the runtime did the work or the short ASCII path sufficed, so the tests read it right
 * after the call. Going to managed strings, malformed input must give an empty string and not
 * null.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Mono/ManagedStrings.h"
#include "Tests/Runtime/Mono/Bridge/BridgeTestSupport.h"

namespace
{
// The length is counted in UTF-16 units, so a surrogate pair passes 2, and a lone surrogate goes
// in as it is.
MonoString* FromUnits(const std::u16string& units)
{
    return mono_string_new_utf16(mono_domain_get(), reinterpret_cast<const mono_unichar2*>(units.data()),
                                 static_cast<int32_t>(units.size()));
}

// Returns the length of the name in bytes, which lets a test see what text the lookup received:
// one e-acute gives 2.
int CountingLookup(const char* name) { return static_cast<int>(std::string(name).size()); }
} // namespace

TEST(ManagedStrings, ManagedToUtf8TakesTheStackPathOnlyForShortAscii)
{
    struct Case
    {
        const char* name;
        std::u16string units;
        std::string utf8;
        bool throughRuntime;
    };
    // Length and content each decide the path: 256 ASCII units avoid the runtime, while 257 units,
    // or a single non-ASCII unit at any length, go through it. A lone surrogate makes the whole
    // result empty, and the "a" before it is lost too.
    const Case cases[] = {
        {"empty", u"", "", false},
        {"256 ASCII units", std::u16string(256, u'a'), std::string(256, 'a'), false},
        {"257 ASCII units", std::u16string(257, u'a'), std::string(257, 'a'), true},
        {"short with e-acute", u"caf\u00e9", "caf\xC3\xA9", true},
        {"e-acute at the end of 256 units", std::u16string(255, u'b') + u"\u00e9", std::string(255, 'b') + "\xC3\xA9", true},
        {"surrogate pair", u"\U0001F600", "\xF0\x9F\x98\x80", true},
        {"lone surrogate", std::u16string(u"a") + char16_t(0xD800), "", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MonoString* managed = FromUnits(c.units);
        EXPECT_EQ(c.utf8, ConvertManagedStringToUtf8(managed));
        EXPECT_EQ(c.throughRuntime, LastManagedStringConversionUsedRuntime());
        EXPECT_EQ(c.utf8, ManagedStringToEngineString(managed));
    }
    EXPECT_EQ("", ConvertManagedStringToUtf8(nullptr));
}

TEST(ManagedStrings, PropertyNamesUseAStackPathOf255Units)
{
    SetPropertyNameLookup(&CountingLookup);
    MonoString* null = nullptr;
    // CountingLookup returns no negative number for these names, so -1 can only mean that null was
    // handled apart from a lookup.
    EXPECT_EQ(-1, FastPropertyNameFromManagedString(null));
    struct Case
    {
        std::u16string units;
        int expected;
        bool throughRuntime;
    };
    // The limit is one unit lower than for plain conversion: 255 units stay on the stack path and
    // 256 do not.
    const Case cases[] = {
        {u"_MainTex", 8, false},
        {std::u16string(255, u'p'), 255, false},
        {std::u16string(256, u'p'), 256, true},
        {u"\u00e9", 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.units.size());
        MonoString* managed = FromUnits(c.units);
        EXPECT_EQ(c.expected, FastPropertyNameFromManagedString(managed));
        EXPECT_EQ(c.throughRuntime, LastManagedStringConversionUsedRuntime());
    }
    SetPropertyNameLookup(nullptr);
}

TEST(ManagedStrings, NewStringsAreNeverNull)
{
    struct Case
    {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    // One bad sequence empties the whole string: "abc" followed by a cut sequence gives "", not
    // "abc". The literal for byte FF is split because the hex escape would otherwise take in the B
    // as another digit.
    const Case cases[] = {
        {"ascii", "hello", "hello"},
        {"two-byte character", "h\xC3\xA9llo", "h\xC3\xA9llo"},
        {"four-byte character", "\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},
        {"stray continuation byte", "a\x80z", ""},
        {"byte FF", "A\xFF" "B", ""},
        {"overlong slash", "\xC0\xAF", ""},
        {"encoded surrogate", "\xED\xA0\x80", ""},
        {"cut sequence", "abc\xE2\x82", ""},
        {"above U+10FFFF", "\xF4\x90\x80\x80", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        MonoString* made = NewManagedString(c.bytes.c_str());
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(c.expected, Utf8(made));
        MonoString* fromBytes = NewManagedStringFromBytes(c.bytes.data(), c.bytes.size());
        ASSERT_NE(nullptr, fromBytes);
        EXPECT_EQ(c.expected, Utf8(fromBytes));
    }
    ASSERT_NE(nullptr, NewManagedString(nullptr));
    EXPECT_EQ(0, mono_string_length(NewManagedString(nullptr)));
    ASSERT_NE(nullptr, NewManagedStringFromUtf16(nullptr));

    // A byte count may take in zero bytes that a C string would end at.
    const char withZero[] = {'a', '\0', 'b'};
    MonoString* counted = NewManagedStringFromBytes(withZero, 3);
    EXPECT_EQ(3, mono_string_length(counted));

    const mono_unichar2 units[] = {0x48, 0x00e9, 0};
    EXPECT_EQ("H\xC3\xA9", Utf8(NewManagedStringFromUtf16(units)));
}

TEST(ManagedStrings, AsciiNarrowingStopsAtTheFirstWideUnit)
{
    const mono_unichar2 units[] = {'a', 'b', 0x100, 'c'};
    char out[4] = {'-', '-', '-', '-'};
    // The unit 0x100 at index 2 stops the copy after 'a' and 'b' are written. Its low byte is
    // zero, so plain truncation would have put a zero there, and the '-' that remains shows that
    // nothing was stored.
    EXPECT_FALSE(NarrowAsciiUtf16(out, units, 4));
    EXPECT_EQ('a', out[0]);
    EXPECT_EQ('b', out[1]);
    EXPECT_EQ('-', out[2]);
    EXPECT_TRUE(NarrowAsciiUtf16(out, units, 2));
    EXPECT_TRUE(NarrowAsciiUtf16(out, units, 0));
    EXPECT_TRUE(IsAsciiUtf16(units, 0));
    EXPECT_TRUE(IsAsciiUtf16(units, 2));
    EXPECT_FALSE(IsAsciiUtf16(units, 3));
}
