// Boxes cut out of a tile: the hull a box gives, the pieces left of the polygons it covers, the
// shared grid of their vertices and the links between them, and the detail of rebuilt polygons.
#include "Runtime/Navigation/Mesh/NavTileCarving.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Navigation/Mesh/NavMesh.h"
#include "Tests/Runtime/Navigation/Mesh/NavTestMeshes.h"

using namespace navtest;

namespace
{
constexpr float kQuarterTurn = 1.5707963f;

NavCarveBox Box(const Vector3f& position, const Vector3f& extents, float yaw = 0.0f,
                const Vector3f& scale = Vector3f(1, 1, 1))
{
    NavCarveBox box;
    box.localToWorld.SetTRS(position, EulerToQuaternion(Vector3f(0, yaw, 0)), scale);
    box.extents = extents;
    ComputeCarveBoxBounds(box);
    return box;
}

// A 4 x 4 tile of 1 m cells from the origin at height 0 with agents of the radius (searches reach
// 1 m above the ground).
W::Tile Floor(float agentRadius)
{
    W::Tile tile = Grid(0, 0, 4, 4);
    tile.walkableRadius = agentRadius;
    return tile;
}

float AreaXZ(const dtMeshTile* tile, int poly)
{
    const NavPolygon& p = tile->polys[poly];
    const float* q = &tile->verts[p.verts[0] * 3];
    float area = 0.0f;
    for (int i = 2; i < p.vertCount; ++i)
    {
        const float* a = &tile->verts[p.verts[i - 1] * 3];
        const float* b = &tile->verts[p.verts[i] * 3];
        area += (a[2] - q[2]) * (b[0] - q[0]) - (a[0] - q[0]) * (b[2] - q[2]);
    }
    return area * 0.5f;
}

float GroundArea(const dtMeshTile* tile)
{
    float area = 0.0f;
    for (int i = 0; i < tile->header->polyCount; ++i)
        if (tile->polys[i].type() == 0)
            area += AreaXZ(tile, i);
    return area;
}

// The ground polygon whose x-z outline holds the point inside (not on an edge), or -1.
int PolygonAt(const dtMeshTile* tile, float x, float z)
{
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const NavPolygon& p = tile->polys[i];
        if (p.type() != 0)
            continue;
        bool inside = true;
        for (int j = 0; j < p.vertCount && inside; ++j)
        {
            const float* a = &tile->verts[p.verts[j] * 3];
            const float* b = &tile->verts[p.verts[(j + 1) % p.vertCount] * 3];
            inside = (b[2] - a[2]) * (x - a[0]) - (b[0] - a[0]) * (z - a[2]) > 0.0f;
        }
        if (inside)
            return i;
    }
    return -1;
}
} // namespace

