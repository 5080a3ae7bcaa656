// What scripts ask of and tell an animator between evaluations, over real animators playing a
// loaded controller with real clips: parameter statuses and values, layers, state, transition and
// clip queries, goto requests (and the state machine honouring them), the root, body, IK goals and
// look-at of a humanoid, its bone transforms, and target matching with its per-frame step.
// Built outside the unity batch: the hierarchy bindings' curve record shares its name with the
// legacy binder's.
#include "Runtime/Animation/Animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimatorHierarchyBindings.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/HumanTrait.h"
#include "Runtime/Animation/Rezizuv/Controller.h"
#include "Runtime/Animation/Rezizuv/HumanPose.h"
#include "Runtime/Animation/Rezizuv/HumanRetarget.h"
#include "Runtime/Animation/Rezizuv/StateMachine.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"
#include "Tests/Runtime/Animation/Support/AnimatorClipBuilder.h"
#include "Tests/Runtime/Animation/Support/ControllerRig.h"
#include "Tools/AnimationDataWriter/AnimatorControllerWriter.h"

// What a recorder or an evaluation would leave behind, set directly.
struct AnimatorTestProbe
{
    // The tests use mode 1 for playback and mode 2 for recording; mode 2 refuses setters when the
    // speed is negative as well.
    static void SetRecorderMode(Animator& animator, int mode) { animator.m_RecorderMode = mode; }
    // Must be set before the avatar and the controller are assigned, because the runtime that is
    // built then picks its kind of bindings by it.
    static void SetHasTransformHierarchy(Animator& animator, bool has) { animator.m_HasTransformHierarchy = has; }
    static void SetTargetRotation(Animator& animator, const Quaternionf& rotation) { animator.m_TargetRotation = rotation; }
    // Counted in loops of the state's normalized time, so 4.2 means a fifth of the way into the
    // fifth loop.
    static float MatchStartTime(const Animator& animator) { return animator.m_MatchStartTime; }
    static bool CompleteMatch(const Animator& animator) { return animator.m_CompleteMatch; }
    // What the evaluation does after each matching step.
    static void ClearCompleteMatch(Animator& animator) { animator.m_CompleteMatch = false; }
};

