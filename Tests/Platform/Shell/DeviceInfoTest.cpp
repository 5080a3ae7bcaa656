#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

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

// Asks for the identifier with the preferences at `preferences`, writes it beside them as
// "asked" and ends the process: 0 when a second ask gives the same identifier.
void AskDeviceIdentifierAndExit(const std::string& preferences)
{
    SetUserDefaultsPath(preferences + "/PlayerPrefs");
    const std::string identifier = GetDeviceUniqueIdentifier();
    SetUserDefaultsPath(std::string());
    std::ofstream(preferences + "/asked") << identifier << "\n";
    // Kept for the process.
    std::_Exit(std::string(GetDeviceUniqueIdentifier()) == identifier ? 0 : 3);
}

// The identifier is made once a process, and an earlier case may have asked for it with no
// preferences folder set: it is asked in a fresh run of this program (gtest's "threadsafe" death
// tests start the program again), which takes the folder from the environment, as it would make
// a temporary folder of its own.
TEST(DeviceInfoTest, UniqueIdentifierIsKeptBesideThePreferences)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TemporaryFolder folder;
    setenv("VARAV_TEST_DEVICE_PREFERENCES", (folder / "Preferences").c_str(), 0);
    const std::string preferences = std::getenv("VARAV_TEST_DEVICE_PREFERENCES");
    EXPECT_EXIT(AskDeviceIdentifierAndExit(preferences), testing::ExitedWithCode(0), "");
    unsetenv("VARAV_TEST_DEVICE_PREFERENCES");
    std::string identifier;
    std::ifstream asked(preferences + "/asked");
    ASSERT_TRUE(std::getline(asked, identifier));
    EXPECT_TRUE(std::regex_match(identifier, std::regex("[0-9A-F]{8}-[0-9A-F]{4}-4[0-9A-F]{3}-[89AB][0-9A-F]{3}-[0-9A-F]{12}")))
        << identifier;
    std::ifstream stored(preferences + "/DeviceIdentifier");
    std::string line;
    ASSERT_TRUE(std::getline(stored, line));
    EXPECT_EQ(line, identifier);
    struct stat info;
    ASSERT_EQ(stat((preferences + "/DeviceIdentifier").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

float g_ScreenScale = 2.0f;

TEST(DeviceInfoTest, ModelStringDecidesDPIAndVibration)
{
    struct Case
    {
        const char* model;
        float dpi;
        bool vibrates;
    };
    // 163 only for generation 15; other tablets 130; everything else 160.
    const Case cases[] = {{"iPad2,5", 163.0f, false}, {"iPad2,4", 130.0f, false}, {"iPad1,1", 130.0f, false},
                          {"iPhone3,1", 160.0f, true}, {"iPod5,1", 160.0f, false}, {"x86_64", 160.0f, false}};
    for (const Case& c : cases)
    {
        SetDeviceModelString(c.model);
        EXPECT_STREQ(GetDeviceModelString(), c.model);
        EXPECT_EQ(GetDeviceDPI(), c.dpi) << c.model;
        SetMainScreenScaleQuery([] { return g_ScreenScale; });
        EXPECT_EQ(GetDeviceDPI(), c.dpi * 2.0f) << c.model;
        SetMainScreenScaleQuery(nullptr);
        EXPECT_EQ(SupportsVibration(), c.vibrates) << c.model;
    }
    SetDeviceModelString("");
    utsname names;
    ASSERT_EQ(uname(&names), 0);
    EXPECT_STREQ(GetDeviceModelString(), names.machine);
}

TEST(DeviceInfoTest, TargetRenderingSizeFollowsTheSettingAndGeneration)
{
    struct Case
    {
        int setting;
        int generation;
        int systemWidth, systemHeight;
        int width, height;
    };
    const Case cases[] = {
        {3, 8, 640, 960, 384, 576},  {3, 7, 768, 1024, 384, 512}, {3, 0, 640, 960, 480, 720},
        {4, 8, 640, 960, 512, 768},  {4, 7, 768, 1024, 576, 768}, {4, 10, 640, 960, 640, 960},
        {5, 8, 640, 960, 320, 480},  {6, 0, 100, 100, 640, 960},  {7, 0, 100, 100, 768, 1024},
        {0, 8, 640, 960, 640, 960},  {2, 8, 641, 961, 641, 961},  {3, 0, 641, 961, 480, 720},
    };
    for (const Case& c : cases)
    {
        int width = -1, height = -1;
        TargetRenderingSizeFor(c.setting, c.generation, c.systemWidth, c.systemHeight, &width, &height);
        EXPECT_EQ(width, c.width) << c.setting << " on " << c.generation;
        EXPECT_EQ(height, c.height) << c.setting << " on " << c.generation;
    }
}

TEST(DeviceInfoTest, NoAdvertisingIdentifierAndTheVendorsIsTheStoredOne)
{
    EXPECT_EQ(GetAdvertisingIdentifier(), nullptr);
    EXPECT_FALSE(IsAdvertisingTrackingEnabled());
    EXPECT_STREQ(GetVendorIdentifier(), GetDeviceUniqueIdentifier());
}
}
