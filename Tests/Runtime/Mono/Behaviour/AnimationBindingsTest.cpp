// The managed animation classes over their internal calls, from real scripts in whole player-loop
// frames: events inside and after their callbacks, curves and their key checks, clips made and
// edited by scripts, the component and its states.
#include "Runtime/Animation/Scripting/AnimationBindings.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Animation/RezizuvAnimation.h"
#include "Runtime/Animation/LegacyCurveBinder.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Tests/Runtime/Mono/Behaviour/BehaviourTestSupport.h"
#include "Tests/Runtime/Mono/Shared/InternalCallNames.h"
#include "Tests/Runtime/Mono/Shared/ManagedCalls.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"

namespace
{
// Runs during static initialisation, before any test body, so the animation calls are already on
// the registration list when the first SetUp asks for the runtime. The bool only gives the lambda
// something to initialise.
const bool gAnimationCallsRegistered = [] {
    AddInternalCallRegistration(&RegisterAnimationBindings);
    return true;
}();

void RegisterScriptingAndAnimationClassesForBindings()
{
    RegisterAnimationModuleClasses();
}

// Splits at newlines. A final newline adds no empty entry, so "a\nb" and "a\nb\n" both give {a,
// b}; an empty line in the middle is kept and an empty text gives an empty vector.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The native object behind a static field of a script class.
template <class T>
T* StaticEngineObject(BehaviourWorld& world, const char* className, const char* field)
{
    MonoClass* klass = world.Script(className);
    MonoObject* value = nullptr;
    // Static fields live per domain, so the read goes through the class's vtable in the current
    // domain. For a reference field Mono writes the object pointer itself into value.
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass), mono_class_get_field_from_name(klass, field), &value);
    // The cast relies on T's own class ID being the one handed to the lookup. Callers assert that
    // the result is not null before they use it.
    return static_cast<T*>(GetEngineObjectOfManagedObject(value, T::GetClassIDStatic()));
}

// A null field becomes the text "(null)", because a std::string must not be built from a null
// pointer. A comparison then fails with readable output instead of crashing.
std::string StaticText(BehaviourWorld& world, const char* className, const char* field)
{
    MonoClass* klass = world.Script(className);
    MonoString* value = nullptr;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass), mono_class_get_field_from_name(klass, field), &value);
    return value != nullptr ? std::string(mono_string_to_utf8(value)) : std::string("(null)");
}

// The scripts report an exception as its type name, a colon and its message, so the expected texts
// here and in the lists below have that form.
const char kCallbackSetterError[] =
    "VaravException:AnimationEvents sent by an Animation Event callback may not modify the AnimationEvent data";
const char kOutOfScope[] = "NullReferenceException:Animation Event is out of scope";
} // namespace

// Tests here run a static method of the script class AnimationBindingCases and compare the text it
// returns, or read the native objects it left in static fields. The playback and component
// fixtures further down derive from this one and add a game object with a script.
class AnimationBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no script is called without
        // a runtime.
        ASSERT_TRUE(BehaviourRuntimeStarted());
        CreateLegacyCurveBinder();
        SetIAnimation(&module);
    }
    void TearDown() override
    {
        // Has to happen before the fixture is destroyed. Members go in reverse order, module
        // before world, so a pointer left set would dangle while the world is still being torn
        // down.
        SetIAnimation(nullptr);
        DestroyLegacyCurveBinder();
    }

    // One returned line becomes one entry. A mismatch therefore shows which step of the script
    // differed, and a missing or extra step fails through the vector's size.
    std::vector<std::string> Case(const char* method) { return Lines(CallStaticText(world.Script("AnimationBindingCases"), method)); }

    // Declared before module, so it is constructed first and destroyed last; the registration
    // function is passed at construction, ahead of SetUp.
    BehaviourWorld world{&RegisterScriptingAndAnimationClassesForBindings};
    RezizuvAnimation module;
};

