// The splat database on the GLES2 device: alphamaps (count, initial colours, weights, resolution),
// and the base map blended in 16.16 fixed point from one mip level of each layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Serialize/SerializedStateCopy.h"
#include "Tests/Runtime/GfxDevice/Shared/GLES2DeviceFixture.h"
#include "Tests/Runtime/Player/ObjectBytes.h"
#include "Tests/Runtime/Terrain/TerrainTestScope.h"

namespace
{
using SplatDatabaseTest = GLES2DeviceFixture;

// A readable layer texture whose mip levels each hold one colour of the list (the last colour for
// the levels beyond it).
Texture2D& MakeLayerTexture(int size, const std::vector<ColorRGBA32>& levelColors)
{
    Texture2D* texture = Texture2D::Allocate(4, kMemTexture);
    texture->InitTexture(size, size, kTexFormatRGBA32, Texture2D::kInitMipMaps);
    // Each level is filled by hand, so the colour found in a base map tells which level was
    // sampled.
    for (int level = 0; level < texture->GetMipmapCount(); ++level)
    {
        // A 64-texel texture has 16 texels a side at level 2; the lower bound keeps the smallest
        // level at one texel.
        const int side = std::max(size >> level, 1);
        const ColorRGBA32 color = levelColors[std::min(size_t(level), levelColors.size() - 1)];
        const std::vector<ColorRGBA32> texels(size_t(side) * side, color);
        texture->SetPixels32(level, texels.data(), int(texels.size()));
    }
    // Regenerating the mip levels here would replace the chosen colours with averages of level 0.
    texture->UpdateImageDataDontTouchMipmaps();
    return *texture;
}

// The default tile of 32 units is the width of the test terrain, so a layer repeats exactly once
// across it.
SplatPrototype Layer(Texture2D* texture, float tile = 32.0f)
{
    SplatPrototype layer;
    layer.texture = PPtr<Texture2D>(texture);
    layer.tileSize = Vector2f(tile, tile);
    return layer;
}

// A 33 x 33 terrain of 32 x 10 x 32 with small alphamaps and base map.
TerrainData& MakeSplatTerrain(int alphamapResolution = 32, int basemapResolution = 16)
{
    TerrainData& data = MakeTerrainData(33);
    data.GetHeightmap().SetSize(Vector3f(32.0f, 10.0f, 32.0f));
    // Both resolutions are set while there are no layers yet, so the alphamaps and the base map
    // that come with the layers already have these sizes.
    data.GetSplatDatabase().SetAlphamapResolution(alphamapResolution);
    data.GetSplatDatabase().SetBaseMapResolution(basemapResolution);
    return data;
}

std::vector<ColorRGBA32> Texels(const Texture2D& texture, int level = 0)
{
    std::vector<ColorRGBA32> texels;
    texture.GetPixels32(level, texels);
    return texels;
}

bool AllTexels(const Texture2D& texture, const ColorRGBA32& color)
{
    for (const ColorRGBA32& texel : Texels(texture))
        if (!(texel == color))
            return false;
    // A texture without texels must not pass merely because no texel differs.
    return !Texels(texture).empty();
}

// Counts lines equal to the whole text, so a message with anything added to it is not counted.
int Count(const std::vector<std::string>& log, const std::string& text)
{
    int n = 0;
    for (const std::string& line : log)
        n += line == text;
    return n;
}
} // namespace

