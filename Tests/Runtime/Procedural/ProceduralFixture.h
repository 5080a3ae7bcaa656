#pragma once
// Procedural materials made in memory over the kit's fixture package: the object registry with
// the shader, texture and procedural classes and their start-up callbacks (the post-init one
// starts the procedural material system and its worker), textures uploaded to a device that
// keeps what it was given, the logged messages collected, and the download cache under the
// program's own data root (emptied before each test).

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

#include "Platform/ProceduralTextureKit/ProceduralTextureKit.h"
#include "Runtime/Core/BaseClasses/ClassRegistry.h"
#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/Files/DirectoryOperations.h"
#include "Runtime/Core/Logging/LogAssert.h"
#include "Runtime/Serialize/BuiltinResourceTable.h"
#include "Runtime/Core/Threads/Thread.h"
#include "Runtime/Player/Settings/PlayerSettings.h"
#include "Runtime/Core/GameCode/ManagerContext.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Procedural/ProceduralClassRegistration.h"
#include "Runtime/Procedural/ProceduralMaterial.h"
#include "Runtime/Procedural/ProceduralTexture.h"
#include "Runtime/Procedural/SubstanceArchive.h"
#include "Runtime/Procedural/SubstanceSystem.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderClassRegistration.h"
#include "Runtime/Streaming/AssetCacheRegistry.h"
#include "Runtime/Streaming/CacheInfoFile.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Mesh/TransferBytes.h"
#include "Tests/Runtime/Textures/TextureFixture.h"
#include "Tools/ProceduralPackage/ProceduralPackageWriter.h"
#include "Tests/Runtime/Core/Shared/DeleteAllObjectsByInstanceID.h"

namespace ProceduralTest
{
inline std::vector<std::string>& Messages()
{
    static std::vector<std::string> messages;
    return messages;
}

// Output UIDs of the packages below; an output's texture carries the UID in both halves.
enum
{
    kColourInput = 1,
    kSizeInput = 2,
    kColourOutput = 10,
    kGreenOutput = 11,
    kBlueOutput = 12
};

// The fixture package with a third output, opaque blue.
inline ProceduralPackageDescription ThreeOutputPackage()
{
    ProceduralPackageDescription p = FixtureProceduralPackage();
    p.outputs.push_back({kBlueOutput, 0, {0, 0, 1, 1}, 2, 2});
    return p;
}

class ProceduralFixture : public ::testing::Test
{
protected:
    ProceduralFixture()
    {
        static const bool once = [] {
            Thread::SetCurrentThreadAsMain();
            // The cache is emptied before every test: never the user's own when run by hand.
            if (std::getenv("VARAV_APP_DATA_ROOT") == nullptr)
                setenv("VARAV_APP_DATA_ROOT", ("/tmp/varav-procedural-tests-" + std::to_string(getpid())).c_str(), 1);
            return true;
        }();
        (void)once;
        static int combiners;
        m_Device.textureCombinersResult = &combiners;
        m_PreviousDevice = GetGfxDeviceUnchecked();
        SetGfxDevice(&m_Device);
        Object::StaticInitialize();
        RegisterShaderClasses();
        Texture2D::RegisterCallbacks();
        RegisterProceduralClasses();
        PlayerSettings::RegisterClass();
        Object::InitializeClasses();
        InitializeManagerClassIDs();
        CreatePathNamePersistentManager();
        GetBuiltinResourceTable().Initialize();
        Object::CallClassPostInitCallbacks();
        // Materials build their sheets with the error shader when they have no shader.
        const BuiltinResourceTable::Entry* entry = GetBuiltinResourceTable().FindEntry(Shader::kClassID, "Internal-ErrorShader.shader");
        if (entry != nullptr)
        {
            Shader* shader = static_cast<Shader*>(Object::CreateByClassID(Shader::kClassID, entry->instanceID, kMemShader, kCreateObjectDefault));
            shader->SetText("Shader \"Hidden/InternalErrorShader\" { SubShader { Pass { Color (1,0,1,1) } } }");
        }
        Messages().clear();
        SetLogMessageCallback(&Collect, true);
        ProceduralTextureKit::ClearFailures();
        ProceduralTextureKit::ClearCallLog();
        const std::string root = CacheRootPath();
        if (!root.empty())
            DeleteRecursive(root);
        GetAssetCacheRegistry().Initialize();
        // The folder's scan of what is on disk ends before the test writes there.
        GetAssetCacheRegistry().GetCurrentCache().WaitForScan();
    }
    ~ProceduralFixture() override
    {
        ProceduralTextureKit::ClearFailures();
        if (SubstanceSystem* system = GetSubstanceSystem())
            system->WaitUntilIdle();
        DeleteAllObjectsByInstanceID(Varav::Material::kClassID);
        DeleteAllObjectsByInstanceID();
        Object::CallClassCleanupCallbacks();
        SetLogMessageCallback(nullptr);
        GetBuiltinResourceTable().Cleanup();
        DestroyPersistentManager();
        Object::StaticDestroy();
        SetGfxDevice(m_PreviousDevice);
    }

