/*
 * Checks the managed handle of an asynchronous operation and the coroutines that wait on one. A
 * test creates a native operation, keeps the first reference and lets the handle hold a second,
 * then calls script methods by name and compares the text they return. Completion is driven by
 * hand: the test sets the done flag and invokes the callback, which resumes the waiting coroutine.
 * Each test that creates an operation finalises the handle and then releases its own reference, in
 * that order, so that the counted deletion can show whether the references balance.
 */
#include "Tests/Runtime/Mono/ScriptApi/ScriptApiTestSupport.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Misc/AsyncOperation.h"
#include "Runtime/Mono/Bindings/AsyncOperationBindings.h"
#include "Runtime/Mono/MonoBehaviour.h"

#include <mono/metadata/class.h>

namespace
{
// An operation the test finishes by hand; it keeps what the handle sets and counts its deletion.
class HandOperation : public AsyncOperation
{
public:
    // The pointer is borrowed and the destructor writes through it, so the counter has to outlive
    // the operation. Here it is a fixture member, and each test drops the last reference before it
    // ends.
    explicit HandOperation(int* deleted) : m_Deleted(deleted) {}
    ~HandOperation() override { ++*m_Deleted; }
    bool IsDone() override { return done; }
    float GetProgress() override { return progress; }
    int GetPriority() override { return priority; }
    void SetPriority(int value) override { priority = value; }
    bool GetAllowSceneActivation() override { return allowSceneActivation; }
    void SetAllowSceneActivation(bool allow) override { allowSceneActivation = allow; }

    // Public, so that a test can change the state behind the handle's back and read what the
    // handle has set. The initial values are the ones the first Describe prints.
    bool done = false;
    float progress = 0.25f;
    int priority = 2;
    bool allowSceneActivation = true;

private:
    int* m_Deleted;
};

class AsyncOperationBindingsTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(ScriptApiRuntimeStarted()); }

    // A handle holding the creator's reference; the test keeps one of its own.
    MonoObject* NewHandle(HandOperation* operation)
    {
        // A new operation starts with one reference, which the test keeps. The creation call below
        // takes over a reference without adding one, so it has to be added here; without it the
        // handle's finaliser would give back the test's own.
        operation->Retain();
        return NewManagedAsyncOperation(world.EngineClass("AsyncOperation"), operation);
    }

    ScriptApiWorld world;
    int deleted = 0;
};

TEST_F(AsyncOperationBindingsTest, TheHandleReportsAndSteersItsOperation)
{
    HandOperation* operation = new HandOperation(&deleted);
    MonoObject* handle = NewHandle(operation);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(GetAsyncOperationOfManagedObject(handle), operation);
    // The text lists done, progress with two decimals, priority and scene activation, in that
    // order.
    EXPECT_EQ(world.Call("Describe", {handle}), "False 0.25 2 True");

    // The priority is passed by address as a value type, the handle as the object itself.
    int priority = 9;
    EXPECT_EQ(world.Call("SetPriority", {handle, &priority}), "ok");
    EXPECT_EQ(operation->priority, 9);
    mono_bool refuse = 0;
    EXPECT_EQ(world.Call("SetAllowSceneActivation", {handle, &refuse}), "ok");
    EXPECT_FALSE(operation->allowSceneActivation);

    // Changed on the native side only: the next Describe has to ask the operation again, since a
    // value remembered by the handle would still print 0.25.
    operation->progress = 0.9f;
    EXPECT_EQ(world.Call("Describe", {handle}), "False 0.90 9 False");
    operation->done = true;
    operation->progress = 1.0f;
    EXPECT_EQ(world.Call("Describe", {handle}), "True 1.00 9 False");
    EXPECT_TRUE(world.logs().empty());

    // Finalising by an explicit call fixes the moment when the handle's reference goes; waiting
    // for the garbage collector would leave the deletion count below open.
    EXPECT_EQ(world.Call("Finalise", {handle}), "ok");
    operation->Release();
    EXPECT_EQ(deleted, 1);
}

