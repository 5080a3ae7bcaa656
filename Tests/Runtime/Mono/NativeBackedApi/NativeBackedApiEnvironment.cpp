// The embedded runtime with the engine's core internal calls over real scene objects and a
// preferences store in a folder of its own. The managed tests make transforms through the
// VaravTests.Scene calls below; every engine log entry is recorded for them to read.
#include "Tests/Runtime/Mono/NativeBackedApi/NativeBackedApiEnvironment.h"

#include "Platform/Shell/PlayerPrefs.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/TagManager/TagManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/Bindings/CoreBindings.h"
#include "Runtime/Player/Scripting/InputBindings.h"
#include "Runtime/Streaming/Scripting/AssetBundleBindings.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingGameObjectQueries.h"
#include "Tests/Runtime/Mono/Shared/ScriptingLogCapture.h"
#include "Tests/Runtime/Mono/Shared/ScriptingRootDomain.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

#include <gtest/gtest.h>

#include <mono/jit/jit.h>

#include <filesystem>
#include <unistd.h>

namespace
{
// Null until SetUp has started the runtime, so NativeBackedApiDomain() gives a usable domain only
// from inside a running test, never during static initialisation.
MonoDomain* gDomain = nullptr;
// Looked up once from the engine image in SetUp; Scene_CreateTransform makes its wrappers from it,
// so it must be set before managed code calls in.
MonoClass* gTransformClass = nullptr;
std::string gPreferencesFolder;

int Log_Count() { return static_cast<int>(ScriptingLogCapture::Entries().size()); }
void Log_Clear() { ScriptingLogCapture::Clear(); }
// An index outside 0 to Count - 1 gives managed null instead of raising; with two entries, 1 is
// the last message and both 2 and -1 give null.
MonoString* Log_Message(int index)
{
    const std::vector<LoggedEntry>& entries = ScriptingLogCapture::Entries();
    return index >= 0 && index < static_cast<int>(entries.size()) ? NewManagedStringFromStdString(entries[index].message)
                                                                 : nullptr;
}

// Null covers a handle without an engine object as well as one that stands for something other
// than a transform; the callers below take it as nothing to do.
Transform* NativeTransform(MonoObject* handle)
{
    Object* object = GetEngineObjectOfManagedObject(handle, Transform::GetClassIDStatic());
    return object != nullptr && object->IsDerivedFrom(Transform::GetClassIDStatic()) ? static_cast<Transform*>(object)
                                                                                       : nullptr;
}

// A game object with a transform at the origin, active, under the parent when one is given.
MonoObject* Scene_CreateTransform(MonoString* name, MonoObject* parent)
{
    Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
    gameObject->SetName(ManagedStringToEngineString(name).c_str());
    Transform* transform = ProduceObject<Transform>(kMemBaseObject, kCreateObjectDefault);
    // The transform has its instance ID before it joins the game object, and its defaults and
    // parent before Activate, so activation meets a finished object.
    Object::AssignNewInstanceID(transform);
    gameObject->AddComponentInternal(transform);
    transform->ResetToDefaults();
    if (Transform* parentTransform = NativeTransform(parent))
        transform->SetParent(parentTransform);
    gameObject->Activate();
    // mono_object_new only allocates and runs no managed constructor; the tie to the native
    // transform is made by AttachManagedWrapper alone.
    ManagedObjectWrapper* wrapper = ToManagedWrapper(mono_object_new(gDomain, gTransformClass));
    return ToMonoObject(AttachManagedWrapper(wrapper, transform));
}

void Scene_SetActive(MonoObject* handle, mono_bool active)
{
    if (Transform* transform = NativeTransform(handle))
        transform->GetGameObject().SetActive(active != 0);
}

// The state a game object is in while its destruction runs: it refuses to be re-parented.
void Scene_MarkBeingDestroyed(MonoObject* handle)
{
    if (Transform* transform = NativeTransform(handle))
        transform->GetGameObject().WillDestroy();
}

// A leaf only: it leaves its parent's list, then the transform and the game object are deleted.
void Scene_DestroyLeaf(MonoObject* handle)
{
    Transform* transform = NativeTransform(handle);
    // A transform with children is left alone, since deleting it would leave them with a parent
    // that no longer exists.
    if (transform == nullptr || transform->GetChildrenCount() != 0)
        return;
    // Read while the transform still exists: after its deletion there is no way back to the game
    // object.
    Varav::GameObject* gameObject = transform->GetGameObjectPtr();
    transform->RemoveFromParentChildList();
    DeleteObject(transform);
    DeleteObject(gameObject);
}

// Transforms first, so no game object is deleted while a component still points at it.
void Scene_DestroyAll()
{
    DeleteAllObjectsByInstanceID(Transform::GetClassIDStatic());
    DeleteAllObjectsByInstanceID();
}

MonoString* Queries_ObjectToString(MonoObject* handle)
{
    return NewManagedStringFromStdString(ObjectToString(GetEngineObjectOfManagedObject(handle, 0)));
}

VARAV_RAISES_MANAGED_EXCEPTION int Queries_TagNumber(MonoString* name)
{
    return TagFromManagedString(name);
}

// Forgets what the store holds in memory and reads its file again.
void Preferences_Reload()
{
    SetUserDefaultsPath(gPreferencesFolder + "/PlayerPrefs");
}

MonoString* Preferences_FilePath()
{
    // Must stay the same path as the one Preferences_Reload opens, or a test would inspect a file
    // the store doesn't use.
    return NewManagedStringFromStdString(gPreferencesFolder + "/PlayerPrefs");
}

class NativeBackedApiEnvironment : public ::testing::Environment
{
public:
    // Runs once before the first test. A failed ASSERT leaves the function at once, so the steps
    // after it don't run and googletest skips the tests.
    void SetUp() override
    {
        // mkdtemp writes the unique suffix over the X characters, so this has to be a writable
        // array and not a pointer to a literal.
        char pattern[] = "/tmp/varav-native-api-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        gPreferencesFolder = pattern;
        Preferences_Reload();

        gDomain = StartTestRootDomain(true);
        ASSERT_NE(gDomain, nullptr);
        RegisterAllCoreBindings();
        // The input's and bundles' calls, which the player registers with its modules.
        RegisterInputBindings();
        RegisterAssetBundleBindings();
        // Mono finds these functions by the exact text of namespace, class and method; a name that
        // differs from the managed extern shows up only when a test first calls it.
        mono_add_internal_call("VaravTests.Log::Count", reinterpret_cast<const void*>(&Log_Count));
        mono_add_internal_call("VaravTests.Log::Clear", reinterpret_cast<const void*>(&Log_Clear));
        mono_add_internal_call("VaravTests.Log::Message", reinterpret_cast<const void*>(&Log_Message));
        mono_add_internal_call("VaravTests.Scene::CreateTransform", reinterpret_cast<const void*>(&Scene_CreateTransform));
        mono_add_internal_call("VaravTests.Scene::SetActive", reinterpret_cast<const void*>(&Scene_SetActive));
        mono_add_internal_call("VaravTests.Scene::MarkBeingDestroyed", reinterpret_cast<const void*>(&Scene_MarkBeingDestroyed));
        mono_add_internal_call("VaravTests.Scene::DestroyLeaf", reinterpret_cast<const void*>(&Scene_DestroyLeaf));
        mono_add_internal_call("VaravTests.Scene::DestroyAll", reinterpret_cast<const void*>(&Scene_DestroyAll));
        mono_add_internal_call("VaravTests.Preferences::Reload", reinterpret_cast<const void*>(&Preferences_Reload));
        mono_add_internal_call("VaravTests.Preferences::FilePath", reinterpret_cast<const void*>(&Preferences_FilePath));
        mono_add_internal_call("VaravTests.Queries::ObjectToString", reinterpret_cast<const void*>(&Queries_ObjectToString));
        mono_add_internal_call("VaravTests.Queries::TagNumber", reinterpret_cast<const void*>(&Queries_TagNumber));
        ScriptingLogCapture::Start(false);

        MonoImage* engine = OpenTestAssemblyImage(gDomain, FixtureDir("VARAV_BUILD_DIR") + "/Data/Managed/VaravEngine.dll");
        ASSERT_NE(engine, nullptr);
        // The layout comes from the base class Object, and is set before the hooks go in and
        // before any transform is wrapped.
        SetManagedWrapperLayout(mono_class_from_name(engine, "VaravEngine", "Object"));
        gTransformClass = mono_class_from_name(engine, "VaravEngine", "Transform");
        ASSERT_NE(gTransformClass, nullptr);
        InstallScriptingObjectHooks();

        // Classes are registered between StaticInitialize and InitializeClasses, and the message
        // registry is up before GameObject::InitializeClass runs.
        Object::StaticInitialize();
        Varav::GameObject::RegisterClass();
        Transform::RegisterClass();
        Object::InitializeClasses();
        CreateMessageRegistry();
        GetMessageRegistry().Initialize();
        Varav::GameObject::InitializeClass();
        TagManager::StaticInitialize();
        TagManager::ResetToBuiltinNames();
    }

    void TearDown() override
    {
        ScriptingLogCapture::Stop();
        // Scene objects go while the runtime and the hooks still exist, because their managed
        // wrappers belong to that runtime; class data follows only after the last object.
        Scene_DestroyAll();
        EndMonoRuntime();
        UninstallScriptingObjectHooks();
        Varav::GameObject::CleanupClass();
        TagManager::StaticDestroy();
        Object::StaticDestroy();
        // The store's path is changed before the folder is removed, and the error_code overload
        // keeps a failed removal from throwing.
        SetUserDefaultsPath(std::string());
        std::error_code ignored;
        std::filesystem::remove_all(gPreferencesFolder, ignored);
    }
};

// Registered during static initialisation, ahead of RUN_ALL_TESTS; googletest owns the environment
// and deletes it, so nothing here may.
const auto* gEnvironment = ::testing::AddGlobalTestEnvironment(new NativeBackedApiEnvironment);
} // namespace

MonoDomain* NativeBackedApiDomain() { return gDomain; }
