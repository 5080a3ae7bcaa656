// The sweep with managed references traced over real script behaviours: what a behaviour's
// managed instance and its running coroutines hold stays loaded.
#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/MessageRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Core/Misc/DelayedCallManager.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Core/Transform/Transform.h"
#include "Runtime/Mono/Liveness/UnusedAssetManagedTracing.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/TextAsset.h"
#include "Runtime/Player/EngineInitialization.h"
#include "Runtime/Player/Time/TimeManager.h"
#include "Runtime/Player/UnloadUnusedAssets.h"
#include "Runtime/Serialize/ManagerContext.h"
#include "Tests/Runtime/Mono/UnusedAssets/HeldTexture2D.h"

namespace
{
using unused_assets_test::HeldTexture2D;

int Quiet(int, const char*, va_list) { return 0; }

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : ".";
}

void RegisterClasses()
{
    RegisterDefaultEngineClasses();
    RegisterClassCallbacks(TextAsset::GetClassIDStatic(), &TextAsset::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(MonoScript::GetClassIDStatic(), &MonoScript::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(MonoManager::GetClassIDStatic(), &MonoManager::RegisterClass, nullptr, nullptr, nullptr);
    RegisterClassCallbacks(MonoBehaviour::GetClassIDStatic(), &MonoBehaviour::RegisterClass,
                           &MonoBehaviour::InitializeClass, nullptr, &MonoBehaviour::CleanupClass);
    RegisterClassCallbacks(HeldTexture2D::GetClassIDStatic(), &HeldTexture2D::RegisterClass, nullptr, nullptr, nullptr);
}

class ScriptReferencesTest : public testing::Test
{
protected:
    ScriptReferencesTest()
    {
        char pattern[] = "/tmp/varav-script-references-XXXXXX";
        m_Folder = mkdtemp(pattern);
        std::filesystem::create_directories(m_Folder + "/Managed");
        Object::StaticInitialize();
        SetRegisterEngineClassesHook(&RegisterClasses);
        InitializeEngine();
        GetMessageRegistry().Initialize();
        Object::ResetRuntimeInstanceIDCounterForTests();
        SetBaseDirectory(m_Folder);
        std::filesystem::copy_file(Env("VARAV_ENGINE_MANAGED_DIR") + "/VaravEngine.dll",
                                   m_Folder + "/Managed/VaravEngine.dll");
        std::filesystem::copy_file(Env("VARAV_UNUSED_ASSETS_MANAGED_DIR") + "/Assembly-CSharp.dll",
                                   m_Folder + "/Managed/Assembly-CSharp.dll");
        SetManagerAtIndex(kTimeManager, CreateManagerFromCode(TimeManager::GetClassIDStatic()));
        SetManagerAtIndex(kDelayedCallManager, CreateManagerFromCode(DelayedCallManager::GetClassIDStatic()));
        MonoManager* manager = static_cast<MonoManager*>(
            Object::CreateByClassID(MonoManager::kClassID, 0, kMemManager, kCreateObjectDefault));
        manager->GetAssemblyNames() = {"VaravEngine.dll", "VaravEngine-firstpass.dll", "Assembly-CSharp.dll"};
        SetManagerAtIndex(kMonoManager, manager);
        SetConsoleOutputHook(&Quiet);
        manager->ReloadAssemblies();
        InstallUnusedAssetManagedTracing();
    }

    ~ScriptReferencesTest() override
    {
        UninstallUnusedAssetManagedTracing();
        CleanupEngine();
        SetConsoleOutputHook(nullptr);
        ClearScriptCacheRegistry();
        SetRegisterEngineClassesHook(nullptr);
        Object::StaticDestroy();
        ClearBaseDirectory();
        std::error_code ignored;
        std::filesystem::remove_all(m_Folder, ignored);
    }

    // An active scene game object with a Keeper behaviour.
    MonoBehaviour* SpawnKeeper()
    {
        Varav::GameObject* gameObject = Varav::GameObject::Allocate(0);
        gameObject->SetName("Keeper");
        Transform* transform =
            static_cast<Transform*>(Object::CreateByClassID(Transform::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        transform->ResetToDefaults();
        gameObject->AddComponentInternal(transform);
        MonoBehaviour* behaviour = static_cast<MonoBehaviour*>(
            Object::CreateByClassID(MonoBehaviour::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        gameObject->AddComponentInternal(behaviour);
        MonoClass* keeper = GetMonoManager().GetScriptClass("Keeper", "UnusedAssetsFixture", "Assembly-CSharp.dll");
        EXPECT_NE(nullptr, keeper);
        if (keeper == nullptr)
            return nullptr;
        MonoScript* script = FindMonoScriptForClass(keeper);
        if (script == nullptr)
            script = NewMonoScriptForClass(keeper);
        behaviour->SetScript(script->GetInstanceID());
        gameObject->Activate();
        return behaviour;
    }

    HeldTexture2D* NewTexture()
    {
        return static_cast<HeldTexture2D*>(
            Object::CreateByClassID(HeldTexture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    static MonoObject* WrapperOf(Object* object) { return ToMonoObject(GetOrCreateManagedWrapper(object)); }

    void SetHeld(MonoBehaviour& behaviour, Object* object)
    {
        MonoObject* instance = behaviour.GetInstance();
        ASSERT_NE(nullptr, instance);
        MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(instance), "held");
        ASSERT_NE(nullptr, field);
        mono_field_set_value(instance, field, object != nullptr ? WrapperOf(object) : nullptr);
    }

    std::string m_Folder;
};
}

TEST_F(ScriptReferencesTest, AnAssetInAScriptFieldTheEngineDoesNotSerializeStaysOnlyWhenTraced)
{
    MonoBehaviour* behaviour = SpawnKeeper();
    ASSERT_NE(nullptr, behaviour);
    HeldTexture2D* texture = NewTexture();
    const int32_t id = texture->GetInstanceID();
    SetHeld(*behaviour, texture);

    UnloadUnusedAssets(true);
    EXPECT_NE(nullptr, Object::FindLoadedObject(id));
    EXPECT_NE(nullptr, Object::FindLoadedObject(behaviour->GetInstanceID()));
    UnloadUnusedAssets(false);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(id));
}

TEST_F(ScriptReferencesTest, ARunningCoroutineKeepsWhatItHoldsUntilItStops)
{
    MonoBehaviour* behaviour = SpawnKeeper();
    ASSERT_NE(nullptr, behaviour);
    HeldTexture2D* texture = NewTexture();
    const int32_t id = texture->GetInstanceID();
    ASSERT_NE(nullptr, behaviour->StartCoroutineByName("Hold", WrapperOf(texture)));
    ASSERT_EQ(1, behaviour->CountCoroutines());

    UnloadUnusedAssets(true);
    EXPECT_NE(nullptr, Object::FindLoadedObject(id));
    behaviour->StopAllCoroutines();
    UnloadUnusedAssets(true);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(id));
}
