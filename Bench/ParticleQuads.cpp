// Billboard vertices for one full quad chunk: 5333 particles, four 52-byte vertices each
// (1.1 MB), written by the renderer's quad generator; against a plain memcpy of the same number of
// bytes (the floor of any generator that writes them) and against the same billboard maths written
// with glm vectors and matrices.

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Math/Quaternion.h"
#include "Runtime/Particles/ParticleGeometry.h"
#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

#include <benchmark/benchmark.h>

#include <glm/glm.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
const uint32_t kParticles = 5333;

struct Scene
{
    ParticleSystemRenderer* renderer = nullptr;
    ParticleStore store;
    std::vector<ColorRGBA32> colors;
    std::vector<float> sizes;
    ParticleRenderData data;
    ParticleRenderConstants constants;
    Matrix4x4f view, viewInverse;
    std::vector<ParticleQuadVertex> target;
    std::vector<ParticleQuadVertex> source;
};

Scene& GetScene()
{
    static Scene* scene = nullptr;
    if (scene != nullptr)
        return *scene;
    Object::StaticInitialize();
    ParticleSystemRenderer::RegisterClass();
    Object::InitializeClasses();
    scene = new Scene();
    scene->renderer = ProduceObject<ParticleSystemRenderer>(kMemBaseObject, kCreateObjectDefault);
    scene->renderer->ResetToDefaults();
    ParticleStore& store = scene->store;
    store.SetParticleCount(kParticles);
    uint32_t state = 12345;
    for (uint32_t i = 0; i < kParticles; ++i)
    {
        state = state * 1664525u + 1013904223u;
        store.position[i] = Vector3f(float(i % 71) - 35.0f, float(i % 37) - 18.0f, float(i % 13) + 5.0f);
        store.velocity[i] = store.animatedVelocity[i] = Vector3f(0, 0, 0);
        store.rotation[i] = float(state >> 8) / float(1 << 24) * 6.2831855f;
        store.size[i] = 0.5f + float(i % 5) * 0.25f;
        store.color[i] = ColorRGBA32(uint8_t(i), 128, 64, 255);
        store.randomSeed[i] = i;
        store.lifetime[i] = store.startLifetime[i] = 1.0f;
    }
    scene->colors.assign(store.color.begin(), store.color.end());
    scene->sizes.assign(store.size.begin(), store.size.end());
    scene->data.colors = scene->colors.data();
    scene->data.sizes = scene->sizes.data();
    scene->data.count = kParticles;
    // A camera a little above the particles looking along +z, as the camera class builds it.
    const Quaternionf turn(std::sin(0.1f), 0.0f, 0.0f, std::cos(0.1f));
    Matrix4x4f cameraToWorld;
    cameraToWorld.SetTR(Vector3f(0, 2, -10), turn);
    Matrix4x4f flip;
    flip.SetScale(Vector3f(1, 1, -1));
    InvertMatrix4x4Full(cameraToWorld.GetPtr(), scene->view.GetPtr());
    scene->view = flip * scene->view;
    InvertMatrix4x4Full(scene->view.GetPtr(), scene->viewInverse.GetPtr());
    ParticleRenderConstants& c = scene->constants;
    c.viewMatrix = scene->view;
    c.cameraVelocity = Vector3f(0, 0, 0);
    c.renderer = scene->renderer;
    c.sizeLimitSlope = -0.5f;
    c.sizeLimitOffset = 0.0f;
    const float theta = 0.5f * 1.5707964f;
    c.bend = 0.70710677f * std::cos(theta);
    c.baseNormal = scene->viewInverse.MultiplyVector3(Vector3f(0, 0, 1)) * std::sin(theta);
    scene->target.resize(4 * kParticles);
    scene->source.resize(4 * kParticles);
    return *scene;
}

void BM_GenerateQuadsBillboards(benchmark::State& state)
{
    Scene& s = GetScene();
    for (auto _ : state)
    {
        ParticleSystemRenderer::GenerateQuads(s.constants, *s.renderer, s.view, s.viewInverse, s.store, s.data, s.target.data(), 0,
                                              kParticles, kParticleRenderBillboard);
        benchmark::DoNotOptimize(s.target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.target.size() * sizeof(ParticleQuadVertex)));
    state.SetItemsProcessed(int64_t(state.iterations()) * kParticles);
}
BENCHMARK(BM_GenerateQuadsBillboards);

void BM_MemcpySameBytes(benchmark::State& state)
{
    Scene& s = GetScene();
    const size_t bytes = s.target.size() * sizeof(ParticleQuadVertex);
    for (auto _ : state)
    {
        std::memcpy(static_cast<void*>(s.target.data()), s.source.data(), bytes);
        benchmark::DoNotOptimize(s.target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.SetItemsProcessed(int64_t(state.iterations()) * kParticles);
}
BENCHMARK(BM_MemcpySameBytes);

// The same corners, normals and texture coordinates through glm types.
void BM_GlmBillboards(benchmark::State& state)
{
    Scene& s = GetScene();
    const glm::mat4 view = glm::make_mat4(s.view.GetPtr());
    const glm::mat3 inverse3 = glm::mat3(glm::make_mat4(s.viewInverse.GetPtr()));
    const glm::vec3 base(s.constants.baseNormal.x, s.constants.baseNormal.y, s.constants.baseNormal.z);
    const float bend = s.constants.bend, slope = s.constants.sizeLimitSlope, offset = s.constants.sizeLimitOffset;
    const glm::vec2 uv[4] = {glm::vec2(0, 1), glm::vec2(1, 1), glm::vec2(1, 0), glm::vec2(0, 0)};
    for (auto _ : state)
    {
        ParticleQuadVertex* out = s.target.data();
        for (uint32_t i = 0; i < kParticles; ++i, out += 4)
        {
            const Vector3f& p = s.store.position[i];
            const glm::vec3 P = glm::vec3(view * glm::vec4(p.x, p.y, p.z, 1.0f));
            const float h = 0.5f * glm::min(s.sizes[i], slope * P.z + offset);
            const float c = std::cos(s.store.rotation[i]), sn = std::sin(s.store.rotation[i]);
            const glm::vec3 d0(sn - c, sn + c, 0.0f), d1(sn + c, c - sn, 0.0f);
            const glm::vec3 d[4] = {d0, d1, -d0, -d1};
            for (int j = 0; j < 4; ++j)
            {
                const glm::vec3 position = P + d[j] * h;
                const glm::vec3 normal = base + inverse3 * d[j] * bend;
                ParticleQuadVertex& v = out[j];
                v.position = Vector3f(position.x, position.y, position.z);
                v.normal = Vector3f(normal.x, normal.y, normal.z);
                v.color = s.colors[i];
                v.uv = Vector2f(uv[j].x, uv[j].y);
                v.nextUV = v.uv;
                v.blend = 0.0f;
                v.unused = 0.0f;
            }
        }
        benchmark::DoNotOptimize(s.target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.target.size() * sizeof(ParticleQuadVertex)));
    state.SetItemsProcessed(int64_t(state.iterations()) * kParticles);
}
BENCHMARK(BM_GlmBillboards);
}  // namespace

BENCHMARK_MAIN();
