/*
 * Checks the reference counting and completion callback of AsyncOperation through a minimal
 * subclass. Most callback tests register functions with a Journal as user data, then invoke or
 * cancel and compare the events in order. A registration is used up once: invoking runs the
 * completion and then the cleanup, cancelling runs the cleanup alone, and a later call finds
 * nothing. The form bound to an object also needs that object to be alive; the native form takes
 * none.
 */
#include "Runtime/Core/Misc/AsyncOperation.h"

#include "Tests/Runtime/Core/Misc/ServicesTestScope.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Records every callback in the order it ran, with the object it was given.
struct Journal
{
    std::vector<std::string> events;
    // Stays null until a completion bound to an object has run.
    Object* lastBehaviour = nullptr;
};

// The cast is unchecked, so whoever registers this function must pass a Journal as user data; the
// same holds for the two functions below.
void RecordCompletion(Object* behaviour, void* userData)
{
    Journal* journal = static_cast<Journal*>(userData);
    journal->events.push_back("completion");
    journal->lastBehaviour = behaviour;
}

void RecordCleanup(void* userData)
{
    static_cast<Journal*>(userData)->events.push_back("cleanup");
}

void RecordNativeCompletion(void* userData)
{
    static_cast<Journal*>(userData)->events.push_back("native completion");
}

// Counts its own destruction; overrides only what the base leaves abstract.
class BareOperation : public AsyncOperation
{
public:
    // The counter is optional; tests that keep the operation on the stack leave it null.
    explicit BareOperation(std::atomic<int>* destroyed = nullptr) : m_Destroyed(destroyed) {}
    ~BareOperation() override
    {
        if (m_Destroyed != nullptr)
            ++*m_Destroyed;
    }
    // Tests set the flag by hand. Nothing here runs the callback when it changes; that takes an
    // explicit InvokeCompletionCallback.
    bool IsDone() override { return done; }
    float GetProgress() override { return done ? 1.0f : 0.25f; }

    bool done = false;

private:
    // Not owned, and must outlive the operation because the destructor writes to it. It is atomic
    // since the last Release may come from any thread.
    std::atomic<int>* m_Destroyed;
};

class AsyncOperationTest : public testing::Test
{
protected:
    // Declared first, so it is set up before the journal and torn down after it. Both outlive an
    // operation declared in a test body.
    ServicesTestScope scope;
    Journal journal;
};

