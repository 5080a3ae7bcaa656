#pragma once
// The curve slots of a muscle clip: a fixed set of 134 named slots (the motion and root
// transforms, the four IK goals, the body muscles and both hands' finger muscles), each mapped by
// the clip's m_IndexArray to one of its curves or marked absent; the name table built once at
// start-up; the reads of whole transforms and poses out of those slots; and the evaluation of a
// clip's root motion and human pose from them.

#include <cstdint>

#include "Runtime/Animation/Rezizuv/Clip.h"
#include "Runtime/Animation/Rezizuv/ClipMuscleConstant.h"
#include "Runtime/Animation/Rezizuv/HumanPose.h"
#include "Runtime/Animation/Rezizuv/Maths.h"
#include "Runtime/Animation/Rezizuv/MotionOutput.h"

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

// What a state asks of one clip. Times are the state's normalized times.
struct ClipMuscleInput
{
    float m_Time = 0.0f;
    float m_PreviousTime = 0.0f;
    // 0 the motion, 1 the body, 2-5 the goals 0-3 (left foot, right foot, left hand, right hand).
    int32_t m_TargetIndex = 0;
    // 1 is the clip's stop.
    float m_TargetTime = 1.0f;
    bool m_Reverse = false;
    bool m_Mirror = false;
    // Added to the clip's own cycle offset.
    float m_CycleOffset = 0.0f;
};

// The root and feet at the previous time into the output; run before EvaluateMuscleClip.
void EvaluatePreviousRootAndFeet(const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionOutput& output,
                                 ClipMemory& memory);
// A human clip: the motion delta, motion transform, previous feet and target into the output,
// and the pose at the current time in the space of the current motion transform. values are the
// clip's curves at the current time (EvaluateClip).
void EvaluateMuscleClip(const ClipMuscleConstant& constant, const ClipMuscleInput& input, const float* values,
                        MotionOutput& output, HumanPose& pose, ClipMemory& memory);
// A generic clip's root motion from its motion curves alone; nothing but identities when the
// clip has no "MotionT.x" curve.
void EvaluateGenericRootMotion(const ClipMuscleConstant& constant, const ClipMuscleInput& input, MotionOutput& output,
                               ClipMemory& memory);

// The parts of the evaluation, for the layers that combine clips and for tests.
// The turn of q about the vertical axis alone.
float4 HeadingOf(float4 q);
// The turn about the vertical axis by the clip's orientation offset in degrees.
float4 OrientationOffset(float offsetDegrees);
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