TEST_F(SplatDatabaseTest, OneLayerCoversTheTerrainAndTheBaseMapIsItsMatchingMipLevel)
{
    TerrainTestScope scope;
    SplatDatabase& splats = MakeSplatTerrain().GetSplatDatabase();
    // 64 x 64 texels tiled once over 16 base-map texels: level 2 has one texel per texel.
    Texture2D& texture = MakeLayerTexture(64, {{10, 20, 30, 255}, {40, 50, 60, 255}, {200, 100, 255, 255}, {1, 2, 3, 4}});
    // Setting the layers is enough to build the alphamap and the base map, with no recalculation
    // asked for below.
    splats.SetSplatPrototypes({Layer(&texture)});

    ASSERT_EQ(splats.GetAlphamapTextureCount(), 1);
    Texture2D* alphamap = splats.GetAlphamapTexture(0);
    ASSERT_NE(alphamap, nullptr);
    EXPECT_STREQ(alphamap->GetName(), "SplatAlpha 0");
    EXPECT_EQ(alphamap->GetTextureFormat(), kTexFormatARGB32);
    EXPECT_TRUE(alphamap->HasMipMap());
    EXPECT_EQ(alphamap->GetWrapMode(), 1);
    EXPECT_EQ(alphamap->GetDataWidth(), 32);
    // A new alphamap gives the first layer its full weight, held in red, and the other three
    // channels nothing.
    EXPECT_TRUE(AllTexels(*alphamap, ColorRGBA32(255, 0, 0, 0)));

    Texture2D* basemap = splats.GetBasemap();
    ASSERT_NE(basemap, nullptr);
    EXPECT_EQ(basemap->GetDataWidth(), 16);
    EXPECT_EQ(basemap->GetTextureFormat(), kTexFormatRGBA32);
    EXPECT_NE(basemap->GetInstanceID(), 0);
    EXPECT_EQ(basemap->GetHideFlags(), 13);
    // (255 x c) >> 8: 255 becomes 254; alpha 0.
    EXPECT_TRUE(AllTexels(*basemap, ColorRGBA32(199, 99, 254, 0)));
    EXPECT_FALSE(splats.IsBasemapDirty());
    // The streamed text is evaluated only when the check fails, so the first line is never asked
    // of an empty log.
    EXPECT_TRUE(scope.Log().empty()) << scope.Log()[0];
}

TEST_F(SplatDatabaseTest, BaseMapEdgeCases)
{
    TerrainTestScope scope;
    // The levels below this one are black, so a base map that samples too coarse a level turns
    // dark.
    const ColorRGBA32 level0(200, 200, 200, 255);
    const struct
    {
        const char* what;
        int layers;
        float tile;
        // When false, the layers are given a null texture.
        bool textured;
        // The colour after weighting: at full weight a white sample comes out as (255 x 255) >> 8
        // = 254 and level 0 as 199. Alpha stays 0 as soon as there is a layer.
        ColorRGBA32 expected;
        // The line that must be logged exactly once; null means that nothing at all may be logged.
        const char* message;
        // The one layer given all of the weight, after the first; -1 for the database's own.
        int weighedLayer = -1;
        bool unreadable = false;
    } cases[] = {
        {"no layers: white and opaque", 0, 32.0f, true, ColorRGBA32(255, 255, 255, 255), nullptr},
        // Each line names the terrain data (and the texture).
        {"a missing layer texture samples white", 1, 32.0f, false, ColorRGBA32(254, 254, 254, 0), "Terrain splat 0 is null. (Terrain data 'terrain')"},
        {"an unreadable layer texture samples black", 1, 32.0f, true, ColorRGBA32(0, 0, 0, 0),
         "Failed to get pixels of splat texture 'Sand' (splat 0 of Terrain data 'terrain')", -1, true},
        // Tiled once over the whole terrain, but in a tile a million wide: q = 0 reads level 0.
        {"a layer tiled less than once per texel", 1, 1e6f, true, ColorRGBA32(199, 199, 199, 0), nullptr},
        // Two layers of full weight: 2 x 199 saturates instead of carrying into the next channel.
        {"weights above 255 saturate", 2, 32.0f, true, ColorRGBA32(255, 255, 255, 0), nullptr},
        // Layers without weight anywhere are not sampled; the weighed one still is.
        {"layers without weight add nothing", 6, 32.0f, true, ColorRGBA32(199, 199, 199, 0), nullptr, 5},
    };
    for (const auto& c : cases)
    {
        // The cases share one scope, so the lines of the case before have to go first.
        TerrainTestScope::Log().clear();
        SplatDatabase& splats = MakeSplatTerrain().GetSplatDatabase();
        Texture2D& texture = MakeLayerTexture(4, {level0, ColorRGBA32(0, 0, 0, 255)});
        texture.SetName("Sand");
        texture.SetIsReadable(!c.unreadable);
        // All layers of a case are copies of one prototype, so they differ only in weight.
        std::vector<SplatPrototype> layers(size_t(c.layers), Layer(c.textured ? &texture : nullptr, c.tile));
        splats.SetSplatPrototypes(layers);
        // Only the first layer has weight to begin with, so both must be painted to full for the
        // sum to pass 255: 199 + 199 = 398 is held at 255.
        if (c.layers == 2)
        {
            std::vector<float> full(32 * 32 * 2, 1.0f);
            splats.SetAlphamaps(0, 0, 32, 32, full.data());
            // Painting marks the base map as out of date without rebuilding it; the true result
            // shows that this call did the work.
            EXPECT_TRUE(splats.RecalculateBasemapIfDirty());
        }
        if (c.weighedLayer >= 0)
        {
            std::vector<float> one(size_t(32 * 32 * c.layers), 0.0f);
            // Weights are stored layer by layer within each texel: with 6 layers, layer 5 of texel
            // 1 is at 1 * 6 + 5 = 11. Layer 5 sits in the second alphamap, so skipping weightless
            // layers must not end the search early.
            for (size_t p = 0; p < 32 * 32; ++p)
                one[p * size_t(c.layers) + size_t(c.weighedLayer)] = 1.0f;
            splats.SetAlphamaps(0, 0, 32, 32, one.data());
            EXPECT_TRUE(splats.RecalculateBasemapIfDirty());
        }
        // Asserted, not just expected, because the next check dereferences the pointer.
        ASSERT_NE(splats.GetBasemap(), nullptr) << c.what;
        EXPECT_TRUE(AllTexels(*splats.GetBasemap(), c.expected))
            << c.what << ": " << int(Texels(*splats.GetBasemap())[0].r) << " " << int(Texels(*splats.GetBasemap())[0].g)
            << " " << int(Texels(*splats.GetBasemap())[0].b) << " " << int(Texels(*splats.GetBasemap())[0].a);
        if (c.message != nullptr)
        {
            // Exactly one line for the whole base map, not one for each texel or mip level that
            // needed the texture.
            EXPECT_EQ(Count(scope.Log(), c.message), 1) << c.what;
        }
        else
        {
            EXPECT_TRUE(scope.Log().empty()) << c.what << ": " << scope.Log()[0];
        }
    }
}

