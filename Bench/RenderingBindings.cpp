// The rendering bindings on the embedded runtime: Mesh.vertices read and written for 65,000
// vertices from C#, one way against a memcpy of the same 780,000 bytes and both ways against
// Marshal.Copy out and back; Material.SetColor by name (interning on every call) against a C#
// dictionary of ids and the id form; a call of an empty internal call as the floor of any
// crossing; and the material property block's append and first-match lookup against a
// std::vector of (name, value) pairs. Static batching: the combiner's sort of 5,000 renderers
// against std::sort of the same (material, lightmap) keys, and InternalCombineVertices of their
// 60,000 vertices against a glm loop placing the same positions and normals; and
// GeometryUtility.TestPlanesAABB over 10^6 boxes against the same test in C++ with glm. An
// internal call against a DllImport("__Internal") of the same C function; and 10,000 GL.Vertex3
// calls of one GL.Begin (lines) against one glDrawArrays of the same 10,000 vertices from a
// client array, each finished on the pbuffer device. A text generator's Populate that hits its
// cache against PopulateAlways of the same 100 characters.
//
//   BenchRenderingBindings [--benchmark_...]   (run by hand, never from the tests)

#include <benchmark/benchmark.h>

#include <glm/glm.hpp>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "Runtime/Camera/Scripting/CameraBindings.h"
#include "Runtime/Camera/Scripting/SceneUtilityBindings.h"
#include "Platform/GLES/GLDispatch.h"
#include "Runtime/LegacyEffects/Scripting/LegacyEffectsBindings.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Mesh/Scripting/MeshBindings.h"
#include "Runtime/Mesh/Scripting/StaticBatchingUtilityBindings.h"
#include "Runtime/Mono/Bindings/BindingHelpers.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Tests/Runtime/Mono/RenderingBindings/RenderingBindingsTestSupport.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"

extern "C" __attribute__((visibility("default"))) int VaravBenchAddOne(int value)
{
    return value + 1;
}

namespace
{
constexpr int kVertices = 65000;
constexpr int kGLVertices = 10000;
constexpr int kCallsPerRound = 1000;
constexpr int kProperties = 64;
constexpr int kRenderers = 5000;
constexpr int kVerticesPerMesh = 12;
constexpr int kBoxes = 1000000;

MonoClass* gBench = nullptr;
MonoClass* gBatching = nullptr;
MonoClass* gGL = nullptr;
MonoClass* gTextGenerator = nullptr;
constexpr int kGeneratedCharacters = 100;

void CallStatic(const char* name, int argument, MonoClass* klass = gBench)
{
    MonoMethod* method = mono_class_get_method_from_name(klass, name, 1);
    void* arguments[] = {&argument};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, nullptr, arguments, &exception);
    if (exception != nullptr)
        std::abort();
}

void EmptyInternalCall()
{
}

void RegisterBenchCalls()
{
    RegisterRenderingBindingsForTests();
    RegisterSceneUtilityBindings();
    RegisterProjectorBindings();
    RegisterOcclusionAndFlareBindings();
    RegisterStaticBatchingUtilityBindings();
    BindingHelpers::Register("RenderingBench.MeshBench::Empty", &EmptyInternalCall);
    BindingHelpers::Register("RenderingBench.GLBench::AddOne", &VaravBenchAddOne);
    RegisterGLBindings();
}

void BM_GetVertices(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("GetVertices", 1);
    state.SetBytesProcessed(state.iterations() * kVertices * 12);
}

void BM_SetVertices(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("SetVertices", 1);
    state.SetBytesProcessed(state.iterations() * kVertices * 12);
}

void BM_MemcpyVertices(benchmark::State& state)
{
    std::vector<float> source(size_t(kVertices) * 3, 1.0f);
    std::vector<float> destination(source.size());
    for (auto _ : state)
    {
        std::memcpy(destination.data(), source.data(), source.size() * sizeof(float));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * kVertices * 12);
}

void BM_RoundTripVertices(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("RoundTripVertices", 1);
    state.SetBytesProcessed(state.iterations() * kVertices * 12 * 2);
}

void BM_MarshalCopyRoundTrip(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("MarshalCopyRoundTrip", 1);
    state.SetBytesProcessed(state.iterations() * kVertices * 12 * 2);
}

void BM_SetColorByName(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("SetColorByName", kCallsPerRound);
    state.SetItemsProcessed(state.iterations() * kCallsPerRound);
}

void BM_SetColorByCachedId(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("SetColorByCachedId", kCallsPerRound);
    state.SetItemsProcessed(state.iterations() * kCallsPerRound);
}

// The floor: C# calling an internal call that does nothing, kCallsPerRound times.
void BM_EmptyInternalCall(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("CallEmpty", kCallsPerRound);
    state.SetItemsProcessed(state.iterations() * kCallsPerRound);
}

// Append kProperties floats, then find each: the block per draw as terrain and sprites use it.
void BM_PropertyBlockAppendAndFind(benchmark::State& state)
{
    MaterialPropertyBlock block(kMemShader);
    float sum = 0.0f;
    for (auto _ : state)
    {
        block.Clear();
        for (int i = 0; i < kProperties; ++i)
            block.AddFloat(i, float(i));
        for (int i = 0; i < kProperties; ++i)
            sum += *block.GetFloat(i);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kProperties);
}

