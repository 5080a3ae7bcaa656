// Carving obstacles in the player loop: an obstacle that carves leaves the crowd for the carving
// registry, the tiles under it are cut in the next frame (also a frame without time) and paths and
// agents go round the hole; moves below the threshold leave the tiles alone, and an obstacle that
// goes gives back the stored tile.
#include "Runtime/Navigation/NavMeshCarving.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Runtime/Navigation/Crowd/NavMeshCrowd.h"
#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"
#include "Runtime/Navigation/NavMeshQueryRecords.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Navigation/Level/NavigationLevelScope.h"

using namespace navlevel;

namespace
{
// A room of 8 x 3 one-metre cells (agents of radius 0.5) with a carving crate standing in the
// middle of the straight route along z = 1.5.
struct CarvedRoom
{
    NavigationLevelScope scope;
    NavMesh& asset = scope.NewNavMesh(FloorSet(8, 3));
    NavMeshSettings& settings = scope.NewSettings(&asset);
    Varav::GameObject& crate = scope.NewGameObject("Crate", Vector3f(4, 0, 1.5f));
    NavMeshObstacle& obstacle = scope.AddObstacle(crate);

    dtNavMesh& Mesh() { return *asset.GetInternalNavMesh(); }
    const dtMeshTile& Tile() { return *Mesh().tileAtSlot(0); }
    int Corners(Vector3f* corners, int capacity)
    {
        NavMeshPath path;
        if (asset.CalculatePolygonPath(path, Vector3f(0.5f, 0, 1.5f), Vector3f(7.5f, 0, 1.5f), dtQueryFilter()) == 0)
            return 0;
        return asset.CalculatePathCorners(corners, capacity, path);
    }
};

float FarthestFromRoute(const Vector3f* corners, int count)
{
    float farthest = 0.0f;
    for (int i = 0; i < count; ++i)
        farthest = std::max(farthest, std::fabs(corners[i].z - 1.5f));
    return farthest;
}
} // namespace

TEST(NavMeshCarving, CarvingOnTakesTheObstacleOutOfTheCrowdAndOffPutsItBack)
{
    CarvedRoom room;
    NavMeshCarving& carving = *room.scope.Manager().GetCarving();
    ASSERT_TRUE(room.obstacle.IsInCrowd());
    room.obstacle.SetCarving(true);
    EXPECT_FALSE(room.obstacle.IsInCrowd());
    EXPECT_EQ(room.obstacle.GetCarvingIndex(), 0);
    ASSERT_EQ(carving.GetRecordCount(), 1);
    EXPECT_EQ(carving.GetRecord(0).owner, &room.obstacle);
    room.obstacle.SetCarving(false);
    EXPECT_TRUE(room.obstacle.IsInCrowd());
    EXPECT_EQ(room.obstacle.GetCarvingIndex(), -1);
    EXPECT_EQ(carving.GetRecordCount(), 0);
    // It never carved: there is no box of it to restore.
    EXPECT_EQ(carving.GetDirtyBoundsCount(), 0);
    const uint32_t salt = room.Tile().salt;
    room.scope.Frame();
    EXPECT_EQ(room.Tile().salt, salt);
}

TEST(NavMeshCarving, PathsAndAgentsGoRoundACarvedBoxUntilItGoesAndTheStoredTileIsBack)
{
    CarvedRoom room;
    const int storedPolygons = room.Tile().header->polyCount;
    const NavPolyRef before = room.Mesh().tileReference(&room.Tile());
    Vector3f corners[16];
    ASSERT_EQ(room.Corners(corners, 16), 2);

    room.obstacle.SetCarving(true);
    // A frame without time still carves.
    room.scope.Time().SetTimeScale(0.0f);
    room.scope.Frame();
    ASSERT_EQ(room.scope.Time().GetDeltaTime(), 0.0f);
    room.scope.Time().SetTimeScale(1.0f);
    EXPECT_NE(room.Tile().header->polyCount, storedPolygons);
    EXPECT_FALSE(room.Mesh().isValidReference(before));
    // The crate and the agent's radius close z 0.5 to 2.5 between x 3 and 5.
    const int count = room.Corners(corners, 16);
    EXPECT_GT(count, 2);
    EXPECT_GE(FarthestFromRoute(corners, count), 0.99f);

    NavMeshAgent& agent = room.scope.AddAgent(room.scope.NewGameObject("Walker", Vector3f(0.5f, 0, 1.5f)));
    ASSERT_TRUE(agent.IsPlaced());
    ASSERT_TRUE(agent.SetDestination(Vector3f(7.5f, 0, 1.5f)));
    Transform& walker = TransformOf(agent.GetGameObject());
    float aside = 0.0f;
    for (int frame = 0; frame < 900 && walker.GetPosition().x < 7.4f; ++frame)
    {
        room.scope.Frame();
        const Vector3f p = walker.GetPosition();
        if (p.x > 3.5f && p.x < 4.5f)
            aside = std::max(aside, std::fabs(p.z - 1.5f));
    }
    EXPECT_NEAR(walker.GetPosition().x, 7.5f, 0.1f);
    EXPECT_GE(aside, 0.9f);

    room.obstacle.SetEnabled(false);
    room.scope.Frame();
    EXPECT_EQ(room.Tile().header->polyCount, storedPolygons);
    EXPECT_EQ(room.Corners(corners, 16), 2);
}

TEST(NavMeshCarving, MovesCarveAgainOnlyPastTheThreshold)
{
    const struct
    {
        const char* name;
        float threshold;
        float moves[2];
        bool carvedAgain[2];
    } cases[] = {
        {"threshold 0: any move", 0.0f, {0.01f, 0.01f}, {true, true}},
        {"threshold 1: 0.9, then 0.2 more", 1.0f, {0.9f, 0.2f}, {false, true}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CarvedRoom room;
        room.obstacle.SetCarvingMoveThreshold(c.threshold);
        room.obstacle.SetCarving(true);
        room.scope.Frame();
        Transform& crate = TransformOf(room.crate);
        for (int i = 0; i < 2; ++i)
        {
            // Every restore of the tile moves its salt on.
            const uint32_t salt = room.Tile().salt;
            crate.SetPosition(crate.GetPosition() + Vector3f(c.moves[i], 0, 0));
            room.scope.Frame();
            EXPECT_EQ(room.Tile().salt != salt, c.carvedAgain[i]) << "move " << i;
            room.scope.Frame();
        }
    }
}

TEST(NavMeshCarving, ATileBehindAnEmptySlotIsCarved)
{
    NavigationLevelScope scope;
    const float origin[3] = {0, 0, 0};
    NavMesh& asset = scope.NewNavMesh(
        SetOf({W::QuadGrid(0, 0, 4, 4, 1.0f, origin, 0.0f), W::QuadGrid(1, 0, 4, 4, 1.0f, origin, 0.0f)}, 4.0f));
    scope.NewSettings(&asset);
    dtNavMesh& mesh = *asset.GetInternalNavMesh();
    ASSERT_FALSE(NavFailed(mesh.removeTile(mesh.tileReference(mesh.tileAtSlot(0)), nullptr, nullptr)));
    ASSERT_EQ(mesh.tileCount(), 1);
    const int storedPolygons = mesh.tileAtSlot(1)->header->polyCount;

    NavMeshObstacle& obstacle = scope.AddObstacle(scope.NewGameObject("Crate", Vector3f(6, 0, 2)));
    obstacle.SetCarving(true);
    scope.Frame();
    ASSERT_NE(mesh.tileAtSlot(1)->header, nullptr);
    EXPECT_NE(mesh.tileAtSlot(1)->header->polyCount, storedPolygons);
}
