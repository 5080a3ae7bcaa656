#pragma once
// A hashed uniform grid of 16-bit item ids over the x-z plane: which agents and obstacles have a
// swept box touching a given box. Rebuilt from scratch at every crowd update.

#include <cstdint>

class CrowdGrid
{
public:
    static constexpr uint16_t kNone = 0xFFFF;
    static constexpr int kMaxItems = 65535;
    // Cells are stored in 16 bits: coordinates up to this many cells from the origin fit.
    static constexpr float kCellRange = 32767.0f;

    // What the neighbour test reads of an agent or obstacle, kept by id beside the grid.
    struct Body
    {
        float position[3];
        float velocityX, velocityZ;
        float radius;
        float height;
        int32_t priority;
    };

    static CrowdGrid* create();
    static void destroy(CrowdGrid* grid);

    bool init(int capacity);
    void reset(float cellSizeX, float cellSizeZ);
    void insert(uint16_t id, float minx, float minz, float maxx, float maxz);
    // Lays the ids out cell by cell for the queries that follow, when the cells within the bounds
    // are few enough for a table (up to kCellsPerItem a unit of capacity): a query then reads each
    // cell's ids side by side, and a row's cells one after another, instead of following bucket
    // chains across the item array. The answers are the same, in the same order; an insert drops
    // the layout until the next call.
    void sortByCell();
    bool sortedByCell() const { return m_isSorted; }
    // Bodies by id, set once the grid is built (a reset drops them): the neighbour test reads them
    // from one small array instead of from the agents' records. Null until every id's was set.
    Body* bodyStorage() const { return m_bodies; }
    void setBodiesComplete(bool complete) { m_bodiesComplete = complete && m_bodies != nullptr; }
    const Body* bodies() const { return m_bodiesComplete ? m_bodies : nullptr; }
    int query(float minx, float minz, float maxx, float maxz, uint16_t* ids, int maxIds, unsigned scanFlags) const;

    // The cell size for a frame: the largest swept extent, but never so small that a coordinate
    // of the level (up to levelExtent from the origin) falls outside the 16-bit cells.
    static float cellSizeFor(float largestExtent, float levelExtent);

    int capacity() const { return m_capacity; }
    int bucketCount() const { return m_bucketCount; }
    int itemCount() const { return m_itemCount; }
    const int* bounds() const { return m_bounds; }

private:
    struct Item
    {
        uint16_t id;
        uint16_t next;
        int16_t x;
        int16_t z;
    };

    static constexpr int kCellsPerItem = 2;
    static constexpr int kIdWords = 65536 / 64;
    // An id in the layout by cell with the cells of the box it was inserted with.
    struct SortedItem
    {
        uint16_t id;
        int16_t x0, z0, x1, z1;
    };

    CrowdGrid() = default;
    int queryChains(int x0, int z0, int x1, int z1, uint16_t* ids, int maxIds, unsigned scanFlags) const;
    int querySorted(int x0, int z0, int x1, int z1, uint16_t* ids, int maxIds, unsigned scanFlags) const;
    void release();
    int bucketOf(int x, int z) const;
    int cellX(float v) const;
    int cellZ(float v) const;
    void resetBounds();

    float m_invCellX = 1.0f;
    float m_invCellZ = 1.0f;
    Item* m_items = nullptr;
    int32_t m_itemCount = 0;
    int32_t m_capacity = 0;
    uint16_t* m_buckets = nullptr;
    int32_t m_bucketCount = 0;
    int32_t m_bounds[4] = {65535, 65535, -65535, -65535};
    // The layout by cell: for cell (x, z) of the bounds, the ids of cellStart[c] up to
    // cellStart[c + 1] in sortedIds, c = (z - bounds[1]) * width + (x - bounds[0]); within a cell the
    // latest inserted first, as along a chain.
    uint16_t* m_cellStart = nullptr;
    SortedItem* m_sorted = nullptr;
    // Each item's box in cells, and the ids inserted since the reset: the layout's queries find
    // an id's first cell from its box, which holds only while every id came in once and whole.
    int16_t (*m_itemBoxes)[4] = nullptr;
    uint64_t* m_insertedIds = nullptr;
    bool m_boxesWhole = true;
    Body* m_bodies = nullptr;
    bool m_bodiesComplete = false;
    int32_t m_cellLimit = 0;
    int32_t m_tableWidth = 0;
    bool m_isSorted = false;
};
