// The profiler is not part of this player: its calls give neutral answers, and its setters say so.
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/ManagedBool.h"

#include <mono/metadata/object.h>

#include <cstdint>

namespace
{
// One shared text for the three setters that report; their values are dropped, so the matching
// getters go on returning null or false.
const char kNotSupported[] = "Profiler is not supported in this build";

mono_bool Profiler_get_supported() { return 0; }
MonoString* Profiler_get_logFile() { return nullptr; }
void Profiler_set_logFile(MonoString*) { ErrorString(kNotSupported); }
mono_bool Profiler_get_enableBinaryLog() { return 0; }
void Profiler_set_enableBinaryLog(ManagedBool) { ErrorString(kNotSupported); }
mono_bool Profiler_get_enabled() { return 0; }
void Profiler_set_enabled(ManagedBool) { ErrorString(kNotSupported); }
// The frame and sample calls do nothing and log nothing, unlike the setters. Scripts can leave
// them in code that runs every frame without flooding the log.
void Profiler_AddFramesFromFile(MonoString*) {}
void Profiler_BeginSample(MonoString*, MonoObject*) {}
void Profiler_BeginSampleOnly(MonoString*) {}
void Profiler_EndSample() {}
uint32_t Profiler_get_usedHeapSize() { return 0; }
int Profiler_GetRuntimeMemorySize(MonoObject*) { return 0; }
uint32_t Profiler_GetMonoHeapSize() { return 0; }
uint32_t Profiler_GetMonoUsedSize() { return 0; }
// The figures go out as 32-bit values; larger totals keep their low 32 bits.
uint32_t Profiler_GetTotalAllocatedMemory() { return static_cast<uint32_t>(GetMemoryManager().GetTotalAllocatedMemory()); }
// Unlike the heap figures above, this one and its two neighbours are real: they come from the
// engine's memory manager, so they work without a profiler.
uint32_t Profiler_GetTotalReservedMemory() { return static_cast<uint32_t>(GetMemoryManager().GetTotalReservedMemory()); }
uint32_t Profiler_GetTotalUnusedReservedMemory()
{
    return static_cast<uint32_t>(GetMemoryManager().GetTotalUnusedReservedMemory());
}

struct ProfilerBindingEntry
{
    const char* name;
    const void* function;
};

// Builds both halves of a row from one word: PROFILER_CALL(EndSample) gives
// "VaravEngine.Profiler::EndSample" and the address of Profiler_EndSample. A misspelt member
// therefore fails to compile. The cast drops the signature, so parameter and return types must be
// matched to the managed declaration by hand.
#define PROFILER_CALL(name) {"VaravEngine.Profiler::" #name, reinterpret_cast<const void*>(&Profiler_##name)}
const ProfilerBindingEntry kCalls[] = {
    PROFILER_CALL(get_supported),
    PROFILER_CALL(get_logFile),
    PROFILER_CALL(set_logFile),
    PROFILER_CALL(get_enableBinaryLog),
    PROFILER_CALL(set_enableBinaryLog),
    PROFILER_CALL(get_enabled),
    PROFILER_CALL(set_enabled),
    PROFILER_CALL(AddFramesFromFile),
    PROFILER_CALL(BeginSample),
    PROFILER_CALL(BeginSampleOnly),
    PROFILER_CALL(EndSample),
    PROFILER_CALL(get_usedHeapSize),
    PROFILER_CALL(GetRuntimeMemorySize),
    PROFILER_CALL(GetMonoHeapSize),
    PROFILER_CALL(GetMonoUsedSize),
    PROFILER_CALL(GetTotalAllocatedMemory),
    PROFILER_CALL(GetTotalReservedMemory),
    PROFILER_CALL(GetTotalUnusedReservedMemory),
};
#undef PROFILER_CALL
} // namespace

// Hands each row straight to the Mono runtime, which looks internal calls up by this name. It has
// to run before managed code first uses one of them.
void RegisterProfilerBindings()
{
    for (const ProfilerBindingEntry& e : kCalls)
        mono_add_internal_call(e.name, e.function);
}
