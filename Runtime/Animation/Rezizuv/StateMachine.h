#pragma once
// State machines: once per frame each machine of a controller advances its current state's
// normalized time, tests its transitions in a fixed order, starts, interrupts, advances and
// completes transitions, honours requests to go to a named state, and leaves the weighted clip
// lists of the current state and, during a transition, of the next one.
//
// Memory, workspaces and outputs are made when an animator binds, sized by the controller's
// largest leaf and node counts; evaluation allocates nothing.

#include <cstdint>

#include "Runtime/Animation/Rezizuv/Allocator.h"
#include "Runtime/Animation/Rezizuv/BlendTree.h"
#include "Runtime/Animation/Rezizuv/ControllerConstant.h"
#include "Runtime/Animation/Rezizuv/HumanPose.h"
#include "Runtime/Animation/Rezizuv/Maths.h"
#include "Runtime/Animation/Rezizuv/MotionOutput.h"
#include "Runtime/Animation/Rezizuv/Skeleton.h"
#include "Runtime/Animation/Rezizuv/ValueArray.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"

namespace rezizuv
{
struct AvatarConstant;

// Transition identifiers: below 20000 an index into the current state's transitions, from 20000
// on 20000 plus an index into the any-state transitions, 30000 a cross-fade asked for by name.
constexpr uint32_t kAnyStateTransitionBase = 20000;
constexpr uint32_t kGotoTransitionId = 30000;

struct StateMemory
{
    uint32_t m_BlendTreeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeMemory>> m_BlendTreeMemoryArray;
    float m_PreviousTime = 0.0f;
    float m_Duration = 0.0f;

    enum { kBlobAlignment = 4 };
    static uint32_t GetBlobSize(const RelocatableBlobWriter& writer)
    {
        return writer.IsNativeTarget() ? uint32_t(sizeof(StateMemory)) : 12 + writer.GetOffsetPtrSize();
    }
    // Snapshots only (the blob writer); so are the other run-time records' below.
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferMemoryArray(transfer, m_BlendTreeCount, m_BlendTreeMemoryArray, "m_BlendTreeMemoryArray");
        transfer.Transfer(m_PreviousTime, "m_PreviousTime");
        transfer.Transfer(m_Duration, "m_Duration");
    }
};

struct StateMachineMemory
{
    uint32_t m_MotionSetCount = 0;
    OffsetPtr<float> m_MotionSetAutoWeightArray;
    uint32_t m_StateMemoryCount = 0;
    OffsetPtr<OffsetPtr<StateMemory>> m_StateMemoryArray;
    uint32_t m_CurrentStateIndex = 0;
    uint32_t m_NextStateIndex = 0;
    uint32_t m_TransitionId = 0;
    float m_TransitionTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    bool m_InInterruptedTransition = false;
    bool m_InTransition = false;
    bool m_ActiveGotoState = false;

    enum { kBlobAlignment = 4 };
    static uint32_t GetBlobSize(const RelocatableBlobWriter& writer)
    {
        // Three bools padded to a word.
        return writer.IsNativeTarget() ? uint32_t(sizeof(StateMachineMemory)) : 36 + 2 * writer.GetOffsetPtrSize();
    }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferMemoryArray(transfer, m_MotionSetCount, m_MotionSetAutoWeightArray, "m_MotionSetAutoWeightArray");
        TransferMemoryArray(transfer, m_StateMemoryCount, m_StateMemoryArray, "m_StateMemoryArray");
        transfer.Transfer(m_CurrentStateIndex, "m_CurrentStateIndex");
        transfer.Transfer(m_NextStateIndex, "m_NextStateIndex");
        transfer.Transfer(m_TransitionId, "m_TransitionId");
        transfer.Transfer(m_TransitionTime, "m_TransitionTime");
        transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(m_InInterruptedTransition, "m_InInterruptedTransition");
        transfer.Transfer(m_InTransition, "m_InTransition");
        transfer.Transfer(m_ActiveGotoState, "m_ActiveGotoState");
    }
};

// A request to go to a state: by name (m_StateID not 0), or, with m_StateID 0, the time jump a
// transition leaves for its destination.
struct GotoStateInfo
{
    uint32_t m_StateID = 0;
    float m_NormalizedTime = 0.0f;
    float m_TransitionDuration = 0.0f;
    float m_TransitionTime = 0.0f;
    // Seconds to add to the target's start, converted by the target's duration.
    float m_TimeOffset = 0.0f;
};

struct StateMachineInput
{
    float m_DeltaTime = 0.0f;
    ValueArray* m_Values = nullptr;
    float* m_MotionSetTimingWeightArray = nullptr;
    // Null for a machine that no layer of motion set 0 plays: it gets no request this step.
    GotoStateInfo* m_GotoStateInfo = nullptr;
};

