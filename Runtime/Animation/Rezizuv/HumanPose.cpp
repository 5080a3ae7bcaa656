/*
 * Provides the bone and muscle lookups and the arithmetic on whole poses. Most pose operations run
 * through ForEachMuscle and ForEachTransform, which pair each value of two poses with its mask bit
 * and hand them to a small lambda, so copying, blending, adding and scaling differ mainly in that
 * lambda. Composing, taking differences and mirroring spell out their own loops over the same
 * members. Look-at, goal weights and the hands' fields besides their muscles are left alone by
 * these operations. The sole shared state is the constant tables, whose row order is the bone and
 * muscle numbering.
 */
#include "Runtime/Animation/Rezizuv/HumanPose.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace rezizuv
{
namespace human_pose_detail
{
// Finger names, phalanx names and finger muscle kinds, then the human bones.
const char* const kNames[12 + HumanTables::kBoneCount] = {
    "Thumb", "Index", "Middle", "Ring", "Little", "Proximal", "Intermediate", "Distal", "1 Stretched", "Spread",
    "2 Stretched", "3 Stretched",
    "Hips",         "LeftUpperLeg",  "RightUpperLeg", "LeftLowerLeg",  "RightLowerLeg", "LeftFoot",
    "RightFoot",    "Spine",         "Chest",         "Neck",          "Head",          "LeftShoulder",
    "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",  "RightLowerArm", "LeftHand",
    "RightHand",    "LeftToes",      "RightToes",     "LeftEye",       "RightEye",      "Jaw"};

// The position is the muscle number, and other code relies on the blocks: 0 to 5 spine and chest,
// 6 to 17 neck, head, eyes and jaw, 18 to 25 left leg, 26 to 33 right leg, 34 to 42 left arm, 43
// to 51 right arm. Moving a name breaks kBoneMuscles, HumanPoseMirror and the leg mask test.
const char* const kMuscleNames[HumanTables::kMuscleCount] = {
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back", "Chest Left-Right",
    "Chest Twist Left-Right", "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right", "Head Nod Down-Up",
    "Head Tilt Left-Right", "Head Turn Left-Right", "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up",
    "Right Eye In-Out", "Jaw Close", "Jaw Left-Right", "Left Upper Leg Front-Back", "Left Upper Leg In-Out",
    "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch", "Left Lower Leg Twist In-Out", "Left Foot Up-Down",
    "Left Foot Twist In-Out", "Left Toes Up-Down", "Right Upper Leg Front-Back", "Right Upper Leg In-Out",
    "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch", "Right Lower Leg Twist In-Out", "Right Foot Up-Down",
    "Right Foot Twist In-Out", "Right Toes Up-Down", "Left Shoulder Down-Up", "Left Shoulder Front-Back",
    "Left Arm Down-Up", "Left Arm Front-Back", "Left Arm Twist In-Out", "Left Forearm Stretch",
    "Left Forearm Twist In-Out", "Left Hand Down-Up", "Left Hand In-Out", "Right Shoulder Down-Up",
    "Right Shoulder Front-Back", "Right Arm Down-Up", "Right Arm Front-Back", "Right Arm Twist In-Out",
    "Right Forearm Stretch", "Right Forearm Twist In-Out", "Right Hand Down-Up", "Right Hand In-Out"};

// Per bone the muscles of its Z, Y and X axes, in that order.
const int8_t kBoneMuscles[HumanTables::kBoneCount][3] = {
    {-1, -1, -1}, {18, 19, 20}, {26, 27, 28}, {21, -1, 22}, {29, -1, 30}, {23, 24, -1}, {31, 32, -1}, {0, 1, 2},
    {3, 4, 5},    {6, 7, 8},    {9, 10, 11},  {34, 35, -1}, {43, 44, -1}, {36, 37, 38}, {45, 46, 47}, {39, -1, 40},
    {48, -1, 49}, {41, 42, -1}, {50, 51, -1}, {25, -1, -1}, {33, -1, -1}, {12, 13, -1}, {14, 15, -1}, {16, 17, -1}};

// One bit per bone number. Bits 0 to 7, 10 and 13 to 18 are set, which leaves chest (8), neck (9),
// shoulders (11, 12), toes, eyes and jaw (19 to 23) optional.
const uint32_t kRequiredBones = 0x7E4FF;

using Row = HumanTables::DefaultBoneRow;
// Indexed by bone number, with limits in X, Y, Z order. An axis without a muscle in kBoneMuscles
// has the range 0 to 0, such as Y of the lower legs; the hips are the exception, with ranges but
// no muscles. Keep both tables in step when changing one.
const Row kDefaultRows[HumanTables::kBoneCount] = {
    {{0, 0, 0, 1}, {-1, 0, 0, 0}, {-40, -40, -40, 0}, {40, 40, 40, 0}, {1, 1, 1, 1}, 1, 0},
    {{-0.268f, 0, 0, 1}, {1, 0, 0, 0}, {-60, -60, -90, 0}, {60, 60, 50, 0}, {1, 1, 1, 1}, 1, 0},
    {{-0.268f, 0, 0, 1}, {1, 0, 0, 0}, {-60, -60, -90, 0}, {60, 60, 50, 0}, {-1, -1, 1, 1}, 1, 0},
    {{0.839f, 0, 0, 1}, {1, 0, 0, 0}, {-90, 0, -80, 0}, {90, 0, 80, 0}, {1, 1, -1, 1}, 1, 0},
    {{0.839f, 0, 0, 1}, {1, 0, 0, 0}, {-90, 0, -80, 0}, {90, 0, 80, 0}, {-1, 1, -1, 1}, 1, 0},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, -30, -50, 0}, {0, 30, 50, 0}, {1, 1, 1, 1}, 1, -2},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, -30, -50, 0}, {0, 30, 50, 0}, {1, -1, 1, 1}, 1, -2},
    {{0, 0, 0, 1}, {-1, 0, 0, 0}, {-40, -40, -40, 0}, {40, 40, 40, 0}, {1, 1, 1, 1}, 1, 0},
    {{0, 0, 0, 1}, {-1, 0, 0, 0}, {-40, -40, -40, 0}, {40, 40, 40, 0}, {1, 1, 1, 1}, 1, 0},
    {{0, 0, 0, 1}, {-1, 0, 0, 0}, {-40, -40, -40, 0}, {40, 40, 40, 0}, {1, 1, 1, 1}, 1, 0},
    {{0, 0, 0, 1}, {-1, 0, 0, 0}, {-40, -40, -40, 0}, {40, 40, 40, 0}, {1, 1, 1, 1}, 1, 2},
    {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, -15, -15, 0}, {0, 15, 30, 0}, {1, 1, -1, 1}, 1, 0},
    {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, -15, -15, 0}, {0, 15, 30, 0}, {1, 1, 1, 1}, 1, 0},
    {{0, 0.268f, 0.364f, 1}, {0, 0, 1, 0}, {-90, -100, -60, 0}, {90, 100, 100, 0}, {1, 1, -1, 1}, 1, 0},
    {{0, -0.268f, -0.364f, 1}, {0, 0, 1, 0}, {-90, -100, -60, 0}, {90, 100, 100, 0}, {-1, 1, 1, 1}, 1, 0},
    {{0, 0.839f, 0, 1}, {0, 1, 0, 0}, {-90, 0, -80, 0}, {90, 0, 80, 0}, {1, 1, -1, 1}, 1, 0},
    {{0, -0.839f, 0, 1}, {0, 1, 0, 0}, {-90, 0, -80, 0}, {90, 0, 80, 0}, {-1, 1, 1, 1}, 1, 0},
    {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, -40, -80, 0}, {0, 40, 80, 0}, {1, 1, -1, 1}, 1, 0},
    {{0, 0, 0, 1}, {0, 0, 1, 0}, {0, -40, -80, 0}, {0, 40, 80, 0}, {1, 1, 1, 1}, 1, 0},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, -50, 0}, {0, 0, 50, 0}, {1, 1, 1, 1}, 1, 3},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, 0, -50, 0}, {0, 0, 50, 0}, {1, 1, 1, 1}, 1, 3},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, -20, -10, 0}, {0, 20, 15, 0}, {1, 1, -1, 1}, 1, 3},
    {{0, 0, 0, 1}, {1, 0, 0, 0}, {0, -20, -10, 0}, {0, 20, 15, 0}, {1, -1, -1, 1}, 1, 3},
    {{0.09f, 0, 0, 1}, {1, 0, 0, 0}, {0, -10, -10, 0}, {0, 10, 10, 0}, {1, 1, -1, 1}, 1, 3},
};

