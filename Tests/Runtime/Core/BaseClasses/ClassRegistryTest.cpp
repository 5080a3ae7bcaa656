/*
 * Checks how class callbacks run from registration to cleanup, how the registry answers questions
 * about the class tree, and how its bit set resizes. The first test drives the phases by hand and
 * reads their order from a shared call log. The tree tests use a fixture whose scope supplies a
 * small hierarchy: TestShape (220) under Object (0), TestBox (221) under TestShape, TestCrate
 * (223) under TestBox, and TestLamp (222) directly under Object. They query that tree by ID, by
 * name and by record.
 */
#include "Runtime/Core/BaseClasses/ClassRegistry.h"

#include <gtest/gtest.h>

#include <vector>

#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Core/BaseClasses/TestObjectClasses.h"

namespace
{
std::vector<int> gCalls;
void RegisterFirst()
{
    gCalls.push_back(1);
}
void RegisterSecond()
{
    gCalls.push_back(2);
    // RegisterFirst does not register the class, so finding TestLamp at the end proves that the
    // second set of callbacks was the one used.
    TestLamp::RegisterClass();
}
void InitLamp()
{
    gCalls.push_back(10);
}
void PostInitLamp()
{
    gCalls.push_back(20);
}
void CleanupLamp()
{
    gCalls.push_back(30);
}
void InitLast()
{
    gCalls.push_back(235);
}
}

TEST(ClassRegistry, CallbacksRunInClassOrderAndADuplicateLogsAndReplaces)
{
    Object::StaticInitialize();
    gCalls.clear();
    TestLogCapture log;

    // The higher ID is registered first, so the expected 10 before 235 comes from ordering by
    // class ID, not by registration order.
    RegisterClassCallbacks(235, nullptr, &InitLast, nullptr, nullptr);
    RegisterClassCallbacks(114, &RegisterFirst, nullptr, nullptr, nullptr);
    EXPECT_EQ(0u, log.size());
    RegisterClassCallbacks(114, &RegisterSecond, &InitLamp, &PostInitLamp, &CleanupLamp);
    ASSERT_EQ(1u, log.size());
    EXPECT_EQ("ClassID: 114 is already registered. ClassID's have to be unique", log.messages()[0]);

    Object::InitializeClasses();
    Object::CallClassInitCallbacks();
    Object::CallClassPostInitCallbacks();
    Object::CallClassCleanupCallbacks();
    // One phase visits all classes before the next starts: 2 from registering, 10 and 235 from
    // init, 20 from post-init, 30 from cleanup. Null callbacks are skipped.
    EXPECT_EQ(std::vector<int>({2, 10, 235, 20, 30}), gCalls);
    EXPECT_NE(nullptr, Object::FindClassInfo(TestLamp::kClassID));

    // The table is gone after cleanup: registering again starts a new one without a duplicate.
    log.clear();
    RegisterClassCallbacks(114, &RegisterFirst, nullptr, nullptr, nullptr);
    EXPECT_EQ(0u, log.size());
    Object::CallClassCleanupCallbacks();
    Object::StaticDestroy();
}

class ClassRegistryTree : public testing::Test
{
protected:
    ObjectRegistryScope scope;
};

