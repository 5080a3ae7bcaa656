// The NavMesh asset and the level's settings: what a stored set builds, the height source it
// makes, and the manager loading, unloading and loading again with every agent re-attached.
#include "Runtime/Navigation/NavMesh.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Navigation/Crowd/NavMeshCrowd.h"
#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"
#include "Tests/Runtime/Navigation/Level/NavigationLevelScope.h"

using namespace navlevel;

TEST(NavMeshAsset, AnEmptySetLoadsSilentlyAndLeavesTheManagerUnloaded)
{
    NavigationLevelScope scope;
    NavMesh& asset = scope.NewNavMesh(std::vector<uint8_t>());
    scope.NewSettings(&asset);
    // With no bytes there is nothing to build, and both the mesh and its query stay null. Callers
    // have to test for that, as no message is logged.
    EXPECT_EQ(asset.GetInternalNavMesh(), nullptr);
    EXPECT_EQ(asset.GetQuery(), nullptr);
    EXPECT_EQ(scope.Manager().GetNavMeshQuery(), nullptr);
    EXPECT_TRUE(scope.Log().empty()) << scope.Log().front();
    // A set whose only record is an empty slot: no tiles, no mesh, no message.
    W::TileSet set;
    set.records.push_back({});
    const std::vector<uint8_t> empty = W::WriteTileSet(set);
    asset.SetMeshData(empty.data(), empty.size());
    // SetMeshData only hands over the bytes. Create is what builds from them, so the results are
    // read after it.
    asset.Create();
    EXPECT_EQ(asset.GetInternalNavMesh(), nullptr);
    EXPECT_TRUE(scope.Log().empty()) << scope.Log().front();
}

