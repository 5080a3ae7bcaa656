#pragma once
// Our layer in place of the device's motion framework. The device is a setting (which sensors it
// has); accelerometer samples come from a queue that a test or a host fills, and are handed to
// the handler on a background thread of the manager's, one per update interval. Gyroscope and
// device-motion updates can be started and stopped but this host has no such sensor data, so
// their latest samples stay absent.

#include <functional>

struct CMAcceleration
{
    double x, y, z;
};

struct CMAccelerometerData
{
    CMAcceleration acceleration;
    double timestamp;
};

struct MotionDeviceSettings
{
    bool accelerometer = true;
    bool gyroscope = true;
    bool deviceMotion = true;
};
void SetMotionDevice(const MotionDeviceSettings& settings);
const MotionDeviceSettings& GetMotionDevice();

// Any thread. The sensor thread takes one queued sample per interval.
void QueueAccelerometerSample(double x, double y, double z, double timestamp);
int GetQueuedAccelerometerSampleCount();
void ClearQueuedAccelerometerSamples();

class CMMotionManager
{
public:
    // Called on the manager's sensor thread; a missing sample arrives as null.
    typedef std::function<void(const CMAccelerometerData*)> AccelerometerHandler;

    CMMotionManager();
    // Stops every update first.
    ~CMMotionManager();
    CMMotionManager(const CMMotionManager&) = delete;
    CMMotionManager& operator=(const CMMotionManager&) = delete;

    bool isAccelerometerAvailable() const;
    bool isGyroAvailable() const;
    bool isDeviceMotionAvailable() const;

    void startAccelerometerUpdates(double intervalSeconds, AccelerometerHandler handler);
    void stopAccelerometerUpdates();
    bool isAccelerometerActive() const;
    double accelerometerUpdateInterval() const;

    void startGyroUpdates(double intervalSeconds);
    void stopGyroUpdates();
    bool isGyroActive() const { return m_GyroActive; }
    void startDeviceMotionUpdates(double intervalSeconds);
    void stopDeviceMotionUpdates();
    bool isDeviceMotionActive() const { return m_DeviceMotionActive; }
    double gyroUpdateInterval() const { return m_GyroInterval; }
    void setGyroUpdateInterval(double seconds) { m_GyroInterval = seconds; }
    void setDeviceMotionUpdateInterval(double seconds) { m_DeviceMotionInterval = seconds; }

    // How many managers exist (tests check the shell's lifetime of its one).
    static int LiveCount();

private:
    struct SensorThread;
    SensorThread* m_Accelerometer;
    bool m_GyroActive;
    bool m_DeviceMotionActive;
    double m_GyroInterval;
    double m_DeviceMotionInterval;
};
