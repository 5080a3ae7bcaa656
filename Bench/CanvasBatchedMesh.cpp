// The canvas's batched-mesh build at 100 and 1000 quads (its overlap test is quadratic in the
// items), against a stable sort by material and texture followed by one draw per item: the same
// vertices and indices written into a mesh in that order, each item then drawn as its own range of
// six indices (no submesh bookkeeping, so a lower bound). Counters give the draws each needs.
//
// The items: a grid of small quads over four materials and two textures, every eighth one a wider
// panel that overlaps its neighbours, the way a canvas mixes icons and backgrounds.

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/UI/CanvasBatchedMesh.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace
{
struct Canvas
{
    std::vector<UI::CanvasRenderItem> items;
    std::vector<std::vector<UI::CanvasVertex>> vertices;
};

Canvas MakeCanvas(int count)
{
    Canvas canvas;
    canvas.items.resize(size_t(count));
    canvas.vertices.resize(size_t(count));
    const int columns = 40;
    for (int i = 0; i < count; ++i)
    {
        const float x = float(i % columns) * 12.0f, y = float(i / columns) * 12.0f;
        const float w = i % 8 == 0 ? 30.0f : 10.0f, h = 10.0f;
        std::vector<UI::CanvasVertex>& quad = canvas.vertices[size_t(i)];
        const float xs[4] = {x, x, x + w, x + w}, ys[4] = {y, y + h, y + h, y};
        for (int v = 0; v < 4; ++v)
            quad.push_back(UI::CanvasVertex{Vector3f(xs[v], ys[v], 0), ColorRGBA32(255, 255, 255, 255), Vector2f(0, 0)});
        UI::CanvasRenderItem& item = canvas.items[size_t(i)];
        item = {};
        item.materialID = 2 + 2 * (i % 4);
        item.textureID = 100 + 2 * ((i / 3) % 2);
        item.matrix = Matrix4x4f::identity;
        item.boundsMin = Vector3f(x, y, 0);
        item.boundsMax = Vector3f(x + w, y + h, 0);
        item.rect = Rectf(x, y, w, h);
        item.color = ColorRGBA32(255, 255, 255, 255);
        item.vertices = quad.data();
        item.vertexCount = 4;
    }
    return canvas;
}

struct Registry
{
    Registry()
    {
        Object::StaticInitialize();
        Mesh::RegisterClass();
        Object::InitializeClasses();
    }
};

void EnsureRegistry()
{
    static Registry registry;
}

void BM_CanvasBatchedMeshBuild(benchmark::State& state)
{
    EnsureRegistry();
    const Canvas canvas = MakeCanvas(int(state.range(0)));
    UI::CanvasBatchedMesh batches;
    for (auto _ : state)
    {
        batches.Build(canvas.items.data(), uint32_t(canvas.items.size()), 1.0f, false, false);
        benchmark::DoNotOptimize(batches.GetMesh());
    }
    state.counters["draws"] = double(batches.GetBatchCount());
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
    batches.Release();
}

// What drawing the items one by one in material order needs: the order, then the mesh the ranges
// are drawn from.
void BM_StableSortThenOneDrawPerItem(benchmark::State& state)
{
    EnsureRegistry();
    const Canvas canvas = MakeCanvas(int(state.range(0)));
    const uint32_t count = uint32_t(canvas.items.size());
    std::vector<uint32_t> order(count);
    std::vector<uint16_t> indices(6 * size_t(count));
    for (auto _ : state)
    {
        for (uint32_t i = 0; i < count; ++i)
            order[i] = i;
        std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
            const UI::CanvasRenderItem& x = canvas.items[a];
            const UI::CanvasRenderItem& y = canvas.items[b];
            return x.materialID != y.materialID ? x.materialID < y.materialID : x.textureID < y.textureID;
        });
        Mesh* mesh = static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        mesh->ResetToDefaults();
        VertexStreamsLayout streams = {};
        streams.channelMasks[0] = kShaderChannelMaskVertex | kShaderChannelMaskColor | kShaderChannelMaskTexCoord0;
        mesh->ResizeVertices(4 * count, streams.channelMasks[0], streams, kVertexChannelsFullPrecision);
        mesh->SetSubMeshCount(1);
        const VertexData& vd = mesh->GetVertexData();
        StrideIterator<Vector3f> positions = vd.GetVertexBegin();
        StrideIterator<ColorRGBA32> colors = vd.GetColorBegin();
        StrideIterator<Vector2f> uvs = vd.GetUVBegin(0);
        for (uint32_t k = 0; k < count; ++k)
        {
            const UI::CanvasRenderItem& item = canvas.items[order[k]];
            for (uint32_t v = 0; v < 4; ++v)
            {
                positions[4 * k + v] = item.matrix.MultiplyPoint3(item.vertices[v].position);
                colors[4 * k + v] = item.vertices[v].color;
                uvs[4 * k + v] = item.vertices[v].uv;
            }
            const uint16_t b = uint16_t(4 * k);
            const uint16_t quad[6] = {b, uint16_t(b + 1), uint16_t(b + 2), uint16_t(b + 2), uint16_t(b + 3), b};
            std::copy(quad, quad + 6, indices.begin() + 6 * ptrdiff_t(k));
        }
        mesh->SetTriangles(indices.data(), int(indices.size()), 0, kPrimitiveTriangles, Mesh::k16BitIndices | Mesh::kDontComputeSubMeshInfo);
        mesh->RecalculateBounds();
        benchmark::DoNotOptimize(mesh);
        DeleteObject(mesh);
    }
    state.counters["draws"] = double(count);
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
} // namespace

BENCHMARK(BM_CanvasBatchedMeshBuild)->Arg(100)->Arg(1000);
BENCHMARK(BM_StableSortThenOneDrawPerItem)->Arg(100)->Arg(1000);

BENCHMARK_MAIN();
