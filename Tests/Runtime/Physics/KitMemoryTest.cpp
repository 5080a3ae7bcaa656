// The Bullet kit's memory: every block a cloth scene's steps take comes from the allocator handed
// to its SDK, and nothing is left in that allocator once the SDK is released. Plain new and
// delete go to the engine's memory manager, so blocks the steps keep past it show in its new/delete
// allocator's byte count; C library allocations made on the stepping thread outside the kit
// allocator are seen through the sanitizer's malloc hooks (the ci and tsan builds).

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <vector>

#include "Platform/PhysicsKit/PhysicsKit.h"
#include "Platform/PhysicsKit/PhysicsKitCloth.h"
#include "Runtime/Core/Memory/BaseAllocator.h"
#include "Runtime/Core/Memory/MemoryManager.h"
#include "Runtime/Physics/MemoryStream.h"
#include "Runtime/Physics/PhysicsManager.h"
#include "Tests/Runtime/Physics/PhysicsTestScope.h"

extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                                         void (*freeHook)(const volatile void*)) __attribute__((weak));

namespace KitMemoryTestDetail
{
thread_local bool tWatching = false;
thread_local bool tInsideAllocator = false;
std::atomic<long> gStrayAllocations{0};

void OnMalloc(const volatile void*, size_t)
{
    if (tWatching && !tInsideAllocator)
        ++gStrayAllocations;
}

void OnFree(const volatile void*) {}

bool WatchHeap()
{
    static const bool installed = __sanitizer_install_malloc_and_free_hooks != nullptr &&
                                  __sanitizer_install_malloc_and_free_hooks(&OnMalloc, &OnFree) != 0;
    return installed;
}

// Counts live blocks; its own heap use is not a stray allocation.
class CountingAllocator final : public PhysicsKit::Allocator
{
public:
    void* mallocDebug(size_t size, const char*, int) override { return malloc(size); }
    void* mallocDebug(size_t size, const char*, int, const char*, int) override { return malloc(size); }
    void* malloc(size_t size) override
    {
        tInsideAllocator = true;
        void* memory = std::aligned_alloc(16, (size + 15) & ~size_t(15));
        tInsideAllocator = false;
        if (memory != nullptr)
        {
            ++live;
            ++made;
        }
        return memory;
    }
    void* malloc(size_t size, int) override { return malloc(size); }
    void* realloc(void*, size_t) override
    {
        ADD_FAILURE() << "the kit never reallocates";
        return nullptr;
    }
    void free(void* memory) override
    {
        if (memory == nullptr)
            return;
        --live;
        std::free(memory);
    }
    void check() override {}

    std::atomic<long> live{0};
    std::atomic<long> made{0};
};

size_t NewDeleteBytes()
{
    return MemoryManager::Get().GetAllocator(kMemNewDelete)->GetAllocatedMemorySize();
}

// While alive, C library allocations of this thread outside a kit allocator are counted, and the
// bytes held through plain new are compared with those at the start.
struct WatchedSpan
{
    WatchedSpan() : newDeleteBytes(NewDeleteBytes())
    {
        gStrayAllocations = 0;
        tWatching = true;
    }
    ~WatchedSpan() { tWatching = false; }
    long StrayMallocs() const { return gStrayAllocations.load(); }
    long KeptNewBytes() const { return long(NewDeleteBytes()) - long(newDeleteBytes); }
    size_t newDeleteBytes;
};

PhysicsKit::PhysicsSDK* MakeSDK(PhysicsKit::Allocator& allocator)
{
    return PhysicsKit::CreatePhysicsSDK(PhysicsKit::kSDKVersion, &allocator, nullptr, PhysicsKit::PhysicsSDKDesc(), nullptr);
}

PhysicsKit::Pose At(float x, float y, float z)
{
    PhysicsKit::Pose pose;
    pose.t = PhysicsKit::Vec3(x, y, z);
    return pose;
}

// A flat square cloth of n x n cells of 0.25 units at height y, centred over the origin; with more
// layers, unconnected copies of it stacked `gap` apart in one cloth.
struct ClothFixture
{
    static const int kSide = 9;
    static const uint32_t kFlags = PhysicsKit::kClothGravity | PhysicsKit::kClothBending | PhysicsKit::kClothSelfCollision;
    std::vector<PhysicsKit::Vec3> points;
    std::vector<uint16_t> triangles;
    std::vector<PhysicsKit::Vec3> positions, normals;
    std::vector<uint16_t> indices;
    uint32_t vertexCount = 0, indexCount = 0;
    PhysicsKit::ClothMesh* mesh = nullptr;
    PhysicsKit::ClothActor* cloth = nullptr;

