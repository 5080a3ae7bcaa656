#pragma once
// Short jobs run on a pool of worker threads named "VaravWorker". A caller reserves a group, submits
// at most the reserved number of jobs to it and waits for the group, running the group's remaining
// jobs itself while it waits; after the wait every result is in its location and the group is
// free again. One group belongs to one owner thread; any thread may own groups.
//
// Jobs are taken lock-free by compare-and-swap on the group's next-job index. Group reservation
// and the count of workers inside each group change under one lock; a group is reset only once no
// worker is inside it, so a worker never reads a record from a reused array.

#include "Runtime/Core/Threads/Semaphore.h"

#include <cstdint>

class Thread;

class JobScheduler
{
public:
    typedef int32_t (*JobFunction)(void* userData);

    enum { kMaxWorkers = 128, kDefaultGroupCount = 16, kJobCapacityStep = 256 };

    // A worker count of 0 or less runs every job inline in SubmitJob. A negative processor hint
    // leaves the workers unpinned; otherwise worker i asks for processor hint + i.
    JobScheduler(int workerCount, int groupCount, int processorHint);
    // Wakes and joins every worker.
    ~JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    // -1 (logged) when every group is reserved; the caller must not submit to -1.
    int BeginGroup(int maxJobs);
    // Jobs beyond the group's capacity are logged and run inline, so none is lost.
    bool SubmitJob(int group, JobFunction function, void* userData, int32_t* result);
    void WaitForGroup(int group);

    int GetWorkerCount() const { return m_WorkerCount; }
    int GetGroupCount() const { return m_GroupCount; }

private:
    struct JobInfo
    {
        JobFunction function;
        void* userData;
        int32_t* result;
    };

    struct JobGroup
    {
        // -1 while free; 1 when reserved; +1 per submitted job, -1 per finished job, -1 by the
        // waiter when it starts and again when it ends waiting.
        volatile int outstanding;
        int workersInside;
        volatile int nextJob;
        volatile int jobCount;
        JobInfo* jobs;
        int capacity;
        Semaphore semaphore;
    };

    static int WorkLoop(void* scheduler);

    int FindFreeGroup(int maxJobs, bool acceptBusy);
    bool FetchNextJob(int& lastGroup, JobInfo& job);
    bool FetchJobInGroup(int group, JobInfo& job);
    void ProcessJob(const JobInfo& job, int group);
    void AwakeIdleWorkers(int count);

    JobGroup* m_Groups;
    int m_GroupCount;
    int m_WorkerCount;
    Thread* m_Workers;
    volatile bool m_Quit;
    SemaphoreLock m_Lock;
    Semaphore m_WorkSemaphore;
    volatile int m_IdleWorkers;
    volatile int m_GroupHint;
};

// Worker count = processors - 1 (at most 128), 16 groups, unpinned workers.
void CreateJobScheduler();
// With a given worker count; 0 runs every job on the thread that submits it.
void CreateJobScheduler(int workers);
void DestroyJobScheduler();
// Null before CreateJobScheduler and after DestroyJobScheduler.
JobScheduler* GetJobScheduler();
