/*
 * Turns readings of a platform clock into scaled frame time and hands that time out in fixed
 * steps. Update moves the frame record by a measured, capped, nominal or capture-rate step;
 * StepFixedTime then lets the fixed record catch up, one step per call until it returns false.
 * Both copy the record they moved into the active one. Except when following the clock at scale 1,
 * frame moves go through SetTime, which shifts the zero time so that later readings continue from
 * the time just set.
 */
#include "Runtime/Player/Time/TimeManager.h"

#include <cmath>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Core/Transfer/StoredFieldRanges.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"

namespace
{
// Stays non-null, because SetPlatformClock replaces a null with the default.
TimeManager::PlatformClock gClock = &MachElapsedSeconds;

// The stored settings are all edited alike.
const TransferMetaFlags kSettingMetaFlags = 0x800;

// A frame that measures almost nothing still moves time, so that deltas never divide by zero.
const double kMinimumFrameStep = 0.00001;
const double kNominalFrameStep = 0.02;

float ClampFixedStep(float step)
{
    // A step that is not a number would never let the fixed-step loop end.
    if (std::isnan(step))
        return TimeManager::kDefaultFixedStep;
    if (step < TimeManager::kMinimumFixedStep)
        return TimeManager::kMinimumFixedStep;
    if (step > TimeManager::kMaximumFixedStep)
        return TimeManager::kMaximumFixedStep;
    return step;
}

void ClearRecord(TimeManager::TimeHolder& record)
{
    record = TimeManager::TimeHolder{0.0, 0.0, 0.0f, 0.0f, 0.0f, 0.0f};
}

// The smoothed delta follows the delta with a weight that starts at 0, so the first smoothed
// value after a reset is the delta itself.
void Smooth(TimeManager::TimeHolder& record)
{
    // The weight runs 0.2, 0.36, 0.488 and on towards 1, so k runs 1, 0.56, 0.41 and on towards
    // 0.2. With deltas of 0.02 and then 0.04 the smoothed value goes from 0.02 to about 0.031.
    record.m_SmoothingWeight = record.m_SmoothingWeight * 0.8f + 0.2f;
    const float k = 0.2f / record.m_SmoothingWeight;
    record.m_SmoothDeltaTime = k * record.m_DeltaTime + (1.0f - k) * record.m_SmoothDeltaTime;
}
}

// A zero delta (time scale 0) or a negative one (SetTime to an earlier time) gives 1 instead of
// infinity or a negative rate.
float SafeReciprocal(float x)
{
    return x > 0.00001f ? 1.0f / x : 1.0f;
}

// Zero and startup times taken from the former clock are not converted, so a live manager needs
// ResetTime after a change of clock.
void TimeManager::SetPlatformClock(PlatformClock clock)
{
    gClock = clock != nullptr ? clock : &MachElapsedSeconds;
}

double TimeManager::GetPlatformClockNow()
{
    return gClock();
}

TimeManager::TimeManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    ClearRecord(m_FixedTime);
    ClearRecord(m_DynamicTime);
    ClearRecord(m_ActiveTime);
    m_SkipNextUpdate = false;
    m_UseNominalNextUpdate = false;
    m_FirstFixedFrameAfterReset = false;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;
    m_CaptureFramerate = 0;
    m_ZeroTime = 0.0;
    m_StartupTime = 0.0;
    m_LevelLoadOffset = 0.0;
    m_UnscaledTime = 0.0;
    m_UnscaledDeltaTime = 0.0;
    m_InFixedStep = false;
    m_TimeScale = 1.0f;
    m_MaximumTimestep = kDefaultMaximumStep;
    // Must precede ResetTime, which divides by the fixed delta that ClearRecord has just zeroed.
    m_FixedTime.m_DeltaTime = kDefaultFixedStep;
    m_FixedTime.m_SmoothDeltaTime = kDefaultFixedStep;
    ResetTime();
}

void TimeManager::AwakeAfterLoad(int awakeMode)
{
    // Only the delta is stored, so the values derived from it are rebuilt here. It must not be
    // zero by now; CheckConsistency keeps it at 0.0001 or more.
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTime.m_DeltaTime;
    m_FixedTime.m_SmoothDeltaTime = m_FixedTime.m_DeltaTime;
}

