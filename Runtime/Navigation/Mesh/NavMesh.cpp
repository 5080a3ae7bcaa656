/*
 * Checks serialized navigation tiles, places them in a fixed array of slots and links their
 * polygons across tile borders. A tile is one memory block, a header with eight arrays behind it,
 * and it is validated first and then used in place through pointers. Loading a set walks its
 * records twice, once to check and once to copy and add. Adding a tile takes a slot from the free
 * list, enters it in a hash by column and row, and builds links inside the tile and to and from
 * its neighbours. Links come from a fixed pool in the owning tile's block. Removal undoes the
 * neighbours' links before the block goes, then changes the slot's salt so that the slot's next
 * references differ.
 */
#include "Runtime/Navigation/Mesh/NavMesh.h"

#include "Runtime/Navigation/Mesh/NavGeometry.h"
#include "Runtime/Navigation/Mesh/NavMeshAlloc.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

namespace
{
// Rounds down for values that are not powers of two and gives 0 for both 0 and 1. BitsFor passes
// it powers of two, for which the result is exact.
int Log2(uint32_t v)
{
    int r = 0;
    while (v > 1)
    {
        v >>= 1;
        ++r;
    }
    return r;
}

// Bits needed to number `count` things from 0. A count of 100 rounds up to 128 and gives 7 bits;
// 0, 1 and negative counts give 0 bits. init and the set checks must share this rule, or they
// would disagree about which references fit.
int BitsFor(int32_t count)
{
    return Log2(navNextPow2(count > 0 ? uint32_t(count) : 0u));
}

// Copies the bytes out, so the offset needs no alignment and no object of type T has to live
// there. The caller must have checked that the whole value lies within the buffer.
template <class T>
T ReadAt(const uint8_t* base, size_t offset)
{
    T value;
    std::memcpy(&value, base + offset, sizeof(T));
    return value;
}

// Byte offsets of the eight arrays that follow the header, in the order of the format.
struct TileLayout
{
    size_t verts, polys, links, detailMeshes, detailVerts, detailTris, tree, offMesh, end;
};

// Each array starts where the one before it ends, with no padding between them; a vertex is three
// floats, hence 12 bytes, so 100 vertices move `polys` 1200 bytes past `verts`. Counts must not be
// negative, because the cast to size_t would turn them into huge offsets; callers test the signs
// first.
TileLayout LayoutOf(int32_t vertCount, int32_t polyCount, int32_t linkCapacity, int32_t detailMeshCount,
                    int32_t detailVertCount, int32_t detailTriCount, int32_t nodeCount, int32_t offMeshCount)
{
    TileLayout l;
    l.verts = sizeof(NavTileHeader);
    l.polys = l.verts + size_t(vertCount) * 12;
    l.links = l.polys + size_t(polyCount) * sizeof(NavPolygon);
    l.detailMeshes = l.links + size_t(linkCapacity) * sizeof(NavLink);
    l.detailVerts = l.detailMeshes + size_t(detailMeshCount) * sizeof(NavDetailMesh);
    l.detailTris = l.detailVerts + size_t(detailVertCount) * 12;
    l.tree = l.detailTris + size_t(detailTriCount) * sizeof(NavDetailTriangle);
    l.offMesh = l.tree + size_t(nodeCount) * sizeof(NavTreeNode);
    l.end = l.offMesh + size_t(offMeshCount) * sizeof(NavOffMeshConnection);
    return l;
}

TileLayout LayoutOf(const NavTileHeader& h)
{
    return LayoutOf(h.vertCount, h.polyCount, h.linkCapacity, h.detailMeshCount, h.detailVertCount, h.detailTriCount,
                    h.treeNodeCount, h.offMeshConCount);
}

// What in a tile's header or vertices is no number, or bounds whose minimum lies past their
// maximum, in words (at most `size` bytes with its end); false when all are numbers. The queries
// take such a tile's bounds and points as they stand, so a NaN lets paths pass through what the
// tile leaves out.
bool TileNumbersFault(const NavTileHeader& h, const uint8_t* data, const TileLayout& l, char* what, size_t size)
{
    const float walking[4] = {h.searchExtent, h.walkableRadius, h.walkableClimb, h.quantFactor};
    const char* const walkingNames[4] = {"search extent", "walkable radius", "walkable climb", "quantisation factor"};
    for (int i = 0; i < 4; ++i)
        if (!std::isfinite(walking[i]))
        {
            std::snprintf(what, size, "its %s %g", walkingNames[i], double(walking[i]));
            return true;
        }
    // A comparison with NaN is false, and the explicit finite tests also refuse infinities. A
    // minimum equal to its maximum passes, so a perfectly flat tile is accepted.
    bool bounds = true;
    for (int k = 0; k < 3; ++k)
        bounds = bounds && std::isfinite(h.bmin[k]) && std::isfinite(h.bmax[k]) && h.bmin[k] <= h.bmax[k];
    if (!bounds)
    {
        std::snprintf(what, size, "its bounds (%g, %g, %g) to (%g, %g, %g)", double(h.bmin[0]), double(h.bmin[1]), double(h.bmin[2]),
                      double(h.bmax[0]), double(h.bmax[1]), double(h.bmax[2]));
        return true;
    }
    const struct
    {
        size_t at;
        int32_t count;
        const char* name;
    } points[2] = {{l.verts, h.vertCount, "vertex"}, {l.detailVerts, h.detailVertCount, "detail vertex"}};
    // Polygon vertices and detail vertices have the same layout of three floats, so one loop
    // serves both. The offsets and counts are used as they stand, which is why the structure has
    // to be checked before this runs.
    for (const auto& list : points)
        for (int32_t i = 0; i < list.count; ++i)
        {
            const float x = ReadAt<float>(data, list.at + size_t(i) * 12), y = ReadAt<float>(data, list.at + size_t(i) * 12 + 4),
                        z = ReadAt<float>(data, list.at + size_t(i) * 12 + 8);
            if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z))
            {
                std::snprintf(what, size, "its %s %d (%g, %g, %g)", list.name, int(i), double(x), double(y), double(z));
                return true;
            }
        }
    return false;
}

// Column and row steps for the eight sides, in order around the tile. Entries four apart are
// negatives of each other, as side 1 at (1, 1) and side 5 at (-1, -1), which is what
// navOppositeSide relies on.
const int kSideOffsets[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};

// The set's header: magic, version, tile count, then the mesh's parameters.
constexpr int kTileSetHeaderSize = 12 + int(sizeof(NavMeshParams));
// Four bytes of reference and four bytes of size stand before the data of a record.
constexpr int kTileSetRecordHeaderSize = 8;

// Sizes are tested in steps so that the most telling status comes back: six bytes with a foreign
// magic give kNavWrongMagic, not kNavInvalidParam. Success means the tile count at offset 8 and
// the parameters at offset 12 can be read without another size test.
NavStatus CheckTileSetHeader(const uint8_t* set, int size)
{
    if (set == nullptr || size < 4)
        return kNavInvalidParam;
    if (ReadAt<uint32_t>(set, 0) != kNavTileSetMagic)
        return kNavWrongMagic;
    if (size < 8)
        return kNavInvalidParam;
    if (ReadAt<int32_t>(set, 4) != kNavTileSetVersion)
        return kNavWrongVersion;
    if (size < kTileSetHeaderSize)
        return kNavInvalidParam;
    return kNavSuccess;
}

