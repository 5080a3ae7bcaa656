// The animator's frame over real transforms: controllers of registered animator clips bound to a
// hierarchy, the evaluated curves written to transforms and fields, root motion reaching the
// object through the curves, a script's "OnAnimatorMove" or the built-in move, "OnAnimatorIK" per
// IK layer, culled animators, the job groups with and without workers, clip sampling, and the
// manager's four player-loop steps over a time manager on a manual clock.
// Built outside the unity batch: the seam's curve record shares its name with the legacy binder's.
#include "Runtime/Animation/Animator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorHierarchyBindings.h"
#include "Runtime/Animation/AnimatorManager.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Animation/Rezizuv/Controller.h"
#include "Runtime/Animation/Rezizuv/HumanPose.h"
#include "Runtime/Animation/Rezizuv/MuscleClip.h"
#include "Runtime/Animation/Rezizuv/StateMachine.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/BaseClasses/AnimatorRootMotionRecord.h"
#include "Runtime/Core/BaseClasses/EngineMessages.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Behaviours/BehaviourManager.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Misc/EngineServices.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Physics/Rigidbody.h"
#include "Runtime/Player/ModuleHookTable.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"
#include "Tests/Runtime/Animation/Support/AnimatorClipBuilder.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"
#include "Tests/Runtime/Player/ManualClock.h"

// What an animated object's scripts would see: a float field for curves, and the animator's
// messages to it, recorded; the messages it claims to handle are the test's to choose.
class AnimatorListener : public Varav::Component
{
    DECLARE_OBJECT_CLASS(AnimatorListener, Varav::Component, 226)
public:
    AnimatorListener(MemoryLabel label, ObjectCreationMode mode) : Varav::Component(label, mode) {}

    float m_Weight = 0.0f;
    // The mask that GetSupportedMessages answers with. Changing it is not enough by itself: the
    // game object has to gather the masks again, which the fixture's SetSupported sees to.
    uint32_t supported = 0;
    // May be left empty. The handler counts the message either way and calls this only when it is
    // set.
    std::function<void(AnimatorListener&)> onMove;
    std::function<void(AnimatorRootMotionRecord&)> onBuiltinMove;
    // The layer indices received, in order of arrival, so one comparison checks count, order and
    // values together.
    std::vector<int> ikLayers;
    int moves = 0;

    uint32_t GetSupportedMessages() override { return supported; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        Super::Transfer(transfer);
        // Curves find this field by the checksum of this name, so the text has to match the one
        // the tests pass to Crc.
        transfer.Transfer(m_Weight, "m_Weight");
    }
};

IMPLEMENT_OBJECT_CLASS(AnimatorListener)
IMPLEMENT_OBJECT_SERIALIZE(AnimatorListener)

namespace animator_evaluation_test
{
using namespace rezizuv;
using namespace animation_test_support;

const int kTransformClass = 4;
// One binding with this attribute covers three consecutive curves, x, y and z. The next binding's
// curves start after them.
const uint32_t kPositionChannel = 1;

// The checksum by which bindings name a child's path or a field. It covers the characters without
// the terminating zero.
uint32_t Crc(const char* text)
{
    return CRC32Finish(CRC32Update(CRC32Begin(), text, std::strlen(text)));
}

// The cast holds because the fixture registers this handler for AnimatorListener's class. The
// message is counted first, so a listener without a callback still shows that it was told.
void OnMove(Object* receiver, int, MessageData&)
{
    AnimatorListener& listener = *static_cast<AnimatorListener*>(receiver);
    ++listener.moves;
    if (listener.onMove)
        listener.onMove(listener);
}

// The message was registered with an integer parameter, so the data word is the layer index
// itself.
void OnIK(Object* receiver, int, MessageData& data)
{
    static_cast<AnimatorListener*>(receiver)->ikLayers.push_back(static_cast<int>(data.data));
}

// Here the data word is the address of the sender's record. The callback gets the record itself
// and not a copy, so a flag it sets is seen by the animator after the call.
void OnBuiltinMove(Object* receiver, int, MessageData& data)
{
    AnimatorListener& listener = *static_cast<AnimatorListener*>(receiver);
    if (listener.onBuiltinMove)
        listener.onBuiltinMove(*reinterpret_cast<AnimatorRootMotionRecord*>(data.data));
}

// The cache exists before the classes start, as at start-up.
struct CacheFirst
{
    CacheFirst()
    {
        // Emptied first, so the test starts with lists that hold nothing an earlier test may have
        // entered.
        ClearEngineCallbackLists();
        CreateGenericBindingCache();
    }
    ~CacheFirst() { DestroyGenericBindingCache(); }
};

// The object events (renderers' visibility, the runtime's release) outlive the scope's objects.
struct EventsFirst
{
    EventsFirst() { CreateEventManager(); }
    ~EventsFirst() { DestroyEventManager(); }
};

// One second of "Hand" moving from a to b (its position's three curves, dense, two frames), the
// root from ra to rb when asked, and the listener's weight from wa to wb.
struct ClipSpec
{
    // The tests fill this struct by position: the hand's two ends, the two weights, the root flag,
    // then the root's two ends. Moving a field would silently change what those lists mean.
    Vector3f a, b;
    float wa = 0.0f, wb = 0.0f;
    bool moveRoot = false;
    Vector3f ra{}, rb{};
};

class AnimatorEvaluationTest : public testing::Test
{
protected:
    AnimatorEvaluationTest()
    {
        // The classes are registered first, then initialised together, and the animator's own
        // set-up follows. The message handlers below need the registered class IDs.
        Animator::RegisterClass();
        AnimatorListener::RegisterClass();
        ClipSetController::RegisterClass();
        Object::InitializeClasses();
        Animator::InitializeClass();
        RegisterMessageCallback(AnimatorListener::kClassID, kOnAnimatorMove, &OnMove, 0);
        RegisterMessageCallback(AnimatorListener::kClassID, kOnAnimatorIK, &OnIK, kMessageParameterInt);
        RegisterMessageCallback(AnimatorListener::kClassID, kOnAnimatorMoveBuiltin, &OnBuiltinMove,
                                kMessageParameterAnimatorRootMotion);
        // The scope numbered the handlers before these classes came; numbering again takes them in.
        GetMessageRegistry().Initialize();
    }
    ~AnimatorEvaluationTest() override
    {
        // Runs after every test, also after those that created no scheduler or have already
        // destroyed theirs.
        DestroyJobScheduler();
        Animator::CleanupClass();
    }

