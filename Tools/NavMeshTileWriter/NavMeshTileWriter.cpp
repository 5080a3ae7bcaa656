/*
 * Turns an in-memory navigation tile into one flat byte buffer, and wraps finished tiles into a
 * set. Write first settles bounds, counts, detail triangles and the bounding box tree, because the
 * header states their sizes, then appends the sections in a fixed order through Bytes. The running
 * order of vertices and polygons ties the sections together: off-mesh entries always follow the
 * ground ones. QuadGrid builds a flat rectangular tile that can be passed to Write, and Reference
 * packs tile and polygon numbers into one integer.
 */
#include "Tools/NavMeshTileWriter/NavMeshTileWriter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NavMeshTileWriter
{
namespace
{
constexpr uint32_t kTileMagic = 0x444E4156u;
constexpr int32_t kTileVersion = 13;
constexpr uint32_t kSetMagic = 0x4D534554u;
constexpr int32_t kSetVersion = 1;
// Record sizes in bytes, which must change together with the writes below. A polygon is 4 + 12 +
// 12 + 4 + 1 + 1 + 2 = 36.
constexpr size_t kVertexSize = 12, kPolygonSize = 36, kLinkSize = 12, kDetailMeshSize = 12, kDetailVertexSize = 12,
                 kDetailTriangleSize = 8, kNodeSize = 16, kConnectionSize = 40;

// Appends values low byte first whatever the host's byte order, with no alignment padding, so any
// padding has to be written explicitly.
struct Bytes
{
    std::vector<uint8_t> out;
    void u8(uint8_t v) { out.push_back(v); }
    void u16(uint16_t v)
    {
        u8(uint8_t(v & 0xFF));
        u8(uint8_t(v >> 8));
    }
    void u32(uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            u8(uint8_t((v >> (8 * i)) & 0xFF));
    }
    void i32(int32_t v) { u32(uint32_t(v)); }
    void f32(float v)
    {
        // Copies the bit pattern instead of converting the number: 1.0f goes out as 00 00 80 3F.
        uint32_t bits;
        std::memcpy(&bits, &v, 4);
        u32(bits);
    }
    void zeros(size_t n) { out.insert(out.end(), n, 0); }
};

// Smallest bit count whose power of two reaches v: 5 gives 3, 8 gives 3, and 1 or less gives 0.
int CeilLog2(int v)
{
    int bits = 0;
    while ((1 << bits) < v)
        ++bits;
    return bits;
}

// Sorts a point into one of eight sectors around the tile's xz rectangle, counted from +x through
// +z; height is ignored. The upper bound counts as outside and the lower as inside. For a tile
// from 0 to 10, (12, 5) gives 0, (12, 10) gives 1 and (0, 5) gives 0xFF.
uint8_t SideOf(const float* p, const float* bmin, const float* bmax)
{
    const bool east = p[0] >= bmax[0], north = p[2] >= bmax[2], west = p[0] < bmin[0], south = p[2] < bmin[2];
    if (east && !north && !south)
        return 0;
    if (east && north)
        return 1;
    if (north && !east && !west)
        return 2;
    if (west && north)
        return 3;
    if (west && !north && !south)
        return 4;
    if (west && south)
        return 5;
    if (south && !east && !west)
        return 6;
    if (east && south)
        return 7;
    return 0xFF;
}

struct TreeItem
{
    uint16_t bmin[3], bmax[3];
    int polygon;
};

struct TreeNode
{
    uint16_t bmin[3], bmax[3];
    // A leaf holds its polygon number, zero or above; an inner node holds minus the node count of
    // its subtree, itself included.
    int32_t index;
};

// Clamps before the cast, since converting a float outside the 16-bit range is undefined.
uint16_t Quantised(float v)
{
    if (v <= 0.0f)
        return 0;
    if (v >= 65535.0f)
        return 65535;
    return uint16_t(v);
}

// Writes the subtree for items[begin, end) depth first and reorders that range. The range must not
// be empty, as it would never reach the one-item leaf case; n items yield 2n - 1 nodes.
void Subdivide(std::vector<TreeItem>& items, int begin, int end, std::vector<TreeNode>& nodes)
{
    // Reserves the parent's slot ahead of its children. It is kept as an index, and the node as a
    // local, because the recursive calls can reallocate the vector.
    const size_t at = nodes.size();
    nodes.push_back(TreeNode());
    TreeNode node;
    for (int k = 0; k < 3; ++k)
    {
        node.bmin[k] = 0xFFFF;
        node.bmax[k] = 0;
    }
    for (int i = begin; i < end; ++i)
        for (int k = 0; k < 3; ++k)
        {
            node.bmin[k] = std::min(node.bmin[k], items[i].bmin[k]);
            node.bmax[k] = std::max(node.bmax[k], items[i].bmax[k]);
        }
    if (end - begin == 1)
    {
        node.index = items[begin].polygon;
        nodes[at] = node;
        return;
    }
    // Splits along the longest axis; a tie keeps the lower axis.
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (node.bmax[k] - node.bmin[k] > node.bmax[axis] - node.bmin[axis])
            axis = k;
    std::sort(items.begin() + begin, items.begin() + end, [axis](const TreeItem& a, const TreeItem& b) {
        // Minimum plus maximum is twice the centre, which orders the same without a division.
        return a.bmin[axis] + a.bmax[axis] < b.bmin[axis] + b.bmax[axis];
    });
    const int middle = begin + (end - begin) / 2;
    Subdivide(items, begin, middle, nodes);
    Subdivide(items, middle, end, nodes);
    // With two leaves the vector grew by 3, so the parent gets -3: stepping 3 nodes on from it
    // skips the whole subtree.
    node.index = -int32_t(nodes.size() - at);
    nodes[at] = node;
}
} // namespace

// The height argument sets y, and origin[1] is not read. Tile x = 1 with 4 columns of 0.5 starts
// at origin[0] + 2.
Tile QuadGrid(int x, int y, int cols, int rows, float cell, const float* origin, float height, unsigned portalSides)
{
    Tile tile;
    tile.x = x;
    tile.y = y;
    const float x0 = origin[0] + float(x * cols) * cell;
    const float z0 = origin[2] + float(y * rows) * cell;
    for (int r = 0; r <= rows; ++r)
        for (int c = 0; c <= cols; ++c)
        {
            tile.verts.push_back(x0 + float(c) * cell);
            tile.verts.push_back(height);
            tile.verts.push_back(z0 + float(r) * cell);
        }
    // Vertices run row by row with cols + 1 in each, so with 2 columns vertex(1, 1) is 4. The grid
    // must keep these numbers within 16 bits.
    auto vertex = [cols](int c, int r) { return uint16_t(r * (cols + 1) + c); };
    auto edge = [&](bool inside, int neighbour, int side) -> uint16_t {
        if (inside)
            return Internal(neighbour);
        // Bit numbers are the side codes of SideOf, so portalSides 0x11 opens the +x and -x sides.
        return (portalSides & (1u << side)) ? Portal(side) : kBorder;
    };
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c)
        {
            Polygon p;
            // Wound (x0, z0), (x0, z1), (x1, z1), (x1, z0): edges face -x, +z, +x, -z in turn.
            p.verts = {vertex(c, r), vertex(c, r + 1), vertex(c + 1, r + 1), vertex(c + 1, r)};
            // Entry j belongs to the edge from verts[j] to the next vertex, so this order must
            // match the winding above. The index of a neighbour outside the grid is computed too,
            // but edge drops it.
            p.neighbours = {edge(c > 0, QuadIndex(c - 1, r, cols), 4), edge(r + 1 < rows, QuadIndex(c, r + 1, cols), 2),
                            edge(c + 1 < cols, QuadIndex(c + 1, r, cols), 0), edge(r > 0, QuadIndex(c, r - 1, cols), 6)};
            tile.polygons.push_back(p);
        }
    tile.hasBounds = true;
    tile.bmin[0] = x0;
    // A flat grid has no height of its own, so the box gets half a unit each way.
    tile.bmin[1] = height - 0.5f;
    tile.bmin[2] = z0;
    tile.bmax[0] = x0 + float(cols) * cell;
    tile.bmax[1] = height + 0.5f;
    tile.bmax[2] = z0 + float(rows) * cell;
    return tile;
}

