// Input.GetAllTouches() with three touches in the frame, against the same four crossings into
// native code as empty internal calls and as no-op DllImport("__Internal") calls, in ns per frame.
// Each iteration runs 1000 frames inside the runtime, so the embedding call is spread thin.
//
//   BenchInputTouches [--benchmark_...]   (run by hand, never from the tests)

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "Runtime/Player/Input/TouchInput.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Player/Scripting/InputBindings.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Tests/Runtime/Mono/Shared/ScriptingRootDomain.h"

// C linkage keeps the name unmangled and default visibility exports it, so a
// DllImport("__Internal") lookup can find it by name in the running program.
extern "C" __attribute__((visibility("default"))) void VaravBenchNoOp() {}

namespace
{
// Passed to the managed method as its frame count and used again in PerFrame, so the work done and
// the work counted agree.
constexpr int kFrames = 1000;

// Set by Start and read by Run; it must be non-null before any benchmark runs.
MonoClass* gFrames = nullptr;
// The touches and the input store are given its address, so it has to outlive the whole run.
TouchView gGameView{0.0f, 0.0f, 320.0f, 480.0f};
// A deque does not move its elements when it grows at the end, so the pointers collected in Start
// stay valid as more touches are added.
std::deque<PlatformTouch> gFingers;

void Empty() {}

// Finds a one-argument method by name on the managed class and calls it with no instance, so it
// has to be static. An exception from managed code ends the process, since a failed call would
// leave a meaningless time. The lookup is repeated on each call and its cost is spread over the
// 1000 frames.
int Run(const char* name)
{
    MonoMethod* method = mono_class_get_method_from_name(gFrames, name, 1);
    int frames = kFrames;
    // Mono takes value-type arguments by address, hence the pointer to frames.
    void* args[] = {&frames};
    MonoObject* exception = nullptr;
    MonoObject* result = mono_runtime_invoke(method, nullptr, args, &exception);
    if (exception != nullptr)
        std::abort();
    // A void method returns null and counts as 0. The class check keeps unboxing to results that
    // really are an int.
    return result != nullptr && mono_object_get_class(result) == mono_get_int32_class() ? *static_cast<int*>(mono_object_unbox(result)) : 0;
}

void PerFrame(benchmark::State& state)
{
    // Seconds per frame, printed with its SI prefix (n for nanoseconds).
    state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * kFrames,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_GetAllTouchesOfThree(benchmark::State& state)
{
    // The managed loop must return 3 * 1000 = 3000, so a frame that loses its touches reports an
    // error instead of a flattering time.
    for (auto _ : state)
        if (Run("Touches") != 3 * kFrames)
            state.SkipWithError("the frame does not hold three touches");
    PerFrame(state);
}

void BM_FourEmptyInternalCalls(benchmark::State& state)
{
    for (auto _ : state)
        Run("EmptyCalls");
    PerFrame(state);
}

void BM_FourNoOpDllImportCalls(benchmark::State& state)
{
    for (auto _ : state)
        Run("NoOpCalls");
    PerFrame(state);
}

BENCHMARK(BM_GetAllTouchesOfThree)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FourEmptyInternalCalls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FourNoOpDllImportCalls)->Unit(benchmark::kMicrosecond);

// Brings up the runtime, binds the native calls, opens the assemblies and then fills one input
// frame. Internal calls are bound before any managed code that uses them runs. Each failed step
// returns false, and main exits before measuring.
bool Start()
{
    MonoDomain* domain = StartTestRootDomain(false);
    if (domain == nullptr)
        return false;
    RegisterAllCoreBindings();
    RegisterInputBindings();
    // The name is class and method without a namespace, matching the empty namespace in the class
    // lookup below.
    mono_add_internal_call("TouchFrames::Empty", reinterpret_cast<const void*>(&Empty));
    if (OpenTestAssemblyImage(domain, std::string(VARAV_BENCH_ENGINE_MANAGED_DIR) + "/VaravEngine.dll") == nullptr)
        return false;
    MonoImage* frames = OpenTestAssemblyImage(domain, std::string(VARAV_BENCH_INPUT_MANAGED_DIR) + "/TouchFrames.dll");
    gFrames = frames != nullptr ? mono_class_from_name(frames, "", "TouchFrames") : nullptr;
    if (gFrames == nullptr)
        return false;

    CreateScreenManager();
    GetScreenManager().SetSize(640, 960);
    ResetInputStoreState();
    SetTouchGameView(&gGameView);
    std::vector<const PlatformTouch*> down;
    for (int i = 0; i < 3; ++i)
    {
        PlatformTouch& touch = gFingers.emplace_back();
        touch.view = &gGameView;
        // The touches sit at (0, 0), (10, 20) and (20, 40), with equal current and previous
        // locations, so none of them has moved.
        touch.location = touch.previousLocation = Vector2f(10.0f * i, 20.0f * i);
        touch.tapCount = 1;
        down.push_back(&touch);
    }
    // The same list serves for both arguments. The slots are updated first and the frame advanced
    // after, and the count is then checked to be three.
    UpdateTouchSlotsFromEvent(down, down);
    AdvanceTouchFrame();
    return GetTouchCount() == 3;
}
} // namespace

int main(int argc, char** argv)
{
    // Setup comes first, so a failure returns 1 without starting the benchmark library.
    if (!Start())
        return 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
