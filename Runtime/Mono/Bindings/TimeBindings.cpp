/*
 * Connects the managed Time properties to the player loop's TimeManager. Getters go through one
 * template that fetches the manager, applies a small reader to it and converts the result to the
 * managed type; setters fetch the manager themselves and forward the value. No clock state is kept
 * here, so what a setter changes is seen by scripts only through the manager. The registration
 * function at the end binds each function to its managed name.
 */
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Player/Time/TimeManager.h"

// The managed clocks read the time manager of the player loop; its values are those of the
// current frame, except the real time, which reads the clock at each call. Without a time manager
// (no player running) the getters answer 0 and the setters do nothing.
namespace
{
// T is named by the caller and is the type the managed property returns, while Read is deduced
// from the lambda. The two are separate because the manager's getter may return another type,
// which the cast converts.
template <class T, class Read>
T Read0(Read read)
{
    // The pointer is fetched on every call and not cached, so a manager that appears or goes away
    // between two calls is noticed.
    TimeManager* time = GetTimeManagerPtr();
    // T() is zero for float and int. Without a manager timeScale therefore reads 0, not the 1.0
    // that ScriptingTimeState starts with, and a script that divides by it must expect that.
    return time != nullptr ? static_cast<T>(read(*time)) : T();
}

// The script receives a float, whose step grows with the value: near 100000 seconds neighbouring
// floats are 1/128 of a second apart, about 0.008. Short intervals are better taken from deltaTime
// than from the difference of two late readings.
float Time_get_time() { return Read0<float>([](TimeManager& t) { return t.GetCurTime(); }); }
float Time_get_timeSinceLevelLoad() { return Read0<float>([](TimeManager& t) { return t.GetTimeSinceLevelLoad(); }); }
float Time_get_deltaTime() { return Read0<float>([](TimeManager& t) { return t.GetDeltaTime(); }); }
float Time_get_fixedTime() { return Read0<float>([](TimeManager& t) { return t.GetFixedTime(); }); }
float Time_get_unscaledTime() { return Read0<float>([](TimeManager& t) { return t.GetUnscaledTime(); }); }
float Time_get_unscaledDeltaTime() { return Read0<float>([](TimeManager& t) { return t.GetUnscaledDeltaTime(); }); }
float Time_get_fixedDeltaTime() { return Read0<float>([](TimeManager& t) { return t.GetFixedDeltaTime(); }); }
float Time_get_maximumDeltaTime() { return Read0<float>([](TimeManager& t) { return t.GetMaximumDeltaTime(); }); }
float Time_get_smoothDeltaTime() { return Read0<float>([](TimeManager& t) { return t.GetSmoothDeltaTime(); }); }
float Time_get_timeScale() { return Read0<float>([](TimeManager& t) { return t.GetTimeScale(); }); }
// The counters use int as T, so they do not pass through float, which cannot hold every integer
// above 16777216.
int Time_get_frameCount() { return Read0<int>([](TimeManager& t) { return t.GetFrameCount(); }); }
int Time_get_renderedFrameCount() { return Read0<int>([](TimeManager& t) { return t.GetRenderFrameCount(); }); }
int Time_get_captureFramerate() { return Read0<int>([](TimeManager& t) { return t.GetCaptureFramerate(); }); }
float Time_get_realtimeSinceStartup() { return Read0<float>([](TimeManager& t) { return t.GetRealtimeSinceStartup(); }); }

// This setter and the three below pass the value on unchecked; any limit on zero, negative or very
// large values has to come from the manager.
void Time_set_captureFramerate(int value)
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetCaptureFramerate(value);
}

void Time_set_fixedDeltaTime(float value)
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetFixedDeltaTime(value);
}

void Time_set_maximumDeltaTime(float value)
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetMaximumDeltaTime(value);
}

void Time_set_timeScale(float value)
{
    if (TimeManager* time = GetTimeManagerPtr())
        time->SetTimeScale(value);
}
} // namespace

// Only fixedDeltaTime, maximumDeltaTime, timeScale and captureFramerate are registered with a
// setter; the other properties are read-only for scripts.
void RegisterTimeBindings()
{
    BindingHelpers::Register("VaravEngine.Time::get_time", reinterpret_cast<const void*>(&Time_get_time));
    BindingHelpers::Register("VaravEngine.Time::get_timeSinceLevelLoad", reinterpret_cast<const void*>(&Time_get_timeSinceLevelLoad));
    BindingHelpers::Register("VaravEngine.Time::get_deltaTime", reinterpret_cast<const void*>(&Time_get_deltaTime));
    BindingHelpers::Register("VaravEngine.Time::get_fixedTime", reinterpret_cast<const void*>(&Time_get_fixedTime));
    BindingHelpers::Register("VaravEngine.Time::get_unscaledTime", reinterpret_cast<const void*>(&Time_get_unscaledTime));
    BindingHelpers::Register("VaravEngine.Time::get_unscaledDeltaTime", reinterpret_cast<const void*>(&Time_get_unscaledDeltaTime));
    BindingHelpers::Register("VaravEngine.Time::get_fixedDeltaTime", reinterpret_cast<const void*>(&Time_get_fixedDeltaTime));
    BindingHelpers::Register("VaravEngine.Time::set_fixedDeltaTime", reinterpret_cast<const void*>(&Time_set_fixedDeltaTime));
    BindingHelpers::Register("VaravEngine.Time::get_maximumDeltaTime", reinterpret_cast<const void*>(&Time_get_maximumDeltaTime));
    BindingHelpers::Register("VaravEngine.Time::set_maximumDeltaTime", reinterpret_cast<const void*>(&Time_set_maximumDeltaTime));
    BindingHelpers::Register("VaravEngine.Time::get_smoothDeltaTime", reinterpret_cast<const void*>(&Time_get_smoothDeltaTime));
    BindingHelpers::Register("VaravEngine.Time::get_timeScale", reinterpret_cast<const void*>(&Time_get_timeScale));
    BindingHelpers::Register("VaravEngine.Time::set_timeScale", reinterpret_cast<const void*>(&Time_set_timeScale));
    BindingHelpers::Register("VaravEngine.Time::get_frameCount", reinterpret_cast<const void*>(&Time_get_frameCount));
    BindingHelpers::Register("VaravEngine.Time::get_renderedFrameCount", reinterpret_cast<const void*>(&Time_get_renderedFrameCount));
    BindingHelpers::Register("VaravEngine.Time::get_realtimeSinceStartup", reinterpret_cast<const void*>(&Time_get_realtimeSinceStartup));
    BindingHelpers::Register("VaravEngine.Time::get_captureFramerate", reinterpret_cast<const void*>(&Time_get_captureFramerate));
    BindingHelpers::Register("VaravEngine.Time::set_captureFramerate", reinterpret_cast<const void*>(&Time_set_captureFramerate));
}