TEST(NavMeshAsset, TheHeightSourceComesFromTheFlagOrTheHeightmapsAndTheExtentsFromTheFirstTile)
{
    const struct
    {
        const char* name;
        // The flag stored in the tile, as opposed to the heightmaps, which belong to the asset.
        bool heightMesh;
        bool heightmap;
        bool query;
    } cases[] = {
        {"neither", false, false, false},
        {"the flag alone", true, false, true},
        {"a heightmap alone", false, true, true},
        {"both", true, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NavigationLevelScope scope;
        const float origin[3] = {0, 0, 0};
        W::Tile tile = W::QuadGrid(0, 0, 2, 2, 1.0f, origin, 0.0f, 0);
        tile.heightMesh = c.heightMesh;
        // The three values differ from each other, so an extent or range taken from the wrong
        // field would show.
        tile.walkableRadius = 0.3f;
        tile.searchExtent = 1.7f;
        tile.walkableClimb = 0.4f;
        // Starts empty so that the bytes and the heightmap can both be in place before Create,
        // which decides whether a height source is made.
        NavMesh& asset = scope.NewNavMesh(std::vector<uint8_t>());
        const std::vector<uint8_t> bytes = SetOf({tile}, 2.0f);
        asset.SetMeshData(bytes.data(), bytes.size());
        if (c.heightmap)
            asset.GetHeightmaps().push_back(HeightmapData());
        asset.Create();
        ASSERT_NE(asset.GetInternalNavMesh(), nullptr);
        EXPECT_EQ(asset.GetHeightMeshQuery() != nullptr, c.query);
        // Covers both outcomes: the query holds exactly the asset's source, or null when there is
        // none, since the cast keeps a null pointer null.
        EXPECT_EQ(asset.GetQuery()->heightSource(), static_cast<const dtHeightQuery*>(asset.GetHeightMeshQuery()));
        if (c.query)
        {
            // The vertical range is the tile's climb with 5 percent added: 0.4 * 1.05 = 0.42.
            EXPECT_FLOAT_EQ(asset.GetHeightMeshQuery()->GetVerticalRange(), 0.4f * 1.05f);
        }
        // The walkable radius serves for x and z, and the search extent for y.
        EXPECT_FLOAT_EQ(asset.GetExtents().x, 0.3f);
        EXPECT_FLOAT_EQ(asset.GetExtents().y, 1.7f);
        EXPECT_FLOAT_EQ(asset.GetExtents().z, 0.3f);
    }
}

TEST(NavMeshAsset, UnloadingAndLoadingAgainReattachesEveryRegisteredAgent)
{
    NavigationLevelScope scope;
    NavMesh& asset = scope.NewNavMesh(FloorSet());
    scope.NewSettings(&asset);
    NavMeshAgent& first = scope.AddAgent(scope.NewGameObject("A", Vector3f(0.5f, 0, 0.5f)));
    NavMeshAgent& second = scope.AddAgent(scope.NewGameObject("B", Vector3f(3.5f, 0, 3.5f)));
    ASSERT_TRUE(first.IsPlaced() && second.IsPlaced());
    scope.Manager().UnloadNavMesh();
    EXPECT_EQ(scope.Manager().GetCrowd(), nullptr);
    EXPECT_FALSE(first.IsPlaced() || second.IsPlaced());
    // Unloading drops the crowd but leaves the registry alone. The load below relies on it to find
    // the agents again.
    EXPECT_EQ(scope.Manager().GetAgentCount(), 2);
    // The asset still owns its mesh and height source after the unload, so the same pointers are
    // handed in again.
    scope.Manager().LoadNavMesh(asset.GetInternalNavMesh(), asset.GetHeightMeshQuery());
    EXPECT_TRUE(first.IsPlaced());
    EXPECT_TRUE(second.IsPlaced());
    // The presets of the load: 1 to 4 differ from 0 in their sampling alone.
    const NavMeshCrowd& crowd = *scope.Manager().GetCrowd();
    const AvoidancePreset& base = crowd.getAvoidancePreset(0);
    // Divisions, rings and depth for presets 1 to 4, with preset i in row i - 1: preset 3 has 7, 2
    // and 3.
    const int sampling[4][3] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}, {7, 3, 3}};
    for (int i = 1; i <= 4; ++i)
    {
        const AvoidancePreset& p = crowd.getAvoidancePreset(i);
        EXPECT_EQ(p.divisions, sampling[i - 1][0]) << i;
        EXPECT_EQ(p.rings, sampling[i - 1][1]) << i;
        EXPECT_EQ(p.depth, sampling[i - 1][2]) << i;
        EXPECT_EQ(p.velocityBias, base.velocityBias) << i;
        EXPECT_EQ(p.horizonTime, base.horizonTime) << i;
    }
}

TEST(NavMeshAsset, BuildingTheCurrentAssetAgainMovesTheManagerOnAndDestroyingItUnloads)
{
    NavigationLevelScope scope;
    NavMesh& asset = scope.NewNavMesh(FloorSet());
    NavMeshSettings& settings = scope.NewSettings(&asset);
    NavMeshAgent& agent = scope.AddAgent(scope.NewGameObject("A", Vector3f(0.5f, 0, 0.5f)));
    ASSERT_TRUE(agent.IsPlaced());
    // The level's managers awake before its assets: the asset's own build comes second.
    asset.AwakeAfterLoad(0);
    EXPECT_EQ(scope.Manager().GetInternalNavMesh(), asset.GetInternalNavMesh());
    EXPECT_EQ(settings.GetInternalNavMesh(), asset.GetInternalNavMesh());
    EXPECT_TRUE(agent.IsPlaced());
    // The reference is dead from here on, so the checks below go through the manager, the agent
    // and the settings only.
    DeleteObject(&asset);
    EXPECT_EQ(scope.Manager().GetNavMeshQuery(), nullptr);
    EXPECT_FALSE(agent.IsPlaced());
    EXPECT_EQ(settings.GetInternalNavMesh(), nullptr);
    // With its asset gone the settings have no mesh to change, and the call reports that by
    // returning false.
    EXPECT_FALSE(settings.SetOffMeshPolyAccess(1, true));
}
