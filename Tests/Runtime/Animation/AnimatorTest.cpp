// The animator component: its stored form and defaults, its class and message handlers, the
// runtime it builds from its avatar and controller over a real hierarchy (and what releases and
// rebuilds it), its place in the manager's lists, and culling over real renderers.
// Built outside the unity batch: the seam's curve record shares its name with the legacy binder's.
#include "Runtime/Animation/Animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorHierarchyBindings.h"
#include "Runtime/Animation/AnimatorManager.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Animation/Rezizuv/Controller.h"
#include "Runtime/Animation/Rezizuv/StateMachine.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"

// A controller whose constant and bindings the test hands it, as a loaded controller would have
// them after its awake.
class FixedController : public RuntimeAnimatorController
{
    DECLARE_OBJECT_CLASS(FixedController, RuntimeAnimatorController, 233)
public:
    FixedController(MemoryLabel label, ObjectCreationMode mode) : RuntimeAnimatorController(label, mode) {}

    // Both pointers are borrowed: the fixture builds what they point to in its own allocator, and
    // this class never frees it. They stay null until a test sets them.
    const rezizuv::ControllerConstant* constant = nullptr;
    AnimationSetBindings* bindings = nullptr;
    // Hands back the field as it stands, without building anything, so a test decides what the
    // animator sees. The same goes for the bindings below, where null stands for a controller with
    // no bindings.
    const rezizuv::ControllerConstant* GetControllerConstant() override { return constant; }
    AnimationSetBindings* GetAnimationSetBindings() override { return bindings; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Only the base class's fields are transferred. The two pointers are not stored, so they
        // have to be set by hand after the object is created.
        Super::Transfer(transfer);
    }
};

IMPLEMENT_OBJECT_CLASS(FixedController)
IMPLEMENT_OBJECT_SERIALIZE(FixedController)

namespace animator_component_test
{
using namespace rezizuv;
using namespace animation_test_support;

// Hashes the characters without the closing zero. The fixture uses the result both as a value's ID
// and as a binding's path, and the two must come out equal.
uint32_t PathHash(const char* text)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), text, std::strlen(text)));
}

// The cache exists before the classes start, as at start-up.
struct CacheFirst
{
    CacheFirst()
    {
        // Clearing comes first so that no callback left from an earlier test can hold slot 0 of
        // the binding group, which one test reads.
        ClearEngineCallbackLists();
        CreateGenericBindingCache();
    }
    ~CacheFirst() { DestroyGenericBindingCache(); }
};

// Sets up the classes, one shared controller constant and one set of bindings for each test. Tests
// then call Rig for a hierarchy and Controller for an asset, and join the two with
// SetRuntimeAnimatorController, which is the step that builds the runtime.
class AnimatorTest : public testing::Test
{
protected:
    AnimatorTest() : scope(kScopeShaders | kScopeMeshes)
    {
        // RuntimeAnimatorController is registered before FixedController, which derives from it,
        // and all four classes before InitializeClasses runs over them.
        Avatar::RegisterClass();
        RuntimeAnimatorController::RegisterClass();
        FixedController::RegisterClass();
        Animator::RegisterClass();
        Object::InitializeClasses();
        // Creates the animator manager, which the list tests read through GetAnimatorManager.
        // CleanupClass in the destructor takes it away again.
        Animator::InitializeClass();
        // The scope numbered the handlers before these classes came; numbering again takes them in.
        GetMessageRegistry().Initialize();
        // The smallest controller that still has something to play: one layer, one machine and one
        // state "A" whose tree is a single leaf.
        StateMachineConstant* machine = b.Machine({b.State(NameID("A"), {}, {b.Tree({b.Leaf(0)})})}, {}, 0, 1);
        constant = b.Controller({b.Layer(0, 0, NameID("Base"))}, {machine}, {});
        set = memory::Construct<AnimationSetBindings>(constants, 8);
        set->clipSet = CreateControllerClipSet(*constant, constants);
        // One animated position, on the child "Hand".
        const uint32_t codes[] = {kPositionType};
        ValueArrayConstant* values = CreateValueArrayConstant(codes, 1, constants);
        // The value carries the same path hash as the transform binding filled in below, so both
        // describe the position of "Hand".
        values->m_ValueArray[0].m_ID = PathHash("Hand");
        set->clipSet->m_AnimationSetValues = values;
        set->transformBindingsCount = 1;
        set->transformBindingsNonConstantCount = 1;
        set->transformBindings = memory::ConstructArray<TransformBinding>(constants, 1, 8);
        // The path is relative to the animator's object: "Hand" and not "Body/Hand". It resolves
        // to the child that Rig makes.
        set->transformBindings[0] = TransformBinding{PathHash("Hand"), 1};
    }
    // The body runs before any member is destroyed, so the manager goes while the scope, the
    // constants and the binding cache still exist.
    ~AnimatorTest() override { Animator::CleanupClass(); }

