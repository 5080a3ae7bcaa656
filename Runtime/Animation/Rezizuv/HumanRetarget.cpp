/*
 * Converts a body-relative human pose into a skeleton's node transforms, bends the result towards
 * look-at and limb goals, and builds the per-human data both steps rely on. HumanBuildAxes stores
 * the rest body frame, the scale, the default local pose and the bone axes; posing, goal offsets
 * and collider sizes read them back, so it has to run first. HumanPoseToSkeletonPose fills a local
 * pose from muscles and places it by mass centre. HumanSolveIK then edits the local and global
 * poses in turn, refreshing a global chain after each local change before anything reads it. Bones
 * are reached through m_HumanBoneIndex, where -1 marks an absent one.
 */
#include "Runtime/Animation/Rezizuv/HumanRetarget.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/Rezizuv/Hand.h"
#include "Runtime/Animation/Rezizuv/Skeleton.h"

namespace rezizuv
{
namespace retarget_detail
{
using namespace HumanBone;

bool Present(const Human& human, int bone) { return human.m_HumanBoneIndex[bone] != -1; }

// The bone must be present: the index is cast without a check, so -1 would become 4294967295 and
// read far outside the pose. Callers test Present first, or name a bone they require.
float4 PositionOf(const Human& human, const SkeletonPose& globalPose, int bone)
{
    return globalPose.m_X[uint32_t(human.m_HumanBoneIndex[bone])].t;
}

float4 Mid(float4 a, float4 b) { return (a + b) * 0.5f; }

// Unlike the general reciprocal, the estimate is clamped after each refinement too, so a zero
// total mass yields the largest finite value and the weighted sum of zeros stays zero.
float4 ClampedReciprocal(float4 x)
{
    const __m128 two = _mm_set1_ps(2.0f);
    __m128 e = detail::ClampToFinite(_mm_rcp_ps(x.v));
    // One Newton step, e * (2 - x * e), roughly doubles the correct bits. For x = 4 and an
    // estimate of 0.249 it gives 0.249 * (2 - 0.996) = 0.249996.
    e = detail::ClampToFinite(_mm_mul_ps(e, _mm_sub_ps(two, _mm_mul_ps(x.v, e))));
    e = detail::ClampToFinite(_mm_mul_ps(e, _mm_sub_ps(two, _mm_mul_ps(x.v, e))));
    return float4(e);
}

// The human's rows name a post-rotation where a description row holds its hint, and a type code
// where it holds its axis code; both are 22 words read in the same order.
AxesDescription DescriptionOfBone(int bone)
{
    const HumanTables::DefaultBoneRow& row = HumanTables::GetDefaultBoneRow(bone);
    AxesDescription description;
    for (int i = 0; i < 4; ++i)
    {
        description.m_PreQ[i] = row.m_PreQ[i];
        description.m_Hint[i] = row.m_PostQ[i];
        description.m_Min[i] = row.m_Min[i];
        description.m_Max[i] = row.m_Max[i];
        description.m_Sgn[i] = row.m_Sgn[i];
    }
    // The crossed names are intended: the row's m_One feeds the description's type, and its m_Type
    // feeds the axis code. Matching them by name would swap the two.
    description.m_Type = row.m_One;
    description.m_Axis = row.m_Type;
    return description;
}

// Moves part of the bone's twist to the child: the child's rotation relative to the bone's
// parent is the same before and after.
void DistributeTwist(const Human& human, SkeletonPose& localPose, SkeletonPose& scratchPose, int bone, int childBone,
                     float fraction)
{
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const int32_t node = human.m_HumanBoneIndex[bone];
    const int32_t child = human.m_HumanBoneIndex[childBone];
    if (node < 0 || child < 0)
        return;
    const int32_t parent = skeleton.m_Node[uint32_t(node)].m_ParentId;
    // The method works in the space of the bone's parent, so a bone at the root has no slot to
    // hold that frame and is left as it is.
    if (parent < 0)
        return;
    // An identity in the parent's slot makes the rotations computed below it relative to that
    // parent. Only scratchPose is altered by this, so the caller's global pose stays intact and
    // has to be refreshed separately.
    scratchPose.m_X[uint32_t(parent)].q = quatIdentity();
    SkeletonPoseComputeGlobalRotationOfNode(skeleton, localPose, scratchPose, child, node);
    // The child's rotation is saved before the bone changes; putting it back later is what pushes
    // the removed twist into the child's local rotation.
    const float4 kept = scratchPose.m_X[uint32_t(child)].q;

    float4 values;
    SkeletonGetDoF(values, skeleton, localPose, node);
    // Lane x is the twist, the other lanes pass unchanged. With a twist value of 0.8 and a
    // fraction of 0.25 the bone keeps 0.2 and the child takes up the rest; a fraction of 1 moves
    // nothing.
    values = values * float4(fraction, 1.0f, 1.0f, 1.0f);
    SkeletonSetDoF(skeleton, localPose, values, node);

    // The child need not hang directly from the bone, so the chain is recomputed down to the
    // child's own parent. The local rotation derived below is relative to that node.
    const int32_t childParent = skeleton.m_Node[uint32_t(child)].m_ParentId;
    SkeletonPoseComputeGlobalRotationOfNode(skeleton, localPose, scratchPose, childParent, node);
    scratchPose.m_X[uint32_t(child)].q = kept;
    SkeletonPoseComputeLocalRotationOfChain(skeleton, scratchPose, localPose, child, child);
}

// A collider lane as a multiple of the bone frame's length L, the shoulder width A or the hip
// width B; kKeep leaves the lane as it is.
enum ColliderBase
{
    kKeep,
    kL,
    kA,
    kB,
};
struct ColliderTerm
{
    ColliderBase base;
    float factor;
};
struct ColliderRow
{
    // The t terms set the collider's translation lanes and the s terms its scale lanes. There is
    // no term for the Z translation, which keeps its value.
    ColliderTerm tx, ty, sx, sy, sz;
    uint32_t type, motionX, motionY, motionZ;
    // When false, the collider's limits keep their old values and the zeros in the row are not
    // written.
    bool setsLimits;
    float minX, maxX, maxY, maxZ;
};

const ColliderRow& ColliderRowOf(int bone)
{
    static const ColliderRow hips = {{kL, 0.0f}, {kKeep, 0.0f}, {kL, 1.0f}, {kB, 1.0f}, {kB, 1.5f}, 1, 0, 0, 0, false, 0, 0, 0, 0};
    static const ColliderRow upperLeg = {{kL, 0.5f}, {kKeep, 0.0f}, {kL, 1.0f}, {kL, 0.175f}, {kL, 0.175f}, 4, 2, 2, 2,
                                         true, -70, 10, 45, 60};
    static const ColliderRow lowerLeg = {{kL, 0.5f}, {kKeep, 0.0f}, {kL, 1.0f}, {kL, 0.175f}, {kL, 0.175f}, 4, 2, 1, 2,
                                         true, 0, 130, 0, 10};
    // The Y offset is a quarter of the Y size, downwards. With a shoulder width of 0.4 the size is
    // 0.34 and the offset -0.085.
    static const ColliderRow foot = {{kL, 0.5f}, {kA, -0.25f * 0.85f}, {kL, 1.0f}, {kA, 0.85f}, {kA, 0.4f}, 1, 2, 2, 2,
                                     true, -45, 20, 30, 50};
    static const ColliderRow spine = {{kL, 0.5f}, {kKeep, 0.0f}, {kL, 1.0f}, {kB, 0.8f}, {kB, 1.2f}, 2, 2, 2, 2,
                                      true, -7, 7, 7, 7};
    static const ColliderRow chest = {{kL, 0.5f}, {kKeep, 0.0f}, {kL, 1.0f}, {kA, 0.6f}, {kA, 1.0f}, 1, 2, 2, 2,
                                      true, -11, 11, 11, 11};
    static const ColliderRow neck = {{kL, 0.5f}, {kL, 0.1f}, {kL, 1.0f}, {kL, 0.33f}, {kL, 0.33f}, 2, 2, 2, 2,
                                     true, -10, 10, 20, 5};
    // Unlike the other rows, the X size comes from the shoulder width and not from the bone's
    // length. With a width of 0.4 the three sizes are 0.24, 0.18 and 0.16.
    static const ColliderRow head = {{kL, 0.5f}, {kA, 0.2f * 0.6f}, {kA, 0.6f}, {kA, 0.45f}, {kA, 0.4f}, 2, 2, 2, 2,
                                     true, -5, 8, 20, 10};
    static const ColliderRow shoulder = {{kL, 0.5f}, {kKeep, 0.0f}, {kL, 1.0f}, {kA, 0.2f}, {kA, 0.1f}, 0, 0, 0, 0,
                                         false, 0, 0, 0, 0};
    static const ColliderRow upperArm = {{kL, 0.5f}, {kKeep, 0.0f}, {kL, 1.0f}, {kL, 0.25f}, {kL, 0.25f}, 4, 2, 2, 2,
                                         true, -100, 100, 20, 45};
    // The X range is the mirror of the right arm's, -130 to 0 against 0 to 130, which is why the
    // lower arms can't share a row as the upper arms do.
    static const ColliderRow leftLowerArm = {{kL, 0.5f}, {kKeep, 0.0f}, {kL, 1.0f}, {kL, 0.25f}, {kL, 0.25f}, 4, 2, 1, 2,
                                             true, -130, 0, 5, 20};
    static const ColliderRow rightLowerArm = {{kL, 0.5f}, {kKeep, 0.0f}, {kL, 1.0f}, {kL, 0.25f}, {kL, 0.25f}, 4, 2, 1, 2,
                                              true, 0, 130, 5, 20};
    static const ColliderRow hand = {{kL, 0.5f}, {kKeep, 0.0f}, {kL, 1.0f}, {kL, 0.2f}, {kL, 0.5f}, 1, 2, 2, 2,
                                     true, -30, 30, 40, 25};
    static const ColliderRow toes = {{kL, 0.5f}, {kA, -0.5f * 0.2f}, {kL, 1.0f}, {kA, 0.2f}, {kA, 0.4f}, 0, 0, 0, 0,
                                     false, 0, 0, 0, 0};
    // Serves each bone the switch below doesn't name. Its Y and Z sizes stay as the collider
    // already has them.
    static const ColliderRow face = {{kL, 0.5f}, {kKeep, 0.0f}, {kL, 1.0f}, {kKeep, 0.0f}, {kKeep, 0.0f}, 0, 0, 0, 0,
                                     false, 0, 0, 0, 0};
    using namespace HumanBone;
    switch (bone)
    {
    case kHips: return hips;
    case kLeftUpperLeg:
    case kRightUpperLeg: return upperLeg;
    case kLeftLowerLeg:
    case kRightLowerLeg: return lowerLeg;
    case kLeftFoot:
    case kRightFoot: return foot;
    case kSpine: return spine;
    case kChest: return chest;
    case kNeck: return neck;
    case kHead: return head;
    case kLeftShoulder:
    case kRightShoulder: return shoulder;
    case kLeftUpperArm:
    case kRightUpperArm: return upperArm;
    case kLeftLowerArm: return leftLowerArm;
    case kRightLowerArm: return rightLowerArm;
    case kLeftHand:
    case kRightHand: return hand;
    case kLeftToes:
    case kRightToes: return toes;
    default: return face;
    }
}

float ColliderLane(const ColliderTerm& term, float current, float L, float A, float B)
{
    switch (term.base)
    {
    case kL: return term.factor * L;
    case kA: return term.factor * A;
    case kB: return term.factor * B;
    default: return current;
    }
}

float WidthBetween(float4 a, float4 b)
{
    const float4 d = a - b;
    const float squared = dot3(d, d).x();
    // The comparison also fails for a NaN, so a broken position gives a width of 0 instead of
    // spreading through the collider sizes.
    return squared > 0.0f ? std::sqrt(squared) : 0.0f;
}

// The shortest turn from a to b; the identity when either is zero.
float4 TurnBetween(float4 a, float4 b)
{
    // Both squared lengths go under one root, giving |a||b| without normalising either vector.
    const float product = dot3(a, a).x() * dot3(b, b).x();
    const float root = product > 0.0f ? std::sqrt(product) : 0.0f;
    // Adding |a||b| to the dot product yields the half-angle quaternion without trigonometry. For
    // a = (1,0,0) and b = (0,1,0) it is (0,0,1,1), which normalises to a 90 degree turn about Z.
    // Exactly opposite vectors cancel to zero and take the identity branch.
    const float4 q = withW(cross(a, b), float4(dot3(a, b).x() + root));
    return dot4(q, q).x() > 0.0f ? normalize(q) : quatIdentity();
}

struct GoalChain
{
    int end, upper, middle;
};
// The order is the goal index itself: 0 and 1 are the legs, left first, 2 and 3 the arms. Tests
// such as g < 2 and g == 0 depend on it, so entries can't be reordered alone.
const GoalChain kGoalChains[HumanTables::kGoalCount] = {
    {HumanBone::kLeftFoot, HumanBone::kLeftUpperLeg, HumanBone::kLeftLowerLeg},
    {HumanBone::kRightFoot, HumanBone::kRightUpperLeg, HumanBone::kRightLowerLeg},
    {HumanBone::kLeftHand, HumanBone::kLeftUpperArm, HumanBone::kLeftLowerArm},
    {HumanBone::kRightHand, HumanBone::kRightUpperArm, HumanBone::kRightLowerArm},
};

// A NaN fails both comparisons and comes back unchanged; the look-at steps then skip it because
// their test for a weight above zero fails too.
float Clamp01(float x) { return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x); }

// The pass works on one human's poses; this keeps the node look-ups and chain refreshes short.
struct IKPass
{
    // These are references, so the const methods below still write to the caller's poses, and the
    // pass must not outlive them.
    const Human& human;
    const Skeleton& skeleton;
    SkeletonPose& local;
    SkeletonPose& global;

