#pragma once
// The fingers of a humanoid hand: fifteen finger bones (five fingers of three phalanges) driven
// by twenty finger muscles, their default frames, the per-hand array of the skeleton nodes of the
// finger bones, the set-up of their frames and the writing of a hand pose into a local pose.

#include <cstdint>

#include "Runtime/Animation/Rezizuv/Allocator.h"
#include "Runtime/Animation/Rezizuv/HumanPose.h"
#include "Runtime/Animation/Rezizuv/Skeleton.h"

namespace rezizuv
{
namespace HumanTables
{
constexpr int kFingerCount = 5;
constexpr int kPhalanxCount = 3;
constexpr int kFingerBoneCount = 15;
constexpr int kFingerMuscleCount = 20;

const char* GetFingerName(int finger);
const char* GetPhalanxName(int phalanx);
const char* GetFingerMuscleName(int kind);
// The default frame of a finger bone; its limits are the default limits of the bone's muscles.
const AxesDescription& GetFingerMuscleDefaultLimit(int fingerBone);
// The finger muscle of a finger bone's axis (0 x, 1 y, 2 z), -1 for none.
int MuscleFromFingerBone(int fingerBone, int axis);
int FingerBoneFromMuscle(int fingerMuscle);
} // namespace HumanTables

// Fifteen skeleton nodes, -1 where the avatar has no such finger bone.
int32_t* CreateHandBoneIndexArray(memory::Allocator& allocator);
void DestroyHandBoneIndexArray(int32_t* indices, memory::Allocator& allocator);
void ResetHandBoneIndexArray(int32_t* indices);

void HandPoseReset(HandPose& pose);
void HandPoseCopyDoF(const HandPose& source, HandPose& destination);
// The frames of the hand's finger nodes from the reference global pose; flag 1 for the left hand,
// 0 for the right (mirrored).
void HandSetupAxes(const int32_t* indices, const SkeletonPose& global, Skeleton& skeleton, int flag);
// The local rotations of the hand's finger nodes from the pose's finger muscles.
void HandPoseApplyToSkeleton(const int32_t* indices, const Skeleton& skeleton, const HandPose& pose, SkeletonPose& local);
} // namespace rezizuv