// Returns the tile's bytes, or an empty vector when their length disagrees with the counts.
std::vector<uint8_t> Write(const Tile& tile)
{
    float bmin[3] = {tile.bmin[0], tile.bmin[1], tile.bmin[2]};
    float bmax[3] = {tile.bmax[0], tile.bmax[1], tile.bmax[2]};
    if (!tile.hasBounds)
    {
        // Without given bounds the box is fitted to the ground vertices alone; off-mesh end points
        // do not widen it. No vertices gives a box of zeros.
        for (int k = 0; k < 3; ++k)
        {
            bmin[k] = tile.verts.empty() ? 0.0f : tile.verts[k];
            bmax[k] = bmin[k];
        }
        for (size_t i = 0; i + 2 < tile.verts.size(); i += 3)
            for (int k = 0; k < 3; ++k)
            {
                bmin[k] = std::min(bmin[k], tile.verts[i + k]);
                bmax[k] = std::max(bmax[k], tile.verts[i + k]);
            }
    }

    const int groundCount = int(tile.polygons.size());
    const int groundVerts = int(tile.verts.size() / 3);
    const int connectionCount = int(tile.offMesh.size());
    // Each off-mesh connection adds one polygon and two vertices behind the ground ones, leaving
    // the ground indices unchanged.
    const int polyCount = groundCount + connectionCount;
    const int vertCount = groundVerts + 2 * connectionCount;

    // Neighbours with the high bit set reserve four links, other non-zero ones one. A single
    // polygon with one flagged, two plain and one zero neighbour needs 8 + 4 + 2 = 14. A
    // linkCapacity of zero or more replaces this sum.
    int links = 8;
    for (const Polygon& p : tile.polygons)
        for (uint16_t n : p.neighbours)
            links += (n & 0x8000) ? 4 : (n != 0 ? 1 : 0);
    links += 4 * connectionCount;
    const int linkCapacity = tile.linkCapacity >= 0 ? tile.linkCapacity : links;

    // Detail meshes: one per ground polygon, the polygon's fan unless given.
    std::vector<float> detailVerts;
    std::vector<std::array<uint16_t, 3>> detailTris;
    std::vector<std::array<uint32_t, 4>> detailMeshes; // vertBase, triBase, vertCount, triCount
    if (!tile.noDetail)
    {
        for (int i = 0; i < groundCount; ++i)
        {
            const Polygon& p = tile.polygons[i];
            const uint32_t vertBase = uint32_t(detailVerts.size() / 3);
            const uint32_t triBase = uint32_t(detailTris.size());
            if (i < int(tile.detail.size()) && !tile.detail[i].triangles.empty())
            {
                detailVerts.insert(detailVerts.end(), tile.detail[i].verts.begin(), tile.detail[i].verts.end());
                detailTris.insert(detailTris.end(), tile.detail[i].triangles.begin(), tile.detail[i].triangles.end());
            }
            else
            {
                // Fans out from vertex 0 without adding detail vertices: a quad gives (0, 1, 2)
                // and (0, 2, 3).
                for (size_t j = 1; j + 1 < p.verts.size(); ++j)
                    detailTris.push_back({0, uint16_t(j), uint16_t(j + 1)});
            }
            detailMeshes.push_back(
                {vertBase, triBase, uint32_t(detailVerts.size() / 3) - vertBase, uint32_t(detailTris.size()) - triBase});
        }
    }

    std::vector<TreeNode> nodes;
    if (tile.tree && groundCount > 0)
    {
        std::vector<TreeItem> items;
        for (int i = 0; i < groundCount; ++i)
        {
            const Polygon& p = tile.polygons[i];
            TreeItem item;
            float lo[3], hi[3];
            for (int k = 0; k < 3; ++k)
            {
                // Every ground polygon needs at least one vertex here, and its indices must lie
                // within tile.verts.
                lo[k] = tile.verts[p.verts[0] * 3 + k];
                hi[k] = lo[k];
            }
            for (uint16_t v : p.verts)
                for (int k = 0; k < 3; ++k)
                {
                    lo[k] = std::min(lo[k], tile.verts[v * 3 + k]);
                    hi[k] = std::max(hi[k], tile.verts[v * 3 + k]);
                }
            for (int k = 0; k < 3; ++k)
            {
                // Rounds the low side down and the high side up so the box never shrinks: at
                // factor 10 from a bound of 0, 1.26 to 1.31 becomes 12 to 14.
                item.bmin[k] = Quantised(std::floor((lo[k] - bmin[k]) * tile.quantFactor));
                item.bmax[k] = Quantised(std::ceil((hi[k] - bmin[k]) * tile.quantFactor));
            }
            item.polygon = i;
            items.push_back(item);
        }
        Subdivide(items, 0, int(items.size()), nodes);
    }

    Bytes b;
    b.u32(kTileMagic);
    b.i32(kTileVersion);
    b.i32(tile.x);
    b.i32(tile.y);
    b.i32(tile.layer);
    b.u32(tile.userId);
    b.i32(polyCount);
    b.i32(vertCount);
    b.i32(linkCapacity);
    b.i32(int32_t(detailMeshes.size()));
    b.i32(int32_t(detailVerts.size() / 3));
    b.i32(int32_t(detailTris.size()));
    b.i32(int32_t(nodes.size()));
    b.i32(connectionCount);
    // The ground count doubles as the index of the first off-mesh polygon.
    b.i32(groundCount);
    b.u32(tile.noDetail || tile.heightMesh ? 1u : 0u);
    b.f32(tile.searchExtent);
    b.f32(tile.walkableRadius);
    b.f32(tile.walkableClimb);
    for (int k = 0; k < 3; ++k)
        b.f32(bmin[k]);
    for (int k = 0; k < 3; ++k)
        b.f32(bmax[k]);
    b.f32(tile.quantFactor);

    for (float v : tile.verts)
        b.f32(v);
    for (const OffMeshConnection& c : tile.offMesh)
    {
        for (int k = 0; k < 3; ++k)
            b.f32(c.start[k]);
        for (int k = 0; k < 3; ++k)
            b.f32(c.end[k]);
    }

    for (const Polygon& p : tile.polygons)
    {
        b.u32(0xFFFFFFFFu);
        // Six slots are always written to keep the record size fixed; the vertex count below tells
        // which are real.
        for (size_t j = 0; j < 6; ++j)
            b.u16(j < p.verts.size() ? p.verts[j] : 0);
        for (size_t j = 0; j < 6; ++j)
            b.u16(j < p.neighbours.size() ? p.neighbours[j] : 0);
        b.u32(p.flags);
        b.u8(uint8_t(p.verts.size()));
        b.u8(uint8_t(p.area & 0x3F));
        b.zeros(2);
    }
    for (int i = 0; i < connectionCount; ++i)
    {
        const OffMeshConnection& c = tile.offMesh[i];
        b.u32(0xFFFFFFFFu);
        // With 9 ground vertices, connection 1 uses vertices 11 and 12, matching the order in
        // which the end points were written.
        b.u16(uint16_t(groundVerts + 2 * i));
        b.u16(uint16_t(groundVerts + 2 * i + 1));
        b.u16(0);
        b.u16(0);
        b.u16(0);
        // Only two vertices count, so the last of the six slots is free to carry the link type.
        b.u16(c.linkType);
        b.zeros(12);
        b.u32(c.active ? (1u << c.area) : 0u);
        b.u8(2);
        // The area takes the low six bits and the polygon type the top two, 1 for off-mesh: area 5
        // gives 69.
        b.u8(uint8_t((c.area & 0x3F) | (1 << 6)));
        b.zeros(2);
    }

    // Link records are only reserved, as zeros.
    b.zeros(size_t(linkCapacity) * kLinkSize);

    for (const std::array<uint32_t, 4>& d : detailMeshes)
    {
        b.u32(d[0]);
        b.u32(d[1]);
        b.u16(uint16_t(d[2]));
        b.u16(uint16_t(d[3]));
    }
    for (float v : detailVerts)
        b.f32(v);
    for (const std::array<uint16_t, 3>& t : detailTris)
    {
        b.u16(t[0]);
        b.u16(t[1]);
        b.u16(t[2]);
        b.u16(0);
    }
    for (const TreeNode& n : nodes)
    {
        for (int k = 0; k < 3; ++k)
            b.u16(n.bmin[k]);
        for (int k = 0; k < 3; ++k)
            b.u16(n.bmax[k]);
        b.i32(n.index);
    }
    for (int i = 0; i < connectionCount; ++i)
    {
        const OffMeshConnection& c = tile.offMesh[i];
        for (int k = 0; k < 3; ++k)
            b.f32(c.start[k]);
        for (int k = 0; k < 3; ++k)
            b.f32(c.end[k]);
        b.f32(c.radius);
        b.f32(c.costOverride);
        // Points back to the connection's own polygon, so both loops must go through offMesh in
        // the same order.
        b.u16(uint16_t(groundCount + i));
        b.u8(c.bidirectional ? 1 : 0);
        // A negative side is worked out from the end point and the bounds resolved above; an end
        // inside the tile gives 0xFF.
        b.u8(c.side >= 0 ? uint8_t(c.side) : SideOf(c.end, bmin, bmax));
        b.u32(c.userId);
    }

    // Recomputes the length from the counts, which catches a changed record layout but not fields
    // swapped at equal size.
    const size_t expected = kHeaderSize + size_t(vertCount) * kVertexSize + size_t(polyCount) * kPolygonSize +
                            size_t(linkCapacity) * kLinkSize + detailMeshes.size() * kDetailMeshSize +
                            detailVerts.size() / 3 * kDetailVertexSize + detailTris.size() * kDetailTriangleSize +
                            nodes.size() * kNodeSize + size_t(connectionCount) * kConnectionSize;
    if (b.out.size() != expected)
        return {};
    return b.out;
}

