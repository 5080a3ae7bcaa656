/*
 * Evaluates small two-second clips made of straight-line curves and compares the resulting root
 * motion, pose and match targets with the same quantities composed in double precision. A fixture
 * builds the clip, stores its motion at the start and stop, and runs the evaluation in the order a
 * layer would. Tests change options on the fixture's constant after construction and before
 * evaluating. Input times are normalized, while the curves and the goal helper work in seconds, so
 * 0.2 and 0.6 in the tests are 0.4 s and 1.2 s in the clip. References read single transforms
 * through the clip's own functions and check how these are combined.
 */
#include "Runtime/Animation/Rezizuv/MuscleClip.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Tests/Runtime/Animation/Support/ClipDataBuilder.h"
#include "Tests/Runtime/Animation/Support/ReferenceTransform.h"

namespace rezizuv_muscle_clip_evaluation_test
{
using namespace rezizuv;
using namespace animation_test_support;

// value(t) = offset + slope·t for the curve of that slot.
struct LinearCurve
{
    int32_t slot;
    float slope;
    float offset;
};

// Moves forward and turns left over the clip; the root walks and tilts; the feet step.
const std::vector<LinearCurve> kWalk = {
    {kMotionTxSlot, 0.4f, 0.1f},         {kMotionTxSlot + 2, 1.5f, 0.0f},    {kMotionQxSlot + 1, 0.3f, 0.05f},
    {kMotionQxSlot + 3, 0.0f, 1.0f},     {kRootTxSlot, 0.5f, 0.2f},          {kRootTxSlot + 1, 0.1f, 1.0f},
    {kRootTxSlot + 2, 1.4f, 0.0f},       {kRootQxSlot, 0.05f, 0.02f},        {kRootQxSlot + 1, 0.25f, 0.1f},
    {kRootQxSlot + 3, 0.0f, 1.0f},       {kFirstGoalSlot, 0.1f, -0.2f},      {kFirstGoalSlot + 1, 0.05f, -0.9f},
    {kFirstGoalSlot + 6, 0.0f, 1.0f},    {kFirstGoalSlot + 7, -0.1f, 0.2f},  {kFirstGoalSlot + 8, 0.02f, -0.95f},
    {kFirstGoalSlot + 7 + 5, 0.2f, 0.1f}, {kFirstGoalSlot + 7 + 6, 0.0f, 1.0f},
};

// A clip of two seconds whose curves are the given lines, one streamed curve each.
struct MuscleClipFixture
{
    explicit MuscleClipFixture(const std::vector<LinearCurve>& curves)
    {
        ClipData data;
        KeyFrame first{0.0f, {}};
        // The two zeros are the cubic and quadratic coefficients, which leaves slope · t + offset.
        for (uint32_t k = 0; k < curves.size(); ++k)
            first.entries.push_back({k, 0.0f, 0.0f, curves[k].slope, curves[k].offset});
        // The second key has no entries and lies at 1000 s, far past the stop at 2 s, so a single
        // segment covers every time the tests read.
        data.streamWords = StreamWords({first, {1000.0f, {}}});
        data.streamedCurveCount = uint32_t(curves.size());
        constant = BuildMuscleClip(allocator, data, {});
        // Curves are stored in the order of the list, and the index array leads from a slot to its
        // curve. Listing a slot twice would leave only the later curve reachable.
        for (uint32_t k = 0; k < curves.size(); ++k)
            constant->m_IndexArray[curves[k].slot] = int32_t(k);
        constant->m_StartTime = 0.0f;
        constant->m_StopTime = 2.0f;
        constant->m_KeepOriginalPositionY = false;
        memory = CreateClipMemory(*constant->m_Clip.Get(), int32_t(curves.size()), allocator);
        output = CreateClipOutput(uint32_t(curves.size()), allocator);
        // These need the index array, the time range and the clip memory, so they come last. They
        // are taken with the options as they stand here, and changing an option afterwards does
        // not refresh them.
        EvaluateMotionTransform(constant->m_MotionStartX, *constant, *memory, 0.0f);
        EvaluateMotionTransform(constant->m_MotionStopX, *constant, *memory, 2.0f);
    }
    // The fixture owns the output, the memory and the constant, and gives them back in the reverse
    // order of their creation through the allocator that made them.
    ~MuscleClipFixture()
    {
        DestroyClipOutput(output, allocator);
        DestroyClipMemory(memory, allocator);
        DestroyMuscleClip(constant, allocator);
    }

