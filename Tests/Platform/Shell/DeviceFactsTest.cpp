/*
 * Checks how the model string, system version and display count settings turn into the facts the
 * player asks for. The settings are process-wide, so the model and version tests set a value,
 * query it, and finish by setting an empty string, which brings back the default.
 */
#include <gtest/gtest.h>

#include "Platform/Shell/DeviceFacts.h"
#include "Platform/Shell/DeviceInfo.h"

TEST(DeviceFacts, GenerationComesFromTheModelString)
{
    // The part after the comma matters: "iPad2,4" is 10 while "iPad2,5" is 15. Unlisted models of
    // a known family get a value for that family, such as 10001 for "iPhone7,1", and other text,
    // empty text or null gives 0.
    struct Case
    {
        const char* model;
        int generation;
    } cases[] = {
        {"iPhone2,1", 3},  {"iPhone3,1", 8},   {"iPhone3,3", 8},   {"iPhone4,1", 11},  {"iPhone5,2", 13},     {"iPhone5,3", 17},
        {"iPhone6,2", 18}, {"iPod1,1", 4},     {"iPod2,1", 5},     {"iPod3,1", 6},     {"iPod4,1", 9},        {"iPod5,1", 14},
        {"iPad1,1", 7},    {"iPad2,1", 10},    {"iPad2,4", 10},    {"iPad2,5", 15},    {"iPad3,3", 12},       {"iPad3,4", 16},
        {"iPad4,3", 19},   {"iPad4,4", 20},    {"iPhone2,2", 10001}, {"iPhone7,1", 10001}, {"iPad1,2", 10002}, {"iPod4,2", 10003},
        {"x86_64", 0},     {"", 0},            {nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DeviceGenerationFromModel(c.model), c.generation) << (c.model ? c.model : "null");

    // The model string is a setting; the machine type is no known device.
    EXPECT_EQ(GetDeviceGeneration(), kDeviceGenerationUnknown);
    SetDeviceModelString("iPhone3,1");
    EXPECT_EQ(GetDeviceGeneration(), kDeviceGenerationiPhone4);
    SetDeviceModelString("");
    EXPECT_EQ(GetDeviceGeneration(), kDeviceGenerationUnknown);
}

TEST(DeviceFacts, SystemVersionRangesCompareNumerically)
{
    // Components compare as numbers, so "4.10" lies above "4.3" although it sorts before it as
    // text. The minimum is inclusive: "4.3" is in the range from "4.3" to "5.0".
    struct Case
    {
        const char* version;
        const char* low;
        const char* high;
        bool inRange;
    } cases[] = {
        {"4.3.5", "4.3", "5.0", true}, {"4.3", "4.3", "5.0", true},  {"5.0", "4.3", "5.0", false},
        {"4.2.9", "4.3", "5.0", false}, {"4.10", "4.3", "5.0", true}, {"7.0", "7.0", "99", true},
        // The maximum is exclusive.
        {"6.1.3", "6.0", "7.0", true},  {"7.0", "6.0", "7.0", false},
    };
    for (const Case& c : cases)
    {
        SetSystemVersion(c.version);
        EXPECT_EQ(IsSystemVersionInRange(c.low, c.high), c.inRange) << c.version;
    }
    SetSystemVersion("");
    EXPECT_EQ(GetSystemVersion(), "7.0");
    // A missing component counts as zero, so the shorter string is equal here, not smaller.
    EXPECT_EQ(CompareVersionStrings("4.3", "4.3.0"), 0);
    EXPECT_LT(CompareVersionStrings("4.3", "4.10"), 0);
}

TEST(DeviceFacts, ThereIsAlwaysADisplay)
{
    EXPECT_EQ(GetDisplayCount(), 1);
    SetDisplayCount(2);
    EXPECT_EQ(GetDisplayCount(), 2);
    // A count of zero is raised to one, so callers can rely on a main display.
    SetDisplayCount(0);
    EXPECT_EQ(GetDisplayCount(), 1);
    SetDisplayCount(-1);
}
