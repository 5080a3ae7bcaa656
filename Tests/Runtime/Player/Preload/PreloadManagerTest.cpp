/*
 * Drives PreloadOperationQueue with operations that write each stage of their life into a journal,
 * and compares the journal with the expected order. The loading thread runs Perform while the
 * test's own thread steps the queue, so the journal is locked and the flags shared between the two
 * are atomic. Tests that depend on timing hold an operation inside Perform with a gate and open it
 * at a chosen moment. The fixture keeps a reference to each operation it makes, which allows its
 * state to be read after the queue has let go of it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/Threads/KeptStackThread.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Player/Preload/PreloadManager.h"

namespace
{
// What the operations did, in order, from whichever thread did it.
class Journal
{
public:
    void Add(const std::string& entry)
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Entries.push_back(entry);
    }
    void Clear()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Entries.clear();
    }
    // Returns a copy taken under the lock, so a caller can walk it while the loading thread goes
    // on adding.
    std::vector<std::string> Entries()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        return m_Entries;
    }

private:
    std::mutex m_Mutex;
    std::vector<std::string> m_Entries;
};

// Records its Perform and main-thread part; with a main-thread part it stops at 0.9 like a level
// load, and may refuse activation or hold its Perform until a gate opens.
class TestOperation : public PreloadManagerOperation
{
public:
    TestOperation(Journal& journal, std::string name, bool mainThreadPart)
        : m_Journal(journal), m_Name(std::move(name)), m_MainThreadPart(mainThreadPart)
    {
    }
    ~TestOperation() override { m_Journal.Add(m_Name + " deleted"); }

    void Perform() override
    {
        // Raised before the gate is looked at: a test that sees it knows the loading thread is
        // inside Perform and will stay there while the gate is closed.
        m_Performing = true;
        while (m_Gate != nullptr && !m_Gate->load())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(m_Work);
        // Written before the progress changes, so seeing this entry does not yet mean that the
        // operation is done.
        m_Journal.Add(m_Name + " performed");
        // With a main-thread part the operation stays unfinished at 0.9 until IntegrateMainThread
        // completes it. Without one it completes here, on the loading thread.
        if (m_MainThreadPart)
            SetProgress(0.9f);
        else
            Complete(1.0f);
    }
    void IntegrateMainThread() override
    {
        m_Journal.Add(m_Name + " integrated");
        Complete(1.0f);
    }
    bool HasIntegrateMainThread() override { return m_MainThreadPart; }
    bool MustCompleteNextFrame() override { return m_MustComplete; }
    bool GetAllowSceneActivation() override { return m_Allow.load(); }
    void SetAllowSceneActivation(bool allow) override { m_Allow = allow; }

    // Completion and cleanup go into the journal.
    void Wait()
    {
        // The first callback reports completion, the second cleanup. An operation cancelled by
        // Stop gets only the second, which is how the stop tests tell the two endings apart.
        SetCompletionCallback(
            [](void* self) {
                TestOperation& operation = *static_cast<TestOperation*>(self);
                operation.m_Journal.Add(operation.m_Name + " completed");
            },
            [](void* self) {
                TestOperation& operation = *static_cast<TestOperation*>(self);
                operation.m_Journal.Add(operation.m_Name + " cleanup");
            },
            this);
    }

    Journal& m_Journal;
    std::string m_Name;
    bool m_MainThreadPart;
    bool m_MustComplete = false;
    std::atomic<bool> m_Allow{true};
    // Belongs to the test and has to outlive Perform. Null means that Perform does not wait.
    std::atomic<bool>* m_Gate = nullptr;
    std::atomic<bool> m_Performing{false};
    // How long the loading thread's part takes.
    std::chrono::milliseconds m_Work{0};
};

// Operations made here are released at the end; the queue is stopped before them.
class PreloadManagerTest : public ::testing::Test
{
protected:
    ~PreloadManagerTest() override
    {
        queue.reset();
        // The last release deletes the operation, which writes to the journal. That is still
        // possible here, as the members are destroyed only after this body.
        for (TestOperation* operation : made)
            operation->Release();
    }

    // The reference that comes with the new operation stays in the list of made ones, while the
    // queue holds its own. A count of 1 therefore means that the queue has let go.
    TestOperation& Make(const std::string& name, int priority = 0, bool mainThreadPart = false)
    {
        TestOperation* operation = new TestOperation(journal, name, mainThreadPart);
        operation->SetPriority(priority);
        made.push_back(operation);
        return *operation;
    }

    // Steps until the condition holds; false after five seconds.
    template <class Condition>
    bool StepUntil(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        // The condition is checked before the first step, so one that already holds costs no step.
        while (!condition())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            queue->UpdatePreloadingStep(false);
        }
        return true;
    }

    // Waits without stepping the queue, unlike StepUntil, so it suits something the loading thread
    // reaches by itself.
    static bool WaitFor(const std::atomic<bool>& flag)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!flag.load())
        {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Picks out the Perform entries in order and cuts them at the first space, so "a performed"
    // becomes "a". Operation names must not contain spaces.
    std::vector<std::string> Performed()
    {
        std::vector<std::string> performed;
        for (const std::string& entry : journal.Entries())
            if (entry.find(" performed") != std::string::npos)
                performed.push_back(entry.substr(0, entry.find(' ')));
        return performed;
    }

    Journal journal;
    std::vector<TestOperation*> made;
    std::unique_ptr<PreloadOperationQueue> queue = std::make_unique<PreloadOperationQueue>();
};

TEST_F(PreloadManagerTest, PicksTheHighestPriorityAndTheEarliestAmongEquals)
{
    struct Case
    {
        std::vector<std::pair<std::string, int>> queued;
        std::vector<std::string> order;
    };
    // In the last case b and c share priority 3 and b was queued first, so the order is b, c, then
    // a with 1 and d with -2.
    const Case cases[] = {
        {{{"a", 0}, {"b", 0}, {"c", 0}}, {"a", "b", "c"}},
        {{{"a", 0}, {"b", 0}, {"c", 5}}, {"c", "a", "b"}},
        {{{"a", 1}, {"b", 3}, {"c", 3}, {"d", -2}}, {"b", "c", "a", "d"}},
    };
    for (const Case& c : cases)
    {
        // Queued before the loading thread starts, so every choice sees the whole queue.
        for (const auto& [name, priority] : c.queued)
            queue->AddToQueue(&Make(name, priority));
        // No step has been made so far, so the loading thread starts in this call.
        queue->WaitForAll();
        EXPECT_EQ(Performed(), c.order);
        EXPECT_FALSE(queue->IsBusy());
        // The next case needs a queue whose thread has not started, or its first operation could
        // be taken before the others are queued. Replacing the queue also comes before the
        // releases, so the old one is gone by then.
        queue.reset(new PreloadOperationQueue());
        for (TestOperation* operation : made)
            operation->Release();
        made.clear();
        journal.Clear();
    }
}

TEST_F(PreloadManagerTest, LaterOperationOfHigherPriorityOvertakesOneNotYetStarted)
{
    std::atomic<bool> gate{false};
    TestOperation& blocker = Make("blocker");
    blocker.m_Gate = &gate;
    queue->AddToQueue(&blocker);
    // One step is enough to start the loading thread, which then takes the blocker and stops at
    // its gate.
    queue->UpdatePreloadingStep(false);
    ASSERT_TRUE(WaitFor(blocker.m_Performing));
    EXPECT_TRUE(queue->IsBusy());

    queue->AddToQueue(&Make("early", 0));
    queue->AddToQueue(&Make("late", 1));
    // Both later operations are in the queue before the gate opens, so the next choice is made
    // between them: late has priority 1 and goes before early with 0.
    gate = true;
    queue->WaitForAll();
    EXPECT_EQ(Performed(), (std::vector<std::string>{"blocker", "late", "early"}));
    EXPECT_EQ(queue->GetThreadName(), std::string("VaravPreload"));
}

TEST_F(PreloadManagerTest, RefusedActivationHoldsAtNinetyPercentUntilAllowed)
{
    TestOperation& level = Make("level", 0, true);
    level.SetAllowSceneActivation(false);
    level.Wait();
    queue->AddToQueue(&level);
    ASSERT_TRUE(StepUntil([&] { return level.m_Performing.load() && !Performed().empty(); }));
    // Gives the queue plenty of chances to integrate the level; while activation is refused it
    // must take none of them.
    for (int step = 0; step < 20; ++step)
        queue->UpdatePreloadingStep(false);
    EXPECT_FLOAT_EQ(level.GetProgress(), 0.9f);
    EXPECT_FALSE(level.IsDone());
    EXPECT_TRUE(queue->IsBusy());

    // From here the level can integrate. The journal below shows the order that follows:
    // integration, completion callback, cleanup.
    level.SetAllowSceneActivation(true);
    // Its completion is dispatched from the finished list, which the loading thread fills as it
    // leaves the operation: from then on the queue is idle, not a moment later.
    const auto completed = [&] {
        const std::vector<std::string> entries = journal.Entries();
        return std::find(entries.begin(), entries.end(), "level completed") != entries.end();
    };
    ASSERT_TRUE(StepUntil(completed));
    EXPECT_FALSE(queue->IsBusy());
    EXPECT_TRUE(level.IsDone());
    EXPECT_FLOAT_EQ(level.GetProgress(), 1.0f);
    EXPECT_EQ(journal.Entries(),
              (std::vector<std::string>{"level performed", "level integrated", "level completed", "level cleanup"}));
    // The queue gave back its reference; the test holds the last one.
    EXPECT_EQ(level.GetRefCount(), 1);
}

TEST_F(PreloadManagerTest, MustCompleteLoadFinishesInTheNextUpdateEvenBehindARefusedActivation)
{
    TestOperation& held = Make("held", 0, true);
    held.SetAllowSceneActivation(false);
    queue->AddToQueue(&held);
    // By now the loading thread's part of this operation is over, and it occupies the queue
    // waiting for an activation that is not given.
    ASSERT_TRUE(StepUntil([&] { return !Performed().empty(); }));

    TestOperation& immediate = Make("immediate", 0, true);
    immediate.m_MustComplete = true;
    immediate.Wait();
    // Queued before the urgent operation and with the same priority, so it has to be performed
    // first as well.
    queue->AddToQueue(&Make("other"));
    queue->AddToQueue(&immediate);

    // One frame's preloading stage.
    queue->UpdatePreloading();
    // The refusal is overridden here, because the urgent operation cannot be reached while this
    // one blocks the queue. One call finishes all three.
    EXPECT_TRUE(held.IsDone());
    EXPECT_TRUE(immediate.IsDone());
    EXPECT_FALSE(queue->IsBusy());
    EXPECT_EQ(Performed(), (std::vector<std::string>{"held", "other", "immediate"}));
    const std::vector<std::string> entries = journal.Entries();
    EXPECT_NE(std::find(entries.begin(), entries.end(), "immediate completed"), entries.end());
}

TEST_F(PreloadManagerTest, UpdateWithoutMustCompleteWorkTakesOneStep)
{
    std::atomic<bool> gate{false};
    TestOperation& slow = Make("slow");
    slow.m_Gate = &gate;
    queue->AddToQueue(&slow);
    // Must return although the operation is stuck at its gate. If it waited for completion it
    // would hang, as the gate opens only afterwards.
    queue->UpdatePreloading();
    EXPECT_TRUE(queue->IsThreadRunning());
    EXPECT_FALSE(slow.IsDone());
    gate = true;
    queue->WaitForAll();
    EXPECT_TRUE(slow.IsDone());
}

// The wait for the loading thread ends when it hands work back, not an idle period of 20 ms later:
// the first level is loaded this way before the first frame. The shortest of several waits is taken, so a
// busy machine's late wake-ups do not decide.
TEST_F(PreloadManagerTest, WaitForAllReturnsWhenTheLoadingThreadIsDone)
{
    for (const bool mainThreadPart : {false, true})
    {
        SCOPED_TRACE(mainThreadPart ? "with a main-thread part" : "thread only");
        auto shortest = std::chrono::steady_clock::duration::max();
        for (int i = 0; i < 8; ++i)
        {
            TestOperation& operation = Make("work" + std::to_string(i), 0, mainThreadPart);
            operation.m_Work = std::chrono::milliseconds(3);
            const auto start = std::chrono::steady_clock::now();
            queue->AddToQueue(&operation);
            queue->WaitForAll();
            shortest = std::min(shortest, std::chrono::steady_clock::now() - start);
            ASSERT_TRUE(operation.IsDone());
        }
        // The limit separates the two behaviours: the work takes 3 ms, so a prompt return fits
        // well under 15 ms, while sitting out a 20 ms idle period would not.
        EXPECT_LT(shortest, std::chrono::milliseconds(15));
    }
}

TEST_F(PreloadManagerTest, StopForcesTheWaitingOperationAndCancelsTheQueuedOnes)
{
    TestOperation& waiting = Make("waiting", 0, true);
    waiting.SetAllowSceneActivation(false);
    waiting.Wait();
    queue->AddToQueue(&waiting);
    // Leaves this operation performed but not integrated, so the two queued next stay behind it
    // and have not started when Stop comes.
    ASSERT_TRUE(StepUntil([&] { return !Performed().empty(); }));
    TestOperation& first = Make("first");
    TestOperation& second = Make("second");
    first.Wait();
    second.Wait();
    queue->AddToQueue(&first);
    queue->AddToQueue(&second);

    queue->Stop();
    EXPECT_FALSE(queue->IsThreadRunning());
    EXPECT_FALSE(queue->IsBusy());
    EXPECT_TRUE(waiting.IsDone());
    EXPECT_FALSE(first.IsDone());
    EXPECT_TRUE(first.WasCancelled());
    EXPECT_FALSE(waiting.WasCancelled());
    // Stop carries the started operation through to its end, refusal or not. The queued ones get
    // their cleanup in queue order, without being performed or completed.
    EXPECT_EQ(journal.Entries(), (std::vector<std::string>{"waiting performed", "waiting integrated",
                                                          "waiting completed", "waiting cleanup", "first cleanup",
                                                          "second cleanup"}));
    // The queue has to give back its reference to the cancelled operations too, not just to the
    // finished one.
    for (TestOperation* operation : made)
        EXPECT_EQ(operation->GetRefCount(), 1) << operation->m_Name;

    // The queue stays usable: new work starts the loading thread again, on the system thread the
    // stopped one left parked.
    const int threads = GetKeptThreadCount();
    TestOperation& later = Make("later");
    queue->AddToQueue(&later);
    queue->WaitForAll();
    EXPECT_TRUE(later.IsDone());
    // An unchanged count shows that the restart took the parked thread and did not create another.
    EXPECT_EQ(threads, GetKeptThreadCount());
}

TEST_F(PreloadManagerTest, StopNeverStartsALoadingThreadForWorkStillQueued)
{
    // A waiter whose completion steps the queue while Stop dispatches: the queued operation must
    // not get a fresh thread, which would never see the quit request.
    TestOperation& done = Make("done");
    // Static because the completion callback captures nothing. It is set again on each run, since
    // the fixture makes a new queue.
    static PreloadOperationQueue* stepped;
    stepped = queue.get();
    done.SetCompletionCallback([](void*) { stepped->UpdatePreloadingStep(false); }, nullptr, nullptr);
    static std::atomic<bool> gate;
    gate = false;
    done.m_Gate = &gate;
    queue->AddToQueue(&done);
    queue->UpdatePreloadingStep(false);
    // Makes sure the operation has begun, so that Stop finds it in progress and lets it finish.
    // Still queued, it would be cancelled and its completion callback would not run.
    ASSERT_TRUE(WaitFor(done.m_Performing));
    TestOperation& queued = Make("queued");
    queued.Wait();
    queue->AddToQueue(&queued);
    // The gate opens inside Stop, once the quit request is out.
    GetPreloadQueueServices().processPendingTextureUploads = [] { gate = true; };

    queue->Stop();
    // The services belong to the process, so the hook is taken out before another test can trigger
    // it.
    GetPreloadQueueServices().processPendingTextureUploads = nullptr;
    EXPECT_FALSE(queue->IsThreadRunning());
    EXPECT_TRUE(done.IsDone());
    EXPECT_FALSE(queued.IsDone());
    EXPECT_TRUE(queued.WasCancelled());
    EXPECT_EQ(Performed(), std::vector<std::string>{"done"});
}

TEST_F(PreloadManagerTest, StopOfAQueueWhoseThreadNeverRanCancelsEverything)
{
    TestOperation& never = Make("never");
    never.Wait();
    queue->AddToQueue(&never);
    // No step was made, so no loading thread exists to hand the work to. Stop still has to run the
    // cleanup and drop its reference.
    queue->Stop();
    EXPECT_FALSE(queue->IsThreadRunning());
    EXPECT_EQ(journal.Entries(), std::vector<std::string>{"never cleanup"});
    EXPECT_EQ(never.GetRefCount(), 1);
}

TEST_F(PreloadManagerTest, LockedPreloadingWaitsForTheCurrentPerformAndHoldsBackTheNext)
{
    static std::atomic<bool> gate;
    gate = false;
    TestOperation& running = Make("running");
    running.m_Gate = &gate;
    queue->AddToQueue(&running);
    queue->UpdatePreloadingStep(false);
    ASSERT_TRUE(WaitFor(running.m_Performing));
    // The steps that LockPreloading makes while it waits let the running operation finish.
    GetPreloadQueueServices().processPendingTextureUploads = [] { gate = true; };
    // The gate is still closed at this point, so finding the operation performed right after the
    // call proves that locking waited for it.
    queue->LockPreloading();
    GetPreloadQueueServices().processPendingTextureUploads = nullptr;
    EXPECT_EQ(Performed(), std::vector<std::string>{"running"});

    TestOperation& held = Make("held");
    queue->AddToQueue(&held);
    // Under the lock, steps must not let the loading thread take the new operation; it is
    // performed only after the unlock.
    for (int step = 0; step < 20; ++step)
        queue->UpdatePreloadingStep(false);
    EXPECT_EQ(Performed(), std::vector<std::string>{"running"});
    queue->UnlockPreloading();
    queue->WaitForAll();
    EXPECT_EQ(Performed(), (std::vector<std::string>{"running", "held"}));
}

// The procedural-material step drops the generations still waiting when told it is stopping.
// The forced steps of a load that must complete are no stop, or that level's materials would
// never generate; the steps of Stop are.
TEST_F(PreloadManagerTest, TheProceduralStepIsToldItIsStoppingOnlyByStop)
{
    static std::vector<bool> told;
    told.clear();
    PreloadQueueServices& services = GetPreloadQueueServices();
    services.substanceUpdate = [] { return false; };
    // Keeps the argument of each call, so the tests can count how often the step was told that it
    // is stopping.
    services.substanceWakeAndIntegrate = [](bool stopping) { told.push_back(stopping); };

    TestOperation& level = Make("level", 0, true);
    level.m_MustComplete = true;
    queue->AddToQueue(&level);
    // Finishes the level with forced steps. They must all pass false, and the list must not be
    // empty, or the count below would prove nothing.
    queue->UpdatePreloading();
    EXPECT_TRUE(level.IsDone());
    ASSERT_FALSE(told.empty());
    EXPECT_EQ(std::count(told.begin(), told.end(), true), 0);

    told.clear();
    TestOperation& waiting = Make("waiting", 0, true);
    waiting.SetAllowSceneActivation(false);
    queue->AddToQueue(&waiting);
    // The journal still holds the first level's entry, so two entries mean that the second
    // operation has performed.
    ASSERT_TRUE(StepUntil([&] { return Performed().size() == 2; }));
    EXPECT_EQ(std::count(told.begin(), told.end(), true), 0);
    queue->Stop();
    EXPECT_TRUE(waiting.IsDone());
    EXPECT_GT(std::count(told.begin(), told.end(), true), 0);

    services.substanceUpdate = nullptr;
    services.substanceWakeAndIntegrate = nullptr;
}

TEST(PreloadIntegrationBudget, FollowsTheLoadingPriority)
{
    // The plain values 3 and -1 get the same 4 ms as kBelowNormalPriority, so an unexpected value
    // still yields a usable budget.
    const std::pair<int, double> cases[] = {{kLowPriority, 0.002}, {kBelowNormalPriority, 0.004},
                                            {kNormalPriority, 0.010}, {kHighPriority, 0.050},
                                            {3, 0.004},              {-1, 0.004}};
    for (const auto& [priority, seconds] : cases)
        EXPECT_DOUBLE_EQ(PreloadOperationQueue::IntegrationBudgetSeconds(priority), seconds) << priority;
}

// The scheduler sees the thread's priority; Linux's normal policy has no range, so a table with
// one stands in.
struct RecordingScheduler
{
    // Static like the functions around it, because the scheduler table holds plain function
    // pointers that carry no object.
    static std::vector<int>& Set()
    {
        static std::vector<int> set;
        return set;
    }
    static int Get(pthread_t, int* policy, sched_param* param)
    {
        *policy = SCHED_OTHER;
        param->sched_priority = 5;
        return 0;
    }
    // Records the priority and reports success without touching the real thread.
    static int Apply(pthread_t, int, const sched_param* param)
    {
        Set().push_back(param->sched_priority);
        return 0;
    }
    static int Min(int) { return 1; }
    // With the minimum this makes a range of 1 to 9 around the current 5, so a raised priority
    // differs from an unchanged one.
    static int Max(int) { return 9; }
};

TEST_F(PreloadManagerTest, LoadingPrioritySetBeforeTheThreadStartsIsKept)
{
    RecordingScheduler::Set().clear();
    const SchedulerCalls calls = {&RecordingScheduler::Get, &RecordingScheduler::Apply, &RecordingScheduler::Min,
                                  &RecordingScheduler::Max};
    const SchedulerCalls* previous = SetSchedulerCalls(&calls);

    queue->SetLoadingPriority(kHighPriority);
    EXPECT_EQ(queue->GetLoadingPriority(), kHighPriority);
    // There is no thread to apply the priority to yet, so the value is only remembered.
    EXPECT_TRUE(RecordingScheduler::Set().empty());
    queue->AddToQueue(&Make("work"));
    queue->WaitForAll();
    EXPECT_EQ(queue->GetLoadingPriority(), kHighPriority);
    // Exactly one call, made once the thread exists: the high priority maps to 9, the top of the
    // range.
    EXPECT_EQ(RecordingScheduler::Set(), std::vector<int>{9});

    // The installed table is a local of this test, so the pointer to it must not stay in place
    // after the test returns.
    SetSchedulerCalls(previous);
}
}
