#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "Platform/CoreLocation/CoreLocation.h"
#include "Platform/CoreMotion/CoreMotion.h"
#include "Runtime/Player/Input/MotionSensors.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Tests/Runtime/Player/PlayerTestScope.h"

namespace
{
class MotionSensorsTest : public ::testing::Test
{
protected:
    MotionSensorsTest()
    {
        // SetFrequency writes into the player settings, so that manager has to exist before a test
        // calls it.
        scope.MakeManager(kPlayerSettings);
        scope.MakeManager(kInputManager);
        ResetShellSensorState();
        ResetInputStoreState();
        ClearQueuedAccelerometerSamples();
        SetMotionDevice(MotionDeviceSettings());
        CreateScreenManager();
        // Orientation 1 leaves vectors and headings unchanged, so tests that do not set another
        // one see the sample values as queued.
        GetScreenManager().SetScreenOrientation(1);
    }
    ~MotionSensorsTest() override
    {
        ResetShellSensorState();
        ClearQueuedAccelerometerSamples();
        ResetInputStoreState();
        DestroyScreenManager();
    }
    // Call this before StartMotionSensors: with a frequency of 0 the accelerometer is not started.
    static void SetFrequency(int hertz) { GetPlayerSettingsIfLoaded()->accelerometerFrequency = hertz; }
    // Waits for the sensor thread to take every queued sample and the queue to hold the count.
    static bool WaitForEvents(int count)
    {
        // The deadline turns a sample that never arrives into a failed assertion instead of a
        // hang, and a steady clock is not moved by changes to the system time.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < until)
        {
            // Both conditions are needed: a sample may have left the queue without its event being
            // stored yet, and the count alone could match while samples still wait.
            if (GetQueuedAccelerometerSampleCount() == 0 && GetAccelerationEventCount() == count)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return false;
    }

    PlayerTestScope scope;
};

TEST_F(MotionSensorsTest, SamplesOfTheSensorThreadGatherPerFrame)
{
    SetFrequency(200);
    StartMotionSensors();
    ASSERT_TRUE(IsAccelerometerRunning());
    // The last argument is the sample's own timestamp. Delta times come from these numbers, 10.5 -
    // 10.25 = 0.25, so thread scheduling cannot disturb them.
    QueueAccelerometerSample(0.1, 0, 0, 10.0);
    QueueAccelerometerSample(0.2, 0, 0, 10.25);
    QueueAccelerometerSample(0.3, 0, 0, 10.5);
    ASSERT_TRUE(WaitForEvents(3));
    AccelerationEvent event;
    ASSERT_TRUE(GetAccelerationEvent(2, event));
    EXPECT_FLOAT_EQ(event.x, 0.3f);
    EXPECT_FLOAT_EQ(event.deltaTime, 0.25f);
    ASSERT_TRUE(GetAccelerationEvent(0, event));
    EXPECT_EQ(event.deltaTime, 0.0f) << "the first sample has no previous one";
    EXPECT_FALSE(GetAccelerationEvent(3, event));

    AdvanceTouchFrame();
    EXPECT_EQ(GetAccelerationEventCount(), 3) << "until a sample arrives, the last frame's stay";
    QueueAccelerometerSample(0.4, 0, 0, 11.0);
    ASSERT_TRUE(WaitForEvents(1)) << "the first sample after the counter advanced starts a new list";
    ASSERT_TRUE(GetAccelerationEvent(0, event));
    // The previous timestamp survives the start of a new list: 11.0 - 10.5 = 0.5.
    EXPECT_FLOAT_EQ(event.deltaTime, 0.5f);
    EXPECT_FLOAT_EQ(GetAcceleration().x, 0.4f);

    ShutdownMotionSensors();
    EXPECT_EQ(CMMotionManager::LiveCount(), 0);
}

TEST_F(MotionSensorsTest, SensorAxesFollowTheContentOrientationWhileCompensating)
{
    // Orientation 3 maps (x, y) to (-y, x), so (1, 2) becomes (-2, 1); orientation 4 maps it to
    // (y, -x), and 2 negates both. The z component stays. Headings gain 180, 90 and 270 degrees
    // for orientations 2, 3 and 4.
    const struct
    {
        int orientation;
        Vector3f expected;
        float heading;
    } cases[] = {
        {1, Vector3f(1, 2, 3), 10.0f},
        {2, Vector3f(-1, -2, 3), 190.0f},
        {3, Vector3f(-2, 1, 3), 100.0f},
        {4, Vector3f(2, -1, 3), 280.0f},
    };
    for (const auto& c : cases)
    {
        const Vector3f v = CompensateSensorVector(Vector3f(1, 2, 3), c.orientation);
        EXPECT_EQ(v.x, c.expected.x) << c.orientation;
        EXPECT_EQ(v.y, c.expected.y) << c.orientation;
        EXPECT_EQ(v.z, c.expected.z) << c.orientation;
        EXPECT_FLOAT_EQ(CompensateHeading(10.0f, c.orientation), c.heading) << c.orientation;
    }

    // Through the sensor thread in landscape right: (1, 0, 0) reads (0, -1, 0), and as it is
    // with compensation off.
    SetFrequency(200);
    GetScreenManager().SetScreenOrientation(4);
    StartMotionSensors();
    QueueAccelerometerSample(1, 0, 0, 1.0);
    ASSERT_TRUE(WaitForEvents(1));
    EXPECT_EQ(GetAcceleration().x, 0.0f);
    EXPECT_EQ(GetAcceleration().y, -1.0f);
    SetCompensateSensors(false);
    QueueAccelerometerSample(1, 0, 0, 1.1);
    // No frame was advanced in between, so the second sample joins the first and the count is 2.
    ASSERT_TRUE(WaitForEvents(2));
    EXPECT_EQ(GetAcceleration().x, 1.0f);
    EXPECT_EQ(GetAcceleration().y, 0.0f);
}

TEST_F(MotionSensorsTest, TheGyroscopeNeverStarts)
{
    SetGyroUpdateInterval(0.5f);
    EXPECT_EQ(GetGyroUpdateInterval(), 0.0f) << "not stored without a motion manager";
    // Even without an accelerometer, starting creates the motion manager, and from then on the
    // gyroscope interval can be stored.
    SetFrequency(0);
    StartMotionSensors();
    EXPECT_FALSE(IsAccelerometerRunning()) << "frequency 0 starts no accelerometer";
    // Intervals are limited to the range from 1/60 second to 1 second: 0.001 is raised, 5 is
    // lowered and 0.1 passes unchanged.
    const struct
    {
        float requested, stored;
    } intervals[] = {{0.001f, 0.016666668f}, {5.0f, 1.0f}, {0.1f, 0.1f}};
    for (const auto& c : intervals)
    {
        SetGyroUpdateInterval(c.requested);
        EXPECT_EQ(GetGyroUpdateInterval(), c.stored) << c.requested;
    }

    // What enabling the gyroscope does: the sensors start again, the switch keeps them off.
    StartMotionSensors();
    EXPECT_TRUE(IsGyroAvailable());
    EXPECT_FALSE(IsGyroEnabled());
    GetScreenManager().SetScreenOrientation(3);
    UpdateMotionSensors();
    EXPECT_EQ(GetRotationRate().x, 0.0f);
    EXPECT_EQ(GetRotationRateUnbiased().z, 0.0f);
    EXPECT_EQ(GetGravity().y, 0.0f);
    // With no gyroscope data the attitude is the identity, turned by a quarter about z for the
    // landscape screen. That is why z and w have the magnitude of sin 45 degrees, and why the
    // identity returns once compensation is off.
    const Quaternionf landscape = GetAttitude();
    EXPECT_FLOAT_EQ(landscape.z, 0.70710677f);
    EXPECT_FLOAT_EQ(landscape.w, -0.70710677f);
    SetCompensateSensors(false);
    UpdateMotionSensors();
    EXPECT_EQ(GetAttitude().w, 1.0f);
    EXPECT_EQ(GetAttitude().z, 0.0f);
}

TEST_F(MotionSensorsTest, LocationAndHeadingMoveThroughTheirStates)
{
    EXPECT_TRUE(IsLocationServiceEnabledByUser());
    StopLocationUpdates();
    StartLocationUpdates();
    EXPECT_EQ(GetLocationServiceStatus(), kLocationStarting);
    StopLocationUpdates();
    EXPECT_EQ(GetLocationServiceStatus(), kLocationStarting) << "stopping while starting does nothing";

    // The first location delivered is what moves the service from starting to running.
    DeliverLocation(CLLocation{1.5e9, 47.5, 8.25, 400, 5, 10});
    EXPECT_EQ(GetLocationServiceStatus(), kLocationRunning);
    EXPECT_EQ(GetLocationRecord().timestamp, 1.5e9);
    EXPECT_FLOAT_EQ(GetLocationRecord().latitude, 47.5f);
    EXPECT_FLOAT_EQ(GetLocationRecord().verticalAccuracy, 10.0f);

    GetScreenManager().SetScreenOrientation(3);
    SetHeadingUpdatesEnabled(true);
    EXPECT_FALSE(IsHeadingRunning()) << "until the first heading arrives";
    DeliverHeading(CLHeading{10, 20, 3, 1, 2, 3, 1.5e9});
    EXPECT_TRUE(IsHeadingRunning());
    // Orientation 3 adds 90 degrees to both headings, 10 to 100 and 20 to 110, and turns the raw
    // vector (1, 2, 3) into (-2, 1, 3).
    EXPECT_FLOAT_EQ(GetHeadingRecord().magneticHeading, 100.0f);
    EXPECT_FLOAT_EQ(GetHeadingRecord().trueHeading, 110.0f);
    EXPECT_EQ(GetHeadingRecord().rawX, -2.0f);
    EXPECT_EQ(GetHeadingRecord().rawZ, 3.0f);

    // A location failure ends the heading as well, although the heading was enabled separately.
    DeliverLocationFailure(1);
    EXPECT_EQ(GetLocationServiceStatus(), kLocationFailed);
    EXPECT_FALSE(IsHeadingRunning());
    StartLocationUpdates();
    EXPECT_EQ(GetLocationServiceStatus(), kLocationStarting) << "a failed service may start again";
}
}
