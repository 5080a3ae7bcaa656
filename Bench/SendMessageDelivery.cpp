// The frame's queued-message stage delivering 10,000 messages to one script receiver, against the
// same method called 10,000 times from C# through a delegate and through MethodInfo.Invoke. The
// receiver only counts, so the figures are the cost of reaching it.
//
//   BenchSendMessageDelivery [--benchmark_...]   (run by hand, never from the tests)

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/SendMessageQueue.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
constexpr int kMessages = 10000;

// Set by main before the benchmarks run; the helpers below use them without a null check.
MonoClass* gBaseline = nullptr;
MonoClass* gSink = nullptr;
// The message arguments are built once, so turning numbers into strings stays out of the benchmark
// loop.
std::vector<std::string> gTexts;

// Runs a static method, hence the null object, found by its name and parameter count. A managed
// exception aborts the process rather than leaving a time for work that was cut short.
void CallStatic(MonoClass* klass, const char* name, void** arguments = nullptr, int count = 0)
{
    MonoMethod* method = mono_class_get_method_from_name(klass, name, count);
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, nullptr, arguments, &exception);
    if (exception != nullptr)
        std::abort();
}

// Static fields belong to a class within a domain, so the value is read through the class's vtable
// in the current domain.
int Received()
{
    MonoClassField* field = mono_class_get_field_from_name(gSink, "Received");
    int value = 0;
    mono_field_static_get_value(mono_class_vtable(mono_domain_get(), gSink), field, &value);
    return value;
}

void ResetReceived()
{
    MonoClassField* field = mono_class_get_field_from_name(gSink, "Received");
    int zero = 0;
    mono_field_static_set_value(mono_class_vtable(mono_domain_get(), gSink), field, &zero);
}

// Delivery uses up the queue, so it is refilled for each iteration while the clock is stopped;
// only DeliverQueuedMessages is timed.
void BM_DeliverQueuedMessages(benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        ResetReceived();
        for (const std::string& text : gTexts)
            QueueSendMessage("Sink", "Take", text.c_str());
        state.ResumeTiming();
        DeliverQueuedMessages();
    }
    // The counter is reset in each iteration, so this checks the last one alone: 10,000 is
    // expected however many iterations ran.
    if (Received() != kMessages)
        state.SkipWithError("not every message arrived");
    state.SetItemsProcessed(state.iterations() * kMessages);
}

// One call into C# covers the whole batch, so the method lookup and the runtime invoke are spread
// over 10,000 deliveries.
void BM_DirectDelegateCall(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic(gBaseline, "ByDelegate");
    state.SetItemsProcessed(state.iterations() * kMessages);
}

void BM_MethodInfoInvoke(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic(gBaseline, "ByInvoke");
    state.SetItemsProcessed(state.iterations() * kMessages);
}

BENCHMARK(BM_DeliverQueuedMessages)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DirectDelegateCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MethodInfoInvoke)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    setenv("VARAV_SHELL_MANAGED_DIR", VARAV_BENCH_SHELL_MANAGED_DIR, 0);
    setenv("VARAV_ENGINE_MANAGED_DIR", VARAV_BENCH_ENGINE_MANAGED_DIR, 0);
    ScriptingTestRuntime runtime({.name = "bench-send-message"});
    runtime.SetUp();
    {
        ScriptingTestWorld world("VARAV_SHELL_MANAGED_DIR", "ShellScripts", false);
        gSink = world.Script("Sink");
        gBaseline = world.Script("SinkBaseline");
        if (gSink == nullptr || gBaseline == nullptr)
            return 1;
        // The object carries the name that QueueSendMessage uses as its target, so the two strings
        // must stay the same.
        Varav::GameObject& sink = NewGameObjectWithTransform("Sink");
        AddScriptBehaviour(sink, gSink);
        sink.Activate();
        world.Frame();
        for (int i = 0; i < kMessages; ++i)
            gTexts.push_back(std::to_string(i));
        int count = kMessages;
        // mono_runtime_invoke takes an array of pointers, and for an int parameter the entry
        // points at the value itself.
        void* arguments[] = {&count};
        // Hands the C# side the same count the queue uses, before either baseline runs, so the
        // items per second can be compared.
        CallStatic(gBaseline, "Prepare", arguments, 1);
        benchmark::RunSpecifiedBenchmarks();
    }
    runtime.TearDown();
    benchmark::Shutdown();
    return 0;
}