    // Without a component name the list ends right after "Transform", because the null argument
    // closes it early. Without a parent the node stays a root.
    Varav::GameObject& NewNode(const char* name, Transform* parent = nullptr, const char* component = nullptr)
    {
        Varav::GameObject* object = NewGameObjectWithComponents(name, "Transform", component, nullptr);
        if (parent != nullptr)
            object->GetTransformPtr()->SetParent(parent, kLinksOnly);
        return *object;
    }

    FixedController& Controller(AnimationSetBindings* bindings)
    {
        FixedController* controller = ProduceObject<FixedController>(kMemAnimation, kCreateObjectDefault);
        // The animator refers to its controller through a PPtr, which works by instance ID, so the
        // ID is given before the controller is handed out.
        Object::AssignNewInstanceID(controller);
        controller->constant = constant;
        // The constant is the same for each controller and only the bindings vary. Passing null
        // gives a controller that has a constant but nothing to bind.
        controller->bindings = bindings;
        return *controller;
    }

    // "Body" with the animator and a child "Hand".
    Animator& Rig()
    {
        Varav::GameObject& body = NewNode("Body", nullptr, "Animator");
        // Each call makes a new pair of objects and overwrites this member, so after several rigs
        // it points at the child of the latest one.
        hand = NewNode("Hand", body.GetTransformPtr()).GetTransformPtr();
        return *static_cast<Animator*>(body.FindComponentDerived(Animator::kClassID));
    }

    // Members are built in this order and destroyed in reverse. The cache must come before the
    // scope, and the allocator before the builder that takes a reference to it.
    CacheFirst cache;
    CameraTestScope scope;
    memory::ChainedAllocator constants{1 << 16};
    ControllerBuilder b{constants};
    ControllerConstant* constant = nullptr;
    AnimationSetBindings* set = nullptr;
    Transform* hand = nullptr;
};

// Keeps the order of the children, so comparing the result checks the order of the stored fields
// as well as their names.
std::vector<std::string> FieldNames(const TypeTree& node)
{
    std::vector<std::string> names;
    for (const TypeTree* child : node.m_Children)
        names.push_back(child->m_Name.c_str());
    return names;
}

// Looks at direct children only and returns null when none has the name, so callers check the
// result before using it.
const TypeTree* Field(const TypeTree& node, const char* name)
{
    for (const TypeTree* child : node.m_Children)
        if (child->m_Name == name)
            return child;
    return nullptr;
}

TEST_F(AnimatorTest, TheStoredFormFollowsTheBehaviourWithTheAssetsModesAndTwoToggles)
{
    Animator& animator = Rig();
    TypeTree root;
    TypeTreeTransfer transfer(0, root, &animator, 64);
    animator.SerializeTypeTree(transfer);
    EXPECT_EQ(root.m_Type, "Animator");
    EXPECT_EQ(root.m_Version, 3);
    // The behaviour's two fields come first and the animator's six follow. A field that is added,
    // dropped or moved changes this list.
    EXPECT_EQ(FieldNames(root), (std::vector<std::string>{"m_GameObject", "m_Enabled", "m_Avatar", "m_Controller",
                                                          "m_CullingMode", "m_UpdateMode", "m_ApplyRootMotion",
                                                          "m_HasTransformHierarchy"}));
    const struct
    {
        const char* name;
        const char* type;
        bool toggle;
        bool aligned;
    } fields[] = {
        {"m_Avatar", "PPtr<Avatar>", false, false},
        {"m_Controller", "PPtr<RuntimeAnimatorController>", false, false},
        {"m_CullingMode", "int", false, false},
        {"m_UpdateMode", "int", false, false},
        {"m_ApplyRootMotion", "bool", true, true},
        {"m_HasTransformHierarchy", "bool", true, false},
    };
    for (const auto& f : fields)
    {
        const TypeTree* node = Field(root, f.name);
        // This must stop the test, since the lines below read through the pointer.
        ASSERT_NE(node, nullptr) << f.name;
        EXPECT_EQ(node->m_Type, f.type) << f.name;
        EXPECT_EQ((node->m_MetaFlag & 0x800000) != 0, f.toggle) << f.name;
        EXPECT_EQ((node->m_MetaFlag & kAlignBytesMetaFlag) != 0, f.aligned) << f.name;
    }
    EXPECT_EQ(FieldNames(*Field(root, "m_Controller")), (std::vector<std::string>{"m_FileID", "m_PathID"}));
}

