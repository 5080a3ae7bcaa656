#pragma once
// Turning a human pose into transforms of an avatar's human skeleton: muscles become joint
// rotations of the default pose, the root and goals move into the avatar's space, and the hips
// are placed so that the skeleton's centre of mass and body rotation match the pose's root. The
// same centre and rotation give an avatar its body frame when it is built, so the set-up steps
// (masses of absent bones, body frame and bone frames) live here too. The caller owns every
// pose buffer: nothing here allocates.

#include <cstdint>

#include "Runtime/Animation/Rezizuv/Allocator.h"
#include "Runtime/Animation/Rezizuv/AvatarConstant.h"
#include "Runtime/Animation/Rezizuv/HumanPose.h"
#include "Runtime/Animation/Rezizuv/Maths.h"

namespace rezizuv
{
// The human bones in their fixed order.
namespace HumanBone
{
enum : int
{
    kHips = 0,
    kLeftUpperLeg,
    kRightUpperLeg,
    kLeftLowerLeg,
    kRightLowerLeg,
    kLeftFoot,
    kRightFoot,
    kSpine,
    kChest,
    kNeck,
    kHead,
    kLeftShoulder,
    kRightShoulder,
    kLeftUpperArm,
    kRightUpperArm,
    kLeftLowerArm,
    kRightLowerArm,
    kLeftHand,
    kRightHand,
    kLeftToes,
    kRightToes,
    kLeftEye,
    kRightEye,
    kJaw,
};
}

// pose in the human's space to out in the avatar's; localPose ends local (hips placed, node 0
// the root), globalPose holds the unplaced global pose the hips were placed from. A muscle pose,
// when given, supplies the goals and muscles instead of pose.
void HumanPoseToSkeletonPose(const Human& human, const HumanPose& pose, const HumanPose* musclePose, const xform& avatarX,
                             HumanPose& out, SkeletonPose& localPose, SkeletonPose& globalPose);
// The muscles of absent optional bones handed on to the bones that take over their motion.
void HumanMoveMissingBoneMuscles(const Human& human, HumanPose& pose);
void HumanApplyMuscles(const Human& human, const HumanPose& pose, SkeletonPose& localPose);
void HumanApplyBoneMuscles(const Human& human, const HumanPose& pose, SkeletonPose& localPose, int bone);

// The point a bone's mass sits at.
float4 HumanBoneCenter(const Human& human, const SkeletonPose& globalPose, int bone);
// Zero when the present bones weigh nothing.
float4 HumanComputeMassCenter(const Human& human, const SkeletonPose& globalPose);
// The body frame from hips and shoulders, relative to the human's own body frame.
float4 HumanComputeBodyRotation(const Human& human, const SkeletonPose& globalPose);

float HumanGetFootLength(const Human& human, bool left);
// The bone's frame, or the default frame when the bone or its frame is absent.
Axes HumanGetBoneAxes(const Human& human, int bone);
float4 HumanApplyPostRotation(const Human& human, int32_t node, float4 q);
float4 HumanRemovePostRotation(const Human& human, int32_t node, float4 q);

// Part of the twist of each lower limb bone moves to its child, arms and legs by the human's
// twist fractions; scratchPose is a work pose of the human skeleton.
void HumanDistributeTwists(const Human& human, SkeletonPose& localPose, SkeletonPose& scratchPose);

// The rotation about pivot that turns the point end aims at (along axis in endRotation's frame,
// as far from end as target is) toward target, scaled by weight's z lane.
void HumanAimRotation(float4& out, float4 pivot, float4 end, float4 endRotation, float4 axis, float4 target, float4 weight);
// Look-at (spine, neck, head, eyes) and the four goals (positions, then rotations) on the human
// skeleton's poses as retargeting left them; the chains that change are refreshed in both poses.
void HumanSolveIK(const Human& human, const HumanPose& pose, SkeletonPose& localPose, SkeletonPose& globalPose,
                  SkeletonPose& scratchPose);
// The goal's end bone takes the global rotation; the limb's lower bone takes up part of its twist.
void HumanSetEndBoneRotation(const Human& human, float4 rotation, int goal, SkeletonPose& localPose,
                             SkeletonPose& globalPose, SkeletonPose& scratchPose);

// Building a human: a new record over the given skeleton and default pose with room for the
// handles and colliders; null when the allocator runs out (no half-made record is returned).
Human* CreateHuman(Skeleton* skeleton, SkeletonPose* skeletonPose, uint32_t handlesCount, uint32_t colliderCount,
                   memory::Allocator& allocator);
// The masses of absent optional bones go to the bones that carry them.
void HumanAdjustForMissingBones(Human& human);
// From the reference posture (global, root node identity): the body frame, the scale, the
// default local pose and every present bone's frame.
void HumanBuildAxes(Human& human, const SkeletonPose& globalPose);
// One collider per present bone, numbered in bone order, sized from the bone frames and the
// shoulder and hip widths of the reference posture. The array must hold one per present bone.
void HumanBuildColliders(Human& human, const SkeletonPose& globalPose);
} // namespace rezizuv
