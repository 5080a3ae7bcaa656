/*
 * Checks that log messages reach the managed Application class on the main thread only. A message
 * logged there arrives at once, while messages from a plain std::thread wait in a queue until the
 * main thread drains it. The test follows this through the class's static fields and the queue
 * length, first with three single messages and then with a flood. The console hook and the
 * callback flag outlive the test's locals, so they are set before the first message and reset at
 * the end.
 */
#include <gtest/gtest.h>

#include <thread>

#include "Runtime/Mono/ManagedLogForwarding.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/Bridge/BridgeTestSupport.h"

namespace
{
int SwallowConsole(int, const char*, va_list) { return 0; }

std::string StaticString(MonoClass* klass, const char* field)
{
    MonoString* value = nullptr;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), klass), mono_class_get_field_from_name(klass, field),
                                &value);
    return Utf8(value);
}
} // namespace

TEST(ManagedLogForwarding, WorkerThreadsNeverRunScriptsAndAreDeliveredByTheMainThread)
{
    ObjectWorld world;
    DataFolder folder;
    MonoManager* manager = LoadStandardAssemblies(folder);
    MonoClass* application = manager->GetVaravEngineClass("Application", true);
    ASSERT_NE(nullptr, application);
    SetConsoleOutputHook(&SwallowConsole);
    SetLogCallbackDefined(true);
    // Later checks are relative to this value, so calls counted earlier in the process do not
    // matter.
    const int before = ReadStaticInt(application, "LogCalls");

    LogMessage("from the main thread", 0, "", 1, kLogModeLog);
    EXPECT_EQ(before + 1, ReadStaticInt(application, "LogCalls"));
    EXPECT_EQ("from the main thread", StaticString(application, "LastMessage"));
    EXPECT_EQ(static_cast<int>(LogType_Log), ReadStaticInt(application, "LastType"));

    std::thread worker([] {
        EXPECT_FALSE(IsCurrentThreadAttachedToScriptingRuntime());
        LogMessage("worker error", 0, "", 2, kLogModeError);
        LogMessage("worker warning", 0, "", 3, kLogModeWarning);
        // A drain on a thread the runtime does not know delivers nothing and loses nothing.
        DrainQueuedLogMessagesForScripts();
    });
    worker.join();
    EXPECT_EQ(before + 1, ReadStaticInt(application, "LogCalls"));
    EXPECT_EQ(2u, GetQueuedLogMessageCountForScripts());

    DrainQueuedLogMessagesForScripts();
    // Both queued messages arrive in one drain, taking the count from before + 1 to before + 3.
    // The warning was logged second and is the last one seen, so the queue keeps its order.
    EXPECT_EQ(before + 3, ReadStaticInt(application, "LogCalls"));
    EXPECT_EQ("worker warning", StaticString(application, "LastMessage"));
    EXPECT_EQ(static_cast<int>(LogType_Warning), ReadStaticInt(application, "LastType"));
    EXPECT_EQ(0u, GetQueuedLogMessageCountForScripts());

    // A thread that logs without pause cannot grow the queue without bound.
    std::thread flood([] {
        for (int i = 0; i < 5000; ++i)
            ForwardLogToScripts("flood", "", LogType_Log);
    });
    flood.join();
    // 5000 messages went in and 1024 remain. The exact number relies on the queue having been
    // empty beforehand, as checked above.
    EXPECT_EQ(1024u, GetQueuedLogMessageCountForScripts());
    DrainQueuedLogMessagesForScripts();

    SetLogCallbackDefined(false);
    SetConsoleOutputHook(nullptr);
}
