#include "Runtime/Serialize/ReferenceCollection.h"

#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Tests/Runtime/Serialize/PersistenceTestScope.h"

namespace
{
TEST(ReferenceCollectionTest, FollowsOnlyStrongReferencesOnceEachAndLoadsFromStorage)
{
    PersistenceTestScope scope;
    // A stored panel that only a strong reference reaches.
    SerializedFileWriter writer("sharedassets0.assets");
    writer.AddObject(1, scope.NewPanel(77));
    ASSERT_TRUE(scope.Write("sharedassets0.assets", writer));
    const int32_t storedID = scope.Manager().InstanceIDForPathAndLocalID("sharedassets0.assets", 1);

    TestPanel& a = scope.NewPanel(1);
    TestPanel& b = scope.NewPanel(2);
    TestPanel& weak = scope.NewPanel(3);
    a.m_Slots.resize(1);
    a.m_Slots[0].target = PPtr<Object>(&b);
    a.m_Owner = PPtr<Object>(&weak);
    b.m_Slots.resize(2);
    b.m_Slots[0].target = PPtr<Object>(&a);
    b.m_Slots[1].target = PPtr<Object>(storedID);

    std::set<int32_t> ids;
    CollectInstanceID(a, ids);
    EXPECT_EQ((std::set<int32_t>{a.GetInstanceID(), b.GetInstanceID(), storedID}), ids);
    TestPanel* stored = static_cast<TestPanel*>(Object::FindLoadedObject(storedID));
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(77, stored->m_Count);

    // References to nothing are left out.
    weak.m_Slots.resize(1);
    weak.m_Slots[0].target = PPtr<Object>(123456);
    std::set<int32_t> alone;
    CollectInstanceID(weak, alone);
    EXPECT_EQ(std::set<int32_t>{weak.GetInstanceID()}, alone);
}
}
