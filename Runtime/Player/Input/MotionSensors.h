#pragma once
// The device's non-touch input for the engine: accelerometer samples pushed from the motion
// manager's sensor thread into the input store, the gyroscope and device-motion values refreshed
// once per tick, and location and compass headings through the location manager's delegate, all
// with their axes following the screen's content orientation while compensation is on.
//
// The gyroscope switch is off from start-up and nothing turns it on, so gyroscope and
// device-motion updates never start: the rates read zero and the attitude the identity (or the
// compensation quaternion). Main thread, except the accelerometer handler.

#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Core/Math/Vector3f.h"

enum LocationServiceState
{
    kLocationStopped = 0,
    kLocationStarting = 1,
    kLocationRunning = 2,
    kLocationFailed = 3
};

// Compensation for the engine's orientation codes 1-4 (others pass unchanged).
Vector3f CompensateSensorVector(const Vector3f& value, int orientation);
Quaternionf CompensateSensorAttitude(const Quaternionf& value, int orientation);
float CompensateHeading(float heading, int orientation);
// The orientation the compensation follows: the screen's content orientation, while the
// compensate flag is on; 1 (nothing to compensate) while it is off.
int GetSensorCompensationOrientation();

// Creates the motion manager on the first call and then starts the accelerometer (at the player
// settings' frequency, when above 0); gyroscope and device motion only while the switch is on.
void StartMotionSensors();
void StopGyroUpdates();
void ShutdownMotionSensors();
void UpdateMotionSensors();
// Clamped to [1/60, 1] and stored only once the motion manager exists.
void SetGyroUpdateInterval(float seconds);
float GetGyroUpdateInterval();
bool IsGyroAvailable();
bool IsGyroEnabled();
bool GetCompensateSensors();
void SetCompensateSensors(bool compensate);
// Module registration sets it off; nothing sets it on.
void SetGyroscopeSwitch(bool enabled);
bool IsAccelerometerRunning();

bool IsLocationServiceEnabledByUser();
void SetLocationDesiredAccuracy(float metres);
void SetLocationDistanceFilter(float metres);
void StartLocationUpdates();
void StopLocationUpdates();
int GetLocationServiceStatus();
void SetHeadingUpdatesEnabled(bool enabled);
bool IsHeadingRunning();
int GetHeadingStatus();

// Between tests and at shutdown: the sensors, location and compass back to their initial state.
void ResetShellSensorState();
