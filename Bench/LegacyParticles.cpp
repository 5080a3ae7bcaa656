// The legacy particle renderer's two per-frame costs for a full emitter (16250 particles): the
// vertices of its quads, against a memcpy of the same 2.3 MB, and the back-to-front sort of the
// sorted mode on an array already sorted the frame before (the particles drift a little each
// frame), against std::sort of the same array by the same depth.

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Particles/Legacy/ParticleRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
const uint32_t kLegacyParticles = kMaxLegacyParticleCount;

// Shared by all the benchmarks in this file. The target array is both the output of BuildVertices
// and the destination of the memcpy, so the two write the same amount to the same memory.
struct LegacyScene
{
    ParticleRenderer* renderer = nullptr;
    ParticleArray particles;
    LegacyQuadFrame frame;
    std::vector<LegacyParticleVertex> target;
};

LegacyScene& GetLegacyScene()
{
    // Built on the first call and never deleted, so references to it stay valid for the whole run.
    static LegacyScene* scene = nullptr;
    if (scene != nullptr)
        return *scene;
    Object::StaticInitialize();
    // The class has to be registered and initialized before ProduceObject can make a renderer.
    ParticleRenderer::RegisterClass();
    Object::InitializeClasses();
    scene = new LegacyScene();
    scene->renderer = ProduceObject<ParticleRenderer>(kMemBaseObject, kCreateObjectDefault);
    scene->renderer->ResetToDefaults();
    // Four by four tiles, with the varied energies below, give the particles different stages of a
    // UV animation.
    scene->renderer->SetUvAnimationXTile(4);
    scene->renderer->SetUvAnimationYTile(4);
    for (uint32_t i = 0; i < kLegacyParticles; ++i)
    {
        Particle p = {};
        // The position spreads x over -35 to 35, y over -18 to 18 and z from -5 down to -54.8. The
        // multiplier scatters depth against index: particle 0 is at -5 and particle 1 at -52, so
        // the array does not start out sorted. The largest product, about 129 million, fits in 32
        // bits.
        p.position = Vector3f(float(i % 71) - 35.0f, float(i % 37) - 18.0f, -5.0f - float((i * 7919u) % 997) * 0.05f);
        p.size = 0.5f + float(i % 5) * 0.25f;
        p.rotation = float(i % 13) * 0.1f;
        p.energy = float(i % 100) * 0.01f;
        p.startEnergy = 1.0f;
        p.color = ColorRGBA32(uint8_t(i), 128, 64, 255);
        scene->particles.push_back(p);
    }
    scene->frame.sizeLimitSlope = -0.5f;
    scene->frame.sizeLimitOffset = 0.0f;
    // Four vertices for each quad, 65000 in all; BuildVertices writes into this memory through a
    // bare pointer.
    scene->target.resize(size_t(kLegacyParticles) * 4);
    return *scene;
}

void BM_LegacyQuadVertices(benchmark::State& state)
{
    LegacyScene& s = GetLegacyScene();
    // The renderer is shared, so each run sets the mode it was registered with before timing.
    s.renderer->stretchParticles = int32_t(state.range(0));
    for (auto _ : state)
    {
        s.renderer->BuildVertices(s.particles, s.frame, s.target.data());
        // Makes the compiler treat the written vertices as observed, so the writes cannot be
        // skipped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.target.size() * sizeof(LegacyParticleVertex)));
}
BENCHMARK(BM_LegacyQuadVertices)->Arg(kLegacyBillboard)->Arg(kLegacyStretched)->Arg(kLegacyHorizontalBillboard);

void BM_LegacyMemcpySameBytes(benchmark::State& state)
{
    LegacyScene& s = GetLegacyScene();
    // Sized from the target, so the copy moves exactly the bytes the vertex benchmark reports.
    std::vector<LegacyParticleVertex> source(s.target.size());
    for (auto _ : state)
    {
        std::memcpy(s.target.data(), source.data(), s.target.size() * sizeof(LegacyParticleVertex));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(s.target.size() * sizeof(LegacyParticleVertex)));
}
BENCHMARK(BM_LegacyMemcpySameBytes);

// Every particle drifts by a depth that changes the order of a few neighbours only.
void Drift(ParticleArray& particles, uint32_t frame)
{
    // A third of the particles move by 0.02 and the rest by -0.01, which nearly cancels over the
    // array, so the cloud does not wander off over many frames. Two particles part by at most 0.03
    // in a frame, less than the 0.05 between starting depth levels.
    for (uint32_t i = 0; i < particles.size(); ++i)
        particles[i].position.z += ((i + frame) % 3 == 0 ? 0.02f : -0.01f);
}

void BM_LegacyGnomeSortOfLastFramesOrder(benchmark::State& state)
{
    // Sorting and drifting work on a copy, so the shared scene keeps its original order for the
    // other benchmarks.
    ParticleArray particles;
    for (const Particle& p : GetLegacyScene().particles)
        particles.push_back(p);
    // With an identity view, depth is just the z position, the same key the std::sort version
    // compares.
    const Matrix4x4f view = Matrix4x4f::identity;
    // The first full sort happens before timing, so every timed sort starts from the previous
    // frame's order.
    ParticleRenderer::SortBackToFront(particles, view);
    uint32_t frame = 0;
    for (auto _ : state)
    {
        // The drift is timed along with the sort, equally in both sorting benchmarks.
        Drift(particles, frame++);
        ParticleRenderer::SortBackToFront(particles, view);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LegacyGnomeSortOfLastFramesOrder);

void BM_LegacyStdSortOfLastFramesOrder(benchmark::State& state)
{
    ParticleArray particles;
    for (const Particle& p : GetLegacyScene().particles)
        particles.push_back(p);
    // The view looks along negative z, so the smaller z is farther away: -50 sorts ahead of -10.
    const auto fartherFirst = [](const Particle& a, const Particle& b) { return a.position.z < b.position.z; };
    // Sorted once before timing, so this version also begins from an ordered array.
    std::sort(particles.begin(), particles.end(), fartherFirst);
    uint32_t frame = 0;
    for (auto _ : state)
    {
        Drift(particles, frame++);
        std::sort(particles.begin(), particles.end(), fartherFirst);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_LegacyStdSortOfLastFramesOrder);
}  // namespace

BENCHMARK_MAIN();
