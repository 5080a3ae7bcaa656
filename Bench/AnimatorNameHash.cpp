// Animator.StringToHash of 16-character ASCII names from C# (64 names a round, 10,000 rounds a
// call into script), against zlib's crc32 of the same bytes called natively, and against empty
// internal calls of the same argument, registered with and without the runtime's collector-safe
// switch (the hash is registered without it): what the hash costs a script beyond the crossing.
//
//   BenchAnimatorNameHash [--benchmark_...]   (run by hand, never from the tests)

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/Scripting/AnimationBindings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
// Measures hashing the same sixty-four names from script and natively, along with two empty script
// calls that show the cost of the crossing alone. The main function copies the names into a
// managed string array and stores it in a static field of the script class before any benchmark
// runs. The script benchmarks then invoke one static method by name with a round count, while the
// native one loops over its own copy of the names.
constexpr int kNames = 64;
constexpr int kRounds = 10000;

MonoClass* gHashBench = nullptr;

// Parameter and state names of a locomotion controller, each padded to 16 characters.
std::vector<std::string> NamesOf16()
{
    std::vector<std::string> names;
    const char* stems[] = {"Speed", "Direction", "Grounded", "Jump", "Base.Idle", "Base.Walk", "Base.Run", "Upper.Wave"};
    for (int i = 0; i < kNames; ++i)
    {
        // The number keeps names apart when the eight stems repeat. The longest, such as
        // Upper.Wave_63, has 13 characters, so the resize below only pads and never cuts. Speed_0
        // gains nine x characters.
        std::string name = std::string(stems[i % 8]) + "_" + std::to_string(i);
        name.resize(16, 'x');
        names.push_back(name);
    }
    return names;
}

// One function serves both registrations, so the two empty benchmarks differ only in how the
// runtime calls it.
int EmptyHash(MonoString*) { return 0; }

void RegisterHashBenchCalls()
{
    RegisterAnimationBindings();
    mono_add_internal_call("AnimatorHashBench.NameHashBench::EmptyHash", reinterpret_cast<const void*>(&EmptyHash));
    // A raw call skips the switch that lets the collector proceed while native code runs. A
    // function registered this way has to return quickly and must not block.
    mono_dangerous_add_raw_internal_call("AnimatorHashBench.NameHashBench::EmptyHashWithoutTransition", reinterpret_cast<const void*>(&EmptyHash));
}

void RegisterHashBenchClasses()
{
    RegisterAnimationModuleClasses();
}

void CallRounds(const char* name)
{
    MonoMethod* method = mono_class_get_method_from_name(gHashBench, name, 1);
    // Passed by address, as the runtime expects for an integer argument.
    int rounds = kRounds;
    void* arguments[] = {&rounds};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, nullptr, arguments, &exception);
    if (exception != nullptr)
        std::abort();
}

void BM_StringToHashFromScript(benchmark::State& state)
{
    for (auto _ : state)
        CallRounds("Hash");
    // Each iteration covers 64 * 10,000 = 640,000 hashes, and the four benchmarks count alike. A
    // reading of 1 ms is therefore about 1.56 ns per name.
    state.SetItemsProcessed(state.iterations() * kNames * kRounds);
}

void BM_EmptyCallFromScript(benchmark::State& state)
{
    for (auto _ : state)
        CallRounds("Empty");
    state.SetItemsProcessed(state.iterations() * kNames * kRounds);
}

void BM_EmptyCallWithoutTransitionFromScript(benchmark::State& state)
{
    for (auto _ : state)
        CallRounds("EmptyWithoutTransition");
    state.SetItemsProcessed(state.iterations() * kNames * kRounds);
}

void BM_ZlibCrc32Native(benchmark::State& state)
{
    // The names are built before the loop, so making strings is not timed.
    const std::vector<std::string> names = NamesOf16();
    for (auto _ : state)
    {
        // Every result is added up and the sum is handed to DoNotOptimize, so the compiler cannot
        // drop the hashing. Wrap-around is harmless, as the sum is not checked.
        uLong sum = 0;
        for (int r = 0; r < kRounds; ++r)
            for (const std::string& name : names)
                sum += crc32(0L, reinterpret_cast<const Bytef*>(name.data()), uInt(name.size()));
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kNames * kRounds);
}

BENCHMARK(BM_StringToHashFromScript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyCallFromScript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyCallWithoutTransitionFromScript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibCrc32Native)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // A directory already set in the environment takes priority over the built-in one.
    setenv("VARAV_HASH_BENCH_MANAGED_DIR", VARAV_BENCH_HASH_MANAGED_DIR, 0);
    setenv("VARAV_ENGINE_MANAGED_DIR", VARAV_BENCH_ENGINE_MANAGED_DIR, 0);
    AddInternalCallRegistration(&RegisterHashBenchCalls);
    ScriptingTestRuntime runtime({.name = "bench-animator-hash"});
    runtime.SetUp();
    int status = 0;
    {
        ScriptingTestWorld world("VARAV_HASH_BENCH_MANAGED_DIR", "AnimatorHashBench", false, &RegisterHashBenchClasses);
        gHashBench = world.Script("NameHashBench");
        // Without the script class there is nothing to run, so the process returns 1 after
        // teardown.
        if (gHashBench == nullptr)
            status = 1;
        else
        {
            const std::vector<std::string> names = NamesOf16();
            // Uses the same generator as the native benchmark, so both sides hash the same 16
            // ASCII characters.
            MonoArray* array = mono_array_new(mono_domain_get(), mono_get_string_class(), names.size());
            // References go in through the runtime's setter, which tells the collector about each
            // store.
            for (size_t i = 0; i < names.size(); ++i)
                mono_array_setref(array, i, mono_string_new(mono_domain_get(), names[i].c_str()));
            // Once stored in the static field, the array is kept alive by the script class while
            // the benchmarks run.
            mono_field_static_set_value(mono_class_vtable(mono_domain_get(), gHashBench), mono_class_get_field_from_name(gHashBench, "Names"),
                                        array);
            benchmark::RunSpecifiedBenchmarks();
        }
    }
    // The script world has already ended with the block above, before its runtime is taken down.
    runtime.TearDown();
    benchmark::Shutdown();
    return status;
}
