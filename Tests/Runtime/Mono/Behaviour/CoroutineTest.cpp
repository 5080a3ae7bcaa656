/*
 * Starts script coroutines on a spawned Routines behaviour, runs frames by hand and compares the
 * trace to see when each step resumes and what ends or refuses a coroutine. Starting runs the
 * first step at once, so its trace is there before any frame. A record also stays alive while a
 * managed handle refers to it. Tests that obtain such a handle therefore finalise it themselves,
 * since the teardown expects the count of live records to be back where it began.
 */
#include "Runtime/Mono/Coroutine.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Misc/AsyncOperation.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Tests/Runtime/Mono/Behaviour/BehaviourTestSupport.h"

namespace
{
class CoroutineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(BehaviourRuntimeStarted());
        // Taken before any coroutine of this test starts, so the teardown measures this test's
        // records alone and not an absolute count.
        live = GetLiveCoroutineRecordCount();
        behaviour = world.Spawn("Routines");
        // The first frame runs Start; later frames show only Update, LateUpdate and FixedUpdate.
        world.Frame();
        world.TakeTrace();
    }
    void TearDown() override
    {
        // Null after a test has destroyed the behaviour itself. Stopping comes before the count,
        // as pending coroutines still hold records.
        if (behaviour != nullptr)
            behaviour->StopAllCoroutines();
        EXPECT_EQ(GetLiveCoroutineRecordCount(), live);
    }

    BehaviourWorld world;
    MonoBehaviour* behaviour = nullptr;
    int32_t live = 0;
};

// What the handle's finaliser does, now, and so that the finaliser itself finds nothing left to do.
void FinaliseHandle(MonoObject* handle)
{
    // The record is read before the pointer is cleared, and the pointer is cleared before the
    // release. In any other order the record would be lost, or a later run of the real finaliser
    // could release it a second time.
    CoroutineRecord* record = GetCoroutineRecordOfManagedHandle(handle);
    void* none = nullptr;
    mono_field_set_value(handle, mono_class_get_field_from_name(mono_object_get_class(handle), "m_Ptr"), &none);
    ReleaseCoroutineRecordFromManaged(record);
}

// An operation finished by hand. Setting done wakes nobody; a waiter resumes when the test also
// calls InvokeCompletionCallback.
class TestOperation : public AsyncOperation
{
public:
    bool IsDone() override { return done; }
    float GetProgress() override { return done ? 1.0f : 0.0f; }
    bool done = false;
};

// A managed AsyncOperation handle on the operation, without a reference of its own.
MonoObject* ManagedOperation(AsyncOperation* operation)
{
    MonoObject* handle = mono_object_new(mono_domain_get(), GetMonoManager().GetClassTable().GetClass(90));
    mono_field_set_value(handle, mono_class_get_field_from_name(mono_object_get_class(handle), "m_Ptr"), &operation);
    return handle;
}

void ForgetOperation(MonoObject* handle)
{
    // Leaves the handle without a pointer, so nothing can reach the operation through it after the
    // test has released its reference.
    void* none = nullptr;
    mono_field_set_value(handle, mono_class_get_field_from_name(mono_object_get_class(handle), "m_Ptr"), &none);
}

struct ResumptionCase
{
    const char* method;
    const char* firstStep;
    // The trace of the next frame, with the resumed step in its place.
    const char* nextFrame;
};

TEST_F(CoroutineTest, EachYieldResumesAtItsPointOfTheFrame)
{
    const ResumptionCase cases[] = {
        {"YieldNull", "Null0", "FixedUpdate Update Null1 LateUpdate"},
        {"Fixed", "Fixed0", "FixedUpdate Fixed1 Update LateUpdate"},
        {"EndOfFrame", "End0", "FixedUpdate Update LateUpdate"},
    };
    for (const ResumptionCase& c : cases)
    {
        CoroutineRecord* record = behaviour->StartCoroutineByName(c.method);
        ASSERT_NE(record, nullptr) << c.method;
        // The first step ran inside the start call, with no frame in between.
        EXPECT_EQ(world.TakeTrace(), c.firstStep);
        EXPECT_EQ(behaviour->CountCoroutines(), 1);
        world.Frame();
        const std::string frame = world.TakeTrace();
        if (std::string(c.method) == "EndOfFrame")
            // After rendering, at the end of the very frame it yielded in.
            EXPECT_EQ(frame, "FixedUpdate Update LateUpdate End1") << c.method;
        else
            EXPECT_EQ(frame, c.nextFrame) << c.method;
        // Each of these routines yields once, so the resumed step is its last and the behaviour
        // lets go of it.
        EXPECT_EQ(behaviour->CountCoroutines(), 0) << c.method;
    }
}