void BM_VectorOfPairsAppendAndFind(benchmark::State& state)
{
    std::vector<std::pair<int, float>> pairs;
    float sum = 0.0f;
    for (auto _ : state)
    {
        pairs.clear();
        for (int i = 0; i < kProperties; ++i)
            pairs.emplace_back(i, float(i));
        for (int i = 0; i < kProperties; ++i)
            sum += std::find_if(pairs.begin(), pairs.end(), [i](const std::pair<int, float>& p) { return p.first == i; })->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kProperties);
}

void BM_CombinerSort(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("Sort", 1, gBatching);
    state.SetItemsProcessed(state.iterations() * kRenderers);
}

// The keys the comparer reads, sorted from the same shuffled copy every round.
void BM_StdSortKeys(benchmark::State& state)
{
    std::vector<std::pair<int, int>> shuffled(kRenderers);
    uint32_t seed = 12345;
    for (auto& key : shuffled)
    {
        seed = seed * 1664525u + 1013904223u;
        key = {int((seed >> 8) % 8), int((seed >> 16) % 4)};
    }
    std::vector<std::pair<int, int>> keys(shuffled.size());
    for (auto _ : state)
    {
        keys = shuffled;
        std::sort(keys.begin(), keys.end());
        benchmark::DoNotOptimize(keys.data());
    }
    state.SetItemsProcessed(state.iterations() * kRenderers);
}

void BM_CombineVertices(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("CombineVertices", 1, gBatching);
    state.SetItemsProcessed(state.iterations() * kRenderers * kVerticesPerMesh);
}

// Positions by the full matrix and normals by its upper 3 x 3, into a buffer of the whole batch.
void BM_GlmTransformVertices(benchmark::State& state)
{
    std::vector<glm::vec3> positions(kVerticesPerMesh), normals(kVerticesPerMesh);
    for (int i = 0; i < kVerticesPerMesh; ++i)
        positions[size_t(i)] = normals[size_t(i)] = glm::vec3(float(i), float(i % 3), 1.0f);
    std::vector<glm::mat4> matrices(kRenderers, glm::mat4(1.0f));
    for (int r = 0; r < kRenderers; ++r)
        matrices[size_t(r)][3] = glm::vec4(float(r), 0.0f, 0.0f, 1.0f);
    std::vector<glm::vec3> outPositions(size_t(kRenderers) * kVerticesPerMesh), outNormals(outPositions.size());
    for (auto _ : state)
    {
        size_t o = 0;
        for (const glm::mat4& m : matrices)
        {
            const glm::mat3 n(m);
            for (int i = 0; i < kVerticesPerMesh; ++i, ++o)
            {
                outPositions[o] = glm::vec3(m * glm::vec4(positions[size_t(i)], 1.0f));
                outNormals[o] = glm::normalize(n * normals[size_t(i)]);
            }
        }
        benchmark::DoNotOptimize(outPositions.data());
        benchmark::DoNotOptimize(outNormals.data());
    }
    state.SetItemsProcessed(state.iterations() * kRenderers * kVerticesPerMesh);
}

void BM_TestPlanesAABB(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("TestBoxes", 1, gBatching);
    state.SetItemsProcessed(state.iterations() * kBoxes);
}

// The unit cube's six planes, boxes made as the managed side makes them.
void BM_GlmPlanesAABB(benchmark::State& state)
{
    const glm::vec4 planes[6] = {{1, 0, 0, 1}, {-1, 0, 0, 1}, {0, 1, 0, 1}, {0, -1, 0, 1}, {0, 0, 1, 1}, {0, 0, -1, 1}};
    std::vector<glm::vec3> centres(kBoxes);
    uint32_t seed = 12345;
    for (glm::vec3& c : centres)
    {
        seed = seed * 1664525u + 1013904223u;
        c = glm::vec3(float((seed >> 8) % 4000) / 1000.0f - 2.0f, float((seed >> 4) % 4000) / 1000.0f - 2.0f, 0.0f);
    }
    const glm::vec3 extents(0.25f);
    for (auto _ : state)
    {
        int inside = 0;
        for (const glm::vec3& c : centres)
        {
            bool in = true;
            for (const glm::vec4& p : planes)
            {
                const glm::vec3 n(p);
                if (glm::dot(n, c) + p.w + glm::dot(glm::abs(n), extents) < 0.0f)
                {
                    in = false;
                    break;
                }
            }
            inside += in ? 1 : 0;
        }
        benchmark::DoNotOptimize(inside);
    }
    state.SetItemsProcessed(state.iterations() * kBoxes);
}

// The same C function behind both: the difference is the crossing.
void BM_InternalCallAddOne(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("CallInternal", kCallsPerRound, gGL);
    state.SetItemsProcessed(state.iterations() * kCallsPerRound);
}
void BM_DllImportAddOne(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("CallImported", kCallsPerRound, gGL);
    state.SetItemsProcessed(state.iterations() * kCallsPerRound);
}

