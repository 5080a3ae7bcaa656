/*
 * Tests the open-addressing hash table that maps instance IDs to object pointers: its hash, its
 * probe order, and when it grows, shrinks or is rebuilt. Erasing leaves a deleted marker that
 * still counts as a used bucket, so much of the behaviour follows from three numbers: live
 * entries, markers and buckets. The table grows when an insertion passes half the buckets, while
 * erasing only requests a shrink check that the next insertion carries out. The stored pointers
 * are made-up values that the tests compare but do not dereference.
 */
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace
{
// Any nonzero n gives a distinct non-null value, so a stored value cannot be confused with the
// null that FindValue returns for an absent key.
Object* Value(intptr_t n)
{
    return reinterpret_cast<Object*>(n * 16);
}

// Keys whose home bucket in a table of the given size is the same as the first one's.
std::vector<int32_t> KeysWithSameHome(uint32_t buckets, size_t count)
{
    // The bucket count must be a power of two, because buckets - 1 serves as the mask. The search
    // starts at key 2 itself, so the first result is 2.
    std::vector<int32_t> keys;
    const uint32_t home = InstanceIDMap::Hash(2) & (buckets - 1);
    for (int32_t k = 2; keys.size() < count; k += 2)
        if ((InstanceIDMap::Hash(k) & (buckets - 1)) == home)
            keys.push_back(k);
    return keys;
}

// Keys step by 2 and values count from 1, so with first = 2 the key 2 + 2 * i holds Value(i + 1),
// the relation the tests check.
void InsertRange(InstanceIDMap& map, int32_t first, int count)
{
    for (int i = 0; i < count; ++i)
        map.Insert(first + 2 * i, Value(i + 1));
}
}