    AnimationClip& Clip(const ClipSpec& spec)
    {
        AnimatorClipLayout layout;
        // Three curves for the hand and one for the weight, plus three for the root when it moves.
        layout.denseCurves = spec.moveRoot ? 7 : 4;
        // One sample a second over one second gives two frames, at 0 and at 1. Values in between
        // are interpolated: a hand going from (0,0,0) to (2,1,0) stands at (0.5,0.25,0) after a
        // quarter second.
        layout.sampleRate = 1.0f;
        layout.stopTime = 1.0f;
        // A whole frame is stored before the next one: hand x, y, z, the weight, then the root if
        // it moves. The second frame has to follow with the same layout.
        layout.denseSamples = {spec.a.x, spec.a.y, spec.a.z, spec.wa};
        if (spec.moveRoot)
            layout.denseSamples.insert(layout.denseSamples.end(), {spec.ra.x, spec.ra.y, spec.ra.z});
        layout.denseSamples.insert(layout.denseSamples.end(), {spec.b.x, spec.b.y, spec.b.z, spec.wb});
        if (spec.moveRoot)
            layout.denseSamples.insert(layout.denseSamples.end(), {spec.rb.x, spec.rb.y, spec.rb.z});
        // The order of the bindings gives the curves their meaning: the first takes curves 0 to 2,
        // the second curve 3 and the root's curves 4 to 6. It has to match the order of the
        // samples above.
        layout.bindings = {Binding(Crc("Hand"), kPositionChannel, kTransformClass),
                           Binding(0, Crc("m_Weight"), AnimatorListener::kClassID)};
        if (spec.moveRoot)
            layout.bindings.push_back(Binding(0, kPositionChannel, kTransformClass));
        AnimationClip& clip = NewAnimatorClip(layout);
        // SampleClip refuses a clip that is not marked as an animator clip, and a newly made clip
        // is not.
        clip.SetAnimationType(AnimationClip::kGeneric);
        return clip;
    }

    // The layers each play machine 0; its states play the clips in order, state i leaving for
    // state i + 1 at its end.
    ClipSetController& Controller(const std::vector<AnimationClip*>& clips, uint32_t layerCount = 1,
                               const std::vector<bool>& ikPass = {})
    {
        std::vector<StateConstant*> states;
        for (uint32_t i = 0; i < clips.size(); ++i)
        {
            std::initializer_list<TransitionConstant*> none = {};
            // The condition is met at exit time 1, the end of the state's clip. The target is the
            // next state in the list.
            TransitionConstant* leave = b.Transition(i + 1, {b.Condition(kConditionExitTime, 0, 0.0f, 1.0f)});
            // The last state gets no transition, because i + 1 would name a state that does not
            // exist.
            states.push_back(i + 1 < clips.size() ? b.State(NameID(("S" + std::to_string(i)).c_str()), {leave}, {b.Tree({b.Leaf(i)})})
                                                  : b.State(NameID(("S" + std::to_string(i)).c_str()), none, {b.Tree({b.Leaf(i)})}));
        }
        StateMachineConstant* machine = StateMachine(states);
        std::vector<LayerConstant*> layers;
        for (uint32_t l = 0; l < layerCount; ++l)
        {
            layers.push_back(b.Layer(0, 0, NameID(("L" + std::to_string(l)).c_str())));
            // Layers beyond the end of ikPass have the pass on. Leaving the argument out therefore
            // turns it on for all layers; a test that wants a layer without it has to say so.
            layers.back()->m_IKPass = l < ikPass.size() ? ikPass[l] : true;
            InitFullHumanPoseMask(layers.back()->m_BodyMask);
        }
        ControllerConstant* constant = ControllerOf(layers, machine);
        ClipSetController* controller = ProduceObject<ClipSetController>(kMemAnimation, kCreateObjectDefault);
        Object::AssignNewInstanceID(controller);
        // The clip list holds one full set for each layer, even though the layers share a machine.
        // One clip on three layers gives three entries.
        for (uint32_t l = 0; l < layerCount; ++l)
            for (AnimationClip* clip : clips)
                controller->clips.push_back(PPtr<AnimationClip>(clip));
        controller->constant = constant;
        // Made last, because the bindings are built from the finished constant and the finished
        // clip list. They live in the fixture's arena, and several animators may share one
        // controller.
        controller->bindings = CreateAnimationSetBindings(constant, controller->clips.data(),
                                                          uint32_t(controller->clips.size()), constants);
        return *controller;
    }

    // The builder takes braced lists, whose length is fixed where they are written, so each size
    // needs its own case. This covers one or two states; the default case reads the second.
    StateMachineConstant* StateMachine(const std::vector<StateConstant*>& states)
    {
        switch (states.size())
        {
        case 1:
            return b.Machine({states[0]}, {}, 0, 1);
        default:
            return b.Machine({states[0], states[1]}, {}, 0, 1);
        }
    }

    // Chosen by size for the same reason as the machine: one, two or three layers, with the
    // default case reading the third.
    ControllerConstant* ControllerOf(const std::vector<LayerConstant*>& layers, StateMachineConstant* machine)
    {
        switch (layers.size())
        {
        case 1:
            return b.Controller({layers[0]}, {machine}, {});
        case 2:
            return b.Controller({layers[0], layers[1]}, {machine}, {});
        default:
            return b.Controller({layers[0], layers[1], layers[2]}, {machine}, {});
        }
    }

    // "Body" with the animator and the listener, and its child "Hand".
    Animator& Rig(const char* name = "Body")
    {
        // The null pointer ends the variable list of component names.
        Varav::GameObject* body = NewGameObjectWithComponents(name, "Transform", "Animator", "AnimatorListener", nullptr);
        Varav::GameObject* handObject = NewGameObjectWithComponents("Hand", "Transform", nullptr);
        // The child has to hang under the body before the animator gets its controller, since the
        // curves are bound to the path "Hand" below the animator's object.
        handObject->GetTransformPtr()->SetParent(body->GetTransformPtr(), kLinksOnly);
        // Overwritten by each call. A test with several rigs copies the pointer before it makes
        // the next one.
        hand = handObject->GetTransformPtr();
        return *static_cast<Animator*>(body->FindComponentDerived(Animator::kClassID));
    }

    static AnimatorListener& Listener(Animator& animator)
    {
        return *static_cast<AnimatorListener*>(animator.GetGameObject().FindComponentDerived(AnimatorListener::kClassID));
    }
    static Transform& Body(Animator& animator) { return *animator.GetGameObject().GetTransformPtr(); }

    // Sets the mask and has the game object collect it again. The object decides from the
    // collected masks which messages its components take.
    void SetSupported(Animator& animator, uint32_t mask)
    {
        Listener(animator).supported = mask;
        animator.GetGameObject().UpdateSupportedMessages();
    }

    static void Frame(Animator& animator, float deltaTime)
    {
        Animator* list[] = {&animator};
        Animator::EvaluateAnimators(list, 1, deltaTime, true, true, 0.0f);
    }