    ClothFixture(PhysicsKit::PhysicsSDK& sdk, PhysicsKit::Scene& scene, float y, float thickness, uint32_t flags = kFlags,
                 int layers = 1, float gap = 0)
    {
        for (int layer = 0; layer < layers; ++layer)
        {
            const int first = int(points.size());
            for (int j = 0; j < kSide; ++j)
                for (int i = 0; i < kSide; ++i)
                    points.emplace_back(-1 + 0.25f * float(i), y + gap * float(layer), -1 + 0.25f * float(j));
            for (int j = 0; j + 1 < kSide; ++j)
                for (int i = 0; i + 1 < kSide; ++i)
                {
                    const uint16_t a = uint16_t(first + j * kSide + i), b = uint16_t(a + 1), c = uint16_t(a + kSide),
                                   d = uint16_t(c + 1);
                    triangles.insert(triangles.end(), {a, c, b, b, c, d});
                }
        }
        PhysicsKit::ClothMeshDesc meshDesc;
        meshDesc.numVertices = uint32_t(points.size());
        meshDesc.numTriangles = uint32_t(triangles.size() / 3);
        meshDesc.pointStrideBytes = 12;
        meshDesc.triangleStrideBytes = 6;
        meshDesc.points = points.data();
        meshDesc.triangles = triangles.data();
        meshDesc.flags = PhysicsKit::kClothMesh16BitIndices;
        MemoryStream stream(nullptr, 0);
        EXPECT_TRUE(PhysicsKit::CookClothMesh(meshDesc, stream));
        mesh = sdk.createClothMesh(stream);
        positions.resize(points.size());
        normals.resize(points.size());
        indices.resize(triangles.size());
        PhysicsKit::ClothDesc desc;
        desc.clothMesh = mesh;
        desc.thickness = thickness;
        desc.selfCollisionThickness = 0.1f;
        desc.flags = flags;
        PhysicsKit::MeshData& d = desc.meshData;
        d.verticesPosBegin = positions.data();
        d.verticesNormalBegin = normals.data();
        d.verticesPosByteStride = d.verticesNormalByteStride = 12;
        d.maxVertices = uint32_t(positions.size());
        d.numVerticesPtr = &vertexCount;
        d.indicesBegin = indices.data();
        d.indicesByteStride = 2;
        d.maxIndices = uint32_t(indices.size());
        d.numIndicesPtr = &indexCount;
        d.flags = PhysicsKit::kMeshData16BitIndices;
        cloth = mesh != nullptr ? scene.createCloth(desc) : nullptr;
    }
    const PhysicsKit::Vec3& Centre(int layer = 0) const { return positions[layer * kSide * kSide + (kSide / 2) * kSide + kSide / 2]; }
};

void Step(PhysicsKit::Scene& scene, int steps)
{
    for (int i = 0; i < steps; ++i)
    {
        scene.simulate(0.02f);
        scene.flushStream();
        scene.fetchResults(1, true);
    }
}

PhysicsKit::Scene* MakeScene(PhysicsKit::PhysicsSDK& sdk)
{
    PhysicsKit::SceneDesc desc;
    desc.gravity = PhysicsKit::Vec3(0, -9.81f, 0);
    return sdk.createScene(desc);
}

void AddStaticBox(PhysicsKit::Scene& scene, const PhysicsKit::Vec3& halfExtents, const PhysicsKit::Pose& pose)
{
    PhysicsKit::BoxShapeDesc box;
    box.dimensions = halfExtents;
    PhysicsKit::ActorDesc actor;
    actor.shapes.push_back(&box);
    actor.globalPose = pose;
    ASSERT_NE(nullptr, scene.createActor(actor));
}
}

using namespace KitMemoryTestDetail;

TEST(KitMemory, AClothScenesStepsTakeMemoryOnlyFromItsSDKsAllocatorAndReturnItAllOnRelease)
{
    const bool watching = WatchHeap();
    CountingAllocator allocator;
    PhysicsKit::PhysicsSDK* sdk = MakeSDK(allocator);
    ASSERT_NE(nullptr, sdk);
    PhysicsKit::Scene* scene = MakeScene(*sdk);
    AddStaticBox(*scene, PhysicsKit::Vec3(0.5f, 0.5f, 0.5f), At(0, 0, 0));
    ClothFixture cloth(*sdk, *scene, 1.0f, 0.05f);
    ASSERT_NE(nullptr, cloth.cloth);
    const long madeBefore = allocator.made;
    {
        // The watch sees plain heap use.
        WatchedSpan span;
        int* volatile kept = new int(1);
        void* volatile taken = std::malloc(8);
        EXPECT_GE(span.KeptNewBytes(), long(sizeof(int)));
        if (watching)
        {
            EXPECT_EQ(1, span.StrayMallocs());
        }
        std::free(taken);
        delete kept;
    }
    {
        WatchedSpan span;
        Step(*scene, 50);
        EXPECT_EQ(0, span.KeptNewBytes()) << "blocks from plain new kept past the steps";
        EXPECT_EQ(0, span.StrayMallocs()) << "C library blocks taken past the kit allocator during the steps";
    }
    EXPECT_GT(allocator.made.load(), madeBefore) << "the steps' own blocks come through the allocator";
    ASSERT_EQ(81u, cloth.vertexCount);
    sdk->release();
    EXPECT_EQ(0, allocator.live.load());
    if (!watching)
        GTEST_SKIP() << "without the sanitizer's malloc hooks the C library's heap was not watched";
}

