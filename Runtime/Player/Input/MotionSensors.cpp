/*
 * Connects the motion and location services to the input store and turns their readings to match
 * the screen orientation. Accelerometer samples arrive on a sensor thread and are pushed as
 * events, while location and heading arrive through a delegate that writes whole records. The main
 * thread refreshes the orientation on each tick and leaves it in an atomic, which is how the
 * sensor thread learns of it. The service objects are created on first use and kept in one state
 * record together with the requested settings.
 */
#include "Runtime/Player/Input/MotionSensors.h"

#include <atomic>
#include <cmath>

#include "Platform/CoreLocation/CoreLocation.h"
#include "Platform/CoreMotion/CoreMotion.h"
#include "Runtime/Player/Input/TouchInput.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Runtime/Player/Settings/PlayerSettings.h"

namespace
{
// The shortest interval is a sixtieth of a second, the longest a full second.
const float kMinGyroInterval = 0.016666668f;
const float kMaxGyroInterval = 1.0f;

class LocationServiceDelegate : public CLLocationManagerDelegate
{
public:
    void didUpdateToLocation(CLLocationManager& manager, const CLLocation& location, const CLLocation* previous) override;
    void didUpdateHeading(CLLocationManager& manager, const CLHeading& heading) override;
    bool shouldDisplayHeadingCalibration(CLLocationManager& manager) override { return false; }
    void didFailWithError(CLLocationManager& manager, int code) override;
};

// Read by the sensor thread: the compensate flag and the content orientation as of the last tick.
std::atomic<bool> gCompensateSensors{true};
// Orientation 1 means no rotation, so samples that arrive before the first refresh pass through
// unchanged.
std::atomic<int> gSensorThreadOrientation{1};

// The two status fields follow the services: a start request sets them to starting, the first
// delivered reading to running, and an error to failed.
struct SensorState
{
    bool gyroscopeEnabled = false;
    CMMotionManager* motionManager = nullptr;
    float gyroUpdateInterval = 0.0f;
    int locationStatus = kLocationStopped;
    int headingStatus = kLocationStopped;
    float desiredAccuracy = static_cast<float>(kCLLocationAccuracyKilometer);
    float distanceFilter = 500.0f;
    CLLocationManager* locationManager = nullptr;
    LocationServiceDelegate* locationDelegate = nullptr;
};
SensorState gSensors;

CLLocationManager& LocationManager()
{
    if (gSensors.locationManager == nullptr)
    {
        gSensors.locationManager = VARAV_NEW(CLLocationManager, kMemInput)();
        gSensors.locationDelegate = VARAV_NEW(LocationServiceDelegate, kMemInput)();
        // The delegate is attached before the manager is handed out, so no service can start
        // without a receiver for its results.
        gSensors.locationManager->setDelegate(gSensors.locationDelegate);
    }
    return *gSensors.locationManager;
}

// Quaternion product q times r, with the constructor taking x, y, z, w. The order of the operands
// matters: swapping them would apply the turn in the other frame.
Quaternionf Multiply(const Quaternionf& q, const Quaternionf& r)
{
    return Quaternionf(q.w * r.x + q.x * r.w + q.y * r.z - q.z * r.y, q.w * r.y - q.x * r.z + q.y * r.w + q.z * r.x,
                       q.w * r.z + q.x * r.y - q.y * r.x + q.z * r.w, q.w * r.w - q.x * r.x - q.y * r.y - q.z * r.z);
}

// Runs on the sensor thread: only the input store's locked queue and the compensation flag,
// which the main thread changes between frames, are touched.
void AccelerometerHandler(const CMAccelerometerData* data)
{
    // A missing sample still produces an event, with a zero vector and timestamp 0.
    const Vector3f raw = data != nullptr ? Vector3f(static_cast<float>(data->acceleration.x), static_cast<float>(data->acceleration.y),
                                                    static_cast<float>(data->acceleration.z))
                                         : Vector3f(0.0f, 0.0f, 0.0f);
    // The flag is tested here as well, because the stored orientation is not reset to 1 when
    // compensation is switched off.
    const Vector3f value = CompensateSensorVector(raw, gCompensateSensors.load() ? gSensorThreadOrientation.load() : 1);
    PushAccelerationEvent(value.x, value.y, value.z, data != nullptr ? data->timestamp : 0.0);
}

void LocationServiceDelegate::didUpdateToLocation(CLLocationManager&, const CLLocation& location, const CLLocation*)
{
    gSensors.locationStatus = kLocationRunning;
    LocationRecord record;
    record.timestamp = location.timestamp;
    // Narrowing to float costs precision: near 123 degrees neighbouring values lie about 0.0000076
    // degrees apart, a little under a metre on the ground.
    record.latitude = static_cast<float>(location.latitude);
    record.longitude = static_cast<float>(location.longitude);
    record.altitude = static_cast<float>(location.altitude);
    record.horizontalAccuracy = static_cast<float>(location.horizontalAccuracy);
    record.verticalAccuracy = static_cast<float>(location.verticalAccuracy);
    SetLocationRecord(record);
}

void LocationServiceDelegate::didUpdateHeading(CLLocationManager&, const CLHeading& heading)
{
    gSensors.headingStatus = kLocationRunning;
    const int orientation = GetSensorCompensationOrientation();
    // The rotation is about the z axis and leaves z unchanged, so 0 is passed for it and the real
    // z is taken straight from the heading below.
    const Vector3f raw = CompensateSensorVector(Vector3f(static_cast<float>(heading.x), static_cast<float>(heading.y), 0.0f), orientation);
    // The accuracy field keeps what it held: the platform's accuracy is not carried over.
    HeadingRecord record = GetHeadingRecord();
    record.magneticHeading = CompensateHeading(static_cast<float>(heading.magneticHeading), orientation);
    record.trueHeading = CompensateHeading(static_cast<float>(heading.trueHeading), orientation);
    record.rawX = raw.x;
    record.rawY = raw.y;
    record.rawZ = static_cast<float>(heading.z);
    record.timestamp = heading.timestamp;
    SetHeadingRecord(record);
}

void LocationServiceDelegate::didFailWithError(CLLocationManager&, int)
{
    // One error marks both services as failed, without a look at its code. A later start request
    // is still accepted, since just the running state blocks it.
    gSensors.locationStatus = kLocationFailed;
    gSensors.headingStatus = kLocationFailed;
}
}

