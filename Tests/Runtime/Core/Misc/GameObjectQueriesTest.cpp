/*
 * Builds small scenes and checks the searches over them: by tag, for the main camera, up through
 * parents and down through children. The fixture registers the classes and sets up the engine's
 * shared state, and Make and Add then build the objects. Two pairs of base and derived classes
 * separate searches for an exact class from those that also accept derived classes. The last two
 * tests cover finishing a component created from script and the message for opening the console
 * file.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Behaviours/Behaviour.h"
#include "Runtime/Core/Misc/GameObjectQueries.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

// Stand-ins: the camera class, a class derived from it, and a component base with one subclass.
class QueryCamera : public Behaviour
{
    DECLARE_OBJECT_CLASS(QueryCamera, Behaviour, 20)
public:
    QueryCamera(MemoryLabel label, ObjectCreationMode mode) : Behaviour(label, mode) {}
};
// A camera only by inheritance: the main camera search compares the exact class and has to pass it
// over.
class QueryDerivedCamera : public QueryCamera
{
    DECLARE_OBJECT_CLASS(QueryDerivedCamera, QueryCamera, 225)
public:
    QueryDerivedCamera(MemoryLabel label, ObjectCreationMode mode) : QueryCamera(label, mode) {}
};
class QueryPart : public Varav::Component
{
    DECLARE_OBJECT_CLASS(QueryPart, Varav::Component, 226)
public:
    QueryPart(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}
    // The overrides below only note that they were called and do not call the base class, so the
    // string shows the order of the steps and the awake mode.
    void ResetToDefaults() override { steps += "defaults,"; }
    void ResetFromSurroundings() override { steps += "surroundings,"; }
    void AwakeAfterLoad(int awakeMode) override { steps += "awake" + std::to_string(awakeMode) + ","; }
    std::string steps;
};
class QuerySpecialPart : public QueryPart
{
    DECLARE_OBJECT_CLASS(QuerySpecialPart, QueryPart, 227)
public:
    QuerySpecialPart(MemoryLabel label, ObjectCreationMode mode) : QueryPart(label, mode) {}
};

IMPLEMENT_OBJECT_CLASS(QueryCamera)
IMPLEMENT_OBJECT_SERIALIZE(QueryCamera)
IMPLEMENT_OBJECT_CLASS(QueryDerivedCamera)
IMPLEMENT_OBJECT_SERIALIZE(QueryDerivedCamera)
IMPLEMENT_OBJECT_CLASS(QueryPart)
IMPLEMENT_OBJECT_SERIALIZE(QueryPart)
IMPLEMENT_OBJECT_CLASS(QuerySpecialPart)
IMPLEMENT_OBJECT_SERIALIZE(QuerySpecialPart)

namespace
{
class GameObjectQueriesTest : public ::testing::Test
{
protected:
    GameObjectQueriesTest()
    {
        Object::StaticInitialize();
        Varav::GameObject::RegisterClass();
        Transform::RegisterClass();
        // In both pairs of test classes the base is registered before the class derived from it,
        // and InitializeClasses comes after all registrations.
        QueryCamera::RegisterClass();
        QueryDerivedCamera::RegisterClass();
        QueryPart::RegisterClass();
        QuerySpecialPart::RegisterClass();
        Object::InitializeClasses();
        CreateMessageRegistry();
        GetMessageRegistry().Initialize();
        Varav::GameObject::InitializeClass();
        Behaviour::InitializeClass();
    }

    ~GameObjectQueriesTest() override
    {
        // Components go first and the remaining objects after them. The class cleanups then run in
        // the reverse order of their setup, and StaticDestroy comes last because everything above
        // still needs the object system.
        DeleteAllObjectsByInstanceID(Varav::Component::GetClassIDStatic());
        DeleteAllObjectsByInstanceID();
        Behaviour::CleanupClass();
        Varav::GameObject::CleanupClass();
        Object::StaticDestroy();
    }

    template <class T>
    T& Add(Varav::GameObject& gameObject)
    {
        T* component = ProduceObject<T>(kMemBaseObject, kCreateObjectDefault);
        // The component gets its instance ID before it is attached, so the game object never holds
        // one without an ID.
        Object::AssignNewInstanceID(component);
        gameObject.AddComponentInternal(component);
        return *component;
    }

    // Active, with a transform; under the parent when one is given.
    Varav::GameObject& Make(const char* name, Varav::GameObject* parent = nullptr, uint16_t tag = 0)
    {
        Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
        gameObject->SetName(name);
        // The transform comes first because SetParent is called on it. A parent passed in needs a
        // transform of its own, which Make gives to every object it builds.
        Transform& transform = Add<Transform>(*gameObject);
        transform.ResetToDefaults();
        if (parent != nullptr)
            transform.SetParent(parent->GetTransformPtr());
        // The tag is set before activation, so the object is already tagged when it becomes
        // active.
        gameObject->SetTag(tag);
        gameObject->Activate();
        return *gameObject;
    }

    // Turns each hit into owner name and class ID, such as "a:227", so that one comparison covers
    // the order, the object and the class.
    static std::vector<std::string> Names(const dynamic_array<Varav::Component*>& found)
    {
        std::vector<std::string> names;
        for (Varav::Component* component : found)
            names.push_back(std::string(component->GetGameObject().GetName()) + ":" + std::to_string(component->GetClassID()));
        return names;
    }
};

TEST_F(GameObjectQueriesTest, TagSearchesWalkOnlyActiveTaggedObjects)
{
    Make("untagged");
    Varav::GameObject& first = Make("first", nullptr, 7);
    Make("other", nullptr, 8);
    Varav::GameObject& second = Make("second", nullptr, 7);
    Varav::GameObject& hidden = Make("hidden", nullptr, 7);
    hidden.SetActive(false);

    // Tag 0 means untagged and finds nothing, although "untagged" is active and carries it.
    EXPECT_EQ(FindGameObjectWithTag(0), nullptr);
    // Both "first" and "second" match; the single search returns the one that was made earlier.
    EXPECT_EQ(FindGameObjectWithTag(7), &first);
    EXPECT_EQ(FindGameObjectWithTag(9), nullptr);
    dynamic_array<Varav::GameObject*> found(kMemTempAlloc);
    FindGameObjectsWithTag(7, found);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], &first);
    EXPECT_EQ(found[1], &second);
    // A search for tag 0 leaves the list as it was: the two earlier hits are still there, so
    // callers must not count on the list being emptied.
    FindGameObjectsWithTag(0, found);
    EXPECT_EQ(found.size(), 2u);
}

TEST_F(GameObjectQueriesTest, MainCameraIsTheFirstEnabledExactCamera)
{
    EXPECT_EQ(FindMainCamera(), nullptr);
    Varav::GameObject& derived = Make("derived", nullptr, kMainCameraTag);
    Add<QueryDerivedCamera>(derived);
    Varav::GameObject& untaggedCamera = Make("untagged");
    Add<QueryCamera>(untaggedCamera);
    Varav::GameObject& disabled = Make("disabled", nullptr, kMainCameraTag);
    Add<QueryCamera>(disabled).SetEnabled(false);
    Make("without camera", nullptr, kMainCameraTag);
    // Each of the four objects misses one condition: a derived camera class, no tag, a disabled
    // camera, and no camera at all.
    EXPECT_EQ(FindMainCamera(), nullptr);

    Varav::GameObject& main = Make("main", nullptr, kMainCameraTag);
    QueryCamera& camera = Add<QueryCamera>(main);
    EXPECT_EQ(FindMainCamera(), &camera);
}

TEST_F(GameObjectQueriesTest, ParentSearchesClimbToTheRoot)
{
    Varav::GameObject& root = Make("root");
    QuerySpecialPart& special = Add<QuerySpecialPart>(root);
    Varav::GameObject& middle = Make("middle", &root);
    QueryPart& part = Add<QueryPart>(middle);
    Varav::GameObject& leaf = Make("leaf", &middle);

    // The climb starts at the leaf itself, which has no part, and stops at the nearest match in
    // "middle", before the special part at the root.
    EXPECT_EQ(FindComponentInParents(leaf, QueryPart::GetClassIDStatic()), &part);
    EXPECT_EQ(FindExactComponentInParents(leaf, QueryPart::GetClassIDStatic()), &part);
    // The plain part in "middle" is not of the derived class, so the climb goes on to the root.
    EXPECT_EQ(FindComponentInParents(leaf, QuerySpecialPart::GetClassIDStatic()), &special);
    // The root has only the special part. The exact search rejects it because its class differs,
    // while the search below accepts it as a derived class.
    EXPECT_EQ(FindExactComponentInParents(root, QueryPart::GetClassIDStatic()), nullptr);
    EXPECT_EQ(FindComponentInParents(root, QueryPart::GetClassIDStatic()), &special);
    EXPECT_EQ(FindComponentInParents(leaf, QueryCamera::GetClassIDStatic()), nullptr);

    // Without a transform there is no chain to climb, not even the game object itself.
    Varav::GameObject* loose = Varav::GameObject::Allocate(0);
    QueryPart& own = Add<QueryPart>(*loose);
    EXPECT_EQ(loose->FindComponentExact(QueryPart::GetClassIDStatic()), &own);
    EXPECT_EQ(FindExactComponentInParents(*loose, QueryPart::GetClassIDStatic()), nullptr);
    EXPECT_EQ(FindComponentInParents(*loose, QueryPart::GetClassIDStatic()), nullptr);
}

TEST_F(GameObjectQueriesTest, ChildCollectionsArePreOrderAndMayLeaveOutInactiveObjects)
{
    Varav::GameObject& root = Make("root");
    Add<QueryPart>(root);
    Add<QuerySpecialPart>(root);
    Varav::GameObject& a = Make("a", &root);
    Add<QuerySpecialPart>(a);
    Varav::GameObject& a1 = Make("a1", &a);
    Add<QueryPart>(a1);
    Varav::GameObject& b = Make("b", &root);
    Add<QueryPart>(b);
    // Switched off after the tree is built, which also makes "a1" inactive while "b" stays active.
    a.SetActive(false);

    dynamic_array<Varav::Component*> all(kMemTempAlloc);
    CollectComponentsInChildren(root, QueryPart::GetClassIDStatic(), all);
    // An object comes before its children, and its components keep the order in which they were
    // added. The whole branch under "a" is finished before "b".
    const std::vector<std::string> everything = {"root:226", "root:227", "a:227", "a1:226", "b:226"};
    EXPECT_EQ(Names(all), everything);

    dynamic_array<Varav::Component*> active(kMemTempAlloc);
    CollectActiveComponentsInChildren(root, false, QueryPart::GetClassIDStatic(), active);
    // a1 is inactive too, through its parent; its subtree is still walked.
    EXPECT_EQ(Names(active), (std::vector<std::string>{"root:226", "root:227", "b:226"}));

    dynamic_array<Varav::Component*> included(kMemTempAlloc);
    // Passing true lets inactive objects in, so the result equals the plain collection.
    CollectActiveComponentsInChildren(root, true, QueryPart::GetClassIDStatic(), included);
    EXPECT_EQ(Names(included), everything);

    dynamic_array<Varav::Component*> special(kMemTempAlloc);
    // Asking for the derived class drops the plain parts with ID 226 and keeps the order of the
    // others.
    CollectComponentsInChildren(root, QuerySpecialPart::GetClassIDStatic(), special);
    EXPECT_EQ(Names(special), (std::vector<std::string>{"root:227", "a:227"}));
}

TEST_F(GameObjectQueriesTest, AScriptCreatedObjectIsFinishedInOrder)
{
    Varav::GameObject& owner = Make("owner");
    QueryPart& part = Add<QueryPart>(owner);
    // Drops anything noted while the component was being attached, so that only the steps of the
    // call below are compared.
    part.steps.clear();
    AwakeObjectCreatedFromScript(part);
    EXPECT_EQ(part.steps, "defaults,surroundings,awake0,");
}

TEST_F(GameObjectQueriesTest, OpeningTheConsoleFileIsReportedAsUnsupported)
{
    TestLogCapture log;
    OpenConsoleFile();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log.messages()[0], "Opening Console File is not supported on this platform.");
}
}
