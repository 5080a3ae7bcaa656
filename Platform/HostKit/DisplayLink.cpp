#include "Platform/HostKit/DisplayLink.h"

#include <time.h>

namespace
{
double MonotonicSeconds()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
}

HostDisplayLink::HostDisplayLink(std::function<void()> target) : m_Target(std::move(target)) {}

HostDisplayLink::~HostDisplayLink()
{
    HostRunLoop::RemoveTimer(m_Timer);
}

void HostDisplayLink::SetFrameInterval(int interval)
{
    m_Interval = interval < 1 ? 1 : interval;
}

void HostDisplayLink::AddToRunLoop()
{
    if (m_Timer != 0)
        return;
    m_StartSeconds = MonotonicSeconds();
    m_Timer = HostRunLoop::AddRepeatingTimer(1.0 / kRefreshesPerSecond, [this] { OnTimer(); });
}

void HostDisplayLink::OnTimer()
{
    const double elapsed = MonotonicSeconds() - m_StartSeconds;
    const uint64_t index = static_cast<uint64_t>(elapsed * kRefreshesPerSecond);
    RefreshAt(index > m_Refresh ? index : m_Refresh + 1);
}

void HostDisplayLink::Refresh()
{
    RefreshAt(m_Refresh + 1);
}

void HostDisplayLink::RefreshAt(uint64_t refreshIndex)
{
    m_Refresh = refreshIndex;
    if (refreshIndex < m_NextDue)
        return;
    const uint64_t interval = static_cast<uint64_t>(m_Interval);
    m_NextDue = (refreshIndex / interval + 1) * interval;
    ++m_Fired;
    if (m_Target)
        m_Target();
}