    int32_t Node(int bone) const { return human.m_HumanBoneIndex[bone]; }
    bool Has(int bone) const { return human.m_HumanBoneIndex[bone] != -1; }
    // Needs a present bone; optional ones have to go through Has first.
    xform& G(int bone) const { return global.m_X[uint32_t(Node(bone))]; }
    // Carries local changes into the global pose from one bone down to another. The arguments run
    // from ancestor to descendant here, while the skeleton call takes the descendant first.
    void Refresh(int from, int to) const { SkeletonPoseComputeGlobalOfNode(skeleton, local, global, Node(to), Node(from)); }
    // The rotation in which aims and goal rotations are expressed: the node's global rotation
    // followed by its axes' post-rotation.
    float4 AimFrame(int bone) const { return HumanApplyPostRotation(human, Node(bone), G(bone).q); }
    void Apply(int bone, float4 turn) const
    {
        // The turn is in global space, so it multiplies from the left. The local rotation is then
        // derived from the global one, which needs the parent's global rotation to be current.
        // Bones below keep their old globals until Refresh runs.
        G(bone).q = normalize(quatMul(turn, G(bone).q));
        SkeletonPoseComputeLocalRotationOfChain(skeleton, global, local, Node(bone), Node(bone));
    }
    float4 EyeCentre() const
    {
        using namespace HumanBone;
        const xform& head = G(kHead);
        if (!Has(kLeftEye) || !Has(kRightEye))
            return head.t;
        const SkeletonPose& defaults = *human.m_SkeletonPose.Get();
        // The eye offsets come from the default local pose, so turning the eyes doesn't move this
        // point. They are treated as offsets in the head's space, which is why the head's scale
        // and rotation are applied next.
        const float4 mid = (defaults.m_X[uint32_t(Node(kLeftEye))].t + defaults.m_X[uint32_t(Node(kRightEye))].t) * 0.5f;
        return head.t + quatMulVec(head.q, head.s * mid);
    }
    void Aim(int bone, float4 end, float4 endRotation, float4 target, float weight) const
    {
        float4 turn;
        // The Y axis is passed because HumanAimRotation looks along the negative of the axis it
        // gets; the frames here look along -Y.
        HumanAimRotation(turn, G(bone).t, end, endRotation, float4(0.0f, 1.0f, 0.0f, 0.0f), target, float4(weight));
        Apply(bone, turn);
    }
};
} // namespace retarget_detail

