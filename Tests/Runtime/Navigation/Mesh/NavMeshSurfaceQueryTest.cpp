/*
 * Checks the queries that travel over the surface from a start polygon: ray casts, sliding, wall
 * segments, local polygons and the closest edge. Two fixtures supply the meshes: Room, whose cells
 * can be turned into walls for its filter, and HalfPortal, whose two tiles share only part of an
 * edge. Each case makes a fresh fixture, so changes to a filter stay within it. Where a result
 * buffer is short, the queries still succeed, add kNavBufferTooSmall to the status and report the
 * count that was written.
 */
#include "Runtime/Navigation/Mesh/NavMeshQuery.h"
#include "Tests/Runtime/Navigation/Mesh/NavTestMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace navtest;

// A room of 3 x 3 cells of 1 m; cells listed in `walls` get flags 2, a wall for a filter of mask 1.
struct Room
{
    TestMesh m;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    explicit Room(std::vector<int> walls = {})
    {
        filter.areaMask = 1;
        // EXPECT is used because the ASSERT macros cannot stand in a constructor. The tile size of
        // 3 m matches three cells of 1 m.
        EXPECT_EQ(m.init(4, 3.0f), kNavSuccess);
        W::Tile tile = Grid(0, 0, 3, 3);
        for (int w : walls)
            tile.polygons[w].flags = 2;
        EXPECT_EQ(m.add(tile), kNavSuccess);
        query = dtCreateNavMeshQuery(m.mesh, 64);
    }
    // The destructor body runs before the members are destroyed, so the query goes while the mesh
    // in m still exists.
    ~Room() { dtDestroyNavMeshQuery(query); }
    // Column c runs along x and row r along z. The tile reference has polygon index 0 in it, so
    // the cell's index can simply be or-ed in.
    NavPolyRef cell(int c, int r) const { return m.mesh->tileReference(m.tile(0, 0)) | NavPolyRef(W::QuadIndex(c, r, 3)); }
};

// Tile A, one 2 m cell whose east edge rises from 0 at z 0 to 1 at z 2, and tile B, one 1 m cell
// against the lower half of that edge: the portal between them covers half of A's edge.
struct HalfPortal
{
    TestMesh m;
    dtNavMeshQuery* query = nullptr;
    dtQueryFilter filter;
    HalfPortal()
    {
        EXPECT_EQ(m.init(4, 2.0f), kNavSuccess);
        W::Tile a = Grid(0, 0, 1, 1, 2.0f);
        a.verts[3 * 3 + 1] = 1.0f; // (2, z 2)
        a.hasBounds = false;
        W::Tile b = Grid(1, 0, 1, 1, 1.0f);
        // Grid places a 1 m cell of tile (1, 0) at x 1 to 2. Moved 1 m east it starts at x 2,
        // where A's edge is; the bounds have to move with the vertices.
        for (size_t i = 0; i < b.verts.size(); i += 3)
            b.verts[i] += 1.0f;
        b.bmin[0] += 1.0f;
        b.bmax[0] += 1.0f;
        EXPECT_EQ(m.add(a), kNavSuccess);
        EXPECT_EQ(m.add(b), kNavSuccess);
        query = dtCreateNavMeshQuery(m.mesh, 64);
    }
    ~HalfPortal() { dtDestroyNavMeshQuery(query); }
    // Each tile has a single polygon, index 0, so the tile reference is also the polygon's
    // reference.
    NavPolyRef a() const { return m.mesh->tileReference(m.tile(0, 0)); }
    NavPolyRef b() const { return m.mesh->tileReference(m.tile(1, 0)); }
};

struct SurfaceCase
{
    std::string name;
    std::function<void()> check;
};