// The scene keeps its bodies in blocks of its own: a body made in the place of a released one
// falls exactly as one in a fresh place, more bodies than a block holds take another, and every
// block goes back with the scene.
TEST(KitMemory, BodiesInReleasedPlacesAndBeyondABlockFallAlikeAndGoBackWithTheScene)
{
    CountingAllocator allocator;
    PhysicsKit::PhysicsSDK* sdk = MakeSDK(allocator);
    PhysicsKit::Scene* scene = MakeScene(*sdk);
    PhysicsKit::SphereShapeDesc sphere;
    sphere.radius = 0.5f;
    PhysicsKit::BodyDesc body;
    body.mass = 1;
    body.massSpaceInertia = PhysicsKit::Vec3(0.1f, 0.1f, 0.1f);
    auto make = [&](int i) {
        PhysicsKit::ActorDesc desc;
        desc.shapes.push_back(&sphere);
        desc.body = &body;
        desc.globalPose = At(float(i) * 3, 10, 0);
        return scene->createActor(desc);
    };
    std::vector<PhysicsKit::Actor*> actors;
    for (int i = 0; i < 40; ++i)
        actors.push_back(make(i));
    for (int i = 0; i < 40; i += 4)
    {
        scene->releaseActor(*actors[size_t(i)]);
        actors[size_t(i)] = make(40 + i);
    }
    for (int i = 40; i < 80; ++i)
        actors.push_back(make(40 + i));
    Step(*scene, 10);
    for (size_t i = 0; i < actors.size(); ++i)
    {
        ASSERT_NE(nullptr, actors[i]);
        const PhysicsKit::Vec3 at = actors[i]->getGlobalPose().t;
        EXPECT_LT(at.y, 10.0f) << i;
        EXPECT_EQ(actors[0]->getGlobalPose().t.y, at.y) << i;
    }
    sdk->release();
    EXPECT_EQ(0, allocator.live.load());
}

TEST(KitMemory, EachSDKsBlocksGoBackToItsOwnAllocatorWhateverSDKIsNewer)
{
    CountingAllocator first, second;
    PhysicsKit::PhysicsSDK* older = MakeSDK(first);
    PhysicsKit::Scene* olderScene = MakeScene(*older);
    PhysicsKit::PhysicsSDK* newer = MakeSDK(second);
    PhysicsKit::Scene* newerScene = MakeScene(*newer);
    // The older SDK's cloth and steps come after the newer SDK exists.
    ClothFixture olderCloth(*older, *olderScene, 0, 0.05f);
    ClothFixture newerCloth(*newer, *newerScene, 0, 0.05f);
    ASSERT_NE(nullptr, olderCloth.cloth);
    ASSERT_NE(nullptr, newerCloth.cloth);
    Step(*olderScene, 5);
    Step(*newerScene, 5);
    older->release();
    EXPECT_EQ(0, first.live.load());
    EXPECT_GT(second.live.load(), 0);
    Step(*newerScene, 5);
    newer->release();
    EXPECT_EQ(0, second.live.load());
}

