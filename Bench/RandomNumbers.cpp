// The scripts' xorshift128 generator against std::mt19937, the standard library's usual choice:
// raw 32-bit draws and floats in [0, 1].

#include "Runtime/Core/Utilities/Rand.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
// Draws per timed iteration; the four benchmarks share it, so their times per iteration compare
// directly.
const int kDraws = 4096;

void BM_XorShift128Raw(benchmark::State& state)
{
    Rand r(12345);
    for (auto _ : state)
    {
        // Unsigned, so the sum of 4096 draws wraps modulo 2^32 with defined behaviour; handing it
        // to DoNotOptimize keeps the draws from being discarded as unused.
        uint32_t sum = 0;
        for (int i = 0; i < kDraws; ++i)
            sum += r.Get();
        benchmark::DoNotOptimize(sum);
    }
    // Counts draws rather than iterations: 1000 iterations report 4,096,000 items.
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_XorShift128Raw);

void BM_Mt19937Raw(benchmark::State& state)
{
    // Seeded before the loop, so filling the 624-word state is not timed and each iteration
    // continues the sequence.
    std::mt19937 r(12345);
    for (auto _ : state)
    {
        uint32_t sum = 0;
        for (int i = 0; i < kDraws; ++i)
            sum += static_cast<uint32_t>(r());
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_Mt19937Raw);

void BM_XorShift128Float(benchmark::State& state)
{
    Rand r(12345);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kDraws; ++i)
            sum += r.GetFloat();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_XorShift128Float);

void BM_Mt19937Float(benchmark::State& state)
{
    std::mt19937 r(12345);
    // Its cost per draw is part of the measurement, since it turns the engine's integers into
    // floats.
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kDraws; ++i)
            sum += unit(r);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kDraws);
}
BENCHMARK(BM_Mt19937Float);
} // namespace

BENCHMARK_MAIN();
