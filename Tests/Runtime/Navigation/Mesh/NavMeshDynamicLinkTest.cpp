/*
 * Adds, queries and removes off-mesh links at run time on flat meshes, and checks the lists and
 * pools behind them. A link's record is kept with its start tile, and the link and the ground
 * polygons at its ends refer to each other through extra-link lists. The last test turns to
 * connections stored in tile data, which are polygons of their tile and accept state changes that
 * run-time links refuse. Every test builds a fresh mesh, but inside a test the steps depend on the
 * ones before.
 */
#include "Tests/Runtime/Navigation/Mesh/NavTestMeshes.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using namespace navtest;

// Four 2 x 2 tiles of 1 m cells, 2 m to a tile, on one flat floor.
void FourTiles(TestMesh& m)
{
    // ASSERT macros need a void function, so the mesh is passed in to be filled. A failure leaves
    // this helper alone; the calling test runs on.
    ASSERT_EQ(m.init(), kNavSuccess);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            ASSERT_EQ(m.add(Grid(x, y)), kNavSuccess);
}

// Takes a ground polygon or a link. The records are copied in list order, so the result stays good
// after a later removal changes the list.
std::vector<NavLink> ExtraLinks(const dtNavMesh& mesh, NavPolyRef ref)
{
    std::vector<NavLink> out;
    const dtMeshTile* tile = mesh.tileFromReference(ref);
    for (const NavLink* l = mesh.firstExtraLink(tile, ref); l; l = mesh.nextExtraLink(tile, l))
        out.push_back(*l);
    return out;
}

TEST(NavMeshDynamicLinks, AnEndBeyondACornerTakesTheDiagonalSideAndLandsInTheDiagonalTile)
{
    TestMesh m;
    FourTiles(m);
    // Tiles are 2 m wide, so 1.5 falls in tile (0, 0), cell (1, 1), which is polygon 3, and 2.5 in
    // tile (1, 1), cell (0, 0), which is polygon 0.
    const float start[3] = {1.5f, 0, 1.5f}, end[3] = {2.5f, 0.1f, 2.5f};
    const uint32_t counter = m.mesh->changeCounter();
    const NavPolyRef link = m.mesh->addDynamicOffMeshLink(start, end, 42, 1, 3);
    ASSERT_NE(link, 0u);
    EXPECT_EQ(m.mesh->changeCounter(), counter + 1);
    const dtDynamicOffMeshLink* record = m.mesh->findDynamicOffMeshLink(link);
    ASSERT_NE(record, nullptr);
    // Side 1 is the diagonal towards +x and +z; the back link checked below carries the opposite
    // side, 1 + 4 = 5.
    EXPECT_EQ(record->side, 1);
    EXPECT_EQ(record->areaMask, 1u << 3);
    EXPECT_EQ(record->costOverride, -1.0f);
    EXPECT_FLOAT_EQ(record->snappedEnd[1], 0.0f);
    const NavPolyRef startPoly = m.mesh->tileReference(m.tile(0, 0)) | 3u;
    const NavPolyRef endPoly = m.mesh->tileReference(m.tile(1, 1)) | 0u;
    // Its own list holds the end link first.
    const std::vector<NavLink> own = ExtraLinks(*m.mesh, link);
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0].ref, endPoly);
    EXPECT_EQ(own[0].edge, 1);
    EXPECT_EQ(own[1].ref, startPoly);
    EXPECT_EQ(own[1].edge, 0);
    const std::vector<NavLink> fromEnd = ExtraLinks(*m.mesh, endPoly);
    ASSERT_EQ(fromEnd.size(), 1u);
    EXPECT_EQ(fromEnd[0].ref, link);
    EXPECT_EQ(fromEnd[0].side, 5);

    float a[3], b[3];
    // Entered from the end polygon, the points swap: a is the link's end at 2.5 and b its start at
    // 1.5.
    ASSERT_EQ(m.mesh->getOffMeshLinkEndPoints(endPoly, link, a, b), kNavSuccess);
    EXPECT_FLOAT_EQ(a[0], 2.5f);
    EXPECT_FLOAT_EQ(b[0], 1.5f);
    uint32_t user = 0;
    // Starting at 9 shows that the call really writes the 0 expected below.
    uint16_t type = 9;
    int active = 0;
    EXPECT_EQ(m.mesh->getOffMeshLinkData(link, &user, &type, &active), 1);
    EXPECT_EQ(user, 42u);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(active, 1);

    // Removing the end tile drops only the back link; removing the start tile drops the link.
    ASSERT_EQ(m.mesh->removeTile(m.mesh->tileReference(m.tile(1, 1)), nullptr, nullptr), kNavSuccess);
    EXPECT_NE(m.mesh->findDynamicOffMeshLink(link), nullptr);
    ASSERT_EQ(m.mesh->removeTile(m.mesh->tileReference(m.tile(0, 0)), nullptr, nullptr), kNavSuccess);
    EXPECT_EQ(m.mesh->findDynamicOffMeshLink(link), nullptr);
}

