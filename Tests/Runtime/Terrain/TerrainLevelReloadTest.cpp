// A level of a terrain data and the textures it names, loaded as the player loads a level (the
// whole file on a loading thread of its own, integrated, closed, awoken) and destroyed, again and
// again. Where the data is stored before its layer's texture, its base map is computed on the
// loading thread before the load has reached that texture: the texture must then be read once, as
// an object of the load, and not a second time beside it, where the copy the level does not hold
// stayed in memory for every load (a 512 x 512 layer with its mip maps, 1.4 MB a load).
#include <gtest/gtest.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "Runtime/Core/BaseClasses/InstanceIDMap.h"
#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Scene/AwakeFromLoadQueue.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Terrain/TerrainTestScope.h"
#include "Tools/PlayerDataFolder/StoredTerrainBytes.h"
#include "Tools/PlayerDataFolder/StoredTextureBytes.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

// A namespace of its own: the unity build puts the other terrain tests' helpers beside these.
namespace terrain_level_reload
{
constexpr int32_t kAlphamapID = 0x7F4A0102;
constexpr int kTexture2D = 28;
constexpr int kLayerSize = 512;

std::vector<int32_t> LiveIDs()
{
    std::vector<int32_t> ids;
    for (InstanceIDMap::iterator it = Object::GetIDToPointerMap()->begin(); it != Object::GetIDToPointerMap()->end(); ++it)
        ids.push_back(it->first);
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Bytes in use on the C heap, the large blocks that go to their own mappings among them.
size_t HeapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// The data, its layer's texture (with its mip maps) and its alphamap at the given path IDs.
bool WriteLevel(const std::string& file, int32_t dataPath, int32_t layerPath, int32_t alphamapPath)
{
    SerializedFileWriter writer("level0");
    Texture2D& layerTexture = *Texture2D::Allocate(4, kMemTexture);
    layerTexture.SetName("Ground");
    layerTexture.InitTexture(kLayerSize, kLayerSize, kTexFormatRGBA32, Texture2D::kInitMipMaps);
    const std::vector<ColorRGBA32> texels(size_t(kLayerSize) * kLayerSize, ColorRGBA32(140, 51, 217, 255));
    layerTexture.SetPixels32(0, texels.data(), int(texels.size()));
    layerTexture.Apply(true, false);
    writer.AddObject(layerPath, layerTexture);
    writer.MapReference(layerTexture.GetInstanceID(), "level0", layerPath);
    std::vector<uint8_t> weights;
    for (int i = 0; i < 16 * 16; ++i)
        weights.insert(weights.end(), {0, 255, 0, 0});
    writer.AddObjectData(alphamapPath, kTexture2D, StoredTexture2DBytes("SplatAlpha 0", 16, 16, kStoredTextureARGB32, true, weights));
    writer.MapReference(kAlphamapID, "level0", alphamapPath);

    TerrainData& data = MakeTerrainData(33, "reloaded");
    SplatPrototype layer;
    layer.texture = PPtr<Texture2D>(&layerTexture);
    layer.tileSize = Vector2f(4.0f, 4.0f);
    const bool read = ReadSplatLayers(data.GetSplatDatabase(), {layer}, {kAlphamapID}, 16);
    writer.AddObject(dataPath, data);
    const bool written = read && writer.WriteToFile(file);
    DeleteObject(&data);
    DeleteObject(&layerTexture);
    return written;
}

// As the player's level load: the file read on a thread of its own, its objects integrated, the
// file closed, then awoken. Each object the load integrated must be the one the level holds under
// its ID, and the data's layer must be one of them. Then everything the load brought or made goes,
// in the order of the IDs, as the level load fuzz target takes it.
void LoadAndDestroy()
{
    const std::vector<int32_t> before = LiveIDs();
    PersistentManager& manager = GetPersistentManager();
    bool notOpened = true;
    std::thread loading([&] { notOpened = manager.LoadFileCompletelyThreaded("level0", nullptr, nullptr, -1, true, nullptr); });
    loading.join();
    ASSERT_FALSE(notOpened);
    LoadedObjectAwakeQueue queue(kMemTempAlloc);
    manager.ExtractObjectsToIntegrate(queue);
    queue.RegisterAll();
    manager.UnloadFile("level0");
    queue.AwakeForLoad();

    std::vector<Object*> integrated;
    for (int bucket = 0; bucket < LoadedObjectAwakeQueue::kBucketCount; ++bucket)
        for (size_t i = 0; i < queue.GetBucketSize(bucket); ++i)
        {
            const LoadedObjectAwakeQueue::Item& item = queue.GetItem(bucket, i);
            EXPECT_EQ(Object::FindLoadedObject(item.instanceID), item.object) << "object " << item.instanceID << " was read twice";
            integrated.push_back(item.object);
        }
    EXPECT_EQ(integrated.size(), 3u);
    TerrainData* data = nullptr;
    for (Object* object : integrated)
        if (TerrainData* found = dynamic_cast<TerrainData*>(object))
            data = found;
    ASSERT_NE(data, nullptr);
    Texture2D* layerTexture = data->GetSplatDatabase().GetSplatPrototypes()[0].texture.Deref();
    EXPECT_NE(std::find(integrated.begin(), integrated.end(), layerTexture), integrated.end());
    ASSERT_NE(layerTexture, nullptr);
    EXPECT_EQ(layerTexture->GetDataWidth(), kLayerSize);

    std::vector<int32_t> made;
    const std::vector<int32_t> now = LiveIDs();
    std::set_difference(now.begin(), now.end(), before.begin(), before.end(), std::back_inserter(made));
    for (int32_t id : made)
        if (Object* object = Object::FindLoadedObject(id))
            DeleteObject(object);
    manager.ForgetFileObjects("level0");
}
} // namespace terrain_level_reload

TEST(TerrainLevelReloadTest, EachLoadGivesBackWhatItMadeWhereverTheDataIsStored)
{
    // Inside the case: the unity batch's later files have helpers of the same names.
    using namespace terrain_level_reload;
    const struct
    {
        const char* what;
        int32_t data, layer, alphamap;
    } cases[] = {
        {"textures first", 3, 1, 2},
        {"data first", 1, 2, 3},
        {"alphamap, data, then the layer's texture", 2, 3, 1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TerrainTestScope scope;
        TemporaryFolder folder;
        SetBaseDirectory(folder.Path());
        CreatePathNamePersistentManager();
        ASSERT_TRUE(WriteLevel(folder / "level0", c.data, c.layer, c.alphamap));
        // The first load makes what stays for every later one (the device's records, the pools).
        ASSERT_NO_FATAL_FAILURE(LoadAndDestroy());
        const std::vector<int32_t> objects = LiveIDs();
        const size_t heap = HeapInUse();
        const int loads = 4;
        for (int load = 0; load < loads; ++load)
            ASSERT_NO_FATAL_FAILURE(LoadAndDestroy());
        EXPECT_EQ(LiveIDs(), objects);
        // One layer texture's copy is 1.4 MB; what a load may leave is far below it.
        const long long heldPerLoad = (static_cast<long long>(HeapInUse()) - static_cast<long long>(heap)) / loads;
        EXPECT_LT(heldPerLoad, 64 * 1024) << heldPerLoad << " bytes held per load";
        DestroyPersistentManager();
        ClearBaseDirectory();
    }
}
