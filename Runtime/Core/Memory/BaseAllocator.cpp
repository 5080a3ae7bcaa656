#include "Runtime/Core/Memory/BaseAllocator.h"

#include <atomic>

namespace
{
// Constant-initialised: allocators are built before any dynamic initialisation has run.
std::atomic<int> g_NextAllocatorIdentifier{16};
}

BaseAllocator::BaseAllocator(const char* name)
    : m_Name(name), m_AllocatorIdentifier(g_NextAllocatorIdentifier.fetch_add(1)), m_TotalRequestedBytes(0),
      m_TotalReservedMemory(0), m_BookKeepingMemoryUsage(0), m_PeakRequestedBytes(0), m_NumAllocations(0)
{
}
