#include "Runtime/Animation/Rezizuv/Hand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "Runtime/Animation/Rezizuv/ChainedAllocator.h"

namespace rezizuv_hand_test
{
using namespace rezizuv;

TEST(HandTables, FingerMusclesAndBonesMapBothWays)
{
    struct Case
    {
        int bone, axis, muscle;
    };
    const Case cases[] = {{0, 2, 0}, {0, 1, 1}, {0, 0, -1}, {4, 2, 6}, {14, 2, 19}, {13, 1, -1}, {3, 1, 5}, {2, 2, 3}};
    for (const Case& c : cases)
        EXPECT_EQ(HumanTables::MuscleFromFingerBone(c.bone, c.axis), c.muscle) << c.bone << ", " << c.axis;
    EXPECT_EQ(HumanTables::FingerBoneFromMuscle(1), 0);
    EXPECT_EQ(HumanTables::FingerBoneFromMuscle(5), 3);
    EXPECT_EQ(HumanTables::FingerBoneFromMuscle(19), 14);
    // Every muscle's bone names it back on one of its axes.
    for (int m = 0; m < HumanTables::kFingerMuscleCount; ++m)
    {
        const int bone = HumanTables::FingerBoneFromMuscle(m);
        bool found = false;
        for (int axis = 0; axis < 3; ++axis)
            found = found || HumanTables::MuscleFromFingerBone(bone, axis) == m;
        EXPECT_TRUE(found) << m;
    }
    EXPECT_STREQ(HumanTables::GetFingerName(4), "Little");
    EXPECT_STREQ(HumanTables::GetPhalanxName(1), "Intermediate");
    EXPECT_STREQ(HumanTables::GetFingerMuscleName(1), "Spread");
    EXPECT_STREQ(HumanTables::GetBoneName(0), "Hips");
    EXPECT_EQ(HumanTables::GetFingerMuscleDefaultLimit(6).m_Max[1], 7.5f);
}

// A wrist with the given finger bones: each present finger bone a node one unit further along x
// from the one before it in its finger (the first a little aside per finger), every node with a
// frame.
struct HandFixture
{
    memory::ChainedAllocator allocator{1 << 14};
    Skeleton* skeleton;
    SkeletonPose* global;
    int32_t* indices;

    explicit HandFixture(const std::vector<int>& bones)
    {
        skeleton = CreateSkeleton(uint32_t(bones.size() + 1), uint32_t(bones.size() + 1), allocator);
        global = CreateSkeletonPose(*skeleton, allocator);
        indices = CreateHandBoneIndexArray(allocator);
        skeleton->m_Node[0].m_AxesId = 0;
        for (size_t i = 0; i < bones.size(); ++i)
        {
            const int32_t node = int32_t(i + 1);
            const int bone = bones[i];
            const int32_t previous = bone % 3 != 0 && indices[bone - 1] != -1 ? indices[bone - 1] : 0;
            skeleton->m_Node[node].m_ParentId = previous;
            skeleton->m_Node[node].m_AxesId = node;
            global->m_X[node].t = global->m_X[previous].t + float4(1.0f, 0.0f, previous == 0 ? 0.1f * float(bone / 3) : 0.0f, 0.0f);
            indices[bone] = node;
        }
    }
    const Axes& FrameOf(int bone) { return skeleton->m_AxesArray[uint32_t(skeleton->m_Node[indices[bone]].m_AxesId)]; }
};

TEST(HandSetup, MissingPhalangesChooseTheChildAndLength)
{
    // The index without its intermediate phalanx: proximal and distal have no child.
    HandFixture index({3, 5});
    HandSetupAxes(index.indices, *index.global, *index.skeleton, 1);
    EXPECT_EQ(index.FrameOf(3).m_Length, 1.0f);
    EXPECT_EQ(index.FrameOf(5).m_Length, 1.0f);
    EXPECT_EQ(index.FrameOf(3).m_Type, 1u);

    // The whole index: the proximal's frame reaches the intermediate, the distal points back.
    HandFixture whole({3, 4, 5});
    HandSetupAxes(whole.indices, *whole.global, *whole.skeleton, 1);
    EXPECT_NEAR(whole.FrameOf(3).m_Length, 1.0f, 1e-5f);
    EXPECT_NEAR(whole.FrameOf(5).m_Length, 0.75f, 1e-5f);
    EXPECT_NEAR(whole.FrameOf(4).m_Length, 1.0f, 1e-5f);

    // A thumb with its distal but not its intermediate phalanx: no child for the distal.
    HandFixture thumb({0, 2});
    HandSetupAxes(thumb.indices, *thumb.global, *thumb.skeleton, 0);
    EXPECT_EQ(thumb.FrameOf(2).m_Length, 1.0f);
    EXPECT_NEAR(thumb.FrameOf(0).m_Length, 1.0f, 1e-6f);
    // The right hand's frames are mirrored.
    EXPECT_EQ(thumb.FrameOf(0).m_Sgn.x(), 1.0f);
    EXPECT_EQ(thumb.FrameOf(0).m_Sgn.w(), -1.0f);
}

TEST(HandPoses, ZeroMusclesGiveTheFramesRestAndResetsClearThePose)
{
    HandFixture hand({0, 1, 2, 3, 4, 5, 12, 13, 14});
    HandSetupAxes(hand.indices, *hand.global, *hand.skeleton, 1);
    SkeletonPose* local = CreateSkeletonPose(*hand.skeleton, hand.allocator);
    SkeletonPose* expected = CreateSkeletonPose(*hand.skeleton, hand.allocator);
    HandPose pose;
    pose.m_DoFArray[0] = 0.7f;
    HandPoseReset(pose);
    HandPoseApplyToSkeleton(hand.indices, *hand.skeleton, pose, *local);
    for (int bone = 0; bone < HumanTables::kFingerBoneCount; ++bone)
    {
        const int32_t node = hand.indices[bone];
        if (node == -1)
            continue;
        SkeletonSetDoF(*hand.skeleton, *expected, float4(0.0f), node);
        EXPECT_NEAR(std::fabs(dot(local->m_X[node].q, expected->m_X[node].q)), 1.0f, 1e-6f) << bone;
    }
    // The spread bends only the proximal phalanx.
    pose.m_DoFArray[1] = 1.0f;
    HandPoseApplyToSkeleton(hand.indices, *hand.skeleton, pose, *local);
    EXPECT_LT(std::fabs(dot(local->m_X[hand.indices[0]].q, expected->m_X[hand.indices[0]].q)), 0.9999f);
    EXPECT_NEAR(std::fabs(dot(local->m_X[hand.indices[1]].q, expected->m_X[hand.indices[1]].q)), 1.0f, 1e-6f);

    pose.m_GrabX.t = float4(1, 2, 3, 0);
    pose.m_Grab = 0.5f;
    HandPoseReset(pose);
    EXPECT_EQ(pose.m_GrabX.t.x(), 0.0f);
    EXPECT_EQ(pose.m_GrabX.q.w(), 1.0f);
    EXPECT_EQ(pose.m_GrabX.s.y(), 1.0f);
    EXPECT_EQ(pose.m_Grab, 0.0f);
    HandPose copy;
    copy.m_Grab = 0.25f;
    pose.m_DoFArray[19] = 0.3f;
    HandPoseCopyDoF(pose, copy);
    EXPECT_EQ(copy.m_DoFArray[19], 0.3f);
    EXPECT_EQ(copy.m_Grab, 0.25f);
    ResetHandBoneIndexArray(hand.indices);
    EXPECT_EQ(hand.indices[14], -1);
}
} // namespace rezizuv_hand_test