// One record of a tile set, found by walking the records before it within the set's size.
struct TileSetRecord
{
    NavPolyRef ref;
    int32_t size;
    // Points into the set's own buffer and owns nothing, so it is good only while that buffer
    // lives. Tiles that are to stay in the mesh are copied out of it.
    const uint8_t* data;
    bool empty() const { return ref == 0 || size == 0; }
};

// Reads the record at the offset and moves the offset past it; false when it leaves the set.
bool NextRecord(const uint8_t* set, int setSize, size_t& offset, TileSetRecord& record)
{
    // After a success the offset is at most the set's size, so the subtraction in the later size
    // test cannot wrap below zero.
    if (offset + kTileSetRecordHeaderSize > size_t(setSize))
        return false;
    record.ref = ReadAt<uint32_t>(set, offset);
    record.size = ReadAt<int32_t>(set, offset + 4);
    offset += kTileSetRecordHeaderSize;
    // The size is compared with the bytes that remain rather than added to the offset first. On
    // this failure the offset has already moved past the record's header, so a caller should stop
    // walking.
    if (record.size < 0 || size_t(record.size) > size_t(setSize) - offset)
        return false;
    record.data = set + offset;
    offset += size_t(record.size);
    return true;
}
} // namespace

namespace
{
// dtValidateTileData without the check of the tile's numbers.
NavStatus ValidateTileStructure(const uint8_t* data, int dataSize, int polyBits)
{
    // Like the set's header, the tile's is tested in steps, so that wrong magic and wrong version
    // are told apart from a block that is merely too short.
    if (data == nullptr || dataSize < 4)
        return kNavInvalidParam;
    if (ReadAt<uint32_t>(data, 0) != kNavTileMagic)
        return kNavWrongMagic;
    if (dataSize < 8)
        return kNavInvalidParam;
    if (ReadAt<int32_t>(data, 4) != kNavTileVersion)
        return kNavWrongVersion;
    if (dataSize < int(sizeof(NavTileHeader)))
        return kNavInvalidParam;
    // The header is copied because a record inside a set may start at any byte offset, while the
    // struct needs its own alignment.
    NavTileHeader h;
    std::memcpy(&h, data, sizeof(h));
    if (h.polyCount < 0 || h.vertCount < 0 || h.linkCapacity < 0 || h.detailMeshCount < 0 || h.detailVertCount < 0 ||
        h.detailTriCount < 0 || h.treeNodeCount < 0 || h.offMeshConCount < 0)
        return kNavInvalidParam;
    // Once the end of the layout fits in the block, an array element whose index is below its
    // header count can be read without a further size test. The loops below rest on this and check
    // just the indices stored inside the elements.
    const TileLayout l = LayoutOf(h);
    if (l.end > size_t(dataSize))
        return kNavInvalidParam;
    // Polygon indices must fit the references' polygon bits, and vertex indices their 16 bits.
    if (polyBits >= 0 && polyBits < 32 && uint64_t(h.polyCount) > (uint64_t(1) << polyBits))
        return kNavInvalidParam;
    if (h.polyCount > 0xFFFF + 1 || h.vertCount > 0xFFFF + 1)
        return kNavInvalidParam;
    if (h.offMeshBase < 0 || h.offMeshBase > h.polyCount)
        return kNavInvalidParam;

    for (int32_t i = 0; i < h.polyCount; ++i)
    {
        const NavPolygon p = ReadAt<NavPolygon>(data, l.polys + size_t(i) * sizeof(NavPolygon));
        if (p.vertCount > kNavMaxPolyVerts)
            return kNavInvalidParam;
        // A connection polygon's two end points are its vertices 0 and 1.
        if (p.type() == kNavPolyTypeOffMesh && p.vertCount < 2)
            return kNavInvalidParam;
        for (int j = 0; j < p.vertCount; ++j)
        {
            if (p.verts[j] >= h.vertCount)
                return kNavInvalidParam;
            // A neighbour inside the tile is stored as its polygon index plus one, so 0 means no
            // neighbour and 5 means polygon 4. Values with the external flag carry a side instead
            // of an index and are not compared with the polygon count.
            const uint16_t nei = p.neis[j];
            if ((nei & kNavExternalEdge) == 0 && nei != 0 && int32_t(nei) - 1 >= h.polyCount)
                return kNavInvalidParam;
        }
    }
    // Detail mesh i belongs to polygon i, so entries past the polygon count have no polygon to be
    // checked against and are passed over.
    const int32_t detailCount = h.detailMeshCount < h.polyCount ? h.detailMeshCount : h.polyCount;
    for (int32_t i = 0; i < detailCount; ++i)
    {
        const NavDetailMesh d = ReadAt<NavDetailMesh>(data, l.detailMeshes + size_t(i) * sizeof(NavDetailMesh));
        const NavPolygon p = ReadAt<NavPolygon>(data, l.polys + size_t(i) * sizeof(NavPolygon));
        // The sum is taken in 64 bits, as a triBase near the top of 32 bits would otherwise wrap
        // and seem to fit.
        if (uint64_t(d.triBase) + d.triCount > uint64_t(h.detailTriCount))
            return kNavInvalidParam;
        for (uint32_t t = 0; t < d.triCount; ++t)
        {
            const NavDetailTriangle tri =
                ReadAt<NavDetailTriangle>(data, l.detailTris + size_t(d.triBase + t) * sizeof(NavDetailTriangle));
            for (int k = 0; k < 3; ++k)
            {
                // A triangle's vertex index first counts through the polygon's own vertices and
                // then through its detail vertices. For a polygon of 5 vertices with vertBase 20,
                // index 3 is the polygon's vertex 3 and index 7 is detail vertex 20 + (7 - 5) =
                // 22.
                const uint16_t v = tri.verts[k];
                if (v < p.vertCount)
                    continue;
                if (uint64_t(d.vertBase) + (v - p.vertCount) >= uint64_t(h.detailVertCount))
                    return kNavInvalidParam;
            }
        }
    }
    for (int32_t i = 0; i < h.treeNodeCount; ++i)
    {
        const NavTreeNode n = ReadAt<NavTreeNode>(data, l.tree + size_t(i) * sizeof(NavTreeNode));
        // A node with index 0 or more names a polygon; a negative one holds a distance to move
        // forward. In a tree of 10 nodes, -6 at node 4 leads to 10, one past the last node, and is
        // allowed, while -7 would lead to 11 and is refused.
        if (n.index >= 0)
        {
            if (n.index >= h.polyCount)
                return kNavInvalidParam;
        }
        else if (int64_t(i) - int64_t(n.index) > int64_t(h.treeNodeCount))
            return kNavInvalidParam;
    }
    for (int32_t i = 0; i < h.offMeshConCount; ++i)
    {
        const NavOffMeshConnection c =
            ReadAt<NavOffMeshConnection>(data, l.offMesh + size_t(i) * sizeof(NavOffMeshConnection));
        if (c.poly >= h.polyCount)
            return kNavInvalidParam;
        // The connection's polygon carries its two end points as vertices 0 and 1.
        const NavPolygon p = ReadAt<NavPolygon>(data, l.polys + size_t(c.poly) * sizeof(NavPolygon));
        if (p.type() != kNavPolyTypeOffMesh || p.vertCount < 2)
            return kNavInvalidParam;
    }
    return kNavSuccess;
}

// Whether a tile whose structure holds has a number its queries cannot use.
bool HasNumbersFault(const uint8_t* data)
{
    NavTileHeader h;
    std::memcpy(&h, data, sizeof(h));
    char fault[128];
    return TileNumbersFault(h, data, LayoutOf(h), fault, sizeof fault);
}
} // namespace

