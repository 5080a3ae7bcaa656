#include "Tests/Runtime/Mono/ScriptApi/ScriptApiTestSupport.h"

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
std::vector<ScriptApiLogEntry> gLogs;
std::string gRoot;
bool gStarted = false;
int gCounter = 0;
std::unique_ptr<ManualClock> gClock;

void Collect(const std::string& message, std::string&, std::string&, int, std::string&, int*, int mode, int context)
{
    gLogs.push_back(ScriptApiLogEntry{message, mode, context});
}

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
        char pattern[] = "/tmp/varav-scriptapi-XXXXXX";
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

std::string Describe(MonoObject* exception)
{
    MonoClass* klass = mono_object_get_class(exception);
    std::string text = std::string("threw ") + mono_class_get_namespace(klass) + "." + mono_class_get_name(klass);
    MonoClassField* field = mono_class_get_field_from_name(mono_get_exception_class(), "_message");
    MonoString* message = nullptr;
    if (field != nullptr)
        mono_field_get_value(exception, field, &message);
    return text + ": " + ConvertManagedStringToUtf8(message);
}
} // namespace

bool ScriptApiRuntimeStarted() { return gStarted; }

ScriptApiWorld::ScriptApiWorld()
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
    std::filesystem::copy_file(ManagedDir("VARAV_SCRIPTAPI_MANAGED_DIR") + "/Assembly-CSharp.dll",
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
}

ScriptApiWorld::~ScriptApiWorld()
{
    TakeTrace();
    SetLogPreprocessHook(nullptr);
    SetConsoleOutputHook(&Quiet);
    CleanupEngine();
    SetConsoleOutputHook(nullptr);
    ClearScriptCacheRegistry();
    SetRegisterEngineClassesHook(nullptr);
    Object::StaticDestroy();
    ClearBaseDirectory();
    gClock.reset();
}

MonoClass* ScriptApiWorld::Script(const char* name)
{
    return GetMonoManager().GetScriptClass(name, "ScriptApiScripts", "Assembly-CSharp.dll");
}

MonoClass* ScriptApiWorld::EngineClass(const char* name)
{
    return mono_class_from_name(GetMonoManager().GetEngineImage(), "VaravEngine", name);
}

MonoBehaviour* ScriptApiWorld::Spawn(const char* className, bool active, const char* objectName)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(objectName != nullptr ? objectName : className);
    Transform* transform =
        static_cast<Transform*>(Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    transform->ResetToDefaults();
    gameObject->AddComponentInternal(transform);
    MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
        Object::CreateByClassID(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    gameObject->AddComponentInternal(behaviour);
    MonoClass* klass = Script(className);
    MonoScript* script = FindMonoScriptForClass(klass);
    if (script == nullptr)
        script = NewMonoScriptForClass(klass);
    behaviour->SetScript(script->GetInstanceID());
    if (active)
        gameObject->Activate();
    return behaviour;
}

void ScriptApiWorld::DestroyBehaviour(MonoBehaviour* behaviour)
{
    Varav::GameObject* gameObject = behaviour->GetGameObjectPtr();
    if (gameObject != nullptr && gameObject->IsActive())
        behaviour->Deactivate(2);
    behaviour->WillDestroyComponent();
    if (gameObject != nullptr)
        gameObject->RemoveComponentAtIndex(gameObject->GetComponentIndex(behaviour));
    DeleteObject(behaviour);
}

void ScriptApiWorld::Frame(double seconds)
{
    gClock->Advance(seconds);
    PlayerLoop();
}

MonoObject* ScriptApiWorld::CallObject(const char* method, std::vector<void*> args, MonoObject** exception)
{
    MonoClass* api = Script("Api");
    MonoMethod* target = api != nullptr ? mono_class_get_method_from_name(api, method, static_cast<int>(args.size())) : nullptr;
    EXPECT_NE(target, nullptr) << method;
    if (target == nullptr)
        return nullptr;
    *exception = nullptr;
    return mono_runtime_invoke(target, nullptr, args.empty() ? nullptr : args.data(), exception);
}

std::string ScriptApiWorld::Call(const char* method, std::vector<void*> args)
{
    MonoObject* exception = nullptr;
    MonoObject* result = CallObject(method, std::move(args), &exception);
    if (exception != nullptr)
        return Describe(exception);
    if (result == nullptr)
        return "null";
    MonoObject* inner = nullptr;
    MonoString* text = mono_object_to_string(result, &inner);
    return inner != nullptr ? "unprintable" : ConvertManagedStringToUtf8(text);
}

std::string ScriptApiWorld::TakeTrace()
{
    MonoClass* trace = Script("Trace");
    if (trace == nullptr)
        return std::string();
    MonoObject* exception = nullptr;
    MonoMethod* take = mono_class_get_method_from_name(trace, "Take", 0);
    MonoObject* text = mono_runtime_invoke(take, nullptr, nullptr, &exception);
    return text != nullptr ? ConvertManagedStringToUtf8(reinterpret_cast<MonoString*>(text)) : std::string();
}

const std::vector<ScriptApiLogEntry>& ScriptApiWorld::logs() const { return gLogs; }

void ScriptApiWorld::ClearLogs() { gLogs.clear(); }

int ScriptApiWorld::CountLogged(const std::string& message) const
{
    int count = 0;
    for (const ScriptApiLogEntry& entry : gLogs)
        if (entry.message == message)
            ++count;
    return count;
}

MonoString* ScriptApiWorld::String(const char* text) { return NewManagedString(text); }

void ScriptApiWorld::CollectGarbage()
{
    MonoObject* exception = nullptr;
    CallObject("CollectGarbage", {}, &exception);
}
