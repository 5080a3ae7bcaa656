#pragma once
// Where the main thread's CPU time goes in a frame: scripts, culling, batching, device submission,
// the rest of rendering and the rest of the frame. Off unless the player is started with
// -stagetimes; while off, a stage scope costs one test of a flag, and only a handful of scopes run
// a frame (none inside per-object loops other than the GL table's, which is swapped in only when
// timing is on).
//
// Stage scopes read the main thread's own CPU time (CLOCK_THREAD_CPUTIME_ID), so the GL driver's
// rasteriser threads and waits for them are not counted. A scope charges the time since the last
// switch to the stage that was running and makes its own stage current until it ends, so nested
// scopes split their parent's time (a draw inside a batch is device time, not batching time).
//
// That clock is a system call (well over a microsecond in a virtual machine), too dear for the
// thousands of GL calls of a frame, so a GL call is timed on the monotonic clock (a few dozen
// nanoseconds) and its time moved from the stage it ran in to device submission when the frame
// ends. The frame's total stays the CPU clock's; a GL call that waits would move its wait too,
// which is why each frame also records the main thread's time off the processor.
// Main thread only: scopes on other threads are ignored.

#include <pthread.h>
#include <time.h>

#include <cstdint>
#include <string>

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
// Monotonic-clock time of the GL calls made while each stage was current, this frame.
inline uint64_t gGLTime[kFrameStageCount] = {};
inline uint32_t gSwitches = 0;
inline uint32_t gGLCalls = 0;

inline uint64_t Nanoseconds(clockid_t clock)
{
    timespec t;
    clock_gettime(clock, &t);
    return uint64_t(t.tv_sec) * 1000000000ull + uint64_t(t.tv_nsec);
}
inline uint64_t ThreadCpuNanoseconds()
{
    return Nanoseconds(CLOCK_THREAD_CPUTIME_ID);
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

inline bool OnTimedThread()
{
    return gEnabled && pthread_equal(pthread_self(), gThread);
}
} // namespace frame_stage_times

class FrameStageScope
{
public:
    explicit FrameStageScope(FrameStage stage)
    {
        if (frame_stage_times::OnTimedThread())
            m_Previous = frame_stage_times::Switch(stage);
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

// Around one GL call: device submission taken out of the stage it runs in. Inside a device
// stage already (starting, ending, presenting the frame) the CPU clock counts it as it is.
class FrameStageGLCall
{
public:
    FrameStageGLCall()
    {
        using namespace frame_stage_times;
        if (OnTimedThread() && gCurrent != kFrameStageDevice)
        {
            m_Stage = gCurrent;
            m_Start = Nanoseconds(CLOCK_MONOTONIC);
        }
    }
    ~FrameStageGLCall()
    {
        using namespace frame_stage_times;
        if (m_Stage < 0)
            return;
        gGLTime[m_Stage] += Nanoseconds(CLOCK_MONOTONIC) - m_Start;
        ++gGLCalls;
    }
    FrameStageGLCall(const FrameStageGLCall&) = delete;
    FrameStageGLCall& operator=(const FrameStageGLCall&) = delete;

private:
    int m_Stage = -1;
    uint64_t m_Start = 0;
};

inline bool FrameStageTimesEnabled()
{
    return frame_stage_times::gEnabled;
}

// Turns timing on for the calling thread (the main thread) and keeps each frame's times from now
// on; the report goes to `path` when WriteFrameStageTimes runs. Called before the first frame.
void EnableFrameStageTimes(const char* path);
// Called by the frame at its start and its end.
void BeginFrameStageTimes();
void EndFrameStageTimes();
// Writes one line per frame (milliseconds of each stage, the frame's total, the main thread's
// milliseconds off the processor, its stage switches and GL calls, its start, the process's CPU,
// and the device's draws, batches and batched objects) and prints the means over the
// frames, with the cost of one reading of each clock, to stdout. Nothing when timing is off.
// Returns why the file was not written whole (nothing is left of it then); empty when it was.
std::string WriteFrameStageTimes();
// Called at the start of every timed frame; the player's GL layer sets it to swap its timing
// table in once the GL functions are loaded.
inline void (*gFrameStageFrameHook)() = nullptr;
// Reads the device's draw calls, batches and objects drawn in batches of the frame so far; the
// player sets it. Without it the frames record none.
inline void (*gFrameStageDrawCounts)(uint64_t& draws, uint64_t& batches, uint64_t& batchedObjects) = nullptr;
// Called by the frame once it has drawn, before the device's counts are cleared for the next one.
void NoteFrameStageDrawCounts();
