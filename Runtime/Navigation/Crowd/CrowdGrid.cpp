#include "Runtime/Navigation/Crowd/CrowdGrid.h"

#include "Runtime/Navigation/Mesh/NavMeshAlloc.h"

#include <cmath>
#include <new>

namespace
{
// Held to the 16 bits of a stored cell; the cell size keeps real coordinates well inside.
int CellOf(float v, float inverse)
{
    const float f = std::floor(v * inverse);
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
    grid->release();
    grid->~CrowdGrid();
    NavFree(grid);
}

void CrowdGrid::release()
{
    NavFree(m_items);
    NavFree(m_buckets);
    m_items = nullptr;
    m_buckets = nullptr;
    m_capacity = 0;
    m_bucketCount = 0;
    m_itemCount = 0;
}

void CrowdGrid::resetBounds()
{
    m_bounds[0] = m_bounds[1] = 65535;
    m_bounds[2] = m_bounds[3] = -65535;
}

bool CrowdGrid::init(int capacity)
{
    release();
    const int n = capacity < 0 ? 0 : (capacity > kMaxItems ? kMaxItems : capacity);
    int buckets = 1;
    while (buckets < n)
        buckets <<= 1;
    m_items = static_cast<Item*>(NavAlloc(sizeof(Item) * size_t(n > 0 ? n : 1)));
    m_buckets = static_cast<uint16_t*>(NavAlloc(sizeof(uint16_t) * size_t(buckets)));
    if (m_items == nullptr || m_buckets == nullptr)
    {
        release();
        return false;
    }
    m_capacity = n;
    m_bucketCount = buckets;
    for (int i = 0; i < buckets; ++i)
        m_buckets[i] = kNone;
    m_itemCount = 0;
    resetBounds();
    m_invCellX = m_invCellZ = 1.0f;
    return true;
}

float CrowdGrid::cellSizeFor(float largestExtent, float levelExtent)
{
    // With every agent at the smallest radius and standing still the swept extent is 0.00002 m,
    // and cells would overflow 16 bits 0.66 m from the origin.
    const float minimum = std::fabs(levelExtent) / kCellRange;
    const float size = largestExtent > minimum ? largestExtent : minimum;
    return size > 1e-6f ? size : 1e-6f;
}

void CrowdGrid::reset(float cellSizeX, float cellSizeZ)
{
    for (int i = 0; i < m_bucketCount; ++i)
        m_buckets[i] = kNone;
    m_itemCount = 0;
    resetBounds();
    m_invCellX = 1.0f / cellSizeX;
    m_invCellZ = 1.0f / cellSizeZ;
}

int CrowdGrid::bucketOf(int x, int z) const
{
    const uint32_t h = (uint32_t(x) * 73856093u) ^ (uint32_t(z) * 19349663u);
    return int(h & uint32_t(m_bucketCount - 1));
}

int CrowdGrid::cellX(float v) const
{
    return CellOf(v, m_invCellX);
}

int CrowdGrid::cellZ(float v) const
{
    return CellOf(v, m_invCellZ);
}

void CrowdGrid::insert(uint16_t id, float minx, float minz, float maxx, float maxz)
{
    const int x0 = cellX(minx), z0 = cellZ(minz), x1 = cellX(maxx), z1 = cellZ(maxz);
    m_bounds[0] = x0 < m_bounds[0] ? x0 : m_bounds[0];
    m_bounds[1] = z0 < m_bounds[1] ? z0 : m_bounds[1];
    m_bounds[2] = x1 > m_bounds[2] ? x1 : m_bounds[2];
    m_bounds[3] = z1 > m_bounds[3] ? z1 : m_bounds[3];
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1; ++x)
        {
            if (m_itemCount >= m_capacity)
                return;
            const int b = bucketOf(x, z);
            const uint16_t index = uint16_t(m_itemCount++);
            m_items[index] = {id, m_buckets[b], int16_t(x), int16_t(z)};
            m_buckets[b] = index;
        }
}

int CrowdGrid::query(float minx, float minz, float maxx, float maxz, uint16_t* ids, int maxIds,
                     unsigned scanFlags) const
{
    int x0 = cellX(minx), z0 = cellZ(minz), x1 = cellX(maxx), z1 = cellZ(maxz);
    x0 = x0 > m_bounds[0] ? x0 : m_bounds[0];
    z0 = z0 > m_bounds[1] ? z0 : m_bounds[1];
    x1 = x1 < m_bounds[2] ? x1 : m_bounds[2];
    z1 = z1 < m_bounds[3] ? z1 : m_bounds[3];
    if (x0 > x1 || z0 > z1 || maxIds <= 0)
        return 0;
    int n = 0;
    if (x0 == x1 && z0 == z1)
    {
        for (uint16_t i = m_buckets[bucketOf(x0, z0)]; i != kNone && n < maxIds; i = m_items[i].next)
            if (m_items[i].x == x0 && m_items[i].z == z0)
                ids[n++] = m_items[i].id;
        return n;
    }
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
                if (n >= maxIds)
                    return n;
            }
    return n;
}
