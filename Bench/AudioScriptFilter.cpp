// One script filter block of 1024 stereo frames as the mixer thread runs it: attach to the runtime,
// copy in, OnAudioFilterRead, copy out, detach; against the same blocks on a thread that attached
// once beforehand, so that the attachment's share of a block is known. Timed on the calling
// thread (manual time): the mixer thread is never the main thread.
//
//   BenchAudioScriptFilter [--benchmark_...]   (run by hand, never from the tests)

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Core/BaseClasses/ObjectDefines.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/ScriptingThreadAttachment.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
// Runs a script filter's read callback on a fresh native thread and reports the time that thread
// measured. main sets up the scripting runtime, an audio manager and one scripted object, then
// publishes the filter and the domain through two globals before any benchmark starts. Both
// benchmarks go through RunBlocks and differ only in whether the thread is attached around the
// whole round. Their difference divided by 64 is the cost of attaching and detaching for one
// block.
constexpr unsigned kFrames = 1024;
constexpr int kBlocksPerRound = 64;

// Both are set in main before the benchmarks run, and the mixer threads only read them.
AudioCustomFilter* gFilter = nullptr;
MonoDomain* gDomain = nullptr;

void RegisterClasses()
{
    RegisterAudioClasses();
}

double RunBlocks(bool attachOnce)
{
    double seconds = 0;
    std::thread mixer([&] {
        std::vector<float> in(kFrames * 2, 0.25f), out(kFrames * 2);
        AudioKit::DSPState state;
        // ReadCallback is static, so the DSP stored here is what ties the call to this filter.
        state.instance = gFilter->GetDSP();
        if (attachOnce)
            AttachThreadToScripting(gDomain);
        // The clock starts after the buffers are made and the thread is attached, and stops before
        // it detaches, so none of that counts.
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kBlocksPerRound; ++i)
            AudioCustomFilter::ReadCallback(&state, in.data(), out.data(), kFrames, 2, 2);
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        benchmark::DoNotOptimize(out.data());
        if (attachOnce)
            DetachThreadFromScripting();
    });
    // The join also makes the thread's write to seconds visible here.
    mixer.join();
    return seconds;
}

void BM_FilterAttachedPerBlock(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(RunBlocks(false));
    // Counts blocks, while the reported time covers a round: 640 us would mean 10 us per block.
    state.SetItemsProcessed(state.iterations() * kBlocksPerRound);
}

void BM_FilterOnAThreadAttachedOnce(benchmark::State& state)
{
    for (auto _ : state)
        state.SetIterationTime(RunBlocks(true));
    state.SetItemsProcessed(state.iterations() * kBlocksPerRound);
}

// Manual time keeps the creation and joining of the thread out of the result.
BENCHMARK(BM_FilterAttachedPerBlock)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterOnAThreadAttachedOnce)->UseManualTime()->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The final 0 keeps a value already set in the environment, so the built-in directory is only
    // a default. The world below looks its directory up by this name.
    setenv("VARAV_AUDIO_BENCH_MANAGED_DIR", VARAV_BENCH_AUDIO_MANAGED_DIR, 0);
    setenv("VARAV_ENGINE_MANAGED_DIR", VARAV_BENCH_ENGINE_MANAGED_DIR, 0);
    AudioKit::SetDefaultOutput(AudioKit::kOutputManual);
    ScriptingTestRuntime runtime({.name = "bench-audio"});
    runtime.SetUp();
    {
        ScriptingTestWorld world("VARAV_AUDIO_BENCH_MANAGED_DIR", "AudioBench", false, &RegisterClasses);
        AudioManager* manager = ProduceObject<AudioManager>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(manager);
        SetManagerAtIndex(kAudioManager, manager);
        manager->AwakeAfterLoad(0);
        Varav::GameObject& go = NewGameObjectWithTransform("filter");
        MonoBehaviour* behaviour = AddScriptBehaviour(go, world.Script("GainFilter"));
        go.Activate();
        // Mono's current domain belongs to the calling thread, so it is taken here for the mixer
        // threads, which start without one.
        gDomain = mono_domain_get();
        gFilter = new AudioCustomFilter(behaviour);
        // Without a DSP or a script instance there is nothing to time, so the process ends with 1
        // before any benchmark runs.
        if (gFilter->GetDSP() == nullptr || behaviour->GetInstance() == nullptr)
            return 1;
        benchmark::RunSpecifiedBenchmarks();
        // The filter goes before the manager, and the manager's slot is cleared before the object
        // is deleted, so the slot never holds a dangling pointer. The closing brace then destroys
        // the world ahead of the runtime's TearDown.
        delete gFilter;
        SetManagerAtIndex(kAudioManager, nullptr);
        DeleteObject(manager);
    }
    runtime.TearDown();
    benchmark::Shutdown();
    return 0;
}
