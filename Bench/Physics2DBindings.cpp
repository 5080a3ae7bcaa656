// Physics2D.RaycastNonAlloc(origin, direction, results, distance) from script into a reused array
// of 8 records, through the internal call, the 2D scene query and the hits' collider wrappers,
// against the 2D manager's Raycast with the same arguments into a native array, over 1000 box
// colliders (a 40 x 25 grid; the ray runs along the first row and meets 40 of them, keeping 8).
// Managed bytes per call are read from the runtime's allocation count around the managed rounds.
//
//   BenchPhysics2DBindings [--benchmark_...]   (run by hand, never from the tests)

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <limits>

#include <mono/metadata/profiler.h>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Physics2D/Physics2DClassRegistration.h"
#include "Runtime/Physics2D/Physics2DManager.h"
#include "Runtime/Physics2D/Physics2DSettings.h"
#include "Runtime/Physics2D/Scripting/Physics2DBindings.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

// Measures ray casts made from script beside the same casts made natively, and counts the managed
// memory the script side allocates. Mono leaves the profiler struct for its user to define, so
// this one holds two running totals that the allocation callback raises and the managed benchmark
// reads before and after its loop. The main function brings up the runtime, the world and the
// settings, prepares the script class, and only then runs both benchmarks inside that world's
// scope.
struct _MonoProfiler
{
    std::atomic<long> allocations;
    std::atomic<long> bytes;
};

namespace
{
constexpr int kItems = 1000;
// One invoke from native code covers a whole round, so its cost is spread over 1000 casts.
constexpr int kCallsPerRound = 1000;

_MonoProfiler gProfiler;

void CountAllocation(MonoProfiler* profiler, MonoObject* object)
{
    profiler->allocations.fetch_add(1);
    profiler->bytes.fetch_add(long(mono_object_get_size(object)));
}

// Runs during static initialization, before main starts the runtime, because Mono accepts the
// request for allocation events only before then. The result is kept so that a byte count of zero
// can be told from counting that was never enabled.
const bool gAllocationsCounted = [] {
    MonoProfilerHandle handle = mono_profiler_create(&gProfiler);
    const bool enabled = mono_profiler_enable_allocations() != 0;
    mono_profiler_set_gc_allocation_callback(handle, &CountAllocation);
    return enabled;
}();

MonoClass* gBench = nullptr;

// Mono takes a value-type argument as a pointer to its data, hence the address of the int. A
// managed exception ends the process, so a failed round never counts as a timing.
void CallStatic(const char* name, int argument)
{
    MonoMethod* method = mono_class_get_method_from_name(gBench, name, 1);
    void* arguments[] = {&argument};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, nullptr, arguments, &exception);
    if (exception != nullptr)
        std::abort();
}

void RegisterClasses()
{
    RegisterPhysics2DClasses();
    InstallPhysics2DScripting();
}

void BM_ManagedRaycastNonAlloc(benchmark::State& state)
{
    const long bytesBefore = gProfiler.bytes.load();
    for (auto _ : state)
        CallStatic("Cast", kCallsPerRound);
    const double calls = double(state.iterations()) * kCallsPerRound;
    state.SetItemsProcessed(state.iterations() * kCallsPerRound);
    // The totals never reset, so only the difference counts: 10 iterations make 10000 calls, and
    // 240000 new bytes would read as 24 per call.
    state.counters["managed_bytes_per_call"] = double(gProfiler.bytes.load() - bytesBefore) / calls;
    state.counters["allocations_counted"] = gAllocationsCounted ? 1 : 0;
}

void BM_NativeRaycast(benchmark::State& state)
{
    Physics2DManager* found = GetPhysics2DManager();
    if (found == nullptr)
        std::abort();
    Physics2DManager& manager = *found;
    RaycastHit2D hits[8];
    const float inf = std::numeric_limits<float>::infinity();
    for (auto _ : state)
    {
        for (int i = 0; i < kCallsPerRound; ++i)
        {
            // The mask -5 has every bit set except bit 2. The ray runs from x = -5 to x = 65.
            benchmark::DoNotOptimize(manager.Raycast(Vector2f(-5, 0.1f), Vector2f(1, 0), 70.0f, -5, -inf, inf, hits, 8));
            benchmark::DoNotOptimize(hits[0].collider);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerRound);
}

BENCHMARK(BM_ManagedRaycastNonAlloc)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NativeRaycast)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The final 0 keeps a value already set in the environment.
    setenv("VARAV_PHYSICS2D_BENCH_MANAGED_DIR", VARAV_BENCH_PHYSICS2D_MANAGED_DIR, 0);
    setenv("VARAV_ENGINE_MANAGED_DIR", VARAV_BENCH_ENGINE_MANAGED_DIR, 0);
    AddInternalCallRegistration(&RegisterPhysics2DBindings);
    ScriptingTestRuntime runtime({.name = "bench-physics2d"});
    runtime.SetUp();
    {
        ScriptingTestWorld world("VARAV_PHYSICS2D_BENCH_MANAGED_DIR", "Physics2DBench", false, &RegisterClasses);
        Physics2DSettings* settings = static_cast<Physics2DSettings*>(
            Object::CreateByClassID(Physics2DSettings::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        settings->Reset();
        SetManagerAtIndex(kPhysics2DSettings, settings);
        settings->AwakeAfterLoad(0);
        gBench = world.Script("RaycastNonAllocBench");
        if (gBench == nullptr)
            return 1;
        CallStatic("Prepare", kItems);
        // One unmeasured cast gets Mono's first-call compilation out of the way before timing.
        CallStatic("Cast", 1);
        benchmark::RunSpecifiedBenchmarks();
        // The slot is emptied before the object is deleted, so it never holds a dangling pointer.
        SetManagerAtIndex(kPhysics2DSettings, nullptr);
        DeleteObject(settings);
    }
    runtime.TearDown();
    benchmark::Shutdown();
    return 0;
}
