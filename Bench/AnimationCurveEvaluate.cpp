// AnimationCurve.Evaluate called from script over eight keys, at steadily advancing and at
// scattered times, against what a user would write natively instead: a binary search for the
// segment and the cubic Hermite of its two keys on every call, with no segment cache. The native
// curve's own cached evaluation is shown beside them, so that the call's share is known.
//
//   BenchAnimationCurveEvaluate [--benchmark_...]   (run by hand, never from the tests)

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "Runtime/Animation/Scripting/AnimationBindings.h"
#include "Runtime/Core/Math/AnimationCurve.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
// Passed to the script's Prepare and used as the length of both native time lists. The item counts
// of all three benchmarks rest on it.
constexpr int kTimes = 4096;

// This and the globals below are filled by main before the benchmarks run, and are only read while
// timing.
MonoClass* gCurveBench = nullptr;
std::vector<Keyframe> gKeys;
std::vector<float> gSequential;
std::vector<float> gScattered;
AnimationCurve gNativeCurve;

// Invokes a static script method, hence the null instance. An exception in the script aborts the
// process, so a failed call can't pass as a timing.
MonoObject* CallCurveBench(const char* name, int count, void** arguments)
{
    // The lookup by name and argument count is repeated on every call, so the managed benchmark's
    // time includes it once per iteration.
    MonoMethod* method = mono_class_get_method_from_name(gCurveBench, name, count);
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, arguments, &exception);
    if (method == nullptr || exception != nullptr)
        std::abort();
    return result;
}

// Needs at least one key, sorted by time. Outside the keys' range the end values are held.
float EvaluateUncached(const std::vector<Keyframe>& keys, float t)
{
    if (t <= keys.front().time)
        return keys.front().value;
    if (t >= keys.back().time)
        return keys.back().value;
    // Finds the first key strictly later than t. The two early returns rule out both begin and
    // end, so right and right - 1 are valid keys and dt is above zero. A time equal to an inner
    // key's starts the segment at that key, with s = 0.
    const auto right = std::upper_bound(keys.begin(), keys.end(), t, [](float time, const Keyframe& k) { return time < k.time; });
    const Keyframe& b = *right;
    const Keyframe& a = *(right - 1);
    const float dt = b.time - a.time;
    const float s = (t - a.time) / dt;
    const float s2 = s * s;
    const float s3 = s2 * s;
    // The slopes are scaled by dt because the weights are those of a unit interval. Halfway, at s
    // = 0.5, the values weigh 0.5 each and the slopes 0.125 and -0.125.
    return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * dt * a.outSlope + (-2 * s3 + 3 * s2) * b.value +
           (s3 - s2) * dt * b.inSlope;
}

void BM_ManagedEvaluate(benchmark::State& state)
{
    const char* method = state.range(0) != 0 ? "Scattered" : "Sequential";
    // One iteration is a single invoke, counted as 4096 evaluations, so the cost of entering the
    // script is spread over them.
    for (auto _ : state)
        benchmark::DoNotOptimize(CallCurveBench(method, 0, nullptr));
    state.SetItemsProcessed(state.iterations() * kTimes);
}

void BM_NativeUncachedEvaluate(benchmark::State& state)
{
    const std::vector<float>& times = state.range(0) != 0 ? gScattered : gSequential;
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (float t : times)
            sum += EvaluateUncached(gKeys, t);
        // Keeping the sum stops the compiler from dropping the evaluations.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTimes);
}

void BM_NativeCurveEvaluate(benchmark::State& state)
{
    const std::vector<float>& times = state.range(0) != 0 ? gScattered : gSequential;
    for (auto _ : state)
    {
        float sum = 0.0f;
        // The loop matches the uncached one apart from this call, so the difference in time comes
        // from the evaluation.
        for (float t : times)
            sum += gNativeCurve.Evaluate(t);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kTimes);
}

// Argument 0: sequential times; 1: scattered times.
BENCHMARK(BM_ManagedEvaluate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
// An iteration covers 4096 evaluations, so 41 microseconds means about 10 nanoseconds each.
BENCHMARK(BM_NativeUncachedEvaluate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NativeCurveEvaluate)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The final 0 keeps a value already set in the environment, so the directory can be overridden
    // from outside. It must be set before the world below is given the variable's name.
    setenv("VARAV_ANIMATION_BENCH_MANAGED_DIR", VARAV_BENCH_ANIMATION_MANAGED_DIR, 0);
    setenv("VARAV_ENGINE_MANAGED_DIR", VARAV_BENCH_ENGINE_MANAGED_DIR, 0);
    AddInternalCallRegistration(&RegisterAnimationBindings);
    ScriptingTestRuntime runtime({.name = "bench-animation"});
    runtime.SetUp();
    {
        // The enclosing block destroys the world before the runtime is torn down.
        ScriptingTestWorld world("VARAV_ANIMATION_BENCH_MANAGED_DIR", "AnimationBench", false);
        gCurveBench = world.Script("CurveBench");
        if (gCurveBench == nullptr)
            return 1;
        int count = kTimes;
        // Mono takes value-type arguments by address, so the array holds a pointer to count.
        void* prepare[] = {&count};
        CallCurveBench("Prepare", 1, prepare);
        // The same keys and times on the native side, read back from the script's.
        for (int i = 0; i < 8; ++i)
            gKeys.emplace_back(float(i), float((i * 7) % 5), 0.5f * float(i % 3), -0.25f * float(i % 2));
        // Only the times are read back; the keys come from the formula above, so a change to the
        // script's keys has to be repeated there.
        gNativeCurve.Assign(gKeys.data(), gKeys.data() + gKeys.size());
        for (int i = 0; i < kTimes; ++i)
        {
            int index = i;
            bool scattered = false;
            // The array holds addresses, so setting scattered to true is enough to change the next
            // call.
            void* arguments[] = {&index, &scattered};
            // TimeAt returns a boxed float; unboxing gives a pointer into that object, and the
            // value is copied out at once.
            gSequential.push_back(*static_cast<float*>(mono_object_unbox(CallCurveBench("TimeAt", 2, arguments))));
            scattered = true;
            gScattered.push_back(*static_cast<float*>(mono_object_unbox(CallCurveBench("TimeAt", 2, arguments))));
        }
        // Runs inside the block because the managed benchmark still needs the world's script
        // class.
        benchmark::RunSpecifiedBenchmarks();
    }
    runtime.TearDown();
    benchmark::Shutdown();
    return 0;
}
