/*
 * Builds a reference humanoid, with chosen bones left out where a case needs it, and checks the
 * human setup, the muscle-to-skeleton conversion and the IK solve against it. The retargeting
 * fixture owns the allocator, the humanoid and the poses, and its conversion fills the output pose
 * together with the local and global skeleton poses. The IK fixture builds on it: it converts a
 * rest pose, recomputes the globals and clears the weights, and only then may a test fill in a
 * request and solve. Rotations are compared up to sign and positions by distance, so the
 * tolerances are small numbers rather than exact matches.
 */
#include "Runtime/Animation/Rezizuv/HumanRetarget.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Animation/Rezizuv/InPlaceAllocator.h"
#include "Runtime/Animation/Rezizuv/Skeleton.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"

namespace rezizuv_retarget_test
{
using namespace rezizuv;
using namespace rezizuv::HumanBone;
using animation_test_support::BuildReferenceHumanoid;
using animation_test_support::ReferenceHumanoid;

// Searches the muscle table by name, so the tests do not depend on the order of the muscles. An
// unknown name records a failure without ending the test and yields 0, which keeps the caller's
// array access in range while the run is already marked as failed.
int MuscleNamed(const char* name)
{
    for (int m = 0; m < HumanTables::kMuscleCount; ++m)
    {
        if (std::strcmp(HumanTables::GetMuscleName(m), name) == 0)
            return m;
    }
    ADD_FAILURE() << "no muscle " << name;
    return 0;
}

// Rotations agree up to sign.
float RotationError(float4 a, float4 b) { return 1.0f - std::fabs(dot(a, b)); }

float Distance(float4 a, float4 b) { return length3(a - b); }

HumanPose IdentityPose()
{
    HumanPose pose;
    HumanPoseResetToIdentity(pose);
    return pose;
}

// Member order matters: the allocator comes first because the humanoid is built from it in the
// initializer list and the three poses are created from it in the constructor body. The pose
// pointers are not released here one by one; they stay usable as long as the fixture, and so its
// allocator, exists.
struct Retargeting
{
    memory::ChainedAllocator allocator{1 << 16};
    ReferenceHumanoid humanoid;
    SkeletonPose* local;
    SkeletonPose* global;
    SkeletonPose* scratch;
    HumanPose out = IdentityPose();

