/*
 * Checks how activating and deactivating a GameObject spreads through its hierarchy. Tests build
 * small trees in which a RecordingComponent on each object adds a "label:event" string to the
 * shared SceneEvents() list, then compare that list with the expected order. They also tell apart
 * the object's own flag (IsActiveFlagSet), its effective state (IsActive), which depends on its
 * ancestors too, and its membership in an active list. Tests usually clear SceneEvents() after
 * setup so that events from building the tree don't count.
 */
#include "Runtime/Core/Scene/GameObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Core/Scene/SceneTestScope.h"

using Varav::GameObject;

namespace
{
class GameObjectActivationTest : public testing::Test
{
protected:
    SceneTestScope scope;

    // The object is created inactive and activated last, so the recorder is already attached when
    // activation runs and sees its awake. The recorder lands at index 1, behind the transform, and
    // RecorderOf depends on that.
    GameObject& Make(const char* name, bool active, GameObject* parent = nullptr)
    {
        GameObject& gameObject = MakeGameObject(name, false, parent != nullptr ? &TransformOf(*parent) : nullptr);
        RecordingComponent* recorder = NewSceneObject<RecordingComponent>();
        recorder->label = name;
        gameObject.AddComponentInternal(recorder);
        if (active)
            gameObject.Activate();
        return gameObject;
    }
    RecordingComponent& RecorderOf(GameObject& gameObject)
    {
        // The cast is unchecked, so this works only for objects built by Make with their component
        // order unchanged.
        return *static_cast<RecordingComponent*>(gameObject.GetComponentPtrAtIndex(1));
    }
};

bool InSomeList(GameObject& gameObject)
{
    return gameObject.GetActiveNode().IsLinked();
}

// Keeps the events that end in the suffix, in recorded order. The size test is strict, so some
// label text must come before it: "child:awake8" matches "awake8", while a bare "awake8" would
// not.
std::vector<std::string> Only(const std::string& suffix)
{
    std::vector<std::string> picked;
    for (const std::string& e : SceneEvents())
        if (e.size() > suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0)
            picked.push_back(e);
    return picked;
}
}

TEST_F(GameObjectActivationTest, DeactivationReachesTheDeepestComponentsFirst)
{
    GameObject& parent = Make("parent", true);
    GameObject& child = Make("child", true, &parent);
    Make("grandchild", true, &child);
    Make("sibling", true, &parent);
    SceneEvents().clear();
    parent.SetActive(false);
    // Children finish before their parent, and siblings go in creation order: grandchild, child,
    // sibling, parent. SetActive(false) shows up as reason 0 in the event.
    EXPECT_EQ((std::vector<std::string>{"grandchild:deactivate0", "child:deactivate0", "sibling:deactivate0",
                                        "parent:deactivate0"}),
              SceneEvents());
    EXPECT_FALSE(child.IsActive());
    // The child's own flag survives its parent's deactivation, which lets it come back when the
    // parent does.
    EXPECT_TRUE(child.IsActiveFlagSet());
    EXPECT_FALSE(InSomeList(child));
    EXPECT_FALSE(InSomeList(parent));
}

TEST_F(GameObjectActivationTest, ActivationLinksTheWholeSubtreeBeforeTheFirstAwake)
{
    GameObject& parent = Make("parent", false);
    GameObject& child = Make("child", false, &parent);
    // Activating under an inactive parent sets the flag and nothing else.
    SceneEvents().clear();
    child.Activate();
    EXPECT_TRUE(child.IsActiveFlagSet());
    EXPECT_FALSE(child.IsActive());
    EXPECT_TRUE(SceneEvents().empty());
    EXPECT_FALSE(InSomeList(child));

    static GameObject* sParent;
    static GameObject* sChild;
    // Statics can be used in the lambda without a capture. They outlive the test body, so the
    // vector is cleared before use in case the test is repeated in one process.
    static std::vector<bool> sLinkedAtAwake;
    sParent = &parent;
    sChild = &child;
    sLinkedAtAwake.clear();
    auto check = [](RecordingComponent&) {
        // Runs inside each awake. The child awakes first, so a true entry there proves the parent
        // was already linked and past its activating phase.
        sLinkedAtAwake.push_back(InSomeList(*sParent) && InSomeList(*sChild) && !sParent->IsActivating() &&
                                 !sChild->IsActivating());
    };
    RecorderOf(parent).onAwake = check;
    RecorderOf(child).onAwake = check;
    parent.Activate();
    EXPECT_EQ((std::vector<std::string>{"child:awake8", "parent:awake8"}), Only("awake8"));
    EXPECT_EQ((std::vector<bool>{true, true}), sLinkedAtAwake);
    EXPECT_TRUE(child.IsActive());
}

