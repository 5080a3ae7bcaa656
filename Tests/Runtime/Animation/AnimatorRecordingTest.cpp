// Recording and playback of an animator's runtime memory: snapshots that are used in place, the
// flattening of a piecewise memory, the recorder's ring and unbounded list, seeks, and the
// animator's mode rules. The frame evaluation is stood in for by the core's state machine step on
// the animator's own runtime, which is what carries the memory from one frame to the next.
// Built outside the unity batch, as the animator's own test is.
#include "Runtime/Animation/Animator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/AnimatorHierarchyBindings.h"
#include "Runtime/Animation/Avatar.h"
#include "Runtime/Animation/AvatarPlayback.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Animation/Rezizuv/Controller.h"
#include "Runtime/Animation/Rezizuv/StateMachine.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Hash/CRC32.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Modules/EngineCallbackLists.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Serialize/Blobification/RelocatableBlobWriter.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"
#include "Tests/Runtime/Camera/CameraTestScope.h"

// A controller whose constant and bindings the test hands it.
class RecordedController : public RuntimeAnimatorController
{
    DECLARE_OBJECT_CLASS(RecordedController, RuntimeAnimatorController, 235)
public:
    RecordedController(MemoryLabel label, ObjectCreationMode mode) : RuntimeAnimatorController(label, mode) {}

    // Neither pointer is owned here. The fixture builds both records in its own allocator and sets
    // them through NewController; until then the overrides below answer null.
    const rezizuv::ControllerConstant* constant = nullptr;
    AnimationSetBindings* bindings = nullptr;
    const rezizuv::ControllerConstant* GetControllerConstant() override { return constant; }
    AnimationSetBindings* GetAnimationSetBindings() override { return bindings; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Forwards to the base only, so the constant and the bindings are not serialized and have
        // to be set by hand on each new controller.
        Super::Transfer(transfer);
    }
};

IMPLEMENT_OBJECT_CLASS(RecordedController)
IMPLEMENT_OBJECT_SERIALIZE(RecordedController)

namespace animator_recording_test
{
using namespace rezizuv;
using namespace animation_test_support;

// Every warning and error with where it says it came from.
struct LoggedLine
{
    std::string message;
    std::string file;
    int mode;
    int context;
};

// The hook is a plain function pointer and can carry no state of its own, so the lines live in
// this function's static. They outlast a test, which is why LogCapture empties them before it
// installs the hook.
std::vector<LoggedLine>& Logged()
{
    static std::vector<LoggedLine> lines;
    return lines;
}

// The parameter list has to match the hook's type. The unnamed arguments are dropped, and just the
// four values that the tests compare are copied out.
void KeepLoggedLine(const std::string& message, std::string&, std::string&, int, std::string& file, int*, int mode, int context)
{
    Logged().push_back(LoggedLine{message, file, mode, context});
}

struct LogCapture
{
    LogCapture()
    {
        Logged().clear();
        SetLogPreprocessHook(&KeepLoggedLine);
    }
    // Unhooks at the end of the test's scope, so later messages are not collected. Lines already
    // kept stay in Logged() until the next clear.
    ~LogCapture() { SetLogPreprocessHook(nullptr); }
};

// The smallest snapshot a recorder can hold: one number, so frames can be told apart.
struct Stamp
{
    float value = 0.0f;
    enum { kBlobAlignment = 4 };
    // The size has to agree with what Transfer writes: one float, 4 bytes. As it is the first and
    // only field, a frame's data begins with the value, and Seek below relies on that.
    static uint32_t GetBlobSize(const RelocatableBlobWriter&) { return 4; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value, "value");
    }
};

// The source is whatever pointer was handed to AddFrame along with this function. The cast holds
// only because Add passes the address of a Stamp.
void WriteStamp(RelocatableBlobWriter& writer, void* source) { writer.TransferRoot(*static_cast<Stamp*>(source)); }

void Add(AvatarPlayback& recorder, float deltaTime, float value)
{
    Stamp stamp;
    stamp.value = value;
    // The stamp is a local of this function, so the recorder has to take its bytes before AddFrame
    // returns. The seeks in the tests read them long afterwards.
    recorder.AddFrame(deltaTime, &WriteStamp, &stamp);
}

// The stamp of the frame a seek lands on, -1 for none; frameTime is -1 when untouched.
struct Sought
{
    float stamp;
    float frameTime;
};

// A seek also moves the recorder's cursor, so calling this changes where the next Add continues. A
// null answer leaves the stamp at -1, and frameTime begins at -1 so that a recorder which does not
// write it can be told from one that answers 0.
Sought Seek(AvatarPlayback& recorder, float time)
{
    float frameTime = -1.0f;
    const uint8_t* data = recorder.SeekFrame(time, frameTime);
    float value = -1.0f;
    if (data != nullptr)
        std::memcpy(&value, data, 4);
    return Sought{value, frameTime};
}

TEST(AvatarPlaybackTest, AllocationCapsTheRingAtTenThousandAndCountsOfZeroOrLessGrowWithoutBound)
{
    LogCapture log;
    const std::string capWarning = "Could not allocate requested frameCount for Animator Recording. 10000 frames where allocated.";
    // The cap is inclusive: 10000 passes without a warning, while 10001 is cut to 10000 and warns.
    // A request of -4 is treated as 0, which reserves no slots and says nothing.
    const struct
    {
        int requested;
        int32_t frameCount;
        size_t slots;
        bool warned;
    } cases[] = {{20000, 10000, 10000, true}, {10001, 10000, 10000, true}, {10000, 10000, 10000, false},
                 {3, 3, 3, false},            {0, 0, 0, false},            {-4, 0, 0, false}};
    for (const auto& c : cases)
    {
        // A fresh recorder for each case, so that the slots of the 20000 case cannot be mistaken
        // for those of a later one.
        AvatarPlayback recorder(kMemAnimation);
        Logged().clear();
        recorder.AllocateFrames(c.requested);
        EXPECT_EQ(recorder.GetFrameCount(), c.frameCount) << c.requested;
        EXPECT_EQ(recorder.GetFrames().size(), c.slots) << c.requested;
        // An assertion rather than an expectation, because the block below reads Logged()[0],
        // which exists only if the warning was logged.
        ASSERT_EQ(Logged().size(), c.warned ? 1u : 0u) << c.requested;
        if (c.warned)
        {
            EXPECT_EQ(Logged()[0].message, capWarning);
            EXPECT_EQ(LogTypeFromMode(Logged()[0].mode), LogType_Warning);
            EXPECT_EQ(Logged()[0].file, "");
            EXPECT_EQ(Logged()[0].context, 0);
        }
    }
}

