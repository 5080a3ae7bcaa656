/*
 * Checks conversion between UTF-16 and UTF-8 and the ownership rules of the string's buffer. A
 * string either owns an aligned heap buffer, borrows units from elsewhere, or holds nothing. The
 * ownership tests compare the allocator's byte count before and after, so a leak or an unwanted
 * allocation shows up as a difference.
 */
#include "Runtime/Core/Utilities/UTF16String.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"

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
    // Each euro sign is one unit, the emoji is a pair, and " end" adds four.
    EXPECT_EQ(1500u + 2 + 4, s.GetLength());
    EXPECT_EQ(text, CFStringToString(&s));
}

TEST(UTF16StringTest, RejectsInvalidUTF8)
{
    // In order: a cut-off sequence, an overlong slash, an encoded surrogate, a byte that never
    // occurs in UTF-8, and a stray continuation byte after valid text.
    const char* invalid[] = {"\xC3", "\xC0\xAF", "\xED\xA0\x80", "\xFF", "a\x80"};
    for (const char* text : invalid)
        EXPECT_EQ(0u, UTF16String::FromUTF8(text).GetLength()) << text;
}

namespace
{
// Counts bytes under this label for the whole process, so tests compare two readings and don't
// expect zero.
size_t UTF16StringBytes()
{
    return MemoryManager::Get().GetAllocator(kMemUTF16String)->GetAllocatedMemorySize();
}
} // namespace

TEST(UTF16StringTest, ConvertsUTF8IntoAnOwnedBufferAndEmptyTextIntoNone)
{
    const UTF16String euro("\xE2\x82\xAC");
    ASSERT_EQ(1u, euro.GetLength());
    EXPECT_EQ(0x20AC, euro.GetUnits()[0]);
    EXPECT_TRUE(euro.OwnsBuffer());
    EXPECT_EQ(0u, reinterpret_cast<uintptr_t>(euro.GetUnits()) % 16) << "owned buffers are aligned to 16";

    // Read while euro is alive, so its buffer is part of both readings.
    const size_t before = UTF16StringBytes();
    {
        const UTF16String empty("");
        EXPECT_EQ(nullptr, empty.GetUnits());
        EXPECT_EQ(0u, empty.GetLength());
        EXPECT_FALSE(empty.OwnsBuffer());
        EXPECT_EQ(before, UTF16StringBytes());
    }
    EXPECT_EQ(before, UTF16StringBytes()) << "destroying an empty string frees nothing";
}

TEST(UTF16StringTest, AssigningAnEmptyStringFreesTheOwnBuffer)
{
    const size_t before = UTF16StringBytes();
    UTF16String owner("abc");
    EXPECT_LT(before, UTF16StringBytes());
    owner.Assign(UTF16String());
    EXPECT_EQ(before, UTF16StringBytes());
    EXPECT_EQ(nullptr, owner.GetUnits());
    EXPECT_EQ(0u, owner.GetLength());
    EXPECT_FALSE(owner.OwnsBuffer());
}

TEST(UTF16StringTest, CopiesOwnTheirUnitsAndBorrowedViewsNeverFree)
{
    const size_t before = UTF16StringBytes();
    {
        UTF16String owner("abc");
        const UTF16String copy(owner);
        EXPECT_TRUE(copy.OwnsBuffer());
        EXPECT_NE(owner.GetUnits(), copy.GetUnits());
        EXPECT_EQ("abc", CFStringToString(&copy));

        // These units live on the stack, so the view must not free them.
        const uint16_t units[] = {'h', 'i'};
        UTF16String view;
        view.Borrow(units, 2);
        EXPECT_EQ(units, view.GetUnits());
        EXPECT_FALSE(view.OwnsBuffer());
        // Assigning a borrowed view makes an owned copy.
        owner = view;
        EXPECT_TRUE(owner.OwnsBuffer());
        EXPECT_NE(units, owner.GetUnits());
        EXPECT_EQ("hi", CFStringToString(&owner));
        owner.Clear();
        owner.Assign(copy);
        EXPECT_EQ("abc", CFStringToString(&owner));
    }
    EXPECT_EQ(before, UTF16StringBytes()) << "every owned buffer went back";
}
