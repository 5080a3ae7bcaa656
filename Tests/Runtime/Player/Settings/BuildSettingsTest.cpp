#include <gtest/gtest.h>

#include "Runtime/Player/Settings/BuildSettings.h"
#include "Tests/Runtime/Player/ObjectBytes.h"
#include "Tests/Runtime/Player/PlayerTestScope.h"

namespace
{
class BuildSettingsTest : public ::testing::Test
{
protected:
    BuildSettings& Make(std::vector<std::string> levels)
    {
        BuildSettings& build = *static_cast<BuildSettings*>(scope.MakeManager(kBuildSettings));
        build.levels = std::move(levels);
        build.AwakeAfterLoad(0);
        return build;
    }
    PlayerTestScope scope;
};

TEST_F(BuildSettingsTest, LevelLookupsByNameAndIndex)
{
    BuildSettings& build = Make({"Assets/Scenes/Menu.varav", "Assets/Game.varav", "Extra"});
    struct NameCase
    {
        const char* name;
        int index;
    };
    const NameCase names[] = {{"menu", 0}, {"MENU", 0}, {"Game", 1}, {"Assets/Game.varav", -1}, {"Game.varav", -1},
                              {"Extra", 2}, {"", -1}, {"Scenes", -1}};
    for (const NameCase& c : names)
        EXPECT_EQ(build.GetLevelIndexByName(c.name), c.index) << c.name;

    struct IndexCase
    {
        int index;
        const char* name;
        const char* file;
    };
    const IndexCase indices[] = {{0, "Menu", "mainData"}, {1, "Game", "level0"}, {2, "Extra", "level1"},
                                 {3, "", ""},             {-1, "", ""}};
    for (const IndexCase& c : indices)
    {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(build.GetLevelName(c.index), c.name);
        EXPECT_EQ(build.GetLevelFileName(c.index), c.file);
    }
}

TEST_F(BuildSettingsTest, WithoutLevelsIndexZeroIsStillTheMainData)
{
    BuildSettings& build = Make({});
    EXPECT_EQ(build.GetLevelFileName(0), "mainData");
    EXPECT_EQ(build.GetLevelName(0), "");
    EXPECT_EQ(build.GetLevelCount(), 1);
}

TEST_F(BuildSettingsTest, ClassHashes)
{
    BuildSettings& build = Make({"A"});
    build.runtimeClassHashes.push_back(ClassHashEntry{1, 0x11u});
    build.runtimeClassHashes.push_back(ClassHashEntry{4, 0x44u});
    build.runtimeClassHashes.push_back(ClassHashEntry{114, 0xFFFFFFFFu});
    EXPECT_EQ(build.GetClassHash(1), 0x11u);
    EXPECT_EQ(build.GetClassHash(114), 0xFFFFFFFFu);
    for (int missing : {0, 2, 5, 200, -1})
        EXPECT_EQ(build.GetClassHash(missing), 0u) << missing;
}

TEST_F(BuildSettingsTest, StoredLayoutReadsLevelsSwitchesVersionAndHashes)
{
    const Bytes stored = ByteBuilder()
                             .Int(2)
                             .String("Assets/Menu.varav")
                             .String("Assets/Game.varav")
                             .Bool(false)
                             .Bool(true)
                             .Bool(true)
                             .Bool(false)
                             .Bool(true)
                             .Bool(false)
                             .Align()
                             .String("4.5.0f6")
                             .Int(2)
                             .Int(4)
                             .Int(0x1234)
                             .Int(114)
                             .Int(-1)
                             .Get();
    BuildSettings& build = *static_cast<BuildSettings*>(scope.MakeManager(kBuildSettings));
    EXPECT_EQ(ReadObjectBytes(build, stored), stored.size());
    build.AwakeAfterLoad(0);
    EXPECT_EQ(build.GetLevelFileName(1), "level0");
    EXPECT_FALSE(build.hasShadows);
    EXPECT_FALSE(build.enableDynamicBatching);
    EXPECT_FALSE(build.usesOnMouseEvents);
    EXPECT_EQ(build.GetIntVersion(), 0x04508006u);
    EXPECT_EQ(build.GetClassHash(4), 0x1234u);
    EXPECT_EQ(build.GetClassHash(114), 0xFFFFFFFFu);
    EXPECT_EQ(WriteObjectBytes(build), stored);
}

TEST_F(BuildSettingsTest, Defaults)
{
    BuildSettings& build = Make({"A"});
    EXPECT_TRUE(build.hasShadows && build.hasSoftShadows && build.hasLocalLightShadows && build.enableDynamicBatching &&
                build.isDebugBuild && build.usesOnMouseEvents);
    EXPECT_EQ(build.m_Version, "1.6.0");
    // A version without a release letter packs as a final release.
    EXPECT_EQ(build.GetIntVersion(), 0x01608000u);
}
}