TEST_F(AnimatorTest, DefaultsAndResetGiveAlwaysAnimateNormalUpdateRootMotionAndAHierarchy)
{
    Animator& animator = Rig();
    // Culling mode, update mode and root motion are moved off their defaults first, so the reset
    // has something to undo. The remaining checks read values that no call here has changed.
    animator.SetCullingMode(1);
    animator.SetUpdateMode(2);
    animator.SetApplyRootMotion(false);
    animator.ResetToDefaults();
    EXPECT_EQ(animator.GetCullingMode(), 0);
    EXPECT_EQ(animator.GetUpdateMode(), 0);
    EXPECT_TRUE(animator.GetApplyRootMotion());
    EXPECT_TRUE(animator.GetHasTransformHierarchy());
    EXPECT_FLOAT_EQ(animator.GetSpeed(), 1.0f);
    EXPECT_TRUE(animator.GetFireEvents());
    EXPECT_TRUE(animator.GetLogWarnings());
    // An index of -1 means the animator is not in that list. This one has no controller, so it was
    // never added to either.
    EXPECT_EQ(animator.GetManagerIndex(), -1);
    EXPECT_EQ(animator.GetPhysicsManagerIndex(), -1);
}

TEST_F(AnimatorTest, TheClassIsABehaviourNamedAnimatorAndItsStartJoinsTheBindingFlush)
{
    EXPECT_EQ(Rig().GetClassName(), "Animator");
    EXPECT_TRUE(IsDerivedFromClassID(95, 8));
    EXPECT_NE(GetAnimatorManager(), nullptr);
    EXPECT_EQ(GetEngineCallbackLists().groups[kAnimationBindingCallbacks].slots[0], &GenericBindingCache::FlushScriptBindings);
    Animator::CleanupClass();
    EXPECT_EQ(GetAnimatorManager(), nullptr);
    // Starts the class again so that the fixture's destructor finds a manager to clean up.
    Animator::InitializeClass();
}

TEST_F(AnimatorTest, AControllerWithBindingsBuildsTheRuntimeBoundToTheHierarchyAndListsTheAnimator)
{
    Animator& animator = Rig();
    EXPECT_FALSE(animator.HasRuntime());
    EXPECT_FALSE(animator.IsInManagerList());
    animator.SetRuntimeAnimatorController(&Controller(set));
    ASSERT_TRUE(animator.HasRuntime());
    const AnimatorRuntime& runtime = animator.GetRuntime();
    // No avatar: the animator made a default constant of its own.
    EXPECT_TRUE(runtime.m_OwnsAvatarConstant);
    EXPECT_EQ(runtime.m_ControllerConstant, constant);
    // The avatar's memory must point at the very controller memory the runtime holds, not at a
    // second copy.
    EXPECT_EQ(runtime.m_AvatarMemory->m_ControllerMemory.Get(), runtime.m_ControllerMemory);
    ASSERT_NE(runtime.m_GenericBindings, nullptr);
    ASSERT_EQ(runtime.m_GenericBindings->transformBindingsCount, 1u);
    // Shows that the path hash was resolved against the real hierarchy: the binding now holds the
    // child's transform.
    EXPECT_EQ(runtime.m_GenericBindings->transformBindings[0].targetObject, hand);
    EXPECT_NE(runtime.m_ControllerClipMemory, nullptr);
    EXPECT_NE(runtime.m_AvatarOutput->m_DynamicValuesOutput, nullptr);
    EXPECT_NE(runtime.m_AvatarInput->m_GotoStateInfos, nullptr);
    EXPECT_NE(runtime.m_AvatarWorkspace->m_ControllerWorkspace, nullptr);
    EXPECT_EQ(animator.GetManagerIndex(), 0);
    EXPECT_EQ(GetAnimatorManager()->GetAnimators().at(0), &animator);
}

