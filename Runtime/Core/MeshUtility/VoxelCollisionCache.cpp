/*
 * Stores query results in a hash table keyed by cell and main direction. Store and Find both build
 * the key with ComputeKey and locate it with FindBucket; Store calls Rehash to grow the table
 * before it gets too full. The cell size is not part of the key, so lookups must use the size the
 * entries were stored with.
 */
#include "Runtime/Core/MeshUtility/VoxelCollisionCache.h"

#include "Runtime/Core/Hash/MurmurHash.h"
#include "Runtime/Core/Memory/MemoryManager.h"

#include <cmath>
#include <cstring>

namespace
{
const uint64_t kCellSeed = (uint64_t(0xdeadbeefu) << 32) | 0x186726feu;
// Has to be a power of two: FindBucket masks with the bucket count less one, and Store only
// doubles from here.
const uint32_t kMinBuckets = 32;
}

uint64_t VoxelCollisionCache::CellHash(int32_t x, int32_t y, int32_t z)
{
    const int32_t cell[3] = {x, y, z};
    return MurmurHash64A(cell, int(sizeof(cell)), kCellSeed);
}

int VoxelCollisionCache::DirectionIndex(const Vector3f& d)
{
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    // Ties go to x, then y, so (1, -1, 0) gives 0 and a zero vector gives 1.
    if (ax >= ay && ax >= az)
        return d.x > 0.0f ? 0 : 1;
    if (ay >= az)
        return d.y > 0.0f ? 2 : 3;
    return d.z > 0.0f ? 4 : 5;
}

namespace
{
// floor(v) as a cell number. A float outside the int32 range (an infinity, or a tiny cell size)
// or NaN has no cell: converting it would be undefined, so it is held to the last cells below the
// one whose hash marks empty buckets.
int32_t CellOf(float v)
{
    const float f = std::floor(v);
    if (!(f >= -2147483520.0f))
        return -2147483647 - 1;
    if (!(f <= 2147483520.0f))
        return 2147483646;
    return int32_t(f);
}
}

uint64_t VoxelCollisionCache::ComputeKey(const Vector3f& p, const Vector3f& direction, float cellSize)
{
    // With cellSize 2, the point (5, 9, -1) falls in cell (2, 1, -1): y is divided by 8, and floor
    // keeps negative positions out of cell 0.
    const int32_t x = CellOf(p.x / cellSize);
    const int32_t y = CellOf(p.y / (4.0f * cellSize));
    const int32_t z = CellOf(p.z / cellSize);
    return CellHash(x, y, z) ^ uint64_t(DirectionIndex(direction));
}

VoxelCollisionCache::VoxelCollisionCache()
    : m_DeletedCount(0), m_UseDeleted(true), m_EmptySet(true), m_Entries(nullptr), m_BucketCount(0), m_ElementCount(0),
      m_ShrinkThreshold(0), m_GrowThreshold(0), m_ShrinkPending(false)
{
    std::memset(&m_DeletedEntry, 0, sizeof(m_DeletedEntry));
    std::memset(&m_EmptyEntry, 0, sizeof(m_EmptyEntry));
    m_DeletedKey = CellHash(0, 0, 0);
    m_DeletedEntry.key = m_DeletedKey;
    // Must be set before Rehash, which fills the new buckets with this entry.
    m_EmptyEntry.key = CellHash(2147483647, 2147483647, 2147483647);
    Rehash(kMinBuckets);
}

VoxelCollisionCache::~VoxelCollisionCache()
{
    VARAV_FREE(kMemSTL, m_Entries);
}

void VoxelCollisionCache::SetThresholds()
{
    m_ShrinkThreshold = uint32_t(m_BucketCount * 0.2f);
    m_GrowThreshold = uint32_t(m_BucketCount * 0.5f);
}

// Returns the key's bucket, or the empty one where it belongs. The growing step visits offsets 0,
// 1, 3, 6 and so on, which reaches every bucket of a power-of-two table; the loop has no other
// end, so an empty bucket must remain. The start comes from the key's high half while the
// direction alters only low bits, so all directions of one cell start at the same bucket.
uint32_t VoxelCollisionCache::FindBucket(uint64_t key, bool& found) const
{
    const uint32_t mask = m_BucketCount - 1;
    uint32_t bucket = uint32_t(key >> 32) & mask;
    for (uint32_t step = 1;; ++step)
    {
        const Entry& entry = m_Entries[bucket];
        if (entry.key == m_EmptyEntry.key)
        {
            found = false;
            return bucket;
        }
        if (entry.key == key)
        {
            found = true;
            return bucket;
        }
        bucket = (bucket + step) & mask;
    }
}

void VoxelCollisionCache::Rehash(uint32_t bucketCount)
{
    Entry* old = m_Entries;
    const uint32_t oldCount = m_BucketCount;
    m_Entries = static_cast<Entry*>(VARAV_MALLOC_ALIGNED(kMemSTL, sizeof(Entry) * bucketCount, 16));
    for (uint32_t b = 0; b < bucketCount; ++b)
        m_Entries[b] = m_EmptyEntry;
    m_BucketCount = bucketCount;
    SetThresholds();
    // The new table and its count are already in place, so FindBucket probes the new buckets.
    // Positions depend on the mask, which is why entries cannot be copied across in order.
    for (uint32_t b = 0; b < oldCount; ++b)
    {
        if (old[b].key == m_EmptyEntry.key)
            continue;
        bool found;
        m_Entries[FindBucket(old[b].key, found)] = old[b];
    }
    VARAV_FREE(kMemSTL, old);
}

bool VoxelCollisionCache::Store(const Vector3f& position, const Vector3f& direction, const void* data16, int32_t first,
                                int32_t second, float cellSize)
{
    const uint64_t key = ComputeKey(position, direction, cellSize);
    // Growth comes before the lookup because Rehash would leave the entry reference pointing into
    // freed memory. With 32 buckets the threshold is 16, so a Store that finds 16 elements moves
    // to 64 buckets, even if it then overwrites an existing key.
    if (m_ElementCount + 1 > m_GrowThreshold)
    {
        uint32_t buckets = kMinBuckets;
        while (buckets / 2 <= m_ElementCount + 1)
            buckets *= 2;
        Rehash(buckets);
    }
    bool found;
    Entry& entry = m_Entries[FindBucket(key, found)];
    if (!found)
    {
        entry.key = key;
        ++m_ElementCount;
    }
    std::memcpy(entry.data, data16, sizeof(entry.data));
    entry.first = first;
    entry.second = second;
    return true;
}

bool VoxelCollisionCache::Find(const Vector3f& position, const Vector3f& direction, void* data16, int32_t* first,
                               int32_t* second, float cellSize) const
{
    bool found;
    const Entry& entry = m_Entries[FindBucket(ComputeKey(position, direction, cellSize), found)];
    // On a miss the caller's outputs are left untouched.
    if (!found)
        return false;
    std::memcpy(data16, entry.data, sizeof(entry.data));
    *first = entry.first;
    *second = entry.second;
    return true;
}