// Per lane: copysign(1, s) |s|^w.
float4 ScaleScale(float4 s, float w)
{
    // The aligned SSE store and load need 16-byte alignment. A lane of 4 with w = 0.5 becomes 2
    // and a lane of -4 becomes -2, while w = 0 gives 1 or -1: the sign is kept apart because pow
    // of a negative base with a fractional exponent is NaN.
    alignas(16) float lanes[4];
    _mm_store_ps(lanes, s.v);
    for (float& lane : lanes)
        lane = std::copysign(1.0f, lane) * std::pow(std::fabs(lane), w);
    return float4(_mm_load_ps(lanes));
}

xform Compose(const xform& a, const xform& b) { return mul(a, b); }

// Expresses a in the rotated frame of b. The scale of b is not divided out of the offset, and the
// result carries unit scale. Normalising removes the length error that the product of two nearly
// unit quaternions can have.
xform Relative(const xform& a, const xform& b)
{
    const float4 inverse = quatConj(b.q);
    return xform(quatMulVec(inverse, a.t - b.t), normalize(quatMul(inverse, a.q)), float4(1.0f));
}

// Translation shrinks linearly but scale goes by power, so a scale of 4 at weight 0.5 becomes 2
// and weight 0 leaves a positive scale at the neutral 1 rather than at 0.
xform Scaled(const xform& x, float w) { return xform(w * x.t, quatWeight(x.q, w), ScaleScale(x.s, w)); }

