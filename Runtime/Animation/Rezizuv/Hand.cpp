/*
 * Numbers a hand's finger bones as 3 * finger + phalanx and its muscles as 4 * finger + kind, and
 * converts between skeleton nodes, bones and muscles with that arithmetic and small constant
 * tables. An array of fifteen node indices, with -1 for an absent bone, ties a hand to a skeleton.
 * HandSetupAxes walks it to set up node frames from a reference global pose, and
 * HandPoseApplyToSkeleton walks it again to turn muscle values into local degrees of freedom. Both
 * skip absent bones, so partial hands work.
 */
#include "Runtime/Animation/Rezizuv/Hand.h"

namespace rezizuv
{
namespace hand_detail
{
// Four muscles per finger over three bones: the first two both drive the first phalanx, so 4 and 5
// give bone 3. It must stay the inverse of kBoneToMuscle.
const int8_t kMuscleToBone[HumanTables::kFingerMuscleCount] = {0, 0, 1, 2, 3, 3, 4, 5, 6, 6, 7, 8, 9, 9, 10, 11, 12, 12, 13, 14};

// Row: phalanx; column: 2 - axis (z, y, x): the muscle kind, -1 for none.
const int8_t kBoneToMuscle[HumanTables::kPhalanxCount][3] = {{0, 1, -1}, {2, -1, -1}, {3, -1, -1}};

// pre-rotation, hint, minimum, maximum, signs, type 1, along the bone.
const AxesDescription kFingerRows[HumanTables::kFingerBoneCount] = {
    {{0, 0.125f, 0.125f, 1}, {0, 1, 0, 0}, {0, -25, -20, 0}, {0, 25, 20, 0}, {-1, -1, 1, -1}, 1, 0},
    {{0, -0.2f, 0, 1}, {0, 1, 0, 0}, {0, 0, -40, 0}, {0, 0, 35, 0}, {-1, 1, 1, -1}, 1, 0},
    {{0, -0.2f, 0, 1}, {0, 1, 0, 0}, {0, 0, -40, 0}, {0, 0, 35, 0}, {-1, 1, 1, -1}, 1, 0},
    {{0, 0.08f, 0.3f, 1}, {0, 0, 1, 0}, {0, -20, -50, 0}, {0, 20, 50, 0}, {-1, -1, -1, -1}, 1, 0},
    {{0, 0, 0.33f, 1}, {0, 0, 1, 0}, {0, 0, -45, 0}, {0, 0, 45, 0}, {-1, 1, -1, -1}, 1, 0},
    {{0, 0, 0.33f, 1}, {0, 0, 1, 0}, {0, 0, -45, 0}, {0, 0, 45, 0}, {-1, 1, -1, -1}, 1, 0},
    {{0, 0.04f, 0.3f, 1}, {0, 0, 1, 0}, {0, -7.5f, -50, 0}, {0, 7.5f, 50, 0}, {-1, -1, -1, -1}, 1, 0},
    {{0, 0, 0.33f, 1}, {0, 0, 1, 0}, {0, 0, -45, 0}, {0, 0, 45, 0}, {-1, 1, -1, -1}, 1, 0},
    {{0, 0, 0.33f, 1}, {0, 0, 1, 0}, {0, 0, -45, 0}, {0, 0, 45, 0}, {-1, 1, -1, -1}, 1, 0},
    {{0, -0.04f, 0.3f, 1}, {0, 0, 1, 0}, {0, -7.5f, -50, 0}, {0, 7.5f, 50, 0}, {-1, 1, -1, -1}, 1, 0},
    {{0, 0, 0.33f, 1}, {0, 0, 1, 0}, {0, 0, -45, 0}, {0, 0, 45, 0}, {-1, 1, -1, -1}, 1, 0},
    {{0, 0, 0.33f, 1}, {0, 0, 1, 0}, {0, 0, -45, 0}, {0, 0, 45, 0}, {-1, 1, -1, -1}, 1, 0},
    {{0, -0.08f, 0.3f, 1}, {0, 0, 1, 0}, {0, -20, -50, 0}, {0, 20, 50, 0}, {-1, 1, -1, -1}, 1, 0},
    {{0, 0, 0.33f, 1}, {0, 0, 1, 0}, {0, 0, -45, 0}, {0, 0, 45, 0}, {-1, 1, -1, -1}, 1, 0},
    {{0, 0, 0.33f, 1}, {0, 0, 1, 0}, {0, 0, -45, 0}, {0, 0, 45, 0}, {-1, 1, -1, -1}, 1, 0},
};
} // namespace hand_detail

namespace HumanTables
{
// The names are consecutive runs in one shared table; the index is not range-checked.
const char* GetFingerName(int finger) { return GetNameTable()[kFirstFingerName + finger]; }
const char* GetPhalanxName(int phalanx) { return GetNameTable()[kFirstPhalanxName + phalanx]; }
const char* GetFingerMuscleName(int kind) { return GetNameTable()[kFirstFingerMuscleName + kind]; }
const AxesDescription& GetFingerMuscleDefaultLimit(int fingerBone) { return hand_detail::kFingerRows[fingerBone]; }

// Bone 3 with axis 1 is phalanx 0 of finger 1: column 1 holds kind 1, so the result is 1 + 4 * 1 =
// 5. Axis 0 gives -1 for every bone.
int MuscleFromFingerBone(int fingerBone, int axis)
{
    const int kind = hand_detail::kBoneToMuscle[fingerBone % kPhalanxCount][2 - axis];
    return kind < 0 ? -1 : kind + 4 * (fingerBone / kPhalanxCount);
}

int FingerBoneFromMuscle(int fingerMuscle) { return hand_detail::kMuscleToBone[fingerMuscle]; }
} // namespace HumanTables

int32_t* CreateHandBoneIndexArray(memory::Allocator& allocator)
{
    int32_t* indices = memory::ConstructArray<int32_t>(allocator, HumanTables::kFingerBoneCount, 4);
    // Node 0 is a valid index, so the entries must start at -1 to read as absent.
    if (indices != nullptr)
        ResetHandBoneIndexArray(indices);
    return indices;
}

void DestroyHandBoneIndexArray(int32_t* indices, memory::Allocator& allocator)
{
    if (indices != nullptr)
        allocator.Deallocate(indices);
}

void ResetHandBoneIndexArray(int32_t* indices)
{
    for (int i = 0; i < HumanTables::kFingerBoneCount; ++i)
        indices[i] = -1;
}

void HandPoseReset(HandPose& pose)
{
    pose.m_GrabX = xform();
    for (float& muscle : pose.m_DoFArray)
        muscle = 0.0f;
    pose.m_Override = 0.0f;
    pose.m_CloseOpen = 0.0f;
    pose.m_InOut = 0.0f;
    pose.m_Grab = 0.0f;
}

// Copies the muscles only; the destination keeps its own grab transform, override and other scalar
// values.
void HandPoseCopyDoF(const HandPose& source, HandPose& destination)
{
    for (int m = 0; m < HandPose::kMuscleCount; ++m)
        destination.m_DoFArray[m] = source.m_DoFArray[m];
}

void HandSetupAxes(const int32_t* indices, const SkeletonPose& global, Skeleton& skeleton, int flag)
{
    for (int f = 0; f < HumanTables::kFingerCount; ++f)
    {
        for (int j = 0; j < HumanTables::kPhalanxCount; ++j)
        {
            const int bone = 3 * f + j;
            const int32_t node = indices[bone];
            if (node == -1)
                continue;
            int32_t child = -1;
            float factor = 1.0f;
            // Testing j < 2 first keeps bone 14 from reading past the fifteen entries, and the
            // last phalanx of a finger from taking the next finger's first bone as its child. A
            // first phalanx with no second one keeps child -1 and factor 1.
            if (j < 2 && indices[bone + 1] != -1)
                child = indices[bone + 1];
            else if (j == 1 && indices[3 * f] != -1)
            {
                // Without a next phalanx the frame points back along the previous bone.
                child = indices[3 * f];
                factor = -0.75f;
            }
            else if (j == 2 && indices[3 * f + 1] != -1)
            {
                child = indices[3 * f + 1];
                factor = -0.75f;
            }
            SkeletonSetupAxes(skeleton, global, hand_detail::kFingerRows[bone], node, child, flag, factor);
        }
    }
}

void HandPoseApplyToSkeleton(const int32_t* indices, const Skeleton& skeleton, const HandPose& pose, SkeletonPose& local)
{
    // The z-axis muscle kind of each phalanx, matching the first column of kBoneToMuscle. Kind 1
    // is missing because it is the y-axis muscle of the first phalanx.
    static const int kKind[HumanTables::kPhalanxCount] = {0, 2, 3};
    for (int f = 0; f < HumanTables::kFingerCount; ++f)
    {
        for (int j = 0; j < HumanTables::kPhalanxCount; ++j)
        {
            const int32_t node = indices[3 * f + j];
            if (node == -1)
                continue;
            // For finger 2, phalanx 1, the node is indices[7] and z comes from muscle 4 * 2 + 2 =
            // 10, while y stays 0.
            const float z = pose.m_DoFArray[4 * f + kKind[j]];
            const float y = j == 0 ? pose.m_DoFArray[4 * f + 1] : 0.0f;
            SkeletonSetDoF(skeleton, local, float4(0.0f, y, z, 0.0f), node);
        }
    }
}
} // namespace rezizuv
