#pragma once
// The embedding interface of the managed runtime, in one place so that every bridge file sees
// the same declarations.

#include <mono/jit/jit.h>
#include <mono/metadata/appdomain.h>
#include <mono/metadata/assembly.h>
#include <mono/metadata/attrdefs.h>
#include <mono/metadata/class.h>
#include <mono/metadata/debug-helpers.h>
#include <mono/metadata/exception.h>
#include <mono/metadata/image.h>
#include <mono/metadata/loader.h>
#include <mono/metadata/mono-config.h>
#include <mono/metadata/mono-debug.h>
#include <mono/metadata/mono-gc.h>
#include <mono/metadata/object.h>
#include <mono/metadata/reflection.h>
#include <mono/metadata/threads.h>
#include <mono/utils/mono-publib.h>

#include <cstdint>

// Exported by the runtime library but left out of its installed headers.
extern "C" {
void mono_set_defaults(int verboseLevel, uint32_t optimizations);
uint32_t mono_parse_default_optimizations(const char* options);
void* mono_threads_enter_gc_unsafe_region_unbalanced(void** stackdata);
void* mono_threads_enter_gc_safe_region(void** stackdata);
void mono_threads_exit_gc_safe_region(void* cookie, void** stackdata);
}

// The runtime hands the thread that started it back in its native-code mode, in which every later
// call is expected to announce itself; several of its entries do not (closing an image among them)
// and abort the process when they have to wait for a lock another thread holds, for example while
// the finalizer thread compiles. Threads attached later come back in the managed mode, as the
// engine's calls expect; the starting thread is put into that mode too, for the runtime's life.
// The runtime copies the stack below the mark, across the address sanitizer's guard zones.
__attribute__((no_sanitize("address"), noinline)) inline void KeepStartingThreadInManagedMode()
{
    void* stackMark = nullptr;
    mono_threads_enter_gc_unsafe_region_unbalanced(&stackMark);
}