// Turns the vector about the z axis: 2 is a half turn, 3 and 4 are quarter turns in opposite
// directions. The vector (1, 0, 0) becomes (-1, 0, 0), (0, 1, 0) and (0, -1, 0) in turn. Any other
// orientation, 1 included, leaves it as it is.
Vector3f CompensateSensorVector(const Vector3f& v, int orientation)
{
    switch (orientation)
    {
    case 2: return Vector3f(-v.x, -v.y, v.z);
    case 3: return Vector3f(-v.y, v.x, v.z);
    case 4: return Vector3f(v.y, -v.x, v.z);
    default: return v;
    }
}

// Each factor is a unit quaternion about z, so the attitude keeps its length. Orientation 2 is 180
// degrees; 3 and 4 amount to -90 and +90 degrees, as a quaternion and its negative describe the
// same rotation.
Quaternionf CompensateSensorAttitude(const Quaternionf& q, int orientation)
{
    switch (orientation)
    {
    case 2: return Multiply(q, Quaternionf(0.0f, 0.0f, 1.0f, 0.0f));
    case 3: return Multiply(q, Quaternionf(0.0f, 0.0f, 0.70710677f, -0.70710677f));
    case 4: return Multiply(q, Quaternionf(0.0f, 0.0f, -0.70710677f, -0.70710677f));
    default: return q;
    }
}

