#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Player/FrameStageTimes.h"

namespace
{
// Burns the calling thread's own CPU time, so the figures do not depend on the machine's load.
void Spin(double milliseconds)
{
    const uint64_t end = frame_stage_times::ThreadCpuNanoseconds() + uint64_t(milliseconds * 1e6);
    volatile uint64_t sink = 0;
    while (frame_stage_times::ThreadCpuNanoseconds() < end)
        sink = sink + 1;
}

std::vector<std::vector<std::string>> ReadRows(const std::string& path)
{
    std::vector<std::vector<std::string>> rows;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);)
    {
        std::istringstream words(line);
        rows.emplace_back();
        for (std::string w; words >> w;)
            rows.back().push_back(w);
    }
    return rows;
}
} // namespace

// A nested scope takes its time out of its parent's, and so does a GL call, for device
// submission; what no scope claims is "other"; scopes on other threads and scopes while timing
// is off count nothing.
TEST(FrameStageTimes, NestedScopesSplitTheirParentsTimeOnTheMainThreadOnly)
{
    uint64_t before[kFrameStageCount];
    for (int i = 0; i < kFrameStageCount; ++i)
        before[i] = frame_stage_times::gFrame[i];
    {
        FrameStageScope off(kFrameStageScripts);
        Spin(1);
    }
    for (int i = 0; i < kFrameStageCount; ++i)
        EXPECT_EQ(before[i], frame_stage_times::gFrame[i]);

    // One frame of nested scopes, read back from the written record.
    const auto measureFrame = [] {
        const std::string path = "/tmp/varav-stage-times-" + std::to_string(getpid()) + ".txt";
        // The device's counts of the frame, noted once it has drawn.
        gFrameStageDrawCounts = [](uint64_t& draws, uint64_t& batches, uint64_t& batched) {
            draws = 7;
            batches = 3;
            batched = 5;
        };
        EnableFrameStageTimes(path.c_str());
        BeginFrameStageTimes();
        {
            FrameStageScope scripts(kFrameStageScripts);
            Spin(2);
            {
                FrameStageScope device(kFrameStageDevice);
                Spin(3);
                {
                    // Device time already: not moved again.
                    FrameStageGLCall call;
                    Spin(0.1);
                }
                std::thread other([] {
                    FrameStageScope culling(kFrameStageCulling);
                    Spin(2);
                });
                other.join();
            }
            {
                FrameStageGLCall call;
                Spin(0.5);
            }
            Spin(1);
        }
        Spin(1);
        NoteFrameStageDrawCounts();
        EndFrameStageTimes();
        WriteFrameStageTimes();
        frame_stage_times::gEnabled = false;
        gFrameStageDrawCounts = nullptr;

        auto rows = ReadRows(path);
        std::remove(path.c_str());
        return rows;
    };
    // A virtual machine may count time its processor was taken away as the thread's own CPU
    // time, so one frame can show a share that no scope ran; and a GL call counts its wall time,
    // so a thread preempted inside one moves more than the call's CPU time out of the scripts'
    // share, down to nothing on a loaded machine. A misplaced share shows in every frame, so the
    // frame is measured again, up to five times, while the scripts' share is out of its bounds.
    const auto scriptsOutOfBounds = [](const std::vector<std::vector<std::string>>& rows) {
        if (rows.size() != 2 || rows[1].size() <= 2)
            return false;
        const double scripts = std::stod(rows[1][2]);
        return scripts < 1.0 || scripts >= 3.3;
    };
    auto rows = measureFrame();
    for (int attempt = 1; attempt < 5 && scriptsOutOfBounds(rows); ++attempt)
        rows = measureFrame();
    ASSERT_EQ(2u, rows.size());
    const std::vector<std::string> header = {"frame", "other", "scripts", "culling", "batching", "device", "rendering", "total", "offcpu", "switches", "glcalls", "start", "process", "draws", "batches", "batched"};
    EXPECT_EQ(header, rows[0]);
    ASSERT_EQ(header.size(), rows[1].size());
    std::vector<double> ms;
    for (size_t i = 1; i + 7 < rows[1].size(); ++i)
        ms.push_back(std::stod(rows[1][i]));
    const double other = ms[0], scripts = ms[1], culling = ms[2], batching = ms[3], device = ms[4], rendering = ms[5], total = ms[6],
                 offCpu = ms[7];
    // The spins stop just after their time; the device's share also holds the other thread's start
    // and the GL call's time (its wall time, more when the thread was preempted in it).
    EXPECT_GE(scripts, 1.0);
    EXPECT_LT(scripts, 3.3) << "the nested device time and the GL call stay out of the scripts' share";
    EXPECT_GE(device, 3.5);
    EXPECT_GE(other, 1.0);
    EXPECT_EQ(0.0, culling);
    EXPECT_EQ(0.0, batching);
    EXPECT_EQ(0.0, rendering);
    EXPECT_NEAR(other + scripts + device, total, 0.001);
    // Into scripts, into device, back to scripts, back to other, and the frame's end.
    EXPECT_EQ("5", rows[1][rows[1].size() - 7]);
    EXPECT_EQ("1", rows[1][rows[1].size() - 6]) << "the GL call inside the scripts' scope";
    EXPECT_GE(offCpu, 0.0);
    // The process's CPU holds every thread's: the frame's own and the other thread's 2 ms.
    const double start = std::stod(rows[1][rows[1].size() - 5]), process = std::stod(rows[1][rows[1].size() - 4]);
    EXPECT_GE(start, 0.0);
    EXPECT_GE(process, total + 1.9);
    EXPECT_EQ((std::vector<std::string>{"7", "3", "5"}), std::vector<std::string>(rows[1].end() - 3, rows[1].end()))
        << "the frame's own draws, batches and batched objects";
}