NavStatus dtValidateTileData(const uint8_t* data, int dataSize, int polyBits)
{
    // The structure comes first because the check of the numbers trusts the header's counts.
    // initFromTileSet calls the two halves apart, so that bad structure fails the whole load while
    // bad numbers cost one tile.
    const NavStatus status = ValidateTileStructure(data, dataSize, polyBits);
    if (NavFailed(status))
        return status;
    return HasNumbersFault(data) ? kNavInvalidParam : kNavSuccess;
}

// A new mesh has no slots. Until init succeeds with some capacity, findTile finds nothing because
// m_hash is null, and addTile refuses valid tiles because m_tiles is null.
dtNavMesh::dtNavMesh()
    : m_linkTables(nullptr), m_origin{0, 0, 0}, m_tileWidth(0), m_tileHeight(0), m_maxTiles(0), m_hashSize(0),
      m_hashMask(0), m_tileCount(0), m_hash(nullptr), m_nextFree(nullptr), m_tiles(nullptr), m_saltBits(0),
      m_tileBits(0), m_polyBits(0), m_leftOutTiles(0), m_changeCounter(1), m_params()
{
}

dtNavMesh::~dtNavMesh()
{
    release();
}

// Frees tile blocks that carry kNavTileFreeData; other blocks stay with whoever supplied them. The
// contents of the slots go before the arrays that hold their pointers. Pointers and counts are
// reset, so a second call, or the destructor after an init that ran out of memory, has nothing
// left to free.
void dtNavMesh::release()
{
    for (int i = 0; i < m_maxTiles; ++i)
    {
        if (m_linkTables)
        {
            dtTileLinkTable& table = m_linkTables[i];
            NavFree(table.heads);
            NavFree(table.extraLinks.records);
            NavFree(table.dynamicLinks.records);
        }
        if (m_tiles && (m_tiles[i].flags & kNavTileFreeData) != 0)
            NavFree(m_tiles[i].data);
    }
    NavFree(m_linkTables);
    NavFree(m_hash);
    NavFree(m_tiles);
    m_linkTables = nullptr;
    m_hash = nullptr;
    m_tiles = nullptr;
    m_nextFree = nullptr;
    m_maxTiles = 0;
    m_tileCount = 0;
    m_hashSize = 0;
    m_hashMask = 0;
}

// The object is built in memory from NavAlloc, so it must be ended with dtDestroyNavMesh, which
// runs the destructor and gives the memory to NavFree. A plain delete would not match the
// allocation. The new mesh still needs init or initFromTileSet.
dtNavMesh* dtCreateNavMesh()
{
    void* memory = NavAlloc(sizeof(dtNavMesh));
    if (memory == nullptr)
        return nullptr;
    return new (memory) dtNavMesh();
}

void dtDestroyNavMesh(dtNavMesh* mesh)
{
    if (mesh == nullptr)
        return;
    mesh->~dtNavMesh();
    NavFree(mesh);
}

// Splits the 32 bits of a reference between salt, slot and polygon, then allocates the slots. With
// maxTiles 100 and maxPolys 1000 the slot takes 7 bits, the polygon 10, and 15 are left for the
// salt. The parameters decide the bit widths, while tileCapacity decides how many slots exist.
NavStatus dtNavMesh::init(const NavMeshParams& params, int tileCapacity)
{
    if (tileCapacity < 0)
        return kNavInvalidParam;
    const int tileBits = BitsFor(params.maxTiles);
    const int polyBits = BitsFor(params.maxPolys);
    int saltBits = 32 - tileBits - polyBits;
    // With at most one tile and one polygon all 32 bits would go to the salt; the cap keeps the
    // later shift of 1u by m_saltBits defined.
    if (saltBits > 31)
        saltBits = 31;
    // This also catches counts so large that the subtraction went negative.
    if (saltBits < 10)
        return kNavInvalidParam;
    // A slot that its reference cannot name would alias another slot.
    if (uint64_t(tileCapacity) > (uint64_t(1) << tileBits))
        return kNavInvalidParam;

    // The old content goes only after the parameters have passed, so a refusal leaves the mesh as
    // it was. If an allocation below fails, the mesh is left without slots.
    release();
    m_params = params;
    navCopy(m_origin, params.origin);
    m_tileWidth = params.tileWidth;
    m_tileHeight = params.tileHeight;

    // The size is a power of two so that computeTileHash can mask instead of divide. A capacity of
    // 100 gives 25, rounded up to 32 buckets, or about three tiles to a bucket if they spread
    // evenly; a capacity below 4 gives one bucket.
    const int hashSize = int(navNextPow2(uint32_t(tileCapacity / 4)));
    dtTileLinkTable* tables =
        static_cast<dtTileLinkTable*>(NavAlloc(sizeof(dtTileLinkTable) * size_t(tileCapacity > 0 ? tileCapacity : 1)));
    dtMeshTile* tiles =
        static_cast<dtMeshTile*>(NavAlloc(sizeof(dtMeshTile) * size_t(tileCapacity > 0 ? tileCapacity : 1)));
    dtMeshTile** hash = static_cast<dtMeshTile**>(NavAlloc(sizeof(dtMeshTile*) * size_t(hashSize)));
    // The three allocations are tested together, and the ones that succeeded are given back. They
    // are stored in the members only later, so release cannot free them a second time.
    if (tables == nullptr || tiles == nullptr || hash == nullptr)
    {
        NavFree(tables);
        NavFree(tiles);
        NavFree(hash);
        return kNavOutOfMemory;
    }
    for (int i = 0; i < tileCapacity; ++i)
    {
        dtTileLinkTable& t = tables[i];
        t.polyCount = 0;
        t.heads = nullptr;
        t.extraLinks = {-1, 0, nullptr};
        t.dynamicLinks = {-1, 0, nullptr};
        t.dynamicList = -1;
    }
    // Zeroed slots have a null header, which is how findTile and findTilesInColumn recognise a
    // slot without a tile.
    std::memset(static_cast<void*>(tiles), 0, sizeof(dtMeshTile) * size_t(tileCapacity > 0 ? tileCapacity : 1));
    std::memset(static_cast<void*>(hash), 0, sizeof(dtMeshTile*) * size_t(hashSize));
    m_linkTables = tables;
    m_tiles = tiles;
    m_hash = hash;
    m_maxTiles = tileCapacity;
    m_hashSize = hashSize;
    m_hashMask = hashSize - 1;
    m_tileCount = 0;
    m_nextFree = nullptr;
    // Runs backwards because each slot is put at the head of the list, so that slots are later
    // handed out in the order 0, 1, 2. Salts start at 1, since salt 0 in slot 0 would make the
    // reference of polygon 0 equal to the null reference.
    for (int i = tileCapacity - 1; i >= 0; --i)
    {
        m_tiles[i].salt = 1;
        m_tiles[i].next = m_nextFree;
        m_nextFree = &m_tiles[i];
    }
    m_tileBits = tileBits;
    m_polyBits = polyBits;
    m_saltBits = saltBits;
    return kNavSuccess;
}

