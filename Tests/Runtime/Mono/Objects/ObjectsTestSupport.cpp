#include "Tests/Runtime/Mono/Objects/ObjectsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Scene/ComponentRequirements.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/TagManager/TagManager.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/ScriptObjects.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Serialize/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions.h"

// Engine classes the rules and the shortcut properties name; none of them exists in this player.
#define OBJECTS_STAND_IN(TYPE, PARENT, ID, DECLARE)                               \
    class TYPE : public PARENT                                                    \
    {                                                                             \
        DECLARE(TYPE, PARENT, ID)                                                 \
    public:                                                                       \
        TYPE(MemoryLabel label, ObjectCreationMode mode) : PARENT(label, mode) {} \
    };                                                                            \
    IMPLEMENT_OBJECT_CLASS(TYPE)                                                  \
    IMPLEMENT_OBJECT_SERIALIZE(TYPE)

OBJECTS_STAND_IN(Rigidbody, Varav::Component, 54, DECLARE_OBJECT_CLASS)
OBJECTS_STAND_IN(Joint, Varav::Component, 57, DECLARE_ABSTRACT_OBJECT_CLASS)
OBJECTS_STAND_IN(HingeJoint, Joint, 59, DECLARE_OBJECT_CLASS)
OBJECTS_STAND_IN(Collider, Varav::Component, 56, DECLARE_ABSTRACT_OBJECT_CLASS)
OBJECTS_STAND_IN(BoxCollider, Collider, 65, DECLARE_OBJECT_CLASS)
OBJECTS_STAND_IN(Renderer, Varav::Component, 25, DECLARE_ABSTRACT_OBJECT_CLASS)
OBJECTS_STAND_IN(MeshRenderer, Renderer, 23, DECLARE_OBJECT_CLASS)
OBJECTS_STAND_IN(SphereCollider, Collider, 135, DECLARE_OBJECT_CLASS)
OBJECTS_STAND_IN(CapsuleCollider, Collider, 136, DECLARE_OBJECT_CLASS)
OBJECTS_STAND_IN(MeshCollider, Collider, 64, DECLARE_OBJECT_CLASS)
OBJECTS_STAND_IN(MeshFilter, Varav::Component, 33, DECLARE_OBJECT_CLASS)
OBJECTS_STAND_IN(Camera, Varav::Component, 20, DECLARE_OBJECT_CLASS)
OBJECTS_STAND_IN(DerivedCamera, Camera, 201, DECLARE_OBJECT_CLASS)

