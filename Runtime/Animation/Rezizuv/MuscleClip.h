#pragma once
// The curve slots of a muscle clip: a fixed set of 134 named slots (the motion and root
// transforms, the four IK goals, the body muscles and both hands' finger muscles), each mapped by
// the clip's m_IndexArray to one of its curves or marked absent; the name table built once at
// start-up; and the reads of whole transforms and poses out of those slots.

#include <cstdint>

#include "Runtime/Animation/Rezizuv/Clip.h"
#include "Runtime/Animation/Rezizuv/ClipMuscleConstant.h"
#include "Runtime/Animation/Rezizuv/HumanPose.h"
#include "Runtime/Animation/Rezizuv/Maths.h"

namespace rezizuv
{
enum MuscleClipSlot : int32_t
{
    kMotionTxSlot = 0,
    kMotionQxSlot = 3,
    kRootTxSlot = 7,
    kRootQxSlot = 10,
    // Goal g has translation x, y, z then rotation x, y, z, w from kFirstGoalSlot + 7 g.
    kFirstGoalSlot = 14,
    kGoalSlotStride = 7,
    kFirstBodyMuscleSlot = 42,
    // Finger-major: slot + 4 finger + finger muscle.
    kFirstLeftFingerSlot = 94,
    kFirstRightFingerSlot = 114,
    kMuscleClipSlotCount = 134
};

constexpr uint32_t kMuscleClipCurveNameSize = 128;

// Per goal the goal's bone, then the upper, middle and end bone of its limb (human bone indices).
struct MuscleClipGoalBones
{
    int32_t m_Bones[4];
};
extern const MuscleClipGoalBones kMuscleClipGoalTable[HumanTables::kGoalCount];

// The clip-wide curve index of a slot, or -1 when the clip has no curve for it. An entry that
// names no curve of the clip (a damaged file) counts as absent.
int32_t GetMuscleClipCurveIndex(const ClipMuscleConstant& constant, int32_t slot);

// The transform of the motion slots (0-6), the root slots (7-13) or goal g's slots at time:
// absent translation lanes 0, absent rotation lanes those of the identity, the rotation
// normalised, scale 1. The identity when the constant has no clip.
void EvaluateMotionTransform(xform& out, const ClipMuscleConstant& constant, ClipMemory& memory, float time);
void EvaluateRootTransform(xform& out, const ClipMuscleConstant& constant, ClipMemory& memory, float time);
void EvaluateGoalTransform(xform& out, const ClipMuscleConstant& constant, ClipMemory& memory, float time, int32_t goal);
bool HasMotionCurves(const ClipMuscleConstant& constant);

// The pose's root, goal transforms, body and finger muscles from curve values indexed by
// clip-wide curve index (values holds the clip's curve count). Goal scales and weights, look-at
// and the hands' other fields are left as they are.
void HumanPoseFromClipValues(const ClipMuscleConstant& constant, const float* values, HumanPose& out);
// The same from the m_Start of the constant's per-curve start and stop values.
void HumanPoseFromStartValues(const ClipMuscleConstant& constant, const ValueDelta* deltas, HumanPose& out);

// a × b⁻¹.
void XformMulInverse(xform& out, const xform& a, const xform& b);
} // namespace rezizuv

// The slots' names ("MotionT.x", "LeftFootQ.w", "Spine Front-Back", "RightHand.Little.3 Stretched"
// ...), each always terminated, and their CRC-32 hashes sorted ascending by hash. Empty until
// InitMuscleClipCurveNames runs, once, when the Animator class registers.
struct MuscleClipCurveHash
{
    int32_t m_Slot;
    uint32_t m_Hash;
};
extern char MuscleClipCurveNames[rezizuv::kMuscleClipSlotCount][rezizuv::kMuscleClipCurveNameSize];
extern MuscleClipCurveHash MuscleClipCurveHashes[rezizuv::kMuscleClipSlotCount];
void InitMuscleClipCurveNames();