TEST_F(AnimationBindingsTest, EveryDeclaredCallOfTheAnimationClassesIsRegistered)
{
    // Kept as a list first, since a set would silently swallow a name registered twice. The size
    // comparison below is what finds such a duplicate.
    const std::vector<std::string> registered = RecordRegisteredNames(&RegisterAnimationBindings);
    std::set<std::string> unique(registered.begin(), registered.end());
    EXPECT_EQ(unique.size(), registered.size()) << "a name registered twice";
    std::set<std::string> declared = DeclaredInternalCalls(
        GetMonoManager().GetEngineImage(), {"AnimationEvent", "AnimationClip", "AnimationCurve", "Animation", "AnimationState", "AvatarBuilder",
                                            "Avatar", "HumanTrait", "AnimatorOverrideController", "AnimationInfo",
                                            "Animator"});
    // The core keeps these two: script fields hold curves without the animation module.
    EXPECT_EQ(declared.erase("VaravEngine.AnimationCurve::Init"), 1u);
    // Erasing must remove exactly one name. If the managed class stops declaring the call, this
    // fails rather than leaving a stale exception in the test.
    EXPECT_EQ(declared.erase("VaravEngine.AnimationCurve::Cleanup"), 1u);
    // Set equality checks both directions: a declared call without a registration fails, and so
    // does a registration that no listed class declares. A new managed class with internal calls
    // has to be added to the list above to be covered.
    EXPECT_EQ(unique, declared);
}

TEST_F(AnimationBindingsTest, ANewEventStartsEmptyAndItsStringHasTwoNames)
{
    const std::vector<std::string> expected = {
        "time: 0",
        "functionName: []",
        "data: x",
        "stringParameter: y",
        "objectReferenceParameter: null",
        "animationState: null",
        "AddEvent(null): NullReferenceException:(null)",
    };
    EXPECT_EQ(Case("EventDefaults"), expected);
}

TEST_F(AnimationBindingsTest, CurveKeysAreSortedAndIndexedCallsCheckTheIndexAroundTheRecord)
{
    // The order of the entries matters, because later ones show the effect of earlier ones:
    // MoveKey turns 2/20 into 3/30, and RemoveKey(0) then leaves 1/10,3/30. With flat slopes the
    // cubic between 0/0 and 1/10 passes its midpoint at the mean of the values, (0 + 10) / 2 = 5.
    const std::vector<std::string> expected = {
        "SetKeys: 0/0,1/10,2/20",
        "Init: 0/0,1/10,2/20",
        "SetKeys(null): 0",
        "empty keys: 0",
        "GetKey(5): IndexOutOfRangeException:GetKey",
        "GetKey(-1): IndexOutOfRangeException:GetKey",
        "RemoveKey(3): IndexOutOfRangeException:RemoveKey",
        "SmoothTangents(-1): IndexOutOfRangeException:SmoothTangents",
        "GetKey(1): 1/10",
        // Flat slopes at the keys.
        "Evaluate(0.5): 5",
        "AddKey at a key's time: -1",
        "MoveKey(2, t=3): 2 0/0,1/10,3/30",
        "RemoveKey(0): 1/10,3/30",
        // Loop and ping-pong are kept; everything else clamps.
        "wrap 0: 8/8",
        "wrap 1: 8/8",
        "wrap 2: 2/2",
        "wrap 4: 4/4",
        "wrap 8: 8/8",
        // A negative index is reported before the missing record, an index beyond the keys after it.
        "after Cleanup MoveKey(-1): IndexOutOfRangeException:MoveKey",
        "after Cleanup MoveKey(0): NullReferenceException:GetRef",
        "after Cleanup GetKey(0): NullReferenceException:GetRef",
        "after Cleanup Evaluate: NullReferenceException:GetRef",
        "after Cleanup keys: NullReferenceException:GetRef",
        "after Cleanup again: ok",
    };
    EXPECT_EQ(Case("CurveKeys"), expected);
}

