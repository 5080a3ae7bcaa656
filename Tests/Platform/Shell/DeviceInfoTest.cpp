#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sys/stat.h>
#include <sys/utsname.h>

#include "Platform/Shell/DeviceInfo.h"
#include "Platform/Shell/PlayerPrefs.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"

namespace
{
TEST(DeviceInfoTest, SystemStrings)
{
    utsname names;
    ASSERT_EQ(uname(&names), 0);
    EXPECT_STREQ(GetDeviceModelString(), names.machine);
    EXPECT_STREQ(GetDeviceName(), names.nodename);
    std::string system;
    GetOperatingSystemString(system);
    EXPECT_EQ(system, std::string(names.sysname) + " " + names.release);
    std::string processor;
    GetProcessorTypeString(processor);
    EXPECT_FALSE(processor.empty());
    EXPECT_GT(GetPhysicalMemoryMB(), 0);
    EXPECT_FALSE(SupportsVibration());
}

TEST(DeviceInfoTest, UniqueIdentifierIsKeptBesideThePreferences)
{
    TemporaryFolder folder;
    SetUserDefaultsPath(folder / "Preferences/PlayerPrefs");
    const std::string identifier = GetDeviceUniqueIdentifier();
    SetUserDefaultsPath(std::string());
    EXPECT_TRUE(std::regex_match(identifier, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << identifier;
    std::ifstream stored(folder / "Preferences/DeviceIdentifier");
    std::string line;
    ASSERT_TRUE(std::getline(stored, line));
    EXPECT_EQ(line, identifier);
    struct stat info;
    ASSERT_EQ(stat((folder / "Preferences/DeviceIdentifier").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Kept for the process.
    EXPECT_EQ(std::string(GetDeviceUniqueIdentifier()), identifier);
}
}
