// A float parameter of an animator playing a loaded controller, set and read by hash from script
// (Animator.SetFloat(int, float) and GetFloat(int), 1,000,000 calls a round) through the
// internal calls, against empty internal calls with the same arguments: what the receiver check
// and the parameter lookup add to the runtime's own cost of a call.
//
//   BenchAnimatorBindings [--benchmark_...]   (run by hand, never from the tests)

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/Animator.h"
#include "Runtime/Animation/GenericBindingCache.h"
#include "Runtime/Animation/RuntimeAnimatorController.h"
#include "Runtime/Animation/Scripting/AnimationBindings.h"
#include "Runtime/Core/Events/EventManager.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/Bindings/RenderingBindingFrame.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Tests/Runtime/Animation/Support/AnimationDataBuilder.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
using namespace rezizuv;
using namespace animation_test_support;

// Times a million script-side parameter calls per iteration against the same number of calls into
// empty native functions. The main function brings up the script runtime, loads a controller
// through the serializer, gives it to an animator and stores that animator's managed wrapper in a
// static field of the script class. Each benchmark then invokes one static method of that class by
// name, through the shared class pointer. The class pointer and the field must both be set before
// the benchmarks run.
constexpr int kCallsPerRound = 1000000;

// Set in main once the script world is loaded and read by CallStatic. It is null before that.
MonoClass* gBench = nullptr;

void EmptySetFloat(MonoObject*, int, float) {}
float EmptyGetFloat(MonoObject*, int) { return 0.0f; }

void RegisterBenchCalls()
{
    // The real animation calls are registered beside the empty ones, so both kinds are available
    // to the same script class.
    RegisterAnimationBindings();
    // The string is namespace, class and method as the managed side declares them. The runtime
    // finds the function by this name, so a rename must be made on both sides.
    mono_add_internal_call("AnimatorBench.AnimatorParameterBench::EmptySetFloat", reinterpret_cast<const void*>(&EmptySetFloat));
    mono_add_internal_call("AnimatorBench.AnimatorParameterBench::EmptyGetFloat", reinterpret_cast<const void*>(&EmptyGetFloat));
}

void RegisterClasses()
{
    RegisterAnimationModuleClasses();
}

void CallStatic(const char* name, int argument)
{
    // The lookup and the invoke are paid once per million calls, so they hardly show in the time
    // per call.
    MonoMethod* method = mono_class_get_method_from_name(gBench, name, 1);
    // For a value type the runtime expects a pointer to the value, hence the address of the local
    // integer.
    void* arguments[] = {&argument};
    MonoObject* exception = nullptr;
    mono_runtime_invoke(method, nullptr, arguments, &exception);
    // A managed exception would have cut the loop short and made the timing meaningless, so the
    // process stops.
    if (exception != nullptr)
        std::abort();
}

// One layer playing one state, with the float "Speed" among four parameters.
AnimatorController* LoadController(memory::ChainedAllocator& blobs)
{
    ControllerBuilder b(blobs);
    StateMachineConstant* machine = b.Machine({b.State(NameID("Idle"), {}, {b.Tree({b.Leaf(0)})})}, {}, 0, 1);
    StoredAnimatorController stored;
    stored.name = "Moves";
    stored.body.m_Allocator = &blobs;
    stored.body.m_Controller = b.Controller({b.Layer(0, 0, NameID("Base"))}, {machine},
                                            {{NameID("Steps"), kIntType, 3.0f},
                                             {NameID("Grounded"), kBoolType, 1.0f},
                                             {NameID("Jump"), kTriggerType, 0.0f},
                                             {NameID("Speed"), kFloatType, 0.5f}});
    stored.body.m_ControllerSize = 4096;
    // The controller is written to bytes and read back, so the animator gets one that went through
    // SerializeRead. The bytes must outlive the reader, which works on them until EndRead.
    const std::vector<uint8_t> bytes = WriteStream(stored);
    AnimatorController* controller = ProduceObject<AnimatorController>(kMemAnimation, kCreateObjectDefault);
    Object::AssignNewInstanceID(controller);
    MemoryCacheReader provider(bytes);
    BinaryReadTransfer transfer(0);
    transfer.GetCachedReader().InitRead(provider, 0, bytes.size());
    controller->SerializeRead(transfer);
    transfer.GetCachedReader().EndRead();
    // Runs only after the read has ended, when the fields are filled in.
    controller->AwakeAfterLoad(2);
    return controller;
}

void BM_SetFloatID(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("SetFloatID", kCallsPerRound);
    // One item is one script call: 3 iterations report 3,000,000 items.
    state.SetItemsProcessed(state.iterations() * kCallsPerRound);
}

void BM_EmptySetFloatCall(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("EmptySet", kCallsPerRound);
    state.SetItemsProcessed(state.iterations() * kCallsPerRound);
}

void BM_GetFloatID(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("GetFloatID", kCallsPerRound);
    state.SetItemsProcessed(state.iterations() * kCallsPerRound);
}

void BM_EmptyGetFloatCall(benchmark::State& state)
{
    for (auto _ : state)
        CallStatic("EmptyGet", kCallsPerRound);
    state.SetItemsProcessed(state.iterations() * kCallsPerRound);
}

// An iteration holds a million calls, so a reading of 1 ms means 1 ns per call.
BENCHMARK(BM_SetFloatID)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptySetFloatCall)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetFloatID)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EmptyGetFloatCall)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // The last argument, 0, keeps a value already in the environment, so the built-in directory is
    // only a default.
    setenv("VARAV_ANIMATOR_BENCH_MANAGED_DIR", VARAV_BENCH_ANIMATOR_MANAGED_DIR, 0);
    setenv("VARAV_ENGINE_MANAGED_DIR", VARAV_BENCH_ENGINE_MANAGED_DIR, 0);
    // Handed over before SetUp, so the registration is in place when the runtime starts.
    AddInternalCallRegistration(&RegisterBenchCalls);
    ScriptingTestRuntime runtime({.name = "bench-animator"});
    runtime.SetUp();
    // An event manager that already exists is left alone, and only one made here is destroyed at
    // the end.
    const bool ownsEvents = GetEventManagerPtr() == nullptr;
    if (ownsEvents)
        CreateEventManager();
    CreateGenericBindingCache();
    int status = 0;
    {
        // The enclosing block ends the world before the binding cache, the event manager and the
        // runtime are taken down.
        ScriptingTestWorld world("VARAV_ANIMATOR_BENCH_MANAGED_DIR", "AnimatorBench", false, &RegisterClasses);
        memory::ChainedAllocator blobs(1 << 16);
        AnimatorController* controller = LoadController(blobs);
        Varav::GameObject* object = NewGameObjectWithComponents("Rig", "Transform", "Animator", nullptr);
        Animator* animator = static_cast<Animator*>(object->FindComponentDerived(Animator::kClassID));
        animator->SetRuntimeAnimatorController(controller);
        gBench = world.Script("AnimatorParameterBench");
        // Without the script class or a working animator nothing is timed, and the process returns
        // 1 after the normal teardown.
        if (gBench == nullptr || !animator->HasRuntime())
            status = 1;
        else
        {
            // The field holds a reference, so the wrapper object itself is passed, not the address
            // of a variable.
            mono_field_static_set_value(mono_class_vtable(mono_domain_get(), gBench), mono_class_get_field_from_name(gBench, "Target"),
                                        ManagedWrapperOf(animator));
            benchmark::RunSpecifiedBenchmarks();
        }
    }
    DestroyGenericBindingCache();
    if (ownsEvents)
        DestroyEventManager();
    runtime.TearDown();
    benchmark::Shutdown();
    return status;
}
