#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Utilities/BuildVersion.h"

#include <cstdio>

int main(int argc, char** argv)
{
    Thread::SetCurrentThreadAsMain();
    InitializeMemory();

    std::printf("Varav %s\n", kVaravFullVersion);
    std::fflush(stdout);

    // Blocks handed out while the default allocators exist must be gone by now: after this
    // every request is served by the fallback heap.
    CleanupMemory();
    return 0;
}