NavStatus dtNavMesh::initFromTileSet(const uint8_t* set, int size)
{
    const NavStatus headerStatus = CheckTileSetHeader(set, size);
    if (NavFailed(headerStatus))
        return headerStatus;
    const int32_t tileCount = ReadAt<int32_t>(set, 8);
    const NavMeshParams params = ReadAt<NavMeshParams>(set, 12);
    if (tileCount < 0)
        return kNavInvalidParam;
    if (tileCount == 0)
    {
        m_tileCount = 0;
        return kNavSuccess;
    }
    // Every record takes at least its 8 header bytes, so 80 bytes after the set's header can hold
    // at most 10 records. Without this bound a wrong count would reach init as the capacity and
    // ask for far too much memory.
    if (size_t(tileCount) > (size_t(size) - kTileSetHeaderSize) / kTileSetRecordHeaderSize)
        return kNavInvalidParam;

    // Every record is checked before the mesh changes, so that a damaged set leaves it as it was.
    const int polyBits = BitsFor(params.maxPolys);
    size_t offset = kTileSetHeaderSize;
    for (int32_t i = 0; i < tileCount; ++i)
    {
        TileSetRecord record;
        if (!NextRecord(set, size, offset, record))
            return kNavInvalidParam;
        if (record.empty())
            continue;
        const NavStatus status = ValidateTileStructure(record.data, record.size, polyBits);
        if (NavFailed(status))
            return status;
    }

    // The capacity is the number of records, including empty ones and tiles that are left out
    // below, so some slots may stay free.
    const NavStatus initStatus = init(params, tileCount);
    if (NavFailed(initStatus))
        return initStatus;
    m_leftOutTiles = 0;
    offset = kTileSetHeaderSize;
    for (int32_t i = 0; i < tileCount; ++i)
    {
        // Empty unless the walk finds a whole record.
        TileSetRecord record{};
        NextRecord(set, size, offset, record);
        if (record.empty())
            continue;
        // A tile whose bounds or points are no number is left out and the others kept; the caller
        // names it (dtFindTileNumbersFault).
        if (HasNumbersFault(record.data))
        {
            ++m_leftOutTiles;
            continue;
        }
        // Each tile gets its own copy, so the caller may drop the set's buffer after loading. The
        // flag kNavTileFreeData hands the copy to the mesh, but only once addTile succeeds; after
        // a failure it is still ours to free.
        uint8_t* block = static_cast<uint8_t*>(NavAlloc(size_t(record.size)));
        if (block == nullptr)
            return kNavOutOfMemory;
        std::memcpy(block, record.data, size_t(record.size));
        // The stored reference asks for the same slot and salt as when the set was written, which
        // keeps saved references to its polygons meaningful.
        const NavStatus status = addTile(block, record.size, kNavTileFreeData, record.ref, nullptr);
        if (NavFailed(status))
        {
            NavFree(block);
            return status;
        }
    }
    return kNavSuccess;
}

// Tells whether init would refuse the set because it has more records than slot numbers. With
// maxTiles 100 the references name 128 slots, so 128 records fit and 129 do not. The two counts
// are written whenever the header is good, even if the answer is false, and either pointer may be
// null.
bool dtTileSetOutgrowsReferences(const uint8_t* set, int size, int* tileCount, int* slotsNamed)
{
    if (NavFailed(CheckTileSetHeader(set, size)))
        return false;
    const int32_t count = ReadAt<int32_t>(set, 8);
    const uint64_t named = uint64_t(1) << BitsFor(ReadAt<NavMeshParams>(set, 12).maxTiles);
    if (tileCount != nullptr)
        *tileCount = count;
    // BitsFor can give 31 bits, and 2 to the power 31 is one more than an int holds.
    if (slotsNamed != nullptr)
        *slotsNamed = int(std::min<uint64_t>(named, uint64_t(INT32_MAX)));
    return count > 0 && uint64_t(count) > named;
}

namespace
{
// Each tile of the set whose header reads as a tile's and whose parts fit in its record, with its
// number in the set, until `visit` answers true; whether it did. The checks that find a fault in a
// tile look only at tiles the loader would read this far.
template <class Visit>
bool AnyReadableTile(const uint8_t* set, int size, Visit visit)
{
    if (NavFailed(CheckTileSetHeader(set, size)))
        return false;
    const int32_t count = ReadAt<int32_t>(set, 8);
    size_t offset = kTileSetHeaderSize;
    TileSetRecord record = {0, 0, nullptr};
    // The walk ends at the first record that leaves the set, since there is no telling where the
    // next one would start. Empty and unreadable records still count, so `t` matches the number
    // that loadTileFromSet takes.
    for (int32_t t = 0; t < count && NextRecord(set, size, offset, record); ++t)
    {
        if (record.empty() || record.size < int32_t(sizeof(NavTileHeader)))
            continue;
        NavTileHeader h;
        std::memcpy(&h, record.data, sizeof(h));
        if (h.magic != kNavTileMagic || h.version != kNavTileVersion || h.polyCount < 0 || h.vertCount < 0 ||
            h.linkCapacity < 0 || h.detailMeshCount < 0 || h.detailVertCount < 0 || h.detailTriCount < 0 ||
            h.treeNodeCount < 0 || h.offMeshConCount < 0)
            continue;
        const TileLayout l = LayoutOf(h);
        if (l.end > size_t(record.size))
            continue;
        // The visitor may read the arrays up to the header's counts, but indices stored inside the
        // elements have not been checked and must be tested before use.
        if (visit(t, h, record.data, l))
            return true;
    }
    return false;
}
} // namespace

// Reports the first polygon vertex index that is not below its tile's vertex count. The four
// outputs must not be null and are written only when the answer is true.
bool dtFindVertexIndexPastTile(const uint8_t* set, int size, int* tileNumber, int* polygon, int* vertexIndex, int* vertCount)
{
    return AnyReadableTile(set, size, [&](int32_t t, const NavTileHeader& h, const uint8_t* data, const TileLayout& l) {
        for (int32_t i = 0; i < h.polyCount; ++i)
        {
            const NavPolygon p = ReadAt<NavPolygon>(data, l.polys + size_t(i) * sizeof(NavPolygon));
            // The polygon's own vertex count has not been checked at this point, so the second
            // bound keeps the loop inside the fixed `verts` array.
            for (int j = 0; j < p.vertCount && j < kNavMaxPolyVerts; ++j)
                if (p.verts[j] >= h.vertCount)
                {
                    *tileNumber = t;
                    *polygon = i;
                    *vertexIndex = p.verts[j];
                    *vertCount = h.vertCount;
                    return true;
                }
        }
        return false;
    });
}

// Names the first readable tile that initFromTileSet would leave out for its numbers, by its place
// in the set and its column and row. The outputs are written only when the answer is true.
bool dtFindTileNumbersFault(const uint8_t* set, int size, int* tileNumber, int* tileX, int* tileY, char* what, size_t whatSize)
{
    return AnyReadableTile(set, size, [&](int32_t t, const NavTileHeader& h, const uint8_t* data, const TileLayout& l) {
        if (!TileNumbersFault(h, data, l, what, whatSize))
            return false;
        *tileNumber = t;
        *tileX = h.x;
        *tileY = h.y;
        return true;
    });
}

