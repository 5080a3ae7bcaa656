// An animator frame: Animator::EvaluateAnimators over 1, 16 and 100 animators of one generic rig
// (a body with ten animated children), and over 100 generic and 20 humanoid animators, inline and
// with 1, 2 and 8 workers, against the same animators evaluated one by one with Animator::Update,
// as a caller without the list would.

#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Animation/Rezizuv/Controller.h"
#include "Runtime/Animation/Rezizuv/HumanPose.h"
#include "Runtime/Animation/Rezizuv/MuscleClip.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"
#include "Tests/Runtime/Animation/Support/AnimatorClipBuilder.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace rezizuv;
using namespace animation_test_support;

// Times whole animator frames in two ways: a batch evaluation over a list of animators, and a
// plain loop that updates each one. A single static world builds one generic and one humanoid
// controller in memory, then hands out animators from two growing pools, so paired benchmarks work
// on the same objects. Worker threads are a global setting that each benchmark chooses before its
// loop. The clips find their targets by hashed child names, so the rig and the clip must use the
// same names.
const int kChildren = 10;
const float kFrame = 1.0f / 60.0f;

// A binding stores this hash in place of the path text, so GenericClip must hash exactly the names
// that NewAnimator gives the children.
uint32_t PathCrc(const std::string& text)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), text.data(), text.size()));
}

struct World
{
    World()
    {
        ClearEngineCallbackLists();
        CreateGenericBindingCache();
        CreateEventManager();
        // A by-value member would be constructed before this body, ahead of the three calls above.
        scope = new AnimationTestScope();
        Animator::RegisterClass();
        ClipSetController::RegisterClass();
        // Comes after both extra classes have been registered, so they are part of the
        // initialisation.
        Object::InitializeClasses();
        Animator::InitializeClass();
        GetMessageRegistry().Initialize();
        generic = &Controller(GenericClip(), false);
        ReferenceHumanoid humanoid = BuildReferenceHumanoid(constants);
        AvatarConstant* constant = CreateAvatarConstant(humanoid.skeleton, humanoid.referencePose, humanoid.referencePose,
                                                        humanoid.human, nullptr, -1, xform(), constants);
        human = ProduceObject<Avatar>(kMemAnimation, kCreateObjectDefault);
        Object::AssignNewInstanceID(human);
        // The avatar's constant is allocated from the constants arena, which therefore has to live
        // as long as the avatar.
        human->SetAsset(constant, {});
        humanController = &Controller(HumanClip(), true);
    }

    // Ten children moving along their own line over a looped second.
    AnimationClip& GenericClip()
    {
        AnimatorClipLayout layout;
        // Three curves for each child, thirty in all, shared by the ten bindings added below.
        layout.denseCurves = 3 * kChildren;
        layout.sampleRate = 1.0f;
        layout.stopTime = 1.0f;
        layout.loop = true;
        // Samples are laid out frame by frame, with every child's triple inside a frame. Frame 0
        // is all zeros and frame 1 holds (c, 1, 0), so child 3 travels from (0, 0, 0) to (3, 1, 0)
        // in one second.
        for (int frame = 0; frame < 2; ++frame)
            for (int c = 0; c < kChildren; ++c)
                layout.denseSamples.insert(layout.denseSamples.end(), {float(frame * c), float(frame), 0.0f});
        // Bindings go in the same child order as the samples. Another order would move the wrong
        // children.
        for (int c = 0; c < kChildren; ++c)
            layout.bindings.push_back(Binding(PathCrc("C" + std::to_string(c)), 1, 4));
        AnimationClip& clip = NewAnimatorClip(layout);
        clip.SetAnimationType(AnimationClip::kGeneric);
        return clip;
    }

    // Motion along +x.
    AnimationClip& HumanClip()
    {
        AnimatorClipLayout layout;
        layout.denseCurves = 3;
        layout.sampleRate = 1.0f;
        layout.stopTime = 1.0f;
        layout.loop = true;
        // Two frames of three values: (0, 0, 0) at the start and (1, 0, 0) after one second.
        layout.denseSamples = {0, 0, 0, 1, 0, 0};
        for (int slot = 0; slot < 3; ++slot)
            layout.bindings.push_back(Binding(0, uint32_t(kMotionTxSlot + slot), Animator::kClassID, kAnimatorMuscleCurveType));
        // Each pair joins a motion slot to the index of its dense curve, matching the order of the
        // bindings above.
        layout.muscleSlots = {{kMotionTxSlot, 0}, {kMotionTxSlot + 1, 1}, {kMotionTxSlot + 2, 2}};
        AnimationClip& clip = NewAnimatorClip(layout);
        clip.SetAnimationType(AnimationClip::kHumanoid);
        return clip;
    }

    // Both controllers have one layer and one state that plays the single clip. Only the humanoid
    // one has its layer's body mask filled in.
    ClipSetController& Controller(AnimationClip& clip, bool fullBody)
    {
        ControllerBuilder b(constants);
        StateMachineConstant* machine = b.Machine({b.State(NameID("Play"), {}, {b.Tree({b.Leaf(0)})})}, {}, 0, 1);
        LayerConstant* layer = b.Layer(0, 0, NameID("Base"));
        if (fullBody)
            InitFullHumanPoseMask(layer->m_BodyMask);
        ControllerConstant* constant = b.Controller({layer}, {machine}, {});
        ClipSetController* controller = ProduceObject<ClipSetController>(kMemAnimation, kCreateObjectDefault);
        Object::AssignNewInstanceID(controller);
        controller->clips.push_back(PPtr<AnimationClip>(&clip));
        controller->constant = constant;
        // The bindings are worked out from the controller constant and the clip list, so both must
        // be in place first. The count of 1 matches the one clip pushed above.
        controller->bindings = CreateAnimationSetBindings(constant, controller->clips.data(), 1, constants);
        return *controller;
    }

