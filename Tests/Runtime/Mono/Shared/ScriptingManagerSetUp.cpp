/*
 * Creates managers by class ID, puts them in their global slots and has the scripting manager load
 * its assemblies. The fuller function fills the time and delayed-call slots first, then shares the
 * rest with the other.
 */
#include "Tests/Runtime/Mono/Shared/ScriptingManagerSetUp.h"

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

MonoManager& CreateScriptingManagers(const std::vector<std::string>& furtherAssemblies)
{
    SetManagerAtIndex(kTimeManager, CreateManagerFromCode(TimeManager::GetClassIDStatic()));
    SetManagerAtIndex(kDelayedCallManagerSlot, CreateManagerFromCode(DelayedCallManager::GetClassIDStatic()));
    return CreateScriptingManagerOnly(furtherAssemblies);
}

MonoManager& CreateScriptingManagerOnly(const std::vector<std::string>& furtherAssemblies)
{
    MonoManager* manager =
        static_cast<MonoManager*>(Object::CreateByClassID(MonoManager::kClassID, 0, kMemManager, kCreateObjectDefault));
    manager->GetAssemblyNames() = {"VaravEngine.dll", "Reserved.dll", "Scripts.dll"};
    // Further assemblies follow the three fixed names, so the first of them has index 3.
    manager->GetAssemblyNames().insert(manager->GetAssemblyNames().end(), furtherAssemblies.begin(), furtherAssemblies.end());
    // The slot is filled before the reload, so a lookup of the scripting manager during loading
    // finds this one.
    SetManagerAtIndex(kMonoManager, manager);
    QuietConsole quiet;
    manager->ReloadAssemblies();
    return *manager;
}
