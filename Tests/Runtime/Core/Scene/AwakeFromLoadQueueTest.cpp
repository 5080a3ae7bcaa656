/*
 * Checks the queue that wakes loaded objects: which bucket a class belongs to, in what order
 * buckets and scripts wake, and how damaged component lists and hierarchies are mended on the way.
 * The fake classes append to SceneEvents when they wake, so most order tests compare that list.
 * The damage tests build a small scene, break it through the internal accessors, queue its objects
 * and run AwakeForLoad. They then compare the log and look objects up again by instance ID, since
 * the mend may have deleted some.
 */
#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Tests/Runtime/Core/Scene/SceneTestScope.h"

namespace
{
class AwakeFromLoadQueueTest : public testing::Test
{
protected:
    SceneTestScope scope;
};

// The log callback is a plain function without user data, so its lines go to a static list. That
// list lasts from test to test, and each user clears it before capturing.
std::vector<std::string>& QueueLog()
{
    static std::vector<std::string> lines;
    return lines;
}

void CaptureQueueLog(const char* message, const char*, LogType)
{
    QueueLog().push_back(message);
}

// The event a script is expected to leave when woken with mode 3. It contains the run-time ID, so
// it has to be built from the object.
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
    // Buckets wake from low to high, so these numbers are also the order: managers in 0 come
    // before assets in 1, and scripts in 7 come last of the classes listed.
    for (const auto& c : cases)
        EXPECT_EQ(c.bucket, LoadedObjectAwakeQueue::GetBucketOfClass(c.classID)) << c.classID;
}

TEST_F(AwakeFromLoadQueueTest, ManagersThenAssetsThenBodiesThenComponents)
{
    LoadedObjectAwakeQueue queue(kMemTempAlloc);
    // Added in an order unlike the expected one, so the result can come only from the buckets: 0
    // for the manager, 1 for the texture, 2 for the rigidbody and 4 for the renderer.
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
    // The tie between the two scripts of order 5 is told apart by ID, so the test first makes sure
    // which of them has the higher one.
    ASSERT_GT(sameA.GetInstanceID(), sameB.GetInstanceID());

    // By execution order the scripts wake as -10, 0, 5, 5, and of the two at 5 the one with the
    // higher ID, sameA, goes first. Sorted by ID they wake from the lowest, which is the last one
    // made, up to the first.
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
        // Both cases wake the same scripts, so the events of the first must not remain for the
        // second.
        SceneEvents().clear();
        LoadedObjectAwakeQueue queue(kMemTempAlloc);
        // This order matches neither expected result, so a queue that merely kept the order of
        // adding would fail both cases.
        for (FakeMonoBehaviour* s : {&sameB, &late, &sameA, &early})
            queue.Add(*s);
        if (c.byExecutionOrder)
            queue.AwakeAllByExecutionOrder(3);
        else
            queue.AwakeAllSortedByID(3);
        EXPECT_EQ(c.expected, SceneEvents()) << c.byExecutionOrder;
    }
    EXPECT_TRUE(CompareInstanceIDsByExecutionOrder(early.GetInstanceID(), late.GetInstanceID()));
    // On equal order this comparison puts the lower ID first, unlike the queue's own order for the
    // same two scripts above.
    EXPECT_TRUE(CompareInstanceIDsByExecutionOrder(sameB.GetInstanceID(), sameA.GetInstanceID()));
    EXPECT_EQ(-10, GetScriptExecutionOrder(early.GetInstanceID()));
    // An object that is not a script counts as order 0.
    EXPECT_EQ(0, GetScriptExecutionOrder(NewSceneObject<FakeTexture2D>()->GetInstanceID()));
}

TEST_F(AwakeFromLoadQueueTest, AnObjectDestroyedByAnEarlierAwakeIsSkipped)
{
    FakeMonoBehaviour& killer = *NewSceneObject<FakeMonoBehaviour>();
    FakeMonoBehaviour& victim = *NewSceneObject<FakeMonoBehaviour>();
    FakeMeshRenderer& renderer = *NewSceneObject<FakeMeshRenderer>();
    // The negative order wakes the killer before the victim, although the victim was added first.
    // The renderer still precedes both, because its bucket comes before that of the scripts.
    killer.scriptOrder = -1;
    killer.destroyOnAwake = &victim;
    const std::string killerAwake = Script(killer);
    LoadedObjectAwakeQueue queue(kMemTempAlloc);
    queue.Add(victim);
    queue.Add(renderer);
    queue.Add(killer);
    // The victim is deleted while its entry is still waiting, so the queue must notice this when
    // its turn comes. The reference victim must not be used after this call.
    queue.AwakeAllByExecutionOrder(3);
    EXPECT_EQ((std::vector<std::string>{"renderer:awake3", killerAwake}), SceneEvents());
}