TEST_F(CoroutineTest, WaitForSecondsResumesOnceTheTimeHasPassed)
{
    ASSERT_NE(behaviour->StartCoroutineByName("Seconds"), nullptr);
    EXPECT_EQ(world.TakeTrace(), "Sec0");
    // Ten frames of 0.05 come to 0.5 seconds, too early. The twelve below bring the total to 1.1
    // seconds, by when the step must have run.
    for (int frame = 0; frame < 10; ++frame)
        world.Frame(0.05);
    EXPECT_EQ(world.TakeTrace().find("Sec1"), std::string::npos);
    for (int frame = 0; frame < 12; ++frame)
        world.Frame(0.05);
    EXPECT_NE(world.TakeTrace().find("Sec1"), std::string::npos);
}

// Both ways of starting return null when there is nothing left to resume. The method still runs
// once per call, hence two entries in the trace, and no record remains to be finalised.
TEST_F(CoroutineTest, ACoroutineThatEndsInItsFirstStepGivesNothingBack)
{
    EXPECT_EQ(behaviour->StartCoroutineByName("EndsAtOnce"), nullptr);
    EXPECT_EQ(behaviour->StartCoroutineByNameManaged("EndsAtOnce"), nullptr);
    EXPECT_EQ(world.TakeTrace(), "Once Once");
    EXPECT_EQ(behaviour->CountCoroutines(), 0);
    EXPECT_EQ(GetLiveCoroutineRecordCount(), live);
}

TEST_F(CoroutineTest, ASecondWaiterOnOneCoroutineIsRefused)
{
    MonoObject* handle = behaviour->StartCoroutineByNameManaged("Long");
    ASSERT_NE(handle, nullptr);
    // The Waiter routines find the coroutine to wait for in this static field, so it has to be set
    // before they start.
    world.SetStatic("Routines", "Shared", handle);
    behaviour->StartCoroutineByName("Waiter", world.String("A"));
    behaviour->StartCoroutineByName("Waiter", world.String("B"));
    EXPECT_EQ(world.TakeTrace(), "Long0 A0 B0");
    EXPECT_TRUE(world.Logged("Another coroutine is already waiting for this coroutine!\nCurrently only one coroutine "
                             "can wait for another coroutine!"));
    for (int frame = 0; frame < 3; ++frame)
        world.Frame();
    const std::string trace = world.TakeTrace();
    // The waiter goes on directly after the last step of the coroutine it waits for, within the
    // same frame. The refused waiter B does not go on at all, unlike a refused waiter on an
    // operation.
    EXPECT_NE(trace.find("Long1 A1"), std::string::npos) << trace;
    EXPECT_EQ(trace.find("B1"), std::string::npos) << trace;

    // A finished coroutine's handle lets a later waiter go on at once.
    behaviour->StartCoroutineByName("Waiter", world.String("C"));
    EXPECT_EQ(world.TakeTrace(), "C0 C1");
    world.SetStatic("Routines", "Shared", nullptr);
    // The coroutine is over, but the managed handle keeps its record, so done can still be read
    // until the handle is finalised.
    CoroutineRecord* record = GetCoroutineRecordOfManagedHandle(handle);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->done);
    FinaliseHandle(handle);
}