TEST_F(AnimationBindingsTest, CurveShapesAndSingleKeys)
{
    // The four numbers of a key are time, value, incoming and outgoing slope. Linear(1, 0, 0, 1)
    // has slope (1 - 0) / (0 - 1) = -1, set on the sides that faced each other before sorting. The
    // slopes travel with their keys, so after the swap the -1s sit on the outer sides. NaN
    // compares false with every number, so a plain less-than would give the sort no consistent
    // order; the engine has to place those keys last.
    const std::vector<std::string> expected = {
        "empty: 0 array 0 0 0 0",
        "AddKey(2, 3): 0 (2 3 0 0)",
        "one key: 5 5 5",
        "AddKey(0.5, 2): -1 (0 0 0 0) (0.5 1 0 0) (1 0 0 0)",
        "keys 3, 1, 2: 1/0,2/0,3/0",
        "Linear(0, 0, 1, 1): (0 0 0 1) (1 1 1 0)",
        "EaseInOut(0, 0, 1, 1): (0 0 0 0) (1 1 0 0)",
        // Made from reversed times, sorted by the engine.
        "Linear(1, 0, 0, 1): (0 1 -1 0) (1 0 0 -1)",
        "EaseInOut at the middle: 0.5",
        "NaN times: 40 keys, ascending True, 6 NaN last",
        "tangentMode: 0",
    };
    EXPECT_EQ(Case("CurveShapes"), expected);
}

TEST_F(AnimationBindingsTest, EventsOfEqualTimeGoInFrontAndABadRotationPropertyIsRefused)
{
    // The script leaves its clip in the static field Ordered, so it has to finish before the
    // lookup below.
    ASSERT_EQ(CallStaticText(world.Script("AnimationBindingCases"), "EventOrder"), "ok");
    AnimationClip* clip = StaticEngineObject<AnimationClip>(world, "AnimationBindingCases", "Ordered");
    ASSERT_NE(clip, nullptr);
    std::vector<std::string> names;
    for (const AnimationEvent& event : clip->GetEvents())
        names.push_back(event.functionName);
    // An event added at a time already taken goes in front of the ones there, so of the two at
    // equal time the one added later is listed first.
    EXPECT_EQ(names, (std::vector<std::string>{"OneLater", "OneEarlier", "Two"}));
    EXPECT_TRUE(world.Logged("Can't assign curve because m_LocalRotation.q is not a valid Transform property."));
    // The rotation curve the path gets stays, without keys: nothing of it is sampled.
    ASSERT_EQ(clip->GetRotationCurves().size(), 1u);
    EXPECT_EQ(clip->GetRotationCurves()[0].curve.GetKeyCount(), 0);
}

TEST_F(AnimationBindingsTest, DroppedCurvesAndEventsAreFinalisedOnceEach)
{
    // A curve cleaned up by hand and finalised again, or an event freed twice, would fail under
    // the address sanitizer here.
    EXPECT_EQ(CallStaticText(world.Script("AnimationBindingCases"), "FinaliseDropped"), "Kept 2");
}

TEST_F(AnimationBindingsTest, ComponentSettingsBoundsAndADestroyedComponent)
{
    // The steps share a component, and the last two use it after its destruction. The script
    // object outlives the native one, so its calls must throw a NullReferenceException instead of
    // reaching freed memory.
    const std::vector<std::string> expected = {
        "localBounds: (0.0, 0.0, 0.0) (0.0, 0.0, 0.0)",
        "cullingType 0: 0 False",
        "cullingType 1: 1 True",
        // Older data's visibility kinds are kept as the one kind there is.
        "cullingType 2: 1 True",
        "animateOnlyIfVisible true: 1",
        "animateOnlyIfVisible false: 0",
        "Play(missing): True",
        "PlayQueued(missing): null",
        "GetState(missing): null",
        "wrapMode: PingPong",
        "clip: True",
        "AddClip(null): NullReferenceException:",
        "destroyed Play: NullReferenceException:",
        "destroyed localBounds: NullReferenceException:",
    };
    EXPECT_EQ(Case("ComponentCalls"), expected);
    // Play answers True even for a name it cannot find, so the log entry is what shows that no
    // state was played.
    EXPECT_TRUE(world.LoggedContaining("The animation state missing could not be played because it couldn't be found!"));
}