    explicit Retargeting(uint32_t omissions = animation_test_support::kHumanoidComplete)
        : humanoid(BuildReferenceHumanoid(allocator, omissions))
    {
        local = CreateSkeletonPose(*humanoid.skeleton, allocator);
        global = CreateSkeletonPose(*humanoid.skeleton, allocator);
        scratch = CreateSkeletonPose(*humanoid.skeleton, allocator);
    }
    const Human& Body() const { return *humanoid.human; }
    // Passes no separate muscle pose, so one pose supplies both the placement of the body and the
    // turns of the joints. The results land in the fixture's `out`, `local` and `global`, so a
    // second call overwrites the first; tests that compare two conversions use two fixtures.
    void Convert(const HumanPose& pose, const xform& avatarX = xform())
    {
        HumanPoseToSkeletonPose(Body(), pose, nullptr, avatarX, out, *local, *global);
    }
    // The node index is cast to unsigned without a check, so ask only for bones the built humanoid
    // has. The reference goes through the skeleton node, not the bone number, because poses are
    // indexed by node.
    float4 LocalRotation(int bone) const { return local->m_X[uint32_t(humanoid.Node(bone))].q; }
};

TEST(HumanSetup, MassesOfAbsentBonesEndOnTheBonesThatCarryThem)
{
    // A default-constructed human supplies the masses before anything is merged. The expected
    // values are sums of these, so the test follows the table if its numbers change.
    const Human defaults;
    const float spine = defaults.m_HumanBoneMass[kSpine], chest = defaults.m_HumanBoneMass[kChest];
    const float neck = defaults.m_HumanBoneMass[kNeck];
    const float shoulders = defaults.m_HumanBoneMass[kLeftShoulder] + defaults.m_HumanBoneMass[kRightShoulder];
    struct Case
    {
        uint32_t omissions;
        float spine, chest;
    };
    using namespace animation_test_support;
    // Each row gives the bones left out and the masses the spine and chest must end with. Without
    // a neck the chest carries chest plus neck; without a chest the spine carries both, and the
    // chest's own entry drops to 0. In the last row the spine takes the chest, the neck and both
    // shoulders.
    const Case cases[] = {
        {kHumanoidComplete, spine, chest},
        {kHumanoidWithoutNeck, spine, chest + neck},
        {kHumanoidWithoutShoulders, spine, chest + shoulders},
        {kHumanoidWithoutChest, spine + chest, 0.0f},
        {kHumanoidWithoutNeck | kHumanoidWithoutChest | kHumanoidWithoutShoulders, spine + chest + neck + shoulders, 0.0f},
    };
    for (const Case& c : cases)
    {
        memory::ChainedAllocator allocator(1 << 16);
        // The ReferenceHumanoid is a temporary that ends with this statement, but the human it
        // points to belongs to the allocator above, so the reference holds for the rest of the
        // loop body.
        const Human& human = *BuildReferenceHumanoid(allocator, c.omissions).human;
        EXPECT_NEAR(human.m_HumanBoneMass[kSpine], c.spine, 1e-6f) << c.omissions;
        EXPECT_NEAR(human.m_HumanBoneMass[kChest], c.chest, 1e-6f) << c.omissions;
        // Mass may only move between bones. Absent bones must hold exactly 0, and the total must
        // still be 1, so a mass that is dropped or added twice shows up here even when the spine
        // and chest look right.
        float total = 0.0f;
        for (int b = 0; b < HumanTables::kBoneCount; ++b)
        {
            total += human.m_HumanBoneMass[b];
            if (human.m_HumanBoneIndex[b] == -1)
            {
                EXPECT_EQ(human.m_HumanBoneMass[b], 0.0f) << c.omissions << " bone " << b;
            }
        }
        EXPECT_NEAR(total, 1.0f, 1e-5f) << c.omissions;
    }
}

TEST(HumanSetup, BodyFrameAndScaleComeFromTheReferencePosture)
{
    Retargeting r;
    const Human& human = r.Body();
    const float4 center = HumanComputeMassCenter(human, *r.humanoid.referencePose);
    // The lower bound keeps the equality below from passing on a degenerate setup in which both
    // the scale and the centre's height are 0.
    EXPECT_GT(human.m_Scale, 0.5f);
    EXPECT_FLOAT_EQ(human.m_Scale, center.y());
    EXPECT_LT(Distance(human.m_RootX.t, center), 1e-6f);
    // Facing +z with the right side toward +x is the identity body frame.
    EXPECT_LT(RotationError(human.m_RootX.q, quatIdentity()), 1e-6f);
    // Measured against its own frame, the reference posture has no body rotation.
    EXPECT_LT(RotationError(HumanComputeBodyRotation(human, *r.humanoid.referencePose), quatIdentity()), 1e-6f);
}

TEST(HumanSetup, HeadFramePointsBackDownTheNeck)
{
    using namespace animation_test_support;
    struct Case
    {
        uint32_t omissions;
        int towards;
        float factor;
    };
    // The nearest bone still present below the head decides the frame, and each step further down
    // halves the factor: neck 1, chest 0.5, spine 0.25. If the chest were 0.4 away, the frame
    // would be 0.5 * 0.4 = 0.2 long. The sign is negative, so the frame's x axis runs opposite to
    // the direction from the head to that bone.
    const Case cases[] = {
        {kHumanoidComplete, kNeck, -1.0f},
        {kHumanoidWithoutNeck, kChest, -0.5f},
        {kHumanoidWithoutNeck | kHumanoidWithoutChest, kSpine, -0.25f},
    };
    for (const Case& c : cases)
    {
        memory::ChainedAllocator allocator(1 << 16);
        const ReferenceHumanoid humanoid = BuildReferenceHumanoid(allocator, c.omissions);
        const SkeletonPose& reference = *humanoid.referencePose;
        const xform& head = reference.m_X[uint32_t(humanoid.Node(kHead))];
        const float4 toward = reference.m_X[uint32_t(humanoid.Node(c.towards))].t - head.t;
        const Axes axes = HumanGetBoneAxes(*humanoid.human, kHead);
        EXPECT_NEAR(axes.m_Length, std::fabs(c.factor) * length3(toward), 1e-5f) << c.omissions;
        // The frame's x axis in the posture: the bone direction scaled by the (negative) factor.
        const float4 xAxis = quatMulVec(normalize(quatMul(head.q, axes.m_PostQ)), float4(1.0f, 0.0f, 0.0f, 0.0f));
        // The fourth lane is set to 0 before normalising, so that only the direction takes part.
        // The length was already checked above and plays no role in this comparison.
        EXPECT_LT(Distance(xAxis, normalize(withW(c.factor * toward, float4(0.0f)))), 1e-5f) << c.omissions;
    }
    // The feet have no bone beyond them: their frames are as long as the ankles are high.
    Retargeting r;
    EXPECT_NEAR(HumanGetFootLength(r.Body(), true), 0.08f, 1e-6f);
    EXPECT_NEAR(HumanGetFootLength(r.Body(), false), 0.08f, 1e-6f);
}

TEST(HumanRetargeting, ZeroMusclesGiveTheDefaultPoseTurnedByEachBonesPreRotation)
{
    Retargeting r;
    r.Convert(IdentityPose());
    const Human& human = r.Body();
    const SkeletonPose& defaults = *human.m_SkeletonPose.Get();
    // Bone 0 is left out. The hips are not placed by a pre-rotation alone but by the body frame,
    // and are checked on their own after the loop.
    for (int bone = 1; bone < HumanTables::kBoneCount; ++bone)
    {
        const int32_t node = r.humanoid.Node(bone);
        const HumanTables::DefaultBoneRow& row = HumanTables::GetDefaultBoneRow(bone);
        // The reference posture has no rotations, so the turn is the row's pre-rotation alone.
        const float4 pre = normalize(float4(row.m_PreQ[0], row.m_PreQ[1], row.m_PreQ[2], row.m_PreQ[3]));
        const float4 expected = normalize(quatMul(defaults.m_X[uint32_t(node)].q, pre));
        EXPECT_LT(RotationError(r.local->m_X[uint32_t(node)].q, expected), 1e-5f) << HumanTables::GetBoneName(bone);
        EXPECT_LT(Distance(r.local->m_X[uint32_t(node)].t, defaults.m_X[uint32_t(node)].t), 1e-6f);
    }
    // Node 0 is the pose's root; the hips sit where the body frame puts them.
    EXPECT_LT(Distance(r.local->m_X[0].t, float4(0.0f)), 1e-6f);
    const uint32_t hips = uint32_t(r.humanoid.Node(kHips));
    // The centre and the body rotation are measured on the converted global pose. Since the pose's
    // root and the avatar transform are both identity, the hips' local position must equal their
    // offset from that centre, turned back by the inverse of the body rotation.
    const float4 center = HumanComputeMassCenter(human, *r.global);
    const float4 body = HumanComputeBodyRotation(human, *r.global);
    EXPECT_LT(Distance(r.local->m_X[hips].t, quatMulVec(quatConj(body), r.global->m_X[hips].t - center)), 1e-5f);
}

TEST(HumanRetargeting, RootAndGoalsMoveIntoTheAvatarSpaceAndFeetGoalsUpToTheAnkles)
{
    Retargeting r;
    HumanPose pose = IdentityPose();
    // Root and goal positions come in units of the human's scale. With scale s the root (0, 1,
    // 0.5) becomes (0, s, 0.5 s), and the avatar's translation of 5 along x is added afterwards
    // without being scaled.
    pose.m_RootX.t = float4(0.0f, 1.0f, 0.5f, 0.0f);
    const float4 turn = normalize(float4(0.0f, 0.0f, 0.38268343f, 0.9238795f)); // 45 degrees about z
    for (int g = 0; g < HumanTables::kGoalCount; ++g)
        pose.m_GoalArray[g].m_X = xform(float4(0.2f * float(g), 0.1f, 0.3f, 0.0f), turn, float4(2.0f, 1.0f, 1.0f, 1.0f));
    xform avatarX;
    avatarX.t = float4(5.0f, 0.0f, 0.0f, 0.0f);
    r.Convert(pose, avatarX);

    const float scale = r.Body().m_Scale;
    const float foot = HumanGetFootLength(r.Body(), true);
    EXPECT_LT(Distance(r.out.m_RootX.t, float4(5.0f, scale, 0.5f * scale, 0.0f)), 1e-5f);
    EXPECT_LT(Distance(r.local->m_X[0].t, r.out.m_RootX.t), 1e-6f);
    for (int g = 0; g < HumanTables::kGoalCount; ++g)
    {
        // The first two goals are the feet, the rest the hands. Goal 1 at x = 0.2 is first placed
        // at 5 + 0.2 * scale; only a foot is then shifted from there along its own axis. The left
        // foot's length serves for both feet, as the two are equal in the reference humanoid.
        const float4 placed = avatarX.t + pose.m_GoalArray[g].m_X.t * scale;
        // Along the goal's own -x, the x scale of 2 doubling the length.
        const float4 expected = g < 2 ? placed + quatMulVec(turn, float4(-2.0f * foot, 0.0f, 0.0f, 0.0f)) : placed;
        EXPECT_LT(Distance(r.out.m_GoalArray[g].m_X.t, expected), 1e-5f) << "goal " << g;
        EXPECT_LT(RotationError(r.out.m_GoalArray[g].m_X.q, turn), 1e-6f) << "goal " << g;
    }
}

TEST(HumanRetargeting, AMusclePosePlacesTheHipsByThePoseButTurnsTheJointsByItsOwnMuscles)
{
    // Both poses set different leg muscles, and only the body pose bends the spine. Whatever comes
    // from the wrong pose therefore changes a joint that the comparisons below look at. The two
    // values for goal 2 differ for the same reason.
    HumanPose body = IdentityPose(), muscles = IdentityPose();
    body.m_DoFArray[MuscleNamed("Left Upper Leg Front-Back")] = 0.8f;
    body.m_DoFArray[MuscleNamed("Spine Front-Back")] = -0.5f;
    body.m_GoalArray[2].m_X.t = float4(1.0f, 0.0f, 0.0f, 0.0f);
    muscles.m_DoFArray[MuscleNamed("Left Arm Down-Up")] = 0.6f;
    muscles.m_DoFArray[MuscleNamed("Right Upper Leg Front-Back")] = -0.4f;
    muscles.m_GoalArray[2].m_X.t = float4(0.0f, 2.0f, 0.0f, 0.0f);

    Retargeting both, bodyOnly, musclesOnly;
    HumanPoseToSkeletonPose(both.Body(), body, &muscles, xform(), both.out, *both.local, *both.global);
    bodyOnly.Convert(body);
    musclesOnly.Convert(muscles);

    const uint32_t hips = uint32_t(both.humanoid.Node(kHips));
    EXPECT_LT(Distance(both.local->m_X[hips].t, bodyOnly.local->m_X[hips].t), 1e-6f);
    EXPECT_LT(RotationError(both.local->m_X[hips].q, bodyOnly.local->m_X[hips].q), 1e-7f);
    // Guards the two checks above: the poses must lead to different hip rotations, otherwise a
    // conversion that took the hips from the muscle pose would pass as well.
    EXPECT_GT(RotationError(both.local->m_X[hips].q, musclesOnly.local->m_X[hips].q), 1e-5f);
    for (int bone : {kLeftUpperArm, kRightUpperLeg, kLeftUpperLeg, kSpine})
        EXPECT_LT(RotationError(both.LocalRotation(bone), musclesOnly.LocalRotation(bone)), 1e-7f) << HumanTables::GetBoneName(bone);
    EXPECT_LT(Distance(both.out.m_GoalArray[2].m_X.t, musclesOnly.out.m_GoalArray[2].m_X.t), 1e-6f);
    // The body pose had -0.5 here. The output pose carries the muscles that turned the joints, so
    // the body pose's spine value must not show up in it.
    EXPECT_EQ(both.out.m_DoFArray[MuscleNamed("Spine Front-Back")], 0.0f);
}

TEST(HumanRetargeting, FingerMusclesReachTheFingersOfPresentHandsOnly)
{
    for (bool hasLeft : {true, false})
    {
        Retargeting r;
        r.humanoid.human->m_HasLeftHand = hasLeft;
        HumanPose pose = IdentityPose();
        for (float& value : pose.m_LeftHandPose.m_DoFArray)
            value = 0.5f;
        for (float& value : pose.m_RightHandPose.m_DoFArray)
            value = -0.5f;
        // The baseline gets the same hand flag and an identity pose, so the only difference
        // between the two conversions is the finger values.
        Retargeting rest;
        rest.humanoid.human->m_HasLeftHand = hasLeft;
        rest.Convert(IdentityPose());
        r.Convert(pose);
        for (int side = 0; side < 2; ++side)
        {
            const Hand& hand = side == 0 ? *r.Body().m_LeftHand.Get() : *r.Body().m_RightHand.Get();
            const uint32_t node = uint32_t(hand.m_HandBoneIndex[4]); // index finger, middle phalanx
            // The right hand stays present in both rounds and must move each time; the left one
            // only while its flag is set. The threshold of 1e-4 on the rotation error corresponds
            // to a turn of about 1.6 degrees, well above rounding noise.
            const bool expectMoved = side == 1 || hasLeft;
            const float moved = RotationError(r.local->m_X[node].q, rest.local->m_X[node].q);
            EXPECT_EQ(moved > 1e-4f, expectMoved) << "side " << side << " left hand present " << hasLeft;
        }
    }
}

TEST(HumanRetargeting, MusclesOfAbsentBonesMoveToTheBonesThatTakeOver)
{
    using namespace animation_test_support;
    struct Case
    {
        uint32_t omissions;
        const char* from;
        float value;
        const char* to;
        float added;
    };
    // Neck and chest muscles pass over in full. A shoulder passes on only a share: 0.15 of its
    // down-up and 0.28125 of its front-back value, with the sign kept, so 0.5 of right front-back
    // adds 0.5 * 0.28125 = 0.140625.
    const Case cases[] = {
        {kHumanoidWithoutNeck, "Neck Nod Down-Up", 0.2f, "Head Nod Down-Up", 0.2f},
        {kHumanoidWithoutNeck, "Neck Turn Left-Right", -0.4f, "Head Turn Left-Right", -0.4f},
        {kHumanoidWithoutChest, "Chest Front-Back", 0.3f, "Spine Front-Back", 0.3f},
        {kHumanoidWithoutShoulders, "Left Shoulder Down-Up", 1.0f, "Left Arm Down-Up", 0.15f},
        {kHumanoidWithoutShoulders, "Left Shoulder Front-Back", 1.0f, "Left Arm Front-Back", 0.28125f},
        {kHumanoidWithoutShoulders, "Right Shoulder Down-Up", -1.0f, "Right Arm Down-Up", -0.15f},
        {kHumanoidWithoutShoulders, "Right Shoulder Front-Back", 0.5f, "Right Arm Front-Back", 0.140625f},
        // Present bones keep their own muscles.
        {kHumanoidComplete, "Neck Nod Down-Up", 0.2f, "Head Nod Down-Up", 0.0f},
        {kHumanoidComplete, "Left Shoulder Down-Up", 1.0f, "Left Arm Down-Up", 0.0f},
    };
    for (const Case& c : cases)
    {
        memory::ChainedAllocator allocator(1 << 16);
        const Human& human = *BuildReferenceHumanoid(allocator, c.omissions).human;
        HumanPose pose = IdentityPose();
        const int from = MuscleNamed(c.from), to = MuscleNamed(c.to);
        pose.m_DoFArray[from] = c.value;
        // The receiving muscle starts at 0.1 to tell adding from overwriting: a neck nod of 0.2
        // must give 0.3 on the head, not 0.2.
        pose.m_DoFArray[to] = 0.1f;
        HumanMoveMissingBoneMuscles(human, pose);
        // A row that adds nothing stands for a present bone, whose source muscle must keep its
        // value. In the other rows the source must be cleared, otherwise moving the muscles a
        // second time would add them again.
        const bool moved = c.added != 0.0f;
        EXPECT_FLOAT_EQ(pose.m_DoFArray[to], 0.1f + c.added) << c.from;
        EXPECT_EQ(pose.m_DoFArray[from], moved ? 0.0f : c.value) << c.from;
    }
}

TEST(HumanRetargeting, WithoutNeckTheHeadTurnsByBothNods)
{
    // The neck's 0.2 and the head's own 0.1 must act like a single head nod of 0.3. The third
    // fixture, left at rest, proves that the head turned at all, since two unmoved heads would
    // match too.
    Retargeting split(animation_test_support::kHumanoidWithoutNeck);
    HumanPose pose = IdentityPose();
    pose.m_DoFArray[MuscleNamed("Neck Nod Down-Up")] = 0.2f;
    pose.m_DoFArray[MuscleNamed("Head Nod Down-Up")] = 0.1f;
    split.Convert(pose);

    Retargeting joined(animation_test_support::kHumanoidWithoutNeck);
    HumanPose single = IdentityPose();
    single.m_DoFArray[MuscleNamed("Head Nod Down-Up")] = 0.3f;
    joined.Convert(single);

    EXPECT_LT(RotationError(split.LocalRotation(kHead), joined.LocalRotation(kHead)), 1e-6f);
    Retargeting still(animation_test_support::kHumanoidWithoutNeck);
    still.Convert(IdentityPose());
    EXPECT_GT(RotationError(split.LocalRotation(kHead), still.LocalRotation(kHead)), 1e-4f);
    EXPECT_EQ(split.out.m_DoFArray[MuscleNamed("Neck Nod Down-Up")], 0.0f);
}

TEST(HumanRetargeting, MassCentreIsZeroWhenNothingWeighs)
{
    Retargeting r;
    Human& weightless = *r.humanoid.human;
    for (float& mass : weightless.m_HumanBoneMass)
        mass = 0.0f;
    // With no mass there is nothing to divide the weighted sum by. The exact comparisons also fail
    // on NaN, so they catch a division by zero.
    const float4 center = HumanComputeMassCenter(weightless, *r.humanoid.referencePose);
    EXPECT_EQ(center.x(), 0.0f);
    EXPECT_EQ(center.y(), 0.0f);
    EXPECT_EQ(center.z(), 0.0f);
    EXPECT_EQ(center.w(), 0.0f);
}

TEST(HumanRetargeting, LowerArmCentreLiesBetweenUpperArmAndHand)
{
    Retargeting r;
    const SkeletonPose& g = *r.humanoid.referencePose;
    const auto at = [&](int bone) { return g.m_X[uint32_t(r.humanoid.Node(bone))].t; };
    EXPECT_LT(Distance(HumanBoneCenter(r.Body(), g, kLeftLowerArm), (at(kLeftUpperArm) + at(kLeftHand)) * 0.5f), 1e-6f);
    EXPECT_LT(Distance(HumanBoneCenter(r.Body(), g, kRightLowerArm), (at(kRightLowerArm) + at(kRightHand)) * 0.5f), 1e-6f);
    EXPECT_LT(Distance(HumanBoneCenter(r.Body(), g, kHead), at(kHead)), 1e-6f);
}

TEST(HumanRetargeting, TwistMovesFromEachLimbBoneToItsChild)
{
    struct Case
    {
        int bone, child;
        // A pointer to member lets the table name the fraction that governs each limb bone, so one
        // loop body serves the arms and the legs.
        float Human::*fraction;
    };
    const Case cases[] = {
        {kLeftLowerArm, kLeftHand, &Human::m_ForeArmTwist},     {kRightLowerArm, kRightHand, &Human::m_ForeArmTwist},
        {kLeftUpperArm, kLeftLowerArm, &Human::m_ArmTwist},     {kRightUpperArm, kRightLowerArm, &Human::m_ArmTwist},
        {kLeftLowerLeg, kLeftFoot, &Human::m_LegTwist},         {kRightLowerLeg, kRightFoot, &Human::m_LegTwist},
        {kLeftUpperLeg, kLeftLowerLeg, &Human::m_UpperLegTwist}, {kRightUpperLeg, kRightLowerLeg, &Human::m_UpperLegTwist},
    };
    for (const Case& c : cases)
    {
        Retargeting r;
        Human& human = *r.humanoid.human;
        // A fraction of 1 leaves a bone's twist where it is. Setting all four to 1 and then only
        // the tested one to 0.5 isolates one bone and its child; otherwise a neighbouring limb
        // segment would also change the measured chain.
        human.m_ArmTwist = human.m_ForeArmTwist = human.m_UpperLegTwist = human.m_LegTwist = 1.0f;
        human.*c.fraction = 0.5f;
        HumanPose pose = IdentityPose();
        pose.m_DoFArray[HumanTables::MuscleFromBone(c.bone, 0)] = 0.6f;
        for (int axis = 1; axis < 3; ++axis)
        {
            // A negative index means that the bone has no muscle on this axis, so it must not be
            // used to index the pose. Swing is added where possible to show that moving the twist
            // leaves it alone.
            const int swing = HumanTables::MuscleFromBone(c.bone, axis);
            if (swing >= 0)
                pose.m_DoFArray[swing] = 0.3f;
        }
        // The child gets a twist of its own, so that the moved half must be combined with it
        // instead of replacing it.
        const int childTwist = HumanTables::MuscleFromBone(c.child, 0);
        if (childTwist >= 0)
            pose.m_DoFArray[childTwist] = -0.2f;
        r.Convert(pose);

        const Skeleton& skeleton = *r.humanoid.skeleton;
        const int32_t node = r.humanoid.Node(c.bone);
        float4 before;
        // The axes and the combined rotation are read before the distribution, because that
        // changes the local pose in place.
        SkeletonGetDoF(before, skeleton, *r.local, node);
        const float4 chainBefore = normalize(quatMul(r.LocalRotation(c.bone), r.LocalRotation(c.child)));
        HumanDistributeTwists(human, *r.local, *r.scratch);
        float4 after;
        SkeletonGetDoF(after, skeleton, *r.local, node);
        const char* name = HumanTables::GetBoneName(c.bone);
        // At a fraction of 0.5 the bone keeps half of its twist and the child takes up the rest.
        // The product of the two rotations must therefore stay the same: whatever is attached to
        // the child does not turn, only the share between the two bones changes.
        EXPECT_NEAR(after.x(), 0.5f * before.x(), 2e-3f) << name;
        EXPECT_NEAR(after.y(), before.y(), 2e-3f) << name;
        EXPECT_NEAR(after.z(), before.z(), 2e-3f) << name;
        const float4 chainAfter = normalize(quatMul(r.LocalRotation(c.bone), r.LocalRotation(c.child)));
        EXPECT_LT(RotationError(chainAfter, chainBefore), 1e-5f) << name;
    }
}

TEST(HumanRetargeting, PostRotationIsAppliedAndRemoved)
{
    Retargeting r;
    const int32_t node = r.humanoid.Node(kLeftUpperArm);
    const float4 q = normalize(float4(0.1f, 0.2f, 0.3f, 0.9f));
    // The axes are looked up by human bone, while the apply and remove functions take a skeleton
    // node. Both are plain integers, so mixing them up compiles and silently uses another bone.
    // Applying multiplies the post-rotation on the right, and removing it must give back the
    // original rotation.
    const float4 post = HumanGetBoneAxes(r.Body(), kLeftUpperArm).m_PostQ;
    EXPECT_LT(RotationError(HumanApplyPostRotation(r.Body(), node, q), normalize(quatMul(q, post))), 1e-6f);
    EXPECT_LT(RotationError(HumanRemovePostRotation(r.Body(), node, HumanApplyPostRotation(r.Body(), node, q)), q), 1e-6f);
}
TEST(HumanSetup, CreatedHumansHaveTheirArraysOrNothing)
{
    // Both allocators in this test work on the same buffer. The first human lives only inside the
    // inner block, because the second allocator starts over on the same memory.
    alignas(16) static uint8_t buffer[4096];
    {
        memory::InPlaceAllocator allocator(buffer, sizeof(buffer));
        Human* human = CreateHuman(nullptr, nullptr, 2, 3, allocator);
        ASSERT_NE(human, nullptr);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(human) % 16, 0u);
        EXPECT_EQ(human->m_HandlesCount, 2u);
        EXPECT_EQ(human->m_ColliderCount, 3u);
        ASSERT_FALSE(human->m_ColliderArray.IsNull());
        // The last element is checked, not the first, to show that the defaults reach the end of
        // the array.
        EXPECT_EQ(human->m_ColliderArray[2].m_Type, 1u);
        EXPECT_EQ(human->m_Handles[1].m_ID, 0xFFFFFFFFu);
        EXPECT_EQ(human->m_HumanBoneIndex[23], -1);
        EXPECT_EQ(human->m_ColliderIndex[0], -1);
        EXPECT_EQ(human->m_Scale, 1.0f);
    }
    // Room for the record but not for its colliders: no record with a count and no array.
    memory::InPlaceAllocator small(buffer, uint32_t(sizeof(Human)) + 16);
    // After the record only 16 bytes are left, too few for four colliders. The creation must then
    // fail as a whole and return null.
    EXPECT_EQ(CreateHuman(nullptr, nullptr, 0, 4, small), nullptr);
}

