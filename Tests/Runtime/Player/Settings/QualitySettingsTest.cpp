/*
 * These tests run the quality level table through creation, level switches, setters, the
 * consistency check and serialization. What the manager does shows up in two places: the
 * receivers, which copy each applied value into gApplied, and the screen, whose requested mode can
 * be read back. Both are installed by the fixture before Make, because creating the manager
 * already applies a level. The preference holding the remembered level is read during creation
 * too, so a test that depends on it writes it first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Platform/Shell/PlayerPrefs.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/QualitySettings.h"
#include "Tests/Runtime/Player/ObjectBytes.h"
#include "Tests/Runtime/Player/PlayerTestScope.h"

namespace
{
// Holds the last value handed to each receiver. The -1 starting values differ from the 0 and 1 the
// tests expect, so a receiver that was not called cannot pass for one that delivered 0.
struct Applied
{
    int anisotropic = -1;
    int textureLimit = -1;
    float lodBias = -1.0f;
    int maximumLOD = -1;
    // Raised by the anisotropic receiver alone, so one full application of a level adds 1, not 4.
    int calls = 0;
};
Applied gApplied;

// Has a known size of 800 by 600, so a display request built from the screen's present size can be
// told from the -1 of no request.
class CountingScreen : public ScreenManager
{
public:
    CountingScreen()
    {
        m_Width = 800;
        m_Height = 600;
    }
};

class QualitySettingsTest : public ::testing::Test
{
protected:
    QualitySettingsTest()
    {
        SetUserDefaultsPath("/nonexistent-folder-for-tests/prefs");
        // gApplied is global and outlives the fixture, so values left by the previous test are
        // wiped before the receivers are installed.
        gApplied = Applied();
        QualitySettings::SetReceivers(QualityReceivers{
            [](int mode) { gApplied.anisotropic = mode; ++gApplied.calls; },
            [](int limit, bool) { gApplied.textureLimit = limit; },
            [](float bias) { gApplied.lodBias = bias; },
            [](int level) { gApplied.maximumLOD = level; }});
        screen = new CountingScreen();
        SetScreenManager(screen);
    }
    ~QualitySettingsTest() override
    {
        // A destructor body runs before the members are destroyed, so the screen and receivers are
        // already detached when scope tears down its managers.
        SetScreenManager(nullptr);
        QualitySettings::SetReceivers(QualityReceivers{nullptr, nullptr, nullptr, nullptr});
        SetUserDefaultsPath(std::string());
    }

    // The cast relies on the slot kQualitySettings producing a QualitySettings.
    QualitySettings& Make() { return *static_cast<QualitySettings*>(scope.MakeManager(kQualitySettings)); }

    PlayerTestScope scope;
    CountingScreen* screen;
};

TEST_F(QualitySettingsTest, DefaultsAreTheSixLevelsWithGoodCurrent)
{
    QualitySettings& quality = Make();
    const std::vector<std::string> names = {"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"};
    EXPECT_EQ(quality.GetLevelNames(), names);
    // Indexes count from 0, so 3 is the fourth name, "Good".
    EXPECT_EQ(quality.GetCurrentIndex(), 3);
    EXPECT_EQ(quality.GetCurrent().particleRaycastBudget, 256);
    EXPECT_FLOAT_EQ(quality.GetCurrentShadowDistance(), 40.0f);
    // Created from code, the level is applied at once.
    EXPECT_EQ(gApplied.anisotropic, 1);
    EXPECT_EQ(gApplied.textureLimit, 0);
    EXPECT_FLOAT_EQ(gApplied.lodBias, 1.0f);
    EXPECT_EQ(gApplied.maximumLOD, 0);
}

TEST_F(QualitySettingsTest, RememberedLevelIsClampedToTheTable)
{
    struct Case
    {
        int stored;
        int selected;
    };
    // With six levels the last index is 5: 9 comes down to 5, -1 goes up to 0, and 2 and 5 pass
    // unchanged.
    const Case cases[] = {{9, 5}, {-1, 0}, {2, 2}, {5, 5}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        PlayerPrefs::SetInt(kGraphicsQualityPreference, c.stored);
        QualitySettings& quality = Make();
        EXPECT_EQ(quality.GetCurrentIndex(), c.selected);
        // The manager is removed before the next pass, so that the following Make creates a new
        // one and reads the new preference.
        DeleteObject(&quality);
    }
    // A preference of another kind is not an index.
    PlayerPrefs::SetFloat(kGraphicsQualityPreference, 1.0f);
    // Taken as an index, 1.0 would select level 1; getting 3 shows that the default was kept.
    EXPECT_EQ(Make().GetCurrentIndex(), 3);
}

TEST_F(QualitySettingsTest, SetQualityLevelStoresTheClampedIndex)
{
    QualitySettings& quality = Make();
    quality.SetQualityLevel(100, false);
    EXPECT_EQ(quality.GetCurrentIndex(), 5);
    // The fallback -7 lies outside the clamped range, so a preference that was never stored cannot
    // look like a correct result.
    EXPECT_EQ(PlayerPrefs::GetInt(kGraphicsQualityPreference, -7), 5);
    quality.SetQualityLevel(-3, false);
    EXPECT_EQ(PlayerPrefs::GetInt(kGraphicsQualityPreference, -7), 0);
    // Level 0 has a texture quality of 1, which reaches the receiver although the expensive flag
    // is false.
    EXPECT_EQ(gApplied.textureLimit, 1);
}

TEST_F(QualitySettingsTest, ExpensiveChangesAskTheScreenOnlyWhenDisplaySettingsDiffer)
{
    QualitySettings& quality = Make();
    // Going from 3 to 4 with the flag set leads to a request that repeats the screen's own size.
    // ApplyRequests then clears it, so that a width of -1 after the next switch means nothing new
    // was asked.
    quality.SetQualityLevel(4, true);
    EXPECT_EQ(screen->GetRequestedWidth(), 800);
    EXPECT_EQ(screen->GetRequestedHeight(), 600);
    EXPECT_EQ(screen->GetRequestedFullscreen(), 0);
    EXPECT_EQ(screen->GetRequestedRefreshRate(), 0);
    screen->ApplyRequests();

    quality.SetQualityLevel(5, true);
    EXPECT_EQ(screen->GetRequestedWidth(), -1);

    // Without the flag nothing is asked, whatever differs.
    quality.SetQualityLevel(0, false);
    EXPECT_EQ(screen->GetRequestedWidth(), -1);
}

TEST_F(QualitySettingsTest, ReapplyKeepsPendingRequests)
{
    QualitySettings& quality = Make();
    // A pending 1280 by 720 request must win over the present 800 by 600, or a quality change
    // would undo a resolution change asked for in the same frame.
    screen->RequestResolution(1280, 720, 1, 30);
    quality.ReapplyDisplaySettings();
    EXPECT_EQ(screen->GetRequestedWidth(), 1280);
    EXPECT_EQ(screen->GetRequestedFullscreen(), 1);
    EXPECT_EQ(screen->GetRequestedRefreshRate(), 30);
    // With a width of -1 nothing is pending, so the present size is used and the leftover
    // fullscreen value 7 ends as 0.
    screen->RequestResolution(-1, -1, 7, -1);
    quality.ReapplyDisplaySettings();
    EXPECT_EQ(screen->GetRequestedWidth(), 800);
    EXPECT_EQ(screen->GetRequestedFullscreen(), 0);
}

TEST_F(QualitySettingsTest, ConsistencyCheckClampsEveryLevel)
{
    QualitySettings& quality = Make();
    struct Case
    {
        int antiAliasing, snapped;
        int cascades, checkedCascades;
    };
    // Anti-aliasing snaps down to 0, 2, 4 or 8, as in 3 to 2 and 9 to 8. Cascades and blend
    // weights share one rule and end at 1, 2 or 4, so 3 gives 2, 0 gives 1 and 9 gives 4.
    const Case cases[] = {{1, 0, 3, 2}, {3, 2, 0, 1}, {5, 4, 9, 4}, {9, 8, 2, 2}, {-2, 0, 4, 4}};
    for (const Case& c : cases)
    {
        // The current level is 3, so repairs to level 0 show that the check is not limited to the
        // current one.
        QualitySetting& level = quality.GetLevels()[0];
        level.antiAliasing = c.antiAliasing;
        level.shadowCascades = c.cascades;
        level.blendWeights = c.cascades;
        // NaN compares false with every number, so a clamp built from plain comparisons could let
        // it through; the expected result is 0.
        level.lodBias = std::numeric_limits<float>::quiet_NaN();
        level.shadowDistance = -5.0f;
        level.textureQuality = 11;
        level.maximumLODLevel = -1;
        level.pixelLightCount = -4;
        quality.CheckConsistency();
        EXPECT_EQ(level.antiAliasing, c.snapped);
        EXPECT_EQ(level.shadowCascades, c.checkedCascades);
        EXPECT_EQ(level.blendWeights, c.checkedCascades);
        EXPECT_EQ(level.lodBias, 0.0f);
        EXPECT_EQ(level.shadowDistance, 0.0f);
        EXPECT_EQ(level.textureQuality, 10);
        EXPECT_EQ(level.maximumLODLevel, 0);
        EXPECT_EQ(level.pixelLightCount, 0);
    }
}

TEST_F(QualitySettingsTest, AnEmptyStoredTableGetsOneGoodLevel)
{
    QualitySettings& quality = Make();
    // The three ints are the current index 4, a level count of 0 and the stripped LOD level 0.
    const Bytes stored = ByteBuilder().Int(4).Int(0).Int(0).Get();
    EXPECT_EQ(ReadObjectBytes(quality, stored), stored.size());
    quality.CheckConsistency();
    // A fatal check, since the next line indexes the first element.
    ASSERT_EQ(quality.GetLevels().size(), 1u);
    EXPECT_EQ(quality.GetLevels()[0].name, "Good");
    EXPECT_EQ(quality.GetCurrentIndex(), 0);
}

TEST_F(QualitySettingsTest, StoredLevelLayout)
{
    QualitySettings& quality = Make();
    quality.GetLevels().resize(1);
    // Written while the index is still 3, so these bytes differ from the expected ones in value
    // but must have the same length.
    const Bytes written = WriteObjectBytes(quality);
    const Bytes expected = ByteBuilder()
                               .Int(0)
                               .Int(1)
                               .String("Fastest")
                               .Int(0).Int(0).Int(0).Int(1).Int(1)
                               .Float(15.0f)
                               .Int(1).Int(1).Int(0).Int(0)
                               .Bool(false).Bool(false).Align()
                               .Int(0)
                               .Float(0.3f)
                               .Int(0).Int(4)
                               .Int(0)
                               .Get();
    // The current index was 3 before the table shrank; the check brings it into range.
    quality.CheckConsistency();
    EXPECT_EQ(WriteObjectBytes(quality), expected);
    EXPECT_EQ(written.size(), expected.size());
}

TEST_F(QualitySettingsTest, SettersReapplyOnlyOnChange)
{
    QualitySettings& quality = Make();
    const int before = gApplied.calls;
    // The current level's bias is already 1.0, so nothing is applied.
    quality.SetLodBias(1.0f);
    EXPECT_EQ(gApplied.calls, before);
    quality.SetLodBias(2.5f);
    EXPECT_EQ(gApplied.calls, before + 1);
    EXPECT_FLOAT_EQ(gApplied.lodBias, 2.5f);

    quality.SetShadowCascades(3);
    EXPECT_EQ(quality.GetCurrent().shadowCascades, 2);
    quality.SetShadowCascades(0);
    EXPECT_EQ(quality.GetCurrent().shadowCascades, 1);
    quality.SetShadowDistance(-1.0f);
    EXPECT_EQ(quality.GetCurrent().shadowDistance, 0.0f);
    quality.SetShadowProjection(7);
    EXPECT_EQ(quality.GetCurrent().shadowProjection, 1);

    // 3 snaps to 2, and because anti-aliasing is a display setting the change also raises a screen
    // request.
    quality.SetAntiAliasing(3);
    EXPECT_EQ(quality.GetCurrent().antiAliasing, 2);
    EXPECT_EQ(screen->GetRequestedWidth(), 800);
}

TEST_F(QualitySettingsTest, StrippedLODLevelIsTheFloor)
{
    QualitySettings& quality = Make();
    // The applied LOD is the larger of the level's value and this floor: 0 with floor 2 gives 2,
    // while 5 stays 5.
    quality.SetStrippedMaximumLODLevel(2);
    quality.ApplySettings(-1, false);
    EXPECT_EQ(gApplied.maximumLOD, 2);
    quality.SetMaximumLODLevel(5);
    EXPECT_EQ(gApplied.maximumLOD, 5);
}
}