TEST_F(AnimationBindingsTest, ALayerSyncedTwiceIsInTheSetOnce)
{
    EXPECT_EQ(CallStaticText(world.Script("AnimationBindingCases"), "SyncTwice"), "ok");
    Animation* animation = StaticEngineObject<Animation>(world, "AnimationBindingCases", "Synced");
    ASSERT_NE(animation, nullptr);
    // Comparing the whole vector catches a repeated layer, which would make it longer, as well as
    // a missing one.
    EXPECT_EQ(animation->GetSyncedLayers(), (std::vector<int>{0, 1}));
}

TEST_F(AnimationBindingsTest, StatesByIndexAndNameTheirNormalisedFieldsAndARemovedState)
{
    // Normalised values are divided by the state's length. With walk's length of 2,
    // normalizedSpeed 1 means speed 2, and normalizedTime 0.5 means time 1. The flat state has
    // length 0: its normalised fields read as 0, and after the writes its time is 1 and its speed
    // 3, not values scaled by 0 or a division by zero.
    const std::vector<std::string> expected = {
        "GetStateAtIndex(1) first: flat",
        "count: 2",
        "GetStateAtIndex(-1): VaravException:Animation State out of bounds!",
        "GetStateAtIndex(count): VaravException:Animation State out of bounds!",
        // One script object per state, whichever call hands it out.
        "same object: True True",
        "walk length: 2",
        "normalizedSpeed 1: speed 2 normalizedSpeed 1",
        "normalizedTime 0.5: time 1 normalizedTime 0.5",
        "layer, name: 3 stroll True",
        "fields: Additive Loop 0.5 True True",
        "AddMixingTransform(null): NullReferenceException:",
        // A range that stops at 0 has no normalised scale.
        "flat length: 0",
        "flat normalizedTime: 0",
        "flat time after normalizedTime 0.5: 1",
        "flat normalizedSpeed: 0",
        "flat speed after normalizedSpeed 2: 3",
        "removed state: false NullReferenceException:GetRef NullReferenceException:GetRef",
        "count after removal: 1",
    };
    EXPECT_EQ(Case("States"), expected);
}

TEST_F(AnimationBindingsTest, ClipsMadeByScriptsKeepTheirFieldsAndCurves)
{
    // The numbers after "remove x alone" and "cleared" are lengths: 2 is the range from before the
    // refused removal, 1 is the default span once the curves are gone.
    const std::vector<std::string> expected = {
        "range: 0 2 2",
        "fields: 30 Loop (1.0, 0.0, 0.0) (1.0, 1.0, 1.0)",
        // One component of a transform curve cannot be taken out alone: the curve stays.
        "remove x alone: 2",
        // A clip without curves spans (0, 1).
        "cleared: 1",
    };
    EXPECT_EQ(Case("ClipCalls"), expected);
}

// A parent and a child moved by one clip, so a test can see that the curves reach a child by its
// path as well as the object holding the component. The clip moves the parent's x by 2 units a
// second and the child's y by 4.
class AnimationPlaybackFromScriptTest : public AnimationBindingsTest
{
protected:
    void SetUp() override
    {
        AnimationBindingsTest::SetUp();
        root = world.NewGameObject("Mover");
        child = world.NewGameObject("Child");
        child->GetTransformPtr()->SetParent(root->GetTransformPtr(), kLinksOnly);
        player = world.AddBehaviour(*root, "PlayedByAnimation");
        // Parenting and adding the script come before either activation, and the root goes last,
        // so the hierarchy is complete when the root becomes active.
        child->Activate();
        root->Activate();
    }

    // Read from the native transform, so a check does not depend on the script's view of the
    // position.
    float X() const { return root->GetTransformPtr()->GetLocalPosition().x; }
    float ChildY() const { return child->GetTransformPtr()->GetLocalPosition().y; }