TEST_F(CoroutineTest, AnOperationResumesItsOneWaiterWhenItCompletes)
{
    TestOperation* operation = new TestOperation();
    MonoObject* handle = ManagedOperation(operation);
    world.SetStatic("Routines", "Pending", handle);
    behaviour->StartCoroutineByName("WaitOperation", world.String("A"));
    behaviour->StartCoroutineByName("WaitOperation", world.String("B"));
    EXPECT_EQ(world.TakeTrace(), "A0 B0");
    EXPECT_TRUE(world.Logged("This asynchronous operation is already being yielded from another coroutine. An "
                             "asynchronous operation can only be yielded once."));
    // One reference belongs to the test and one to the registered waiter A. The refused waiter B
    // took none.
    EXPECT_EQ(operation->GetRefCount(), 2);
    // The second waiter goes on next frame all the same; the first waits for the operation.
    world.Frame();
    EXPECT_EQ(world.TakeTrace(), "FixedUpdate Update B1 LateUpdate");
    world.Frame();
    EXPECT_EQ(world.TakeTrace().find("A1"), std::string::npos);

    operation->done = true;
    // Resumes the waiter inside this call, without a frame, and gives back the reference held for
    // it, so the count falls from 2 to 1.
    operation->InvokeCompletionCallback();
    EXPECT_EQ(world.TakeTrace(), "A1");
    EXPECT_EQ(behaviour->CountCoroutines(), 0);
    EXPECT_EQ(operation->GetRefCount(), 1);

    // A finished operation resumes next frame, not at once.
    behaviour->StartCoroutineByName("WaitOperation", world.String("C"));
    EXPECT_EQ(world.TakeTrace(), "C0");
    world.Frame();
    EXPECT_EQ(world.TakeTrace(), "FixedUpdate Update C1 LateUpdate");

    world.SetStatic("Routines", "Pending", nullptr);
    ForgetOperation(handle);
    // The test's own reference goes last, after the static field and the handle have let go of the
    // operation.
    operation->Release();
}

// A waiter holds a callback and a reference on the operation. Stopping it has to give up both, or
// a later completion would call into a coroutine that has ended.
TEST_F(CoroutineTest, StoppingAWaiterOnAnOperationDropsItsRegistration)
{
    TestOperation* operation = new TestOperation();
    MonoObject* handle = ManagedOperation(operation);
    world.SetStatic("Routines", "Pending", handle);
    behaviour->StartCoroutineByName("WaitOperation", world.String("A"));
    EXPECT_TRUE(operation->HasCompletionCallback());
    behaviour->StopAllCoroutines();
    EXPECT_FALSE(operation->HasCompletionCallback());
    EXPECT_EQ(operation->GetRefCount(), 1);
    operation->done = true;
    // Completing the operation now must do nothing, so the trace still holds only the first step.
    operation->InvokeCompletionCallback();
    EXPECT_EQ(world.TakeTrace(), "A0");
    world.SetStatic("Routines", "Pending", nullptr);
    ForgetOperation(handle);
    operation->Release();
}

TEST_F(CoroutineTest, AWaiterOnACoroutineThatThrowsIsNeverResumed)
{
    MonoObject* handle = behaviour->StartCoroutineByNameManaged("Throws");
    ASSERT_NE(handle, nullptr);
    world.SetStatic("Routines", "Shared", handle);
    behaviour->StartCoroutineByName("Waiter", world.String("A"));
    EXPECT_EQ(world.TakeTrace(), "Throw0 A0");
    // The step throws in the first frame; the second gives a late resumption the chance to show
    // up.
    world.Frame();
    world.Frame();
    EXPECT_TRUE(world.LoggedContaining("step failed"));
    EXPECT_EQ(world.TakeTrace().find("A1"), std::string::npos);
    // The waiter is dropped as well, not left pending for a coroutine that can no longer finish.
    EXPECT_EQ(behaviour->CountCoroutines(), 0);
    world.SetStatic("Routines", "Shared", nullptr);
    FinaliseHandle(handle);
}

TEST_F(CoroutineTest, DeactivatingTheGameObjectStopsCoroutinesDisablingDoesNot)
{
    behaviour->StartCoroutineByName("Forever");
    EXPECT_EQ(world.TakeTrace(), "Tick");
    behaviour->SetEnabled(false);
    world.Frame();
    // Tick without Update or LateUpdate: the disabled behaviour gets no frame messages, but its
    // coroutine still runs.
    EXPECT_EQ(world.TakeTrace(), "Tick");
    EXPECT_EQ(behaviour->CountCoroutines(), 1);

    // Enabled again first, so the stop that follows can come only from the inactive game object.
    behaviour->SetEnabled(true);
    behaviour->GetGameObjectPtr()->SetActive(false);
    EXPECT_EQ(behaviour->CountCoroutines(), 0);
    world.Frame();
    EXPECT_EQ(world.TakeTrace(), "");
}

TEST_F(CoroutineTest, StartingOnAnInactiveGameObjectIsRefused)
{
    behaviour->GetGameObjectPtr()->SetActive(false);
    EXPECT_EQ(behaviour->StartCoroutineByName("Forever"), nullptr);
    EXPECT_TRUE(world.Logged("Coroutine 'Forever' couldn't be started because the the game object 'Routines' is inactive!"));
    // The refusal comes before the first step, so the routine has not run at all.
    EXPECT_EQ(world.TakeTrace(), "");
    EXPECT_EQ(behaviour->StartCoroutineByName("Missing"), nullptr);
}