// Replaces the content of one slot by the record of the same number. Unlike initFromTileSet, it
// fails on a tile with unusable numbers instead of leaving it out.
NavStatus dtNavMesh::loadTileFromSet(const uint8_t* set, int size, int tileNumber)
{
    const NavStatus headerStatus = CheckTileSetHeader(set, size);
    if (NavFailed(headerStatus))
        return headerStatus;
    const int32_t tileCount = ReadAt<int32_t>(set, 8);
    if (tileNumber < 0 || tileNumber >= tileCount)
        return kNavFailure;

    size_t offset = kTileSetHeaderSize;
    TileSetRecord record = {0, 0, nullptr};
    // Records differ in size and the set has no index, so reaching record n means reading the
    // headers of all those before it.
    for (int32_t i = 0; i <= tileNumber; ++i)
        if (!NextRecord(set, size, offset, record))
            return kNavInvalidParam;
    // A damaged record fails before the tile it would replace is removed.
    if (!record.empty())
    {
        const NavStatus status = dtValidateTileData(record.data, record.size, m_polyBits);
        if (NavFailed(status))
            return status;
    }

    if (tileNumber < m_maxTiles)
    {
        const dtMeshTile& current = m_tiles[tileNumber];
        // The result is ignored, because a slot without a tile is no error here. A successful
        // removal puts the slot at the head of the free list, so the addTile below, called with
        // lastRef 0, takes the same slot again under its next salt.
        removeTile(encodeReference(current.salt, uint32_t(tileNumber), 0), nullptr, nullptr);
    }
    // An empty record still unloads the slot's tile above and then reports failure, as there is
    // nothing to put in its place.
    if (record.empty())
        return kNavFailure;
    uint8_t* block = static_cast<uint8_t*>(NavAlloc(size_t(record.size)));
    if (block == nullptr)
        return kNavOutOfMemory;
    std::memcpy(block, record.data, size_t(record.size));
    const NavStatus status = addTile(block, record.size, kNavTileFreeData, 0, nullptr);
    if (NavFailed(status))
        NavFree(block);
    return status;
}

// Unsigned arithmetic lets negative columns and rows wrap without overflow. The layer is left out
// on purpose of the lookup: all layers of a column fall into one bucket, and findTilesInColumn
// relies on that by walking a single chain.
int dtNavMesh::computeTileHash(int x, int y) const
{
    const uint32_t h = uint32_t(x) * 0x8DA6B343u + uint32_t(y) * 0xD8163841u;
    return int(h & uint32_t(m_hashMask));
}

dtMeshTile* dtNavMesh::findTile(int x, int y, int layer) const
{
    if (m_hash == nullptr)
        return nullptr;
    for (dtMeshTile* tile = m_hash[computeTileHash(x, y)]; tile; tile = tile->next)
        if (tile->header && tile->header->x == x && tile->header->y == y && tile->header->layer == layer)
            return tile;
    return nullptr;
}

// Collects the layers at one column and row, the latest added first, because tiles enter the chain
// at its head. The tiles compared by coordinates matter, as a bucket also holds other columns.
// Layers past the capacity are dropped without notice.
int dtNavMesh::findTilesInColumn(int x, int y, dtMeshTile** tiles, int capacity) const
{
    if (m_hash == nullptr)
        return 0;
    int n = 0;
    for (dtMeshTile* tile = m_hash[computeTileHash(x, y)]; tile; tile = tile->next)
    {
        if (tile->header && tile->header->x == x && tile->header->y == y && n < capacity)
            tiles[n++] = tile;
    }
    return n;
}

// A side outside 0 to 7 leaves the coordinates alone and gives the tiles of the column itself.
int dtNavMesh::findNeighbourTiles(int x, int y, int side, dtMeshTile** tiles, int capacity) const
{
    if (side >= 0 && side <= 7)
    {
        // Columns and rows come from tile data: the outermost ones wrap instead of overflowing.
        x = int(uint32_t(x) + uint32_t(kSideOffsets[side][0]));
        y = int(uint32_t(y) + uint32_t(kSideOffsets[side][1]));
    }
    return findTilesInColumn(x, y, tiles, capacity);
}

// The polygon part is 0, so a caller can OR a polygon index into the result to get that polygon's
// reference. The tile must be null or lie in m_tiles, because the slot number comes from pointer
// subtraction.
NavPolyRef dtNavMesh::tileReference(const dtMeshTile* tile) const
{
    if (tile == nullptr)
        return 0;
    const uint32_t slot = uint32_t(tile - m_tiles);
    return encodeReference(tile->salt, slot, 0);
}

// Compares neither the salt nor the ranges, so it is for references already known to be current.
// An old reference would quietly give whatever tile holds the slot now.
void dtNavMesh::resolveReferenceUnchecked(NavPolyRef ref, const dtMeshTile** tile, const NavPolygon** poly) const
{
    uint32_t salt, slot, ip;
    decodeReference(ref, salt, slot, ip);
    *tile = &m_tiles[slot];
    *poly = &m_tiles[slot].polys[ip];
}

// Takes a record from the tile's own pool, whose size is fixed by linkCapacity. When the pool is
// empty it returns kNavNullLink, and the callers in this file then skip that link and carry on
// without an error.
uint32_t dtNavMesh::allocLink(dtMeshTile* tile)
{
    if (tile->linksFreeList == kNavNullLink)
        return kNavNullLink;
    const uint32_t link = tile->linksFreeList;
    tile->linksFreeList = tile->links[link].next;
    return link;
}

// Overwrites the record's `next`, so the caller must first read it and take the record out of the
// polygon's list.
void dtNavMesh::freeLink(dtMeshTile* tile, uint32_t link)
{
    tile->links[link].next = tile->linksFreeList;
    tile->linksFreeList = link;
}

// Takes over the block on success, without copying it; on failure the mesh keeps no pointer to it
// and the caller still owns it. The block must stay at its address while the tile is loaded.
NavStatus dtNavMesh::addTile(uint8_t* data, int dataSize, int flags, NavPolyRef lastRef, NavPolyRef* result)
{
    // The arrays are used in place as floats and structs, so the block has to start on a 4-byte
    // boundary.
    if ((reinterpret_cast<uintptr_t>(data) & 3) != 0)
        return kNavInvalidParam;
    // A mesh without slots has no polygon bits yet; it refuses the tile for want of a slot.
    const NavStatus valid = dtValidateTileData(data, dataSize, m_tiles ? m_polyBits : -1);
    if (NavFailed(valid))
        return valid;
    return addValidatedTile(data, dataSize, flags, lastRef, result);
}