struct StateClipList
{
    uint32_t m_Count = 0;
    int32_t* m_ClipIndex = nullptr;
    float* m_Weight = nullptr;
    bool* m_Reverse = nullptr;
    bool* m_Mirror = nullptr;
    float* m_CycleOffset = nullptr;
};

struct StateOutput
{
    // One per motion set of the machine.
    StateClipList* m_StateClipList = nullptr;
    float m_StateNormalizedTime = 0.0f;
    float m_StatePreviousNormalizedTime = 0.0f;
    bool m_IKOnFeet = false;
};

struct StateMachineOutput
{
    float m_BlendFactor = 0.0f;
    StateOutput m_Left;
    StateOutput m_Right;
    uint32_t m_MotionSetCount = 0;
};

struct MotionSetBlendTreeWorkspace
{
    BlendTreeInput** m_BlendTreeInputArray = nullptr;
    BlendTreeOutput** m_BlendTreeOutputArray = nullptr;
    BlendTreeWorkspace** m_BlendTreeWorkspaceArray = nullptr;
    uint32_t m_MotionSetCount = 0;
};

struct StateMachineWorkspace
{
    MotionSetBlendTreeWorkspace* m_MotionSetBlendTreeWorkspace = nullptr;
    const ValueArrayConstant* m_ValuesConstant = nullptr;
};

// A state's evaluation: its duration in seconds and the output it fills.
struct StateResult
{
    float m_Duration = 0.0f;
    StateOutput* m_StateOutput = nullptr;
};

struct ConditionInput
{
    const ValueArray* m_Values = nullptr;
    float m_StateTime = 0.0f;
    float m_StatePreviousTime = 0.0f;
};

struct ConditionResult
{
    bool m_Holds = false;
    // Normalized time past the exit time.
    float m_Overshoot = 0.0f;
};

// Builders of in-memory constants. A null tree means the state plays nothing in that motion
// set; the leaf lists are the trees' leaf ids, slots numbered from 0.
StateConstant* CreateStateConstant(TransitionConstant* const* transitions, uint32_t transitionCount, float speed,
                                   bool ikOnFeet, bool mirror, float cycleOffset, BlendTreeConstant* const* trees,
                                   uint32_t motionSetCount, uint32_t nameID, uint32_t pathID, uint32_t tagID, bool loop,
                                   memory::Allocator& allocator);
// Numbers every motion set's clip slots consecutively over the states in order.
StateMachineConstant* CreateStateMachineConstant(StateConstant* const* states, uint32_t stateCount, uint32_t defaultState,
                                                 TransitionConstant* const* anyStateTransitions, uint32_t anyStateCount,
                                                 uint32_t motionSetCount, memory::Allocator& allocator);

// Look-ups. -1 and null for nothing.
int32_t StateMachineFindState(const StateMachineConstant& machine, uint32_t id);
const TransitionConstant* GetTransitionConstant(const StateMachineConstant& machine, const StateConstant& state, uint32_t id);
const BlendTreeConstant* GetStateBlendTreeConstant(const StateConstant& state, uint32_t motionSet);
BlendTreeMemory* GetStateBlendTreeMemory(const StateConstant& state, StateMemory& memory, uint32_t motionSet);

// Runtime records; creators answer null (keeping nothing) when the allocator runs out, destroyers
// accept null.
StateMemory* CreateStateMemory(const StateConstant& state, memory::Allocator& allocator);
void DestroyStateMemory(StateMemory* memory, memory::Allocator& allocator);
StateMachineMemory* CreateStateMachineMemory(const StateMachineConstant& machine, memory::Allocator& allocator);
void DestroyStateMachineMemory(StateMachineMemory* memory, memory::Allocator& allocator);
MotionSetBlendTreeWorkspace* CreateMotionSetBlendTreeWorkspace(uint32_t motionSetCount, uint32_t maxLeaves,
                                                               uint32_t maxNodes, memory::Allocator& allocator);
void DestroyMotionSetBlendTreeWorkspace(MotionSetBlendTreeWorkspace* workspace, memory::Allocator& allocator);
StateMachineWorkspace* CreateStateMachineWorkspace(const StateMachineConstant& machine, uint32_t maxLeaves,
                                                   memory::Allocator& allocator);
void DestroyStateMachineWorkspace(StateMachineWorkspace* workspace, memory::Allocator& allocator);
StateMachineOutput* CreateStateMachineOutput(const StateMachineConstant& machine, uint32_t maxLeaves,
                                             memory::Allocator& allocator);
void DestroyStateMachineOutput(StateMachineOutput* output, memory::Allocator& allocator);