void HumanPoseToSkeletonPose(const Human& human, const HumanPose& pose, const HumanPose* musclePose, const xform& avatarX,
                             HumanPose& out, SkeletonPose& localPose, SkeletonPose& globalPose)
{
    using namespace HumanBone;
    const Skeleton& skeleton = *human.m_Skeleton.Get();
    const float4 scale(human.m_Scale);

    HumanPoseCopy(out, pose, false);
    // Positions in a human pose are in units of the rest mass centre's height. With a scale of
    // 0.95, a root height of 1 becomes 0.95. Scaling comes before avatarX so that the avatar's own
    // placement isn't scaled.
    out.m_RootX.t = out.m_RootX.t * scale;
    out.m_RootX = mul(avatarX, out.m_RootX);

    // With a muscle pose given, the goals follow it, while the root and the body balance still
    // come from the first pose.
    const HumanPose& goalSource = musclePose != nullptr ? *musclePose : pose;
    for (int g = 0; g < HumanTables::kGoalCount; ++g)
    {
        xform x = goalSource.m_GoalArray[g].m_X;
        x.t = x.t * scale;
        x = mul(avatarX, x);
        if (g < 2)
        {
            // Goals are stored at the sole; the leg reaches for the ankle above it.
            const float length = HumanGetFootLength(human, g == 0);
            // Applied after avatarX, so the offset follows the avatar's rotation and uses the
            // scale of the combined transform.
            x.t = x.t + quatMulVec(x.q, float4(-(x.s.x() * length), 0.0f, 0.0f, 0.0f));
        }
        out.m_GoalArray[g].m_X = x;
    }

    // Starting from the defaults gives nodes that no muscle drives a defined transform.
    SkeletonPoseCopy(*human.m_SkeletonPose.Get(), localPose);
    // Has to precede HumanApplyMuscles, which skips absent bones and would drop their share of the
    // motion.
    HumanMoveMissingBoneMuscles(human, out);
    HumanApplyMuscles(human, out, localPose);
    SkeletonPoseComputeGlobal(skeleton, localPose, globalPose);

    const float4 center = HumanComputeMassCenter(human, globalPose);
    const float4 bodyRotation = HumanComputeBodyRotation(human, globalPose);
    const float4 inverseBody = quatConj(bodyRotation);
    const uint32_t hips = uint32_t(human.m_HumanBoneIndex[kHips]);
    const xform hipsGlobal = globalPose.m_X[hips];
    // Re-expresses the hips in the body frame, so that the mass centre, not the hips, follows the
    // root. With the centre at (0,1,0), the hips at (0,0.95,0) and no body rotation, the local
    // translation is (0,-0.05,0).
    localPose.m_X[hips] = xform(quatMulVec(inverseBody, hipsGlobal.t - center),
                                normalize(quatMul(inverseBody, hipsGlobal.q)), hipsGlobal.s);

    if (musclePose != nullptr)
    {
        HumanPoseCopy(out, *musclePose, true);
        HumanMoveMissingBoneMuscles(human, out);
        // Replaces the muscle rotations but not the balance just stored in the hips: the hips'
        // transform was derived from the first pose and isn't recomputed.
        HumanApplyMuscles(human, out, localPose);
    }
    // Node 0 takes the scaled, avatar-placed root; the hips transform above is expressed relative
    // to this frame.
    localPose.m_X[0] = out.m_RootX;
}

