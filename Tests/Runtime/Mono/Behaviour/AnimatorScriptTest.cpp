// An animator played by the player loop under real script behaviours: its clip's animation events
// reach the scripts' functions as the state's time passes them, and a script's "OnAnimatorMove"
// takes the place of the root motion the curves would apply.
// Built outside the unity batch: the seam's curve record shares its name with the legacy binder's.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationEvent.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/Rezizuv/Controller.h"
#include "Runtime/Animation/Rezizuv/HumanPose.h"
#include "Runtime/Animation/Rezizuv/MuscleClip.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"
#include "Tests/Runtime/Animation/Support/AnimatorClipBuilder.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Tests/Runtime/Mono/Behaviour/BehaviourTestSupport.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"

namespace animator_script_test
{
using namespace animation_test_support;

// ControllerOf produces ClipSetController objects, so that class is registered on top of the
// animation module's own. The fixture hands this function to BehaviourWorld by address.
void RegisterScriptingAnimationAndControllerClasses()
{
    RegisterAnimationModuleClasses();
    ClipSetController::RegisterClass();
}

// Hashes the characters without the terminating zero. GenericClip names the child "Hand" in its
// binding by this hash, so the text must match the child's name exactly.
uint32_t Crc(const char* text)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), text, std::strlen(text)));
}

// Ties the binding cache to a scope. As the fixture's first member it is built before the world
// and destroyed after it, so the cache is there for as long as the world's animators are.
struct CacheInstalled
{
    CacheInstalled() { CreateGenericBindingCache(); }
    ~CacheInstalled() { DestroyGenericBindingCache(); }
};

// Builds walkers from three parts: a clip, a controller around it, and a game object with the
// animator and scripts. Most of the data comes from the one allocator, through the builder or
// directly, so a test only picks scripts, avatar and layer count.
class AnimatorScriptTest : public ::testing::Test
{
protected:
    // A fatal failure here makes gtest skip the test's body, so no case calls into scripts when
    // the runtime did not start.
    void SetUp() override { ASSERT_TRUE(BehaviourRuntimeStarted()); }

    // One second of the child "Hand" moving from x 0 to 1 and the root from x 0 to 4, with an
    // event calling "NoArgument" at 0.25 s.
    ClipSetController& Controller(uint32_t layers) { return ControllerOf(GenericClip(), layers); }

    AnimationClip& GenericClip()
    {
        AnimatorClipLayout layout;
        // Six curves are two positions of three floats each: curves 0 to 2 belong to the first
        // binding and 3 to 5 to the second.
        layout.denseCurves = 6;
        layout.sampleRate = 1.0f;
        layout.stopTime = 1.0f;
        // Two frames of six values, one second apart at this sample rate. The second frame has 1
        // in curve 0, the hand's x, and 4 in curve 3, the root's x. Between them the hand's x
        // equals the time in seconds, which the tests use as a clock.
        layout.denseSamples = {0, 0, 0, 0, 0, 0, 1, 0, 0, 4, 0, 0};
        // The order of the bindings decides which curves each one takes. Path 0 is the animator's
        // own object; the hash finds the child.
        layout.bindings = {Binding(Crc("Hand"), 1, 4), Binding(0, 1, 4)};
        AnimationClip& clip = NewAnimatorClip(layout);
        clip.SetAnimationType(AnimationClip::kGeneric);
        AnimationEvent event;
        event.functionName = "NoArgument";
        event.time = 0.25f;
        clip.AddEvent(event);
        return clip;
    }

    // A second of walking along +x by the motion curves while the spine bends forward.
    AnimationClip& HumanClip()
    {
        AnimatorClipLayout layout;
        layout.denseCurves = 4;
        layout.sampleRate = 1.0f;
        layout.stopTime = 1.0f;
        // Two frames of four values: x goes from 0 to 1, y and z stay at 0, and the fourth curve,
        // the muscle, goes from 0 to 1.
        layout.denseSamples = {0, 0, 0, 0, 1, 0, 0, 1};
        for (uint32_t slot = 0; slot < 4; ++slot)
            layout.bindings.push_back(Binding(0, slot, Animator::kClassID, kAnimatorMuscleCurveType));
        // Pairs each muscle slot with the index of its curve: the three motion slots read curves 0
        // to 2 and the first body muscle reads curve 3. A wrong index here would swap walking and
        // bending without any binding failing.
        layout.muscleSlots = {{rezizuv::kMotionTxSlot, 0},
                              {rezizuv::kMotionTxSlot + 1, 1},
                              {rezizuv::kMotionTxSlot + 2, 2},
                              {rezizuv::kFirstBodyMuscleSlot, 3}};
        AnimationClip& clip = NewAnimatorClip(layout);
        clip.SetAnimationType(AnimationClip::kHumanoid);
        return clip;
    }

