/*
 * Exercises the job scheduler from the side of its callers: reserve a group, submit jobs to it,
 * then wait, after which the group can be given out again. Jobs leave their traces in records,
 * counters and result slots, which the tests read once the wait has returned or, for inline jobs,
 * right after submitting. Group limits, invalid IDs, several owners at once and shutdown are
 * covered too, with the captured log showing which misuse is reported.
 */
#include "Runtime/Core/Jobs/JobScheduler.h"

#include "Runtime/Core/Startup/ShellServices.h"
#include "Tests/Runtime/Core/Files/ScopedLogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <pthread.h>
#include <thread>
#include <vector>

namespace
{
// One record per job: how often it ran, on which thread, and under which name.
struct JobRecord
{
    std::atomic<int> runs{0};
    std::atomic<bool> onOwner{false};
    // Linux limits a thread name to 15 characters and a terminator.
    char threadName[16] = {};
    int32_t value = 0;
    // Has no initial value, so it must be set before the job is submitted; the job compares its
    // own thread with it.
    pthread_t owner;
};

// Only the thread name and the return value depend on where and for whom the job runs. The name is
// a plain array, so it may be read only after the job's group has been waited for.
int32_t RecordJob(void* data)
{
    JobRecord* record = static_cast<JobRecord*>(data);
    record->runs.fetch_add(1);
    if (pthread_equal(pthread_self(), record->owner))
        record->onOwner = true;
    else
        pthread_getname_np(pthread_self(), record->threadName, sizeof(record->threadName));
    return record->value;
}

std::vector<JobRecord> MakeRecords(int count)
{
    // The records are built in place, since their atomic members cannot be copied; returning the
    // vector keeps them at the same addresses.
    std::vector<JobRecord> records(count);
    for (int i = 0; i < count; ++i)
    {
        // Gives 1, 4, 7 and so on: each job has its own value, and none equals the 0 or -1 that
        // result slots start with.
        records[i].value = i * 3 + 1;
        records[i].owner = pthread_self();
    }
    return records;
}

TEST(JobSchedulerTest, WithoutWorkersJobsRunInsideSubmit)
{
    ScopedLogCapture log;
    // Zero and a negative count both mean that there are no workers.
    for (int workers : {0, -1})
    {
        JobScheduler scheduler(workers, 16, -1);
        EXPECT_EQ(0, scheduler.GetWorkerCount());
        std::vector<JobRecord> records = MakeRecords(3);
        int32_t results[3] = {};
        const int group = scheduler.BeginGroup(3);
        ASSERT_GE(group, 0);
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE(scheduler.SubmitJob(group, RecordJob, &records[i], &results[i]));
            EXPECT_EQ(1, records[i].runs.load());
            EXPECT_TRUE(records[i].onOwner.load());
            EXPECT_EQ(records[i].value, results[i]);
        }
        // Inline jobs need no group at all.
        EXPECT_TRUE(scheduler.SubmitJob(-1, RecordJob, &records[0], nullptr));
        EXPECT_EQ(2, records[0].runs.load());
        scheduler.WaitForGroup(group);
        // The group is free again: all 16 can be reserved.
        for (int i = 0; i < 16; ++i)
            EXPECT_GE(scheduler.BeginGroup(1), 0) << i;
    }
    EXPECT_TRUE(log.Entries().empty());
}

// A new scheduler hands out IDs 0 to 15 in order. Waiting for a group without submitted jobs
// returns and frees it, so after group 5 is released, 5 is the only ID the next reservation can
// get. The refused request returns -1 and logs one error.
TEST(JobSchedulerTest, ASeventeenthGroupIsRefusedUntilOneIsWaitedFor)
{
    for (int workers : {0, 2})
    {
        JobScheduler scheduler(workers, 16, -1);
        ScopedLogCapture log;
        std::vector<int> groups;
        for (int i = 0; i < 16; ++i)
            groups.push_back(scheduler.BeginGroup(4));
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(i, groups[i]);
        EXPECT_EQ(-1, scheduler.BeginGroup(4));
        ASSERT_EQ(1u, log.Entries().size());
        EXPECT_EQ("JobScheduler: too many job groups", log.Entries()[0].message);
        EXPECT_EQ(LogType_Error, log.Entries()[0].type);

        scheduler.WaitForGroup(groups[5]);
        EXPECT_EQ(5, scheduler.BeginGroup(4));
        for (int group : groups)
            scheduler.WaitForGroup(group);
    }
}

