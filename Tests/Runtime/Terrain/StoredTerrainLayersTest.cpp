// The data-folder tool's terrain layers (Tools/PlayerDataFolder/StoredTerrainBytes.h): splat layers
// and detail prototypes read into a terrain data through its databases' stored forms, written to a
// file beside their textures' stored bytes and loaded back through the persistent manager.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/Files/BaseDirectory.h"
#include "Runtime/Core/Math/Rect.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/Core/Files/TemporaryFolder.h"
#include "Tests/Runtime/Terrain/TerrainTestScope.h"
#include "Tools/PlayerDataFolder/StoredTerrainBytes.h"
#include "Tools/PlayerDataFolder/StoredTextureBytes.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

// A namespace of its own: the unity build puts the other terrain tests' helpers beside these.
namespace stored_terrain_layers
{
// Exercises ReadSplatLayers and ReadDetailPrototypes in two cases. The first stores three textures
// in a writer, reads one splat layer and one grass prototype that name them by the made-up
// instance IDs below, adds the terrain data to the same file, then loads it back and compares.
// MapReference ties each ID to its stored texture before the terrain data is added. The second
// case runs the readers on databases that already hold something and expects them to refuse and
// change nothing.
constexpr int32_t kGroundID = 0x7F490101;
constexpr int32_t kAlphamapID = 0x7F490102;
constexpr int32_t kGrassID = 0x7F490103;
constexpr int kTexture2D = 28;

// Repeats four bytes per texel in the order given, so the caller has to match the texture's
// format: red first for the ground and the grass, alpha first for the alphamap. Filled(16, ...)
// gives 64 bytes, exactly one 4 x 4 texture.
std::vector<uint8_t> Filled(int texels, uint8_t c0, uint8_t c1, uint8_t c2, uint8_t c3)
{
    std::vector<uint8_t> bytes;
    for (int i = 0; i < texels; ++i)
        bytes.insert(bytes.end(), {c0, c1, c2, c3});
    return bytes;
}

// Turns the path and local ID into an instance ID and dereferences that. The dynamic_cast gives
// null for an object of another class, so callers assert on the result before they use it.
TerrainData* Loaded(int32_t pathID)
{
    return dynamic_cast<TerrainData*>(DerefInstanceID(GetPersistentManager().InstanceIDForPathAndLocalID("level0", pathID)));
}

SplatPrototype GroundLayer()
{
    SplatPrototype layer;
    layer.texture = PPtr<Texture2D>(kGroundID);
    layer.tileSize = Vector2f(4.0f, 4.0f);
    // The two components differ, so an x and y exchanged on the way through the file would show in
    // the comparison.
    layer.tileOffset = Vector2f(1.0f, 2.0f);
    return layer;
}

DetailPrototype Grass()
{
    DetailPrototype grass;
    grass.prototypeTexture = PPtr<Texture2D>(kGrassID);
    grass.renderMode = kDetailBillboard;
    grass.noiseSpread = 0.1f;
    return grass;
}
} // namespace stored_terrain_layers

using namespace stored_terrain_layers;

