// The animator's script surface as scripts use it, over whole player-loop frames: the name hash
// and the state records' name tests against zlib's CRC-32, parameters (damped, triggers, the
// managed vector forms), the short forms of Play, CrossFade and ForceStateNormalizedTime reaching
// their layers, the update-mode view, the rules for invalid layers, matches, null bones and
// recording without a runtime, the built humanoid's bones, and override controllers' clips.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/Rezizuv/ClipMuscleConstant.h"
#include "Runtime/Animation/Rezizuv/Controller.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"
#include "Tests/Runtime/Mono/Behaviour/AnimatorScriptSupport.h"
#include "Tests/Runtime/Mono/Behaviour/BehaviourTestSupport.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"

namespace animator_api_test
{
using namespace rezizuv;
using namespace animation_test_support;
using namespace animator_script_support;

void RegisterApiClasses()
{
    RegisterAnimationModuleClasses();
}

// Layer 0 "Base" plays "Idle" (1.5 s) and goes to "Walk" (2 s) in a quarter second on the
// trigger "Go"; layer 1 "Upper" plays "Wave" (1 s) and also has "Run" (1 s), which no other layer
// has. Parameters: "Speed" 0 and the trigger "Go". All states loop.
struct MovesController
{
    MovesController()
    {
        clips = {NewTimedClip("idle", 1.5f), NewTimedClip("walk", 2.0f), NewTimedClip("wave", 1.0f), NewTimedClip("run", 1.0f)};
        ControllerBuilder b(blobs);
        TransitionConstant* go = b.Transition(1, {b.Condition(kConditionIf, NameID("Go"))}, 0.25f, 0.0f, NameID("Idle -> Walk"));
        StateConstant* idle = b.State(NameID("Idle"), {go}, {b.Tree({b.Leaf(0)})});
        StateConstant* walk = b.State(NameID("Walk"), {}, {b.Tree({b.Leaf(1)})});
        StateConstant* wave = b.State(NameID("Wave"), {}, {b.Tree({b.Leaf(2)})});
        StateConstant* run = b.State(NameID("Run"), {}, {b.Tree({b.Leaf(3)})});
        for (StateConstant* state : {idle, walk, wave, run})
            state->m_Loop = true;
        StateMachineConstant* base = b.Machine({idle, walk}, {}, 0, 1);
        StateMachineConstant* upper = b.Machine({wave, run}, {}, 0, 1);
        ControllerConstant* constant = b.Controller({b.Layer(0, 0, NameID("Base")), b.Layer(1, 0, NameID("Upper"), 0.25f)}, {base, upper},
                                                    {{NameID("Speed"), kFloatType, 0.0f}, {NameID("Go"), kTriggerType, 0.0f}});
        StoredAnimatorController stored;
        stored.name = "Moves";
        stored.body.m_Allocator = &blobs;
        stored.body.m_Controller = constant;
        stored.body.m_ControllerSize = 4096;
        stored.body.m_TOS = {{NameID("Base"), "Base"}, {NameID("Upper"), "Upper"}, {NameID("Idle"), "Idle"},
                             {NameID("Walk"), "Walk"}, {NameID("Wave"), "Wave"},   {NameID("Run"), "Run"}};
        for (AnimationClip* clip : clips)
            stored.body.m_AnimationClips.push_back(PPtr<AnimationClip>(clip));
        const std::vector<uint8_t> bytes = WriteStream(stored);
        controller = &NewScriptlessObject<AnimatorController>();
        MemoryCacheReader provider(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
        controller->SerializeRead(transfer);
        transfer.GetCachedReader().EndRead();
        controller->AwakeAfterLoad(2);
    }

    memory::ChainedAllocator blobs{1 << 16};
    std::vector<AnimationClip*> clips;
    AnimatorController* controller = nullptr;
};

} // namespace animator_api_test

class AnimatorApiTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(BehaviourRuntimeStarted()); }

    // The controller, its clips and an animator "Mover" playing it, handed to the scripts.
    Animator& Mover()
    {
        moves = std::make_unique<animator_api_test::MovesController>();
        Varav::GameObject* object = NewGameObjectWithComponents("Mover", "Transform", "Animator", nullptr);
        Animator& animator = *static_cast<Animator*>(object->FindComponentDerived(Animator::kClassID));
        animator.SetRuntimeAnimatorController(moves->controller);
        EXPECT_TRUE(animator.HasRuntime());
        world.SetStatic("AnimatorApiCases", "Mover", ManagedWrapperOf(&animator));
        world.SetStatic("AnimatorApiCases", "Controller", ManagedWrapperOf(moves->controller));
        world.SetStatic("AnimatorApiCases", "Sprint", ManagedWrapperOf(animator_api_test::NewTimedClip("sprint", 1.0f)));
        return animator;
    }

    std::vector<std::string> Case(const char* method)
    {
        return animator_api_test::ScriptCaseLines(CallStaticText(world.Script("AnimatorApiCases"), method));
    }

    animator_script_support::AnimatorServices services;
    BehaviourWorld world{&animator_api_test::RegisterApiClasses};
    std::unique_ptr<animator_api_test::MovesController> moves;
};