TEST_F(AnimatorTest, TheSameControllerAgainRebuildsNothingAndAnAvatarEditReleasesTheRuntime)
{
    Animator& animator = Rig();
    FixedController& controller = Controller(set);
    animator.SetRuntimeAnimatorController(&controller);
    // The address serves as the identity of the built runtime. If it is unchanged after both
    // setters, neither of them rebuilt. The avatar was already null, so setting null is no change
    // either.
    const rezizuv::AvatarMemory* built = animator.GetRuntime().m_AvatarMemory;
    animator.SetRuntimeAnimatorController(&controller);
    animator.SetAvatar(nullptr);
    EXPECT_EQ(animator.GetRuntime().m_AvatarMemory, built);

    // Edits of either asset reach the animator through their user lists.
    const MessageIdentifier* edits[] = {&kOnDidModifyAnimatorController, &kOnDidModifyMotion, &kOnDidModifyAvatar};
    for (const MessageIdentifier* edit : edits)
    {
        // Each message below releases the runtime, so it is built again before the next one is
        // sent.
        animator.CreateRuntime();
        ASSERT_TRUE(animator.HasRuntime());
        MessageData none;
        animator.SendMessageAny(*edit, none);
        EXPECT_FALSE(animator.HasRuntime()) << edit->messageName;
        // Checked apart from HasRuntime because the two can differ: a controller without bindings
        // leaves avatar memory in place while HasRuntime is false.
        EXPECT_EQ(animator.GetRuntime().m_AvatarMemory, nullptr) << edit->messageName;
    }
    animator.CreateRuntime();
    // Here the message starts at the controller and has to travel through its user list, where the
    // loop above sent it straight to the animator.
    controller.SendMessageToUsers(kOnDidModifyAnimatorController);
    EXPECT_FALSE(animator.HasRuntime());
    // Still listed: the next evaluation rebuilds.
    EXPECT_TRUE(animator.IsInManagerList());
    // The getter itself triggers the rebuild, so it must be called before the HasRuntime check
    // that follows.
    EXPECT_NE(animator.GetBoundAvatarConstant(), nullptr);
    EXPECT_TRUE(animator.HasRuntime());
}

TEST_F(AnimatorTest, WithoutControllerBindingsOrAnActiveObjectThereIsNoRuntime)
{
    Animator& inactive = Rig();
    // The object is switched off before the controller arrives, so the build does not start and
    // not even avatar memory is made.
    inactive.GetGameObject().SetActive(false);
    inactive.SetRuntimeAnimatorController(&Controller(set));
    EXPECT_EQ(inactive.GetRuntime().m_AvatarMemory, nullptr);
    EXPECT_FALSE(inactive.IsInManagerList());

    Animator& unbound = Rig();
    unbound.SetRuntimeAnimatorController(&Controller(nullptr));
    // The build gets as far as the avatar's memory, but with nothing to bind the runtime does not
    // count as complete.
    EXPECT_NE(unbound.GetRuntime().m_AvatarMemory, nullptr);
    EXPECT_FALSE(unbound.HasRuntime());

    Animator& bare = Rig();
    bare.Rebind();
    EXPECT_FALSE(bare.HasRuntime());
    EXPECT_FALSE(bare.IsInManagerList());
}