TEST(JobSchedulerTest, InvalidGroupIDsAreReported)
{
    JobScheduler scheduler(2, 16, -1);
    JobRecord record;
    record.owner = pthread_self();
    struct Case
    {
        int group;
        bool submit;
    };
    // ID 16 is one past the last group, and -1 is what a refused reservation returns. With workers
    // present, submitting to -1 fails and the job does not run, unlike in a scheduler without
    // workers.
    const Case cases[] = {{16, false}, {-1, false}, {100, false}, {16, true}, {-1, true}};
    for (const Case& c : cases)
    {
        ScopedLogCapture log;
        if (c.submit)
            EXPECT_FALSE(scheduler.SubmitJob(c.group, RecordJob, &record, nullptr));
        else
            scheduler.WaitForGroup(c.group);
        EXPECT_EQ(std::vector<std::string>{"Invalid job group ID"}, log.Messages()) << c.group;
    }
    EXPECT_EQ(0, record.runs.load());
}

TEST(JobSchedulerTest, WaitingForAFreeGroupReturnsAtOnce)
{
    JobScheduler scheduler(2, 16, -1);
    ScopedLogCapture log;
    // Group 3 was never reserved; this wait, like the second one on the finished group below, must
    // neither block nor log.
    scheduler.WaitForGroup(3);
    const int group = scheduler.BeginGroup(1);
    JobRecord record;
    record.owner = pthread_self();
    ASSERT_TRUE(scheduler.SubmitJob(group, RecordJob, &record, nullptr));
    scheduler.WaitForGroup(group);
    scheduler.WaitForGroup(group);
    EXPECT_EQ(1, record.runs.load());
    // The waited group is free again; which group comes next depends on where the workers are
    // (one may still count as inside the group it ran a job of), so every group must be given out.
    std::vector<int> reserved;
    for (int i = 0; i < 16; ++i)
        reserved.push_back(scheduler.BeginGroup(1));
    EXPECT_NE(std::find(reserved.begin(), reserved.end(), group), reserved.end());
    EXPECT_EQ(std::find(reserved.begin(), reserved.end(), -1), reserved.end());
    for (int reservedGroup : reserved)
        scheduler.WaitForGroup(reservedGroup);
    EXPECT_TRUE(log.Entries().empty());
}

// Workers may not finish a job before the owner has run one itself, so the owner's share is
// certain rather than likely.
struct GatedJobs
{
    std::atomic<bool> ownerRan{false};
    // Set when a worker gives up after ten seconds, so an owner that never helps makes the test
    // fail instead of hang.
    std::atomic<bool> gateTimedOut{false};
    std::vector<JobRecord> records;
};
// A job receives only its own record, so the shared gate is reached through this pointer. It must
// be set before the first submit and may be cleared only after the wait.
GatedJobs* s_Gated = nullptr;

// The owner opens the gate with the first job it runs, and workers hold theirs until then. Three
// workers can hold at most three of the thousand jobs, so there is work left for the owner when it
// starts to wait.
int32_t GatedJob(void* data)
{
    JobRecord* record = static_cast<JobRecord*>(data);
    if (pthread_equal(pthread_self(), record->owner))
    {
        s_Gated->ownerRan = true;
    }
    else
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!s_Gated->ownerRan.load())
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                s_Gated->gateTimedOut = true;
                break;
            }
            std::this_thread::yield();
        }
    }
    return RecordJob(data);
}

TEST(JobSchedulerTest, AThousandJobsRunOnceWithTheWaitingOwnerHelping)
{
    JobScheduler scheduler(3, 16, -1);
    GatedJobs gated;
    gated.records = MakeRecords(1000);
    s_Gated = &gated;
    std::vector<int32_t> results(1000, -1);
    const int group = scheduler.BeginGroup(1000);
    ASSERT_GE(group, 0);
    for (int i = 0; i < 1000; ++i)
        ASSERT_TRUE(scheduler.SubmitJob(group, GatedJob, &gated.records[i], &results[i]));
    scheduler.WaitForGroup(group);
    s_Gated = nullptr;

    EXPECT_FALSE(gated.gateTimedOut.load());
    int onOwner = 0, onWorkers = 0;
    for (int i = 0; i < 1000; ++i)
    {
        ASSERT_EQ(1, gated.records[i].runs.load()) << i;
        ASSERT_EQ(gated.records[i].value, results[i]) << i;
        if (gated.records[i].onOwner)
            ++onOwner;
        else
        {
            ++onWorkers;
            EXPECT_STREQ("VaravWorker", gated.records[i].threadName) << i;
        }
    }
    // Only the owner's share is guaranteed. Workers may end up with no job at all, so their number
    // is just added to the total.
    EXPECT_GT(onOwner, 0);
    EXPECT_EQ(1000, onOwner + onWorkers);
}

int32_t CountJob(void* data)
{
    static_cast<std::atomic<int>*>(data)->fetch_add(1);
    return 7;
}

