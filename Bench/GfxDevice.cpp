// The device's vector kernels (skinning, batch transform, sprite writing, 4x4 products) against
// straightforward Eigen code written for the same layouts and against the portable reference, and
// the texture-identifier map's find and insert against the hash maps a user would pick instead.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <unordered_map>
#include <vector>

#if VARAV_HAVE_EIGEN
#include <Eigen/Dense>
#endif
#if VARAV_BENCH_HAS_ABSL
#include <absl/container/flat_hash_map.h>
#endif

#include "Runtime/GfxDevice/TextureIDToNameMap.h"
#include "Runtime/GfxDevice/VectorKernels.h"

namespace
{
// Runs each vector kernel over fixed pseudo-random data beside a scalar and, where available, an
// Eigen counterpart, then does the same for texture-id maps. The kernel benchmarks take the
// function or kernel table as a template argument, so one body times both implementations. Inputs
// come from seeded generators, and the Eigen versions reuse the same seeds and sizes, so rival
// implementations process identical values. Buffers are prepared before the timed loops, except
// that the map insertion benchmark builds a new map in each iteration. Rates are reported per
// vertex, matrix product or map operation.
const int kVertexCount = 4096;
const int kBoneCount = 32;

// The same n and seed give the same values in [-1, 1) on every call, which is what lets separate
// benchmarks share an input without sharing a buffer.
std::vector<float> RandomFloats(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> v(n);
    for (float& f : v)
        f = d(rng);
    return v;
}

// Thirty-two matrices cut from one run of 512 floats, 64 bytes each. Callers that need a single
// transform take element 0 or 1.
std::vector<Matrix4x4f> RandomBones()
{
    std::vector<float> f = RandomFloats(kBoneCount * 16, 3);
    std::vector<Matrix4x4f> bones(kBoneCount);
    for (int i = 0; i < kBoneCount; ++i)
    {
        std::memcpy(bones[i].m_Data, &f[size_t(i) * 16], 64);
        // With column-major storage these four elements are the bottom row. Setting it to 0, 0, 0,
        // 1 makes each matrix affine, so a transformed point keeps w = 1 and needs no divide.
        bones[i][3] = bones[i][7] = bones[i][11] = 0.0f;
        bones[i][15] = 1.0f;
    }
    return bones;
}

// The weights add up to 1, so a blend of affine bones stays affine up to rounding. The odd
// multipliers scatter the bone reads: vertex 1 uses bones 1, 7, 13 and 5, while vertex 32 uses
// bone 0 four times.
std::vector<BoneInfluence> FourBoneInfluences()
{
    std::vector<BoneInfluence> in(kVertexCount);
    for (int v = 0; v < kVertexCount; ++v)
        in[v] = BoneInfluence{{0.4f, 0.3f, 0.2f, 0.1f}, {v % kBoneCount, (v * 7) % kBoneCount, (v * 13) % kBoneCount, (v * 5) % kBoneCount}};
    return in;
}

// Position, normal and tangent (40 bytes), four bones.
template <SkinKernel Kernel>
void BM_Skin4BonesPosNormalTangent(benchmark::State& state)
{
    const std::vector<Matrix4x4f> bones = RandomBones();
    const std::vector<BoneInfluence> influences = FourBoneInfluences();
    const std::vector<float> src = RandomFloats(size_t(kVertexCount) * 10, 1);
    std::vector<float> dst(src.size());
    for (auto _ : state)
    {
        // The source is passed as a begin and end pointer; ten floats per vertex give the 40-byte
        // layout.
        Kernel(bones.data(), src.data(), src.data() + src.size(), influences.data(), dst.data());
        benchmark::DoNotOptimize(dst.data());
        // Together with the line above, this makes the compiler treat the output as read, so the
        // stores cannot be dropped as dead.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK_TEMPLATE(BM_Skin4BonesPosNormalTangent, &SkinNEON4BonesPosNormalTangent)->Name("BM_Skin4Bones/SSE2");
BENCHMARK_TEMPLATE(BM_Skin4BonesPosNormalTangent, &ScalarKernels::SkinNEON4BonesPosNormalTangent)->Name("BM_Skin4Bones/Scalar");

// Batch transform: position, normal, colour and uv0 from a 36-byte stream into a packed stream.
template <TransformVerticesKernel const* Table>
void BM_TransformVertices(benchmark::State& state)
{
    // Nine floats per vertex: position at byte 0, normal at 12, then colour and uv0 at 24, which
    // take the remaining 12 bytes.
    const int stride = 36;
    const std::vector<float> src = RandomFloats(size_t(kVertexCount) * stride / 4, 2);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(src.data());
    std::vector<uint8_t> dst(size_t(kVertexCount) * stride);
    const Matrix4x4f m = RandomBones()[0];
    // The kernel is picked from the table once, before the loop, so the lookup is not part of the
    // measurement.
    const TransformVerticesKernel kernel = Table[TransformVerticesKernelIndex(kTransformFormPositionNormal, 12)];
    for (auto _ : state)
    {
        kernel(bytes, bytes + src.size() * 4, bytes + 24, &m, dst.data(), stride, bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK_TEMPLATE(BM_TransformVertices, TransformVerticesNEON)->Name("BM_TransformVertices/SSE2");
BENCHMARK_TEMPLATE(BM_TransformVertices, ScalarKernels::TransformVerticesNEON)->Name("BM_TransformVertices/Scalar");

template <TransformSpriteKernel Kernel>
void BM_SpriteVerticesNormals(benchmark::State& state)
{
    // Five floats per source vertex, a position and a uv, expand to 52 bytes in the destination;
    // the Eigen version below spells out that layout.
    const std::vector<float> src = RandomFloats(size_t(kVertexCount) * 5, 4);
    std::vector<uint8_t> dst(size_t(kVertexCount) * 52);
    const Matrix4x4f m = RandomBones()[1];
    for (auto _ : state)
    {
        Kernel(src.data(), src.data() + src.size(), &m, dst.data(), 0xFFFFFFFFu);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK_TEMPLATE(BM_SpriteVerticesNormals, &TransformSpriteVerticesNormalsNEON)->Name("BM_SpriteVerticesNormals/SSE2");
BENCHMARK_TEMPLATE(BM_SpriteVerticesNormals, &ScalarKernels::TransformSpriteVerticesNormalsNEON)->Name("BM_SpriteVerticesNormals/Scalar");

// Multiplies each matrix by its neighbour, wrapping from 31 back to 0. The results go to a
// separate array, so the inputs stay the same in every iteration.
template <void (*Multiply)(const float*, const float*, float*)>
void BM_Multiply4x4(benchmark::State& state)
{
    const std::vector<Matrix4x4f> m = RandomBones();
    std::vector<Matrix4x4f> out(kBoneCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kBoneCount; ++i)
            Multiply(m[i].m_Data, m[(i + 1) % kBoneCount].m_Data, out[i].m_Data);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBoneCount);
}
BENCHMARK_TEMPLATE(BM_Multiply4x4, &SSE2Kernels::MultiplyMatrices4x4)->Name("BM_Multiply4x4/SSE2");
BENCHMARK_TEMPLATE(BM_Multiply4x4, &ScalarKernels::MultiplyMatrices4x4)->Name("BM_Multiply4x4/Scalar");

#if VARAV_HAVE_EIGEN
// Fixed-size Eigen matrices may need stricter alignment than the default allocator guarantees,
// hence Eigen's own allocator.
typedef std::vector<Eigen::Matrix4f, Eigen::aligned_allocator<Eigen::Matrix4f>> EigenMatrices;

// Copies the same bones into aligned Eigen storage. Map reads the raw floats as column-major,
// Eigen's default order, and does not require them to be aligned.
EigenMatrices EigenBones()
{
    const std::vector<Matrix4x4f> bones = RandomBones();
    EigenMatrices e(kBoneCount);
    for (int i = 0; i < kBoneCount; ++i)
        e[i] = Eigen::Map<const Eigen::Matrix4f>(bones[i].m_Data);
    return e;
}

// What a user would write: blend four bone matrices, transform the point and the two directions.
void BM_Skin4Bones_Eigen(benchmark::State& state)
{
    const EigenMatrices bones = EigenBones();
    const std::vector<BoneInfluence> influences = FourBoneInfluences();
    const std::vector<float> src = RandomFloats(size_t(kVertexCount) * 10, 1);
    std::vector<float> dst(src.size());
    for (auto _ : state)
    {
        for (int v = 0; v < kVertexCount; ++v)
        {
            const BoneInfluence& in = influences[v];
            // The declared matrix type forces the blend to be evaluated once here. With auto it
            // would remain an expression and be recomputed at each of the three uses below.
            const Eigen::Matrix4f m = bones[in.boneIndex[0]] * in.weight[0] + bones[in.boneIndex[1]] * in.weight[1] +
                                      bones[in.boneIndex[2]] * in.weight[2] + bones[in.boneIndex[3]] * in.weight[3];
            const float* s = &src[size_t(v) * 10];
            float* d = &dst[size_t(v) * 10];
            Eigen::Map<Eigen::Vector3f> position(d), normal(d + 3), tangent(d + 6);
            position = (m * Eigen::Vector4f(s[0], s[1], s[2], 1.0f)).head<3>();
            // Directions use only the upper 3x3 block, which leaves out the translation, and they
            // are not renormalised afterwards.
            normal = m.topLeftCorner<3, 3>() * Eigen::Map<const Eigen::Vector3f>(s + 3);
            tangent = m.topLeftCorner<3, 3>() * Eigen::Map<const Eigen::Vector3f>(s + 6);
            // The tangent's fourth component is carried over unchanged.
            d[9] = s[9];
        }
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(BM_Skin4Bones_Eigen);

void BM_TransformVertices_Eigen(benchmark::State& state)
{
    const int stride = 36;
    const std::vector<float> src = RandomFloats(size_t(kVertexCount) * stride / 4, 2);
    std::vector<uint8_t> dst(size_t(kVertexCount) * stride);
    const Eigen::Matrix4f m = EigenBones()[0];
    for (auto _ : state)
    {
        for (int v = 0; v < kVertexCount; ++v)
        {
            const float* s = &src[size_t(v) * 9];
            uint8_t* d = &dst[size_t(v) * stride];
            const Eigen::Vector3f p = (m * Eigen::Vector4f(s[0], s[1], s[2], 1.0f)).head<3>();
            const Eigen::Vector3f n = m.topLeftCorner<3, 3>() * Eigen::Map<const Eigen::Vector3f>(s + 3);
            // Writes the packed layout through byte offsets: position at 0, normal at 12, and the
            // untouched 12 bytes of colour and uv0 at 24.
            std::memcpy(d, p.data(), 12);
            std::memcpy(d + 12, n.data(), 12);
            std::memcpy(d + 24, s + 6, 12);
        }
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(BM_TransformVertices_Eigen);

void BM_SpriteVerticesNormals_Eigen(benchmark::State& state)
{
    const std::vector<float> src = RandomFloats(size_t(kVertexCount) * 5, 4);
    std::vector<uint8_t> dst(size_t(kVertexCount) * 52);
    const Eigen::Matrix4f m = EigenBones()[1];
    const uint32_t color = 0xFFFFFFFFu;
    for (auto _ : state)
    {
        // The normal is the negated third column, which is the matrix applied to (0, 0, -1). It
        // and the tangent are the same for the whole batch, so they are worked out once per
        // iteration rather than per vertex.
        const Eigen::Vector3f normal = -m.col(2).head<3>();
        const Eigen::Vector4f tangent = m * Eigen::Vector4f(1, 0, 0, -1);
        for (int v = 0; v < kVertexCount; ++v)
        {
            const float* s = &src[size_t(v) * 5];
            uint8_t* d = &dst[size_t(v) * 52];
            const Eigen::Vector3f p = (m * Eigen::Vector4f(s[0], s[1], s[2], 1.0f)).head<3>();
            // The 52 bytes are position at 0, normal at 12, colour at 24, uv at 28 and tangent at
            // 36.
            std::memcpy(d, p.data(), 12);
            std::memcpy(d + 12, normal.data(), 12);
            std::memcpy(d + 24, &color, 4);
            std::memcpy(d + 28, s + 3, 8);
            std::memcpy(d + 36, tangent.data(), 16);
        }
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(BM_SpriteVerticesNormals_Eigen);

void BM_Multiply4x4_Eigen(benchmark::State& state)
{
    const EigenMatrices m = EigenBones();
    EigenMatrices out(kBoneCount);
    for (auto _ : state)
    {
        // Writing each product without a temporary through noalias is valid because out never
        // overlaps m.
        for (int i = 0; i < kBoneCount; ++i)
            out[i].noalias() = m[i] * m[(i + 1) % kBoneCount];
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kBoneCount);
}
BENCHMARK(BM_Multiply4x4_Eigen);
#endif

// Texture ids as the device hands them out: consecutive from 11, a few thousand live textures.
const int kTextureCount = 4096;

// Holds each id from 11 to 4106 once, shuffled with a fixed seed. Each lookup therefore hits, in
// an order unrelated to insertion.
std::vector<int32_t> LookupOrder()
{
    std::vector<int32_t> ids(kTextureCount);
    for (int i = 0; i < kTextureCount; ++i)
        ids[i] = 11 + i;
    std::mt19937 rng(9);
    std::shuffle(ids.begin(), ids.end(), rng);
    return ids;
}

// Gives the device's map the same Insert and Find interface as the two wrappers below, so the
// benchmark templates can take any of them.
struct VaravTextureMap
{
    TextureIDToNameMap map{0};
    void Insert(int32_t id, int32_t name)
    {
        // Room for one more entry is requested before each insertion, so the cost of growing is
        // counted as it is for the other maps.
        map.ResizeDelta(1);
        map.InsertNoResize(id, name);
    }
    int32_t Find(int32_t id) const { return map.FindValue(id); }
};
// A missing id yields 0, which cannot be confused with a stored name here because the benchmarks
// number names from 1. Inserting an id that is already present would keep the old name.
struct StdTextureMap
{
    std::unordered_map<int32_t, int32_t> map;
    void Insert(int32_t id, int32_t name) { map.emplace(id, name); }
    int32_t Find(int32_t id) const
    {
        auto it = map.find(id);
        return it == map.end() ? 0 : it->second;
    }
};
#if VARAV_BENCH_HAS_ABSL
// Follows the same rules as StdTextureMap, including 0 for a missing id, so that only the
// container differs.
struct AbslTextureMap
{
    absl::flat_hash_map<int32_t, int32_t> map;
    void Insert(int32_t id, int32_t name) { map.emplace(id, name); }
    int32_t Find(int32_t id) const
    {
        auto it = map.find(id);
        return it == map.end() ? 0 : it->second;
    }
};
#endif

template <class Map>
void BM_TextureMapInsert(benchmark::State& state)
{
    for (auto _ : state)
    {
        // A new map per iteration puts construction, growth from empty and destruction inside the
        // timed loop; nothing is reserved in advance.
        Map map;
        for (int i = 0; i < kTextureCount; ++i)
            map.Insert(11 + i, i + 1);
        // Reading one entry back, here the name 1, gives the compiler a result that depends on the
        // finished map.
        benchmark::DoNotOptimize(map.Find(11));
    }
    state.SetItemsProcessed(state.iterations() * kTextureCount);
}

// The map is filled before timing starts, so only lookups are measured.
template <class Map>
void BM_TextureMapFind(benchmark::State& state)
{
    Map map;
    for (int i = 0; i < kTextureCount; ++i)
        map.Insert(11 + i, i + 1);
    const std::vector<int32_t> order = LookupOrder();
    for (auto _ : state)
    {
        // Adding up the names makes the result depend on each lookup, so none can be skipped. The
        // total is 4096 * 4097 / 2 = 8390656.
        int64_t sum = 0;
        for (int32_t id : order)
            sum += map.Find(id);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTextureCount);
}

BENCHMARK_TEMPLATE(BM_TextureMapInsert, VaravTextureMap);
BENCHMARK_TEMPLATE(BM_TextureMapInsert, StdTextureMap);
BENCHMARK_TEMPLATE(BM_TextureMapFind, VaravTextureMap);
BENCHMARK_TEMPLATE(BM_TextureMapFind, StdTextureMap);
#if VARAV_BENCH_HAS_ABSL
BENCHMARK_TEMPLATE(BM_TextureMapInsert, AbslTextureMap);
BENCHMARK_TEMPLATE(BM_TextureMapFind, AbslTextureMap);
#endif
} // namespace

BENCHMARK_MAIN();
