/*
 * Checks the human pose functions by running them on poses that MakePose fills from a seed and
 * comparing results with the inputs. The helpers split the comparisons in two: SameBits, SameHand
 * and SamePose are for results that must be carried over exactly, ExpectNear4 for results that
 * went through rounding arithmetic. Tests lean on MakePose giving equal poses for equal seeds, so
 * a second call can stand in for the state before an operation. The table and mask tests come
 * first, then the pose arithmetic, then the stored form.
 */
#include "Runtime/Animation/Rezizuv/HumanPose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>

#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"
#include "Runtime/Core/Transfer/TypeTree.h"
#include "Runtime/Core/Transfer/TypeTreeTransfer.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"

namespace rezizuv_human_pose_test
{
using namespace rezizuv;

// A tolerance of 0 asks for equal values yet still accepts -0 for 0, which SameBits would reject.
void ExpectNear4(float4 a, float4 b, float tolerance, const std::string& what)
{
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(a[i], b[i], tolerance) << what << ", lane " << i;
}

// Comparing bytes covers all four lanes and tells 0 from -0 and q from -q, so it suits only values
// that were copied or left alone.
bool SameBits(float4 a, float4 b) { return std::memcmp(&a, &b, sizeof(float4)) == 0; }
bool SameBits(const xform& a, const xform& b) { return SameBits(a.t, b.t) && SameBits(a.q, b.q) && SameBits(a.s, b.s); }

// The muscles are compared as bytes, the remaining fields with ==.
bool SameHand(const HandPose& a, const HandPose& b)
{
    return SameBits(a.m_GrabX, b.m_GrabX) && std::memcmp(a.m_DoFArray, b.m_DoFArray, sizeof(a.m_DoFArray)) == 0 &&
           a.m_Override == b.m_Override && a.m_CloseOpen == b.m_CloseOpen && a.m_InOut == b.m_InOut && a.m_Grab == b.m_Grab;
}

// Field by field, bit for bit (a goal record has padding that copies need not keep).
bool SamePose(const HumanPose& a, const HumanPose& b)
{
    bool same = SameBits(a.m_RootX, b.m_RootX) && SameBits(a.m_LookAtPosition, b.m_LookAtPosition) &&
                SameBits(a.m_LookAtWeight, b.m_LookAtWeight) && SameHand(a.m_LeftHandPose, b.m_LeftHandPose) &&
                SameHand(a.m_RightHandPose, b.m_RightHandPose) &&
                std::memcmp(a.m_DoFArray, b.m_DoFArray, sizeof(a.m_DoFArray)) == 0;
    // Goals are compared member by member because a memcmp of the whole array would also read the
    // padding.
    for (int g = 0; g < HumanTables::kGoalCount; ++g)
        same = same && SameBits(a.m_GoalArray[g].m_X, b.m_GoalArray[g].m_X) &&
               a.m_GoalArray[g].m_WeightT == b.m_GoalArray[g].m_WeightT && a.m_GoalArray[g].m_WeightR == b.m_GoalArray[g].m_WeightR;
    return same;
}

// A pose with every element set to something of its own.
HumanPose MakePose(unsigned seed)
{
    // Tests compare against the pose's fields rather than literal numbers, since the order in
    // which the draws below are evaluated as arguments is up to the compiler.
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    // The raw w of 2 keeps the quaternion away from zero length, and after normalizing w is at
    // least 2/sqrt(7), about 0.76, so each rotation lies on the identity's side. The scale has x
    // between 1 and 2 and a negative y, which makes sign handling visible.
    auto transform = [&]() {
        return xform(float4(unit(random), unit(random), unit(random), 0),
                     normalize(float4(unit(random), unit(random), unit(random), 2.0f)),
                     float4(1.5f + 0.5f * unit(random), -2.0f, 0.5f, 1.0f));
    };
    HumanPose pose;
    pose.m_RootX = transform();
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_X = transform();
        goal.m_WeightT = 0.25f;
        goal.m_WeightR = 0.75f;
    }
    pose.m_LookAtPosition = float4(1, 2, 3, 0);
    for (float& m : pose.m_DoFArray)
        m = unit(random);
    for (int m = 0; m < HandPose::kMuscleCount; ++m)
    {
        pose.m_LeftHandPose.m_DoFArray[m] = unit(random);
        pose.m_RightHandPose.m_DoFArray[m] = unit(random);
    }
    return pose;
}

