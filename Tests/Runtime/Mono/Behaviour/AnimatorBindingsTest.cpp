// The animator's internal calls from real scripts: the names it declares against those it
// registers, the name hash against zlib's CRC-32, the component's properties and asset references
// (a handle of the wrong class counting as null), receivers that are destroyed or name another
// kind of object, and animators playing a loaded controller (a generic one and the reference
// humanoid) driven through parameters, layers, states, IK, the body and target matching. The
// records crossing the boundary are checked against the runtime's own field offsets.
#include "Runtime/Animation/Scripting/AnimationBindings.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/AnimatorInfo.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/Rezizuv/ClipMuscleConstant.h"
#include "Runtime/Animation/Rezizuv/Controller.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/ManagedClassTable.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/Behaviour/AnimatorScriptSupport.h"
#include "Tests/Runtime/Mono/Behaviour/BehaviourTestSupport.h"
#include "Tests/Runtime/Mono/Shared/InternalCallNames.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"

namespace
{
void RegisterClassesForAnimatorBindings()
{
    RegisterAnimationModuleClasses();
}

// Counts repeats, not bytes: the two-byte "\xc3\xa9" taken 300 times gives 600 bytes for 300
// characters. Zero or a negative count gives an empty string.
std::string Repeated(const std::string& text, int times)
{
    std::string result;
    for (int i = 0; i < times; ++i)
        result += text;
    return result;
}
} // namespace

namespace animator_bindings_test
{
using namespace rezizuv;
using namespace animation_test_support;
using namespace animator_script_support;

// Both layers have an IK pass. Layer 0 "Base" plays "Idle" (looping, clip 0) and goes to "Walk" (clip 1, tagged "moving") in
// a quarter second when the trigger "Go" is set; layer 1 "Upper" (weight 0.25) plays "Wave"
// (clip 2). Parameters "Speed" 0.5, "Steps" 3, "Grounded" true and the trigger "Go".
struct LoadedController
{
    // Takes references instead of clip pointers so that a list can name a clip that no longer
    // exists, as TimedRig(false) needs. The controller is not filled in directly: its constant is
    // built in the blobs, written to a stream and read back, so the tests play what a load
    // produces.
    explicit LoadedController(std::vector<PPtr<AnimationClip>> clipReferences) : clips(std::move(clipReferences))
    {
        ControllerBuilder b(blobs);
        // The first argument is the destination's index in the machine's state list, so 1 means
        // Walk. The 0.25 is a share of the source state's length: over the 1.5 s idle clip the
        // blend lasts 0.375 s.
        TransitionConstant* go = b.Transition(1, {b.Condition(kConditionIf, NameID("Go"))}, 0.25f, 0.0f, NameID("Idle -> Walk"));
        // A second hash beside the transition's name, so a script can recognise the transition by
        // either text. The frame test checks both "Idle -> Walk" and "start walking".
        go->m_UserID = NameID("start walking");
        StateConstant* idle = b.State(NameID("Idle"), {go}, {b.Tree({b.Leaf(0)})});
        idle->m_Loop = true;
        StateConstant* walk = b.State(NameID("Walk"), {}, {b.Tree({b.Leaf(1)})});
        walk->m_TagID = NameID("moving");
        walk->m_Loop = true;
        // The order of the states matters: Idle is index 0 and Walk index 1, the number the
        // transition above goes to. Swapping them would send the trigger back to Idle.
        StateMachineConstant* base = b.Machine({idle, walk}, {}, 0, 1);
        StateMachineConstant* upper = b.Machine({b.State(NameID("Wave"), {}, {b.Tree({b.Leaf(2)})})}, {}, 0, 1);
        // Every default is written as a float whatever the parameter's type: 3.0 for the int and
        // 1.0 for a true bool. Scripts read them back as "0.5 3 True False", the first line the
        // Parameters case expects.
        ControllerConstant* constant = b.Controller({b.Layer(0, 0, NameID("Base")), b.Layer(1, 0, NameID("Upper"), 0.25f)}, {base, upper},
                                                    {{NameID("Speed"), kFloatType, 0.5f},
                                                     {NameID("Steps"), kIntType, 3.0f},
                                                     {NameID("Grounded"), kBoolType, 1.0f},
                                                     {NameID("Go"), kTriggerType, 0.0f}});
        StoredAnimatorController stored;
        stored.name = "Moves";
        stored.body.m_Allocator = &blobs;
        stored.body.m_Controller = constant;
        stored.body.m_ControllerSize = 4096;
        // Maps hashes back to their texts. The constant itself holds only hashes, and a hash
        // cannot be turned back into a name, so a layer name asked for as text has to be found in
        // a table like this.
        stored.body.m_TOS = {{NameID("Base"), "Base"}, {NameID("Upper"), "Upper"}, {NameID("Idle"), "Idle"}, {NameID("Walk"), "Walk"}};
        // Leaf numbers in the blend trees index this list, so the caller must pass idle, walk,
        // wave in that order.
        stored.body.m_AnimationClips = clips;
        const std::vector<uint8_t> bytes = WriteStream(stored);
        controller = &NewScriptlessObject<AnimatorController>();
        MemoryCacheReader provider(bytes);
        BinaryReadTransfer transfer(0);
        // The range covers the whole stream, from 0 to its size. SerializeRead has to run between
        // InitRead and EndRead, and the awake call comes last, once the data is in place.
        transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
        controller->SerializeRead(transfer);
        transfer.GetCachedReader().EndRead();
        controller->AwakeAfterLoad(2);
    }

