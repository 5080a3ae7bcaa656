// Back-to-front order for one full quad chunk: 5333 particles at scattered depths, sorted by the
// renderer (integer keys, std::sort of key and index pairs, then the permutation applied in place
// by cycles to every channel and to the drawn colours and sizes); against a float depth sort of an
// index array followed by a gather of every channel into second arrays. Each iteration first puts
// the particles back in their scattered order; that restore alone is measured too, so that it can
// be taken off both.

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Particles/ParticleGeometry.h"
#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystemRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <vector>

namespace
{
const uint32_t kParticles = 5333;

struct Channels
{
    std::vector<Vector3f> position, velocity, animatedVelocity;
    std::vector<float> rotation, size, lifetime, startLifetime;
    std::vector<ColorRGBA32> color;
    std::vector<uint32_t> randomSeed;
    std::vector<ColorRGBA32> drawnColors;
    std::vector<float> drawnSizes;
};

struct Scene
{
    Channels scattered;
    ParticleStore store;
    std::vector<ColorRGBA32> colors;
    std::vector<float> sizes;
    ParticleRenderData data;
    Matrix4x4f view;
    // The gathering variant's second arrays and its index and depth arrays.
    Channels gathered;
    std::vector<uint32_t> order;
    std::vector<float> depth;
};

// Whether the store now runs back to front, its drawn sizes still with their particles.
bool BackToFront(const Scene& s)
{
    const Vector3f row(s.view.Get(2, 0), s.view.Get(2, 1), s.view.Get(2, 2));
    for (uint32_t i = 0; i < kParticles; ++i)
    {
        if (s.sizes[i] != s.store.size[i])
            return false;
        if (i > 0 && Dot(s.store.position[i - 1], row) > Dot(s.store.position[i], row) + 1e-3f)
            return false;
    }
    return true;
}

template <class A, class B>
void CopyInto(const A& from, B& to)
{
    std::copy(from.begin(), from.end(), to.begin());
}

void Restore(Scene& s)
{
    const Channels& c = s.scattered;
    ParticleStore& p = s.store;
    CopyInto(c.position, p.position);
    CopyInto(c.velocity, p.velocity);
    CopyInto(c.animatedVelocity, p.animatedVelocity);
    CopyInto(c.rotation, p.rotation);
    CopyInto(c.size, p.size);
    CopyInto(c.lifetime, p.lifetime);
    CopyInto(c.startLifetime, p.startLifetime);
    CopyInto(c.color, p.color);
    CopyInto(c.randomSeed, p.randomSeed);
    CopyInto(c.drawnColors, s.colors);
    CopyInto(c.drawnSizes, s.sizes);
}

Scene& GetScene()
{
    static Scene* scene = nullptr;
    if (scene != nullptr)
        return *scene;
    Object::StaticInitialize();
    scene = new Scene();
    Channels& c = scene->scattered;
    c.position.resize(kParticles);
    c.velocity.resize(kParticles);
    c.animatedVelocity.resize(kParticles);
    c.rotation.resize(kParticles);
    c.size.resize(kParticles);
    c.lifetime.resize(kParticles);
    c.startLifetime.resize(kParticles);
    c.color.resize(kParticles);
    c.randomSeed.resize(kParticles);
    c.drawnColors.resize(kParticles);
    c.drawnSizes.resize(kParticles);
    uint32_t state = 12345;
    auto next = [&state]() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1 << 24);
    };
    for (uint32_t i = 0; i < kParticles; ++i)
    {
        c.position[i] = Vector3f(next() * 40.0f - 20.0f, next() * 20.0f - 10.0f, next() * 100.0f);
        c.velocity[i] = c.animatedVelocity[i] = Vector3f(next(), next(), next());
        c.rotation[i] = next() * 6.2831855f;
        c.size[i] = c.drawnSizes[i] = 0.5f + next();
        c.lifetime[i] = next() * 5.0f;
        c.startLifetime[i] = 5.0f;
        c.color[i] = c.drawnColors[i] = ColorRGBA32(uint8_t(i), uint8_t(i >> 8), 64, 255);
        c.randomSeed[i] = state;
    }
    scene->store.SetParticleCount(kParticles);
    scene->colors.resize(kParticles);
    scene->sizes.resize(kParticles);
    scene->data.colors = scene->colors.data();
    scene->data.sizes = scene->sizes.data();
    scene->data.count = kParticles;
    // A camera above the particles looking down along -y and a little forward.
    scene->view = Matrix4x4f::identity;
    const float a = 1.2f;
    scene->view.Get(1, 1) = std::cos(a);
    scene->view.Get(1, 2) = -std::sin(a);
    scene->view.Get(2, 1) = std::sin(a);
    scene->view.Get(2, 2) = std::cos(a);
    Channels& g = scene->gathered;
    g = c;
    scene->order.resize(kParticles);
    scene->depth.resize(kParticles);
    Restore(*scene);
    return *scene;
}

