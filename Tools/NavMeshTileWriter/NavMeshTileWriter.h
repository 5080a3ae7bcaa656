#pragma once
// Navigation tiles and tile sets written byte for byte in the stored layout, for tests, fuzz seeds
// and data folders: the system has no tile builder. The layout comes from this writer's own
// constants, so that a reader fault is never hidden by code the two share.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace NavMeshTileWriter
{
// Edge codes of a polygon's neighbour list.
constexpr uint16_t kBorder = 0;
inline uint16_t Internal(int polygon) { return uint16_t(polygon + 1); }
inline uint16_t Portal(int side) { return uint16_t(0x8000 | side); }

struct Polygon
{
    std::vector<uint16_t> verts;
    std::vector<uint16_t> neighbours; // one per edge; empty: all border
    uint32_t flags = 1;
    uint8_t area = 0;
};

// Extra detail vertices and triangles of one polygon; triangle indices below the polygon's vertex
// count name its vertices, higher ones the extra vertices.
struct DetailMesh
{
    std::vector<float> verts;
    std::vector<std::array<uint16_t, 3>> triangles;
};

struct OffMeshConnection
{
    float start[3] = {0, 0, 0};
    float end[3] = {0, 0, 0};
    float radius = 0.5f;
    float costOverride = -1.0f;
    bool bidirectional = true;
    int side = -1; // -1: worked out from the end point and the tile's bounds
    uint32_t userId = 0;
    uint8_t area = 0;
    uint16_t linkType = 0;
    bool active = true;
};

struct Tile
{
    int x = 0, y = 0, layer = 0;
    uint32_t userId = 0;
    bool hasBounds = false; // false: the bounds of the ground vertices
    float bmin[3] = {0, 0, 0};
    float bmax[3] = {0, 0, 0};
    float searchExtent = 1.0f;
    float walkableRadius = 0.5f;
    float walkableClimb = 0.5f;
    std::vector<float> verts;
    std::vector<Polygon> polygons;
    std::vector<DetailMesh> detail; // per polygon; missing entries get the polygon's fan
    bool noDetail = false;          // tile flag bit 0, no detail meshes written
    bool heightMesh = false;        // tile flag bit 0 with the detail meshes written: a height mesh
    bool tree = false;              // a quantised bounding-volume tree over the polygons
    float quantFactor = 8.0f;
    std::vector<OffMeshConnection> offMesh;
    int linkCapacity = -1; // -1: room for every link the tile can make
};

// A tile of cols x rows square cells of the given size at one height. The tile at column x and row
// y starts at origin + (x * cols * cell, 0, y * rows * cell). Cells link to each other; the tile's
// border edges are portals on the sides named in portalSides (bit s for side s; 0, 2, 4, 6).
Tile QuadGrid(int x, int y, int cols, int rows, float cell, const float* origin, float height,
              unsigned portalSides = 0x55);
// The polygon index of the cell at column c and row r of a quad grid with the given columns.
inline int QuadIndex(int c, int r, int cols) { return r * cols + c; }

std::vector<uint8_t> Write(const Tile& tile);

struct TileSetRecord
{
    uint32_t ref = 0; // 0 with no data: an empty slot
    std::vector<uint8_t> data;
};

struct TileSet
{
    float origin[3] = {0, 0, 0};
    float tileWidth = 1.0f;
    float tileHeight = 1.0f;
    int maxTiles = 1;
    int maxPolys = 1;
    std::vector<TileSetRecord> records;
};

std::vector<uint8_t> WriteTileSet(const TileSet& set);

// The reference a mesh with these limits gives to polygon `poly` of the tile in slot `slot` with
// salt `salt`.
uint32_t Reference(int maxTiles, int maxPolys, uint32_t slot, uint32_t salt, uint32_t poly = 0);

// Byte offset of a header field, for tests that damage a written tile.
constexpr size_t kPolyCountOffset = 24;
constexpr size_t kHeaderSize = 104;
} // namespace NavMeshTileWriter