TEST(HumanTablesTest, BonesMusclesAndRequiredBones)
{
    // The axis picks among a bone's muscles: bone 7 has muscle 2 on axis 0 and muscle 0 on axis 2.
    // The answer is -1 for an axis without a muscle, and also for bone 24 and axis 3.
    EXPECT_EQ(HumanTables::MuscleFromBone(7, 0), 2);
    EXPECT_EQ(HumanTables::MuscleFromBone(7, 2), 0);
    EXPECT_EQ(HumanTables::MuscleFromBone(3, 1), -1);
    EXPECT_EQ(HumanTables::MuscleFromBone(24, 0), -1);
    EXPECT_EQ(HumanTables::MuscleFromBone(1, 3), -1);
    int required = 0;
    for (int bone = 0; bone < 30; ++bone)
        required += HumanTables::IsRequiredBone(bone) ? 1 : 0;
    EXPECT_EQ(required, 15);
    EXPECT_FALSE(HumanTables::IsRequiredBone(24));
    EXPECT_FALSE(HumanTables::IsRequiredBone(8));
    EXPECT_TRUE(HumanTables::IsRequiredBone(18));
    // Every muscle belongs to exactly the bone whose table names it.
    for (int muscle = 0; muscle < HumanTables::kMuscleCount; ++muscle)
    {
        const int bone = HumanTables::BoneFromMuscle(muscle);
        // Stops the test here, because a bone of -1 must not go into the lookup below.
        ASSERT_GE(bone, 0) << muscle;
        bool found = false;
        for (int axis = 0; axis < 3; ++axis)
            found = found || HumanTables::MuscleFromBone(bone, axis) == muscle;
        EXPECT_TRUE(found) << HumanTables::GetMuscleName(muscle);
    }
    EXPECT_EQ(HumanTables::BoneFromMuscle(52), -1);
    EXPECT_STREQ(HumanTables::GetBoneName(23), "Jaw");
    EXPECT_STREQ(HumanTables::GetMuscleName(39), "Left Forearm Stretch");
    EXPECT_EQ(HumanTables::GetDefaultBoneRow(13).m_PreQ[2], 0.364f);
    EXPECT_EQ(HumanTables::GetDefaultBoneRow(5).m_Type, -2);
    EXPECT_EQ(HumanTables::GetGoalRotationOffset(2).x(), 0.707107f);
}

TEST(HumanPoseMasks, TheFullMaskAndTheLegs)
{
    HumanPoseMask mask;
    InitFullHumanPoseMask(mask);
    // 59 bits are set, 32 in the first word and 27 in the second; the top five bits of word1 must
    // stay clear.
    EXPECT_EQ(mask.word0, 0xFFFFFFFFu);
    EXPECT_EQ(mask.word1, 0x07FFFFFFu);
    EXPECT_TRUE(HumanPoseMaskIncludesLegs(mask));
    // Clearing one leg muscle is enough to make the answer false, even with all other bits set.
    HumanPoseMaskSet(mask, kMaskFirstMuscleBit + 33, false);
    EXPECT_FALSE(HumanPoseMaskIncludesLegs(mask)) << "the right toes";
    // The sixteen muscle bits 18 to 33 suffice on their own; root, goals and hands need not be
    // selected.
    HumanPoseMask legs;
    for (int m = 18; m <= 33; ++m)
        HumanPoseMaskSet(legs, kMaskFirstMuscleBit + m, true);
    EXPECT_TRUE(HumanPoseMaskIncludesLegs(legs));
}

TEST(HumanPoseArithmetic, CopiesUnderMasks)
{
    const HumanPose source = MakePose(1);
    HumanPoseMask full;
    InitFullHumanPoseMask(full);
    // Both destinations start from the same seed, so whatever the copies leave untouched still
    // compares equal.
    HumanPose plain = MakePose(2), masked = MakePose(2);
    HumanPoseCopy(plain, source, false);
    HumanPoseMaskedCopy(masked, source, full);
    EXPECT_TRUE(SamePose(plain, masked));
    EXPECT_TRUE(SameBits(masked.m_RootX, source.m_RootX));
    EXPECT_EQ(masked.m_GoalArray[0].m_WeightT, 0.25f) << "weights are not copied";

    HumanPose empty = MakePose(3);
    // Elements outside the mask are reset to the identity or zero, not kept. HumanPoseLerpMasked
    // differs: it leaves them as they were.
    HumanPoseMaskedCopy(empty, source, HumanPoseMask());
    EXPECT_TRUE(SameBits(empty.m_RootX, xform()));
    for (const HumanGoal& goal : empty.m_GoalArray)
        EXPECT_TRUE(SameBits(goal.m_X, xform()));
    for (float m : empty.m_DoFArray)
        EXPECT_EQ(m, 0.0f);
    EXPECT_EQ(empty.m_RightHandPose.m_DoFArray[19], 0.0f);

    HumanPose kept = MakePose(4);
    const xform root = kept.m_RootX;
    // With true as the last argument the destination keeps its own root while the rest, such as
    // muscle 51, is still copied.
    HumanPoseCopy(kept, source, true);
    EXPECT_TRUE(SameBits(kept.m_RootX, root));
    EXPECT_EQ(kept.m_DoFArray[51], source.m_DoFArray[51]);
}