xform Lerp(const xform& out, const xform& in, float w)
{
    alignas(16) float a[4], b[4];
    _mm_store_ps(a, out.s.v);
    _mm_store_ps(b, in.s.v);
    for (int i = 0; i < 4; ++i)
    {
        // A sign cannot be blended, so it switches from out to in once w passes 0.5. Magnitudes
        // are blended geometrically: halfway from 1 to 4 lies 2, not 2.5.
        const float sign = std::copysign(1.0f, w > 0.5f ? b[i] : a[i]);
        a[i] = sign * std::pow(std::fabs(a[i]), 1.0f - w) * std::pow(std::fabs(b[i]), w);
    }
    return xform(out.t + w * (in.t - out.t), quatLerp(out.q, in.q, w), float4(_mm_load_ps(a)));
}

// Every muscle of the body and both hands, with its mask bit, in visiting order.
template <class Visit>
void ForEachMuscle(HumanPose& out, const HumanPose& in, Visit visit)
{
    for (int m = 0; m < HumanTables::kMuscleCount; ++m)
        visit(out.m_DoFArray[m], in.m_DoFArray[m], kMaskFirstMuscleBit + m);
    // The twenty muscles of a hand share a single mask bit, so a mask takes or leaves all fingers
    // of that hand together.
    for (int m = 0; m < HandPose::kMuscleCount; ++m)
        visit(out.m_LeftHandPose.m_DoFArray[m], in.m_LeftHandPose.m_DoFArray[m], kMaskLeftHandBit);
    for (int m = 0; m < HandPose::kMuscleCount; ++m)
        visit(out.m_RightHandPose.m_DoFArray[m], in.m_RightHandPose.m_DoFArray[m], kMaskRightHandBit);
}

// The goals then the root, with their mask bits.
template <class Visit>
void ForEachTransform(HumanPose& out, const HumanPose& in, Visit visit)
{
    for (int g = 0; g < HumanTables::kGoalCount; ++g)
        visit(out.m_GoalArray[g].m_X, in.m_GoalArray[g].m_X, kMaskFirstGoalBit + g);
    visit(out.m_RootX, in.m_RootX, kMaskRootBit);
}

// 32 bits plus 27 make bits 0 to 58, the last being the right hand. The comparison is exact: a
// mask with further bits set is not called full, and then just takes the slower path to the same
// result.
bool IsFull(const HumanPoseMask& mask) { return mask.word0 == 0xFFFFFFFFu && mask.word1 == 0x07FFFFFFu; }
} // namespace human_pose_detail

