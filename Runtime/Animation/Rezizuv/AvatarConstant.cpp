/*
 * Supplies the avatar records' default values and blob sizes, and checks the indices of a constant
 * before evaluation relies on them. Small index tests build up to skeleton, pose and human checks,
 * which CheckAvatarConstant joins into one verdict. Blob sizes are sizeof for a native target and
 * otherwise a sum over the fields with the target's pointer size, so a changed field list needs a
 * changed sum.
 */
#include "Runtime/Animation/Rezizuv/AvatarConstant.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Transfer/TypeTree.h"

namespace rezizuv
{
namespace
{
// Relative masses of a body of average proportions, in human bone order; they sum to 82.5.
const float kDefaultBoneMass[Human::kBoneCount] = {12.0f, 10.0f, 10.0f, 4.0f, 4.0f, 0.8f, 0.8f, 2.5f,
                                                   24.0f, 1.0f,  4.0f,  0.5f, 0.5f, 2.0f, 2.0f, 1.5f,
                                                   1.5f,  0.5f,  0.5f,  0.2f, 0.2f, 0.0f, 0.0f, 0.0f};

uint32_t PointerSize(const RelocatableBlobWriter& writer) { return writer.GetOffsetPtrSize(); }

// With a count of 5, 0 to 4 pass, and -1 passes only where none is allowed. The sign is tested
// before the conversion, which would turn -2 into a huge unsigned number.
bool IndexIn(int32_t index, uint32_t count, bool noneAllowed)
{
    return (noneAllowed && index == -1) || (index >= 0 && uint32_t(index) < count);
}

bool IndicesIn(const OffsetPtr<int32_t>& indices, uint32_t indexCount, uint32_t targetCount)
{
    for (uint32_t i = 0; i < indexCount; ++i)
    {
        if (!IndexIn(indices[i], targetCount, true))
            return false;
    }
    return true;
}

// A missing skeleton counts as 0 nodes, so every index into it except -1 is refused.
uint32_t NodeCount(const OffsetPtr<Skeleton>& skeleton) { return skeleton.IsNull() ? 0 : skeleton->m_Count; }

// A missing or empty pose is accepted; any other needs exactly one transform per skeleton node.
bool PoseFits(const OffsetPtr<SkeletonPose>& pose, const OffsetPtr<Skeleton>& skeleton)
{
    return pose.IsNull() || pose->m_Count == 0 || pose->m_Count == NodeCount(skeleton);
}

bool CheckHuman(const Human& human)
{
    const uint32_t nodes = NodeCount(human.m_Skeleton);
    if (!human.m_Skeleton.IsNull() && !CheckSkeleton(*human.m_Skeleton.Get()))
        return false;
    if (!PoseFits(human.m_SkeletonPose, human.m_Skeleton))
        return false;
    // Each body bone may lack a node or a collider, marked by -1, but may not point past either
    // array.
    for (int i = 0; i < Human::kBoneCount; ++i)
    {
        if (!IndexIn(human.m_HumanBoneIndex[i], nodes, true) || !IndexIn(human.m_ColliderIndex[i], human.m_ColliderCount, true))
            return false;
    }
    // The hips: the pose is placed from them with no test of their presence.
    if (nodes != 0 && human.m_HumanBoneIndex[0] == -1)
        return false;
    for (const OffsetPtr<Hand>* hand : {&human.m_LeftHand, &human.m_RightHand})
    {
        if (hand->IsNull())
            continue;
        for (int32_t index : (*hand)->m_HandBoneIndex)
        {
            if (!IndexIn(index, nodes, true))
                return false;
        }
    }
    return true;
}
} // namespace

// Dividing by the table's sum makes the masses add up to 1: the first bone's 12 becomes about
// 0.145. The indices start at -1 because 0 would name a real node.
Human::Human()
{
    for (int i = 0; i < kBoneCount; ++i)
    {
        m_HumanBoneIndex[i] = -1;
        m_ColliderIndex[i] = -1;
        m_HumanBoneMass[i] = kDefaultBoneMass[i] / 82.5f;
    }
}

uint32_t Skeleton::GetBlobSize(const RelocatableBlobWriter& writer)
{
    // Count, two pointers, count, pointer: 20 bytes with 4-byte pointers, 32 with 8-byte ones.
    return writer.IsNativeTarget() ? uint32_t(sizeof(Skeleton)) : 4 + 2 * PointerSize(writer) + 4 + PointerSize(writer);
}

uint32_t SkeletonPose::GetBlobSize(const RelocatableBlobWriter& writer)
{
    return writer.IsNativeTarget() ? uint32_t(sizeof(SkeletonPose)) : 4 + PointerSize(writer);
}

uint32_t Human::GetBlobSize(const RelocatableBlobWriter& writer)
{
    if (writer.IsNativeTarget())
        return uint32_t(sizeof(Human));
    const uint32_t p = PointerSize(writer);
    // In field order: root transform, four pointers, two counts with pointers, three 24-entry
    // arrays, eight floats and two bools. With 4-byte pointers that is 402, rounded up to 416.
    return detail::RoundUp16(48 + 4 * p + 2 * (4 + p) + 3 * 4 * kBoneCount + 8 * 4 + 2);
}

uint32_t AvatarConstant::GetBlobSize(const RelocatableBlobWriter& writer)
{
    if (writer.IsNativeTarget())
        return uint32_t(sizeof(AvatarConstant));
    const uint32_t p = PointerSize(writer);
    // The root motion transform needs a 16-byte boundary, so the fields before it are rounded up
    // first. With 4-byte pointers they take 44, hence 48, and the whole record 112.
    const uint32_t beforeRootX = detail::RoundUp16(3 * p + (4 + p) + p + 2 * (4 + p) + 4);
    return detail::RoundUp16(beforeRootX + 48 + 2 * p + 4 + p);
}

// Null arrays are refused before the loop reads them. Node 0 can only have parent -1, and node 3
// only -1 or 0 to 2.
bool CheckSkeleton(const Skeleton& skeleton)
{
    if (skeleton.m_Count != 0 && (skeleton.m_Node.IsNull() || skeleton.m_ID.IsNull()))
        return false;
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        const Node& node = skeleton.m_Node[i];
        // A parent before its child: the index is below the node's own, which also rules out loops.
        if (node.m_ParentId != -1 && (node.m_ParentId < 0 || uint32_t(node.m_ParentId) >= i))
            return false;
        if (!IndexIn(node.m_AxesId, skeleton.m_AxesCount, true))
            return false;
    }
    return skeleton.m_AxesCount == 0 || !skeleton.m_AxesArray.IsNull();
}

