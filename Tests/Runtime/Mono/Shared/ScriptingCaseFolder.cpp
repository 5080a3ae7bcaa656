/*
 * Builds the source paths of a case's assemblies from environment variables and copies the files
 * under Managed/ of the case's folder.
 */
#include "Tests/Runtime/Mono/Shared/ScriptingCaseFolder.h"

#include <filesystem>

#include "Runtime/Core/Files/BaseDirectory.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"

ScriptAssemblyFiles RealEngineWithScripts(const char* scriptsDirVariable)
{
    return ScriptAssemblyFiles{FixtureDir("VARAV_ENGINE_MANAGED_DIR") + "/VaravEngine.dll",
                               FixtureDir(scriptsDirVariable) + "/Scripts.dll", {}};
}

ScriptAssemblyFiles RealEngineAndScriptsWithFixture(const char* fixtureDirVariable, const char* fixtureAssembly)
{
    const std::string build = FixtureDir("VARAV_ENGINE_MANAGED_DIR");
    return ScriptAssemblyFiles{build + "/VaravEngine.dll", build + "/Scripts.dll",
                               {FixtureDir(fixtureDirVariable) + "/" + fixtureAssembly}};
}

void MakeScriptingCaseFolder(const std::string& folder, const ScriptAssemblyFiles& files)
{
    std::filesystem::create_directories(folder + "/Managed");
    SetBaseDirectory(folder);
    // Without an overwrite option the copy throws when the target exists, so each call needs a
    // folder not used before. The engine and scripts copies get fixed names, whatever their
    // sources are called.
    std::filesystem::copy_file(files.engine, folder + "/Managed/VaravEngine.dll");
    std::filesystem::copy_file(files.scripts, folder + "/Managed/Scripts.dll");
    // Only the last part of the path is kept: a/b/Extra.dll becomes Managed/Extra.dll.
    for (const std::string& other : files.others)
        std::filesystem::copy_file(other, folder + "/Managed/" + std::filesystem::path(other).filename().string());
}
