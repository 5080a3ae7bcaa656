/*
 * Checks the two-way mapping between key names and key codes: fixed pairs from the named ranges,
 * inputs without a match, a round trip over the whole code range, and refilling the maps after
 * cleanup. A missing name maps to 0 and a missing code to an empty string.
 */
#include <gtest/gtest.h>

#include <set>

#include "Runtime/Player/Input/KeyNames.h"

namespace
{
TEST(KeyNamesTest, NamesAndCodesOfEachRange)
{
    struct Case
    {
        const char* name;
        int code;
    };
    // Numbered joysticks follow 330 + 20 * joystick + button, so joystick 11 button 19 is 330 +
    // 220 + 19 = 569, the last code. Without a joystick number the block starts at 330 itself.
    const Case cases[] = {
        {"backspace", 8},     {"return", 13},           {"space", 32},          {"!", 33},
        {"\"", 34},           {"&", 38},                {"/", 47},              {"0", 48},
        {"9", 57},            {":", 58},                {"@", 64},              {"[", 91},
        {"\\", 92},           {"`", 96},                {"a", 97},              {"z", 122},
        {"delete", 127},      {"world 0", 160},         {"world 95", 255},      {"[0]", 256},
        {"[9]", 265},         {"[.]", 266},             {"enter", 271},         {"equals", 272},
        {"up", 273},          {"left", 276},            {"page down", 281},     {"f1", 282},
        {"f15", 296},         {"numlock", 300},         {"left shift", 304},    {"left super", 311},
        {"right super", 312}, {"undo", 322},            {"mouse 0", 323},       {"mouse 6", 329},
        {"joystick button 0", 330}, {"joystick button 19", 349}, {"joystick 1 button 0", 350},
        {"joystick 11 button 19", 569},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(KeyNameToKeyCode(c.name), c.code);
        EXPECT_EQ(KeyCodeToName(c.code), c.name);
    }
}

TEST(KeyNamesTest, UnknownNamesAndCodes)
{
    // Lookup is case-sensitive, and joystick numbers run from 1 to 11; the form for any joystick
    // carries no number, so "joystick 0" is unknown.
    for (const char* name : {"", "Left Shift", "LEFT SHIFT", "%", "A", "joystick 12 button 0", "joystick 0 button 0",
                             "f16", "mouse 7"})
    {
        SCOPED_TRACE(name);
        EXPECT_EQ(KeyNameToKeyCode(name), 0);
    }
    for (int code : {-1, 0, 7, 10, 37, 65, 90, 128, 159, 297, 299, 570, 100000})
    {
        SCOPED_TRACE(code);
        EXPECT_EQ(KeyCodeToName(code), "");
    }
}

TEST(KeyNamesTest, NamesAreUniqueAndTheMapsAreInverse)
{
    std::set<std::string> seen;
    // Counts the codes that have a name; the gaps listed below leave 478 of 570.
    int named = 0;
    for (int code = 0; code < kKeyCodeCount; ++code)
    {
        const std::string& name = KeyCodeToName(code);
        if (name.empty())
            continue;
        ++named;
        // The insert fails on a name seen before, which would make the way back from name to code
        // ambiguous.
        EXPECT_TRUE(seen.insert(name).second) << name;
        EXPECT_EQ(KeyNameToKeyCode(name), code) << name;
    }
    // Every code from 0 to 569 except 0-7, 10, 11, 14-18, 20-26, 28-31, 37, the upper-case letters 65-90,
    // 123-126, 128-159 and 297-299.
    EXPECT_EQ(named, 570 - 8 - 2 - 5 - 7 - 4 - 1 - 26 - 4 - 32 - 3);
}

TEST(KeyNamesTest, CleanupAndRefill)
{
    CleanupKeyNames();
    InitializeKeyNames();
    // A second initialisation on filled maps must do no harm.
    InitializeKeyNames();
    EXPECT_EQ(KeyNameToKeyCode("escape"), 27);
}
}