void BM_RestoreOnly(benchmark::State& state)
{
    Scene& s = GetScene();
    for (auto _ : state)
    {
        Restore(s);
        benchmark::DoNotOptimize(s.store.position.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kParticles);
}
BENCHMARK(BM_RestoreOnly);

void BM_SortParticlesByDistance(benchmark::State& state)
{
    Scene& s = GetScene();
    for (auto _ : state)
    {
        Restore(s);
        ParticleSystemRenderer::SortParticles(s.view, s.store, kParticleSortByDistance, &s.data);
        benchmark::DoNotOptimize(s.store.position.data());
        benchmark::ClobberMemory();
    }
    if (!BackToFront(s))
        state.SkipWithError("not back to front");
    state.SetItemsProcessed(int64_t(state.iterations()) * kParticles);
}
BENCHMARK(BM_SortParticlesByDistance);

template <class T, class A>
void Gather(const std::vector<uint32_t>& order, A& channel, std::vector<T>& spare)
{
    for (size_t i = 0; i < order.size(); ++i)
        spare[i] = channel[order[i]];
    std::copy(spare.begin(), spare.end(), channel.begin());
}

// Float depths, an index array sorted by them, then every channel gathered through a second array
// and copied back (the store owns its arrays, so a gather cannot simply swap them in).
void BM_IndexSortAndGather(benchmark::State& state)
{
    Scene& s = GetScene();
    const Vector3f row(s.view.Get(2, 0), s.view.Get(2, 1), s.view.Get(2, 2));
    for (auto _ : state)
    {
        Restore(s);
        ParticleStore& p = s.store;
        for (uint32_t i = 0; i < kParticles; ++i)
            s.depth[i] = Dot(p.position[i], row);
        std::iota(s.order.begin(), s.order.end(), 0u);
        std::sort(s.order.begin(), s.order.end(), [&s](uint32_t a, uint32_t b) { return s.depth[a] < s.depth[b]; });
        Channels& g = s.gathered;
        Gather(s.order, p.position, g.position);
        Gather(s.order, p.velocity, g.velocity);
        Gather(s.order, p.animatedVelocity, g.animatedVelocity);
        Gather(s.order, p.rotation, g.rotation);
        Gather(s.order, p.size, g.size);
        Gather(s.order, p.lifetime, g.lifetime);
        Gather(s.order, p.startLifetime, g.startLifetime);
        Gather(s.order, p.color, g.color);
        Gather(s.order, p.randomSeed, g.randomSeed);
        Gather(s.order, s.colors, g.drawnColors);
        Gather(s.order, s.sizes, g.drawnSizes);
        benchmark::DoNotOptimize(s.store.position.data());
        benchmark::ClobberMemory();
    }
    if (!BackToFront(s))
        state.SkipWithError("not back to front");
    state.SetItemsProcessed(int64_t(state.iterations()) * kParticles);
}
BENCHMARK(BM_IndexSortAndGather);
}  // namespace

BENCHMARK_MAIN();
