// The test program comes up the way the player does: main thread recorded and the default
// allocators in place before any test runs.

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"

namespace
{
const bool g_MemoryReady = [] {
    Thread::SetCurrentThreadAsMain();
    InitializeMemory();
    return true;
}();
}
