#pragma once
// The walkable surface of a level as tiles on a horizontal grid (x columns, z rows), each one block
// of stored tile data, with salted polygon references, linking between polygons, tiles and off-mesh
// connections, the dynamic off-mesh links made at run time and the tile-level spatial queries.
//
// The mesh has no lock: queries only read it, and it changes only while no query runs.

#include <cstddef>

#include "Runtime/Navigation/Mesh/NavMeshTypes.h"

struct dtMeshTile
{
    uint32_t salt;
    uint32_t linksFreeList;
    NavTileHeader* header;
    NavPolygon* polys;
    float* verts;
    NavLink* links;
    NavDetailMesh* detailMeshes;
    float* detailVerts;
    NavDetailTriangle* detailTris;
    NavTreeNode* bvTree;
    NavOffMeshConnection* offMeshCons;
    uint8_t* data;
    int32_t dataSize;
    int32_t flags;
    dtMeshTile* next;
};

// An off-mesh link made at run time between two points; it lives in its start tile's table.
struct dtDynamicOffMeshLink
{
    float start[3];
    float end[3];
    float radius;
    float costOverride;
    uint16_t poly;
    uint8_t flags;
    uint8_t side;
    uint32_t userId;
    int32_t ownLinks;
    float snappedStart[3];
    float snappedEnd[3];
    uint16_t linkType;
    uint32_t areaMask;
    uint8_t area;
    int32_t next;
};

template <class Record>
struct dtLinkPool
{
    int32_t freeHead;
    int32_t capacity;
    Record* records;
};

// The per-slot state beside the tile data: extra links of ground polygons and of dynamic links,
// and the dynamic links whose start lies in the tile.
struct dtTileLinkTable
{
    uint32_t polyCount;
    int32_t* heads;
    dtLinkPool<NavLink> extraLinks;
    dtLinkPool<dtDynamicOffMeshLink> dynamicLinks;
    int32_t dynamicList;
};

// Receives the polygons of a box query in batches of at most 32, all of one tile.
class dtQueryCallback
{
public:
    virtual ~dtQueryCallback() {}
    virtual void onPolygons(const dtMeshTile* tile, const NavPolyRef* refs, const NavPolygon* const* polys,
                            int count) = 0;
};

class dtNavMesh
{
public:
    static constexpr int kNeighbourTiles = 32;
    static constexpr int kBatchSize = 32;

    dtNavMesh();
    ~dtNavMesh();
    dtNavMesh(const dtNavMesh&) = delete;
    dtNavMesh& operator=(const dtNavMesh&) = delete;

    NavStatus init(const NavMeshParams& params, int tileCapacity);
    // The size is the set's byte count: every record is checked against it before the mesh changes.
    NavStatus initFromTileSet(const uint8_t* set, int size);
    NavStatus loadTileFromSet(const uint8_t* set, int size, int tileNumber);
    NavStatus addTile(uint8_t* data, int dataSize, int flags, NavPolyRef lastRef, NavPolyRef* result);
    NavStatus removeTile(NavPolyRef ref, uint8_t** data, int* dataSize);

    dtMeshTile* findTile(int x, int y, int layer) const;
    int findTilesInColumn(int x, int y, dtMeshTile** tiles, int capacity) const;
    int findNeighbourTiles(int x, int y, int side, dtMeshTile** tiles, int capacity) const;
    dtMeshTile* tileAtSlot(int slot) const { return &m_tiles[slot]; }
    int tileCapacity() const { return m_maxTiles; }
    int tileCount() const { return m_tileCount; }
    // The tiles the last initFromTileSet left out for numbers their queries cannot use.
    int leftOutTileCount() const { return m_leftOutTiles; }
    const NavMeshParams& params() const { return m_params; }