TEST_F(SplatDatabaseTest, AlphamapsFollowTheLayerCount)
{
    TerrainTestScope scope;
    SplatDatabase& splats = MakeSplatTerrain().GetSplatDatabase();
    Texture2D& texture = MakeLayerTexture(4, {{100, 100, 100, 255}});
    // A texture holds four weights, so five layers need two textures.
    splats.SetSplatPrototypes(std::vector<SplatPrototype>(5, Layer(&texture)));
    ASSERT_EQ(splats.GetAlphamapTextureCount(), 2);
    EXPECT_STREQ(splats.GetAlphamapTexture(1)->GetName(), "SplatAlpha 1");
    // The second texture starts blank because the full initial weight belongs to layer 0, in the
    // first texture.
    EXPECT_TRUE(AllTexels(*splats.GetAlphamapTexture(1), ColorRGBA32(0, 0, 0, 0)));

    // Layer 4 everywhere: the second texture holds it in red alone.
    std::vector<float> weights(32 * 32 * 5, 0.0f);
    // Layer 4 is texture 4 / 4 = 1, channel 4 % 4 = 0, which is red. Layer 0 is given 0, so the
    // first texture must lose its initial red.
    for (size_t p = 0; p < 32 * 32; ++p)
        weights[p * 5 + 4] = 1.0f;
    splats.SetAlphamaps(0, 0, 32, 32, weights.data());
    EXPECT_TRUE(splats.IsBasemapDirty());
    EXPECT_TRUE(AllTexels(*splats.GetAlphamapTexture(0), ColorRGBA32(0, 0, 0, 0)));
    EXPECT_TRUE(AllTexels(*splats.GetAlphamapTexture(1), ColorRGBA32(255, 0, 0, 0)));

    // Eight layers exactly fill two textures, so no third may appear.
    splats.SetSplatPrototypes(std::vector<SplatPrototype>(8, Layer(&texture)));
    ASSERT_EQ(splats.GetAlphamapTextureCount(), 2);
    // The ID is taken before the list shrinks, since the texture is destroyed then and its pointer
    // can no longer be used.
    const int second = splats.GetAlphamapTexture(1)->GetInstanceID();
    splats.SetSplatPrototypes(std::vector<SplatPrototype>(4, Layer(&texture)));
    EXPECT_EQ(splats.GetAlphamapTextureCount(), 1);
    EXPECT_EQ(Object::FindLoadedObject(second), nullptr) << "the dropped alphamap is destroyed";
    // Indices outside the count answer null.
    EXPECT_EQ(splats.GetAlphamapTexture(1), nullptr);
    EXPECT_EQ(splats.GetAlphamapTexture(-1), nullptr);
}

