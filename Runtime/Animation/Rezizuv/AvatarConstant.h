/*
 * Each record lists its fields once, in a templated Transfer that serves the blob writer, stream
 * readers and type-tree transfers alike. The order and names of those calls define the stored
 * form, while kBlobAlignment and GetBlobSize describe the same record to the blob writer, so all
 * of them must change together. Single sub-records are linked by pointer, and arrays keep their
 * element count in a field beside the pointer. Default member values describe an empty record,
 * with -1 or all bits set where 0 would be a real index.
 */
#pragma once
// An avatar's constant data: the model's transform hierarchy, its poses and, for a humanoid
// model, the human description with its hands, handles and colliders. One read-only record tree
// linked with OffsetPtr, so it is copied as one block of bytes and shared by every animator that
// plays the avatar. Stored as "AvatarConstant"; every record comes from the owner's allocator.

#include <cstdint>

#include "Runtime/Animation/Rezizuv/Allocator.h"
#include "Runtime/Animation/Rezizuv/BlobTransfer.h"
#include "Runtime/Animation/Rezizuv/Maths.h"
#include "Runtime/Serialize/Blobification/OffsetPtr.h"

namespace rezizuv
{
namespace detail
{
// Rounds up to a multiple of 16: 44 becomes 48, and 48 stays 48. Values above 0xFFFFFFF0 would
// wrap to 0.
inline uint32_t RoundUp16(uint32_t n) { return (n + 15u) & ~15u; }
} // namespace detail

// One bone of a skeleton, linked by index instead of by pointer, so the node array can be copied
// as it is.
struct Node
{
    // Index into the same node array, always below the node's own; -1 for a root.
    int32_t m_ParentId = -1;
    // Index into the skeleton's m_AxesArray, or -1 for a node without axes.
    int32_t m_AxesId = -1;

    static const char* GetTypeString() { return "Node"; }
    enum { kBlobAlignment = 4 };
    static uint32_t GetBlobSize(const RelocatableBlobWriter&) { return 8; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_ParentId, "m_ParentId");
        transfer.Transfer(m_AxesId, "m_AxesId");
    }
};

// Rotation limits per axis in radians; the default minimum above the maximum means no limit set.
struct Limit
{
    float4 m_Min{1.0f};
    float4 m_Max{-1.0f};

    static const char* GetTypeString() { return "Limit"; }
    enum { kBlobAlignment = 16 };
    // Two float4 of 16 bytes each.
    static uint32_t GetBlobSize(const RelocatableBlobWriter&) { return 32; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Min, "m_Min");
        transfer.Transfer(m_Max, "m_Max");
    }
};

// The joint frame of a node. The defaults are neutral: identity rotations, signs of 1 and an unset
// limit.
struct Axes
{
    float4 m_PreQ = quatIdentity();
    float4 m_PostQ = quatIdentity();
    float4 m_Sgn{1.0f};
    Limit m_Limit;
    float m_Length = 1.0f;
    uint32_t m_Type = 3;

    static const char* GetTypeString() { return "Axes"; }
    enum { kBlobAlignment = 16 };
    // Three float4 (48), the limit (32) and two 4-byte fields make 88, padded to 96 to keep array
    // elements on 16-byte boundaries.
    static uint32_t GetBlobSize(const RelocatableBlobWriter&) { return 96; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_PreQ, "m_PreQ");
        transfer.Transfer(m_PostQ, "m_PostQ");
        transfer.Transfer(m_Sgn, "m_Sgn");
        transfer.Transfer(m_Limit, "m_Limit");
        transfer.Transfer(m_Length, "m_Length");
        transfer.Transfer(m_Type, "m_Type");
    }
};

struct Skeleton
{
    // Shared by m_Node and m_ID; a parent always comes before its children.
    uint32_t m_Count = 0;
    OffsetPtr<Node> m_Node;
    // Entry i belongs to m_Node[i]; there is no count of its own, so both arrays must have the
    // same length.
    OffsetPtr<uint32_t> m_ID;
    // Independent of m_Count, because nodes refer to axes by index and may have none.
    uint32_t m_AxesCount = 0;
    OffsetPtr<Axes> m_AxesArray;

    static const char* GetTypeString() { return "Skeleton"; }
    enum { kBlobAlignment = 4 };
    static uint32_t GetBlobSize(const RelocatableBlobWriter& writer);
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// One transform per node, in the order of the skeleton the pose belongs to. A count that is
// neither 0 nor that skeleton's node count makes CheckAvatarConstant fail.
struct SkeletonPose
{
    uint32_t m_Count = 0;
    OffsetPtr<xform> m_X;

