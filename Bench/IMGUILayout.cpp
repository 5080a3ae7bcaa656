// The immediate-mode GUI's automatic layout on the embedded runtime: one frame's repaint of a
// behaviour that places 500 boxes through the layout in nested groups (the layout pass recording
// 60 groups and 500 entries, the measuring and placing at its end, and the repaint taking the
// rectangles back), against the repaint of a behaviour that draws the same 500 boxes at
// rectangles it works out itself (with and without the layout event's pass that a behaviour gets
// unless it turns its layout off). The boxes have no background or content, so the figures are the
// GUI's own work around the draws.
//
//   BenchIMGUILayout [--benchmark_...]   (run by hand, never from the tests)

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <string>

#include <mono/metadata/mono-gc.h>

#include "Classes/Bindings/ShellBindings.h"
#include "Classes/EngineInterface.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/IMGUI/IMGUIManager.h"
#include "Runtime/IMGUI/Scripting/GUIBindings.h"
#include "Runtime/IMGUI/Scripting/GUIStyleBindings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Player/Input/InputManager.h"
#include "Runtime/Player/Screen/ScreenManager.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

// The runtime's collector (the Boehm flavour the engine links): the bytes handed out since start,
// which the counters turn into a figure per frame.
extern "C" size_t GC_get_total_bytes(void);

namespace
{
constexpr int kControls = 500;

ScriptingTestWorld* gWorld = nullptr;

// One behaviour of the class on an active game object, for the length of one benchmark.
class GUIBehaviour
{
public:
    GUIBehaviour(const char* className, bool useLayout)
    {
        Varav::GameObject& go = NewGameObjectWithTransform(className);
        m_Behaviour = AddScriptBehaviour(go, gWorld->Script(className));
        m_Behaviour->SetUseGUILayout(useLayout);
        go.Activate();
        // The first frame's repaint builds the style and the layout cache.
        GetIMGUIManager()->SendRepaintEvent();
    }
    ~GUIBehaviour() { DestroyScriptBehaviour(m_Behaviour); }

private:
    MonoBehaviour* m_Behaviour;
};

void Repaints(benchmark::State& state, const char* className, bool useLayout)
{
    GUIBehaviour behaviour(className, useLayout);
    const size_t bytesBefore = GC_get_total_bytes();
    const int collectionsBefore = mono_gc_collection_count(0);
    for (auto _ : state)
        GetIMGUIManager()->SendRepaintEvent();
    state.SetItemsProcessed(state.iterations() * kControls);
    // What each frame costs the collector: the bytes it allocates and how often a collection runs.
    const double frames = static_cast<double>(state.iterations());
    state.counters["bytes/frame"] = static_cast<double>(GC_get_total_bytes() - bytesBefore) / frames;
    state.counters["collections/1k"] = 1000.0 * (mono_gc_collection_count(0) - collectionsBefore) / frames;
    const std::string last = CallStaticText(gWorld->Script("Grid"), "LastBox");
    state.SetLabel("last box " + last);
}

void BM_LaidOutControls(benchmark::State& state) { Repaints(state, "LaidOutControls", true); }
void BM_FixedRectControls(benchmark::State& state) { Repaints(state, "FixedControls", false); }
// The fixed rectangles with the behaviour's layout left on (its default): the layout event's extra
// OnGUI pass without any entries, so the layout's own share shows apart from the second pass.
void BM_FixedRectControlsWithLayoutPass(benchmark::State& state) { Repaints(state, "FixedControls", true); }

BENCHMARK(BM_LaidOutControls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixedRectControls)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FixedRectControlsWithLayoutPass)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    setenv("VARAV_IMGUI_BENCH_MANAGED_DIR", VARAV_BENCH_IMGUI_MANAGED_DIR, 0);
    setenv("VARAV_ENGINE_MANAGED_DIR", VARAV_BENCH_ENGINE_MANAGED_DIR, 0);
    ScriptingTestRuntime runtime({.name = "bench-imgui"});
    runtime.SetUp();
    {
        ScriptingTestWorld world("VARAV_IMGUI_BENCH_MANAGED_DIR", "IMGUIBench", false);
        gWorld = &world;
        RegisterEventBindings();
        RegisterIMGUIBindings();
        RegisterGUIStyleClassBindings();
        // The layout places a behaviour's root within the screen.
        const bool ownScreen = GetScreenManagerPtr() == nullptr;
        if (ownScreen)
            SetScreenManager(new ScreenManager());
        GetScreenManager().SetSize(1024.0f, 2048.0f);
        Object* ownInput = nullptr;
        if (GetInputManagerPtr() == nullptr)
        {
            ownInput = CreateManagerFromCode(GetManagerTable().m_ManagerClassIDs[kInputManager]);
            SetManagerAtIndex(kInputManager, ownInput);
        }
        CreateIMGUIManager();
        // Among the shell's frame stages is the one that makes the script event current before
        // each dispatch.
        InstallShellFrameStages();
        benchmark::RunSpecifiedBenchmarks();
        DestroyIMGUIManager();
        if (ownInput != nullptr)
        {
            SetManagerAtIndex(kInputManager, nullptr);
            DeleteObject(ownInput);
        }
        if (ownScreen)
            SetScreenManager(nullptr);
        gWorld = nullptr;
    }
    runtime.TearDown();
    benchmark::Shutdown();
    return 0;
}
