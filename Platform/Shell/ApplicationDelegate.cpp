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

void SendHardwareStats(HardwareStatsRequest** pending)
{
}

namespace HardwareStats
{
void ReleasePendingRequest(HardwareStatsRequest** pending)
{
    if (pending != nullptr)
        *pending = nullptr;
}
}
