// Level files holding procedural materials, loaded through the preload queue as a frame would:
// the loading thread reads the materials and their textures, the worker links and generates them,
// and the main thread's preload steps upload the outputs and then integrate the level. Materials
// read from files are also what a global texture reload works on.

#include "Tests/Runtime/Procedural/ProceduralFixture.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <thread>
#include <utility>

#include "Runtime/Player/Preload/PreloadManager.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

using namespace ProceduralTest;

namespace
{
class ProceduralLevelLoadTest : public ProceduralFixture
{
protected:
    ~ProceduralLevelLoadTest() override { DestroyPreloadOperationQueue(); }

    // The package and the materials with their outputs, each written into the file named with
    // it: the level "level0" or its shared assets "sharedassets1.assets". The objects written are
    // destroyed again, so that only the loaded ones are left.
    typedef std::vector<std::pair<std::string, ProceduralMaterial*>> Placements;
    void WriteLevel(const std::string& archiveFile, SubstanceArchive* archive, const Placements& materials)
    {
        DataFolderWriter writer;
        std::map<std::string, int32_t> pathIDs;
        writer.AddObject(archiveFile, ++pathIDs[archiveFile], *archive);
        for (const auto& placed : materials)
        {
            writer.AddObject(placed.first, ++pathIDs[placed.first], *placed.second);
            // Not awoken: the outputs are listed but not resolved.
            for (const PPtr<ProceduralTexture>& texture : placed.second->GetTextureReferencesForWriting())
                writer.AddObject(placed.first, ++pathIDs[placed.first], *texture.Deref());
        }
        EXPECT_TRUE(writer.WriteAll(m_Folder.Path()));
        for (const auto& placed : materials)
        {
            for (const PPtr<ProceduralTexture>& texture : placed.second->GetTextureReferencesForWriting())
                DeleteObject(texture.Deref());
            DeleteObject(placed.second);
        }
        DeleteObject(archive);
        // Files of the data folder, which the test keeps in a folder of its own.
        for (const auto& file : pathIDs)
            GetPersistentManager().RemapPath(file.first, m_Folder / file.first);
    }
    std::string WriteLevel()
    {
        SubstanceArchive* archive = NewArchive();
        WriteLevel("level0", archive, {{"level0", NewMaterial(archive)}});
        return "level0";
    }

    // Loaded as the next frame loads a level that must complete at once.
    void LoadLevel(const std::string& level = "level0", const std::string& shared = "sharedassets1.assets")
    {
        PreloadLevelOperation* operation = CreatePreloadLevelOperation(level, shared, 1, kLoadLevelAdditive, true);
        GetPreloadOperationQueue().UpdatePreloading();
        EXPECT_TRUE(operation->IsDone());
        operation->Release();
    }

    static ProceduralMaterial* FindMaterial(const std::string& name)
    {
        std::vector<Object*> found;
        Object::FindAllDerivedObjectPointers(ProceduralMaterial::kClassID, &found, false);
        for (Object* object : found)
            if (name == object->GetName())
                return static_cast<ProceduralMaterial*>(object);
        return nullptr;
    }