TEST_F(AwakeFromLoadQueueTest, RegisterAllEntersObjectsMadeOffTheRegistry)
{
    // An object made this way has no instance ID yet, hence the 0 below; RegisterAll is what
    // enters it.
    FakeTexture2D* texture = ProduceObject<FakeTexture2D>(kMemBaseObject, kCreateObjectFromNonMainThread);
    ASSERT_EQ(0, texture->GetInstanceID());
    LoadedObjectAwakeQueue queue(kMemTempAlloc);
    queue.Reserve(4);
    queue.Add(*texture);
    EXPECT_EQ(1u, queue.GetBucketSize(1));
    queue.RegisterAll();
    EXPECT_EQ(FakeTexture2D::GetClassIDStatic(), texture->GetClassID());
    // Empties the asset bucket before the texture is deleted, so the queue keeps no entry for a
    // dead object.
    queue.ClearBucket(1);
    EXPECT_EQ(0u, queue.GetBucketSize(1));
    Object::UnregisterForDestroy(texture);
    Object::DeleteWithoutUnregister(texture);
}

namespace
{
// Adds the bare list entry and leaves the component's own link to its game object alone. That
// mismatch is the damage wanted; AddComponentInternal would not give it, as the intact case shows.
void List(Varav::GameObject& gameObject, Varav::Component& component, int classID)
{
    Varav::GameObject::ComponentPair entry;
    entry.classID = classID;
    entry.component = &component;
    gameObject.GetComponentContainerInternal().push_back(entry);
}

// What the scene takes for granted of every game object left: exactly one Transform, and each
// listed component, under its own class, names it back.
void ExpectWholeScene(const std::vector<int32_t>& gameObjectIDs)
{
    for (int32_t id : gameObjectIDs)
    {
        Varav::GameObject* gameObject = dynamic_cast<Varav::GameObject*>(Object::FindLoadedObject(id));
        // A game object the mend dropped is no longer found and is passed over; whether it should
        // be gone is for the case's own check.
        if (gameObject == nullptr)
            continue;
        SCOPED_TRACE(gameObject->GetName());
        EXPECT_EQ(gameObject->CountDerivedComponents(Transform::GetClassIDStatic()), 1);
        ASSERT_NE(gameObject->GetTransformPtr(), nullptr);
        for (int i = 0; i < gameObject->GetComponentCount(); ++i)
        {
            Varav::Component* component = gameObject->GetComponentPtrAtIndex(i);
            // A failed ASSERT leaves only this helper; the calling test goes on to the case's
            // check.
            ASSERT_NE(component, nullptr);
            EXPECT_EQ(component->GetGameObjectPtr(), gameObject);
            EXPECT_EQ(gameObject->GetComponentClassIDAtIndex(i), component->GetClassID());
        }
    }
}
} // namespace

