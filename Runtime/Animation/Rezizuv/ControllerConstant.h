#pragma once
// A controller's constant data: its layers, the state machines they play with their states,
// transitions and conditions, the blend trees inside the states, and the parameters with their
// defaults. One read-only record tree linked with OffsetPtr, built in the controller's own
// allocator and read by every animator that plays the controller. Stored as "ControllerConstant"
// beside the controller's size hint, its table of names and its clip list.

#include <cstdint>
#include <map>
#include <string>
#include <type_traits>

#include "Runtime/Animation/Rezizuv/Allocator.h"
#include "Runtime/Animation/Rezizuv/BlobTransfer.h"
#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Animation/Rezizuv/HumanPoseMask.h"
#include "Runtime/Animation/Rezizuv/ValueArray.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"

namespace rezizuv
{
namespace detail
{
// Every record pads its stream to 4 bytes where its last field ends; the blob writer lays records
// out by size instead.
template <class TransferFunction>
void AlignRecordEnd(TransferFunction& transfer)
{
    if constexpr (!std::is_same_v<TransferFunction, RelocatableBlobWriter>)
        transfer.Align();
}
} // namespace detail

// The stored element nodes of two-float positions carry this flag.
constexpr TransferMetaFlags kTwoFloatElementMetaFlag = 0x200000;

// A position in a blend space, stored as "Vector2f".
struct float2
{
    float x = 0.0f;
    float y = 0.0f;

    static const char* GetTypeString() { return "Vector2f"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(x, "x");
        transfer.Transfer(y, "y");
    }
};

struct SkeletonMaskElement
{
    uint32_t m_PathHash = 0;
    float m_Weight = 0.0f;

    static const char* GetTypeString() { return "SkeletonMaskElement"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PathHash, "m_PathHash");
        transfer.Transfer(m_Weight, "m_Weight");
    }
};

struct SkeletonMask
{
    uint32_t m_Count = 0;
    OffsetPtr<SkeletonMaskElement> m_Data;

    static const char* GetTypeString() { return "SkeletonMask"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_Count, m_Data, "m_Data", 4);
    }
};

// The blending modes of a layer; any other stored value blends as override.
enum LayerBlendingMode : int32_t
{
    kLayerBlendingOverride = 0,
    kLayerBlendingAdditive = 1,
};

struct LayerConstant
{
    uint32_t m_StateMachineIndex = 0;
    uint32_t m_StateMachineMotionSetIndex = 0;
    HumanPoseMask m_BodyMask;
    OffsetPtr<SkeletonMask> m_SkeletonMask;
    uint32_t m_Binding = 0;
    int32_t m_LayerBlendingMode = kLayerBlendingOverride;
    float m_DefaultWeight = 0.0f;
    bool m_IKPass = true;
    bool m_SyncedLayerAffectsTiming = false;

    // A layer that plays no state machine.
    static constexpr uint32_t kNoStateMachine = 0xFFFFFFFFu;

    static const char* GetTypeString() { return "LayerConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateMachineIndex, "m_StateMachineIndex");
        transfer.Transfer(m_StateMachineMotionSetIndex, "m_StateMachineMotionSetIndex");
        transfer.Transfer(m_BodyMask, "m_BodyMask");
        TransferBlobPointer(transfer, m_SkeletonMask, "m_SkeletonMask", 4);
        transfer.Transfer(m_Binding, "m_Binding");
        // The stored name keeps its cast.
        transfer.Transfer(m_LayerBlendingMode, "(int&)m_LayerBlendingMode");
        transfer.Transfer(m_DefaultWeight, "m_DefaultWeight");
        transfer.Transfer(m_IKPass, "m_IKPass");
        transfer.Transfer(m_SyncedLayerAffectsTiming, "m_SyncedLayerAffectsTiming");
        detail::AlignRecordEnd(transfer);
    }
};

enum ConditionMode : uint32_t
{
    kConditionIf = 1,
    kConditionIfNot = 2,
    kConditionGreater = 3,
    kConditionLess = 4,
    kConditionExitTime = 5,
    kConditionEquals = 6,
    kConditionNotEqual = 7,
};

struct ConditionConstant
{
    uint32_t m_ConditionMode = kConditionIf;
    uint32_t m_EventID = 0;
    float m_EventThreshold = 0.0f;
    float m_ExitTime = 0.0f;

    static const char* GetTypeString() { return "ConditionConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ConditionMode, "m_ConditionMode");
        transfer.Transfer(m_EventID, "m_EventID");
        transfer.Transfer(m_EventThreshold, "m_EventThreshold");
        transfer.Transfer(m_ExitTime, "m_ExitTime");
    }
};

