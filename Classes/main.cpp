// The player's program entry on Linux: the shell environment, the player statics and the command
// line, the registration tables, then the application with the delegate "VaravAppController",
// which starts the engine on its data folder, runs its frames offscreen and shuts it down.
//
//   varav-player [-datafolder <folder>] [-appdataroot <folder>] [-frames <n>] [-screenshot <file>] [-input <file>]
//                [-nopacing] [-batchmode] [-headless] [-stagetimes <file>]
//
// Without -datafolder the player reads the "Data" folder beside the executable; without -frames
// it runs 60 frames. When DISPLAY names an X11 display that opens, the main display shows in a
// window of the screen's size; without one, or with -headless, everything stays offscreen. A quit request from a script ends the process after its frame, and SIGINT or
// SIGTERM after the application resigned active and terminated, each with status 0.
// -stagetimes writes the main thread's CPU time of each frame by stage (scripts, culling,
// batching, device submission, the rest of rendering, the rest) to the file and prints the means.
// -help prints the switches; a switch the player does not know ends it with status 2.

#include <cstdio>
#include <cstring>

#include "Classes/ShellEnvironment.h"
#include "Classes/UI/VaravAppController.h"
#include "Classes/Varav/DisplayManager.h"
#include "Platform/EAGL/HostWindow.h"
#include "Runtime/Core/Utilities/CommandLine.h"
#include "Platform/HostKit/Application.h"
#include "Platform/HostKit/Log.h"
#include "Platform/Shell/ScreenManagerLinux.h"
#include "Runtime/Audio/AudioModule.h"
#include "Runtime/Audio/Scripting/AudioBindings.h"
#include "Runtime/Camera/CameraBindings.h"
#include "Runtime/Camera/SceneUtilityBindings.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Camera/LightBindings.h"
#include "Runtime/Camera/SettingsBindings.h"
#include "Runtime/Camera/Renderer.h"
#include "Runtime/Core/Modules/EngineModules.h"
#include "Runtime/Physics/Collider.h"
#include "Runtime/Physics/MeshCollider.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/Utilities/Word.h"
#include "Runtime/Camera/RendererBindings.h"
#include "Runtime/Mesh/LineRendererBindings.h"
#include "Runtime/Mesh/MeshBindings.h"
#include "Runtime/Mesh/MeshFilter.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Mesh/SpriteRendererBindings.h"
#include "Runtime/Mesh/StaticBatchingUtilityBindings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingClassRegistration.h"
#include "Runtime/Shaders/Scripting/ComputeShaderBindings.h"
#include "Runtime/Shaders/Scripting/ShaderBindings.h"
#include "Runtime/Text/Scripting/FontScriptCallbacks.h"
#include "Runtime/Text/Scripting/TextMeshBindings.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextMesh.h"
#include "Runtime/Text/TextModule.h"
#include "Runtime/LegacyEffects/LegacyEffectsModule.h"
#include "Runtime/LegacyEffects/Scripting/GUILayerBindings.h"
#include "Runtime/Physics/Scripting/PhysicsBindings.h"
#include "Runtime/GfxDevice/GLES/GLDispatch.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/FrameStageTimes.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"
#include "Runtime/Shaders/Procedural/ProceduralClassRegistration.h"
#include "Runtime/Shaders/Procedural/ProceduralMaterialBindings.h"
#include "Runtime/Streaming/AssetBundle.h"
#include "Runtime/Textures/SpriteBindings.h"
#include "Runtime/Textures/TextureBindings.h"
#include "Runtime/Textures/TextureModule.h"