TEST(HumanPoseArithmetic, WeightedSumsGiveTheRestToTheIdentity)
{
    HumanPose pose = MakePose(5);
    const HumanPose* poses[] = {&pose};
    const float half[] = {0.5f};
    HumanPose out;
    // The weights sum to 0.5, so the identity receives the other 0.5. Rotations blend linearly and
    // are then normalized, translations are halved, and scales blend as powers with the sign kept:
    // -2 becomes -sqrt(2), 0.5 becomes sqrt(0.5).
    HumanPoseWeightedSum(out, poses, half, 1);
    const xform& in = pose.m_GoalArray[1].m_X;
    const xform& got = out.m_GoalArray[1].m_X;
    ExpectNear4(got.q, normalize(0.5f * in.q + float4(0, 0, 0, 0.5f)), 1e-6f, "rotation");
    ExpectNear4(got.t, 0.5f * in.t, 1e-6f, "translation");
    ExpectNear4(got.s, float4(std::sqrt(in.s.x()), -std::sqrt(2.0f), std::sqrt(0.5f), 1.0f), 1e-5f, "scale");
    EXPECT_NEAR(out.m_DoFArray[7], 0.5f * pose.m_DoFArray[7], 1e-6f);

    // q and -q are one rotation.
    HumanPose negated = pose;
    // Summed without aligning signs, 0.5 * q and 0.5 * -q would cancel to zero and leave nothing
    // to normalize.
    negated.m_RootX.q = -pose.m_RootX.q;
    const HumanPose* pair[] = {&pose, &negated};
    const float halves[] = {0.5f, 0.5f};
    HumanPoseWeightedSum(out, pair, halves, 2);
    ExpectNear4(out.m_RootX.q, pose.m_RootX.q, 1e-5f, "q and -q");
    // With a count of 0 the output must still be written, as the exact identity, replacing the
    // previous result.
    HumanPoseWeightedSum(out, pair, halves, 0);
    ExpectNear4(out.m_RootX.q, quatIdentity(), 0, "no poses");
}

TEST(HumanPoseArithmetic, MaskedLerpTouchesOnlyTheSelectedElements)
{
    const HumanPose in = MakePose(6);
    HumanPoseMask mask;
    HumanPoseMaskSet(mask, kMaskFirstMuscleBit + 10, true);
    HumanPoseMaskSet(mask, kMaskFirstGoalBit + 2, true);
    HumanPoseMaskSet(mask, kMaskLeftHandBit, true);
    // The two end weights are held to exact results; only 0.3 is allowed rounding.
    for (float weight : {1.0f, 0.0f, 0.3f})
    {
        const HumanPose before = MakePose(7);
        HumanPose out = before;
        HumanPoseLerpMasked(out, in, weight, mask);
        const std::string w = "weight " + std::to_string(weight);
        // Unselected elements never change.
        EXPECT_TRUE(SameBits(out.m_RootX, before.m_RootX)) << w;
        EXPECT_TRUE(SameBits(out.m_GoalArray[3].m_X, before.m_GoalArray[3].m_X)) << w;
        EXPECT_EQ(out.m_DoFArray[11], before.m_DoFArray[11]) << w;
        EXPECT_EQ(out.m_RightHandPose.m_DoFArray[0], before.m_RightHandPose.m_DoFArray[0]) << w;
        if (weight == 1.0f)
        {
            EXPECT_TRUE(SameBits(out.m_GoalArray[2].m_X, in.m_GoalArray[2].m_X)) << w;
            EXPECT_EQ(out.m_DoFArray[10], in.m_DoFArray[10]) << w;
            EXPECT_EQ(out.m_LeftHandPose.m_DoFArray[5], in.m_LeftHandPose.m_DoFArray[5]) << w;
        }
        else if (weight == 0.0f)
            EXPECT_TRUE(SamePose(out, before)) << w;
        else
        {
            EXPECT_NEAR(out.m_DoFArray[10], 0.7f * before.m_DoFArray[10] + 0.3f * in.m_DoFArray[10], 1e-6f);
            ExpectNear4(out.m_GoalArray[2].m_X.t,
                        before.m_GoalArray[2].m_X.t + 0.3f * (in.m_GoalArray[2].m_X.t - before.m_GoalArray[2].m_X.t), 1e-6f,
                        "lerped translation");
            // The scale's sign follows the nearer pose: the second lane is -2 in both.
            EXPECT_NEAR(out.m_GoalArray[2].m_X.s.y(), -2.0f, 1e-5f);
        }
    }
}

