/*
 * Runs submitted jobs on worker threads and on the thread that waits for them. BeginGroup reserves
 * a slot, SubmitJob writes a record and then raises the job count, and workers claim records by
 * advancing the next-job index. The outstanding count decides when a group is done: the waiter and
 * the finishing jobs count it down, and a job that brings it to 0 signals the group's semaphore.
 * An owner must begin, submit and wait in that order, since only the wait frees the group again.
 * Without workers, each job runs inside SubmitJob.
 */
#include "Runtime/Core/Jobs/JobScheduler.h"

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Core/Threads/AtomicOps.h"
#include "Runtime/Core/Threads/Thread.h"

#include <new>
#include <pthread.h>
#include <sched.h>

namespace
{
const char* const kWorkerName = "VaravWorker";
JobScheduler* s_JobScheduler = nullptr;

bool LoadQuit(const volatile bool* quit)
{
    // Acquire load, paired with the release store in the destructor.
    return __atomic_load_n(quit, __ATOMIC_ACQUIRE);
}
}

JobScheduler::JobScheduler(int workerCount, int groupCount, int processorHint)
    : m_Groups(nullptr)
    , m_GroupCount(groupCount > 0 ? groupCount : 0)
    , m_WorkerCount(workerCount > 0 ? workerCount : 0)
    , m_Workers(nullptr)
    , m_Quit(false)
    , m_IdleWorkers(0)
    , m_GroupHint(0)
{
    // Groups are built before the threads start, because a worker scans them as soon as it runs.
    if (m_GroupCount > 0)
    {
        m_Groups = static_cast<JobGroup*>(VARAV_MALLOC_ALIGNED(kMemThread, sizeof(JobGroup) * m_GroupCount, alignof(JobGroup)));
        for (int i = 0; i < m_GroupCount; ++i)
        {
            JobGroup* group = new (&m_Groups[i]) JobGroup();
            group->outstanding = -1;
            group->workersInside = 0;
            group->nextJob = 0;
            group->jobCount = 0;
            group->jobs = nullptr;
            group->capacity = 0;
        }
    }
    if (m_WorkerCount < 1)
        return;
    m_Workers = static_cast<Thread*>(VARAV_MALLOC_ALIGNED(kMemThread, sizeof(Thread) * m_WorkerCount, alignof(Thread)));
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        Thread* worker = new (&m_Workers[i]) Thread();
        worker->SetName(kWorkerName);
        worker->Run(&JobScheduler::WorkLoop, this, 0, processorHint < 0 ? -1 : processorHint + i);
    }
}

JobScheduler::~JobScheduler()
{
    if (m_WorkerCount > 0)
    {
        __atomic_store_n(&m_Quit, true, __ATOMIC_RELEASE);
        MemoryBarrier();
        // One signal per worker: a sleeping worker tests the quit flag only after it wakes.
        for (int i = 0; i < m_WorkerCount; ++i)
            m_WorkSemaphore.Signal();
        // All threads are joined before any group is freed, since a worker may still lower its
        // group's count on the way out.
        for (int i = 0; i < m_WorkerCount; ++i)
            m_Workers[i].WaitForExit(true);
        for (int i = 0; i < m_WorkerCount; ++i)
            m_Workers[i].~Thread();
        VARAV_FREE(kMemThread, m_Workers);
    }
    for (int i = 0; i < m_GroupCount; ++i)
    {
        if (m_Groups[i].jobs != nullptr)
            VARAV_FREE(kMemDynamicArray, m_Groups[i].jobs);
        m_Groups[i].~JobGroup();
    }
    if (m_Groups != nullptr)
        VARAV_FREE(kMemThread, m_Groups);
}

int JobScheduler::BeginGroup(int maxJobs)
{
    // The first pass skips free groups that a worker has not left yet, as reserving one means
    // waiting for that worker; the second accepts them.
    int group = FindFreeGroup(maxJobs, false);
    if (group < 0)
        group = FindFreeGroup(maxJobs, true);
    if (group < 0)
        ErrorString("JobScheduler: too many job groups");
    return group;
}

