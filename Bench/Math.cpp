// Matrix product and inverses against Eigen, and cached curve evaluation against a binary search
// per call (what a caller without the segment cache would write).

#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Core/Math/Matrix4x4.h"
#include "Runtime/Core/Math/MatrixMultiply.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#if VARAV_HAVE_EIGEN
#include <Eigen/Dense>
#include <Eigen/Geometry>
#endif

namespace
{
// Shared by all the matrix benchmarks below, which pass it to SetItemsProcessed, so the reported
// rate is per matrix and not per sweep of the array.
const int kMatrixCount = 256;

// Well-conditioned affine matrices with some variety, so that no product folds to a constant.
std::vector<Matrix4x4f> MakeMatrices()
{
    std::vector<Matrix4x4f> matrices(kMatrixCount);
    for (int i = 0; i < kMatrixCount; ++i)
    {
        float a = i * 0.37f;
        // The third component is fixed at 0.3 and the fourth stays between 0.5 and 1.5, so the
        // length cannot reach zero and Normalize has a valid input for every i.
        Quaternionf q = Normalize(Quaternionf(std::sin(a), std::cos(a * 1.3f), 0.3f, 1.0f + 0.5f * std::sin(a * 0.7f)));
        // No scale is zero: x runs from 1.0 to 3.55 at i = 255, and y times z is 1, so the
        // determinant stays between about 1 and 3.55 and the inverse benchmarks can use the same
        // set.
        matrices[i].SetTRS(Vector3f(i * 0.1f, -i * 0.2f, 3.0f), q, Vector3f(1.0f + 0.01f * i, 2.0f, 0.5f));
    }
    return matrices;
}

void BM_MultiplyMatrices4x4(benchmark::State& state)
{
    std::vector<Matrix4x4f> m = MakeMatrices();
    std::vector<Matrix4x4f> out(kMatrixCount);
    for (auto _ : state)
    {
        // Each matrix is multiplied by its successor. The modulo pairs matrix 255 with matrix 0,
        // so a sweep makes exactly 256 products without reading past the end.
        for (int i = 0; i < kMatrixCount; ++i)
            MultiplyMatrices4x4(m[i].m_Data, m[(i + 1) % kMatrixCount].m_Data, out[i].m_Data);
        // Lets the output's address escape; ClobberMemory then makes the stores count as observed.
        // Without the pair the compiler could drop the products as unused.
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrixCount);
}
BENCHMARK(BM_MultiplyMatrices4x4);

void BM_InvertMatrix4x4Full(benchmark::State& state)
{
    std::vector<Matrix4x4f> m = MakeMatrices();
    std::vector<Matrix4x4f> out(kMatrixCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kMatrixCount; ++i)
            InvertMatrix4x4Full(m[i].m_Data, out[i].m_Data);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrixCount);
}
BENCHMARK(BM_InvertMatrix4x4Full);

// Takes the same inputs as BM_InvertMatrix4x4Full, so the two times differ by the routine called
// and not by the data.
void BM_InvertMatrix4x4General3D(benchmark::State& state)
{
    std::vector<Matrix4x4f> m = MakeMatrices();
    std::vector<Matrix4x4f> out(kMatrixCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kMatrixCount; ++i)
            InvertMatrix4x4General3D(m[i].m_Data, out[i].m_Data);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrixCount);
}
BENCHMARK(BM_InvertMatrix4x4General3D);

#if VARAV_HAVE_EIGEN
// Eigen's storage is column-major by default, the same layout as the engine's.
std::vector<Eigen::Matrix4f, Eigen::aligned_allocator<Eigen::Matrix4f>> MakeEigenMatrices()
{
    std::vector<Matrix4x4f> m = MakeMatrices();
    // A fixed-size Matrix4f may need stricter alignment than the default allocator gives before
    // C++17, hence the aligned allocator here and in the benchmarks below.
    std::vector<Eigen::Matrix4f, Eigen::aligned_allocator<Eigen::Matrix4f>> e(kMatrixCount);
    // Map reads the sixteen floats in place and assumes no special alignment. The assignment
    // copies them, so the result does not depend on m, which is destroyed on return.
    for (int i = 0; i < kMatrixCount; ++i)
        e[i] = Eigen::Map<const Eigen::Matrix4f>(m[i].m_Data);
    return e;
}

