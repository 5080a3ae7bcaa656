// Scene culling by planes over 10,000 nodes: the culling entry (plane test, then the node rules
// of layer, removal, LOD and layer distance) against a plain loop of box-versus-six-planes tests
// over the same boxes, which is what the cull costs without its node rules.

#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/SceneCulling.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
const int kNodeCount = 10000;

class StubRenderer : public BaseRenderer
{
public:
    StubRenderer() : BaseRenderer(1) {}
    void Render(int, const VertexChannelBindings&) override {}
    void UpdateTransformInfo() override {}
    int GetLayer() const override { return 0; }
    int GetMaterialCount() const override { return 0; }
    int32_t GetMaterial(int) const override { return 0; }
};

struct Scene
{
    StubRenderer renderer;
    std::vector<SceneNode> nodes;
    std::vector<AABB> bounds;
    SceneCullingParameters parameters;

    Scene() : nodes(kNodeCount), bounds(kNodeCount)
    {
        // Boxes scattered over a 200-unit cube around a view volume of 100 units, so that about
        // an eighth pass the planes.
        uint32_t seed = 12345;
        auto next = [&seed]() {
            seed = seed * 1664525u + 1013904223u;
            return static_cast<float>(seed >> 8) / 16777216.0f;
        };
        for (int i = 0; i < kNodeCount; ++i)
        {
            nodes[i].renderer = &renderer;
            nodes[i].layer = static_cast<uint32_t>(i % 4);
            bounds[i] = AABB(Vector3f(next() * 200.0f - 50.0f, next() * 200.0f - 50.0f, next() * 200.0f - 50.0f),
                             Vector3f(0.5f + next(), 0.5f + next(), 0.5f + next()));
        }
        const Vector4f planes[6] = {Vector4f(1, 0, 0, 0), Vector4f(-1, 0, 0, 100), Vector4f(0, 1, 0, 0),
                                    Vector4f(0, -1, 0, 100), Vector4f(0, 0, 1, 0), Vector4f(0, 0, -1, 100)};
        for (int i = 0; i < 6; ++i)
            parameters.cullingPlanes[i] = planes[i];
        parameters.cullingPlaneCount = 6;
        parameters.cullingMask = ~0u;
        parameters.layerCull = 2;
        parameters.renderers[kDynamicRenderers].nodes = nodes.data();
        parameters.renderers[kDynamicRenderers].bounds = bounds.data();
        parameters.renderers[kDynamicRenderers].rendererCount = kNodeCount;
    }
};

void BM_CullSceneFrustum(benchmark::State& state)
{
    Scene scene;
    CullingOutput output;
    CreateCullingOutput(scene.parameters.renderers, output);
    for (auto _ : state)
    {
        CullSceneFrustum(scene.parameters, output);
        benchmark::DoNotOptimize(output.visible[kDynamicRenderers].size);
    }
    state.counters["visible"] = output.visible[kDynamicRenderers].size;
    state.SetItemsProcessed(state.iterations() * kNodeCount);
    DestroyCullingOutput(output);
}
BENCHMARK(BM_CullSceneFrustum);

// The baseline: the same boxes against the same six planes, indices written to a preallocated list.
void BM_PlainBoxPlanesLoop(benchmark::State& state)
{
    Scene scene;
    std::vector<int32_t> visible(kNodeCount);
    const Vector4f* planes = scene.parameters.cullingPlanes;
    for (auto _ : state)
    {
        int count = 0;
        for (int i = 0; i < kNodeCount; ++i)
        {
            const AABB& box = scene.bounds[static_cast<size_t>(i)];
            bool inside = true;
            for (int p = 0; p < 6 && inside; ++p)
            {
                const float reach = std::fabs(planes[p].x) * box.m_Extent.x + std::fabs(planes[p].y) * box.m_Extent.y +
                                    std::fabs(planes[p].z) * box.m_Extent.z;
                const float d = planes[p].x * box.m_Center.x + planes[p].y * box.m_Center.y + planes[p].z * box.m_Center.z + planes[p].w;
                inside = d + reach >= 0.0f;
            }
            if (inside)
                visible[static_cast<size_t>(count++)] = i;
        }
        benchmark::DoNotOptimize(count);
        benchmark::DoNotOptimize(visible.data());
    }
    state.SetItemsProcessed(state.iterations() * kNodeCount);
}
BENCHMARK(BM_PlainBoxPlanesLoop);
}

BENCHMARK_MAIN();