    Varav::GameObject* root = nullptr;
    Varav::GameObject* child = nullptr;
    MonoBehaviour* player = nullptr;
};

TEST_F(AnimationPlaybackFromScriptTest, AClipBuiltByAScriptPlaysFromTheNextFrameAndItsEventIsReadOnlyInside)
{
    world.Frame();
    EXPECT_EQ(world.TakeTrace(), "length:1 Play:True");
    // Play was called during this frame, but the pose is first applied in the next one, so the
    // object has not moved yet.
    EXPECT_FLOAT_EQ(X(), 0.0f);
    world.Frame();
    // One frame of 0.02 s at 2 units a second gives 0.04, and the child at twice that speed 0.08.
    EXPECT_NEAR(X(), 0.04f, 1e-4f);
    EXPECT_NEAR(ChildY(), 0.08f, 1e-4f);
    // Brings the clip to about 0.02 + 30 * 0.02 = 0.62 s. That is past the event at 0.5 and short
    // of the length of 1, so the event fires exactly once.
    for (int i = 0; i < 30; ++i)
        world.Frame();

    // The first line holds the fields as the callback read them. The errors that follow are one
    // for each refused write; adding the received event to another clip is allowed and copies it.
    const std::vector<std::string> inside = {
        // The copy the clip took before the script renamed its own event.
        "0.5 Reached 1.5 7 half/half DontRequireReceiver own transform move",
        kCallbackSetterError, kCallbackSetterError, kCallbackSetterError, kCallbackSetterError,
        kCallbackSetterError, kCallbackSetterError, kCallbackSetterError, kCallbackSetterError,
        "AddEvent: ok",
    };
    EXPECT_EQ(Lines(StaticText(world, "PlayedByAnimation", "Inside")), inside);
    // An event kept beyond its callback is no longer readable, yet a write still reports that it
    // came from a callback and not that it is out of scope.
    EXPECT_EQ(Lines(StaticText(world, "PlayedByAnimation", "After")), (std::vector<std::string>{kOutOfScope, kCallbackSetterError}));

    AnimationClip* copies = StaticEngineObject<AnimationClip>(world, "PlayedByAnimation", "Copies");
    ASSERT_NE(copies, nullptr);
    ASSERT_EQ(copies->GetEvents().size(), 1u);
    EXPECT_EQ(copies->GetEvents()[0].functionName, "Reached");
    EXPECT_FLOAT_EQ(copies->GetEvents()[0].time, 0.5f);
    // The sender belongs to the one firing. A copy that kept it would point at a state that has
    // nothing to do with the new clip and may be gone before it.
    EXPECT_EQ(copies->GetEvents()[0].stateSender, nullptr);

    // The kept callback event is finalised; the clip's own record must survive it.
    CallStatic(world.Script("PlayedByAnimation"), "DropReceived");
    AnimationClip* played = StaticEngineObject<AnimationClip>(world, "PlayedByAnimation", "Played");
    ASSERT_NE(played, nullptr);
    ASSERT_EQ(played->GetEvents().size(), 1u);
    EXPECT_EQ(played->GetEvents()[0].functionName, "Reached");
}

TEST_F(AnimationPlaybackFromScriptTest, SampleAnimationPosesTheHierarchyAndPlayAnimationOnlyLogs)
{
    world.Frame();
    world.TakeTrace();
    Animation* animation = static_cast<Animation*>(root->FindComponentDerived(Animation::GetClassIDStatic()));
    ASSERT_NE(animation, nullptr);
    // Stopped first, so that the positions below come from SampleAnimation and not from playback.
    animation->Stop();
    world.Frame(0.1);

    ASSERT_TRUE(player->CallMethodByNameOnScript("PoseHalfway"));
    EXPECT_NEAR(X(), 1.0f, 1e-4f);
    EXPECT_NEAR(ChildY(), 2.0f, 1e-4f);
    // At 2 units a second, x = 0.5 belongs to time 0.25, so the time past the end was wrapped into
    // the clip. Clamping would have left x at its end value of 2.
    ASSERT_TRUE(player->CallMethodByNameOnScript("PoseLoopedPastTheEnd"));
    EXPECT_NEAR(X(), 0.5f, 1e-4f);
    EXPECT_NEAR(ChildY(), 1.0f, 1e-4f);

    world.ClearLogs();
    ASSERT_TRUE(player->CallMethodByNameOnScript("PlayOld"));
    EXPECT_TRUE(world.Logged("gameObject.PlayAnimation(); is not supported anymore. Use animation.Stop();"));
}