float CompensateHeading(float heading, int orientation)
{
    const float offset = orientation == 2 ? -180.0f : orientation == 3 ? -270.0f : orientation == 4 ? -90.0f : 0.0f;
    // fmod keeps the sign of its first argument, so 360 is added before the offset to keep the
    // result from going negative. A heading of 10 in orientation 3 gives 10 + 360 - 270 = 100, and
    // in orientation 2 it gives 190.
    return std::fmod(heading + 360.0f + offset, 360.0f);
}

// Besides returning the orientation, this publishes it for the sensor thread, which is why some
// callers ignore the result. Without a screen manager it settles on 1.
int GetSensorCompensationOrientation()
{
    if (!gCompensateSensors.load())
        return 1;
    const ScreenManager* screen = GetScreenManagerPtr();
    const int orientation = screen != nullptr ? screen->GetScreenOrientation() : 1;
    gSensorThreadOrientation.store(orientation);
    return orientation;
}

void StartMotionSensors()
{
    // Comes before the accelerometer starts, so that its first sample is already turned by the
    // current orientation.
    GetSensorCompensationOrientation();
    const bool created = gSensors.motionManager == nullptr;
    if (created)
        gSensors.motionManager = VARAV_NEW(CMMotionManager, kMemInput)();
    CMMotionManager& manager = *gSensors.motionManager;
    // The switch must be set before this call; SetGyroscopeSwitch merely records it and starts
    // nothing.
    if (gSensors.gyroscopeEnabled)
    {
        if (manager.isGyroAvailable())
            manager.startGyroUpdates(gSensors.gyroUpdateInterval);
        if (manager.isDeviceMotionAvailable())
            manager.startDeviceMotionUpdates(gSensors.gyroUpdateInterval);
    }
    const PlayerSettings* settings = GetPlayerSettingsIfLoaded();
    // A frequency of 60 gives an interval of 1/60 s. Zero, which also stands in for missing
    // settings, leaves the accelerometer off and keeps the division below from dividing by zero.
    const int frequency = settings != nullptr ? settings->accelerometerFrequency : 0;
    // Accelerometer updates start just when this call created the manager; a repeated call can
    // restart the gyroscope but does not register the handler twice.
    if (created && manager.isAccelerometerAvailable() && frequency > 0)
        manager.startAccelerometerUpdates(1.0 / frequency, &AccelerometerHandler);
}

// Stops the gyroscope and device motion together, as StartMotionSensors starts them; the
// accelerometer keeps running.
void StopGyroUpdates()
{
    if (gSensors.motionManager == nullptr)
        return;
    gSensors.motionManager->stopGyroUpdates();
    gSensors.motionManager->stopDeviceMotionUpdates();
}

void ShutdownMotionSensors()
{
    if (gSensors.motionManager != nullptr)
        VARAV_DELETE(gSensors.motionManager, kMemInput);
}

void UpdateMotionSensors()
{
    // This host's motion manager never has gyroscope or device-motion samples: every vector is
    // zero and the attitude the identity, with or without a manager.
    const int orientation = GetSensorCompensationOrientation();
    const Vector3f zero(0.0f, 0.0f, 0.0f);
    SetRotationRate(CompensateSensorVector(zero, orientation));
    SetRotationRateUnbiased(CompensateSensorVector(zero, orientation));
    SetUserAcceleration(CompensateSensorVector(zero, orientation));
    SetGravity(CompensateSensorVector(zero, orientation));
    // The identity is turned as well, so what is stored depends on the orientation: for 2 it is
    // (0, 0, 1, 0).
    SetAttitude(CompensateSensorAttitude(Quaternionf(0.0f, 0.0f, 0.0f, 1.0f), orientation));
}