    CacheFirst cache;
    EventsFirst events;
    AnimationTestScope scope;
    // The states, controllers, bindings and avatar constants of a test live here, so they stay
    // valid through the whole test. The builder below refers to this arena and has to be declared
    // after it.
    memory::ChainedAllocator constants{1 << 16};
    ControllerBuilder b{constants};
    Transform* hand = nullptr;
};

// Compares component by component, so a failure shows which axis is off. The tolerance of 1e-4
// leaves room for interpolation in single precision.
void ExpectNear(const Vector3f& actual, const Vector3f& expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

TEST_F(AnimatorEvaluationTest, AnEvaluatedClipWritesItsCurvesIntoTheBoundTransformAndField)
{
    Animator& animator = Rig();
    animator.SetRuntimeAnimatorController(&Controller({&Clip({Vector3f(0, 0, 0), Vector3f(2, 1, 0), 0.0f, 4.0f})}));
    ASSERT_TRUE(animator.HasRuntime());
    ASSERT_TRUE(animator.IsVisible());
    const struct
    {
        // The deltas add up to the times beside them, and a delta of zero has to leave the pose
        // where it was. At 0.75 the hand is at (1.5,0.75,0) and the weight is 3.
        float delta, time;
    } steps[] = {{0.25f, 0.25f}, {0.25f, 0.5f}, {0.0f, 0.5f}, {0.25f, 0.75f}};
    for (const auto& step : steps)
    {
        animator.Update(step.delta);
        ExpectNear(hand->GetLocalPosition(), Vector3f(2.0f * step.time, step.time, 0.0f), std::to_string(step.time));
        EXPECT_NEAR(Listener(animator).m_Weight, 4.0f * step.time, 1e-4f) << step.time;
    }
}

TEST_F(AnimatorEvaluationTest, TheFirstEvaluationFlagStaysWhileTheDeltaIsZero)
{
    Animator& animator = Rig();
    animator.SetRuntimeAnimatorController(&Controller({&Clip({Vector3f(0, 0, 0), Vector3f(1, 0, 0)})}));
    // A reference into the runtime's own memory, so the later checks see the flag change. It holds
    // as long as the runtime is not released or built again.
    const AvatarMemory& memory = *animator.GetRuntime().m_AvatarMemory;
    EXPECT_TRUE(memory.m_FirstEval);
    animator.Update(0.0f);
    EXPECT_TRUE(memory.m_FirstEval);
    animator.Update(0.1f);
    EXPECT_FALSE(memory.m_FirstEval);
}

TEST_F(AnimatorEvaluationTest, RootMotionGoesToTheScriptTheCurvesOrTheBuiltinMove)
{
    // The clip moves the root from (0,0,0) to (4,0,0): at 0.5 s the curves put it at (2,0,0).
    const ClipSpec spec{Vector3f(0, 0, 0), Vector3f(1, 0, 0), 0.0f, 0.0f, true, Vector3f(0, 0, 0), Vector3f(4, 0, 0)};
    // The root motion setting is varied in both halves to show that it alters neither result: a
    // script that takes the message decides by itself, and without root motion the curves are
    // plain curves.
    const struct
    {
        const char* name;
        bool scriptMoves;
        bool applyRootMotion;
        Vector3f expected;
    } cases[] = {
        // The script moves the object itself; the curves are not written and the avatar follows it.
        {"script", true, true, Vector3f(-3, 0, 0)},
        {"script without root motion", true, false, Vector3f(-3, 0, 0)},
        // A generic avatar without root-motion bone has no root motion: the curves move the root.
        {"curves", false, true, Vector3f(2, 0, 0)},
        {"curves without root motion", false, false, Vector3f(2, 0, 0)},
    };
    for (const auto& c : cases)
    {
        Animator& animator = Rig();
        animator.SetApplyRootMotion(c.applyRootMotion);
        animator.SetRuntimeAnimatorController(&Controller({&Clip(spec)}));
        if (c.scriptMoves)
        {
            SetSupported(animator, Varav::kSupportsOnAnimatorMove);
            // Sets a position that the curves could not produce, so the result tells whose write
            // came last.
            Listener(animator).onMove = [](AnimatorListener& listener) {
                listener.GetGameObject().GetTransformPtr()->SetPosition(Vector3f(-3, 0, 0));
            };
        }
        animator.Update(0.5f);
        ExpectNear(Body(animator).GetPosition(), c.expected, c.name);
        // The animator's own root position is compared too. It has to follow where the object
        // really ended up, not where the curves would have put it.
        ExpectNear(animator.GetRootPosition(), c.expected, std::string(c.name) + ": the avatar follows the object");
        EXPECT_EQ(Listener(animator).moves, c.scriptMoves ? 1 : 0) << c.name;
        // The child is written in every case.
        ExpectNear(hand->GetLocalPosition(), Vector3f(0.5f, 0, 0), c.name);
    }
}

TEST_F(AnimatorEvaluationTest, ACulledAnimatorStillMovesItsRootButWritesNothingUntilItIsSeen)
{
    const ClipSpec spec{Vector3f(0, 0, 0), Vector3f(1, 0, 0), 0.0f, 2.0f, true, Vector3f(0, 0, 0), Vector3f(4, 0, 0)};
    Animator& animator = Rig();
    animator.SetRuntimeAnimatorController(&Controller({&Clip(spec)}));
    // No renderer to be seen through: culled.
    animator.SetCullingMode(Animator::kCullBasedOnRenderers);
    ASSERT_FALSE(animator.IsVisible());
    // A value that is neither the clip's start nor any point on its way, so an unwritten hand
    // cannot be mistaken for one written with the pose at time zero.
    hand->SetLocalPosition(Vector3f(9, 9, 9));
    animator.Update(0.5f);
    ExpectNear(Body(animator).GetPosition(), Vector3f(2, 0, 0), "the first phase moved the root");
    ExpectNear(hand->GetLocalPosition(), Vector3f(9, 9, 9), "nothing written");
    EXPECT_EQ(Listener(animator).m_Weight, 0.0f);
    // The workspace shows the state machine's progress directly, since the transform and the field
    // hold nothing while the animator is culled.
    const ControllerWorkspace& workspace = *animator.GetRuntime().m_AvatarWorkspace->m_ControllerWorkspace;
    ASSERT_EQ(workspace.m_PlayedClipCount, 1u) << "the state machine ran";
    EXPECT_NEAR(workspace.m_PlayedClips[0].m_Time, 0.5f, 1e-5f);

    // Out of play mode becoming visible only lets the next frame write.
    animator.SetVisible(true);
    ExpectNear(hand->GetLocalPosition(), Vector3f(9, 9, 9), "not in play mode");
    // The clip went on while culled: 0.5 and 0.25 make 0.75, so the hand is at 0.75 and the weight
    // at 2 times 0.75, which is 1.5. A clip restarted on becoming visible would give 0.25.
    animator.Update(0.25f);
    ExpectNear(hand->GetLocalPosition(), Vector3f(0.75f, 0, 0), "written once visible");
    EXPECT_NEAR(Listener(animator).m_Weight, 1.5f, 1e-4f);
}

TEST_F(AnimatorEvaluationTest, AnAnimatorWithoutBindingsOrControllerIsSkippedAndAnEmptyListStillWaits)
{
    // Two workers, so the evaluation goes through job groups instead of running inline.
    CreateJobScheduler(2);
    Animator& bare = Rig("Bare");
    Animator* list[] = {&bare};
    Animator::EvaluateAnimators(list, 1, 0.1f, true, true, 0.0f);
    EXPECT_FALSE(bare.HasRuntime());
    Animator::EvaluateAnimators(nullptr, 0, 0.1f, true, true, 0.0f);
    // Every group was waited for, so every group can be had again.
    JobScheduler& scheduler = *GetJobScheduler();
    // Takes every group the scheduler has without giving one back in between. A group that the
    // evaluations above had left open would not be available and would show as a negative number.
    std::vector<int> groups;
    for (int i = 0; i < scheduler.GetGroupCount(); ++i)
        groups.push_back(scheduler.BeginGroup(1));
    // Each group taken is waited for again, so none is still open when the scheduler is destroyed.
    for (int group : groups)
    {
        EXPECT_GE(group, 0);
        if (group >= 0)
            scheduler.WaitForGroup(group);
    }
}

// 60 frames of a controller of two states, the first leaving for the second at its end, for
// several animators at once: the same poses with the jobs inline and on four workers.
std::vector<float> SixtyFrames(AnimatorEvaluationTest& fixture, std::vector<Animator*>& animators,
                               std::vector<Transform*>& hands)
{
    std::vector<float> samples;
    for (int frame = 0; frame < 60; ++frame)
    {
        // The two phases are called apart, states first and writing second, as the manager's two
        // update steps do.
        Animator::EvaluateAnimators(animators.data(), animators.size(), 1.0f / 30.0f, true, false, 0.0f);
        Animator::EvaluateAnimators(animators.data(), animators.size(), 1.0f / 30.0f, false, true, 0.0f);
        // The samples lie frame by frame, with one value per animator inside a frame. Animator i
        // in frame f is therefore at f times the number of animators, plus i.
        for (Transform* h : hands)
            samples.push_back(h->GetLocalPosition().x);
    }
    return samples;
}
} // namespace animator_evaluation_test

namespace animator_evaluation_test
{
class AnimatorEvaluationWorkersTest : public AnimatorEvaluationTest
{
protected:
    // Builds the same six rigs whatever the number of workers, so that two runs can be compared
    // value by value. With 0 no scheduler is made and the jobs run inline.
    std::vector<float> Run(int workers)
    {
        if (workers > 0)
            CreateJobScheduler(workers);
        AnimationClip& first = Clip({Vector3f(0, 0, 0), Vector3f(1, 0, 0)});
        AnimationClip& second = Clip({Vector3f(10, 0, 0), Vector3f(12, 0, 0)});
        std::vector<Animator*> animators;
        std::vector<Transform*> hands;
        for (int i = 0; i < 6; ++i)
        {
            Animator& animator = Rig();
            animator.SetRuntimeAnimatorController(&Controller({&first, &second}));
            // Speeds from 1.0 to 2.25 make the animators reach the end of the first clip in
            // different frames, so transitions and plain playback occur side by side in one
            // evaluation.
            animator.SetSpeed(1.0f + 0.25f * float(i));
            animators.push_back(&animator);
            // Rig has just set this to the new rig's hand. It is kept here because the next call
            // overwrites it.
            hands.push_back(hand);
        }
        std::vector<float> samples = SixtyFrames(*this, animators, hands);
        // The animators go before the scheduler does, and a second run in the same test starts
        // without the rigs of the first.
        for (Animator* animator : animators)
            DestroyObjectImmediateUnderRules(&animator->GetGameObject(), true);
        DestroyJobScheduler();
        return samples;
    }
};

TEST_F(AnimatorEvaluationWorkersTest, TwoStatesOverSixtyFramesFollowTheClipsAlikeInlineAndOnWorkers)
{
    const std::vector<float> inline_ = Run(0);
    // Sixty frames of six animators.
    ASSERT_EQ(inline_.size(), 360u);
    // The first animator at speed 1: the first clip for a second, then the second clip.
    for (int frame = 0; frame < 60; ++frame)
    {
        // The sample is taken after the frame's step, so frame 0 already stands at 1/30.
        const float t = float(frame + 1) / 30.0f;
        // The first clip's x equals its time. The second goes from 10 to 12 in a second, so at 1.5
        // seconds the hand is at 11 and in the last frame at 12.
        const float expected = t < 1.0f - 1e-4f ? t : 10.0f + 2.0f * (t - 1.0f);
        // Frames 28 to 30, at 29/30 to 31/30 of a second, lie in this window and are skipped: the
        // change of state falls there, and summed float deltas need not meet the end exactly.
        if (std::fabs(t - 1.0f) < 2.0f / 30.0f)
            continue;
        EXPECT_NEAR(inline_[size_t(frame) * 6], expected, 1e-3f) << "frame " << frame;
    }
    // Exact equality of floats, not nearness. The order in which workers finish must not influence
    // any value.
    EXPECT_EQ(Run(4), inline_);
}
} // namespace animator_evaluation_test

namespace animator_evaluation_test
{
TEST_F(AnimatorEvaluationTest, SampleClipPosesAnAnimatorClipAndRefusesOthers)
{
    Animator& animator = Rig();
    AnimationClip& clip = Clip({Vector3f(0, 0, 0), Vector3f(2, 4, 0), 0.0f, 1.0f});
    animator.SetRuntimeAnimatorController(&Controller({&clip}));
    // A quarter of the way: (0.5,1,0) for the hand and 0.25 for the weight. The pose is written at
    // once, without an update.
    EXPECT_TRUE(animator.SampleClip(clip, 0.25f));
    ExpectNear(hand->GetLocalPosition(), Vector3f(0.5f, 1.0f, 0.0f), "sampled");
    EXPECT_NEAR(Listener(animator).m_Weight, 0.25f, 1e-5f);
    // Sampling builds nothing of the animator's own runtime and may run again.
    EXPECT_TRUE(animator.SampleClip(clip, 0.75f));
    ExpectNear(hand->GetLocalPosition(), Vector3f(1.5f, 3.0f, 0.0f), "sampled again");

    // This clip keeps the type it was made with, while the next one has the right type but no
    // muscle data. The two refusals thus have different causes.
    AnimationClip& legacy = NewClip();
    EXPECT_FALSE(animator.SampleClip(legacy, 0.5f)) << "not an animator clip";
    AnimationClip& empty = NewClip();
    empty.SetAnimationType(AnimationClip::kGeneric);
    ASSERT_EQ(empty.GetMuscleClip(), nullptr);
    EXPECT_FALSE(animator.SampleClip(empty, 0.5f)) << "no muscle data";
    ExpectNear(hand->GetLocalPosition(), Vector3f(1.5f, 3.0f, 0.0f), "a generic rig has no default pose to take");
}

TEST_F(AnimatorEvaluationTest, SampledBindingsLetGoOfTheirTargetsWhenTheSamplingRuntimeIsReleased)
{
    Animator& animator = Rig();
    AnimationClip& clip = Clip({Vector3f(0, 0, 0), Vector3f(2, 4, 0)});
    animator.SetRuntimeAnimatorController(&Controller({&clip}));
    ASSERT_TRUE(animator.SampleClip(clip, 0.5f));
    // Releasing also ends the runtime that sampling built for itself, whose bindings still name
    // the hand as a target.
    animator.ReleaseRuntime();
    // The hand outlives the sampling arena; destroying it must not reach freed bindings.
    DestroyObjectImmediateUnderRules(hand->GetGameObjectPtr(), true);
    // There is no value to compare: getting here after the hand was destroyed is the check.
    SUCCEED();
}
} // namespace animator_evaluation_test

namespace animator_evaluation_test
{
// A humanoid avatar on the animator: the reference humanoid.
class AnimatorHumanoidTest : public AnimatorEvaluationTest
{
protected:
    // The avatar refers to a constant in the fixture's arena. One avatar may serve several
    // animators, and the tests share it that way.
    Avatar& HumanAvatar()
    {
        ReferenceHumanoid humanoid = BuildReferenceHumanoid(constants);
        AvatarConstant* constant = CreateAvatarConstant(humanoid.skeleton, humanoid.referencePose, humanoid.referencePose,
                                                        humanoid.human, nullptr, -1, xform(), constants);
        Avatar* avatar = ProduceObject<Avatar>(kMemAnimation, kCreateObjectDefault);
        Object::AssignNewInstanceID(avatar);
        avatar->SetAsset(constant, {});
        return *avatar;
    }