    // Wraps one clip in a controller with a single state, "Play". With two layers both run the
    // same machine and the clip is listed twice, once for each layer. Any layer count other than 1
    // gives the two-layer controller, so the clip list only matches it for 1 and 2.
    ClipSetController& ControllerOf(AnimationClip& clip, uint32_t layers)
    {
        StateMachineConstant* machine = b.Machine({b.State(NameID("Play"), {}, {b.Tree({b.Leaf(0)})})}, {}, 0, 1);
        ClipSetController* controller = ProduceObject<ClipSetController>(kMemAnimation, kCreateObjectDefault);
        Object::AssignNewInstanceID(controller);
        for (uint32_t l = 0; l < layers; ++l)
            controller->clips.push_back(PPtr<AnimationClip>(&clip));
        LayerConstant* base = b.Layer(0, 0, NameID("Base"));
        LayerConstant* upper = b.Layer(0, 0, NameID("Upper"));
        // Only the base layer gets the full human mask here; the upper one keeps what the builder
        // gave it.
        rezizuv::InitFullHumanPoseMask(base->m_BodyMask);
        controller->constant = layers == 1 ? b.Controller({base}, {machine}, {}) : b.Controller({base, upper}, {machine}, {});
        // The bindings are made from the finished constant and the filled clip list, so both must
        // be set before this call.
        controller->bindings = CreateAnimationSetBindings(controller->constant, controller->clips.data(),
                                                          uint32_t(controller->clips.size()), constants);
        return *controller;
    }

    // The tests' reference humanoid as an avatar asset.
    Avatar& HumanAvatar()
    {
        // The reference pose is passed for both pose arguments, so the avatar's two poses agree.
        // The constant is allocated from the fixture's allocator, not by the avatar.
        ReferenceHumanoid humanoid = BuildReferenceHumanoid(constants);
        rezizuv::AvatarConstant* constant = rezizuv::CreateAvatarConstant(
            humanoid.skeleton, humanoid.referencePose, humanoid.referencePose, humanoid.human, nullptr, -1, rezizuv::xform(),
            constants);
        Avatar* avatar = ProduceObject<Avatar>(kMemAnimation, kCreateObjectDefault);
        Object::AssignNewInstanceID(avatar);
        avatar->SetAsset(constant, {});
        return *avatar;
    }

    // An active "Walker" with the animator, the scripts and a child "Hand".
    Animator& Walker(std::initializer_list<const char*> scripts, Avatar* avatar = nullptr, uint32_t layers = 1)
    {
        // Components, scripts and the child are all in place before anything is activated, so the
        // scripts and the animator wake up on a complete hierarchy. The child is activated before
        // its parent.
        Varav::GameObject* walker = world.NewGameObject("Walker");
        std::string error;
        Animator* animator = static_cast<Animator*>(AddComponentByName(*walker, "Animator", error));
        EXPECT_NE(animator, nullptr) << error;
        for (const char* script : scripts)
            world.AddBehaviour(*walker, script);
        Varav::GameObject* handObject = world.NewGameObject("Hand");
        handObject->GetTransformPtr()->SetParent(walker->GetTransformPtr(), kLinksOnly);
        // Each call points this at its own child, so after a second walker the first one's hand is
        // no longer reachable through the fixture.
        hand = handObject->GetTransformPtr();
        handObject->Activate();
        walker->Activate();
        animator->SetAvatar(avatar);
        // The controller plays the generic clip even when a human avatar is given. A test that
        // needs the muscle clip sets up its own controller from HumanClip.
        animator->SetRuntimeAnimatorController(&Controller(layers));
        // Drops whatever the scripts recorded during set-up, so the first trace a test reads holds
        // only the calls of its own frames.
        world.TakeTrace();
        return *animator;
    }

