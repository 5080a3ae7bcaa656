/*
 * These tests move a hand-driven clock and check how the time manager turns real time into frame
 * time and fixed steps. Advance changes the clock, Update takes the change into the frame record,
 * and StepFixedTime then lets the fixed clock catch up until it returns false. After a reset, the
 * first Update adds nothing and the second adds a nominal 0.02, so tests of measured time call
 * PassStartFrames first. The tests of stored data read raw bytes and then call CheckConsistency
 * and AwakeAfterLoad, in that order, before using the values.
 */
#include <gtest/gtest.h>

#include <limits>

#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Core/BaseClasses/TestLogCapture.h"
#include "Tests/Runtime/Player/ManualClock.h"
#include "Tests/Runtime/Player/ObjectBytes.h"
#include "Tests/Runtime/Player/PlayerTestScope.h"

namespace
{
// Tolerance for deltas, which are floats. Frame time is a double and is compared more tightly.
const double kFloatStep = 1e-6;

class TimeManagerTest : public ::testing::Test
{
protected:
    // Resetting here means each test starts at frame time 0 with the skipped update still to come.
    TimeManagerTest() : time(*static_cast<TimeManager*>(scope.MakeManager(kTimeManager))) { time.ResetTime(); }

    // The first two updates after a reset are the skip and the nominal step.
    void PassStartFrames()
    {
        time.Update();
        time.Update();
    }