namespace hpd = human_pose_detail;

namespace HumanTables
{
const char* const* GetNameTable() { return hpd::kNames; }
// The bone must lie in 0 to 23, as the offset index is not checked; -1 would land on the last
// finger muscle name.
const char* GetBoneName(int bone) { return hpd::kNames[kFirstBoneName + bone]; }
const char* GetMuscleName(int muscle) { return hpd::kMuscleNames[muscle]; }
bool IsRequiredBone(int bone) { return bone >= 0 && bone < kBoneCount && ((hpd::kRequiredBones >> bone) & 1u) != 0; }

int MuscleFromBone(int bone, int axis)
{
    if (bone < 0 || bone >= kBoneCount || axis < 0 || axis > 2)
        return -1;
    // The table stores Z first while axis 0 means X, hence the reversal. Bone 3 with axis 0 reads
    // column 2 and gives muscle 22, the left lower leg twist; axis 1 gives -1.
    return hpd::kBoneMuscles[bone][2 - axis];
}

int BoneFromMuscle(int muscle)
{
    // This check also keeps -1 out of the search, where it would match the empty entries of the
    // hips and return bone 0.
    if (muscle < 0 || muscle >= kMuscleCount)
        return -1;
    for (int bone = 0; bone < kBoneCount; ++bone)
    {
        for (int axis = 0; axis < 3; ++axis)
        {
            if (hpd::kBoneMuscles[bone][axis] == muscle)
                return bone;
        }
    }
    return -1;
}

const DefaultBoneRow& GetDefaultBoneRow(int bone) { return hpd::kDefaultRows[bone]; }

// Goals 0 and 1 are the feet and share one turn; the two hands have different ones. Numbers
// outside 0 to 3 get the same turn as goal 3.
float4 GetGoalRotationOffset(int goal)
{
    switch (goal)
    {
    case 0:
    case 1: return float4(0.5f, -0.5f, 0.5f, 0.5f);
    case 2: return float4(0.707107f, 0.0f, 0.707107f, 0.0f);
    default: return float4(0.0f, 0.707107f, 0.0f, 0.707107f);
    }
}
} // namespace HumanTables

void InitFullHumanPoseMask(HumanPoseMask& mask)
{
    mask.word0 = 0xFFFFFFFFu;
    mask.word1 = 0x07FFFFFFu;
}

bool HumanPoseMaskIncludesLegs(const HumanPoseMask& mask)
{
    for (int k = 0; k < 8; ++k)
    {
        // Mask bits lie one above muscle numbers because bit 0 is the root, so 19 to 26 stand for
        // left leg muscles 18 to 25 and 27 to 34 for right leg muscles 26 to 33.
        if (!HumanPoseMaskTest(mask, 19 + k) || !HumanPoseMaskTest(mask, 27 + k))
            return false;
    }
    return true;
}

void HumanPoseResetToIdentity(HumanPose& pose)
{
    pose.m_RootX = xform();
    for (HumanGoal& goal : pose.m_GoalArray)
        goal.m_X = xform();
    // The visitor needs two poses, so the pose is passed twice and the second value ignored.
    hpd::ForEachMuscle(pose, pose, [](float& out, const float&, int) { out = 0.0f; });
}

void HumanPoseCopy(HumanPose& destination, const HumanPose& source, bool keepTransforms)
{
    if (!keepTransforms)
        hpd::ForEachTransform(destination, source, [](xform& out, const xform& in, int) { out = in; });
    hpd::ForEachMuscle(destination, source, [](float& out, const float& in, int) { out = in; });
}

void HumanPoseMaskedCopy(HumanPose& destination, const HumanPose& source, const HumanPoseMask& mask)
{
    if (hpd::IsFull(mask))
    {
        HumanPoseCopy(destination, source, false);
        return;
    }
    hpd::ForEachMuscle(destination, source,
                       [&](float& out, const float& in, int bit) { out = HumanPoseMaskTest(mask, bit) ? in : 0.0f; });
    hpd::ForEachTransform(destination, source,
                          [&](xform& out, const xform& in, int bit) { out = HumanPoseMaskTest(mask, bit) ? in : xform(); });
}

