// The sweep with managed references traced over real script behaviours: what a behaviour's
// managed instance and its running coroutines hold stays loaded.
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Scene/GameObject.h"
#include "Runtime/Mono/Liveness/UnusedAssetManagedTracing.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/UnloadUnusedAssets.h"
#include "Tests/Runtime/Mono/Shared/ScriptingCaseFolder.h"
#include "Tests/Runtime/Mono/Shared/ScriptingManagerSetUp.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestScene.h"
#include "Tests/Runtime/Mono/UnusedAssets/HeldTexture2D.h"

namespace
{
using unused_assets_test::HeldTexture2D;

void RegisterClasses()
{
    RegisterClassCallbacks(HeldTexture2D::GetClassIDStatic(), &HeldTexture2D::RegisterClass, nullptr, nullptr, nullptr);
}

// The constructor brings up the engine, the case folder with the scripts, the managers and last
// the managed tracing; the destructor takes the tracing out first, while the engine it reads is
// still up. HeldTexture2D's class macros are expanded in UnusedAssetManagedTracingTest.cpp, so the
// two test files link into one program.
class ScriptReferencesTest : public testing::Test
{
protected:
    ScriptReferencesTest()
    {
        StartTestEngine(&RegisterClasses);
        MakeScriptingCaseFolder(NextScriptingCaseFolder(), RealEngineWithScripts("VARAV_UNUSED_ASSETS_MANAGED_DIR"));
        CreateScriptingManagers();
        InstallUnusedAssetManagedTracing();
    }

    ~ScriptReferencesTest() override
    {
        UninstallUnusedAssetManagedTracing();
        CleanupTestEngine();
        ReleaseTestEngine();
    }

    // An active scene game object with a Keeper behaviour.
    MonoBehaviour* SpawnKeeper()
    {
        MonoClass* keeper = GetMonoManager().GetScriptClass("Keeper", "UnusedAssetsFixture", "Scripts.dll");
        // ASSERT_NE returns void and can't be used in a function that returns a pointer, so the
        // failure is recorded here, null goes back, and the cases assert on it.
        EXPECT_NE(nullptr, keeper);
        if (keeper == nullptr)
            return nullptr;
        Varav::GameObject& gameObject = NewGameObjectWithTransform("Keeper");
        MonoBehaviour* behaviour = AddScriptBehaviour(gameObject, keeper);
        gameObject.Activate();
        return behaviour;
    }

    HeldTexture2D* NewTexture()
    {
        return static_cast<HeldTexture2D*>(
            Object::CreateByClassID(HeldTexture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    static MonoObject* WrapperOf(Object* object) { return ToMonoObject(GetOrCreateManagedWrapper(object)); }

    // Writes the managed field directly, so no native pointer to the texture comes into being. A
    // reference field takes the object pointer itself as its value, not the address of a variable,
    // and a null object empties the field. A failed ASSERT leaves just this helper.
    void SetHeld(MonoBehaviour& behaviour, Object* object)
    {
        MonoObject* instance = behaviour.GetInstance();
        ASSERT_NE(nullptr, instance);
        MonoClassField* field = mono_class_get_field_from_name(mono_object_get_class(instance), "held");
        ASSERT_NE(nullptr, field);
        mono_field_set_value(instance, field, object != nullptr ? WrapperOf(object) : nullptr);
    }
};
}

TEST_F(ScriptReferencesTest, AnAssetInAScriptFieldTheEngineDoesNotSerializeStaysOnlyWhenTraced)
{
    MonoBehaviour* behaviour = SpawnKeeper();
    ASSERT_NE(nullptr, behaviour);
    HeldTexture2D* texture = NewTexture();
    // The id is copied while the texture lives; after a sweep the pointer may dangle, so the
    // checks look the id up instead.
    const int32_t id = texture->GetInstanceID();
    SetHeld(*behaviour, texture);

    UnloadUnusedAssets(true);
    EXPECT_NE(nullptr, Object::FindLoadedObject(id));
    EXPECT_NE(nullptr, Object::FindLoadedObject(behaviour->GetInstanceID()));
    // The field still holds the wrapper here; just the tracing is off. This sweep deletes the
    // texture, so it has to follow the traced one.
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
    // A coroutine that had already run to its end would hold nothing, so the count of 1 has to be
    // sure before the sweep means anything.
    ASSERT_EQ(1, behaviour->CountCoroutines());

    UnloadUnusedAssets(true);
    EXPECT_NE(nullptr, Object::FindLoadedObject(id));
    // Both sweeps trace managed references, so the stopped coroutine is the one difference between
    // surviving and being deleted.
    behaviour->StopAllCoroutines();
    UnloadUnusedAssets(true);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(id));
}