NavStatus dtNavMesh::addValidatedTile(uint8_t* data, int dataSize, int flags, NavPolyRef lastRef, NavPolyRef* result)
{
    NavTileHeader* header = reinterpret_cast<NavTileHeader*>(data);
    if (m_tiles == nullptr)
        return kNavOutOfMemory;
    // One column, row and layer can hold a single tile; the old one must be removed before another
    // is added there.
    if (findTile(header->x, header->y, header->layer) != nullptr)
        return kNavFailure;

    dtMeshTile* tile = nullptr;
    dtMeshTile* previous = nullptr;
    uint32_t lastSalt = 0;
    // A nonzero lastRef asks for one particular slot and salt. The slot must be on the free list,
    // so one that is in use is reported as kNavOutOfMemory, even if others are free. `previous` is
    // kept to unlink it from the middle of the list.
    if (lastRef != 0)
    {
        uint32_t slot, poly;
        decodeReference(lastRef, lastSalt, slot, poly);
        // A stored reference with salt 0 would give the tile references that read as null.
        if (lastSalt == 0)
            return kNavInvalidParam;
        if (slot >= uint32_t(m_maxTiles))
            return kNavOutOfMemory;
        for (dtMeshTile* t = m_nextFree; t; previous = t, t = t->next)
        {
            if (t == &m_tiles[slot])
            {
                tile = t;
                break;
            }
        }
        if (tile == nullptr)
            return kNavOutOfMemory;
    }
    else if (m_nextFree == nullptr)
        return kNavOutOfMemory;

    // The link table's head array is taken before the slot, so that a failure leaves the mesh as it was.
    int32_t* heads = nullptr;
    if (header->polyCount > 0)
    {
        heads = static_cast<int32_t*>(NavAlloc(sizeof(int32_t) * size_t(header->polyCount)));
        if (heads == nullptr)
            return kNavOutOfMemory;
    }

    if (lastRef != 0)
    {
        if (previous)
            previous->next = tile->next;
        else
            m_nextFree = tile->next;
        tile->salt = lastSalt;
    }
    else
    {
        tile = m_nextFree;
        m_nextFree = tile->next;
    }

    // `next` threads both the free list and the hash chains, so the slot had to leave the free
    // list before it could enter a bucket here.
    const int h = computeTileHash(header->x, header->y);
    tile->next = m_hash[h];
    m_hash[h] = tile;

    const TileLayout l = LayoutOf(*header);
    tile->verts = reinterpret_cast<float*>(data + l.verts);
    tile->polys = reinterpret_cast<NavPolygon*>(data + l.polys);
    tile->links = reinterpret_cast<NavLink*>(data + l.links);
    tile->detailMeshes = reinterpret_cast<NavDetailMesh*>(data + l.detailMeshes);
    tile->detailVerts = reinterpret_cast<float*>(data + l.detailVerts);
    tile->detailTris = reinterpret_cast<NavDetailTriangle*>(data + l.detailTris);
    tile->bvTree = header->treeNodeCount > 0 ? reinterpret_cast<NavTreeNode*>(data + l.tree) : nullptr;
    tile->offMeshCons = reinterpret_cast<NavOffMeshConnection*>(data + l.offMesh);

    // Threads all records into the pool's free list: with a capacity of 3, record 0 leads to 1, 1
    // to 2, and 2 to the end. Whatever link data the block was stored with is thereby given up.
    tile->linksFreeList = header->linkCapacity > 0 ? 0 : kNavNullLink;
    for (int32_t i = 0; i < header->linkCapacity; ++i)
        tile->links[i].next = i + 1 < header->linkCapacity ? uint32_t(i + 1) : kNavNullLink;

    // From here the lookups by column find the tile. The header must be set before the linking
    // steps below, which read their counts through it.
    tile->header = header;
    tile->data = data;
    tile->dataSize = dataSize;
    tile->flags = flags;

    // This must come first among the linking steps, because it resets every polygon's list; links
    // added earlier would be lost.
    connectInternalLinks(tile);
    linkOwnOffMeshConnections(tile);

    dtMeshTile* neighbours[kNeighbourTiles];
    int n = findTilesInColumn(header->x, header->y, neighbours, kNeighbourTiles);
    for (int j = 0; j < n; ++j)
    {
        // The tile is already in the hash, so the search of its own column returns it as well.
        if (neighbours[j] == tile)
            continue;
        // Links go one way and are stored in the tile they start from, so each pair is joined in
        // both directions. Side -1 stands for another layer of the same column and accepts border
        // edges of any side.
        connectExternalLinks(tile, neighbours[j], -1);
        connectExternalLinks(neighbours[j], tile, -1);
        connectExternalOffMeshLinks(tile, neighbours[j], -1);
        connectExternalOffMeshLinks(neighbours[j], tile, -1);
    }
    for (int side = 0; side < 8; ++side)
    {
        n = findNeighbourTiles(header->x, header->y, side, neighbours, kNeighbourTiles);
        for (int j = 0; j < n; ++j)
        {
            connectExternalLinks(tile, neighbours[j], side);
            // Seen from the neighbour, this tile lies on the opposite side: for a neighbour at
            // side 0 the way back is side 4.
            connectExternalLinks(neighbours[j], tile, navOppositeSide(side));
            connectExternalOffMeshLinks(tile, neighbours[j], side);
            connectExternalOffMeshLinks(neighbours[j], tile, navOppositeSide(side));
        }
    }

    if (result)
        *result = tileReference(tile);
    // No step after the slot was taken returns a failure, so the head array always reaches the
    // table. A tile without polygons passes null and a count of 0.
    prepareLinkTable(int(tile - m_tiles), heads, uint32_t(header->polyCount));
    ++m_tileCount;
    return kNavSuccess;
}

// Takes the tile out of the hash, cuts the links its neighbours have to it, and returns the slot
// to the free list. A block that the mesh owns is freed and the outputs read null and 0; otherwise
// the outputs give the block back to the caller. Either output may be null.
NavStatus dtNavMesh::removeTile(NavPolyRef ref, uint8_t** data, int* dataSize)
{
    dtMeshTile* tile = tileFromReference(ref);
    if (tile == nullptr)
        return kNavInvalidParam;
    const uint32_t slot = uint32_t(tile - m_tiles);

    clearTileDynamicLinks(int(slot));

    const int h = computeTileHash(tile->header->x, tile->header->y);
    dtMeshTile* previous = nullptr;
    for (dtMeshTile* t = m_hash[h]; t; previous = t, t = t->next)
    {
        if (t == tile)
        {
            if (previous)
                previous->next = t->next;
            else
                m_hash[h] = t->next;
            break;
        }
    }

    // Only the neighbours' links need undoing; the tile's own records live in its block and go
    // with it. The header supplies the column and row, so this has to precede both the freeing of
    // the block and the clearing of the fields.
    dtMeshTile* neighbours[kNeighbourTiles];
    int n = findTilesInColumn(tile->header->x, tile->header->y, neighbours, kNeighbourTiles);
    for (int j = 0; j < n; ++j)
        if (neighbours[j] != tile)
            disconnectExternalLinks(neighbours[j], tile);
    for (int side = 0; side < 8; ++side)
    {
        n = findNeighbourTiles(tile->header->x, tile->header->y, side, neighbours, kNeighbourTiles);
        for (int j = 0; j < n; ++j)
            disconnectExternalLinks(neighbours[j], tile);
    }

    if ((tile->flags & kNavTileFreeData) != 0)
    {
        NavFree(tile->data);
        if (data)
            *data = nullptr;
        if (dataSize)
            *dataSize = 0;
    }
    else
    {
        if (data)
            *data = tile->data;
        if (dataSize)
            *dataSize = tile->dataSize;
    }

    tile->header = nullptr;
    tile->flags = 0;
    tile->linksFreeList = kNavNullLink;
    tile->polys = nullptr;
    tile->verts = nullptr;
    tile->links = nullptr;
    tile->detailMeshes = nullptr;
    tile->detailVerts = nullptr;
    tile->detailTris = nullptr;
    tile->bvTree = nullptr;
    tile->offMeshCons = nullptr;
    tile->data = nullptr;
    tile->dataSize = 0;

    // The salt moves on so that references made for the removed tile differ from those of the
    // slot's next tile. With 10 bits it runs from 1 to 1023 and then back to 1, skipping 0, so a
    // value does return after 1023 removals.
    const uint32_t saltMask = m_saltBits >= 32 ? 0xFFFFFFFFu : (1u << m_saltBits) - 1;
    tile->salt = (tile->salt + 1) & saltMask;
    if (tile->salt == 0)
        tile->salt = 1;

    tile->next = m_nextFree;
    m_nextFree = tile;
    --m_tileCount;
    return kNavSuccess;
}