    CacheInstalled cache;
    BehaviourWorld world{&RegisterScriptingAnimationAndControllerClasses};
    rezizuv::memory::ChainedAllocator constants{1 << 16};
    ControllerBuilder b{constants};
    Transform* hand = nullptr;
};

TEST_F(AnimatorScriptTest, TheClipsEventsReachTheScriptsOnceAsTheStatePassesThem)
{
    Animator& animator = Walker({"EventReceiver"});
    ASSERT_TRUE(animator.IsInManagerList());
    // The hand's x is the state's time: the event goes out in the one frame that passes 0.25 s.
    int fired = 0;
    // Stops at 0.6, well before the clip's end at 1 s, so the time never wraps and the hand's x
    // only grows.
    while (hand->GetLocalPosition().x < 0.6f)
    {
        const float before = hand->GetLocalPosition().x;
        world.Frame(0.1);
        const float after = hand->GetLocalPosition().x;
        // This must be fatal: if the animator stood still, x would stay below 0.6 and the loop
        // would not end.
        ASSERT_GT(after, before) << "the animator plays";
        // The lower bound is strict and the upper one is not, so an event exactly on a frame's end
        // counts for that frame and not again for the next. With steps from 0.2 to 0.3, that frame
        // alone expects the call.
        const bool passes = before < 0.25f && after >= 0.25f;
        EXPECT_EQ(world.TakeTrace(), passes ? "None" : "") << before << " to " << after;
        fired += passes ? 1 : 0;
    }
    // Counts crossings, not calls. It shows that the loop really went past 0.25 s, so the trace
    // checks were not all for empty frames.
    EXPECT_EQ(fired, 1);

    animator.SetFireEvents(false);
    world.Frame(0.1);
    EXPECT_EQ(world.TakeTrace(), "");
}

TEST_F(AnimatorScriptTest, AScriptsOnAnimatorMoveTakesThePlaceOfTheRootCurves)
{
    Animator& animator = Walker({"RootMover"});
    Transform& walker = *animator.GetGameObject().GetTransformPtr();
    for (int frame = 0; frame < 3; ++frame)
    {
        world.Frame(0.1);
        EXPECT_EQ(world.TakeTrace(), "Move") << frame;
        // The root curve holds only values from 0 to 4, and about 1.2 after three frames, so -3
        // can come only from the script. Checking every frame shows that the curves do not win it
        // back later.
        EXPECT_NEAR(walker.GetPosition().x, -3.0f, 1e-4f) << frame;
        EXPECT_NEAR(animator.GetRootPosition().x, -3.0f, 1e-4f) << "the avatar follows what the script did";
    }
    // The children are still the curves'.
    EXPECT_GT(hand->GetLocalPosition().x, 0.1f);
}

TEST_F(AnimatorScriptTest, AHumanoidsScriptGetsOnAnimatorIKForEachIKLayerEveryFrame)
{
    // Two layers, so a frame should give two calls, with the layer's index in each and the base
    // layer first.
    Animator& humanoid = Walker({"IKListener"}, &HumanAvatar(), 2);
    ASSERT_TRUE(humanoid.HasRuntime());
    for (int frame = 0; frame < 2; ++frame)
    {
        world.Frame(0.1);
        EXPECT_EQ(world.TakeTrace(), "IK:0 IK:1") << frame;
    }
    // Without an avatar there is no human and no IK pass.
    Walker({"IKListener"}, nullptr, 2);
    // The first walker is still in the world and keeps adding its two calls. A call from the
    // second one would show as extra entries in the same trace.
    world.Frame(0.1);
    EXPECT_EQ(world.TakeTrace(), "IK:0 IK:1") << "only the humanoid's";
}

// What a script's static field holds, as the engine object of the class.
template <class T>
T* StaticObject(BehaviourWorld& world, const char* className, const char* field, int classID)
{
    // Static fields live in the class's vtable for a domain, so the value is read through the
    // current domain's. The script call that fills the field has to run first, and the class ID
    // must be that of T, since the cast below is not checked.
    MonoClass* klass = world.Script(className);
    MonoObject* value = nullptr;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass), mono_class_get_field_from_name(klass, field), &value);
    return static_cast<T*>(GetEngineObjectOfManagedObject(value, classID));
}

