#include "Platform/Shell/ApplicationDelegate.h"

namespace
{
void (*gFramerateChangeHandler)(int) = nullptr;
}

void NotifyAppDelegateFramerateChange(int targetFrameRate)
{
    if (gFramerateChangeHandler != nullptr)
        gFramerateChangeHandler(targetFrameRate);
}

void SetAppDelegateFramerateChangeHandler(void (*handler)(int targetFrameRate))
{
    gFramerateChangeHandler = handler;
}

namespace
{
HardwareStatsSender gStatsSender = nullptr;
HardwareStatsReleaser gStatsReleaser = nullptr;
}

void SetHardwareStatsReport(HardwareStatsSender send, HardwareStatsReleaser release)
{
    gStatsSender = send;
    gStatsReleaser = release;
}

void SendHardwareStats(HardwareStatsRequest** pending)
{
    if (gStatsSender != nullptr)
        gStatsSender(pending);
}

namespace HardwareStats
{
void ReleasePendingRequest(HardwareStatsRequest** pending)
{
    if (gStatsReleaser != nullptr)
        gStatsReleaser(pending);
    else if (pending != nullptr)
        *pending = nullptr;
}
}
