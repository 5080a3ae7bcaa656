// The forward loop's pass queue: building one pass item per queue entry and sorting it with
// ForwardOpaqueLess, which compares field by field through the queue entries, against packing the
// same keys into one 64-bit word per item and sorting those with std::sort, which is what a
// radix-style renderer would do instead. Both sort the same entries into the same key order (the
// packed key covers queue, first-pass bit, lightmap, static batch, material and distance, the
// keys that differ in this queue).

#include "Runtime/Camera/ForwardRenderLoop.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
std::vector<RenderQueueEntry> MakeQueue(int count)
{
    std::vector<RenderQueueEntry> queue(static_cast<size_t>(count));
    uint32_t seed = 2024;
    auto next = [&seed]() {
        seed = seed * 1664525u + 1013904223u;
        return seed >> 8;
    };
    for (int i = 0; i < count; ++i)
    {
        RenderQueueEntry& e = queue[size_t(i)];
        std::memset(&e, 0, sizeof(e));
        e.queueIndex = int16_t(2000 + (next() % 4) * 50);
        e.material = int32_t(next() % 24) + 1;
        e.lightmapIndex = uint16_t(next() % 3 == 0 ? 0 : 255);
        e.staticBatchIndex = next() % 5 == 0 ? int32_t(next() % 8) + 1 : 0;
        e.distance = -float(next() % 10000) * 0.01f;
    }
    return queue;
}

uint64_t PackedKey(const RenderQueueEntry& e, uint32_t index)
{
    // Fields from most to least significant; the distance is near to far, the index breaks ties.
    const uint64_t queue = uint64_t(uint16_t(e.queueIndex)) & 0x1FFF;
    const uint64_t lightmap = e.lightmapIndex & 0xFF;
    const uint64_t batch = 0xFF - (uint64_t(e.staticBatchIndex) & 0xFF);
    const uint64_t material = uint64_t(e.material) & 0xFF;
    const uint64_t depth = std::min<uint64_t>(uint64_t(-e.distance * 100.0f), 0xFFFF);
    return queue << 51 | lightmap << 43 | batch << 35 | material << 27 | depth << 11 | (index & 0x7FF);
}

void BM_ForwardOpaqueLess(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::vector<RenderQueueEntry> queue = MakeQueue(count);
    std::vector<ForwardPassItem> passes;
    passes.reserve(size_t(count));
    for (auto _ : state)
    {
        passes.clear();
        for (int i = 0; i < count; ++i)
            passes.push_back(ForwardPassItem{i, kForwardPassFirst | (4u << 8)});
        std::sort(passes.begin(), passes.end(), ForwardOpaqueLess{queue.data()});
        benchmark::DoNotOptimize(passes.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_ForwardOpaqueLess)->Arg(256)->Arg(2048);

void BM_PackedKeysStdSort(benchmark::State& state)
{
    const int count = int(state.range(0));
    const std::vector<RenderQueueEntry> queue = MakeQueue(count);
    std::vector<uint64_t> keys;
    keys.reserve(size_t(count));
    for (auto _ : state)
    {
        keys.clear();
        for (int i = 0; i < count; ++i)
            keys.push_back(PackedKey(queue[size_t(i)], uint32_t(i)));
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PackedKeysStdSort)->Arg(256)->Arg(2048);
}

BENCHMARK_MAIN();
