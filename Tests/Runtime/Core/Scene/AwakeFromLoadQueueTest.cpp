#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Tests/Runtime/Core/Scene/SceneTestScope.h"

namespace
{
class AwakeFromLoadQueueTest : public testing::Test
{
protected:
    SceneTestScope scope;
};

std::vector<std::string>& QueueLog()
{
    static std::vector<std::string> lines;
    return lines;
}

void CaptureQueueLog(const char* message, const char*, LogType)
{
    QueueLog().push_back(message);
}

std::string Script(Object& object)
{
    return "script" + std::to_string(object.GetInstanceID()) + ":awake3";
}
}

TEST_F(AwakeFromLoadQueueTest, ClassesGoToTheirBuckets)
{
    const struct
    {
        int classID;
        int bucket;
    } cases[] = {
        {95, 5}, {114, 7}, {156, 6}, {50, 2}, {54, 2}, {1, 4}, {223, 3},
        {4, 4},            // a component
        {23, 4},           // a component
        {5, 0},            // a manager
        {28, 1},           // an asset
        {18, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.bucket, LoadedObjectAwakeQueue::GetBucketOfClass(c.classID)) << c.classID;
}

TEST_F(AwakeFromLoadQueueTest, ManagersThenAssetsThenBodiesThenComponents)
{
    LoadedObjectAwakeQueue queue(kMemTempAlloc);
    queue.Add(*NewSceneObject<FakeMeshRenderer>());
    queue.Add(*NewSceneObject<FakeTexture2D>());
    queue.Add(*NewSceneObject<FakeRigidbody>());
    queue.Add(*NewSceneObject<FakeTimeManager>());
    queue.AwakeForLoad();
    EXPECT_EQ((std::vector<std::string>{"manager:awake3", "texture:awake3", "rigidbody:awake3", "renderer:awake3"}),
              SceneEvents());
}

TEST_F(AwakeFromLoadQueueTest, ScriptsFollowTheirExecutionOrder)
{
    // Run-time IDs fall, so later objects have lower IDs.
    FakeMonoBehaviour& early = *NewSceneObject<FakeMonoBehaviour>();
    FakeMonoBehaviour& late = *NewSceneObject<FakeMonoBehaviour>();
    FakeMonoBehaviour& sameA = *NewSceneObject<FakeMonoBehaviour>();
    FakeMonoBehaviour& sameB = *NewSceneObject<FakeMonoBehaviour>();
    early.scriptOrder = -10;
    late.scriptOrder = 0;
    sameA.scriptOrder = 5;
    sameB.scriptOrder = 5;
    ASSERT_GT(sameA.GetInstanceID(), sameB.GetInstanceID());

    const struct
    {
        bool byExecutionOrder;
        std::vector<std::string> expected;
    } cases[] = {
        {true, {Script(early), Script(late), Script(sameA), Script(sameB)}},
        {false, {Script(sameB), Script(sameA), Script(late), Script(early)}},
    };
    for (const auto& c : cases)
    {
        SceneEvents().clear();
        LoadedObjectAwakeQueue queue(kMemTempAlloc);
        for (FakeMonoBehaviour* s : {&sameB, &late, &sameA, &early})
            queue.Add(*s);
        if (c.byExecutionOrder)
            queue.AwakeAllByExecutionOrder(3);
        else
            queue.AwakeAllSortedByID(3);
        EXPECT_EQ(c.expected, SceneEvents()) << c.byExecutionOrder;
    }
    EXPECT_TRUE(CompareInstanceIDsByExecutionOrder(early.GetInstanceID(), late.GetInstanceID()));
    EXPECT_TRUE(CompareInstanceIDsByExecutionOrder(sameB.GetInstanceID(), sameA.GetInstanceID()));
    EXPECT_EQ(-10, GetScriptExecutionOrder(early.GetInstanceID()));
    EXPECT_EQ(0, GetScriptExecutionOrder(NewSceneObject<FakeTexture2D>()->GetInstanceID()));
}

TEST_F(AwakeFromLoadQueueTest, AnObjectDestroyedByAnEarlierAwakeIsSkipped)
{
    FakeMonoBehaviour& killer = *NewSceneObject<FakeMonoBehaviour>();
    FakeMonoBehaviour& victim = *NewSceneObject<FakeMonoBehaviour>();
    FakeMeshRenderer& renderer = *NewSceneObject<FakeMeshRenderer>();
    killer.scriptOrder = -1;
    killer.destroyOnAwake = &victim;
    const std::string killerAwake = Script(killer);
    LoadedObjectAwakeQueue queue(kMemTempAlloc);
    queue.Add(victim);
    queue.Add(renderer);
    queue.Add(killer);
    queue.AwakeAllByExecutionOrder(3);
    EXPECT_EQ((std::vector<std::string>{"renderer:awake3", killerAwake}), SceneEvents());
}

TEST_F(AwakeFromLoadQueueTest, RegisterAllEntersObjectsMadeOffTheRegistry)
{
    FakeTexture2D* texture = ProduceObject<FakeTexture2D>(kMemBaseObject, kCreateObjectFromNonMainThread);
    ASSERT_EQ(0, texture->GetInstanceID());
    LoadedObjectAwakeQueue queue(kMemTempAlloc);
    queue.Reserve(4);
    queue.Add(*texture);
    EXPECT_EQ(1u, queue.GetBucketSize(1));
    queue.RegisterAll();
    EXPECT_EQ(FakeTexture2D::GetClassIDStatic(), texture->GetClassID());
    queue.ClearBucket(1);
    EXPECT_EQ(0u, queue.GetBucketSize(1));
    Object::UnregisterForDestroy(texture);
    Object::DeleteWithoutUnregister(texture);
}

TEST_F(AwakeFromLoadQueueTest, AComponentItsGameObjectDoesNotListIsLeftWithoutOne)
{
    Varav::GameObject& parent = MakeGameObject("parent", false);
    Varav::GameObject& child = MakeGameObject("child", false, &TransformOf(parent));
    Varav::GameObject& other = MakeGameObject("other", false);
    Transform& stray = TransformOf(child);
    // As a damaged file may have it: the child's transform names a game object that lists another.
    stray.SetGameObjectInternal(&other);
    ASSERT_EQ(TransformOf(parent).GetChildrenCount(), 1);
    QueueLog().clear();
    SetLogMessageCallback(&CaptureQueueLog);
    LoadedObjectAwakeQueue queue(kMemTempAlloc);
    queue.Add(stray);
    queue.Add(TransformOf(other));
    queue.AwakeForLoad();
    SetLogMessageCallback(nullptr);
    EXPECT_EQ(stray.GetGameObjectPtr(), nullptr);
    EXPECT_EQ(TransformOf(parent).GetChildrenCount(), 0);
    EXPECT_EQ(TransformOf(other).GetGameObjectPtr(), &other);
    EXPECT_EQ(QueueLog(), std::vector<std::string>{"1 loaded component(s) name a game object that does not list them (a "
                                                   "Transform of 'other' first); they are left without a game object."});
}

TEST_F(AwakeFromLoadQueueTest, AComponentListedByTwoGameObjectsStaysWithTheOneItNames)
{
    Varav::GameObject& owner = MakeGameObject("owner", false);
    Varav::GameObject& thief = MakeGameObject("thief", false);
    Transform& shared = TransformOf(owner);
    Varav::GameObject::ComponentPair entry;
    entry.classID = Transform::GetClassIDStatic();
    entry.component = &shared;
    thief.GetComponentContainerInternal().push_back(entry);
    thief.GetComponentContainerInternal().push_back(thief.GetComponentContainerInternal().front());
    QueueLog().clear();
    SetLogMessageCallback(&CaptureQueueLog);
    LoadedObjectAwakeQueue queue(kMemTempAlloc);
    queue.Add(owner);
    queue.Add(thief);
    queue.Add(shared);
    queue.Add(TransformOf(thief));
    queue.AwakeForLoad();
    SetLogMessageCallback(nullptr);
    EXPECT_EQ(thief.GetComponentCount(), 1);
    EXPECT_EQ(thief.GetComponentPtrAtIndex(0), thief.GetTransformPtr());
    EXPECT_EQ(shared.GetGameObjectPtr(), &owner);
    EXPECT_EQ(QueueLog(), std::vector<std::string>{"Loaded game objects list 2 component(s) that name another game object "
                                                   "or are listed twice ('thief' first); those entries are removed."});
}