TEST_F(AnimationPlaybackFromScriptTest, ScriptClassCurvesNeedTheClassesScriptAsset)
{
    world.Frame();
    world.ClearLogs();
    const std::vector<std::string> expected = {"unlisted length: 1", "null type: NullReferenceException:(null)"};
    EXPECT_EQ(Case("ScriptCurves"), expected);
    // Exactly one: the class without a script asset is logged, while the null type throws and the
    // listed class is accepted.
    EXPECT_EQ(world.CountLogged("The script class couldn't be found"), 1);
    AnimationClip* clip = StaticEngineObject<AnimationClip>(world, "AnimationBindingCases", "ScriptCurveClip");
    ASSERT_NE(clip, nullptr);
    ASSERT_EQ(clip->GetFloatCurves().size(), 1u);
    EXPECT_EQ(clip->GetFloatCurves()[0].attribute, "glow");
    // The curve is bound to the script asset and not just to a class name, so the target class is
    // found through the asset.
    EXPECT_EQ(clip->GetFloatCurves()[0].script.Deref(), world.ScriptAsset("PlayedByAnimation"));
}

class AnimationComponentFromScriptTest : public AnimationBindingsTest
{
protected:
    void SetUp() override
    {
        AnimationBindingsTest::SetUp();
        root = world.NewGameObject("Walker");
        Varav::GameObject* arm = world.NewGameObject("Arm");
        arm->GetTransformPtr()->SetParent(root->GetTransformPtr(), kLinksOnly);
        script = world.AddBehaviour(*root, "WalkAndRun");
        arm->Activate();
        root->Activate();
        // The script's first callbacks run in this frame. Their trace is then dropped, so that
        // each test compares only what it causes itself.
        world.Frame();
        world.TakeTrace();
        animation = static_cast<Animation*>(root->FindComponentDerived(Animation::GetClassIDStatic()));
        ASSERT_NE(animation, nullptr);
    }

    // A failed ASSERT returns only from this helper; the test goes on with its next statement. The
    // method name in the message tells which call it was.
    void Run(const char* method) { ASSERT_TRUE(script->CallMethodByNameOnScript(method)) << method; }
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            world.Frame();
    }
    AnimationState& State(const char* name)
    {
        AnimationState* state = animation->GetState(name);
        EXPECT_NE(state, nullptr) << name;
        return *state;
    }

    Varav::GameObject* root = nullptr;
    MonoBehaviour* script = nullptr;
    Animation* animation = nullptr;
};

