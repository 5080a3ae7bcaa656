/*
 * Tunes the garbage collector through its environment and its C entry points.
 */
#include "Runtime/Mono/CollectorSettings.h"

#include <sched.h>

#include <cstdio>
#include <cstdlib>

// The collector's own entry point; the runtime's embedding interface has no say in it.
extern "C" void GC_set_free_space_divisor(unsigned long divisor);
extern "C" void GC_disable(void);
extern "C" void GC_enable(void);

namespace
{
const unsigned long kFreeSpaceDivisor = 12;
}

// Must run before the collector starts, which is when it reads GC_MARKERS; a value already set
// wins.
void UseCollectorMarkersOfThisProcess()
{
    if (std::getenv("GC_MARKERS") != nullptr)
        return;
    // The affinity mask counts the processors this process may use, not all of the machine's.
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return;
    const int processors = CPU_COUNT(&set);
    if (processors <= 0)
        return;
    char count[16];
    std::snprintf(count, sizeof count, "%d", processors);
    setenv("GC_MARKERS", count, 0);
}

void KeepCollectorHeapNearItsLiveBytes() { GC_set_free_space_divisor(kFreeSpaceDivisor); }

// Calls nest, so each needs its own AllowCollections.
void HoldOffCollections() { GC_disable(); }

void AllowCollections() { GC_enable(); }
