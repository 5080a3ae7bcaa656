// A level file holding a procedural material, loaded through the preload queue as a frame would:
// the loading thread reads the material and its textures, the worker links and generates it, and
// the main thread's preload steps upload the outputs and then integrate the level.

#include "Tests/Runtime/Shaders/Procedural/ProceduralFixture.h"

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

    // The package, one material and its two outputs, written as the level "level0";
    // the objects written are destroyed again, so that only the loaded ones are left.
    std::string WriteLevel()
    {
        SubstanceArchive* archive = NewArchive();
        ProceduralMaterial* material = NewMaterial(archive);
        DataFolderWriter writer;
        writer.AddObject("level0", 1, *archive);
        writer.AddObject("level0", 2, *material);
        // The material has not been awoken: its outputs are listed but not resolved.
        writer.AddObject("level0", 3, *material->GetTextureReferencesForWriting()[0].Deref());
        writer.AddObject("level0", 4, *material->GetTextureReferencesForWriting()[1].Deref());
        EXPECT_TRUE(writer.WriteAll(m_Folder.Path()));
        for (const PPtr<ProceduralTexture>& texture : material->GetTextureReferencesForWriting())
            DeleteObject(texture.Deref());
        DeleteObject(material);
        DeleteObject(archive);
        // A level of the data folder, which the test keeps in a folder of its own.
        GetPersistentManager().RemapPath("level0", m_Folder / "level0");
        return "level0";
    }

    static ProceduralMaterial* LoadedMaterial()
    {
        std::vector<Object*> found;
        Object::FindAllDerivedObjectPointers(ProceduralMaterial::kClassID, &found, false);
        return found.size() == 1 ? static_cast<ProceduralMaterial*>(found[0]) : nullptr;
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
    // stays in the system until a main-thread step uploads its outputs.
    step();
    for (int i = 0; i < 20000 && GetSubstanceSystem()->IsIdle(); ++i)
        Thread::Sleep(0.0001);
    ASSERT_FALSE(GetSubstanceSystem()->IsIdle());

    // The worker needs the inputs lock to link and generate: while the main thread holds it,
    // frames go on and the level waits (unless the worker had finished already).
    GetProceduralInputsLock().Lock();
    for (int i = 0; i < 100; ++i)
        step();
    GetProceduralInputsLock().Unlock();
    for (int i = 0; i < 20000 && !operation->IsDone(); ++i)
        step();
    ASSERT_TRUE(operation->IsDone());
    EXPECT_FALSE(doneBeforeGenerated);
    EXPECT_FLOAT_EQ(1.0f, operation->GetProgress());
    operation->Release();

    ProceduralMaterial* material = LoadedMaterial();
    ASSERT_NE(nullptr, material);
    ASSERT_FALSE(material->HasSubstanceFlag(kProceduralFlagBroken)) << (Messages().empty() ? "" : Messages()[0]);
    ASSERT_EQ(2u, material->GetResolvedTextures().size());
    const struct
    {
        uint8_t rgba[4];
    } expected[] = {{{64, 128, 191, 255}}, {{0, 255, 0, 255}}};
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
        EXPECT_EQ(std::vector<uint8_t>(expected[i].rgba, expected[i].rgba + 4), std::vector<uint8_t>(upload->data.begin(), upload->data.begin() + 4)) << i;
    }
    EXPECT_GT(m_Device.uploads.size(), uploadsBefore);
    // Awoken by the level's integration, the material is not queued a second time.
    EXPECT_TRUE(GetSubstanceSystem()->IsIdle());
}
} // namespace