TEST(AvatarPlaybackTest, RecordingBeforeAllocationWarnsAndStoresNothingAndANewAllocationDiscardsEveryFrame)
{
    LogCapture log;
    AvatarPlayback recorder(kMemAnimation);
    // -1 means that no allocation was ever made. It differs from 0, which is the unbounded form
    // and does accept frames.
    EXPECT_EQ(recorder.GetFrameCount(), -1);
    Add(recorder, 0.1f, 1.0f);
    ASSERT_EQ(Logged().size(), 1u);
    EXPECT_EQ(Logged()[0].message, "Could not record Animator. Frame allocation has failed.");
    EXPECT_EQ(LogTypeFromMode(Logged()[0].mode), LogType_Warning);
    EXPECT_EQ(Logged()[0].file, "");
    EXPECT_EQ(Logged()[0].context, 0);
    EXPECT_TRUE(recorder.GetFrames().empty());
    EXPECT_EQ(Seek(recorder, 0.0f).stamp, -1.0f);
    EXPECT_EQ(Seek(recorder, 0.0f).frameTime, -1.0f) << "left unset";

    // The same sequence is run on a ring of two slots and on the unbounded list.
    for (int count : {2, 0})
    {
        recorder.AllocateFrames(count);
        EXPECT_EQ(recorder.GetStartTime(), -1.0f);
        EXPECT_EQ(recorder.GetStopTime(), -1.0f);
        EXPECT_EQ(recorder.GetCursorTime(), -1.0f);
        Add(recorder, 0.5f, 7.0f);
        Add(recorder, 0.5f, 8.0f);
        // The first frame after an allocation is stamped 0 whatever its delta, and each later one
        // adds its delta to the cursor. Two adds of 0.5 therefore end at 0.5, not at 1.0.
        EXPECT_EQ(recorder.GetStopTime(), 0.5f) << count;
        // Reallocating drops what was recorded.
        recorder.AllocateFrames(count);
        EXPECT_EQ(recorder.GetStopTime(), -1.0f) << count;
        EXPECT_EQ(Seek(recorder, 1.0f).stamp, -1.0f) << count;
    }
    // Still the one line from the Add made before any allocation: neither the reallocations nor
    // the later adds logged anything.
    EXPECT_EQ(Logged().size(), 1u);
}

TEST(AvatarPlaybackTest, AFullRingDropsItsOldestAndSeeksAnswerTheLastFrameAtOrBeforeTheTimeClamped)
{
    AvatarPlayback recorder(kMemAnimation);
    recorder.AllocateFrames(3);
    // Frames at 0, 1, 2, 3, stamped with their times.
    for (int i = 0; i < 4; ++i)
        Add(recorder, 1.0f, float(i));
    // Three slots for four frames: the frame at 3 took the place of the one at 0, which leaves 1,
    // 2 and 3.
    EXPECT_EQ(recorder.GetStartTime(), 1.0f);
    EXPECT_EQ(recorder.GetStopTime(), 3.0f);
    EXPECT_EQ(recorder.GetCursorTime(), 3.0f);
    // The slots are reserved by the allocation, so the size of a ring is its capacity and does not
    // tell how many frames are valid.
    EXPECT_EQ(recorder.GetFrames().size(), 3u);

    // The search takes the earlier neighbour and does not round: 1.999 still gives the frame at 1.
    // Times outside the recording are clamped, so -5 gives the oldest frame, 1, and 99 the newest,
    // 3.
    const struct
    {
        float time;
        float frame;
    } seeks[] = {{-5.0f, 1.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}, {1.999f, 1.0f}, {2.0f, 2.0f},
                 {2.5f, 2.0f},  {3.0f, 3.0f}, {99.0f, 3.0f}};
    for (const auto& s : seeks)
    {
        const Sought sought = Seek(recorder, s.time);
        EXPECT_EQ(sought.stamp, s.frame) << s.time;
        EXPECT_EQ(sought.frameTime, s.frame) << s.time;
        // The cursor takes the time of the frame that was found and not the time asked for: a seek
        // to 2.5 leaves it at 2.
        EXPECT_EQ(recorder.GetCursorTime(), s.frame) << s.time;
    }
}

TEST(AvatarPlaybackTest, RecordingAfterARewindContinuesFromTheSoughtFrameInBothForms)
{
    // Ring and unbounded: frames 0..4 one second apart, a rewind to 2, two more frames of 0.5.
    // Both must then hold 0, 1, 2, 2.5, 3 in order (the ring's oldest beyond capacity dropped), and
    // no seek may return the frames recorded after the rewound one.
    const struct
    {
        // Zero is the unbounded list, 10 a ring that never fills, 5 one that is exactly full
        // before the rewind, and 4 one that has already wrapped. The last has lost frame 0 by
        // then, so it starts at 1 and ends up holding 1, 2, 2.5 and 3.
        int capacity;
        float start;
    } forms[] = {{0, 0.0f}, {10, 0.0f}, {5, 0.0f}, {4, 1.0f}};
    for (const auto& form : forms)
    {
        AvatarPlayback recorder(kMemAnimation);
        recorder.AllocateFrames(form.capacity);
        for (int i = 0; i < 5; ++i)
            Add(recorder, 1.0f, float(i));
        // 2.2 lands on the frame at 2, and the cursor is then 2.
        EXPECT_EQ(Seek(recorder, 2.2f).stamp, 2.0f) << form.capacity;
        Add(recorder, 0.5f, 20.5f);
        // The new time is the cursor plus the delta, 2 + 0.5, and not the old stop time plus the
        // delta, which would give 4.5.
        EXPECT_EQ(recorder.GetStopTime(), 2.5f) << form.capacity;
        EXPECT_EQ(recorder.GetCursorTime(), 2.5f) << form.capacity;
        Add(recorder, 0.5f, 30.0f);
        EXPECT_EQ(recorder.GetStopTime(), 3.0f) << form.capacity;
        EXPECT_EQ(recorder.GetStartTime(), form.start) << form.capacity;

        // The new frames carry the stamps 20.5 and 30, so they cannot be confused with the old
        // frames at 3 and 4, which carry 3 and 4. A seek to 99 would answer 4 if an old frame were
        // still within reach.
        const struct
        {
            float time, stamp;
        } seeks[] = {{2.0f, 2.0f}, {2.6f, 20.5f}, {3.0f, 30.0f}, {3.5f, 30.0f}, {99.0f, 30.0f}};
        for (const auto& s : seeks)
            EXPECT_EQ(Seek(recorder, s.time).stamp, s.stamp) << form.capacity << " at " << s.time;
        // Only the unbounded list shows the drop in its size: three frames up to the rewind plus
        // two new ones make 5, where keeping the old tail would make 7. A ring keeps its slot
        // count.
        if (form.capacity == 0)
        {
            EXPECT_EQ(recorder.GetFrames().size(), 5u) << "the frames after the rewound one are dropped";
        }
    }
}

