#pragma once
// The navigation-mesh library's shared words: the status word every fallible operation returns,
// polygon references, and the records of the stored tile format. The records are read in place
// from the tile's data block, so their sizes and field offsets are those of the file.

#include <cstddef>
#include <cstdint>

typedef uint32_t NavStatus;
// Salt, tile slot and polygon index packed by the mesh's bit counts; 0 names nothing.
typedef uint32_t NavPolyRef;

constexpr NavStatus kNavSuccess = 0x40000000u;
constexpr NavStatus kNavInProgress = 0x20000000u;
constexpr NavStatus kNavFailure = 0x80000000u;
constexpr NavStatus kNavWrongMagic = 0x80000001u;
constexpr NavStatus kNavWrongVersion = 0x80000002u;
constexpr NavStatus kNavOutOfMemory = 0x80000004u;
constexpr NavStatus kNavInvalidParam = 0x80000008u;
// Detail bits, combined with success.
constexpr NavStatus kNavBufferTooSmall = 0x10u;
constexpr NavStatus kNavOutOfNodes = 0x20u;
constexpr NavStatus kNavPartialResult = 0x40u;
constexpr NavStatus kNavDetailMask = 0x00FFFFFFu;

inline bool NavFailed(NavStatus status) { return (status & kNavFailure) != 0; }
inline bool NavSucceeded(NavStatus status) { return (status & kNavSuccess) != 0; }
inline bool NavInProgress(NavStatus status) { return (status & kNavInProgress) != 0; }
inline bool NavHasDetail(NavStatus status, NavStatus detail) { return (status & detail) != 0; }

constexpr uint32_t kNavTileMagic = 0x444E4156u;
constexpr int32_t kNavTileVersion = 13;
constexpr uint32_t kNavTileSetMagic = 0x4D534554u;
constexpr int32_t kNavTileSetVersion = 1;

constexpr int kNavMaxPolyVerts = 6;
// Neighbour code bit of an edge that is a portal to another tile; the low byte is the side.
constexpr uint16_t kNavExternalEdge = 0x8000;
constexpr uint32_t kNavNullLink = 0xFFFFFFFFu;
constexpr uint8_t kNavInsideTile = 0xFF;
constexpr uint8_t kNavPolyTypeOffMesh = 1;
constexpr uint8_t kNavOffMeshBidirectional = 1;
// Tile flag: the tile carries no detail meshes for the library (closest points use the polygon fan).
constexpr uint32_t kNavTileNoDetail = 1;
// Slot flag: the mesh owns the data block and frees it with the tile.
constexpr int kNavTileFreeData = 1;
constexpr float kNavFloatMax = 3.4028235e38f;

struct NavTileHeader
{
    uint32_t magic;
    int32_t version;
    int32_t x;
    int32_t y;
    int32_t layer;
    uint32_t userId;
    int32_t polyCount;
    int32_t vertCount;
    int32_t linkCapacity;
    int32_t detailMeshCount;
    int32_t detailVertCount;
    int32_t detailTriCount;
    int32_t treeNodeCount;
    int32_t offMeshConCount;
    int32_t offMeshBase;
    uint32_t flags;
    float searchExtent;
    float walkableRadius;
    float walkableClimb;
    float bmin[3];
    float bmax[3];
    float quantFactor;
};

struct NavPolygon
{
    uint32_t firstLink;
    uint16_t verts[kNavMaxPolyVerts];
    uint16_t neis[kNavMaxPolyVerts];
    uint32_t flags;
    uint8_t vertCount;
    uint8_t areaAndType;
    uint8_t padding[2];

    uint8_t area() const { return areaAndType & 0x3F; }
    uint8_t type() const { return areaAndType >> 6; }
};

struct NavLink
{
    NavPolyRef ref;
    uint32_t next;
    uint8_t edge;
    uint8_t side;
    uint8_t bmin;
    uint8_t bmax;
};

struct NavDetailMesh
{
    uint32_t vertBase;
    uint32_t triBase;
    uint16_t vertCount;
    uint16_t triCount;
};

struct NavDetailTriangle
{
    uint16_t verts[3];
    uint16_t unused;
};

struct NavTreeNode
{
    uint16_t bmin[3];
    uint16_t bmax[3];
    int32_t index;
};

struct NavOffMeshConnection
{
    float pos[6];
    float radius;
    float costOverride;
    uint16_t poly;
    uint8_t flags;
    uint8_t side;
    uint32_t userId;
};

static_assert(sizeof(NavTileHeader) == 104, "stored tile header");
static_assert(sizeof(NavPolygon) == 36, "stored polygon");
static_assert(sizeof(NavLink) == 12, "stored link");
static_assert(sizeof(NavDetailMesh) == 12, "stored detail mesh");
static_assert(sizeof(NavDetailTriangle) == 8, "stored detail triangle");
static_assert(sizeof(NavTreeNode) == 16, "stored tree node");
static_assert(sizeof(NavOffMeshConnection) == 40, "stored off-mesh connection");

// The mesh's parameters as a tile set stores them (28 bytes).
struct NavMeshParams
{
    float origin[3];
    float tileWidth;
    float tileHeight;
    int32_t maxTiles;
    int32_t maxPolys;
};
static_assert(sizeof(NavMeshParams) == 28, "stored mesh parameters");