// The output is cleared before the inputs are read, so out must not be one of the poses. Muscles
// and translations are not divided by the total weight: weights adding up to 0.5 give half values.
void HumanPoseWeightedSum(HumanPose& out, const HumanPose* const* poses, const float* weights, uint32_t count)
{
    hpd::ForEachMuscle(out, out, [](float& o, const float&, int) { o = 0.0f; });
    // Rotations start from an all-zero quaternion because they are summed and normalised at the
    // end; scale starts from 1 because it is multiplied.
    hpd::ForEachTransform(out, out, [](xform& o, const xform&, int) { o = xform(float4(0.0f), float4(0.0f), float4(1.0f)); });
    float total = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float w = weights[i];
        total += w;
        hpd::ForEachMuscle(out, *poses[i], [w](float& o, const float& in, int) { o += w * in; });
        hpd::ForEachTransform(out, *poses[i], [w](xform& o, const xform& in, int) {
            o.t = o.t + w * in.t;
            // q and -q are the same rotation but would cancel in a sum, so each input is turned to
            // the side of the running sum. For the first pose the dot product is 0 and it goes in
            // unchanged.
            const float4 q = dot(o.q, in.q) < 0.0f ? -in.q : in.q;
            o.q = o.q + w * q;
            o.s = o.s * hpd::ScaleScale(in.s, w);
        });
    }
    // Weights of 0.3 and 0.5 leave 0.2, which is added to w as a share of the identity. With a
    // count of 0 the rest is 1, so the rotation becomes the identity instead of a zero quaternion
    // that cannot be normalised. Totals above 1 leave nothing.
    const float rest = std::min(std::max(1.0f - total, 0.0f), 1.0f);
    hpd::ForEachTransform(out, out, [rest](xform& o, const xform&, int) {
        o.q = normalize(o.q + float4(0.0f, 0.0f, 0.0f, rest));
    });
}

void HumanPoseLerpMasked(HumanPose& out, const HumanPose& in, float weight, const HumanPoseMask& mask)
{
    // Written as a negated test so that a NaN weight also leaves the pose untouched.
    if (!(weight > 0.0f))
        return;
    // At 1 and above the input is copied exactly, so a weight of 1.5 acts like 1 and never
    // overshoots.
    const bool whole = weight >= 1.0f;
    hpd::ForEachMuscle(out, in, [&](float& o, const float& i, int bit) {
        if (HumanPoseMaskTest(mask, bit))
            o = whole ? i : (1.0f - weight) * o + weight * i;
    });
    hpd::ForEachTransform(out, in, [&](xform& o, const xform& i, int bit) {
        if (HumanPoseMaskTest(mask, bit))
            o = whole ? i : hpd::Lerp(o, i, weight);
    });
}

// Unlike the override blend, the weight has no upper bound here: 2 adds a muscle value twice.
// Transforms are combined by composing the weighted delta on the right of out, not by adding
// components.
void HumanPoseAddMasked(HumanPose& out, const HumanPose& in, float weight, const HumanPoseMask& mask)
{
    if (!(weight > 0.0f))
        return;
    hpd::ForEachMuscle(out, in, [&](float& o, const float& i, int bit) {
        if (HumanPoseMaskTest(mask, bit))
            o += weight * i;
    });
    hpd::ForEachTransform(out, in, [&](xform& o, const xform& i, int bit) {
        if (HumanPoseMaskTest(mask, bit))
            o = hpd::Compose(o, hpd::Scaled(i, weight));
    });
}

