// One detail patch mesh: BuildMesh of a 16 x 16 patch of billboard grass at density 1 (one object
// per cell, placed by the dither table and the generator reseeded per cell), against the same
// placement loop drawing from one std::mt19937 without dithering, into plain arrays.

#include "Runtime/Core/Math/PerlinNoise.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Mesh/Mesh.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Textures/Texture2D.h"
#include "Tests/Runtime/GfxDevice/Shared/RecordingGfxDevice.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace
{
// Times filling one terrain patch with detail objects, first through the engine and then through a
// hand-written loop over the same terrain. Whichever benchmark runs first builds the scene, with
// its recording device and registered classes, and the other reuses it. Each reports 16 * 16 = 256
// objects per iteration, so their items-per-second figures can be compared directly.
const int kSide = 16;

struct Scene
{
    RecordingGfxDevice* device = nullptr;
    TerrainData* data = nullptr;

    Scene()
    {
        // The device is installed and the classes are registered and initialised before
        // ProduceObject makes the first object of them.
        device = new RecordingGfxDevice();
        SetGfxDevice(device);
        Object::StaticInitialize();
        TerrainData::RegisterClass();
        Texture2D::RegisterClass();
        Mesh::RegisterClass();
        Object::InitializeClasses();
        data = ProduceObject<TerrainData>(kMemBaseObject, kCreateObjectDefault);
        Object::AssignNewInstanceID(data);
        data->GetHeightmap().SetResolution(33);
        data->GetHeightmap().SetSize(Vector3f(64.0f, 10.0f, 64.0f));
        DetailDatabase& details = data->GetDetailDatabase();
        // 64 cells a side in patches of 16 give 4 x 4 patches, so patch (0, 0) covers 16 x 16
        // units of the 64-unit terrain.
        details.SetDetailResolution(kSide * 4, kSide);
        Texture2D* texture = Texture2D::Allocate(4, kMemTexture);
        texture->InitTexture(8, 8, kTexFormatRGBA32, 0);
        DetailPrototype grass;
        grass.prototypeTexture = PPtr<Texture2D>(texture);
        grass.renderMode = kDetailBillboard;
        details.SetDetailPrototypes({grass});
        // Fills the patch at the origin, the same one that BuildMesh is asked for.
        const std::vector<int> cells(size_t(kSide) * kSide, 1);
        details.SetLayers(0, 0, kSide, kSide, 0, cells.data());
    }
};

Scene& TheScene()
{
    // Built on the first call and kept for later ones. Both benchmarks fetch it before their
    // loops, so the setup is not timed.
    static Scene scene;
    return scene;
}

void BM_BuildMesh(benchmark::State& state)
{
    Scene& scene = TheScene();
    const Vector3f size = scene.data->GetHeightmap().GetSize();
    for (auto _ : state)
    {
        Mesh* mesh = scene.data->GetDetailDatabase().BuildMesh(0, 0, size, kDetailBillboard, 1.0f);
        benchmark::DoNotOptimize(mesh);
        // Deleting inside the loop keeps meshes from piling up, and its cost is part of the
        // measured time.
        DeleteObject(mesh);
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_BuildMesh)->Unit(benchmark::kMicrosecond);

// The same objects' positions, colours and corners from one generator, with no per-cell seeding
// and no dither; the mesh itself is not made.
void BM_PlainPlacement(benchmark::State& state)
{
    Scene& scene = TheScene();
    const Heightmap& map = scene.data->GetHeightmap();
    const Vector3f size = map.GetSize();
    // Seeded once, outside the loop, so each iteration continues the sequence and places its
    // objects differently.
    std::mt19937 generator(0);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Vector3f> positions(size_t(kSide) * kSide * 4);
    std::vector<Vector3f> normals(positions.size());
    std::vector<float> sizes(positions.size());
    const float R = float(kSide * 4);
    for (auto _ : state)
    {
        size_t v = 0;
        for (int sy = 0; sy < kSide; ++sy)
            for (int sx = 0; sx < kSide; ++sx)
            {
                // Dividing by the whole terrain's 64 cells keeps the objects in the first patch:
                // for sx = 15, u reaches at most 16 / 64 = 0.25, which is x = 16.
                const float u = (float(sx) + unit(generator)) / R;
                const float w = (float(sy) + unit(generator)) / R;
                const Vector3f p(u * size.x, map.GetInterpolatedHeight(u, w), w * size.z);
                // Maps noise of -0.69 to 0 and of 0.793 to 1, so the sizes stored below run from 1
                // to 2 over that range.
                const float f = (PerlinNoise(p.x * 10.0f, p.z * 10.0f) + 0.69f) / 1.483f;
                const Vector3f n = map.GetInterpolatedNormal(u, w);
                // The four corners repeat their object's values, and v carries on from object to
                // object up to 1024, the length of the arrays.
                for (int j = 0; j < 4; ++j, ++v)
                {
                    positions[v] = p;
                    normals[v] = n;
                    sizes[v] = 1.0f + f;
                }
            }
        benchmark::DoNotOptimize(positions.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kSide * kSide);
}
BENCHMARK(BM_PlainPlacement)->Unit(benchmark::kMicrosecond);
} // namespace

BENCHMARK_MAIN();
