/*
 * Checks the key of VoxelCollisionCache, a hash of the grid cell of a point combined with a class
 * for its main direction, and then storing and finding by that key. A lookup matches any point in
 * the same cell with the same direction class, not just the stored point. An entry carries 16
 * bytes and two integers, and storing under the same key again replaces them.
 */
#include "Runtime/Core/MeshUtility/VoxelCollisionCache.h"

#include "Runtime/Core/Hash/MurmurHash.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
TEST(VoxelCollisionCacheTest, KeysShareCellsFourTimesTallerThanWide)
{
    struct Case
    {
        Vector3f a, da, b, db;
        bool same;
    };
    const Vector3f up(0, 1, 0);
    // At size 1 a cell is 4 high, so y = 3.9 and 0.1 share cell 0 while 4.1 falls into cell 1. In
    // the third row both directions are mainly +x. The last row needs a true floor: -0.1 belongs
    // to cell -1, and truncation would put it in 0.
    const Case cases[] = {
        {{0.5f, 3.9f, 0.5f}, up, {0.5f, 0.1f, 0.5f}, up, true},
        {{0.5f, 4.1f, 0.5f}, up, {0.5f, 0.1f, 0.5f}, up, false},
        {{0.1f, 0.1f, 0.1f}, {2, 1, 0}, {0.9f, 0.2f, 0.9f}, {5, -3, 1}, true},
        {{0.1f, 0.1f, 0.1f}, {1, 0, 0}, {0.1f, 0.1f, 0.1f}, {-1, 0, 0}, false},
        {{0.1f, 0.1f, 0.1f}, {0, 0, 1}, {0.1f, 0.1f, 0.1f}, {0, 0, -1}, false},
        {{-0.1f, 0, 0}, up, {0.1f, 0, 0}, up, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VoxelCollisionCache::ComputeKey(c.a, c.da, 1.0f) == VoxelCollisionCache::ComputeKey(c.b, c.db, 1.0f),
                  c.same);
}

TEST(VoxelCollisionCacheTest, TheKeyIsTheHashOfTheFloorsWithTheDirectionClassInTheLowBits)
{
    struct Case
    {
        Vector3f p, d;
        float size;
        int32_t cell[3];
        uint64_t directionClass;
    };
    // First row at size 0.5: x is 1.2 / 0.5 = 2.4, giving 2; y is divided by 4 * 0.5, so 5 / 2 =
    // 2.5 gives 2; z is -0.6, giving -1. The direction points to -y, class 3.
    const Case cases[] = {
        {{1.2f, 5.0f, -0.3f}, {0, -1, 0}, 0.5f, {2, 2, -1}, 3},
        {{-2.5f, -0.1f, 7.9f}, {0, 0, 2}, 0.5f, {-5, -1, 15}, 4},
        {{0.0f, 3.99f, 0.0f}, {-1, 1, 1}, 1.0f, {0, 0, 0}, 1},
        {{10.0f, 40.0f, -10.0f}, {0, 1, 1}, 2.5f, {4, 4, -4}, 2},
    };
    const uint64_t seed = (uint64_t(0xDEADBEEFu) << 32) | 409413374u;
    for (const Case& c : cases)
        EXPECT_EQ(MurmurHash64A(c.cell, 12, seed) ^ c.directionClass, VoxelCollisionCache::ComputeKey(c.p, c.d, c.size))
            << c.p.x << ", " << c.p.y << ", " << c.p.z;
}

TEST(VoxelCollisionCacheTest, DirectionIndexFollowsTheLargestComponent)
{
    struct Case
    {
        Vector3f d;
        int index;
    };
    // Even indices are positive directions and odd ones negative. Ties go to the earlier axis, so
    // (1, 1, 1) gives 0. A zero vector also picks x, but 0 is not greater than 0, so it gives 1.
    const Case cases[] = {
        {{1, 0, 0}, 0}, {{-1, 0, 0}, 1}, {{0, 2, 1}, 2}, {{0, -2, 1}, 3},
        {{0, 1, 3}, 4}, {{0, 1, -3}, 5}, {{1, 1, 1}, 0}, {{0, 0, 0}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VoxelCollisionCache::DirectionIndex(c.d), c.index);
}

TEST(VoxelCollisionCacheTest, StoresFindsAndOverwrites)
{
    VoxelCollisionCache cache;
    uint8_t data[16], out[16];
    for (int i = 0; i < 16; ++i)
        data[i] = uint8_t(i + 1);
    int32_t first = 0, second = 0;
    const Vector3f p(2.5f, 1, -3), d(0, -1, 0);
    EXPECT_FALSE(cache.Find(p, d, out, &first, &second, 0.5f));
    EXPECT_TRUE(cache.Store(p, d, data, 7, 8, 0.5f));
    // A different point in the same cell: at size 0.5, x = 2.5 and 2.6 both give 5, y = 1 and 1.1
    // both give 0, z = -3 and -2.9 both give -6.
    ASSERT_TRUE(cache.Find(Vector3f(2.6f, 1.1f, -2.9f), d, out, &first, &second, 0.5f));
    EXPECT_EQ(std::memcmp(out, data, 16), 0);
    EXPECT_EQ(first, 7);
    EXPECT_EQ(second, 8);

    data[0] = 42;
    EXPECT_TRUE(cache.Store(p, d, data, 9, 10, 0.5f));
    EXPECT_EQ(cache.GetElementCount(), 1u);
    ASSERT_TRUE(cache.Find(p, d, out, &first, &second, 0.5f));
    EXPECT_EQ(out[0], 42);
    EXPECT_EQ(first, 9);
    EXPECT_FALSE(cache.Find(p, Vector3f(0, 1, 0), out, &first, &second, 0.5f));
}

TEST(VoxelCollisionCacheTest, GrowsPastHalfLoadAndKeepsEntries)
{
    VoxelCollisionCache cache;
    const uint8_t data[16] = {};
    EXPECT_EQ(cache.GetBucketCount(), 32u);
    // Each x is a cell of its own. Sixteen entries fill exactly half of the 32 buckets, which does
    // not grow the table yet; the seventeenth doubles it.
    for (int i = 0; i < 16; ++i)
        cache.Store(Vector3f(float(i), 0, 0), Vector3f(1, 0, 0), data, i, -i, 1.0f);
    EXPECT_EQ(cache.GetBucketCount(), 32u);
    cache.Store(Vector3f(16, 0, 0), Vector3f(1, 0, 0), data, 16, -16, 1.0f);
    EXPECT_EQ(cache.GetBucketCount(), 64u);
    // y = 5 lies in the second layer of cells, so these 200 entries do not overwrite the first 17.
    for (int i = 0; i < 200; ++i)
        cache.Store(Vector3f(float(i), 5, 0), Vector3f(1, 0, 0), data, i, 0, 1.0f);
    EXPECT_LT(cache.GetElementCount() * 2, cache.GetBucketCount());
    // These entries went in before the later growth, so finding them shows that growing carries
    // old entries and their values along.
    for (int i = 0; i <= 16; ++i)
    {
        uint8_t out[16];
        int32_t first, second;
        ASSERT_TRUE(cache.Find(Vector3f(float(i), 0, 0), Vector3f(1, 0, 0), out, &first, &second, 1.0f));
        EXPECT_EQ(first, i);
        EXPECT_EQ(second, -i);
    }
}
}