void RegisterEngineClassesStub()
{
    RegisterDefaultEngineClasses();
    RegisterCameraModuleClasses();
    RegisterMeshRendererClasses();
    RegisterScriptingClasses();
    // The optional modules' classes, physics among them (SetPhysicsEngineModule in main).
    RegisterModuleClasses();
    RegisterAudioClasses();
    SetColliderFitBoundsFunction(&CalculateRendererColliderFitBounds);
    SetMeshFilterMeshFunction(&GetMeshFilterMesh);
    RegisterShaderClasses();
    AssetBundle::RegisterCallbacks();
    RegisterTextureClasses();
    // Procedural materials and their package class, whose start-up makes the worker system.
    RegisterProceduralClasses();
    RegisterTextClasses();
    // The text records come after the core list has run, so the font's callbacks are added
    // directly: registering its class alone would load the built-in font without the glyph
    // rasteriser its initialisation starts, and every text would draw empty.
    Font::RegisterCallbacks();
    // The GUI toolkit draws its texts as text meshes, added from scripts.
    TextMesh::RegisterCallbacks();
    RegisterLegacyEffectClasses();
    InstallLegacyEffectBindings();
    InstallFontScriptCallbacks();
}

namespace
{
// One line per switch. Switches take one dash and any letter case, as the engine reads them.
struct Switch
{
    const char* name;
    bool takesValue;
    const char* line;
};
const Switch kSwitches[] = {
    {"datafolder", true, "-datafolder <folder>   the data folder to run (default: Data beside the executable)"},
    {"appdataroot", true, "-appdataroot <folder>  the root of the Documents, Preferences and Caches folders"},
    {"frames", true, "-frames <n>            frames to run before shutting down (default 60)"},
    {"input", true, "-input <file>          touches, sensor samples, keys and lifecycle events, tick by tick"},
    {"screenshot", true, "-screenshot <file>     write the last frame of the run as a PNG picture"},
    {"nopacing", false, "-nopacing              run the frames back to back, not at the display's rate"},
    {"batchmode", false, "-batchmode             a run with no one at the screen"},
    {"headless", false, "-headless              stay offscreen even when an X11 display is there"},
    {"stagetimes", true, "-stagetimes <file>     write each frame's main-thread CPU time by stage to the file"},
    {"automated", false, "-automated             a run driven by a test harness"},
    {"help", false, "-help, --help          print this and exit"},
};

void PrintUsage(FILE* out)
{
    std::fputs("usage: varav-player [switches]\n", out);
    for (const Switch& option : kSwitches)
        std::fprintf(out, "  %s\n", option.line);
}

// 0 to run; otherwise the exit status, with the usage printed.
int CheckCommandLine(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const char* argument = argv[i];
        if (argument[0] != '-')
            continue;
        if (std::strcmp(argument, "--help") == 0 || StrICmp(argument, "-help") == 0 || std::strcmp(argument, "-h") == 0)
        {
            PrintUsage(stdout);
            return -1;
        }
        const Switch* found = nullptr;
        for (const Switch& option : kSwitches)
        {
            if (StrICmp(argument + 1, option.name) == 0)
                found = &option;
        }
        if (found == nullptr)
        {
            std::fprintf(stderr, "varav-player: unknown option %s\n", argument);
            PrintUsage(stderr);
            return 2;
        }
        if (found->takesValue && (i + 1 >= argc || argv[i + 1][0] == '-'))
        {
            std::fprintf(stderr, "varav-player: %s needs a value\n", argument);
            PrintUsage(stderr);
            return 2;
        }
    }
    return 0;
}
// With -stagetimes every GL call goes through a table of wrappers that time it as device
// submission and forward it to the loaded function; a null function stays null, so the callers'
// tests for optional functions still answer.
template <class F>
struct TimedGL;
template <class R, class... A>
struct TimedGL<R(GL_APIENTRYP)(A...)>
{
    template <class Table, R(GL_APIENTRYP Table::*Member)(A...), Table* Loaded>
    static R GL_APIENTRY Call(A... arguments)
    {
        FrameStageGLCall call;
        return (Loaded->*Member)(arguments...);
    }
};

GLDispatch gTimedGL;
GLESEntryPoints gTimedGLES;

