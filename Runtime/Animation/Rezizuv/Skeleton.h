#pragma once
// Operations on skeletons and their poses: creation, look-ups, copies between skeletons, the
// conversions between local and global poses (whole, one node up to a stop node, chains,
// rotations only; all usable in place), the muscle-frame mapping of a node's rotation, and the
// limb solvers. Every pose conversion reads only a node's parent, handled before it (global) or
// after it (local), so the input may be the output.

#include <cstdint>

#include "Runtime/Animation/Rezizuv/Allocator.h"
#include "Runtime/Animation/Rezizuv/AvatarConstant.h"
#include "Runtime/Animation/Rezizuv/Maths.h"

namespace rezizuv
{
// A row describing a muscle frame, 22 words: pre-rotation (4), hint vector (x, y, z, unused),
// minimum and maximum angles in degrees (x, y, z, unused each), signs (x, y, z, unused), the
// frame type and the axis code (-3 .. 3, 0 for a frame along the bone).
struct AxesDescription
{
    float m_PreQ[4];
    float m_Hint[4];
    float m_Min[4];
    float m_Max[4];
    float m_Sgn[4];
    int32_t m_Type;
    int32_t m_Axis;
};
static_assert(sizeof(AxesDescription) == 22 * 4, "22 words");

// Nodes (-1, -1), ids allocated but not filled, default frames; null when the allocator runs out.
Skeleton* CreateSkeleton(uint32_t nodeCount, uint32_t axesCount, memory::Allocator& allocator);
void DestroySkeleton(Skeleton* skeleton, memory::Allocator& allocator);
// Identity transforms, one per node.
SkeletonPose* CreateSkeletonPose(const Skeleton& skeleton, memory::Allocator& allocator);
void DestroySkeletonPose(SkeletonPose* pose, memory::Allocator& allocator);

int32_t SkeletonFindNode(const Skeleton& skeleton, uint32_t id);
// For every node of a, its node in b (-1 when b has none).
void SkeletonBuildIndexArray(int32_t* indices, const Skeleton& a, const Skeleton& b);
// For every node of b, the node of a that maps to it, -1 for none.
void SkeletonBuildReverseIndexArray(int32_t* reverse, const int32_t* indices, const Skeleton& a, const Skeleton& b);

void SkeletonPoseCopy(const SkeletonPose& source, SkeletonPose& destination);
void SkeletonPoseCopyByIndex(const SkeletonPose& source, SkeletonPose& destination, uint32_t count, const int32_t* indices);
void SkeletonPoseCopyByID(const Skeleton& sourceSkeleton, const SkeletonPose& source, const Skeleton& destinationSkeleton,
                          SkeletonPose& destination);

void SkeletonPoseComputeGlobal(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global);
void SkeletonPoseComputeLocal(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local);
// The node's global transform and, unless it is the stop node, its ancestors' first.
void SkeletonPoseComputeGlobalOfNode(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                     int32_t node, int32_t stopNode);
void SkeletonPoseComputeGlobalRotationOfNode(const Skeleton& skeleton, const SkeletonPose& local, SkeletonPose& global,
                                             int32_t node, int32_t stopNode);
// Local transforms from the node up to the stop node (or the root).
void SkeletonPoseComputeLocalOfChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                     int32_t node, int32_t stopNode);
void SkeletonPoseComputeLocalRotationOfChain(const Skeleton& skeleton, const SkeletonPose& global, SkeletonPose& local,
                                             int32_t node, int32_t stopNode);

// A frame's mapping between muscle values (-1 .. 1 spanning the limits) and angles in radians.
float4 AxesMuscleToAngle(const Axes& axes, float4 values);
float4 AxesAngleToMuscle(const Axes& axes, float4 angles);

// The node's local rotation from muscle values (twist x, swing y and z), and back.
void SkeletonSetDoF(const Skeleton& skeleton, SkeletonPose& pose, float4 values, int32_t node);
void SkeletonGetDoF(float4& values, const Skeleton& skeleton, const SkeletonPose& pose, int32_t node);
// Swings the rotation so that the node's frame x axis points where the target's does.
void SkeletonAlignAxis(const Skeleton& skeleton, float4 target, float4& rotation, int32_t node);
// Lengthens the two lower bones (by up to 1 + stretch) as the target nears the limb's reach.
void SkeletonStretchLimb(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, float4 target, float4 stretch,
                         SkeletonPose& local, SkeletonPose& global);
// Bends the middle joint and aims the top joint so the end reaches the target, by weight. A limb
// too straight or folded to have a bend plane is only aimed; an aim straight away from the end
// leaves the top joint as it is.
void SkeletonTwoBoneIK(const Skeleton& skeleton, int32_t top, int32_t middle, int32_t end, float4 target, float weight,
                       SkeletonPose& local, SkeletonPose& global);
// Fills the node's frame from a description row and the reference global pose; flag 0 mirrors it.
void SkeletonSetupAxes(Skeleton& skeleton, const SkeletonPose& global, const AxesDescription& row, int32_t node,
                       int32_t child, int flag, float lengthFactor);
} // namespace rezizuv