    NavPolyRef tileReference(const dtMeshTile* tile) const;
    // Inline: the path search and the queries decode several references for every polygon they visit.
    dtMeshTile* tileFromReference(NavPolyRef ref) const
    {
        if (ref == 0)
            return nullptr;
        uint32_t salt, slot, poly;
        decodeReference(ref, salt, slot, poly);
        if (slot >= uint32_t(m_maxTiles))
            return nullptr;
        dtMeshTile* tile = &m_tiles[slot];
        if (tile->salt != salt || tile->header == nullptr)
            return nullptr;
        return tile;
    }
    NavStatus resolveReference(NavPolyRef ref, const dtMeshTile** tile, const NavPolygon** poly) const
    {
        if (ref == 0)
            return kNavFailure;
        const dtMeshTile* t = tileFromReference(ref);
        if (t == nullptr)
            return kNavInvalidParam;
        const uint32_t ip = decodePoly(ref);
        if (ip >= uint32_t(t->header->polyCount))
            return kNavInvalidParam;
        if (tile)
            *tile = t;
        if (poly)
            *poly = &t->polys[ip];
        return kNavSuccess;
    }
    void resolveReferenceUnchecked(NavPolyRef ref, const dtMeshTile** tile, const NavPolygon** poly) const;
    bool isValidReference(NavPolyRef ref) const { return !NavFailed(resolveReference(ref, nullptr, nullptr)); }

    NavPolyRef encodeReference(uint32_t salt, uint32_t slot, uint32_t poly) const
    {
        return (salt << (m_polyBits + m_tileBits)) | (slot << m_polyBits) | poly;
    }
    void decodeReference(NavPolyRef ref, uint32_t& salt, uint32_t& slot, uint32_t& poly) const
    {
        const uint32_t saltMask = m_saltBits >= 32 ? 0xFFFFFFFFu : (1u << m_saltBits) - 1;
        salt = (ref >> (m_polyBits + m_tileBits)) & saltMask;
        slot = decodeSlot(ref);
        poly = decodePoly(ref);
    }
    uint32_t decodeSlot(NavPolyRef ref) const { return (ref >> m_polyBits) & ((1u << m_tileBits) - 1); }
    uint32_t decodePoly(NavPolyRef ref) const { return ref & ((1u << m_polyBits) - 1); }
    int saltBits() const { return m_saltBits; }
    int tileBits() const { return m_tileBits; }
    int polyBits() const { return m_polyBits; }

    // Tile-level spatial queries.
    void collectTilePolygons(const dtMeshTile* tile, const float* centre, const float* halfExtents,
                             dtQueryCallback& callback) const;
    NavStatus collectPolygons(const float* centre, const float* halfExtents, dtQueryCallback& callback) const;
    void closestPointOnTilePoly(const dtMeshTile* tile, const NavPolygon* poly, const float* pos, float* closest) const;
    NavPolyRef findNearestPolyInTile(const dtMeshTile* tile, const float* centre, const float* halfExtents,
                                     float* nearest) const;

    // Off-mesh connections and dynamic off-mesh links.
    NavPolyRef addDynamicOffMeshLink(const float* start, const float* end, uint32_t userId, int bidirectional,
                                     uint8_t area);
    void removeDynamicOffMeshLink(NavPolyRef ref);
    void releaseDynamicLinks();
    const dtDynamicOffMeshLink* findDynamicOffMeshLink(NavPolyRef ref) const;
    bool decodeDynamicLinkRef(NavPolyRef ref, uint32_t& slot, uint32_t& record) const;
    NavStatus setOffMeshLinkUserId(NavPolyRef ref, uint32_t userId);
    NavStatus setOffMeshLinkActive(NavPolyRef ref, int active);
    NavStatus setOffMeshLinkCostOverride(NavPolyRef ref, float cost);
    NavStatus getOffMeshLinkUserId(NavPolyRef ref, uint32_t& userId) const;
    int getOffMeshLinkData(NavPolyRef ref, uint32_t* userId, uint16_t* linkType, int* activated) const;
    int getOffMeshConnectionIndex(NavPolyRef ref) const;
    NavPolyRef encodeLinkRef(int slot, int connection) const;
    NavStatus getOffMeshLinkEndPoints(NavPolyRef entry, NavPolyRef link, float* start, float* end) const;
    bool hasLinkToDynamicOffMeshLink(NavPolyRef poly, NavPolyRef link) const;
    const NavLink* firstExtraLink(const dtMeshTile* tile, NavPolyRef ref) const;
    const NavLink* nextExtraLink(const dtMeshTile* tile, const NavLink* link) const;
    const NavOffMeshConnection* findOffMeshConnection(NavPolyRef ref, const NavPolygon** poly = nullptr) const;
    const dtTileLinkTable* linkTable(int slot) const { return m_linkTables ? &m_linkTables[slot] : nullptr; }