    static const char* GetTypeString() { return "SkeletonPose"; }
    enum { kBlobAlignment = 4 };
    static uint32_t GetBlobSize(const RelocatableBlobWriter& writer);
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferBlobArray(transfer, m_Count, m_X, "m_X", 16);
    }
};

// The finger bones of one hand, as node indices into the human's skeleton.
struct Hand
{
    static const int kFingerBoneCount = 15;
    int32_t m_HandBoneIndex[kFingerBoneCount];

    // Starts with no finger mapped; a zero would point at the skeleton's first node.
    Hand()
    {
        for (int32_t& index : m_HandBoneIndex)
            index = -1;
    }
    static const char* GetTypeString() { return "Hand"; }
    enum { kBlobAlignment = 4 };
    // 15 indices of 4 bytes, without padding.
    static uint32_t GetBlobSize(const RelocatableBlobWriter&) { return 60; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        TransferStaticArray(transfer, m_HandBoneIndex, "m_HandBoneIndex");
    }
};

struct Handle
{
    xform m_X;
    // All bits set is the unsigned form of -1, so a default handle does not name bone 0.
    uint32_t m_ParentHumanIndex = 0xFFFFFFFFu;
    uint32_t m_ID = 0xFFFFFFFFu;

    static const char* GetTypeString() { return "Handle"; }
    enum { kBlobAlignment = 16 };
    // The 48-byte transform and two 4-byte fields make 56, padded to 64 for the 16-byte alignment.
    static uint32_t GetBlobSize(const RelocatableBlobWriter&) { return 64; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_ParentHumanIndex, "m_ParentHumanIndex");
        transfer.Transfer(m_ID, "m_ID");
    }
};

struct Collider
{
    xform m_X;
    uint32_t m_Type = 1;
    uint32_t m_XMotionType = 0;
    uint32_t m_YMotionType = 0;
    uint32_t m_ZMotionType = 0;
    // Only X has a separate minimum; Y and Z have a maximum alone.
    float m_MinLimitX = 0.0f;
    float m_MaxLimitX = 0.0f;
    float m_MaxLimitY = 0.0f;
    float m_MaxLimitZ = 0.0f;

    static const char* GetTypeString() { return "Collider"; }
    enum { kBlobAlignment = 16 };
    // The 48-byte transform and eight 4-byte fields fill 80 exactly, already a multiple of 16.
    static uint32_t GetBlobSize(const RelocatableBlobWriter&) { return 80; }
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_X, "m_X");
        transfer.Transfer(m_Type, "m_Type");
        transfer.Transfer(m_XMotionType, "m_XMotionType");
        transfer.Transfer(m_YMotionType, "m_YMotionType");
        transfer.Transfer(m_ZMotionType, "m_ZMotionType");
        transfer.Transfer(m_MinLimitX, "m_MinLimitX");
        transfer.Transfer(m_MaxLimitX, "m_MaxLimitX");
        transfer.Transfer(m_MaxLimitY, "m_MaxLimitY");
        transfer.Transfer(m_MaxLimitZ, "m_MaxLimitZ");
    }
};

// Describes the body bones by fixed position: entry i of the three 24-entry arrays concerns the
// same human bone, whatever the model's own hierarchy looks like.
struct Human
{
    static const int kBoneCount = 24;

    xform m_RootX;
    // May be null; every bone and finger index must then be -1.
    OffsetPtr<Skeleton> m_Skeleton;
    OffsetPtr<SkeletonPose> m_SkeletonPose;
    OffsetPtr<Hand> m_LeftHand;
    OffsetPtr<Hand> m_RightHand;
    uint32_t m_HandlesCount = 0;
    OffsetPtr<Handle> m_Handles;
    uint32_t m_ColliderCount = 0;
    OffsetPtr<Collider> m_ColliderArray;
    // Node indices into m_Skeleton, -1 for a bone the model lacks. Entry 0, the hips, must be
    // present as soon as the skeleton has nodes.
    int32_t m_HumanBoneIndex[kBoneCount];
    // By default these are shares of the whole body and sum to 1.
    float m_HumanBoneMass[kBoneCount];
    // Indices into m_ColliderArray, -1 for a bone without a collider.
    int32_t m_ColliderIndex[kBoneCount];
    float m_Scale = 1.0f;
    float m_ArmTwist = 0.5f;
    float m_ForeArmTwist = 0.5f;
    float m_UpperLegTwist = 0.5f;
    float m_LegTwist = 0.5f;
    float m_ArmStretch = 0.05f;
    float m_LegStretch = 0.05f;
    float m_FeetSpacing = 0.0f;
    // The two single-byte fields come last, so they leave the record's end unaligned; the Align
    // call in Transfer and the rounding in GetBlobSize make up for it.
    bool m_HasLeftHand = false;
    bool m_HasRightHand = false;