TEST_F(SplatDatabaseTest, WeightsReadBackQuantisedAndResolutionsAreClamped)
{
    TerrainTestScope scope;
    SplatDatabase& splats = MakeSplatTerrain().GetSplatDatabase();
    Texture2D& texture = MakeLayerTexture(4, {{100, 100, 100, 255}});
    splats.SetSplatPrototypes(std::vector<SplatPrototype>(2, Layer(&texture)));
    // 3 columns x 2 rows at column 5, row 7, [row][column][layer].
    const float in[12] = {0.3f, 0.7f, 1.0f, 0.0f, 0.5f, 0.5f, 0.1f, 0.9f, 0.25f, 0.75f, 0.0f, 1.0f};
    // The arguments are the first column, first row, width and height; the input has 2 x 3 x 2 =
    // 12 weights.
    splats.SetAlphamaps(5, 7, 3, 2, in);
    float out[12] = {};
    splats.GetAlphamaps(5, 7, 3, 2, out);
    // A weight is kept in 8 bits: 0.3 * 255 = 76.5 has to become a whole number, which may be off
    // by half a step, 0.5 / 255. The extra 1e-6 allows for float rounding.
    for (int k = 0; k < 12; ++k)
        EXPECT_NEAR(out[k], in[k], 0.5f / 255.0f + 1e-6f) << k;
    const std::vector<ColorRGBA32> texels = Texels(*splats.GetAlphamapTexture(0));
    // Row 7, column 6 is the second texel of the rectangle's first row, with weights 1 and 0:
    // layer 0 in red and layer 1 in green.
    EXPECT_EQ(texels[7 * 32 + 6].r, 255);
    EXPECT_EQ(texels[7 * 32 + 6].g, 0);
    EXPECT_EQ(texels[0].r, 255) << "outside the rectangle the painting stays";

    // A new resolution erases the painting.
    splats.SetAlphamapResolution(4);
    // 4 is below the smallest resolution, 16, and is raised to it; the base map has the same lower
    // limit.
    EXPECT_EQ(splats.GetAlphamapResolution(), 16);
    EXPECT_EQ(splats.GetAlphamapTexture(0)->GetDataWidth(), 16);
    EXPECT_TRUE(AllTexels(*splats.GetAlphamapTexture(0), ColorRGBA32(255, 0, 0, 0)));
    splats.SetBaseMapResolution(1);
    EXPECT_EQ(splats.GetBaseMapResolution(), 16);

    // A terrain without layers has no alphamaps to recreate, so the upper limit is tested on the
    // setting alone.
    SplatDatabase& empty = MakeSplatTerrain().GetSplatDatabase();
    empty.SetAlphamapResolution(3000);
    EXPECT_EQ(empty.GetAlphamapResolution(), 2048);
    EXPECT_TRUE(scope.Log().empty()) << scope.Log()[0];
}

TEST_F(SplatDatabaseTest, AFirstAlphamapOfAnotherSizeWinsOverTheSetting)
{
    TerrainTestScope scope;
    SplatDatabase& splats = MakeSplatTerrain(512).GetSplatDatabase();
    Texture2D& texture = MakeLayerTexture(4, {{100, 100, 100, 255}});
    splats.SetSplatPrototypes({Layer(&texture)});
    TerrainTestScope::Log().clear();
    // Resizing the texture directly leaves the database's own setting at 512, so the two disagree.
    splats.GetAlphamapTexture(0)->Resize(256, 256, kTexFormatARGB32, true);
    std::vector<uint8_t> bytes;
    splats.GetAlphamapsAsBytes(bytes);
    EXPECT_EQ(splats.GetAlphamapResolution(), 256);
    // One byte for each layer and texel, here 1 x 256 x 256, so the size follows the texture and
    // not the setting.
    EXPECT_EQ(bytes.size(), 256u * 256u);
    const char* const kWarning = "Terrain data 'terrain' has an alphamap resolution of 512, where its first alphamap "
                                 "texture is 256 texels wide; the texture's width is used.";
    EXPECT_EQ(Count(scope.Log(), kWarning), 1);
    // With the count above, this shows that the warning is the only line, even though both the
    // bytes and the resolution were asked for.
    EXPECT_EQ(scope.Log().size(), 1u);
}

