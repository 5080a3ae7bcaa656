// The engine services the ShaderLang parser calls, reduced to the C library, so that its fuzzer
// builds from the parser's sources and a few core files: allocation by label (aligned, so that
// the sanitizers see every block on its own), logging and start-up registration.

#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Startup/StartupCallbacks.h"

#include <cstdlib>
#include <cstring>
#include <malloc.h>

void* LabelledAlloc(size_t size, int alignment, MemoryLabel, int options, const char*, int)
{
    void* memory = nullptr;
    if (posix_memalign(&memory, size_t(RoundAllocationAlignment(alignment)), size == 0 ? 1 : size) != 0)
        memory = nullptr;
    if (memory == nullptr && (options & kAllocateOptionReturnNullIfOutOfMemory) == 0)
        abort();
    return memory;
}

void* LabelledNew(size_t size, MemoryLabel label, MemoryLabel, int alignment, const char* file, int line)
{
    return LabelledAlloc(size, alignment, label, 0, file, line);
}

void* LabelledRealloc(void* ptr, size_t size, int alignment, MemoryLabel label, int options, const char* file, int line)
{
    void* memory = LabelledAlloc(size, alignment, label, options, file, line);
    if (memory != nullptr && ptr != nullptr)
    {
        const size_t old = malloc_usable_size(ptr);
        std::memcpy(memory, ptr, old < size ? old : size);
        free(ptr);
    }
    return memory;
}

void LabelledFree(void* ptr, MemoryLabel)
{
    free(ptr);
}

void LogMessage(const char*, int, const char*, int, int, int, int)
{
}

void RegisterStartupCallbacks(StartupCallback, ShutdownCallback, int)
{
}
