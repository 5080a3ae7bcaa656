// 500 running move-to tweens: the cost of a whole player-loop frame with them, against the same
// easing (exponential out on System.Math) and position writes in one behaviour's plain C# loop, in
// a plain behaviour on each object, and 500 objects standing still. Then the tween registry:
// 500 inserts at the front and the linear walks by id and by target, against dictionaries
// keyed by id and by target. The scenes are Bench/TweenManaged.
//
//   BenchTweenFrame [--benchmark_...]   (run by hand, never from the tests)

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Audio/Scripting/AudioBindings.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptObjects.h"
#include "Runtime/Physics/PhysicsClassRegistration.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Runtime/Physics/Scripting/PhysicsBindings.h"
#include "Runtime/Physics/Scripting/PhysicsScripting.h"
#include "Tests/Runtime/Mono/Shared/ScriptCase.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
constexpr int kTweens = 500;
constexpr double kFrame = 1.0 / 60.0;

ScriptingTestWorld* gWorld = nullptr;

// Tweens ask every object for its rigid body, and the library's clip tweens use audio sources.
void RegisterClasses()
{
    RegisterPhysicsClasses();
    InstallPhysicsScripting();
    RegisterAudioClasses();
}

void RegisterHostCalls()
{
    RegisterPhysicsBindings();
    RegisterAudioBindings();
}

std::string Call(const char* method) { return RunStaticCase(gWorld->Script("TweenFrameBench"), method); }

// A scene's frames; it must move its objects before its time means anything.
void RunScene(benchmark::State& state, const char* scene, bool moves)
{
    Call(scene);
    for (int i = 0; i < 10; ++i)
        gWorld->Frame(kFrame);
    const int moved = std::atoi(Call("Moved").c_str());
    if (moved != (moves ? kTweens : 0))
        state.SkipWithError((std::string(scene) + " moved " + std::to_string(moved)).c_str());
    for (auto _ : state)
        gWorld->Frame(kFrame);
    state.SetItemsProcessed(state.iterations() * kTweens);
    Call("Clear");
    gWorld->Frame(kFrame);
}

void BM_FrameOfTweens(benchmark::State& state) { RunScene(state, "Tweens", true); }
void BM_FrameOfPlainLoop(benchmark::State& state) { RunScene(state, "Loop", true); }
void BM_FrameOfPlainBehaviours(benchmark::State& state) { RunScene(state, "Behaviours", true); }
void BM_FrameStandingStill(benchmark::State& state) { RunScene(state, "Still", false); }

// One call of the managed operation, 500 inserts or lookups, per iteration.
void RunRegistry(benchmark::State& state, const char* operation)
{
    Call("RegistryTables");
    Call("InsertAtFront");
    for (auto _ : state)
        Call(operation);
    state.SetItemsProcessed(state.iterations() * kTweens);
    Call("Clear");
    gWorld->Frame(kFrame);
}

void BM_RegistryInsertAtFront(benchmark::State& state) { RunRegistry(state, "InsertAtFront"); }
void BM_DictionaryInsertById(benchmark::State& state) { RunRegistry(state, "InsertById"); }
void BM_RegistryWalkById(benchmark::State& state) { RunRegistry(state, "WalkById"); }
void BM_DictionaryLookUpById(benchmark::State& state) { RunRegistry(state, "LookUpById"); }
void BM_RegistryWalkByTarget(benchmark::State& state) { RunRegistry(state, "WalkByTarget"); }
void BM_DictionaryLookUpByTarget(benchmark::State& state) { RunRegistry(state, "LookUpByTarget"); }
void BM_EmptyCall(benchmark::State& state) { RunRegistry(state, "RegistryCount"); }

BENCHMARK(BM_FrameOfTweens)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOfPlainLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameOfPlainBehaviours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameStandingStill)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RegistryInsertAtFront)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DictionaryInsertById)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RegistryWalkById)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DictionaryLookUpById)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RegistryWalkByTarget)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DictionaryLookUpByTarget)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyCall)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    setenv("VARAV_BENCH_TWEEN_DIR", VARAV_BENCH_TWEEN_MANAGED_DIR, 0);
    setenv("VARAV_ENGINE_MANAGED_DIR", VARAV_BENCH_ENGINE_MANAGED_DIR, 0);
    ScriptingTestRuntime runtime({.name = "bench-tween", .afterStart = &RegisterHostCalls});
    runtime.SetUp();
    {
        ScriptingTestWorld world("VARAV_BENCH_TWEEN_DIR", "TweenFrames", false, &RegisterClasses);
        InitializeComponentRules();
        InstallComponentScriptHooks();
        auto* physics = static_cast<PhysicsManager*>(
            Object::CreateByClassID(PhysicsManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetManagerAtIndex(kPhysicsManager, physics);
        physics->AwakeAfterLoad(0);
        gWorld = &world;
        // The time manager's first two frames take the nominal step.
        world.Frame(kFrame);
        world.Frame(kFrame);
        std::printf("%d objects a scene\n", kTweens);
        benchmark::RunSpecifiedBenchmarks();
        gWorld = nullptr;
        SetManagerAtIndex(kPhysicsManager, nullptr);
        DeleteObject(physics);
        UninstallComponentScriptHooks();
        CleanupComponentRules();
    }
    runtime.TearDown();
    benchmark::Shutdown();
    return 0;
}