    // Holds the constants built above, and also the skeleton and avatar data that PlayingHumanoid
    // adds later, so it belongs to the struct and is not a local of the constructor.
    memory::ChainedAllocator blobs{1 << 16};
    std::vector<PPtr<AnimationClip>> clips;
    AnimatorController* controller = nullptr;
};

// Sets nothing but a name, which is enough for the cases that run no frames. Cases that depend on
// lengths use NewTimedClip.
AnimationClip* NewNamedClip(const char* name)
{
    AnimationClip& clip = NewScriptlessObject<AnimationClip>();
    clip.SetName(name);
    return &clip;
}

// The argument list ends at its first null, so a null component simply ends it after "Transform"
// and the last null goes unread. Without a parent the object stays a root.
Varav::GameObject& NewNode(const char* name, Transform* parent = nullptr, const char* component = nullptr)
{
    Varav::GameObject* object = NewGameObjectWithComponents(name, "Transform", component, nullptr);
    if (parent != nullptr)
        object->GetTransformPtr()->SetParent(parent, kLinksOnly);
    return *object;
}

// The lookup result is dereferenced unchecked, so the Animator class must already be registered
// and the component created by name.
Animator& NewAnimatorObject(const char* name)
{
    Varav::GameObject& object = NewNode(name, nullptr, "Animator");
    return *static_cast<Animator*>(object.FindComponentDerived(Animator::kClassID));
}
} // namespace animator_bindings_test

// A test first builds a rig, which puts the animator into a static field of the script class, then
// alternates script cases with player-loop frames. What a case asks of the animator often shows
// only after the next frame, so the order of cases and frames is part of each test.
class AnimatorBindingsTest : public ::testing::Test
{
protected:
    // A fatal failure here makes the test framework skip the test body, so no case runs without a
    // started scripting runtime.
    void SetUp() override { ASSERT_TRUE(BehaviourRuntimeStarted()); }

    // The generic animator "Rig" playing the loaded controller, handed to the scripts.
    Animator& PlayingRig()
    {
        using namespace animator_bindings_test;
        // Kept in the fixture because the rig goes on using the controller after this method
        // returns. A second call would replace the first controller, so a test builds one rig.
        loaded = std::make_unique<LoadedController>(
            std::vector<PPtr<AnimationClip>>{NewNamedClip("idle"), NewNamedClip("walk"), NewNamedClip("wave")});
        Animator& animator = NewAnimatorObject("Rig");
        animator.SetRuntimeAnimatorController(loaded->controller);
        // A controller that did not load properly shows up here and not as odd values later. The
        // check is non-fatal because a fatal one cannot be used in a function that returns a
        // value.
        EXPECT_TRUE(animator.HasRuntime());
        world.SetStatic("AnimatorBindingCases", "Rig", ManagedWrapperOf(&animator));
        return animator;
    }

