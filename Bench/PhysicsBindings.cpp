// The selection ray from script: Physics.Raycast(Ray, out RaycastHit, float, int) through the
// internal call, the scene query and the hit's collider wrapper, against the physics manager's
// Raycast alone on the same scene of 256 trigger boxes, so that the binding's share is known.
//
//   BenchPhysicsBindings [--benchmark_...]   (run by hand, never from the tests)

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <limits>

#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Geometry/Ray.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/PhysicsClassRegistration.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Scripting/PhysicsBindings.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
// Handed to the managed Prepare method in main, before either benchmark starts.
constexpr int kItems = 256;
// One benchmark iteration makes this many casts on both sides, so their items per second compare
// directly. On the managed side it also spreads the cost of one method lookup and one invoke over
// 1000 casts.
constexpr int kCallsPerRound = 1000;

// Set in main once the script world is loaded. CallStatic looks its methods up here, so it must be
// set before the first call.
MonoClass* gBench = nullptr;

// Finds a static method by name and parameter count and invokes it. Mono expects a pointer to a
// value-type argument, hence the address of the local int. A managed exception ends the process,
// so a failing cast is never timed as a quick one.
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
    RegisterPhysicsClasses();
}

void BM_ManagedRaycast(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("Cast", kCallsPerRound);
    state.SetItemsProcessed(state.iterations() * kCallsPerRound);
}

void BM_NativeRaycast(benchmark::State& state)
{
    PhysicsManager& manager = GetPhysicsManager();
    const Ray ray(Vector3f(1, 1, -10), Vector3f(0, 0, 1));
    RaycastHit hit;
    for (auto _ : state)
    {
        for (int i = 0; i < kCallsPerRound; ++i)
        {
            // Both results go through DoNotOptimize, otherwise the compiler could drop work whose
            // outcome nobody reads.
            benchmark::DoNotOptimize(manager.Raycast(ray, std::numeric_limits<float>::infinity(), hit, 1u << 8));
            benchmark::DoNotOptimize(hit.collider);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerRound);
}

BENCHMARK(BM_ManagedRaycast)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NativeRaycast)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The last argument 0 keeps a value already present in the environment, so another directory
    // can be given from outside.
    setenv("VARAV_PHYSICS_BENCH_MANAGED_DIR", VARAV_BENCH_PHYSICS_MANAGED_DIR, 0);
    setenv("VARAV_ENGINE_MANAGED_DIR", VARAV_BENCH_ENGINE_MANAGED_DIR, 0);
    AddInternalCallRegistration(&RegisterPhysicsBindings);
    ScriptingTestRuntime runtime({.name = "bench-physics"});
    runtime.SetUp();
    {
        // The inner block ends the world's life before the runtime is torn down below.
        ScriptingTestWorld world("VARAV_PHYSICS_BENCH_MANAGED_DIR", "PhysicsBench", false, &RegisterClasses);
        PhysicsManager* manager = static_cast<PhysicsManager*>(
            Object::CreateByClassID(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerAtIndex(kPhysicsManager, manager);
        manager->AwakeAfterLoad(0);
        gBench = world.Script("RaycastBench");
        if (gBench == nullptr)
            return 1;
        CallStatic("Prepare", kItems);
        benchmark::RunSpecifiedBenchmarks();
        // The slot is cleared before the manager is deleted, so that no lookup by index can return
        // a dead pointer.
        SetManagerAtIndex(kPhysicsManager, nullptr);
        DeleteObject(manager);
    }
    runtime.TearDown();
    benchmark::Shutdown();
    return 0;
}
