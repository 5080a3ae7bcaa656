/*
 * Takes a human pose to the avatar's own skeleton, with goals for feet, hands and look-at solved
 * on the way. EvaluateHumanIK fills the working skeleton poses and, when feet are wanted, sets the
 * foot goals and their weights. ApplyHumanIKGoals solves those goals, stores the feet for the next
 * evaluation and clears the weights; HumanSkeletonToAvatarPose then carries working pose 0 over to
 * the avatar nodes. Data passes through the workspace poses, the output pose and AvatarMemory, so
 * the steps depend on that order. The two value array functions move node transforms to and from
 * flat arrays through index tables.
 */
#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Animation/Rezizuv/HumanRetarget.h"
#include "Runtime/Animation/Rezizuv/Layer.h"

namespace rezizuv
{
namespace human_ik_detail
{
// Gives one angle per axis in radians, so (0.5, 0, 0, 0.866) becomes about 1.047 on X. Just the
// ratios to w count, so q and -q give the same angles and callers need not pick a sign first.
float4 RotationVector(float4 q)
{
    const float w = q.w();
    return float4(2.0f * std::atan(q.x() / w), 2.0f * std::atan(q.y() / w), 2.0f * std::atan(q.z() / w), 0.0f);
}

float Length3(float4 v)
{
    return std::sqrt(dot3(v, v).x());
}

// The tangent of half an angle in single precision, from a rational fit on the clamped half.
float HalfAngleTangent(float v)
{
    const float c = 1.5707964f;
    const float sign = v > 0.0f ? 1.0f : (v < 0.0f ? -1.0f : 0.0f);
    // The volatile store rounds the sum to a float. Adding c and taking it away again therefore
    // drops the low bits of small angles, where an optimiser could otherwise cancel the two steps.
    volatile float shifted = std::fabs(v) * 0.5f + c;
    float h = sign * (shifted - c);
    h = std::clamp(h, -1.5707954f, 1.5707973f);
    const float k1 = 0.0097099366f, k2 = -0.42911619f, k3 = -0.095782302f;
    const float h2 = h * h;
    const float denominator = 1.0f + h2 * (k2 + k1 * h2);
    float inverse = 1.0f / denominator;
    // A denominator of zero would make the factor infinite; the clamp keeps it finite. For v = 1
    // the half is 0.5, the denominator about 0.8933 and the numerator about 0.4880, which gives
    // about 0.5463, the tangent of 0.5.
    inverse = std::clamp(inverse, -std::numeric_limits<float>::max(), std::numeric_limits<float>::max());
    return (h + k3 * h2 * h) * inverse;
}
} // namespace human_ik_detail

// Limits how far a foot goal may move and turn away from its remembered transform within one time
// step, then pushes it sideways by the feet spacing. Both weights are set to 1 even when nothing
// is stabilised, which makes ApplyHumanIKGoals solve.
void EvaluateFootIK(bool left, const AvatarConstant& avatar, const AvatarInput& input, AvatarMemory& memory,
                    AvatarWorkspace& workspace, AvatarOutput& output)
{
    using namespace human_ik_detail;
    const Human& human = *avatar.m_Human.Get();
    HumanGoal& goal = output.m_HumanPoseOutput->m_GoalArray[left ? 0 : 1];
    xform& remembered = left ? memory.m_LeftFootX : memory.m_RightFootX;
    const float dt = input.m_DeltaTime;
    const xform& avatarX = memory.m_AvatarX;
    const xform& frameX = workspace.m_AvatarX;

    goal.m_WeightT = 1.0f;
    goal.m_WeightR = 1.0f;

    // Speeds need time to pass: at a standstill of the clock (time scale 0, a seek) the goals stay
    // unstabilised rather than divided by zero.
    if (input.m_StabilizeFeet && !memory.m_FirstEval && dt != 0.0f)
    {
        // The avatar's own motion counts toward the limit together with the foot's speed, so feet
        // are not held back while the whole body travels or turns.
        const float avatarLinear = Length3(frameX.t - avatarX.t) / dt;
        const float avatarAngular = Length3(RotationVector(quatMul(quatConj(avatarX.q), frameX.q))) / dt;
        const float4 inverse = quatConj(remembered.q);
        // The step is expressed in the frame of the remembered foot, so that it can be shortened
        // there and put back onto the same transform.
        float4 r = quatMulVec(inverse, goal.m_X.t - remembered.t);
        float4 R = normalize(quatMul(inverse, goal.m_X.q));
        const float d = Length3(r);
        const float4 rv = RotationVector(R);
        const float a = Length3(rv);

        float L = avatarLinear + workspace.m_FootSpeeds[left ? kLeftFootLinearSpeed : kRightFootLinearSpeed];
        // Up to 0.1 the foot is locked in place, up to 1 it may move at the given speed, and above
        // that at twice the speed. With d = 0.05, dt = 0.02 and a sum of 0.8, the wanted speed is
        // 2.5, so r shrinks to 0.32 of itself and the foot moves 0.016.
        L = L > 0.1f ? (L > 1.0f ? 2.0f * L : L) : 0.0f;
        // The test avoids dividing zero by zero for a foot that has not moved. With a negative dt
        // the quotient lies below any limit, so the ratio is 1 and the step stays whole.
        if (d > 0.0f)
            r = r * (std::min(d / dt, L) / (d / dt));
        float W = avatarAngular + workspace.m_FootSpeeds[left ? kLeftFootAngularSpeed : kRightFootAngularSpeed];
        W = W > 0.17453292f ? (W > 1.7453293f ? 2.0f * W : W) : 0.0f;
        if (a > 0.0f)
        {
            const float4 v = rv * (std::min(a / dt, W) / (a / dt));
            // Undoes RotationVector: with w set to 1, the three half-angle tangents are the ratios
            // that function read, and normalising restores a unit quaternion.
            R = normalize(float4(HalfAngleTangent(v.x()), HalfAngleTangent(v.y()), HalfAngleTangent(v.z()), 1.0f));
        }
        const xform limited(remembered.t + quatMulVec(remembered.q, remembered.s * r),
                            normalize(quatMul(remembered.q, R)), remembered.s);
        remembered = limited;
        goal.m_X = limited;
    }

    const float side = left ? -1.0f : 1.0f;
    float4 spacing = quatMulVec(goal.m_X.q, float4(0.0f, 0.0f, side * human.m_Scale * human.m_FeetSpacing, 0.0f));
    // Without its height the offset stays horizontal, so a tilted foot is neither raised nor
    // lowered by the spacing.
    spacing = float4(spacing.x(), 0.0f, spacing.z(), 0.0f);
    goal.m_X.t = goal.m_X.t + spacing * avatarX.s;
}

void EvaluateHumanIK(const AvatarConstant& avatar, const AvatarInput& input, AvatarOutput& output, AvatarMemory& memory,
                     AvatarWorkspace& workspace, const ControllerConstant* controller)
{
    if (controller == nullptr || !AvatarIsHuman(avatar) || output.m_HumanPoseOutput == nullptr ||
        output.m_HumanPoseBaseOutput == nullptr || workspace.m_HumanSkeletonPoses[1] == nullptr)
        return;
    const xform avatarX = memory.m_AvatarX;
    const HumanPose* musclePose = nullptr;
    if (input.m_LayersAffectMassCenter != 0)
    {
        HumanPoseCopy(*output.m_HumanPoseBaseOutput, *output.m_HumanPoseOutput, false);
    }
    else if (controller->m_LayerCount >= 2 && workspace.m_HumanPose != nullptr)
    {
        *workspace.m_HumanPose = *output.m_HumanPoseOutput;
        // A full copy keeps these muscles apart from m_HumanPoseOutput, which goes into the same
        // call below. With fewer than two layers or no workspace pose the pointer stays null.
        musclePose = workspace.m_HumanPose;
    }
    HumanPoseToSkeletonPose(*avatar.m_Human.Get(), *output.m_HumanPoseBaseOutput, musclePose, avatarX,
                            *output.m_HumanPoseOutput, *workspace.m_HumanSkeletonPoses[0],
                            *workspace.m_HumanSkeletonPoses[1]);
    if (workspace.m_IKOnFeet)
    {
        EvaluateFootIK(true, avatar, input, memory, workspace, output);
        EvaluateFootIK(false, avatar, input, memory, workspace, output);
    }
}

void ApplyHumanIKGoals(const AvatarConstant& avatar, const AvatarInput&, AvatarOutput& output, AvatarMemory& memory,
                       AvatarWorkspace& workspace, const ControllerConstant* controller)
{
    if (controller == nullptr || !AvatarIsHuman(avatar) || output.m_HumanPoseOutput == nullptr ||
        workspace.m_HumanSkeletonPoses[2] == nullptr)
        return;
    HumanPose& pose = *output.m_HumanPoseOutput;
    bool needed = pose.m_LookAtWeight.x() > 0.0f || pose.m_LookAtWeight.y() > 0.0f || pose.m_LookAtWeight.z() > 0.0f ||
                  pose.m_LookAtWeight.w() > 0.0f;
    for (const HumanGoal& goal : pose.m_GoalArray)
        needed = needed || goal.m_WeightT > 0.0f || goal.m_WeightR > 0.0f;
    SkeletonPose& a = *workspace.m_HumanSkeletonPoses[0];
    SkeletonPose& b = *workspace.m_HumanSkeletonPoses[1];
    SkeletonPose& c = *workspace.m_HumanSkeletonPoses[2];
    a.m_X[0] = pose.m_RootX;
    const Human& human = *avatar.m_Human.Get();
    // With all weights at zero or below the solve is skipped, and pose 0 changes in its root
    // alone.
    if (needed)
    {
        SkeletonPoseComputeGlobal(*human.m_Skeleton.Get(), a, b);
        HumanSolveIK(human, pose, a, b, c);
    }
    // The feet are stored whether or not a solve ran, so the next stabilisation measures from the
    // goals of this evaluation.
    memory.m_LeftFootX = pose.m_GoalArray[0].m_X;
    memory.m_RightFootX = pose.m_GoalArray[1].m_X;
    // Clearing the weights marks the goals as used; left positive, they would trigger another
    // solve if this pose came back without new weights.
    pose.m_LookAtWeight = float4(0.0f);
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
    }
}