TEST_F(AsyncOperationTest, TheLastReleaseDeletes)
{
    std::atomic<int> destroyed{0};
    BareOperation* operation = new BareOperation(&destroyed);
    // A new operation already holds one reference for its creator, so a matching Release is due
    // even without any Retain.
    EXPECT_EQ(operation->GetRefCount(), 1);
    operation->Retain();
    operation->Release();
    EXPECT_EQ(destroyed, 0) << "a retained operation survives one release";
    EXPECT_EQ(operation->GetRefCount(), 1);
    operation->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(AsyncOperationTest, ReleasesRacingOnSeveralThreadsDeleteExactlyOnce)
{
    std::atomic<int> destroyed{0};
    const int kThreads = 4;
    const int kPerThread = 2000;
    BareOperation* operation = new BareOperation(&destroyed);
    // All 8000 references are taken before any thread starts. The threads only drop these, so the
    // count cannot reach zero early and the creator's reference remains.
    for (int i = 0; i < kThreads * kPerThread; ++i)
        operation->Retain();
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([operation] {
            // kPerThread is a constant, so the lambda can read it without capturing it.
            for (int i = 0; i < kPerThread; ++i)
                operation->Release();
        });
    // All threads must have finished before the count is read: 8001 - 8000 = 1.
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(destroyed, 0);
    EXPECT_EQ(operation->GetRefCount(), 1);
    operation->Release();
    EXPECT_EQ(destroyed, 1);
}

TEST_F(AsyncOperationTest, ABareOperationKeepsTheDefaultPriorityAndSceneActivation)
{
    BareOperation operation;
    EXPECT_EQ(operation.GetPriority(), 0);
    // The base class ignores this setter and the one for scene activation; only a subclass that
    // overrides them can change the values.
    operation.SetPriority(7);
    EXPECT_EQ(operation.GetPriority(), 0);
    EXPECT_TRUE(operation.GetAllowSceneActivation());
    operation.SetAllowSceneActivation(false);
    EXPECT_TRUE(operation.GetAllowSceneActivation());
    EXPECT_FALSE(operation.HasCompletionCallback());
    EXPECT_EQ(operation.GetCallbackBehaviourInstanceID(), 0);
}

TEST_F(AsyncOperationTest, CompletionRunsOnceWithTheLiveBehaviourThenTheCleanup)
{
    ServicesTarget* behaviour = NewServicesObject<ServicesTarget>();
    BareOperation operation;
    operation.SetCompletionCallback(&RecordCompletion, behaviour, &journal, &RecordCleanup);
    EXPECT_TRUE(operation.HasCompletionCallback());
    EXPECT_EQ(operation.GetCallbackBehaviourInstanceID(), behaviour->GetInstanceID());

    operation.done = true;
    operation.InvokeCompletionCallback();
    // The second call must find the registration already used up and add no event.
    operation.InvokeCompletionCallback();
    EXPECT_EQ(journal.events, (std::vector<std::string>{"completion", "cleanup"}));
    EXPECT_EQ(journal.lastBehaviour, behaviour);
    EXPECT_FALSE(operation.HasCompletionCallback());
}

TEST_F(AsyncOperationTest, WithoutALiveBehaviourOnlyTheCleanupRuns)
{
    struct Case
    {
        const char* name;
        bool withBehaviour;
        bool destroyBehaviour;
    };
    const Case cases[] = {
        {"destroyed before completion", true, true},
        {"registered without a behaviour", false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Both rows share the fixture's journal, so events from the previous row have to be
        // cleared.
        journal = Journal();
        ServicesTarget* behaviour = c.withBehaviour ? NewServicesObject<ServicesTarget>() : nullptr;
        BareOperation operation;
        operation.SetCompletionCallback(&RecordCompletion, behaviour, &journal, &RecordCleanup);
        if (c.destroyBehaviour)
            DeleteObject(behaviour);
        operation.InvokeCompletionCallback();
        // The cleanup still runs, so user data can be released even though the completion is
        // skipped.
        EXPECT_EQ(journal.events, std::vector<std::string>{"cleanup"});
        EXPECT_FALSE(operation.HasCompletionCallback());
    }
}

TEST_F(AsyncOperationTest, InvokeWithoutRegistrationDoesNothing)
{
    BareOperation operation;
    operation.InvokeCompletionCallback();
    operation.CancelCompletionCallback();
    EXPECT_FALSE(operation.HasCompletionCallback());
}

TEST_F(AsyncOperationTest, CancelRunsOnlyTheCleanupAndConsumesTheRegistration)
{
    ServicesTarget* behaviour = NewServicesObject<ServicesTarget>();
    BareOperation operation;
    operation.SetCompletionCallback(&RecordCompletion, behaviour, &journal, &RecordCleanup);
    operation.CancelCompletionCallback();
    // Cancelling has used up the registration, so neither this call nor a second cancel may run
    // anything.
    operation.InvokeCompletionCallback();
    operation.CancelCompletionCallback();
    EXPECT_EQ(journal.events, std::vector<std::string>{"cleanup"});
}

TEST_F(AsyncOperationTest, ClearingWithNullsRunsNothing)
{
    ServicesTarget* behaviour = NewServicesObject<ServicesTarget>();
    BareOperation operation;
    operation.SetCompletionCallback(&RecordCompletion, behaviour, &journal, &RecordCleanup);
    // Unlike cancelling, this drops the registration without running its cleanup, so the user data
    // stays the caller's to release.
    operation.SetCompletionCallback(nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(operation.HasCompletionCallback());
    EXPECT_EQ(operation.GetCallbackBehaviourInstanceID(), 0);
    operation.InvokeCompletionCallback();
    operation.CancelCompletionCallback();
    EXPECT_TRUE(journal.events.empty());
}

TEST_F(AsyncOperationTest, ANativeWaiterIsCalledWithItsDataAlone)
{
    BareOperation operation;
    // The native form takes the cleanup before the user data, while the form with an object takes
    // it last.
    operation.SetCompletionCallback(&RecordNativeCompletion, &RecordCleanup, &journal);
    EXPECT_TRUE(operation.HasCompletionCallback());
    operation.InvokeCompletionCallback();
    operation.InvokeCompletionCallback();
    EXPECT_EQ(journal.events, (std::vector<std::string>{"native completion", "cleanup"}));
}

// A completion callback that releases the operation it waited on, as a finishing coroutine does
// with the reference its wait held.
struct SelfRelease
{
    // The callback releases one reference through this pointer, so the test has to take that
    // reference first.
    AsyncOperation* operation;
    Journal* journal;
};

void ReleaseOnCompletion(Object*, void* userData)
{
    SelfRelease* data = static_cast<SelfRelease*>(userData);
    data->journal->events.push_back("completion");
    // Drops the count from 2 to 1 while InvokeCompletionCallback is still running on this
    // operation.
    data->operation->Release();
}

void CleanupAfterRelease(void* userData)
{
    // Uses only the journal, since the completion has by then given up its reference to the
    // operation.
    static_cast<SelfRelease*>(userData)->journal->events.push_back("cleanup");
}

TEST_F(AsyncOperationTest, TheCompletionMayDropTheWaitersReference)
{
    std::atomic<int> destroyed{0};
    ServicesTarget* behaviour = NewServicesObject<ServicesTarget>();
    BareOperation* operation = new BareOperation(&destroyed);
    // Stands for the waiter's reference. Without it the Release in the completion would delete the
    // operation in the middle of its own invocation.
    operation->Retain();
    SelfRelease data{operation, &journal};
    // data lives on this stack frame and is read by both callbacks, so the invocation has to
    // happen before the test returns.
    operation->SetCompletionCallback(&ReleaseOnCompletion, behaviour, &data, &CleanupAfterRelease);
    operation->InvokeCompletionCallback();
    EXPECT_EQ(journal.events, (std::vector<std::string>{"completion", "cleanup"}));
    EXPECT_EQ(destroyed, 0);
    operation->Release();
    EXPECT_EQ(destroyed, 1);
}
} // namespace