std::vector<uint8_t> WriteTileSet(const TileSet& set)
{
    Bytes b;
    b.u32(kSetMagic);
    b.i32(kSetVersion);
    b.i32(int32_t(set.records.size()));
    for (int k = 0; k < 3; ++k)
        b.f32(set.origin[k]);
    b.f32(set.tileWidth);
    b.f32(set.tileHeight);
    b.i32(set.maxTiles);
    b.i32(set.maxPolys);
    // Each tile's bytes follow their length, so a reader can step from record to record.
    for (const TileSetRecord& r : set.records)
    {
        b.u32(r.ref);
        b.i32(int32_t(r.data.size()));
        b.out.insert(b.out.end(), r.data.begin(), r.data.end());
    }
    return b.out;
}

// Salt sits highest, then slot, then polygon. With 4 tiles and 256 polygons, salt 1, slot 2 and
// polygon 5 give 1024 + 512 + 5 = 1541. Nothing is masked, so each part must fit its own bits.
uint32_t Reference(int maxTiles, int maxPolys, uint32_t slot, uint32_t salt, uint32_t poly)
{
    const int tileBits = CeilLog2(maxTiles);
    const int polyBits = CeilLog2(maxPolys);
    return (salt << (tileBits + polyBits)) | (slot << polyBits) | poly;
}
} // namespace NavMeshTileWriter