TEST_F(AnimationComponentFromScriptTest, CrossFadeAndBlendTakeThreeTenthsOfASecondByDefault)
{
    struct FadeCase
    {
        // A method of the script, started while Run is already playing.
        const char* operation;
        // Frames of 0.02 s after the operation, and what they leave.
        int framesToHalfway;
        float walkHalfway;
        int framesToEnd;
        bool runPlaysAtTheEnd;
    };
    // The default fade takes 0.3 s. After 8 frames 0.16 s have passed, so the weight is about 0.16
    // / 0.3 = 0.53; the tolerance of 0.07 covers one frame's step of 0.02 / 0.3. After 9 more
    // frames 0.34 s have passed and the weight is exactly 1. A cross-fade has then stopped Run,
    // while a blend leaves it playing.
    const FadeCase cases[] = {
        {"CrossFadeWalk", 8, 0.5f, 9, false},
        {"BlendWalk", 8, 0.5f, 9, true},
        // Not above 0.001 s: at once.
        {"CrossFadeWalkAtOnce", 1, 1.0f, 1, false},
    };
    for (const FadeCase& c : cases)
    {
        Run("PlayRun");
        EXPECT_EQ(world.TakeTrace(), "Play:True");
        // Run has to be playing before the operation, or there would be nothing to fade out.
        Frames(2);
        ASSERT_TRUE(State("Run").GetEnabled()) << c.operation;
        Run(c.operation);
        Frames(c.framesToHalfway);
        EXPECT_NEAR(State("Walk").GetWeight(), c.walkHalfway, 0.07f) << c.operation;
        Frames(c.framesToEnd);
        EXPECT_FLOAT_EQ(State("Walk").GetWeight(), 1.0f) << c.operation;
        EXPECT_TRUE(State("Walk").GetEnabled()) << c.operation;
        EXPECT_EQ(State("Run").GetEnabled(), c.runPlaysAtTheEnd) << c.operation;
        // The cases share one component. The weights are set to 0 by hand so that the next fade
        // starts from 0 and its halfway value is comparable.
        animation->Stop();
        State("Walk").SetWeight(0.0f);
        State("Run").SetWeight(0.0f);
    }
}

TEST_F(AnimationComponentFromScriptTest, PlayOfAMissingNameLogsAndAnswersTrue)
{
    world.ClearLogs();
    Run("PlayMissing");
    EXPECT_EQ(world.TakeTrace(), "Play:True");
    EXPECT_TRUE(world.Logged("The animation state Missing could not be played because it couldn't be found!\nPlease attach an "
                             "animation clip with the name 'Missing' or call this function only for existing animations."));
}

TEST_F(AnimationComponentFromScriptTest, AQueuedPlayIsACloneInTheLayerThatStartsWhenTheClipBeforeItEnds)
{
    Run("QueueWalkInRunsLayer");
    EXPECT_EQ(world.TakeTrace(), "Walk - Queued Clone|2|False");
    AnimationState* clone = nullptr;
    // The clone is found by its generated name. The pointer is kept, because the test watches this
    // one state before and after it starts.
    for (AnimationState* state : animation->GetStates())
        if (state->GetName() == "Walk - Queued Clone")
            clone = state;
    ASSERT_NE(clone, nullptr);
    // Half a second in, Run still plays and the clone waits. After 30 more frames 1.1 s have
    // passed, Run has ended and the clone has been enabled.
    Frames(25);
    EXPECT_FALSE(clone->GetEnabled());
    EXPECT_TRUE(State("Run").GetEnabled());
    Frames(30);
    EXPECT_TRUE(clone->GetEnabled());
}

TEST_F(AnimationComponentFromScriptTest, LookupsEnumerationWrapModesAndMixingTransforms)
{
    world.ClearLogs();
    Run("Lookups");
    EXPECT_EQ(world.TakeTrace(), "GetClip(Jump):True GetClip(Missing):True this[Missing]:True typed:True|True "
                                 "wrapModes:Walk=PingPong,Run=PingPong,Jump=PingPong, enumerated:3|False walk time:0.5 bounds:True");
    // Whole clip under its own name: the clip itself, no copy.
    AnimationClip* jump = StaticEngineObject<AnimationClip>(world, "WalkAndRun", "Jump");
    ASSERT_NE(jump, nullptr);
    // Compares the pointers: adding a whole clip under its own name must put that same object at
    // the end of the list, where a copy would pass a check by name only.
    EXPECT_EQ(animation->GetClips().back().Deref(), jump);
    EXPECT_EQ(world.CountLogged("RemoveMixingTransform couldn't find transform 'Arm' in a list of mixing transforms. You can "
                                "only remove transforms that have been added through AddMixingTransform"),
              1);
    EXPECT_TRUE(State("Walk").GetMixingTransforms().empty());
}