void HumanMoveMissingBoneMuscles(const Human& human, HumanPose& pose)
{
    using namespace HumanBone;
    float* m = pose.m_DoFArray;
    if (!retarget_detail::Present(human, kNeck))
    {
        for (int i = 0; i < 3; ++i)
        {
            // The neck's three values are added to the head's. A neck value of 0.3 and a head
            // value of 0.2 give 0.5. Clearing the source makes a second call add nothing.
            m[9 + i] += m[6 + i];
            m[6 + i] = 0.0f;
        }
    }
    if (!retarget_detail::Present(human, kChest))
    {
        for (int i = 0; i < 3; ++i)
        {
            // The same for the chest, whose three values move down into the spine's.
            m[0 + i] += m[3 + i];
            m[3 + i] = 0.0f;
        }
    }
    if (!retarget_detail::Present(human, kLeftShoulder))
    {
        // Shoulder values reach the upper arm weighted, not one to one: 0.4 in m[34] adds 0.06 to
        // m[36], and 0.8 in m[35] adds 0.225 to m[37]. The right side does the same nine places
        // further on.
        m[36] += 0.15f * m[34];
        m[37] += 0.28125f * m[35];
        m[34] = 0.0f;
        m[35] = 0.0f;
    }
    if (!retarget_detail::Present(human, kRightShoulder))
    {
        m[45] += 0.15f * m[43];
        m[46] += 0.28125f * m[44];
        m[43] = 0.0f;
        m[44] = 0.0f;
    }
}

void HumanApplyMuscles(const Human& human, const HumanPose& pose, SkeletonPose& localPose)
{
    // Bone 0 is left out, so its transform in localPose is not touched by the muscles.
    for (int bone = 1; bone < HumanTables::kBoneCount; ++bone)
        HumanApplyBoneMuscles(human, pose, localPose, bone);
    if (human.m_HasLeftHand && !human.m_LeftHand.IsNull())
        HandPoseApplyToSkeleton(human.m_LeftHand->m_HandBoneIndex, *human.m_Skeleton.Get(), pose.m_LeftHandPose, localPose);
    if (human.m_HasRightHand && !human.m_RightHand.IsNull())
        HandPoseApplyToSkeleton(human.m_RightHand->m_HandBoneIndex, *human.m_Skeleton.Get(), pose.m_RightHandPose, localPose);
}

void HumanApplyBoneMuscles(const Human& human, const HumanPose& pose, SkeletonPose& localPose, int bone)
{
    const int32_t node = human.m_HumanBoneIndex[bone];
    if (node == -1)
        return;
    float lanes[3];
    for (int axis = 0; axis < 3; ++axis)
    {
        const int muscle = HumanTables::MuscleFromBone(bone, axis);
        // An axis without a muscle has a negative index and is set to zero, which overrides
        // whatever the local pose held on that axis.
        lanes[axis] = muscle >= 0 ? pose.m_DoFArray[muscle] : 0.0f;
    }
    SkeletonSetDoF(*human.m_Skeleton.Get(), localPose, float4(lanes[0], lanes[1], lanes[2], 0.0f), node);
}

float4 HumanBoneCenter(const Human& human, const SkeletonPose& globalPose, int bone)
{
    using namespace HumanBone;
    using retarget_detail::Mid;
    using retarget_detail::Present;
    // No presence check here: the cases below name required bones freely, and test the optional
    // ones where the formula depends on them.
    const auto at = [&](int b) { return retarget_detail::PositionOf(human, globalPose, b); };
    const float third = 0.33333334f;
    switch (bone)
    {
    case kHips: return (at(kLeftUpperLeg) + at(kRightUpperLeg) + at(kSpine)) * third;
    case kLeftUpperLeg: return Mid(at(kLeftUpperLeg), at(kLeftLowerLeg));
    case kRightUpperLeg: return Mid(at(kRightUpperLeg), at(kRightLowerLeg));
    case kLeftLowerLeg: return Mid(at(kLeftLowerLeg), at(kLeftFoot));
    case kRightLowerLeg: return Mid(at(kRightLowerLeg), at(kRightFoot));
    case kSpine:
        // Without a chest the spine stands for the whole trunk, so its centre moves up towards the
        // arms. The weights total 1: a spine at height 1.0 and arms at 1.4 give 0.1 + 1.26 = 1.36.
        return Present(human, kChest) ? Mid(at(kSpine), at(kChest))
                                      : at(kSpine) * 0.1f + (at(kLeftUpperArm) + at(kRightUpperArm)) * 0.45f;
    case kChest:
        // The four-point mean needs the neck and both shoulders; if one is absent, the upper arms
        // stand in for them.
        if (Present(human, kNeck) && Present(human, kLeftShoulder) && Present(human, kRightShoulder))
            return (at(kNeck) + at(kChest) + at(kLeftShoulder) + at(kRightShoulder)) * 0.25f;
        return (at(kChest) + at(kLeftUpperArm) + at(kRightUpperArm)) * third;
    case kNeck: return Mid(at(kNeck), at(kHead));
    case kLeftShoulder: return Mid(at(kLeftShoulder), at(kLeftUpperArm));
    case kRightShoulder: return Mid(at(kRightShoulder), at(kRightUpperArm));
    case kLeftUpperArm: return Mid(at(kLeftUpperArm), at(kLeftLowerArm));
    case kRightUpperArm: return Mid(at(kRightUpperArm), at(kRightLowerArm));
    // Built avatars store their body frame from this centre, so it stays as it has always been:
    // between the upper arm and the hand, not the lower arm and the hand.
    case kLeftLowerArm: return Mid(at(kLeftUpperArm), at(kLeftHand));
    case kRightLowerArm: return Mid(at(kRightLowerArm), at(kRightHand));
    default: return at(bone);
    }
}