int JobScheduler::FindFreeGroup(int maxJobs, bool acceptBusy)
{
    SemaphoreLock::AutoLock lock(m_Lock);
    for (int i = 0; i < m_GroupCount; ++i)
    {
        JobGroup& group = m_Groups[i];
        if (AtomicLoad(&group.outstanding) != -1 || (!acceptBusy && group.workersInside != 0))
            continue;

        // Marked while the lock is held, so that no other caller can reserve this group when the
        // lock is dropped below.
        AtomicStore(&group.outstanding, 1);
        // A worker still inside may be reading the old records without the lock.
        while (group.workersInside != 0)
        {
            // The worker needs this lock to lower workersInside, so keeping it here would hang
            // both threads.
            m_Lock.Unlock();
            sched_yield();
            m_Lock.Lock();
        }
        AtomicStore(&group.jobCount, 0);
        AtomicStore(&group.nextJob, 0);
        const int wanted = maxJobs > 0 ? maxJobs : 0;
        if (wanted > group.capacity)
        {
            // Rounds up to steps of 256: 300 jobs give (300 + 255) / 256 * 256 = 512. The capacity
            // never shrinks, so a later, smaller reservation reuses the array.
            const int capacity = (wanted + kJobCapacityStep - 1) / kJobCapacityStep * kJobCapacityStep;
            group.jobs = static_cast<JobInfo*>(
                VARAV_REALLOC_ALIGNED(kMemDynamicArray, group.jobs, sizeof(JobInfo) * size_t(capacity), alignof(JobInfo)));
            group.capacity = capacity;
        }
        return i;
    }
    return -1;
}

bool JobScheduler::SubmitJob(int groupID, JobFunction function, void* userData, int32_t* result)
{
    if (m_WorkerCount <= 0)
    {
        const int32_t value = function(userData);
        if (result != nullptr)
            *result = value;
        return true;
    }
    if (groupID < 0 || groupID >= m_GroupCount)
    {
        ErrorString("Invalid job group ID");
        return false;
    }
    JobGroup& group = m_Groups[groupID];
    // Reading the index without claiming it is enough because only the owner thread submits to a
    // group.
    const int index = AtomicLoad(&group.jobCount);
    if (index >= group.capacity)
    {
        ErrorString("JobScheduler: more jobs submitted than the group was begun for; running the job inline");
        const int32_t value = function(userData);
        if (result != nullptr)
            *result = value;
        return true;
    }
    // Counted before the record is published; otherwise a worker could finish the job first, take
    // the count from 1 to 0 and signal before anyone waits.
    AtomicIncrement(&group.outstanding);
    group.jobs[index].function = function;
    group.jobs[index].userData = userData;
    group.jobs[index].result = result;
    // Publishes the record: workers read it only after seeing the new count.
    const int count = AtomicIncrement(&group.jobCount);
    AwakeIdleWorkers(count - AtomicLoad(&group.nextJob));
    return true;
}

void JobScheduler::AwakeIdleWorkers(int count)
{
    for (int i = 0; i < count && AtomicLoad(&m_IdleWorkers) > 0; ++i)
    {
        // Two submitters may both see one idle worker; the one that gets -1 puts its decrement
        // back and sends no signal. The waker lowers the count on the sleeper's behalf, which is
        // why WorkLoop only raises it.
        if (AtomicDecrement(&m_IdleWorkers) < 0)
        {
            AtomicIncrement(&m_IdleWorkers);
            return;
        }
        m_WorkSemaphore.Signal();
    }
}

int JobScheduler::WorkLoop(void* argument)
{
    JobScheduler* scheduler = static_cast<JobScheduler*>(argument);
    pthread_setname_np(pthread_self(), kWorkerName);
    int lastGroup = -1;
    while (!LoadQuit(&scheduler->m_Quit))
    {
        JobInfo job;
        if (scheduler->FetchNextJob(lastGroup, job))
        {
            scheduler->ProcessJob(job, lastGroup);
            continue;
        }
        // A group's completion does not depend on this worker being woken: WaitForGroup runs
        // whatever is still unclaimed.
        AtomicIncrement(&scheduler->m_IdleWorkers);
        scheduler->m_WorkSemaphore.WaitForSignal();
    }
    if (lastGroup != -1)
    {
        SemaphoreLock::AutoLock lock(scheduler->m_Lock);
        scheduler->m_Groups[lastGroup].workersInside--;
    }
    return 0;
}

