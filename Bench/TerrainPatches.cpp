// The terrain heightmap's edits and its patch strips. SetHeights over a whole 513 x 513 map,
// delayed (errors left for later) against immediate (every touched patch's error computed at once,
// on all six levels), and ApplyDelayedPatches that settles a delayed edit. The strip of edge mask 0
// (all four sides stitched, 480 triangles) built by the engine's strip builder against
// meshoptimizer's stripifier on the same list. The height sample at scattered points of maps of
// 129 to 2049 samples a side, against a plain two-triangle sample of the same samples.

#include "Runtime/Core/Containers/dynamic_array.h"
#include "Runtime/Core/MeshUtility/TriangleStrips.h"
#include "Runtime/Terrain/Heightmap.h"
#include "Runtime/Terrain/Rendering/PatchStripCache.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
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

// A map of n x n samples of rolling hills, made once per size.
const Heightmap& HillsOfSide(int n)
{
    static std::map<int, std::unique_ptr<Heightmap>> made;
    std::unique_ptr<Heightmap>& map = made[n];
    if (!map)
    {
        map.reset(new Heightmap(nullptr));
        map->SetResolution(n);
        map->SetSize(Vector3f(1000.0f, 200.0f, 1000.0f));
        std::vector<float> h(size_t(n) * size_t(n));
        for (int z = 0; z < n; ++z)
            for (int x = 0; x < n; ++x)
                h[size_t(z) * size_t(n) + size_t(x)] = 0.5f + 0.25f * std::sin(x * 0.05f) * std::cos(z * 0.07f);
        map->SetHeights(0, 0, n, n, h.data(), true);
    }
    return *map;
}

// Scattered points over the whole map, the same for every size and both cases.
const std::vector<float>& SamplePoints()
{
    static const std::vector<float> points = [] {
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> at(0.0f, 1.0f);
        std::vector<float> p(2 * 4096);
        for (float& f : p)
            f = at(rng);
        return p;
    }();
    return points;
}

void BM_SampleHeight(benchmark::State& state)
{
    const Heightmap& map = HillsOfSide(int(state.range(0)));
    const std::vector<float>& points = SamplePoints();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(map.GetInterpolatedHeight(points[i], points[i + 1]));
        i = (i + 2) & (points.size() - 1);
    }
}
BENCHMARK(BM_SampleHeight)->Arg(129)->Arg(513)->Arg(1025)->Arg(2049);

// What a user would write over the samples: the cell's two triangles, split along the diagonal.
float PlainSample(const int16_t* samples, int n, float scale, float u, float v)
{
    const float fx = u * float(n - 1), fz = v * float(n - 1);
    const int ix = std::min(int(fx), n - 2), iz = std::min(int(fz), n - 2);
    const float tx = fx - float(ix), tz = fz - float(iz);
    const int16_t* s = samples + size_t(ix) * size_t(n) + size_t(iz);
    const float h00 = float(s[0]), h11 = float(s[n + 1]);
    const float h = tx > tz ? h00 + tx * (float(s[n]) - h00) + tz * (h11 - float(s[n]))
                            : h00 + tz * (float(s[1]) - h00) + tx * (h11 - float(s[1]));
    return h * scale;
}

void BM_PlainTwoTriangleSample(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Heightmap& map = HillsOfSide(n);
    const int16_t* samples = map.GetSamples().data();
    const float scale = map.GetScale().y / 32766.0f;
    const std::vector<float>& points = SamplePoints();
    size_t i = 0;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(PlainSample(samples, n, scale, points[i], points[i + 1]));
        i = (i + 2) & (points.size() - 1);
    }
}
BENCHMARK(BM_PlainTwoTriangleSample)->Arg(129)->Arg(513)->Arg(1025)->Arg(2049);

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
