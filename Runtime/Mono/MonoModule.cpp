/*
 * Starts the scripting module by installing its scripting class records.
 */
#include "Runtime/Mono/MonoModule.h"

#include "Runtime/Mono/ScriptingClassRegistration.h"

void InitializeMonoModule()
{
    InstallScriptingClassRecords();
}