// The message's integer is a set of bits: 1 copies position, 2 rotation and 8 scale into the
// avatar's world transform. Bits 4 and 16 alone copy nothing.
TEST_F(AnimatorTest, TransformChangesReachTheAvatarsWorldTransformByTheirBits)
{
    Animator& animator = Rig();
    animator.SetRuntimeAnimatorController(&Controller(set));
    Transform& body = *animator.GetGameObject().GetTransformPtr();
    const struct
    {
        int flags;
        bool position, rotation, scale;
    } cases[] = {
        {1, true, false, false},
        {2, false, true, false},
        {8, false, false, true},
        {4 | 16, false, false, false},
        {1 | 2 | 8, true, true, true},
    };
    for (const auto& c : cases)
    {
        body.SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
        // A quarter turn about the y axis, as 0.7071 is the sine and cosine of 45 degrees. The
        // body is a root, so its local scale is also its world scale.
        body.SetRotation(Quaternionf(0.0f, 0.70710677f, 0.0f, 0.70710677f));
        body.SetLocalScale(Vector3f(2.0f, 2.0f, 2.0f));
        // The setters tell the animator themselves; start each case from a known transform.
        xform& avatarX = animator.GetRuntime().m_AvatarMemory->m_AvatarX;
        avatarX = xform();
        // Nines cannot be mistaken for the body's position of 1, 2, 3. With flags 2, for example,
        // x must still be 9, so the position test gives false as expected.
        avatarX.t = float4(9.0f, 9.0f, 9.0f, 9.0f);
        MessageData data(kMessageParameterInt, c.flags);
        animator.SendMessageAny(kOnTransformChanged, data);
        // Compares the outcome with the expected flag, so a part that was copied without its bit
        // fails just like one that was not copied. The fourth component must become 0 for a
        // position and 1 for a scale.
        EXPECT_EQ(avatarX.t.x() == 1.0f && avatarX.t.w() == 0.0f, c.position) << c.flags;
        EXPECT_EQ(std::abs(avatarX.q.y() - 0.70710677f) < 1e-5f, c.rotation) << c.flags;
        EXPECT_EQ(std::abs(avatarX.s.x() - 2.0f) < 1e-5f && avatarX.s.w() == 1.0f, c.scale) << c.flags;
    }
}

TEST_F(AnimatorTest, RemovingTheMiddleOfThreeMovesTheLastIntoItsSlotAndModesPickTheList)
{
    Animator* animators[3];
    for (Animator*& a : animators)
    {
        a = &Rig();
        a->SetRuntimeAnimatorController(&Controller(set));
    }
    const AnimatorManager& manager = *GetAnimatorManager();
    // Removal fills the gap with the last entry: from 0, 1, 2 the list becomes 0, 2, and the moved
    // animator's index must change from 2 to 1. A stale index would make its own later removal hit
    // the wrong slot.
    animators[1]->RemoveFromManagers();
    EXPECT_EQ(manager.GetAnimators(), (AnimatorManager::AnimatorList{animators[0], animators[2]}));
    EXPECT_EQ(animators[2]->GetManagerIndex(), 1);
    EXPECT_EQ(animators[1]->GetManagerIndex(), -1);

    // Changing the mode moves a listed animator between lists. It leaves slot 0 of the normal
    // list, the remaining animator drops from index 1 to 0, and the moved one gets index 0 in the
    // physics list.
    animators[0]->SetUpdateMode(Animator::kUpdatePhysics);
    EXPECT_EQ(manager.GetFixedAnimators(), (AnimatorManager::AnimatorList{animators[0]}));
    EXPECT_EQ(animators[0]->GetManagerIndex(), -1);
    EXPECT_EQ(animators[0]->GetPhysicsManagerIndex(), 0);
    EXPECT_EQ(manager.GetAnimators(), (AnimatorManager::AnimatorList{animators[2]}));
    EXPECT_EQ(animators[2]->GetManagerIndex(), 0);

    // Unscaled time shares the normal list, so nothing moves.
    animators[2]->SetUpdateMode(Animator::kUpdateUnscaledTime);
    EXPECT_EQ(manager.GetAnimators(), (AnimatorManager::AnimatorList{animators[2]}));

    // Disabling takes it out; a stale index on load is put right by the awake.
    animators[2]->SetEnabled(false);
    EXPECT_TRUE(manager.GetAnimators().empty());
    EXPECT_FALSE(animators[2]->IsInManagerList());
}

