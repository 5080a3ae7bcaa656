/*
 * Checks the node storage that a search stands on, then the lookups for single points and
 * polygons. The first tests drive NavNodePool and NavNodeQueue directly and read back the pool
 * sizes a query chose. The rest is a table of named functions for nearest polygon, closest point,
 * height, flags and cost, run in turn by one test. Every case builds its own mesh and query, so no
 * filter, height source or raised vertex carries over to the next.
 */
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"
#include "Tests/Runtime/Navigation/Mesh/NavTestMeshes.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace navtest;

TEST(NavMeshQueryPools, AFullPoolReturnsNullAndKeepsItsNodes)
{
    NavNodePool* pool = NavNodePool::create(4, 2);
    ASSERT_NE(pool, nullptr);
    std::vector<NavNode*> nodes;
    for (NavPolyRef ref = 1; ref <= 4; ++ref)
        nodes.push_back(pool->getNode(ref * 977));
    for (NavNode* n : nodes)
        ASSERT_NE(n, nullptr);
    // A fifth key finds the pool of 4 full and gets null, so callers must check the result. The
    // keys already stored still give the same pointers from getNode and findNode, which means that
    // a refused request neither moves nor replaces a node.
    EXPECT_EQ(pool->getNode(5 * 977), nullptr);
    for (NavPolyRef ref = 1; ref <= 4; ++ref)
    {
        EXPECT_EQ(pool->getNode(ref * 977), nodes[ref - 1]);
        EXPECT_EQ(pool->findNode(ref * 977), nodes[ref - 1]);
    }
    EXPECT_EQ(pool->findNode(5 * 977), nullptr);
    // After clear the old keys are forgotten, so node pointers taken earlier no longer stand for
    // their references.
    pool->clear();
    EXPECT_EQ(pool->findNode(977), nullptr);
    EXPECT_EQ(pool->nodeCount(), 0);
    NavNodePool::destroy(pool);
}

TEST(NavMeshQueryPools, ANodeOfEqualTotalStaysBelowItsParent)
{
    NavNodeQueue* queue = NavNodeQueue::create(8);
    ASSERT_NE(queue, nullptr);
    // The queue hands back these same addresses, so the nodes have to outlive their stay in it.
    NavNode a{}, b{}, c{}, d{};
    a.total = 1.0f;
    b.total = 2.0f;
    c.total = 1.0f;
    d.total = 0.5f;
    queue->push(&a);
    queue->push(&b);
    queue->push(&c); // its parent is a, of the same total
    // In the heap the parent of index 2 is (2 - 1) / 2 = 0. A node moves up only when its total is
    // strictly smaller, so c with 1.0 stays below a with 1.0 and a is popped first.
    EXPECT_EQ(queue->at(0), &a);
    EXPECT_EQ(queue->at(2), &c);
    EXPECT_EQ(queue->pop(), &a);
    EXPECT_EQ(queue->pop(), &c);
    queue->push(&d);
    // The queue does not notice a changed total by itself; modify must follow to restore the
    // order. Here b drops from 2.0 to 0.25 and so passes d at 0.5.
    b.total = 0.25f;
    queue->modify(&b);
    EXPECT_EQ(queue->pop(), &b);
    EXPECT_EQ(queue->pop(), &d);
    EXPECT_TRUE(queue->empty());
    NavNodeQueue::destroy(queue);
}

TEST(NavMeshQueryPools, QueriesSizeTheirPools)
{
    TestMesh m;
    ASSERT_EQ(m.init(), kNavSuccess);
    dtNavMeshQuery* query = dtCreateNavMeshQuery(m.mesh, 100);
    ASSERT_NE(query, nullptr);
    // The main pool takes its capacity from the argument, 100, while the small pool has 64 nodes.
    EXPECT_EQ(query->mainPool()->capacity(), 100);
    EXPECT_EQ(query->mainPool()->bucketCount(), 32);
    EXPECT_EQ(query->smallPool()->capacity(), 64);
    EXPECT_EQ(query->smallPool()->bucketCount(), 32);
    dtDestroyNavMeshQuery(query);
    // Zero nodes is a valid request: the query exists but its main pool is null, so code that uses
    // mainPool() has to allow for that.
    dtNavMeshQuery* local = dtCreateNavMeshQuery(m.mesh, 0);
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->mainPool(), nullptr);
    dtDestroyNavMeshQuery(local);
    // Too large a node count is refused with null, not cut down to a size that fits.
    EXPECT_EQ(dtCreateNavMeshQuery(m.mesh, 70000), nullptr);
}

