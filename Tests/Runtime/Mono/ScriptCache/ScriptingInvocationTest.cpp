/*
 * Tests how native code calls script methods and how threads attach to the scripting runtime, both
 * against a live runtime. The invocation tests take the script class Calls from a fresh world and
 * judge a call by its result, by the managed counter StaticCalls and by the captured log. The
 * attachment tests do most of their work on helper threads, because attachment belongs to the
 * thread that asks for it. Such a thread has to detach itself before it ends.
 */
#include "Runtime/Mono/ScriptingInvocation.h"

#include <gtest/gtest.h>
#include <mono/metadata/mono-gc.h>

#include <condition_variable>
#include <mutex>
#include <thread>

#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingThreadAttachment.h"
#include "Tests/Runtime/Mono/ScriptCache/ScriptCacheTestSupport.h"

namespace
{
// Reads the field through the class's vtable in the current domain, where its statics live. The
// field must be an existing 32-bit static, as its value is copied straight into the local int.
int StaticInt(MonoClass* klass, const char* field)
{
    int value = 0;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass), mono_class_get_field_from_name(klass, field),
                                &value);
    return value;
}

// gtest builds a new fixture for each test, so world is constructed before SetUp runs and the
// class and instance come from that test's own script manager.
class ScriptingInvocationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ScriptCacheRuntimeStarted());
        calls = world.Script("Calls");
        ASSERT_NE(calls, nullptr);
        // mono_object_new runs no constructor. That is enough here, as the object serves as a call
        // target and as an argument of the wrong class.
        instance = mono_object_new(mono_domain_get(), calls);
    }
    ScriptCacheWorld world;
    MonoClass* calls = nullptr;
    MonoObject* instance = nullptr;
};

// A call passes when the presence of a target agrees with whether the method is static; a method
// that wasn't found fails as well. A refused row must log its exact message and leave the counter
// alone.
TEST_F(ScriptingInvocationTest, TargetMustMatchTheMethod)
{
    struct Case
    {
        const char* method;
        bool withTarget;
        bool passes;
        const char* message;
    } cases[] = {
        {"Static", false, true, nullptr},
        {"Instance", true, true, nullptr},
        {"Static", true, false, "Failed to call static function Static because an object was provided"},
        {"Instance", false, false, "Failed to call instance function Instance because the no object was provided"},
        {"Missing", false, false, "Failed to call function because it was null"},
    };
    for (const Case& c : cases)
    {
        world.ClearLogs();
        // The counter carries over between rows, since the first row really runs Static, so each
        // row is compared with its own starting value.
        const int before = StaticInt(calls, "StaticCalls");
        ScriptingInvocation invocation(calls, c.method);
        invocation.object = c.withTarget ? instance : nullptr;
        invocation.objectInstanceIDContextForException = 7;
        invocation.CheckAndExecute();
        // This checks a second time after CheckAndExecute. Logged accepts any count above zero, so
        // it doesn't matter if both calls report the same message.
        EXPECT_EQ(invocation.Check(), c.passes) << c.method << c.withTarget;
        if (c.message != nullptr)
        {
            EXPECT_TRUE(world.Logged(c.message)) << c.message;
            EXPECT_EQ(StaticInt(calls, "StaticCalls"), before) << "refused call ran";
        }
        else
        {
            EXPECT_TRUE(world.Silent()) << c.method;
        }
    }
}

TEST_F(ScriptingInvocationTest, ArgumentsArePassedByKind)
{
    ScriptingInvocation invocation(calls, "Sum");
    invocation.arguments.PushInt(3);
    invocation.arguments.PushFloat(20.5f);
    invocation.arguments.PushBool(true);
    invocation.arguments.PushString("four");
    ASSERT_TRUE(invocation.Check());
    MonoObject* result = invocation.CheckAndExecute();
    ASSERT_NE(result, nullptr);
    // The expected 4123 has a separate share for each argument, 3 + 20 + 100 + 4000, so a lost or
    // misread one changes the total. 20.5f counts as 20. The runtime returns an int boxed, hence
    // the unboxing.
    EXPECT_EQ(*static_cast<int*>(mono_object_unbox(result)), 3 + 20 + 100 + 4000);
}

