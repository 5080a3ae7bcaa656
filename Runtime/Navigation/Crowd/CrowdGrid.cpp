/*
 * Keeps ids in a hashed uniform grid and finds those whose cells overlap a queried box. After
 * init, a round runs reset with the cell sizes, the inserts, an optional sortByCell and then the
 * queries. insert stores one item per covered cell and links it into a bucket chain; sortByCell
 * copies the items into a table ordered by cell when the boxes are complete and their bounds are
 * small enough. query picks the table or the chains by m_isSorted, and both walk a cell's items
 * newest first. m_bounds, the range of inserted cells, clips queries and forms the table's origin.
 */
#include "Runtime/Navigation/Crowd/CrowdGrid.h"

#include "Runtime/Navigation/Mesh/NavMeshAlloc.h"

#include <cmath>
#include <new>

namespace
{
// Held to the 16 bits of a stored cell; the cell size keeps real coordinates well inside.
inline int CellOf(float v, float inverse)
{
    const float x = v * inverse;
    // Within the int range the floor is the truncation, one less below zero when that rounded
    // up: the same integer as std::floor's, without its call (every insert and query takes four).
    if (x > -1e9f && x < 1e9f)
    {
        // Truncation goes towards zero, so -2.5 becomes -2 and is lowered to -3, while -3.0 stays.
        int i = int(x);
        if (float(i) > x)
            --i;
        if (!(i > -int(CrowdGrid::kCellRange)))
            return -int(CrowdGrid::kCellRange);
        return i > int(CrowdGrid::kCellRange) ? int(CrowdGrid::kCellRange) : i;
    }
    // Huge values, infinities and NaN arrive here. The negated comparison sends NaN to the lower
    // limit, so the cast below gets a number that fits an int.
    const float f = std::floor(x);
    if (!(f > -CrowdGrid::kCellRange))
        return -int(CrowdGrid::kCellRange);
    if (f > CrowdGrid::kCellRange)
        return int(CrowdGrid::kCellRange);
    return int(f);
}
} // namespace

CrowdGrid* CrowdGrid::create()
{
    void* memory = NavAlloc(sizeof(CrowdGrid));
    return memory ? new (memory) CrowdGrid() : nullptr;
}

void CrowdGrid::destroy(CrowdGrid* grid)
{
    if (grid == nullptr)
        return;
    // The arrays must go before the object that holds their pointers; the destructor is called by
    // hand because create built the object in NavAlloc memory.
    grid->release();
    grid->~CrowdGrid();
    NavFree(grid);
}

// Nulling the pointers keeps a second call, or the one at the start of init, from freeing a block
// twice.
void CrowdGrid::release()
{
    NavFree(m_items);
    NavFree(m_buckets);
    NavFree(m_cellStart);
    NavFree(m_sorted);
    NavFree(m_itemBoxes);
    NavFree(m_insertedIds);
    NavFree(m_bodies);
    m_bodies = nullptr;
    m_bodiesComplete = false;
    m_items = nullptr;
    m_buckets = nullptr;
    m_cellStart = nullptr;
    m_sorted = nullptr;
    m_itemBoxes = nullptr;
    m_insertedIds = nullptr;
    m_cellLimit = 0;
    m_isSorted = false;
    m_capacity = 0;
    m_bucketCount = 0;
    m_itemCount = 0;
}

void CrowdGrid::resetBounds()
{
    // Inverted limits mean empty: the first insert replaces all four, and until then a query's
    // clipped range is empty and returns 0.
    m_bounds[0] = m_bounds[1] = 65535;
    m_bounds[2] = m_bounds[3] = -65535;
}

