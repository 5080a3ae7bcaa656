/*
 * Tests the names and creation of game managers and their removal from the manager table, for
 * which a plain array stands in. The fixture registers the array's accessors before each test and
 * removes them afterwards.
 */
#include "Runtime/Core/GameCode/GameManager.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Transfer/TypeTree.h"
#include "Tests/Runtime/Core/Scene/SceneTestScope.h"

namespace
{
Object* gSlots[kManagerTableSlotCount];
Object* GetSlot(int index)
{
    return gSlots[index];
}
void SetSlot(int index, Object* manager)
{
    gSlots[index] = manager;
}

class GameManagerTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The array outlives each test, so pointers left by the previous one must be cleared.
        for (Object*& slot : gSlots)
            slot = nullptr;
        SetManagerTableAccessors(ManagerTableAccessors{&GetSlot, &SetSlot});
    }
    void TearDown() override { SetManagerTableAccessors(ManagerTableAccessors{nullptr, nullptr}); }
    // Being a member, the scope ends after TearDown has removed the accessors.
    SceneTestScope scope;
};
}

TEST_F(GameManagerTest, ManagersAnswerTheirClassNameAndTheAbstractBasesProduceNothing)
{
    FakeTimeManager* manager = NewSceneObject<FakeTimeManager>();
    EXPECT_STREQ("FakeTimeManager", manager->GetName());
    // Both ids belong to abstract classes, so creation yields null.
    EXPECT_EQ(nullptr, Object::CreateByClassID(6, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(nullptr, Object::CreateByClassID(3, 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_EQ(9, Object::GetBaseClassID(6));
    EXPECT_EQ(9, Object::GetBaseClassID(3));
    EXPECT_EQ(0, Object::GetBaseClassID(9));
    EXPECT_EQ(0, Object::GetBaseClassID(18));

    TypeTree tree;
    TypeTree::CopyFrom(*manager, tree, 0);
    EXPECT_EQ("FakeTimeManager", tree.m_Type);
    EXPECT_TRUE(tree.m_Children.empty());
}

TEST_F(GameManagerTest, ADestroyedManagerLeavesEverySlotItHeld)
{
    FakeTimeManager* held = NewSceneObject<FakeTimeManager>();
    FakeTimeManager* other = NewSceneObject<FakeTimeManager>();
    FakeTimeManager* unlisted = NewSceneObject<FakeTimeManager>();
    gSlots[7] = held;
    // Held twice, so clearing must not stop at the first match.
    gSlots[13] = held;
    gSlots[2] = other;
    EXPECT_EQ(held, GetManagerAtIndex(7));
    // GetSlot does not check its index, so this one has to be refused before reaching it.
    EXPECT_EQ(nullptr, GetManagerAtIndex(kManagerTableSlotCount));
    DeleteObject(held);
    EXPECT_EQ(nullptr, gSlots[7]);
    EXPECT_EQ(nullptr, gSlots[13]);
    EXPECT_EQ(other, gSlots[2]);
    DeleteObject(unlisted);
    EXPECT_EQ(other, gSlots[2]);
}
