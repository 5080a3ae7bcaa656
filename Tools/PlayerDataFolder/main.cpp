// varav-make-player-data <folder>: writes the small data folder the player starts on.

#include <cstdio>

#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Startup/StartupCallbacks.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/ScriptingClassRegistration.h"
#include "Runtime/Physics/PhysicsClassRegistration.h"
#include "Runtime/Player/EngineInitialization.h"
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
    RegisterScriptingClasses();
    RegisterPhysicsClasses();
}
}

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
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
