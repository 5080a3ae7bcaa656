// The humanoid clip writer: a clip written from a few named muscle and root curves, stored and read
// back, gives the pose its curves say at each time through the muscle-clip slots, starts with its
// root where the curves have it, and every layout it cannot write leaves the clip as it was.
#include "Tools/AnimationDataWriter/AnimatorClipWriter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/Rezizuv/Clip.h"
#include "Runtime/Animation/Rezizuv/ClipMuscleConstant.h"
#include "Runtime/Animation/Rezizuv/HumanPose.h"
#include "Runtime/Animation/Rezizuv/MuscleClip.h"
#include "Runtime/Animation/Rezizuv/RezizuvAllocator.h"
#include "Runtime/Core/Transfer/BinaryReadTransfer.h"
#include "Runtime/Core/Transfer/MemoryCacheReader.h"
#include "Tests/Runtime/Animation/AnimationTestScope.h"

namespace muscle_clip_writer_test
{
using animation_data::MuscleClipLayout;
using animation_data::SineSamples;

int MuscleNamed(const std::string& name)
{
    for (int muscle = 0; muscle < rezizuv::HumanTables::kMuscleCount; ++muscle)
        if (name == rezizuv::HumanTables::GetMuscleName(muscle))
            return muscle;
    return -1;
}

class MuscleClipWriterTest : public ::testing::Test
{
protected:
    MuscleClipWriterTest() { InitMuscleClipCurveNames(); }

    // A second looped over 9 frames: the left leg swings by a sine, the right by its opposite,
    // the arm is held down and the root stands a unit up.
    static MuscleClipLayout Swing()
    {
        MuscleClipLayout layout;
        layout.sampleRate = 8.0f;
        layout.stopTime = 1.0f;
        layout.loop = true;
        layout.curves = {{"Left Upper Leg Front-Back", SineSamples(9, 0.6f, 0.5f, 0.0f)},
                         {"Right Upper Leg Front-Back", SineSamples(9, 0.6f, 0.5f, 0.5f)},
                         {"Left Arm Down-Up", {-0.4f}},
                         {"RootT.y", {1.0f}}};
        return layout;
    }

    static AnimationClip& ReadBack(AnimationClip& clip)
    {
        const std::vector<uint8_t> bytes = animation_data::StoredClipBytes(clip);
        AnimationClip& read = NewClip();
        MemoryCacheReader provider(bytes);
        BinaryReadTransfer transfer(0);
        transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
        read.SerializeRead(transfer);
        EXPECT_FALSE(transfer.GetCachedReader().IsOutOfBounds());
        EXPECT_EQ(transfer.GetCachedReader().GetBytesLeft(), 0u);
        transfer.GetCachedReader().EndRead();
        return read;
    }

