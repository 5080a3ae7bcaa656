// 1000 tiny jobs per iteration through the engine's job scheduler, against the pool a user would
// write instead: std::thread workers over a mutex- and condition-guarded queue, the submitter
// waiting on a condition until the count of finished jobs is reached. Both use the same number of
// worker threads (one per processor beyond the first) and the same job function.

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Core/Threads/Thread.h"

#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace
{
const int kJobCount = 1000;

// The data pointer carries a number and is never dereferenced. Callers pass i + 1, because a value
// of 0 would stay 0 through every round.
int32_t TinyJob(void* data)
{
    // A few dozen cycles of work that the compiler cannot drop.
    uint32_t h = uint32_t(reinterpret_cast<uintptr_t>(data));
    // The multiplication is unsigned, so overflow wraps by definition.
    for (int i = 0; i < 16; ++i)
        h = (h ^ (h >> 13)) * 0x5bd1e995u;
    return int32_t(h);
}

// Leaves one processor for the submitting thread and keeps the result between 1 and 128: one
// processor gives 1, eight give 7, and 200 give 128.
int WorkerCount()
{
    const int workers = GetProcessorCount() - 1;
    return workers < 1 ? 1 : workers > 128 ? 128 : workers;
}

// One mutex guards the queue, both counters and the quit flag. Workers release it while a job
// runs, so jobs overlap and only the bookkeeping is serialized.
class PlainThreadPool
{
public:
    explicit PlainThreadPool(int threads)
    {
        // Threads start in the constructor body, after every member is initialized, including the
        // counters and flag declared below m_Threads.
        for (int i = 0; i < threads; ++i)
            m_Threads.emplace_back([this] { Work(); });
    }
    // Workers leave once the queue is empty, so jobs still queued at destruction are run before
    // the joins return.
    ~PlainThreadPool()
    {
        {
            // Setting the flag under the mutex means a worker cannot check it, miss the change and
            // then sleep through the notification.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
        }
        m_WorkReady.notify_all();
        for (std::thread& t : m_Threads)
            t.join();
    }

    // The result pointer is written by a worker later, so it must stay valid until WaitAll
    // returns.
    void Submit(JobScheduler::JobFunction function, void* data, int32_t* result)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Queue.push_back({function, data, result});
            // Counted in the same locked section as the push, so m_Finished can never pass
            // m_Submitted.
            ++m_Submitted;
        }
        // Notifying after the lock is released spares the woken worker from blocking on it at
        // once.
        m_WorkReady.notify_one();
    }
    void WaitAll()
    {
        // The counters run for the life of the pool and are not reset: after two rounds both stand
        // at 2000. With nothing outstanding they are equal and the wait returns at once.
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_AllDone.wait(lock, [this] { return m_Finished == m_Submitted; });
    }

private:
    struct Job
    {
        JobScheduler::JobFunction function;
        void* data;
        int32_t* result;
    };

    void Work()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_WorkReady.wait(lock, [this] { return m_Quit || !m_Queue.empty(); });
            // Waking with an empty queue means m_Quit was set, because the wait condition allows
            // no other case.
            if (m_Queue.empty())
                return;
            // Copied out before the pop destroys the queue's element.
            Job job = m_Queue.front();
            m_Queue.pop_front();
            lock.unlock();
            *job.result = job.function(job.data);
            lock.lock();
            // The count goes up under the mutex after the result is written, so a thread returning
            // from WaitAll sees all results. Workers can also catch up while jobs are still being
            // submitted; that notification finds nobody waiting.
            if (++m_Finished == m_Submitted)
                m_AllDone.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_WorkReady;
    std::condition_variable m_AllDone;
    std::deque<Job> m_Queue;
    std::vector<std::thread> m_Threads;
    long m_Submitted = 0;
    long m_Finished = 0;
    bool m_Quit = false;
};

void BM_JobScheduler(benchmark::State& state)
{
    // The scheduler and its threads are created once, outside the timing, as is the plain pool in
    // the other benchmark.
    JobScheduler scheduler(WorkerCount(), JobScheduler::kDefaultGroupCount, -1);
    std::vector<int32_t> results(kJobCount);
    for (auto _ : state)
    {
        // The group is opened for exactly the number of jobs submitted below, and WaitForGroup
        // then covers all of them before the results are consumed.
        const int group = scheduler.BeginGroup(kJobCount);
        for (int i = 0; i < kJobCount; ++i)
            scheduler.SubmitJob(group, TinyJob, reinterpret_cast<void*>(uintptr_t(i + 1)), &results[i]);
        scheduler.WaitForGroup(group);
        benchmark::DoNotOptimize(results.data());
    }
    state.SetItemsProcessed(state.iterations() * kJobCount);
}
// Most of the work happens on other threads, so wall time is measured; the CPU time of the
// submitting thread would miss it.
BENCHMARK(BM_JobScheduler)->UseRealTime();

void BM_PlainThreadPool(benchmark::State& state)
{
    PlainThreadPool pool(WorkerCount());
    std::vector<int32_t> results(kJobCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kJobCount; ++i)
            pool.Submit(TinyJob, reinterpret_cast<void*>(uintptr_t(i + 1)), &results[i]);
        pool.WaitAll();
        benchmark::DoNotOptimize(results.data());
    }
    state.SetItemsProcessed(state.iterations() * kJobCount);
}
BENCHMARK(BM_PlainThreadPool)->UseRealTime();

// Prints as usual and keeps each benchmark's time per iteration for the closing ratio.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions the median stands for the benchmark; otherwise its one run does.
        for (const Run& run : runs)
        {
            // The bare function name leaves out suffixes such as the one added for real time, so
            // it matches the names PrintRatio looks up.
            const std::string& name = run.run_name.function_name;
            // The adjusted time is in the benchmark's unit, nanoseconds by default, and is stored
            // as seconds like the per-iteration time in the other branch.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                m_Medians[name] = run.GetAdjustedRealTime() * 1e-9;
            else if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                m_Times[name] = run.real_accumulated_time / double(run.iterations);
        }
        // Medians are copied over last, so they win over single runs whatever order the reports
        // come in.
        for (const auto& [name, time] : m_Medians)
            m_Times[name] = time;
    }
    void PrintRatio() const
    {
        auto scheduler = m_Times.find("BM_JobScheduler");
        auto pool = m_Times.find("BM_PlainThreadPool");
        // A name filter can leave out either benchmark, in which case there is no ratio to print.
        if (scheduler == m_Times.end() || pool == m_Times.end() || scheduler->second <= 0)
            return;
        // With 100 us for the scheduler and 250 us for the pool, the line ends in 2.50x.
        std::printf("%d workers; %d jobs: JobScheduler %.1f us, std::thread pool %.1f us; the pool takes %.2fx "
                    "the scheduler's time\n",
                    WorkerCount(), kJobCount, scheduler->second * 1e6, pool->second * 1e6,
                    pool->second / scheduler->second);
    }

private:
    std::map<std::string, double> m_Times;
    std::map<std::string, double> m_Medians;
};
}

int main(int argc, char** argv)
{
    // The main thread and the memory system are set up before any benchmark creates a scheduler.
    Thread::SetCurrentThreadAsMain();
    InitializeMemory();
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The ratio needs both times, so it is printed after all benchmarks have reported.
    reporter.PrintRatio();
    benchmark::Shutdown();
    return 0;
}
