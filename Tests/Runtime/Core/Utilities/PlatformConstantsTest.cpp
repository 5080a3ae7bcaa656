/*
 * Pins the fixed platform and device answers, and that the reported platform 8 is not a web player
 * while 3 and 5 are.
 */
#include "Runtime/Core/Utilities/PlatformConstants.h"

#include <gtest/gtest.h>

TEST(PlatformConstantsTest, HandheldPlayerAnswers)
{
    EXPECT_EQ(GetRuntimePlatform(), 8);
    EXPECT_FALSE(IsWebPlayerPlatform(GetRuntimePlatform()));
    EXPECT_TRUE(IsWebPlayerPlatform(3));
    EXPECT_TRUE(IsWebPlayerPlatform(5));
    EXPECT_EQ(SystemInfo::SupportsAccelerometer(), 1);
    EXPECT_EQ(SystemInfo::SupportsLocationService(), 1);
    EXPECT_EQ(SystemInfo::GetDeviceType(), 1);
}
