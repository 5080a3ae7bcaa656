/*
 * Brings the embedded Mono runtime up once for the whole test program and takes it down at the
 * end. The constructor prepares memory, then googletest calls SetUp before the first test and
 * TearDown after the last. The root path, the started flag and the case counter are globals, so
 * the free functions can serve them to the fixtures.
 */
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/Scripting/InputBindings.h"
#include "Runtime/Streaming/Scripting/AssetBundleBindings.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"

namespace
{
std::string gRoot;
bool gStarted = false;
int gCaseCounter = 0;
} // namespace

ScriptingTestRuntime::ScriptingTestRuntime(const ScriptingTestRuntimeOptions& options) : m_Options(options)
{
    // Before any test object is made: static fixtures allocate through the engine's allocator.
    if (m_Options.initializeMemory)
    {
        Thread::SetCurrentThreadAsMain();
        InitializeMemory();
    }
}

void ScriptingTestRuntime::SetUp()
{
    std::string pattern = std::string("/tmp/varav-") + m_Options.name + "-XXXXXX";
    // mkdtemp replaces the X's in the string's own buffer, so pattern holds the real folder name
    // afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    gRoot = pattern;
    const std::string search = gRoot + "/" + m_Options.managedFolder;
    std::filesystem::create_directories(search);
    // The input and bundle classes' calls, which the player registers with its modules.
    AddInternalCallRegistration(&RegisterInputBindings);
    AddInternalCallRegistration(&RegisterAssetBundleBindings);
    {
        QuietConsole quiet;
        gStarted = InitializeMonoRuntime({search}, search);
    }
    // Nothing in the program can run without it.
    ASSERT_TRUE(gStarted) << "the embedded runtime did not start";
    // A failed assertion above returns from SetUp, so this hook runs only with a started runtime.
    if (m_Options.afterStart != nullptr)
        m_Options.afterStart();
}

void ScriptingTestRuntime::TearDown()
{
    CleanupMonoRuntime();
    // With an error code the removal reports a failure instead of throwing, and the result is
    // dropped.
    std::error_code ignored;
    std::filesystem::remove_all(gRoot, ignored);
}

bool ScriptingRuntimeStarted() { return gStarted; }

const std::string& ScriptingTestRoot() { return gRoot; }

// Only the name is made here, not the folder; the first call answers case1.
std::string NextScriptingCaseFolder() { return gRoot + "/case" + std::to_string(++gCaseCounter); }

std::string FixtureDir(const char* variable)
{
    const char* dir = std::getenv(variable);
    return dir != nullptr ? dir : ".";
}
