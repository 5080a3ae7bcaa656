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

    static CrowdGrid* create();
    static void destroy(CrowdGrid* grid);

    bool init(int capacity);
    void reset(float cellSizeX, float cellSizeZ);
    void insert(uint16_t id, float minx, float minz, float maxx, float maxz);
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

    CrowdGrid() = default;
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
};