void BM_GLVertex3Lines(benchmark::State& state)
{
    GfxDevice& device = GetGfxDevice();
    for (auto _ : state)
    {
        CallStatic("Lines", kGLVertices, gGL);
        g_GLDispatchTable.Finish();
    }
    device.InvalidateState();
    state.SetItemsProcessed(state.iterations() * kGLVertices);
}

GLuint CompileLineProgram()
{
    GLDispatch& gl = g_GLDispatchTable;
    static const char* const kVertex = "attribute vec4 position; void main () { gl_Position = position; }";
    static const char* const kFragment = "void main () { gl_FragColor = vec4 (1.0); }";
    const GLuint program = gl.CreateProgram();
    for (const auto& [type, source] : {std::pair{GLenum(GL_VERTEX_SHADER), kVertex}, std::pair{GLenum(GL_FRAGMENT_SHADER), kFragment}})
    {
        const GLuint shader = gl.CreateShader(type);
        gl.ShaderSource(shader, 1, &source, nullptr);
        gl.CompileShader(shader);
        gl.AttachShader(program, shader);
        gl.DeleteShader(shader);
    }
    gl.BindAttribLocation(program, 0, "position");
    gl.LinkProgram(program);
    return program;
}

// The same lines, already in clip space, from a client array the draw reads each round.
void BM_GLDrawArraysLines(benchmark::State& state)
{
    GLDispatch& gl = g_GLDispatchTable;
    std::vector<float> positions(size_t(kGLVertices) * 3);
    for (int i = 0; i < kGLVertices; ++i)
    {
        positions[size_t(i) * 3] = 2.0f * float(i) / float(kGLVertices) - 1.0f;
        positions[size_t(i) * 3 + 1] = (i & 1) == 0 ? -1.0f : 1.0f;
        positions[size_t(i) * 3 + 2] = 0.0f;
    }
    const GLuint program = CompileLineProgram();
    gl.UseProgram(program);
    gl.BindBuffer(GL_ARRAY_BUFFER, 0);
    gl.EnableVertexAttribArray(0);
    for (auto _ : state)
    {
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, positions.data());
        gl.DrawArrays(GL_LINES, 0, kGLVertices);
        gl.Finish();
    }
    gl.DisableVertexAttribArray(0);
    gl.UseProgram(0);
    gl.DeleteProgram(program);
    GetGfxDevice().InvalidateState();
    state.SetItemsProcessed(state.iterations() * kGLVertices);
}

// The same 100 characters and settings: the cache's comparison against a native layout each time.
void BM_PopulateCacheHit(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("Cached", kCallsPerRound, gTextGenerator);
    state.SetItemsProcessed(state.iterations() * kCallsPerRound);
}

void BM_PopulateAlways(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("Always", kCallsPerRound, gTextGenerator);
    state.SetItemsProcessed(state.iterations() * kCallsPerRound);
}

BENCHMARK(BM_GetVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RoundTripVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MarshalCopyRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetColorByName)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SetColorByCachedId)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EmptyInternalCall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PropertyBlockAppendAndFind);
BENCHMARK(BM_VectorOfPairsAppendAndFind);
BENCHMARK(BM_CombinerSort)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_StdSortKeys)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CombineVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GlmTransformVertices)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_TestPlanesAABB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GlmPlanesAABB)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InternalCallAddOne)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DllImportAddOne)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GLVertex3Lines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GLDrawArraysLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PopulateCacheHit)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PopulateAlways)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    setenv("VARAV_RENDERING_BINDINGS_MANAGED_DIR", VARAV_BENCH_RENDERING_MANAGED_DIR, 0);
    setenv("VARAV_ENGINE_MANAGED_DIR", VARAV_BENCH_ENGINE_MANAGED_DIR, 0);
    ScriptingTestRuntime runtime({.name = "bench-rendering", .afterStart = &RegisterBenchCalls});
    runtime.SetUp();
    {
        RenderingBindingsWorld world("RenderingBench");
        gBench = world.Script("MeshBench");
        if (gBench == nullptr)
            return 1;
        CallStatic("Prepare", kVertices);
        gBatching = world.Script("BatchingBench");
        if (gBatching == nullptr)
            return 1;
        MonoMethod* prepare = mono_class_get_method_from_name(gBatching, "Prepare", 3);
        int renderers = kRenderers, vertices = kVerticesPerMesh, boxes = kBoxes;
        void* arguments[] = {&renderers, &vertices, &boxes};
        MonoObject* exception = nullptr;
        mono_runtime_invoke(prepare, nullptr, arguments, &exception);
        if (exception != nullptr)
            return 1;
        gGL = world.Script("GLBench");
        if (gGL == nullptr)
            return 1;
        gTextGenerator = world.Script("TextGeneratorBench");
        if (gTextGenerator == nullptr)
            return 1;
        CallStatic("Prepare", kGeneratedCharacters, gTextGenerator);
        benchmark::RunSpecifiedBenchmarks();
    }
    runtime.TearDown();
    benchmark::Shutdown();
    return 0;
}