// Several owners at once, each with its own groups, round after round, so groups are reserved
// again while workers may still be leaving them.
TEST(JobSchedulerTest, ConcurrentOwnersOverManyRoundsLoseNoJob)
{
    // Each owner holds at most one of the 16 groups at a time, so a refused reservation counts as
    // a failure.
    const int kOwners = 4, kRounds = 50, kJobs = 250;
    JobScheduler scheduler(4, 16, -1);
    std::vector<std::atomic<int>> counters(kOwners * kJobs);
    std::vector<int32_t> results(kOwners * kJobs);
    std::atomic<int> failures{0};
    std::vector<std::thread> owners;
    for (int owner = 0; owner < kOwners; ++owner)
    {
        owners.emplace_back([&, owner] {
            for (int round = 0; round < kRounds; ++round)
            {
                const int group = scheduler.BeginGroup(kJobs);
                if (group < 0)
                {
                    failures++;
                    continue;
                }
                for (int i = 0; i < kJobs; ++i)
                {
                    // Owners use separate ranges of slots: job 10 of owner 2 has slot 2 * 250 + 10
                    // = 510.
                    const int slot = owner * kJobs + i;
                    // Clears the 7 left by the previous round, which would otherwise hide a lost
                    // result.
                    results[slot] = 0;
                    if (!scheduler.SubmitJob(group, CountJob, &counters[slot], &results[slot]))
                        failures++;
                }
                scheduler.WaitForGroup(group);
                for (int i = 0; i < kJobs; ++i)
                {
                    if (results[owner * kJobs + i] != 7)
                        failures++;
                }
            }
        });
    }
    for (std::thread& t : owners)
        t.join();
    EXPECT_EQ(0, failures.load());
    for (size_t i = 0; i < counters.size(); ++i)
        ASSERT_EQ(kRounds, counters[i].load()) << i;
}

TEST(JobSchedulerTest, JobsBeyondTheReservedCapacityRunInlineAndAreReported)
{
    JobScheduler scheduler(2, 16, -1);
    ScopedLogCapture log;
    std::vector<JobRecord> records = MakeRecords(258);
    std::vector<int32_t> results(258, -1);
    // Capacity comes in steps of 256 records.
    const int group = scheduler.BeginGroup(200);
    for (int i = 0; i < 258; ++i)
    {
        ASSERT_TRUE(scheduler.SubmitJob(group, RecordJob, &records[i], &results[i]));
        if (i >= 256)
        {
            EXPECT_EQ(1, records[i].runs.load()) << i;
            EXPECT_TRUE(records[i].onOwner.load()) << i;
        }
    }
    scheduler.WaitForGroup(group);
    for (int i = 0; i < 258; ++i)
    {
        ASSERT_EQ(1, records[i].runs.load()) << i;
        ASSERT_EQ(records[i].value, results[i]) << i;
    }
    ASSERT_EQ(2u, log.Entries().size());
    EXPECT_EQ(LogType_Error, log.Entries()[0].type);
    EXPECT_EQ(log.Entries()[0].message, log.Entries()[1].message);
}

TEST(JobSchedulerTest, TheGlobalSchedulerHasOneWorkerPerExtraProcessor)
{
    ASSERT_EQ(nullptr, GetJobScheduler());
    CreateJobScheduler();
    ASSERT_NE(nullptr, GetJobScheduler());
    // One processor is left for the owner: 8 processors give 7 workers and a single one gives
    // none. The upper limit is 128.
    int expected = GetProcessorCount() - 1;
    if (expected > 128)
        expected = 128;
    EXPECT_EQ(expected < 0 ? 0 : expected, GetJobScheduler()->GetWorkerCount());
    EXPECT_EQ(16, GetJobScheduler()->GetGroupCount());
    DestroyJobScheduler();
    EXPECT_EQ(nullptr, GetJobScheduler());
}

TEST(JobSchedulerTest, DestroyingWithSleepingWorkersJoinsThemAll)
{
    for (int round = 0; round < 5; ++round)
    {
        JobScheduler scheduler(8, 4, round % 2 == 0 ? -1 : 0);
        std::atomic<int> counter{0};
        const int group = scheduler.BeginGroup(16);
        for (int i = 0; i < 16; ++i)
            scheduler.SubmitJob(group, CountJob, &counter, nullptr);
        // The counter is declared after the scheduler and so is destroyed before it. All jobs must
        // have finished here, not merely by the time the scheduler's destructor joins its workers.
        scheduler.WaitForGroup(group);
        EXPECT_EQ(16, counter.load());
        // Gives the workers time to run out of work and go idle before the scheduler is destroyed
        // at the end of the round.
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}
}