namespace
{
std::vector<std::string> gLogs;
std::string gRoot;
bool gStarted = false;
int gCounter = 0;

void Collect(const std::string& message, std::string&, std::string&, int, std::string&, int*, int, int)
{
    gLogs.push_back(message);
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
    for (auto registration : {&Rigidbody::RegisterClass, &HingeJoint::RegisterClass, &BoxCollider::RegisterClass,
                              &MeshRenderer::RegisterClass, &Camera::RegisterClass, &DerivedCamera::RegisterClass,
                              &SphereCollider::RegisterClass, &CapsuleCollider::RegisterClass, &MeshCollider::RegisterClass,
                              &MeshFilter::RegisterClass})
        registration();
}

// What the managed cases ask of the host.
mono_bool Native_LoggedContaining(MonoString* text)
{
    const std::string wanted = ManagedStringToEngineString(text);
    for (const std::string& message : gLogs)
        if (message.find(wanted) != std::string::npos)
            return true;
    return false;
}

void Native_ClearLog() { gLogs.clear(); }

void Native_RunDelayedCalls() { GetDelayedCallManager().Update(3); }

int Native_CountLiveGameObjects()
{
    std::vector<int32_t> ids;
    return Object::FindAllDerivedObjects(Varav::GameObject::GetClassIDStatic(), &ids, false);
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
        char pattern[] = "/tmp/varav-objects-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        gRoot = pattern;
        const std::string search = gRoot + "/Data/Managed";
        std::filesystem::create_directories(search);
        SetConsoleOutputHook(&Quiet);
        gStarted = InitializeMonoRuntime({search}, search);
        SetConsoleOutputHook(nullptr);
        mono_add_internal_call("ObjectsScripts.Native::LoggedContaining",
                               reinterpret_cast<const void*>(&Native_LoggedContaining));
        mono_add_internal_call("ObjectsScripts.Native::ClearLog", reinterpret_cast<const void*>(&Native_ClearLog));
        mono_add_internal_call("ObjectsScripts.Native::RunDelayedCalls",
                               reinterpret_cast<const void*>(&Native_RunDelayedCalls));
        mono_add_internal_call("ObjectsScripts.Native::CountLiveGameObjects",
                               reinterpret_cast<const void*>(&Native_CountLiveGameObjects));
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

bool ObjectsRuntimeStarted() { return gStarted; }

ObjectsWorld::ObjectsWorld()
{
    Object::StaticInitialize();
    SetRegisterEngineClassesHook(&RegisterClasses);
    InitializeEngine();
    GetMessageRegistry().Initialize();
    Object::ResetRuntimeInstanceIDCounterForTests();
    TagManager::StaticInitialize();
    TagManager::ResetToBuiltinNames();
    InitializeComponentRules();
    InstallComponentScriptHooks();

    const std::string folder = gRoot + "/case" + std::to_string(++gCounter);
    std::filesystem::create_directories(folder + "/Managed");
    SetBaseDirectory(folder);
    std::filesystem::copy_file(ManagedDir("VARAV_ENGINE_MANAGED_DIR") + "/VaravEngine.dll",
                               folder + "/Managed/VaravEngine.dll");
    std::filesystem::copy_file(ManagedDir("VARAV_OBJECTS_MANAGED_DIR") + "/Assembly-CSharp.dll",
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
    gLogs.clear();
    SetLogPreprocessHook(&Collect);
}

ObjectsWorld::~ObjectsWorld()
{
    SetLogPreprocessHook(nullptr);
    SetConsoleOutputHook(&Quiet);
    CleanupEngine();
    SetConsoleOutputHook(nullptr);
    CleanupComponentRules();
    UninstallComponentScriptHooks();
    TagManager::StaticDestroy();
    ClearScriptCacheRegistry();
    SetRegisterEngineClassesHook(nullptr);
    Object::StaticDestroy();
    ClearBaseDirectory();
}

std::string ObjectsWorld::RunCase(const char* name)
{
    return RunCaseWith(name, nullptr);
}

std::string ObjectsWorld::RunCaseWith(const char* name, MonoObject* argument)
{
    MonoClass* cases = GetMonoManager().GetScriptClass("Cases", "ObjectsScripts", "Assembly-CSharp.dll");
    if (cases == nullptr)
        return "no class ObjectsScripts.Cases";
    MonoMethod* method = mono_class_get_method_from_name(cases, name, argument != nullptr ? 1 : 0);
    if (method == nullptr)
        return std::string("no case ") + name;
    MonoObject* exception = nullptr;
    void* arguments[] = {argument};
    MonoObject* result = mono_runtime_invoke(method, nullptr, argument != nullptr ? arguments : nullptr, &exception);
    if (exception != nullptr)
    {
        // The message only: building the stack trace text of an exception that crossed an
        // internal call is not needed here.
        MonoClass* klass = mono_object_get_class(exception);
        MonoProperty* property = mono_class_get_property_from_name(mono_get_exception_class(), "Message");
        MonoObject* inner = nullptr;
        MonoObject* message = mono_property_get_value(property, exception, nullptr, &inner);
        return std::string("exception ") + mono_class_get_name(klass) + ": " +
               (inner == nullptr ? ManagedStringToEngineString(reinterpret_cast<MonoString*>(message)) : "");
    }
    return result != nullptr ? ManagedStringToEngineString(reinterpret_cast<MonoString*>(result)) : std::string();
}

bool ObjectsWorld::LoggedContaining(const std::string& text) const
{
    for (const std::string& message : gLogs)
        if (message.find(text) != std::string::npos)
            return true;
    return false;
}

MonoClass* ObjectsWorld::ScriptClass(const char* name) const
{
    return GetMonoManager().GetScriptClass(name, "ObjectsScripts", "Assembly-CSharp.dll");
}

MonoClass* ObjectsWorld::EngineClass(const char* name) const
{
    return GetMonoManager().GetVaravEngineClass(name, true);
}
