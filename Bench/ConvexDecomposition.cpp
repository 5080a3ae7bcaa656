// Cutting a 64-point outline (the star of Bench/PolygonTessellation.cpp: radius
// 1 + 0.3 sin(7a) + 0.15 cos(13a)) into convex pieces of at most 8 vertices, as the 2D polygon
// collider asks, against the same tessellator giving GLU's triangles alone.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "Platform/Tess2/Tess2.h"

namespace
{
std::vector<float> StarOutline(int n)
{
    std::vector<float> points(size_t(n) * 2);
    for (int i = 0; i < n; ++i)
    {
        const double angle = 2.0 * M_PI * i / n;
        const double radius = 1.0 + 0.3 * std::sin(7.0 * angle) + 0.15 * std::cos(13.0 * angle);
        points[2 * i] = float(radius * std::cos(angle));
        points[2 * i + 1] = float(radius * std::sin(angle));
    }
    return points;
}

void Cut(benchmark::State& state, int polySize)
{
    const std::vector<float> outline = StarOutline(64);
    int elements = 0;
    for (auto _ : state)
    {
        TESStesselator* tess = tessNewTess(nullptr);
        tessAddContour(tess, 2, outline.data(), sizeof(float) * 2, 64);
        tessTesselate(tess, TESS_WINDING_ODD, TESS_POLYGONS, polySize, 2, nullptr);
        elements = tessGetElementCount(tess);
        benchmark::DoNotOptimize(tessGetElements(tess));
        tessDeleteTess(tess);
    }
    state.counters["pieces"] = elements;
}

void BM_ConvexDecompositionOf8(benchmark::State& state)
{
    Cut(state, 8);
}
BENCHMARK(BM_ConvexDecompositionOf8)->Unit(benchmark::kMicrosecond);

void BM_GluTrianglesOnly(benchmark::State& state)
{
    Cut(state, 3);
}
BENCHMARK(BM_GluTrianglesOnly)->Unit(benchmark::kMicrosecond);
}

BENCHMARK_MAIN();
