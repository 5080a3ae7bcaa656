#pragma once
// The engine's clock, a global manager stored in "mainData" (slot 7 of the manager table). The
// player loop advances it once per frame and asks it, step by step, whether another fixed step
// is due. Three records are kept: the frame clock, the fixed-step clock and the active copy that
// scripts read, which is the fixed clock while a fixed step runs and the frame clock otherwise.
// Main thread only.

#include "Runtime/Core/GameCode/GameManager.h"

class TimeManager : public GlobalGameManager
{
    DECLARE_OBJECT_CLASS(TimeManager, GlobalGameManager, 5)
public:
    struct TimeHolder
    {
        double m_CurFrameTime;
        double m_LastFrameTime;
        float m_DeltaTime;
        float m_SmoothDeltaTime;
        float m_SmoothingWeight;
        float m_InvDeltaTime;
    };

    // Seconds as a double from a monotonic source; the shell's clock unless a test installs one.
    typedef double (*PlatformClock)();
    static void SetPlatformClock(PlatformClock clock);
    static double GetPlatformClockNow();

    static constexpr float kDefaultFixedStep = 0.02f;
    static constexpr float kDefaultMaximumStep = 1.0f / 3.0f;
    static constexpr float kMinimumFixedStep = 0.0001f;
    static constexpr float kMaximumFixedStep = 10.0f;

    TimeManager(MemoryLabel label, ObjectCreationMode mode);

    void AwakeAfterLoad(int awakeMode) override;
    void CheckConsistency() override;

    void ResetTime();
    virtual void Update();
    void SetTime(double time);
    bool StepFixedTime();

    void SetFixedDeltaTime(float step);
    void SetMaximumDeltaTime(float step);
    void SetTimeScale(float scale);
    void UseNominalNextDelta() { m_UseNominalNextUpdate = true; }
    void DidFinishLoadingLevel();
    void SetCaptureFramerate(int rate) { m_CaptureFramerate = rate; }

    double GetRealtimeSinceStartup() const;

    // What scripts read: the active record.
    double GetCurTime() const { return m_ActiveTime.m_CurFrameTime; }
    float GetDeltaTime() const { return m_ActiveTime.m_DeltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.m_SmoothDeltaTime; }
    float GetInvDeltaTime() const { return m_ActiveTime.m_InvDeltaTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveTime.m_CurFrameTime + m_LevelLoadOffset; }

    double GetFrameTime() const { return m_DynamicTime.m_CurFrameTime; }
    double GetFixedTime() const { return m_FixedTime.m_CurFrameTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.m_DeltaTime; }
    float GetMaximumDeltaTime() const { return m_MaximumTimestep; }
    float GetTimeScale() const { return m_TimeScale; }
    int GetFrameCount() const { return m_FrameCount; }
    int GetRenderFrameCount() const { return m_RenderFrameCount; }
    int GetCaptureFramerate() const { return m_CaptureFramerate; }
    double GetZeroTime() const { return m_ZeroTime; }
    double GetUnscaledTime() const { return m_UnscaledTime; }
    double GetUnscaledDeltaTime() const { return m_UnscaledDeltaTime; }
    bool IsUsingFixedTimeStep() const { return m_InFixedStep; }
    bool IsSkippingNextUpdate() const { return m_SkipNextUpdate; }

    const TimeHolder& GetFrameRecord() const { return m_DynamicTime; }
    const TimeHolder& GetFixedRecord() const { return m_FixedTime; }
    const TimeHolder& GetActiveRecord() const { return m_ActiveTime; }

    template <class TransferFunction>
    void Transfer(TransferFunction& transfer);

private:
    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_SkipNextUpdate;
    bool m_UseNominalNextUpdate;
    bool m_FirstFixedFrameAfterReset;
    int m_FrameCount;
    int m_RenderFrameCount;
    int m_CaptureFramerate;
    double m_ZeroTime;
    double m_StartupTime;
    double m_LevelLoadOffset;
    double m_UnscaledTime;
    double m_UnscaledDeltaTime;
    bool m_InFixedStep;
    float m_TimeScale;
    float m_MaximumTimestep;
};

// 1 / x, or 1 where x is too small to divide by safely.
float SafeReciprocal(float x);

TimeManager& GetTimeManager();
TimeManager* GetTimeManagerPtr();