    // Members are built in this order: the clock is there before the manager is made, and time is
    // bound through scope, which must therefore come before it.
    ManualClock clock;
    PlayerTestScope scope;
    TimeManager& time;
};

TEST_F(TimeManagerTest, FirstUpdatesAfterResetSkipThenNominalThenMeasure)
{
    time.SetTimeScale(0.5f);
    // This half second leaves no trace, because the first update after a reset does not measure.
    clock.Advance(0.5);
    time.Update();
    EXPECT_DOUBLE_EQ(time.GetFrameTime(), 0.0);
    EXPECT_FALSE(time.IsSkippingNextUpdate());

    clock.Advance(0.5);
    time.Update();
    // The nominal step is scaled as well, and the second half second of real time is ignored.
    EXPECT_NEAR(time.GetFrameTime(), 0.02 * 0.5, 1e-12);

    clock.Advance(0.1);
    time.Update();
    // Measured: 0.1 s of real time at scale 0.5.
    EXPECT_NEAR(time.GetFrameTime(), 0.01 + 0.05, 1e-9);
    // The skipped update counts as a frame too.
    EXPECT_EQ(time.GetFrameCount(), 3);
}

TEST_F(TimeManagerTest, ScaleOneFollowsTheClockAndKeepsZeroTime)
{
    PassStartFrames();
    const double zero = time.GetZeroTime();
    const double before = time.GetFrameTime();
    clock.Advance(0.016);
    time.Update();
    EXPECT_NEAR(time.GetFrameTime() - before, 0.016, 1e-9);
    EXPECT_NEAR(time.GetDeltaTime(), 0.016f, kFloatStep);
    EXPECT_NEAR(time.GetInvDeltaTime(), 1.0f / 0.016f, 1e-2);
    // At scale 1 frame time and clock advance alike, so the offset between them has no reason to
    // move.
    EXPECT_DOUBLE_EQ(time.GetZeroTime(), zero);
}

TEST_F(TimeManagerTest, OtherScalesRebaseZeroTimeSoTheNextFrameMeasuresFromTheNewTime)
{
    PassStartFrames();
    time.SetTimeScale(0.5f);
    clock.Advance(0.1);
    time.Update();
    const double afterFirst = time.GetFrameTime();
    clock.Advance(0.1);
    time.Update();
    // Both frames must add 0.1 * 0.5 = 0.05. With an unmoved zero time, frame time would lag the
    // clock by 0.05 after the first frame, and the second would measure 0.15 and add 0.075.
    EXPECT_NEAR(time.GetFrameTime() - afterFirst, 0.05, 1e-9);
    EXPECT_NEAR(time.GetDeltaTime(), 0.05f, kFloatStep);
}

TEST_F(TimeManagerTest, ScaleZeroStandsStillWithUnitReciprocal)
{
    PassStartFrames();
    time.SetTimeScale(0.0f);
    const double before = time.GetFrameTime();
    for (int i = 0; i < 3; ++i)
    {
        clock.Advance(0.02);
        time.Update();
    }
    EXPECT_DOUBLE_EQ(time.GetFrameTime(), before);
    EXPECT_EQ(time.GetDeltaTime(), 0.0f);
    // The reciprocal of a zero delta is defined as 1, so code multiplying by it gets no infinity.
    EXPECT_EQ(time.GetInvDeltaTime(), 1.0f);
}

TEST_F(TimeManagerTest, FrameStepLimits)
{
    struct Case
    {
        const char* what;
        double realStep;
        float scale;
        double expectedAdvance;
    };
    // The real step is limited to between 0.00001 and one third of a second before scaling, so a 2
    // second stall at scale 2 gives 2/3. The lower limit keeps time moving forward even when the
    // clock runs backwards.
    const Case cases[] = {
        {"two second stall", 2.0, 1.0f, static_cast<double>(1.0f / 3.0f)},
        {"stall at double speed", 2.0, 2.0f, 2.0 * static_cast<double>(1.0f / 3.0f)},
        {"no real time passed", 0.0, 1.0f, 0.00001},
        {"backwards clock", -1.0, 1.0f, 0.00001},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        time.ResetTime();
        time.SetTimeScale(1.0f);
        PassStartFrames();
        time.SetTimeScale(c.scale);
        const double before = time.GetFrameTime();
        clock.Advance(c.realStep);
        time.Update();
        EXPECT_NEAR(time.GetFrameTime() - before, c.expectedAdvance, 1e-9);
    }
}

TEST_F(TimeManagerTest, StallAdvancesExactlyTheMaximumStep)
{
    PassStartFrames();
    const double before = time.GetFrameTime();
    clock.Advance(2.0);
    time.Update();
    // Compared as a float because the maximum step is stored as one.
    EXPECT_FLOAT_EQ(static_cast<float>(time.GetFrameTime() - before), 0.33333334f);
}

TEST_F(TimeManagerTest, CaptureFramerateIgnoresRealTime)
{
    PassStartFrames();
    time.SetCaptureFramerate(25);
    time.SetTimeScale(2.0f);
    const double before = time.GetFrameTime();
    clock.Advance(5.0);
    time.Update();
    // 25 frames a second give 0.04 per update, doubled by the scale to 0.08. The second update
    // adds the same although the clock has not moved.
    EXPECT_NEAR(time.GetFrameTime() - before, 0.08, 1e-12);
    time.Update();
    EXPECT_NEAR(time.GetFrameTime() - before, 0.16, 1e-12);
}

TEST_F(TimeManagerTest, FixedStepsKeepWithinOneStepOfFrameTime)
{
    // The first step after a reset levels the fixed clock with the frame clock at 0.
    ASSERT_TRUE(time.StepFixedTime());
    ASSERT_FALSE(time.StepFixedTime());

    // Steps of 0.02 reach 0.02 and 0.04; a third would reach 0.06, past the frame time of 0.05,
    // and is refused.
    time.SetTime(0.05);
    EXPECT_TRUE(time.StepFixedTime());
    EXPECT_TRUE(time.IsUsingFixedTimeStep());
    EXPECT_FLOAT_EQ(time.GetDeltaTime(), 0.02f);
    EXPECT_TRUE(time.StepFixedTime());
    EXPECT_FALSE(time.StepFixedTime());
    // The refused step is what switches back to the frame record, so a caller has to loop until
    // StepFixedTime returns false. Stopping early would leave GetDeltaTime reporting the fixed
    // step.
    EXPECT_FALSE(time.IsUsingFixedTimeStep());
    EXPECT_NEAR(time.GetFixedTime(), 0.04, 1e-6);
    // Back on the frame record.
    EXPECT_DOUBLE_EQ(time.GetCurTime(), 0.05);
}

TEST_F(TimeManagerTest, FirstFixedStepAfterResetRunsWithoutAdvancing)
{
    EXPECT_TRUE(time.StepFixedTime());
    EXPECT_DOUBLE_EQ(time.GetFixedTime(), 0.0);
    EXPECT_FALSE(time.StepFixedTime());
}

TEST_F(TimeManagerTest, TimeScaleRange)
{
    struct Case
    {
        float value;
        bool accepted;
    };
    const Case cases[] = {{0.0f, true}, {100.0f, true}, {3.5f, true}, {100.5f, false}, {-0.1f, false}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.value);
        time.SetTimeScale(1.0f);
        // Created after the scale is put back to 1, so it sees messages from the tested call
        // alone.
        TestLogCapture log;
        time.SetTimeScale(c.value);
        // A refused value leaves the old scale in place instead of being clamped: 100.5 gives 1,
        // not 100. Stored data is treated differently and is clamped.
        EXPECT_EQ(time.GetTimeScale(), c.accepted ? c.value : 1.0f);
        if (c.accepted)
            EXPECT_EQ(log.size(), 0u);
        else
        {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log.messages()[0], "Time.timeScale is out of range. Needs to be between 0 and 100.");
        }
    }
}

