/*
 * Checks the unused-asset sweep against managed statics, without game objects or behaviours. The
 * fixture registers a few classes, creates the scripting manager alone and finds a managed holder
 * class; a case wraps a texture, hands it to a static method of that class and sweeps with tracing
 * on or off. Survival is read by looking up the instance id, as the native pointer may be gone.
 * The holder's statics outlive a single sweep, so they are cleared between holds and again in the
 * destructor.
 */
#include "Runtime/Mono/Liveness/UnusedAssetManagedTracing.h"

#include <gtest/gtest.h>

#include <string>

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/GameCode/GameManager.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Core/Transfer/TransferFunctions.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/UnloadUnusedAssets.h"
#include "Tests/Runtime/Mono/Shared/ScriptingCaseFolder.h"
#include "Tests/Runtime/Mono/Shared/ScriptingManagerSetUp.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestEngine.h"
#include "Tests/Runtime/Mono/Shared/ScriptingTestRuntime.h"
#include "Tests/Runtime/Mono/UnusedAssets/HeldTexture2D.h"

namespace unused_assets_test
{
// These macros define the class's members once for the program; ScriptReferencesTest.cpp relies on
// them through the header.
IMPLEMENT_OBJECT_CLASS(HeldTexture2D)
IMPLEMENT_OBJECT_SERIALIZE(HeldTexture2D)
}

namespace
{
using unused_assets_test::HeldTexture2D;

// Runs during static initialisation, before the tests start. googletest takes ownership of the
// environment, so nothing here deletes it.
const auto* gEnvironment =
    ::testing::AddGlobalTestEnvironment(new ScriptingTestRuntime({.name = "unused-assets", .initializeMemory = false}));

class UnusedAssetManagedTracingTest : public testing::Test
{
protected:
    UnusedAssetManagedTracingTest()
    {
        Object::StaticInitialize();
        MonoManager::RegisterClass();
        HeldTexture2D::RegisterClass();
        Object::InitializeClasses();
        Object::ResetRuntimeInstanceIDCounterForTests();
        MakeScriptingCaseFolder(NextScriptingCaseFolder(), RealEngineWithScripts("VARAV_UNUSED_ASSETS_MANAGED_DIR"));
        m_Manager = &CreateScriptingManagerOnly();
        // The sweep keeps what the manager table holds, as in the player: without the table's
        // accessors it would delete the scripting manager itself, and a later case read it freed.
        InstallManagerTableAccessors();
        InstallUnusedAssetManagedTracing();
        // May come back null; the cases assert on it and the destructor tests it before calling
        // Clear.
        m_Holder = m_Manager->FindClass("Scripts.dll", "UnusedAssetsFixture", "HeldAssets");
    }

    ~UnusedAssetManagedTracingTest() override
    {
        // Clear runs managed code, so it goes before any part of the teardown. The table accessors
        // are emptied before the objects are deleted, and the manager's slot is reset after that.
        if (m_Holder != nullptr)
            Call("Clear", nullptr);
        UninstallUnusedAssetManagedTracing();
        SetManagerTableAccessors(ManagerTableAccessors{nullptr, nullptr});
        DeleteAllTestObjects();
        SetManagerAtIndex(kMonoManager, nullptr);
        ReleaseTestEngine();
    }

    // Invokes a static method of the holder, hence the null instance. The argument count, 0 or 1,
    // also picks the method, so a null argument means the form without parameters. A reference
    // argument goes into the array as the object pointer itself, and a managed exception comes
    // back through the out parameter and fails the assert.
    void Call(const char* method, Object* argument)
    {
        MonoMethod* m = mono_class_get_method_from_name(m_Holder, method, argument != nullptr ? 1 : 0);
        ASSERT_NE(nullptr, m) << method;
        void* args[1] = {argument != nullptr ? ToMonoObject(GetOrCreateManagedWrapper(argument)) : nullptr};
        MonoObject* exception = nullptr;
        mono_runtime_invoke(m, nullptr, argument != nullptr ? args : nullptr, &exception);
        ASSERT_EQ(nullptr, exception) << method;
    }

    HeldTexture2D* NewTexture()
    {
        return static_cast<HeldTexture2D*>(
            Object::CreateByClassID(HeldTexture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    MonoManager* m_Manager = nullptr;
    MonoClass* m_Holder = nullptr;
};
}

TEST_F(UnusedAssetManagedTracingTest, ATextureHeldOnlyByAManagedStaticSurvivesOnlyWhenTraced)
{
    ASSERT_NE(nullptr, m_Holder);
    for (const char* hold : {"HoldDirect", "HoldInStruct", "HoldInArray"})
    {
        HeldTexture2D* texture = NewTexture();
        const int32_t id = texture->GetInstanceID();
        Call(hold, texture);
        UnloadUnusedAssets(true);
        EXPECT_NE(nullptr, Object::FindLoadedObject(id)) << hold;
        // The static still holds the wrapper, yet without tracing the sweep doesn't see it and the
        // texture goes.
        UnloadUnusedAssets(false);
        EXPECT_EQ(nullptr, Object::FindLoadedObject(id)) << hold;
        // Empties the statics so that the next way of holding is tested alone.
        Call("Clear", nullptr);
    }
}

TEST_F(UnusedAssetManagedTracingTest, AWrapperNoStaticReachesDoesNotKeepItsTexture)
{
    ASSERT_NE(nullptr, m_Holder);
    HeldTexture2D* texture = NewTexture();
    const int32_t id = texture->GetInstanceID();
    // The wrapper is made but stored nowhere, so having one is not in itself a reason to be kept.
    ASSERT_NE(nullptr, GetOrCreateManagedWrapper(texture));
    UnloadUnusedAssets(true);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(id));
}