    // Tells users that off-mesh state changed; never 0.
    uint32_t changeCounter() const { return m_changeCounter; }

private:
    friend struct NavMeshTestAccess;

    void release();
    int computeTileHash(int x, int y) const;
    uint32_t allocLink(dtMeshTile* tile);
    void freeLink(dtMeshTile* tile, uint32_t link);
    void connectInternalLinks(dtMeshTile* tile);
    void linkOwnOffMeshConnections(dtMeshTile* tile);
    void connectExternalLinks(dtMeshTile* tile, dtMeshTile* target, int side);
    void connectExternalOffMeshLinks(dtMeshTile* tile, dtMeshTile* target, int side);
    void disconnectExternalLinks(dtMeshTile* tile, const dtMeshTile* target);
    int findPortalPolys(const float* va, const float* vb, const dtMeshTile* tile, int side, NavPolyRef* refs,
                        float* extents, int capacity) const;
    void clearTileDynamicLinks(int slot);
    void prepareLinkTable(int slot, int32_t* heads, uint32_t polyCount);
    void bumpChangeCounter();
    NavStatus addValidatedTile(uint8_t* data, int dataSize, int flags, NavPolyRef lastRef, NavPolyRef* result);

    dtTileLinkTable* m_linkTables;
    float m_origin[3];
    float m_tileWidth;
    float m_tileHeight;
    int32_t m_maxTiles;
    int32_t m_hashSize;
    int32_t m_hashMask;
    int32_t m_tileCount;
    dtMeshTile** m_hash;
    dtMeshTile* m_nextFree;
    dtMeshTile* m_tiles;
    int32_t m_saltBits;
    int32_t m_tileBits;
    int32_t m_polyBits;
    int32_t m_leftOutTiles;
    uint32_t m_changeCounter;
    NavMeshParams m_params;
};

dtNavMesh* dtCreateNavMesh();
void dtDestroyNavMesh(dtNavMesh* mesh);

// Whether a tile set holds more records than its polygon references can name slots for: its tile
// count above two to the power of the tile bits its maximum tile count gives. Such a set fails
// initFromTileSet with kNavInvalidParam; the counts are given to name it in a message.
bool dtTileSetOutgrowsReferences(const uint8_t* set, int size, int* tileCount, int* slotsNamed);

// The first polygon of a tile set, in record order, one of whose vertex indices is not below its
// tile's vertex count, which fails initFromTileSet with kNavInvalidParam; what it finds is given to
// name it in a message. Records whose counts do not fit their bytes are passed over.
bool dtFindVertexIndexPastTile(const uint8_t* set, int size, int* tileNumber, int* polygon, int* vertexIndex, int* vertCount);

// The first tile of a tile set, in record order, whose bounds, walking values or vertices are no
// number (or whose bounds' minimum lies past their maximum), which initFromTileSet leaves out
// (and addTile refuses with kNavInvalidParam): its number, its grid place and what is wrong in words ("its bounds (nan, 0, -8)
// to (8, 0, 8)") in `what`. Records whose counts do not fit their bytes are passed over.
bool dtFindTileNumbersFault(const uint8_t* set, int size, int* tileNumber, int* tileX, int* tileY, char* what, size_t whatSize);

// Checks a tile's data block against its size before any pointer goes into it: the record counts
// fit the block, every vertex, neighbour, detail, tree and off-mesh index stays in range, and its
// bounds, walking values and vertices are numbers.
// kNavSuccess, kNavWrongMagic, kNavWrongVersion or kNavInvalidParam.
NavStatus dtValidateTileData(const uint8_t* data, int dataSize, int polyBits);