// A null object fits the parameter and an instance of Calls does not. A surplus argument fails the
// check even when its class fits.
TEST_F(ScriptingInvocationTest, ObjectArgumentsAreCheckedAgainstParameters)
{
    MonoObject* behaviour = mono_object_new(mono_domain_get(), world.Script("PlainBehaviour"));
    struct Case
    {
        MonoObject* first;
        MonoObject* second;
        int pushed;
        bool passes;
    } cases[] = {
        {behaviour, nullptr, 1, true},
        {nullptr, nullptr, 1, true},
        {instance, nullptr, 1, false},
        {behaviour, behaviour, 2, false},
    };
    for (const Case& c : cases)
    {
        ScriptingInvocation invocation(calls, "TakesBehaviour");
        invocation.arguments.PushObject(c.first);
        if (c.pushed == 2)
            invocation.arguments.PushObject(c.second);
        EXPECT_EQ(invocation.CheckArguments(), c.passes) << c.pushed;
    }

    ScriptingInvocation trimmed(calls, "TakesBehaviour");
    trimmed.arguments.PushObject(behaviour);
    trimmed.arguments.PushObject(behaviour);
    // With two pushed and one accepted, a result of 1 could mean one kept or one dropped, so the
    // remaining count is checked as well.
    EXPECT_EQ(trimmed.TrimArgumentsToMethod(), 1);
    EXPECT_EQ(trimmed.arguments.count, 1);
    EXPECT_TRUE(trimmed.CheckArguments());
    // The log was not cleared during this test, so this also covers the refused rows:
    // CheckArguments reports a mismatch by its result alone.
    EXPECT_TRUE(world.Silent());
}

// The exception must arrive both in the out parameter and in the invocation, whatever logException
// says; the flag decides whether it is logged too. The bool result is false because the method
// never returned one.
TEST_F(ScriptingInvocationTest, ExceptionsStopAtTheInvocation)
{
    struct Case
    {
        bool log;
    } cases[] = {{true}, {false}};
    for (const Case& c : cases)
    {
        world.ClearLogs();
        ScriptingInvocation invocation(calls, "ThrowsInsteadOfTrue");
        invocation.logException = c.log;
        MonoObject* thrown = nullptr;
        EXPECT_FALSE(invocation.ExecuteReturningBool(&thrown));
        EXPECT_NE(thrown, nullptr);
        EXPECT_EQ(invocation.exception, thrown);
        EXPECT_EQ(world.LoggedContaining("thrown on purpose"), c.log);
    }
    // A method that does return true shows that the false above came from the exception and not
    // from reading the result.
    ScriptingInvocation returnsTrue(calls, "ReturnsTrue");
    MonoObject* thrown = nullptr;
    EXPECT_TRUE(returnsTrue.ExecuteReturningBool(&thrown));
    EXPECT_EQ(thrown, nullptr);
}

TEST_F(ScriptingInvocationTest, CallsByName)
{
    MonoObject* thrown = nullptr;
    const int before = StaticInt(calls, "StaticCalls");
    CallMethodByName(calls, "Static", nullptr, &thrown);
    EXPECT_EQ(StaticInt(calls, "StaticCalls"), before + 1);

    EXPECT_EQ(CallMethodByName(calls, "Nowhere", nullptr, &thrown), nullptr);
    EXPECT_TRUE(world.Logged("Couldn't call method Nowhere in class Calls because it wasn't found."));
    EXPECT_EQ(CallMethodByClassAndName("NoSuchClass", "Nowhere", nullptr, &thrown), nullptr);
    EXPECT_TRUE(world.Logged("Couldn't call method Nowhere because the class NoSuchClass or method couldn't be found."));

    world.ClearLogs();
    // This variant hands no exception back, so the log is where the caller can see that one was
    // thrown. The lookup messages were cleared just before.
    EXPECT_EQ(CallMethodByNameIgnoringException(calls, "ThrowsInsteadOfTrue", nullptr), nullptr);
    EXPECT_TRUE(world.LoggedContaining("thrown on purpose"));
}