TEST(NavMeshDynamicLinks, AOneWayLinkHasNoLinkFromItsEndPolygon)
{
    TestMesh m;
    FourTiles(m);
    const float start[3] = {0.5f, 0, 0.5f}, end[3] = {2.5f, 0, 0.5f};
    // The fourth argument is the direction: 0 gives the end polygon no link back, 1 gives it one.
    const NavPolyRef link = m.mesh->addDynamicOffMeshLink(start, end, 0, 0, 0);
    ASSERT_NE(link, 0u);
    const NavPolyRef startPoly = m.mesh->tileReference(m.tile(0, 0)) | 0u;
    const NavPolyRef endPoly = m.mesh->tileReference(m.tile(1, 0)) | 0u;
    EXPECT_TRUE(m.mesh->hasLinkToDynamicOffMeshLink(startPoly, link));
    EXPECT_FALSE(m.mesh->hasLinkToDynamicOffMeshLink(endPoly, link));
    EXPECT_TRUE(ExtraLinks(*m.mesh, endPoly).empty());
    EXPECT_EQ(m.mesh->findDynamicOffMeshLink(link)->side, 0);
    // Polygons and static references are never refused.
    EXPECT_TRUE(m.mesh->hasLinkToDynamicOffMeshLink(endPoly, startPoly));
}

TEST(NavMeshDynamicLinks, RemovalCostsAndReferences)
{
    TestMesh m;
    FourTiles(m);
    const float start[3] = {0.5f, 0, 0.5f}, end[3] = {1.5f, 0, 1.5f};
    const NavPolyRef link = m.mesh->addDynamicOffMeshLink(start, end, 7, 1, 2);
    ASSERT_NE(link, 0u);
    // Both ends lie in one tile, so there is no neighbour side to name and 0xFF is stored.
    EXPECT_EQ(m.mesh->findDynamicOffMeshLink(link)->side, 0xFF);

    // A link reference is not a polygon, but the link lookups know it.
    EXPECT_FALSE(m.mesh->isValidReference(link));
    EXPECT_NE(m.mesh->findDynamicOffMeshLink(link), nullptr);
    uint32_t user = 0;
    EXPECT_EQ(m.mesh->getOffMeshLinkUserId(link, user), kNavSuccess);
    EXPECT_EQ(user, 7u);

    // A cost of -3 is stored as -1; 0 is a real override.
    ASSERT_EQ(m.mesh->setOffMeshLinkCostOverride(link, -3.0f), kNavSuccess);
    EXPECT_EQ(m.mesh->findDynamicOffMeshLink(link)->costOverride, -1.0f);
    ASSERT_EQ(m.mesh->setOffMeshLinkCostOverride(link, 0.0f), kNavSuccess);
    EXPECT_EQ(m.mesh->findDynamicOffMeshLink(link)->costOverride, 0.0f);
    // Activation and owner words are for stored connections only.
    EXPECT_EQ(m.mesh->setOffMeshLinkActive(link, 0), kNavFailure);
    EXPECT_EQ(m.mesh->setOffMeshLinkUserId(link, 1), kNavFailure);

    const int slot = int(m.mesh->decodeSlot(link));
    const NavPolyRef startPoly = m.mesh->tileReference(m.tile(0, 0)) | 0u;
    m.mesh->removeDynamicOffMeshLink(link);
    EXPECT_TRUE(ExtraLinks(*m.mesh, startPoly).empty());
    EXPECT_FALSE(m.mesh->hasLinkToDynamicOffMeshLink(startPoly, link));
    // A copy, because the pointer alone would show the later state in both comparisons.
    const dtTileLinkTable before = *m.mesh->linkTable(slot);
    const uint32_t counter = m.mesh->changeCounter();
    // The second removal changes only the counter.
    m.mesh->removeDynamicOffMeshLink(link);
    const dtTileLinkTable after = *m.mesh->linkTable(slot);
    EXPECT_EQ(m.mesh->changeCounter(), counter + 1);
    // Freeing a record twice would put it at the head of its free list again, so equal heads show
    // that the second call released nothing.
    EXPECT_EQ(after.extraLinks.freeHead, before.extraLinks.freeHead);
    EXPECT_EQ(after.dynamicLinks.freeHead, before.dynamicLinks.freeHead);
    EXPECT_EQ(after.dynamicList, before.dynamicList);
    EXPECT_EQ(after.dynamicList, -1);

    // The freed records serve the next link, which gets the same reference.
    EXPECT_EQ(m.mesh->addDynamicOffMeshLink(start, end, 7, 1, 2), link);
    m.mesh->releaseDynamicLinks();
    EXPECT_TRUE(ExtraLinks(*m.mesh, startPoly).empty());
}