TEST(AvatarPlaybackTest, AnUnboundedRecordingGrowsByOneFramePerAdd)
{
    AvatarPlayback recorder(kMemAnimation);
    recorder.AllocateFrames(0);
    for (int i = 0; i < 50; ++i)
    {
        // Steps of 0.25 add up without rounding in a float, so the stop time after 50 frames can
        // be compared exactly with 49 * 0.25, which is 12.25.
        Add(recorder, 0.25f, float(i));
        EXPECT_EQ(recorder.GetFrames().size(), size_t(i + 1));
    }
    EXPECT_EQ(recorder.GetStartTime(), 0.0f);
    EXPECT_EQ(recorder.GetStopTime(), 49 * 0.25f);
    EXPECT_EQ(Seek(recorder, 0.0f).stamp, 0.0f);
    // Frame 40 is at 10.0 and frame 41 at 10.25, so 10.1 answers the stamp 40.
    EXPECT_EQ(Seek(recorder, 10.1f).stamp, 40.0f);
}

// The path hash of a bound transform.
uint32_t PathHash(const char* text)
{
    // Hashes the characters without the terminating zero. The result serves both as the ID of the
    // animated value and as the hash in the transform binding, and the two have to agree.
    return CRC32Finish(CRC32Update(CRC32Begin(), text, std::strlen(text)));
}

// A member of its own and not a pair of calls in the fixture's constructor, so that its place in
// the member order decides when the cache is made and destroyed.
struct CacheFirst
{
    CacheFirst()
    {
        ClearEngineCallbackLists();
        CreateGenericBindingCache();
    }
    ~CacheFirst() { DestroyGenericBindingCache(); }
};

// An animator on "Body" with a child "Hand", playing a controller of two states: "A" goes to "B"
// as soon as the bool "go" is set; a float "level" is there to carry a value.
class AnimatorRecordingTest : public testing::Test
{
protected:
    // The body can use the builder and the name IDs because every member below is initialized
    // before it runs, in the order of declaration.
    AnimatorRecordingTest() : scope(kScopeShaders | kScopeMeshes)
    {
        // Each class is registered before Object::InitializeClasses runs.
        // Animator::InitializeClass is undone by CleanupClass in the fixture's destructor.
        Avatar::RegisterClass();
        RuntimeAnimatorController::RegisterClass();
        RecordedController::RegisterClass();
        Animator::RegisterClass();
        Object::InitializeClasses();
        Animator::InitializeClass();
        GetMessageRegistry().Initialize();
        // The 1 is the index of the destination state in the list given to Machine below, where A
        // is 0 and B is 1. Reordering that list would redirect the transition and break the state
        // indices that the tests expect.
        StateConstant* a = b.State(NameID("A"), {b.Transition(1, {b.Condition(kConditionIf, go)})}, {b.Tree({b.Leaf(0)})});
        StateConstant* bState = b.State(NameID("B"), {}, {b.Tree({b.Leaf(1)})});
        StateMachineConstant* machine = b.Machine({a, bState}, {}, 0, 1);
        // One bool and one float parameter, so each sits at index 0 of the array for its type.
        // Read and the tests use m_BoolValues[0] for go and m_FloatValues[0] for level on that
        // ground; a further parameter placed before either would shift them.
        constant = b.Controller({b.Layer(0, 0, NameID("Base"))}, {machine}, {{go, kBoolType, 0.0f}, {level, kFloatType, 0.25f}});
        // Comes after the controller constant because the clip set is created from it.
        set = Bindings(*constant);
    }

    // One animated position, on the child "Hand".
    AnimationSetBindings* Bindings(const ControllerConstant& controller)
    {
        // Everything made here comes from the fixture's chained allocator and is not freed piece
        // by piece. It stays valid for as long as that allocator does.
        AnimationSetBindings* bindings = memory::Construct<AnimationSetBindings>(constants, 8);
        bindings->clipSet = CreateControllerClipSet(controller, constants);
        const uint32_t codes[] = {kPositionType};
        ValueArrayConstant* values = CreateValueArrayConstant(codes, 1, constants);
        values->m_ValueArray[0].m_ID = PathHash("Hand");
        bindings->clipSet->m_AnimationSetValues = values;
        // The counts have to match the array of one binding constructed below.
        bindings->transformBindingsCount = 1;
        bindings->transformBindingsNonConstantCount = 1;
        bindings->transformBindings = memory::ConstructArray<TransformBinding>(constants, 1, 8);
        bindings->transformBindings[0] = TransformBinding{PathHash("Hand"), 1};
        return bindings;
    }

    RecordedController& NewController(const ControllerConstant* controllerConstant, AnimationSetBindings* bindings)
    {
        // The caller receives a controller whose constant and bindings are already filled in, so
        // an animator can build its runtime as soon as the controller is set on it.
        RecordedController* controller = ProduceObject<RecordedController>(kMemAnimation, kCreateObjectDefault);
        Object::AssignNewInstanceID(controller);
        controller->constant = controllerConstant;
        controller->bindings = bindings;
        return *controller;
    }
    ~AnimatorRecordingTest() override { Animator::CleanupClass(); }

    // Each call makes new objects, so a test may ask for several rigs. All of them share the same
    // constant and bindings, which the tests must therefore not modify. Without a controller the
    // animator has nothing to build a runtime from.
    Animator& Rig(bool withController = true)
    {
        Varav::GameObject* body = NewGameObjectWithComponents("Body", "Transform", "Animator", nullptr);
        Varav::GameObject* hand = NewGameObjectWithComponents("Hand", "Transform", nullptr);
        // The child is attached before the controller is set, so that a binding by the path Hand
        // has a transform to find.
        hand->GetTransformPtr()->SetParent(body->GetTransformPtr(), kLinksOnly);
        Animator& animator = *static_cast<Animator*>(body->FindComponentDerived(Animator::kClassID));
        if (withController)
            animator.SetRuntimeAnimatorController(&NewController(constant, set));
        return animator;
    }

    // The order of these members matters. The cache is made before the scope and destroyed after
    // it, and the builder refers to the allocator declared just above it.
    CacheFirst cache;
    CameraTestScope scope;
    memory::ChainedAllocator constants{1 << 16};
    ControllerBuilder b{constants};
    const uint32_t go = NameID("go");
    const uint32_t level = NameID("level");
    ControllerConstant* constant = nullptr;
    AnimationSetBindings* set = nullptr;
};

// The part of a frame evaluation that carries the memory forward, on the given memory.
void StepMachines(Animator& animator, AvatarMemory& memory, float deltaTime)
{
    AnimatorRuntime& runtime = animator.GetRuntime();
    runtime.m_AvatarInput->m_DeltaTime = deltaTime;
    EvaluateStateMachines(runtime.m_AvatarConstant, *runtime.m_AvatarInput, *runtime.m_AvatarOutput, memory,
                          *runtime.m_AvatarWorkspace, runtime.m_ControllerConstant);
}

// Looks the memory up again on each call, so it follows the animator to the flat block once
// FlattenMemory or a seek has replaced the piecewise memory.
void StepMachines(Animator& animator, float deltaTime) { StepMachines(animator, *animator.GetRuntime().m_AvatarMemory, deltaTime); }