TEST_F(ClassRegistryTree, DerivationAnswersFollowTheRegisteredTree)
{
    // A class counts as derived from itself and from every base up to 0, but not the other way
    // round: TestBox from TestCrate is false. An unknown ID answers false on either side.
    const struct
    {
        int derived;
        int base;
        bool answer;
    } cases[] = {
        {TestCrate::kClassID, TestCrate::kClassID, true},
        {TestCrate::kClassID, TestBox::kClassID, true},
        {TestCrate::kClassID, TestShape::kClassID, true},
        {TestCrate::kClassID, 0, true},
        {TestBox::kClassID, TestCrate::kClassID, false},
        {TestLamp::kClassID, TestShape::kClassID, false},
        {TestShape::kClassID, TestShape::kClassID, true},
        {0, 0, true},
        {0, TestBox::kClassID, false},
        // Unregistered IDs inside the table.
        {224, 0, false},
        {TestBox::kClassID, 224, false},
        // IDs from files can lie outside the table.
        {1011, 0, false},
        {236, 0, false},
        {-1, 0, false},
        {TestBox::kClassID, 1011, false},
        {TestBox::kClassID, -5, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.answer, IsDerivedFromClassID(c.derived, c.base)) << c.derived << " from " << c.base;
}

TEST_F(ClassRegistryTree, DiagonalAndObjectColumnAreSetOnlyForRegisteredClasses)
{
    for (int d = 0; d < kClassDerivationStride; ++d)
    {
        const bool registered = Object::FindClassInfo(d) != nullptr;
        EXPECT_EQ(registered, IsClassIDPresent(d)) << d;
        EXPECT_EQ(registered, IsDerivedFromClassID(d, d)) << d;
        EXPECT_EQ(registered, IsDerivedFromClassID(d, 0)) << d;
        // An unregistered ID must have an empty row and an empty column in the derivation table.
        if (!registered)
            for (int other = 0; other < kClassDerivationStride; ++other)
            {
                ASSERT_FALSE(IsDerivedFromClassID(d, other)) << d << " " << other;
                ASSERT_FALSE(IsDerivedFromClassID(other, d)) << other << " " << d;
            }
    }
}

TEST_F(ClassRegistryTree, DerivedClassListsAreAscendingAndCanSkipAbstractClasses)
{
    // The base belongs to its own list unless it is abstract and only concrete classes are wanted:
    // TestShape gives 220, 221, 223, or just 221, 223.
    const struct
    {
        int base;
        bool onlyConcrete;
        std::vector<int> expected;
    } cases[] = {
        {0, false, {0, 220, 221, 222, 223}},
        {0, true, {221, 222, 223}},
        {TestShape::kClassID, false, {220, 221, 223}},
        {TestShape::kClassID, true, {221, 223}},
        {TestCrate::kClassID, true, {223}},
        {224, false, {}},
    };
    for (const auto& c : cases)
    {
        std::vector<int> found;
        Object::FindAllDerivedClasses(c.base, found, c.onlyConcrete);
        EXPECT_EQ(c.expected, found) << c.base << " concrete " << c.onlyConcrete;
    }
}

TEST_F(ClassRegistryTree, NamesBasesAndRecords)
{
    EXPECT_EQ(TestCrate::kClassID, Object::ClassNameToIDFromCString("TestCrate"));
    EXPECT_EQ(0, Object::ClassNameToID("Object"));
    EXPECT_EQ(-1, Object::ClassNameToIDFromCString("GameObject"));
    // The explicit length 9 keeps the embedded null and the x behind it. A comparison that stopped
    // at the null would match TestBox and return 221.
    EXPECT_EQ(-1, Object::ClassNameToID(std::string("TestBox\0x", 9)));
    EXPECT_EQ("TestShape", Object::ClassIDToName(TestShape::kClassID));
    EXPECT_EQ("", Object::ClassIDToName(224));
    EXPECT_EQ(TestBox::kClassID, Object::GetBaseClassID(TestCrate::kClassID));
    EXPECT_EQ(0, Object::GetBaseClassID(TestLamp::kClassID));
    EXPECT_EQ(0, Object::GetBaseClassID(0));

    const ClassInfo* crate = Object::FindClassInfo(TestCrate::kClassID);
    ASSERT_NE(nullptr, crate);
    EXPECT_EQ(static_cast<int>(sizeof(TestCrate)), crate->size);
    EXPECT_FALSE(crate->isAbstract);
    EXPECT_EQ(Object::FindClassInfo(TestBox::kClassID), crate->base);
    EXPECT_TRUE(Object::FindClassInfo(TestShape::kClassID)->isAbstract);
    EXPECT_EQ(nullptr, Object::FindClassInfo(0)->base);

    // A second registration is ignored: the first record stays.
    Object::RegisterClass(TestCrate::kClassID, TestLamp::kClassID, "Other", 1, nullptr, true);
    EXPECT_EQ("TestCrate", Object::ClassIDToName(TestCrate::kClassID));
    EXPECT_EQ(TestBox::kClassID, Object::GetBaseClassID(TestCrate::kClassID));
}

TEST(ClassBitSet, ResizeKeepsOldBitsFillsNewOnesAndClearsTheTail)
{
    ClassBitSet bits;
    bits.Resize(40, false);
    bits.Set(3, true);
    bits.Set(39, true);
    // Bits 39 and 40 share the second 32-bit word, so growing must fill from the middle of a word
    // without touching old bits. 70 bits need three words, and the last holds 70 - 64 = 6 valid
    // bits, hence 0x3F.
    bits.Resize(70, true);
    EXPECT_TRUE(bits.Test(3));
    EXPECT_FALSE(bits.Test(4));
    EXPECT_TRUE(bits.Test(39));
    EXPECT_TRUE(bits.Test(40));
    EXPECT_TRUE(bits.Test(69));
    EXPECT_EQ(3u, bits.WordCount());
    EXPECT_EQ(0x3Fu, bits.Words()[2]);
    bits.Resize(0, false);
    EXPECT_EQ(0u, bits.BitCount());
    EXPECT_EQ(nullptr, bits.Words());
}