    // The same rig over clips of 1.5 s (idle), 2 s (walk) and 1 s (wave), for cases that run frames.
    // Without the idle clip, the controller lists an idle clip destroyed before it was loaded.
    Animator& TimedRig(bool withIdleClip = true)
    {
        using namespace animator_bindings_test;
        AnimationClip* idle = NewTimedClip("idle", 1.5f);
        // Taken while the clip still exists. The reference outlives the object, so after the
        // deletion the list still has three entries, and walk and wave keep their leaf numbers 1
        // and 2.
        const PPtr<AnimationClip> idleReference(idle);
        if (!withIdleClip)
            DeleteObject(idle);
        loaded = std::make_unique<LoadedController>(
            std::vector<PPtr<AnimationClip>>{idleReference, NewTimedClip("walk", 2.0f), NewTimedClip("wave", 1.0f)});
        Animator& animator = NewAnimatorObject("Rig");
        animator.SetRuntimeAnimatorController(loaded->controller);
        EXPECT_TRUE(animator.HasRuntime());
        world.SetStatic("AnimatorBindingCases", "Rig", ManagedWrapperOf(&animator));
        return animator;
    }

    // The reference humanoid playing the loaded controller, with "Hips" and "LeftHand" right
    // under the animator's object, handed to the scripts as "Rig".
    Animator& PlayingHumanoid()
    {
        using namespace animator_bindings_test;
        // Has to come first: it creates the loaded controller whose allocator the humanoid's data
        // is built in below.
        Animator& animator = PlayingRig();
        ReferenceHumanoid humanoid = BuildReferenceHumanoid(loaded->blobs);
        AvatarConstant* constant = CreateAvatarConstant(humanoid.skeleton, humanoid.referencePose, humanoid.referencePose, humanoid.human,
                                                        nullptr, -1, xform(), loaded->blobs);
        Avatar& avatar = NewScriptlessObject<Avatar>();
        avatar.SetAsset(constant, {});
        Transform& root = *animator.GetGameObject().GetTransformPtr();
        // Both bones are placed under the root before the avatar is set, because the animator is
        // expected to have its runtime directly after SetAvatar. No object is made for the jaw,
        // and the Humanoid case expects null for it.
        hips = NewNode("Hips", &root).GetTransformPtr();
        NewNode("LeftHand", &root);
        animator.SetAvatar(&avatar);
        EXPECT_TRUE(animator.HasRuntime());
        world.SetStatic("AnimatorBindingCases", "Hips", ManagedWrapperOf(hips));
        return animator;
    }

    std::vector<std::string> Case(const char* method)
    {
        // The script method returns one text, split here into lines. Tests compare the whole list,
        // so a missing, extra or reordered line fails as well as a wrong value.
        return animator_script_support::ScriptCaseLines(CallStaticText(world.Script("AnimatorBindingCases"), method));
    }

    // Members are built in this order and destroyed in reverse, so the services exist before the
    // world starts and are still there while it shuts down.
    animator_script_support::AnimatorServices services;
    BehaviourWorld world{&RegisterClassesForAnimatorBindings};
    std::unique_ptr<animator_bindings_test::LoadedController> loaded;
    Transform* hips = nullptr;
};

TEST_F(AnimatorBindingsTest, EveryCallTheAnimatorDeclaresIsRegisteredOnce)
{
    // Records the names as a list and not as a set, so that a repeated name is still visible: the
    // size comparison below fails when the set made from it comes out smaller.
    const std::vector<std::string> registered = RecordRegisteredNames(&RegisterAnimatorBindings);
    const std::set<std::string> unique(registered.begin(), registered.end());
    EXPECT_EQ(unique.size(), registered.size()) << "a name registered twice";
    // Equality works in both directions: a declared call without a registration fails, and so does
    // a registration the class does not declare.
    EXPECT_EQ(unique, DeclaredInternalCalls(GetMonoManager().GetEngineImage(), {"Animator"}));
    // The records the animator fills are found by the class table, so none of them is missing
    // from the engine assembly.
    for (int entry : {kManagedAnimatorStateInfo, kManagedAnimatorTransitionInfo, kManagedAnimationInfo})
        EXPECT_NE(GetManagedClassFromTable(entry), nullptr) << entry;
}

