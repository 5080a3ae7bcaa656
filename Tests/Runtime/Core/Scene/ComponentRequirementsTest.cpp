/*
 * Checks the rules for adding components to game objects and for destroying components, game
 * objects and whole hierarchies. Each test gets a fresh class registry and log capture from the
 * fixture, builds game objects, and then compares four things: the error text handed back, the
 * component list in order, the logged messages and the recorded destructions. Additions report a
 * refusal through the error string, while destructions report it through the log. Several tests
 * read pointers or IDs before destroying, because the references are dead afterwards.
 */
#include "Runtime/Core/Scene/ComponentRequirements.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Core/Misc/EngineServices.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Core/Scene/ComponentRequirementFixture.h"

using Varav::Component;
using Varav::GameObject;

namespace
{
typedef std::vector<std::string> Names;

class ComponentRequirementsTest : public testing::Test
{
protected:
    // Declared before the log, so the object system is up before capturing starts and is torn down
    // after capturing has ended.
    ComponentRequirementScope scope;
    TestLogCapture log;

    static int ID(const char* name) { return Object::ClassNameToIDFromCString(name); }

    // Adds under the full rules, pulling in required components; AddComponentOfClass, used
    // elsewhere in these tests, adds the one component without them.
    static Component* Add(GameObject& gameObject, const char* className, std::string& error)
    {
        return AddComponentWithRequirements(gameObject, ID(className), nullptr, error);
    }

