/*
 * Takes a small mesh from written tile bytes to a finished walking route. CliffSet builds a tile
 * set in memory, the mesh loads it, and a query made on that mesh looks up the polygons under the
 * two end points. The search then runs in a fixed order: beginPathSearch, continuePathSearch until
 * it is no longer in progress, finishPathSearch. One test passes the resulting polygons to
 * findCorners; the other switches the connection off before searching and expects a partial path.
 * The query works on the mesh it was made with, so it is destroyed first.
 */
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"
#include "Tests/Runtime/Navigation/Mesh/NavTestMeshes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
using namespace navtest;

// Three by three tiles of 2 x 2 cells. The west column lies 3 m below the others, too far for the
// tiles to link; one connection in the middle row climbs from the low column to the high one.
std::vector<uint8_t> CliffSet()
{
    W::TileSet set;
    set.tileWidth = set.tileHeight = 2.0f;
    set.maxTiles = 16;
    set.maxPolys = 16;
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
        {
            W::Tile tile = Grid(x, y, 2, 2, 1.0f, x == 0 ? 0.0f : 3.0f);
            if (x == 0 && y == 1)
            {
                // The connection is stored in the tile that holds its start: tile (0, 1) covers x
                // 0 to 2 and z 2 to 4. Its end at x 2.5 lies in the neighbouring high tile.
                W::OffMeshConnection climb;
                climb.start[0] = 1.5f, climb.start[1] = 0.0f, climb.start[2] = 3.5f;
                climb.end[0] = 2.5f, climb.end[1] = 3.0f, climb.end[2] = 3.5f;
                tile.offMesh.push_back(climb);
            }
            // The index y * 3 + x gives the connection's tile 1 * 3 + 0 = 3, the 3 the tests pass
            // to encodeLinkRef.
            set.records.push_back({W::Reference(16, 16, uint32_t(y * 3 + x), 1), W::Write(tile)});
        }
    return W::WriteTileSet(set);
}

TEST(NavMeshQueryEndToEnd, ASlicedSearchAndItsCornersGoThroughTheConnection)
{
    const std::vector<uint8_t> bytes = CliffSet();
    dtNavMesh* mesh = dtCreateNavMesh();
    ASSERT_EQ(mesh->initFromTileSet(bytes.data(), int(bytes.size())), kNavSuccess);
    ASSERT_EQ(mesh->tileCount(), 9);
    dtNavMeshQuery* query = dtCreateNavMeshQuery(mesh, 2048);
    ASSERT_NE(query, nullptr);
    dtQueryFilter filter;

    // A reach of 1 m up and down keeps the levels apart: from y 0.4 only the floor at 0 is in
    // reach, from y 3.4 only the one at 3.
    const float extents[3] = {0.5f, 1.0f, 0.5f};
    const float wantStart[3] = {1.5f, 0.4f, 0.5f}, wantEnd[3] = {5.5f, 3.4f, 5.5f};
    NavPolyRef startRef = 0, endRef = 0;
    float start[3], end[3];
    ASSERT_EQ(query->findNearestPoly(wantStart, extents, filter, &startRef, start), kNavSuccess);
    ASSERT_EQ(query->findNearestPoly(wantEnd, extents, filter, &endRef, end), kNavSuccess);
    EXPECT_EQ(mesh->tileFromReference(startRef), mesh->findTile(0, 0, 0));
    EXPECT_EQ(mesh->tileFromReference(endRef), mesh->findTile(2, 2, 0));
    EXPECT_FLOAT_EQ(start[1], 0.0f);
    EXPECT_FLOAT_EQ(end[1], 3.0f);

    ASSERT_EQ(query->beginPathSearch(startRef, endRef, start, end, &filter), kNavInProgress);
    NavStatus status = kNavInProgress;
    int slices = 0;
    while (NavInProgress(status))
    {
        int done = 0;
        status = query->continuePathSearch(4, &done);
        EXPECT_LE(done, 4);
        // The limit turns a search that never ends into a failure instead of a hang.
        ASSERT_LT(++slices, 1000);
    }
    EXPECT_EQ(status, kNavSuccess);
    // More than one slice shows that the search picked up its state again between calls.
    EXPECT_GT(slices, 1);
    NavPolyRef path[64];
    int count = 0;
    ASSERT_EQ(query->finishPathSearch(path, &count, 64), kNavSuccess);
    ASSERT_GE(count, 3);
    EXPECT_EQ(path[0], startRef);
    EXPECT_EQ(path[count - 1], endRef);
    const NavPolyRef climb = mesh->encodeLinkRef(3, 0);
    EXPECT_NE(std::find(path, path + count, climb), path + count);

    float points[8 * 3];
    uint8_t flags[8];
    NavPolyRef refs[8];
    int corners = 0;
    ASSERT_EQ(query->findCorners(start, end, path, count, points, flags, refs, &corners, 8), kNavSuccess);
    // Four corners suffice because both legs are straight: the start shares x 1.5 with the foot of
    // the climb, and the high ground from its top to the end is open.
    ASSERT_EQ(corners, 4);
    EXPECT_EQ(std::vector<uint8_t>(flags, flags + 4), (std::vector<uint8_t>{1, 4, 0, 2}));
    EXPECT_EQ(refs[1], climb);
    // Start, the foot of the climb, its top, the end: in walking order.
    const float expected[4][3] = {{1.5f, 0.0f, 0.5f}, {1.5f, 0.0f, 3.5f}, {2.5f, 3.0f, 3.5f}, {5.5f, 3.0f, 5.5f}};
    for (int i = 0; i < 4; ++i)
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(points[i * 3 + k], expected[i][k], 1e-5f) << i << " " << k;

    dtDestroyNavMeshQuery(query);
    dtDestroyNavMesh(mesh);
}

