#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"

#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptingClassRegistration.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

void RegisterDefaultAndScriptingClasses()
{
    RegisterDefaultEngineClasses();
    RegisterScriptingClasses();
}

void StartTestEngine(RegisterEngineClassesFunction registerClasses)
{
    Object::StaticInitialize();
    SetRegisterEngineClassesHook(registerClasses);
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
    SetRegisterEngineClassesHook(nullptr);
    Object::StaticDestroy();
    ClearBaseDirectory();
}
