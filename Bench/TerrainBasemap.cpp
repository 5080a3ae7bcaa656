// A terrain's base map: 512 x 512 texels blended from 8 layers of 512 x 512 textures tiled 8 times
// across, through two alphamaps of 512 x 512 with the weights of every texel shared between the
// layers. SplatDatabase::RecalculateBasemap (16.16 fixed point, one mip level per layer, packed
// per-channel products) against the same sums in floats over the same texels and weights (one
// float multiply-add per channel and layer, coordinates wrapped with floor).

#include "Runtime/Core/BaseClasses/Object.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
// One Scene, built on first use, holds the terrain and all the input of both benchmarks. Its
// constructor paints layers and weights into the terrain, then reads the byte weights and level 3
// of each layer back out, so the float loop starts from what the terrain stores and not from the
// painted floats. The fixed-point benchmark goes through the terrain's SplatDatabase, while the
// float one reads only levels and weights. Both count one item per base-map texel, which makes
// their rates comparable.
const int kSize = 512;
const int kLayers = 8;

struct Scene
{
    RecordingGfxDevice* device = nullptr;
    TerrainData* data = nullptr;
    // The level each layer samples, as the fixed-point path chooses it.
    std::vector<std::vector<ColorRGBA32>> levels;
    int levelSide = 0;
    // Layers lie side by side within a texel and texels run row by row: layer l at row r, column c
    // is at (r * kSize + c) * kLayers + l.
    std::vector<uint8_t> weights;

    Scene()
    {
        device = new RecordingGfxDevice();
        SetGfxDevice(device);
        Object::StaticInitialize();
        TerrainData::RegisterClass();
        Texture2D::RegisterClass();
        Object::InitializeClasses();
        data = ProduceObject<TerrainData>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(data);
        data->GetHeightmap().SetResolution(33);
        // 512 units a side over the 64-unit tiles set below give the 8 repeats that the float loop
        // holds as its own constant, so the two must change together.
        data->GetHeightmap().SetSize(Vector3f(512.0f, 10.0f, 512.0f));
        SplatDatabase& splats = data->GetSplatDatabase();
        splats.SetAlphamapResolution(kSize);
        splats.SetBaseMapResolution(kSize);

        std::vector<SplatPrototype> layers;
        for (int l = 0; l < kLayers; ++l)
        {
            Texture2D* texture = Texture2D::Allocate(4, kMemTexture);
            texture->InitTexture(kSize, kSize, kTexFormatRGBA32, Texture2D::kInitMipMaps);
            std::vector<ColorRGBA32> texels(size_t(kSize) * kSize);
            // Red wraps at 256 and climbs faster in each later layer: texel 200 of layer 1 is 400,
            // stored as 144. Green is the row modulo 256, and blue is one value per layer, at most
            // 210.
            for (int i = 0; i < kSize * kSize; ++i)
                texels[size_t(i)] = ColorRGBA32(uint8_t(i * (l + 1)), uint8_t(i >> 9), uint8_t(l * 30), 255);
            texture->SetPixels32(0, texels.data(), int(texels.size()));
            texture->UpdateImageData();
            SplatPrototype layer;
            layer.texture = PPtr<Texture2D>(texture);
            layer.tileSize = Vector2f(64.0f, 64.0f);
            layers.push_back(layer);
        }
        splats.SetSplatPrototypes(layers);
        // Weights shared between the layers: each texel's sum is 1.
        std::vector<float> painted(size_t(kSize) * kSize * kLayers);
        for (int p = 0; p < kSize * kSize; ++p)
        {
            float sum = 0.0f;
            // Raw weights run from 1 to 17, so the sum is never zero. Texel 0 gets 1, 14, 10, 6,
            // 2, 15, 11 and 7, which add up to 66, and layer 1 ends at 14 / 66, about 0.21.
            for (int l = 0; l < kLayers; ++l)
                sum += painted[size_t(p) * kLayers + l] = float((p * 7 + l * 13) % 17 + 1);
            for (int l = 0; l < kLayers; ++l)
                painted[size_t(p) * kLayers + l] /= sum;
        }
        splats.SetAlphamaps(0, 0, kSize, kSize, painted.data());
        splats.GetAlphamapsAsBytes(weights);
        // 512 texels tiled 8 times over 512 base-map texels: level 3 (64 x 64) is one texel each.
        levelSide = kSize >> 3;
        for (const SplatPrototype& layer : layers)
        {
            levels.emplace_back();
            layer.texture.Deref()->GetPixels32(3, levels.back());
        }
    }
};

Scene& GetScene()
{
    // Both benchmarks make their first call ahead of the timed loop, so building the scene is not
    // measured.
    static Scene scene;
    return scene;
}

void BM_RecalculateBasemapFixedPoint(benchmark::State& state)
{
    SplatDatabase& splats = GetScene().data->GetSplatDatabase();
    for (auto _ : state)
    {
        splats.RecalculateBasemap(false);
        benchmark::DoNotOptimize(splats.GetBasemap());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_RecalculateBasemapFixedPoint)->Unit(benchmark::kMillisecond);

void BM_BasemapSumsInFloats(benchmark::State& state)
{
    Scene& scene = GetScene();
    std::vector<ColorRGBA32> base(size_t(kSize) * kSize);
    const float tiles = 8.0f;
    const float side = float(scene.levelSide);
    for (auto _ : state)
    {
        for (int r = 0; r < kSize; ++r)
        {
            // The half-texel offset samples at texel centres, away from the edges where rounding
            // could pick a neighbour. Row 0 gives v = 0.0078 and ty = 0; row 64 gives v = 1.0078,
            // which wraps to ty = 0 again.
            const float v = (float(r) + 0.5f) / float(kSize) * tiles;
            const int ty = int((v - std::floor(v)) * side);
            for (int c = 0; c < kSize; ++c)
            {
                const float u = (float(c) + 0.5f) / float(kSize) * tiles;
                const int tx = int((u - std::floor(u)) * side);
                const uint8_t* w = &scene.weights[(size_t(r) * kSize + c) * kLayers];
                float red = 0.0f, green = 0.0f, blue = 0.0f;
                for (int l = 0; l < kLayers; ++l)
                {
                    const ColorRGBA32& texel = scene.levels[size_t(l)][size_t(ty) * scene.levelSide + tx];
                    const float weight = float(w[l]) * (1.0f / 255.0f);
                    red += weight * float(texel.r);
                    green += weight * float(texel.g);
                    blue += weight * float(texel.b);
                }
                // The cap comes before the cast because converting a float beyond the range of
                // uint8_t is undefined. No lower bound is needed, as no term is negative.
                base[size_t(r) * kSize + c] = ColorRGBA32(uint8_t(std::fmin(red, 255.0f)), uint8_t(std::fmin(green, 255.0f)),
                                                          uint8_t(std::fmin(blue, 255.0f)), 0);
            }
        }
        benchmark::DoNotOptimize(base.data());
    }
    state.SetItemsProcessed(state.iterations() * kSize * kSize);
}
BENCHMARK(BM_BasemapSumsInFloats)->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
