/*
 * Checks when a mesh cooks its physics data, when that data becomes physics meshes and when those
 * are released. A counting fake is installed as the physics module, so calls made by the mesh and
 * its MeshPhysicsCache end up in counters the tests read. One test follows the load path from
 * threaded awake to release, the other cooks on demand.
 */
#include "Runtime/Mesh/MeshPhysicsCache.h"

#include <gtest/gtest.h>

#include "Runtime/Core/Modules/IPhysics.h"
#include "Tests/Runtime/Mesh/MeshFixture.h"

namespace
{
// Counts every call; physics meshes are small integers cast to handles, and the cooked data is a
// stand-in the fake alone reads (cook type + 1), never a real stream.
class CountingPhysics : public IPhysics
{
public:
    void* CreateCookedMesh(Mesh&, bool convex, const Matrix4x4f&, int) override
    {
        // Index 0 counts triangle meshes and index 1 convex ones, here and in the other arrays. A
        // failed cook is counted as well but uses up no handle, because made only advances on
        // success.
        ++cooks[convex ? 1 : 0];
        return failCooks ? nullptr : reinterpret_cast<void*>(uintptr_t(++made));
    }
    MemoryStream* CookMeshToStream(Mesh&, bool convex) override
    {
        ++precooks[convex ? 1 : 0];
        return reinterpret_cast<MemoryStream*>(&cookedTag[convex ? 1 : 0]);
    }
    void* CreateKitMeshFromStream(int kind, MemoryStream& stream) override
    {
        // Kind 1 is taken as convex and any other kind as a triangle mesh. A stream cooked for the
        // other type yields null, so mixing the two up shows as a missing mesh.
        const int cookType = kind == 1 ? 1 : 0;
        ++fromData[cookType];
        return &stream == reinterpret_cast<MemoryStream*>(&cookedTag[cookType]) ? reinterpret_cast<void*>(uintptr_t(++made))
                                                                                 : nullptr;
    }
    void DeleteMemoryStream(MemoryStream* stream) override
    {
        if (stream != nullptr)
            ++deletedStreams;
    }
    void ReleaseKitTriangleMesh(void*) override { ++releasedTriangle; }
    void ReleaseKitConvexMesh(void*) override { ++releasedConvex; }

    int cookedTag[2] = {};
    int deletedStreams = 0;
    int cooks[2] = {}, precooks[2] = {}, fromData[2] = {};
    int made = 0, releasedTriangle = 0, releasedConvex = 0;
    bool failCooks = false;
};

class PhysicsCacheTest : public MeshFixture
{
protected:
    void SetUp() override
    {
        MeshFixture::SetUp();
        SetIPhysics(&physics);
    }
    void TearDown() override
    {
        // The meshes are deleted while the fake is still installed; only then is the module
        // pointer cleared, before the fake itself is destroyed.
        MeshFixture::TearDown();
        SetIPhysics(nullptr);
    }
    CountingPhysics physics;
};
} // namespace

TEST_F(PhysicsCacheTest, UsageFlagsPrecookOnLoadAndAwakeMakesThePhysicsMeshes)
{
    struct Case
    {
        int flags;
        int triangles, convex;
    };
    // 0x4 the triangle mesh, 0x2 the convex mesh.
    const Case cases[] = {{0x6, 1, 1}, {0x4, 1, 0}, {0x2, 0, 1}, {0, 0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.flags);
        // Assigning over the member zeroes the counters but keeps its address, which SetIPhysics
        // was given.
        physics = CountingPhysics();
        Mesh* mesh = NewMeshWithVertices(3, {0, 1, 2});
        mesh->SetMeshUsageFlags(c.flags);
        mesh->AwakeAfterLoadThreaded();
        MeshPhysicsCache& cache = mesh->GetPhysicsCache();
        EXPECT_EQ(c.triangles, physics.precooks[0]);
        EXPECT_EQ(c.convex, physics.precooks[1]);
        EXPECT_EQ(c.triangles == 1, cache.HasCookedData(MeshPhysicsCache::kCookTriangleMesh));
        EXPECT_EQ(c.convex == 1, cache.HasCookedData(MeshPhysicsCache::kCookConvexMesh));
        mesh->AwakeAfterLoad(0x2);
        // Flags 0x6 give two streams, two physics meshes and two deleted streams; flags 0 give
        // none of them.
        EXPECT_EQ(c.triangles + c.convex, physics.made);
        EXPECT_EQ(c.triangles + c.convex, physics.deletedStreams) << "the cooked data goes once it is a physics mesh";
        EXPECT_FALSE(cache.HasCookedData(MeshPhysicsCache::kCookTriangleMesh));
        EXPECT_EQ(c.triangles == 1, cache.GetTriangleMeshIfCreated() != nullptr);
        EXPECT_EQ(c.convex == 1, cache.GetConvexMeshIfCreated() != nullptr);
        // The id is expected in the case with flags 0 too, so it doesn't depend on a physics mesh
        // having been made.
        EXPECT_NE(0, mesh->GetInternalMeshID());
        mesh->ReleaseMainThreadResources();
        EXPECT_EQ(c.triangles, physics.releasedTriangle);
        EXPECT_EQ(c.convex, physics.releasedConvex);
        EXPECT_EQ(0, mesh->GetInternalMeshID());
    }
}

TEST_F(PhysicsCacheTest, CooksOnDemandOnceAndMarksDirtyOnlyWhenCooked)
{
    Mesh* mesh = NewMeshWithVertices(3, {0, 1, 2});
    MeshPhysicsCache& cache = mesh->GetPhysicsCache();
    // Nothing is cooked yet, so there is nothing to go stale and the mark is ignored.
    cache.MarkDirty();
    EXPECT_FALSE(cache.IsDirty());

    physics.failCooks = true;
    EXPECT_EQ(nullptr, mesh->GetCookedTriangleMesh());
    physics.failCooks = false;
    void* cooked = mesh->GetCookedTriangleMesh();
    EXPECT_NE(nullptr, cooked);
    EXPECT_EQ(cooked, mesh->GetCookedTriangleMesh());
    // The failed cook and the successful retry make two; the third request is answered with the
    // stored mesh.
    EXPECT_EQ(2, physics.cooks[0]);

    const Vector3f moved[3] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}};
    mesh->SetVertices(moved, 3);
    EXPECT_TRUE(cache.IsDirty());
}