// The hash is zlib's CRC-32 of the UTF-8 bytes; a state record names a state by either of its two
// hashes, with nameHash the path's, and a tag or a transition by its own.
TEST_F(AnimatorApiTest, RecordsNameTheirStatesByTheHashOfTheText)
{
    EXPECT_EQ(Case("Hashes"), (std::vector<std::string>{"empty 0 null 0 abc 891568578", "default record: True True loop False",
                                                        "mask: (1, 1, 1) 0 then (0, 0.5, 1) 0.25"}));

    const int name = animator_api_test::ZlibHash("Idle");
    const int path = animator_api_test::ZlibHash("Base Layer.Idle");
    world.SetStatic("AnimatorApiCases", "NameHash", world.BoxInt(name));
    world.SetStatic("AnimatorApiCases", "PathHash", world.BoxInt(path));
    const std::vector<std::string> texts = {"Idle", "idle", "Base Layer.Idle", "base layer.idle", "Walk", "", "Idle "};
    std::vector<std::string> expected;
    for (const std::string& text : texts)
    {
        const int hash = animator_api_test::ZlibHash(text);
        expected.push_back(text + ": state " + (hash == name || hash == path ? "True" : "False") + " tag " + (hash == path ? "True" : "False") +
                           " transition " + (hash == name ? "True" : "False") + " user " + (hash == path ? "True" : "False"));
    }
    expected.push_back("nameHash is the path's: True, tagHash " + std::to_string(path) + ", loop True");
    EXPECT_EQ(Case("NameTests"), expected);
}

TEST_F(AnimatorApiTest, ParametersTriggersAndTheUpdateModeViewOverFrames)
{
    Mover();
    world.Frame(0.1);
    EXPECT_EQ(Case("Parameters"), (std::vector<std::string>{
                                      "damped from 0: 0.5",
                                      "damp time 0: 1",
                                      "damped by hash from 1 to 0, damp 0.3 dt 0.1: 0.75",
                                      "vector: (0, 0, 0) (0, 0, 0) rotation: (0, 0, 0, 1) (0, 0, 0, 1)",
                                      "after setting them: (0, 0, 0) (0, 0, 0, 1) speed 0.75",
                                      "animatePhysics: False AnimatePhysics True Normal False",
                                      "in transition before the frame: False",
                                  }));
    world.Frame(0.05);
    EXPECT_EQ(Case("InTransition"), (std::vector<std::string>{"in transition: True next Walk True"}));
    for (const LoggedEntry& entry : world.logs())
        ADD_FAILURE() << "logged: " << entry.message;
}