TEST_F(AnimatorScriptTest, TheReferenceHumanoidBuiltByScriptsWalksByItsMuscleClip)
{
    // Besides returning its report, this call fills the two static fields read next.
    ASSERT_EQ(CallStaticText(world.Script("AvatarBindingCases"), "BuildReference"), "valid True human True");
    Avatar* avatar = StaticObject<Avatar>(world, "AvatarBindingCases", "Reference", Avatar::GetClassIDStatic());
    Varav::GameObject* model =
        StaticObject<Varav::GameObject>(world, "AvatarBindingCases", "ReferenceModel", Varav::GameObject::GetClassIDStatic());
    ASSERT_NE(avatar, nullptr);
    ASSERT_NE(model, nullptr);
    Transform* spine = nullptr;
    // Depth-first search with an explicit stack from the model's root. It ends at the first match,
    // or with a null spine when the stack runs out.
    std::vector<Transform*> pending = {model->GetTransformPtr()};
    while (!pending.empty() && spine == nullptr)
    {
        Transform* t = pending.back();
        pending.pop_back();
        if (std::strcmp(t->GetGameObject().GetName(), "J_Spine") == 0)
            spine = t;
        for (int i = 0; i < t->GetChildrenCount(); ++i)
            pending.push_back(t->GetChildPtr(i));
    }
    ASSERT_NE(spine, nullptr);
    // Taken before the animator exists, so both comparisons below are against the pose the model
    // was built in.
    const Quaternionf rest = spine->GetLocalRotation();

    std::string error;
    Animator* animator = static_cast<Animator*>(AddComponentByName(*model, "Animator", error));
    ASSERT_NE(animator, nullptr) << error;
    animator->SetAvatar(avatar);
    animator->SetRuntimeAnimatorController(&ControllerOf(HumanClip(), 1));
    ASSERT_TRUE(animator->HasRuntime());
    ASSERT_TRUE(animator->IsInManagerList());
    EXPECT_EQ(animator->GetAvatarRoot(), model->GetTransformPtr());

    float walked = 0.0f;
    // Four frames of 0.1 s stay inside the one-second clip, so x must grow on each of them without
    // a loop setting it back. As walked starts at 0, the first frame already has to move the
    // model.
    for (int frame = 0; frame < 4; ++frame)
    {
        world.Frame(0.1);
        const float x = model->GetTransformPtr()->GetPosition().x;
        EXPECT_GT(x, walked) << "frame " << frame << ": the motion curves carry the model forward";
        walked = x;
    }
    // The motion curve's x is the state's time; the human's scale carries it into the scene.
    const float scale = avatar->GetAsset()->m_Human.Get()->m_Scale;
    // Reads the time the clip was really sampled at instead of assuming 0.4 s. The curve gives x =
    // time, so at 0.4 s the model should stand at 0.4 times the scale.
    const float played = animator->GetRuntime().m_AvatarWorkspace->m_ControllerWorkspace->m_PlayedClips[0].m_Time;
    EXPECT_NEAR(walked, played * scale, 1e-3f);
    const Quaternionf bent = spine->GetLocalRotation();
    // The dot product of two unit quaternions is the cosine of half the angle between them, and
    // its sign is dropped because q and -q are the same rotation. Below 0.9999 means a turn of
    // more than about 1.6 degrees.
    EXPECT_LT(std::fabs(Dot(rest, bent)), 0.9999f) << "the spine muscle turned the spine";

    // A clip without muscle data samples nothing but puts the body back in its default pose.
    AnimationClip& empty = NewClip();
    empty.SetAnimationType(AnimationClip::kHumanoid);
    // Pins down the case under test: with a muscle clip present, SampleClip would take another
    // path.
    ASSERT_EQ(empty.GetMuscleClip(), nullptr);
    EXPECT_FALSE(animator->SampleClip(empty, 0.5f));
    // Above 0.99999 leaves at most about half a degree from the rest pose. The bend shown above
    // makes this a real reset, not a spine that never moved.
    EXPECT_GT(std::fabs(Dot(rest, spine->GetLocalRotation())), 0.99999f) << "the spine stands straight again";
}
} // namespace animator_script_test