namespace animator_queries_test
{
using namespace rezizuv;
using namespace animation_test_support;

// Passed to GotoState as the time when the request names none, which is different from asking for
// time 0.
const float kMinusInfinity = -std::numeric_limits<float>::infinity();

// Makes an object that belongs to no game object, such as a controller or an avatar, and gives it
// an instance ID as a step of its own.
template <class T>
T& NewObject()
{
    T* object = ProduceObject<T>(kMemAnimation, kCreateObjectDefault);
    Object::AssignNewInstanceID(object);
    return *object;
}

// The cache (and with it the real animation set bindings) exists before the classes start.
struct CacheFirst
{
    // The callback lists are emptied first; clearing them after the cache exists would drop
    // whatever its creation had added.
    CacheFirst()
    {
        ClearEngineCallbackLists();
        CreateGenericBindingCache();
    }
    ~CacheFirst() { DestroyGenericBindingCache(); }
};

// Bindings watch the transforms they write; the watch lists outlive every object of the test.
struct EventsFirst
{
    EventsFirst() { CreateEventManager(); }
    ~EventsFirst() { DestroyEventManager(); }
};

// These convert between the math library's four lanes and the engine's types. V drops w, which the
// tests check separately where it has to be 0; Q and F are each other's inverse.
Vector3f V(const float4& v) { return Vector3f(v.x(), v.y(), v.z()); }
Quaternionf Q(const float4& q) { return Quaternionf(q.x(), q.y(), q.z(), q.w()); }
float4 F(const Quaternionf& q) { return float4(q.x, q.y, q.z, q.w); }

// The same rotation up to sign.
::testing::AssertionResult SameRotation(const Quaternionf& a, const Quaternionf& b)
{
    // A quaternion and its negative are the same rotation, hence the absolute value. Both inputs
    // must have unit length: one of length 2 compared with its unit form gives 2 and fails. The
    // tolerance of 1e-4 on the dot product lets through a difference of about 1.6 degrees.
    const float d = std::fabs(Dot(a, b));
    if (std::fabs(d - 1.0f) < 1e-4f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ", " << a.w << ") vs (" << b.x
                                         << ", " << b.y << ", " << b.z << ", " << b.w << ")";
}

::testing::AssertionResult Near(const Vector3f& a, const Vector3f& b, float tolerance = 1e-4f)
{
    // Each axis is compared on its own. A NaN makes its comparison false and so counts as a
    // failure.
    if (std::fabs(a.x - b.x) < tolerance && std::fabs(a.y - b.y) < tolerance && std::fabs(a.z - b.z) < tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y
                                         << ", " << b.z << ")";
}

// Layers: 0 "Base" plays Idle (looping) and Walk; 1 "Arms" plays Wave and Clap on machine 1;
// 2 "Fingers" follows machine 1 in its second motion set (synchronized); 3 "Empty" has no state
// machine. One clip per slot, layer after layer; the first clip drives "Driven" and "Charge".
class AnimatorQueriesTest : public ::testing::Test
{
protected:
    // Starts the classes, then builds the controller's constant data, its clips and finally the
    // controller itself, which is written to a stream and read back so that the tests use a loaded
    // one.
    AnimatorQueriesTest()
    {
        Animator::RegisterClass();
        Object::InitializeClasses();
        Animator::InitializeClass();
        GetMessageRegistry().Initialize();

        ControllerBuilder b(blobs);
        // The first argument is the index of the target state in its machine, so 1 is Walk and 0
        // is Idle. Only this transition gets a user ID; the other's reads back as 0.
        TransitionConstant* toWalk = b.Transition(1, {}, 0.25f, 0.0f, NameID("Idle -> Walk"));
        toWalk->m_UserID = NameID("start walking");
        TransitionConstant* anyToIdle = b.Transition(0, {}, 0.1f, 0.0f, NameID("Any -> Idle"));
        idle = b.State(NameID("Idle"), {toWalk}, {b.Tree({b.Leaf(100)})});
        // Walk does not loop. The target matching tests rely on this difference between state 0
        // and state 1.
        idle->m_Loop = true;
        walk = b.State(NameID("Walk"), {}, {b.Tree({b.Leaf(101)})});
        walk->m_TagID = NameID("moving");
        StateMachineConstant* base = b.Machine({idle, walk}, {anyToIdle}, 0, 1);
        // One tree per motion set: the first serves the Arms layer and the second the Fingers
        // layer that is synchronized with it.
        StateConstant* wave = b.State(NameID("Wave"), {}, {b.Tree({b.Leaf(110)}), b.Tree({b.Leaf(120)})});
        StateConstant* clap = b.State(NameID("Clap"), {}, {b.Tree({b.Leaf(111)}), b.Tree({b.Leaf(121)})});
        StateMachineConstant* arms = b.Machine({wave, clap}, {}, 0, 2);
        LayerConstant* empty = b.Layer(0, 0, NameID("Empty"));
        empty->m_StateMachineIndex = LayerConstant::kNoStateMachine;
        // A layer names its machine and its motion set, so Arms is machine 1 with set 0 and
        // Fingers is machine 1 with set 1. Parameter values are kept per type in declaration
        // order: Speed is float 0 and Driven float 1, Steps is int 0, and Grounded, Jump and
        // Charge are bools 0, 1 and 2.
        ControllerConstant* constant = b.Controller(
            {b.Layer(0, 0, NameID("Base")), b.Layer(1, 0, NameID("Arms"), 0.5f), b.Layer(1, 1, NameID("Fingers")), empty},
            {base, arms},
            {{NameID("Speed"), kFloatType, 0.5f},
             {NameID("Steps"), kIntType, 3.0f},
             {NameID("Grounded"), kBoolType, 1.0f},
             {NameID("Jump"), kTriggerType, 0.0f},
             {NameID("Driven"), kFloatType, 2.0f},
             {NameID("Charge"), kTriggerType, 0.0f}});

        AnimatorClipLayout driving;
        driving.streamedCurves = 2;
        // Path 0 with the animator's class makes these curves drive controller parameters, which
        // is what turns Driven and Charge read-only for scripts.
        driving.bindings = {Binding(0, NameID("Driven"), Animator::kClassID), Binding(0, NameID("Charge"), Animator::kClassID)};
        clips.push_back(&NewAnimatorClip(driving));
        // Five clips without curves fill the remaining slots: two for Base, two for Arms and two
        // for Fingers make six, and Empty has none.
        for (int i = 1; i < 6; ++i)
            clips.push_back(&NewAnimatorClip(AnimatorClipLayout()));

        StoredAnimatorController stored;
        stored.name = "Moves";
        stored.body.m_Allocator = &blobs;
        stored.body.m_Controller = constant;
        stored.body.m_ControllerSize = 4096;
        // Maps hashes back to texts. The layer names a test reads come from here, so a hash
        // without an entry could not be shown as text.
        stored.body.m_TOS = {{NameID("Base"), "Base"}, {NameID("Arms"), "Arms"}, {NameID("Fingers"), "Fingers"},
                             {NameID("Empty"), "Empty"}};
        // The order of this list is the slot order that the clip queries depend on.
        for (AnimationClip* clip : clips)
            stored.body.m_AnimationClips.push_back(clip);
        controller = &NewObject<AnimatorController>();
        EXPECT_TRUE(animation_data::ReadAnimatorController(*controller, WriteStream(stored)));
        // The awake comes after the read, since it works on the fields that the stream has just
        // filled.
        controller->AwakeAfterLoad(2);
    }
    // Undoes the InitializeClass call of the constructor, so that the next test can start the
    // class again.
    ~AnimatorQueriesTest() override { Animator::CleanupClass(); }

    // With component null the argument list ends after "Transform". A node without a parent stays
    // a root of its own.
    Varav::GameObject& NewNode(const char* name, Transform* parent = nullptr, const char* component = nullptr)
    {
        Varav::GameObject* object = NewGameObjectWithComponents(name, "Transform", component, nullptr);
        if (parent != nullptr)
            object->GetTransformPtr()->SetParent(parent, kLinksOnly);
        return *object;
    }

    // The object has no parent, no avatar and no controller, so used as it is the animator has no
    // runtime.
    Animator& NewAnimator(const char* name = "Hero")
    {
        Varav::GameObject& object = NewNode(name, nullptr, "Animator");
        return *static_cast<Animator*>(object.FindComponentDerived(Animator::kClassID));
    }

    // A generic animator playing the controller.
    Animator& Playing()
    {
        Animator& animator = NewAnimator();
        animator.SetRuntimeAnimatorController(controller);
        // Assigning a controller is enough to build the runtime; no update has to run first.
        EXPECT_TRUE(animator.HasRuntime());
        return animator;
    }

    // The reference humanoid, with "Hips" and "LeftHand" right under the animator's object, bound
    // as a full hierarchy unless asked otherwise.
    Animator& Humanoid(bool hierarchy = true)
    {
        // Builds the avatar, places two bones in the scene and only then assigns avatar and
        // controller, because the bindings look for the transforms when the runtime is built.
        ReferenceHumanoid humanoid = BuildReferenceHumanoid(blobs);
        AvatarConstant* constant = CreateAvatarConstant(humanoid.skeleton, humanoid.referencePose, humanoid.referencePose,
                                                        humanoid.human, nullptr, -1, xform(), blobs);
        // An optimized hierarchy finds its exposed transforms by the nodes' names.
        constant->m_SkeletonNameIDCount = humanoid.skeleton->m_Count;
        // The skeleton's node IDs double as name hashes here, so the transforms "Hips" and
        // "LeftHand" match whichever way they are looked up.
        constant->m_SkeletonNameIDArray.Set(humanoid.skeleton->m_ID.Get());
        Avatar& avatar = NewObject<Avatar>();
        avatar.SetAsset(constant, {});
        Animator& animator = NewAnimator();
        Transform& root = *animator.GetGameObject().GetTransformPtr();
        // Both members are overwritten by every call and refer to the latest humanoid.
        hips = NewNode("Hips", &root).GetTransformPtr();
        leftHand = NewNode("LeftHand", &root).GetTransformPtr();
        // This comes ahead of the two assignments below, as they build the runtime and with it
        // either the full or the exposed bindings.
        if (!hierarchy)
            AnimatorTestProbe::SetHasTransformHierarchy(animator, false);
        animator.SetAvatar(&avatar);
        animator.SetRuntimeAnimatorController(controller);
        EXPECT_TRUE(animator.HasRuntime());
        return animator;
    }

    // Follows the avatar memory to the controller memory that evaluation reads. That is the
    // runtime's own memory unless something replaced it, as the getter and setter test does.
    static ControllerMemory& Evaluated(Animator& animator)
    {
        return *animator.GetRuntime().m_AvatarMemory->m_ControllerMemory.Get();
    }
    static StateMachineMemory& Machine(Animator& animator, uint32_t index)
    {
        return *Evaluated(animator).m_StateMachineMemory[index].Get();
    }
    // Indexed by machine and not by layer: Arms and Fingers share the states of machine 1.
    static StateMemory& State(Animator& animator, uint32_t machine, uint32_t state)
    {
        return *Machine(animator, machine).m_StateMemoryArray[state].Get();
    }
    // Holds the clip lists of the state being left and the state being entered, from which clip
    // queries compute their weights.
    static StateMachineOutput& MachineOutput(Animator& animator, uint32_t machine)
    {
        return *animator.GetRuntime().m_AvatarWorkspace->m_ControllerWorkspace->m_StateMachineOutput[machine];
    }
    // IK goals and look-at values set by scripts are stored in this output pose. It is there for
    // humanoids, so call this on an animator made by Humanoid.
    static HumanPose& Pose(Animator& animator) { return *animator.GetRuntime().m_AvatarOutput->m_HumanPoseOutput; }
    // Target matching adds its correction to this output's m_DX, the root's movement for the
    // frame, and reads the part to match from m_TargetX.
    static MotionOutput& Motion(Animator& animator) { return *animator.GetRuntime().m_AvatarOutput->m_MotionOutput; }
    static AvatarInput& Input(Animator& animator) { return *animator.GetRuntime().m_AvatarInput; }

    // Counts whole lines that equal the text; a line that merely contains it does not count.
    size_t LogCount(const std::string& text) const
    {
        size_t count = 0;
        for (const std::string& line : scope.Log())
            count += line == text ? 1 : 0;
        return count;
    }

    // Built from top to bottom and destroyed in reverse. The cache and the event manager exist
    // before the scope starts the classes, and they outlive the objects that the scope still
    // holds.
    CacheFirst cache;
    EventsFirst events;
    AnimationTestScope scope;
    memory::ChainedAllocator blobs{1 << 16};
    std::vector<AnimationClip*> clips;
    AnimatorController* controller = nullptr;
    StateConstant* idle = nullptr;
    StateConstant* walk = nullptr;
    Transform* hips = nullptr;
    Transform* leftHand = nullptr;
};

// ---- Parameters ----

TEST_F(AnimatorQueriesTest, ParameterOperationsAnswerTheirStatusInTheSettersTestOrder)
{
    // Four animators stand for the four situations: no runtime, normal play, playback, and a
    // recording that runs backwards.
    Animator& bare = NewAnimator("Bare");
    Animator& playing = Playing();
    Animator& playback = Playing();
    AnimatorTestProbe::SetRecorderMode(playback, 1);
    Animator& rewinding = Playing();
    AnimatorTestProbe::SetRecorderMode(rewinding, 2);
    // Recording alone does not refuse setters; it is the negative speed on top of it that does.
    rewinding.SetSpeed(-1.0f);

    // The hashes are unsigned, while the script-facing calls take them as int, so large ones turn
    // negative without losing bits.
    const int speed = int(NameID("Speed")), steps = int(NameID("Steps")), grounded = int(NameID("Grounded"));
    const int jump = int(NameID("Jump")), driven = int(NameID("Driven")), charge = int(NameID("Charge"));
    const int unknown = int(NameID("Nothing"));
    typedef std::function<int(Animator&)> Operation;
    const struct
    {
        const char* what;
        Animator* animator;
        Operation operation;
        // 0 means done, 1 wrong type, 2 unknown id, 3 no runtime, 4 driven by a curve, 5 refused
        // in playback. Setters test in the order 5, 3, 2, 4, 1: an unknown id in playback gives 5,
        // and an integer set on the curve-driven float gives 4 rather than 1.
        int expected;
    } cases[] = {
        // Playing back refuses every setter, before anything else is looked at.
        {"SetFloat in playback", &playback, [&](Animator& a) { return a.SetFloat(speed, 1.0f); }, 5},
        {"SetInteger of an unknown id in playback", &playback, [&](Animator& a) { return a.SetInteger(unknown, 1); }, 5},
        {"SetBool in playback", &playback, [&](Animator& a) { return a.SetBool(grounded, false); }, 5},
        {"SetTrigger while rewinding a recording", &rewinding, [&](Animator& a) { return a.SetTrigger(jump); }, 5},
        {"SetFloatDamp while rewinding", &rewinding, [&](Animator& a) { return a.SetFloatDamp(speed, 1, 1, 1); }, 5},
        {"ResetTrigger in playback", &playback, [&](Animator& a) { return a.ResetTrigger(driven); }, 5},
        // Getters still read during playback.
        {"GetFloat in playback", &playback, [&](Animator& a) { float v; return a.GetFloat(speed, v); }, 0},
        {"SetFloat without runtime", &bare, [&](Animator& a) { return a.SetFloat(speed, 1.0f); }, 3},
        {"SetTrigger without runtime", &bare, [&](Animator& a) { return a.SetTrigger(unknown); }, 3},
        {"GetInteger without runtime", &bare, [&](Animator& a) { int v; return a.GetInteger(steps, v); }, 3},
        {"IsParameterControlledByCurve without runtime", &bare, [&](Animator& a) { return a.IsParameterControlledByCurve(driven); }, 3},
        {"SetFloat of an unknown id", &playing, [&](Animator& a) { return a.SetFloat(unknown, 1.0f); }, 2},
        {"GetBool of an unknown id", &playing, [&](Animator& a) { bool v; return a.GetBool(unknown, v); }, 2},
        {"IsParameterControlledByCurve of an unknown id", &playing, [&](Animator& a) { return a.IsParameterControlledByCurve(unknown); }, 2},
        // A curve drives it: the curve wins, whatever the type.
        {"SetFloat of a curve-driven float", &playing, [&](Animator& a) { return a.SetFloat(driven, 7.0f); }, 4},
        {"SetInteger of a curve-driven float", &playing, [&](Animator& a) { return a.SetInteger(driven, 7); }, 4},
        {"SetTrigger of a curve-driven trigger", &playing, [&](Animator& a) { return a.SetTrigger(charge); }, 4},
        {"IsParameterControlledByCurve of a driven one", &playing, [&](Animator& a) { return a.IsParameterControlledByCurve(driven); }, 4},
        {"IsParameterControlledByCurve of a free one", &playing, [&](Animator& a) { return a.IsParameterControlledByCurve(speed); }, 0},
        {"GetFloat of a curve-driven float", &playing, [&](Animator& a) { float v; return a.GetFloat(driven, v); }, 0},
        {"SetFloat on an int", &playing, [&](Animator& a) { return a.SetFloat(steps, 1.0f); }, 1},
        {"SetInteger on a float", &playing, [&](Animator& a) { return a.SetInteger(speed, 1); }, 1},
        {"SetBool on an int", &playing, [&](Animator& a) { return a.SetBool(steps, true); }, 1},
        {"GetFloat of an int", &playing, [&](Animator& a) { float v; return a.GetFloat(steps, v); }, 1},
        {"GetInteger of a bool", &playing, [&](Animator& a) { int v; return a.GetInteger(grounded, v); }, 1},
        {"SetBool on a trigger", &playing, [&](Animator& a) { return a.SetBool(jump, true); }, 0},
        {"SetInteger", &playing, [&](Animator& a) { return a.SetInteger(steps, 9); }, 0},
    };
    // The cases share their animators. The writes that succeed touch values that no later case
    // reads, so the order of the rows does not matter.
    for (const auto& c : cases)
        EXPECT_EQ(c.operation(*c.animator), c.expected) << c.what;
    EXPECT_TRUE(scope.Log().empty()) << "parameter failures are not logged";
}

TEST_F(AnimatorQueriesTest, GettersAnswerZeroOnFailureAndSettersWriteTheEvaluatedMemory)
{
    Animator& bare = NewAnimator("Bare");
    Animator& animator = Playing();
    const int speed = int(NameID("Speed")), steps = int(NameID("Steps")), grounded = int(NameID("Grounded"));
    const int jump = int(NameID("Jump")), charge = int(NameID("Charge"));

    // Out values start from something else so that a getter that leaves them is caught.
    float f = 9.0f;
    // Each of the three values is one that a failed getter must replace: 9, 9 and true have to
    // become 0, 0 and false.
    int i = 9;
    bool flag = true;
    EXPECT_EQ(bare.GetFloat(speed, f), 3);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(animator.GetInteger(speed, i), 1);
    EXPECT_EQ(i, 0);
    EXPECT_EQ(animator.GetBool(int(NameID("Nothing")), flag), 2);
    EXPECT_FALSE(flag);

    // The defaults, then what the setters stored.
    EXPECT_EQ(animator.GetFloat(speed, f), 0);
    EXPECT_FLOAT_EQ(f, 0.5f);
    EXPECT_EQ(animator.GetInteger(steps, i), 0);
    EXPECT_EQ(i, 3);
    EXPECT_EQ(animator.GetBool(grounded, flag), 0);
    EXPECT_TRUE(flag);
    ASSERT_EQ(animator.SetFloat(speed, 1.5f), 0);
    ASSERT_EQ(animator.SetInteger(steps, -4), 0);
    ASSERT_EQ(animator.SetTrigger(jump), 0);
    // A reference into the evaluated memory, so that the checks do not depend on the getters and
    // see later writes as well.
    const ValueArray& values = *Evaluated(animator).m_Values.Get();
    EXPECT_FLOAT_EQ(values.m_FloatValues[0], 1.5f);
    EXPECT_EQ(values.m_IntValues[0], -4);
    // Jump is the second parameter stored as a bool, after Grounded. A trigger that has been set
    // is a bool that reads as 1.
    EXPECT_EQ(values.m_BoolValues[1], 1);
    EXPECT_EQ(animator.GetBool(jump, flag), 0);
    EXPECT_TRUE(flag);
    ASSERT_EQ(animator.ResetTrigger(jump), 0);
    EXPECT_EQ(values.m_BoolValues[1], 0);
    // The refused trigger kept its value.
    EXPECT_EQ(animator.SetTrigger(charge), 4);
    EXPECT_EQ(animator.GetBool(charge, flag), 0);
    EXPECT_FALSE(flag);

    // Once the avatar memory holds a memory of its own (as after a recorder flattened it), that is
    // the one evaluation reads, and the one the operations use.
    const AnimatorRuntime& runtime = animator.GetRuntime();
    // Built from the same constants as the runtime's memory, so its values and layers have the
    // same layout and start from the defaults.
    ControllerMemory* flattened = CreateControllerMemory(*runtime.m_ControllerConstant, *runtime.m_AvatarConstant,
                                                         *runtime.m_GenericBindings->valueBindings.m_ValueConstant, blobs);
    ASSERT_NE(flattened, nullptr);
    // From here on two memories exist. Operations must go to the one that the avatar memory points
    // to and leave the other at 1.5 and 0.5.
    runtime.m_AvatarMemory->m_ControllerMemory.Set(flattened);
    EXPECT_EQ(animator.SetFloat(speed, 8.0f), 0);
    animator.SetLayerWeight(1, 0.125f);
    EXPECT_FLOAT_EQ(flattened->m_Values->m_FloatValues[0], 8.0f);
    EXPECT_FLOAT_EQ(flattened->m_LayerWeights[1], 0.125f);
    EXPECT_FLOAT_EQ(runtime.m_ControllerMemory->m_Values->m_FloatValues[0], 1.5f);
    EXPECT_FLOAT_EQ(runtime.m_ControllerMemory->m_LayerWeights[1], 0.5f);
    // The runtime's own memory goes back in before the temporary one is destroyed; otherwise the
    // avatar memory would be left pointing at freed data.
    runtime.m_AvatarMemory->m_ControllerMemory.Set(runtime.m_ControllerMemory);
    DestroyControllerMemory(flattened, blobs);
}

// The step covers delta / (damp + delta) of the distance. From 0.5 toward 2.5 with damp 3 and
// delta 1 that is a quarter of 2, giving 1.0.
TEST_F(AnimatorQueriesTest, SetFloatDampMovesTheShareOfTheWayTheStepGives)
{
    Animator& animator = Playing();
    const int speed = int(NameID("Speed"));
    const struct
    {
        // A damp of zero or less jumps to the target, a delta of -1 acts like 1, and a delta of 0
        // leaves the value where it is.
        float damp, delta, expected;
    } cases[] = {
        // From 0.5 toward 2.5.
        {0.0f, 1.0f, 2.5f},
        {-1.0f, 1.0f, 2.5f},
        {1.0f, 1.0f, 1.5f},
        {1.0f, -1.0f, 1.5f},
        {3.0f, 1.0f, 1.0f},
        {1.0f, 0.0f, 0.5f},
    };
    for (const auto& c : cases)
    {
        // Every case starts again from 0.5, since the step depends on the current value.
        ASSERT_EQ(animator.SetFloat(speed, 0.5f), 0);
        EXPECT_EQ(animator.SetFloatDamp(speed, 2.5f, c.damp, c.delta), 0) << c.damp << " " << c.delta;
        float value = 0.0f;
        animator.GetFloat(speed, value);
        EXPECT_FLOAT_EQ(value, c.expected) << c.damp << " " << c.delta;
    }
    // Type and curve are refused with the same codes as in SetFloat: 1 for the int and 4 for the
    // driven float.
    EXPECT_EQ(animator.SetFloatDamp(int(NameID("Steps")), 1.0f, 1.0f, 1.0f), 1);
    EXPECT_EQ(animator.SetFloatDamp(int(NameID("Driven")), 1.0f, 1.0f, 1.0f), 4);
}

// ---- Layers and states ----

TEST_F(AnimatorQueriesTest, LayersAreValidatedLoggedAndNamedByTheControllersTexts)
{
    Animator& bare = NewAnimator("Bare");
    EXPECT_EQ(bare.GetLayerCount(), 0);
    // Without a runtime the base layer still counts as fully weighted, and the others as 0.
    EXPECT_FLOAT_EQ(bare.GetLayerWeight(0), 1.0f);
    EXPECT_FLOAT_EQ(bare.GetLayerWeight(3), 0.0f);
    EXPECT_EQ(bare.GetLayerName(0), "");
    EXPECT_FALSE(bare.IsInTransition(0));
    EXPECT_TRUE(scope.Log().empty()) << "no runtime is not misuse";

    Animator& animator = Playing();
    EXPECT_EQ(animator.GetLayerCount(), 4);
    const struct
    {
        int layer;
        bool valid;
        // Tells apart the two ways of being invalid: an index out of range is misuse and is
        // logged, while a layer without a state machine is refused silently.
        bool logged;
        const char* name;
        float weight;
    } cases[] = {
        {0, true, false, "Base", 1.0f},
        {1, true, false, "Arms", 0.5f},
        {2, true, false, "Fingers", 1.0f},
        // No state machine: not valid, but not misuse either.
        {3, false, false, "", 0.0f},
        {-1, false, true, "", 0.0f},
        {4, false, true, "", 0.0f},
        {7, false, true, "", 0.0f},
    };
    for (const auto& c : cases)
    {
        scope.ClearLog();
        EXPECT_EQ(animator.ValidateLayerIndex(c.layer), c.valid) << c.layer;
        // Counted right after the validation, before the other queries run on the same index and
        // could add lines of their own.
        EXPECT_EQ(LogCount("Invalid Layer Index"), c.logged ? 1u : 0u) << c.layer;
        EXPECT_EQ(animator.GetLayerName(c.layer), c.name) << c.layer;
        EXPECT_FLOAT_EQ(animator.GetLayerWeight(c.layer), c.weight) << c.layer;
        EXPECT_FALSE(animator.IsInTransition(c.layer)) << c.layer;
    }
    animator.SetLayerWeight(1, 0.75f);
    // Layer 7 does not exist. The request must not disturb the weight that layer 1 has just been
    // given.
    animator.SetLayerWeight(7, 0.25f);
    EXPECT_FLOAT_EQ(animator.GetLayerWeight(1), 0.75f);
    EXPECT_FLOAT_EQ(Evaluated(animator).m_LayerWeights[1], 0.75f);
}

TEST_F(AnimatorQueriesTest, StateAndTransitionInfoComeFromTheLayersMachineMemory)
{
    Animator& animator = Playing();
    StateMachineMemory& machine = Machine(animator, 0);
    // The tests write the machine's memory by hand instead of running a step, so the expected
    // numbers are known exactly.
    machine.m_CurrentStateIndex = 1;
    State(animator, 0, 1).m_PreviousTime = 0.375f;
    State(animator, 0, 1).m_Duration = 2.0f;
    AnimatorStateInfo info;
    ASSERT_TRUE(animator.GetAnimatorStateInfo(0, true, info));
    EXPECT_EQ(uint32_t(info.m_NameID), NameID("Walk"));
    // The builder forms a state's path ID from its name ID with this exclusive-or, so the two
    // differ and a query that mixed them up would be caught.
    EXPECT_EQ(uint32_t(info.m_PathID), NameID("Walk") ^ 0x5A5A5A5Au);
    EXPECT_FLOAT_EQ(info.m_NormalizedTime, 0.375f);
    EXPECT_FLOAT_EQ(info.m_Length, 2.0f);
    EXPECT_EQ(uint32_t(info.m_TagID), NameID("moving"));
    EXPECT_EQ(info.m_Loop, 0);
    AnimatorTransitionInfo transition;
    EXPECT_FALSE(animator.GetAnimatorStateInfo(0, false, info)) << "no next state outside a transition";
    EXPECT_FALSE(animator.GetAnimatorTransitionInfo(0, transition));
    // Layer 3 has no machine and therefore no memory to read a state from.
    EXPECT_FALSE(animator.GetAnimatorStateInfo(3, true, info));

    // Idle to Walk by Idle's own first transition, then from the any-state list, then a cross-fade
    // that no transition constant describes.
    machine.m_CurrentStateIndex = 0;
    // The next state, the transition flag and the transition time belong together; queries look at
    // the next state once the flag is set.
    machine.m_NextStateIndex = 1;
    machine.m_InTransition = true;
    machine.m_TransitionTime = 0.4f;
    EXPECT_TRUE(animator.IsInTransition(0));
    ASSERT_TRUE(animator.GetAnimatorStateInfo(0, false, info));
    EXPECT_EQ(uint32_t(info.m_NameID), NameID("Walk"));
    ASSERT_TRUE(animator.GetAnimatorStateInfo(0, true, info));
    EXPECT_EQ(uint32_t(info.m_NameID), NameID("Idle"));
    EXPECT_EQ(info.m_Loop, 1);
    // An id below the any-state base is an index into the current state's own transitions, and
    // from the base on it is an index into the any-state list. A goto, or the index 5 that Idle
    // does not have, still reports the transition's progress, with both names as 0.
    const struct
    {
        uint32_t id;
        uint32_t name, user;
    } transitions[] = {
        {0, NameID("Idle -> Walk"), NameID("start walking")},
        {kAnyStateTransitionBase, NameID("Any -> Idle"), 0},
        {kGotoTransitionId, 0, 0},
        {5, 0, 0},
    };
    for (const auto& t : transitions)
    {
        machine.m_TransitionId = t.id;
        ASSERT_TRUE(animator.GetAnimatorTransitionInfo(0, transition)) << t.id;
        EXPECT_EQ(uint32_t(transition.m_NameID), t.name) << t.id;
        EXPECT_EQ(uint32_t(transition.m_UserNameID), t.user) << t.id;
        EXPECT_FLOAT_EQ(transition.m_NormalizedTime, 0.4f) << t.id;
    }
}

TEST_F(AnimatorQueriesTest, ClipStatesOfALaterLayerAreOffsetByTheClipsOfTheLayersBefore)
{
    Animator& animator = Playing();
    StateMachineOutput& output = MachineOutput(animator, 1);
    // Makes a list of exactly one clip. The index counts within the layer, not within the
    // controller's whole clip list.
    const auto put = [](StateClipList& list, int32_t clip, float weight) {
        list.m_Count = 1;
        list.m_ClipIndex[0] = clip;
        list.m_Weight[0] = weight;
    };
    // Layer 1 plays Clap (its clip 1) going to Wave (its clip 0), a quarter of the way; layer 2
    // plays the same states in the second motion set.
    put(output.m_Left.m_StateClipList[0], 1, 1.0f);
    // Left is the state being left and right the one being entered; the index of the list is the
    // motion set, so [1] belongs to the synchronized layer.
    put(output.m_Right.m_StateClipList[0], 0, 0.5f);
    put(output.m_Left.m_StateClipList[1], 1, 1.0f);
    // The factor splits the weight between the two sides: the current clip has 1.0 * (1 - 0.25) =
    // 0.75 and the next one 0.5 * 0.25 = 0.125.
    output.m_BlendFactor = 0.25f;
    std::vector<AnimationInfo> playing;
    ASSERT_TRUE(animator.GetAnimationClipState(1, true, playing));
    ASSERT_EQ(playing.size(), 1u);
    // Base's two clips come first, so clip 1 of layer 1 is slot 3 of the controller's list.
    EXPECT_EQ(playing[0].m_ClipInstanceID, clips[2 + 1]->GetInstanceID());
    EXPECT_FLOAT_EQ(playing[0].m_Weight, 0.75f);
    // The call succeeds because the layer is valid, and it empties the list that the previous
    // query filled.
    ASSERT_TRUE(animator.GetAnimationClipState(1, false, playing));
    EXPECT_TRUE(playing.empty()) << "no next state outside a transition";

    Machine(animator, 1).m_InTransition = true;
    ASSERT_TRUE(animator.GetAnimationClipState(1, false, playing));
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0].m_ClipInstanceID, clips[2 + 0]->GetInstanceID());
    EXPECT_FLOAT_EQ(playing[0].m_Weight, 0.125f);
    // The layer reads the same machine through motion set 1, and its clips start after the four of
    // Base and Arms, at slot 4.
    ASSERT_TRUE(animator.GetAnimationClipState(2, true, playing));
    ASSERT_EQ(playing.size(), 1u);
    EXPECT_EQ(playing[0].m_ClipInstanceID, clips[4 + 1]->GetInstanceID()) << "after both layers of two clips";

    // An invalid layer leaves the list alone.
    EXPECT_FALSE(animator.GetAnimationClipState(7, true, playing));
    EXPECT_EQ(playing.size(), 1u);
}

TEST_F(AnimatorQueriesTest, GotoStateRequestsLandInTheLayersInputAndLogTheirErrors)
{
    Animator& animator = Playing();
    const int walkID = int(NameID("Walk")), clapID = int(NameID("Clap"));
    // With layer -1 and an unknown state the search fails and the layer stays -1, which is then
    // refused a second time as an index; hence two lines. Layer 3 is valid in range but has no
    // machine, and it is passed over without a word.
    const struct
    {
        int layer;
        int state;
        std::vector<std::string> log;
    } refused[] = {
        {-1, int(NameID("Nowhere")), {"Animator.GotoState: State could not be found", "Invalid Layer Index"}},
        {2, clapID, {"Calling Animator.GotoState on Synchronize layer"}},
        {9, walkID, {"Invalid Layer Index"}},
        {3, walkID, {}},
    };
    for (const auto& c : refused)
    {
        scope.ClearLog();
        animator.GotoState(c.layer, c.state, 0.5f, 0.0f, 0.0f);
        EXPECT_EQ(scope.Log(), c.log) << c.layer;
        // A refused request must leave no trace in either of the two places a request is kept: the
        // flag per machine and the info per layer, where a state ID of 0 means none.
        for (uint32_t m = 0; m < 2; ++m)
            EXPECT_FALSE(Machine(animator, m).m_ActiveGotoState) << c.layer;
        for (uint32_t l = 0; l < 4; ++l)
            EXPECT_EQ(Input(animator).m_GotoStateInfos[l].m_StateID, 0u) << c.layer;
    }

    // Layer -1 finds the first layer that has the state, passing the synchronized one.
    animator.GotoState(-1, clapID, 0.25f, 0.5f, 0.125f);
    EXPECT_TRUE(scope.Log().empty());
    EXPECT_TRUE(Machine(animator, 1).m_ActiveGotoState);
    // The input is indexed by layer and the flag above by machine. Both are 1 here, but they are
    // different numberings.
    const GotoStateInfo& request = Input(animator).m_GotoStateInfos[1];
    EXPECT_EQ(request.m_StateID, uint32_t(clapID));
    EXPECT_FLOAT_EQ(request.m_NormalizedTime, 0.25f);
    EXPECT_FLOAT_EQ(request.m_TransitionDuration, 0.5f);
    EXPECT_FLOAT_EQ(request.m_TransitionTime, 0.125f);

    // Minus infinity: the current state is left alone, any other starts from 0.
    scope.ClearLog();
    // Idle is the default state and thus the current one, so asking for it without a time does
    // nothing.
    animator.GotoState(0, int(NameID("Idle")), kMinusInfinity, 0.0f, 0.0f);
    EXPECT_FALSE(Machine(animator, 0).m_ActiveGotoState);
    animator.GotoState(0, int(NameID("Idle") ^ 0x5A5A5A5Au), kMinusInfinity, 0.0f, 0.0f);
    EXPECT_FALSE(Machine(animator, 0).m_ActiveGotoState) << "by its path too";
    // Walk is not current, so the request goes through, and the infinite time is replaced by 0
    // before it reaches the input.
    animator.GotoState(0, walkID, kMinusInfinity, 0.0f, 0.0f);
    EXPECT_TRUE(Machine(animator, 0).m_ActiveGotoState);
    EXPECT_EQ(Input(animator).m_GotoStateInfos[0].m_StateID, uint32_t(walkID));
    EXPECT_FLOAT_EQ(Input(animator).m_GotoStateInfos[0].m_NormalizedTime, 0.0f);
    EXPECT_TRUE(scope.Log().empty());
}

TEST_F(AnimatorQueriesTest, PlayAndCrossFadeRequestsAreHonouredByTheNextStateMachineStep)
{
    Animator& animator = Playing();
    // Play: straight into Walk at half time; cross-fade: Arms toward Clap over a quarter second.
    animator.GotoState(0, int(NameID("Walk")), 0.5f, 0.0f, 0.0f);
    animator.GotoState(1, int(NameID("Clap")), 0.0f, 0.25f, 0.0f);
    AnimatorRuntime& runtime = animator.GetRuntime();
    // With no time passing, the state's time stays at the requested 0.5 and can be compared
    // directly.
    runtime.m_AvatarInput->m_DeltaTime = 0.0f;
    EvaluateStateMachines(runtime.m_AvatarConstant, *runtime.m_AvatarInput, *runtime.m_AvatarOutput,
                          *runtime.m_AvatarMemory, *runtime.m_AvatarWorkspace, runtime.m_ControllerConstant);
    AnimatorStateInfo info;
    ASSERT_TRUE(animator.GetAnimatorStateInfo(0, true, info));
    EXPECT_EQ(uint32_t(info.m_NameID), NameID("Walk"));
    EXPECT_NEAR(info.m_NormalizedTime, 0.5f, 1e-5f);
    EXPECT_FALSE(animator.IsInTransition(0));
    EXPECT_TRUE(animator.IsInTransition(1));
    ASSERT_TRUE(animator.GetAnimatorStateInfo(1, false, info));
    EXPECT_EQ(uint32_t(info.m_NameID), NameID("Clap"));
}

// The controller's bindings point into its clips' data: a clip destroyed while it plays must not
// be read by the next frame's rebuild of the animator's runtime.
TEST_F(AnimatorQueriesTest, AClipDestroyedWhileItPlaysIsLeftOutOfTheNextFrame)
{
    // The fixture's class start came after the scope's and dropped the controller's handler:
    // registered and numbered again, a clip's change reaches the controller as in the player.
    AnimatorController::InitializeClass();
    GetMessageRegistry().Initialize();
    Animator& animator = Playing();
    animator.Update(0.1f);
    ASSERT_TRUE(animator.HasRuntime());
    // Kept to be compared as an address at the end; its content may be gone once the clip has been
    // destroyed.
    const AnimationSetBindings* before = controller->GetAnimationSetBindings();
    ASSERT_NE(before, nullptr);
    // Slot 0 is the clip with the curves for Driven and Charge, so the bindings do have data of
    // this clip to refer to.
    DeleteObject(clips[0]);
    // The fixture's list would otherwise keep a pointer to a destroyed object.
    clips[0] = nullptr;
    // What the animator does on the controller's change message: the next frame builds its
    // runtime again, from bindings that no longer point into the destroyed clip.
    animator.ReleaseRuntime();
    animator.Update(0.1f);
    EXPECT_TRUE(animator.HasRuntime());
    const AnimationSetBindings* after = controller->GetAnimationSetBindings();
    EXPECT_NE(after, nullptr);
    EXPECT_NE(after, before) << "built again, without the destroyed clip";
    AnimatorStateInfo info;
    EXPECT_TRUE(animator.GetAnimatorStateInfo(0, true, info));
}

// ---- Root, body, IK ----

TEST_F(AnimatorQueriesTest, WithoutMemoryAvatarOrHumanTheAccessorsAnswerNeutralValues)
{
    // One animator has no avatar memory at all, the other has memory but no human. The same calls
    // run on both, and the expected results differ only where the memory alone is enough.
    Animator& inactive = NewAnimator("Inactive");
    inactive.GetGameObject().SetActive(false);
    Animator& generic = Playing();
    for (Animator* animator : {&inactive, &generic})
    {
        const bool memory = animator == &generic;
        // None of these setters has a place to store its value, so they must do nothing, and the
        // getters below must still give zero or identity.
        animator->SetBodyPosition(Vector3f(1.0f, 2.0f, 3.0f));
        animator->SetBodyRotation(Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
        animator->SetIKPosition(2, Vector3f(1.0f, 2.0f, 3.0f));
        animator->SetIKPositionWeight(2, 1.0f);
        animator->SetLookAtWeight(1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
        EXPECT_TRUE(Near(animator->GetBodyPosition(), Vector3f(0.0f, 0.0f, 0.0f))) << memory;
        EXPECT_TRUE(SameRotation(animator->GetBodyRotation(), Quaternionf::identity())) << memory;
        EXPECT_TRUE(Near(animator->GetIKPosition(2), Vector3f(0.0f, 0.0f, 0.0f))) << memory;
        EXPECT_TRUE(SameRotation(animator->GetIKRotation(2), Quaternionf::identity())) << memory;
        EXPECT_EQ(animator->GetIKPositionWeight(2), 0.0f) << memory;
        EXPECT_EQ(animator->GetIKRotationWeight(2), 0.0f) << memory;
        EXPECT_EQ(animator->GetGravityWeight(), 0.0f) << memory;
        EXPECT_FALSE(animator->IsHuman()) << memory;
        EXPECT_FALSE(animator->HasRootMotion()) << memory;
        // The neutral scale is 1 and not 0, because movement is multiplied by it.
        EXPECT_EQ(animator->GetHumanScale(), 1.0f) << memory;
        EXPECT_EQ(animator->GetLeftFeetBottomHeight(), 0.0f) << memory;
        EXPECT_EQ(animator->GetRightFeetBottomHeight(), 0.0f) << memory;
        EXPECT_EQ(animator->GetBoneTransform(0), nullptr) << memory;
        EXPECT_FALSE(animator->IsBoneTransform(animator->GetGameObject().GetTransformPtr())) << memory;
        // These settings live in the avatar's input rather than in a human pose, so the generic
        // animator keeps them while the inactive one drops them.
        animator->SetFeetPivotActive(0.25f);
        animator->SetStabilizeFeet(true);
        animator->SetLayersAffectMassCenter(true);
        // The avatar's own input exists with its memory, human or not.
        EXPECT_EQ(animator->GetFeetPivotActive(), memory ? 0.25f : 0.0f);
        EXPECT_EQ(animator->GetStabilizeFeet(), memory);
        EXPECT_EQ(animator->GetLayersAffectMassCenter(), memory);
        // Without a human to compute it, the weight lies halfway between the two feet, provided
        // there is memory.
        EXPECT_EQ(animator->GetPivotWeight(), memory ? 0.5f : 0.0f);
        animator->SetRootPosition(Vector3f(4.0f, 5.0f, 6.0f));
        animator->SetRootRotation(Quaternionf(0.0f, 0.0f, 1.0f, 0.0f));
        if (memory)
        {
            // The root setters write the avatar's root transform in memory. The fourth lane of the
            // position has to stay 0.
            const xform& root = animator->GetRuntime().m_AvatarMemory->m_AvatarX;
            EXPECT_TRUE(Near(V(root.t), Vector3f(4.0f, 5.0f, 6.0f)));
            EXPECT_EQ(root.t.w(), 0.0f);
            EXPECT_TRUE(SameRotation(Q(root.q), Quaternionf(0.0f, 0.0f, 1.0f, 0.0f)));
        }
        else
            EXPECT_EQ(animator->GetRuntime().m_AvatarMemory, nullptr);
    }
    EXPECT_TRUE(scope.Log().empty());
}

TEST_F(AnimatorQueriesTest, GoalsKeepTheirRotationOffsetOutOfWhatScriptsSee)
{
    Animator& animator = Humanoid();
    EXPECT_TRUE(animator.IsHuman());
    // A turn about no single axis, so that an offset applied on the wrong side or left out would
    // show.
    const Quaternionf turned = Normalize(Quaternionf(0.1f, 0.7f, -0.2f, 0.68f));
    for (int goal = 0; goal < 4; ++goal)
    {
        animator.SetIKRotation(goal, turned);
        EXPECT_TRUE(SameRotation(animator.GetIKRotation(goal), turned)) << goal;
        // What the IK solves toward carries the goal's own turn.
        const float4 stored = Pose(animator).m_GoalArray[goal].m_X.q;
        // Stored is the given rotation times the goal's offset, in that order; the getter takes
        // the offset off again and returns what was set.
        EXPECT_TRUE(SameRotation(Q(stored), Q(quatMul(F(turned), HumanTables::GetGoalRotationOffset(goal))))) << goal;
        animator.SetIKPosition(goal, Vector3f(float(goal), 1.0f, -2.0f));
        EXPECT_TRUE(Near(animator.GetIKPosition(goal), Vector3f(float(goal), 1.0f, -2.0f))) << goal;
        EXPECT_EQ(Pose(animator).m_GoalArray[goal].m_X.t.w(), 0.0f);
        // Position weights rise as 0, 0.25, 0.5, 0.75 while rotation weights fall from 1 to 0.25,
        // so swapped weights or swapped goals would not go unnoticed.
        animator.SetIKPositionWeight(goal, 0.25f * float(goal));
        animator.SetIKRotationWeight(goal, 1.0f - 0.25f * float(goal));
        EXPECT_EQ(Pose(animator).m_GoalArray[goal].m_WeightT, 0.25f * float(goal)) << goal;
        EXPECT_EQ(animator.GetIKRotationWeight(goal), 1.0f - 0.25f * float(goal)) << goal;
    }
    EXPECT_TRUE(scope.Log().empty());

    // 4 is the first index past the four goals and -1 the last one before them.
    for (int goal : {4, -1})
    {
        scope.ClearLog();
        EXPECT_TRUE(Near(animator.GetIKPosition(goal), Vector3f(0.0f, 0.0f, 0.0f))) << goal;
        EXPECT_EQ(LogCount("Invalid Goal Index"), 1u) << goal;
        animator.SetIKPositionWeight(goal, 1.0f);
        EXPECT_TRUE(SameRotation(animator.GetIKRotation(goal), Quaternionf::identity())) << goal;
        // The three calls since the log was cleared add one line each: position getter, weight
        // setter and rotation getter.
        EXPECT_EQ(LogCount("Invalid Goal Index"), 3u) << goal;
    }

    animator.SetBodyPosition(Vector3f(0.0f, 1.0f, 0.5f));
    // Given with length 2; the getter must return it with w equal to 1.
    animator.SetBodyRotation(Quaternionf(0.0f, 0.0f, 0.0f, 2.0f));
    EXPECT_TRUE(Near(animator.GetBodyPosition(), Vector3f(0.0f, 1.0f, 0.5f)));
    EXPECT_FLOAT_EQ(animator.GetBodyRotation().w, 1.0f) << "the body rotation reads normalized";

    // The overall look-at weight scales body, head and eyes; the clamp is taken as given.
    animator.SetLookAtPosition(Vector3f(1.0f, 2.0f, 3.0f));
    animator.SetLookAtWeight(0.5f, 0.2f, 0.4f, 0.6f, 0.8f);
    // The lanes are clamp, body, head and eyes. With an overall weight of 0.5 they become 0.8, 0.5
    // * 0.2 = 0.1, 0.5 * 0.4 = 0.2 and 0.5 * 0.6 = 0.3.
    const float4 lanes = Pose(animator).m_LookAtWeight;
    EXPECT_FLOAT_EQ(lanes.x(), 0.8f);
    EXPECT_FLOAT_EQ(lanes.y(), 0.1f);
    EXPECT_FLOAT_EQ(lanes.z(), 0.2f);
    EXPECT_FLOAT_EQ(lanes.w(), 0.3f);
    EXPECT_TRUE(Near(V(Pose(animator).m_LookAtPosition), Vector3f(1.0f, 2.0f, 3.0f)));
    EXPECT_EQ(Pose(animator).m_LookAtPosition.w(), 0.0f);
}

TEST_F(AnimatorQueriesTest, BoneTransformsAreTheBoundOnesOfAFullOrAnOptimizedHierarchy)
{
    // The two kinds of hierarchy keep their transforms in different places, the full one per
    // skeleton node and the optimized one per exposed transform. The answers must be the same.
    for (bool hierarchy : {true, false})
    {
        Animator& animator = Humanoid(hierarchy);
        ASSERT_EQ(animator.GetHasTransformHierarchy(), hierarchy);
        EXPECT_EQ(animator.GetBoneTransform(HumanBone::kHips), hips) << hierarchy;
        EXPECT_EQ(animator.GetBoneTransform(HumanBone::kLeftHand), leftHand) << hierarchy;
        // The avatar has a head, but the scene has no transform for it, so the answer is null
        // rather than a neighbouring bone.
        EXPECT_EQ(animator.GetBoneTransform(HumanBone::kHead), nullptr) << "no transform has it";
        EXPECT_EQ(animator.GetBoneTransform(-1), nullptr);
        EXPECT_EQ(animator.GetBoneTransform(HumanTrait::kBoneCount), nullptr);
        EXPECT_TRUE(animator.IsBoneTransform(hips)) << hierarchy;
        EXPECT_TRUE(animator.IsBoneTransform(leftHand)) << hierarchy;
        // Being below the animator is not enough; a transform must belong to a bone.
        Transform* prop = NewNode("Prop", animator.GetGameObject().GetTransformPtr()).GetTransformPtr();
        EXPECT_FALSE(animator.IsBoneTransform(prop)) << hierarchy;
        EXPECT_FALSE(animator.IsBoneTransform(nullptr));
        // The first humanoid is switched off before the second is made, so one at a time is
        // active.
        animator.GetGameObject().SetActive(false);
    }
}

// ---- Target matching ----

namespace
{
// The full position is matched and the rotation is left as the animation has it, so the expected
// movement can be worked out from the positions alone.
MatchTargetWeightMask PositionOnly()
{
    MatchTargetWeightMask mask;
    mask.positionXYZWeight = Vector3f(1.0f, 1.0f, 1.0f);
    mask.rotationWeight = 0.0f;
    return mask;
}
} // namespace

TEST_F(AnimatorQueriesTest, AMatchAskedLateInALoopWaitsForTheNextLoopsWindow)
{
    Animator& animator = Humanoid();
    // 3.7 is 0.7 into the fourth loop, past the window of 0.2 to 0.5. The match moves to the next
    // loop, so its window is 4.2 to 4.5.
    State(animator, 0, 0).m_PreviousTime = 3.7f;
    State(animator, 0, 0).m_Duration = 1.0f;
    const Vector3f goal(0.0f, 0.0f, 2.0f);
    animator.MatchTarget(goal, Quaternionf::identity(), 0, PositionOnly(), 0.2f, 0.5f);
    ASSERT_TRUE(animator.IsMatchingTarget());
    EXPECT_FLOAT_EQ(AnimatorTestProbe::MatchStartTime(animator), 4.2f);
    EXPECT_FLOAT_EQ(Input(animator).m_TargetTime, 4.5f);
    EXPECT_EQ(Input(animator).m_TargetIndex, 0);
    // A second match while one is active is ignored.
    animator.MatchTarget(goal, Quaternionf::identity(), 1, PositionOnly(), 0.0f, 0.9f);
    EXPECT_EQ(Input(animator).m_TargetIndex, 0);

    // The state lasts one second, so this step is 0.1 in normalized time too.
    Input(animator).m_DeltaTime = 0.1f;
    const struct
    {
        float time;
        float expectedZ;
        bool matching;
    } frames[] = {
        // Before the window: no correction.
        {4.1f, 0.0f, true},
        // 0.1 of the 0.2 left: half of the remaining 2.
        {4.3f, 1.0f, true},
        // At the target time the rest is covered and the match ends.
        {4.5f, 2.0f, false},
    };
    for (const auto& f : frames)
    {
        // The root itself is not moved by the test, so with the motion cleared every frame sees
        // the full distance of 2 again. At 4.3 the step covers 0.1 of the 0.2 left, which is half
        // of it.
        Motion(animator).m_DX = xform();
        Motion(animator).m_TargetX = xform();
        State(animator, 0, 0).m_PreviousTime = f.time;
        animator.TargetMatchingStep();
        // The delta is in the human's units: the root moves it times the human scale.
        EXPECT_NEAR(Motion(animator).m_DX.t.z() * animator.GetHumanScale(), f.expectedZ, 1e-4f) << f.time;
        EXPECT_EQ(animator.IsMatchingTarget(), f.matching) << f.time;
    }
}

TEST_F(AnimatorQueriesTest, MatchesDuringATransitionOrPastTheEndOfAStateThatDoesNotLoopAreIgnored)
{
    Animator& animator = Humanoid();
    const struct
    {
        const char* what;
        uint32_t state;
        float time;
        bool inTransition;
        int target;
        bool matching;
    } cases[] = {
        {"looping, inside the window", 0, 0.3f, false, 0, true},
        {"looping, past this loop's window", 0, 0.7f, false, 0, true},
        {"during a transition", 0, 0.1f, true, 0, false},
        {"not looping, before the window", 1, 0.1f, false, 4, true},
        {"not looping, after its end", 1, 1.3f, false, 4, false},
        {"not looping, past the window", 1, 0.7f, false, 4, false},
    };
    for (const auto& c : cases)
    {
        // Ends the match that an accepted case left active; a new one would be ignored while it
        // runs.
        animator.InterruptMatchTarget(false);
        Machine(animator, 0).m_CurrentStateIndex = c.state;
        Machine(animator, 0).m_InTransition = c.inTransition;
        State(animator, 0, c.state).m_PreviousTime = c.time;
        // A rotation of all zeros is given on purpose of the position-only mask: its weight of 0
        // keeps the rotation out of the match.
        animator.MatchTarget(Vector3f(1.0f, 0.0f, 0.0f), Quaternionf(0.0f, 0.0f, 0.0f, 0.0f), c.target, PositionOnly(), 0.2f,
                             0.5f);
        EXPECT_EQ(animator.IsMatchingTarget(), c.matching) << c.what;
    }
    // An ignored match is silent, while a target index that does not exist is logged.
    EXPECT_TRUE(scope.Log().empty());
    animator.MatchTarget(Vector3f(), Quaternionf::identity(), 6, PositionOnly(), 0.2f, 0.5f);
    EXPECT_EQ(LogCount("Invalid Target Index"), 1u);
}

TEST_F(AnimatorQueriesTest, AMatchWhoseStateChangesOrThatIsInterruptedToCompleteSnapsInTheNextStep)
{
    Animator& animator = Humanoid();
    const Vector3f goal(1.0f, 0.0f, 3.0f);
    // Begins a match well before its window: the state is at 0.1 and the window is 0.4 to 0.9. A
    // failed ASSERT in here leaves the lambda and not the test.
    const auto start = [&] {
        Machine(animator, 0).m_CurrentStateIndex = 0;
        Machine(animator, 0).m_InTransition = false;
        State(animator, 0, 0).m_PreviousTime = 0.1f;
        animator.MatchTarget(goal, Quaternionf::identity(), 0, PositionOnly(), 0.4f, 0.9f);
        ASSERT_TRUE(animator.IsMatchingTarget());
        Motion(animator).m_DX = xform();
        Motion(animator).m_TargetX = xform();
        Input(animator).m_DeltaTime = 0.05f;
        // An earlier step may have left the flag set, and a later check reads it to see that the
        // step has set it again.
        AnimatorTestProbe::ClearCompleteMatch(animator);
    };
    // Works out where the root would land: the frame's delta times the human scale, turned and
    // scaled by the root's transform and added to its position. The delta alone would not be
    // comparable with a goal in world units.
    const auto rootAfter = [&] {
        const xform& x = animator.GetRuntime().m_AvatarMemory->m_AvatarX;
        return V(x.t + quatMulVec(x.q, x.s * Motion(animator).m_DX.t * animator.GetHumanScale()));
    };

    // Interrupted without completing: the match ends and the next step moves nothing.
    start();
    animator.InterruptMatchTarget(false);
    EXPECT_FALSE(animator.IsMatchingTarget());
    animator.TargetMatchingStep();
    EXPECT_TRUE(Near(V(Motion(animator).m_DX.t), Vector3f(0.0f, 0.0f, 0.0f)));

    // Completing: the root lands on the match before the window even began.
    start();
    animator.InterruptMatchTarget(true);
    // Completing does not end the match by itself. It stays active until the next step has made
    // the jump.
    EXPECT_TRUE(animator.IsMatchingTarget());
    animator.TargetMatchingStep();
    EXPECT_TRUE(Near(rootAfter(), goal));
    EXPECT_FALSE(animator.IsMatchingTarget());

    // The state changed under the match, or layer 0 started a transition.
    for (bool transition : {false, true})
    {
        start();
        if (transition)
            Machine(animator, 0).m_InTransition = true;
        else
            Machine(animator, 0).m_CurrentStateIndex = 1;
        animator.TargetMatchingStep();
        EXPECT_TRUE(AnimatorTestProbe::CompleteMatch(animator)) << transition;
        EXPECT_TRUE(Near(rootAfter(), goal)) << transition;
        EXPECT_FALSE(animator.IsMatchingTarget()) << transition;
    }
}

TEST_F(AnimatorQueriesTest, TheRotationOfAMatchTurnsThePartTowardIt)
{
    Animator& animator = Humanoid();
    State(animator, 0, 0).m_PreviousTime = 0.5f;
    State(animator, 0, 0).m_Duration = 1.0f;
    MatchTargetWeightMask mask;
    // With the position weights at 0 the goal position has no effect and the delta's rotation is
    // all that is tested.
    mask.positionXYZWeight = Vector3f(0.0f, 0.0f, 0.0f);
    mask.rotationWeight = 1.0f;
    // A quarter turn about y, matched by the left hand, whose target rotation starts turned.
    const Quaternionf quarter(0.0f, 0.70710677f, 0.0f, 0.70710677f);
    // Target 4 is the left hand, which as an IK goal has index 2; that is why the offset further
    // down is taken for goal 2.
    animator.MatchTarget(Vector3f(), quarter, 4, mask, 0.0f, 1.0f);
    ASSERT_TRUE(animator.IsMatchingTarget());
    Motion(animator).m_DX = xform();
    Motion(animator).m_TargetX = xform();
    const Quaternionf tilt = Normalize(Quaternionf(0.3f, 0.0f, 0.1f, 0.9f));
    Motion(animator).m_TargetX.q = F(tilt);
    // The state is at 0.5 in a window that ends at 1.0, so a step of 0.5 is the whole remainder
    // and the rotation must be reached in one go.
    Input(animator).m_DeltaTime = 0.5f;
    animator.TargetMatchingStep();
    EXPECT_FALSE(animator.IsMatchingTarget()) << "half a second of the half left: done";
    // The hand's world rotation: the root's delta, then the target with the goal's own turn.
    const Quaternionf hand =
        Q(normalize(quatMul(quatMul(Motion(animator).m_DX.q, F(tilt)), HumanTables::GetGoalRotationOffset(2))));
    EXPECT_TRUE(SameRotation(hand, quarter));
}

TEST_F(AnimatorQueriesTest, SetTargetIsRefusedDuringAMatchAndTheTargetRotationOfAGoalCarriesItsTurn)
{
    Animator& animator = Humanoid();
    animator.SetTarget(4, 0.75f);
    EXPECT_EQ(Input(animator).m_TargetIndex, 4);
    EXPECT_FLOAT_EQ(Input(animator).m_TargetTime, 0.75f);
    const Quaternionf stored = Normalize(Quaternionf(0.2f, 0.1f, 0.0f, 0.95f));
    // Written directly, because the value is normally a result of the evaluation, which this test
    // does not run.
    AnimatorTestProbe::SetTargetRotation(animator, stored);
    // For the hand, target 4, the getter appends the turn of goal 2. For target 0 further down it
    // returns the stored value, so the exact comparisons hold there.
    EXPECT_TRUE(SameRotation(animator.GetTargetRotation(), Q(quatMul(F(stored), HumanTables::GetGoalRotationOffset(2)))));
    animator.SetTarget(0, 0.5f);
    EXPECT_EQ(animator.GetTargetRotation().x, stored.x);
    EXPECT_EQ(animator.GetTargetRotation().w, stored.w) << "the root's is as stored";

    State(animator, 0, 0).m_PreviousTime = 0.1f;
    animator.MatchTarget(Vector3f(), Quaternionf::identity(), 1, PositionOnly(), 0.2f, 0.6f);
    ASSERT_TRUE(animator.IsMatchingTarget());
    scope.ClearLog();
    // Refused while the match runs: target 1 and its end time of 0.6 must stay, or the match would
    // steer toward another part.
    animator.SetTarget(5, 0.9f);
    EXPECT_EQ(scope.Log(),
              std::vector<std::string>{"Calling Animator::SetTarget while already Matching Target does not have any effect"});
    EXPECT_EQ(Input(animator).m_TargetIndex, 1);
    EXPECT_FLOAT_EQ(Input(animator).m_TargetTime, 0.6f);
    // The index is checked ahead of the running match, so this call logs the invalid index and not
    // the refusal.
    animator.SetTarget(-1, 0.9f);
    EXPECT_EQ(LogCount("Invalid Target Index"), 1u);
}
} // namespace animator_queries_test
