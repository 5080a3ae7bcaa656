/*
 * Puts tiles side by side, on top of each other or alone and checks the links that result, by
 * their reference, side and edge or by hand-worked totals. Links are made as tiles are added: a
 * tile gets its internal ones, and edges facing a tile that is already there are joined from both
 * sides. Removing a tile takes the neighbours' links into it away again. For the totals, a 2 x 2
 * grid has 8 links inside and 2 more for each neighbour along a full side.
 */
#include "Tests/Runtime/Navigation/Mesh/NavTestMeshes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace navtest;

// The cross-tile links of a polygon.
std::vector<NavLink> ExternalLinks(const dtMeshTile* tile, int poly)
{
    std::vector<NavLink> out;
    for (const NavLink& l : LinksOf(tile, poly))
        if (l.side != kNavInsideTile)
            out.push_back(l);
    return out;
}

// Moves vertices and bounds together so that the box still encloses the geometry. Vertices are
// packed x, y, z, hence the step of 3.
void ShiftX(W::Tile& tile, float dx)
{
    for (size_t i = 0; i < tile.verts.size(); i += 3)
        tile.verts[i] += dx;
    tile.bmin[0] += dx;
    tile.bmax[0] += dx;
}

TEST(NavMeshLinking, SideBySideTilesLinkAcrossTheSharedEdge)
{
    TestMesh m;
    ASSERT_EQ(m.init(), kNavSuccess);
    ASSERT_EQ(m.add(Grid(0, 0)), kNavSuccess);
    ASSERT_EQ(m.add(Grid(1, 0)), kNavSuccess);
    const dtMeshTile* a = m.tile(0, 0);
    const dtMeshTile* b = m.tile(1, 0);
    const NavPolyRef baseA = m.mesh->tileReference(a);
    const NavPolyRef baseB = m.mesh->tileReference(b);
    // A's cells in column 1 (polygons 1 and 3) face B's cells in column 0 (polygons 0 and 2).
    const int eastOfA[2] = {1, 3}, westOfB[2] = {0, 2};
    for (int r = 0; r < 2; ++r)
    {
        const std::vector<NavLink> out = ExternalLinks(a, eastOfA[r]);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].ref, baseB | NavPolyRef(westOfB[r]));
        // Side 0 faces +x and side 4, its opposite, -x. On a grid cell edge 2 is the east one and
        // edge 0 the west one.
        EXPECT_EQ(out[0].side, 0);
        EXPECT_EQ(out[0].edge, 2);
        // The two edges have the same span, so the link covers its edge in full, 0 to 255.
        EXPECT_EQ(out[0].bmin, 0);
        EXPECT_EQ(out[0].bmax, 255);
        const std::vector<NavLink> back = ExternalLinks(b, westOfB[r]);
        ASSERT_EQ(back.size(), 1u);
        EXPECT_EQ(back[0].ref, baseA | NavPolyRef(eastOfA[r]));
        EXPECT_EQ(back[0].side, 4);
        EXPECT_EQ(back[0].edge, 0);
    }
    // Internal links stay in ascending edge order ahead of the external one prepended later.
    const std::vector<NavLink> all = LinksOf(a, 0);
    // Polygon 0 is the south-west cell: edge 1 leads to the cell north of it and edge 2 to the one
    // east.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].edge, 1);
    EXPECT_EQ(all[1].edge, 2);
    EXPECT_EQ(ExternalLinks(a, 0).size(), 0u);
}

// One placement of tile B beside tile A: how far it moves off the shared line at x = 2, its floor
// height, and whether links are expected.
struct EdgeMatchCase
{
    const char* name;
    float shiftX;
    float heightB;
    bool links;
};

TEST(NavMeshLinking, EdgesMatchWithinTheSlabAndTwiceTheClimb)
{
    const EdgeMatchCase cases[] = {
        {"slab coordinates 0.009 apart", 0.009f, 0.0f, true},
        {"slab coordinates 0.011 apart", 0.011f, 0.0f, false},
        {"height gap 0.9 under twice the climb", 0.0f, 0.9f, true},
        {"height gap 1.1 over twice the climb at both ends", 0.0f, 1.1f, false},
    };
    for (const EdgeMatchCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestMesh m;
        ASSERT_EQ(m.init(), kNavSuccess);
        W::Tile b = Grid(1, 0, 2, 2, 1.0f, c.heightB);
        ShiftX(b, c.shiftX);
        ASSERT_EQ(m.add(Grid(0, 0)), kNavSuccess);
        ASSERT_EQ(m.add(b), kNavSuccess);
        // Two pairs of cell edges meet on the shared line, so a match gives 2 links each way. Both
        // directions are counted because each tile holds its own.
        EXPECT_EQ(CountLinksInto(*m.mesh, m.tile(0, 0), m.tile(1, 0)), c.links ? 2 : 0);
        EXPECT_EQ(CountLinksInto(*m.mesh, m.tile(1, 0), m.tile(0, 0)), c.links ? 2 : 0);
    }
}

