#include "Tests/Runtime/Mono/ScriptCache/ScriptCacheTestSupport.h"

#include <gtest/gtest.h>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/TextAsset.h"
#include "Tests/Runtime/Mono/Shared/ScriptingCaseFolder.h"
#include "Tests/Runtime/Mono/Shared/ScriptingManagerSetUp.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"

namespace
{
// Registering from a static initializer gets the environment in before the tests run; gtest owns
// it and deletes it.
const auto* gEnvironment =
    ::testing::AddGlobalTestEnvironment(new ScriptingTestRuntime({.name = "scriptcache", .initializeMemory = false}));
} // namespace

bool ScriptCacheRuntimeStarted() { return ScriptingRuntimeStarted(); }

ScriptCacheWorld::ScriptCacheWorld()
{
    Object::StaticInitialize();
    MonoManager::RegisterClass();
    TextAsset::RegisterClass();
    DelayedCallManager::RegisterClass();
    MonoScript::RegisterClass();
    Object::InitializeClasses();
    Object::ResetRuntimeInstanceIDCounterForTests();

    // The bridge's engine stand-in, with scripts compiled against it.
    const std::string fixtures = FixtureDir("VARAV_BRIDGE_MANAGED_DIR");
    MakeScriptingCaseFolder(NextScriptingCaseFolder(),
                            {fixtures + "/Engine/VaravEngine.dll", fixtures + "/ScriptCache/Scripts.dll"});
    m_Manager = &CreateScriptingManagerOnly();
    ScriptingLogCapture::Start(true);
}

ScriptCacheWorld::~ScriptCacheWorld()
{
    // Capture ends first, so messages logged while the objects are deleted are not recorded.
    ScriptingLogCapture::Stop();
    DeleteAllTestObjects();
    // Empties the global manager slot, so later code can't reach this world's manager through it.
    SetManagerAtIndex(kMonoManager, nullptr);
    // What the tests left unreleased.
    ReleaseTestEngine();
}

MonoClass* ScriptCacheWorld::Script(const char* name)
{
    return m_Manager->GetScriptClass(name, "CacheScripts", "Scripts.dll");
}

const std::vector<LoggedEntry>& ScriptCacheWorld::logs() const { return ScriptingLogCapture::Entries(); }

void ScriptCacheWorld::ClearLogs() { ScriptingLogCapture::Clear(); }

bool ScriptCacheWorld::Silent() const { return ScriptingLogCapture::Silent(); }

bool ScriptCacheWorld::LoggedContaining(const std::string& text) const
{
    return ScriptingLogCapture::CallbackContaining(text);
}

bool ScriptCacheWorld::Logged(const std::string& message) const { return ScriptingLogCapture::CountLogged(message) > 0; }