bool CheckAvatarConstant(const AvatarConstant& constant)
{
    const uint32_t avatarNodes = NodeCount(constant.m_AvatarSkeleton);
    const uint32_t humanNodes = constant.m_Human.IsNull() ? 0 : NodeCount(constant.m_Human->m_Skeleton);
    const uint32_t rootMotionNodes = NodeCount(constant.m_RootMotionSkeleton);
    // Every part is optional, and a null one passes. The two human index arrays run in opposite
    // directions: the first is bounded by human nodes and holds avatar nodes, the reverse one the
    // other way round.
    const bool valid =
        (constant.m_AvatarSkeleton.IsNull() || CheckSkeleton(*constant.m_AvatarSkeleton.Get())) &&
        (constant.m_RootMotionSkeleton.IsNull() || CheckSkeleton(*constant.m_RootMotionSkeleton.Get())) &&
        PoseFits(constant.m_AvatarSkeletonPose, constant.m_AvatarSkeleton) &&
        PoseFits(constant.m_DefaultPose, constant.m_AvatarSkeleton) &&
        PoseFits(constant.m_RootMotionSkeletonPose, constant.m_RootMotionSkeleton) &&
        (constant.m_Human.IsNull() || CheckHuman(*constant.m_Human.Get())) &&
        constant.m_HumanSkeletonIndexCount <= humanNodes &&
        IndicesIn(constant.m_HumanSkeletonIndexArray, constant.m_HumanSkeletonIndexCount, avatarNodes) &&
        constant.m_HumanSkeletonReverseIndexCount <= avatarNodes &&
        IndicesIn(constant.m_HumanSkeletonReverseIndexArray, constant.m_HumanSkeletonReverseIndexCount, humanNodes) &&
        IndexIn(constant.m_RootMotionBoneIndex, avatarNodes, true) &&
        constant.m_RootMotionSkeletonIndexCount <= rootMotionNodes &&
        IndicesIn(constant.m_RootMotionSkeletonIndexArray, constant.m_RootMotionSkeletonIndexCount, avatarNodes);
    if (!valid)
        ErrorString("Avatar data refers to a bone, axis or collider it does not hold; the avatar is not used.");
    return valid;
}

void RegisterAvatarConstantFieldRenames()
{
    RegisterAllowedFieldRename("AvatarConstant", "m_Skeleton", "m_AvatarSkeleton");
    RegisterAllowedFieldRename("AvatarConstant", "m_SkeletonPose", "m_AvatarSkeletonPose");
}
} // namespace rezizuv
