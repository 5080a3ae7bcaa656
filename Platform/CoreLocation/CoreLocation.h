#pragma once
// Our layer in place of the device's location framework: location managers whose delegates
// hear of locations, headings and failures, and of the beacon regions they monitor and range.
// The device (whether the user allows location services, whether it has a compass) is a
// setting; locations, headings and failures come from a host or a test and reach the delegate
// through the dispatcher, which the shell points at its main run loop (without one they are
// delivered at once). Region and ranging callbacks wait on the frameworks' main queue
// (Platform/Shell/FrameworkCallbacks.h) and reach the delegate from the player loop. Main thread.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

const double kCLLocationAccuracyKilometer = 1000.0;

struct CLLocation
{
    double timestamp; // seconds since 1970
    double latitude, longitude, altitude;
    double horizontalAccuracy, verticalAccuracy;
};

struct CLHeading
{
    double magneticHeading, trueHeading, headingAccuracy;
    double x, y, z;
    double timestamp; // seconds since 1970
};

// A beacon's proximity UUID. Its text is written in upper case, the one case every comparison
// of the home client expects.
struct BeaconUUID
{
    uint8_t bytes[16] = {};

    // The 36-character form, hexadecimal groups 8-4-4-4-12 joined by '-', either case; false for
    // anything else (nothing is changed then).
    static bool FromString(const char* text, BeaconUUID& out);
    std::string UUIDString() const;
    bool operator==(const BeaconUUID& other) const;
};

enum CLProximity
{
    CLProximityUnknown = 0,
    CLProximityImmediate = 1,
    CLProximityNear = 2,
    CLProximityFar = 3
};

enum CLRegionState
{
    CLRegionStateUnknown = 0,
    CLRegionStateInside = 1,
    CLRegionStateOutside = 2
};

// What a beacon advertises, as the Bluetooth peripheral manager takes it.
typedef std::map<std::string, std::string> BeaconAdvertisementData;
// The measured power the device advertises when the caller gives none (dBm at one metre).
const int kDefaultBeaconMeasuredPower = -59;

struct CLBeaconRegion
{
    BeaconUUID proximityUUID;
    bool hasMajor = false, hasMinor = false;
    uint16_t major = 0, minor = 0;
    std::string identifier;

    // Every beacon with the UUID belongs to the region.
    static CLBeaconRegion WithProximityUUID(const BeaconUUID& uuid, const std::string& identifier);
    static CLBeaconRegion WithProximityUUID(const BeaconUUID& uuid, uint16_t major, uint16_t minor, const std::string& identifier);
    // Keys "uuid", "major", "minor" and "power"; the default power when none is given.
    BeaconAdvertisementData peripheralDataWithMeasuredPower(const int* power) const;
    bool operator==(const CLBeaconRegion& other) const;
};

struct CLBeacon
{
    BeaconUUID proximityUUID;
    uint16_t major = 0, minor = 0;
    int proximity = CLProximityUnknown;
    long rssi = 0;
    double accuracy = 0.0;
};

class CLLocationManager;

class CLLocationManagerDelegate
{
public:
    virtual ~CLLocationManagerDelegate() = default;
    virtual void didUpdateToLocation(CLLocationManager& manager, const CLLocation& location, const CLLocation* previous) {}
    virtual void didUpdateHeading(CLLocationManager& manager, const CLHeading& heading) {}
    virtual bool shouldDisplayHeadingCalibration(CLLocationManager& manager) { return false; }
    virtual void didFailWithError(CLLocationManager& manager, int code) {}
    virtual void didStartMonitoringForRegion(CLLocationManager& manager, const CLBeaconRegion& region) {}
    virtual void didDetermineState(CLLocationManager& manager, int state, const CLBeaconRegion& region) {}
    virtual void didEnterRegion(CLLocationManager& manager, const CLBeaconRegion& region) {}
    virtual void didExitRegion(CLLocationManager& manager, const CLBeaconRegion& region) {}
    virtual void didRangeBeacons(CLLocationManager& manager, const std::vector<CLBeacon>& beacons, const CLBeaconRegion& region) {}
};