    // One second of motion along +x from 0 to 1 in the motion slots, on top of the hand's curves.
    AnimationClip& WalkingClip()
    {
        AnimatorClipLayout layout;
        layout.denseCurves = 4;
        layout.sampleRate = 1.0f;
        layout.stopTime = 1.0f;
        // Two frames of four curves. Only the motion's x changes, from 0 to 1; the listener's
        // weight, the last curve, stays at 0.
        layout.denseSamples = {0, 0, 0, 0, 1, 0, 0, 0};
        layout.bindings = {Binding(0, kMotionTxSlot, Animator::kClassID, kAnimatorMuscleCurveType),
                           Binding(0, kMotionTxSlot + 1, Animator::kClassID, kAnimatorMuscleCurveType),
                           Binding(0, kMotionTxSlot + 2, Animator::kClassID, kAnimatorMuscleCurveType),
                           Binding(0, Crc("m_Weight"), AnimatorListener::kClassID)};
        // Each entry pairs a motion slot with the curve that feeds it, so x, y and z come from
        // curves 0, 1 and 2. The bindings above keep the same order.
        layout.muscleSlots = {{kMotionTxSlot, 0}, {kMotionTxSlot + 1, 1}, {kMotionTxSlot + 2, 2}};
        AnimationClip& clip = NewAnimatorClip(layout);
        clip.SetAnimationType(AnimationClip::kHumanoid);
        return clip;
    }
};

TEST_F(AnimatorHumanoidTest, TheSkeletonPoseOutputIsOfferedOnlyOnceAWriteMadeIt)
{
    Animator& animator = Rig();
    EXPECT_EQ(animator.GetSkeletonPoseOutput(), nullptr) << "no runtime";
    animator.SetAvatar(&HumanAvatar());
    animator.SetRuntimeAnimatorController(&Controller({&WalkingClip()}));
    animator.Update(0.1f);
    // A full hierarchy is written transform by transform: no pose is made for others to read.
    EXPECT_EQ(animator.GetSkeletonPoseOutput(), nullptr);
    AnimatorRuntime& runtime = animator.GetRuntime();
    // Set by hand, because the frame above made no pose. This tests the getter's condition alone:
    // the output exists all along but is offered when the flag is set.
    runtime.m_AvatarMemory->m_SkeletonPoseOutputReady = true;
    EXPECT_EQ(animator.GetSkeletonPoseOutput(), runtime.m_AvatarOutput->m_SkeletonPoseOutput);
    ASSERT_NE(animator.GetSkeletonPoseOutput(), nullptr) << "a humanoid has a pose output";
    animator.ReleaseRuntime();
    EXPECT_EQ(animator.GetSkeletonPoseOutput(), nullptr);
}

TEST_F(AnimatorHumanoidTest, OnAnimatorIKGoesOncePerIKLayerInLayerOrderToEveryHuman)
{
    AnimationClip& clip = WalkingClip();
    Avatar& avatar = HumanAvatar();
    // The expected values are the layers' own indices, not a running count. With the pass on for
    // layers 0 and 2 the listener hears 0 and 2, not 0 and 1.
    const struct
    {
        uint32_t layers;
        std::vector<bool> ikPass;
        std::vector<int> expected;
    } cases[] = {
        {1, {true}, {0}},
        {3, {true, false, true}, {0, 2}},
        {2, {false, false}, {}},
    };
    for (const auto& c : cases)
    {
        Animator& first = Rig("First");
        Animator& second = Rig("Second");
        std::vector<std::string> order;
        for (Animator* animator : {&first, &second})
        {
            animator->SetAvatar(&avatar);
            animator->SetRuntimeAnimatorController(&Controller({&clip}, c.layers, c.ikPass));
            SetSupported(*animator, Varav::kSupportsOnAnimatorIK);
            ASSERT_TRUE(animator->HasRuntime());
        }
        Animator* list[] = {&first, &second};
        // Both animators go through one evaluation, so the messages for one must not mix with or
        // replace those for the other.
        Animator::EvaluateAnimators(list, 2, 0.1f, true, true, 0.0f);
        EXPECT_EQ(Listener(first).ikLayers, c.expected) << c.layers;
        EXPECT_EQ(Listener(second).ikLayers, c.expected) << c.layers;
    }
    // A generic animator gets no IK pass.
    Animator& generic = Rig("Generic");
    generic.SetRuntimeAnimatorController(&Controller({&Clip({Vector3f(0, 0, 0), Vector3f(1, 0, 0)})}));
    SetSupported(generic, Varav::kSupportsOnAnimatorIK);
    // The controller is made without an IK list, so its layer does have the pass on, and the
    // listener supports the message. What is missing is the humanoid avatar, and that alone keeps
    // the message away.
    generic.Update(0.1f);
    EXPECT_TRUE(Listener(generic).ikLayers.empty());
}

TEST_F(AnimatorHumanoidTest, TheBuiltinMoveCarriesTheObjectUnlessAReceiverTakesTheDelta)
{
    AnimationClip& clip = WalkingClip();
    Avatar& avatar = HumanAvatar();
    const struct
    {
        const char* name;
        bool receiverHandles;
    } cases[] = {{"built-in move", false}, {"a body takes the delta", true}};
    for (const auto& c : cases)
    {
        Animator& animator = Rig();
        animator.SetAvatar(&avatar);
        animator.SetRuntimeAnimatorController(&Controller({&clip}));
        // Copies of the records, since the one passed in belongs to the sender and is looked at
        // again after the update.
        std::vector<AnimatorRootMotionRecord> received;
        Listener(animator).onBuiltinMove = [&](AnimatorRootMotionRecord& record) {
            received.push_back(record);
            // The flag goes back to the animator through the reference and tells it that the
            // motion has been taken over, so it leaves the object where it is.
            if (c.receiverHandles)
                record.handled = 1;
        };
        animator.Update(0.25f);
        animator.Update(0.25f);
        ASSERT_EQ(received.size(), 2u) << c.name;
        // A quarter second of motion a frame, in the avatar's scale.
        const float step = 0.25f * avatar.GetAsset()->m_Human.Get()->m_Scale;
        // Each record carries the motion of its own frame. The second one holds one step again,
        // not the sum of two.
        for (const AnimatorRootMotionRecord& record : received)
        {
            ExpectNear(record.deltaPosition, Vector3f(step, 0, 0), c.name);
            EXPECT_NEAR(record.targetRotation.w, 1.0f, 1e-5f) << c.name;
        }
        // Two frames of one step each when the animator moves the object, and nothing when the
        // receiver took both.
        const Vector3f expected = c.receiverHandles ? Vector3f(0, 0, 0) : Vector3f(2.0f * step, 0, 0);
        ExpectNear(Body(animator).GetPosition(), expected, c.name);
        ExpectNear(animator.GetRootPosition(), expected, std::string(c.name) + ": the avatar stays with the object");
    }
}
} // namespace animator_evaluation_test

namespace animator_evaluation_test
{
// The manager's four hook words over a time manager on a manual clock, in play mode.
class AnimatorManagerLoopTest : public AnimatorEvaluationTest
{
protected:
    AnimatorManagerLoopTest() : wasInPlayMode(IsInPlayMode())
    {
        // The previous mode was read in the initialiser list, before this line changes it, and the
        // destructor puts it back.
        SetIsInPlayMode(true);
        TimeManager::RegisterClass();
        Object::InitializeClasses();
        time = ProduceObject<TimeManager>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(time);
        // The manager's steps look the time manager up in this table, so it has to be entered
        // before any of them runs.
        SetManagerAtIndex(kTimeManager, time);
        time->ResetTime();
        // Past the skipped and the nominal first frames.
        Tick(0.0);
        Tick(0.0);
    }
    ~AnimatorManagerLoopTest() override
    {
        // Taken out of the table before it is deleted, so that no lookup finds a dead manager.
        SetManagerAtIndex(kTimeManager, nullptr);
        DeleteObject(time);
        SetIsInPlayMode(wasInPlayMode);
    }