float4 HumanComputeMassCenter(const Human& human, const SkeletonPose& globalPose)
{
    float4 sum(0.0f);
    float weight = 0.0f;
    for (int bone = 0; bone < HumanTables::kBoneCount; ++bone)
    {
        // Needed before HumanBoneCenter, which would index the pose with -1. Mass left on an
        // absent bone drops out of both the sum and the weight.
        if (!retarget_detail::Present(human, bone))
            continue;
        sum = sum + human.m_HumanBoneMass[bone] * HumanBoneCenter(human, globalPose, bone);
        weight += human.m_HumanBoneMass[bone];
    }
    // Dividing by the mass actually used means the masses need not total 1. Masses of 2 at height
    // 1.0 and 1 at height 1.6 give 3.6 / 3 = 1.2.
    return sum * retarget_detail::ClampedReciprocal(float4(weight));
}

float4 HumanComputeBodyRotation(const Human& human, const SkeletonPose& globalPose)
{
    using namespace HumanBone;
    const auto at = [&](int b) { return retarget_detail::PositionOf(human, globalPose, b); };
    const float4 leftLeg = at(kLeftUpperLeg), rightLeg = at(kRightUpperLeg);
    const float4 leftArm = at(kLeftUpperArm), rightArm = at(kRightUpperArm);
    // Up runs from the middle of the upper legs to the middle of the upper arms. Averaging both
    // sides keeps a single raised limb from tilting the frame through its lower joints.
    const float4 up = normalize(withW((leftArm + rightArm) * 0.5f - (leftLeg + rightLeg) * 0.5f, float4(0.0f)));
    const float4 right = normalize(withW((rightLeg - leftLeg) + (rightArm - leftArm), float4(0.0f)));
    // Right and up need not be perpendicular. Up is kept and X is rebuilt from it, so any skew
    // goes into X.
    const float4 Z = cross(right, up);
    const float4 X = cross(up, Z);
    const float m00 = X.x(), m10 = X.y(), m20 = X.z();
    const float m01 = up.x(), m11 = up.y(), m21 = up.z();
    const float m02 = Z.x(), m12 = Z.y(), m22 = Z.z();
    float4 q;
    // Picks the quaternion component that is at least 1 before normalising, so the result never
    // rests on a tiny divisor. An unrotated frame gives (0,0,0,4); a half turn about Y has m00 =
    // -1 and m11 - m22 = 2, and gives (0,4,0,0).
    if (m00 >= 0.0f)
    {
        if (m11 + m22 >= 0.0f)
            q = float4(m21 - m12, m02 - m20, m10 - m01, 1.0f + m00 + m11 + m22);
        else
            q = float4(1.0f + m00 - m11 - m22, m01 + m10, m02 + m20, m21 - m12);
    }
    else
    {
        if (m11 - m22 >= 0.0f)
            q = float4(m01 + m10, 1.0f - m00 + m11 - m22, m21 + m12, m02 - m20);
        else
            q = float4(m02 + m20, m21 + m12, 1.0f - m00 - m11 + m22, m10 - m01);
    }
    // Removes the rest rotation stored by HumanBuildAxes, so the pose the axes were built from
    // yields the identity.
    return normalize(quatMul(normalize(q), quatConj(human.m_RootX.q)));
}

float HumanGetFootLength(const Human& human, bool left)
{
    return HumanGetBoneAxes(human, left ? HumanBone::kLeftFoot : HumanBone::kRightFoot).m_Length;
}

Axes HumanGetBoneAxes(const Human& human, int bone)
{
    const int32_t node = human.m_HumanBoneIndex[bone];
    // An absent bone, or a node without axes, yields default axes, so callers can ask without
    // testing first.
    if (node == -1)
        return Axes();
    const int32_t axes = human.m_Skeleton->m_Node[uint32_t(node)].m_AxesId;
    return axes == -1 ? Axes() : human.m_Skeleton->m_AxesArray[uint32_t(axes)];
}

float4 HumanApplyPostRotation(const Human& human, int32_t node, float4 q)
{
    // The node itself is not checked and must be valid; only missing axes are handled, as an
    // identity post-rotation.
    const int32_t axes = human.m_Skeleton->m_Node[uint32_t(node)].m_AxesId;
    const float4 post = axes == -1 ? quatIdentity() : human.m_Skeleton->m_AxesArray[uint32_t(axes)].m_PostQ;
    return normalize(quatMul(q, post));
}

float4 HumanRemovePostRotation(const Human& human, int32_t node, float4 q)
{
    const int32_t axes = human.m_Skeleton->m_Node[uint32_t(node)].m_AxesId;
    const float4 post = axes == -1 ? quatIdentity() : human.m_Skeleton->m_AxesArray[uint32_t(axes)].m_PostQ;
    // The conjugate on the right undoes HumanApplyPostRotation for the same node.
    return normalize(quatMul(q, quatConj(post)));
}

void HumanDistributeTwists(const Human& human, SkeletonPose& localPose, SkeletonPose& scratchPose)
{
    using namespace HumanBone;
    using retarget_detail::DistributeTwist;
    // In each limb the lower segment goes before the upper one. The other way round, twist handed
    // from the upper arm to the lower arm would be measured there again and partly passed on to
    // the hand.
    DistributeTwist(human, localPose, scratchPose, kLeftLowerArm, kLeftHand, human.m_ForeArmTwist);
    DistributeTwist(human, localPose, scratchPose, kLeftUpperArm, kLeftLowerArm, human.m_ArmTwist);
    DistributeTwist(human, localPose, scratchPose, kRightLowerArm, kRightHand, human.m_ForeArmTwist);
    DistributeTwist(human, localPose, scratchPose, kRightUpperArm, kRightLowerArm, human.m_ArmTwist);
    DistributeTwist(human, localPose, scratchPose, kLeftLowerLeg, kLeftFoot, human.m_LegTwist);
    DistributeTwist(human, localPose, scratchPose, kLeftUpperLeg, kLeftLowerLeg, human.m_UpperLegTwist);
    DistributeTwist(human, localPose, scratchPose, kRightLowerLeg, kRightFoot, human.m_LegTwist);
    DistributeTwist(human, localPose, scratchPose, kRightUpperLeg, kRightLowerLeg, human.m_UpperLegTwist);
}