TEST(NavMeshDynamicLinks, PoolsGrowByDoublingAndEndsOffTheMeshAreRefused)
{
    TestMesh m;
    FourTiles(m);
    const float start[3] = {0.5f, 0, 0.5f}, end[3] = {1.5f, 0, 0.5f};
    std::vector<NavPolyRef> links;
    // The same two ends five times give five separate links. Each is two-way and takes four extra
    // links: two in its own list, for end and start, and one from each ground polygon.
    for (int i = 0; i < 5; ++i)
        links.push_back(m.mesh->addDynamicOffMeshLink(start, end, uint32_t(i), 1, 0));
    for (NavPolyRef l : links)
        EXPECT_NE(l, 0u);
    const dtTileLinkTable* table = m.mesh->linkTable(int(m.mesh->decodeSlot(links[0])));
    EXPECT_EQ(table->dynamicLinks.capacity, 8);
    EXPECT_EQ(table->extraLinks.capacity, 32); // 4 a link: 20 in pools of 4, 8, 16, 32

    // The floor is at y 0 and spans x from 0 to 4: 0.6 is too high, 5.5 lies beyond the last tile
    // and -0.6 too far outside the west edge. A refused link returns 0.
    const float tooHigh[3] = {1.5f, 0.6f, 0.5f};
    const float offMesh[3] = {5.5f, 0, 0.5f};
    const float tooFar[3] = {-0.6f, 0, 0.5f};
    EXPECT_EQ(m.mesh->addDynamicOffMeshLink(start, tooHigh, 0, 1, 0), 0u);
    EXPECT_EQ(m.mesh->addDynamicOffMeshLink(start, offMesh, 0, 1, 0), 0u);
    EXPECT_EQ(m.mesh->addDynamicOffMeshLink(tooFar, end, 0, 1, 0), 0u);
    // An area is stored as the bit 1u << area, and 32 is past the last bit of a 32-bit word.
    EXPECT_EQ(m.mesh->addDynamicOffMeshLink(start, end, 0, 1, 32), 0u);
}

TEST(NavMeshDynamicLinks, StoredConnectionState)
{
    TestMesh m;
    ASSERT_EQ(m.init(), kNavSuccess);
    W::Tile tile = Grid(0, 0);
    W::OffMeshConnection con;
    con.start[0] = con.start[2] = 0.5f;
    con.end[0] = con.end[2] = 1.5f;
    con.area = 4;
    con.linkType = 77;
    con.userId = 5;
    tile.offMesh.push_back(con);
    ASSERT_EQ(m.add(tile), kNavSuccess);
    const NavPolyRef connection = m.mesh->encodeLinkRef(0, 0);
    // The four ground cells are polygons 0 to 3, so the first connection is polygon 4. One lower
    // is a ground polygon and has no connection index.
    EXPECT_EQ(connection, m.mesh->tileReference(m.tile(0, 0)) | 4u);
    EXPECT_EQ(m.mesh->getOffMeshConnectionIndex(connection), 0);
    EXPECT_EQ(m.mesh->getOffMeshConnectionIndex(connection - 1), -1);
    uint32_t user = 0;
    uint16_t type = 0;
    int active = 0;
    ASSERT_EQ(m.mesh->getOffMeshLinkData(connection, &user, &type, &active), 1);
    EXPECT_EQ(user, 5u);
    EXPECT_EQ(type, 77);
    EXPECT_EQ(active, 1);
    // Switching off clears the polygon's flags; switching on sets them again from the area, 1u <<
    // 4 for area 4.
    ASSERT_EQ(m.mesh->setOffMeshLinkActive(connection, 0), kNavSuccess);
    EXPECT_EQ(m.tile(0, 0)->polys[4].flags, 0u);
    ASSERT_EQ(m.mesh->setOffMeshLinkActive(connection, 1), kNavSuccess);
    EXPECT_EQ(m.tile(0, 0)->polys[4].flags, 1u << 4);
    ASSERT_EQ(m.mesh->setOffMeshLinkUserId(connection, 99), kNavSuccess);
    EXPECT_EQ(m.mesh->getOffMeshLinkUserId(connection, user), kNavSuccess);
    EXPECT_EQ(user, 99u);
    ASSERT_EQ(m.mesh->setOffMeshLinkCostOverride(connection, -3.0f), kNavSuccess);
    EXPECT_EQ(m.tile(0, 0)->offMeshCons[0].costOverride, -1.0f);
    // Entered from the end polygon, the end points come the other way round.
    float a[3], b[3];
    const NavPolyRef startPoly = m.mesh->tileReference(m.tile(0, 0)) | 0u;
    const NavPolyRef endPoly = m.mesh->tileReference(m.tile(0, 0)) | 3u;
    ASSERT_EQ(m.mesh->getOffMeshLinkEndPoints(startPoly, connection, a, b), kNavSuccess);
    EXPECT_FLOAT_EQ(a[0], 0.5f);
    ASSERT_EQ(m.mesh->getOffMeshLinkEndPoints(endPoly, connection, a, b), kNavSuccess);
    EXPECT_FLOAT_EQ(a[0], 1.5f);
    // A ground polygon is no connection. This call reports that with a failure status, while the
    // next one returns 0 for not found.
    EXPECT_EQ(m.mesh->getOffMeshLinkEndPoints(startPoly, startPoly, a, b), kNavFailure);
    EXPECT_EQ(m.mesh->getOffMeshLinkData(startPoly, &user, &type, &active), 0);
}
} // namespace
