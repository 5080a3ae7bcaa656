// A particle parameter's per-particle evaluation: the two-segment polynomial form of a
// MinMaxCurve against the keyframe curve's own evaluation (with its segment cache) and against
// GSL's cubic spline with its accelerator, all on the same three keys and the same random ages.
// And the per-particle random stream: a fresh Xorshift128 seeded with the particle's seed plus a
// module's stream constant and read once, against the standard library's generators seeded per
// particle the same way.

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Utilities/Rand.h"
#include "Runtime/Particles/MinMaxCurve.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#if VARAV_HAVE_GSL
#include <gsl/gsl_spline.h>
#endif

namespace
{
const int kSamples = 4096;

const Keyframe kKeys[] = {Keyframe(0.0f, 0.0f, 0.0f, 4.0f), Keyframe(0.5f, 1.0f, 0.0f, 0.0f), Keyframe(1.0f, 0.25f, -1.0f, 0.0f)};

// Particles of all ages in no order, as a module meets them.
std::vector<float> RandomAges()
{
    std::vector<float> ages(kSamples);
    uint32_t state = 12345;
    for (float& age : ages)
    {
        state = state * 1664525u + 1013904223u;
        age = float(state >> 8) / float(1 << 24);
    }
    return ages;
}

void BM_MinMaxCurveOptimized(benchmark::State& state)
{
    MinMaxCurve curve;
    curve.SetState(kMMCCurve);
    curve.MaxCurve().Assign(kKeys, kKeys + 3);
    curve.SetIsOptimized(curve.BuildOptimized());
    const std::vector<float> ages = RandomAges();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float age : ages)
            sum += curve.Evaluate(age, 0.5f);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_MinMaxCurveOptimized);

void BM_AnimationCurveEvaluate(benchmark::State& state)
{
    AnimationCurve curve;
    curve.Assign(kKeys, kKeys + 3);
    const std::vector<float> ages = RandomAges();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float age : ages)
            sum += curve.Evaluate(age);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_AnimationCurveEvaluate);

#if VARAV_HAVE_GSL
void BM_GslSplineEval(benchmark::State& state)
{
    const double times[] = {kKeys[0].time, kKeys[1].time, kKeys[2].time};
    const double values[] = {kKeys[0].value, kKeys[1].value, kKeys[2].value};
    gsl_interp_accel* accel = gsl_interp_accel_alloc();
    gsl_spline* spline = gsl_spline_alloc(gsl_interp_cspline, 3);
    gsl_spline_init(spline, times, values, 3);
    const std::vector<float> ages = RandomAges();
    for (auto _ : state)
    {
        double sum = 0.0;
        for (float age : ages)
            sum += gsl_spline_eval(spline, age, accel);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
    gsl_spline_free(spline);
    gsl_interp_accel_free(accel);
}
BENCHMARK(BM_GslSplineEval);
#endif

// One value per particle and module, recomputed from the particle's seed instead of stored.
std::vector<uint32_t> ParticleSeeds()
{
    std::vector<uint32_t> seeds(kSamples);
    Rand shared(4920);
    for (uint32_t& seed : seeds)
        seed = shared.Get();
    return seeds;
}

const uint32_t kStream = 0xE0FBD834u;

void BM_StreamXorshift128(benchmark::State& state)
{
    const std::vector<uint32_t> seeds = ParticleSeeds();
    for (auto _ : state)
    {
        uint32_t sum = 0;
        for (uint32_t seed : seeds)
            sum += Rand::StreamValue(seed, kStream);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_StreamXorshift128);

template <class Engine>
void BM_StreamStandard(benchmark::State& state)
{
    const std::vector<uint32_t> seeds = ParticleSeeds();
    for (auto _ : state)
    {
        uint32_t sum = 0;
        for (uint32_t seed : seeds)
        {
            Engine engine(seed + kStream);
            sum += uint32_t(engine());
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK_TEMPLATE(BM_StreamStandard, std::minstd_rand);
BENCHMARK_TEMPLATE(BM_StreamStandard, std::mt19937);
}  // namespace

BENCHMARK_MAIN();