// Gives each ground polygon a link for every edge shared with another polygon of the tile.
// Connection polygons get an empty list here, which linkOwnOffMeshConnections and
// connectExternalOffMeshLinks fill.
void dtNavMesh::connectInternalLinks(dtMeshTile* tile)
{
    const NavPolyRef base = tileReference(tile);
    for (int32_t i = 0; i < tile->header->polyCount; ++i)
    {
        NavPolygon& poly = tile->polys[i];
        poly.firstLink = kNavNullLink;
        if (poly.type() == kNavPolyTypeOffMesh)
            continue;
        // Backwards, so that prepending leaves each list in ascending edge order.
        for (int j = poly.vertCount - 1; j >= 0; --j)
        {
            const uint16_t nei = poly.neis[j];
            // The signed view drops two cases at once: 0 for no neighbour, and values with the top
            // bit set, which turn negative.
            if (int16_t(nei) < 1)
                continue;
            const uint32_t idx = allocLink(tile);
            if (idx == kNavNullLink)
                continue;
            NavLink& link = tile->links[idx];
            link.ref = base | NavPolyRef(nei - 1);
            link.edge = uint8_t(j);
            link.side = kNavInsideTile;
            link.bmin = link.bmax = 0;
            link.next = poly.firstLink;
            poly.firstLink = idx;
        }
    }
}

// Joins each connection to the ground at its ends within this tile. Both ends get a link from the
// connection to the ground; the link from the ground onto the connection is made at the start, and
// at the far end only if the connection is bidirectional.
void dtNavMesh::linkOwnOffMeshConnections(dtMeshTile* tile)
{
    const NavPolyRef base = tileReference(tile);
    for (int32_t i = 0; i < tile->header->offMeshConCount; ++i)
    {
        NavOffMeshConnection& con = tile->offMeshCons[i];
        NavPolygon& conPoly = tile->polys[con.poly];
        const float ext[3] = {con.radius, tile->header->walkableClimb, con.radius};
        for (int end = 0; end < 2; ++end)
        {
            // A far end that lies in another tile is left to connectExternalOffMeshLinks.
            if (end == 1 && con.side != kNavInsideTile)
                continue;
            const float* p = &con.pos[end * 3];
            float nearest[3];
            const NavPolyRef ref = findNearestPolyInTile(tile, p, ext, nearest);
            if (ref == 0)
                continue;
            // The search covers a box, while the connection's reach is a circle. With radius 1, a
            // nearest point 0.9 away in both x and z is inside the box, but 1.62 is more than 1
            // and it is refused.
            if (navDistanceSquared2D(p, nearest) > con.radius * con.radius)
                continue;
            // Moves the connection polygon's vertex onto the ground found. con.pos keeps the
            // recorded position, so a later search starts from there and not from an earlier
            // result.
            navCopy(&tile->verts[conPoly.verts[end] * 3], nearest);

            const uint32_t idx = allocLink(tile);
            if (idx != kNavNullLink)
            {
                NavLink& link = tile->links[idx];
                link.ref = ref;
                link.edge = uint8_t(end);
                link.side = kNavInsideTile;
                link.bmin = link.bmax = 0;
                link.next = conPoly.firstLink;
                conPoly.firstLink = idx;
            }
            if (end == 1 && (con.flags & kNavOffMeshBidirectional) == 0)
                continue;
            const uint32_t back = allocLink(tile);
            if (back != kNavNullLink)
            {
                NavPolygon& landPoly = tile->polys[decodePoly(ref)];
                NavLink& link = tile->links[back];
                link.ref = base | NavPolyRef(con.poly);
                // The landing polygon has no edge of its own that leads onto a connection, so the
                // link carries 0xFF in place of an edge number.
                link.edge = 0xFF;
                link.side = kNavInsideTile;
                link.bmin = link.bmax = 0;
                link.next = landPoly.firstLink;
                landPoly.firstLink = back;
            }
        }
    }
}

namespace
{
// An edge as (u, height) pairs along the tile border it lies on, ordered by u.
void EdgeSlab(const float* va, const float* vb, int side, float* bmin, float* bmax)
{
    // Borders at sides 0 and 4 run along z, so u is z there; at 2 and 6 they run along x.
    if (side == 0 || side == 4)
    {
        if (va[2] < vb[2])
        {
            bmin[0] = va[2], bmin[1] = va[1], bmax[0] = vb[2], bmax[1] = vb[1];
        }
        else
        {
            bmin[0] = vb[2], bmin[1] = vb[1], bmax[0] = va[2], bmax[1] = va[1];
        }
    }
    else if (side == 2 || side == 6)
    {
        if (va[0] < vb[0])
        {
            bmin[0] = va[0], bmin[1] = va[1], bmax[0] = vb[0], bmax[1] = vb[1];
        }
        else
        {
            bmin[0] = vb[0], bmin[1] = vb[1], bmax[0] = va[0], bmax[1] = va[1];
        }
    }
    else
    {
        // Diagonal sides meet at a corner and have no shared border. The empty slab makes
        // OverlapSlabs fail, since its inset puts the low end at px and the high end at -px.
        bmin[0] = bmin[1] = bmax[0] = bmax[1] = 0.0f;
    }
}

// The coordinate that stays constant along the border, x for sides 0 and 4 and z for 2 and 6. It
// is the counterpart of the u that EdgeSlab takes.
float SlabCoord(const float* v, int side)
{
    if (side == 0 || side == 4)
        return v[0];
    if (side == 2 || side == 6)
        return v[2];
    return 0.0f;
}

// Tests whether two border edges share a stretch at heights close enough to step across. px
// shortens the stretch at both ends, so edges that merely touch at a corner do not connect.
bool OverlapSlabs(const float* amin, const float* amax, const float* bmin, const float* bmax, float px, float py)
{
    const float lo = (amin[0] > bmin[0] ? amin[0] : bmin[0]) + px;
    const float hi = (amax[0] < bmax[0] ? amax[0] : bmax[0]) - px;
    if (lo > hi)
        return false;
    // Each edge becomes a line, height = d * u + k, so that both heights can be compared at the
    // two ends of the shared stretch.
    const float ad = (amax[1] - amin[1]) / (amax[0] - amin[0]);
    const float ak = amin[1] - ad * amin[0];
    const float bd = (bmax[1] - bmin[1]) / (bmax[0] - bmin[0]);
    const float bk = bmin[1] - bd * bmin[0];
    const float dmin = (bd * lo + bk) - (ad * lo + ak);
    const float dmax = (bd * hi + bk) - (ad * hi + ak);
    // Differences of opposite sign mean the edges cross somewhere between the ends, so their
    // heights meet there however far apart the ends are.
    if (dmin * dmax < 0.0f)
        return true;
    // It is enough for one end to be within twice py. With py 0.9, flat edges 1.5 apart give 2.25
    // against 3.24 and connect; at 2.0 apart they give 4 and do not.
    const float threshold = (py * 2.0f) * (py * 2.0f);
    return dmin * dmin <= threshold || dmax * dmax <= threshold;
}

// Packs a fraction of an edge into a byte, rounding down: 0.5 gives 127. The negated comparison
// also sends NaN to 0, which a plain t <= 0 would let through to the cast.
uint8_t PortalByte(float t)
{
    if (!(t > 0.0f))
        return 0;
    if (t > 1.0f)
        return 255;
    return uint8_t(t * 255.0f);
}
} // namespace

