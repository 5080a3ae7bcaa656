// varav-make-player-data <folder>: writes the small data folder the player starts on.

#include <cstdio>
#include <string>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Startup/StartupCallbacks.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mesh/MeshRenderer.h"
#include "Runtime/Mono/ScriptingClassRegistration.h"
#include "Runtime/Physics/PhysicsClassRegistration.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"
#include "Runtime/Text/Font.h"
#include "Runtime/Text/TextModule.h"
#include "Tools/PlayerDataFolder/PlayerDataFolder.h"

namespace
{
// The player's classes, the camera module's, the scripting ones and the physics module's, so that
// the graphics settings, the main camera, the scripting manager, the demo script, its behaviour
// and the physics manager are written too.
void RegisterClassesWithScripting()
{
    RegisterDefaultEngineClasses();
    RegisterCameraModuleClasses();
    RegisterMeshRendererClasses();
    RegisterScriptingClasses();
    RegisterPhysicsClasses();
    RegisterShaderClasses();
    RegisterTextClasses();
    // The text records come after the core list has run; the font is made known directly, so that
    // the built-in font is written.
    Font::RegisterClass();
}

const char* const kUsage = "usage: varav-make-player-data <data folder>\n"
                           "  <data folder>   the folder to write mainData into (made when missing)\n"
                           "  --help          print this and exit\n";
} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h")
        {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (arg[0] == '-')
        {
            std::fprintf(stderr, "varav-make-player-data: unknown option %s\n%s", arg.c_str(), kUsage);
            return 2;
        }
    }
    if (argc != 2)
    {
        std::fputs(kUsage, stderr);
        return 2;
    }
    Thread::SetCurrentThreadAsMain();
    InitializeMemory();
    RunStartupCallbacks();
    SetRegisterEngineClassesHook(&RegisterClassesWithScripting);
    InitializeEngine();
    GetMessageRegistry().Initialize();

    bool ok = CreateDirectoryRecursive(argv[1]) || IsDirectoryCreated(argv[1]);
    ok = ok && WritePlayerDataFolder(argv[1], PlayerDataFolderOptions());
    if (!ok)
        std::fprintf(stderr, "could not write the data folder %s\n", argv[1]);

    CleanupEngine();
    RunShutdownCallbacks();
    CleanupMemory();
    return ok ? 0 : 1;
}
