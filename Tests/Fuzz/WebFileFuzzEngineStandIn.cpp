// The few engine services the web-file and bundle-file readers call, reduced to the C library,
// so that the fuzzers build from those sources alone: allocation by label, logging, start-up
// registration and the pause between file-open attempts. Logged text is dropped; only crashes and sanitizer reports matter here.

#include <cstdarg>
#include <cstdlib>
#include <ctime>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Startup/StartupCallbacks.h"
#include "Runtime/Core/Threads/Thread.h"

void* LabelledAlloc(size_t size, int, MemoryLabel, int options, const char*, int)
{
    void* memory = malloc(size == 0 ? 1 : size);
    if (memory == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        abort();
    return memory;
}

void LabelledFree(void* ptr, MemoryLabel)
{
    free(ptr);
}

void LogMessage(const char*, int, const char*, int, int, int, int)
{
}

void ConsolePrintf(const char*, ...)
{
}

void RegisterStartupCallbacks(StartupCallback, ShutdownCallback, int)
{
}

void Thread::Sleep(double seconds)
{
    timespec interval = {time_t(seconds), long((seconds - double(time_t(seconds))) * 1e9)};
    nanosleep(&interval, nullptr);
}