    // Bone indices none, the default masses of a body of proportions in bone order, normalised.
    Human();

    static const char* GetTypeString() { return "Human"; }
    enum { kBlobAlignment = 16 };
    static uint32_t GetBlobSize(const RelocatableBlobWriter& writer);
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct AvatarConstant
{
    OffsetPtr<Skeleton> m_AvatarSkeleton;
    OffsetPtr<SkeletonPose> m_AvatarSkeletonPose;
    // Belongs to m_AvatarSkeleton, like m_AvatarSkeletonPose, and must match its node count when
    // it is not empty.
    OffsetPtr<SkeletonPose> m_DefaultPose;
    uint32_t m_SkeletonNameIDCount = 0;
    OffsetPtr<uint32_t> m_SkeletonNameIDArray;
    // Null for a model without a human description. The human node count is then 0, so
    // m_HumanSkeletonIndexCount must be 0 and the reverse entries may only be -1.
    OffsetPtr<Human> m_Human;
    uint32_t m_HumanSkeletonIndexCount = 0;
    // Maps a human skeleton node to its avatar node, -1 for none. If human node 2 is avatar node
    // 7, entry 2 here holds 7 and entry 7 of the reverse array holds 2.
    OffsetPtr<int32_t> m_HumanSkeletonIndexArray;
    uint32_t m_HumanSkeletonReverseIndexCount = 0;
    OffsetPtr<int32_t> m_HumanSkeletonReverseIndexArray;
    // An avatar skeleton node, or -1 when no bone is set.
    int32_t m_RootMotionBoneIndex = -1;
    xform m_RootMotionBoneX;
    OffsetPtr<Skeleton> m_RootMotionSkeleton;
    OffsetPtr<SkeletonPose> m_RootMotionSkeletonPose;
    uint32_t m_RootMotionSkeletonIndexCount = 0;
    // Holds avatar skeleton nodes or -1, with no more entries than the root motion skeleton has
    // nodes.
    OffsetPtr<int32_t> m_RootMotionSkeletonIndexArray;

    static const char* GetTypeString() { return "AvatarConstant"; }
    enum { kBlobAlignment = 16 };
    static uint32_t GetBlobSize(const RelocatableBlobWriter& writer);
    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// Evaluation follows the indices of a constant unchecked: after reading, every index must lie in
// its array and every parent before its child. False (with one logged error) when one does not,
// and the constant must not be used.
bool CheckAvatarConstant(const AvatarConstant& constant);
// Covers one skeleton's arrays, parents and axes. It logs nothing itself; the message comes from
// CheckAvatarConstant.
bool CheckSkeleton(const Skeleton& skeleton);

// Older data names two fields of "AvatarConstant" differently; registered once at start-up.
void RegisterAvatarConstantFieldRenames();

// In memory one count serves nodes and IDs, yet each array passes its own count through the
// transfer, so the two can disagree on reading.
template <class TransferFunction>
void Skeleton::Transfer(TransferFunction& transfer)
{
    TransferBlobArray(transfer, m_Count, m_Node, "m_Node", 4);
    // Receives the count that came with the IDs, kept apart from m_Count so that the two can be
    // compared.
    uint32_t idCount = 0;
    TransferBlobArraySharingCount(transfer, m_Count, idCount, m_ID, "m_ID", 4);
    if constexpr (detail::ReadsStream<TransferFunction>())
    {
        // One count holds both arrays in memory: data that stores them with different counts
        // cannot be held and is refused instead of being read past the shorter array.
        if (idCount != m_Count)
        {
            RefuseStoredData(transfer);
            // Emptying the skeleton keeps later code from indexing the shorter array. An empty
            // skeleton would pass CheckSkeleton, so the failure itself is carried by the refusal
            // above.
            m_Count = 0;
            m_Node.Set(nullptr);
            m_ID.Set(nullptr);
        }
    }
    // Also runs after a refusal, which keeps the field order the same on every path.
    TransferBlobArray(transfer, m_AxesCount, m_AxesArray, "m_AxesArray", 16);
}

// Transfers the fields in declaration order, which the size sum in GetBlobSize follows too; a
// field added here has to be added there.
template <class TransferFunction>
void Human::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_RootX, "m_RootX");
    TransferBlobPointer(transfer, m_Skeleton, "m_Skeleton", 4);
    TransferBlobPointer(transfer, m_SkeletonPose, "m_SkeletonPose", 16);
    TransferBlobPointer(transfer, m_LeftHand, "m_LeftHand", 4);
    TransferBlobPointer(transfer, m_RightHand, "m_RightHand", 4);
    TransferBlobArray(transfer, m_HandlesCount, m_Handles, "m_Handles", 16);
    TransferBlobArray(transfer, m_ColliderCount, m_ColliderArray, "m_ColliderArray", 16);
    TransferStaticArray(transfer, m_HumanBoneIndex, "m_HumanBoneIndex");
    TransferStaticArray(transfer, m_HumanBoneMass, "m_HumanBoneMass");
    TransferStaticArray(transfer, m_ColliderIndex, "m_ColliderIndex");
    transfer.Transfer(m_Scale, "m_Scale");
    transfer.Transfer(m_ArmTwist, "m_ArmTwist");
    transfer.Transfer(m_ForeArmTwist, "m_ForeArmTwist");
    transfer.Transfer(m_UpperLegTwist, "m_UpperLegTwist");
    transfer.Transfer(m_LegTwist, "m_LegTwist");
    transfer.Transfer(m_ArmStretch, "m_ArmStretch");
    transfer.Transfer(m_LegStretch, "m_LegStretch");
    transfer.Transfer(m_FeetSpacing, "m_FeetSpacing");
    transfer.Transfer(m_HasLeftHand, "m_HasLeftHand");
    transfer.Transfer(m_HasRightHand, "m_HasRightHand");
    // The two bools end the record at an odd offset, so streams are aligned for what follows. The
    // blob writer is left out because its padding is already part of GetBlobSize.
    if constexpr (!std::is_same_v<TransferFunction, RelocatableBlobWriter>)
        transfer.Align();
}