// Layer -1 finds the one layer with the state; a layer given is the only one tried; the default
// time leaves a state that already plays alone, and ForceStateNormalizedTime sets the base
// layer's time.
TEST_F(AnimatorApiTest, PlayAndCrossFadeShortFormsReachTheirLayersOverFrames)
{
    Mover();
    world.Frame(0.1);
    const struct
    {
        const char* step;
        double frame;
        std::vector<std::string> lines;
    } steps[] = {
        {"PlayRunOnBase", 0.1, {"base Idle True upper Wave True"}},
        {"PlayRunAnywhere", 0.1, {"base Idle True upper Run True"}},
        {"PlayIdleAgain", 0.1, {"base Idle True not restarted True"}},
        {"ForceHalfWay", 0.1, {"base Idle True time 0.5"}},
        {"CrossFadeToWalk", 0.05, {"in transition True next Walk True progress 1/6 True"}},
        {"CrossFadeWalkOnUpper", 0.05, {"upper Run True in transition False"}},
    };
    for (const auto& step : steps)
    {
        ASSERT_EQ(Case(step.step), std::vector<std::string>{"asked"}) << step.step;
        world.Frame(step.frame);
        EXPECT_EQ(Case("Report"), step.lines) << step.step;
    }
    // "Run" on layer 0 and "Walk" on layer 1 are asked of a layer that does not have them: the
    // goto is simply not taken, with nothing logged.
    for (const LoggedEntry& entry : world.logs())
        ADD_FAILURE() << "logged: " << entry.message;
}

// Where the animator's own rules hold over the short descriptions: an invalid layer weighs 1 as
// layer 0 and 0 otherwise, a null transform is no bone, recording needs a runtime, and a target
// set during a match is refused while the match goes on to its own target.
TEST_F(AnimatorApiTest, InvalidLayersNullBonesRecordingWithoutRuntimeAndSetTargetDuringAMatch)
{
    Mover();
    world.Frame(0.1);
    EXPECT_EQ(Case("WithoutRuntime"), (std::vector<std::string>{
                                          "weights: layer 0 1 layer 3 0 layer -1 0",
                                          "IsBoneTransform(null): False False",
                                          "inactive, after StartRecording(10): start -1 stop -1 playback -1",
                                          "then StartPlayback: playback 0",
                                          "without controller, recording: StartPlayback gives -1",
                                      }));
    EXPECT_EQ(world.CountLogged("Invalid Layer Index"), 0);
    EXPECT_EQ(Case("InvalidLayers"), (std::vector<std::string>{"weights: layer 2 0 layer -1 0 layer 7 after set 0 name []"}));
    EXPECT_EQ(world.CountLogged("Invalid Layer Index"), 5);

    ASSERT_EQ(Case("HumanoidMatch"), (std::vector<std::string>{
                                         "bones: head True hips True left hand True jaw null",
                                         "IsBoneTransform: head True null False loose False",
                                         "goal 4: (0, 0, 0) weight 0",
                                         "matching True, SetTarget refused: matching True target rotation kept True",
                                     }));
    EXPECT_EQ(world.CountLogged("Calling Animator::SetTarget while already Matching Target does not have any effect"), 1);
    EXPECT_EQ(world.CountLogged("Invalid Goal Index"), 2);
    // Half of the idle's 1.5 s, and a little more.
    for (int i = 0; i < 10; ++i)
        world.Frame(0.1);
    EXPECT_EQ(Case("AfterHumanoidMatch"), std::vector<std::string>{"root at the match's own target: True matching False"});
}

// The goal and its weights a script sets in OnAnimatorIK are the ones that frame's IK pass solves.
TEST_F(AnimatorApiTest, GoalWeightsSetInOnAnimatorIKPlaceTheHandInThatFrame)
{
    Mover();
    ASSERT_EQ(Case("ReachingHumanoid"), std::vector<std::string>{"human True hand True"});
    world.Frame(0.1);
    EXPECT_EQ(Case("Reached"), std::vector<std::string>{"frames with OnAnimatorIK 1, hand at the goal True"});
}

TEST_F(AnimatorApiTest, OverrideControllersPairTheOriginalsAndPlayTheirOverrides)
{
    Mover();
    EXPECT_EQ(Case("Overrides"), (std::vector<std::string>{
                                     "before: idle->null walk->null wave->null run->null",
                                     "walk: sprint, never paired idle: null wave: null, nothing: null",
                                     "override removed: idle idle wave wave",
                                     "by clip: walk sprint",
                                     "clips set: idle->walk walk->run wave->null run->null",
                                     "null removes: idle->null walk->run",
                                 }));
    world.Frame(0.1);
    EXPECT_EQ(Case("OverridePlays"), std::vector<std::string>{"current clip: sprint"});
}
