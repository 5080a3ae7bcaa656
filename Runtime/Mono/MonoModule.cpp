#include "Runtime/Mono/MonoModule.h"

#include "Runtime/Mono/ScriptingClassRegistration.h"
#include "Runtime/Player/EngineInitialization.h"

void InitializeMonoModule()
{
    AddModuleClassRegistration(&RegisterScriptingClasses);
}
