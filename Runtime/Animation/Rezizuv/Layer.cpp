/*
 * Evaluates one layer of an animator controller: clips are sampled into slots, and the slots are
 * blended by weight into the layer's values, root motion and human pose. EvaluateLayer drives it,
 * running EvaluateStateClips for the source state, or restoring a saved blend after an interrupted
 * transition, and then for the destination state. Both append to one running slot count, so the
 * blend functions see a dense array. The controller workspace is shared scratch: the clip mask is
 * rewritten for each clip while the layer mask gathers them, so the steps inside a clip depend on
 * their order. During a transition the blended result is also saved, to stand in as slot 0 if that
 * transition is interrupted.
 */
#include "Runtime/Animation/Rezizuv/Layer.h"

#include <cmath>
#include <cstring>

#include "Runtime/Animation/Rezizuv/MuscleClip.h"

namespace rezizuv
{
namespace layer_detail
{
// Weights come from products and from 1 - blendFactor, so a weight meant to be one may miss it by
// a rounding error.
constexpr float kUnitWeightTolerance = 1e-6f;

// True lets a single slot be copied instead of blended; a lone slot at 0.5 fails the test and goes
// through the weighted blend.
bool IsUnitWeight(float weight)
{
    return std::fabs(weight - 1.0f) < kUnitWeightTolerance;
}

// The curve values from c on, n of them, when the clip has them all.
bool HasCurves(const ControllerClipEntry& entry, int16_t c, uint32_t n)
{
    // The sign test has to come first: uint32_t(-1) + 1 wraps to 0 and would pass the bound. With
    // c = 5 and n = 3 the clip needs at least 8 curves.
    return c >= 0 && uint32_t(c) + n <= entry.m_CurveCount;
}

// The table word an int curve selects; the value is the clip's, so anything that does not land
// on a whole word of the table (negative, NaN, huge, a stride not yet set) gives the default.
bool ReadIntegerWord(const ControllerClipEntry& entry, float curveValue, int32_t stride, int32_t& word)
{
    // The range test is written as a negated conjunction so that NaN, which fails both
    // comparisons, is rejected too. The upper bound of 2^32 keeps the cast to uint32_t defined.
    if (entry.m_IntegerTable == nullptr || stride <= 0 || !(curveValue >= 0.0f && curveValue < 4294967296.0f))
        return false;
    // The curve value is an index and the stride its step in bytes. In 64 bits the product of the
    // two cannot overflow.
    const uint64_t offset = uint64_t(uint32_t(curveValue)) * uint64_t(stride);
    const uint64_t tableBytes = uint64_t(entry.m_IntegerTableCount) * 4u;
    // The whole word must fit: a table of 10 words is 40 bytes, so with stride 12 the index 3
    // gives offset 36 and passes, while index 4 gives 48 and fails.
    if (offset + 4u > tableBytes)
        return false;
    // Copied byte by byte because nothing requires the stride to be a multiple of four, so the
    // word may be unaligned.
    std::memcpy(&word, reinterpret_cast<const uint8_t*>(entry.m_IntegerTable) + offset, 4);
    return true;
}

float4 Vector3(const float* values, int16_t c, float w)
{
    return float4(values[c], values[c + 1], values[c + 2], w);
}

// Lanes from n up stay 0. The caller checks the range with HasDeltas first, and n may be at most
// 4.
float4 DeltaVector(const ClipMuscleConstant& clip, int16_t c, uint32_t n, bool stop)
{
    float lanes[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (uint32_t k = 0; k < n; ++k)
    {
        const ValueDelta& delta = clip.m_ValueArrayDelta[uint32_t(c) + k];
        lanes[k] = stop ? delta.m_Stop : delta.m_Start;
    }
    return float4(lanes[0], lanes[1], lanes[2], lanes[3]);
}

// Deltas are indexed by the same curve numbers as the clip's output, so the maps serve both; the
// sign test comes first for the same wrap-around reason as in HasCurves.
bool HasDeltas(const ClipMuscleConstant& clip, int16_t c, uint32_t n)
{
    return c >= 0 && uint32_t(c) + n <= clip.m_ValueArrayDeltaCount && !clip.m_ValueArrayDelta.IsNull();
}

// Linear and angular speed of a foot from its previous transform to goal under the motion delta.
void FootSpeed(const MotionOutput& motion, const xform& goal, const xform& previous, float deltaTime, float& linear,
               float& angular)
{
    // The motion delta carries the goal into the space of the previous transform, so the movement
    // of the root itself counts toward the foot's speed.
    const xform& dx = motion.m_DX;
    const float4 position = dx.t + quatMulVec(dx.q, dx.s * goal.t);
    const float4 rotation = normalize(quatMul(dx.q, goal.q));
    const float4 inverse = quatConj(previous.q);
    // Position and rotation are expressed in the previous foot's own frame, with its scale divided
    // out; what remains is the step made during deltaTime.
    const float4 relativePosition = quatMulVec(inverse, position - previous.t) * inverseScale(previous.s);
    const float4 relativeRotation = normalize(quatMul(inverse, rotation));
    // deltaTime must not be zero here; MeasureFootSpeeds returns early in that case.
    linear = std::sqrt(dot(relativePosition, relativePosition)) / deltaTime;
    float w = relativeRotation.w();
    if (w == 0.0f)
        w = 1e-6f;
    // Twice the arctangent of lane over w is the angle of a turn about that axis: 90 degrees about
    // x has x = w = 0.707, atan(1) is 45 degrees, doubled 90. The ratio is the same for q and -q,
    // so the quaternion's sign does not matter.
    const float ax = 2.0f * std::atan(relativeRotation.x() / w);
    const float ay = 2.0f * std::atan(relativeRotation.y() / w);
    const float az = 2.0f * std::atan(relativeRotation.z() / w);
    angular = std::sqrt(ax * ax + ay * ay + az * az) / deltaTime;
}
} // namespace layer_detail

// Writes each value of target, from the clip's curves where they exist and from the defaults
// elsewhere, and records in targetMask which of the two it was. The mask is fully rewritten, so
// one mask can be reused from clip to clip. Target, defaults and mask must have matching layouts,
// as the loops run on target's counts alone.
void ClipOutputToValueArray(const ValueArray& defaults, const float* curveValues, const ControllerClipEntry& entry,
                            int32_t integerStride, ValueArray& target, ValueArrayMask& targetMask)
{
    using namespace layer_detail;
    // Each type's arrays resolved once: an OffsetPtr resolves its target on every access.
    struct VectorType
    {
        uint32_t count;
        const int16_t* map;
        float4* out;
        const float4* fallback;
        uint8_t* mask;
        // Curves read per value, from the mapped index on.
        uint32_t width;
        // Fourth lane of a three-curve value: 0 for positions, 1 for scales. Quaternions take that
        // lane from a curve instead.
        float w;
    };
    const VectorType vectors[] = {
        {target.m_PositionCount, entry.m_PositionMap, target.m_PositionValues.Get(), defaults.m_PositionValues.Get(),
         targetMask.m_PositionValues.Get(), 3, 0.0f},
        {target.m_QuaternionCount, entry.m_QuaternionMap, target.m_QuaternionValues.Get(),
         defaults.m_QuaternionValues.Get(), targetMask.m_QuaternionValues.Get(), 4, 0.0f},
        {target.m_ScaleCount, entry.m_ScaleMap, target.m_ScaleValues.Get(), defaults.m_ScaleValues.Get(),
         targetMask.m_ScaleValues.Get(), 3, 1.0f},
    };
    for (const VectorType& type : vectors)
    {
        for (uint32_t i = 0; i < type.count; ++i)
        {
            // A missing map acts like an unmapped value: -1 fails HasCurves, and the default is
            // used.
            const int16_t c = type.map != nullptr ? type.map[i] : int16_t(-1);
            const bool set = HasCurves(entry, c, type.width);
            if (set)
                type.out[i] = float4(curveValues[c], curveValues[c + 1], curveValues[c + 2],
                                     type.width == 4 ? curveValues[c + 3] : type.w);
            else
                type.out[i] = type.fallback[i];
            type.mask[i] = set ? 1 : 0;
        }
    }
    float* floats = target.m_FloatValues.Get();
    const float* floatDefaults = defaults.m_FloatValues.Get();
    uint8_t* floatMask = targetMask.m_FloatValues.Get();
    for (uint32_t i = 0; i < target.m_FloatCount; ++i)
    {
        const int16_t c = entry.m_FloatMap != nullptr ? entry.m_FloatMap[i] : int16_t(-1);
        const bool set = HasCurves(entry, c, 1);
        floats[i] = set ? curveValues[c] : floatDefaults[i];
        floatMask[i] = set ? 1 : 0;
    }
    int32_t* ints = target.m_IntValues.Get();
    const int32_t* intDefaults = defaults.m_IntValues.Get();
    uint8_t* intMask = targetMask.m_IntValues.Get();
    for (uint32_t i = 0; i < target.m_IntCount; ++i)
    {
        const int16_t c = entry.m_IntMap != nullptr ? entry.m_IntMap[i] : int16_t(-1);
        const bool set = HasCurves(entry, c, 1);
        int32_t word = 0;
        // An int curve does not carry the integer itself but selects a word of the clip's table.
        // The set test short-circuits, so curveValues is not indexed with -1.
        ints[i] = set && ReadIntegerWord(entry, curveValues[c], integerStride, word) ? word : intDefaults[i];
        // The mask says that the clip has a curve for this value, even when the table lookup
        // failed and the default was stored.
        intMask[i] = set ? 1 : 0;
    }
}

// Collects the clip's first and last values, laid out like the value arrays, for additive and loop
// blending. Entries outside clipMask are not written and may hold another clip's data, so users of
// start and stop must go by the same mask. Ints are left out.
void FillClipStartStopValues(const ClipMuscleConstant& clip, const ControllerClipEntry& entry,
                             const ValueArrayMask& clipMask, ValueArray& start, ValueArray& stop)
{
    using namespace layer_detail;
    struct VectorSlot
    {
        uint32_t count;
        const int16_t* map;
        const uint8_t* mask;
        float4* start;
        float4* stop;
        uint32_t lanes;
    };
    const VectorSlot vectors[] = {
        {start.m_PositionCount, entry.m_PositionMap, clipMask.m_PositionValues.Get(), start.m_PositionValues.Get(),
         stop.m_PositionValues.Get(), 3},
        {start.m_QuaternionCount, entry.m_QuaternionMap, clipMask.m_QuaternionValues.Get(),
         start.m_QuaternionValues.Get(), stop.m_QuaternionValues.Get(), 4},
        {start.m_ScaleCount, entry.m_ScaleMap, clipMask.m_ScaleValues.Get(), start.m_ScaleValues.Get(),
         stop.m_ScaleValues.Get(), 3},
    };
    for (const VectorSlot& slot : vectors)
    {
        // A null map ends the loop at once, as the clip then drives no value of this type.
        for (uint32_t i = 0; slot.map != nullptr && i < slot.count; ++i)
        {
            if (slot.mask[i] == 0 || !HasDeltas(clip, slot.map[i], slot.lanes))
                continue;
            slot.start[i] = DeltaVector(clip, slot.map[i], slot.lanes, false);
            slot.stop[i] = DeltaVector(clip, slot.map[i], slot.lanes, true);
        }
    }
    for (uint32_t i = 0; entry.m_FloatMap != nullptr && i < start.m_FloatCount; ++i)
    {
        const int16_t c = entry.m_FloatMap[i];
        if (clipMask.m_FloatValues[i] == 0 || !HasDeltas(clip, c, 1))
            continue;
        start.m_FloatValues[i] = clip.m_ValueArrayDelta[uint32_t(c)].m_Start;
        stop.m_FloatValues[i] = clip.m_ValueArrayDelta[uint32_t(c)].m_Stop;
    }
}

// Returns true when the layer's result lies in the output's dynamic values, false when it is in
// layerValues; the caller must read from the matching place. The direct route needs a single slot
// of weight one and a non-null output.
bool BlendLayerValues(const ValueArray& defaults, const ValueArrayMask& layerMask, ValueArray* const* slotValues,
                      const float* slotWeights, uint32_t slotCount, ValueArray& layerValues, ValueArray* snapshotValues,
                      ValueArrayMask* snapshotMask, AvatarOutput* output, bool additive)
{
    bool direct = false;
    if (slotCount == 0)
    {
        ValueArrayCopyMasked(defaults, layerValues, layerMask);
    }
    else if (slotCount == 1 && layer_detail::IsUnitWeight(slotWeights[0]))
    {
        if (output != nullptr)
        {
            // EvaluateLayer may have lent the output's array to slot 0, and then the values are
            // already in place. After an interrupted transition slot 0 keeps its own array and the
            // copy is needed.
            if (slotValues[0] != output->m_DynamicValuesOutput)
                ValueArrayCopy(*slotValues[0], *output->m_DynamicValuesOutput);
            direct = true;
        }
        else
        {
            ValueArrayCopyMasked(*slotValues[0], layerValues, layerMask);
        }
    }
    else
    {
        // Additive slots hold differences from the clip's start, so no defaults are passed for
        // them; the defaults are absolute values.
        ValueArrayWeightedBlend(additive ? nullptr : &defaults, layerValues, slotValues, slotWeights, slotCount,
                                layerMask);
    }
    if (snapshotValues != nullptr && snapshotMask != nullptr)
    {
        // The snapshot has to be taken from wherever the result went. It keeps the layer's mask as
        // well, because EvaluateLayer restores both together.
        ValueArrayCopy(direct ? *output->m_DynamicValuesOutput : layerValues, *snapshotValues);
        CopyValueArrayMask(*snapshotMask, layerMask);
    }
    return direct;
}

// Follows the same rule as the values: one slot of weight one is copied, otherwise the slots are
// blended. With no slots layerMotion is not written, and the snapshot takes what it already holds.
void BlendLayerMotion(const MotionOutput* const* slotMotions, const float* slotWeights, uint32_t slotCount,
                      MotionOutput& layerMotion, MotionOutput* snapshotMotion, bool rootMotion, bool human,
                      const HumanPoseMask& bodyMask)
{
    if (slotCount == 1 && layer_detail::IsUnitWeight(slotWeights[0]))
        MotionOutputCopy(layerMotion, *slotMotions[0], rootMotion ? 1 : 0, human ? 1 : 0, bodyMask);
    else if (slotCount >= 1)
        MotionOutputBlend(layerMotion, slotMotions, slotWeights, slotCount, rootMotion ? 1 : 0, human ? 1 : 0, bodyMask);
    if (snapshotMotion != nullptr)
        *snapshotMotion = layerMotion;
}

// Copies or sums the slots' poses like the motion, again leaving layerPose untouched when there
// are no slots.
void BlendLayerHumanPose(const HumanPose* const* slotPoses, const float* slotWeights, uint32_t slotCount,
                         HumanPose& layerPose, HumanPose* snapshotPose)
{
    if (slotCount == 1 && layer_detail::IsUnitWeight(slotWeights[0]))
        HumanPoseCopy(layerPose, *slotPoses[0], false);
    else if (slotCount >= 1)
        HumanPoseWeightedSum(layerPose, slotPoses, slotWeights, slotCount);
    if (snapshotPose != nullptr)
        *snapshotPose = layerPose;
}

// Keeps the highest speed found in any slot, without regard to the slots' weights. The maxima
// build on what m_FootSpeeds already holds, so a later layer can raise a speed but not lower it.
void MeasureFootSpeeds(const LayerClipSlots& slots, uint32_t slotCount, float deltaTime, AvatarWorkspace& workspace)
{
    if (deltaTime == 0.0f || slots.m_Motions == nullptr || slots.m_HumanPoses == nullptr)
        return;
    float* speeds = workspace.m_FootSpeeds;
    for (uint32_t s = 0; s < slotCount; ++s)
    {
        const MotionOutput& motion = slots.m_Motions[s];
        const HumanPose& pose = slots.m_HumanPoses[s];
        float linear = 0.0f;
        float angular = 0.0f;
        // Goal 0 is measured against the previous left foot and goal 1 against the previous right
        // foot; the goal order of the pose must match.
        layer_detail::FootSpeed(motion, pose.m_GoalArray[0].m_X, motion.m_PrevLeftFootX, deltaTime, linear, angular);
        speeds[kLeftFootLinearSpeed] = std::fmax(speeds[kLeftFootLinearSpeed], linear);
        speeds[kLeftFootAngularSpeed] = std::fmax(speeds[kLeftFootAngularSpeed], angular);
        layer_detail::FootSpeed(motion, pose.m_GoalArray[1].m_X, motion.m_PrevRightFootX, deltaTime, linear, angular);
        speeds[kRightFootLinearSpeed] = std::fmax(speeds[kRightFootLinearSpeed], linear);
        speeds[kRightFootAngularSpeed] = std::fmax(speeds[kRightFootAngularSpeed], angular);
    }
}

// Fills the chain's local pose from the values, component by component, with the avatar's default
// pose where a component is unbound. Node 0 is skipped: it stands for the motion, and
// RootMotionChainToValues sets it.
void ReadRootMotionChain(const AnimatorValueBindings& bindings, const ValueArray& values, SkeletonPose& local)
{
    const AvatarConstant& avatar = *bindings.m_AvatarConstant;
    const Skeleton& chain = *avatar.m_RootMotionSkeleton.Get();
    const SkeletonPose& defaults = *avatar.m_AvatarSkeletonPose.Get();
    for (uint32_t n = 1; n < chain.m_Count && n < avatar.m_RootMotionSkeletonIndexCount; ++n)
    {
        // Chain nodes are numbered on their own; this array leads from a chain node to the
        // avatar's skeleton node, by which defaults and value indices are found.
        const int32_t node = avatar.m_RootMotionSkeletonIndexArray[n];
        if (node < 0 || uint32_t(node) >= defaults.m_Count)
            continue;
        xform x = defaults.m_X[uint32_t(node)];
        if (bindings.m_SkeletonNodeValueIndices != nullptr)
        {
            const SkeletonNodeValueIndices& index = bindings.m_SkeletonNodeValueIndices[uint32_t(node)];
            // An index of -1 marks a component that no value drives.
            if (index.m_PositionIndex != -1)
                x.t = values.m_PositionValues[uint32_t(index.m_PositionIndex)];
            if (index.m_RotationIndex != -1)
                x.q = values.m_QuaternionValues[uint32_t(index.m_RotationIndex)];
            if (index.m_ScaleIndex != -1)
                x.s = values.m_ScaleValues[uint32_t(index.m_ScaleIndex)];
        }
        local.m_X[n] = x;
    }
}

// The reverse of ReadRootMotionChain: stores the chain's local transforms in the values bound to
// them. Unbound components are dropped, and node 0 is not stored.
void WriteRootMotionChain(const AnimatorValueBindings& bindings, const SkeletonPose& local, ValueArray& values)
{
    const AvatarConstant& avatar = *bindings.m_AvatarConstant;
    const Skeleton& chain = *avatar.m_RootMotionSkeleton.Get();
    if (bindings.m_SkeletonNodeValueIndices == nullptr)
        return;
    for (uint32_t n = 1; n < chain.m_Count && n < avatar.m_RootMotionSkeletonIndexCount; ++n)
    {
        const int32_t node = avatar.m_RootMotionSkeletonIndexArray[n];
        if (node < 0)
            continue;
        const SkeletonNodeValueIndices& index = bindings.m_SkeletonNodeValueIndices[uint32_t(node)];
        const xform& x = local.m_X[n];
        if (index.m_PositionIndex != -1)
            values.m_PositionValues[uint32_t(index.m_PositionIndex)] = x.t;
        if (index.m_RotationIndex != -1)
            values.m_QuaternionValues[uint32_t(index.m_RotationIndex)] = x.q;
        if (index.m_ScaleIndex != -1)
            values.m_ScaleValues[uint32_t(index.m_ScaleIndex)] = x.s;
    }
}

// Takes the motion out of the chain's values: the root moves to the motion's transform while the
// last node keeps its global place. In a two-node chain without rotation or scale, a bone at x = 5
// under a motion of x = 2 gets the local position 3, since 2 + 3 is still 5.
void RootMotionChainToValues(const AnimatorValueBindings& bindings, const xform& motion, ValueArray& values,
                             AvatarWorkspace& workspace)
{
    const AvatarConstant& avatar = *bindings.m_AvatarConstant;
    SkeletonPose* local = workspace.m_RootMotionSkeletonPoses[0];
    SkeletonPose* global = workspace.m_RootMotionSkeletonPoses[1];
    const Skeleton* chain = avatar.m_RootMotionSkeleton.Get();
    // With fewer than two nodes there is no bone below the root to correct.
    if (local == nullptr || global == nullptr || chain == nullptr || chain->m_Count < 2)
        return;
    const int32_t last = int32_t(chain->m_Count) - 1;
    ReadRootMotionChain(bindings, values, *local);
    // This pose must be computed before the root changes, as it fixes the global place that the
    // last node has to keep.
    SkeletonPoseComputeGlobal(*chain, *local, *global);
    local->m_X[0] = motion;
    // Refreshes the nodes above the last one under the new root. The last node is left out on
    // purpose; refreshing it would move it along with the motion.
    if (avatar.m_RootMotionBoneIndex >= 1)
        SkeletonPoseComputeGlobalOfNode(*chain, *local, *global, last - 1, 0);
    // The last node's local transform is derived again from its kept global one and its parent's
    // new one.
    SkeletonPoseComputeLocalOfChain(*chain, *global, *local, last, last);
    // Node 0 returns to identity because the next call computes its first global pose with
    // whatever it finds there; a leftover motion would shift the result.
    local->m_X[0] = xform();
    WriteRootMotionChain(bindings, *local, values);
}

// The start and stop values are corrected with the motion at their own times, so that they stay
// comparable with the current values. This has to happen before the additive and loop steps take
// differences between them.
void ApplyGenericRootMotion(const AnimatorValueBindings& bindings, MotionOutput& slotMotion, ValueArray& slotValues,
                            AvatarWorkspace& workspace)
{
    ControllerWorkspace& controller = *workspace.m_ControllerWorkspace;
    RootMotionChainToValues(bindings, slotMotion.m_MotionStartX, *controller.m_StartValues, workspace);
    RootMotionChainToValues(bindings, slotMotion.m_MotionStopX, *controller.m_StopValues, workspace);
    RootMotionChainToValues(bindings, slotMotion.m_MotionX, slotValues, workspace);
}

// Samples the clips of one state, m_Left as source or m_Right as destination, into slots from
// slotCount on and raises slotCount for each clip used. Skipped clips take no slot, so the slots
// stay without gaps. A state without clips for the layer's motion set adds nothing.
void EvaluateStateClips(const AnimatorValueBindings& bindings, const AvatarInput& input, uint32_t layerIndex,
                        bool additive, bool source, uint32_t& slotCount, AvatarWorkspace& workspace,
                        AvatarOutput* output, ControllerClipMemory& clipMemory, float* slotWeights, float stateWeight)
{
    const ControllerConstant& controller = *bindings.m_ControllerConstant;
    const AvatarConstant& avatar = *bindings.m_AvatarConstant;
    const ControllerClipSet& set = *bindings.m_ClipSet;
    const LayerConstant& layer = *controller.m_LayerArray[layerIndex].Get();
    ControllerWorkspace& cw = *workspace.m_ControllerWorkspace;
    const StateMachineOutput& machineOutput = *cw.m_StateMachineOutput[layer.m_StateMachineIndex];
    const StateOutput& state = source ? machineOutput.m_Left : machineOutput.m_Right;
    const uint32_t motionSet = layer.m_StateMachineMotionSetIndex;
    if (motionSet >= machineOutput.m_MotionSetCount || state.m_StateClipList == nullptr)
        return;
    const StateClipList& list = state.m_StateClipList[motionSet];
    const bool human = AvatarIsHuman(avatar);
    const bool rootMotion = AvatarHasRootMotionBone(avatar);
    const uint32_t entryCount = set.m_ClipCounts[layerIndex];
    LayerClipSlots& slots = cw.m_ClipSlots;

    for (uint32_t j = 0; j < list.m_Count; ++j)
    {
        const int32_t clipIndex = list.m_ClipIndex[j];
        // Once the slots run out the remaining clips are dropped, and their weight is not handed
        // to the others.
        if (clipIndex < 0 || uint32_t(clipIndex) >= entryCount || slotCount >= slots.m_SlotCount)
            continue;
        const ControllerClipEntry& entry = set.m_ClipEntries[layerIndex][clipIndex];
        ClipMemory* memory = clipMemory.m_ClipMemories[layerIndex][clipIndex];
        if (entry.m_Clip == nullptr || entry.m_Clip->m_Clip.IsNull() || memory == nullptr)
            continue;
        const ClipMuscleConstant& clip = *entry.m_Clip;
        const uint32_t slot = slotCount;

        ClipMuscleInput muscleInput;
        muscleInput.m_Time = state.m_StateNormalizedTime;
        muscleInput.m_PreviousTime = state.m_StatePreviousNormalizedTime;
        // Fixed target for the calls that do not use the input's one; the human branch below sets
        // the real target in its own copy.
        muscleInput.m_TargetIndex = 0;
        muscleInput.m_TargetTime = 1.0f;
        muscleInput.m_Reverse = list.m_Reverse[j];
        muscleInput.m_Mirror = list.m_Mirror[j];
        muscleInput.m_CycleOffset = list.m_CycleOffset[j];
        MotionOutput* motion = slots.m_Motions != nullptr ? slots.m_Motions + slot : nullptr;
        if (motion != nullptr && human)
            EvaluatePreviousRootAndFeet(clip, muscleInput, *motion, *memory);
        else if (motion != nullptr && rootMotion)
            EvaluateGenericRootMotion(clip, muscleInput, *motion, *memory);

        ValueArray& target = *slots.m_Values[slot];
        // The clip's own offset and the one from the state's clip list add up.
        const float cycleOffset = clip.m_CycleOffset + list.m_CycleOffset[j];
        float normalized = 0.0f;
        float cycle = 0.0f;
        const float time = NormalizedToClipTime(state.m_StateNormalizedTime, clip.m_StartTime, clip.m_StopTime,
                                                cycleOffset, clip.m_LoopTime, list.m_Reverse[j], &normalized, &cycle);
        ClipInput clipInput;
        clipInput.m_Time = time;
        EvaluateClip(*clip.m_Clip.Get(), clipInput, *memory, *clipMemory.m_ClipOutput);
        // Points into the output buffer that the clips share, so the curves are valid only until
        // the next EvaluateClip.
        const float* curves = clipMemory.m_ClipOutput->m_Values;

        ClipOutputToValueArray(*bindings.m_Values, curves, entry, set.m_IntegerStride, target, *cw.m_ClipMask);
        // The layer mask gathers what any clip of the layer drives, while m_ClipMask is rewritten
        // by the next clip.
        ValueArrayMaskOr(*cw.m_LayerMask, *cw.m_ClipMask);

        const bool loopBlend = clip.m_LoopTime && clip.m_LoopBlend;
        // Additive clips need the start values as their reference, and loop blending needs both
        // ends. Generic root motion corrects these arrays further down, so they must be filled
        // first.
        if (additive || loopBlend)
            FillClipStartStopValues(clip, entry, *cw.m_ClipMask, *cw.m_StartValues, *cw.m_StopValues);

        if (motion != nullptr)
        {
            if (human)
            {
                ClipMuscleInput current = muscleInput;
                // Clamps the requested target into 0 to 5: -1 becomes 0 and 9 becomes 5.
                current.m_TargetIndex = input.m_TargetIndex < 0 ? 0 : (input.m_TargetIndex > 5 ? 5 : input.m_TargetIndex);
                current.m_TargetTime = input.m_TargetTime;
                HumanPose& pose = slots.m_HumanPoses[slot];
                EvaluateMuscleClip(clip, current, curves, *motion, pose, *memory);
                if (additive)
                {
                    // The goals become relative to the pose's root. This must precede the next
                    // step, which changes m_RootX.
                    for (HumanGoal& goal : pose.m_GoalArray)
                        goal.m_X = invMul(pose.m_RootX, goal.m_X);
                    // The motion is factored out of the root, leaving the body's offset from it.
                    pose.m_RootX = invMul(motion->m_MotionX, pose.m_RootX);
                    if (workspace.m_HumanPose != nullptr && !clip.m_ValueArrayDelta.IsNull())
                    {
                        // The workspace's human pose serves as scratch for the clip's start pose,
                        // and the slot's pose is then made relative to it in place.
                        HumanPoseFromStartValues(clip, clip.m_ValueArrayDelta.Get(), *workspace.m_HumanPose);
                        HumanPoseRelative(pose, pose, *workspace.m_HumanPose);
                    }
                }
            }
            else if (rootMotion)
            {
                ApplyGenericRootMotion(bindings, *motion, target, workspace);
            }
            const int32_t gravity = set.m_GravityWeightIndex;
            // The mask test matters because target holds a value here in any case: without a curve
            // it would be the default, and the clip's position setting decides instead.
            if (gravity != -1 && uint32_t(gravity) < cw.m_ClipMask->m_FloatCount &&
                cw.m_ClipMask->m_FloatValues[uint32_t(gravity)] != 0)
                motion->m_GravityWeight = target.m_FloatValues[uint32_t(gravity)];
            else
                motion->m_GravityWeight = clip.m_LoopBlendPositionY ? 1.0f : 0.0f;
        }

        // From here on target holds differences from the clip's start, so anything that needs
        // absolute values, such as the generic root motion above, must have run already.
        if (additive)
            ValueArrayMakeRelative(*cw.m_StartValues, target, *cw.m_ClipMask);
        // Uses normalized, the clip position found for the current time, to weigh the gap between
        // the clip's ends.
        if (loopBlend)
            ValueArrayAddWeightedDelta(*cw.m_StartValues, *cw.m_StopValues, target, normalized, *cw.m_ClipMask);

        // A clip with weight 0.25 in a state weighted 0.4 enters the layer's blend with 0.1.
        slotWeights[slot] = list.m_Weight[j] * stateWeight;
        // A full list only stops the recording; the clip still plays.
        if (cw.m_PlayedClips != nullptr && cw.m_PlayedClipCount < cw.m_PlayedClipCapacity)
        {
            PlayedClipInfo& played = cw.m_PlayedClips[cw.m_PlayedClipCount++];
            played.m_ClipID = entry.m_ClipID;
            played.m_LayerIndex = int32_t(layerIndex);
            played.m_Weight = slotWeights[slot];
            // This call overwrites normalized and cycle with the previous time's results, so it
            // has to stay after the loop blend.
            played.m_PreviousTime = NormalizedToClipTime(state.m_StatePreviousNormalizedTime, clip.m_StartTime,
                                                         clip.m_StopTime, cycleOffset, clip.m_LoopTime,
                                                         list.m_Reverse[j], &normalized, &cycle);
            played.m_Time = time;
            played.m_Reverse = list.m_Reverse[j];
        }
        ++slotCount;
    }
}

// Returns the number of slots used and sets direct when the result was left in the output's values
// instead of layerValues. The early returns give 0 with direct false.
uint32_t EvaluateLayer(const AnimatorValueBindings& bindings, const AvatarInput& input, uint32_t layerIndex,
                       ValueArray& layerValues, AvatarMemory& memory, AvatarWorkspace& workspace, AvatarOutput* output,
                       ControllerClipMemory& clipMemory, bool& direct)
{
    direct = false;
    const ControllerConstant& controller = *bindings.m_ControllerConstant;
    const AvatarConstant& avatar = *bindings.m_AvatarConstant;
    const LayerConstant& layer = *controller.m_LayerArray[layerIndex].Get();
    ControllerWorkspace& cw = *workspace.m_ControllerWorkspace;
    ControllerMemory& controllerMemory = *memory.m_ControllerMemory.Get();
    // Cleared before the first early return, so that a layer that evaluates to nothing also
    // reports no driven values.
    SetValueArrayMask(*cw.m_LayerMask, 0);
    if (layer.m_StateMachineIndex >= controller.m_StateMachineCount)
        return 0;
    const StateMachineMemory& machine = *controllerMemory.m_StateMachineMemory[layer.m_StateMachineIndex].Get();
    const StateMachineOutput& machineOutput = *cw.m_StateMachineOutput[layer.m_StateMachineIndex];
    BlendingState& blending = controllerMemory.m_InteruptedTransitionsBlendingStateArray[layerIndex];
    const bool human = AvatarIsHuman(avatar);
    const bool rootMotion = AvatarHasRootMotionBone(avatar);
    const bool motion = human || rootMotion;
    const bool additive = layer.m_LayerBlendingMode == kLayerBlendingAdditive;
    LayerClipSlots& slots = cw.m_ClipSlots;
    // A binding whose allocator ran out leaves parts null; such a layer evaluates to nothing.
    if (slots.m_SlotCount == 0 || slots.m_Values == nullptr || slots.m_Weights == nullptr ||
        (output != nullptr && output->m_DynamicValuesOutput == nullptr))
        return 0;
    float* weights = slots.m_Weights;

    // The base layer's first clip goes straight into the output values, sparing a copy; the slot's
    // own array is put back before returning.
    const bool interrupted = machine.m_InInterruptedTransition;
    ValueArray* const ownFirst = slots.m_Values[0];
    if (output != nullptr && !interrupted)
        slots.m_Values[0] = output->m_DynamicValuesOutput;

    // Tells whether a state has clips to play; the weights below use it so that a side with no
    // partner gets full weight.
    auto listFilled = [&](const StateOutput& state) {
        return machineOutput.m_MotionSetCount > 0 && state.m_StateClipList != nullptr &&
               state.m_StateClipList[0].m_Count > 0;
    };
    uint32_t slotCount = 0;
    const float blendFactor = machineOutput.m_BlendFactor;
    if (interrupted)
    {
        // The saved blend plays the source's part and fades out as the destination comes in.
        weights[0] = 1.0f - blendFactor;
        ValueArrayCopy(*blending.m_DynamicValuesBlending.Get(), *slots.m_Values[0]);
        // The mask starts from the saved one, and the destination's clips add theirs to it.
        CopyValueArrayMask(*cw.m_LayerMask, *blending.m_DynamicValuesBlendingMask.Get());
        if (motion && slots.m_Motions != nullptr && !blending.m_MotionBlending.IsNull())
            MotionOutputCopy(slots.m_Motions[0], *blending.m_MotionBlending.Get(), rootMotion ? 1 : 0, human ? 1 : 0,
                             layer.m_BodyMask);
        if (human && slots.m_HumanPoses != nullptr && !blending.m_HumanPoseBlending.IsNull())
            slots.m_HumanPoses[0] = *blending.m_HumanPoseBlending.Get();
        // The saved blend occupies slot 0, so the destination's clips start at slot 1.
        slotCount = 1;
    }
    else
    {
        // With a blend factor of 0.3 the source gets 0.7 and the destination 0.3. If the
        // destination has no clips the source keeps 1, so the layer does not fade toward nothing.
        const float sourceWeight = listFilled(machineOutput.m_Right) ? 1.0f - blendFactor : 1.0f;
        EvaluateStateClips(bindings, input, layerIndex, additive, true, slotCount, workspace, output, clipMemory,
                           weights, sourceWeight);
    }
    // The mirror case: without source clips the destination gets 1. A saved blend counts as a
    // source, so the blend factor applies then too.
    const float destinationWeight = listFilled(machineOutput.m_Left) || interrupted ? blendFactor : 1.0f;
    EvaluateStateClips(bindings, input, layerIndex, additive, false, slotCount, workspace, output, clipMemory, weights,
                       destinationWeight);

    const bool inTransition = machine.m_InTransition;
    // Outside a transition the snapshot pointers are null, and the blend functions then save
    // nothing.
    direct = BlendLayerValues(*bindings.m_Values, *cw.m_LayerMask, slots.m_Values, weights, slotCount, layerValues,
                              inTransition ? blending.m_DynamicValuesBlending.Get() : nullptr,
                              inTransition ? blending.m_DynamicValuesBlendingMask.Get() : nullptr, output, additive);
    if (motion && !cw.m_LayerMotion.IsNull() && slots.m_MotionPointers != nullptr)
        BlendLayerMotion(slots.m_MotionPointers, weights, slotCount, *cw.m_LayerMotion.Get(),
                         inTransition ? blending.m_MotionBlending.Get() : nullptr, rootMotion, human, layer.m_BodyMask);
    if (human && !cw.m_LayerHumanPose.IsNull() && slots.m_HumanPosePointers != nullptr)
    {
        BlendLayerHumanPose(slots.m_HumanPosePointers, weights, slotCount, *cw.m_LayerHumanPose.Get(),
                            inTransition ? blending.m_HumanPoseBlending.Get() : nullptr);
        MeasureFootSpeeds(slots, slotCount, input.m_DeltaTime, workspace);
    }
    // Stored beside the snapshot, so it tells how far the transition had come when the snapshot
    // was taken.
    if (inTransition)
        blending.m_BlendFactor = blendFactor;
    // Restored only after the blending, because BlendLayerValues compares slot 0 with the output's
    // array to see whether a copy is needed.
    slots.m_Values[0] = ownFirst;
    return slotCount;
}
} // namespace rezizuv
