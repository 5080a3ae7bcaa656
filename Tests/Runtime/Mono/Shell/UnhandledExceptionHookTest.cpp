// The managed runtime's unhandled-exception hook: off the main thread it returns and the process
// goes on; on the main thread it ends the process abnormally without storing a crash report.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Platform/Shell/CrashReportFolder.h"
#include "Runtime/Core/Startup/ShellServices.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingThreadAttachment.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestWorld.h"

namespace
{
void CallHook(MonoMethod* hook)
{
    MonoObject* exception = nullptr;
    mono_runtime_invoke(hook, nullptr, nullptr, &exception);
}

std::vector<std::string> Listing(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        names.push_back(entry.path().filename().string() + ":" + std::to_string(entry.file_size()));
    std::sort(names.begin(), names.end());
    return names;
}

TEST(UnhandledExceptionHookDeathTest, OnTheMainThreadItEndsTheProcessAndStoresNoReport)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // One root for the case and its re-run child: the child's writes would land where this
    // process looks afterwards.
    const char* build = std::getenv("VARAV_BUILD_DIR");
    ASSERT_NE(nullptr, build);
    const std::string root = std::string(build) + "/Tests/unhandled-hook-root";
    std::filesystem::remove_all(root);
    setenv(kAppDataRootVariable, root.c_str(), 1);
    const std::string folder = GetCrashReportFolderPath();
    ASSERT_FALSE(folder.empty());
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/earlier.plcrash") << "left by an earlier run";

    ScriptingTestWorld world("VARAV_SHELL_MANAGED_DIR", "ShellScripts", false);
    MonoClass* handler = GetMonoManager().GetVaravEngineClass("UnhandledExceptionHandler", false);
    ASSERT_NE(nullptr, handler);
    MonoMethod* hook = mono_class_get_method_from_name(handler, "NativeUnhandledExceptionHandler", 0);
    ASSERT_NE(nullptr, hook);

    bool returned = false;
    MonoDomain* domain = mono_domain_get();
    std::thread other([&] {
        ASSERT_NE(0u, AttachThreadToScripting(domain));
        CallHook(hook);
        returned = true;
        DetachThreadFromScripting();
    });
    other.join();
    EXPECT_TRUE(returned);

    const std::vector<std::string> before = Listing(folder);
    EXPECT_DEATH(CallHook(hook), "");
    EXPECT_EQ(before, Listing(folder));
    unsetenv(kAppDataRootVariable);
    std::filesystem::remove_all(root);
}
}
