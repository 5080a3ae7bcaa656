// The player's program entry on Linux: the shell environment, the player statics and the command
// line, the registration tables, then the application with the delegate "VaravAppController",
// which starts the engine on its data folder, runs its frames offscreen and shuts it down.
//
//   varav-player [-datafolder <folder>] [-frames <n>] [-nopacing] [-batchmode]
//
// Without -datafolder the player reads the "Data" folder beside the executable; without -frames
// it runs 60 frames. A quit request from a script ends the process after its frame, and SIGINT or
// SIGTERM after the application resigned active and terminated, each with status 0.

#include "Classes/ShellEnvironment.h"
#include "Classes/UI/VaravAppController.h"
#include "Platform/HostKit/Application.h"
#include "Platform/HostKit/Log.h"
#include "Runtime/Camera/GraphicsSettings.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Mono/ScriptingClassRegistration.h"
#include "Runtime/Physics/PhysicsClassRegistration.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Streaming/AssetBundle.h"

void RegisterEngineClassesStub()
{
    RegisterDefaultEngineClasses();
    RegisterCameraModuleClasses();
    RegisterScriptingClasses();
    RegisterPhysicsClasses();
    AssetBundle::RegisterCallbacks();
}

// The end of the program's code, where its read-only constants begin.
extern "C" char etext;

int main(int argc, char** argv)
{
    InitShellEnvironment();
    if (PreparePlayerRuntime(argc, argv) != 1)
        return -1;
    SetRegisterEngineClassesHook(&RegisterEngineClassesStub);
    RegisterAotModules();
    HostLog("-> registered mono modules %p\n", static_cast<void*>(&etext));
    RegisterVaravAppControllerClass();
    ShellApplicationMain(argc, argv, "VaravAppController");
    return 0;
}