void BM_EigenProduct(benchmark::State& state)
{
    auto m = MakeEigenMatrices();
    std::vector<Eigen::Matrix4f, Eigen::aligned_allocator<Eigen::Matrix4f>> out(kMatrixCount);
    for (auto _ : state)
    {
        // noalias lets Eigen write the product straight into the destination without a temporary.
        // That holds only while out and m are separate arrays.
        for (int i = 0; i < kMatrixCount; ++i)
            out[i].noalias() = m[i] * m[(i + 1) % kMatrixCount];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrixCount);
}
BENCHMARK(BM_EigenProduct);

void BM_EigenInverse(benchmark::State& state)
{
    auto m = MakeEigenMatrices();
    std::vector<Eigen::Matrix4f, Eigen::aligned_allocator<Eigen::Matrix4f>> out(kMatrixCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kMatrixCount; ++i)
            out[i] = m[i].inverse();
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrixCount);
}
BENCHMARK(BM_EigenInverse);

void BM_EigenAffineInverse(benchmark::State& state)
{
    auto m = MakeEigenMatrices();
    std::vector<Eigen::Affine3f, Eigen::aligned_allocator<Eigen::Affine3f>> in(kMatrixCount), out(kMatrixCount);
    // The conversion to Affine3f is done before the timed loop, so that only the inversion is
    // measured.
    for (int i = 0; i < kMatrixCount; ++i)
        in[i].matrix() = m[i];
    for (auto _ : state)
    {
        // The Affine hint makes Eigen take the last row as 0, 0, 0, 1 and invert just the 3 x 3
        // part and the translation. The inputs meet this because they come from SetTRS.
        for (int i = 0; i < kMatrixCount; ++i)
            out[i] = in[i].inverse(Eigen::Affine);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kMatrixCount);
}
BENCHMARK(BM_EigenAffineInverse);
#endif

// Keys 0.5 apart span 0 to 31.5, and 4096 samples give a step of about 0.0077, so some 65 samples
// in a row fall in one segment.
const int kKeyCount = 64;
const int kSamples = 4096;

AnimationCurve MakeCurve()
{
    AnimationCurve curve;
    for (int i = 0; i < kKeyCount; ++i)
        curve.AddKey(Keyframe(i * 0.5f, std::sin(i * 0.9f), std::cos(i * 0.4f), std::cos(i * 0.4f)));
    return curve;
}

// Steadily advancing times over the whole curve, as an animation plays it.
void BM_CurveEvaluateCached(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve();
    // Dividing the end time alone gives the step because the first key is at 0. The last sample, i
    // = 4095, lies one step short of the final key.
    const float step = curve.GetRange().second / kSamples;
    for (auto _ : state)
    {
        float sum = 0;
        for (int i = 0; i < kSamples; ++i)
            sum += curve.Evaluate(i * step);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_CurveEvaluateCached);

// Baseline: binary search for the segment and the Hermite form on every call.
float EvaluateBySearch(const AnimationCurve::KeyframeContainer& keys, float t)
{
    // Finds the first key strictly later than t, so a time equal to a key's starts that key's
    // segment: t = 0.5 gives l at 0.5, r at 1.0 and s = 0.
    auto upper = std::upper_bound(keys.begin(), keys.end(), t, [](float time, const Keyframe& k) { return time < k.time; });
    // Times before the first key take its value, and times at or after the last key take the last
    // value. The container must hold at least one key.
    if (upper == keys.begin())
        return keys.front().value;
    if (upper == keys.end())
        return keys.back().value;
    const Keyframe& l = *(upper - 1);
    const Keyframe& r = *upper;
    // Never zero, even with duplicate key times, since the search ensures l.time <= t < r.time.
    float dx = r.time - l.time;
    float s = (t - l.time) / dx;
    float s2 = s * s, s3 = s2 * s;
    // Slopes are per unit of time, so dx scales them to the 0 to 1 range of s. At s = 0.5 the four
    // weights are 0.5, 0.125, -0.125 and 0.5.
    return (2 * s3 - 3 * s2 + 1) * l.value + (s3 - 2 * s2 + s) * l.outSlope * dx + (s3 - s2) * r.inSlope * dx +
           (-2 * s3 + 3 * s2) * r.value;
}

void BM_CurveBinarySearchPerCall(benchmark::State& state)
{
    AnimationCurve curve = MakeCurve();
    // A reference into the curve, valid because the curve outlives the loop and is not changed in
    // it.
    const AnimationCurve::KeyframeContainer& keys = curve.GetKeys();
    const float step = curve.GetRange().second / kSamples;
    for (auto _ : state)
    {
        float sum = 0;
        for (int i = 0; i < kSamples; ++i)
            sum += EvaluateBySearch(keys, i * step);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSamples);
}
BENCHMARK(BM_CurveBinarySearchPerCall);
}  // namespace

BENCHMARK_MAIN();
