/*
 * Checks how polygons of one tile are collected by a box and how the nearest one is found. The box
 * is given as a centre and half sizes, and hits reach a callback in batches. Where a case runs
 * both with and without the tile's tree, the two walks must give the same answer.
 */
#include "Tests/Runtime/Navigation/Mesh/NavTestMeshes.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
using namespace navtest;

// Keeps the batch sizes in call order and the references as a set, so a polygon reported twice
// shows up as a mismatch between the two.
class RecordBatches : public dtQueryCallback
{
public:
    void onPolygons(const dtMeshTile*, const NavPolyRef* refs, const NavPolygon* const*, int count) override
    {
        sizes.push_back(count);
        for (int i = 0; i < count; ++i)
            polys.insert(refs[i]);
    }
    std::vector<int> sizes;
    std::set<NavPolyRef> polys;
};

TEST(NavMeshBoxQuery, ThirtyThreePolygonsComeAsBatchesOf32And1InBothWalks)
{
    for (bool tree : {false, true})
    {
        SCOPED_TRACE(tree ? "tree" : "linear");
        TestMesh m;
        ASSERT_EQ(m.init(4, 11.0f), kNavSuccess);
        W::Tile tile = Grid(0, 0, 11, 3);
        tile.tree = tree;
        ASSERT_EQ(m.add(tile), kNavSuccess);
        // Makes sure the flag took effect. Otherwise both passes could go through the same walk
        // unnoticed.
        ASSERT_EQ(m.tile(0, 0)->bvTree != nullptr, tree);
        // Covers x from -0.5 to 11.5 and z from -0.5 to 3.5, so all 11 x 3 = 33 cells are inside.
        const float centre[3] = {5.5f, 0.0f, 1.5f}, extents[3] = {6.0f, 1.0f, 2.0f};
        RecordBatches batches;
        m.mesh->collectTilePolygons(m.tile(0, 0), centre, extents, batches);
        EXPECT_EQ(batches.sizes, (std::vector<int>{32, 1}));
        EXPECT_EQ(batches.polys.size(), 33u);
    }
}

TEST(NavMeshBoxQuery, ABoxTouchingAPolygonsBoundsCountsInBothWalks)
{
    for (bool tree : {false, true})
    {
        SCOPED_TRACE(tree ? "tree" : "linear");
        TestMesh m;
        ASSERT_EQ(m.init(), kNavSuccess);
        W::Tile tile = Grid(0, 0);
        tile.tree = tree;
        ASSERT_EQ(m.add(tile), kNavSuccess);
        const NavPolyRef base = m.mesh->tileReference(m.tile(0, 0));
        // x from -1 to 0 touches the west column's minimum x; z stays inside row 0.
        const float centre[3] = {-0.5f, 0.0f, 0.5f}, extents[3] = {0.5f, 1.0f, 0.25f};
        RecordBatches batches;
        m.mesh->collectTilePolygons(m.tile(0, 0), centre, extents, batches);
        EXPECT_EQ(batches.polys, (std::set<NavPolyRef>{base | 0u}));
        // Off by a little more than the tree's resolution, nothing.
        const float away[3] = {-0.75f, 0.0f, 0.5f};
        // This box spans x from -1.25 to -0.25 and stops 0.25 short of the tile. The callback must
        // not be called at all, not even with a count of zero.
        RecordBatches none;
        m.mesh->collectTilePolygons(m.tile(0, 0), away, extents, none);
        EXPECT_TRUE(none.sizes.empty());
    }
}

TEST(NavMeshBoxQuery, TheLinearWalkSkipsConnectionPolygons)
{
    TestMesh m;
    ASSERT_EQ(m.init(), kNavSuccess);
    W::Tile tile = Grid(0, 0);
    W::OffMeshConnection con;
    con.start[0] = con.start[2] = 0.5f;
    con.end[0] = con.end[2] = 1.5f;
    tile.offMesh.push_back(con);
    ASSERT_EQ(m.add(tile), kNavSuccess);
    const float centre[3] = {1, 0, 1}, extents[3] = {3, 3, 3};
    RecordBatches batches;
    m.mesh->collectTilePolygons(m.tile(0, 0), centre, extents, batches);
    // The box spans -2 to 4 on x and z and holds the connection's two ends as well, so a count of
    // 4 means only the ground cells were reported.
    EXPECT_EQ(batches.polys.size(), 4u);
}

TEST(NavMeshBoxQuery, NearestPolygonInATileAndItsClosestPoint)
{
    struct Case
    {
        const char* name;
        bool tree;
        bool noDetail;
    };
    for (const Case& c : {Case{"detail, linear", false, false}, Case{"detail, tree", true, false},
                          Case{"fan, linear", false, true}})
    {
        SCOPED_TRACE(c.name);
        TestMesh m;
        ASSERT_EQ(m.init(), kNavSuccess);
        W::Tile tile = Grid(0, 0, 2, 2, 1.0f, 0.25f);
        tile.tree = c.tree;
        tile.noDetail = c.noDetail;
        ASSERT_EQ(m.add(tile), kNavSuccess);
        const dtMeshTile* t = m.tile(0, 0);
        // The box spans x from 1.25 to 2.25 and z from -0.3 to 0.7, which leaves only the second
        // cell of row 0, index 1. The closest point keeps x and z and drops from 0.5 to the floor
        // at 0.25.
        const float p[3] = {1.75f, 0.5f, 0.2f}, extents[3] = {0.5f, 1.0f, 0.5f};
        float nearest[3] = {-1, -1, -1};
        EXPECT_EQ(m.mesh->findNearestPolyInTile(t, p, extents, nearest), m.mesh->tileReference(t) | 1u);
        EXPECT_FLOAT_EQ(nearest[0], 1.75f);
        EXPECT_FLOAT_EQ(nearest[1], 0.25f);
        EXPECT_FLOAT_EQ(nearest[2], 0.2f);
        const float far[3] = {10, 0, 10};
        // Nothing lies within the box round (10, 10), and the answer is the null reference 0.
        EXPECT_EQ(m.mesh->findNearestPolyInTile(t, far, extents, nearest), 0u);
    }
}
} // namespace
