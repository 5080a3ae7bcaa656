#include "Runtime/Navigation/Mesh/NavMeshAlloc.h"

#include "Runtime/Core/Memory/MemoryManager.h"

// The engine's allocator treats a failed request as fatal; the library still checks for null, so
// that it stays correct over an allocator that does return it.
void* NavAlloc(size_t size)
{
    return LabelledAlloc(size, 16, kMemNavigation, 0, "", 29);
}

void* NavRealloc(void* ptr, size_t size)
{
    return LabelledRealloc(ptr, size, 16, kMemNavigation, 0, "", 34);
}

void NavFree(void* ptr)
{
    LabelledFree(ptr, kMemNavigation);
}