    TemporaryFolder m_Folder;
};

TEST_F(ProceduralLevelLoadTest, ALevelLoadCompletesOnlyAfterItsMaterialsGenerated)
{
    const std::string level = WriteLevel();
    const size_t uploadsBefore = m_Device.uploads.size();
    PreloadOperationQueue& queue = GetPreloadOperationQueue();
    PreloadLevelOperation* operation = CreatePreloadLevelOperation(level, std::string(), 1, kLoadLevelAdditive, false);
    // A frame's preload step; the level may be done only once no material of its batch is left
    // in the system, generated and uploaded.
    bool doneBeforeGenerated = false;
    auto step = [&] {
        queue.UpdatePreloadingStep(false);
        if (operation->IsDone() && !GetPreloadQueueServices().substanceUpdate())
            doneBeforeGenerated = true;
    };
    // The first step starts the loading thread. Once it has read the material, the material
    // stays in the system until a main-thread step uploads its outputs. Before it reads the level
    // the thread waits for the main thread to integrate what is queued already, which a frame does
    // here without touching the procedural materials. On a busy machine the loading thread and
    // the worker may be through before that first step ends, which then uploads the outputs.
    step();
    const auto generated = [&] { return m_Device.uploads.size() > uploadsBefore; };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (GetSubstanceSystem()->IsIdle() && !generated() && std::chrono::steady_clock::now() < deadline)
    {
        GetPersistentManagerPtr()->IntegrateWithTimeLimit(0.001);
        Thread::Sleep(0.0001);
    }
    ASSERT_TRUE(!GetSubstanceSystem()->IsIdle() || generated());

    // The worker needs the inputs lock to link and generate: while another thread holds it for a
    // while, frames go on and the level waits (unless the worker had finished already). The main
    // thread itself must not hold it across a frame, whose integration takes the object map's
    // lock, which a material's deletion holds when it takes the inputs lock.
    std::atomic<bool> held{false}, release{false};
    std::thread holder([&] {
        GetProceduralInputsLock().Lock();
        held = true;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
        while (!release && std::chrono::steady_clock::now() < until)
            Thread::Sleep(0.0005);
        GetProceduralInputsLock().Unlock();
    });
    while (!held)
        Thread::Sleep(0.0001);
    for (int i = 0; i < 100; ++i)
        step();
    release = true;
    holder.join();
    for (int i = 0; i < 20000 && !operation->IsDone(); ++i)
        step();
    ASSERT_TRUE(operation->IsDone());
    EXPECT_FALSE(doneBeforeGenerated);
    EXPECT_FLOAT_EQ(1.0f, operation->GetProgress());
    operation->Release();

    ProceduralMaterial* material = FindMaterial("material");
    ASSERT_NE(nullptr, material);
    ASSERT_FALSE(material->HasSubstanceFlag(kProceduralFlagBroken)) << (Messages().empty() ? "" : Messages()[0]);
    ASSERT_EQ(2u, material->GetResolvedTextures().size());
    const uint8_t colours[][4] = {{64, 128, 191, 255}, {0, 255, 0, 255}};
    for (size_t i = 0; i < 2; ++i)
    {
        ProceduralTexture* texture = Output(material, i);
        ASSERT_NE(nullptr, texture);
        EXPECT_TRUE(texture->HasBeenGenerated()) << i;
        const TextureRecordingDevice::Upload* upload = m_Device.LastUploadOf(texture->GetTextureID());
        ASSERT_NE(nullptr, upload) << i;
        EXPECT_EQ(kTexFormatRGBA32, upload->format) << i;
        EXPECT_EQ(4, upload->width) << i;
        ASSERT_GE(upload->data.size(), 4u) << i;
        EXPECT_EQ(std::vector<uint8_t>(colours[i], colours[i] + 4), std::vector<uint8_t>(upload->data.begin(), upload->data.begin() + 4))
            << i;
    }
    EXPECT_GT(m_Device.uploads.size(), uploadsBefore);
    // Awoken by the level's integration, the material is not queued a second time.
    EXPECT_TRUE(GetSubstanceSystem()->IsIdle());
}

// A material that cannot be linked or generated does not hold its level back: the load completes
// with the failure logged and the outputs left as they were.
TEST_F(ProceduralLevelLoadTest, ALevelWhoseMaterialFailsStillCompletes)
{
    const struct
    {
        const char* call;
        int skip;
        const char* logged;
    } cases[] = {
        {"substanceLinkerHandlePushAssemblyMemory", 0, "Failed to pack substance (substanceLinkerHandlePushAssemblyMemory)"},
        {"substanceLinkerHandleLink", 0, "Failed to pack substances (substanceLinkerHandleLink)"},
        {"substanceHandleInit", 0, "Failed to pack substances (substanceHandleInit)"},
        // The budget's own start goes first.
        {"SubstanceEngineApi::Start", 1, "Failed to start substance computation"},
    };
    for (size_t c = 0; c < sizeof(cases) / sizeof(cases[0]); ++c)
    {
        SCOPED_TRACE(cases[c].call);
        const std::string level = "level" + std::to_string(c);
        SubstanceArchive* archive = NewArchive();
        ProceduralMaterial* material = NewMaterial(archive);
        material->SetName(level.c_str());
        WriteLevel(level, archive, {{level, material}});
        Messages().clear();
        ProceduralTextureKit::ClearFailures();
        ProceduralTextureKit::FailCall(cases[c].call, kSubstanceErrorInjected, cases[c].skip);
        LoadLevel(level, std::string());
        // The level waits for its materials' linking; their generation, where the kit's start
        // fails, may still be under way on the worker, so the failure stays armed until it is over.
        GetSubstanceSystem()->WaitUntilIdle();
        ProceduralTextureKit::ClearFailures();
        material = FindMaterial(level);
        ASSERT_NE(nullptr, material);
        EXPECT_TRUE(GetPreloadQueueServices().substanceUpdate());
        EXPECT_FALSE(Output(material, 0)->HasBeenGenerated());
        EXPECT_EQ(1, CountLogged(cases[c].logged));
    }
}

// After a global texture reload: a generated material is generated anew into recreated device
// textures; a baked-and-discarded one gets its baked pixels back from its file; an unload alone
// only unloads.
TEST_F(ProceduralLevelLoadTest, ReloadAllGeneratesAnewOrReadsTheBakedPixelsBackFromTheFile)
{
    SubstanceArchive* archive = NewArchive();
    ProceduralMaterial* generated = NewMaterial(archive);
    generated->SetName("generated");
    ProceduralMaterial* baked = NewMaterial(archive, {kColourOutput, kGreenOutput}, kProceduralLoadingBakeAndDiscard);
    baked->SetName("baked");
    const std::vector<uint8_t> pixels[] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    for (size_t i = 0; i < 2; ++i)
    {
        ProceduralTextureParameters parameters;
        parameters.width = 1, parameters.height = 1, parameters.mipLevels = 1, parameters.textureFormat = kTexFormatRGBA32;
        baked->GetTextureReferencesForWriting()[i].Deref()->SetBakedData(pixels[i], parameters);
    }
    // Baked pixels come back from an asset file, which stays open after the load; a level file
    // is closed once loaded.
    WriteLevel("sharedassets1.assets", archive, {{"level0", generated}, {"sharedassets1.assets", baked}});
    LoadLevel();
    generated = FindMaterial("generated");
    baked = FindMaterial("baked");
    ASSERT_NE(nullptr, generated);
    ASSERT_NE(nullptr, baked);
    GetSubstanceSystem()->WaitUntilIdle();
    for (size_t i = 0; i < 2; ++i)
    {
        EXPECT_TRUE(Output(generated, i)->HasBeenGenerated()) << i;
        EXPECT_TRUE(Output(baked, i)->GetBakedData().empty()) << i;
    }

    const size_t uploads = m_Device.uploads.size(), deletes = m_Device.deleted.size();
    // The uploads of a texture made by the reload.
    auto reloaded = [&](ProceduralTexture* texture) {
        std::vector<const TextureRecordingDevice::Upload*> found;
        for (size_t k = uploads; k < m_Device.uploads.size(); ++k)
            if (m_Device.uploads[k].textureID == texture->GetTextureID())
                found.push_back(&m_Device.uploads[k]);
        return found;
    };
    ProceduralMaterial::ReloadAll(true, true);
    const uint8_t colours[][4] = {{64, 128, 191, 255}, {0, 255, 0, 255}};
    for (size_t i = 0; i < 2; ++i)
    {
        ProceduralTexture* texture = Output(generated, i);
        EXPECT_TRUE(texture->HasBeenGenerated()) << i;
        std::vector<const TextureRecordingDevice::Upload*> made = reloaded(texture);
        ASSERT_EQ(1u, made.size()) << i;
        // Made anew, although its size and format did not change.
        EXPECT_EQ(1u, made[0]->mode) << i;
        EXPECT_EQ(std::vector<uint8_t>(colours[i], colours[i] + 4), std::vector<uint8_t>(made[0]->data.begin(), made[0]->data.begin() + 4))
            << i;

        texture = Output(baked, i);
        EXPECT_EQ(kProceduralUploadBaked, texture->GetUploadState()) << i;
        // Unloaded first, then uploaded from what was read again.
        const auto unloaded = std::find(m_Device.deleted.begin() + std::ptrdiff_t(deletes), m_Device.deleted.end(), texture->GetTextureID());
        EXPECT_NE(m_Device.deleted.end(), unloaded) << i;
        made = reloaded(texture);
        ASSERT_EQ(1u, made.size()) << i;
        EXPECT_EQ(pixels[i], made[0]->data) << i;
        EXPECT_TRUE(texture->GetBakedData().empty()) << i;
    }
    EXPECT_EQ(uploads + 4, m_Device.uploads.size());
    EXPECT_EQ(0, CountLogged("Trying to reload asset"));

    ProceduralMaterial::ReloadAll(true, false);
    for (ProceduralMaterial* material : {generated, baked})
        for (size_t i = 0; i < 2; ++i)
            EXPECT_EQ(kProceduralUploadNone, Output(material, i)->GetUploadState()) << material->GetName() << i;
    EXPECT_EQ(uploads + 4, m_Device.uploads.size());
}
} // namespace