TEST_F(AnimatorTest, CullingByRenderersFollowsTheirVisibilityAndTheirDestruction)
{
    Animator& animator = Rig();
    animator.SetCullingMode(Animator::kCullBasedOnRenderers);
    // In this mode an animator with no renderers counts as not visible.
    EXPECT_FALSE(animator.IsVisible());
    EXPECT_TRUE(animator.GetCulledRenderers().empty());

    // Only an add to the animator's own object re-runs the set-up, which then collects the whole
    // hierarchy.
    std::string error;
    // Added to the child, so the animator hears nothing and its list stays empty until the next
    // set-up.
    Renderer* first = static_cast<Renderer*>(AddComponentByName(*hand->GetGameObjectPtr(), "MeshRenderer", error));
    ASSERT_NE(first, nullptr) << error;
    EXPECT_TRUE(animator.GetCulledRenderers().empty());
    Renderer* second = static_cast<Renderer*>(AddComponentByName(animator.GetGameObject(), "MeshRenderer", error));
    ASSERT_NE(second, nullptr) << error;
    // The set-up run by the second add also picks up the child's earlier renderer, which makes
    // two.
    ASSERT_EQ(animator.GetCulledRenderers().size(), 2u);
    EXPECT_FALSE(animator.IsVisible());
    // The animator's own object comes first, then its children.
    EXPECT_EQ(animator.GetCulledRenderers()[0], second);

    first->BecameVisible();
    second->BecameVisible();
    EXPECT_TRUE(animator.IsVisible());
    // One visible renderer is enough: the second still shows, so the animator stays visible.
    first->BecameInvisible();
    EXPECT_TRUE(animator.IsVisible());
    // Destroying a renderer must drop it from the list, or the animator would keep a dangling
    // pointer. Only the hidden one is left, so visibility is lost as well.
    DestroyObjectImmediateUnderRules(second, true);
    EXPECT_EQ(animator.GetCulledRenderers(), (std::vector<Renderer*>{first}));
    EXPECT_FALSE(animator.IsVisible());
    first->BecameVisible();
    EXPECT_TRUE(animator.IsVisible());

    // Leaving the renderer mode empties the list, and visibility no longer depends on any
    // renderer.
    animator.SetCullingMode(Animator::kCullAlwaysAnimate);
    EXPECT_TRUE(animator.GetCulledRenderers().empty());
    EXPECT_TRUE(animator.IsVisible());
}
} // namespace animator_component_test

namespace animator_component_test
{
// Appends the event code and ignores the object. The user data must be a vector of int that
// outlives the registration.
void RecordEvent(void* userData, Object*, int eventCode) { static_cast<std::vector<int>*>(userData)->push_back(eventCode); }

TEST_F(AnimatorTest, DeactivationTellsTheListenersFreesTheRuntimeAndDelistsAndTheAwakeRebuildsIt)
{
    Animator& animator = Rig();
    animator.SetRuntimeAnimatorController(&Controller(set));
    ASSERT_TRUE(animator.HasRuntime());
    std::vector<int> events;
    AddEvent(animator, &RecordEvent, &events);
    animator.GetGameObject().SetActive(false);
    // Exactly one event is expected, so a release that reported twice would fail here.
    EXPECT_EQ(events, (std::vector<int>{Animator::kRuntimeReleasedEvent}));
    EXPECT_EQ(animator.GetRuntime().m_AvatarMemory, nullptr);
    EXPECT_EQ(animator.GetRuntime().m_AvatarConstant, nullptr);
    EXPECT_FALSE(animator.IsInManagerList());

    animator.GetGameObject().SetActive(true);
    EXPECT_TRUE(animator.IsInManagerList());
    // Reactivation awakes the component, which rebuilds and lists it again, once.
    EXPECT_TRUE(animator.HasRuntime());
    EXPECT_EQ(GetAnimatorManager()->GetAnimators(), (AnimatorManager::AnimatorList{&animator}));
    // The listener points at a local vector, so it is removed before that vector goes out of
    // scope. A later release would otherwise write to it.
    RemoveEvent(animator, &RecordEvent, &events);
}
} // namespace animator_component_test

namespace animator_component_test
{
TEST_F(AnimatorTest, PreparationRebuildsAReleasedRuntimeAndScalesTheDeltaBySpeed)
{
    Animator& animator = Rig();
    EXPECT_FALSE(animator.PrepareForEvaluation()) << "no controller";
    animator.SetRuntimeAnimatorController(&Controller(set));
    // Drops the runtime but keeps the controller, so the preparation has what it needs to build
    // again and returns true.
    animator.ReleaseRuntime();
    ASSERT_TRUE(animator.PrepareForEvaluation());
    const struct
    {
        float speed, delta, expected;
    } cases[] = {{1.0f, 0.02f, 0.02f}, {2.0f, 0.02f, 0.04f}, {-0.5f, 0.02f, -0.01f}, {0.0f, 0.02f, 0.0f}};
    // The stored delta is speed times delta: 2 times 0.02 gives 0.04. A speed of -0.5 gives -0.01,
    // so negative steps pass through unclamped, and a speed of 0 gives 0.
    for (const auto& c : cases)
    {
        animator.SetSpeed(c.speed);
        animator.PrepareDeltaTime(c.delta);
        EXPECT_FLOAT_EQ(animator.GetRuntime().m_AvatarInput->m_DeltaTime, c.expected) << c.speed;
    }
}
} // namespace animator_component_test
