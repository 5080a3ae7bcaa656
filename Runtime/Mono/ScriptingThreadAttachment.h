#pragma once
// Native threads other than the main thread (audio callbacks, platform services) attach here
// before they call managed code. At most four threads are attached at a time; attaching nests.

#include <cstdint>

#include "Runtime/Mono/MonoIncludes.h"

enum
{
    kMaxAttachedScriptingThreads = 4
};

// The calling thread's id, or 0 when every slot is held by another thread.
uint64_t AttachThreadToScripting(MonoDomain* domain);
// False when the calling thread holds no slot.
bool DetachThreadFromScripting();