void HumanAdjustForMissingBones(Human& human)
{
    using namespace HumanBone;
    const auto move = [&](int from, int to) {
        if (retarget_detail::Present(human, from))
            return;
        // Mass is moved, not copied: the total stays the same and a second call changes nothing.
        human.m_HumanBoneMass[to] += human.m_HumanBoneMass[from];
        human.m_HumanBoneMass[from] = 0.0f;
    };
    move(kNeck, kChest);
    move(kLeftShoulder, kChest);
    move(kRightShoulder, kChest);
    // Comes after the neck and shoulders, so what they gave to an absent chest travels on. With a
    // neck of 1 and a chest of 12 both absent, the spine gains 13.
    move(kChest, kSpine);
    move(kLeftToes, kLeftFoot);
    move(kRightToes, kRightFoot);
}

void HumanBuildAxes(Human& human, const SkeletonPose& globalPose)
{
    using namespace HumanBone;
    using retarget_detail::Present;
    // HumanComputeBodyRotation multiplies by the inverse of this rotation, so it must be the
    // identity while the rest frame is measured; a value from an earlier build would distort it.
    human.m_RootX = xform();
    // The bone masses must be final by now. Changing them later would shift the centre against the
    // one stored here.
    const float4 center = HumanComputeMassCenter(human, globalPose);
    const float4 bodyRotation = HumanComputeBodyRotation(human, globalPose);
    human.m_RootX = xform(center, bodyRotation, float4(1.0f));
    // The height is measured from y = 0, so globalPose has to stand with the ground there.
    human.m_Scale = center.y();

    Skeleton& skeleton = *human.m_Skeleton.Get();
    // Becomes the default pose that HumanPoseToSkeletonPose starts from and EyeCentre reads.
    SkeletonPoseComputeLocal(skeleton, globalPose, *human.m_SkeletonPose.Get());

    const auto nodeOf = [&](int bone) { return human.m_HumanBoneIndex[bone]; };
    for (int bone = 0; bone < HumanTables::kBoneCount; ++bone)
    {
        const int32_t node = nodeOf(bone);
        if (node == -1)
            continue;
        int32_t child = -1;
        float value = 1.0f;
        switch (bone)
        {
        case kHips: child = nodeOf(kSpine); break;
        case kLeftUpperLeg: child = nodeOf(kLeftLowerLeg); break;
        case kRightUpperLeg: child = nodeOf(kRightLowerLeg); break;
        case kLeftLowerLeg: child = nodeOf(kLeftFoot); break;
        case kRightLowerLeg: child = nodeOf(kRightFoot); break;
        case kLeftFoot:
        case kRightFoot:
            // No child: the frame's length is the ankle's height above the ground.
            value = -globalPose.m_X[uint32_t(node)].t.y();
            break;
        case kSpine:
            // Skips over absent bones to the next one up, so the spine's frame still points along
            // the trunk.
            child = Present(human, kChest) ? nodeOf(kChest) : Present(human, kNeck) ? nodeOf(kNeck) : nodeOf(kHead);
            break;
        case kChest: child = Present(human, kNeck) ? nodeOf(kNeck) : nodeOf(kHead); break;
        case kNeck: child = nodeOf(kHead); break;
        case kHead:
            // The head has no bone beyond it; its frame points back down to the bone below.
            if (Present(human, kNeck))
            {
                child = nodeOf(kNeck);
                value = -1.0f;
            }
            else if (Present(human, kChest))
            {
                child = nodeOf(kChest);
                // The factor shrinks as the bone pointed at gets farther away: -1 for the neck,
                // -0.5 for the chest, -0.25 for the spine.
                value = -0.5f;
            }
            else
            {
                child = nodeOf(kSpine);
                value = -0.25f;
            }
            break;
        case kLeftShoulder: child = nodeOf(kLeftUpperArm); break;
        case kRightShoulder: child = nodeOf(kRightUpperArm); break;
        case kLeftUpperArm: child = nodeOf(kLeftLowerArm); break;
        case kRightUpperArm: child = nodeOf(kRightLowerArm); break;
        case kLeftLowerArm: child = nodeOf(kLeftHand); break;
        case kRightLowerArm: child = nodeOf(kRightHand); break;
        case kLeftHand:
            // Like the head, the hand has no further bone to point at here, so it uses the one
            // before it with a negative factor.
            child = nodeOf(kLeftLowerArm);
            value = -0.5f;
            break;
        case kRightHand:
            child = nodeOf(kRightLowerArm);
            value = -0.5f;
            break;
        case kLeftToes:
            child = nodeOf(kLeftFoot);
            value = 0.5f;
            break;
        case kRightToes:
            child = nodeOf(kRightFoot);
            value = 0.5f;
            break;
        // The remaining bones have no child to measure against and get a fixed value.
        default: value = 0.1f; break;
        }
        SkeletonSetupAxes(skeleton, globalPose, retarget_detail::DescriptionOfBone(bone), node, child, 1, value);
    }
}

Human* CreateHuman(Skeleton* skeleton, SkeletonPose* skeletonPose, uint32_t handlesCount, uint32_t colliderCount,
                   memory::Allocator& allocator)
{
    // The 16-byte alignment is what the SSE vectors inside these types require.
    Human* human = memory::Construct<Human>(allocator, 16);
    if (human == nullptr)
        return nullptr;
    human->m_Skeleton.Set(skeleton);
    human->m_SkeletonPose.Set(skeletonPose);
    if (handlesCount != 0)
    {
        Handle* handles = memory::ConstructArray<Handle>(allocator, handlesCount, 16);
        if (handles == nullptr)
            return nullptr;
        // The count is set after the array exists, so a count above zero goes with a real array.
        human->m_HandlesCount = handlesCount;
        human->m_Handles.Set(handles);
    }
    if (colliderCount != 0)
    {
        Collider* colliders = memory::ConstructArray<Collider>(allocator, colliderCount, 16);
        if (colliders == nullptr)
            return nullptr;
        human->m_ColliderCount = colliderCount;
        human->m_ColliderArray.Set(colliders);
    }
    for (int bone = 0; bone < HumanTables::kBoneCount; ++bone)
    {
        // Marks each bone as absent until a caller maps it; a zero would pass Present and point at
        // node 0.
        human->m_HumanBoneIndex[bone] = -1;
        human->m_ColliderIndex[bone] = -1;
    }
    human->m_HasLeftHand = false;
    human->m_HasRightHand = false;
    human->m_Scale = 1.0f;
    return human;
}

