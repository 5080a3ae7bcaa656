#include "Runtime/Player/FrameStageTimes.h"

#include <cstdio>
#include <string>
#include <vector>

namespace
{
struct FrameRecord
{
    uint64_t stage[kFrameStageCount];
    uint32_t switches;
};

std::string gPath;
std::vector<FrameRecord> gFrames;

const char* const kStageNames[kFrameStageCount] = {"other", "scripts", "culling", "batching", "device", "rendering"};
} // namespace

void EnableFrameStageTimes(const char* path)
{
    using namespace frame_stage_times;
    gPath = path != nullptr ? path : "";
    gThread = pthread_self();
    gEnabled = true;
    gFrames.reserve(4096);
}

void BeginFrameStageTimes()
{
    using namespace frame_stage_times;
    if (!gEnabled || !pthread_equal(pthread_self(), gThread))
        return;
    if (gFrameStageFrameHook != nullptr)
        gFrameStageFrameHook();
    // What ran between frames (the run loop, the shell) is no frame's.
    gMark = ThreadCpuNanoseconds();
    gCurrent = kFrameStageOther;
    for (uint64_t& t : gFrame)
        t = 0;
    gSwitches = 0;
}

void EndFrameStageTimes()
{
    using namespace frame_stage_times;
    if (!gEnabled || !pthread_equal(pthread_self(), gThread))
        return;
    Switch(kFrameStageOther);
    FrameRecord record;
    for (int i = 0; i < kFrameStageCount; ++i)
        record.stage[i] = gFrame[i];
    record.switches = gSwitches;
    gFrames.push_back(record);
}

void WriteFrameStageTimes()
{
    if (!frame_stage_times::gEnabled)
        return;
    if (!gPath.empty())
    {
        if (FILE* out = std::fopen(gPath.c_str(), "w"))
        {
            std::fputs("frame", out);
            for (const char* name : kStageNames)
                std::fprintf(out, " %s", name);
            std::fputs(" total switches\n", out);
            for (size_t f = 0; f < gFrames.size(); ++f)
            {
                std::fprintf(out, "%zu", f);
                uint64_t total = 0;
                for (uint64_t t : gFrames[f].stage)
                {
                    std::fprintf(out, " %.4f", double(t) / 1e6);
                    total += t;
                }
                std::fprintf(out, " %.4f %u\n", double(total) / 1e6, gFrames[f].switches);
            }
            std::fclose(out);
        }
        else
            std::fprintf(stderr, "varav-player: cannot write the stage times to %s\n", gPath.c_str());
    }
    double sum[kFrameStageCount] = {};
    double switches = 0;
    for (const FrameRecord& r : gFrames)
    {
        for (int i = 0; i < kFrameStageCount; ++i)
            sum[i] += double(r.stage[i]);
        switches += r.switches;
    }
    // What one switch's clock reading costs, measured the same way.
    const int kReadings = 20000;
    const uint64_t start = frame_stage_times::ThreadCpuNanoseconds();
    for (int i = 0; i < kReadings; ++i)
        frame_stage_times::ThreadCpuNanoseconds();
    const double perReading = double(frame_stage_times::ThreadCpuNanoseconds() - start) / (kReadings + 1);
    const double n = gFrames.empty() ? 1.0 : double(gFrames.size());
    double total = 0;
    std::printf("Stage times, main thread CPU, mean of %zu frames (ms):", gFrames.size());
    for (int i = 0; i < kFrameStageCount; ++i)
    {
        std::printf(" %s %.3f", kStageNames[i], sum[i] / n / 1e6);
        total += sum[i];
    }
    std::printf(" total %.3f; %.0f stage switches a frame at %.0f ns each\n", total / n / 1e6, switches / n, perReading);
    std::fflush(stdout);
}
