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
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"
#include "Tests/Runtime/Animation/Support/AnimatorClipBuilder.h"
#include "Tests/Runtime/Mono/Behaviour/BehaviourTestSupport.h"

// A controller holding its clips and the bindings made of them, as a loaded one does.
class ScriptedClipController : public RuntimeAnimatorController
{
    DECLARE_OBJECT_CLASS(ScriptedClipController, RuntimeAnimatorController, 227)
public:
    ScriptedClipController(MemoryLabel label, ObjectCreationMode mode) : RuntimeAnimatorController(label, mode) {}

    const rezizuv::ControllerConstant* constant = nullptr;
    AnimationSetBindings* bindings = nullptr;
    AnimationClipVector clips;
    const rezizuv::ControllerConstant* GetControllerConstant() override { return constant; }
    AnimationSetBindings* GetAnimationSetBindings() override { return bindings; }
    void GetAnimationClips(AnimationClipVector& out) override { out = clips; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
    }
};

IMPLEMENT_OBJECT_CLASS(ScriptedClipController)
IMPLEMENT_OBJECT_SERIALIZE(ScriptedClipController)

namespace animator_script_test
{
using namespace animation_test_support;

void RegisterScriptingAnimationAndControllerClasses()
{
    RegisterDefaultAndScriptingClasses();
    RegisterAnimationModuleClasses();
    ScriptedClipController::RegisterClass();
}

uint32_t Crc(const char* text)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), text, std::strlen(text)));
}

struct CacheInstalled
{
    CacheInstalled() { CreateGenericBindingCache(); }
    ~CacheInstalled() { DestroyGenericBindingCache(); }
};

class AnimatorScriptTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(BehaviourRuntimeStarted()); }

    // One second of the child "Hand" moving from x 0 to 1 and the root from x 0 to 4, with an
    // event calling "NoArgument" at 0.25 s.
    ScriptedClipController& Controller(uint32_t layers)
    {
        AnimatorClipLayout layout;
        layout.denseCurves = 6;
        layout.sampleRate = 1.0f;
        layout.stopTime = 1.0f;
        layout.denseSamples = {0, 0, 0, 0, 0, 0, 1, 0, 0, 4, 0, 0};
        layout.bindings = {Binding(Crc("Hand"), 1, 4), Binding(0, 1, 4)};
        AnimationClip& clip = NewAnimatorClip(layout);
        clip.SetAnimationType(AnimationClip::kGeneric);
        AnimationEvent event;
        event.functionName = "NoArgument";
        event.time = 0.25f;
        clip.AddEvent(event);
        StateMachineConstant* machine = b.Machine({b.State(NameID("Play"), {}, {b.Tree({b.Leaf(0)})})}, {}, 0, 1);
        ScriptedClipController* controller = ProduceObject<ScriptedClipController>(kMemAnimation, kCreateObjectDefault);
        Object::AssignNewInstanceID(controller);
        for (uint32_t l = 0; l < layers; ++l)
            controller->clips.push_back(PPtr<AnimationClip>(&clip));
        controller->constant = layers == 1 ? b.Controller({b.Layer(0, 0, NameID("Base"))}, {machine}, {})
                                           : b.Controller({b.Layer(0, 0, NameID("Base")), b.Layer(0, 0, NameID("Upper"))}, {machine}, {});
        controller->bindings = CreateAnimationSetBindings(controller->constant, controller->clips.data(),
                                                          uint32_t(controller->clips.size()), constants);
        return *controller;
    }

    // The tests' reference humanoid as an avatar asset.
    Avatar& HumanAvatar()
    {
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
        Varav::GameObject* walker = world.NewGameObject("Walker");
        std::string error;
        Animator* animator = static_cast<Animator*>(AddComponentByName(*walker, "Animator", error));
        EXPECT_NE(animator, nullptr) << error;
        for (const char* script : scripts)
            world.AddBehaviour(*walker, script);
        Varav::GameObject* handObject = world.NewGameObject("Hand");
        handObject->GetTransformPtr()->SetParent(walker->GetTransformPtr(), kLinksOnly);
        hand = handObject->GetTransformPtr();
        handObject->Activate();
        walker->Activate();
        animator->SetAvatar(avatar);
        animator->SetRuntimeAnimatorController(&Controller(layers));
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
    while (hand->GetLocalPosition().x < 0.6f)
    {
        const float before = hand->GetLocalPosition().x;
        world.Frame(0.1);
        const float after = hand->GetLocalPosition().x;
        ASSERT_GT(after, before) << "the animator plays";
        const bool passes = before < 0.25f && after >= 0.25f;
        EXPECT_EQ(world.TakeTrace(), passes ? "None" : "") << before << " to " << after;
        fired += passes ? 1 : 0;
    }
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
        EXPECT_NEAR(walker.GetPosition().x, -3.0f, 1e-4f) << frame;
        EXPECT_NEAR(animator.GetRootPosition().x, -3.0f, 1e-4f) << "the avatar follows what the script did";
    }
    // The children are still the curves'.
    EXPECT_GT(hand->GetLocalPosition().x, 0.1f);
}

TEST_F(AnimatorScriptTest, AHumanoidsScriptGetsOnAnimatorIKForEachIKLayerEveryFrame)
{
    Animator& humanoid = Walker({"IKListener"}, &HumanAvatar(), 2);
    ASSERT_TRUE(humanoid.HasRuntime());
    for (int frame = 0; frame < 2; ++frame)
    {
        world.Frame(0.1);
        EXPECT_EQ(world.TakeTrace(), "IK:0 IK:1") << frame;
    }
    // Without an avatar there is no human and no IK pass.
    Walker({"IKListener"}, nullptr, 2);
    world.Frame(0.1);
    EXPECT_EQ(world.TakeTrace(), "IK:0 IK:1") << "only the humanoid's";
}
} // namespace animator_script_test