void SetGyroUpdateInterval(float seconds)
{
    // A request of 0.001 s becomes 1/60 s, and one of 5 s becomes 1 s.
    const float clamped = seconds < kMinGyroInterval ? kMinGyroInterval : seconds > kMaxGyroInterval ? kMaxGyroInterval : seconds;
    // Without a manager the request is not remembered, and GetGyroUpdateInterval goes on returning
    // the earlier value.
    if (gSensors.motionManager == nullptr)
        return;
    gSensors.gyroUpdateInterval = clamped;
    gSensors.motionManager->setGyroUpdateInterval(clamped);
    gSensors.motionManager->setDeviceMotionUpdateInterval(clamped);
}

float GetGyroUpdateInterval() { return gSensors.gyroUpdateInterval; }
bool IsGyroAvailable() { return gSensors.motionManager != nullptr && gSensors.motionManager->isGyroAvailable(); }
// The availability test comes first because it also covers the missing manager, which the second
// call would otherwise dereference.
bool IsGyroEnabled() { return IsGyroAvailable() && gSensors.motionManager->isGyroActive(); }
bool GetCompensateSensors() { return gCompensateSensors.load(); }

void SetCompensateSensors(bool compensate)
{
    gCompensateSensors.store(compensate);
    // Must follow the store: with the flag off, the refresh returns early and publishes nothing.
    // When compensation is switched on, the sensor thread gets the present orientation at once
    // instead of the one from before it was switched off.
    GetSensorCompensationOrientation();
}
void SetGyroscopeSwitch(bool enabled) { gSensors.gyroscopeEnabled = enabled; }
bool IsAccelerometerRunning() { return gSensors.motionManager != nullptr && gSensors.motionManager->isAccelerometerActive(); }

bool IsLocationServiceEnabledByUser() { return CLLocationManager::locationServicesEnabled(); }
// Like the distance filter, this is just remembered; it reaches the service at the next
// StartLocationUpdates that finds the service not running.
void SetLocationDesiredAccuracy(float metres) { gSensors.desiredAccuracy = metres; }
void SetLocationDistanceFilter(float metres) { gSensors.distanceFilter = metres; }

void StartLocationUpdates()
{
    if (gSensors.locationStatus == kLocationRunning)
        return;
    CLLocationManager& manager = LocationManager();
    manager.setDesiredAccuracy(gSensors.desiredAccuracy);
    manager.setDistanceFilter(gSensors.distanceFilter);
    manager.startUpdatingLocation();
    gSensors.locationStatus = kLocationStarting;
}

void StopLocationUpdates()
{
    if (gSensors.locationStatus != kLocationRunning)
        return;
    LocationManager().stopUpdatingLocation();
    gSensors.locationStatus = kLocationStopped;
}

int GetLocationServiceStatus() { return gSensors.locationStatus; }

void SetHeadingUpdatesEnabled(bool enabled)
{
    if (enabled)
    {
        // On a device without heading support nothing is created and the status stays as it was.
        if (gSensors.headingStatus == kLocationRunning || !CLLocationManager::headingAvailable())
            return;
        LocationManager().startUpdatingHeading();
        gSensors.headingStatus = kLocationStarting;
        return;
    }
    if (gSensors.headingStatus != kLocationRunning)
        return;
    LocationManager().stopUpdatingHeading();
    gSensors.headingStatus = kLocationStopped;
}

bool IsHeadingRunning() { return gSensors.headingStatus == kLocationRunning; }
int GetHeadingStatus() { return gSensors.headingStatus; }

void ResetShellSensorState()
{
    ShutdownMotionSensors();
    if (gSensors.locationManager != nullptr)
    {
        // The manager goes first because it holds a pointer to the delegate, which must outlive
        // it.
        VARAV_DELETE(gSensors.locationManager, kMemInput);
        VARAV_DELETE(gSensors.locationDelegate, kMemInput);
    }
    // Resets the pointers along with the settings, so the next use builds a new manager and
    // delegate instead of touching the deleted ones.
    gSensors = SensorState();
    gCompensateSensors.store(true);
    gSensorThreadOrientation.store(1);
}
