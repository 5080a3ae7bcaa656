// varav-make-player-data [--demo] <folder>: writes the data folder the player starts on, the home
// client's or, with --demo, the one whose behaviours are the demo scripts.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "Runtime/Animation/AnimationModule.h"
#include "Runtime/Animation/LegacyCurveBinder.h"
#include "Runtime/Audio/AudioClassRegistration.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/CoreModule.h"
#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Startup/StartupCallbacks.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Mesh/RefCountedNameString.h"
#include "Runtime/Mono/ScriptingClassRegistration.h"
#include "Runtime/Physics/PhysicsClassRegistration.h"
#include "Runtime/Physics2D/Physics2DClassRegistration.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"
#include "Runtime/Shaders/ShaderLangGlobals.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextClassRegistration.h"
#include "Runtime/UI/UIModule.h"
#include "Tools/PlayerDataFolder/PlayerDataFolder.h"

namespace
{
// The player's classes, the camera module's, the scripting ones, the animation module's and the
// physics, 2D physics and audio modules', so that the graphics settings, the main camera, the
// scripting manager, the demo script, its behaviour, the demo's animated cube and the physics, 2D
// physics and audio managers are written too.
void RegisterClassesWithScripting()
{
    RegisterDefaultEngineClasses();
    RegisterCameraModuleClasses();
    RegisterMeshRendererClasses();
    RegisterScriptingClasses();
    RegisterAnimationModuleClasses();
    RegisterPhysicsClasses();
    RegisterPhysics2DClasses();
    RegisterAudioClasses();
    RegisterShaderClasses();
    RegisterTextClasses();
    // The player does not register the canvas classes yet; the tool knows them for scenes that hold them.
    RegisterUIClasses();
    // The text records come after the core list has run; the font is made known directly, so that
    // the built-in font is written.
    Font::RegisterClass();
}

const char* const kUsage = "usage: varav-make-player-data [--demo] <data folder>\n"
                           "  <data folder>   the folder to write mainData into (made when missing)\n"
                           "  --demo          the demo behaviours' scene instead of the home client's\n"
                           "  --help          print this and exit\n";
} // namespace

int main(int argc, char** argv)
{
    bool demo = false;
    std::vector<std::string> folders;
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg == "--demo")
        {
            demo = true;
            continue;
        }
        if (arg.empty())
        {
            std::fprintf(stderr, "varav-make-player-data: an empty data folder name\n%s", kUsage);
            return 2;
        }
        if (arg[0] == '-')
        {
            std::fprintf(stderr, "varav-make-player-data: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
        folders.push_back(arg);
    }
    if (folders.size() != 1)
    {
        std::fprintf(stderr, "varav-make-player-data: %s\n%s",
                     folders.empty() ? "no data folder given" : "one data folder only", kUsage);
        return 2;
    }
    const std::string folder = folders[0];
    // A file where the folder should be is refused before anything is written.
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (std::filesystem::exists(status) && !std::filesystem::is_directory(status))
    {
        std::fprintf(stderr, "varav-make-player-data: %s: not a folder\n", folder.c_str());
        return 1;
    }
    Thread::SetCurrentThreadAsMain();
    InitializeMemory();
    // The start-up of the modules it writes with; their classes register below, without scripts.
    InitializeCoreModule();
    RegisterCommonNameStringsStartup();
    RegisterShaderLangStartup();
    // The binder the animated cube's component samples through when it is activated.
    RegisterLegacyCurveBinderStartup();
    RunStartupCallbacks();
    SetRegisterEngineClassesHook(&RegisterClassesWithScripting);
    InitializeEngine();
    GetMessageRegistry().Initialize();

    bool ok = CreateDirectoryRecursive(folder) || IsDirectoryCreated(folder);
    ok = ok && WritePlayerDataFolder(folder, demo ? PlayerDataFolderOptions() : HomeClientDataFolderOptions());
    if (!ok)
        std::fprintf(stderr, "varav-make-player-data: could not write the data folder %s\n", folder.c_str());

    CleanupEngine();
    RunShutdownCallbacks();
    CleanupMemory();
    return ok ? 0 : 1;
}