// These three helpers start from the avatar memory and follow its links. They give the right
// record for live, flattened and copied memory alike, which the runtime's own m_ControllerMemory
// pointer does not do after a flattening.
ControllerMemory& Controller(AvatarMemory& memory) { return *memory.m_ControllerMemory.Get(); }
StateMachineMemory& Machine(AvatarMemory& memory) { return *Controller(memory).m_StateMachineMemory[0].Get(); }
ValueArray& Values(AvatarMemory& memory) { return *Controller(memory).m_Values.Get(); }

// What one frame of the memory holds that the tests compare.
struct MemoryState
{
    float avatarX;
    uint32_t state;
    float stateTime;
    bool inTransition;
    uint8_t go;
    float level;
    float layerWeight;
    float blendFactor;
    bool firstEval;

    bool operator==(const MemoryState& o) const
    {
        // Floats are compared exactly on purpose: a copied frame has to hold the same values, and
        // two memories that take the same steps have to arrive at the same result.
        return avatarX == o.avatarX && state == o.state && stateTime == o.stateTime && inTransition == o.inTransition &&
               go == o.go && level == o.level && layerWeight == o.layerWeight && blendFactor == o.blendFactor &&
               firstEval == o.firstEval;
    }
};

MemoryState Read(AvatarMemory& memory)
{
    StateMachineMemory& machine = Machine(memory);
    // The state time is read from the current state, so the index and the time have to be restored
    // together for a comparison to succeed.
    const StateMemory& current = *machine.m_StateMemoryArray[machine.m_CurrentStateIndex].Get();
    ControllerMemory& controller = Controller(memory);
    return MemoryState{memory.m_AvatarX.t.x(),
                       machine.m_CurrentStateIndex,
                       current.m_PreviousTime,
                       machine.m_InTransition,
                       Values(memory).m_BoolValues[0],
                       Values(memory).m_FloatValues[0],
                       controller.m_LayerWeights[0],
                       controller.m_InteruptedTransitionsBlendingStateArray[0].m_BlendFactor,
                       memory.m_FirstEval};
}

// The range is half open, so a pointer just past the last byte is outside. Only the beginning of a
// record is tested, not whether its end fits too.
bool Inside(const void* pointer, const uint8_t* begin, size_t size)
{
    const uint8_t* p = static_cast<const uint8_t*>(pointer);
    return p >= begin && p < begin + size;
}

size_t AnimationAllocations()
{
    return size_t(GetMemoryManager().GetAllocator(kMemAnimation)->GetNumberOfAllocations());
}

TEST_F(AnimatorRecordingTest, ASnapshotCopiedElsewhereIsTheMemoryThereAndEvaluatesExactlyLikeTheOriginal)
{
    Animator& animator = Rig();
    ASSERT_TRUE(animator.HasRuntime());
    AvatarMemory& live = *animator.GetRuntime().m_AvatarMemory;
    StepMachines(animator, 0.3f);
    // These values differ from what the memory was created with, level for one going from 0.25 to
    // 0.625, so a snapshot that wrote defaults would not compare equal.
    live.m_AvatarX.t = float4(1.5f, 2.0f, 3.0f, 0.0f);
    live.m_FirstEval = false;
    Controller(live).m_InteruptedTransitionsBlendingStateArray[0].m_BlendFactor = 0.75f;
    Values(live).m_FloatValues[0] = 0.625f;

    dynamic_array<uint8_t> bytes(kMemDynamicArray);
    // Written for the native target, so the bytes have the layout of the running program and can
    // be used through a cast without being read back.
    RelocatableBlobWriter writer(bytes, 0, RelocatableBlobWriter::kNativeBuildTarget);
    Animator::WriteMemorySnapshot(writer, live);
    // Copied 48 bytes into a larger 16-aligned buffer, away from where it was written.
    std::vector<float4> storage(bytes.size() / 16 + 8);
    // The spare eight elements cover the offset and the division's remainder. For 1000 bytes, 62 +
    // 8 elements give 1120 bytes, and 48 + 1000 fit into that.
    uint8_t* at = reinterpret_cast<uint8_t*>(storage.data()) + 48;
    std::memcpy(at, bytes.data(), bytes.size());
    // Overwrites the written bytes, so a link that still led into the writer's buffer would meet
    // 0xCD and not, by luck, the right values.
    std::memset(bytes.data(), 0xCD, bytes.size());
    AvatarMemory& copy = *reinterpret_cast<AvatarMemory*>(at);

    EXPECT_TRUE(Read(copy) == Read(live));
    // Every link of the copy lands inside the copy.
    ControllerMemory& controller = Controller(copy);
    EXPECT_TRUE(Inside(&controller, at, bytes.size()));
    EXPECT_TRUE(Inside(&Machine(copy), at, bytes.size()));
    EXPECT_TRUE(Inside(&Values(copy), at, bytes.size()));
    const BlendingState& blending = controller.m_InteruptedTransitionsBlendingStateArray[0];
    EXPECT_TRUE(Inside(blending.m_DynamicValuesBlending.Get(), at, bytes.size()));
    EXPECT_TRUE(Inside(blending.m_DynamicValuesBlendingMask.Get(), at, bytes.size()));
    EXPECT_TRUE(blending.m_MotionBlending.IsNull()) << "a generic avatar without root motion has no motion to blend";
    // State 1 is not the current one at this point, which shows that the snapshot takes in the
    // records of states that are not playing.
    const StateMemory& state = *Machine(copy).m_StateMemoryArray[1].Get();
    ASSERT_EQ(state.m_BlendTreeCount, 1u);
    const BlendTreeMemory& tree = *state.m_BlendTreeMemoryArray[0].Get();
    EXPECT_TRUE(Inside(&tree, at, bytes.size()));
    EXPECT_EQ(tree.m_NodeCount, Machine(live).m_StateMemoryArray[1].Get()->m_BlendTreeMemoryArray[0].Get()->m_NodeCount);

    // Both take the same steps, the copy as the live memory, with a transition on the way.
    const float steps[] = {0.1f, 0.25f, 0.0f, 0.4f};
    // The bool is set on both memories just before the third step, whose delta is 0, and the 0.4
    // step follows. Setting it on one side only would send the two into different states.
    for (size_t i = 0; i < 4; ++i)
    {
        if (i == 2)
        {
            Values(live).m_BoolValues[0] = 1;
            Values(copy).m_BoolValues[0] = 1;
        }
        StepMachines(animator, live, steps[i]);
        StepMachines(animator, copy, steps[i]);
        EXPECT_TRUE(Read(copy) == Read(live)) << "step " << i;
    }
    // Without this the comparisons could also succeed with both memories sitting in state A
    // throughout.
    EXPECT_EQ(Machine(copy).m_CurrentStateIndex, 1u) << "the copy took the transition";
}