void HumanSkeletonToAvatarPose(const AvatarConstant& avatar, const AvatarInput&, AvatarOutput& output,
                               AvatarMemory& memory, AvatarWorkspace& workspace, const ControllerConstant*)
{
    if (!AvatarIsHuman(avatar) || output.m_SkeletonPoseOutput == nullptr || workspace.m_HumanSkeletonPoses[2] == nullptr ||
        avatar.m_HumanSkeletonIndexCount == 0 || avatar.m_AvatarSkeletonPose.IsNull())
        return;
    const Human& human = *avatar.m_Human.Get();
    const Skeleton& humanSkeleton = *human.m_Skeleton.Get();
    const Skeleton& avatarSkeleton = *avatar.m_AvatarSkeleton.Get();
    SkeletonPose& a = *workspace.m_HumanSkeletonPoses[0];
    SkeletonPose& b = *workspace.m_HumanSkeletonPoses[1];
    SkeletonPose& c = *workspace.m_HumanSkeletonPoses[2];
    SkeletonPose& s = *output.m_SkeletonPoseOutput;
    const int32_t h = avatar.m_HumanSkeletonIndexArray[0];
    // Nothing has been written yet, so on this exit the output skeleton pose keeps its former
    // content.
    if (h < 0 || uint32_t(h) >= s.m_Count)
        return;

    SkeletonPoseCopy(a, b);
    HumanDistributeTwists(human, b, c);
    // Starting from the avatar's stored pose gives nodes that no human node maps to a defined
    // value.
    SkeletonPoseCopy(*avatar.m_AvatarSkeletonPose.Get(), s);
    s.m_X[0] = memory.m_AvatarX;
    SkeletonPoseComputeGlobalOfNode(avatarSkeleton, s, s, h, 0);
    if (humanSkeleton.m_Count > 1)
        SkeletonPoseComputeGlobalOfNode(humanSkeleton, b, b, 1, 1);
    // Human node 0 is replaced while both chains are in global space. Going back to local space
    // afterwards lets node 1 keep its global place under the new node 0, so this line must stay
    // between the two conversions.
    b.m_X[0] = s.m_X[h];
    SkeletonPoseComputeLocalOfChain(avatarSkeleton, s, s, h, 0);
    if (humanSkeleton.m_Count > 1)
        SkeletonPoseComputeLocalOfChain(humanSkeleton, b, b, 1, 1);
    // By now s.m_X[h] is local again. Copying it once more means the loop below, whose first entry
    // maps node 0 to h, writes back the value already there.
    b.m_X[0] = s.m_X[h];

    // A human node without avatar node has nothing to write into; the copy by index would write
    // before the pose.
    const uint32_t count = std::min(avatar.m_HumanSkeletonIndexCount, b.m_Count);
    for (uint32_t i = 0; i < count; ++i)
    {
        const int32_t node = avatar.m_HumanSkeletonIndexArray[i];
        if (node >= 0 && uint32_t(node) < s.m_Count)
            s.m_X[node] = b.m_X[i];
    }
}