    AnimationTestScope scope;
};

TEST_F(MuscleClipWriterTest, AStoredClipPosesTheHumanByItsNamedCurvesAtEveryTime)
{
    AnimationClip& written = NewClip();
    written.SetName("Swing");
    ASSERT_TRUE(animation_data::MakeMuscleClip(written, Swing()));
    AnimationClip& clip = ReadBack(written);
    EXPECT_STREQ(clip.GetName(), "Swing");
    EXPECT_EQ(clip.GetAnimationType(), AnimationClip::kHumanoid);
    const ClipMuscleConstant* muscle = clip.GetMuscleClip();
    ASSERT_NE(muscle, nullptr);
    EXPECT_TRUE(muscle->m_LoopTime);
    EXPECT_FLOAT_EQ(muscle->m_StopTime, 1.0f);
    // The clip starts with the body a unit up, so that it stands over its object, not in its feet.
    EXPECT_FLOAT_EQ(muscle->m_StartX.t.y(), 1.0f);
    EXPECT_FLOAT_EQ(muscle->m_StartX.q.w(), 1.0f);
    // Every curve is the animator's muscle curve, which the generic bindings leave alone.
    const auto& bindings = clip.GetBindingConstant().genericBindings;
    ASSERT_EQ(bindings.size(), 4u);
    for (const GenericBinding& binding : bindings)
    {
        EXPECT_EQ(binding.classID, Animator::kClassID);
        EXPECT_EQ(binding.customType, kAnimatorMuscleCurveType);
    }

    const rezizuv::Clip& data = *muscle->m_Clip.Get();
    ASSERT_EQ(rezizuv::GetClipCurveCount(data), 4u);
    rezizuv::memory::RezizuvAllocator allocator(kMemAnimation);
    rezizuv::ClipMemory* memory = rezizuv::CreateClipMemory(data, 4, allocator);
    rezizuv::ClipOutput* output = rezizuv::CreateClipOutput(4, allocator);
    const int left = MuscleNamed("Left Upper Leg Front-Back"), right = MuscleNamed("Right Upper Leg Front-Back"),
              arm = MuscleNamed("Left Arm Down-Up");
    // At the frames themselves, where the dense clip holds the sine exactly.
    for (int frame = 0; frame <= 8; ++frame)
    {
        const float time = float(frame) / 8.0f;
        rezizuv::ClipInput input;
        input.m_Time = time;
        rezizuv::EvaluateClip(data, input, *memory, *output);
        rezizuv::HumanPose pose;
        rezizuv::HumanPoseFromClipValues(*muscle, output->m_Values, pose);
        const float swing = 0.5f * std::sin(6.28318530718f * time);
        EXPECT_NEAR(pose.m_DoFArray[left], 0.6f + swing, 1e-5f) << time;
        EXPECT_NEAR(pose.m_DoFArray[right], 0.6f - swing, 1e-5f) << time;
        EXPECT_FLOAT_EQ(pose.m_DoFArray[arm], -0.4f) << time;
        EXPECT_FLOAT_EQ(pose.m_RootX.t.y(), 1.0f) << time;
        EXPECT_FLOAT_EQ(pose.m_DoFArray[MuscleNamed("Right Arm Down-Up")], 0.0f) << "a muscle without a curve";
    }
    rezizuv::DestroyClipOutput(output, allocator);
    rezizuv::DestroyClipMemory(memory, allocator);
}

TEST_F(MuscleClipWriterTest, ALayoutItCannotWriteLeavesTheClipWithoutAMuscleClip)
{
    struct Case
    {
        const char* what;
        void (*change)(MuscleClipLayout&);
    };
    const Case cases[] = {
        {"an unknown slot", [](MuscleClipLayout& l) { l.curves.push_back({"Left Tail Wag", {0.0f}}); }},
        {"a slot twice", [](MuscleClipLayout& l) { l.curves.push_back({"RootT.y", {2.0f}}); }},
        {"a curve of no values", [](MuscleClipLayout& l) { l.curves.push_back({"RootT.x", {}}); }},
        {"sampled curves of different lengths", [](MuscleClipLayout& l) { l.curves[1].values.pop_back(); }},
    };
    for (const Case& c : cases)
    {
        MuscleClipLayout layout = Swing();
        c.change(layout);
        AnimationClip& clip = NewClip();
        EXPECT_FALSE(animation_data::MakeMuscleClip(clip, layout)) << c.what;
        EXPECT_EQ(clip.GetMuscleClip(), nullptr) << c.what;
        EXPECT_NE(clip.GetAnimationType(), AnimationClip::kHumanoid) << c.what;
    }
}

TEST_F(MuscleClipWriterTest, SineSamplesMakeOnePeriodThatEndsWhereItStarts)
{
    const std::vector<float> values = SineSamples(5, 1.0f, 2.0f, 0.25f);
    const std::vector<float> expected = {3.0f, 1.0f, -1.0f, 1.0f, 3.0f};
    ASSERT_EQ(values.size(), expected.size());
    for (size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(values[i], expected[i], 1e-5f) << i;
    EXPECT_EQ(SineSamples(1, 0.5f, 1.0f, 0.0f), std::vector<float>{0.5f});
}
} // namespace muscle_clip_writer_test