TEST_F(AsyncOperationBindingsTest, ANegativePriorityIsLoggedOnceAndBecomesZero)
{
    HandOperation* operation = new HandOperation(&deleted);
    MonoObject* handle = NewHandle(operation);
    int negative = -5;
    EXPECT_EQ(world.Call("SetPriority", {handle, &negative}), "ok");
    // The value is clamped, not ignored: an ignored -5 would have left the initial priority of 2.
    EXPECT_EQ(operation->priority, 0);
    EXPECT_EQ(world.CountLogged("Priority can't be set to negative value"), 1);
    // The total is checked as well, so no second message of another kind slipped in.
    EXPECT_EQ(world.logs().size(), 1u);
    world.Call("Finalise", {handle});
    operation->Release();
}

TEST_F(AsyncOperationBindingsTest, TheFinaliserGivesBackExactlyTheHandlesReference)
{
    HandOperation* operation = new HandOperation(&deleted);
    MonoObject* handle = NewHandle(operation);
    // One reference for the test and one for the handle.
    EXPECT_EQ(operation->GetRefCount(), 2);
    EXPECT_EQ(world.Call("Finalise", {handle}), "ok");
    EXPECT_EQ(operation->GetRefCount(), 1);
    EXPECT_EQ(GetAsyncOperationOfManagedObject(handle), nullptr) << "the handle forgets what it gave back";
    EXPECT_EQ(world.Call("Describe", {handle}), "threw System.NullReferenceException: GetRef");
    EXPECT_EQ(world.Call("Finalise", {handle}), "ok") << "a second finalisation finds nothing to give back";
    EXPECT_EQ(deleted, 0);
    operation->Release();
    EXPECT_EQ(deleted, 1);
}

TEST_F(AsyncOperationBindingsTest, AnEmptyHandleRaisesGetRefAndFinalisesQuietly)
{
    // Allocation gives zeroed memory and the default constructor binds no operation, so the
    // handle's pointer stays null. Using it raises, but finalising it must not.
    MonoObject* handle = mono_object_new(mono_domain_get(), world.EngineClass("AsyncOperation"));
    mono_runtime_object_init(handle);
    EXPECT_EQ(world.Call("Describe", {handle}), "threw System.NullReferenceException: GetRef");
    mono_bool allow = 1;
    EXPECT_EQ(world.Call("SetAllowSceneActivation", {handle, &allow}), "threw System.NullReferenceException: GetRef");
    EXPECT_EQ(world.Call("Finalise", {handle}), "ok");
}

TEST_F(AsyncOperationBindingsTest, TheHandleFieldIsTheFirstAfterTheObjectHeader)
{
    MonoClassField* field = mono_class_get_field_from_name(world.EngineClass("AsyncOperation"), "m_Ptr");
    ASSERT_NE(field, nullptr);
    // Mono counts the offset from the start of the object, header included: 16 with eight-byte
    // pointers, 8 with four-byte ones. A field placed ahead of this one in the class would move it
    // and fail the test.
    EXPECT_EQ(mono_field_get_offset(field), 2 * sizeof(void*)) << "Mono's object header is two pointers";
    MonoClassField* seconds = mono_class_get_field_from_name(world.EngineClass("WaitForSeconds"), "m_Seconds");
    ASSERT_NE(seconds, nullptr);
    EXPECT_EQ(mono_field_get_offset(seconds), 2 * sizeof(void*));
    MonoClassField* record = mono_class_get_field_from_name(world.EngineClass("Coroutine"), "m_Ptr");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(mono_field_get_offset(record), 2 * sizeof(void*));
}

