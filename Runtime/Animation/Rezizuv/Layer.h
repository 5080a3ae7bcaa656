#pragma once
// One layer of a controller turned into one result: the clips of its current state and, during a
// transition, of the next state (or the frozen blend of an interrupted transition) are evaluated
// into the workspace's clip slots and blended by their weights into values, root motion and a
// human pose. Every evaluated clip is recorded for clip queries and events, and the feet's speeds
// are measured for the feet stabilisation.

#include <cstdint>

#include "Runtime/Animation/Rezizuv/Controller.h"

namespace rezizuv
{
// output is the avatar's for layer 0 and null for the others. direct tells that the layer's values
// were left in the output's dynamic values. Answers the slots filled.
uint32_t EvaluateLayer(const AnimatorValueBindings& bindings, const AvatarInput& input, uint32_t layerIndex,
                       ValueArray& layerValues, AvatarMemory& memory, AvatarWorkspace& workspace, AvatarOutput* output,
                       ControllerClipMemory& clipMemory, bool& direct);

// Appends one slot per clip of the source (or destination) state's list; slotCount is in and out.
void EvaluateStateClips(const AnimatorValueBindings& bindings, const AvatarInput& input, uint32_t layerIndex,
                        bool additive, bool source, uint32_t& slotCount, AvatarWorkspace& workspace,
                        AvatarOutput* output, ControllerClipMemory& clipMemory, float* slotWeights, float stateWeight);

// A clip's curve values into target by the entry's maps; the mask says which values the clip set.
// Values the clip does not animate, and curve or table indices the clip does not have, take the
// defaults. Bools are left alone.
void ClipOutputToValueArray(const ValueArray& defaults, const float* curveValues, const ControllerClipEntry& entry,
                            int32_t integerStride, ValueArray& target, ValueArrayMask& targetMask);

// The clip's values at its start and stop time for every masked position, rotation, scale and float.
void FillClipStartStopValues(const ClipMuscleConstant& clip, const ControllerClipEntry& entry,
                             const ValueArrayMask& clipMask, ValueArray& start, ValueArray& stop);

// Snapshot arguments are given only while the layer's machine is in a transition; the result is
// saved into them. Answers the direct flag (only with an output).
bool BlendLayerValues(const ValueArray& defaults, const ValueArrayMask& layerMask, ValueArray* const* slotValues,
                      const float* slotWeights, uint32_t slotCount, ValueArray& layerValues, ValueArray* snapshotValues,
                      ValueArrayMask* snapshotMask, AvatarOutput* output, bool additive);
void BlendLayerMotion(const MotionOutput* const* slotMotions, const float* slotWeights, uint32_t slotCount,
                      MotionOutput& layerMotion, MotionOutput* snapshotMotion, bool rootMotion, bool human,
                      const HumanPoseMask& bodyMask);
void BlendLayerHumanPose(const HumanPose* const* slotPoses, const float* slotWeights, uint32_t slotCount,
                         HumanPose& layerPose, HumanPose* snapshotPose);

// The largest foot speeds of the slots into the workspace (humanoids, deltaTime not 0).
void MeasureFootSpeeds(const LayerClipSlots& slots, uint32_t slotCount, float deltaTime, AvatarWorkspace& workspace);

// A generic avatar's root-motion bone carried through its chain: the motion's start, stop and
// current transform each moved into the bone's local values (start, stop and slot values), so
// that the bone keeps its global transform while the root carries the motion.
void ApplyGenericRootMotion(const AnimatorValueBindings& bindings, MotionOutput& slotMotion, ValueArray& slotValues,
                            AvatarWorkspace& workspace);
void RootMotionChainToValues(const AnimatorValueBindings& bindings, const xform& motion, ValueArray& values,
                             AvatarWorkspace& workspace);
void ReadRootMotionChain(const AnimatorValueBindings& bindings, const ValueArray& values, SkeletonPose& local);
void WriteRootMotionChain(const AnimatorValueBindings& bindings, const SkeletonPose& local, ValueArray& values);
} // namespace rezizuv

namespace rezizuv
{
// Every layer in order stacked into the output: values override or additive by the layer weight
// under the layer's binding mask, root motion and human poses; then defaults for what no layer
// wrote, the animated values that drive controller parameters, and for a humanoid the feet pivot
// correction of the root delta and this frame's avatar transform.
void EvaluateLayers(const AnimatorValueBindings& bindings, const AvatarInput& input, AvatarOutput& output,
                    AvatarMemory& memory, AvatarWorkspace& workspace, ControllerClipMemory& clipMemory);
// Layer 0 is copied whatever the weight; other layers apply only at a positive weight.
void ApplyLayerMotion(const MotionOutput& layerMotion, uint32_t layerIndex, float weight, bool additive,
                      MotionOutput& output, bool rootMotion, bool human, const HumanPoseMask& bodyMask);
// The base pose takes a layer only when its mask holds the root; finger bits stay only for hands
// the human has.
void ApplyLayerHumanPose(const Human& human, const HumanPose& layerPose, const HumanPoseMask& bodyMask,
                         uint32_t layerIndex, float weight, bool additive, HumanPose& output, HumanPose& baseOutput);
// After the animator applied root motion: the avatar transform accumulates the frame's delta,
// scaled by the human's scale for a humanoid.
void UpdateAvatarTransform(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                           AvatarMemory& memory, AvatarWorkspace& workspace);
} // namespace rezizuv

namespace rezizuv
{
// The IK pass of a humanoid: the base pose (or, with layers affecting the mass center, the full
// pose) onto the human skeleton with the goals in the avatar's space, and the feet pinned when a
// state asks for feet IK.
void EvaluateHumanIK(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory,
                     AvatarWorkspace& workspace, const ControllerConstant* controller);
// One foot's goal at full weight, stabilised against the remembered foot when asked (and time
// moves), then spaced sideways by the human's feet spacing.
void EvaluateFootIK(bool left, const AvatarConstant& avatar, const AvatarInput& input, AvatarMemory& memory,
                    AvatarWorkspace& workspace, AvatarOutput& output);
// Solves only when a goal or look-at weight is set; remembers the feet and clears the weights,
// which last one frame.
void ApplyHumanIKGoals(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                       AvatarMemory& memory, AvatarWorkspace& workspace, const ControllerConstant* controller);
// The human skeleton pose, twists distributed, into the avatar skeleton pose; human nodes without
// avatar node are skipped.
void HumanSkeletonToAvatarPose(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output,
                               AvatarMemory& memory, AvatarWorkspace& workspace, const ControllerConstant* controller);
// From the first node on, nodes whose mask entry is -1 (all without mask) from the values, each
// channel from the default pose where the node has no value.
void ValueArrayToSkeletonPose(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                              const SkeletonNodeValueIndices* indices, SkeletonPose& pose, const int32_t* nodeMask,
                              uint32_t firstNode);
void SkeletonPoseToValueArray(const Skeleton& skeleton, const SkeletonPose& pose,
                              const SkeletonNodeValueIndices* indices, ValueArray& values);
} // namespace rezizuv
