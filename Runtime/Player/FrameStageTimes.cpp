#include "Runtime/Player/FrameStageTimes.h"

#include "Runtime/Player/WholeFileWrite.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
struct FrameRecord
{
    uint64_t stage[kFrameStageCount];
    // The frame's wall time minus its CPU time: preempted, or waiting (for the rasteriser).
    uint64_t offCpu;
    // When the frame began on the monotonic clock (frames begin one present after another), and
    // the whole process's CPU time from then to the next frame's beginning: every thread, the
    // driver's rasteriser too (the last frame's ends when the times are written).
    uint64_t start;
    uint64_t processCpu;
    uint32_t switches;
    uint32_t glCalls;
    uint32_t draws;
    uint32_t batches;
    uint32_t batchedObjects;
};

// The device's counts of the frame under way, as noted before they were cleared.
uint64_t gFrameDraws = 0, gFrameBatches = 0, gFrameBatchedObjects = 0;

uint64_t gFrameWallStart = 0;
uint64_t gLastProcessCpu = 0;
uint64_t gFirstFrameStart = 0;

std::string gPath;
std::vector<FrameRecord> gFrames;

const char* const kStageNames[kFrameStageCount] = {"other", "scripts", "culling", "batching", "device", "rendering"};

// How long the process had run when the times' clock was started: the boot-time clock now against
// the process's start, which the kernel keeps in its clock ticks (10 ms). Negative when unknown.
double gOriginAfterProcessStart = -1.0;

double SecondsSinceProcessStart()
{
    std::FILE* file = std::fopen("/proc/self/stat", "r");
    if (file == nullptr)
        return -1.0;
    char line[1024] = {};
    const size_t read = std::fread(line, 1, sizeof line - 1, file);
    std::fclose(file);
    line[read] = 0;
    // The command name may hold spaces and parentheses: the fields start after the last ')'.
    const char* field = std::strrchr(line, ')');
    if (field == nullptr)
        return -1.0;
    // Field 22, the start time, is the 20th after the name.
    unsigned long long startTicks = 0;
    for (int skipped = 0; skipped < 20 && field != nullptr; ++skipped)
        field = std::strchr(field + 1, ' ');
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    if (field == nullptr || std::sscanf(field, "%llu", &startTicks) != 1 || ticksPerSecond <= 0)
        return -1.0;
    const double now = double(frame_stage_times::Nanoseconds(CLOCK_BOOTTIME)) / 1e9;
    return now - double(startTicks) / double(ticksPerSecond);
}
} // namespace

void EnableFrameStageTimes(const char* path)
{
    using namespace frame_stage_times;
    gPath = path != nullptr ? path : "";
    gThread = pthread_self();
    gEnabled = true;
    gFrames.clear();
    gFrames.reserve(4096);
    gLastProcessCpu = Nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
    gFrameDraws = gFrameBatches = gFrameBatchedObjects = 0;
    gFirstFrameStart = Nanoseconds(CLOCK_MONOTONIC);
    gOriginAfterProcessStart = SecondsSinceProcessStart();
}

void BeginFrameStageTimes()
{
    using namespace frame_stage_times;
    if (!gEnabled || !pthread_equal(pthread_self(), gThread))
        return;
    if (gFrameStageFrameHook != nullptr)
        gFrameStageFrameHook();
    // What ran between frames (the run loop, the shell) is no frame's.
    gFrameWallStart = Nanoseconds(CLOCK_MONOTONIC);
    const uint64_t processCpu = Nanoseconds(CLOCK_PROCESS_CPUTIME_ID);
    if (!gFrames.empty())
        gFrames.back().processCpu = processCpu - gLastProcessCpu;
    gLastProcessCpu = processCpu;
    gMark = ThreadCpuNanoseconds();
    gCurrent = kFrameStageOther;
    for (int i = 0; i < kFrameStageCount; ++i)
        gFrame[i] = gGLTime[i] = 0;
    gSwitches = 0;
    gGLCalls = 0;
}

void NoteFrameStageDrawCounts()
{
    using namespace frame_stage_times;
    if (!gEnabled || !pthread_equal(pthread_self(), gThread) || gFrameStageDrawCounts == nullptr)
        return;
    gFrameStageDrawCounts(gFrameDraws, gFrameBatches, gFrameBatchedObjects);
}