TEST_F(AnimatorBindingsTest, TheNameHashIsTheCrcOfTheUtf8BytesAndZeroForNothing)
{
    // The expected numbers come from zlib, independent of the code under test. The euro literal is
    // split before the 5 because a hex escape takes every hex digit that follows. The NUL name is
    // given its length 3, since a plain C string would stop after the "a". The long wide text is
    // 300 two-byte characters and one more, 601 bytes.
    const std::vector<std::string> expected = {
        "empty: 0",
        "null: 0",
        "Idle: " + std::to_string(animator_script_support::ZlibHash("Idle")),
        "Base Layer.Run: " + std::to_string(animator_script_support::ZlibHash("Base Layer.Run")),
        "Saut\xc3\xa9: " + std::to_string(animator_script_support::ZlibHash("Saut\xc3\xa9")),
        "\xce\xa9-Walk: " + std::to_string(animator_script_support::ZlibHash("\xce\xa9-Walk")),
        // Longer than the piece the ASCII form hashes at a time.
        "long: " + std::to_string(animator_script_support::ZlibHash(std::string(1000, 'a'))),
        "euro: " + std::to_string(animator_script_support::ZlibHash("\xe2\x82\xac" "5")),
        "pair: " + std::to_string(animator_script_support::ZlibHash("\xf0\x9f\x98\x80-Jump")),
        // Longer than the piece other text is encoded into at a time.
        "long wide: " + std::to_string(animator_script_support::ZlibHash(Repeated("\xc3\xa9", 300) + "x")),
        // An ASCII name keeps its NUL; other text ends at it, and gives nothing at all for an
        // unpaired surrogate before it: the UTF-8 the runtime's conversion makes.
        "nul ascii: " + std::to_string(animator_script_support::ZlibHash(std::string("a\0b", 3))),
        "nul wide: " + std::to_string(animator_script_support::ZlibHash("\xc3\xa9")),
        "lone high: 0",
        "high then ascii: 0",
        "lone low: 0",
        "nul then lone: " + std::to_string(animator_script_support::ZlibHash("\xc3\xa9")),
    };
    EXPECT_EQ(Case("Hashes"), expected);
}

TEST_F(AnimatorBindingsTest, PropertiesReadBackAndAssetsOfTheWrongClassCountAsNull)
{
    // No rig is made, so the lines start from an animator without avatar or controller. After each
    // valid asset has been read back, an object of another class is assigned, and the property
    // must then read null and not keep the earlier asset.
    const std::vector<std::string> expected = {
        "defaults: root motion True update Normal culling AlwaysAnimate hierarchy True speed 1 warnings True events True",
        "set: root motion False update AnimatePhysics culling BasedOnRenderers speed 2.5 warnings False events False",
        "back: root motion True warnings True",
        "without avatar: optimizable False human False root motion False scale 1 feet 0 0",
        "avatar root is own transform: True",
        "without controller: listed False controller null",
        "avatar: same True optimizable True human False root motion True",
        "avatar of a transform: null optimizable False",
        "avatar null: null",
        "controller: same True",
        "controller of an avatar: null",
        "Rebind, Update: done",
        "IsControlled: False False",
    };
    EXPECT_EQ(Case("Properties"), expected);
    // Nothing here is reported to the log.
    for (const LoggedEntry& entry : world.logs())
        ADD_FAILURE() << entry.message;
}

TEST_F(AnimatorBindingsTest, DestroyedAndForeignReceiversRaiseWithAnEmptyMessage)
{
    // Built in the order the script reports: nine lines for each of two receivers, 18 in total.
    // The text ends right after the colon because the exception carries no message.
    std::vector<std::string> expected;
    for (const char* what : {"destroyed", "foreign"})
    {
        const std::string prefix = what;
        for (const char* call : {"get_speed", "set_applyRootMotion", "set_avatar", "get_isHuman", "Rebind", "get_avatarRoot"})
            expected.push_back(prefix + " " + call + ": NullReferenceException:");
        // These never look at the receiver.
        expected.push_back(prefix + " IsControlled(null): False");
        // The two recorder setters finish quietly on a dead receiver, while reading
        // get_recorderStopTime on one raises, as the test of every group expects.
        expected.push_back(prefix + " set_recorderStartTime: done");
        expected.push_back(prefix + " set_recorderStopTime: done");
    }
    EXPECT_EQ(Case("DeadReceivers"), expected);
}