TEST(NavMeshSurfaceQueries, SurfaceQueries)
{
    const std::vector<SurfaceCase> cases = {
        {"raycast to a point in the start polygon: no hit, one visited polygon, normal 0",
         [] {
             Room r;
             const float p0[3] = {0.2f, 0, 0.2f}, p1[3] = {0.8f, 0, 0.8f};
             float t, hit[3], normal[3] = {9, 9, 9};
             NavPolyRef visited[4];
             int n = 0;
             EXPECT_EQ(r.query->raycast(r.cell(0, 0), p0, p1, r.filter, &t, hit, normal, visited, &n, 4), kNavSuccess);
             // For raycast the largest float means that nothing was hit. Callers must test for it
             // before using t as a fraction of the ray.
             EXPECT_EQ(t, 3.4028235e38f);
             EXPECT_EQ(n, 1);
             EXPECT_EQ(normal[0], 0.0f);
             EXPECT_EQ(normal[1], 0.0f);
             EXPECT_EQ(normal[2], 0.0f);
         }},
        {"raycast across cells to a wall stops at the wall cell's edge",
         [] {
             Room r({W::QuadIndex(2, 0, 3)});
             const float p0[3] = {0.5f, 0, 0.5f}, p1[3] = {2.5f, 0, 0.5f};
             float t, hit[3], normal[3];
             NavPolyRef visited[4];
             int n = 0;
             // The ray crosses cells 0 and 1 but the buffer holds one. The walk goes on
             // regardless: t is still (2 - 0.5) / 2 = 0.75, at the west edge of the wall cell.
             EXPECT_EQ(r.query->raycast(r.cell(0, 0), p0, p1, r.filter, &t, hit, normal, visited, &n, 1),
                       kNavSuccess | kNavBufferTooSmall);
             EXPECT_FLOAT_EQ(t, 0.75f);
             EXPECT_EQ(n, 1);
             EXPECT_FLOAT_EQ(hit[0], 2.0f);
             // Only the axis of the normal is checked here, not its sign.
             EXPECT_FLOAT_EQ(std::fabs(normal[0]), 1.0f);
         }},
        {"a ray leaving through the uncovered part of a partial portal hits a wall there, at the edge's height",
         [] {
             HalfPortal h;
             // At x 2 the ray is halfway, so t is 0.5. It meets the edge at z 1.5, past the portal
             // that ends near z 1, and counts as hitting a wall although B is linked to the same
             // edge. The hit height comes from the edge, 1.5 / 2 = 0.75, not from the ray's 0.
             const float p0[3] = {1.0f, 0, 1.5f}, p1[3] = {3.0f, 0, 1.5f};
             float t, hit[3], normal[3];
             NavPolyRef visited[4];
             int n = 0;
             ASSERT_EQ(h.query->raycast(h.a(), p0, p1, h.filter, &t, hit, normal, visited, &n, 4), kNavSuccess);
             EXPECT_FLOAT_EQ(t, 0.5f);
             EXPECT_EQ(n, 1);
             EXPECT_FLOAT_EQ(hit[0], 2.0f);
             EXPECT_FLOAT_EQ(hit[1], 0.75f);
             EXPECT_FLOAT_EQ(hit[2], 1.5f);
             EXPECT_FLOAT_EQ(std::fabs(normal[0]), 1.0f);
             // Through the covered half the ray goes on into B and ends there.
             const float q0[3] = {1.0f, 0, 0.5f}, q1[3] = {2.5f, 0, 0.5f};
             ASSERT_EQ(h.query->raycast(h.a(), q0, q1, h.filter, &t, hit, normal, visited, &n, 4), kNavSuccess);
             EXPECT_EQ(t, 3.4028235e38f);
             ASSERT_EQ(n, 2);
             EXPECT_EQ(visited[1], h.b());
         }},
        {"surfaceRaycast reaching its end gives t 1 and normal 0",
         [] {
             Room r;
             const float p0[3] = {0.5f, 0, 0.5f}, p1[3] = {2.5f, 0, 0.5f};
             float t, normal[3] = {9, 9, 9}, cost = 0, height = -1;
             uint32_t mask = 0;
             // The ray is 2 m long over area 0, so a price of 2 per metre makes the cost 4.
             r.filter.areaCost[0] = 2.0f;
             ASSERT_EQ(r.query->surfaceRaycast(r.cell(0, 0), p0, p1, r.filter, &t, normal, &mask, &cost, &height),
                       kNavSuccess);
             // Here a free ray gives t 1, where raycast gives the largest float; the two results
             // must not be tested alike.
             EXPECT_EQ(t, 1.0f);
             EXPECT_EQ(normal[0], 0.0f);
             EXPECT_EQ(normal[2], 0.0f);
             EXPECT_EQ(mask, 1u);
             EXPECT_FLOAT_EQ(cost, 4.0f);
             EXPECT_FLOAT_EQ(height, 0.0f);
         }},
        {"surfaceRaycast into a filtered polygon gives cost 3.4028235e38 and that polygon's flags",
         [] {
             Room r({W::QuadIndex(1, 0, 3)});
             const float p0[3] = {0.5f, 0, 0.5f}, p1[3] = {2.5f, 0, 0.5f};
             float t, normal[3], cost = 0, height = -1;
             uint32_t mask = 0;
             ASSERT_EQ(r.query->surfaceRaycast(r.cell(0, 0), p0, p1, r.filter, &t, normal, &mask, &cost, &height),
                       kNavSuccess);
             // The largest float as cost marks a blocked ray, and the mask holds the flags of the
             // polygon that stopped it. The wall cell begins at x 1, so t is (1 - 0.5) / 2 = 0.25.
             EXPECT_EQ(cost, 3.4028235e38f);
             EXPECT_EQ(mask, 2u);
             EXPECT_FLOAT_EQ(t, 0.25f);
             EXPECT_FLOAT_EQ(std::fabs(normal[0]), 1.0f);
             EXPECT_FLOAT_EQ(height, 0.0f);
             // From a start the filter refuses, the normal has no direction.
             ASSERT_EQ(r.query->surfaceRaycast(r.cell(1, 0), p0, p1, r.filter, &t, normal, &mask, &cost, nullptr),
                       kNavSuccess);
             // No edge was crossed, so t is 0 and the normal stays zero. Code that slides along
             // the normal must expect this.
             EXPECT_EQ(t, 0.0f);
             EXPECT_EQ(normal[0], 0.0f);
             EXPECT_EQ(normal[2], 0.0f);
         }},
        {"surfaceRaycast into the mesh border hits a wall with mask 0",
         [] {
             Room r;
             const float p0[3] = {0.5f, 0, 0.5f}, p1[3] = {-1.0f, 0, 0.5f};
             float t, normal[3];
             uint32_t mask = 7;
             ASSERT_EQ(r.query->surfaceRaycast(r.cell(0, 0), p0, p1, r.filter, &t, normal, &mask, nullptr, nullptr),
                       kNavSuccess);
             // The border at x 0 is 0.5 m into a ray of 1.5 m. No polygon lies beyond it, so the
             // mask changes from 7 to 0, which tells a border from a filtered polygon. Cost and
             // height may be null.
             EXPECT_NEAR(t, 1.0f / 3.0f, 1e-6f);
             EXPECT_EQ(mask, 0u);
             EXPECT_FLOAT_EQ(std::fabs(normal[0]), 1.0f);
         }},
        {"slideAlongSurface to a target inside the start polygon returns the target and one visited polygon",
         [] {
             Room r;
             const float s[3] = {0.5f, 0, 0.5f}, e[3] = {0.7f, 0.3f, 0.6f};
             float out[3];
             NavPolyRef visited[4];
             int n = 0;
             EXPECT_EQ(r.query->slideAlongSurface(r.cell(0, 0), s, e, r.filter, out, visited, &n, 4), kNavSuccess);
             EXPECT_EQ(n, 1);
             // The target is returned as given, including its y of 0.3; it is not lowered to the
             // floor at 0.
             EXPECT_EQ(out[0], 0.7f);
             EXPECT_EQ(out[1], 0.3f);
             EXPECT_EQ(out[2], 0.6f);
             // With room for exactly one polygon the status already carries kNavBufferTooSmall,
             // although the same move visited only one above. The flag therefore does not prove
             // that an entry was lost.
             EXPECT_EQ(r.query->slideAlongSurface(r.cell(0, 0), s, e, r.filter, out, visited, &n, 1),
                       kNavSuccess | kNavBufferTooSmall);
             EXPECT_EQ(n, 1);
         }},
        {"slideAlongSurface towards a wall stops on the last reachable edge",
         [] {
             Room r({W::QuadIndex(1, 2, 3)});
             const float s[3] = {1.5f, 0, 0.5f}, e[3] = {1.5f, 0, 2.5f};
             float out[3];
             NavPolyRef visited[8];
             int n = 0;
             // The wall cell starts at z 2, so the move ends on that edge, straight ahead of the
             // start. The visited list ends with the cell the point stopped in, not with the wall.
             EXPECT_EQ(r.query->slideAlongSurface(r.cell(1, 0), s, e, r.filter, out, visited, &n, 8), kNavSuccess);
             EXPECT_FLOAT_EQ(out[0], 1.5f);
             EXPECT_FLOAT_EQ(out[2], 2.0f);
             ASSERT_EQ(n, 2);
             EXPECT_EQ(visited[0], r.cell(1, 0));
             EXPECT_EQ(visited[1], r.cell(1, 1));
         }},
        {"an edge half covered by a portal gives one wall and one portal segment",
         [] {
             HalfPortal h;
             // A segment takes six floats, the x, y, z of its two ends.
             float segments[16 * 6];
             NavPolyRef refs[16];
             int n = 0;
             ASSERT_EQ(h.query->collectWallSegments(h.a(), h.filter, segments, refs, &n, 16), kNavSuccess);
             // Three whole walls on the other edges, then the east edge's portal and its wall.
             ASSERT_EQ(n, 5);
             int portals = 0, halfWalls = 0;
             for (int i = 0; i < n; ++i)
             {
                 const float* s = &segments[i * 6];
                 // Only the east edge has both ends at x 2; the north and south edges touch it
                 // with one end and are skipped.
                 if (s[0] != 2.0f || s[3] != 2.0f)
                     continue;
                 if (refs[i] == h.b())
                 {
                     ++portals;
                     // Portal and wall must meet without a gap: one spans z 0 to 1.0039, the other
                     // 1.0039 to 2. The shared point lies slightly past B's corner at z 1, and the
                     // tolerance of 1e-3 is too tight for a plain 1.
                     EXPECT_NEAR(s[2], 1.0039f, 1e-3f);
                     EXPECT_FLOAT_EQ(s[5], 0.0f);
                 }
                 else
                 {
                     ++halfWalls;
                     // Reference 0 marks a wall, while a portal carries the neighbour's reference.
                     EXPECT_EQ(refs[i], 0u);
                     EXPECT_FLOAT_EQ(s[2], 2.0f);
                     EXPECT_NEAR(s[5], 1.0039f, 1e-3f);
                 }
             }
             EXPECT_EQ(portals, 1);
             EXPECT_EQ(halfWalls, 1);
             // Without references only the walls come.
             ASSERT_EQ(h.query->collectWallSegments(h.a(), h.filter, segments, nullptr, &n, 16), kNavSuccess);
             EXPECT_EQ(n, 4);
             // Four walls do not fit into two places, so the count stops at 2.
             EXPECT_EQ(h.query->collectWallSegments(h.a(), h.filter, segments, nullptr, &n, 2),
                       kNavSuccess | kNavBufferTooSmall);
             EXPECT_EQ(n, 2);
         }},
        {"internal edges give walls only toward filtered neighbours, unless references are wanted",
         [] {
             Room r({W::QuadIndex(2, 1, 3)});
             float segments[16 * 6];
             NavPolyRef refs[16];
             int n = 0;
             ASSERT_EQ(r.query->collectWallSegments(r.cell(1, 1), r.filter, segments, nullptr, &n, 16), kNavSuccess);
             // Of the middle cell's four neighbours only the east one, starting at x 2, is refused
             // by the filter. With a reference buffer the three open edges are listed as well,
             // which makes 4.
             ASSERT_EQ(n, 1);
             EXPECT_FLOAT_EQ(segments[0], 2.0f);
             ASSERT_EQ(r.query->collectWallSegments(r.cell(1, 1), r.filter, segments, refs, &n, 16), kNavSuccess);
             EXPECT_EQ(n, 4);
         }},
        {"collectLocalPolygons gathers the polygons whose portals lie in the circle; capacity 0 answers 0x10",
         [] {
             Room r;
             const float c[3] = {1.5f, 0, 1.5f};
             NavPolyRef refs[16], parents[16];
             int n = 0;
             ASSERT_EQ(r.query->collectLocalPolygons(r.cell(1, 1), c, 0.6f, r.filter, refs, parents, &n, 16),
                       kNavSuccess);
             // The four sides are 0.5 m from the centre, within the radius of 0.6, so four
             // neighbours join the start. The diagonal cells stay out: the portals leading to them
             // come no nearer than the middle cell's corners, about 0.71 m away.
             EXPECT_EQ(n, 5);
             EXPECT_EQ(refs[0], r.cell(1, 1));
             // The start has no parent and gets 0; the others name the polygon they were reached
             // from.
             EXPECT_EQ(parents[0], 0u);
             for (int i = 1; i < n; ++i)
                 EXPECT_EQ(parents[i], r.cell(1, 1));
             EXPECT_EQ(r.query->collectLocalPolygons(r.cell(1, 1), c, 0.6f, r.filter, refs, parents, &n, 0),
                       kNavSuccess | kNavBufferTooSmall);
             EXPECT_EQ(n, 0);
             EXPECT_EQ(r.query->collectLocalPolygons(r.cell(1, 1), c, 0.6f, r.filter, refs, parents, &n, 3),
                       kNavSuccess | kNavBufferTooSmall);
             EXPECT_EQ(n, 3);
         }},
        {"findClosestEdge from a region of passable polygons finds its nearest border edge",
         [] {
             Room r;
             // The nearest edge of the start cell is 0.2 m away at z 1, but it leads to a passable
             // cell and is no wall. The search crosses it and finds the border at z 0, 1.2 m away,
             // ahead of the sides at 1.5 m.
             const float p[3] = {1.5f, 0, 1.2f};
             uint32_t mask = 9;
             float normal[3], pos[3];
             ASSERT_EQ(r.query->findClosestEdge(r.cell(1, 1), p, r.filter, &mask, normal, pos), kNavSuccess);
             EXPECT_EQ(mask, 0u);
             EXPECT_FLOAT_EQ(pos[0], 1.5f);
             EXPECT_FLOAT_EQ(pos[2], 0.0f);
             EXPECT_FLOAT_EQ(std::fabs(normal[2]), 1.0f);
         }},
        {"findClosestEdge stops at a filtered polygon with its flags; a filtered start answers the start",
         [] {
             Room r({W::QuadIndex(2, 1, 3)});
             const float p[3] = {1.5f, 0, 1.2f};
             uint32_t mask = 9;
             float normal[3], pos[3];
             ASSERT_EQ(r.query->findClosestEdge(r.cell(1, 1), p, r.filter, &mask, normal, pos), kNavSuccess);
             // The wall cell's edge at x 2 is 0.5 m away and now beats the border at 1.2 m. The
             // mask tells them apart: the cell's flags here, 0 for a border.
             EXPECT_EQ(mask, 2u);
             EXPECT_FLOAT_EQ(pos[0], 2.0f);
             EXPECT_FLOAT_EQ(pos[2], 1.2f);
             const float inside[3] = {2.5f, 0.0f, 1.5f};
             // The start is itself refused, so the query answers with the given point, a zero
             // normal and that cell's own flags.
             ASSERT_EQ(r.query->findClosestEdge(r.cell(2, 1), inside, r.filter, &mask, normal, pos), kNavSuccess);
             EXPECT_EQ(mask, 2u);
             EXPECT_EQ(pos[0], 2.5f);
             EXPECT_EQ(normal[0], 0.0f);
             // Reference 0 gives kNavFailure in this query.
             EXPECT_EQ(r.query->findClosestEdge(0, p, r.filter, &mask, normal, pos), kNavFailure);
         }},
        {"getPolygonEdge answers 0 past the vertex count",
         [] {
             Room r;
             float a[3], b[3];
             // The return value is 1 or 0, not a NavStatus. Edge 2 starts at corner 2, which is
             // (1, 1) in the first cell.
             EXPECT_EQ(r.query->getPolygonEdge(r.cell(0, 0), 2, a, b), 1);
             EXPECT_FLOAT_EQ(a[0], 1.0f);
             EXPECT_FLOAT_EQ(a[2], 1.0f);
             // A quad has edges 0 to 3, so 4 is the first index refused.
             EXPECT_EQ(r.query->getPolygonEdge(r.cell(0, 0), 4, a, b), 0);
         }},
    };
    // When an ASSERT fails, only its own case ends early, and the fixture's destructor still frees
    // the query.
    for (const SurfaceCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.check();
    }
}
} // namespace
