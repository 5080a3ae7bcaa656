#pragma once
// The clock values that the managed Time class reads. The player loop's time manager writes
// them once per frame; until it runs they hold the start-up defaults.

#include <cstdint>

struct ScriptingTimeState
{
    double time = 0.0;
    double levelLoadOffset = 0.0;
    double deltaTime = 0.0;
    double fixedTime = 0.0;
    double unscaledTime = 0.0;
    double unscaledDeltaTime = 0.0;
    float fixedDeltaTime = 0.02f;
    float fixedDeltaTimeCopy = 0.02f;
    float fixedRate = 50.0f;
    float maximumDeltaTime = 1.0f / 3.0f;
    float smoothDeltaTime = 0.0f;
    float timeScale = 1.0f;
    int frameCount = 0;
    int renderedFrameCount = 0;
    int captureFramerate = 0;
    double startTime = 0.0;
};

ScriptingTimeState& GetScriptingTimeState();
// Seconds of the monotonic clock, the base of realtimeSinceStartup.
double GetScriptingTimeSinceEpoch();