bool JobScheduler::FetchNextJob(int& lastGroup, JobInfo& job)
{
    // Lock-free path: this worker is already counted inside lastGroup, so the group cannot be
    // reset under it. A changed hint sends it to the scan below, where it can move to another
    // group.
    if (lastGroup != -1 && lastGroup == AtomicLoad(&m_GroupHint) && FetchJobInGroup(lastGroup, job))
        return true;

    SemaphoreLock::AutoLock lock(m_Lock);
    if (lastGroup != -1)
        m_Groups[lastGroup].workersInside--;
    const int hint = AtomicLoad(&m_GroupHint);
    // With hint 14 and 16 groups the scan visits 14, 15, 0, 1 and so on. If nothing is found the
    // worker belongs to no group, so a sleeping worker never holds up a reservation.
    for (int n = 0; n < m_GroupCount; ++n)
    {
        const int candidate = (hint + n) % m_GroupCount;
        if (FetchJobInGroup(candidate, job))
        {
            m_Groups[candidate].workersInside++;
            AtomicStore(&m_GroupHint, candidate);
            lastGroup = candidate;
            return true;
        }
    }
    lastGroup = -1;
    return false;
}

bool JobScheduler::FetchJobInGroup(int groupID, JobInfo& job)
{
    JobGroup& group = m_Groups[groupID];
    for (;;)
    {
        const int next = AtomicLoad(&group.nextJob);
        if (next >= AtomicLoad(&group.jobCount))
            return false;
        // Whoever moves the index from next to next + 1 owns that record; a loser reloads the
        // index and tries again.
        if (AtomicCompareExchange(&group.nextJob, next + 1, next))
        {
            job = group.jobs[next];
            return true;
        }
    }
}

void JobScheduler::ProcessJob(const JobInfo& job, int groupID)
{
    const int32_t value = job.function(job.userData);
    // The result must be stored before the count drops, since the owner may read it as soon as its
    // wait ends.
    if (job.result != nullptr)
    {
        MemoryBarrier();
        *job.result = value;
    }
    JobGroup& group = m_Groups[groupID];
    if (AtomicDecrement(&group.outstanding) == 0)
        group.semaphore.Signal();
}

void JobScheduler::WaitForGroup(int groupID)
{
    if (groupID < 0 || groupID >= m_GroupCount)
    {
        ErrorString("Invalid job group ID");
        return;
    }
    JobGroup& group = m_Groups[groupID];
    // A free group (never begun, or waited for already) has nothing to wait for; counting it down
    // would wait for a signal that never comes.
    if (AtomicLoad(&group.outstanding) < 1)
        return;
    // With three jobs submitted the count is 4. If all have finished it is 1, this decrement gives
    // 0 and there is no signal to wait for. If none has, it becomes 3, and the last job to finish
    // brings it to 0 and signals. The closing decrement then gives -1, the free state.
    if (AtomicDecrement(&group.outstanding) != 0)
    {
        // Draws workers that look for their next job to the group whose owner is now waiting.
        AtomicStore(&m_GroupHint, groupID);
        JobInfo job;
        while (FetchJobInGroup(groupID, job))
            ProcessJob(job, groupID);
        // Needed even if this thread ran the last job: ProcessJob has then signalled, and a signal
        // left over would end the group's next wait too early.
        group.semaphore.WaitForSignal();
    }
    AtomicDecrement(&group.outstanding);
}

void CreateJobScheduler()
{
    // On a single processor this gives 0 workers, so jobs run inline.
    CreateJobScheduler(GetProcessorCount() - 1);
}

void CreateJobScheduler(int workers)
{
    if (workers > JobScheduler::kMaxWorkers)
        workers = JobScheduler::kMaxWorkers;
    if (workers < 0)
        workers = 0;
    s_JobScheduler = VARAV_NEW(JobScheduler, kMemThread)(workers, JobScheduler::kDefaultGroupCount, -1);
}

void DestroyJobScheduler()
{
    VARAV_DELETE(s_JobScheduler, kMemThread);
}

JobScheduler* GetJobScheduler()
{
    return s_JobScheduler;
}