TEST_F(AnimatorBindingsTest, ParametersByNameAndByHashAndNothingForAWrongNameOrType)
{
    PlayingRig();
    // The first line repeats the controller's stored defaults. A float written to the int
    // parameter leaves its 7 untouched, unknown names read as 0 or False, and a damp time of 0
    // goes straight to the target.
    const std::vector<std::string> expected = {
        "defaults: 0.5 3 True False",
        "set: 2 7 False True",
        "float into an int: 7",
        "reset: False",
        "no such name: done 0 False 0",
        "null name: done 0",
        "damped half way: 3",
        "damp time 0: 5",
        "controlled by curve: False False",
        "bool back: True",
    };
    // The wrong names and types in this case must also stay silent, so the loop below fails on any
    // logged entry.
    EXPECT_EQ(Case("Parameters"), expected);
    for (const LoggedEntry& entry : world.logs())
        ADD_FAILURE() << "logged: " << entry.message;
}

TEST_F(AnimatorBindingsTest, LayersStatesAndTransitionsReachScriptsAsZeroedRecords)
{
    PlayingRig();
    // No frame is run, so these are the values right after the controller is set: Idle is already
    // current, but no clip is playing yet. The 0.25 is the stored weight of layer 1, and the tag
    // is 0 because only Walk has one.
    const std::vector<std::string> expected = {
        "layers: 2 Base Upper []",
        "weights: 1 0.25 0.75 0",
        "current: Idle True Walk False loop True tag 0",
        "next: 0 0 0 0 False",
        "transition: 0 0 0",
        "in transition: False False",
        "current clips: 0",
        "next clips: 0",
        "Play of no state: done",
    };
    EXPECT_EQ(Case("Layers"), expected);
    // The counts are exact, so a lost warning fails and so does a repeated one. Playing an unknown
    // state returns normally to the script, and its single log entry is the only sign of it.
    EXPECT_EQ(world.CountLogged("Invalid Layer Index"), 3);
    EXPECT_EQ(world.CountLogged("Animator.GotoState: State could not be found"), 1);
}

TEST_F(AnimatorBindingsTest, AHumanoidsBodyGoalsBonesAndMatchesThroughTheirStructs)
{
    PlayingHumanoid();
    // Goal 4 lies past the last valid index: reads give a zero position, the identity rotation and
    // weight 0, and the script carries on without an exception.
    const std::vector<std::string> expected = {
        "human: True root motion False scale > 0 True",
        "body: (0.5, 1.0, 0.2)",
        "body rotation: True",
        "left hand goal: (0.3, 1.2, 0.4) weights 0.6 0.7",
        "right foot rotation: True",
        "goal 4: (0.0, 0.0, 0.0) (0.0, 0.0, 0.0, 1.0) 0",
        "look at: done",
        "bones: hips True jaw null",
        "is bone: True False False",
        "feet: pivot 0.5 stabilize True mass centre True",
        "match: True then False",
        "match of target 9: False",
        "SetTarget 9: done",
    };
    EXPECT_EQ(Case("Humanoid"), expected);
    // Four calls in the case use goal 4, and each must log once. The two target messages below
    // belong to the match and the SetTarget that name target 9.
    EXPECT_EQ(world.CountLogged("Invalid Goal Index"), 4);
    EXPECT_EQ(world.CountLogged("Invalid Target Index"), 2);
}

TEST_F(AnimatorBindingsTest, EveryGroupRaisesForADestroyedOrForeignReceiver)
{
    // Eighteen calls for each of two receivers, 36 lines. IsBoneTransform(null) is listed because
    // the receiver is checked before the argument: on a live animator a null transform just gives
    // False.
    std::vector<std::string> expected;
    for (const char* what : {"destroyed", "foreign"})
        for (const char* call : {"SetFloatString", "GetBoolID", "SetTriggerString", "GetLayerName", "GetCurrentAnimatorStateInfo",
                                 "GetCurrentAnimationClipState", "Play", "INTERNAL_CALL_SetIKPosition", "GetIKRotation",
                                 "INTERNAL_CALL_MatchTarget", "get_isMatchingTarget", "INTERNAL_set_rootPosition",
                                 "INTERNAL_get_bodyRotation", "IsBoneTransform(null)", "GetBoneTransform", "StartRecording",
                                 "get_playbackTime", "get_recorderStopTime"})
            expected.push_back(std::string(what) + " " + call + ": NullReferenceException:");
    EXPECT_EQ(Case("DeadReceiversOfEveryGroup"), expected);
}

