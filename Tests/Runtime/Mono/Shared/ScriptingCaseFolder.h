#pragma once
// The data folder of a case, made the base directory, with Managed/ holding copies of an engine
// assembly and a scripts assembly where the scripting manager looks for them.

#include <string>

struct ScriptAssemblyFiles
{
    std::string engine;
    std::string scripts;
};

// The build's VaravEngine.dll (VARAV_ENGINE_MANAGED_DIR) and the Scripts.dll in the folder
// the program's fixture variable names.
ScriptAssemblyFiles RealEngineWithScripts(const char* scriptsDirVariable);

void MakeScriptingCaseFolder(const std::string& folder, const ScriptAssemblyFiles& files);