// Every float of the records a humanoid's blending state links, in field order.
void PutXform(std::vector<float>& out, const xform& x)
{
    // Gives 12 floats for each transform, the fourth lanes included. Comparing such lists field by
    // field keeps padding bytes out of the result.
    for (const float4* v : {&x.t, &x.q, &x.s})
        for (int lane = 0; lane < 4; ++lane)
            out.push_back((*v)[lane]);
}

void PutHand(std::vector<float>& out, const HandPose& hand)
{
    PutXform(out, hand.m_GrabX);
    out.insert(out.end(), hand.m_DoFArray, hand.m_DoFArray + HandPose::kMuscleCount);
    out.insert(out.end(), {hand.m_Override, hand.m_CloseOpen, hand.m_InOut, hand.m_Grab});
}

std::vector<float> Floats(const HumanPose& pose)
{
    std::vector<float> out;
    PutXform(out, pose.m_RootX);
    for (int lane = 0; lane < 4; ++lane)
        out.insert(out.end(), {pose.m_LookAtPosition[lane], pose.m_LookAtWeight[lane]});
    for (const HumanGoal& goal : pose.m_GoalArray)
    {
        PutXform(out, goal.m_X);
        out.insert(out.end(), {goal.m_WeightT, goal.m_WeightR});
    }
    PutHand(out, pose.m_LeftHandPose);
    PutHand(out, pose.m_RightHandPose);
    out.insert(out.end(), pose.m_DoFArray, pose.m_DoFArray + HumanTables::kMuscleCount);
    return out;
}

std::vector<float> Floats(const MotionOutput& motion)
{
    std::vector<float> out;
    // Eight transforms of 12 floats and the gravity weight make 97 values. The order has no
    // bearing on the result, as both sides of the comparison go through this function.
    for (const xform* x : {&motion.m_DX, &motion.m_MotionX, &motion.m_MotionStartX, &motion.m_MotionStopX, &motion.m_PrevRootX,
                           &motion.m_PrevLeftFootX, &motion.m_PrevRightFootX, &motion.m_TargetX})
        PutXform(out, *x);
    out.push_back(motion.m_GravityWeight);
    return out;
}

// Distinct values everywhere, so a field written at another's place shows.
void FillHand(HandPose& hand, float seed)
{
    // The seeds 20 and 40 keep the hands apart: m_Grab is 24 in the left and 44 in the right, so a
    // mix-up of the two shows.
    hand.m_GrabX.t = float4(seed, seed + 0.5f, seed + 0.25f, 0.0f);
    for (int i = 0; i < HandPose::kMuscleCount; ++i)
        hand.m_DoFArray[i] = seed + 0.01f * float(i);
    hand.m_Override = seed + 1.0f;
    hand.m_CloseOpen = seed + 2.0f;
    hand.m_InOut = seed + 3.0f;
    hand.m_Grab = seed + 4.0f;
}

void Fill(HumanPose& pose)
{
    // The rotation is of unit length, since 0.6 and 0.8 squared add up to 1.
    pose.m_RootX = xform(float4(1.0f, 2.0f, 3.0f, 0.0f), float4(0.0f, 0.6f, 0.0f, 0.8f), float4(2.0f, 2.0f, 2.0f, 1.0f));
    pose.m_LookAtPosition = float4(5.0f, 6.0f, 7.0f, 0.0f);
    pose.m_LookAtWeight = float4(0.1f, 0.2f, 0.3f, 0.4f);
    for (int g = 0; g < HumanTables::kGoalCount; ++g)
    {
        // Each goal gets its own numbers: goal 1, for one, has 11 in x, a translation weight of
        // 0.25 and a rotation weight of 0.125.
        pose.m_GoalArray[g].m_X.t = float4(10.0f + float(g), 0.0f, 0.0f, 0.0f);
        pose.m_GoalArray[g].m_WeightT = 0.125f * float(g + 1);
        pose.m_GoalArray[g].m_WeightR = 0.0625f * float(g + 1);
    }
    FillHand(pose.m_LeftHandPose, 20.0f);
    FillHand(pose.m_RightHandPose, 40.0f);
    for (int i = 0; i < HumanTables::kMuscleCount; ++i)
        pose.m_DoFArray[i] = -0.02f * float(i);
}

void Fill(MotionOutput& motion)
{
    xform* transforms[] = {&motion.m_DX, &motion.m_MotionX, &motion.m_MotionStartX, &motion.m_MotionStopX,
                           &motion.m_PrevRootX, &motion.m_PrevLeftFootX, &motion.m_PrevRightFootX, &motion.m_TargetX};
    // Only the translations are set, transform 3 getting (3, 6, 0.5, 0). The loop's limit has to
    // match the number of entries in the array above.
    for (int i = 0; i < 8; ++i)
        transforms[i]->t = float4(float(i), float(i) * 2.0f, 0.5f, 0.0f);
    motion.m_GravityWeight = 0.375f;
}

// The constant comes from the allocator passed in, and the caller has to give it back with
// DestroyAvatarConstant and the same allocator.
AvatarConstant* HumanoidConstant(memory::Allocator& allocator)
{
    ReferenceHumanoid humanoid = BuildReferenceHumanoid(allocator);
    return CreateAvatarConstant(humanoid.skeleton, humanoid.referencePose, humanoid.referencePose, humanoid.human, nullptr,
                                -1, xform(), allocator);
}