TEST_F(ScriptingInvocationTest, UnattachedThreadIsRefused)
{
    // Looked up on the test's own thread, because the new thread stays unattached and should reach
    // the runtime through InvokeManagedMethod alone.
    MonoMethod* method = mono_class_get_method_from_name(calls, "Static", 0);
    const int before = StaticInt(calls, "StaticCalls");
    std::thread([method] {
        MonoObject* thrown = nullptr;
        EXPECT_EQ(InvokeManagedMethod(method, nullptr, &thrown), nullptr);
    }).join();
    // The join above has finished the thread, so the counter and the log can be read without a
    // lock.
    EXPECT_EQ(StaticInt(calls, "StaticCalls"), before);
    ASSERT_FALSE(world.logs().empty());
    EXPECT_EQ(world.logs().back().message, "Thread is not attached to scripting runtime");
    EXPECT_EQ(world.logs().back().mode, kUnattachedThreadLogMode);
}

// Threads that attach, report, and hold their slot until told to go.
class HoldingThreads
{
public:
    // Starts the threads one at a time and waits for each answer before the next start, so
    // answers()[i] belongs to thread i. With a count of 5, the last thread asks while the first
    // four still hold what they were given.
    explicit HoldingThreads(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            m_Threads.emplace_back([this] {
                const uint64_t id = AttachThreadToScripting(mono_get_root_domain());
                std::unique_lock<std::mutex> lock(m_Mutex);
                m_Answers.push_back(id);
                // The constructor and the holding threads wait on the same condition variable.
                // Waking a single waiter could pick a holding thread, which would go back to sleep
                // and leave the constructor waiting.
                m_Changed.notify_all();
                m_Changed.wait(lock, [this] { return m_Go; });
                lock.unlock();
                // An ID of 0 means the attach was refused, so there is nothing to detach.
                if (id != 0)
                    DetachThreadFromScripting();
            });
            std::unique_lock<std::mutex> lock(m_Mutex);
            m_Changed.wait(lock, [this, i] { return static_cast<int>(m_Answers.size()) == i + 1; });
        }
    }
    // The flag is set under the mutex so that a thread which has just tested it can't miss the
    // wake-up. The joins are needed because the threads use this object's members, and destroying
    // a joinable std::thread ends the process.
    ~HoldingThreads()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Go = true;
        }
        m_Changed.notify_all();
        for (std::thread& t : m_Threads)
            t.join();
    }
    // Needs no lock once the constructor has returned: the answers are all in by then and the
    // threads add no more.
    const std::vector<uint64_t>& answers() const { return m_Answers; }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Go = false;
    std::vector<uint64_t> m_Answers;
    std::vector<std::thread> m_Threads;
};

// What the runtime does when one of its locks is taken by another thread: it marks the calling
// thread as waiting and back. A thread left in the waiting mode aborts the process here, as the
// main thread did when an image it closed had to wait for the loader lock. The runtime copies the
// stack below the mark, across the sanitizer's guard zones.
__attribute__((no_sanitize("address"), noinline)) void WaitInsideTheRuntime()
{
    void* stackMark = nullptr;
    // The cookie carries the state from the enter to the matching exit, and both calls get the
    // same stack mark.
    void* cookie = mono_threads_enter_gc_safe_region(&stackMark);
    mono_threads_exit_gc_safe_region(cookie, &stackMark);
}

