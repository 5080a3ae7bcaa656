#include "Tests/Runtime/Mono/Shared/ScriptingManagerSetUp.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/ManagerContext.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

MonoManager& CreateScriptingManagers()
{
    SetManagerAtIndex(kTimeManager, CreateManagerFromCode(TimeManager::GetClassIDStatic()));
    SetManagerAtIndex(kDelayedCallManagerSlot, CreateManagerFromCode(DelayedCallManager::GetClassIDStatic()));
    return CreateScriptingManagerOnly();
}

MonoManager& CreateScriptingManagerOnly()
{
    MonoManager* manager =
        static_cast<MonoManager*>(Object::CreateByClassID(MonoManager::kClassID, 0, kMemManager, kCreateObjectDefault));
    manager->GetAssemblyNames() = {"VaravEngine.dll", "Reserved.dll", "Scripts.dll"};
    SetManagerAtIndex(kMonoManager, manager);
    QuietConsole quiet;
    manager->ReloadAssemblies();
    return *manager;
}
