// The engine's allocators against the system heap (glibc malloc), the baseline a user would pick.
// Each iteration allocates a batch of blocks of one size and frees them in reverse order, the
// shape of most engine allocations (scratch arrays, strings, nodes). Shared allocators are shared
// by all benchmark threads, as they are in the engine.
//
//   cmake --preset bench && cmake --build --preset bench --target BenchAllocators
//   build/bench/Bench/BenchAllocators --benchmark_counters_tabular=true

#include "Runtime/Core/Memory/AllocatorLock.h"
#include "Runtime/Core/Memory/DynamicHeapAllocator.h"
#include "Runtime/Core/Memory/LowLevelAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Memory/VaravDefaultAllocator.h"
#include "Runtime/Core/Threads/Thread.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace
{
const int kBatch = 16;

struct SystemHeap
{
    static void* Allocate(size_t size) { return std::malloc(size); }
    static void Free(void* p) { std::free(p); }
};

VaravDefaultAllocator<LowLevelAllocator>& DefaultAllocator()
{
    static VaravDefaultAllocator<LowLevelAllocator> allocator("bench default");
    return allocator;
}

DynamicHeapAllocator<LowLevelAllocator>& HeapAllocator()
{
    static DynamicHeapAllocator<LowLevelAllocator> allocator(1024 * 1024, 0, true, "bench heap");
    return allocator;
}

struct Default
{
    static void* Allocate(size_t size) { return DefaultAllocator().Allocate(size, 16); }
    static void Free(void* p) { DefaultAllocator().Deallocate(p); }
};

struct Heap
{
    static void* Allocate(size_t size) { return HeapAllocator().Allocate(size, 16); }
    static void Free(void* p) { HeapAllocator().Deallocate(p); }
};

// The full labelled path: label table, ownership test, allocator.
struct Labelled
{
    static void* Allocate(size_t size) { return VARAV_MALLOC(kMemDefault, size); }
    static void Free(void* p) { VARAV_FREE(kMemDefault, p); }
};

// The calling thread's temporary stack (label TempAlloc).
struct Temp
{
    static void* Allocate(size_t size) { return VARAV_MALLOC(kMemTempAlloc, size); }
    static void Free(void* p) { VARAV_FREE(kMemTempAlloc, p); }
};

template <class Allocator>
void BM_AllocateFreeBatch(benchmark::State& state)
{
    // Benchmark threads are plain threads; give each its own temporary stack as engine threads have.
    const bool ownStack = state.thread_index() != 0;
    if (ownStack)
        MemoryManager::ThreadInitialize(0);
    const size_t size = size_t(state.range(0));
    void* blocks[kBatch];
    for (auto _ : state)
    {
        for (int i = 0; i < kBatch; ++i)
        {
            blocks[i] = Allocator::Allocate(size);
            static_cast<char*>(blocks[i])[0] = char(i);
        }
        benchmark::DoNotOptimize(blocks);
        for (int i = kBatch - 1; i >= 0; --i)
            Allocator::Free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
    if (ownStack)
        MemoryManager::ThreadCleanup();
}

// The floor under the default allocator's small-block path: its two holds of the bookkeeping
// lock per allocate/free pair (one to register, one to unregister), 16 pairs a batch as above,
// with nothing else. Shared by all benchmark threads, as the allocator's lock is.
void BM_LockHoldsOfABatch(benchmark::State& state)
{
    static AllocatorLock lock;
    static int counter = 0;
    for (auto _ : state)
    {
        for (int i = 0; i < 2 * kBatch; ++i)
        {
            AllocatorLock::AutoLock hold(lock);
            ++counter;
        }
        benchmark::DoNotOptimize(counter);
    }
    state.SetItemsProcessed(state.iterations() * kBatch);
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->RangeMultiplier(4)->Range(16, 64 * 1024)->Threads(1)->Threads(4)->UseRealTime();
}
}

BENCHMARK_TEMPLATE(BM_AllocateFreeBatch, SystemHeap)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_AllocateFreeBatch, Default)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_AllocateFreeBatch, Heap)->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_AllocateFreeBatch, Labelled)->Apply(Sizes);
BENCHMARK(BM_LockHoldsOfABatch)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK_TEMPLATE(BM_AllocateFreeBatch, Temp)->RangeMultiplier(4)->Range(16, 1024)->Threads(1)->Threads(4)->UseRealTime();

int main(int argc, char** argv)
{
    Thread::SetCurrentThreadAsMain();
    InitializeMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