TEST_F(AnimatorRecordingTest, AHumanoidsSnapshotCarriesTheMotionPoseAndValuesAnInterruptedTransitionBlendsFrom)
{
    // The memory is created directly and not through Rig, whose generic avatar has no motion
    // blending record to test.
    AvatarConstant* avatar = HumanoidConstant(constants);
    ASSERT_TRUE(AvatarIsHuman(*avatar));
    // One value of each type, so each of them is at index 0 of its own array.
    const uint32_t codes[] = {kPositionType, kFloatType, kQuaternionType};
    ValueArrayConstant* animated = CreateValueArrayConstant(codes, 3, constants);
    memory::RezizuvAllocator heap(kMemAnimation);
    ControllerMemory* controller = CreateControllerMemory(*constant, *avatar, *animated, heap);
    AvatarMemory* memory = CreateAvatarMemory(heap);
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(memory, nullptr);
    // The snapshot is written from the avatar memory, so the controller memory has to be linked to
    // it first or it would not be reached.
    memory->m_ControllerMemory.Set(controller);
    BlendingState& blending = controller->m_InteruptedTransitionsBlendingStateArray[0];
    ASSERT_FALSE(blending.m_MotionBlending.IsNull());
    ASSERT_FALSE(blending.m_HumanPoseBlending.IsNull());
    Fill(*blending.m_HumanPoseBlending.Get());
    Fill(*blending.m_MotionBlending.Get());
    blending.m_BlendFactor = 0.5f;
    blending.m_DynamicValuesBlending->m_PositionValues[0] = float4(8.0f, 9.0f, 10.0f, 0.0f);
    blending.m_DynamicValuesBlending->m_FloatValues[0] = 11.0f;
    // The float and quaternion masks are set while the position mask is left alone, so the checks
    // at the end can tell the three arrays apart.
    blending.m_DynamicValuesBlendingMask->m_FloatValues[0] = 1;
    blending.m_DynamicValuesBlendingMask->m_QuaternionValues[0] = 1;

    dynamic_array<uint8_t> bytes(kMemDynamicArray);
    RelocatableBlobWriter writer(bytes, 0, RelocatableBlobWriter::kNativeBuildTarget);
    Animator::WriteMemorySnapshot(writer, *memory);
    // Four spare elements are 64 bytes, enough for the offset of 16 and a remainder of at most 15.
    std::vector<float4> storage(bytes.size() / 16 + 4);
    uint8_t* at = reinterpret_cast<uint8_t*>(storage.data()) + 16;
    std::memcpy(at, bytes.data(), bytes.size());
    const BlendingState& copied = Controller(*reinterpret_cast<AvatarMemory*>(at)).m_InteruptedTransitionsBlendingStateArray[0];

    ASSERT_TRUE(Inside(copied.m_HumanPoseBlending.Get(), at, bytes.size()));
    ASSERT_TRUE(Inside(copied.m_MotionBlending.Get(), at, bytes.size()));
    // The copy starts on a multiple of 16, so this shows that the writer placed the records at
    // offsets which are multiples of 16 as well.
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copied.m_HumanPoseBlending.Get()) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copied.m_MotionBlending.Get()) % 16, 0u);
    EXPECT_EQ(Floats(*copied.m_HumanPoseBlending.Get()), Floats(*blending.m_HumanPoseBlending.Get()));
    EXPECT_EQ(Floats(*copied.m_MotionBlending.Get()), Floats(*blending.m_MotionBlending.Get()));
    EXPECT_EQ(copied.m_BlendFactor, 0.5f);
    const ValueArray& values = *copied.m_DynamicValuesBlending.Get();
    ASSERT_EQ(values.m_PositionCount, 1u);
    EXPECT_EQ(values.m_PositionValues[0].y(), 9.0f);
    EXPECT_EQ(values.m_FloatValues[0], 11.0f);
    // The test never wrote this quaternion. The 1 in w is what the value array was created with,
    // carried over by the snapshot.
    EXPECT_EQ(values.m_QuaternionValues[0].w(), 1.0f);
    const ValueArrayMask& mask = *copied.m_DynamicValuesBlendingMask.Get();
    EXPECT_EQ(mask.m_PositionValues[0], 0u);
    EXPECT_EQ(mask.m_FloatValues[0], 1u);
    EXPECT_EQ(mask.m_QuaternionValues[0], 1u);

    // Taken down in the reverse order of creation: controller memory, avatar memory, then the
    // avatar constant that the controller memory was made from. The first two go back to the heap
    // they came from.
    DestroyControllerMemory(controller, heap);
    FreeIfNotNull(memory, heap);
    DestroyAvatarConstant(avatar, constants);
}

TEST_F(AnimatorRecordingTest, FlatteningKeepsTheValuesOnceAndTheBlocksControllerMemoryIsTheLiveOne)
{
    Animator& animator = Rig();
    AnimatorRuntime& runtime = animator.GetRuntime();
    StepMachines(animator, 0.2f);
    runtime.m_AvatarMemory->m_AvatarX.t = float4(4.0f, 0.0f, 0.0f, 0.0f);
    // Held by value, because the memory it was read from may be gone once the flattening has
    // replaced it.
    const MemoryState before = Read(*runtime.m_AvatarMemory);
    ControllerMemory* piecewise = runtime.m_ControllerMemory;
    // A size of 0 marks the memory as piecewise. Any other value is the byte size of the one block
    // that then holds it.
    EXPECT_EQ(runtime.m_FlatMemorySize, 0);

    animator.FlattenMemory();
    ASSERT_NE(runtime.m_FlatMemorySize, 0);
    AvatarMemory* block = runtime.m_AvatarMemory;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 16, 0u);
    EXPECT_TRUE(Read(*block) == before);
    EXPECT_TRUE(Inside(&Controller(*block), reinterpret_cast<uint8_t*>(block), size_t(runtime.m_FlatMemorySize)));
    // After the flattening m_ControllerMemory still names the old record, and the live one is
    // reached only through the link in m_AvatarMemory. Code that writes through the old pointer
    // changes nothing that is evaluated.
    EXPECT_EQ(runtime.m_ControllerMemory, piecewise) << "freed with the runtime";
    EXPECT_TRUE(animator.HasRuntime());

    animator.FlattenMemory();
    EXPECT_EQ(runtime.m_AvatarMemory, block) << "flattening is one-way";

    // A parameter written where the parameter operations write (through the block's link) is what
    // the next step reads.
    Values(*block).m_BoolValues[0] = 1;
    StepMachines(animator, 0.1f);
    EXPECT_EQ(Machine(*block).m_CurrentStateIndex, 1u);
    EXPECT_EQ(piecewise->m_StateMachineMemory[0].Get()->m_CurrentStateIndex, 0u) << "the old record is not live";

    // Released and rebuilt, the memory is piecewise again.
    animator.ReleaseRuntime();
    // The runtime is built anew here, so pointers taken before the release, such as block and
    // piecewise, must not be used any more.
    ASSERT_TRUE(animator.PrepareForEvaluation());
    EXPECT_EQ(animator.GetRuntime().m_FlatMemorySize, 0);
}

TEST_F(AnimatorRecordingTest, TheModeRulesAndThePlaybackTimeOutsidePlayback)
{
    enum Op
    {
        kRecord,
        kStopRecord,
        kPlay,
        kStopPlay
    };
    // The modes are 0 for neither, 1 for playback and 2 for recording. A start does not take over
    // from the other mode: record then play stays at 2, play then record at 1. Either stop leads
    // to 0, even the one that belongs to the other mode, so one has to stop recording before
    // playback can begin.
    const struct
    {
        std::vector<Op> ops;
        int mode;
    } cases[] = {
        {{kRecord}, 2},
        {{kPlay}, 1},
        {{kRecord, kPlay}, 2},
        {{kRecord, kStopPlay}, 0},
        {{kPlay, kRecord}, 1},
        {{kPlay, kStopRecord}, 0},
        {{kRecord, kStopRecord, kPlay}, 1},
        {{kPlay, kStopPlay, kRecord}, 2},
    };
    for (const auto& c : cases)
    {
        Animator& animator = Rig();
        for (Op op : c.ops)
        {
            // The answer is true even when the animator is in playback and the call leaves the
            // mode as it is, so true does not prove that a recording is running.
            if (op == kRecord)
                EXPECT_TRUE(animator.StartRecording(4));
            else if (op == kStopRecord)
                animator.StopRecording();
            else if (op == kPlay)
                animator.StartPlayback();
            else
                animator.StopPlayback();
        }
        EXPECT_EQ(animator.GetRecorderMode(), c.mode) << c.ops.size() << " ops ending " << c.ops.back();
        if (c.mode != 1)
        {
            EXPECT_EQ(animator.GetPlaybackTime(), -1.0f);
        }
        // A recording started from playback keeps the recorder as it was.
        if (c.ops.size() == 2 && c.ops[0] == kPlay && c.ops[1] == kRecord)
        {
            // -1 shows that the four frames asked for were never allocated: the call returned
            // before it touched the recorder.
            EXPECT_EQ(animator.GetRecorder().GetFrameCount(), -1);
        }
    }
}