void TimeManager::CheckConsistency()
{
    m_FixedTime.m_DeltaTime = ClampFixedStep(m_FixedTime.m_DeltaTime);
    // Needs the fixed step already mended, since the maximum is raised to it. The negated
    // comparison also catches a maximum that is not a number.
    if (!(m_MaximumTimestep >= m_FixedTime.m_DeltaTime))
        m_MaximumTimestep = m_FixedTime.m_DeltaTime;
    // Stored data bypasses the setter's range check; a scale that is not a number would make the
    // frame time one too, and then no fixed step could ever catch up.
    if (!(m_TimeScale >= 0.0f && m_TimeScale <= 100.0f))
        m_TimeScale = std::isnan(m_TimeScale) ? 1.0f : (m_TimeScale < 0.0f ? 0.0f : 100.0f);
}

// The time scale, the fixed delta and the maximum step are settings and survive a reset.
void TimeManager::ResetTime()
{
    m_DynamicTime.m_CurFrameTime = 0.0;
    m_DynamicTime.m_LastFrameTime = 0.0;
    m_DynamicTime.m_DeltaTime = 0.02f;
    m_DynamicTime.m_InvDeltaTime = 50.0f;
    m_DynamicTime.m_SmoothDeltaTime = 0.0f;
    m_DynamicTime.m_SmoothingWeight = 0.0f;
    m_FixedTime.m_CurFrameTime = 0.0;
    m_FixedTime.m_LastFrameTime = 0.0;
    m_FixedTime.m_InvDeltaTime = 1.0f / m_FixedTime.m_DeltaTime;
    m_ActiveTime = m_DynamicTime;
    // With both flags set, the first Update leaves time at 0, the second adds 0.02 times the
    // scale, and the third is the first to measure the clock.
    m_SkipNextUpdate = true;
    m_UseNominalNextUpdate = true;
    m_FirstFixedFrameAfterReset = true;
    m_FrameCount = 0;
    m_RenderFrameCount = 0;
    m_StartupTime = m_ZeroTime = gClock();
    m_CaptureFramerate = 0;
    m_LevelLoadOffset = 0.0;
    m_UnscaledTime = 0.0;
    m_UnscaledDeltaTime = 0.0;
}

// With the clock at 100, SetTime(12) puts the zero time at 88; at clock 100.5 Update then finds
// 12.5 elapsed, a step of 0.5.
void TimeManager::SetTime(double time)
{
    m_DynamicTime.m_LastFrameTime = m_DynamicTime.m_CurFrameTime;
    m_DynamicTime.m_CurFrameTime = time;
    m_DynamicTime.m_DeltaTime = static_cast<float>(time - m_DynamicTime.m_LastFrameTime);
    m_DynamicTime.m_InvDeltaTime = SafeReciprocal(m_DynamicTime.m_DeltaTime);
    Smooth(m_DynamicTime);
    m_ActiveTime = m_DynamicTime;
    // Unscaled progress goes on from the new time.
    m_ZeroTime = gClock() - time;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderFrameCount;

    // A captured frame lasts 1 / rate seconds whatever the clock says: at rate 25 and scale 0.5,
    // time moves by 0.02. Returning here leaves the skip and nominal flags set until capture ends.
    if (m_CaptureFramerate >= 1)
    {
        SetTime(m_DynamicTime.m_CurFrameTime + (1.0 / m_CaptureFramerate) * m_TimeScale);
        return;
    }
    if (m_SkipNextUpdate)
    {
        m_SkipNextUpdate = false;
        return;
    }
    if (m_UseNominalNextUpdate)
    {
        m_UseNominalNextUpdate = false;
        SetTime(m_DynamicTime.m_CurFrameTime + kNominalFrameStep * m_TimeScale);
        // SetTime has just smoothed the nominal delta; a weight of 0 makes the next measured delta
        // replace it instead of blending with it. SetTime also copied the record, so both copies
        // need this.
        m_ActiveTime.m_SmoothingWeight = 0.0f;
        m_DynamicTime.m_SmoothingWeight = 0.0f;
        return;
    }

    // The unscaled counters advance only on measured frames, so the first one after a skipped or
    // nominal frame also counts the time those took.
    const double now = gClock();
    const double unscaled = now - m_StartupTime;
    m_UnscaledDeltaTime = unscaled - m_UnscaledTime;
    m_UnscaledTime = unscaled;

    const double elapsed = now - m_ZeroTime;
    const double step = elapsed - m_DynamicTime.m_CurFrameTime;
    // After a 2 second stall with a maximum of 1/3 and scale 1, time moves by 1/3; SetTime rebases
    // the zero time, so the rest is dropped rather than caught up later.
    if (step > m_MaximumTimestep)
        SetTime(m_DynamicTime.m_CurFrameTime + static_cast<double>(m_MaximumTimestep) * m_TimeScale);
    else if (step < kMinimumFrameStep)
        SetTime(m_DynamicTime.m_CurFrameTime + kMinimumFrameStep * m_TimeScale);
    else if (std::fabs(m_TimeScale - 1.0f) < 0.000001f)
    {
        // Real time at scale 1: the clock is followed exactly and the zero time stays.
        m_DynamicTime.m_LastFrameTime = m_DynamicTime.m_CurFrameTime;
        m_DynamicTime.m_CurFrameTime = elapsed;
        m_DynamicTime.m_DeltaTime = static_cast<float>(step);
        m_DynamicTime.m_InvDeltaTime = step > kMinimumFrameStep ? static_cast<float>(1.0 / step) : 1.0f;
        Smooth(m_DynamicTime);
        m_ActiveTime = m_DynamicTime;
    }
    else
        SetTime(m_DynamicTime.m_CurFrameTime + step * m_TimeScale);
}