void EndFrameStageTimes()
{
    using namespace frame_stage_times;
    if (!gEnabled || !pthread_equal(pthread_self(), gThread))
        return;
    Switch(kFrameStageOther);
    const uint64_t wall = Nanoseconds(CLOCK_MONOTONIC) - gFrameWallStart;
    FrameRecord record;
    uint64_t cpu = 0;
    for (int i = 0; i < kFrameStageCount; ++i)
    {
        record.stage[i] = gFrame[i];
        cpu += gFrame[i];
    }
    // The GL calls' time moves to device submission; never more than the stage's own CPU time,
    // so the frame's total stays what the CPU clock says.
    for (int i = 0; i < kFrameStageCount; ++i)
    {
        if (i == kFrameStageDevice)
            continue;
        const uint64_t moved = gGLTime[i] < record.stage[i] ? gGLTime[i] : record.stage[i];
        record.stage[i] -= moved;
        record.stage[kFrameStageDevice] += moved;
    }
    record.offCpu = wall > cpu ? wall - cpu : 0;
    record.start = gFrameWallStart - gFirstFrameStart;
    record.processCpu = 0;
    record.switches = gSwitches;
    record.glCalls = gGLCalls;
    record.draws = uint32_t(gFrameDraws);
    record.batches = uint32_t(gFrameBatches);
    record.batchedObjects = uint32_t(gFrameBatchedObjects);
    gFrameDraws = gFrameBatches = gFrameBatchedObjects = 0;
    gFrames.push_back(record);
}

std::string WriteFrameStageTimes()
{
    if (!frame_stage_times::gEnabled)
        return std::string();
    if (!gFrames.empty() && gFrames.back().processCpu == 0)
        gFrames.back().processCpu = frame_stage_times::Nanoseconds(CLOCK_PROCESS_CPUTIME_ID) - gLastProcessCpu;
    std::string why;
    if (!gPath.empty())
    {
        std::string text = "frame";
        char line[512];
        for (const char* name : kStageNames)
            text += std::string(" ") + name;
        text += " total offcpu switches glcalls start process draws batches batched\n";
        for (size_t f = 0; f < gFrames.size(); ++f)
        {
            std::snprintf(line, sizeof line, "%zu", f);
            text += line;
            uint64_t total = 0;
            for (uint64_t t : gFrames[f].stage)
            {
                std::snprintf(line, sizeof line, " %.4f", double(t) / 1e6);
                text += line;
                total += t;
            }
            std::snprintf(line, sizeof line, " %.4f %.4f %u %u %.4f %.4f %u %u %u\n", double(total) / 1e6,
                          double(gFrames[f].offCpu) / 1e6, gFrames[f].switches, gFrames[f].glCalls, double(gFrames[f].start) / 1e6,
                          double(gFrames[f].processCpu) / 1e6, gFrames[f].draws, gFrames[f].batches, gFrames[f].batchedObjects);
            text += line;
        }
        // A failed write leaves its reason in `why`.
        WriteWholeFile(gPath, text.data(), text.size(), why);
    }
    double sum[kFrameStageCount] = {};
    double switches = 0, glCalls = 0;
    for (const FrameRecord& r : gFrames)
    {
        for (int i = 0; i < kFrameStageCount; ++i)
            sum[i] += double(r.stage[i]);
        switches += r.switches;
        glCalls += r.glCalls;
    }
    // What one reading of each clock costs, measured on the CPU clock.
    const int kReadings = 20000;
    uint64_t start = frame_stage_times::ThreadCpuNanoseconds();
    for (int i = 0; i < kReadings; ++i)
        frame_stage_times::ThreadCpuNanoseconds();
    const double perCpuReading = double(frame_stage_times::ThreadCpuNanoseconds() - start) / (kReadings + 1);
    start = frame_stage_times::ThreadCpuNanoseconds();
    for (int i = 0; i < kReadings; ++i)
        frame_stage_times::Nanoseconds(CLOCK_MONOTONIC);
    const double perWallReading = double(frame_stage_times::ThreadCpuNanoseconds() - start - uint64_t(perCpuReading)) / kReadings;
    const double n = gFrames.empty() ? 1.0 : double(gFrames.size());
    double total = 0;
    std::printf("Stage times, main thread CPU, mean of %zu frames (ms):", gFrames.size());
    for (int i = 0; i < kFrameStageCount; ++i)
    {
        std::printf(" %s %.3f", kStageNames[i], sum[i] / n / 1e6);
        total += sum[i];
    }
    std::printf(" total %.3f; a frame's %.0f stage switches at %.0f ns and %.0f GL calls at 2 x %.0f ns cost %.3f ms of it\n",
                total / n / 1e6, switches / n, perCpuReading, glCalls / n, perWallReading,
                (switches / n * perCpuReading + glCalls / n * 2 * perWallReading) / 1e6);
    // The frames' start times count from when the times were asked for, after the shell's set-up;
    // this places that origin on the process's own clock.
    if (gOriginAfterProcessStart >= 0.0)
        std::printf("Stage times: their clock started %.3f s after the process did (its start is known to 10 ms)\n",
                    gOriginAfterProcessStart);
    std::fflush(stdout);
    return why;
}