    Animator& NewAnimator(bool humanoid)
    {
        Varav::GameObject* body = NewGameObjectWithComponents("Body", "Transform", "Animator", nullptr);
        // Humanoid animators get the same ten children, so both kinds have equally large
        // hierarchies. The children are attached before the controller is set, so the hierarchy is
        // complete by then.
        for (int c = 0; c < kChildren; ++c)
        {
            Varav::GameObject* child = NewGameObjectWithComponents(("C" + std::to_string(c)).c_str(), "Transform", nullptr);
            child->GetTransformPtr()->SetParent(body->GetTransformPtr(), kLinksOnly);
        }
        Animator& animator = *static_cast<Animator*>(body->FindComponentDerived(Animator::kClassID));
        // The avatar goes in before the controller, so the animator already has it when the
        // controller arrives.
        if (humanoid)
            animator.SetAvatar(human);
        animator.SetRuntimeAnimatorController(humanoid ? humanController : generic);
        return animator;
    }

    // Made once and kept: the animators of every run come from here.
    std::vector<Animator*>& Animators(size_t genericCount, size_t humanCount)
    {
        // The pools only grow. After a request for 100, a request for 16 makes nothing new and
        // lists the first 16.
        while (genericPool.size() < genericCount)
            genericPool.push_back(&NewAnimator(false));
        while (humanPool.size() < humanCount)
            humanPool.push_back(&NewAnimator(true));
        // Generic animators come first, then humanoid ones. The returned list is shared, and the
        // next call overwrites it.
        list.assign(genericPool.begin(), genericPool.begin() + long(genericCount));
        list.insert(list.end(), humanPool.begin(), humanPool.begin() + long(humanCount));
        return list;
    }

    // Holds the avatar and controller constants. As the first member it is ready before the
    // constructor body uses it, and it is destroyed last.
    memory::ChainedAllocator constants{1 << 16};
    AnimationTestScope* scope = nullptr;
    ClipSetController* generic = nullptr;
    ClipSetController* humanController = nullptr;
    Avatar* human = nullptr;
    std::vector<Animator*> genericPool, humanPool, list;
};

World& TheWorld()
{
    static World world;
    return world;
}

void UseWorkers(int workers)
{
    // The old scheduler goes first, so a change from 2 to 8 workers builds a new one. With 0 none
    // is left and the evaluation runs inline.
    DestroyJobScheduler();
    if (workers > 0)
        CreateJobScheduler(workers);
}

void BM_EvaluateAnimatorsGeneric(benchmark::State& state)
{
    std::vector<Animator*>& animators = TheWorld().Animators(size_t(state.range(0)), 0);
    UseWorkers(0);
    for (auto _ : state)
    {
        // One frame takes both calls, over the same list and with the same time step but with the
        // two flags swapped.
        Animator::EvaluateAnimators(animators.data(), animators.size(), kFrame, true, false, 0.0f);
        Animator::EvaluateAnimators(animators.data(), animators.size(), kFrame, false, true, 0.0f);
    }
    // Items are animator frames, so runs over 1, 16 and 100 animators can be compared per
    // animator.
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_EvaluateAnimatorsGeneric)->Arg(1)->Arg(16)->Arg(100);

void BM_UpdateOneByOneGeneric(benchmark::State& state)
{
    // These are the same pooled objects the batch benchmark uses, and their playback carries on
    // from wherever earlier runs left it.
    std::vector<Animator*>& animators = TheWorld().Animators(size_t(state.range(0)), 0);
    UseWorkers(0);
    for (auto _ : state)
        for (Animator* animator : animators)
            animator->Update(kFrame);
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BM_UpdateOneByOneGeneric)->Arg(1)->Arg(16)->Arg(100);

// 100 generic and 20 humanoid animators; the argument is the worker count (0 inline).
void BM_EvaluateAnimatorsMixed(benchmark::State& state)
{
    std::vector<Animator*>& animators = TheWorld().Animators(100, 20);
    UseWorkers(int(state.range(0)));
    for (auto _ : state)
    {
        Animator::EvaluateAnimators(animators.data(), animators.size(), kFrame, true, false, 0.0f);
        Animator::EvaluateAnimators(animators.data(), animators.size(), kFrame, false, true, 0.0f);
    }
    // Takes the workers down again, so a later benchmark does not inherit them.
    UseWorkers(0);
    // 120 is the 100 generic plus 20 humanoid animators requested above, and has to change with
    // them.
    state.SetItemsProcessed(int64_t(state.iterations()) * 120);
}
// Work done on other threads is missing from the main thread's CPU time, so the rates are based on
// wall time.
BENCHMARK(BM_EvaluateAnimatorsMixed)->Arg(0)->Arg(1)->Arg(2)->Arg(8)->UseRealTime();

void BM_UpdateOneByOneMixed(benchmark::State& state)
{
    std::vector<Animator*>& animators = TheWorld().Animators(100, 20);
    UseWorkers(0);
    for (auto _ : state)
        for (Animator* animator : animators)
            animator->Update(kFrame);
    state.SetItemsProcessed(int64_t(state.iterations()) * 120);
}
// Wall time here too, so that the rate compares directly with the batch version.
BENCHMARK(BM_UpdateOneByOneMixed)->UseRealTime();
} // namespace

BENCHMARK_MAIN();