TEST(StoredTerrainLayersTest, LayersAndGrassLoadBackWithTheirTexturesAlphamapAndAtlas)
{
    TerrainTestScope scope;
    TemporaryFolder folder;
    // The writer, the references and Loaded all say plain "level0", while the file is written to
    // folder / "level0"; the base directory is what joins the two.
    SetBaseDirectory(folder.Path());
    CreatePathNamePersistentManager();
    {
        SerializedFileWriter writer("level0");
        writer.AddObjectData(1, kTexture2D, StoredTexture2DBytes("Ground", 4, 4, kStoredTextureRGBA32, true, Filled(16, 140, 51, 217, 255)));
        // The layer holds its texture as an instance ID; this makes that ID mean object 1 of the
        // file.
        writer.MapReference(kGroundID, "level0", 1);
        // Alpha first: all of the weight in the first layer's channel, red.
        writer.AddObjectData(2, kTexture2D, StoredTexture2DBytes("SplatAlpha 0", 16, 16, kStoredTextureARGB32, true, Filled(256, 0, 255, 0, 0)));
        writer.MapReference(kAlphamapID, "level0", 2);
        writer.AddObjectData(3, kTexture2D, StoredTexture2DBytes("Grass", 4, 4, kStoredTextureRGBA32, true, Filled(16, 51, 153, 26, 255)));
        writer.MapReference(kGrassID, "level0", 3);

        TerrainData& data = MakeTerrainData(33, "layers");
        ASSERT_TRUE(ReadSplatLayers(data.GetSplatDatabase(), {GroundLayer()}, {kAlphamapID}, 16));
        EXPECT_EQ(data.GetSplatDatabase().GetBaseMapResolution(), 512) << "what follows the layers stays";
        DetailDatabase& details = data.GetDetailDatabase();
        // Prototypes go in before the resolution is set: the reader refuses a detail database that
        // already has patches, as the second case shows.
        ASSERT_TRUE(ReadDetailPrototypes(details, {Grass()}));
        details.SetDetailResolution(32, 8);
        const std::vector<int> counts(64, 4);
        // Covers cells 8 to 15 in x and 4 to 11 in y. With 8 cells to a patch side the block
        // crosses a patch border in y, so its counts are stored in two patches.
        details.SetLayers(8, 4, 8, 8, 0, counts.data());
        EXPECT_TRUE(TerrainTestScope::Log().empty()) << TerrainTestScope::Log()[0];
        writer.AddObject(4, data);
        ASSERT_TRUE(writer.WriteToFile(folder / "level0"));

        TerrainData* loaded = Loaded(4);
        ASSERT_NE(loaded, nullptr);
        // The source object is still alive here; a different address shows that the loaded one was
        // made from the file.
        ASSERT_NE(loaded, &data);
        SplatDatabase& splats = loaded->GetSplatDatabase();
        ASSERT_EQ(splats.GetSplatCount(), 1);
        const SplatPrototype& layer = splats.GetSplatPrototypes()[0];
        Texture2D* ground = layer.texture.Deref();
        ASSERT_NE(ground, nullptr);
        EXPECT_EQ(ground->GetDataWidth(), 4);
        EXPECT_EQ(layer.tileSize, Vector2f(4.0f, 4.0f));
        EXPECT_EQ(layer.tileOffset, Vector2f(1.0f, 2.0f));
        EXPECT_EQ(splats.GetAlphamapResolution(), 16);
        ASSERT_EQ(splats.GetAlphamapTextureCount(), 1);
        ASSERT_NE(splats.GetAlphamapTexture(0), nullptr);
        // 2 x 2 texels by one layer makes four weights. Each texel was stored with red 255, which
        // reads back as 255 / 255 = 1.
        float weights[4] = {};
        splats.GetAlphamaps(0, 0, 2, 2, weights);
        for (float weight : weights)
            EXPECT_FLOAT_EQ(weight, 1.0f);

        DetailDatabase& grass = loaded->GetDetailDatabase();
        ASSERT_EQ(grass.GetDetailPrototypes().size(), 1u);
        Texture2D* blade = grass.GetDetailPrototypes()[0].prototypeTexture.Deref();
        ASSERT_NE(blade, nullptr);
        EXPECT_NE(blade, ground);
        EXPECT_STREQ(blade->GetName(), "Grass");
        EXPECT_EQ(grass.GetDetailPrototypes()[0].renderMode, int(kDetailBillboard));
        EXPECT_FLOAT_EQ(grass.GetDetailPrototypes()[0].noiseSpread, 0.1f);
        // The texture list a load packs: without it the grass would map into an empty rectangle.
        ASSERT_EQ(grass.GetPreloadTextureAtlasData().size(), 1u);
        // The rectangles come from packing the atlas, so the update has to run before they are
        // read.
        grass.UpdateDetailPrototypesIfDirty();
        ASSERT_EQ(grass.GetAtlasRects().size(), 1u);
        EXPECT_GT(grass.GetAtlasRects()[0].width, 0.0f);
        // Starts at -1 so that a cell GetLayer leaves alone cannot pass for a count. Of the 1024
        // cells, the 8 x 8 block written above must account for 64.
        std::vector<int> read(size_t(32) * 32, -1);
        grass.GetLayer(0, 0, 32, 32, 0, read.data());
        int cells = 0;
        for (int count : read)
            cells += count == 4 ? 1 : 0;
        EXPECT_EQ(cells, 64);
    }
    DestroyPersistentManager();
    ClearBaseDirectory();
}

TEST(StoredTerrainLayersTest, DatabasesThatAlreadyHoldLayersOrPatchesAreRefused)
{
    TerrainTestScope scope;
    TerrainData& data = MakeTerrainData(33, "refused");
    ASSERT_TRUE(ReadSplatLayers(data.GetSplatDatabase(), {GroundLayer()}, {kAlphamapID}, 16));
    // The first read left one layer behind. Two are offered now, so a count of 1 afterwards shows
    // that they neither replaced nor joined it.
    EXPECT_FALSE(ReadSplatLayers(data.GetSplatDatabase(), {GroundLayer(), GroundLayer()}, {kAlphamapID}, 16));
    EXPECT_EQ(data.GetSplatDatabase().GetSplatCount(), 1) << "the refused layers are not read";

    // Makes patches without any prototype: 32 cells at 8 to a patch is 4 x 4 of them. That alone
    // is enough for a refusal.
    data.GetDetailDatabase().SetDetailResolution(32, 8);
    EXPECT_FALSE(ReadDetailPrototypes(data.GetDetailDatabase(), {Grass()}));
    EXPECT_TRUE(data.GetDetailDatabase().GetDetailPrototypes().empty());
    // One line for each of the two refusals; the read that succeeded adds none.
    EXPECT_EQ(TerrainTestScope::Log().size(), 2u);
}