// The engine hands these records over whole, by value or element by element: the managed
// fields must lie where the native record keeps them.
TEST_F(AnimatorBindingsTest, TheRecordsLieWhereTheRuntimePutsTheirFields)
{
    struct Field
    {
        const char* name;
        size_t offset;
    };
    // The names on the left are the managed fields and the offsets come from the native structs.
    // The two sides may name a field differently, as m_Name and m_NameID do, so each pair is
    // written out by hand.
    const struct
    {
        const char* record;
        size_t size;
        std::vector<Field> fields;
    } records[] = {
        {"AnimatorStateInfo",
         sizeof(AnimatorStateInfo),
         {{"m_Name", offsetof(AnimatorStateInfo, m_NameID)},
          {"m_Path", offsetof(AnimatorStateInfo, m_PathID)},
          {"m_NormalizedTime", offsetof(AnimatorStateInfo, m_NormalizedTime)},
          {"m_Length", offsetof(AnimatorStateInfo, m_Length)},
          {"m_Tag", offsetof(AnimatorStateInfo, m_TagID)},
          {"m_Loop", offsetof(AnimatorStateInfo, m_Loop)}}},
        {"AnimatorTransitionInfo",
         sizeof(AnimatorTransitionInfo),
         {{"m_Name", offsetof(AnimatorTransitionInfo, m_NameID)},
          {"m_UserName", offsetof(AnimatorTransitionInfo, m_UserNameID)},
          {"m_NormalizedTime", offsetof(AnimatorTransitionInfo, m_NormalizedTime)}}},
        {"AnimationInfo",
         sizeof(AnimationInfo),
         {{"m_ClipInstanceID", offsetof(AnimationInfo, m_ClipInstanceID)}, {"m_Weight", offsetof(AnimationInfo, m_Weight)}}},
        {"MatchTargetWeightMask",
         sizeof(MatchTargetWeightMask),
         {{"m_PositionXYZWeight", offsetof(MatchTargetWeightMask, positionXYZWeight)},
          {"m_RotationWeight", offsetof(MatchTargetWeightMask, rotationWeight)}}},
    };
    for (const auto& record : records)
    {
        MonoClass* klass = mono_class_from_name(GetMonoManager().GetEngineImage(), "VaravEngine", record.record);
        ASSERT_NE(klass, nullptr) << record.record;
        int alignment = 0;
        // This is the size of the bare value without an object header, so it can be compared with
        // sizeof directly. It matters for arrays: a wrong size would shift each element after the
        // first.
        EXPECT_EQ(size_t(mono_class_value_size(klass, reinterpret_cast<uint32_t*>(&alignment))), record.size) << record.record;
        for (const Field& field : record.fields)
        {
            MonoClassField* managed = mono_class_get_field_from_name(klass, field.name);
            // Fatal, because the next line would ask Mono for the offset of a null field.
            ASSERT_NE(managed, nullptr) << record.record << "." << field.name;
            // Mono counts field offsets from the start of the boxed object. With a 16-byte header,
            // as on 64-bit platforms, a first field reported at 16 is offset 0 in the native
            // record.
            EXPECT_EQ(size_t(mono_field_get_offset(managed)) - sizeof(MonoObject), field.offset) << record.record << "." << field.name;
        }
    }
}