TEST(HumanSetup, CollidersAreNumberedDenselyOverThePresentBones)
{
    using namespace animation_test_support;
    memory::ChainedAllocator allocator(1 << 16);
    const Human& human =
        *BuildReferenceHumanoid(allocator, kHumanoidWithoutNeck | kHumanoidWithoutChest | kHumanoidWithoutShoulders).human;
    // Runs ahead only on present bones, so a bone that follows an absent one gets the next number
    // and no collider is left unused. After the loop it must equal the collider count.
    int32_t expected = 0;
    for (int bone = 0; bone < HumanTables::kBoneCount; ++bone)
    {
        if (human.m_HumanBoneIndex[bone] == -1)
        {
            EXPECT_EQ(human.m_ColliderIndex[bone], -1) << HumanTables::GetBoneName(bone);
            continue;
        }
        EXPECT_EQ(human.m_ColliderIndex[bone], expected++) << HumanTables::GetBoneName(bone);
    }
    EXPECT_EQ(uint32_t(expected), human.m_ColliderCount);
}

TEST(HumanSetup, CollidersStopAtTheEndOfTheirArray)
{
    memory::ChainedAllocator allocator(1 << 16);
    const ReferenceHumanoid humanoid = BuildReferenceHumanoid(allocator);
    Human& human = *humanoid.human;
    // The builder has already numbered the colliders. The old numbers are cleared first, or a bone
    // past the limit would still hold one and the test could not tell whether this call had
    // written it.
    for (int32_t& index : human.m_ColliderIndex)
        index = -1;
    // Only the count is lowered, the array keeps its size. A build that ignored the count would
    // therefore show up as an index of 3 or more in the loop below.
    human.m_ColliderCount = 3;
    HumanBuildColliders(human, *humanoid.referencePose);
    for (int bone = 0; bone < HumanTables::kBoneCount; ++bone)
        EXPECT_EQ(human.m_ColliderIndex[bone], bone < 3 ? bone : -1) << HumanTables::GetBoneName(bone);
}

