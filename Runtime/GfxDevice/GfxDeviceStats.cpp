/*
 * Keeps the drawing counters and the size of the screen's buffers, and supplies the nanosecond
 * clock used to time batches. Render time uses a different clock, in seconds, read by
 * BeginFrameStats and again by EndFrameStats, so the two belong in pairs. Resetting the draw
 * counters leaves that time untouched.
 */
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include "Runtime/Core/Startup/ShellServices.h"

#include <algorithm>
#include <cstring>
#include <ctime>

uint64_t GetGfxAbsoluteTime()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000000ull + uint64_t(ts.tv_nsec);
}

GfxDeviceStats::GfxDeviceStats()
    : m_ScreenWidth(0)
    , m_ScreenHeight(0)
    , m_FrontBufferBytesPerPixel(0)
    , m_BackBufferBytesPerPixel(0)
    , m_DepthBytesPerPixel(0)
    , m_AntiAliasing(0)
    , m_ScreenBytes(0)
    , m_RenderTextureBytes(0)
    , m_FrameStart(0.0)
    , m_RenderTime(0.0f)
    , m_InsideFrame(false)
{
    ResetDrawStats();
    // Not virtual here, as it runs inside the constructor.
    GfxDeviceStats::SetScreenParams(64, 64, 4, 4, 4, 0);
}

void GfxDeviceStats::SetScreenParams(int width, int height, int backBytesPerPixel, int frontBytesPerPixel, int depthBytesPerPixel,
                                     int antiAliasing)
{
    m_ScreenWidth = width;
    m_ScreenHeight = height;
    if (backBytesPerPixel >= 0)
        m_BackBufferBytesPerPixel = backBytesPerPixel;
    if (frontBytesPerPixel >= 0)
        m_FrontBufferBytesPerPixel = frontBytesPerPixel;
    if (depthBytesPerPixel >= 0)
        m_DepthBytesPerPixel = depthBytesPerPixel;
    if (antiAliasing >= 0)
        m_AntiAliasing = antiAliasing;
    // The front buffer counts once, back and depth once per sample, and 0 samples count as 1. The
    // constructor's values give 64 * 64 * (4 + 1 * (4 + 4)) = 49152 bytes.
    m_ScreenBytes = m_ScreenWidth * m_ScreenHeight *
                    (m_FrontBufferBytesPerPixel + std::max(m_AntiAliasing, 1) * (m_BackBufferBytesPerPixel + m_DepthBytesPerPixel));
}

void GfxDeviceStats::ResetDrawStats()
{
    std::memset(&m_Draw, 0, sizeof(m_Draw));
}

void GfxDeviceStats::BeginFrameStats()
{
    m_InsideFrame = true;
    m_FrameStart = MachElapsedSeconds();
}

void GfxDeviceStats::EndFrameStats()
{
    m_InsideFrame = false;
    // Adds to the sum of earlier frames; CopyDrawStatsFrom is what replaces it.
    m_RenderTime += float(MachElapsedSeconds() - m_FrameStart);
}

void GfxDeviceStats::CopyDrawStatsFrom(const GfxDeviceStats& other)
{
    m_Draw = other.m_Draw;
    m_RenderTime = other.m_RenderTime;
}
