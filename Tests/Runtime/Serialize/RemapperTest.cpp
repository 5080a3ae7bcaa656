#include "Runtime/Serialize/Remapper.h"

#include <gtest/gtest.h>

#include "Tests/Runtime/Serialize/PersistenceTestScope.h"

namespace
{
TEST(RemapperTest, NewPairsTakeEvenIDsFromTwoAndKnownPairsKeepTheirs)
{
    Remapper remapper;
    EXPECT_EQ(2, remapper.SerializedObjectToInstanceID({0, 1}));
    EXPECT_EQ(4, remapper.SerializedObjectToInstanceID({0, 2}));
    EXPECT_EQ(2, remapper.SerializedObjectToInstanceID({0, 1}));
    EXPECT_EQ(4, remapper.GetInstanceIDCounter());
    // No file makes no entry.
    EXPECT_EQ(0, remapper.SerializedObjectToInstanceID({-1, 9}));
    EXPECT_EQ(2u, remapper.GetMappingCount());

    SerializedObjectIdentifier identifier;
    ASSERT_TRUE(remapper.InstanceIDToSerializedObject(4, identifier));
    EXPECT_EQ((SerializedObjectIdentifier{0, 2}), identifier);
    EXPECT_FALSE(remapper.InstanceIDToSerializedObject(6, identifier));
    EXPECT_EQ((SerializedObjectIdentifier{-1, 0}), identifier);
}

TEST(RemapperTest, SkippingLowIDsMovesBothCountersOnce)
{
    PersistenceTestScope scope;
    PersistentManager& manager = scope.Manager();
    EXPECT_EQ(2, manager.InstanceIDForPathAndLocalID("a", 1));
    manager.SkipLowInstanceIDs();
    EXPECT_EQ(10002, manager.InstanceIDForPathAndLocalID("a", 2));
    manager.SkipLowInstanceIDs();
    EXPECT_EQ(10004, manager.InstanceIDForPathAndLocalID("a", 3));
    // Objects made at run time now lie beyond -10000 too.
    TestPanel& panel = scope.NewPanel();
    EXPECT_EQ(-10002, panel.GetInstanceID());
}

TEST(RemapperTest, FastRangeAnswersByArithmeticWithoutMapEntries)
{
    Remapper remapper;
    const int32_t mapped = remapper.SerializedObjectToInstanceID({2, 7});
    remapper.SetInstanceIDCounter(98);
    remapper.ReserveFastRange(3, 10);
    ASSERT_EQ(100, remapper.GetLowestFastRange());
    ASSERT_EQ(120, remapper.GetHighestFastRange());
    EXPECT_EQ(120, remapper.GetInstanceIDCounter());

    struct Case
    {
        int32_t instanceID;
        bool known;
        SerializedObjectIdentifier identifier;
    };
    for (const Case& c : {Case{106, true, {3, 3}}, Case{100, true, {3, 0}}, Case{120, true, {3, 10}},
                          Case{mapped, true, {2, 7}}, Case{121, false, {-1, 0}}, Case{98, false, {-1, 0}}})
    {
        SerializedObjectIdentifier identifier;
        EXPECT_EQ(c.known, remapper.InstanceIDToSerializedObject(c.instanceID, identifier)) << c.instanceID;
        EXPECT_EQ(c.identifier, identifier) << c.instanceID;
    }
    // Path IDs of the range's file inside it are arithmetic and make no entry.
    EXPECT_EQ(106, remapper.SerializedObjectToInstanceID({3, 3}));
    EXPECT_EQ(1u, remapper.GetMappingCount());
    // Outside it arithmetic would answer an ID the counter hands out later (200) or one another
    // object holds (-1 would be 98, 2 less than lowest): such pairs are mapped like any other.
    EXPECT_EQ(122, remapper.SerializedObjectToInstanceID({3, 50}));
    EXPECT_EQ(124, remapper.SerializedObjectToInstanceID({3, -1}));
    EXPECT_EQ(126, remapper.SerializedObjectToInstanceID({3, INT32_MIN}));
    EXPECT_EQ(122, remapper.SerializedObjectToInstanceID({3, 50}));
    EXPECT_EQ(4u, remapper.GetMappingCount());
    SerializedObjectIdentifier mappedBack;
    ASSERT_TRUE(remapper.InstanceIDToSerializedObject(124, mappedBack));
    EXPECT_EQ((SerializedObjectIdentifier{3, -1}), mappedBack);

    remapper.ClearFastRange();
    SerializedObjectIdentifier identifier;
    EXPECT_FALSE(remapper.InstanceIDToSerializedObject(106, identifier));
    EXPECT_EQ(-1, remapper.GetFastRangeFile());
    // Without the range the file's pairs go through the map again.
    EXPECT_EQ(128, remapper.SerializedObjectToInstanceID({3, 3}));
    EXPECT_EQ(122, remapper.SerializedObjectToInstanceID({3, 50}));
}

TEST(RemapperTest, RemovingAFileReturnsItsIDsAndLeavesOtherFiles)
{
    Remapper remapper;
    const int32_t before = remapper.SerializedObjectToInstanceID({2, 5});
    const int32_t first = remapper.SerializedObjectToInstanceID({3, 1});
    const int32_t second = remapper.SerializedObjectToInstanceID({3, 7});
    const int32_t after = remapper.SerializedObjectToInstanceID({4, -3});
    std::vector<int32_t> removed;
    remapper.RemoveSerializedFile(3, removed);
    EXPECT_EQ((std::vector<int32_t>{first, second}), removed);
    SerializedObjectIdentifier identifier;
    EXPECT_FALSE(remapper.InstanceIDToSerializedObject(first, identifier));
    EXPECT_TRUE(remapper.InstanceIDToSerializedObject(before, identifier));
    EXPECT_TRUE(remapper.InstanceIDToSerializedObject(after, identifier));
    EXPECT_EQ((SerializedObjectIdentifier{4, -3}), identifier);
    // A removed pair gets a new ID when asked again.
    EXPECT_NE(first, remapper.SerializedObjectToInstanceID({3, 1}));

    remapper.RemoveInstanceID(before);
    EXPECT_FALSE(remapper.InstanceIDToSerializedObject(before, identifier));
    EXPECT_NE(before, remapper.SerializedObjectToInstanceID({2, 5}));
    remapper.RemoveInstanceID(12345);
}

TEST(RemapperTest, ManyMappingsSurviveThePool)
{
    Remapper remapper;
    for (int32_t i = 0; i < 5000; ++i)
        ASSERT_EQ(2 + 2 * i, remapper.SerializedObjectToInstanceID({i % 7, i}));
    std::vector<int32_t> removed;
    remapper.RemoveSerializedFile(0, removed);
    EXPECT_EQ(715u, removed.size());
    for (int32_t i = 1; i < 5000; i += 7)
    {
        SerializedObjectIdentifier identifier;
        ASSERT_TRUE(remapper.InstanceIDToSerializedObject(2 + 2 * i, identifier));
        EXPECT_EQ(i, identifier.localIdentifierInFile);
    }
}
}