bool CrowdGrid::init(int capacity)
{
    release();
    const int n = capacity < 0 ? 0 : (capacity > kMaxItems ? kMaxItems : capacity);
    // bucketOf masks with the count less one, so it must be a power of two: a capacity of 100 gets
    // 128 buckets, 0 gets one.
    int buckets = 1;
    while (buckets < n)
        buckets <<= 1;
    m_items = static_cast<Item*>(NavAlloc(sizeof(Item) * size_t(n > 0 ? n : 1)));
    m_buckets = static_cast<uint16_t*>(NavAlloc(sizeof(uint16_t) * size_t(buckets)));
    const int cellLimit = kCellsPerItem * (n > 0 ? n : 1);
    // The extra entry marks the end of the last cell.
    m_cellStart = static_cast<uint16_t*>(NavAlloc(sizeof(uint16_t) * size_t(cellLimit + 1)));
    m_sorted = static_cast<SortedItem*>(NavAlloc(sizeof(SortedItem) * size_t(n > 0 ? n : 1)));
    m_itemBoxes = static_cast<int16_t(*)[4]>(NavAlloc(sizeof(int16_t[4]) * size_t(n > 0 ? n : 1)));
    m_insertedIds = static_cast<uint64_t*>(NavAlloc(kIdWords * sizeof(uint64_t)));
    m_bodies = static_cast<Body*>(NavAlloc(sizeof(Body) * size_t(n > 0 ? n : 1)));
    if (m_items == nullptr || m_buckets == nullptr || m_cellStart == nullptr || m_sorted == nullptr ||
        m_itemBoxes == nullptr || m_insertedIds == nullptr || m_bodies == nullptr)
    {
        release();
        return false;
    }
    m_capacity = n;
    m_bucketCount = buckets;
    m_cellLimit = cellLimit;
    for (int i = 0; i < buckets; ++i)
        m_buckets[i] = kNone;
    m_itemCount = 0;
    resetBounds();
    for (int i = 0; i < kIdWords; ++i)
        m_insertedIds[i] = 0;
    m_boxesWhole = true;
    m_invCellX = m_invCellZ = 1.0f;
    return true;
}

float CrowdGrid::cellSizeFor(float largestExtent, float levelExtent)
{
    // With every agent at the smallest radius and standing still the swept extent is 0.00002 m,
    // and cells would overflow 16 bits 0.66 m from the origin.
    const float minimum = std::fabs(levelExtent) / kCellRange;
    // Dividing the level extent by the cell range gives the smallest size at which coordinates up
    // to that extent still fit a stored cell. The 1e-6 floor keeps the inverse in reset finite.
    const float size = largestExtent > minimum ? largestExtent : minimum;
    return size > 1e-6f ? size : 1e-6f;
}

// Empties the grid but keeps its storage. Stored cells depend on the cell size, so a new size
// takes effect here, before any insert; neither size may be zero.
void CrowdGrid::reset(float cellSizeX, float cellSizeZ)
{
    for (int i = 0; i < m_bucketCount; ++i)
        m_buckets[i] = kNone;
    m_itemCount = 0;
    m_isSorted = false;
    m_bodiesComplete = false;
    if (m_insertedIds)
        for (int i = 0; i < kIdWords; ++i)
            m_insertedIds[i] = 0;
    m_boxesWhole = true;
    resetBounds();
    m_invCellX = 1.0f / cellSizeX;
    m_invCellZ = 1.0f / cellSizeZ;
}

inline int CrowdGrid::bucketOf(int x, int z) const
{
    // Unsigned arithmetic lets negative cells wrap in a defined way. Different cells can share a
    // bucket, so chain walks must compare x and z.
    const uint32_t h = (uint32_t(x) * 73856093u) ^ (uint32_t(z) * 19349663u);
    return int(h & uint32_t(m_bucketCount - 1));
}

inline int CrowdGrid::cellX(float v) const
{
    return CellOf(v, m_invCellX);
}

inline int CrowdGrid::cellZ(float v) const
{
    return CellOf(v, m_invCellZ);
}