void ValueArrayToSkeletonPose(const Skeleton& skeleton, const SkeletonPose& defaultPose, const ValueArray& values,
                              const SkeletonNodeValueIndices* indices, SkeletonPose& pose, const int32_t* nodeMask,
                              uint32_t firstNode)
{
    for (uint32_t i = firstNode; i < skeleton.m_Count; ++i)
    {
        // Just nodes whose mask entry is -1 are filled; the others keep what the pose already
        // holds.
        if (nodeMask != nullptr && nodeMask[i] != -1)
            continue;
        // Channels without a value index fall back to the default pose, so a node with a rotation
        // index alone takes its position and scale from there.
        xform x = defaultPose.m_X[i];
        const SkeletonNodeValueIndices& index = indices[i];
        if (index.m_PositionIndex != -1)
            x.t = values.m_PositionValues[uint32_t(index.m_PositionIndex)];
        if (index.m_RotationIndex != -1)
            x.q = values.m_QuaternionValues[uint32_t(index.m_RotationIndex)];
        if (index.m_ScaleIndex != -1)
            x.s = values.m_ScaleValues[uint32_t(index.m_ScaleIndex)];
        pose.m_X[i] = x;
    }
}

void SkeletonPoseToValueArray(const Skeleton& skeleton, const SkeletonPose& pose,
                              const SkeletonNodeValueIndices* indices, ValueArray& values)
{
    // The reverse direction: channels with index -1 are skipped, which leaves values that no node
    // refers to as they were.
    for (uint32_t i = 0; i < skeleton.m_Count; ++i)
    {
        const SkeletonNodeValueIndices& index = indices[i];
        const xform& x = pose.m_X[i];
        if (index.m_PositionIndex != -1)
            values.m_PositionValues[uint32_t(index.m_PositionIndex)] = x.t;
        if (index.m_RotationIndex != -1)
            values.m_QuaternionValues[uint32_t(index.m_RotationIndex)] = x.q;
        if (index.m_ScaleIndex != -1)
            values.m_ScaleValues[uint32_t(index.m_ScaleIndex)] = x.s;
    }
}
} // namespace rezizuv