class CLLocationManager
{
public:
    CLLocationManager();
    ~CLLocationManager();
    CLLocationManager(const CLLocationManager&) = delete;
    CLLocationManager& operator=(const CLLocationManager&) = delete;

    static bool locationServicesEnabled();
    static bool headingAvailable();

    void setDelegate(CLLocationManagerDelegate* delegate) { m_Delegate = delegate; }
    CLLocationManagerDelegate* delegate() const { return m_Delegate; }
    void setDesiredAccuracy(double metres) { m_DesiredAccuracy = metres; }
    double desiredAccuracy() const { return m_DesiredAccuracy; }
    void setDistanceFilter(double metres) { m_DistanceFilter = metres; }
    double distanceFilter() const { return m_DistanceFilter; }

    void startUpdatingLocation() { m_UpdatingLocation = true; }
    void stopUpdatingLocation() { m_UpdatingLocation = false; }
    bool isUpdatingLocation() const { return m_UpdatingLocation; }
    void startUpdatingHeading() { m_UpdatingHeading = true; }
    void stopUpdatingHeading() { m_UpdatingHeading = false; }
    bool isUpdatingHeading() const { return m_UpdatingHeading; }

    // Regions are kept by identifier: a region given again under a known identifier replaces it.
    void startMonitoringForRegion(const CLBeaconRegion& region);
    void stopMonitoringForRegion(const CLBeaconRegion& region);
    // The answer comes as didDetermineState with the state the device holds for the identifier.
    void requestStateForRegion(const CLBeaconRegion& region);
    void startRangingBeaconsInRegion(const CLBeaconRegion& region);
    void stopRangingBeaconsInRegion(const CLBeaconRegion& region);
    const std::vector<CLBeaconRegion>& monitoredRegions() const { return m_Monitored; }
    const std::vector<CLBeaconRegion>& rangedRegions() const { return m_Ranged; }

private:
    friend struct LocationDevice;
    friend struct BeaconDevice;
    CLLocationManagerDelegate* m_Delegate;
    double m_DesiredAccuracy;
    double m_DistanceFilter;
    bool m_UpdatingLocation;
    bool m_UpdatingHeading;
    bool m_HasLocation;
    CLLocation m_LastLocation;
    uint64_t m_Serial;
    std::vector<CLBeaconRegion> m_Monitored;
    std::vector<CLBeaconRegion> m_Ranged;
};

// The device side.
void SetLocationServicesEnabled(bool enabled);
void SetHeadingAvailable(bool available);
typedef std::function<void(std::function<void()>)> LocationDispatcher;
void SetLocationDispatcher(LocationDispatcher dispatcher);
// Each reaches the delegate of the live manager while it updates the location (heading for
// headings); a failure reaches it whenever it exists.
void DeliverLocation(const CLLocation& location);
void DeliverHeading(const CLHeading& heading);
void DeliverLocationFailure(int code);

// The device's beacon side (tests and the scripted input file). The state the device answers
// for a region identifier, outside until set; setting it does not tell the managers.
void SetBeaconRegionState(const std::string& identifier, int state);
int GetBeaconRegionState(const std::string& identifier);
// The device crosses into or out of the region: the state is set, and every manager that
// monitors a region of that identifier hears of it.
void EnterBeaconRegion(const std::string& identifier);
void ExitBeaconRegion(const std::string& identifier);
// How often ranging was started for the identifier since the last reset, over all managers.
int GetBeaconRangingStarts(const std::string& identifier);
// Forgets states and counts and drops callbacks that wait (between tests).
void ResetBeaconDevice();

// One ranging result: every manager that ranges a region of the identifier hears of the
// beacons, in their order.
extern "C" void beacon_sim_emit(const char* regionIdentifier, const CLBeacon* beacons, int count);
