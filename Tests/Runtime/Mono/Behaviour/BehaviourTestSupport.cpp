#include "Tests/Runtime/Mono/Behaviour/BehaviourTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/ManagerContext.h"
#include "Tests/Runtime/Player/ManualClock.h"

namespace
{
std::vector<LoggedEntry> gLogs;
std::vector<std::string> gCallbacks;
std::string gRoot;
bool gStarted = false;
int gCounter = 0;
std::unique_ptr<ManualClock> gClock;

void Collect(const std::string& message, std::string&, std::string&, int, std::string&, int*, int mode, int context)
{
    gLogs.push_back(LoggedEntry{message, mode, context});
}

void CollectCallback(const char* message, const char*, LogType) { gCallbacks.emplace_back(message); }

int Quiet(int, const char*, va_list) { return 0; }

std::string ManagedDir(const char* variable)
{
    const char* dir = std::getenv(variable);
    return dir != nullptr ? dir : ".";
}

void RegisterClasses()
{
    RegisterDefaultEngineClasses();
    RegisterClassCallbacks(TextAsset::GetClassIDStatic(), &TextAsset::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(MonoScript::GetClassIDStatic(), &MonoScript::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(MonoManager::GetClassIDStatic(), &MonoManager::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(MonoBehaviour::GetClassIDStatic(), &MonoBehaviour::RegisterClass,
                           &MonoBehaviour::InitializeClass, nullptr, &MonoBehaviour::CleanupClass);
}

const bool gMemoryReady = [] {
    Thread::SetCurrentThreadAsMain();
    InitializeMemory();
    return true;
}();

class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/varav-behaviour-XXXXXX";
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

MonoClass* ScriptClass(const char* name)
{
    return GetMonoManager().GetScriptClass(name, "BehaviourScripts", "Assembly-CSharp.dll");
}

MonoClassField* StaticField(const char* className, const char* field)
{
    MonoClass* klass = ScriptClass(className);
    return klass != nullptr ? mono_class_get_field_from_name(klass, field) : nullptr;
}
} // namespace

bool BehaviourRuntimeStarted() { return gStarted; }

BehaviourWorld::BehaviourWorld()
{
    gClock = std::make_unique<ManualClock>();
    Object::StaticInitialize();
    SetRegisterEngineClassesHook(&RegisterClasses);
    InitializeEngine();
    GetMessageRegistry().Initialize();
    Object::ResetRuntimeInstanceIDCounterForTests();

    const std::string folder = gRoot + "/case" + std::to_string(++gCounter);
    std::filesystem::create_directories(folder + "/Managed");
    SetBaseDirectory(folder);
    std::filesystem::copy_file(ManagedDir("VARAV_ENGINE_MANAGED_DIR") + "/VaravEngine.dll",
                               folder + "/Managed/VaravEngine.dll");
    std::filesystem::copy_file(ManagedDir("VARAV_BEHAVIOUR_MANAGED_DIR") + "/Assembly-CSharp.dll",
                               folder + "/Managed/Assembly-CSharp.dll");

    SetManagerAtIndex(kTimeManager, CreateManagerFromCode(TimeManager::GetClassIDStatic()));
    SetManagerAtIndex(kDelayedCallManagerSlot, CreateManagerFromCode(DelayedCallManager::GetClassIDStatic()));
    MonoManager* manager =
        static_cast<MonoManager*>(Object::CreateByClassID(MonoManager::kClassID, 0, kMemManager, kCreateObjectDefault));
    manager->GetAssemblyNames() = {"VaravEngine.dll", "VaravEngine-firstpass.dll", "Assembly-CSharp.dll"};
    SetManagerAtIndex(kMonoManager, manager);
    SetConsoleOutputHook(&Quiet);
    manager->ReloadAssemblies();
    SetConsoleOutputHook(nullptr);
    TakeTrace();
    ClearLogs();
    SetLogPreprocessHook(&Collect);
    SetLogMessageCallback(&CollectCallback, true);
}

BehaviourWorld::~BehaviourWorld()
{
    TakeTrace();
    SetLogPreprocessHook(nullptr);
    SetLogMessageCallback(nullptr);
    SetConsoleOutputHook(&Quiet);
    CleanupEngine();
    SetConsoleOutputHook(nullptr);
    ClearScriptCacheRegistry();
    SetRegisterEngineClassesHook(nullptr);
    Object::StaticDestroy();
    ClearBaseDirectory();
    gClock.reset();
}

MonoClass* BehaviourWorld::Script(const char* name) { return ScriptClass(name); }

MonoScript* BehaviourWorld::ScriptAsset(const char* className)
{
    MonoClass* klass = Script(className);
    if (klass == nullptr)
        return nullptr;
    if (MonoScript* existing = FindMonoScriptForClass(klass))
        return existing;
    return NewMonoScriptForClass(klass);
}

Varav::GameObject* BehaviourWorld::NewGameObject(const char* name)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(name);
    Transform* transform =
        static_cast<Transform*>(Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    transform->ResetToDefaults();
    gameObject->AddComponentInternal(transform);
    return gameObject;
}

MonoBehaviour* BehaviourWorld::AddBehaviour(Varav::GameObject& gameObject, const char* className, bool enabled)
{
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        Object::CreateByClassID(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject.AddComponentInternal(behaviour);
    if (!enabled)
        behaviour->SetEnabled(false);
    if (MonoScript* script = ScriptAsset(className))
        behaviour->SetScript(script->GetInstanceID());
    return behaviour;
}

MonoBehaviour* BehaviourWorld::Spawn(const char* className, bool enabled, bool active)
{
    Varav::GameObject* gameObject = NewGameObject(className);
    MonoBehaviour* behaviour = AddBehaviour(*gameObject, className, enabled);
    if (active)
        gameObject->Activate();
    return behaviour;
}

void BehaviourWorld::DestroyBehaviour(MonoBehaviour* behaviour)
{
    Varav::GameObject* gameObject = behaviour->GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
        behaviour->Deactivate(2);
    behaviour->WillDestroyComponent();
    if (gameObject != nullptr)
        gameObject->RemoveComponentAtIndex(gameObject->GetComponentIndex(behaviour));
    DeleteObject(behaviour);
}

void BehaviourWorld::Frame(double seconds)
{
    gClock->Advance(seconds);
    PlayerLoop();
}

std::string BehaviourWorld::TakeTrace()
{
    MonoClass* trace = Script("Trace");
    if (trace == nullptr)
        return std::string();
    MonoObject* exception = nullptr;
    MonoMethod* take = mono_class_get_method_from_name(trace, "Take", 0);
    MonoObject* text = mono_runtime_invoke(take, nullptr, nullptr, &exception);
    return text != nullptr ? ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(text)) : std::string();
}

const std::vector<LoggedEntry>& BehaviourWorld::logs() const { return gLogs; }

void BehaviourWorld::ClearLogs()
{
    gLogs.clear();
    gCallbacks.clear();
}

bool BehaviourWorld::Logged(const std::string& message) const { return CountLogged(message) > 0; }

int BehaviourWorld::CountLogged(const std::string& message) const
{
    int count = 0;
    for (const LoggedEntry& entry : gLogs)
        if (entry.message == message)
            ++count;
    return count;
}

bool BehaviourWorld::LoggedContaining(const std::string& text) const
{
    for (const std::string& message : gCallbacks)
        if (message.find(text) != std::string::npos)
            return true;
    return false;
}

MonoObject* BehaviourWorld::BoxInt(int value)
{
    return mono_value_box(mono_domain_get(), mono_get_int32_class(), &value);
}

MonoObject* BehaviourWorld::BoxFloat(float value)
{
    return mono_value_box(mono_domain_get(), mono_get_single_class(), &value);
}

MonoObject* BehaviourWorld::String(const char* text) { return reinterpret_cast<MonoObject*>(NewManagedString(text)); }

void BehaviourWorld::SetStatic(const char* className, const char* field, MonoObject* value)
{
    MonoClass* klass = Script(className);
    MonoVTable* vtable = mono_class_vtable(mono_domain_get(), klass);
    mono_field_static_set_value(vtable, StaticField(className, field), value);
}