void HumanBuildColliders(Human& human, const SkeletonPose& globalPose)
{
    using namespace HumanBone;
    const auto at = [&](int b) { return retarget_detail::PositionOf(human, globalPose, b); };
    const float A = retarget_detail::WidthBetween(at(kLeftUpperArm), at(kRightUpperArm));
    const float B = retarget_detail::WidthBetween(at(kLeftUpperLeg), at(kRightUpperLeg));
    uint32_t next = 0;
    for (int bone = 0; bone < HumanTables::kBoneCount; ++bone)
    {
        if (!retarget_detail::Present(human, bone))
            continue;
        // Running past the array would write over whatever follows it.
        if (next >= human.m_ColliderCount)
            return;
        // Slots are handed out in bone order without gaps, so an absent bone uses none and
        // m_ColliderIndex is the way to find a bone's collider.
        human.m_ColliderIndex[bone] = int32_t(next);
        Collider& collider = human.m_ColliderArray[next];
        ++next;
        // Comes from the axes, so HumanBuildAxes must have run for these sizes to fit the
        // skeleton.
        const float L = HumanGetBoneAxes(human, bone).m_Length;
        const retarget_detail::ColliderRow& row = retarget_detail::ColliderRowOf(bone);
        alignas(16) float t[4], s[4];
        // Whole vectors are loaded and stored back, so lanes marked kKeep, and those without a
        // term, survive.
        _mm_store_ps(t, collider.m_X.t.v);
        _mm_store_ps(s, collider.m_X.s.v);
        s[0] = L;
        t[0] = 0.5f * L;
        t[0] = retarget_detail::ColliderLane(row.tx, t[0], L, A, B);
        t[1] = retarget_detail::ColliderLane(row.ty, t[1], L, A, B);
        // For an upper leg of length 0.4 the lanes come out as a centre at 0.2, an X size of 0.4,
        // and Y and Z sizes of 0.07.
        s[0] = retarget_detail::ColliderLane(row.sx, s[0], L, A, B);
        s[1] = retarget_detail::ColliderLane(row.sy, s[1], L, A, B);
        s[2] = retarget_detail::ColliderLane(row.sz, s[2], L, A, B);
        collider.m_X.t = float4(_mm_load_ps(t));
        collider.m_X.s = float4(_mm_load_ps(s));
        collider.m_Type = row.type;
        collider.m_XMotionType = row.motionX;
        collider.m_YMotionType = row.motionY;
        collider.m_ZMotionType = row.motionZ;
        if (row.setsLimits)
        {
            collider.m_MinLimitX = row.minX;
            collider.m_MaxLimitX = row.maxX;
            collider.m_MaxLimitY = row.maxY;
            collider.m_MaxLimitZ = row.maxZ;
        }
    }
}

void HumanAimRotation(float4& out, float4 pivot, float4 end, float4 endRotation, float4 axis, float4 target, float4 weight)
{
    const float4 toTarget = target - end;
    const float squared = dot3(toTarget, toTarget).x();
    const float distance = squared > 0.0f ? std::sqrt(squared) : 0.0f;
    // The point the end looks at now, taken at the target's distance, so that the turn compares
    // two points equally far from the end.
    const float4 aimed = end - quatMulVec(endRotation, distance * axis);
    // The turn is about the pivot, not the end. When the two coincide it is exact; otherwise the
    // end moves with the turn and some error remains.
    const float4 q = retarget_detail::TurnBetween(aimed - pivot, target - pivot);
    // Scaling x, y and z but not w gives a partial turn that isn't linear in angle: half the
    // weight of a 90 degree turn gives about 53 degrees. Only the weight's z lane is read.
    out = normalize(withW(weight.z() * q, q));
}

