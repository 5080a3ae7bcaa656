/*
 * Builds one animation result from a controller's layers by evaluating them in index order and
 * applying each to the shared output before the next reuses the workspace. Layer 0 lays the base
 * and later layers override or add by weight, while a default mask tracks which values still need
 * their defaults. Humanoids then get a root delta corrected around the feet, whose pivot is
 * remembered in the avatar memory for the next evaluation. The persistent avatar transform moves
 * only in UpdateAvatarTransform, which has to run after the evaluation because it reads the
 * finished delta.
 */
#include <algorithm>

#include "Runtime/Animation/Rezizuv/Layer.h"

namespace rezizuv
{
namespace layer_stack_detail
{
constexpr int kLeftFingersBit = 57;
constexpr int kRightFingersBit = 58;
constexpr int kRootBit = 0;

float LayerWeight(const ControllerConstant& controller, const ControllerMemory& memory, uint32_t layerIndex)
{
    // Other layers multiply their set weight by the state machine's automatic weight for the
    // motion set, so 0.5 set and 0.4 automatic give 0.2. A missing machine or a motion set out of
    // range gives 0. The state machine index is not checked here; EvaluateLayers skips layers
    // whose index is out of range first.
    if (layerIndex == 0)
        return 1.0f;
    const LayerConstant& layer = *controller.m_LayerArray[layerIndex].Get();
    const StateMachineMemory* machine = memory.m_StateMachineMemory[layer.m_StateMachineIndex].Get();
    float autoWeight = 0.0f;
    if (machine != nullptr && layer.m_StateMachineMotionSetIndex < machine->m_MotionSetCount)
        autoWeight = machine->m_MotionSetAutoWeightArray[layer.m_StateMachineMotionSetIndex];
    return memory.m_LayerWeights[layerIndex] * autoWeight;
}

// a × D, D's translation scaled first.
xform MoveBy(const xform& a, const xform& delta, float scale)
{
    // Only the delta's translation takes the extra scale. Normalizing matters because the result
    // is fed back in frame after frame and rounding would otherwise build up in the rotation.
    return xform(a.t + quatMulVec(a.q, a.s * (scale * delta.t)), normalize(quatMul(a.q, delta.q)), a.s * delta.s);
}
} // namespace layer_stack_detail

void ApplyLayerMotion(const MotionOutput& layerMotion, uint32_t layerIndex, float weight, bool additive,
                      MotionOutput& output, bool rootMotion, bool human, const HumanPoseMask& bodyMask)
{
    if (layerIndex == 0)
    {
        // The whole record is taken, without regard to the body mask or the two flags, so later
        // layers start from a complete base.
        output = layerMotion;
        return;
    }
    // Weight 0 is not neutral further down: the additive path would still multiply in the sign of
    // a negative layer scale.
    if (weight <= 0.0f)
        return;
    if (additive)
        MotionOutputAdditiveLayer(output, layerMotion, weight, rootMotion ? 1 : 0, human ? 1 : 0, bodyMask);
    else
        MotionOutputOverrideLayer(output, layerMotion, weight, rootMotion ? 1 : 0, human ? 1 : 0, bodyMask);
}

void ApplyLayerHumanPose(const Human& human, const HumanPose& layerPose, const HumanPoseMask& bodyMask,
                         uint32_t layerIndex, float weight, bool additive, HumanPose& output, HumanPose& baseOutput)
{
    using namespace layer_stack_detail;
    if (layerIndex == 0)
    {
        HumanPoseMaskedCopy(baseOutput, layerPose, bodyMask);
        HumanPoseMaskedCopy(output, layerPose, bodyMask);
        return;
    }
    if (weight <= 0.0f)
        return;
    // Works on a copy because the caller passes the layer constant's own mask, which must keep its
    // finger bits.
    HumanPoseMask mask = bodyMask;
    if (!human.m_HasLeftHand)
        HumanPoseMaskSet(mask, kLeftFingersBit, false);
    if (!human.m_HasRightHand)
        HumanPoseMaskSet(mask, kRightFingersBit, false);
    auto apply = [&](HumanPose& target) {
        if (additive)
            HumanPoseAddMasked(target, layerPose, weight, mask);
        else
            HumanPoseLerpMasked(target, layerPose, weight, mask);
    };
    apply(output);
    if (HumanPoseMaskTest(mask, kRootBit))
        apply(baseOutput);
}

void EvaluateLayers(const AnimatorValueBindings& bindings, const AvatarInput& input, AvatarOutput& output,
                    AvatarMemory& memory, AvatarWorkspace& workspace, ControllerClipMemory& clipMemory)
{
    using namespace layer_stack_detail;
    const AvatarConstant& avatar = *bindings.m_AvatarConstant;
    const bool human = AvatarIsHuman(avatar);
    const bool rootMotionBone = AvatarHasRootMotionBone(avatar);
    const bool motion = human || rootMotionBone;
    ControllerWorkspace* cw = workspace.m_ControllerWorkspace;
    if (cw != nullptr)
    {
        // All values start as needing a default; bits still set after the last layer select what
        // is filled in below.
        SetValueArrayMask(*cw->m_DefaultMask, 1);
        cw->m_PlayedClipCount = 0;
    }
    // Done before any layer runs, so an evaluation in which no layer contributes does not repeat
    // the previous root delta.
    if (motion && output.m_MotionOutput != nullptr)
        MotionOutputReset(*output.m_MotionOutput);
    // With no speeds measured, the zeros make the pivot weight below come out at 0.5, midway
    // between the feet.
    if (human)
        std::fill(std::begin(workspace.m_FootSpeeds), std::end(workspace.m_FootSpeeds), 0.0f);

    const ControllerConstant* controller = bindings.m_ControllerConstant;
    ControllerMemory* controllerMemory = memory.m_ControllerMemory.Get();
    if (controller != nullptr && cw != nullptr && controllerMemory != nullptr &&
        !controllerMemory->m_StateMachineMemory.IsNull() && output.m_DynamicValuesOutput != nullptr)
    {
        const ControllerClipSet& set = *bindings.m_ClipSet;
        for (uint32_t i = 0; i < controller->m_LayerCount; ++i)
        {
            const LayerConstant& layer = *controller->m_LayerArray[i].Get();
            if (layer.m_StateMachineIndex >= controller->m_StateMachineCount)
                continue;
            // Must follow the index check above, since LayerWeight uses the state machine index
            // unchecked.
            const float weight = LayerWeight(*controller, *controllerMemory, i);
            const bool additive = layer.m_LayerBlendingMode == kLayerBlendingAdditive;
            bool direct = false;
            ValueArray& layerValues = *cw->m_LayerValues.Get();
            const uint32_t slots = EvaluateLayer(bindings, input, i, layerValues, memory, workspace,
                                                 i == 0 ? &output : nullptr, clipMemory, direct);
            // Narrows the mask before either branch reads it, so a value the layer may not touch
            // is neither applied nor counted as written.
            if (set.m_LayerMasks != nullptr && set.m_LayerMasks[i] != nullptr)
                ValueArrayMaskAnd(*cw->m_LayerMask, *set.m_LayerMasks[i]);
            if (!direct)
            {
                ValueArrayApplyLayer(*bindings.m_Values, layerValues, *cw->m_LayerMask, weight, additive ? 1 : 0,
                                     *output.m_DynamicValuesOutput, *cw->m_DefaultMask);
            }
            else
            {
                // The values already sit in the output, so only the bookkeeping is left: a layer
                // mask of 1, 0, 1 leaves a default mask of 0, 1, 0. Overwriting the mask loses
                // nothing, because direct needs an output and only layer 0 is given one.
                CopyValueArrayMask(*cw->m_DefaultMask, *cw->m_LayerMask);
                ValueArrayMaskInvert(*cw->m_DefaultMask);
            }
            if (motion && output.m_MotionOutput != nullptr && !cw->m_LayerMotion.IsNull())
            {
                // For a generic avatar the binding decides per layer whether root motion is taken;
                // a humanoid goes by the body mask instead.
                const bool layerMovesRoot = rootMotionBone && bindings.m_LayerRootMotionMask != nullptr &&
                                            bindings.m_LayerRootMotionMask[i];
                // Without clip slots there is no layer motion to apply: layer 0 falls back to no
                // motion, and later layers leave the stack as it is.
                if (slots == 0 && i == 0)
                    MotionOutputReset(*output.m_MotionOutput);
                else if (slots != 0)
                    ApplyLayerMotion(*cw->m_LayerMotion.Get(), i, weight, additive, *output.m_MotionOutput,
                                     layerMovesRoot, human, layer.m_BodyMask);
            }
            if (human && output.m_HumanPoseOutput != nullptr && output.m_HumanPoseBaseOutput != nullptr &&
                !cw->m_LayerHumanPose.IsNull())
            {
                if (slots == 0 && i == 0)
                {
                    HumanPoseResetToIdentity(*output.m_HumanPoseOutput);
                    HumanPoseResetToIdentity(*output.m_HumanPoseBaseOutput);
                }
                else if (slots != 0)
                {
                    ApplyLayerHumanPose(*avatar.m_Human.Get(), *cw->m_LayerHumanPose.Get(), layer.m_BodyMask, i,
                                        weight, additive, *output.m_HumanPoseOutput, *output.m_HumanPoseBaseOutput);
                }
            }
        }
        // Has to wait for the last layer, when the mask is final, and precede the parameter copy,
        // so that a parameter fed by an unwritten value receives its default.
        ValueArrayCopyMasked(*bindings.m_Values, *output.m_DynamicValuesOutput, *cw->m_DefaultMask);
        if (bindings.m_ValueConstant != nullptr && !controller->m_Values.IsNull() &&
            !controllerMemory->m_Values.IsNull() && set.m_ParameterSources != nullptr)
        {
            ValueArrayCopyByMap(*bindings.m_ValueConstant, *output.m_DynamicValuesOutput, *controller->m_Values.Get(),
                                *controllerMemory->m_Values.Get(), set.m_ParameterSources);
        }
    }

    if (human && output.m_MotionOutput != nullptr && output.m_HumanPoseOutput != nullptr)
    {
        MotionOutput& m = *output.m_MotionOutput;
        const HumanPose& pose = *output.m_HumanPoseOutput;
        // The first evaluation has no remembered pivot to compare with.
        if (!memory.m_FirstEval)
        {
            // This must still be the weight the stored pivot was computed with, so the correction
            // comes before both are replaced below.
            const float w = memory.m_PivotWeight;
            const float4 previous = m.m_PrevLeftFootX.t + w * (m.m_PrevRightFootX.t - m.m_PrevLeftFootX.t);
            float4 correction = memory.m_Pivot - previous;
            // Height is dropped so the correction never lifts or sinks the body. With previous
            // feet at x -0.1 and 0.3 and weight 0.5, the point is 0.1; a stored pivot at 0.15
            // gives 0.05, times the feet pivot setting.
            correction = float4(correction.x(), 0.0f, correction.z(), correction.w()) * input.m_FeetPivotActive;
            m.m_DX.t = m.m_DX.t + quatMulVec(m.m_DX.q, m.m_DX.s * correction);
        }
        const float left = workspace.m_FootSpeeds[kLeftFootLinearSpeed];
        const float right = workspace.m_FootSpeeds[kRightFootLinearSpeed];
        // Leans toward the slower foot, 0 being left and 1 right. Left speed 2 and right speed 0
        // give 2.25 / 2.5 = 0.9, nearly all right; two resting feet give 0.25 / 0.5 = 0.5, the
        // added constants keeping the divisor above zero.
        memory.m_PivotWeight = std::clamp((left + 0.25f) / (left + right + 0.5f), 0.0f, 1.0f);
        const float4 leftGoal = pose.m_GoalArray[0].m_X.t;
        const float4 rightGoal = pose.m_GoalArray[1].m_X.t;
        memory.m_Pivot = leftGoal + memory.m_PivotWeight * (rightGoal - leftGoal);
        // Uses the corrected delta, and leaves the transform in memory at its old place for
        // UpdateAvatarTransform to advance.
        workspace.m_AvatarX = MoveBy(memory.m_AvatarX, m.m_DX, avatar.m_Human->m_Scale);
    }
}

void UpdateAvatarTransform(const AvatarConstant& avatar, const AvatarInput&, AvatarOutput& output, AvatarMemory& memory,
                           AvatarWorkspace&)
{
    const bool human = AvatarIsHuman(avatar);
    if ((!human && !AvatarHasRootMotionBone(avatar)) || output.m_MotionOutput == nullptr)
        return;
    const float scale = human ? avatar.m_Human->m_Scale : 1.0f;
    // Each call adds the delta again, so it belongs once after each evaluation.
    memory.m_AvatarX = layer_stack_detail::MoveBy(memory.m_AvatarX, output.m_MotionOutput->m_DX, scale);
}
} // namespace rezizuv
