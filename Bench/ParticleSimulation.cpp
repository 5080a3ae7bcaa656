// One simulation step of particle systems with only the initial module on (gravity, the
// per-step resets) and the integration, in particles per second: 10k and 100k particles split
// over as many systems as there are threads, one job per system as the frame update runs them;
// against a plain structure-of-arrays Euler loop on Eigen arrays.

#include "Runtime/Core/Jobs/JobScheduler.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Particles/InitialModule.h"
#include "Runtime/Particles/ParticleStore.h"
#include "Runtime/Particles/ParticleSystemState.h"

#include <benchmark/benchmark.h>

#if VARAV_HAVE_EIGEN
#include <Eigen/Dense>
#endif

#include <algorithm>
#include <memory>
#include <vector>

namespace
{
const float kStep = 0.02f;

struct System
{
    ParticleSystemSettings settings;
    ParticleSystemRuntime runtime;
    InitialModule initial;
    ParticleStore store;

    explicit System(uint32_t particles)
    {
        settings.moveWithTransform = false;
        runtime.physicsGravity = Vector3f(0.0f, -9.81f, 0.0f);
        initial.gravityModifier = 1.0f;
        store.SetParticleCount(particles);
        for (uint32_t i = 0; i < particles; ++i)
        {
            store.position[i] = Vector3f(float(i % 97), 0.0f, float(i % 13));
            store.velocity[i] = Vector3f(0.0f, 1.0f, 0.5f);
            store.animatedVelocity[i] = Vector3f(0.0f, 0.0f, 0.0f);
            store.rotation[i] = 0.0f;
            // Nothing dies during the run, so every iteration does the same work.
            store.lifetime[i] = store.startLifetime[i] = 1e9f;
        }
    }

    // As a system's step runs with no module between the initial one and the integration.
    void Step() { IntegrateParticles(runtime, store, 0, kStep, initial.GetStepStart(settings, runtime, kStep)); }

    static int32_t Job(void* data)
    {
        static_cast<System*>(data)->Step();
        return 0;
    }
};

void BM_SimulateStep(benchmark::State& state)
{
    const uint32_t particles = uint32_t(state.range(0));
    JobScheduler* scheduler = GetJobScheduler();
    const int systemsCount = state.range(1) == 0 ? 1 : scheduler->GetWorkerCount() + 1;
    std::vector<std::unique_ptr<System>> systems;
    for (int s = 0; s < systemsCount; ++s)
        systems.emplace_back(new System(particles / uint32_t(systemsCount)));
    for (auto _ : state)
    {
        if (systemsCount == 1)
            systems[0]->Step();
        else
        {
            const int group = scheduler->BeginGroup(systemsCount);
            for (auto& system : systems)
                scheduler->SubmitJob(group, &System::Job, system.get(), nullptr);
            scheduler->WaitForGroup(group);
        }
        benchmark::DoNotOptimize(systems[0]->store.position.begin());
    }
    state.counters["systems"] = systemsCount;
    state.counters["particles/s"] = benchmark::Counter(double(particles), benchmark::Counter::kIsIterationInvariantRate);
}
// (particles, 0 one thread / 1 every worker)
BENCHMARK(BM_SimulateStep)->Args({10000, 0})->Args({10000, 1})->Args({100000, 0})->Args({100000, 1})->UseRealTime();

#if VARAV_HAVE_EIGEN
void BM_EigenEuler(benchmark::State& state)
{
    const Eigen::Index n = Eigen::Index(state.range(0));
    Eigen::ArrayXf px = Eigen::ArrayXf::LinSpaced(n, 0.0f, 97.0f), py = Eigen::ArrayXf::Zero(n), pz = Eigen::ArrayXf::Zero(n);
    Eigen::ArrayXf vx = Eigen::ArrayXf::Zero(n), vy = Eigen::ArrayXf::Ones(n), vz = Eigen::ArrayXf::Constant(n, 0.5f);
    Eigen::ArrayXf life = Eigen::ArrayXf::Constant(n, 1e9f);
    const float gy = -9.81f * kStep;
    for (auto _ : state)
    {
        vy += gy;
        life -= kStep;
        px += vx * kStep;
        py += vy * kStep;
        pz += vz * kStep;
        benchmark::DoNotOptimize(px.data());
        benchmark::DoNotOptimize(life.data());
    }
    state.counters["particles/s"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_EigenEuler)->Arg(10000)->Arg(100000)->UseRealTime();
#endif
}  // namespace

int main(int argc, char** argv)
{
    Thread::SetCurrentThreadAsMain();
    InitializeMemory();
    CreateJobScheduler();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    DestroyJobScheduler();
    return 0;
}
