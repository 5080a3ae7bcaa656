#pragma once
// Where the main thread's CPU time goes in a frame: scripts, culling, batching, device submission,
// the rest of rendering and the rest of the frame. Off unless the player is started with
// -stagetimes; while off, a stage scope costs one test of a flag, and only a handful of scopes run
// a frame (none inside per-object loops other than the GL table's, which is swapped in only when
// timing is on). Times are the main thread's own CPU time (CLOCK_THREAD_CPUTIME_ID), so the GL
// driver's rasteriser threads and waits for them are not counted; the GL calls' own work on the
// main thread is counted as device submission.
//
// A scope charges the time since the last switch to the stage that was running and makes its own
// stage current until it ends, so nested scopes split their parent's time (a draw inside a batch
// is device time, not batching time). Main thread only: scopes on other threads are ignored.

#include <pthread.h>
#include <time.h>

#include <cstdint>

enum FrameStage
{
    kFrameStageOther = 0,
    kFrameStageScripts,
    kFrameStageCulling,
    kFrameStageBatching,
    kFrameStageDevice,
    // Rendering not claimed by the stages above: sorting, materials and passes, render state.
    kFrameStageRendering,
    kFrameStageCount
};

namespace frame_stage_times
{
inline bool gEnabled = false;
inline pthread_t gThread;
inline int gCurrent = kFrameStageOther;
inline uint64_t gMark = 0;
inline uint64_t gFrame[kFrameStageCount] = {};
// Stage switches this frame: each reads the clock once, which is a system call for a thread's
// CPU time, so the report can say what the timing itself cost.
inline uint32_t gSwitches = 0;

inline uint64_t ThreadCpuNanoseconds()
{
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return uint64_t(t.tv_sec) * 1000000000ull + uint64_t(t.tv_nsec);
}

// Charges the time since the last switch to the running stage; returns it and makes `stage` current.
inline int Switch(int stage)
{
    const uint64_t now = ThreadCpuNanoseconds();
    gFrame[gCurrent] += now - gMark;
    gMark = now;
    ++gSwitches;
    const int previous = gCurrent;
    gCurrent = stage;
    return previous;
}
} // namespace frame_stage_times

class FrameStageScope
{
public:
    explicit FrameStageScope(FrameStage stage)
    {
        using namespace frame_stage_times;
        if (gEnabled && pthread_equal(pthread_self(), gThread))
            m_Previous = Switch(stage);
    }
    ~FrameStageScope()
    {
        if (m_Previous >= 0)
            frame_stage_times::Switch(m_Previous);
    }
    FrameStageScope(const FrameStageScope&) = delete;
    FrameStageScope& operator=(const FrameStageScope&) = delete;

private:
    int m_Previous = -1;
};

inline bool FrameStageTimesEnabled()
{
    return frame_stage_times::gEnabled;
}

// Turns timing on for the calling thread (the main thread) and keeps each frame's times; the
// report goes to `path` when WriteFrameStageTimes runs. Called once, before the first frame.
void EnableFrameStageTimes(const char* path);
// Called by the frame at its start and its end.
void BeginFrameStageTimes();
void EndFrameStageTimes();
// Writes one line per frame (milliseconds of each stage, the frame's total and its stage switches)
// and prints the means over the frames, with the cost of one clock reading, to stdout. Nothing
// when timing is off.
void WriteFrameStageTimes();
// Called at the start of every timed frame; the player's GL layer sets it to swap its timing
// table in once the GL functions are loaded.
inline void (*gFrameStageFrameHook)() = nullptr;