TEST_F(AsyncOperationBindingsTest, AWaitingCoroutineResumesOnceWhenTheOperationCompletes)
{
    MonoBehaviour* behaviour = world.Spawn("Routines", true, "First");
    HandOperation* operation = new HandOperation(&deleted);
    MonoObject* handle = NewHandle(operation);
    // The answer shows that the coroutine was started and is still waiting after its first step.
    EXPECT_EQ(world.Call("Await", {behaviour->GetInstance(), handle}), "coroutine");
    EXPECT_EQ(world.TakeTrace(), "First waits;");
    EXPECT_TRUE(operation->HasCompletionCallback());
    // Frames alone must not resume the coroutine while the operation is unfinished.
    world.Frame();
    world.Frame();
    EXPECT_EQ(world.TakeTrace(), "") << "not resumed before the operation completes";

    // The flag is set before the callback runs, as for a real completion. The trace is read
    // straight afterwards without a frame in between, so the resumption happens inside the
    // callback.
    operation->done = true;
    operation->InvokeCompletionCallback();
    EXPECT_EQ(world.TakeTrace(), "First resumed;");
    // The first completion used up the callback, so invoking it again must find nothing to run.
    operation->InvokeCompletionCallback();
    world.Frame();
    EXPECT_EQ(world.TakeTrace(), "") << "the completion runs once";
    EXPECT_FALSE(operation->HasCompletionCallback());

    world.Call("Finalise", {handle});
    EXPECT_EQ(operation->GetRefCount(), 1) << "the finished wait gave its reference back";
    operation->Release();
    EXPECT_EQ(deleted, 1);
}

TEST_F(AsyncOperationBindingsTest, YieldingAFinishedOperationResumesInTheNextFrame)
{
    MonoBehaviour* behaviour = world.Spawn("Routines", true, "Late");
    HandOperation* operation = new HandOperation(&deleted);
    // Done before anyone waits. No callback is installed then, as nobody would invoke it any more;
    // the coroutine is resumed by the frame instead.
    operation->done = true;
    MonoObject* handle = NewHandle(operation);
    world.Call("Await", {behaviour->GetInstance(), handle});
    EXPECT_EQ(world.TakeTrace(), "Late waits;") << "not at once";
    EXPECT_FALSE(operation->HasCompletionCallback());
    world.Frame();
    EXPECT_EQ(world.TakeTrace(), "Late resumed;");
    world.Call("Finalise", {handle});
    operation->Release();
    EXPECT_EQ(deleted, 1);
}

TEST_F(AsyncOperationBindingsTest, ASecondWaiterIsRefusedAndResumesNextFrame)
{
    MonoBehaviour* first = world.Spawn("Routines", true, "First");
    MonoBehaviour* second = world.Spawn("Routines", true, "Second");
    HandOperation* operation = new HandOperation(&deleted);
    MonoObject* handle = NewHandle(operation);
    world.Call("Await", {first->GetInstance(), handle});
    // An operation has room for one waiter. The first keeps its place, while the second is logged
    // and then goes on as if it had yielded for a single frame.
    world.Call("Await", {second->GetInstance(), handle});
    EXPECT_EQ(world.TakeTrace(), "First waits;Second waits;");
    EXPECT_EQ(world.CountLogged("This asynchronous operation is already being yielded from another coroutine. An "
                                "asynchronous operation can only be yielded once."),
              1);
    world.Frame();
    EXPECT_EQ(world.TakeTrace(), "Second resumed;");

    // The refused waiter must not have displaced the first, which still resumes on completion.
    operation->done = true;
    operation->InvokeCompletionCallback();
    EXPECT_EQ(world.TakeTrace(), "First resumed;");
    world.Call("Finalise", {handle});
    operation->Release();
    EXPECT_EQ(deleted, 1);
}

TEST_F(AsyncOperationBindingsTest, AWaiterDestroyedFirstIsNotResumedAndLeavesNothingBehind)
{
    MonoBehaviour* behaviour = world.Spawn("Routines", true, "Gone");
    HandOperation* operation = new HandOperation(&deleted);
    MonoObject* handle = NewHandle(operation);
    world.Call("Await", {behaviour->GetInstance(), handle});
    // Discards the entry from the start of the wait, so that the empty trace expected below speaks
    // only of what follows the destruction.
    world.TakeTrace();
    world.DestroyBehaviour(behaviour);
    operation->done = true;
    // The callback is invoked with the waiter already gone; it must neither resume the coroutine
    // nor touch the destroyed behaviour.
    operation->InvokeCompletionCallback();
    EXPECT_EQ(world.TakeTrace(), "");
    world.Call("Finalise", {handle});
    // Only the test's reference is left, so the abandoned wait has given back its own.
    EXPECT_EQ(operation->GetRefCount(), 1);
    operation->Release();
    EXPECT_EQ(deleted, 1);
}
} // namespace
