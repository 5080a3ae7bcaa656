#include "Runtime/Core/Behaviours/BehaviourManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Tests/Runtime/Core/Scene/SceneTestScope.h"

using Varav::GameObject;

namespace
{
class BehaviourManagerTest : public testing::Test
{
protected:
    SceneTestScope scope;

    RecordingBehaviour& Add(const char* label, int order, bool enabled = true, GameObject* owner = nullptr)
    {
        GameObject& gameObject = owner != nullptr ? *owner : MakeGameObject(label);
        RecordingBehaviour* behaviour = NewSceneObject<RecordingBehaviour>();
        behaviour->label = label;
        behaviour->executionOrder = order;
        if (!enabled)
            behaviour->SetEnabled(false);
        gameObject.AddComponentAndAwake(behaviour);
        return *behaviour;
    }

    std::vector<std::string> Pass()
    {
        SceneEvents().clear();
        GetBehaviourManager().RunPass();
        return SceneEvents();
    }
};

RecordingBehaviour* gTarget = nullptr;
}

TEST_F(BehaviourManagerTest, PassesRunInExecutionOrderThenInTheOrderAdded)
{
    Add("hundred", 100);
    Add("minus5", -5);
    Add("zeroA", 0);
    Add("zeroB", 0);
    const std::vector<std::string> expected = {"minus5:update", "zeroA:update", "zeroB:update", "hundred:update"};
    EXPECT_EQ(expected, Pass());
    EXPECT_EQ(expected, Pass()) << "the order after a pass is the call order";
    SceneEvents().clear();
    GetFixedBehaviourManager().RunPass();
    EXPECT_EQ((std::vector<std::string>{"minus5:fixed", "zeroA:fixed", "zeroB:fixed", "hundred:fixed"}),
              SceneEvents());
}

TEST_F(BehaviourManagerTest, DisablingDuringAPassStopsTheCallsAtOnce)
{
    RecordingBehaviour& self = Add("self", 0);
    RecordingBehaviour& killer = Add("killer", 0);
    RecordingBehaviour& victim = Add("victim", 0);
    Add("last", 0);
    self.onUpdate = [](RecordingBehaviour& b) { b.SetEnabled(false); };
    gTarget = &victim;
    killer.onUpdate = [](RecordingBehaviour&) { gTarget->SetEnabled(false); };
    EXPECT_EQ((std::vector<std::string>{"self:update", "killer:update", "last:update"}), Pass());
    EXPECT_EQ((std::vector<std::string>{"killer:update", "last:update"}), Pass());
    EXPECT_FALSE(self.IsAddedToManager());
}

TEST_F(BehaviourManagerTest, EnablingDuringAPassTakesEffectInTheNextPass)
{
    RecordingBehaviour& first = Add("first", -5);
    RecordingBehaviour& later = Add("later", 50, false);
    gTarget = &later;
    first.onUpdate = [](RecordingBehaviour& b) {
        gTarget->SetEnabled(true);
        b.onUpdate = nullptr;
    };
    EXPECT_EQ(std::vector<std::string>{"first:update"}, Pass());
    EXPECT_EQ((std::vector<std::string>{"first:update", "later:update"}), Pass());
}

TEST_F(BehaviourManagerTest, RemovingAnAlreadyCalledBehaviourAndDestroyingOneMidPass)
{
    RecordingBehaviour& a = Add("a", 0);
    RecordingBehaviour& b = Add("b", 0);
    Add("c", 0);
    gTarget = &a;
    b.onUpdate = [](RecordingBehaviour&) { DeleteObject(gTarget); };
    EXPECT_EQ((std::vector<std::string>{"a:update", "b:update", "c:update"}), Pass());
    b.onUpdate = nullptr;
    EXPECT_EQ((std::vector<std::string>{"b:update", "c:update"}), Pass());
}

TEST_F(BehaviourManagerTest, RegistrationFollowsEnabledAndActive)
{
    RecordingBehaviour& behaviour = Add("b", 0);
    EXPECT_EQ(1, behaviour.addCalls);
    behaviour.SetEnabled(true);
    EXPECT_EQ(1, behaviour.addCalls) << "setting the current value does nothing";
    behaviour.SetEnabled(false);
    behaviour.SetEnabled(false);
    EXPECT_EQ(1, behaviour.removeCalls);

    RecordingBehaviour& disabled = Add("disabled", 0, false);
    EXPECT_EQ(0, disabled.addCalls);
    EXPECT_FALSE(disabled.IsAddedToManager());
    disabled.SetEnabled(true);
    EXPECT_EQ(1, disabled.addCalls);

    GameObject& owner = disabled.GetGameObject();
    owner.SetActive(false);
    EXPECT_FALSE(disabled.IsAddedToManager());
    EXPECT_EQ(std::vector<std::string>{}, Pass());
    disabled.SetEnabled(false);
    disabled.SetEnabled(true);
    EXPECT_EQ(1, disabled.addCalls) << "an inactive game object keeps its behaviours out";
    owner.SetActive(true);
    EXPECT_TRUE(disabled.IsAddedToManager());
    EXPECT_EQ(std::vector<std::string>{"disabled:update"}, Pass());
}

TEST_F(BehaviourManagerTest, AddingALinkedNodeMovesItAndDestroyingTheManagerUnlinksAll)
{
    RecordingBehaviour& behaviour = Add("b", 0);
    GetBehaviourManager().AddBehaviour(behaviour.updateNode, 7);
    EXPECT_EQ(1u, GetBehaviourManager().CountBehaviours());
    BaseBehaviourManager::RemoveBehaviour(behaviour.updateNode);
    BaseBehaviourManager::RemoveBehaviour(behaviour.updateNode);
    EXPECT_FALSE(behaviour.updateNode.IsInList());
    EXPECT_EQ(0u, GetBehaviourManager().CountBehaviours());

    GetBehaviourManager().AddBehaviour(behaviour.updateNode, 3);
    DestroyBehaviourManagers();
    EXPECT_FALSE(behaviour.updateNode.IsInList());
    EXPECT_FALSE(behaviour.fixedNode.IsInList());
    CreateBehaviourManagers();
}

TEST_F(BehaviourManagerTest, TheEnabledFlagIsOneAlignedByte)
{
    RecordingBehaviour& behaviour = Add("b", 0);
    behaviour.SetEnabled(false);
    TypeTree tree;
    TypeTree::CopyFrom(behaviour, tree, 0);
    const TypeTree* enabled = FindChildByDottedPath(tree, "m_Enabled");
    ASSERT_NE(nullptr, enabled);
    EXPECT_EQ("UInt8", enabled->m_Type);
    EXPECT_EQ(1, enabled->m_ByteSize);
    EXPECT_EQ(0x101u, enabled->m_MetaFlag & 0x101u);
}