template <class TransferFunction>
void AvatarConstant::Transfer(TransferFunction& transfer)
{
    if constexpr (!std::is_same_v<TransferFunction, RelocatableBlobWriter>)
    {
        // Nested instead of joined with &&, so that IsTypeTreeTransfer is not looked up on the
        // blob writer at all. The version is set only for type-tree transfers.
        if constexpr (TransferFunction::IsTypeTreeTransfer())
            transfer.SetVersion(3);
    }
    TransferBlobPointer(transfer, m_AvatarSkeleton, "m_AvatarSkeleton", 4);
    TransferBlobPointer(transfer, m_AvatarSkeletonPose, "m_AvatarSkeletonPose", 16);
    TransferBlobPointer(transfer, m_DefaultPose, "m_DefaultPose", 16);
    TransferBlobArray(transfer, m_SkeletonNameIDCount, m_SkeletonNameIDArray, "m_SkeletonNameIDArray", 4);
    TransferBlobPointer(transfer, m_Human, "m_Human", 16);
    TransferBlobArray(transfer, m_HumanSkeletonIndexCount, m_HumanSkeletonIndexArray, "m_HumanSkeletonIndexArray", 4);
    TransferBlobArray(transfer, m_HumanSkeletonReverseIndexCount, m_HumanSkeletonReverseIndexArray,
                      "m_HumanSkeletonReverseIndexArray", 4);
    transfer.Transfer(m_RootMotionBoneIndex, "m_RootMotionBoneIndex");
    // Starts on a 16-byte boundary in a blob, which is why GetBlobSize rounds up the size of
    // everything before it.
    transfer.Transfer(m_RootMotionBoneX, "m_RootMotionBoneX");
    TransferBlobPointer(transfer, m_RootMotionSkeleton, "m_RootMotionSkeleton", 4);
    TransferBlobPointer(transfer, m_RootMotionSkeletonPose, "m_RootMotionSkeletonPose", 16);
    TransferBlobArray(transfer, m_RootMotionSkeletonIndexCount, m_RootMotionSkeletonIndexArray,
                      "m_RootMotionSkeletonIndexArray", 4);
    if constexpr (!std::is_same_v<TransferFunction, RelocatableBlobWriter>)
        transfer.Align();
}
} // namespace rezizuv
