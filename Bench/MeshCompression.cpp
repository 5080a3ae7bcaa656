// Unpacking a quantised mesh (CompressedMesh::Decompress, at the three levels) in MB/s of the
// vertex and index bytes it produces, with meshoptimizer's vertex and index decoders on the same
// mesh's full-precision bytes as a yardstick. The mesh is a 128 x 128 grid of position, normal,
// tangent and uv0 (16,384 vertices, 97,026 indices).

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Mesh/CompressedMesh.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Mesh/RefCountedNameString.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

#if VARAV_BENCH_HAS_MESHOPTIMIZER
#include <meshoptimizer.h>
#endif

namespace
{
// The highest vertex index is 128 * 128 - 1 = 16383, which fits the 16-bit indices the
// meshoptimizer benchmark decodes to. A grid above 256 a side would not fit.
const int kGrid = 128;

// The vertex arrays run in parallel: entry i of each describes vertex i, and indices refers to
// those positions.
struct GridMesh
{
    std::vector<Vector3f> positions, normals;
    std::vector<Vector4f> tangents;
    std::vector<Vector2f> uvs;
    std::vector<uint32_t> indices;
};

// A gently waved sheet, so that the packed ranges are not degenerate.
const GridMesh& Grid()
{
    // Built on the first call and kept for the whole run, so references to it stay valid and every
    // benchmark works on identical data.
    static const GridMesh grid = [] {
        GridMesh g;
        for (int y = 0; y < kGrid; ++y)
            for (int x = 0; x < kGrid; ++x)
            {
                // Dividing by kGrid - 1 puts the last row and column at exactly 1, so the UVs
                // cover 0 to 1 and the sheet covers 0 to 10.
                const float fx = float(x) / (kGrid - 1), fy = float(y) / (kGrid - 1);
                const float h = 0.1f * std::sin(fx * 12.0f) * std::cos(fy * 9.0f);
                g.positions.push_back(Vector3f(fx * 10.0f, h, fy * 10.0f));
                // With y fixed at 1 the length is at least 1, so the division below cannot be by
                // zero.
                const Vector3f n(-1.2f * std::cos(fx * 12.0f) * std::cos(fy * 9.0f) * 0.1f, 1.0f, 0.09f * std::sin(fx * 12.0f));
                g.normals.push_back(n / Magnitude(n));
                g.tangents.push_back(Vector4f(1, 0, 0, 1));
                g.uvs.push_back(Vector2f(fx, fy));
            }
        // Both loops stop one short of the edge because each step uses the next row and column:
        // 127 * 127 quads of two triangles.
        for (int y = 0; y + 1 < kGrid; ++y)
            for (int x = 0; x + 1 < kGrid; ++x)
            {
                // For a = 0 the corners are b = 1, c = 128 and d = 129, giving triangles 0, 128, 1
                // and 1, 128, 129. They share the edge b-c and wind the same way.
                const uint32_t a = uint32_t(y * kGrid + x), b = a + 1, c = a + kGrid, d = c + 1;
                for (uint32_t i : {a, c, b, b, c, d})
                    g.indices.push_back(i);
            }
        return g;
    }();
    return grid;
}

// Each benchmark calls this before it creates a mesh. The static initialiser runs the registration
// once, however many benchmarks or repetitions follow.
void InitObjects()
{
    static const bool done = [] {
        Object::StaticInitialize();
        Mesh::RegisterClass();
        Object::InitializeClasses();
        CommonNameStrings::StaticInitialize();
        return true;
    }();
    (void)done;
}

Mesh* NewMesh()
{
    return static_cast<Mesh*>(Object::CreateByClassID(Mesh::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
}

// The caller owns the result and releases it with DeleteObject, as the benchmarks do at their end.
Mesh* NewGridMesh()
{
    const GridMesh& g = Grid();
    Mesh* mesh = NewMesh();
    const int n = int(g.positions.size());
    mesh->SetVertices(g.positions.data(), n);
    mesh->SetNormals(g.normals.data(), n);
    mesh->SetTangents(g.tangents.data(), n);
    mesh->SetUV(0, g.uvs.data(), n);
    mesh->SetTriangles(g.indices.data(), int(g.indices.size()), 0, kPrimitiveTriangles, 0);
    return mesh;
}

// Serves as the numerator of the MB/s figure, so throughput is measured on the unpacked size and
// not on the compressed one.
int64_t DecompressedBytes(const Mesh& mesh)
{
    return int64_t(mesh.GetVertexData().GetDataSize()) + int64_t(mesh.GetIndexBuffer().size());
}

void BM_CompressedMeshDecompress(benchmark::State& state)
{
    InitObjects();
    Mesh* source = NewGridMesh();
    CompressedMesh compressed;
    // Compression happens once, before the loop. The benchmark argument, 1 to 3, is passed on as
    // the level.
    compressed.Compress(*source, int(state.range(0)));
    Mesh* target = NewMesh();
    for (auto _ : state)
    {
        // The same target is unpacked into on every iteration, so creating a mesh is not part of
        // the time.
        compressed.Decompress(*target);
        benchmark::DoNotOptimize(target->GetVertexData().GetDataPtr());
    }
    // Read after the loop, because the target has no data until it has been decompressed, and
    // before DeleteObject releases it.
    state.SetBytesProcessed(state.iterations() * DecompressedBytes(*target));
    state.counters["vertices"] = double(target->GetVertexCount());
    DeleteObject(target);
    DeleteObject(source);
}
BENCHMARK(BM_CompressedMeshDecompress)->Arg(1)->Arg(2)->Arg(3)->ArgName("level")->Unit(benchmark::kMicrosecond);

#if VARAV_BENCH_HAS_MESHOPTIMIZER
void BM_MeshoptimizerDecode(benchmark::State& state)
{
    InitObjects();
    Mesh* source = NewGridMesh();
    const VertexData& vd = source->GetVertexData();
    const size_t count = vd.GetVertexCount();
    // The vertex data is encoded as one interleaved block with the stride of stream 0, so this
    // relies on all the channels lying in that stream.
    const size_t stride = vd.GetStream(0).stride;
    // The bound is the worst-case size. The buffer is then cut to the length the encoder returns,
    // because the decoder must be given the exact encoded size.
    std::vector<uint8_t> encodedVertices(meshopt_encodeVertexBufferBound(count, stride));
    encodedVertices.resize(meshopt_encodeVertexBuffer(encodedVertices.data(), encodedVertices.size(), vd.GetDataPtr(), count, stride));
    const GridMesh& g = Grid();
    std::vector<uint8_t> encodedIndices(meshopt_encodeIndexBufferBound(g.indices.size(), count));
    encodedIndices.resize(meshopt_encodeIndexBuffer(encodedIndices.data(), encodedIndices.size(), g.indices.data(), g.indices.size()));
    std::vector<uint8_t> vertices(count * stride);
    std::vector<uint16_t> indices(g.indices.size());
    for (auto _ : state)
    {
        // Both decoders return an int status. Feeding their sum to DoNotOptimize keeps the two
        // calls from being removed.
        int rv = meshopt_decodeVertexBuffer(vertices.data(), count, stride, encodedVertices.data(), encodedVertices.size());
        int ri = meshopt_decodeIndexBuffer(indices.data(), indices.size(), sizeof(uint16_t), encodedIndices.data(), encodedIndices.size());
        benchmark::DoNotOptimize(rv + ri);
        benchmark::DoNotOptimize(vertices.data());
    }
    // Counts decoded bytes, two for each 16-bit index, to match the way the decompression
    // benchmark counts its output.
    state.SetBytesProcessed(state.iterations() * int64_t(vertices.size() + indices.size() * 2));
    state.counters["encoded_bytes"] = double(encodedVertices.size() + encodedIndices.size());
    DeleteObject(source);
}
BENCHMARK(BM_MeshoptimizerDecode)->Unit(benchmark::kMicrosecond);
#endif

// The stored size, for the comparison of what each form costs on disk.
void BM_CompressedMeshStoredSize(benchmark::State& state)
{
    InitObjects();
    Mesh* source = NewGridMesh();
    CompressedMesh compressed;
    // Each pass compresses the same source at the same level into the same object, so the sizes
    // read below are those of the last pass.
    for (auto _ : state)
        compressed.Compress(*source, int(state.range(0)));
    // A generic lambda, so that it accepts every packed member whatever its type. It counts the
    // bytes in GetData alone.
    const auto bytes = [](const auto& v) { return double(v.GetData().size()); };
    state.counters["packed_bytes"] = bytes(compressed.m_Vertices) + bytes(compressed.m_UV) + bytes(compressed.m_Normals) +
                                     bytes(compressed.m_Tangents) + bytes(compressed.m_NormalSigns) +
                                     bytes(compressed.m_TangentSigns) + bytes(compressed.m_Triangles);
    DeleteObject(source);
}
BENCHMARK(BM_CompressedMeshStoredSize)->Arg(1)->Arg(2)->Arg(3)->ArgName("level")->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
