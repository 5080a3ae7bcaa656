// The renderer's custom-property hash: MurmurHash2A over a property block's float data, against
// XXH3 (64-bit, folded to 32) over the same data, for the block sizes renderers carry: a colour,
// a few vectors, a matrix set.

#include "Runtime/Core/Hash/MurmurHash.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#if VARAV_BENCH_HAS_XXHASH
#include <xxhash.h>
#endif

namespace
{
std::vector<float> Block(int floats)
{
    std::vector<float> values(static_cast<size_t>(floats));
    for (int i = 0; i < floats; ++i)
        values[static_cast<size_t>(i)] = 0.25f * static_cast<float>(i) - 3.0f;
    return values;
}

void BM_MurmurHash2A(benchmark::State& state)
{
    const std::vector<float> values = Block(static_cast<int>(state.range(0)));
    const int bytes = static_cast<int>(values.size() * sizeof(float));
    for (auto _ : state)
        benchmark::DoNotOptimize(MurmurHash2A(values.data(), bytes, 0x9747b28cu));
    state.SetBytesProcessed(state.iterations() * bytes);
}
BENCHMARK(BM_MurmurHash2A)->Arg(4)->Arg(16)->Arg(64)->Arg(256);

#if VARAV_BENCH_HAS_XXHASH
void BM_XXH3(benchmark::State& state)
{
    const std::vector<float> values = Block(static_cast<int>(state.range(0)));
    const size_t bytes = values.size() * sizeof(float);
    for (auto _ : state)
    {
        const XXH64_hash_t h = XXH3_64bits_withSeed(values.data(), bytes, 0x9747b28cu);
        benchmark::DoNotOptimize(static_cast<uint32_t>(h ^ (h >> 32)));
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes));
}
BENCHMARK(BM_XXH3)->Arg(4)->Arg(16)->Arg(64)->Arg(256);
#endif
}

BENCHMARK_MAIN();