TEST(NavMeshQueryEndToEnd, WithTheConnectionOffTheSearchEndsPartialAtTheCliff)
{
    const std::vector<uint8_t> bytes = CliffSet();
    dtNavMesh* mesh = dtCreateNavMesh();
    ASSERT_EQ(mesh->initFromTileSet(bytes.data(), int(bytes.size())), kNavSuccess);
    // This must come before the search, which would otherwise climb through tile 3's connection 0.
    ASSERT_EQ(mesh->setOffMeshLinkActive(mesh->encodeLinkRef(3, 0), 0), kNavSuccess);
    dtNavMeshQuery* query = dtCreateNavMeshQuery(mesh, 2048);
    dtQueryFilter filter;
    const float extents[3] = {0.5f, 1.0f, 0.5f};
    const float start[3] = {0.5f, 0.0f, 0.5f}, end[3] = {5.5f, 3.0f, 5.5f};
    NavPolyRef startRef = 0, endRef = 0;
    query->findNearestPoly(start, extents, filter, &startRef, nullptr);
    query->findNearestPoly(end, extents, filter, &endRef, nullptr);
    ASSERT_EQ(query->beginPathSearch(startRef, endRef, start, end, &filter), kNavInProgress);
    // One large slice does the whole search, and the count of steps may be null. Running out of
    // polygons to try is still plain success here; only finishPathSearch tells that the goal was
    // not reached.
    EXPECT_EQ(query->continuePathSearch(65535, nullptr), kNavSuccess);
    NavPolyRef path[64];
    int count = 0;
    EXPECT_EQ(query->finishPathSearch(path, &count, 64), kNavSuccess | kNavPartialResult);
    ASSERT_GT(count, 0);
    // The low column's cell nearest the far corner: the north-east cell of its northern tile.
    EXPECT_EQ(path[count - 1], mesh->tileReference(mesh->findTile(0, 2, 0)) | 3u);
    dtDestroyNavMeshQuery(query);
    dtDestroyNavMesh(mesh);
}
} // namespace