TEST_F(TimeManagerTest, FixedStepIsClampedAndRaisesTheMaximumStep)
{
    struct Case
    {
        float requested;
        float fixed;
        float maximum;
    };
    // The fixed step is held between 0.0001 and 10. The maximum rises only when it would be
    // smaller: 20 becomes 10 and lifts the maximum to 10, while 0.01 leaves it at one third.
    const Case cases[] = {{0.0f, 0.0001f, 1.0f / 3.0f}, {20.0f, 10.0f, 10.0f}, {0.5f, 0.5f, 0.5f}, {0.01f, 0.01f, 1.0f / 3.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.requested);
        time.SetMaximumDeltaTime(1.0f / 3.0f);
        time.SetFixedDeltaTime(c.requested);
        EXPECT_FLOAT_EQ(time.GetFixedDeltaTime(), c.fixed);
        EXPECT_FLOAT_EQ(time.GetFixedRecord().m_InvDeltaTime, 1.0f / c.fixed);
        EXPECT_FLOAT_EQ(time.GetMaximumDeltaTime(), c.maximum);
        // Put back because the maximum cannot be set below the fixed step. After the case of 20, a
        // fixed step of 10 would keep the next case's maximum at 10.
        time.SetFixedDeltaTime(0.02f);
    }
    // The maximum never drops below the fixed step.
    time.SetMaximumDeltaTime(0.001f);
    EXPECT_FLOAT_EQ(time.GetMaximumDeltaTime(), 0.02f);
}

TEST_F(TimeManagerTest, LevelLoadRestartsTimeSinceLevelLoad)
{
    PassStartFrames();
    clock.Advance(0.1);
    time.Update();
    time.DidFinishLoadingLevel();
    // Finishing a level load sets up the same start as a reset, so the next update adds nothing
    // and the one after it adds the nominal 0.02, whatever the clock did.
    EXPECT_DOUBLE_EQ(time.GetTimeSinceLevelLoad(), 0.0);
    clock.Advance(0.1);
    time.Update();
    EXPECT_DOUBLE_EQ(time.GetTimeSinceLevelLoad(), 0.0);
    clock.Advance(0.1);
    time.Update();
    EXPECT_NEAR(time.GetTimeSinceLevelLoad(), 0.02, 1e-9);
}

TEST_F(TimeManagerTest, NominalStepAfterPauseAndSmoothingRestart)
{
    PassStartFrames();
    clock.Advance(0.05);
    time.Update();
    time.UseNominalNextDelta();
    const double before = time.GetFrameTime();
    clock.Advance(30.0);
    time.Update();
    // The 30 second pause counts as one nominal step. Unlike after a reset, no skipped update
    // comes first.
    EXPECT_NEAR(time.GetFrameTime() - before, 0.02, 1e-9);
    EXPECT_EQ(time.GetFrameRecord().m_SmoothingWeight, 0.0f);
    // With the weight back at 0 the next smoothed delta is the delta itself.
    clock.Advance(0.03);
    time.Update();
    EXPECT_FLOAT_EQ(time.GetSmoothDeltaTime(), time.GetDeltaTime());
}

TEST_F(TimeManagerTest, SmoothedDeltaFollowsWithFadingWeight)
{
    time.SetTime(0.1);
    EXPECT_FLOAT_EQ(time.GetSmoothDeltaTime(), 0.1f);
    time.SetTime(0.3);
    // weight 0.36, k = 0.2 / 0.36
    const float k = 0.2f / 0.36f;
    // k is about 0.556, so the result is about 0.156, between the old 0.1 and the new 0.2.
    EXPECT_NEAR(time.GetSmoothDeltaTime(), k * 0.2f + (1.0f - k) * 0.1f, kFloatStep);
}