TEST_F(GameObjectActivationTest, DeactivatingAnInactiveGameObjectOnlyClearsItsFlag)
{
    GameObject& parent = Make("parent", false);
    GameObject& child = Make("child", false, &parent);
    child.Activate();
    SceneEvents().clear();
    child.Deactivate(0);
    EXPECT_FALSE(child.IsActiveFlagSet());
    EXPECT_TRUE(SceneEvents().empty());
    parent.Activate();
    // With its flag cleared, the child is skipped when the parent activates, so the parent's awake
    // is the sole one.
    EXPECT_EQ(std::vector<std::string>{"parent:awake8"}, Only("awake8"));
}

TEST_F(GameObjectActivationTest, PersistentGameObjectsAreNeverActive)
{
    GameObject& asset = Make("asset", false);
    // Must be set before Activate: the flag is then stored, but no awake follows.
    asset.SetPersistentFlag(true);
    SceneEvents().clear();
    asset.Activate();
    EXPECT_TRUE(asset.IsActiveFlagSet());
    EXPECT_FALSE(asset.IsActive());
    EXPECT_TRUE(Only("awake8").empty());
}

TEST_F(GameObjectActivationTest, ReentryDuringDeactivationIsRefusedAndTheOuterPassCompletes)
{
    GameObject& parent = Make("parent", true);
    GameObject& child = Make("child", true, &parent);
    // Both handlers ask for activation while the parent's pass is still running. Each request must
    // be refused with a log message and leave the final state inactive.
    RecorderOf(child).onDeactivate = [](RecordingComponent& self) { self.GetGameObject().Activate(); };
    RecorderOf(parent).onDeactivate = [](RecordingComponent& self) { self.GetGameObject().SetActive(true); };
    SceneEvents().clear();
    TestLogCapture log;
    parent.Deactivate(3);
    EXPECT_EQ((std::vector<std::string>{"child:deactivate3", "parent:deactivate3"}), Only("deactivate3"));
    // The child's own request goes through its ancestors' pass: it is in progress too.
    ASSERT_GE(log.size(), 1u);
    for (const std::string& message : log.messages())
        EXPECT_EQ("GameObject is already being activated or deactivated.", message);
    EXPECT_FALSE(parent.IsActive());
    EXPECT_FALSE(child.IsActive());
    EXPECT_FALSE(parent.IsActivating());
}

TEST_F(GameObjectActivationTest, TogglingFromAnAwakeRunsASecondCompletePass)
{
    GameObject& gameObject = Make("g", false);
    RecorderOf(gameObject).onAwake = [](RecordingComponent& self) {
        // The hook removes itself first, so it can act at most once even if another awake follows.
        self.onAwake = nullptr;
        self.GetGameObject().SetActive(false);
    };
    SceneEvents().clear();
    TestLogCapture log;
    gameObject.Activate();
    EXPECT_EQ(0u, log.size());
    // Compares just the last two events, because activation may record others before the awake.
    EXPECT_EQ((std::vector<std::string>{"g:awake8", "g:deactivate0"}),
              (std::vector<std::string>{SceneEvents()[SceneEvents().size() - 2], SceneEvents().back()}));
    EXPECT_FALSE(gameObject.IsActive());
    EXPECT_FALSE(InSomeList(gameObject));
}

TEST_F(GameObjectActivationTest, ReparentingUnderAnInactiveParentDeactivates)
{
    GameObject& sleeping = Make("sleeping", false);
    GameObject& awake = Make("awake", true);
    SceneEvents().clear();
    ASSERT_TRUE(TransformOf(awake).SetParent(&TransformOf(sleeping)));
    EXPECT_EQ(std::vector<std::string>{"awake:deactivate0"}, Only("deactivate0"));
    EXPECT_FALSE(awake.IsActive());
    // The object's own flag stayed set while it was under the inactive parent, so moving it to the
    // root is enough to wake it again.
    ASSERT_TRUE(TransformOf(awake).SetParent(nullptr));
    EXPECT_TRUE(awake.IsActive());
    EXPECT_EQ(std::vector<std::string>{"awake:awake8"}, Only("awake8"));
}

TEST_F(GameObjectActivationTest, FlagsSetRecursivelyWithoutNotificationUntilThePass)
{
    GameObject& parent = Make("parent", false);
    GameObject& child = Make("child", false, &parent);
    parent.SetActiveFlagRecursively(true);
    EXPECT_TRUE(child.IsActiveFlagSet());
    EXPECT_TRUE(Only("awake8").empty());
    // The flags are already set, though no pass has run. Clearing them first makes the next call a
    // real activation from a known state.
    parent.SetActiveRecursively(false);
    parent.SetActiveRecursively(true);
    EXPECT_EQ((std::vector<std::string>{"child:awake8", "parent:awake8"}), Only("awake8"));
}
