#include "Runtime/Mono/Bindings/TimeBindings.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"

#include <chrono>

using namespace BindingHelpers;

double GetScriptingTimeSinceEpoch()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

ScriptingTimeState& GetScriptingTimeState()
{
    static ScriptingTimeState state = [] {
        ScriptingTimeState s;
        s.startTime = GetScriptingTimeSinceEpoch();
        return s;
    }();
    return state;
}

namespace
{
ScriptingTimeState& T() { return GetScriptingTimeState(); }

float Time_get_time() { return static_cast<float>(T().time); }
float Time_get_timeSinceLevelLoad() { return static_cast<float>(T().time + T().levelLoadOffset); }
float Time_get_deltaTime() { return static_cast<float>(T().deltaTime); }
float Time_get_fixedTime() { return static_cast<float>(T().fixedTime); }
float Time_get_unscaledTime() { return static_cast<float>(T().unscaledTime); }
float Time_get_unscaledDeltaTime() { return static_cast<float>(T().unscaledDeltaTime); }
float Time_get_fixedDeltaTime() { return T().fixedDeltaTime; }
float Time_get_maximumDeltaTime() { return T().maximumDeltaTime; }
float Time_get_smoothDeltaTime() { return T().smoothDeltaTime; }
float Time_get_timeScale() { return T().timeScale; }
int Time_get_frameCount() { return T().frameCount; }
int Time_get_renderedFrameCount() { return T().renderedFrameCount; }
int Time_get_captureFramerate() { return T().captureFramerate; }

float Time_get_realtimeSinceStartup()
{
    return static_cast<float>(GetScriptingTimeSinceEpoch() - T().startTime);
}

void Time_set_captureFramerate(int value) { T().captureFramerate = value; }

void Time_set_fixedDeltaTime(float value)
{
    if (value < 0.0001f)
        value = 0.0001f;
    else if (value > 10.0f)
        value = 10.0f;
    T().fixedDeltaTime = value;
    T().fixedDeltaTimeCopy = value;
    T().fixedRate = 1.0f / value;
    if (T().maximumDeltaTime < value)
        T().maximumDeltaTime = value;
}

void Time_set_maximumDeltaTime(float value)
{
    T().maximumDeltaTime = value > T().fixedDeltaTime ? value : T().fixedDeltaTime;
}

void Time_set_timeScale(float value)
{
    if (value >= 0.0f && value <= 100.0f)
        T().timeScale = value;
    else
        ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
}
} // namespace

void RegisterTimeBindings()
{
    Register("VaravEngine.Time::get_time", reinterpret_cast<const void*>(&Time_get_time));
    Register("VaravEngine.Time::get_timeSinceLevelLoad", reinterpret_cast<const void*>(&Time_get_timeSinceLevelLoad));
    Register("VaravEngine.Time::get_deltaTime", reinterpret_cast<const void*>(&Time_get_deltaTime));
    Register("VaravEngine.Time::get_fixedTime", reinterpret_cast<const void*>(&Time_get_fixedTime));
    Register("VaravEngine.Time::get_unscaledTime", reinterpret_cast<const void*>(&Time_get_unscaledTime));
    Register("VaravEngine.Time::get_unscaledDeltaTime", reinterpret_cast<const void*>(&Time_get_unscaledDeltaTime));
    Register("VaravEngine.Time::get_fixedDeltaTime", reinterpret_cast<const void*>(&Time_get_fixedDeltaTime));
    Register("VaravEngine.Time::set_fixedDeltaTime", reinterpret_cast<const void*>(&Time_set_fixedDeltaTime));
    Register("VaravEngine.Time::get_maximumDeltaTime", reinterpret_cast<const void*>(&Time_get_maximumDeltaTime));
    Register("VaravEngine.Time::set_maximumDeltaTime", reinterpret_cast<const void*>(&Time_set_maximumDeltaTime));
    Register("VaravEngine.Time::get_smoothDeltaTime", reinterpret_cast<const void*>(&Time_get_smoothDeltaTime));
    Register("VaravEngine.Time::get_timeScale", reinterpret_cast<const void*>(&Time_get_timeScale));
    Register("VaravEngine.Time::set_timeScale", reinterpret_cast<const void*>(&Time_set_timeScale));
    Register("VaravEngine.Time::get_frameCount", reinterpret_cast<const void*>(&Time_get_frameCount));
    Register("VaravEngine.Time::get_renderedFrameCount", reinterpret_cast<const void*>(&Time_get_renderedFrameCount));
    Register("VaravEngine.Time::get_realtimeSinceStartup", reinterpret_cast<const void*>(&Time_get_realtimeSinceStartup));
    Register("VaravEngine.Time::get_captureFramerate", reinterpret_cast<const void*>(&Time_get_captureFramerate));
    Register("VaravEngine.Time::set_captureFramerate", reinterpret_cast<const void*>(&Time_set_captureFramerate));
}
