/*
 * Builds tile sets and single tiles in memory, damages chosen bytes, and checks both the status
 * the mesh returns and the state it is left in. A wrong count, index or size makes the whole set
 * or tile be refused, while a tile with NaN or reversed bounds is dropped from a set and the rest
 * load. Most byte positions are written out by hand, so a change to the stored layout means
 * changing the offset helpers and the case tables together. Tests that load a set create and
 * destroy that mesh themselves; TestMesh owns the meshes that take single tiles.
 */
#include "Tests/Runtime/Navigation/Mesh/NavTestMeshes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace
{
using namespace navtest;

// Makes a 2 by 2 block of tiles, each 2 m wide with four 1 m cells, so each tile shares two of its
// sides with others. Record i lies at column i % 2 and row i / 2, which puts record 3 at (1, 1),
// and its reference names slot i with salt 1.
W::TileSet FourTileSet()
{
    W::TileSet set;
    set.tileWidth = set.tileHeight = 2.0f;
    set.maxTiles = 4;
    set.maxPolys = 8;
    for (int i = 0; i < 4; ++i)
        set.records.push_back({W::Reference(4, 8, uint32_t(i), 1), W::Write(Grid(i % 2, i / 2))});
    return set;
}

// Copies the bytes instead of casting the pointer, because an offset into a byte vector need not
// be aligned for an int. Nothing checks the range: offset + 4 must not pass the end of the vector.
int32_t ReadInt(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t v;
    std::memcpy(&v, bytes.data() + offset, 4);
    return v;
}

void WriteInt(std::vector<uint8_t>& bytes, size_t offset, int32_t v)
{
    std::memcpy(bytes.data() + offset, &v, 4);
}

// For the 16-bit fields, such as a polygon's vertex indices and neighbours. A four-byte write
// there would also change the field after it.
void WriteShort(std::vector<uint8_t>& bytes, size_t offset, uint16_t v)
{
    std::memcpy(bytes.data() + offset, &v, 2);
}

// Where the stored arrays of a written tile start, from its header's counts and the record sizes.
struct Offsets
{
    // Byte offsets counted from the start of the tile, not from the start of a set.
    size_t verts, polys, links, detailMeshes, detailVerts, detailTris, tree, offMesh;
    int32_t polyCount, vertCount, detailVertCount, detailTriCount, nodeCount;
};

// Each array starts where the one before it ends, so the order of these sums is the order of the
// arrays in the block. With 9 vertices, for example, the polygons start at 104 + 9 * 12 = 212.
// Call it on an undamaged tile, since a changed count would shift every later offset.
Offsets OffsetsOf(const std::vector<uint8_t>& t)
{
    Offsets o;
    o.polyCount = ReadInt(t, 24);
    o.vertCount = ReadInt(t, 28);
    o.detailVertCount = ReadInt(t, 40);
    o.detailTriCount = ReadInt(t, 44);
    o.nodeCount = ReadInt(t, 48);
    o.verts = 104;
    o.polys = o.verts + size_t(o.vertCount) * 12;
    o.links = o.polys + size_t(o.polyCount) * 36;
    o.detailMeshes = o.links + size_t(ReadInt(t, 32)) * 12;
    o.detailVerts = o.detailMeshes + size_t(ReadInt(t, 36)) * 12;
    o.detailTris = o.detailVerts + size_t(o.detailVertCount) * 12;
    o.tree = o.detailTris + size_t(o.detailTriCount) * 8;
    o.offMesh = o.tree + size_t(o.nodeCount) * 16;
    return o;
}

TEST(NavMeshTileSet, AWrittenSetLinksEveryBorderPolygonToItsNeighbour)
{
    const std::vector<uint8_t> bytes = W::WriteTileSet(FourTileSet());
    dtNavMesh* mesh = dtCreateNavMesh();
    ASSERT_EQ(mesh->initFromTileSet(bytes.data(), int(bytes.size())), kNavSuccess);
    ASSERT_EQ(mesh->tileCount(), 4);
    int crossLinks = 0;
    for (int s = 0; s < 4; ++s)
    {
        const dtMeshTile* tile = mesh->tileAtSlot(s);
        ASSERT_NE(tile->header, nullptr);
        for (int32_t p = 0; p < tile->header->polyCount; ++p)
        {
            const NavPolygon& poly = tile->polys[p];
            for (int j = 0; j < poly.vertCount; ++j)
            {
                // Only edges on the tile's border carry this flag; the others name a polygon of
                // the same tile, or nothing.
                if ((poly.neis[j] & kNavExternalEdge) == 0)
                    continue;
                // For a border edge the low byte holds the side it faces, which is what the
                // neighbour lookup takes.
                const int side = poly.neis[j] & 0xFF;
                dtMeshTile* neighbours[4];
                // Tiles on the outer rim of the block have border edges with nothing beyond them,
                // and those must stay without a link.
                const bool hasNeighbour =
                    mesh->findNeighbourTiles(tile->header->x, tile->header->y, side, neighbours, 4) > 0;
                int found = 0;
                for (const NavLink& l : LinksOf(tile, p))
                    if (l.edge == j && l.side == side)
                    {
                        ++found;
                        // Each column here holds a single layer, so the first neighbour is the one
                        // the link has to lead to.
                        EXPECT_EQ(mesh->tileFromReference(l.ref), neighbours[0]);
                        EXPECT_TRUE(mesh->isValidReference(l.ref));
                    }
                EXPECT_EQ(found, hasNeighbour ? 1 : 0) << "slot " << s << " polygon " << p << " edge " << j;
                crossLinks += found;
            }
        }
    }
    // Four shared borders, two polygon edges each, linked both ways.
    EXPECT_EQ(crossLinks, 16);
    dtDestroyNavMesh(mesh);
}

TEST(NavMeshTileSet, OnePolygonCountRaisedByOneFailsAndLeavesTheMeshEmpty)
{
    W::TileSet set = FourTileSet();
    std::vector<uint8_t> bytes = W::WriteTileSet(set);
    // The third record's tile header: set header, then three record headers and two tiles before it.
    const size_t third = 40 + 3 * 8 + set.records[0].data.size() + set.records[1].data.size();
    // The block keeps its length while its header now claims one polygon more, so the counts no
    // longer agree with the size.
    WriteInt(bytes, third + W::kPolyCountOffset, ReadInt(bytes, third + W::kPolyCountOffset) + 1);
    dtNavMesh* mesh = dtCreateNavMesh();
    // The two tiles before the damaged one are intact, yet they must not be left behind: a refused
    // set gives no tiles and no slots.
    EXPECT_EQ(mesh->initFromTileSet(bytes.data(), int(bytes.size())), kNavInvalidParam);
    EXPECT_EQ(mesh->tileCount(), 0);
    EXPECT_EQ(mesh->tileCapacity(), 0);
    dtDestroyNavMesh(mesh);
}

// One way to spoil the good tile. The damage function gets a fresh copy of the bytes and the
// offsets of the undamaged tile.
struct BadTileCase
{
    std::string name;
    std::function<void(std::vector<uint8_t>&, const Offsets&)> damage;
    // Added to the size handed to the mesh, so that a block can be declared shorter without
    // touching its bytes.
    int sizeChange;
};

TEST(NavMeshTileSet, ADamagedTileFailsWith0x80000008AndLeavesTheMeshUnchanged)
{
    // The tile has to contain every kind of array that a case damages: a tree, an off-mesh
    // connection and detail vertices. It spans x from 2 to 4 and z from 0 to 2, and the
    // connection's ends lie inside that.
    W::Tile tile = Grid(1, 0);
    tile.tree = true;
    W::OffMeshConnection con;
    con.start[0] = 2.5f, con.start[2] = 0.5f;
    con.end[0] = 3.5f, con.end[2] = 1.5f;
    tile.offMesh.push_back(con);
    tile.detail.resize(1);
    tile.detail[0].verts = {2.5f, 0.0f, 0.5f};
    // Indices 0 to 3 are the polygon's own corners and 4 is the first detail vertex, so these four
    // triangles fan round the middle of the cell.
    tile.detail[0].triangles = {{0, 1, 4}, {1, 2, 4}, {2, 3, 4}, {3, 0, 4}};
    const std::vector<uint8_t> good = W::Write(tile);
    const Offsets o = OffsetsOf(good);
    // Four ground cells plus one polygon for the connection. The cases below rely on these counts,
    // so they are checked first.
    ASSERT_EQ(o.polyCount, 5);
    ASSERT_EQ(o.detailVertCount, 1);
    ASSERT_GT(o.nodeCount, 1);

    // Most index cases write the first value that is out of range. Neighbours are stored plus one
    // with 0 for none, so with 5 polygons 5 is still valid and 6 is not; a detail index may reach
    // 4, so 5 is written. The triangle case moves the first polygon's start to the last triangle,
    // where its four no longer fit. The short block declares 50 bytes, less than the 104 of the
    // header.
    const std::vector<BadTileCase> cases = {
        {"a polygon count raised by one", [](auto& t, auto& o) { WriteInt(t, 24, o.polyCount + 1); }, 0},
        {"a negative detail vertex count", [](auto& t, auto&) { WriteInt(t, 40, -1); }, 0},
        {"a block cut one byte short", [](auto&, auto&) {}, -1},
        {"a block shorter than the header", [](auto&, auto&) {}, -int(good.size()) + 50},
        {"a polygon with 7 vertices", [](auto& t, auto& o) { t[o.polys + 32] = 7; }, 0},
        {"a vertex index past the vertices", [](auto& t, auto& o) { WriteShort(t, o.polys + 4 + 2, uint16_t(o.vertCount)); }, 0},
        {"a neighbour past the polygons", [](auto& t, auto& o) { WriteShort(t, o.polys + 16 + 2, uint16_t(o.polyCount + 1)); }, 0},
        {"a detail vertex past the detail vertices",
         [](auto& t, auto& o) { WriteShort(t, o.detailTris + 4, uint16_t(4 + o.detailVertCount)); }, 0},
        {"detail triangles past the triangle array",
         [](auto& t, auto& o) { WriteInt(t, o.detailMeshes + 4, o.detailTriCount - 1); }, 0},
        {"a tree escape past the node array", [](auto& t, auto& o) { WriteInt(t, o.tree + 12, -(o.nodeCount + 1)); }, 0},
        {"a tree leaf past the polygons",
         [](auto& t, auto& o) { WriteInt(t, o.tree + size_t(o.nodeCount - 1) * 16 + 12, o.polyCount); }, 0},
        {"a connection polygon past the polygons", [](auto& t, auto& o) { WriteShort(t, o.offMesh + 32, uint16_t(o.polyCount)); }, 0},
        {"a connection naming a ground polygon", [](auto& t, auto& o) { WriteShort(t, o.offMesh + 32, 0); }, 0},
        {"an off-mesh base past the polygons", [](auto& t, auto& o) { WriteInt(t, 56, o.polyCount + 1); }, 0},
    };
    for (const BadTileCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestMesh m;
        ASSERT_EQ(m.init(), kNavSuccess);
        ASSERT_EQ(m.add(Grid(0, 0)), kNavSuccess);
        // The new tile would border this one, so a refusal that came after linking had begun would
        // show as a changed link count.
        const int links = CountLinks(m.tile(0, 0));
        std::vector<uint8_t> bad = good;
        c.damage(bad, o);
        EXPECT_EQ(m.mesh->addTile(bad.data(), int(bad.size()) + c.sizeChange, 0, 0, nullptr), kNavInvalidParam);
        EXPECT_EQ(m.mesh->tileCount(), 1);
        EXPECT_EQ(m.tile(1, 0), nullptr);
        EXPECT_EQ(CountLinks(m.tile(0, 0)), links);
        // The same damage inside a set is refused before the mesh is set up.
        W::TileSet set;
        set.tileWidth = set.tileHeight = 2.0f;
        set.maxTiles = 2;
        set.maxPolys = 8;
        // Here the bytes themselves are cut, because the record's size in the set comes from the
        // vector and not from a separate argument.
        bad.resize(size_t(int(bad.size()) + c.sizeChange));
        set.records.push_back({W::Reference(2, 8, 0, 1), bad});
        const std::vector<uint8_t> bytes = W::WriteTileSet(set);
        dtNavMesh* mesh = dtCreateNavMesh();
        EXPECT_EQ(mesh->initFromTileSet(bytes.data(), int(bytes.size())), kNavInvalidParam);
        EXPECT_EQ(mesh->tileCapacity(), 0);
        dtDestroyNavMesh(mesh);
        // Reloading the damaged record leaves the tile in its slot.
        EXPECT_EQ(m.mesh->loadTileFromSet(bytes.data(), int(bytes.size()), 0), kNavInvalidParam);
        EXPECT_NE(m.tile(0, 0), nullptr);
    }
    // The undamaged tile goes in.
    TestMesh m;
    // Without this check the refusals above could all come from some other fault in the tile, and
    // the cases would prove nothing.
    ASSERT_EQ(m.init(), kNavSuccess);
    std::vector<uint8_t> copy = good;
    EXPECT_EQ(m.mesh->addTile(copy.data(), int(copy.size()), 0, 0, nullptr), kNavSuccess);
}

TEST(NavMeshTileSet, RecordsAreReadWithinTheSetsSize)
{
    W::TileSet set = FourTileSet();
    const std::vector<uint8_t> good = W::WriteTileSet(set);
    // Byte 8 of the set holds the tile count. The 40-byte set header is followed by 8-byte record
    // heads, each a reference and then a size, so the first record's size is at 40 + 4 = 44. The
    // largest count is there because 0x7FFFFFFF * 8 does not fit in 32 bits.
    const std::vector<std::pair<std::string, std::function<void(std::vector<uint8_t>&)>>> cases = {
        {"a record size past the end", [](std::vector<uint8_t>& b) { WriteInt(b, 44, ReadInt(b, 44) + 4096); }},
        {"a negative record size", [](std::vector<uint8_t>& b) { WriteInt(b, 44, -8); }},
        {"more tiles than records", [](std::vector<uint8_t>& b) { WriteInt(b, 8, 5); }},
        {"a tile count beyond any size", [](std::vector<uint8_t>& b) { WriteInt(b, 8, 0x7FFFFFFF); }},
        {"a negative tile count", [](std::vector<uint8_t>& b) { WriteInt(b, 8, -1); }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        std::vector<uint8_t> bytes = good;
        c.second(bytes);
        dtNavMesh* mesh = dtCreateNavMesh();
        EXPECT_EQ(mesh->initFromTileSet(bytes.data(), int(bytes.size())), kNavInvalidParam);
        EXPECT_EQ(mesh->tileCapacity(), 0);
        dtDestroyNavMesh(mesh);
    }
    // A set cut short is read only as far as its size goes.
    dtNavMesh* mesh = dtCreateNavMesh();
    EXPECT_EQ(mesh->initFromTileSet(good.data(), int(good.size()) - 1), kNavInvalidParam);
    // The same mesh is used again on purpose: a refused set must leave it able to take a good one.
    ASSERT_EQ(mesh->initFromTileSet(good.data(), int(good.size())), kNavSuccess);
    // Record 3 is the last, so the missing byte belongs to its tile. The tile already loaded has
    // to survive the failed reload.
    EXPECT_EQ(mesh->loadTileFromSet(good.data(), int(good.size()) - 1, 3), kNavInvalidParam);
    EXPECT_EQ(mesh->tileCount(), 4);
    // Twenty bytes do not even hold the set's header.
    EXPECT_EQ(mesh->loadTileFromSet(good.data(), 20, 0), kNavInvalidParam);
    dtDestroyNavMesh(mesh);
}
} // namespace

// A tile whose numbers are no number (or whose bounds are the wrong way round) is left out of a set
// and the other tiles kept; the find names it, and adding it alone is refused.
TEST(NavMeshTileSet, ATileWithoutNumbersIsLeftOutAndTheOthersKept)
{
    const float nan = std::nanf("");
    const struct
    {
        const char* name;
        // Counted from the start of the tile, as in the header offsets above.
        size_t offset;
        float value;
        // The whole expected message. It prints the neighbouring values too, which shows that only
        // the damaged one changed.
        const char* fault;
    } cases[] = {
        {"bounds' least x", 76, nan, "its bounds (nan, -0.5, 0) to (4, 0.5, 2)"},
        {"bounds' greatest z", 96, -1.0f, "its bounds (2, -0.5, 0) to (4, 0.5, -1)"},
        {"walkable radius", 68, nan, "its walkable radius nan"},
        {"first vertex's y", 104 + 4, nan, "its vertex 0 (2, nan, 0)"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const W::TileSet set = FourTileSet();
        std::vector<uint8_t> bytes = W::WriteTileSet(set);
        // The second record's tile: the set's head, two record heads and the first tile before it.
        const size_t second = 40 + 2 * 8 + set.records[0].data.size();
        std::memcpy(&bytes[second + c.offset], &c.value, 4);
        dtNavMesh* mesh = dtCreateNavMesh();
        // Unlike a wrong count, a bad number does not fail the set: loading succeeds and the
        // dropped tile is only seen in the counts.
        EXPECT_EQ(mesh->initFromTileSet(bytes.data(), int(bytes.size())), kNavSuccess);
        EXPECT_EQ(mesh->tileCount(), 3);
        EXPECT_EQ(mesh->leftOutTileCount(), 1);
        EXPECT_EQ(mesh->findTile(1, 0, 0), nullptr);
        EXPECT_NE(mesh->findTile(0, 0, 0), nullptr);
        // Starting at -1 shows that the find really writes its results, since 0 is a valid row.
        int tile = -1, x = -1, y = -1;
        char fault[128] = "";
        // Works on the bytes alone and needs no mesh, so it can explain a tile that loading has
        // dropped.
        EXPECT_TRUE(dtFindTileNumbersFault(bytes.data(), int(bytes.size()), &tile, &x, &y, fault, sizeof fault));
        EXPECT_EQ(tile, 1);
        EXPECT_EQ(x, 1);
        EXPECT_EQ(y, 0);
        EXPECT_STREQ(fault, c.fault);
        // Cuts the damaged tile out of the set without its record head, since addTile expects the
        // block to begin at the tile's own header.
        std::vector<uint8_t> alone(bytes.begin() + long(second), bytes.begin() + long(second + set.records[1].data.size()));
        TestMesh m;
        ASSERT_EQ(m.init(), kNavSuccess);
        EXPECT_EQ(m.mesh->addTile(alone.data(), int(alone.size()), 0, 0, nullptr), kNavInvalidParam);
        dtDestroyNavMesh(mesh);
    }
    // The intact set has nothing to find and leaves nothing out.
    const std::vector<uint8_t> bytes = W::WriteTileSet(FourTileSet());
    dtNavMesh* mesh = dtCreateNavMesh();
    EXPECT_EQ(mesh->initFromTileSet(bytes.data(), int(bytes.size())), kNavSuccess);
    EXPECT_EQ(mesh->tileCount(), 4);
    EXPECT_EQ(mesh->leftOutTileCount(), 0);
    int tile = -1, x = -1, y = -1;
    char fault[128] = "";
    EXPECT_FALSE(dtFindTileNumbersFault(bytes.data(), int(bytes.size()), &tile, &x, &y, fault, sizeof fault));
    dtDestroyNavMesh(mesh);
}