TEST_F(AnimatorRecordingTest, StartingARecordingWithoutRuntimeMemoryAnswersFalseAndChangesNothing)
{
    Animator& animator = Rig(false);
    animator.GetGameObject().SetActive(false);
    animator.ReleaseRuntime();
    // The precondition of the test: if the memory were still there, StartRecording would have a
    // reason to succeed.
    ASSERT_EQ(animator.GetRuntime().m_AvatarMemory, nullptr);
    EXPECT_FALSE(animator.StartRecording(10));
    EXPECT_EQ(animator.GetRecorderMode(), 0);
    EXPECT_EQ(animator.GetRecorder().GetFrameCount(), -1);
    EXPECT_EQ(animator.GetRecorderStartTime(), -1.0f);
    EXPECT_EQ(animator.GetRecorderStopTime(), -1.0f);
    // No recording is running, so the call has to leave the recorder empty and do no harm without
    // a runtime memory.
    animator.RecordFrame(0.1f);
    EXPECT_TRUE(animator.GetRecorder().GetFrames().empty());
}

TEST_F(AnimatorRecordingTest, RecordedFramesAreStampedWithTheDeltaTimesTheSpeedAndSeeksLeaveTheRestAsTheNextDelta)
{
    Animator& animator = Rig();
    // With speed 2 each delta of 0.1 counts as 0.2, which puts the three frames at 0, 0.2 and 0.4.
    animator.SetSpeed(2.0f);
    animator.RecordFrame(0.1f);
    EXPECT_EQ(animator.GetRecorderStopTime(), -1.0f) << "not recording";
    ASSERT_TRUE(animator.StartRecording(0));
    for (int i = 0; i < 3; ++i)
        animator.RecordFrame(0.1f);
    EXPECT_FLOAT_EQ(animator.GetRecorderStartTime(), 0.0f);
    EXPECT_FLOAT_EQ(animator.GetRecorderStopTime(), 0.4f);
    // A reference into the recorder, which the seeks below keep using. It stays good because
    // stopping the recording keeps the frames and nothing is recorded after that.
    const std::vector<RecordedFrame>& frames = animator.GetRecorder().GetFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_FLOAT_EQ(frames[1].m_Time, 0.2f);
    EXPECT_FLOAT_EQ(frames[2].m_Time, 0.4f);

    // Outside playback the playback time is neither read nor set.
    animator.SetPlaybackTime(0.3f);
    EXPECT_EQ(animator.GetPlaybackTime(), -1.0f);

    // Has to come before StartPlayback, which does not leave the recording mode by itself.
    animator.StopRecording();
    animator.StartPlayback();
    // The expected times are taken from the frames and not written as 0.2 and 0.4, so that the
    // differences below can be compared exactly. A seek to 0.3 leaves about 0.1, one to 2.0 about
    // 1.6, and one to -1 leaves -1, a negative delta.
    const struct
    {
        float time;
        float frame;
    } seeks[] = {{0.3f, frames[1].m_Time}, {0.05f, 0.0f}, {0.4f, frames[2].m_Time}, {2.0f, frames[2].m_Time}, {-1.0f, 0.0f}};
    for (const auto& s : seeks)
    {
        animator.SetPlaybackTime(s.time);
        // The playback time is kept as asked, even outside the recording; only the cursor is
        // clamped to a frame.
        EXPECT_EQ(animator.GetPlaybackTime(), s.time);
        EXPECT_EQ(animator.GetRecorderCursorTime(), s.frame) << s.time;
        // The next evaluation advances by exactly what the frame left over, and only once.
        animator.PrepareDeltaTime(0.5f);
        EXPECT_EQ(animator.GetRuntime().m_AvatarInput->m_DeltaTime, s.time - s.frame) << s.time;
        // The 0.5 passed in is ignored during playback. Once the remainder is used up the delta is
        // 0, so an evaluation without a new seek stands still.
        animator.PrepareDeltaTime(0.5f);
        EXPECT_EQ(animator.GetRuntime().m_AvatarInput->m_DeltaTime, 0.0f) << s.time;
    }
}

TEST_F(AnimatorRecordingTest, ASeekWithoutFramesResetsBothPlaybackTimesAndLeavesTheMemory)
{
    Animator& animator = Rig();
    // Five slots are allocated but none is filled, so the seek meets a valid recorder without a
    // frame in it.
    ASSERT_TRUE(animator.StartRecording(5));
    animator.StopRecording();
    animator.StartPlayback();
    AvatarMemory* memory = animator.GetRuntime().m_AvatarMemory;
    const MemoryState before = Read(*memory);
    animator.SetPlaybackTime(1.5f);
    // The 1.5 is not kept: a seek that finds no frame sets the time to 0, and the delta prepared
    // below is 0 as well and not 1.5.
    EXPECT_EQ(animator.GetPlaybackTime(), 0.0f);
    animator.PrepareDeltaTime(0.5f);
    EXPECT_EQ(animator.GetRuntime().m_AvatarInput->m_DeltaTime, 0.0f);
    // The same pointer shows that a failed seek does not flatten the memory either.
    EXPECT_EQ(animator.GetRuntime().m_AvatarMemory, memory);
    EXPECT_TRUE(Read(*memory) == before);
}

