#pragma once
// The profiling context a caller hands to the crowd update: timers named by small labels, gated by
// the second enable flag. The base records nothing.

class dtContext
{
public:
    static constexpr int kRequestsLabel = 6;
    static constexpr int kGridLabel = 4;

    virtual ~dtContext() {}
    virtual void startTimer(int /*label*/) {}
    virtual void stopTimer(int /*label*/) {}
    virtual float getAccumulatedTime(int /*label*/) const { return -1.0f; }

    bool enabled = true;
    bool timerEnabled = true;
};
