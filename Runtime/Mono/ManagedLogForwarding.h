#pragma once
// Hands engine log entries to the scripts' log callback. Only threads that the runtime knows may
// run managed code: an entry logged on any other thread is queued and delivered by the main
// thread's next drain, never run on the unattached thread.

#include "Runtime/Core/Logging/LogAssert.h"

void ForwardLogToScripts(const char* message, const char* stackTrace, LogType type);
// Installs ForwardLogToScripts as the log service's thread-safe callback, or removes it.
void SetLogCallbackDefined(bool defined);
// Main thread: delivers the entries queued by other threads, in the order they were logged.
void DrainQueuedLogMessagesForScripts();
size_t GetQueuedLogMessageCountForScripts();
