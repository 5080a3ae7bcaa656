#pragma once
// The display's refresh, 60 times a second, and a link that runs its target on every n-th refresh
// (its frame interval). Added to the run loop, the link is driven by a repeating run-loop timer on
// the monotonic clock; a refresh that the timer reaches late fires once, and the refreshes it
// missed are dropped, never run to catch up. Tests drive refreshes themselves. Main thread.

#include <cstdint>
#include <functional>

#include "Platform/HostKit/RunLoop.h"

class HostDisplayLink
{
public:
    static const int kRefreshesPerSecond = 60;

    explicit HostDisplayLink(std::function<void()> target);
    ~HostDisplayLink();
    HostDisplayLink(const HostDisplayLink&) = delete;
    HostDisplayLink& operator=(const HostDisplayLink&) = delete;

    // Below 1 counts as 1.
    void SetFrameInterval(int interval);
    int FrameInterval() const { return m_Interval; }
    // Starts the timer; a second call does nothing.
    void AddToRunLoop();
    bool IsInRunLoop() const { return m_Timer != 0; }

    // One refresh of the display; fires the target when it is the interval's.
    void Refresh();
    // The refresh of that index since the link started: fires when it is due, and the next is due
    // at the interval's next multiple after it.
    void RefreshAt(uint64_t refreshIndex);
    int FiredCount() const { return m_Fired; }

private:
    void OnTimer();

    std::function<void()> m_Target;
    int m_Interval = 1;
    uint64_t m_Refresh = 0;
    uint64_t m_NextDue = 0;
    int m_Fired = 0;
    double m_StartSeconds = 0.0;
    HostRunLoop::TimerId m_Timer = 0;
};