// Each damage a file's component lists may carry, as the scene is left after the load's mend.
TEST_F(AwakeFromLoadQueueTest, DamagedComponentListsLeaveEachGameObjectOneTransformOfItsOwn)
{
    // damage works on the scene as built. Before check runs, a and renderer are looked up again
    // and may be null, while b and child keep their first pointers, so a case that removed either
    // of those would need them renewed as well.
    struct Scene
    {
        Varav::GameObject* a = nullptr;
        Varav::GameObject* b = nullptr;
        Varav::GameObject* child = nullptr;
        FakeMeshRenderer* renderer = nullptr;
    };
    // lines is the complete log expected from the load, so the intact case also shows that a sound
    // scene logs nothing.
    const struct
    {
        const char* what;
        std::function<void(Scene&)> damage;
        std::vector<std::string> lines;
        std::function<void(Scene&)> check;
    } cases[] = {
        {"intact", [](Scene&) {}, {},
         [](Scene& s) {
             EXPECT_EQ(s.a->GetComponentCount(), 2);
             EXPECT_EQ(TransformOf(*s.child).GetParent(), &TransformOf(*s.a));
         }},
        // The list names b's Transform where a's own stood: a takes its own back, first.
        {"a lists b's Transform for its own",
         [](Scene& s) { s.a->GetComponentContainerInternal()[0].component = &TransformOf(*s.b); },
         {"Loaded game objects have damaged component lists (game object 'a' first): 1 entry(ies) naming another game object's "
          "component or repeated, removed; 1 component(s) their game object did not list, listed again."},
         [](Scene& s) {
             // The foreign entry is removed and a's own Transform, which still names a, is listed
             // again in front. One out and one in leaves the count at 2.
             EXPECT_EQ(s.a->GetComponentPtrAtIndex(0), s.a->GetTransformPtr());
             EXPECT_EQ(s.a->GetComponentCount(), 2);
             EXPECT_EQ(TransformOf(*s.b).GetGameObjectPtr(), s.b);
             EXPECT_EQ(TransformOf(*s.child).GetParent(), &TransformOf(*s.a));
         }},
        {"a lists its own Transform as a renderer",
         [](Scene& s) { s.a->GetComponentContainerInternal()[0].classID = FakeMeshRenderer::GetClassIDStatic(); },
         {"Loaded game objects have damaged component lists (game object 'a' first): 1 entry(ies) under another class than their "
          "component's (the first a Transform listed as class 23), given its class."},
         [](Scene& s) { EXPECT_NE(s.a->GetTransformPtr(), nullptr); }},
        // The renderer names b, which does not list it; a, which does, keeps it.
        {"a's renderer names b", [](Scene& s) { s.renderer->SetGameObjectInternal(s.b); },
         {"Loaded game objects have damaged component lists (game object 'a' first): 1 component(s) naming a game object that does "
          "not list them, given to the one that does."},
         [](Scene& s) { EXPECT_EQ(s.renderer->GetGameObjectPtr(), s.a); }},
        {"b lists a's renderer too, twice", [](Scene& s) {
             // Both entries show the same renderer, which names a. Both are therefore removed, and
             // b is left with just its Transform.
             List(*s.b, *s.renderer, FakeMeshRenderer::GetClassIDStatic());
             List(*s.b, *s.renderer, FakeMeshRenderer::GetClassIDStatic());
         },
         {"Loaded game objects have damaged component lists (game object 'b' first): 2 entry(ies) naming another game object's "
          "component or repeated, removed."},
         [](Scene& s) {
             EXPECT_EQ(s.b->GetComponentCount(), 1);
             EXPECT_EQ(s.renderer->GetGameObjectPtr(), s.a);
         }},
        // Nothing to place a by: it goes with its renderer; b keeps its own Transform, and the
        // child of the one a lost goes to the top.
        {"a lists only its renderer, its Transform naming b", [](Scene& s) {
             // With its entry gone, a no longer leads to its Transform, so the next line reaches
             // it as the child's parent. The mend then takes three steps, each with its part in
             // the log line: b lists the Transform that names it, drops it as its second, and a,
             // left without one, goes together with its renderer.
             s.a->GetComponentContainerInternal().erase(s.a->GetComponentContainerInternal().begin());
             TransformOf(*s.child).GetParent()->SetGameObjectInternal(s.b);
         },
         {"Loaded game objects have damaged component lists (game object 'b' first): 1 component(s) their game object did not list, "
          "listed again; 1 Transform(s) past a game object's first, dropped, their children left at the top; 1 game object(s) "
          "without a Transform of their own, dropped with their components ('a' first)."},
         [](Scene& s) {
             EXPECT_EQ(s.a, nullptr);
             EXPECT_EQ(s.renderer, nullptr);
             EXPECT_EQ(TransformOf(*s.child).GetParent(), nullptr);
             EXPECT_EQ(s.b->GetComponentCount(), 1);
         }},
        {"a lists a second Transform of its own", [](Scene& s) {
             // Made after loaded was filled, so this Transform is never queued and the mend can
             // find it only through a's list. The child is moved under it to show that children of
             // a dropped Transform end at the top.
             Transform* second = NewSceneObject<Transform>();
             second->ResetToDefaults();
             s.a->AddComponentInternal(second);
             TransformOf(*s.child).SetParent(second);
         },
         {"Loaded game objects have damaged component lists (game object 'a' first): 1 Transform(s) past a game object's first, "
          "dropped, their children left at the top."},
         [](Scene& s) {
             EXPECT_EQ(s.a->GetComponentCount(), 2);
             EXPECT_EQ(TransformOf(*s.child).GetParent(), nullptr);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        Scene scene;
        scene.a = &MakeGameObject("a", false);
        scene.b = &MakeGameObject("b", false);
        scene.child = &MakeGameObject("child", false, &TransformOf(*scene.a));
        scene.renderer = NewSceneObject<FakeMeshRenderer>();
        scene.a->AddComponentInternal(scene.renderer);
        // Taken before the damage, which may hide them from the lists.
        std::vector<Object*> loaded = {scene.a, scene.b, scene.child, &TransformOf(*scene.a), &TransformOf(*scene.b),
                                       &TransformOf(*scene.child), scene.renderer};
        c.damage(scene);
        // The load may delete any of these objects, so afterwards they are reached by ID and not
        // through the pointers in loaded.
        std::vector<int32_t> ids;
        LoadedObjectAwakeQueue queue(kMemTempAlloc);
        for (Object* object : loaded)
        {
            ids.push_back(object->GetInstanceID());
            queue.Add(*object);
        }
        QueueLog().clear();
        // Set just around the load, so messages from building and clearing the scene are not
        // collected.
        SetLogMessageCallback(&CaptureQueueLog);
        queue.AwakeForLoad();
        SetLogMessageCallback(nullptr);
        EXPECT_EQ(QueueLog(), c.lines);
        ExpectWholeScene(ids);
        // Relies on the order of loaded: a stands first and the renderer last. A new entry has to
        // go between them.
        scene.a = dynamic_cast<Varav::GameObject*>(Object::FindLoadedObject(ids[0]));
        scene.renderer = dynamic_cast<FakeMeshRenderer*>(Object::FindLoadedObject(ids.back()));
        c.check(scene);
        // Destroying a takes the child along where it still hangs below a, so each ID is looked up
        // only when its turn comes. The second loop takes what did not go with a game object.
        for (int32_t id : ids)
            if (Varav::GameObject* gameObject = dynamic_cast<Varav::GameObject*>(Object::FindLoadedObject(id)))
                DestroyGameObjectHierarchy(*gameObject);
        for (int32_t id : ids)
            DeleteObject(Object::FindLoadedObject(id));
    }
}

// A transform that is its own child, or one of a loop of fathers, would make every walk down or
// up the hierarchy endless.
TEST_F(AwakeFromLoadQueueTest, ATransformThatIsItsOwnChildOrInALoopIsCutOut)
{
    // Both shapes start from b below a. The loop makes a the child of b as well; the other makes b
    // its own father and child while a still lists it.
    for (const bool loop : {false, true})
    {
        SCOPED_TRACE(loop ? "a loop of two" : "its own child");
        Varav::GameObject& a = MakeGameObject("a", false);
        Varav::GameObject& b = MakeGameObject("b", false, &TransformOf(a));
        Transform& top = TransformOf(a);
        Transform& under = TransformOf(b);
        if (loop)
        {
            // Father link and child list are written directly and in agreement, so the fault lies
            // in the shape of the hierarchy and not in links that contradict each other.
            top.GetParentLinkInternal() = &under;
            under.GetChildrenInternal().push_back(LazyObjectPtr<Transform>(&top));
        }
        else
        {
            under.GetParentLinkInternal() = &under;
            under.GetChildrenInternal().push_back(LazyObjectPtr<Transform>(&under));
        }
        LoadedObjectAwakeQueue queue(kMemTempAlloc);
        for (Object* object : std::vector<Object*>{&a, &b, &top, &under})
            queue.Add(*object);
        QueueLog().clear();
        SetLogMessageCallback(&CaptureQueueLog);
        queue.AwakeForLoad();
        SetLogMessageCallback(nullptr);
        // One line is expected for the whole load, whichever shape the damage has.
        EXPECT_EQ(QueueLog().size(), 1u);
        for (Transform* t : {&top, &under})
        {
            int depth = 0;
            // The walk stops at 4, so the test ends even if a loop is left. Two transforms in a
            // sound hierarchy give a depth of 2 at most, while a loop would run up to 4 and fail
            // the check below.
            for (Transform* up = t; up != nullptr && depth < 4; up = up->GetParent())
                ++depth;
            EXPECT_LT(depth, 3);
            for (int i = 0; i < t->GetChildrenCount(); ++i)
                EXPECT_NE(t->GetChildPtr(i), t);
        }
        // Either may now hold the other.
        const int32_t ids[2] = {a.GetInstanceID(), b.GetInstanceID()};
        // Destroying the first may take the second with it, so the second is looked up afresh; the
        // references a and b may already be dead here.
        for (int32_t id : ids)
            if (Varav::GameObject* gameObject = dynamic_cast<Varav::GameObject*>(Object::FindLoadedObject(id)))
                DestroyGameObjectHierarchy(*gameObject);
    }
}