// Each result depends on the same element of a and b alone, so out may be either of them.
void HumanPoseCompose(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    for (int g = 0; g < HumanTables::kGoalCount; ++g)
        out.m_GoalArray[g].m_X = hpd::Compose(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
    for (int m = 0; m < HumanTables::kMuscleCount; ++m)
        out.m_DoFArray[m] = a.m_DoFArray[m] + b.m_DoFArray[m];
    for (int m = 0; m < HandPose::kMuscleCount; ++m)
    {
        out.m_LeftHandPose.m_DoFArray[m] = a.m_LeftHandPose.m_DoFArray[m] + b.m_LeftHandPose.m_DoFArray[m];
        out.m_RightHandPose.m_DoFArray[m] = a.m_RightHandPose.m_DoFArray[m] + b.m_RightHandPose.m_DoFArray[m];
    }
    out.m_RootX = hpd::Compose(a.m_RootX, b.m_RootX);
}

// The counterpart of HumanPoseCompose for muscles: 0.7 against a reference of 0.2 gives 0.5, and
// adding that to 0.2 leads back to 0.7.
void HumanPoseRelative(HumanPose& out, const HumanPose& a, const HumanPose& b)
{
    for (int g = 0; g < HumanTables::kGoalCount; ++g)
        out.m_GoalArray[g].m_X = hpd::Relative(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X);
    for (int m = 0; m < HumanTables::kMuscleCount; ++m)
        out.m_DoFArray[m] = a.m_DoFArray[m] - b.m_DoFArray[m];
    for (int m = 0; m < HandPose::kMuscleCount; ++m)
    {
        out.m_LeftHandPose.m_DoFArray[m] = a.m_LeftHandPose.m_DoFArray[m] - b.m_LeftHandPose.m_DoFArray[m];
        out.m_RightHandPose.m_DoFArray[m] = a.m_RightHandPose.m_DoFArray[m] - b.m_RightHandPose.m_DoFArray[m];
    }
    out.m_RootX = hpd::Relative(a.m_RootX, b.m_RootX);
}

void HumanPoseScale(HumanPose& out, const HumanPose& in, float weight)
{
    hpd::ForEachTransform(out, in, [weight](xform& o, const xform& i, int) { o = hpd::Scaled(i, weight); });
    hpd::ForEachMuscle(out, in, [weight](float& o, const float& i, int) { o = weight * i; });
}

void HumanPoseMirror(HumanPose& pose)
{
    // Muscles on the body's midline have no partner to exchange with, so front-back, nod and close
    // values keep their sign while left-right, tilt, turn and twist values change it.
    static const float kSpine[6] = {1, -1, -1, 1, -1, -1};
    static const float kHead[12] = {1, -1, -1, 1, -1, -1, 1, -1, 1, -1, 1, -1};
    for (int m = 0; m < 6; ++m)
        pose.m_DoFArray[m] *= kSpine[m];
    for (int m = 0; m < 12; ++m)
        pose.m_DoFArray[6 + m] *= kHead[m];
    // Limb muscles trade sides without a sign change: 34 to 42 with 43 to 51 for the arms, then 18
    // to 25 with 26 to 33 for the legs.
    for (int m = 0; m < 9; ++m)
        std::swap(pose.m_DoFArray[34 + m], pose.m_DoFArray[43 + m]);
    for (int m = 0; m < 8; ++m)
        std::swap(pose.m_DoFArray[18 + m], pose.m_DoFArray[26 + m]);
    std::swap(pose.m_GoalArray[0].m_X, pose.m_GoalArray[1].m_X);
    std::swap(pose.m_GoalArray[2].m_X, pose.m_GoalArray[3].m_X);
    // A reflection across the plane x = 0 negates x of a position, but y and z of a quaternion,
    // because a rotation axis reflects the opposite way.
    const float4 flipT(-1.0f, 1.0f, 1.0f, 1.0f);
    const float4 flipQ(1.0f, -1.0f, -1.0f, 1.0f);
    for (int g = 0; g < HumanTables::kGoalCount; ++g)
    {
        xform& x = pose.m_GoalArray[g].m_X;
        x.t = x.t * flipT;
        x.q = x.q * flipQ;
        // Goals get an extra half turn in their own frame, about Y for feet and Z for hands, which
        // the root does not. Mirroring twice cancels it, so the first rotation comes back apart
        // from rounding and length.
        const float4 axis = g < 2 ? float4(0.0f, 1.0f, 0.0f, 0.0f) : float4(0.0f, 0.0f, 1.0f, 0.0f);
        x.q = quatMul(normalize(x.q), axis);
    }
    pose.m_RootX.t = pose.m_RootX.t * flipT;
    pose.m_RootX.q = pose.m_RootX.q * flipQ;
    for (int m = 0; m < HandPose::kMuscleCount; ++m)
        std::swap(pose.m_LeftHandPose.m_DoFArray[m], pose.m_RightHandPose.m_DoFArray[m]);
}
} // namespace rezizuv