// Evaluation.
void EvaluateConditions(const TransitionConstant& transition, const ConditionInput& input, ConditionResult& result,
                        const ValueArrayConstant& values);
// The state's weighted duration over its motion sets, before its speed; weight is 1.
float EvaluateStateBlendTrees(const StateConstant& state, StateResult& result, StateMemory& memory,
                              MotionSetBlendTreeWorkspace& workspace, const ValueArrayConstant& values,
                              const StateMachineInput& input, float weight);
void EvaluateState(const ValueArrayConstant& values, const StateConstant& state, const StateMachineInput& input,
                   StateMachineMemory& machineMemory, StateResult& result, StateMemory& memory,
                   MotionSetBlendTreeWorkspace& workspace);
void EvaluateStateMachine(const StateMachineConstant& machine, const StateMachineInput& input, StateMachineOutput& output,
                          StateMachineMemory& memory, StateMachineWorkspace& workspace);

// An animator's run-time records: what it feeds an evaluation, what an evaluation keeps for the
// next frame, what it produces, and scratch space it rewrites. Records linked by OffsetPtr are
// copied and stored as one block; the others hold plain pointers.

// A layer's last blended result during a transition, so that an interrupting transition can blend
// away from it. Motion for humanoids and root-motion bones, the pose for humanoids; else null.
struct BlendingState
{
    OffsetPtr<ValueArray> m_DynamicValuesBlending;
    OffsetPtr<ValueArrayMask> m_DynamicValuesBlendingMask;
    OffsetPtr<MotionOutput> m_MotionBlending;
    OffsetPtr<HumanPose> m_HumanPoseBlending;
    float m_BlendFactor = 0.0f;

    enum { kBlobAlignment = 4 };
    static uint32_t GetBlobSize(const RelocatableBlobWriter& writer)
    {
        return writer.IsNativeTarget() ? uint32_t(sizeof(BlendingState)) : 4 + 4 * writer.GetOffsetPtrSize();
    }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_DynamicValuesBlending, "m_DynamicValuesBlending");
        transfer.Transfer(m_DynamicValuesBlendingMask, "m_DynamicValuesBlendingMask");
        transfer.Transfer(m_MotionBlending, "m_MotionBlending");
        transfer.Transfer(m_HumanPoseBlending, "m_HumanPoseBlending");
        transfer.Transfer(m_BlendFactor, "m_BlendFactor");
    }
};

struct ControllerMemory
{
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineMemory>> m_StateMachineMemory;
    uint32_t m_LayerCount = 0;
    // One per layer; the name is the one stored snapshots carry.
    OffsetPtr<BlendingState> m_InteruptedTransitionsBlendingStateArray;
    OffsetPtr<float> m_LayerWeights;
    OffsetPtr<ValueArray> m_Values;

    enum { kBlobAlignment = 4 };
    static uint32_t GetBlobSize(const RelocatableBlobWriter& writer)
    {
        return writer.IsNativeTarget() ? uint32_t(sizeof(ControllerMemory)) : 8 + 4 * writer.GetOffsetPtrSize();
    }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferMemoryArray(transfer, m_StateMachineCount, m_StateMachineMemory, "m_StateMachineMemory");
        TransferMemoryArray(transfer, m_LayerCount, m_InteruptedTransitionsBlendingStateArray,
                            "m_InteruptedTransitionsBlendingStateArray");
        // Counted by the layer count too, which comes once.
        uint32_t stored = 0;
        TransferBlobArraySharingCount(transfer, m_LayerCount, stored, m_LayerWeights, "m_LayerWeights", 4);
        transfer.Transfer(m_Values, "m_Values");
    }
};

// One evaluated clip of the layer being evaluated (or the snapshot of an interrupted transition)
// per slot. Motions for humanoids and root-motion bones, poses for humanoids; else null.
struct LayerClipSlots
{
    ValueArray** m_Values = nullptr;
    MotionOutput* m_Motions = nullptr;
    HumanPose* m_HumanPoses = nullptr;
    float* m_Weights = nullptr;
    uint32_t m_SlotCount = 0;
    // m_Motions[i] and m_HumanPoses[i] as the blends take them, set once at creation.
    const MotionOutput** m_MotionPointers = nullptr;
    const HumanPose** m_HumanPosePointers = nullptr;
};

// One clip as an evaluation played it, for clip queries and events.
struct PlayedClipInfo
{
    uint32_t m_ClipID = 0xFFFFFFFFu;
    int32_t m_LayerIndex = -1;
    float m_Weight = 0.0f;
    float m_PreviousTime = 0.0f;
    float m_Time = 0.0f;
    bool m_Reverse = false;
};