TEST(ThreadAttachment, TheStartingThreadAndAttachedThreadsMayWaitInsideTheRuntime)
{
    ASSERT_TRUE(ScriptCacheRuntimeStarted());
    WaitInsideTheRuntime();
    std::thread([] {
        // A failed ASSERT leaves just this lambda, so the join still returns and the wait after it
        // still runs.
        ASSERT_NE(AttachThreadToScripting(mono_get_root_domain()), 0u);
        WaitInsideTheRuntime();
        DetachThreadFromScripting();
    }).join();
    // Repeated to show that another thread's attach and detach left the starting thread's own
    // state intact.
    WaitInsideTheRuntime();
}

// The engine's calls are the runtime's foreign calls; under its hybrid thread suspension they ran
// in the native-code mode, and a collection that one of their allocations started aborted the
// process.
MonoString* CollectThenAllocate()
{
    // Collects while the managed caller is still waiting for this native call to return, then
    // allocates to show the heap is usable afterwards.
    mono_gc_collect(mono_gc_max_generation());
    return mono_string_new(mono_domain_get(), "collected");
}

TEST(ThreadAttachment, ACollectionInsideAnEngineCallDoesNotAbort)
{
    ASSERT_TRUE(ScriptCacheRuntimeStarted());
    ScriptCacheWorld world;
    MonoClass* klass = world.Script("CollectingCall");
    ASSERT_NE(klass, nullptr);
    // The name must match the managed declaration as namespace, class and method, and has to be
    // registered before Run needs it.
    mono_add_internal_call("CacheScripts.CollectingCall::CollectThenAllocate", reinterpret_cast<const void*>(&CollectThenAllocate));
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(mono_class_get_method_from_name(klass, "Run", 0), nullptr, nullptr, &exception);
    ASSERT_EQ(exception, nullptr);
    char* text = mono_string_to_utf8(reinterpret_cast<MonoString*>(result));
    EXPECT_STREQ("collected", text);
    // The UTF-8 copy comes from Mono's allocator, so it goes back through mono_free.
    mono_free(text);
}

// Five threads hold on together, so the fifth asks when four slots are taken and gets 0. The inner
// scope matters: its end joins those threads, which detach first, before four new ones ask.
TEST(ThreadAttachment, AtMostFourThreadsAttach)
{
    ASSERT_TRUE(ScriptCacheRuntimeStarted());
    {
        HoldingThreads threads(5);
        ASSERT_EQ(threads.answers().size(), 5u);
        for (int i = 0; i < 4; ++i)
            EXPECT_NE(threads.answers()[i], 0u) << i;
        EXPECT_EQ(threads.answers()[4], 0u);
    }
    // The slots are free again.
    HoldingThreads again(4);
    for (uint64_t id : again.answers())
        EXPECT_NE(id, 0u);
}

// Attachments are counted per thread. After two attaches with the same ID, the first detach leaves
// the thread attached, the second releases it and a third returns false. A new thread is used
// because the checks begin from the unattached state.
TEST(ThreadAttachment, AttachingNests)
{
    ASSERT_TRUE(ScriptCacheRuntimeStarted());
    std::thread([] {
        EXPECT_FALSE(DetachThreadFromScripting());
        EXPECT_FALSE(IsCurrentThreadAttachedToScriptingRuntime());
        const uint64_t first = AttachThreadToScripting(mono_get_root_domain());
        EXPECT_NE(first, 0u);
        EXPECT_EQ(AttachThreadToScripting(mono_get_root_domain()), first);
        EXPECT_TRUE(DetachThreadFromScripting());
        EXPECT_TRUE(IsCurrentThreadAttachedToScriptingRuntime());
        EXPECT_TRUE(DetachThreadFromScripting());
        EXPECT_FALSE(IsCurrentThreadAttachedToScriptingRuntime());
        EXPECT_FALSE(DetachThreadFromScripting());
    }).join();
}
} // namespace
