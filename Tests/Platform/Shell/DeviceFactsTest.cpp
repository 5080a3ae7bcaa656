#include <gtest/gtest.h>

#include "Platform/Shell/DeviceFacts.h"

TEST(DeviceFacts, GenerationComesFromTheModelIdentifier)
{
    struct Case
    {
        const char* model;
        int generation;
    } cases[] = {{"iPad2,1", kDeviceGenerationiPad2Gen}, {"iPad2,4", kDeviceGenerationiPad2Gen}, {"iPad2,5", kDeviceGenerationUnknown},
                 {"iPad2,", kDeviceGenerationUnknown},   {"iPad3,1", kDeviceGenerationUnknown},  {"x86_64", kDeviceGenerationUnknown},
                 {nullptr, kDeviceGenerationUnknown}};
    for (const Case& c : cases)
        EXPECT_EQ(DeviceGenerationFromModel(c.model), c.generation) << (c.model ? c.model : "null");

    EXPECT_EQ(GetDeviceGeneration(), kDeviceGenerationUnknown);
    SetDeviceGenerationForTests(kDeviceGenerationiPad2Gen);
    EXPECT_EQ(GetDeviceGeneration(), kDeviceGenerationiPad2Gen);
    SetDeviceGenerationForTests(-1);
    EXPECT_EQ(GetDeviceGeneration(), kDeviceGenerationUnknown);
}

TEST(DeviceFacts, SystemVersionRangesCompareNumerically)
{
    struct Case
    {
        const char* version;
        const char* low;
        const char* high;
        bool inRange;
    } cases[] = {
        {"4.3.5", "4.3", "5.0", true}, {"4.3", "4.3", "5.0", true},  {"5.0", "4.3", "5.0", false},
        {"4.2.9", "4.3", "5.0", false}, {"4.10", "4.3", "5.0", true}, {"7.0", "7.0", "99", true},
    };
    for (const Case& c : cases)
    {
        SetSystemVersionForTests(c.version);
        EXPECT_EQ(IsSystemVersionInRange(c.low, c.high), c.inRange) << c.version;
    }
    SetSystemVersionForTests("");
    EXPECT_EQ(GetSystemVersion(), "7.0");
    EXPECT_EQ(CompareVersionStrings("4.3", "4.3.0"), 0);
    EXPECT_LT(CompareVersionStrings("4.3", "4.10"), 0);
}

TEST(DeviceFacts, ThereIsAlwaysADisplay)
{
    EXPECT_EQ(GetDisplayCount(), 1);
    SetDisplayCountForTests(2);
    EXPECT_EQ(GetDisplayCount(), 2);
    SetDisplayCountForTests(0);
    EXPECT_EQ(GetDisplayCount(), 1);
    SetDisplayCountForTests(-1);
}
