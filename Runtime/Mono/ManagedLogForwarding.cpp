/*
 * Delivers log entries to the managed log callback, at once on an attached thread and through a
 * shared queue on any other. Producers append under QueueLock; the drain swaps the whole queue out
 * under the same lock and calls scripts after releasing it.
 */
#include "Runtime/Mono/ManagedLogForwarding.h"

#include <deque>
#include <string>

#include "Runtime/Core/Threads/Mutex.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"

namespace
{
// Owns copies of the texts, as the logger's pointers need not outlive the log call.
struct QueuedLogMessage
{
    std::string message;
    std::string stackTrace;
    LogType type;
};

// A thread that logs in a tight loop must not grow the queue without bound before the main thread
// drains it; the oldest entries give way.
const size_t kMaxQueuedLogMessages = 1024;

Mutex& QueueLock()
{
    // Made on first use, so it is ready even for an entry logged during static initialization.
    static Mutex lock;
    return lock;
}

std::deque<QueuedLogMessage>& Queue()
{
    static std::deque<QueuedLogMessage> queue;
    return queue;
}

void InvokeLogCallback(const char* message, const char* stackTrace, LogType type)
{
    MonoManager* manager = GetMonoManagerIfExists();
    if (manager == nullptr)
        return;
    ScriptingMethodRecord* callback = manager->GetClassTable().GetMethod(kManagedCallLogCallback);
    if (callback == nullptr)
        return;
    int32_t typeValue = static_cast<int32_t>(type);
    // Strings go in as object references, the value-type argument as a pointer to its value.
    void* args[] = {NewManagedString(message), NewManagedString(stackTrace), &typeValue};
    MonoObject* exception = nullptr;
    // Catches what the callback throws; logging it from here could lead back into the same
    // callback.
    mono_runtime_invoke(callback->method, nullptr, args, &exception);
}
} // namespace

void ForwardLogToScripts(const char* message, const char* stackTrace, LogType type)
{
    if (GetMonoManagerIfExists() == nullptr)
        return;
    if (IsCurrentThreadAttachedToScriptingRuntime())
    {
        InvokeLogCallback(message, stackTrace, type);
        return;
    }
    Mutex::AutoLock lock(QueueLock());
    std::deque<QueuedLogMessage>& queue = Queue();
    // Popping before the push caps the size: entry 1025 pushes out entry 1.
    if (queue.size() == kMaxQueuedLogMessages)
        queue.pop_front();
    queue.push_back(QueuedLogMessage{message != nullptr ? message : "", stackTrace != nullptr ? stackTrace : "", type});
}

void SetLogCallbackDefined(bool defined) { SetLogMessageCallback(defined ? &ForwardLogToScripts : nullptr, true); }

void DrainQueuedLogMessagesForScripts()
{
    if (!IsCurrentThreadAttachedToScriptingRuntime())
        return;
    // Scripts run without the lock, so a callback may cause new entries to be queued; those wait
    // for the next drain.
    std::deque<QueuedLogMessage> pending;
    {
        Mutex::AutoLock lock(QueueLock());
        pending.swap(Queue());
    }
    for (const QueuedLogMessage& entry : pending)
        InvokeLogCallback(entry.message.c_str(), entry.stackTrace.c_str(), entry.type);
}

size_t GetQueuedLogMessageCountForScripts()
{
    Mutex::AutoLock lock(QueueLock());
    return Queue().size();
}