// Finds the polygons of `tile` whose border edge on `side` meets the edge from va to vb. For each
// it returns the reference and the shared stretch of u in world units, without the inset used in
// the test. Matches past the capacity are dropped.
int dtNavMesh::findPortalPolys(const float* va, const float* vb, const dtMeshTile* tile, int side, NavPolyRef* refs,
                               float* extents, int capacity) const
{
    float amin[2], amax[2];
    EdgeSlab(va, vb, side, amin, amax);
    const float apos = SlabCoord(va, side);
    const uint16_t code = uint16_t(kNavExternalEdge | uint16_t(side & 0xFF));
    const NavPolyRef base = tileReference(tile);
    int n = 0;
    for (int32_t i = 0; i < tile->header->polyCount; ++i)
    {
        const NavPolygon& poly = tile->polys[i];
        const int nv = poly.vertCount;
        for (int j = 0; j < nv; ++j)
        {
            if (poly.neis[j] != code)
                continue;
            const float* vc = &tile->verts[poly.verts[j] * 3];
            const float* vd = &tile->verts[poly.verts[(j + 1) % nv] * 3];
            const float bpos = SlabCoord(vc, side);
            // Both edges must lie on the same border line, give or take 0.01, before their
            // stretches along it are compared.
            if (std::fabs(apos - bpos) > 0.01f)
                continue;
            float bmin[2], bmax[2];
            EdgeSlab(vc, vd, side, bmin, bmax);
            if (!OverlapSlabs(amin, amax, bmin, bmax, 0.01f, tile->header->walkableClimb))
                continue;
            if (n < capacity)
            {
                refs[n] = base | NavPolyRef(i);
                extents[n * 2 + 0] = amin[0] > bmin[0] ? amin[0] : bmin[0];
                extents[n * 2 + 1] = amax[0] < bmax[0] ? amax[0] : bmax[0];
                ++n;
            }
            // One matching edge is enough; a polygon is reported at most once for the given edge.
            break;
        }
    }
    return n;
}

// Makes the links that lead from `tile` into `target`; the reverse links need a second call with
// the two exchanged. An edge may meet several polygons over there and gets one link for each, up
// to four.
void dtNavMesh::connectExternalLinks(dtMeshTile* tile, dtMeshTile* target, int side)
{
    for (int32_t i = 0; i < tile->header->polyCount; ++i)
    {
        NavPolygon& poly = tile->polys[i];
        const int nv = poly.vertCount;
        for (int j = 0; j < nv; ++j)
        {
            if ((poly.neis[j] & kNavExternalEdge) == 0)
                continue;
            const int dir = poly.neis[j] & 0xFF;
            // The low byte of a border edge names the side it lies on. Just the edges facing the
            // target are followed, unless side is -1.
            if (side != -1 && dir != side)
                continue;
            const float* va = &tile->verts[poly.verts[j] * 3];
            const float* vb = &tile->verts[poly.verts[(j + 1) % nv] * 3];
            NavPolyRef refs[4];
            float extents[4 * 2];
            const int count = findPortalPolys(va, vb, target, navOppositeSide(dir), refs, extents, 4);
            for (int k = 0; k < count; ++k)
            {
                const uint32_t idx = allocLink(tile);
                if (idx == kNavNullLink)
                    continue;
                NavLink& link = tile->links[idx];
                link.ref = refs[k];
                link.edge = uint8_t(j);
                link.side = uint8_t(dir);
                link.bmin = 0;
                link.bmax = 0;
                link.next = poly.firstLink;
                poly.firstLink = idx;
                float tmin = 0.0f, tmax = 0.0f;
                if (dir == 0 || dir == 4)
                {
                    // Turns the shared stretch into fractions of the edge from va to vb, since the
                    // link stores its portal relative to its own edge.
                    tmin = (extents[k * 2 + 0] - va[2]) / (vb[2] - va[2]);
                    tmax = (extents[k * 2 + 1] - va[2]) / (vb[2] - va[2]);
                }
                else if (dir == 2 || dir == 6)
                {
                    tmin = (extents[k * 2 + 0] - va[0]) / (vb[0] - va[0]);
                    tmax = (extents[k * 2 + 1] - va[0]) / (vb[0] - va[0]);
                }
                // An edge that runs towards smaller coordinates gives the fractions in reverse.
                // From z 10 to z 0 with a shared stretch of 2 to 6 they are 0.8 and 0.4;
                // exchanged, they are stored as 102 and 204.
                if (tmin > tmax)
                {
                    const float swap = tmin;
                    tmin = tmax;
                    tmax = swap;
                }
                link.bmin = PortalByte(tmin);
                link.bmax = PortalByte(tmax);
            }
        }
    }
}

// Here `target` owns the connections and `tile` is where their far ends may land. The link onto
// the ground comes from the target's pool, the one back from the tile's.
void dtNavMesh::connectExternalOffMeshLinks(dtMeshTile* tile, dtMeshTile* target, int side)
{
    // Called with side -1 for the layers of one column, where the opposite side works out as 3:
    // only connections recorded with side 3 link there. Kept as the stored meshes expect it;
    // whether such layers should match connections of side 0xFF instead is left open.
    const uint8_t opposite = uint8_t((side + 4) & 7);
    const NavPolyRef targetBase = tileReference(target);
    for (int32_t i = 0; i < target->header->offMeshConCount; ++i)
    {
        NavOffMeshConnection& con = target->offMeshCons[i];
        if (con.side != opposite)
            continue;
        NavPolygon& conPoly = target->polys[con.poly];
        const float ext[3] = {con.radius, target->header->walkableClimb, con.radius};
        const float* p = &con.pos[3];
        float nearest[3];
        const NavPolyRef ref = findNearestPolyInTile(tile, p, ext, nearest);
        if (ref == 0)
            continue;
        if (navDistanceSquared2D(p, nearest) > con.radius * con.radius)
            continue;
        // Only vertex 1, the far end, is moved; linkOwnOffMeshConnections handles the start in the
        // owning tile.
        navCopy(&target->verts[conPoly.verts[1] * 3], nearest);

        const uint32_t idx = allocLink(target);
        if (idx != kNavNullLink)
        {
            NavLink& link = target->links[idx];
            link.ref = ref;
            link.edge = 1;
            link.side = opposite;
            link.bmin = link.bmax = 0;
            link.next = conPoly.firstLink;
            conPoly.firstLink = idx;
        }
        // A one-way connection gets no link from the landing polygon, so a path cannot enter it
        // from its far end.
        if ((con.flags & kNavOffMeshBidirectional) != 0)
        {
            const uint32_t back = allocLink(tile);
            if (back != kNavNullLink)
            {
                NavPolygon& landPoly = tile->polys[decodePoly(ref)];
                NavLink& link = tile->links[back];
                link.ref = targetBase | NavPolyRef(con.poly);
                link.edge = 0xFF;
                link.side = uint8_t(side & 0xFF);
                link.bmin = link.bmax = 0;
                link.next = landPoly.firstLink;
                landPoly.firstLink = back;
            }
        }
    }
}

// Returns to the pool those links of `tile` that lead into the target's slot across a border.
// Links marked kNavInsideTile stay. The salt is not compared, so this must run before another tile
// takes the slot.
void dtNavMesh::disconnectExternalLinks(dtMeshTile* tile, const dtMeshTile* target)
{
    const uint32_t targetSlot = uint32_t(target - m_tiles);
    for (int32_t i = 0; i < tile->header->polyCount; ++i)
    {
        NavPolygon& poly = tile->polys[i];
        uint32_t previous = kNavNullLink;
        uint32_t j = poly.firstLink;
        while (j != kNavNullLink)
        {
            // Read before freeLink, which reuses the field for the pool's list.
            const uint32_t next = tile->links[j].next;
            if (tile->links[j].side != kNavInsideTile && decodeSlot(tile->links[j].ref) == targetSlot)
            {
                if (previous == kNavNullLink)
                    poly.firstLink = next;
                else
                    tile->links[previous].next = next;
                freeLink(tile, j);
            }
            else
                previous = j;
            // `previous` stays put when a link was taken out, so that several links in a row can
            // be removed.
            j = next;
        }
    }
}
