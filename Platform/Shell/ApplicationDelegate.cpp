#include "Platform/Shell/ApplicationDelegate.h"

namespace
{
int gFrameRate = 30;
bool gStarted = false;
}

void NotifyAppDelegateFramerateChange(int targetFrameRate)
{
    if (targetFrameRate <= 0)
        gFrameRate = gStarted ? 60 : 30;
    else
        gFrameRate = targetFrameRate > 60 ? 60 : targetFrameRate;
    gStarted = true;
}

int GetAppDelegateFrameRate()
{
    return gFrameRate;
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
