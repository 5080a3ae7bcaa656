/*
 * Checks how a mesh hands out, retires and resolves tile references, and which status each refused
 * call gives. Most checks are small functions in one table, each building its own mesh, so they do
 * not depend on their order; a separate test covers the lookups by column, row and side. The
 * recurring rule is that a reference joins a slot with a salt, and the salt moves on when a tile
 * is removed, so old references stop resolving. Failed calls are followed by checks that tiles,
 * links and free slots are as before.
 */
#include "Tests/Runtime/Navigation/Mesh/NavTestMeshes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace navtest;

// A named check. A failed ASSERT returns only from the function it stands in, so it ends that one
// case and the loop goes on to the next.
struct TileCase
{
    std::string name;
    std::function<void()> check;
};
} // namespace

// Reaches the change counter, which only changes one step at a time otherwise.
struct NavMeshTestAccess
{
    // Setting the value directly brings the wrap within one step, instead of some four billion
    // changes.
    static void setChangeCounter(dtNavMesh& mesh, uint32_t value) { mesh.m_changeCounter = value; }
};

namespace
{
// Flips every bit of the first byte, so the result differs from the right magic whatever that byte
// was. It serves tiles and sets alike, as both begin with their magic.
std::vector<uint8_t> BadMagic(std::vector<uint8_t> bytes)
{
    bytes[0] ^= 0xFF;
    return bytes;
}

// The version follows the four bytes of the magic, and the magic is left intact so that the
// version is what gets refused.
std::vector<uint8_t> BadVersion(std::vector<uint8_t> bytes)
{
    bytes[4] = 12;
    return bytes;
}

TEST(NavMeshTiles, TilesAndReferences)
{
    const std::vector<TileCase> cases = {
        {"a taken column, row and layer gives 0x80000000 and nothing changes",
         [] {
             TestMesh m;
             ASSERT_EQ(m.init(), kNavSuccess);
             NavPolyRef first = 0;
             ASSERT_EQ(m.add(Grid(0, 0), &first), kNavSuccess);
             const int links = CountLinks(m.tile(0, 0));
             NavPolyRef second = 0;
             // The place is taken even though a slot is free, so this is a plain failure and not
             // the status for a full mesh.
             EXPECT_EQ(m.add(Grid(0, 0), &second), kNavFailure);
             EXPECT_EQ(second, 0u);
             EXPECT_EQ(m.mesh->tileCount(), 1);
             EXPECT_EQ(CountLinks(m.tile(0, 0)), links);
             // The free list is as it was: the next tile takes slot 1.
             NavPolyRef third = 0;
             ASSERT_EQ(m.add(Grid(0, 0, 2, 2, 1.0f, 0.0f), &third, 0), kNavFailure);
             // The layer is part of a tile's place, so the same column and row can be used again
             // on layer 1.
             W::Tile other = Grid(0, 0);
             other.layer = 1;
             ASSERT_EQ(m.add(other, &third), kNavSuccess);
             EXPECT_EQ(m.mesh->decodeSlot(third), 1u);
         }},
        {"a second removeTile gives 0x80000008",
         [] {
             TestMesh m;
             ASSERT_EQ(m.init(), kNavSuccess);
             NavPolyRef ref = 0;
             ASSERT_EQ(m.add(Grid(0, 0), &ref), kNavSuccess);
             EXPECT_EQ(m.mesh->removeTile(ref, nullptr, nullptr), kNavSuccess);
             // The first removal moved the slot's salt on, so the same reference is now stale.
             // Reference 0 names no tile and is refused in the same way.
             EXPECT_EQ(m.mesh->removeTile(ref, nullptr, nullptr), kNavInvalidParam);
             EXPECT_EQ(m.mesh->removeTile(0, nullptr, nullptr), kNavInvalidParam);
             EXPECT_FALSE(m.mesh->isValidReference(ref | 1));
         }},
        {"a removed tile's data goes back to its owner with its size",
         [] {
             TestMesh m;
             ASSERT_EQ(m.init(), kNavSuccess);
             NavPolyRef ref = 0;
             ASSERT_EQ(m.add(Grid(0, 0), &ref), kNavSuccess);
             // The block was added with flags 0 and so still belongs to the test; removal must
             // return the very same pointer and not a copy.
             uint8_t* data = nullptr;
             int size = 0;
             ASSERT_EQ(m.mesh->removeTile(ref, &data, &size), kNavSuccess);
             EXPECT_EQ(data, m.blocks.back().data());
             EXPECT_EQ(size, int(m.blocks.back().size()));
         }},
        {"a salt that wraps to 0 becomes 1",
         [] {
             TestMesh m;
             // 11 tile bits and 11 polygon bits leave the 10 salt bits at the limit.
             ASSERT_EQ(m.init(1, 2.0f, 2048, 2048), kNavSuccess);
             ASSERT_EQ(m.mesh->saltBits(), 10);
             // One block is added again and again, which works because the mesh does not free it
             // on removal.
             m.blocks.push_back(W::Write(Grid(0, 0)));
             std::vector<uint8_t>& block = m.blocks.back();
             NavPolyRef ref = 0;
             // The slot starts at salt 1 and each removal adds one, so round 1023 uses salt 1023.
             // The next value, 1024, does not fit in 10 bits and would become 0, which is skipped.
             // With a capacity of 1 each round takes slot 0.
             for (int i = 0; i < 1023; ++i)
             {
                 ASSERT_EQ(m.mesh->addTile(block.data(), int(block.size()), 0, 0, &ref), kNavSuccess);
                 ASSERT_EQ(m.mesh->removeTile(ref, nullptr, nullptr), kNavSuccess);
             }
             EXPECT_EQ(m.mesh->tileAtSlot(0)->salt, 1u);
             // The salt sits above the 22 tile and polygon bits. This reference is still the one
             // from the last round, before the wrap.
             EXPECT_EQ(ref >> 22, 1023u);
             ASSERT_EQ(m.mesh->addTile(block.data(), int(block.size()), 0, 0, &ref), kNavSuccess);
             EXPECT_EQ(ref >> 22, 1u);
         }},
        {"tile bits plus polygon bits of 23 make init fail with 0x80000008",
         [] {
             TestMesh m;
             // 4096 tiles need 12 bits and 2048 polygons 11, which leaves only 9 bits for the
             // salt. With 2048 tiles the sum is 22 and the same mesh accepts it.
             EXPECT_EQ(m.init(4, 2.0f, 4096, 2048), kNavInvalidParam);
             EXPECT_EQ(m.init(4, 2.0f, 2048, 2048), kNavSuccess);
         }},
        {"a tile capacity above the slots the tile bits name gives 0x80000008, stored or not",
         [] {
             // Slot 8 of a mesh of 3 tile bits would take slot 0's reference.
             TestMesh m;
             EXPECT_EQ(m.init(9, 2.0f, 8, 64), kNavInvalidParam);
             // Five tiles still need 3 bits, and those name slots 0 to 7. The limit is therefore 8
             // and not 5: a capacity of 9 fails and one of 8 is accepted.
             EXPECT_EQ(m.init(9, 2.0f, 5, 64), kNavInvalidParam);
             EXPECT_EQ(m.init(8, 2.0f, 5, 64), kNavSuccess);
             EXPECT_EQ(m.mesh->tileCapacity(), 8);
             for (const int records : {8, 9})
             {
                 W::TileSet set;
                 set.tileWidth = set.tileHeight = 2.0f;
                 set.maxTiles = 8;
                 set.maxPolys = 8;
                 // Record 8 wraps to slot 0 with salt 2, so its reference differs from record 0's
                 // but claims the same slot.
                 for (int i = 0; i < records; ++i)
                     set.records.push_back({W::Reference(8, 8, uint32_t(i % 8), 1 + uint32_t(i / 8)), W::Write(Grid(i, 0))});
                 const std::vector<uint8_t> bytes = W::WriteTileSet(set);
                 int tiles = 0, named = 0;
                 // Reports the number of records and the number of slots the tile bits can name,
                 // whether or not the set fits.
                 EXPECT_EQ(dtTileSetOutgrowsReferences(bytes.data(), int(bytes.size()), &tiles, &named), records > 8) << records;
                 EXPECT_EQ(tiles, records);
                 EXPECT_EQ(named, 8);
                 dtNavMesh* mesh = dtCreateNavMesh();
                 EXPECT_EQ(mesh->initFromTileSet(bytes.data(), int(bytes.size())), records > 8 ? kNavInvalidParam : kNavSuccess)
                     << records;
                 EXPECT_EQ(mesh->tileCount(), records > 8 ? 0 : 8);
                 dtDestroyNavMesh(mesh);
             }
         }},
        {"bad magic gives 0x80000001, a bad version 0x80000002",
         [] {
             TestMesh m;
             ASSERT_EQ(m.init(), kNavSuccess);
             std::vector<uint8_t> magic = BadMagic(W::Write(Grid(0, 0)));
             std::vector<uint8_t> version = BadVersion(W::Write(Grid(0, 0)));
             EXPECT_EQ(m.mesh->addTile(magic.data(), int(magic.size()), 0, 0, nullptr), kNavWrongMagic);
             EXPECT_EQ(m.mesh->addTile(version.data(), int(version.size()), 0, 0, nullptr), kNavWrongVersion);
             // A set without tiles is enough here, because the header is checked before there is
             // any record to read.
             W::TileSet set;
             std::vector<uint8_t> setMagic = BadMagic(W::WriteTileSet(set));
             std::vector<uint8_t> setVersion = W::WriteTileSet(set);
             setVersion[4] = 2;
             dtNavMesh* other = dtCreateNavMesh();
             EXPECT_EQ(other->initFromTileSet(setMagic.data(), int(setMagic.size())), kNavWrongMagic);
             EXPECT_EQ(other->initFromTileSet(setVersion.data(), int(setVersion.size())), kNavWrongVersion);
             // Record 0 does not exist in this set, so getting the magic status shows that the
             // magic is checked before the index.
             EXPECT_EQ(other->loadTileFromSet(setMagic.data(), int(setMagic.size()), 0), kNavWrongMagic);
             dtDestroyNavMesh(other);
             EXPECT_EQ(m.mesh->tileCount(), 0);
         }},
        {"references stored in a set resolve after initFromTileSet and fail after loadTileFromSet",
         [] {
             W::TileSet set;
             set.tileWidth = set.tileHeight = 2.0f;
             set.maxTiles = 4;
             set.maxPolys = 8;
             // Salts that a history of reloads left behind.
             const uint32_t refA = W::Reference(4, 8, 0, 9);
             // Four tiles take 2 bits and eight polygons 3, so this reference is 5 << 5 | 1 << 3 =
             // 168. Its polygon bits are 0, which is why a polygon can be named below by OR-ing in
             // its index.
             const uint32_t refB = W::Reference(4, 8, 1, 5);
             set.records.push_back({refA, W::Write(Grid(0, 0))});
             set.records.push_back({refB, W::Write(Grid(1, 0))});
             const std::vector<uint8_t> bytes = W::WriteTileSet(set);
             dtNavMesh* mesh = dtCreateNavMesh();
             ASSERT_EQ(mesh->initFromTileSet(bytes.data(), int(bytes.size())), kNavSuccess);
             EXPECT_EQ(mesh->tileCount(), 2);
             for (uint32_t p = 0; p < 4; ++p)
             {
                 EXPECT_TRUE(mesh->isValidReference(refA | p));
                 EXPECT_TRUE(mesh->isValidReference(refB | p));
             }
             // Index 4 fits in the 3 polygon bits, but the tile has only polygons 0 to 3, so the
             // range is checked against the tile itself.
             EXPECT_FALSE(mesh->isValidReference(refA | 4));
             const dtMeshTile* tile = nullptr;
             const NavPolygon* poly = nullptr;
             ASSERT_EQ(mesh->resolveReference(refB | 2, &tile, &poly), kNavSuccess);
             EXPECT_EQ(tile->header->x, 1);
             EXPECT_EQ(poly, &tile->polys[2]);
             EXPECT_EQ(mesh->resolveReference(0, &tile, &poly), kNavFailure);

             // The reload takes the slot it freed, with the salt moved on.
             ASSERT_EQ(mesh->loadTileFromSet(bytes.data(), int(bytes.size()), 1), kNavSuccess);
             // The old salt was 5 and the slot now holds 6. Only the reloaded tile loses its
             // references; those of the other tile still resolve.
             EXPECT_FALSE(mesh->isValidReference(refB));
             EXPECT_TRUE(mesh->isValidReference(refA));
             const dtMeshTile* reloaded = mesh->findTile(1, 0, 0);
             ASSERT_NE(reloaded, nullptr);
             EXPECT_EQ(reloaded, mesh->tileAtSlot(1));
             EXPECT_EQ(reloaded->salt, 6u);
             // The set has records 0 and 1. An index outside them is a plain failure, unlike a
             // damaged record, which is an invalid parameter.
             EXPECT_EQ(mesh->loadTileFromSet(bytes.data(), int(bytes.size()), 2), kNavFailure);
             EXPECT_EQ(mesh->loadTileFromSet(bytes.data(), int(bytes.size()), -1), kNavFailure);
             dtDestroyNavMesh(mesh);
         }},
        {"a tile set of no tiles succeeds and leaves the mesh without slots",
         [] {
             W::TileSet set;
             const std::vector<uint8_t> bytes = W::WriteTileSet(set);
             dtNavMesh* mesh = dtCreateNavMesh();
             EXPECT_EQ(mesh->initFromTileSet(bytes.data(), int(bytes.size())), kNavSuccess);
             EXPECT_EQ(mesh->tileCount(), 0);
             std::vector<uint8_t> tile = W::Write(Grid(0, 0));
             // With no slots at all, the mesh gives the same status as a full one.
             EXPECT_EQ(mesh->addTile(tile.data(), int(tile.size()), 0, 0, nullptr), kNavOutOfMemory);
             dtDestroyNavMesh(mesh);
         }},
        {"a full mesh and a requested slot that is taken give 0x80000004",
         [] {
             TestMesh m;
             // The capacity alone makes the mesh full here, since its references could name 16
             // slots.
             ASSERT_EQ(m.init(1), kNavSuccess);
             NavPolyRef ref = 0;
             ASSERT_EQ(m.add(Grid(0, 0), &ref), kNavSuccess);
             EXPECT_EQ(m.add(Grid(1, 0)), kNavOutOfMemory);
             TestMesh n;
             ASSERT_EQ(n.init(2), kNavSuccess);
             ASSERT_EQ(n.add(Grid(0, 0), &ref), kNavSuccess);
             // Passing the first tile's reference asks for its slot. Slot 1 is free, but a request
             // for a taken slot is refused and not moved elsewhere.
             EXPECT_EQ(n.add(Grid(1, 0), nullptr, ref), kNavOutOfMemory);
             EXPECT_EQ(n.mesh->tileCount(), 1);
         }},
        {"the change counter goes from 0xFFFFFFFF to 1",
         [] {
             TestMesh m;
             ASSERT_EQ(m.init(), kNavSuccess);
             W::Tile tile = Grid(0, 0);
             W::OffMeshConnection con;
             con.start[0] = con.start[2] = 0.5f;
             con.end[0] = con.end[2] = 1.5f;
             tile.offMesh.push_back(con);
             ASSERT_EQ(m.add(tile), kNavSuccess);
             // Adding the tile counted as one change.
             EXPECT_EQ(m.mesh->changeCounter(), 1u);
             const NavPolyRef connection = m.mesh->encodeLinkRef(0, 0);
             NavMeshTestAccess::setChangeCounter(*m.mesh, 0xFFFFFFFFu);
             // Deactivating twice still counts each change.
             ASSERT_EQ(m.mesh->setOffMeshLinkActive(connection, 0), kNavSuccess);
             // Adding one to 0xFFFFFFFF gives 0, which the counter skips.
             EXPECT_EQ(m.mesh->changeCounter(), 1u);
             ASSERT_EQ(m.mesh->setOffMeshLinkActive(connection, 0), kNavSuccess);
             EXPECT_EQ(m.mesh->changeCounter(), 2u);
         }},
    };
    for (const TileCase& c : cases)
    {
        // Names the case in failure messages, since the checks all run inside one test.
        SCOPED_TRACE(c.name);
        c.check();
    }
}

TEST(NavMeshTiles, LookupsByColumnRowAndSide)
{
    TestMesh m;
    ASSERT_EQ(m.init(), kNavSuccess);
    // Same column and row as the first tile but 3 m higher and on layer 1, so that one column
    // holds two tiles.
    W::Tile upper = Grid(1, 1, 2, 2, 1.0f, 3.0f);
    upper.layer = 1;
    ASSERT_EQ(m.add(Grid(1, 1)), kNavSuccess);
    ASSERT_EQ(m.add(upper), kNavSuccess);
    ASSERT_EQ(m.add(Grid(2, 2)), kNavSuccess);
    dtMeshTile* tiles[4];
    ASSERT_EQ(m.mesh->findTilesInColumn(1, 1, tiles, 4), 2);
    // The most recently added comes first.
    EXPECT_EQ(tiles[0]->header->layer, 1);
    // The result is the number written, not the number present: with room for one, only one is
    // reported.
    EXPECT_EQ(m.mesh->findTilesInColumn(1, 1, tiles, 1), 1);
    // Side 1 is the diagonal step to the next column and row, from (1, 1) to (2, 2). Side 5 is its
    // opposite and leads back to the column with two layers.
    EXPECT_EQ(m.mesh->findNeighbourTiles(1, 1, 1, tiles, 4), 1);
    EXPECT_EQ(tiles[0], m.tile(2, 2));
    EXPECT_EQ(m.mesh->findNeighbourTiles(2, 2, 5, tiles, 4), 2);
    // Side 9 is none of the eight directions 0 to 7 and gives the tiles of the column itself.
    EXPECT_EQ(m.mesh->findNeighbourTiles(1, 1, 9, tiles, 4), 2);
    EXPECT_EQ(m.mesh->findTile(1, 1, 2), nullptr);
    EXPECT_EQ(m.mesh->tileFromReference(m.mesh->tileReference(m.tile(2, 2))), m.tile(2, 2));
    // A null tile gives reference 0, the value that resolves to nothing.
    EXPECT_EQ(m.mesh->tileReference(nullptr), 0u);
}
} // namespace
