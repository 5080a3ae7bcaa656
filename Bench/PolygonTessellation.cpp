// The baseline of the polygon triangulator's managed benchmark (Bench/Zorva/TriangulatorBench.cs):
// GLU's tessellator on the same star-shaped outlines of 100 to 1000 points, triangles only.

#include <benchmark/benchmark.h>

#include <GL/glu.h>

#include <cmath>
#include <vector>

namespace
{
// The managed benchmark's outline: radius 1 + 0.3 sin(7a) + 0.15 cos(13a), in single precision.
std::vector<GLdouble> Outline(int n)
{
    std::vector<GLdouble> points(static_cast<size_t>(n) * 3, 0.0);
    for (int i = 0; i < n; ++i)
    {
        const double angle = 2.0 * M_PI * i / n;
        const double radius = 1.0 + 0.3 * std::sin(7.0 * angle) + 0.15 * std::cos(13.0 * angle);
        points[3 * i] = static_cast<float>(radius * std::cos(angle));
        points[3 * i + 1] = static_cast<float>(radius * std::sin(angle));
    }
    return points;
}

struct Collected
{
    std::vector<int> indices;
};

void GLAPIENTRY OnVertex(void* vertex, void* data)
{
    static_cast<Collected*>(data)->indices.push_back(static_cast<int>(reinterpret_cast<intptr_t>(vertex)));
}
// Asking for edge flags keeps GLU to separate triangles, as the ear clipper gives them.
void GLAPIENTRY OnEdgeFlag(GLboolean, void*) {}

void GluTessellator(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    std::vector<GLdouble> points = Outline(n);
    GLUtesselator* tess = gluNewTess();
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&OnVertex));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<_GLUfuncptr>(&OnEdgeFlag));
    gluTessNormal(tess, 0.0, 0.0, 1.0);
    Collected collected;
    collected.indices.reserve(static_cast<size_t>(n) * 3);
    for (auto _ : state)
    {
        collected.indices.clear();
        gluTessBeginPolygon(tess, &collected);
        gluTessBeginContour(tess);
        for (int i = 0; i < n; ++i)
            gluTessVertex(tess, &points[3 * i], reinterpret_cast<void*>(static_cast<intptr_t>(i)));
        gluTessEndContour(tess);
        gluTessEndPolygon(tess);
        benchmark::DoNotOptimize(collected.indices.data());
    }
    state.counters["triangles"] = static_cast<double>(collected.indices.size() / 3);
    gluDeleteTess(tess);
}
BENCHMARK(GluTessellator)->Arg(100)->Arg(250)->Arg(500)->Arg(1000)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