    // The clock moves first, because Update reads it to work out the frame's delta.
    void Tick(double seconds)
    {
        clock.Advance(seconds);
        time->Update();
    }

    // The clip moves the hand's x from 0 to 1 in one second, so x is the clip's time in seconds.
    float HandTime(Transform* h) const { return h->GetLocalPosition().x; }

    ManualClock clock;
    bool wasInPlayMode;
    TimeManager* time = nullptr;
};

TEST_F(AnimatorManagerLoopTest, TheFourWordsRunTheirListAndPhaseWhenTimeMoves)
{
    AnimationClip& clip = Clip({Vector3f(0, 0, 0), Vector3f(1, 0, 0)});
    ClipSetController& controller = Controller({&clip});
    Animator& normal = Rig("Normal");
    normal.SetRuntimeAnimatorController(&controller);
    Transform* normalHand = hand;
    Animator& unscaled = Rig("Unscaled");
    // The update mode is set before the controller, so the animator already has it when its
    // runtime is built. It decides which list the animator is in and which delta it gets.
    unscaled.SetUpdateMode(Animator::kUpdateUnscaledTime);
    unscaled.SetRuntimeAnimatorController(&controller);
    Transform* unscaledHand = hand;
    Animator& physics = Rig("Physics");
    physics.SetUpdateMode(Animator::kUpdatePhysics);
    physics.SetRuntimeAnimatorController(&controller);
    Transform* physicsHand = hand;
    ASSERT_EQ(GetAnimatorManager()->GetFixedAnimators(), (AnimatorManager::AnimatorList{&physics}));
    // Relies on the numbering of the slots, which is not the order they run in: the fixed second
    // pass has the lowest number used here, although it follows the first pass.
    for (int slot = kAnimatorFixedUpdateSecondPass; slot <= kAnimatorFixedUpdateFirstPass; ++slot)
        ASSERT_NE(GetModuleHookTable().slots[slot], nullptr) << slot;

    Tick(0.1);
    ASSERT_NEAR(time->GetDeltaTime(), 0.1f, 1e-5f);
    // The first pass evaluates the states; only the second writes.
    CallModuleHook(kAnimatorUpdateFirstPass);
    // Compared exactly, because the first phase must not write at all, not even a tiny amount.
    EXPECT_EQ(HandTime(normalHand), 0.0f);
    CallModuleHook(kAnimatorUpdateSecondPass);
    EXPECT_NEAR(HandTime(normalHand), 0.1f, 1e-4f);
    EXPECT_NEAR(HandTime(unscaledHand), 0.1f, 1e-4f);
    EXPECT_EQ(HandTime(physicsHand), 0.0f) << "the physics list waits for a fixed step";

    // A fixed step: the physics list with the fixed delta.
    ASSERT_TRUE(time->StepFixedTime());
    CallModuleHook(kAnimatorFixedUpdateFirstPass);
    CallModuleHook(kAnimatorFixedUpdateSecondPass);
    // The physics hand moved by one fixed delta, and the normal hand is still at the frame's 0.1.
    // The two lists do not touch each other's animators.
    EXPECT_NEAR(HandTime(physicsHand), time->GetFixedDeltaTime(), 1e-4f);
    EXPECT_NEAR(HandTime(normalHand), 0.1f, 1e-4f);

    // Time stopped by a zero scale: the normal list still runs, mode 0 with no delta and mode 2
    // with the real one.
    time->SetTimeScale(0.0f);
    Tick(0.1);
    CallModuleHook(kAnimatorUpdateFirstPass);
    CallModuleHook(kAnimatorUpdateSecondPass);
    EXPECT_NEAR(HandTime(normalHand), 0.1f, 1e-4f);
    // The unscaled animator added the second real 0.1, while the normal one got a delta of 0 and
    // kept its time.
    EXPECT_NEAR(HandTime(unscaledHand), 0.2f, 1e-4f);
    // No delta: the physics list is left alone.
    ASSERT_EQ(time->GetDeltaTime(), 0.0f);
    const float physicsBefore = HandTime(physicsHand);
    CallModuleHook(kAnimatorFixedUpdateFirstPass);
    CallModuleHook(kAnimatorFixedUpdateSecondPass);
    EXPECT_EQ(HandTime(physicsHand), physicsBefore);
    // The hand alone could not show this, as it would also stay put if the states ran without
    // being written. The clip's time rules that out.
    EXPECT_EQ(physics.GetRuntime().m_AvatarWorkspace->m_ControllerWorkspace->m_PlayedClips[0].m_Time, physicsBefore)
        << "the states did not move either";

    // Culled, the states go on but nothing is written; seen again in play mode, the pose is
    // written at once.
    normal.SetVisible(false);
    time->SetTimeScale(1.0f);
    Tick(0.1);
    CallModuleHook(kAnimatorUpdateFirstPass);
    CallModuleHook(kAnimatorUpdateSecondPass);
    EXPECT_NEAR(HandTime(normalHand), 0.1f, 1e-4f);
    // No hook runs between this call and the check, so the pose comes from the call itself: 0.1
    // before the time was stopped and 0.1 while culled.
    normal.SetVisible(true);
    EXPECT_NEAR(HandTime(normalHand), 0.2f, 1e-4f) << "written on becoming visible";
}
} // namespace animator_evaluation_test

namespace animator_evaluation_test
{
// Which animator word the player loop called, in order.
std::vector<int>& HookTrace()
{
    static std::vector<int> trace;
    return trace;
}

// Room for the animator's four hooks, with slot from 0 to 3.
ModuleHook& OriginalHook(int slot)
{
    static ModuleHook originals[4] = {};
    return originals[slot];
}

// A hook gets no argument that tells its slot, so the template makes one function per slot. The
// slot is noted before the real hook runs, which keeps the trace in the order of the calls.
template <int Slot>
void TracedHook()
{
    HookTrace().push_back(Slot);
    OriginalHook(Slot)();
}

// Whole player-loop frames over the behaviour managers and a time manager on a manual clock, the
// animator's words traced.
class AnimatorPlayerLoopTest : public testing::Test
{
protected:
    AnimatorPlayerLoopTest() : scope(kScopeMeshes), wasInPlayMode(IsInPlayMode())
    {
        SetIsInPlayMode(true);
        // Emptied before the classes are initialised, so the hooks found afterwards are those that
        // this set-up installed.
        GetModuleHookTable() = ModuleHookTable{};
        AnimationClip::RegisterClassWithFieldRenames();
        Animator::RegisterClass();
        ClipSetController::RegisterClass();
        TimeManager::RegisterClass();
        DelayedCallManager::RegisterClass();
        Object::InitializeClasses();
        Animator::InitializeClass();
        GetMessageRegistry().Initialize();
        ModuleHookTable& hooks = GetModuleHookTable();
        // The real hooks are saved between their installation and their replacement. Saved after
        // it, the tracers would be kept as the originals and would call themselves without end.
        for (int slot = 0; slot < 4; ++slot)
            OriginalHook(slot) = hooks.slots[slot];
        hooks.slots[0] = &TracedHook<0>;
        hooks.slots[1] = &TracedHook<1>;
        hooks.slots[2] = &TracedHook<2>;
        hooks.slots[3] = &TracedHook<3>;
        CreateBehaviourManagers();
        time = ProduceObject<TimeManager>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(time);
        SetManagerAtIndex(kTimeManager, time);
        time->ResetTime();
        InstallManagerTableAccessors();
        calls = ProduceObject<DelayedCallManager>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(calls);
        SetManagerAtIndex(kDelayedCallManagerSlot, calls);
        savedServices = GetEngineServices();
        // A changed copy: two services are redirected to the test's time manager, the others stay
        // as they are, and the saved set goes back at the end.
        EngineServices services = savedServices;
        services.getCurrentTime = [] { return GetTimeManagerPtr()->GetCurTime(); };
        services.getFrameCount = [] { return int32_t(GetTimeManagerPtr()->GetFrameCount()); };
        SetEngineServices(services);
        // Past the skipped and the nominal first frames.
        PlayerLoop();
        PlayerLoop();
        // The two frames above ran the hooks as well. Clearing the trace leaves only the frame
        // that the test runs itself.
        HookTrace().clear();
    }
    ~AnimatorPlayerLoopTest() override
    {
        SetEngineServices(savedServices);
        // The managers are taken out of the table before they are deleted, and the time manager
        // stays until the delayed calls are gone, since the services read the time from it.
        SetManagerAtIndex(kDelayedCallManagerSlot, nullptr);
        DeleteObject(calls);
        SetManagerTableAccessors(ManagerTableAccessors{nullptr, nullptr});
        SetManagerAtIndex(kTimeManager, nullptr);
        DeleteObject(time);
        DestroyBehaviourManagers();
        Animator::CleanupClass();
        GetModuleHookTable() = ModuleHookTable{};
        SetIsInPlayMode(wasInPlayMode);
        HookTrace().clear();
    }

