#include "Runtime/Core/Utilities/BuildVersion.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(BuildVersion, FullVersionStartsWithTheFileFormatVersion)
{
    EXPECT_EQ(std::strncmp(kVaravFullVersion, kVaravVersion, std::strlen(kVaravVersion)), 0);
}