TEST(NavMeshLinking, SlopedEdgesThatCrossLink)
{
    TestMesh m;
    ASSERT_EQ(m.init(), kNavSuccess);
    // B's west edge climbs from -3 to +3 across A's flat edge: far apart at both ends, but crossing.
    W::Tile b = Grid(1, 0, 1, 1, 2.0f, 0.0f);
    b.verts[1] = -3.0f; // (2, z 0)
    b.verts[7] = 3.0f;  // (2, z 2)
    b.hasBounds = false;
    W::Tile a = Grid(0, 0, 1, 1, 2.0f, 0.0f);
    ASSERT_EQ(m.add(a), kNavSuccess);
    ASSERT_EQ(m.add(b), kNavSuccess);
    // The height differences at the two ends are -3 and +3, each beyond the limit tested above.
    // The change of sign means that the edges cross midway, at z = 1, and that is enough for a
    // link.
    EXPECT_EQ(CountLinksInto(*m.mesh, m.tile(0, 0), m.tile(1, 0)), 1);
}

TEST(NavMeshLinking, ShortLinkCapacityLosesExactlyTheLinksThatDoNotFit)
{
    for (int capacity : {8, 6})
    {
        SCOPED_TRACE(capacity);
        TestMesh m;
        ASSERT_EQ(m.init(), kNavSuccess);
        // A lone 2 x 2 grid makes 8 internal links.
        W::Tile tile = Grid(0, 0);
        tile.linkCapacity = capacity;
        ASSERT_EQ(m.add(tile), kNavSuccess);
        EXPECT_EQ(CountLinks(m.tile(0, 0)), capacity);
    }
}

TEST(NavMeshLinking, RemovingATileDropsExactlyTheNeighboursLinksIntoIt)
{
    TestMesh m;
    ASSERT_EQ(m.init(), kNavSuccess);
    NavPolyRef middle = 0;
    ASSERT_EQ(m.add(Grid(0, 0)), kNavSuccess);
    ASSERT_EQ(m.add(Grid(1, 0), &middle), kNavSuccess);
    ASSERT_EQ(m.add(Grid(2, 0)), kNavSuccess);
    ASSERT_EQ(m.add(Grid(1, 1)), kNavSuccess);
    const dtMeshTile* west = m.tile(0, 0);
    const dtMeshTile* east = m.tile(2, 0);
    const dtMeshTile* north = m.tile(1, 1);
    // 8 internal links plus 2 to the middle tile. The north tile meets the west and east ones at a
    // corner only, which gives no links.
    EXPECT_EQ(CountLinks(west), 10);
    EXPECT_EQ(CountLinks(east), 10);
    EXPECT_EQ(CountLinks(north), 10);
    ASSERT_EQ(m.mesh->removeTile(middle, nullptr, nullptr), kNavSuccess);
    EXPECT_EQ(CountLinks(west), 8);
    EXPECT_EQ(CountLinks(east), 8);
    EXPECT_EQ(CountLinks(north), 8);
    // Each link that remains must resolve; one left pointing into the removed tile would fail
    // here.
    for (const dtMeshTile* t : {west, east, north})
        for (int32_t p = 0; p < t->header->polyCount; ++p)
            for (const NavLink& l : LinksOf(t, p))
                EXPECT_TRUE(m.mesh->isValidReference(l.ref));
    // The freed links serve again when the tile comes back.
    ASSERT_EQ(m.mesh->addTile(m.blocks[1].data(), int(m.blocks[1].size()), 0, 0, &middle), kNavSuccess);
    EXPECT_EQ(CountLinks(west), 10);
    // 8 inside plus 2 to each of the three neighbours.
    EXPECT_EQ(CountLinks(m.tile(1, 0)), 8 + 6);
}

