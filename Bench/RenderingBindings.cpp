// The rendering bindings on the embedded runtime: Mesh.vertices read and written for 65,000
// vertices from C#, one way against a memcpy of the same 780,000 bytes and both ways against
// Marshal.Copy out and back; Material.SetColor by name (interning on every call) against a C#
// dictionary of ids and the id form; a call of an empty internal call as the floor of any
// crossing; and the material property block's append and first-match lookup against a
// std::vector of (name, value) pairs.
//
//   BenchRenderingBindings [--benchmark_...]   (run by hand, never from the tests)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Mesh/MeshBindings.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"

namespace
{
constexpr int kVertices = 65000;
constexpr int kCallsPerRound = 1000;
constexpr int kProperties = 64;

MonoClass* gBench = nullptr;

void CallStatic(const char* name, int argument)
{
    MonoMethod* method = mono_class_get_method_from_name(gBench, name, 1);
    void* arguments[] = {&argument};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, nullptr, arguments, &exception);
    if (exception != nullptr)
        std::abort();
}

void EmptyInternalCall()
{
}

void RegisterBenchCalls()
{
    RegisterRenderingBindingsForTests();
    BindingHelpers::Register("RenderingBench.MeshBench::Empty", &EmptyInternalCall);
}

void BM_GetVertices(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("GetVertices", 1);
    state.SetBytesProcessed(state.iterations() * kVertices * 12);
}

void BM_SetVertices(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("SetVertices", 1);
    state.SetBytesProcessed(state.iterations() * kVertices * 12);
}

void BM_MemcpyVertices(benchmark::State& state)
{
    std::vector<float> source(size_t(kVertices) * 3, 1.0f);
    std::vector<float> destination(source.size());
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), source.size() * sizeof(float));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kVertices * 12);
}

void BM_RoundTripVertices(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("RoundTripVertices", 1);
    state.SetBytesProcessed(state.iterations() * kVertices * 12 * 2);
}

void BM_MarshalCopyRoundTrip(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("MarshalCopyRoundTrip", 1);
    state.SetBytesProcessed(state.iterations() * kVertices * 12 * 2);
}

void BM_SetColorByName(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("SetColorByName", kCallsPerRound);
    state.SetItemsProcessed(state.iterations() * kCallsPerRound);
}

void BM_SetColorByCachedId(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("SetColorByCachedId", kCallsPerRound);
    state.SetItemsProcessed(state.iterations() * kCallsPerRound);
}

// The floor: C# calling an internal call that does nothing, kCallsPerRound times.
void BM_EmptyInternalCall(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("CallEmpty", kCallsPerRound);
    state.SetItemsProcessed(state.iterations() * kCallsPerRound);
}

// Append kProperties floats, then find each: the block per draw as terrain and sprites use it.
void BM_PropertyBlockAppendAndFind(benchmark::State& state)
{
    MaterialPropertyBlock block(kMemShader);
    float sum = 0.0f;
    for (auto _ : state)
    {
        block.Clear();
        for (int i = 0; i < kProperties; ++i)
            block.AddFloat(i, float(i));
        for (int i = 0; i < kProperties; ++i)
            sum += *block.GetFloat(i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kProperties);
}

void BM_VectorOfPairsAppendAndFind(benchmark::State& state)
{
    std::vector<std::pair<int, float>> pairs;
    float sum = 0.0f;
    for (auto _ : state)
    {
        pairs.clear();
        for (int i = 0; i < kProperties; ++i)
            pairs.emplace_back(i, float(i));
        for (int i = 0; i < kProperties; ++i)
            sum += std::find_if(pairs.begin(), pairs.end(), [i](const std::pair<int, float>& p) { return p.first == i; })->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kProperties);
}

BENCHMARK(BM_GetVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoundTripVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarshalCopyRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetColorByName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetColorByCachedId)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyInternalCall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PropertyBlockAppendAndFind);
BENCHMARK(BM_VectorOfPairsAppendAndFind);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    setenv("VARAV_RENDERING_BINDINGS_MANAGED_DIR", VARAV_BENCH_RENDERING_MANAGED_DIR, 0);
    setenv("VARAV_ENGINE_MANAGED_DIR", VARAV_BENCH_ENGINE_MANAGED_DIR, 0);
    ScriptingTestRuntime runtime({.name = "bench-rendering", .afterStart = &RegisterBenchCalls});
    runtime.SetUp();
    {
        RenderingBindingsWorld world("RenderingBench");
        gBench = world.Script("MeshBench");
        if (gBench == nullptr)
            return 1;
        CallStatic("Prepare", kVertices);
        benchmark::RunSpecifiedBenchmarks();
    }
    runtime.TearDown();
    benchmark::Shutdown();
    return 0;
}