void CrowdGrid::insert(uint16_t id, float minx, float minz, float maxx, float maxz)
{
    const int x0 = cellX(minx), z0 = cellZ(minz), x1 = cellX(maxx), z1 = cellZ(maxz);
    m_isSorted = false;
    if (m_insertedIds == nullptr)
        return;
    uint64_t& word = m_insertedIds[id >> 6];
    // One bit per id: 70 is bit 6 of word 1. A repeated id may carry two different boxes, which
    // breaks the first-cell test of querySorted, so the clear flag makes sortByCell decline and
    // leaves queries on the chains.
    if ((word & (uint64_t(1) << (id & 63))) != 0)
        m_boxesWhole = false;
    word |= uint64_t(1) << (id & 63);
    m_bounds[0] = x0 < m_bounds[0] ? x0 : m_bounds[0];
    m_bounds[1] = z0 < m_bounds[1] ? z0 : m_bounds[1];
    m_bounds[2] = x1 > m_bounds[2] ? x1 : m_bounds[2];
    m_bounds[3] = z1 > m_bounds[3] ? z1 : m_bounds[3];
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
        {
            // A box of two by two cells takes four items. When storage runs out the remaining
            // cells are dropped, and the table can't be used because a box's first cell may be
            // absent.
            if (m_itemCount >= m_capacity)
            {
                m_boxesWhole = false;
                return;
            }
            const int b = bucketOf(x, z);
            const uint16_t index = uint16_t(m_itemCount++);
            // The new item points to the old head and becomes the head, so chains run from newest
            // to oldest.
            m_items[index] = {id, m_buckets[b], int16_t(x), int16_t(z)};
            m_itemBoxes[index][0] = int16_t(x0);
            m_itemBoxes[index][1] = int16_t(z0);
            m_itemBoxes[index][2] = int16_t(x1);
            m_itemBoxes[index][3] = int16_t(z1);
            m_buckets[b] = index;
        }
}

void CrowdGrid::sortByCell()
{
    m_isSorted = false;
    if (m_itemCount == 0 || !m_boxesWhole || m_bounds[0] > m_bounds[2] || m_bounds[1] > m_bounds[3])
        return;
    // 64 bits, because the product of two 16-bit ranges can overflow an int.
    const int64_t width = int64_t(m_bounds[2]) - m_bounds[0] + 1;
    const int64_t cells = width * (int64_t(m_bounds[3]) - m_bounds[1] + 1);
    if (cells > m_cellLimit)
        return;
    const int count = int(cells);
    const int w = int(width);
    // A counting sort: the cells' counts, summed into their ends, then each item put before its
    // cell's end in insertion order, so that the cell's first item ends last.
    for (int c = 0; c < count; ++c)
        m_cellStart[c] = 0;
    for (int i = 0; i < m_itemCount; ++i)
        ++m_cellStart[(m_items[i].z - m_bounds[1]) * w + (m_items[i].x - m_bounds[0])];
    uint16_t end = 0;
    for (int c = 0; c < count; ++c)
    {
        // Counts of 2, 0 and 1 become the ends 2, 2 and 3. Placing the items lowers them to the
        // starts 0, 2 and 2, and with the closing 3 each cell runs from its own entry to the next:
        // the middle one is empty.
        end = uint16_t(end + m_cellStart[c]);
        m_cellStart[c] = end;
    }
    m_cellStart[count] = uint16_t(m_itemCount);
    for (int i = 0; i < m_itemCount; ++i)
    {
        const int c = (m_items[i].z - m_bounds[1]) * w + (m_items[i].x - m_bounds[0]);
        const int16_t* box = m_itemBoxes[i];
        m_sorted[--m_cellStart[c]] = {m_items[i].id, box[0], box[1], box[2], box[3]};
    }
    m_tableWidth = w;
    m_isSorted = true;
}

int CrowdGrid::query(float minx, float minz, float maxx, float maxz, uint16_t* ids, int maxIds,
                     unsigned scanFlags) const
{
    int x0 = cellX(minx), z0 = cellZ(minz), x1 = cellX(maxx), z1 = cellZ(maxz);
    // Clipping skips cells outside the inserted range and keeps the indices of querySorted within
    // the table.
    x0 = x0 > m_bounds[0] ? x0 : m_bounds[0];
    z0 = z0 > m_bounds[1] ? z0 : m_bounds[1];
    x1 = x1 < m_bounds[2] ? x1 : m_bounds[2];
    z1 = z1 < m_bounds[3] ? z1 : m_bounds[3];
    if (x0 > x1 || z0 > z1 || maxIds <= 0)
        return 0;
    return m_isSorted ? querySorted(x0, z0, x1, z1, ids, maxIds, scanFlags)
                    : queryChains(x0, z0, x1, z1, ids, maxIds, scanFlags);
}