    // The layer's order: the previous root and feet, the clip's values, then the clip.
    void Evaluate(const ClipMuscleInput& input)
    {
        EvaluatePreviousRootAndFeet(*constant, input, motion, *memory);
        float n, cycle;
        ClipInput at;
        // Applies the sum of the clip's and the input's cycle offsets, so the values are read at
        // the place the input asks for. n and cycle only receive results that this function does
        // not use.
        at.m_Time = NormalizedToClipTime(input.m_Time, constant->m_StartTime, constant->m_StopTime,
                                         constant->m_CycleOffset + input.m_CycleOffset, constant->m_LoopTime,
                                         input.m_Reverse, &n, &cycle);
        EvaluateClip(*constant->m_Clip.Get(), at, *memory, *output);
        // Counted after EvaluateClip, so only EvaluateMuscleClip is held to allocating nothing.
        const uint32_t before = allocator.Allocations();
        EvaluateMuscleClip(*constant, input, output->m_Values, motion, pose, *memory);
        EXPECT_EQ(allocator.Allocations(), before) << "evaluation allocates nothing";
    }
    // The clip's motion transform at a normalized time, as the core reads it.
    XformD MotionAt(float normalized, bool reverse = false)
    {
        float n, cycle;
        const float t = NormalizedToClipTime(normalized, constant->m_StartTime, constant->m_StopTime, constant->m_CycleOffset,
                                             constant->m_LoopTime, reverse, &n, &cycle);
        xform x;
        EvaluateMotionTransform(x, *constant, *memory, t);
        return ToDouble(x);
    }
    // Takes seconds, unlike MotionAt: the stop is 2.0 here and 1.0 there. Goal 0 is the left foot
    // and goal 1 the right.
    XformD GoalAt(float clipTime, int goal)
    {
        xform x;
        EvaluateGoalTransform(x, *constant, *memory, clipTime, goal);
        return ToDouble(x);
    }