TEST_F(SplatDatabaseTest, ALaterAlphamapOfAnotherSizeIsToldOfOnceAndReadsAsZero)
{
    TerrainTestScope scope;
    SplatDatabase& splats = MakeSplatTerrain(32).GetSplatDatabase();
    Texture2D& texture = MakeLayerTexture(4, {{100, 100, 100, 255}});
    splats.SetSplatPrototypes(std::vector<SplatPrototype>(5, Layer(&texture)));
    ASSERT_EQ(splats.GetAlphamapTextureCount(), 2);
    // Only the second texture changes. The first one decides the resolution, which therefore stays
    // at 32.
    splats.GetAlphamapTexture(1)->Resize(64, 64, kTexFormatARGB32, true);
    TerrainTestScope::Log().clear();
    std::vector<uint8_t> bytes;
    splats.GetAlphamapsAsBytes(bytes);
    EXPECT_EQ(splats.GetAlphamapResolution(), 32);
    ASSERT_EQ(bytes.size(), 5u * 32u * 32u);
    // The bytes of a texel lie together, one per layer, so index 4 is the fifth layer of the first
    // texel.
    EXPECT_EQ(bytes[4], 0) << "the fifth layer, in the second texture";
    // Comparing the whole log checks that the line comes once, not once per texel, and that
    // nothing else is logged.
    EXPECT_EQ(scope.Log(), std::vector<std::string>{"Terrain data 'terrain' has an alphamap texture 1 of 64 texels wide, "
                                                    "where the alphamaps are 32; the splat weights it holds read as 0."});
}

TEST_F(SplatDatabaseTest, MissingAlphamapsAreReportedAndReplacedOnLoad)
{
    TerrainTestScope scope;
    TerrainData& source = MakeSplatTerrain();
    Texture2D& texture = MakeLayerTexture(4, {{100, 100, 100, 255}});
    source.GetSplatDatabase().SetSplatPrototypes({Layer(&texture)});
    // The alphamap is destroyed while the database still lists it, so its entry now leads to no
    // texture.
    DeleteObject(source.GetSplatDatabase().GetAlphamapTexture(0));
    TerrainTestScope::Log().clear();
    // Starts at -1 so that the 0 expected below must have been written by the call.
    float weight = -1.0f;
    source.GetSplatDatabase().GetAlphamaps(0, 0, 1, 1, &weight);
    EXPECT_EQ(weight, 0.0f);
    EXPECT_EQ(Count(scope.Log(), "Terrain data 'terrain' has no alphamap texture 0; the splat weights it holds read as 0."),
              1);

    TerrainData& copy = MakeTerrainData(33);
    CopySerializedState(source, copy);
    // The copied state refers to the destroyed texture; waking is the step that makes a
    // replacement. It starts like a new first alphamap, with layer 0 at full weight, and the base
    // map is built from it.
    copy.AwakeAfterLoad(0);
    ASSERT_NE(copy.GetSplatDatabase().GetAlphamapTexture(0), nullptr);
    EXPECT_TRUE(AllTexels(*copy.GetSplatDatabase().GetAlphamapTexture(0), ColorRGBA32(255, 0, 0, 0)));
    ASSERT_NE(copy.GetSplatDatabase().GetBasemap(), nullptr);
    EXPECT_NE(copy.GetSplatDatabase().GetBasemap()->GetInstanceID(), 0);
    EXPECT_FALSE(copy.GetSplatDatabase().IsBasemapDirty());
}

