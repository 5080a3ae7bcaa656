#include "Runtime/Mono/Liveness/UnusedAssetManagedTracing.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedObjectWrapper.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Player/UnloadUnusedAssets.h"
#include "Runtime/Serialize/ManagerContext.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Tests/Runtime/Mono/UnusedAssets/HeldTexture2D.h"

namespace unused_assets_test
{
IMPLEMENT_OBJECT_CLASS(HeldTexture2D)
IMPLEMENT_OBJECT_SERIALIZE(HeldTexture2D)
}

namespace
{
using unused_assets_test::HeldTexture2D;

std::string gRoot;
int gCounter = 0;

int Quiet(int, const char*, va_list) { return 0; }

std::string Env(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : ".";
}

class Environment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        char pattern[] = "/tmp/varav-unused-assets-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        gRoot = pattern;
        const std::string search = gRoot + "/Data/Managed";
        std::filesystem::create_directories(search);
        SetConsoleOutputHook(&Quiet);
        ASSERT_TRUE(InitializeMonoRuntime({search}, search));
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

        m_Folder = gRoot + "/case" + std::to_string(++gCounter);
        std::filesystem::create_directories(m_Folder + "/Managed");
        SetBaseDirectory(m_Folder);
        std::filesystem::copy_file(Env("VARAV_ENGINE_MANAGED_DIR") + "/VaravEngine.dll",
                                   m_Folder + "/Managed/VaravEngine.dll");
        std::filesystem::copy_file(Env("VARAV_UNUSED_ASSETS_MANAGED_DIR") + "/Assembly-CSharp.dll",
                                   m_Folder + "/Managed/Assembly-CSharp.dll");
        m_Manager = static_cast<MonoManager*>(
            Object::CreateByClassID(MonoManager::kClassID, 0, kMemManager, kCreateObjectDefault));
        m_Manager->GetAssemblyNames() = {"VaravEngine.dll", "VaravEngine-firstpass.dll", "Assembly-CSharp.dll"};
        SetManagerAtIndex(kMonoManager, m_Manager);
        SetConsoleOutputHook(&Quiet);
        m_Manager->ReloadAssemblies();
        InstallUnusedAssetManagedTracing();
        m_Holder = m_Manager->FindClass("Assembly-CSharp.dll", "UnusedAssetsFixture", "HeldAssets");
    }

    ~UnusedAssetManagedTracingTest() override
    {
        if (m_Holder != nullptr)
            Call("Clear", nullptr);
        UninstallUnusedAssetManagedTracing();
        SetConsoleOutputHook(nullptr);
        std::vector<Object*> left;
        for (auto it = Object::GetIDToPointerMap()->begin(); it != Object::GetIDToPointerMap()->end(); ++it)
            left.push_back(it->second);
        for (Object* object : left)
            DeleteObject(object);
        SetManagerAtIndex(kMonoManager, nullptr);
        Object::StaticDestroy();
        ClearBaseDirectory();
    }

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

    std::string m_Folder;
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
        UnloadUnusedAssets(false);
        EXPECT_EQ(nullptr, Object::FindLoadedObject(id)) << hold;
        Call("Clear", nullptr);
    }
}

TEST_F(UnusedAssetManagedTracingTest, AWrapperNoStaticReachesDoesNotKeepItsTexture)
{
    ASSERT_NE(nullptr, m_Holder);
    HeldTexture2D* texture = NewTexture();
    const int32_t id = texture->GetInstanceID();
    ASSERT_NE(nullptr, GetOrCreateManagedWrapper(texture));
    UnloadUnusedAssets(true);
    EXPECT_EQ(nullptr, Object::FindLoadedObject(id));
}