struct TransitionConstant
{
    uint32_t m_ConditionConstantCount = 0;
    OffsetPtr<OffsetPtr<ConditionConstant>> m_ConditionConstantArray;
    uint32_t m_DestinationState = 0;
    uint32_t m_ID = 0;
    uint32_t m_UserID = 0;
    float m_TransitionDuration = 0.0f;
    float m_TransitionOffset = 0.0f;
    bool m_Atomic = true;
    bool m_CanTransitionToSelf = false;

    static const char* GetTypeString() { return "TransitionConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_ConditionConstantCount, m_ConditionConstantArray, "m_ConditionConstantArray", 4);
        transfer.Transfer(m_DestinationState, "m_DestinationState");
        transfer.Transfer(m_ID, "m_ID");
        transfer.Transfer(m_UserID, "m_UserID");
        transfer.Transfer(m_TransitionDuration, "m_TransitionDuration");
        transfer.Transfer(m_TransitionOffset, "m_TransitionOffset");
        transfer.Transfer(m_Atomic, "m_Atomic");
        transfer.Transfer(m_CanTransitionToSelf, "m_CanTransitionToSelf");
        detail::AlignRecordEnd(transfer);
    }
};

struct LeafInfoConstant
{
    uint32_t m_Count = 0;
    OffsetPtr<uint32_t> m_IDArray;
    uint32_t m_IndexOffset = 0;

    static const char* GetTypeString() { return "LeafInfoConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_Count, m_IDArray, "m_IDArray", 4);
        transfer.Transfer(m_IndexOffset, "m_IndexOffset");
    }
};

// One threshold per child. Its stored type shares the name of the two-dimensional record.
struct Blend1dThresholdConstant
{
    uint32_t m_ChildCount = 0;
    OffsetPtr<float> m_ChildThresholdArray;

    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_ChildCount, m_ChildThresholdArray, "m_ChildThresholdArray", 4);
    }
};

struct MotionNeighborList
{
    uint32_t m_Count = 0;
    OffsetPtr<uint32_t> m_NeighborArray;

    static const char* GetTypeString() { return "MotionNeighborList"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_Count, m_NeighborArray, "m_NeighborArray", 4);
    }
};

// Positions of the children in the blend space and the tables an authoring tool computed from
// them for the two-dimensional weightings.
struct Blend2dDataConstant
{
    uint32_t m_ChildPositionCount = 0;
    OffsetPtr<float2> m_ChildPositionArray;
    uint32_t m_ChildMagnitudeCount = 0;
    OffsetPtr<float> m_ChildMagnitudeArray;
    uint32_t m_ChildPairVectorCount = 0;
    OffsetPtr<float2> m_ChildPairVectorArray;
    uint32_t m_ChildPairAvgMagInvCount = 0;
    OffsetPtr<float> m_ChildPairAvgMagInvArray;
    uint32_t m_ChildNeighborListCount = 0;
    OffsetPtr<MotionNeighborList> m_ChildNeighborListArray;

    static const char* GetTypeString() { return "Blend2dDataConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_ChildPositionCount, m_ChildPositionArray, "m_ChildPositionArray", 4,
                          kTwoFloatElementMetaFlag);
        TransferBlobArray(transfer, m_ChildMagnitudeCount, m_ChildMagnitudeArray, "m_ChildMagnitudeArray", 4);
        TransferBlobArray(transfer, m_ChildPairVectorCount, m_ChildPairVectorArray, "m_ChildPairVectorArray", 4,
                          kTwoFloatElementMetaFlag);
        TransferBlobArray(transfer, m_ChildPairAvgMagInvCount, m_ChildPairAvgMagInvArray, "m_ChildPairAvgMagInvArray", 4);
        TransferBlobArray(transfer, m_ChildNeighborListCount, m_ChildNeighborListArray, "m_ChildNeighborListArray", 4);
    }
};

enum BlendTreeType : uint32_t
{
    kBlend1D = 0,
    kBlendSimpleDirectional2D = 1,
    kBlendFreeformDirectional2D = 2,
    kBlendFreeformCartesian2D = 3,
};

struct BlendTreeNodeConstant
{
    uint32_t m_BlendType = kBlend1D;
    uint32_t m_BlendEventID = 0xFFFFFFFFu;
    uint32_t m_BlendEventYID = 0xFFFFFFFFu;
    uint32_t m_ChildCount = 0;
    OffsetPtr<uint32_t> m_ChildIndices;
    OffsetPtr<Blend1dThresholdConstant> m_Blend1dData;
    OffsetPtr<Blend2dDataConstant> m_Blend2dData;
    uint32_t m_ClipID = 0xFFFFFFFFu;
    float m_Duration = 0.0f;
    float m_CycleOffset = 0.0f;
    bool m_Mirror = false;