int CrowdGrid::queryChains(int x0, int z0, int x1, int z1, uint16_t* ids, int maxIds, unsigned scanFlags) const
{
    int n = 0;
    if (x0 == x1 && z0 == z1)
    {
        // An id inserted once can't repeat within a single cell, so this path skips the duplicate
        // search.
        for (uint16_t i = m_buckets[bucketOf(x0, z0)]; i != kNone && n < maxIds; i = m_items[i].next)
            if (m_items[i].x == x0 && m_items[i].z == z0)
                ids[n++] = m_items[i].id;
        return n;
    }
    // Bit 1 of scanFlags reverses x and bit 2 reverses z, which decides the ids that are kept when
    // maxIds cuts the result short.
    const int zStep = (scanFlags & 2) ? -1 : 1;
    const int xStep = (scanFlags & 1) ? -1 : 1;
    const int zFirst = zStep > 0 ? z0 : z1, zLast = zStep > 0 ? z1 : z0;
    const int xFirst = xStep > 0 ? x0 : x1, xLast = xStep > 0 ? x1 : x0;
    for (int z = zFirst; z != zLast + zStep; z += zStep)
        for (int x = xFirst; x != xLast + xStep; x += xStep)
            for (uint16_t i = m_buckets[bucketOf(x, z)]; i != kNone; i = m_items[i].next)
            {
                const Item& item = m_items[i];
                if (item.x != x || item.z != z)
                    continue;
                bool seen = false;
                for (int k = 0; k < n && !seen; ++k)
                    seen = ids[k] == item.id;
                if (seen)
                    continue;
                ids[n++] = item.id;
                // Testing after the write is enough because query has already turned away a maxIds
                // of zero or less.
                if (n >= maxIds)
                    return n;
            }
    return n;
}

int CrowdGrid::querySorted(int x0, int z0, int x1, int z1, uint16_t* ids, int maxIds, unsigned scanFlags) const
{
    int n = 0;
    if (x0 == x1 && z0 == z1)
    {
        const int c = (z0 - m_bounds[1]) * m_tableWidth + (x0 - m_bounds[0]);
        for (int k = m_cellStart[c], end = m_cellStart[c + 1]; k < end && n < maxIds; ++k)
            ids[n++] = m_sorted[k].id;
        return n;
    }
    const bool xDown = (scanFlags & 1) != 0, zDown = (scanFlags & 2) != 0;
    const int zStep = zDown ? -1 : 1;
    const int xStep = xDown ? -1 : 1;
    const int zFirst = zStep > 0 ? z0 : z1, zLast = zStep > 0 ? z1 : z0;
    const int xFirst = xStep > 0 ? x0 : x1, xLast = xStep > 0 ? x1 : x0;
    for (int z = zFirst; z != zLast + zStep; z += zStep)
    {
        // The x origin is folded in, so row + x is the cell index: with width 4 and lowest cell
        // (2, 5), z = 6 gives row 2, and x = 3 gives cell 5.
        const int row = (z - m_bounds[1]) * m_tableWidth - m_bounds[0];
        for (int x = xFirst; x != xLast + xStep; x += xStep)
            for (int k = m_cellStart[row + x], end = m_cellStart[row + x + 1]; k < end; ++k)
            {
                // Every id came in once with all the cells of its box, so the scan met it before
                // unless this is the first cell of its box within the query in the scan's order.
                const SortedItem& item = m_sorted[k];
                // For a box over x 2 to 4 and a query over 3 to 6, an ascending scan reports the
                // id at x = 3 and skips it at 4; a descending one reports it at 4. No search
                // through the found ids is needed.
                const int firstZ = zDown ? (item.z1 < z1 ? item.z1 : z1) : (item.z0 > z0 ? item.z0 : z0);
                const int firstX = xDown ? (item.x1 < x1 ? item.x1 : x1) : (item.x0 > x0 ? item.x0 : x0);
                if (firstZ != z || firstX != x)
                    continue;
                ids[n++] = item.id;
                if (n >= maxIds)
                    return n;
            }
    }
    return n;
}
