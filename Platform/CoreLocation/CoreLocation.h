#pragma once
// Our layer in place of the device's location framework: one location manager at a time whose
// delegate hears of locations, headings and failures. The device (whether the user allows
// location services, whether it has a compass) is a setting; locations, headings and failures
// come from a host or a test and reach the delegate through the dispatcher, which the shell
// points at its main run loop (without one they are delivered at once). Main thread.

#include <functional>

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

class CLLocationManager;

class CLLocationManagerDelegate
{
public:
    virtual ~CLLocationManagerDelegate() = default;
    virtual void didUpdateToLocation(CLLocationManager& manager, const CLLocation& location, const CLLocation* previous) {}
    virtual void didUpdateHeading(CLLocationManager& manager, const CLHeading& heading) {}
    virtual bool shouldDisplayHeadingCalibration(CLLocationManager& manager) { return false; }
    virtual void didFailWithError(CLLocationManager& manager, int code) {}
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

private:
    friend struct LocationDevice;
    CLLocationManagerDelegate* m_Delegate;
    double m_DesiredAccuracy;
    double m_DistanceFilter;
    bool m_UpdatingLocation;
    bool m_UpdatingHeading;
    bool m_HasLocation;
    CLLocation m_LastLocation;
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