// Run at the start of each timed frame: the loader may have filled (or refilled) its tables since.
void RefreshTimedGL()
{
#define VARAV_TIMED_MEMBER(name, type)                                                                  \
    gTimedGL.name = g_GLDispatchTable.name != nullptr                                                   \
                        ? &TimedGL<type>::template Call<GLDispatch, &GLDispatch::name, &g_GLDispatchTable> \
                        : nullptr;
    VARAV_GL_CORE_FUNCTIONS(VARAV_TIMED_MEMBER)
#undef VARAV_TIMED_MEMBER
#define VARAV_TIMED_MEMBER(name, type)                                                                  \
    gTimedGLES.name = g_GLESEntryPointsTable.name != nullptr                                            \
                          ? &TimedGL<type>::template Call<GLESEntryPoints, &GLESEntryPoints::name,     \
                                                           &g_GLESEntryPointsTable>                    \
                          : nullptr;
    VARAV_GLES_ENTRY_POINTS(VARAV_TIMED_MEMBER)
#undef VARAV_TIMED_MEMBER
    if (g_GL == &g_GLDispatchTable)
        g_GL = &gTimedGL;
    if (g_GLES == &g_GLESEntryPointsTable)
        g_GLES = &gTimedGLES;
}
} // namespace

// The end of the program's code, where its read-only constants begin.
extern "C" char etext;

int main(int argc, char** argv)
{
    if (const int status = CheckCommandLine(argc, argv))
        return status < 0 ? 0 : status;
    InitShellEnvironment();
    SetPhysicsEngineModule();
    AddInternalCallRegistration(&RegisterMeshFamilyBindings);
    AddInternalCallRegistration(&RegisterRendererBindings);
    AddInternalCallRegistration(&RegisterTextMeshBindings);
    AddInternalCallRegistration(&RegisterShaderFamilyBindings);
    AddInternalCallRegistration(&RegisterCameraModuleBindings);
    AddInternalCallRegistration(&RegisterSceneUtilityBindings);
    AddInternalCallRegistration(&RegisterTextureBindings);
    AddInternalCallRegistration(&RegisterProceduralMaterialBindings);
    AddInternalCallRegistration(&RegisterSpriteBindings);
    AddInternalCallRegistration(&RegisterSpriteRendererBindings);
    AddInternalCallRegistration(&RegisterStaticBatchingUtilityBindings);
    AddInternalCallRegistration(&RegisterAudioBindings);
    AddInternalCallRegistration(&RegisterLineAndTrailRendererBindings);
    AddInternalCallRegistration(&RegisterLightBindings);
    AddInternalCallRegistration(&RegisterComputeBindings);
    AddInternalCallRegistration(&RegisterRenderSettingsBindings);
    AddInternalCallRegistration(&RegisterQualitySettingsBindings);
    InstallLinuxScreenPlatform();
    if (PreparePlayerRuntime(argc, argv) != 1)
        return -1;
    SetRegisterEngineClassesHook(&RegisterEngineClassesStub);
    RegisterAotModules();
    HostLog("-> registered mono modules %p\n", static_cast<void*>(&etext));
    const bool windowed = HostWindow::OpenDisplay(HasCommandLineArgument("headless"));
    SetDisplayWindowMode(windowed);
    HostLog("-> main display: %s\n", windowed ? "an X11 window" : "offscreen");
    RegisterVaravAppControllerClass();
    if (HasCommandLineArgument("stagetimes"))
    {
        EnableFrameStageTimes(GetCommandLineValue("stagetimes").c_str());
        gFrameStageFrameHook = &RefreshTimedGL;
    }
    ShellApplicationMain(argc, argv, "VaravAppController");
    if (FrameStageTimesEnabled())
    {
        g_GL = &g_GLDispatchTable;
        g_GLES = &g_GLESEntryPointsTable;
        WriteFrameStageTimes();
    }
    return 0;
}
