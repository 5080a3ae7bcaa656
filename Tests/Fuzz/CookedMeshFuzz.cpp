// libFuzzer target: reads the input bytes back as a cooked triangle mesh and as a cooked convex
// mesh, the way meshes precooked on the loading thread arrive, and casts a ray against every mesh
// that was accepted. Cooked data comes from files and callers: a bad stream must give no mesh,
// never a crash or a read outside the bytes.
//
// Seeds: run once with VARAV_FUZZ_SEED_DIR=<folder> set to write well-formed cooked meshes there.
// Built from the kit and the memory stream alone, with the engine's labelled allocator stood in for.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Physics/MemoryStream.h"

void* LabelledAlloc(size_t size, int alignment, MemoryLabel, int, const char*, int)
{
    return std::aligned_alloc(size_t(alignment), (size + size_t(alignment) - 1) / size_t(alignment) * size_t(alignment));
}

void LabelledFree(void* ptr, MemoryLabel)
{
    std::free(ptr);
}

namespace
{
class FuzzAllocator final : public PhysicsKit::Allocator
{
public:
    void* mallocDebug(size_t size, const char*, int) override { return malloc(size); }
    void* mallocDebug(size_t size, const char*, int, const char*, int) override { return malloc(size); }
    void* malloc(size_t size) override { return std::aligned_alloc(16, (size + 15) / 16 * 16); }
    void* malloc(size_t size, int) override { return malloc(size); }
    void* realloc(void*, size_t) override { return nullptr; }
    void free(void* memory) override { std::free(memory); }
    void check() override {}
};

struct Kit
{
    FuzzAllocator allocator;
    PhysicsKit::PhysicsSDK* sdk = nullptr;
    PhysicsKit::Scene* scene = nullptr;
};

Kit& TheKit()
{
    static Kit kit;
    if (kit.sdk == nullptr)
    {
        kit.sdk = PhysicsKit::CreatePhysicsSDK(PhysicsKit::kSDKVersion, &kit.allocator, nullptr, PhysicsKit::PhysicsSDKDesc(),
                                               nullptr);
        kit.scene = kit.sdk->createScene(PhysicsKit::SceneDesc());
    }
    return kit;
}

void Probe(Kit& kit, const PhysicsKit::ShapeDesc& shape)
{
    PhysicsKit::ActorDesc actorDesc;
    actorDesc.shapes.push_back(&shape);
    PhysicsKit::Actor* actor = kit.scene->createActor(actorDesc);
    if (actor == nullptr)
        return;
    PhysicsKit::Ray ray;
    ray.orig = PhysicsKit::Vec3(0.3f, 100, 0.2f);
    ray.dir = PhysicsKit::Vec3(0, -1, 0);
    PhysicsKit::RaycastHit hit;
    kit.scene->raycastClosestShape(ray, PhysicsKit::kAllShapes, hit, 0xFFFFFFFFu, 1000, 0xFFFFFFFFu);
    kit.scene->releaseActor(*actor);
}

void WriteSeeds(const char* folder)
{
    const float points[] = {0, 0, 0, 1, 0, 0, 1, 0, 1, 0, 0, 1, 0.5f, 1, 0.5f};
    const uint16_t triangles[] = {0, 2, 1, 0, 3, 2, 0, 1, 4, 1, 2, 4};
    PhysicsKit::TriangleMeshDesc mesh;
    mesh.numVertices = 5;
    mesh.numTriangles = 4;
    mesh.points = points;
    mesh.triangles = triangles;
    mesh.flags = PhysicsKit::kMesh16BitIndices;
    PhysicsKit::ConvexMeshDesc hull;
    hull.numVertices = 5;
    hull.points = points;
    hull.flags = PhysicsKit::kConvexComputeConvex;
    MemoryStream a(nullptr, 0), b(nullptr, 0);
    PhysicsKit::CookTriangleMesh(mesh, a);
    PhysicsKit::CookConvexMesh(hull, b);
    const MemoryStream* streams[] = {&a, &b};
    for (int i = 0; i < 2; ++i)
    {
        const std::string path = std::string(folder) + "/cooked" + std::to_string(i);
        if (FILE* file = std::fopen(path.c_str(), "wb"))
        {
            std::fwrite(streams[i]->GetData(), 1, streams[i]->GetSize(), file);
            std::fclose(file);
        }
    }
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool seeded = false;
    if (!seeded)
    {
        seeded = true;
        if (const char* folder = std::getenv("VARAV_FUZZ_SEED_DIR"))
            WriteSeeds(folder);
    }
    if (size > 0xFFFFFFFFu)
        return 0;
    Kit& kit = TheKit();
    std::vector<uint8_t> bytes(data, data + size);
    {
        MemoryStream stream(bytes.data(), uint32_t(bytes.size()));
        if (PhysicsKit::TriangleMesh* mesh = kit.sdk->createTriangleMesh(stream))
        {
            PhysicsKit::TriangleMeshShapeDesc shape;
            shape.meshData = mesh;
            Probe(kit, shape);
            kit.sdk->releaseTriangleMesh(*mesh);
        }
    }
    {
        MemoryStream stream(bytes.data(), uint32_t(bytes.size()));
        if (PhysicsKit::ConvexMesh* mesh = kit.sdk->createConvexMesh(stream))
        {
            PhysicsKit::ConvexShapeDesc shape;
            shape.meshData = mesh;
            Probe(kit, shape);
            kit.sdk->releaseConvexMesh(*mesh);
        }
    }
    return 0;
}