TEST(HumanSetup, CollidersAreSizedFromBoneLengthsAndBodyWidths)
{
    Retargeting r;
    const Human& human = r.Body();
    const float A = 0.36f, B = 0.2f; // upper arms and upper legs apart in the reference posture
    struct Case
    {
        int bone;
        float tx, ty, sx, sy, sz; // as multiples of the bone length L, or of A / B where noted
        uint32_t type, motionY;
        float minX, maxX, maxY, maxZ;
    };
    // -1 in ty, sy or sz marks a lane the table leaves at its default (0 and 1).
    const auto L = [&](int bone) { return HumanGetBoneAxes(human, bone).m_Length; };
    // With A = 0.36 the left foot's collider is 0.85 * 0.36 = 0.306 high and 0.4 * 0.36 = 0.144
    // deep, and sits 0.25 * 0.306 = 0.0765 below its bone. The head's is 0.6 * 0.36 = 0.216 along
    // the bone. The two lower arms differ only in their x limits, -130 to 0 on the left and 0 to
    // 130 on the right.
    const Case cases[] = {
        {kHips, 0.0f, -1.0f, L(kHips), B, 1.5f * B, 1, 0, 0, 0, 0, 0},
        {kLeftFoot, 0.5f * L(kLeftFoot), -0.25f * 0.85f * A, L(kLeftFoot), 0.85f * A, 0.4f * A, 1, 2, -45, 20, 30, 50},
        {kHead, 0.5f * L(kHead), 0.2f * 0.6f * A, 0.6f * A, 0.45f * A, 0.4f * A, 2, 2, -5, 8, 20, 10},
        {kLeftLowerArm, 0.5f * L(kLeftLowerArm), -1.0f, L(kLeftLowerArm), 0.25f * L(kLeftLowerArm), 0.25f * L(kLeftLowerArm),
         4, 1, -130, 0, 5, 20},
        {kRightLowerArm, 0.5f * L(kRightLowerArm), -1.0f, L(kRightLowerArm), 0.25f * L(kRightLowerArm),
         0.25f * L(kRightLowerArm), 4, 1, 0, 130, 5, 20},
        {kLeftEye, 0.5f * L(kLeftEye), -1.0f, L(kLeftEye), -1.0f, -1.0f, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases)
    {
        const Collider& collider = human.m_ColliderArray[uint32_t(human.m_ColliderIndex[c.bone])];
        const char* name = HumanTables::GetBoneName(c.bone);
        EXPECT_NEAR(collider.m_X.t.x(), c.tx, 1e-6f) << name;
        EXPECT_NEAR(collider.m_X.t.y(), c.ty == -1.0f ? 0.0f : c.ty, 1e-6f) << name;
        EXPECT_NEAR(collider.m_X.s.x(), c.sx, 1e-6f) << name;
        EXPECT_NEAR(collider.m_X.s.y(), c.sy == -1.0f ? 1.0f : c.sy, 1e-6f) << name;
        EXPECT_NEAR(collider.m_X.s.z(), c.sz == -1.0f ? 1.0f : c.sz, 1e-6f) << name;
        EXPECT_LT(RotationError(collider.m_X.q, quatIdentity()), 1e-7f) << name;
        EXPECT_EQ(collider.m_Type, c.type) << name;
        EXPECT_EQ(collider.m_YMotionType, c.motionY) << name;
        EXPECT_EQ(collider.m_MinLimitX, c.minX) << name;
        EXPECT_EQ(collider.m_MaxLimitX, c.maxX) << name;
        EXPECT_EQ(collider.m_MaxLimitY, c.maxY) << name;
        EXPECT_EQ(collider.m_MaxLimitZ, c.maxZ) << name;
    }
}
// A retargeted rest pose with its global pose made current, ready for the IK pass.
struct Solving : Retargeting
{
    HumanPose request = IdentityPose();

    explicit Solving(uint32_t omissions = animation_test_support::kHumanoidComplete) : Retargeting(omissions)
    {
        Convert(IdentityPose());
        // The solve works on local and global poses together, so the globals must match the locals
        // before it starts. All weights are then set to 0, and a test switches on only the goal or
        // look-at it is about.
        SkeletonPoseComputeGlobal(*humanoid.skeleton, *local, *global);
        request.m_LookAtWeight = float4(0.0f);
        for (HumanGoal& goal : request.m_GoalArray)
            goal.m_WeightT = goal.m_WeightR = 0.0f;
    }
    void Solve() { HumanSolveIK(Body(), request, *local, *global, *scratch); }
    // Returns a reference into the live global pose, so its value changes with the next solve.
    // Tests that need the state from before a solve copy it into a variable first.
    const xform& G(int bone) const { return global->m_X[uint32_t(humanoid.Node(bone))]; }
    // The midpoint of the eyes is taken from the default pose in the head's space, then scaled,
    // turned and moved by the head's current global transform. After a solve it therefore gives
    // the new eye centre. Both eyes must be present.
    float4 EyeCentre() const
    {
        const SkeletonPose& defaults = *Body().m_SkeletonPose.Get();
        const float4 mid = (defaults.m_X[uint32_t(humanoid.Node(kLeftEye))].t +
                            defaults.m_X[uint32_t(humanoid.Node(kRightEye))].t) * 0.5f;
        return G(kHead).t + quatMulVec(G(kHead).q, G(kHead).s * mid);
    }
    // The look direction is the negative y axis of the head's frame, which only exists once the
    // post-rotation is applied; the node's own rotation would give another axis. The first look-at
    // test confirms that it points along +z at rest.
    float4 HeadAim() const
    {
        const float4 frame = HumanApplyPostRotation(Body(), humanoid.Node(kHead), G(kHead).q);
        return quatMulVec(frame, float4(0.0f, -1.0f, 0.0f, 0.0f));
    }
};

// The cosine is clamped because rounding can push it just past 1, where acos gives NaN. A
// zero-length vector makes it 0/0; fmax then picks -1 over the NaN and the result is 180 degrees,
// so a check for a small angle fails instead of passing by accident.
float AngleBetween(float4 a, float4 b)
{
    const float c = dot3(a, b).x() / (length3(a) * length3(b));
    return std::acos(std::fmin(std::fmax(c, -1.0f), 1.0f)) * 57.29578f;
}

TEST(HumanIK, LookAtRunsOnlyWithAClampWeight)
{
    Solving s;
    EXPECT_LT(AngleBetween(s.HeadAim(), float4(0.0f, 0.0f, 1.0f, 0.0f)), 0.01f); // the head looks ahead
    std::vector<xform> before(s.local->m_X.Get(), s.local->m_X.Get() + s.local->m_Count);
    s.request.m_LookAtPosition = s.G(kHead).t + float4(1.0f, 0.3f, 1.0f, 0.0f);
    // The first component is the clamp weight. At 0 it must switch the look-at off even though the
    // other three weights are full. The comparison is bytewise over the whole local pose, so even
    // a harmless renormalisation would count as a change.
    s.request.m_LookAtWeight = float4(0.0f, 1.0f, 1.0f, 1.0f);
    s.Solve();
    for (uint32_t n = 0; n < s.local->m_Count; ++n)
        EXPECT_EQ(std::memcmp(&before[n], &s.local->m_X[n], sizeof(xform)), 0) << "node " << n;
}

TEST(HumanIK, TheClampWeightNarrowsTheConeTheHeadMayTurnIn)
{
    // The target is about 27 degrees off the head's aim: inside the 45-degree cone of clamp 0.5,
    // outside the zero-degree cone of clamp 1, where the turn is cut back.
    const float4 forward(0.0f, 0.0f, 1.0f, 0.0f);
    float turned[2];
    const float clamps[] = {0.5f, 1.0f};
    for (int i = 0; i < 2; ++i)
    {
        Solving s;
        s.request.m_LookAtPosition = s.EyeCentre() + float4(0.5f, 0.0f, 1.0f, 0.0f);
        // The body weight in the second component is 0, so the spine takes no part and only the
        // head's turn is measured.
        s.request.m_LookAtWeight = float4(clamps[i], 0.0f, 1.0f, 0.0f);
        s.Solve();
        turned[i] = AngleBetween(s.HeadAim(), forward);
        if (i == 0)
        {
            EXPECT_LT(AngleBetween(s.HeadAim(), s.request.m_LookAtPosition - s.EyeCentre()), 0.5f);
        }
    }
    // With clamp 0.5 the head reached the target. With clamp 1 it must end at least half a degree
    // short of that.
    EXPECT_LT(turned[1], turned[0] - 0.5f);
}

TEST(HumanIK, TheBodyTurnIsSharedWithTheChestOnlyWhenThereIsOne)
{
    using namespace animation_test_support;
    struct Case
    {
        uint32_t omissions;
        float spineShare;
    };
    const Case cases[] = {{kHumanoidComplete, 0.5f}, {kHumanoidWithoutChest, 1.0f}};
    for (const Case& c : cases)
    {
        Solving s(c.omissions);
        const float4 target = s.G(kHead).t + float4(0.4f, 0.2f, 1.0f, 0.0f);
        float4 expected;
        const float4 frame = HumanApplyPostRotation(s.Body(), s.humanoid.Node(kHead), s.G(kHead).q);
        // The expected turn must be computed before the solve, while spine and head are still at
        // rest. It is a world-space rotation, hence multiplied on the left of the old spine
        // rotation below. The spine takes half of it when there is a chest and the whole turn
        // otherwise.
        HumanAimRotation(expected, s.G(kSpine).t, s.G(kHead).t, frame, float4(0.0f, 1.0f, 0.0f, 0.0f), target,
                         float4(c.spineShare));
        const float4 spineBefore = s.G(kSpine).q;
        s.request.m_LookAtPosition = target;
        s.request.m_LookAtWeight = float4(0.5f, 1.0f, 0.0f, 0.0f);
        s.Solve();
        EXPECT_LT(RotationError(s.G(kSpine).q, normalize(quatMul(expected, spineBefore))), 1e-4f) << c.omissions;
    }
}

TEST(HumanIK, TheNeckTakesHalfTheHeadTurnWhenPresent)
{
    using namespace animation_test_support;
    for (uint32_t omissions : {uint32_t(kHumanoidComplete), uint32_t(kHumanoidWithoutNeck)})
    {
        Solving s(omissions);
        // The bone checked beside the head is the neck if present, otherwise the chest. The head
        // must reach the target in both cases, but only a neck may share the turn; a chest
        // standing in its place must keep its local rotation.
        const int below = omissions == kHumanoidComplete ? kNeck : kChest;
        const float4 belowBefore = s.LocalRotation(below);
        s.request.m_LookAtPosition = s.EyeCentre() + float4(-0.4f, 0.3f, 1.0f, 0.0f);
        s.request.m_LookAtWeight = float4(0.5f, 0.0f, 1.0f, 0.0f);
        s.Solve();
        EXPECT_LT(AngleBetween(s.HeadAim(), s.request.m_LookAtPosition - s.EyeCentre()), 0.5f) << omissions;
        const float moved = RotationError(s.LocalRotation(below), belowBefore);
        if (below == kNeck)
        {
            EXPECT_GT(moved, 1e-4f);
        }
        else
        {
            EXPECT_LT(moved, 1e-7f);
        }
    }
}

TEST(HumanIK, GoalPositionsAreReachedFromFullWeightOn)
{
    struct Case
    {
        float weight;
        bool reaches;
    };
    // A weight of 2 must act like 1 and not overshoot the goal. At 0.5 the limb may go only part
    // of the way, so it must miss by more than 0.01.
    const Case cases[] = {{1.0f, true}, {2.0f, true}, {0.5f, false}};
    for (const Case& c : cases)
    {
        for (int g = 0; g < HumanTables::kGoalCount; ++g)
        {
            Solving s;
            static const int ends[] = {kLeftFoot, kRightFoot, kLeftHand, kRightHand};
            static const int tops[] = {kLeftUpperLeg, kRightUpperLeg, kLeftUpperArm, kRightUpperArm};
            // Well within reach (legs 0.87, arms 0.52 long), so no stretching is needed.
            static const float4 offsets[] = {float4(0.0f, -0.7f, 0.25f, 0.0f), float4(0.05f, -0.65f, 0.3f, 0.0f),
                                             float4(-0.2f, -0.2f, 0.2f, 0.0f), float4(0.25f, 0.1f, 0.2f, 0.0f)};
            // The goal is set relative to the top of the limb, which keeps its distance known. The
            // first leg offset is about 0.74 long against a reach of 0.87, the first arm offset
            // about 0.35 against 0.52.
            const float4 goal = s.G(tops[g]).t + offsets[g];
            s.request.m_GoalArray[g].m_X.t = goal;
            s.request.m_GoalArray[g].m_WeightT = c.weight;
            s.Solve();
            const float missed = Distance(s.G(ends[g]).t, goal);
            if (c.reaches)
            {
                EXPECT_LT(missed, 1e-4f) << "goal " << g << " weight " << c.weight;
            }
            else
            {
                EXPECT_GT(missed, 1e-2f) << "goal " << g << " weight " << c.weight;
            }
            // Globals were kept current for the whole chain.
            SkeletonPose& fresh = *CreateSkeletonPose(*s.humanoid.skeleton, s.allocator);
            // The solve updates local and global poses side by side. Recomputing the globals from
            // the locals shows that the two still agree at the limb's end.
            SkeletonPoseComputeGlobal(*s.humanoid.skeleton, *s.local, fresh);
            EXPECT_LT(Distance(fresh.m_X[uint32_t(s.humanoid.Node(ends[g]))].t, s.G(ends[g]).t), 1e-5f);
        }
    }
}

TEST(HumanIK, GoalRotationsBlendInTheNearerHemisphere)
{
    Solving s;
    const int32_t hand = s.humanoid.Node(kLeftHand);
    const float4 current = HumanApplyPostRotation(s.Body(), hand, s.G(kLeftHand).q);
    // The negated quaternion is the same rotation. A plain blend at 0.5 would give 0.5 * q - 0.5 *
    // q = 0, which has no direction to normalise; choosing the nearer sign first leaves the hand
    // where it is.
    s.request.m_GoalArray[2].m_X.q = -current;
    s.request.m_GoalArray[2].m_WeightR = 0.5f;
    s.Solve();
    EXPECT_LT(RotationError(HumanApplyPostRotation(s.Body(), hand, s.G(kLeftHand).q), current), 1e-5f);

    // A real turn: the hand's frame ends on the goal and the hand's position does not move.
    Solving t;
    const float4 position = t.G(kRightHand).t;
    const float4 turn = normalize(float4(0.3f, 0.0f, 0.2f, 0.9f));
    const float4 goal = normalize(quatMul(turn, HumanApplyPostRotation(t.Body(), t.humanoid.Node(kRightHand), t.G(kRightHand).q)));
    t.request.m_GoalArray[3].m_X.q = goal;
    t.request.m_GoalArray[3].m_WeightR = 1.0f;
    t.Solve();
    EXPECT_LT(RotationError(HumanApplyPostRotation(t.Body(), t.humanoid.Node(kRightHand), t.G(kRightHand).q), goal), 1e-5f);
    EXPECT_LT(Distance(t.G(kRightHand).t, position), 1e-5f);
}

TEST(HumanIK, AimRotationOfCoincidentPointsIsTheIdentity)
{
    float4 out;
    const float4 p(1.0f, 2.0f, 3.0f, 0.0f);
    // Pivot, aimed point and target are the same point, so no direction can be formed. The full
    // weight makes sure that the identity comes from this case and not from a weight of 0.
    HumanAimRotation(out, p, p, quatIdentity(), float4(0.0f, 1.0f, 0.0f, 0.0f), p, float4(1.0f));
    EXPECT_LT(RotationError(out, quatIdentity()), 1e-7f);
}
} // namespace rezizuv_retarget_test