TEST_F(TimeManagerTest, StoredStepsAreReadInOrderAndCheckedAfterLoad)
{
    TimeManager& loaded = *static_cast<TimeManager*>(Object::CreateByClassID(5, 0, kMemBaseObject, kCreateObjectDefault));
    // Stored order is fixed step, maximum step, scale. Reading does no checking; the 50 becomes 10
    // in the later check, which also lifts the maximum from 0.001 to 10.
    const Bytes stored = ByteBuilder().Float(50.0f).Float(0.001f).Float(0.25f).Get();
    EXPECT_EQ(ReadObjectBytes(loaded, stored), stored.size());
    EXPECT_FLOAT_EQ(loaded.GetTimeScale(), 0.25f);
    loaded.CheckConsistency();
    loaded.AwakeAfterLoad(0);
    EXPECT_FLOAT_EQ(loaded.GetFixedDeltaTime(), 10.0f);
    EXPECT_FLOAT_EQ(loaded.GetMaximumDeltaTime(), 10.0f);
    EXPECT_FLOAT_EQ(loaded.GetFixedRecord().m_InvDeltaTime, 0.1f);
    EXPECT_EQ(WriteObjectBytes(loaded), ByteBuilder().Float(10.0f).Float(10.0f).Float(0.25f).Get());
}

TEST_F(TimeManagerTest, StoredValuesThatAreNotNumbersCannotStallTheFixedLoop)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float fixed, maximum, scale;
        float checkedFixed, checkedMaximum, checkedScale;
    };
    // Each field has its own fallback for NaN: 0.02 for the fixed step, the fixed step for the
    // maximum, and 1 for the scale. Scales that are numbers are clamped instead, 250 to 100 and -2
    // to 0.
    const Case cases[] = {{nan, 0.5f, 1.0f, 0.02f, 0.5f, 1.0f},
                          {0.02f, nan, 1.0f, 0.02f, 0.02f, 1.0f},
                          {0.02f, 0.5f, nan, 0.02f, 0.5f, 1.0f},
                          {0.02f, 0.5f, 250.0f, 0.02f, 0.5f, 100.0f},
                          {0.02f, 0.5f, -2.0f, 0.02f, 0.5f, 0.0f}};
    for (const Case& c : cases)
    {
        TimeManager& loaded = *static_cast<TimeManager*>(Object::CreateByClassID(5, 0, kMemBaseObject, kCreateObjectDefault));
        ReadObjectBytes(loaded, ByteBuilder().Float(c.fixed).Float(c.maximum).Float(c.scale).Get());
        loaded.CheckConsistency();
        loaded.AwakeAfterLoad(0);
        EXPECT_FLOAT_EQ(loaded.GetFixedDeltaTime(), c.checkedFixed);
        EXPECT_FLOAT_EQ(loaded.GetMaximumDeltaTime(), c.checkedMaximum);
        EXPECT_FLOAT_EQ(loaded.GetTimeScale(), c.checkedScale);

        loaded.ResetTime();
        loaded.Update();
        loaded.Update();
        clock.Advance(1.0);
        loaded.Update();
        int steps = 0;
        // The bound turns an endless loop into a failed test. The largest real count comes at
        // scale 100, where 0.5 s becomes 50 s, or about 2500 steps of 0.02 on top of the start
        // frames.
        while (loaded.StepFixedTime() && steps < 100000)
            ++steps;
        EXPECT_LT(steps, 100000);
        DeleteObject(&loaded);
    }
}

TEST(SafeReciprocalTest, SmallValuesGiveOne)
{
    // Zero, tiny and negative values all give 1, so the result is neither infinite nor huge.
    EXPECT_EQ(SafeReciprocal(0.0f), 1.0f);
    EXPECT_EQ(SafeReciprocal(0.00001f), 1.0f);
    EXPECT_EQ(SafeReciprocal(-2.0f), 1.0f);
    EXPECT_FLOAT_EQ(SafeReciprocal(0.25f), 4.0f);
}
}
