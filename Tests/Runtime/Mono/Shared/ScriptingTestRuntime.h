#pragma once
// The embedded runtime of a test program, started once for the process as the player starts it,
// over a temporary root folder that is removed at the end. Each program registers one:
//
//   const auto* gRuntime = ::testing::AddGlobalTestEnvironment(new ScriptingTestRuntime({.name = "behaviour"}));

#include <gtest/gtest.h>

#include <string>

struct ScriptingTestRuntimeOptions
{
    // The root is /tmp/varav-<name>-XXXXXX.
    const char* name = "mono";
    // The runtime's assembly search folder, below the root.
    const char* managedFolder = "Data/Managed";
    // The engine's allocator and main thread, for programs that start the engine.
    bool initializeMemory = true;
    // Runs once the runtime is up: internal calls of the program, fixture assemblies.
    void (*afterStart)() = nullptr;
};

class ScriptingTestRuntime : public ::testing::Environment
{
public:
    explicit ScriptingTestRuntime(const ScriptingTestRuntimeOptions& options);
    void SetUp() override;
    void TearDown() override;

private:
    ScriptingTestRuntimeOptions m_Options;
};

bool ScriptingRuntimeStarted();
const std::string& ScriptingTestRoot();
// A new folder name below the root for the next case: <root>/case<n>.
std::string NextScriptingCaseFolder();
// The folder a fixture variable of the test program names, "." when it is not set.
std::string FixtureDir(const char* variable);