TEST(InstanceIDMap, HashMatchesReferenceValues)
{
    const struct
    {
        int32_t key;
        uint32_t hash;
    } cases[] = {
        {0, 0x6b4ed927u}, {1, 0xb48681b6u}, {2, 0xe267b84cu}, {-12, 0x8a5e3b9bu}, {-10002, 0xcbd28c1fu},
        {123456789, 0xd9ab9e21u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.hash, InstanceIDMap::Hash(c.key)) << c.key;
}

TEST(InstanceIDMap, GrowsOnlyWhenAnInsertionPassesHalfTheBuckets)
{
    // 16 entries are exactly half of 32 and still fit; the 17th doubles the table to 64. 300
    // entries exceed half of 512, so they need 1024.
    const struct
    {
        int entries;
        uint32_t buckets;
    } cases[] = {{15, 32}, {16, 32}, {17, 64}, {32, 64}, {33, 128}, {300, 1024}};
    for (const auto& c : cases)
    {
        InstanceIDMap map(0);
        InsertRange(map, 2, c.entries);
        EXPECT_EQ(c.buckets, map.BucketCount()) << c.entries << " entries";
        EXPECT_EQ(static_cast<uint32_t>(c.entries), map.size());
        for (int i = 0; i < c.entries; ++i)
            EXPECT_EQ(Value(i + 1), map.FindValue(2 + 2 * i));
    }
}

TEST(InstanceIDMap, ConstructionSizesForExpectedEntries)
{
    // The expected count sets the number of buckets, not the growth limit: 33 rounds up to 64
    // buckets, which grow past 32 entries. The shrink limit is a fifth rounded down, so 64 gives
    // 12 and 1024 gives 204.
    const struct
    {
        uint32_t expected;
        uint32_t buckets;
        uint32_t shrink;
        uint32_t grow;
    } cases[] = {{0, 32, 6, 16}, {33, 64, 12, 32}, {1024, 1024, 204, 512}, {131072, 131072, 26214, 65536}};
    for (const auto& c : cases)
    {
        InstanceIDMap map(c.expected);
        EXPECT_EQ(c.buckets, map.BucketCount());
        EXPECT_EQ(c.shrink, map.ShrinkThreshold());
        EXPECT_EQ(c.grow, map.GrowThreshold());
        EXPECT_TRUE(map.empty());
        EXPECT_TRUE(map.begin() == map.end());
    }
}

TEST(InstanceIDMap, CollidingKeysFollowTriangularProbes)
{
    InstanceIDMap map(0);
    const std::vector<int32_t> keys = KeysWithSameHome(32, 4);
    for (int32_t k : keys)
        map.Insert(k, Value(k));
    const uint32_t home = InstanceIDMap::Hash(keys[0]) & 31;
    // The probe step grows by one each time, 1, 2, 3, so the offsets from the home bucket are the
    // running sums 0, 1, 3, 6, wrapped by the mask.
    const uint32_t offsets[] = {0, 1, 3, 6};
    for (size_t i = 0; i < keys.size(); ++i)
        EXPECT_EQ(static_cast<int32_t>((home + offsets[i]) & 31), map.FindPosition(keys[i]).first) << i;
}

TEST(InstanceIDMap, InsertingAnExistingKeyKeepsTheStoredValue)
{
    InstanceIDMap map(0);
    EXPECT_TRUE(map.Insert(-12, Value(1)).second);
    std::pair<InstanceIDMap::iterator, bool> again = map.Insert(-12, Value(2));
    EXPECT_FALSE(again.second);
    EXPECT_EQ(Value(1), again.first->second);
    EXPECT_EQ(Value(1), map.FindValue(-12));
    EXPECT_EQ(1u, map.size());
}

TEST(InstanceIDMap, EraseLeavesAMarkerAndAbsentKeysChangeNothing)
{
    InstanceIDMap map(0);
    InsertRange(map, 2, 4);
    EXPECT_EQ(0u, map.Erase(1000));
    EXPECT_FALSE(map.NeedsShrinkCheck());
    EXPECT_EQ(1u, map.Erase(4));
    EXPECT_TRUE(map.NeedsShrinkCheck());
    EXPECT_EQ(1u, map.DeletedCount());
    // ElementCount includes the marker: 3 live entries plus 1 deleted make 4.
    EXPECT_EQ(4u, map.ElementCount());
    EXPECT_EQ(nullptr, map.FindValue(4));
    EXPECT_EQ(Value(3), map.FindValue(6));
    EXPECT_EQ(0u, map.Erase(4));
}

TEST(InstanceIDMap, FindOnAFullyErasedTableAnswersEnd)
{
    InstanceIDMap map(0);
    InsertRange(map, 2, 5);
    for (int i = 0; i < 5; ++i)
        map.Erase(2 + 2 * i);
    EXPECT_EQ(5u, map.DeletedCount());
    EXPECT_TRUE(map.empty());
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(map.Find(2 + 2 * i) == map.end());
    EXPECT_TRUE(map.begin() == map.end());
}

TEST(InstanceIDMap, InsertionReusesTheFirstDeletedBucketOnItsProbe)
{
    InstanceIDMap map(0);
    const std::vector<int32_t> keys = KeysWithSameHome(32, 3);
    map.Insert(keys[0], Value(1));
    map.Insert(keys[1], Value(2));
    const int32_t firstBucket = map.FindPosition(keys[0]).first;
    map.Erase(keys[0]);
    ASSERT_EQ(1u, map.DeletedCount());
    ASSERT_EQ(2u, map.ElementCount());

    // The probe meets the marker at the home bucket, then keys[1], then a free bucket. Reusing the
    // marker keeps the used count at 2 while the deleted count falls to 0.
    map.Insert(keys[2], Value(3));
    EXPECT_EQ(firstBucket, map.FindPosition(keys[2]).first);
    EXPECT_EQ(0u, map.DeletedCount());
    EXPECT_EQ(2u, map.ElementCount());
    EXPECT_EQ(Value(2), map.FindValue(keys[1]));
    EXPECT_EQ(Value(3), map.FindValue(keys[2]));
}

TEST(InstanceIDMap, NextInsertionShrinksASparseTable)
{
    // 1024 buckets have a shrink limit of 204, so 205 live entries keep the table. With 60,
    // halving ends at 256, since 60 is more than a fifth of it (51.2); with 10 it goes down to 32.
    const struct
    {
        int live;
        uint32_t buckets;
    } cases[] = {{10, 32}, {60, 256}, {205, 1024}};
    for (const auto& c : cases)
    {
        InstanceIDMap map(1024);
        InsertRange(map, 2, c.live + 1);
        map.Erase(2);
        ASSERT_EQ(1024u, map.BucketCount());
        map.Insert(-12, Value(99));
        EXPECT_EQ(c.buckets, map.BucketCount()) << c.live << " live";
        EXPECT_EQ(static_cast<uint32_t>(c.live + 1), map.size());
        EXPECT_FALSE(map.NeedsShrinkCheck());
        EXPECT_EQ(Value(99), map.FindValue(-12));
        for (int i = 1; i <= c.live; ++i)
            EXPECT_EQ(Value(i + 1), map.FindValue(2 + 2 * i));
    }
}

TEST(InstanceIDMap, GrowthRebuildDropsDeletedMarkersAndSizesForLiveEntries)
{
    InstanceIDMap map(0);
    InsertRange(map, 2, 16);
    for (int i = 0; i < 10; ++i)
        map.Erase(2 + 2 * i);
    // 6 live entries and 10 markers fill half of the 32 buckets, so one more insertion forces a
    // rebuild. Sized for 7 live entries the table stays at 32; counting the markers would double
    // it.
    ASSERT_EQ(16u, map.ElementCount());
    map.Insert(-12, Value(7));
    EXPECT_EQ(32u, map.BucketCount());
    EXPECT_EQ(0u, map.DeletedCount());
    EXPECT_EQ(7u, map.ElementCount());
    for (int i = 10; i < 16; ++i)
        EXPECT_EQ(Value(i + 1), map.FindValue(2 + 2 * i));
}

TEST(InstanceIDMap, IterationVisitsEveryLiveEntryOnce)
{
    InstanceIDMap map(0);
    InsertRange(map, -100, 40);
    for (int i = 0; i < 40; i += 3)
        map.Erase(-100 + 2 * i);
    std::set<int32_t> expected;
    for (int i = 0; i < 40; ++i)
        if (i % 3 != 0)
            expected.insert(-100 + 2 * i);
    std::set<int32_t> seen;
    for (InstanceIDMap::iterator it = map.begin(); it != map.end(); ++it)
        EXPECT_TRUE(seen.insert(it->first).second);
    EXPECT_EQ(expected, seen);
}

// Objects created and destroyed at a steady population, as projectiles or pooled GUI items are:
// each step destroys the oldest and registers a new one. Deleted markers pile up on every step,
// and the table must not be rebuilt every few dozen steps to clear them.
TEST(InstanceIDMap, SteadyChurnRebuildsOnlyAHandfulOfTimes)
{
    const struct
    {
        uint32_t expected;
        int live;
    } cases[] = {{0, 1000}, {131072, 1000}, {0, 5000}};
    for (const auto& c : cases)
    {
        InstanceIDMap map(c.expected);
        int32_t next = -12;
        int32_t oldest = -12;
        for (int i = 0; i < c.live; ++i, next -= 2)
            map.Insert(next, Value(-next));
        const uint32_t before = map.RebuildCount();
        for (int i = 0; i < 10000; ++i)
        {
            ASSERT_EQ(1u, map.Erase(oldest)) << oldest;
            oldest -= 2;
            ASSERT_TRUE(map.Insert(next, Value(-next)).second) << next;
            next -= 2;
        }
        // Sized for the live count alone, the table was rebuilt about every 24 steps at 1000 live.
        EXPECT_LE(map.RebuildCount() - before, 8u) << c.live << " live, " << c.expected << " expected";
        EXPECT_EQ(static_cast<uint32_t>(c.live), map.size());
        // The key erased last is oldest + 2. The live keys run from oldest down to next + 2,
        // exactly c.live of them.
        EXPECT_EQ(nullptr, map.FindValue(oldest + 2));
        for (int32_t k = oldest; k > next; k -= 2)
            ASSERT_EQ(Value(-k), map.FindValue(k)) << k;
    }
}
