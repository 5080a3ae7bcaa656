#pragma once
// A platform clock that moves only when the test says so.

#include "Runtime/Player/Time/TimeManager.h"

class ManualClock
{
public:
    explicit ManualClock(double start = 100.0)
    {
        Now() = start;
        TimeManager::SetPlatformClock(&Read);
    }
    ~ManualClock() { TimeManager::SetPlatformClock(nullptr); }

    void Advance(double seconds) { Now() += seconds; }
    double Get() const { return Now(); }

private:
    static double& Now()
    {
        static double now = 0.0;
        return now;
    }
    static double Read() { return Now(); }
};