void HumanSolveIK(const Human& human, const HumanPose& pose, SkeletonPose& localPose, SkeletonPose& globalPose,
                  SkeletonPose& scratchPose)
{
    using namespace HumanBone;
    using retarget_detail::Clamp01;
    const retarget_detail::IKPass ik{human, *human.m_Skeleton.Get(), localPose, globalPose};

    const float4 lookAt = pose.m_LookAtWeight;
    // Lane x both switches the whole look-at on and sets the cone; y, z and w weigh the body, the
    // head and the eyes.
    const float clampWeight = Clamp01(lookAt.x());
    if (clampWeight > 0.0f)
    {
        // Read without a refresh, so localPose and globalPose must agree on entry.
        float4 eyes = ik.EyeCentre();
        // The target is pulled into a cone about the head's aim, the narrower the higher the clamp.
        float4 target = pose.m_LookAtPosition;
        {
            const float4 toTarget = target - eyes;
            const float squared = dot3(toTarget, toTarget).x();
            const float distance = squared > 0.0f ? std::sqrt(squared) : 0.0f;
            // Given the length of the distance to the target, so turning it later yields a point
            // equally far away.
            const float4 forward = quatMulVec(ik.AimFrame(kHead), float4(0.0f, -distance, 0.0f, 0.0f));
            float4 q = retarget_detail::TurnBetween(forward, toTarget);
            // q and -q are the same rotation; a positive w makes it comparable with the cosine
            // below.
            if (q.w() < 0.0f)
                q = -q;
            // The cosine of half the largest turn, to match q's w. A clamp of 0.5 allows 90
            // degrees, so k is cos 45 = 0.707; a clamp of 1 allows no turn.
            const float k = std::cos(((1.0f - clampWeight) * 180.0f) * 0.0174533f * 0.5f);
            if (k > q.w())
            {
                // Past the limit the turn eases back to straight ahead, so a target passing behind
                // doesn't flip the head from side to side. With k = 0.707 and a 120 degree turn, w
                // is 0.5 and u is 0.293, leaving about 75 degrees. At the limit u is 0 and nothing
                // jumps; at 180 degrees it is 1 and the turn vanishes.
                const float u = (k - q.w()) * retarget_detail::ClampedReciprocal(float4(k)).x();
                q = withW(q * (1.0f - u), float4(k + (1.0f - k) * u));
            }
            target = eyes + quatMulVec(q, forward);
        }

        const float body = Clamp01(lookAt.y());
        if (body > 0.0f)
        {
            const bool chest = ik.Has(kChest);
            // With a chest, the spine takes half the weight and the chest then aims with the full
            // weight at what is left.
            ik.Aim(kSpine, ik.G(kHead).t, ik.AimFrame(kHead), target, chest ? body * 0.5f : body);
            if (chest)
            {
                // The spine's turn moved the head, and the chest must aim from the new position.
                ik.Refresh(kSpine, kHead);
                ik.Aim(kChest, ik.G(kHead).t, ik.AimFrame(kHead), target, body);
            }
        }
        const float head = Clamp01(lookAt.z());
        if (head > 0.0f)
        {
            ik.Refresh(kSpine, kHead);
            if (ik.Has(kNeck))
            {
                ik.Aim(kNeck, ik.EyeCentre(), ik.AimFrame(kHead), target, head * 0.5f);
                ik.Refresh(kHead, kHead);
            }
            // The eyes sit off the head's joint, so each turn moves them and leaves an error.
            // Repeating with a fresh eye centre shrinks it.
            for (int pass = 0; pass < 3; ++pass)
            {
                eyes = ik.EyeCentre();
                ik.Aim(kHead, eyes, ik.AimFrame(kHead), target, head);
                ik.Refresh(kHead, kHead);
            }
        }
        const float eyeWeight = Clamp01(lookAt.w());
        if (eyeWeight > 0.0f)
        {
            for (int eye : {kLeftEye, kRightEye})
            {
                if (!ik.Has(eye))
                    continue;
                ik.Refresh(kSpine, eye);
                // Pivot and end are the same point, so one aim is enough.
                ik.Aim(eye, ik.G(eye).t, ik.AimFrame(eye), target, eyeWeight);
            }
        }
    }

    for (int g = 0; g < HumanTables::kGoalCount; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        // Written as a negated test so that a NaN weight is skipped as well.
        if (!(goal.m_WeightT > 0.0f))
            continue;
        const retarget_detail::GoalChain& chain = retarget_detail::kGoalChains[g];
        const float w = Clamp01(goal.m_WeightT);
        // Starts at the hips because the look-at may have turned the spine and carried the arms
        // along.
        ik.Refresh(kHips, chain.end);
        const float4 endPosition = ik.G(chain.end).t;
        // The limb stretches only for the part of the way its weight asks for: with a weight of
        // 0.5 and a goal 1 unit away, the target is 0.5 away.
        const float4 target = endPosition + w * (goal.m_X.t - endPosition);
        const float stretch = (g < 2 ? human.m_LegStretch : human.m_ArmStretch) * w;
        SkeletonStretchLimb(ik.skeleton, ik.Node(chain.upper), ik.Node(chain.middle), ik.Node(chain.end), target,
                            float4(stretch), localPose, globalPose);
        // The two-bone solve reads joint positions from the global pose, which must include the
        // stretch.
        ik.Refresh(chain.upper, chain.end);
        // A weight above 1 would swing the middle joint past the solution and, through the top
        // joint's (1 - w)^4 blend, turn the top joint back to where it was; from 1 on, the end
        // reaches the goal.
        SkeletonTwoBoneIK(ik.skeleton, ik.Node(chain.upper), ik.Node(chain.middle), ik.Node(chain.end), goal.m_X.t,
                          std::min(goal.m_WeightT, 1.0f), localPose, globalPose);
        ik.Refresh(chain.upper, chain.end);
    }

    // A separate pass after the positions: an end's local rotation is relative to its parent,
    // which the position solve turns.
    for (int g = 0; g < HumanTables::kGoalCount; ++g)
    {
        const HumanGoal& goal = pose.m_GoalArray[g];
        if (!(goal.m_WeightR > 0.0f))
            continue;
        const retarget_detail::GoalChain& chain = retarget_detail::kGoalChains[g];
        const float w = Clamp01(goal.m_WeightR);
        ik.Refresh(kHips, chain.end);
        const float4 current = ik.AimFrame(chain.end);
        // Brings the goal into the same hemisphere as the current rotation, so the blend below
        // takes the short way round.
        const float4 aligned = goal.m_X.q * sgn(dot4(current, goal.m_X.q));
        const float4 q = normalize(current + w * (aligned - current));
        // The blend happens in the aim frame; the post-rotation is removed to get the node's own
        // rotation.
        HumanSetEndBoneRotation(human, HumanRemovePostRotation(human, ik.Node(chain.end), q), g, localPose, globalPose,
                                scratchPose);
    }
}

void HumanSetEndBoneRotation(const Human& human, float4 rotation, int goal, SkeletonPose& localPose,
                             SkeletonPose& globalPose, SkeletonPose& scratchPose)
{
    const retarget_detail::GoalChain& chain = retarget_detail::kGoalChains[goal];
    const retarget_detail::IKPass ik{human, *human.m_Skeleton.Get(), localPose, globalPose};
    const int32_t end = ik.Node(chain.end);
    const int32_t parent = ik.skeleton.m_Node[uint32_t(end)].m_ParentId;
    // Read from globalPose as it stands, so the chain down to the parent must be refreshed before
    // the call.
    const float4 parentRotation = parent >= 0 ? globalPose.m_X[uint32_t(parent)].q : quatIdentity();
    localPose.m_X[uint32_t(end)].q = normalize(quatMul(quatConj(parentRotation), rotation));
    const float fraction = goal < 2 ? human.m_LegTwist : human.m_ForeArmTwist;
    // Runs after the end's rotation is set, because it preserves that rotation while moving twist
    // out of the middle bone.
    retarget_detail::DistributeTwist(human, localPose, scratchPose, chain.middle, chain.end, fraction);
    // DistributeTwist changes only the local and scratch poses, so the global chain has to catch
    // up from the middle bone on.
    ik.Refresh(chain.middle, chain.end);
}
} // namespace rezizuv
