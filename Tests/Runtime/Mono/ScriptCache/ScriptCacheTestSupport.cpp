#include "Tests/Runtime/Mono/ScriptCache/ScriptCacheTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Serialize/ManagerContext.h"

namespace
{
std::vector<LoggedEntry> gLogs;
std::string gRoot;
bool gStarted = false;
int gCounter = 0;

void Collect(const std::string& message, std::string&, std::string&, int, std::string&, int*, int mode, int context)
{
    gLogs.push_back(LoggedEntry{message, mode, context});
}

std::vector<std::string> gCallbacks;

void CollectCallback(const char* message, const char*, LogType)
{
    gCallbacks.emplace_back(message);
}

int Quiet(int, const char*, va_list) { return 0; }

std::string Fixture(const char* relative)
{
    const char* dir = std::getenv("VARAV_BRIDGE_MANAGED_DIR");
    return std::string(dir != nullptr ? dir : ".") + "/" + relative;
}

class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/varav-scriptcache-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        gRoot = pattern;
        const std::string search = gRoot + "/Data/Managed";
        std::filesystem::create_directories(search);
        SetConsoleOutputHook(&Quiet);
        gStarted = InitializeMonoRuntime({search}, search);
        SetConsoleOutputHook(nullptr);
    }
    void TearDown() override
    {
        CleanupMonoRuntime();
        std::error_code ignored;
        std::filesystem::remove_all(gRoot, ignored);
    }
};

const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new Environment);
} // namespace

bool ScriptCacheRuntimeStarted() { return gStarted; }

ScriptCacheWorld::ScriptCacheWorld()
{
    Object::StaticInitialize();
    MonoManager::RegisterClass();
    TextAsset::RegisterClass();
    DelayedCallManager::RegisterClass();
    MonoScript::RegisterClass();
    Object::InitializeClasses();
    Object::ResetRuntimeInstanceIDCounterForTests();

    m_Folder = gRoot + "/case" + std::to_string(++gCounter);
    std::filesystem::create_directories(m_Folder + "/Managed");
    SetBaseDirectory(m_Folder);
    std::filesystem::copy_file(Fixture("Engine/VaravEngine.dll"), m_Folder + "/Managed/VaravEngine.dll");
    std::filesystem::copy_file(Fixture("ScriptCache/Assembly-CSharp.dll"), m_Folder + "/Managed/Assembly-CSharp.dll");

    m_Manager = static_cast<MonoManager*>(Object::CreateByClassID(MonoManager::kClassID, 0, kMemManager, kCreateObjectDefault));
    m_Manager->GetAssemblyNames() = {"VaravEngine.dll", "VaravEngine-firstpass.dll", "Assembly-CSharp.dll"};
    SetManagerAtIndex(kMonoManager, m_Manager);
    SetConsoleOutputHook(&Quiet);
    m_Manager->ReloadAssemblies();
    SetConsoleOutputHook(nullptr);
    gLogs.clear();
    gCallbacks.clear();
    SetLogPreprocessHook(&Collect);
    SetLogMessageCallback(&CollectCallback, true);
}

ScriptCacheWorld::~ScriptCacheWorld()
{
    SetLogPreprocessHook(nullptr);
    SetLogMessageCallback(nullptr);
    std::vector<Object*> left;
    for (InstanceIDMap::iterator it = Object::GetIDToPointerMap()->begin(); it != Object::GetIDToPointerMap()->end(); ++it)
        left.push_back(it->second);
    for (Object* object : left)
        DeleteObject(object);
    // What the tests left unreleased.
    ClearScriptCacheRegistry();
    SetManagerAtIndex(kMonoManager, nullptr);
    Object::StaticDestroy();
    ClearBaseDirectory();
}

MonoClass* ScriptCacheWorld::Script(const char* name)
{
    return m_Manager->GetScriptClass(name, "CacheScripts", "Assembly-CSharp.dll");
}

const std::vector<LoggedEntry>& ScriptCacheWorld::logs() const { return gLogs; }
void ScriptCacheWorld::ClearLogs()
{
    gLogs.clear();
    gCallbacks.clear();
}

bool ScriptCacheWorld::Silent() const { return gLogs.empty() && gCallbacks.empty(); }

bool ScriptCacheWorld::LoggedContaining(const std::string& text) const
{
    for (const std::string& message : gCallbacks)
        if (message.find(text) != std::string::npos)
            return true;
    return false;
}

bool ScriptCacheWorld::Logged(const std::string& message) const
{
    for (const LoggedEntry& entry : gLogs)
        if (entry.message == message)
            return true;
    return false;
}
