#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"

#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingClassRegistration.h"
#include "Runtime/Player/PlayerClasses.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

void StartTestEngine(HostClassRegistration hostClasses)
{
    Object::StaticInitialize();
    // The player's and the scripting module's own lists, as every program that runs scripts has them.
    InstallPlayerClassRecords();
    InstallScriptingClassRecords();
    SetHostClassRegistration(hostClasses);
    InitializeEngine();
    // The player's start-up installs the component rules; without them destroying a game object
    // would leave its components behind, still reachable by scripts.
    InitializeComponentRules();
    GetMessageRegistry().Initialize();
    Object::ResetRuntimeInstanceIDCounterForTests();
}

void CleanupTestEngine()
{
    QuietConsole quiet;
    CleanupComponentRules();
    CleanupEngine();
}

void DeleteAllTestObjects() { DeleteAllObjectsByInstanceID(); }

void ReleaseTestEngine()
{
    ClearScriptCacheRegistry();
    SetHostClassRegistration(nullptr);
    Object::StaticDestroy();
    ClearBaseDirectory();
}
