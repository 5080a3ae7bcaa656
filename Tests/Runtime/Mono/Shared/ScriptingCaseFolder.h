#pragma once
// The data folder of a case, made the base directory, with Managed/ holding copies of an engine
// assembly and a scripts assembly where the scripting manager looks for them.

#include <string>
#include <vector>

struct ScriptAssemblyFiles
{
    std::string engine;
    std::string scripts;
    // Further assemblies, copied under their own file names.
    std::vector<std::string> others{};
};

// The build's VaravEngine.dll (VARAV_ENGINE_MANAGED_DIR) and the Scripts.dll in the folder
// the program's fixture variable names.
ScriptAssemblyFiles RealEngineWithScripts(const char* scriptsDirVariable);
// The build's VaravEngine.dll and its own Scripts.dll (both in VARAV_ENGINE_MANAGED_DIR), with the
// fixture assembly of that name from the folder the variable names beside them.
ScriptAssemblyFiles RealEngineAndScriptsWithFixture(const char* fixtureDirVariable, const char* fixtureAssembly);

void MakeScriptingCaseFolder(const std::string& folder, const ScriptAssemblyFiles& files);