    // An animator playing one second of its child "Hand" moving from x 0 to 1; answers the hand.
    Transform& Animated(const char* name, int updateMode)
    {
        AnimatorClipLayout layout;
        layout.denseCurves = 3;
        layout.sampleRate = 1.0f;
        layout.stopTime = 1.0f;
        // Two frames of three curves: x goes from 0 to 1, so the hand's x is the clip's time here
        // too.
        layout.denseSamples = {0, 0, 0, 1, 0, 0};
        layout.bindings = {Binding(Crc("Hand"), kPositionChannel, kTransformClass)};
        AnimationClip& clip = NewAnimatorClip(layout);
        clip.SetAnimationType(AnimationClip::kGeneric);
        StateMachineConstant* machine = b.Machine({b.State(NameID("Play"), {}, {b.Tree({b.Leaf(0)})})}, {}, 0, 1);
        ClipSetController* controller = ProduceObject<ClipSetController>(kMemAnimation, kCreateObjectDefault);
        Object::AssignNewInstanceID(controller);
        controller->clips.push_back(PPtr<AnimationClip>(&clip));
        controller->constant = b.Controller({b.Layer(0, 0, NameID("Base"))}, {machine}, {});
        controller->bindings = CreateAnimationSetBindings(controller->constant, controller->clips.data(), 1, constants);

        // The hierarchy is complete before the controller is set at the end, because setting it
        // binds the curves to the child by its path.
        Varav::GameObject* body = NewGameObjectWithComponents(name, "Transform", "Animator", nullptr);
        Varav::GameObject* handObject = NewGameObjectWithComponents("Hand", "Transform", nullptr);
        handObject->GetTransformPtr()->SetParent(body->GetTransformPtr(), kLinksOnly);
        Animator& animator = *static_cast<Animator*>(body->FindComponentDerived(Animator::kClassID));
        animator.SetUpdateMode(updateMode);
        animator.SetRuntimeAnimatorController(controller);
        return *handObject->GetTransformPtr();
    }