TEST_F(AnimatorRecordingTest, PlayingBackThirtyRecordedFramesReproducesThemWithoutAllocatingAfterTheFirstSeek)
{
    Animator& animator = Rig();
    ASSERT_TRUE(animator.StartRecording(0));
    std::vector<MemoryState> recorded;
    for (int i = 0; i < 30; ++i)
    {
        AvatarMemory& memory = *animator.GetRuntime().m_AvatarMemory;
        // As root motion would move it, and a parameter the transition reads half way.
        memory.m_AvatarX.t = float4(0.5f * float(i), 0.0f, 0.0f, 0.0f);
        if (i == 15)
            Values(memory).m_BoolValues[0] = 1;
        // The step comes before RecordFrame, so frame i holds the state after its own step, the
        // same state that is read into recorded[i].
        StepMachines(animator, 0.125f);
        animator.RecordFrame(0.125f);
        recorded.push_back(Read(*animator.GetRuntime().m_AvatarMemory));
    }
    ASSERT_EQ(animator.GetRecorder().GetFrames().size(), 30u);
    // Makes sure that the transition took place, so the frames played back cover both states.
    EXPECT_EQ(recorded.back().state, 1u);
    animator.StopRecording();
    animator.StartPlayback();

    // The first seek may allocate the flat block, so the pointer and the allocation count are
    // taken only after it.
    animator.SetPlaybackTime(0.0f);
    AvatarMemory* block = animator.GetRuntime().m_AvatarMemory;
    const size_t allocations = AnimationAllocations();
    // Backwards, then forwards, so that no frame is simply what the memory still held.
    for (int pass = 0; pass < 2; ++pass)
        for (int n = 0; n < 30; ++n)
        {
            // The first pass visits the frames from 29 down to 0 and the second from 0 up to 29.
            const int i = pass == 0 ? 29 - n : n;
            // Multiples of 0.125 are exact in a float, so each time hits its own frame and does
            // not fall just short of it onto the one before.
            animator.SetPlaybackTime(0.125f * float(i));
            ASSERT_EQ(animator.GetRuntime().m_AvatarMemory, block) << i;
            EXPECT_TRUE(Read(*block) == recorded[size_t(i)]) << "frame " << i;
        }
    // The 60 seeks above have to reuse the block and copy into it.
    EXPECT_EQ(AnimationAllocations(), allocations);
}

TEST_F(AnimatorRecordingTest, ANegativeSpeedRecordsNothingAndStepsBackThroughTheRecording)
{
    Animator& animator = Rig();
    ASSERT_TRUE(animator.StartRecording(8));
    for (int i = 0; i < 5; ++i)
    {
        // The frames are at 0, 0.25, 0.5, 0.75 and 1.0 and hold level 0 to 4, so level is four
        // times the frame's time. The check further down uses that.
        Values(*animator.GetRuntime().m_AvatarMemory).m_FloatValues[0] = float(i);
        animator.RecordFrame(0.25f);
    }
    EXPECT_EQ(animator.GetRecorderStopTime(), 1.0f);
    animator.SetSpeed(-1.0f);
    // Each frame seeks from the cursor frame by dt times the speed, as the evaluation's delta
    // preparation does, and records nothing.
    const float expected[] = {0.75f, 0.5f, 0.25f, 0.0f, 0.0f};
    // From 1.0 each turn goes back by 0.25. The fifth asks for -0.25 and is held at the oldest
    // frame, so 0 comes twice.
    for (float frame : expected)
    {
        animator.SeekPlayback(animator.GetRecorderCursorTime() + 0.25f * animator.GetSpeed());
        // With a negative speed this has to leave both the cursor and the stop time alone. If it
        // stored a frame, the rest of the recording would be cut off at the cursor.
        animator.RecordFrame(0.25f);
        EXPECT_EQ(animator.GetRecorderCursorTime(), frame);
        EXPECT_EQ(Values(*animator.GetRuntime().m_AvatarMemory).m_FloatValues[0], frame * 4.0f);
        EXPECT_EQ(animator.GetRecorderStopTime(), 1.0f);
        // The mode stays at recording throughout, so SeekPlayback, unlike SetPlaybackTime, also
        // works outside playback.
        EXPECT_EQ(animator.GetRecorderMode(), 2);
    }
    // Forward again, recording resumes from the frame it stepped back to.
    animator.SetSpeed(1.0f);
    animator.RecordFrame(0.25f);
    // The cursor was at 0, so the new frame is at 0.25 and the older ones from 0.25 to 1.0 are
    // gone.
    EXPECT_EQ(animator.GetRecorderStopTime(), 0.25f);
}

TEST_F(AnimatorRecordingTest, FramesRecordedForAnotherControllerAreNotPlayedIntoTheNewMemory)
{
    Animator& animator = Rig();
    ASSERT_TRUE(animator.StartRecording(0));
    for (int i = 0; i < 3; ++i)
    {
        // The frames are at 0, 0.5 and 1.0 with 0, 1 and 2 in x, so x tells which one was played.
        animator.GetRuntime().m_AvatarMemory->m_AvatarX.t = float4(float(i), 0.0f, 0.0f, 0.0f);
        animator.RecordFrame(0.5f);
    }
    animator.StopRecording();

    // Rebuilt from the same controller, the frames still fit.
    animator.ReleaseRuntime();
    ASSERT_TRUE(animator.PrepareForEvaluation());
    animator.StartPlayback();
    animator.SetPlaybackTime(0.5f);
    EXPECT_EQ(animator.GetPlaybackTime(), 0.5f);
    EXPECT_EQ(animator.GetRuntime().m_AvatarMemory->m_AvatarX.t.x(), 1.0f);

    // A controller of three states and a second layer: the recorded frames have the old shape.
    StateConstant* states[] = {b.State(NameID("X"), {}, {b.Tree({b.Leaf(0)})}), b.State(NameID("Y"), {}, {b.Tree({b.Leaf(1)})}),
                               b.State(NameID("Z"), {}, {b.Tree({b.Leaf(2)})})};
    StateMachineConstant* machine = b.Machine({states[0], states[1], states[2]}, {}, 0, 1);
    ControllerConstant* other = b.Controller({b.Layer(0, 0, NameID("Base")), b.Layer(0, 0, NameID("Top"))}, {machine},
                                             {{go, kBoolType, 0.0f}});
    // The bindings are made from the new constant, as its clip set has to come from the controller
    // it is used with.
    animator.SetRuntimeAnimatorController(&NewController(other, Bindings(*other)));
    ASSERT_TRUE(animator.HasRuntime());
    AvatarMemory* live = animator.GetRuntime().m_AvatarMemory;
    // A marker that no recorded frame holds. The frame at 1.0 has 2 in x, so 7 would be lost if it
    // were played.
    live->m_AvatarX.t = float4(7.0f, 0.0f, 0.0f, 0.0f);
    animator.SetPlaybackTime(1.0f);
    // A frame that does not fit is handled like a missing one: the playback time and the next
    // delta are 0, and the memory stays where it is.
    EXPECT_EQ(animator.GetPlaybackTime(), 0.0f);
    animator.PrepareDeltaTime(0.5f);
    EXPECT_EQ(animator.GetRuntime().m_AvatarInput->m_DeltaTime, 0.0f);
    EXPECT_EQ(animator.GetRuntime().m_AvatarMemory, live);
    EXPECT_EQ(live->m_AvatarX.t.x(), 7.0f);
    // Two layers and three states are the new controller's shape, so the old frame's records did
    // not replace the live ones.
    EXPECT_EQ(Controller(*live).m_LayerCount, 2u);
    EXPECT_EQ(Machine(*live).m_StateMemoryCount, 3u);
}
} // namespace animator_recording_test
