#include "Tests/Runtime/Mono/Shared/ScriptingCaseFolder.h"

#include <filesystem>

#include "Runtime/Core/Files/BaseDirectory.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"

ScriptAssemblyFiles RealEngineWithScripts(const char* scriptsDirVariable)
{
    return ScriptAssemblyFiles{FixtureDir("VARAV_ENGINE_MANAGED_DIR") + "/VaravEngine.dll",
                               FixtureDir(scriptsDirVariable) + "/Scripts.dll"};
}

void MakeScriptingCaseFolder(const std::string& folder, const ScriptAssemblyFiles& files)
{
    std::filesystem::create_directories(folder + "/Managed");
    SetBaseDirectory(folder);
    std::filesystem::copy_file(files.engine, folder + "/Managed/VaravEngine.dll");
    std::filesystem::copy_file(files.scripts, folder + "/Managed/Scripts.dll");
}