TEST(HumanPoseArithmetic, MirroringTwiceGivesThePoseBack)
{
    const HumanPose original = MakePose(8);
    HumanPose pose = original;
    HumanPoseMirror(pose);
    // Left and right muscles swap places, here 34 with 43, while muscle 1 stays in place and
    // changes sign. Hand muscles swap without a sign change, and goals swap with x negated.
    EXPECT_EQ(pose.m_DoFArray[34], original.m_DoFArray[43]);
    EXPECT_EQ(pose.m_DoFArray[1], -original.m_DoFArray[1]);
    EXPECT_EQ(pose.m_LeftHandPose.m_DoFArray[3], original.m_RightHandPose.m_DoFArray[3]);
    EXPECT_EQ(pose.m_GoalArray[0].m_X.t.x(), -original.m_GoalArray[1].m_X.t.x());
    HumanPoseMirror(pose);
    for (int m = 0; m < HumanTables::kMuscleCount; ++m)
        EXPECT_EQ(pose.m_DoFArray[m], original.m_DoFArray[m]) << m;
    for (int g = 0; g < HumanTables::kGoalCount; ++g)
    {
        ExpectNear4(pose.m_GoalArray[g].m_X.t, original.m_GoalArray[g].m_X.t, 0, "goal " + std::to_string(g));
        // The absolute dot product accepts -q for q, as both are the same rotation.
        EXPECT_NEAR(std::fabs(dot(pose.m_GoalArray[g].m_X.q, original.m_GoalArray[g].m_X.q)), 1.0f, 1e-5f) << g;
    }
    // The root is held tighter than the goals: its quaternion must return with the same sign.
    EXPECT_TRUE(SameBits(pose.m_RootX, original.m_RootX));
}

TEST(HumanPoseArithmetic, ComposeRelativeAndScale)
{
    const HumanPose a = MakePose(9), b = MakePose(10);
    HumanPose composed, back;
    // The operand order matters: b comes first here, and HumanPoseRelative then takes b away from
    // the result to leave a.
    HumanPoseCompose(composed, b, a);
    HumanPoseRelative(back, composed, b);
    // Relative drops the scale, so only rotations and muscles come back exactly.
    EXPECT_NEAR(std::fabs(dot(back.m_RootX.q, a.m_RootX.q)), 1.0f, 1e-5f);
    EXPECT_NEAR(back.m_DoFArray[20], a.m_DoFArray[20], 1e-6f);
    HumanPose scaled;
    HumanPoseScale(scaled, a, 0.0f);
    ExpectNear4(scaled.m_RootX.q, quatIdentity(), 1e-6f, "weight 0 rotation");
    // At weight 0 the magnitudes go to 1 but the signs stay, so a's y scale of -2 gives -1.
    ExpectNear4(scaled.m_RootX.s, float4(1, -1, 1, 1), 1e-6f, "weight 0 scale keeps the signs");
    HumanPose added = b;
    HumanPoseMask full;
    InitFullHumanPoseMask(full);
    HumanPoseAddMasked(added, a, 1.0f, full);
    ExpectNear4(added.m_GoalArray[0].m_X.t, composed.m_GoalArray[0].m_X.t, 1e-5f, "additive at 1 composes");
}

TEST(HumanPoseArithmetic, TheStoredFormRoundTripsUnderItsNames)
{
    using namespace animation_test_support;
    HumanPose pose = MakePose(11);
    const std::vector<uint8_t> bytes = WriteStream(pose);
    memory::ChainedAllocator allocator(256);
    HumanPose back;
    ASSERT_TRUE(ReadStream(back, bytes, allocator));
    EXPECT_TRUE(SamePose(back, pose));

    TypeTree root;
    {
        TypeTreeTransfer transfer(0, root, &pose, int(sizeof(pose)));
        transfer.Transfer(pose, "m_Pose");
    }
    // Accepts the pose either as the root node itself or as the root's first child.
    const TypeTree& node = std::string(root.m_Name.c_str()) == "m_Pose" ? root : *root.m_Children.at(0);
    EXPECT_EQ(std::string(node.m_Type.c_str()), "HumanPose");
    std::vector<std::string> fields;
    for (const TypeTree* child : node.m_Children)
        fields.push_back(std::string(child->m_Name.c_str()) + ":" + child->m_Type.c_str());
    // The vector comparison fixes the order of the fields as well as their names and types.
    EXPECT_EQ(fields, (std::vector<std::string>{"m_RootX:xform", "m_LookAtPosition:float4", "m_LookAtWeight:float4",
                                                "m_GoalArray:staticvector", "m_LeftHandPose:HandPose",
                                                "m_RightHandPose:HandPose", "m_DoFArray:staticvector"}));
    // The path goes through the container's Array node to its data element, which describes one
    // goal.
    const TypeTree* goal = FindChildByDottedPath(node, "m_GoalArray.Array.data");
    ASSERT_NE(goal, nullptr);
    EXPECT_EQ(std::string(goal->m_Type.c_str()), "HumanGoal");
}
} // namespace rezizuv_human_pose_test