// Each alphamap holds four layers' weights: a stored list of alphamaps that disagrees with the
// layers is told of once as the data wakes, and the list is made to fit (the missing made blank,
// the extra let go of); one that agrees says nothing.
TEST_F(SplatDatabaseTest, AStoredAlphamapCountThatDisagreesWithTheLayersIsToldAndMadeToFit)
{
    TerrainTestScope scope;
    Texture2D& texture = MakeLayerTexture(4, {{100, 100, 100, 255}});
    // Stands in for the alphamaps that a case stores beyond those the source really has.
    Texture2D& spare = MakeLayerTexture(4, {{0, 0, 0, 0}});
    const struct
    {
        const char* what;
        size_t layers;
        // The number of alphamaps written into the stored bytes, whatever number the layers need.
        int storedCount;
        // The line expected on waking; empty where the stored count agrees with the layers.
        const char* line;
    } cases[] = {
        {"one for five layers", 5, 1,
         "Terrain data 'terrain' has 1 alphamap texture(s) for its 5 splat layer(s), which need 2; the missing ones are made blank."},
        {"three for five layers", 5, 3,
         "Terrain data 'terrain' has 3 alphamap texture(s) for its 5 splat layer(s), which need 2; the extra ones are not used."},
        {"two for five layers", 5, 2, ""},
        {"two for one layer", 1, 2,
         "Terrain data 'terrain' has 2 alphamap texture(s) for its 1 splat layer(s), which need 1; the extra ones are not used."},
        {"one for one layer", 1, 1, ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        TerrainData& source = MakeSplatTerrain();
        source.GetSplatDatabase().SetSplatPrototypes(std::vector<SplatPrototype>(c.layers, Layer(&texture)));
        Bytes bytes = WriteObjectBytes(source);
        // The alphamaps' list: its count, then each texture's reference (instance ID, 0).
        const int had = source.GetSplatDatabase().GetAlphamapTextureCount();
        // For five layers this is {2, first ID, 0, second ID, 0}, 20 bytes. Searching for the
        // count together with the IDs finds the list itself, where a lone 2 could match elsewhere
        // in the data.
        std::vector<int32_t> list = {had};
        for (int t = 0; t < had; ++t)
            list.insert(list.end(), {source.GetSplatDatabase().GetAlphamapTexture(t)->GetInstanceID(), 0});
        const uint8_t* begin = reinterpret_cast<const uint8_t*>(list.data());
        const auto at = std::search(bytes.begin(), bytes.end(), begin, begin + list.size() * 4);
        ASSERT_NE(at, bytes.end()) << "the alphamaps' list is not stored";
        std::vector<int32_t> stored = {c.storedCount};
        // Real alphamaps are kept as far as they go, and the spare fills the rest. The count comes
        // first in the list, so the ID of texture t is at 1 + 2 * t: texture 1 is at index 3.
        for (int t = 0; t < c.storedCount; ++t)
            stored.insert(stored.end(), {t < had ? list[size_t(1 + 2 * t)] : spare.GetInstanceID(), 0});
        const uint8_t* replacement = reinterpret_cast<const uint8_t*>(stored.data());
        // Kept as a number because erasing and inserting invalidate the iterator.
        const long offset = long(at - bytes.begin());
        bytes.erase(bytes.begin() + offset, bytes.begin() + offset + long(list.size() * 4));
        bytes.insert(bytes.begin() + offset, replacement, replacement + stored.size() * 4);

        TerrainData& copy = MakeTerrainData(33);
        ReadObjectBytes(copy, bytes);
        // Cleared after the read, so that only what waking logs is examined.
        TerrainTestScope::Log().clear();
        copy.AwakeAfterLoad(0);
        const SplatDatabase& splats = copy.GetSplatDatabase();
        EXPECT_EQ(size_t(splats.GetSplatCount()), c.layers);
        // Rounded up to whole textures: 5 layers give (5 + 3) / 4 = 2, and 1 layer gives 1.
        EXPECT_EQ(splats.GetAlphamapTextureCount(), int((c.layers + 3) / 4));
        for (int t = 0; t < splats.GetAlphamapTextureCount(); ++t)
            EXPECT_NE(splats.GetAlphamapTexture(t), nullptr) << t;
        if (c.line[0] == 0)
        {
            // Only lines about a mismatched count are ruled out here; others may be logged.
            for (const std::string& line : scope.Log())
                EXPECT_EQ(line.find("alphamap texture(s) for its"), std::string::npos) << line;
        }
        else
        {
            // The failure text shows the first logged line, and an empty log is handled apart
            // because it has no front.
            EXPECT_EQ(Count(scope.Log(), c.line), 1) << (scope.Log().empty() ? std::string("no line") : scope.Log().front());
        }
    }
}