    // The clip id of an inner node.
    static constexpr uint32_t kNoClip = 0xFFFFFFFFu;

    static const char* GetTypeString() { return "BlendTreeNodeConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        if constexpr (!std::is_same_v<TransferFunction, RelocatableBlobWriter>)
        {
            if constexpr (TransferFunction::IsTypeTreeTransfer())
                transfer.SetVersion(2);
        }
        transfer.Transfer(m_BlendType, "m_BlendType");
        transfer.Transfer(m_BlendEventID, "m_BlendEventID");
        transfer.Transfer(m_BlendEventYID, "m_BlendEventYID");
        TransferBlobArray(transfer, m_ChildCount, m_ChildIndices, "m_ChildIndices", 4);
        TransferBlobPointer(transfer, m_Blend1dData, "m_Blend1dData", 4);
        TransferBlobPointer(transfer, m_Blend2dData, "m_Blend2dData", 4);
        transfer.Transfer(m_ClipID, "m_ClipID");
        transfer.Transfer(m_Duration, "m_Duration");
        transfer.Transfer(m_CycleOffset, "m_CycleOffset");
        transfer.Transfer(m_Mirror, "m_Mirror");
        detail::AlignRecordEnd(transfer);
    }
};

struct BlendTreeConstant
{
    uint32_t m_NodeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeNodeConstant>> m_NodeArray;

    static const char* GetTypeString() { return "BlendTreeConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_NodeCount, m_NodeArray, "m_NodeArray", 4);
    }
};

struct StateConstant
{
    uint32_t m_TransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_TransitionConstantArray;
    // Shared by the two per-motion-set arrays.
    uint32_t m_MotionSetCount = 0;
    OffsetPtr<int32_t> m_BlendTreeConstantIndexArray;
    OffsetPtr<LeafInfoConstant> m_LeafInfoArray;
    uint32_t m_BlendTreeCount = 0;
    OffsetPtr<OffsetPtr<BlendTreeConstant>> m_BlendTreeConstantArray;
    uint32_t m_NameID = 0;
    uint32_t m_PathID = 0;
    uint32_t m_TagID = 0;
    float m_Speed = 1.0f;
    float m_CycleOffset = 0.0f;
    bool m_IKOnFeet = true;
    bool m_Loop = false;
    bool m_Mirror = false;