    CountingHeapAllocator allocator;
    ClipMuscleConstant* constant = nullptr;
    ClipMemory* memory = nullptr;
    ClipOutput* output = nullptr;
    MotionOutput motion;
    HumanPose pose;
};

ClipMuscleInput Input(float previous, float time, bool reverse = false)
{
    ClipMuscleInput input;
    input.m_PreviousTime = previous;
    input.m_Time = time;
    input.m_Reverse = reverse;
    return input;
}

// Besides being an expected value, it serves to invert: InvMulD(x, kIdentity) is the inverse of x.
const XformD kIdentity;

TEST(MuscleClipEvaluationTest, DeltaAcrossLoopsFollowsTheWrap)
{
    // The kind decides how previous and current motion are joined. An ordinary step is prev⁻¹ ·
    // cur. A wrap forwards goes from prev to the stop and on from the start to cur; a wrap
    // backwards goes from prev to the start and on from the stop to cur. kNone means both times
    // read the same place.
    enum Kind
    {
        kOrdinary,
        kWrappedForwards,
        kWrappedBackwards,
        kNone
    };
    struct Case
    {
        const char* what;
        bool loop, reverse;
        float previous, time;
        // The normalized times the clip is read at.
        float nPrevious, nCurrent;
        Kind kind;
    };
    // Only the normalized positions decide. From 0.9 to 0.1 is a step of -0.8, more than half a
    // cycle, so it counts as passing the end. From 0.1 to 0.65 is +0.55 and counts as going
    // backwards, although time moved forwards. Exactly 0.5 is still ordinary. From 0.3 to 1.3 a
    // whole cycle passes, but both read 0.3 and the delta is the identity.
    const Case cases[] = {
        {"forwards over the end", true, false, 0.9f, 1.1f, 0.9f, 0.1f, kWrappedForwards},
        {"backwards over the start", true, false, 1.1f, 0.9f, 0.1f, 0.9f, kWrappedBackwards},
        {"reversed, over the start", true, true, 0.9f, 1.1f, 0.1f, 0.9f, kWrappedBackwards},
        {"a difference of 0.5 from 0.2", true, false, 0.2f, 0.7f, 0.2f, 0.7f, kOrdinary},
        {"a difference of exactly 0.5", true, false, 0.25f, 0.75f, 0.25f, 0.75f, kOrdinary},
        {"just over half", true, false, 0.1f, 0.65f, 0.1f, 0.65f, kWrappedBackwards},
        {"looping, no time passed", true, false, 0.3f, 1.3f, 0.3f, 0.3f, kNone},
        {"not looping", false, false, 0.2f, 0.6f, 0.2f, 0.6f, kOrdinary},
        {"not looping, equal times past the end", false, false, 1.5f, 1.5f, 1.0f, 1.0f, kNone},
    };
    for (const Case& c : cases)
    {
        MuscleClipFixture fixture(kWalk);
        fixture.constant->m_LoopTime = c.loop;
        fixture.Evaluate(Input(c.previous, c.time, c.reverse));
        const XformD start = ToDouble(fixture.constant->m_MotionStartX);
        const XformD stop = ToDouble(fixture.constant->m_MotionStopX);
        const XformD prev = fixture.MotionAt(c.nPrevious);
        const XformD cur = fixture.MotionAt(c.nCurrent);
        XformD expected;
        switch (c.kind)
        {
        case kOrdinary: expected = InvMulD(prev, cur); break;
        case kWrappedForwards: expected = InvMulD(prev, MulD(stop, InvMulD(start, cur))); break;
        case kWrappedBackwards: expected = InvMulD(prev, MulD(start, InvMulD(stop, cur))); break;
        case kNone: expected = kIdentity; break;
        }
        EXPECT_TRUE(XformNear(fixture.motion.m_DX, expected, 2e-5)) << c.what;
        // q and -q are the same turn, so the sign is checked separately: the delta has to come out
        // on the side where w is not negative.
        EXPECT_GE(fixture.motion.m_DX.q.w(), 0.0f) << c.what;
        EXPECT_TRUE(XformNear(fixture.motion.m_MotionX, cur, 1e-6)) << c.what << ": the current motion";
    }
}

TEST(MuscleClipEvaluationTest, MatchTargets)
{
    const XformD startX{{0.5, 1.0, 0.0}, NormalizeD({0.0, 0.3, 0.0, 1.0}), {1, 1, 1}};
    const XformD deltaRoot{{1.0, 0.0, 2.0}, NormalizeD({0.0, -0.2, 0.0, 1.0}), {1, 1, 1}};
    // a × b⁻¹ with unit scales.
    const XformD stopX = MulD(startX, InvMulD(deltaRoot, kIdentity));
    // (0, 1, 0, 0) is half a turn about y, since the cosine of the 90 degree half angle is 0.
    const XformD turnY{{}, {0, 1, 0, 0}, {1, 1, 1}};

    struct Case
    {
        const char* what;
        bool loopBlend, mirror;
        int32_t index;
        float time, targetTime;
    };
    // Index 0 targets the motion, 1 the body and 2 the left foot. A target time of exactly 1 means
    // the stop itself and is not wrapped round to the start.
    const Case cases[] = {
        {"the motion at the stop", false, false, 0, 0.3f, 1.0f},
        {"the motion two cycles ahead", true, false, 0, 0.4f, 2.3f},
        {"the body at the stop, loop blend", true, false, 1, 0.3f, 1.0f},
        {"the body at the stop", false, false, 1, 0.3f, 1.0f},
        {"the left foot at the stop", false, false, 2, 0.3f, 1.0f},
        {"the left foot at the stop, mirrored", false, true, 2, 0.3f, 1.0f},
    };
    for (const Case& c : cases)
    {
        MuscleClipFixture fixture(kWalk);
        fixture.constant->m_LoopTime = true;
        fixture.constant->m_LoopBlend = c.loopBlend;
        fixture.constant->m_StartX = ToFloat(startX);
        fixture.constant->m_DeltaPose.m_RootX = ToFloat(deltaRoot);
        ClipMuscleInput input = Input(c.time - 0.1f, c.time);
        input.m_TargetIndex = c.index;
        input.m_TargetTime = c.targetTime;
        // Mirroring is requested through the input here; the last test of the file sets it on the
        // clip instead.
        input.m_Mirror = c.mirror;
        fixture.Evaluate(input);

        const XformD start = ToDouble(fixture.constant->m_MotionStartX);
        const XformD stop = ToDouble(fixture.constant->m_MotionStopX);
        const XformD cur = fixture.MotionAt(c.time);
        // The motion gained over one full cycle, from the start to the stop.
        const XformD cycle = InvMulD(start, stop);
        XformD expected;
        if (c.index == 0 && c.targetTime == 1.0f)
            expected = InvMulD(cur, stop);
        else if (c.index == 0)
            expected = MulD(MulD(InvMulD(cur, fixture.MotionAt(c.targetTime)), cycle), cycle);
        else if (c.index == 1)
            expected = MulD(InvMulD(cur, stop), c.loopBlend ? InvMulD(start, startX) : InvMulD(stop, stopX));
        else if (!c.mirror)
            expected = MulD(MulD(InvMulD(cur, stop), InvMulD(stop, stopX)), fixture.GoalAt(2.0f, 0));
        else
        {
            // Mirrored, the right foot is read and turned half about y after its reflection.
            XformD goal = ReflectD(fixture.GoalAt(2.0f, 1));
            goal.q = NormalizeD(MulD(goal.q, turnY.q));
            expected = MulD(MulD(ReflectD(InvMulD(cur, stop)), ReflectD(InvMulD(stop, stopX))), goal);
        }
        EXPECT_TRUE(XformNear(fixture.motion.m_TargetX, expected, 5e-5)) << c.what;
    }
}

// Under the loop blend the root's mismatch between the clip's stop and start is spread over the
// cycle: the root and the previous root carry their share of it, the goals and previous feet
// their share of the pose change; then the pose is seen from the current motion.
TEST(MuscleClipEvaluationTest, LoopBlendSpreadsTheMismatchAndThePoseMovesIntoMotionSpace)
{
    const XformD startX{{0.5, 1.0, 0.0}, NormalizeD({0.0, 0.3, 0.0, 1.0}), {1, 1, 1}};
    const XformD deltaRoot{{1.0, 0.1, 2.0}, NormalizeD({0.05, -0.2, 0.0, 1.0}), {1, 1, 1}};
    const XformD deltaFoot{{0.2, 0.0, 0.4}, NormalizeD({0.0, 0.0, 0.1, 1.0}), {1, 1, 1}};
    for (bool loopBlend : {true, false})
    {
        MuscleClipFixture fixture(kWalk);
        ClipMuscleConstant& k = *fixture.constant;
        k.m_LoopTime = true;
        k.m_LoopBlend = loopBlend;
        k.m_StartX = ToFloat(startX);
        k.m_DeltaPose.m_RootX = ToFloat(deltaRoot);
        k.m_DeltaPose.m_GoalArray[0].m_X = ToFloat(deltaFoot);
        fixture.Evaluate(Input(0.2f, 0.6f));

        // Positions in the cycle double as blend weights: the previous pose gets 0.2 of the
        // correction and the current one 0.6.
        const double nPrev = 0.2, nCur = 0.6;
        const XformD start = ToDouble(k.m_MotionStartX), stop = ToDouble(k.m_MotionStopX);
        const XformD prev = fixture.MotionAt(0.2f), cur = fixture.MotionAt(0.6f);
        xform rootAt[2];
        EvaluateRootTransform(rootAt[0], k, *fixture.memory, 0.4f);
        EvaluateRootTransform(rootAt[1], k, *fixture.memory, 1.2f);
        const XformD stopX = MulD(startX, InvMulD(deltaRoot, kIdentity));
        // Compares the root relative to the motion at the stop with the same at the start. Applied
        // in full at the end of the cycle, it would turn the stop's relative root into the
        // start's.
        const XformD mismatch = InvMulD(InvMulD(stop, stopX), InvMulD(start, startX));
        XformD root = ToDouble(rootAt[1]);
        // The previous root is expressed relative to the motion at the previous time, not the
        // current one, and the previous foot below inherits that frame.
        XformD prevRel = InvMulD(prev, ToDouble(rootAt[0]));
        XformD prevLeft = fixture.GoalAt(0.4f, 0);
        XformD leftGoal = fixture.GoalAt(1.2f, 0);
        if (loopBlend)
        {
            root = MulD(root, WeightD(mismatch, nCur));
            prevRel = MulD(prevRel, WeightD(mismatch, nPrev));
            prevLeft = MulD(prevLeft, WeightD(deltaFoot, nPrev));
            leftGoal = MulD(leftGoal, WeightD(deltaFoot, nCur));
        }
        // Moves the root into the current motion's space by hand, from rotation and translation
        // alone, so scales do not enter and the result has scale 1.
        const QuatD inverseCur = ConjD(cur.q);
        const XformD poseRoot{RotateD(inverseCur, {root.t.x - cur.t.x, root.t.y - cur.t.y, root.t.z - cur.t.z}),
                              NormalizeD(MulD(inverseCur, root.q)), {1, 1, 1}};
        XformD movedGoal = MulD(poseRoot, leftGoal);
        // The foot keeps its own scale; moving it by the root changes only its translation and
        // rotation.
        movedGoal.s = leftGoal.s;
        XformD movedFoot = MulD(prevRel, prevLeft);
        movedFoot.s = prevLeft.s;
        const std::string what = loopBlend ? "loop blend" : "no loop blend";
        EXPECT_TRUE(XformNear(fixture.pose.m_RootX, poseRoot, 2e-5)) << what << ": the root";
        EXPECT_TRUE(XformNear(fixture.pose.m_GoalArray[0].m_X, movedGoal, 2e-5)) << what << ": the left foot";
        EXPECT_TRUE(XformNear(fixture.motion.m_PrevLeftFootX, movedFoot, 2e-5)) << what << ": the previous left foot";
    }
}

TEST(MuscleClipEvaluationTest, OrientationOffsetTurnsAboutTheVerticalAxis)
{
    // Just below π/2, about 1.5707963, where the tangent would run off to infinity.
    const float kClampedHalfAngle = 1.5707954f;
    struct Case
    {
        float degrees;
        float halfAngle;
    };
    // Degrees map to half angles in radians, so 90 becomes π/4. Values past the limit are clamped
    // and not wrapped: -400 ends at the negative limit like -180, not at the -40 it equals as a
    // turn.
    const Case cases[] = {{0.0f, 0.0f},         {90.0f, 0.78539819f},       {-90.0f, -0.78539819f},
                          {45.0f, 0.39269909f}, {180.0f, kClampedHalfAngle}, {-400.0f, -kClampedHalfAngle}};
    for (const Case& c : cases)
    {
        const float4 q = OrientationOffset(c.degrees);
        EXPECT_EQ(q.x(), 0.0f) << c.degrees;
        EXPECT_EQ(q.z(), 0.0f) << c.degrees;
        // atan2 of y and w recovers the half angle, and passing the expected value through tan and
        // atan brings it into the same range between -π/2 and π/2.
        EXPECT_NEAR(std::atan2(q.y(), q.w()), std::atan(std::tan(c.halfAngle)), 2e-6) << c.degrees;
    }
    // A quarter turn at 90; at 180 a turn just short of half.
    const float4 quarter = OrientationOffset(90.0f);
    EXPECT_NEAR(quarter.y(), std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(quarter.w(), std::sqrt(0.5f), 1e-6f);
    const float4 half = OrientationOffset(180.0f);
    const double angle = 2.0 * std::atan2(double(half.y()), double(half.w()));
    EXPECT_LT(angle, M_PI);
    // Twice the clamped half angle is about 2e-6 short of π, well inside this margin.
    EXPECT_GT(angle, M_PI - 1e-4);
}

TEST(MuscleClipEvaluationTest, WithoutMotionCurvesOnlyTheHeadingMoves)
{
    const std::vector<LinearCurve> tilting = {{kRootTxSlot, 1.0f, 0.0f}, {kRootQxSlot, 0.3f, 0.0f}, {kRootQxSlot + 3, 0.0f, 1.0f}};
    const std::vector<LinearCurve> turning = {
        {kRootTxSlot, 1.0f, 0.0f}, {kRootQxSlot, 0.3f, 0.0f}, {kRootQxSlot + 1, 0.2f, 0.0f}, {kRootQxSlot + 3, 0.0f, 1.0f}};
    const std::vector<LinearCurve> rising = {{kRootTxSlot, 1.0f, 0.0f}, {kRootTxSlot + 1, 0.5f, 1.0f}};
    struct Case
    {
        const char* what;
        std::vector<LinearCurve> root;
        bool loopBlendY, loopBlendOrientation;
        bool turns;
        // The delta's height; the root walks 0.8 along x in every case.
        float dy;
    };
    // The walk covers 1.0 per second from 0.4 s to 1.2 s, hence 0.8, and the rising root climbs
    // 0.5 per second over the same span, hence 0.4. The loop-blend options take out the turn or
    // the climb but leave the walk.
    const Case cases[] = {
        {"a root that only tilts", tilting, false, false, false, 0.0f},
        {"a root that tilts and turns", turning, false, false, true, 0.0f},
        {"a root that turns, its orientation held by the loop blend", turning, false, true, false, 0.0f},
        {"a root that rises", rising, false, false, false, 0.4f},
        {"a root that rises, its height held by the loop blend", rising, true, false, false, 0.0f},
    };
    for (const Case& c : cases)
    {
        MuscleClipFixture fixture(c.root);
        fixture.constant->m_LoopBlendPositionY = c.loopBlendY;
        fixture.constant->m_LoopBlendOrientation = c.loopBlendOrientation;
        // The cases only mean something if the motion is derived from the root, so a clip with
        // motion curves would stop the test here.
        ASSERT_FALSE(HasMotionCurves(*fixture.constant));
        fixture.Evaluate(Input(0.2f, 0.6f));
        const xform& dx = fixture.motion.m_DX;
        // Tilt must vanish exactly and not just nearly, as only the turn about y belongs in the
        // delta.
        EXPECT_EQ(dx.q.x(), 0.0f) << c.what;
        EXPECT_EQ(dx.q.z(), 0.0f) << c.what;
        EXPECT_GT(dx.q.w(), 0.0f) << c.what;
        if (c.turns)
            EXPECT_GT(std::fabs(dx.q.y()), 0.01f) << c.what;
        else
            EXPECT_NEAR(dx.q.y(), 0.0f, 1e-6f) << c.what;
        // The delta is expressed in the previous heading, so a turned root spreads its walk over x
        // and z. The horizontal length stays the same either way.
        EXPECT_NEAR(std::sqrt(dx.t.x() * dx.t.x() + dx.t.z() * dx.t.z()), 0.8f, 1e-5f) << c.what << ": the walk";
        EXPECT_NEAR(dx.t.y(), c.dy, 1e-5f) << c.what;
        if (c.loopBlendY)
        {
            // A held height has to be exactly zero, which is stricter than the tolerance above.
            EXPECT_EQ(dx.t.y(), 0.0f) << c.what;
        }
    }
}

// Without motion curves the motion is made from the root: its heading turned by the orientation
// offset, its translation moved by the level, optionally so the start lands at the level and the
// origin or keeps its orientation, and measured from the lower foot.
TEST(MuscleClipEvaluationTest, WithoutMotionCurvesTheMotionFollowsTheClipOptions)
{
    // The root walks along x at height 1 and turns; the left foot is 0.9 below it, the right 0.95.
    const std::vector<LinearCurve> root = {
        {kRootTxSlot, 1.0f, 0.3f},         {kRootTxSlot + 1, 0.0f, 1.0f},         {kRootTxSlot + 2, 0.0f, 0.2f},
        {kRootQxSlot, 0.0f, 0.1f},         {kRootQxSlot + 1, 0.2f, 0.1f},         {kRootQxSlot + 3, 0.0f, 1.0f},
        {kFirstGoalSlot + 1, 0.0f, -0.9f}, {kFirstGoalSlot + 7 + 1, 0.0f, -0.95f},
    };
    const XformD startX{{0.5, 1.2, -0.4}, NormalizeD({0.0, 0.3, 0.0, 1.0}), {1, 1, 1}};
    struct Case
    {
        const char* what;
        float level, offsetDegrees;
        bool keepY, keepXZ, keepOrientation, heightFromFeet;
    };
    const Case cases[] = {
        {"the root's heading and translation", 0.0f, 0.0f, false, false, false, false},
        {"raised by the level", 0.5f, 0.0f, false, false, false, false},
        {"the start's height kept at the level", 0.5f, 0.0f, true, false, false, false},
        {"the start kept at the origin", 0.0f, 0.0f, false, true, false, false},
        {"turned by a quarter", 0.0f, 90.0f, false, false, false, false},
        {"the start's orientation taken out", 0.0f, 90.0f, false, false, true, false},
        {"height from the lower foot", 0.25f, 0.0f, false, false, false, true},
    };
    for (const Case& c : cases)
    {
        MuscleClipFixture fixture(root);
        ClipMuscleConstant& k = *fixture.constant;
        k.m_StartX = ToFloat(startX);
        k.m_Level = c.level;
        k.m_OrientationOffsetY = c.offsetDegrees;
        k.m_KeepOriginalPositionY = c.keepY;
        k.m_KeepOriginalPositionXZ = c.keepXZ;
        k.m_KeepOriginalOrientation = c.keepOrientation;
        k.m_HeightFromFeet = c.heightFromFeet;
        // The start's feet stand 1.2 below the start.
        k.m_LeftFootStartX.t = float4(0.1f, -1.2f, 0.0f, 0.0f);
        k.m_RightFootStartX.t = float4(-0.1f, -1.2f, 0.0f, 0.0f);
        fixture.Evaluate(Input(0.2f, 0.6f));

        xform rootNow;
        EvaluateRootTransform(rootNow, k, *fixture.memory, 1.2f);
        const XformD r = ToDouble(rootNow);
        Vec3D t = r.t;
        Vec3D s = startX.t;
        if (c.heightFromFeet)
        {
            const XformD left = MulD(r, fixture.GoalAt(1.2f, 0)), right = MulD(r, fixture.GoalAt(1.2f, 1));
            t.y = std::min(std::min(right.t.y, left.t.y), r.t.y);
            s.y = std::min(startX.t.y - 1.2, startX.t.y);
        }
        Vec3D offset{0.0, c.level, 0.0};
        // Keeping the start's height shifts everything so that the start lands on the level: 0.5 -
        // 1.2 = -0.7, which moves the root's height from 1 to 0.3.
        if (c.keepY)
            offset.y = c.level - s.y;
        // Likewise for the ground plane: the start at (0.5, -0.4) moves to the origin, so the root
        // at (1.5, 0.2) ends at (1.0, 0.6).
        if (c.keepXZ)
        {
            offset.x = -s.x;
            offset.z = -s.z;
        }
        // Degrees over 360 times π is half the angle in radians. For 90 the tangent is 1, and (0,
        // 1, 0, 1) normalizes to a quarter turn.
        const double half = c.offsetDegrees * M_PI / 360.0;
        QuatD offsetQ = NormalizeD({0.0, std::tan(half), 0.0, 1.0});
        // Takes the start's heading out before the offset is applied, so the motion is oriented
        // relative to the start.
        if (c.keepOrientation)
            offsetQ = NormalizeD(MulD(ConjD(HeadingD(startX.q)), offsetQ));
        const XformD expected{{t.x + offset.x, t.y + offset.y, t.z + offset.z}, NormalizeD(MulD(HeadingD(r.q), offsetQ)), r.s};
        EXPECT_TRUE(XformNear(fixture.motion.m_MotionX, expected, 2e-6)) << c.what;
    }
}

TEST(MuscleClipEvaluationTest, GenericRootMotionNeedsMotionTx)
{
    // Motion curves, but none for slot 0: the delta and motion stay the identity.
    MuscleClipFixture without({{kMotionTxSlot + 1, 1.0f, 0.0f}, {kMotionQxSlot + 1, 0.3f, 0.0f}, {kMotionQxSlot + 3, 0.0f, 1.0f}});
    // Fills both transforms with something far from the identity, so the checks prove that they
    // are written and not simply skipped.
    without.motion.m_DX = xform(float4(1, 2, 3, 0), float4(0, 1, 0, 0), float4(2.0f));
    without.motion.m_MotionX = without.motion.m_DX;
    EvaluateGenericRootMotion(*without.constant, Input(0.2f, 0.6f), without.motion, *without.memory);
    EXPECT_TRUE(XformNear(without.motion.m_DX, kIdentity, 0.0, true));
    EXPECT_TRUE(XformNear(without.motion.m_MotionX, kIdentity, 0.0, true));

    // Walking forward and turning: the delta is the motion between the two times.
    MuscleClipFixture with({{kMotionTxSlot, 2.0f, 0.0f}, {kMotionQxSlot + 1, 0.3f, 0.0f}, {kMotionQxSlot + 3, 0.0f, 1.0f}});
    EvaluateGenericRootMotion(*with.constant, Input(0.2f, 0.6f), with.motion, *with.memory);
    // The clip walks 2.0 per second, so x goes from 0.8 to 2.4 between the two times.
    const XformD prev = with.MotionAt(0.2f), cur = with.MotionAt(0.6f);
    EXPECT_TRUE(XformNear(with.motion.m_DX, InvMulD(prev, cur), 2e-5));
    EXPECT_TRUE(XformNear(with.motion.m_MotionX, cur, 2e-6));
    EXPECT_TRUE(XformNear(with.motion.m_MotionStopX, with.MotionAt(1.0f), 2e-6));
}

// A delta of exactly half a turn has w = 0; its tangent form divides by 1e-6 instead, so the turn
// survives instead of becoming NaN.
TEST(MuscleClipEvaluationTest, AHalfTurnDeltaStaysAHalfTurn)
{
    // From the identity at clip time 0 to (0, 1, 0, 0) at clip time 1 (normalized 0.5).
    MuscleClipFixture fixture({{kMotionTxSlot, 1.0f, 0.0f}, {kMotionQxSlot + 1, 1.0f, 0.0f}, {kMotionQxSlot + 3, -1.0f, 1.0f}});
    EvaluateGenericRootMotion(*fixture.constant, Input(0.0f, 0.5f), fixture.motion, *fixture.memory);
    const float4 q = fixture.motion.m_DX.q;
    // Stops at the first lane that is not finite and names it, before the comparison as a whole.
    for (int lane = 0; lane < 4; ++lane)
        ASSERT_TRUE(std::isfinite(q[lane])) << "lane " << lane;
    // A tangent of 1 / 1e-6 = 1e6 normalizes back to a w of about 1e-6, which is why the tolerance
    // of 2e-6 is enough and an exact 0 is not asked for.
    EXPECT_TRUE(XformNear(fixture.motion.m_DX, {{1, 0, 0}, {0, 1, 0, 0}, {1, 1, 1}}, 2e-6));
}

TEST(MuscleClipEvaluationTest, MirroringReflectsTheDeltaAndSwapsTheFeet)
{
    MuscleClipFixture plain(kWalk);
    plain.Evaluate(Input(0.2f, 0.6f));
    MuscleClipFixture mirrored(kWalk);
    mirrored.constant->m_Mirror = true;
    mirrored.Evaluate(Input(0.2f, 0.6f));

    EXPECT_TRUE(XformNear(mirrored.motion.m_DX, ReflectD(ToDouble(plain.motion.m_DX)), 1e-6, true));
    // Only the delta is reflected. The motion transform must match the plain clip with zero
    // tolerance.
    EXPECT_TRUE(XformNear(mirrored.motion.m_MotionX, ToDouble(plain.motion.m_MotionX), 0.0, true)) << "not mirrored";
    struct Side
    {
        const char* what;
        const xform& mirroredFoot;
        const xform& plainOtherFoot;
    };
    // Both directions are checked, since the feet have different curves and a missing swap would
    // show in either.
    for (const Side& side : {Side{"left from right", mirrored.motion.m_PrevLeftFootX, plain.motion.m_PrevRightFootX},
                             Side{"right from left", mirrored.motion.m_PrevRightFootX, plain.motion.m_PrevLeftFootX}})
    {
        const XformD old = ToDouble(side.plainOtherFoot);
        XformD expected = old;
        expected.t.x = -old.t.x;
        // Reflecting across x and then turning half about y amounts to reordering the lanes as (z,
        // w, x, y). A foot with no rotation, (0, 0, 0, 1), becomes (0, 1, 0, 0), the half turn
        // alone.
        expected.q = NormalizeD({old.q.z, old.q.w, old.q.x, old.q.y});
        EXPECT_TRUE(XformNear(side.mirroredFoot, expected, 1e-6, true)) << side.what;
    }
}
} // namespace rezizuv_muscle_clip_evaluation_test
