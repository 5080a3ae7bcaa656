#pragma once
// Remembers, per cell of space and main direction of travel, the result of an expensive world
// collision query so that nearby queries in the same direction reuse it. Cells are four times
// taller than wide. Open addressing with quadratic probing; the load stays below one half and
// nothing is ever removed.

#include "Runtime/Core/Math/Vector3f.h"

#include <cstdint>

class VoxelCollisionCache
{
public:
    struct Entry
    {
        uint64_t key;
        uint8_t data[16];
        int32_t first;
        int32_t second;
    };

    VoxelCollisionCache();
    ~VoxelCollisionCache();
    VoxelCollisionCache(const VoxelCollisionCache&) = delete;
    VoxelCollisionCache& operator=(const VoxelCollisionCache&) = delete;

    // Inserts, or overwrites the data of an existing key. Always true.
    bool Store(const Vector3f& position, const Vector3f& direction, const void* data16, int32_t first, int32_t second,
               float cellSize);
    bool Find(const Vector3f& position, const Vector3f& direction, void* data16, int32_t* first, int32_t* second,
              float cellSize) const;

    static uint64_t ComputeKey(const Vector3f& position, const Vector3f& direction, float cellSize);
    static uint64_t CellHash(int32_t x, int32_t y, int32_t z);
    // 0 +x, 1 -x, 2 +y, 3 -y, 4 +z, 5 -z; a zero component counts as negative.
    static int DirectionIndex(const Vector3f& direction);

    uint32_t GetBucketCount() const { return m_BucketCount; }
    uint32_t GetElementCount() const { return m_ElementCount; }

private:
    void Rehash(uint32_t bucketCount);
    uint32_t FindBucket(uint64_t key, bool& found) const;
    void SetThresholds();

    int32_t m_DeletedCount;
    bool m_UseDeleted;
    bool m_EmptySet;
    uint64_t m_DeletedKey;
    Entry m_DeletedEntry;
    Entry m_EmptyEntry;
    Entry* m_Entries;
    uint32_t m_BucketCount;
    uint32_t m_ElementCount;
    uint32_t m_ShrinkThreshold;
    uint32_t m_GrowThreshold;
    bool m_ShrinkPending;
};