    // The clock is advanced before the loop, whose frame then sees exactly this much time pass.
    void Frame(double seconds)
    {
        clock.Advance(seconds);
        PlayerLoop();
    }

    CacheFirst cache;
    ManualClock clock;
    CameraTestScope scope;
    bool wasInPlayMode;
    memory::ChainedAllocator constants{1 << 16};
    ControllerBuilder b{constants};
    TimeManager* time = nullptr;
    DelayedCallManager* calls = nullptr;
    EngineServices savedServices = {};
};

TEST_F(AnimatorPlayerLoopTest, EachFixedStepRunsTheFirstThenTheSecondPhaseAndTheFrameOnceAfter)
{
    Transform& normal = Animated("Normal", Animator::kUpdateNormal);
    Transform& physics = Animated("Physics", Animator::kUpdatePhysics);
    const float step = time->GetFixedDeltaTime();
    // Enough time for two fixed steps in one frame. Each step has to finish both of its phases
    // before the next begins, and the frame's own two phases come once, after the last step.
    Frame(2.0 * step);
    EXPECT_EQ(HookTrace(), (std::vector<int>{kAnimatorFixedUpdateFirstPass, kAnimatorFixedUpdateSecondPass,
                                             kAnimatorFixedUpdateFirstPass, kAnimatorFixedUpdateSecondPass,
                                             kAnimatorUpdateFirstPass, kAnimatorUpdateSecondPass}));
    // Both hands arrive at the same place by different ways: the physics one in two steps of the
    // fixed delta, the normal one in a single step of the whole frame.
    EXPECT_NEAR(physics.GetLocalPosition().x, 2.0f * step, 1e-4f);
    EXPECT_NEAR(normal.GetLocalPosition().x, 2.0f * step, 1e-4f);
}
} // namespace animator_evaluation_test

namespace animator_evaluation_test
{
// Passed to the physics scope as a plain function, so that the animation classes are registered
// together with the physics ones.
void RegisterAnimatorClassesBesidePhysics()
{
    AnimationClip::RegisterClassWithFieldRenames();
    Avatar::RegisterClass();
    Animator::RegisterClass();
    ClipSetController::RegisterClass();
}

void InitializeAnimatorBesidePhysics() { Animator::InitializeClass(); }

// The reference humanoid walking on a root that carries a rigid body, over Bullet.
class AnimatorRigidbodyTest : public testing::Test
{
protected:
    // The body runs before the members are destroyed, so the animator's class is cleaned up while
    // the physics scope still exists.
    ~AnimatorRigidbodyTest() override { Animator::CleanupClass(); }

