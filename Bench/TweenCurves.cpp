// The baselines of the tweening library's managed benchmark (Bench/Tween/TweenBench.cs): the
// easing set of 500 tweens' three components per frame in <cmath> single precision, and path
// sampling with glm's Catmull-Rom, rebuilding the control points on every call as the library does.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtx/spline.hpp>
#include <glm/vec3.hpp>

namespace
{
const int kTweens = 500;
const int kComponents = 3;
const float kPi = 3.14159274f;

// Nearly the whole change happens early, because the remaining distance shrinks as 2^(-10t). From
// 0 to 10 at t = 0.5, 2^-5 = 0.03125 is left, which gives 9.6875.
float ExponentialOut(float s, float e, float t) { return (e - s) * (1.0f - std::pow(2.0f, -10.0f * t)) + s; }
float SineInOut(float s, float e, float t) { return -(e - s) * 0.5f * (std::cos(kPi * t) - 1.0f) + s; }
float ElasticOut(float s, float e, float t)
{
    float c = e - s;
    // The two ends return exact values. At t = 1 the formula below would still carry a last swing
    // of 2^-10 * 0.5, so a tween from 0 to 10 would end near 10.005 instead of 10.
    if (t == 0.0f)
        return s;
    if (t == 1.0f)
        return e;
    // A sine of period 0.3 decays around the end value. The shift of 0.075 is a quarter period, so
    // the sine starts at -1 and cancels c, which makes the curve leave from s.
    return c * std::pow(2.0f, -10.0f * t) * std::sin((t - 0.075f) * (2.0f * kPi) / 0.3f) + c + s;
}
float BounceOut(float s, float e, float t)
{
    float c = e - s;
    // Four parabolas share the factor 7.5625 = 2.75 * 2.75, so the first one reaches the end value
    // exactly when t = 1 / 2.75.
    if (t < 1.0f / 2.75f)
        return c * (7.5625f * t * t) + s;
    if (t < 2.0f / 2.75f)
    {
        // Moves t to the middle of the second arc. At either edge the offset is 0.5 / 2.75, whose
        // term is 0.25, and 0.25 + 0.75 = 1, so the arcs meet at the end value. The later arcs do
        // the same with 0.0625 + 0.9375 and 0.015625 + 0.984375.
        t -= 1.5f / 2.75f;
        return c * (7.5625f * t * t + 0.75f) + s;
    }
    if (t < 2.5 / 2.75)
    {
        t -= 2.25f / 2.75f;
        return c * (7.5625f * t * t + 0.9375f) + s;
    }
    t -= 2.625f / 2.75f;
    return c * (7.5625f * t * t + 0.984375f) + s;
}
float CubicInOut(float s, float e, float t)
{
    float c = e - s;
    // Stretches t to 0..2 so that each half of the curve is one cubic. For 0 to 10 at t = 0.75, t
    // becomes 1.5, then -0.5 after the shift, and 5 * (-0.125 + 2) = 9.375.
    t /= 0.5f;
    if (t < 1.0f)
        return c * 0.5f * t * t * t + s;
    t -= 2.0f;
    return c * 0.5f * (t * t * t + 2.0f) + s;
}

// The same five curves the managed side times, each eased tween component once per frame.
void BM_EasingFrame(benchmark::State& state)
{
    using Curve = float (*)(float, float, float);
    const Curve curves[] = {ExponentialOut, SineInOut, ElasticOut, BounceOut, CubicInOut};
    float t = 0.0f;
    for (auto _ : state)
    {
        float sum = 0.0f;
        // Makes 1500 calls a frame. Offsetting the curve by the component mixes the curves within
        // a tween, and each of the five still runs 300 times.
        for (int i = 0; i < kTweens; ++i)
            for (int c = 0; c < kComponents; ++c)
                sum += curves[(i + c) % 5](0.0f, 10.0f, t);
        // The test comes before the step, so the first t at or past 1 is still used for one frame
        // before the sweep restarts at 0.
        t = t >= 1.0f ? 0.0f : t + 1.0f / 60.0f;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTweens * kComponents);
}
BENCHMARK(BM_EasingFrame);

std::vector<glm::vec3> MakePath(int n)
{
    std::vector<glm::vec3> path(n);
    for (int i = 0; i < n; ++i)
        path[i] = glm::vec3(i * 2.0f, std::sin(i * 0.7f) * 3.0f, std::cos(i * 0.3f));
    return path;
}

std::vector<glm::vec3> ControlPoints(const std::vector<glm::vec3>& path)
{
    size_t n = path.size();
    std::vector<glm::vec3> points(n + 2);
    for (size_t i = 0; i < n; ++i)
        points[i + 1] = path[i];
    // Mirrors the second point through the first, as the curve needs a neighbour beyond each end.
    // With x running 0, 2, ..., 14, the added points have x = -2 and x = 16. The path must hold at
    // least two points.
    points[0] = points[1] + (points[1] - points[2]);
    points[n + 1] = points[n] + (points[n] - points[n - 1]);
    return points;
}

glm::vec3 PointAt(const std::vector<glm::vec3>& points, float t)
{
    // Each section uses four neighbouring control points, so 8 path points become 10 control
    // points and 7 sections.
    int sections = static_cast<int>(points.size()) - 3;
    float scaled = t * sections;
    // At t = 1 the scaled value is 7, and section 7 would read past the last control point. The
    // clamp keeps section 6 with a fraction of 1, which is the last path point. A negative t is
    // not handled.
    int s = std::min(static_cast<int>(std::floor(scaled)), sections - 1);
    return glm::catmullRom(points[s], points[s + 1], points[s + 2], points[s + 3], scaled - s);
}

// 500 tweens each asking for one point of an 8-point path per frame.
void BM_PathPointFrame(benchmark::State& state)
{
    std::vector<glm::vec3> path = MakePath(8);
    float t = 0.0f;
    for (auto _ : state)
    {
        glm::vec3 sum(0.0f);
        for (int i = 0; i < kTweens; ++i)
            sum += PointAt(ControlPoints(path), t);
        t = t >= 1.0f ? 0.0f : t + 1.0f / 60.0f;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_PathPointFrame);

// The length of an 8-point path from 160 chords.
void BM_MeasurePath(benchmark::State& state)
{
    std::vector<glm::vec3> path = MakePath(8);
    for (auto _ : state)
    {
        // Built once per measurement and shared by its 161 samples, unlike the per-tween rebuild
        // in BM_PathPointFrame.
        std::vector<glm::vec3> points = ControlPoints(path);
        int samples = 20 * static_cast<int>(path.size());
        glm::vec3 previous = PointAt(points, 0.0f);
        float length = 0.0f;
        // Sample 0 is already in previous, and i == samples gives t = 1 exactly, so the chords
        // span the whole path.
        for (int i = 1; i <= samples; ++i)
        {
            glm::vec3 current = PointAt(points, static_cast<float>(static_cast<double>(i) / samples));
            length += glm::length(current - previous);
            previous = current;
        }
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_MeasurePath);
} // namespace

BENCHMARK_MAIN();
