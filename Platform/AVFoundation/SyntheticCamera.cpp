/*
 * Produces numbered test frames and hands them to the sink given to start, from a timed thread or
 * from deliverFrame; both routes end in DeliverOne. m_Mutex guards starting and stopping and
 * serves the thread's timed wait. m_DeliveryMutex is held for a whole delivery, so stop clears the
 * sink only between frames.
 */
#include "Platform/AVFoundation/SyntheticCamera.h"

#include <chrono>

SyntheticCaptureSource::SyntheticCaptureSource(std::string name, AVCaptureDevicePosition position, std::vector<AVFrameRateRange> ranges)
    : m_Name(std::move(name)), m_Position(position), m_Ranges(std::move(ranges))
{
}

SyntheticCaptureSource::~SyntheticCaptureSource()
{
    stop();
}

bool SyntheticCaptureSource::supportsSize(int width, int height) const
{
    if (m_Sizes.empty())
        return true;
    for (const std::pair<int, int>& size : m_Sizes)
        if (size.first == width && size.second == height)
            return true;
    return false;
}

bool SyntheticCaptureSource::start(int width, int height, double frameSeconds, FrameSink sink)
{
    std::lock_guard<std::mutex> lock(m_Mutex);
    if (m_Running.load() || width <= 0 || height <= 0)
        return false;
    m_StartedWidth = width;
    m_StartedHeight = height;
    m_StartedSeconds = frameSeconds;
    m_Sink = std::move(sink);
    // Set before the thread starts, since Loop ends as soon as it reads false.
    m_Running.store(true);
    m_Starts.fetch_add(1);
    if (m_Threaded)
        m_Thread = std::thread([this] { Loop(); });
    return true;
}

void SyntheticCaptureSource::stop()
{
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (!m_Running.load())
            return;
        // Cleared under the mutex so that the change cannot fall between Loop's check and its
        // wait, which would lose the wake-up. The lock is gone again before the join, because Loop
        // needs it to leave that wait.
        m_Running.store(false);
    }
    m_Wake.notify_all();
    if (m_Thread.joinable())
        m_Thread.join();
    // A deliverFrame on another thread finishes before the sink goes.
    std::lock_guard<std::mutex> delivery(m_DeliveryMutex);
    m_Sink = nullptr;
}

void SyntheticCaptureSource::setFrameSize(int width, int height)
{
    m_OverrideWidth.store(width);
    m_OverrideHeight.store(height);
}

void SyntheticCaptureSource::deliverFrame()
{
    if (!m_Threaded)
        DeliverOne();
}

void SyntheticCaptureSource::DeliverOne()
{
    std::lock_guard<std::mutex> delivery(m_DeliveryMutex);
    if (!m_Running.load() || m_Sink == nullptr)
        return;
    int width = m_OverrideWidth.load(), height = m_OverrideHeight.load();
    // Both overrides must be positive to count: 320 x 0 gives the started size.
    if (width <= 0 || height <= 0)
    {
        width = m_StartedWidth;
        height = m_StartedHeight;
    }
    CVPixelBufferRef buffer = nullptr;
    if (CVPixelBufferCreate(width, height, kCVPixelFormatType_32BGRA, 0, &buffer) != kCVReturnSuccess)
        return;
    const int frame = m_Frames.load();
    CVPixelBufferLockBaseAddress(buffer, 0);
    uint8_t* base = static_cast<uint8_t*>(CVPixelBufferGetBaseAddress(buffer));
    for (int row = 0; row < height; ++row)
    {
        uint32_t* texels = reinterpret_cast<uint32_t*>(base + size_t(row) * CVPixelBufferGetBytesPerRow(buffer));
        for (int column = 0; column < width; ++column)
            texels[column] = Texel(frame, row, column);
    }
    CVPixelBufferUnlockBaseAddress(buffer, 0);
    // Counted before the sink runs, so framesDelivered asked from inside the sink includes this
    // frame, while the texels carry the number before it, 0 for the first.
    m_Frames.fetch_add(1);
    m_Sink(buffer);
    CVPixelBufferRelease(buffer);
}

void SyntheticCaptureSource::Loop()
{
    const auto period = std::chrono::duration<double>(m_StartedSeconds > 0.0 ? m_StartedSeconds : 1.0 / 30.0);
    auto next = std::chrono::steady_clock::now();
    while (m_Running.load())
    {
        DeliverOne();
        // Reckoned from the last planned time, not from now, so delivery time does not add up: at
        // 1/30 s a delivery of 10 ms is followed by a wait of about 23 ms, and one that overran by
        // no wait.
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(period);
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Wake.wait_until(lock, next, [this] { return !m_Running.load(); });
    }
}