TEST_F(AnimatorBindingsTest, OverFramesTriggersStartTransitionsAndPlayAndCrossFadeReachTheirStates)
{
    // Clip lengths matter from here on, so the timed clips are used. Each case reports the present
    // state and then may ask for something, such as the trigger, which the next frame carries out
    // and the next case reports.
    TimedRig();
    world.Frame(0.1);
    EXPECT_EQ(Case("FirstFrame"), (std::vector<std::string>{
                                      "current: Idle True length 1.5 time > 0 True",
                                      "clips: 1 idle 1",
                                      "in transition before the trigger: False",
                                  }));
    world.Frame(0.05);
    EXPECT_EQ(Case("AfterTheTrigger"), (std::vector<std::string>{
                                           "in transition: True",
                                           "next: Walk True length 2 tag moving True",
                                           "transition: Idle -> Walk True start walking True",
                                           "next clips: 1 walk",
                                       }));
    // The transition lasts a quarter of Idle's 1.5 s; frames are at most a third of a second.
    world.Frame(0.3);
    // One long frame is not enough: 0.05 + 0.3 = 0.35 s is short of the 0.375 s the transition
    // lasts. The second brings the total to 0.65 s, so Walk is current and the transition over.
    world.Frame(0.3);
    EXPECT_EQ(Case("PlayWave"), (std::vector<std::string>{"current: Walk True in transition False"}));
    // A short frame is enough for the requested plays to take effect, and it moves the states on
    // by very little.
    world.Frame(0.02);
    EXPECT_EQ(Case("AfterPlay"), (std::vector<std::string>{"layer 0: Idle True time 0.5 in transition False", "layer 1: Wave True"}));
    world.Frame(0.05);
    EXPECT_EQ(Case("AfterCrossFade"), (std::vector<std::string>{"in transition: True next Walk True"}));
}

// The controller lists a clip that no longer exists: its slot plays, with no clip behind it. (A
// clip destroyed while the animator runs releases the animator's runtime instead, and the
// rebuild at the next frame reads the controller's bindings, which still hold the destroyed
// clip's data.)
TEST_F(AnimatorBindingsTest, AListedClipThatIsGoneReadsAsInstanceZeroWithItsWeight)
{
    // The idle slot is still in the list and still has full weight, so the script sees one clip
    // with id 0 that resolves to null. The state keeps its name, which does not depend on the
    // clip.
    TimedRig(false);
    world.Frame(0.1);
    EXPECT_EQ(Case("ClipsOfAGoneClip"), (std::vector<std::string>{"current: 1 clip, id 0 weight 1 clip null", "name: Idle True"}));
}

TEST_F(AnimatorBindingsTest, RecordingAndPlaybackThroughTheirCalls)
{
    TimedRig();
    // Outside playback the playback time reads -1, and so do both ends of the recorded range while
    // no frame has been recorded.
    EXPECT_EQ(Case("StartRecording"), (std::vector<std::string>{"outside playback: -1 range -1 -1"}));
    // Three frames give the recorder a range of some length, so that the PlayBack case can set a
    // time inside it. Stopping the playback brings the time back to -1.
    world.Frame(0.1);
    world.Frame(0.1);
    world.Frame(0.1);
    EXPECT_EQ(Case("PlayBack"), (std::vector<std::string>{
                                    "recorded: True",
                                    "playing back: True",
                                    "set in range: True",
                                    "stopped: -1",
                                }));
}

TEST_F(AnimatorBindingsTest, AHumanoidsHandReachesTheGoalSetInOnAnimatorIK)
{
    TimedRig();
    // TimedRig makes an animator without an avatar, so the human one has to come from the script
    // case. It gets the loaded controller through this static field.
    world.SetStatic("AnimatorBindingCases", "Controller", ManagedWrapperOf(loaded->controller));
    // Fatal, because without a human avatar and a hand bone the frames below would say nothing
    // about IK.
    ASSERT_EQ(Case("HumanoidForIK"), std::vector<std::string>{"human: True hand found True"});
    world.Frame(0.1);
    world.Frame(0.1);
    // Both layers have an IK pass, so the callback must have come for layer 0 and for layer 1.
    EXPECT_EQ(Case("HandAtGoal"), (std::vector<std::string>{"OnAnimatorIK calls: True layers 0 1", "hand at goal: True"}));
}

