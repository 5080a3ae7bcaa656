/*
 * Plays back accelerometer samples from a process-wide queue, while gyroscope and device motion
 * are no more than flags and intervals. Starting accelerometer updates creates a SensorThread,
 * which takes the oldest queued sample once per interval and passes it to the handler. Stopping
 * destroys that object, and its destructor waits for the thread to end. The queue has its own
 * lock, so samples may be added while sensor threads take them.
 */
#include "Platform/CoreMotion/CoreMotion.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "Runtime/Core/Memory/MemoryManager.h"

namespace
{
MotionDeviceSettings gDevice;
std::mutex gSamplesLock;
// Shared by all managers: a sample taken by one sensor thread is gone for the others.
std::deque<CMAccelerometerData> gSamples;
std::atomic<int> gLiveManagers{0};

// The test for empty and the removal happen under one lock, so two sensor threads can't both take
// the last sample.
bool TakeSample(CMAccelerometerData& out)
{
    std::lock_guard<std::mutex> lock(gSamplesLock);
    if (gSamples.empty())
        return false;
    out = gSamples.front();
    gSamples.pop_front();
    return true;
}
}

void SetMotionDevice(const MotionDeviceSettings& settings) { gDevice = settings; }
const MotionDeviceSettings& GetMotionDevice() { return gDevice; }

void QueueAccelerometerSample(double x, double y, double z, double timestamp)
{
    std::lock_guard<std::mutex> lock(gSamplesLock);
    gSamples.push_back(CMAccelerometerData{{x, y, z}, timestamp});
}

int GetQueuedAccelerometerSampleCount()
{
    std::lock_guard<std::mutex> lock(gSamplesLock);
    return static_cast<int>(gSamples.size());
}

void ClearQueuedAccelerometerSamples()
{
    std::lock_guard<std::mutex> lock(gSamplesLock);
    gSamples.clear();
}

// The sensor queue: wakes once per interval and hands the next queued sample to the handler.
struct CMMotionManager::SensorThread
{
    SensorThread(double intervalSeconds, AccelerometerHandler handler) : interval(intervalSeconds), handler(std::move(handler))
    {
        // Started in the body rather than the initialiser list, when the mutex, the condition
        // variable and the stop flag that Run uses are already constructed.
        thread = std::thread([this] { Run(); });
    }
    ~SensorThread()
    {
        {
            // Setting the flag under the lock keeps it from falling between Run's check and its
            // wait, where the notification would be lost and the join would last a whole further
            // interval.
            std::lock_guard<std::mutex> lock(stopLock);
            stop = true;
        }
        wake.notify_all();
        thread.join();
    }
    void Run()
    {
        const auto period = std::chrono::duration<double>(interval);
        std::unique_lock<std::mutex> lock(stopLock);
        // A timeout with stop still false returns false and runs the body; a set flag ends the
        // loop at once, even in mid-interval. A tick that finds the queue empty doesn't call the
        // handler.
        while (!wake.wait_for(lock, period, [this] { return stop; }))
        {
            CMAccelerometerData sample;
            if (!TakeSample(sample))
                continue;
            // The handler runs without the lock, so the destructor can set stop meanwhile; its
            // join then waits for the handler to return. The sample is a local, so the pointer is
            // good only during the call.
            lock.unlock();
            handler(&sample);
            lock.lock();
        }
    }

    double interval;
    AccelerometerHandler handler;
    std::mutex stopLock;
    std::condition_variable wake;
    bool stop = false;
    std::thread thread;
};

CMMotionManager::CMMotionManager()
    : m_Accelerometer(nullptr), m_GyroActive(false), m_DeviceMotionActive(false), m_GyroInterval(0.0), m_DeviceMotionInterval(0.0)
{
    ++gLiveManagers;
}

CMMotionManager::~CMMotionManager()
{
    stopAccelerometerUpdates();
    stopGyroUpdates();
    stopDeviceMotionUpdates();
    --gLiveManagers;
}

int CMMotionManager::LiveCount() { return gLiveManagers.load(); }

bool CMMotionManager::isAccelerometerAvailable() const { return gDevice.accelerometer; }
bool CMMotionManager::isGyroAvailable() const { return gDevice.gyroscope; }
bool CMMotionManager::isDeviceMotionAvailable() const { return gDevice.deviceMotion; }

void CMMotionManager::startAccelerometerUpdates(double intervalSeconds, AccelerometerHandler handler)
{
    // A running thread is ended first, so a manager has at most one, and a refused start still
    // leaves updates stopped.
    stopAccelerometerUpdates();
    if (!gDevice.accelerometer || !handler)
        return;
    // Zero or a negative interval becomes 0.01 s, about 100 samples a second, and
    // accelerometerUpdateInterval then reports 0.01.
    m_Accelerometer = VARAV_NEW(SensorThread, kMemInput)(intervalSeconds > 0.0 ? intervalSeconds : 0.01, std::move(handler));
}

void CMMotionManager::stopAccelerometerUpdates()
{
    if (m_Accelerometer != nullptr)
        VARAV_DELETE(m_Accelerometer, kMemInput);
    m_Accelerometer = nullptr;
}

bool CMMotionManager::isAccelerometerActive() const { return m_Accelerometer != nullptr; }
double CMMotionManager::accelerometerUpdateInterval() const { return m_Accelerometer != nullptr ? m_Accelerometer->interval : 0.0; }

void CMMotionManager::startGyroUpdates(double intervalSeconds)
{
    m_GyroInterval = intervalSeconds;
    // Without the sensor the interval is still stored but updates stay inactive.
    m_GyroActive = gDevice.gyroscope;
}

void CMMotionManager::stopGyroUpdates() { m_GyroActive = false; }

void CMMotionManager::startDeviceMotionUpdates(double intervalSeconds)
{
    m_DeviceMotionInterval = intervalSeconds;
    m_DeviceMotionActive = gDevice.deviceMotion;
}

void CMMotionManager::stopDeviceMotionUpdates() { m_DeviceMotionActive = false; }
