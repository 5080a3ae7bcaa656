/*
 * Checks how the occlusion data of a level is stored, loaded, handed to the renderer scene and
 * released. Stored builds the expected bytes by hand, and the tests compare them with what the
 * settings write or feed them in as input. Tests that need a loadable blob create a
 * TestOcclusionKit first; without one the production kit answers. Installing data takes three
 * steps: put the settings in the manager table, call AwakeAfterLoad and let the scene rebuild.
 */
#include "Runtime/Camera/SceneSettings.h"

#include <gtest/gtest.h>

#include "Runtime/Camera/RendererScene.h"
#include "Tests/Runtime/Camera/Scene/SceneTestScope.h"
#include "Tests/Runtime/Camera/Scene/TestOcclusionKit.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Tests/Runtime/Mesh/TransferBytes.h"

namespace
{
// Compared word for word with the captured log, so rewording the message breaks the tests that
// expect it.
const char kDeprecated[] = "Loading deprecated Occlusion Culling is not supported. Please rebake the occlusion culling data.";

class SceneSettingsTest : public testing::Test
{
protected:
    // The tests delete the object themselves where the release matters; what is left goes when the
    // scope is destroyed.
    SceneSettings& Make()
    {
        SceneSettings* settings = ProduceObject<SceneSettings>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(settings);
        return *settings;
    }
    // The stored form: the blob as an int32 count, its bytes and padding, then both reference lists.
    static std::vector<uint8_t> Stored(const std::vector<uint8_t>& blob, const std::vector<int32_t>& objectIDs)
    {
        std::vector<uint8_t> bytes;
        // Writes the lowest byte first, so 5 becomes 05 00 00 00.
        auto word = [&bytes](int32_t v) {
            for (int i = 0; i < 4; ++i)
                bytes.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
        };
        word(static_cast<int32_t>(blob.size()));
        bytes.insert(bytes.end(), blob.begin(), blob.end());
        // Brings the next count to a multiple of four: a blob of 5 bytes ends at byte 9 and gets
        // three zeros, up to 12.
        while (bytes.size() % 4 != 0)
            bytes.push_back(0);
        word(static_cast<int32_t>(objectIDs.size()));
        for (int32_t id : objectIDs)
        {
            word(id);
            // A reference takes two words, the id and a 0.
            word(0);
        }
        // The second reference list is always written as empty, as a count of 0.
        word(0);
        return bytes;
    }
    SceneTestScope m_Scope;
};

TEST_F(SceneSettingsTest, ALevelWithoutOcclusionDataWritesAnEmptyBlobAndReadsBackNone)
{
    SceneSettings& settings = Make();
    // With no data this is three zero counts, 12 bytes in all.
    EXPECT_EQ(Stored({}, {}), WriteBytes(settings));
    SceneSettings& loaded = Make();
    TestLogCapture log;
    ReadBytes(loaded, WriteBytes(settings));
    EXPECT_EQ(nullptr, loaded.GetOcclusionData());
    // An empty blob is not an error, so unlike a rejected one it logs nothing.
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(SceneSettingsTest, TheTypeTreeHoldsTheBlobAndBothReferenceLists)
{
    TypeTree tree;
    TypeTree::CopyFrom(Make(), tree, 0);
    EXPECT_EQ("SceneSettings", std::string(tree.m_Type.c_str()));
    const char* paths[][2] = {{"m_PVSData.Array.data", "UInt8"},
                              {"m_PVSObjectsArray.Array.data", "PPtr<Renderer>"},
                              {"m_PVSObjectsArray.Array.data.m_PathID", "int"},
                              {"m_PVSPortalsArray.Array.data", "PPtr<OcclusionPortal>"}};
    for (const auto& p : paths)
    {
        const TypeTree* node = FindChildByDottedPath(tree, p[0]);
        ASSERT_NE(nullptr, node) << p[0];
        EXPECT_EQ(p[1], std::string(node->m_Type.c_str())) << p[0];
    }
    // The dotted paths do not show the number of top-level fields, so it is checked separately.
    ASSERT_EQ(3u, tree.m_Children.size());
    EXPECT_EQ("vector", std::string(tree.m_Children[0]->m_Type.c_str()));
}

TEST_F(SceneSettingsTest, TheProductionKitRejectsEveryBlobAndTheLevelCullsByPlanes)
{
    SceneSettings& settings = Make();
    m_Scope.SetSceneSettings(&settings);
    TestLogCapture log;
    // Five bytes also exercise the padding. The rejected blob leaves no data but must not stop the
    // rest from being read.
    ReadBytes(settings, Stored({1, 2, 3, 4, 5}, {}));
    EXPECT_EQ(nullptr, settings.GetOcclusionData());
    EXPECT_EQ(std::vector<std::string>{kDeprecated}, log.messages());
    settings.AwakeAfterLoad(0);
    GetRendererScene()->RebuildOcclusionIfNeeded();
    // Without data the rebuild creates no query.
    EXPECT_EQ(nullptr, GetRendererScene()->GetOcclusionQuery());
    m_Scope.SetSceneSettings(nullptr);
}

TEST_F(SceneSettingsTest, BlobsRoundTripAndASecondReadReleasesTheFirst)
{
    TestOcclusionKit kit;
    SceneSettings& settings = Make();
    // One object with user id 0, matched by the single reference -40 in the stored list.
    const std::vector<uint8_t> blob = TestOcclusionKit::MakeBlob({0}, {});
    ReadBytes(settings, Stored(blob, {-40}));
    ASSERT_NE(nullptr, settings.GetOcclusionData());
    ASSERT_EQ(1u, settings.GetPVSObjectsArray().size());
    EXPECT_EQ(-40, settings.GetPVSObjectsArray()[0].GetInstanceID());
    EXPECT_EQ(Stored(blob, {-40}), WriteBytes(settings));

    // A blob of an older kit is rejected with the warning, after the earlier data was released.
    TestLogCapture log;
    // Version 2 differs from the 1 that the kit accepts, so LoadData reports it as deprecated. The
    // release count of 1 belongs to the blob read before.
    ReadBytes(settings, Stored(TestOcclusionKit::MakeBlob({0}, {}, 2), {}));
    EXPECT_EQ(1, kit.releases);
    EXPECT_EQ(nullptr, settings.GetOcclusionData());
    EXPECT_EQ(std::vector<std::string>{kDeprecated}, log.messages());
    // Deleted here because the kit is a local that goes at the end of the test body, before the
    // scope would delete remaining objects.
    DeleteObject(&settings);
}

TEST_F(SceneSettingsTest, DestroyingSettingsLeavesTheSceneAloneUnlessItsDataIsInstalled)
{
    TestOcclusionKit kit;
    SceneSettings& installed = Make();
    const std::vector<uint8_t> blob = TestOcclusionKit::MakeBlob({}, {});
    ReadBytes(installed, Stored(blob, {}));
    m_Scope.SetSceneSettings(&installed);
    installed.AwakeAfterLoad(0);
    RendererScene& scene = *GetRendererScene();
    scene.RebuildOcclusionIfNeeded();
    ASSERT_NE(nullptr, scene.GetOcclusionQuery());

    SceneSettings& other = Make();
    // Loads data of its own from the same bytes, so deleting these settings must not touch the
    // query built from the other data.
    ReadBytes(other, Stored(blob, {}));
    DeleteObject(&other);
    EXPECT_NE(nullptr, scene.GetOcclusionQuery());
    EXPECT_FALSE(scene.IsOcclusionDirty());

    // The table is emptied first, yet the scene still uses the data. Deleting its owner must
    // therefore clear both the query and the data pointer in the scene.
    m_Scope.SetSceneSettings(nullptr);
    DeleteObject(&installed);
    EXPECT_EQ(nullptr, scene.GetOcclusionQuery());
    EXPECT_EQ(nullptr, scene.GetOcclusionData());
    // One release for each of the two settings objects.
    EXPECT_EQ(2, kit.releases);
}
}