    struct Registration
    {
        Registration()
        {
            PhysicsTestScope::SetExtraRegistration(&RegisterAnimatorClassesBesidePhysics, &InitializeAnimatorBesidePhysics);
        }
        ~Registration() { PhysicsTestScope::SetExtraRegistration(nullptr, nullptr); }
    };

    CacheFirst cache;
    // Declared before the scope on purpose: the extra functions have to be in place when the scope
    // is constructed. On the way out the scope goes first, and then the functions are withdrawn so
    // that later physics tests do not use them.
    Registration registration;
    PhysicsTestScope scope;
    memory::ChainedAllocator constants{1 << 16};
    ControllerBuilder b{constants};
};

TEST_F(AnimatorRigidbodyTest, AKinematicBodyOnTheRootTakesTheDeltaAndTheAnimatorLeavesTheTransform)
{
    // One second of motion along +x in the motion slots.
    AnimatorClipLayout layout;
    layout.denseCurves = 3;
    layout.sampleRate = 1.0f;
    layout.stopTime = 1.0f;
    layout.denseSamples = {0, 0, 0, 1, 0, 0};
    for (uint32_t slot = 0; slot < 3; ++slot)
        layout.bindings.push_back(Binding(0, slot, Animator::kClassID, kAnimatorMuscleCurveType));
    // Curve 0, the one that changes, feeds the motion's x. No transform curve is bound, so the
    // object can move by root motion alone.
    layout.muscleSlots = {{kMotionTxSlot, 0}, {kMotionTxSlot + 1, 1}, {kMotionTxSlot + 2, 2}};
    AnimationClip& clip = NewAnimatorClip(layout);
    clip.SetAnimationType(AnimationClip::kHumanoid);
    StateMachineConstant* machine = b.Machine({b.State(NameID("Walk"), {}, {b.Tree({b.Leaf(0)})})}, {}, 0, 1);
    LayerConstant* layer = b.Layer(0, 0, NameID("Base"));
    InitFullHumanPoseMask(layer->m_BodyMask);
    ClipSetController* controller = ProduceObject<ClipSetController>(kMemAnimation, kCreateObjectDefault);
    Object::AssignNewInstanceID(controller);
    controller->clips.push_back(PPtr<AnimationClip>(&clip));
    controller->constant = b.Controller({layer}, {machine}, {});
    controller->bindings = CreateAnimationSetBindings(controller->constant, controller->clips.data(), 1, constants);

    ReferenceHumanoid humanoid = BuildReferenceHumanoid(constants);
    AvatarConstant* constant = CreateAvatarConstant(humanoid.skeleton, humanoid.referencePose, humanoid.referencePose,
                                                    humanoid.human, nullptr, -1, xform(), constants);
    Avatar* avatar = ProduceObject<Avatar>(kMemAnimation, kCreateObjectDefault);
    Object::AssignNewInstanceID(avatar);
    avatar->SetAsset(constant, {});

    const struct
    {
        const char* name;
        bool kinematic;
    } cases[] = {{"kinematic", true}, {"without body", false}};
    for (const auto& c : cases)
    {
        Varav::GameObject& walker = MakePhysicsGameObject(c.name);
        Rigidbody* body = nullptr;
        if (c.kinematic)
        {
            // Added before the animator, so it is there when the first update hands out the
            // motion.
            body = &AddPhysicsComponent<Rigidbody>(walker);
            body->SetIsKinematic(true);
        }
        std::string error;
        Animator* animator = static_cast<Animator*>(AddComponentByName(walker, "Animator", error));
        ASSERT_NE(animator, nullptr) << error;
        // The avatar comes before the controller, so the runtime checked below is built with the
        // humanoid already known.
        animator->SetAvatar(avatar);
        animator->SetRuntimeAnimatorController(controller);
        ASSERT_TRUE(animator->HasRuntime()) << c.name;
        animator->Update(0.25f);
        // A quarter second of a motion of 1 per second, in the scale of the avatar's human.
        const float step = 0.25f * constant->m_Human.Get()->m_Scale;
        if (c.kinematic)
        {
            // No physics step follows the update, so the two positions can be seen apart: the body
            // already stands at the new place while the transform has not moved.
            ExpectNear(TransformOf(walker).GetPosition(), Vector3f(0, 0, 0), "the animator left the transform to the body");
            ExpectNear(body->GetPosition(), Vector3f(step, 0, 0), "the body took the delta");
        }
        else
        {
            // With no body to take the delta, the animator moves the transform itself by the same
            // amount.
            ExpectNear(TransformOf(walker).GetPosition(), Vector3f(step, 0, 0), c.name);
        }
    }
}
} // namespace animator_evaluation_test
