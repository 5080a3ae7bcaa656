/*
 * Runs each named managed case as a GoogleTest of its own: the fixture builds a new
 * AssetAccessWorld, RunCase invokes the case by its name, and the test passes only when the text
 * that comes back is empty.
 */
#include <gtest/gtest.h>

#include "Tests/Runtime/Mono/AssetAccess/AssetAccessTestSupport.h"

namespace
{
class AssetAccessTest : public testing::TestWithParam<const char*>
{
protected:
    // A fatal failure in SetUp makes GoogleTest skip the test body, so no case is run without a
    // started runtime.
    void SetUp() override { ASSERT_TRUE(AssetAccessRuntimeStarted()); }
    AssetAccessWorld world;
};

TEST_P(AssetAccessTest, ManagedCasePasses)
{
    EXPECT_EQ("", world.RunCase(GetParam()));
}

// Each case is a static method of AssetAccessScripts.Cases, run in a fresh engine.
INSTANTIATE_TEST_SUITE_P(Cases, AssetAccessTest,
                         testing::Values("BundleLookupsByNameAndType", "BundleLoadsRefuseANullType",
                                         "MainAssetAndAsynchronousLoads", "UnloadedBundleHandlesRaise",
                                         "UnloadWithTheFlagDestroysLoadedAssets", "RefusedBundleFilesGiveNull",
                                         "BundlesFromMemory", "BundleOpenedTwice", "ResourcesByPath",
                                         "ResourcesByFolder", "UnloadedAssetsLoadAgain", "ResourceEdgeCalls",
                                         "ScriptableObjects"),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
}