    static void Collect(const char* message, const char*, LogType)
    {
        static Mutex lock;
        Mutex::AutoLock guard(lock);
        Messages().push_back(message != nullptr ? message : "");
    }
    static int CountLogged(const std::string& text)
    {
        int n = 0;
        for (const std::string& m : Messages())
            n += m.find(text) != std::string::npos;
        return n;
    }

    template <class T>
    T* New()
    {
        return static_cast<T*>(Object::CreateByClassID(T::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
    }

    SubstanceArchive* NewArchive(const ProceduralPackageDescription& package = FixtureProceduralPackage())
    {
        SubstanceArchive* archive = New<SubstanceArchive>();
        archive->SetName("package");
        archive->SetPackageData(WriteProceduralPackage(package));
        return archive;
    }

    ProceduralTexture* NewOutput(uint32_t uid, int format = 1)
    {
        ProceduralTexture* texture = New<ProceduralTexture>();
        texture->SetName(("output" + std::to_string(uid)).c_str());
        texture->SetSubstanceTextureUID((uint64_t(uid) << 32) | uid);
        texture->SetFormat(format);
        // Alpha from the output's own fourth channel.
        texture->SetAlphaSourceIsGrayscale(false);
        texture->AwakeAfterLoad(0);
        return texture;
    }

    static SubstanceInput ColourInput()
    {
        SubstanceInput input;
        input.name = "colour";
        input.type = 5;
        input.internalType = 3;
        input.internalIdentifier = kColourInput;
        input.scalar[0] = 0.25f, input.scalar[1] = 0.5f, input.scalar[2] = 0.75f, input.scalar[3] = 1.0f;
        input.alteredTexturesUID = {kColourOutput};
        return input;
    }
    static SubstanceInput SizeInput()
    {
        SubstanceInput input;
        input.name = "$outputsize";
        input.type = 2;
        input.internalType = 8;
        input.internalIdentifier = kSizeInput;
        input.scalar[0] = 2, input.scalar[1] = 2;
        input.alteredTexturesUID = {kColourOutput, kGreenOutput, kBlueOutput};
        return input;
    }

    // A material of the archive with one output per UID, the fixture's two inputs, not yet awake.
    ProceduralMaterial* NewMaterial(SubstanceArchive* archive, std::vector<uint32_t> outputs = {kColourOutput, kGreenOutput},
                                    int loadingBehavior = kProceduralLoadingGenerate, int format = 1)
    {
        ProceduralMaterial* material = New<ProceduralMaterial>();
        material->SetName("material");
        material->SetPrototypeName("material");
        material->SetPackageReference(archive);
        material->SetLoadingBehavior(loadingBehavior);
        for (uint32_t uid : outputs)
        {
            ProceduralTexture* texture = NewOutput(uid, format);
            texture->SetSubstanceMaterial(material);
            material->GetTextureReferencesForWriting().push_back(PPtr<ProceduralTexture>(texture));
        }
        material->GetInputs() = {ColourInput(), SizeInput()};
        return material;
    }

    // Awake on the main thread (which queues linking and generation), then generated and uploaded.
    ProceduralMaterial* GeneratedMaterial(SubstanceArchive* archive, std::vector<uint32_t> outputs = {kColourOutput, kGreenOutput},
                                          int loadingBehavior = kProceduralLoadingGenerate)
    {
        ProceduralMaterial* material = NewMaterial(archive, outputs, loadingBehavior);
        material->AwakeAfterLoad(0);
        GetSubstanceSystem()->WaitForMaterial(material);
        return material;
    }

    // The worker ends the wake cycles its last posts started; nothing wakes it afterwards, so
    // what the test queues next stays where the test put it.
    static void SettleWorker()
    {
        bool asleep = false;
        for (int i = 0; i < 20000 && !(asleep = GetSubstanceSystem()->IsWorkerAsleep()); ++i)
            Thread::Sleep(0.0005);
        ASSERT_TRUE(asleep);
    }

    ProceduralTexture* Output(ProceduralMaterial* material, size_t index) { return material->GetResolvedTextures()[index]; }

    TextureRecordingDevice m_Device;
    GfxDevice* m_PreviousDevice = nullptr;
};
} // namespace ProceduralTest
