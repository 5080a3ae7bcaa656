// The terrain heightmap's edits and its patch strips. SetHeights over a whole 513 x 513 map,
// delayed (errors left for later) against immediate (every touched patch's error computed at once,
// on all six levels), and ApplyDelayedPatches that settles a delayed edit. The strip of edge mask 0
// (all four sides stitched, 480 triangles) built by the engine's strip builder against
// meshoptimizer's stripifier on the same list.

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/MeshUtility/TriangleStrips.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/Rendering/PatchStripCache.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#if VARAV_BENCH_HAS_MESHOPTIMIZER
#include <meshoptimizer.h>
#endif

namespace
{
const int kResolution = 513;

// Rolling hills, so that every patch has an error to compute.
const std::vector<float>& Hills()
{
    static const std::vector<float> heights = [] {
        std::vector<float> h(size_t(kResolution) * kResolution);
        for (int z = 0; z < kResolution; ++z)
            for (int x = 0; x < kResolution; ++x)
                h[size_t(z) * kResolution + x] = 0.5f + 0.25f * std::sin(x * 0.05f) * std::cos(z * 0.07f);
        return h;
    }();
    return heights;
}

void BM_SetHeights(benchmark::State& state)
{
    const bool delayed = state.range(0) != 0;
    Heightmap map(nullptr);
    map.SetResolution(kResolution);
    map.SetSize(Vector3f(1000.0f, 200.0f, 1000.0f));
    for (auto _ : state)
    {
        map.SetHeights(0, 0, kResolution, kResolution, Hills().data(), delayed);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kResolution * kResolution);
}
BENCHMARK(BM_SetHeights)->Arg(0)->Arg(1)->ArgName("delayed")->Unit(benchmark::kMillisecond);

void BM_ApplyDelayedPatches(benchmark::State& state)
{
    Heightmap map(nullptr);
    map.SetResolution(kResolution);
    map.SetSize(Vector3f(1000.0f, 200.0f, 1000.0f));
    std::vector<int> patches;
    for (auto _ : state)
    {
        state.PauseTiming();
        map.SetHeights(0, 0, kResolution, kResolution, Hills().data(), true);
        state.ResumeTiming();
        map.ApplyDelayedPatches(patches);
        benchmark::DoNotOptimize(patches.data());
    }
    state.counters["patches"] = double(patches.size());
}
BENCHMARK(BM_ApplyDelayedPatches)->Unit(benchmark::kMillisecond);

const dynamic_array<uint32_t>& MaskZeroList()
{
    static dynamic_array<uint32_t> list;
    if (list.size() == 0)
        BuildPatchTriangleList(0, list);
    return list;
}

void BM_StripifyMaskZero(benchmark::State& state)
{
    const dynamic_array<uint32_t>& list = MaskZeroList();
    dynamic_array<uint32_t> strip;
    for (auto _ : state)
    {
        Stripify(list.data(), uint32_t(list.size()), strip);
        benchmark::DoNotOptimize(strip.data());
    }
    state.counters["indices"] = double(strip.size());
}
BENCHMARK(BM_StripifyMaskZero)->Unit(benchmark::kMicrosecond);

#if VARAV_BENCH_HAS_MESHOPTIMIZER
void BM_MeshoptimizerStripifyMaskZero(benchmark::State& state)
{
    const dynamic_array<uint32_t>& list = MaskZeroList();
    // Degenerate joins rather than restart indices, as the engine's strips are drawn.
    std::vector<unsigned int> strip(meshopt_stripifyBound(list.size()));
    size_t count = 0;
    for (auto _ : state)
    {
        count = meshopt_stripify(strip.data(), list.data(), list.size(), 289, 0);
        benchmark::DoNotOptimize(strip.data());
    }
    state.counters["indices"] = double(count);
}
BENCHMARK(BM_MeshoptimizerStripifyMaskZero)->Unit(benchmark::kMicrosecond);
#endif
} // namespace

BENCHMARK_MAIN();