TEST(NavMeshLinking, LayersOfOneColumnLinkThroughTheirPortals)
{
    TestMesh m;
    ASSERT_EQ(m.init(), kNavSuccess);
    // A bridge tile one layer up in the same column, its west edge a portal onto side 4.
    W::Tile ground = Grid(1, 0);
    W::Tile bridge = Grid(1, 0);
    // The layer tells this tile from the ground tile at the same grid position.
    bridge.layer = 1;
    ASSERT_EQ(m.add(Grid(0, 0)), kNavSuccess);
    ASSERT_EQ(m.add(ground), kNavSuccess);
    ASSERT_EQ(m.add(bridge), kNavSuccess);
    // Both layers link to the western tile; the layers' own portals face no edge of each other.
    EXPECT_EQ(CountLinksInto(*m.mesh, m.tile(0, 0), m.tile(1, 0, 0)), 2);
    EXPECT_EQ(CountLinksInto(*m.mesh, m.tile(0, 0), m.tile(1, 0, 1)), 2);
}

struct ConnectionCase
{
    const char* name;
    bool bidirectional;
};

TEST(NavMeshLinking, OffMeshConnectionsLinkTheirEnds)
{
    for (const ConnectionCase& c : {ConnectionCase{"both ways", true}, ConnectionCase{"one way", false}})
    {
        SCOPED_TRACE(c.name);
        TestMesh m;
        ASSERT_EQ(m.init(), kNavSuccess);
        W::Tile a = Grid(0, 0);
        W::OffMeshConnection inside;
        inside.start[0] = 0.5f, inside.start[2] = 0.5f;
        inside.end[0] = 1.5f, inside.end[2] = 1.5f;
        inside.bidirectional = c.bidirectional;
        // The copy shares start and direction. Its end at x 2.5 lies in the next tile, which is
        // added after this one, so that end is linked when the neighbour arrives.
        W::OffMeshConnection across = inside;
        across.end[0] = 2.5f, across.end[1] = 0.2f, across.end[2] = 0.5f;
        a.offMesh = {inside, across};
        ASSERT_EQ(m.add(a), kNavSuccess);
        ASSERT_EQ(m.add(Grid(1, 0)), kNavSuccess);
        const dtMeshTile* ta = m.tile(0, 0);
        const dtMeshTile* tb = m.tile(1, 0);
        const NavPolyRef baseA = m.mesh->tileReference(ta);
        const NavPolyRef baseB = m.mesh->tileReference(tb);
        ASSERT_EQ(ta->offMeshCons[1].side, 0);

        // The connection polygons (4 and 5) link to the ground under each end.
        const std::vector<NavLink> own = LinksOf(ta, 4);
        ASSERT_EQ(own.size(), 2u);
        EXPECT_EQ(own[0].ref, baseA | 3u);
        EXPECT_EQ(own[0].edge, 1);
        EXPECT_EQ(own[1].ref, baseA | 0u);
        EXPECT_EQ(own[1].edge, 0);
        const std::vector<NavLink> far = LinksOf(ta, 5);
        ASSERT_EQ(far.size(), 2u);
        EXPECT_EQ(far[0].ref, baseB | 0u);
        EXPECT_EQ(far[0].edge, 1);
        EXPECT_EQ(far[0].side, 0);
        // The landing end was snapped onto the ground.
        EXPECT_FLOAT_EQ(ta->verts[ta->polys[5].verts[1] * 3 + 1], 0.0f);

        // Counts the ways from a ground polygon into a connection; edge 0xFF marks such a link.
        // The start polygon has one in both cases, the end polygon only if the connection is
        // two-way.
        auto linksToConnection = [&](const dtMeshTile* t, int poly, NavPolyRef connection) {
            int n = 0;
            for (const NavLink& l : LinksOf(t, poly))
                n += l.ref == connection && l.edge == 0xFF;
            return n;
        };
        EXPECT_EQ(linksToConnection(ta, 0, baseA | 4u), 1);
        EXPECT_EQ(linksToConnection(ta, 3, baseA | 4u), c.bidirectional ? 1 : 0);
        EXPECT_EQ(linksToConnection(ta, 0, baseA | 5u), 1);
        EXPECT_EQ(linksToConnection(tb, 0, baseA | 5u), c.bidirectional ? 1 : 0);
    }
}
} // namespace