    // Looks the object up by ID instead of through a pointer, so it can be asked about an object
    // that has been deleted.
    static bool Alive(int32_t instanceID) { return Object::FindLoadedObject(instanceID) != nullptr; }
};

TEST_F(ComponentRequirementsTest, TablesHoldDeclarationsForDerivedClassesToo)
{
    EXPECT_EQ((ClassIDSet{ID("Rigidbody")}), FindRequiredClassIDList(ID("Joint")));
    // HingeJoint declares nothing itself: it inherits Joint's requirements, and Collider's conflicts
    // reach BoxCollider, in ascending class-ID order.
    EXPECT_EQ((ClassIDSet{ID("Rigidbody")}), FindRequiredClassIDList(ID("HingeJoint")));
    EXPECT_EQ((ClassIDSet{ID("Transform"), ID("MeshRenderer")}), FindRequiredClassIDList(ID("TextMesh")));
    // BoxCollider derives from Collider, whose conflicts are listed as 50 (Rigidbody2D) before 53
    // (Collider2D).
    EXPECT_EQ((ClassIDSet{ID("Rigidbody2D"), ID("Collider2D")}), FindConflictingClassIDs(ID("BoxCollider")));
    // A class without any declaration yields an empty list rather than an error.
    EXPECT_TRUE(FindRequiredClassIDList(ID("Mesh")).empty());
    // Membership in the multiple-allowed set is by exact class.
    EXPECT_TRUE(IsMultipleComponentAllowed(ID("HingeJoint")));
    EXPECT_FALSE(IsMultipleComponentAllowed(ID("Joint")));
    EXPECT_FALSE(IsMultipleComponentAllowed(ID("Rigidbody")));
}

// Runs a table of additions, each on a new game object, and compares the error, the resulting
// component list and the returned pointer.
TEST_F(ComponentRequirementsTest, AdditionsFollowTheRules)
{
    struct Case
    {
        // Put on the game object beforehand, in this order and without the rules, so each
        // prerequisite has to be listed by name.
        Names existing;
        const char* added;
        // The whole list after the attempt, with the transform that the bare game object starts
        // with. After a refusal it equals the list before, since nothing may be half added.
        Names components;
        // An empty text marks a case that must succeed.
        const char* error;
    };
    // A HingeJoint on a bare object brings its Rigidbody along and lands after it, while a second
    // HingeJoint reuses that Rigidbody. AudioLowPassFilter accepts either of two classes, so
    // nothing is picked for it and the caller is told to add one. For TextMesh beside a
    // SpriteRenderer the message names MeshRenderer, the requirement that could not be added, and
    // the list stays as it was.
    const Case cases[] = {
        {{}, "HingeJoint", {"Transform", "Rigidbody", "HingeJoint"}, ""},
        {{"Rigidbody", "HingeJoint"}, "HingeJoint", {"Transform", "Rigidbody", "HingeJoint", "HingeJoint"}, ""},
        {{"Rigidbody"}, "Rigidbody", {"Transform", "Rigidbody"},
         "Can't add component 'Rigidbody' to Go because such a component is already added to the game object!"},
        {{"BoxCollider"}, "Rigidbody2D", {"Transform", "BoxCollider"},
         "Can't add component 'Rigidbody2D' to Go because it conflicts with the existing 'BoxCollider' derived component!"},
        {{"Rigidbody2D"}, "HingeJoint", {"Transform", "Rigidbody2D"},
         "Can't add component 'HingeJoint' to Go because it conflicts with the existing 'Rigidbody2D' derived "
         "component!"},
        {{}, "AudioLowPassFilter", {"Transform"},
         "Adding component failed. Add required component of type 'AudioListener' or 'AudioSource' to the game object "
         "'Go' first."},
        {{"AudioSource"}, "AudioLowPassFilter", {"Transform", "AudioSource", "AudioLowPassFilter"}, ""},
        {{}, "TextMesh", {"Transform", "MeshRenderer", "TextMesh"}, ""},
        {{"SpriteRenderer"}, "TextMesh", {"Transform", "SpriteRenderer"},
         "Can't add component 'MeshRenderer' to Go because it conflicts with the existing 'SpriteRenderer' derived "
         "component!"},
        {{}, "Collider", {"Transform"},
         "Cannot add component of type 'Collider' because it is abstract. Add component of type that is derived from "
         "'Collider' instead."},
        {{}, "Mesh", {"Transform"}, "Can't add component because 'Mesh' is not derived from Component."},
        {{}, "BoxCollider", {"Transform", "BoxCollider"}, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.added);
        GameObject& gameObject = MakeBareGameObject("Go");
        std::string error;
        for (const std::string& name : c.existing)
            ASSERT_NE(nullptr, AddComponentOfClass(gameObject, ID(name.c_str()), nullptr, error));
        Component* added = Add(gameObject, c.added, error);
        EXPECT_EQ(c.error, error);
        EXPECT_EQ(c.components, ComponentClassNames(gameObject));
        if (*c.error == 0)
        {
            ASSERT_NE(nullptr, added);
            EXPECT_EQ(ID(c.added), added->GetClassID());
            // Requirements are added ahead of the requested component, so the returned one must be
            // the last in the list.
            EXPECT_EQ(added, gameObject.GetComponentPtrAtIndex(gameObject.GetComponentCount() - 1));
            EXPECT_EQ(&gameObject, added->GetGameObjectPtr());
        }
        else
            EXPECT_EQ(nullptr, added);
        // Refusals are never logged by the addition itself.
        EXPECT_TRUE(log.messages().empty());
        DestroyObjectImmediateUnderRules(&gameObject, false);
    }
}

TEST_F(ComponentRequirementsTest, ConflictWithAComponentStillToBeAddedIsRefused)
{
    GameObject& gameObject = MakeBareGameObject("Go");
    ComponentEntryList output;
    // Rigidbody is only pending here and not on the game object, so the conflict has to be found
    // in the pending list. The message then lacks the word "existing" that the table above expects
    // for a component already attached.
    ComponentEntryList pending{{ID("Rigidbody"), nullptr}};
    std::string error;
    EXPECT_FALSE(CollectComponentsToAdd(gameObject, ID("Rigidbody2D"), nullptr, output, pending, error));
    EXPECT_EQ("Can't add component 'Rigidbody2D' to Go because it conflicts with the 'Rigidbody' derived component!",
              error);
    EXPECT_TRUE(output.empty());
}

TEST_F(ComponentRequirementsTest, GeneratedPrefabTakesNoComponent)
{
    GameObject& gameObject = MakeBareGameObject("Prefab");
    // The refusal is checked with both the hide flag and the persistent flag set.
    gameObject.SetHideFlags(kNotEditableHideFlag);
    gameObject.SetPersistentFlag(true);
    std::string error;
    EXPECT_EQ(nullptr, Add(gameObject, "BoxCollider", error));
    EXPECT_EQ("Can't add component 'BoxCollider' to Prefab because the game object is a generated prefab and can only "
              "be modified through an AssetPostprocessor.",
              error);
    // Cleared again so that the scope's teardown meets an ordinary, non-persistent object.
    gameObject.SetPersistentFlag(false);
}

// The class may be given with or without its namespace. The prefix is dropped before the lookup,
// so "VaravEngine.Nothing" is reported as 'Nothing'.
TEST_F(ComponentRequirementsTest, AddComponentByName)
{
    struct Case
    {
        const char* name;
        const char* error;
    };
    const Case cases[] = {
        {"VaravEngine.BoxCollider", ""},
        {"BoxCollider", ""},
        {"Nothing", "Can't add component because class 'Nothing' doesn't exist!"},
        {"VaravEngine.Nothing", "Can't add component because class 'Nothing' doesn't exist!"},
        {"Mesh", "Can't add component because 'Mesh' is not derived from Component."},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& gameObject = MakeBareGameObject("Go");
        std::string error;
        Component* added = AddComponentByName(gameObject, c.name, error);
        EXPECT_EQ(c.error, error);
        // A component comes back exactly when the error is empty.
        EXPECT_EQ(*c.error == 0, added != nullptr);
        if (added != nullptr)
        {
            EXPECT_EQ(ID("BoxCollider"), added->GetClassID());
        }
    }
}

TEST_F(ComponentRequirementsTest, NewGameObjectWithComponentsLogsEachFailureAndGoesOn)
{
    // The unknown second name is logged and skipped, and MeshRenderer after it is still added.
    GameObject* gameObject = NewGameObjectWithComponents("Cube", "MeshFilter", "Nothing", "MeshRenderer", nullptr);
    ASSERT_NE(nullptr, gameObject);
    EXPECT_STREQ("Cube", gameObject->GetName());
    EXPECT_TRUE(gameObject->IsActive());
    // Each added with its requirements: the transform comes first.
    EXPECT_EQ((Names{"Transform", "MeshFilter", "MeshRenderer"}), ComponentClassNames(*gameObject));
    EXPECT_EQ((Names{"Can't add component because class 'Nothing' doesn't exist!"}), log.messages());

    GameObject* hidden = NewGameObjectWithFlags("Hidden", false, 1, "Transform", nullptr);
    EXPECT_FALSE(hidden->IsActive());
    EXPECT_EQ(1, hidden->GetHideFlags());
    // The hide flags given for the game object reach its components as well.
    EXPECT_EQ(1, hidden->GetComponentPtrAtIndex(0)->GetHideFlags());

    // The engine creates pre-filled game objects and destroys through the rules once installed.
    const char* const names[] = {"BoxCollider", nullptr};
    // Takes a null-terminated array of names, unlike the variable-length calls above.
    GameObject* viaService = GetEngineServices().newGameObjectWithComponents("Box", names);
    ASSERT_NE(nullptr, viaService);
    EXPECT_EQ((Names{"Transform", "BoxCollider"}), ComponentClassNames(*viaService));
    // Drops the message about 'Nothing', so the count below covers the destruction alone.
    log.clear();
    // The one logged message is the sign that this call went through the rules, which refuse to
    // destroy a transform.
    DestroyObjectImmediateChecked(viaService->GetTransformPtr(), false);
    EXPECT_EQ(1u, log.size());
}

TEST_F(ComponentRequirementsTest, TransformAndRequiredComponentsStay)
{
    GameObject& gameObject = MakeBareGameObject("Door");
    std::string error;
    Component* hinge = Add(gameObject, "HingeJoint", error);
    // Nobody added this Rigidbody explicitly: it came with the HingeJoint.
    Component* body = gameObject.FindComponentExact(ID("Rigidbody"));
    Transform* transform = gameObject.GetTransformPtr();

    DestroyObjectImmediateUnderRules(transform, false);
    DestroyObjectImmediateUnderRules(body, false);
    EXPECT_EQ((Names{"Can't destroy Transform component of 'Door'. If you want to destroy the game object, please call "
                     "'Destroy' on the game object instead. Destroying the transform component is not allowed.",
                     "Can't remove Rigidbody because HingeJoint depends on it"}),
              log.messages());
    EXPECT_EQ((Names{"Transform", "Rigidbody", "HingeJoint"}), ComponentClassNames(gameObject));

    // The same call on the body that was refused above now succeeds, because its dependant goes
    // first. The body pointer is still valid, since a refusal deletes nothing.
    DestroyObjectImmediateUnderRules(hinge, false);
    DestroyObjectImmediateUnderRules(body, false);
    EXPECT_EQ((Names{"Transform"}), ComponentClassNames(gameObject));
    // A removed component leaves its game object before it is deleted.
    EXPECT_EQ((Names{"HingeJoint@", "Rigidbody@"}), RequirementDestructions());
}

TEST_F(ComponentRequirementsTest, DependencyCheckCountsDependantsAndSameKind)
{
    GameObject& gameObject = MakeBareGameObject("Door");
    std::string error;
    Add(gameObject, "HingeJoint", error);
    Add(gameObject, "HingeJoint", error);
    Component* body = gameObject.FindComponentExact(ID("Rigidbody"));
    // Dependants are listed one by one, so two joints of the same class give the name twice.
    EXPECT_FALSE(CanRemoveComponent(*body, error));
    EXPECT_EQ("Can't remove Rigidbody because HingeJoint, HingeJoint depends on it", error);

    // A second component of the same class (as loaded scenes may hold) lets either go.
    Component* second = AddComponentOfClass(gameObject, ID("Rigidbody"), nullptr, error);
    EXPECT_TRUE(CanRemoveComponent(*second, error));
    // The refusal text from the first check must be gone from the string by now.
    EXPECT_EQ("", error);
    DestroyObjectImmediateUnderRules(body, false);
    // The remaining Rigidbody is the second one: it was appended after the joints, whereas the
    // first stood before them.
    EXPECT_EQ((Names{"Transform", "HingeJoint", "HingeJoint", "Rigidbody"}), ComponentClassNames(gameObject));

    // The engine's own callers may skip the check.
    DestroyObjectImmediateUnderRules(second, true);
    EXPECT_EQ((Names{"Transform", "HingeJoint", "HingeJoint"}), ComponentClassNames(gameObject));
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(ComponentRequirementsTest, HierarchyGoesChildrenFirstAndLeavesItsParent)
{
    GameObject& parent = MakeBareGameObject("Parent");
    GameObject& root = MakeBareGameObject("Root", &parent);
    GameObject& a = MakeBareGameObject("A", &root);
    GameObject& a1 = MakeBareGameObject("A1", &a);
    GameObject& b = MakeBareGameObject("B", &root);
    std::string error;
    for (GameObject* gameObject : {&root, &a, &a1, &b})
        Add(*gameObject, "BoxCollider", error);
    // Taken before the destruction, because the references dangle after it.
    const int32_t ids[] = {root.GetInstanceID(), a.GetInstanceID(), a1.GetInstanceID(), b.GetInstanceID()};

    DestroyObjectImmediateUnderRules(&root, false);
    // Children go before their parent and siblings in order: A1, then A, then B, then Root. The
    // names are present because components here are deleted while still attached, unlike a
    // component removed on its own.
    EXPECT_EQ((Names{"BoxCollider@A1", "BoxCollider@A", "BoxCollider@B", "BoxCollider@Root"}),
              RequirementDestructions());
    for (int32_t id : ids)
        EXPECT_FALSE(Alive(id));
    // The surviving parent must not keep a link to the deleted root.
    EXPECT_EQ(0, parent.GetTransformPtr()->GetChildrenCount());
    EXPECT_TRUE(log.messages().empty());
}

TEST_F(ComponentRequirementsTest, RefusedWhileForbiddenOrActivating)
{
    GameObject& parent = MakeBareGameObject("Parent");
    GameObject& child = MakeBareGameObject("Child", &parent);
    std::string error;
    Component* box = Add(child, "BoxCollider", error);

    // While this is set, components and game objects are both refused, each with its own message.
    // It has to be lifted before the second half, or the probe's calls would meet this refusal
    // instead of the one for activation.
    SetDestroyImmediateForbidden(true);
    DestroyObjectImmediateUnderRules(box, false);
    DestroyObjectImmediateUnderRules(&child, false);
    SetDestroyImmediateForbidden(false);

    // The parent's deactivation runs its probe while the parent is being deactivated.
    Component* parentBox = Add(parent, "BoxCollider", error);
    DeactivationProbe* probe =
        static_cast<DeactivationProbe*>(AddComponentOfClass(parent, ID("DeactivationProbe"), nullptr, error));
    // The callback is a plain function pointer, so its lambda can't capture anything; a static
    // array is how it reaches the targets.
    static Object* sTargets[2];
    sTargets[0] = &child;
    sTargets[1] = parentBox;
    probe->onDeactivate = [](DeactivationProbe&) {
        for (Object* target : sTargets)
            DestroyObjectImmediateUnderRules(target, false);
    };
    // Runs the probe, which tries to destroy the child first and then a component of the parent
    // itself. Both attempts fall within the parent's deactivation and are refused.
    parent.SetActive(false);
    EXPECT_EQ(1, probe->deactivations);
    // Two refusals come from the forbidden state and two from the deactivation, in the order of
    // the calls.
    EXPECT_EQ((Names{"Destroying components immediately is not permitted during physics trigger/contact, animation event "
                     "callbacks or OnValidate. You must use Destroy instead.",
                     "Destroying GameObjects immediately is not permitted during physics trigger/contact, animation "
                     "event callbacks or OnValidate. You must use Destroy instead.",
                     "Cannot destroy GameObject while it is being activated or deactivated.",
                     "Cannot destroy Component while GameObject is being activated or deactivated."}),
              log.messages());
    EXPECT_EQ((Names{"Transform", "BoxCollider"}), ComponentClassNames(child));
    EXPECT_EQ((Names{"Transform", "BoxCollider", "DeactivationProbe"}), ComponentClassNames(parent));
}

// A script's OnDisable may destroy an ancestor of the game object being deactivated. The
// deactivation still walks that game object's components and children, so its whole subtree
// stays alive and becomes a root; the rest of the ancestor's hierarchy goes.
TEST_F(ComponentRequirementsTest, SubtreeBeingDeactivatedSurvivesTheDestructionOfItsAncestor)
{
    GameObject& root = MakeBareGameObject("Root");
    GameObject& mid = MakeBareGameObject("Mid", &root);
    GameObject& leaf = MakeBareGameObject("Leaf", &mid);
    GameObject& sibling = MakeBareGameObject("Sibling", &root);
    std::string error;
    for (GameObject* gameObject : {&root, &mid, &leaf, &sibling})
        Add(*gameObject, "BoxCollider", error);
    DeactivationProbe* probe =
        static_cast<DeactivationProbe*>(AddComponentOfClass(mid, ID("DeactivationProbe"), nullptr, error));
    // Added after the probe, so the component list of Mid continues past the one whose callback
    // destroys the ancestor.
    Add(mid, "Rigidbody", error);
    probe->target = &root;
    probe->onDeactivate = [](DeactivationProbe& self) {
        Object* target = self.target;
        // Cleared before the destruction, so that another run of the callback finds nothing to do
        // instead of destroying the same object again.
        self.target = nullptr;
        if (target != nullptr)
            DestroyObjectImmediateUnderRules(target, false);
    };
    const int32_t rootID = root.GetInstanceID();
    const int32_t siblingID = sibling.GetInstanceID();

    // Triggers the chain: Mid's deactivation calls the probe, which destroys Root from inside it.
    // When this returns, the references to root and sibling are dead, hence the IDs taken above.
    mid.SetActive(false);

    EXPECT_FALSE(Alive(rootID));
    EXPECT_FALSE(Alive(siblingID));
    // Sibling goes before Root, as children do; nothing from Mid or Leaf appears.
    EXPECT_EQ((Names{"BoxCollider@Sibling", "BoxCollider@Root"}), RequirementDestructions());
    EXPECT_EQ(nullptr, mid.GetTransformPtr()->GetParent());
    // Leaf stays attached to Mid, so the subtree is kept whole and not just its top.
    EXPECT_EQ(&mid.GetTransformPtr()->GetChildPtr(0)->GetGameObject(), &leaf);
    EXPECT_EQ((Names{"Transform", "BoxCollider", "DeactivationProbe", "Rigidbody"}), ComponentClassNames(mid));
    // A leftover destroying mark would show that the survivors were caught up in Root's
    // destruction.
    EXPECT_FALSE(mid.IsDestroying());
    EXPECT_FALSE(leaf.IsDestroying());
    EXPECT_EQ((Names{"GameObject is already being activated or deactivated.",
                     "Cannot destroy GameObject while it is being activated or deactivated."}),
              log.messages());

    // The survivors are ordinary game objects afterwards.
    DestroyObjectImmediateUnderRules(&mid, false);
    // The list is cumulative, so its first two entries are the earlier ones. Then Leaf goes before
    // Mid, and Mid's components follow in the order of its component list.
    EXPECT_EQ((Names{"BoxCollider@Sibling", "BoxCollider@Root", "BoxCollider@Leaf", "BoxCollider@Mid",
                     "DeactivationProbe@Mid", "Rigidbody@Mid"}),
              RequirementDestructions());
}

TEST_F(ComponentRequirementsTest, DisplayNameAndNonComponentObjects)
{
    GameObject& gameObject = MakeBareGameObject("Go");
    EXPECT_EQ("Transform", GetComponentDisplayName(*gameObject.GetTransformPtr()));
    Object* mesh = Object::CreateByClassID(ID("Mesh"), 0, kMemBaseObject, kCreateObjectDefault);
    const int32_t meshID = mesh->GetInstanceID();
    // An object that is no component and no game object is simply deleted.
    DestroyObjectImmediateUnderRules(mesh, false);
    EXPECT_FALSE(Alive(meshID));
    std::string error;
    // Producing a non-component fails with its own message, different from the "not derived from
    // Component" text that the rule-checked additions give.
    EXPECT_EQ(nullptr, ProduceAndAddComponent(gameObject, ID("Mesh"), nullptr, nullptr, error));
    EXPECT_EQ("Can't add component because the component 'Mesh' can't be produced.", error);
    // Null is accepted; the check is that the call returns.
    DestroyObjectImmediateUnderRules(nullptr, false);
}
} // namespace