// Answers 7 for any point, a height found nowhere in the test meshes, so a 7 in a result proves
// that this source was asked. The output pointer may be null.
class ConstantHeight : public dtHeightQuery
{
public:
    NavStatus height(const dtMeshTile*, const NavPolygon*, const float*, float* h) const override
    {
        if (h)
            *h = 7.0f;
        return kNavSuccess;
    }
};

struct QueryCase
{
    std::string name;
    std::function<void()> check;
};

TEST(NavMeshQueryNearest, NearestAndHeights)
{
    const std::vector<QueryCase> cases = {
        {"nothing in reach gives success, reference 0 and (0, 0, 0)",
         [] {
             TestMesh m;
             ASSERT_EQ(m.init(), kNavSuccess);
             ASSERT_EQ(m.add(Grid(0, 0)), kNavSuccess);
             dtNavMeshQuery* q = dtCreateNavMeshQuery(m.mesh, 16);
             const float p[3] = {1, 5, 1}, e[3] = {1, 1, 1};
             // The values 99 and 9 show that the query writes its outputs even when it finds
             // nothing. The box spans y 4 to 6, well above the floor at 0.
             NavPolyRef ref = 99;
             float pt[3] = {9, 9, 9};
             EXPECT_EQ(q->findNearestPoly(p, e, dtQueryFilter(), &ref, pt), kNavSuccess);
             EXPECT_EQ(ref, 0u);
             EXPECT_EQ(pt[0], 0.0f);
             EXPECT_EQ(pt[1], 0.0f);
             EXPECT_EQ(pt[2], 0.0f);
             dtDestroyNavMeshQuery(q);
         }},
        {"a filter mask of 0 finds nothing; flags outside the mask are passed over",
         [] {
             TestMesh m;
             ASSERT_EQ(m.init(), kNavSuccess);
             W::Tile tile = Grid(0, 0);
             // Polygon 0 lies right under the point, so it would win if the filter let it through.
             // With mask 1 its flags fail, since 2 & 1 is 0, and a neighbour within the 2 m reach
             // must be taken instead.
             tile.polygons[0].flags = 2;
             ASSERT_EQ(m.add(tile), kNavSuccess);
             dtNavMeshQuery* q = dtCreateNavMeshQuery(m.mesh, 16);
             const float p[3] = {0.5f, 0.2f, 0.5f}, e[3] = {2, 1, 2};
             dtQueryFilter none;
             // No flags can share a bit with a mask of 0, so every polygon is refused.
             none.areaMask = 0;
             NavPolyRef ref = 99;
             EXPECT_EQ(q->findNearestPoly(p, e, none, &ref, nullptr), kNavSuccess);
             EXPECT_EQ(ref, 0u);
             dtQueryFilter walk;
             walk.areaMask = 1;
             float pt[3];
             q->findNearestPoly(p, e, walk, &ref, pt);
             EXPECT_NE(ref, m.mesh->tileReference(m.tile(0, 0)) | 0u);
             EXPECT_FLOAT_EQ(pt[1], 0.0f);
             dtDestroyNavMeshQuery(q);
         }},
        {"a point equally far from both ends of a connection snaps to vertex 1",
         [] {
             TestMesh m;
             ASSERT_EQ(m.init(), kNavSuccess);
             W::Tile tile = Grid(0, 0);
             W::OffMeshConnection con;
             con.start[0] = con.start[2] = 0.5f;
             con.end[0] = 1.5f, con.end[2] = 0.5f;
             tile.offMesh.push_back(con);
             ASSERT_EQ(m.add(tile), kNavSuccess);
             dtNavMeshQuery* q = dtCreateNavMeshQuery(m.mesh, 16);
             // Both ends are 0.5 m away, at x 0.5 and x 1.5. Vertex 0 is chosen only when it is
             // strictly nearer, so the tie goes to the end of the connection.
             const float mid[3] = {1.0f, 0.0f, 0.5f};
             float pt[3];
             ASSERT_EQ(q->closestPointOnPolygon(m.mesh->encodeLinkRef(0, 0), mid, pt), kNavSuccess);
             EXPECT_FLOAT_EQ(pt[0], 1.5f);
             float h = -1;
             EXPECT_EQ(q->getPolygonHeight(m.mesh->encodeLinkRef(0, 0), mid, &h), kNavSuccess);
             EXPECT_FLOAT_EQ(h, 0.0f);
             // Reference 0 means no polygon and is reported as an invalid parameter.
             EXPECT_EQ(q->closestPointOnPolygon(0, mid, pt), kNavInvalidParam);
             dtDestroyNavMeshQuery(q);
         }},
        {"a point on the shared edge of two detail triangles takes the height of the first stored",
         [] {
             for (bool stepFirst : {false, true})
             {
                 SCOPED_TRACE(stepFirst ? "raised triangle first" : "flat triangle first");
                 TestMesh m;
                 ASSERT_EQ(m.init(), kNavSuccess);
                 W::Tile tile = Grid(0, 0, 1, 1, 2.0f);
                 // The second triangle's corner (2, 2) is a detail vertex 1 m up: a step along the diagonal.
                 W::DetailMesh detail;
                 detail.verts = {2.0f, 1.0f, 2.0f};
                 // Indices 0 to 3 are the polygon's own corners and 4 is the first detail vertex.
                 // Both triangles have the line from (0, 0) to (2, 2) as an edge, but the raised
                 // one ends it at height 1.
                 const std::array<uint16_t, 3> flat = {0, 1, 2}, raised = {0, 4, 3};
                 detail.triangles = stepFirst ? std::vector<std::array<uint16_t, 3>>{raised, flat}
                                              : std::vector<std::array<uint16_t, 3>>{flat, raised};
                 tile.detail = {detail};
                 ASSERT_EQ(m.add(tile), kNavSuccess);
                 dtNavMeshQuery* q = dtCreateNavMeshQuery(m.mesh, 16);
                 // Halfway along the diagonal the flat triangle gives 0 and the raised one (0 + 1)
                 // / 2 = 0.5. Both contain the point, so the answer depends on which is stored
                 // first.
                 const float onDiagonal[3] = {1.0f, 0.0f, 1.0f};
                 float h = -1;
                 ASSERT_EQ(q->getPolygonHeight(m.mesh->tileReference(m.tile(0, 0)), onDiagonal, &h), kNavSuccess);
                 EXPECT_FLOAT_EQ(h, stepFirst ? 0.5f : 0.0f);
                 // At x 3 the point is beyond the 2 m cell, and the height query refuses it rather
                 // than moving it to the edge.
                 const float outside[3] = {3.0f, 0.0f, 1.0f};
                 EXPECT_EQ(q->getPolygonHeight(m.mesh->tileReference(m.tile(0, 0)), outside, &h), kNavInvalidParam);
                 dtDestroyNavMeshQuery(q);
             }
         }},
        {"on a tile without detail meshes heights come from the height source, else the polygon fan",
         [] {
             TestMesh m;
             ASSERT_EQ(m.init(), kNavSuccess);
             W::Tile tile = Grid(0, 0, 1, 1, 2.0f);
             tile.noDetail = true;
             tile.verts[2 * 3 + 1] = 2.0f; // (0, z 2) raised: the fan slopes along z on its first triangle
             tile.verts[3 * 3 + 1] = 2.0f;
             tile.hasBounds = false;
             ASSERT_EQ(m.add(tile), kNavSuccess);
             dtNavMeshQuery* q = dtCreateNavMeshQuery(m.mesh, 16);
             const NavPolyRef ref = m.mesh->tileReference(m.tile(0, 0));
             // The floor rises from 0 at z 0 to 2 at z 2, so at z 1 the fan gives 1. The point's
             // own height of 5 plays no part.
             const float p[3] = {1.0f, 5.0f, 1.0f};
             float pt[3];
             ASSERT_EQ(q->closestPointOnPolygon(ref, p, pt), kNavSuccess);
             EXPECT_FLOAT_EQ(pt[1], 1.0f);
             float h;
             // The detail lookup fails on such a tile, and this failure is what leads
             // closestPointOnPolygon to its other sources.
             EXPECT_EQ(heightFromDetailMesh(m.tile(0, 0), &m.tile(0, 0)->polys[0], p, &h), kNavFailure);
             ConstantHeight source;
             // Once set, the source comes before the fan: the same point now gets 7 instead of 1.
             // It is passed by address, so it must live as long as the query may ask it.
             q->setHeightSource(&source);
             ASSERT_EQ(q->closestPointOnPolygon(ref, p, pt), kNavSuccess);
             EXPECT_FLOAT_EQ(pt[1], 7.0f);
             // The nearest-polygon query reads heights the same way.
             const float e[3] = {1, 10, 1};
             NavPolyRef nearest = 0;
             q->findNearestPoly(p, e, dtQueryFilter(), &nearest, pt);
             EXPECT_EQ(nearest, ref);
             EXPECT_FLOAT_EQ(pt[1], 7.0f);
             dtDestroyNavMeshQuery(q);
         }},
        {"outside a polygon the closest point lies on its nearest edge; the boundary query keeps the height",
         [] {
             TestMesh m;
             ASSERT_EQ(m.init(), kNavSuccess);
             ASSERT_EQ(m.add(Grid(0, 0, 2, 2, 1.0f, 0.5f)), kNavSuccess);
             dtNavMeshQuery* q = dtCreateNavMeshQuery(m.mesh, 16);
             const NavPolyRef ref = m.mesh->tileReference(m.tile(0, 0));
             // The point lies 1 m west of the tile. The result has x moved to the edge at 0, z
             // left at 0.25, and the height taken from the floor at 0.5 rather than from the
             // point's 3.
             const float p[3] = {-1.0f, 3.0f, 0.25f};
             float pt[3];
             ASSERT_EQ(q->closestPointOnPolygon(ref, p, pt), kNavSuccess);
             EXPECT_FLOAT_EQ(pt[0], 0.0f);
             EXPECT_FLOAT_EQ(pt[1], 0.5f);
             EXPECT_FLOAT_EQ(pt[2], 0.25f);
             ASSERT_EQ(q->closestPointOnPolygonBoundary(ref, p, pt), kNavSuccess);
             EXPECT_FLOAT_EQ(pt[2], 0.25f);
             // For a point already inside, the boundary query leaves y at 3 and does not look up
             // the floor, unlike closestPointOnPolygon.
             const float inside[3] = {0.5f, 3.0f, 0.5f};
             ASSERT_EQ(q->closestPointOnPolygonBoundary(ref, inside, pt), kNavSuccess);
             EXPECT_FLOAT_EQ(pt[1], 3.0f);
             dtDestroyNavMeshQuery(q);
         }},
        {"flags and costs of unknown references",
         [] {
             TestMesh m;
             ASSERT_EQ(m.init(), kNavSuccess);
             ASSERT_EQ(m.add(Grid(0, 0)), kNavSuccess);
             dtNavMeshQuery* q = dtCreateNavMeshQuery(m.mesh, 16);
             const NavPolyRef ref = m.mesh->tileReference(m.tile(0, 0));
             dtQueryFilter filter;
             // The price is looked up by the polygon's area, which is 0 here, so the cost below is
             // 3.
             filter.areaCost[0] = 3.0f;
             EXPECT_EQ(q->getPolyFlags(ref), 1u);
             // Polygon 9 does not exist in this tile. Its flags come back with all 16 bits set,
             // which would match a mask using any of those bits, so passesFilter has to refuse the
             // reference itself. Its cost is the largest float.
             EXPECT_EQ(q->getPolyFlags(ref | 9), 0xFFFFu);
             EXPECT_EQ(filter.polygonCost(*m.mesh, ref), 3.0f);
             EXPECT_EQ(filter.polygonCost(*m.mesh, ref | 9), 3.4028235e38f);
             EXPECT_FALSE(q->passesFilter(ref | 9, filter));
             dtDestroyNavMeshQuery(q);
         }},
    };
    // A failed ASSERT returns only from the lambda it is in, so the remaining cases still run. The
    // trace adds the case name to each failure message.
    for (const QueryCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.check();
    }
}
} // namespace