// The cloth meets the scene's solid shapes through the kit's own pass: dropped onto each, its
// centre lies on top of it, its thickness away, while a narrow shape lets the free edges fall past.
TEST(KitMemory, AClothDroppedOntoAShapeRestsOnItsTop)
{
    struct Case
    {
        const char* name;
        PhysicsKit::ShapeDesc* shape;
        float top;
        enum class Edges
        {
            Flat,
            Lower,
            FallPast
        } edges;
    };
    using Edges = Case::Edges;
    PhysicsKit::BoxShapeDesc wideBox;
    wideBox.dimensions = PhysicsKit::Vec3(2, 0.4f, 2);
    // A dome: the top of a large sphere.
    PhysicsKit::SphereShapeDesc sphere;
    sphere.radius = 3;
    sphere.localPose.t = PhysicsKit::Vec3(0, -2.5f, 0);
    // Lying along x, longer than the cloth.
    PhysicsKit::CapsuleShapeDesc capsule;
    capsule.radius = 0.5f;
    capsule.height = 3;
    capsule.localPose.m[0][0] = 0;
    capsule.localPose.m[0][1] = -1;
    capsule.localPose.m[1][0] = 1;
    capsule.localPose.m[1][1] = 0;
    const Case cases[] = {{"box wider than the cloth", &wideBox, 0.4f, Edges::Flat},
                          {"dome", &sphere, 0.5f, Edges::Lower},
                          {"lying capsule", &capsule, 0.5f, Edges::FallPast}};
    for (const Case& c : cases)
    {
        CountingAllocator allocator;
        PhysicsKit::PhysicsSDK* sdk = MakeSDK(allocator);
        PhysicsKit::Scene* scene = MakeScene(*sdk);
        PhysicsKit::ActorDesc actor;
        actor.shapes.push_back(c.shape);
        ASSERT_NE(nullptr, scene->createActor(actor)) << c.name;
        ClothFixture cloth(*sdk, *scene, 1.0f, 0.05f);
        // Half a second of fall reaches the top; the cloth has not slid off yet.
        Step(*scene, 40);
        EXPECT_NEAR(c.top + 0.05f, cloth.Centre().y, 0.02f) << c.name;
        const float corner = cloth.positions[0].y;
        if (c.edges == Edges::Flat)
            EXPECT_NEAR(c.top + 0.05f, corner, 0.02f) << c.name;
        else
            EXPECT_LT(corner, c.edges == Edges::FallPast ? c.top - 0.2f : c.top) << c.name;
        sdk->release();
    }
}

// Two unconnected layers of one cloth dropped onto a wide box: with self collision the upper one
// stays the self-collision thickness above the lower, without it falls through onto the box.
TEST(KitMemory, SelfCollisionKeepsALayerOfTheClothOffAnother)
{
    struct Case
    {
        uint32_t flags;
        float upperCentre;
    };
    const uint32_t plain = PhysicsKit::kClothGravity | PhysicsKit::kClothBending;
    const Case cases[] = {{plain | PhysicsKit::kClothSelfCollision, 0.55f}, {plain, 0.45f}};
    for (const Case& c : cases)
    {
        CountingAllocator allocator;
        PhysicsKit::PhysicsSDK* sdk = MakeSDK(allocator);
        PhysicsKit::Scene* scene = MakeScene(*sdk);
        AddStaticBox(*scene, PhysicsKit::Vec3(2, 0.4f, 2), At(0, 0, 0));
        ClothFixture cloth(*sdk, *scene, 0.6f, 0.05f, c.flags, 2, 0.5f);
        ASSERT_NE(nullptr, cloth.cloth);
        Step(*scene, 50);
        EXPECT_NEAR(0.45f, cloth.Centre(0).y, 0.02f) << c.flags;
        EXPECT_NEAR(c.upperCentre, cloth.Centre(1).y, 0.03f) << c.flags;
        sdk->release();
    }
}

// A new skinned cloth goes to the first cloth scene that holds no cloth, made on the way; once
// every slot holds cloths, to the scene of fewest particles, the first of equal ones.
TEST(ClothScenes, ANewClothGoesToAnEmptySceneElseToTheLeastLoadedFirstOnATie)
{
    PhysicsTestScope scope(TestKit::Bullet);
    std::vector<PhysicsKit::Scene*>& slots = GetClothSceneSlots();
    ASSERT_GE(slots.size(), 1u);
    // Two slots are enough to compare loads; the others were never filled.
    slots.resize(2);
    PhysicsKit::PhysicsSDK& sdk = *GetPhysicsSDK();
    PhysicsKit::Scene* first = GetLeastLoadedClothScene();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, slots[0]);
    EXPECT_EQ(nullptr, slots[1]);
    EXPECT_FLOAT_EQ(-9.81f, first->getGravity().y);
    EXPECT_EQ(first, GetLeastLoadedClothScene());

    ClothFixture big(sdk, *first, 0, 0.05f, ClothFixture::kFlags, 2);
    ASSERT_NE(nullptr, big.cloth);
    PhysicsKit::Scene* second = GetLeastLoadedClothScene();
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(second, slots[1]);
    EXPECT_NE(first, second);

    ClothFixture small(sdk, *second, 0, 0.05f);
    ASSERT_NE(nullptr, small.cloth);
    EXPECT_EQ(second, GetLeastLoadedClothScene());
    // Equal loads: the first scene wins.
    ClothFixture other(sdk, *second, 2, 0.05f);
    ASSERT_NE(nullptr, other.cloth);
    EXPECT_EQ(first, GetLeastLoadedClothScene());
}