TEST_F(AnimatorBindingsTest, AMatchCarriesTheRootOntoItsTargetUntilRootMotionIsOff)
{
    TimedRig();
    world.SetStatic("AnimatorBindingCases", "Controller", ManagedWrapperOf(loaded->controller));
    // The match must be running before the first frame. The ten frames that follow cover 1 s, past
    // the 0.75 s that is half of Idle, so it has ended by the next report.
    ASSERT_EQ(Case("HumanoidForMatch"), std::vector<std::string>{"matching: True"});
    // Half of Idle's 1.5 s, and a little more.
    for (int i = 0; i < 10; ++i)
        world.Frame(0.1);
    EXPECT_EQ(Case("AfterMatch"), (std::vector<std::string>{"root at match: True matching False", "applyRootMotion: False"}));
    // The same 1 s again, now with root motion off: time enough for a match like the first to
    // reach its end, so a root that has not moved shows that the match had no effect on it.
    for (int i = 0; i < 10; ++i)
        world.Frame(0.1);
    EXPECT_EQ(Case("AfterSecondMatch"), std::vector<std::string>{"root still: True"});
}

// A managed bool arrives as the low byte of its slot, whatever lies above it: the setters read that
// byte alone. Called through the addresses the runtime registered.
TEST_F(AnimatorBindingsTest, BoolArgumentsAreTheLowByteOfTheirSlot)
{
    // The native animator is kept beside its managed wrapper: flags are written through the
    // registered calls and read with the native getters, so no script conversion can hide a wrong
    // byte.
    Animator& animator = PlayingRig();
    MonoObject* self = ManagedWrapperOf(&animator);
    MonoClass* klass = mono_class_from_name(GetMonoManager().GetEngineImage(), "VaravEngine", "Animator");
    ASSERT_NE(klass, nullptr);
    // Finds the method by name and parameter count and returns the native function registered for
    // it, or null when the class has no such method. Callers check for null before calling.
    auto address = [&](const char* name, int parameters) {
        MonoMethod* method = mono_class_get_method_from_name(klass, name, parameters);
        return method != nullptr ? mono_lookup_internal_call(method) : nullptr;
    };
    // The flag is declared as a full 32-bit value on purpose. With a bool parameter the compiler
    // would reduce the argument to 0 or 1 before the call, and the upper bytes could not be sent.
    typedef void (*SetFlag)(MonoObject*, uint32_t);
    typedef void (*SetBoolParameter)(MonoObject*, int, uint32_t);
    const struct
    {
        const char* setter;
        bool (Animator::*get)() const;
    } setters[] = {
        {"set_applyRootMotion", &Animator::GetApplyRootMotion},
        {"set_logWarnings", &Animator::GetLogWarnings},
        {"set_fireEvents", &Animator::GetFireEvents},
        {"set_stabilizeFeet", &Animator::GetStabilizeFeet},
        {"set_layersAffectMassCenter", &Animator::GetLayersAffectMassCenter},
    };
    const struct
    {
        // Only the low byte decides: 0x00010000 is not zero but ends in 00, so it means false,
        // while 0x8000FF01 ends in 01 and means true. A setter that tested the whole slot would
        // get the three false rows wrong.
        uint32_t slot;
        bool value;
    } slots[] = {{0x00000001u, true}, {0x00010000u, false}, {0x00000100u, false}, {0xFFFFFF00u, false}, {0x8000FF01u, true}};
    SetBoolParameter setBool = reinterpret_cast<SetBoolParameter>(address("SetBoolID", 2));
    ASSERT_NE(setBool, nullptr);
    const int grounded = int(animation_test_support::NameID("Grounded"));
    for (const auto& slot : slots)
    {
        SCOPED_TRACE(testing::Message() << std::hex << slot.slot);
        for (const auto& setter : setters)
        {
            // Each flag is first set to the opposite value with a plain 0 or 1, so a setter that
            // ignored the tested slot would leave the wrong value and fail.
            SetFlag set = reinterpret_cast<SetFlag>(address(setter.setter, 1));
            ASSERT_NE(set, nullptr) << setter.setter;
            set(self, slot.value ? 0u : 1u);
            set(self, slot.slot);
            EXPECT_EQ((animator.*setter.get)(), slot.value) << setter.setter;
        }
        setBool(self, grounded, slot.value ? 0u : 1u);
        setBool(self, grounded, slot.slot);
        // Starts as the wrong answer, so the comparison fails if GetBool reports success without
        // writing its result.
        bool value = !slot.value;
        EXPECT_EQ(animator.GetBool(grounded, value), Animator::kParameterDone);
        EXPECT_EQ(value, slot.value) << "SetBoolID";
    }
}
