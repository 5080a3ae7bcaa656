#pragma once
// A camera made of numbers, for tests and machines without one: frames of 32-bit BGRA whose blue
// byte is the column, green the row and red the frame number (each modulo 256), alpha 255. It
// delivers on a thread of its own at the started rate when threaded, else one frame for each
// deliverFrame call, on the caller's thread.

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "Platform/AVFoundation/AVCapture.h"

class SyntheticCaptureSource : public CaptureSource
{
public:
    SyntheticCaptureSource(std::string name, AVCaptureDevicePosition position, std::vector<AVFrameRateRange> ranges = {AVFrameRateRange()});
    ~SyntheticCaptureSource() override;

    std::string name() const override { return m_Name; }
    AVCaptureDevicePosition position() const override { return m_Position; }
    std::vector<AVFrameRateRange> frameRateRanges() const override { return m_Ranges; }
    bool supportsSize(int width, int height) const override;
    bool start(int width, int height, double frameSeconds, FrameSink sink) override;
    void stop() override;

    // The texel of a frame at (row from the top, column), as a little-endian word 0xAARRGGBB.
    static uint32_t Texel(int frame, int row, int column)
    {
        return 0xFF000000u | uint32_t(frame & 0xFF) << 16 | uint32_t(row & 0xFF) << 8 | uint32_t(column & 0xFF);
    }

    // Set before start: frames on a thread of the camera's own at the started rate.
    void setThreaded(bool threaded) { m_Threaded = threaded; }
    // The sizes the camera gives apart from the scaled presets; all when empty.
    void setSupportedSizes(std::vector<std::pair<int, int>> sizes) { m_Sizes = std::move(sizes); }
    // Frames of this size from now on, whatever was started (0 x 0: the started size again).
    void setFrameSize(int width, int height);
    // One frame now, when running and not threaded.
    void deliverFrame();

    bool isRunning() const { return m_Running.load(); }
    int framesDelivered() const { return m_Frames.load(); }
    int startedWidth() const { return m_StartedWidth; }
    int startedHeight() const { return m_StartedHeight; }
    double startedFrameSeconds() const { return m_StartedSeconds; }
    int startCount() const { return m_Starts.load(); }

private:
    void DeliverOne();
    void Loop();

    std::string m_Name;
    AVCaptureDevicePosition m_Position;
    std::vector<AVFrameRateRange> m_Ranges;
    std::vector<std::pair<int, int>> m_Sizes;
    bool m_Threaded = false;

    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    FrameSink m_Sink;
    std::thread m_Thread;
    std::atomic<bool> m_Running{false};
    std::atomic<int> m_Frames{0};
    std::atomic<int> m_Starts{0};
    std::atomic<int> m_OverrideWidth{0};
    std::atomic<int> m_OverrideHeight{0};
    int m_StartedWidth = 0, m_StartedHeight = 0;
    double m_StartedSeconds = 0.0;
    // The delivery in progress, so that stop can wait for it.
    std::mutex m_DeliveryMutex;
};