    static const char* GetTypeString() { return "StateConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct StateMachineConstant
{
    uint32_t m_StateConstantCount = 0;
    OffsetPtr<OffsetPtr<StateConstant>> m_StateConstantArray;
    uint32_t m_AnyStateTransitionConstantCount = 0;
    OffsetPtr<OffsetPtr<TransitionConstant>> m_AnyStateTransitionConstantArray;
    uint32_t m_DefaultState = 0;
    uint32_t m_MotionSetCount = 0;

    static const char* GetTypeString() { return "StateMachineConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_StateConstantCount, m_StateConstantArray, "m_StateConstantArray", 4);
        TransferBlobArray(transfer, m_AnyStateTransitionConstantCount, m_AnyStateTransitionConstantArray,
                          "m_AnyStateTransitionConstantArray", 4);
        transfer.Transfer(m_DefaultState, "m_DefaultState");
        transfer.Transfer(m_MotionSetCount, "m_MotionSetCount");
    }
};

struct ControllerConstant
{
    uint32_t m_LayerCount = 0;
    OffsetPtr<OffsetPtr<LayerConstant>> m_LayerArray;
    uint32_t m_StateMachineCount = 0;
    OffsetPtr<OffsetPtr<StateMachineConstant>> m_StateMachineArray;
    OffsetPtr<ValueArrayConstant> m_Values;
    OffsetPtr<ValueArray> m_DefaultValues;

    static const char* GetTypeString() { return "ControllerConstant"; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_LayerCount, m_LayerArray, "m_LayerArray", 4);
        TransferBlobArray(transfer, m_StateMachineCount, m_StateMachineArray, "m_StateMachineArray", 4);
        TransferBlobPointer(transfer, m_Values, "m_Values", 4);
        TransferBlobPointer(transfer, m_DefaultValues, "m_DefaultValues", 4);
    }
};

// The controller blob under one name for every transfer kind; records come from the transfer's
// allocator, which the owner sets to its own before the call.
template <class TransferFunction>
void TransferControllerConstant(TransferFunction& transfer, ControllerConstant& constant, const char* name = "m_Controller")
{
    transfer.Transfer(constant, name);
}

// The byte size the blob had when it was stored. Reading reserves one block of that size in the
// owner's allocator when it holds no blob yet, so a blob of that size lands in one block; the
// size comes from the file and is only a hint: one above the bytes the object has left is not
// reserved (the records then go to further blocks).
template <class TransferFunction>
void TransferControllerSize(TransferFunction& transfer, uint32_t& size, memory::ChainedAllocator& allocator, bool hasBlob)
{
    transfer.Transfer(size, "m_ControllerSize");
    if constexpr (!std::is_same_v<TransferFunction, RelocatableBlobWriter>)
    {
        if constexpr (TransferFunction::IsReading())
        {
            if (!hasBlob && size <= transfer.GetCachedReader().GetBytesLeft())
                allocator.Reserve(size);
        }
    }
}

typedef std::map<uint32_t, std::string> ControllerNameTable;

// The table of names as a "map" of "pair" elements. Reading empties it first; a second pair with
// an id already read is ignored.
template <class TransferFunction>
void TransferControllerNames(TransferFunction& transfer, ControllerNameTable& names, const char* name = "m_TOS")
{
    if constexpr (TransferFunction::IsTypeTreeTransfer())
    {
        transfer.BeginField(name, "map", &names, 0);
        int32_t size = 0;
        transfer.BeginArray("Array", "Array", &size, 0);
        uint32_t id = 0;
        std::string text;
        transfer.BeginField("data", "pair", &id, 0);
        transfer.Transfer(id, "first");
        transfer.Transfer(text, "second");
        transfer.EndField();
        transfer.EndArray();
        transfer.EndField();
    }
    else if constexpr (TransferFunction::IsRemapPPtrTransfer())
        (void)names;
    else if constexpr (TransferFunction::IsReading())
    {
        names.clear();
        int32_t stored = 0;
        transfer.Transfer(stored, "size");
        // An id and a string length at least.
        if (!transfer.CountFits(stored, 8))
            return;
        for (int32_t i = 0; i < stored; ++i)
        {
            uint32_t id = 0;
            std::string text;
            transfer.Transfer(id, "first");
            transfer.Transfer(text, "second");
            names.emplace(id, std::move(text));
        }
    }
    else
    {
        int32_t stored = int32_t(names.size());
        transfer.Transfer(stored, "size");
        for (auto& entry : names)
        {
            uint32_t id = entry.first;
            transfer.Transfer(id, "first");
            transfer.Transfer(entry.second, "second");
        }
    }
}

// One clip reference per clip slot, layer after layer; the last stored field of the controller,
// padded to 4 bytes at its end. Clips is a vector of references to the clip class.
template <class TransferFunction, class Clips>
void TransferControllerClips(TransferFunction& transfer, Clips& clips, const char* name = "m_AnimationClips")
{
    transfer.Transfer(clips, name);
    transfer.Align();
}

// Evaluation follows the indices of a controller unchecked: after reading, every state machine,
// destination state, default state, blend tree and child index must lie in its array and every
// link a record needs must be there. False (with one logged error) when one does not, and the
// controller must not be used.
bool CheckControllerConstant(const ControllerConstant& constant);

// Older data names fields of "ControllerConstant" and "StateConstant" differently; registered
// once at start-up.
void RegisterControllerConstantFieldRenames();
void RegisterStateConstantFieldRenames();

template <class TransferFunction>
void StateConstant::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_TransitionConstantCount, m_TransitionConstantArray, "m_TransitionConstantArray", 4);
    uint32_t leafCount = 0;
    TransferBlobArray(transfer, m_MotionSetCount, m_BlendTreeConstantIndexArray, "m_BlendTreeConstantIndexArray", 4);
    TransferBlobArraySharingCount(transfer, m_MotionSetCount, leafCount, m_LeafInfoArray, "m_LeafInfoArray", 4);
    if constexpr (detail::ReadsStream<TransferFunction>())
    {
        // One count holds both arrays in memory: data that stores them with different counts
        // cannot be held and is refused instead of being read past the shorter array.
        if (leafCount != m_MotionSetCount)
        {
            RefuseStoredData(transfer);
            m_MotionSetCount = 0;
            m_BlendTreeConstantIndexArray.Set(nullptr);
            m_LeafInfoArray.Set(nullptr);
        }
    }
    TransferBlobArray(transfer, m_BlendTreeCount, m_BlendTreeConstantArray, "m_BlendTreeConstantArray", 4);
    transfer.Transfer(m_NameID, "m_NameID");
    transfer.Transfer(m_PathID, "m_PathID");
    transfer.Transfer(m_TagID, "m_TagID");
    transfer.Transfer(m_Speed, "m_Speed");
    transfer.Transfer(m_CycleOffset, "m_CycleOffset");
    transfer.Transfer(m_IKOnFeet, "m_IKOnFeet");
    transfer.Transfer(m_Loop, "m_Loop");
    transfer.Transfer(m_Mirror, "m_Mirror");
    detail::AlignRecordEnd(transfer);
}
} // namespace rezizuv
