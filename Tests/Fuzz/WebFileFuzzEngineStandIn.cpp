// The few engine services the web-file streams call, reduced to the C library, so that the
// fuzzer builds from the streaming sources alone: allocation by label, logging and start-up
// registration. Logged text is dropped; only crashes and sanitizer reports matter here.

#include <cstdarg>
#include <cstdlib>

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Startup/StartupCallbacks.h"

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