struct ControllerWorkspace
{
    StateMachineWorkspace** m_StateMachineWorkspace = nullptr;
    StateMachineOutput** m_StateMachineOutput = nullptr;
    uint32_t m_StateMachineCount = 0;
    // As many as the controller's largest motion-set count.
    float* m_MotionSetTimingWeightArray = nullptr;
    uint32_t m_MotionSetTimingWeightCount = 0;
    LayerClipSlots m_ClipSlots;
    // The result of the layer being evaluated; motion and pose null where the avatar has none.
    OffsetPtr<ValueArray> m_LayerValues;
    OffsetPtr<MotionOutput> m_LayerMotion;
    OffsetPtr<HumanPose> m_LayerHumanPose;
    uint32_t m_PlayedClipCount = 0;
    // Layer count x slot count entries.
    PlayedClipInfo* m_PlayedClips = nullptr;
    uint32_t m_PlayedClipCapacity = 0;
    ValueArray* m_StartValues = nullptr;
    ValueArray* m_StopValues = nullptr;
    ValueArrayMask* m_ClipMask = nullptr;
    ValueArrayMask* m_LayerMask = nullptr;
    ValueArrayMask* m_DefaultMask = nullptr;
    bool m_IKPass = false;
    bool m_WriteFlag = false;
};

struct AvatarInput
{
    // One per controller layer.
    GotoStateInfo* m_GotoStateInfos = nullptr;
    float m_DeltaTime = 0.0f;
    int32_t m_TargetIndex = -1;
    float m_TargetTime = 1.0f;
    float m_FeetPivotActive = 1.0f;
    bool m_StabilizeFeet = false;
    uint32_t m_LayersAffectMassCenter = 0;
};

struct AvatarMemory
{
    OffsetPtr<ControllerMemory> m_ControllerMemory;
    xform m_AvatarX;
    xform m_LeftFootX;
    xform m_RightFootX;
    float4 m_Pivot = float4(0.0f);
    // 0 at the left foot, 1 at the right.
    float m_PivotWeight = 0.5f;
    bool m_FirstEval = true;
    bool m_SkeletonPoseOutputReady = false;

    // The root of an animator's snapshot: everything reachable from here is what carries one
    // frame into the next.
    enum { kBlobAlignment = 16 };
    static uint32_t GetBlobSize(const RelocatableBlobWriter& writer)
    {
        // The link is padded to the first transform on every target.
        return writer.IsNativeTarget() ? uint32_t(sizeof(AvatarMemory)) : 192;
    }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ControllerMemory, "m_ControllerMemory");
        transfer.Transfer(m_AvatarX, "m_AvatarX");
        transfer.Transfer(m_LeftFootX, "m_LeftFootX");
        transfer.Transfer(m_RightFootX, "m_RightFootX");
        transfer.Transfer(m_Pivot, "m_Pivot");
        transfer.Transfer(m_PivotWeight, "m_PivotWeight");
        transfer.Transfer(m_FirstEval, "m_FirstEval");
        transfer.Transfer(m_SkeletonPoseOutputReady, "m_SkeletonPoseOutputReady");
    }
};

struct AvatarOutput
{
    ValueArray* m_DynamicValuesOutput = nullptr;
    SkeletonPose* m_SkeletonPoseOutput = nullptr;
    MotionOutput* m_MotionOutput = nullptr;
    HumanPose* m_HumanPoseBaseOutput = nullptr;
    HumanPose* m_HumanPoseOutput = nullptr;
};

// Foot speeds, in this order.
enum FootSpeed : uint32_t
{
    kLeftFootLinearSpeed = 0,
    kLeftFootAngularSpeed,
    kRightFootLinearSpeed,
    kRightFootAngularSpeed,
    kFootSpeedCount
};

struct AvatarWorkspace
{
    // Three, of the human skeleton.
    SkeletonPose* m_HumanSkeletonPoses[3] = {};
    // Local then global, of the root-motion chain.
    SkeletonPose* m_RootMotionSkeletonPoses[2] = {};
    HumanPose* m_HumanPose = nullptr;
    ControllerWorkspace* m_ControllerWorkspace = nullptr;
    xform m_AvatarX;
    float m_FootSpeeds[kFootSpeedCount] = {};
    bool m_IKOnFeet = false;
};

// The controller step: every state machine of the controller, in order, with the goto request
// and timing weights of the layers that play it. Reads neither the avatar constant nor the output.
void EvaluateStateMachines(const AvatarConstant* avatar, const AvatarInput& input, AvatarOutput& output,
                           AvatarMemory& memory, AvatarWorkspace& workspace, const ControllerConstant* controller);
} // namespace rezizuv
