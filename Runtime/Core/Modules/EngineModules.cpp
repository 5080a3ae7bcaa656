#include "Runtime/Core/Modules/EngineModules.h"

#include <vector>

#include "Runtime/Core/Registration/RegisterEngineClasses.h"

namespace
{
std::vector<EngineModule>& Modules()
{
    static std::vector<EngineModule> modules;
    return modules;
}
}

void RegisterEngineModule(EngineModuleCallback registerClasses, EngineModuleCallback registerInternalCalls)
{
    Modules().push_back(EngineModule{registerClasses, registerInternalCalls});
    AddModuleClassRegistration(registerClasses);
}

void RegisterEngineModuleInternalCalls()
{
    for (const EngineModule& module : Modules())
        if (module.registerInternalCalls != nullptr)
            module.registerInternalCalls();
}
