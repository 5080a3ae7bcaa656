// The height source over a tile's detail triangles and the terrains under the mesh: the nearest
// surface to the lifted point wins, a terrain on a tie, and a terrain that cannot answer adds
// nothing. The terrain manager is a stand-in answering SampleHeight.
#include "Runtime/Navigation/HeightMeshQuery.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "Runtime/Core/Modules/ITerrainManager.h"
#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Runtime/Navigation/NavMesh.h"
#include "Tests/Runtime/Navigation/Level/NavigationLevelScope.h"

using namespace navlevel;

namespace
{
// Every terrain is flat at its own height over x and z in 0 to 1; the object must be the one a
// heightmap names.
class FlatTerrains : public ITerrainManager
{
public:
    bool SampleHeight(Object* terrainData, const Vector3f& position, const Vector3f& point, float& height) override
    {
        ++calls;
        if (terrainData == nullptr || !answers)
            return false;
        if (point.x < position.x || point.x > position.x + 1 || point.z < position.z || point.z > position.z + 1)
            return false;
        height = position.y;
        return true;
    }
    bool answers = true;
    mutable int calls = 0;
};

// One 1 x 1 polygon whose detail mesh holds two floors, at y = 0 and y = 3, each two triangles.
W::Tile TwoStoreyTile()
{
    const float origin[3] = {0, 0, 0};
    W::Tile tile = W::QuadGrid(0, 0, 1, 1, 1.0f, origin, 0.0f, 0);
    tile.heightMesh = true;
    W::DetailMesh detail;
    detail.verts = {0, 3, 0, 1, 3, 0, 1, 3, 1, 0, 3, 1};
    detail.triangles = {{0, 1, 2}, {0, 2, 3}, {4, 5, 6}, {4, 6, 7}};
    tile.detail.push_back(detail);
    return tile;
}

struct HeightLevel
{
    NavigationLevelScope scope;
    NavMesh* asset = nullptr;
    FlatTerrains terrains;

    explicit HeightLevel(bool withTerrainManager)
    {
        asset = &scope.NewNavMesh(SetOf({TwoStoreyTile()}, 1.0f));
        if (withTerrainManager)
            SetITerrainManager(&terrains);
    }
    ~HeightLevel() { SetITerrainManager(nullptr); }

    NavStatus Height(float x, float y, float z, float range, float& height)
    {
        HeightMeshQuery query;
        query.Initialize(&asset->GetHeightmaps(), range);
        const dtMeshTile* tile = asset->GetInternalNavMesh()->tileAtSlot(0);
        const float p[3] = {x, y, z};
        return query.GetHeight(tile, &tile->polys[0], p, &height);
    }
    void AddTerrain(float x, float y, float z)
    {
        HeightmapData heightmap;
        heightmap.position = Vector3f(x, y, z);
        // Any live object stands for the terrain data here.
        heightmap.terrainData = PPtr<Object>(asset->GetInstanceID());
        asset->GetHeightmaps().push_back(heightmap);
    }
};
} // namespace

TEST(HeightMeshQuery, TheSurfaceNearestTheLiftedPointWins)
{
    const struct
    {
        const char* name;
        bool terrainManager;
        std::vector<std::array<float, 3>> terrains;
        bool answers;
        float x, y, z, range;
        NavStatus status;
        float height;
    } cases[] = {
        {"upper floor within the range", false, {}, true, 0.5f, 2.9f, 0.5f, 0.42f, kNavSuccess, 3.0f},
        {"lower floor from y = 1", false, {}, true, 0.5f, 1.0f, 0.5f, 0.42f, kNavSuccess, 0.0f},
        {"outside every triangle and terrain", true, {{5, 1, 5}}, true, 1.5f, 1.0f, 0.5f, 0.42f, kNavFailure, 1.0f},
        {"a terrain nearer than both floors", true, {{0, 1.42f, 0}}, true, 0.5f, 1.0f, 0.5f, 0.42f, kNavSuccess, 1.42f},
        {"a terrain nearer than the upper floor", true, {{0, 3.5f, 0}}, true, 0.5f, 2.9f, 0.5f, 0.42f, kNavSuccess, 3.5f},
        {"the nearer of two terrains", true, {{0, 0.9f, 0}, {0, 1.2f, 0}}, true, 0.5f, 1.0f, 0.5f, 0.0f, kNavSuccess, 0.9f},
        {"a terrain whose sample fails adds nothing", true, {{0, 1.0f, 0}}, false, 0.5f, 1.0f, 0.5f, 0.0f, kNavSuccess, 0.0f},
        {"terrains without a terrain manager", false, {{0, 1.0f, 0}}, true, 0.5f, 1.0f, 0.5f, 0.0f, kNavSuccess, 0.0f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        HeightLevel level(c.terrainManager);
        for (const auto& t : c.terrains)
            level.AddTerrain(t[0], t[1], t[2]);
        level.terrains.answers = c.answers;
        float height = -99.0f;
        EXPECT_EQ(level.Height(c.x, c.y, c.z, c.range, height), c.status);
        EXPECT_FLOAT_EQ(height, c.height);
    }
}

TEST(HeightMeshQuery, ATerrainAtTheSameDistanceAsATriangleWins)
{
    HeightLevel level(true);
    // Lifted to 1.5: the floor at 0 and a terrain at 3 are both 1.5 away.
    level.AddTerrain(0, 3.0f, 0);
    float height = 0;
    EXPECT_EQ(level.Height(0.5f, 1.0f, 0.5f, 0.5f, height), kNavSuccess);
    // The floor at 3 is as near as well, but the floor at 0 comes first among the triangles and a
    // later one replaces it only when strictly nearer: the 3 comes from the terrain.
    EXPECT_FLOAT_EQ(height, 3.0f);
    HeightLevel below(true);
    below.AddTerrain(0, 0.0f, 0);
    EXPECT_EQ(below.Height(0.5f, 1.0f, 0.5f, 0.5f, height), kNavSuccess);
    EXPECT_FLOAT_EQ(height, 0.0f);
    EXPECT_EQ(below.terrains.calls, 1);
}

TEST(HeightMeshQuery, TheAssetsQueryAsksTheHeightMeshForItsHeights)
{
    HeightLevel level(false);
    dtNavMeshQuery& query = *level.asset->GetQuery();
    const dtMeshTile* tile = level.asset->GetInternalNavMesh()->tileAtSlot(0);
    const NavPolyRef ref = level.asset->GetInternalNavMesh()->tileReference(tile);
    float height = 0;
    const float high[3] = {0.5f, 2.8f, 0.5f};
    EXPECT_FALSE(NavFailed(query.getPolygonHeight(ref, high, &height)));
    EXPECT_FLOAT_EQ(height, 3.0f);
}
