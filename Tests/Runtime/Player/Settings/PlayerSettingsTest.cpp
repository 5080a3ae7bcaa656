#include <gtest/gtest.h>

#include "Runtime/Core/Modules/ActiveColorSpace.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Tests/Runtime/Player/ObjectBytes.h"
#include "Tests/Runtime/Player/PlayerTestScope.h"

namespace
{
class PlayerSettingsTest : public ::testing::Test
{
protected:
    PlayerSettingsTest() : settings(*static_cast<PlayerSettings*>(scope.MakeManager(kPlayerSettings))) {}
    PlayerTestScope scope;
    PlayerSettings& settings;
};

TEST_F(PlayerSettingsTest, FreshDefaults)
{
    EXPECT_EQ(settings.iPhoneBundleIdentifier, "com.Company.ProductName");
    EXPECT_EQ(settings.defaultScreenWidth, 1024);
    EXPECT_EQ(settings.defaultScreenHeight, 768);
    EXPECT_EQ(settings.accelerometerFrequency, 60);
    EXPECT_EQ(settings.iosShowActivityIndicatorOnLoading, -1);
    EXPECT_FALSE(settings.runInBackground);
    EXPECT_TRUE(settings.enableHWStatistics);
    for (int orientation = 0; orientation < 4; ++orientation)
        EXPECT_TRUE(settings.GetAutorotationAllowed(orientation));
    EXPECT_FALSE(settings.GetAutorotationAllowed(4));
}

TEST_F(PlayerSettingsTest, StoredTargetResolutionIsConvertedOnReading)
{
    struct Case
    {
        int stored;
        int read;
    };
    const Case cases[] = {{2, 0}, {1, 6}, {0, 0}, {3, 3}, {6, 6}, {-4, -4}};
    const Bytes original = WriteObjectBytes(settings);
    // "AndroidProfiler" and its alignment, then orientation, device and graphics before the resolution.
    const size_t offset = 4 + 3 * 4;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        Bytes stored = original;
        std::memcpy(&stored[offset], &c.stored, 4);
        PlayerSettings& loaded = *static_cast<PlayerSettings*>(
            Object::CreateByClassID(PlayerSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        EXPECT_EQ(ReadObjectBytes(loaded, stored), stored.size());
        EXPECT_EQ(loaded.targetResolution, c.read);
        EXPECT_EQ(loaded.iPhoneBundleIdentifier, "com.Company.ProductName");
        DeleteObject(&loaded);
    }
}

TEST_F(PlayerSettingsTest, ConsistencyClampsRenderingPathAndColourSpace)
{
    struct Case
    {
        int path, space;
        int checkedPath, checkedSpace;
    };
    const Case cases[] = {{5, -3, 2, 0}, {-1, 4, 0, 1}, {1, 1, 1, 1}};
    for (const Case& c : cases)
    {
        settings.m_RenderingPath = c.path;
        settings.m_ActiveColorSpace = c.space;
        settings.CheckConsistency();
        EXPECT_EQ(settings.m_RenderingPath, c.checkedPath);
        EXPECT_EQ(settings.m_ActiveColorSpace, c.checkedSpace);
    }
}

TEST_F(PlayerSettingsTest, LinearColourSpaceOnlyWhereTheDeviceRendersIt)
{
    settings.m_ActiveColorSpace = 1;
    EXPECT_EQ(settings.GetActiveColorSpace(), 0);
    PlayerSettings::SetLinearRenderingQuery([] { return true; });
    EXPECT_EQ(settings.GetActiveColorSpace(), 1);
    PlayerSettings::SetLinearRenderingQuery(nullptr);
}

TEST(PlayerSettingsColorSpace, TheModuleAnswersFromTheLoadedSettingsUntilTheyAreGone)
{
    EXPECT_EQ(GetActiveColorSpace(), kActiveColorSpaceUnknown);
    {
        PlayerTestScope scope;
        PlayerSettings& settings = *static_cast<PlayerSettings*>(scope.MakeManager(kPlayerSettings));
        settings.m_ActiveColorSpace = kLinearColorSpace;
        EXPECT_EQ(GetActiveColorSpace(), kGammaColorSpace) << "a device without linear rendering renders in gamma";
        PlayerSettings::SetLinearRenderingQuery([] { return true; });
        EXPECT_EQ(GetActiveColorSpace(), kLinearColorSpace);
        PlayerSettings::SetLinearRenderingQuery(nullptr);
    }
    EXPECT_EQ(GetActiveColorSpace(), kActiveColorSpaceUnknown);
}

TEST_F(PlayerSettingsTest, DefaultCursorOnlyForLoadAwakes)
{
    static int calls;
    calls = 0;
    PlayerSettings::SetDefaultCursorSetter([](int32_t, const Vector2f&) { ++calls; });
    settings.AwakeAfterLoad(0);
    settings.AwakeAfterLoad(3);
    settings.AwakeAfterLoad(1);
    settings.AwakeAfterLoad(2);
    PlayerSettings::SetDefaultCursorSetter(nullptr);
    EXPECT_EQ(calls, 2);
}
}