bool TimeManager::StepFixedTime()
{
    // With a step of 0.02 and a frame time of 0.05, a loop after a reset runs steps at 0, 0.02 and
    // 0.04, then stops because 0.06 is ahead. The first step is granted without moving time.
    const double next = m_FixedTime.m_CurFrameTime + m_FixedTime.m_DeltaTime;
    if (next > m_DynamicTime.m_CurFrameTime && !m_FirstFixedFrameAfterReset)
    {
        m_ActiveTime = m_DynamicTime;
        m_InFixedStep = false;
        return false;
    }
    m_FixedTime.m_LastFrameTime = m_FixedTime.m_CurFrameTime;
    if (!m_FirstFixedFrameAfterReset)
        m_FixedTime.m_CurFrameTime = next;
    m_ActiveTime = m_FixedTime;
    m_InFixedStep = true;
    m_FirstFixedFrameAfterReset = false;
    return true;
}

void TimeManager::SetFixedDeltaTime(float step)
{
    step = ClampFixedStep(step);
    m_FixedTime.m_DeltaTime = step;
    m_FixedTime.m_SmoothDeltaTime = step;
    m_FixedTime.m_InvDeltaTime = 1.0f / step;
    if (m_MaximumTimestep < step)
        m_MaximumTimestep = step;
}

void TimeManager::SetMaximumDeltaTime(float step)
{
    // A step below the fixed one, or one that is not a number, becomes the fixed step.
    m_MaximumTimestep = step > m_FixedTime.m_DeltaTime ? step : m_FixedTime.m_DeltaTime;
}

void TimeManager::SetTimeScale(float scale)
{
    // A value that is not a number fails both comparisons too; after a rejection the former scale
    // stays.
    if (scale >= 0.0f && scale <= 100.0f)
        m_TimeScale = scale;
    else
        ErrorString("Time.timeScale is out of range. Needs to be between 0 and 100.");
}

void TimeManager::DidFinishLoadingLevel()
{
    // Loading at frame time 12.5 stores -12.5, so at 14.0 GetTimeSinceLevelLoad reads 1.5.
    m_LevelLoadOffset = -m_DynamicTime.m_CurFrameTime;
    m_SkipNextUpdate = true;
    m_UseNominalNextUpdate = true;
}

double TimeManager::GetRealtimeSinceStartup() const
{
    return gClock() - m_StartupTime;
}

template <class TransferFunction>
void TimeManager::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedTime.m_DeltaTime, "Fixed Timestep", kSettingMetaFlags);
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep", kSettingMetaFlags);
    transfer.Transfer(m_TimeScale, "m_TimeScale", kSettingMetaFlags);
}

IMPLEMENT_OBJECT_CLASS(TimeManager)
IMPLEMENT_OBJECT_SERIALIZE(TimeManager)

// A fixed step of no number stops every fixed update; the consistency step mended these silently.
const StoredFieldRange kTimeManagerRanges[] = {
    StoredFromTo("Fixed Timestep", 1e-4, 10.0, TimeManager::kDefaultFixedStep),
    StoredFromTo("Maximum Allowed Timestep", 1e-4, 10.0, TimeManager::kDefaultMaximumStep),
    StoredFromTo("m_TimeScale", 0.0, 100.0, 1.0),
};
REGISTER_STORED_FIELD_RANGES(TimeManager, kTimeManagerRanges)

TimeManager* GetTimeManagerPtr()
{
    return static_cast<TimeManager*>(GetManagerFromTable(kTimeManager));
}

TimeManager& GetTimeManager()
{
    // Dereferenced without a check, so the manager must already be in its slot.
    return *GetTimeManagerPtr();
}