TEST_F(CoroutineTest, StartingAMethodThatDoesNotExistIsRefused)
{
    EXPECT_EQ(behaviour->StartCoroutineByName("Missing"), nullptr);
    EXPECT_TRUE(world.Logged("Coroutine 'Missing' couldn't be started!"));
}

TEST_F(CoroutineTest, StoppingByNameEndsThePendingCoroutinesOfThatName)
{
    behaviour->StartCoroutineByName("Forever");
    behaviour->StartCoroutineByName("Forever");
    behaviour->StartCoroutineByName("YieldNull");
    // Drops the first steps of all three, so a Tick in the next frame could only come from a
    // coroutine that was not stopped.
    world.TakeTrace();
    behaviour->StopCoroutineByName("Forever");
    EXPECT_EQ(behaviour->CountCoroutines(), 1);
    world.Frame();
    EXPECT_EQ(world.TakeTrace(), "FixedUpdate Update Null1 LateUpdate");
}

TEST_F(CoroutineTest, StoppingByEnumeratorEndsThatOne)
{
    CoroutineRecord* first = behaviour->StartCoroutineByName("Forever");
    ASSERT_NE(first, nullptr);
    behaviour->StartCoroutineByName("Forever");
    // Both coroutines run the same method, so the enumerator is what tells them apart. Passing
    // null below matches none and stops nothing.
    behaviour->StopCoroutineByEnumerator(first->enumerator);
    EXPECT_EQ(behaviour->CountCoroutines(), 1);
    behaviour->StopCoroutineByEnumerator(nullptr);
    EXPECT_EQ(behaviour->CountCoroutines(), 1);
}

TEST_F(CoroutineTest, AStepThatThrowsEndsTheCoroutine)
{
    behaviour->StartCoroutineByName("Throws");
    // The first step ran at the start and yielded; the exception comes from the second one, in
    // this frame.
    world.Frame();
    EXPECT_TRUE(world.LoggedContaining("step failed"));
    EXPECT_EQ(behaviour->CountCoroutines(), 0);
    // With the log emptied, a second message could only mean that the failed coroutine was stepped
    // again.
    world.ClearLogs();
    world.Frame();
    EXPECT_FALSE(world.LoggedContaining("step failed"));
}

TEST_F(CoroutineTest, DestroyingTheBehaviourEndsItsCoroutines)
{
    behaviour->StartCoroutineByName("Forever");
    behaviour->StartCoroutineByName("Fixed");
    world.DestroyBehaviour(behaviour);
    // The object is gone, so the teardown must not call it. It still checks that the records of
    // both coroutines were released.
    behaviour = nullptr;
    world.TakeTrace();
    world.Frame();
    EXPECT_EQ(world.TakeTrace(), "");
}

TEST_F(CoroutineTest, AnEnumeratorStartedDirectlyRuns)
{
    CoroutineRecord* byName = behaviour->StartCoroutineByName("Forever");
    ASSERT_NE(byName, nullptr);
    // Kept aside before the stop, because the record may not outlive it: no managed handle refers
    // to it.
    MonoObject* enumerator = byName->enumerator;
    behaviour->StopAllCoroutines();
    world.TakeTrace();
    MonoObject* handle = behaviour->StartCoroutineManaged(enumerator);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(world.TakeTrace(), "Tick");
    CoroutineRecord* record = GetCoroutineRecordOfManagedHandle(handle);
    ASSERT_NE(record, nullptr);
    EXPECT_TRUE(record->managedHandle);
    // No method was looked up by name, so there is none to record, and stopping by name has
    // nothing to compare.
    EXPECT_EQ(record->method, nullptr);
    behaviour->StopAllCoroutines();
    // The handle keeps the stopped record readable; it is released by the finalising call that
    // follows.
    EXPECT_TRUE(record->done);
    FinaliseHandle(handle);

    behaviour->GetGameObjectPtr()->SetActive(false);
    EXPECT_EQ(behaviour->StartCoroutineManaged(enumerator), nullptr);
    EXPECT_TRUE(world.Logged("Coroutine couldn't be started because the the game object 'Routines' is inactive!"));
}
} // namespace