TEST(NavTileCarving, TheHullFollowsTheBoxAxesAndCarvesOnlyWhatAnAgentCouldTouch)
{
    // The floor's searches reach 1 m, so an agent under a box floating 0.9 m up still touches it.
    const struct
    {
        const char* name;
        NavCarveBox box;
        int planes;
        bool carves;
    } cases[] = {
        {"an axis-aligned box: two planes per axis", Box(Vector3f(2, 0, 2), Vector3f(0.4f, 0.5f, 0.4f)), 6, true},
        {"turned 45 degrees about y: bevels for x and z",
         Box(Vector3f(2, 0, 2), Vector3f(0.4f, 0.5f, 0.4f), kQuarterTurn / 2), 10, true},
        {"no width", Box(Vector3f(2, 0, 2), Vector3f(0.4f, 0.5f, 0.4f), 0, Vector3f(0, 1, 1)), 0, false},
        {"no height", Box(Vector3f(2, 0, 2), Vector3f(0.4f, 0.5f, 0.4f), 0, Vector3f(1, 0, 1)), 0, false},
        {"no depth", Box(Vector3f(2, 0, 2), Vector3f(0.4f, 0.5f, 0.4f), 0, Vector3f(1, 1, 0)), 0, false},
        {"floating 1.1 m above the ground", Box(Vector3f(2, 1.6f, 2), Vector3f(0.4f, 0.5f, 0.4f)), 6, false},
        {"floating 0.9 m above the ground", Box(Vector3f(2, 1.4f, 2), Vector3f(0.4f, 0.5f, 0.4f)), 6, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NavCarvePlane planes[kNavMaxCarvePlanes];
        EXPECT_EQ(BuildCarveHull(c.box, 0.5f, 1.0f, Vector3f(0, 0, 0), planes), c.planes);
        TestMesh m;
        ASSERT_FALSE(NavFailed(m.init(16, 4.0f)));
        ASSERT_FALSE(NavFailed(m.add(Floor(0.5f))));
        EXPECT_EQ(CarveNavMeshTile(*m.mesh, 0, &c.box, 1), c.carves);
        EXPECT_EQ(PolygonAt(m.tile(0, 0), 2.3f, 2.3f) == -1, c.carves);
    }
}

TEST(NavTileCarving, AHoleLeavesPiecesOnTheGridThatShareTheirCornersAndKnowEachOther)
{
    TestMesh m;
    ASSERT_FALSE(NavFailed(m.init(16, 4.0f)));
    ASSERT_FALSE(NavFailed(m.add(Floor(0.0f))));
    // Agents of no radius: the hole is the box itself, inside cell (1, 1), turned a little so that
    // its corners fall between grid points.
    const NavCarveBox box = Box(Vector3f(1.5f, 0, 1.5f), Vector3f(0.25f, 0.5f, 0.25f), 0.3f);
    ASSERT_TRUE(CarveNavMeshTile(*m.mesh, 0, &box, 1));
    const dtMeshTile* tile = m.tile(0, 0);
    ASSERT_NE(tile, nullptr);

    EXPECT_NEAR(GroundArea(tile), 16.0f - 0.25f, 0.02f);
    EXPECT_EQ(PolygonAt(tile, 1.5f, 1.5f), -1);
    for (const auto& p : {std::make_pair(1.05f, 1.05f), std::make_pair(1.95f, 1.5f), std::make_pair(3.5f, 3.5f)})
        EXPECT_NE(PolygonAt(tile, p.first, p.second), -1) << p.first << ", " << p.second;

    // The tile's centre is (2, 0, 2): every corner in use sits on the 0.01 grid round it, and no two
    // corners in use are at the same place.
    std::map<std::tuple<long, long, long>, int> corners;
    for (int i = 0; i < tile->header->polyCount; ++i)
        for (int j = 0; j < tile->polys[i].vertCount; ++j)
        {
            const int v = tile->polys[i].verts[j];
            const float* p = &tile->verts[v * 3];
            const float grid[3] = {(p[0] - 2.0f) * 100.0f, p[1] * 100.0f, (p[2] - 2.0f) * 100.0f};
            for (float g : grid)
                EXPECT_NEAR(g, std::round(g), 1e-3f);
            const auto key = std::make_tuple(std::lround(grid[0]), std::lround(grid[1]), std::lround(grid[2]));
            const auto found = corners.emplace(key, v);
            EXPECT_EQ(found.first->second, v) << "corner " << v << " repeats corner " << found.first->second;
        }

    // Pieces that meet along an edge name each other on it.
    int internalEdges = 0;
    for (int i = 0; i < tile->header->polyCount; ++i)
    {
        const NavPolygon& p = tile->polys[i];
        for (int j = 0; j < p.vertCount; ++j)
        {
            if (p.neis[j] == 0 || (p.neis[j] & kNavExternalEdge) != 0)
                continue;
            ++internalEdges;
            const NavPolygon& q = tile->polys[p.neis[j] - 1];
            bool back = false;
            for (int k = 0; k < q.vertCount; ++k)
                back = back || (q.neis[k] == i + 1 && q.verts[k] == p.verts[(j + 1) % p.vertCount] &&
                                q.verts[(k + 1) % q.vertCount] == p.verts[j]);
            EXPECT_TRUE(back) << "polygon " << i << " edge " << j;
        }
    }
    // More than the 48 of the whole grid: the ring round the hole is linked to the cells round it
    // and within itself, and the rebuilt tile has room for every one of those links.
    EXPECT_GT(internalEdges, 48);
    EXPECT_EQ(CountLinks(tile), internalEdges);
}

TEST(NavTileCarving, ACoveredCellGoesAndOneTouchedAtACornerIsRebuiltWhole)
{
    // Cells (0, 0) and (3, 3) carry a detail vertex at their middles; a box over exactly cell (1, 1)
    // touches cell (0, 0) at the single point (1, 1).
    W::Tile floor = Floor(0.0f);
    floor.detail.resize(floor.polygons.size());
    for (int cell : {W::QuadIndex(0, 0, 4), W::QuadIndex(3, 3, 4)})
    {
        const float* corner = &floor.verts[floor.polygons[cell].verts[0] * 3];
        floor.detail[cell].verts = {corner[0] + 0.5f, 0.0f, corner[2] + 0.5f};
        floor.detail[cell].triangles = {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
    }
    TestMesh m;
    ASSERT_FALSE(NavFailed(m.init(16, 4.0f)));
    ASSERT_FALSE(NavFailed(m.add(floor)));
    const NavCarveBox box = Box(Vector3f(1.5f, 0, 1.5f), Vector3f(0.5f, 0.5f, 0.5f));
    ASSERT_TRUE(CarveNavMeshTile(*m.mesh, 0, &box, 1));
    const dtMeshTile* tile = m.tile(0, 0);
    ASSERT_NE(tile, nullptr);

    EXPECT_EQ(PolygonAt(tile, 1.5f, 1.5f), -1);
    EXPECT_NEAR(GroundArea(tile), 15.0f, 1e-4f);
    const int touched = PolygonAt(tile, 0.5f, 0.5f);
    ASSERT_NE(touched, -1);
    EXPECT_NEAR(AreaXZ(tile, touched), 1.0f, 1e-4f);
    // Rebuilt from the fan round the touching point, it has the plain fan of a new piece; the cell
    // no hull reached keeps its own detail.
    EXPECT_EQ(tile->detailMeshes[touched].vertCount, 0);
    EXPECT_EQ(tile->detailMeshes[touched].triCount, 2);
    const int untouched = PolygonAt(tile, 3.5f, 3.5f);
    ASSERT_NE(untouched, -1);
    EXPECT_EQ(tile->detailMeshes[untouched].vertCount, 1);
    EXPECT_EQ(tile->detailMeshes[untouched].triCount, 4);
}

TEST(NavTileCarving, BorderEdgesAlongTheTileSidesBecomePortalsAndOffMeshLinksStay)
{
    // Two tiles side by side; the box on the shared side cuts both, and the pieces on either side
    // still link across. The link in the first tile survives its rebuild.
    TestMesh m;
    ASSERT_FALSE(NavFailed(m.init(16, 4.0f, 16, 128)));
    W::Tile west = Floor(0.25f);
    W::OffMeshConnection jump;
    const float start[3] = {0.5f, 0, 0.5f}, end[3] = {0.5f, 0, 3.5f};
    std::copy(start, start + 3, jump.start);
    std::copy(end, end + 3, jump.end);
    west.offMesh.push_back(jump);
    ASSERT_FALSE(NavFailed(m.add(west)));
    W::Tile east = Grid(1, 0, 4, 4);
    east.walkableRadius = 0.25f;
    ASSERT_FALSE(NavFailed(m.add(east)));
    const int linksBefore = CountLinksInto(*m.mesh, m.tile(0, 0), m.tile(1, 0));
    ASSERT_GT(linksBefore, 0);

    const NavCarveBox box = Box(Vector3f(4.0f, 0, 2.0f), Vector3f(0.5f, 0.5f, 0.5f));
    ASSERT_TRUE(CarveNavMeshTile(*m.mesh, 0, &box, 1));
    ASSERT_TRUE(CarveNavMeshTile(*m.mesh, 1, &box, 1));
    const dtMeshTile* w = m.tile(0, 0);
    const dtMeshTile* e = m.tile(1, 0);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(PolygonAt(w, 3.6f, 2.0f), -1);
    EXPECT_EQ(PolygonAt(e, 4.4f, 2.0f), -1);
    // The side is open above and below the box.
    EXPECT_GT(CountLinksInto(*m.mesh, w, e), 0);
    EXPECT_GT(CountLinksInto(*m.mesh, e, w), 0);
    for (int i = 0; i < w->header->polyCount; ++i)
        for (int j = 0; j < w->polys[i].vertCount; ++j)
        {
            if (w->polys[i].type() != 0)
                continue;
            const float* a = &w->verts[w->polys[i].verts[j] * 3];
            const float* b = &w->verts[w->polys[i].verts[(j + 1) % w->polys[i].vertCount] * 3];
            if (a[0] == 4.0f && b[0] == 4.0f)
            {
                EXPECT_EQ(w->polys[i].neis[j], kNavExternalEdge | 0);
            }
        }

    ASSERT_EQ(w->header->offMeshConCount, 1);
    const NavOffMeshConnection& link = w->offMeshCons[0];
    EXPECT_EQ(link.poly, w->header->offMeshBase);
    const NavPolygon& linkPoly = w->polys[link.poly];
    EXPECT_EQ(linkPoly.type(), kNavPolyTypeOffMesh);
    EXPECT_EQ(w->verts[linkPoly.verts[1] * 3 + 2], 3.5f);
    EXPECT_NE(linkPoly.firstLink, kNavNullLink);
}

TEST(NavTileCarving, PiecesOfAHeightMeshTileKeepTheHeightsOfThePolygonTheyCameFrom)
{
    // Every cell's height triangles are the fan over its own corners, which a piece no longer has:
    // the corners come along as the piece's detail vertices.
    W::Tile floor = Floor(0.0f);
    floor.heightMesh = true;
    TestMesh m;
    ASSERT_FALSE(NavFailed(m.init(16, 4.0f)));
    ASSERT_FALSE(NavFailed(m.add(floor)));
    const NavCarveBox box = Box(Vector3f(1.5f, 0, 1.5f), Vector3f(0.25f, 0.5f, 0.25f));
    ASSERT_TRUE(CarveNavMeshTile(*m.mesh, 0, &box, 1));
    const dtMeshTile* tile = m.tile(0, 0);
    ASSERT_NE(tile, nullptr);
    ASSERT_EQ(tile->header->detailMeshCount, tile->header->polyCount);
    const int piece = PolygonAt(tile, 1.1f, 1.5f);
    ASSERT_NE(piece, -1);
    const NavPolygon& p = tile->polys[piece];
    const NavDetailMesh& d = tile->detailMeshes[piece];
    ASSERT_EQ(d.vertCount, 4);
    ASSERT_EQ(d.triCount, 2);
    for (uint32_t t = 0; t < d.triCount; ++t)
        for (uint16_t v : tile->detailTris[d.triBase + t].verts)
            EXPECT_GE(v, p.vertCount);
    // The corners of cell (1, 1).
    float lowest[2] = {10, 10}, highest[2] = {-10, -10};
    for (int k = 0; k < 4; ++k)
    {
        const float* v = &tile->detailVerts[(d.vertBase + k) * 3];
        lowest[0] = std::min(lowest[0], v[0]), lowest[1] = std::min(lowest[1], v[2]);
        highest[0] = std::max(highest[0], v[0]), highest[1] = std::max(highest[1], v[2]);
    }
    EXPECT_EQ(lowest[0], 1.0f);
    EXPECT_EQ(lowest[1], 1.0f);
    EXPECT_EQ(highest[0], 2.0f);
    EXPECT_EQ(highest[1], 2.0f);
}
